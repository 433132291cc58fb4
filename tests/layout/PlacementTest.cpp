// Placing real child windows in cells: the arrangement modes, the one clipped erase of the parent,
// and a whole layout pass over a parent's client area.
#include "QUOR/Exception.h"
#include "QUOR/ExceptionSlot.h"
#include "QUOR/Layouter/Layouter.h"
#include "tests/layout/LayoutTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Quor;
using namespace LayoutTest;

namespace {

struct Place {
    int x, y, cx, cy;
    bool operator==(const Place& o) const { return x == o.x && y == o.y && cx == o.cx && cy == o.cy; }
};

void PrintTo(const Place& p, std::ostream* os)
{
    *os << "(" << p.x << ", " << p.y << ") " << p.cx << "x" << p.cy;
}

Place PlaceOf(HWND hWnd)
{
    const RECT rc = CParentWindow::ChildRect(hWnd);
    return Place{rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top};
}

struct PlacementCase {
    const char* szName;
    RECT rcCell;
    RECT rcPadding; // left, top, right, bottom
    int nMode;
    int nItemWidth, nItemHeight, nGap;
    std::vector<SIZE> windowSizes; // initial sizes of the child windows
    std::vector<Place> expected;
};

void PrintTo(const PlacementCase& c, std::ostream* os)
{
    *os << c.szName;
}

const std::vector<SIZE> kFour = {{5, 5}, {5, 5}, {5, 5}, {5, 5}};

const PlacementCase kPlacements[] = {
    {"rows with wrapping", {10, 20, 110, 70}, {2, 2, 2, 2}, 0, 30, 20, 1, kFour,
     {{12, 22, 29, 19}, {43, 22, 29, 19}, {74, 22, 29, 19}, {12, 43, 29, 19}}},
    {"columns with wrapping", {10, 20, 110, 70}, {2, 2, 2, 2}, 1, 30, 20, 1, kFour,
     {{12, 22, 29, 19}, {12, 43, 29, 19}, {43, 22, 29, 19}, {43, 43, 29, 19}}},
    {"side by side keeps widths", {0, 0, 200, 50}, {2, 2, 2, 2}, 2, 0, 0, 1, {{20, 10}, {40, 10}, {20, 10}},
     {{2, 2, 20, 46}, {23, 2, 40, 46}, {64, 2, 20, 46}}},
    {"stacked keeps heights", {0, 0, 100, 200}, {2, 2, 2, 2}, 3, 0, 0, 1, {{10, 24}, {10, 30}, {10, 24}},
     {{2, 2, 96, 24}, {2, 27, 96, 30}, {2, 58, 96, 24}}},
    // Wider than the row: each still starts its own row.
    {"oversized items wrap one by one", {0, 0, 100, 100}, {0, 0, 0, 0}, 0, 150, 40, 0, {{5, 5}, {5, 5}},
     {{0, 0, 150, 40}, {0, 40, 150, 40}}},
    {"single", {0, 0, 200, 100}, {0, 2, 0, 2}, -1, 0, 0, 0, {{5, 5}}, {{0, 2, 200, 96}}},
    {"single, uneven padding", {30, 40, 130, 90}, {5, 0, 1, 0}, -1, 0, 0, 0, {{5, 5}}, {{35, 40, 94, 50}}},
    // Sizes that would be negative are 0.
    {"single, padding larger than the cell", {0, 0, 50, 40}, {30, 30, 30, 30}, -1, 0, 0, 0, {{5, 5}},
     {{30, 30, 0, 0}}},
    {"stacked in a too narrow cell", {0, 0, 10, 100}, {8, 0, 8, 0}, 3, 0, 0, 0, {{5, 7}}, {{8, 0, 0, 7}}},
    {"gap larger than the item", {0, 0, 100, 100}, {0, 0, 0, 0}, 1, 2, 2, 5, {{5, 5}}, {{0, 0, 0, 0}}},
};

class PlacementTest : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(PlacementTest, MovesWindowsByMode)
{
    const PlacementCase& c = GetParam();
    CParentWindow parent;
    std::vector<HWND> children;
    std::vector<CWnd*> windows;
    for (const SIZE& size : c.windowSizes) {
        children.push_back(parent.CreateChild(size.cx, size.cy));
        windows.push_back(NewTestWnd(children.back(), parent.GetHWnd()));
    }
    {
        // Made without a window, all windows come with the upgrade (single mode: one window).
        CLayouterCell cell(L"cell", c.nMode < 0 ? windows[0] : NULL, 10);
        cell.SetPadding(c.rcPadding.left, c.rcPadding.top, c.rcPadding.right, c.rcPadding.bottom);
        if (c.nMode >= 0) {
            ASSERT_TRUE(cell.UpgradeToMultipeWindows(windows.data(), static_cast<int>(windows.size()), c.nMode,
                                                     c.nItemWidth, c.nItemHeight, c.nGap));
        }
        cell.PositionContent(c.rcCell, TRUE);

        std::vector<Place> places;
        for (HWND hWnd : children)
            places.push_back(PlaceOf(hWnd));
        EXPECT_EQ(c.expected, places);

        // The parent was erased once, clipped to the whole cell, and its own device context
        // keeps no clip region afterwards.
        ASSERT_EQ(1u, CParentWindow::s_erases.size());
        EXPECT_TRUE(CParentWindow::s_erases[0].bHasClipRegion);
        EXPECT_TRUE(EqualRect(&c.rcCell, &CParentWindow::s_erases[0].rcClip));
        EXPECT_FALSE(OwnDCHasClipRegion(parent.GetHWnd()));
    }
    // The cell deleted the window objects, not their windows.
    EXPECT_EQ(0, CTestWnd::s_nLive);
    for (HWND hWnd : children)
        EXPECT_TRUE(IsWindow(hWnd));
}

INSTANTIATE_TEST_SUITE_P(Modes, PlacementTest, ::testing::ValuesIn(kPlacements));

TEST(Placement, WindowsWithoutHandleAreSkipped)
{
    CParentWindow parent;
    CLayouterCell cell(L"cell", NewTestWnd(NULL, parent.GetHWnd()), 10);
    cell.PositionContent(RECT{0, 0, 50, 50}, TRUE);
    EXPECT_TRUE(CParentWindow::s_erases.empty());

    // A window without a parent handle is placed but leaves the erase to the next one; the
    // skipped node changes no position.
    HWND hFirst = parent.CreateChild(5, 10);
    HWND hSecond = parent.CreateChild(5, 20);
    CWnd* windows[] = {NewTestWnd(hFirst, NULL), NewTestWnd(hSecond, parent.GetHWnd())};
    CLayouterCell stacked(L"stacked", NULL, 10);
    ASSERT_TRUE(stacked.UpgradeToMultipeWindows(windows, 2, 3, 0, 0, 0));
    stacked.PositionContent(RECT{10, 10, 60, 100}, TRUE);
    EXPECT_EQ((Place{10, 10, 50, 10}), PlaceOf(hFirst));
    EXPECT_EQ((Place{10, 20, 50, 20}), PlaceOf(hSecond));
    EXPECT_EQ(1u, CParentWindow::s_erases.size());
}

// An exception thrown by the parent's erase handler reaches the caller of the layout once the
// cell is done: every window placed, the device context left without the clip region.
TEST(Placement, ExceptionOfTheEraseHandlerReachesTheCaller)
{
    CParentWindow parent;
    HWND hFirst = parent.CreateChild(5, 10);
    HWND hSecond = parent.CreateChild(5, 20);
    CWnd* windows[] = {NewTestWnd(hFirst, parent.GetHWnd()), NewTestWnd(hSecond, parent.GetHWnd())};
    CLayouterCell cell(L"stacked", NULL, 10);
    ASSERT_TRUE(cell.UpgradeToMultipeWindows(windows, 2, 3, 0, 0, 0));
    CParentWindow::s_wszThrowOnErase = L"erase failed";
    std::wstring strCaught;
    try {
        cell.PositionContent(RECT{0, 0, 40, 100}, TRUE);
    } catch (const CArgumentException& e) {
        strCaught = e.GetMessageText();
    }
    EXPECT_EQ(L"erase failed", strCaught);
    EXPECT_EQ((Place{0, 10, 40, 20}), PlaceOf(hSecond));
    EXPECT_FALSE(OwnDCHasClipRegion(parent.GetHWnd()));
}

// A whole pass: columns over the parent's client area, cells in the columns, windows in cells.
TEST(Placement, LayoutOfAClientArea)
{
    CParentWindow parent(500, 400);
    HWND hButton1 = parent.CreateChild(10, 40);
    HWND hButton2 = parent.CreateChild(10, 40);
    HWND hEditor = parent.CreateChild(10, 10);
    HWND hPicker = parent.CreateChild(10, 10);

    CColLayouter* pLayouter = new CColLayouter();
    QUOR_REGISTER_NEW(pLayouter);
    CLayouterCol* pButtons = pLayouter->AddColFixedWidth(60);
    CLayouterCell* pButtonCell = pButtons->AddCellVariableDimension(L"buttons", NULL, 1.0f, 0);
    CWnd* buttons[] = {NewTestWnd(hButton1, parent.GetHWnd()), NewTestWnd(hButton2, parent.GetHWnd())};
    ASSERT_TRUE(pButtonCell->UpgradeToMultipeWindows(buttons, 2, 3, 0, 0, 4));
    pButtonCell->SetPadding(4, 4, 4, 4);
    pLayouter->AddColVariableWidth(1.0f, 100)->AddCellVariableDimension(L"editor", NewTestWnd(hEditor, parent.GetHWnd()),
                                                                         1.0f, 0);
    CLayouterCol* pRight = pLayouter->AddColFixedWidth(80);
    pRight->AddCellFixedDimension(L"picker", NewTestWnd(hPicker, parent.GetHWnd()), 120);

    RECT rcClient;
    GetClientRect(parent.GetHWnd(), &rcClient);
    rcClient.top += 20; // as if a bar took the top
    pLayouter->Layout(rcClient);

    const int W = rcClient.right;
    const int H = rcClient.bottom - 20;
    EXPECT_EQ((Place{4, 24, 52, 40}), PlaceOf(hButton1));
    EXPECT_EQ((Place{4, 68, 52, 40}), PlaceOf(hButton2));
    EXPECT_EQ((Place{60, 20, W - 140, H}), PlaceOf(hEditor));
    EXPECT_EQ((Place{W - 80, 20, 80, 120}), PlaceOf(hPicker));
    // One erase per cell with windows, each clipped to its cell (the system may erase as well,
    // unclipped, after the single cells' moves with repaint).
    std::vector<CParentWindow::Erase> clipped;
    for (const CParentWindow::Erase& e : CParentWindow::s_erases) {
        if (e.bHasClipRegion)
            clipped.push_back(e);
    }
    ASSERT_EQ(3u, clipped.size());
    const RECT rcEditorCell = {60, 20, W - 80, 20 + H};
    EXPECT_TRUE(EqualRect(&rcEditorCell, &clipped[1].rcClip));
    EXPECT_FALSE(OwnDCHasClipRegion(parent.GetHWnd()));

    QUOR_UNREGISTER_DELETE(pLayouter);
    delete pLayouter;
    EXPECT_EQ(0, CTestWnd::s_nLive);
    EXPECT_TRUE(IsWindow(hEditor));
}

} // namespace
