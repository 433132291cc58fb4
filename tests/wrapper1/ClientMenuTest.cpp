// Client menu and bar classes, read back through the Win32 menu functions in this process.
#include "Quor_Wrapper/QuorMenuAPI.h"
#include "QUOR/AllocationRegistry.h"
#include "QUOR/Exception.h"
#include "tests/common/CaptureSinks.h"
#include "tests/wrapper1/WrapperTestUtil.h"

#include <gtest/gtest.h>

#include <commctrl.h>
#include <objbase.h>

#include <string>

using Quor_Wrapper::String;
using WrapperTest::ThrownText;

namespace {

// Values of one menu item as the system reports them. The defaults remain in place when the item
// cannot be read.
struct ItemInfo {
    UINT fType = 0;
    UINT fState = 0;
    HMENU hSubMenu = nullptr;
    ULONG_PTR dwItemData = 0;
    std::wstring text;
};

// Asks the system for all wanted fields in one call. `uItem` is a command id when `bByPosition` is
// FALSE and a zero-based position when it is TRUE. A missing item does not stop the test: its text
// becomes "<no item>", so a comparison with the expected text fails with a readable message.
ItemInfo ReadItem(HMENU hMenu, UINT uItem, BOOL bByPosition)
{
    wchar_t wszText[64] = {0};
    MENUITEMINFOW mii = {};
    mii.cbSize = sizeof(mii);
    // Only the fields named in the mask are filled in, so a new member of `ItemInfo` needs its
    // flag here too.
    mii.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_SUBMENU | MIIM_DATA | MIIM_STRING;
    mii.dwTypeData = wszText;
    // One less than the zeroed buffer, so the text always ends with a terminator; longer texts are
    // cut.
    mii.cch = 63;
    ItemInfo info;
    if (!GetMenuItemInfoW(hMenu, uItem, bByPosition, &mii)) {
        info.text = L"<no item>";
        return info;
    }
    info.fType = mii.fType;
    info.fState = mii.fState;
    info.hSubMenu = mii.hSubMenu;
    info.dwItemData = mii.dwItemData;
    // Copies the text out of the local buffer, which ends with this function.
    info.text = wszText;
    return info;
}

// Each call creates a new icon handle, which the caller has to destroy or pass on to an owner.
HICON SolidIcon()
{
    // Rows of a monochrome bitmap are aligned to 16 bits: 13 pixels need 13 bits and so take 2
    // bytes, which makes 26 bytes for 13 rows.
    BYTE andBits[13 * 2] = {0};
    BYTE xorBits[13 * 2] = {0};
    return CreateIcon(GetModuleHandleW(nullptr), 13, 13, 1, 1, andBits, xorBits);
}

// Gives each test a main frame of its own, which the menus and bars are attached to, and destructs
// it afterwards.
class ClientMenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        _pFrame = CMainFrame_Construct(static_cast<int>(RGB(240, 240, 240)));
        ASSERT_NE(nullptr, _pFrame);
    }
    void TearDown() override
    {
        // The pointer is NULL when `SetUp` failed, since the teardown still runs then, or when a
        // test has already destructed the frame.
        if (_pFrame)
            CMainFrame_Destruct(_pFrame);
    }
    Quor::CMainFrame* _pFrame = nullptr;
};

