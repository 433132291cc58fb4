/*
 * Builds a top-most message window, counts it down with a timer and runs its own message loop
 * until the window is gone. Show must come first: it registers the class and creates the window,
 * and WM_CREATE stores the child handles that Show then fills with icon and text. RunMessageLoop
 * starts the timer; each tick lowers a counter, and at zero the window closes itself and posts a
 * quit message. Child handles and counters are file-wide variables, so two windows at once would
 * overwrite each other's state.
 */
#include "QUOR/Controls/AutoDisappearDlg.h"

#include "QUOR/AllocationRegistry.h"
#include "QUOR/App.h"
#include "QUOR/Console.h"
#include "QUOR/Exception.h"
#include "QUOR/ExceptionSlot.h"
#include "QUOR/StringEx.h"

#include <commctrl.h>

namespace Quor {

const wchar_t* const CAutoDisappearDlg::kClassName = L"AutoDisappearDlg";

namespace {

// Counts the objects using the window class; each object adds at most one use, tracked by its
// _bHoldsClassUse.
CWndClassUse g_classUse;
// WM_CREATE fills these three handles while Show is still creating the window; the destructor sets
// them back to NULL.
HWND g_hWndIcon = NULL;
HWND g_hWndText = NULL;
HWND g_hWndProgress = NULL;
// Stays 0 until RunMessageLoop starts, which SetProgressPosition must allow for because WM_CREATE
// calls it earlier.
DWORD g_dwTotalTicks = 0;
DWORD g_dwRemainingTicks = 0;
// Set while a quit message posted by the window itself is on its way.
bool g_bOwnQuitPosted = false;

} // namespace

CAutoDisappearDlg::CAutoDisappearDlg() : _wszClassName(NULL), _szClassName(NULL), _bHoldsClassUse(false) {}

CAutoDisappearDlg::~CAutoDisappearDlg()
{
    // An object whose Show never acquired the class must not give back a use that belongs to
    // another object.
    if (_bHoldsClassUse) {
        _bHoldsClassUse = false;
        if (g_classUse.Release(kClassName))
            CConsole::WriteColoredFws(QUOR_COLOR_TRACE, L"De-registration of WNDCLASSEX '%ls' succeeded.\n", kClassName);
    }
    QUOR_FREE_GLOBAL(_wszClassName);
    _wszClassName = NULL;
    QUOR_FREE_GLOBAL(_szClassName);
    _szClassName = NULL;
    g_hWndIcon = NULL;
    g_hWndText = NULL;
    g_hWndProgress = NULL;
    g_dwTotalTicks = 0;
    g_dwRemainingTicks = 0;
    ReleaseHWnd();
    CConsole::WriteColoredFi(QUOR_COLOR_INFORMATION,
                             L"CAutoDisappearDlg: Destruction of window with 'hWnd' %d succeeded.\n",
                             (int)(INT_PTR)GetReleasedHWnd());
}

int CAutoDisappearDlg::GetClassUseCount() { return g_classUse.GetCount(); }

// Turns the remaining ticks into a percentage, so the bar shrinks: 49 of 50 ticks gives 98, 25
// gives 50. A total of 0, as during WM_CREATE, gives position 0 instead of a division by zero.
void CAutoDisappearDlg::SetProgressPosition()
{
    int nPosition = 0;
    if (g_dwTotalTicks != 0)
        nPosition = (int)((double)g_dwRemainingTicks * 100.0 / (double)g_dwTotalTicks);
    if (g_hWndProgress)
        ::SendMessageW(g_hWndProgress, PBM_SETPOS, (WPARAM)nPosition, 0);
}

HWND CAutoDisappearDlg::Show(const wchar_t* wszText, const wchar_t* wszTitle, SIZE size, UINT uType)
{
    // Tested before anything is allocated or registered, so this exception leaves nothing to undo.
    if (!wszText || !*wszText)
        throw CArgumentException(L"CAutoDisappearDlg::Show() Argument 'wszText' must not be NULL or empty!", 0);

    // Copied once per object and freed in the destructor; a second Show reuses the copy.
    if (!_wszClassName)
        _wszClassName = CString::Copy(kClassName);
    if (!_szClassName)
        _szClassName = CString::ToNarrow(kClassName);
    CApp* pApp = CApp::GetInstance();
    HINSTANCE hInstance = pApp ? pApp->GetHInstance() : NULL;

    // The progress bar class has to exist before the window is created, because WM_CREATE makes a
    // child of that class.
    INITCOMMONCONTROLSEX icc = {sizeof(INITCOMMONCONTROLSEX), ICC_PROGRESS_CLASS};
    ::InitCommonControlsEx(&icc);

    // A second Show on the same object keeps the use it already has; acquiring again would leave
    // the count one too high after the destructor.
    if (!_bHoldsClassUse) {
        WNDCLASSEXW wc;
        ZeroMemory(&wc, sizeof(wc));
        wc.cbSize = sizeof(WNDCLASSEXW);
        wc.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
        wc.hInstance = hInstance;
        wc.hIcon = ::LoadIconW(NULL, IDI_APPLICATION);
        wc.hIconSm = ::LoadIconW(NULL, IDI_APPLICATION);
        wc.hCursor = ::LoadCursorW(NULL, IDC_ARROW);
        wc.hbrBackground = ::GetSysColorBrush(COLOR_BTNFACE);
        wc.lpszClassName = kClassName;
        wc.lpfnWndProc = StaticAutoDisappearDlgWindowProc;
        bool bRegistered = false;
        // bRegistered tells a real registration from a further use of a class that already exists;
        // only the first is logged.
        if (!g_classUse.Acquire(wc, &bRegistered)) {
            CConsole::WriteColoredFws(QUOR_COLOR_ERROR,
                                      L"CAutoDisappearDlg::Show() Registration of WNDCLASSEX '%ls' failed!\n", kClassName);
            return NULL;
        }
        if (bRegistered)
            CConsole::WriteColoredFws(QUOR_COLOR_INFORMATION,
                                      L"CAutoDisappearDlg::Show() Registration of WNDCLASSEX '%ls' succeeded.\n",
                                      kClassName);
        _bHoldsClassUse = true;
    }

    // Half of the free space goes on each side: a width of 400 on a 1920 pixel screen gives x =
    // 760. A window larger than the screen gets a negative coordinate.
    int x = (::GetSystemMetrics(SM_CXSCREEN) - size.cx) / 2;
    int y = (::GetSystemMetrics(SM_CYSCREEN) - size.cy) / 2;
    // WM_CREATE runs inside this call, so the icon and text handles used further down are set once
    // it returns a window.
    HWND hWnd = CreateBoundWindow(WS_EX_TOPMOST | WS_EX_DLGMODALFRAME, kClassName, wszTitle,
                                  WS_VISIBLE | WS_CAPTION | WS_SYSMENU, x, y, size.cx, size.cy, NULL, NULL, hInstance,
                                  NULL);
    // Read at once, before another call can replace the error code.
    DWORD dwError = ::GetLastError();
    if (!hWnd) {
        CConsole::WriteColoredFdw(QUOR_COLOR_ERROR,
                                  L"CAutoDisappearDlg:::Show() Window creation not successful! Error code is: %d\n",
                                  dwError);
        // The class use stays with the object, for another Show or for the destructor to release.
        return NULL;
    }
    // The window procedure binds the window while it is being created, so the handle may already
    // be set here.
    if (GetHWnd() == NULL)
        SetHWnd(hWnd);
    else if (GetHWnd() != hWnd)
        CConsole::WriteColoredFi(QUOR_COLOR_ERROR, L"CAutoDisappearDlg:::Show() Missmatching 'hWnd' %d!\n",
                                 (int)(INT_PTR)GetHWnd());
    CConsole::WriteColoredFi(QUOR_COLOR_INFORMATION,
                             L"CAutoDisappearDlg:::Show() Creation of window with 'hWnd' %d succeeded.\n",
                             (int)(INT_PTR)hWnd);
    ::PostMessageW(hWnd, GetWindowCreatedMessage(), 0, 0);

    LPCWSTR wszIcon = IDI_INFORMATION;
    // The whole value is compared, so uType must be the bare icon flag; MB_ICONHAND combined with
    // MB_YESNO matches no case and gets the information icon.
    switch (uType) {
    case MB_ICONHAND: wszIcon = IDI_ERROR; break;
    case MB_ICONQUESTION: wszIcon = IDI_QUESTION; break;
    case MB_ICONEXCLAMATION: wszIcon = IDI_WARNING; break;
    default: break;
    }
    // Opened before the messages below run handlers; what one throws is passed on only after the
    // window is filled and shown.
    CSystemCallScope scope;
    if (g_hWndIcon)
        ::SendMessageW(g_hWndIcon, STM_SETICON, (WPARAM)::LoadIconW(NULL, wszIcon), 0);
    if (g_hWndText) {
        ::SendMessageW(g_hWndText, WM_SETFONT, (WPARAM)::GetStockObject(DEFAULT_GUI_FONT), TRUE);
        ::SetWindowTextW(g_hWndText, wszText);
    }
    ::ShowWindow(hWnd, SW_SHOW);
    scope.Rethrow();
    return hWnd;
}

LRESULT CAutoDisappearDlg::WindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    switch (uMsg) {
    // The layout comes from the outer window size. For 400 by 200 the text is 336 by 134 at (48,
    // 8), and the bar stands at x = 100, y = 150.
    case WM_CREATE: {
        RECT rc = {0, 0, 0, 0};
        ::GetWindowRect(hWnd, &rc);
        int nWidth = rc.right - rc.left;
        int nHeight = rc.bottom - rc.top;
        g_hWndIcon = ::CreateWindowExW(0, L"Static", NULL, 0x50000A03, 8, 8, 32, 32, hWnd, (HMENU)(INT_PTR)kIconId, NULL,
                                       NULL);
        g_hWndText = ::CreateWindowExW(0, L"Static", NULL, WS_CHILD | WS_VISIBLE, 48, 8, nWidth - 64, nHeight - 66, hWnd,
                                       (HMENU)(INT_PTR)kTextId, NULL, NULL);
        g_hWndProgress = ::CreateWindowExW(0, PROGRESS_CLASSW, NULL, WS_CHILD | WS_VISIBLE, nWidth / 2 - 100,
                                           nHeight - 50, 200, 15, hWnd, (HMENU)(INT_PTR)kProgressId, NULL, NULL);
        if (g_hWndProgress) {
            ::SendMessageW(g_hWndProgress, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
            ::SendMessageW(g_hWndProgress, PBM_SETSTEP, 1, 0);
        }
        SetProgressPosition();
        return ::DefWindowProcW(hWnd, uMsg, wParam, lParam);
    }
    case WM_TIMER:
        // The window closes on the tick after the counter has reached 0: 50 ticks count down and
        // the 51st posts WM_CLOSE, about 5.1 seconds at 100 ms each.
        if (g_dwRemainingTicks > 0) {
            --g_dwRemainingTicks;
            SetProgressPosition();
        } else {
            ::KillTimer(hWnd, kTimerId);
            ::PostMessageW(hWnd, WM_CLOSE, 0, 0);
        }
        return 0;
    // The flag marks the quit message as the window's own for RunMessageLoop. The default
    // procedure then destroys the window.
    case WM_CLOSE:
        g_bOwnQuitPosted = true;
        ::PostQuitMessage(0);
        return ::DefWindowProcW(hWnd, uMsg, wParam, lParam);
    // A command destroys the window without posting a quit message; the loop then ends through its
    // IsWindow test with result 0.
    case WM_COMMAND:
        ::DestroyWindow(hWnd);
        return ::DefWindowProcW(hWnd, uMsg, wParam, lParam);
    default: return ::DefWindowProcW(hWnd, uMsg, wParam, lParam);
    }
}

LRESULT CALLBACK CAutoDisappearDlg::StaticAutoDisappearDlgWindowProc(HWND hWnd, UINT uMsg, WPARAM wParam,
                                                                     LPARAM lParam)
{
    // An exception must not travel through the system code that called this procedure, so the
    // guard answers with a neutral result for the message.
    return GuardSystemCall(NeutralResult(uMsg), [&]() -> LRESULT {
        CAutoDisappearDlg* pDlg = QueryFamily<CAutoDisappearDlg>(BindWindow(hWnd));
        if (!pDlg)
            return ::DefWindowProcW(hWnd, uMsg, wParam, lParam);
        return pDlg->WindowProc(hWnd, uMsg, wParam, lParam);
    });
}

int CAutoDisappearDlg::RunMessageLoop()
{
    // The copy lets the loop and the cleanup below test the window itself, whatever happens to the
    // handle in the object.
    HWND hWnd = GetHWnd();
    g_dwTotalTicks = kTicks;
    g_dwRemainingTicks = kTicks;
    g_bOwnQuitPosted = false;
    ::SetTimer(hWnd, kTimerId, kTickMilliseconds, NULL);

    MSG msg;
    ZeroMemory(&msg, sizeof(msg));
    int nResult = 0;
    bool bForeignQuit = false;
    int nForeignCode = 0;
    // A handler throwing while the window counts down ends the loop; the exception reaches the
    // caller once the window is gone.
    CSystemCallScope scope;
    while (hWnd && ::IsWindow(hWnd) && !scope.HasCaptured()) {
        // No window filter: other windows of the thread keep getting their messages, and WM_QUIT,
        // which belongs to no window, is seen.
        BOOL bGot = ::GetMessageW(&msg, NULL, 0, 0);
        // -1 means GetMessageW failed and msg holds nothing to dispatch; 0 means WM_QUIT.
        if (bGot == -1)
            break;
        if (bGot == 0) {
            if (g_bOwnQuitPosted) {
                g_bOwnQuitPosted = false;
                nResult = (int)msg.wParam;
            } else {
                bForeignQuit = true;
                nForeignCode = (int)msg.wParam;
            }
            break;
        }
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    // Closing the window posted a quit message the loop has not met yet: take it out.
    if (g_bOwnQuitPosted) {
        g_bOwnQuitPosted = false;
        // This is the usual way out: WM_CLOSE destroys the window during dispatch, so the IsWindow
        // test ends the loop first. Left in the queue, the quit message would end the caller's
        // loop.
        if (::PeekMessageW(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE))
            nResult = (int)msg.wParam;
    }
    if (hWnd && ::IsWindow(hWnd)) {
        ::KillTimer(hWnd, kTimerId);
        ::DestroyWindow(hWnd);
    }
    // Posted after the removal above, which could otherwise take this message out as well.
    if (bForeignQuit)
        ::PostQuitMessage(nForeignCode);
    // Comes last because an exception skips whatever follows; window, timer and quit message are
    // settled by now.
    scope.Rethrow();
    return bForeignQuit ? nForeignCode : nResult;
}

} // namespace Quor
