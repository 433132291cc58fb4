/*
 * Builds a re bar window inside a parent, subclasses it and gives it one band holding a tool bar
 * that the same object creates and deletes. The constructor works in a fixed order: argument
 * checks, common controls, window, handle map, subclassing, and last the tool bar and its band. A
 * failure in that last stage is unwound by hand. Afterwards messages go through SubclassWindowProc
 * to the control's own procedure, and the exports reach the object through ExportCall.
 */
#include "QUOR/Controls/ReBar.h"

#include "QUOR/AllocationRegistry.h"
#include "QUOR/App.h"
#include "QUOR/Console.h"
#include "QUOR/Controls/ToolBar.h"
#include "QUOR/Exception.h"
#include "QUOR/ExceptionSlot.h"
#include "QUOR/ExportFrame.h"

namespace Quor {

namespace {

// The limit is also written out as 48 in the error texts of the constructor, so a new value must
// be entered there too.
const UINT kMaxBitmapSize = 48;

// The control's own procedure of "ReBarWindow32", kept from the first subclassed window.
WNDPROC g_pfnReBarClassProc = NULL;


} // namespace

CReBar::CReBar(HWND hWndParent, UINT uKey, UINT uBitmapSize, WORD wButtonCount)
    : _pfnControlProc(NULL), _dwFirstButtonSize(0)
{
    if (!hWndParent)
        throw CArgumentException(L"CReBar::CReBar() Argument 'hWndParent' must not be NULL!");
    SetParentHWnd(hWndParent);
    if (!IsApplicationInstanceOf(hWndParent))
        FailWin(L"CReBar::CReBar() Instance handle to register is not valid!\n",
                L"CReBar::CReBar() Instance handle to register is not valid!");
    if (uBitmapSize == 0)
        FailWin(L"CReBar::CReBar() Bitmap size must be greater than zero!\n",
                L"CReBar::CReBar() Bitmap size must be greater than zero!");
    if (uBitmapSize > kMaxBitmapSize)
        FailWin(L"CReBar::CReBar() Bitmap size must not exceed 48!\n", L"CReBar::CReBar() Bitmap size must not exceed 48!");
    // A count of zero is only reported, not refused: the band below then gets a minimum width of
    // 0.
    if (wButtonCount == 0)
        CConsole::WriteColored(QUOR_COLOR_ERROR,
                               L"CReBar::CReBar() Default tool bar button count should be greater than zero!\n");

    INITCOMMONCONTROLSEX icc;
    icc.dwSize = sizeof(INITCOMMONCONTROLSEX);
    // ICC_COOL_CLASSES registers the re bar's window class, ICC_BAR_CLASSES that of the tool bar
    // created further down.
    icc.dwICC = ICC_COOL_CLASSES | ICC_BAR_CLASSES;
    if (::InitCommonControlsEx(&icc) != TRUE)
        FailWin(L"CReBar::CReBar() Common controls can't be initialized!\n",
                L"CReBar::CReBar() Common controls can't be initialized!");

    CApp* pApp = CApp::GetInstance();
    HWND hWnd = CreateBoundWindow(WS_EX_TOOLWINDOW, REBARCLASSNAMEW, NULL, WS_CHILD | WS_VISIBLE | CCS_NODIVIDER, 0, 0,
                                  0, 0, hWndParent, NULL, pApp->GetHInstance(), NULL);
    if (!hWnd) {
        // Read before the console output, which may change it, and put back so that it is current
        // again when the exception is built.
        DWORD dwError = ::GetLastError();
        CConsole::WriteColoredFdw(QUOR_COLOR_ERROR, L"CReBar::CReBar() Window creation not successful! Error code is: %d\n",
                                  dwError);
        ::SetLastError(dwError);
        throw CWinException(L"CReBar::CReBar() Window creation not successful!");
    }
    SetHWnd(hWnd);
    CConsole::WriteColoredFi(QUOR_COLOR_INFORMATION, L"CReBar::CReBar() Creation of window with 'hWnd' %d succeeded.\n",
                             (int)(INT_PTR)hWnd);
    ::PostMessageW(hWnd, GetWindowCreatedMessage(), 0, 0);
    // The object enters the map before the procedure is exchanged, so the new procedure never runs
    // for a handle the map does not know yet.
    pApp->AddWndToMapHWND(hWnd, this);
    _pfnControlProc = (WNDPROC)::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, (LONG_PTR)StaticReBarWindowProc);
    if (!g_pfnReBarClassProc)
        g_pfnReBarClassProc = _pfnControlProc;

