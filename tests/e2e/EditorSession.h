// EditorSession.h - the icon editor program run as a process of its own and driven from outside
// as a user would: mouse messages to its controls, the commands its menus and tool bar send, and
// the answers to its dialogs, message boxes and shortcut menus. Under Wine the program runs on a
// pseudo-terminal, so that its console text can be read afterwards.
#pragma once

#include <windows.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace EndToEnd {

// Time bound of every wait for the program.
const DWORD kWaitMs = 30000;

// Polls the predicate until it holds or the time is up; true when it held.
bool WaitFor(const std::function<bool()>& done, DWORD dwTimeoutMs = kWaitMs);

// The window's text, read with WM_GETTEXT (also from another process).
std::wstring TextOf(HWND hWnd);
// The texts of the window's child controls of the class ("Static", "Button"), joined by new lines.
std::wstring ChildTexts(HWND hWnd, const wchar_t* wszClassName);

class CEditorSession {
public:
    // Starts Zembrax_Icon_Editor.exe (next to the test program) and waits for its frame window.
    CEditorSession();
    // Ends the program when it still runs, whatever happened before.
    ~CEditorSession();
    CEditorSession(const CEditorSession&) = delete;
    CEditorSession& operator=(const CEditorSession&) = delete;

    bool Started() const { return _hFrame != NULL; }
    HWND Frame() const { return _hFrame; }
    DWORD ProcessId() const { return _dwProcessId; }
    std::wstring Title() const { return TextOf(_hFrame); }
    // A child window of the frame (or deeper) with the control id, or NULL.
    HWND Control(int nId) const;
    // The button of the image (0 for the first image).
    HWND ImageButton(int nImage) const;

    // WM_COMMAND to the frame, as a menu item (lParam 0) or a tool-bar button (the bar's window)
    // sends it; returns when it is handled. PostCommand returns at once (for commands that open
    // modal windows).
    bool Command(UINT uId);
    bool ToolBarCommand(UINT uId);
    void PostCommand(UINT uId);

    // The pixel editor: a press on a cell, a move with the left button held to a cell, the release.
    void PressCell(int nColumn, int nRow);
    void DragToCell(int nColumn, int nRow);
    void ReleaseCell(int nColumn, int nRow);
    // One stroke through the cells: press on the first, drag over the others, release.
    void Stroke(const std::vector<POINT>& cells);
    // The same with real input, as the system delivers a hand's drag: the frame is brought to the
    // foreground and the pointer is moved with SendInput (absolute moves, left button held) through
    // the corners, from each to the next in moves of nCellsPerMove cells, one every dwMsPerMove.
    // At each corner it waits until the editor has reported the corner's cell (its status bar),
    // so that moves the system merges never cut a corner. False, with the reason, when the input
    // did not reach the pixel editor.
    bool RealDrag(const std::vector<POINT>& corners, int nCellsPerMove, DWORD dwMsPerMove, std::string* pError);
    // A drag with real input through screen points that may lie off the pixel editor (whose
    // press captures the mouse): press on the first point, moves of at most nPixelsPerMove
    // pixels along the straight runs between the points, one every dwMsPerMove, release on the
    // last. At each point it waits until the editor is idle and, where cells[i] is a cell (not
    // negative), until the editor has reported that cell. False, with the reason, when the
    // input did not come through.
    bool RealDragOnScreen(const std::vector<POINT>& points, const std::vector<POINT>& cells, int nPixelsPerMove,
                          DWORD dwMsPerMove, std::string* pError);
    // A key pressed and let go with Ctrl held, as real keyboard input (SendInput) to the frame in
    // the foreground; false when the frame did not come to the foreground or the input was refused.
    bool PressCtrlKey(WORD wVirtualKey);
    // Real input along a path of cells at the pixel editor's zoom: a press on the first cell, then
    // one pointer move to each further cell, each after the time a pointer going at the speed
    // (screen pixels a second) takes from the cell before, and the release once the editor has
    // reported the last cell. No move waits for the editor, so an
    // editor that falls behind gets the moves merged by the system. False, with the reason, when
    // the input did not reach the pixel editor.
    bool RealPath(const std::vector<POINT>& cells, int nZoom, double dPixelsPerSecond, std::string* pError);
    // Returns once the editor's thread takes messages again, that is when the command it was
    // running (a save after its question, say) has ended; false when it did not in time.
    bool WaitUntilIdle();
    // Brings the frame to the foreground; true when it is there.
    bool BringToFront();
    // The screen point in the middle of the pixel editor's cell (at the start zoom).
    POINT CellOnScreen(int nColumn, int nRow) const;
    // The same at another zoom.
    POINT CellOnScreenAtZoom(int nColumn, int nRow, int nZoom) const;
    // The screen rectangle of the frame's child control with the id.
    RECT ControlOnScreen(int nId) const;
    // A left click on the colour picker's cell (of a grid with the columns and rows).
    void ClickColorCell(int nIndex, int nColumns = 8, int nRows = 2);
    // A left click, or a right click (which opens its shortcut menu), on an image button.
    void ClickImageButton(int nImage);
    void RightClickImageButton(int nImage);

