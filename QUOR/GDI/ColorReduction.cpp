// ColorReduction.cpp - the reduction to 16 and 256 colours (distinct colours thinned to a table,
// then each pixel's nearest entry), the screen-kept colours, and the reduced and colour-scale
// copies of device-dependent bitmaps.
#include "QUOR/GDI/ColorReduction.h"

#include "QUOR/Console.h"
#include "QUOR/Exception.h"
#include "QUOR/GDI/Bitmap.h"
#include "QUOR/GDI/ColorTables.h"
#include "QUOR/GDI/DC.h"
#include "QUOR/GDI/KeptMemory.h"
#include "QUOR/GDI/PixelReader.h"

#include <cstring>
#include <cwchar>
#include <new>
#include <vector>

namespace Quor {

using namespace ReductionDetail;

namespace {

// Writes a message of CopyTo4bpp or CopyTo8bpp; the format's %d receives the bit count.
void CopyError(const wchar_t* wszFormat, WORD wBits)
{
    wchar_t wszText[256];
    std::swprintf(wszText, sizeof(wszText) / sizeof(wszText[0]), wszFormat, static_cast<int>(wBits));
    Utils_WriteError(wszText);
}

// Writes every pixel's nearest index: 8-bit rows, or 4-bit rows with the left pixel in the high
// nibble (the low nibble of a last odd pixel's byte keeps its value). A run of one pixel key
// is looked up once.
template <int N, typename Reader>
void MapPixels(const Reader& read, const BYTE* pPixels, int nWidth, int nHeight, int nBytesPerRow, BYTE* pTarget,
               int nBits, CNearestColorFinder& finder)
{
    const size_t nStride = static_cast<size_t>(Utils_GetBitmapRowStride64(nWidth, 1, static_cast<WORD>(nBits), 4));
    std::vector<BYTE> indices(nBits == 4 ? static_cast<size_t>(nWidth) : 0);
    DWORD dwKey = ~read.Key(pPixels);
    BYTE bIndex = 0;
    for (int y = 0; y < nHeight; ++y) {
        const BYTE* pRow = pPixels + static_cast<size_t>(y) * nBytesPerRow;
        BYTE* pOut = pTarget + y * nStride;
        BYTE* pIndex = nBits == 8 ? pOut : indices.data();
        for (int x = 0; x < nWidth;) {
            DWORD k = read.Key(pRow + static_cast<size_t>(x) * N);
            if (k != dwKey) {
                dwKey = k;
                bIndex = finder.Find(read.Color(k));
            }
            for (int nEnd = EndOfRun<N>(read, pRow, x + 1, nWidth, k); x < nEnd; ++x)
                pIndex[x] = bIndex;
        }
        if (nBits == 8)
            continue;
        int x = 0;
        for (; x + 1 < nWidth; x += 2)
            pOut[x / 2] = static_cast<BYTE>(((pIndex[x] & 0x0F) << 4) | (pIndex[x + 1] & 0x0F));
        if (x < nWidth)
            pOut[x / 2] = static_cast<BYTE>((pOut[x / 2] & 0x0F) | ((pIndex[x] & 0x0F) << 4));
    }
}

// The reduction in two steps, so that a target can be made with its colour table before its
// pixels are written: the distinct colours thinned to the table, then the pixels.
class CReduction {
public:
    CReduction(const BYTE* pPixels, int nBytesPerPixel, int nWidth, int nHeight, int nBytesPerRow, int nTarget)
        : _pPixels(pPixels), _nBytesPerPixel(nBytesPerPixel), _nWidth(nWidth), _nHeight(nHeight),
          _nBytesPerRow(nBytesPerRow), _nTarget(nTarget)
    {
        CollectDistinctColorsDescending(pPixels, nBytesPerPixel, nWidth, nHeight, nBytesPerRow, _colors);
        ThinColorList(_colors, nTarget);
    }
    // The table's nTarget entries, those beyond the colours zeroed.
    void FillTable(RGBQUAD* pTable) const
    {
        for (int i = 0; i < _nTarget; ++i) {
            if (i < static_cast<int>(_colors.size())) {
                DWORD c = _colors[i];
                pTable[i].rgbBlue = static_cast<BYTE>((c >> 16) & 0xFF);
                pTable[i].rgbGreen = static_cast<BYTE>((c >> 8) & 0xFF);
                pTable[i].rgbRed = static_cast<BYTE>(c & 0xFF);
                pTable[i].rgbReserved = static_cast<BYTE>(c >> 24);
            } else {
                pTable[i] = RGBQUAD{0, 0, 0, 0};
            }
        }
    }
    // Every pixel's index into the target rows.
    void WritePixels(BYTE* pTarget) const
    {
        if (_nWidth <= 0 || _nHeight <= 0)
            return;
        CNearestColorFinder finder(_colors.data(), _colors.size());
        WithPixelReader(_nBytesPerPixel, [&](const auto& read, auto size) {
            MapPixels<decltype(size)::value>(read, _pPixels, _nWidth, _nHeight, _nBytesPerRow, pTarget,
                                             _nTarget == 16 ? 4 : 8, finder);
        });
    }

private:
    const BYTE* _pPixels;
    int _nBytesPerPixel, _nWidth, _nHeight, _nBytesPerRow, _nTarget;
    KeptColors _colors;
};

bool Quantize(const BYTE* pPixels, int nBytesPerPixel, int nWidth, int nHeight, int nBytesPerRow, BYTE* pTarget,
              RGBQUAD* pTable, int nTarget)
{
    if (!pPixels || !pTarget || !pTable)
        return false;
    try {
        CReduction reduction(pPixels, nBytesPerPixel, nWidth, nHeight, nBytesPerRow, nTarget);
        reduction.FillTable(pTable);
        reduction.WritePixels(pTarget);
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

bool Utils_QuantizeTo4bpp(const BYTE* pPixels, int nBytesPerPixel, int nWidth, int nHeight, int nBytesPerRow,
                          BYTE* pTargetPixels, RGBQUAD* pTargetColorTable)
{
    return Quantize(pPixels, nBytesPerPixel, nWidth, nHeight, nBytesPerRow, pTargetPixels, pTargetColorTable, 16);
}

bool Utils_QuantizeTo8bpp(const BYTE* pPixels, int nBytesPerPixel, int nWidth, int nHeight, int nBytesPerRow,
                          BYTE* pTargetPixels, RGBQUAD* pTargetColorTable)
{
    return Quantize(pPixels, nBytesPerPixel, nWidth, nHeight, nBytesPerRow, pTargetPixels, pTargetColorTable, 256);
}

// ---------------------------------------------------------------------------------------------
// CDDBitmap reductions and colour-scale copies
// ---------------------------------------------------------------------------------------------

HBITMAP CDDBitmap::CopyTo4bpp() const
{
    return CopyToPalette(4);
}

HBITMAP CDDBitmap::CopyTo8bpp() const
{
    return CopyToPalette(8);
}

namespace {

// A block for pixel bytes with the refusals of a registered one: none for 0 bytes, above
// QUOR_BITMAP_MAX_BLOCK_BYTES or when memory runs out.
bool ResetPixelBlock(CKeptBlock& block, ULONGLONG nBytes)
{
    block.Reset(0);
    if (nBytes == 0 || nBytes > QUOR_BITMAP_MAX_BLOCK_BYTES)
        return false;
    try {
        block.Reset(static_cast<size_t>(nBytes));
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// The pixels of a screen-format bitmap as the reductions read them, top row first, in a
// zero-filled block: 16-bit pixels as 5-6-5 rows (2 bytes) or, where GDI answers in another
// 16-bit layout, expanded by its masks to 3 bytes; 24- and 32-bit pixels as they are; palette
// pixels as 32-bit rows. On failure source holds no block when none could be had.
bool ReadReductionPixels(HBITMAP hBitmap, const BITMAP& bm, CKeptBlock& source, int& nBytesPerPixel,
                         int& nBytesPerRow)
{
    nBytesPerPixel = bm.bmBitsPixel == 24 ? 3 : bm.bmBitsPixel == 16 ? 2 : 4;
    nBytesPerRow = bm.bmWidthBytes;
    ULONGLONG nSourceBytes;
    if (bm.bmBitsPixel == 16) {
        nBytesPerRow = static_cast<int>(Utils_GetBitmapRowStride64(bm.bmWidth, 1, 16, 4));
        nSourceBytes = static_cast<ULONGLONG>(nBytesPerRow) * static_cast<ULONGLONG>(bm.bmHeight);
    } else if (bm.bmBitsPixel > 16) {
        nSourceBytes = static_cast<ULONGLONG>(bm.bmWidthBytes) * static_cast<ULONGLONG>(bm.bmHeight);
    } else {
        nBytesPerRow = static_cast<int>(Utils_GetBitmapRowStride64(bm.bmWidth, 1, 32, 4));
        nSourceBytes = static_cast<ULONGLONG>(nBytesPerRow) * static_cast<ULONGLONG>(bm.bmHeight);
    }
    if (!ResetPixelBlock(source, nSourceBytes))
        return false;
    if (bm.bmBitsPixel > 16) {
        // Zero where GDI copied nothing, as in a zero-filled block.
        const LONG nBytes = static_cast<LONG>(nSourceBytes);
        const LONG nRead = ::GetBitmapBits(hBitmap, nBytes, source.Bytes());
        const LONG nCopied = nRead < 0 ? 0 : nRead > nBytes ? nBytes : nRead;
        std::memset(source.Bytes() + nCopied, 0, static_cast<size_t>(nBytes - nCopied));
        return nRead >= 1;
    }
    std::memset(source.Bytes(), 0, source.Size());
    CClientDC screen(NULL);
    if (bm.bmBitsPixel < 16) {
        CRegisteredBlock readInfo(CBitmap::CreateBITMAPINFO(32, bm.bmWidth, -bm.bmHeight), __FILE__, __LINE__);
        BITMAPINFO* pRead = static_cast<BITMAPINFO*>(readInfo.Get());
        return pRead && screen.GetDIBits(hBitmap, 0, bm.bmHeight, source.Bytes(), pRead, DIB_RGB_COLORS) != 0;
    }
    CRegisteredBlock readInfo(Utils_Create565BitmapInfo(bm.bmWidth, bm.bmHeight), __FILE__, __LINE__);
    BITMAPINFO* pRead = static_cast<BITMAPINFO*>(readInfo.Get());
    if (!pRead || screen.GetDIBits(hBitmap, 0, bm.bmHeight, source.Bytes(), pRead, DIB_RGB_COLORS) == 0)
        return false;
    // GDI may answer in the bitmap's own 16-bit layout; its masks say which.
    const DWORD* pMasks = reinterpret_cast<const DWORD*>(pRead->bmiColors);
    bool b565 = pRead->bmiHeader.biCompression == BI_BITFIELDS && pMasks[0] == 0xF800 && pMasks[1] == 0x07E0 &&
                pMasks[2] == 0x001F;
    if (b565)
        return true;
    DWORD masks[3] = {0x7C00, 0x03E0, 0x001F};
    if (pRead->bmiHeader.biCompression == BI_BITFIELDS)
        std::memcpy(masks, pMasks, sizeof(masks));
    int nRowBytes = nBytesPerRow;
    int nExpandedRow = static_cast<int>(Utils_GetBitmapRowStride64(bm.bmWidth, 1, 24, 4));
    CKeptBlock expanded;
    if (!ResetPixelBlock(expanded, static_cast<ULONGLONG>(nExpandedRow) * static_cast<ULONGLONG>(bm.bmHeight)))
        return false;
    std::memset(expanded.Bytes(), 0, expanded.Size());
    Utils_Expand16BitRows(source.Bytes(), nRowBytes, masks, bm.bmWidth, bm.bmHeight, expanded.Bytes(), nExpandedRow);
    source.Swap(expanded);
    nBytesPerPixel = 3;
    nBytesPerRow = nExpandedRow;
    return true;
}

} // namespace

bool Utils_GetScreenKeptColors(const DWORD* pColors, int nCount, DWORD* pKept)
{
    if (!pColors || !pKept || nCount <= 0)
        return false;
    for (int i = 0; i < nCount; ++i)
        pKept[i] = pColors[i] & 0x00FFFFFF;
    try {
        // One row of the colours into the screen's format and read back as a paste reads it.
        CDDBitmap row(nCount, 1, PixelFormat32bppARGB, NULL, NULL, reinterpret_cast<const BYTE*>(pKept));
        BITMAP bm;
        if (!row.GetHBitmap() || ::GetObjectW(row.GetHBitmap(), sizeof(bm), &bm) == 0)
            return false;
        CKeptBlock source;
        int nBytesPerPixel = 0, nBytesPerRow = 0;
        if (!ReadReductionPixels(row.GetHBitmap(), bm, source, nBytesPerPixel, nBytesPerRow))
            return false;
        for (int i = 0; i < nCount; ++i) {
            DWORD c = Utils_ReadReductionColor(source.Bytes(), nBytesPerPixel, i, 0, nBytesPerRow);
            pKept[i] = ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
        }
        return true;
    } catch (...) {
        for (int i = 0; i < nCount; ++i)
            pKept[i] = pColors[i] & 0x00FFFFFF;
        return false;
    }
}

HBITMAP CDDBitmap::CopyToPalette(WORD wBits) const
{
    if (!_hHandle)
        return NULL;
    const bool b4 = wBits == 4;
    try {
        BITMAPINFO* pSourceInfo = CreateCompatibleBitmapInfo();
        if (!pSourceInfo) {
            CopyError(L"CDDBitmap::CopyTo%dbpp() Unable to determine source bitmap's BITMAPINFO.\n", wBits);
            return NULL;
        }
        CRegisteredBlock sourceInfo(pSourceInfo, __FILE__, __LINE__);
        BITMAP bm;
        if (::GetObjectW(_hHandle, sizeof(bm), &bm) == 0) {
            CopyError(L"CDDBitmap::CopyTo%dbpp() Unable to determine source bitmap's 'BITMAP' structure.\n", wBits);
            return NULL;
        }
        int nWidth = pSourceInfo->bmiHeader.biWidth;
        int nHeight = pSourceInfo->bmiHeader.biHeight;
        CKeptBlock source;
        int nBytesPerPixel = 0, nBytesPerRow = 0;
        if (!ReadReductionPixels(GetHBitmap(), bm, source, nBytesPerPixel, nBytesPerRow)) {
            if (!source.Bytes())
                CopyError(L"CDDBitmap::CopyTo%dbpp() Unable to allocate memory for source bitmap's pixel bytes "
                          L"buffer.\n",
                          wBits);
            else
                CopyError(L"CDDBitmap::CopyTo%dbpp() Unable to copy source bitmap's pixel bytes to buffer.\n", wBits);
            return NULL;
        }
        BITMAPINFO* pTargetInfo = CBitmap::CreateBITMAPINFO(wBits, bm.bmWidth, bm.bmHeight);
        if (!pTargetInfo) {
            CopyError(L"CDDBitmap::CopyTo%dbpp() Unable to allocate memory for target bitmap's 'BITMAPINFO' "
                      L"structure.\n",
                      wBits);
            return NULL;
        }
        CRegisteredBlock targetInfo(pTargetInfo, __FILE__, __LINE__);
        // The section is made with the colour table and receives the pixels in place.
        CReduction reduction(source.Bytes(), nBytesPerPixel, nWidth, nHeight, nBytesPerRow, b4 ? 16 : 256);
        reduction.FillTable(pTargetInfo->bmiColors);
        try {
            CDIBSection section(pTargetInfo);
            if (BYTE* pBits = section.GetBits()) {
                reduction.WritePixels(pBits);
                return section.Detach();
            }
        } catch (const CResourceException&) {
        }
        CopyError(L"CDDBitmap::CopyTo%dbpp() Unable to allocate memory for target bitmap's pixel bytes buffer.\n",
                  wBits);
        return NULL;
    } catch (...) {
        return NULL;
    }
}

HBITMAP CDDBitmap::CreateColorscaleBitmap(const COLORREF* pTable256) const
{
    if (!_hHandle || !pTable256)
        return NULL;
    try {
        CClientDC screen(NULL);
        QUOR_BITMAP_BLOCK(info, QUOR_BITMAPINFO_BYTES, GMEM_FIXED | GMEM_ZEROINIT);
        BITMAPINFO* pbmi = static_cast<BITMAPINFO*>(info.Get());
        if (pbmi)
            pbmi->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        if (!pbmi || screen.GetDIBits(GetHBitmap(), 0, 0, NULL, pbmi, DIB_RGB_COLORS) == 0) {
            Utils_WriteError(L"CDDBitmap::CreateColorscaleBitmap() Unable to investigate dimensions and format of this CDDBitmap "
                  L"object\n");
            return NULL;
        }
        // Pixels are read and written as 32-bit rows whatever the screen's depth.
        BITMAPINFOHEADER& h = pbmi->bmiHeader;
        LONG lWidth = h.biWidth;
        LONG lHeight = h.biHeight < 0 ? -h.biHeight : h.biHeight;
        h.biBitCount = 32;
        h.biCompression = BI_RGB;
        h.biSizeImage = 0;
        h.biClrUsed = 0;
        h.biClrImportant = 0;
        ULONGLONG n = static_cast<ULONGLONG>(lWidth < 0 ? 0 : lWidth) * static_cast<ULONGLONG>(lHeight);
        QUOR_BITMAP_BLOCK(buffer, 4 * n, GMEM_FIXED);
        if (!buffer.Get()) {
            Utils_WriteError(L"CDDBitmap::CreateColorscaleBitmap() Unable to allocate memory for DIB pixel bytes.\n");
            return NULL;
        }
        if (screen.GetDIBits(GetHBitmap(), 0, static_cast<UINT>(lHeight), buffer.Get(), pbmi, DIB_RGB_COLORS) == 0) {
            Utils_WriteError(L"CDDBitmap::CreateColorscaleBitmap() Unable to get DIB pixel bytes of this CDDBitmap object.\n");
            return NULL;
        }
        DWORD* pPixel = static_cast<DWORD*>(buffer.Get());
        for (ULONGLONG i = 0; i < n; ++i) {
            DWORD px = pPixel[i];
            float fBlue = static_cast<float>(px & 0xFF);
            float fGreen = static_cast<float>((px >> 8) & 0xFF);
            float fRed = static_cast<float>((px >> 16) & 0xFF);
            DWORD dwAlpha = px >> 24;
            int d = static_cast<int>(255.0f - (fBlue * 0.114f + fGreen * 0.587f + fRed * 0.299f));
            if (d < 0)
                d = 0;
            if (d > 255)
                d = 255;
            if (dwAlpha == 0 && d == 255)
                continue; // fully transparent black
            if (d == 0)
                d = 1;
            pPixel[i] = (dwAlpha << 24) | (pTable256[d] & 0x00FFFFFF);
        }
        HBITMAP hNew = screen.CreateCompatibleBitmap(lWidth, lHeight);
        if (hNew)
            ::SetDIBits(screen.GetHDC(), hNew, 0, static_cast<UINT>(lHeight), buffer.Get(), pbmi, DIB_RGB_COLORS);
        return hNew;
    } catch (...) {
        return NULL;
    }
}

HBITMAP CDDBitmap::CreateGrayscaleBitmap() const
{
    return CreateColorscaleBitmap(Utils_GetGrayscaleColorTable());
}

} // namespace Quor
