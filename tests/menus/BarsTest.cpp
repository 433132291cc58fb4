// Tool bar, re bar and status bar made by the frame: buttons, states and tool tips read back with
// the controls' own messages, status-bar parts and texts, the re bar's band, one bar of a kind,
// the frame's layout below and above its bars, and what the frame owns.
#include "QUOR/AllocationRegistry.h"
#include "QUOR/App.h"
#include "QUOR/Controls/MainFrame.h"
#include "QUOR/Controls/ReBar.h"
#include "QUOR/Controls/StatusBar.h"
#include "QUOR/Controls/ToolBar.h"
#include "QUOR/Exception.h"
#include "QUOR/Layouter/Layouter.h"
#include "QUOR/QUOR.h"
#include "tests/common/CaptureSinks.h"
#include "tests/menus/MenusTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using MenusTest::CTestFrame;

namespace {

// Builds the kind of bitmap the tool bar can make a grey copy of: device-dependent and in the
// screen's own format. The caller owns the result and has to delete it with DeleteObject.
HBITMAP ScreenBitmap(int nSize, COLORREF crColor)
{
    HDC hScreen = ::GetDC(NULL);
    // The bitmap is made from the screen DC, not from the memory DC: a fresh memory DC holds a
    // monochrome bitmap, and a bitmap compatible with it would have lost the colour.
    HBITMAP hBitmap = ::CreateCompatibleBitmap(hScreen, nSize, nSize);
    HDC hDC = ::CreateCompatibleDC(hScreen);
    // The old bitmap is kept so that it can be selected back before the DC goes. A bitmap can be
    // selected into one DC at a time, so the returned one must be free of this DC for its next
    // user.
    HGDIOBJ hOld = ::SelectObject(hDC, hBitmap);
    RECT rc = {0, 0, nSize, nSize};
    HBRUSH hBrush = ::CreateSolidBrush(crColor);
    ::FillRect(hDC, &rc, hBrush);
    ::DeleteObject(hBrush);
    ::SelectObject(hDC, hOld);
    ::DeleteDC(hDC);
    ::ReleaseDC(NULL, hScreen);
    return hBitmap;
}

// Builds the counterpart of ScreenBitmap: a bitmap of the same shape, but a DIB section with 8
// bits per pixel, which the tool bar refuses to turn grey. The caller deletes it with
// DeleteObject.
HBITMAP DibSection(int nSize)
{
    BITMAPINFO bmi;
    ZeroMemory(&bmi, sizeof(bmi));
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = nSize;
    bmi.bmiHeader.biHeight = nSize;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 8;
    void* pBits = NULL;
    return ::CreateDIBSection(NULL, &bmi, DIB_RGB_COLORS, &pBits, NULL, 0);
}

// Gives the client height of a bar. The layout test takes these heights off the frame's client
// height to get the space left for the content.
int Height(HWND hWnd)
{
    RECT rc;
    ::GetClientRect(hWnd, &rc);
    return rc.bottom - rc.top;
}

// Resizes the frame so that its client area has the given size.
void SetClientSize(HWND hWnd, int cx, int cy)
{
    // The wanted client rectangle is grown by borders, caption and menu. Its left and top become
    // negative that way, so the window size is right minus left and bottom minus top.
    // AdjustWindowRectEx counts one menu line only, so the tests check the client size they got
    // before relying on it.
    RECT rc = {0, 0, cx, cy};
    ::AdjustWindowRectEx(&rc, (DWORD)::GetWindowLongW(hWnd, GWL_STYLE), ::GetMenu(hWnd) != NULL,
                         (DWORD)::GetWindowLongW(hWnd, GWL_EXSTYLE));
    ::SetWindowPos(hWnd, NULL, 0, 0, rc.right - rc.left, rc.bottom - rc.top, SWP_NOMOVE | SWP_NOZORDER);
}

// A window object of the test over a plain child window; the frame owns it once registered.
class CContentWnd : public Quor::CWnd {
public:
    explicit CContentWnd(HWND hWndParent)
    {
        SetParentHWnd(hWndParent);
        // The 10 by 10 start size matches none of the sizes the layout test expects, so a match
        // there shows that the layout really moved the window.
        SetHWnd(::CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, hWndParent, NULL,
                                  ::GetModuleHandleW(NULL), NULL));
    }
    ~CContentWnd() override { ReleaseHWnd(); }
};

} // namespace

