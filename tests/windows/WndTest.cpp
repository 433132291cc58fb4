// Window base class: dispatcher order, binding, "UWM_WINDOWCREATED", exceptions at the system
// boundary and the CWnd_ exports.
#include "QUOR/App.h"
#include "QUOR/Controls/Dialog.h"
#include "QUOR/Controls/MainFrame.h"
#include "QUOR/Controls/Wnd.h"
#include "QUOR/Exception.h"
#include "QUOR/ExceptionSlot.h"
#include "QUOR/QUOR.h"
#include "tests/common/CaptureSinks.h"
#include "tests/windows/WindowsTestSupport.h"

#include <gtest/gtest.h>

#include <objbase.h>

#include <functional>
#include <string>
#include <vector>

using WindowsTest::PumpUntil;

namespace {

// Both values lie in the WM_APP range, so system messages cannot trigger them;
// CProbeWnd::DefaultWindowProc acts on them.
const UINT kThrowMessage = WM_APP + 7;
const UINT kPokeMessage = WM_APP + 8;

UINT g_uSwallow = 0;       // message the hook answers false
std::vector<UINT> g_hooked; // messages the hook saw

// Records the message before answering, so a swallowed message still shows up in g_hooked. With
// g_uSwallow at 0 only WM_NULL is answered false.
BOOLEAN SwallowHook(HWND, UINT uMsg, WPARAM, LPARAM)
{
    g_hooked.push_back(uMsg);
    return uMsg != g_uSwallow;
}

BOOLEAN PassHook(HWND, UINT, WPARAM, LPARAM) { return TRUE; }

// A window dispatched by CWnd::WindowProc that records its handlers.
class CProbeWnd : public Quor::CWnd {
public:
    CProbeWnd()
    {
        // Static because the _wszClass of each probe points into this buffer; it is filled once,
        // by the first probe, and must not change afterwards.
        static std::wstring s_strClass;
        if (s_strClass.empty()) {
            s_strClass = WindowsTest::UniqueClassName(L"QuorProbeWnd");
            WNDCLASSEXW wc = {};
            wc.cbSize = sizeof(wc);
            wc.lpfnWndProc = Quor::CWnd::StaticWindowProc;
            wc.hInstance = ::GetModuleHandleW(NULL);
            // With a class brush DefWindowProc erases the background itself and answers non-zero,
            // which the erase test relies on.
            wc.hbrBackground = (HBRUSH)::GetStockObject(WHITE_BRUSH);
            wc.lpszClassName = s_strClass.c_str();
            ::RegisterClassExW(&wc);
        }
        _wszClass = s_strClass.c_str();
    }
    // Writes no destruction line of its own: the CWnd part releases the handle and writes it.
    ~CProbeWnd() override
    {
        // The window goes while the object is still a CProbeWnd, so virtual calls made during its
        // destruction still reach the overrides here. IsWindow covers windows that a test has
        // already destroyed itself.
        if (GetHWnd() && ::IsWindow(GetHWnd()))
            ::DestroyWindow(GetHWnd());
    }

    // A system control made for this object the way the control classes make theirs.
    HWND CreateStaticChild(HWND hWndParent)
    {
        // The handle is returned without SetHWnd, so the destructor does not destroy this child;
        // the system destroys it together with its parent.
        return CreateBoundWindow(0, L"STATIC", L"", WS_CHILD, 0, 0, 20, 10, hWndParent, NULL,
                                 ::GetModuleHandleW(NULL), NULL);
    }

    // Lets go of the window without destroying it, as a program deleting the object would.
    void Abandon() { SetHWnd(NULL); }

    // The creator's steps: bind, create, store the handle, post "UWM_WINDOWCREATED".
    HWND Create()
    {
        // WM_CREATE is sent inside this call, so OnCreate has already run, and may have refused or
        // thrown, before the steps below.
        HWND hWnd = CreateBoundWindow(0, _wszClass, L"probe", WS_OVERLAPPEDWINDOW, 0, 0, 200, 120, NULL, NULL,
                                      ::GetModuleHandleW(NULL), NULL);
        if (hWnd) {
            // Stored before the post. Because the message is posted and not sent, OnWindowCreated
            // runs only once messages are pumped, and then finds the handle in place.
            SetHWnd(hWnd);
            ::PostMessageW(hWnd, Quor::GetWindowCreatedMessage(), 0, 0);
        }
        return hWnd;
    }

