// The icon editor's main frame driven through its hook: start-up state, drawing tools, undo and
// redo, the image list with its shortcut menu and add-image dialog, files, clipboard and zoom.
#include <windows.h>

#include <commctrl.h>

#include <map>

#include "QUOR/Exception.h"
#include "Quor_Wrapper/QuorIconAPI.h"
#include "Quor_Wrapper/QuorWindowAPI.h"
#include "Zembrax_Icon_Editor/EditedIcon.h"
#include "Zembrax_Icon_Editor/IconEditApp.h"
#include "Zembrax_Icon_Editor/IconEditMainFrame.h"
#include "Zembrax_Icon_Editor/ImageSizeAndDepthDlg.h"
#include "tests/editor/EditorTestSupport.h"

using namespace EditorTest;

namespace {

// Chooses a command of the next shortcut menu with the keyboard (0: closes it) and records the
// menu's item states.
class CMenuChooser {
public:
    // Create the chooser before the call that opens the menu. A popup menu runs its own message
    // loop, and that call comes back only when the menu closes, so the choosing has to happen in
    // ticker callbacks during the loop.
    explicit CMenuChooser(UINT uTarget)
        : _uTarget(uTarget), _ticker(60, [this] { Tick(); })
    {
    }
    bool Seen() const { return !_states.empty(); }
    // An id that was never recorded counts as not grayed, so only a true result proves that the
    // menu showed the item.
    bool Grayed(UINT uId) const
    {
        auto it = _states.find(uId);
        return it != _states.end() && (it->second & MF_GRAYED) != 0;
    }

private:
    void Tick()
    {
        // "#32768" is the system's window class for popup menus. Until such a window exists on the
        // thread, a tick does nothing and the next one looks again.
        std::vector<HWND> popups = ThreadWindowsOfClass(L"#32768");
        if (popups.empty())
            return;
        HWND hPopup = popups[0];
        // A target that never gets highlighted would keep the menu loop running, and the test with
        // it, so after five seconds the menu is closed without a choice.
        if (_ticker.GetElapsedMs() > 5000) {
            ::EndMenu();
            return;
        }
        HMENU hMenu = (HMENU)::SendMessageW(hPopup, MN_GETHMENU, 0, 0);
        if (!hMenu)
            return;
        int nItems = ::GetMenuItemCount(hMenu);
        UINT uHilited = 0;
        for (int i = 0; i < nItems; i++) {
            UINT uId = ::GetMenuItemID(hMenu, i);
            UINT uState = ::GetMenuState(hMenu, (UINT)i, MF_BYPOSITION);
            // Only the first state seen of an id is kept. Later ticks read the same items again
            // while the highlight moves through them, and those readings must not replace the
            // state the menu opened with.
            if (_states.find(uId) == _states.end())
                _states[uId] = uState;
            if (uState & MF_HILITE)
                uHilited = uId;
        }
        // One key per tick: Escape when no command is wanted, Return once the target is
        // highlighted, otherwise Down to move the highlight on. For a target two steps below the
        // highlighted item, two ticks post Down and the third posts Return. The key is posted
        // rather than sent because the menu's loop takes its keys from the message queue.
        WPARAM wKey = _uTarget == 0 ? VK_ESCAPE : uHilited == _uTarget ? VK_RETURN : VK_DOWN;
        ::PostMessageW(hPopup, WM_KEYDOWN, wKey, 0);
    }

    UINT _uTarget;
    std::map<UINT, UINT> _states;
    // Declared last, so it is built after the target and the state map that Tick uses, and
    // destroyed before them.
    CTicker _ticker;
};

// Answers the add-image dialog: the size texts, then the radio to check (a size typed checks
// Custom), then OK (or Cancel for nButton 2).
class CAddImageAnswer {
public:
    // The callback runs later, inside the dialog, and holds copies of the pointers, not of the
    // texts, so the strings must outlive this object. The radio has to be checked after the texts
    // are set: with radio 105 and the texts "7" and "9", the other order would leave Custom
    // checked instead of the fixed size.
    CAddImageAnswer(int nRadio, const wchar_t* wszWidth, const wchar_t* wszHeight, int nButton = IDOK)
        : _answer(L"Add new image", nButton, [=](HWND hDlg) {
              // NULL leaves the field with the text the dialog gave it.
              if (wszWidth)
                  ::SetDlgItemTextW(hDlg, 108, wszWidth);
              if (wszHeight)
                  ::SetDlgItemTextW(hDlg, 110, wszHeight);
              ::CheckRadioButton(hDlg, 101, 107, nRadio);
          })
    {
    }
    bool Answered() const { return _answer.Answered(); }

private:
    CDialogAnswer _answer;
};

// Watches the messages sent on this thread while alive: at each one the pixel editor has to hold
// one of the edited icon's images (or none), never one that was freed.
class CHeldImageWatch {
public:
    // A hook procedure gets no pointer of the caller's, so it finds the watch through the static
    // member. That allows one watch at a time: a second would take the first one's place and clear
    // the pointer when it ends.
    explicit CHeldImageWatch(CIconEditMainFrame* pFrame) : _pFrame(pFrame)
    {
        s_pWatch = this;
        // With this thread's id and a procedure inside the process no module handle is needed.
        // This hook type sees a sent message before the window procedure does, and it does not see
        // posted ones.
        _hHook = ::SetWindowsHookExW(WH_CALLWNDPROC, Proc, NULL, ::GetCurrentThreadId());
    }
    ~CHeldImageWatch()
    {
        ::UnhookWindowsHookEx(_hHook);
        s_pWatch = nullptr;
    }
    // To be asserted before the counts are used: without a hook there are no checks, and zero
    // stale images would prove nothing.
    bool Hooked() const { return _hHook != NULL; }
    int Checks() const { return _nChecks; }
    int StaleChecks() const { return _nStale; }

private:
    static LRESULT CALLBACK Proc(int nCode, WPARAM wParam, LPARAM lParam)
    {
        if (nCode == HC_ACTION && s_pWatch)
            s_pWatch->Check();
        return ::CallNextHookEx(NULL, nCode, wParam, lParam);
    }
    // The held pointer is only compared with the icon's current images and never followed, so the
    // check works even when it points to freed memory. Holding no image counts as a check but not
    // as stale.
    void Check()
    {
        // While there is no pixel editor or no icon there is nothing to compare, and the message
        // is not counted as a check.
        if (!_pFrame->GetPixelEdit() || !_pFrame->GetEditedIcon())
            return;
        _nChecks++;
        ICONIMAGE* pHeld = _pFrame->GetPixelEdit()->GetIconImage();
        CEditedIcon* pIcon = _pFrame->GetEditedIcon();
        for (int i = 0; pHeld && i < pIcon->GetImageCount(); i++)
            if (pIcon->GetImage(i) == pHeld)
                return;
        if (pHeld)
            _nStale++;
    }

