// The window list of a cell: registration, walking, upgrading to several windows, clearing.
#include "QUOR/QUOR.h"

#include "QUOR/Exception.h"
#include "QUOR/ExceptionSlot.h"
#include "QUOR/Layouter/Layouter.h"
#include "tests/layout/LayoutTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Quor;
using namespace LayoutTest;

namespace {

// Each test starts with a column layouter holding one fixed column, and every cell a test adds
// hangs under that column. Destructing the layouter in TearDown takes the cells and their window
// objects along. A cell that a test pops, or a window that a cell refuses, must be deleted by the
// test itself.
class CellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        _pLayouter = CColLayouter_Construct();
        _pCol = CColLayouter_AddColFixedWidth(_pLayouter, 100);
    }
    void TearDown() override
    {
        // The layouter has to go first, because the windows still held by cells are deleted with
        // it. Only then can the live count be 0.
        EXPECT_TRUE(CColLayouter_Destruct(_pLayouter));
        EXPECT_EQ(0, CTestWnd::s_nLive);
    }
    // No test of this fixture runs a layout, so the dimension 10 only has to be valid, that is
    // above 0.
    CLayouterCell* AddCell(CWnd* pWnd) { return CLayouterCol_AddCellFixedDimension(_pCol, L"cell", pWnd, 10); }

    CColLayouter* _pLayouter = NULL;
    CLayouterCol* _pCol = NULL;
};

// Subclass procedure of a child whose WM_DESTROY handler throws; the exception is handed on at
// the procedure's boundary, as the library's procedures do. The child's own procedure is kept in
// its user data.
LRESULT CALLBACK ThrowOnDestroyProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg == WM_DESTROY) {
        try {
            throw CArgumentException(L"destroy failed", 0);
        } catch (...) {
            // A C++ exception must not unwind through the system code that called this procedure,
            // so it is parked in the slot. The last test expects it to come out of
            // CLayouterCell_Destruct.
            CExceptionSlot::StoreCurrent();
        }
    }
    // The message goes on after the failure too, so the child's own procedure still sees
    // WM_DESTROY.
    return ::CallWindowProcW(reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(hWnd, GWLP_USERDATA)), hWnd, uMsg, wParam,
                             lParam);
}

std::vector<CWnd*> Walk(CLayouterCell* pCell)
{
    std::vector<CWnd*> windows;
    // Next finds its place from the window it is given and answers NULL after the last one, which
    // ends the walk.
    for (CWnd* p = CLayouterCell_GetFirstRegisteredWindow(pCell); p; p = CLayouterCell_GetNextRegisteredWindow(pCell, p))
        windows.push_back(p);
    return windows;
}

TEST_F(CellTest, CellWithoutWindowThenUpgraded)
{
    CLayouterCell* pCell = AddCell(NULL);
    EXPECT_EQ(0, CLayouterCell_CountRegisteredWindows(pCell));
    EXPECT_EQ(NULL, CLayouterCell_GetFirstRegisteredWindow(pCell));
    // A cell that was never upgraded has mode -1; a successful upgrade replaces it with the mode
    // passed in.
    EXPECT_EQ(-1, pCell->GetMode());

    CWnd* windows[] = {NewTestWnd(), NewTestWnd(), NewTestWnd()};
    // The first 3 is the number of array elements, the second the mode; then come item width, item
    // height and gap.
    EXPECT_TRUE(CLayouterCell_UpgradeToMultipeWindows(pCell, windows, 3, 3, 30, 20, 2));
    EXPECT_EQ(3, CLayouterCell_CountRegisteredWindows(pCell));
    EXPECT_EQ((std::vector<CWnd*>{windows[0], windows[1], windows[2]}), Walk(pCell));
    // The first window went into the empty first node: three nodes, not four.
    EXPECT_EQ(3, pCell->DeleteRegisteredWindows());
    // Mode, item size and gap belong to the cell, not to its list, so they outlast the deleted
    // windows.
    EXPECT_EQ(3, pCell->GetMode());
    EXPECT_EQ(30, pCell->GetItemWidth());
    EXPECT_EQ(20, pCell->GetItemHeight());
    EXPECT_EQ(2, pCell->GetGap());
}