    LRESULT OnCreate(HWND, WPARAM, LPARAM) override
    {
        // Recorded first, so that a creation that fails or throws below can still be seen to have
        // reached the handler.
        calls.push_back(WM_CREATE);
        // This nested send arrives while the creation of this object's window is still in
        // progress, the moment at which a message for an unbound window could be taken for this
        // object's own.
        if (hWndPokeOnCreate)
            ::SendMessageW(hWndPokeOnCreate, kPokeMessage, 0, 0);
        if (bThrowOnCreate)
            throw Quor::CArgumentException(L"thrown in OnCreate", 0);
        // 0 lets the creation go on; -1 makes the system destroy the window and return NULL from
        // the creating call.
        return nCreateResult;
    }
    LRESULT OnEraseBackground(HWND, WPARAM, LPARAM) override
    {
        calls.push_back(WM_ERASEBKGND);
        return nEraseResult;
    }
    LRESULT OnWindowCreated(HWND hWnd) override
    {
        ++nWindowCreated;
        // Keeps the object's own handle as it is at this moment, so a test can tell that it was
        // stored before the message arrived.
        hWndAtWindowCreated = GetHWnd();
        EXPECT_EQ(hWnd, GetHWnd());
        return 0;
    }
    // Handles the message with 0, while DefaultWindowProc counts the same message in
    // nDefaultMeasure; together they show whether the handler's result stopped the dispatch.
    LRESULT OnMeasureItem(HWND, WPARAM, LPARAM) override
    {
        calls.push_back(WM_MEASUREITEM);
        return 0;
    }
    LRESULT DefaultWindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) override
    {
        if (uMsg == kThrowMessage)
            throw Quor::CArgumentException(L"thrown while dispatching", 0);
        if (uMsg == kPokeMessage)
            calls.push_back(kPokeMessage);
        if (uMsg == WM_MEASUREITEM)
            ++nDefaultMeasure;
        // The font handle is taken from the message because a test needs it to inspect the font,
        // and later to see that it was deleted.
        if (uMsg == WM_SETFONT)
            hLastFont = (HFONT)wParam;
        return Quor::CWnd::DefaultWindowProc(hWnd, uMsg, wParam, lParam);
    }

    const wchar_t* GetWndClassName() const { return _wszClass; }

    std::vector<UINT> calls;
    LRESULT nCreateResult = 0;
    // 0 ends the dispatch at the handler; any test that wants the default erasing sets it to 1.
    LRESULT nEraseResult = 0;
    bool bThrowOnCreate = false;
    int nWindowCreated = 0;
    int nDefaultMeasure = 0;
    HFONT hLastFont = NULL;
    HWND hWndAtWindowCreated = NULL;
    HWND hWndPokeOnCreate = NULL; // window OnCreate sends kPokeMessage to

private:
    const wchar_t* _wszClass;
};

bool Contains(const std::vector<UINT>& v, UINT u)
{
    for (UINT x : v)
        if (x == u)
            return true;
    return false;
}

// The hook is a plain function without an object, so what it records is global. Clearing it before
// each test keeps messages of an earlier window from satisfying a later check.
class WndDispatch : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_uSwallow = 0;
        g_hooked.clear();
    }
};

} // namespace

TEST_F(WndDispatch, HookFalseForCreateSkipsHandlerAndDefaultButWindowIsMade)
{
    CProbeWnd wnd;
    // Registered before Create(), since the creation messages are sent before Create() returns.
    wnd.RegisterWindowProcPrependet(SwallowHook);
    g_uSwallow = WM_CREATE;
    HWND hWnd = wnd.Create();
    ASSERT_NE(hWnd, (HWND)NULL);
    EXPECT_TRUE(Contains(g_hooked, WM_CREATE));
    EXPECT_FALSE(Contains(wnd.calls, WM_CREATE));
    EXPECT_EQ(Quor::CApp::GetInstance()->GetWndFromMapHWND(hWnd), &wnd);
}

TEST_F(WndDispatch, CreationFailsForHookFalseOnNcCreateAndForOnCreateMinusOne)
{
    {
        CProbeWnd wnd;
        wnd.RegisterWindowProcPrependet(SwallowHook);
        // A window whose WM_NCCREATE is answered with FALSE is given up by the system at once, so
        // WM_CREATE never follows.
        g_uSwallow = WM_NCCREATE;
        EXPECT_EQ(wnd.Create(), (HWND)NULL);
        EXPECT_FALSE(Contains(wnd.calls, WM_CREATE));
    }
    {
        CProbeWnd wnd;
        // Here the handler does run, and its -1 must reach the system unchanged for the creation
        // to fail.
        wnd.nCreateResult = -1;
        EXPECT_EQ(wnd.Create(), (HWND)NULL);
        EXPECT_TRUE(Contains(wnd.calls, WM_CREATE));
    }
    // Both probes are out of scope by now. A pointer still pending would refer to a dead object,
    // and the next window created could be bound to it.
    EXPECT_EQ(Quor::CApp::GetInstance()->GetPendingWnd(), (Quor::CWnd*)NULL);
}

TEST_F(WndDispatch, EraseBackgroundReachesDefaultOnlyWhenHandlerAnswersNonZero)
{
    CProbeWnd wnd;
    HWND hWnd = wnd.Create();
    ASSERT_NE(hWnd, (HWND)NULL);
    HDC hDC = ::GetDC(hWnd);
    // nEraseResult is still 0, so the handler's answer is final and nothing is erased.
    EXPECT_EQ(::SendMessageW(hWnd, WM_ERASEBKGND, (WPARAM)hDC, 0), 0);
    wnd.nEraseResult = 1;
    // The default procedure erases with the class brush and says so.
    EXPECT_EQ(::SendMessageW(hWnd, WM_ERASEBKGND, (WPARAM)hDC, 0), 1);
    ::ReleaseDC(hWnd, hDC);

    // A handler's result other than the three ending ones is dropped: the default answers.
    MEASUREITEMSTRUCT mis = {};
    ::SendMessageW(hWnd, WM_MEASUREITEM, 0, (LPARAM)&mis);
    EXPECT_TRUE(Contains(wnd.calls, WM_MEASUREITEM));
    // OnMeasureItem answered 0 just as OnEraseBackground did at first, yet the default procedure
    // was called: what a 0 means depends on the message.
    EXPECT_EQ(wnd.nDefaultMeasure, 1);
}

