// The pixel editor window: class registration, notifications of real mouse messages, zoom and
// hit-testing, painting, and the exports' refusals.
#include "QUOR/AllocationRegistry.h"
#include "QUOR/App.h"
#include "QUOR/Controls/PixelEdit.h"
#include "QUOR/Exception.h"
#include "QUOR/ExceptionSlot.h"
#include "QUOR/GDI/Icon.h"
#include "tests/common/CaptureSinks.h"
#include "tests/common/PixelTestSupport.h"
#include "tests/pixeledit/PixelEditTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using PixelEditTest::CNotifyParent;
using PixelEditTest::CTestImage;
using Quor::CPixelEdit;

namespace {

// Control id of the fixture's editor. For a child window the menu argument carries the id, hence
// the cast to HMENU in SetUp; the notifications must bring the same number back.
const int kId = 77;

// Asks the system, not the library's own use count, whether the class is registered. The lookup
// uses the application's instance handle, because a window class belongs to the module that
// registered it.
bool ClassExists()
{
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(wc);
    return ::GetClassInfoExW(Quor::CApp::GetInstance()->GetHInstance(), L"PixelEditWindow", &wc) != FALSE;
}

// The window goes first, then its object.
void DestroyEditor(CPixelEdit* pEdit)
{
    // Tests that destruct the editor themselves set pEdit to NULL, which turns the call from
    // TearDown into a no-op.
    if (!pEdit)
        return;
    ::DestroyWindow(CWnd_GetHWnd(pEdit));
    EXPECT_TRUE(CWnd_Destruct(pEdit));
}

// Gives each test a fresh parent and a 300 x 200 editor in it. The tests drive the editor through
// window messages, exported functions or OnPaint, and read the results from parent.notices, from
// getters or from pixels.
class PixelEditWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal assertion in SetUp keeps the test body from running, but TearDown still runs;
        // pEdit is then NULL or a constructed editor, and DestroyEditor copes with both.
        ASSERT_TRUE(parent.GetHWnd() != NULL);
        pEdit = CPixelEdit_ConstructIconEditor(parent.GetHWnd(), (HMENU)(INT_PTR)kId, 0, 0, 300, 200);
        ASSERT_TRUE(pEdit != NULL);
        hEdit = CWnd_GetHWnd(pEdit);
        ASSERT_TRUE(hEdit != NULL);
    }
    void TearDown() override { DestroyEditor(pEdit); }

    // SendMessageW returns only after the window procedure has handled the message, so a test can
    // look at parent.notices directly afterwards. MAKELPARAM keeps the low 16 bits of each
    // coordinate: -3 travels as 0xFFFD.
    void Click(int x, int y, UINT uMsg = WM_LBUTTONDOWN, WPARAM wParam = MK_LBUTTON)
    {
        ::SendMessageW(hEdit, uMsg, wParam, MAKELPARAM(x, y));
    }

    // Members are destroyed after TearDown, so the parent still exists while the editor and its
    // window are taken down.
    CNotifyParent parent;
    CPixelEdit* pEdit = NULL;
    HWND hEdit = NULL;
};

// Follows the shared window class through three editors: the first registers it, the second only
// raises the use count, and destroying the last one unregisters it.
TEST(PixelEditClass, RegisteredByFirstEditorAndUnregisteredByLast)
{
    // The count is static and shared by all editors of the process, so this holds only if earlier
    // tests destroyed theirs.
    ASSERT_EQ(CPixelEdit::GetClassUseCount(), 0);
    ASSERT_FALSE(ClassExists());
    CNotifyParent parent;
    QuorTest::ConsoleCapture console;
    // Baseline for the registry: two editors must raise it by exactly 2, and their destruction
    // must bring it back.
    const size_t nObjects = Quor::CAllocationRegistry::GetObjectCount();

    CPixelEdit* pA = CPixelEdit_ConstructIconEditor(parent.GetHWnd(), (HMENU)1, 0, 0, 50, 50);
    CPixelEdit* pB = CPixelEdit_ConstructIconEditor(parent.GetHWnd(), (HMENU)2, 60, 0, 50, 50);
    ASSERT_TRUE(pA && pB);
    EXPECT_EQ(Quor::CAllocationRegistry::GetObjectCount(), nObjects + 2);
    EXPECT_TRUE(ClassExists());
    EXPECT_EQ(CPixelEdit::GetClassUseCount(), 2);
    const std::wstring strRegistered = L"CPixelEdit::CPixelEdit() Registration of WNDCLASS 'PixelEditWindow' succeeded.\n";
    const std::wstring strInfo = console.TextIn(0x07);
    EXPECT_NE(strInfo.find(strRegistered), std::wstring::npos);
    EXPECT_EQ(strInfo.find(strRegistered), strInfo.rfind(strRegistered)); // once

    HWND hA = CWnd_GetHWnd(pA);
    wchar_t wszClass[64] = {};
    ::GetClassNameW(hA, wszClass, 63);
    EXPECT_STREQ(wszClass, L"PixelEditWindow");
    const DWORD dwStyle = (DWORD)::GetWindowLongW(hA, GWL_STYLE);
    // Only the three listed bits are compared, so other style bits of the window do not matter.
    EXPECT_EQ(dwStyle & (WS_CHILD | WS_VISIBLE | WS_TABSTOP), (DWORD)(WS_CHILD | WS_VISIBLE | WS_TABSTOP));
    EXPECT_EQ(::GetWindowLongW(hA, GWL_ID), 1);
    EXPECT_EQ(::GetParent(hA), parent.GetHWnd());
    // The window map must lead from the handle back to the same object.
    EXPECT_EQ(Quor::CApp::GetInstance()->GetWndFromMapHWND(hA), (Quor::CWnd*)pA);
    EXPECT_TRUE(CPixelEdit_CheckType(pA));
    EXPECT_EQ(CWnd_GetParentHWnd(pA), parent.GetHWnd());
    EXPECT_NE(console.TextIn(0x07).find(L"CPixelEdit::CPixelEdit() Creation of window with 'hWnd' " +
                                        std::to_wstring((INT_PTR)hA) + L" succeeded.\n"),
              std::wstring::npos);

    // Drops the creation messages, so the searches below see only what destruction writes.
    console.Clear();
    DestroyEditor(pA);
    // pB still uses the class, so neither the class nor the use of it may end here, and no
    // de-registration may be logged.
    EXPECT_TRUE(ClassExists());
    EXPECT_EQ(console.Text().find(L"De-registration"), std::wstring::npos);
    EXPECT_EQ(Quor::CApp::GetInstance()->GetWndFromMapHWND(hA), (Quor::CWnd*)NULL);
    DestroyEditor(pB);
    EXPECT_FALSE(ClassExists());
    EXPECT_EQ(CPixelEdit::GetClassUseCount(), 0);
    EXPECT_NE(console.TextIn(0x07).find(
                  L"CPixelEdit::~CPixelEdit() De-registration of WNDCLASS 'PixelEditWindow' succeeded.\n"),
              std::wstring::npos);
    // One destruction line per editor, its own.
    const std::wstring strGone = console.Text();
    const std::wstring strLine = L"CPixelEdit::~CPixelEdit() Destruction of window with 'hWnd' ";
    // The first and the last match differ only if the line occurs at least twice. With no match
    // both calls give npos and the check fails too.
    EXPECT_NE(strGone.find(strLine), strGone.rfind(strLine));
    // The base class destructor must not log the destruction a second time.
    EXPECT_EQ(strGone.find(L"CWnd::~CWnd()"), std::wstring::npos);
    EXPECT_EQ(Quor::CAllocationRegistry::GetObjectCount(), nObjects);

    // A third editor registers the class again.
    CPixelEdit* pC = CPixelEdit_ConstructIconEditor(parent.GetHWnd(), (HMENU)3, 0, 0, 50, 50);
    ASSERT_TRUE(pC != NULL);
    EXPECT_TRUE(ClassExists());
    DestroyEditor(pC);
    EXPECT_FALSE(ClassExists());
}

