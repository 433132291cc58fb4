// IconFile.cpp - reading and writing .ico files.
//
// The reader treats every byte as hostile: all positions and sizes are computed in 64 bits and
// checked against the bytes actually present before anything is read, and an image that does
// not pass every check is left out instead of being kept half made.
#include "QUOR/GDI/Icon.h"

#include "QUOR/Console.h"

#include <cwchar>
#include <string>

namespace Quor {

namespace {

// Puts the low byte first, as .ico files store it, and works at any alignment: bytes 28 00 give
// 0x0028, which is 40. No bounds are checked here, so callers must have made sure that pos + 1
// lies within the bytes.
WORD ReadU16(const BYTE* pb, ULONGLONG pos) { return (WORD)(pb[pos] | (pb[pos + 1] << 8)); }

DWORD ReadU32(const BYTE* pb, ULONGLONG pos)
{
    // Each byte is widened to DWORD before the shift; as an int, a top byte of 0x80 or more would
    // be shifted into the sign bit.
    return (DWORD)pb[pos] | ((DWORD)pb[pos + 1] << 8) | ((DWORD)pb[pos + 2] << 16) | ((DWORD)pb[pos + 3] << 24);
}

// Width, height and resolution are signed in the header, so 0xFFFFFFFF is read as -1 and fails the
// range checks later.
LONG ReadS32(const BYTE* pb, ULONGLONG pos) { return (LONG)ReadU32(pb, pos); }

void WriteU8(BYTE* pb, ULONGLONG pos, BYTE b) { pb[pos] = b; }

// The writers mirror the readers byte for byte and likewise rely on the caller for the bounds.
void WriteU16(BYTE* pb, ULONGLONG pos, WORD w)
{
    pb[pos] = (BYTE)w;
    pb[pos + 1] = (BYTE)(w >> 8);
}

void WriteU32(BYTE* pb, ULONGLONG pos, DWORD dw)
{
    pb[pos] = (BYTE)dw;
    pb[pos + 1] = (BYTE)(dw >> 8);
    pb[pos + 2] = (BYTE)(dw >> 16);
    pb[pos + 3] = (BYTE)(dw >> 24);
}

// 40 bytes, held in 64 bits so that sums with file offsets are computed in 64 bits and cannot
// wrap.
constexpr ULONGLONG kHeaderBytes = sizeof(BITMAPINFOHEADER);

// Writes the message and gives back -1, so a caller can report and refuse in one return statement.
// The format must contain one '%d' for the entry index.
int RefuseImage(const wchar_t* wszFormat, int nEntry)
{
    CConsole::WriteColoredFi(QUOR_COLOR_ERROR, wszFormat, nEntry);
    return -1;
}

// Reads the image of entry nEntry at its validated offset. On refusal out's buffers are released
// and its header is left as it was.
int ReadImageAt(const BYTE* pb, DWORD cbBytes, int nFirst, const ICONDIR* pDir, int nEntry, ICONIMAGE* pOut)
{
    // Entries refused by CheckDirectoryEntry leave a NULL slot behind.
    const ICONIMAGEDIRENTRY* pEntry = pDir->idEntries ? pDir->idEntries[nEntry] : NULL;
    if (!pEntry) {
        CIcon::FreeImageBuffers(pOut);
        return RefuseImage(L"CIcon::LoadIconImageFromBytesWithDirectory: The icon directory has no entry for image "
                           L"'%d'!\n",
                           nEntry);
    }
    const ULONGLONG ullOffset = pEntry->dwImageOffset;
    // The image may not start inside the directory and its header must fit into the bytes. With
    // one entry nFirst is 22, the lowest offset accepted. An offset near 4 GB plus 40 does not
    // wrap, as the sum has 64 bits.
    if (ullOffset < (ULONGLONG)(nFirst > 0 ? nFirst : 0) || ullOffset + kHeaderBytes > cbBytes) {
        CIcon::FreeImageBuffers(pOut);
        return RefuseImage(L"CIcon::LoadIconImageFromBytesWithDirectory: The offset of image '%d' lies outside the "
                           L"icon bytes!\n",
                           nEntry);
    }

    BITMAPINFOHEADER h;
    h.biSize = ReadU32(pb, ullOffset);
    h.biWidth = ReadS32(pb, ullOffset + 4);
    // The height in an .ico file counts colour rows and mask rows together, so 64 stands for an
    // image of 32 rows. In memory the header keeps the halved value, and CreateFileBytes doubles
    // it again.
    h.biHeight = ReadS32(pb, ullOffset + 8) / 2;
    h.biPlanes = ReadU16(pb, ullOffset + 12);
    h.biBitCount = ReadU16(pb, ullOffset + 14);
    h.biCompression = ReadU32(pb, ullOffset + 16);
    h.biSizeImage = ReadU32(pb, ullOffset + 20);
    h.biXPelsPerMeter = ReadS32(pb, ullOffset + 24);
    h.biYPelsPerMeter = ReadS32(pb, ullOffset + 28);
    h.biClrUsed = ReadU32(pb, ullOffset + 32);
    h.biClrImportant = ReadU32(pb, ullOffset + 36);
    if (h.biPlanes == 0)
        h.biPlanes = 1;

    // The first failed test decides the message. PNG is tested ahead of the header size, since its
    // signature would otherwise be reported as a wrong size. The bit count is tested before the
    // number of colours, whose limit depends on it.
    const wchar_t* wszRefusal = NULL;
    if (pb[ullOffset] == 0x89 && pb[ullOffset + 1] == 'P' && pb[ullOffset + 2] == 'N' && pb[ullOffset + 3] == 'G')
        wszRefusal = L"CIcon::LoadIconImageFromBytesWithDirectory: Image '%d' is PNG-compressed; PNG-compressed "
                     L"images are not supported!\n";
    else if (h.biSize != kHeaderBytes)
        wszRefusal = L"CIcon::LoadIconImageFromBytesWithDirectory: The icon header size of image '%d' is not equal "
                     L"to '40'!\n";
    else if (h.biPlanes != 1)
        wszRefusal = L"CIcon::LoadIconImageFromBytesWithDirectory: The icon header's number of planes of image '%d' "
                     L"is not equal to '1'!\n";
    else if (h.biCompression != BI_RGB)
        wszRefusal = L"CIcon::LoadIconImageFromBytesWithDirectory: The icon header's compression of image '%d' is "
                     L"not equal to '0'!\n";
    else if (h.biBitCount != 4 && h.biBitCount != 8 && h.biBitCount != 32)
        wszRefusal = L"CIcon::LoadIconImageFromBytesWithDirectory: The icon header's bits per pixel of image '%d' "
                     L"is not equal to '4', '8' or '32'!\n";
    else if (h.biWidth < 1 || h.biWidth > QUOR_ICON_MAX_DIMENSION)
        wszRefusal = L"CIcon::LoadIconImageFromBytesWithDirectory: The width of image '%d' is not between '1' and "
                     L"'256'!\n";
    else if (h.biHeight < 1 || h.biHeight > QUOR_ICON_MAX_DIMENSION)
        wszRefusal = L"CIcon::LoadIconImageFromBytesWithDirectory: The height of image '%d' is not between '1' and "
                     L"'256'!\n";
    else if (h.biClrUsed > (DWORD)(h.biBitCount == 32 ? 256 : CIcon::GetPaletteEntryCount(h.biBitCount)))
        wszRefusal = L"CIcon::LoadIconImageFromBytesWithDirectory: The icon header's number of colors of image '%d' "
                     L"is greater than its bits per pixel allow!\n";
    if (wszRefusal) {
        CIcon::FreeImageBuffers(pOut);
        return RefuseImage(wszRefusal, nEntry);
    }

    // The size limits above keep these products small. Example: a 32 x 32 image at 4 bits and
    // offset 22 has its palette at 62, colour rows at 126 (16 entries of 4 bytes), mask rows at
    // 638 (32 rows of 16 bytes) and its end at 766 (32 rows of 4 bytes).
    const ULONGLONG ullHeight = (ULONGLONG)h.biHeight;
    const ULONGLONG ullXorStride = CIcon::GetXORStride(h.biWidth, 1, h.biBitCount);
    const ULONGLONG ullAndStride = CIcon::GetANDStride(h.biWidth);
    const int nPalette = CIcon::GetPaletteEntryCount(h.biBitCount);
    // A shorter colour table (biClrUsed below 2^bits) is what the file holds; the rest is zero.
    // A 32-bit image may carry a table of biClrUsed entries before its pixels, which is skipped.
    const ULONGLONG ullStored = h.biClrUsed ? h.biClrUsed : (ULONGLONG)nPalette;
    const ULONGLONG ullPalettePos = ullOffset + kHeaderBytes;
    // Counts the entries the file really stores: a 4-bit image with biClrUsed 5 has its pixels 20
    // bytes after the header, not 64.
    const ULONGLONG ullXorPos = ullPalettePos + 4 * ullStored;
    const ULONGLONG ullAndPos = ullXorPos + ullXorStride * ullHeight;
    const ULONGLONG ullEnd = ullAndPos + ullAndStride * ullHeight;
    // One comparison covers palette, colour and mask rows, because they follow each other without
    // gaps. The example above needs 766 bytes; with 765 it is refused.
    if (ullEnd > cbBytes) {
        CIcon::FreeImageBuffers(pOut);
        return RefuseImage(L"CIcon::LoadIconImageFromBytesWithDirectory: The icon bytes are too small for image "
                           L"'%d'!\n",
                           nEntry);
    }

    // A wrong biSizeImage is corrected instead of refused, because nothing is located by it. The
    // corrected value is also what a later save writes.
    if (h.biSizeImage != ullXorStride * ullHeight) {
        CConsole::WriteColoredFi(QUOR_COLOR_WARNING,
                                 L"CIcon::LoadIconImageFromBytesWithDirectory: The image size of image '%d' is not "
                                 L"equal to the calculated size!\n",
                                 nEntry);
        h.biSizeImage = (DWORD)(ullXorStride * ullHeight);
    }
    if (ullStored < (ULONGLONG)nPalette)
        h.biClrUsed = (DWORD)nPalette; // the palette in memory (and in a saved file) is complete
    if (!nPalette)
        h.biClrUsed = 0; // no table is kept for 32 bits, so none is announced

    CIcon::FreeImageBuffers(pOut);
    // For 32 bits there is no palette and pColors is rightly NULL, so the test below counts it as
    // a failure only when a palette was due.
    DWORD* pColors = nPalette ? static_cast<DWORD*>(QUOR_ICON_ALLOC(4ull * nPalette)) : NULL;
    BYTE* pXor = static_cast<BYTE*>(QUOR_ICON_ALLOC(ullXorStride * ullHeight));
    BYTE* pAnd = static_cast<BYTE*>(QUOR_ICON_ALLOC(ullAndStride * ullHeight));
    if ((nPalette && !pColors) || !pXor || !pAnd) {
        QUOR_ICON_FREE(pColors);
        QUOR_ICON_FREE(pXor);
        QUOR_ICON_FREE(pAnd);
        return RefuseImage(L"CIcon::LoadIconImageFromBytesWithDirectory: Insufficient memory for image '%d'!\n",
                           nEntry);
    }

    // Both bounds are needed: the first stops at the end of a short table, the second keeps a
    // 32-bit image, whose table is skipped, from writing through a NULL pColors.
    for (ULONGLONG i = 0; i < ullStored && i < (ULONGLONG)nPalette; ++i)
        pColors[i] = ReadU32(pb, ullPalettePos + 4 * i);
    // Bytes of a row that hold pixels, without the padding. A row 33 pixels wide at 4 bits has 17
    // such bytes in a stride of 20, and the last 3 are not taken over from the file.
    const ULONGLONG ullRowBytes = ((ULONGLONG)h.biWidth * h.biBitCount + 7) / 8;
    // Files store the bottom row first, memory holds the top row first. For 32 rows, file row 0
    // goes to row 31 in memory.
    for (ULONGLONG k = 0; k < ullHeight; ++k) {
        memcpy(pXor + (ullHeight - 1 - k) * ullXorStride, pb + ullXorPos + k * ullXorStride, (size_t)ullRowBytes);
        memcpy(pAnd + (ullHeight - 1 - k) * ullAndStride, pb + ullAndPos + k * ullAndStride, (size_t)ullAndStride);
    }

    // The output is filled after the last step that can fail, so it does not end up half made.
    pOut->iiHeader = h;
    pOut->iiColors = pColors;
    pOut->iiXOR = pXor;
    pOut->iiAND = pAnd;
    // The position just behind the image; callers here merely compare it with -1 or 0.
    return (int)ullEnd;
}

// The checks of one directory entry; a refusal is written with the entry's index. Planes and
// bit count 0 leave the depth to the image header, which is validated as for every image.
bool CheckDirectoryEntry(const ICONIMAGEDIRENTRY* pEntry, int nEntry)
{
    // dwBytesInRes is tested for 0 and nothing more. How far the image reaches is worked out by
    // ReadImageAt from the image's own header.
    const wchar_t* wszRefusal = NULL;
    if (pEntry->wPlanes != 0 && pEntry->wPlanes != 1)
        wszRefusal = L"CIcon::LoadIconDirectoryFromBytes: The icon header's number of planes of bitmap '%d' is not "
                     L"equal to '0' (varying) or '1'!\n";
    else if (pEntry->wBitCount != 0 && pEntry->wBitCount != 4 && pEntry->wBitCount != 8 && pEntry->wBitCount != 32)
        wszRefusal = L"CIcon::LoadIconDirectoryFromBytes: The icon header's bits per pixel of bitmap '%d' is not "
                     L"equal to '4', '8' or '32'!\n";
    else if (pEntry->dwBytesInRes == 0)
        wszRefusal = L"CIcon::LoadIconDirectoryFromBytes: The icon header's size of bitmap '%d' is '0'!\n";
    else if (pEntry->dwImageOffset == 0)
        wszRefusal = L"CIcon::LoadIconDirectoryFromBytes: The icon header's offset of bitmap '%d' is '0'!\n";
    if (!wszRefusal)
        return true;
    RefuseImage(wszRefusal, nEntry);
    return false;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Reader
// ---------------------------------------------------------------------------------------------

void CIcon::FreeDirectoryEntries(ICONDIR* pDir)
{
    if (!pDir)
        return;
    // Slots may be NULL, as refused entries leave them so. Resetting pointer and count afterwards
    // makes a second call do nothing, which lets callers use this after a failed load as well.
    if (pDir->idEntries) {
        for (int i = 0; i < pDir->idCount; ++i)
            QUOR_ICON_FREE(pDir->idEntries[i]);
        QUOR_ICON_FREE(pDir->idEntries);
    }
    pDir->idEntries = NULL;
    pDir->idCount = 0;
}

// Reads the 6-byte header and the 16-byte entries. Returns the position behind the last entry, or
// -1. After -1 entries may already be allocated, so the caller has to run FreeDirectoryEntries in
// that case too.
int CIcon::LoadIconDirectoryFromBytes(const BYTE* pbIconBytes, WORD wIconByteMaximum, ICONDIR* pDir)
{
    if (!pbIconBytes) {
        CConsole::WriteColored(QUOR_COLOR_ERROR,
                               L"CIcon::LoadIconDirectoryFromBytes: The 'pbIconBytes' argument must not be NULL!\n");
        return -1;
    }
    if (!pDir)
        return -1;
    // Header and one entry take 22 bytes, and at least one byte of image must follow.
    if (wIconByteMaximum <= 22) {
        CConsole::WriteColored(QUOR_COLOR_ERROR, L"CIcon::LoadIconDirectoryFromBytes: The 'wIconByteMaximum' "
                                                 L"argument must be at least 23!\n");
        return -1;
    }
    // Set before the first return that follows reading, so that a later FreeDirectoryEntries does
    // not meet a stray pointer.
    pDir->idEntries = NULL;
    pDir->idReserved = ReadU16(pbIconBytes, 0);
    WORD wType = ReadU16(pbIconBytes, 2);
    if (wType != 1 && wType != 2) {
        pDir->idCount = 0;
        CConsole::WriteColored(QUOR_COLOR_ERROR,
                               L"CIcon::LoadIconDirectoryFromBytes: The icon header's content type is not equal to "
                               L"'1' (for icon) or '2' (for cursor)!\n");
        return -1;
    }
    pDir->idType = wType;
    WORD wCount = ReadU16(pbIconBytes, 4);
    if (wCount == 0) {
        pDir->idCount = 0;
        CConsole::WriteColored(QUOR_COLOR_ERROR,
                               L"CIcon::LoadIconDirectoryFromBytes: The icon bits contains '0' images!\n");
        return -1;
    }
    // Three entries give 6 + 48 = 54. Equality is refused as well, since nothing would be left for
    // the images.
    const ULONGLONG ullFirst = 6ull + 16ull * wCount;
    if (ullFirst >= wIconByteMaximum) {
        pDir->idCount = 0;
        CConsole::WriteColored(QUOR_COLOR_ERROR, L"CIcon::LoadIconDirectoryFromBytes: The icon bytes are too small "
                                                 L"for the number of icon images!\n");
        return -1;
    }

    // The count stays 0 until the array exists, so the two fields agree even when the allocation
    // fails.
    pDir->idCount = 0;
    pDir->idEntries =
        static_cast<ICONIMAGEDIRENTRY**>(QUOR_ICON_ALLOC((ULONGLONG)wCount * sizeof(ICONIMAGEDIRENTRY*)));
    if (!pDir->idEntries) {
        CConsole::WriteColored(QUOR_COLOR_ERROR, L"CIcon::LoadIconDirectoryFromBytes: Insufficient memory!\n");
        return -1;
    }
    // From here on FreeDirectoryEntries walks all slots, including those not filled yet. This
    // needs QUOR_ICON_ALLOC to deliver zeroed memory.
    pDir->idCount = wCount;
    for (int i = 0; i < wCount; ++i) {
        ICONIMAGEDIRENTRY* pEntry = static_cast<ICONIMAGEDIRENTRY*>(QUOR_ICON_ALLOC(sizeof(ICONIMAGEDIRENTRY)));
        if (!pEntry) {
            CConsole::WriteColored(QUOR_COLOR_ERROR, L"CIcon::LoadIconDirectoryFromBytes: Insufficient memory!\n");
            return -1;
        }
        // Entry i starts at 6 + 16 * i, and all of its 16 bytes lie within the bytes by the check
        // of ullFirst above.
        const ULONGLONG pos = 6ull + 16ull * i;
        pEntry->bWidth = pbIconBytes[pos];
        pEntry->bHeight = pbIconBytes[pos + 1];
        pEntry->bColorCount = pbIconBytes[pos + 2];
        pEntry->bReserved = pbIconBytes[pos + 3];
        pEntry->wPlanes = ReadU16(pbIconBytes, pos + 4);
        pEntry->wBitCount = ReadU16(pbIconBytes, pos + 6);
        pEntry->dwBytesInRes = ReadU32(pbIconBytes, pos + 8);
        pEntry->dwImageOffset = ReadU32(pbIconBytes, pos + 12);
        // A refused entry refuses only its image: its slot stays NULL and the others are read.
        if (CheckDirectoryEntry(pEntry, i))
            pDir->idEntries[i] = pEntry;
        else
            QUOR_ICON_FREE(pEntry);
    }
    return (int)ullFirst;
}

// Finds the image number n, counted from 0, among the entries that match the size, and reads it
// into pOut. Refused entries are not counted. pOut must be zeroed or hold buffers of its own,
// because they are freed on every path that gets past the NULL test.
int CIcon::LoadIconImageFromBytesWithDirectory(const BYTE* pbBytes, DWORD cbBytes, int nFirst, const ICONDIR* pDir,
                                               int nWidth, int nHeight, SHORT n, ICONIMAGE* pOut)
{
    if (!pOut)
        return -1;
    int nFound = -1;
    if (pbBytes && pDir && pDir->idEntries) {
        for (int i = 0; i < pDir->idCount; ++i) {
            const ICONIMAGEDIRENTRY* pEntry = pDir->idEntries[i];
            if (!pEntry)
                continue;
            // A negative width or height matches any value. With -1, -1 and n = 2 the third usable
            // entry is taken, whatever its size.
            if ((nWidth < 0 || pEntry->bWidth == nWidth) && (nHeight < 0 || pEntry->bHeight == nHeight)) {
                if (n == 0) {
                    nFound = i;
                    break;
                }
                --n;
            }
        }
    }
    // Missing bytes or a missing directory arrive here as well and get the same message as a size
    // that is not found.
    if (nFound < 0) {
        CConsole::WriteColored(QUOR_COLOR_ERROR,
                               L"CIcon::LoadIconImageFromBytesWithDirectory: The icon doesn't include an icon image of "
                               L"the requested width and height!\n");
        CIcon::FreeImageBuffers(pOut);
        return -1;
    }
    return ReadImageAt(pbBytes, cbBytes, nFirst, pDir, nFound, pOut);
}

bool CIcon::LoadIconImageFromBytes(const BYTE* pbBytes, int nByteCount, int nWidth, int nHeight, ICONIMAGE* pOut)
{
    if (!pOut || nByteCount < 0)
        return false;
    // The length must fit the WORD parameter of the directory reader. Without the limit 70000
    // bytes would arrive there as 4464; with it, an image that reaches beyond the limit is
    // refused.
    const DWORD cbBytes = nByteCount > (int)QUOR_ICON_MAX_FILE_BYTES ? QUOR_ICON_MAX_FILE_BYTES : (DWORD)nByteCount;
    ICONDIR dir = {0, 1, 0, NULL};
    int nFirst = LoadIconDirectoryFromBytes(pbBytes, (WORD)cbBytes, &dir);
    if (nFirst < 0) {
        // Frees the entries that were read before the failure.
        FreeDirectoryEntries(&dir);
        return false;
    }
    int nResult = LoadIconImageFromBytesWithDirectory(pbBytes, cbBytes, nFirst, &dir, nWidth, nHeight, 0, pOut);
    // The image has its own buffers, so the directory is no longer needed.
    FreeDirectoryEntries(&dir);
    return nResult != -1;
}

// Fills directory and image list in step: _dir.idEntries[i] describes _ppImages[i]. The members
// are reset without freeing anything, so the icon must not hold data yet. The cast to WORD relies
// on the constructor having limited the file size.
bool CIcon::ReadFromBytes(const BYTE* pbBytes, DWORD cbBytes)
{
    _dir.idReserved = 0;
    _dir.idType = 1;
    _dir.idCount = 0;
    _dir.idEntries = NULL;
    _ppImages = NULL;
    _nLeftOutImages = 0;
    int nFirst = LoadIconDirectoryFromBytes(pbBytes, (WORD)cbBytes, &_dir);
    if (nFirst < 0) {
        FreeDirectoryEntries(&_dir);
        return false;
    }
    // Kept aside because idCount is lowered to the number of kept images at the end.
    const int nCount = _dir.idCount;
    _ppImages = static_cast<ICONIMAGE**>(QUOR_ICON_ALLOC((ULONGLONG)nCount * sizeof(ICONIMAGE*)));
    if (!_ppImages) {
        FreeDirectoryEntries(&_dir);
        CConsole::WriteColored(QUOR_COLOR_ERROR, L"CIcon::CIcon: Insufficient memory!\n");
        return false;
    }
    // Kept images are moved together as the loop goes. If entry 1 of three is refused, entry 2
    // moves to slot 1, idCount becomes 2 and one image counts as left out. nKept is never above j,
    // so no slot is overwritten before it has been read.
    int nKept = 0;
    for (int j = 0; j < nCount; ++j) {
        ICONIMAGEDIRENTRY* pEntry = _dir.idEntries[j];
        // An entry the directory refused has no slot; its refusal is written already.
        ICONIMAGE* pImage = pEntry ? static_cast<ICONIMAGE*>(QUOR_ICON_ALLOC(sizeof(ICONIMAGE))) : NULL;
        int nResult = pImage ? ReadImageAt(pbBytes, cbBytes, nFirst, &_dir, j, pImage) : -1;
        if (nResult < 0) {
            CConsole::WriteColoredFi(QUOR_COLOR_WARNING,
                                     L"CIcon::CIcon: Image '%d' of the icon file is refused and left out.\n", j);
            // The entry goes along with its image, otherwise the two lists would no longer match
            // by index.
            FreeImage(pImage);
            QUOR_ICON_FREE(pEntry);
            _dir.idEntries[j] = NULL;
            ++_nLeftOutImages;
            continue;
        }
        // An entry without a bit count takes the depth of its image.
        if (pEntry->wBitCount == 0)
            pEntry->wBitCount = pImage->iiHeader.biBitCount;
        _dir.idEntries[nKept] = pEntry;
        _ppImages[nKept] = pImage;
        ++nKept;
    }
    // Entries that moved forward are still referenced from their old slots; clearing these leaves
    // one pointer to each.
    for (int j = nKept; j < nCount; ++j)
        _dir.idEntries[j] = NULL;
    _dir.idCount = (WORD)nKept;
    // Without any image both arrays go too, leaving an empty icon with NULL pointers and count 0.
    if (nKept == 0) {
        QUOR_ICON_FREE(_dir.idEntries);
        QUOR_ICON_FREE(_ppImages);
        _dir.idEntries = NULL;
        _ppImages = NULL;
        return false;
    }
    return true;
}

// Failures are thrown as wide string literals. A destructor does not run for an object whose
// constructor throws, so whatever is held by then is released by hand before each throw.
CIcon::CIcon(const wchar_t* wszPath) : _wszFilePath(NULL), _dir{0, 1, 0, NULL}, _ppImages(NULL)
{
    if (!wszPath || !*wszPath)
        throw L"CIcon::CIcon: File path must not be empty!";
    _wszFilePath = CopyPath(wszPath);
    if (!_wszFilePath)
        throw L"CIcon::CIcon: Insufficient memory!";

    // Share mode 0 means the open fails while another handle to the file is open, and the file
    // cannot change while it is read.
    HANDLE hFile = CreateFileW(wszPath, GENERIC_READ, 0, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (hFile == INVALID_HANDLE_VALUE) {
        ReleaseAll();
        throw L"CIcon::CIcon: Unable to open file!";
    }
    DWORD dwHigh = 0;
    DWORD dwSize = GetFileSize(hFile, &dwHigh);
    // INVALID_FILE_SIZE can also be the low half of a real size, so GetLastError has to confirm
    // the error.
    if (dwSize == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) {
        CloseHandle(hFile);
        ReleaseAll();
        throw L"CIcon::CIcon: Unable to read file!";
    }
    // The high half is tested too; a file of 4 GB plus 100 bytes would otherwise pass as 100
    // bytes.
    if (dwHigh != 0 || dwSize > QUOR_ICON_MAX_FILE_BYTES) {
        CloseHandle(hFile);
        ReleaseAll();
        throw L"CIcon::CIcon: Maximum icon size overflow.";
    }
    BYTE* pbBytes = static_cast<BYTE*>(QUOR_ICON_ALLOC(dwSize));
    if (!pbBytes) {
        CloseHandle(hFile);
        ReleaseAll();
        throw L"CIcon::CIcon: Insufficient memory!";
    }
    DWORD dwRead = 0;
    // An empty file skips the read. ReadFromBytes then refuses its 0 bytes with a message.
    BOOL bRead = dwSize ? ReadFile(hFile, pbBytes, dwSize, &dwRead, NULL) : TRUE;
    CloseHandle(hFile);
    if (!bRead || dwRead > dwSize) {
        QUOR_ICON_FREE(pbBytes);
        ReleaseAll();
        throw L"CIcon::CIcon: Unable to read file!";
    }
    // The result is not used: a file without a usable image gives an empty icon and no exception.
    // The count passed is what was really read, not the size asked for.
    ReadFromBytes(pbBytes, dwRead);
    QUOR_ICON_FREE(pbBytes);
}

// ---------------------------------------------------------------------------------------------
// Writer
// ---------------------------------------------------------------------------------------------

bool CIcon::CheckWritable(ULONGLONG* pullFileSize) const
{
    *pullFileSize = 0;
    // Starts with header and entries and adds the bytes of each image. One 32 x 32 image at 4 bits
    // gives 22 + 744 = 766. The output is set to the sum only after all images have passed, so a
    // refusal leaves 0.
    ULONGLONG ullSize = 6ull + 16ull * _dir.idCount;
    if (_dir.idCount == 0 || !_ppImages || !_dir.idEntries)
        return false;
    for (int i = 0; i < _dir.idCount; ++i) {
        const ICONIMAGE* pImage = _ppImages[i];
        const ICONIMAGEDIRENTRY* pEntry = _dir.idEntries[i];
        if (!pImage || !pEntry)
            return false;
        const BITMAPINFOHEADER& h = pImage->iiHeader;
        // These tests follow the reader's rules, so that a saved icon can be loaded again.
        if (h.biSize != kHeaderBytes || (h.biPlanes != 0 && h.biPlanes != 1) || h.biCompression != BI_RGB)
            return false;
        if (h.biBitCount != 4 && h.biBitCount != 8 && h.biBitCount != 32)
            return false;
        if (h.biWidth < 1 || h.biWidth > QUOR_ICON_MAX_DIMENSION || h.biHeight < 1 ||
            h.biHeight > QUOR_ICON_MAX_DIMENSION)
            return false;
        if (h.biBitCount != 32 && !pImage->iiColors)
            return false;
        if (!pImage->iiXOR || !pImage->iiAND)
            return false;
        // The reader accepts a bit count of 0 in an entry, the writer does not; ReadFromBytes has
        // replaced it with the depth of the image by then.
        if ((pEntry->wPlanes != 0 && pEntry->wPlanes != 1) ||
            (pEntry->wBitCount != 4 && pEntry->wBitCount != 8 && pEntry->wBitCount != 32))
            return false;
        ullSize += GetImageByteCount(pImage);
    }
    *pullFileSize = ullSize;
    return true;
}

// Builds the complete file in memory and gives the buffer to the caller, who frees it with
// QUOR_ICON_FREE. It is not const, because it brings sizes and offsets in the directory entries up
// to date. NULL means not writable, too large or out of memory.
BYTE* CIcon::CreateFileBytes(DWORD* pdwSize)
{
    if (pdwSize)
        *pdwSize = 0;
    ULONGLONG ullSize = 0;
    if (!CheckWritable(&ullSize) || ullSize > QUOR_ICON_MAX_FILE_BYTES)
        return NULL;
    BYTE* pb = static_cast<BYTE*>(QUOR_ICON_ALLOC(ullSize));
    if (!pb)
        return NULL;

    // Sizes are refreshed before the offsets, as an image's place depends on the sizes of those
    // before it.
    for (int i = 0; i < _dir.idCount; ++i)
        _dir.idEntries[i]->dwBytesInRes = GetImageByteCount(_ppImages[i]);
    UpdateImageOffsets();

    WriteU16(pb, 0, _dir.idReserved);
    WriteU16(pb, 2, _dir.idType);
    WriteU16(pb, 4, _dir.idCount);
    for (int i = 0; i < _dir.idCount; ++i) {
        const ICONIMAGEDIRENTRY* e = _dir.idEntries[i];
        const ULONGLONG pos = 6ull + 16ull * i;
        WriteU8(pb, pos, e->bWidth);
        WriteU8(pb, pos + 1, e->bHeight);
        WriteU8(pb, pos + 2, e->bColorCount);
        WriteU8(pb, pos + 3, e->bReserved);
        WriteU16(pb, pos + 4, e->wPlanes);
        WriteU16(pb, pos + 6, e->wBitCount);
        WriteU32(pb, pos + 8, e->dwBytesInRes);
        WriteU32(pb, pos + 12, e->dwImageOffset);
    }
    for (int i = 0; i < _dir.idCount; ++i) {
        const ICONIMAGE* pImage = _ppImages[i];
        const BITMAPINFOHEADER& h = pImage->iiHeader;
        // Taken from the entry just updated, so the image lands where the directory says it is.
        ULONGLONG pos = _dir.idEntries[i]->dwImageOffset;
        WriteU32(pb, pos, h.biSize);
        WriteU32(pb, pos + 4, (DWORD)h.biWidth);
        // Doubled because the file counts colour and mask rows together: 32 rows are written as
        // 64.
        WriteU32(pb, pos + 8, (DWORD)(h.biHeight * 2));
        WriteU16(pb, pos + 12, h.biPlanes);
        WriteU16(pb, pos + 14, h.biBitCount);
        WriteU32(pb, pos + 16, h.biCompression);
        WriteU32(pb, pos + 20, h.biSizeImage);
        WriteU32(pb, pos + 24, (DWORD)h.biXPelsPerMeter);
        WriteU32(pb, pos + 28, (DWORD)h.biYPelsPerMeter);
        // The palette written is always complete (and absent for 32 bits): a header that
        // announced fewer entries would make every reader look for the pixels elsewhere.
        const DWORD dwFull = (DWORD)GetPaletteEntryCount(h.biBitCount);
        // 0 is left as it is, since it already stands for the full table. Any other count becomes
        // the full one, so 5 at 4 bits is written as 16.
        WriteU32(pb, pos + 32, dwFull == 0 ? 0 : h.biClrUsed == 0 ? 0 : dwFull);
        WriteU32(pb, pos + 36, h.biClrImportant);
        pos += kHeaderBytes;
        const int nPalette = GetPaletteEntryCount(h.biBitCount);
        // Moves pos along with the entries, so that afterwards it stands at the first colour row;
        // at 32 bits it does not move.
        for (int c = 0; c < nPalette; ++c, pos += 4)
            WriteU32(pb, pos, pImage->iiColors[c]);
        const ULONGLONG ullHeight = (ULONGLONG)h.biHeight;
        const ULONGLONG ullXorStride = GetXORStride(h.biWidth, h.biPlanes, h.biBitCount);
        const ULONGLONG ullAndStride = GetANDStride(h.biWidth);
        // A plane count of 0 passes CheckWritable and counts as 1 here; a factor of 0 would copy
        // no pixels at all.
        const ULONGLONG ullRowBytes = ((ULONGLONG)h.biWidth * (h.biPlanes ? h.biPlanes : 1) * h.biBitCount + 7) / 8;
        // Turns the rows round again: the last row in memory becomes the first in the file, the
        // reverse of ReadImageAt.
        for (ULONGLONG k = 0; k < ullHeight; ++k)
            memcpy(pb + pos + k * ullXorStride, pImage->iiXOR + (ullHeight - 1 - k) * ullXorStride,
                   (size_t)ullRowBytes);
        pos += ullXorStride * ullHeight;
        for (ULONGLONG k = 0; k < ullHeight; ++k)
            memcpy(pb + pos + k * ullAndStride, pImage->iiAND + (ullHeight - 1 - k) * ullAndStride,
                   (size_t)ullAndStride);
    }
    if (pdwSize)
        *pdwSize = (DWORD)ullSize;
    return pb;
}

namespace {

// Names tried for the temporary of one save before it gives up.
constexpr DWORD kTemporaryAttempts = 32;

// The folder part of a path with its last separator ('\\', '/' or a drive's ':'); empty for a
// bare file name.
std::wstring FolderOf(const wchar_t* wszPath)
{
    size_t nEnd = 0;
    for (size_t i = 0; wszPath[i]; ++i) {
        // For "C:\a\b.ico" the last separator is at index 4, so the first 5 characters remain:
        // "C:\a\". For "C:b.ico" it is "C:", which keeps the file in that drive's current folder.
        if (wszPath[i] == L'\\' || wszPath[i] == L'/' || wszPath[i] == L':')
            nEnd = i + 1;
    }
    return std::wstring(wszPath, nEnd);
}

} // namespace

// The temporary goes into the target's folder, so both are on the same volume and SaveAs can move
// it into place without copying. On success the caller has to close the handle and either move or
// delete the file.
HANDLE CIcon::CreateTemporaryBeside(const wchar_t* wszTarget, DWORD dwFirstNumber, std::wstring* pstrTemp,
                                    DWORD* pdwError)
{
    static const wchar_t kHex[] = L"0123456789ABCDEF";
    const std::wstring strFolder = FolderOf(wszTarget);
    *pdwError = ERROR_FILE_EXISTS;
    for (DWORD k = 0; k < kTemporaryAttempts; ++k) {
        // Limited to 16 bits because the name has room for four hex digits; after FFFF comes 0000.
        const DWORD dwNumber = (dwFirstNumber + k) & 0xFFFF;
        wchar_t wszName[] = L"~ico0000.tmp";
        // Replaces the four zeros from the highest digit down: 0x1A2B gives "~ico1A2B.tmp".
        for (int d = 0; d < 4; ++d)
            wszName[4 + d] = kHex[(dwNumber >> (12 - 4 * d)) & 0xF];
        std::wstring strTemp = strFolder + wszName;
        // A new file only: whatever already has the name stays as it is.
        HANDLE hFile = CreateFileW(strTemp.c_str(), GENERIC_WRITE, 0, NULL, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, NULL);
        if (hFile != INVALID_HANDLE_VALUE) {
            *pstrTemp = std::move(strTemp);
            return hFile;
        }
        *pdwError = GetLastError();
        // Another number helps only when the name is taken. Errors such as a missing folder or
        // denied access would come back with each name, so the search ends at once.
        if (*pdwError != ERROR_FILE_EXISTS && *pdwError != ERROR_ALREADY_EXISTS)
            break;
    }
    return INVALID_HANDLE_VALUE;
}

DWORD CIcon::GetFileByteCount() const
{
    ULONGLONG ullSize = 0;
    if (!CheckWritable(&ullSize))
        return 0;
    // A sum beyond 32 bits is reported as the largest DWORD instead of wrapping to a small number.
    return ullSize > 0xFFFFFFFFull ? 0xFFFFFFFFu : (DWORD)ullSize;
}

// Checks the icon, builds the file in memory, writes it to a temporary and moves that over the
// target. Until the move, the old file and the icon's path are untouched.
bool CIcon::SaveAs(const wchar_t* wszPath)
{
    if (!wszPath || !*wszPath) {
        CConsole::WriteColored(QUOR_COLOR_ERROR, L"CIcon::SaveAs: File path must not be empty!\n");
        return false;
    }
    // A file the reader would refuse is never written: the icon and the file on disk stay as
    // they are.
    ULONGLONG ullSize = 0;
    // CreateFileBytes repeats this check and the size limit, but returns a bare NULL; testing here
    // allows a separate message for each case.
    if (!CheckWritable(&ullSize)) {
        CConsole::WriteColoredFws(QUOR_COLOR_ERROR,
                                  L"CIcon::SaveAs: The icon holds no image or an image that cannot be written to file "
                                  L"'%ls'!\n",
                                  wszPath);
        return false;
    }
    if (ullSize > QUOR_ICON_MAX_FILE_BYTES) {
        CConsole::WriteColoredFws(QUOR_COLOR_ERROR,
                                  L"CIcon::SaveAs: The icon exceeds the maximum icon file size of 65535 bytes and is "
                                  L"not written to file '%ls'!\n",
                                  wszPath);
        return false;
    }

    // The path becomes the icon's only when the file is written.
    wchar_t* wszCopy = CopyPath(wszPath);
    DWORD dwSize = 0;
    // The path copy is made before anything is written, so no allocation can fail once the file
    // has been replaced.
    BYTE* pb = wszCopy ? CreateFileBytes(&dwSize) : NULL;
    if (!pb) {
        QUOR_ICON_FREE(wszCopy);
        CConsole::WriteColoredFws(QUOR_COLOR_ERROR, L"CIcon::SaveAs: File '%ls' creation not successful!\n", wszPath);
        return false;
    }

    // The new file is written as a temporary beside the old one and replaces it only when it is
    // complete; when no temporary can be made, nothing is written.
    static DWORD s_dwNextNumber = 0;
    // The final | 1 makes the start value odd. Adding 32 keeps it odd, so it never returns to 0
    // and the start value is computed once per process.
    if (s_dwNextNumber == 0)
        s_dwNextNumber = (GetTickCount() ^ (GetCurrentProcessId() << 4)) | 1;
    const DWORD dwFirstNumber = s_dwNextNumber;
    s_dwNextNumber += kTemporaryAttempts;
    std::wstring strTemp;
    DWORD dwError = 0;
    HANDLE hFile = CreateTemporaryBeside(wszPath, dwFirstNumber, &strTemp, &dwError);
    const wchar_t* wszFailure = NULL;
    // With the failure set here, the write steps below do nothing and the invalid handle is not
    // used.
    if (hFile == INVALID_HANDLE_VALUE)
        wszFailure = L"CIcon::SaveAs: File '%ls' creation not successful!\n";

    // Sections: directory, entries, then per image header, palette, colour rows, mask rows.
    auto WriteRange = [&](ULONGLONG ullPos, ULONGLONG cb, const wchar_t* wszMessage) {
        // After the first failure all later ranges are skipped, so message and error code remain
        // those of the first. Empty ranges occur for the palette of 32-bit images.
        if (wszFailure || cb == 0)
            return;
        DWORD dwWritten = 0;
        // Fewer bytes written than asked for also counts as failure.
        if (!WriteFile(hFile, pb + ullPos, (DWORD)cb, &dwWritten, NULL) || dwWritten != cb) {
            dwError = GetLastError();
            wszFailure = wszMessage;
        }
    };
    WriteRange(0, 6, L"CIcon::SaveAs: Writing icon directory to file '%ls' not successful!\n");
    for (int i = 0; i < _dir.idCount; ++i)
        WriteRange(6ull + 16ull * i, 16, L"CIcon::SaveAs: Writing icon directory entry to file '%ls' not successful!\n");
    for (int i = 0; i < _dir.idCount && !wszFailure; ++i) {
        const BITMAPINFOHEADER& h = _ppImages[i]->iiHeader;
        ULONGLONG pos = _dir.idEntries[i]->dwImageOffset;
        // These lengths must match the layout CreateFileBytes used; a difference would write the
        // wrong part of the buffer under the wrong message.
        const ULONGLONG ullPalette = 4ull * GetPaletteEntryCount(h.biBitCount);
        const ULONGLONG ullXor = GetXORStride(h.biWidth, h.biPlanes, h.biBitCount) * (ULONGLONG)h.biHeight;
        const ULONGLONG ullAnd = GetANDStride(h.biWidth) * (ULONGLONG)h.biHeight;
        WriteRange(pos, kHeaderBytes, L"CIcon::SaveAs: Writing bitmap header to file '%ls' not successful!\n");
        pos += kHeaderBytes;
        WriteRange(pos, ullPalette, L"CIcon::SaveAs: Writing color palette to file '%ls' not successful!\n");
        pos += ullPalette;
        WriteRange(pos, ullXor, L"CIcon::SaveAs: Writing XOR bytes to file '%ls' not successful!\n");
        pos += ullXor;
        WriteRange(pos, ullAnd, L"CIcon::SaveAs: Writing AND bytes to file '%ls' not successful!\n");
        // Flushing is part of the save: if it fails, the temporary is not moved over the old file.
        if (!wszFailure && !FlushFileBuffers(hFile)) {
            dwError = GetLastError();
            wszFailure = L"CIcon::SaveAs: Flushing buffers to file '%ls' not successful!\n";
        }
    }
    QUOR_ICON_FREE(pb);
    if (hFile != INVALID_HANDLE_VALUE) {
        // The file was opened without sharing, so it must be closed before it can be moved or
        // deleted.
        CloseHandle(hFile);
        if (!wszFailure && !MoveFileExW(strTemp.c_str(), wszPath, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            dwError = GetLastError();
            wszFailure = L"CIcon::SaveAs: File '%ls' creation not successful!\n";
        }
        // Covers failures while writing and a failed move; in both cases the target is left alone
        // and just the temporary disappears.
        if (wszFailure)
            DeleteFileW(strTemp.c_str());
    }
    if (wszFailure) {
        QUOR_ICON_FREE(wszCopy);
        CConsole::WriteColoredFws(QUOR_COLOR_ERROR, wszFailure, wszPath);
        // Uses the code saved at the point of failure, since the clean-up calls since then may
        // have changed the thread's last error.
        CConsole::WriteColoredFdw(QUOR_COLOR_ERROR, L"CIcon::SaveAs: Error code is: %d\n", dwError);
        SetLastError(0);
        return false;
    }
    // Reached only after the move succeeded. wszPath could be this very string, so it must not be
    // used after this line; the copy was made earlier.
    QUOR_ICON_FREE(_wszFilePath);
    _wszFilePath = wszCopy;
    return true;
}

} // namespace Quor
