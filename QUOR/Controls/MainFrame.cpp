/*
 * Implements the top-level window of an application: class registration, creation, message loop,
 * sizing, painting and ownership of menus, bars and content. Show takes a counted use of the
 * window class and creates the window, and Run then pumps messages until WM_QUIT. Messages enter
 * through the static window procedure, which looks up the frame for the handle and passes them to
 * the member procedure and its handlers. Empty polls in Run also drive the deferred deletion
 * queues. The exports at the end wrap the frame for callers outside the library.
 */
#include "QUOR/Controls/MainFrame.h"

#include "QUOR/AllocationRegistry.h"
#include "QUOR/App.h"
#include "QUOR/Console.h"
#include "QUOR/Controls/Menu.h"
#include "QUOR/Controls/MenuItemDraw.h"
#include "QUOR/Controls/ReBar.h"
#include "QUOR/Controls/StatusBar.h"
#include "QUOR/Controls/ToolBar.h"
#include "QUOR/Exception.h"
#include "QUOR/ExceptionSlot.h"
#include "QUOR/Layouter/Layouter.h"
#include "QUOR/Path.h"
#include "QUOR/StringEx.h"

#include <cwchar>
#include <deque>
#include <algorithm>
#include <map>
#include <string>

namespace Quor {

namespace {

// Deferred-destruction queues and their rotation counter. When the library is unloaded the
// queues are discarded without deleting what they still hold.
std::deque<CDestructible*> g_destructibles[3];
// Index of the queue that currently takes new objects; it stays within 0 to 2.
int g_nDestructibleRotation = 0;

// Use counts of the frame window classes, by class name.
std::map<std::wstring, CWndClassUse>& FrameClassUses()
{
    // Allocated once and never deleted, so the map outlives static destruction and a frame
    // destroyed very late can still give back its class use.
    static std::map<std::wstring, CWndClassUse>* s_pUses = new std::map<std::wstring, CWndClassUse>();
    return *s_pUses;
}

// Unregisters and deletes an owned object and clears the field.
template <class T> void DeleteOwned(T*& p)
{
    if (p) {
        // Unregistered while the address still belongs to this object; after the delete a new
        // allocation could be given the same address.
        CAllocationRegistry::UnregisterRecentFree(p, __FILE__, __LINE__);
        delete p;
        p = NULL;
    }
}

// Adds a value to an ownership list unless it is NULL or already there.
template <class T> void KeepOnce(std::vector<T>& list, T value)
{
    if (value && std::find(list.begin(), list.end(), value) == list.end())
        list.push_back(value);
}

} // namespace

// Hands the object over for later deletion. Duplicates are not filtered, so a pointer may be added
// only once. The queues have no lock, so adding and sweeping belong on one thread.
void AddDestructible(CDestructible* pDestructible) { g_destructibles[g_nDestructibleRotation].push_back(pDestructible); }

// Empties the queue after the current one and then makes it the current one, so an object survives
// two sweeps and goes in the third. Example: added at rotation 0, it lies in queue 0; the sweeps
// at rotation 0 and 1 empty queues 1 and 2, and the one at rotation 2 empties (2 + 1) % 3 = 0.
void SweepDestructibles()
{
    std::deque<CDestructible*>& queue = g_destructibles[(g_nDestructibleRotation + 1) % 3];
    while (!queue.empty()) {
        CDestructible* p = queue.front();
        // Taken out before the delete, so a sweep nested in a destructor cannot reach the object
        // again. Objects added by a destructor land in the current queue, not in the one being
        // emptied here.
        queue.pop_front();
        CAllocationRegistry::UnregisterRecentFree(p, __FILE__, __LINE__);
        delete p;
    }
    ++g_nDestructibleRotation;
    if (g_nDestructibleRotation > 2)
        g_nDestructibleRotation = 0;
}

size_t GetPendingDestructibleCount()
{
    return g_destructibles[0].size() + g_destructibles[1].size() + g_destructibles[2].size();
}

// Only prepares the background brush; there is no window and no class use until Show. The flag
// filled in here is handed back to ReleaseBackgroundBrush in the destructor, together with the
// brush.
CMainFrame::CMainFrame(int nBackground)
    : _wszClassName(NULL), _szClassName(NULL), _bSystemBrush(false), _hbrBackground(NULL),
      _hMenuFontNormal(NULL), _hAccel(NULL), _pLayouter(NULL), _pMainContent(NULL), _bHoldsClassUse(false),
      _pMenuBar(NULL), _pStatusBar(NULL), _pToolBar(NULL), _pReBar(NULL), _hLastPopup(NULL), _uWidestLabel(0),
      _uWidestAccelerator(0)
{
    _hbrBackground = MakeBackgroundBrush(nBackground, _bSystemBrush);
}

// Whatever is still registered at this point belongs to the frame and is destroyed with it:
// accelerator table, bars, menu bitmaps, icons and item data, layouter and main content. A caller
// that wants to keep one of them must take it back first.
CMainFrame::~CMainFrame()
{
    if (_hAccel) {
        ::DestroyAcceleratorTable(_hAccel);
        _hAccel = NULL;
    }
    DeleteOwned(_pToolBar);
    DeleteOwned(_pReBar);
    DeleteOwned(_pStatusBar);
    DeleteOwned(_pMenuBar);
    for (HBITMAP hBitmap : _menuItemBitmaps)
        ::DeleteObject(hBitmap);
    _menuItemBitmaps.clear();
    for (HICON hIcon : _menuItemIcons)
        ::DestroyIcon(hIcon);
    _menuItemIcons.clear();
    for (MENUITEMDATA* pData : _menuItemData)
        FreeMenuItemData(pData);
    _menuItemData.clear();
    DeleteOwned(_pLayouter);
    DeleteOwned(_pMainContent);
    // The stored name is the key into the use counts and is needed for the log line, so its copies
    // are freed only after this block.
    if (_bHoldsClassUse && _wszClassName) {
        _bHoldsClassUse = false;
        auto it = FrameClassUses().find(_wszClassName);
        if (it != FrameClassUses().end() && it->second.Release(_wszClassName))
            CConsole::WriteColoredFws(QUOR_COLOR_TRACE,
                                      L"CMainFrame::~CMainFrame() De-registration of WNDCLASSEX '%ls' succeeded.\n",
                                      _wszClassName);
    }
    QUOR_FREE_GLOBAL(_wszClassName);
    _wszClassName = NULL;
    QUOR_FREE_GLOBAL(_szClassName);
    _szClassName = NULL;
    ReleaseBackgroundBrush(_hbrBackground, _bSystemBrush);
    if (_hMenuFontNormal) {
        ::DeleteObject(_hMenuFontNormal);
        _hMenuFontNormal = NULL;
    }
    ReleaseHWnd();
    CConsole::WriteColoredFi(QUOR_COLOR_INFORMATION,
                             L"CMainFrame::~CMainFrame() Destruction of window with 'hWnd' %d succeeded.\n",
                             (int)(INT_PTR)GetReleasedHWnd());
}

// Takes a use of the window class unless the frame already holds one for this name, then creates
// and shows the window. Returns NULL when registration or creation fails. After a failed creation
// the class use stays held, so another Show with the same name goes straight to creating the
// window.
HWND CMainFrame::Show(const wchar_t* wszClassName, const wchar_t* wszTitle, int nWidth, int nHeight,
                      int nShowCommand)
{
    if (!wszClassName || !*wszClassName)
        throw CArgumentException(L"CMainFrame::Show() Argument 'windowClassName' must not be NULL or empty!", 0);

    if (_bHoldsClassUse && _wszClassName && wcscmp(_wszClassName, wszClassName) != 0) {
        // Showing again under another class name gives back the use of the first one.
        auto it = FrameClassUses().find(_wszClassName);
        if (it != FrameClassUses().end())
            it->second.Release(_wszClassName);
        _bHoldsClassUse = false;
    }
    if (!_bHoldsClassUse) {
        // Without a held use the stored names are stale or NULL and are replaced. With a held use
        // they already equal the argument and stay.
        QUOR_FREE_GLOBAL(_wszClassName);
        QUOR_FREE_GLOBAL(_szClassName);
        _wszClassName = CString::Copy(wszClassName);
        _szClassName = CString::ToNarrow(wszClassName);
    }
    CApp* pApp = CApp::GetInstance();
    HINSTANCE hInstance = pApp ? pApp->GetHInstance() : NULL;

    if (!_bHoldsClassUse) {
        // The index operator creates an entry on first use of a name, so frames with the same
        // class name share one count.
        CWndClassUse& use = FrameClassUses()[wszClassName];
        WNDCLASSEXW wc;
        ZeroMemory(&wc, sizeof(wc));
        wc.cbSize = sizeof(WNDCLASSEXW);
        wc.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
        wc.hInstance = hInstance;
        wc.hIcon = ::LoadIconW(NULL, IDI_APPLICATION);
        wc.hIconSm = ::LoadIconW(NULL, IDI_APPLICATION);
        wc.hCursor = ::LoadCursorW(NULL, IDC_ARROW);
        // No class brush: the system deletes a class brush when the class goes, and a class can
        // outlive the frame that registered it (taken over by the next one). Each frame erases
        // with its own brush (OnEraseBackground).
        wc.hbrBackground = NULL;
        wc.lpszClassName = wszClassName;
        wc.lpfnWndProc = StaticMainFrameWindowProc;
        bool bRegistered = false;
        // On failure _bHoldsClassUse stays false, so the destructor gives nothing back and a later
        // Show tries to register again.
        if (!use.Acquire(wc, &bRegistered)) {
            CConsole::WriteColoredFws(QUOR_COLOR_ERROR, L"CMainFrame::Show() Registration of WNDCLASSEX '%ls' failed!\n",
                                      wszClassName);
            return NULL;
        }
        if (bRegistered)
            CConsole::WriteColoredFws(QUOR_COLOR_INFORMATION,
                                      L"CMainFrame::Show() Registration of WNDCLASSEX '%ls' succeeded.\n", wszClassName);
        _bHoldsClassUse = true;
    }

    HWND hWnd = CreateBoundWindow(0, wszClassName, wszTitle, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, nWidth,
                                  nHeight, NULL, NULL, hInstance, NULL);
    // Read directly after the creation, before console output or other calls can change the error
    // code.
    DWORD dwError = ::GetLastError();
    if (hWnd) {
        // Creation already sends messages through StaticMainFrameWindowProc and its BindWindow
        // call, so the handle is stored only if none is set yet. A different handle is reported
        // but not replaced.
        if (GetHWnd() == NULL)
            SetHWnd(hWnd);
        else if (GetHWnd() != hWnd)
            CConsole::WriteColoredFi(QUOR_COLOR_ERROR, L"CMainFrame::Show() Missmatching 'hWnd' %d!\n",
                                     (int)(INT_PTR)GetHWnd());
        CConsole::WriteColoredFi(QUOR_COLOR_INFORMATION,
                                 L"CMainFrame::Show() Creation of window with 'hWnd' %d succeeded.\n",
                                 (int)(INT_PTR)hWnd);
        ::PostMessageW(hWnd, GetWindowCreatedMessage(), 0, 0);
        CallSystem(::ShowWindow, hWnd, nShowCommand);
        return hWnd;
    }
    CConsole::WriteColoredFdw(QUOR_COLOR_ERROR, L"CMainFrame::Show() Window creation not successful! Error code is: %d\n",
                              dwError);
    return NULL;
}

void CMainFrame::DispatchLoopMessage(MSG& msg)
{
    if (_hAccel) {
        if (CallSystem(::TranslateAcceleratorW, GetHWnd(), _hAccel, &msg) == 0)
            ::TranslateMessage(&msg);
    }
    CallSystem(::DispatchMessageW, &msg);
}

// Alternates between polling and blocking. Up to 64 polls run at first; when they are used up,
// GetMessageW waits for one message and grants 16 more. An empty poll calls the idle procedure, if
// given, and sweeps the deferred deletions. With an empty queue from the start this makes 64 idle
// calls, then the thread sleeps until a message arrives, and 16 more idle calls follow if nothing
// else comes.
int CMainFrame::Run(IDLEPROC pfnIdle)
{
    bool bQuit = false;
    int nCounter = 64;
    MSG msg;
    ZeroMemory(&msg, sizeof(msg));
    while (!bQuit) {
        if (nCounter > 0) {
            // The NULL window handle fetches messages for all windows of the thread, and WM_QUIT,
            // which belongs to no window.
            if (::PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE)) {
                if (msg.message == WM_QUIT)
                    bQuit = true;
                else
                    DispatchLoopMessage(msg);
            } else {
                if (pfnIdle)
                    pfnIdle(GetHWnd());
                SweepDestructibles();
            }
            // Counts messages and empty polls alike, so a busy stretch can use up the polls
            // without a single idle call.
            --nCounter;
        } else {
            BOOL bResult = ::GetMessageW(&msg, NULL, 0, 0);
            if (bResult == 0) {
                bQuit = true;
            } else if (bResult == -1) {
                // Nothing valid was retrieved: end instead of dispatching garbage.
                CConsole::WriteColoredFdw(QUOR_COLOR_ERROR,
                                          L"CMainFrame::Run() GetMessage failed! Error code is: %d\n", ::GetLastError());
                return -1;
            } else {
                DispatchLoopMessage(msg);
            }
            nCounter = 16;
        }
    }
    // The loop ends here only with WM_QUIT in msg, whose wParam is the exit code given to
    // PostQuitMessage.
    return (int)msg.wParam;
}

