// ColorReduction.cpp - colour reduction to 16 and 256 colours, used palette indices, and the
// colour-scale copies of device-dependent bitmaps.
#include "QUOR/GDI/ColorReduction.h"

#include "QUOR/Console.h"
#include "QUOR/GDI/Bitmap.h"
#include "QUOR/GDI/ColorTables.h"
#include "QUOR/GDI/DC.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <functional>

namespace Quor {

namespace {

// Writes a message of CopyTo4bpp or CopyTo8bpp; the format's %d receives the bit count.
void CopyError(const wchar_t* wszFormat, WORD wBits)
{
    wchar_t wszText[256];
    std::swprintf(wszText, sizeof(wszText) / sizeof(wszText[0]), wszFormat, static_cast<int>(wBits));
    Utils_WriteError(wszText);
}

inline float Distance(int dR, int dG, int dB)
{
    return static_cast<float>(dR) * 0.299f + static_cast<float>(dG) * 0.587f + static_cast<float>(dB) * 0.114f;
}

// Open-addressing set of 32-bit colours (the value 0 is kept aside as the empty slot marker).
class CColorSet {
public:
    CColorSet() : _slots(1024, 0), _nCount(0), _nShift(22), _bHasZero(false) {}
    // True when the colour was not in the set yet.
    bool Insert(DWORD c)
    {
        if (c == 0) {
            bool bNew = !_bHasZero;
            _bHasZero = true;
            return bNew;
        }
        if (2 * (_nCount + 1) > _slots.size())
            Grow();
        if (!Place(_slots, _nShift, c))
            return false;
        ++_nCount;
        return true;
    }

private:
    static bool Place(std::vector<DWORD>& slots, unsigned nShift, DWORD c)
    {
        size_t nMask = slots.size() - 1;
        size_t i = static_cast<size_t>((c * 0x9E3779B1u) >> nShift);
        while (slots[i] != 0) {
            if (slots[i] == c)
                return false;
            i = (i + 1) & nMask;
        }
        slots[i] = c;
        return true;
    }
    void Grow()
    {
        std::vector<DWORD> larger(_slots.size() * 2, 0);
        unsigned nShift = _nShift - 1;
        for (DWORD c : _slots)
            if (c != 0)
                Place(larger, nShift, c);
        _slots.swap(larger);
        _nShift = nShift;
    }

