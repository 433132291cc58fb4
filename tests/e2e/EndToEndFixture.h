// EndToEndFixture.h - the fixture of the end-to-end tests: the editor program run with a folder
// of its own, the steps a user takes with the file dialogs, and the test pictures and colours.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "QUOR/QUOR.h"
#include "Zembrax_Icon_Editor/IconEditMainFrame.h"
#include "tests/common/TestFiles.h"
#include "tests/e2e/EditorSession.h"
#include "tests/e2e/IconModel.h"

namespace EndToEnd {

// Positions in the image shortcut menu.
enum { kMenuAppend = 1, kMenuDelete = 2 };

// Palette indexes of the standard 16 colours, and the colour values a 32-bit image gets from them.
const DWORD kBlack = 0, kMaroon = 1, kLime = 10, kBlue = 12, kWhite = 15;
const DWORD kOpaqueRed = 0xFFFF0000;   // cell 9, COLORREF 0x0000FF
const DWORD kOpaqueCyan = 0xFF00FFFF;  // cell 14, COLORREF 0xFFFF00

// The 16-colour image of the test file: white with a maroon square ring from (4, 4) to (11, 11).
inline ImageModel RingImage()
{
    ImageModel image(16, 16, 4, kWhite);
    for (int i = 4; i <= 11; i++) {
        image.Set(i, 4, kMaroon);
        image.Set(i, 11, kMaroon);
        image.Set(4, i, kMaroon);
        image.Set(11, i, kMaroon);
    }
    return image;
}

// The 32-bit image: grey left of a black column 10, blue-grey right of it, one transparent corner.
inline ImageModel SplitImage()
{
    ImageModel image(20, 20, 32, 0xFF808080);
    for (int y = 0; y < 20; y++) {
        image.Set(10, y, 0xFF000000);
        for (int x = 11; x < 20; x++)
            image.Set(x, y, 0xFF336699);
    }
    image.Set(19, 0, 0x00000000, 1);
    return image;
}

// A PNG-compressed image entry, which the editor leaves out.
inline std::string PngEntry()
{
    return std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0 \0\0\0 \x08\x06\0\0\0", 29) + std::string(32, '\0');
}

// A 16 x 16 black picture on the clipboard, as another program copies it.
inline bool PutBlackPictureOnClipboard()
{
    const int nSide = 16;
    const size_t nStride = ((nSide * 24 + 31) / 32) * 4;
    HGLOBAL hBlock = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(BITMAPINFOHEADER) + nStride * nSide);
    if (!hBlock)
        return false;
    BITMAPINFOHEADER* pHeader = (BITMAPINFOHEADER*)::GlobalLock(hBlock);
    pHeader->biSize = sizeof(BITMAPINFOHEADER);
    pHeader->biWidth = nSide;
    pHeader->biHeight = nSide;
    pHeader->biPlanes = 1;
    pHeader->biBitCount = 24;
    pHeader->biCompression = BI_RGB;
    ::GlobalUnlock(hBlock);
    bool bPut = false;
    if (::OpenClipboard(NULL)) {
        ::EmptyClipboard();
        bPut = ::SetClipboardData(CF_DIB, hBlock) != NULL;
        ::CloseClipboard();
    }
    if (!bPut)
        ::GlobalFree(hBlock);
    return bPut;
}

inline std::string Narrow(const std::wstring& str)
{
    return std::string(str.begin(), str.end());
}

// The cells of straight runs (along a row, a column or a diagonal) from corner to corner get
// the value, opaque: the cells a drag through the corners crosses.
inline void PaintRuns(ImageModel& image, const std::vector<POINT>& corners, DWORD dwValue)
{
    for (size_t i = 0; i < corners.size(); i++) {
        POINT from = corners[i ? i - 1 : 0];
        POINT to = corners[i];
        int dx = (to.x > from.x) - (to.x < from.x);
        int dy = (to.y > from.y) - (to.y < from.y);
        int nCells = std::max(std::abs(to.x - from.x), std::abs(to.y - from.y));
        ASSERT_TRUE(dx == 0 || dy == 0 || std::abs(to.x - from.x) == std::abs(to.y - from.y))
            << "not a straight run: cell " << i;
        for (int n = 0; n <= nCells; n++)
            image.Set(from.x + n * dx, from.y + n * dy, dwValue, 0);
    }
}