// Swaps the table and returns the previous one, which the frame no longer destroys; that is now up
// to the caller. The table set last is destroyed with the frame.
HACCEL CMainFrame::SetAcceleratorTable(HACCEL hAccel)
{
    HACCEL hPrevious = _hAccel;
    _hAccel = hAccel;
    return hPrevious;
}

// Swaps the layouter without deleting the old one: ownership of the returned pointer passes to the
// caller, that of the new one to the frame. NULL just takes the current one out.
CLayouter* CMainFrame::LayouterRegister(CLayouter* pLayouter)
{
    CLayouter* pPrevious = _pLayouter;
    _pLayouter = pLayouter;
    return pPrevious;
}

// Same exchange of ownership as for the layouter. The content window is resized by the next
// WM_SIZE, not here.
CWnd* CMainFrame::MainContentRegister(CWnd* pMainContent)
{
    CWnd* pPrevious = _pMainContent;
    _pMainContent = pMainContent;
    return pPrevious;
}

LRESULT CALLBACK CMainFrame::StaticMainFrameWindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    // A C++ exception must not unwind through the system code that calls a window procedure, so
    // the whole body runs inside the guard, with a result chosen by message to fall back on.
    return GuardSystemCall(NeutralResult(uMsg), [&]() -> LRESULT {
        CMainFrame* pFrame = QueryFamily<CMainFrame>(BindWindow(hWnd));
        if (!pFrame) {
            CConsole::WriteColoredFi(QUOR_COLOR_ERROR,
                                     L"StaticMainFrameWindowProc: Unable to associate current 'hWnd' %d to a CMainFrame "
                                     L"object.\n",
                                     (int)(INT_PTR)hWnd);
            // A window without a frame still gets the default handling, so its messages are
            // answered.
            return ::DefWindowProcW(hWnd, uMsg, wParam, lParam);
        }
        return pFrame->MainFrameWindowProc(hWnd, uMsg, wParam, lParam);
    });
}