// Takes one tool bar through creation, buttons, states and showing. The steps build on each other:
// positions 0 to 9 and image indexes 0 to 7 count everything added before, so a button put in
// between shifts the numbers checked after it.
TEST(ToolBar, ButtonsStatesAndImagesReadBackWithTheControlsMessages)
{
    CTestFrame frame;
    Quor::CToolBar* pToolBar = CMainFrame_ToolBarCreateAndRegister(frame.Get(), frame.GetHWnd(), 1001, 16, 5);
    ASSERT_NE(pToolBar, (Quor::CToolBar*)NULL);
    EXPECT_EQ(CMainFrame_GetToolBar(frame.Get()), pToolBar);
    HWND hToolBar = CMainFrame_HToolBar(frame.Get());
    ASSERT_NE(hToolBar, (HWND)NULL);
    EXPECT_EQ(::GetParent(hToolBar), frame.GetHWnd());
    EXPECT_EQ(::GetDlgCtrlID(hToolBar), 1001);
    EXPECT_EQ(Quor::CApp::GetInstance()->GetWndFromMapHWND(hToolBar), (Quor::CWnd*)pToolBar);
    EXPECT_EQ((WNDPROC)::GetWindowLongPtrW(hToolBar, GWLP_WNDPROC), &Quor::CToolBar::StaticToolBarWindowProc);
    EXPECT_FALSE(::GetWindowLongW(hToolBar, GWL_STYLE) & WS_VISIBLE) << "shown by Show only";

    HBITMAP hImage = ScreenBitmap(16, RGB(0, 128, 255));
    // Five images announced: the slots left count down past zero.
    const int expected[] = {4, 3, 2, 1, 0, -1};
    // The result is the announced count less the images added so far: 5 - 1 = 4 for the first
    // call, 5 - 6 = -1 for the sixth. The negative result is no refusal, as the sixth button and
    // its image are in the counts below.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(CToolBar_AddButton(pToolBar, hImage, NULL, 100 + i, TBSTATE_ENABLED, BTNS_BUTTON, 0, false, true),
                  expected[i]);
    EXPECT_EQ(::SendMessageW(hToolBar, TB_BUTTONCOUNT, 0, 0), 6);
    EXPECT_EQ(ImageList_GetImageCount(pToolBar->GetEnabledImageList()), 6);
    EXPECT_EQ(ImageList_GetImageCount(pToolBar->GetDisabledImageList()), 6) << "grey copies of screen bitmaps";
    TBBUTTON button;
    ZeroMemory(&button, sizeof(button));
    ASSERT_TRUE(::SendMessageW(hToolBar, TB_GETBUTTON, 5, (LPARAM)&button));
    EXPECT_EQ(button.idCommand, 105);
    EXPECT_EQ(button.iBitmap, 5);

    // A separator first takes a position of its own; a button without an image shows the last one.
    EXPECT_EQ(CToolBar_AddButton(pToolBar, NULL, NULL, 110, TBSTATE_ENABLED, BTNS_CHECK, 7, true, true), -1);
    // One call added two entries, 6 + 2 = 8: the separator at position 6 and the button at
    // position 7. No image was passed, so the slots left stayed at -1.
    EXPECT_EQ(::SendMessageW(hToolBar, TB_BUTTONCOUNT, 0, 0), 8);
    ASSERT_TRUE(::SendMessageW(hToolBar, TB_GETBUTTON, 6, (LPARAM)&button));
    EXPECT_TRUE(button.fsStyle & TBSTYLE_SEP);
    ASSERT_TRUE(::SendMessageW(hToolBar, TB_GETBUTTON, 7, (LPARAM)&button));
    EXPECT_EQ(button.idCommand, 110);
    // Six images have the indexes 0 to 5, so 5 is the last one added.
    EXPECT_EQ(button.iBitmap, 5);

    // A DIB section gets no grey copy, and says so; it stands in the disabled list itself, so the
    // disabled images of later buttons stay at their positions.
    {
        // The capture lives in a block of its own and starts before the call. The captured text is
        // compared as a whole, so a second error line would fail the test too.
        QuorTest::ConsoleCapture capture;
        HBITMAP hDib = DibSection(16);
        CToolBar_AddButton(pToolBar, hDib, NULL, 111, TBSTATE_ENABLED, BTNS_BUTTON, 0, false, false);
        ::DeleteObject(hDib);
        EXPECT_EQ(capture.TextIn(Quor::QUOR_COLOR_ERROR),
                  L"CToolBar::AddButton() Unable to create gray scale bitmap from source bitmap, that is a DIB or "
                  L"doesn't match the screen format.\n");
        // Six screen bitmaps and the DIB section make 7 in both lists. The DIB section is already
        // deleted here, so the lists have to hold copies of their own.
        EXPECT_EQ(ImageList_GetImageCount(pToolBar->GetEnabledImageList()), 7);
        EXPECT_EQ(ImageList_GetImageCount(pToolBar->GetDisabledImageList()), 7);
        CToolBar_AddButton(pToolBar, hImage, NULL, 112, TBSTATE_ENABLED, BTNS_BUTTON, 0, false, false);
        EXPECT_EQ(ImageList_GetImageCount(pToolBar->GetDisabledImageList()), 8);
        // Position 9 follows six buttons, the separator, 110 and 111. Image 7 follows the six
        // first images and the DIB section. One index serves both lists, so they must grow in
        // step.
        ASSERT_TRUE(::SendMessageW(hToolBar, TB_GETBUTTON, 9, (LPARAM)&button));
        EXPECT_EQ(button.idCommand, 112);
        EXPECT_EQ(button.iBitmap, 7);
    }
    // GetObjectType gives 0 for a handle that was deleted, so this fails if the tool bar had taken
    // the bitmap over.
    EXPECT_TRUE(::GetObjectType(hImage) == OBJ_BITMAP) << "the image stays the caller's";
    ::DeleteObject(hImage);

    // Check and enable states.
    CToolBar_CheckButton(pToolBar, 110, true);
    EXPECT_TRUE(::SendMessageW(hToolBar, TB_GETSTATE, 110, 0) & TBSTATE_CHECKED);
    CToolBar_EnableButton(pToolBar, 110, false);
    // TB_GETSTATE looks the button up by its command id, here 110, and not by its position 7. The
    // result holds all state bits at once, so one reading serves both checks.
    LRESULT lState = ::SendMessageW(hToolBar, TB_GETSTATE, 110, 0);
    EXPECT_FALSE(lState & TBSTATE_ENABLED);
    EXPECT_TRUE(lState & TBSTATE_CHECKED) << "enabling leaves the check alone";
    // The check is taken off while the button is still disabled, and only then is it enabled. Each
    // call has to change its own bit whatever the other one holds.
    CToolBar_CheckButton(pToolBar, 110, false);
    CToolBar_EnableButton(pToolBar, 110, true);
    lState = ::SendMessageW(hToolBar, TB_GETSTATE, 110, 0);
    EXPECT_TRUE(lState & TBSTATE_ENABLED);
    EXPECT_FALSE(lState & TBSTATE_CHECKED);

    EXPECT_EQ(CToolBar_Show(pToolBar), hToolBar);
    // The style bit is read because IsWindowVisible also asks the parents and would give FALSE
    // under a hidden frame.
    EXPECT_TRUE(::GetWindowLongW(hToolBar, GWL_STYLE) & WS_VISIBLE) << "the frame itself is hidden";
    EXPECT_GT(Height(hToolBar), 16);

    // Wrong objects.
    Quor::CToolBar* pWrong = reinterpret_cast<Quor::CToolBar*>(frame.Get());
    // The pointer leads to a live object of another class, so a test against NULL alone would let
    // it through. The functions answer with 0 or NULL and do not throw.
    EXPECT_EQ(CToolBar_AddButton(pWrong, NULL, NULL, 1, 0, 0, 0, false, false), 0);
    EXPECT_EQ(CToolBar_Show(pWrong), (HWND)NULL);
    EXPECT_EQ(CToolBar_Show(NULL), (HWND)NULL);
    CToolBar_CheckButton(NULL, 1, true);
    EXPECT_EQ(CMainFrame_HToolBar(reinterpret_cast<Quor::CMainFrame*>(pToolBar)), (HWND)NULL);
}