TEST_F(CellTest, UpgradeRefusals)
{
    // The cell starts with one window, so a refused upgrade must leave it with a count of 1 and
    // mode -1.
    CWnd* pFirst = NewTestWnd();
    CLayouterCell* pCell = AddCell(pFirst);
    CTestWnd* pSpare = NewTestWnd();
    CWnd* withNullFirst[] = {NULL, pSpare};
    EXPECT_FALSE(CLayouterCell_UpgradeToMultipeWindows(pCell, NULL, 1, 0, 1, 1, 0));
    EXPECT_FALSE(CLayouterCell_UpgradeToMultipeWindows(pCell, withNullFirst, 2, 0, 1, 1, 0));
    CWnd* one[] = {pSpare};
    // The array is good here, so only the mode, 4 and then -1, can be the reason for the refusal.
    EXPECT_FALSE(CLayouterCell_UpgradeToMultipeWindows(pCell, one, 1, 4, 1, 1, 0));
    EXPECT_FALSE(CLayouterCell_UpgradeToMultipeWindows(pCell, one, 1, -1, 1, 1, 0));
    // An element that is no window object is refused as a whole.
    CForeignObject foreign(QUOR_TYPEID_MENU);
    // The valid window stands before the foreign object. The count staying at 1 below shows that
    // not even this valid part was taken over.
    CWnd* withForeign[] = {pSpare, reinterpret_cast<CWnd*>(&foreign)};
    EXPECT_FALSE(CLayouterCell_UpgradeToMultipeWindows(pCell, withForeign, 2, 0, 1, 1, 0));
    EXPECT_EQ(-1, pCell->GetMode());
    EXPECT_EQ(1, CLayouterCell_CountRegisteredWindows(pCell));

    // NULL elements after the first are skipped; a window the cell holds already is not taken twice.
    CTestWnd* pThird = NewTestWnd();
    // Traced: pSpare is added, NULL is skipped, pFirst is already the cell's first window, pThird
    // is added and the second pSpare is a duplicate. That leaves pFirst, pSpare, pThird.
    CWnd* mixed[] = {pSpare, NULL, pFirst, pThird, pSpare};
    EXPECT_TRUE(CLayouterCell_UpgradeToMultipeWindows(pCell, mixed, 5, 2, 0, 0, 1));
    EXPECT_EQ((std::vector<CWnd*>{pFirst, pSpare, pThird}), Walk(pCell));

    // Once only.
    CTestWnd* pLate = NewTestWnd();
    CWnd* late[] = {pLate};
    EXPECT_FALSE(CLayouterCell_UpgradeToMultipeWindows(pCell, late, 1, 1, 0, 0, 0));
    EXPECT_EQ(2, pCell->GetMode());
    // The refused window still belongs to the test, which takes it out of the registry before
    // deleting it.
    QUOR_UNREGISTER_DELETE(pLate);
    delete pLate;
}

TEST_F(CellTest, WalkingTheList)
{
    CTestWnd* pA = NewTestWnd();
    CTestWnd* pB = NewTestWnd();
    CLayouterCell* pCell = AddCell(pA);
    CWnd* more[] = {pB};
    ASSERT_TRUE(CLayouterCell_UpgradeToMultipeWindows(pCell, more, 1, 3, 0, 0, 0));
    EXPECT_EQ(pA, CLayouterCell_TryGetRegisteredWindow(pCell, 0));
    EXPECT_EQ(pB, CLayouterCell_TryGetRegisteredWindow(pCell, 1));
    // Two windows have the indexes 0 and 1, so 2 and -1 lie just outside on either side.
    EXPECT_EQ(NULL, CLayouterCell_TryGetRegisteredWindow(pCell, 2));
    EXPECT_EQ(NULL, CLayouterCell_TryGetRegisteredWindow(pCell, -1));
    EXPECT_EQ(NULL, CLayouterCell_GetNextRegisteredWindow(pCell, pB));

    // Not in the list, not a window object (asked through the safe family query), NULL.
    CTestWnd stranger(NULL, NULL);
    // This is a genuine window object, so only its absence from the cell's list can give the NULL.
    EXPECT_EQ(NULL, CLayouterCell_GetNextRegisteredWindow(pCell, &stranger));
    CForeignObject menu(QUOR_TYPEID_MENU);
    EXPECT_EQ(NULL, CLayouterCell_GetNextRegisteredWindow(pCell, reinterpret_cast<CWnd*>(&menu)));
    EXPECT_EQ(NULL, CLayouterCell_GetNextRegisteredWindow(pCell, reinterpret_cast<CWnd*>(_pCol)));
    EXPECT_EQ(NULL, CLayouterCell_GetNextRegisteredWindow(pCell, NULL));

    // Four different values in the order of RECT's members would expose any two sides being
    // swapped.
    CLayouterCell_SetPadding(pCell, 1, 2, 3, 4);
    const RECT rc = pCell->GetPadding();
    EXPECT_EQ(1, rc.left);
    EXPECT_EQ(2, rc.top);
    EXPECT_EQ(3, rc.right);
    EXPECT_EQ(4, rc.bottom);
}

