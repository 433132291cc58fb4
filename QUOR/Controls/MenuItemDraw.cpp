// Owner-drawn menu items of the main frame: preparing a popup, measuring and drawing its items.
#include "QUOR/Controls/MenuItemDraw.h"

#include "QUOR/AllocationRegistry.h"
#include "QUOR/Controls/Assert.h"
#include "QUOR/Controls/MainFrame.h"
#include "QUOR/Controls/SolidFill.h"
#include "QUOR/ExceptionSlot.h"
#include "QUOR/GDI/DC.h"
#include "QUOR/SystemInfo.h"
#include "QUOR/Themes.h"

namespace Quor {

namespace {

// Theme part and state of a hot popup item.
const int kPartPopupItem = 14;
// Handed to DrawThemeBackground together with the part above; both numbers only have meaning
// within the "MENU" theme class that OnDrawItem opens.
const int kStateHot = 2;
// Themed drawing: insets of the check-mark column and the further indent of the label.
const int kThemedInsetX = 6;
const int kThemedInsetY = 3;
// Added to the inset for the label only, so in a themed menu the label starts 6 + 10 = 16 pixels
// after the check column, while bitmaps and icons stay at 6.
const int kThemedLabelIndent = 10;
const int kThemedExtraWidth = 14;
const int kThemedExtraHeight = 5;
// Gap between the label column and the accelerator.
const int kAcceleratorGap = 6;

// Used for measuring and for drawing, so both agree on where labels start. With a check mark 15
// wide and an edge of 2 the column is 15 + 2 * 2 = 19.
int CheckColumnWidth() { return ::GetSystemMetrics(SM_CXMENUCHECK) + 2 * ::GetSystemMetrics(SM_CYEDGE); }

// An inverted or empty rectangle counts as 0. A negative width would turn into a huge number in
// the unsigned maximums of OnMeasureItem.
int RectWidth(const RECT& rc) { return rc.right - rc.left > 0 ? rc.right - rc.left : 0; }

} // namespace

// Measuring and drawing both ask here, and their insets and extra sizes only fit together while
// the answers agree. An active theme without a name counts as unthemed.
bool IsMenuDrawingThemed()
{
    if (CSystemInfo::GetOsVersion() < 6.0f)
        return false;
    if (!CThemes::Init() || !CThemes::Themed())
        return false;
    wchar_t wszName[260];
    ZeroMemory(wszName, sizeof(wszName));
    // The buffer starts zeroed and one character is held back, so the name stays terminated and
    // reads as empty when the call fails.
    CThemes::GetCurrentThemeName(wszName, 259, NULL, 0, NULL, 0);
    wszName[259] = L'\0';
    return wszName[0] != L'\0';
}

// Splits at the first tab or backspace. "Open\tCtrl+O" has 11 characters and gives label length 4
// and accelerator start 5; a backspace also asks for right alignment. Without a separator both
// numbers equal nChars, so callers test nAccelStart < nChars, which also rules out an accelerator
// after a trailing tab.
MenuLabelParts SplitMenuLabel(const wchar_t* wszLabel, int nChars)
{
    MenuLabelParts parts = {nChars, nChars, false};
    for (int i = 0; i < nChars; ++i) {
        if (wszLabel[i] == L'\t' || wszLabel[i] == L'\b') {
            parts.nLabelChars = i;
            parts.nAccelStart = i + 1;
            parts.bRightAligned = wszLabel[i] == L'\b';
            break;
        }
    }
    return parts;
}

MENUITEMDATA* CreateMenuItemData(HMENU hMenu)
{
    // GPTR zeroes the memory, so icons start as NULL and nLabelWidth as 0, which OnDrawItem reads
    // as "not set yet". The block is registered and must be released through FreeMenuItemData.
    MENUITEMDATA* pData = (MENUITEMDATA*)::GlobalAlloc(GPTR, sizeof(MENUITEMDATA));
    if (!pData)
        return NULL;
    QUOR_REGISTER_GLOBAL(pData);
    pData->hMenu = hMenu;
    return pData;
}

void FreeMenuItemData(MENUITEMDATA* pData)
{
    if (pData) {
        QUOR_FREE_GLOBAL(pData);
    }
}

// Draws the icon into a square cell over light grey, then turns that grey into the menu colour,
// giving a bitmap that blends into a menu. The caller owns the result; NULL means that a device
// context, the bitmap or the copy could not be made.
HBITMAP PrepareMenuItemBitmapFromIcon(HWND hWnd, HICON hIcon, int nInsetX, int nInsetY)
{
    CClientDC dc(hWnd);
    if (!dc.GetHDC())
        return NULL;
    HDC hMemDC = dc.CreateCompatibleDC();
    if (!hMemDC)
        return NULL;
    CMemoryDC memDC(hMemDC);
    HBITMAP hBitmap = dc.CreateCompatibleBitmap(kMenuItemCell, kMenuItemCell);
    if (!hBitmap)
        return NULL;
    // Insets beyond half the cell leave nothing to draw in.
    const int nMaxInset = (kMenuItemCell - 1) / 2;
    // Clamping keeps the drawn size at 1 pixel or more: a 16 pixel cell allows insets up to 7 and
    // leaves 2. A size of 0 would make DrawIconEx use the icon's own size.
    nInsetX = nInsetX < 0 ? 0 : (nInsetX > nMaxInset ? nMaxInset : nInsetX);
    nInsetY = nInsetY < 0 ? 0 : (nInsetY > nMaxInset ? nMaxInset : nInsetY);

    HBITMAP hResult = NULL;
    {
        // The inner block ends the selection before the bitmap is copied and deleted, since GDI
        // does not delete a bitmap that is still selected into a device context.
        CSelectObjectGuard select(memDC, hBitmap);
        // The inset border gets the background of the drawn area, so it turns into the menu colour too.
        RECT rcCell = {0, 0, kMenuItemCell, kMenuItemCell};
        ::FillRect(hMemDC, &rcCell, (HBRUSH)::GetStockObject(LTGRAY_BRUSH));
        if (hIcon)
            ::DrawIconEx(hMemDC, nInsetX, nInsetY, hIcon, kMenuItemCell - 2 * nInsetX, kMenuItemCell - 2 * nInsetY, 0,
                         (HBRUSH)::GetStockObject(LTGRAY_BRUSH), DI_NORMAL);
        // The key is read back from the corner instead of assuming the brush colour, because the
        // bitmap's colour depth may have changed it. Pixels of the icon with exactly this colour
        // are replaced too.
        const COLORREF crKey = ::GetPixel(hMemDC, 0, 0);
        const COLORREF crMenu = ::GetSysColor(COLOR_MENU);
        for (int y = 0; y < kMenuItemCell; ++y)
            for (int x = 0; x < kMenuItemCell; ++x)
                if (::GetPixel(hMemDC, x, y) == crKey)
                    ::SetPixel(hMemDC, x, y, crMenu);
    }
    hResult = (HBITMAP)::CopyImage(hBitmap, IMAGE_BITMAP, 0, 0, LR_DEFAULTSIZE);
    ::DeleteObject(hBitmap);
    return hResult;
}

// ---------------------------------------------------------------------------------------------
// The frame's handlers
// ---------------------------------------------------------------------------------------------

void CMainFrame::EnsureMenuFont()
{
    // Made at first use and then kept, so measuring and drawing share one font and the measured
    // widths fit the drawn text.
    if (_hMenuFontNormal)
        return;
    NONCLIENTMETRICSW nm;
    ZeroMemory(&nm, sizeof(nm));
    nm.cbSize = sizeof(NONCLIENTMETRICSW);
    // The spelling of the expressions is the text of their reports.
    QUOR_VERIFY(::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, nm.cbSize,&nm, 0) != FALSE);
    _hMenuFontNormal = ::CreateFontIndirectW(&nm.lfMenuFont);
    QUOR_VERIFY(_hMenuFontNormal != NULL);
}