    static CHeldImageWatch* s_pWatch;
    CIconEditMainFrame* _pFrame;
    HHOOK _hHook = NULL;
    int _nChecks = 0;
    int _nStale = 0;
};
CHeldImageWatch* CHeldImageWatch::s_pWatch = nullptr;

} // namespace

// ---------------------------------------------------------------------------------------------
// Start-up
// ---------------------------------------------------------------------------------------------

TEST_F(EditorFrame, StartsWithTheSampleIconAndThePipette)
{
    // Debug levels named by the frame's constructor, first the initial one, then the new one.
    std::wstring strConsole = _pConsole->Text();
    size_t nInitial = strConsole.find(L"Initial debug level is: WARNING\n");
    size_t nNew = strConsole.find(L"New debug level is: VERBOSE\n");
    EXPECT_NE(nInitial, std::wstring::npos);
    EXPECT_NE(nNew, std::wstring::npos);
    EXPECT_LT(nInitial, nNew);

    std::wstring strTitle = WindowText(_hWnd);
    EXPECT_EQ(strTitle.find(L"Zembrax Icon Editor "), 0u) << strTitle.c_str();
    EXPECT_NE(strTitle.find(L" - sample.ico"), std::wstring::npos) << strTitle.c_str();

    wchar_t wszClass[64] = {};
    ::GetClassNameW(_hWnd, wszClass, 63);
    EXPECT_STREQ(wszClass, L"ZembraxIconEditorWindow");

    EXPECT_EQ(_pFrame->GetCurrentTool(), (UINT)IDC_TOOL_PIPETTE);
    // The loop takes the tool ids to be consecutive from IDC_TOOL_PEN to IDC_TOOL_SELECT. A tool
    // id placed outside that range would go unchecked here.
    for (UINT uTool = IDC_TOOL_PEN; uTool <= IDC_TOOL_SELECT; uTool++) {
        EXPECT_EQ((MenuState(uTool) & MF_CHECKED) != 0, uTool == IDC_TOOL_PIPETTE) << uTool;
        EXPECT_EQ(ToolButtonChecked(uTool), uTool == IDC_TOOL_PIPETTE) << uTool;
    }
    EXPECT_TRUE(MenuState(IDC_UNDO) & MF_GRAYED);
    EXPECT_TRUE(MenuState(IDC_REDO) & MF_GRAYED);
    EXPECT_FALSE(ToolButtonEnabled(IDC_UNDO));
    EXPECT_FALSE(ToolButtonEnabled(IDC_REDO));
    EXPECT_EQ(StatusText(0), L"Ready.");

    // One 16 x 16 image of 16 colours, its button checked after "Start".
    ASSERT_EQ(ImageCount(), 1);
    EXPECT_EQ(ButtonText(IDC_IMAGEBUTTON_START), L"Start");
    EXPECT_EQ(ButtonText(IDC_IMAGEBUTTON_FIRST), L"16 x 16 @ 16");
    EXPECT_EQ(::GetDlgItem(_hWnd, IDC_IMAGEBUTTON_FIRST + 1), (HWND)NULL);
    EXPECT_TRUE(CButton_GetCheckedForHWnd(::GetDlgItem(_hWnd, IDC_IMAGEBUTTON_FIRST)));

    // The picker shows the image's 16 colours in 8 by 2 cells, cell 0 active.
    Quor_Wrapper::CColorPicker* pPicker = _pFrame->GetColorPicker();
    SIZE cells = pPicker->GetCellCount();
    EXPECT_EQ(cells.cx, 8);
    EXPECT_EQ(cells.cy, 2);
    EXPECT_EQ(pPicker->GetActiveColorIndex(), 0);
    for (int i = 0; i < 16; i++)
        EXPECT_EQ(pPicker->GetColor(i), _pFrame->GetEditedIcon()->GetImagePaletteColorRef(0, i)) << i;
    // The pixel editor works on the icon's own image record, not on a copy, so the pointers have
    // to be equal.
    EXPECT_EQ(_pFrame->GetPixelEdit()->GetIconImage(), ActiveImageRecord());
}

TEST_F(EditorFrame, HookWithoutApplicationDoesNothing)
{
    CIconEditApplication* pApp = g_pIconEditApplication;
    g_pIconEditApplication = NULL;
    // EXPECT rather than ASSERT: an ASSERT that fails returns at once and would leave the global
    // application pointer NULL for the tests that follow.
    EXPECT_TRUE(CIconEditMainFrame::WindowProcHook(_hWnd, WM_COMMAND, IDC_TOOL_PEN, 0));
    g_pIconEditApplication = pApp;
    EXPECT_EQ(_pFrame->GetCurrentTool(), (UINT)IDC_TOOL_PIPETTE);
    // The same message with the application back in place: it shows that the tool stayed the same
    // above because of the missing application, not because the message has no effect.
    EXPECT_TRUE(CIconEditMainFrame::WindowProcHook(_hWnd, WM_COMMAND, IDC_TOOL_PEN, 0));
    EXPECT_EQ(_pFrame->GetCurrentTool(), (UINT)IDC_TOOL_PEN);
}