TEST_F(WndDispatch, WindowCreatedArrivesOnceAfterHandleIsStoredWhenLoopRuns)
{
    CProbeWnd wnd;
    wnd.RegisterWindowProcPrependet(SwallowHook);
    HWND hWnd = wnd.Create();
    ASSERT_NE(hWnd, (HWND)NULL);
    // The message is still in the queue, as nothing has been pumped since Create().
    EXPECT_EQ(wnd.nWindowCreated, 0);
    EXPECT_TRUE(PumpUntil([&] { return wnd.nWindowCreated > 0; }, 2000));
    // Pumping on for a while would bring out a second copy, which the wait above would not notice
    // because it stops at the first.
    WindowsTest::PumpFor(50);
    EXPECT_EQ(wnd.nWindowCreated, 1);
    EXPECT_EQ(wnd.hWndAtWindowCreated, hWnd);
    EXPECT_TRUE(Contains(g_hooked, Quor::GetWindowCreatedMessage()));

    // The hook can end it as well.
    g_uSwallow = Quor::GetWindowCreatedMessage();
    ::SendMessageW(hWnd, Quor::GetWindowCreatedMessage(), 0, 0);
    // Still 1: the hook saw the sent message first and answered false, so the handler was not
    // called again.
    EXPECT_EQ(wnd.nWindowCreated, 1);
}

TEST_F(WndDispatch, ExceptionsInHandlersReachTheCallerOfTheSystemCall)
{
    {
        // The exception starts inside the window procedure, below a system call, and has to arrive
        // here with its type and text intact.
        CProbeWnd wnd;
        wnd.bThrowOnCreate = true;
        try {
            wnd.Create();
            ADD_FAILURE() << "no exception";
        } catch (const Quor::CArgumentException& e) {
            EXPECT_STREQ(e.GetMessageText(), L"thrown in OnCreate");
        }
        EXPECT_EQ(wnd.GetHWnd(), (HWND)NULL);
        // Create() never returned a handle, so a leftover window can only be found by its class
        // name.
        EXPECT_TRUE(WindowsTest::ThreadWindowsOfClass(wnd.GetWndClassName()).empty());
    }
    CProbeWnd wnd;
    HWND hWnd = wnd.Create();
    ASSERT_NE(hWnd, (HWND)NULL);
    // The second path: a message sent to a finished window. SendMessageW goes through CallSystem,
    // which is what delivers the exception to this caller.
    EXPECT_THROW(Quor::CallSystem(::SendMessageW, hWnd, kThrowMessage, 0, 0), Quor::CArgumentException);
}

// A handler throwing while the library makes no system call has no caller to reach: it is
// reported, and no later call of the library throws it or fails because of it.
TEST_F(WndDispatch, AnExceptionNoCallerCanTakeIsReportedAndTroublesNoLaterCall)
{
    WindowsTest::CThrowingWnd thrower(L"thrown with no caller");
    {
        // Throw() uses a plain SendMessageW without CallSystem, so the exception ends at the
        // window procedure and only the console line tells of it.
        QuorTest::ConsoleCapture capture;
        thrower.Throw();
        EXPECT_NE(capture.TextIn(0x0C).find(L"exception caught at a system boundary: Quor::CArgumentException: "
                                            L"thrown with no caller\n"),
                  std::wstring::npos)
            << capture.Text();
    }
    // A creation keeps its window.
    CProbeWnd wnd;
    HWND hWnd = NULL;
    // The creation is itself a system call of the library. An exception kept from Throw() would
    // surface here, or make the creation drop its window.
    EXPECT_NO_THROW(hWnd = wnd.Create());
    ASSERT_NE(hWnd, (HWND)NULL);
    EXPECT_TRUE(::IsWindow(hWnd));
    EXPECT_EQ(Quor::CApp::GetInstance()->GetWndFromMapHWND(hWnd), &wnd);

    // A dialog runs to its ending command.
    thrower.Throw();
    Quor::CDialog* pDialog = CDialog_ConstructDialog(hWnd, L"dialog", MAKELONG(100, 40), COLOR_BTNFACE);
    // Posts the ending command as soon as the dialog is initialized, so its modal loop ends
    // without a user. TRUE lets each message continue to the dialog's own handling.
    CWnd_RegisterWindowProcPrependet(reinterpret_cast<Quor::CWnd*>(pDialog), [](HWND hDlg, UINT uMsg, WPARAM, LPARAM) {
        if (uMsg == WM_INITDIALOG)
            ::PostMessageW(hDlg, WM_COMMAND, IDOK, 0);
        return (BOOLEAN)TRUE;
    });
    // A safety limit only: if the dialog does not end by itself, it is destroyed after five
    // seconds so the test cannot hang.
    WindowsTest::CThreadTicker bound(5000, [] {
        for (HWND hDlg : WindowsTest::ThreadWindowsOfClass(L"#32770"))
            ::DestroyWindow(hDlg);
    });
    int nResult = 0;
    EXPECT_NO_THROW(nResult = CDialog_Run(pDialog, false));
    EXPECT_EQ(nResult, IDOK);
    EXPECT_TRUE(CDialog_Destruct(pDialog, true));

    // Window operations that send messages go on quietly too.
    thrower.Throw();
    EXPECT_NO_THROW(CWnd_SetText(&wnd, L"text"));
    EXPECT_EQ(WindowsTest::WindowText(hWnd), L"text");
}

