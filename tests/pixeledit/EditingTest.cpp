// Editing operations of the pixel editor without a window: pixels, palette, fill, undo and redo.
#include "QUOR/AllocationRegistry.h"
#include "QUOR/Controls/PixelEditing.h"
#include "tests/common/CaptureSinks.h"
#include "tests/pixeledit/PixelEditTestSupport.h"

#include <gtest/gtest.h>

using PixelEditTest::CTestImage;
using Quor::CPixelEditing;

namespace {

TEST(PixelEditing, GetPixelReadsValueAndMaskAndRefusesOutside)
{
    CPixelEditing editor;
    // Non-zero start values show that a refused read clears both outputs instead of leaving them
    // alone.
    DWORD dwColor = 77;
    BYTE bMask = 7;
    EXPECT_FALSE(editor.GetPixel(0, 0, &dwColor, &bMask)); // no image
    EXPECT_EQ(dwColor, 0u);
    EXPECT_EQ(bMask, 0);

    for (WORD wBits : {4, 8, 32}) {
        CTestImage image(wBits, 5, 3);
        // The 32-bit value has its top byte set, which must come back unmasked; 9 fits the 4 bits
        // of the smallest depth.
        image.SetColor(4, 2, wBits == 32 ? 0x80FF1234u : 9u);
        image.SetMask(4, 2, 1);
        editor.SetIconImage(image.Get());
        ASSERT_TRUE(editor.GetPixel(4, 2, &dwColor, &bMask)) << wBits;
        EXPECT_EQ(dwColor, wBits == 32 ? 0x80FF1234u : 9u);
        EXPECT_EQ(bMask, 1);
        // One step beyond each edge of the 5 x 3 image, whose last valid cell is (4, 2).
        const POINT outside[] = {{-1, 0}, {0, -1}, {5, 0}, {0, 3}};
        for (const POINT& pt : outside) {
            dwColor = 5;
            bMask = 5;
            EXPECT_FALSE(editor.GetPixel(pt.x, pt.y, &dwColor, &bMask)) << pt.x << "," << pt.y;
            EXPECT_EQ(dwColor, 0u);
            EXPECT_EQ(bMask, 0);
        }
    }
    editor.SetIconImage(NULL);
}

TEST(PixelEditing, ImagesOfOtherDepthsAreNeitherReadNorWritten)
{
    // Buffers of 1, 16 and 24 bits per pixel are smaller than 32-bit access would need.
    for (WORD wBits : {1, 16, 24}) {
        // With DIB row padding, 7 pixels take 24 bytes at 24 bits and 28 at 32 bits, so five rows
        // are 120 bytes against 140. The last pixel, (6, 4), is where access at the wrong depth
        // would overrun.
        CTestImage image(wBits, 7, 5);
        std::vector<BYTE> before = image.Snapshot();
        CPixelEditing editor;
        editor.SetIconImage(image.Get());
        DWORD dwColor = 5;
        BYTE bMask = 5;
        EXPECT_FALSE(editor.GetPixel(6, 4, &dwColor, &bMask)) << wBits;
        EXPECT_EQ(dwColor, 0u);
        EXPECT_EQ(bMask, 0);
        EXPECT_FALSE(editor.SetPixel(6, 4, 1, 1, 0)) << wBits;
        EXPECT_FALSE(editor.Fill(0, 0, 1)) << wBits;
        // The return values alone would not reveal a write made before the refusal, so the whole
        // buffer is compared.
        EXPECT_EQ(before, image.Snapshot()) << wBits;
        editor.SetIconImage(NULL);
    }
}

TEST(PixelEditing, UndoRedoSequenceRestoresExactPixels)
{
    CTestImage image(4, 4, 4);
    CPixelEditing editor;
    editor.SetIconImage(image.Get());
    const std::vector<BYTE> original = image.Snapshot();

    EXPECT_TRUE(editor.SetPixel(1, 1, 5, 0, 0));
    EXPECT_TRUE(editor.SetPixel(2, 2, 7, 1, 0));
    // The colour is already 0 here; the mask going from 0 to 1 is enough to count as a change and
    // to get an undo step.
    EXPECT_TRUE(editor.SetPixel(3, 3, 0, 1, 0)); // mask only
    const std::vector<BYTE> edited = image.Snapshot();
    EXPECT_EQ(image.Color(1, 1), 5u);
    EXPECT_EQ(image.Color(2, 2), 7u);
    EXPECT_EQ(image.Mask(2, 2), 1);
    EXPECT_EQ(image.Mask(3, 3), 1);
    // At 4 bits, columns 0 and 1 of a row share one byte, so writing 5 to (1, 1) must keep the
    // other half of it.
    EXPECT_EQ(image.Color(0, 1), 0u); // the neighbour nibble stays
    EXPECT_EQ(editor.CountUndoChain(), 3);

    EXPECT_TRUE(editor.Undo());
    EXPECT_EQ(image.Mask(3, 3), 0);
    EXPECT_TRUE(editor.Undo());
    EXPECT_EQ(image.Color(2, 2), 0u);
    EXPECT_EQ(image.Mask(2, 2), 0);
    EXPECT_EQ(image.Color(1, 1), 5u);
    // Each undo moves one action to the redo chain: of three recorded, one is left and two wait
    // there.
    EXPECT_EQ(editor.CountUndoChain(), 1);
    EXPECT_EQ(editor.CountRedoChain(), 2);

    EXPECT_TRUE(editor.Redo());
    EXPECT_TRUE(editor.Redo());
    EXPECT_FALSE(editor.Redo());
    EXPECT_EQ(image.Snapshot(), edited);
    EXPECT_EQ(editor.CountUndoChain(), 3);
    EXPECT_EQ(editor.CountRedoChain(), 0);

    EXPECT_TRUE(editor.Undo());
    EXPECT_TRUE(editor.Undo());
    EXPECT_TRUE(editor.Undo());
    EXPECT_FALSE(editor.Undo());
    EXPECT_EQ(image.Snapshot(), original);

    // A new change empties the redo chain.
    EXPECT_EQ(editor.CountRedoChain(), 3);
    // The three undone actions describe a state that this change departs from, so they are dropped
    // and only the new action remains.
    EXPECT_TRUE(editor.SetPixel(0, 0, 1, 0, 0));
    EXPECT_EQ(editor.CountRedoChain(), 0);
    EXPECT_EQ(editor.CountUndoChain(), 1);
}

TEST(PixelEditing, UnchangedOrUnfitPixelRecordsNothing)
{
    CTestImage image(4, 4, 4);
    image.SetColor(1, 1, 3);
    image.SetMask(1, 1, 1);
    CPixelEditing editor;
    editor.SetIconImage(image.Get());
    // Leaves one action in the redo chain as a detector: an accepted change would empty it, so the
    // refused calls below must leave its count at 1.
    EXPECT_TRUE(editor.SetPixel(0, 0, 2, 0, 0));
    EXPECT_TRUE(editor.Undo());
    ASSERT_EQ(editor.CountRedoChain(), 1);

    EXPECT_FALSE(editor.SetPixel(1, 1, 3, 1, 0)); // current value and mask
    // The last argument asks to append to the newest action instead of starting one; an unchanged
    // pixel is refused either way.
    EXPECT_FALSE(editor.SetPixel(1, 1, 3, 1, 1));
    EXPECT_FALSE(editor.SetPixel(4, 0, 1, 0, 0)); // outside
    EXPECT_FALSE(editor.SetPixel(0, -1, 1, 0, 0));
    // A value beyond the depth would spill into the neighbouring pixel.
    EXPECT_FALSE(editor.SetPixel(0, 1, 0x1F, 0, 0));
    EXPECT_EQ(image.Color(1, 1), 3u);
    EXPECT_EQ(editor.CountUndoChain(), 0);
    EXPECT_EQ(editor.CountRedoChain(), 1);

    CTestImage image8(8, 2, 2);
    editor.SetIconImage(image8.Get());
    // 255 is the largest index at 8 bits, so 256 is the first value refused.
    EXPECT_FALSE(editor.SetPixel(0, 0, 256, 0, 0));
    EXPECT_TRUE(editor.SetPixel(0, 0, 255, 0, 0));
    editor.SetIconImage(NULL);
    EXPECT_FALSE(editor.SetPixel(0, 0, 1, 0, 0));
}

TEST(PixelEditing, StrokeIsOneActionAndAppendsToAnyNewestAction)
{
    CTestImage image(32, 50, 2);
    CPixelEditing editor;
    editor.SetIconImage(image.Get());
    // Appending on an empty chain makes a new action.
    EXPECT_TRUE(editor.SetPixel(0, 1, 0x11, 0, 1));
    EXPECT_EQ(editor.CountUndoChain(), 1);

    // The first pixel passes 0 and opens a new action, the other 49 pass 1 and join it. With the
    // single pixel set before, that makes two actions, the newest holding 50 records.
    for (LONG x = 0; x < 50; ++x)
        EXPECT_TRUE(editor.SetPixel(x, 0, 0xFF00FF00u, 0, x == 0 ? 0 : 1));
    EXPECT_EQ(editor.CountUndoChain(), 2);
    EXPECT_EQ(editor.GetUndoChain().PeekLast()->GetCount(), 50u);
    EXPECT_TRUE(editor.Undo());
    for (LONG x = 0; x < 50; ++x)
        EXPECT_EQ(image.Color(x, 0), 0u) << x;
    EXPECT_EQ(image.Color(0, 1), 0x11u);

    // A pixel appended to a palette action is taken back with it.
    CTestImage image4(4, 2, 2);
    editor.SetIconImage(image4.Get());
    // The chains outlive the change of image. Without clearing them, the count below would include
    // the action left from the 32-bit image.
    editor.ClearRedoChain();
    editor.ClearUndoChain();
    const DWORD dwEntry = image4.Palette(3);
    // One action can mix record kinds: this palette record and the pixel appended next are undone
    // and redone by single calls.
    EXPECT_TRUE(editor.SetPaletteColor(3, 0x00ABCDEF));
    EXPECT_TRUE(editor.SetPixel(1, 1, 3, 1, 1));
    EXPECT_EQ(editor.CountUndoChain(), 1);
    EXPECT_TRUE(editor.Undo());
    EXPECT_EQ(image4.Palette(3), dwEntry);
    EXPECT_EQ(image4.Color(1, 1), 0u);
    EXPECT_EQ(image4.Mask(1, 1), 0);
    EXPECT_TRUE(editor.Redo());
    EXPECT_EQ(image4.Palette(3), 0x00ABCDEFu);
    EXPECT_EQ(image4.Color(1, 1), 3u);
    EXPECT_EQ(image4.Mask(1, 1), 1);
}

TEST(PixelEditing, UndoChainIsTrimmedToPreferredSize)
{
    CTestImage image(8, 64, 1);
    CPixelEditing editor;
    editor.SetIconImage(image.Get());
    EXPECT_EQ(editor.GetPreferredUndoRedoStackSize(), 32);
    // The baseline is taken once image and editor exist, so that the difference measured later
    // comes from the recorded actions alone.
    const size_t nObjects = Quor::CAllocationRegistry::GetObjectCount();
    // One change more than the limit of 32: the action for column 0 is pushed out, and undoing the
    // rest restores columns 32 down to 1.
    for (LONG x = 0; x < 33; ++x)
        EXPECT_TRUE(editor.SetPixel(x, 0, 1, 0, 0));
    EXPECT_EQ(editor.CountUndoChain(), 32);
    EXPECT_EQ(Quor::CAllocationRegistry::GetObjectCount(), nObjects + 32); // the trimmed one is gone
    while (editor.Undo()) {
    }
    EXPECT_EQ(image.Color(0, 0), 1u); // the oldest change can no longer be taken back
    EXPECT_EQ(image.Color(1, 0), 0u);

    struct Case {
        LONG lSize;
        LONG lExpected;
    };
    // A size of 0 still keeps the newest action, and a negative size means no limit, so all 40
    // changes stay.
    const Case cases[] = {{3, 3}, {1, 1}, {0, 1}, {-1, 40}};
    for (const Case& c : cases) {
        editor.ClearRedoChain();
        editor.ClearUndoChain();
        editor.SetPreferredUndoRedoStackSize(c.lSize);
        // An unchanged pixel would record nothing, so the colour depends on the case as well as
        // the column. Column 0 goes from 1 to 11, 5, 2 and then 255, where -1 is cut to a byte.
        for (LONG n = 0; n < 40; ++n)
            editor.SetPixel(n, 0, (DWORD)(n + 2 + c.lSize * 3) & 0xFF, 0, 0);
        EXPECT_EQ(editor.CountUndoChain(), c.lExpected) << c.lSize;
    }
    // The redo chain is already empty, because the latest changes cleared it; freeing the undo
    // actions must bring the object count back to the baseline.
    editor.ClearUndoChain();
    EXPECT_EQ(Quor::CAllocationRegistry::GetObjectCount(), nObjects);
}

TEST(PixelEditing, PaletteChangesAreRecordedAndChecked)
{
    CTestImage image(4, 2, 2);
    CPixelEditing editor;
    DWORD dwEntry = 0;
    EXPECT_FALSE(editor.SetPaletteColor(0, 1)); // no image
    editor.SetIconImage(image.Get());

    // The current value is recorded as well.
    EXPECT_TRUE(editor.SetPaletteColor(2, image.Palette(2)));
    EXPECT_EQ(editor.CountUndoChain(), 1);
    EXPECT_TRUE(editor.SetPaletteColor(15, 0x00112233));
    EXPECT_TRUE(editor.GetPaletteColor(15, &dwEntry));
    EXPECT_EQ(dwEntry, 0x00112233u);
    EXPECT_EQ(editor.GetColorTableAARRGGBB(15), 0x00112233u);
    dwEntry = 0xDEAD;
    EXPECT_FALSE(editor.SetPaletteColor(16, 0));
    EXPECT_FALSE(editor.SetPaletteColor(-1, 0));
    EXPECT_FALSE(editor.GetPaletteColor(16, &dwEntry));
    EXPECT_EQ(dwEntry, 0xDEADu); // not written on failure
    // This getter answers 0 for a bad index, which a black entry gives too; GetPaletteColor tells
    // them apart by its return value.
    EXPECT_EQ(editor.GetColorTableAARRGGBB(16), 0u);
    EXPECT_EQ(editor.GetColorTableAARRGGBB(-1), 0u);
    EXPECT_EQ(editor.CountUndoChain(), 2);

    EXPECT_TRUE(editor.Undo());
    // The image starts with entry i holding 0x00010203 * i, so entry 15 goes back to 0x000F1E2D.
    EXPECT_EQ(image.Palette(15), (DWORD)(0x00010203u * 15));

    CTestImage image8(8, 2, 2);
    editor.SetIconImage(image8.Get());
    EXPECT_TRUE(editor.SetPaletteColor(255, 0x00FFFFFF));
    EXPECT_EQ(editor.GetColorTableAARRGGBB(255), 0x00FFFFFFu);
    EXPECT_FALSE(editor.SetPaletteColor(256, 0));

    // True colour has no palette; an 8-bit image without a colour table neither.
    CTestImage image32(32, 2, 2);
    editor.SetIconImage(image32.Get());
    EXPECT_FALSE(editor.SetPaletteColor(0, 1));
    EXPECT_EQ(editor.GetColorTableAARRGGBB(0), 0u);
    // The depth alone does not make a palette available; the table pointer is checked too.
    image8.Get()->iiColors = NULL;
    editor.SetIconImage(image8.Get());
    EXPECT_FALSE(editor.GetPaletteColor(0, &dwEntry));
    // Two actions were recorded on the first image and one undone, then entry 255 added one. The
    // refused calls added none.
    EXPECT_EQ(editor.CountUndoChain(), 2);
}

TEST(PixelEditing, RecordsOfAnotherImageNeverWriteOutsideTheCurrentOne)
{
    CTestImage large(8, 16, 16);
    CPixelEditing editor;
    editor.SetIconImage(large.Get());
    EXPECT_TRUE(editor.SetPaletteColor(200, 0x00123456));
    EXPECT_TRUE(editor.SetPixel(15, 15, 200, 1, 0));
    EXPECT_TRUE(editor.SetPixel(0, 0, 200, 0, 0));

    // Switched to a smaller 4-bit image without clearing the chains.
    CTestImage small(4, 2, 2);
    const std::vector<BYTE> before = small.Snapshot();
    editor.SetIconImage(small.Get());
    // Records are checked against the image set now, not the one they were made on. The pixel here
    // is 0 already, so even this accepted write leaves the snapshot equal.
    EXPECT_TRUE(editor.Undo());  // (0, 0) 200 -> 0: fits, written
    EXPECT_FALSE(editor.Undo()); // (15, 15) lies outside
    EXPECT_FALSE(editor.Undo()); // index 200 is not in a 16-entry table
    EXPECT_EQ(small.Snapshot(), before);
    // Redo runs in the reverse order of the undos, so the palette record comes first. The refused
    // actions changed chains all the same, otherwise they could not be met here.
    EXPECT_FALSE(editor.Redo()); // palette index 200
    EXPECT_FALSE(editor.Redo()); // (15, 15)
    EXPECT_FALSE(editor.Redo()); // (0, 0) 0 -> 200 does not fit 4 bits
    EXPECT_EQ(small.Snapshot(), before);
}

TEST(PixelEditing, RecordThatDoesNotFitIsAppliedWholeOrNotAtAll)
{
    // A red pixel made transparent on a true-colour image, taken back there.
    CTestImage trueColor(32, 4, 4);
    CPixelEditing editor;
    editor.SetIconImage(trueColor.Get());
    // The record holds colour 0 -> 0x00FF0000 and mask 0 -> 1; only its new colour is too large
    // for an 8-bit index.
    ASSERT_TRUE(editor.SetPixel(1, 1, 0x00FF0000, 1, 0));
    ASSERT_TRUE(editor.Undo());

    // On an 8-bit image its colour has no index: the mask stays as well.
    CTestImage palette(8, 4, 4);
    // Index 7 differs from both colours in the record, so a write of either would show.
    palette.SetColor(1, 1, 7);
    const std::vector<BYTE> before = palette.Snapshot();
    editor.SetIconImage(palette.Get());
    EXPECT_FALSE(editor.Redo());
    EXPECT_EQ(palette.Snapshot(), before);
    EXPECT_EQ(palette.Mask(1, 1), 0);

    // Its old values fit: colour and mask are both written.
    palette.SetMask(1, 1, 1);
    // The refused redo still moved the action back to the undo chain, which is why this call finds
    // it. Colour 7 and mask 1 both differ from the old values 0 and 0, so each write is visible.
    EXPECT_TRUE(editor.Undo());
    EXPECT_EQ(palette.Color(1, 1), 0u);
    EXPECT_EQ(palette.Mask(1, 1), 0);
    editor.SetIconImage(NULL);
}

// 3 x 3: centre and corners A, edges B.
TEST(PixelEditing, FillReachesDiagonalNeighboursInQueueOrder)
{
    const DWORD A = 1, B = 2, N = 9;
    CTestImage image(4, 3, 3);
    for (LONG y = 0; y < 3; ++y)
        for (LONG x = 0; x < 3; ++x)
            image.SetColor(x, y, ((x + y) % 2 == 0) ? A : B);
    image.SetMask(1, 0, 1); // an edge cell: not filled, stays transparent
    CPixelEditing editor;
    editor.SetIconImage(image.Get());
    EXPECT_TRUE(editor.Fill(1, 1, N));
    ASSERT_EQ(editor.CountUndoChain(), 1);
    const Quor::CPixelEditUndoRedoAction* pAction = editor.GetUndoChain().PeekLast();
    ASSERT_EQ(pAction->GetCount(), 5u);
    const POINT order[] = {{1, 1}, {0, 0}, {0, 2}, {2, 0}, {2, 2}};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(pAction->GetAt(i).lColumnOrIndex, order[i].x) << i;
        EXPECT_EQ(pAction->GetAt(i).lRow, order[i].y) << i;
        EXPECT_EQ(pAction->GetAt(i).dwOldValue, A);
        EXPECT_EQ(pAction->GetAt(i).dwNewValue, N);
    }
    for (LONG y = 0; y < 3; ++y)
        for (LONG x = 0; x < 3; ++x)
            EXPECT_EQ(image.Color(x, y), ((x + y) % 2 == 0) ? N : B) << x << "," << y;
    EXPECT_EQ(image.Mask(1, 0), 1);
    EXPECT_EQ(image.Mask(0, 0), 0);

