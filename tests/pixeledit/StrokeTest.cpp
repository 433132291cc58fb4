// Drags on the pixel editor window: mouse moves that lie cells apart are reported with every
// cell of the line between them, as real messages to a real window show.
#include "QUOR/Controls/PixelEdit.h"
#include "tests/pixeledit/PixelEditTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

using PixelEditTest::CNotifyParent;
using PixelEditTest::CTestImage;
using PixelEditTest::Describe;
using PixelEditTest::Seen;
using Quor::CPixelEdit;

namespace {

const int kId = 78;

// What happens in one step of a case.
enum class Act {
    Press,        // WM_LBUTTONDOWN on the cell
    Drag,         // WM_MOUSEMOVE with MK_LBUTTON on the cell
    Move,         // WM_MOUSEMOVE without a button on the cell
    SetImage,     // the same image given again
    ChangeZoom,   // zoom 5 and back to 4
};

struct Step {
    Act act;
    LONG lColumn, lRow;
    int nOffset; // added to the cell's centre, in screen pixels along both axes
};

const UINT D = WM_LBUTTONDOWN;
const UINT M = WM_MOUSEMOVE;

struct StrokeCase {
    const char* szName;
    std::vector<Step> steps;
    std::vector<Seen> expected;
};

class PixelEditStroke : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(parent.GetHWnd() != NULL);
        pEdit = CPixelEdit_ConstructIconEditor(parent.GetHWnd(), (HMENU)(INT_PTR)kId, 0, 0, 300, 200);
        ASSERT_TRUE(pEdit != NULL);
        hEdit = CWnd_GetHWnd(pEdit);
        ASSERT_TRUE(CPixelEdit_SetIconImage(pEdit, image.Get()));
        ASSERT_EQ(CPixelEdit_GetZoom(pEdit), 4);
    }
    void TearDown() override
    {
        ::DestroyWindow(hEdit);
        EXPECT_TRUE(CWnd_Destruct(pEdit));
    }

    // Centre of a cell at zoom 4 and margins 2 (pitch 5), on the grid extended past the image.
    static LPARAM PointOf(LONG lColumn, LONG lRow, int nOffset)
    {
        return MAKELPARAM(2 + 5 * lColumn + 2 + nOffset, 2 + 5 * lRow + 2 + nOffset);
    }

    void Run(const Step& step)
    {
        switch (step.act) {
        case Act::Press:
            ::SendMessageW(hEdit, WM_LBUTTONDOWN, MK_LBUTTON, PointOf(step.lColumn, step.lRow, step.nOffset));
            break;
        case Act::Drag:
            ::SendMessageW(hEdit, WM_MOUSEMOVE, MK_LBUTTON, PointOf(step.lColumn, step.lRow, step.nOffset));
            break;
        case Act::Move:
            ::SendMessageW(hEdit, WM_MOUSEMOVE, 0, PointOf(step.lColumn, step.lRow, step.nOffset));
            break;
        case Act::SetImage: CPixelEdit_SetIconImage(pEdit, image.Get()); break;
        case Act::ChangeZoom:
            CPixelEdit_SetZoom(pEdit, 5);
            CPixelEdit_SetZoom(pEdit, 4);
            break;
        }
    }

    std::vector<Seen> SeenSoFar() const
    {
        std::vector<Seen> seen;
        for (const CNotifyParent::Notice& n : parent.notices) {
            EXPECT_EQ(n.hwndFrom, hEdit);
            EXPECT_EQ(n.idFrom, (UINT_PTR)kId);
            seen.push_back({n.code, n.lColumn, n.lRow});
        }
        return seen;
    }

    CNotifyParent parent;
    CTestImage image{4, 16, 16};
    CPixelEdit* pEdit = NULL;
    HWND hEdit = NULL;
};

