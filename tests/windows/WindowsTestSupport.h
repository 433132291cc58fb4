// WindowsTestSupport.h - application object, message pumping and answering of modal windows for
// the window tests.
#pragma once

#include "QUOR/Controls/Wnd.h"
#include "tests/common/WindowTestSupport.h"

#include <windows.h>

#include <string>
#include <vector>

namespace WindowsTest {

// A WM_QUIT met while pumping fails the test.
using QuorTest::PumpFor;
using QuorTest::PumpUntil;

using QuorTest::CThreadTicker;

// Top-level windows of this thread with the class name, hidden ones included.
inline std::vector<HWND> ThreadWindowsOfClass(const wchar_t* wszClassName)
{
    return QuorTest::ThreadWindowsOfClass(wszClassName, QuorTest::WindowFilter::Any);
}
using QuorTest::ChildTexts;
using QuorTest::WindowText;

// Name of a window class registered by the test program, unique within the run.
inline std::wstring UniqueClassName(const wchar_t* wszStem)
{
    return QuorTest::UniqueClassName(wszStem);
}

// A hidden library window (dispatched by CWnd::WindowProc) whose handling of one message throws
// CArgumentException with the object's text. Throw() sends it that message directly, as a
// program's own system call would; the library code that dispatches it otherwise gets the
// exception.
class CThrowingWnd : public Quor::CWnd {
public:
    static const UINT kThrowMessage = WM_APP + 31;

    explicit CThrowingWnd(const wchar_t* wszText);
    ~CThrowingWnd() override;
    CThrowingWnd(const CThrowingWnd&) = delete;
    CThrowingWnd& operator=(const CThrowingWnd&) = delete;

    void Throw();
    LRESULT DefaultWindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) override;

private:
    std::wstring _strText;
};

// Whether this process is a child started by RunChildTest.
bool IsChildTestProcess();

// Runs one test of this program (the gtest filter) in a child process, its standard output and
// error in a file, and waits at most dwTimeoutMs; a child still running then is ended with 99.
// False when it did not start or did not end in time; the exit code and output in any case.
struct ChildTestRun {
    bool bEnded = false;
    DWORD dwExitCode = 0;
    std::string strOutput;
};
ChildTestRun RunChildTest(const std::wstring& strFilter, DWORD dwTimeoutMs);

} // namespace WindowsTest
