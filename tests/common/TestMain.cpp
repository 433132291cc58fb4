// TestMain.cpp - entry point of every test program.
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace QuorTest {

// Cuts the program's path after its last slash: C:\t\a.exe gives C:\t\. The result is empty when
// there is no slash, as when GetModuleFileNameW fails.
std::wstring ModuleFolder()
{
    wchar_t wszPath[MAX_PATH * 2] = {};
    DWORD dwLen = GetModuleFileNameW(NULL, wszPath, static_cast<DWORD>(sizeof(wszPath) / sizeof(wszPath[0])));
    std::wstring strPath(wszPath, dwLen);
    size_t nSlash = strPath.find_last_of(L"\\/");
    return nSlash == std::wstring::npos ? std::wstring() : strPath.substr(0, nSlash + 1);
}

} // namespace QuorTest

namespace {

// A test that runs longer than the limit (a modal loop nobody answers, a lost message) ends the
// program with a report of the test and of this process's windows, instead of waiting for the
// suite's time limit with the display still held.
class CWatchdog : public testing::EmptyTestEventListener {
public:
    // Needs Init first, as the new thread enters s_lock. The listener appended here belongs to
    // googletest, which deletes it. It notes when a test starts and ends, while a separate thread
    // compares those notes with the clock, so a hung test thread cannot stop the check.
    static void Start()
    {
        DWORD dwSeconds = 180;
        if (const char* szLimit = std::getenv("QUOR_TEST_WATCHDOG_SECONDS")) {
            long lValue = std::strtol(szLimit, nullptr, 10);
            // Text without a positive number, such as "abc" or "0", keeps the 180 s; "5" gives a
            // limit of 5000 ms.
            if (lValue > 0)
                dwSeconds = (DWORD)lValue;
        }
        s_dwLimitMs = dwSeconds * 1000;
        testing::UnitTest::GetInstance()->listeners().Append(new CWatchdog());
        HANDLE hThread = CreateThread(NULL, 0, Watch, NULL, 0, NULL);
        if (hThread)
            CloseHandle(hThread);
    }

private:
    void OnTestStart(const testing::TestInfo& info) override
    {
        // Name, start and flag change together under the lock, so Watch cannot pair a new start
        // with an old test's name.
        EnterCriticalSection(&s_lock);
        s_strTest = std::string(info.test_suite_name()) + "." + info.name();
        s_dwStart = GetTickCount();
        s_bRunning = true;
        LeaveCriticalSection(&s_lock);
    }
    void OnTestEnd(const testing::TestInfo&) override
    {
        EnterCriticalSection(&s_lock);
        s_bRunning = false;
        LeaveCriticalSection(&s_lock);
    }

    // Window texts are read without sending messages: the window's thread is the one that hangs.
    typedef int(WINAPI* InternalGetWindowTextFn)(HWND, LPWSTR, int);

    static std::string Text(HWND hWnd)
    {
        // Looked up by name at the first call; if it is absent, the zeroed buffer leaves the text
        // empty.
        static InternalGetWindowTextFn s_fnText =
            (InternalGetWindowTextFn)(void*)GetProcAddress(GetModuleHandleW(L"user32.dll"), "InternalGetWindowText");
        wchar_t wszText[256] = {};
        if (s_fnText)
            s_fnText(hWnd, wszText, 255);
        char szText[512] = {};
        WideCharToMultiByte(CP_UTF8, 0, wszText, -1, szText, sizeof(szText) - 1, NULL, NULL);
        return szText;
    }

    static void Describe(HWND hWnd, const char* szIndent)
    {
        char szClass[128] = {};
        GetClassNameA(hWnd, szClass, sizeof(szClass) - 1);
        std::fprintf(stderr, "%s[%s] \"%s\"%s\n", szIndent, szClass, Text(hWnd).c_str(),
                     IsWindowVisible(hWnd) ? "" : " (hidden)");
    }

    static BOOL CALLBACK DescribeChild(HWND hWnd, LPARAM)
    {
        if (IsWindowVisible(hWnd))
            Describe(hWnd, "      ");
        return TRUE;
    }

    static BOOL CALLBACK DescribeTopLevel(HWND hWnd, LPARAM)
    {
        DWORD dwProcess = 0;
        GetWindowThreadProcessId(hWnd, &dwProcess);
        // EnumWindows covers other programs' windows too; TRUE only passes over this one, while
        // FALSE would end the enumeration.
        if (dwProcess != GetCurrentProcessId() || !IsWindowVisible(hWnd))
            return TRUE;
        Describe(hWnd, "    ");
        EnumChildWindows(hWnd, DescribeChild, 0);
        return TRUE;
    }

    static DWORD WINAPI Watch(LPVOID)
    {
        for (;;) {
            Sleep(1000);
            EnterCriticalSection(&s_lock);
            // Unsigned subtraction stays right when the tick count wraps: start 0xFFFFFF00 and now
            // 0x100 give 512 ms.
            bool bExpired = s_bRunning && GetTickCount() - s_dwStart > s_dwLimitMs;
            // Copied so that the reporting below runs without holding the lock.
            std::string strTest = s_strTest;
            LeaveCriticalSection(&s_lock);
            if (!bExpired)
                continue;
            std::fprintf(stderr, "\nwatchdog: %s still runs after %lu s; visible windows of this program:\n",
                         strTest.c_str(), (unsigned long)(s_dwLimitMs / 1000));
            EnumWindows(DescribeTopLevel, 0);
            std::fprintf(stderr, "watchdog: ending the program\n");
            std::fflush(stderr);
            std::fflush(stdout);
            // Ends the process from this thread without waiting for the hung one; the nonzero exit
            // code marks the run as failed.
            TerminateProcess(GetCurrentProcess(), 3);
        }
    }

    static CRITICAL_SECTION s_lock;
    static std::string s_strTest;
    static DWORD s_dwStart;
    static DWORD s_dwLimitMs;
    static bool s_bRunning;

public:
    static void Init() { InitializeCriticalSection(&s_lock); }
};

CRITICAL_SECTION CWatchdog::s_lock;
std::string CWatchdog::s_strTest;
DWORD CWatchdog::s_dwStart = 0;
DWORD CWatchdog::s_dwLimitMs = 0;
bool CWatchdog::s_bRunning = false;

} // namespace

int main(int argc, char** argv)
{
    // No error boxes from the system loader or a crashing test: a failure is reported, never waited on.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    // Unbuffered output is not lost when the process ends abruptly.
    setvbuf(stdout, nullptr, _IONBF, 0);
    setvbuf(stderr, nullptr, _IONBF, 0);
    testing::InitGoogleTest(&argc, argv);
    CWatchdog::Init();
    CWatchdog::Start();
    return RUN_ALL_TESTS();
}
