// Main frame: window class and creation, the message loop with idle passes and deferred
// destruction, accelerators, layout of the client area, title and the exported functions.
#include "QUOR/AllocationRegistry.h"
#include "QUOR/App.h"
#include "QUOR/Controls/MainFrame.h"
#include "QUOR/Exception.h"
#include "QUOR/ExceptionSlot.h"
#include "QUOR/Layouter/Layouter.h"
#include "QUOR/QUOR.h"
#include "tests/common/CaptureSinks.h"
#include "tests/common/ImportPatch.h"
#include "tests/windows/WindowsTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// The test's hook and idle function forward to these.
std::function<bool(HWND, UINT, WPARAM, LPARAM)> g_fnHook;
// Called once for each idle pass of the frame's loop, with the frame's window.
std::function<void(HWND)> g_fnIdle;

BOOLEAN FrameHook(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return g_fnHook ? (BOOLEAN)g_fnHook(hWnd, uMsg, wParam, lParam) : TRUE;
}

// CMainFrame_Run takes a plain function, so this one passes the call on. While no test function is
// set it does nothing.
void IdleProc(HWND hWnd)
{
    if (g_fnIdle)
        g_fnIdle(hWnd);
}

// Global because the destructor of the probe, which the library calls, has to read it.
int g_nIdlePasses = 0;
// Stays -1 until a probe is deleted, so a probe that is never deleted cannot be mistaken for one
// deleted in some pass.
int g_nDeletedAtPass = -1;

// Records in which idle pass it was deleted, which makes the moment of the deferred deletion
// visible to the test.
class CProbeDestructible : public Quor::CDestructible {
public:
    ~CProbeDestructible() override { g_nDeletedAtPass = g_nIdlePasses; }
};

class MainFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_fnHook = nullptr;
        g_fnIdle = nullptr;
        _strClass = WindowsTest::UniqueClassName(L"QuorTestFrame");
        _pFrame = CMainFrame_Construct((int)RGB(232, 232, 232));
        ASSERT_NE(_pFrame, (Quor::CMainFrame*)NULL);
        CMainFrame_RegisterWindowProcPrependet(_pFrame, FrameHook);
    }
    void TearDown() override
    {
        g_fnHook = nullptr;
        g_fnIdle = nullptr;
        if (_pFrame) {
            HWND hWnd = CWnd_GetHWnd(AsWnd());
            if (hWnd && ::IsWindow(hWnd))
                ::DestroyWindow(hWnd);
            EXPECT_TRUE(CMainFrame_Destruct(_pFrame));
        }
        // A quit message left behind would end the next test's loop.
        MSG msg;
        while (::PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE)) {
        }
    }
    Quor::CWnd* AsWnd() const { return reinterpret_cast<Quor::CWnd*>(_pFrame); }
    // Hidden unless a test needs a visible window (unmapping a visible window is slow here).
    HWND Show(int cx = 616, int cy = 376, int nShow = SW_HIDE)
    {
        SIZE size = {cx, cy};
        return CMainFrame_Show(_pFrame, _strClass.c_str(), L"Frame", size, nShow);
    }
    // Runs the loop; a ticker bounds it in time by posting a quit code of its own. A loop that
    // only the ticker ended fails the test, also when the loop ends with an exception.
    int RunBounded(DWORD dwMaxMs = 5000)
    {
        bool bTimedOut = false;
        WindowsTest::CThreadTicker guard(dwMaxMs, [&] {
            bTimedOut = true;
            ::PostQuitMessage(-77);
        });
        int nCode = 0;
        try {
            nCode = CMainFrame_Run(_pFrame, IdleProc);
        } catch (...) {
            EXPECT_FALSE(bTimedOut) << "the loop did not end in time (it ended with an exception)";
            throw;
        }
        EXPECT_FALSE(bTimedOut) << "the loop did not end in time";
        return nCode;
    }

    std::wstring _strClass;
    Quor::CMainFrame* _pFrame = NULL;
};

} // namespace