// Gives the prepended procedure the first look: when it returns false the message counts as
// handled and the result is 0. Otherwise the handlers run, and except for WM_ERASEBKGND their
// results are dropped and DefWindowProcW follows. For WM_CLOSE this means that OnClose posts the
// quit message first and the default handling then destroys the window.
LRESULT CMainFrame::MainFrameWindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (_pfnPrependet && !_pfnPrependet(hWnd, uMsg, wParam, lParam))
        return 0;
    switch (uMsg) {
    case WM_SIZE: OnSize(hWnd, wParam, lParam); break;
    case WM_PAINT: {
        // The braces of this case end the paint pass before DefWindowProcW is reached below.
        CPaintPass pass(hWnd);
        RECT rcWindow = {0, 0, 0, 0};
        ::GetWindowRect(hWnd, &rcWindow);
        CPaintContext context(pass.GetPaintStruct(), rcWindow);
        OnPaint(hWnd, &context);
        break;
    }
    case WM_CLOSE: OnClose(hWnd, wParam, lParam); break;
    case WM_DRAWITEM: OnDrawItem(hWnd, wParam, lParam); break;
    case WM_MEASUREITEM: OnMeasureItem(hWnd, wParam, lParam); break;
    case WM_INITMENUPOPUP: OnInitMenuPopup((HMENU)wParam); break;
    case WM_ERASEBKGND: return OnEraseBackground(hWnd, wParam, lParam);
    default: break;
    }
    return ::DefWindowProcW(hWnd, uMsg, wParam, lParam);
}