    // Start cell already of the new colour, or outside the image: nothing recorded.
    EXPECT_FALSE(editor.Fill(1, 1, N));
    EXPECT_FALSE(editor.Fill(3, 1, 5));
    EXPECT_FALSE(editor.Fill(1, 1, 16)); // beyond 4 bits
    EXPECT_EQ(editor.CountUndoChain(), 1);

    EXPECT_TRUE(editor.Undo());
    for (LONG y = 0; y < 3; ++y)
        for (LONG x = 0; x < 3; ++x)
            EXPECT_EQ(image.Color(x, y), ((x + y) % 2 == 0) ? A : B);
}

TEST(PixelEditing, FillStopsAtOtherColoursAndImageEdges)
{
    // A ring of colour 5 splits the inside from the outside of an 8 x 8 true-colour image.
    CTestImage image(32, 8, 8);
    // The ring is the border of a 5 x 5 square: 16 cells around a 3 x 3 inside of 9. Its corners
    // are closed, so a fill that also steps diagonally cannot slip through.
    for (LONG i = 1; i <= 5; ++i) {
        image.SetColor(i, 1, 5);
        image.SetColor(i, 5, 5);
        image.SetColor(1, i, 5);
        image.SetColor(5, i, 5);
    }
    CPixelEditing editor;
    editor.SetIconImage(image.Get());
    EXPECT_TRUE(editor.Fill(3, 3, 7));
    int nInside = 0, nOutside = 0;
    for (LONG y = 0; y < 8; ++y)
        for (LONG x = 0; x < 8; ++x) {
            if (image.Color(x, y) == 7)
                ++nInside;
            if (image.Color(x, y) == 0)
                ++nOutside;
        }
    EXPECT_EQ(nInside, 9);
    // The cells still 0 are those outside the ring, 64 - 9 - 16 = 39, which shows that nothing
    // leaked out.
    EXPECT_EQ(nOutside, 64 - 9 - 16);
    EXPECT_TRUE(editor.Fill(0, 0, 8)); // the outside, along all four edges
    EXPECT_EQ(image.Color(7, 7), 8u);
    EXPECT_EQ(image.Color(3, 3), 7u);
    EXPECT_EQ(editor.CountUndoChain(), 2);
    // The second fill has its own action with one record for each of the 39 outside cells, none
    // recorded twice.
    EXPECT_EQ(editor.GetUndoChain().PeekLast()->GetCount(), (size_t)(64 - 9 - 16));
}

