/*
 * Exercises the application object, its map from window handles to window objects, and the counted
 * lock that guards the map. One application at a time is held as the current instance, so each
 * test has to destroy its own before the next begins, which the fixture checks. Misuse is observed
 * through the counter of failed checks: tests read it, provoke the misuse and compare.
 */
#include "QUOR/App.h"
#include "QUOR/Check.h"
#include "QUOR/QUOR.h"

#include "tests/common/CaptureSinks.h"

#include <gtest/gtest.h>

using Quor::CApp;

namespace {

HINSTANCE ThisInstance() { return GetModuleHandleW(NULL); }

// Turns the address of a local int into a window pointer. The map tests need only distinct, stable
// addresses; the pointer must not be dereferenced, as there is no window object behind it. The
// same int gives the same pointer each time.
Quor::CWnd* FakeWnd(int& n) { return reinterpret_cast<Quor::CWnd*>(&n); }

class AppTest : public ::testing::Test {
protected:
    // Runs after the test body, when applications that were local variables are already gone.
    void TearDown() override
    {
        // No test leaves an application object behind.
        EXPECT_EQ(nullptr, CApp::GetInstance());
    }
};

} // namespace

TEST_F(AppTest, ConstructRegistersAndDestructClearsTheHolder)
{
    CApp* pApp = CApp_Construct(ThisInstance());
    ASSERT_NE(nullptr, pApp);
    EXPECT_EQ(pApp, CApp::GetInstance());
    EXPECT_TRUE(Quor::CAllocationRegistry::IsObjectRegistered(pApp));
    EXPECT_TRUE(CApp_CheckType(pApp));
    EXPECT_EQ(ThisInstance(), CApp_GetHInstance(pApp));
    EXPECT_EQ(0x7FFF000F, pApp->GetTypeId());
    EXPECT_EQ(0x7FFF0002, pApp->GetRttiId());

    EXPECT_TRUE(CApp_Destruct(pApp));
    EXPECT_FALSE(Quor::CAllocationRegistry::IsObjectRegistered(pApp));
    EXPECT_EQ(nullptr, CApp::GetInstance());

    // A new application object may follow, without a failed check.
    long nChecks = Quor::GetCheckFailureCount();
    // The holder was cleared by the destruction, so this construction must not count as a second
    // application.
    pApp = CApp_Construct(ThisInstance());
    EXPECT_EQ(pApp, CApp::GetInstance());
    EXPECT_EQ(nChecks, Quor::GetCheckFailureCount());
    EXPECT_TRUE(CApp_Destruct(pApp));
}

// A second application is reported by a failed check but still constructed, so it has to be
// destructed like any other. Its destructor may clear the holder only if the holder points to
// itself.
TEST_F(AppTest, SecondAppIsRefusedAndItsDestructionKeepsTheFirst)
{
    CApp* pFirst = CApp_Construct(ThisInstance());
    long nChecks = Quor::GetCheckFailureCount();
    // A made-up instance handle, different from the first one's, shows below which of the two
    // objects the holder returns.
    CApp* pSecond = CApp_Construct((HINSTANCE)0x1234);
    EXPECT_EQ(nChecks + 1, Quor::GetCheckFailureCount());
    ASSERT_NE(nullptr, pSecond);
    EXPECT_EQ(pFirst, CApp::GetInstance());

    EXPECT_TRUE(CApp_Destruct(pSecond));
    EXPECT_EQ(pFirst, CApp::GetInstance());
    EXPECT_EQ(ThisInstance(), CApp::GetInstance()->GetHInstance());
    int n = 0;
    // The first application's map must still work after the second one was destroyed.
    EXPECT_TRUE(CApp::GetInstance()->AddWndToMapHWND((HWND)0x10, FakeWnd(n)));
    EXPECT_EQ(FakeWnd(n), CApp::GetInstance()->GetWndFromMapHWND((HWND)0x10));

    EXPECT_TRUE(CApp_Destruct(pFirst));
    EXPECT_EQ(nullptr, CApp::GetInstance());
}

