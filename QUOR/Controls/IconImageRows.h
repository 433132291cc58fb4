// IconImageRows.h - row-wise access to the colour and mask bits of an icon image, for the loops
// of the pixel editor that visit many cells (flood fill, painting). It addresses exactly the
// bytes the CIcon pixel accessors address, without their argument checks: the caller has made
// sure the image has colour and mask bits of 4, 8 or 32 bits per pixel
// (CPixelEditing::HasPixels) and asks only for cells inside it.
#pragma once

#include "QUOR/GDI/Icon.h"
#include "QUOR/QUOR.h"

#include <windows.h>

#include <cstring>

namespace Quor {

class CIconImageRows {
public:
    explicit CIconImageRows(const ICONIMAGE& image)
        : _wBits(image.iiHeader.biBitCount), _pColorBits(image.iiXOR), _pMaskBits(image.iiAND),
          _colorStride((size_t)CIcon::GetXORStride(image.iiHeader.biWidth, 1, image.iiHeader.biBitCount)),
          _maskStride((size_t)CIcon::GetANDStride(image.iiHeader.biWidth))
    {
    }

    // Row starts as the accessors place them: the strides are taken in 64 bits and the offset is
    // cut to the address width, so the product can be formed there.
    BYTE* ColorRow(LONG lRow) const { return _pColorBits + _colorStride * (size_t)lRow; }
    BYTE* MaskRow(LONG lRow) const { return _pMaskBits + _maskStride * (size_t)lRow; }

    WORD GetBitCount() const { return _wBits; }

    // The colour value of a cell of a colour row: palette index at 4 and 8 bits, the raw pixel
    // at 32 (the depth also given as a template argument: 4, 8, anything else for 32).
    template <WORD wBits>
    static DWORD ColorAt(const BYTE* pRow, LONG lColumn)
    {
        if constexpr (wBits == 4) {
            const BYTE b = pRow[lColumn / 2];
            return (lColumn % 2) ? (DWORD)(b & 0x0F) : (DWORD)(b >> 4);
        } else if constexpr (wBits == 8) {
            return pRow[lColumn];
        } else {
            DWORD dw;
            memcpy(&dw, pRow + 4 * (size_t)lColumn, sizeof(dw));
            return dw;
        }
    }
    DWORD ColorIn(const BYTE* pRow, LONG lColumn) const
    {
        switch (_wBits) {
        case 4: return ColorAt<4>(pRow, lColumn);
        case 8: return ColorAt<8>(pRow, lColumn);
        default: return ColorAt<32>(pRow, lColumn);
        }
    }
    // Writes as the accessors of the depth do: a 4- or 8-bit write takes the low byte, and a
    // 4-bit one ORs it unmasked into the cleared nibble.
    template <WORD wBits>
    static void SetColorAt(BYTE* pRow, LONG lColumn, DWORD dwColor)
    {
        if constexpr (wBits == 4) {
            BYTE& b = pRow[lColumn / 2];
            b = (lColumn % 2) ? (BYTE)((b & 0xF0) | (BYTE)dwColor) : (BYTE)((b & 0x0F) | (BYTE)(dwColor * 16));
        } else if constexpr (wBits == 8) {
            pRow[lColumn] = (BYTE)dwColor;
        } else {
            memcpy(pRow + 4 * (size_t)lColumn, &dwColor, sizeof(dwColor));
        }
    }
    // The mask bit (1 = transparent) of a cell of a mask row.
    static BYTE MaskIn(const BYTE* pRow, LONG lColumn) { return (BYTE)((pRow[lColumn / 8] >> (7 - lColumn % 8)) & 1); }
    // Clears the mask bit of a cell of a mask row: the cell becomes opaque.
    static void ClearMaskAt(BYTE* pRow, LONG lColumn) { pRow[lColumn / 8] &= (BYTE)~(0x80u >> (lColumn % 8)); }

    DWORD Color(LONG lColumn, LONG lRow) const { return ColorIn(ColorRow(lRow), lColumn); }
    BYTE Mask(LONG lColumn, LONG lRow) const { return MaskIn(MaskRow(lRow), lColumn); }

private:
    WORD _wBits;
    BYTE* _pColorBits;
    BYTE* _pMaskBits;
    size_t _colorStride;
    size_t _maskStride;
};

} // namespace Quor