// The window's title as the system keeps it, read from this process.
inline std::wstring WindowTitle(HWND hWnd)
{
    wchar_t wszTitle[512] = {};
    ::GetWindowTextW(hWnd, wszTitle, 511);
    return wszTitle;
}

// The frame's title with the file name: the program's part before " - ", then the name.
inline std::wstring TitleWithFile(const std::wstring& strTitle, const std::wstring& strFileName)
{
    return strTitle.substr(0, strTitle.find(L" - ")) + L" - " + strFileName;
}

class EditorEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(_dir.Path().empty());
        ASSERT_TRUE(_editor.Started()) << "the editor's window did not come up";
    }

    // Quits from the File menu: exit code 0, and a console that shows the run and no leak.
    void QuitCleanly()
    {
        EXPECT_EQ(_editor.Quit(), 0);
        if (!_editor.HasConsole())
            return;
        std::string strConsole = _editor.ConsoleText();
        EXPECT_NE(strConsole.find("Initial debug level is: WARNING"), std::string::npos) << strConsole.substr(0, 2000);
        std::string strTail = strConsole.substr(strConsole.size() > 4000 ? strConsole.size() - 4000 : 0);
        for (const char* szLeak : {"remaining global object", "remaining global handle", "Please press return",
                                   "delete-failed", "free-failed", "err:heap"})
            EXPECT_EQ(strConsole.find(szLeak), std::string::npos) << szLeak << " in the console text:\n" << strTail;
    }

    // What Open is to do with unsaved changes: nothing is asked without, No discards them.
    enum class Changes { None, Discard };

    // Opens the file through the Open dialog.
    void OpenFile(const std::wstring& strPath, Changes changes = Changes::None)
    {
        _editor.PostCommand(IDC_OPEN);
        if (changes == Changes::Discard) {
            HWND hQuestion = _editor.WaitForWindow(L"#32770", L"Unsaved changes");
            ASSERT_NE(hQuestion, (HWND)NULL) << "no question about the unsaved changes";
            _editor.PressButton(hQuestion, IDNO);
        }
        ASSERT_TRUE(_editor.AnswerFileDialog(L"Select an icon", strPath));
    }

    // Saves under a new name through the Save As dialog (the name typed, and the file it makes
    // when that differs).
    void SaveAs(const std::wstring& strPath, const std::wstring& strMadeFile = std::wstring())
    {
        const std::wstring& strMade = strMadeFile.empty() ? strPath : strMadeFile;
        _editor.PostCommand(IDC_SAVE_AS);
        ASSERT_TRUE(_editor.AnswerFileDialog(L"Save an icon", strPath));
        ASSERT_TRUE(WaitFor([&] { return ::GetFileAttributesW(strMade.c_str()) != INVALID_FILE_ATTRIBUTES; }))
            << "no file " << Narrow(strMade);
    }

    // Writes the images as an icon file in the test's folder and opens it.
    void OpenIconMadeOf(const std::wstring& strName, const std::vector<ImageModel>& images,
                        Changes changes = Changes::None)
    {
        std::wstring strPath = _dir.File(strName);
        ASSERT_TRUE(QuorTest::WriteFileBytes(strPath, IconFileBytes(images, false)));
        ASSERT_NO_FATAL_FAILURE(OpenFile(strPath, changes));
        ASSERT_TRUE(WaitFor([&] { return _editor.Title().find(strName) != std::wstring::npos; }))
            << Narrow(_editor.Title());
    }

    // Save on a file that exists: the overwrite question, answered with Yes.
    void SaveOverExistingFile()
    {
        _editor.PostCommand(IDC_SAVE);
        HWND hQuestion = _editor.WaitForWindow(L"#32770", L"File already exists");
        ASSERT_NE(hQuestion, (HWND)NULL) << "no overwrite question";
        EXPECT_NE(ChildTexts(hQuestion, L"Static").find(L"Do you want to override the existing file?"),
                  std::wstring::npos);
        _editor.PressButton(hQuestion, IDYES);
        ASSERT_TRUE(WaitFor([&] { return !::IsWindow(hQuestion); }));
        // The save runs after the question; the file is read once it has ended.
        ASSERT_TRUE(_editor.WaitUntilIdle());
    }

    void UseTool(UINT uTool)
    {
        ASSERT_TRUE(_editor.ToolBarCommand(uTool));
        EXPECT_TRUE(_editor.ToolButtonChecked(uTool));
    }

    QuorTest::TempDir _dir;
    CEditorSession _editor;
};


} // namespace EndToEnd