TEST_F(MainFrame, ShowRegistersCreatesAndBindsTheWindow)
{
    // Catches the console text from here on, so that the messages of Show can be checked below.
    QuorTest::ConsoleCapture capture;
    std::vector<UINT> seen;
    HWND hWndInCreate = NULL;
    g_fnHook = [&](HWND hWnd, UINT uMsg, WPARAM, LPARAM) {
        seen.push_back(uMsg);
        if (uMsg == WM_CREATE)
            hWndInCreate = hWnd;
        return true;
    };
    HWND hWnd = Show(616, 376, SW_SHOWNORMAL);
    ASSERT_NE(hWnd, (HWND)NULL);
    // The hook already gets the handle during WM_CREATE, before Show has returned it, and it is
    // the same one.
    EXPECT_EQ(hWndInCreate, hWnd);
    EXPECT_EQ(CWnd_GetHWnd(AsWnd()), hWnd);
    // The application's map leads from the window handle back to the frame object, so both
    // directions of the binding are checked.
    EXPECT_EQ(Quor::CApp::GetInstance()->GetWndFromMapHWND(hWnd), AsWnd());
    EXPECT_TRUE(::IsWindowVisible(hWnd));

    wchar_t wszClass[64] = {};
    ::GetClassNameW(hWnd, wszClass, 63);
    EXPECT_EQ(std::wstring(wszClass), _strClass);
    RECT rc;
    ::GetWindowRect(hWnd, &rc);
    EXPECT_EQ(rc.right - rc.left, 616);
    EXPECT_EQ(rc.bottom - rc.top, 376);
    // CS_OWNDC gives the window a device context that keeps its state between uses; the painting
    // test below depends on this.
    EXPECT_EQ(::GetClassLongW(hWnd, GCL_STYLE), (DWORD)(CS_OWNDC | CS_HREDRAW | CS_VREDRAW));
    EXPECT_EQ(Quor::CMainFrame::GetClassUseCount(_strClass.c_str()), 1);

    std::wstring strInfo = capture.TextIn(0x07);
    EXPECT_NE(strInfo.find(L"CMainFrame::Show() Registration of WNDCLASSEX '" + _strClass + L"' succeeded.\n"),
              std::wstring::npos);
    EXPECT_NE(strInfo.find(L"CMainFrame::Show() Creation of window with 'hWnd' " + std::to_wstring((int)(INT_PTR)hWnd) +
                           L" succeeded.\n"),
              std::wstring::npos);

    // "UWM_WINDOWCREATED" was posted: the loop delivers it to the hook.
    seen.clear();
    // The idle function runs only when no message is waiting, so the posted message has been
    // delivered before this ends the loop. Clearing the list first leaves out what arrived during
    // creation.
    g_fnIdle = [&](HWND) { ::PostQuitMessage(3); };
    EXPECT_EQ(RunBounded(), 3);
    EXPECT_NE(std::find(seen.begin(), seen.end(), Quor::GetWindowCreatedMessage()), seen.end());
}

TEST_F(MainFrame, ShowRefusesAnEmptyClassName)
{
    SIZE size = {100, 100};
    // A missing class name is an error of the caller and throws, while a NULL frame two lines
    // below is only answered with a NULL handle.
    EXPECT_THROW(CMainFrame_Show(_pFrame, NULL, L"x", size, SW_HIDE), Quor::CArgumentException);
    EXPECT_THROW(CMainFrame_Show(_pFrame, L"", L"x", size, SW_HIDE), Quor::CArgumentException);
    EXPECT_EQ(CMainFrame_Show(NULL, L"x", L"x", size, SW_HIDE), (HWND)NULL);
}

TEST_F(MainFrame, ExceptionsOfTheHookReachTheCallerOfShowAndRun)
{
    g_fnHook = [](HWND, UINT uMsg, WPARAM, LPARAM) -> bool {
        if (uMsg == WM_CREATE)
            throw Quor::CArgumentException(L"hook failed in WM_CREATE", 0);
        return true;
    };
    try {
        Show();
        ADD_FAILURE() << "no exception from CMainFrame_Show";
    } catch (const Quor::CArgumentException& e) {
        EXPECT_STREQ(e.GetMessageText(), L"hook failed in WM_CREATE");
    }
    // After the failed creation the frame holds no window handle, and the second half of the test
    // shows that the same frame can be shown again.
    EXPECT_EQ(CWnd_GetHWnd(AsWnd()), (HWND)NULL);

    g_fnHook = [](HWND, UINT uMsg, WPARAM, LPARAM) -> bool {
        if (uMsg == WM_APP + 1)
            throw Quor::CArgumentException(L"hook failed while dispatching", 0);
        return true;
    };
    HWND hWnd = Show();
    ASSERT_NE(hWnd, (HWND)NULL);
    ::PostMessageW(hWnd, WM_APP + 1, 0, 0);
    // Ends the loop if the exception is swallowed; the run then returns and the line after it
    // reports the failure. RunBounded is not used because this run passes no idle function.
    WindowsTest::CThreadTicker guard(5000, [] { ::PostQuitMessage(-77); });
    try {
        CMainFrame_Run(_pFrame, NULL);
        ADD_FAILURE() << "no exception from CMainFrame_Run";
    } catch (const Quor::CArgumentException& e) {
        EXPECT_STREQ(e.GetMessageText(), L"hook failed while dispatching");
    }
}

