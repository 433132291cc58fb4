// Paste of palette bitmaps into a region of the edited image.
#include "QUOR/Controls/PixelEditing.h"
#include "tests/common/CaptureSinks.h"
#include "tests/pixeledit/PixelEditTestSupport.h"

#include <gtest/gtest.h>

using PixelEditTest::CreateIndexedSection;
using PixelEditTest::CTestImage;
using Quor::CPixelEditing;

namespace {

// Deletes a bitmap on scope exit.
struct Bitmap {
    HBITMAP h;
    explicit Bitmap(HBITMAP hBitmap) : h(hBitmap) {}
    ~Bitmap()
    {
        if (h)
            ::DeleteObject(h);
    }
};

RECT Rect(LONG l, LONG t, LONG r, LONG b)
{
    RECT rc = {l, t, r, b};
    return rc;
}

// 8 x 8 source of indices 1..4 whose entries equal image entries 21..24; stored row r holds
// index (r % 4) + 1 in every column but column 0, which holds 1.
std::vector<std::vector<BYTE>> SourceRows8x8()
{
    std::vector<std::vector<BYTE>> rows(8, std::vector<BYTE>(8));
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c)
            rows[r][c] = c == 0 ? 1 : (BYTE)(r % 4 + 1);
    return rows;
}

TEST(PixelEditPaste, EightBitSourceLandsInRegionOnly)
{
    for (BYTE bFlip : {0, 1}) {
        CTestImage image(8, 16, 16);
        // Unused source entries get a colour that equals no image entry, so an index misread from
        // the source could not match one of the expected entries 21 to 24 exactly.
        std::vector<DWORD> palette(256, 0x00FEFEFE);
        for (int k = 1; k <= 4; ++k)
            palette[k] = image.Palette(k + 20);
        Bitmap source(CreateIndexedSection(8, 8, 8, palette, SourceRows8x8()));
        ASSERT_TRUE(source.h != NULL);

        image.SetMask(2, 2, 1);                      // changed by the paste: becomes opaque
        // Cell (4,3) is source column 2 in region row 1. Unflipped it takes stored row 1, 1 % 4 +
        // 1 = 2, image entry 22; flipped it takes stored row 7 - 1 = 6, 6 % 4 + 1 = 3, image entry
        // 23.
        image.SetColor(4, 3, bFlip ? 21 + 2 : 21 + 1); // already the pasted value: becomes opaque too
        image.SetMask(4, 3, 1);
        image.SetMask(12, 12, 1);                    // outside the region: stays transparent
        CPixelEditing editor;
        editor.SetIconImage(image.Get());
        // Taken after the setup above, so the Undo at the end has to bring back the transparent
        // cells as well as the indices.
        const std::vector<BYTE> before = image.Snapshot();

        // The region reaches past both the 16 x 16 image and the 8 x 8 source. The source is the
        // tighter bound, so only columns and rows 2 to 9 may change.
        EXPECT_TRUE(editor.ReplaceRegion(source.h, Rect(2, 2, 100, 100), bFlip)) << (int)bFlip;
        for (LONG y = 0; y < 16; ++y) {
            for (LONG x = 0; x < 16; ++x) {
                DWORD dwExpected = 0;
                if (x == 4 && y == 3)
                    dwExpected = bFlip ? 23 : 22;
                if (x >= 2 && x <= 9 && y >= 2 && y <= 9) {
                    // Without the flip, stored row 0 lands on the region's top row; with it,
                    // stored row 7 does. For y = 2 and bFlip 1 that gives 7 % 4 + 1 + 20 = 24.
                    // Column 2 is 21 in both cases, because source column 0 holds index 1 in every
                    // row.
                    const int nStoredRow = bFlip ? 7 - (y - 2) : y - 2;
                    dwExpected = x == 2 ? 21 : (DWORD)(nStoredRow % 4 + 1 + 20);
                }
                EXPECT_EQ(image.Color(x, y), dwExpected) << x << "," << y << " flip " << (int)bFlip;
            }
        }
        EXPECT_EQ(image.Mask(2, 2), 0);
        EXPECT_EQ(image.Mask(4, 3), 0);
        EXPECT_EQ(image.Mask(12, 12), 1);
        // Exact colours are reused: no palette record, one action of a pixel record per cell.
        ASSERT_EQ(editor.CountUndoChain(), 1);
        const Quor::CPixelEditUndoRedoAction* pAction = editor.GetUndoChain().PeekLast();
        // One record for each of the 8 x 8 cells. Cell (4,3) counts too: its index stays, but its
        // mask bit changes.
        EXPECT_EQ(pAction->GetCount(), 64u);
        for (size_t i = 0; i < pAction->GetCount(); ++i)
            EXPECT_EQ(pAction->GetAt(i).lKind, Quor::IMAGMANIPULATION_PIXEL);
        // The first record is the region's top left cell for both values of bFlip.
        EXPECT_EQ(pAction->GetAt(0).lColumnOrIndex, 2);
        EXPECT_EQ(pAction->GetAt(0).lRow, 2);

        EXPECT_TRUE(editor.Undo());
        EXPECT_EQ(image.Snapshot(), before);
    }
}

