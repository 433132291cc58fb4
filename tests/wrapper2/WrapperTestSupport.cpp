#include "tests/wrapper2/WrapperTestSupport.h"

#include <gtest/gtest.h>

#include <map>

namespace WrapperTest {

namespace {

Quor_Wrapper::CWinApp* g_pApp = nullptr;
std::map<UINT_PTR, CTicker*> g_tickers;

class CAppEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        g_pApp = new Quor_Wrapper::CWinApp(::GetModuleHandleW(NULL));
        RegisterRecentAlloc(g_pApp, __FILE__, __LINE__);
    }
    void TearDown() override
    {
        Quor_Wrapper::CWinApp::DestructUnique(g_pApp);
        g_pApp = nullptr;
    }
};

::testing::Environment* const g_pAppEnvironment = ::testing::AddGlobalTestEnvironment(new CAppEnvironment);

} // namespace

Quor_Wrapper::CWinApp* GetApp() { return g_pApp; }
void SetApp(Quor_Wrapper::CWinApp* pApp) { g_pApp = pApp; }

bool PumpUntil(const std::function<bool()>& done, DWORD dwTimeoutMs)
{
    DWORD dwStart = ::GetTickCount();
    while (!done()) {
        if (::GetTickCount() - dwStart > dwTimeoutMs)
            return false;
        MSG msg;
        while (::PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        ::MsgWaitForMultipleObjects(0, NULL, FALSE, 10, QS_ALLINPUT);
    }
    return true;
}

CTicker::CTicker(UINT uPeriodMs, std::function<void()> fnTick) : _uTimer(0), _fnTick(std::move(fnTick))
{
    _uTimer = ::SetTimer(NULL, 0, uPeriodMs, &CTicker::TimerProc);
    g_tickers[_uTimer] = this;
}

CTicker::~CTicker()
{
    ::KillTimer(NULL, _uTimer);
    g_tickers.erase(_uTimer);
}

// Called from the system's message dispatch: nothing may leave it.
void CALLBACK CTicker::TimerProc(HWND, UINT, UINT_PTR uId, DWORD)
{
    try {
        std::map<UINT_PTR, CTicker*>::iterator it = g_tickers.find(uId);
        if (it != g_tickers.end() && it->second->_fnTick)
            it->second->_fnTick();
    } catch (...) {
        ADD_FAILURE() << "exception in a timer callback";
    }
}

CHiddenParent::CHiddenParent()
    : _hWnd(::CreateWindowExW(0, L"Static", L"parent", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, NULL, NULL,
                            ::GetModuleHandleW(NULL), NULL))
{
}

CHiddenParent::~CHiddenParent() { Destroy(); }

void CHiddenParent::Destroy()
{
    if (_hWnd != NULL && ::IsWindow(_hWnd))
        ::DestroyWindow(_hWnd);
    _hWnd = NULL;
}

std::wstring UniqueClassName(const wchar_t* wszStem)
{
    static int s_nCounter = 0;
    return std::wstring(wszStem) + std::to_wstring(::GetCurrentProcessId()) + L"_" + std::to_wstring(++s_nCounter);
}

void DrainMessages()
{
    MSG msg;
    while (::PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE)) {
    }
}

} // namespace WrapperTest
