// BitmapUtils.cpp - developer utilities: bitmaps from raw bytes and the BMP inspector.
#include "QUOR/GDI/BitmapUtils.h"

#include "QUOR/AllocationRegistry.h"
#include "QUOR/Console.h"
#include "QUOR/GDI/Bitmap.h"
#include "QUOR/QUOR.h"

#include <cstring>

namespace Quor {

namespace {

const WORD kInfo = QUOR_COLOR_INFORMATION;

// Builds the value from the highest byte down, so the bytes 36 04 00 00 give 0x436 = 1078. It
// checks no bounds: the caller must know that nSize bytes are readable, with nSize at most 4.
DWORD ReadLE(const BYTE* p, int nSize)
{
    DWORD v = 0;
    for (int k = nSize - 1; k >= 0; --k)
        v = (v << 8) | p[k];
    return v;
}

// A header field of the inspection report.
struct Field {
    // Counted from the first byte of the file image. The inspector tests it for equality with its
    // read position, so a field is printed only if the walk lands exactly on it.
    UINT nOffset;
    int nSize;
    const wchar_t* wszValue; // format with %d
    const wchar_t* wszTail;  // NULL: none
    WORD wColor;
};

// Each offset plus its size gives the next offset, from 2 up to 54. The walk depends on that, as a
// byte that starts no entry is passed over without output.
const Field kFields[] = {
    {2, 4, L"File size       ( 4 BYTES):   %d\n", NULL, kInfo},
    {6, 2, L"Reserved 1      ( 2 BYTES):   %d", L"     (expected is 0)\n", kInfo},
    {8, 2, L"Reserved 2      ( 2 BYTES):   %d", L"     (expected is 0)\n", kInfo},
    {10, 4, L"Bitmap offest   ( 4 BYTES):   %d\n", NULL, kInfo},
    {14, 4, L"Header size     ( 4 BYTES):   %d", L"    (expected is 40)\n", kInfo},
    {18, 4, L"Bitmap width    ( 4 BYTES):   %d", L"    (expected is 16)\n", kInfo},
    {22, 4, L"Bitmap height   ( 4 BYTES):   %d", L"    (expected is 16)\n", kInfo},
    {26, 2, L"Color planes    ( 2 BYTES):   %d", L"     (expected is 1)\n", QUOR_COLOR_VALUE},
    {28, 2, L"Bits per pixel  ( 2 BYTES):   %d", L"     (expected is 8 or 1)\n", QUOR_COLOR_VALUE},
    {30, 4, L"Compression     ( 4 BYTES):   %d", L"     (expected is 0)\n", kInfo},
    {34, 4, L"Bitmap size     ( 4 BYTES):   %d", L"   (expected is 256 or 64)\n", kInfo},
    {38, 4, L"Horz resolution ( 4 BYTES):   %d", L"     (expected is 0)\n", kInfo},
    {42, 4, L"Vert resolution ( 4 BYTES):   %d", L"     (expected is 0)\n", kInfo},
    {46, 4, L"Color used      ( 4 BYTES):   %d", L"   (expected is 256 or 2)\n", kInfo},
    {50, 4, L"Color important ( 4 BYTES):   %d", L"   (expected is 256 or 2)\n", kInfo},
};

// The 14-byte file header plus the 40-byte info header.
const UINT kHeaderBytes = 54;

} // namespace

// Fills a BITMAPINFO, lets GDI make a section from it, copies the rows into the section's memory
// and, with an hDC, converts the section to a device bitmap. The lengths of colorBytes and
// pixelBytes are not passed in, so the caller must supply 4 * colorCount bytes and one padded row
// per line of height. The caller owns the returned handle.
HBITMAP Utils_CreateBitmapFromBits(HDC hDC, int width, int height, WORD planes, WORD bitCount,
                                   const BYTE* colorBytes, WORD colorCount, const BYTE* pixelBytes, BOOL flipRows)
{
    if (colorCount > 256) {
        CConsole::WriteColoredFi(QUOR_COLOR_ERROR,
                                 L"Create bitmap from bits failed! The color count '%d' is above 256.\n", colorCount);
        return NULL;
    }
    if (!colorBytes || !pixelBytes)
        return NULL;
    // LMEM_FIXED makes the result a plain pointer, and the zero fill leaves colour entries beyond
    // colorCount black. Each exit below has to free this block.
    BITMAPINFO* pbmi = static_cast<BITMAPINFO*>(::LocalAlloc(LMEM_FIXED | LMEM_ZEROINIT, QUOR_BITMAPINFO_BYTES));
    if (!pbmi)
        return NULL;
    BITMAPINFOHEADER& h = pbmi->bmiHeader;
    h.biSize = sizeof(BITMAPINFOHEADER);
    h.biWidth = width;
    // The negative sign makes the section top-down: row 0 in memory is the top row of the picture.
    h.biHeight = height > 0 ? -height : 0; // a height of 0 or below makes CreateDIBSection refuse
    h.biPlanes = planes;
    h.biBitCount = bitCount;
    h.biCompression = BI_RGB;
    ULONGLONG nSizeImage = ((static_cast<ULONGLONG>(width < 0 ? 0 : width) + 7) & ~7ull) *
                           static_cast<ULONGLONG>(height < 0 ? 0 : height) / 8;
    // A size that does not fit a DWORD becomes 0, which GDI accepts for BI_RGB bitmaps.
    h.biSizeImage = nSizeImage > 0xFFFFFFFFull ? 0 : static_cast<DWORD>(nSizeImage);
    h.biXPelsPerMeter = 14173;
    h.biYPelsPerMeter = 14173;
    h.biClrUsed = colorCount;
    h.biClrImportant = colorCount;
    std::memcpy(pbmi->bmiColors, colorBytes, static_cast<size_t>(colorCount) * sizeof(RGBQUAD));

    void* pMemory = NULL;
    ::SetLastError(0);
    HBITMAP hSection = NULL;
    // With a width or height of 0 or below GDI is not called, so the error code stays at the 0 set
    // above and the second of the two messages is written. The DC may be NULL because
    // DIB_RGB_COLORS takes the colours from the table and not from a palette.
    if (width > 0 && height > 0)
        hSection = ::CreateDIBSection(NULL, pbmi, DIB_RGB_COLORS, &pMemory, NULL, 0);
    if (!hSection || !pMemory) {
        // Read before DeleteObject, which could overwrite the code.
        DWORD dwError = ::GetLastError();
        if (hSection)
            ::DeleteObject(hSection);
        if (dwError != 0)
            CConsole::WriteColoredFi(kInfo, L"Create bitmap from bits failed! Error number is: %d\n",
                                     static_cast<int>(dwError));
        else
            CConsole::WriteColored(kInfo, L"Create bitmap from bits failed! The 'BITMAPINFO' structure might be "
                                          L"called with values, that can't be processed.\n");
        ::LocalFree(pbmi);
        return NULL;
    }
    if (bitCount == 1 || bitCount == 8) {
        ::GdiFlush();
        // Source and section both pad rows to 4 bytes, so one stride serves both: 10 pixels take
        // 12 bytes at 8 bits and 4 bytes at 1 bit. The flush before it lets pending GDI work
        // finish before the memory is written directly.
        size_t nStride = static_cast<size_t>(Utils_GetBitmapRowStride64(width, 1, bitCount, 4));
        BYTE* pTarget = static_cast<BYTE*>(pMemory);
        for (int r = 0; r < height; ++r) {
            // With a height of 3 and flipRows set, the target rows 0, 1, 2 come from the source
            // rows 2, 1, 0.
            int nSource = flipRows ? height - 1 - r : r;
            std::memcpy(pTarget + r * nStride, pixelBytes + static_cast<size_t>(nSource) * nStride, nStride);
        }
    }
    if (hDC) {
        // CBM_INIT reads the pixels from pMemory, which belongs to hSection, so the section must
        // stay alive until this call is done.
        HBITMAP hDDB = ::CreateDIBitmap(hDC, &pbmi->bmiHeader, CBM_INIT, pMemory, pbmi, DIB_RGB_COLORS);
        ::LocalFree(pbmi);
        if (hDDB) {
            ::DeleteObject(hSection);
            return hDDB;
        }
        // If the conversion fails, the caller gets the section instead, so a non-NULL hDC does not
        // guarantee a device-dependent bitmap.
        return hSection;
    }
    ::LocalFree(pbmi);
    return hSection;
}

// Walks the image once with i and picks the output by position: the type at 0, the header fields
// below 54, colour bytes up to the data offset, then pixel bytes. The values read from the header
// steer the later parts. The walk runs to length even if the header announces less data, so a
// complete walk answers length.
int Utils_InspectBitmapBytes(const BYTE* b, UINT length)
{
    if (!b || length < kHeaderBytes)
        return CConsole::WriteColoredFi(QUOR_COLOR_ERROR,
                                        L"CBitmapUtils_InspectBitmapBytes: The input of '%d' bytes is shorter than "
                                        L"the 54 bytes of the bitmap file headers and can't be processed!\n",
                                        static_cast<int>(b ? length : 0));
    if (ReadLE(b + 14, 2) == 0)
        return CConsole::WriteColored(kInfo, L"This is a DDB (device dependent bitmap) using the Windows 1.x file "
                                             L"format and can't be processed!\n");
    // 12 is the size of BITMAPCOREHEADER, whose fields lie at other offsets than those in the
    // table.
    if (ReadLE(b + 14, 4) == 12)
        return CConsole::WriteColored(kInfo, L"This is a DIB (device independent bitmap) using the Windows 2.x file "
                                             L"format and can't be processed!\n");

    // Held in 64 bits so that offset plus size cannot wrap. The header fields at 10, 34 and 46
    // replace these start values before they are used for output.
    ULONGLONG nDataOffset = 54;
    ULONGLONG nDataEnd = 0;
    ULONGLONG nColorCount = 256;
    ULONGLONG i = 0;
    for (; i < length; ++i) {
        if (i == 0) {
            wchar_t wsz0[2] = {static_cast<wchar_t>(b[0]), 0};
            wchar_t wsz1[2] = {static_cast<wchar_t>(b[1]), 0};
            CConsole::WriteColoredFws(kInfo, L"\nFile type       ( 2 BYTES):   %ls", wsz0);
            CConsole::WriteColoredFws(kInfo, L"%ls    (expected is 'BM')\n", wsz1);
            // Both type bytes are done; the loop's own step then moves to the first table entry at
            // 2.
            i = 1;
            continue;
        }
        if (i < kHeaderBytes) {
            for (const Field& f : kFields) {
                if (f.nOffset != i)
                    continue;
                DWORD v = ReadLE(b + i, f.nSize);
                CConsole::WriteColoredFi(f.wColor, f.wszValue, static_cast<int>(v));
                if (f.wszTail)
                    CConsole::WriteColored(f.wColor, f.wszTail);
                // The data offset at 10 is read before the size at 34, which needs it: an offset
                // of 1078 and a size of 256 give a data end of 1334.
                if (i == 10)
                    nDataOffset = v;
                else if (i == 34)
                    nDataEnd = static_cast<ULONGLONG>(v) + nDataOffset;
                else if (i == 46)
                    nColorCount = v;
                // The loop adds the last step itself: a 4-byte field at 10 moves i to 13 here and
                // to 14 at the next round.
                i += f.nSize - 1;
                break;
            }
            continue;
        }
        // A data offset of 54 means there is no colour table, and the pixel bytes start right
        // behind the headers.
        if (i < nDataOffset) {
            ULONGLONG k = i - 54;
            if (i == 54) {
                CConsole::WriteColoredFi(kInfo, L"\nWORD colorCount = %d;\n", static_cast<int>(nColorCount));
                CConsole::WriteColoredFi(kInfo, L"BYTE colorBits[%d] = {\n   ", static_cast<int>(4 * nColorCount));
            }
            // The table stores blue, green, red and a spare byte per colour, so position 60 has k
            // = 6 and is printed as red.
            static const wchar_t* const kChannel[4] = {L" /*B*/%d", L" /*G*/%d", L" /*R*/%d", L" /*x*/%d"};
            CConsole::WriteColoredFi(kInfo, kChannel[k % 4], b[i]);
            if (i < nDataOffset - 1)
                CConsole::WriteColored(kInfo, L",");
            if (k % 8 == 7 && k < nDataOffset - 1)
                CConsole::WriteColored(kInfo, L"\n   ");
            if (i == nDataOffset - 1)
                CConsole::WriteColored(kInfo, L" };\n");
            continue;
        }
        ULONGLONG k = i - nDataOffset;
        if (i == nDataOffset)
            CConsole::WriteColoredFi(kInfo, L"\nBYTE pixelBits[%d] = {\n   ", 1024);
        CConsole::WriteColoredFi(kInfo, L" %3d", b[i]);
        // nDataEnd decides only about commas, line breaks and the closing brace, not about where
        // the walk stops.
        if (i + 1 < nDataEnd)
            CConsole::WriteColored(kInfo, L",");
        if (k % 16 == 15 && k + 1 < nDataEnd)
            CConsole::WriteColored(kInfo, L"\n   ");
        if (i + 1 == nDataEnd)
            CConsole::WriteColored(kInfo, L" };\n");
    }
    // length is unsigned and may exceed what an int can hold, so the answer is capped.
    return i > 0x7FFFFFFFull ? 0x7FFFFFFF : static_cast<int>(i);
}

} // namespace Quor

