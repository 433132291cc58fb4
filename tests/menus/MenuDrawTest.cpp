// Owner-drawn menu items measured and drawn by the frame into a memory device context, on the
// themed and on the plain path, and the check-mark bitmap made from an icon.
#include "QUOR/AllocationRegistry.h"
#include "QUOR/Controls/MainFrame.h"
#include "QUOR/Controls/MenuItemDraw.h"
#include "QUOR/QUOR.h"
#include "tests/menus/MenusTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using MenusTest::CDrawingPath;
using MenusTest::CPixelSurface;
using MenusTest::CTestFrame;

namespace {

// Surfaces start out in this colour, so a pixel that is still magenta after drawing was not
// painted.
const COLORREF kMagenta = RGB(255, 0, 255);
const COLORREF kRed = RGB(255, 0, 0);

int Edge() { return ::GetSystemMetrics(SM_CYEDGE); }
// Width of the check-mark column as the frame lays it out. With a check mark of 15 and an edge of
// 2 it is 19; the expected positions below all start from it.
int CheckColumn() { return ::GetSystemMetrics(SM_CXMENUCHECK) + 2 * Edge(); }

struct PathCase {
    CDrawingPath::Path path;
    const char* szName;
};
const PathCase kPaths[] = {{CDrawingPath::kPlain, "plain"}, {CDrawingPath::kThemed, "themed"}};

// A frame with one popup whose items the test draws.
class MenuDraw : public ::testing::Test {
protected:
    void SetUp() override
    {
        _pFrame = new CTestFrame();
        ASSERT_NE(_pFrame->GetHWnd(), (HWND)NULL);
        // The menu handle is kept next to the object, because TearDown destroys the menu after the
        // object is gone.
        _pMenu = CMenu_Construct(_pFrame->Get());
        _hMenu = CMenu_GetHMenu(_pMenu);
        _hRed = MenusTest::CreateSolidIcon(kRed);
        _hGrey = CIcon_CreateGrayscaleIcon(_hRed);
        ASSERT_NE(_hGrey, (HICON)NULL);
    }
    void TearDown() override
    {
        // The object is removed first, then the menu behind it, and the frame last, since the menu
        // was constructed for that frame.
        CMenu_Destruct(_pMenu);
        ::DestroyMenu(_hMenu);
        delete _pFrame;
    }
    Quor::CMainFrame* Frame() const { return _pFrame->Get(); }
    // Reads the data pointer the library stored with an owner-drawn item, looked up by command id.
    // The structure is zeroed first, so an item without data gives NULL.
    MENUITEMDATA* Record(UINT uId)
    {
        MENUITEMINFOW mii;
        ZeroMemory(&mii, sizeof(mii));
        mii.cbSize = sizeof(mii);
        mii.fMask = MIIM_DATA;
        ::GetMenuItemInfoW(_hMenu, uId, FALSE, &mii);
        return (MENUITEMDATA*)mii.dwItemData;
    }
    // Sends the question Windows would send when the popup opens. Width and height start at zero,
    // so whatever comes back was written by the frame.
    MEASUREITEMSTRUCT Measure(UINT uId)
    {
        MEASUREITEMSTRUCT mis;
        ZeroMemory(&mis, sizeof(mis));
        mis.CtlType = ODT_MENU;
        mis.itemID = uId;
        mis.itemData = (ULONG_PTR)Record(uId);
        ::SendMessageW(_pFrame->GetHWnd(), WM_MEASUREITEM, 0, (LPARAM)&mis);
        return mis;
    }
    // Draws one item over the whole surface. For a menu item hwndItem carries the menu handle, and
    // the item data has to be the record, as the system would pass it. The control type can be
    // changed to show that other kinds are ignored.
    void Draw(CPixelSurface& surface, UINT uId, UINT uState, UINT uCtlType = ODT_MENU)
    {
        DRAWITEMSTRUCT dis;
        ZeroMemory(&dis, sizeof(dis));
        dis.CtlType = uCtlType;
        dis.itemID = uId;
        dis.itemAction = ODA_DRAWENTIRE;
        dis.itemState = uState;
        dis.hwndItem = (HWND)_hMenu;
        dis.hDC = surface.GetHDC();
        SetRect(&dis.rcItem, 0, 0, surface.Width(), surface.Height());
        dis.itemData = (ULONG_PTR)Record(uId);
        ::SendMessageW(_pFrame->GetHWnd(), WM_DRAWITEM, 0, (LPARAM)&dis);
    }
    // Columns from x0 on holding a pixel other than the background, first and last (-1: none).
    static std::pair<int, int> InkColumns(const CPixelSurface& surface, int x0, COLORREF crBackground)
    {
        int nFirst = -1, nLast = -1;
        // Goes column by column and leaves a column at its first differing pixel. The first such
        // column is kept and the last one overwritten each time, so gaps between letters don't
        // matter.
        for (int x = x0; x < surface.Width(); ++x)
            for (int y = 0; y < surface.Height(); ++y)
                if (surface.Pixel(x, y) != crBackground) {
                    if (nFirst < 0)
                        nFirst = x;
                    nLast = x;
                    break;
                }
        return {nFirst, nLast};
    }
    // Width of a text in the frame's menu font.
    int TextWidth(const wchar_t* wszText)
    {
        HDC hDC = ::GetDC(NULL);
        HGDIOBJ hOld = ::SelectObject(hDC, Frame()->GetMenuFont());
        // DT_CALCRECT measures without drawing. The ampersand counts as a prefix and adds no
        // width, which is what the label column needs; the frame's menu font must already exist.
        RECT rc = {0, 0, 0, 0};
        ::DrawTextW(hDC, wszText, -1, &rc, DT_CALCRECT);
        ::SelectObject(hDC, hOld);
        ::ReleaseDC(NULL, hDC);
        return rc.right - rc.left;
    }