TEST(PixelEditPaste, PastedCellsBecomeOpaqueAlsoWhereTheIndexStays)
{
    // A transparent image of index 0 (black), black and white pasted over all of it: the black
    // cells keep their index and still become opaque, as one undo step.
    CTestImage image(4, 4, 2);
    for (LONG y = 0; y < 2; ++y)
        for (LONG x = 0; x < 4; ++x)
            image.SetMask(x, y, 1);
    // The black source entry has to match index 0 exactly, or the cells below would change their
    // index and not just their mask.
    ASSERT_EQ(image.Palette(0), 0u);
    const std::vector<BYTE> before = image.Snapshot();
    // Entry 15 is 0x000F1E2D in this palette. What counts is that it matches exactly, so the paste
    // adds no palette record.
    std::vector<DWORD> palette = {0x00000000, image.Palette(15)};
    std::vector<std::vector<BYTE>> rows = {{0, 1, 0, 0}, {0, 0, 0, 1}};
    Bitmap source(CreateIndexedSection(1, 4, 2, palette, rows));
    ASSERT_TRUE(source.h != NULL);
    CPixelEditing editor;
    editor.SetIconImage(image.Get());
    // Right column 3 and bottom row 1 belong to the region: the 4 x 2 source fits whole and all
    // eight cells are written.
    EXPECT_TRUE(editor.ReplaceRegion(source.h, Rect(0, 0, 3, 1), 0));
    for (LONG y = 0; y < 2; ++y)
        for (LONG x = 0; x < 4; ++x) {
            EXPECT_EQ(image.Mask(x, y), 0) << x << "," << y;
            EXPECT_EQ(image.Color(x, y), rows[y][x] ? 15u : 0u) << x << "," << y;
        }
    ASSERT_EQ(editor.CountUndoChain(), 1);
    // Two cells change index and mask, the other six only the mask; each takes one record.
    EXPECT_EQ(editor.GetUndoChain().PeekLast()->GetCount(), 8u);
    EXPECT_TRUE(editor.Undo());
    EXPECT_EQ(image.Snapshot(), before);

    // Pasting the same again over the opaque result records nothing.
    EXPECT_TRUE(editor.Redo());
    EXPECT_TRUE(editor.ReplaceRegion(source.h, Rect(0, 0, 3, 1), 0));
    EXPECT_EQ(editor.CountUndoChain(), 1);
}

TEST(PixelEditPaste, NewColoursTakeLowestFreeIndicesButNeverTheTopOne)
{
    // Cells start at index 0, so with the two cells set below, indices 0, 1 and 2 are in use and 3
    // is the lowest free one.
    CTestImage image(4, 4, 4);
    image.SetColor(0, 0, 1);
    image.SetColor(1, 0, 2);
    // Bits 16 to 23 of the image's 16 entries are at most 0x0F, so neither colour has an exact
    // match and each needs an entry of its own.
    const DWORD X = 0x00A0B0C0, Y = 0x00C0B0A0;
    std::vector<DWORD> palette(16, 0);
    palette[0] = image.Palette(1);
    palette[1] = X;
    palette[2] = Y;
    std::vector<std::vector<BYTE>> rows = {{0, 1, 2}};
    Bitmap source(CreateIndexedSection(4, 3, 1, palette, rows));
    ASSERT_TRUE(source.h != NULL);

    CPixelEditing editor;
    editor.SetIconImage(image.Get());
    const std::vector<BYTE> before = image.Snapshot();
    // The source is one row high, so only row 3 is written; the region's bottom, 4, is already
    // outside the image.
    EXPECT_TRUE(editor.ReplaceRegion(source.h, Rect(0, 3, 3, 4), 0));
    EXPECT_EQ(image.Palette(3), X);
    EXPECT_EQ(image.Palette(4), Y);
    EXPECT_EQ(image.Color(0, 3), 1u);
    EXPECT_EQ(image.Color(1, 3), 3u);
    EXPECT_EQ(image.Color(2, 3), 4u);
    ASSERT_EQ(editor.CountUndoChain(), 1);
    const Quor::CPixelEditUndoRedoAction* pAction = editor.GetUndoChain().PeekLast();
    ASSERT_EQ(pAction->GetCount(), 5u); // two palette records first, then three pixels
    EXPECT_EQ(pAction->GetAt(0).lKind, Quor::IMAGMANIPULATION_PALETTE);
    EXPECT_EQ(pAction->GetAt(0).lColumnOrIndex, 3);
    EXPECT_EQ(pAction->GetAt(1).lColumnOrIndex, 4);
    EXPECT_EQ(pAction->GetAt(2).lKind, Quor::IMAGMANIPULATION_PIXEL);
    // Undo has to put back palette entries 3 and 4 too, since the snapshot includes the palette.
    EXPECT_TRUE(editor.Undo());
    EXPECT_EQ(image.Snapshot(), before);

    // 14 indices in use (0..13): X takes 14; then only one index is free and Y maps to the
    // nearest entry (0 for an almost black Y); entry 15 stays.
    CTestImage full(4, 16, 1);
    for (LONG x = 0; x < 14; ++x)
        full.SetColor(x, 0, (DWORD)x);
    // Differs from entry 0 (0x00000000) by 1 in a single channel, while entry 1 is already
    // 0x00010203, so there is no tie for the nearest entry.
    palette[2] = 0x00000001;
    Bitmap source2(CreateIndexedSection(4, 3, 1, palette, rows));
    const DWORD dwTop = full.Palette(15);
    editor.SetIconImage(full.Get());
    // Source indices 0, 1 and 2 go to cells 13, 14 and 15. Cell 13 holds index 13 until then, so
    // that index still counts as in use.
    EXPECT_TRUE(editor.ReplaceRegion(source2.h, Rect(13, 0, 15, 0 + 1), 0));
    EXPECT_EQ(full.Palette(14), X);
    EXPECT_EQ(full.Palette(15), dwTop);
    EXPECT_EQ(full.Color(13, 0), 1u);
    EXPECT_EQ(full.Color(14, 0), 14u);
    // Cell 15 held index 0 before the paste as well; the unchanged entry 15 is what shows that Y
    // was given no entry.
    EXPECT_EQ(full.Color(15, 0), 0u);
}

