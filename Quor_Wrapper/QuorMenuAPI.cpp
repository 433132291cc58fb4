// QuorMenuAPI.cpp - client menu and bar classes.
#include "Quor_Wrapper/QuorMenuAPI.h"

namespace Quor_Wrapper {

// Client menu and bar objects turn member calls into calls of library functions such as
// CMenu_Construct, passing the library pointer each object keeps and unpacking String arguments
// with Value(). The menu classes obtain their library object from the main frame in the
// constructor and let go of it in the destructor, so the frame must exist first. The bar classes
// adopt a pointer handed to them and destroy nothing. Pointers arrive as void* and are cast with
// static_cast, which checks no type, so the caller must pass the matching library object.
#define MENU(M) QUOR_FORWARD(CMenu, M, _pMenuImp, _pMenuImp)
#define MENUBAR(M) QUOR_FORWARD(CMenuBar, M, _pweakMenuBarImp, _pweakMenuBarImp)
#define SHORTCUT(M) QUOR_FORWARD(CShortcutMenu, M, _pShortcutMenuImp, _pShortcutMenuImp)
// The third argument is the member that is read; the fourth can only serve as text, because
// CToolBar has no member spelled _toolBarImp. STATUSBAR is built the same way, so the two
// spellings are not interchangeable in the third place.
#define TOOLBAR(M) QUOR_FORWARD(CToolBar, M, _pToolBarImp, _toolBarImp)
#define STATUSBAR(M) QUOR_FORWARD(CStatusBar, M, _pStatusBarImp, _statusBarImp)
#define REBAR(M) QUOR_FORWARD(CReBar, M, _pReBarImp, _pReBarImp)

// ---------------------------------------------------------------------------------------------
// CMenu
// ---------------------------------------------------------------------------------------------
CMenu::CMenu(void* pMainFrameImp)
    : _pMenuImp(CMenu_Construct(static_cast<Quor::CMainFrame*>(
          RequireNotNull(pMainFrameImp, QUOR_NULL_TEXT(CMenu, CMenu, Argument, pMainFrameImp)))))
{
}

CMenu::~CMenu()
{
    CheckMemberInDestructor(_pMenuImp, QUOR_DTOR_NULL_TEXT(CMenu, _pMenuImp));
    // A destructor is noexcept by default and an exception leaving it would end the program, so a
    // failed destruction is only written out. The pointer is checked before this call and cleared
    // after it.
    if (!CMenu_Destruct(_pMenuImp))
        WriteErrorNoThrow(L"CMenu::~CMenu: Destruction failed.\n");
    _pMenuImp = nullptr;
}

bool CMenu::AppendMenuEntry(UINT uId, const String& text) { return MENU(AppendMenuEntry)(uId, text.Value()); }
bool CMenu::AppendMenuPopup(HMENU hPopup, const String& text) { return MENU(AppendMenuPopup)(hPopup, text.Value()); }
bool CMenu::AppendMenuSeparator() { return MENU(AppendMenuSeparator)(); }
bool CMenu::CheckMenuItem(UINT uId, bool bCheck) { return MENU(CheckMenuItem)(uId, bCheck); }
// The int comes back from the library unchanged. It is not a success flag like the bool of the
// neighbouring methods, so 0 must not be read as failure.
int CMenu::EnableMenuItem(UINT uId, UINT uFlags) { return MENU(EnableMenuItem)(uId, uFlags); }
// QUOR_FORWARD_TO takes the library function as an extra argument, needed here because
// CMenu_GetHMenu does not follow from the method name GetHandle.
HMENU CMenu::GetHandle() { return QUOR_FORWARD_TO(CMenu, GetHandle, _pMenuImp, _pMenuImp, CMenu_GetHMenu)(); }
bool CMenu::SetMenuItemBitmaps(UINT uId, HBITMAP hBitmapUnchecked, HBITMAP hBitmapChecked)
{
    // Unchecked comes first, checked second, as in the Win32 function of the same name. Both are
    // HBITMAP, so swapped arguments would still compile.
    return MENU(SetMenuItemBitmaps)(uId, hBitmapUnchecked, hBitmapChecked);
}
bool CMenu::SetMenuItemIcon(UINT uId, HICON hNormal, HICON hDisabled)
{
    return MENU(SetMenuItemIcon)(uId, hNormal, hDisabled);
}

// ---------------------------------------------------------------------------------------------
// CMenuBar
// ---------------------------------------------------------------------------------------------
CMenuBar::CMenuBar(void* pMainFrameImp)
    : _pweakMenuBarImp(CMenuBar_Construct(static_cast<Quor::CMainFrame*>(
          RequireNotNull(pMainFrameImp, L"CMenuBar::CMenuBar: Argument 'pMainFrameImp' must not be NULL!."))))
{
}

CMenuBar::~CMenuBar()
{
    CheckMemberInDestructor(_pweakMenuBarImp, QUOR_DTOR_NULL_TEXT(CMenuBar, _pweakMenuBarImp));
    // The weak variant is called because the frame goes on owning the menu bar. A full destruction
    // here would take the bar away from a frame still using it.
    if (!CMenuBar_DestructWeak(_pweakMenuBarImp))
        WriteErrorNoThrow(L"CMenuBar::~CMenuBar: Destruction failed.\n");
    _pweakMenuBarImp = nullptr;
}

bool CMenuBar::AppendEntry(UINT uId, const String& text) { return MENUBAR(AppendEntry)(uId, text.Value()); }
bool CMenuBar::AppendMenu(HMENU hPopup, const String& text)
{
    // Named directly: a macro argument AppendMenu would be expanded to AppendMenuW.
    return QUOR_FORWARD(CMenuBar, AppendMenu, _pweakMenuBarImp, _pweakMenuBarImp)(hPopup, text.Value());
}
int CMenuBar::EnableMenuItem(UINT uId, UINT uFlags) { return MENUBAR(EnableMenuItem)(uId, uFlags); }
HMENU CMenuBar::HMenu()
{
    // The returned HMENU belongs to a bar the frame owns, so the caller must not destroy it.
    return QUOR_FORWARD_TO(CMenuBar, HMenu, _pweakMenuBarImp, _pweakMenuBarImp, CMenuBar_GetHMenuBar)();
}
bool CMenuBar::CheckType(void* pMenuBarImp)
{
    // Static, so a bare library pointer can be tested without a client object. The constructor is
    // no substitute: it expects a main frame, not a menu bar.
    return CheckTypeChecked(pMenuBarImp, QUOR_NULL_TEXT(CMenuBar, CheckType, Parameter, pMenuBarImp),
                            &CMenuBar_CheckType);
}

// ---------------------------------------------------------------------------------------------
// CShortcutMenu
// ---------------------------------------------------------------------------------------------
CShortcutMenu::CShortcutMenu(void* pMainFrameImp)
    : _pShortcutMenuImp(CShortcutMenu_CreateShortcutMenu(static_cast<Quor::CMainFrame*>(
          RequireNotNull(pMainFrameImp, QUOR_NULL_TEXT(CShortcutMenu, CShortcutMenu, Argument, pMainFrameImp)))))
{
    // The exception is a wide string literal, so a handler must catch const wchar_t*; catching
    // std::exception misses it. The destructor does not run for an object whose constructor
    // throws, and with a null pointer there is nothing to release.
    if (_pShortcutMenuImp == nullptr)
        throw L"CShortcutMenu::CShortcutMenu: Unable to allocate the menu resources!";
}

CShortcutMenu::~CShortcutMenu()
{
    // Only a non-null menu is passed on. Unlike in ~CMenu, no message is written for a null
    // pointer or a failed destruction.
    if (_pShortcutMenuImp != nullptr)
        CShortcutMenu_Destruct(_pShortcutMenuImp);
    _pShortcutMenuImp = nullptr;
}

bool CShortcutMenu::AppendMenuEntry(UINT uId, const String& text)
{
    return SHORTCUT(AppendMenuEntry)(uId, text.Value());
}
bool CShortcutMenu::AppendMenuPopup(HMENU hPopup, const String& text)
{
    return SHORTCUT(AppendMenuPopup)(hPopup, text.Value());
}
bool CShortcutMenu::AppendMenuSeparator() { return SHORTCUT(AppendMenuSeparator)(); }
bool CShortcutMenu::CheckMenuItem(UINT uId, bool bCheck) { return SHORTCUT(CheckMenuItem)(uId, bCheck); }
int CShortcutMenu::EnableMenuItem(UINT uId, UINT uFlags) { return SHORTCUT(EnableMenuItem)(uId, uFlags); }
HMENU CShortcutMenu::GetHandle()
{
    return QUOR_FORWARD_TO(CShortcutMenu, GetHandle, _pShortcutMenuImp, _pShortcutMenuImp,
                           CShortcutMenu_GetHShortcutMenu)();
}
// TrackPopupMenu answers a command identifier only when TPM_RETURNCMD is among its flags; 0 then
// also covers a menu closed without a choice. Otherwise its result only tells success from
// failure.
int CShortcutMenu::Track(UINT uFlags, int x, int y) { return SHORTCUT(Track)(uFlags, x, y); }

// ---------------------------------------------------------------------------------------------
// Bars
// ---------------------------------------------------------------------------------------------
CToolBar::CToolBar(void* pToolBarImp)
    : _pToolBarImp(static_cast<Quor::CToolBar*>(
          RequireNotNull(pToolBarImp, QUOR_NULL_TEXT(CToolBar, CToolBar, Parameter, pToolBarImp))))
{
}

CToolBar::~CToolBar()
{
    CheckMemberInDestructor(_pToolBarImp, QUOR_DTOR_NULL_TEXT(CToolBar, _pToolBarImp));
    // Only the reference is dropped; the tool bar itself stays with the frame and may be wrapped
    // again by another client object.
    _pToolBarImp = nullptr;
}

int CToolBar::AddButton(HBITMAP hImage, HBITMAP hMask, int nCommandId, BYTE bState, BYTE bStyle, int nSpare,
                        BOOL bSeparatorBefore, BYTE bAutosize)
{
    // The comparisons turn BOOL and BYTE into real bools: a bSeparatorBefore of 2 arrives as true,
    // where a comparison with TRUE (1) would give false. bState and bStyle carry values, not yes
    // or no, and so pass unchanged.
    return TOOLBAR(AddButton)(hImage, hMask, nCommandId, bState, bStyle, nSpare, bSeparatorBefore != FALSE,
                              bAutosize != 0);
}
void CToolBar::CheckButton(int nCommandId, BYTE bCheck) { TOOLBAR(CheckButton)(nCommandId, bCheck != 0); }
void CToolBar::EnableButton(int nCommandId, BYTE bEnabled) { TOOLBAR(EnableButton)(nCommandId, bEnabled != 0); }
void CToolBar::SetButtonToolTip(UINT uCommandId, const String& text)
{
    TOOLBAR(SetButtonToolTip)(uCommandId, text.Value());
}
HWND CToolBar::Show() { return TOOLBAR(Show)(); }

CStatusBar::CStatusBar(void* pStatusBarImp)
    : _pStatusBarImp(static_cast<Quor::CStatusBar*>(
          RequireNotNull(pStatusBarImp, QUOR_NULL_TEXT(CStatusBar, CStatusBar, Parameter, pStatusBarImp))))
{
}

CStatusBar::~CStatusBar()
{
    CheckMemberInDestructor(_pStatusBarImp, QUOR_DTOR_NULL_TEXT(CStatusBar, _pStatusBarImp));
    _pStatusBarImp = nullptr;
}

// wPart can combine index and drawing flag: part 1 with SBT_NOBORDERS (0x0100) is 0x0101. GetText
// takes the bare index, here 1.
void CStatusBar::SetText(WPARAM wPart, const String& text) { STATUSBAR(SetText)(wPart, text.Value()); }
wchar_t* CStatusBar::GetText(int nPart)
{
    return QUOR_FORWARD_TO(CStatusBar, GetText, _pStatusBarImp, _statusBarImp, CStatusBar_GetCoText)(nPart);
}

CReBar::CReBar(void* pReBarImp)
    : _pReBarImp(static_cast<Quor::CReBar*>(
          RequireNotNull(pReBarImp, QUOR_NULL_TEXT(CReBar, CReBar, Parameter, pReBarImp))))
{
}

void* CReBar::GetFistToolBarImplementation()
{
    // The result can be given to the CToolBar constructor, which puts it through RequireNotNull;
    // test for NULL first if the re bar may hold no tool bar.
    return QUOR_FORWARD_TO(CReBar, GetFistToolBarImplementation, _pReBarImp, _pReBarImp, CReBar_GetFistToolBar)();
}
HWND CReBar::Show() { return REBAR(Show)(); }

#undef MENU
#undef MENUBAR
#undef SHORTCUT
#undef TOOLBAR
#undef STATUSBAR
#undef REBAR

}  // namespace Quor_Wrapper
