// Menu.h - popup menus of the menu bar, the frame's menu bar and context menus.
#pragma once

#include "QUOR/Object.h"
#include "QUOR/QUOR.h"

#include <windows.h>

namespace Quor {

class CMainFrame;

// A popup menu of the menu bar. The menu itself belongs to its parent menu; the records, bitmaps
// and icons of its items are handed to the owner frame.
class CMenu : public CHandledObject {
public:
    static constexpr LONG kTypeId = QUOR_TYPEID_MENU;

    // Throws a wide text for a NULL owner or menu.
    CMenu(CMainFrame* pweakOwner, HMENU hMenu);
    ~CMenu() override;
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    LONG GetTypeId() const override { return QUOR_TYPEID_MENU; }

    HMENU GetHMenu() const { return (HMENU)_hHandle; }
    CMainFrame* GetOwner() const { return _pweakOwner; }

    // Makes the item owner-drawn with a record (a record it already has is kept).
    bool ModifyMenuEntryToOwnerdraw(UINT uId);
    // Makes the item owner-drawn and sets the icons of its record; the frame takes the icons.
    bool SetMenuItemIcon(UINT uId, HICON hNormal, HICON hDisabled);
    // SetMenuItemBitmaps by command; on success the frame takes both bitmaps.
    bool SetMenuItemBitmaps(UINT uId, HBITMAP hUnchecked, HBITMAP hChecked);

private:
    // The owner-draw record of the item (made when it has none) set on the item, or false with
    // the message of the calling operation.
    bool MakeOwnerdraw(UINT uId, const wchar_t* wszAlreadyMessage, bool bSetIcons, HICON hNormal, HICON hDisabled);

    CMainFrame* _pweakOwner;
};

// The frame's menu bar. Only the frame makes it (the access value); the menu is destroyed with
// the window it is applied to.
class CMenuBar : public CHandledObject {
public:
    static constexpr LONG kTypeId = QUOR_TYPEID_MENUBAR;

    // Throws a wide text for a foreign access value or when no menu can be made.
    explicit CMenuBar(DWORD nAccessKey);
    ~CMenuBar() override;
    CMenuBar(const CMenuBar&) = delete;
    CMenuBar& operator=(const CMenuBar&) = delete;

    LONG GetTypeId() const override { return QUOR_TYPEID_MENUBAR; }

    HMENU GetHMenuBar() const { return (HMENU)_hHandle; }
    bool IsApplied() const { return _bApplied; }
    void SetApplied() { _bApplied = true; }

    static bool IsValidAccessKey(DWORD nAccessKey);
    // The value the frame passes to the constructor.
    static DWORD GetFrameAccessKey();

private:
    bool _bApplied;
};

// A context menu tracked at a screen position; owns and destroys its menu.
class CShortcutMenu : public CHandledObject {
public:
    static constexpr LONG kTypeId = QUOR_TYPEID_SHORTCUTMENU;

    // Throws a wide text for a NULL receiver or menu.
    CShortcutMenu(CMainFrame* pweakReceiver, HMENU hShortcutMenu);
    ~CShortcutMenu() override;
    CShortcutMenu(const CShortcutMenu&) = delete;
    CShortcutMenu& operator=(const CShortcutMenu&) = delete;

    LONG GetTypeId() const override { return QUOR_TYPEID_SHORTCUTMENU; }

    HMENU GetHShortcutMenu() const { return (HMENU)_hHandle; }

    // TrackPopupMenu owned by the receiver frame's window: with TPM_RETURNCMD the chosen command,
    // otherwise the command goes to the receiver as WM_COMMAND. Exceptions kept by window
    // procedures during the tracking are rethrown after it.
    int Track(UINT uFlags, int x, int y);

private:
    CMainFrame* _pweakReceiver;
};

} // namespace Quor