TEST_F(MainFrame, IdlePassesSweepAndDeleteAtTheThirdSweep)
{
    ASSERT_NE(Show(), (HWND)NULL);
    g_nIdlePasses = 0;
    g_nDeletedAtPass = -1;
    HWND hWndIdle = NULL;
    g_fnIdle = [&](HWND hWnd) {
        ++g_nIdlePasses;
        hWndIdle = hWnd;
        if (g_nIdlePasses == 1) {
            // The test creates the object but does not delete it: handed over with
            // CMainFrame_AddDestructible, it is deleted by the loop's sweeps.
            CProbeDestructible* p = new CProbeDestructible();
            RegisterRecentAlloc(p, __FILE__, __LINE__);
            CMainFrame_AddDestructible(p);
        }
        // Quitting only in pass 6 leaves room after the expected pass 3, so a deletion that comes
        // too late is recorded with its real number.
        if (g_nIdlePasses == 6)
            ::PostQuitMessage(42);
    };
    EXPECT_EQ(RunBounded(), 42);
    // Added in pass 1, kept by the sweeps of passes 1 and 2, deleted by the sweep of pass 3.
    EXPECT_EQ(g_nDeletedAtPass, 3);
    EXPECT_EQ(hWndIdle, CWnd_GetHWnd(AsWnd()));
    EXPECT_EQ(Quor::GetPendingDestructibleCount(), 0u);
}

TEST_F(MainFrame, QuitFromTheLastNonBlockingPassEndsInTheBlockingPass)
{
    ASSERT_NE(Show(), (HWND)NULL);
    // Counts the test's own messages, of which the loop is expected to take one in each pass.
    int nPasses = 0;
    // Keep the queue busy so that no pass idles, and quit from the 64th message.
    HWND hWnd = CWnd_GetHWnd(AsWnd());
    g_fnHook = [&](HWND h, UINT uMsg, WPARAM, LPARAM) {
        if (uMsg == WM_APP + 2) {
            ++nPasses;
            // Each message posts the next, so the queue is not empty when the loop looks again.
            // The chain ends with the 64th, which posts the quit.
            if (nPasses < 64)
                ::PostMessageW(h, WM_APP + 2, 0, 0);
            else
                ::PostQuitMessage(9);
        }
        return true;
    };
    MSG msg;
    // Takes out what creating the window left in the queue, so that the 64 messages are the first
    // ones the loop sees.
    while (::PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE))
        ::DispatchMessageW(&msg);
    int nIdle = 0;
    g_fnIdle = [&](HWND) { ++nIdle; };
    ::PostMessageW(hWnd, WM_APP + 2, 0, 0);
    EXPECT_EQ(RunBounded(), 9);
    EXPECT_EQ(nPasses, 64);
    // With a message always waiting, the loop never had reason to call the idle function.
    EXPECT_EQ(nIdle, 0);
}

