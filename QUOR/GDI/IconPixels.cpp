// IconPixels.cpp - per-pixel access to icon image buffers and the palette operations.
#include "QUOR/GDI/Icon.h"

#include <cstdlib>

namespace Quor {

namespace {

// Checks run in a fixed order, pointer, then column, then row, so a call with several bad
// arguments reports the first of these. What is thrown is the pointer to a string literal: a
// handler catches const wchar_t* and must not free it. A width or height of 0 refuses every pixel.
inline void CheckPixelArguments(const void* p, long lColumn, long lRow, long lWidth, long lHeight,
                                const wchar_t* wszNull, const wchar_t* wszColumn, const wchar_t* wszRow)
{
    if (!p)
        throw wszNull;
    if (lWidth < 0 || lColumn < 0 || lColumn >= lWidth)
        throw wszColumn;
    if (lHeight < 0 || lRow < 0 || lRow >= lHeight)
        throw wszRow;
}

// Byte offset of the row start; rows are 32-bit aligned.
inline size_t RowOffset(long lRow, long lWidth, WORD wBitCount)
{
    // The product is formed in 64 bits before it is narrowed to size_t. Example: 33 pixels at 1
    // bit need 33 bits, padded to 8 bytes, so row 2 starts at byte 16.
    return (size_t)((ULONGLONG)lRow * CIcon::GetXORStride(lWidth, 1, wBitCount));
}

} // namespace

// Uses lColumn, lRow, lWidth and lHeight by name, so each accessor must keep these parameter
// names. The other arguments must be wide literals, because the messages are joined at compile
// time.
#define QUOR_PIXEL_CHECK(ptr, fn, ptrname, word)                                                                   \
    CheckPixelArguments(ptr, lColumn, lRow, lWidth, lHeight,                                                       \
                        L"CIcon::" fn L"() " word L" '" ptrname L"' must not be NULL!",                             \
                        L"CIcon::" fn L"() " word L" 'lColumn' must be in valid range between 0 and 'lWidth' - 1!", \
                        L"CIcon::" fn L"() " word L" 'lRow' must be in valid range between 0 and 'lHeight' - 1!")

bool CIcon::BmpANDgetMask(const BYTE* pMaskBmpBytes, long lColumn, long lRow, long lWidth, long lHeight)
{
    QUOR_PIXEL_CHECK(pMaskBmpBytes, L"BmpANDgetMask", L"pMaskBmpBytes", L"Argument");
    BYTE b = pMaskBmpBytes[RowOffset(lRow, lWidth, 1) + lColumn / 8];
    // The leftmost pixel is the highest bit of its byte. Column 10 lies in byte 1 and is shifted
    // down by 5.
    return ((b >> (7 - lColumn % 8)) & 1) != 0;
}

void CIcon::BmpANDsetMask(BYTE* pMaskBmpBytes, long lColumn, long lRow, long lWidth, long lHeight, BOOL bValue)
{
    QUOR_PIXEL_CHECK(pMaskBmpBytes, L"BmpANDsetMask", L"pMaskBmpBytes", L"Argument");
    BYTE& b = pMaskBmpBytes[RowOffset(lRow, lWidth, 1) + lColumn / 8];
    BYTE bBit = (BYTE)(0x80 >> (lColumn % 8));
    // Only the value 1 sets the bit; any other value clears it. The other seven pixels of the byte
    // keep their state.
    if (bValue == 1)
        b |= bBit;
    else
        b &= (BYTE)~bBit;
}

// Same bit order and row stride as the AND mask; the result is 0 or 1.
BYTE CIcon::BmpXORgetColor1bpp(const BYTE* pColorBmpBytes, long lColumn, long lRow, long lWidth, long lHeight)
{
    QUOR_PIXEL_CHECK(pColorBmpBytes, L"BmpXORgetColor1bpp", L"pColorBmpBytes", L"Argument");
    BYTE b = pColorBmpBytes[RowOffset(lRow, lWidth, 1) + lColumn / 8];
    return (BYTE)((b >> (7 - lColumn % 8)) & 1);
}

BYTE CIcon::BmpXORgetColor4bpp(const BYTE* pColorBmpBytes, long lColumn, long lRow, long lWidth, long lHeight)
{
    QUOR_PIXEL_CHECK(pColorBmpBytes, L"BmpXORgetColor4bpp", L"pColorBmpBytes", L"Arguments");
    BYTE b = pColorBmpBytes[RowOffset(lRow, lWidth, 4) + lColumn / 2];
    // The even column is the high half of the byte: 0x3A holds 3 for column 0 and 10 for column 1.
    return (lColumn % 2) ? (BYTE)(b & 0x0F) : (BYTE)(b >> 4);
}

void CIcon::BmpXORsetColor4bpp(BYTE* pColorBmpBytes, long lColumn, long lRow, long lWidth, long lHeight, BYTE bValue)
{
    QUOR_PIXEL_CHECK(pColorBmpBytes, L"BmpXORsetColor4bpp", L"pColorBmpBytes", L"Argument");
    // Two pixels share this byte, so the neighbour's half is read and written back. With 0x3A
    // stored, setting column 1 to 5 gives 0x35, setting column 0 to 5 gives 0x5A.
    BYTE& b = pColorBmpBytes[RowOffset(lRow, lWidth, 4) + lColumn / 2];
    // The value is not masked to 4 bits.
    if (lColumn % 2)
        b = (BYTE)((b & 0xF0) | bValue);
    else
        b = (BYTE)((b & 0x0F) | (BYTE)(bValue * 16));
}

BYTE CIcon::BmpXORgetColor8bpp(const BYTE* pColorBmpBytes, long lColumn, long lRow, long lWidth, long lHeight)
{
    QUOR_PIXEL_CHECK(pColorBmpBytes, L"BmpXORgetColor8bpp", L"pColorBmpBytes", L"Argument");
    return pColorBmpBytes[RowOffset(lRow, lWidth, 8) + lColumn];
}

void CIcon::BmpXORsetColor8bpp(BYTE* pColorBmpBytes, long lColumn, long lRow, long lWidth, long lHeight, BYTE bValue)
{
    QUOR_PIXEL_CHECK(pColorBmpBytes, L"BmpXORsetColor8bpp", L"pColorBmpBytes", L"Argument");
    pColorBmpBytes[RowOffset(lRow, lWidth, 8) + lColumn] = bValue;
}

WORD CIcon::BmpXORgetColor16bpp(const BYTE* pColorBmpBytes, long lColumn, long lRow, long lWidth, long lHeight)
{
    QUOR_PIXEL_CHECK(pColorBmpBytes, L"BmpXORgetColor16bpp", L"pColorBmpBytes", L"Argument");
    const BYTE* p = pColorBmpBytes + RowOffset(lRow, lWidth, 16) + 2 * (size_t)lColumn;
    // Low byte first, assembled bytewise, so the row needs no particular alignment in memory.
    return (WORD)(p[0] | (p[1] << 8));
}

void CIcon::BmpXORsetColor16bpp(BYTE* pColorBmpBytes, long lColumn, long lRow, long lWidth, long lHeight, WORD wValue)
{
    QUOR_PIXEL_CHECK(pColorBmpBytes, L"BmpXORsetColor16bpp", L"pColorBmpBytes", L"Argument");
    BYTE* p = pColorBmpBytes + RowOffset(lRow, lWidth, 16) + 2 * (size_t)lColumn;
    p[0] = (BYTE)wValue;
    p[1] = (BYTE)(wValue >> 8);
}

DWORD CIcon::BmpXORgetColor24bpp(const BYTE* pColorBmpBytes, long lColumn, long lRow, long lWidth, long lHeight)
{
    QUOR_PIXEL_CHECK(pColorBmpBytes, L"BmpXORgetColor24bpp", L"pColorBmpBytes", L"Argument");
    const BYTE* p = pColorBmpBytes + RowOffset(lRow, lWidth, 24) + 3 * (size_t)lColumn;
    // The first stored byte ends up highest, the reverse of the 32-bit accessor: bytes 10 20 30
    // (hex) give 0x102030. As DIB pixels are stored blue, green, red, the result has red in the
    // low byte, like a COLORREF.
    return ((DWORD)p[0] << 16) | ((DWORD)p[1] << 8) | p[2];
}

void CIcon::BmpXORsetColor24bpp(BYTE* pColorBmpBytes, long lColumn, long lRow, long lWidth, long lHeight,
                                DWORD dwValue)
{
    QUOR_PIXEL_CHECK(pColorBmpBytes, L"BmpXORsetColor24bpp", L"pColorBmpBytes", L"Argument");
    BYTE* p = pColorBmpBytes + RowOffset(lRow, lWidth, 24) + 3 * (size_t)lColumn;
    // Mirrors BmpXORgetColor24bpp, so a value read there can be written back unchanged; the top
    // byte of dwValue is dropped.
    p[0] = (BYTE)(dwValue >> 16);
    p[1] = (BYTE)(dwValue >> 8);
    p[2] = (BYTE)dwValue;
}

DWORD CIcon::BmpXORgetColor32bpp(const BYTE* pColorBmpBytes, long lColumn, long lRow, long lWidth, long lHeight)
{
    QUOR_PIXEL_CHECK(pColorBmpBytes, L"BmpXORgetColor32bpp", L"pColorBmpBytes", L"Argument");
    const BYTE* p = pColorBmpBytes + RowOffset(lRow, lWidth, 32) + 4 * (size_t)lColumn;
    // Bytes 10 20 30 40 (hex) give 0x40302010, the RGBQUAD word order, unlike the 24-bit accessor;
    // SwapRedBlue converts between the two. The casts come before the shifts because a byte
    // promoted to int could overflow into the sign bit at 24.
    return (DWORD)p[0] | ((DWORD)p[1] << 8) | ((DWORD)p[2] << 16) | ((DWORD)p[3] << 24);
}

void CIcon::BmpXORsetColor32bpp(BYTE* pColorBmpBytes, long lColumn, long lRow, long lWidth, long lHeight,
                                DWORD dwValue)
{
    QUOR_PIXEL_CHECK(pColorBmpBytes, L"BmpXORsetColor32bpp", L"pColorBmpBytes", L"Argument");
    BYTE* p = pColorBmpBytes + RowOffset(lRow, lWidth, 32) + 4 * (size_t)lColumn;
    p[0] = (BYTE)dwValue;
    p[1] = (BYTE)(dwValue >> 8);
    p[2] = (BYTE)(dwValue >> 16);
    p[3] = (BYTE)(dwValue >> 24);
}

#undef QUOR_PIXEL_CHECK

// ---------------------------------------------------------------------------------------------
// Colour counts and palettes
// ---------------------------------------------------------------------------------------------

int CIcon::ColorCountFromBitCount(WORD wPlanes, WORD wBitCount)
{
    // A plane count of 0 is treated as 1, so such an entry still gets a usable count.
    int nPlanes = wPlanes ? wPlanes : 1;
    int nColors;
    // Depths such as 24 and 32 answer -1 here; only a bit count of 0 yields the 16777216 colours.
    switch (wBitCount) {
    case 0:
        nColors = 16777216;
        break;
    case 4:
        nColors = 16;
        break;
    case 8:
        nColors = 256;
        break;
    default:
        return -1;
    }
    return nPlanes * nColors;
}

namespace {

// Entries actually held by an image's palette: 16 or 256 for 4 and 8 bits, none otherwise.
int PaletteSize(const ICONIMAGE* pImage)
{
    // Size 0 makes the range checks and the search loop of the callers below fail before iiColors
    // is touched, so a missing palette needs no test of its own there.
    if (!pImage || !pImage->iiColors)
        return 0;
    return CIcon::GetPaletteEntryCount(pImage->iiHeader.biBitCount);
}

} // namespace

COLORREF CIcon::GetImagePaletteColorRef(int nIndex, int nEntry) const
{
    const ICONIMAGE* pImage = GetImage(nIndex);
    if (!pImage || nEntry < 0 || nEntry >= PaletteSize(pImage))
        return 0xFF000000;
    // The swap keeps the top byte, so whatever the palette word holds there reaches the caller.
    return SwapRedBlue(pImage->iiColors[nEntry]);
}

bool CIcon::SetImagePaletteColorRef(int nIndex, int nEntry, COLORREF clr)
{
    ICONIMAGE* pImage = GetImage(nIndex);
    if (!pImage || nEntry < 0 || nEntry >= PaletteSize(pImage))
        return false;
    // Changes the palette in place; pixels store indices, so all pixels using this entry change
    // colour with it.
    pImage->iiColors[nEntry] = SwapRedBlue(clr);
    return true;
}

int CIcon::GetImageColorTableColorIndex(int nIndex, COLORREF clr) const
{
    const ICONIMAGE* pImage = GetImage(nIndex);
    if (!pImage)
        return -1;
    // The colour is converted once instead of every entry. All 32 bits are compared, so the top
    // byte must match as well, and of duplicate entries the lowest index is answered.
    const DWORD dwWord = SwapRedBlue(clr);
    const int nSize = PaletteSize(pImage);
    for (int i = 0; i < nSize; ++i) {
        if (pImage->iiColors[i] == dwWord)
            return i;
    }
    return -1;
}

BYTE CIcon::FindNearestPaletteColor(const DWORD* pPalette, int nCount, DWORD dwColor, float* pfDistance)
{
    // Set before the NULL test, so a missing or empty palette also reports 255. The returned index
    // 0 alone does not tell "none" from entry 0.
    if (pfDistance)
        *pfDistance = 255.0f;
    int nBest = 0;
    float fBest = 255.0f;
    if (!pPalette)
        return 0;
    for (int i = 0; i < nCount; ++i) {
        const DWORD e = pPalette[i];
        const int dL = abs((int)(e & 0xFF) - (int)(dwColor & 0xFF));
        const int dM = abs((int)((e >> 8) & 0xFF) - (int)((dwColor >> 8) & 0xFF));
        const int dH = abs((int)((e >> 16) & 0xFF) - (int)((dwColor >> 16) & 0xFF));
        // A weighted sum of absolute differences, not of squares. The low byte has the blue
        // weight, so both sides must be RGBQUAD words, not COLORREFs; the top byte plays no part.
        // Example: a difference of 16 in the low byte alone gives 1.824.
        const float d = (float)dL * 0.114f + (float)dM * 0.587f + (float)dH * 0.299f;
        // Zero means all three channels agree; nothing later can be nearer, so the search ends at
        // the first exact match.
        if (d == 0.0f) {
            if (pfDistance)
                *pfDistance = 0.0f;
            return (BYTE)i;
        }
        // The strict comparison keeps the lowest index on ties and lets no entry at 255 or more
        // win.
        if (d < fBest) {
            nBest = i;
            fBest = d;
            if (pfDistance)
                *pfDistance = d;
        }
    }
    // The index is returned as a byte, so positions are only distinct for palettes of up to 256
    // entries.
    return (BYTE)nBest;
}

} // namespace Quor
