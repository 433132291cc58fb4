// Unsaved work as a user meets it in the running program: Quit from the menu, Ctrl+Q typed on the
// keyboard, the close box, New and Open ask whether to save the changes; Cancel keeps the work,
// No drops it, Yes saves it. Without changes nothing is asked. Copy and Paste on a true-colour
// image and Open of a file that is no icon file say why they do nothing.
#include "tests/e2e/EndToEndFixture.h"

using namespace EndToEnd;

namespace {

const wchar_t kQuestionTitle[] = L"Unsaved changes";

// The ways a user ends the program.
enum class Ending { QuitMenu, CtrlQ, CloseBox, CloseMessage };

const char* NameOf(Ending ending)
{
    switch (ending) {
    case Ending::QuitMenu: return "QuitMenu";
    case Ending::CtrlQ: return "CtrlQ";
    case Ending::CloseBox: return "CloseBox";
    case Ending::CloseMessage: return "CloseMessage";
    }
    return "?";
}

class UnsavedEndToEnd : public EditorEndToEnd {
protected:
    // A white 16 x 16 icon file, opened.
    void OpenWhiteIcon()
    {
        _white = ImageModel(16, 16, 4, kWhite);
        ASSERT_NO_FATAL_FAILURE(OpenIconMadeOf(L"white.ico", {_white}));
        _strWhiteBytes = QuorTest::ReadFileBytes(_dir.File(L"white.ico"));
        _drawn = _white;
    }

    // A blue pen stroke on the cell; the model _drawn follows.
    void DrawBlueCell(int x, int y)
    {
        UseTool(IDC_TOOL_PEN);
        _editor.ClickColorCell(kBlue);
        _editor.Stroke({{x, y}});
        _drawn.Set(x, y, kBlue);
    }

    // The palette index the Pipette reads from the cell, as the status bar shows it.
    std::wstring ColorShownAt(int x, int y)
    {
        UseTool(IDC_TOOL_PIPETTE);
        _editor.Stroke({{x, y}});
        return _editor.StatusText(2).substr(0, 10);
    }

    void End(Ending ending)
    {
        switch (ending) {
        case Ending::QuitMenu:
            _editor.PostCommand(IDC_QUIT);
            break;
        case Ending::CtrlQ:
            ASSERT_TRUE(_editor.PressCtrlKey('Q')) << "the keys did not reach the frame";
            break;
        case Ending::CloseBox:
            // What the system sends for a click on the close box.
            ::PostMessageW(_editor.Frame(), WM_SYSCOMMAND, SC_CLOSE, 0);
            break;
        case Ending::CloseMessage:
            ::PostMessageW(_editor.Frame(), WM_CLOSE, 0, 0);
            break;
        }
    }

    // The question, waited for; its text has to name the file.
    HWND Question(const wchar_t* wszFileName)
    {
        HWND hQuestion = _editor.WaitForWindow(L"#32770", kQuestionTitle);
        if (hQuestion) {
            const std::wstring strText = ChildTexts(hQuestion, L"Static");
            EXPECT_NE(strText.find(std::wstring(L"Do you want to save the changes to ") + wszFileName + L"?"),
                      std::wstring::npos)
                << Narrow(strText);
            EXPECT_EQ(::GetWindow(hQuestion, GW_OWNER), _editor.Frame());
        }
        return hQuestion;
    }

    // Presses the button and waits until the question has gone.
    void Answer(HWND hQuestion, int nButton)
    {
        ASSERT_NE(hQuestion, (HWND)NULL) << "no question";
        _editor.PressButton(hQuestion, nButton);
        ASSERT_TRUE(WaitFor([&] { return !::IsWindow(hQuestion); }));
    }

    // The program still runs with its window after a while.
    void ExpectStillRunning()
    {
        EXPECT_EQ(_editor.WaitForExit(1000), -1) << "the program ended";
        EXPECT_TRUE(::IsWindow(_editor.Frame()) && ::IsWindowVisible(_editor.Frame())) << "the window went";
        ASSERT_TRUE(_editor.WaitUntilIdle());
    }

