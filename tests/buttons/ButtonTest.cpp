// Buttons over the system class "Button": construction, owner-drawn notifications and check
// states, owner-draw properties, images and their ownership, painting.
#include "QUOR/App.h"
#include "QUOR/Controls/Button.h"
#include "QUOR/Controls/Static.h"
#include "QUOR/Exception.h"
#include "QUOR/QUOR.h"
#include "QUOR/Themes.h"
#include "tests/buttons/ControlsTestSupport.h"
#include "tests/common/CaptureSinks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace ControlsTest;
using Quor::CButton;

namespace {

const DWORD kOwnerdrawStyle = 0x10F4B;

// Tests compare this count with one taken earlier and never with a fixed number, so buttons
// already in the map do not disturb them.
size_t MapCount() { return Quor::CApp::GetInstance()->GetWndMapCount(); }

// Theme library state for one test.
class ThemeScope {
public:
    // The state is read in the initializer, before the body changes it; reading it afterwards
    // would lose what the destructor has to bring back.
    explicit ThemeScope(bool bThemed) : _bWasThemed(Quor::CThemes::Themed())
    {
        if (bThemed)
            Quor::CThemes::Init();
        else
            Quor::CThemes::Release();
    }
    ~ThemeScope()
    {
        // Theme state is process-wide, so it is put back on every way out of a test, including the
        // early returns of ASSERT_ and GTEST_SKIP. Otherwise the next painting test would start in
        // the wrong mode.
        if (_bWasThemed)
            Quor::CThemes::Init();
        else
            Quor::CThemes::Release();
    }

private:
    bool _bWasThemed;
};

// The tests reach buttons mostly through the exported functions and judge them by what the
// recording parent window received. A test that destructs a kept button itself must first take it
// out of _objects, so that the fixture no longer holds the dead pointer.
class ButtonTest : public ControlsFixture {
protected:
    // Only the parent and id are real inputs for most tests; dwKind adds group and check-box or
    // radio behaviour to the owner-drawn style. The button is appended to _objects, which is why
    // later code can drop the newest one with pop_back().
    CButton* Ownerdraw(int nId, DWORD dwKind = 0, int x = 10, int y = 10, int cx = 64, int cy = 48)
    {
        return Keep(CButton_ConstructOwnerdrawButton(Parent(), (HMENU)(INT_PTR)nId, x, y, cx, cy, 0, dwKind));
    }
    CButton* Push(int nId) { return Keep(CButton_ConstructPushButton(Parent(), (HMENU)(INT_PTR)nId, 10, 70, 80, 24, 0, 0)); }

    // SendMessageW returns after the button's procedure has run, so whatever the button sends its
    // parent in turn is already recorded when this returns. Nothing is posted and no message loop
    // is needed. The point (5, 5) lies inside the buttons used here.
    void Click(HWND hWnd, UINT uDown, UINT uUp)
    {
        ::SendMessageW(hWnd, uDown, 0, MAKELPARAM(5, 5));
        // A double click is a single message here, so its cases pass 0 for the release.
        if (uUp)
            ::SendMessageW(hWnd, uUp, 0, MAKELPARAM(5, 5));
    }
};

} // namespace