// An icon of a kind the editor opens: a transparent background (value 0 under a set mask bit)
// around a closed square outline of the same value, opaque, with a transparent inside.
void DrawOutlinedIcon(CTestImage& image)
{
    for (LONG y = 0; y < image.Height(); ++y)
        for (LONG x = 0; x < image.Width(); ++x) {
            image.SetColor(x, y, 0);
            image.SetMask(x, y, 1);
        }
    for (LONG i = 2; i <= 5; ++i) {
        for (const POINT& pt : {POINT{i, 2}, POINT{i, 5}, POINT{2, i}, POINT{5, i}})
            image.SetMask(pt.x, pt.y, 0);
    }
}

bool IsInside(LONG x, LONG y) { return x > 2 && x < 5 && y > 2 && y < 5; }
bool IsOutline(LONG x, LONG y) { return x >= 2 && x <= 5 && y >= 2 && y <= 5 && !IsInside(x, y); }

TEST(PixelEditing, FillJoinsCellsOfTheStartCellsValueAndMaskAndMakesThemOpaque)
{
    struct Case {
        WORD wBits;
        DWORD dwFill;
    };
    const Case cases[] = {{4, 12}, {8, 200}, {32, 0xFFFF0000u}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wBits);
        CTestImage image(c.wBits, 8, 8);
        DrawOutlinedIcon(image);
        const std::vector<BYTE> before = image.Snapshot();
        CPixelEditing editor;
        editor.SetIconImage(image.Get());

        // The background: the outline of the same value but opaque stays, and so does the
        // transparent inside it cuts off; every background cell becomes opaque with the colour.
        ASSERT_TRUE(editor.Fill(0, 0, c.dwFill));
        for (LONG y = 0; y < 8; ++y)
            for (LONG x = 0; x < 8; ++x) {
                SCOPED_TRACE(::testing::Message() << x << "," << y);
                if (IsOutline(x, y) || IsInside(x, y)) {
                    EXPECT_EQ(image.Color(x, y), 0u);
                    EXPECT_EQ(image.Mask(x, y), IsInside(x, y) ? 1 : 0);
                } else {
                    EXPECT_EQ(image.Color(x, y), c.dwFill);
                    EXPECT_EQ(image.Mask(x, y), 0);
                }
            }
        ASSERT_EQ(editor.CountUndoChain(), 1);
        const Quor::CPixelEditUndoRedoAction* pAction = editor.GetUndoChain().PeekLast();
        ASSERT_EQ(pAction->GetCount(), (size_t)(64 - 16));
        for (size_t n = 0; n < pAction->GetCount(); ++n) {
            EXPECT_EQ(pAction->GetAt(n).dwOldValue, 0u) << n;
            EXPECT_EQ(pAction->GetAt(n).bOldMask, 1) << n;
            EXPECT_EQ(pAction->GetAt(n).bNewMask, 0) << n;
        }
        const std::vector<BYTE> filled = image.Snapshot();

        // One undo step gives back colours and masks exactly.
        ASSERT_TRUE(editor.Undo());
        EXPECT_EQ(image.Snapshot(), before);
        ASSERT_TRUE(editor.Redo());
        EXPECT_EQ(image.Snapshot(), filled);

        // Filling a filled cell again with its colour finds it opaque: nothing to do.
        EXPECT_FALSE(editor.Fill(7, 7, c.dwFill));
        EXPECT_EQ(editor.CountUndoChain(), 1);
        EXPECT_EQ(editor.CountRedoChain(), 0);

        // The transparent inside with its own value 0: it becomes opaque, the outline stays.
        ASSERT_TRUE(editor.Fill(3, 3, 0));
        for (LONG y = 0; y < 8; ++y)
            for (LONG x = 0; x < 8; ++x) {
                if (IsOutline(x, y) || IsInside(x, y)) {
                    EXPECT_EQ(image.Color(x, y), 0u) << x << "," << y;
                    EXPECT_EQ(image.Mask(x, y), 0) << x << "," << y;
                }
            }
        EXPECT_EQ(editor.GetUndoChain().PeekLast()->GetCount(), 4u);
        ASSERT_TRUE(editor.Undo());
        EXPECT_EQ(image.Snapshot(), filled);
        editor.SetIconImage(NULL);
    }
}