TEST_F(EditorFrame, QuitPostsExitCodeZero)
{
    // A high word of 1 in the WM_COMMAND parameter marks an accelerator, 0 a menu item. The tests
    // send both forms, since both have to reach the same handler.
    Command(0x10000 + IDC_QUIT);
    MSG msg;
    // Taking WM_QUIT out of the queue is part of the test: left there, it would end the next
    // message loop that runs on this thread.
    ASSERT_TRUE(::PeekMessageW(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 0u);
}

// ---------------------------------------------------------------------------------------------
// Drawing tools
// ---------------------------------------------------------------------------------------------

TEST_F(EditorFrame, PenStrokeIsOneUndoStep)
{
    Command(IDC_TOOL_PEN);
    PickColor(5);
    EXPECT_EQ(_pFrame->GetEditedIcon()->GetActiveColorIndex(), 5);

    std::vector<BYTE> before = ImageBytes(ActiveImageRecord());
    PixelNotify(WM_LBUTTONDOWN, 3, 4);
    EXPECT_EQ(PixelColor(3, 4), 5u);
    EXPECT_EQ(PixelMask(3, 4), 0);
    EXPECT_EQ(StatusText(0), L"X:   3");
    EXPECT_EQ(StatusText(1), L"Y:   4");
    // The table entry is 0xAARRGGBB, so red is in bits 16 to 23 and blue in the lowest byte. An
    // entry 0xFF800000 gives "128/  0/  0", each number padded to three places.
    DWORD dwEntry = _pFrame->GetPixelEdit()->GetColorTableAARRGGBB(5);
    wchar_t wszColor[64];
    swprintf(wszColor, 64, L"Color:   5  |  R/G/B: %3u/%3u/%3u", (unsigned)((dwEntry >> 16) & 0xFF),
             (unsigned)((dwEntry >> 8) & 0xFF), (unsigned)(dwEntry & 0xFF));
    EXPECT_EQ(StatusText(2), wszColor);
    EXPECT_EQ(StatusText(3), L"Mask: 0");
    EXPECT_FALSE(MenuState(IDC_UNDO) & MF_GRAYED);
    EXPECT_TRUE(ToolButtonEnabled(IDC_UNDO));

    // Moves without a new button press continue the stroke begun at (3, 4), so they have to join
    // its undo step.
    for (LONG x = 4; x <= 7; x++)
        PixelNotify(WM_MOUSEMOVE, x, 4);
    for (LONG x = 3; x <= 7; x++)
        EXPECT_EQ(PixelColor(x, 4), 5u) << x;
    std::vector<BYTE> after = ImageBytes(ActiveImageRecord());

    // One Undo has to clear all five pixels. If each move made a step of its own, the pixels from
    // x = 3 to 6 would still hold colour 5 and the bytes would differ from the first snapshot.
    Command(0x10000 + IDC_UNDO);
    EXPECT_EQ(ImageBytes(ActiveImageRecord()), before);
    EXPECT_TRUE(MenuState(IDC_UNDO) & MF_GRAYED);
    EXPECT_FALSE(MenuState(IDC_REDO) & MF_GRAYED);
    EXPECT_TRUE(ToolButtonEnabled(IDC_REDO));

    // Undo with nothing left to undo changes nothing.
    Command(IDC_UNDO);
    EXPECT_EQ(ImageBytes(ActiveImageRecord()), before);

    Command(IDC_REDO);
    EXPECT_EQ(ImageBytes(ActiveImageRecord()), after);
    EXPECT_TRUE(MenuState(IDC_REDO) & MF_GRAYED);
    EXPECT_FALSE(ToolButtonEnabled(IDC_REDO));
}

TEST_F(EditorFrame, EraserMakesThePixelTransparent)
{
    // A masked pixel draws as its colour XORed onto the screen: the Eraser leaves black there
    // (index 0 of the default palette, its only black entry), whatever the active colour.
    CEditedIcon* pIcon = _pFrame->GetEditedIcon();
    // The checks below expect index 0 for erased pixels, which holds only while entry 0 is the
    // palette's one black entry. The mask drops the top byte, which is not part of the colour.
    for (int i = 0; i < 16; i++)
        ASSERT_EQ((pIcon->GetImagePaletteColorRef(0, i) & 0x00FFFFFF) == 0, i == 0) << i;
    Command(IDC_TOOL_PEN);
    PickColor(5);
    PixelNotify(WM_LBUTTONDOWN, 1, 1);
    Command(IDC_TOOL_ERASER);
    EXPECT_FALSE(pIcon->GetDrawOpaque());
    // The active colour is now 2, so a 0 in the erased pixels cannot have come from it.
    PickColor(2);
    PixelNotify(WM_LBUTTONDOWN, 1, 1);
    PixelNotify(WM_MOUSEMOVE, 2, 1);
    for (LONG x = 1; x <= 2; x++) {
        EXPECT_EQ(PixelMask(x, 1), 1) << x;
        EXPECT_EQ(PixelColor(x, 1), 0u) << x;
    }
    EXPECT_EQ(StatusText(3), L"Mask: 1");
    // The Pen draws opaque again and clears the mask bit. It paints with colour 2, which was
    // picked while the Eraser was the current tool.
    Command(IDC_TOOL_PEN);
    EXPECT_TRUE(pIcon->GetDrawOpaque());
    PixelNotify(WM_LBUTTONDOWN, 1, 1);
    EXPECT_EQ(PixelMask(1, 1), 0);
    EXPECT_EQ(PixelColor(1, 1), 2u);

    // A palette without black: the active colour is the best there is.
    ASSERT_TRUE(pIcon->SetImagePaletteColorRef(0, 0, RGB(1, 2, 3)));
    Command(IDC_TOOL_ERASER);
    PickColor(7);
    PixelNotify(WM_LBUTTONDOWN, 4, 4);
    EXPECT_EQ(PixelMask(4, 4), 1);
    EXPECT_EQ(PixelColor(4, 4), 7u);

    // Without a palette the erased pixel is 0: no colour, no alpha.
    ASSERT_EQ(pIcon->InsertImage(1, 16, 16, 0), 1);
    Command(IDC_IMAGEBUTTON_FIRST + 1);
    ASSERT_EQ(ActiveImage(), 1);
    // The Eraser is still the current tool, as choosing another image does not change it.
    PixelNotify(WM_LBUTTONDOWN, 6, 6);
    EXPECT_EQ(PixelMask(6, 6), 1);
    EXPECT_EQ(PixelColor(6, 6), 0u);
}

// The palette's words are RGBQUADs: black is black whatever their top byte holds, and the first
// black entry is the one the Eraser leaves.
TEST_F(EditorFrame, EraserFindsBlackWhateverThePaletteWordsTopByte)
{
    struct Case {
        DWORD dwBlackWord; // stored at index 5, after non-black entries
        bool bPlainBlackAt9;
    };
    // Index 5 is the expected result in each case. A search that compared whole words with 0 would
    // find nothing in the first two cases, and would stop at index 9 instead of 5 in the last two.
    const Case kCases[] = {
        {0xFF000000, false},
        {0x01000000, false},
        {0xFF000000, true},
        {0x80000000, true},
    };
    for (const Case& c : kCases) {
        {
            // From the second round on, the icon has been drawn on and New asks about the changes.
            // The answer is not checked, because in the first round nothing has been drawn yet.
            CDialogAnswer discard(L"Unsaved changes", IDNO);
            Command(IDC_NEW);
        }
        CEditedIcon* pIcon = _pFrame->GetEditedIcon();
        ICONIMAGE* pImage = pIcon->GetImage(0);
        ASSERT_NE(pImage, nullptr);
        ASSERT_NE(pImage->iiColors, nullptr);
        // Entry 0 is black in the sample palette and would be found before index 5, so it gets
        // another colour first.
        ASSERT_TRUE(pIcon->SetImagePaletteColorRef(0, 0, RGB(1, 2, 3)));
        // Written straight into the image record, so the top byte is stored exactly as the case
        // gives it.
        pImage->iiColors[5] = c.dwBlackWord;
        if (c.bPlainBlackAt9)
            pImage->iiColors[9] = 0;
        // Makes sure that no word is plainly 0 except the one set at index 9. Another zero word
        // would change what the case tests.
        for (int i = 0; i < 16; i++)
            ASSERT_EQ(pImage->iiColors[i] == 0, c.bPlainBlackAt9 && i == 9) << i;
        Command(IDC_TOOL_ERASER);
        PickColor(7);
        PixelNotify(WM_LBUTTONDOWN, 3, 3);
        EXPECT_EQ(PixelMask(3, 3), 1) << std::hex << c.dwBlackWord;
        EXPECT_EQ(PixelColor(3, 3), 5u) << std::hex << c.dwBlackWord << " plain black at 9: " << c.bPlainBlackAt9;
    }
}

TEST_F(EditorFrame, PenAndFillPaintThePickersColourOnTrueColourImages)
{
    CEditedIcon* pIcon = _pFrame->GetEditedIcon();
    // A colour count of 0 makes an image without a palette, whose pixels hold colour values
    // instead of indexes.
    ASSERT_EQ(pIcon->InsertImage(1, 16, 16, 0), 1);
    Command(IDC_IMAGEBUTTON_FIRST + 1);
    ASSERT_EQ(ActiveImage(), 1);
    Quor_Wrapper::CColorPicker* pPicker = _pFrame->GetColorPicker();
    // The pixel holds 0xAARRGGBB of the active cell's COLORREF (0x00BBGGRR), fully opaque.
    auto Opaque = [](COLORREF clr) {
        // RGB(10, 20, 30) is the COLORREF 0x001E140A and becomes 0xFF0A141E: red and blue change
        // places and the alpha byte is set.
        return 0xFF000000u | ((DWORD)GetRValue(clr) << 16) | ((DWORD)GetGValue(clr) << 8) | GetBValue(clr);
    };
    PickColor(9);
    const COLORREF clrPen = pPicker->GetColor(9);
    // If red and blue were equal, pixels written with the two swapped would pass the checks below.
    ASSERT_NE(GetRValue(clrPen), GetBValue(clrPen));
    Command(IDC_TOOL_PEN);
    PixelNotify(WM_LBUTTONDOWN, 3, 3);
    PixelNotify(WM_MOUSEMOVE, 4, 3);
    for (LONG x = 3; x <= 4; x++) {
        EXPECT_EQ(PixelColor(x, 3), Opaque(clrPen)) << x;
        EXPECT_EQ(PixelMask(x, 3), 0) << x;
    }
    wchar_t wszText[64];
    swprintf(wszText, 64, L"R/G/B: %3u/%3u/%3u", (unsigned)GetRValue(clrPen), (unsigned)GetGValue(clrPen),
             (unsigned)GetBValue(clrPen));
    EXPECT_EQ(StatusText(2), wszText);

    PickColor(12);
    const COLORREF clrFill = pPicker->GetColor(12);
    ASSERT_NE(clrFill, clrPen);
    Command(IDC_TOOL_FILL);
    // The two pen pixels are the connected area of one colour here, so the fill has to reach (4,
    // 3) from (3, 3).
    PixelNotify(WM_LBUTTONDOWN, 3, 3);
    EXPECT_EQ(PixelColor(3, 3), Opaque(clrFill));
    EXPECT_EQ(PixelColor(4, 3), Opaque(clrFill));
    Command(IDC_UNDO);
    EXPECT_EQ(PixelColor(3, 3), Opaque(clrPen));
}

TEST_F(EditorFrame, FillPaintsTheConnectedArea)
{
    // Paint a closed frame of colour 1 around the 3 x 3 block at (1,1), then fill inside it.
    Command(IDC_TOOL_PEN);
    PickColor(1);
    // The five rounds draw the four sides of the square from (0, 0) to (4, 4). The corners are
    // painted twice, which changes nothing.
    for (LONG i = 0; i <= 4; i++) {
        PixelNotify(WM_LBUTTONDOWN, i, 0);
        PixelNotify(WM_LBUTTONDOWN, i, 4);
        PixelNotify(WM_LBUTTONDOWN, 0, i);
        PixelNotify(WM_LBUTTONDOWN, 4, i);
    }
    for (LONG y = 1; y <= 3; y++)
        for (LONG x = 1; x <= 3; x++) {
            // The inside gets one colour that differs from the frame's. The fill spreads over
            // pixels of the colour it starts on, so the sample's own drawing there could otherwise
            // stop it early.
            PickColor(3);
            PixelNotify(WM_LBUTTONDOWN, x, y);
        }
    // Taken after the nine separate clicks and before the fill, so the single Undo at the end has
    // to take back the whole fill and nothing more.
    std::vector<BYTE> before = ImageBytes(ActiveImageRecord());
    Command(IDC_TOOL_FILL);
    PickColor(9);
    PixelNotify(WM_LBUTTONDOWN, 2, 2);
    for (LONG y = 1; y <= 3; y++)
        for (LONG x = 1; x <= 3; x++)
            EXPECT_EQ(PixelColor(x, y), 9u) << x << "," << y;
    for (LONG i = 0; i <= 4; i++)
        EXPECT_EQ(PixelColor(i, 0), 1u) << i;
    Command(IDC_UNDO);
    EXPECT_EQ(ImageBytes(ActiveImageRecord()), before);
}

TEST_F(EditorFrame, PipettePicksThePixelsColour)
{
    Command(IDC_TOOL_PEN);
    PickColor(5);
    POINT pt = CellNotOfColor(5);
    PickColor(0);
    // Paint one pixel with 5, pick it up with the pipette, paint elsewhere with it.
    PickColor(5);
    PixelNotify(WM_LBUTTONDOWN, 10, 10);
    // Moves the active colour away from 5, so that a 5 found below can only have come from the
    // pipette.
    PickColor(0);
    EXPECT_EQ(_pFrame->GetEditedIcon()->GetActiveColorIndex(), 0);
    Command(IDC_TOOL_PIPETTE);
    PixelNotify(WM_LBUTTONDOWN, 10, 10);
    EXPECT_EQ(_pFrame->GetColorPicker()->GetActiveColorIndex(), 5);
    EXPECT_EQ(_pFrame->GetEditedIcon()->GetActiveColorIndex(), 5);
    Command(IDC_TOOL_PEN);
    PixelNotify(WM_LBUTTONDOWN, pt.x, pt.y);
    EXPECT_EQ(PixelColor(pt.x, pt.y), 5u);
}

TEST_F(EditorFrame, ChoosingToolsKeepsExactlyOneChecked)
{
    // The Pen is chosen twice in a row: choosing the current tool again has to leave it checked,
    // not switch it off.
    const UINT kSequence[] = {IDC_TOOL_PEN, IDC_TOOL_PEN, IDC_TOOL_FILL, IDC_TOOL_SELECT, IDC_TOOL_ERASER};
    for (UINT uChosen : kSequence) {
        Command(uChosen);
        EXPECT_EQ(_pFrame->GetCurrentTool(), uChosen);
        for (UINT uTool = IDC_TOOL_PEN; uTool <= IDC_TOOL_SELECT; uTool++) {
            EXPECT_EQ((MenuState(uTool) & MF_CHECKED) != 0, uTool == uChosen) << uChosen << " " << uTool;
            EXPECT_EQ(ToolButtonChecked(uTool), uTool == uChosen) << uChosen << " " << uTool;
        }
    }
}

TEST_F(EditorFrame, SelectToolSetsTheSelection)
{
    Command(IDC_TOOL_SELECT);
    std::vector<BYTE> before = ImageBytes(ActiveImageRecord());
    PixelNotify(WM_LBUTTONDOWN, 2, 3);
    PixelNotify(WM_MOUSEMOVE, 4, 4);
    // The right and bottom edges belong to the selection, unlike those of an ordinary Windows
    // rectangle: the drag from (2, 3) to (4, 4) selects 3 by 2 cells.
    RECT rc = _pFrame->GetPixelEdit()->GetSelectionRectangle();
    EXPECT_EQ(rc.left, 2);
    EXPECT_EQ(rc.top, 3);
    EXPECT_EQ(rc.right, 4);
    EXPECT_EQ(rc.bottom, 4);
    EXPECT_EQ(ImageBytes(ActiveImageRecord()), before);
    EXPECT_EQ(StatusText(0), L"X:   4");
}

// ---------------------------------------------------------------------------------------------
// Image list, shortcut menu and add-image dialog
// ---------------------------------------------------------------------------------------------

TEST_F(EditorFrame, RightClickOnImageAppendsACustomImage)
{
    // Both helpers must exist before the message is sent, as the menu and the dialog run while the
    // notification is being handled.
    CMenuChooser menu(IDC_IMAGE_APPEND);
    CAddImageAnswer dialog(107, L"20", L"30");
    // A right-button release on the image's button, as the owner-drawn button reports it.
    NMHDR nm = {::GetDlgItem(_hWnd, IDC_IMAGEBUTTON_FIRST), IDC_IMAGEBUTTON_FIRST, WM_RBUTTONUP};
    ::SendMessageW(_hWnd, WM_NOTIFY, IDC_IMAGEBUTTON_FIRST, (LPARAM)&nm);
    ASSERT_TRUE(PumpUntil([&] { return dialog.Answered() && ImageCount() == 2; }, 8000));
    // With a single image there is nothing to move it past, and the last remaining image cannot be
    // deleted, so only appending is left.
    EXPECT_TRUE(menu.Grayed(IDC_IMAGE_MOVE_UP));
    EXPECT_FALSE(menu.Grayed(IDC_IMAGE_APPEND));
    EXPECT_TRUE(menu.Grayed(IDC_IMAGE_DELETE));
    EXPECT_TRUE(menu.Grayed(IDC_IMAGE_MOVE_DOWN));

    // Inserted after the clicked image and active.
    EXPECT_EQ(ActiveImage(), 1);
    ICONIMAGE* pImage = ActiveImageRecord();
    ASSERT_NE(pImage, nullptr);
    EXPECT_EQ(pImage->iiHeader.biWidth, 20);
    EXPECT_EQ(pImage->iiHeader.biHeight, 30);
    EXPECT_EQ(_pFrame->GetEditedIcon()->GetImageColorCount(1), 16);
    EXPECT_EQ(ButtonText(IDC_IMAGEBUTTON_FIRST + 1), L"20 x 30 @ 16");
    EXPECT_EQ(_pFrame->GetPixelEdit()->GetIconImage(), pImage);
    EXPECT_TRUE(CButton_GetCheckedForHWnd(::GetDlgItem(_hWnd, IDC_IMAGEBUTTON_FIRST + 1)));
}

TEST_F(EditorFrame, AddImageDialogDefaultsAndBadNumbers)
{
    struct Case {
        int nRadio;
        const wchar_t* wszWidth;
        const wchar_t* wszHeight;
        LONG lWidth;
        LONG lHeight;
    };
    const Case kCases[] = {
        {103, NULL, NULL, 16, 16},      // the default radio
        {105, L"7", L"9", 32, 32},      // a fixed size ignores the edits
        {105, L"ab", L"", 32, 32},      // also when they hold no number
    };
    for (const Case& c : kCases) {
        CAddImageAnswer dialog(c.nRadio, c.wszWidth, c.wszHeight);
        CMenuChooser menu(IDC_IMAGE_APPEND);
        // The count is read anew in each round because the images of earlier rounds stay in the
        // icon.
        int nCount = ImageCount();
        _pFrame->ShowImageShortcutMenu(IDC_IMAGEBUTTON_START);
        EXPECT_TRUE(dialog.Answered());
        ASSERT_EQ(ImageCount(), nCount + 1);
        // "Start" inserts at the top; only "Append image" is offered there.
        EXPECT_EQ(ActiveImage(), 0);
        EXPECT_EQ(ActiveImageRecord()->iiHeader.biWidth, c.lWidth) << c.nRadio;
        EXPECT_EQ(ActiveImageRecord()->iiHeader.biHeight, c.lHeight) << c.nRadio;
        EXPECT_TRUE(menu.Grayed(IDC_IMAGE_MOVE_UP));
        EXPECT_TRUE(menu.Grayed(IDC_IMAGE_DELETE));
        EXPECT_TRUE(menu.Grayed(IDC_IMAGE_MOVE_DOWN));
        // Once the dialog has closed, its instance pointer has to be empty again.
        CImageSizeAndDepthDlg* pLast = CImageSizeAndDepthDlg::GetInstance();
        EXPECT_EQ(pLast, nullptr);
    }

    // Cancel inserts nothing.
    CAddImageAnswer cancel(103, NULL, NULL, IDCANCEL);
    CMenuChooser menu(IDC_IMAGE_APPEND);
    int nCount = ImageCount();
    _pFrame->ShowImageShortcutMenu(IDC_IMAGEBUTTON_START);
    EXPECT_TRUE(cancel.Answered());
    EXPECT_EQ(ImageCount(), nCount);
}

// A custom size outside 1 to 255 pixels is refused with a message naming the size and the range;
// nothing is added. The sizes at the ends of the range are added.
TEST_F(EditorFrame, AddImageRefusesCustomSizesOutsideTheRange)
{
    struct Case {
        const wchar_t* wszWidth;
        const wchar_t* wszHeight;
        bool bAdded;
    };
    // 0 and 256 lie just outside the range, and 20 x 999 shows that one bad side is enough. 255 x
    // 1 uses both ends of the range at once and is the case that must be added.
    const Case kCases[] = {
        {L"0", L"16", false},
        {L"256", L"256", false},
        {L"20", L"999", false},
        {L"255", L"1", true},
    };
    for (const Case& c : kCases) {
        const std::wstring strCase = std::wstring(c.wszWidth) + L" x " + c.wszHeight;
        CAddImageAnswer dialog(107, c.wszWidth, c.wszHeight);
        CMenuChooser menu(IDC_IMAGE_APPEND);
        HWND hOwner = NULL;
        // The owner is read while the message box is open, since its window is gone once it has
        // been answered. An owner equal to the frame means that the frame is blocked until the
        // message is closed.
        CDialogAnswer refusal(L"Image size not allowed", IDOK, [&](HWND hMessage) {
            hOwner = ::GetWindow(hMessage, GW_OWNER);
        });
        const int nCount = ImageCount();
        const std::vector<BYTE> active = ImageBytes(ActiveImageRecord());
        _pFrame->ShowImageShortcutMenu(IDC_IMAGEBUTTON_FIRST);
        EXPECT_TRUE(dialog.Answered()) << strCase.c_str();
        if (c.bAdded) {
            // Gives a message that should not appear the time to appear, so that the check after
            // it means something.
            PumpFor(300);
            EXPECT_FALSE(refusal.Answered()) << strCase.c_str();
            ASSERT_EQ(ImageCount(), nCount + 1) << strCase.c_str();
            EXPECT_EQ(ActiveImage(), 1);
            EXPECT_EQ(ActiveImageRecord()->iiHeader.biWidth, _wtoi(c.wszWidth));
            EXPECT_EQ(ActiveImageRecord()->iiHeader.biHeight, _wtoi(c.wszHeight));
            // Goes back to the sample icon, so that a case added after this one again starts with
            // one image. New asks first because the added image is an unsaved change.
            CDialogAnswer discard(L"Unsaved changes", IDNO);
            Command(IDC_NEW);
            continue;
        }
        ASSERT_TRUE(refusal.Answered()) << strCase.c_str();
        const std::wstring& strText = refusal.SeenText();
        EXPECT_NE(strText.find(strCase + L" pixels"), std::wstring::npos) << strText.c_str();
        EXPECT_NE(strText.find(L"from 1 to 255 pixels"), std::wstring::npos) << strText.c_str();
        EXPECT_EQ(hOwner, _hWnd) << strCase.c_str();
        EXPECT_EQ(ImageCount(), nCount) << strCase.c_str();
        EXPECT_EQ(ActiveImage(), 0);
        EXPECT_EQ(ImageBytes(ActiveImageRecord()), active);
    }
}

TEST_F(EditorFrame, ImagesAreMovedAndDeletedFromTheMenu)
{
    // Three images: 16x16 (start), then 24 and 32 after it.
    {
        // Each pair of helpers lives in a block of its own, so that a chooser from an earlier menu
        // is gone before the next menu opens and cannot send keys to it.
        CAddImageAnswer a(104, NULL, NULL);
        CMenuChooser m(IDC_IMAGE_APPEND);
        _pFrame->ShowImageShortcutMenu(IDC_IMAGEBUTTON_FIRST);
    }
    {
        CAddImageAnswer a(105, NULL, NULL);
        CMenuChooser m(IDC_IMAGE_APPEND);
        Command(IDC_IMAGEBUTTON_FIRST + 1);
        _pFrame->ShowImageShortcutMenu(IDC_IMAGEBUTTON_FIRST + 1);
    }
    ASSERT_EQ(ImageCount(), 3);
    // The three widths differ, so the list of widths shows the order of the images.
    auto widths = [&] {
        std::vector<LONG> w;
        for (int i = 0; i < ImageCount(); i++)
            w.push_back(_pFrame->GetEditedIcon()->GetImage(i)->iiHeader.biWidth);
        return w;
    };
    EXPECT_EQ(widths(), (std::vector<LONG>{16, 24, 32}));
    EXPECT_EQ(ActiveImage(), 2);

    // The last image: "Move down" grayed; "Move up" swaps it with the one before.
    {
        CMenuChooser m(IDC_IMAGE_MOVE_UP);
        _pFrame->ShowImageShortcutMenu(IDC_IMAGEBUTTON_FIRST + 2);
        EXPECT_TRUE(m.Grayed(IDC_IMAGE_MOVE_DOWN));
        EXPECT_FALSE(m.Grayed(IDC_IMAGE_MOVE_UP));
        EXPECT_FALSE(m.Grayed(IDC_IMAGE_DELETE));
    }
    EXPECT_EQ(widths(), (std::vector<LONG>{16, 32, 24}));
    // The active image follows the one that was moved, from index 2 to index 1.
    EXPECT_EQ(ActiveImage(), 1);
    EXPECT_EQ(ButtonText(IDC_IMAGEBUTTON_FIRST + 1), L"32 x 32 @ 16");

    // Select the first image by its button, then delete it: the new first image is active.
    Command(IDC_IMAGEBUTTON_FIRST);
    EXPECT_EQ(ActiveImage(), 0);
    {
        CMenuChooser m(IDC_IMAGE_DELETE);
        _pFrame->ShowImageShortcutMenu(IDC_IMAGEBUTTON_FIRST);
        EXPECT_TRUE(m.Grayed(IDC_IMAGE_MOVE_UP));
    }
    EXPECT_EQ(widths(), (std::vector<LONG>{32, 24}));
    EXPECT_EQ(ActiveImage(), 0);
    // The images move up after the deletion, so it is the last button that has to disappear.
    EXPECT_EQ(::GetDlgItem(_hWnd, IDC_IMAGEBUTTON_FIRST + 2), (HWND)NULL);

    // Delete the last: the one before becomes active.
    Command(IDC_IMAGEBUTTON_FIRST + 1);
    {
        CMenuChooser m(IDC_IMAGE_DELETE);
        _pFrame->ShowImageShortcutMenu(IDC_IMAGEBUTTON_FIRST + 1);
    }
    EXPECT_EQ(widths(), (std::vector<LONG>{32}));
    EXPECT_EQ(ActiveImage(), 0);
}

TEST_F(EditorFrame, DeletedImageIsLetGoByThePixelEditorFirst)
{
    CEditedIcon* pIcon = _pFrame->GetEditedIcon();
    ASSERT_EQ(pIcon->InsertImage(1, 24, 24, 16), 1);
    ASSERT_EQ(pIcon->InsertImage(2, 32, 32, 16), 2);
    // The two images were inserted directly into the icon, past the frame's own commands, so the
    // frame has to be told to update its view.
    _pFrame->RefreshEditor(_hWnd, true, false, true);
    // The middle image, then the first: the editor ends on the image that becomes active.
    const struct {
        // The widths start as 16, 24, 32. Deleting index 1 leaves 16, 32 and makes the image
        // before it active, width 16. Deleting index 0 then leaves 32, which becomes the new first
        // and active image.
        UINT uButton;
        LONG lActiveWidth;
    } kDeletes[] = {{IDC_IMAGEBUTTON_FIRST + 1, 16}, {IDC_IMAGEBUTTON_FIRST, 32}};
    for (const auto& d : kDeletes) {
        Command(d.uButton);
        // Created after the image has been selected, so that only the messages of the deletion are
        // checked.
        CHeldImageWatch watch(_pFrame);
        ASSERT_TRUE(watch.Hooked());
        {
            CMenuChooser m(IDC_IMAGE_DELETE);
            _pFrame->ShowImageShortcutMenu(d.uButton);
        }
        // Without at least one check, the zero stale images expected next would say nothing.
        EXPECT_GT(watch.Checks(), 0);
        EXPECT_EQ(watch.StaleChecks(), 0) << d.uButton;
        EXPECT_EQ(ActiveImageRecord()->iiHeader.biWidth, d.lActiveWidth);
        EXPECT_EQ(_pFrame->GetPixelEdit()->GetIconImage(), ActiveImageRecord());
    }
    EXPECT_EQ(ImageCount(), 1);
}

TEST_F(EditorFrame, SelectingAnotherImageClearsUndo)
{
    {
        CAddImageAnswer a(104, NULL, NULL);
        CMenuChooser m(IDC_IMAGE_APPEND);
        _pFrame->ShowImageShortcutMenu(IDC_IMAGEBUTTON_FIRST);
    }
    ASSERT_EQ(ImageCount(), 2);
    Command(IDC_TOOL_PEN);
    PickColor(4);
    // Both arguments are evaluated before the click is sent, so the two calls name the same cell.
    // A cell of another colour is needed for the stroke to change something that can be undone.
    PixelNotify(WM_LBUTTONDOWN, CellNotOfColor(4).x, CellNotOfColor(4).y);
    EXPECT_FALSE(MenuState(IDC_UNDO) & MF_GRAYED);
    Command(IDC_IMAGEBUTTON_FIRST);
    EXPECT_EQ(ActiveImage(), 0);
    EXPECT_EQ(_pFrame->GetPixelEdit()->GetIconImage(), _pFrame->GetEditedIcon()->GetImage(0));
    EXPECT_TRUE(MenuState(IDC_UNDO) & MF_GRAYED);
    EXPECT_EQ(_pFrame->GetPixelEdit()->CountUndoChain(), 0);
    // "Start" and ids past the images select nothing.
    Command(IDC_IMAGEBUTTON_START);
    Command(IDC_IMAGEBUTTON_FIRST + 5);
    EXPECT_EQ(ActiveImage(), 0);
}

TEST_F(EditorFrame, DoubleClickOnThePaletteChangesAnEntryUndoably)
{
    Quor_Wrapper::CColorPicker* pPicker = _pFrame->GetColorPicker();
    PickColor(6);
    COLORREF crOld = pPicker->GetColor(6);
    // Must differ from the old colour, or neither the change nor its undo could be seen.
    const COLORREF crNew = RGB(10, 20, 30);
    ASSERT_NE(crOld, crNew);
    // The colour dialog: red, green and blue typed into its fields, then OK.
    CDialogAnswer dialog(L"", IDOK, [](HWND hDlg) {
        ::SetDlgItemInt(hDlg, 706, 10, FALSE);
        ::SetDlgItemInt(hDlg, 707, 20, FALSE);
        ::SetDlgItemInt(hDlg, 708, 30, FALSE);
    });
    NMHDR nm = {pPicker->GetHWnd(), IDC_COLORPICKER, WM_LBUTTONDBLCLK};
    ::SendMessageW(_hWnd, WM_NOTIFY, IDC_COLORPICKER, (LPARAM)&nm);
    ASSERT_TRUE(dialog.Answered());
    EXPECT_EQ(pPicker->GetColor(6), crNew);
    EXPECT_EQ(_pFrame->GetEditedIcon()->GetImagePaletteColorRef(0, 6), crNew);
    EXPECT_FALSE(MenuState(IDC_UNDO) & MF_GRAYED);

    Command(IDC_UNDO);
    EXPECT_EQ(pPicker->GetColor(6), crOld);
    EXPECT_EQ(_pFrame->GetEditedIcon()->GetImagePaletteColorRef(0, 6), crOld);
    EXPECT_FALSE(MenuState(IDC_REDO) & MF_GRAYED);

    // Other picker notifications are no palette command.
    NMHDR click = {pPicker->GetHWnd(), IDC_COLORPICKER, WM_LBUTTONDOWN};
    // False tells the caller that the notification was not handled. The entry is changed on a
    // double click, not on a button press.
    EXPECT_FALSE(_pFrame->OnColorPickerNotify(IDC_COLORPICKER, &click));
}

TEST_F(EditorFrame, PaletteFollowsTheColourCountOfTheActiveImage)
{
    // A 256-colour image through the dialog (its depth radios are disabled for the user).
    {
        CDialogAnswer dialog(L"Add new image", IDOK, [](HWND hDlg) {
            ::CheckRadioButton(hDlg, 201, 202, 202);
        });
        CMenuChooser menu(IDC_IMAGE_APPEND);
        _pFrame->ShowImageShortcutMenu(IDC_IMAGEBUTTON_FIRST);
        ASSERT_TRUE(dialog.Answered());
    }
    ASSERT_EQ(ImageCount(), 2);
    CEditedIcon* pIcon = _pFrame->GetEditedIcon();
    ASSERT_EQ(pIcon->GetImageColorCount(1), 256);
    EXPECT_EQ(ButtonText(IDC_IMAGEBUTTON_FIRST + 1), L"16 x 16 @ 256");
    Quor_Wrapper::CColorPicker* pPicker = _pFrame->GetColorPicker();
    SIZE cells = pPicker->GetCellCount();
    // One cell for each of the 256 entries, and none more that could be made active.
    EXPECT_EQ(cells.cx, 16);
    EXPECT_EQ(cells.cy, 16);
    for (int i = 0; i < 256; i++)
        ASSERT_EQ(pPicker->GetColor(i), pIcon->GetImagePaletteColorRef(1, i)) << i;
    PickColor(255);
    // The last cell has index 255, so 256 is refused: the call returns the index that stays
    // active.
    EXPECT_EQ(pPicker->SetActiveColorIndex(256), 255);
    EXPECT_EQ(pPicker->GetActiveColorIndex(), 255);

    // The same colour count keeps the grid and the active cell; another resets both.
    PickColor(200);
    // Cell 200 is active and does not exist in a grid of 16 colours, so changing to this image has
    // to set the active cell back to 0.
    Command(IDC_IMAGEBUTTON_FIRST);
    cells = pPicker->GetCellCount();
    EXPECT_EQ(cells.cx, 8);
    EXPECT_EQ(cells.cy, 2);
    EXPECT_EQ(pPicker->GetActiveColorIndex(), 0);

    // A true-colour image: the status shows the pixel's colour value, the pipette picks nothing.
    ASSERT_EQ(pIcon->InsertImage(2, 16, 16, 0), 2);
    Command(IDC_IMAGEBUTTON_FIRST + 2);
    ASSERT_EQ(ActiveImage(), 2);
    PickColor(3);
    // Remembered so that the click below can be shown to leave the icon's active colour as it was,
    // along with the picker's.
    int nActiveColor = pIcon->GetActiveColorIndex();
    Command(IDC_TOOL_PIPETTE);
    PixelNotify(WM_LBUTTONDOWN, 5, 5);
    EXPECT_EQ(pPicker->GetActiveColorIndex(), 3);
    EXPECT_EQ(pIcon->GetActiveColorIndex(), nActiveColor);
    DWORD dwColor = PixelColor(5, 5);
    wchar_t wszText[64];
    swprintf(wszText, 64, L"R/G/B: %3u/%3u/%3u", (unsigned)((dwColor >> 16) & 0xFF), (unsigned)((dwColor >> 8) & 0xFF),
             (unsigned)(dwColor & 0xFF));
    EXPECT_EQ(StatusText(2), wszText);
}

TEST_F(EditorFrame, FailureInAHandlerEndsTheProgramWithItsTextAndANonZeroCode)
{
    // A second menu bar for the frame is refused by the library with an exception.
    EXPECT_TRUE(CIconEditMainFrame::WindowProcHook(_hWnd, WM_CREATE, 0, 0));
    // The hook catches the exception and keeps it, so that it does not pass through the window
    // procedure into the system. The quit message then ends the message loop, after which the
    // failure can be thrown again.
    EXPECT_TRUE(_pFrame->HasPendingFailure());
    MSG msg;
    ASSERT_TRUE(::PeekMessageW(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_NE(msg.wParam, 0u);
    std::exception_ptr failure;
    std::wstring strLibraryText;
    try {
        _pFrame->RethrowPendingFailure();
    } catch (const Quor::CException& e) {
        strLibraryText = e.GetMessageText();
        // The exception pointer keeps the exception alive after the catch block, so that it can be
        // reported in the table of cases below.
        failure = std::current_exception();
    } catch (...) {
        ADD_FAILURE() << "not a library exception";
    }
    ASSERT_TRUE(failure);
    ASSERT_FALSE(strLibraryText.empty());
    // Throwing the failure again also clears it, so the same failure is not reported twice.
    EXPECT_FALSE(_pFrame->HasPendingFailure());
    // The frame goes on working.
    Command(IDC_TOOL_PEN);
    EXPECT_EQ(_pFrame->GetCurrentTool(), (UINT)IDC_TOOL_PEN);

    // What the entry point does with a failure: its own text on the error output, and an exit
    // code that is not 0, whatever was thrown.
    const struct {
        // A library exception is reported with its class name before its text, a thrown wide
        // string as it is, and a value of another type, such as the 42, with a general text.
        std::exception_ptr failure;
        std::wstring strText;
    } kCases[] = {
        {failure, L"Quor::CNotSupportedException: " + strLibraryText + L"\n"},
        {std::make_exception_ptr((const wchar_t*)L"CIcon::CIcon: Parameter 'pIconImp' must not be NULL!"),
         L"CIcon::CIcon: Parameter 'pIconImp' must not be NULL!\n"},
        {std::make_exception_ptr(42), L"Zembrax Icon Editor: Unexpected failure, the program ends.\n"},
    };
    for (const auto& c : kCases) {
        // Clears the output of the case before, which could otherwise satisfy the search for this
        // one's text.
        _pConsole->Clear();
        EXPECT_NE(CIconEditApplication::ReportFailure(c.failure), 0);
        EXPECT_NE(_pConsole->TextIn(0x0C).find(c.strText), std::wstring::npos) << _pConsole->Text().c_str();
    }
}

TEST_F(EditorFrame, AcceleratorTableHoldsTheNineCtrlKeys)
{
    HACCEL hAccel = _pFrame->GetAcceleratorTable();
    ASSERT_NE(hAccel, (HACCEL)NULL);
    // Room for more than nine entries, so that an extra one shows in the count instead of being
    // cut off.
    ACCEL entries[16] = {};
    int nCount = ::CopyAcceleratorTableW(hAccel, entries, 16);
    ASSERT_EQ(nCount, 9);
    std::map<WORD, WORD> commands;
    for (int i = 0; i < nCount; i++) {
        // Ctrl alone has to be set: the mask includes Shift and Alt so that an entry that also
        // needs one of them fails.
        EXPECT_EQ(entries[i].fVirt & (FVIRTKEY | FCONTROL | FSHIFT | FALT), FVIRTKEY | FCONTROL) << i;
        // Two entries for the same key would fall together here, and the map would then have fewer
        // than the nine expected pairs.
        commands[entries[i].key] = entries[i].cmd;
    }
    const std::map<WORD, WORD> kExpected = {
        {'O', IDC_OPEN}, {'S', IDC_SAVE},  {'Q', IDC_QUIT},           {'Z', IDC_UNDO},           {'Y', IDC_REDO},
        {'C', IDC_COPY}, {'V', IDC_PASTE}, {VK_OEM_PLUS, IDC_ZOOM_IN}, {VK_OEM_MINUS, IDC_ZOOM_OUT},
    };
    EXPECT_EQ(commands, kExpected);

    // The destroy handler takes the table back from the frame.
    ::DestroyWindow(_hWnd);
    // The frame object outlives its window, so it can still be asked for the table after the
    // window has been destroyed.
    EXPECT_EQ(_pFrame->GetAcceleratorTable(), (HACCEL)NULL);
}