// An object has at most one handle and a handle at most one object: a new handle for a known
// object replaces its entry, while a handle held by another object is refused.
TEST_F(AppTest, WindowMapMovesObjectsAndRefusesTakenHandles)
{
    CApp app(ThisInstance());
    int a = 0, b = 0;
    EXPECT_FALSE(app.RemoveWndFromMapHWND(FakeWnd(a))); // empty map
    EXPECT_EQ(nullptr, app.GetWndFromMapHWND((HWND)0x100));

    EXPECT_TRUE(app.AddWndToMapHWND((HWND)0x100, FakeWnd(a)));
    EXPECT_EQ(FakeWnd(a), app.GetWndFromMapHWND((HWND)0x100));

    // Re-adding under a new handle moves the object.
    EXPECT_TRUE(app.AddWndToMapHWND((HWND)0x200, FakeWnd(a)));
    EXPECT_EQ(nullptr, app.GetWndFromMapHWND((HWND)0x100));
    EXPECT_EQ(FakeWnd(a), app.GetWndFromMapHWND((HWND)0x200));
    // One entry, not two: the old handle was removed when the object moved.
    EXPECT_EQ(1u, app.GetWndMapCount());

    // A taken handle: reported, and nothing changes (b keeps its own entry).
    EXPECT_TRUE(app.AddWndToMapHWND((HWND)0x300, FakeWnd(b)));
    long nChecks = Quor::GetCheckFailureCount();
    // The refusal has to come before b's old entry is removed; otherwise b would lose 0x300
    // without gaining 0x200.
    EXPECT_FALSE(app.AddWndToMapHWND((HWND)0x200, FakeWnd(b)));
    EXPECT_EQ(nChecks + 1, Quor::GetCheckFailureCount());
    EXPECT_EQ(FakeWnd(a), app.GetWndFromMapHWND((HWND)0x200));
    EXPECT_EQ(FakeWnd(b), app.GetWndFromMapHWND((HWND)0x300));

    // Handles order as unsigned values: one with the top bit set is found like any other.
    int c = 0;
    EXPECT_TRUE(app.AddWndToMapHWND((HWND)0x80000010, FakeWnd(c)));
    EXPECT_EQ(FakeWnd(c), app.GetWndFromMapHWND((HWND)0x80000010));

    EXPECT_TRUE(app.RemoveWndFromMapHWND(FakeWnd(a)));
    EXPECT_FALSE(app.RemoveWndFromMapHWND(FakeWnd(a)));
    EXPECT_EQ(nullptr, app.GetWndFromMapHWND((HWND)0x200));
    // b under 0x300 and c under 0x80000010 remain.
    EXPECT_EQ(2u, app.GetWndMapCount());

    app.SetPendingWnd(FakeWnd(b));
    EXPECT_EQ(FakeWnd(b), app.GetPendingWnd());
    app.SetPendingWnd(NULL);
    EXPECT_EQ(nullptr, app.GetPendingWnd());
    // Every map access left its lock.
    EXPECT_EQ(0, app.GetMapLock()->GetCount());
}

TEST_F(AppTest, ExportsRefuseNullAndOtherFamilies)
{
    Quor::CThread thread; // another family (0x7FFF000E)
    // The cast to CRttiProvider comes first, so the pointer holds the address of the part that
    // carries the type information. The exports can then read a valid type id and refuse it
    // because the family is wrong.
    CApp* pOther = reinterpret_cast<CApp*>(static_cast<Quor::CRttiProvider*>(&thread));
    EXPECT_EQ(nullptr, CApp_GetHInstance(NULL));
    EXPECT_EQ(nullptr, CApp_GetHInstance(pOther));
    EXPECT_FALSE(CApp_CheckType(NULL));
    EXPECT_FALSE(CApp_CheckType(pOther));
    EXPECT_FALSE(CApp_Destruct(NULL));
    EXPECT_FALSE(CApp_Destruct(pOther));
}

// Entry and exit lines are written at debug level 1 and not at level 2, so a higher level does not
// include the lower one.
TEST_F(AppTest, ExportsTraceAtLevelOneOnly)
{
    {
        QuorTest::DebugLevelScope level(1);
        QuorTest::ConsoleCapture cap;
        EXPECT_EQ(nullptr, CApp_GetHInstance(NULL));
        EXPECT_EQ(L"Enter: CApp_GetHInstance()\nLeave: CApp_GetHInstance()\n", cap.TextIn(0x03));
        // Equal texts mean that nothing was written in another colour.
        EXPECT_EQ(cap.Text(), cap.TextIn(0x03));
    }
    {
        QuorTest::DebugLevelScope level(2);
        QuorTest::ConsoleCapture cap;
        CApp* pApp = CApp_Construct(ThisInstance());
        CApp_GetHInstance(pApp);
        CApp_Destruct(pApp);
        EXPECT_EQ(L"", cap.Text());
    }
}

TEST(CountedCriticalSectionTest, UnbalancedLeaveIsReportedAndIgnored)
{
    Quor::CCountedCriticalSection cs;
    long nChecks = Quor::GetCheckFailureCount();
    // Leaving without entering must stop at the counter: Windows does not allow a critical section
    // to be left by a thread that does not own it. The count stays at 0 and does not become -1.
    cs.Leave();
    EXPECT_EQ(nChecks + 1, Quor::GetCheckFailureCount());
    EXPECT_EQ(0, cs.GetCount());

    cs.Enter();
    cs.Enter(); // re-entrant
    EXPECT_EQ(2, cs.GetCount());
    {
        // The guard enters here and leaves at the end of the block, which takes the count from 3
        // back to 2.
        Quor::CCountedCriticalSectionGuard guard(&cs);
        EXPECT_EQ(3, cs.GetCount());
    }
    EXPECT_EQ(2, cs.GetCount());
    cs.Leave();
    cs.Leave();
    EXPECT_EQ(0, cs.GetCount());
    // Still only the one failure from the start; the balanced calls added none.
    EXPECT_EQ(nChecks + 1, Quor::GetCheckFailureCount());
}

TEST(CountedCriticalSectionTest, DestructorLeavesWhatWasEntered)
{
    auto* pCs = new Quor::CCountedCriticalSection();
    // Two entries stay open on purpose, since a critical section must not be deleted while it is
    // owned.
    pCs->Enter();
    pCs->Enter();
    long nChecks = Quor::GetCheckFailureCount();
    delete pCs; // leaves twice, then deletes; no failed check
    EXPECT_EQ(nChecks, Quor::GetCheckFailureCount());
}