// Runs each construct export once and compares style bits, window map, window procedure and
// console output. The map and the changed procedure go together: a button that is not mapped must
// not be subclassed either.
TEST_F(ButtonTest, ConstructExportsGiveTheirStylesAndOnlyOwnerdrawnButtonsAreMappedAndSubclassed)
{
    struct Case {
        const char* szName;
        CButton* (*pfnMake)(HWND);
        DWORD dwStyle;
        bool bOwnerdraw;
    };
    // The lambdas capture nothing, so they convert to plain function pointers. In the last row the
    // style is 0x10F4B plus BS_FLAT (0x8000) plus WS_GROUP (0x20000), which gives 0x38F4B. The
    // radio kind does not show there, because the low four bits stay 0xB, BS_OWNERDRAW; it is
    // visible only in the button's own flags.
    const Case cases[] = {
        {"push", [](HWND h) { return CButton_ConstructPushButton(h, (HMENU)11, 0, 0, 50, 20, 0, 0); }, 0x10F00, false},
        {"push flat default", [](HWND h) { return CButton_ConstructPushButton(h, (HMENU)12, 0, 0, 50, 20, 1, 1); },
         0x18F01, false},
        {"bitmap", [](HWND h) { return CButton_ConstructBitmapButton(h, (HMENU)13, 0, 0, 50, 20, 0); }, 0x10F80, false},
        {"bitmap flat", [](HWND h) { return CButton_ConstructBitmapButton(h, (HMENU)14, 0, 0, 50, 20, 1); }, 0x18F80,
         false},
        {"icon", [](HWND h) { return CButton_ConstructIconButton(h, (HMENU)15, 0, 0, 50, 20, 0); }, 0x10F40, false},
        {"icon flat", [](HWND h) { return CButton_ConstructIconButton(h, (HMENU)16, 0, 0, 50, 20, 1); }, 0x18F40, false},
        {"owner-drawn", [](HWND h) { return CButton_ConstructOwnerdrawButton(h, (HMENU)17, 0, 0, 50, 20, 0, 0); },
         0x10F4B, true},
        {"owner-drawn flat group",
         [](HWND h) { return CButton_ConstructOwnerdrawButton(h, (HMENU)18, 0, 0, 50, 20, 1, WS_GROUP | BS_AUTORADIOBUTTON); },
         0x38F4B, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        size_t nMapped = MapCount();
        // Must exist before the button is made, since the constructor prints its line while it
        // runs.
        QuorTest::ConsoleCapture cap;
        CButton* p = Keep(c.pfnMake(Parent()));
        ASSERT_NE(p, nullptr);
        HWND hWnd = CWnd_GetHWnd(reinterpret_cast<Quor::CWnd*>(p));
        ASSERT_TRUE(::IsWindow(hWnd));
        EXPECT_EQ(::GetParent(hWnd), Parent());
        wchar_t wszClass[32] = {};
        ::GetClassNameW(hWnd, wszClass, 32);
        EXPECT_STREQ(wszClass, L"Button");
        DWORD dwStyle = (DWORD)::GetWindowLongW(hWnd, GWL_STYLE);
        // WS_CHILD and WS_VISIBLE are masked out here and checked on the next line, so the table
        // holds just the bits that differ between the kinds.
        EXPECT_EQ(dwStyle & ~(WS_CHILD | WS_VISIBLE), c.dwStyle);
        EXPECT_EQ(dwStyle & (DWORD)(WS_CHILD | WS_VISIBLE), (DWORD)(WS_CHILD | WS_VISIBLE));
        EXPECT_TRUE(CButton_CheckType(p));
        // The map is what the ForHWnd exports search, so this decides which buttons can be found
        // by window handle alone.
        EXPECT_EQ(MapCount(), nMapped + (c.bOwnerdraw ? 1 : 0));
        // Subclassed: the window procedure is no longer the class's.
        EXPECT_EQ((ULONG_PTR)::GetWindowLongPtrW(hWnd, GWLP_WNDPROC) != (ULONG_PTR)::GetClassLongPtrW(hWnd, GCLP_WNDPROC),
                  c.bOwnerdraw);
        // The handle is printed as a signed decimal int, so the expected text needs the same
        // narrowing cast. The comparison is for equality, so a second information line would fail
        // as well.
        std::wstring strLine = L"CButton::CButton() Creation of window with 'hWnd' " +
                               std::to_wstring((int)(INT_PTR)hWnd) + L" succeeded.\n";
        EXPECT_EQ(cap.TextIn(Quor::QUOR_COLOR_INFORMATION), strLine);
        EXPECT_EQ(CButton_Show(p), hWnd);
    }
    // Owner-drawn kinds: check-box-like and radio-like.
    CButton* pCheck = Ownerdraw(20, BS_AUTOCHECKBOX);
    CButton* pRadio = Ownerdraw(21, BS_AUTORADIOBUTTON);
    // Both kind bits are masked together, so the check also proves that the bit of the other kind
    // is clear.
    EXPECT_EQ(pCheck->GetFlags() & 0x60, 0x20u);
    EXPECT_EQ(pRadio->GetFlags() & 0x60, 0x40u);
    EXPECT_EQ(pRadio->GetFlags() & 0x180, 0x80u);
}

TEST_F(ButtonTest, ConstructionFailuresThrowAndRegisterNothing)
{
    // One count covers both failures below: the missing parent and the refused instance handle.
    size_t nObjects = Quor::CAllocationRegistry::GetObjectCount();
    try {
        CButton_ConstructOwnerdrawButton(NULL, (HMENU)1, 0, 0, 10, 10, 0, 0);
        // Reached only if the constructor returns. An exception of another type passes the catch
        // and is reported by the test framework as a failure.
        ADD_FAILURE() << "no exception";
    } catch (const Quor::CArgumentException& e) {
        EXPECT_STREQ(e.GetMessageText(), L"CButton::CButton() Argument 'hWndParent' must not be NULL!");
    }

    // This parent is a real window, so it gets past the NULL check. It belongs to the module
    // user32.dll, and that is the instance handle the button constructor rejects.
    CParentWindow foreign(::GetModuleHandleW(L"user32.dll"));
    ASSERT_TRUE(::IsWindow(foreign.GetHWnd()));
    QuorTest::ConsoleCapture cap;
    try {
        CButton_ConstructPushButton(foreign.GetHWnd(), (HMENU)1, 0, 0, 10, 10, 0, 0);
        ADD_FAILURE() << "no exception";
    } catch (const Quor::CResourceException& e) {
        EXPECT_STREQ(e.GetMessageText(), L"CButton::CButton() Instance handle to register is not OK!");
    }
    // The console line is the exception text plus a newline. The capture began after the first
    // failure, so the message about hWndParent is not in it.
    EXPECT_EQ(cap.TextIn(Quor::QUOR_COLOR_ERROR), L"CButton::CButton() Instance handle to register is not OK!\n");
    // The refusal must come before a window is created, or at least leave none behind under the
    // parent.
    EXPECT_EQ(::GetWindow(foreign.GetHWnd(), GW_CHILD), (HWND)NULL);
    EXPECT_EQ(Quor::CAllocationRegistry::GetObjectCount(), nObjects);
}

TEST_F(ButtonTest, OwnerdrawnButtonNotifiesEveryClickAndCommandsOnlyOnLeftRelease)
{
    struct Case {
        const char* szName;
        UINT uDown;
        UINT uUp;
        std::vector<UINT> codes;
        bool bCommand;
    };
    // The notification codes equal the numbers of the mouse messages themselves: 0x201 is
    // WM_LBUTTONDOWN, 0x202 WM_LBUTTONUP, 0x206 WM_RBUTTONDBLCLK. A double click yields one code
    // and no command.
    const Case cases[] = {
        {"left click", WM_LBUTTONDOWN, WM_LBUTTONUP, {0x201, 0x202}, true},
        {"right click", WM_RBUTTONDOWN, WM_RBUTTONUP, {0x204, 0x205}, false},
        {"left double click", WM_LBUTTONDBLCLK, 0, {0x203}, false},
        {"right double click", WM_RBUTTONDBLCLK, 0, {0x206}, false},
    };
    // The id is wider than 16 bits on purpose. WM_NOTIFY carries it whole as 0x12345, while the
    // command keeps only the low word, 0x2345.
    CButton* p = Ownerdraw(0x12345);
    HWND hWnd = p->GetHWnd();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        // One button serves all cases, so the record of the previous case has to go first.
        ParentWindow().GetReceived().clear();
        Click(hWnd, c.uDown, c.uUp);
        EXPECT_EQ(ParentWindow().NotifyCodes(), c.codes);
        for (const Received& r : ParentWindow().GetReceived()) {
            if (r.uMsg == WM_NOTIFY) {
                EXPECT_EQ(r.hwndFrom, hWnd);
                EXPECT_EQ(r.idFrom, (UINT_PTR)0x12345);
            }
        }
        std::vector<WPARAM> expected;
        if (c.bCommand)
            expected.push_back(0x2345); // low 16 bits of the id
        EXPECT_EQ(ParentWindow().LibraryCommands(), expected);
    }
    // The library's command follows the release notification at once.
    ParentWindow().GetReceived().clear();
    Click(hWnd, WM_LBUTTONDOWN, WM_LBUTTONUP);
    const std::vector<Received>& rec = ParentWindow().GetReceived();
    size_t i = 0;
    while (i < rec.size() && !(rec[i].uMsg == WM_NOTIFY && rec[i].uCode == 0x202))
        ++i;
    // Stops the test here if the release notification is missing or is the last message; the next
    // two lines would otherwise index past the end.
    ASSERT_LT(i + 1, rec.size());
    EXPECT_EQ(rec[i + 1].uMsg, (UINT)WM_COMMAND);
    // The library's command names no sending window, unlike its notifications, which carry the
    // button's handle.
    EXPECT_EQ(rec[i + 1].hwndFrom, (HWND)NULL);

    // Plain buttons are the system's alone: no notifications of the library.
    CButton* pPush = Push(40);
    ParentWindow().GetReceived().clear();
    Click(pPush->GetHWnd(), WM_LBUTTONDOWN, WM_LBUTTONUP);
    EXPECT_TRUE(ParentWindow().NotifyCodes().empty());
    EXPECT_TRUE(ParentWindow().LibraryCommands().empty());
}

