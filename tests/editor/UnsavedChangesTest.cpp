// What marks the edited icon changed and what clears it, the save-changes question of Quit, the
// close box, New and Open, and the messages of Copy and Paste on a true-colour image and of Open
// on a file that is no icon file.
#include <windows.h>

#include <functional>

#include "QUOR/GDI/Icon.h"
#include "Quor_Wrapper/QuorIconAPI.h"
#include "Quor_Wrapper/QuorWindowAPI.h"
#include "Zembrax_Icon_Editor/EditedIcon.h"
#include "Zembrax_Icon_Editor/IconEditMainFrame.h"
#include "tests/common/TestFiles.h"
#include "tests/editor/EditorTestSupport.h"

using namespace EditorTest;

namespace {

// The dialog answers below recognise the save-changes question by this title text alone, so it has
// to follow the wording of the frame's message box.
const wchar_t kQuestionTitle[] = L"Unsaved changes";

// Chooses the item at the position of the next shortcut menu of this thread with the keyboard.
class CShortcutMenuChoice {
public:
    // Create the object before the menu opens. The menu runs its own modal loop, and the ticker is
    // what still gets called on this thread while that loop holds the test.
    explicit CShortcutMenuChoice(int nPosition)
        : _ticker(60, [this, nPosition] {
              std::vector<HWND> popups = ThreadWindowsOfClass(L"#32768");
              if (popups.empty())
                  return;
              // The keys go out once. If the menu is still open when the ticker's elapsed time
              // passes 5000 ms, EndMenu closes it so that the test goes on instead of hanging.
              if (_bSent) {
                  if (_ticker.GetElapsedMs() > 5000)
                      ::EndMenu();
                  return;
              }
              // A popup menu opens with no item highlighted, so the first Down lands on item 0 and
              // position n takes n + 1 presses: kMenuDelete (2) posts three. They are posted, not
              // sent, so that the menu's own loop fetches them in order.
              for (int i = 0; i <= nPosition; i++)
                  ::PostMessageW(popups[0], WM_KEYDOWN, VK_DOWN, 0);
              ::PostMessageW(popups[0], WM_KEYDOWN, VK_RETURN, 0);
              _bSent = true;
          })
    {
    }
    // True once the keys were posted. It does not tell whether the menu command did its work;
    // callers check the icon for that.
    bool Chosen() const { return _bSent; }

private:
    bool _bSent = false;
    // Declared after _bSent on purpose: the callback uses the flag, which is therefore set up
    // before the ticker starts and outlives it on destruction.
    CTicker _ticker;
};

// Zero-based positions in the image shortcut menu, turned into key presses by CShortcutMenuChoice.
// They must keep the order of the menu's items.
enum { kMenuMoveUp = 0, kMenuAppend = 1, kMenuDelete = 2, kMenuMoveDown = 3 };

// Helpers that run one user action each. Where an action opens a modal window, the helper arms the
// answer first, because the call that opens the window returns only after it has closed.
class UnsavedChanges : public EditorFrame {
protected:
    // Asks the frame for its icon at each call, so the result stays right after New or Open has
    // put another icon in place.
    bool Modified() { return _pFrame->GetEditedIcon()->IsModified(); }

    // A pen press on a cell of another colour than the one picked.
    void PenStroke(int nColor = 9)
    {
        Command(IDC_TOOL_PEN);
        PickColor(nColor);
        // The cell must differ from the picked colour: a pen press on a cell of its own colour
        // changes nothing and would leave the icon unmarked.
        POINT pt = CellNotOfColor((DWORD)nColor);
        PixelNotify(WM_LBUTTONDOWN, pt.x, pt.y);
    }

    // Chooses the shortcut-menu item for the image's button.
    void ImageMenu(int nImage, int nPosition, const std::function<void()>& fnAlso = nullptr)
    {
        CShortcutMenuChoice choice(nPosition);
        if (fnAlso)
            fnAlso();
        _pFrame->ShowImageShortcutMenu(IDC_IMAGEBUTTON_FIRST + (UINT)nImage);
        EXPECT_TRUE(choice.Chosen());
    }

    // A second image after the first one, the first one active.
    void AddSecondImage()
    {
        // The image goes straight into the icon, past the menu and its dialog, so the frame is
        // told to refresh itself afterwards.
        ASSERT_EQ(_pFrame->GetEditedIcon()->InsertImage(1, 24, 24, 16), 1);
        _pFrame->RefreshEditor(_hWnd, true, false, true);
    }

