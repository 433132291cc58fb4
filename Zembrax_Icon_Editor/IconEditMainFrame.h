// IconEditMainFrame.h - the editor's main window: menus, bars, image buttons, pixel editor and
// colour picker, and the handling of every command and notification.
#pragma once

#include <windows.h>

#include <exception>

#include "Quor_Wrapper/QuorAPI.h"
#include "Quor_Wrapper/QuorWndBaseAPI.h"

namespace Quor_Wrapper {
class CStatusBar;
class CToolBar;
class CMenu;
class CColLayouter;
class CLayouterCol;
class CPixelEdit;
class CColorPicker;
}

class CEditedIcon;

// Unregisters and deletes a heap client object (NULL does nothing) and clears the pointer.
template <class T>
inline void DeleteClient(T*& pClient, const char* szFile = __builtin_FILE(), int nLine = __builtin_LINE())
{
    Quor_Wrapper::DestructUniqueClient(pClient, szFile, nLine);
    pClient = NULL;
}

// Command ids of menus, accelerators and tool bar.
enum : UINT {
    IDC_NEW = 1,
    IDC_OPEN = 2,
    IDC_SAVE = 3,
    IDC_SAVE_AS = 4,
    IDC_QUIT = 9,
    IDC_REDO = 11,
    IDC_UNDO = 12,
    IDC_COPY = 13,
    IDC_PASTE = 14,
    IDC_ZOOM_IN = 21,
    IDC_ZOOM_OUT = 22,
    IDC_ABOUT = 31,
    IDC_TOOL_PEN = 401,
    IDC_TOOL_ERASER = 402,
    IDC_TOOL_FILL = 403,
    IDC_TOOL_PIPETTE = 404,
    IDC_TOOL_SELECT = 405,
};

// Control ids.
enum : UINT {
    IDC_STATUSBAR = 100,
    IDC_TOOLBAR = 200,
    IDC_PIXELEDIT = 300,
    IDC_IMAGEBUTTON_START = 900,
    IDC_IMAGEBUTTON_FIRST = 901,
    IDC_IMAGEBUTTON_LAST_ROUTED = 908,
    IDC_COLORPICKER = 1024,
};

// Commands of the image shortcut menu.
enum : UINT {
    IDC_IMAGE_MOVE_UP = 90,
    IDC_IMAGE_APPEND = 91,
    IDC_IMAGE_DELETE = 92,
    IDC_IMAGE_MOVE_DOWN = 93,
};

class CIconEditMainFrame : public Quor_Wrapper::CMainFrame {
public:
    CIconEditMainFrame();
    virtual ~CIconEditMainFrame();
    CIconEditMainFrame(const CIconEditMainFrame&) = delete;
    CIconEditMainFrame& operator=(const CIconEditMainFrame&) = delete;

    // Shows the window and runs the message loop; answers the exit code.
    int Run(int nCmdShow);
    // The first half of Run: hook registration and window creation (the content is built while
    // the window is created). NULL when the window could not be made.
    HWND CreateMainWindow(int nCmdShow);

