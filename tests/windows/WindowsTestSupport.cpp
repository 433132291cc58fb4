#include "tests/windows/WindowsTestSupport.h"

#include "QUOR/Exception.h"

#include <gtest/gtest.h>

namespace WindowsTest {

namespace {

// One application object for the whole program: the window classes are registered with its
// instance and the window map lives in it.
const bool g_bAppObject = (QuorTest::UseApplicationObject(), true);

} // namespace

CThrowingWnd::CThrowingWnd(const wchar_t* wszText) : _strText(wszText)
{
    static const std::wstring s_strClass = UniqueClassName(L"QuorThrowingWnd");
    // Function-local statics run the registration once, however many objects are made; the name
    // comes first because the lambda reads it.
    static const bool s_bRegistered = [] {
        WNDCLASSEXW wc = {};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = Quor::CWnd::StaticWindowProc;
        wc.hInstance = ::GetModuleHandleW(NULL);
        wc.lpszClassName = s_strClass.c_str();
        return ::RegisterClassExW(&wc) != 0;
    }();
    EXPECT_TRUE(s_bRegistered);
    SetHWnd(CreateBoundWindow(0, s_strClass.c_str(), L"throwing", WS_POPUP, 0, 0, 10, 10, NULL, NULL,
                              ::GetModuleHandleW(NULL), NULL));
    EXPECT_NE(GetHWnd(), (HWND)NULL);
}

CThrowingWnd::~CThrowingWnd()
{
    if (GetHWnd())
        ::DestroyWindow(GetHWnd());
}

void CThrowingWnd::Throw() { ::SendMessageW(GetHWnd(), kThrowMessage, 0, 0); }

LRESULT CThrowingWnd::DefaultWindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    // Throws before the base class is called, so the message has no other effect.
    if (uMsg == kThrowMessage)
        throw Quor::CArgumentException(_strText.c_str(), 0);
    return Quor::CWnd::DefaultWindowProc(hWnd, uMsg, wParam, lParam);
}

namespace {

const wchar_t* const kChildVariable = L"QUOR_WINDOWS_TEST_CHILD";

} // namespace

bool IsChildTestProcess()
{
    wchar_t wszValue[16] = {};
    return ::GetEnvironmentVariableW(kChildVariable, wszValue, 15) != 0;
}

ChildTestRun RunChildTest(const std::wstring& strFilter, DWORD dwTimeoutMs)
{
    ChildTestRun run;
    wchar_t wszTemp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, wszTemp);
    static int s_nRun = 0;
    const std::wstring strOutPath = std::wstring(wszTemp) + L"quor-child-" + std::to_wstring(::GetCurrentProcessId()) +
                                    L"-" + std::to_wstring(++s_nRun) + L".txt";
    SECURITY_ATTRIBUTES sa = {sizeof(sa), NULL, TRUE};
    HANDLE hOut = ::CreateFileW(strOutPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &sa, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, NULL);
    if (hOut == INVALID_HANDLE_VALUE)
        return run;

    wchar_t wszExe[MAX_PATH * 2] = {};
    ::GetModuleFileNameW(NULL, wszExe, MAX_PATH * 2);
    std::wstring strCommand = L"\"" + std::wstring(wszExe) + L"\" --gtest_filter=" + strFilter;
    ::SetEnvironmentVariableW(kChildVariable, L"1");
    STARTUPINFOW si = {};
    si.cb = sizeof(si);
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    si.hStdOutput = hOut;
    si.hStdError = hOut;
    PROCESS_INFORMATION pi = {};
    BOOL bStarted = ::CreateProcessW(NULL, &strCommand[0], NULL, NULL, TRUE, 0, NULL, NULL, &si, &pi);
    ::SetEnvironmentVariableW(kChildVariable, NULL);
    ::CloseHandle(hOut);
    if (bStarted) {
        DWORD dwWait = ::WaitForSingleObject(pi.hProcess, dwTimeoutMs);
        if (dwWait != WAIT_OBJECT_0)
            ::TerminateProcess(pi.hProcess, 99);
        else
            run.bEnded = true;
        ::GetExitCodeProcess(pi.hProcess, &run.dwExitCode);
        ::CloseHandle(pi.hThread);
        ::CloseHandle(pi.hProcess);
    }

    HANDLE hRead = ::CreateFileW(strOutPath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (hRead != INVALID_HANDLE_VALUE) {
        char szBuffer[4096];
        DWORD dwRead = 0;
        while (::ReadFile(hRead, szBuffer, sizeof(szBuffer), &dwRead, NULL) && dwRead > 0)
            run.strOutput.append(szBuffer, dwRead);
        ::CloseHandle(hRead);
    }
    ::DeleteFileW(strOutPath.c_str());
    return run;
}

} // namespace WindowsTest