    // A double click on the picker's cell 6 and the colour dialog's answer (red 10, green 20, blue
    // 30, then OK; or Cancel).
    void ChangePaletteEntry(int nButton)
    {
        PickColor(6);
        // The three fields are filled before the button is pressed, for Cancel too. The cancelled
        // case thus shows that typed values are dropped, not merely that nothing was typed.
        CDialogAnswer dialog(L"", nButton, [](HWND hDlg) {
            ::SetDlgItemInt(hDlg, 706, 10, FALSE);
            ::SetDlgItemInt(hDlg, 707, 20, FALSE);
            ::SetDlgItemInt(hDlg, 708, 30, FALSE);
        });
        // The notification is built as the picker would send it. SendMessage returns after the
        // colour dialog has closed, so the answer can be checked right away.
        NMHDR nm = {_pFrame->GetColorPicker()->GetHWnd(), IDC_COLORPICKER, WM_LBUTTONDBLCLK};
        ::SendMessageW(_hWnd, WM_NOTIFY, IDC_COLORPICKER, (LPARAM)&nm);
        EXPECT_TRUE(dialog.Answered());
    }

    // Saves under the path through Save As; true when the dialog was answered.
    bool SaveAs(const std::wstring& strPath)
    {
        CFileDialogAnswer answer(L"Save an icon", strPath);
        Command(IDC_SAVE_AS);
        // A cancelled dialog counts as answered as well, and a true result does not say that the
        // file was written. Callers look at the changed mark for that.
        return answer.Answered();
    }

    // Whether a quit message is queued (taken out), with its exit code.
    bool QuitPosted(WPARAM* pCode = nullptr)
    {
        // Call this before any pumping, since the pump helpers drop WM_QUIT. Removing the message
        // here keeps one quit from being counted again by the next check.
        MSG msg;
        if (!::PeekMessageW(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE))
            return false;
        if (pCode)
            *pCode = msg.wParam;
        return true;
    }
};

// One action on a fresh sample icon with no changes: whether it leaves the icon changed.
struct MarkCase {
    const char* szName;
    std::function<void()> fnPrepare;  // its changes count as saved
    std::function<void()> fnAction;
    // Expected state of the mark after fnAction, with the mark cleared just before it.
    bool bChanged;
};

} // namespace