// Asks for the texts by sending the notification a tool tip control would send, so no mouse and no
// visible window are needed.
TEST(ToolBar, ToolTipTextsAnswerTheToolTipsQuestion)
{
    CTestFrame frame;
    Quor::CToolBar* pToolBar = CMainFrame_ToolBarCreateAndRegister(frame.Get(), frame.GetHWnd(), 1001, 16, 2);
    ASSERT_NE(pToolBar, (Quor::CToolBar*)NULL);
    HWND hToolBar = CToolBar_Show(pToolBar);
    CToolBar_AddButton(pToolBar, NULL, NULL, 201, TBSTATE_ENABLED, BTNS_BUTTON, 0, false, true);

    // Serves as a marker: the question goes out with this text already filled in, so reading "own"
    // back means the tool bar wrote nothing. It stands outside the lambda because the returned
    // structure still points to it.
    wchar_t wszOwn[] = L"own";
    auto ask = [&](UINT uId) {
        NMTTDISPINFOW info;
        ZeroMemory(&info, sizeof(info));
        // The sender is the tool bar's real tool tip control, so the notification looks like one
        // raised by the control itself.
        info.hdr.hwndFrom = (HWND)::SendMessageW(hToolBar, TB_GETTOOLTIPS, 0, 0);
        info.hdr.idFrom = uId;
        info.hdr.code = TTN_GETDISPINFOW;
        info.lpszText = wszOwn;
        ::SendMessageW(hToolBar, WM_NOTIFY, uId, (LPARAM)&info);
        return info;
    };

    wchar_t wszText[] = L"Open an icon";
    CToolBar_SetButtonToolTip(pToolBar, 201, wszText);
    wszText[0] = L'X'; // the tool bar keeps a copy
    NMTTDISPINFOW info = ask(201);
    // The structure was zeroed before the question, so this handle can only have been written
    // while it was answered.
    EXPECT_EQ(info.hinst, Quor::CApp::GetInstance()->GetHInstance());
    ASSERT_NE(info.lpszText, (LPWSTR)NULL);
    EXPECT_STREQ(info.lpszText, L"Open an icon");

    CToolBar_SetButtonToolTip(pToolBar, 201, L"Open");
    EXPECT_STREQ(ask(201).lpszText, L"Open") << "a second text replaces the first";
    // No button has the id 202 and no text was set for it. Passing NULL is still allowed and
    // leaves no entry, while for 201 further down it removes the text that was there.
    CToolBar_SetButtonToolTip(pToolBar, 202, NULL);
    EXPECT_EQ(pToolBar->GetButtonToolTip(202), (const wchar_t*)NULL);
    EXPECT_STREQ(ask(202).lpszText, L"own") << "no text for an id without one";
    CToolBar_SetButtonToolTip(pToolBar, 201, NULL);
    EXPECT_EQ(pToolBar->GetButtonToolTip(201), (const wchar_t*)NULL);
    EXPECT_STREQ(ask(201).lpszText, L"own");
}

// The re bar brings a tool bar of its own, reached through CReBar_GetFistToolBar. The frame's tool
// bar getters keep giving NULL, so code that wants the buttons has to go through the re bar.
TEST(ReBar, OneBandHoldsTheReBarsOwnToolBar)
{
    CTestFrame frame;
    Quor::CReBar* pReBar = CMainFrame_ReBarCreateAndRegister(frame.Get(), frame.GetHWnd(), 7, 16, 4);
    ASSERT_NE(pReBar, (Quor::CReBar*)NULL);
    EXPECT_EQ(CMainFrame_GetReBar(frame.Get()), pReBar);
    EXPECT_EQ(CMainFrame_GetToolBar(frame.Get()), (Quor::CToolBar*)NULL);
    EXPECT_EQ(CMainFrame_HToolBar(frame.Get()), (HWND)NULL);
    HWND hReBar = pReBar->GetHWnd();
    EXPECT_EQ(Quor::CApp::GetInstance()->GetWndFromMapHWND(hReBar), (Quor::CWnd*)pReBar);

    Quor::CToolBar* pToolBar = CReBar_GetFistToolBar(pReBar);
    ASSERT_NE(pToolBar, (Quor::CToolBar*)NULL);
    EXPECT_TRUE(Quor::CAllocationRegistry::IsObjectRegistered(pToolBar));
    EXPECT_EQ(::GetParent(pToolBar->GetHWnd()), hReBar);
    // The id passed for the re bar ends up on the tool bar inside it.
    EXPECT_EQ(::GetDlgCtrlID(pToolBar->GetHWnd()), 7);

    ASSERT_EQ(::SendMessageW(hReBar, RB_GETBANDCOUNT, 0, 0), 1);
    REBARBANDINFOW band;
    ZeroMemory(&band, sizeof(band));
    // The size tells the control which layout of the structure is meant. The V6 size leaves out
    // the later members and is understood by older common controls too, where the full size can be
    // refused.
    band.cbSize = REBARBANDINFOW_V6_SIZE;
    band.fMask = RBBIM_CHILD | RBBIM_CHILDSIZE | RBBIM_STYLE;
    ASSERT_TRUE(::SendMessageW(hReBar, RB_GETBANDINFOW, 0, (LPARAM)&band));
    EXPECT_EQ(band.hwndChild, pToolBar->GetHWnd());
    // Width and height come packed in one DWORD, width in the low word. For a button of 23 by 22
    // the band would need 4 * 23 = 92 across and 22 + 6 = 28 down.
    const DWORD dwButton = pReBar->GetFirstButtonSize();
    ASSERT_NE(dwButton, 0u);
    EXPECT_EQ(band.cxMinChild, 4u * LOWORD(dwButton)) << "room for the four buttons";
    EXPECT_EQ(band.cyMinChild, HIWORD(dwButton) + 6u);
    EXPECT_TRUE(band.fStyle & RBBS_NOGRIPPER);

    EXPECT_EQ(CReBar_Show(pReBar), hReBar);
    EXPECT_EQ(CReBar_Show(NULL), (HWND)NULL);
    // A tool bar passed as a re bar is a live object of the wrong class and gives NULL, as a NULL
    // pointer does for CReBar_Show.
    EXPECT_EQ(CReBar_GetFistToolBar(reinterpret_cast<Quor::CReBar*>(pToolBar)), (Quor::CToolBar*)NULL);
}

