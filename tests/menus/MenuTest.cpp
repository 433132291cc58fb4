// Menus built through the exports and read back in-process: entries, popups, separators, check
// and enable states, owner-drawn items with their records, the menu bar of the frame, popups
// prepared before they open, and shortcut menus tracked until a timer answers them.
#include "QUOR/AllocationRegistry.h"
#include "QUOR/Controls/MainFrame.h"
#include "QUOR/Controls/Menu.h"
#include "QUOR/Exception.h"
#include "QUOR/ExceptionSlot.h"
#include "QUOR/QUOR.h"
#include "tests/common/CaptureSinks.h"
#include "tests/common/ImportPatch.h"
#include "tests/menus/MenusTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using MenusTest::CTestFrame;

namespace {

// Reads an item's label back from Windows. uFlags decides whether uItem is a command id or a
// position, so the same helper reads popup items, which are looked up here by position.
std::wstring MenuText(HMENU hMenu, UINT uItem, UINT uFlags)
{
    wchar_t wsz[256] = {};
    int n = ::GetMenuStringW(hMenu, uItem, wsz, 255, uFlags);
    // GetMenuStringW answers 0 for a missing item or an empty label. Both become an empty string,
    // so a wrong id shows up as a failed text comparison.
    return std::wstring(wsz, n > 0 ? (size_t)n : 0);
}

// Looks the item up by command id. A failed lookup is reported but does not stop the test, and the
// structure then comes back without item data, so callers that need dwItemData as a pointer check
// it for NULL before using it.
MENUITEMINFOW ItemInfo(HMENU hMenu, UINT uId)
{
    MENUITEMINFOW mii;
    ZeroMemory(&mii, sizeof(mii));
    mii.cbSize = sizeof(mii);
    // MIIM_STRING is not requested, so no label buffer is needed here; labels are read with
    // MenuText.
    mii.fMask = MIIM_FTYPE | MIIM_DATA | MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_CHECKMARKS;
    EXPECT_TRUE(::GetMenuItemInfoW(hMenu, uId, FALSE, &mii)) << "item " << uId;
    return mii;
}

} // namespace

