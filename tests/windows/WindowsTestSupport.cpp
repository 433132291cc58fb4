#include "tests/windows/WindowsTestSupport.h"

#include "QUOR/App.h"

#include <gtest/gtest.h>

namespace WindowsTest {

namespace {

CThreadTicker* g_pTickers = NULL;

// One application object for the whole program: the window classes are registered with its
// instance and the window map lives in it.
class CAppEnvironment : public ::testing::Environment {
public:
    void SetUp() override { _pApp = new Quor::CApp(::GetModuleHandleW(NULL)); }
    void TearDown() override
    {
        delete _pApp;
        _pApp = NULL;
    }

private:
    Quor::CApp* _pApp = NULL;
};

::testing::Environment* const g_pAppEnvironment = ::testing::AddGlobalTestEnvironment(new CAppEnvironment);

struct EnumData {
    const wchar_t* wszClassName;
    std::vector<HWND>* pResult;
};

BOOL CALLBACK CollectOfClass(HWND hWnd, LPARAM lParam)
{
    EnumData* pData = (EnumData*)lParam;
    wchar_t wszClass[128] = {};
    ::GetClassNameW(hWnd, wszClass, 127);
    if (_wcsicmp(wszClass, pData->wszClassName) == 0)
        pData->pResult->push_back(hWnd);
    return TRUE;
}

} // namespace

bool PumpUntil(const std::function<bool()>& done, DWORD dwTimeoutMs)
{
    DWORD dwStart = ::GetTickCount();
    for (;;) {
        MSG msg;
        while (::PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                ADD_FAILURE() << "unexpected WM_QUIT while pumping";
                return false;
            }
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        if (done())
            return true;
        DWORD dwElapsed = ::GetTickCount() - dwStart;
        if (dwElapsed >= dwTimeoutMs)
            return false;
        ::MsgWaitForMultipleObjects(0, NULL, FALSE, dwTimeoutMs - dwElapsed < 20 ? dwTimeoutMs - dwElapsed : 20,
                                    QS_ALLINPUT);
    }
}

void PumpFor(DWORD dwMs)
{
    PumpUntil([] { return false; }, dwMs);
}

CThreadTicker::CThreadTicker(UINT uPeriodMs, std::function<void()> fnTick)
    : _uTimer(0), _dwStart(::GetTickCount()), _fnTick(std::move(fnTick)), _pPrevious(g_pTickers)
{
    g_pTickers = this;
    _uTimer = ::SetTimer(NULL, 0, uPeriodMs, TimerProc);
}

CThreadTicker::~CThreadTicker()
{
    ::KillTimer(NULL, _uTimer);
    CThreadTicker** pp = &g_pTickers;
    while (*pp && *pp != this)
        pp = &(*pp)->_pPrevious;
    if (*pp)
        *pp = _pPrevious;
}

void CALLBACK CThreadTicker::TimerProc(HWND, UINT, UINT_PTR uTimer, DWORD)
{
    for (CThreadTicker* p = g_pTickers; p; p = p->_pPrevious) {
        if (p->_uTimer == uTimer) {
            p->_fnTick();
            return;
        }
    }
}

std::vector<HWND> ThreadWindowsOfClass(const wchar_t* wszClassName)
{
    std::vector<HWND> result;
    EnumData data = {wszClassName, &result};
    ::EnumThreadWindows(::GetCurrentThreadId(), CollectOfClass, (LPARAM)&data);
    return result;
}

std::wstring WindowText(HWND hWnd)
{
    int nLength = ::GetWindowTextLengthW(hWnd);
    std::wstring str((size_t)(nLength > 0 ? nLength : 0) + 1, L'\0');
    ::GetWindowTextW(hWnd, &str[0], nLength + 1);
    str.resize(wcslen(str.c_str()));
    return str;
}

std::vector<std::wstring> ChildTexts(HWND hWnd, const wchar_t* wszClassName)
{
    std::vector<HWND> children;
    EnumData data = {wszClassName, &children};
    ::EnumChildWindows(hWnd, CollectOfClass, (LPARAM)&data);
    std::vector<std::wstring> texts;
    for (HWND h : children)
        texts.push_back(WindowText(h));
    return texts;
}

std::wstring UniqueClassName(const wchar_t* wszStem)
{
    static int s_nNext = 0;
    return std::wstring(wszStem) + std::to_wstring(++s_nNext);
}

} // namespace WindowsTest