TEST_F(WndDispatch, WindowOutlivingItsObjectDoesNotCaptureTheObjectBeingCreated)
{
    Quor::CApp* pApp = Quor::CApp::GetInstance();
    CProbeWnd* pGone = new CProbeWnd();
    HWND hStale = pGone->Create();
    ASSERT_NE(hStale, (HWND)NULL);
    // Clears the stored handle, so the destructor finds nothing to destroy. The window lives on,
    // and its class still points at CWnd::StaticWindowProc.
    pGone->Abandon();
    delete pGone;
    ASSERT_TRUE(::IsWindow(hStale));
    EXPECT_EQ(pApp->GetWndFromMapHWND(hStale), (Quor::CWnd*)NULL);

    // The stale window gets a message while the next object's window is being created.
    CProbeWnd wnd;
    // OnCreate of the new probe will send to the stale window, which puts a message for an unknown
    // handle in the middle of the creation.
    wnd.hWndPokeOnCreate = hStale;
    HWND hWnd = wnd.Create();
    ASSERT_NE(hWnd, (HWND)NULL);
    // If any unknown window could claim the object being created, the poke would be recorded here
    // and hStale would be mapped to wnd.
    EXPECT_FALSE(Contains(wnd.calls, kPokeMessage));
    EXPECT_EQ(pApp->GetWndFromMapHWND(hWnd), &wnd);
    EXPECT_EQ(pApp->GetWndFromMapHWND(hStale), (Quor::CWnd*)NULL);

    // Outside a creation it reaches only the default procedure as well.
    ::SendMessageW(hStale, kPokeMessage, 0, 0);
    EXPECT_FALSE(Contains(wnd.calls, kPokeMessage));

    // A system control whose window never binds: its creation notifies the stale parent, which
    // stays unbound.
    CProbeWnd control;
    // STATIC has the system's own window procedure, so no message of the child itself passes
    // through StaticWindowProc. WM_PARENTNOTIFY does reach the stale parent there, during the
    // creation.
    HWND hChild = control.CreateStaticChild(hStale);
    ASSERT_NE(hChild, (HWND)NULL);
    EXPECT_EQ(pApp->GetWndFromMapHWND(hStale), (Quor::CWnd*)NULL);
    ::DestroyWindow(hStale);

    // The object binds again when its creator makes another window.
    wnd.hWndPokeOnCreate = NULL;
    ::DestroyWindow(hWnd);
    // The same object is used for a second window, so binding must work per creation and not once
    // per object.
    HWND hAgain = wnd.Create();
    ASSERT_NE(hAgain, (HWND)NULL);
    EXPECT_EQ(pApp->GetWndFromMapHWND(hAgain), &wnd);
}

TEST(WndClassUse, ClassLeftRegisteredByLiveWindowsIsTakenOverAndCountedOnce)
{
    // Two procedures with equal behaviour but separate addresses, so two classes can differ in
    // nothing but lpfnWndProc.
    struct Procs {
        static LRESULT CALLBACK Own(HWND h, UINT u, WPARAM w, LPARAM l) { return ::DefWindowProcW(h, u, w, l); }
        static LRESULT CALLBACK Other(HWND h, UINT u, WPARAM w, LPARAM l) { return ::DefWindowProcW(h, u, w, l); }
    };
    const HINSTANCE hInstance = Quor::CApp::GetInstance()->GetHInstance();
    const std::wstring strClass = WindowsTest::UniqueClassName(L"QuorClassUse");
    const wchar_t* wszClass = strClass.c_str();
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = Procs::Own;
    wc.hInstance = hInstance;
    wc.lpszClassName = wszClass;
    WNDCLASSEXW info = {};
    info.cbSize = sizeof(info);

    Quor::CWndClassUse use;
    bool bRegistered = false;
    bool bLastUse = false;
    // First use: the count goes from 0 to 1 and the class is really registered, which bRegistered
    // reports.
    ASSERT_TRUE(use.Acquire(wc, &bRegistered));
    EXPECT_TRUE(bRegistered);
    HWND hWnd = ::CreateWindowExW(0, wszClass, L"", WS_OVERLAPPED, 0, 0, 20, 20, NULL, NULL, hInstance, NULL);
    ASSERT_NE(hWnd, (HWND)NULL);
    // The last use goes while a window of the class lives: UnregisterClassW refuses.
    EXPECT_FALSE(use.Release(wszClass, &bLastUse));
    // The two answers are separate: bLastUse says that the count reached 0, the return value says
    // whether the class was unregistered.
    EXPECT_TRUE(bLastUse);
    EXPECT_EQ(use.GetCount(), 0);
    EXPECT_TRUE(::GetClassInfoExW(hInstance, wszClass, &info));

    // The next first user takes the class over; each use counts once.
    EXPECT_TRUE(use.Acquire(wc, &bRegistered));
    // Success without a registration: the class was still there with the same procedure, so this
    // use only counts.
    EXPECT_FALSE(bRegistered);
    EXPECT_TRUE(use.Acquire(wc, &bRegistered));
    EXPECT_FALSE(bRegistered);
    EXPECT_EQ(use.GetCount(), 2);
    // The count goes from 2 to 1. False is no failure here; the class stays because a use is left.
    EXPECT_FALSE(use.Release(wszClass, &bLastUse));
    EXPECT_FALSE(bLastUse);
    ::DestroyWindow(hWnd);
    // With the window gone the count drops from 1 to 0 and UnregisterClassW succeeds, so the class
    // can no longer be found below.
    EXPECT_TRUE(use.Release(wszClass, &bLastUse));
    EXPECT_TRUE(bLastUse);
    EXPECT_FALSE(::GetClassInfoExW(hInstance, wszClass, &info));
    // A release without a use changes nothing: the count stays at 0 instead of going negative, and
    // it is not reported as a last use.
    EXPECT_FALSE(use.Release(wszClass, &bLastUse));
    EXPECT_FALSE(bLastUse);
    EXPECT_EQ(use.GetCount(), 0);

    // A class of that name with another procedure is not taken over.
    WNDCLASSEXW wcOther = wc;
    wcOther.lpfnWndProc = Procs::Other;
    ASSERT_NE(::RegisterClassExW(&wcOther), 0);
    // The refused call must not count, or a later Release would try to unregister a class that
    // belongs to someone else.
    EXPECT_FALSE(use.Acquire(wc, &bRegistered));
    EXPECT_FALSE(bRegistered);
    EXPECT_EQ(use.GetCount(), 0);
    // The test registered this class directly, so it removes it itself; the use object holds no
    // count for it.
    EXPECT_TRUE(::UnregisterClassW(wszClass, hInstance));
}