// Builds a popup and a menu bar through the clients and reads the result with the system's own
// functions, so the checks do not depend on what the clients say about themselves. The last part
// deletes the clients and looks at the same handles again.
TEST_F(ClientMenuTest, PopupAndMenuBarItemsAsTheSystemSeesThem)
{
    auto* pMenu = new Quor_Wrapper::CMenu(_pFrame);
    EXPECT_TRUE(pMenu->AppendMenuEntry(101, String(L"&Open")));
    EXPECT_TRUE(pMenu->AppendMenuSeparator());
    EXPECT_TRUE(pMenu->AppendMenuEntry(102, String(L"Save")));
    pMenu->CheckMenuItem(102, true);
    // The Win32 function `EnableMenuItem` returns -1 for an item that does not exist, and
    // otherwise the previous state.
    EXPECT_NE(-1, pMenu->EnableMenuItem(101, MF_BYCOMMAND | MF_GRAYED));
    EXPECT_TRUE(pMenu->SetMenuItemIcon(102, SolidIcon(), SolidIcon()));  // the icons go to the library
    const HMENU hPopup = pMenu->GetHandle();
    ASSERT_TRUE(IsMenu(hPopup));
    ASSERT_EQ(3, GetMenuItemCount(hPopup));

    const ItemInfo open = ReadItem(hPopup, 101, FALSE);
    EXPECT_EQ(L"&Open", open.text);
    EXPECT_TRUE(open.fState & MFS_GRAYED);
    // The separator was added without a command id, so it is read by its position, 1, between the
    // two entries.
    EXPECT_TRUE(ReadItem(hPopup, 1, TRUE).fType & MFT_SEPARATOR);
    const ItemInfo save = ReadItem(hPopup, 102, FALSE);
    EXPECT_TRUE(save.fState & MFS_CHECKED);
    // Setting the icons turned entry 102 into an owner-drawn item, and item data has been attached
    // to it.
    EXPECT_TRUE(save.fType & MFT_OWNERDRAW);
    EXPECT_NE(0u, save.dwItemData);

    auto* pBar = new Quor_Wrapper::CMenuBar(_pFrame);
    // The frame is a library object but not a menu bar, so the answer is false; the bar that
    // belongs to the frame passes.
    EXPECT_FALSE(Quor_Wrapper::CMenuBar::CheckType(_pFrame));
    EXPECT_TRUE(Quor_Wrapper::CMenuBar::CheckType(CMainFrame_MenuBar(_pFrame)));
    // The popup is hooked into the bar by its handle, which therefore comes back as `hSubMenu` of
    // the first bar item.
    EXPECT_TRUE(pBar->AppendMenu(hPopup, String(L"File")));
    EXPECT_TRUE(pBar->AppendEntry(200, String(L"Help")));
    const HMENU hBar = pBar->HMenu();
    ASSERT_EQ(2, GetMenuItemCount(hBar));
    const ItemInfo file = ReadItem(hBar, 0, TRUE);
    EXPECT_EQ(L"File", file.text);
    EXPECT_EQ(hPopup, file.hSubMenu);
    EXPECT_EQ(L"Help", ReadItem(hBar, 200, FALSE).text);
    // A frame takes one menu bar; a second client for the same frame is refused while the first
    // exists.
    EXPECT_THROW(Quor_Wrapper::CMenuBar second(_pFrame), Quor::CNotSupportedException);

    // Deleting the clients releases library objects only: popup and bar stay with the frame.
    QuorTest::ConsoleCapture cap;
    delete pMenu;
    delete pBar;
    EXPECT_EQ(L"", cap.TextIn(0x0C));
    EXPECT_TRUE(IsMenu(hPopup));
    EXPECT_EQ(hBar, CMenuBar_GetHMenuBar(CMainFrame_MenuBar(_pFrame)));
    EXPECT_EQ(3, GetMenuItemCount(hPopup));
    EXPECT_EQ(hPopup, ReadItem(hBar, 0, TRUE).hSubMenu);
}

// In contrast to `CMenu`, whose popup stays with the frame, the destructor of the shortcut menu
// destroys the popup.
TEST_F(ClientMenuTest, ShortcutMenuOwnsItsPopup)
{
    // Declared outside the block so that the handle value can still be tested after the menu
    // object is gone.
    HMENU hMenu = nullptr;
    {
        Quor_Wrapper::CShortcutMenu menu(_pFrame);
        EXPECT_TRUE(menu.AppendMenuEntry(7, String(L"Delete image")));
        EXPECT_TRUE(menu.AppendMenuSeparator());
        menu.CheckMenuItem(7, true);
        hMenu = menu.GetHandle();
        EXPECT_EQ(L"Delete image", ReadItem(hMenu, 7, FALSE).text);
        EXPECT_TRUE(ReadItem(hMenu, 7, FALSE).fState & MFS_CHECKED);
        EXPECT_EQ(2, GetMenuItemCount(hMenu));
    }
    EXPECT_FALSE(IsMenu(hMenu));
}