TEST(PixelEditing, FillOfAnOpaqueRegionLeavesTransparentCellsOfItsValue)
{
    for (WORD wBits : {4, 8, 32}) {
        SCOPED_TRACE(wBits);
        CTestImage image(wBits, 8, 8);
        DrawOutlinedIcon(image);
        CPixelEditing editor;
        editor.SetIconImage(image.Get());
        // From an outline cell: the twelve outline cells in queue order, opaque before and after.
        ASSERT_TRUE(editor.Fill(2, 2, 9));
        const Quor::CPixelEditUndoRedoAction* pAction = editor.GetUndoChain().PeekLast();
        const POINT order[] = {{2, 2}, {2, 3}, {3, 2}, {2, 4}, {4, 2}, {2, 5},
                               {3, 5}, {5, 2}, {5, 3}, {4, 5}, {5, 4}, {5, 5}};
        ASSERT_EQ(pAction->GetCount(), 12u);
        for (size_t n = 0; n < 12; ++n) {
            const Quor::IMAGMANIPULATION& r = pAction->GetAt(n);
            EXPECT_EQ(r.lColumnOrIndex, order[n].x) << n;
            EXPECT_EQ(r.lRow, order[n].y) << n;
            EXPECT_EQ(r.dwOldValue, 0u) << n;
            EXPECT_EQ(r.dwNewValue, 9u) << n;
            EXPECT_EQ(r.bOldMask, 0) << n;
            EXPECT_EQ(r.bNewMask, 0) << n;
        }
        for (LONG y = 0; y < 8; ++y)
            for (LONG x = 0; x < 8; ++x) {
                EXPECT_EQ(image.Color(x, y), IsOutline(x, y) ? 9u : 0u) << x << "," << y;
                EXPECT_EQ(image.Mask(x, y), IsOutline(x, y) ? 0 : 1) << x << "," << y;
            }
        // Its own colour again: refused, nothing recorded.
        EXPECT_FALSE(editor.Fill(3, 2, 9));
        EXPECT_EQ(editor.CountUndoChain(), 1);
        editor.SetIconImage(NULL);
    }
}

} // namespace
