// QuorWndBaseAPI.cpp - client classes of the window base, dialogs, the main frame and the
// application object.
#include "Quor_Wrapper/QuorWndBaseAPI.h"

#include "Quor_Wrapper/QuorLayoutAPI.h"
#include "Quor_Wrapper/QuorMenuAPI.h"

namespace Quor_Wrapper {

// ---------------------------------------------------------------------------------------------
// CWnd
// ---------------------------------------------------------------------------------------------
#define WND(M) QUOR_FORWARD(CWnd, M, _pGenericWindowImp, _pGenericWindowImp)

// Leaves the client empty; derived classes start from this and set _pGenericWindowImp in their own
// constructor body. Null is also the state in which ~CWnd has nothing to destruct.
CWnd::CWnd() : _pGenericWindowImp(nullptr) {}

// A void* carries no type, so the pointer is tested for null and for the library's window type
// before it is kept. The tests sit in the initialiser: if one throws, the object was never built
// and ~CWnd does not run.
CWnd::CWnd(void* pGenericWindowImp)
    : _pGenericWindowImp(AdoptChecked(static_cast<Quor::CWnd*>(pGenericWindowImp),
                                      QUOR_NULL_TEXT(CWnd, CWnd, Argument, pGenericWindowImp), &CWnd_CheckType,
                                      QUOR_TYPE_TEXT(CWnd, CWnd, Argument, pGenericWindowImp, CWnd)))
{
}

// Runs after any derived destructor. CDialog and CMainFrame destruct through their own export and
// then set the field to null, so the test here keeps their library object from being destructed
// twice.
CWnd::~CWnd()
{
    // Deletes the library window object; its window stays.
    if (_pGenericWindowImp != nullptr)
        CWnd_Destruct(_pGenericWindowImp);
}

HWND CWnd::GetHWnd() { return WND(GetHWnd)(); }
// The export is called CWnd_GetParentHWnd and does not share the method's name, so it is named
// explicitly instead of going through WND.
HWND CWnd::GetHParentWnd() { return QUOR_FORWARD_TO(CWnd, GetHParentWnd, _pGenericWindowImp, _pGenericWindowImp, CWnd_GetParentHWnd)(); }
bool CWnd::AddStyleFlag(DWORD dwFlags) { return WND(AddStyleFlag)(dwFlags); }
bool CWnd::RemoveStyleFlag(DWORD dwFlags) { return WND(RemoveStyleFlag)(dwFlags); }
RECT CWnd::GetClientRect() { return WND(GetClientRect)(); }
SIZE CWnd::GetMinSize() { return WND(GetMinSize)(); }
void CWnd::SetMinSize(int cx, int cy) { WND(SetMinSize)(cx, cy); }
String CWnd::CoGetText() { return String(QUOR_FORWARD_TO(CWnd, CoGetText, _pGenericWindowImp, _pGenericWindowImp, CWnd_GetCoText)()); }
void CWnd::SetText(const String& text) { WND(SetText)(text.Value()); }
void CWnd::SetText(const wchar_t* wszText) { WND(SetText)(wszText); }
bool CWnd::SetFont(const String& face, int nPoints, int nWeight) { return WND(SetFont)(face.Value(), nPoints, nWeight); }
bool CWnd::SetFont(const wchar_t* wszFace, int nPoints, int nWeight) { return WND(SetFont)(wszFace, nPoints, nWeight); }
bool CWnd::HasWindowProcPrependet() { return WND(HasWindowProcPrependet)(); }
void CWnd::RegisterWindowProcPrependet(WNDPROCPREPENDET pfnHook) { WND(RegisterWindowProcPrependet)(pfnHook); }

CWnd* CWnd::ConstructWeak(void* pGenericWindowImp)
{
    // The constructor tests for null as well; testing here first makes the error text name
    // ConstructWeak as the method at fault.
    RequireNotNull(pGenericWindowImp, QUOR_NULL_TEXT(CWnd, ConstructWeak, Argument, pGenericWindowImp));
    // The result is an ordinary CWnd with nothing in it that marks it as weak. Plain delete or
    // DestructUnique would therefore run ~CWnd with the pointer still set and destruct the other
    // owner's library object.
    return QUOR_NEW_CLIENT(CWnd, pGenericWindowImp);
}

// The member pointer tells the shared helper which field holds the library object. That field has
// to be null by the time the client is deleted, because ~CWnd destructs whatever it still finds
// there.
int CWnd::DestructWeak(CWnd* pWnd) { return DestructWeakClient(pWnd, &CWnd::_pGenericWindowImp); }
// Works for derived clients passed as CWnd*, because ~CWnd is virtual and the delete starts at the
// object's real class.
int CWnd::DestructUnique(CWnd* pWnd) { return DestructUniqueClient(pWnd); }

bool CWnd::DestroyWindow(HWND hWnd) { return CWnd_DestroyWindow(hWnd); }
COLORREF CWnd::GetColorDialog(HWND hWndOwner, COLORREF crInitial) { return CWnd_GetColorDialog(hWndOwner, crInitial); }

String CWnd::GetFileOpenDialog(HWND hWndOwner, const String& title, const String& initialDirectory,
                               const String& filter, int nFilterIndex, DWORD dwFlags)
{
    return String(CWnd_GetCoFileOpenDialog(hWndOwner, title.Value(), initialDirectory.Value(), filter.Value(),
                                           nFilterIndex, dwFlags));
}

String CWnd::GetFileSaveAsDialog(HWND hWndOwner, const String& title, const String& initialDirectory,
                                 const String& initialFileName, const String& filter, int nFilterIndex,
                                 DWORD dwFlags)
{
    return String(CWnd_GetCoFileSaveAsDialog(hWndOwner, title.Value(), initialDirectory.Value(),
                                             initialFileName.Value(), filter.Value(), nFilterIndex, dwFlags));
}

// pWindow is a library window, as GetImplementation returns it. The cast from void* cannot notice
// a client CWnd passed by mistake.
bool CWnd::IsSysColor(void* pWindow, int nValue) { return CWnd_IsSysColor(static_cast<Quor::CWnd*>(pWindow), nValue); }

int CWnd::MessageBox(HWND hWndOwner, const String& text, const String& caption, UINT uType)
{
    return CWnd_MessageBox(hWndOwner, text.Value(), caption.Value(), uType);
}

BOOLEAN CWnd::DefaultWindowProcPrependet(HWND, UINT, WPARAM, LPARAM) noexcept { return TRUE; }

#undef WND

// ---------------------------------------------------------------------------------------------
// CDialog
// ---------------------------------------------------------------------------------------------
#define DLG(M) QUOR_FORWARD(CDialog, M, ImpAs<Quor::CDialog>(), _pGenericWindowImp)

CDialog::CDialog(void* pDialogImp)
{
    // The base part starts out null and is filled only after the test. If the test throws,
    // ~CDialog does not run and ~CWnd finds null, so nothing is destructed. Only null is refused
    // here; the type is not tested, so a caller unsure of the pointer should ask CheckType first.
    _pGenericWindowImp =
        static_cast<Quor::CWnd*>(RequireNotNull(pDialogImp, QUOR_NULL_TEXT(CDialog, CDialog, Parameter, pDialogImp)));
}

CDialog::~CDialog()
{
    CheckMemberInDestructor(_pGenericWindowImp, QUOR_DTOR_NULL_TEXT(CDialog, _pGenericWindowImp));
    // In every case: the export refuses NULL, so a released dialog stays.
    CDialog_Destruct(ImpAs<Quor::CDialog>(), true);
    // ~CWnd runs next and would call CWnd_Destruct on the same object if the pointer were still
    // set.
    _pGenericWindowImp = nullptr;
}

CDialog* CDialog::ConstructDialog(HWND hWndParent, const String& title, DWORD dwInitialSize, DWORD dwBackground)
{
    return ConstructDialog(hWndParent, title.Value(), dwInitialSize, dwBackground);
}

CDialog* CDialog::ConstructDialog(HWND hWndParent, const wchar_t* wszTitle, DWORD dwInitialSize, DWORD dwBackground)
{
    // The library dialog is made first and the client is built around it. A NULL from the export
    // is refused by the constructor, and Guarded turns that failure into the factory's NULL
    // result.
    return Guarded([&] {
        // The casts to int keep all 32 bits, and GetInitialSize casts back: 0xFFFFFFFF travels as
        // -1 and returns as 0xFFFFFFFF.
        return QUOR_NEW_CLIENT(CDialog, CDialog_ConstructDialog(hWndParent, wszTitle, (int)dwInitialSize,
                                                                (int)dwBackground));
    });
}

void* CDialog::ConstructDialogImplementation(HWND hWndParent, const wchar_t* wszTitle, DWORD dwInitialSize,
                                             DWORD dwBackground)
{
    // Not wrapped in Guarded, and the result is not tested. A derived class that passes it to
    // CDialog(void*) gets the null test there.
    return CDialog_ConstructDialog(hWndParent, wszTitle, (int)dwInitialSize, (int)dwBackground);
}

bool CDialog::CheckType(void* pDialogImp)
{
    return CheckTypeChecked(static_cast<Quor::CDialog*>(pDialogImp),
                            QUOR_NULL_TEXT(CDialog, CheckType, Argument, pDialogImp), &CDialog_CheckType);
}

// Hides the CWnd version so that only a CDialog is accepted. The base call suffices because the
// pointer to let go of is stored in the CWnd part.
int CDialog::DestructWeak(CDialog* pDialog) { return CWnd::DestructWeak(pDialog); }

void CDialog::AddControl(DWORD dwStyle, DWORD dwExStyle, short x, short y, short cx, short cy, WORD wId,
                         WORD wClassAtom, const wchar_t* wszText, WORD wExtra)
{
    DLG(AddControl)(dwStyle, dwExStyle, x, y, cx, cy, wId, wClassAtom, wszText, wExtra);
}

void CDialog::AddControl(DWORD dwStyle, DWORD dwExStyle, short x, short y, short cx, short cy, WORD wId,
                         WORD wClassAtom, String text, WORD wExtra)
{
    DLG(AddControl)(dwStyle, dwExStyle, x, y, cx, cy, wId, wClassAtom, text.Value(), wExtra);
}

wchar_t* CDialog::GetCoFontFace() { return DLG(GetCoFontFace)(); }
int CDialog::GetFontSize() { return DLG(GetFontSize)(); }
DWORD CDialog::GetInitialSize() { return (DWORD)DLG(GetInitialSize)(); }
// Hides both CWnd::SetFont overloads for callers holding a CDialog. It is not virtual, so a call
// through a CWnd* still reaches the CWnd export.
bool CDialog::SetFont(const wchar_t* wszFace, int nPointSize, int nIgnored) { return DLG(SetFont)(wszFace, nPointSize, nIgnored); }
int CDialog::Run(bool bFlag) { return DLG(Run)(bFlag); }

#undef DLG

// ---------------------------------------------------------------------------------------------
// CMainFrame
// ---------------------------------------------------------------------------------------------
#define FRAME(M) QUOR_FORWARD(CMainFrame, M, ImpAs<Quor::CMainFrame>(), _pGenericWindowImp)
#define FRAME_TO(M, Export) QUOR_FORWARD_TO(CMainFrame, M, ImpAs<Quor::CMainFrame>(), _pGenericWindowImp, Export)

CMainFrame::CMainFrame(COLORREF crBackground) : _pMenuBar(nullptr)
{
    // A null result is stored without a throw, so a client can exist without a library frame; the
    // accelerator methods test for that case. A COLORREF such as white, 0x00FFFFFF, fits in an int
    // as 16777215.
    _pGenericWindowImp = reinterpret_cast<Quor::CWnd*>(CMainFrame_Construct((int)crBackground));
}

CMainFrame::CMainFrame(void* pMainFrameImp) : _pMenuBar(nullptr)
{
    // A literal 0 matches this constructor and the colour one equally well and does not compile;
    // pass a typed COLORREF or pointer.
    _pGenericWindowImp = static_cast<Quor::CWnd*>(
        RequireNotNull(pMainFrameImp, QUOR_NULL_TEXT(CMainFrame, CMainFrame, Parameter, pMainFrameImp)));
}

CMainFrame::~CMainFrame()
{
    CheckMemberInDestructor(_pGenericWindowImp, QUOR_DTOR_NULL_TEXT(CMainFrame, _pGenericWindowImp));
    // The client menu bar only lets go of the library menu bar, which the library frame deletes.
    if (_pMenuBar != nullptr) {
        // The client menu bar has to go before CMainFrame_Destruct, which deletes the library menu
        // bar it refers to. Its address is taken off the allocation record while the object still
        // exists.
        UnregisterRecentFree(_pMenuBar, __FILE__, __LINE__);
        delete _pMenuBar;
        _pMenuBar = nullptr;
    }
    // A throw leaving a destructor would end the program, so a failed destruction is only written
    // to the console.
    if (!CMainFrame_Destruct(ImpAs<Quor::CMainFrame>()))
        WriteErrorNoThrow(L"CMainFrame::~CMainFrame: Destruction failed.\n");
    _pGenericWindowImp = nullptr;
}

// A frame has one menu bar: a second call gets the library's refusal and changes nothing.
CMenuBar* CMainFrame::CreateAndRegisterMenuBar()
{
    // Held in a local until construction has succeeded. If the library refuses a second menu bar,
    // the throw leaves _pMenuBar pointing at the first one, which the frame still has to delete.
    CMenuBar* pMenuBar = QUOR_NEW_CLIENT(CMenuBar, _pGenericWindowImp);
    _pMenuBar = pMenuBar;
    // The frame keeps ownership: ~CMainFrame deletes this object, so the caller must not.
    return pMenuBar;
}

HACCEL CMainFrame::GetAcceleratorTable()
{
    // Tested before FRAME is reached, since the forwarding would throw for a missing frame.
    if (_pGenericWindowImp == nullptr) {
        CConsole::WriteError(QUOR_MEMBER_TEXT(CMainFrame, GetAcceleratorTable, _pGenericWindowImp));
        return NULL;
    }
    return FRAME(GetAcceleratorTable)();
}

HACCEL CMainFrame::SetAcceleratorTable(HACCEL hAccel)
{
    if (_pGenericWindowImp == nullptr) {
        CConsole::WriteError(QUOR_MEMBER_TEXT(CMainFrame, SetAcceleratorTable, _pGenericWindowImp));
        // hAccel has not been handed to the library at this point, so it remains the caller's.
        return NULL;
    }
    return FRAME(SetAcceleratorTable)(hAccel);
}

void CMainFrame::LayouterRegister(CLayouter* pLayouter)
{
    // The order matters: pLayouter must be known to be non-null before GetImplementation is called
    // on it. The last test catches a client layouter that no longer has, or never had, a library
    // object.
    QUOR_REQUIRE_MEMBER(CMainFrame, LayouterRegister, _pGenericWindowImp, _pGenericWindowImp);
    RequireNotNull(pLayouter, QUOR_NULL_TEXT(CMainFrame, LayouterRegister, Argument, pLayouter));
    RequireNotNull(pLayouter->GetImplementation(),
                   QUOR_NULL_TEXT(CMainFrame, LayouterRegister, Argument, pLayouter->GetImplementation()));
    // The frame receives the library layouter, not the client object, and no pointer to the client
    // is kept here.
    FRAME(LayouterRegister)(static_cast<Quor::CLayouter*>(pLayouter->GetImplementation()));
}

HWND CMainFrame::GetHToolBar() { return FRAME_TO(GetHToolBar, CMainFrame_HToolBar)(); }
void* CMainFrame::GetReBarImplementation() { return FRAME_TO(GetReBarImplementation, CMainFrame_GetReBar)(); }
void* CMainFrame::GetStatusBarImplementation() { return FRAME_TO(GetStatusBarImplementation, CMainFrame_GetStatusBar)(); }
void* CMainFrame::GetToolBarImplementation() { return FRAME_TO(GetToolBarImplementation, CMainFrame_GetToolBar)(); }

// The export answers with a pointer, but only whether there was one is passed on.
// MainContentUnregister, by contrast, hands its pointer to the caller.
bool CMainFrame::LayouterUnregister() { return FRAME(LayouterUnregister)() != nullptr; }
// Expects the library window, for example from GetImplementation, and not the client CWnd itself.
bool CMainFrame::MainContentRegister(void* pWindow) { return FRAME(MainContentRegister)(static_cast<Quor::CWnd*>(pWindow)); }
void* CMainFrame::MainContentUnregister() { return FRAME(MainContentUnregister)(); }
bool CMainFrame::MenuBarApplyForHwnd(HWND hWnd) { return FRAME(MenuBarApplyForHwnd)(hWnd); }

void* CMainFrame::ReBarCreateAndRegister(HWND hWndParent, UINT uFirstToolBarKey, int nBitmapSize, WORD wButtonCount)
{
    return FRAME(ReBarCreateAndRegister)(hWndParent, uFirstToolBarKey, nBitmapSize, wButtonCount);
}

void* CMainFrame::StatusBarCreateAndRegisterImplementation(HWND hWndParent, UINT uId, int nPartCount, float* pFractions)
{
    return FRAME_TO(StatusBarCreateAndRegisterImplementation, CMainFrame_StatusBarCreateAndRegister)(hWndParent, uId,
                                                                                                      nPartCount,
                                                                                                      pFractions);
}

void* CMainFrame::ToolBarCreateAndRegister(HWND hWndParent, UINT uId, int nBitmapSize, WORD wBitmapCount)
{
    return FRAME(ToolBarCreateAndRegister)(hWndParent, uId, nBitmapSize, wBitmapCount);
}

// Not virtual: called through a CWnd*, the CWnd method of the same name runs and uses the window
// export instead of the frame's.
void CMainFrame::RegisterWindowProcPrependet(WNDPROCPREPENDET pfnHook) { FRAME(RegisterWindowProcPrependet)(pfnHook); }
int CMainFrame::Run(IDLEPROC pfnIdle) { return FRAME(Run)(pfnIdle); }
void CMainFrame::SetFileNameToWindowTitle(const String& path) { FRAME(SetFileNameToWindowTitle)(path.Value()); }

HWND CMainFrame::Show(const String& className, const String& title, SIZE size, int nCmdShow)
{
    return FRAME(Show)(className.Value(), title.Value(), size, nCmdShow);
}

// pObject must be the address of the Quor::CDestructible part itself. A cast from void* does not
// adjust the address, so an object with several bases has to be converted to that base before it
// is passed.
void CMainFrame::AddDestructible(void* pObject) { CMainFrame_AddDestructible(static_cast<Quor::CDestructible*>(pObject)); }

bool CMainFrame::CheckType(void* pMainFrameImp)
{
    return CheckTypeChecked(static_cast<Quor::CMainFrame*>(pMainFrameImp),
                            QUOR_NULL_TEXT(CMainFrame, CheckType, Argument, pMainFrameImp), &CMainFrame_CheckType);
}

void CMainFrame::PostQuitMessage(int nExitCode) { CMainFrame_PostQuitMessage(nExitCode); }
void CMainFrame::SetFileNameToWindowTitleForHWnd(HWND hWnd, const String& path) { CMainFrame_SetFileNameToWindowTitleForHWnd(hWnd, path.Value()); }
// Within this class the name hides the Win32 Sleep, as PostQuitMessage above hides its namesake;
// unqualified calls in members come here.
void CMainFrame::Sleep(DWORD dwMilliseconds) { CMainFrame_Sleep(dwMilliseconds); }

#undef FRAME_TO
#undef FRAME

// ---------------------------------------------------------------------------------------------
// CWinApp
// ---------------------------------------------------------------------------------------------
CWinApp::CWinApp(HINSTANCE hInstanceHandle) : _pWinAppImp(nullptr)
{
    RequireNotNull(hInstanceHandle, QUOR_NULL_TEXT(CWinApp, CWinApp, Parameter, hInstanceHandle));
    // If either test throws, ~CWinApp does not run, but there is nothing to give back: the
    // instance test comes before CApp_Construct, and the second fails only when no application was
    // made.
    _pWinAppImp = RequireNotNull(CApp_Construct(hInstanceHandle), QUOR_MEMBER_TEXT(CWinApp, CWinApp, _pWinAppImp));
}

CWinApp::~CWinApp()
{
    // Null after DestructWeak has detached the library application, which then outlives this
    // client.
    if (_pWinAppImp != nullptr)
        CApp_Destruct(_pWinAppImp);
}

HINSTANCE CWinApp::GetHInstance() { return QUOR_FORWARD_TO(CWinApp, GetHInstance, _pWinAppImp, _pWinAppImp, CApp_GetHInstance)(); }

bool CWinApp::CheckType(void* pWinAppImp)
{
    return CheckTypeChecked(static_cast<Quor::CApp*>(pWinAppImp),
                            QUOR_NULL_TEXT(CWinApp, CheckType, Argument, pWinAppImp), &CApp_CheckType);
}

int CWinApp::DestructUnique(CWinApp* pApp) { return DestructUniqueClient(pApp); }
int CWinApp::DestructWeak(CWinApp* pApp) { return DestructWeakClient(pApp, &CWinApp::_pWinAppImp); }

} // namespace Quor_Wrapper
