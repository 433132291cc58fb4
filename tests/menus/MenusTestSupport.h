// MenusTestSupport.h - a shown (hidden) frame, solid icons, memory device contexts and the
// choice of the themed or plain drawing path for the menu and bar tests.
#pragma once

#include "QUOR/QUOR.h"
#include "tests/common/PixelTestSupport.h"
#include "tests/common/WindowTestSupport.h"

#include <windows.h>

#include <functional>
#include <string>

namespace MenusTest {

// Calls the function every period on this thread while alive, also from inside modal loops
// (a thread timer); bounds the time a test can wait in one.
using QuorTest::CThreadTicker;

// Dispatches whatever is waiting, for about the given time; a WM_QUIT met is dropped.
inline void PumpFor(DWORD dwMs)
{
    QuorTest::PumpFor(dwMs, QuorTest::QuitInPump::Drop);
}

// The frame's hook forwards to this function (NULL lets every message through).
extern std::function<bool(HWND, UINT, WPARAM, LPARAM)> g_fnFrameHook;

// A library frame with a hidden window of a class unique to the test run.
class CTestFrame {
public:
    explicit CTestFrame(int cx = 600, int cy = 400);
    ~CTestFrame();
    CTestFrame(const CTestFrame&) = delete;
    CTestFrame& operator=(const CTestFrame&) = delete;
    Quor::CMainFrame* Get() const { return _pFrame; }
    HWND GetHWnd() const { return _hWnd; }
    // Destroys the window (the objects stay until the frame is destructed).
    void DestroyWindow();

private:
    Quor::CMainFrame* _pFrame;
    HWND _hWnd;
};

// An icon of one opaque colour; a border of nBorder pixels is transparent.
HICON CreateSolidIcon(COLORREF crColor, int nSize = 13, int nBorder = 0);

// A pixel canvas filled with one colour when made.
class CPixelSurface : public QuorTest::CPixelCanvas {
public:
    CPixelSurface(int cx, int cy, COLORREF crFill) : CPixelCanvas(cx, cy) { Fill(crFill); }
};

// Pins the drawing path of owner-drawn menus for its lifetime: the themed one (theme library
// loaded, the given system version) or the plain one (no theme library, a system before 6.0).
class CDrawingPath {
public:
    enum Path { kPlain, kThemed };
    CDrawingPath(Path path, DWORD dwMajor = 6, DWORD dwMinor = 1);
    ~CDrawingPath();
    CDrawingPath(const CDrawingPath&) = delete;
    CDrawingPath& operator=(const CDrawingPath&) = delete;
};

} // namespace MenusTest