TEST_F(ButtonTest, LeftClickOnRadioLikeButtonChecksItUnchecksItsGroupAndThenNotifies)
{
    CButton* pA = Ownerdraw(1, WS_GROUP | BS_AUTORADIOBUTTON, 10, 10, 40, 30);
    // Group membership follows the order of the child windows, not their positions. A opens the
    // group with WS_GROUP, B, C and the plain button join it by being created next, and pNext
    // closes it by opening another.
    CButton* pB = Ownerdraw(2, BS_AUTORADIOBUTTON, 60, 10, 40, 30);
    CButton* pC = Ownerdraw(3, BS_AUTORADIOBUTTON, 110, 10, 40, 30);
    // A plain auto radio button in the same group, and the start of the next group.
    CButton* pPlain = Keep(QUOR_CONSTRUCT(CButton, Parent(), (HMENU)4, 160, 10, 60, 30, (DWORD)BS_AUTORADIOBUTTON));
    CButton* pNext = Ownerdraw(5, WS_GROUP | BS_AUTORADIOBUTTON, 10, 60, 40, 30);

    // A, pNext and the plain button all start checked, so a member that loses its check and a
    // neighbour that keeps it can be told apart after the click on B.
    CButton_SetChecked(pA, 1);
    CButton_SetChecked(pNext, 1);
    pPlain->SetChecked(true);
    EXPECT_TRUE(CButton_GetChecked(pPlain));
    // The system's own walk for the plain radio button leaves owner-drawn buttons alone.
    ASSERT_TRUE(CButton_GetChecked(pA));

    ParentWindow().GetReceived().clear();
    Click(pB->GetHWnd(), WM_LBUTTONDOWN, WM_LBUTTONUP);
    EXPECT_TRUE(CButton_GetChecked(pB));
    EXPECT_FALSE(CButton_GetChecked(pA));
    EXPECT_FALSE(CButton_GetChecked(pC));
    EXPECT_FALSE(CButton_GetChecked(pPlain));
    EXPECT_TRUE(CButton_GetChecked(pNext)) << "another group";
    // The press notification saw the button unchecked, the release one checked.
    std::vector<bool> checkedAt;
    for (const Received& r : ParentWindow().GetReceived())
        if (r.uMsg == WM_NOTIFY)
            checkedAt.push_back(r.bChecked);
    // bChecked was recorded when each notification arrived, so the order matters: the release
    // first changes the check state and then notifies. A parent that reads the state in its
    // handler sees the new value.
    EXPECT_EQ(checkedAt, (std::vector<bool>{false, true}));
    EXPECT_EQ(ParentWindow().LibraryCommands(), (std::vector<WPARAM>{2}));

    // Checking C through the export unchecks B.
    CButton_SetCheckedForHWnd(pC->GetHWnd(), 1);
    EXPECT_TRUE(CButton_GetCheckedForHWnd(pC->GetHWnd()));
    EXPECT_FALSE(CButton_GetChecked(pB));
    // A radio-like button alone in its group stays checked.
    CButton_SetChecked(pNext, 0);
    // In a group of one the walk leads back to the button it started from, which must not be
    // unchecked by its own checking.
    CButton_SetChecked(pNext, 1);
    EXPECT_TRUE(CButton_GetChecked(pNext));
}

// The release sends its command to the parent after the release notification; a parent that
// deleted the button from that notification still gets the command, from the handle taken before.
TEST_F(ButtonTest, ParentDeletingTheButtonOnItsReleaseNotificationStillGetsTheCommand)
{
    struct Case {
        const char* szName;
        DWORD dwKind;
        bool bDestroyWindow;
    } cases[] = {
        {"push-like, window destroyed", 0, true},
        {"push-like, window kept", 0, false},
        {"radio-like, window destroyed", WS_GROUP | BS_AUTORADIOBUTTON, true},
        {"radio-like, window kept", WS_GROUP | BS_AUTORADIOBUTTON, false},
    };
    const WNDPROC pfnRecording =
        (WNDPROC)::SetWindowLongPtrW(Parent(), GWLP_WNDPROC, (LONG_PTR)DeletingParentProc);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        CButton* pButton = CButton_ConstructOwnerdrawButton(Parent(), (HMENU)77, 10, 10, 40, 30, 0, c.dwKind);
        ASSERT_NE(pButton, (CButton*)NULL);
        const HWND hButton = pButton->GetHWnd();
        ButtonDeletion deletion = {WM_NOTIFY, WM_LBUTTONUP, c.bDestroyWindow, pButton, pfnRecording, NULL};
        g_pButtonDeletion = &deletion;
        ParentWindow().GetReceived().clear();
        Click(hButton, WM_LBUTTONDOWN, WM_LBUTTONUP);
        std::free(deletion.pReuse);

        EXPECT_EQ(deletion.pButton, (CButton*)NULL) << "the parent deleted the button";
        EXPECT_EQ(ParentWindow().NotifyCodes(), (std::vector<UINT>{0x201, 0x202}));
        EXPECT_EQ(ParentWindow().LibraryCommands(), (std::vector<WPARAM>{77}));
        EXPECT_EQ(::IsWindow(hButton) != FALSE, !c.bDestroyWindow);
        if (::IsWindow(hButton))
            ::DestroyWindow(hButton);
    }
    g_pButtonDeletion = NULL;
    ::SetWindowLongPtrW(Parent(), GWLP_WNDPROC, (LONG_PTR)pfnRecording);
}