// Runs a table of actions on one frame. Each round starts from a new icon, so the cases do not
// depend on each other's drawing and can be reordered or extended freely.
TEST_F(UnsavedChanges, ActionsThatChangeTheIconMarkItAndOthersDoNot)
{
    auto pen = [this](int nColor) { PenStroke(nColor); };
    const MarkCase kCases[] = {
        {"pen on a cell of another colour", nullptr, [&] { pen(9); }, true},
        {"pen on a cell of its own colour", [&] { pen(9); },
         [&] {
             // The cell just painted, again in the same colour: nothing changes.
             for (LONG y = 0; y < 16; y++)
                 for (LONG x = 0; x < 16; x++)
                     if (PixelColor(x, y) == 9) {
                         PixelNotify(WM_LBUTTONDOWN, x, y);
                         return;
                     }
         },
         false},
        {"eraser on an opaque cell", nullptr,
         [&] {
             Command(IDC_TOOL_ERASER);
             // Walks the 16 x 16 cells row by row: i = 35 is column 3, row 2. Mask 0 means opaque;
             // erasing a cell that is already transparent would prove nothing.
             for (LONG i = 0; i < 16 * 16; i++)
                 if (PixelMask(i % 16, i / 16) == 0) {
                     PixelNotify(WM_LBUTTONDOWN, i % 16, i / 16);
                     return;
                 }
             ADD_FAILURE() << "no opaque cell";
         },
         true},
        {"fill", nullptr,
         [&] {
             Command(IDC_TOOL_FILL);
             PickColor(10);
             POINT pt = CellNotOfColor(10);
             PixelNotify(WM_LBUTTONDOWN, pt.x, pt.y);
         },
         true},
        {"pipette", nullptr,
         [&] {
             Command(IDC_TOOL_PIPETTE);
             PixelNotify(WM_LBUTTONDOWN, 3, 3);
         },
         false},
        {"selection", nullptr,
         [&] {
             // A press at 1,1 and a drag to 4,4 span a selection without touching a pixel.
             Command(IDC_TOOL_SELECT);
             PixelNotify(WM_LBUTTONDOWN, 1, 1);
             PixelNotify(WM_MOUSEMOVE, 4, 4);
         },
         false},
        {"zoom", nullptr, [&] { Command(IDC_ZOOM_IN); }, false},
        {"copy", nullptr, [&] { Command(IDC_COPY); }, false},
        {"paste", [&] { pen(12); Command(IDC_COPY); Command(IDC_UNDO); },
         [&] { Command(0x10000 + IDC_PASTE); }, true},
        {"undo", [&] { pen(9); }, [&] { Command(IDC_UNDO); }, true},
        {"redo", [&] { pen(9); Command(IDC_UNDO); },
         [&] { Command(0x10000 + IDC_REDO); }, true},
        {"undo with nothing to undo", nullptr, [&] { Command(IDC_UNDO); }, false},
        {"palette colour", nullptr, [&] { ChangePaletteEntry(IDOK); }, true},
        {"palette colour dialog cancelled", nullptr, [&] { ChangePaletteEntry(IDCANCEL); }, false},
        {"image added", nullptr,
         [&] {
             // Armed before the menu opens, because choosing the item leads straight into this
             // dialog while ImageMenu is still running.
             CDialogAnswer dialog(L"Add new image", IDOK);
             ImageMenu(0, kMenuAppend);
             EXPECT_TRUE(dialog.Answered());
             EXPECT_EQ(ImageCount(), 2);
         },
         true},
        {"add-image dialog cancelled", nullptr,
         [&] {
             CDialogAnswer dialog(L"Add new image", IDCANCEL);
             ImageMenu(0, kMenuAppend);
             EXPECT_TRUE(dialog.Answered());
             EXPECT_EQ(ImageCount(), 1);
         },
         false},
        {"image deleted", [&] { AddSecondImage(); },
         [&] {
             ImageMenu(0, kMenuDelete);
             EXPECT_EQ(ImageCount(), 1);
         },
         true},
        {"image moved down", [&] { AddSecondImage(); },
         [&] {
             // The active image was 0 and moves to position 1; the selection has to follow the
             // image, not stay at its old position.
             ImageMenu(0, kMenuMoveDown);
             EXPECT_EQ(ActiveImage(), 1);
         },
         true},
        {"another image selected", [&] { AddSecondImage(); },
         [&] { Command(IDC_IMAGEBUTTON_FIRST + 1); }, false},
    };
    for (const MarkCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        {
            // Drops what the previous case left. If that case left no changes, no question comes,
            // so whether this was answered is not checked.
            CDialogAnswer discard(kQuestionTitle, IDNO);
            Command(IDC_NEW);
        }
        // Without a clean start, an action that changes nothing would seem to have marked the
        // icon.
        ASSERT_FALSE(Modified());
        if (c.fnPrepare) {
            c.fnPrepare();
            // What the preparation changed counts as saved.
            _pFrame->GetEditedIcon()->SetModified(false);
        }
        c.fnAction();
        EXPECT_EQ(Modified(), c.bChanged);
    }
}