    ImageModel _white{16, 16, 4, kWhite};
    ImageModel _drawn{16, 16, 4, kWhite};
    std::string _strWhiteBytes;
};

class UnsavedEnding : public UnsavedEndToEnd, public ::testing::WithParamInterface<Ending> {};

} // namespace

// Each way of ending with a change asks: Cancel keeps the program and the work, No ends it with
// exit code 0 and leaves the file as it was.
TEST_P(UnsavedEnding, CancelKeepsTheWorkAndNoEndsWithoutSaving)
{
    ASSERT_NO_FATAL_FAILURE(OpenWhiteIcon());
    DrawBlueCell(6, 7);

    ASSERT_NO_FATAL_FAILURE(End(GetParam()));
    ASSERT_NO_FATAL_FAILURE(Answer(Question(L"white.ico"), IDCANCEL));
    ASSERT_NO_FATAL_FAILURE(ExpectStillRunning());
    EXPECT_EQ(ColorShownAt(6, 7), L"Color:  12");

    ASSERT_NO_FATAL_FAILURE(End(GetParam()));
    ASSERT_NO_FATAL_FAILURE(Answer(Question(L"white.ico"), IDNO));
    EXPECT_EQ(_editor.WaitForExit(), 0);
    EXPECT_EQ(QuorTest::ReadFileBytes(_dir.File(L"white.ico")), _strWhiteBytes);
}

INSTANTIATE_TEST_SUITE_P(Endings, UnsavedEnding,
                         ::testing::Values(Ending::QuitMenu, Ending::CtrlQ, Ending::CloseBox, Ending::CloseMessage),
                         [](const ::testing::TestParamInfo<Ending>& info) { return std::string(NameOf(info.param)); });

// Yes on the question of an opened file saves as Save does (over the file, after the overwrite
// question), then the program ends with exit code 0.
TEST_F(UnsavedEndToEnd, YesOnQuitSavesOverTheOpenedFile)
{
    ASSERT_NO_FATAL_FAILURE(OpenWhiteIcon());
    DrawBlueCell(3, 4);
    DrawBlueCell(12, 1);
    ASSERT_TRUE(_editor.PressCtrlKey('Q'));
    ASSERT_NO_FATAL_FAILURE(Answer(Question(L"white.ico"), IDYES));
    HWND hOverwrite = _editor.WaitForWindow(L"#32770", L"File already exists");
    ASSERT_NE(hOverwrite, (HWND)NULL) << "no overwrite question";
    _editor.PressButton(hOverwrite, IDYES);
    EXPECT_EQ(_editor.WaitForExit(), 0);
    EXPECT_TRUE(ReaderSees(_dir.File(L"white.ico"), {_drawn}));
}

// Yes on the close box's question for the new icon goes through the save dialog; the saved file
// holds the drawing.
TEST_F(UnsavedEndToEnd, YesOnTheCloseBoxSavesANewIconThroughTheDialog)
{
    // The new icon's picture, taken from a save of it before the change.
    const std::wstring strBefore = _dir.File(L"before.ico");
    ASSERT_NO_FATAL_FAILURE(SaveAs(strBefore));
    std::vector<ImageModel> images;
    std::string strError;
    ASSERT_TRUE(ReadWithLibrary(strBefore, &images, &strError)) << strError;
    ASSERT_EQ(images.size(), 1u);
    _drawn = images[0];
    ASSERT_TRUE(_editor.Command(IDC_NEW));
    int nCell = 0;
    while (nCell < 16 * 16 && _drawn.Pixel(nCell % 16, nCell / 16) == kBlue)
        nCell++;
    ASSERT_LT(nCell, 16 * 16);
    DrawBlueCell(nCell % 16, nCell / 16);

    End(Ending::CloseBox);
    ASSERT_NO_FATAL_FAILURE(Answer(Question(L"sample.ico"), IDYES));
    const std::wstring strSaved = _dir.File(L"closed.ico");
    ASSERT_TRUE(_editor.AnswerFileDialog(L"Save an icon", strSaved));
    EXPECT_EQ(_editor.WaitForExit(), 0);
    EXPECT_TRUE(ReaderSees(strSaved, {_drawn}));
}