// Runs before the items of a popup are measured. It makes a mixed popup entirely owner-drawn,
// apart from separators, and then restarts the width maximums, which would otherwise carry over
// from the popup opened before.
void CMainFrame::OnInitMenuPopup(HMENU hPopup)
{
    if (!hPopup)
        return;
    // GetMenuItemCount answers -1 on failure; treating that as 0 skips both loops but still resets
    // the widths.
    int nItems = ::GetMenuItemCount(hPopup);
    if (nItems < 0)
        nItems = 0;

    auto readItem = [&](int nPosition, MENUITEMINFOW& mii) {
        ZeroMemory(&mii, sizeof(mii));
        mii.cbSize = sizeof(MENUITEMINFOW);
        mii.fMask = MIIM_TYPE | MIIM_STATE;
        return ::GetMenuItemInfoW(hPopup, (UINT)nPosition, TRUE, &mii) != FALSE;
    };

    // Separators are left out of the count, so they alone never make a popup mixed. A popup of one
    // kind only is left unchanged.
    int nOwnerdrawn = 0, nPlain = 0;
    for (int i = 0; i < nItems; ++i) {
        MENUITEMINFOW mii;
        if (!readItem(i, mii) || (mii.fType & MFT_SEPARATOR))
            continue;
        if (mii.fType & MFT_OWNERDRAW)
            ++nOwnerdrawn;
        else
            ++nPlain;
    }
    if (nOwnerdrawn > 0 && nPlain > 0) {
        for (int i = 0; i < nItems; ++i) {
            MENUITEMINFOW mii;
            if (!readItem(i, mii) || (mii.fType & (MFT_SEPARATOR | MFT_OWNERDRAW)))
                continue;
            // The current state goes along because ModifyMenuW replaces the whole item; without it
            // check marks and greying would be lost. The NULL item data means these items have no
            // record, so OnMeasureItem gives them the basic size.
            UINT uFlags = mii.fState | MF_BYPOSITION | MF_OWNERDRAW;
            UINT_PTR uIdOrPopup = (UINT_PTR)::GetMenuItemID(hPopup, i);
            // A submenu item keeps its submenu.
            if (HMENU hSubMenu = ::GetSubMenu(hPopup, i)) {
                // GetMenuItemID answers -1 for an item with a submenu, so the submenu's handle has
                // to take the place of the id.
                uFlags |= MF_POPUP;
                uIdOrPopup = (UINT_PTR)hSubMenu;
            }
            ::ModifyMenuW(hPopup, (UINT)i, uFlags, uIdOrPopup, NULL);
        }
    }
    _hLastPopup = hPopup;
    _uWidestLabel = 0;
    _uWidestAccelerator = 0;
}