// The message carries the device context in wParam. Without a brush of its own the frame uses the
// system's workspace brush, which is owned by the system and never deleted.
LRESULT CMainFrame::OnEraseBackground(HWND hWnd, WPARAM wParam, LPARAM)
{
    return EraseWithBrush(hWnd, (HDC)wParam, _hbrBackground ? _hbrBackground : ::GetSysColorBrush(COLOR_APPWORKSPACE));
}

// Ends Run with exit code 0, as the loop returns the value posted here.
LRESULT CMainFrame::OnClose(HWND, WPARAM, LPARAM)
{
    ::PostQuitMessage(0);
    return 0;
}

// Divides the client area among the bars, the layouter and the main content. A width or height of
// 0, as in a minimized window, changes nothing, so the previous layout is kept.
LRESULT CMainFrame::OnSize(HWND hWnd, WPARAM wParam, LPARAM lParam)
{
    int nFlag = (int)wParam;
    CConsole::WriteColoredFi(QUOR_COLOR_INFORMATION, L"CMainFrame::OnSize() Handle WM_SIZE with flag %d.\n", nFlag);
    if (LOWORD(lParam) == 0) {
        CConsole::WriteColoredFi(QUOR_COLOR_INFORMATION,
                                 L"CMainFrame::OnSize() Handling WM_SIZE with flag %d rejected, width == 0.\n", nFlag);
        return 0;
    }
    if (HIWORD(lParam) == 0) {
        CConsole::WriteColoredFi(QUOR_COLOR_INFORMATION,
                                 L"CMainFrame::OnSize() Handling WM_SIZE with flag %d rejected, height == 0.\n", nFlag);
        return 0;
    }

    // The bars place themselves first; what they take is left out of the layout.
    int nStatus = PlaceBar(_pStatusBar, wParam, lParam);
    int nTool = PlaceBar(_pToolBar, wParam, lParam);
    int nReBar = PlaceBar(_pReBar, wParam, lParam);
    // Two pixels separate a visible tool bar from what lies below; a rebar gets no gap. Example: a
    // tool bar of 28, no rebar, a status bar of 20 and a client height of 600 give nTopUsed = 28 +
    // 2 + 0 = 30, so the main content starts at 30 and is 600 - 20 - 30 = 550 high.
    int nGap = nTool > 0 ? 2 : 0;
    int nTopUsed = nTool + nGap + nReBar;

    RECT rcClient = {0, 0, 0, 0};
    ::GetClientRect(hWnd, &rcClient);
    if (_pLayouter) {
        RECT rcLayout = rcClient;
        rcLayout.top += nTopUsed;
        rcLayout.bottom -= nStatus;
        _pLayouter->Layout(rcLayout);
    }
    if (_pMainContent) {
        // Turns negative when the bars need more than the client height; the call below then
        // passes 0.
        int nHeight = (rcClient.bottom - rcClient.top) - nStatus - nTopUsed;
        CallSystem(::MoveWindow, _pMainContent->GetHWnd(), rcClient.left, rcClient.top + nTopUsed,
                   rcClient.right - rcClient.left, nHeight > 0 ? nHeight : 0, TRUE);
    }
    return 0;
}