TEST(StatusBar, PartsFollowTheFractionsAndTextsReadBack)
{
    CTestFrame frame;
    float fractions[] = {0.5f, 0.5f};
    Quor::CStatusBar* pStatusBar =
        CMainFrame_StatusBarCreateAndRegister(frame.Get(), frame.GetHWnd(), 2001, 2, fractions);
    ASSERT_NE(pStatusBar, (Quor::CStatusBar*)NULL);
    fractions[0] = 0.9f; // the bar keeps a copy
    EXPECT_EQ(CMainFrame_GetStatusBar(frame.Get()), pStatusBar);
    HWND hStatus = pStatusBar->GetHWnd();
    ASSERT_NE(hStatus, (HWND)NULL);
    EXPECT_EQ(::GetDlgCtrlID(hStatus), 2001);
    EXPECT_EQ(Quor::CApp::GetInstance()->GetWndFromMapHWND(hStatus), (Quor::CWnd*)pStatusBar);

    // 301 pixels wide: 150 and 300.
    SetClientSize(frame.GetHWnd(), 301, 200);
    RECT rc;
    ::GetClientRect(hStatus, &rc);
    // The edges below hold for this width only, so the test stops here if the status bar did not
    // follow the frame.
    ASSERT_EQ(rc.right, 301);
    int edges[4] = {};
    ASSERT_EQ(::SendMessageW(hStatus, SB_GETPARTS, 4, (LPARAM)edges), 2);
    EXPECT_EQ(edges[0], 150);
    // Each part is cut to whole pixels before it is added: 0.5 * 301 = 150.5 gives 150, and 150 +
    // 150 = 300. Adding the fractions first would give 301, which is why the width is odd.
    EXPECT_EQ(edges[1], 300);

    CStatusBar_SetText(pStatusBar, 0, L"Ready");
    // Part index and drawing flags share one argument: the low byte picks the part, the SBT_ flags
    // lie above it. The text therefore goes to part 1 and is read back with the plain index.
    CStatusBar_SetText(pStatusBar, 1 | SBT_NOBORDERS, L"16 x 16");
    wchar_t wszRead[64] = {};
    ::SendMessageW(hStatus, SB_GETTEXTW, 1, (LPARAM)wszRead);
    EXPECT_STREQ(wszRead, L"16 x 16");

    wchar_t* wszText = CStatusBar_GetText(pStatusBar, 0);
    ASSERT_NE(wszText, (wchar_t*)NULL);
    EXPECT_STREQ(wszText, L"Ready");
    // The caller owns the returned global block. It is also entered in the registry, so the caller
    // both frees it and takes it off the registry.
    EXPECT_TRUE(Quor::CAllocationRegistry::IsBlockRegistered(wszText));
    ::GlobalFree(wszText);
    UnregisterGlobalFree(wszText, __FILE__, __LINE__);

    // This variant returns memory of the COM task allocator. CoTaskMemFree knows nothing of the
    // registry, so an unchanged count after it shows that the text was never entered there.
    size_t nBlocks = Quor::CAllocationRegistry::GetBlockCount();
    wchar_t* wszCo = CStatusBar_GetCoText(pStatusBar, 1);
    ASSERT_NE(wszCo, (wchar_t*)NULL);
    EXPECT_STREQ(wszCo, L"16 x 16");
    ::CoTaskMemFree(wszCo);
    EXPECT_EQ(Quor::CAllocationRegistry::GetBlockCount(), nBlocks);

    // A text too long for the control's 16-bit lengths is cut, and read back whole.
    std::wstring strLong(40000, L'w');
    CStatusBar_SetText(pStatusBar, 0, strLong.c_str());
    wszText = CStatusBar_GetText(pStatusBar, 0);
    ASSERT_NE(wszText, (wchar_t*)NULL);
    // The 40000 characters lie above the limit, so the length read back is the limit itself. The
    // registry steps are the same as for a short text.
    EXPECT_EQ(wcslen(wszText), Quor::CStatusBar::kMaxTextChars);
    ::GlobalFree(wszText);
    UnregisterGlobalFree(wszText, __FILE__, __LINE__);

    CStatusBar_SetText(pStatusBar, 1, L"");
    // An empty part and a wrong object give the same answer, NULL, so there is nothing to free in
    // either case. Callers cannot tell the two apart by the result.
    EXPECT_EQ(CStatusBar_GetText(pStatusBar, 1), (wchar_t*)NULL) << "an empty part gives NULL";
    EXPECT_EQ(CStatusBar_GetCoText(pStatusBar, 1), (wchar_t*)NULL);
    EXPECT_EQ(CStatusBar_GetText(NULL, 0), (wchar_t*)NULL);
    EXPECT_EQ(CStatusBar_GetCoText(reinterpret_cast<Quor::CStatusBar*>(frame.Get()), 0), (wchar_t*)NULL);
}