// Starts with a basic size that holds for items without a record or text, then widens it from the
// label. The widths are running maximums over the popup, so each item is measured with the widest
// label and accelerator seen so far and the last one covers them all.
LRESULT CMainFrame::OnMeasureItem(HWND, WPARAM, LPARAM lParam)
{
    MEASUREITEMSTRUCT* pItem = (MEASUREITEMSTRUCT*)lParam;
    if (!pItem || pItem->CtlType != ODT_MENU)
        return 1;
    const int nEdge = ::GetSystemMetrics(SM_CYEDGE);
    pItem->itemWidth = (UINT)CheckColumnWidth();
    pItem->itemHeight = (UINT)(2 * nEdge + kMenuItemCell);

    MENUITEMDATA* pData = (MENUITEMDATA*)pItem->itemData;
    // The measure structure carries no menu handle, which is why the record stores one; the draw
    // structure does provide it.
    if (pData && pData->hMenu) {
        wchar_t wszLabel[kMenuLabelChars + 1];
        ZeroMemory(wszLabel, sizeof(wszLabel));
        int nChars = ::GetMenuStringW(pData->hMenu, pItem->itemID, wszLabel, kMenuLabelChars, MF_BYCOMMAND);
        if (nChars > kMenuLabelChars)
            nChars = kMenuLabelChars;
        if (nChars > 0) {
            MenuLabelParts parts = SplitMenuLabel(wszLabel, nChars);
            CClientDC dc(GetHWnd());
            HDC hDC = dc.GetHDC();
            if (hDC) {
                EnsureMenuFont();
                CSelectObjectGuard selectFont(dc, _hMenuFontNormal);
                RECT rc = {0, 0, 0, 0};
                ::DrawTextW(hDC, wszLabel, parts.nLabelChars, &rc, DT_CALCRECT);
                _uWidestLabel = MaxUInt(_uWidestLabel, (unsigned)RectWidth(rc));
                if (parts.nAccelStart < nChars) {
                    RECT rcAccel = {0, 0, 0, 0};
                    ::DrawTextW(hDC, wszLabel + parts.nAccelStart, nChars - parts.nAccelStart, &rcAccel, DT_CALCRECT);
                    _uWidestAccelerator = MaxUInt(_uWidestAccelerator, (unsigned)RectWidth(rcAccel));
                }
                // The two maximums may come from different items. With a label of 80, an
                // accelerator of 40 and a check column of 19 the width is 80 + 40 + 6 + 2 + 19 =
                // 147; with no accelerator so far it is 80 + 2 + 19 = 101.
                pItem->itemWidth = _uWidestLabel + _uWidestAccelerator +
                                   (_uWidestAccelerator > 0 ? kAcceleratorGap : 0) + 2 + (UINT)CheckColumnWidth();
            }
        }
    }
    if (IsMenuDrawingThemed()) {
        pItem->itemWidth += kThemedExtraWidth;
        pItem->itemHeight += kThemedExtraHeight;
    }
    return 1;
}