// The texts are compared as a whole, with their differences in wording and punctuation: the
// `CMenuBar` constructor ends in "NULL!." and some texts say "Parameter" instead of "Argument".
// Changing a message in the library breaks this test.
TEST_F(ClientMenuTest, ConstructorAndMemberTexts)
{
    EXPECT_EQ(L"CMenu::CMenu: Argument 'pMainFrameImp' must not be NULL!",
              ThrownText([] { Quor_Wrapper::CMenu m(nullptr); }));
    EXPECT_EQ(L"CMenuBar::CMenuBar: Argument 'pMainFrameImp' must not be NULL!.",
              ThrownText([] { Quor_Wrapper::CMenuBar m(nullptr); }));
    EXPECT_EQ(L"CShortcutMenu::CShortcutMenu: Argument 'pMainFrameImp' must not be NULL!",
              ThrownText([] { Quor_Wrapper::CShortcutMenu m(nullptr); }));
    EXPECT_EQ(L"CToolBar::CToolBar: Parameter 'pToolBarImp' must not be NULL!",
              ThrownText([] { Quor_Wrapper::CToolBar t(nullptr); }));
    EXPECT_EQ(L"CStatusBar::CStatusBar: Parameter 'pStatusBarImp' must not be NULL!",
              ThrownText([] { Quor_Wrapper::CStatusBar s(nullptr); }));
    EXPECT_EQ(L"CMenuBar::CheckType: Parameter 'pMenuBarImp' must not be NULL!",
              ThrownText([] { Quor_Wrapper::CMenuBar::CheckType(nullptr); }));

    // A pointer that is no library frame: the shortcut menu refuses, the menu's methods all throw.
    Quor::CColLayouter* pNotAFrame = CColLayouter_Construct();
    // A column layouter serves as a valid pointer of the wrong type. This constructor throws on
    // it, while the one of `CMenu` below goes through and leaves its member NULL.
    EXPECT_EQ(L"CShortcutMenu::CShortcutMenu: Unable to allocate the menu resources!",
              ThrownText([&] { Quor_Wrapper::CShortcutMenu m(pNotAFrame); }));
    QuorTest::ConsoleCapture cap;
    {
        Quor_Wrapper::CMenu menu(pNotAFrame);
        EXPECT_EQ(L"CMenu::AppendMenuEntry: Member '_pMenuImp' must not be NULL!",
                  ThrownText([&] { menu.AppendMenuEntry(1, String(L"x")); }));
        EXPECT_EQ(L"CMenu::GetHandle: Member '_pMenuImp' must not be NULL!", ThrownText([&] { menu.GetHandle(); }));
        EXPECT_EQ(L"CMenu::SetMenuItemIcon: Member '_pMenuImp' must not be NULL!",
                  ThrownText([&] { menu.SetMenuItemIcon(1, nullptr, nullptr); }));
        // Drops the output of the constructor and the methods, so what is captured after the block
        // comes from the destructor alone.
        cap.Clear();
    }
    const std::wstring errors = cap.TextIn(0x0C);
    // Searched for rather than compared, so other error output around the two expected texts does
    // not matter.
    EXPECT_NE(std::wstring::npos, errors.find(L"CMenu::~CMenu: Member '_pMenuImp' must not be NULL.\n")) << errors;
    EXPECT_NE(std::wstring::npos, errors.find(L"CMenu::~CMenu: Destruction failed.\n")) << errors;
    // Released only after the menu that was given this pointer has been destructed.
    CColLayouter_Destruct(pNotAFrame);
}