TEST_F(WndDispatch, HookIsReplacedAndRemoved)
{
    CProbeWnd wnd;
    HWND hWnd = wnd.Create();
    ASSERT_NE(hWnd, (HWND)NULL);
    Quor::CWnd* pWnd = &wnd;
    EXPECT_FALSE(CWnd_HasWindowProcPrependet(pWnd));
    CWnd_RegisterWindowProcPrependet(pWnd, SwallowHook);
    EXPECT_TRUE(CWnd_HasWindowProcPrependet(pWnd));
    ::SendMessageW(hWnd, WM_USER + 1, 0, 0);
    EXPECT_TRUE(Contains(g_hooked, WM_USER + 1));
    // PassHook records nothing, so the absence of WM_USER + 2 from g_hooked shows that the first
    // hook was replaced and not chained.
    CWnd_RegisterWindowProcPrependet(pWnd, PassHook);
    ::SendMessageW(hWnd, WM_USER + 2, 0, 0);
    EXPECT_FALSE(Contains(g_hooked, WM_USER + 2));
    // NULL is the way to remove a hook; there is no separate export call for it here.
    CWnd_RegisterWindowProcPrependet(pWnd, NULL);
    EXPECT_FALSE(CWnd_HasWindowProcPrependet(pWnd));
}

TEST(WndExports, SysColorsAndNeutralResults)
{
    CProbeWnd wnd;
    struct {
        int nValue;
        // The values sit on the edges: 24 is accepted and 25 is not, 26 and 28 are accepted and 29
        // is not. A negative number and a full colour value such as 0x00FF0000 are refused too.
        bool bSys;
    } cases[] = {{0, true}, {24, true}, {25, false}, {26, true}, {28, true}, {29, false}, {-1, false}, {0x00FF0000, false}};
    for (auto& c : cases)
        EXPECT_EQ(CWnd_IsSysColor(&wnd, c.nValue), c.bSys) << c.nValue;
    // 1 lies between the accepted 0 and 24, so this refusal is due to the NULL object.
    EXPECT_FALSE(CWnd_IsSysColor(NULL, 1));

    RECT rc = CWnd_GetClientRect(NULL);
    // The OR of the four sides is 0 only when each of them is 0.
    EXPECT_EQ(rc.left | rc.top | rc.right | rc.bottom, 0);
    SIZE size = CWnd_GetMinSize(NULL);
    EXPECT_EQ(size.cx | size.cy, 0);

    // Objects of other families are refused like NULL.
    Quor::CApp* pApp = Quor::CApp::GetInstance();
    // A live object of another class behind a window pointer: the exports have to check the type
    // before they use it as a CWnd.
    Quor::CWnd* pNotAWindow = reinterpret_cast<Quor::CWnd*>(pApp);
    EXPECT_FALSE(CWnd_CheckType(pNotAWindow));
    EXPECT_FALSE(CWnd_CheckType(NULL));
    EXPECT_TRUE(CWnd_CheckType(&wnd));
    EXPECT_EQ(CWnd_GetHWnd(pNotAWindow), (HWND)NULL);
    EXPECT_FALSE(CWnd_AddStyleFlag(pNotAWindow, WS_BORDER));
    // The refusal matters here because the application object serves the whole program and must
    // survive this call.
    EXPECT_FALSE(CWnd_Destruct(pNotAWindow));
    EXPECT_EQ(CWnd_GetCoText(pNotAWindow), (wchar_t*)NULL);

    Quor::CMainFrame* pFrame = CMainFrame_Construct(COLOR_BTNFACE);
    EXPECT_TRUE(CWnd_CheckType(reinterpret_cast<Quor::CWnd*>(pFrame)));
    // The general export destroys a frame as well; pFrame is not usable after this.
    EXPECT_TRUE(CWnd_Destruct(reinterpret_cast<Quor::CWnd*>(pFrame)));
}