// A new icon, an opened file and a successful save leave no changes; a save that was cancelled or
// failed keeps them.
TEST_F(UnsavedChanges, NewOpenAndSuccessfulSavesClearTheMarkOthersKeepIt)
{
    EXPECT_FALSE(Modified());
    const std::wstring strPath = TempIconPath(L"unsaved_clear");

    struct Step {
        const char* szName;
        std::function<void()> fnAction;
        bool bChangedAfter;
    };
    // Lives outside the table because the lambda that opens the file captures it by reference.
    HANDLE hHeld = INVALID_HANDLE_VALUE;
    // The steps build on each other and must stay in this order: Save As creates the file, the
    // later saves find it existing and ask about overwriting, and Open reads it back.
    const Step kSteps[] = {
        {"Save As dialog cancelled", [&] { EXPECT_TRUE(SaveAs(std::wstring())); }, true},
        {"Save of a new icon, dialog cancelled",
         [&] {
             // The new icon has no path yet, so a plain Save also ends in the file dialog.
             CFileDialogAnswer cancel(L"Save an icon", std::wstring());
             Command(IDC_SAVE);
             EXPECT_TRUE(cancel.Answered());
         },
         true},
        {"Save As", [&] { EXPECT_TRUE(SaveAs(strPath)); }, false},
        {"overwrite question answered No",
         [&] {
             CDialogAnswer no(L"File already exists", IDNO);
             Command(IDC_SAVE);
             EXPECT_TRUE(no.Answered());
         },
         true},
        {"Save over the file", [&] {
             CDialogAnswer yes(L"File already exists", IDYES);
             Command(IDC_SAVE);
             EXPECT_TRUE(yes.Answered());
         },
         false},
        {"Save failed (the file held open)",
         [&] {
             // Share mode 0 refuses every other open of the file while this handle lives, which
             // makes the save fail after the overwrite question was answered Yes.
             hHeld = ::CreateFileW(strPath.c_str(), GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL);
             ASSERT_NE(hHeld, INVALID_HANDLE_VALUE);
             // One Save command opens two boxes in turn, so both answers have to be waiting before
             // it starts.
             CDialogAnswer yes(L"File already exists", IDYES);
             CDialogAnswer failed(L"Save failed", IDOK);
             Command(IDC_SAVE);
             EXPECT_TRUE(failed.Answered());
             ::CloseHandle(hHeld);
         },
         true},
        {"New, changes discarded",
         [&] {
             CDialogAnswer no(kQuestionTitle, IDNO);
             Command(IDC_NEW);
             EXPECT_TRUE(no.Answered());
         },
         false},
        {"Open, changes discarded",
         [&] {
             // The question comes first and the file dialog after it, both within the one Open
             // command.
             CDialogAnswer no(kQuestionTitle, IDNO);
             CFileDialogAnswer open(L"Select an icon", strPath);
             Command(IDC_OPEN);
             EXPECT_TRUE(no.Answered());
             EXPECT_TRUE(open.Answered());
             EXPECT_EQ(IconPath(_pFrame->GetEditedIcon()), strPath);
         },
         false},
    };
    for (const Step& step : kSteps) {
        SCOPED_TRACE(step.szName);
        // Each step must start with changes, or a mark that is clear afterwards would not show
        // that the step cleared it. Steps that keep the mark hand it on, so a new stroke is needed
        // only after the others.
        if (!Modified())
            PenStroke();
        ASSERT_TRUE(Modified());
        step.fnAction();
        EXPECT_EQ(Modified(), step.bChangedAfter);
    }
    ::DeleteFileW(strPath.c_str());
}

// Quit, the close box, New and Open ask before they drop changes, naming the file, in a message
// box of the frame: Cancel leaves all as it was, No goes on, Yes saves first.
TEST_F(UnsavedChanges, QuitAsksAndCancelNoAndYesDoWhatTheySay)
{
    // Without changes nothing is asked.
    {
        // Armed although no question is expected: it serves as the detector, and it would also
        // close a box that came by mistake.
        CDialogAnswer question(kQuestionTitle, IDCANCEL);
        Command(0x10000 + IDC_QUIT);
        EXPECT_FALSE(question.Answered());
    }
    // A start value other than 0, so that the later comparison proves the exit code was really
    // read from the message.
    WPARAM wCode = 99;
    EXPECT_TRUE(QuitPosted(&wCode));
    EXPECT_EQ(wCode, 0u);

    PenStroke();
    const std::vector<BYTE> drawn = ImageBytes(ActiveImageRecord());
    {
        HWND hOwner = NULL;
        // The owner is read in the callback, while the box still exists; after the button press
        // its handle is no longer valid.
        CDialogAnswer cancel(kQuestionTitle, IDCANCEL, [&](HWND h) { hOwner = ::GetWindow(h, GW_OWNER); });
        Command(IDC_QUIT);
        ASSERT_TRUE(cancel.Answered());
        EXPECT_NE(cancel.SeenText().find(L"Do you want to save the changes to sample.ico?"), std::wstring::npos)
            << cancel.SeenText().c_str();
        EXPECT_EQ(hOwner, _hWnd);
    }
    EXPECT_FALSE(QuitPosted());
    EXPECT_TRUE(Modified());
    EXPECT_EQ(ImageBytes(ActiveImageRecord()), drawn);

    // Yes on a new icon goes through the save dialog: cancelled there, the quit is cancelled too.
    {
        // Two windows follow from one Quit: Yes to the question, then Cancel in the save dialog.
        CDialogAnswer yes(kQuestionTitle, IDYES);
        CFileDialogAnswer cancel(L"Save an icon", std::wstring());
        Command(IDC_QUIT);
        EXPECT_TRUE(yes.Answered());
        EXPECT_TRUE(cancel.Answered());
    }
    EXPECT_FALSE(QuitPosted());
    EXPECT_TRUE(Modified());

    // Yes and a file name: saved, then the quit.
    const std::wstring strPath = TempIconPath(L"unsaved_quit");
    {
        CDialogAnswer yes(kQuestionTitle, IDYES);
        CFileDialogAnswer save(L"Save an icon", strPath);
        Command(0x10000 + IDC_QUIT);
        EXPECT_TRUE(yes.Answered());
        EXPECT_TRUE(save.Answered());
    }
    EXPECT_TRUE(QuitPosted(&wCode));
    EXPECT_EQ(wCode, 0u);
    // Reads the file back from disk instead of asking the editor, so the check covers what was
    // really written. The loaded icon is released with CIcon_Destruct.
    Quor::CIcon* pSaved = CIcon_ConstructFromFile(strPath.c_str());
    ASSERT_NE(pSaved, nullptr);
    EXPECT_EQ(ImageBytes(CIcon_GetImage(pSaved, 0)), drawn);
    CIcon_Destruct(pSaved);
    EXPECT_FALSE(Modified());

    // No: the quit without a save; the file names the saved one now.
    PenStroke(2);
    {
        CDialogAnswer no(kQuestionTitle, IDNO);
        Command(IDC_QUIT);
        ASSERT_TRUE(no.Answered());
        // The question shows the bare file name, so the directory is cut off: from C:\Temp\a.ico
        // the part after the last backslash, a.ico, remains.
        const std::wstring strName = strPath.substr(strPath.find_last_of(L'\\') + 1);
        EXPECT_NE(no.SeenText().find(strName + L"?"), std::wstring::npos) << no.SeenText().c_str();
    }
    EXPECT_TRUE(QuitPosted(&wCode));
    EXPECT_EQ(wCode, 0u);
    // The file must still hold the earlier drawing; the stroke in colour 2 was discarded with No.
    pSaved = CIcon_ConstructFromFile(strPath.c_str());
    ASSERT_NE(pSaved, nullptr);
    EXPECT_EQ(ImageBytes(CIcon_GetImage(pSaved, 0)), drawn);
    CIcon_Destruct(pSaved);
    ::DeleteFileW(strPath.c_str());
}

