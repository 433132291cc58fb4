/*
 * Gives the layout tests a real parent window whose erase handling can be observed. The parent's
 * window procedure appends a record for each WM_ERASEBKGND to a static list and can store an
 * exception on demand, while the helpers read back child positions and the device context's clip
 * region. Records and the throw message are static, so they are shared by all parents, and
 * creating a new parent resets both.
 */
#include "tests/layout/LayoutTestSupport.h"

#include "QUOR/Exception.h"
#include "QUOR/ExceptionSlot.h"

namespace LayoutTest {

int CTestWnd::s_nLive = 0;
std::vector<CParentWindow::Erase> CParentWindow::s_erases;
const wchar_t* CParentWindow::s_wszThrowOnErase = NULL;

namespace {

const wchar_t kParentClass[] = L"LayoutTestParent";

// The flag follows the result of the registration, so a failed attempt is tried again by the next
// parent.
void RegisterParentClass()
{
    static bool s_bRegistered = false;
    if (s_bRegistered)
        return;
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(wc);
    wc.style = CS_OWNDC;
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = ::GetModuleHandleW(NULL);
    wc.hCursor = ::LoadCursorW(NULL, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = kParentClass;
    s_bRegistered = ::RegisterClassExW(&wc) != 0;
}

} // namespace

CTestWnd* NewTestWnd(HWND hWnd, HWND hWndParent)
{
    CTestWnd* p = new CTestWnd(hWnd, hWndParent);
    QUOR_REGISTER_NEW(p);
    return p;
}

CParentWindow::CParentWindow(int cx, int cy) : _hWnd(NULL)
{
    RegisterParentClass();
    // The window is created with DefWindowProcW and gets WindowProc afterwards, so messages sent
    // during creation are never recorded.
    _hWnd = ::CreateWindowExW(0, kParentClass, L"layout", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 10, 10, cx, cy, NULL,
                              NULL, ::GetModuleHandleW(NULL), NULL);
    ::SetWindowLongPtrW(_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CParentWindow::WindowProc));
    s_erases.clear();
    s_wszThrowOnErase = NULL;
}

CParentWindow::~CParentWindow()
{
    if (_hWnd)
        ::DestroyWindow(_hWnd);
    s_erases.clear();
}

HWND CParentWindow::CreateChild(int cx, int cy)
{
    return ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, cx, cy, _hWnd, NULL,
                             ::GetModuleHandleW(NULL), NULL);
}

RECT CParentWindow::ChildRect(HWND hWndChild)
{
    RECT rc = {0, 0, 0, 0};
    ::GetWindowRect(hWndChild, &rc);
    ::MapWindowPoints(HWND_DESKTOP, ::GetParent(hWndChild), reinterpret_cast<POINT*>(&rc), 2);
    return rc;
}

LRESULT CALLBACK CParentWindow::WindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg == WM_ERASEBKGND) {
        Erase erase = {false, {0, 0, 0, 0}};
        HRGN hRgn = ::CreateRectRgn(0, 0, 0, 0);
        // GetClipRgn returns 1 only if a clip region is set, 0 for none and -1 on error; it fills
        // an existing region, hence the empty one made first.
        if (::GetClipRgn(reinterpret_cast<HDC>(wParam), hRgn) == 1) {
            erase.bHasClipRegion = true;
            ::GetRgnBox(hRgn, &erase.rcClip);
        }
        ::DeleteObject(hRgn);
        s_erases.push_back(erase);
        if (s_wszThrowOnErase) {
            try {
                // Thrown and caught on the spot: the exception is kept in the slot instead of
                // unwinding through the system code that called this procedure.
                throw Quor::CArgumentException(s_wszThrowOnErase, 0);
            } catch (...) {
                Quor::CExceptionSlot::StoreCurrent();
                return 0;
            }
        }
        return 1;
    }
    return ::DefWindowProcW(hWnd, uMsg, wParam, lParam);
}

bool OwnDCHasClipRegion(HWND hWnd)
{
    // With CS_OWNDC, GetDC hands out the window's one lasting context, so a clip region left
    // selected earlier shows up here.
    HDC hDC = ::GetDC(hWnd);
    HRGN hRgn = ::CreateRectRgn(0, 0, 0, 0);
    const bool bHas = ::GetClipRgn(hDC, hRgn) == 1;
    ::DeleteObject(hRgn);
    ::ReleaseDC(hWnd, hDC);
    return bHas;
}

} // namespace LayoutTest