// Each release has its own sensitivity, which decides whether it checks the button. Notifying and
// commanding do not depend on it. The steps build on each other, so the check state is reset
// between them.
TEST_F(ButtonTest, CheckStatesFollowTheReleaseSensitivities)
{
    CButton* pCheck = Ownerdraw(1, WS_GROUP | BS_AUTOCHECKBOX);
    HWND hWnd = pCheck->GetHWnd();
    Click(hWnd, WM_LBUTTONDOWN, WM_LBUTTONUP);
    EXPECT_TRUE(CButton_GetChecked(pCheck));
    Click(hWnd, WM_LBUTTONDOWN, WM_LBUTTONUP);
    // Despite the name of the style, a click does not toggle an owner-drawn check box. Going back
    // to unchecked takes an explicit CButton_SetChecked with 0.
    EXPECT_TRUE(CButton_GetChecked(pCheck)) << "a release never unchecks";
    CButton_SetChecked(pCheck, 0);
    EXPECT_FALSE(CButton_GetChecked(pCheck));

    // Right releases check only with their sensitivity on, and never command.
    ParentWindow().GetReceived().clear();
    Click(hWnd, WM_RBUTTONDOWN, WM_RBUTTONUP);
    EXPECT_FALSE(CButton_GetChecked(pCheck));
    CButton_SetStateSensitivityRButtonUp(pCheck, 1);
    EXPECT_TRUE(CButton_GetStateSensitivityRButtonUp(pCheck));
    Click(hWnd, WM_RBUTTONDOWN, WM_RBUTTONUP);
    EXPECT_TRUE(CButton_GetChecked(pCheck));
    // Covers both right clicks above, the one without the sensitivity and the one with it.
    EXPECT_TRUE(ParentWindow().LibraryCommands().empty());

    // Left releases without their sensitivity leave the state alone but still command.
    CButton_SetChecked(pCheck, 0);
    CButton_SetStateSensitivityLButtonUp(pCheck, 0);
    EXPECT_FALSE(CButton_GetStateSensitivityLButtonUp(pCheck));
    Click(hWnd, WM_LBUTTONDOWN, WM_LBUTTONUP);
    EXPECT_FALSE(CButton_GetChecked(pCheck));
    // The record was last cleared before the right clicks, and those command nothing, so the
    // single entry belongs to this left click.
    EXPECT_EQ(ParentWindow().LibraryCommands().size(), 1u);
    // Only the byte 1 switches a sensitivity on.
    CButton_SetStateSensitivityLButtonUp(pCheck, 2);
    EXPECT_FALSE(CButton_GetStateSensitivityLButtonUp(pCheck));

    // A plain owner-drawn button (neither kind) is not checked by a click; a plain push button
    // reports the system's check state.
    CButton* pPlainOd = Ownerdraw(2, WS_GROUP);
    Click(pPlainOd->GetHWnd(), WM_LBUTTONDOWN, WM_LBUTTONUP);
    EXPECT_FALSE(CButton_GetChecked(pPlainOd));
    EXPECT_FALSE(CButton_GetChecked(Push(3)));
    // Built from a raw style and not through an owner-drawn export, so the check state lives in
    // the system button and BM_GETCHECK must agree with the library's getter.
    CButton* pAutoCheck = Keep(QUOR_CONSTRUCT(CButton, Parent(), (HMENU)4, 10, 200, 80, 20, (DWORD)BS_AUTOCHECKBOX));
    CButton_SetChecked(pAutoCheck, 1);
    EXPECT_TRUE(CButton_GetChecked(pAutoCheck));
    EXPECT_EQ(::SendMessageW(pAutoCheck->GetHWnd(), BM_GETCHECK, 0, 0), BST_CHECKED);
}

TEST_F(ButtonTest, OwnerdrawPropertiesAreRefusedByPlainButtons)
{
    CButton* pPush = Push(1);
    struct Case {
        const char* szName;
        void (*pfnCall)(CButton*);
        const wchar_t* wszMessage;
    };
    // Each refused getter still returns a defined value. For the colour it is 0xFF000000, whose
    // high byte is set, so it cannot be mistaken for an RGB colour. Setters return nothing, so
    // their error line is the only sign of refusal.
    const Case cases[] = {
        {"GetOwnerdrawBgColor", [](CButton* p) { EXPECT_EQ(CButton_GetOwnerdrawBgColor(p), 0xFF000000u); },
         L"CButton::GetOwnerdrawBgColor() failed. Style doesn't support owner drawing!\n"},
        {"SetOwnerdrawBgColor", [](CButton* p) { CButton_SetOwnerdrawBgColor(p, 0x123456); },
         L"CButton::SetOwnerdrawBgColor() failed. Style doesn't support owner drawing!\n"},
        {"GetOwnerdrawOrder", [](CButton* p) { EXPECT_FALSE(CButton_GetOwnerdrawOrder(p)); },
         L"CButton::GetOwnerdrawOrder() failed. Style doesn't support owner drawing!\n"},
        {"SetOwnerdrawOrder", [](CButton* p) { CButton_SetOwnerdrawOrder(p, 1); },
         L"CButton::SetOwnerdrawOrder() failed. Style doesn't support owner drawing!\n"},
        {"GetOwnerdrawOrientation", [](CButton* p) { EXPECT_FALSE(CButton_GetOwnerdrawOrientation(p)); },
         L"CButton::GetOwnerdrawOrientation() failed. Style doesn't support owner drawing!\n"},
        {"SetOwnerdrawOrientation", [](CButton* p) { CButton_SetOwnerdrawOrientation(p, 1); },
         L"CButton::SetOwnerdrawOrientation() failed. Style doesn't support owner drawing!\n"},
    };
    size_t nObjects = Quor::CAllocationRegistry::GetObjectCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        // A fresh capture for each case keeps the expected text down to the one line of that call.
        QuorTest::ConsoleCapture cap;
        c.pfnCall(pPush);
        EXPECT_EQ(cap.TextIn(Quor::QUOR_COLOR_ERROR), c.wszMessage);
    }
    // The order and orientation setters were called with 1 above; neither may have left a bit
    // behind in the flags.
    EXPECT_EQ(pPush->GetFlags() & 0x3, 0u);
    EXPECT_EQ(Quor::CAllocationRegistry::GetObjectCount(), nObjects) << "no colour cell for a refused button";
    // Plain buttons are not in the window map: the ForHWnd variants do not find them.
    EXPECT_FALSE(CButton_SetOwnerdrawBgColorForHWnd(pPush->GetHWnd(), 0x10));
    EXPECT_EQ(CButton_GetOwnerdrawBgColorForHWnd(pPush->GetHWnd()), 0xFF000000u);
    EXPECT_FALSE(CButton_SetOwnerdrawBgColorForHWnd(Parent(), 0x10));
}