TEST_F(MainFrame, AcceleratorsAndCharacterMessages)
{
    HWND hWnd = Show();
    ASSERT_NE(hWnd, (HWND)NULL);
    int nChars = 0;
    std::vector<WPARAM> commands;
    g_fnHook = [&](HWND, UINT uMsg, WPARAM wParam, LPARAM) {
        if (uMsg == WM_CHAR)
            ++nChars;
        if (uMsg == WM_COMMAND)
            commands.push_back(wParam);
        return true;
    };
    // Posts one key press and runs the loop until the second idle pass. The key, and any WM_CHAR
    // or WM_COMMAND made from it, has been delivered by then, because idle passes wait for an
    // empty queue.
    auto runWithKey = [&](WORD wKey) {
        ::PostMessageW(hWnd, WM_KEYDOWN, wKey, 1);
        int nIdle = 0;
        g_fnIdle = [&](HWND) {
            if (++nIdle == 2)
                ::PostQuitMessage(0);
        };
        EXPECT_EQ(RunBounded(), 0);
    };

    // Without a table no character messages are made.
    runWithKey('A');
    EXPECT_EQ(nChars, 0);

    // A table with a single entry: the key B without modifiers gives command 501.
    ACCEL accel = {FVIRTKEY, 'B', 501};
    HACCEL hAccel = ::CreateAcceleratorTableW(&accel, 1);
    // Setting a table returns the one used before, here none.
    EXPECT_EQ(CMainFrame_SetAcceleratorTable(_pFrame, hAccel), (HACCEL)NULL);
    EXPECT_EQ(CMainFrame_GetAcceleratorTable(_pFrame), hAccel);
    runWithKey('A');
    // With a table set, a key that is not in it is translated to a character, so A now gives its
    // first WM_CHAR and no command.
    EXPECT_EQ(nChars, 1);
    EXPECT_TRUE(commands.empty());
    runWithKey('B');
    ASSERT_EQ(commands.size(), 1u);
    // The command number is in the low word; for an accelerator Windows puts 1 into the high word,
    // so the whole value would not be 501.
    EXPECT_EQ(LOWORD(commands[0]), 501);

    // Taking the table out hands it back; the caller may destroy it.
    EXPECT_EQ(CMainFrame_SetAcceleratorTable(_pFrame, NULL), hAccel);
    EXPECT_EQ(CMainFrame_GetAcceleratorTable(_pFrame), (HACCEL)NULL);
    EXPECT_TRUE(::DestroyAcceleratorTable(hAccel));
}

// A key the table translates sends WM_COMMAND from inside the translation: what the command's
// handler throws there reaches the caller of the loop, not the console.
TEST_F(MainFrame, ExceptionOfACommandReachedThroughAnAcceleratorReachesTheCallerOfRun)
{
    HWND hWnd = Show();
    ASSERT_NE(hWnd, (HWND)NULL);
    ACCEL accel = {FVIRTKEY, 'B', 502};
    HACCEL hAccel = ::CreateAcceleratorTableW(&accel, 1);
    ASSERT_NE(hAccel, (HACCEL)NULL);
    CMainFrame_SetAcceleratorTable(_pFrame, hAccel);
    int nCommands = 0;
    g_fnHook = [&](HWND, UINT uMsg, WPARAM wParam, LPARAM) -> bool {
        if (uMsg == WM_COMMAND && LOWORD(wParam) == 502) {
            ++nCommands;
            throw Quor::CArgumentException(L"command of the shortcut failed", 0);
        }
        return true;
    };
    ::PostMessageW(hWnd, WM_KEYDOWN, 'B', 1);
    QuorTest::ConsoleCapture capture;
    try {
        RunBounded(3000);
        ADD_FAILURE() << "no exception from CMainFrame_Run";
    } catch (const Quor::CArgumentException& e) {
        EXPECT_STREQ(e.GetMessageText(), L"command of the shortcut failed");
    }
    EXPECT_EQ(nCommands, 1);
    EXPECT_EQ(capture.TextIn(0x0C), L"") << "the exception was reported instead of rethrown";
    EXPECT_EQ(CMainFrame_SetAcceleratorTable(_pFrame, NULL), hAccel);
    EXPECT_TRUE(::DestroyAcceleratorTable(hAccel));
}

