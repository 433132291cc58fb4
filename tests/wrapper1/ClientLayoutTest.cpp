// Client layouter, line and cell classes building and walking a small layout.
#include "Quor_Wrapper/QuorLayoutAPI.h"
#include "Quor_Wrapper/QuorWndBaseAPI.h"
#include "QUOR/AllocationRegistry.h"
#include "QUOR/Controls/Wnd.h"
#include "QUOR/Exception.h"
#include "tests/common/CaptureSinks.h"
#include "tests/wrapper1/WrapperTestUtil.h"

#include <gtest/gtest.h>

using Quor::CAllocationRegistry;
using Quor_Wrapper::DestructUniqueClient;
using WrapperTest::ThrownText;

namespace {

// A library window object without a window; cells take it over and delete it.
class TestWnd : public Quor::CWnd {
public:
    // Together with the decrement in the destructor this counts the objects alive, which is how
    // the tests notice that the library has deleted the window object of a cell.
    TestWnd() { ++s_nLive; }
    ~TestWnd() override
    {
        ReleaseHWnd();
        --s_nLive;
    }
    static int s_nLive;
};
int TestWnd::s_nLive = 0;

// The object is created here and not by the library, so it is entered in the allocation registry
// by hand before a cell takes it over.
TestWnd* NewTestWnd()
{
    TestWnd* p = new TestWnd();
    QUOR_REGISTER_NEW(p);
    return p;
}

// Client objects are thin handles on library objects. The test builds a column with two cells,
// walks it through fresh clients, releases the clients, and then removes the library parts.
// `TestWnd::s_nLive` goes 2, 1, 0 on the way and shows at which step a window object really dies.
TEST(ClientLayoutTest, BuildWalkAndTearDownAColumnLayout)
{
    // The counter is static and shared by the process, so the exact counts below need a fresh
    // start.
    TestWnd::s_nLive = 0;
    TestWnd* pTop = NewTestWnd();
    TestWnd* pRest = NewTestWnd();
    auto* pLayouter = new Quor_Wrapper::CColLayouter();
    // Kept apart because the client is gone when the registry is asked about this address at the
    // end; the pointer is then only looked up, not dereferenced.
    void* pLayouterImp = pLayouter->GetImplementation();
    ASSERT_TRUE(CAllocationRegistry::IsObjectRegistered(pLayouterImp));
    QuorTest::ConsoleCapture cap;

    // An empty layouter answers the walk with NULL, the same as at the end of a walk.
    EXPECT_EQ(nullptr, pLayouter->First());
    Quor_Wrapper::CLayouterCol* pFixed = pLayouter->AddColFixedWidth(100);
    Quor_Wrapper::CLayouterCol* pVariable = pLayouter->AddColVariableWidth(1.0f, 10);
    ASSERT_NE(nullptr, pFixed);
    ASSERT_NE(nullptr, pVariable);
    // The client column is itself a registered object, separate from the library column behind it.
    EXPECT_TRUE(CAllocationRegistry::IsObjectRegistered(pFixed));
    EXPECT_EQ(nullptr, pFixed->First());

    Quor_Wrapper::CLayouterCell* pCellTop = pFixed->AddCellFixedDimension(L"top", pTop, 20);
    Quor_Wrapper::CLayouterCell* pCellRest =
        pFixed->AddCellVariableDimension(Quor_Wrapper::String(L"rest"), pRest, 1.0f, 5);
    ASSERT_NE(nullptr, pCellTop);
    ASSERT_NE(nullptr, pCellRest);

    // Walking gives new client objects on the same library lines and cells, then NULL.
    Quor_Wrapper::CLayouterCol* pFirst = pLayouter->First();
    Quor_Wrapper::CLayouterCol* pSecond = pLayouter->Next(pFirst);
    ASSERT_NE(nullptr, pSecond);
    EXPECT_EQ(pFixed->GetImplementation(), pFirst->GetImplementation());
    // Two clients for one library column differ in address, so identity has to be compared through
    // `GetImplementation`.
    EXPECT_NE(pFixed, pFirst);
    EXPECT_EQ(pVariable->GetImplementation(), pSecond->GetImplementation());
    EXPECT_EQ(nullptr, pLayouter->Next(pSecond));
    Quor_Wrapper::CLayouterCell* pCell = pFirst->First();
    ASSERT_NE(nullptr, pCell);
    EXPECT_EQ(pCellTop->GetImplementation(), pCell->GetImplementation());
    Quor_Wrapper::CLayouterCell* pNextCell = pFirst->Next(pCell);
    ASSERT_NE(nullptr, pNextCell);
    EXPECT_EQ(pCellRest->GetImplementation(), pNextCell->GetImplementation());
    EXPECT_EQ(nullptr, pFirst->Next(pNextCell));
    // NULL as a result marks the end of the cells, but NULL as the argument is an error and
    // throws.
    EXPECT_EQ(L"CLayouterCol::Next: Argument 'cell' must not be NULL!", ThrownText([&] { pFirst->Next(nullptr); }));

    // Windows of a cell come back as weak client windows.
    pCell->SetPadding(1, 2, 3, 4);
    EXPECT_EQ(1, pCell->CountRegisteredWindows());
    EXPECT_EQ(pTop, pCell->FirstWindowImplementation());
    Quor_Wrapper::CWnd* pWnd = pCell->GetFirstRegisteredWindow();
    ASSERT_NE(nullptr, pWnd);
    // The cast compares the address of the library base class and not that of the derived test
    // class.
    EXPECT_EQ(static_cast<Quor::CWnd*>(pTop), pWnd->GetImplementation());
    EXPECT_TRUE(CAllocationRegistry::IsObjectRegistered(pWnd));
    EXPECT_EQ(nullptr, pCell->GetNextRegisteredWindow(pWnd));
    // Unlike `Next` of a column, this walk accepts NULL as the previous window and answers NULL.
    EXPECT_EQ(nullptr, pCell->GetNextRegisteredWindow(nullptr));
    Quor_Wrapper::CWnd* pByIndex = pCell->TryGetRegisteredWindow(0);
    ASSERT_NE(nullptr, pByIndex);
    EXPECT_EQ(nullptr, pCell->TryGetRegisteredWindow(1));
    // A weak release gives up the client windows only. The count of 2 that follows shows that
    // neither library window object was deleted with them.
    Quor_Wrapper::CWnd::DestructWeak(pWnd);
    Quor_Wrapper::CWnd::DestructWeak(pByIndex);
    EXPECT_EQ(2, TestWnd::s_nLive);
    EXPECT_EQ(L"", cap.Text());  // NULL results of First and Next write nothing

    // Deleting client lines and cells leaves the layout as it was.
    for (auto* p : {pCellTop, pCellRest, pCell, pNextCell})
        DestructUniqueClient(p);
    // `pFixed` is left out on purpose: it is still needed for `RemoveLast` below. `pFirst` stands
    // for the same library column, and releasing it does not disturb `pFixed`.
    for (auto* p : {pFirst, pSecond, pVariable})
        DestructUniqueClient(p);
    // A new walk from the layouter proves that the column, its first cell and the registered
    // window outlived all the clients released above.
    Quor_Wrapper::CLayouterCol* pAgain = pLayouter->First();
    ASSERT_NE(nullptr, pAgain);
    Quor_Wrapper::CLayouterCell* pCellAgain = pAgain->First();
    ASSERT_NE(nullptr, pCellAgain);
    EXPECT_EQ(1, pCellAgain->CountRegisteredWindows());
    DestructUniqueClient(pCellAgain);
    DestructUniqueClient(pAgain);
    EXPECT_EQ(L"", cap.Text());

    // RemoveLast of a line destructs the popped cell with its window object.
    EXPECT_TRUE(pFixed->RemoveLast(false));
    // Cell "rest" was added last and goes first, taking `pRest` along, so the count drops from 2
    // to 1 while `pTop` stays.
    EXPECT_EQ(1, TestWnd::s_nLive);
    // Released before the layouter, so no client column is left when the library columns go.
    DestructUniqueClient(pFixed);

    // The client layouter's destructor takes the whole library layout with it.
    delete pLayouter;
    EXPECT_FALSE(CAllocationRegistry::IsObjectRegistered(pLayouterImp));
    // The remaining cell "top" went with the layout, which brings the count from 1 to 0.
    EXPECT_EQ(0, TestWnd::s_nLive);
}

// Covers bad arguments, removal from empty containers and the difference between releasing a
// client row and removing the library row.
TEST(ClientLayoutTest, RefusalsAndEmptyRemovals)
{
    Quor_Wrapper::CRowLayouter layouter;
    QuorTest::ConsoleCapture cap;
    // Taken before the refused calls. The same count afterwards shows that a height of 0 or a
    // weight of 0.0 throws without leaving a registered object behind.
    const size_t nObjects = CAllocationRegistry::GetObjectCount();
    EXPECT_THROW(layouter.AddRowFixedHeight(0), Quor::CArgumentException);
    EXPECT_THROW(layouter.AddRowVariableHeight(0.0f, 1), Quor::CArgumentException);
    EXPECT_EQ(nObjects, CAllocationRegistry::GetObjectCount());
    // Removing from an empty layouter is no error; it reports false.
    EXPECT_FALSE(layouter.RemoveLast());

    Quor_Wrapper::CLayouterRow* pRow = layouter.AddRowFixedHeight(30);
    ASSERT_NE(nullptr, pRow);
    EXPECT_FALSE(pRow->RemoveLast(true));
    EXPECT_THROW(pRow->AddCellFixedDimension(L"", nullptr, 10), Quor::CArgumentException);
    EXPECT_EQ(L"", cap.Text());

    // A weak release clears the pointer first: the destructor reports it, the library row stays.
    void* pRowImp = pRow->GetImplementation();
    EXPECT_EQ(0, Quor_Wrapper::CLayouterRow::DestructWeak(pRow));
    EXPECT_EQ(L"CLayouterRow::~CLayouterRow: Member '_pLayouterRowImp' must not be NULL.\n", cap.TextIn(0x0C));
    // NULL is accepted here and gives 0 as well, without an exception.
    EXPECT_EQ(0, Quor_Wrapper::CLayouterRow::DestructWeak(nullptr));
    Quor_Wrapper::CLayouterRow* pFirst = layouter.First();
    ASSERT_NE(nullptr, pFirst);
    // The row reached through a new client is the one whose first client was released, so the weak
    // release did not touch the layout.
    EXPECT_EQ(pRowImp, pFirst->GetImplementation());
    DestructUniqueClient(pFirst);

    // Only this call removes the library row: its address leaves the registry, and the next call
    // finds nothing to remove.
    EXPECT_TRUE(layouter.RemoveLast());
    EXPECT_FALSE(CAllocationRegistry::IsObjectRegistered(pRowImp));
    EXPECT_FALSE(layouter.RemoveLast());
}

// The type check has three outcomes: true for the right class, false for another library object,
// and an exception for NULL. The constructors that take a library pointer turn both the wrong type
// and NULL into exceptions. The two layouters on the stack supply real library objects of the
// wrong kind.
TEST(ClientLayoutTest, TypeChecksAndConstructorTexts)
{
    Quor_Wrapper::CRowLayouter rows;
    Quor_Wrapper::CColLayouter cols;
    void* pRows = rows.GetImplementation();
    void* pCols = cols.GetImplementation();
    EXPECT_TRUE(Quor_Wrapper::CColLayouter::CheckType(pCols));
    EXPECT_FALSE(Quor_Wrapper::CColLayouter::CheckType(pRows));
    // The same wrong-type question as above with the classes exchanged, asked through an object
    // instead of the class name.
    EXPECT_FALSE(rows.CheckType(pCols));
    EXPECT_EQ(L"CColLayouter::CheckType: Argument 'pColLayouterImp' must not be NULL!",
              ThrownText([] { Quor_Wrapper::CColLayouter::CheckType(nullptr); }));
    EXPECT_EQ(L"CRowLayouter::CheckType: Argument 'pRowLayouterImp' must not be NULL!",
              ThrownText([&] { rows.CheckType(nullptr); }));
    EXPECT_EQ(L"CLayouterRow::CheckType: argument 'pLayouterRowImp' must not be NULL!",
              ThrownText([] { Quor_Wrapper::CLayouterRow::CheckType(nullptr); }));
    EXPECT_EQ(L"CColLayouter::CColLayouter: Argument 'pColLayouterImp' must be of type 'CColLayouter'!",
              ThrownText([&] { Quor_Wrapper::CColLayouter c(pRows); }));
    EXPECT_EQ(L"CLayouterCol::CLayouterCol: Argument 'layouterColImp' must not be NULL!",
              ThrownText([] { Quor_Wrapper::CLayouterCol c(nullptr); }));
    EXPECT_EQ(L"CLayouterCell::CLayouterCell: Argument 'pLayouterCellImp' must be of type 'CLayouterCell'!",
              ThrownText([&] { Quor_Wrapper::CLayouterCell c(pCols); }));
}

}  // namespace
