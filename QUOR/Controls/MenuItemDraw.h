// MenuItemDraw.h - helpers of the owner-drawn menu items the main frame measures and draws.
#pragma once

#include "QUOR/QUOR.h"

#include <windows.h>

namespace Quor {

// Width and height of an item's icon and check-mark bitmap.
constexpr int kMenuItemCell = 13;
// Label buffer of an item, in characters.
constexpr int kMenuLabelChars = 255;

// Whether owner-drawn items are drawn in the visual style: system version 6.0 or later, the
// theme library loaded and a current theme with a name.
bool IsMenuDrawingThemed();

// A label split at its first tab or backspace: the label part [0, nLabelChars), the accelerator
// part from nAccelStart to the end (none when nAccelStart >= the length).
struct MenuLabelParts {
    int nLabelChars;
    int nAccelStart;
    bool bRightAligned; // the separator was a backspace
};
MenuLabelParts SplitMenuLabel(const wchar_t* wszLabel, int nChars);

// A new MENUITEMDATA (zeroed, registered GlobalAlloc block) for an item of hMenu; NULL when no
// memory is left.
MENUITEMDATA* CreateMenuItemData(HMENU hMenu);
// Frees and unregisters a record made by CreateMenuItemData.
void FreeMenuItemData(MENUITEMDATA* pData);

// A 13 x 13 bitmap of the icon drawn with the insets on the menu colour, compatible with the
// window's device context; owned by the caller. NULL without a device context.
HBITMAP PrepareMenuItemBitmapFromIcon(HWND hWnd, HICON hIcon, int nInsetX, int nInsetY);

} // namespace Quor
