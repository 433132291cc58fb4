// The layout exports: containers, ownership and registry entries, argument errors, the family
// checks and the neutral results for NULL and foreign objects.
#include "QUOR/QUOR.h"

#include "QUOR/Exception.h"
#include "QUOR/Layouter/Layouter.h"
#include "tests/common/CaptureSinks.h"
#include "tests/layout/LayoutTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace Quor;
using namespace LayoutTest;

namespace {

std::wstring MessageOf(const CException& e)
{
    return e.GetMessageText();
}

// Registry counts at construction; Unchanged() tells whether they are the same again.
class RegistrySnapshot {
public:
    // Both counts cover the whole registry, so objects that exist before the snapshot do not
    // matter as long as they stay.
    RegistrySnapshot()
        : _nObjects(CAllocationRegistry::GetObjectCount()), _nBlocks(CAllocationRegistry::GetBlockCount())
    {
    }
    bool Unchanged() const
    {
        // Only totals are compared. One object added and another removed in between would cancel
        // out.
        return _nObjects == CAllocationRegistry::GetObjectCount() && _nBlocks == CAllocationRegistry::GetBlockCount();
    }

private:
    size_t _nObjects;
    size_t _nBlocks;
};

// Runs f and answers the message of the CArgumentException it throws ("" when none).
std::wstring ArgumentMessage(const std::function<void()>& f)
{
    // Only CArgumentException is turned into text. Any other exception passes through and fails
    // the calling test.
    try {
        f();
    } catch (const CArgumentException& e) {
        return MessageOf(e);
    }
    // No throw and an empty message look the same to the caller, so the tests compare with the
    // full text or require a non-empty one.
    return L"";
}

TEST(LayoutContainers, GrowInStepsAndKeepTheOrder)
{
    RegistrySnapshot before;
    CColLayouter* pLayouter = CColLayouter_Construct();
    ASSERT_TRUE(pLayouter);
    EXPECT_EQ(8, pLayouter->GetCapacity());
    // Counted after construction, so the array for the first 8 columns is already included.
    const size_t nBlocks = CAllocationRegistry::GetBlockCount();

    std::vector<CLayouterCol*> cols;
    std::vector<int> capacities;
    for (int i = 1; i <= 28; ++i) {
        cols.push_back(CColLayouter_AddColFixedWidth(pLayouter, i));
        ASSERT_TRUE(cols.back());
        EXPECT_TRUE(CAllocationRegistry::IsObjectRegistered(cols.back()));
        // These are the additions that no longer fit: the 9th column exceeds 8 places, the 13th
        // exceeds 12, the 19th exceeds 18 and the 28th exceeds 27.
        if (i == 9 || i == 13 || i == 19 || i == 28)
            capacities.push_back(pLayouter->GetCapacity());
    }
    // Each step adds half of the old capacity, cut to a whole number: 8 + 4 = 12, 12 + 6 = 18, 18
    // + 9 = 27, 27 + 13 = 40.
    EXPECT_EQ((std::vector<int>{12, 18, 27, 40}), capacities);
    // Each grown array replaced the old one: the layouter's one block and one per column.
    EXPECT_EQ(nBlocks + 28, CAllocationRegistry::GetBlockCount());

    std::vector<CLayouterCol*> walked;
    for (CLayouterCol* p = CColLayouter_First(pLayouter); p; p = CColLayouter_Next(pLayouter, p))
        walked.push_back(p);
    // The walk must give the insertion order, which shows that the four moves to a larger array
    // lost or swapped nothing.
    EXPECT_EQ(cols, walked);

    EXPECT_TRUE(CColLayouter_Destruct(pLayouter));
    // The columns were deleted with their layouter, so from here on the pointers in cols no longer
    // lead to objects.
    EXPECT_FALSE(CAllocationRegistry::IsObjectRegistered(cols[0]));
    EXPECT_TRUE(before.Unchanged());
}

TEST(LayoutContainers, LineCellsGrowAndTearDownCompletely)
{
    RegistrySnapshot before;
    CRowLayouter* pLayouter = CRowLayouter_Construct();
    CLayouterRow* pRow = CRowLayouter_AddRowVariableHeight(pLayouter, 1.0f, 0);
    std::vector<CLayouterCell*> cells;
    // Thirteen cells are enough for two growth steps, from 8 to 12 and from 12 to 18. Each cell
    // has a window of its own, so the live count also tells whether the teardown reaches all of
    // them.
    for (int i = 0; i < 13; ++i)
        cells.push_back(CLayouterRow_AddCellFixedDimension(pRow, L"c", NewTestWnd(), 10 + i));
    EXPECT_EQ(18, pRow->GetCapacity());
    std::vector<CLayouterCell*> walked;
    for (CLayouterCell* p = CLayouterRow_First(pRow); p; p = CLayouterRow_Next(pRow, p))
        walked.push_back(p);
    EXPECT_EQ(cells, walked);
    EXPECT_EQ(13, CTestWnd::s_nLive);

    // Lines, cells, names, arrays and window objects all go with the layouter.
    EXPECT_TRUE(CRowLayouter_Destruct(pLayouter));
    EXPECT_EQ(0, CTestWnd::s_nLive);
    EXPECT_TRUE(before.Unchanged());
}

TEST(LayoutContainers, NextAndPopLast)
{
    RegistrySnapshot before;
    CColLayouter* pLayouter = CColLayouter_Construct();
    // The second layouter supplies a real column that belongs elsewhere, to tell a wrong container
    // from a wrong family.
    CColLayouter* pOther = CColLayouter_Construct();
    // An empty layouter answers NULL to both calls and does not throw.
    EXPECT_EQ(NULL, CColLayouter_PopLast(pLayouter));
    EXPECT_EQ(NULL, CColLayouter_First(pLayouter));

    CLayouterCol* pFirst = CColLayouter_AddColFixedWidth(pLayouter, 10);
    CLayouterCol* pSecond = CColLayouter_AddColVariableWidth(pLayouter, 1.0f, 0);
    CLayouterCol* pForeign = CColLayouter_AddColFixedWidth(pOther, 10);
    CLayouterCell* pCell = CLayouterCol_AddCellFixedDimension(pFirst, L"cell", NULL, 5);
    EXPECT_EQ(pSecond, CColLayouter_Next(pLayouter, pFirst));
    EXPECT_EQ(NULL, CColLayouter_Next(pLayouter, pSecond));
    // pForeign is of the right family but held by the other layouter. The next call passes a cell
    // in place of a column.
    EXPECT_EQ(NULL, CColLayouter_Next(pLayouter, pForeign));
    EXPECT_EQ(NULL, CColLayouter_Next(pLayouter, reinterpret_cast<CLayouterCol*>(pCell)));
    EXPECT_EQ(NULL, CColLayouter_Next(pLayouter, NULL));
    // pCell is the only cell of its column, so nothing follows it. The call after this one passes
    // a column as a cell.
    EXPECT_EQ(NULL, CLayouterCol_Next(pFirst, pCell));
    EXPECT_EQ(NULL, CLayouterCol_Next(pFirst, reinterpret_cast<CLayouterCell*>(pSecond)));

    // The popped line belongs to the caller; the first stays.
    EXPECT_EQ(pSecond, CColLayouter_PopLast(pLayouter));
    EXPECT_EQ(pFirst, CColLayouter_First(pLayouter));
    // With pSecond popped, pFirst is the last column and has no successor any more.
    EXPECT_EQ(NULL, CColLayouter_Next(pLayouter, pFirst));
    EXPECT_TRUE(CLayouterCol_Destruct(pSecond));

    // A popped cell passes to the caller just as a popped line does. It must be destructed here,
    // or the registry counts at the end would differ.
    EXPECT_EQ(pCell, CLayouterCol_PopLast(pFirst));
    EXPECT_EQ(NULL, CLayouterCol_PopLast(pFirst));
    EXPECT_TRUE(CLayouterCell_Destruct(pCell, 0));

    EXPECT_TRUE(CColLayouter_Destruct(pLayouter));
    EXPECT_TRUE(CColLayouter_Destruct(pOther));
    EXPECT_TRUE(before.Unchanged());
}

// A line or cell destructed while its container still holds it leaves the container first.
TEST(LayoutContainers, DestructingAHeldItemDetachesIt)
{
    RegistrySnapshot before;
    CColLayouter* pLayouter = CColLayouter_Construct();
    CLayouterCol* pCol = CColLayouter_AddColFixedWidth(pLayouter, 10);
    CLayouterCol* pMiddle = CColLayouter_AddColFixedWidth(pLayouter, 20);
    CLayouterCol* pLast = CColLayouter_AddColVariableWidth(pLayouter, 1.0f, 0);
    CLayouterCell* pA = CLayouterCol_AddCellFixedDimension(pCol, L"a", NULL, 5);
    CLayouterCell* pB = CLayouterCol_AddCellFixedDimension(pCol, L"b", NULL, 6);
    CLayouterCell* pC = CLayouterCol_AddCellFixedDimension(pCol, L"c", NULL, 7);

    // The cell in the middle goes, and the one behind it closes the gap: pC now follows pA and the
    // count is 2. If the column kept its pointer to pB, the later layout and teardown would use a
    // deleted cell.
    EXPECT_TRUE(CLayouterCell_Destruct(pB, 0));
    EXPECT_EQ(pC, CLayouterCol_Next(pCol, pA));
    EXPECT_EQ(2, pCol->GetCount());
    // The same must hold one level up, for a column in the middle of its layouter. The three pops
    // that follow find two columns and then nothing.
    EXPECT_TRUE(CLayouterCol_Destruct(pMiddle));
    EXPECT_EQ(pLast, CColLayouter_Next(pLayouter, pCol));
    EXPECT_EQ(pLast, CColLayouter_PopLast(pLayouter));
    EXPECT_EQ(pCol, CColLayouter_PopLast(pLayouter));
    EXPECT_EQ(NULL, CColLayouter_PopLast(pLayouter));
    // The popped columns belong to the test until AddCol gives them back. After that the layouter
    // deletes them again, so no separate destruct is needed.
    pLayouter->AddCol(pCol);
    pLayouter->AddCol(pLast);
    // The fixed 10 leaves 90 of the 100 for the variable column. If the deleted column of 20 still
    // took part, only 70 would remain.
    pLayouter->Layout(RECT{0, 0, 100, 50});
    EXPECT_EQ(90, pLast->GetCurrentWidth());
    EXPECT_EQ(7, pC->GetCurrentDimension());

    EXPECT_TRUE(CColLayouter_Destruct(pLayouter));
    EXPECT_TRUE(before.Unchanged());
}

TEST(LayoutContainers, RowLayouterNextChecksTheRow)
{
    CRowLayouter* pLayouter = CRowLayouter_Construct();
    CLayouterRow* pRow = CRowLayouter_AddRowFixedHeight(pLayouter, 10);
    CLayouterRow* pRow2 = CRowLayouter_AddRowFixedHeight(pLayouter, 10);
    CLayouterCell* pCell = CLayouterRow_AddCellFixedDimension(pRow, L"c", NULL, 5);
    EXPECT_EQ(pRow2, CRowLayouter_Next(pLayouter, pRow));
    // A cell passed as a row is refused by its family, although it does belong to a row of this
    // very layouter.
    EXPECT_EQ(NULL, CRowLayouter_Next(pLayouter, reinterpret_cast<CLayouterRow*>(pCell)));
    EXPECT_EQ(NULL, CLayouterRow_Next(pRow, pCell));
    EXPECT_EQ(pRow2, CRowLayouter_PopLast(pLayouter));
    // The popped row has left the layouter, so the test destructs it itself. The cell in pRow goes
    // with the layouter.
    EXPECT_TRUE(CLayouterRow_Destruct(pRow2));
    EXPECT_TRUE(CRowLayouter_Destruct(pLayouter));
}

struct ArgumentCase {
    const char* szName;
    // The call gets one live object of each kind and uses the one it needs, so a single signature
    // serves all cases.
    std::function<void(CColLayouter*, CRowLayouter*, CLayouterCol*, CLayouterRow*)> call;
    const wchar_t* wszMessage;
};

// Messages are compared in full, including the spelling of the argument names, so a changed text
// in the library fails here. NaN is neither below nor equal to 0, so a plain test for "<= 0" would
// let it through; it has to be refused with the same message as 0.
const ArgumentCase kArgumentCases[] = {
    {"fixed column 0", [](CColLayouter* l, CRowLayouter*, CLayouterCol*, CLayouterRow*) { CColLayouter_AddColFixedWidth(l, 0); },
     L"CLayouterCol::CLayouterCol() Argument 'fixedPreferredWidth' must not be 0 or negative!"},
    {"variable column NaN",
     [](CColLayouter* l, CRowLayouter*, CLayouterCol*, CLayouterRow*) { CColLayouter_AddColVariableWidth(l, std::nanf(""), 0); },
     L"CLayouterCol::CLayouterCol() Argument 'variablePreferredWidth' must not be 0.0f or negative!"},
    {"fixed row -1", [](CColLayouter*, CRowLayouter* l, CLayouterCol*, CLayouterRow*) { CRowLayouter_AddRowFixedHeight(l, -1); },
     L"CLayouterRow::CLayouterRow() Argument 'fixedPreferredHeight' must not be 0 or negative!"},
    {"variable row 0",
     [](CColLayouter*, CRowLayouter* l, CLayouterCol*, CLayouterRow*) { CRowLayouter_AddRowVariableHeight(l, 0.0f, 5); },
     L"CLayouterRow::CLayouterRow() Argument 'lVariablePreferredHeight' must not be 0.0f or negative!"},
    // The name is tested first.
    {"empty name and bad weight",
     [](CColLayouter*, CRowLayouter*, CLayouterCol* c, CLayouterRow*) {
         // The weight -1 is bad as well, so this case fixes the order of the two tests: the
         // message must name the name, not the weight.
         CLayouterCol_AddCellVariableDimension(c, L"", NULL, -1.0f, 0);
     },
     L"CLayouterCell::CLayouterCell() Argument 'wszName' must not be NULL or empty!"},
    {"NULL name",
     [](CColLayouter*, CRowLayouter*, CLayouterCol*, CLayouterRow* r) { CLayouterRow_AddCellFixedDimension(r, NULL, NULL, 3); },
     L"CLayouterCell::CLayouterCell() Argument 'wszName' must not be NULL or empty!"},
    {"fixed cell 0",
     [](CColLayouter*, CRowLayouter*, CLayouterCol* c, CLayouterRow*) { CLayouterCol_AddCellFixedDimension(c, L"n", NULL, 0); },
     L"CLayouterCell::CLayouterCell() Argument 'preferredFixedDimension' must not be 0 or negative!"},
    {"variable cell -0.5",
     [](CColLayouter*, CRowLayouter*, CLayouterCol*, CLayouterRow* r) {
         CLayouterRow_AddCellVariableDimension(r, L"n", NULL, -0.5f, 0);
     },
     L"CLayouterCell::CLayouterCell() Argument 'preferredVariableDimension' must not be 0.0f or negative!"},
};

TEST(LayoutArguments, BadValuesThrowAndLeaveNothingBehind)
{
    CColLayouter* pCols = CColLayouter_Construct();
    CRowLayouter* pRows = CRowLayouter_Construct();
    // All cases share these parents. A case that wrongly left a line or cell behind would show in
    // the counts after the loop.
    CLayouterCol* pCol = CColLayouter_AddColFixedWidth(pCols, 10);
    CLayouterRow* pRow = CRowLayouter_AddRowFixedHeight(pRows, 10);
    for (const ArgumentCase& c : kArgumentCases) {
        SCOPED_TRACE(c.szName);
        // The snapshot is taken anew for each case, after the parents exist, so it covers just
        // what the refused call allocates and must release.
        RegistrySnapshot before;
        EXPECT_EQ(std::wstring(c.wszMessage), ArgumentMessage([&] { c.call(pCols, pRows, pCol, pRow); }));
        EXPECT_TRUE(before.Unchanged());
    }
    // Nothing was appended.
    EXPECT_EQ(1, pCols->GetCount());
    // The 1 is the row added before the loop; the same goes for the column layouter above.
    EXPECT_EQ(1, pRows->GetCount());
    EXPECT_EQ(0, pCol->GetCount());
    EXPECT_EQ(0, pRow->GetCount());

    // A window given to a refused cell stays the caller's.
    CTestWnd* pWnd = NewTestWnd();
    // Here it only matters that the call throws, so the text itself is not compared.
    EXPECT_NE(L"", ArgumentMessage([&] { CLayouterCol_AddCellFixedDimension(pCol, L"n", pWnd, -3); }));
    // The window object must outlive the failed cell. If the cell deleted it while unwinding, the
    // delete below would be a second one.
    EXPECT_EQ(1, CTestWnd::s_nLive);
    QUOR_UNREGISTER_DELETE(pWnd);
    delete pWnd;

    // NULL items at the internal Add operations.
    EXPECT_EQ(L"CColLayouter::AddCol() Argument 'pCol' must not be NULL!", ArgumentMessage([&] { pCols->AddCol(NULL); }));
    EXPECT_EQ(L"CRowLayouter::AddRow() Argument 'pRow' must not be NULL!", ArgumentMessage([&] { pRows->AddRow(NULL); }));
    EXPECT_EQ(L"CLayouterCol::AddCell() Argument 'cell' must not be NULL!", ArgumentMessage([&] { pCol->AddCell(NULL); }));
    EXPECT_EQ(L"CLayouterRow::AddCell() Argument 'cell' must not be NULL!", ArgumentMessage([&] { pRow->AddCell(NULL); }));

    // A layouter of the other kind is refused without a throw.
    EXPECT_EQ(NULL, CColLayouter_AddColFixedWidth(reinterpret_cast<CColLayouter*>(pRows), 0));
    // The width 0 in the call before this would throw on a real column layouter. The plain NULL
    // therefore shows that the family is checked before the value.
    EXPECT_TRUE(CColLayouter_Destruct(pCols));
    EXPECT_TRUE(CRowLayouter_Destruct(pRows));
}

TEST(LayoutExports, FamilyChecks)
{
    CColLayouter* pCols = CColLayouter_Construct();
    CRowLayouter* pRows = CRowLayouter_Construct();
    CLayouterCol* pCol = CColLayouter_AddColFixedWidth(pCols, 10);
    CLayouterRow* pRow = CRowLayouter_AddRowFixedHeight(pRows, 10);
    CLayouterCell* pCell = CLayouterCol_AddCellFixedDimension(pCol, L"c", NULL, 10);
    // The order matches that of checks below, so check i must accept object i and nothing else.
    // The NULL at the end has no partner and must be refused by all five.
    void* objects[] = {pCols, pRows, pCol, pRow, pCell, NULL};
    const std::vector<std::function<bool(void*)>> checks = {
        [](void* p) { return CColLayouter_CheckType(static_cast<CColLayouter*>(p)); },
        [](void* p) { return CRowLayouter_CheckType(static_cast<CRowLayouter*>(p)); },
        [](void* p) { return CLayouterCol_CheckType(static_cast<CLayouterCol*>(p)); },
        [](void* p) { return CLayouterRow_CheckType(static_cast<CLayouterRow*>(p)); },
        [](void* p) { return CLayouterCell_CheckType(static_cast<CLayouterCell*>(p)); },
    };
    // Five checks on six objects make 30 combinations, of which exactly the five with i == j are
    // true.
    for (size_t i = 0; i < checks.size(); ++i) {
        for (size_t j = 0; j < 6; ++j)
            EXPECT_EQ(i == j, checks[i](objects[j])) << "check " << i << " object " << j;
    }

    // Destruct refuses other families and leaves them alive.
    EXPECT_FALSE(CLayouterCell_Destruct(reinterpret_cast<CLayouterCell*>(pCol), 1));
    EXPECT_FALSE(CLayouterCol_Destruct(reinterpret_cast<CLayouterCol*>(pCell)));
    EXPECT_FALSE(CLayouterRow_Destruct(reinterpret_cast<CLayouterRow*>(pCol)));
    EXPECT_FALSE(CColLayouter_Destruct(reinterpret_cast<CColLayouter*>(pRows)));
    EXPECT_FALSE(CRowLayouter_Destruct(NULL));
    // The refused calls must not have touched their arguments: the column still holds its cell and
    // is still registered. Both layouters can then be destructed in the normal way.
    EXPECT_EQ(pCell, CLayouterCol_First(pCol));
    EXPECT_TRUE(CAllocationRegistry::IsObjectRegistered(pCol));
    EXPECT_TRUE(CColLayouter_Destruct(pCols));
    EXPECT_TRUE(CRowLayouter_Destruct(pRows));
}

// Every object export with a NULL or foreign object gives its neutral result and writes nothing.
TEST(LayoutExports, NeutralResults)
{
    // This is an object with a valid type id of another family, so the exports must look at the
    // type and not only test for NULL.
    CForeignObject foreign(QUOR_TYPEID_MENU);
    CWnd* pWndArray[] = {NULL};
    // The first round passes NULL, the second the foreign object, and both must give the same
    // results.
    for (void* pBad : {static_cast<void*>(NULL), static_cast<void*>(&foreign)}) {
        // A new capture in each round keeps the trace text of the first round out of the second.
        QuorTest::ConsoleCapture cap;
        QuorTest::DebugLevelScope level(0);
        auto cl = static_cast<CColLayouter*>(pBad);
        auto rl = static_cast<CRowLayouter*>(pBad);
        auto col = static_cast<CLayouterCol*>(pBad);
        auto row = static_cast<CLayouterRow*>(pBad);
        auto cell = static_cast<CLayouterCell*>(pBad);
        EXPECT_FALSE(CColLayouter_CheckType(cl));
        EXPECT_FALSE(CColLayouter_Destruct(cl));
        // The other arguments are valid throughout, so the bad object alone must account for the
        // neutral result.
        EXPECT_EQ(NULL, CColLayouter_AddColFixedWidth(cl, 10));
        EXPECT_EQ(NULL, CColLayouter_AddColVariableWidth(cl, 1.0f, 0));
        EXPECT_EQ(NULL, CColLayouter_First(cl));
        // Both the container and the item are bad here, so neither may be used to reach the other.
        EXPECT_EQ(NULL, CColLayouter_Next(cl, col));
        EXPECT_EQ(NULL, CColLayouter_PopLast(cl));
        EXPECT_FALSE(CRowLayouter_CheckType(rl));
        EXPECT_FALSE(CRowLayouter_Destruct(rl));
        EXPECT_EQ(NULL, CRowLayouter_AddRowFixedHeight(rl, 10));
        EXPECT_EQ(NULL, CRowLayouter_AddRowVariableHeight(rl, 1.0f, 0));
        EXPECT_EQ(NULL, CRowLayouter_First(rl));
        EXPECT_EQ(NULL, CRowLayouter_Next(rl, row));
        EXPECT_EQ(NULL, CRowLayouter_PopLast(rl));
        EXPECT_EQ(NULL, CLayouterCol_AddCellFixedDimension(col, L"n", NULL, 1));
        EXPECT_EQ(NULL, CLayouterCol_AddCellVariableDimension(col, L"n", NULL, 1.0f, 0));
        EXPECT_FALSE(CLayouterCol_CheckType(col));
        EXPECT_FALSE(CLayouterCol_Destruct(col));
        EXPECT_EQ(NULL, CLayouterCol_First(col));
        EXPECT_EQ(NULL, CLayouterCol_Next(col, cell));
        EXPECT_EQ(NULL, CLayouterCol_PopLast(col));
        EXPECT_EQ(NULL, CLayouterRow_AddCellFixedDimension(row, L"n", NULL, 1));
        EXPECT_EQ(NULL, CLayouterRow_AddCellVariableDimension(row, L"n", NULL, 1.0f, 0));
        EXPECT_FALSE(CLayouterRow_CheckType(row));
        EXPECT_FALSE(CLayouterRow_Destruct(row));
        EXPECT_EQ(NULL, CLayouterRow_First(row));
        EXPECT_EQ(NULL, CLayouterRow_Next(row, cell));
        EXPECT_EQ(NULL, CLayouterRow_PopLast(row));
        EXPECT_FALSE(CLayouterCell_CheckType(cell));
        EXPECT_FALSE(CLayouterCell_Clear(cell, 1));
        // The neutral result follows the return type: 0 for a count, false for a success flag,
        // NULL for a pointer.
        EXPECT_EQ(0, CLayouterCell_CountRegisteredWindows(cell));
        EXPECT_FALSE(CLayouterCell_Destruct(cell, 1));
        EXPECT_EQ(NULL, CLayouterCell_GetFirstRegisteredWindow(cell));
        EXPECT_EQ(NULL, CLayouterCell_GetNextRegisteredWindow(cell, NULL));
        // This export returns nothing. The test can only see that the call comes back and, by the
        // check on the capture below, that it writes no text.
        CLayouterCell_SetPadding(cell, 1, 2, 3, 4);
        EXPECT_EQ(NULL, CLayouterCell_TryGetRegisteredWindow(cell, 0));
        EXPECT_FALSE(CLayouterCell_UpgradeToMultipeWindows(cell, pWndArray, 1, 3, 0, 0, 0));
        // No trace lines, even at level 0 (but CLayouterCell_FirstWindow).
        EXPECT_EQ(L"", cap.Text());
        // This call must come after the check for empty output, because it traces even when the
        // object is bad. The traced name is CLayouterCell_Window and not the name of the export.
        EXPECT_EQ(NULL, CLayouterCell_FirstWindow(cell));
        EXPECT_EQ(L"Enter: CLayouterCell_Window()\nLeave: CLayouterCell_Window()\n", cap.TextIn(0x03));
    }
}

TEST(LayoutExports, FirstWindowTracesAtLevelOneOnly)
{
    CColLayouter* pCols = CColLayouter_Construct();
    CTestWnd* pWnd = NewTestWnd();
    // The column is needed only as the cell's parent, so no pointer to it is kept. It belongs to
    // pCols, and the cell and pWnd go with it.
    CLayouterCell* pCell =
        CLayouterCol_AddCellFixedDimension(CColLayouter_AddColFixedWidth(pCols, 10), L"c", pWnd, 10);
    {
        // The level is set after the capture starts and, as locals are destroyed in reverse order,
        // restored before the capture ends.
        QuorTest::ConsoleCapture cap;
        QuorTest::DebugLevelScope level(2);
        // The result is the same at both levels; only the trace differs. Level 2 writes nothing,
        // while level 1 writes both lines, as level 0 does in NeutralResults.
        EXPECT_EQ(pWnd, CLayouterCell_FirstWindow(pCell));
        EXPECT_EQ(L"", cap.Text());
    }
    {
        QuorTest::ConsoleCapture cap;
        QuorTest::DebugLevelScope level(1);
        EXPECT_EQ(pWnd, CLayouterCell_FirstWindow(pCell));
        EXPECT_EQ(L"Enter: CLayouterCell_Window()\nLeave: CLayouterCell_Window()\n", cap.TextIn(0x03));
    }
    // This also deletes pWnd, which the cell took over when it was added.
    EXPECT_TRUE(CColLayouter_Destruct(pCols));
}

} // namespace
