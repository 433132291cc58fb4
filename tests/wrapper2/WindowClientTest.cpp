// Window, dialog, main frame and application client classes over real windows.
#include "Quor_Wrapper/QuorWndBaseAPI.h"
#include "Quor_Wrapper/QuorLayoutAPI.h"
#include "Quor_Wrapper/QuorMenuAPI.h"
#include "QUOR/AllocationRegistry.h"
#include "QUOR/App.h"
#include "QUOR/Exception.h"
#include "tests/common/CaptureSinks.h"
#include "tests/common/ThrownText.h"
#include "tests/wrapper2/WrapperTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using Quor::CAllocationRegistry;
using Quor_Wrapper::String;

namespace {

// The library takes a plain function as its hook, so TestHook forwards to this object and a test
// can use a lambda with captures. The lambdas capture locals by reference and must be removed
// before a message can arrive after the test body has ended.
std::function<bool(HWND, UINT, WPARAM, LPARAM)> g_fnHook;

// Registered on library windows: called from the system's dispatch, so nothing leaves it.
BOOLEAN TestHook(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    try {
        // With no lambda set the answer is TRUE, the same as that of the default hook, so a window
        // that still has this hook keeps working.
        return g_fnHook ? (BOOLEAN)g_fnHook(hWnd, uMsg, wParam, lParam) : TRUE;
    } catch (...) {
        // Records the failure for the running test, since the exception itself must not cross the
        // system's dispatch.
        ADD_FAILURE() << "exception in a window hook";
        return TRUE;
    }
}

// A null text becomes an empty one here, because a std::wstring must not be built from null.
std::wstring TextOf(const String& s) { return s.Value() ? s.Value() : L""; }

using QuorTest::ThrownText;

class WindowClients : public ::testing::Test {
protected:
    void SetUp() override { g_fnHook = nullptr; }
    void TearDown() override
    {
        // Cleared before draining, because draining can deliver messages to the hook and the
        // locals its lambda refers to no longer exist.
        g_fnHook = nullptr;
        WrapperTest::DrainMessages();
    }
};

// A frame client whose library frame is already gone.
class CReleasedFrame : public Quor_Wrapper::CMainFrame {
public:
    // The base constructor makes a real library frame. The body destructs it first and clears the
    // pointer second, since the other order would lose the only pointer to it.
    CReleasedFrame() : CMainFrame(RGB(1, 2, 3))
    {
        CMainFrame_Destruct(ImpAs<Quor::CMainFrame>());
        _pGenericWindowImp = nullptr;
    }
};

} // namespace

