// Images handed to an icon: the blocks are checked against the header before the icon takes them,
// and sample images of a refused size are never built.
#include "QUOR/GDI/Icon.h"
#include "QUOR/QUOR.h"
#include "tests/icons/IconTestUtil.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using IconTest::LeakCheckedTest;
using Quor::CIcon;

namespace {

class ImageInsertTest : public LeakCheckedTest {};

// An 8-bit 4 x 4 sample image whose record and buffers are registered blocks.
ICONIMAGE* NewImage()
{
    ICONIMAGE* pImage = static_cast<ICONIMAGE*>(QUOR_ICON_ALLOC(sizeof(ICONIMAGE)));
    pImage->iiHeader = {40, 4, 4, 1, 8, 0, 16, 0, 0, 256, 256};
    EXPECT_TRUE(CIcon::CreateSampleIconBitmapsBytes(pImage));
    return pImage;
}

TEST_F(ImageInsertTest, InsertImageTakesOnlyBlocksAsLargeAsTheHeaderNeeds)
{
    const wchar_t kMessage[] = L"CIcon::InsertImage: The ICONIMAGE or its buffers are smaller than its header needs.\r\n";
    std::vector<BYTE> notABlock(4096, 0);
    // Each case puts one wrong buffer into a valid image and hands back what it put there.
    struct Case {
        const char* szName;
        std::function<void*(ICONIMAGE&)> fnSpoil;
    } cases[] = {
        {"colour bits a byte short",
         [](ICONIMAGE& ii) { return ii.iiXOR = (BYTE*)QUOR_ICON_ALLOC(4 * 4 - 1); }},
        {"mask a byte short", [](ICONIMAGE& ii) { return ii.iiAND = (BYTE*)QUOR_ICON_ALLOC(4 * 4 - 1); }},
        {"palette of 255 entries",
         [](ICONIMAGE& ii) { return ii.iiColors = (DWORD*)QUOR_ICON_ALLOC(4 * 255); }},
        {"colour bits not a block", [&](ICONIMAGE& ii) { return ii.iiXOR = notABlock.data(); }},
        {"palette not a block", [&](ICONIMAGE& ii) { return ii.iiColors = (DWORD*)notABlock.data(); }},
        {"header taller than its buffers", [](ICONIMAGE& ii) { ii.iiHeader.biHeight = 5; return (void*)NULL; }},
        {"header of more bits than its buffers", [](ICONIMAGE& ii) {
             ii.iiHeader.biBitCount = 32;
             return (void*)NULL;
         }},
    };
    CIcon icon(16, 16, 16, NULL);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        ICONIMAGE* pImage = NewImage();
        const ICONIMAGE original = *pImage;
        void* pPut = c.fnSpoil(*pImage);
        _console.Clear();
        EXPECT_EQ(-1, CIcon_InsertImage(&icon, 0, 256, pImage));
        EXPECT_EQ(_console.Text(), kMessage);
        EXPECT_EQ(_console.TextIn(0x0E), kMessage);
        EXPECT_EQ(1, icon.GetImageCount());
        // The refused image is still the caller's.
        if (pPut && pPut != notABlock.data())
            QUOR_ICON_FREE(pPut);
        *pImage = original;
        CIcon::FreeImage(pImage);
    }

    // A record that is no block, with buffers that are.
    ICONIMAGE* pBlocks = NewImage();
    ICONIMAGE onStack = *pBlocks;
    _console.Clear();
    EXPECT_EQ(-1, CIcon_InsertImage(&icon, 0, 256, &onStack));
    EXPECT_EQ(_console.Text(), kMessage);
    CIcon::FreeImage(pBlocks);

    // The same image made right is taken.
    ICONIMAGE* pImage = NewImage();
    EXPECT_EQ(1, CIcon_InsertImage(&icon, 5, 256, pImage));
    EXPECT_EQ(pImage, icon.GetImage(1));
}

TEST_F(ImageInsertTest, SampleImageOfARefusedSizeIsNeverBuilt)
{
    struct Case {
        int nColors, nWidth, nHeight;
        const wchar_t* wszMessage;
    } cases[] = {
        // 250 MB of 4-bit pixels and mask if it were built first.
        {16, 20000, 20000, L"CIcon::InsertImage: The ICONIMAGE is too large, Max. width is 255.\r\n"},
        // Too large for any block.
        {0, 60000, 60000, L"CIcon::InsertImage: The ICONIMAGE is too large, Max. width is 255.\r\n"},
        {256, 16, 300, L"CIcon::InsertImage: The ICONIMAGE is too large, Max. height is 255.\r\n"},
        {16, 0, 16, L"CIcon::InsertImage: The ICONIMAGE is too small, Min. width is 1.\r\n"},
        {16, 16, -5, L"CIcon::InsertImage: The ICONIMAGE is too small, Min. height is 1.\r\n"},
        {8, 16, 16, L"CIcon::InsertImage: Number of colors must be 0, 16 or 256.\r\n"},
    };
    CIcon icon(16, 16, 16, NULL);
    const size_t nBlocks = Quor::CAllocationRegistry::GetBlockCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.nColors) + " colours, " + std::to_string(c.nWidth) + " x " +
                     std::to_string(c.nHeight));
        _console.Clear();
        EXPECT_EQ(-1, CIcon_InsertSampleImage(&icon, 0, c.nColors, c.nWidth, c.nHeight));
        // The size refusal is all that is written: no generator ran.
        EXPECT_EQ(_console.Text(), c.wszMessage);
        EXPECT_EQ(_console.TextIn(0x0E), c.wszMessage);
        EXPECT_EQ(1, icon.GetImageCount());
        EXPECT_EQ(nBlocks, Quor::CAllocationRegistry::GetBlockCount());
    }
    // The largest accepted size is built and inserted.
    _console.Clear();
    EXPECT_EQ(1, CIcon_InsertSampleImage(&icon, 1, 0, 255, 255));
    EXPECT_EQ(_console.Text(), L"");
    EXPECT_EQ(255, icon.GetImage(1)->iiHeader.biWidth);
}

} // namespace
