// Colour picker: palette, hit-testing and notifications, painting, class registration, brushes,
// construction failures and the CColorPicker_ exports.
#include "QUOR/AllocationRegistry.h"
#include "QUOR/Controls/Blank.h"
#include "QUOR/Controls/ColorPicker.h"
#include "QUOR/Exception.h"
#include "QUOR/QUOR.h"
#include "tests/canvas/CanvasTestSupport.h"
#include "tests/common/CaptureSinks.h"
#include "tests/common/ImportPatch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using CanvasTest::CParentWindow;
using CanvasTest::ParentEvent;
using Quor::CColorPicker;

namespace {

// Control id with a high word, so the full id and its low word differ.
const UINT kId = 0x00010017;

// The parent's event list while a test runs and NULL after it, so the hook then has nowhere to
// write.
std::vector<ParentEvent>* g_pEvents = NULL;
UINT g_uSwallow = 0;

// Leaves a mark among the parent's events, so the order of hook and handler shows.
BOOLEAN MarkingHook(HWND, UINT uMsg, WPARAM, LPARAM)
{
    // A mark has uMsg 0 and the mouse message in wParam, so it can't be mistaken for a recorded
    // WM_COMMAND or WM_NOTIFY. It is added before the answer, so a swallowed click leaves one too.
    if (g_pEvents && (uMsg == WM_LBUTTONDOWN || uMsg == WM_LBUTTONUP))
        g_pEvents->push_back({0, uMsg, 0, NULL, 0, 0});
    return uMsg != g_uSwallow;
}

// Ties hook and parent window to one list, so marks and notifications appear in the order they
// happened. The parent is shared with earlier tests, which is why SetUp clears its events.
class ColorPickerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(m_parent.GetHWnd(), (HWND)NULL);
        ASSERT_EQ(CColorPicker::GetClassUseCount(), 0);
        m_parent.Events().clear();
        g_pEvents = &m_parent.Events();
        g_uSwallow = 0;
    }
    void TearDown() override
    {
        g_pEvents = NULL;
        EXPECT_EQ(CColorPicker::GetClassUseCount(), 0);
    }

    // A picker without border: its client area is cx x cy.
    CColorPicker* Make(int cx, int cy, int nColumns, int nRows, DWORD dwBackground = COLOR_BTNFACE)
    {
        // Pickers made here lie at 0,0 with the same id, so with several alive they cover one
        // another.
        return CColorPicker_Construct(m_parent.GetHWnd(), kId, 0, 0, cx, cy, nColumns, nRows, dwBackground, 0);
    }

    // Sends press and release straight to the window procedure; the real cursor plays no part.
    // Negative coordinates are packed as 16-bit words, -3 as 0xFFFD, and have to be read back with
    // their sign.
    void Click(HWND hWnd, int x, int y)
    {
        ::SendMessageW(hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        ::SendMessageW(hWnd, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    }

    std::vector<ParentEvent>& Events() { return m_parent.Events(); }

    CParentWindow& m_parent = CanvasTest::SharedParent();
};

TEST(ColorPickerPalette, DefaultTable)
{
    // COLORREF keeps red in the low byte, so 0x0000FF is red. From entry 16 on the table is a 6 x
    // 6 x 6 cube: one entry further changes red, 16 + 6 = 22 green and 16 + 36 = 52 blue, up to
    // 231. From 232 greys rise in steps of 10, from 0x08 to 0x08 + 23 * 10 = 0xEE at 255. Indexes
    // outside 0 to 255 give 0.
    const struct {
        int nIndex;
        COLORREF cr;
    } cases[] = {{0, 0x000000}, {1, 0x000080}, {9, 0x0000FF}, {15, 0xFFFFFF}, {16, 0x000000}, {17, 0x00005F},
                 {22, 0x005F00}, {52, 0x5F0000}, {231, 0xFFFFFF}, {232, 0x080808}, {255, 0xEEEEEE},
                 {256, 0}, {-1, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(Quor::GetDefaultPickerColor(c.nIndex), c.cr) << "entry " << c.nIndex;
}

TEST(ColorPickerPalette, ColouredEdgeOnlyForSunkenRectangles)
{
    HDC hDC = ::CreateCompatibleDC(NULL);
    HBITMAP hBitmap = ::CreateBitmap(20, 20, 1, 32, NULL);
    HGDIOBJ hOld = ::SelectObject(hDC, hBitmap);
    // Right and bottom are exclusive: the cell covers pixels 2 to 11, so 1 and 12 lie in the frame
    // around it.
    const RECT rc = {2, 2, 12, 12};
    // 1 means the function drew the edge, 0 that it left the surface alone. It takes EDGE_SUNKEN
    // with all four sides; BF_FLAT may be added, while two sides or another edge are turned down.
    const struct {
        UINT uEdge, uFlags;
        int nResult;
    } cases[] = {{EDGE_SUNKEN, BF_RECT, 1}, {EDGE_SUNKEN, BF_RECT | BF_FLAT, 1}, {EDGE_SUNKEN, BF_TOPLEFT, 0},
                 {EDGE_RAISED, BF_RECT, 0}, {EDGE_ETCHED, BF_RECT | BF_FLAT, 0}};
    for (const auto& c : cases) {
        ::PatBlt(hDC, 0, 0, 20, 20, BLACKNESS);
        // All four colours are the same here, so the pixel test doesn't depend on which of them
        // goes to which ring.
        EXPECT_EQ(Quor::DrawColoredSunkenEdge(hDC, rc, c.uEdge, c.uFlags, RGB(9, 9, 9), RGB(9, 9, 9), RGB(9, 9, 9),
                                              RGB(9, 9, 9), true),
                  c.nResult)
            << c.uEdge << "/" << c.uFlags;
        EXPECT_EQ(::GetPixel(hDC, 2, 5), c.nResult ? RGB(9, 9, 9) : RGB(0, 0, 0));
    }
    // Flat with outside: the frame around the cell and the outer ring in c2, the inner ring grey.
    ::PatBlt(hDC, 0, 0, 20, 20, BLACKNESS);
    // Only the second colour is not black, so a blue pixel is traced to it. The grey 0xCC comes
    // from the function itself, as no argument holds it.
    Quor::DrawColoredSunkenEdge(hDC, rc, EDGE_SUNKEN, BF_RECT | BF_FLAT, 0, RGB(0, 0, 255), 0, 0, true);
    EXPECT_EQ(::GetPixel(hDC, 1, 5), RGB(0, 0, 255));
    EXPECT_EQ(::GetPixel(hDC, 12, 12), RGB(0, 0, 255));
    EXPECT_EQ(::GetPixel(hDC, 2, 5), RGB(0, 0, 255));
    EXPECT_EQ(::GetPixel(hDC, 3, 5), RGB(0xCC, 0xCC, 0xCC));
    EXPECT_EQ(::GetPixel(hDC, 6, 6), RGB(0, 0, 0));
    ::SelectObject(hDC, hOld);
    ::DeleteObject(hBitmap);
    ::DeleteDC(hDC);
}

TEST_F(ColorPickerTest, CellsStartWithTheDefaultPalette)
{
    CColorPicker* pSmall = Make(100, 30, 8, 2);
    // 14 x 18 gives 252 cells, enough to run through the colour cube and into the greys.
    CColorPicker* pLarge = Make(300, 300, 14, 18);
    ASSERT_TRUE(pSmall && pLarge);
    EXPECT_EQ(CColorPicker_GetActiveColorIndex(pSmall), 0);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(CColorPicker_GetColor(pSmall, i), Quor::GetDefaultPickerColor(i)) << i;
    EXPECT_EQ(CColorPicker_GetColor(pSmall, 16), 0u);
    for (int i = 0; i < 14 * 18; ++i)
        ASSERT_EQ(CColorPicker_GetColor(pLarge, i), Quor::GetDefaultPickerColor(i)) << i;
    SIZE count = CColorPicker_GetCellCount(pLarge);
    EXPECT_EQ(count.cx, 14);
    EXPECT_EQ(count.cy, 18);

    EXPECT_EQ(CColorPicker_GetFrameEdge(pSmall), (UINT)EDGE_SUNKEN);
    EXPECT_EQ(CColorPicker_GetFrameFlags(pSmall), (UINT)(BF_FLAT | BF_RECT));
    EXPECT_TRUE(CColorPicker_GetQuatraticCell(pSmall));
    EXPECT_TRUE(CColorPicker_Destruct(pSmall));
    EXPECT_TRUE(CColorPicker_Destruct(pLarge));
}

TEST_F(ColorPickerTest, MouseMessagesSelectCellsAndNotifyTheParent)
{
    // 100 x 30, 8 x 2: width (100 - 16) / 8 = 10, height (30 - 4) / 2 = 13, square: 10; pitch 12.
    CColorPicker* pPicker = Make(100, 30, 8, 2);
    ASSERT_NE(pPicker, (CColorPicker*)NULL);
    HWND hWnd = CWnd_GetHWnd(pPicker);
    // The expected cell numbers below rest on this client size, so a border or another size must
    // stop the test here.
    RECT rcClient = CWnd_GetClientRect(pPicker);
    ASSERT_EQ(rcClient.right, 100);
    ASSERT_EQ(rcClient.bottom, 30);
    SIZE size = pPicker->GetCellSize(rcClient);
    EXPECT_EQ(size.cx, 10);
    EXPECT_EQ(size.cy, 10);

    // The order of the cases counts, because the active cell carries over from one to the next.
    // Column is x / 12, row is y / 12, and the index is row * 8 + column: 42,18 gives column 3,
    // row 1, so 8 + 3 = 11. At 97,5 the column is 8, which unchecked would become index 8 in the
    // next row. -3 / 12 is 0 in C++, so negative points need a check of their own.
    const struct {
        int x, y;
        int nSelected; // -1: the press selects nothing
    } cases[] = {
        {12, 0, 1},            // the example point
        {12, 0, -1},           // same cell again: nothing on the press
        {12 * 3 + 6, 12 + 6, 11},
        {12 * 7 + 9, 12 + 9, 15},
        {0, 0, 0},
        {12 * 8 + 1, 5, -1},   // right of the grid: no cell of the next row
        {5, 12 * 2 + 1, -1},   // below the grid
        {-3, 5, -1},
        {5, -3, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "point " << c.x << "," << c.y);
        Events().clear();
        const int nBefore = CColorPicker_GetActiveColorIndex(pPicker);
        Click(hWnd, c.x, c.y);
        std::vector<ParentEvent> expected;
        // A selection sends the full id with the cell index in lParam. The release follows with
        // the low word, 0x0017, and lParam 0, whether or not anything was selected.
        if (c.nSelected >= 0)
            expected.push_back({WM_COMMAND, kId, c.nSelected, NULL, 0, 0});
        expected.push_back({WM_COMMAND, LOWORD(kId), 0, NULL, 0, 0});
        ASSERT_EQ(Events().size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(Events()[i].uMsg, expected[i].uMsg);
            EXPECT_EQ(Events()[i].wParam, expected[i].wParam);
            EXPECT_EQ(Events()[i].lParam, expected[i].lParam);
        }
        EXPECT_EQ(CColorPicker_GetActiveColorIndex(pPicker), c.nSelected >= 0 ? c.nSelected : nBefore);
    }

    // A double click on the active cell: release, the notification, release; no selection.
    Events().clear();
    // The last successful case left cell 0 active, and 1,1 lies in it.
    const int nActive = CColorPicker_GetActiveColorIndex(pPicker);
    ::SendMessageW(hWnd, WM_LBUTTONUP, 0, MAKELPARAM(1, 1));
    ::SendMessageW(hWnd, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(1, 1));
    ::SendMessageW(hWnd, WM_LBUTTONUP, 0, MAKELPARAM(1, 1));
    ASSERT_EQ(Events().size(), 3u);
    EXPECT_EQ(Events()[0].wParam, (WPARAM)LOWORD(kId));
    EXPECT_EQ(Events()[1].uMsg, (UINT)WM_NOTIFY);
    EXPECT_EQ(Events()[1].wParam, (WPARAM)kId);
    EXPECT_EQ(Events()[1].idFrom, (UINT_PTR)kId);
    EXPECT_EQ(Events()[1].hWndFrom, hWnd);
    EXPECT_EQ(Events()[1].uCode, (UINT)WM_LBUTTONDBLCLK);
    EXPECT_EQ(Events()[2].uMsg, (UINT)WM_COMMAND);
    EXPECT_EQ(CColorPicker_GetActiveColorIndex(pPicker), nActive);
    // The test sends the double click itself, so it would arrive in any case. For real clicks
    // Windows makes one for classes with CS_DBLCLKS; others get a second press.
    EXPECT_NE(::GetClassLongPtrW(hWnd, GCL_STYLE) & CS_DBLCLKS, 0u) << "double clicks reach the window";

    EXPECT_TRUE(CColorPicker_Destruct(pPicker));
}

TEST_F(ColorPickerTest, HookRunsBeforeTheHandlerAndCanSwallowTheClick)
{
    CColorPicker* pPicker = Make(100, 30, 8, 2);
    ASSERT_NE(pPicker, (CColorPicker*)NULL);
    HWND hWnd = CWnd_GetHWnd(pPicker);
    CWnd_RegisterWindowProcPrependet((Quor::CWnd*)pPicker, MarkingHook);

    Click(hWnd, 12, 0);
    // Mark for the press, selection, mark for the release, release command: the hook comes before
    // the handler both times.
    ASSERT_EQ(Events().size(), 4u);
    EXPECT_EQ(Events()[0].uMsg, 0u);
    EXPECT_EQ(Events()[0].wParam, (WPARAM)WM_LBUTTONDOWN);
    EXPECT_EQ(Events()[1].lParam, 1);
    EXPECT_EQ(Events()[2].wParam, (WPARAM)WM_LBUTTONUP);
    EXPECT_EQ(Events()[3].uMsg, (UINT)WM_COMMAND);

    Events().clear();
    g_uSwallow = WM_LBUTTONDOWN;
    // x = 26 lies in column 2, so without the swallowing hook the active index would change from 1
    // to 2.
    Click(hWnd, 12 * 2 + 2, 2);
    ASSERT_EQ(Events().size(), 3u) << "mark, mark, release";
    EXPECT_EQ(Events()[1].wParam, (WPARAM)WM_LBUTTONUP);
    EXPECT_EQ(CColorPicker_GetActiveColorIndex(pPicker), 1);

    CWnd_RegisterWindowProcPrependet((Quor::CWnd*)pPicker, NULL);
    EXPECT_TRUE(CColorPicker_Destruct(pPicker));
}

TEST_F(ColorPickerTest, IndexColourAndCellCountOperations)
{
    CColorPicker* pPicker = Make(100, 30, 8, 2);
    ASSERT_NE(pPicker, (CColorPicker*)NULL);
    HWND hWnd = CWnd_GetHWnd(pPicker);

    // The setter answers with the index held before the call, and an index outside the grid
    // changes nothing: after 999 and -1 the old value is still 5.
    EXPECT_EQ(CColorPicker_SetActiveColorIndex(pPicker, 5), 0);
    EXPECT_EQ(CColorPicker_SetActiveColorIndex(pPicker, 999), 5);
    EXPECT_EQ(CColorPicker_SetActiveColorIndex(pPicker, -1), 5);
    EXPECT_EQ(CColorPicker_SetActiveColorIndex(pPicker, 15), 5);
    EXPECT_EQ(CColorPicker_GetActiveColorIndex(pPicker), 15);

    // The old colour comes back, here default entry 3. For a cell that doesn't exist the answer is
    // 0 and nothing is stored.
    EXPECT_EQ(CColorPicker_SetColor(pPicker, 3, 0x123456), 0x008080u);
    EXPECT_EQ(CColorPicker_GetColor(pPicker, 3), 0x123456u);
    EXPECT_EQ(CColorPicker_SetColor(pPicker, -1, 0x123456), 0u);
    EXPECT_EQ(CColorPicker_SetColor(pPicker, 16, 0x123456), 0u);
    EXPECT_EQ(CColorPicker_GetColor(pPicker, 16), 0u);

    EXPECT_EQ(CColorPicker_SetFrameEdge(pPicker, EDGE_RAISED), (UINT)EDGE_SUNKEN);
    EXPECT_EQ(CColorPicker_SetFrameFlags(pPicker, BF_RECT), (UINT)(BF_FLAT | BF_RECT));
    // In contrast to the frame setters this doesn't answer with the old value: the flag is set on
    // a new picker, yet 0 comes back.
    EXPECT_EQ(CColorPicker_SetQuatraticCell(pPicker, 0), 0);
    EXPECT_FALSE(CColorPicker_GetQuatraticCell(pPicker));
    // Without square cells the height is (30 - 4) / 2 = 13: row 1 starts at 16.
    Events().clear();
    // With 13 pixels and a gap of 2 the row pitch is 15: 16 / 15 is row 1, so the index is 1 * 8 +
    // 0 = 8.
    Click(hWnd, 1, 16);
    ASSERT_FALSE(Events().empty());
    EXPECT_EQ(Events()[0].lParam, 8);

    // No cells: the old pair back, no colours, clicks select nothing, painting survives.
    SIZE old = CColorPicker_SetCellCount(pPicker, 0, 5);
    EXPECT_EQ(old.cx, 8);
    EXPECT_EQ(old.cy, 2);
    EXPECT_EQ(CColorPicker_GetColor(pPicker, 0), 0u);
    EXPECT_EQ(CColorPicker_SetActiveColorIndex(pPicker, 0), 8);
    Events().clear();
    Click(hWnd, 1, 1);
    EXPECT_EQ(Events().size(), 1u) << "only the release";
    EXPECT_EQ(CanvasTest::ClientPixel(hWnd, 50, 15), ::GetSysColor(COLOR_BTNFACE)) << "no cells: background only";
    // -2 * -3 is 6, so a check of the product alone would accept this pair; the counts have to be
    // looked at one by one.
    old = CColorPicker_SetCellCount(pPicker, -2, -3);
    EXPECT_EQ(old.cx, 0);
    EXPECT_EQ(CColorPicker_GetColor(pPicker, 0), 0u) << "two negatives make no cells";
    Click(hWnd, 1, 1);
    EXPECT_EQ(CanvasTest::ClientPixel(hWnd, 50, 15), ::GetSysColor(COLOR_BTNFACE)) << "no cells: background only";

    // A new grid resets the palette and the active index.
    CColorPicker_SetCellCount(pPicker, 4, 4);
    EXPECT_EQ(CColorPicker_GetActiveColorIndex(pPicker), 0);
    EXPECT_EQ(CColorPicker_GetColor(pPicker, 15), 0xFFFFFFu);

    // A window too small for cells selects nothing either.
    ::SetWindowPos(hWnd, NULL, 0, 0, 4, 4, SWP_NOZORDER | SWP_NOMOVE);
    // By the same formula the width is (4 - 4 * 2) / 4 = -1, so there is no cell to hit or paint.
    Events().clear();
    Click(hWnd, 1, 1);
    EXPECT_EQ(Events().size(), 1u);
    EXPECT_EQ(CanvasTest::ClientPixel(hWnd, 1, 1), ::GetSysColor(COLOR_BTNFACE)) << "too small: background only";
    EXPECT_TRUE(CColorPicker_Destruct(pPicker));
}

TEST_F(ColorPickerTest, PaintsCellsAndTheActiveFrame)
{
    // The last argument is a colour here, not a system colour index, and differs from the white
    // parent.
    CColorPicker* pPicker = Make(100, 30, 8, 2, 0x00E8E8E8);
    ASSERT_NE(pPicker, (CColorPicker*)NULL);
    HWND hWnd = CWnd_GetHWnd(pPicker);
    // Cell (column 1, row 1) is index 9, 0x0000FF; its rectangle is {13, 13, 23, 23}.
    EXPECT_EQ(CanvasTest::ClientPixel(hWnd, 18, 18), 0x0000FFu);
    // The grid ends at 8 * 12 = 96, so x = 98 is past it.
    EXPECT_EQ(CanvasTest::ClientPixel(hWnd, 98, 5), 0xE8E8E8u) << "background right of the grid";
    // Active cell 0 {1, 1, 11, 11}, flat: outer ring 0x6060FF, outside frame too.
    EXPECT_EQ(CanvasTest::ClientPixel(hWnd, 1, 5), 0x6060FFu);
    // Going inwards along this row: frame outside the cell at 0, outer ring at 1, grey inner ring
    // at 2.
    EXPECT_EQ(CanvasTest::ClientPixel(hWnd, 0, 5), 0x6060FFu);
    EXPECT_EQ(CanvasTest::ClientPixel(hWnd, 2, 5), 0xCCCCCCu);

    // Not flat with a red active cell: the cyan scheme, outer top-left in 0xC0C000.
    CColorPicker_SetFrameFlags(pPicker, BF_RECT);
    // Cell 9 is pure red, on which the usual reddish frame would hardly show.
    CColorPicker_SetActiveColorIndex(pPicker, 9);
    EXPECT_EQ(CanvasTest::ClientPixel(hWnd, 13, 18), 0xC0C000u);
    EXPECT_EQ(CanvasTest::ClientPixel(hWnd, 22, 18), 0xFFFF00u) << "outer bottom-right in c1";
    // A dark active cell keeps the red scheme.
    CColorPicker_SetActiveColorIndex(pPicker, 0);
    EXPECT_EQ(CanvasTest::ClientPixel(hWnd, 1, 5), 0x4040FFu);
    EXPECT_TRUE(CColorPicker_Destruct(pPicker));
}

TEST_F(ColorPickerTest, ClassRegisteredOnceAndBrushesReleased)
{
    QuorTest::ConsoleCapture cap;
    // Three kinds of background: 5 is a system colour index, 25 isn't and is taken as a colour
    // value, and 0x00E8E8E8 is a colour outright. The first shares the system's brush, the others
    // own theirs.
    CColorPicker* pFirst = Make(50, 20, 4, 1, 5);
    CColorPicker* pSecond = Make(50, 20, 4, 1, 25);
    CColorPicker* pThird = Make(50, 20, 4, 1, 0x00E8E8E8);
    ASSERT_TRUE(pFirst && pSecond && pThird);
    EXPECT_EQ(CColorPicker::GetClassUseCount(), 3);

    EXPECT_EQ(CColorPicker_GetBackGroundBrush(pFirst), ::GetSysColorBrush(5));
    EXPECT_EQ((HBRUSH)::GetClassLongPtrW(CWnd_GetHWnd(pThird), GCLP_HBRBACKGROUND), (HBRUSH)NULL)
        << "each picker paints its own background";
    HBRUSH hSecond = CColorPicker_GetBackGroundBrush(pSecond);
    HBRUSH hThird = CColorPicker_GetBackGroundBrush(pThird);
    LOGBRUSH lb = {};
    ASSERT_EQ(::GetObjectW(hSecond, sizeof(lb), &lb), (int)sizeof(lb));
    EXPECT_EQ(lb.lbColor, 25u) << "25 is no system colour index";
    ASSERT_EQ(::GetObjectW(hThird, sizeof(lb), &lb), (int)sizeof(lb));
    EXPECT_EQ(lb.lbColor, 0xE8E8E8u);

    EXPECT_TRUE(CColorPicker_Destruct(pSecond));
    // GetObjectType answers 0 for a handle that is no longer valid, which is how a deleted brush
    // is recognised here.
    EXPECT_EQ(::GetObjectType(hSecond), 0u) << "own brush deleted";
    EXPECT_TRUE(CColorPicker_Destruct(pFirst));
    EXPECT_NE(::GetObjectType(::GetSysColorBrush(5)), 0u) << "system brush kept";
    EXPECT_TRUE(CanvasTest::IsClassRegistered(L"ColorPickerWindow"));
    EXPECT_TRUE(CColorPicker_Destruct(pThird));
    EXPECT_EQ(::GetObjectType(hThird), 0u);
    EXPECT_FALSE(CanvasTest::IsClassRegistered(L"ColorPickerWindow"));

    const std::wstring strInfo = cap.TextIn(0x07);
    const std::wstring strRegistered =
        L"CColorPicker::CColorPicker() Registration of WNDCLASS 'ColorPickerWindow' succeeded.\n";
    // First and last position being equal means the line appears at most once; both would also be
    // npos if it were missing, so the next check is needed.
    EXPECT_EQ(strInfo.find(strRegistered), strInfo.rfind(strRegistered));
    EXPECT_NE(strInfo.find(strRegistered), std::wstring::npos);
    EXPECT_NE(strInfo.find(L":CColorPicker::~CColorPicker() De-registration of WNDCLASS 'ColorPickerWindow' "
                           L"succeeded.\n"),
              std::wstring::npos);
    // One destruction line per picker, its own.
    size_t nLines = 0;
    for (size_t i = strInfo.find(L"Destruction of window"); i != std::wstring::npos;
         i = strInfo.find(L"Destruction of window", i + 1))
        ++nLines;
    EXPECT_EQ(nLines, 3u);
    EXPECT_EQ(strInfo.find(L"CWnd::~CWnd()"), std::wstring::npos);
}

// Pickers share the window class but own their brushes: in whatever order they go, no brush is
// deleted twice, the class never holds a deleted one, and the picker left paints its own.
TEST_F(ColorPickerTest, NoBrushIsDeletedTwiceOrLeftInTheClass)
{
    // Set up before the first picker exists, so that deletions are seen from the start. An
    // inactive watch would leave the list empty and prove nothing, hence the fatal check.
    QuorTest::CDeleteObjectWatch watch;
    ASSERT_TRUE(watch.IsActive());
    const COLORREF crBackgrounds[2] = {0x00E8E8E8, 0x00123456};
    struct Order {
        const char* szName;
        int nPickers;
        int nGoesFirst;
    };
    // One picker, then both orders of two. nGoesFirst is an index into pickers; with 0 going
    // first, 1 - 0 = 1 stays to the end.
    for (Order order : {Order{"one picker", 1, 0}, Order{"first made goes first", 2, 0},
                        Order{"last made goes first", 2, 1}}) {
        SCOPED_TRACE(order.szName);
        CColorPicker* pickers[2] = {NULL, NULL};
        HBRUSH brushes[2] = {NULL, NULL};
        for (int i = 0; i < order.nPickers; ++i) {
            pickers[i] = Make(100, 30, 1, 1, crBackgrounds[i]);
            ASSERT_NE(pickers[i], (CColorPicker*)NULL);
            brushes[i] = CColorPicker_GetBackGroundBrush(pickers[i]);
        }
        int nLast = 0;
        if (order.nPickers == 2) {
            const int nFirst = order.nGoesFirst;
            nLast = 1 - nFirst;
            HWND hLast = CWnd_GetHWnd(pickers[nLast]);
            EXPECT_TRUE(CColorPicker_Destruct(pickers[nFirst]));
            EXPECT_EQ(::GetObjectType(brushes[nFirst]), 0u) << "its own brush went with it";
            // Read through the window of the picker that is left. The class may hold no brush or a
            // living one; a deleted handle could still be used for the next erase.
            HBRUSH hClass = (HBRUSH)::GetClassLongPtrW(hLast, GCLP_HBRBACKGROUND);
            EXPECT_TRUE(hClass == NULL || ::GetObjectType(hClass) == OBJ_BRUSH) << "the class holds a deleted brush";
            ::InvalidateRect(hLast, NULL, TRUE);
            // The single cell is the smaller of 98 and 28, so 28 square with a pitch of 30, and x
            // = 98 is background. Both pickers lie at one spot, so the pixel is read after the
            // other is gone.
            EXPECT_EQ(CanvasTest::ClientPixel(hLast, 98, 5), crBackgrounds[nLast]) << "background right of the cell";
        }
        EXPECT_TRUE(CColorPicker_Destruct(pickers[nLast]));
        EXPECT_EQ(::GetObjectType(brushes[nLast]), 0u);
        EXPECT_FALSE(CanvasTest::IsClassRegistered(L"ColorPickerWindow"));
    }
    EXPECT_TRUE(watch.GetDeletedAgain().empty()) << watch.GetDeletedAgain().size() << " brushes deleted twice";
}

TEST_F(ColorPickerTest, ConstructionFailuresLeaveNothingBehind)
{
    // Objects and memory blocks are counted before the three failures and compared once at the
    // end, so a leak in whichever of them shows. The last one asks for 100000 * 100000 =
    // 10,000,000,000 cells, more than a 32-bit int holds.
    const size_t nObjects = Quor::CAllocationRegistry::GetObjectCount();
    const size_t nBlocks = Quor::CAllocationRegistry::GetBlockCount();
    EXPECT_THROW(CColorPicker_Construct(NULL, kId, 0, 0, 10, 10, 2, 2, 5, 0), Quor::CArgumentException);

    HWND hForeign = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, NULL, NULL,
                                      ::GetModuleHandleW(L"QUOR.dll"), NULL);
    ASSERT_NE(hForeign, (HWND)NULL);
    EXPECT_THROW(CColorPicker_Construct(hForeign, kId, 0, 0, 10, 10, 2, 2, 0x00E8E8E8, 0), Quor::CWinException);
    ::DestroyWindow(hForeign);

    // A grid too large for its colours.
    EXPECT_THROW(Make(10, 10, 100000, 100000), Quor::CResourceException);

    EXPECT_EQ(Quor::CAllocationRegistry::GetObjectCount(), nObjects);
    EXPECT_EQ(Quor::CAllocationRegistry::GetBlockCount(), nBlocks);
    EXPECT_FALSE(CanvasTest::IsClassRegistered(L"ColorPickerWindow"));
}

// Passes NULL and then a blank cast to a picker. The type has to be checked before members are
// touched, since the blank is no picker and has none of its cells; refused calls answer NULL, 0 or
// FALSE.
TEST_F(ColorPickerTest, ExportsRefuseNullAndOtherFamilies)
{
    CColorPicker* pPicker = Make(50, 20, 4, 1);
    Quor::CBlank* pBlank = CBlank_ConstructCanvas(m_parent.GetHWnd(), (HMENU)9, 60, 0, 10, 10);
    ASSERT_TRUE(pPicker && pBlank);
    EXPECT_TRUE(CColorPicker_CheckType(pPicker));
    for (CColorPicker* pBad : {(CColorPicker*)NULL, (CColorPicker*)(void*)pBlank}) {
        SCOPED_TRACE(pBad ? "blank" : "NULL");
        EXPECT_FALSE(CColorPicker_CheckType(pBad));
        EXPECT_EQ(CColorPicker_GetActiveColorIndex(pBad), 0);
        EXPECT_EQ(CColorPicker_SetActiveColorIndex(pBad, 1), 0);
        EXPECT_EQ(CColorPicker_GetBackGroundBrush(pBad), (HBRUSH)NULL);
        SIZE size = CColorPicker_GetCellCount(pBad);
        EXPECT_TRUE(size.cx == 0 && size.cy == 0);
        size = CColorPicker_SetCellCount(pBad, 3, 3);
        EXPECT_TRUE(size.cx == 0 && size.cy == 0);
        EXPECT_EQ(CColorPicker_GetColor(pBad, 0), 0u);
        EXPECT_EQ(CColorPicker_SetColor(pBad, 0, 1), 0u);
        EXPECT_EQ(CColorPicker_GetFrameEdge(pBad), 0u);
        EXPECT_EQ(CColorPicker_SetFrameEdge(pBad, 1), 0u);
        EXPECT_EQ(CColorPicker_GetFrameFlags(pBad), 0u);
        EXPECT_EQ(CColorPicker_SetFrameFlags(pBad, 1), 0u);
        EXPECT_FALSE(CColorPicker_GetQuatraticCell(pBad));
        EXPECT_EQ(CColorPicker_SetQuatraticCell(pBad, 1), 0);
        EXPECT_FALSE(CColorPicker_Destruct(pBad));
    }
    // Destruct was also called with the blank, so a living window shows that the refusal came
    // before the window was touched.
    EXPECT_TRUE(::IsWindow(CWnd_GetHWnd(pBlank))) << "the blank was not destroyed";
    {
        QuorTest::DebugLevelScope level(1);
        QuorTest::ConsoleCapture cap;
        CColorPicker_GetColor(pPicker, 0);
        EXPECT_EQ(cap.TextIn(0x03), L"Enter: CColorPicker_GetColor()\nLeave: CColorPicker_GetColor()\n");
    }
    EXPECT_TRUE(CBlank_Destruct(pBlank));
    EXPECT_TRUE(CColorPicker_Destruct(pPicker));
}

} // namespace
