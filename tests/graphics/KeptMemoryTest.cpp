// Scratch blocks kept from one call to the next.
#include "QUOR/GDI/KeptMemory.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Quor;

namespace {

// Checks that freed blocks are kept and handed out again within limits of size and total, and that
// the vector and block types built on them hold their contents. The kept blocks are state shared
// between tests, so tests that count bytes empty it first with ReleaseKeptBlocks, which returns
// the bytes it gave up.
TEST(KeptMemoryTest, FreedBlocksServeLaterRequestsOfUpToTheirSize)
{
    ReleaseKeptBlocks();
    void* p = AllocKept(300000);
    FreeKept(p, 300000);
    void* q = AllocKept(200000);
    EXPECT_EQ(p, q) << "a kept block serves a request of more than half its size";
    FreeKept(q, 200000);
    void* r = AllocKept(100000);
    EXPECT_NE(p, r) << "nor one of half its size or less";
    void* s = AllocKept(300001);
    EXPECT_NE(p, s) << "nor a larger one";
    FreeKept(r, 100000);
    FreeKept(s, 300001);
    // The first block was freed the second time as 200000 bytes but still counts with its full
    // 300000.
    EXPECT_EQ(300000u + 100000u + 300001u, ReleaseKeptBlocks());
    EXPECT_EQ(0u, ReleaseKeptBlocks());
}

TEST(KeptMemoryTest, KeepsBlocksOfItsSizesUpToItsTotal)
{
    ReleaseKeptBlocks();
    FreeKept(AllocKept(kKeptMinBytes - 1), kKeptMinBytes - 1);
    FreeKept(AllocKept(kKeptMaxBytes + 1), kKeptMaxBytes + 1);
    FreeKept(NULL, kKeptMinBytes);
    EXPECT_EQ(0u, ReleaseKeptBlocks()) << "smaller and larger blocks go back to the heap";
    std::vector<void*> blocks;
    // Two blocks more than the total can hold, so the surplus must go back to the heap.
    for (size_t i = 0; i < kKeptTotalBytes / kKeptMaxBytes + 2; ++i)
        blocks.push_back(AllocKept(kKeptMaxBytes));
    for (void* p : blocks)
        FreeKept(p, kKeptMaxBytes);
    EXPECT_EQ(kKeptTotalBytes, ReleaseKeptBlocks());
}

TEST(KeptMemoryTest, VectorsAndBlocks)
{
    KeptVector<unsigned> values(100000, 7);
    values.push_back(8);
    EXPECT_EQ(100001u, values.size());
    EXPECT_EQ(7u, values[99999]);
    EXPECT_EQ(8u, values.back());

    CKeptBlock block;
    EXPECT_EQ(nullptr, block.Bytes());
    block.Reset(kKeptMinBytes);
    ASSERT_NE(nullptr, block.Bytes());
    EXPECT_EQ(kKeptMinBytes, block.Size());
    block.Bytes()[kKeptMinBytes - 1] = 1;
    CKeptBlock other;
    other.Swap(block);
    // Swap moves the memory across and leaves the empty state behind.
    EXPECT_EQ(nullptr, block.Bytes());
    EXPECT_EQ(1, other.Bytes()[kKeptMinBytes - 1]);
    other.Reset(0);
    EXPECT_EQ(nullptr, other.Bytes());
    EXPECT_EQ(0u, other.Size());
}

} // namespace