TEST_F(ButtonTest, OwnerdrawPropertiesStoreWhatTheyAccept)
{
    CButton* p = Ownerdraw(1);
    QuorTest::ConsoleCapture cap;
    // Taken while the button already exists, so it includes the button object but not yet a colour
    // cell. The last line of the test relies on this.
    size_t nObjects = Quor::CAllocationRegistry::GetObjectCount();
    EXPECT_EQ(CButton_GetOwnerdrawBgColor(p), 0xFF000000u);
    CButton_SetOwnerdrawBgColor(p, 0x00FF0000);
    EXPECT_EQ(CButton_GetOwnerdrawBgColor(p), 0x00FF0000u);
    EXPECT_EQ(Quor::CAllocationRegistry::GetObjectCount(), nObjects + 1) << "the colour cell is registered";
    EXPECT_TRUE(CButton_SetOwnerdrawBgColorForHWnd(p->GetHWnd(), 0x00112233));
    EXPECT_EQ(CButton_GetOwnerdrawBgColorForHWnd(p->GetHWnd()), 0x00112233u);
    // Setting a second colour overwrites the existing cell. A new cell for each call would raise
    // the count again.
    EXPECT_EQ(Quor::CAllocationRegistry::GetObjectCount(), nObjects + 1) << "one cell";

    struct ByteCase {
        BYTE bValue;
        bool bExpected;
    };
    // The order of the values matters: 2 follows 1 to show that it switches the property off and
    // is not merely ignored, and the second 1 gives the final 0 something to switch off.
    for (ByteCase c : {ByteCase{1, true}, ByteCase{2, false}, ByteCase{1, true}, ByteCase{0, false}}) {
        CButton_SetOwnerdrawOrder(p, c.bValue);
        EXPECT_EQ(CButton_GetOwnerdrawOrder(p), c.bExpected) << (int)c.bValue;
        CButton_SetOwnerdrawOrientation(p, c.bValue);
        EXPECT_EQ(CButton_GetOwnerdrawOrientation(p), c.bExpected) << (int)c.bValue;
    }

    EXPECT_EQ(CButton_GetOwnerdrawFocusPenStyle(p), PS_DOT);
    struct PenCase {
        int nStyle;
        bool bAccepted;
    };
    // Holds the last accepted style, because a refused one must leave the old value in place.
    // PS_SOLID sets it to 0, the refused 5 (PS_NULL) leaves it at 0, and PS_DASH then moves it to
    // 1.
    int nExpected = PS_DOT;
    // PS_INSIDEFRAME is 6; the 8 of the style list stays accepted as well.
    for (PenCase c : {PenCase{PS_SOLID, true}, PenCase{5, false}, PenCase{PS_DASH, true}, PenCase{PS_INSIDEFRAME, true},
                      PenCase{PS_DASHDOT, true}, PenCase{7, false}, PenCase{PS_DASHDOTDOT, true}, PenCase{-1, false},
                      PenCase{8, true}, PenCase{9, false}, PenCase{PS_DOT, true}}) {
        EXPECT_EQ(CButton_SetOwnerdrawFocusPenStyle(p, c.nStyle), c.bAccepted) << c.nStyle;
        if (c.bAccepted)
            nExpected = c.nStyle;
        EXPECT_EQ(CButton_GetOwnerdrawFocusPenStyle(p), nExpected) << c.nStyle;
    }
    EXPECT_EQ(CButton_GetOwnerdrawFocusPenColor(p), 0u);
    CButton_SetOwnerdrawFocusPenColor(p, 0x00ABCDEF);
    EXPECT_EQ(CButton_GetOwnerdrawFocusPenColor(p), 0x00ABCDEFu);
    // The refused pen styles are reported by the return value alone, without an error line.
    EXPECT_TRUE(cap.TextIn(Quor::QUOR_COLOR_ERROR).empty());

    // The focus bit of the system button's state word.
    EXPECT_FALSE(CButton_GetFocusRect(p));
    CButton_SetFocusRect(p, 1);
    EXPECT_TRUE(CButton_GetFocusRect(p));
    EXPECT_NE(::SendMessageW(p->GetHWnd(), BM_GETSTATE, 0, 0) & BST_FOCUS, 0);
    CButton_SetFocusRect(p, 0);
    EXPECT_FALSE(CButton_GetFocusRect(p));

    // The cell goes with the object.
    ::DestroyWindow(p->GetHWnd());
    // The button was the last one kept, so pop_back() removes exactly this pointer before the
    // object dies.
    _objects.pop_back();
    CWnd_Destruct(reinterpret_cast<Quor::CWnd*>(p));
    // With the colour cell the count was nObjects + 1. Destruction removes the cell and the
    // button, which leaves nObjects - 1; a leaked cell would show as nObjects.
    EXPECT_EQ(Quor::CAllocationRegistry::GetObjectCount(), nObjects - 1);
}