TEST(PixelEditPaste, ExactMatchOfUnusedEntryIsNotTakenOverByNewColour)
{
    CTestImage image(4, 4, 1);
    image.SetColor(0, 0, 1); // indices 0 and 1 in use; entry 2 unused
    const DWORD X = 0x00A0B0C0;
    std::vector<DWORD> palette(16, 0);
    // Matches entry 2, which no pixel uses yet. Judged by the pixels alone, 2 would be the lowest
    // free index and X would overwrite the colour that the neighbouring pasted cell relies on, so
    // X has to go to 3.
    palette[0] = image.Palette(2);
    palette[1] = X;
    std::vector<std::vector<BYTE>> rows = {{0, 1}};
    Bitmap source(CreateIndexedSection(4, 2, 1, palette, rows));
    CPixelEditing editor;
    editor.SetIconImage(image.Get());
    const DWORD dwEntry2 = image.Palette(2);
    EXPECT_TRUE(editor.ReplaceRegion(source.h, Rect(2, 0, 3, 0 + 1), 0));
    EXPECT_EQ(image.Palette(2), dwEntry2);
    EXPECT_EQ(image.Palette(3), X);
    EXPECT_EQ(image.Color(2, 0), 2u);
    EXPECT_EQ(image.Color(3, 0), 3u);
}

TEST(PixelEditPaste, OneBitSourceStartsAtRegionLeftColumn)
{
    CTestImage image(8, 16, 2);
    // Bit 0 maps to entry 6 and bit 1 to entry 9. Neither is 0, so a pasted cell can be told from
    // an untouched one.
    std::vector<DWORD> palette = {image.Palette(6), image.Palette(9)};
    // Stored as the bits 10110 from the top bit down. Image column 3 takes source column 0, so
    // reading the source at the image's column would shift the pattern by three.
    std::vector<std::vector<BYTE>> rows = {{1, 0, 1, 1, 0}};
    Bitmap source(CreateIndexedSection(1, 5, 1, palette, rows));
    ASSERT_TRUE(source.h != NULL);
    CPixelEditing editor;
    editor.SetIconImage(image.Get());
    // The region runs past the image, but the source ends after five cells, so columns 8 to 15
    // stay 0.
    EXPECT_TRUE(editor.ReplaceRegion(source.h, Rect(3, 1, 20, 20), 0));
    const DWORD expected[16] = {0, 0, 0, 9, 6, 9, 9, 6, 0, 0, 0, 0, 0, 0, 0, 0};
    for (LONG x = 0; x < 16; ++x) {
        EXPECT_EQ(image.Color(x, 1), expected[x]) << x;
        EXPECT_EQ(image.Color(x, 0), 0u) << x;
    }
}

