// Bars whose construction fails after their window exists leave nothing behind, and a status bar
// asked for no parts keeps none.
#include "QUOR/AllocationRegistry.h"
#include "QUOR/App.h"
#include "QUOR/Controls/StatusBar.h"
#include "QUOR/Exception.h"
#include "QUOR/ExceptionSlot.h"
#include "QUOR/QUOR.h"
#include "tests/common/CaptureSinks.h"
#include "tests/menus/MenusTestSupport.h"

#include <gtest/gtest.h>
#include <objbase.h>

#include <string>

using MenusTest::CTestFrame;

namespace {

// What a failed construction must have left as it was.
struct Remains {
    // The initializers take both counts when the object is declared. Declare it after the frame,
    // whose own window and objects then belong to the baseline, and before the call that is to
    // fail.
    size_t nObjects = Quor::CAllocationRegistry::GetObjectCount();
    size_t nMapped = Quor::CApp::GetInstance()->GetWndMapCount();
    void ExpectUnchanged() const
    {
        EXPECT_EQ(Quor::CAllocationRegistry::GetObjectCount(), nObjects);
        EXPECT_EQ(Quor::CApp::GetInstance()->GetWndMapCount(), nMapped);
        // An exception that was both delivered to the caller and left in the slot would surface
        // again at some later call.
        EXPECT_FALSE(Quor::CExceptionSlot::HasPending());
    }
};

// While alive, keeps an exception in the slot when a window of this thread is sent uMsg, as a
// window procedure on the way would; the window is remembered.
class CKeptOnMessage {
public:
    // The statics are set before the hook is installed, so its first call already sees the right
    // message. They are shared, so only one instance may be alive at a time.
    explicit CKeptOnMessage(UINT uMsg)
    {
        s_uMsg = uMsg;
        s_hWnd = NULL;
        _hHook = ::SetWindowsHookExW(WH_CALLWNDPROC, Hook, NULL, ::GetCurrentThreadId());
    }
    ~CKeptOnMessage() { ::UnhookWindowsHookEx(_hHook); }
    // Static state, so the handle stays readable after the window is destroyed, until the next
    // instance resets it.
    static HWND Window() { return s_hWnd; }

private:
    // WH_CALLWNDPROC hooks run before the target window procedure gets the sent message.
    static LRESULT CALLBACK Hook(int nCode, WPARAM wParam, LPARAM lParam)
    {
        const CWPSTRUCT* p = (const CWPSTRUCT*)lParam;
        // The remembered window doubles as a flag: only the first matching message stores an
        // exception, and later ones pass untouched.
        if (nCode == HC_ACTION && p->message == s_uMsg && !s_hWnd) {
            s_hWnd = p->hwnd;
            try {
                // Thrown only to be captured: it must not leave the hook, which is called by the
                // system. The sender of the message continues normally, and the exception waits in
                // the slot.
                throw Quor::CArgumentException(L"kept on the way");
            } catch (...) {
                Quor::CExceptionSlot::StoreCurrent();
            }
        }
        return ::CallNextHookEx(NULL, nCode, wParam, lParam);
    }
    static UINT s_uMsg;
    static HWND s_hWnd;
    HHOOK _hHook;
};
UINT CKeptOnMessage::s_uMsg = 0;
HWND CKeptOnMessage::s_hWnd = NULL;

TEST(BarCleanup, ToolBarFailingAfterItsWindowExistsDestroysWindowAndImageLists)
{
    struct Case {
        const char* szName;
        UINT uMsg;
        // Compared with 2 below: with 2 both image list messages must appear in the console text,
        // with 0 both must be missing.
        int nImageLists; // made before the failure
    } cases[] = {
        {"before the image lists", TB_SETBITMAPSIZE, 0},
        {"after both image lists", TB_SETDISABLEDIMAGELIST, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        CTestFrame frame;
        Remains remains;
        QuorTest::ConsoleCapture console;
        {
            // The inner scope removes the hook before the second tool bar is created further down.
            CKeptOnMessage kept(c.uMsg);
            try {
                CMainFrame_ToolBarCreateAndRegister(frame.Get(), frame.GetHWnd(), 7, 16, 2);
                ADD_FAILURE() << "no exception";
            } catch (const Quor::CArgumentException& e) {
                EXPECT_STREQ(e.GetMessageText(), L"kept on the way");
            }
            // Checked first because IsWindow(NULL) is false too: without it the next check would
            // pass even if the message was never sent.
            ASSERT_NE(kept.Window(), (HWND)NULL);
            EXPECT_FALSE(::IsWindow(kept.Window()));
        }
        EXPECT_EQ(CMainFrame_GetToolBar(frame.Get()), (Quor::CToolBar*)NULL);
        remains.ExpectUnchanged();
        const std::wstring strInfo = console.TextIn(Quor::QUOR_COLOR_INFORMATION);
        EXPECT_EQ(strInfo.find(L"enabled image list with") != std::wstring::npos, c.nImageLists == 2) << strInfo;
        EXPECT_EQ(strInfo.find(L"disabled image list with") != std::wstring::npos, c.nImageLists == 2) << strInfo;
        // The frame still takes a tool bar.
        EXPECT_NE(CMainFrame_ToolBarCreateAndRegister(frame.Get(), frame.GetHWnd(), 7, 16, 2), (Quor::CToolBar*)NULL);
    }
}

TEST(BarCleanup, ReBarWhoseBandInsertionThrowsDeletesItsToolBarAndDestroysItsWindow)
{
    CTestFrame frame;
    Remains remains;
    HWND hReBar = NULL;
    // The program's hook throws at the re bar's first notification (its band going in).
    MenusTest::g_fnFrameHook = [&](HWND, UINT uMsg, WPARAM, LPARAM lParam) -> bool {
        // The cast is made for every message, but the pointer is read only once the message is
        // known to be WM_NOTIFY.
        const NMHDR* pnm = (const NMHDR*)lParam;
        // hReBar is set just before the throw, so the hook throws once and lets everything after
        // that through, including messages sent during the cleanup.
        if (uMsg != WM_NOTIFY || hReBar)
            return true;
        wchar_t wszClass[32] = {};
        ::GetClassNameW(pnm->hwndFrom, wszClass, 31);
        if (wcscmp(wszClass, REBARCLASSNAMEW) != 0)
            return true;
        hReBar = pnm->hwndFrom;
        throw Quor::CArgumentException(L"thrown by the hook");
    };
    QuorTest::ConsoleCapture console;
    try {
        CMainFrame_ReBarCreateAndRegister(frame.Get(), frame.GetHWnd(), 3, 16, 2);
        ADD_FAILURE() << "no exception";
    } catch (const Quor::CArgumentException& e) {
        EXPECT_STREQ(e.GetMessageText(), L"thrown by the hook");
    }
    // Cleared before the assertion below, which can leave the test early: the lambda refers to the
    // local hReBar and must not outlive it. The second re bar is also created without it.
    MenusTest::g_fnFrameHook = nullptr;
    ASSERT_NE(hReBar, (HWND)NULL);
    EXPECT_FALSE(::IsWindow(hReBar));
    // FindWindowExW searches direct children only, so this catches a tool bar left behind under
    // the frame itself.
    EXPECT_EQ(::FindWindowExW(frame.GetHWnd(), NULL, TOOLBARCLASSNAMEW, NULL), (HWND)NULL);
    EXPECT_EQ(CMainFrame_GetReBar(frame.Get()), (Quor::CReBar*)NULL);
    remains.ExpectUnchanged();
    // Its tool bar was deleted with both image lists.
    const std::wstring strInfo = console.TextIn(Quor::QUOR_COLOR_INFORMATION);
    EXPECT_NE(strInfo.find(L"CToolBar::~CToolBar() Destruction of disabled image list with"), std::wstring::npos);
    EXPECT_NE(CMainFrame_ReBarCreateAndRegister(frame.Get(), frame.GetHWnd(), 3, 16, 2), (Quor::CReBar*)NULL);
}

TEST(BarCleanup, StatusBarAskedForNoPartsKeepsNone)
{
    float fractions[] = {0.5f, 0.5f};
    // The array holds two fractions in every round, so only the count says that there are no
    // parts; negative counts must give the same result as 0.
    for (int nParts : {0, -1, -3}) {
        SCOPED_TRACE(nParts);
        CTestFrame frame;
        // Taken after the frame exists, so the difference covers just the creation of the status
        // bar.
        const size_t nBlocks = Quor::CAllocationRegistry::GetBlockCount();
        Quor::CStatusBar* pStatusBar =
            CMainFrame_StatusBarCreateAndRegister(frame.Get(), frame.GetHWnd(), 2001, nParts, fractions);
        ASSERT_NE(pStatusBar, (Quor::CStatusBar*)NULL);
        EXPECT_EQ(pStatusBar->GetPartCount(), 0);
        EXPECT_EQ(Quor::CAllocationRegistry::GetBlockCount(), nBlocks) << "no fractions are kept";
        ::SendMessageW(pStatusBar->GetHWnd(), WM_SIZE, 0, MAKELPARAM(300, 20));
        // The two counts differ on purpose: the object reports 0 parts, while the native control
        // still has 1 after the WM_SIZE. That is why text can be set and read at index 0 below.
        EXPECT_EQ(::SendMessageW(pStatusBar->GetHWnd(), SB_GETPARTS, 0, 0), 1) << "the control's single part";
        CStatusBar_SetText(pStatusBar, 0, L"Ready");
        // The text is returned in COM task memory, which the caller has to free.
        wchar_t* wszText = CStatusBar_GetCoText(pStatusBar, 0);
        ASSERT_NE(wszText, (wchar_t*)NULL);
        EXPECT_STREQ(wszText, L"Ready");
        ::CoTaskMemFree(wszText);
    }
}

} // namespace