// Paints in layers: menu background, column line, selection, text, check bitmap, icon. Later
// layers lie over earlier ones, so the order matters. Colours, font, mode and pen are put back, as
// the device context belongs to the caller.
LRESULT CMainFrame::OnDrawItem(HWND, WPARAM, LPARAM lParam)
{
    DRAWITEMSTRUCT* pItem = (DRAWITEMSTRUCT*)lParam;
    if (!pItem || pItem->CtlType != ODT_MENU)
        return 1;
    const bool bGrey = (pItem->itemState & ODS_GRAYED) != 0;
    const bool bSelected = (pItem->itemState & ODS_SELECTED) != 0;
    const bool bChecked = (pItem->itemState & ODS_CHECKED) != 0;
    MENUITEMDATA* pData = (MENUITEMDATA*)pItem->itemData;
    // For menus hwndItem holds the menu handle and not a window, hence the cast.
    HMENU hMenu = (HMENU)pItem->hwndItem;
    HDC hDC = pItem->hDC;
    RECT rc = pItem->rcItem;
    const bool bThemed = IsMenuDrawingThemed();
    const float fOsVersion = CSystemInfo::GetOsVersion();
    const int nCheckColumn = CheckColumnWidth();

    int x = bThemed ? kThemedInsetX : 0;
    int y = bThemed ? kThemedInsetY : 0;

    FillSolid(hDC, rc, ::GetSysColor(COLOR_MENU));

    if (bThemed && fOsVersion < 10.0f) {
        // The line falls between icon and label: with rc.left 0 and a column of 19 it takes pixels
        // 26 and 27, while the text starts at 35.
        const int nLineX = rc.left + nCheckColumn + x + 1;
        HPEN hPen = ::CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_3DLIGHT));
        HGDIOBJ hOldPen = ::SelectObject(hDC, hPen ? (HGDIOBJ)hPen : ::GetStockObject(BLACK_PEN));
        ::MoveToEx(hDC, nLineX, rc.top, NULL);
        ::LineTo(hDC, nLineX, rc.bottom);
        ::SelectObject(hDC, ::GetStockObject(WHITE_PEN));
        ::MoveToEx(hDC, nLineX + 1, rc.top, NULL);
        ::LineTo(hDC, nLineX + 1, rc.bottom);
        ::SelectObject(hDC, hOldPen);
        // Only a pen made here is deleted, and only after the old one is selected again. The stock
        // pens used as fallback and for the second line are not ours to delete.
        if (hPen)
            ::DeleteObject(hPen);
    }

    if (bSelected) {
        bool bDrawn = false;
        if (CThemes::Themed()) {
            if (HTHEME hTheme = CThemes::OpenThemeData(GetHWnd(), L"MENU")) {
                CThemes::DrawThemeBackground(hTheme, hDC, kPartPopupItem, kStateHot, &rc, NULL);
                CThemes::CloseThemeData(hTheme);
                bDrawn = true;
            }
        }
        // Covers both an inactive theme and one whose "MENU" data cannot be opened, so a selected
        // item is marked in either case.
        if (!bDrawn)
            FillSolid(hDC, rc, ::GetSysColor(COLOR_HIGHLIGHT));
    }

    if (bThemed)
        x += kThemedLabelIndent;

    wchar_t wszLabel[kMenuLabelChars + 1];
    ZeroMemory(wszLabel, sizeof(wszLabel));
    int nChars = hMenu ? ::GetMenuStringW(hMenu, pItem->itemID, wszLabel, kMenuLabelChars, MF_BYCOMMAND) : 0;
    if (nChars > kMenuLabelChars)
        nChars = kMenuLabelChars;
    if (nChars > 0) {
        // Grey wins over selection, so a disabled item still looks disabled while highlighted.
        const int nColorIndex = bGrey ? COLOR_GRAYTEXT : (bSelected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
        COLORREF crText;
        HTHEME hTheme = CThemes::Themed() ? CThemes::OpenThemeData(GetHWnd(), L"MENU") : NULL;
        if (hTheme) {
            crText = CThemes::GetThemeSysColor(hTheme, nColorIndex);
            CThemes::CloseThemeData(hTheme);
            // The themed hot item is light: its label keeps the menu text colour (a greyed one
            // stays grey).
            if (fOsVersion >= 6.0f && bSelected && !bGrey)
                crText = ::GetSysColor(COLOR_MENUTEXT);
        } else {
            crText = ::GetSysColor(nColorIndex);
        }
        const COLORREF crOldText = ::SetTextColor(hDC, crText);

        MenuLabelParts parts = SplitMenuLabel(wszLabel, nChars);
        EnsureMenuFont();
        HGDIOBJ hOldFont = _hMenuFontNormal ? ::SelectObject(hDC, _hMenuFontNormal) : NULL;
        const int nOldMode = ::SetBkMode(hDC, TRANSPARENT);

        RECT rcText = rc;
        rcText.left += nCheckColumn + x;
        rcText.top += y;
        ::DrawTextW(hDC, wszLabel, parts.nLabelChars, &rcText, 0);

        int nColumn = (int)_uWidestLabel;
        if (pData) {
            // The first draw after measuring stores the label column in the record.
            // OnInitMenuPopup clears the maximums at each opening, so a popup that is not measured
            // again still finds its accelerator column here.
            if (pData->nLabelWidth != 0)
                nColumn = pData->nLabelWidth;
            else
                pData->nLabelWidth = (int)_uWidestLabel;
        }
        if (parts.nAccelStart < nChars) {
            // The accelerator starts one gap after the label column, so accelerators line up below
            // each other. With DT_RIGHT the text ends at the item's right edge instead, and this
            // position is only its left limit.
            rcText.left += nColumn + kAcceleratorGap;
            ::DrawTextW(hDC, wszLabel + parts.nAccelStart, nChars - parts.nAccelStart, &rcText,
                        parts.bRightAligned ? (DT_SINGLELINE | DT_RIGHT) : DT_SINGLELINE);
            rcText.left -= nColumn + kAcceleratorGap;
        }

        ::SetBkMode(hDC, nOldMode);
        ::SetTextColor(hDC, crOldText);
        if (hOldFont && hOldFont != HGDI_ERROR)
            ::SelectObject(hDC, hOldFont);
    }

    // Drops the label indent again: bitmap and icon belong in the check column.
    x = bThemed ? kThemedInsetX : 0;
    y = bThemed ? kThemedInsetY : 0;
    if (hMenu) {
        MENUITEMINFOW mii;
        ZeroMemory(&mii, sizeof(mii));
        mii.cbSize = sizeof(MENUITEMINFOW);
        mii.fMask = MIIM_CHECKMARKS | MIIM_DATA;
        if (::GetMenuItemInfoW(hMenu, pItem->itemID, FALSE, &mii) &&
            ((bChecked && mii.hbmpChecked) || mii.hbmpUnchecked)) {
            // The checked state alone picks the bitmap. A checked item that only has an unchecked
            // bitmap gets NULL here, and the next line then skips the drawing.
            HBITMAP hBitmap = bChecked ? mii.hbmpChecked : mii.hbmpUnchecked;
            HDC hMemDC = hBitmap ? ::CreateCompatibleDC(hDC) : NULL;
            if (hMemDC) {
                HGDIOBJ hOld = ::SelectObject(hMemDC, hBitmap);
                ::BitBlt(hDC, rc.left + x, rc.top + y, kMenuItemCell, kMenuItemCell, hMemDC, 0, 0, SRCCOPY);
                ::SelectObject(hMemDC, hOld);
                ::DeleteDC(hMemDC);
            }
        }
    }

    if (pData) {
        // A greyed item without a disabled icon falls back to the normal one. The icon is drawn
        // last and covers a check bitmap in the same column.
        HICON hIcon = (bGrey && pData->hIconDisabled) ? pData->hIconDisabled : pData->hIcon;
        if (hIcon)
            ::DrawIconEx(hDC, rc.left + x + 1, rc.top + y + 2, hIcon, kMenuItemCell, kMenuItemCell, 0, NULL, DI_NORMAL);
    }
    return 1;
}

} // namespace Quor