TEST_F(MainFrame, LayouterGetsTheClientAreaAndPaintingIsNotLeftClipped)
{
    Quor::CColLayouter* pLayouter = new Quor::CColLayouter();
    // The layouter is entered as a known allocation before it is handed over; the test asks for
    // this entry again at the end and has to remove it itself.
    RegisterRecentAlloc(pLayouter, __FILE__, __LINE__);
    // The FALSE does not mean a refusal: the layouter receives the client area below.
    EXPECT_FALSE(CMainFrame_LayouterRegister(_pFrame, pLayouter));
    int nPaints = 0;
    g_fnHook = [&](HWND, UINT uMsg, WPARAM, LPARAM) {
        if (uMsg == WM_PAINT)
            ++nPaints;
        return true;
    };
    HWND hWnd = Show(616, 376, SW_SHOWNORMAL);
    ASSERT_NE(hWnd, (HWND)NULL);
    ::SetWindowPos(hWnd, NULL, 0, 0, 500, 300, SWP_NOMOVE | SWP_NOZORDER);
    RECT rcClient;
    ::GetClientRect(hWnd, &rcClient);
    RECT rcLayout = pLayouter->GetLastLayoutRect();
    EXPECT_TRUE(::EqualRect(&rcLayout, &rcClient));

    // Set back because showing and resizing the window have already painted it. InvalidateRect and
    // UpdateWindow then cause exactly one WM_PAINT, handled before UpdateWindow returns.
    nPaints = 0;
    ::InvalidateRect(hWnd, NULL, TRUE);
    ::UpdateWindow(hWnd);
    EXPECT_EQ(nPaints, 1);
    // The class keeps its device context: the erase's clip region must be gone again.
    HDC hDC = ::GetDC(hWnd);
    HRGN hRegion = ::CreateRectRgn(0, 0, 0, 0);
    // GetClipRgn returns 0 when the device context has no clip region. With CS_OWNDC a region left
    // by the background erase would remain and cut off later drawing.
    EXPECT_EQ(::GetClipRgn(hDC, hRegion), 0);
    ::DeleteObject(hRegion);
    ::ReleaseDC(hWnd, hDC);

    // A minimised frame is not laid out.
    {
        QuorTest::ConsoleCapture capture;
        ::SendMessageW(hWnd, WM_SIZE, SIZE_MINIMIZED, MAKELPARAM(0, 0));
        // SIZE_MINIMIZED has the value 1, which is the flag named in the message. The second
        // WM_SIZE below has a width of 10 and a height of 0, so it is rejected for the height.
        EXPECT_NE(capture.TextIn(0x07).find(L"CMainFrame::OnSize() Handling WM_SIZE with flag 1 rejected, width == 0.\n"),
                  std::wstring::npos);
        ::SendMessageW(hWnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(10, 0));
        EXPECT_NE(capture.TextIn(0x07).find(L"rejected, height == 0.\n"), std::wstring::npos);
    }
    rcLayout = pLayouter->GetLastLayoutRect();
    // The rejected sizes must not reach the layouter: it still has the rectangle of the 500 by 300
    // window.
    EXPECT_TRUE(::EqualRect(&rcLayout, &rcClient));

    // Taken back, the layouter outlives the frame.
    EXPECT_EQ(CMainFrame_LayouterUnregister(_pFrame), pLayouter);
    // The first call gave the layouter back, so a second one finds nothing and returns NULL.
    EXPECT_EQ(CMainFrame_LayouterUnregister(_pFrame), (Quor::CLayouter*)NULL);
    ::DestroyWindow(hWnd);
    EXPECT_TRUE(CMainFrame_Destruct(_pFrame));
    // Keeps TearDown from destroying the frame a second time.
    _pFrame = NULL;
    EXPECT_TRUE(Quor::CAllocationRegistry::IsObjectRegistered(pLayouter));
    // After the unregistration the layouter belongs to the test again. Its entry is taken out
    // first, then the object is deleted.
    UnregisterRecentFree(pLayouter, __FILE__, __LINE__);
    delete pLayouter;
}

