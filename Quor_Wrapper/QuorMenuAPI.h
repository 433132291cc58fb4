// QuorMenuAPI.h - client classes of the frame's menus and bars. The three menu classes create their
// library object from the library main frame; the bar classes refer to bars the frame owns.
#pragma once

#include "Quor_Wrapper/QuorAPI.h"

namespace Quor_Wrapper {

// A popup menu of the menu bar; owns its library menu (the Win32 menu stays in the menu bar).
class CMenu {
public:
    explicit CMenu(void* pMainFrameImp);
    ~CMenu();
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    bool AppendMenuEntry(UINT uId, const String& text);
    bool AppendMenuPopup(HMENU hPopup, const String& text);
    bool AppendMenuSeparator();
    bool CheckMenuItem(UINT uId, bool bCheck);
    // uFlags as Win32 EnableMenuItem takes them.
    int EnableMenuItem(UINT uId, UINT uFlags);
    HMENU GetHandle();
    bool SetMenuItemBitmaps(UINT uId, HBITMAP hBitmapUnchecked, HBITMAP hBitmapChecked);
    // The icons go to the library.
    bool SetMenuItemIcon(UINT uId, HICON hNormal, HICON hDisabled);

private:
    Quor::CMenu* _pMenuImp;
};

// The frame's menu bar, referred to (the frame owns it).
class CMenuBar {
public:
    explicit CMenuBar(void* pMainFrameImp);
    ~CMenuBar();
    CMenuBar(const CMenuBar&) = delete;
    CMenuBar& operator=(const CMenuBar&) = delete;

    bool AppendEntry(UINT uId, const String& text);
    // (windows.h maps the name to AppendMenuW; declaration and calls see the same name.)
    bool AppendMenu(HMENU hPopup, const String& text);
    int EnableMenuItem(UINT uId, UINT uFlags);
    HMENU HMenu();
    static bool CheckType(void* pMenuBarImp);

private:
    Quor::CMenuBar* _pweakMenuBarImp;
};

// A popup menu shown at the mouse; owns its popup menu. The frame window receives its commands.
class CShortcutMenu {
public:
    explicit CShortcutMenu(void* pMainFrameImp);
    ~CShortcutMenu();
    CShortcutMenu(const CShortcutMenu&) = delete;
    CShortcutMenu& operator=(const CShortcutMenu&) = delete;

    bool AppendMenuEntry(UINT uId, const String& text);
    bool AppendMenuPopup(HMENU hPopup, const String& text);
    bool AppendMenuSeparator();
    bool CheckMenuItem(UINT uId, bool bCheck);
    int EnableMenuItem(UINT uId, UINT uFlags);
    HMENU GetHandle();
    // The chosen command as TrackPopupMenu answers it.
    int Track(UINT uFlags, int x, int y);

private:
    Quor::CShortcutMenu* _pShortcutMenuImp;
};

// The frame's tool bar, referred to.
class CToolBar {
public:
    explicit CToolBar(void* pToolBarImp);
    ~CToolBar();
    CToolBar(const CToolBar&) = delete;
    CToolBar& operator=(const CToolBar&) = delete;

    // The bitmaps stay with the caller; answers the number of image slots left.
    int AddButton(HBITMAP hImage, HBITMAP hMask, int nCommandId, BYTE bState, BYTE bStyle, int nSpare,
                  BOOL bSeparatorBefore, BYTE bAutosize);
    void CheckButton(int nCommandId, BYTE bCheck);
    void EnableButton(int nCommandId, BYTE bEnabled);
    void SetButtonToolTip(UINT uCommandId, const String& text);
    HWND Show();

private:
    Quor::CToolBar* _pToolBarImp;
};

// The frame's status bar, referred to.
class CStatusBar {
public:
    explicit CStatusBar(void* pStatusBarImp);
    ~CStatusBar();
    CStatusBar(const CStatusBar&) = delete;
    CStatusBar& operator=(const CStatusBar&) = delete;

    // wPart: part index and drawing flags as SB_SETTEXTW takes them.
    void SetText(WPARAM wPart, const String& text);
    // Task-allocator text owned by the caller (CoTaskMemFree).
    wchar_t* GetText(int nPart);

private:
    Quor::CStatusBar* _pStatusBarImp;
};

// The frame's re bar, referred to.
class CReBar {
public:
    explicit CReBar(void* pReBarImp);
    CReBar(const CReBar&) = delete;
    CReBar& operator=(const CReBar&) = delete;

    // The library tool bar of the first band, unwrapped.
    void* GetFistToolBarImplementation();
    HWND Show();

private:
    Quor::CReBar* _pReBarImp;
};

}  // namespace Quor_Wrapper
