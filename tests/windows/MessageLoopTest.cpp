// The frame's message loop seen from another thread: how many idle passes it makes before it
// waits, that it then really waits (no CPU time), and the passes after a message woke it.
#include "QUOR/QUOR.h"
#include "tests/windows/WindowsTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

std::atomic<int> g_nIdleCalls(0);

void CountingIdle(HWND) { ++g_nIdleCalls; }

// Kernel and user time the thread has used, in milliseconds.
ULONGLONG ThreadCpuMs(HANDLE hThread)
{
    FILETIME ftCreation, ftExit, ftKernel, ftUser;
    if (!::GetThreadTimes(hThread, &ftCreation, &ftExit, &ftKernel, &ftUser))
        return 0;
    const ULONGLONG ullKernel = ((ULONGLONG)ftKernel.dwHighDateTime << 32) | ftKernel.dwLowDateTime;
    const ULONGLONG ullUser = ((ULONGLONG)ftUser.dwHighDateTime << 32) | ftUser.dwLowDateTime;
    return (ullKernel + ullUser) / 10000;
}

// Waits until the idle count has reached nAtLeast and then not changed for dwQuietMs; the count
// it rests at, or -1 when it does not come to rest within dwTimeoutMs (a loop that never waits).
int RestingIdleCount(int nAtLeast, DWORD dwQuietMs, DWORD dwTimeoutMs)
{
    const DWORD dwStart = ::GetTickCount();
    int nLast = -1;
    DWORD dwLastChange = dwStart;
    while (::GetTickCount() - dwStart < dwTimeoutMs) {
        const int n = g_nIdleCalls;
        if (n != nLast) {
            nLast = n;
            dwLastChange = ::GetTickCount();
        } else if (n >= nAtLeast && ::GetTickCount() - dwLastChange >= dwQuietMs) {
            return n;
        }
        ::Sleep(10);
    }
    return -1;
}

TEST(MessageLoop, IdlesSixtyFourTimesWaitsWithoutCpuAndIdlesSixteenTimesAfterAMessage)
{
    Quor::CMainFrame* pFrame = CMainFrame_Construct((int)RGB(232, 232, 232));
    ASSERT_NE(pFrame, (Quor::CMainFrame*)NULL);
    QuorTest::DrainMessages();
    HANDLE hLoopThread = NULL;
    ASSERT_TRUE(::DuplicateHandle(::GetCurrentProcess(), ::GetCurrentThread(), ::GetCurrentProcess(), &hLoopThread,
                                  THREAD_QUERY_INFORMATION, FALSE, 0));
    const DWORD dwLoopThread = ::GetCurrentThreadId();
    g_nIdleCalls = 0;

    int nBeforeWait = 0, nAfterMessage = 0, nDuringWait = 0;
    ULONGLONG ullCpuMs = 0;
    const DWORD kWaitMs = 2000;
    std::thread observer([&] {
        nBeforeWait = RestingIdleCount(64, 500, 20000);
        // While it waits, the loop's thread uses no CPU time.
        const ULONGLONG ullStart = ThreadCpuMs(hLoopThread);
        ::Sleep(kWaitMs);
        ullCpuMs = ThreadCpuMs(hLoopThread) - ullStart;
        nDuringWait = g_nIdleCalls;
        ::PostThreadMessageW(dwLoopThread, WM_APP + 7, 0, 0);
        nAfterMessage = RestingIdleCount(nBeforeWait + 16, 500, 20000);
        ::PostThreadMessageW(dwLoopThread, WM_QUIT, 31, 0);
    });
    const int nCode = CMainFrame_Run(pFrame, CountingIdle);
    observer.join();
    ::CloseHandle(hLoopThread);
    EXPECT_TRUE(CMainFrame_Destruct(pFrame));

    EXPECT_EQ(nCode, 31);
    EXPECT_EQ(nBeforeWait, 64) << "idle passes before the first wait";
    EXPECT_EQ(nDuringWait, nBeforeWait) << "idle calls while waiting";
    // A loop that polls instead of waiting keeps its thread busy for a good part of the time.
    EXPECT_LT(ullCpuMs, kWaitMs / 20) << "CPU time of the loop's thread while it waits, ms";
    EXPECT_EQ(nAfterMessage, 64 + 16) << "idle passes before the wait after a message";
}

} // namespace