// Two constructor failures, a NULL parent and a parent of another module. Both must throw with the
// exact message and leave no trace in the use count, the class registration, the object registry
// or the application.
TEST(PixelEditClass, ConstructionFailuresThrowAndLeaveTheCountAlone)
{
    ASSERT_EQ(CPixelEdit::GetClassUseCount(), 0);
    QuorTest::ConsoleCapture console;
    const size_t nObjects = Quor::CAllocationRegistry::GetObjectCount();
    try {
        CPixelEdit_ConstructIconEditor(NULL, (HMENU)1, 0, 0, 10, 10);
        // Reached only if the constructor did not throw; without this line a missing exception
        // would pass unnoticed.
        ADD_FAILURE() << "no exception for a NULL parent";
    } catch (const Quor::CArgumentException& e) {
        EXPECT_STREQ(e.GetMessageText(), L"CPixelEdit::CPixelEdit() Argument 'hWndParent' must not be NULL!");
    }

    // A parent made with another instance handle than the application's.
    HWND hForeign = ::CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPED, 0, 0, 50, 50, NULL, NULL,
                                      ::GetModuleHandleW(L"QUOR.dll"), NULL);
    ASSERT_TRUE(hForeign != NULL);
    // Removes the output of the first failure, so the message found below belongs to this one.
    console.Clear();
    try {
        CPixelEdit_ConstructIconEditor(hForeign, (HMENU)1, 0, 0, 10, 10);
        ADD_FAILURE() << "no exception for a foreign instance";
    } catch (const Quor::CWinException& e) {
        EXPECT_STREQ(e.GetMessageText(), L"CPixelEdit::CPixelEdit() Instance handle to register is not valid!");
    }
    EXPECT_NE(console.TextIn(0x0C).find(L"CPixelEdit::CPixelEdit() Instance handle to register is not valid!\n"),
              std::wstring::npos);
    ::DestroyWindow(hForeign);

    EXPECT_EQ(CPixelEdit::GetClassUseCount(), 0);
    EXPECT_FALSE(ClassExists());
    EXPECT_EQ(Quor::CAllocationRegistry::GetObjectCount(), nObjects);
    // The application holds a pointer to a pending window object. After a failed construction that
    // object no longer exists, so the pointer must not be left behind.
    EXPECT_EQ(Quor::CApp::GetInstance()->GetPendingWnd(), (Quor::CWnd*)NULL);
}

// At zoom 4 a cell with its grid line takes 5 pixels, and the grid starts after a margin of 2, so
// column = (x - 2) / 5 and row = (y - 2) / 5.
TEST_F(PixelEditWindow, ClicksAtZoomFourReportTheCellUnderThePoint)
{
    CTestImage image(4, 16, 16);
    ASSERT_TRUE(CPixelEdit_SetIconImage(pEdit, image.Get()));
    ASSERT_EQ(CPixelEdit_GetZoom(pEdit), 4);

    struct Case {
        int x, y;
        bool bReported;
        LONG lColumn, lRow;
    };
    // Both sides of each border: x = 6 gives 4 / 5 = 0 and x = 7 gives 5 / 5 = 1; x = 81 gives 79
    // / 5 = 15, the last column, and x = 82 gives 16, outside. At x = 1 the integer division -1 /
    // 5 would also yield 0, so a point in the margin has to be refused separately.
    const Case cases[] = {
        {2, 2, true, 0, 0},    {6, 7, true, 0, 1},     {1, 50, false, 0, 0},  {50, 1, false, 0, 0},
        {81, 81, true, 15, 15}, {82, 10, false, 0, 0}, {10, 82, false, 0, 0}, {-3, 5, false, 0, 0},
        {7, 2, true, 1, 0},    {6, 6, true, 0, 0},
    };
    for (const Case& c : cases) {
        parent.notices.clear();
        Click(c.x, c.y);
        if (!c.bReported) {
            EXPECT_TRUE(parent.notices.empty()) << c.x << "," << c.y;
            continue;
        }
        // A fatal assertion, because the next line reads element 0.
        ASSERT_EQ(parent.notices.size(), 1u) << c.x << "," << c.y;
        const CNotifyParent::Notice& n = parent.notices[0];
        EXPECT_EQ(n.code, (UINT)WM_LBUTTONDOWN);
        EXPECT_EQ(n.hwndFrom, hEdit);
        EXPECT_EQ(n.idFrom, (UINT_PTR)kId);
        // The id arrives twice, in the notification header and in wParam, as usual for WM_NOTIFY.
        EXPECT_EQ(n.wParam, (WPARAM)kId);
        EXPECT_EQ(n.lColumn, c.lColumn) << c.x << "," << c.y;
        EXPECT_EQ(n.lRow, c.lRow) << c.x << "," << c.y;
    }
}

