// WrapperTestSupport.h - application object, message pumping and time bounds for the tests of the
// window and control client classes.
#pragma once

#include "Quor_Wrapper/QuorWndBaseAPI.h"
#include "tests/common/WindowTestSupport.h"

#include <windows.h>

#include <functional>
#include <string>

namespace WrapperTest {

// The program's application object, made through the client class for the whole run.
Quor_Wrapper::CWinApp* GetApp();
void SetApp(Quor_Wrapper::CWinApp* pApp);

// Dispatches messages until the predicate holds or the time is up; true when it held. The
// predicate is asked before any message is dispatched; a WM_QUIT is dispatched too.
inline bool PumpUntil(const std::function<bool()>& done, DWORD dwTimeoutMs)
{
    return done() || QuorTest::PumpUntil(done, dwTimeoutMs, QuorTest::QuitInPump::Dispatch, 10);
}

// Calls the function every period on this thread while alive, also inside modal and library
// loops (a thread timer): answers modal windows and bounds the time a test waits in one.
using CTicker = QuorTest::CThreadTicker;

// A hidden top-level window to put controls on; destroyed with the object.
class CHiddenParent {
public:
    CHiddenParent();
    ~CHiddenParent();
    CHiddenParent(const CHiddenParent&) = delete;
    CHiddenParent& operator=(const CHiddenParent&) = delete;
    HWND Get() const { return _hWnd; }
    // Destroys the window (and its children) before the test deletes the library objects.
    void Destroy();

private:
    HWND _hWnd;
};

// Name of a window class unique within the run (with the process id).
inline std::wstring UniqueClassName(const wchar_t* wszStem)
{
    return QuorTest::UniqueClassName(wszStem, true);
}

// Removes waiting messages, a quit message included.
using QuorTest::DrainMessages;

} // namespace WrapperTest