// The last argument of CButton_SetBitmap settles ownership: 0 hands the bitmap to the button, 1
// leaves it with the caller. Ownership passes only when the call succeeds.
TEST_F(ButtonTest, BitmapsHandedOverAreDeletedOnReplaceAndDestroySharedOnesNever)
{
    CButton* p = Keep(CButton_ConstructBitmapButton(Parent(), (HMENU)1, 10, 10, 60, 40, 0));
    HWND hWnd = p->GetHWnd();
    HBITMAP hOwnedA = MakeBitmap();
    HBITMAP hOwnedB = MakeBitmap();
    HBITMAP hShared = MakeBitmap();
    HBITMAP hOwnedD = MakeBitmap();

    EXPECT_TRUE(CButton_SetBitmap(p, hOwnedA, 0));
    EXPECT_EQ((HBITMAP)::SendMessageW(hWnd, BM_GETIMAGE, IMAGE_BITMAP, 0), hOwnedA);
    EXPECT_TRUE(CButton_SetBitmap(p, hOwnedB, 0));
    EXPECT_FALSE(IsBitmapAlive(hOwnedA)) << "an owned bitmap is deleted when replaced";
    EXPECT_TRUE(CButton_SetBitmap(p, hShared, 1));
    EXPECT_FALSE(IsBitmapAlive(hOwnedB));
    EXPECT_TRUE(CButton_SetBitmap(p, hOwnedD, 0));
    EXPECT_TRUE(IsBitmapAlive(hShared)) << "a shared bitmap stays with the caller";
    // Deleting the old owned bitmap without comparing handles would destroy the very bitmap being
    // set.
    EXPECT_TRUE(CButton_SetBitmap(p, hOwnedD, 0)) << "the same bitmap again";
    EXPECT_TRUE(IsBitmapAlive(hOwnedD));

    // An icon button refuses bitmaps and leaves them alone.
    CButton* pIconButton = Keep(CButton_ConstructIconButton(Parent(), (HMENU)2, 80, 10, 60, 40, 0));
    {
        QuorTest::ConsoleCapture cap;
        EXPECT_FALSE(CButton_SetBitmap(pIconButton, hShared, 1));
        EXPECT_EQ(cap.TextIn(Quor::QUOR_COLOR_ERROR), L"CButton::SetBitmap() failed. Style doesn't support bitmap!\n");
        EXPECT_TRUE(IsBitmapAlive(hShared));
        EXPECT_FALSE(CButton_SetIcon(p, NULL, 1));
        // The capture is shared by both refusals in this block, so the text of the first is still
        // in front of the second.
        EXPECT_EQ(cap.TextIn(Quor::QUOR_COLOR_ERROR),
                  L"CButton::SetBitmap() failed. Style doesn't support bitmap!\n"
                  L"CButton::SetIcon() failed. Style doesn't support icon!\n");
    }

    // A style naming both kinds passes the library's test, but the system button takes neither:
    // an owned image it refuses stays with the caller, now and when the button goes.
    CButton* pBoth = Keep(CButton_ConstructBitmapButton(Parent(), (HMENU)3, 150, 10, 60, 40, 0));
    // The bitmap button now carries BS_ICON next to BS_BITMAP, which gets both setters past the
    // library's style test and on to the system button.
    ASSERT_TRUE(CWnd_AddStyleFlag(reinterpret_cast<Quor::CWnd*>(pBoth), BS_ICON));
    HBITMAP hRefused = MakeBitmap();
    HICON hRefusedIcon = MakeIcon(RGB(9, 9, 9));
    EXPECT_FALSE(CButton_SetBitmap(pBoth, hRefused, 0));
    EXPECT_FALSE(CButton_SetIcon(pBoth, hRefusedIcon, 0));
    EXPECT_TRUE(IsBitmapAlive(hRefused));
    EXPECT_TRUE(IsIconAlive(hRefusedIcon));
    _objects.pop_back();
    CWnd_Destruct(reinterpret_cast<Quor::CWnd*>(pBoth));
    // Checked again after destruction, because a handle remembered in spite of the refusal would
    // be deleted only at this point.
    EXPECT_TRUE(IsBitmapAlive(hRefused));
    EXPECT_TRUE(IsIconAlive(hRefusedIcon));
    ::DeleteObject(hRefused);
    ::DestroyIcon(hRefusedIcon);

    // The window goes first, then the object: the owned bitmap it showed is deleted all the same.
    ::DestroyWindow(hWnd);
    // The window's end does not delete the bitmap. The object still owns it and must know the
    // handle itself, since the window can no longer be asked for its image.
    EXPECT_TRUE(IsBitmapAlive(hOwnedD));
    // This button was kept first, so it sits at the front; the icon button behind it stays with
    // the fixture.
    _objects.erase(_objects.begin());
    CWnd_Destruct(reinterpret_cast<Quor::CWnd*>(p));
    EXPECT_FALSE(IsBitmapAlive(hOwnedD));
    EXPECT_TRUE(IsBitmapAlive(hShared));
    ::DeleteObject(hShared);
}

TEST_F(ButtonTest, IconsHandedOverFollowTheSharedByte)
{
    CButton* p = Ownerdraw(1);
    HICON hOwned = MakeIcon(RGB(0, 255, 0));
    HICON hShared = MakeIcon(RGB(255, 0, 0));
    HICON hLast = MakeIcon(RGB(0, 0, 255));
    EXPECT_TRUE(CButton_SetIcon(p, hShared, 1));
    EXPECT_TRUE(CButton_SetIcon(p, hOwned, 0));
    EXPECT_TRUE(IsIconAlive(hShared));
    // NULL is accepted as an image: it empties the button and releases the owned icon like any
    // other replacement.
    EXPECT_TRUE(CButton_SetIcon(p, NULL, 0)) << "taking the icon away";
    EXPECT_FALSE(IsIconAlive(hOwned));
    EXPECT_TRUE(CButton_SetIcon(p, hLast, 0));

    // Destroying the object while its window lives takes the icon back and destroys it.
    _objects.pop_back();
    // Read before the destructor runs, because the pointer is dead afterwards while the window
    // lives on.
    HWND hWnd = p->GetHWnd();
    CWnd_Destruct(reinterpret_cast<Quor::CWnd*>(p));
    EXPECT_FALSE(IsIconAlive(hLast));
    // The living window must not keep the handle of an icon that has just been destroyed.
    EXPECT_EQ(::SendMessageW(hWnd, BM_GETIMAGE, IMAGE_ICON, 0), 0);
    // The window outlives its object: it reaches only the default procedure now.
    ParentWindow().GetReceived().clear();
    ::SendMessageW(hWnd, WM_LBUTTONDOWN, 0, 0);
    EXPECT_TRUE(ParentWindow().NotifyCodes().empty());
    ::DestroyWindow(hWnd);
    EXPECT_TRUE(IsIconAlive(hShared));
    ::DestroyIcon(hShared);
}

TEST_F(ButtonTest, DestroyedWindowLeavesTheWindowMap)
{
    size_t nMapped = MapCount();
    CButton* p = Ownerdraw(1);
    EXPECT_EQ(MapCount(), nMapped + 1);
    HWND hWnd = p->GetHWnd();
    EXPECT_EQ(Quor::CApp::GetInstance()->GetWndFromMapHWND(hWnd), p);
    ::DestroyWindow(hWnd);
    // The entry goes with the window, not with the object, which still exists here. A lookup by
    // the old handle therefore finds nothing and gives the neutral result.
    EXPECT_EQ(MapCount(), nMapped);
    EXPECT_FALSE(CButton_GetCheckedForHWnd(hWnd));
    QuorTest::ConsoleCapture cap;
    _objects.pop_back();
    CWnd_Destruct(reinterpret_cast<Quor::CWnd*>(p));
    std::wstring strLine = L"CButton::~CButton() Destruction of window with 'hWnd' " +
                           std::to_wstring((int)(INT_PTR)hWnd) + L" succeeded.\n";
    // The line contains the old handle value, so the object has to remember it beyond the life of
    // its window.
    EXPECT_NE(cap.Text().find(strLine), std::wstring::npos);
    // The button's line is the only destruction line.
    EXPECT_EQ(cap.Text().find(L"Destruction of window"), cap.Text().rfind(L"Destruction of window")) << cap.Text();
}