// Status bar and tool bar are created by the frame and only wrapped by the clients. For both, a
// client is dropped at the end of a block and the bar is then used again.
TEST_F(ClientMenuTest, StatusAndToolBarThroughTheClients)
{
    Quor::CApp* pApp = CApp_Construct(GetModuleHandleW(nullptr));  // a shown frame needs the application
    ASSERT_NE(nullptr, pApp);
    SIZE size = {400, 300};
    const HWND hWnd = CMainFrame_Show(_pFrame, L"QuorWrapper1TestFrame", L"Wrapper", size, SW_HIDE);
    ASSERT_NE(nullptr, hWnd);
    float fractions[2] = {0.5f, 0.5f};
    void* pStatusBarImp = CMainFrame_StatusBarCreateAndRegister(_pFrame, hWnd, 0x5001, 2, fractions);
    ASSERT_NE(nullptr, pStatusBarImp);
    {
        Quor_Wrapper::CStatusBar bar(pStatusBarImp);
        // Counted after the client exists, so only the calls in the loop can change it. The same
        // number after 50 calls shows that setting a text leaves no block behind; a single lost
        // block per call would add 50.
        const size_t nBlocks = Quor::CAllocationRegistry::GetBlockCount();
        for (int i = 0; i < 50; ++i)
            bar.SetText(0, String(L"x: 12 y: 3"));
        EXPECT_EQ(nBlocks, Quor::CAllocationRegistry::GetBlockCount());
        wchar_t* wszText = bar.GetText(0);
        ASSERT_NE(nullptr, wszText);
        EXPECT_STREQ(L"x: 12 y: 3", wszText);
        // The text returned by `GetText` belongs to the caller and is released with the COM task
        // allocator.
        CoTaskMemFree(wszText);
    }
    // The bar stays with the frame and keeps working after its client is gone.
    Quor_Wrapper::CStatusBar again(pStatusBarImp);
    again.SetText(0, String(L"ready"));
    wchar_t* wszText = again.GetText(0);
    EXPECT_STREQ(L"ready", wszText);
    CoTaskMemFree(wszText);

    void* pToolBarImp = CMainFrame_ToolBarCreateAndRegister(_pFrame, hWnd, 0x5002, 16, 4);
    ASSERT_NE(nullptr, pToolBarImp);
    HWND hToolBar = nullptr;
    {
        Quor_Wrapper::CToolBar toolBar(pToolBarImp);
        // The screen's device context gives the colour bitmap the format of the display; the mask
        // is a separate bitmap with one bit per pixel.
        HDC hScreen = GetDC(nullptr);
        HBITMAP hImage = CreateCompatibleBitmap(hScreen, 16, 16);
        ReleaseDC(nullptr, hScreen);
        HBITMAP hMask = CreateBitmap(16, 16, 1, 1, nullptr);
        EXPECT_EQ(3, toolBar.AddButton(hImage, hMask, 300, TBSTATE_ENABLED, BTNS_CHECK, 0, FALSE, 0));
        DeleteObject(hImage);  // the bitmaps stay with the caller
        DeleteObject(hMask);
        // These calls address the button by its command id 300, not by its position.
        toolBar.CheckButton(300, 1);
        toolBar.EnableButton(300, 0);
        toolBar.SetButtonToolTip(300, String(L"Pen"));
        hToolBar = toolBar.Show();
        ASSERT_NE(nullptr, hToolBar);
        // Asks the control itself, so the checked and disabled states are proved to have reached
        // the real window.
        EXPECT_TRUE(SendMessageW(hToolBar, TB_ISBUTTONCHECKED, 300, 0));
        EXPECT_FALSE(SendMessageW(hToolBar, TB_ISBUTTONENABLED, 300, 0));
    }
    // The client is gone here, yet the frame still knows the same tool bar window, and its one
    // button is still there.
    EXPECT_EQ(hToolBar, CMainFrame_HToolBar(_pFrame));
    EXPECT_EQ(1, SendMessageW(hToolBar, TB_BUTTONCOUNT, 0, 0));

    DestroyWindow(hWnd);
    CMainFrame_Destruct(_pFrame);
    // The test has destructed the frame itself, so the pointer is cleared to keep `TearDown` from
    // doing it a second time. The application goes last because the shown frame needs it.
    _pFrame = nullptr;
    CApp_Destruct(pApp);
}

}  // namespace