TEST_F(WindowClients, MainFrameClientShowsRunsWithItsHookAndDestructsItsLibraryFrame)
{
    QuorTest::ConsoleCapture capture;
    // The system returns the same number for the same name, so this matches the message that is
    // registered under this name elsewhere.
    const UINT uCreated = ::RegisterWindowMessageW(L"UWM_WINDOWCREATED");
    std::vector<UINT> seen;
    // Records each message and asks the loop to end with code 5 once the creation message arrives.
    g_fnHook = [&](HWND, UINT uMsg, WPARAM, LPARAM) {
        seen.push_back(uMsg);
        if (uMsg == uCreated)
            Quor_Wrapper::CMainFrame::PostQuitMessage(5);
        return true;
    };

    // Created with plain new, so the test ends it with plain delete instead of a release function.
    Quor_Wrapper::CMainFrame* pFrame = new Quor_Wrapper::CMainFrame(RGB(232, 232, 232));
    Quor::CWnd* pLib = pFrame->GetImplementation();
    ASSERT_NE(pLib, (Quor::CWnd*)NULL);
    EXPECT_TRUE(Quor_Wrapper::CMainFrame::CheckType(pLib));
    EXPECT_EQ(pFrame->GetMenuBar(), (Quor_Wrapper::CMenuBar*)NULL);
    // Has to come before Show, because WM_CREATE is sent while the window is being made and the
    // test looks for it.
    pFrame->RegisterWindowProcPrependet(TestHook);
    EXPECT_TRUE(pFrame->HasWindowProcPrependet());

    // Window classes stay registered under their name in the process, so a fresh name keeps the
    // tests from meeting each other's class.
    const std::wstring strClass = WrapperTest::UniqueClassName(L"WrapperFrame");
    SIZE size = {320, 240};
    // SW_HIDE creates the window without showing it on the desktop.
    HWND hWnd = pFrame->Show(String(strClass.c_str()), String(L"Frame title"), size, SW_HIDE);
    ASSERT_NE(hWnd, (HWND)NULL);
    EXPECT_EQ(pFrame->GetHWnd(), hWnd);
    EXPECT_NE(std::find(seen.begin(), seen.end(), (UINT)WM_CREATE), seen.end());
    EXPECT_EQ(TextOf(pFrame->CoGetText()), L"Frame title");
    pFrame->SetText(String(L"Other title"));
    // The title is read back through the system, so the change is checked on the window and not on
    // the client.
    wchar_t wszTitle[64] = {};
    ::GetWindowTextW(hWnd, wszTitle, 63);
    EXPECT_STREQ(wszTitle, L"Other title");

    // The loop delivers the creation message to the hook, which ends it; bounded in time.
    bool bTimedOut = false;
    int nCode;
    {
        // If the creation message never came, Run would wait forever. After 5 seconds this posts a
        // quit with -77, which cannot be taken for the expected 5. The inner block ends the ticker
        // before the results are checked.
        WrapperTest::CTicker guard(5000, [&] {
            bTimedOut = true;
            ::PostQuitMessage(-77);
        });
        nCode = pFrame->Run(NULL);
    }
    EXPECT_FALSE(bTimedOut);
    EXPECT_EQ(nCode, 5);
    EXPECT_NE(std::find(seen.begin(), seen.end(), uCreated), seen.end());

    // Windows go before their objects; deleting the client destructs the library frame.
    EXPECT_TRUE(Quor_Wrapper::CWnd::DestroyWindow(hWnd));
    EXPECT_FALSE(::IsWindow(hWnd));
    // Destroying the window leaves the library frame registered, so the delete below is what
    // removes it.
    EXPECT_TRUE(CAllocationRegistry::IsObjectRegistered(pLib));
    // Drops earlier output, so the empty text below speaks for the destructor alone.
    capture.Clear();
    // A frame client takes its library frame with it, unlike the control clients, whose controls
    // outlive them.
    delete pFrame;
    EXPECT_FALSE(CAllocationRegistry::IsObjectRegistered(pLib));
    EXPECT_EQ(capture.TextIn(0x0C), L"");
}