TEST_F(CellTest, AddRefusesAWindowArgumentOfAnotherFamily)
{
    CForeignObject foreign(QUOR_TYPEID_ICON);
    EXPECT_EQ(NULL, CLayouterCol_AddCellFixedDimension(_pCol, L"c", reinterpret_cast<CWnd*>(&foreign), 10));
    // The name and the dimension 10 are valid, so the refusal is due to the window argument alone,
    // and no cell stays behind in the column.
    EXPECT_EQ(0, _pCol->GetCount());
}

TEST_F(CellTest, ClearDeletesObjectsAndDestroysWindowsOnRequest)
{
    CParentWindow parent;
    HWND hKept = parent.CreateChild(10, 10);
    HWND hDestroyed = parent.CreateChild(10, 10);
    HWND hWithCell = parent.CreateChild(10, 10);

    CLayouterCell* pCell = AddCell(NewTestWnd(hKept, parent.GetHWnd()));
    EXPECT_TRUE(CLayouterCell_Clear(pCell, 0));
    EXPECT_EQ(0, CLayouterCell_CountRegisteredWindows(pCell));
    EXPECT_EQ(0, CTestWnd::s_nLive);
    EXPECT_TRUE(IsWindow(hKept));

    // Any value but 1 only deletes the objects.
    CLayouterCell* pOther = AddCell(NewTestWnd(hKept, parent.GetHWnd()));
    // The same HWND can be wrapped a second time because the first clear deleted only its window
    // object.
    EXPECT_TRUE(CLayouterCell_Clear(pOther, 2));
    EXPECT_TRUE(IsWindow(hKept));

    CLayouterCell* pDestroying = AddCell(NewTestWnd(hDestroyed, parent.GetHWnd()));
    // The second window object has no HWND. Clearing with 1 must still delete it along with the
    // first one.
    CWnd* more[] = {NewTestWnd(NULL, NULL)};
    ASSERT_TRUE(CLayouterCell_UpgradeToMultipeWindows(pDestroying, more, 1, 3, 0, 0, 0));
    EXPECT_TRUE(CLayouterCell_Clear(pDestroying, 1));
    EXPECT_FALSE(IsWindow(hDestroyed));
    EXPECT_EQ(0, CTestWnd::s_nLive);

    // Destruct with destroy 1 takes the windows along; the cell leaves its column's hands.
    CLayouterCell* pLast = AddCell(NewTestWnd(hWithCell, parent.GetHWnd()));
    EXPECT_EQ(pLast, CLayouterCol_PopLast(_pCol));
    EXPECT_TRUE(CLayouterCell_Destruct(pLast, 1));
    EXPECT_FALSE(IsWindow(hWithCell));
    EXPECT_TRUE(IsWindow(hKept));
}

TEST_F(CellTest, DestructDeletesTheCellEvenWhenDestroyingAWindowThrows)
{
    CParentWindow parent;
    HWND hThrowing = parent.CreateChild(10, 10);
    HWND hNext = parent.CreateChild(10, 10);
    ::SetWindowLongPtrW(hThrowing, GWLP_USERDATA, ::GetWindowLongPtrW(hThrowing, GWLP_WNDPROC));
    ::SetWindowLongPtrW(hThrowing, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ThrowOnDestroyProc));
    // By now the user data holds the child's old procedure. It had to be stored before the
    // procedure was swapped, since ThrowOnDestroyProc reads it for each message. This window comes
    // first in the list, so hNext can only go if the work continues after the error.
    CLayouterCell* pCell = AddCell(NewTestWnd(hThrowing, parent.GetHWnd()));
    CWnd* more[] = {NewTestWnd(hNext, parent.GetHWnd())};
    ASSERT_TRUE(CLayouterCell_UpgradeToMultipeWindows(pCell, more, 1, 3, 0, 0, 0));
    // The popped cell has no column any more, so TearDown will not delete it a second time.
    ASSERT_EQ(pCell, CLayouterCol_PopLast(_pCol));
    ASSERT_TRUE(CAllocationRegistry::IsObjectRegistered(pCell));

    // The exception reaches the caller with its type kept, but only after the cell, both windows
    // and their objects are gone, as the checks below show.
    EXPECT_THROW(CLayouterCell_Destruct(pCell, 1), CArgumentException);
    EXPECT_FALSE(CAllocationRegistry::IsObjectRegistered(pCell)) << "the cell is gone";
    EXPECT_FALSE(IsWindow(hThrowing));
    EXPECT_FALSE(IsWindow(hNext)) << "every window is destroyed";
    EXPECT_EQ(0, CTestWnd::s_nLive);
}

} // namespace
