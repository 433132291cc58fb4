// Icon.cpp - the icon document: construction, the image list and the sample image.
#include "QUOR/GDI/Icon.h"

#include "QUOR/AllocationRegistry.h"
#include "QUOR/Console.h"
#include "QUOR/GDI/ColorTables.h"

#include <cwchar>

namespace Quor {

namespace {

// Largest block the icon code allocates.
constexpr ULONGLONG kMaxBlockBytes = 0x7FFFFFFFull;

// Everything except 16 and 256 ends at 32 bits, so 0, the code for true colour, gets 32. Callers
// check the count first, since a stray value such as 2 would also come out as 32.
BYTE BitCountFromColorCount(int nColorCount)
{
    return nColorCount == 16 ? 4 : nColorCount == 256 ? 8 : 32;
}

bool IsValidColorCount(int nColorCount)
{
    return nColorCount == 0 || nColorCount == 16 || nColorCount == 256;
}

// biHeight holds the plain image height, not the doubled height (colour rows plus mask rows) of an
// image inside a .ico file. biSizeImage covers the colour bits alone, without palette and mask.
void FillImageHeader(BITMAPINFOHEADER& h, int nWidth, int nHeight, WORD wBitCount, int nColorCount)
{
    h.biSize = sizeof(BITMAPINFOHEADER);
    h.biWidth = nWidth;
    h.biHeight = nHeight;
    h.biPlanes = 1;
    h.biBitCount = wBitCount;
    h.biCompression = BI_RGB;
    // The product is formed in 64 bits and then saturated, so a huge size cannot wrap to a small
    // one. For 32 by 32 at 4 bits the stride is 16 and the size 512.
    ULONGLONG ullXor = CIcon::GetXORStride(nWidth, 1, wBitCount) * (ULONGLONG)(nHeight > 0 ? nHeight : 0);
    h.biSizeImage = ullXor > 0xFFFFFFFFull ? 0xFFFFFFFFu : (DWORD)ullXor;
    h.biXPelsPerMeter = 0;
    h.biYPelsPerMeter = 0;
    h.biClrUsed = (DWORD)nColorCount;
    h.biClrImportant = (DWORD)nColorCount;
}

// The refusal message for an image of this size and colour count, NULL when it is accepted.
const wchar_t* SizeRefusal(LONG lWidth, LONG lHeight, int nColorCount)
{
    // The directory entry gets width and height cut to one byte each (see FillEntry), so 255 is
    // the largest value that arrives unchanged. The upper limits are tested first: a 300 by 0
    // image is reported as too wide.
    if (lWidth >= 256)
        return L"CIcon::InsertImage: The ICONIMAGE is too large, Max. width is 255.\r\n";
    if (lHeight >= 256)
        return L"CIcon::InsertImage: The ICONIMAGE is too large, Max. height is 255.\r\n";
    if (!IsValidColorCount(nColorCount))
        return L"CIcon::InsertImage: Number of colors must be 0, 16 or 256.\r\n";
    if (lWidth < 1)
        return L"CIcon::InsertImage: The ICONIMAGE is too small, Min. width is 1.\r\n";
    if (lHeight < 1)
        return L"CIcon::InsertImage: The ICONIMAGE is too small, Min. height is 1.\r\n";
    return NULL;
}

// Whether p is a GlobalAlloc block of at least cb bytes (GlobalSize answers 0 for anything else).
bool IsBlockOfSize(const void* p, ULONGLONG cb)
{
    const SIZE_T cbBlock = ::GlobalSize((HGLOBAL)p);
    // A reported size of 0 fails even when cb is 0, because it means that p is no such block.
    return cbBlock != 0 && cbBlock != (SIZE_T)-1 && cbBlock >= cb;
}

// Whether the record and each of its buffers hold what the header needs; the icon frees them
// as blocks of that size.
bool HasBlocksForHeader(const ICONIMAGE* pImage)
{
    const BITMAPINFOHEADER& h = pImage->iiHeader;
    // The cast relies on ImageRefusal having run SizeRefusal first, which leaves a height from 1
    // to 255. A negative height would become a huge row count here.
    const ULONGLONG ullRows = (ULONGLONG)h.biHeight;
    const int nPalette = CIcon::GetPaletteEntryCount(h.biBitCount);
    // The record is tested by its own size, the buffers by stride times rows. The palette needs 64
    // bytes at 4 bits and 1024 at 8 bits; a missing one passes only when the depth has no palette
    // entries, as at 32 bits.
    return IsBlockOfSize(pImage, sizeof(ICONIMAGE)) &&
           IsBlockOfSize(pImage->iiXOR, CIcon::GetXORStride(h.biWidth, h.biPlanes, h.biBitCount) * ullRows) &&
           IsBlockOfSize(pImage->iiAND, CIcon::GetANDStride(h.biWidth) * ullRows) &&
           (pImage->iiColors ? IsBlockOfSize(pImage->iiColors, 4ull * (ULONGLONG)nPalette) : nPalette == 0);
}

// The refusal message for an image handed to InsertImage, NULL when it is accepted.
const wchar_t* ImageRefusal(const ICONIMAGE* pImage, int nColorCount)
{
    if (!pImage)
        return L"CIcon::InsertImage: Pointer to ICONIMAGE must not be NULL.\r\n";
    const BITMAPINFOHEADER& h = pImage->iiHeader;
    // The order matters: the pointer is tested before the header is read, and size and bit count
    // before HasBlocksForHeader computes buffer sizes from them.
    if (const wchar_t* wszRefusal = SizeRefusal(h.biWidth, h.biHeight, nColorCount))
        return wszRefusal;
    if (h.biBitCount != 4 && h.biBitCount != 8 && h.biBitCount != 32)
        return L"CIcon::InsertImage: The ICONIMAGE's bits per pixel must be 4, 8 or 32.\r\n";
    if (!pImage->iiXOR || !pImage->iiAND || (h.biBitCount != 32 && !pImage->iiColors))
        return L"CIcon::InsertImage: The ICONIMAGE has no palette, color bits or mask.\r\n";
    if (!HasBlocksForHeader(pImage))
        return L"CIcon::InsertImage: The ICONIMAGE or its buffers are smaller than its header needs.\r\n";
    return NULL;
}

// Fills an entry as if its image were the only one in the file; UpdateImageOffsets corrects the
// offset for longer lists.
void FillEntry(ICONIMAGEDIRENTRY& e, int nWidth, int nHeight, int nColorCount)
{
    WORD wBitCount = BitCountFromColorCount(nColorCount);
    // The constructor sets no upper limit, so 256 can arrive here. It becomes 0, which is how the
    // .ico format writes 256.
    e.bWidth = (BYTE)nWidth;
    e.bHeight = (BYTE)nHeight;
    // 256 does not fit a byte and becomes 0, the same value as true colour. wBitCount, 8 or 32,
    // tells the two apart.
    e.bColorCount = (BYTE)nColorCount;
    e.bReserved = 0;
    e.wPlanes = 1;
    e.wBitCount = wBitCount;
    e.dwBytesInRes = CIcon::GetImageByteCount(nWidth, nHeight, 1, wBitCount);
    // 22 is the 6-byte file header plus one 16-byte directory entry.
    e.dwImageOffset = 22;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Blocks
// ---------------------------------------------------------------------------------------------

void* CIcon::AllocBlock(ULONGLONG cb, const char* szFile, int nLine)
{
    if (cb > kMaxBlockBytes)
        return NULL;
    // GPTR gives fixed, zeroed memory whose handle is the pointer itself, which is why
    // IsBlockOfSize can hand the pointer to GlobalSize. A request for 0 bytes is raised to 1.
    void* p = GlobalAlloc(GPTR, (SIZE_T)(cb ? cb : 1));
    if (p)
        CAllocationRegistry::RegisterGlobalAlloc(p, szFile, nLine);
    return p;
}

void CIcon::FreeBlock(void* p, const char* szFile, int nLine)
{
    CAllocationRegistry::FreeGlobal(p, szFile, nLine);
}

wchar_t* CIcon::CopyPath(const wchar_t* wszPath)
{
    // wszPath must not be NULL. The extra character in the size and in the copy is the terminating
    // zero.
    size_t nLength = wcslen(wszPath);
    wchar_t* wsz = static_cast<wchar_t*>(QUOR_ICON_ALLOC((ULONGLONG)(nLength + 1) * sizeof(wchar_t)));
    if (wsz)
        memcpy(wsz, wszPath, (nLength + 1) * sizeof(wchar_t));
    return wsz;
}

void CIcon::FreeImageBuffers(ICONIMAGE* pImage)
{
    if (!pImage)
        return;
    QUOR_ICON_FREE(pImage->iiColors);
    QUOR_ICON_FREE(pImage->iiXOR);
    QUOR_ICON_FREE(pImage->iiAND);
    // Clearing the pointers keeps a second call on the same record from freeing the buffers twice.
    pImage->iiColors = NULL;
    pImage->iiXOR = NULL;
    pImage->iiAND = NULL;
}

void CIcon::FreeImage(ICONIMAGE* pImage)
{
    if (!pImage)
        return;
    // The buffers go first because their pointers are stored in the record freed next.
    FreeImageBuffers(pImage);
    QUOR_ICON_FREE(pImage);
}

bool CIcon::FreeIconImage(ICONIMAGEDIRENTRY* pEntry, ICONIMAGE* pImage)
{
    // Both pointers are tested before anything is freed, so after false both blocks still belong
    // to the caller.
    if (!pEntry || !pImage)
        return false;
    QUOR_ICON_FREE(pEntry);
    FreeImage(pImage);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Sizes
// ---------------------------------------------------------------------------------------------

ULONGLONG CIcon::GetXORStride(LONG lWidth, WORD wPlanes, WORD wBitCount)
{
    ULONGLONG ullWidth = lWidth > 0 ? (ULONGLONG)lWidth : 0;
    ULONGLONG ullPlanes = wPlanes ? wPlanes : 1;
    // Rounds the bits of a row up to whole 32-bit words and answers bytes. At 4 bits, 17 pixels
    // are 68 bits: (68 + 31) / 32 = 3 words, 12 bytes.
    return ((ullWidth * ullPlanes * wBitCount + 31) / 32) * 4;
}

// The mask is a one-bit image with the same row alignment: 48 pixels need two words, 8 bytes.
ULONGLONG CIcon::GetANDStride(LONG lWidth) { return GetXORStride(lWidth, 1, 1); }

int CIcon::GetPaletteEntryCount(WORD wBitCount) { return wBitCount == 4 ? 16 : wBitCount == 8 ? 256 : 0; }

DWORD CIcon::GetImageByteCount(int nWidth, int nHeight, WORD wPlanes, WORD wBitCount)
{
    ULONGLONG ullHeight = nHeight > 0 ? (ULONGLONG)nHeight : 0;
    // A 32 by 32 image at 4 bits takes 40 + 4 * 16 + 32 * (16 + 4) = 744 bytes.
    ULONGLONG ull = sizeof(BITMAPINFOHEADER) + 4ull * GetPaletteEntryCount(wBitCount) +
                    ullHeight * (GetXORStride(nWidth, wPlanes, wBitCount) + GetANDStride(nWidth));
    return ull > 0xFFFFFFFFull ? 0xFFFFFFFFu : (DWORD)ull;
}

DWORD CIcon::GetImageByteCount(const ICONIMAGE* pImage)
{
    if (!pImage)
        return 0;
    return GetImageByteCount(pImage->iiHeader.biWidth, pImage->iiHeader.biHeight, pImage->iiHeader.biPlanes,
                             pImage->iiHeader.biBitCount);
}

void CIcon::UpdateImageOffsets()
{
    // Image data starts behind the 6-byte header and 16 bytes for each entry. With two images the
    // first lies at 38; if it takes 744 bytes, the second lies at 782.
    ULONGLONG ullOffset = 6ull + 16ull * _dir.idCount;
    for (int i = 0; i < _dir.idCount; ++i) {
        ICONIMAGEDIRENTRY* pEntry = _dir.idEntries[i];
        if (!pEntry)
            continue;
        pEntry->dwImageOffset = ullOffset > 0xFFFFFFFFull ? 0xFFFFFFFFu : (DWORD)ullOffset;
        // The sum uses the stored dwBytesInRes, so the entries must be filled before this runs.
        // The 64-bit total keeps growing correctly even after a stored offset was saturated.
        ullOffset += pEntry->dwBytesInRes;
    }
}

// ---------------------------------------------------------------------------------------------
// Construction
// ---------------------------------------------------------------------------------------------

CIcon::CIcon(int nColorCount, int nWidth, int nHeight, const wchar_t* wszPath)
    : _wszFilePath(NULL), _dir{0, 1, 0, NULL}, _ppImages(NULL)
{
    // These checks come before the first allocation, so their throws have nothing to release.
    if (!IsValidColorCount(nColorCount))
        throw L"CIcon::CIcon: Number of colors must be 0 (for 16.777.216), 16, 256!";
    if (nWidth < 1)
        throw L"CIcon::CIcon: Width must be greater 0!";
    if (nHeight < 1)
        throw L"CIcon::CIcon: Height must be greater 0!";

    _dir.idEntries = static_cast<ICONIMAGEDIRENTRY**>(QUOR_ICON_ALLOC(sizeof(ICONIMAGEDIRENTRY*)));
    ICONIMAGEDIRENTRY* pEntry = static_cast<ICONIMAGEDIRENTRY*>(QUOR_ICON_ALLOC(sizeof(ICONIMAGEDIRENTRY)));
    _ppImages = static_cast<ICONIMAGE**>(QUOR_ICON_ALLOC(sizeof(ICONIMAGE*)));
    ICONIMAGE* pImage = static_cast<ICONIMAGE*>(QUOR_ICON_ALLOC(sizeof(ICONIMAGE)));
    if (!_dir.idEntries || !pEntry || !_ppImages || !pImage) {
        // The entry and the image are not in the arrays yet and idCount is still 0, so ReleaseAll
        // would not reach them; they are freed here by hand.
        QUOR_ICON_FREE(pEntry);
        QUOR_ICON_FREE(pImage);
        // The destructor does not run for an object whose constructor throws, so each failure
        // after an allocation has to call ReleaseAll itself.
        ReleaseAll();
        throw L"CIcon::CIcon: Insufficient memory!";
    }
    // From here on the arrays own both blocks, and ReleaseAll frees them through idCount.
    _dir.idCount = 1;
    _dir.idEntries[0] = pEntry;
    _ppImages[0] = pImage;

    FillEntry(*pEntry, nWidth, nHeight, nColorCount);
    // The header must be complete before the generator runs, which takes size and depth from it.
    FillImageHeader(pImage->iiHeader, nWidth, nHeight, BitCountFromColorCount(nColorCount), nColorCount);
    // An image without its buffers would break every user of the icon: a failing generator
    // (too large, out of memory) fails the construction.
    if (!CreateSampleIconBitmapsBytes(pImage)) {
        ReleaseAll();
        throw L"CIcon::CIcon: Insufficient memory!";
    }

    // A NULL or empty path leaves _wszFilePath NULL: the icon has no file yet.
    if (wszPath && *wszPath) {
        _wszFilePath = CopyPath(wszPath);
        if (!_wszFilePath) {
            ReleaseAll();
            throw L"CIcon::CIcon: Insufficient memory!";
        }
    }
}

CIcon::~CIcon() { ReleaseAll(); }

// Works on a partly built icon too, as the constructor needs, and leaves an empty one, so a second
// call finds nothing to free. idCount must match the length of both arrays, since it drives the
// loop.
void CIcon::ReleaseAll()
{
    QUOR_ICON_FREE(_wszFilePath);
    _wszFilePath = NULL;
    for (int i = 0; i < _dir.idCount; ++i) {
        if (_dir.idEntries) {
            QUOR_ICON_FREE(_dir.idEntries[i]);
            _dir.idEntries[i] = NULL;
        }
        if (_ppImages) {
            FreeImage(_ppImages[i]);
            _ppImages[i] = NULL;
        }
    }
    QUOR_ICON_FREE(_dir.idEntries);
    QUOR_ICON_FREE(_ppImages);
    _dir.idEntries = NULL;
    _ppImages = NULL;
    _dir.idCount = 0;
}

// ---------------------------------------------------------------------------------------------
// Queries
// ---------------------------------------------------------------------------------------------

ICONIMAGE* CIcon::GetImage(int nIndex) const
{
    // The pointer handed out still belongs to the icon and dangles once RemoveImage or the
    // destructor has freed the image.
    if (nIndex < 0 || nIndex >= _dir.idCount || !_ppImages)
        return NULL;
    return _ppImages[nIndex];
}

ICONIMAGEDIRENTRY* CIcon::GetImageDirEntry(int nIndex) const
{
    if (nIndex < 0 || nIndex >= _dir.idCount || !_dir.idEntries)
        return NULL;
    return _dir.idEntries[nIndex];
}

// The image header decides the result; the directory entry is only compared with it, and a
// difference gives a warning but no failure.
int CIcon::GetImageColorCount(int nIndex) const
{
    ICONIMAGE* pImage = GetImage(nIndex);
    ICONIMAGEDIRENTRY* pEntry = GetImageDirEntry(nIndex);
    if (!pImage || !pEntry)
        return -1;
    WORD wBitCount = pImage->iiHeader.biBitCount;
    int nCount = GetPaletteEntryCount(wBitCount);
    // The cast turns 256 into 0, the byte that FillEntry stores for 256 colours, so a matching
    // entry of a 256-colour image causes no warning.
    if (pEntry->bColorCount != (BYTE)nCount) {
        CConsole::WriteColoredFi(QUOR_COLOR_WARNING,
                                 L"CIcon::GetImageColorCount: Color count within BITMAPINFOHEADER %d is different "
                                 L"to color count within ICONIMAGEDIRENTRY %d.\r\n",
                                 ColorCountFromBitCount(pImage->iiHeader.biPlanes, wBitCount),
                                 pEntry->bColorCount ? (int)pEntry->bColorCount : 16777216);
    }
    return nCount;
}

// ---------------------------------------------------------------------------------------------
// Image list
// ---------------------------------------------------------------------------------------------

int CIcon::InsertImage(int nPosition, int nColorCount, ICONIMAGE* pImage)
{
    const wchar_t* wszRefusal = ImageRefusal(pImage, nColorCount);
    // idCount is a WORD, so one more image than 65535 would wrap the count to 0.
    if (!wszRefusal && _dir.idCount >= 0xFFFF)
        wszRefusal = L"CIcon::InsertImage: Insufficient memory.\r\n";
    if (wszRefusal) {
        CConsole::WriteColored(QUOR_COLOR_WARNING, wszRefusal);
        return -1;
    }

    int nCount = _dir.idCount;
    // A position outside the list means append; -1 is thus a usable way to ask for the end.
    if (nPosition < 0 || nPosition > nCount)
        nPosition = nCount;

    // The longer arrays and the entry are all allocated before the icon is touched. When one
    // fails, the icon is unchanged and pImage stays with the caller.
    ICONIMAGEDIRENTRY** ppEntries =
        static_cast<ICONIMAGEDIRENTRY**>(QUOR_ICON_ALLOC((ULONGLONG)(nCount + 1) * sizeof(ICONIMAGEDIRENTRY*)));
    ICONIMAGE** ppImages = static_cast<ICONIMAGE**>(QUOR_ICON_ALLOC((ULONGLONG)(nCount + 1) * sizeof(ICONIMAGE*)));
    ICONIMAGEDIRENTRY* pEntry = static_cast<ICONIMAGEDIRENTRY*>(QUOR_ICON_ALLOC(sizeof(ICONIMAGEDIRENTRY)));
    if (!ppEntries || !ppImages || !pEntry) {
        QUOR_ICON_FREE(ppEntries);
        QUOR_ICON_FREE(ppImages);
        QUOR_ICON_FREE(pEntry);
        CConsole::WriteColored(QUOR_COLOR_WARNING, L"CIcon::InsertImage: Insufficient memory.\r\n");
        return -1;
    }

    // i walks the new arrays and j the old ones; j stands still at the inserted slot. Inserting at
    // 1 into A, B, C gives A, new, B, C.
    for (int i = 0, j = 0; i <= nCount; ++i) {
        if (i == nPosition) {
            ppEntries[i] = pEntry;
            ppImages[i] = pImage;
        } else {
            ppEntries[i] = _dir.idEntries[j];
            ppImages[i] = _ppImages[j];
            ++j;
        }
    }
    // Only the old pointer arrays are freed; the entries and images they pointed to live on in the
    // new ones.
    QUOR_ICON_FREE(_dir.idEntries);
    QUOR_ICON_FREE(_ppImages);
    _dir.idEntries = ppEntries;
    _ppImages = ppImages;

    // The entry's byte count and the new idCount must both be set before UpdateImageOffsets, which
    // adds up the one and loops over the other.
    FillEntry(*pEntry, pImage->iiHeader.biWidth, pImage->iiHeader.biHeight, nColorCount);
    _dir.idCount = (WORD)(nCount + 1);
    UpdateImageOffsets();
    return nPosition;
}

int CIcon::InsertSampleImage(int nPosition, int nColorCount, int nWidth, int nHeight)
{
    // Refused before anything is built: a huge size would be allocated and drawn first.
    if (const wchar_t* wszRefusal = SizeRefusal(nWidth, nHeight, nColorCount)) {
        CConsole::WriteColored(QUOR_COLOR_WARNING, wszRefusal);
        return -1;
    }
    ICONIMAGE* pImage = static_cast<ICONIMAGE*>(QUOR_ICON_ALLOC(sizeof(ICONIMAGE)));
    if (!pImage)
        return -1;
    FillImageHeader(pImage->iiHeader, nWidth, nHeight, BitCountFromColorCount(nColorCount), nColorCount);
    // A failed generator leaves an image without buffers, which is never inserted.
    if (!CreateSampleIconBitmapsBytes(pImage)) {
        FreeImage(pImage);
        return -1;
    }
    int nResult = InsertImage(nPosition, nColorCount, pImage);
    // A refused image was not taken over by the icon, so it is still ours to free.
    if (nResult < 0)
        FreeImage(pImage);
    return nResult;
}

int CIcon::RemoveImage(int nIndex)
{
    int nCount = _dir.idCount;
    // The last remaining image cannot be removed, so this never empties an icon and the shorter
    // arrays hold at least one pointer.
    if (nIndex < 0 || nIndex >= nCount || nCount <= 1)
        return -1;
    ICONIMAGEDIRENTRY** ppEntries =
        static_cast<ICONIMAGEDIRENTRY**>(QUOR_ICON_ALLOC((ULONGLONG)(nCount - 1) * sizeof(ICONIMAGEDIRENTRY*)));
    ICONIMAGE** ppImages = static_cast<ICONIMAGE**>(QUOR_ICON_ALLOC((ULONGLONG)(nCount - 1) * sizeof(ICONIMAGE*)));
    if (!ppEntries || !ppImages) {
        QUOR_ICON_FREE(ppEntries);
        QUOR_ICON_FREE(ppImages);
        CConsole::WriteColored(QUOR_COLOR_WARNING, L"CIcon::RemoveImage: Insufficient memory.\r\n");
        return -1;
    }
    // Copies every pointer except the one at nIndex, closing the gap: removing 1 from A, B, C
    // leaves A, C.
    for (int i = 0, j = 0; i < nCount; ++i) {
        if (i == nIndex)
            continue;
        ppEntries[j] = _dir.idEntries[i];
        ppImages[j] = _ppImages[i];
        ++j;
    }
    // The removed pair is reachable only through the old arrays, so it is freed before they are.
    QUOR_ICON_FREE(_dir.idEntries[nIndex]);
    FreeImage(_ppImages[nIndex]);
    QUOR_ICON_FREE(_dir.idEntries);
    QUOR_ICON_FREE(_ppImages);
    _dir.idEntries = ppEntries;
    _ppImages = ppImages;
    _dir.idCount = (WORD)(nCount - 1);
    UpdateImageOffsets();
    // After success this index names the image that followed the removed one, or lies one past the
    // end if the last was removed.
    return nIndex;
}

int CIcon::SwapImage(int nA, int nB)
{
    int nCount = _dir.idCount;
    if (nA < 0 || nA >= nCount || nB < 0 || nB >= nCount)
        return -1;
    // Image and entry are swapped together, because the same index in both arrays must describe
    // the same image. Equal indices change nothing.
    ICONIMAGE* pImage = _ppImages[nA];
    _ppImages[nA] = _ppImages[nB];
    _ppImages[nB] = pImage;
    ICONIMAGEDIRENTRY* pEntry = _dir.idEntries[nA];
    _dir.idEntries[nA] = _dir.idEntries[nB];
    _dir.idEntries[nB] = pEntry;
    return nB;
}

// ---------------------------------------------------------------------------------------------
// Sample image
// ---------------------------------------------------------------------------------------------

int CIcon::GetSampleImagePixelClass(int x, int y, int W, int H)
{
    // The page outline is scaled from the image size. For 32 by 32: left edge L = 6, right edge E
    // = 25, start of the fold R = 16, top T = 4, fold bottom F = 13, bottom B = 28.
    const int L = 3 * W / 16;
    const int T = H / 8;
    const int E = W - 1 - L;
    const int R = W - 2 - W / 4 - L;
    const int F = W / 4 + L - 1;
    const int B = H - T;
    // D is the fold's diagonal, moving one pixel right with each row: at 32 by 32 it is 16 in row
    // 4 and 17 in row 5.
    const int D = R + y - T;
    // The top edge lies one row above T and ends before R, where the corner is folded: columns 6
    // to 15 of row 3 at 32 by 32.
    if (y == T - 1)
        return (L <= x && x < R) ? 1 : 0;
    if (T <= y && y < B) {
        // Outline is tested before the fills. It covers the left edge, the right edge below the
        // fold, the diagonal, and the fold's lower and left sides.
        if (x == L || (x == E && y > F) || (x < E && x == D) || (R <= x && x <= W / 4 + R && y == F) ||
            (x == R && y <= F))
            return 1;
        // Beside the fold the paper reaches only to R; below row F, in the third test, it spans
        // the full width up to E.
        if (L < x && x < R && y <= F)
            return 2;
        if (R < x && x < D && y < F)
            return 3;
        if (L < x && x < E && y > F)
            return 2;
        return 0;
    }
    if (y == B)
        return (L <= x && x <= E) ? 1 : 0;
    return 0;
}

bool CIcon::CreateSampleIconBitmapsBytes(ICONIMAGE* pIconImage)
{
    if (!pIconImage) {
        CConsole::WriteColored(QUOR_COLOR_ERROR,
                               L"CIcon_CreateSampleIconBitmapsBytes: The 'pIconImage' argument must not be NULL!\n");
        return false;
    }
    BITMAPINFOHEADER& h = pIconImage->iiHeader;
    WORD wPlanes = h.biPlanes ? h.biPlanes : 1;
    if (wPlanes != 1) {
        CConsole::WriteColored(QUOR_COLOR_ERROR, L"CIcon_CreateSampleIconBitmapsBytes: The "
                                                 L"'pIconImage->iiHeader.biPlanes' number of color planes must be 1!\n");
        return false;
    }
    // Bit count 0 is accepted here as true colour and becomes 32 below.
    if (h.biBitCount != 4 && h.biBitCount != 8 && h.biBitCount != 32 && h.biBitCount != 0) {
        CConsole::WriteColored(QUOR_COLOR_ERROR,
                               L"CIcon_CreateSampleIconBitmapsBytes: The 'pIconImage->iiHeader.biBitCount' number of "
                               L"color bits must be 0 (for 16.777.216), 16, 256!\n");
        return false;
    }
    if (h.biWidth < 1) {
        CConsole::WriteColored(QUOR_COLOR_ERROR, L"CIcon_CreateSampleIconBitmapsBytes: The "
                                                 L"'pIconImage->iiHeader.biWidth' must be a valid width - at least 1!\n");
        return false;
    }
    if (h.biHeight < 1) {
        CConsole::WriteColored(QUOR_COLOR_ERROR,
                               L"CIcon_CreateSampleIconBitmapsBytes: The 'pIconImage->iiHeader.biHeight' must be a "
                               L"valid height - at least 1!\n");
        return false;
    }

    const WORD wBitCount = h.biBitCount ? h.biBitCount : 32;
    const LONG lWidth = h.biWidth;
    const LONG lHeight = h.biHeight;
    const ULONGLONG ullXorBytes = GetXORStride(lWidth, 1, wBitCount) * (ULONGLONG)lHeight;
    const ULONGLONG ullAndBytes = GetANDStride(lWidth) * (ULONGLONG)lHeight;
    const int nPalette = GetPaletteEntryCount(wBitCount);

    // The buffers stay in local pointers until all is drawn, so a failure leaves the image
    // untouched. At 32 bits no palette is allocated, and the test below does not take its NULL for
    // a failure.
    DWORD* pColors = nPalette ? static_cast<DWORD*>(QUOR_ICON_ALLOC(4ull * nPalette)) : NULL;
    BYTE* pXor = static_cast<BYTE*>(QUOR_ICON_ALLOC(ullXorBytes));
    BYTE* pAnd = static_cast<BYTE*>(QUOR_ICON_ALLOC(ullAndBytes));
    if ((nPalette && !pColors) || !pXor || !pAnd) {
        QUOR_ICON_FREE(pColors);
        QUOR_ICON_FREE(pXor);
        QUOR_ICON_FREE(pAnd);
        CConsole::WriteColored(QUOR_COLOR_ERROR,
                               L"CIcon_CreateSampleIconBitmapsBytes: Unable to allocate memory for the image bytes!\n");
        return false;
    }

    if (nPalette) {
        const COLORREF* pTable = nPalette == 16 ? Utils_GetDefaultColorTable16() : Utils_GetDefaultColorTable256();
        // The tables hold COLORREF values with red in the low byte, while palette words have blue
        // there: 0x000000FF becomes 0x00FF0000.
        for (int i = 0; i < nPalette; ++i)
            pColors[i] = SwapRedBlue(pTable[i]);
    }

    // Both tables are indexed by the pixel class, so GetSampleImagePixelClass must stay within 0
    // to 3. The palette indices are below 16 and therefore fit both palettes.
    static const BYTE s_abIndex[4] = {0, 7, 15, 8};
    static const DWORD s_adwTrue[4] = {0x00000000, 0x00808080, 0x00FFFFFF, 0x00C0C0C0};
    for (LONG y = 0; y < lHeight; ++y) {
        for (LONG x = 0; x < lWidth; ++x) {
            int c = GetSampleImagePixelClass(x, y, lWidth, lHeight);
            if (wBitCount == 4)
                BmpXORsetColor4bpp(pXor, x, y, lWidth, lHeight, s_abIndex[c]);
            else if (wBitCount == 8)
                BmpXORsetColor8bpp(pXor, x, y, lWidth, lHeight, s_abIndex[c]);
            else
                BmpXORsetColor32bpp(pXor, x, y, lWidth, lHeight, s_adwTrue[c]);
            // A set mask bit keeps the background, so only class 0 sets it.
            BmpANDsetMask(pAnd, x, y, lWidth, lHeight, c == 0 ? TRUE : FALSE);
        }
    }

    // A true-colour request given with bit count 0 gets the header of its 32-bit pixels.
    h.biBitCount = wBitCount;
    // The old pointers are overwritten, not freed, so the image must come in without buffers, as
    // the zeroed records from the constructor and InsertSampleImage do.
    pIconImage->iiColors = pColors;
    pIconImage->iiXOR = pXor;
    pIconImage->iiAND = pAnd;
    return true;
}

} // namespace Quor