// ---------------------------------------------------------------------------------------------
// Exports (no object, no trace lines)
// ---------------------------------------------------------------------------------------------

QUOR_API HBITMAP CBitmapUtils_CreateDDBitmapFromBytes(HDC hDC, int width, int height, WORD planes, WORD bitCount,
                                                      const BYTE* colorBytes, WORD colorCount, const BYTE* pixelBytes,
                                                      BOOL flipRows)
{
    // Checked here to get a message, since the shared function answers NULL for a missing pointer
    // without writing anything.
    if (!colorBytes) {
        Quor::CConsole::WriteColored(Quor::QUOR_COLOR_ERROR,
                                     L"Utils_CreateDDBitmapFromBits: The 'pbColorBytes' argument must not be NULL!\n");
        return NULL;
    }
    if (!pixelBytes) {
        Quor::CConsole::WriteColored(Quor::QUOR_COLOR_ERROR,
                                     L"Utils_CreateDDBitmapFromBits: The 'pbPixelBytes' argument must not be NULL!\n");
        return NULL;
    }
    return Quor::Utils_CreateBitmapFromBits(hDC, width, height, planes, bitCount, colorBytes, colorCount, pixelBytes,
                                            flipRows);
}

// Passes no DC on, so a successful result is a DIB section and not a device bitmap.
QUOR_API HBITMAP CBitmapUtils_CreateDIBitmapFromBytes(int width, int height, WORD planes, WORD bitCount,
                                                      const BYTE* colorBytes, WORD colorCount, const BYTE* pixelBytes,
                                                      BOOL flipRows)
{
    if (!colorBytes) {
        Quor::CConsole::WriteColored(Quor::QUOR_COLOR_ERROR,
                                     L"Utils_CreateDIBitmapFromBits: The 'pbColorBytes' argument must not be NULL!\n");
        return NULL;
    }
    if (!pixelBytes) {
        Quor::CConsole::WriteColored(Quor::QUOR_COLOR_ERROR,
                                     L"Utils_CreateDIBitmapFromBits: The 'pbPixelBytes' argument must not be NULL!\n");
        return NULL;
    }
    return Quor::Utils_CreateBitmapFromBits(NULL, width, height, planes, bitCount, colorBytes, colorCount, pixelBytes,
                                            flipRows);
}