TEST_F(MainFrame, RegistrationsAreRefusedForForeignObjectsAndReplaceEarlierOnes)
{
    Quor::CApp* pApp = Quor::CApp::GetInstance();
    // The application object stands in for a wrong pointer. The functions check the type of what
    // they get and refuse it, with FALSE or -1.
    EXPECT_FALSE(CMainFrame_LayouterRegister(_pFrame, reinterpret_cast<Quor::CLayouter*>(pApp)));
    EXPECT_FALSE(CMainFrame_MainContentRegister(_pFrame, reinterpret_cast<Quor::CWnd*>(pApp)));
    EXPECT_EQ(CMainFrame_Run(reinterpret_cast<Quor::CMainFrame*>(pApp), NULL), -1);
    EXPECT_FALSE(CMainFrame_CheckType(reinterpret_cast<Quor::CMainFrame*>(pApp)));
    EXPECT_TRUE(CMainFrame_CheckType(_pFrame));

    // A main content window gets the whole client area.
    HWND hWnd = Show(400, 300);
    ASSERT_NE(hWnd, (HWND)NULL);
    // A second frame serves as the content, since any window object of the library will do. It
    // gets its own class name and is then turned into a child of the first window.
    Quor::CMainFrame* pContent = CMainFrame_Construct(COLOR_WINDOW);
    SIZE size = {50, 50};
    std::wstring strContentClass = WindowsTest::UniqueClassName(L"QuorTestContent");
    HWND hWndContent = CMainFrame_Show(pContent, strContentClass.c_str(), L"content", size, SW_HIDE);
    ASSERT_NE(hWndContent, (HWND)NULL);
    ::SetWindowLongW(hWndContent, GWL_STYLE, WS_CHILD);
    ::SetParent(hWndContent, hWnd);
    // As with the layouter, FALSE is the answer to a first registration that does take effect.
    EXPECT_FALSE(CMainFrame_MainContentRegister(_pFrame, reinterpret_cast<Quor::CWnd*>(pContent)));
    ::SetWindowPos(hWnd, NULL, 0, 0, 420, 310, SWP_NOMOVE | SWP_NOZORDER);
    RECT rcClient, rcContent;
    ::GetClientRect(hWnd, &rcClient);
    ::GetClientRect(hWndContent, &rcContent);
    // Client rectangles start at 0, 0, so equal right and bottom edges mean equal size. The resize
    // above is what made the frame fit the content.
    EXPECT_EQ(rcContent.right, rcClient.right);
    EXPECT_EQ(rcContent.bottom, rcClient.bottom);
    // Unregistered before its window and object are destroyed, so that the frame does not keep a
    // pointer to a deleted object.
    EXPECT_EQ(CMainFrame_MainContentUnregister(_pFrame), reinterpret_cast<Quor::CWnd*>(pContent));
    ::DestroyWindow(hWndContent);
    EXPECT_TRUE(CMainFrame_Destruct(pContent));
}

TEST_F(MainFrame, TitleKeepsOnePartBeforeTheFileNameAndIsBounded)
{
    HWND hWnd = Show();
    ASSERT_NE(hWnd, (HWND)NULL);
    ::SetWindowTextW(hWnd, L"Zembrax Icon Editor 0.3");
    // Only the name after the last backslash goes into the title, separated by " - " from the text
    // that was there.
    CMainFrame_SetFileNameToWindowTitle(_pFrame, L"C:\\icons\\sample.ico");
    EXPECT_EQ(WindowsTest::WindowText(hWnd), L"Zembrax Icon Editor 0.3 - sample.ico");
    CMainFrame_SetFileNameToWindowTitleForHWnd(hWnd, L"D:\\other\\new.ico");
    // The second file name replaces the first. The part before the separator is kept, so the title
    // does not grow with each file.
    EXPECT_EQ(WindowsTest::WindowText(hWnd), L"Zembrax Icon Editor 0.3 - new.ico");

    std::wstring strLong = L"C:\\" + std::wstring(3000, L'n') + L".ico";
    CMainFrame_SetFileNameToWindowTitleForHWnd(hWnd, strLong.c_str());
    std::wstring strTitle = WindowsTest::WindowText(hWnd);
    // The path has 3007 characters, but the title is cut to 255.
    EXPECT_EQ(strTitle.size(), 255u);
    // The kept title has 23 characters and the separator 3, so the first 29 end with three
    // characters of the file name: the cut is made at the end and not at the front.
    EXPECT_EQ(strTitle.substr(0, 29), L"Zembrax Icon Editor 0.3 - nnn");

    // Neither call has a window to change; the test only requires that both return.
    CMainFrame_SetFileNameToWindowTitleForHWnd(NULL, L"x.ico");
    CMainFrame_SetFileNameToWindowTitle(NULL, L"x.ico");
}

