// The flood fill against a cell-by-cell reference written here: the same pixels and masks, the
// same cells in the same queue order, the same undo records, on pictures of every depth with odd
// sizes, few values, top bytes and masks.
#include "QUOR/Controls/PixelEditing.h"
#include "tests/pixeledit/PixelEditTestSupport.h"
#include "tests/pixeledit/TestPictures.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using PixelEditTest::CTestImage;
using PixelEditTest::DrawPicture;
using Quor::CPixelEditing;

namespace {

struct Record {
    LONG x, y;
    DWORD dwOld, dwNew;
    BYTE bOldMask, bNewMask;
    bool operator==(const Record& o) const
    {
        return x == o.x && y == o.y && dwOld == o.dwOld && dwNew == o.dwNew && bOldMask == o.bOldMask &&
               bNewMask == o.bNewMask;
    }
};

// The fill one cell at a time: a work list that is also the set of visited cells; each cell is
// read, painted opaque with the colour and recorded before its neighbours are looked at, the
// column left, the own column and the column right, each from the row above to the row below.
// A neighbour joins when both its colour value and its mask bit are those of the start cell.
bool ReferenceFill(CTestImage& image, LONG lColumn, LONG lRow, DWORD dwColor, std::vector<Record>& records)
{
    const DWORD dwOld = image.Color(lColumn, lRow);
    const BYTE bOldMask = image.Mask(lColumn, lRow);
    if (dwOld == dwColor && bOldMask == 0)
        return false;
    std::vector<POINT> list = {{lColumn, lRow}};
    std::set<std::pair<LONG, LONG>> visited = {{lColumn, lRow}};
    bool bResult = false;
    for (size_t i = 0; i < list.size(); ++i) {
        const LONG x = list[i].x, y = list[i].y;
        const DWORD dwCurrent = image.Color(x, y);
        const BYTE bMask = image.Mask(x, y);
        if (dwCurrent == dwColor && bMask == 0)
            continue;
        records.push_back({x, y, dwCurrent, dwColor, bMask, 0});
        image.SetColor(x, y, dwColor);
        image.SetMask(x, y, 0);
        bResult = true;
        for (LONG dx = -1; dx <= 1; ++dx) {
            for (LONG dy = -1; dy <= 1; ++dy) {
                const LONG nx = x + dx, ny = y + dy;
                if ((dx == 0 && dy == 0) || nx < 0 || ny < 0 || nx >= image.Width() || ny >= image.Height())
                    continue;
                if (image.Color(nx, ny) == dwOld && image.Mask(nx, ny) == bOldMask && visited.insert({nx, ny}).second)
                    list.push_back({nx, ny});
            }
        }
    }
    return bResult;
}

std::vector<Record> RecordsOf(const Quor::CPixelEditUndoRedoAction& action)
{
    std::vector<Record> records;
    for (size_t n = 0; n < action.GetCount(); ++n) {
        const Quor::IMAGMANIPULATION& r = action.GetAt(n);
        EXPECT_EQ(r.lKind, Quor::IMAGMANIPULATION_PIXEL);
        records.push_back({r.lColumnOrIndex, r.lRow, r.dwOldValue, r.dwNewValue, r.bOldMask, r.bNewMask});
    }
    return records;
}

// Where two record lists part.
std::string FirstDifference(const std::vector<Record>& a, const std::vector<Record>& b)
{
    std::ostringstream out;
    out << a.size() << " records against " << b.size();
    for (size_t n = 0; n < a.size() && n < b.size(); ++n) {
        if (!(a[n] == b[n])) {
            out << "; record " << n << " is (" << a[n].x << "," << a[n].y << ") instead of (" << b[n].x << ","
                << b[n].y << ")";
            break;
        }
    }
    return out.str();
}

struct FillCase {
    WORD wBits;
    LONG lWidth, lHeight;
    int nValues;
    int nMaskPercent;
};

TEST(PixelEditFill, MatchesTheCellByCellFillOnEveryDepth)
{
    const FillCase cases[] = {
        {4, 7, 5, 2, 50},   {4, 13, 11, 3, 30}, {4, 1, 1, 2, 100}, {8, 33, 17, 2, 40}, {8, 13, 11, 3, 0},
        {8, 255, 3, 2, 50}, {32, 7, 5, 2, 50},  {32, 33, 17, 3, 20}, {32, 13, 11, 14, 50},
    };
    for (const FillCase& c : cases) {
        for (unsigned uSeed = 1; uSeed <= 3; ++uSeed) {
            const POINT starts[] = {{0, 0}, {c.lWidth - 1, c.lHeight - 1}, {c.lWidth / 2, c.lHeight / 2}};
            for (const POINT& start : starts) {
                SCOPED_TRACE(::testing::Message() << c.wBits << " bits " << c.lWidth << "x" << c.lHeight << " seed "
                                                  << uSeed << " start " << start.x << "," << start.y);
                CTestImage image(c.wBits, c.lWidth, c.lHeight);
                DrawPicture(image, uSeed, c.nValues, c.nMaskPercent);
                CPixelEditing editor;
                editor.SetIconImage(image.Get());
                // An undo step the fill must keep, and a redo step it must drop.
                const LONG lLast = c.lWidth - 1;
                ASSERT_TRUE(editor.SetPixel(lLast, 0, image.Color(lLast, 0), image.Mask(lLast, 0) ^ 1, 0));
                ASSERT_TRUE(editor.SetPixel(lLast, 0, image.Color(lLast, 0), image.Mask(lLast, 0) ^ 1, 0));
                ASSERT_TRUE(editor.Undo());
                ASSERT_EQ(editor.CountRedoChain(), 1);
                CTestImage expected(c.wBits, c.lWidth, c.lHeight);
                DrawPicture(expected, uSeed, c.nValues, c.nMaskPercent);
                expected.SetMask(lLast, 0, image.Mask(lLast, 0));
                ASSERT_EQ(image.Snapshot(), expected.Snapshot());
                const std::vector<BYTE> before = image.Snapshot();

                // The new colour: one that other cells of the picture already have (at 32 bits
                // the old pixel with its top byte flipped, next to pixels that differ from
                // others only there), or the start cell's own colour, which changes only a
                // transparent start cell and the cells joined to it.
                const DWORD dwOld = image.Color(start.x, start.y);
                const DWORD dwOther = c.wBits == 32 ? (dwOld ^ 0xFF000000u) : (dwOld + 1) % (DWORD)c.nValues;
                for (DWORD dwNew : {dwOther, dwOld}) {
                    SCOPED_TRACE(::testing::Message() << "new colour " << dwNew << " start mask "
                                                      << (int)image.Mask(start.x, start.y));
                    CTestImage filled(c.wBits, c.lWidth, c.lHeight);
                    DrawPicture(filled, uSeed, c.nValues, c.nMaskPercent);
                    filled.SetMask(lLast, 0, image.Mask(lLast, 0));
                    std::vector<Record> records;
                    const bool bExpected = ReferenceFill(filled, start.x, start.y, dwNew, records);
                    EXPECT_EQ(editor.Fill(start.x, start.y, dwNew), bExpected);
                    EXPECT_EQ(image.Snapshot(), filled.Snapshot());
                    if (!bExpected) {
                        // Refused: nothing recorded, the redo step kept.
                        EXPECT_EQ(editor.CountUndoChain(), 1);
                        EXPECT_EQ(editor.CountRedoChain(), 1);
                        continue;
                    }
                    ASSERT_EQ(editor.CountUndoChain(), 2);
                    EXPECT_EQ(editor.CountRedoChain(), 0);
                    const std::vector<Record> actual = RecordsOf(*editor.GetUndoChain().PeekLast());
                    EXPECT_TRUE(actual == records) << FirstDifference(actual, records);

                    // One undo step takes the whole fill back, colours and masks; redo brings
                    // it again. The undone fill stays on the redo chain for the next colour.
                    ASSERT_TRUE(editor.Undo());
                    EXPECT_EQ(image.Snapshot(), before);
                    ASSERT_TRUE(editor.Redo());
                    EXPECT_EQ(image.Snapshot(), filled.Snapshot());
                    ASSERT_TRUE(editor.Undo());
                    EXPECT_EQ(image.Snapshot(), before);
                }
                editor.SetIconImage(NULL);
            }
        }
    }
}

TEST(PixelEditFill, UniformImageBecomesOneStepInQueueOrder)
{
    for (WORD wBits : {4, 8, 32}) {
        SCOPED_TRACE(wBits);
        CTestImage image(wBits, 256, 256);
        CTestImage expected(wBits, 256, 256);
        for (CTestImage* p : {&image, &expected})
            for (LONG x = 0; x < 256; x += 3)
                p->SetMask(x, x, 1);
        expected.SetMask(4, 4, 1);
        std::vector<Record> records;
        ASSERT_TRUE(ReferenceFill(expected, 100, 37, 5, records));
        // Every opaque cell; the transparent ones on the diagonal and (4, 4) stay as they are.
        ASSERT_EQ(records.size(), 65536u - 86u - 1u);

        CPixelEditing editor;
        editor.SetIconImage(image.Get());
        editor.SetPreferredUndoRedoStackSize(1);
        ASSERT_TRUE(editor.SetPixel(4, 4, 0, 1, 0)); // the older step goes for the fill's
        ASSERT_TRUE(editor.Fill(100, 37, 5));
        EXPECT_EQ(editor.CountUndoChain(), 1);
        EXPECT_EQ(image.Snapshot(), expected.Snapshot());
        const std::vector<Record> actual = RecordsOf(*editor.GetUndoChain().PeekLast());
        EXPECT_TRUE(actual == records) << FirstDifference(actual, records);
        // A second fill with the same colour finds nothing to do on an opaque cell.
        EXPECT_FALSE(editor.Fill(1, 0, 5));
        EXPECT_EQ(editor.CountUndoChain(), 1);
        editor.SetIconImage(NULL);
    }
}

TEST(PixelEditFill, RefusesAnImageWhoseCellsCannotBeMarked)
{
    // A header that claims more cells than the address space holds: only the start cell is read.
    CTestImage image(8, 4, 4);
    const std::vector<BYTE> before = image.Snapshot();
    image.Get()->iiHeader.biWidth = 70000;
    image.Get()->iiHeader.biHeight = 70000;
    CPixelEditing editor;
    editor.SetIconImage(image.Get());
    EXPECT_FALSE(editor.Fill(0, 0, 1));
    EXPECT_EQ(editor.CountUndoChain(), 0);
    EXPECT_EQ(image.Snapshot(), before);
    editor.SetIconImage(NULL);
}

} // namespace
