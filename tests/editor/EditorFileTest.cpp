// The icon editor's file, clipboard, zoom and About commands, and the program run as a whole.
#include <windows.h>

#include <commctrl.h>

#include "QUOR/GDI/Icon.h"
#include "Quor_Wrapper/QuorIconAPI.h"
#include "Quor_Wrapper/QuorWindowAPI.h"
#include "Zembrax_Icon_Editor/EditedIcon.h"
#include "Zembrax_Icon_Editor/IconEditApp.h"
#include "Zembrax_Icon_Editor/IconEditMainFrame.h"
#include "tests/common/TestFiles.h"
#include "tests/common/TestSupport.h"
#include "tests/editor/EditorTestSupport.h"

using namespace EditorTest;

namespace {

bool SameImages(Quor::CIcon* pA, CEditedIcon* pB)
{
    if (CIcon_GetImageCount(pA) != pB->GetImageCount())
        return false;
    for (int i = 0; i < pB->GetImageCount(); i++) {
        if (ImageBytes(CIcon_GetImage(pA, i)) != ImageBytes(pB->GetImage(i)))
            return false;
        for (int k = 0; k < 16; k++)
            if (CIcon_GetImagePaletteColorRef(pA, i, k) != pB->GetImagePaletteColorRef(i, k))
                return false;
    }
    return true;
}

} // namespace

