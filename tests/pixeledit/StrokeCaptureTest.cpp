// Strokes of the pixel editor window as the mouse routes them: the capture from press to release,
// pointer moves outside the window (real input under capture), strokes whose press lies outside
// the image, and a parent that deletes the editor or changes its image or zoom from a
// notification in the middle of a line.
#include "QUOR/Controls/PixelEdit.h"
#include "tests/pixeledit/PixelEditTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using PixelEditTest::CNotifyParent;
using PixelEditTest::CTestImage;
using PixelEditTest::Describe;
using PixelEditTest::Seen;
using Quor::CPixelEdit;

namespace {

const int kId = 79;
const UINT D = WM_LBUTTONDOWN;
const UINT M = WM_MOUSEMOVE;

// What the parent does at one of the notifications it gets.
enum class Act { None, Delete, DeleteWithWindow, SetImage, SetZoom };

struct ParentAction {
    Act act;
    size_t nAt;           // acts when it gets this notification (1 for the first)
    CPixelEdit* pEdit;    // NULL once deleted
    ICONIMAGE* pImage;    // for SetImage
    WNDPROC pfnRecording;
    size_t nSeen;
    void* pReuse;         // the deleted object's block size, holding a copy of its last bytes
    bool bSameBlock;      // the copy took the freed block itself
};
ParentAction* g_pAction = NULL;

// Put in front of the recording parent's procedure. A deleted editor's block is taken again and
// filled with the bytes the object had: code that still used the freed object would find it
// intact and go on reporting cells, which the recording parent counts.
LRESULT CALLBACK ActingParentProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    ParentAction* a = g_pAction;
    const LRESULT lResult = ::CallWindowProcW(a->pfnRecording, hWnd, uMsg, wParam, lParam);
    if (uMsg != WM_NOTIFY || !a->pEdit || ++a->nSeen != a->nAt)
        return lResult;
    CPixelEdit* p = a->pEdit;
    switch (a->act) {
    case Act::Delete:
    case Act::DeleteWithWindow: {
        std::vector<BYTE> bytes(sizeof(CPixelEdit));
        memcpy(bytes.data(), (const void*)p, bytes.size());
        a->pEdit = NULL;
        if (a->act == Act::DeleteWithWindow)
            ::DestroyWindow(p->GetHWnd());
        CWnd_Destruct(reinterpret_cast<Quor::CWnd*>(p));
        a->pReuse = std::malloc(bytes.size());
        if (a->pReuse)
            memcpy(a->pReuse, bytes.data(), bytes.size());
        a->bSameBlock = a->pReuse == (void*)p;
        break;
    }
    case Act::SetImage: CPixelEdit_SetIconImage(p, a->pImage); break;
    case Act::SetZoom: CPixelEdit_SetZoom(p, CPixelEdit_GetZoom(p) + 1); break;
    case Act::None: break;
    }
    return lResult;
}

class PixelEditCapture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(parent.GetHWnd() != NULL);
        pEdit = CPixelEdit_ConstructIconEditor(parent.GetHWnd(), (HMENU)(INT_PTR)kId, kLeft, kTop, kSide, kSide);
        ASSERT_TRUE(pEdit != NULL);
        hEdit = CWnd_GetHWnd(pEdit);
        ASSERT_TRUE(CPixelEdit_SetIconImage(pEdit, image.Get()));
        ASSERT_EQ(CPixelEdit_GetZoom(pEdit), 4);
    }
    void TearDown() override
    {
        if (::GetCapture())
            ::ReleaseCapture();
        if (pEdit) {
            ::DestroyWindow(hEdit);
            EXPECT_TRUE(CWnd_Destruct(pEdit));
        }
    }

    // Client point in the middle of a cell at zoom 4 and margins 2 (pitch 5), on the grid
    // extended past the image.
    static POINT CellPoint(LONG lColumn, LONG lRow) { return POINT{2 + 5 * lColumn + 2, 2 + 5 * lRow + 2}; }
    static LPARAM At(POINT pt) { return MAKELPARAM(pt.x, pt.y); }
    static LPARAM AtCell(LONG lColumn, LONG lRow) { return At(CellPoint(lColumn, lRow)); }

    void Press(LONG c, LONG r) { ::SendMessageW(hEdit, WM_LBUTTONDOWN, MK_LBUTTON, AtCell(c, r)); }
    void Drag(LONG c, LONG r) { ::SendMessageW(hEdit, WM_MOUSEMOVE, MK_LBUTTON, AtCell(c, r)); }
    void Release(LONG c, LONG r) { ::SendMessageW(hEdit, WM_LBUTTONUP, 0, AtCell(c, r)); }

    std::vector<Seen> SeenSoFar() const
    {
        std::vector<Seen> seen;
        for (const CNotifyParent::Notice& n : parent.notices)
            seen.push_back({n.code, n.lColumn, n.lRow});
        return seen;
    }

    // The editor covers a part of the image only: its client area is 150 x 150 pixels, and the
    // grid of the 64 x 64 image runs on past its right and bottom edges (the last whole cell
    // column in it is 29).
    static const int kLeft = 40, kTop = 40, kSide = 150;
    CNotifyParent parent;
    CTestImage image{8, 64, 64};
    CPixelEdit* pEdit = NULL;
    HWND hEdit = NULL;
};