// Builds two popups and a menu bar through the exports and checks every step with plain Win32
// calls on the handles, so the exports are not tested only against themselves.
TEST(Menus, EntriesPopupsAndSeparatorsReadBack)
{
    CTestFrame frame;
    ASSERT_NE(frame.GetHWnd(), (HWND)NULL);
    Quor::CMenu* pFile = CMenu_Construct(frame.Get());
    Quor::CMenu* pRecent = CMenu_Construct(frame.Get());
    ASSERT_NE(pFile, (Quor::CMenu*)NULL);
    ASSERT_NE(pRecent, (Quor::CMenu*)NULL);
    EXPECT_TRUE(CMenu_CheckType(pFile));
    HMENU hFile = CMenu_GetHMenu(pFile);
    HMENU hRecent = CMenu_GetHMenu(pRecent);

    EXPECT_TRUE(CMenu_AppendMenuEntry(pRecent, 201, L"first.ico"));
    EXPECT_TRUE(CMenu_AppendMenuEntry(pFile, 101, L"&Open\tCtrl+O"));
    EXPECT_TRUE(CMenu_AppendMenuSeparator(pFile));
    // The popup is attached by its handle, not by its CMenu object. That is what lets pRecent be
    // deleted at the end while the submenu stays in place.
    EXPECT_TRUE(CMenu_AppendMenuPopup(pFile, hRecent, L"&Recent"));
    EXPECT_TRUE(CMenu_AppendMenuEntry(pFile, 102, L"E&xit"));

    // The positions are now 0 for Open, 1 for the separator, 2 for Recent and 3 for Exit. The
    // checks below use positions for the separator and the popup, and command ids for the entries.
    ASSERT_EQ(::GetMenuItemCount(hFile), 4);
    EXPECT_EQ(MenuText(hFile, 101, MF_BYCOMMAND), L"&Open\tCtrl+O");
    EXPECT_EQ(::GetMenuItemID(hFile, 0), 101u);
    EXPECT_TRUE(::GetMenuState(hFile, 1, MF_BYPOSITION) & MF_SEPARATOR);
    // GetSubMenu takes a position, never a command id.
    EXPECT_EQ(::GetSubMenu(hFile, 2), hRecent);
    EXPECT_EQ(MenuText(hFile, 2, MF_BYPOSITION), L"&Recent");
    EXPECT_EQ(MenuText(hFile, 102, MF_BYCOMMAND), L"E&xit");

    // Check marks: the result is the state before.
    EXPECT_FALSE(CMenu_CheckMenuItem(pFile, 101, true));
    EXPECT_TRUE(::GetMenuState(hFile, 101, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_TRUE(CMenu_CheckMenuItem(pFile, 101, false));
    EXPECT_FALSE(::GetMenuState(hFile, 101, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_FALSE(CMenu_CheckMenuItem(pFile, 999, true)) << "an item that does not exist was never checked";

    // Enabling answers the previous state.
    EXPECT_EQ(CMenu_EnableMenuItem(pFile, 102, MF_BYCOMMAND | MF_GRAYED), (int)MF_ENABLED);
    EXPECT_TRUE(::GetMenuState(hFile, 102, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_EQ(CMenu_EnableMenuItem(pFile, 102, MF_BYCOMMAND | MF_ENABLED), (int)MF_GRAYED);
    // An unknown item answers -1, which differs from the 2 that a NULL or wrong object answers in
    // the next test.
    EXPECT_EQ(CMenu_EnableMenuItem(pFile, 999, MF_BYCOMMAND | MF_ENABLED), -1);

    // The menu bar: popups and entries, applied once.
    Quor::CMenuBar* pBar = CMenuBar_Construct(frame.Get());
    ASSERT_NE(pBar, (Quor::CMenuBar*)NULL);
    // Constructing the bar also registers it with the frame, so no separate call is needed to
    // attach the object.
    EXPECT_EQ(CMainFrame_MenuBar(frame.Get()), pBar);
    HMENU hBar = CMenuBar_GetHMenuBar(pBar);
    EXPECT_TRUE(CMenuBar_AppendMenu(pBar, hFile, L"&File"));
    EXPECT_TRUE(CMenuBar_AppendEntry(pBar, 301, L"&Help"));
    EXPECT_EQ(CMenuBar_EnableMenuItem(pBar, 301, MF_BYCOMMAND | MF_GRAYED), (int)MF_ENABLED);
    EXPECT_EQ(::GetSubMenu(hBar, 0), hFile);
    EXPECT_EQ(MenuText(hBar, 1, MF_BYPOSITION), L"&Help");

    // Until this call the bar is only known to the frame object; afterwards it is the menu of the
    // window. The second call answers false although the same bar is still in place.
    EXPECT_TRUE(CMainFrame_MenuBarApplyForHwnd(frame.Get(), frame.GetHWnd()));
    EXPECT_EQ(::GetMenu(frame.GetHWnd()), hBar);
    EXPECT_FALSE(CMainFrame_MenuBarApplyForHwnd(frame.Get(), frame.GetHWnd())) << "applied once only";

    // The weak destruct deletes nothing: the bar stays the frame's and works.
    EXPECT_TRUE(CMenuBar_DestructWeak(pBar));
    EXPECT_EQ(CMainFrame_MenuBar(frame.Get()), pBar);
    // Appending still works after the bar was applied and weakly destructed, which shows that both
    // the object and its menu handle are alive.
    EXPECT_TRUE(CMenuBar_AppendEntry(pBar, 302, L"&About"));

    // Deleting a popup's object leaves the menu in its parent.
    EXPECT_TRUE(CMenu_Destruct(pRecent));
    EXPECT_TRUE(::IsMenu(hRecent));
    EXPECT_EQ(::GetSubMenu(hFile, 2), hRecent);
    // hFile needs no DestroyMenu here: it hangs in the bar, the bar is the window's menu, and
    // Windows destroys a window's menu, submenus included, together with the window.
    EXPECT_TRUE(CMenu_Destruct(pFile));
}

// Passes NULL and live objects of another type to the exports. Each call has to answer its neutral
// value without touching the object, which is why the frame and the shortcut menu are used again
// afterwards.
TEST(Menus, WrongObjectsGetTheNeutralResults)
{
    CTestFrame frame;
    Quor::CShortcutMenu* pShortcut = CShortcutMenu_CreateShortcutMenu(frame.Get());
    ASSERT_NE(pShortcut, (Quor::CShortcutMenu*)NULL);
    // The casts only relabel the pointer. They give the exports a valid address that holds the
    // wrong kind of object, a harder case than NULL because the type has to be found out from the
    // object itself.
    Quor::CMenu* pAsMenu = reinterpret_cast<Quor::CMenu*>(pShortcut);
    Quor::CMenuBar* pAsBar = reinterpret_cast<Quor::CMenuBar*>(pShortcut);
    Quor::CMainFrame* pNotFrame = reinterpret_cast<Quor::CMainFrame*>(pShortcut);
    Quor::CShortcutMenu* pFrameAsShortcut = reinterpret_cast<Quor::CShortcutMenu*>(frame.Get());

    for (Quor::CMenu* p : {(Quor::CMenu*)NULL, pAsMenu}) {
        EXPECT_FALSE(CMenu_AppendMenuEntry(p, 1, L"x"));
        EXPECT_FALSE(CMenu_AppendMenuSeparator(p));
        EXPECT_FALSE(CMenu_CheckMenuItem(p, 1, true));
        EXPECT_FALSE(CMenu_CheckType(p));
        EXPECT_FALSE(CMenu_Destruct(p));
        // The neutral result is 2, the value of MF_DISABLED. It cannot be confused with -1 for a
        // missing item or with the previous states MF_ENABLED (0) and MF_GRAYED (1).
        EXPECT_EQ(CMenu_EnableMenuItem(p, 1, MF_GRAYED), 2);
        EXPECT_EQ(CMenu_GetHMenu(p), (HMENU)NULL);
        EXPECT_FALSE(CMenu_ModifyMenuEntryToOwnerdraw(p, 1));
        EXPECT_FALSE(CMenu_SetMenuItemIcon(p, 1, NULL, NULL));
        EXPECT_FALSE(CMenu_SetMenuItemBitmaps(p, 1, NULL, NULL));
    }
    for (Quor::CMenuBar* p : {(Quor::CMenuBar*)NULL, pAsBar}) {
        EXPECT_FALSE(CMenuBar_AppendEntry(p, 1, L"x"));
        EXPECT_FALSE(CMenuBar_CheckType(p));
        EXPECT_FALSE(CMenuBar_DestructWeak(p));
        EXPECT_EQ(CMenuBar_EnableMenuItem(p, 1, MF_GRAYED), 2);
        EXPECT_EQ(CMenuBar_GetHMenuBar(p), (HMENU)NULL);
    }
    for (Quor::CShortcutMenu* p : {(Quor::CShortcutMenu*)NULL, pFrameAsShortcut}) {
        EXPECT_FALSE(CShortcutMenu_AppendMenuEntry(p, 1, L"x"));
        EXPECT_FALSE(CShortcutMenu_CheckType(p));
        EXPECT_FALSE(CShortcutMenu_Destruct(p));
        EXPECT_EQ(CShortcutMenu_EnableMenuItem(p, 1, MF_GRAYED), 2);
        EXPECT_EQ(CShortcutMenu_GetHShortcutMenu(p), (HMENU)NULL);
        // 0 is also what tracking with TPM_RETURNCMD answers when the user picks nothing, so a
        // caller sees a wrong object as "no command".
        EXPECT_EQ(CShortcutMenu_Track(p, TPM_RETURNCMD, 0, 0), 0);
    }
    // The exports answer NULL for a missing or wrong frame, while the C++ constructor throws for a
    // NULL owner, as the next test shows.
    EXPECT_EQ(CMenu_Construct(NULL), (Quor::CMenu*)NULL);
    EXPECT_EQ(CMenu_Construct(pNotFrame), (Quor::CMenu*)NULL);
    EXPECT_EQ(CMenuBar_Construct(pNotFrame), (Quor::CMenuBar*)NULL);
    EXPECT_EQ(CShortcutMenu_CreateShortcutMenu(pNotFrame), (Quor::CShortcutMenu*)NULL);
    EXPECT_EQ(CMainFrame_MenuBar(pNotFrame), (Quor::CMenuBar*)NULL);
    EXPECT_FALSE(CMainFrame_MenuBarApplyForHwnd(pNotFrame, frame.GetHWnd()));
    // This has to run while the frame has no bar. The refused CMenuBar_Construct above must not
    // have created one either.
    EXPECT_FALSE(CMainFrame_MenuBarApplyForHwnd(frame.Get(), frame.GetHWnd())) << "no menu bar yet";
    EXPECT_TRUE(CMainFrame_CheckType(frame.Get())) << "the frame is untouched";

    // The handle is fetched first because the object can no longer be asked for it after the
    // destruct.
    HMENU hMenu = CShortcutMenu_GetHShortcutMenu(pShortcut);
    EXPECT_TRUE(CShortcutMenu_Destruct(pShortcut));
    EXPECT_FALSE(::IsMenu(hMenu)) << "the shortcut menu destroys its menu";
}

// Calls the C++ constructors directly instead of the exports. They report a bad argument by
// throwing a wide string literal, and the exact text is part of what is checked.
TEST(Menus, ConstructorsRefuseMissingArgumentsWithWideTexts)
{
    CTestFrame frame;
    HMENU hMenu = ::CreateMenu();
    // Pairs each expected text with the construction that must throw it. The lambdas hold frame
    // and hMenu by reference, so both have to outlive the loop.
    struct Case {
        const wchar_t* wszExpected;
        std::function<void()> fn;
    } cases[] = {
        {L"CMenu::CMenu: Argument 'pweakOwner' must not be NULL!", [&] { Quor::CMenu m(NULL, hMenu); }},
        {L"CMenu::CMenu: Argument 'hMenu' must not be NULL!", [&] { Quor::CMenu m(frame.Get(), NULL); }},
        {L"CMenuBar::CMenuBar: Argument 'nAccessKey' must be valid!", [&] { Quor::CMenuBar b(12345); }},
        {L"CMenu::CShortcutMenu: Argument 'pweakReceiver' must not be NULL!",
         [&] { Quor::CShortcutMenu s(NULL, hMenu); }},
        {L"CMenu::CShortcutMenu: Argument 'hShortcutMenu' must not be NULL!",
         [&] { Quor::CShortcutMenu s(frame.Get(), NULL); }},
    };
    for (const Case& c : cases) {
        try {
            c.fn();
            // Reached only when the constructor did not throw. The wide text is printed through
            // PrintToString because the failure stream takes narrow text.
            ADD_FAILURE() << "no exception for " << testing::PrintToString(std::wstring(c.wszExpected));
        } catch (const wchar_t* wsz) {
            // Compared as strings: two const wchar_t pointers would compare by address, and equal
            // literals need not share one.
            EXPECT_EQ(std::wstring(wsz), c.wszExpected);
        }
    }
    // C++ runs no destructor for an object whose constructor threw, so hMenu still belongs to the
    // test, which destroys it next.
    EXPECT_TRUE(::IsMenu(hMenu)) << "a refused shortcut menu does not destroy the menu";
    ::DestroyMenu(hMenu);
}

// The second construction throws through the export to the caller, and the frame keeps its first
// bar.
TEST(Menus, ASecondMenuBarIsRefusedAndTheFirstKept)
{
    CTestFrame frame;
    Quor::CMenuBar* pBar = CMenuBar_Construct(frame.Get());
    ASSERT_NE(pBar, (Quor::CMenuBar*)NULL);
    // Counted after the first bar exists, so a difference at the end could only come from the
    // failed second attempt leaving an object registered.
    size_t nObjects = Quor::CAllocationRegistry::GetObjectCount();
    try {
        CMenuBar_Construct(frame.Get());
        ADD_FAILURE() << "no exception";
    } catch (const Quor::CNotSupportedException& e) {
        EXPECT_STREQ(e.GetMessageText(), L"CMainFrame::MenuBarCreateAndRegister() A menu bar already exists!");
    }
    EXPECT_EQ(CMainFrame_MenuBar(frame.Get()), pBar);
    EXPECT_EQ(Quor::CAllocationRegistry::GetObjectCount(), nObjects);
}

// Follows the records, icons and bitmaps of owner-drawn items from creation until the frame goes.
// The record of an item is reached through its dwItemData; the frame holds the lists that decide
// what is freed.
TEST(Menus, OwnerDrawnItemsGetOneRecordEachAndTheFrameOwnsTheirResources)
{
    // The frame is on the heap so that it can be deleted in the middle of the test and its
    // resources checked afterwards.
    auto* pFrameHolder = new CTestFrame();
    Quor::CMainFrame* pFrame = pFrameHolder->Get();
    Quor::CMenu* pMenu = CMenu_Construct(pFrame);
    HMENU hMenu = CMenu_GetHMenu(pMenu);
    CMenu_AppendMenuEntry(pMenu, 11, L"&New\tCtrl+N");
    CMenu_AppendMenuEntry(pMenu, 12, L"&Save\tCtrl+S");
    CMenu_AppendMenuEntry(pMenu, 13, L"Plain");

    // Twice on one item: one record, kept; the label stays with the item.
    ASSERT_TRUE(CMenu_ModifyMenuEntryToOwnerdraw(pMenu, 11));
    MENUITEMINFOW mii = ItemInfo(hMenu, 11);
    EXPECT_EQ(mii.fType & MFT_OWNERDRAW, (UINT)MFT_OWNERDRAW);
    MENUITEMDATA* pData = (MENUITEMDATA*)mii.dwItemData;
    ASSERT_NE(pData, (MENUITEMDATA*)NULL);
    EXPECT_EQ(pData->hMenu, hMenu);
    EXPECT_EQ(pData->hIcon, (HICON)NULL);
    // The label width is 0 in a new record and is filled in only when the menu is really shown, as
    // the last test checks.
    EXPECT_EQ(pData->nLabelWidth, 0);
    EXPECT_TRUE(Quor::CAllocationRegistry::IsBlockRegistered(pData));
    EXPECT_TRUE(CMenu_ModifyMenuEntryToOwnerdraw(pMenu, 11));
    EXPECT_EQ((MENUITEMDATA*)ItemInfo(hMenu, 11).dwItemData, pData);
    EXPECT_EQ(pFrame->GetMenuItemData().size(), 1u);
    EXPECT_EQ(MenuText(hMenu, 11, MF_BYCOMMAND), L"&New\tCtrl+N");

    // Icons update the existing record in place; a new record for a plain item.
    HICON hRed = MenusTest::CreateSolidIcon(RGB(255, 0, 0));
    HICON hGrey = MenusTest::CreateSolidIcon(RGB(128, 128, 128));
    ASSERT_TRUE(CMenu_SetMenuItemIcon(pMenu, 11, hRed, hGrey));
    EXPECT_EQ((MENUITEMDATA*)ItemInfo(hMenu, 11).dwItemData, pData);
    EXPECT_EQ(pData->hIcon, hRed);
    EXPECT_EQ(pData->hIconDisabled, hGrey);
    // Setting an icon on a plain item creates its record in the same call; no earlier
    // CMenu_ModifyMenuEntryToOwnerdraw is needed. Item 12 has no disabled icon, which is allowed.
    ASSERT_TRUE(CMenu_SetMenuItemIcon(pMenu, 12, hRed, NULL));
    MENUITEMDATA* pData12 = (MENUITEMDATA*)ItemInfo(hMenu, 12).dwItemData;
    ASSERT_NE(pData12, (MENUITEMDATA*)NULL);
    EXPECT_NE(pData12, pData);
    EXPECT_EQ(pData12->hIcon, hRed);
    EXPECT_EQ(pFrame->GetMenuItemData().size(), 2u);
    // Three icon arguments were passed, hRed for items 11 and 12 and hGrey for item 11, but only
    // two different handles. Keeping each once matters because the frame destroys what is in the
    // list.
    EXPECT_EQ(pFrame->GetMenuItemIcons().size(), 2u) << "the icon set on two items is kept once";
    EXPECT_FALSE(CMenu_SetMenuItemIcon(pMenu, 999, hRed, NULL));
    EXPECT_EQ(pFrame->GetMenuItemData().size(), 2u) << "a failed call keeps no record";

    // An owner-drawn item made elsewhere, without a record, is refused with a message.
    ::ModifyMenuW(hMenu, 13, MF_BYCOMMAND | MF_OWNERDRAW, 13, NULL);
    {
        // The capture is limited to this block, and both messages have to arrive in the error
        // colour, in call order. Each one names the export that refused the item.
        QuorTest::ConsoleCapture capture;
        EXPECT_FALSE(CMenu_ModifyMenuEntryToOwnerdraw(pMenu, 13));
        EXPECT_FALSE(CMenu_SetMenuItemIcon(pMenu, 13, hRed, NULL));
        EXPECT_EQ(capture.TextIn(Quor::QUOR_COLOR_ERROR),
                  L"CMenu_ModifyMenuEntryToOwnerdraw: The menu item is already of type MF_OWNERDRAW but has no "
                  L"MENUITEMDATA!\n"
                  L"CMenu_SetMenuItemIcon: The menu item is already of type MF_OWNERDRAW but has no MENUITEMDATA!\n");
    }

    // Check-mark bitmaps: the frame takes both, each once.
    HDC hScreen = ::GetDC(NULL);
    HBITMAP hChecked = ::CreateCompatibleBitmap(hScreen, 13, 13);
    HBITMAP hUnchecked = ::CreateCompatibleBitmap(hScreen, 13, 13);
    ::ReleaseDC(NULL, hScreen);
    // The unchecked bitmap comes before the checked one in this call.
    EXPECT_TRUE(CMenu_SetMenuItemBitmaps(pMenu, 12, hUnchecked, hChecked));
    EXPECT_TRUE(CMenu_SetMenuItemBitmaps(pMenu, 11, hUnchecked, NULL));
    MENUITEMINFOW mii12 = ItemInfo(hMenu, 12);
    EXPECT_EQ(mii12.hbmpChecked, hChecked);
    EXPECT_EQ(mii12.hbmpUnchecked, hUnchecked);
    // hUnchecked was given for both items and hChecked for one, and the NULL of the second call
    // adds nothing, so two handles remain.
    EXPECT_EQ(pFrame->GetMenuItemBitmaps().size(), 2u);
    EXPECT_FALSE(CMenu_SetMenuItemBitmaps(pMenu, 999, hUnchecked, hChecked));

    // The frame frees records, icons and bitmaps when it goes.
    EXPECT_TRUE(CMenu_Destruct(pMenu));
    ::DestroyMenu(hMenu);
    // The menu object and the menu itself are gone, yet the icon lives: the frame owns it, not the
    // menu.
    EXPECT_TRUE(QuorTest::IsIconAlive(hRed));
    delete pFrameHolder;
    // pData and pData12 point to freed memory from here on. They are used only as addresses to
    // look up and must not be dereferenced.
    EXPECT_FALSE(Quor::CAllocationRegistry::IsBlockRegistered(pData));
    EXPECT_FALSE(Quor::CAllocationRegistry::IsBlockRegistered(pData12));
    EXPECT_FALSE(QuorTest::IsIconAlive(hRed));
    EXPECT_FALSE(QuorTest::IsIconAlive(hGrey));
    BITMAP bm;
    // GetObjectW answers 0 for a handle that is no longer a GDI object, which shows that the
    // bitmap was deleted.
    EXPECT_EQ(::GetObjectW(hChecked, sizeof(bm), &bm), 0);
    EXPECT_EQ(::GetObjectW(hUnchecked, sizeof(bm), &bm), 0);
}

// An item whose change the system refuses keeps its record as it was: the record never points
// at icons the frame does not own, which the caller destroys after the refusal.
TEST(Menus, ARefusedIconChangeLeavesTheItemsRecordAsItWas)
{
    // A static member of a local struct, since C++ has no local functions. Its signature and
    // calling convention must match the real SetMenuItemInfoW because it is called in its place;
    // it changes nothing and reports failure.
    struct Refuse {
        static BOOL WINAPI SetMenuItemInfoW(HMENU, UINT, BOOL, LPCMENUITEMINFOW) { return FALSE; }
    };
    CTestFrame frame;
    Quor::CMainFrame* pFrame = frame.Get();
    Quor::CMenu* pMenu = CMenu_Construct(pFrame);
    HMENU hMenu = CMenu_GetHMenu(pMenu);
    CMenu_AppendMenuEntry(pMenu, 21, L"Item");
    HICON hNormal = MenusTest::CreateSolidIcon(RGB(255, 0, 0));
    HICON hDisabled = MenusTest::CreateSolidIcon(RGB(128, 128, 128));
    // Done before the patch, so the item has a complete record with two icons that the refused
    // calls could damage.
    ASSERT_TRUE(CMenu_SetMenuItemIcon(pMenu, 21, hNormal, hDisabled));
    MENUITEMDATA* pData = (MENUITEMDATA*)ItemInfo(hMenu, 21).dwItemData;
    ASSERT_NE(pData, (MENUITEMDATA*)NULL);

    // The frame does not take these two icons, because the call that offers them fails. They stay
    // with the test, which destroys them itself.
    HICON hRefused = MenusTest::CreateSolidIcon(RGB(0, 255, 0));
    HICON hRefusedDisabled = MenusTest::CreateSolidIcon(RGB(0, 0, 255));
    {
        QuorTest::CImportPatch refuse("user32.dll", "SetMenuItemInfoW",
                                      reinterpret_cast<void*>(&Refuse::SetMenuItemInfoW));
        // Without an active patch the calls below would reach the real function and succeed, and
        // no refusal would be tested.
        ASSERT_TRUE(refuse.IsActive());
        EXPECT_FALSE(CMenu_SetMenuItemIcon(pMenu, 21, hRefused, hRefusedDisabled));
        // The item is already owner-drawn with a record, a case that succeeds in the test before,
        // so the failure here comes from the refused system call.
        EXPECT_FALSE(CMenu_ModifyMenuEntryToOwnerdraw(pMenu, 21));
    }
    EXPECT_EQ((MENUITEMDATA*)ItemInfo(hMenu, 21).dwItemData, pData);
    EXPECT_EQ(pData->hIcon, hNormal);
    EXPECT_EQ(pData->hIconDisabled, hDisabled);
    // The whole list is compared, order included: the normal icon, then the disabled one, and
    // neither of the refused handles.
    EXPECT_EQ(pFrame->GetMenuItemIcons(), (std::vector<HICON>{hNormal, hDisabled}));
    EXPECT_EQ(pFrame->GetMenuItemData().size(), 1u);
    ::DestroyIcon(hRefused);
    ::DestroyIcon(hRefusedDisabled);
    EXPECT_TRUE(CMenu_Destruct(pMenu));
    ::DestroyMenu(hMenu);
}

// Sends WM_INITMENUPOPUP to the frame by hand, so the preparation of a popup is tested without
// showing a menu. One popup is all plain and must stay so; the other has a single owner-drawn
// item, which is enough to convert the rest.
TEST(Menus, APopupWithOwnerDrawnAndPlainItemsTurnsAllOwnerDrawnWhenItOpens)
{
    CTestFrame frame;
    Quor::CMenu* pMixed = CMenu_Construct(frame.Get());
    Quor::CMenu* pPlain = CMenu_Construct(frame.Get());
    Quor::CMenu* pSub = CMenu_Construct(frame.Get());
    HMENU hMixed = CMenu_GetHMenu(pMixed), hPlain = CMenu_GetHMenu(pPlain), hSub = CMenu_GetHMenu(pSub);
    CMenu_AppendMenuEntry(pSub, 40, L"Inner");
    CMenu_AppendMenuEntry(pMixed, 41, L"Drawn");
    CMenu_AppendMenuEntry(pMixed, 42, L"Plain");
    CMenu_AppendMenuSeparator(pMixed);
    CMenu_AppendMenuPopup(pMixed, hSub, L"More");
    CMenu_AppendMenuEntry(pMixed, 43, L"Greyed");
    CMenu_EnableMenuItem(pMixed, 43, MF_BYCOMMAND | MF_GRAYED);
    CMenu_CheckMenuItem(pMixed, 42, true);
    // Only item 41 gets a record. Items 42 and 43 and the submenu item are left for the frame to
    // convert.
    ASSERT_TRUE(CMenu_ModifyMenuEntryToOwnerdraw(pMixed, 41));
    CMenu_AppendMenuEntry(pPlain, 51, L"One");
    CMenu_AppendMenuEntry(pPlain, 52, L"Two");

    ::SendMessageW(frame.GetHWnd(), WM_INITMENUPOPUP, (WPARAM)hPlain, 0);
    // The frame remembers the popup that opened last even when it has nothing to convert in it.
    EXPECT_EQ(frame.Get()->GetLastPopup(), hPlain);
    for (UINT uId : {51u, 52u})
        EXPECT_EQ(ItemInfo(hPlain, uId).fType & MFT_OWNERDRAW, 0u) << "all plain: untouched";

    ::SendMessageW(frame.GetHWnd(), WM_INITMENUPOPUP, (WPARAM)hMixed, 0);
    EXPECT_EQ(frame.Get()->GetLastPopup(), hMixed);
    // No menu was displayed, so nothing has been measured and both widths are 0.
    EXPECT_EQ(frame.Get()->GetWidestLabel(), 0u);
    EXPECT_EQ(frame.Get()->GetWidestAccelerator(), 0u);
    ASSERT_EQ(::GetMenuItemCount(hMixed), 5);
    // Position 2 is the separator, which is checked on its own below. The loop asks by position
    // because the submenu item has no command id of its own to search for.
    for (int i : {0, 1, 3, 4}) {
        MENUITEMINFOW mii;
        ZeroMemory(&mii, sizeof(mii));
        mii.cbSize = sizeof(mii);
        mii.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_SUBMENU | MIIM_ID;
        ASSERT_TRUE(::GetMenuItemInfoW(hMixed, (UINT)i, TRUE, &mii));
        EXPECT_EQ(mii.fType & MFT_OWNERDRAW, (UINT)MFT_OWNERDRAW) << "position " << i;
    }
    EXPECT_TRUE(::GetMenuState(hMixed, 2, MF_BYPOSITION) & MF_SEPARATOR);
    EXPECT_EQ(ItemInfo(hMixed, 42).dwItemData, 0u) << "converted items have no record";
    EXPECT_TRUE(ItemInfo(hMixed, 42).fState & MFS_CHECKED) << "the state is kept";
    EXPECT_TRUE(ItemInfo(hMixed, 43).fState & MFS_GRAYED);
    EXPECT_EQ(::GetSubMenu(hMixed, 3), hSub) << "a submenu item keeps its submenu";
    EXPECT_EQ(MenuText(hMixed, 42, MF_BYCOMMAND), L"Plain") << "the label stays";

    ::SendMessageW(frame.GetHWnd(), WM_INITMENUPOPUP, 0, 0);
    EXPECT_EQ(frame.Get()->GetLastPopup(), hMixed) << "a NULL popup changes nothing";

    // Deleting the objects leaves the menus, so the handles are destroyed separately. hSub is not
    // in the list below because DestroyMenu on hMixed also destroys its submenus.
    for (Quor::CMenu* p : {pMixed, pPlain, pSub})
        CMenu_Destruct(p);
    ::DestroyMenu(hMixed);
    ::DestroyMenu(hPlain);
}

// ---------------------------------------------------------------------------------------------
// Shortcut menus
// ---------------------------------------------------------------------------------------------

namespace {

// Answers an open menu: keys that choose its second item, then, if it is still open, EndMenu.
struct MenuAnswer {
    int nTicks = 0;
    // Called once for each tick of the ticker. EndMenu closes the menu of the calling thread, so
    // Tick has to run on the thread that tracks.
    void Tick(HWND hWnd)
    {
        ++nTicks;
        // The keys are posted once, on the second tick, and the modal loop of the menu takes them
        // from the queue. Ticks 3 to 40 only wait; tick 41 is the first to call EndMenu, so a menu
        // that ignored the keys cannot block the test for good.
        if (nTicks == 2) {
            ::PostMessageW(hWnd, WM_KEYDOWN, VK_DOWN, 0);
            ::PostMessageW(hWnd, WM_KEYDOWN, VK_DOWN, 0);
            ::PostMessageW(hWnd, WM_KEYDOWN, VK_RETURN, 0);
        } else if (nTicks > 40) {
            ::EndMenu();
        }
    }
};

} // namespace

// Tracks the same menu twice with the same keys: first with TPM_RETURNCMD, where the command is
// the return value, then without it, where the command arrives as a message.
TEST(ShortcutMenus, TrackReturnsTheChosenCommandOrSendsIt)
{
    CTestFrame frame;
    ::ShowWindow(frame.GetHWnd(), SW_SHOWNORMAL);
    ::SetForegroundWindow(frame.GetHWnd());
    Quor::CShortcutMenu* pMenu = CShortcutMenu_CreateShortcutMenu(frame.Get());
    ASSERT_NE(pMenu, (Quor::CShortcutMenu*)NULL);
    EXPECT_TRUE(CShortcutMenu_AppendMenuEntry(pMenu, 71, L"Delete image"));
    EXPECT_TRUE(CShortcutMenu_AppendMenuSeparator(pMenu));
    EXPECT_TRUE(CShortcutMenu_AppendMenuEntry(pMenu, 72, L"Move up"));
    // A raw Win32 popup without a CMenu object; once appended it belongs to the shortcut menu's
    // handle.
    HMENU hSub = ::CreatePopupMenu();
    ::AppendMenuW(hSub, MF_STRING, 74, L"Inner");
    EXPECT_TRUE(CShortcutMenu_AppendMenuPopup(pMenu, hSub, L"More"));
    EXPECT_FALSE(CShortcutMenu_CheckMenuItem(pMenu, 72, true));
    EXPECT_TRUE(CShortcutMenu_CheckMenuItem(pMenu, 72, true));
    // Greying answers the state before, and the next call undoes it, so item 71 is enabled again
    // before tracking.
    EXPECT_EQ(CShortcutMenu_EnableMenuItem(pMenu, 71, MF_BYCOMMAND | MF_GRAYED), (int)MF_ENABLED);
    CShortcutMenu_EnableMenuItem(pMenu, 71, MF_BYCOMMAND | MF_ENABLED);
    HMENU hMenu = CShortcutMenu_GetHShortcutMenu(pMenu);
    EXPECT_EQ(::GetMenuItemCount(hMenu), 4);
    EXPECT_EQ(::GetSubMenu(hMenu, 3), hSub);

    // Tracking takes screen coordinates, so the menu position is computed from the window
    // rectangle.
    RECT rc;
    ::GetWindowRect(frame.GetHWnd(), &rc);
    int nCommand = 0;
    DWORD dwElapsed = 0;
    {
        // The answer is declared before the ticker whose callback refers to it, so it is destroyed
        // after the ticker.
        MenuAnswer answer;
        MenusTest::CThreadTicker ticker(50, [&] { answer.Tick(frame.GetHWnd()); });
        // Blocks until the menu closes; only the ticker can answer it meanwhile.
        nCommand = CShortcutMenu_Track(pMenu, TPM_RETURNCMD | TPM_LEFTALIGN, rc.left + 20, rc.top + 40);
        dwElapsed = ticker.GetElapsedMs();
    }
    EXPECT_LT(dwElapsed, 4000u);
    // The first down selects item 71, the second passes the separator and selects 72, and return
    // chooses it. A result of 0 would mean that EndMenu closed the menu instead.
    EXPECT_EQ(nCommand, 72) << "down, down (over the separator), return";

    // Without TPM_RETURNCMD the command reaches the receiver frame as WM_COMMAND.
    std::vector<WPARAM> commands;
    MenusTest::g_fnFrameHook = [&](HWND, UINT uMsg, WPARAM wParam, LPARAM) {
        if (uMsg == WM_COMMAND)
            commands.push_back(wParam);
        return true;
    };
    {
        MenuAnswer answer;
        MenusTest::CThreadTicker ticker(50, [&] { answer.Tick(frame.GetHWnd()); });
        CShortcutMenu_Track(pMenu, TPM_LEFTALIGN, rc.left + 20, rc.top + 40);
    }
    // The command can still be in the message queue when tracking returns, so messages are pumped
    // before the list is checked.
    MenusTest::PumpFor(100);
    ASSERT_EQ(commands.size(), 1u);
    // For a menu command the low word of wParam is the item id.
    EXPECT_EQ(LOWORD(commands[0]), 72);

    EXPECT_TRUE(CShortcutMenu_Destruct(pMenu));
    EXPECT_FALSE(::IsMenu(hMenu));
    EXPECT_FALSE(::IsMenu(hSub)) << "the submenu goes with its menu";
}

// The frame hook throws while the system is inside its menu loop. The exception must not unwind
// through that loop, so it comes out of CShortcutMenu_Track only after the menu has closed.
TEST(ShortcutMenus, ExceptionsDuringTrackingReachTheCallerAfterTheMenuClosed)
{
    CTestFrame frame;
    ::ShowWindow(frame.GetHWnd(), SW_SHOWNORMAL);
    Quor::CShortcutMenu* pMenu = CShortcutMenu_CreateShortcutMenu(frame.Get());
    CShortcutMenu_AppendMenuEntry(pMenu, 81, L"Only");
    bool bMenuSeen = false;
    MenusTest::g_fnFrameHook = [&](HWND, UINT uMsg, WPARAM, LPARAM) -> bool {
        if (uMsg == WM_INITMENUPOPUP) {
            bMenuSeen = true;
            throw L"thrown while the menu opens";
        }
        return true;
    };
    bool bCaught = false;
    bool bEnded = false;
    DWORD dwElapsed = 0;
    {
        // WM_CANCELMODE to the owner closes the menu.
        MenusTest::CThreadTicker ticker(100, [&] {
            // Set before the menu is closed, so the flag is already true when tracking returns and
            // can prove the order.
            bEnded = true;
            ::SendMessageW(frame.GetHWnd(), WM_CANCELMODE, 0, 0);
            ::EndMenu();
        });
        try {
            CShortcutMenu_Track(pMenu, TPM_RETURNCMD, 10, 10);
        } catch (const wchar_t* wsz) {
            bCaught = true;
            EXPECT_STREQ(wsz, L"thrown while the menu opens");
        }
        // Read inside the block because the ticker ends with it.
        dwElapsed = ticker.GetElapsedMs();
    }
    EXPECT_TRUE(bMenuSeen);
    EXPECT_TRUE(bCaught);
    EXPECT_TRUE(bEnded) << "the exception waited for the menu to close";
    EXPECT_LT(dwElapsed, 4000u);
    // The hook refers to bMenuSeen, a local of this test, so it is removed before that variable
    // goes.
    MenusTest::g_fnFrameHook = nullptr;
    CShortcutMenu_Destruct(pMenu);
}

// Runs the exports at debug levels 1, 0 and 2 and compares the captured lines by colour. The
// higher the level, the fewer lines appear.
TEST(ShortcutMenus, TraceLinesByThreshold)
{
    CTestFrame frame;
    Quor::CShortcutMenu* pMenu = CShortcutMenu_CreateShortcutMenu(frame.Get());
    Quor::CMenu* pPopup = CMenu_Construct(frame.Get());
    Quor::CMenuBar* pBar = CMenuBar_Construct(frame.Get());
    {
        QuorTest::DebugLevelScope level(1);
        QuorTest::ConsoleCapture capture;
        // Six calls leave three lines. Appending to the shortcut menu traces enter and leave,
        // CMenuBar_CheckType traces only its leave, and the other four are silent at this level,
        // CMenu_AppendMenuEntry among them.
        CShortcutMenu_AppendMenuEntry(pMenu, 1, L"x");
        CShortcutMenu_GetHShortcutMenu(pMenu);
        CShortcutMenu_EnableMenuItem(pMenu, 1, MF_GRAYED);
        CMenu_AppendMenuEntry(pPopup, 2, L"y");
        CMenuBar_CheckType(pBar);
        CMenuBar_GetHMenuBar(pBar);
        EXPECT_EQ(capture.TextIn(Quor::QUOR_COLOR_TRACE),
                  L"Enter: CShortcutMenu_AppendMenuEntry()\nLeave: CShortcutMenu_AppendMenuEntry()\n"
                  L"Leave: CMenuBar_CheckType()\n");
        EXPECT_EQ(capture.TextIn(Quor::QUOR_COLOR_TRACE0), L"");
    }
    {
        QuorTest::DebugLevelScope level(0);
        QuorTest::ConsoleCapture capture;
        // CShortcutMenu_GetHShortcutMenu was silent at level 1 and is traced at level 0, in the
        // second trace colour. CMenu_GetHMenu leaves no line in that colour even here.
        CShortcutMenu_GetHShortcutMenu(pMenu);
        CShortcutMenu_CheckMenuItem(pMenu, 1, true);
        CMenu_GetHMenu(pPopup);
        EXPECT_EQ(capture.TextIn(Quor::QUOR_COLOR_TRACE0),
                  L"Enter: CShortcutMenu_GetHShortcutMenu()\nLeave: CShortcutMenu_GetHShortcutMenu()\n"
                  L"Enter: CShortcutMenu_CheckMenuItem()\nLeave: CShortcutMenu_CheckMenuItem()\n");
    }
    {
        QuorTest::DebugLevelScope level(2);
        QuorTest::ConsoleCapture capture;
        CShortcutMenu_AppendMenuSeparator(pMenu);
        CMenuBar_CheckType(pBar);
        // The same CMenuBar_CheckType call that left a line at level 1 leaves none at level 2, in
        // whatever colour.
        EXPECT_EQ(capture.Text(), L"");
    }
    // Deleting the popup object does not destroy its menu, so the handle is saved first and
    // destroyed by the test. The bar gets no call of its own because it belongs to the frame.
    HMENU hPopup = CMenu_GetHMenu(pPopup);
    CMenu_Destruct(pPopup);
    ::DestroyMenu(hPopup);
    CShortcutMenu_Destruct(pMenu);
}

// Opens a real menu so that Windows itself sends the measure and draw messages, then checks what
// they left in the record and in the frame.
TEST(ShortcutMenus, OwnerDrawnItemsAreMeasuredAndDrawnWhileTheMenuIsOpen)
{
    CTestFrame frame;
    ::ShowWindow(frame.GetHWnd(), SW_SHOWNORMAL);
    Quor::CMenu* pMenu = CMenu_Construct(frame.Get());
    HMENU hMenu = CMenu_GetHMenu(pMenu);
    CMenu_AppendMenuEntry(pMenu, 91, L"&Open...\tCtrl+O");
    CMenu_AppendMenuSeparator(pMenu);
    CMenu_AppendMenuEntry(pMenu, 92, L"E&xit");
    HICON hIcon = MenusTest::CreateSolidIcon(RGB(255, 0, 0));
    ASSERT_TRUE(CMenu_SetMenuItemIcon(pMenu, 91, hIcon, NULL));
    int nMeasured = 0, nDrawn = 0;
    // Counts only the messages meant for menu items, since owner-drawn controls use the same two
    // messages. The hook only watches: the widths checked below come from the frame's own
    // handling.
    MenusTest::g_fnFrameHook = [&](HWND, UINT uMsg, WPARAM, LPARAM lParam) {
        if (uMsg == WM_MEASUREITEM && ((MEASUREITEMSTRUCT*)lParam)->CtlType == ODT_MENU)
            ++nMeasured;
        if (uMsg == WM_DRAWITEM && ((DRAWITEMSTRUCT*)lParam)->CtlType == ODT_MENU)
            ++nDrawn;
        return true;
    };
    RECT rc;
    ::GetWindowRect(frame.GetHWnd(), &rc);
    {
        int nTicks = 0;
        MenusTest::CThreadTicker ticker(50, [&] {
            // The menu stays open for six ticks, which leaves time for measuring and drawing; the
            // seventh is the first to close it.
            if (++nTicks > 6)
                ::EndMenu();
        });
        ::TrackPopupMenu(hMenu, TPM_LEFTALIGN, rc.left + 30, rc.top + 50, 0, frame.GetHWnd(), NULL);
        EXPECT_LT(ticker.GetElapsedMs(), 4000u);
    }
    MenusTest::g_fnFrameHook = nullptr;
    EXPECT_EQ(frame.Get()->GetLastPopup(), hMenu);
    // Item 92 was appended as a plain entry. Item 91 is owner-drawn because of its icon, so
    // opening the popup converted 92 as well.
    EXPECT_EQ(ItemInfo(hMenu, 92).fType & MFT_OWNERDRAW, (UINT)MFT_OWNERDRAW) << "prepared when it opened";
    // Items 91 and 92 each count at least once. These are lower bounds because Windows may ask for
    // an item to be drawn again, for instance when the selection changes.
    EXPECT_GE(nMeasured, 2);
    EXPECT_GE(nDrawn, 2);
    // Only item 91 can be used here: 92 was converted at opening and such items have no record.
    MENUITEMDATA* pData = (MENUITEMDATA*)ItemInfo(hMenu, 91).dwItemData;
    ASSERT_NE(pData, (MENUITEMDATA*)NULL);
    EXPECT_GT(pData->nLabelWidth, 0) << "drawn after the popup was measured";
    // The record holds the widest label of the whole popup, not just the width of its own text.
    EXPECT_EQ(pData->nLabelWidth, (int)frame.Get()->GetWidestLabel());
    CMenu_Destruct(pMenu);
    ::DestroyMenu(hMenu);
}
