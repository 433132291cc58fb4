// Size distribution among fixed and variable items, and the layouters' passes over their lines.
#include "QUOR/Layouter/Layouter.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Quor;

namespace {

// One item: fixed n (weight 0) or variable (weight > 0, minimum).
struct Item {
    // A weight above 0 makes the item variable, and MakeCol picks the constructor by the same
    // test.
    float fWeight;
    int nSize; // fixed size, or the minimum of a variable item
};

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Weight 0 is only this table's mark for a fixed item and is not passed on to the column.
Item Fixed(int n) { return Item{0.0f, n}; }
Item Var(float fWeight, int nMinimal = 0) { return Item{fWeight, nMinimal}; }

std::unique_ptr<CLayouterCol> MakeCol(const Item& item)
{
    // The constructor with a weight and a minimum makes a variable column, the one with a single
    // int a fixed column. The objects are made with plain new, so the unique_ptr is their only
    // owner.
    return item.fWeight > 0.0f ? std::unique_ptr<CLayouterCol>(new CLayouterCol(item.fWeight, item.nSize))
                               : std::unique_ptr<CLayouterCol>(new CLayouterCol(item.nSize));
}

// sizes and positions hold one entry per item, in the order of items. Positions count from nStart,
// and nExtent may be 0 or negative.
struct DistributionCase {
    const char* szName;
    std::vector<Item> items;
    int nStart;
    int nExtent;
    std::vector<int> sizes;
    std::vector<int> positions;
};

// GoogleTest finds this function by argument-dependent lookup; without it a failing case would be
// printed as raw bytes.
void PrintTo(const DistributionCase& c, std::ostream* os)
{
    *os << c.szName;
}

// The fixed sizes come off the extent first, and the rest is shared by weight and cut to whole
// pixels: 600 - 100 - 228 leaves 272. When a minimum exceeds its share, the excess comes off the
// rest for the later items. With minimums 80 and 0 in 100, the first share of 50 is raised to 80,
// the rest falls to 70, and the second item gets half of that, 35. The total of 115 then runs past
// the extent.
const DistributionCase kCases[] = {
    {"fixed-variable-fixed in 600", {Fixed(100), Var(1.0f, 32), Fixed(228)}, 0, 600, {100, 272, 228}, {0, 100, 372}},
    // avail is 0: the variable column gets its minimum and the columns end at 360, past the edge.
    {"fixed-variable-fixed in 300", {Fixed(100), Var(1.0f, 32), Fixed(228)}, 0, 300, {100, 32, 228}, {0, 100, 132}},
    {"weights 1 and 2 lose the last pixel", {Var(1.0f), Var(2.0f)}, 0, 100, {33, 66}, {0, 33}},
    // Single precision: x87 extended precision gives 9/9/9 here.
    {"three weights 0.1 in 30", {Var(0.1f), Var(0.1f), Var(0.1f)}, 0, 30, {10, 10, 10}, {0, 10, 20}},
    {"three weights 0.1 in 100", {Var(0.1f), Var(0.1f), Var(0.1f)}, 0, 100, {33, 33, 33}, {0, 33, 66}},
    {"a minimum reduces what follows", {Var(1.0f, 80), Var(1.0f, 0)}, 0, 100, {80, 35}, {0, 80}},
    {"fixed items beyond the extent", {Fixed(70), Var(1.0f, 10), Fixed(60), Var(2.0f, 0)}, 5, 100,
     {70, 10, 60, 0}, {5, 75, 85, 145}},
    {"empty extent: fixed sizes and minimums", {Fixed(20), Var(1.0f, 5), Var(1.0f, 0), Var(1.0f, -3)}, 0, 0,
     {20, 5, 0, 0}, {0, 20, 25, 25}},
    // The remainder would be negative after the first minimum: no item gets a negative size.
    {"negative minimum after an overdrawn remainder", {Var(1.0f, 80), Var(1.0f, -10)}, 0, 10, {80, 0}, {0, 80}},
    {"inverted extent", {Fixed(10), Var(1.0f, 0), Var(1.0f, -4)}, 50, -40, {10, 0, 0}, {50, 60, 60}},
    {"start offset and weights in order", {Var(3.0f), Fixed(10), Var(1.0f)}, 20, 90, {60, 10, 20}, {20, 80, 90}},
    {"huge weights", {Var(1e30f), Var(1e30f)}, 0, 100, {50, 50}, {0, 50}},
};

class SizeDistributionTest : public ::testing::TestWithParam<DistributionCase> {};

TEST_P(SizeDistributionTest, SharesTheExtent)
{
    const DistributionCase& c = GetParam();
    // owned keeps the columns alive during the call, while items holds the plain pointers that
    // DistributeExtent takes.
    std::vector<std::unique_ptr<CLayouterCol>> owned;
    std::vector<CLayouterCol*> items;
    for (const Item& item : c.items) {
        owned.push_back(MakeCol(item));
        items.push_back(owned.back().get());
    }
    std::vector<int> sizes;
    std::vector<int> positions;
    // The callback runs once per item in item order. Whole vectors are compared afterwards, so a
    // missing or an extra call fails the test as well.
    DistributeExtent(items.data(), static_cast<int>(items.size()), c.nStart, c.nExtent,
                     [&](CLayouterCol* pCol, int nPos, int nSize) {
                         // The current size is set before the item is placed.
                         EXPECT_EQ(nSize, pCol->GetCurrentWidth());
                         sizes.push_back(nSize);
                         positions.push_back(nPos);
                     });
    EXPECT_EQ(c.sizes, sizes);
    EXPECT_EQ(c.positions, positions);
}

// The instances are named by their index, so the printed szName tells which case failed.
INSTANTIATE_TEST_SUITE_P(Cases, SizeDistributionTest, ::testing::ValuesIn(kCases));

TEST(SizeDistribution, NullSlotsAreSkipped)
{
    CLayouterCol a(1.0f, 0), b(40);
    // One NULL lies between the items and one at the end, and the count of 4 includes both.
    CLayouterCol* items[] = {&a, NULL, &b, NULL};
    std::vector<int> positions;
    DistributeExtent(items, 4, 0, 100, [&](CLayouterCol*, int nPos, int) { positions.push_back(nPos); });
    // Four slots give only two calls. The fixed 40 leaves 60 for the variable column, so the
    // second column starts at 60.
    EXPECT_EQ((std::vector<int>{0, 60}), positions);
    EXPECT_EQ(60, a.GetCurrentWidth());
}

TEST(SizeEncoding, FixedAndVariableItems)
{
    CLayouterCol fixed(25);
    EXPECT_TRUE(fixed.IsFixedWidth());
    EXPECT_EQ(25, fixed.GetFixedPreferredWidth());
    // A fixed size can be read through each getter, as int, as float and as the minimum. The
    // current width stays 0 until a distribution sets it.
    EXPECT_EQ(25.0f, fixed.GetVariablePreferredWidth());
    EXPECT_EQ(25, fixed.GetMinimalWidth());
    EXPECT_EQ(0, fixed.GetCurrentWidth());

    CLayouterRow variable(2.5f, -7);
    EXPECT_FALSE(variable.IsFixedHeight());
    // The weight 2.5 is cut to 2 when read as an int. The negative minimum is kept as given,
    // although the distribution never turns one into a negative size.
    EXPECT_EQ(2, variable.GetFixedPreferredHeight());
    EXPECT_EQ(2.5f, variable.GetVariablePreferredHeight());
    EXPECT_EQ(-7, variable.GetMinimalHeight());
}

// The layouters share their rectangle among their lines, the lines theirs among their cells.
TEST(LayouterPass, ColumnsThenCellsInsideEachColumn)
{
    CColLayouter layouter;
    EXPECT_TRUE(SameRect(RECT{0, 0, 0, 0}, layouter.GetLastLayoutRect()));
    CLayouterCol* pLeft = layouter.AddColFixedWidth(100);
    CLayouterCol* pMiddle = layouter.AddColVariableWidth(1.0f, 32);
    CLayouterCol* pRight = layouter.AddColFixedWidth(228);
    CLayouterCell* pTop = pMiddle->AddCellFixedDimension(L"top", NULL, 30);
    CLayouterCell* pRest = pMiddle->AddCellVariableDimension(L"rest", NULL, 1.0f, 0);

    // The rectangle is 600 wide and 200 high. It starts away from 0, so using right or bottom in
    // place of the width or height would show. The middle column gets 600 - 100 - 228 = 272, and
    // its lower cell 200 - 30 = 170.
    const RECT rc = {10, 5, 610, 205};
    layouter.Layout(rc);
    EXPECT_TRUE(SameRect(rc, layouter.GetLastLayoutRect()));
    EXPECT_EQ(100, pLeft->GetCurrentWidth());
    EXPECT_EQ(272, pMiddle->GetCurrentWidth());
    EXPECT_EQ(228, pRight->GetCurrentWidth());
    EXPECT_EQ(30, pTop->GetCurrentDimension());
    EXPECT_EQ(170, pRest->GetCurrentDimension());

    // An empty rectangle: fixed sizes, minimums, and no negative size anywhere.
    layouter.Layout(RECT{0, 0, 0, 0});
    // With no extent the variable column falls back to its minimum 32, and the variable cell to
    // its minimum 0.
    EXPECT_EQ(32, pMiddle->GetCurrentWidth());
    EXPECT_EQ(30, pTop->GetCurrentDimension());
    EXPECT_EQ(0, pRest->GetCurrentDimension());
}

TEST(LayouterPass, RowsThenCellsInsideEachRow)
{
    CRowLayouter layouter;
    CLayouterRow* pBar = layouter.AddRowFixedHeight(24);
    CLayouterRow* pBody = layouter.AddRowVariableHeight(1.0f, 0);
    CLayouterCell* pA = pBody->AddCellVariableDimension(L"a", NULL, 1.0f, 0);
    CLayouterCell* pB = pBody->AddCellVariableDimension(L"b", NULL, 2.0f, 0);
    CLayouterCell* pC = pBody->AddCellFixedDimension(L"c", NULL, 50);

    // Rows share the height, 124 - 24 = 100, while cells in a row share the width. 350 - 50 leaves
    // 300, split 1 to 2 into 100 and 200.
    layouter.Layout(RECT{0, 0, 350, 124});
    EXPECT_EQ(24, pBar->GetCurrentHeight());
    EXPECT_EQ(100, pBody->GetCurrentHeight());
    EXPECT_EQ(100, pA->GetCurrentDimension());
    EXPECT_EQ(200, pB->GetCurrentDimension());
    EXPECT_EQ(50, pC->GetCurrentDimension());

    // An inverted rectangle gives no negative size.
    layouter.Layout(RECT{100, 100, 40, 20});
    // The rectangle is -60 wide and -80 high. Fixed sizes stay as they are, and variable ones end
    // at their minimum 0.
    EXPECT_EQ(24, pBar->GetCurrentHeight());
    EXPECT_EQ(0, pBody->GetCurrentHeight());
    EXPECT_EQ(0, pA->GetCurrentDimension());
    EXPECT_EQ(50, pC->GetCurrentDimension());
}

TEST(LayouterPass, EmptyLayouterStoresTheRectangle)
{
    CRowLayouter layouter;
    const RECT rc = {1, 2, 3, 4};
    // There is no line to share the rectangle among, but it must still be stored for
    // GetLastLayoutRect.
    layouter.Layout(rc);
    EXPECT_TRUE(SameRect(rc, layouter.GetLastLayoutRect()));
}

} // namespace
