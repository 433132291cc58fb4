// EditorTestSupport.h - the editor's main frame on a hidden window, driven as a user would through
// its hook, with answering of the modal windows it opens.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "QUOR/QUOR.h"
#include "tests/common/CaptureSinks.h"
#include "tests/common/ImageBytes.h"
#include "tests/common/WindowTestSupport.h"

class CIconEditMainFrame;
class CEditedIcon;

namespace EditorTest {

// A WM_QUIT met while pumping is dropped.
inline bool PumpUntil(const std::function<bool()>& done, DWORD dwTimeoutMs)
{
    return QuorTest::PumpUntil(done, dwTimeoutMs, QuorTest::QuitInPump::Drop);
}
inline void PumpFor(DWORD dwMs)
{
    QuorTest::PumpFor(dwMs, QuorTest::QuitInPump::Drop);
}

// Calls the function every period on this thread while alive, also inside modal loops (message
// boxes, dialogs, menus): used to answer modal windows within a time bound.
using CTicker = QuorTest::CThreadTicker;

// The path the edited icon keeps (empty for none).
std::wstring IconPath(CEditedIcon* pIcon);

// Visible top-level windows of this thread with the class name ("#32770" dialogs, "#32768" menus).
inline std::vector<HWND> ThreadWindowsOfClass(const wchar_t* wszClassName)
{
    return QuorTest::ThreadWindowsOfClass(wszClassName, QuorTest::WindowFilter::VisibleOnly);
}
// A visible dialog of this thread whose title contains the text, or NULL.
HWND FindThreadDialog(const wchar_t* wszTitlePart);
// The window's text as far as a buffer of 2047 characters holds it.
inline std::wstring WindowText(HWND hWnd)
{
    return QuorTest::WindowTextUpTo(hWnd, 2047);
}
// Text of all static controls of a dialog, joined.
std::wstring DialogStaticTexts(HWND hDlg);
// Presses the dialog's button with the id.
void PressButton(HWND hDlg, int nId);

// Answers one message box or dialog with a title part by pressing the button; true when done.
class CDialogAnswer {
public:
    CDialogAnswer(const wchar_t* wszTitlePart, int nButton, std::function<void(HWND)> fnBefore = nullptr);
    bool Answered() const { return _bAnswered; }
    const std::wstring& SeenText() const { return _strSeen; }

private:
    std::wstring _strTitle;
    int _nButton;
    std::function<void(HWND)> _fnBefore;
    bool _bAnswered = false;
    DWORD _dwAnsweredAt = 0;
    std::wstring _strSeen;
    std::unique_ptr<CTicker> _pTicker;
};

// Answers the next common file dialog with the title: types the path and presses OK, or presses
// Cancel for an empty path.
class CFileDialogAnswer {
public:
    CFileDialogAnswer(const wchar_t* wszTitle, const std::wstring& strPath)
        : _answer(wszTitle, strPath.empty() ? IDCANCEL : IDOK, [strPath](HWND hDlg) {
              // The file name field: the edit of the combo box cmb13, or the edit edt1.
              HWND hName = ::GetDlgItem(hDlg, 0x47C);
              if (!hName)
                  hName = ::GetDlgItem(hDlg, 0x480);
              ::SetWindowTextW(hName, strPath.c_str());
          })
    {
    }
    bool Answered() const { return _answer.Answered(); }

private:
    CDialogAnswer _answer;
};

// A fresh path in the temporary directory.
std::wstring TempIconPath(const wchar_t* wszStem);

// Bytes of the colour and mask rows of an image.
using QuorTest::ImageBytes;

class EditorFrame : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void Command(WPARAM wParam, LPARAM lParam = 0);
    // The pixel editor's notification of a press (0x201) or a drag (0x200) on a cell.
    void PixelNotify(UINT uCode, LONG lColumn, LONG lRow);
    DWORD PixelColor(LONG lColumn, LONG lRow);
    // The colours of all pixels of the active image, row by row.
    std::vector<DWORD> PixelColors();
    BYTE PixelMask(LONG lColumn, LONG lRow);
    // A cell whose colour differs from the colour index.
    POINT CellNotOfColor(DWORD dwColor);
    // Makes a picker cell the active colour as a click on it does.
    void PickColor(int nIndex);
    std::wstring StatusText(int nPart);
    UINT MenuState(UINT uId);
    bool ToolButtonChecked(UINT uId);
    bool ToolButtonEnabled(UINT uId);
    std::wstring ButtonText(UINT uId);
    int ImageCount();
    int ActiveImage();
    ICONIMAGE* ActiveImageRecord();

    QuorTest::DebugLevelScope _level{3};
    std::unique_ptr<QuorTest::ConsoleCapture> _pConsole;
    CIconEditMainFrame* _pFrame = nullptr;
    HWND _hWnd = NULL;
    size_t _nObjectsBefore = 0;
    size_t _nBlocksBefore = 0;
};

} // namespace EditorTest
