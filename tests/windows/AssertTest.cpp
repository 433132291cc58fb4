// Reports of failed assertions and verifications, and the self-closing message window.
#include "QUOR/App.h"
#include "QUOR/Controls/Assert.h"
#include "QUOR/Controls/AutoDisappearDlg.h"
#include "QUOR/Exception.h"
#include "tests/common/CaptureSinks.h"
#include "tests/common/TestSupport.h"
#include "tests/windows/WindowsTestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// GetTempPathW ends its result with a backslash, so the name is appended without a separator. The
// names are fixed, and each test passes one of its own.
std::wstring TempFile(const wchar_t* wszName)
{
    wchar_t wszDir[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, wszDir);
    return std::wstring(wszDir) + wszName;
}

// Returns the whole file byte for byte. Binary mode keeps line ends as they were written, so the
// size of the result can be compared with a byte count. A file that cannot be opened gives an
// empty string.
std::string ReadFile(const std::wstring& strPath)
{
    std::ifstream in(strPath.c_str(), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Sends the C run time's standard error to a file while alive.
class CStderrToFile {
public:
    // Works on descriptor 2, not on the FILE object, so code that writes through stderr needs no
    // change. Create it before the call under test and read the text with Restore.
    explicit CStderrToFile(const std::wstring& strPath) : _strPath(strPath)
    {
        // Text buffered before this point belongs to the old target and must leave before the
        // descriptor changes.
        fflush(stderr);
        _nSaved = _dup(2);
        // _O_TRUNC drops what an earlier run left under the same name. _O_BINARY keeps "\n" a
        // single byte, which the exact comparisons with the report rely on.
        int fd = _wopen(strPath.c_str(), _O_CREAT | _O_TRUNC | _O_WRONLY | _O_BINARY, _S_IREAD | _S_IWRITE);
        _dup2(fd, 2);
        // Descriptor 2 now holds its own reference to the file, so the first one can go.
        _close(fd);
    }
    ~CStderrToFile() { Restore(); }
    // Puts the old target back and returns what the file received. May be called repeatedly: after
    // the first call _nSaved is -1, so the call from the destructor just reads the file again.
    std::string Restore()
    {
        if (_nSaved >= 0) {
            // Flushed while descriptor 2 still points to the file; later, the buffered text would
            // land on the restored target.
            fflush(stderr);
            _dup2(_nSaved, 2);
            _close(_nSaved);
            _nSaved = -1;
        }
        return ReadFile(_strPath);
    }

private:
    std::wstring _strPath;
    // Copy of the original descriptor 2, owned until Restore closes it; -1 from then on.
    int _nSaved;
};

// A plain window to hold the mouse capture.
class CCaptureWindow {
public:
    // The window is never shown. It exists so that GetCapture returns a handle, the condition
    // under which these tests expect the self-closing window instead of the message box.
    CCaptureWindow()
    {
        _hWnd = ::CreateWindowExW(0, L"Static", L"capture", WS_OVERLAPPEDWINDOW, 0, 0, 100, 80, NULL,
                                  NULL, NULL, NULL);
        ::SetCapture(_hWnd);
    }
    ~CCaptureWindow()
    {
        ::ReleaseCapture();
        ::DestroyWindow(_hWnd);
    }
    HWND GetHWnd() const { return _hWnd; }

private:
    HWND _hWnd;
};

// Values copied from a window while it is up, because the window is already destroyed when the
// test checks them.
struct SeenWindow {
    bool bSeen = false;
    RECT rc = {};
    std::wstring strTitle;
    std::wstring strText;
    LONG lExStyle = 0;
};

// Runs at every tick that finds the window visible, so the last sighting overwrites the earlier
// ones.
void Observe(SeenWindow& seen, HWND hWnd)
{
    seen.bSeen = true;
    ::GetWindowRect(hWnd, &seen.rc);
    seen.strTitle = WindowsTest::WindowText(hWnd);
    seen.lExStyle = ::GetWindowLongW(hWnd, GWL_EXSTYLE);
    // Without the text control strText keeps its former value, and the comparison in the test
    // fails instead of the lookup.
    HWND hText = ::GetDlgItem(hWnd, Quor::CAutoDisappearDlg::kTextId);
    if (hText)
        seen.strText = WindowsTest::WindowText(hText);
}

} // namespace

TEST(Assert, VerifyFailureShowsASystemModalBoxAndWritesTheReport)
{
    // A capture left over from elsewhere would select the self-closing window, and the wrong path
    // would be tested.
    ASSERT_EQ(::GetCapture(), (HWND)NULL);
    std::wstring strTitle, strText;
    // The report call does not return until its box is answered, so the ticker that answers it has
    // to exist first.
    WindowsTest::CThreadTicker answer(100, [&] {
        // "#32770" is the system's window class for dialogs, message boxes included.
        for (HWND hBox : WindowsTest::ThreadWindowsOfClass(L"#32770")) {
            strTitle = WindowsTest::WindowText(hBox);
            for (const std::wstring& s : WindowsTest::ChildTexts(hBox, L"Static"))
                strText += s;
            ::PostMessageW(hBox, WM_COMMAND, IDOK, 0);
        }
    });
    CStderrToFile redirect(TempFile(L"quor-verify.txt"));
    int nWritten = Quor::ReportVerifyFailure("pItem != NULL", 0.3f, "C:\\src\\Menu.cpp", 120);
    std::string strErr = redirect.Restore();

    EXPECT_EQ(strTitle, L"QUOR debugging - VERIFY failed");
    // Searched for, not compared as a whole: strText collects the texts of all static children and
    // grows again if a second tick finds the box still up. The box separates the parts with
    // spaces, the file on standard error with '~'. The version 0.3f appears as 0.30 in both.
    EXPECT_NE(strText.find(L"Failed to verify 'pItem != NULL' in QUOR library version 0.30 file 'C:\\src\\Menu.cpp' "
                           L"line 120."),
              std::wstring::npos)
        << std::string(strText.begin(), strText.end());
    const std::string strReport =
        "Failed to verify 'pItem != NULL'~in QUOR library version 0.30~file 'C:\\src\\Menu.cpp'~line 120.\n";
    EXPECT_EQ(strErr, strReport);
    // The return value counts the characters of the report including its final "\n", which is one
    // byte in the binary file.
    EXPECT_EQ(nWritten, (int)strReport.size());
    EXPECT_LT(answer.GetElapsedMs(), 10000u);
}

TEST(Assert, WithTheMouseCapturedTheSelfClosingWindowShowsAndClosesItself)
{
    CCaptureWindow capture;
    ASSERT_EQ(::GetCapture(), capture.GetHWnd());
    SeenWindow seen;
    WindowsTest::CThreadTicker watch(200, [&] {
        for (HWND hWnd : WindowsTest::ThreadWindowsOfClass(Quor::CAutoDisappearDlg::kClassName))
            if (::IsWindowVisible(hWnd))
                Observe(seen, hWnd);
    });
    bool bTooLong = false;
    // Keeps a window that never closes from blocking the test run: after 15 seconds it is
    // destroyed and bTooLong records the failure.
    WindowsTest::CThreadTicker bound(15000, [&] {
        bTooLong = true;
        for (HWND hWnd : WindowsTest::ThreadWindowsOfClass(Quor::CAutoDisappearDlg::kClassName))
            ::DestroyWindow(hWnd);
    });
    CStderrToFile redirect(TempFile(L"quor-verify2.txt"));
    DWORD dwStart = ::GetTickCount();
    Quor::ReportVerifyFailure("a == b", 0.3f, "x.cpp", 7);
    // The unsigned difference stays right when the tick count wraps past zero between the two
    // readings.
    DWORD dwElapsed = ::GetTickCount() - dwStart;
    std::string strErr = redirect.Restore();

    EXPECT_FALSE(bTooLong);
    // The window has to stay long enough to be read and still go without a click, so both ends of
    // the time are checked.
    EXPECT_GE(dwElapsed, 4000u);
    EXPECT_LE(dwElapsed, 10000u);
    ASSERT_TRUE(seen.bSeen);
    EXPECT_EQ(seen.strTitle, L"QUOR debugging - VERIFY failed");
    // The window shows the same report with line breaks where the file has '~'.
    EXPECT_EQ(seen.strText, L"Failed to verify 'a == b'\nin QUOR library version 0.30\nfile 'x.cpp'\nline 7. ");
    EXPECT_EQ(seen.rc.right - seen.rc.left, 460);
    EXPECT_EQ(seen.rc.bottom - seen.rc.top, 120);
    // Centred on the primary screen: at 1920 by 1080 the left edge is (1920 - 460) / 2 = 730 and
    // the top edge (1080 - 120) / 2 = 480.
    EXPECT_EQ(seen.rc.left, (::GetSystemMetrics(SM_CXSCREEN) - 460) / 2);
    EXPECT_EQ(seen.rc.top, (::GetSystemMetrics(SM_CYSCREEN) - 120) / 2);
    EXPECT_TRUE(seen.lExStyle & WS_EX_TOPMOST);
    EXPECT_EQ(strErr, "Failed to verify 'a == b'~in QUOR library version 0.30~file 'x.cpp'~line 7.\n");
    // The window is gone, its object freed and its own quit message consumed.
    EXPECT_TRUE(WindowsTest::ThreadWindowsOfClass(Quor::CAutoDisappearDlg::kClassName).empty());
    EXPECT_EQ(Quor::CAutoDisappearDlg::GetClassUseCount(), 0);
    MSG msg;
    // A WM_QUIT left in the queue would end the next message loop of this thread.
    EXPECT_FALSE(::PeekMessageW(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE));
}

// An exception that no caller took earlier has no part in a report: the self-closing window shows
// and runs until it is clicked away, and the report throws nothing.
TEST(Assert, AnEarlierExceptionDoesNotCutTheSelfClosingWindowShort)
{
    WindowsTest::CThrowingWnd thrower(L"earlier failure");
    {
        QuorTest::ConsoleCapture quiet;
        // Thrown before any report is running, so no call of ReportVerifyFailure is there to take
        // it.
        thrower.Throw();
    }
    CCaptureWindow capture;
    bool bSeen = false;
    bool bBox = false;
    // Message boxes are answered too, although none is expected: a wrong choice then shows up as
    // bBox and does not hang the test.
    WindowsTest::CThreadTicker watch(200, [&] {
        for (HWND hBox : WindowsTest::ThreadWindowsOfClass(L"#32770")) {
            bBox = true;
            ::PostMessageW(hBox, WM_COMMAND, IDOK, 0);
        }
        for (HWND hWnd : WindowsTest::ThreadWindowsOfClass(Quor::CAutoDisappearDlg::kClassName)) {
            if (::IsWindowVisible(hWnd)) {
                bSeen = true;
                ::PostMessageW(hWnd, WM_COMMAND, 0, 0);
            }
        }
    });
    CStderrToFile redirect(TempFile(L"quor-verify4.txt"));
    EXPECT_NO_THROW(Quor::ReportVerifyFailure("c", 0.3f, "v.cpp", 4));
    std::string strErr = redirect.Restore();
    EXPECT_TRUE(bSeen);
    EXPECT_FALSE(bBox) << "the message box stood in for the self-closing window";
    EXPECT_EQ(strErr, "Failed to verify 'c'~in QUOR library version 0.30~file 'v.cpp'~line 4.\n");
    // Left alone, the window stays for at least 4000 ms, so a shorter time proves that the posted
    // command closed it.
    EXPECT_LT(watch.GetElapsedMs(), 4000u);
}

// The program's handler throwing while the report is shown: the self-closing window ends, the
// report is written, and the exception reaches the caller of the report.
TEST(Assert, AnExceptionWhileTheReportShowsReachesTheCallerOnceTheReportIsWritten)
{
    WindowsTest::CThrowingWnd thrower(L"thrown while the report shows");
    CCaptureWindow capture;
    bool bThrown = false;
    WindowsTest::CThreadTicker watch(200, [&] {
        for (HWND hWnd : WindowsTest::ThreadWindowsOfClass(Quor::CAutoDisappearDlg::kClassName)) {
            if (::IsWindowVisible(hWnd) && !bThrown) {
                // Set before the throw, so later ticks do not throw a second time even if control
                // does not come back here.
                bThrown = true;
                thrower.Throw();
            }
        }
    });
    // If the exception fails to end the window, this ends it after 15 seconds; the time check
    // below then fails.
    WindowsTest::CThreadTicker bound(15000, [&] {
        for (HWND hWnd : WindowsTest::ThreadWindowsOfClass(Quor::CAutoDisappearDlg::kClassName))
            ::DestroyWindow(hWnd);
    });
    CStderrToFile redirect(TempFile(L"quor-verify5.txt"));
    try {
        Quor::ReportVerifyFailure("d", 0.3f, "u.cpp", 5);
        // Reached when the report returns normally, which means that the exception was lost on the
        // way.
        ADD_FAILURE() << "the exception was swallowed";
    } catch (const Quor::CArgumentException& e) {
        EXPECT_STREQ(e.GetMessageText(), L"thrown while the report shows");
    }
    // Read after the catch: the report must be complete in the file even though the call was left
    // by an exception.
    std::string strErr = redirect.Restore();
    EXPECT_TRUE(bThrown);
    EXPECT_LT(watch.GetElapsedMs(), 4000u) << "the window ended with the exception";
    EXPECT_EQ(strErr, "Failed to verify 'd'~in QUOR library version 0.30~file 'u.cpp'~line 5.\n");
    EXPECT_TRUE(WindowsTest::ThreadWindowsOfClass(Quor::CAutoDisappearDlg::kClassName).empty());
    EXPECT_EQ(Quor::CAutoDisappearDlg::GetClassUseCount(), 0);
}

// The same for the message box: a library window procedure throwing while the box is up, then
// the box answered; the exception reaches the caller of the report once the report is written.
TEST(Assert, AnExceptionWhileTheMessageBoxShowsReachesTheCallerOnceTheReportIsWritten)
{
    ASSERT_EQ(::GetCapture(), (HWND)NULL);
    WindowsTest::CThrowingWnd thrower(L"thrown while the message box shows");
    bool bThrown = false;
    bool bAnswered = false;
    WindowsTest::CThreadTicker answer(100, [&] {
        for (HWND hBox : WindowsTest::ThreadWindowsOfClass(L"#32770")) {
            // Throws once, at the first tick that sees the box. The box still has to be answered,
            // since the exception can leave the report call only after the box has closed.
            if (!bThrown) {
                bThrown = true;
                thrower.Throw();
            }
            bAnswered = true;
            ::PostMessageW(hBox, WM_COMMAND, IDOK, 0);
        }
    });
    QuorTest::ConsoleCapture console;
    CStderrToFile redirect(TempFile(L"quor-verify6.txt"));
    try {
        Quor::ReportVerifyFailure("e", 0.3f, "t.cpp", 6);
        ADD_FAILURE() << "the exception was swallowed";
    } catch (const Quor::CArgumentException& e) {
        EXPECT_STREQ(e.GetMessageText(), L"thrown while the message box shows");
    }
    std::string strErr = redirect.Restore();
    EXPECT_TRUE(bThrown);
    EXPECT_TRUE(bAnswered);
    // The capture was started before the report, so an exception that was printed and not passed
    // on would leave text here.
    EXPECT_EQ(console.TextIn(0x0C), L"") << "the exception was reported instead of passed on";
    EXPECT_EQ(strErr, "Failed to verify 'e'~in QUOR library version 0.30~file 't.cpp'~line 6.\n");
    EXPECT_LT(answer.GetElapsedMs(), 4000u);
}

TEST(Assert, MessageBoxStandsInWhenTheSelfClosingWindowCannotBeShown)
{
    // The window class cannot be registered while a class of its name exists.
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = DefWindowProcW;
    // Window class names are kept per module instance. The name clashes only if it is registered
    // under the instance the library itself uses.
    wc.hInstance = Quor::CApp::GetInstance()->GetHInstance();
    wc.lpszClassName = Quor::CAutoDisappearDlg::kClassName;
    ASSERT_NE(::RegisterClassExW(&wc), 0);
    std::wstring strTitle;
    {
        // With the mouse captured the self-closing window is tried first. The message box answered
        // below therefore appears only as its replacement.
        CCaptureWindow capture;
        WindowsTest::CThreadTicker answer(100, [&] {
            for (HWND hBox : WindowsTest::ThreadWindowsOfClass(L"#32770")) {
                strTitle = WindowsTest::WindowText(hBox);
                ::PostMessageW(hBox, WM_COMMAND, IDOK, 0);
            }
        });
        QuorTest::ConsoleCapture console;
        CStderrToFile redirect(TempFile(L"quor-verify3.txt"));
        Quor::ReportVerifyFailure("x", 0.3f, "y.cpp", 1);
        EXPECT_NE(console.TextIn(0x0C).find(L"Registration of WNDCLASSEX 'AutoDisappearDlg' failed!"),
                  std::wstring::npos);
        EXPECT_LT(answer.GetElapsedMs(), 4000u);
    }
    EXPECT_EQ(strTitle, L"QUOR debugging - VERIFY failed");
    // A registration that failed must not be counted, or the count would never return to zero.
    EXPECT_EQ(Quor::CAutoDisappearDlg::GetClassUseCount(), 0);
    // Succeeds only if the library left the foreign class in place. It also frees the name for
    // other tests that show the window.
    EXPECT_TRUE(::UnregisterClassW(Quor::CAutoDisappearDlg::kClassName, wc.hInstance));
}

TEST(AutoDisappearDlg, ClickEndsTheLoopAndForeignQuitIsPostedAgain)
{
    SIZE size = {300, 100};
    {
        Quor::CAutoDisappearDlg dlg;
        HWND hWnd = dlg.Show(L"text", L"title", size, MB_ICONQUESTION);
        ASSERT_NE(hWnd, (HWND)NULL);
        // A click on the window's content sends WM_COMMAND, which destroys the window.
        WindowsTest::CThreadTicker click(300, [&] {
            if (::IsWindow(hWnd))
                ::PostMessageW(hWnd, WM_COMMAND, 0, 0);
        });
        DWORD dwStart = ::GetTickCount();
        EXPECT_EQ(dlg.RunMessageLoop(), 0);
        // Well below the time after which the window closes by itself, so the command ended the
        // loop.
        EXPECT_LT(::GetTickCount() - dwStart, 3000u);
        EXPECT_FALSE(::IsWindow(hWnd));
    }
    {
        Quor::CAutoDisappearDlg dlg;
        HWND hWnd = dlg.Show(L"text", L"title", size, MB_ICONEXCLAMATION);
        ASSERT_NE(hWnd, (HWND)NULL);
        // A quit message that is not the window's own. The loop must return its code, 12, destroy
        // the window and post the message again for the loop outside.
        WindowsTest::CThreadTicker quit(300, [] { ::PostQuitMessage(12); });
        EXPECT_EQ(dlg.RunMessageLoop(), 12);
        EXPECT_FALSE(::IsWindow(hWnd));
    }
    MSG msg;
    // Removes the message as well as checking it, so that it does not end a later loop.
    ASSERT_TRUE(::PeekMessageW(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 12u);

    Quor::CAutoDisappearDlg dlg;
    // Both an empty and a NULL text are refused with an exception, not shown as an empty window.
    EXPECT_THROW(dlg.Show(L"", L"title", size, 0), Quor::CArgumentException);
    EXPECT_THROW(dlg.Show(NULL, L"title", size, 0), Quor::CArgumentException);
}

// Runs only inside the child process the next test starts.
TEST(AssertChild, FailAssertion)
{
    // A failed assertion ends the whole process, which in a normal run would take the remaining
    // tests with it.
    if (!WindowsTest::IsChildTestProcess())
        GTEST_SKIP() << "runs in the child process only";
    WindowsTest::CThreadTicker answer(100, [] {
        for (HWND hBox : WindowsTest::ThreadWindowsOfClass(L"#32770"))
            ::PostMessageW(hBox, WM_COMMAND, IDOK, 0);
    });
    Quor::ReportAssertFailure("bAlive", 0.3f, "Child.cpp", 3);
    ADD_FAILURE() << "the process did not end";
}

TEST(Assert, AssertionFailureEndsTheProcessWithExitCodeOne)
{
    // The assertion runs in a process of its own, limited to 30 seconds, so that its exit code and
    // output can be examined from here.
    const WindowsTest::ChildTestRun run = WindowsTest::RunChildTest(L"AssertChild.FailAssertion", 30000);
    EXPECT_TRUE(run.bEnded) << "the child did not start or did not end in time";
    EXPECT_EQ(run.dwExitCode, 1u);
    EXPECT_NE(run.strOutput.find("Failed to assert 'bAlive'~in QUOR library version 0.30~file 'Child.cpp'~line 3."),
              std::string::npos)
        << run.strOutput;
}