TEST_F(PixelEditStroke, MovesCellsApartReportEveryCellOfTheLineBetween)
{
    const StrokeCase cases[] = {
        {"horizontal", {{Act::Press, 1, 1, 0}, {Act::Drag, 5, 1, 0}},
         {{D, 1, 1}, {M, 2, 1}, {M, 3, 1}, {M, 4, 1}, {M, 5, 1}}},
        {"vertical", {{Act::Press, 2, 1, 0}, {Act::Drag, 2, 5, 0}},
         {{D, 2, 1}, {M, 2, 2}, {M, 2, 3}, {M, 2, 4}, {M, 2, 5}}},
        {"diagonal", {{Act::Press, 1, 1, 0}, {Act::Drag, 4, 4, 0}}, {{D, 1, 1}, {M, 2, 2}, {M, 3, 3}, {M, 4, 4}}},
        {"steep", {{Act::Press, 0, 0, 0}, {Act::Drag, 2, 6, 0}},
         {{D, 0, 0}, {M, 0, 1}, {M, 1, 2}, {M, 1, 3}, {M, 1, 4}, {M, 2, 5}, {M, 2, 6}}},
        {"shallow", {{Act::Press, 0, 0, 0}, {Act::Drag, 6, 2, 0}},
         {{D, 0, 0}, {M, 1, 0}, {M, 2, 1}, {M, 3, 1}, {M, 4, 1}, {M, 5, 2}, {M, 6, 2}}},
        {"reversed", {{Act::Press, 5, 1, 0}, {Act::Drag, 1, 1, 0}},
         {{D, 5, 1}, {M, 4, 1}, {M, 3, 1}, {M, 2, 1}, {M, 1, 1}}},
        {"reversed steep", {{Act::Press, 2, 6, 0}, {Act::Drag, 0, 0, 0}},
         {{D, 2, 6}, {M, 2, 5}, {M, 1, 4}, {M, 1, 3}, {M, 1, 2}, {M, 0, 1}, {M, 0, 0}}},
        {"chain of moves",
         {{Act::Press, 1, 8, 0}, {Act::Drag, 4, 8, 0}, {Act::Drag, 4, 11, 0}, {Act::Drag, 1, 8, 0}},
         {{D, 1, 8}, {M, 2, 8}, {M, 3, 8}, {M, 4, 8}, {M, 4, 9}, {M, 4, 10}, {M, 4, 11}, {M, 3, 10}, {M, 2, 9},
          {M, 1, 8}}},
        {"same cell", {{Act::Press, 3, 3, -2}, {Act::Drag, 3, 3, 2}, {Act::Drag, 3, 3, 0}},
         {{D, 3, 3}, {M, 3, 3}, {M, 3, 3}}},
        {"neighbours", {{Act::Press, 3, 3, 0}, {Act::Drag, 4, 4, 0}, {Act::Drag, 5, 3, 0}, {Act::Drag, 5, 4, 0}},
         {{D, 3, 3}, {M, 4, 4}, {M, 5, 3}, {M, 5, 4}}},
        // The line runs on past the right edge and comes back from it.
        {"leaving and re-entering on the right", {{Act::Press, 13, 2, 0}, {Act::Drag, 19, 2, 0}, {Act::Drag, 12, 2, 0}},
         {{D, 13, 2}, {M, 14, 2}, {M, 15, 2}, {M, 15, 2}, {M, 14, 2}, {M, 13, 2}, {M, 12, 2}}},
        // Left of and above the grid the cells are negative, not column or row 0.
        {"leaving and re-entering on the left", {{Act::Press, 2, 5, 0}, {Act::Drag, -3, 5, 0}, {Act::Drag, 3, 5, 0}},
         {{D, 2, 5}, {M, 1, 5}, {M, 0, 5}, {M, 0, 5}, {M, 1, 5}, {M, 2, 5}, {M, 3, 5}}},
        {"across the top corner", {{Act::Press, 1, 1, 0}, {Act::Drag, -2, -2, 0}, {Act::Drag, 2, -2, 0}, {Act::Drag, 2, 2, 0}},
         {{D, 1, 1}, {M, 0, 0}, {M, 2, 0}, {M, 2, 1}, {M, 2, 2}}},
        // The first cell a pressed stroke reaches is reported as the press.
        {"press outside the image", {{Act::Press, 5, -3, 0}, {Act::Drag, 5, 2, 0}},
         {{D, 5, 0}, {M, 5, 1}, {M, 5, 2}}},
        // A move without the button ends the line; the next drag starts from its own cell.
        {"move without button", {{Act::Press, 1, 1, 0}, {Act::Drag, 2, 1, 0}, {Act::Move, 6, 1, 0}, {Act::Drag, 9, 1, 0}},
         {{D, 1, 1}, {M, 2, 1}, {M, 9, 1}}},
        {"drag without a press", {{Act::Drag, 1, 4, 0}, {Act::Drag, 4, 4, 0}}, {{M, 1, 4}, {M, 2, 4}, {M, 3, 4}, {M, 4, 4}}},
        {"a press starts a new line", {{Act::Press, 1, 1, 0}, {Act::Drag, 2, 1, 0}, {Act::Press, 8, 8, 0}, {Act::Drag, 8, 11, 0}},
         {{D, 1, 1}, {M, 2, 1}, {D, 8, 8}, {M, 8, 9}, {M, 8, 10}, {M, 8, 11}}},
        {"changing the image ends the line", {{Act::Press, 1, 1, 0}, {Act::SetImage, 0, 0, 0}, {Act::Drag, 5, 1, 0}, {Act::Drag, 7, 1, 0}},
         {{D, 1, 1}, {M, 5, 1}, {M, 6, 1}, {M, 7, 1}}},
        {"changing the zoom ends the line", {{Act::Press, 1, 1, 0}, {Act::ChangeZoom, 0, 0, 0}, {Act::Drag, 5, 1, 0}},
         {{D, 1, 1}, {M, 5, 1}}},
    };
    for (const StrokeCase& c : cases) {
        SCOPED_TRACE(c.szName);
        // Each case starts without a line.
        Run({Act::Move, 0, 0, 0});
        parent.notices.clear();
        for (const Step& step : c.steps)
            Run(step);
        const std::vector<Seen> seen = SeenSoFar();
        EXPECT_TRUE(seen == c.expected) << "seen:" << Describe(seen) << "\nexpected:" << Describe(c.expected);
    }
}