TEST_F(PixelEditCapture, PressCapturesTheMouseUntilTheReleaseOrUntilAnotherWindowTakesIt)
{
    // A press inside the image, and one beside it on the margin: both start a stroke.
    for (POINT ptPress : {CellPoint(3, 3), POINT{0, 70}}) {
        SCOPED_TRACE(::testing::Message() << "press at " << ptPress.x << "," << ptPress.y);
        ::SendMessageW(hEdit, WM_LBUTTONDOWN, MK_LBUTTON, At(ptPress));
        EXPECT_EQ(::GetCapture(), hEdit);
        Drag(4, 3);
        EXPECT_EQ(::GetCapture(), hEdit);
        Release(4, 3);
        EXPECT_EQ(::GetCapture(), (HWND)NULL);
    }

    // The release ends the stroke: a later drag starts at its own cell, without a line.
    parent.notices.clear();
    Press(1, 1);
    Release(1, 1);
    Drag(9, 1);
    EXPECT_TRUE((SeenSoFar() == std::vector<Seen>{{D, 1, 1}, {M, 9, 1}})) << Describe(SeenSoFar());

    // Another window taking the mouse ends it too.
    parent.notices.clear();
    Press(1, 5);
    ::SetCapture(parent.GetHWnd());
    EXPECT_EQ(::GetCapture(), parent.GetHWnd());
    Drag(9, 5);
    EXPECT_TRUE((SeenSoFar() == std::vector<Seen>{{D, 1, 5}, {M, 9, 5}})) << Describe(SeenSoFar());
    ::ReleaseCapture();

    // An editor deleted while it holds the mouse gives it back: its window would otherwise take
    // every mouse message of the program.
    Press(2, 2);
    ASSERT_EQ(::GetCapture(), hEdit);
    EXPECT_TRUE(CWnd_Destruct(pEdit));
    pEdit = NULL;
    EXPECT_EQ(::GetCapture(), (HWND)NULL);
    ::DestroyWindow(hEdit);
}