    CTestFrame* _pFrame = NULL;
    Quor::CMenu* _pMenu = NULL;
    HMENU _hMenu = NULL;
    HICON _hRed = NULL;
    HICON _hGrey = NULL;
};

} // namespace

TEST_F(MenuDraw, MeasureGivesLabelAcceleratorAndCheckColumnOnBothPaths)
{
    CMenu_AppendMenuEntry(_pMenu, 1, L"&Open\tCtrl+O");
    CMenu_AppendMenuEntry(_pMenu, 2, L"Plain");
    ASSERT_TRUE(CMenu_SetMenuItemIcon(_pMenu, 1, _hRed, _hGrey));
    for (const PathCase& c : kPaths) {
        SCOPED_TRACE(c.szName);
        // The chosen path holds as long as this object lives, that is for one pass of the loop.
        // The next line makes sure that the switch took effect.
        CDrawingPath path(c.path);
        EXPECT_EQ(Quor::IsMenuDrawingThemed(), c.path == CDrawingPath::kThemed);
        const int nExtraW = c.path == CDrawingPath::kThemed ? 14 : 0;
        const int nExtraH = c.path == CDrawingPath::kThemed ? 5 : 0;
        ::SendMessageW(_pFrame->GetHWnd(), WM_INITMENUPOPUP, (WPARAM)_hMenu, 0);

        // Measuring one item updates the frame's widest label and accelerator. Only item 1 has
        // been measured since the popup was opened, so both values are its own.
        MEASUREITEMSTRUCT mis = Measure(1);
        ASSERT_NE(Frame()->GetMenuFont(), (HFONT)NULL);
        const int nLabel = TextWidth(L"&Open");
        const int nAccel = TextWidth(L"Ctrl+O");
        EXPECT_EQ((int)Frame()->GetWidestLabel(), nLabel);
        EXPECT_EQ((int)Frame()->GetWidestAccelerator(), nAccel);
        // With a label of 30, an accelerator of 40 and a check column of 19 the plain width is 30
        // + 40 + 6 + 2 + 19 = 97 and the themed one 111. With an edge of 2 the heights are 17 and
        // 22.
        EXPECT_EQ((int)mis.itemWidth, nLabel + nAccel + 6 + 2 + CheckColumn() + nExtraW);
        EXPECT_EQ((int)mis.itemHeight, 2 * Edge() + 13 + nExtraH);

        // An item without a record keeps the minimum size.
        MEASUREITEMSTRUCT plain = Measure(2);
        // Item 2 was never made owner-drawn, so its data is NULL and its text does not count, nor
        // do the widths already found for item 1.
        EXPECT_EQ((int)plain.itemWidth, CheckColumn() + nExtraW);
        EXPECT_EQ((int)plain.itemHeight, 2 * Edge() + 13 + nExtraH);
    }
    // Other kinds of items are left alone.
    MEASUREITEMSTRUCT other;
    ZeroMemory(&other, sizeof(other));
    other.CtlType = ODT_BUTTON;
    // A value the frame would not arrive at by itself; finding it unchanged shows that the
    // structure was not written to.
    other.itemWidth = 77;
    ::SendMessageW(_pFrame->GetHWnd(), WM_MEASUREITEM, 0, (LPARAM)&other);
    EXPECT_EQ(other.itemWidth, 77u);
}

