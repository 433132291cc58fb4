/*
 * Checks the Windows version expressed as one float: major plus a tenth of minor, less 0.05 when
 * the product is not a workstation. The fixture swaps both version queries for functions that
 * replay prepared records and count their calls, which shows when the kernel is asked and that the
 * result is cached. The remaining tests use the real queries, so the fixture must put those back
 * after each test.
 */
#include "QUOR/QUOR.h"
#include "QUOR/SystemInfo.h"

#include <gtest/gtest.h>

#include <objbase.h>

using Quor::CSystemInfo;

namespace {

struct FakeVersion {
    BOOL bOk;
    DWORD dwMajor, dwMinor;
    BYTE bProduct;
};

// The queries are plain functions without a context argument, so records and counters have to be
// globals.
FakeVersion g_versionEx, g_kernel;
int g_nVersionExCalls, g_nKernelCalls;

BOOL Fill(const FakeVersion& v, OSVERSIONINFOEXW* p)
{
    // A failing query leaves the caller's record untouched.
    if (!v.bOk)
        return FALSE;
    p->dwMajorVersion = v.dwMajor;
    p->dwMinorVersion = v.dwMinor;
    p->wProductType = v.bProduct;
    return TRUE;
}

BOOL FakeVersionEx(OSVERSIONINFOEXW* p)
{
    ++g_nVersionExCalls;
    // The size of OSVERSIONINFOEXW: 20 bytes of DWORDs, 256 of text and 8 of small fields. The
    // code under test must set it before the query.
    EXPECT_EQ(284u, p->dwOSVersionInfoSize);
    return Fill(g_versionEx, p);
}

BOOL FakeKernel(OSVERSIONINFOEXW* p)
{
    ++g_nKernelCalls;
    return Fill(g_kernel, p);
}

class SystemInfoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_nVersionExCalls = g_nKernelCalls = 0;
        CSystemInfo::SetVersionQueries(&FakeVersionEx, &FakeKernel);
    }
    void TearDown() override { CSystemInfo::SetVersionQueries(NULL, NULL); }
};

const BYTE WS = VER_NT_WORKSTATION, SRV = VER_NT_SERVER;

} // namespace

TEST_F(SystemInfoTest, VersionFromTheQueryAndTheKernelAboveSixOne)
{
    // Above 6.1 the kernel's record replaces the first one, product type included. A 10.0 server
    // gives 10 + 0 - 0.05 = 9.95. The failed query leaves product type 0, which is not a
    // workstation, hence 0 + 0 - 0.05 = -0.05.
    struct Case {
        FakeVersion versionEx, kernel;
        float fExpected;
        int nKernelCalls;
    } cases[] = {
        {{TRUE, 6, 1, WS}, {TRUE, 10, 0, WS}, 6.1f, 0}, // 6.1 is not above 6.1
        {{TRUE, 6, 1, SRV}, {TRUE, 10, 0, WS}, 6.05f, 0},
        {{TRUE, 6, 0, WS}, {TRUE, 10, 0, WS}, 6.0f, 0},
        {{TRUE, 6, 2, WS}, {TRUE, 10, 0, WS}, 10.0f, 1},
        {{TRUE, 6, 2, WS}, {TRUE, 6, 3, WS}, 6.3f, 1},
        {{TRUE, 10, 0, SRV}, {TRUE, 10, 0, SRV}, 9.95f, 1},
        {{TRUE, 6, 2, WS}, {FALSE, 0, 0, 0}, 6.2f, 1}, // no kernel call available
        {{FALSE, 0, 0, 0}, {TRUE, 10, 0, WS}, -0.05f, 0}, // failed query: zeroed record
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fExpected);
        // Without the reset, each later case would get the first case's cached value.
        CSystemInfo::ResetCache();
        g_nVersionExCalls = g_nKernelCalls = 0;
        g_versionEx = c.versionEx;
        g_kernel = c.kernel;
        float fVersion = CSystemInfo_GetOsVersion();
        EXPECT_FLOAT_EQ(c.fExpected, fVersion);
        EXPECT_EQ(fVersion, CSystemInfo_GetOsVersion()); // cached
        EXPECT_EQ(1, g_nVersionExCalls);
        EXPECT_EQ(c.nKernelCalls, g_nKernelCalls);
    }
}

TEST(SystemInfoRealTest, OsVersionMatchesTheKernelsAndIsQueriedOnce)
{
    CSystemInfo::SetVersionQueries(NULL, NULL);
    OSVERSIONINFOEXW info;
    ASSERT_TRUE(CSystemInfo::QueryKernelVersion(&info));
    float fKernel = (float)info.dwMajorVersion + (float)info.dwMinorVersion * 0.1f -
                    (info.wProductType != VER_NT_WORKSTATION ? 0.05f : 0.0f);
    float fFirst = CSystemInfo_GetOsVersion();
    // An exact float comparison, so the expected value is computed in float arithmetic as well.
    EXPECT_EQ(fKernel, fFirst);
    EXPECT_EQ(fFirst, CSystemInfo_GetOsVersion());

    DWORD dwMajor = 0, dwMinor = 0;
    // These starting values differ from plausible results, so an output that was never written
    // fails the comparison.
    WORD wSp = 0xFFFF;
    BYTE bType = 0xFF;
    ASSERT_TRUE(CSystemInfo::DetectVersion(&dwMajor, &dwMinor, &wSp, &bType));
    EXPECT_EQ(info.dwMajorVersion, dwMajor);
    EXPECT_EQ(info.dwMinorVersion, dwMinor);
    EXPECT_EQ(info.wProductType, bType);
    EXPECT_EQ(info.wServicePackMajor, wSp);
}

TEST(SystemInfoRealTest, LibraryVersionText)
{
    wchar_t* p = CSystemInfo_GetCoVersion();
    ASSERT_NE(nullptr, p);
    EXPECT_STREQ(L"0.5", p);
    CoTaskMemFree(p);
}