// The frame's handler of WM_SETTEXT throwing: the exception reaches the caller, and the buffers
// made for the title are freed all the same.
TEST_F(MainFrame, TitleBuffersAreFreedWhenSettingTheTitleThrows)
{
    HWND hWnd = Show();
    ASSERT_NE(hWnd, (HWND)NULL);
    ::SetWindowTextW(hWnd, L"Zembrax Icon Editor 0.3 - old.ico");
    int nSetTexts = 0;
    g_fnHook = [&](HWND, UINT uMsg, WPARAM, LPARAM) -> bool {
        if (uMsg == WM_SETTEXT) {
            ++nSetTexts;
            throw Quor::CArgumentException(L"title refused", 0);
        }
        return true;
    };
    const size_t nBlocks = Quor::CAllocationRegistry::GetBlockCount();
    try {
        CMainFrame_SetFileNameToWindowTitle(_pFrame, L"C:\\icons\\sample.ico");
        ADD_FAILURE() << "no exception from CMainFrame_SetFileNameToWindowTitle";
    } catch (const Quor::CArgumentException& e) {
        EXPECT_STREQ(e.GetMessageText(), L"title refused");
    }
    EXPECT_EQ(nSetTexts, 1);
    EXPECT_EQ(Quor::CAllocationRegistry::GetBlockCount(), nBlocks) << "blocks of the title left behind";
    g_fnHook = nullptr;
    EXPECT_EQ(WindowsTest::WindowText(hWnd), L"Zembrax Icon Editor 0.3 - old.ico");
}

TEST_F(MainFrame, ClassUseCountSurvivesNeverShownFramesAndRegistersAgain)
{
    HWND hWnd = Show();
    ASSERT_NE(hWnd, (HWND)NULL);
    // A frame that never showed gives back nothing.
    Quor::CMainFrame* pIdle = CMainFrame_Construct(COLOR_WINDOW);
    EXPECT_TRUE(CMainFrame_Destruct(pIdle));
    EXPECT_EQ(Quor::CMainFrame::GetClassUseCount(_strClass.c_str()), 1);

    // Closing posts the quit message and destroys the window; the loop ends with code 0.
    ::PostMessageW(hWnd, WM_CLOSE, 0, 0);
    EXPECT_EQ(RunBounded(), 0);
    EXPECT_FALSE(::IsWindow(hWnd));
    {
        QuorTest::ConsoleCapture capture;
        // The only frame that still used the class is destroyed, so its use count falls to 0 and
        // the class is unregistered, which the console text confirms.
        EXPECT_TRUE(CMainFrame_Destruct(_pFrame));
        _pFrame = NULL;
        EXPECT_EQ(capture.TextIn(0x03),
                  L"CMainFrame::~CMainFrame() De-registration of WNDCLASSEX '" + _strClass + L"' succeeded.\n");
    }
    EXPECT_EQ(Quor::CMainFrame::GetClassUseCount(_strClass.c_str()), 0);

    // A new frame under the same class name: the name must be free again, and the registration
    // message must appear once more. TearDown destroys this frame.
    _pFrame = CMainFrame_Construct(COLOR_WINDOW);
    QuorTest::ConsoleCapture capture;
    ASSERT_NE(Show(), (HWND)NULL);
    EXPECT_NE(capture.TextIn(0x07).find(L"Registration of WNDCLASSEX '" + _strClass + L"' succeeded."),
              std::wstring::npos);
}

