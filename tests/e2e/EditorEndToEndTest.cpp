// The icon editor program as a user meets it: started as a process of its own, driven through its
// real window (mouse messages on the pixel grid, the palette and the image buttons, the commands of
// its menus and tool bar, the real file dialogs, message boxes, shortcut menu and add-image
// dialog), its saved files read back with the library's reader and with LoadImageW, and its
// console text checked after it quit.
#include "tests/e2e/EndToEndFixture.h"

using namespace EndToEnd;

// A real-world icon file (directory entries without depth, one PNG image) is opened; both its
// images are drawn on with every tool, undone and redone, pasted into, an image is added and
// deleted through the shortcut menu and the add-image dialog, and the saved file holds exactly the
// expected pixels and masks for the library's reader and for LoadImageW.
TEST_F(EditorEndToEnd, DrawsOnBothDepthsAndSavesExactlyWhatItShows)
{
    ImageModel ring = RingImage();
    ImageModel split = SplitImage();
    std::wstring strStart = _dir.File(L"start.ico");
    ASSERT_TRUE(QuorTest::WriteFileBytes(strStart, IconFileBytes({ring, split}, true, {PngEntry()})));

    ASSERT_NO_FATAL_FAILURE(OpenFile(strStart));
    // The PNG image is left out, and the user is told how many images of the file were.
    HWND hNotice = _editor.WaitForMessageBoxWith(strStart);
    ASSERT_NE(hNotice, (HWND)NULL) << "no message about the image left out";
    std::wstring strNotice = ChildTexts(hNotice, L"Static");
    strNotice.erase(strNotice.find(strStart), strStart.size());
    EXPECT_NE(strNotice.find(L"1"), std::wstring::npos) << Narrow(strNotice);
    _editor.PressButton(hNotice, IDOK);
    ASSERT_TRUE(WaitFor([&] { return _editor.Title().find(L"start.ico") != std::wstring::npos; }))
        << Narrow(_editor.Title());
    ASSERT_NE(_editor.ImageButton(0), (HWND)NULL);
    ASSERT_NE(_editor.ImageButton(1), (HWND)NULL);
    EXPECT_EQ(_editor.ImageButton(2), (HWND)NULL);
    EXPECT_EQ(TextOf(_editor.ImageButton(0)), L"16 x 16 @ 16");

    // --- The 16-colour image ---
    // A pen stroke in blue, a fill of the ring's inside in lime; both undone, the stroke redone.
    UseTool(IDC_TOOL_PEN);
    _editor.ClickColorCell(kBlue);
    _editor.Stroke({{1, 1}, {2, 1}, {3, 1}, {3, 2}});
    EXPECT_TRUE(_editor.ToolButtonEnabled(IDC_UNDO));
    UseTool(IDC_TOOL_FILL);
    _editor.ClickColorCell(kLime);
    _editor.Stroke({{7, 7}});
    ASSERT_TRUE(_editor.ToolBarCommand(IDC_UNDO));
    ASSERT_TRUE(_editor.Command(IDC_UNDO));  // from the Edit menu
    EXPECT_FALSE(_editor.ToolButtonEnabled(IDC_UNDO));
    EXPECT_TRUE(_editor.ToolButtonEnabled(IDC_REDO));
    ASSERT_TRUE(_editor.ToolBarCommand(IDC_REDO));
    EXPECT_TRUE(_editor.ToolButtonEnabled(IDC_REDO));
    for (POINT p : {POINT{1, 1}, POINT{2, 1}, POINT{3, 1}, POINT{3, 2}})
        ring.Set(p.x, p.y, kBlue);

    // The eraser leaves a transparent pixel whose colour draws nothing: black (index 0).
    UseTool(IDC_TOOL_ERASER);
    _editor.Stroke({{14, 14}});
    EXPECT_EQ(_editor.StatusText(3), L"Mask: 1");
    _editor.Stroke({{9, 11}});
    ring.Set(14, 14, kBlack, 1);
    ring.Set(9, 11, kBlack, 1);

    // The fill again, after which nothing is left to redo.
    UseTool(IDC_TOOL_FILL);
    _editor.Stroke({{7, 7}});
    EXPECT_FALSE(_editor.ToolButtonEnabled(IDC_REDO));
    for (int y = 5; y <= 10; y++)
        for (int x = 5; x <= 10; x++)
            ring.Set(x, y, kLime);

    // A black picture pasted into a selection drawn from bottom right to top left: every cell it
    // covers is black and opaque, the erased one too.
    ASSERT_TRUE(PutBlackPictureOnClipboard());
    UseTool(IDC_TOOL_SELECT);
    _editor.Stroke({{10, 12}, {9, 11}, {8, 10}});
    ASSERT_TRUE(_editor.ToolBarCommand(IDC_PASTE));
    for (int y = 10; y <= 12; y++)
        for (int x = 8; x <= 10; x++)
            ring.Set(x, y, kBlack, 0);

    // --- The 32-bit image: colours come from the palette cells, opaque ---
    _editor.ClickImageButton(1);
    UseTool(IDC_TOOL_PEN);
    _editor.ClickColorCell(9);
    _editor.Stroke({{0, 0}, {1, 0}, {2, 0}});
    EXPECT_EQ(_editor.StatusText(2), L"R/G/B: 255/  0/  0");
    for (int x = 0; x <= 2; x++)
        split.Set(x, 0, kOpaqueRed);
    UseTool(IDC_TOOL_ERASER);
    _editor.Stroke({{5, 5}});
    EXPECT_EQ(_editor.StatusText(3), L"Mask: 1");
    split.Set(5, 5, 0x00000000, 1);
    UseTool(IDC_TOOL_FILL);
    _editor.ClickColorCell(14);
    _editor.Stroke({{15, 15}});
    for (int y = 0; y < 20; y++)
        for (int x = 11; x < 20; x++)
            if (!split.Mask(x, y))
                split.Set(x, y, kOpaqueCyan);

    // --- An image appended after the 32-bit one (custom size 20 x 30), then deleted ---
    _editor.RightClickImageButton(1);
    ASSERT_TRUE(_editor.ChooseShortcutMenuItem(kMenuAppend));
    HWND hAdd = _editor.WaitForWindow(L"#32770", L"Add new image");
    ASSERT_NE(hAdd, (HWND)NULL);
    ::SendMessageW(::GetDlgItem(hAdd, 107), BM_CLICK, 0, 0);
    ASSERT_TRUE(_editor.TypeText(hAdd, 108, L"20"));
    ASSERT_TRUE(_editor.TypeText(hAdd, 110, L"30"));
    _editor.PressButton(hAdd, IDOK);
    ASSERT_TRUE(WaitFor([&] { return _editor.ImageButton(2) != NULL; })) << "no button for the new image";
    EXPECT_EQ(TextOf(_editor.ImageButton(2)), L"20 x 30 @ 16");
    _editor.RightClickImageButton(2);
    ASSERT_TRUE(_editor.ChooseShortcutMenuItem(kMenuDelete));
    ASSERT_TRUE(WaitFor([&] { return _editor.ImageButton(2) == NULL; })) << "the new image was not deleted";

    // --- Saved under a new name, then saved again over it ---
    std::wstring strTitle = TitleWithFile(_editor.Title(), L"drawn.ico");
    std::wstring strSaved = _dir.File(L"drawn.ico");
    ASSERT_NO_FATAL_FAILURE(SaveAs(strSaved));
    EXPECT_TRUE(ReaderSees(strSaved, {ring, split}));
    EXPECT_TRUE(SystemLoaderSees(strSaved, ring));
    EXPECT_TRUE(SystemLoaderSees(strSaved, split));
    std::string strFirst = QuorTest::ReadFileBytes(strSaved);
    ASSERT_NO_FATAL_FAILURE(SaveOverExistingFile());
    EXPECT_TRUE(WaitFor([&] { return QuorTest::ReadFileBytes(strSaved) == strFirst; }))
        << "the second save changed the file (" << QuorTest::ReadFileBytes(strSaved).size() << " bytes)";
    EXPECT_EQ(_editor.Title(), strTitle);

    QuitCleanly();
}

