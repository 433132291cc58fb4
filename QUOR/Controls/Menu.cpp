/*
 * Wraps Win32 menus in three kinds of object (popups of the bar, the bar itself, context menus)
 * and offers them as flat exports. An export turns the caller's pointer into an object through
 * ExportCall or QueryFamily, then works on the menu handle kept in the base class. Popups and
 * context menus need a frame at construction, while the menu bar is made through the frame and
 * guarded by an access value. Item records, icons and bitmaps pass to the frame, and only after
 * Windows has accepted the change. Of the three classes only the context menu destroys its menu;
 * the other two just let go of the handle.
 */
#include "QUOR/Controls/Menu.h"

#include "QUOR/AllocationRegistry.h"
#include "QUOR/Console.h"
#include "QUOR/Controls/MainFrame.h"
#include "QUOR/Controls/MenuItemDraw.h"
#include "QUOR/ExceptionSlot.h"
#include "QUOR/ExportFrame.h"

namespace Quor {

namespace {

// Known only to the frame and the menu bar: only the frame makes menu bars.
const DWORD kMenuBarAccessKey = 0x51A7E3B5;

// True when the item was checked before; the item gets the new check state.
bool CheckItem(HMENU hMenu, UINT uId, bool bCheck)
{
    // CheckMenuItem answers the previous state, or -1 when the item does not exist. -1 has all
    // bits set and would pass the MF_CHECKED test, so it is excluded first. The result is
    // therefore the old state and not success: false means either "was unchecked" or "no such
    // item".
    DWORD dwPrevious = ::CheckMenuItem(hMenu, uId, MF_BYCOMMAND | (bCheck ? MF_CHECKED : MF_UNCHECKED));
    return dwPrevious != (DWORD)-1 && (dwPrevious & MF_CHECKED) != 0;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// CMenu
// ---------------------------------------------------------------------------------------------

CMenu::CMenu(CMainFrame* pweakOwner, HMENU hMenu) : _pweakOwner(NULL)
{
    // Both arguments are checked before either field is set. The text is thrown as a plain wide
    // string pointer, so a handler has to catch const wchar_t*.
    if (!pweakOwner)
        throw L"CMenu::CMenu: Argument 'pweakOwner' must not be NULL!";
    if (!hMenu)
        throw L"CMenu::CMenu: Argument 'hMenu' must not be NULL!";
    _pweakOwner = pweakOwner;
    _hHandle = hMenu;
}

// Lets go of the handle without DestroyMenu: Windows destroys submenus together with their parent
// menu, so destroying the popup here would take it away from a menu bar that still shows it. The
// old value is kept only for the log line.
CMenu::~CMenu()
{
    HANDLE hHeld = _hHandle;
    _hHandle = NULL;
    CConsole::WriteColoredFi(QUOR_COLOR_INFORMATION, L"CMenu::~CMenu: Destruction of menu with 'hMenu' %d succeeded.\n",
                             (int)(INT_PTR)hHeld);
}

// Shared path of ModifyMenuEntryToOwnerdraw and SetMenuItemIcon. It reads the item's type and
// data, reuses or makes a record, sets both on the item, and only then passes ownership to the
// frame. A false result leaves the item and any record it had as they were.
bool CMenu::MakeOwnerdraw(UINT uId, const wchar_t* wszAlreadyMessage, bool bSetIcons, HICON hNormal,
                          HICON hDisabled)
{
    HMENU hMenu = GetHMenu();
    if (!hMenu || !_pweakOwner)
        return false;
    MENUITEMINFOW mii;
    ZeroMemory(&mii, sizeof(mii));
    mii.cbSize = sizeof(MENUITEMINFOW);
    mii.fMask = MIIM_TYPE | MIIM_DATA;
    // Only the type and the data are asked for: no text buffer.
    mii.dwTypeData = NULL;
    mii.cch = 0;
    if (!::GetMenuItemInfoW(hMenu, uId, FALSE, &mii))
        return false;

    MENUITEMDATA* pData = NULL;
    bool bNew = false;
    // An item that is already owner-drawn must carry its record in dwItemData. If that is null the
    // item was made owner-drawn elsewhere, and the call is refused with the caller's message
    // instead of giving it a new record.
    if (mii.fType & MFT_OWNERDRAW) {
        pData = (MENUITEMDATA*)mii.dwItemData;
        if (!pData) {
            CConsole::WriteColored(QUOR_COLOR_ERROR, wszAlreadyMessage);
            return false;
        }
    } else {
        pData = CreateMenuItemData(hMenu);
        if (!pData)
            return false;
        // Remembers that the record was made here. Only such a record may be freed on failure or
        // handed to the frame on success; a reused one already belongs to a live item.
        bNew = true;
    }
    MENUITEMINFOW set;
    ZeroMemory(&set, sizeof(set));
    set.cbSize = sizeof(MENUITEMINFOW);
    // Type and data are set in one call, so the item is never owner-drawn without the record that
    // OnMeasureItem and OnDrawItem read from it.
    set.fMask = MIIM_TYPE | MIIM_DATA;
    set.fType = MFT_OWNERDRAW;
    set.dwItemData = (ULONG_PTR)pData;
    if (::SetMenuItemInfoW(hMenu, uId, FALSE, &set) == 1) {
        // The record gets the icons only now that the frame takes them: a refused change leaves
        // a record in use drawing what it drew.
        if (bSetIcons) {
            pData->hMenu = hMenu;
            pData->hIcon = hNormal;
            pData->hIconDisabled = hDisabled;
            _pweakOwner->AddMenuItemIcon(hNormal);
            _pweakOwner->AddMenuItemIcon(hDisabled);
        }
        // From here the frame owns the new record. Item and frame now share the pointer, so the
        // record must not be freed through the menu object.
        if (bNew)
            _pweakOwner->AddMenuItemData(pData);
        return true;
    }
    // Windows refused the change, so no item refers to the new record and it can be freed at once.
    if (bNew)
        FreeMenuItemData(pData);
    return false;
}

// Passes no icons and bSetIcons false, so an existing record keeps its icons. Passing true with
// NULL icons would clear them instead.
bool CMenu::ModifyMenuEntryToOwnerdraw(UINT uId)
{
    return MakeOwnerdraw(uId,
                         L"CMenu_ModifyMenuEntryToOwnerdraw: The menu item is already of type MF_OWNERDRAW but has no "
                         L"MENUITEMDATA!\n",
                         false, NULL, NULL);
}

// Replaces both icons of the record, also with NULL. Icons set earlier stay with the frame,
// because nothing here takes them back from it.
bool CMenu::SetMenuItemIcon(UINT uId, HICON hNormal, HICON hDisabled)
{
    return MakeOwnerdraw(uId,
                         L"CMenu_SetMenuItemIcon: The menu item is already of type MF_OWNERDRAW but has no "
                         L"MENUITEMDATA!\n",
                         true, hNormal, hDisabled);
}

bool CMenu::SetMenuItemBitmaps(UINT uId, HBITMAP hUnchecked, HBITMAP hChecked)
{
    if (!GetHMenu() || !_pweakOwner)
        return false;
    // The global Win32 function, not this method: without the leading :: the call would resolve to
    // the member of the same name. A menu does not destroy its check-mark bitmaps, which is why
    // the frame takes them once the call succeeds.
    if (!::SetMenuItemBitmaps(GetHMenu(), uId, MF_BYCOMMAND, hUnchecked, hChecked))
        return false;
    _pweakOwner->AddMenuItemBitmap(hUnchecked);
    _pweakOwner->AddMenuItemBitmap(hChecked);
    return true;
}

// ---------------------------------------------------------------------------------------------
// CMenuBar
// ---------------------------------------------------------------------------------------------

bool CMenuBar::IsValidAccessKey(DWORD nAccessKey) { return nAccessKey == kMenuBarAccessKey; }

// Hands the frame the same constant that IsValidAccessKey compares with, so the value is defined
// in one place.
DWORD CMenuBar::GetFrameAccessKey() { return kMenuBarAccessKey; }

// The access value is checked before CreateMenu, so a refused construction has no menu to release.
// The bar starts empty and not applied; SetApplied records the later attachment to a window.
CMenuBar::CMenuBar(DWORD nAccessKey) : _bApplied(false)
{
    if (!IsValidAccessKey(nAccessKey))
        throw L"CMenuBar::CMenuBar: Argument 'nAccessKey' must be valid!";
    HMENU hMenu = ::CreateMenu();
    if (!hMenu)
        throw L"CMenuBar::CMenuBar: Unable to allocate a menu handle!";
    _hHandle = hMenu;
}

// Clears the handle without destroying the menu, since a menu attached to a window is destroyed by
// Windows with that window.
CMenuBar::~CMenuBar()
{
    HANDLE hHeld = _hHandle;
    _hHandle = NULL;
    CConsole::WriteColoredFi(QUOR_COLOR_INFORMATION,
                             L"CMenuBar::~CMenuBar: Destruction of menu bar with 'hMenuBar' %d succeeded.\n",
                             (int)(INT_PTR)hHeld);
}

// ---------------------------------------------------------------------------------------------
// CShortcutMenu
// ---------------------------------------------------------------------------------------------

CShortcutMenu::CShortcutMenu(CMainFrame* pweakReceiver, HMENU hShortcutMenu) : _pweakReceiver(NULL)
{
    if (!pweakReceiver)
        throw L"CMenu::CShortcutMenu: Argument 'pweakReceiver' must not be NULL!";
    if (!hShortcutMenu)
        throw L"CMenu::CShortcutMenu: Argument 'hShortcutMenu' must not be NULL!";
    _pweakReceiver = pweakReceiver;
    _hHandle = hShortcutMenu;
}

// Unlike the two destructors above, this one calls DestroyMenu: a context menu is attached to no
// window or parent menu that would do it. DestroyMenu also destroys the submenus appended to it,
// so their handles are invalid afterwards.
CShortcutMenu::~CShortcutMenu()
{
    HANDLE hHeld = _hHandle;
    if (_hHandle) {
        ::DestroyMenu((HMENU)_hHandle);
        _hHandle = NULL;
    }
    CConsole::WriteColoredFi(QUOR_COLOR_INFORMATION,
                             L"CShortcutMenu::~CShortcutMenu: Destruction of menu with 'hShortcutMenu' %d succeeded.\n",
                             (int)(INT_PTR)hHeld);
}

// Blocks until the menu is closed, while window procedures keep running. The result has two
// readings: the chosen command id with TPM_RETURNCMD, where 0 means nothing was chosen, or else
// plain success or failure.
int CShortcutMenu::Track(UINT uFlags, int x, int y)
{
    HMENU hMenu = GetHShortcutMenu();
    if (!hMenu)
        return 0;
    HWND hWndReceiver = _pweakReceiver ? _pweakReceiver->GetHWnd() : NULL;
    // The call goes through CallSystem and not directly, so that exceptions kept by window
    // procedures during tracking can surface afterwards. The cast gives the NULL rectangle its
    // pointer type, as a bare NULL would be deduced as an integer by a template.
    return (int)CallSystem(::TrackPopupMenu, hMenu, uFlags, x, y, 0, hWndReceiver, (const RECT*)NULL);
}

} // namespace Quor

// ---------------------------------------------------------------------------------------------
// Exports. CMenu_ and CMenuBar_ write no trace lines (but the exit line of CMenuBar_CheckType);
// CShortcutMenu_ trace at level 1, four of them at level 0.
// ---------------------------------------------------------------------------------------------

using Quor::CMainFrame;
using Quor::CMenu;
using Quor::CMenuBar;
using Quor::CShortcutMenu;
using Quor::ExportCall;
using Quor::ExportStatic;
using Quor::kTraceAll;
using Quor::kTraceNone;
using Quor::kTraceVerbose;

namespace {

// The menu handle of a valid object, else NULL (then the export answers its neutral result).
template <class T> HMENU MenuOf(T* p) { return (HMENU)p->GetHandle(); }

// Common end of the append exports. The UINT_PTR parameter carries a command id for MF_STRING and
// a submenu handle for MF_POPUP; Windows tells them apart by the flag alone, so flag and value
// must match.
bool AppendResult(HMENU hMenu, UINT uFlags, UINT_PTR uIdOrPopup, const wchar_t* wszText)
{
    return hMenu && ::AppendMenuW(hMenu, uFlags, uIdOrPopup, wszText) == 1;
}

} // namespace

QUOR_API bool CMenu_AppendMenuEntry(CMenu* pMenu, UINT uId, const wchar_t* wszText)
{
    return ExportCall<CMenu>(__func__, kTraceNone, pMenu, false,
                             [&](CMenu* p) { return AppendResult(MenuOf(p), MF_STRING, uId, wszText); });
}

// On success the submenu belongs to the parent menu and is destroyed with it, so the caller must
// not destroy it separately.
QUOR_API bool CMenu_AppendMenuPopup(CMenu* pMenu, HMENU hSubMenu, const wchar_t* wszText)
{
    return ExportCall<CMenu>(__func__, kTraceNone, pMenu, false, [&](CMenu* p) {
        return AppendResult(MenuOf(p), MF_POPUP, (UINT_PTR)hSubMenu, wszText);
    });
}

QUOR_API bool CMenu_AppendMenuSeparator(CMenu* pMenu)
{
    return ExportCall<CMenu>(__func__, kTraceNone, pMenu, false,
                             [&](CMenu* p) { return AppendResult(MenuOf(p), MF_SEPARATOR, 0, NULL); });
}

// Answers whether the item was checked before the call. Checking an unchecked item thus returns
// false although it worked.
QUOR_API bool CMenu_CheckMenuItem(CMenu* pMenu, UINT uId, bool bCheck)
{
    return ExportCall<CMenu>(__func__, kTraceNone, pMenu, false,
                             [&](CMenu* p) { return MenuOf(p) && Quor::CheckItem(MenuOf(p), uId, bCheck); });
}

QUOR_API bool CMenu_CheckType(CMenu* pMenu) { return Quor::CheckTypeExport<CMenu>(pMenu); }

// A failed CreateMenu is not tested here: the constructor throws its text for a NULL menu. The new
// menu stands alone until CMenu_AppendMenuPopup or CMenuBar_AppendMenu hangs it under a parent.
QUOR_API CMenu* CMenu_Construct(CMainFrame* pOwner)
{
    CMainFrame* pFrame = Quor::QueryFamily<CMainFrame>(pOwner);
    if (!pFrame)
        return NULL;
    HMENU hMenu = ::CreateMenu();
    return QUOR_CONSTRUCT(CMenu, pFrame, hMenu);
}

QUOR_API bool CMenu_Destruct(CMenu* pMenu) { return QUOR_DESTRUCT(CMenu, pMenu); }

// The neutral result 2 has the same value as MF_DISABLED, so a missing menu reads like an item
// that was disabled before. Windows itself answers -1 for an unknown item, and that value is
// passed on.
QUOR_API int CMenu_EnableMenuItem(CMenu* pMenu, UINT uId, UINT uFlags)
{
    return ExportCall<CMenu>(__func__, kTraceNone, pMenu, 2, [&](CMenu* p) {
        return MenuOf(p) ? (int)::EnableMenuItem(MenuOf(p), uId, uFlags) : 2;
    });
}

QUOR_API HMENU CMenu_GetHMenu(CMenu* pMenu)
{
    return ExportCall<CMenu>(__func__, kTraceNone, pMenu, (HMENU)NULL, [&](CMenu* p) { return p->GetHMenu(); });
}

QUOR_API bool CMenu_ModifyMenuEntryToOwnerdraw(CMenu* pMenu, UINT uId)
{
    return ExportCall<CMenu>(__func__, kTraceNone, pMenu, false,
                             [&](CMenu* p) { return p->ModifyMenuEntryToOwnerdraw(uId); });
}

QUOR_API bool CMenu_SetMenuItemBitmaps(CMenu* pMenu, UINT uId, HBITMAP hUnchecked, HBITMAP hChecked)
{
    return ExportCall<CMenu>(__func__, kTraceNone, pMenu, false,
                             [&](CMenu* p) { return p->SetMenuItemBitmaps(uId, hUnchecked, hChecked); });
}

QUOR_API bool CMenu_SetMenuItemIcon(CMenu* pMenu, UINT uId, HICON hNormal, HICON hDisabled)
{
    return ExportCall<CMenu>(__func__, kTraceNone, pMenu, false,
                             [&](CMenu* p) { return p->SetMenuItemIcon(uId, hNormal, hDisabled); });
}

QUOR_API bool CMenuBar_AppendEntry(CMenuBar* pMenuBar, UINT uId, const wchar_t* wszText)
{
    return ExportCall<CMenuBar>(__func__, kTraceNone, pMenuBar, false,
                                [&](CMenuBar* p) { return AppendResult(MenuOf(p), MF_STRING, uId, wszText); });
}

QUOR_API bool CMenuBar_AppendMenu(CMenuBar* pMenuBar, HMENU hPopup, const wchar_t* wszText)
{
    return ExportCall<CMenuBar>(__func__, kTraceNone, pMenuBar, false, [&](CMenuBar* p) {
        return AppendResult(MenuOf(p), MF_POPUP, (UINT_PTR)hPopup, wszText);
    });
}

QUOR_API bool CMenuBar_CheckType(CMenuBar* pMenuBar)
{
    return ExportStatic(__func__, Quor::kTraceLeaveOnly, [&] { return Quor::CheckTypeExport<CMenuBar>(pMenuBar); });
}

// The frame makes and keeps the bar, so this goes through its register method instead of
// QUOR_CONSTRUCT. A second call for the same frame throws there and leaves the first bar in place.
QUOR_API CMenuBar* CMenuBar_Construct(CMainFrame* pFrame)
{
    CMainFrame* p = Quor::QueryFamily<CMainFrame>(pFrame);
    return p ? p->MenuBarCreateAndRegister() : NULL;
}

// Destroys nothing: the frame owns the bar, so the export only reports whether the pointer is a
// valid menu bar. Calling it repeatedly is harmless to the bar.
QUOR_API bool CMenuBar_DestructWeak(CMenuBar* pMenuBar) { return Quor::QueryFamily<CMenuBar>(pMenuBar) != NULL; }

QUOR_API int CMenuBar_EnableMenuItem(CMenuBar* pMenuBar, UINT uId, UINT uFlags)
{
    return ExportCall<CMenuBar>(__func__, kTraceNone, pMenuBar, 2, [&](CMenuBar* p) {
        return MenuOf(p) ? (int)::EnableMenuItem(MenuOf(p), uId, uFlags) : 2;
    });
}

QUOR_API HMENU CMenuBar_GetHMenuBar(CMenuBar* pMenuBar)
{
    return ExportCall<CMenuBar>(__func__, kTraceNone, pMenuBar, (HMENU)NULL,
                                [&](CMenuBar* p) { return p->GetHMenuBar(); });
}

QUOR_API bool CShortcutMenu_AppendMenuEntry(CShortcutMenu* pMenu, UINT uId, const wchar_t* wszText)
{
    return ExportCall<CShortcutMenu>(__func__, kTraceVerbose, pMenu, false, [&](CShortcutMenu* p) {
        return AppendResult(MenuOf(p), MF_STRING, uId, wszText);
    });
}

QUOR_API bool CShortcutMenu_AppendMenuPopup(CShortcutMenu* pMenu, HMENU hSubMenu, const wchar_t* wszText)
{
    return ExportCall<CShortcutMenu>(__func__, kTraceVerbose, pMenu, false, [&](CShortcutMenu* p) {
        return AppendResult(MenuOf(p), MF_POPUP, (UINT_PTR)hSubMenu, wszText);
    });
}

QUOR_API bool CShortcutMenu_AppendMenuSeparator(CShortcutMenu* pMenu)
{
    return ExportCall<CShortcutMenu>(__func__, kTraceVerbose, pMenu, false,
                                     [&](CShortcutMenu* p) { return AppendResult(MenuOf(p), MF_SEPARATOR, 0, NULL); });
}

QUOR_API bool CShortcutMenu_CheckMenuItem(CShortcutMenu* pMenu, UINT uId, bool bCheck)
{
    return ExportCall<CShortcutMenu>(__func__, kTraceAll, pMenu, false, [&](CShortcutMenu* p) {
        return MenuOf(p) && Quor::CheckItem(MenuOf(p), uId, bCheck);
    });
}

QUOR_API bool CShortcutMenu_CheckType(CShortcutMenu* pMenu)
{
    return ExportStatic(__func__, kTraceVerbose, [&] { return Quor::CheckTypeExport<CShortcutMenu>(pMenu); });
}

// Uses CreatePopupMenu where CMenu_Construct uses CreateMenu, because TrackPopupMenu needs a popup
// menu. The explicit return type lets the lambda return both NULL and the object pointer.
QUOR_API CShortcutMenu* CShortcutMenu_CreateShortcutMenu(CMainFrame* pReceiver)
{
    return ExportStatic(__func__, kTraceVerbose, [&]() -> CShortcutMenu* {
        CMainFrame* pFrame = Quor::QueryFamily<CMainFrame>(pReceiver);
        if (!pFrame)
            return NULL;
        HMENU hMenu = ::CreatePopupMenu();
        return QUOR_CONSTRUCT(CShortcutMenu, pFrame, hMenu);
    });
}

QUOR_API bool CShortcutMenu_Destruct(CShortcutMenu* pMenu)
{
    return ExportStatic(__func__, kTraceVerbose, [&] { return QUOR_DESTRUCT(CShortcutMenu, pMenu); });
}

QUOR_API int CShortcutMenu_EnableMenuItem(CShortcutMenu* pMenu, UINT uId, UINT uFlags)
{
    return ExportCall<CShortcutMenu>(__func__, kTraceAll, pMenu, 2, [&](CShortcutMenu* p) {
        return MenuOf(p) ? (int)::EnableMenuItem(MenuOf(p), uId, uFlags) : 2;
    });
}

QUOR_API HMENU CShortcutMenu_GetHShortcutMenu(CShortcutMenu* pMenu)
{
    return ExportCall<CShortcutMenu>(__func__, kTraceAll, pMenu, (HMENU)NULL,
                                     [&](CShortcutMenu* p) { return p->GetHShortcutMenu(); });
}

// Returns 0 for an object without a menu, the same value as for a menu closed without a choice.
QUOR_API int CShortcutMenu_Track(CShortcutMenu* pMenu, UINT uFlags, int x, int y)
{
    return ExportCall<CShortcutMenu>(__func__, kTraceAll, pMenu, 0,
                                     [&](CShortcutMenu* p) { return p->Track(uFlags, x, y); });
}
