/*
 * Tests the registry that records live objects and global memory blocks with the source file and
 * line of their allocation. The records are keyed by address, and objects and blocks are kept in
 * separate sets. A StdioCapture collects the printed messages and supplies the input for the
 * prompt of the leak report. Counts are compared with those at the start of a test, except in the
 * leak test, which needs an empty registry.
 */
#include "QUOR/AllocationRegistry.h"
#include "QUOR/QUOR.h"
#include "tests/common/CaptureSinks.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using Quor::CAllocationRegistry;
using QuorTest::StdioCapture;

namespace {
// Builds the address as the messages print it: the low 32 bits as a signed decimal. An address
// ending in 0xFFFFFFF0 gives -16, and on 64-bit systems the upper half is lost.
std::string Decimal(const void* p)
{
    char sz[32];
    snprintf(sz, sizeof(sz), "%d", (int)(LONG_PTR)p);
    return sz;
}
} // namespace

TEST(Registry, FileNamePart)
{
    struct {
        const char* szPath;
        const char* szExpected;
    } cases[] = {{"C:\\src\\dir/sub\\File.cpp", "File.cpp"},
                 {"a/b\\c/d.cpp", "d.cpp"},
                 {"/home/x/y.cpp", "y.cpp"},
                 {"plain.cpp", "plain.cpp"},
                 {"", ""},
                 {"dir\\", ""}};
    // Slash and backslash both separate, and the last one of either kind decides. A path that ends
    // in a separator therefore has an empty file name.
    for (const auto& c : cases)
        EXPECT_STREQ(c.szExpected, CAllocationRegistry::GetFileNamePart(c.szPath)) << c.szPath;
    EXPECT_EQ(nullptr, CAllocationRegistry::GetFileNamePart(nullptr));
}

TEST(Registry, RegisterAndUnregisterObjects)
{
    StdioCapture out;
    int a = 0;
    size_t n = CAllocationRegistry::GetObjectCount();
    // The pointer comes back unchanged, so the call can be wrapped around an allocation
    // expression.
    EXPECT_EQ(&a, RegisterRecentAlloc(&a, "x/y\\obj.cpp", 10));
    EXPECT_EQ(n + 1, CAllocationRegistry::GetObjectCount());
    // A second registration replaces the first record.
    RegisterRecentAlloc(&a, "obj.cpp", 11);
    EXPECT_EQ(n + 1, CAllocationRegistry::GetObjectCount());
    UnregisterRecentFree(&a, "obj.cpp", 20);
    // One removal is enough although the address was registered twice, because there was only one
    // record.
    EXPECT_EQ(n, CAllocationRegistry::GetObjectCount());
    EXPECT_TRUE(out.Text().empty());

    UnregisterRecentFree(&a, "c:\\dir\\remover.cpp", 42);
    // The message names the place of the failed removal, not that of the allocation, with the
    // directory cut off. The line number is right-aligned in five columns: 42 gets three blanks in
    // addition to the one after the colon.
    EXPECT_EQ("delete-failed: " + Decimal(&a) + " - line:    42 - file: remover.cpp\r\n", out.Text());

    // NULL is ignored by all four.
    out.Clear();
    EXPECT_EQ(nullptr, RegisterRecentAlloc(nullptr, "f", 1));
    UnregisterRecentFree(nullptr, "f", 1);
    EXPECT_EQ(nullptr, RegisterGlobalAlloc(nullptr, "f", 1));
    EXPECT_EQ(nullptr, UnregisterGlobalFree(nullptr, "f", 1));
    EXPECT_EQ(n, CAllocationRegistry::GetObjectCount());
    EXPECT_TRUE(out.Text().empty());
}