    // The visible top-level window of the program with the class and a title containing the
    // text (any title for NULL), waited for; NULL when none came.
    HWND WaitForWindow(const wchar_t* wszClassName, const wchar_t* wszTitlePart, DWORD dwTimeoutMs = kWaitMs);
    HWND FindWindowOfProgram(const wchar_t* wszClassName, const wchar_t* wszTitlePart) const;
    // A dialog or message box of the program ("#32770") whose static texts contain the text.
    HWND WaitForMessageBoxWith(const std::wstring& strTextPart, DWORD dwTimeoutMs = kWaitMs);
    // Presses a dialog's button as a click does (BN_CLICKED to the dialog).
    void PressButton(HWND hDlg, int nId);
    // Types the text into the dialog's edit control (or a combo box's edit).
    bool TypeText(HWND hDlg, int nId, const std::wstring& strText);
    // Answers the common file dialog with the title: types the path as file name and presses OK.
    bool AnswerFileDialog(const wchar_t* wszTitle, const std::wstring& strPath);
    // The same without waiting for the dialog to close (when it asks a question first); the
    // dialog, or NULL when it did not come.
    HWND TypeIntoFileDialog(const wchar_t* wszTitle, const std::wstring& strPath);
    // Chooses the item at the position of the program's open shortcut menu with the keyboard.
    bool ChooseShortcutMenuItem(int nPosition);

    // Brings a window of the program (a dialog, say) to the foreground; true when it is there.
    bool BringWindowToFront(HWND hWnd);
    // One key (a virtual-key code; letters and digits by their own codes) pressed and let go on
    // the keyboard with SendInput: it reaches the focused control of the foreground window.
    bool PressKey(WORD wVirtualKey);
    // The window of the program that has the keyboard focus, or NULL.
    HWND FocusedWindow() const;

    // Tool-bar state and status-bar text, read from the program's windows.
    bool ToolButtonChecked(UINT uId);
    bool ToolButtonEnabled(UINT uId);
    std::wstring StatusText(int nPart);

    // Quits with the File menu's Quit and waits for the end; the exit code, or -1 when the program
    // did not end in time (it is ended then). A question whether to save changes is answered No.
    long Quit();
    // Waits for the end of the program; its exit code, or -1.
    long WaitForExit(DWORD dwTimeoutMs = kWaitMs);
    // When the screenshot script asks for it (QUOR_E2E_PHOTO_DIR names a folder), tells it where
    // the frame window is and waits, within a bound, until it has taken its picture.
    void HoldForPhotograph();

    // True when the program's console text is captured (on a pseudo-terminal under Wine).
    bool HasConsole() const { return !_strConsolePath.empty(); }
    // The console text of the whole run, without colour codes and carriage returns; complete once
    // the program has ended.
    std::string ConsoleText();

private:
    bool Send(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT* pResult = NULL);
    void MouseToPixelEditor(UINT uMsg, WPARAM wKeys, int nColumn, int nRow);
    // The pointer to the screen point with SendInput, with the button flags; true when it is there.
    bool SendPointer(POINT ptScreen, DWORD dwButtonFlags);
    // The same without waiting for the pointer to get there.
    static bool SendPointerNow(POINT ptScreen, DWORD dwButtonFlags);
    // Waits until the status bar shows the cell as the last one the editor was told of. With a
    // screen point, the pointer is put there again while it waits (when the system moved it
    // elsewhere, or when a move did not come through), with the button flags it holds.
    bool WaitForReportedCell(POINT cell, DWORD dwTimeoutMs = kWaitMs, const POINT* pptPointer = NULL);
    bool Launch();
    void End();
    bool WaitForConsoleEnd(DWORD dwTimeoutMs);

    std::set<DWORD> _earlierEditors;  // editor processes that ran before this one was started
    HANDLE _hProcess = NULL;
    DWORD _dwProcessId = 0;
    HWND _hFrame = NULL;
    std::wstring _strConsolePath;   // the typescript of the pseudo-terminal (a temporary file)
    std::wstring _strConsoleDir;
};

} // namespace EndToEnd