// Takes two routes to the same question: the close box's system command for Cancel, and a direct
// WM_CLOSE for No.
TEST_F(UnsavedChanges, CloseBoxCancelledKeepsTheWindowNoClosesIt)
{
    PenStroke();
    const std::vector<BYTE> drawn = ImageBytes(ActiveImageRecord());
    {
        CDialogAnswer cancel(kQuestionTitle, IDCANCEL);
        ::SendMessageW(_hWnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        EXPECT_TRUE(cancel.Answered());
    }
    // An assertion, because the rest of the test works on this window.
    ASSERT_TRUE(::IsWindow(_hWnd));
    EXPECT_FALSE(QuitPosted());
    EXPECT_EQ(ImageBytes(ActiveImageRecord()), drawn);

    {
        CDialogAnswer no(kQuestionTitle, IDNO);
        ::SendMessageW(_hWnd, WM_CLOSE, 0, 0);
        EXPECT_TRUE(no.Answered());
    }
    // The window is gone after No, so from here on only its handle and the message queue are
    // looked at.
    EXPECT_FALSE(::IsWindow(_hWnd));
    WPARAM wCode = 99;
    EXPECT_TRUE(QuitPosted(&wCode));
    EXPECT_EQ(wCode, 0u);
}

TEST_F(UnsavedChanges, NewAndOpenCancelledKeepTheWork)
{
    PenStroke();
    // Kept to compare addresses: the same object afterwards means that neither command replaced
    // the icon.
    CEditedIcon* pIcon = _pFrame->GetEditedIcon();
    const std::vector<BYTE> drawn = ImageBytes(ActiveImageRecord());
    {
        CDialogAnswer cancel(kQuestionTitle, IDCANCEL);
        Command(IDC_NEW);
        EXPECT_TRUE(cancel.Answered());
    }
    EXPECT_EQ(_pFrame->GetEditedIcon(), pIcon);
    {
        // Open asks before its dialog: cancelled, no dialog comes.
        CDialogAnswer cancel(kQuestionTitle, IDCANCEL);
        // This dialog should not appear. If it did, it would be cancelled instead of blocking the
        // test, and Answered would report it.
        CFileDialogAnswer open(L"Select an icon", std::wstring());
        Command(0x10000 + IDC_OPEN);
        EXPECT_TRUE(cancel.Answered());
        EXPECT_FALSE(open.Answered());
    }
    EXPECT_EQ(_pFrame->GetEditedIcon(), pIcon);
    EXPECT_EQ(ImageBytes(ActiveImageRecord()), drawn);
    EXPECT_TRUE(Modified());
}

TEST_F(UnsavedChanges, CopyAndPasteOnATrueColourImageSaySo)
{
    // Emptied first, so that a bitmap found on the clipboard later can only come from a copy made
    // after this point.
    ASSERT_TRUE(::OpenClipboard(NULL));
    ::EmptyClipboard();
    ::CloseClipboard();
    ASSERT_EQ(_pFrame->GetEditedIcon()->InsertImage(1, 16, 16, 0), 1);
    _pFrame->RefreshEditor(_hWnd, true, false, true);
    Command(IDC_IMAGEBUTTON_FIRST + 1);
    // A colour count of 0 marks a true-colour image; this makes sure the command above really
    // activated the inserted one.
    ASSERT_EQ(_pFrame->GetEditedIcon()->GetImageColorCount(ActiveImage()), 0);
    const std::vector<BYTE> before = ImageBytes(ActiveImageRecord());
    // Copy and Paste each run twice, with the command's high word 0 and 1, and must give the same
    // message both ways.
    for (WPARAM wCommand : {(WPARAM)IDC_COPY, (WPARAM)0x10000 + IDC_COPY, (WPARAM)IDC_PASTE,
                            (WPARAM)0x10000 + IDC_PASTE}) {
        CDialogAnswer message(L"Copy and Paste", IDOK);
        Command(wCommand);
        ASSERT_TRUE(message.Answered()) << wCommand;
        EXPECT_NE(message.SeenText().find(L"16- and 256-colour images only"), std::wstring::npos)
            << message.SeenText().c_str();
    }
    EXPECT_EQ(ImageBytes(ActiveImageRecord()), before);
    // The refused copies must not have put a bitmap on the clipboard; the successful copy at the
    // end is the counterpart.
    EXPECT_FALSE(::IsClipboardFormatAvailable(CF_BITMAP));

    // On the 16-colour image nothing is said.
    Command(IDC_IMAGEBUTTON_FIRST);
    CDialogAnswer message(L"Copy and Paste", IDOK);
    Command(IDC_COPY);
    EXPECT_FALSE(message.Answered());
    EXPECT_TRUE(::IsClipboardFormatAvailable(CF_BITMAP));
}

TEST_F(UnsavedChanges, OpenOfAFileThatIsNoIconFileSaysSo)
{
    const std::wstring strIcon = TempIconPath(L"unsaved_picture");
    // Swaps the four characters of the extension: name.ico becomes name.bmp. This relies on
    // TempIconPath ending in a three-letter extension with its dot.
    const std::wstring strBmp = strIcon.substr(0, strIcon.size() - 4) + L".bmp";
    // The file has to exist, so that Open fails on what it is and not because it is missing.
    ASSERT_TRUE(QuorTest::WriteFileBytes(strBmp, std::string("BM not an icon")));
    CEditedIcon* pIcon = _pFrame->GetEditedIcon();
    {
        CFileDialogAnswer open(L"Select an icon", strBmp);
        // The message follows the file dialog within the same command, so both answers are armed
        // up front.
        CDialogAnswer message(L"Not an icon file", IDOK);
        Command(IDC_OPEN);
        EXPECT_TRUE(open.Answered());
        ASSERT_TRUE(message.Answered());
        EXPECT_NE(message.SeenText().find(L"'" + strBmp + L"'"), std::wstring::npos) << message.SeenText().c_str();
        EXPECT_NE(message.SeenText().find(L"only icon files (.ico)"), std::wstring::npos);
    }
    // A failed open leaves the icon being edited in place.
    EXPECT_EQ(_pFrame->GetEditedIcon(), pIcon);
    {
        // A cancelled dialog says nothing.
        CFileDialogAnswer cancel(L"Select an icon", std::wstring());
        CDialogAnswer message(L"Not an icon file", IDOK);
        Command(IDC_OPEN);
        EXPECT_TRUE(cancel.Answered());
        EXPECT_FALSE(message.Answered());
    }
    EXPECT_EQ(_pFrame->GetEditedIcon(), pIcon);
    ::DeleteFileW(strBmp.c_str());
}