// Repeats the hit test at odd and even zooms down to 1, where the cell inside is a single pixel.
// The image is not square, so exchanged columns and rows would show up.
TEST_F(PixelEditWindow, HitTestFollowsTheZoom)
{
    CTestImage image(8, 16, 12);
    CPixelEdit_SetIconImage(pEdit, image.Get());
    for (LONG lZoom : {1, 2, 5, 8, 11}) {
        CPixelEdit_SetZoom(pEdit, lZoom);
        ASSERT_EQ(CPixelEdit_GetZoom(pEdit), lZoom);
        // Distance from one cell to the next: the zoom plus one pixel of grid line.
        const LONG p = lZoom + 1;
        const POINT cells[] = {{0, 0}, {3, 5}, {15, 11}, {9, 0}};
        for (const POINT& cell : cells) {
            // Middle of the cell, and its grid line on the left and top (which belongs to it).
            for (LONG lOffset : {p / 2, 0L}) {
                parent.notices.clear();
                // At zoom 5, p is 6: cell (3, 5) with offset 3 is clicked at (23, 35), and (23 -
                // 2) / 6 = 3, (35 - 2) / 6 = 5. Offset 0 gives (20, 32), the first pixel still
                // counted to the cell.
                Click(2 + cell.x * p + lOffset, 2 + cell.y * p + lOffset);
                ASSERT_EQ(parent.notices.size(), 1u) << lZoom;
                EXPECT_EQ(parent.notices[0].lColumn, cell.x) << "zoom " << lZoom << " offset " << lOffset;
                EXPECT_EQ(parent.notices[0].lRow, cell.y) << "zoom " << lZoom << " offset " << lOffset;
            }
        }
        // Just past the last column and row.
        parent.notices.clear();
        // These points lie on the closing grid lines, which have no cell to their right or below.
        // Each click leaves the grid in one direction only, so both limits are tested separately.
        Click(2 + 16 * p, 2);
        Click(2, 2 + 12 * p);
        EXPECT_TRUE(parent.notices.empty()) << lZoom;
    }
}

// A move counts as drawing only while MK_LBUTTON is set in wParam; other buttons and keys neither
// replace it nor disturb it.
TEST_F(PixelEditWindow, MouseMovesReportOnlyWithTheLeftButton)
{
    CTestImage image(4, 8, 8);
    parent.notices.clear();
    Click(12, 12); // no image: nothing
    Click(12, 12, WM_MOUSEMOVE);
    EXPECT_TRUE(parent.notices.empty());

    CPixelEdit_SetIconImage(pEdit, image.Get());
    Click(12, 12, WM_MOUSEMOVE, 0);
    Click(12, 12, WM_MOUSEMOVE, MK_RBUTTON);
    EXPECT_TRUE(parent.notices.empty());
    Click(12, 12, WM_MOUSEMOVE, MK_LBUTTON);
    Click(13, 12, WM_MOUSEMOVE, MK_LBUTTON | MK_SHIFT); // the same cell again
    Click(17, 12, WM_MOUSEMOVE, MK_LBUTTON);
    // At zoom 4, x = 12 and x = 13 both give column 2 and x = 17 gives 3. Three notices for two
    // cells show that the window does not filter out a repeated cell; a handler that wants each
    // cell once must do that itself.
    ASSERT_EQ(parent.notices.size(), 3u);
    for (const auto& n : parent.notices)
        EXPECT_EQ(n.code, (UINT)WM_MOUSEMOVE);
    EXPECT_EQ(parent.notices[0].lColumn, 2);
    EXPECT_EQ(parent.notices[1].lColumn, 2);
    EXPECT_EQ(parent.notices[2].lColumn, 3);
    EXPECT_EQ(parent.notices[2].lRow, 2);
}

