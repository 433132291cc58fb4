// SolidFill.h - solid rectangle fill shared by the owner-drawn controls.
#pragma once

#include <windows.h>

namespace Quor {

// Fills rc with the colour (its RGB part) through a brush made and deleted for the call.
inline void FillSolid(HDC hDC, const RECT& rc, COLORREF crColor)
{
    HBRUSH hBrush = ::CreateSolidBrush(crColor & 0x00FFFFFF);
    if (hBrush) {
        ::FillRect(hDC, &rc, hBrush);
        ::DeleteObject(hBrush);
    }
}

} // namespace Quor