TEST_F(ButtonTest, MouseMoveMakesTheButtonHotOnceAndLeavingEndsIt)
{
    // Only a visible window collects an update region.
    CParentWindow visible(NULL, true);
    // Painting and validating first leaves no update region, so a region found later can come only
    // from the mouse message just sent.
    CButton* p = Keep(CButton_ConstructOwnerdrawButton(visible.GetHWnd(), (HMENU)1, 10, 10, 64, 48, 0, 0));
    HWND hWnd = p->GetHWnd();
    ::UpdateWindow(hWnd);
    ::ValidateRect(hWnd, NULL);
    ::SendMessageW(hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(3, 3));
    EXPECT_TRUE(p->IsHot());
    EXPECT_TRUE(::GetUpdateRect(hWnd, NULL, FALSE)) << "repainted as hot";
    ::ValidateRect(hWnd, NULL);
    ::SendMessageW(hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(4, 4));
    EXPECT_TRUE(p->IsHot());
    EXPECT_FALSE(::GetUpdateRect(hWnd, NULL, FALSE)) << "no second repaint";
    ::SendMessageW(hWnd, WM_MOUSELEAVE, 0, 0);
    EXPECT_FALSE(p->IsHot());
    // Leaving changes the look back, so it needs a repaint just as entering does.
    EXPECT_TRUE(::GetUpdateRect(hWnd, NULL, FALSE));
}

namespace {

// Paints the button's handler into a canvas of its size.
void PaintInto(CButton* p, CCanvas& canvas, int cx, int cy)
{
    // The paint structure is filled by hand and the handler is called directly, without WM_PAINT
    // or BeginPaint. The drawing lands in the canvas, where pixels can be read whatever is visible
    // on screen.
    PAINTSTRUCT ps;
    ZeroMemory(&ps, sizeof(ps));
    ps.hdc = canvas.GetHDC();
    RECT rc = {0, 0, cx, cy};
    ps.rcPaint = rc;
    Quor::CPaintContext context(&ps, rc);
    p->OnPaint(p->GetHWnd(), &context);
}

} // namespace

TEST_F(ButtonTest, PlainPaintingFillsFramesMarksAndPlacesTheIcon)
{
    // The plain path is drawn by the library itself, so exact pixels can be expected; with a theme
    // they would depend on the system.
    ThemeScope themes(false);
    const int cx = 64;
    const int cy = 48;
    const COLORREF crBack = RGB(0, 0, 255);
    const COLORREF crIcon = RGB(0, 200, 0);
    CButton* p = Ownerdraw(1, 0, 10, 10, cx, cy);
    CButton_SetOwnerdrawBgColor(p, crBack);
    CCanvas canvas(cx, cy);

    // Background, raised edge, nothing else.
    PaintInto(p, canvas, cx, cy);
    EXPECT_EQ(canvas.Pixel(cx / 2, cy / 2), crBack);
    EXPECT_NE(canvas.Pixel(0, 0), crBack) << "edge";

    // Checked: the mark fills the rectangle shrunk by 5.
    CButton_SetChecked(p, 1);
    PaintInto(p, canvas, cx, cy);
    EXPECT_EQ(canvas.Pixel(5, 5), p->GetCheckMarkColor());
    // For 64 by 48 the shrunk rectangle is (5, 5, 59, 43). Right and bottom are exclusive, so its
    // last pixel is (58, 42), which is cx - 6 and cy - 6.
    EXPECT_EQ(canvas.Pixel(cx - 6, cy - 6), p->GetCheckMarkColor());
    EXPECT_EQ(canvas.Pixel(4, 4), crBack);
    CButton_SetChecked(p, 0);

    // Icon only: centred, moved by one while pushed.
    EXPECT_TRUE(CButton_SetIcon(p, MakeIcon(crIcon), 0));
    // The icon is 16 pixels square, so it starts at (64 - 16) / 2 = 24 and (48 - 16) / 2 = 16 and
    // ends at (39, 31).
    const int x0 = (cx - 16) / 2;
    const int y0 = (cy - 16) / 2;
    PaintInto(p, canvas, cx, cy);
    EXPECT_EQ(canvas.Pixel(x0, y0), crIcon);
    EXPECT_EQ(canvas.Pixel(x0 + 15, y0 + 15), crIcon);
    EXPECT_EQ(canvas.Pixel(x0 - 1, y0), crBack);
    ::SendMessageW(p->GetHWnd(), BM_SETSTATE, TRUE, 0);
    PaintInto(p, canvas, cx, cy);
    EXPECT_EQ(canvas.Pixel(x0, y0), crBack);
    // Pushed, the icon covers (25, 17) to (40, 32): its old first corner shows background again
    // and (40, 32), outside before, is now icon.
    EXPECT_EQ(canvas.Pixel(x0 + 16, y0 + 16), crIcon);
    ::SendMessageW(p->GetHWnd(), BM_SETSTATE, FALSE, 0);

    // Icon and text: the four arrangements put the icon at the margin of its side.
    ::SetWindowTextW(p->GetHWnd(), L"Ab");
    struct Arrangement {
        BYTE bBeside;
        BYTE bIconFirst;
        int x;
        int y;
    };
    // The margin is 8. An icon after the text starts at 64 - 8 - 16 = 40 when beside it and at 48
    // - 8 - 16 = 24 when below it; the other axis stays centred.
    const Arrangement arrangements[] = {
        {1, 1, 8, y0}, {1, 0, cx - 8 - 16, y0}, {0, 1, x0, 8}, {0, 0, x0, cy - 8 - 16}};
    for (const Arrangement& a : arrangements) {
        SCOPED_TRACE(testing::Message() << "beside " << (int)a.bBeside << " first " << (int)a.bIconFirst);
        CButton_SetOwnerdrawOrientation(p, a.bBeside);
        CButton_SetOwnerdrawOrder(p, a.bIconFirst);
        // A colour used nowhere else wipes the previous arrangement, so an area the handler fails
        // to paint cannot pass with old pixels.
        canvas.Fill(RGB(1, 2, 3));
        size_t nBlocks = Quor::CAllocationRegistry::GetBlockCount();
        PaintInto(p, canvas, cx, cy);
        EXPECT_EQ(Quor::CAllocationRegistry::GetBlockCount(), nBlocks) << "text buffer freed";
        EXPECT_EQ(canvas.Pixel(a.x, a.y), crIcon);
        EXPECT_EQ(canvas.Pixel(a.x + 15, a.y + 15), crIcon);
        EXPECT_EQ(canvas.Pixel(a.x - 1, a.y - 1), crBack);
    }

    // Focus frame: a closed outline 3 pixels inside, in the focus pen.
    ::SetWindowTextW(p->GetHWnd(), L"");
    // The default PS_DOT pen leaves gaps, and a probed pixel could fall into one; a solid pen
    // makes the outline continuous.
    CButton_SetOwnerdrawFocusPenStyle(p, PS_SOLID);
    CButton_SetOwnerdrawFocusPenColor(p, RGB(255, 0, 0));
    CButton_SetFocusRect(p, 1);
    PaintInto(p, canvas, cx, cy);
    EXPECT_EQ(canvas.Pixel(3, cy / 2), RGB(255, 0, 0));
    EXPECT_EQ(canvas.Pixel(cx - 4, cy / 2), RGB(255, 0, 0));
    EXPECT_EQ(canvas.Pixel(cx / 2, 3), RGB(255, 0, 0));
    EXPECT_EQ(canvas.Pixel(cx / 2, cy - 4), RGB(255, 0, 0));
    // The outline runs through x = 3 and 60 and y = 3 and 44. The pixel next to it is background
    // again, so the pen is one pixel wide.
    EXPECT_EQ(canvas.Pixel(4, cy / 2), crBack);
}