// Forwards WM_SIZE so that the bar can adjust itself to the frame, then measures the height it
// takes. A missing bar or one without a window counts as 0, so OnSize needs no case for it.
int CMainFrame::PlaceBar(CWnd* pBar, WPARAM wParam, LPARAM lParam)
{
    if (!pBar || !pBar->GetHWnd())
        return 0;
    CallSystem(::SendMessageW, pBar->GetHWnd(), WM_SIZE, wParam, lParam);
    RECT rc = pBar->GetClientRect();
    return rc.bottom - rc.top > 0 ? rc.bottom - rc.top : 0;
}

CMenuBar* CMainFrame::MenuBarCreateAndRegister()
{
    if (_pMenuBar)
        throw CNotSupportedException(L"CMainFrame::MenuBarCreateAndRegister() A menu bar already exists!");
    CMenuBar* pMenuBar = new CMenuBar(CMenuBar::GetFrameAccessKey());
    // Stored before the registry call, so the frame already owns the object should that call
    // throw.
    _pMenuBar = pMenuBar;
    CAllocationRegistry::RegisterRecentAlloc(pMenuBar, __FILE__, __LINE__);
    return pMenuBar;
}

// A frame has either a tool bar or a rebar, never both, so either one blocks this call. If the
// constructor throws, the field is still NULL and another attempt is possible.
CToolBar* CMainFrame::ToolBarCreateAndRegister(HWND hWndParent, UINT uId, int nBitmapSize, WORD wCount)
{
    if (_pToolBar || _pReBar)
        throw CNotSupportedException(L"CMainFrame::ToolBarCreateAndRegister() A tool bar/re bar already exists!");
    CToolBar* pToolBar = new CToolBar(hWndParent, uId, (UINT)nBitmapSize, wCount);
    _pToolBar = pToolBar;
    CAllocationRegistry::RegisterRecentAlloc(pToolBar, __FILE__, __LINE__);
    return pToolBar;
}

CReBar* CMainFrame::ReBarCreateAndRegister(HWND hWndParent, UINT uKey, int nBitmapSize, WORD wCount)
{
    if (_pToolBar || _pReBar)
        throw CNotSupportedException(L"CMainFrame::ReBarCreateAndRegister() A tool bar/re bar already exists!");
    CReBar* pReBar = new CReBar(hWndParent, uKey, (UINT)nBitmapSize, wCount);
    _pReBar = pReBar;
    CAllocationRegistry::RegisterRecentAlloc(pReBar, __FILE__, __LINE__);
    return pReBar;
}

CStatusBar* CMainFrame::StatusBarCreateAndRegister(HWND hWndParent)
{
    if (_pStatusBar)
        throw CNotSupportedException(L"CMainFrame::StatusBarCreateAndRegister() A status bar already exists!");
    CStatusBar* pStatusBar = new CStatusBar(hWndParent);
    _pStatusBar = pStatusBar;
    CAllocationRegistry::RegisterRecentAlloc(pStatusBar, __FILE__, __LINE__);
    return pStatusBar;
}

// Creates the object through the overload above and then its window with the given parts. A
// failure in Create undoes the registration and passes the exception on.
CStatusBar* CMainFrame::StatusBarCreateAndRegister(HWND hWndParent, UINT uId, int nParts, const float* pfFractions)
{
    CStatusBar* pStatusBar = StatusBarCreateAndRegister(hWndParent);
    try {
        pStatusBar->Create(uId, nParts, pfFractions);
    } catch (...) {
        // A status bar without a window would block every later attempt.
        DeleteOwned(_pStatusBar);
        throw;
    }
    return pStatusBar;
}

// Attaches the menu bar once: without a menu bar, or after an earlier attempt, it returns false
// and leaves the window alone.
bool CMainFrame::MenuBarApplyForHwnd(HWND hWnd)
{
    if (!_pMenuBar || _pMenuBar->IsApplied())
        return false;
    CSystemCallScope scope;
    BOOL bResult = ::SetMenu(hWnd, _pMenuBar->GetHMenuBar());
    _pMenuBar->SetApplied();
    // SetMenu can run window procedures. What the scope kept from them is thrown only after the
    // menu bar is marked as applied.
    scope.Rethrow();
    return bResult == 1;
}