TEST(Registry, BlocksAreKeptApartFromObjects)
{
    StdioCapture out;
    // A GMEM_FIXED handle is the address of the memory itself, so the same value can be tried as
    // an object and as a block.
    HGLOBAL h = ::GlobalAlloc(GMEM_FIXED, 16);
    size_t nBlocks = CAllocationRegistry::GetBlockCount();
    EXPECT_EQ(h, RegisterGlobalAlloc(h, "blk.cpp", 5));
    EXPECT_TRUE(CAllocationRegistry::IsBlockRegistered(h));
    EXPECT_FALSE(CAllocationRegistry::IsObjectRegistered(h));
    // Removing it as an object fails and leaves the block record.
    UnregisterRecentFree(h, "blk.cpp", 6);
    EXPECT_NE(std::string::npos, out.Text().find("delete-failed"));
    EXPECT_EQ(nBlocks + 1, CAllocationRegistry::GetBlockCount());
    out.Clear();
    EXPECT_EQ(h, UnregisterGlobalFree(h, "blk.cpp", 7));
    EXPECT_TRUE(out.Text().empty());
    // The record is already gone, so this removal is reported. The handle is still returned, which
    // lets a caller free the block in any case.
    EXPECT_EQ(h, UnregisterGlobalFree(h, "blk.cpp", 123));
    EXPECT_EQ("free-failed: " + Decimal(h) + " - line:   123 - file: blk.cpp\r\n", out.Text());
    ::GlobalFree(h);
}

TEST(Registry, LeakReport)
{
    // Everything registered before (static state of the library) is reported too; work with
    // the records this test adds on top of an empty registry only.
    if (CAllocationRegistry::GetObjectCount() != 0 || CAllocationRegistry::GetBlockCount() != 0)
        GTEST_SKIP() << "registry not empty at test start";
    {
        StdioCapture out(1);
        // With nothing registered the check prints nothing and returns 0 without asking for the
        // return key, although one input is waiting.
        EXPECT_EQ(0, CheckForMemoryLeaks());
        EXPECT_TRUE(out.Text().empty());
        EXPECT_EQ(0, out.PromptsRead());
    }
    int objs[2];
    int blk = 0;
    // The element with the higher address is registered first, yet the report below lists objs[0]
    // before it, so the list does not follow the order of registration.
    RegisterRecentAlloc(&objs[1], "dir/second.cpp", 200);
    RegisterRecentAlloc(&objs[0], "first.cpp", 7);
    RegisterGlobalAlloc(&blk, "dir\\blk.cpp", 31);

    QuorTest::DebugCapture dbg;
    {
        StdioCapture out(1);
        EXPECT_EQ(1, CheckForMemoryLeaks());
        EXPECT_EQ(1, out.PromptsRead());
        // Compared as a whole: the numbering starts again at 1 for the handles, and the prompt
        // comes once, after both lists.
        std::string expected = "Fond 2 remaining global object(s).\r\n"
                               "  1 - remaining-object: " + Decimal(&objs[0]) + " - line:     7 - file: first.cpp\r\n"
                               "  2 - remaining-object: " + Decimal(&objs[1]) + " - line:   200 - file: second.cpp\r\n"
                               "Fond 1 remaining global handle(s).\r\n"
                               "  1 - remaining-handle: " + Decimal(&blk) + " - line:    31 - file: blk.cpp\r\n"
                               "Please press return.\r\n";
        EXPECT_EQ(expected, out.Text());
    }
    // Two objects and one handle make three records, and a file name and a line number for each
    // make six pieces.
    ASSERT_EQ(6u, dbg.Pieces().size());
    EXPECT_EQ(L"first.cpp", dbg.Pieces()[0]);
    EXPECT_EQ(L"7", dbg.Pieces()[1]);
    {
        // The report removes nothing; without input the prompt answers -1.
        StdioCapture out(0);
        EXPECT_EQ(-1, CheckForMemoryLeaks());
        // Finding both objects again shows that the first report left their records in place.
        EXPECT_NE(std::string::npos, out.Text().find("Fond 2 remaining global object(s)."));
    }
    // The records hold addresses of local variables and would outlive them. Left behind, they
    // would also make a repeated run of this test skip itself.
    UnregisterRecentFree(&objs[0], "t", 1);
    UnregisterRecentFree(&objs[1], "t", 1);
    UnregisterGlobalFree(&blk, "t", 1);
    EXPECT_EQ(0u, CAllocationRegistry::GetObjectCount());
}