TEST(WndExports, WindowOperations)
{
    CProbeWnd wnd;
    HWND hWnd = wnd.Create();
    ASSERT_NE(hWnd, (HWND)NULL);
    Quor::CWnd* p = &wnd;
    EXPECT_EQ(CWnd_GetHWnd(p), hWnd);

    SIZE size = CWnd_GetMinSize(p);
    // Without a call of CWnd_SetMinSize the minimum is 1 by 1, unlike the 0 by 0 returned for
    // NULL.
    EXPECT_EQ(size.cx, 1);
    EXPECT_EQ(size.cy, 1);
    CWnd_SetMinSize(p, 30, 40);
    size = CWnd_GetMinSize(p);
    EXPECT_EQ(size.cx, 30);
    EXPECT_EQ(size.cy, 40);

    RECT rcExpected;
    ::GetClientRect(hWnd, &rcExpected);
    RECT rc = CWnd_GetClientRect(p);
    EXPECT_TRUE(::EqualRect(&rc, &rcExpected));

    CWnd_SetText(p, L"Some text");
    EXPECT_EQ(WindowsTest::WindowText(hWnd), L"Some text");
    // The caller owns the returned copy and frees it with CoTaskMemFree.
    wchar_t* wszText = CWnd_GetCoText(p);
    ASSERT_NE(wszText, (wchar_t*)NULL);
    EXPECT_STREQ(wszText, L"Some text");
    ::CoTaskMemFree(wszText);
    CWnd_SetText(p, L"");
    // An empty text comes back as NULL and not as an empty string, so callers have to check before
    // they read it.
    EXPECT_EQ(CWnd_GetCoText(p), (wchar_t*)NULL);

    EXPECT_TRUE(CWnd_AddStyleFlag(p, WS_BORDER | WS_VSCROLL));
    EXPECT_EQ(::GetWindowLongW(hWnd, GWL_STYLE) & (WS_BORDER | WS_VSCROLL), (LONG)(WS_BORDER | WS_VSCROLL));
    EXPECT_TRUE(CWnd_RemoveStyleFlag(p, WS_VSCROLL));
    // Only the named flag is taken away; the border set in the same call as the scroll bar stays.
    EXPECT_EQ(::GetWindowLongW(hWnd, GWL_STYLE) & (WS_BORDER | WS_VSCROLL), (LONG)WS_BORDER);

    EXPECT_TRUE(CWnd_SetFont(p, L"Arial", 12, FW_BOLD));
    // Setting the font sent WM_SETFONT, and the probe kept the handle from it.
    HFONT hFirst = wnd.hLastFont;
    ASSERT_NE(hFirst, (HFONT)NULL);
    LOGFONTW lf = {};
    ::GetObjectW(hFirst, sizeof(lf), &lf);
    EXPECT_STREQ(lf.lfFaceName, L"Arial");
    EXPECT_EQ(lf.lfWeight, FW_BOLD);
    HDC hDC = ::GetDC(hWnd);
    // Points become device units: at 96 dots per inch, 12 * 96 / 72 = 16, so lfHeight is -16. The
    // minus sign asks for the character height without internal leading.
    EXPECT_EQ(lf.lfHeight, -::MulDiv(12, ::GetDeviceCaps(hDC, LOGPIXELSY), 72));
    ::ReleaseDC(hWnd, hDC);
    // A second font replaces the first, which is deleted; a face longer than 31 is cut.
    EXPECT_TRUE(CWnd_SetFont(p, L"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", 9, FW_NORMAL));
    // GetObjectType answers 0 for a handle that no longer names a GDI object.
    EXPECT_EQ(::GetObjectType(hFirst), 0u);
    HFONT hSecond = wnd.hLastFont;
    EXPECT_NE(hSecond, hFirst);
    ::GetObjectW(hSecond, sizeof(lf), &lf);
    // lfFaceName holds 32 characters with the final null, so 31 of the 36 given are left.
    EXPECT_EQ(wcslen(lf.lfFaceName), 31u);

    EXPECT_TRUE(CWnd_DestroyWindow(hWnd));
    // The export takes a handle and no object; the second call fails because the window no longer
    // exists.
    EXPECT_FALSE(CWnd_DestroyWindow(hWnd));
}

// A call is traced when its own level is not below the threshold. CWnd_GetHWnd shows at 0 but not
// at 1, CWnd_GetParentHWnd at 1 but not at 2.
TEST(WndExports, TraceLinesByThreshold)
{
    CProbeWnd wnd;
    {
        QuorTest::DebugLevelScope level(1);
        QuorTest::ConsoleCapture capture;
        CWnd_GetHWnd(&wnd);
        CWnd_GetParentHWnd(&wnd);
        EXPECT_EQ(capture.TextIn(0x03), L"Enter: CWnd_GetParentHWnd()\nLeave: CWnd_GetParentHWnd()\n");
        EXPECT_EQ(capture.TextIn(0x05), L"");
    }
    {
        QuorTest::DebugLevelScope level(0);
        QuorTest::ConsoleCapture capture;
        // The trace lines are written for a NULL object too.
        CWnd_GetHWnd(NULL);
        EXPECT_EQ(capture.TextIn(0x05), L"Enter: CWnd_GetHWnd()\nLeave: CWnd_GetHWnd()\n");
    }
    {
        QuorTest::DebugLevelScope level(2);
        QuorTest::ConsoleCapture capture;
        CWnd_GetParentHWnd(&wnd);
        EXPECT_EQ(capture.Text(), L"");
    }
}