// Hook for the next test: returns FALSE for every message it is asked about.
BOOLEAN SwallowEverything(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// The editor's window procedure must go its own way: a hook registered through the base class
// export is accepted but not asked, so the click still reaches the parent.
TEST_F(PixelEditWindow, WindowProcedureConsultsNoHook)
{
    CTestImage image(4, 8, 8);
    CPixelEdit_SetIconImage(pEdit, image.Get());
    CWnd_RegisterWindowProcPrependet(pEdit, SwallowEverything);
    parent.notices.clear();
    Click(2, 2);
    EXPECT_EQ(parent.notices.size(), 1u);
    // Takes the hook out again before TearDown sends further messages to the window.
    CWnd_RegisterWindowProcPrependet(pEdit, NULL);
}

// Checks repainting in two steps: first which zoom calls mark the window as invalid, then what a
// real WM_PAINT leaves on the screen.
TEST_F(PixelEditWindow, SetZoomInvalidatesOnlyOnChange)
{
    // Only visible windows collect invalid regions.
    ::ShowWindow(parent.GetHWnd(), SW_SHOWNOACTIVATE);
    ::UpdateWindow(parent.GetHWnd());
    ::ValidateRect(hEdit, NULL);
    // 4 is the zoom an editor starts with, so this sets the present value and must not cause a
    // repaint.
    CPixelEdit_SetZoom(pEdit, 4);
    EXPECT_FALSE(::GetUpdateRect(hEdit, NULL, FALSE));
    CPixelEdit_SetZoom(pEdit, 7);
    EXPECT_TRUE(::GetUpdateRect(hEdit, NULL, FALSE));
    EXPECT_EQ(CPixelEdit_GetZoom(pEdit), 7);
    ::ValidateRect(hEdit, NULL);
    CPixelEdit_SetZoom(pEdit, -1); // refused
    EXPECT_EQ(CPixelEdit_GetZoom(pEdit), 7);
    // A refused value must behave like no call at all: the zoom stays and nothing is repainted.
    EXPECT_FALSE(::GetUpdateRect(hEdit, NULL, FALSE));
    // A real paint pass runs the editor's painting.
    CTestImage image(4, 8, 8);
    image.Palette(0) = 0x00FF0000; // red cells
    CPixelEdit_SetIconImage(pEdit, image.Get());
    ::InvalidateRect(hEdit, NULL, TRUE);
    ::UpdateWindow(hEdit);
    // UpdateWindow sends WM_PAINT at once. An empty update region afterwards shows that the
    // handler validated it; otherwise the system would go on producing paint messages.
    EXPECT_FALSE(::GetUpdateRect(hEdit, NULL, FALSE));
    HDC hDC = ::GetDC(hEdit);
    EXPECT_EQ(::GetPixel(hDC, 0, 0), ::GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(::GetPixel(hDC, 2, 2), RGB(0, 0, 0));           // grid
    EXPECT_EQ(::GetPixel(hDC, 2 + 3, 2 + 3), RGB(255, 0, 0)); // cell (0, 0) at zoom 7
    // At zoom 7 the pitch is 8, so eight columns end with the grid line at 2 + 64 = 66; x = 71
    // lies in the free area to the right.
    EXPECT_EQ(::GetPixel(hDC, 2 + 8 * 8 + 5, 5), ::GetSysColor(COLOR_BTNFACE));
    ::ReleaseDC(hEdit, hDC);
}

// Destructs the object first and the window second, the reverse of DestroyEditor. The surviving
// window must no longer reach the freed object, neither by a click nor by a paint.
TEST_F(PixelEditWindow, WindowOutlivingItsObjectGetsTheDefaultProcedure)
{
    CTestImage image(4, 8, 8);
    CPixelEdit_SetIconImage(pEdit, image.Get());
    {
        // The class cannot go while its window lives: no success is reported.
        QuorTest::ConsoleCapture console;
        ASSERT_TRUE(CWnd_Destruct(pEdit));
        EXPECT_EQ(console.Text().find(L"De-registration"), std::wstring::npos);
    }
    // Keeps TearDown from destructing the object a second time.
    pEdit = NULL;
    ASSERT_TRUE(::IsWindow(hEdit));
    parent.notices.clear();
    Click(2, 2);
    ::InvalidateRect(hEdit, NULL, TRUE);
    ::UpdateWindow(hEdit);
    // The notices were cleared after the destruction, so an entry here would mean that the
    // editor's own handling still ran.
    EXPECT_TRUE(parent.notices.empty());
    ::DestroyWindow(hEdit);

    // The class could not be unregistered while the window lived; the next editor takes it over
    // and the last one unregisters it.
    EXPECT_EQ(CPixelEdit::GetClassUseCount(), 0);
    // Construction must succeed although the class is still registered from before, and the count
    // must start again from 0.
    CPixelEdit* pNext = CPixelEdit_ConstructIconEditor(parent.GetHWnd(), (HMENU)5, 0, 0, 50, 50);
    ASSERT_TRUE(pNext != NULL);
    EXPECT_EQ(CPixelEdit::GetClassUseCount(), 1);
    DestroyEditor(pNext);
    EXPECT_FALSE(ClassExists());
}

// Here the window goes first and the map entry has to go with it, at once and not only with the
// destructor. Windows can reuse a handle value, and an old entry would then lead to the wrong
// object.
TEST_F(PixelEditWindow, DestroyedWindowLeavesTheWindowMap)
{
    Quor::CApp* pApp = Quor::CApp::GetInstance();
    // Includes the fixture's editor, hence the nMapped - 1 below.
    const size_t nMapped = pApp->GetWndMapCount();
    ASSERT_EQ(pApp->GetWndFromMapHWND(hEdit), (Quor::CWnd*)pEdit);
    ::DestroyWindow(hEdit);
    EXPECT_EQ(pApp->GetWndFromMapHWND(hEdit), (Quor::CWnd*)NULL);
    EXPECT_EQ(pApp->GetWndMapCount(), nMapped - 1);
    // The object outlives its window and is destructed as usual.
    EXPECT_TRUE(CWnd_Destruct(pEdit));
    pEdit = NULL;
    // The entry was already removed with the window, so the destructor must not take a further one
    // out of the map.
    EXPECT_EQ(pApp->GetWndMapCount(), nMapped - 1);
}

// Any painter shows a colour by its low 24 bits: GDI reads a set top byte as a palette index.
TEST_F(PixelEditWindow, PaintedCellsShowTheLowTwentyFourBitsOfTheirColour)
{
    ::ShowWindow(parent.GetHWnd(), SW_SHOWNOACTIVATE);
    // Top bytes 01 and FF, once as direct 32-bit pixels and once through a palette, because the
    // colour comes from a different place in each case.
    struct Case {
        const char* szName;
        WORD wBits;
        DWORD dwStored; // pixel value (32 bits) or palette entry, stored order
    } cases[] = {
        {"32-bit red, alpha FF", 32, 0xFFFF0000},
        {"32-bit teal, alpha 01", 32, 0x01008080},
        {"palette green, top byte 01", 4, 0x0100FF00},
        {"palette blue, top byte FF", 8, 0xFF0000FF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        CTestImage image(c.wBits, 3, 2);
        for (LONG y = 0; y < 2; ++y)
            for (LONG x = 0; x < 3; ++x)
                image.SetColor(x, y, c.wBits == 32 ? c.dwStored : 1);
        if (c.wBits != 32)
            image.Palette(1) = c.dwStored;
        // Replaces the image of the previous turn; the editor works on the image's own memory, as
        // it is given its address.
        CPixelEdit_SetIconImage(pEdit, image.Get());
        ::InvalidateRect(hEdit, NULL, TRUE);
        ::UpdateWindow(hEdit);
        // GetPixel returns a COLORREF, 0x00BBGGRR, while the image stores 0xAARRGGBB. Stored
        // 0x01008080 becomes 0x00808000: red and blue change places and the top byte is masked
        // off.
        const COLORREF crExpected = Quor::CIcon::SwapRedBlue(c.dwStored) & 0x00FFFFFF;
        HDC hDC = ::GetDC(hEdit);
        // Zoom 4, margins 2: the middle of cell (j, i) is at 2 + 5 j + 2, 2 + 5 i + 2.
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 3; ++j)
                EXPECT_EQ(::GetPixel(hDC, 4 + 5 * j, 4 + 5 * i), crExpected) << "cell " << j << "," << i;
        ::ReleaseDC(hEdit, hDC);
    }
    // The last image went out of scope with its loop turn, so the editor is made to let go of its
    // address.
    CPixelEdit_SetIconImage(pEdit, NULL);
}

// The setters return whether anything changed, which depends on both corners: setting the origin
// moves the terminus to the same cell, setting the terminus moves only the terminus.
TEST_F(PixelEditWindow, SelectionSettersReportChanges)
{
    CTestImage image(4, 8, 8);
    EXPECT_TRUE(CPixelEdit_SetSelectionOrigin(pEdit, 3, 4));
    EXPECT_FALSE(CPixelEdit_SetSelectionOrigin(pEdit, 3, 4));
    EXPECT_TRUE(CPixelEdit_SetSelectionTerminus(pEdit, 5, 6));
    EXPECT_FALSE(CPixelEdit_SetSelectionTerminus(pEdit, 5, 6));
    EXPECT_EQ(CPixelEdit_GetSelectionOrigin(pEdit).x, 3);
    EXPECT_EQ(CPixelEdit_GetSelectionOrigin(pEdit).y, 4);
    EXPECT_EQ(CPixelEdit_GetSelectionTerminus(pEdit).x, 5);
    EXPECT_EQ(CPixelEdit_GetSelectionTerminus(pEdit).y, 6);
    // Origin back onto the same cell as before, but the terminus differs: a change.
    EXPECT_TRUE(CPixelEdit_SetSelectionOrigin(pEdit, 3, 4));
    // The origin was already at column 3, but the terminus moved from 5 back to 3; that is the
    // change reported above. Callers must therefore set the origin before the terminus.
    EXPECT_EQ(CPixelEdit_GetSelectionTerminus(pEdit).x, 3);
    // Opens the selection again, so the reset by the new image below is visible in both corners.
    CPixelEdit_SetSelectionTerminus(pEdit, 5, 6);
    EXPECT_TRUE(CPixelEdit_SetIconImage(pEdit, image.Get()));
    EXPECT_EQ(CPixelEdit_GetIconImage(pEdit), image.Get());
    // A new image puts the selection back to cell (0, 0), since old coordinates could lie outside
    // it.
    EXPECT_EQ(CPixelEdit_GetSelectionOrigin(pEdit).x, 0);
    EXPECT_EQ(CPixelEdit_GetSelectionTerminus(pEdit).y, 0);
}

// Palette colours pass the exports as COLORREF but are stored with red and blue the other way
// round. The test also runs the pixel, fill and undo exports once each on the same image.
TEST_F(PixelEditWindow, ExportsConvertPaletteColours)
{
    CTestImage image(4, 2, 2);
    image.Palette(1) = 0x000000FF; // blue in stored order
    CPixelEdit_SetIconImage(pEdit, image.Get());
    DWORD dwColor = 0;
    EXPECT_TRUE(CPixelEdit_GetPaletteColor(pEdit, 1, &dwColor));
    // Stored blue 0x000000FF comes out as COLORREF blue 0x00FF0000; the colour table getter on the
    // next line returns the stored value unconverted.
    EXPECT_EQ(dwColor, 0x00FF0000u);
    EXPECT_EQ(CPixelEdit_GetColorTableAARRGGBB(pEdit, 1), 0x000000FFu);
    EXPECT_TRUE(CPixelEdit_SetPaletteColor(pEdit, 2, 0x7F112233));
    // Only the outer two of the three low bytes change places: 0x7F112233 becomes 0x7F332211, with
    // the top byte 7F kept.
    EXPECT_EQ(image.Palette(2), 0x7F332211u);
    EXPECT_EQ(CPixelEdit_CountUndoChain(pEdit), 1);
    EXPECT_TRUE(CPixelEdit_Undo(pEdit));
    // Undo moves the step to the redo chain, and redo must bring back exactly the stored value.
    EXPECT_EQ(CPixelEdit_CountRedoChain(pEdit), 1);
    EXPECT_TRUE(CPixelEdit_Redo(pEdit));
    EXPECT_EQ(image.Palette(2), 0x7F332211u);
    EXPECT_TRUE(CPixelEdit_SetPixel(pEdit, 1, 1, 2, 1, 0));
    BYTE bMask = 0;
    EXPECT_TRUE(CPixelEdit_GetPixel(pEdit, 1, 1, &dwColor, &bMask));
    // At 4 bits a pixel's colour is a palette index, so it comes back as 2 and is not converted
    // like a palette colour.
    EXPECT_EQ(dwColor, 2u);
    EXPECT_EQ(bMask, 1);
    EXPECT_TRUE(CPixelEdit_Fill(pEdit, 0, 0, 3));
    // The fill started at (0, 0) and must have spread to the neighbour on its right.
    EXPECT_EQ(image.Color(1, 0), 3u);
    CPixelEdit_SetPreferredUndoRedoStackSize(pEdit, 5);
    EXPECT_EQ(CPixelEdit_GetPreferredUndoRedoStackSize(pEdit), 5);
    CPixelEdit_ClearUndoChain(pEdit);
    EXPECT_EQ(CPixelEdit_CountUndoChain(pEdit), 0);
}

// A handler that throws: the window procedure keeps the exception for the caller of the system.
class CThrowingEdit : public CPixelEdit {
public:
    // Built directly through the constructor, not through the export, because the export creates
    // plain editors only.
    explicit CThrowingEdit(HWND hWndParent) : CPixelEdit(hWndParent, (HMENU)9, 0, 0, 40, 40, 0) {}
    LRESULT OnLButtonDown(WPARAM, LPARAM) override { throw Quor::CArgumentException(L"thrown in OnLButtonDown"); }
};

// An exception must not travel through the system's stack frames between SendMessageW and the
// window procedure. The procedure catches and keeps it, returns normally, and Quor::CallSystem
// throws it again once the system call is over.
TEST(PixelEditBoundary, ExceptionsStopAtTheWindowProcedure)
{
    CNotifyParent parent;
    CThrowingEdit* pEdit = new CThrowingEdit(parent.GetHWnd());
    // A value the window procedure does not return here, so the 0 expected below proves that
    // SendMessageW came back and the assignment took place.
    LRESULT lResult = -1;
    try {
        Quor::CallSystem([&] {
            lResult = ::SendMessageW(pEdit->GetHWnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
        });
        ADD_FAILURE() << "nothing rethrown";
    } catch (const Quor::CArgumentException& e) {
        EXPECT_STREQ(e.GetMessageText(), L"thrown in OnLButtonDown");
    }
    EXPECT_EQ(lResult, 0);
    ::DestroyWindow(pEdit->GetHWnd());
    // Matches the new above; as elsewhere, the window is destroyed before its object.
    delete pEdit;
}

// Every export must refuse a NULL pointer and an object of another class with a fixed neutral
// result, writing nothing to the console and nothing through output pointers.
TEST(PixelEditExports, BadObjectsGetNeutralResultsWithoutOutput)
{
    Quor::CWnd other; // a window object of another class
    CTestImage image(4, 2, 2);
    QuorTest::DebugLevelScope level(0);
    QuorTest::ConsoleCapture console;
    // The foreign pointer is a real window object under the wrong type, so the exports have to
    // find out by the type check, not by the pointer being NULL.
    for (CPixelEdit* pBad : {(CPixelEdit*)NULL, reinterpret_cast<CPixelEdit*>(&other)}) {
        SCOPED_TRACE(pBad ? "foreign object" : "NULL");
        // Recognisable start values: if a refused getter wrote to its output parameters, the two
        // comparisons further down would fail.
        DWORD dwColor = 0x1234;
        BYTE bMask = 9;
        RECT rc = {0, 0, 4, 4};
        EXPECT_FALSE(CPixelEdit_CheckType(pBad));
        EXPECT_FALSE(CPixelEdit_SetIconImage(pBad, image.Get()));
        EXPECT_EQ(CPixelEdit_GetIconImage(pBad), (ICONIMAGE*)NULL);
        CPixelEdit_SetZoom(pBad, 9);
        // The neutral zoom is 1 and not 0, and the 9 set just before must have had no effect.
        EXPECT_EQ(CPixelEdit_GetZoom(pBad), 1);
        EXPECT_FALSE(CPixelEdit_GetPixel(pBad, 0, 0, &dwColor, &bMask));
        EXPECT_FALSE(CPixelEdit_SetPixel(pBad, 0, 0, 1, 0, 0));
        EXPECT_FALSE(CPixelEdit_Fill(pBad, 0, 0, 1));
        EXPECT_FALSE(CPixelEdit_ReplaceRegion(pBad, NULL, rc, 0));
        EXPECT_EQ(CPixelEdit_GetColorTableAARRGGBB(pBad, 0), 0u);
        EXPECT_FALSE(CPixelEdit_GetPaletteColor(pBad, 0, &dwColor));
        EXPECT_FALSE(CPixelEdit_SetPaletteColor(pBad, 0, 0));
        EXPECT_EQ(dwColor, 0x1234u);
        EXPECT_EQ(bMask, 9);
        const POINT ptOrigin = CPixelEdit_GetSelectionOrigin(pBad);
        const POINT ptTerminus = CPixelEdit_GetSelectionTerminus(pBad);
        // The bitwise OR is 0 only if all four coordinates are 0.
        EXPECT_EQ(ptOrigin.x | ptOrigin.y | ptTerminus.x | ptTerminus.y, 0);
        EXPECT_FALSE(CPixelEdit_SetSelectionOrigin(pBad, 1, 1));
        EXPECT_FALSE(CPixelEdit_SetSelectionTerminus(pBad, 1, 1));
        EXPECT_EQ(CPixelEdit_GetPreferredUndoRedoStackSize(pBad), 0);
        CPixelEdit_SetPreferredUndoRedoStackSize(pBad, 3);
        EXPECT_EQ(CPixelEdit_CountUndoChain(pBad), 0);
        EXPECT_EQ(CPixelEdit_CountRedoChain(pBad), 0);
        CPixelEdit_ClearUndoChain(pBad);
        CPixelEdit_ClearRedoChain(pBad);
        EXPECT_FALSE(CPixelEdit_Undo(pBad));
        EXPECT_FALSE(CPixelEdit_Redo(pBad));
    }
    EXPECT_EQ(console.Text(), L"");
    // The calls above must not have changed the foreign object either; it never had a window.
    EXPECT_EQ(other.GetHWnd(), (HWND)NULL);
}

// ---------------------------------------------------------------------------------------------
// Painting into a memory bitmap
// ---------------------------------------------------------------------------------------------

// The editor painted into a memory canvas first filled with 0x123456; pixels read as 0x00RRGGBB.
class CCanvas {
public:
    // The fill colour differs from those the tests expect, so a pixel the editor failed to paint
    // stands out.
    CCanvas(int cx, int cy) : _canvas(cx, cy) { _canvas.Fill(RGB(0x12, 0x34, 0x56)); }

    // Calls OnPaint directly with a memory device context, so the result does not depend on the
    // window being visible or covered. The GdiFlush at the end is needed because GDI may batch
    // drawing calls, and the bitmap's memory must be complete before it is read.
    void Paint(CPixelEdit* pEdit)
    {
        PAINTSTRUCT ps = {};
        ps.hdc = _canvas.GetHDC();
        RECT rcWindow = {0, 0, _canvas.Width(), _canvas.Height()};
        Quor::CPaintContext context(&ps, rcWindow);
        EXPECT_EQ(pEdit->OnPaint(&context), 0);
        ::GdiFlush();
    }
    DWORD At(int x, int y) const { return _canvas.PixelRgb(x, y); }
    // Row by row from the top left, so two canvases of one size can be compared as a whole.
    std::vector<DWORD> All() const
    {
        std::vector<DWORD> pixels;
        for (int y = 0; y < _canvas.Height(); ++y)
            for (int x = 0; x < _canvas.Width(); ++x)
                pixels.push_back(At(x, y));
        return pixels;
    }

private:
    QuorTest::CPixelCanvas _canvas;
};

// Expected colours in the order CCanvas::At returns, 0x00RRGGBB, not as COLORREF.
const DWORD kBlack = 0x000000, kWhite = 0xFFFFFF;
const DWORD kLightMark = 0xC0B6B6, kDarkMark = 0x404040;

DWORD ButtonFace() { return ::GetSysColor(COLOR_BTNFACE) & 0x00FFFFFF; } // COLORREF, read back as RRGGBB below
// Turns a COLORREF, 0x00BBGGRR, into the order of CCanvas::At, so system colours can be compared
// with canvas pixels.
DWORD AsPixel(COLORREF cr) { return Quor::CIcon::SwapRedBlue(cr) & 0x00FFFFFF; }

// Without an image the whole area must still be painted; a spot left out would show the canvas
// fill. A sparse raster of points is enough for a plain area.
TEST_F(PixelEditWindow, PaintsBackgroundOnlyWithoutImage)
{
    CCanvas canvas(40, 30);
    canvas.Paint(pEdit);
    for (int y = 0; y < 30; y += 7)
        for (int x = 0; x < 40; x += 5)
            EXPECT_EQ(canvas.At(x, y), AsPixel(ButtonFace())) << x << "," << y;
}

// Compares one picture pixel by pixel at zoom 5 and 6, the two sides of the limit from which a
// transparent cell gets additional diagonals.
TEST_F(PixelEditWindow, PaintsCellsGridAndTransparencyMarks)
{
    // Row 0: red, transparent black, transparent white, transparent grey 192, transparent grey 384.
    CTestImage image(4, 5, 2);
    image.Palette(0) = 0x00C0C0E0; // opaque background cells
    image.Palette(1) = 0x00FF0000; // stored order: red
    image.Palette(2) = 0x00000000;
    image.Palette(3) = 0x00FFFFFF;
    image.Palette(4) = 0x00404040; // s = 192
    image.Palette(5) = 0x00808080; // s = 384
    // Column x shows palette entry x + 1. Only column 0 is opaque; the mask bit 1 marks the other
    // four as transparent. Row 1 is not set and shows entry 0.
    for (LONG x = 0; x < 5; ++x) {
        image.SetColor(x, 0, (DWORD)(x + 1));
        image.SetMask(x, 0, x == 0 ? 0 : 1);
    }
    CPixelEdit_SetIconImage(pEdit, image.Get());

    for (LONG lZoom : {5, 6}) {
        SCOPED_TRACE(lZoom);
        CPixelEdit_SetZoom(pEdit, lZoom);
        const int p = lZoom + 1;
        const int g = 2; // margins
        CCanvas canvas(60, 30);
        canvas.Paint(pEdit);

        // Margins and the area right of and below the grid: button face.
        EXPECT_EQ(canvas.At(0, 0), AsPixel(ButtonFace()));
        EXPECT_EQ(canvas.At(1, 10), AsPixel(ButtonFace()));
        // At zoom 5 the last vertical line is at 2 + 5 * 6 = 32, so x = 33 is the first pixel
        // beyond the grid.
        EXPECT_EQ(canvas.At(g + 5 * p + 1, 5), AsPixel(ButtonFace()));
        EXPECT_EQ(canvas.At(5, g + 2 * p + 1), AsPixel(ButtonFace()));
        // Grid lines: 3 horizontal, 6 vertical, each one pixel longer than the grid.
        for (int k = 0; k <= 2; ++k)
            for (int x = g; x <= g + 5 * p; ++x)
                EXPECT_EQ(canvas.At(x, g + k * p), kBlack) << "row line " << k << " x " << x;
        // One line more than there are cells, because the last cell needs a closing line; the loop
        // over y includes the corner pixel at g + 2 * p.
        for (int l = 0; l <= 5; ++l)
            for (int y = g; y <= g + 2 * p; ++y)
                EXPECT_EQ(canvas.At(g + l * p, y), kBlack) << "column line " << l << " y " << y;

        // Cell insides: zoom x zoom pixels of the palette colour.
        for (int y = 1; y <= lZoom; ++y)
            for (int x = 1; x <= lZoom; ++x) {
                EXPECT_EQ(canvas.At(g + x, g + y), 0xFF0000u);         // (0, 0) red, opaque
                EXPECT_EQ(canvas.At(g + x, g + p + y), 0xC0C0E0u);     // (0, 1) palette 0
            }
        // Marks on the main diagonal, in the pen chosen by brightness.
        const DWORD marks[5] = {0, kLightMark, kDarkMark, kWhite, kBlack};
        // Brightness sums of cells 1 to 4 are 0, 765, 192 and 384, giving the light, dark, white
        // and black pen. The pens do not simply run from light to dark with the sum, so that each
        // mark stands out from its cell.
        for (int j = 1; j < 5; ++j) {
            const int cx = g + j * p;
            // t runs from 1 to the zoom: the diagonal covers the cell inside and leaves the grid
            // lines alone.
            for (int t = 1; t < p; ++t)
                EXPECT_EQ(canvas.At(cx + t, g + t), marks[j]) << "cell " << j << " t " << t;
        }
        // Zoom 6 adds two shorter diagonals (h = 3); zoom 5 has none off the main one.
        const int cx = g + 1 * p;
        if (lZoom >= 6) {
            // With h = 3 the shorter diagonals start at (4, 1) and (1, 4) inside the cell. Cell 1
            // is black, so a light pixel there can only come from a mark.
            EXPECT_EQ(canvas.At(cx + 3 + 1, g + 1), kLightMark);
            EXPECT_EQ(canvas.At(cx + 1, g + 3 + 1), kLightMark);
        } else {
            EXPECT_EQ(canvas.At(cx + 3 + 1, g + 1), kBlack); // the cell's own colour
            EXPECT_EQ(canvas.At(cx + 1, g + 3 + 1), kBlack);
        }
    }
}

// Counts grid lines by their length, without assuming where they are. 16 cells of pitch 5 plus the
// closing pixel make lines of 16 * 5 + 1 = 81 pixels.
TEST_F(PixelEditWindow, GridOfSixteenBySixteenAtZoomFour)
{
    CTestImage image(8, 16, 16);
    // White cells leave the grid as the only black in the picture area.
    image.Palette(0) = 0x00FFFFFF;
    CPixelEdit_SetIconImage(pEdit, image.Get());
    CCanvas canvas(100, 100);
    canvas.Paint(pEdit);
    int nHorizontal = 0, nVertical = 0;
    for (int y = 0; y < 100; ++y) {
        int nRun = 0;
        for (int x = 0; x < 100; ++x)
            nRun += canvas.At(x, y) == kBlack ? 1 : 0;
        // A row through the cell insides crosses only the 17 vertical lines, so it cannot be
        // mistaken for a grid line. Demanding exactly 81 also rejects lines that are too long.
        if (nRun == 81)
            ++nHorizontal;
    }
    for (int x = 0; x < 100; ++x) {
        int nRun = 0;
        for (int y = 0; y < 100; ++y)
            nRun += canvas.At(x, y) == kBlack ? 1 : 0;
        if (nRun == 81)
            ++nVertical;
    }
    EXPECT_EQ(nHorizontal, 17);
    EXPECT_EQ(nVertical, 17);
    // The grid's last pixel is at x = 2 + 80 = 82; the next one must already be background.
    EXPECT_EQ(canvas.At(2 + 80, 2), kBlack);
    EXPECT_NE(canvas.At(2 + 81, 2), kBlack);
}

// The same two cells are selected once from the top left and once from the bottom right, and both
// pictures must be equal. The position of the outline is then checked on the first.
TEST_F(PixelEditWindow, SelectionIsOutlinedWhateverTheCornerOrder)
{
    CTestImage image(8, 8, 8);
    CPixelEdit_SetIconImage(pEdit, image.Get()); // black cells, black grid
    const int p = 5, g = 2;
    // Reference without a selection: it must contain no white, which proves that white in the
    // other canvases belongs to the outline.
    CCanvas none(60, 60);
    none.Paint(pEdit);

    // The origin has to be set first, because setting it also moves the terminus.
    CPixelEdit_SetSelectionOrigin(pEdit, 3, 4);
    CPixelEdit_SetSelectionTerminus(pEdit, 5, 6);
    CCanvas first(60, 60);
    first.Paint(pEdit);
    CPixelEdit_SetSelectionOrigin(pEdit, 5, 6);
    CPixelEdit_SetSelectionTerminus(pEdit, 3, 4);
    CCanvas second(60, 60);
    second.Paint(pEdit);
    EXPECT_EQ(first.All(), second.All());

    // White appears only on the outline of columns 3..5 and rows 4..6.
    const int x1 = g + 3 * p, y1 = g + 4 * p, x2 = g + 6 * p, y2 = g + 7 * p;
    int nWhite = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x) {
            if (first.At(x, y) != kWhite)
                continue;
            ++nWhite;
            const bool bOnOutline = ((y == y1 || y == y2) && x >= x1 && x <= x2) ||
                                    ((x == x1 || x == x2) && y >= y1 && y <= y2);
            EXPECT_TRUE(bOnOutline) << x << "," << y;
        }
    // A lower bound only, which keeps the loop above from passing on an empty outline; the test
    // does not require the outline to be white throughout.
    EXPECT_GT(nWhite, 8);
    for (DWORD dw : none.All())
        EXPECT_NE(dw & 0x00FFFFFF, kWhite);
}

} // namespace