// A stroke with real pointer input: the press captures the mouse, the pointer leaves the editor to
// the right, goes round it over the parent and the desktop, and comes back from the left. Only the
// cells the pointer crossed inside the editor's client area are reported, although the image's
// grid runs on under the parent on the right.
TEST_F(PixelEditCapture, RealDragOutOfTheWindowAndBackReportsOnlyTheCellsCrossedInside)
{
    ::SetWindowPos(parent.GetHWnd(), HWND_TOP, 0, 0, 400, 300, SWP_SHOWWINDOW);
    ::SetForegroundWindow(parent.GetHWnd());
    ::UpdateWindow(parent.GetHWnd());
    auto pump = [] {
        MSG msg;
        while (::PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    };
    pump();
    POINT ptOrigin = {0, 0};
    ASSERT_TRUE(::ClientToScreen(hEdit, &ptOrigin));
    const LONG lScreenWidth = ::GetSystemMetrics(SM_CXSCREEN);
    const LONG lScreenHeight = ::GetSystemMetrics(SM_CYSCREEN);
    // The pointer to a client point of the editor, with the button flags; the messages it makes
    // are handled before the next one, so that the system merges no moves.
    auto pointer = [&](POINT ptClient, DWORD dwFlags) {
        const POINT ptScreen = {ptOrigin.x + ptClient.x, ptOrigin.y + ptClient.y};
        INPUT input = {};
        input.type = INPUT_MOUSE;
        input.mi.dx = (LONG)((((LONGLONG)ptScreen.x << 16) + lScreenWidth - 1) / lScreenWidth);
        input.mi.dy = (LONG)((((LONGLONG)ptScreen.y << 16) + lScreenHeight - 1) / lScreenHeight);
        input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | dwFlags;
        ASSERT_EQ(::SendInput(1, &input, sizeof(INPUT)), 1u);
        const DWORD dwStart = ::GetTickCount();
        POINT pt = {};
        while (!(::GetCursorPos(&pt) && pt.x == ptScreen.x && pt.y == ptScreen.y) && ::GetTickCount() - dwStart < 2000)
            ::Sleep(5);
        ASSERT_TRUE(pt.x == ptScreen.x && pt.y == ptScreen.y) << "the pointer did not go there";
        for (int i = 0; i < 4; ++i) {
            ::Sleep(5);
            pump();
        }
    };
    // From one client point to the next in moves of at most 6 pixels.
    POINT ptAt = CellPoint(1, 2);
    auto moveTo = [&](POINT ptTo) {
        while (ptAt.x != ptTo.x || ptAt.y != ptTo.y) {
            ptAt.x += std::max(-6L, std::min(6L, ptTo.x - ptAt.x));
            ptAt.y += std::max(-6L, std::min(6L, ptTo.y - ptAt.y));
            ASSERT_NO_FATAL_FAILURE(pointer(ptAt, 0));
        }
    };
    ASSERT_NO_FATAL_FAILURE(pointer(ptAt, 0));
    parent.notices.clear();
    ASSERT_NO_FATAL_FAILURE(pointer(ptAt, MOUSEEVENTF_LEFTDOWN));
    ASSERT_EQ(::GetCapture(), hEdit);
    const POINT ptRow12 = CellPoint(0, 12);
    // Right, out of the editor; up over the parent; left over the parent and off it onto the
    // desktop's left column; down to row 12 and right into the editor to cell (6, 12).
    for (POINT pt : {POINT{kSide + 60, ptAt.y}, POINT{kSide + 60, -30}, POINT{-kLeft, -30}, POINT{-kLeft, ptRow12.y},
                     CellPoint(6, 12)})
        ASSERT_NO_FATAL_FAILURE(moveTo(pt));
    ASSERT_NO_FATAL_FAILURE(pointer(ptAt, MOUSEEVENTF_LEFTUP));
    EXPECT_EQ(::GetCapture(), (HWND)NULL);

    const std::vector<Seen> seen = SeenSoFar();
    ASSERT_FALSE(seen.empty());
    EXPECT_TRUE((seen[0] == Seen{D, 1, 2})) << Describe(seen);
    std::set<std::pair<LONG, LONG>> cells;
    for (size_t i = 1; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].code, M) << Describe(seen);
        cells.insert({seen[i].lColumn, seen[i].lRow});
    }
    std::set<std::pair<LONG, LONG>> expected;
    for (LONG c = 2; c <= 29; ++c)
        expected.insert({c, 2});
    for (LONG c = 0; c <= 6; ++c)
        expected.insert({c, 12});
    EXPECT_TRUE(cells == expected) << Describe(seen);
}