TEST_F(MenuDraw, IconsBackgroundAndLabelOnBothPaths)
{
    CMenu_AppendMenuEntry(_pMenu, 1, L"Both icons");
    CMenu_AppendMenuEntry(_pMenu, 2, L"Normal icon only");
    ASSERT_TRUE(CMenu_SetMenuItemIcon(_pMenu, 1, _hRed, _hGrey));
    ASSERT_TRUE(CMenu_SetMenuItemIcon(_pMenu, 2, _hRed, NULL));
    // The row for item 2 is the fallback: a greyed item without a grey icon is drawn with its
    // normal one.
    struct IconCase {
        UINT uId;
        UINT uState;
        bool bGreyIcon;
    } iconCases[] = {
        {1, 0, false},
        {1, ODS_GRAYED, true},
        {2, ODS_GRAYED, false},
        {1, ODS_SELECTED, false},
    };
    for (const PathCase& c : kPaths) {
        CDrawingPath path(c.path);
        const bool bThemed = c.path == CDrawingPath::kThemed;
        // The themed path moves the contents 6 pixels right and 3 down. The icon is therefore
        // sampled at (7, 8) on the plain path and at (13, 11) on the themed one.
        const int x = bThemed ? 6 : 0, y = bThemed ? 3 : 0;
        const int nHeight = 2 * Edge() + 13 + (bThemed ? 5 : 0);
        for (const IconCase& ic : iconCases) {
            SCOPED_TRACE(std::string(c.szName) + " item " + std::to_string(ic.uId) + " state " +
                         std::to_string(ic.uState));
            CPixelSurface surface(240, nHeight, kMagenta);
            Draw(surface, ic.uId, ic.uState);
            const COLORREF crIcon = surface.Pixel(x + 1 + 6, y + 2 + 6);
            if (ic.bGreyIcon) {
                // Equal red, green and blue values mean grey; the exact shade is left open.
                EXPECT_NE(crIcon, kRed);
                EXPECT_EQ(GetRValue(crIcon), GetGValue(crIcon));
                EXPECT_EQ(GetGValue(crIcon), GetBValue(crIcon));
            } else {
                EXPECT_EQ(crIcon, kRed);
            }
            // This corner lies away from both icon and label, so it shows the background alone.
            const COLORREF crBack = surface.Pixel(surface.Width() - 2, surface.Height() - 2);
            EXPECT_NE(crBack, kMagenta) << "the whole item is filled";
            if (!(ic.uState & ODS_SELECTED)) {
                // On the themed path the colour of a selected item comes from the theme, so there
                // it is only required that something was painted.
                EXPECT_EQ(crBack, ::GetSysColor(COLOR_MENU));
            } else if (!bThemed) {
                EXPECT_EQ(crBack, ::GetSysColor(COLOR_HIGHLIGHT));
            }
            if (!(ic.uState & ODS_SELECTED)) {
                // The label is drawn right of the check column.
                const int nLabelX = CheckColumn() + x + (bThemed ? 10 : 0);
                // The search starts at the label column and leaves the icon out. Selected items
                // are skipped, because their background is not the menu colour the search compares
                // with.
                auto ink = InkColumns(surface, nLabelX, ::GetSysColor(COLOR_MENU));
                EXPECT_GE(ink.first, nLabelX);
                EXPECT_LT(ink.first, nLabelX + 10);
            }
        }
    }
}

