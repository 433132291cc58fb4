// WindowsTestSupport.h - application object, message pumping and answering of modal windows for
// the window tests.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace WindowsTest {

// Waits for messages and dispatches them until the predicate holds or the time is up; true when
// the predicate held.
bool PumpUntil(const std::function<bool()>& done, DWORD dwTimeoutMs);
// Dispatches whatever is waiting, for about the given time.
void PumpFor(DWORD dwMs);

// Calls the function every period on this thread while alive, also from inside the modal loops of
// message boxes, dialogs and the library's own loops (a thread timer). Used to answer modal
// windows and to bound the time a test can wait in one.
class CThreadTicker {
public:
    CThreadTicker(UINT uPeriodMs, std::function<void()> fnTick);
    ~CThreadTicker();
    CThreadTicker(const CThreadTicker&) = delete;
    CThreadTicker& operator=(const CThreadTicker&) = delete;
    DWORD GetElapsedMs() const { return ::GetTickCount() - _dwStart; }

private:
    static void CALLBACK TimerProc(HWND, UINT, UINT_PTR, DWORD);
    UINT_PTR _uTimer;
    DWORD _dwStart;
    std::function<void()> _fnTick;
    CThreadTicker* _pPrevious;
};

// Visible top-level windows of this thread with the class name.
std::vector<HWND> ThreadWindowsOfClass(const wchar_t* wszClassName);
std::wstring WindowText(HWND hWnd);
// The texts of the window's children of the class, in z order.
std::vector<std::wstring> ChildTexts(HWND hWnd, const wchar_t* wszClassName);

// Name of a window class registered by the test program, unique within the run.
std::wstring UniqueClassName(const wchar_t* wszStem);

} // namespace WindowsTest
