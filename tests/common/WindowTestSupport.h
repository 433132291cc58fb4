// WindowTestSupport.h - message pumping, thread tickers, window queries and the program's
// application object for the tests of windows.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace QuorTest {

// What a pump does with a WM_QUIT it takes from the queue.
enum class QuitInPump {
    Fail,     // the test fails and the pump returns false at once
    Drop,     // removed and ignored
    Dispatch, // dispatched like any other message
};

// Waits for messages and dispatches them until the predicate holds (asked after each round of
// waiting messages) or the time is up; true when the predicate held. Waits in slices of at most
// dwSliceMs.
bool PumpUntil(const std::function<bool()>& done, DWORD dwTimeoutMs, QuitInPump quit = QuitInPump::Fail,
               DWORD dwSliceMs = 20);
// Dispatches whatever is waiting, for about the given time (0: only what is waiting now).
void PumpFor(DWORD dwMs, QuitInPump quit = QuitInPump::Fail, DWORD dwSliceMs = 20);
// Removes waiting messages without dispatching them, a quit message included.
void DrainMessages();

// Calls the function every period on this thread while alive, also from inside the modal loops of
// message boxes, dialogs, menus and the library's own loops (a thread timer). Used to answer modal
// windows and to bound the time a test can wait in one. An exception leaving the function fails
// the test instead of crossing the system's dispatch.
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

// Which windows a query returns.
enum class WindowFilter { Any, VisibleOnly };

// Top-level windows of this thread with the class name ("#32770" dialogs, "#32768" menus).
std::vector<HWND> ThreadWindowsOfClass(const wchar_t* wszClassName, WindowFilter filter);
// The whole text of the window (its length asked first).
std::wstring WindowText(HWND hWnd);
// The text of the window as far as a buffer of nMaxCount characters, the terminator included,
// holds it (one WM_GETTEXT, no length asked).
std::wstring WindowTextUpTo(HWND hWnd, int nMaxCount);
// The texts of the window's children of the class, in z order.
std::vector<std::wstring> ChildTexts(HWND hWnd, const wchar_t* wszClassName);

// Name of a window class registered by the test program, unique within the run; with the
// process id before the counter when asked.
std::wstring UniqueClassName(const wchar_t* wszStem, bool bWithProcessId = false);

// Registers a global test environment that makes one Quor::CApp (of the program's instance) for
// the whole program and deletes it at the end. fnBefore runs just before the object is made,
// fnAfter just after. Called from a static initialiser of the test program's own sources (an
// initialiser in this library alone would not be linked); later calls add nothing.
void UseApplicationObject(void (*fnBefore)() = nullptr, void (*fnAfter)() = nullptr);

} // namespace QuorTest