    // No destructor runs for an object whose constructor throws, so from here on the handler must
    // undo the tool bar, the map entry and the window itself.
    try {
        CToolBar* pToolBar = new CToolBar(hWnd, uKey, uBitmapSize, wButtonCount);
        CAllocationRegistry::RegisterRecentAlloc(pToolBar, __FILE__, __LINE__);
        _toolBars[uKey] = pToolBar;
        // Width and height come packed in one value: 0x00160018 is a button 24 wide and 22 high.
        // With five buttons the band's child then needs at least 120 by 28 pixels.
        _dwFirstButtonSize = (DWORD)CallSystem(::SendMessageW, pToolBar->GetHWnd(), TB_GETBUTTONSIZE, 0, 0);

        REBARBANDINFOW band;
        ZeroMemory(&band, sizeof(band));
        // The control tells the structure's layout by cbSize. This is the version 6 layout, while
        // sizeof would also count members that newer Windows headers add.
        band.cbSize = REBARBANDINFOW_V6_SIZE;
        band.fMask = RBBIM_STYLE | RBBIM_TEXT | RBBIM_CHILD | RBBIM_CHILDSIZE | RBBIM_SIZE;
        band.fStyle = RBBS_FIXEDSIZE | RBBS_NOGRIPPER;
        // lpText is a pointer to writable text, so a local array is used instead of a literal.
        wchar_t wszEmpty[1] = {L'\0'};
        band.lpText = wszEmpty;
        band.hwndChild = pToolBar->GetHWnd();
        // The band holds every announced button: the button width (low half) times the count, the
        // button height (high half) and a margin.
        band.cxMinChild = (UINT)wButtonCount * LOWORD(_dwFirstButtonSize);
        band.cyMinChild = HIWORD(_dwFirstButtonSize) + 6;
        band.cx = 0;
        CallSystem(::SendMessageW, hWnd, RB_INSERTBANDW, (WPARAM)-1, (LPARAM)&band);
    } catch (...) {
        // The tool bar goes first, while the window it lives in still exists. The re bar's handle
        // is cleared before the window is destroyed, which is why the local hWnd is used for that.
        DeleteToolBars();
        pApp->RemoveWndFromMapHWND(this);
        SetHWnd(NULL);
        CallSystemReporting(L"CReBar::CReBar()", ::DestroyWindow, hWnd);
        throw;
    }
}

void CReBar::DeleteToolBars()
{
    for (auto& entry : _toolBars) {
        // The registry entry is removed while the pointer is still valid. Clearing the map
        // afterwards makes a second call harmless.
        CAllocationRegistry::UnregisterRecentFree(entry.second, __FILE__, __LINE__);
        delete entry.second;
    }
    _toolBars.clear();
}

CReBar::~CReBar()
{
    // The tool bar's window is a child of this one, so it is deleted before the handle is
    // released.
    DeleteToolBars();
    ReleaseHWnd();
    CConsole::WriteColoredFi(QUOR_COLOR_INFORMATION, L"CReBar::~CReBar() Destruction of window with 'hWnd' %d succeeded.\n",
                             (int)(INT_PTR)GetReleasedHWnd());
}

CToolBar* CReBar::GetFistToolBar() const { return _toolBars.empty() ? NULL : _toolBars.begin()->second; }

HWND CReBar::Show() { return ShowAndRethrow(); }

LRESULT CALLBACK CReBar::StaticReBarWindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    // A static procedure has no object at hand, so it passes on the class procedure kept globally
    // rather than a _pfnControlProc.
    return StaticBarProc<CReBar>(g_pfnReBarClassProc, hWnd, uMsg, wParam, lParam);
}

LRESULT CReBar::SubclassWindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    // The control finishes with the message before ForgetDestroyedBar sees it, and its result is
    // what the sender gets.
    LRESULT lResult = CallBarControlProc(_pfnControlProc, g_pfnReBarClassProc, hWnd, uMsg, wParam, lParam);
    ForgetDestroyedBar(hWnd, uMsg);
    return lResult;
}

} // namespace Quor

// ---------------------------------------------------------------------------------------------
// Exports (no trace lines)
// ---------------------------------------------------------------------------------------------

QUOR_API Quor::CToolBar* CReBar_GetFistToolBar(Quor::CReBar* pReBar)
{
    // The lambda works on the pointer ExportCall hands it, not on the raw argument.
    return Quor::ExportCall<Quor::CReBar>(__func__, Quor::kTraceNone, pReBar, (Quor::CToolBar*)NULL,
                                          [&](Quor::CReBar* p) { return p->GetFistToolBar(); });
}

QUOR_API HWND CReBar_Show(Quor::CReBar* pReBar)
{
    return Quor::ExportCall<Quor::CReBar>(__func__, Quor::kTraceNone, pReBar, (HWND)NULL,
                                          [&](Quor::CReBar* p) { return p->Show(); });
}