// New with a change asks: Cancel keeps the icon and the work; Yes saves over the opened file and
// then starts the new icon.
TEST_F(UnsavedEndToEnd, NewAsksCancelKeepsYesSavesFirst)
{
    ASSERT_NO_FATAL_FAILURE(OpenWhiteIcon());
    DrawBlueCell(9, 9);
    const std::wstring strTitle = _editor.Title();

    _editor.PostCommand(IDC_NEW);
    ASSERT_NO_FATAL_FAILURE(Answer(Question(L"white.ico"), IDCANCEL));
    ASSERT_TRUE(_editor.WaitUntilIdle());
    EXPECT_EQ(_editor.Title(), strTitle);
    EXPECT_EQ(ColorShownAt(9, 9), L"Color:  12");

    _editor.PostCommand(IDC_NEW);
    ASSERT_NO_FATAL_FAILURE(Answer(Question(L"white.ico"), IDYES));
    HWND hOverwrite = _editor.WaitForWindow(L"#32770", L"File already exists");
    ASSERT_NE(hOverwrite, (HWND)NULL) << "no overwrite question";
    _editor.PressButton(hOverwrite, IDYES);
    EXPECT_TRUE(WaitFor([&] { return _editor.Title() == TitleWithFile(strTitle, L"sample.ico"); }))
        << Narrow(_editor.Title());
    EXPECT_TRUE(ReaderSees(_dir.File(L"white.ico"), {_drawn}));

    // The new icon has no changes: Quit asks nothing.
    _editor.PostCommand(IDC_QUIT);
    EXPECT_EQ(_editor.WaitForExit(), 0);
}

// Open with a change asks before its dialog: Cancel brings no dialog and keeps the work; No opens
// the chosen file without saving.
TEST_F(UnsavedEndToEnd, OpenAsksBeforeItsDialog)
{
    const std::wstring strOther = _dir.File(L"other.ico");
    ASSERT_TRUE(QuorTest::WriteFileBytes(strOther, IconFileBytes({ImageModel(16, 16, 4, kLime)}, false)));
    ASSERT_NO_FATAL_FAILURE(OpenWhiteIcon());
    DrawBlueCell(2, 2);

    _editor.PostCommand(IDC_OPEN);
    HWND hQuestion = Question(L"white.ico");
    EXPECT_EQ(_editor.FindWindowOfProgram(L"#32770", L"Select an icon"), (HWND)NULL) << "the dialog came first";
    ASSERT_NO_FATAL_FAILURE(Answer(hQuestion, IDCANCEL));
    ASSERT_TRUE(_editor.WaitUntilIdle());
    EXPECT_EQ(_editor.WaitForWindow(L"#32770", L"Select an icon", 1000), (HWND)NULL) << "Cancel opened the dialog";
    EXPECT_EQ(ColorShownAt(2, 2), L"Color:  12");

    _editor.PostCommand(IDC_OPEN);
    ASSERT_NO_FATAL_FAILURE(Answer(Question(L"white.ico"), IDNO));
    ASSERT_TRUE(_editor.AnswerFileDialog(L"Select an icon", strOther));
    EXPECT_TRUE(WaitFor([&] { return _editor.Title().find(L"other.ico") != std::wstring::npos; }))
        << Narrow(_editor.Title());
    EXPECT_EQ(QuorTest::ReadFileBytes(_dir.File(L"white.ico")), _strWhiteBytes);
    EXPECT_EQ(ColorShownAt(2, 2), L"Color:  10");
    _editor.PostCommand(IDC_QUIT);
    EXPECT_EQ(_editor.WaitForExit(), 0);
}