namespace {

// Lies in the range Windows leaves to applications, so no system or control message sets off the
// throw by accident.
const UINT kThrowInFrame = WM_APP + 41;
// The procedure that was in place before the test put its own in front. It is a global because a
// window procedure gets no context argument, and it has to be set before the next message reaches
// the status bar.
WNDPROC g_pfnStatusBarBelow = NULL;

// Put in front of the status bar's procedure: after the control answered SB_GETTEXTW, the frame
// is sent a message its hook throws on (the frame's boundary catches it).
LRESULT CALLBACK ThrowingAfterGetText(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    // The control answers first, so the text is already in the caller's buffer when the throw
    // happens. SendMessageW to the frame returns normally, as the exception stops at the frame's
    // boundary, and the control's result is passed back unchanged.
    LRESULT lResult = ::CallWindowProcW(g_pfnStatusBarBelow, hWnd, uMsg, wParam, lParam);
    if (uMsg == SB_GETTEXTW)
        ::SendMessageW(::GetParent(hWnd), kThrowInFrame, 0, 0);
    return lResult;
}

} // namespace

// A handler throwing while the control writes the text into the new buffer: the exception
// reaches the caller and the buffer is freed.
TEST(StatusBar, TextBufferIsFreedWhenReadingTheTextThrows)
{
    // The exception takes a detour: the hook throws inside the frame, the boundary holds it back
    // from the system's code in between, and it surfaces again in CStatusBar_GetText, which by
    // then has a buffer to release.
    CTestFrame frame;
    Quor::CStatusBar* pStatusBar = CMainFrame_StatusBarCreateAndRegister(frame.Get(), frame.GetHWnd(), 2002, 0, NULL);
    ASSERT_NE(pStatusBar, (Quor::CStatusBar*)NULL);
    HWND hStatus = pStatusBar->GetHWnd();
    CStatusBar_SetText(pStatusBar, 0, L"Ready");
    int nThrown = 0;
    // The hook is global but refers to the local counter, so it has to be cleared before this
    // function returns.
    MenusTest::g_fnFrameHook = [&](HWND, UINT uMsg, WPARAM, LPARAM) -> bool {
        if (uMsg == kThrowInFrame) {
            ++nThrown;
            throw Quor::CArgumentException(L"reading the status failed", 0);
        }
        return true;
    };
    g_pfnStatusBarBelow = (WNDPROC)::SetWindowLongPtrW(hStatus, GWLP_WNDPROC, (LONG_PTR)ThrowingAfterGetText);
    // Counted after the bar exists and its text is set, so only the buffer of the reading below
    // can change the number.
    const size_t nBlocks = Quor::CAllocationRegistry::GetBlockCount();
    try {
        wchar_t* wszText = CStatusBar_GetText(pStatusBar, 0);
        ADD_FAILURE() << "no exception from CStatusBar_GetText";
        // Reached only when no exception came. The text is released so that this failure does not
        // also upset the block count below.
        QUOR_FREE_GLOBAL(wszText);
    } catch (const Quor::CArgumentException& e) {
        EXPECT_STREQ(e.GetMessageText(), L"reading the status failed");
    }
    // Exactly one throw shows that the exception caught above came from the reading and that the
    // text was asked for once.
    EXPECT_EQ(nThrown, 1);
    EXPECT_EQ(Quor::CAllocationRegistry::GetBlockCount(), nBlocks) << "the text buffer was left behind";
    ::SetWindowLongPtrW(hStatus, GWLP_WNDPROC, (LONG_PTR)g_pfnStatusBarBelow);
    // The procedure and the hook are both back to normal before the second reading, which must
    // give the text and not a leftover exception.
    MenusTest::g_fnFrameHook = nullptr;
    // Nothing is left over for the next reading.
    wchar_t* wszText = CStatusBar_GetText(pStatusBar, 0);
    ASSERT_NE(wszText, (wchar_t*)NULL);
    EXPECT_STREQ(wszText, L"Ready");
    QUOR_FREE_GLOBAL(wszText);
}

// Three parts are asked for without any fractions. The bar then keeps a count of 0, and a size
// change must leave the control with the one part it starts with.
TEST(StatusBar, UnusableFractionsGiveNoParts)
{
    CTestFrame frame;
    Quor::CStatusBar* pStatusBar = CMainFrame_StatusBarCreateAndRegister(frame.Get(), frame.GetHWnd(), 2001, 3, NULL);
    ASSERT_NE(pStatusBar, (Quor::CStatusBar*)NULL);
    EXPECT_EQ(pStatusBar->GetPartCount(), 0);
    ::SendMessageW(pStatusBar->GetHWnd(), WM_SIZE, 0, 0);
    EXPECT_EQ(::SendMessageW(pStatusBar->GetHWnd(), SB_GETPARTS, 0, 0), 1) << "the control's single part";
}