TEST(WndExports, DestructionLineNamesTheHandleHeldWhenDestructionBegan)
{
    CProbeWnd* pWnd = new CProbeWnd();
    Quor::CAllocationRegistry::RegisterRecentAlloc(pWnd, __FILE__, __LINE__);
    HWND hWnd = pWnd->Create();
    ASSERT_NE(hWnd, (HWND)NULL);
    // Gives the object a font, so its destruction is checked with one set.
    ASSERT_TRUE(pWnd->SetFont(L"Arial", 10, FW_NORMAL));
    ::DestroyWindow(hWnd);
    // Opened after DestroyWindow, so the capture holds only what the destruction of the object
    // writes.
    QuorTest::ConsoleCapture capture;
    EXPECT_TRUE(CWnd_Destruct(pWnd));
    // The handle is printed as a signed 32-bit number. The cast drops the upper half on 64-bit
    // systems, which is harmless for the text because window handles have only 32 significant
    // bits.
    std::wstring strExpected =
        L"CWnd::~CWnd() Destruction of window with 'hWnd' " + std::to_wstring((int)(INT_PTR)hWnd) + L" succeeded.\n";
    EXPECT_EQ(capture.TextIn(0x07), strExpected);
    // A window destroyed before its object must not lead to an error line.
    EXPECT_EQ(capture.TextIn(0x0C), L"");
    EXPECT_EQ(Quor::CApp::GetInstance()->GetWndFromMapHWND(hWnd), (Quor::CWnd*)NULL);
}

// A handler throwing while a modal window of the system runs: its exception reaches the caller
// of the export once the window is closed.
TEST(WndExports, ExceptionsWhileTheModalWindowsRunReachTheirCallers)
{
    WindowsTest::CThrowingWnd thrower(L"thrown while modal");
    // Inside each modal loop: the library window throws once, then the modal window is closed.
    HWND hThrownFor = NULL;
    WindowsTest::CThreadTicker ticker(100, [&] {
        for (HWND hDlg : WindowsTest::ThreadWindowsOfClass(L"#32770")) {
            // A dialog exists for a short time before it is shown; it is left alone until a later
            // tick finds it visible.
            if (!::IsWindowVisible(hDlg))
                continue;
            // Remembers the dialog already served, so further ticks on it only post the cancel
            // again and the handler throws once per dialog.
            if (hDlg != hThrownFor) {
                hThrownFor = hDlg;
                thrower.Throw();
            }
            ::PostMessageW(hDlg, WM_COMMAND, IDCANCEL, 0);
        }
    });
    struct Case {
        const char* szName;
        std::function<void()> fnCall;
    };
    const Case cases[] = {
        {"open", [] { CWnd_GetCoFileOpenDialog(NULL, L"Open", NULL, L"Icons|*.ico|", 1, 0); }},
        {"save", [] { CWnd_GetCoFileSaveAsDialog(NULL, L"Save", NULL, L"name.ico", L"Icons|*.ico|", 1, 0); }},
        {"colour", [] { CWnd_GetColorDialog(NULL, RGB(1, 2, 3)); }},
        {"message box", [] { CWnd_MessageBox(NULL, L"text", L"caption", MB_OKCANCEL); }},
    };
    for (const Case& c : cases) {
        // Kept to tell the windows apart: if no dialog became visible during this call, hThrownFor
        // would still hold the previous case's handle.
        HWND hBefore = hThrownFor;
        try {
            c.fnCall();
            ADD_FAILURE() << c.szName << ": nothing thrown";
        } catch (const Quor::CArgumentException& e) {
            EXPECT_STREQ(e.GetMessageText(), L"thrown while modal") << c.szName;
        }
        EXPECT_NE(hThrownFor, hBefore) << c.szName << ": the handler threw while the window ran";
        // The exception must come only after the modal window has closed, so none may be left when
        // it is caught.
        EXPECT_TRUE(WindowsTest::ThreadWindowsOfClass(L"#32770").empty()) << c.szName;
    }
    EXPECT_LT(ticker.GetElapsedMs(), 30000u);
}