// The frame deletes the listed handles in its destructor. Keeping each only once prevents a double
// deletion when several menu items share a bitmap; the same holds for icons and item data below.
void CMainFrame::AddMenuItemBitmap(HBITMAP hBitmap) { KeepOnce(_menuItemBitmaps, hBitmap); }

void CMainFrame::AddMenuItemIcon(HICON hIcon) { KeepOnce(_menuItemIcons, hIcon); }

void CMainFrame::AddMenuItemData(MENUITEMDATA* pData) { KeepOnce(_menuItemData, pData); }

// Repaints the area of the last layout by erasing it, with the device context clipped to that
// rectangle. The erase goes through SendMessageW, so the prepended procedure sees it too. Without
// a layouter, or with an empty rectangle, nothing is drawn.
LRESULT CMainFrame::OnPaint(HWND hWnd, CPaintContext* pContext)
{
    if (!_pLayouter || !pContext)
        return 0;
    RECT rc = _pLayouter->GetLastLayoutRect();
    if (rc.right - rc.left <= 0 || rc.bottom - rc.top <= 0)
        return 0;
    HDC hDC = pContext->GetHDC();
    HRGN hRegion = ::CreateRectRgnIndirect(&rc);
    if (!hRegion)
        return 0;
    ::SelectClipRgn(hDC, hRegion);
    CSystemCallScope scope;
    ::SendMessageW(hWnd, WM_ERASEBKGND, (WPARAM)hDC, 0);
    // The class keeps its device context (CS_OWNDC): later painting must not stay clipped.
    ::SelectClipRgn(hDC, NULL);
    ::DeleteObject(hRegion);
    // Rethrown only after the clipping is reset and the region deleted, so an exception from the
    // erase leaves neither behind.
    scope.Rethrow();
    return 0;
}

// Replaces the part of the title after the first " - " with the file name of the path. Example:
// with "Editor - a.txt" the dash is found at 6, the left part is "Editor", and the file name
// "b.txt" gives "Editor - b.txt". A title without the separator, or starting with it, is kept
// whole and extended.
void CMainFrame::SetFileNameToWindowTitleForHWnd(HWND hWnd, const wchar_t* wszPath)
{
    if (!hWnd)
        return;
    int nLength = ::GetWindowTextLengthW(hWnd);
    if (nLength < 0)
        nLength = 0;
    // One character more for the terminator. GPTR zeroes the block, so the text reads as empty if
    // GetWindowTextW copies nothing.
    wchar_t* wszText = (wchar_t*)::GlobalAlloc(GPTR, ((size_t)nLength + 1) * sizeof(wchar_t));
    if (!wszText)
        return;
    QUOR_REGISTER_GLOBAL(wszText);
    ::GetWindowTextW(hWnd, wszText, nLength + 1);

    wchar_t* wszFileName = CPath::GetFileName(wszPath);

    wchar_t* wszLeft = NULL;
    int nDash = CString::IndexOfString(wszText, L" - ");
    if (nDash > 0)
        wszLeft = CString::Left(wszText, (unsigned)nDash);

    wchar_t* wszTitle = (wchar_t*)::GlobalAlloc(GPTR, kTitleChars * sizeof(wchar_t));
    if (wszTitle) {
        QUOR_REGISTER_GLOBAL(wszTitle);
        // Bounded: file names come from the user and may be long; the title is cut.
        _snwprintf(wszTitle, kTitleChars - 1, L"%ls - %ls", wszLeft ? wszLeft : wszText,
                   wszFileName ? wszFileName : L"");
        // _snwprintf writes no terminator when the text is cut, so the last character is set here.
        wszTitle[kTitleChars - 1] = L'\0';
    }
    // SetWindowTextW sends a message to the window procedure, whose handlers may throw. The four
    // buffers are freed before the exception goes on.
    CSystemCallScope scope;
    if (wszTitle)
        ::SetWindowTextW(hWnd, wszTitle);
    QUOR_FREE_GLOBAL(wszTitle);
    QUOR_FREE_GLOBAL(wszLeft);
    CPath::FreeResult(wszFileName);
    QUOR_FREE_GLOBAL(wszText);
    scope.Rethrow();
}

int CMainFrame::GetClassUseCount(const wchar_t* wszClassName)
{
    if (!wszClassName)
        return 0;
    // Looks the name up with find, since the index operator would add an entry for a mere query.
    auto it = FrameClassUses().find(wszClassName);
    return it == FrameClassUses().end() ? 0 : it->second.GetCount();
}

} // namespace Quor

// ---------------------------------------------------------------------------------------------
// Exports (the family writes no trace lines)
// ---------------------------------------------------------------------------------------------

