// Fast strokes with real input while the editor's console is on the pseudo-terminal, where every
// console line costs time: the editor has to take each move before the next one comes, or the
// system merges the moves and the stroke cuts across the drawing.
#include "tests/e2e/EndToEndFixture.h"

#include <cmath>
#include <set>
#include <utility>

namespace EndToEnd {

namespace {

const int kSide = 48;
const int kCentre = 24;
const int kRadius = 20;
// A fast hand's speed, in screen pixels a second.
const double kPixelsPerSecond = 1500.0;

// The cells of a circle as the midpoint algorithm rasterises it, in the order a pointer going
// round the circle meets them.
std::vector<POINT> CircleCells(int nCentre, int nRadius)
{
    std::set<std::pair<int, int>> cells;
    int x = nRadius, y = 0, nError = 1 - nRadius;
    while (x >= y) {
        for (int sx : {-1, 1})
            for (int sy : {-1, 1}) {
                cells.insert({nCentre + sx * x, nCentre + sy * y});
                cells.insert({nCentre + sx * y, nCentre + sy * x});
            }
        y++;
        if (nError < 0) {
            nError += 2 * y + 1;
        } else {
            x--;
            nError += 2 * (y - x) + 1;
        }
    }
    std::vector<POINT> ordered;
    for (const auto& cell : cells)
        ordered.push_back(POINT{cell.first, cell.second});
    std::sort(ordered.begin(), ordered.end(), [nCentre](POINT a, POINT b) {
        return std::atan2((double)(a.y - nCentre), (double)(a.x - nCentre)) <
               std::atan2((double)(b.y - nCentre), (double)(b.x - nCentre));
    });
    return ordered;
}

bool Neighbours(POINT a, POINT b)
{
    return std::max(std::abs(a.x - b.x), std::abs(a.y - b.y)) == 1;
}

// The cells after the first one that the pixel editor reports for a move from cell to cell: its
// 8-connected (Bresenham) line.
std::vector<POINT> LineCells(POINT from, POINT to)
{
    std::vector<POINT> cells;
    const LONG dx = std::abs(to.x - from.x), dy = -std::abs(to.y - from.y);
    const LONG sx = from.x < to.x ? 1 : -1, sy = from.y < to.y ? 1 : -1;
    LONG lError = dx + dy;
    POINT pt = from;
    while (pt.x != to.x || pt.y != to.y) {
        const LONG e2 = 2 * lError;
        if (e2 >= dy) {
            lError += dy;
            pt.x += sx;
        }
        if (e2 <= dx) {
            lError += dx;
            pt.y += sy;
        }
        cells.push_back(pt);
    }
    return cells;
}

// Where the pointer of a hand going round the circle is reported: from each point the farthest
// cell ahead (up to 8) whose line from the point holds exactly the circle's cells in between.
std::vector<POINT> HandPoints(const std::vector<POINT>& circle)
{
    const size_t n = circle.size();
    std::vector<POINT> points = {circle[0]};
    for (size_t i = 0; i < n;) {
        size_t nStep = 1;
        for (size_t k = 2; k <= 8; k++) {
            std::vector<POINT> expected;
            for (size_t m = 1; m <= k; m++)
                expected.push_back(circle[(i + m) % n]);
            std::vector<POINT> line = LineCells(circle[i % n], circle[(i + k) % n]);
            if (std::equal(line.begin(), line.end(), expected.begin(), expected.end(),
                           [](POINT a, POINT b) { return a.x == b.x && a.y == b.y; }))
                nStep = k;
        }
        i += nStep;
        points.push_back(circle[i % n]);
    }
    return points;
}

class FastStrokeEndToEnd : public EditorEndToEnd {
protected:
    // Draws the circle once round at zoom 1 with the tool (and the colour cell, when one is given),
    // saves, and checks every cell of the saved image: the circle's cells hold the value and mask
    // bit, every other cell is still white.
    void DrawCircleAndCheck(UINT uTool, int nColorCell, DWORD dwValue, BYTE bMask, const char* szDone)
    {
        ASSERT_TRUE(_editor.HasConsole()) << "the editor's console is not on a terminal";
        ImageModel white(kSide, kSide, 4, kWhite);
        ASSERT_NO_FATAL_FAILURE(OpenIconMadeOf(L"white48.ico", {white}));
        if (nColorCell >= 0)
            _editor.ClickColorCell(nColorCell);
        ASSERT_TRUE(_editor.ToolBarCommand(IDC_ZOOM_OUT));
        ASSERT_TRUE(_editor.ToolBarCommand(IDC_ZOOM_OUT));
        ASSERT_FALSE(_editor.ToolButtonEnabled(IDC_ZOOM_OUT)) << "the zoom is not at 1";
        ASSERT_NO_FATAL_FAILURE(UseTool(uTool));

        const std::vector<POINT> circle = CircleCells(kCentre, kRadius);
        ASSERT_GE(circle.size(), 100u);
        for (size_t i = 0; i < circle.size(); i++)
            ASSERT_TRUE(Neighbours(circle[i], circle[(i + 1) % circle.size()])) << "the circle has a gap at " << i;
        // Once round from the first cell and on to the next point: the last cell reported is not
        // the one the press reported.
        std::vector<POINT> path = HandPoints(circle);
        path.push_back(path[1]);
        std::string strError;
        ASSERT_TRUE(_editor.RealPath(path, 1, kPixelsPerSecond, &strError)) << strError;

        std::wstring strPath = _dir.File(L"circle.ico");
        ASSERT_NO_FATAL_FAILURE(SaveAs(strPath));
        std::vector<ImageModel> read;
        ASSERT_TRUE(ReadWithLibrary(strPath, &read, &strError)) << strError;
        ASSERT_EQ(read.size(), 1u);
        const ImageModel& seen = read[0];
        ASSERT_EQ(seen.nWidth, kSide);
        ASSERT_EQ(seen.nHeight, kSide);

        std::set<std::pair<int, int>> onCircle;
        for (POINT cell : circle)
            onCircle.insert({(int)cell.x, (int)cell.y});
        int nMissed = 0, nStray = 0;
        std::string strMissed, strStray;
        for (int y = 0; y < kSide; y++) {
            for (int x = 0; x < kSide; x++) {
                const std::string strCell = " (" + std::to_string(x) + ", " + std::to_string(y) + ")";
                if (onCircle.count({x, y})) {
                    if (seen.Pixel(x, y) != dwValue || seen.Mask(x, y) != bMask) {
                        nMissed++;
                        strMissed += strCell;
                    }
                } else if (seen.Pixel(x, y) != kWhite || seen.Mask(x, y) != 0) {
                    nStray++;
                    strStray += strCell;
                }
            }
        }
        EXPECT_EQ(nMissed, 0) << nMissed << " of the circle's " << circle.size() << " cells are not " << szDone
                              << ":" << strMissed;
        EXPECT_EQ(nStray, 0) << nStray << " cells off the circle are touched:" << strStray;

        QuitCleanly();
    }
};

} // namespace

// The Eraser leaves the black entry under a set mask bit on every cell of the circle.
TEST_F(FastStrokeEndToEnd, EraserKeepsUpWithAFastCircleAtZoomOne)
{
    DrawCircleAndCheck(IDC_TOOL_ERASER, -1, kBlack, 1, "erased");
}

TEST_F(FastStrokeEndToEnd, PenKeepsUpWithAFastCircleAtZoomOne)
{
    DrawCircleAndCheck(IDC_TOOL_PEN, (int)kBlue, kBlue, 0, "painted");
}

} // namespace EndToEnd