TEST_F(MenuDraw, ThemedColumnLineOnlyBeforeVersion10)
{
    CMenu_AppendMenuEntry(_pMenu, 1, L"Item");
    ASSERT_TRUE(CMenu_ModifyMenuEntryToOwnerdraw(_pMenu, 1));
    // With a check column of 19 the line is expected at 19 + 6 + 1 = 26, with its white half one
    // pixel further right.
    const int nLineX = CheckColumn() + 6 + 1;
    {
        // The path object also sets the Windows version the drawing code goes by, so both looks
        // can be checked on one machine.
        CDrawingPath path(CDrawingPath::kThemed, 6, 1);
        CPixelSurface surface(200, 2 * Edge() + 18, kMagenta);
        Draw(surface, 1, 0);
        EXPECT_EQ(surface.Pixel(nLineX, 4), ::GetSysColor(COLOR_3DLIGHT));
        EXPECT_EQ(surface.Pixel(nLineX + 1, 4), RGB(255, 255, 255));
    }
    {
        CDrawingPath path(CDrawingPath::kThemed, 10, 0);
        CPixelSurface surface(200, 2 * Edge() + 18, kMagenta);
        Draw(surface, 1, 0);
        // From version 10 on the white half of the line is missing and the menu background shows
        // through.
        EXPECT_EQ(surface.Pixel(nLineX + 1, 4), ::GetSysColor(COLOR_MENU));
    }
    {
        CDrawingPath path(CDrawingPath::kPlain);
        CPixelSurface surface(200, 2 * Edge() + 13, kMagenta);
        Draw(surface, 1, 0);
        EXPECT_EQ(surface.Pixel(CheckColumn() + 1, 1), ::GetSysColor(COLOR_MENU));
    }
    // Items of other kinds are not drawn.
    CPixelSurface untouched(50, 20, kMagenta);
    Draw(untouched, 1, 0, ODT_BUTTON);
    EXPECT_EQ(untouched.Pixel(25, 10), kMagenta);
}

TEST_F(MenuDraw, AcceleratorColumnLeftForTabRightForBackspaceAndKeptByTheRecord)
{
    CMenu_AppendMenuEntry(_pMenu, 1, L"Save\tCtrl+S");
    CMenu_AppendMenuEntry(_pMenu, 2, L"Save\bCtrl+S");
    ASSERT_TRUE(CMenu_ModifyMenuEntryToOwnerdraw(_pMenu, 1));
    ASSERT_TRUE(CMenu_ModifyMenuEntryToOwnerdraw(_pMenu, 2));
    CDrawingPath path(CDrawingPath::kPlain);
    ::SendMessageW(_pFrame->GetHWnd(), WM_INITMENUPOPUP, (WPARAM)_hMenu, 0);
    // Both items are measured before either is drawn, because the accelerator column follows the
    // widest label of the whole popup.
    Measure(1);
    Measure(2);
    const int nLabel = (int)Frame()->GetWidestLabel();
    ASSERT_GT(nLabel, 0);
    const COLORREF crMenu = ::GetSysColor(COLOR_MENU);
    const int nAccelX = CheckColumn() + nLabel + 6;

    CPixelSurface left(300, 2 * Edge() + 13, kMagenta);
    Draw(left, 1, 0);
    // Starts one pixel early, as a letter may reach slightly left of its position. The label ends
    // before that, so what is found is the accelerator.
    auto inkLeft = InkColumns(left, nAccelX - 1, crMenu);
    EXPECT_GE(inkLeft.first, nAccelX - 1);
    EXPECT_LT(inkLeft.first, nAccelX + 4);
    // On a surface 300 wide a left-aligned accelerator ends well before 200, while the
    // right-aligned one below begins after 200 and reaches at least 290.
    EXPECT_LT(inkLeft.second, 200);
    EXPECT_EQ(Record(1)->nLabelWidth, nLabel) << "the first drawing records the label column";

    CPixelSurface right(300, 2 * Edge() + 13, kMagenta);
    Draw(right, 2, 0);
    auto inkRight = InkColumns(right, nAccelX - 1, crMenu);
    EXPECT_GT(inkRight.first, 200);
    EXPECT_GE(inkRight.second, 290);

    // Opened again the popup is not measured; the record keeps the accelerator in its column.
    ::SendMessageW(_pFrame->GetHWnd(), WM_INITMENUPOPUP, (WPARAM)_hMenu, 0);
    // Opening the popup sets the widest label back to zero. Without the width kept in the record,
    // the accelerator would now be drawn over the label.
    EXPECT_EQ(Frame()->GetWidestLabel(), 0u);
    CPixelSurface again(300, 2 * Edge() + 13, kMagenta);
    Draw(again, 1, 0);
    // First and last column must be identical to the first drawing, not just close to it.
    EXPECT_EQ(InkColumns(again, nAccelX - 1, crMenu), inkLeft);
}

