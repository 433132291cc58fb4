/*
 * Makes the application object before the first test and destroys it after the last, through a
 * gtest environment registered during static initialisation, and implements the hidden parent
 * window.
 */
#include "tests/wrapper2/WrapperTestSupport.h"

#include <gtest/gtest.h>

namespace WrapperTest {

namespace {

Quor_Wrapper::CWinApp* g_pApp = nullptr;

class CAppEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        g_pApp = new Quor_Wrapper::CWinApp(::GetModuleHandleW(NULL));
        RegisterRecentAlloc(g_pApp, __FILE__, __LINE__);
    }
    void TearDown() override
    {
        // Destroys whatever SetApp stored last, which need not be the object made in SetUp.
        Quor_Wrapper::CWinApp::DestructUnique(g_pApp);
        g_pApp = nullptr;
    }
};

::testing::Environment* const g_pAppEnvironment = ::testing::AddGlobalTestEnvironment(new CAppEnvironment);

} // namespace

Quor_Wrapper::CWinApp* GetApp() { return g_pApp; }
void SetApp(Quor_Wrapper::CWinApp* pApp) { g_pApp = pApp; }

CHiddenParent::CHiddenParent()
    : _hWnd(::CreateWindowExW(0, L"Static", L"parent", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, NULL, NULL,
                            ::GetModuleHandleW(NULL), NULL))
{
}

CHiddenParent::~CHiddenParent() { Destroy(); }

void CHiddenParent::Destroy()
{
    // The handle may outlive its window, so IsWindow is asked first; clearing it afterwards makes
    // a repeated call, such as the destructor's, do nothing.
    if (_hWnd != NULL && ::IsWindow(_hWnd))
        ::DestroyWindow(_hWnd);
    _hWnd = NULL;
}

} // namespace WrapperTest