TEST_F(EditorFrame, SaveAsWritesTheIconAndSaveAsksBeforeOverwriting)
{
    Command(IDC_TOOL_ERASER);
    PickColor(7);
    PixelNotify(WM_LBUTTONDOWN, 0, 0);
    Command(IDC_TOOL_PEN);
    PixelNotify(WM_LBUTTONDOWN, 5, 6);

    // A new icon ("sample.ico", no directory) always goes through the save dialog.
    std::wstring strPath = TempIconPath(L"editor_save");
    {
        CFileDialogAnswer answer(L"Save an icon", strPath);
        Command(0x10000 + IDC_SAVE);
        EXPECT_TRUE(answer.Answered());
    }
    ASSERT_NE(::GetFileAttributesW(strPath.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(IconPath(_pFrame->GetEditedIcon()), strPath);
    EXPECT_EQ(_pFrame->GetCurrentTool(), (UINT)IDC_TOOL_PIPETTE);

    Quor::CIcon* pReloaded = CIcon_ConstructFromFile(strPath.c_str());
    ASSERT_NE(pReloaded, nullptr);
    EXPECT_TRUE(SameImages(pReloaded, _pFrame->GetEditedIcon()));
    CIcon_Destruct(pReloaded);

    // Save again: the overwrite question; No keeps the file as it is, Yes writes it.
    Command(IDC_TOOL_PEN);
    PickColor(3);
    PixelNotify(WM_LBUTTONDOWN, 8, 8);
    {
        CDialogAnswer no(L"File already exists", IDNO);
        Command(IDC_SAVE);
        EXPECT_TRUE(no.Answered());
        EXPECT_NE(no.SeenText().find(L"Do you want to override the existing file?"), std::wstring::npos);
    }
    pReloaded = CIcon_ConstructFromFile(strPath.c_str());
    ASSERT_NE(pReloaded, nullptr);
    EXPECT_FALSE(SameImages(pReloaded, _pFrame->GetEditedIcon()));
    CIcon_Destruct(pReloaded);
    {
        CDialogAnswer yes(L"File already exists", IDYES);
        Command(IDC_SAVE);
        EXPECT_TRUE(yes.Answered());
    }
    pReloaded = CIcon_ConstructFromFile(strPath.c_str());
    ASSERT_NE(pReloaded, nullptr);
    EXPECT_TRUE(SameImages(pReloaded, _pFrame->GetEditedIcon()));
    CIcon_Destruct(pReloaded);
    ::DeleteFileW(strPath.c_str());
}

// The title names the file that the next Save writes: after the first Save of a new icon and
// after Save As; a failed Save As leaves it.
TEST_F(EditorFrame, SaveThroughTheDialogNamesTheNewFileInTheTitle)
{
    const std::wstring strStart = WindowText(_hWnd);
    const size_t nDash = strStart.find(L" - ");
    ASSERT_NE(nDash, std::wstring::npos) << strStart.c_str();
    ASSERT_EQ(strStart.substr(nDash), L" - sample.ico");
    auto TitleFor = [&](const std::wstring& strPath) {
        return strStart.substr(0, nDash) + L" - " + strPath.substr(strPath.find_last_of(L'\\') + 1);
    };

    struct Step {
        WPARAM wCommand;
        const wchar_t* wszStem;
    };
    const Step kSteps[] = {
        {IDC_SAVE, L"editor_title_a"},    // a new icon goes through the dialog
        {IDC_SAVE_AS, L"editor_title_b"},
        {IDC_SAVE_AS, L"editor_title_c"},
    };
    std::vector<std::wstring> saved;
    for (const Step& step : kSteps) {
        const std::wstring strPath = TempIconPath(step.wszStem);
        {
            CFileDialogAnswer answer(L"Save an icon", strPath);
            Command(step.wCommand);
            ASSERT_TRUE(answer.Answered()) << step.wszStem;
        }
        ASSERT_NE(::GetFileAttributesW(strPath.c_str()), INVALID_FILE_ATTRIBUTES) << step.wszStem;
        EXPECT_EQ(IconPath(_pFrame->GetEditedIcon()), strPath);
        EXPECT_EQ(WindowText(_hWnd), TitleFor(strPath)) << step.wszStem;
        saved.push_back(strPath);
    }

    // The next Save writes the file the title names.
    const std::string strBefore = QuorTest::ReadFileBytes(saved.back());
    Command(IDC_TOOL_PEN);
    PickColor(9);
    POINT pt = CellNotOfColor(9);
    PixelNotify(WM_LBUTTONDOWN, pt.x, pt.y);
    {
        CDialogAnswer yes(L"File already exists", IDYES);
        Command(IDC_SAVE);
        EXPECT_TRUE(yes.Answered());
    }
    EXPECT_NE(QuorTest::ReadFileBytes(saved.back()), strBefore);
    EXPECT_EQ(WindowText(_hWnd), TitleFor(saved.back()));

    // A Save As that fails (more than an icon file holds) keeps the title.
    CEditedIcon* pIcon = _pFrame->GetEditedIcon();
    ASSERT_EQ(pIcon->InsertImage(1, 255, 255, 16), 1);
    ASSERT_EQ(pIcon->InsertImage(2, 255, 255, 16), 2);
    const std::wstring strLarge = TempIconPath(L"editor_title_large");
    {
        CFileDialogAnswer answer(L"Save an icon", strLarge);
        CDialogAnswer failed(L"Save failed", IDOK);
        Command(IDC_SAVE_AS);
        EXPECT_TRUE(answer.Answered());
        EXPECT_TRUE(failed.Answered());
    }
    EXPECT_EQ(::GetFileAttributesW(strLarge.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(WindowText(_hWnd), TitleFor(saved.back()));
    for (const std::wstring& strPath : saved)
        ::DeleteFileW(strPath.c_str());
}

// A name typed without extension is saved as an icon file, which Open then takes; a name typed
// with an extension is kept.
TEST_F(EditorFrame, SaveAsAddsTheIconExtensionToANameWithout)
{
    const std::wstring strIcon = TempIconPath(L"editor_noext");
    const std::wstring strStem = strIcon.substr(0, strIcon.size() - 4);
    const std::wstring strBmp = strStem + L".bmp";
    ::DeleteFileW(strStem.c_str());
    ::DeleteFileW(strBmp.c_str());
    {
        CFileDialogAnswer answer(L"Save an icon", strStem);
        Command(IDC_SAVE_AS);
        ASSERT_TRUE(answer.Answered());
    }
    EXPECT_EQ(IconPath(_pFrame->GetEditedIcon()), strIcon);
    EXPECT_NE(::GetFileAttributesW(strIcon.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(::GetFileAttributesW(strStem.c_str()), INVALID_FILE_ATTRIBUTES);

    // The saved file opens again.
    Command(IDC_NEW);
    {
        CFileDialogAnswer answer(L"Select an icon", strIcon);
        Command(IDC_OPEN);
        ASSERT_TRUE(answer.Answered());
    }
    EXPECT_EQ(IconPath(_pFrame->GetEditedIcon()), strIcon);

    {
        CFileDialogAnswer answer(L"Save an icon", strBmp);
        Command(IDC_SAVE_AS);
        ASSERT_TRUE(answer.Answered());
    }
    EXPECT_EQ(IconPath(_pFrame->GetEditedIcon()), strBmp);
    EXPECT_NE(::GetFileAttributesW(strBmp.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(::GetFileAttributesW((strBmp + L".ico").c_str()), INVALID_FILE_ATTRIBUTES);
    ::DeleteFileW(strIcon.c_str());
    ::DeleteFileW(strBmp.c_str());
}

TEST_F(EditorFrame, FailedSaveIsReportedAndKeepsFileIconAndTitle)
{
    std::wstring strPath = TempIconPath(L"editor_locked");
    {
        CFileDialogAnswer answer(L"Save an icon", strPath);
        Command(IDC_SAVE_AS);
        ASSERT_TRUE(answer.Answered());
    }
    const std::string strSaved = QuorTest::ReadFileBytes(strPath);
    ASSERT_FALSE(strSaved.empty());
    Command(IDC_TOOL_PEN);
    PickColor(9);
    POINT pt = CellNotOfColor(9);
    PixelNotify(WM_LBUTTONDOWN, pt.x, pt.y);
    const std::wstring strTitle = WindowText(_hWnd);
    // The text of the "Save failed" message the command shows, which is answered.
    auto FailedSaveText = [&](WPARAM wCommand) {
        CDialogAnswer failed(L"Save failed", IDOK);
        Command(wCommand);
        EXPECT_TRUE(failed.Answered());
        return failed.SeenText();
    };

    // The file held open without sharing: Save says so, names the file and changes nothing.
    HANDLE hLock = ::CreateFileW(strPath.c_str(), GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(hLock, INVALID_HANDLE_VALUE);
    {
        CDialogAnswer yes(L"File already exists", IDYES);
        const std::wstring strText = FailedSaveText(IDC_SAVE);
        EXPECT_TRUE(yes.Answered());
        EXPECT_NE(strText.find(L"'" + strPath + L"'"), std::wstring::npos) << strText.c_str();
    }
    ::CloseHandle(hLock);
    EXPECT_EQ(QuorTest::ReadFileBytes(strPath), strSaved);
    EXPECT_EQ(IconPath(_pFrame->GetEditedIcon()), strPath);
    EXPECT_EQ(WindowText(_hWnd), strTitle);
    EXPECT_EQ(PixelColor(pt.x, pt.y), 9u);

    // Two 255 x 255 images of 16 colours are more than an icon file holds: Save As says that
    // and keeps the icon's path.
    CEditedIcon* pIcon = _pFrame->GetEditedIcon();
    ASSERT_EQ(pIcon->InsertImage(1, 255, 255, 16), 1);
    ASSERT_EQ(pIcon->InsertImage(2, 255, 255, 16), 2);
    std::wstring strLarge = TempIconPath(L"editor_large");
    {
        CFileDialogAnswer answer(L"Save an icon", strLarge);
        const std::wstring strText = FailedSaveText(IDC_SAVE_AS);
        EXPECT_TRUE(answer.Answered());
        EXPECT_NE(strText.find(L"'" + strLarge + L"'"), std::wstring::npos) << strText.c_str();
        EXPECT_NE(strText.find(L"65,535 bytes"), std::wstring::npos) << strText.c_str();
    }
    EXPECT_EQ(::GetFileAttributesW(strLarge.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(IconPath(pIcon), strPath);
    EXPECT_EQ(WindowText(_hWnd), strTitle);
    EXPECT_EQ(ImageCount(), 3);
    ::DeleteFileW(strPath.c_str());
}

TEST_F(EditorFrame, OpenReplacesTheIconAndRefusesBadFiles)
{
    // A file with two images written by the library.
    std::wstring strPath = TempIconPath(L"editor_open");
    Quor::CIcon* pSource = CIcon_ConstructInitialIcon(16, 16, 16, strPath.c_str());
    ASSERT_NE(pSource, nullptr);
    ASSERT_GE(CIcon_InsertSampleImage(pSource, 1, 16, 32, 32), 0);
    ASSERT_TRUE(CIcon_SaveAs(pSource, strPath.c_str()));

    Command(IDC_TOOL_PEN);
    {
        CFileDialogAnswer answer(L"Select an icon", strPath);
        Command(IDC_OPEN);
        EXPECT_TRUE(answer.Answered());
    }
    ASSERT_EQ(ImageCount(), 2);
    EXPECT_TRUE(SameImages(pSource, _pFrame->GetEditedIcon()));
    EXPECT_EQ(ButtonText(IDC_IMAGEBUTTON_FIRST + 1), L"32 x 32 @ 16");
    EXPECT_EQ(_pFrame->GetCurrentTool(), (UINT)IDC_TOOL_PIPETTE);
    size_t nSlash = strPath.find_last_of(L'\\');
    EXPECT_NE(WindowText(_hWnd).find(strPath.substr(nSlash + 1)), std::wstring::npos) << WindowText(_hWnd).c_str();
    CIcon_Destruct(pSource);

    // A file the library cannot read is refused with a message; the icon stays.
    std::wstring strBad = TempIconPath(L"editor_bad");
    std::vector<BYTE> junk(70000, 0x5A);
    ASSERT_TRUE(QuorTest::WriteFileBytes(strBad, junk.data(), junk.size()));
    CEditedIcon* pBefore = _pFrame->GetEditedIcon();
    {
        CFileDialogAnswer answer(L"Select an icon", strBad);
        CDialogAnswer message(L"Error", IDOK);
        Command(0x10000 + IDC_OPEN);
        EXPECT_TRUE(answer.Answered());
        EXPECT_TRUE(message.Answered());
        EXPECT_FALSE(message.SeenText().empty());
    }
    EXPECT_EQ(_pFrame->GetEditedIcon(), pBefore);
    EXPECT_EQ(ImageCount(), 2);

    // The extension is compared as Windows compares file names, ignoring case; another
    // extension is not opened.
    for (const wchar_t* wszExtension : {L".ICO", L".Ico"}) {
        std::wstring strOther = strPath.substr(0, strPath.size() - 4) + wszExtension;
        Command(IDC_NEW);
        CFileDialogAnswer answer(L"Select an icon", strOther);
        Command(IDC_OPEN);
        EXPECT_TRUE(answer.Answered());
        EXPECT_EQ(ImageCount(), 2) << wszExtension;
        EXPECT_EQ(IconPath(_pFrame->GetEditedIcon()), strOther);
    }
    pBefore = _pFrame->GetEditedIcon();
    std::wstring strNotIcon = strPath.substr(0, strPath.size() - 4) + L".icon";
    ASSERT_TRUE(::CopyFileW(strPath.c_str(), strNotIcon.c_str(), FALSE));
    {
        CFileDialogAnswer answer(L"Select an icon", strNotIcon);
        CDialogAnswer message(L"Not an icon file", IDOK);
        Command(IDC_OPEN);
        EXPECT_TRUE(answer.Answered());
        EXPECT_TRUE(message.Answered());
    }
    EXPECT_EQ(_pFrame->GetEditedIcon(), pBefore);
    ::DeleteFileW(strNotIcon.c_str());

    // New gives the sample icon back.
    Command(IDC_NEW);
    EXPECT_EQ(ImageCount(), 1);
    EXPECT_EQ(IconPath(_pFrame->GetEditedIcon()), L"sample.ico");
    EXPECT_NE(WindowText(_hWnd).find(L" - sample.ico"), std::wstring::npos);
    ::DeleteFileW(strPath.c_str());
    ::DeleteFileW(strBad.c_str());
}

// An icon file as other editors write it: entries without planes and bit count, and a second
// image PNG-compressed.
std::vector<BYTE> IconWithPngImage()
{
    Quor::CIcon* pIcon = CIcon_ConstructInitialIcon(16, 16, 16, NULL);
    BYTE* pbBitmap = NULL;
    DWORD cbBitmap = 0;
    if (pIcon)
        pbBitmap = pIcon->CreateFileBytes(&cbBitmap);
    std::vector<BYTE> sample;
    if (pbBitmap)
        sample.assign(pbBitmap, pbBitmap + cbBitmap);
    Quor::CIcon::FreeBlock(pbBitmap, __FILE__, __LINE__);
    CIcon_Destruct(pIcon);
    if (sample.size() != 318)
        return {};
    const BYTE png[16] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 0x0D, 'I', 'H', 'D', 'R'};
    std::vector<BYTE> b(6 + 2 * 16);
    b[2] = 1;
    b[4] = 2;
    std::copy(sample.begin() + 6, sample.begin() + 22, b.begin() + 6); // entry of the bitmap image
    b[6 + 4] = b[6 + 6] = 0;                                            // planes and bit count 0
    b[6 + 12] = 38;                                                     // its offset
    b[22 + 8] = 16;                                                     // the PNG's entry: 16 bytes at 334
    b[22 + 12] = 334 & 0xFF;
    b[22 + 13] = 334 >> 8;
    b.insert(b.end(), sample.begin() + 22, sample.end());
    b.insert(b.end(), png, png + 16);
    return b;
}

TEST_F(EditorFrame, OpenTellsOfImagesLeftOut)
{
    std::vector<BYTE> bytes = IconWithPngImage();
    ASSERT_EQ(bytes.size(), 350u);
    std::wstring strPath = TempIconPath(L"editor_png");
    ASSERT_TRUE(QuorTest::WriteFileBytes(strPath, bytes.data(), bytes.size()));
    {
        CFileDialogAnswer answer(L"Select an icon", strPath);
        CDialogAnswer leftOut(L"Images left out", IDOK);
        Command(IDC_OPEN);
        EXPECT_TRUE(answer.Answered());
        EXPECT_TRUE(leftOut.Answered());
        EXPECT_NE(leftOut.SeenText().find(L"1 image(s) of the icon file '" + strPath + L"'"), std::wstring::npos)
            << leftOut.SeenText().c_str();
        EXPECT_NE(leftOut.SeenText().find(L"will not contain them"), std::wstring::npos);
    }
    // The bitmap image is open, its depth taken from its header.
    ASSERT_EQ(ImageCount(), 1);
    EXPECT_EQ(IconPath(_pFrame->GetEditedIcon()), strPath);
    EXPECT_EQ(ButtonText(IDC_IMAGEBUTTON_FIRST), L"16 x 16 @ 16");

    // A file whose images are all read says nothing.
    std::wstring strPlain = TempIconPath(L"editor_plain");
    Quor::CIcon* pPlain = CIcon_ConstructInitialIcon(16, 16, 16, strPlain.c_str());
    ASSERT_TRUE(CIcon_SaveAs(pPlain, strPlain.c_str()));
    CIcon_Destruct(pPlain);
    {
        CFileDialogAnswer answer(L"Select an icon", strPlain);
        CDialogAnswer leftOut(L"Images left out", IDOK);
        Command(IDC_OPEN);
        EXPECT_TRUE(answer.Answered());
        PumpFor(300);
        EXPECT_FALSE(leftOut.Answered());
    }
    EXPECT_EQ(IconPath(_pFrame->GetEditedIcon()), strPlain);
    ::DeleteFileW(strPath.c_str());
    ::DeleteFileW(strPlain.c_str());
}

TEST_F(EditorFrame, CopyAndPasteThroughTheClipboard)
{
    Command(IDC_TOOL_PEN);
    PickColor(12);
    for (LONG x = 0; x < 16; x++)
        PixelNotify(x == 0 ? WM_LBUTTONDOWN : WM_MOUSEMOVE, x, x);
    std::vector<BYTE> copied = ImageBytes(ActiveImageRecord());
    std::vector<DWORD> colors = PixelColors();
    Command(0x10000 + IDC_COPY);
    ASSERT_TRUE(::IsClipboardFormatAvailable(CF_BITMAP));

    // Into a fresh sample icon: the whole image takes the copied colours, as one undo step.
    {
        CDialogAnswer discard(L"Unsaved changes", IDNO);
        Command(IDC_NEW);
    }
    ASSERT_NE(ImageBytes(ActiveImageRecord()), copied);
    std::vector<BYTE> before = ImageBytes(ActiveImageRecord());
    Command(0x10000 + IDC_PASTE);
    EXPECT_EQ(PixelColors(), colors);
    EXPECT_EQ(_pFrame->GetPixelEdit()->CountUndoChain(), 1);
    Command(IDC_UNDO);
    // The colour bits come back (the paste leaves the mask alone).
    EXPECT_EQ(ImageBytes(ActiveImageRecord()), before);

    // With a selection only that rectangle changes.
    Command(IDC_TOOL_SELECT);
    PixelNotify(WM_LBUTTONDOWN, 4, 5);
    PixelNotify(WM_MOUSEMOVE, 6, 6);
    std::vector<DWORD> outside;
    for (LONG y = 0; y < 16; y++)
        for (LONG x = 0; x < 16; x++)
            if (x < 4 || x > 6 || y < 5 || y > 6)
                outside.push_back(PixelColor(x, y));
    Command(IDC_PASTE);
    std::vector<DWORD> outsideAfter;
    for (LONG y = 0; y < 16; y++)
        for (LONG x = 0; x < 16; x++)
            if (x < 4 || x > 6 || y < 5 || y > 6)
                outsideAfter.push_back(PixelColor(x, y));
    EXPECT_EQ(outsideAfter, outside);
    EXPECT_EQ(_pFrame->GetPixelEdit()->CountUndoChain(), 1);
}

TEST_F(EditorFrame, PasteFillsASelectionDrawnInAnyDirection)
{
    Command(IDC_TOOL_PEN);
    PickColor(12);
    for (LONG x = 0; x < 16; x++)
        PixelNotify(x == 0 ? WM_LBUTTONDOWN : WM_MOUSEMOVE, x, x);
    const std::vector<DWORD> copied = PixelColors();
    Command(IDC_COPY);

    // The rectangle (4, 5) to (6, 6), dragged from each of its corners.
    const POINT kDrags[][2] = {{{4, 5}, {6, 6}}, {{6, 6}, {4, 5}}, {{6, 5}, {4, 6}}, {{4, 6}, {6, 5}}};
    for (const auto& drag : kDrags) {
        {
            CDialogAnswer discard(L"Unsaved changes", IDNO);
            Command(IDC_NEW);
        }
        std::vector<DWORD> expected = PixelColors();
        for (LONG y = 5; y <= 6; y++)
            for (LONG x = 4; x <= 6; x++)
                expected[y * 16 + x] = copied[(y - 5) * 16 + (x - 4)];
        Command(IDC_TOOL_SELECT);
        PixelNotify(WM_LBUTTONDOWN, drag[0].x, drag[0].y);
        PixelNotify(WM_MOUSEMOVE, drag[1].x, drag[1].y);
        Command(IDC_PASTE);
        EXPECT_EQ(PixelColors(), expected) << drag[0].x << "," << drag[0].y;
        EXPECT_EQ(_pFrame->GetPixelEdit()->CountUndoChain(), 1) << drag[0].x << "," << drag[0].y;
        EXPECT_EQ(PixelMask(5, 6), 0);
    }
}

TEST_F(EditorFrame, ZoomStopsAtItsLimits)
{
    Quor_Wrapper::CPixelEdit* pEdit = _pFrame->GetPixelEdit();
    pEdit->SetZoom(4);
    Command(0x10000 + IDC_ZOOM_IN);
    EXPECT_EQ(pEdit->GetZoom(), 8);
    EXPECT_FALSE(MenuState(IDC_ZOOM_IN) & MF_GRAYED);
    Command(IDC_ZOOM_IN);
    EXPECT_EQ(pEdit->GetZoom(), 16);
    EXPECT_TRUE(MenuState(IDC_ZOOM_IN) & MF_GRAYED);
    EXPECT_FALSE(ToolButtonEnabled(IDC_ZOOM_IN));
    EXPECT_TRUE(ToolButtonEnabled(IDC_ZOOM_OUT));
    Command(IDC_ZOOM_IN);
    EXPECT_EQ(pEdit->GetZoom(), 16);

    const LONG kOut[] = {8, 4, 2, 1, 1};
    for (LONG lExpected : kOut) {
        Command(0x10000 + IDC_ZOOM_OUT);
        EXPECT_EQ(pEdit->GetZoom(), lExpected);
        EXPECT_FALSE(MenuState(IDC_ZOOM_IN) & MF_GRAYED);
        EXPECT_TRUE(ToolButtonEnabled(IDC_ZOOM_IN));
    }
    EXPECT_TRUE(MenuState(IDC_ZOOM_OUT) & MF_GRAYED);
    EXPECT_FALSE(ToolButtonEnabled(IDC_ZOOM_OUT));
    pEdit->SetZoom(3);
    Command(IDC_ZOOM_OUT);
    EXPECT_EQ(pEdit->GetZoom(), 1);
}

TEST_F(EditorFrame, AboutShowsVersionsAndTheme)
{
    CDialogAnswer about(L"Zembrax Icon Editor - version ", IDOK);
    Command(IDC_ABOUT);
    ASSERT_TRUE(about.Answered());
    const std::wstring& strText = about.SeenText();
    wchar_t* wszVersion = CSystemInfo_GetCoVersion();
    ASSERT_NE(wszVersion, nullptr);
    EXPECT_NE(strText.find(std::wstring(L"This is version ") + wszVersion), std::wstring::npos) << strText.c_str();
    ::CoTaskMemFree(wszVersion);
    wchar_t wszOs[32];
    swprintf(wszOs, 32, L"running on Windows version %.2f.", (double)CSystemInfo_GetOsVersion());
    EXPECT_NE(strText.find(wszOs), std::wstring::npos) << strText.c_str();
    EXPECT_NE(strText.find(L"Windows theme is: "), std::wstring::npos);
    EXPECT_EQ(strText.find(L"{"), std::wstring::npos);
}

// The program itself in a process of its own, with its frame built.
class CEditorProcess {
public:
    CEditorProcess()
    {
        std::wstring strExe = QuorTest::ModuleFolder() + L"Zembrax_Icon_Editor.exe";
        STARTUPINFOW si = {};
        si.cb = sizeof(si);
        std::wstring strCommand = L"\"" + strExe + L"\"";
        if (!::CreateProcessW(strExe.c_str(), &strCommand[0], NULL, NULL, FALSE, 0, NULL, NULL, &si, &_pi))
            return;
        // The content (and the file name in the title) is built while the window is created.
        DWORD dwStart = ::GetTickCount();
        while (::GetTickCount() - dwStart < 20000) {
            HWND hFrame = ::FindWindowW(L"ZembraxIconEditorWindow", NULL);
            wchar_t wszTitle[256] = {};
            if (hFrame)
                ::GetWindowTextW(hFrame, wszTitle, 255);
            _strTitle = wszTitle;
            if (hFrame && _strTitle.find(L" - sample.ico") != std::wstring::npos && ::IsWindowVisible(hFrame)) {
                _hFrame = hFrame;
                break;
            }
            ::Sleep(100);
        }
    }
    ~CEditorProcess()
    {
        if (_pi.hProcess && ::WaitForSingleObject(_pi.hProcess, 0) != WAIT_OBJECT_0)
            ::TerminateProcess(_pi.hProcess, 99);
        if (_pi.hThread)
            ::CloseHandle(_pi.hThread);
        if (_pi.hProcess)
            ::CloseHandle(_pi.hProcess);
    }
    bool Started() const { return _pi.hProcess != NULL; }
    HWND Frame() const { return _hFrame; }
    const std::wstring& Title() const { return _strTitle; }
    // The exit code once the process has ended within 20 s; 99 when it had to be ended.
    DWORD ExitCode()
    {
        if (::WaitForSingleObject(_pi.hProcess, 20000) != WAIT_OBJECT_0)
            ::TerminateProcess(_pi.hProcess, 99);
        DWORD dwExit = 99;
        ::GetExitCodeProcess(_pi.hProcess, &dwExit);
        return dwExit;
    }

private:
    PROCESS_INFORMATION _pi = {};
    HWND _hFrame = NULL;
    std::wstring _strTitle;
};

// Starts, shows its frame, and ends with exit code 0 on the close box.
TEST(EditorProgram, RunsAndEndsWithTheCloseBox)
{
    CEditorProcess editor;
    ASSERT_TRUE(editor.Started());
    ASSERT_NE(editor.Frame(), (HWND)NULL) << editor.Title().c_str();
    ::PostMessageW(editor.Frame(), WM_CLOSE, 0, 0);
    EXPECT_EQ(editor.ExitCode(), 0u);
}

// A failure caught in a handler ends the program with exit code 1.
TEST(EditorProgram, FailureEndsWithExitCodeOne)
{
    CEditorProcess editor;
    ASSERT_TRUE(editor.Started());
    ASSERT_NE(editor.Frame(), (HWND)NULL) << editor.Title().c_str();
    // A second WM_CREATE asks the library for a second menu bar, which it refuses by throwing (the
    // message carries a creation record, which the system copies to the editor's process).
    DWORD_PTR dwResult = 0;
    CREATESTRUCTW cs = {};
    EXPECT_NE(::SendMessageTimeoutW(editor.Frame(), WM_CREATE, 0, (LPARAM)&cs, SMTO_ABORTIFHUNG, 5000, &dwResult), 0);
    EXPECT_EQ(editor.ExitCode(), (DWORD)1);
}