// Without a change, and after the change was saved, every way of ending asks nothing.
TEST_F(UnsavedEndToEnd, NothingIsAskedWithoutChanges)
{
    ASSERT_NO_FATAL_FAILURE(OpenWhiteIcon());
    // New on an unchanged icon asks nothing either.
    ASSERT_TRUE(_editor.Command(IDC_NEW));
    EXPECT_EQ(_editor.FindWindowOfProgram(L"#32770", kQuestionTitle), (HWND)NULL);
    DrawBlueCell(1, 1);
    ASSERT_NO_FATAL_FAILURE(SaveAs(_dir.File(L"saved.ico")));
    ASSERT_TRUE(_editor.WaitUntilIdle());
    End(Ending::CloseBox);
    EXPECT_EQ(_editor.WaitForExit(), 0);
}

// Copy and Paste (menu and keys) on a true-colour image tell the user that they take 16- and
// 256-colour images only; the image stays as it was.
TEST_F(UnsavedEndToEnd, CopyAndPasteOnATrueColourImageTellTheUser)
{
    ImageModel split = SplitImage();
    ASSERT_NO_FATAL_FAILURE(OpenIconMadeOf(L"split.ico", {split}));
    for (UINT uCommand : {(UINT)IDC_COPY, 0x10000u + IDC_COPY, (UINT)IDC_PASTE, 0x10000u + IDC_PASTE}) {
        _editor.PostCommand(uCommand);
        HWND hMessage = _editor.WaitForMessageBoxWith(L"16- and 256-colour images only");
        ASSERT_NE(hMessage, (HWND)NULL) << "no message for command " << std::hex << uCommand;
        EXPECT_EQ(TextOf(hMessage), L"Copy and Paste");
        _editor.PressButton(hMessage, IDOK);
        ASSERT_TRUE(WaitFor([&] { return !::IsWindow(hMessage); }));
    }
    // Nothing was changed: the program ends without a question.
    _editor.PostCommand(IDC_QUIT);
    EXPECT_EQ(_editor.WaitForExit(), 0);
}

// Open of a picture chosen under the "All" filter tells the user that only icon files are opened
// and keeps the icon.
TEST_F(UnsavedEndToEnd, OpenOfAFileThatIsNoIconFileTellsTheUser)
{
    const std::wstring strPicture = _dir.File(L"picture.bmp");
    ASSERT_TRUE(QuorTest::WriteFileBytes(strPicture, std::string("BM not an icon")));
    const std::wstring strTitle = _editor.Title();
    _editor.PostCommand(IDC_OPEN);
    HWND hDlg = _editor.WaitForWindow(L"#32770", L"Select an icon");
    ASSERT_NE(hDlg, (HWND)NULL);
    // The file-type list (cmb1): "All" first.
    HWND hTypes = ::GetDlgItem(hDlg, 0x470);
    if (hTypes) {
        ::SendMessageW(hTypes, CB_SETCURSEL, 0, 0);
        ::PostMessageW(hDlg, WM_COMMAND, MAKEWPARAM(0x470, CBN_SELCHANGE), (LPARAM)hTypes);
    }
    ASSERT_TRUE(_editor.AnswerFileDialog(L"Select an icon", strPicture));
    HWND hMessage = _editor.WaitForMessageBoxWith(L"only icon files (.ico)");
    ASSERT_NE(hMessage, (HWND)NULL) << "no message";
    EXPECT_NE(ChildTexts(hMessage, L"Static").find(strPicture), std::wstring::npos);
    _editor.PressButton(hMessage, IDOK);
    ASSERT_TRUE(WaitFor([&] { return !::IsWindow(hMessage); }));
    EXPECT_EQ(_editor.Title(), strTitle);
    QuitCleanly();
}