    // The program's hook on the frame: routes to the application's frame. False (the library
    // then ends the message) only for a close the user cancelled.
    static BOOLEAN WindowProcHook(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    // False for a WM_CLOSE that is not to close the window; true otherwise.
    bool HandleWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

    void OnCreate(HWND hWnd);
    void OnDestroy();
    void OnNcDestroy();
    void OnCommand(WPARAM wParam, LPARAM lParam);
    void OnPixelEditNotify(WPARAM wParam, NMPIXELEDIT* pNotify);
    bool OnColorPickerNotify(WPARAM wParam, NMHDR* pNotify);

    // Window construction.
    void CreateMenuBar(HWND hWnd);
    void CreateStatusBar(HWND hWnd);
    void CreateToolBar(HWND hWnd);
    void CreateLayout(HWND hWnd);
    void CreateInitialIcon(HWND hWnd, int nColorCount, int nWidth, int nHeight);
    void CreateAccelerators();
    void DestroyAccelerators();
    void DestroyControls();

    // Edited icon, image list and palette.
    // True when the new icon became the edited one; an icon without images is refused and deleted.
    bool ReplaceIcon(CEditedIcon* pNewIcon);
    void RefreshEditor(HWND hWnd, bool bRebuildImageList, bool bResetPalette, bool bClearUndoRedo);
    void RebuildImageList(HWND hWnd);
    void ClearImageList();
    void ResetColorPicker(HWND hWnd);
    void RefreshColorPicker();
    void SelectImageByButton(UINT uButtonId);

    // Tools.
    // The pixel value Pen and Fill paint: the active palette index, or on an image without a
    // palette the colour of the picker's active cell, opaque.
    DWORD GetPaintValue(bool bIndexed);
    // The pixel value the Eraser leaves under the set mask bit, one that draws nothing: 0 without a
    // palette, else the index of a black entry (the active colour when there is none).
    DWORD GetErasedValue(bool bIndexed);
    void SelectTool(UINT uToolId);
    void SyncActiveColor(UINT uControlId);
    // The colour count and black entry of the active image are read at a press and kept for the
    // moves of the stroke; whatever changes the image or its palette forgets them.
    void ForgetActiveImageFacts();
    int GetActiveImageColorCount();
    void UpdateUndoRedoState();

    // Commands.
    void OnNew();
    void OnOpen();
    // True when the icon was saved.
    bool OnSave(WPARAM wParam);
    // Tells the user that the icon was not saved to the path, and why when the icon is too large.
    void ShowSaveFailure(const Quor_Wrapper::String& path);
    void OnQuit();
    // With unsaved changes asks whether to save them (Yes saves as Save does). True when the
    // command may go on: no changes, saved, or not to be saved; false when it is cancelled.
    bool ConfirmUnsavedChanges();
    // The edited icon has changes that a save would write.
    void MarkIconChanged();
    // On a true-colour image tells the user that Copy and Paste take 16- and 256-colour images
    // only, and answers true; false for an indexed image.
    bool RefuseTrueColorClipboard();
    // Undoes (false) or redoes (true) one step.
    void OnUndoRedo(bool bRedo);
    void OnCopy();
    void OnPaste();
    // Zooms in (true) or out (false).
    void OnZoom(bool bIn);
    void OnAbout();
    void ShowImageShortcutMenu(UINT uButtonId);

    // State, for the owner and for inspection.
    HWND GetFrameHWnd();
    UINT GetCurrentTool() const { return _uCurrentTool; }
    CEditedIcon* GetEditedIcon() const { return _pEditedIcon; }
    Quor_Wrapper::CPixelEdit* GetPixelEdit() const { return _pPixelEdit; }
    Quor_Wrapper::CColorPicker* GetColorPicker() const { return _pColorPicker; }
    Quor_Wrapper::CStatusBar* GetStatusBar() const { return _pStatusBar; }
    Quor_Wrapper::CToolBar* GetToolBar() const { return _pToolBar; }

    // A failure caught at the hook that has to end the program: kept for Run, which throws it
    // again after the message loop has returned.
    bool HasPendingFailure() const { return (bool)_pendingFailure; }
    void RethrowPendingFailure();

private:
    void KeepFailure(std::exception_ptr failure);

    Quor_Wrapper::CStatusBar* _pStatusBar;
    Quor_Wrapper::CToolBar* _pToolBar;
    Quor_Wrapper::CMenu* _pEditMenu;
    Quor_Wrapper::CMenu* _pToolMenu;
    Quor_Wrapper::CColLayouter* _pColLayouter;
    Quor_Wrapper::CLayouterCol* _pImageListCol;
    Quor_Wrapper::CLayouterCol* _pEditorCol;
    Quor_Wrapper::CPixelEdit* _pPixelEdit;
    Quor_Wrapper::CColorPicker* _pColorPicker;
    CEditedIcon* _pEditedIcon;
    UINT _uCurrentTool;
    std::exception_ptr _pendingFailure;
    // Kept facts of the active image (valid while _bImageFactsKnown) and the paint value of an
    // image without a palette (the picker's active colour, valid while _bPickerValueKnown).
    bool _bImageFactsKnown = false;
    int _nImageColorCount = -1;
    int _nImageBlackIndex = -1;
    bool _bPickerValueKnown = false;
    DWORD _dwPickerValue = 0;
};
