// CanvasTestSupport.h - application object, a recording parent window and message pumping for
// the blank-window and colour-picker tests.
#pragma once

#include "tests/common/WindowTestSupport.h"

#include <windows.h>

#include <vector>

namespace CanvasTest {

// What the parent window received from its children.
struct ParentEvent {
    UINT uMsg;       // WM_COMMAND or WM_NOTIFY
    WPARAM wParam;
    LPARAM lParam;   // WM_COMMAND only
    HWND hWndFrom;   // WM_NOTIFY only
    UINT_PTR idFrom; // WM_NOTIFY only
    UINT uCode;      // WM_NOTIFY only
};

// A visible top-level window of the application's instance that records WM_COMMAND and
// WM_NOTIFY. Destroyed with the object.
class CParentWindow {
public:
    CParentWindow(int cx = 320, int cy = 240);
    ~CParentWindow();
    CParentWindow(const CParentWindow&) = delete;
    CParentWindow& operator=(const CParentWindow&) = delete;

    HWND GetHWnd() const { return _hWnd; }
    std::vector<ParentEvent>& Events() { return _events; }

private:
    static LRESULT CALLBACK WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    HWND _hWnd;
    std::vector<ParentEvent> _events;
};

// The parent window the tests share (made on first use, destroyed with the program's windows).
CParentWindow& SharedParent();

// Dispatches whatever is waiting, for about the given time; a WM_QUIT is dispatched too.
inline void PumpFor(DWORD dwMs)
{
    QuorTest::PumpFor(dwMs, QuorTest::QuitInPump::Dispatch, 10);
}

// Colour of a client pixel of the window as it is on the screen, after pending paints are done.
COLORREF ClientPixel(HWND hWnd, int x, int y);

// Name of a window class that the system has registered under the application's instance.
bool IsClassRegistered(const wchar_t* wszClassName);

} // namespace CanvasTest