// From the middle of the image to every cell of it: the moves form an 8-connected line from the
// press's cell to the pointer's, one cell per step of the longer axis, each cell within half a
// cell of the straight line.
TEST_F(PixelEditStroke, LinesToEveryCellAreConnectedAndStraight)
{
    const LONG x0 = 8, y0 = 7;
    for (LONG y1 = 0; y1 < 16; ++y1) {
        for (LONG x1 = 0; x1 < 16; ++x1) {
            SCOPED_TRACE(::testing::Message() << "to " << x1 << "," << y1);
            Run({Act::Move, 0, 0, 0});
            parent.notices.clear();
            Run({Act::Press, x0, y0, 0});
            Run({Act::Drag, x1, y1, 0});
            const std::vector<Seen> seen = SeenSoFar();
            const LONG dx = x1 - x0, dy = y1 - y0;
            const LONG lSteps = std::max(std::labs(dx), std::labs(dy));
            ASSERT_EQ(seen.size(), (size_t)std::max<LONG>(1, lSteps) + 1) << Describe(seen);
            EXPECT_TRUE((seen[0] == Seen{D, x0, y0}));
            EXPECT_TRUE((seen.back() == Seen{M, x1, y1}));
            for (size_t k = 1; k < seen.size(); ++k) {
                EXPECT_EQ(seen[k].code, (UINT)WM_MOUSEMOVE);
                if (lSteps == 0)
                    continue;
                // One step: a neighbour of the cell before, one further along the longer axis.
                EXPECT_LE(std::labs(seen[k].lColumn - seen[k - 1].lColumn), 1) << Describe(seen);
                EXPECT_LE(std::labs(seen[k].lRow - seen[k - 1].lRow), 1) << Describe(seen);
                const double t = (double)k / (double)lSteps;
                if (std::labs(dx) >= std::labs(dy)) {
                    EXPECT_EQ(seen[k].lColumn, x0 + (LONG)k * (dx > 0 ? 1 : -1)) << Describe(seen);
                    EXPECT_LE(std::fabs(seen[k].lRow - (y0 + t * dy)), 0.5) << Describe(seen);
                } else {
                    EXPECT_EQ(seen[k].lRow, y0 + (LONG)k * (dy > 0 ? 1 : -1)) << Describe(seen);
                    EXPECT_LE(std::fabs(seen[k].lColumn - (x0 + t * dx)), 0.5) << Describe(seen);
                }
            }
        }
    }
}

} // namespace
