/*
 * Lets tests work with a message queue: it pumps messages until a condition or a time limit, runs
 * callbacks from thread timers, and finds windows and their texts. Timer callbacks run only while
 * the thread dispatches messages, so a CThreadTicker needs PumpUntil, PumpFor or a modal loop to
 * tick. TimerProc receives a timer id but no object, so live tickers form a linked list from
 * g_pTickers in which it looks for the match. Separately, UseApplicationObject has googletest hold
 * a Quor::CApp around the tests.
 */
#include "tests/common/WindowTestSupport.h"

#include "QUOR/App.h"

#include <gtest/gtest.h>

#include <cwchar>

namespace QuorTest {

namespace {

// Live tickers, the newest first (a plain pointer: nothing to destroy at exit).
CThreadTicker* g_pTickers = NULL;

// googletest owns this object and calls SetUp before the first test and TearDown after the last.
// fnBefore runs ahead of the CApp's construction, fnAfter once it exists; either may be null.
class CAppEnvironment : public ::testing::Environment {
public:
    CAppEnvironment(void (*fnBefore)(), void (*fnAfter)()) : _fnBefore(fnBefore), _fnAfter(fnAfter) {}
    void SetUp() override
    {
        if (_fnBefore)
            _fnBefore();
        _pApp = new Quor::CApp(::GetModuleHandleW(NULL));
        if (_fnAfter)
            _fnAfter();
    }
    void TearDown() override
    {
        delete _pApp;
        _pApp = NULL;
    }

private:
    void (*_fnBefore)();
    void (*_fnAfter)();
    Quor::CApp* _pApp = NULL;
};

struct EnumData {
    const wchar_t* wszClassName;
    WindowFilter filter;
    std::vector<HWND>* pResult;
};

// Serves top-level and child enumeration alike. The EnumData can live on the caller's stack
// because both enumerations finish before they return.
BOOL CALLBACK CollectOfClass(HWND hWnd, LPARAM lParam)
{
    EnumData* pData = (EnumData*)lParam;
    wchar_t wszClass[128] = {};
    ::GetClassNameW(hWnd, wszClass, 127);
    if (_wcsicmp(wszClass, pData->wszClassName) == 0 &&
        (pData->filter == WindowFilter::Any || ::IsWindowVisible(hWnd)))
        pData->pResult->push_back(hWnd);
    return TRUE;
}

} // namespace

// Each round handles waiting messages, then tests done, then the time, so done is asked at least
// once even with a limit of 0, unless a WM_QUIT under Fail ends the pump first.
bool PumpUntil(const std::function<bool()>& done, DWORD dwTimeoutMs, QuitInPump quit, DWORD dwSliceMs)
{
    DWORD dwStart = ::GetTickCount();
    for (;;) {
        MSG msg;
        while (::PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT && quit == QuitInPump::Fail) {
                ADD_FAILURE() << "unexpected WM_QUIT while pumping";
                return false;
            }
            if (msg.message == WM_QUIT && quit == QuitInPump::Drop)
                continue;
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        if (done())
            return true;
        DWORD dwElapsed = ::GetTickCount() - dwStart;
        if (dwElapsed >= dwTimeoutMs)
            return false;
        // The slice bounds the wait because done may turn true without a message arriving. With a
        // limit of 100, 95 elapsed and a slice of 10, it waits 5.
        DWORD dwLeft = dwTimeoutMs - dwElapsed;
        ::MsgWaitForMultipleObjects(0, NULL, FALSE, dwLeft < dwSliceMs ? dwLeft : dwSliceMs, QS_ALLINPUT);
    }
}

void PumpFor(DWORD dwMs, QuitInPump quit, DWORD dwSliceMs)
{
    PumpUntil([] { return false; }, dwMs, quit, dwSliceMs);
}

void DrainMessages()
{
    MSG msg;
    while (::PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE)) {
    }
}

CThreadTicker::CThreadTicker(UINT uPeriodMs, std::function<void()> fnTick)
    : _uTimer(0), _dwStart(::GetTickCount()), _fnTick(std::move(fnTick)), _pPrevious(g_pTickers)
{
    g_pTickers = this;
    // Without a window SetTimer ignores the id passed and returns a new one, which TimerProc
    // matches.
    _uTimer = ::SetTimer(NULL, 0, uPeriodMs, TimerProc);
}

CThreadTicker::~CThreadTicker()
{
    ::KillTimer(NULL, _uTimer);
    // pp walks the links rather than the objects, so tickers may go in any order: with C, B, A
    // listed, removing B makes C point to A.
    CThreadTicker** pp = &g_pTickers;
    while (*pp && *pp != this)
        pp = &(*pp)->_pPrevious;
    if (*pp)
        *pp = _pPrevious;
}

// Called from the system's message dispatch: nothing may leave it.
void CALLBACK CThreadTicker::TimerProc(HWND, UINT, UINT_PTR uTimer, DWORD)
{
    for (CThreadTicker* p = g_pTickers; p; p = p->_pPrevious) {
        if (p->_uTimer == uTimer) {
            try {
                if (p->_fnTick)
                    p->_fnTick();
            } catch (...) {
                ADD_FAILURE() << "exception in a timer callback";
            }
            // p is not read again after the callback, which may have changed the list.
            return;
        }
    }
}

std::vector<HWND> ThreadWindowsOfClass(const wchar_t* wszClassName, WindowFilter filter)
{
    std::vector<HWND> result;
    EnumData data = {wszClassName, filter, &result};
    ::EnumThreadWindows(::GetCurrentThreadId(), CollectOfClass, (LPARAM)&data);
    return result;
}

std::wstring WindowText(HWND hWnd)
{
    int nLength = ::GetWindowTextLengthW(hWnd);
    // One extra place holds the terminator. The reported length may exceed the real text, so the
    // string is cut at its first null below.
    std::wstring str((size_t)(nLength > 0 ? nLength : 0) + 1, L'\0');
    ::GetWindowTextW(hWnd, &str[0], nLength + 1);
    str.resize(wcslen(str.c_str()));
    return str;
}

std::wstring WindowTextUpTo(HWND hWnd, int nMaxCount)
{
    std::vector<wchar_t> buffer((size_t)(nMaxCount > 0 ? nMaxCount : 0) + 1, L'\0');
    ::GetWindowTextW(hWnd, buffer.data(), nMaxCount);
    return buffer.data();
}

std::vector<std::wstring> ChildTexts(HWND hWnd, const wchar_t* wszClassName)
{
    std::vector<HWND> children;
    EnumData data = {wszClassName, WindowFilter::Any, &children};
    ::EnumChildWindows(hWnd, CollectOfClass, (LPARAM)&data);
    std::vector<std::wstring> texts;
    for (HWND h : children)
        texts.push_back(WindowText(h));
    return texts;
}

std::wstring UniqueClassName(const wchar_t* wszStem, bool bWithProcessId)
{
    static int s_nNext = 0;
    std::wstring strName(wszStem);
    if (bWithProcessId)
        strName += std::to_wstring(::GetCurrentProcessId()) + L"_";
    // Stem "X" in process 1234 gives "X1234_1", then "X1234_2"; the counter is shared by all
    // stems.
    return strName + std::to_wstring(++s_nNext);
}

void UseApplicationObject(void (*fnBefore)(), void (*fnAfter)())
{
    static bool s_bRegistered = false;
    // Only the first call registers; callbacks passed later are ignored.
    if (s_bRegistered)
        return;
    s_bRegistered = true;
    ::testing::AddGlobalTestEnvironment(new CAppEnvironment(fnBefore, fnAfter));
}

} // namespace QuorTest