// Tool bar and re bar shut each other out in both orders, while the status bar only shuts out a
// second one of its kind. The message names the method that was called second.
TEST(Bars, OneBarOfAKindTheSecondThrowsAndTheFirstIsKept)
{
    struct Case {
        const char* szName;
        std::function<void(CTestFrame&)> fnFirst;
        std::function<void(CTestFrame&)> fnSecond;
        const wchar_t* wszMessage;
    } cases[] = {
        {"tool bar twice",
         [](CTestFrame& f) { CMainFrame_ToolBarCreateAndRegister(f.Get(), f.GetHWnd(), 1, 16, 1); },
         [](CTestFrame& f) { CMainFrame_ToolBarCreateAndRegister(f.Get(), f.GetHWnd(), 2, 16, 1); },
         L"CMainFrame::ToolBarCreateAndRegister() A tool bar/re bar already exists!"},
        {"re bar beside a tool bar",
         [](CTestFrame& f) { CMainFrame_ToolBarCreateAndRegister(f.Get(), f.GetHWnd(), 1, 16, 1); },
         [](CTestFrame& f) { CMainFrame_ReBarCreateAndRegister(f.Get(), f.GetHWnd(), 2, 16, 1); },
         L"CMainFrame::ReBarCreateAndRegister() A tool bar/re bar already exists!"},
        {"tool bar beside a re bar",
         [](CTestFrame& f) { CMainFrame_ReBarCreateAndRegister(f.Get(), f.GetHWnd(), 1, 16, 1); },
         [](CTestFrame& f) { CMainFrame_ToolBarCreateAndRegister(f.Get(), f.GetHWnd(), 2, 16, 1); },
         L"CMainFrame::ToolBarCreateAndRegister() A tool bar/re bar already exists!"},
        {"status bar twice",
         [](CTestFrame& f) { CMainFrame_StatusBarCreateAndRegister(f.Get(), f.GetHWnd(), 1, 0, NULL); },
         [](CTestFrame& f) { CMainFrame_StatusBarCreateAndRegister(f.Get(), f.GetHWnd(), 2, 0, NULL); },
         L"CMainFrame::StatusBarCreateAndRegister() A status bar already exists!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        // Every case gets a new frame, since the first bar stays registered and would get in the
        // way of the next case.
        CTestFrame frame;
        c.fnFirst(frame);
        // All three getters are recorded, the ones giving NULL too. The failed call must neither
        // replace the first bar nor fill another place.
        void* pBars[] = {CMainFrame_GetToolBar(frame.Get()), CMainFrame_GetReBar(frame.Get()),
                         CMainFrame_GetStatusBar(frame.Get())};
        // Taken after the first bar was made, so an object left behind by the failed second call
        // shows as a difference.
        size_t nObjects = Quor::CAllocationRegistry::GetObjectCount();
        try {
            c.fnSecond(frame);
            ADD_FAILURE() << "no exception";
        } catch (const Quor::CNotSupportedException& e) {
            EXPECT_STREQ(e.GetMessageText(), c.wszMessage);
        }
        EXPECT_EQ(CMainFrame_GetToolBar(frame.Get()), pBars[0]);
        EXPECT_EQ(CMainFrame_GetReBar(frame.Get()), pBars[1]);
        EXPECT_EQ(CMainFrame_GetStatusBar(frame.Get()), pBars[2]);
        EXPECT_EQ(Quor::CAllocationRegistry::GetObjectCount(), nObjects);
    }
}

// Runs many failing constructions against one frame and compares the counts once at the end. Each
// failure has to undo both the object registration and the entry in the window map, or the sums no
// longer match.
TEST(Bars, RefusedConstructionLeavesTheFrameWithoutTheBar)
{
    CTestFrame frame;
    // Created with NULL as its instance, unlike CContentWnd. As a parent it makes all three
    // constructors refuse with the message about the instance handle. It is a child of the frame
    // and is destroyed with it.
    HWND hForeign = ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 10, 10, frame.GetHWnd(), NULL, NULL, NULL);
    ASSERT_NE(hForeign, (HWND)NULL);
    size_t nObjects = Quor::CAllocationRegistry::GetObjectCount();
    size_t nMapped = Quor::CApp::GetInstance()->GetWndMapCount();
    // The sizes test both ends of the range: 0 is too small and 49 is one above the limit of 48.
    // The size -16 gets the message of the upper limit, as it does when read as an unsigned 32-bit
    // number, 4294967280.
    struct Case {
        const char* szName;
        std::function<void()> fn;
        const wchar_t* wszMessage;
    } cases[] = {
        {"size 0", [&] { CMainFrame_ToolBarCreateAndRegister(frame.Get(), frame.GetHWnd(), 1, 0, 1); },
         L"CToolBar::CToolBar() Bitmap size must be greater than zero!"},
        {"size 49", [&] { CMainFrame_ToolBarCreateAndRegister(frame.Get(), frame.GetHWnd(), 1, 49, 1); },
         L"CToolBar::CToolBar() Bitmap size must not exceed 48!"},
        {"negative size", [&] { CMainFrame_ToolBarCreateAndRegister(frame.Get(), frame.GetHWnd(), 1, -16, 1); },
         L"CToolBar::CToolBar() Bitmap size must not exceed 48!"},
        {"foreign instance", [&] { CMainFrame_ToolBarCreateAndRegister(frame.Get(), hForeign, 1, 16, 1); },
         L"CToolBar::CToolBar() Instance handle to register is not valid!"},
        {"re bar size 0", [&] { CMainFrame_ReBarCreateAndRegister(frame.Get(), frame.GetHWnd(), 1, 0, 1); },
         L"CReBar::CReBar() Bitmap size must be greater than zero!"},
        {"re bar foreign instance", [&] { CMainFrame_ReBarCreateAndRegister(frame.Get(), hForeign, 1, 16, 1); },
         L"CReBar::CReBar() Instance handle to register is not valid!"},
        {"status bar foreign instance",
         [&] { CMainFrame_StatusBarCreateAndRegister(frame.Get(), hForeign, 1, 0, NULL); },
         L"CStatusBar::CStatusBar() Instance handle to register is not valid!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        QuorTest::ConsoleCapture capture;
        try {
            c.fn();
            ADD_FAILURE() << "no exception";
        } catch (const Quor::CWinException& e) {
            EXPECT_STREQ(e.GetMessageText(), c.wszMessage);
            // The message of the exception is also printed in the error colour, once and with a
            // line break. The capture is new for each case, so earlier output does not mix in.
            EXPECT_EQ(capture.TextIn(Quor::QUOR_COLOR_ERROR), std::wstring(c.wszMessage) + L"\n");
        }
    }
    // NULL parents: a wide text from the tool bar, argument exceptions from the others.
    try {
        CMainFrame_ToolBarCreateAndRegister(frame.Get(), NULL, 1, 16, 1);
        ADD_FAILURE() << "no exception";
    } catch (const wchar_t* wsz) {
        EXPECT_STREQ(wsz, L"CToolBar::CToolBar() Argument 'hWndParent' must not be NULL!");
    }
    EXPECT_THROW(CMainFrame_ReBarCreateAndRegister(frame.Get(), NULL, 1, 16, 1), Quor::CArgumentException);
    EXPECT_THROW(CMainFrame_StatusBarCreateAndRegister(frame.Get(), NULL, 1, 0, NULL), Quor::CArgumentException);

    EXPECT_EQ(CMainFrame_GetToolBar(frame.Get()), (Quor::CToolBar*)NULL);
    EXPECT_EQ(CMainFrame_GetReBar(frame.Get()), (Quor::CReBar*)NULL);
    EXPECT_EQ(CMainFrame_GetStatusBar(frame.Get()), (Quor::CStatusBar*)NULL);
    EXPECT_EQ(Quor::CAllocationRegistry::GetObjectCount(), nObjects);
    EXPECT_EQ(Quor::CApp::GetInstance()->GetWndMapCount(), nMapped);
    // The frame still takes a bar afterwards.
    EXPECT_NE(CMainFrame_ToolBarCreateAndRegister(frame.Get(), frame.GetHWnd(), 1, 16, 1), (Quor::CToolBar*)NULL);

    // A live tool bar passed as a frame. Here the calls give NULL without throwing, unlike the
    // refused constructions above: a wrong frame object is answered by the result, wrong bar
    // arguments by an exception.
    Quor::CMainFrame* pNotFrame = reinterpret_cast<Quor::CMainFrame*>(CMainFrame_GetToolBar(frame.Get()));
    EXPECT_EQ(CMainFrame_ToolBarCreateAndRegister(pNotFrame, frame.GetHWnd(), 1, 16, 1), (Quor::CToolBar*)NULL);
    EXPECT_EQ(CMainFrame_ReBarCreateAndRegister(NULL, frame.GetHWnd(), 1, 16, 1), (Quor::CReBar*)NULL);
    EXPECT_EQ(CMainFrame_StatusBarCreateAndRegister(pNotFrame, frame.GetHWnd(), 1, 0, NULL), (Quor::CStatusBar*)NULL);
    EXPECT_EQ(CMainFrame_GetStatusBar(pNotFrame), (Quor::CStatusBar*)NULL);
}

TEST(Bars, TheLayoutGetsTheClientAreaLessTheBars)
{
    enum Top { kNone, kToolBar, kReBar };
    struct Case {
        const char* szName;
        Top top;
        bool bStatus;
    } cases[] = {
        {"no bars", kNone, false},
        {"tool bar and status bar", kToolBar, true},
        {"re bar and status bar", kReBar, true},
        {"tool bar only", kToolBar, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        CTestFrame frame;
        HWND hTop = NULL;
        if (c.top == kToolBar) {
            Quor::CToolBar* pToolBar = CMainFrame_ToolBarCreateAndRegister(frame.Get(), frame.GetHWnd(), 1, 16, 2);
            // The bar gets a button before it is shown, so that it has a height the layout must
            // leave free.
            CToolBar_AddButton(pToolBar, NULL, NULL, 10, TBSTATE_ENABLED, BTNS_BUTTON, 0, false, true);
            hTop = CToolBar_Show(pToolBar);
        } else if (c.top == kReBar) {
            Quor::CReBar* pReBar = CMainFrame_ReBarCreateAndRegister(frame.Get(), frame.GetHWnd(), 1, 16, 2);
            // The tool bar is a window of its own inside the band, so it is shown as well as the
            // re bar around it.
            CToolBar_Show(CReBar_GetFistToolBar(pReBar));
            hTop = CReBar_Show(pReBar);
        }
        HWND hStatus = NULL;
        if (c.bStatus) {
            // The array ends with this block, which is fine because the status bar keeps a copy of
            // the fractions.
            float fractions[] = {1.0f};
            hStatus = CMainFrame_StatusBarCreateAndRegister(frame.Get(), frame.GetHWnd(), 2, 1, fractions)->GetHWnd();
        }
        Quor::CRowLayouter* pLayouter = CRowLayouter_Construct();
        CMainFrame_LayouterRegister(frame.Get(), reinterpret_cast<Quor::CLayouter*>(pLayouter));
        auto* pContent = new CContentWnd(frame.GetHWnd());
        // The object comes from a plain new, so the test enters it in the registry itself before
        // the frame takes it over.
        Quor::CAllocationRegistry::RegisterRecentAlloc(pContent, __FILE__, __LINE__);
        CMainFrame_MainContentRegister(frame.Get(), pContent);

        // The two sizes have to differ: setting the same size again sends no WM_SIZE, and the
        // second pass would not take place.
        SetClientSize(frame.GetHWnd(), 500, 300);
        // The bars settle with their first size; a second pass sees their final heights.
        SetClientSize(frame.GetHWnd(), 520, 320);
        RECT rcClient;
        ::GetClientRect(frame.GetHWnd(), &rcClient);
        ASSERT_EQ(rcClient.right, 520);
        ASSERT_EQ(rcClient.bottom, 320);

        const int hs = hStatus ? Height(hStatus) : 0;
        const int hTopBar = hTop ? Height(hTop) : 0;
        // Only a plain tool bar is followed by 2 pixels of space. The content starts directly
        // below a re bar, and at 0 without a top bar.
        const int gap = c.top == kToolBar && hTopBar > 0 ? 2 : 0;
        if (hStatus) {
            EXPECT_GT(hs, 0);
        }
        if (hTop) {
            EXPECT_GT(hTopBar, 0);
        }

        RECT rcLayout = reinterpret_cast<Quor::CLayouter*>(pLayouter)->GetLastLayoutRect();
        EXPECT_EQ(rcLayout.left, 0);
        // With a tool bar 28 high and a status bar 22 high, the layout runs from 28 + 2 = 30 to
        // 320 - 22 = 298, and the content below is 298 - 30 = 268 high.
        EXPECT_EQ(rcLayout.top, hTopBar + gap);
        EXPECT_EQ(rcLayout.right, 520);
        EXPECT_EQ(rcLayout.bottom, 320 - hs);

        // The window rectangle comes in screen coordinates. Mapping both corners into the frame's
        // client area makes it comparable with the layout rectangle.
        RECT rcContent;
        ::GetWindowRect(pContent->GetHWnd(), &rcContent);
        ::MapWindowPoints(NULL, frame.GetHWnd(), (POINT*)&rcContent, 2);
        EXPECT_EQ(rcContent.top, hTopBar + gap);
        EXPECT_EQ(rcContent.bottom - rcContent.top, 320 - hs - hTopBar - gap);
        EXPECT_EQ(rcContent.right - rcContent.left, 520);
    }
}

// Shows who owns what: the bars, the re bar's inner tool bar and the menu bar go with the frame,
// and so does the accelerator table it holds at the end. A table it handed back stays with the
// caller.
TEST(Bars, TheFrameDeletesItsBarsAndDestroysItsAcceleratorTable)
{
    ACCEL accel = {FVIRTKEY | FCONTROL, 'O', 101};
    HACCEL hHeld = ::CreateAcceleratorTableW(&accel, 1);
    HACCEL hHandedBack = ::CreateAcceleratorTableW(&accel, 1);
    void* pObjects[4] = {};
    size_t nObjects = Quor::CAllocationRegistry::GetObjectCount();
    {
        CTestFrame frame;
        pObjects[0] = CMainFrame_ReBarCreateAndRegister(frame.Get(), frame.GetHWnd(), 1, 16, 2);
        pObjects[1] = CReBar_GetFistToolBar((Quor::CReBar*)pObjects[0]);
        pObjects[2] = CMainFrame_StatusBarCreateAndRegister(frame.Get(), frame.GetHWnd(), 2, 0, NULL);
        pObjects[3] = CMenuBar_Construct(frame.Get());
        for (void* p : pObjects)
            EXPECT_TRUE(Quor::CAllocationRegistry::IsObjectRegistered(p));

        // Setting a table returns the one held before: NULL the first time, then the first table
        // when the second one takes its place.
        EXPECT_EQ(CMainFrame_SetAcceleratorTable(frame.Get(), hHandedBack), (HACCEL)NULL);
        EXPECT_EQ(CMainFrame_SetAcceleratorTable(frame.Get(), hHeld), hHandedBack) << "handed back, not destroyed";
        EXPECT_EQ(CMainFrame_GetAcceleratorTable(frame.Get()), hHeld);
    }
    // The objects are gone and the pointers dangle. They serve as keys for the lookup only and
    // must not be used in any other way here.
    for (void* p : pObjects)
        EXPECT_FALSE(Quor::CAllocationRegistry::IsObjectRegistered(p));
    EXPECT_EQ(Quor::CAllocationRegistry::GetObjectCount(), nObjects);
    // Without a target buffer CopyAcceleratorTableW returns the number of entries: 1 for a table
    // that still exists, 0 for a destroyed one.
    EXPECT_EQ(::CopyAcceleratorTableW(hHandedBack, NULL, 0), 1) << "the caller owns the table handed back";
    EXPECT_EQ(::CopyAcceleratorTableW(hHeld, NULL, 0), 0) << "the frame destroyed the table it held";
    ::DestroyAcceleratorTable(hHandedBack);
}

// The bars are made with new and never registered with the frame, so the test can delete the
// objects while their windows live on as children of the frame.
TEST(Bars, AWindowThatOutlivesItsObjectStillWorksAsTheControl)
{
    CTestFrame frame;
    auto* pToolBar = new Quor::CToolBar(frame.GetHWnd(), 5, 16, 2);
    HWND hToolBar = pToolBar->GetHWnd();
    // The button asks for a separator in front of it, which is why the count further down is 2.
    pToolBar->AddButton(NULL, NULL, 50, TBSTATE_ENABLED, BTNS_BUTTON, 0, true, true);
    auto* pStatusBar = new Quor::CStatusBar(frame.GetHWnd());
    HWND hStatus = pStatusBar->Create(6, 0, NULL);
    ::SendMessageW(hStatus, SB_SETTEXTW, 0, (LPARAM)L"kept");
    delete pToolBar;
    delete pStatusBar;
    Quor::CApp* pApp = Quor::CApp::GetInstance();
    // The window map must lose its entries along with the objects. Otherwise a message to the
    // surviving window would be led to a deleted object.
    EXPECT_EQ(pApp->GetWndFromMapHWND(hToolBar), (Quor::CWnd*)NULL);
    EXPECT_EQ(pApp->GetWndFromMapHWND(hStatus), (Quor::CWnd*)NULL);
    // The subclass procedure passes everything on to the control's own procedure.
    EXPECT_EQ(::SendMessageW(hToolBar, TB_BUTTONCOUNT, 0, 0), 2);
    wchar_t wsz[16] = {};
    ::SendMessageW(hStatus, SB_GETTEXTW, 0, (LPARAM)wsz);
    EXPECT_STREQ(wsz, L"kept");
    // Destroying the frame destroys its child windows too, which is how the controls go once their
    // objects no longer exist.
    frame.DestroyWindow();
    EXPECT_FALSE(::IsWindow(hToolBar));
}