TEST_F(ButtonTest, FlatPlainPaintingFramesBlackAndWhiteWithTheButtonFace)
{
    ThemeScope themes(false);
    CButton* p = Keep(CButton_ConstructOwnerdrawButton(Parent(), (HMENU)1, 10, 10, 40, 30, 1, 0));
    CCanvas canvas(40, 30);
    PaintInto(p, canvas, 40, 30);
    EXPECT_EQ(canvas.Pixel(0, 0), RGB(0, 0, 0));
    EXPECT_EQ(canvas.Pixel(39, 29), RGB(0, 0, 0));
    EXPECT_EQ(canvas.Pixel(1, 1), RGB(255, 255, 255));
    // No background colour was set on this button, so the system's button face colour is used
    // instead.
    EXPECT_EQ(canvas.Pixel(20, 15), ::GetSysColor(COLOR_BTNFACE));
}

TEST_F(ButtonTest, ThemedPaintingOpensTheButtonThemeUnlessACustomBackgroundIsSet)
{
    ThemeScope themes(true);
    if (!Quor::CThemes::Themed())
        GTEST_SKIP() << "no theme library";
    CButton* p = Ownerdraw(1);
    CCanvas canvas(64, 48);
    canvas.Fill(RGB(1, 2, 3));
    PaintInto(p, canvas, 64, 48);
    // Read only after painting, since painting is what opens the theme. A NULL here means there is
    // no theme data to test with, so the test is skipped and does not fail.
    HTHEME hTheme = p->GetTheme();
    if (!hTheme)
        GTEST_SKIP() << "no \"Button\" theme data";
    EXPECT_NE(canvas.Pixel(32, 24), RGB(1, 2, 3)) << "the theme drew the background";
    // A custom colour takes the plain path even with the theme open.
    CButton_SetOwnerdrawBgColor(p, RGB(0, 0, 255));
    PaintInto(p, canvas, 64, 48);
    EXPECT_EQ(canvas.Pixel(32, 24), RGB(0, 0, 255));
    // Taking the plain path must neither close the handle nor open another one.
    EXPECT_EQ(p->GetTheme(), hTheme) << "opened once and kept";
}

TEST_F(ButtonTest, ExportsRefuseNullAndForeignObjectsWithTheirNeutralResults)
{
    Quor::CStatic* pStatic = Keep(CStatic_ConstructLabel(Parent(), (HMENU)9, 0, 0, 20, 20, 0));
    // A living library object of another type. The cast hides the mismatch from the compiler, so
    // the exports have to detect it at run time.
    CButton* pForeign = reinterpret_cast<CButton*>(pStatic);
    for (CButton* pBad : {(CButton*)nullptr, pForeign}) {
        SCOPED_TRACE(pBad ? "static control" : "NULL");
        QuorTest::ConsoleCapture cap;
        EXPECT_FALSE(CButton_CheckType(pBad));
        EXPECT_EQ(CButton_Show(pBad), (HWND)NULL);
        EXPECT_FALSE(CButton_GetChecked(pBad));
        CButton_SetChecked(pBad, 1);
        EXPECT_FALSE(CButton_GetFocusRect(pBad));
        CButton_SetFocusRect(pBad, 1);
        HBITMAP hBitmap = MakeBitmap();
        EXPECT_FALSE(CButton_SetBitmap(pBad, hBitmap, 0));
        // The bitmap was offered with ownership, but a refused call takes nothing over, so the
        // test still has to delete it.
        EXPECT_TRUE(IsBitmapAlive(hBitmap));
        ::DeleteObject(hBitmap);
        EXPECT_FALSE(CButton_SetIcon(pBad, NULL, 0));
        EXPECT_EQ(CButton_GetOwnerdrawBgColor(pBad), 0xFF000000u);
        CButton_SetOwnerdrawBgColor(pBad, 1);
        EXPECT_EQ(CButton_GetOwnerdrawFocusPenColor(pBad), 0u);
        CButton_SetOwnerdrawFocusPenColor(pBad, 1);
        // The neutral pen style is 2, PS_DOT, the same value a new owner-drawn button reports.
        EXPECT_EQ(CButton_GetOwnerdrawFocusPenStyle(pBad), 2);
        EXPECT_FALSE(CButton_SetOwnerdrawFocusPenStyle(pBad, PS_SOLID));
        EXPECT_FALSE(CButton_GetOwnerdrawOrder(pBad));
        CButton_SetOwnerdrawOrder(pBad, 1);
        EXPECT_FALSE(CButton_GetOwnerdrawOrientation(pBad));
        CButton_SetOwnerdrawOrientation(pBad, 1);
        EXPECT_FALSE(CButton_GetStateSensitivityLButtonUp(pBad));
        CButton_SetStateSensitivityLButtonUp(pBad, 1);
        EXPECT_FALSE(CButton_GetStateSensitivityRButtonUp(pBad));
        CButton_SetStateSensitivityRButtonUp(pBad, 1);
        // Differs from a plain button refusing an owner-draw property, which does print an error
        // line.
        EXPECT_TRUE(cap.Text().empty()) << "no message for a bad object";
    }
    // No handle, a window that is not a control of the library, and a library control that is not
    // a button: the handle variants must treat all three alike.
    for (HWND hWnd : {(HWND)NULL, Parent(), pStatic->GetHWnd()}) {
        EXPECT_FALSE(CButton_GetCheckedForHWnd(hWnd));
        CButton_SetCheckedForHWnd(hWnd, 1);
        EXPECT_EQ(CButton_GetOwnerdrawBgColorForHWnd(hWnd), 0xFF000000u);
        EXPECT_FALSE(CButton_SetOwnerdrawBgColorForHWnd(hWnd, 1));
    }
}