TEST_F(WindowClients, MainFrameClientOwnsItsMenuBarClientAndReachesBarsAndLayouter)
{
    QuorTest::ConsoleCapture capture;
    Quor_Wrapper::CMainFrame* pFrame = new Quor_Wrapper::CMainFrame(RGB(232, 232, 232));
    const std::wstring strClass = WrapperTest::UniqueClassName(L"WrapperBarsFrame");
    SIZE size = {400, 300};
    HWND hWnd = pFrame->Show(String(strClass.c_str()), String(L"Bars"), size, SW_HIDE);
    ASSERT_NE(hWnd, (HWND)NULL);

    // Makes the library's menu bar together with a client for it. The frame keeps that client, so
    // the test must not release the pointer itself.
    Quor_Wrapper::CMenuBar* pMenuBar = pFrame->CreateAndRegisterMenuBar();
    ASSERT_NE(pMenuBar, (Quor_Wrapper::CMenuBar*)NULL);
    EXPECT_EQ(pFrame->GetMenuBar(), pMenuBar);
    EXPECT_TRUE(CAllocationRegistry::IsObjectRegistered(pMenuBar));
    // One menu bar per frame: the library refuses a second one and the client keeps the first.
    EXPECT_THROW(pFrame->CreateAndRegisterMenuBar(), Quor::CNotSupportedException);
    // The refused call must not have replaced the stored client, or the first one would be lost.
    EXPECT_EQ(pFrame->GetMenuBar(), pMenuBar);
    EXPECT_TRUE(pFrame->MenuBarApplyForHwnd(hWnd));
    EXPECT_NE(::GetMenu(hWnd), (HMENU)NULL);

    // Asking for a bar that was never created gives null and no exception. The same holds for the
    // tool bar below.
    EXPECT_EQ(pFrame->GetStatusBarImplementation(), nullptr);
    // One share for each of the two parts passed in the next call, so the array has to be as long
    // as that count.
    float fractions[2] = {0.5f, 0.5f};
    void* pStatusBar = pFrame->StatusBarCreateAndRegisterImplementation(hWnd, 301, 2, fractions);
    ASSERT_NE(pStatusBar, nullptr);
    EXPECT_EQ(pFrame->GetStatusBarImplementation(), pStatusBar);
    EXPECT_EQ(pFrame->GetHToolBar(), (HWND)NULL);

    // The registered layouter goes back to its client, which destructs it.
    Quor_Wrapper::CColLayouter layouter;
    // Without a registered layouter the answer is false. The same call gives true once after
    // registering and then false again, so a single unregister is enough.
    EXPECT_FALSE(pFrame->LayouterUnregister());
    pFrame->LayouterRegister(&layouter);
    EXPECT_TRUE(pFrame->LayouterUnregister());
    EXPECT_FALSE(pFrame->LayouterUnregister());
    // A base layouter client has no library object behind it, so the client exists but its
    // implementation is null. That is a separate check from the null argument tested after it.
    Quor_Wrapper::CLayouter none;
    EXPECT_EQ(ThrownText([&] { pFrame->LayouterRegister(&none); }),
              L"CMainFrame::LayouterRegister: Argument 'pLayouter->GetImplementation()' must not be NULL!");
    EXPECT_EQ(ThrownText([&] { pFrame->LayouterRegister(nullptr); }),
              L"CMainFrame::LayouterRegister: Argument 'pLayouter' must not be NULL!");

    EXPECT_TRUE(Quor_Wrapper::CWnd::DestroyWindow(hWnd));
    capture.Clear();
    delete pFrame;
    // The menu bar client went with its frame. The old address is used only as a lookup key.
    EXPECT_FALSE(CAllocationRegistry::IsObjectRegistered(pMenuBar));
    EXPECT_EQ(capture.TextIn(0x0C), L"");
}

TEST_F(WindowClients, FrameWithoutLibraryObjectReportsOrThrowsPerMethod)
{
    QuorTest::ConsoleCapture capture;
    // Allocated on the heap so that the test can run the destructor at a chosen moment and read
    // what it wrote.
    CReleasedFrame* pFrame = new CReleasedFrame;
    EXPECT_EQ(pFrame->GetImplementation(), (Quor::CWnd*)NULL);
    EXPECT_EQ(pFrame->GetMenuBar(), (Quor_Wrapper::CMenuBar*)NULL);

    // The accelerator methods write their message and answer NULL.
    capture.Clear();
    // These two methods do not throw, so a caller sees only a null result, the same value as for a
    // frame that has no table.
    EXPECT_EQ(pFrame->GetAcceleratorTable(), (HACCEL)NULL);
    EXPECT_EQ(pFrame->SetAcceleratorTable(NULL), (HACCEL)NULL);
    EXPECT_EQ(capture.TextIn(0x0C), std::wstring(L"CMainFrame::GetAcceleratorTable: Member '_pGenericWindowImp' must "
                                                 L"not be NULL!") +
                                        L"CMainFrame::SetAcceleratorTable: Member '_pGenericWindowImp' must not be "
                                        L"NULL!");

    // Every other method throws its own text.
    EXPECT_EQ(ThrownText([&] { pFrame->Run(NULL); }), L"CMainFrame::Run: Member '_pGenericWindowImp' must not be NULL!");
    // GetHWnd and CoGetText are implemented in the window base class, so their texts name CWnd
    // although the object is a frame.
    EXPECT_EQ(ThrownText([&] { pFrame->GetHWnd(); }), L"CWnd::GetHWnd: Member '_pGenericWindowImp' must not be NULL!");
    EXPECT_EQ(ThrownText([&] { pFrame->CoGetText(); }),
              L"CWnd::CoGetText: Member '_pGenericWindowImp' must not be NULL!");
    EXPECT_EQ(ThrownText([&] { pFrame->LayouterUnregister(); }),
              L"CMainFrame::LayouterUnregister: Member '_pGenericWindowImp' must not be NULL!");
    // The argument is null too, yet the text names the member: the library pointer is checked
    // before the argument.
    EXPECT_EQ(ThrownText([&] { pFrame->LayouterRegister(NULL); }),
              L"CMainFrame::LayouterRegister: Member '_pGenericWindowImp' must not be NULL!");

    // The destructor reports the missing frame and the refused destruction, and throws nothing.
    capture.Clear();
    // The destructor writes one line for the missing pointer and carries on to the destruction,
    // which fails and adds the second line.
    delete pFrame;
    EXPECT_EQ(capture.TextIn(0x0C), L"CMainFrame::~CMainFrame: Member '_pGenericWindowImp' must not be NULL.\n"
                                    L"CMainFrame::~CMainFrame: Destruction failed.\n");
}