TEST(PixelEditPaste, RefusalsAndMessages)
{
    CTestImage image(8, 4, 4);
    std::vector<DWORD> palette(2, 0);
    std::vector<std::vector<BYTE>> rows = {{1, 1}, {1, 1}};
    Bitmap source(CreateIndexedSection(1, 2, 2, palette, rows));
    CPixelEditing editor;

    QuorTest::ConsoleCapture console;
    EXPECT_FALSE(editor.ReplaceRegion(source.h, Rect(0, 0, 2, 2), 0)); // no image
    editor.SetIconImage(image.Get());
    EXPECT_FALSE(editor.ReplaceRegion(source.h, Rect(1, 0, 1, 2), 0)); // left == right
    EXPECT_FALSE(editor.ReplaceRegion(source.h, Rect(0, 2, 2, 1), 0)); // bottom < top
    EXPECT_FALSE(editor.ReplaceRegion(NULL, Rect(0, 0, 2, 2), 0));
    // The four refusals above write nothing to the console.
    EXPECT_EQ(console.Text(), L"");

    CTestImage image32(32, 4, 4);
    editor.SetIconImage(image32.Get());
    EXPECT_FALSE(editor.ReplaceRegion(source.h, Rect(0, 0, 2, 2), 0)); // no palette to paste into
    // Back to the 8-bit image, so that the next refusal comes from the source's depth and not from
    // the image's.
    editor.SetIconImage(image.Get());

    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = 2;
    bmi.bmiHeader.biHeight = 2;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    void* pv = NULL;
    Bitmap trueColour(::CreateDIBSection(NULL, &bmi, DIB_RGB_COLORS, &pv, NULL, 0));
    ASSERT_TRUE(trueColour.h != NULL);
    EXPECT_FALSE(editor.ReplaceRegion(trueColour.h, Rect(0, 0, 2, 2), 0));
    EXPECT_NE(console.TextIn(0x0C).find(L"CPixelEdit::ReplaceRegion() Unable to process a source bitmap that is not "
                                        L"8bpp, 4bpp or 1bpp"),
              std::wstring::npos);

    // The comparison below is for the exact text, so earlier output has to go first.
    console.Clear();
    // A handle that is not NULL but no longer names a bitmap; unlike NULL, it is refused with a
    // message. It is kept raw because a Bitmap would delete it a second time.
    HBITMAP hGone = CreateIndexedSection(1, 2, 2, palette, rows);
    ::DeleteObject(hGone);
    EXPECT_FALSE(editor.ReplaceRegion(hGone, Rect(0, 0, 2, 2), 0));
    EXPECT_EQ(console.TextIn(0x0C),
              L"CPixelEdit::ReplaceRegion() Unable to determine the source bitmap's 'BITMAP' structure.\n");
    // None of the refused calls may leave an undo step.
    EXPECT_EQ(editor.CountUndoChain(), 0);
    EXPECT_EQ(image.Color(0, 0), 0u);
}

TEST(PixelEditPaste, PasteWithoutChangeRecordsNothingButTrims)
{
    CTestImage image(8, 4, 4);
    std::vector<DWORD> palette = {image.Palette(0), image.Palette(1)};
    std::vector<std::vector<BYTE>> rows = {{0, 0}, {0, 0}};
    Bitmap source(CreateIndexedSection(1, 2, 2, palette, rows));
    CPixelEditing editor;
    editor.SetIconImage(image.Get());
    // With a preferred size of 2, the third SetPixel pushes out the oldest step, and the Undo
    // after it leaves one step in each chain.
    editor.SetPreferredUndoRedoStackSize(2);
    EXPECT_TRUE(editor.SetPixel(3, 3, 5, 0, 0));
    EXPECT_TRUE(editor.SetPixel(3, 2, 6, 0, 0));
    EXPECT_TRUE(editor.SetPixel(3, 1, 7, 0, 0));
    EXPECT_TRUE(editor.Undo());
    ASSERT_EQ(editor.CountUndoChain(), 1);
    ASSERT_EQ(editor.CountRedoChain(), 1);

    // One undo step is below the preferred size of 2, so nothing is trimmed here.
    EXPECT_TRUE(editor.ReplaceRegion(source.h, Rect(0, 0, 1, 1), 0));
    EXPECT_EQ(editor.CountUndoChain(), 1);
    EXPECT_EQ(editor.CountRedoChain(), 1); // left alone

    EXPECT_TRUE(editor.Redo());
    ASSERT_EQ(editor.CountUndoChain(), 2);
    // The chain now holds 2 steps, its preferred size, so the paste drops one although it adds
    // none.
    EXPECT_TRUE(editor.ReplaceRegion(source.h, Rect(0, 0, 1, 1), 0));
    EXPECT_EQ(editor.CountUndoChain(), 1); // the full chain was trimmed
    // Trimming shortens the history only; the pixel drawn by a recorded step stays.
    EXPECT_EQ(image.Color(3, 1), 7u);
}

} // namespace
