// WrapperTestSupport.h - application object, message pumping and time bounds for the tests of the
// window and control client classes.
#pragma once

#include "Quor_Wrapper/QuorWndBaseAPI.h"

#include <windows.h>

#include <functional>
#include <string>

namespace WrapperTest {

// The program's application object, made through the client class for the whole run.
Quor_Wrapper::CWinApp* GetApp();
void SetApp(Quor_Wrapper::CWinApp* pApp);

// Dispatches messages until the predicate holds or the time is up; true when it held.
bool PumpUntil(const std::function<bool()>& done, DWORD dwTimeoutMs);

// Calls the function every period on this thread while alive, also inside modal and library
// loops (a thread timer): answers modal windows and bounds the time a test waits in one.
class CTicker {
public:
    CTicker(UINT uPeriodMs, std::function<void()> fnTick);
    ~CTicker();
    CTicker(const CTicker&) = delete;
    CTicker& operator=(const CTicker&) = delete;

private:
    static void CALLBACK TimerProc(HWND, UINT, UINT_PTR, DWORD);
    UINT_PTR _uTimer;
    std::function<void()> _fnTick;
};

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

// Name of a window class unique within the run.
std::wstring UniqueClassName(const wchar_t* wszStem);

// Removes waiting messages, a quit message included.
void DrainMessages();

} // namespace WrapperTest