// The first cell a stroke reaches in the image is reported as a press, so that the parent opens
// an undo step for it, also when the press lay outside the image; every later cell as a move.
TEST_F(PixelEditCapture, StrokeBegunOutsideTheImageReportsItsFirstCellAsThePress)
{
    // A small image in the editor, so that there is room beside and below it.
    CTestImage small(8, 16, 16);
    ASSERT_TRUE(CPixelEdit_SetIconImage(pEdit, small.Get()));
    struct Case {
        const char* szName;
        POINT press;                // cell of the press, outside the image
        std::vector<POINT> drags;   // cells the moves go to
        std::vector<Seen> expected;
    } cases[] = {
        {"from the right", {20, 3}, {{14, 3}}, {{D, 15, 3}, {M, 14, 3}}},
        {"from below, diagonally", {5, 17}, {{1, 13}, {0, 12}}, {{D, 3, 15}, {M, 2, 14}, {M, 1, 13}, {M, 0, 12}}},
        {"never entering", {20, 3}, {{20, 9}, {25, 9}}, {}},
        {"entering twice", {20, 3}, {{14, 3}, {20, 3}, {14, 4}},
         {{D, 15, 3}, {M, 14, 3}, {M, 15, 3}, {M, 15, 4}, {M, 14, 4}}},
        {"from the margin above the first row", {3, -1}, {{3, 1}}, {{D, 3, 0}, {M, 3, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        parent.notices.clear();
        Press(c.press.x, c.press.y);
        for (POINT pt : c.drags)
            Drag(pt.x, pt.y);
        Release(c.drags.back().x, c.drags.back().y);
        EXPECT_TRUE(SeenSoFar() == c.expected) << "seen:" << Describe(SeenSoFar()) << "\nexpected:" << Describe(c.expected);
    }

    // A drag without a press of this window stays a drag.
    parent.notices.clear();
    Drag(2, 2);
    Drag(3, 2);
    EXPECT_TRUE((SeenSoFar() == std::vector<Seen>{{M, 2, 2}, {M, 3, 2}})) << Describe(SeenSoFar());
}

// A parent that acts at one notification of a line of ten cells (press on (1, 1), one move to
// (11, 1)): once it deleted the editor, nothing more is reported and nothing of the object is
// read; once it changed the image or the zoom, the rest of the line goes, and the next move
// starts from its own cell.
TEST_F(PixelEditCapture, ParentActingFromANotificationStopsTheLine)
{
    CTestImage other(8, 64, 64);
    struct Case {
        const char* szName;
        Act act;
        size_t nAt;
        size_t nExpected; // notifications the parent gets from the press and the move
    } cases[] = {
        {"deleted at the press", Act::Delete, 1, 1},
        {"deleted, window kept", Act::Delete, 4, 4},
        {"deleted with its window", Act::DeleteWithWindow, 4, 4},
        {"deleted at the line's last cell", Act::Delete, 11, 11},
        {"image changed", Act::SetImage, 3, 3},
        {"zoom changed", Act::SetZoom, 5, 5},
        {"nothing done", Act::None, 1, 11},
    };
    const WNDPROC pfnRecording =
        (WNDPROC)::SetWindowLongPtrW(parent.GetHWnd(), GWLP_WNDPROC, (LONG_PTR)ActingParentProc);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        ParentAction action = {c.act, c.nAt, pEdit, other.Get(), pfnRecording, 0, NULL, false};
        g_pAction = &action;
        parent.notices.clear();
        const HWND hWnd = hEdit;
        ::SendMessageW(hWnd, WM_LBUTTONDOWN, MK_LBUTTON, AtCell(1, 1));
        if (::IsWindow(hWnd))
            ::SendMessageW(hWnd, WM_MOUSEMOVE, MK_LBUTTON, AtCell(11, 1));
        const bool bDeleted = action.pEdit == NULL;
        const bool bSameBlock = action.bSameBlock;
        std::free(action.pReuse);
        EXPECT_EQ(parent.notices.size(), c.nExpected) << Describe(SeenSoFar());
        for (size_t i = 0; i < parent.notices.size(); ++i)
            EXPECT_EQ(parent.notices[i].lColumn, (LONG)(1 + i));

        if (bDeleted) {
            // The window left without its object gets the default procedure; the next case gets
            // a new editor.
            if (!bSameBlock)
                std::printf("note: the freed block was not taken again (%s)\n", c.szName);
            if (::IsWindow(hWnd)) {
                parent.notices.clear();
                ::SendMessageW(hWnd, WM_LBUTTONDOWN, MK_LBUTTON, AtCell(1, 1));
                EXPECT_TRUE(parent.notices.empty());
                EXPECT_NE(::GetCapture(), hWnd);
                ::DestroyWindow(hWnd);
            }
            pEdit = CPixelEdit_ConstructIconEditor(parent.GetHWnd(), (HMENU)(INT_PTR)kId, kLeft, kTop, kSide, kSide);
            ASSERT_TRUE(pEdit != NULL);
            hEdit = CWnd_GetHWnd(pEdit);
            ASSERT_TRUE(CPixelEdit_SetIconImage(pEdit, image.Get()));
        } else if (c.act != Act::None) {
            // The line ended: a move two cells on reports only its own cell.
            parent.notices.clear();
            action.act = Act::None;
            const LONG lPitch = CPixelEdit_GetZoom(pEdit) + 1;
            ::SendMessageW(hEdit, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(2 + 13 * lPitch + 1, 2 + lPitch + 1));
            EXPECT_TRUE((SeenSoFar() == std::vector<Seen>{{M, 13, 1}})) << Describe(SeenSoFar());
            CPixelEdit_SetIconImage(pEdit, image.Get());
            CPixelEdit_SetZoom(pEdit, 4);
        }
        ::SendMessageW(hEdit, WM_LBUTTONUP, 0, AtCell(1, 1));
        g_pAction = NULL;
    }
    ::SetWindowLongPtrW(parent.GetHWnd(), GWLP_WNDPROC, (LONG_PTR)pfnRecording);
}

} // namespace
