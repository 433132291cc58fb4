// ControlsTestSupport.h - a recording parent window, images and the application object for the
// tests of buttons, static, edit and progress controls.
#pragma once

#include "tests/common/PixelTestSupport.h"
#include "tests/common/WindowTestSupport.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

namespace Quor {
class CButton;
class CWnd;
}

namespace ControlsTest {

// What the parent window received from its children.
struct Received {
    UINT uMsg;        // WM_NOTIFY or WM_COMMAND
    UINT uCode;       // notification code (WM_NOTIFY)
    UINT_PTR idFrom;  // control id (WM_NOTIFY), WPARAM (WM_COMMAND)
    HWND hwndFrom;    // sender (WM_NOTIFY), LPARAM (WM_COMMAND)
    bool bChecked;    // CButton_GetCheckedForHWnd of the sender when a WM_NOTIFY arrived
};

// A hidden top-level window (mapping and unmapping top-level windows costs seconds under a
// display without window manager) of a class registered with the program's instance (the application
// object's), recording WM_NOTIFY and WM_COMMAND.
class CParentWindow {
public:
    explicit CParentWindow(HINSTANCE hInstance = NULL, bool bVisible = false);
    ~CParentWindow();
    CParentWindow(const CParentWindow&) = delete;
    CParentWindow& operator=(const CParentWindow&) = delete;

    HWND GetHWnd() const { return _hWnd; }
    void Destroy();
    std::vector<Received>& GetReceived();
    // The notification codes received, in order.
    std::vector<UINT> NotifyCodes() const;
    // The WM_COMMANDs with LPARAM 0 (the library's own), as their WPARAMs.
    std::vector<WPARAM> LibraryCommands() const;

private:
    HWND _hWnd;
};

// A 16 x 16 icon of one colour (COLORREF), with an opaque mask.
HICON MakeIcon(COLORREF crColor, int nSize = 16);
using QuorTest::IsIconAlive;
HBITMAP MakeBitmap(int nWidth = 8, int nHeight = 8);
bool IsBitmapAlive(HBITMAP hBitmap);

// Dispatches what is waiting in this thread's queue (a WM_QUIT too), without waiting.
inline void PumpWaiting()
{
    QuorTest::PumpFor(0, QuorTest::QuitInPump::Dispatch);
}

// Canvas for painting a control's handler directly.
using CCanvas = QuorTest::CPixelCanvas;

// Fixture: a fresh parent window per test; the windows are destroyed before the objects, which
// are destructed with CWnd_Destruct at the end.
class ControlsFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Keeps the object for destruction after the parent window is gone.
    template <class T> T* Keep(T* p)
    {
        _objects.push_back(reinterpret_cast<Quor::CWnd*>(p));
        return p;
    }
    HWND Parent() const { return _pParent->GetHWnd(); }
    CParentWindow& ParentWindow() { return *_pParent; }

    CParentWindow* _pParent = nullptr;
    std::vector<Quor::CWnd*> _objects;
};

// A parent's procedure put in front of the recording one (DeletingParentProc): when the parent
// gets the message it waits for, it deletes the button (its window first, or not) and refills
// the freed block with a pattern, so that whatever still reads the object reads the pattern.
struct ButtonDeletion {
    UINT uMsg;  // WM_NOTIFY or WM_COMMAND
    UINT uCode; // notification code (WM_NOTIFY)
    bool bDestroyWindow;
    Quor::CButton* pButton; // NULL once deleted
    WNDPROC pfnRecording;
    void* pReuse; // the size of the deleted object, filled with the pattern; freed by the test
};
extern ButtonDeletion* g_pButtonDeletion;
LRESULT CALLBACK DeletingParentProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

} // namespace ControlsTest
