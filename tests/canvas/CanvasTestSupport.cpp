/*
 * Supplies the ground the canvas tests stand on. Static initialisation sets up the application
 * object, then the first SharedParent call builds the parent window, registering its class on the
 * way. WndProc learns its CParentWindow from the creation parameter and from then on appends the
 * WM_COMMAND and WM_NOTIFY messages it gets to that object's events. ClientPixel forces a repaint
 * before it reads a pixel.
 */
#include "tests/canvas/CanvasTestSupport.h"

namespace CanvasTest {

namespace {

const wchar_t kParentClass[] = L"QuorCanvasTestParent";

// One application object for the whole program: the library's window classes are registered with
// its instance and the window map lives in it.
const bool g_bAppObject = (QuorTest::UseApplicationObject(), true);

} // namespace

CParentWindow::CParentWindow(int cx, int cy) : _hWnd(NULL)
{
    // One registration serves all parents; after a failure the next parent tries again.
    static bool s_bRegistered = false;
    if (!s_bRegistered) {
        WNDCLASSEXW wc = {};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = WndProc;
        wc.hInstance = ::GetModuleHandleW(NULL);
        wc.hbrBackground = (HBRUSH)::GetStockObject(WHITE_BRUSH);
        wc.lpszClassName = kParentClass;
        s_bRegistered = ::RegisterClassExW(&wc) != 0;
    }
    // The object travels as creation parameter because WndProc already runs during this call,
    // before _hWnd is assigned.
    _hWnd = ::CreateWindowExW(0, kParentClass, L"canvas test", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN, 10,
                              10, cx, cy, NULL, NULL, ::GetModuleHandleW(NULL), this);
}

CParentWindow::~CParentWindow()
{
    if (_hWnd)
        ::DestroyWindow(_hWnd);
}

LRESULT CALLBACK CParentWindow::WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg == WM_NCCREATE) {
        CREATESTRUCTW* pcs = (CREATESTRUCTW*)lParam;
        ::SetWindowLongPtrW(hWnd, GWLP_USERDATA, (LONG_PTR)pcs->lpCreateParams);
    }
    // NULL for messages that arrive before WM_NCCREATE; they go to the default procedure.
    CParentWindow* pThis = (CParentWindow*)::GetWindowLongPtrW(hWnd, GWLP_USERDATA);
    if (pThis && uMsg == WM_COMMAND) {
        pThis->_events.push_back({WM_COMMAND, wParam, lParam, NULL, 0, 0});
        return 0;
    }
    if (pThis && uMsg == WM_NOTIFY) {
        // The header is valid only while the message is being sent, so its fields are copied.
        const NMHDR* pHdr = (const NMHDR*)lParam;
        pThis->_events.push_back({WM_NOTIFY, wParam, 0, pHdr->hwndFrom, pHdr->idFrom, pHdr->code});
        return 0;
    }
    return ::DefWindowProcW(hWnd, uMsg, wParam, lParam);
}

CParentWindow& SharedParent()
{
    // Making and destroying a visible top-level window costs seconds under Wine: one for all.
    static CParentWindow* s_pParent = new CParentWindow();
    return *s_pParent;
}

COLORREF ClientPixel(HWND hWnd, int x, int y)
{
    ::RedrawWindow(hWnd, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpFor(30);
    HDC hDC = ::GetDC(hWnd);
    COLORREF cr = ::GetPixel(hDC, x, y);
    ::ReleaseDC(hWnd, hDC);
    return cr;
}

bool IsClassRegistered(const wchar_t* wszClassName)
{
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(wc);
    return ::GetClassInfoExW(::GetModuleHandleW(NULL), wszClassName, &wc) != 0;
}

} // namespace CanvasTest