namespace {

// A client pixel of the window after it repainted (background erased).
COLORREF ErasedPixel(HWND hWnd, int x, int y)
{
    ::RedrawWindow(hWnd, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    // The device context is fetched only after RDW_UPDATENOW has finished the repainting, so the
    // pixel read is the new one.
    HDC hDC = ::GetDC(hWnd);
    COLORREF cr = ::GetPixel(hDC, x, y);
    ::ReleaseDC(hWnd, hDC);
    return cr;
}

} // namespace

// The background brush stays with its frame: the class never holds a brush a frame deletes,
// neither when a frame takes over the class that a window of an earlier frame kept registered,
// nor when the last frame unregisters it (no brush deleted twice).
TEST_F(MainFrame, BackgroundBrushesBelongToTheFramesNotToTheirClass)
{
    // Set up before the first frame of this test body is shown, so that it sees the brushes
    // deleted from here on.
    QuorTest::CDeleteObjectWatch watch;
    ASSERT_TRUE(watch.IsActive());
    // Overwrites _pFrame without destroying the old frame, so the caller must have destructed that
    // one first. The hook is registered again because it belongs to the frame object.
    auto nextFrame = [&](int nBackground) {
        _pFrame = CMainFrame_Construct(nBackground);
        CMainFrame_RegisterWindowProcPrependet(_pFrame, FrameHook);
    };
    // The window goes, then the frame, the last of its class, which it unregisters.
    HWND hFirst = Show(200, 100);
    ASSERT_NE(hFirst, (HWND)NULL);
    ::DestroyWindow(hFirst);
    EXPECT_TRUE(CMainFrame_Destruct(_pFrame));
    EXPECT_EQ(Quor::CMainFrame::GetClassUseCount(_strClass.c_str()), 0);

    // A frame goes while its window lives: its class stays registered for the next one.
    nextFrame((int)RGB(200, 10, 10));
    HWND hEarlier = Show(200, 100);
    ASSERT_NE(hEarlier, (HWND)NULL);
    // The frame goes but its window hEarlier stays, and Windows does not unregister a class that
    // still has a window.
    EXPECT_TRUE(CMainFrame_Destruct(_pFrame));
    nextFrame((int)RGB(0x12, 0x34, 0x56));
    // Shown, unlike the other windows here, because a pixel can only be read back from a visible
    // window.
    HWND hLater = Show(200, 100, SW_SHOWNOACTIVATE);
    ASSERT_NE(hLater, (HWND)NULL);
    HBRUSH hClass = (HBRUSH)::GetClassLongPtrW(hLater, GCLP_HBRBACKGROUND);
    // GetObjectType returns 0 for a handle that no longer exists, so a class brush must be either
    // absent or still alive.
    EXPECT_TRUE(hClass == NULL || ::GetObjectType(hClass) == OBJ_BRUSH) << "the class holds a deleted brush";
    // The background has the colour of the frame that is shown, not the RGB(200, 10, 10) of the
    // earlier frame with the same class.
    EXPECT_EQ(ErasedPixel(hLater, 100, 50), RGB(0x12, 0x34, 0x56));
    ::DestroyWindow(hEarlier);

    // The last frame of the class unregisters it.
    ::DestroyWindow(hLater);
    EXPECT_TRUE(CMainFrame_Destruct(_pFrame));
    _pFrame = NULL;
    EXPECT_EQ(Quor::CMainFrame::GetClassUseCount(_strClass.c_str()), 0);
    EXPECT_TRUE(watch.GetDeletedAgain().empty()) << watch.GetDeletedAgain().size() << " brushes deleted twice";
}

TEST_F(MainFrame, FailedRegistrationCountsNothingAndLeavesForeignClassesAlone)
{
    // A class of the same name registered by someone else makes the frame's registration fail.
    std::wstring strForeign = WindowsTest::UniqueClassName(L"QuorForeignClass");
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = Quor::CApp::GetInstance()->GetHInstance();
    wc.lpszClassName = strForeign.c_str();
    // Without this registration there would be no conflict of names, so the rest of the test would
    // prove nothing.
    ASSERT_NE(::RegisterClassExW(&wc), 0);

    Quor::CMainFrame* pOther = CMainFrame_Construct(COLOR_WINDOW);
    SIZE size = {200, 100};
    {
        QuorTest::ConsoleCapture capture;
        EXPECT_EQ(CMainFrame_Show(pOther, strForeign.c_str(), L"x", size, SW_HIDE), (HWND)NULL);
        EXPECT_EQ(capture.TextIn(0x0C),
                  L"CMainFrame::Show() Registration of WNDCLASSEX '" + strForeign + L"' failed!\n");
    }
    // The failed Show must not count as a use, because a frame that thinks it holds the class
    // would unregister it when destroyed.
    EXPECT_EQ(Quor::CMainFrame::GetClassUseCount(strForeign.c_str()), 0);
    EXPECT_TRUE(CMainFrame_Destruct(pOther));
    WNDCLASSEXW info = {};
    info.cbSize = sizeof(info);
    // The class is still there after the frame was destroyed, so the frame did not remove what it
    // had not registered. The test then unregisters its own class.
    EXPECT_TRUE(::GetClassInfoExW(wc.hInstance, strForeign.c_str(), &info));
    EXPECT_TRUE(::UnregisterClassW(strForeign.c_str(), wc.hInstance));

    // Frames of other classes are not held up by it.
    ASSERT_NE(Show(200, 100), (HWND)NULL);
    // The failure with one class name leaves the counting for other names untouched.
    EXPECT_EQ(Quor::CMainFrame::GetClassUseCount(_strClass.c_str()), 1);
}