TEST(WndExports, CommonDialogsAnsweredByCancel)
{
    // Each dialog is cancelled as soon as it shows; the ticker also bounds the wait.
    std::wstring strNameField;
    bool bSawDialog = false;
    WindowsTest::CThreadTicker ticker(100, [&] {
        for (HWND hDlg : WindowsTest::ThreadWindowsOfClass(L"#32770")) {
            if (!::IsWindowVisible(hDlg))
                continue;
            bSawDialog = true;
            wchar_t wszName[64] = {};
            // The file-name field of the explorer-style dialog (combo box 0x47C, edit 0x480).
            if (!::GetDlgItemTextW(hDlg, 0x47C, wszName, 63))
                ::GetDlgItemTextW(hDlg, 0x480, wszName, 63);
            // Overwritten on each tick, so it holds what the field showed last; a dialog without
            // such a field leaves it empty.
            strNameField = wszName;
            ::PostMessageW(hDlg, WM_COMMAND, IDCANCEL, 0);
        }
    });

    EXPECT_EQ(CWnd_GetCoFileOpenDialog(NULL, L"Open", NULL, L"Icons|*.ico|", 1, 0), (wchar_t*)NULL);
    EXPECT_TRUE(bSawDialog);

    bSawDialog = false;
    {
        QuorTest::DebugLevelScope level(1);
        QuorTest::ConsoleCapture capture;
        EXPECT_EQ(CWnd_GetCoFileSaveAsDialog(NULL, L"Save", NULL, L"name.ico", L"Icons|*.ico|", 1, 0), (wchar_t*)NULL);
        // The converted filter up to its first null.
        EXPECT_NE(capture.TextIn(0x03).find(L"Icons"), std::wstring::npos);
        // The bars of "Icons|*.ico|" have become nulls, so the traced text ends after "Icons" and
        // contains no bar.
        EXPECT_EQ(capture.TextIn(0x03).find(L"|"), std::wstring::npos);
    }
    EXPECT_TRUE(bSawDialog);
    EXPECT_EQ(strNameField, L"name.ico");

    std::wstring strLong(4096, L'a');
    // A marker that the ticker has to overwrite: an empty field afterwards means that the dialog
    // did show, without the overlong name, and not that nothing ran.
    strNameField = L"x";
    EXPECT_EQ(CWnd_GetCoFileSaveAsDialog(NULL, L"Save", NULL, strLong.c_str(), NULL, 0, 0), (wchar_t*)NULL);
    EXPECT_EQ(strNameField, L"");

    bSawDialog = false;
    // Cancelling gives back the colour passed in, so the result alone does not tell a cancel from
    // choosing the same colour.
    EXPECT_EQ(CWnd_GetColorDialog(NULL, RGB(1, 2, 3)), RGB(1, 2, 3));
    EXPECT_TRUE(bSawDialog);
    EXPECT_LT(ticker.GetElapsedMs(), 30000u);
}

// A name typed without extension gets the selected filter's when that is one "*.ext"; a typed
// extension, "*.*" and pattern lists leave the name as typed.
TEST(WndExports, SaveDialogAddsTheSelectedFiltersExtension)
{
    wchar_t wszTemp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, wszTemp);
    const std::wstring strDir = std::wstring(wszTemp) + L"wnd_defext_" + std::to_wstring(::GetCurrentProcessId());
    ::CreateDirectoryW(strDir.c_str(), NULL);
    ASSERT_NE(::GetFileAttributesW(strDir.c_str()), INVALID_FILE_ATTRIBUTES);

    // The save dialog gets the name typed and OK; whatever else shows (or stays) is cancelled.
    std::wstring strTyped;
    HWND hAnswered = NULL;
    DWORD dwAnsweredAt = 0;
    WindowsTest::CThreadTicker ticker(100, [&] {
        for (HWND hDlg : WindowsTest::ThreadWindowsOfClass(L"#32770")) {
            if (!::IsWindowVisible(hDlg))
                continue;
            if (hDlg != hAnswered && WindowsTest::WindowText(hDlg) == L"Save with extension") {
                hAnswered = hDlg;
                dwAnsweredAt = ::GetTickCount();
                HWND hName = ::GetDlgItem(hDlg, 0x47C);
                if (!hName)
                    hName = ::GetDlgItem(hDlg, 0x480);
                ::SetWindowTextW(hName, strTyped.c_str());
                ::PostMessageW(hDlg, WM_COMMAND, IDOK, 0);
            } else if (hDlg != hAnswered || ::GetTickCount() - dwAnsweredAt > 3000) {
                ::PostMessageW(hDlg, WM_COMMAND, IDCANCEL, 0);
            }
        }
    });
    struct Case {
        const wchar_t* wszFilter;
        int nFilterIndex;
        const wchar_t* wszTyped;
        const wchar_t* wszExpected;
    };
    const Case kCases[] = {
        {L"Icon|*.ico|", 1, L"work", L"work.ico"},
        {L"Icon|*.ico|", 1, L"work.bmp", L"work.bmp"},
        {L"Icon|*.ico|", 0, L"work", L"work.ico"},
        {L"All|*.*|Icon|*.ico|", 2, L"work", L"work.ico"},
        {L"All|*.*|Icon|*.ico|", 1, L"work", L"work"},
        {L"Images|*.ico;*.bmp|", 1, L"work", L"work"},
        {L"Icon\0*.ico\0", 1, L"work", L"work.ico"}, // already null-separated
    };
    for (const Case& c : kCases) {
        strTyped = c.wszTyped;
        HWND hBefore = hAnswered;
        wchar_t* wszChosen =
            CWnd_GetCoFileSaveAsDialog(NULL, L"Save with extension", strDir.c_str(), NULL, c.wszFilter, c.nFilterIndex, 0);
        EXPECT_NE(hAnswered, hBefore) << c.wszFilter << " " << c.wszTyped;
        ASSERT_NE(wszChosen, (wchar_t*)NULL) << c.wszFilter << " " << c.wszTyped;
        EXPECT_EQ(std::wstring(wszChosen), strDir + L"\\" + c.wszExpected) << c.wszFilter << " " << c.wszTyped;
        ::CoTaskMemFree(wszChosen);
    }
    EXPECT_LT(ticker.GetElapsedMs(), 30000u);
    ::RemoveDirectoryW(strDir.c_str());
}