    std::vector<DWORD> _slots; // size 2^(32 - _nShift)
    size_t _nCount;
    unsigned _nShift;
    bool _bHasZero;
};

inline int AbsDiff(int a, int b)
{
    return a > b ? a - b : b - a;
}

bool Quantize(const BYTE* pPixels, int nBytesPerPixel, int nWidth, int nHeight, int nBytesPerRow, BYTE* pTarget,
              RGBQUAD* pTable, int nTarget)
{
    if (!pPixels || !pTarget || !pTable)
        return false;
    try {
        ColorList colors = Utils_CollectDistinctColors(pPixels, nBytesPerPixel, nWidth, nHeight, nBytesPerRow);
        std::sort(colors.begin(), colors.end(), std::greater<DWORD>());
        Utils_ThinColorList(colors, nTarget);
        for (int i = 0; i < nTarget; ++i) {
            if (i < static_cast<int>(colors.size())) {
                DWORD c = colors[i];
                pTable[i].rgbBlue = static_cast<BYTE>((c >> 16) & 0xFF);
                pTable[i].rgbGreen = static_cast<BYTE>((c >> 8) & 0xFF);
                pTable[i].rgbRed = static_cast<BYTE>(c & 0xFF);
                pTable[i].rgbReserved = static_cast<BYTE>(c >> 24);
            } else {
                pTable[i] = RGBQUAD{0, 0, 0, 0};
            }
        }
        if (nWidth <= 0 || nHeight <= 0)
            return true;
        CNearestColorFinder finder(colors);
        int nBits = nTarget == 16 ? 4 : 8;
        size_t nStride = static_cast<size_t>(Utils_GetBitmapRowStride64(nWidth, 1, static_cast<WORD>(nBits), 4));
        bool bHavePrevious = false;
        DWORD dwPrevious = 0;
        BYTE bPrevious = 0;
        for (int y = 0; y < nHeight; ++y) {
            BYTE* pRow = pTarget + y * nStride;
            for (int x = 0; x < nWidth; ++x) {
                DWORD c = Utils_ReadReductionColor(pPixels, nBytesPerPixel, x, y, nBytesPerRow);
                BYTE index;
                if (bHavePrevious && c == dwPrevious) {
                    index = bPrevious;
                } else {
                    index = finder.Find(c);
                    dwPrevious = c;
                    bPrevious = index;
                    bHavePrevious = true;
                }
                if (nBits == 8) {
                    pRow[x] = index;
                } else if ((x & 1) == 0) {
                    pRow[x / 2] = static_cast<BYTE>((pRow[x / 2] & 0x0F) | ((index & 0x0F) << 4));
                } else {
                    pRow[x / 2] = static_cast<BYTE>((pRow[x / 2] & 0xF0) | (index & 0x0F));
                }
            }
        }
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

void Utils_Expand16BitRows(const BYTE* pSource, int nSourceStride, const DWORD* pMasks, int nWidth, int nHeight,
                           BYTE* pTarget, int nTargetStride)
{
    int nShift[3], nBits[3];
    for (int c = 0; c < 3; ++c) {
        DWORD m = pMasks[c] & 0xFFFF;
        nShift[c] = 0;
        nBits[c] = 0;
        while (m && !(m & 1)) {
            m >>= 1;
            ++nShift[c];
        }
        while (m & 1) {
            m >>= 1;
            ++nBits[c];
        }
    }
    for (int y = 0; y < nHeight; ++y) {
        const BYTE* pRow = pSource + static_cast<size_t>(y) * nSourceStride;
        BYTE* pOut = pTarget + static_cast<size_t>(y) * nTargetStride;
        for (int x = 0; x < nWidth; ++x) {
            WORD w = static_cast<WORD>(pRow[2 * x] | (pRow[2 * x + 1] << 8));
            BYTE channel[3];
            for (int c = 0; c < 3; ++c) {
                BYTE v = static_cast<BYTE>((w >> nShift[c]) & ((1u << nBits[c]) - 1));
                channel[c] = nBits[c] == 6 ? Utils_Scale6To8(v) : nBits[c] == 5 ? Utils_Scale5To8(v) : v;
            }
            pOut[3 * x] = channel[2];     // blue
            pOut[3 * x + 1] = channel[1]; // green
            pOut[3 * x + 2] = channel[0]; // red
        }
    }
}

DWORD Utils_ReadReductionColor(const BYTE* pPixels, int nBytesPerPixel, int x, int y, int nBytesPerRow)
{
    const BYTE* p = pPixels + static_cast<size_t>(y) * nBytesPerRow + static_cast<size_t>(x) * nBytesPerPixel;
    DWORD r = 0, g = 0, b = 0, a = 0;
    switch (nBytesPerPixel) {
    case 4:
        b = p[0];
        g = p[1];
        r = p[2];
        a = p[3];
        break;
    case 3:
        b = p[0];
        g = p[1];
        r = p[2];
        break;
    case 2: {
        WORD w = static_cast<WORD>(p[0] | (p[1] << 8));
        b = Utils_Scale5To8(static_cast<BYTE>(w & 0x1F));
        g = Utils_Scale6To8(static_cast<BYTE>((w >> 5) & 0x3F));
        r = Utils_Scale5To8(static_cast<BYTE>(w >> 11));
        break;
    }
    default:
        break;
    }
    return (a << 24) | (b << 16) | (g << 8) | r;
}

ColorList Utils_CollectDistinctColors(const BYTE* pPixels, int nBytesPerPixel, int nWidth, int nHeight,
                                      int nBytesPerRow)
{
    ColorList colors;
    if (!pPixels || nWidth <= 0 || nHeight <= 0)
        return colors;
    CColorSet seen;
    bool bHavePrevious = false;
    DWORD dwPrevious = 0;
    for (int y = 0; y < nHeight; ++y) {
        for (int x = 0; x < nWidth; ++x) {
            DWORD c = Utils_ReadReductionColor(pPixels, nBytesPerPixel, x, y, nBytesPerRow);
            if (bHavePrevious && c == dwPrevious)
                continue;
            bHavePrevious = true;
            dwPrevious = c;
            if (seen.Insert(c))
                colors.push_back(c);
        }
    }
    return colors;
}

void Utils_ThinColorList(ColorList& colors, int nTarget)
{
    const bool b16 = nTarget == 16;
    ColorList kept;
    while (static_cast<int>(colors.size()) > nTarget) {
        int nCount = static_cast<int>(colors.size());
        int g = nCount - nTarget;
        kept.clear();
        kept.reserve(colors.size());
        int nDivA = b16 ? 15 : 255;
        int nDivB = b16 ? 5 : 51;
        if (g / nDivA >= 2) {
            // Keep every (s + 1)-th entry, starting with entry 0.
            int s = g / nDivA;
            for (int i = 0; i < nCount; i += s + 1)
                kept.push_back(colors[i]);
        } else if (g / nDivB >= 2 || (!b16 && g / 5 >= 2)) {
            // Remove the entries at step + (step + 2) k.
            int nStep = g / nDivB >= 2 ? (b16 ? 3 : 5) : 51;
            for (int i = 0; i < nCount; ++i) {
                if (i >= nStep && (i - nStep) % (nStep + 2) == 0)
                    continue;
                kept.push_back(colors[i]);
            }
        } else {
            int nPosition = b16 ? 8 : 128;
            colors.erase(colors.begin() + nPosition);
            continue;
        }
        colors.swap(kept);
    }
}

BYTE Utils_FindNearestColorIndex(const ColorList& colors, DWORD dwColor, float* pfDistance)
{
    float fBest = 255.0f;
    BYTE bBest = 0;
    if (pfDistance)
        *pfDistance = 255.0f;
    int r = dwColor & 0xFF, g = (dwColor >> 8) & 0xFF, b = (dwColor >> 16) & 0xFF;
    for (size_t i = 0; i < colors.size(); ++i) {
        DWORD e = colors[i];
        float d = Distance(AbsDiff(static_cast<int>(e & 0xFF), r), AbsDiff(static_cast<int>((e >> 8) & 0xFF), g),
                           AbsDiff(static_cast<int>((e >> 16) & 0xFF), b));
        if (d == 0.0f) {
            if (pfDistance)
                *pfDistance = 0.0f;
            return static_cast<BYTE>(i);
        }
        if (d < fBest) {
            fBest = d;
            bBest = static_cast<BYTE>(i);
            if (pfDistance)
                *pfDistance = d;
        }
    }
    return bBest;
}

CNearestColorFinder::CNearestColorFinder(const ColorList& colors)
{
    _entries.reserve(colors.size());
    for (size_t i = 0; i < colors.size(); ++i) {
        DWORD e = colors[i];
        _entries.push_back(Entry{static_cast<int>((e >> 8) & 0xFF), static_cast<int>(e & 0xFF),
                                 static_cast<int>((e >> 16) & 0xFF), static_cast<int>(i)});
    }
    std::stable_sort(_entries.begin(), _entries.end(),
                     [](const Entry& a, const Entry& b) { return a.nGreen < b.nGreen; });
}

BYTE CNearestColorFinder::Find(DWORD dwColor) const
{
    // The smallest (distance, position) below 255 wins, as in the linear search. The green term
    // alone is a lower bound of the distance, so the walk outwards from the colour's green stops
    // once that bound exceeds the best distance.
    int r = dwColor & 0xFF, g = (dwColor >> 8) & 0xFF, b = (dwColor >> 16) & 0xFF;
    int n = static_cast<int>(_entries.size());
    int hi = static_cast<int>(std::lower_bound(_entries.begin(), _entries.end(), g,
                                               [](const Entry& e, int v) { return e.nGreen < v; }) -
                              _entries.begin());
    int lo = hi - 1;
    float fBest = 255.0f;
    int nBest = -1;
    while (lo >= 0 || hi < n) {
        int dLo = lo >= 0 ? g - _entries[lo].nGreen : 1000;
        int dHi = hi < n ? _entries[hi].nGreen - g : 1000;
        const Entry* p;
        int dG;
        if (dLo <= dHi) {
            p = &_entries[lo--];
            dG = dLo;
        } else {
            p = &_entries[hi++];
            dG = dHi;
        }
        if (static_cast<float>(dG) * 0.587f > fBest)
            break;
        float d = Distance(AbsDiff(p->nRed, r), dG, AbsDiff(p->nBlue, b));
        if (d < fBest || (d == fBest && nBest >= 0 && p->nIndex < nBest)) {
            fBest = d;
            nBest = p->nIndex;
        }
    }
    return nBest < 0 ? 0 : static_cast<BYTE>(nBest);
}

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

IndexList Utils_CollectUsedColorIndices(const BYTE* bits, int bitCount, int width, int height)
{
    IndexList indices;
    if (!bits || width <= 0 || height <= 0)
        return indices;
    try {
        bool seen[256] = {};
        size_t nStride = static_cast<size_t>(Utils_GetBitmapRowStride64(width, 1, static_cast<WORD>(bitCount), 4));
        for (int y = 0; y < height; ++y) {
            const BYTE* pRow = bits + y * nStride;
            for (int x = 0; x < width; ++x) {
                BYTE index;
                if (bitCount == 8)
                    index = pRow[x];
                else if (bitCount == 4)
                    index = (x & 1) ? (pRow[x / 2] & 0x0F) : (pRow[x / 2] >> 4);
                else
                    index = (pRow[x / 8] >> (7 - (x % 8))) & 1;
                if (!seen[index]) {
                    seen[index] = true;
                    indices.push_back(index);
                }
            }
        }
    } catch (...) {
        indices.clear();
    }
    return indices;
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

// The pixels of a screen-format bitmap as the reductions read them, top row first: 16-bit
// pixels as 5-6-5 rows (2 bytes) or, where GDI answers in another 16-bit layout, expanded by its
// masks to 3 bytes; 24- and 32-bit pixels as they are; palette pixels as 32-bit rows.
bool ReadReductionPixels(HBITMAP hBitmap, const BITMAP& bm, CRegisteredBlock& source, int& nBytesPerPixel,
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
    source.Reset(QUOR_BITMAP_ALLOC(nSourceBytes, GMEM_FIXED | GMEM_ZEROINIT));
    if (!source.Get())
        return false;
    if (bm.bmBitsPixel > 16)
        return ::GetBitmapBits(hBitmap, static_cast<LONG>(nSourceBytes), source.Get()) >= 1;
    CClientDC screen(NULL);
    if (bm.bmBitsPixel < 16) {
        CRegisteredBlock readInfo(CBitmap::CreateBITMAPINFO(32, bm.bmWidth, -bm.bmHeight), __FILE__, __LINE__);
        BITMAPINFO* pRead = static_cast<BITMAPINFO*>(readInfo.Get());
        return pRead && screen.GetDIBits(hBitmap, 0, bm.bmHeight, source.Get(), pRead, DIB_RGB_COLORS) != 0;
    }
    CRegisteredBlock readInfo(Utils_Create565BitmapInfo(bm.bmWidth, bm.bmHeight), __FILE__, __LINE__);
    BITMAPINFO* pRead = static_cast<BITMAPINFO*>(readInfo.Get());
    if (!pRead || screen.GetDIBits(hBitmap, 0, bm.bmHeight, source.Get(), pRead, DIB_RGB_COLORS) == 0)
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
    CRegisteredBlock expanded(
        QUOR_BITMAP_ALLOC(static_cast<ULONGLONG>(nExpandedRow) * static_cast<ULONGLONG>(bm.bmHeight),
                          GMEM_FIXED | GMEM_ZEROINIT),
        __FILE__, __LINE__);
    if (!expanded.Get())
        return false;
    Utils_Expand16BitRows(source.Bytes(), nRowBytes, masks, bm.bmWidth, bm.bmHeight, expanded.Bytes(), nExpandedRow);
    source.Reset(expanded.Release());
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
        CRegisteredBlock source(NULL, __FILE__, __LINE__);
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
        CRegisteredBlock source(NULL, __FILE__, __LINE__);
        int nBytesPerPixel = 0, nBytesPerRow = 0;
        if (!ReadReductionPixels(GetHBitmap(), bm, source, nBytesPerPixel, nBytesPerRow)) {
            if (!source.Get())
                CopyError(L"CDDBitmap::CopyTo%dbpp() Unable to allocate memory for source bitmap's pixel bytes "
                          L"buffer.\n",
                          wBits);
            else
                CopyError(L"CDDBitmap::CopyTo%dbpp() Unable to copy source bitmap's pixel bytes to buffer.\n", wBits);
            return NULL;
        }
        UINT nStride = 0;
        BITMAPINFO* pTargetInfo = CBitmap::CreateBITMAPINFO(wBits, bm.bmWidth, bm.bmHeight, 0, &nStride);
        if (!pTargetInfo) {
            CopyError(L"CDDBitmap::CopyTo%dbpp() Unable to allocate memory for target bitmap's 'BITMAPINFO' "
                      L"structure.\n",
                      wBits);
            return NULL;
        }
        CRegisteredBlock targetInfo(pTargetInfo, __FILE__, __LINE__);
        QUOR_BITMAP_BLOCK(target, static_cast<ULONGLONG>(nStride) * static_cast<ULONGLONG>(bm.bmHeight),
                          GMEM_FIXED | GMEM_ZEROINIT);
        if (!target.Get()) {
            CopyError(L"CDDBitmap::CopyTo%dbpp() Unable to allocate memory for target bitmap's pixel bytes "
                      L"buffer.\n",
                      wBits);
            return NULL;
        }
        bool bDone = b4 ? Utils_QuantizeTo4bpp(source.Bytes(), nBytesPerPixel, nWidth, nHeight, nBytesPerRow,
                                               target.Bytes(), pTargetInfo->bmiColors)
                        : Utils_QuantizeTo8bpp(source.Bytes(), nBytesPerPixel, nWidth, nHeight, nBytesPerRow,
                                               target.Bytes(), pTargetInfo->bmiColors);
        if (!bDone)
            return NULL;
        CDIBSection section(pTargetInfo, target.Bytes());
        return section.Detach();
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