// A save that cannot replace the file (another program holds it open) tells the user, naming the
// file, and leaves the old file as it was; the next save, once the file is free, writes it.
TEST_F(EditorEndToEnd, FailedSaveShowsAnErrorAndKeepsTheOldFile)
{
    std::wstring strPath = _dir.File(L"held.ico");
    ASSERT_NO_FATAL_FAILURE(SaveAs(strPath));
    std::string strOld = QuorTest::ReadFileBytes(strPath);
    std::vector<ImageModel> images;
    std::string strError;
    ASSERT_TRUE(ReadWithLibrary(strPath, &images, &strError)) << strError;
    ASSERT_EQ(images.size(), 1u);
    std::wstring strTitle = _editor.Title();

    // A change that the failed save would write: a pen stroke over the sample image.
    UseTool(IDC_TOOL_PEN);
    _editor.ClickColorCell(kBlue);
    _editor.Stroke({{0, 8}, {1, 8}, {2, 8}});
    for (int x = 0; x <= 2; x++)
        images[0].Set(x, 8, kBlue);

    HANDLE hHeld = ::CreateFileW(strPath.c_str(), GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(hHeld, INVALID_HANDLE_VALUE);
    ASSERT_NO_FATAL_FAILURE(SaveOverExistingFile());
    HWND hError = _editor.WaitForMessageBoxWith(L"held.ico");
    EXPECT_NE(hError, (HWND)NULL) << "no error message naming the file";
    if (hError)
        _editor.PressButton(hError, IDOK);
    EXPECT_TRUE(WaitFor([&] { return !hError || !::IsWindow(hError); }));
    ::CloseHandle(hHeld);

    EXPECT_EQ(QuorTest::ReadFileBytes(strPath), strOld) << "the old file was changed";
    EXPECT_EQ(_editor.Title(), strTitle);
    // No temporary file is left beside it.
    WIN32_FIND_DATAW fd;
    HANDLE hFind = ::FindFirstFileW(_dir.File(L"*").c_str(), &fd);
    std::vector<std::wstring> names;
    if (hFind != INVALID_HANDLE_VALUE) {
        do {
            if (wcscmp(fd.cFileName, L".") && wcscmp(fd.cFileName, L".."))
                names.push_back(fd.cFileName);
        } while (::FindNextFileW(hFind, &fd));
        ::FindClose(hFind);
    }
    EXPECT_EQ(names, std::vector<std::wstring>{L"held.ico"});

    // The icon kept its path: Save writes the same file now.
    ASSERT_NO_FATAL_FAILURE(SaveOverExistingFile());
    EXPECT_TRUE(WaitFor([&] { return QuorTest::ReadFileBytes(strPath) != strOld; }))
        << "the second save wrote nothing";
    EXPECT_TRUE(ReaderSees(strPath, images));

    QuitCleanly();
}

// An icon of three depths is opened; its images are listed and selected, the 256 colours of one
// are offered as 16 x 16 cells, and the grid zooms in and out within its limits. (The README's
// screenshot is taken here: scripts/screenshot.sh.)
TEST_F(EditorEndToEnd, ListsTheImagesOfAnOpenedIconAndZooms)
{
    std::wstring strPath = _dir.File(L"three.ico");
    Quor::CIcon* pIcon = CIcon_ConstructInitialIcon(16, 32, 32, strPath.c_str());
    ASSERT_NE(pIcon, nullptr);
    EXPECT_EQ(CIcon_InsertSampleImage(pIcon, 1, 256, 24, 24), 1);
    EXPECT_EQ(CIcon_InsertSampleImage(pIcon, 2, 0, 48, 48), 2);
    EXPECT_TRUE(CIcon_SaveAs(pIcon, strPath.c_str()));
    CIcon_Destruct(pIcon);

    ASSERT_NO_FATAL_FAILURE(OpenFile(strPath));
    ASSERT_TRUE(WaitFor([&] { return _editor.Title().find(L"three.ico") != std::wstring::npos; }));
    EXPECT_EQ(TextOf(_editor.ImageButton(0)), L"32 x 32 @ 16");
    EXPECT_EQ(TextOf(_editor.ImageButton(1)), L"24 x 24 @ 256");
    EXPECT_EQ(TextOf(_editor.ImageButton(2)), L"48 x 48 @ 0");
    // The 24 x 24 image in the grid: a press (with the Pipette, which changes nothing) on cell
    // (30, 30) lies outside it, one on (23, 23) inside.
    _editor.ClickImageButton(1);
    _editor.Stroke({{23, 23}});
    EXPECT_EQ(_editor.StatusText(0), L"X:  23");
    _editor.Stroke({{30, 30}});
    EXPECT_EQ(_editor.StatusText(0), L"X:  23");

    // Its palette shows as 16 x 16 cells: the cell in column 8 of row 12 is entry 200.
    UseTool(IDC_TOOL_PEN);
    _editor.ClickColorCell(200, 16, 16);
    _editor.Stroke({{5, 5}});
    EXPECT_EQ(_editor.StatusText(2).substr(0, 10), L"Color: 200");

    ASSERT_TRUE(_editor.ToolBarCommand(IDC_ZOOM_IN));
    _editor.HoldForPhotograph();
    ASSERT_TRUE(_editor.ToolBarCommand(IDC_ZOOM_IN));
    EXPECT_FALSE(_editor.ToolButtonEnabled(IDC_ZOOM_IN));
    EXPECT_TRUE(_editor.ToolButtonEnabled(IDC_ZOOM_OUT));
    for (int i = 0; i < 4; i++)
        ASSERT_TRUE(_editor.ToolBarCommand(IDC_ZOOM_OUT));
    EXPECT_FALSE(_editor.ToolButtonEnabled(IDC_ZOOM_OUT));
    EXPECT_TRUE(_editor.ToolButtonEnabled(IDC_ZOOM_IN));

    QuitCleanly();
}

// A drag at a hand's speed reaches the editor as real input does: pointer moves several cells
// apart with the left button held. Every crossed cell of each stroke is painted, and one Undo takes
// back one whole stroke.
TEST_F(EditorEndToEnd, RealDragPaintsEveryCrossedCellAndUndoesAsOneStroke)
{
    ImageModel image(32, 32, 4, kWhite);
    ASSERT_NO_FATAL_FAILURE(OpenIconMadeOf(L"white.ico", {image}));

    // Runs along a row, a column and both diagonals; moves of 4 and of 7 cells, about 60 a second.
    struct Drag {
        DWORD dwColor;
        int nCellsPerMove;
        std::vector<POINT> corners;
    };
    const Drag drags[] = {
        {kBlue, 4, {{2, 3}, {27, 3}, {27, 15}, {15, 27}, {3, 27}, {3, 9}, {10, 2}}},
        {kLime, 7, {{0, 20}, {31, 20}, {31, 31}, {21, 31}}},
    };
    std::vector<ImageModel> drawn;
    UseTool(IDC_TOOL_PEN);
    for (const Drag& drag : drags) {
        _editor.ClickColorCell((int)drag.dwColor);
        std::string strError;
        ASSERT_TRUE(_editor.RealDrag(drag.corners, drag.nCellsPerMove, 16, &strError)) << strError;
        ASSERT_NO_FATAL_FAILURE(PaintRuns(image, drag.corners, drag.dwColor));
        drawn.push_back(image);
    }

    std::wstring strBoth = _dir.File(L"both.ico");
    ASSERT_NO_FATAL_FAILURE(SaveAs(strBoth));
    EXPECT_TRUE(ReaderSees(strBoth, {drawn[1]}));
    EXPECT_TRUE(SystemLoaderSees(strBoth, drawn[1]));

    // One Undo: the second stroke is gone, where it crossed the first one too; the first is whole.
    ASSERT_TRUE(_editor.ToolBarCommand(IDC_UNDO));
    EXPECT_TRUE(_editor.ToolButtonEnabled(IDC_UNDO));
    std::wstring strFirst = _dir.File(L"first.ico");
    ASSERT_NO_FATAL_FAILURE(SaveAs(strFirst));
    EXPECT_TRUE(ReaderSees(strFirst, {drawn[0]}));
    // Another: the first stroke was one step too, and nothing is left to take back.
    ASSERT_TRUE(_editor.ToolBarCommand(IDC_UNDO));
    EXPECT_FALSE(_editor.ToolButtonEnabled(IDC_UNDO));

    QuitCleanly();
}

// A Fill started on a transparent background (index 0 under a set mask bit) around an opaque black
// outline (index 0 too) covers the background only, opaque in the chosen colour; the outline and
// the transparent inside it are left as they were. A second Fill inside colours the inside.
TEST_F(EditorEndToEnd, FillOfATransparentBackgroundStopsAtTheOutline)
{
    // The outline: the square ring from (3, 3) to (12, 12).
    ImageModel image(16, 16, 4, kBlack);
    for (int y = 0; y < 16; y++) {
        for (int x = 0; x < 16; x++) {
            bool bOnRing = (x >= 3 && x <= 12 && (y == 3 || y == 12)) || (y >= 3 && y <= 12 && (x == 3 || x == 12));
            image.Set(x, y, kBlack, bOnRing ? 0 : 1);
        }
    }
    ASSERT_NO_FATAL_FAILURE(OpenIconMadeOf(L"outline.ico", {image}));

    struct Fill {
        POINT start;
        DWORD dwColor;
        bool (*inRegion)(int x, int y);
    };
    const Fill fills[] = {
        {{0, 0}, kLime, [](int x, int y) { return x < 3 || x > 12 || y < 3 || y > 12; }},
        {{7, 8}, kBlue, [](int x, int y) { return x > 3 && x < 12 && y > 3 && y < 12; }},
    };
    UseTool(IDC_TOOL_FILL);
    int nFill = 0;
    for (const Fill& fill : fills) {
        _editor.ClickColorCell((int)fill.dwColor);
        _editor.Stroke({fill.start});
        for (int y = 0; y < 16; y++)
            for (int x = 0; x < 16; x++)
                if (fill.inRegion(x, y))
                    image.Set(x, y, fill.dwColor, 0);
        std::wstring strSaved = _dir.File(L"filled" + std::to_wstring(++nFill) + L".ico");
        ASSERT_NO_FATAL_FAILURE(SaveAs(strSaved));
        EXPECT_TRUE(ReaderSees(strSaved, {image}))
            << "after the fill from (" << fill.start.x << ", " << fill.start.y << ")";
        EXPECT_TRUE(SystemLoaderSees(strSaved, image));
        // Save As has chosen the Pipette.
        UseTool(IDC_TOOL_FILL);
    }

    QuitCleanly();
}

// After a Save As the title names the file saved, also when the name was typed without its
// extension (the file gets ".ico"); after a Save As that failed it still names the file before.
TEST_F(EditorEndToEnd, TitleNamesTheFileOfTheLastSuccessfulSaveAs)
{
    const std::wstring strFirstTitle = WindowTitle(_editor.Frame());
    ASSERT_NE(strFirstTitle.find(L" - sample.ico"), std::wstring::npos) << Narrow(strFirstTitle);
    struct Case {
        const wchar_t* wszTyped;
        const wchar_t* wszMade;
    };
    const Case cases[] = {
        {L"renamed.ico", L"renamed.ico"},
        {L"plain", L"plain.ico"},
        {L"Upper.ICO", L"Upper.ICO"},
    };
    for (const Case& c : cases) {
        ASSERT_NO_FATAL_FAILURE(SaveAs(_dir.File(c.wszTyped), _dir.File(c.wszMade)));
        std::wstring strExpected = TitleWithFile(strFirstTitle, c.wszMade);
        EXPECT_TRUE(WaitFor([&] { return WindowTitle(_editor.Frame()) == strExpected; }, 5000))
            << "typed " << Narrow(c.wszTyped) << ": " << Narrow(WindowTitle(_editor.Frame()));
        if (wcscmp(c.wszTyped, c.wszMade) != 0) {
            EXPECT_EQ(::GetFileAttributesW(_dir.File(c.wszTyped).c_str()), INVALID_FILE_ATTRIBUTES)
                << Narrow(c.wszTyped) << " was made";
        }
        std::vector<ImageModel> images;
        std::string strError;
        EXPECT_TRUE(ReadWithLibrary(_dir.File(c.wszMade), &images, &strError)) << strError;
    }

    // A Save As onto a file another program holds open: the dialog's replace question answered
    // Yes, the save fails with a message, and the title keeps the last file saved.
    std::wstring strHeld = _dir.File(L"held.ico");
    ASSERT_TRUE(QuorTest::WriteFileBytes(strHeld, std::string("not replaced")));
    HANDLE hHeld = ::CreateFileW(strHeld.c_str(), GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(hHeld, INVALID_HANDLE_VALUE);
    _editor.PostCommand(IDC_SAVE_AS);
    HWND hDlg = _editor.TypeIntoFileDialog(L"Save an icon", strHeld);
    EXPECT_NE(hDlg, (HWND)NULL) << "no Save As dialog";
    HWND hReplace = hDlg ? _editor.WaitForMessageBoxWith(L"Do you want to replace it?") : NULL;
    EXPECT_NE(hReplace, (HWND)NULL) << "no question about replacing the file";
    if (hReplace) {
        _editor.PressButton(hReplace, IDYES);
        EXPECT_TRUE(WaitFor([&] { return !::IsWindow(hDlg) || !::IsWindowVisible(hDlg); }));
    }
    // The editor's error message names the file.
    HWND hError = hReplace ? _editor.WaitForMessageBoxWith(L"held.ico") : NULL;
    EXPECT_NE(hError, (HWND)NULL) << "no error message naming the file";
    if (hError) {
        EXPECT_NE(ChildTexts(hError, L"Static").find(L"could not be saved"), std::wstring::npos);
        _editor.PressButton(hError, IDOK);
        EXPECT_TRUE(WaitFor([&] { return !::IsWindow(hError); }));
    }
    ::CloseHandle(hHeld);
    EXPECT_EQ(QuorTest::ReadFileBytes(strHeld), "not replaced");
    EXPECT_EQ(WindowTitle(_editor.Frame()), TitleWithFile(strFirstTitle, L"Upper.ICO"));

    QuitCleanly();
}

// A failure caught in one of the program's handlers ends it with exit code 1 and a line on its
// console. (A second WM_CREATE asks the library for a second menu bar, which it refuses by
// throwing; the system copies the creation record to the program's process.)
TEST_F(EditorEndToEnd, FailureInAHandlerEndsTheProgramWithExitCodeOne)
{
    DWORD_PTR dwResult = 0;
    CREATESTRUCTW cs = {};
    ::SendMessageTimeoutW(_editor.Frame(), WM_CREATE, 0, (LPARAM)&cs, SMTO_ABORTIFHUNG, 5000, &dwResult);
    EXPECT_EQ(_editor.WaitForExit(), 1);
    if (_editor.HasConsole()) {
        std::string strConsole = _editor.ConsoleText();
        EXPECT_NE(strConsole.find("Zembrax Icon Editor: "), std::string::npos) << strConsole.substr(0, 4000);
        EXPECT_NE(strConsole.find("A menu bar already exists!"), std::string::npos) << strConsole.substr(0, 4000);
    }
}