namespace EndToEnd {

// The Eraser's black entry is kept between moves; another icon with black elsewhere in its palette
// is erased with its own black entry.
TEST_F(EditorEndToEnd, EraserTakesTheBlackEntryOfTheIconOpenedNext)
{
    ImageModel first(16, 16, 4, kWhite);
    ASSERT_NO_FATAL_FAILURE(OpenIconMadeOf(L"black-first.ico", {first}));
    ASSERT_NO_FATAL_FAILURE(UseTool(IDC_TOOL_ERASER));
    _editor.PressCell(1, 1);
    _editor.ReleaseCell(1, 1);

    // Black is entry 5 here, and entry 0 is purple.
    ImageModel second(16, 16, 4, kWhite);
    std::swap(second.palette[0], second.palette[5]);
    ASSERT_NO_FATAL_FAILURE(OpenIconMadeOf(L"black-fifth.ico", {second}, Changes::Discard));
    ASSERT_NO_FATAL_FAILURE(UseTool(IDC_TOOL_ERASER));
    _editor.PressCell(2, 2);
    _editor.ReleaseCell(2, 2);
    second.Set(2, 2, 5, 1);

    std::wstring strPath = _dir.File(L"erased.ico");
    ASSERT_NO_FATAL_FAILURE(SaveAs(strPath));
    EXPECT_TRUE(ReaderSees(strPath, {second}));

    QuitCleanly();
}

} // namespace EndToEnd