TEST_F(WindowClients, ArgumentChecksOfConstructorsAndStaticFunctionsThrowTheirTexts)
{
    // Taken before the table runs, so a client or library object left over by a failed constructor
    // would show in the count.
    size_t nObjects = CAllocationRegistry::GetObjectCount();
    // The cast in the frame row selects the constructor that adopts a pointer, beside the one that
    // takes a colour.
    struct Case {
        std::function<void()> fn;
        const wchar_t* wszText;
    } cases[] = {
        {[] { Quor_Wrapper::CWnd w(nullptr); }, L"CWnd::CWnd: Argument 'pGenericWindowImp' must not be NULL!"},
        {[] { Quor_Wrapper::CWnd::ConstructWeak(nullptr); },
         L"CWnd::ConstructWeak: Argument 'pGenericWindowImp' must not be NULL!"},
        {[] { Quor_Wrapper::CDialog d(nullptr); }, L"CDialog::CDialog: Parameter 'pDialogImp' must not be NULL!"},
        {[] { Quor_Wrapper::CDialog::CheckType(nullptr); },
         L"CDialog::CheckType: Argument 'pDialogImp' must not be NULL!"},
        {[] { Quor_Wrapper::CMainFrame f((void*)nullptr); },
         L"CMainFrame::CMainFrame: Parameter 'pMainFrameImp' must not be NULL!"},
        {[] { Quor_Wrapper::CMainFrame::CheckType(nullptr); },
         L"CMainFrame::CheckType: Argument 'pMainFrameImp' must not be NULL!"},
        {[] { Quor_Wrapper::CWinApp a(NULL); }, L"CWinApp::CWinApp: Parameter 'hInstanceHandle' must not be NULL!"},
        {[] { Quor_Wrapper::CWinApp::CheckType(nullptr); },
         L"CWinApp::CheckType: Argument 'pWinAppImp' must not be NULL!"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ThrownText(c.fn), c.wszText);
    EXPECT_EQ(CAllocationRegistry::GetObjectCount(), nObjects);

    // A library object of another family is no window: nothing is wrapped or registered.
    Quor::CIcon* pIcon = CIcon_ConstructInitialIcon(16, 16, 16, NULL);
    ASSERT_NE(pIcon, (Quor::CIcon*)NULL);
    // Counted again because the icon itself has been registered since the first count.
    nObjects = CAllocationRegistry::GetObjectCount();
    // The text names the constructor although ConstructWeak was called, so the factory adds
    // nothing and lets the exception through to the caller.
    EXPECT_EQ(ThrownText([&] { Quor_Wrapper::CWnd::ConstructWeak(pIcon); }),
              L"CWnd::CWnd: Argument 'pGenericWindowImp' must be of type 'CWnd'!");
    EXPECT_EQ(CAllocationRegistry::GetObjectCount(), nObjects);
    EXPECT_FALSE(Quor_Wrapper::CDialog::CheckType(pIcon));
    EXPECT_TRUE(CIcon_Destruct(pIcon));

    // The release functions accept NULL; the default hook lets everything through.
    EXPECT_EQ(Quor_Wrapper::CWnd::DestructWeak(nullptr), 0);
    // Each release function returns 0 for null, so callers can pass a pointer that was never
    // filled.
    EXPECT_EQ(Quor_Wrapper::CWnd::DestructUnique(nullptr), 0);
    EXPECT_EQ(Quor_Wrapper::CDialog::DestructWeak(nullptr), 0);
    EXPECT_EQ(Quor_Wrapper::CWinApp::DestructWeak(nullptr), 0);
    EXPECT_EQ(Quor_Wrapper::CWinApp::DestructUnique(nullptr), 0);
    // The last value lies in the range the system uses for registered messages. The default hook
    // answers TRUE for all four and accepts a null window.
    for (UINT uMsg : {(UINT)WM_CREATE, (UINT)WM_CLOSE, (UINT)WM_DESTROY, 0xC123u})
        EXPECT_TRUE(Quor_Wrapper::CWnd::DefaultWindowProcPrependet(NULL, uMsg, 1, 2));
}

TEST_F(WindowClients, WeakReleaseKeepsAndUniqueReleaseDeletesTheLibraryWindow)
{
    WrapperTest::CHiddenParent parent;
    // Made through the library's own function, so there is no client yet and the label is owned by
    // the test.
    Quor::CStatic* pLabel = CStatic_ConstructLabel(parent.Get(), (HMENU)11, 0, 0, 80, 20, 0);
    ASSERT_NE(pLabel, (Quor::CStatic*)NULL);

    Quor_Wrapper::CWnd* pWeak = Quor_Wrapper::CWnd::ConstructWeak(pLabel);
    ASSERT_NE(pWeak, (Quor_Wrapper::CWnd*)NULL);
    // ConstructWeak also registers the client, which is why it has to end through one of the
    // release functions and not through plain delete.
    EXPECT_TRUE(CAllocationRegistry::IsObjectRegistered(pWeak));
    pWeak->SetText(L"label text");
    EXPECT_EQ(TextOf(pWeak->CoGetText()), L"label text");
    // Kept for the checks after the client is gone.
    HWND hLabel = pWeak->GetHWnd();
    EXPECT_EQ(pWeak->GetHParentWnd(), parent.Get());
    EXPECT_EQ(Quor_Wrapper::CWnd::DestructWeak(pWeak), 0);
    EXPECT_FALSE(CAllocationRegistry::IsObjectRegistered(pWeak));
    // Only the client was removed: the library label is still registered, passes its type check
    // and has its window.
    EXPECT_TRUE(CAllocationRegistry::IsObjectRegistered(pLabel));
    EXPECT_TRUE(CWnd_CheckType(reinterpret_cast<Quor::CWnd*>(pLabel)));
    EXPECT_TRUE(::IsWindow(hLabel));

    // A plain client released uniquely destructs the library object (its window stays).
    Quor_Wrapper::CWnd* pUnique = Quor_Wrapper::CWnd::ConstructWeak(pLabel);
    ASSERT_NE(pUnique, (Quor_Wrapper::CWnd*)NULL);
    // For a plain CWnd client the unique release takes the library object along, so pLabel must
    // not be used after this except as a lookup key.
    EXPECT_EQ(Quor_Wrapper::CWnd::DestructUnique(pUnique), 0);
    EXPECT_FALSE(CAllocationRegistry::IsObjectRegistered(pUnique));
    EXPECT_FALSE(CAllocationRegistry::IsObjectRegistered(pLabel));
    // The window outlives its library object here. As a child window it is destroyed when its
    // parent is.
    EXPECT_TRUE(::IsWindow(hLabel));
}

TEST_F(WindowClients, DialogClientRunsUntilItsTimerEndsItThenDeletesTheLibraryDialog)
{
    WrapperTest::CHiddenParent parent;
    // Taken before the dialog exists, so the same count at the end shows that the client and the
    // library dialog have both gone.
    size_t nObjects = CAllocationRegistry::GetObjectCount();
    Quor_Wrapper::CDialog* pDialog =
        Quor_Wrapper::CDialog::ConstructDialog(parent.Get(), String(L"Add new image"), MAKELONG(160, 90), COLOR_BTNFACE);
    ASSERT_NE(pDialog, (Quor_Wrapper::CDialog*)NULL);
    Quor::CWnd* pLib = pDialog->GetImplementation();
    EXPECT_TRUE(CAllocationRegistry::IsObjectRegistered(pDialog));
    EXPECT_TRUE(Quor_Wrapper::CDialog::CheckType(pLib));
    // MAKELONG puts 160 in the low word and 90 in the high word, and the packed value comes back
    // unchanged.
    EXPECT_EQ(pDialog->GetInitialSize(), (DWORD)MAKELONG(160, 90));
    EXPECT_TRUE(pDialog->SetFont(L"Tahoma", 9, 0));
    EXPECT_EQ(pDialog->GetFontSize(), 9);
    // The caller owns the returned text and frees it with the task allocator.
    wchar_t* wszFace = pDialog->GetCoFontFace();
    EXPECT_STREQ(wszFace, L"Tahoma");
    ::CoTaskMemFree(wszFace);
    // Controls are added before Run, because the dialog is built from them. The ids matter to the
    // hook: it reads the text of 1001 and ends the dialog with IDOK.
    pDialog->AddControl(WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON, 0, 10, 60, 50, 14, IDOK, 0x0080, String(L"OK"), 0);
    pDialog->AddControl(WS_CHILD | WS_VISIBLE, 0, 10, 10, 100, 10, 1001, 0x0082, L"Width:", 0);
    pDialog->RegisterWindowProcPrependet(TestHook);

    HWND hDlgSeen = NULL;
    std::wstring strLabel;
    // Drives the dialog without a user. WM_INITDIALOG notes the handle, reads the label and starts
    // a 50 ms timer. The timer message stops the timer and posts IDOK as if the button had been
    // pressed, and Run then returns that id.
    g_fnHook = [&](HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM) {
        // The controls already exist when this message arrives, so the label can be read here.
        if (uMsg == WM_INITDIALOG) {
            hDlgSeen = hDlg;
            wchar_t wsz[32] = {};
            ::GetDlgItemTextW(hDlg, 1001, wsz, 31);
            strLabel = wsz;
            ::SetTimer(hDlg, 7, 50, NULL);
        } else if (uMsg == WM_TIMER && wParam == 7) {
            ::KillTimer(hDlg, 7);
            ::PostMessageW(hDlg, WM_COMMAND, IDOK, 0);
        }
        return true;
    };
    bool bTimedOut = false;
    int nResult;
    {
        // Run blocks until the dialog closes. If the timer path fails, the dialog is destroyed
        // after 10 seconds and the flag tells why.
        WrapperTest::CTicker guard(10000, [&] {
            bTimedOut = true;
            // The handle stays null until WM_INITDIALOG, and the window may already be gone, so
            // both are checked.
            if (hDlgSeen && ::IsWindow(hDlgSeen))
                ::DestroyWindow(hDlgSeen);
        });
        nResult = pDialog->Run(false);
    }
    EXPECT_FALSE(bTimedOut);
    EXPECT_EQ(nResult, IDOK);
    EXPECT_EQ(strLabel, L"Width:");
    EXPECT_FALSE(::IsWindow(hDlgSeen));
    // A modal dialog disables its owner while it runs, so the parent has to be usable again
    // afterwards.
    EXPECT_TRUE(::IsWindowEnabled(parent.Get()));

    // The dialog is released through the base class function, which removes the client and the
    // library dialog together.
    EXPECT_EQ(Quor_Wrapper::CWnd::DestructUnique(pDialog), 0);
    EXPECT_FALSE(CAllocationRegistry::IsObjectRegistered(pLib));
    EXPECT_EQ(CAllocationRegistry::GetObjectCount(), nObjects);
}

TEST_F(WindowClients, DialogFactoryFailuresAndWeakRelease)
{
    QuorTest::ConsoleCapture capture;
    size_t nObjects = CAllocationRegistry::GetObjectCount();
    // The library's own exception reaches the caller; nothing is registered.
    EXPECT_THROW(Quor_Wrapper::CDialog::ConstructDialog(NULL, L"x", MAKELONG(10, 10), COLOR_BTNFACE),
                 Quor::CArgumentException);
    // The failing call threw before anything was registered, so there is nothing to clean up. The
    // exception is a library object, not a wide text.
    EXPECT_EQ(CAllocationRegistry::GetObjectCount(), nObjects);

    // The weak release leaves the library dialog, and the destructor says it had none.
    void* pLib = Quor_Wrapper::CDialog::ConstructDialogImplementation(::GetDesktopWindow(), L"weak",
                                                                      MAKELONG(10, 10), COLOR_BTNFACE);
    ASSERT_NE(pLib, nullptr);
    Quor_Wrapper::CDialog* pDialog = new Quor_Wrapper::CDialog(pLib);
    // A client made with plain new is not in the registry, so it is entered by hand before the
    // release function removes it.
    RegisterRecentAlloc(pDialog, __FILE__, __LINE__);
    capture.Clear();
    EXPECT_EQ(Quor_Wrapper::CDialog::DestructWeak(pDialog), 0);
    // Searches for the line instead of comparing the whole output, so other text in the capture
    // does not matter.
    EXPECT_NE(capture.TextIn(0x0C).find(L"CDialog::~CDialog: Member '_pGenericWindowImp' must not be NULL.\n"),
              std::wstring::npos);
    EXPECT_TRUE(CAllocationRegistry::IsObjectRegistered(pLib));
    EXPECT_TRUE(CDialog_CheckType(static_cast<Quor::CDialog*>(pLib)));
    // The weak release left the dialog without a client, so the test has to destruct it through
    // the library.
    EXPECT_TRUE(CDialog_Destruct(static_cast<Quor::CDialog*>(pLib), true));
}

TEST_F(WindowClients, ApplicationClientWeakReleaseKeepsAndUniqueReleaseDeletesTheLibraryApplication)
{
    const HINSTANCE hInstance = ::GetModuleHandleW(NULL);
    // This application client is shared between the tests, so whatever happens to it here has to
    // be made good at the end.
    Quor_Wrapper::CWinApp* pApp = WrapperTest::GetApp();
    ASSERT_NE(pApp, (Quor_Wrapper::CWinApp*)NULL);
    EXPECT_EQ(pApp->GetHInstance(), hInstance);
    // Fetched while the client still exists, to compare it with the instance found after the
    // release.
    Quor::CApp* pLib = Quor::CApp::GetInstance();
    ASSERT_NE(pLib, (Quor::CApp*)NULL);
    EXPECT_TRUE(Quor_Wrapper::CWinApp::CheckType(pLib));

    EXPECT_EQ(Quor_Wrapper::CWinApp::DestructWeak(pApp), 0);
    // The shared pointer would otherwise still refer to the client deleted one line above.
    WrapperTest::SetApp(nullptr);
    EXPECT_EQ(Quor::CApp::GetInstance(), pLib);
    EXPECT_TRUE(CAllocationRegistry::IsObjectRegistered(pLib));
    // The weak release kept the library application, so it is removed by hand. The current
    // instance then becomes null, which leaves room for the next one.
    EXPECT_TRUE(CApp_Destruct(pLib));
    EXPECT_EQ(Quor::CApp::GetInstance(), (Quor::CApp*)NULL);

    Quor_Wrapper::CWinApp* pSecond = new Quor_Wrapper::CWinApp(hInstance);
    // Entered by hand after plain new, as the release functions work on registered clients.
    RegisterRecentAlloc(pSecond, __FILE__, __LINE__);
    // The client constructor has created the library application, which is now the current
    // instance. The pointer is kept to look it up after the release.
    Quor::CApp* pSecondLib = Quor::CApp::GetInstance();
    ASSERT_NE(pSecondLib, (Quor::CApp*)NULL);
    EXPECT_EQ(Quor_Wrapper::CWinApp::DestructUnique(pSecond), 0);
    EXPECT_EQ(Quor::CApp::GetInstance(), (Quor::CApp*)NULL);
    EXPECT_FALSE(CAllocationRegistry::IsObjectRegistered(pSecondLib));

    // The other tests keep their application object.
    Quor_Wrapper::CWinApp* pThird = new Quor_Wrapper::CWinApp(hInstance);
    RegisterRecentAlloc(pThird, __FILE__, __LINE__);
    // Hands the new client over to the shared place and does not release it here, so tests that
    // run later find an application again.
    WrapperTest::SetApp(pThird);
    EXPECT_EQ(pThird->GetHInstance(), hInstance);
}