using Quor::CLayouter;
using Quor::CMainFrame;
using Quor::CWnd;
using Quor::ExportCall;
using Quor::ExportCallVoid;
using Quor::kTraceNone;

QUOR_API void CMainFrame_AddDestructible(Quor::CDestructible* pDestructible) { Quor::AddDestructible(pDestructible); }

QUOR_API bool CMainFrame_CheckType(CMainFrame* pFrame) { return Quor::CheckTypeExport<CMainFrame>(pFrame); }

QUOR_API CMainFrame* CMainFrame_Construct(int nBackground) { return QUOR_CONSTRUCT(CMainFrame, nBackground); }

QUOR_API bool CMainFrame_Destruct(CMainFrame* pFrame) { return QUOR_DESTRUCT(CMainFrame, pFrame); }

QUOR_API HACCEL CMainFrame_GetAcceleratorTable(CMainFrame* pFrame)
{
    return ExportCall<CMainFrame>(__func__, kTraceNone, pFrame, (HACCEL)NULL,
                                  [&](CMainFrame* p) { return p->GetAcceleratorTable(); });
}

// Returns true only when another layouter was replaced: a first registration gives false, as does
// a refused pointer. The replaced one is neither returned nor deleted by the frame, so fetch it
// with CMainFrame_LayouterUnregister beforehand.
QUOR_API bool CMainFrame_LayouterRegister(CMainFrame* pFrame, CLayouter* pLayouter)
{
    return ExportCall<CMainFrame>(__func__, kTraceNone, pFrame, false, [&](CMainFrame* p) {
        // Only a layouter may be laid out by the frame.
        if (pLayouter && !Quor::QueryFamily<CLayouter>(pLayouter))
            return false;
        return p->LayouterRegister(pLayouter) != NULL;
    });
}

// Hands the layouter back to the caller, who must delete it from now on; NULL if none was
// registered.
QUOR_API CLayouter* CMainFrame_LayouterUnregister(CMainFrame* pFrame)
{
    return ExportCall<CMainFrame>(__func__, kTraceNone, pFrame, (CLayouter*)NULL,
                                  [&](CMainFrame* p) { return p->LayouterRegister(NULL); });
}

// As with the layouter, the result tells whether earlier content was replaced, not whether the
// call was accepted. Passing NULL takes the content out without returning it.
QUOR_API bool CMainFrame_MainContentRegister(CMainFrame* pFrame, CWnd* pWnd)
{
    return ExportCall<CMainFrame>(__func__, kTraceNone, pFrame, false, [&](CMainFrame* p) {
        if (pWnd && !Quor::QueryFamily<CWnd>(pWnd))
            return false;
        return p->MainContentRegister(pWnd) != NULL;
    });
}

QUOR_API CWnd* CMainFrame_MainContentUnregister(CMainFrame* pFrame)
{
    return ExportCall<CMainFrame>(__func__, kTraceNone, pFrame, (CWnd*)NULL,
                                  [&](CMainFrame* p) { return p->MainContentRegister(NULL); });
}

// Posts to the queue of the calling thread, so it ends Run only when called on the thread that
// runs the loop.
QUOR_API void CMainFrame_PostQuitMessage(int nExitCode) { ::PostQuitMessage(nExitCode); }

QUOR_API void CMainFrame_RegisterWindowProcPrependet(CMainFrame* pFrame, WNDPROCPREPENDET pfnPrependet)
{
    ExportCallVoid<CMainFrame>(__func__, kTraceNone, pFrame,
                               [&](CMainFrame* p) { p->RegisterWindowProcPrependet(pfnPrependet); });
}

QUOR_API int CMainFrame_Run(CMainFrame* pFrame, IDLEPROC pfnIdle)
{
    // Run itself also returns -1, when GetMessageW fails.
    return ExportCall<CMainFrame>(__func__, kTraceNone, pFrame, -1, [&](CMainFrame* p) { return p->Run(pfnIdle); });
}

QUOR_API HACCEL CMainFrame_SetAcceleratorTable(CMainFrame* pFrame, HACCEL hAccel)
{
    return ExportCall<CMainFrame>(__func__, kTraceNone, pFrame, (HACCEL)NULL,
                                  [&](CMainFrame* p) { return p->SetAcceleratorTable(hAccel); });
}

QUOR_API void CMainFrame_SetFileNameToWindowTitle(CMainFrame* pFrame, const wchar_t* wszPath)
{
    ExportCallVoid<CMainFrame>(__func__, kTraceNone, pFrame, [&](CMainFrame* p) {
        // Before Show the handle is NULL, and the call then returns without doing anything.
        CMainFrame::SetFileNameToWindowTitleForHWnd(p->GetHWnd(), wszPath);
    });
}