TEST_F(MenuDraw, CheckBitmapsFollowTheCheckedState)
{
    CMenu_AppendMenuEntry(_pMenu, 1, L"Grid");
    ASSERT_TRUE(CMenu_ModifyMenuEntryToOwnerdraw(_pMenu, 1));
    // The border of 3 leaves the corners transparent, so the middle shows the colour and the edge
    // shows the background.
    HICON hBlue = MenusTest::CreateSolidIcon(RGB(0, 0, 255), 13, 3);
    HICON hGreen = MenusTest::CreateSolidIcon(RGB(0, 255, 0), 13, 3);
    // The bitmaps are made before the icons are destroyed and no longer depend on them afterwards.
    HBITMAP hChecked = CMainFrame_PrepareMenuItemBitmapFromIcon(Frame(), hBlue, 0, 0);
    HBITMAP hUnchecked = CMainFrame_PrepareMenuItemBitmapFromIcon(Frame(), hGreen, 0, 0);
    ::DestroyIcon(hBlue);
    ::DestroyIcon(hGreen);
    // The unchecked bitmap comes first and the checked one second; swapped, both colour checks
    // below would fail.
    ASSERT_TRUE(CMenu_SetMenuItemBitmaps(_pMenu, 1, hUnchecked, hChecked));
    for (const PathCase& c : kPaths) {
        SCOPED_TRACE(c.szName);
        CDrawingPath path(c.path);
        const int x = c.path == CDrawingPath::kThemed ? 6 : 0, y = c.path == CDrawingPath::kThemed ? 3 : 0;
        CPixelSurface checked(200, 2 * Edge() + 18, kMagenta);
        Draw(checked, 1, ODS_CHECKED);
        CPixelSurface unchecked(200, 2 * Edge() + 18, kMagenta);
        Draw(unchecked, 1, 0);
        EXPECT_EQ(checked.Pixel(x + 6, y + 6), RGB(0, 0, 255));
        EXPECT_EQ(unchecked.Pixel(x + 6, y + 6), RGB(0, 255, 0));
        // This point lies in the transparent border of the icon, so the menu colour must show
        // there and not the key background of the bitmap.
        EXPECT_EQ(unchecked.Pixel(x + 1, y + 1), ::GetSysColor(COLOR_MENU));
    }
}

TEST_F(MenuDraw, PrepareMenuItemBitmapFromIconKeysTheCornerColourToTheMenuColour)
{
    const COLORREF crMenu = ::GetSysColor(COLOR_MENU);
    // The pixel in the corner decides which colour is replaced by the menu colour. In the second
    // row that corner is the icon's own red, so the whole icon turns into menu colour, centre
    // included.
    struct Case {
        int nBorder;
        int nInset;
        COLORREF crCentre;
    } cases[] = {
        {3, 0, kRed}, // transparent border drawn on the key background
        {0, 0, crMenu}, // an opaque corner makes its own colour the key
        {0, 2, kRed}, // the inset border is background too
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.nBorder) + "/" + std::to_string(c.nInset));
        HICON hIcon = MenusTest::CreateSolidIcon(kRed, 13, c.nBorder);
        HBITMAP hBitmap = CMainFrame_PrepareMenuItemBitmapFromIcon(Frame(), hIcon, c.nInset, c.nInset);
        ::DestroyIcon(hIcon);
        ASSERT_NE(hBitmap, (HBITMAP)NULL);
        BITMAP bm;
        ASSERT_EQ(::GetObjectW(hBitmap, sizeof(bm), &bm), (int)sizeof(bm));
        EXPECT_EQ(bm.bmWidth, 13);
        EXPECT_EQ(bm.bmHeight, 13);
        HDC hDC = ::CreateCompatibleDC(NULL);
        HGDIOBJ hOld = ::SelectObject(hDC, hBitmap);
        // Both opposite corners are read; 12 is the last pixel of a bitmap 13 wide and high.
        EXPECT_EQ(::GetPixel(hDC, 0, 0), crMenu);
        EXPECT_EQ(::GetPixel(hDC, 12, 12), crMenu);
        EXPECT_EQ(::GetPixel(hDC, 6, 6), c.crCentre);
        ::SelectObject(hDC, hOld);
        ::DeleteDC(hDC);
        ::DeleteObject(hBitmap);
    }
    HICON hIcon = MenusTest::CreateSolidIcon(kRed);
    // A menu object passed as the frame and a NULL frame both give no bitmap, and the icon remains
    // the caller's to destroy.
    EXPECT_EQ(CMainFrame_PrepareMenuItemBitmapFromIcon(reinterpret_cast<Quor::CMainFrame*>(_pMenu), hIcon, 0, 0),
              (HBITMAP)NULL);
    EXPECT_EQ(CMainFrame_PrepareMenuItemBitmapFromIcon(NULL, hIcon, 0, 0), (HBITMAP)NULL);
    ::DestroyIcon(hIcon);
}