QUOR_API int CBitmapUtils_InspectBitmapBytes(const BYTE* bmpFileBytes, UINT length)
{
    return Quor::Utils_InspectBitmapBytes(bmpFileBytes, length);
}

// Loads the whole file into one buffer and hands it to the byte inspector. Failures to open, size,
// allocate or read answer -1; otherwise the inspector's own answer is returned.
QUOR_API int CBitmapUtils_InspectBitmapFile(const wchar_t* wszPath)
{
    using Quor::CConsole;
    const wchar_t* wszShown = wszPath ? wszPath : L"";
    // A NULL path takes the same way as a failed open. The share mode of 0 makes the open fail
    // while another handle to the file is in use for reading or writing.
    HANDLE hFile = wszPath ? ::CreateFileW(wszPath, GENERIC_READ, 0, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL)
                           : INVALID_HANDLE_VALUE;
    if (hFile == INVALID_HANDLE_VALUE) {
        CConsole::WriteColoredFws(Quor::QUOR_COLOR_ERROR,
                                  L"CBitmapUtils_InspectBitmapFile: Unable to open the file '%ls'!\n", wszShown);
        return -1;
    }
    DWORD dwSize = ::GetFileSize(hFile, NULL);
    // An empty file is refused here too, before a buffer of 0 bytes would be requested.
    if (dwSize == INVALID_FILE_SIZE || dwSize == 0 || dwSize > Quor::QUOR_BITMAP_MAX_BLOCK_BYTES) {
        ::CloseHandle(hFile);
        CConsole::WriteColoredFws(Quor::QUOR_COLOR_ERROR,
                                  L"CBitmapUtils_InspectBitmapFile: Unable to determine the size of the file '%ls'!\n",
                                  wszShown);
        return -1;
    }
    BYTE* pBuffer = static_cast<BYTE*>(QUOR_BITMAP_ALLOC(dwSize, GMEM_FIXED | GMEM_ZEROINIT));
    if (!pBuffer) {
        ::CloseHandle(hFile);
        CConsole::WriteColoredFws(Quor::QUOR_COLOR_ERROR,
                                  L"CBitmapUtils_InspectBitmapFile: Unable to allocate memory for the file '%ls'!\n",
                                  wszShown);
        return -1;
    }
    DWORD dwRead = 0;
    // The count actually read, not the size asked for, goes to the inspector as the length.
    BOOL bRead = ::ReadFile(hFile, pBuffer, dwSize, &dwRead, NULL);
    ::CloseHandle(hFile);
    int nResult = -1;
    if (!bRead)
        CConsole::WriteColoredFws(Quor::QUOR_COLOR_ERROR, L"CBitmapUtils_InspectBitmapFile: Unable to read the file '%ls'!\n",
                                  wszShown);
    else
        nResult = Quor::Utils_InspectBitmapBytes(pBuffer, dwRead);
    QUOR_BITMAP_FREE(pBuffer);
    return nResult;
}