QUOR_API void CMainFrame_SetFileNameToWindowTitleForHWnd(HWND hWnd, const wchar_t* wszPath)
{
    CMainFrame::SetFileNameToWindowTitleForHWnd(hWnd, wszPath);
}

QUOR_API HWND CMainFrame_Show(CMainFrame* pFrame, const wchar_t* wszClassName, const wchar_t* wszTitle, SIZE size,
                              int nShowCommand)
{
    return ExportCall<CMainFrame>(__func__, kTraceNone, pFrame, (HWND)NULL, [&](CMainFrame* p) {
        return p->Show(wszClassName, wszTitle, size.cx, size.cy, nShowCommand);
    });
}

QUOR_API void CMainFrame_Sleep(DWORD dwMilliseconds) { ::Sleep(dwMilliseconds); }

// Bars and menus of the frame.

QUOR_API Quor::CReBar* CMainFrame_GetReBar(CMainFrame* pFrame)
{
    // The frame keeps ownership of the bar it returns, as it does for the status bar, tool bar and
    // menu bar below.
    return ExportCall<CMainFrame>(__func__, kTraceNone, pFrame, (Quor::CReBar*)NULL,
                                  [&](CMainFrame* p) { return p->GetReBar(); });
}

QUOR_API Quor::CStatusBar* CMainFrame_GetStatusBar(CMainFrame* pFrame)
{
    return ExportCall<CMainFrame>(__func__, kTraceNone, pFrame, (Quor::CStatusBar*)NULL,
                                  [&](CMainFrame* p) { return p->GetStatusBar(); });
}

QUOR_API Quor::CToolBar* CMainFrame_GetToolBar(CMainFrame* pFrame)
{
    return ExportCall<CMainFrame>(__func__, kTraceNone, pFrame, (Quor::CToolBar*)NULL,
                                  [&](CMainFrame* p) { return p->GetToolBar(); });
}

QUOR_API HWND CMainFrame_HToolBar(CMainFrame* pFrame)
{
    return ExportCall<CMainFrame>(__func__, kTraceNone, pFrame, (HWND)NULL, [&](CMainFrame* p) {
        // A frame without a tool bar, for example one with a rebar, gives NULL.
        return p->GetToolBar() ? p->GetToolBar()->GetHWnd() : (HWND)NULL;
    });
}

QUOR_API Quor::CMenuBar* CMainFrame_MenuBar(CMainFrame* pFrame)
{
    return ExportCall<CMainFrame>(__func__, kTraceNone, pFrame, (Quor::CMenuBar*)NULL,
                                  [&](CMainFrame* p) { return p->GetMenuBar(); });
}

QUOR_API bool CMainFrame_MenuBarApplyForHwnd(CMainFrame* pFrame, HWND hWnd)
{
    return ExportCall<CMainFrame>(__func__, kTraceNone, pFrame, false,
                                  [&](CMainFrame* p) { return p->MenuBarApplyForHwnd(hWnd); });
}

QUOR_API HBITMAP CMainFrame_PrepareMenuItemBitmapFromIcon(CMainFrame* pFrame, HICON hIcon, int nInsetX, int nInsetY)
{
    return ExportCall<CMainFrame>(__func__, kTraceNone, pFrame, (HBITMAP)NULL, [&](CMainFrame* p) {
        return Quor::PrepareMenuItemBitmapFromIcon(p->GetHWnd(), hIcon, nInsetX, nInsetY);
    });
}

QUOR_API Quor::CReBar* CMainFrame_ReBarCreateAndRegister(CMainFrame* pFrame, HWND hWndParent, UINT uKey,
                                                         int nBitmapSize, WORD wCount)
{
    return ExportCall<CMainFrame>(__func__, kTraceNone, pFrame, (Quor::CReBar*)NULL, [&](CMainFrame* p) {
        return p->ReBarCreateAndRegister(hWndParent, uKey, nBitmapSize, wCount);
    });
}

QUOR_API Quor::CStatusBar* CMainFrame_StatusBarCreateAndRegister(CMainFrame* pFrame, HWND hWndParent, UINT uId,
                                                                 int nParts, float* pfFractions)
{
    return ExportCall<CMainFrame>(__func__, kTraceNone, pFrame, (Quor::CStatusBar*)NULL, [&](CMainFrame* p) {
        // The four arguments select the overload that also creates the window, so a failed attempt
        // leaves no status bar registered.
        return p->StatusBarCreateAndRegister(hWndParent, uId, nParts, pfFractions);
    });
}

QUOR_API Quor::CToolBar* CMainFrame_ToolBarCreateAndRegister(CMainFrame* pFrame, HWND hWndParent, UINT uId,
                                                             int nBitmapSize, WORD wCount)
{
    return ExportCall<CMainFrame>(__func__, kTraceNone, pFrame, (Quor::CToolBar*)NULL, [&](CMainFrame* p) {
        return p->ToolBarCreateAndRegister(hWndParent, uId, nBitmapSize, wCount);
    });
}
