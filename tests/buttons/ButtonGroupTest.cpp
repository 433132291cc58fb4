// Owner-drawn buttons in awkward places: a radio group walked from a button the walk skips, and a
// parent that deletes the button from inside the button's own notification.
#include "QUOR/AllocationRegistry.h"
#include "QUOR/App.h"
#include "QUOR/Controls/Button.h"
#include "QUOR/QUOR.h"
#include "tests/buttons/ControlsTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <vector>

using namespace ControlsTest;
using Quor::CButton;

namespace {

// Counts the BM_SETCHECK (BST_UNCHECKED) each window of this thread is sent while alive.
class CUncheckCounter {
public:
    CUncheckCounter()
    {
        s_counts.clear();
        _hHook = ::SetWindowsHookExW(WH_CALLWNDPROC, Hook, NULL, ::GetCurrentThreadId());
    }
    ~CUncheckCounter() { ::UnhookWindowsHookEx(_hHook); }
    int Count(HWND hWnd) const { return s_counts.count(hWnd) ? s_counts[hWnd] : 0; }

private:
    static LRESULT CALLBACK Hook(int nCode, WPARAM wParam, LPARAM lParam)
    {
        const CWPSTRUCT* p = (const CWPSTRUCT*)lParam;
        if (nCode == HC_ACTION && p->message == BM_SETCHECK && p->wParam == BST_UNCHECKED)
            ++s_counts[p->hwnd];
        return ::CallNextHookEx(NULL, nCode, wParam, lParam);
    }
    static std::map<HWND, int> s_counts;
    HHOOK _hHook;
};
std::map<HWND, int> CUncheckCounter::s_counts;

class ButtonGroupTest : public ControlsFixture {
protected:
    CButton* Ownerdraw(int nId, DWORD dwKind, int x)
    {
        return CButton_ConstructOwnerdrawButton(Parent(), (HMENU)(INT_PTR)nId, x, 10, 40, 30, 0, dwKind);
    }
};

TEST_F(ButtonGroupTest, RadioWalkFromASkippedButtonUnchecksEveryOtherMemberOnce)
{
    struct Case {
        const char* szName;
        std::function<void(HWND)> fnSkip;
    } cases[] = {
        {"disabled", [](HWND h) { ::EnableWindow(h, FALSE); }},
        {"hidden", [](HWND h) { ::ShowWindow(h, SW_HIDE); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        CButton* pA = Keep(Ownerdraw(1, WS_GROUP | BS_AUTORADIOBUTTON, 10));
        CButton* pB = Keep(Ownerdraw(2, BS_AUTORADIOBUTTON, 60));
        CButton* pC = Keep(Ownerdraw(3, BS_AUTORADIOBUTTON, 110));
        CButton* pNext = Keep(Ownerdraw(4, WS_GROUP | BS_AUTORADIOBUTTON, 160));
        CButton_SetChecked(pA, 1);
        CButton_SetChecked(pNext, 1);
        c.fnSkip(pB->GetHWnd());
        // The walk from B never comes back to B.
        ASSERT_NE(::GetNextDlgGroupItem(Parent(), pB->GetHWnd(), TRUE), pB->GetHWnd());

        CUncheckCounter counter;
        CButton_SetChecked(pB, 1);
        EXPECT_TRUE(CButton_GetChecked(pB));
        EXPECT_FALSE(CButton_GetChecked(pA));
        EXPECT_FALSE(CButton_GetChecked(pC));
        EXPECT_TRUE(CButton_GetChecked(pNext)) << "another group";
        EXPECT_EQ(counter.Count(pA->GetHWnd()), 1);
        EXPECT_EQ(counter.Count(pC->GetHWnd()), 1);
        EXPECT_EQ(counter.Count(pB->GetHWnd()), 0);
        EXPECT_EQ(counter.Count(pNext->GetHWnd()), 0);
        for (CButton* p : {pA, pB, pC, pNext})
            ::DestroyWindow(p->GetHWnd());
    }
}

TEST_F(ButtonGroupTest, ParentDeletingTheButtonFromItsNotificationIsSafe)
{
    struct Case {
        const char* szName;
        UINT uDown, uUp;
        UINT uMsg, uCode;
        bool bDestroyWindow;
        std::vector<UINT> codes; // notifications the parent receives
    } cases[] = {
        {"press", WM_LBUTTONDOWN, WM_LBUTTONUP, WM_NOTIFY, 0x201, true, {0x201}},
        {"press, window kept", WM_LBUTTONDOWN, WM_LBUTTONUP, WM_NOTIFY, 0x201, false, {0x201}},
        {"release", WM_LBUTTONDOWN, WM_LBUTTONUP, WM_NOTIFY, 0x202, true, {0x201, 0x202}},
        {"release, window kept", WM_LBUTTONDOWN, WM_LBUTTONUP, WM_NOTIFY, 0x202, false, {0x201, 0x202}},
        {"library command", WM_LBUTTONDOWN, WM_LBUTTONUP, WM_COMMAND, 0, true, {0x201, 0x202}},
        {"right release", WM_RBUTTONDOWN, WM_RBUTTONUP, WM_NOTIFY, 0x205, true, {0x204, 0x205}},
        {"double click", WM_LBUTTONDBLCLK, 0, WM_NOTIFY, 0x203, false, {0x203}},
    };
    const WNDPROC pfnRecording =
        (WNDPROC)::SetWindowLongPtrW(Parent(), GWLP_WNDPROC, (LONG_PTR)DeletingParentProc);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        const size_t nObjects = Quor::CAllocationRegistry::GetObjectCount();
        const size_t nMapped = Quor::CApp::GetInstance()->GetWndMapCount();
        // Radio-like and checked on both releases, so the release runs its check first.
        CButton* pButton = Ownerdraw(9, WS_GROUP | BS_AUTORADIOBUTTON, 10);
        ASSERT_NE(pButton, (CButton*)NULL);
        CButton_SetStateSensitivityRButtonUp(pButton, 1);
        const HWND hButton = pButton->GetHWnd();
        ButtonDeletion deletion = {c.uMsg, c.uCode, c.bDestroyWindow, pButton, pfnRecording, NULL};
        g_pButtonDeletion = &deletion;
        ParentWindow().GetReceived().clear();

        ::SendMessageW(hButton, c.uDown, MK_LBUTTON, MAKELPARAM(5, 5));
        if (c.uUp && ::IsWindow(hButton))
            ::SendMessageW(hButton, c.uUp, 0, MAKELPARAM(5, 5));
        g_pButtonDeletion = NULL;
        std::free(deletion.pReuse);

        EXPECT_EQ(deletion.pButton, (CButton*)NULL) << "the parent deleted the button";
        EXPECT_EQ(ParentWindow().NotifyCodes(), c.codes);
        EXPECT_EQ(Quor::CAllocationRegistry::GetObjectCount(), nObjects);
        EXPECT_EQ(Quor::CApp::GetInstance()->GetWndMapCount(), nMapped);
        EXPECT_EQ(::IsWindow(hButton) != FALSE, !c.bDestroyWindow);
        if (::IsWindow(hButton)) {
            // Without its object the window gets the default procedure.
            ParentWindow().GetReceived().clear();
            ::SendMessageW(hButton, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
            ::SendMessageW(hButton, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
            EXPECT_TRUE(ParentWindow().NotifyCodes().empty());
            ::DestroyWindow(hButton);
        }
    }
    ::SetWindowLongPtrW(Parent(), GWLP_WNDPROC, (LONG_PTR)pfnRecording);
}

} // namespace
