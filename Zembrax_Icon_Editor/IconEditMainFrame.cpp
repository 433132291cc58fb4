// IconEditMainFrame.cpp - the editor's main frame: start-up, message routing, construction of the
// window content and shutdown.
#include "Zembrax_Icon_Editor/IconEditMainFrame.h"

#include <commctrl.h>

#include "Quor_Wrapper/QuorIconAPI.h"
#include "Quor_Wrapper/QuorLayoutAPI.h"
#include "Quor_Wrapper/QuorMenuAPI.h"
#include "Quor_Wrapper/QuorWindowAPI.h"
#include "Quor_Wrapper/QuorWndButtonAPI.h"
#include "Zembrax_Icon_Editor/EditedIcon.h"
#include "Zembrax_Icon_Editor/EditorText.h"
#include "Zembrax_Icon_Editor/IconEditApp.h"

using Quor_Wrapper::String;

namespace {

// Builds the editor's window, routes its messages and takes it down again. Run creates the window
// and then enters the library's message loop; messages reach HandleWindowMessage through the
// static WindowProcHook, which finds the frame through g_pIconEditApplication. WM_CREATE builds
// the menu, bars, layout and first icon, partly from the tables below, and WM_DESTROY releases
// them. An exception in a handler is kept by KeepFailure, ends the loop and is thrown again from
// Run, so that it does not cross the system's own frames.
const COLORREF kFrameBackground = RGB(232, 232, 232);
const wchar_t* const kWindowClassName = L"ZembraxIconEditorWindow";
const int kFrameWidth = 616;
const int kFrameHeight = 376;

// One row of a popup menu. The two icon functions are set together, or are both NULL for an item
// without a picture; CreateMenuBar tests only the first. A gray icon is made only when
// bGrayscaleDisabled is set and the normal icon could be created.
struct MenuItemDef {
    UINT uId;  // 0: separator
    const wchar_t* wszText;
    const BYTE* (*pfnBytes)();
    int (*pfnByteCount)();
    bool bGrayscaleDisabled;
};

struct PopupDef {
    const wchar_t* wszTitle;
    const wchar_t* wszItemContext;
    const MenuItemDef* pItems;
    int nItems;
};

// The part after the tab is only shown in the shortcut column; the keys themselves come from
// CreateAccelerators, so the two have to be changed together.
const MenuItemDef kFileItems[] = {
    {IDC_NEW, L"&New", ICO_NEW2_13_Bytes, ICO_NEW2_13_ByteCount, false},
    {IDC_OPEN, L"&Open\tCtrl \x00B7 O", ICO_OPEN2_13_Bytes, ICO_OPEN2_13_ByteCount, false},
    {0, NULL, NULL, NULL, false},
    {IDC_SAVE, L"&Save\tCtrl \x00B7 S", ICO_SAVE_13_Bytes, ICO_SAVE_13_ByteCount, false},
    {IDC_SAVE_AS, L"Save &As", ICO_SAVEAS_13_Bytes, ICO_SAVEAS_13_ByteCount, false},
    {0, NULL, NULL, NULL, false},
    {IDC_QUIT, L"&Quit\tCtrl \x00B7 Q", ICO_EXIT_13_Bytes, ICO_EXIT_13_ByteCount, false},
};
// The blank after \x00B7 ends the escape: without it the c of the Copy entry, a hexadecimal digit,
// would become part of the character code. CreateMenuBar compares a popup's rows with this array's
// address to find the Edit menu.
const MenuItemDef kEditItems[] = {
    {IDC_UNDO, L"&Undo\tCtrl \x00B7 z", ICO_UNDO_13_Bytes, ICO_UNDO_13_ByteCount, true},
    {IDC_REDO, L"&Redo\tCtrl \x00B7 y", ICO_REDO_13_Bytes, ICO_REDO_13_ByteCount, true},
    {0, NULL, NULL, NULL, false},
    {IDC_COPY, L"&Copy\tCtrl \x00B7 c", ICO_COPY_13_Bytes, ICO_COPY_13_ByteCount, true},
    {IDC_PASTE, L"&Paste\tCtrl \x00B7 v", ICO_PASTE_13_Bytes, ICO_PASTE_13_ByteCount, true},
};
const MenuItemDef kViewItems[] = {
    {IDC_ZOOM_IN, L"Zoom &In\tCtrl \x00B7 +", ICO_ZOOMIN_13_Bytes, ICO_ZOOMIN_13_ByteCount, true},
    {IDC_ZOOM_OUT, L"Zoom &Out\tCtrl \x00B7 -", ICO_ZOOMOUT_13_Bytes, ICO_ZOOMOUT_13_ByteCount, true},
};
const MenuItemDef kToolItems[] = {
    {IDC_TOOL_PEN, L"&Pen", NULL, NULL, false},
    {IDC_TOOL_ERASER, L"&Erazer", NULL, NULL, false},
    {IDC_TOOL_FILL, L"&Fill", NULL, NULL, false},
    {IDC_TOOL_PIPETTE, L"Pipett&e", NULL, NULL, false},
    {0, NULL, NULL, NULL, false},
    {IDC_TOOL_SELECT, L"&Select", NULL, NULL, false},
};
// The order here is the order in the menu bar. The Edit and Tool popups must both stay in the
// table, because CreateMenuBar uses their wrappers after its loop without a test.
const PopupDef kPopups[] = {
    {L"&File", L"MAINFRAME|Menu|File", kFileItems, (int)(sizeof(kFileItems) / sizeof(kFileItems[0]))},
    {L"&Edit", L"MAINFRAME|Menu|Edit", kEditItems, (int)(sizeof(kEditItems) / sizeof(kEditItems[0]))},
    {L"Vie&w", L"MAINFRAME|Menu|View", kViewItems, (int)(sizeof(kViewItems) / sizeof(kViewItems[0]))},
    {L"&Tool", L"MAINFRAME|Menu|Tool", kToolItems, (int)(sizeof(kToolItems) / sizeof(kToolItems[0]))},
};

// One tool-bar button. A row with uId 0 is a separator of its own and the only kind that may have
// NULL functions, because CreateToolBar calls them for every other row.
struct ToolButtonDef {
    UINT uId;
    const BYTE* (*pfnBytes)();
    int (*pfnByteCount)();
    BOOL bSeparatorBefore;
    const wchar_t* wszToolTip;
};

const ToolButtonDef kToolButtons[] = {
    {IDC_NEW, ICO_NEW2_16_Bytes, ICO_NEW2_16_ByteCount, FALSE, L"New\n\nStart with a new\ninitial icon file."},
    {IDC_OPEN, ICO_OPEN2_16_Bytes, ICO_OPEN2_16_ByteCount, FALSE, L"Open\n\nOpen an existing\nicon file."},
    {IDC_SAVE, ICO_SAVE_16_Bytes, ICO_SAVE_16_ByteCount, TRUE, L"Save\n\nSave current state\nto this icon file."},
    {IDC_SAVE_AS, ICO_SAVEAS_16_Bytes, ICO_SAVEAS_16_ByteCount, FALSE,
     L"Save as\n\nSave current state\nto a new icon file."},
    {IDC_UNDO, ICO_UNDO_16_Bytes, ICO_UNDO_16_ByteCount, TRUE, L"Undo\n\nUndo last pixel or\ncolor palette action."},
    {IDC_REDO, ICO_REDO_16_Bytes, ICO_REDO_16_ByteCount, FALSE,
     L"Redo\n\nRedo last undone pixel\nor color palette action."},
    {IDC_COPY, ICO_COPY_16_Bytes, ICO_COPY_16_ByteCount, TRUE, L"Copy\n\nCopy icon bytes\nto the clip board."},
    {IDC_PASTE, ICO_PASTE_16_Bytes, ICO_PASTE_16_ByteCount, FALSE, L"Paste\n\nPaste icon bytes\nfrom the clip board."},
    {IDC_ZOOM_IN, ICO_ZOOMIN_16_Bytes, ICO_ZOOMIN_16_ByteCount, TRUE,
     L"Zoom in\n\nIncrease the display\nsize of the pixels within\nthe image editor."},
    {IDC_ZOOM_OUT, ICO_ZOOMOUT_16_Bytes, ICO_ZOOMOUT_16_ByteCount, FALSE,
     L"Zoom out\n\nDecrease the display\nsize of the pixels within\nthe image editor."},
    {IDC_TOOL_PEN, ICO_PEN_16_Bytes, ICO_PEN_16_ByteCount, TRUE,
     L"Drawing pencil\n\nSet clicked on pixel opaque\nto currently selected color.\nThe left button can also be\n"
     L"kept pressed to paint over\nmultiple pixel."},
    {IDC_TOOL_ERASER, ICO_ERAZER_16_Bytes, ICO_ERAZER_16_ByteCount, FALSE,
     L"Eraser\n\nSet clicked on pixel trans-\nparent to currently selected\ncolor. The left button can\n"
     L"also be kept pressed to\npaint over multiple pixel."},
    {IDC_TOOL_FILL, ICO_FILLER_16_Bytes, ICO_FILLER_16_ByteCount, FALSE,
     L"Fill\n\nSet clicked on pixel and all\nneighboring pixels with the\nsame current color opaque to\n"
     L"selected color."},
    {IDC_TOOL_PIPETTE, ICO_PIPETTE_16_Bytes, ICO_PIPETTE_16_ByteCount, FALSE,
     L"Pipette\n\nSelect the current color\nfrom the clicked on pixel."},
    {IDC_TOOL_SELECT, ICO_SELECT_16_Bytes, ICO_SELECT_16_ByteCount, TRUE,
     L"Lasso\n\nCapture a bunch of\npixels as selected."},
    {0, NULL, NULL, FALSE, NULL},  // separator button before About
    {IDC_ABOUT, ICO_INFO_16_Bytes, ICO_INFO_16_ByteCount, FALSE, L"Help\n\nOpen the 'About' dialog."},
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Construction, run and hook
// ---------------------------------------------------------------------------------------------

CIconEditMainFrame::CIconEditMainFrame()
    : Quor_Wrapper::CMainFrame(kFrameBackground),
      _pStatusBar(NULL),
      _pToolBar(NULL),
      _pEditMenu(NULL),
      _pToolMenu(NULL),
      _pColLayouter(NULL),
      _pImageListCol(NULL),
      _pEditorCol(NULL),
      _pPixelEdit(NULL),
      _pColorPicker(NULL),
      _pEditedIcon(NULL),
      _uCurrentTool(IDC_TOOL_PIPETTE)
{
    String strLevel = Quor_Wrapper::CLoggingHelper::GetDebugLevelName();
    Quor_Wrapper::CConsole::WriteMessageFws(L"Initial debug level is: %ls\n", strLevel.Value(), NULL, NULL, NULL, NULL);
    Quor_Wrapper::CLoggingHelper::SetDebugLevel(1);
    strLevel = Quor_Wrapper::CLoggingHelper::GetDebugLevelName();
    Quor_Wrapper::CConsole::WriteMessageFws(L"New debug level is: %ls\n", strLevel.Value(), NULL, NULL, NULL, NULL);
}

CIconEditMainFrame::~CIconEditMainFrame()
{
    // Normally the destroy handler has released all of these already.
    try {
        // An exception leaving a destructor ends the program, so whatever is thrown here is turned
        // into an error line.
        DestroyControls();
    } catch (const wchar_t* wszText) {
        Quor_Wrapper::CConsole::WriteError(wszText);
    } catch (...) {
        Quor_Wrapper::CConsole::WriteError(L"CIconEditMainFrame::~CIconEditMainFrame: Releasing the controls failed.\n");
    }
    DeleteClient(_pEditedIcon);
}

// Show sends WM_CREATE before it returns, so with a window handle in hand the controls and the
// first icon are already there, unless a handler failed; that failure then waits in
// _pendingFailure. Answers NULL when no window came up.
HWND CIconEditMainFrame::CreateMainWindow(int nCmdShow)
{
    InitCommonControls();
    Quor_Wrapper::CThemes::Init();
    String strVersion = Quor_Wrapper::CSystemInfo::GetVersion();
    // Before the window exists, so that the hook sees WM_CREATE.
    RegisterWindowProcPrependet(CIconEditMainFrame::WindowProcHook);
    String strClassName(kWindowClassName);
    String strTitleTemplate = EDITOR_TEXT(L"MAINFRAME|Window|Title", L"Zembrax Icon Editor {0}", L"Window title");
    const String& empty = Quor_Wrapper::GetEmptyString();
    String strTitle = String::Format(strTitleTemplate, strVersion, empty, empty, empty);
    SIZE size = {kFrameWidth, kFrameHeight};
    HWND hWnd = Show(strClassName, strTitle, size, nCmdShow);
    if (!hWnd)
        Quor_Wrapper::CConsole::WriteError(L"Window creation failed!\n");
    return hWnd;
}

// Themes are released on both ways out, and before the failure is thrown again, because nothing
// after RethrowPendingFailure runs once it throws. A kept failure therefore takes the place of the
// exit code.
int CIconEditMainFrame::Run(int nCmdShow)
{
    HWND hWnd = CreateMainWindow(nCmdShow);
    if (!hWnd) {
        Quor_Wrapper::CThemes::Release();
        RethrowPendingFailure();
        return -1;
    }
    // Returns once a quit message has been posted, by Quit, the close box or KeepFailure. After
    // Quit the window still exists and is destroyed below.
    int nExitCode = Quor_Wrapper::CMainFrame::Run(NULL);
    // After the close box the window is gone already and this only fails.
    Quor_Wrapper::CWnd::DestroyWindow(hWnd);
    Quor_Wrapper::CThemes::Release();
    RethrowPendingFailure();
    return nExitCode;
}

void CIconEditMainFrame::KeepFailure(std::exception_ptr failure)
{
    // The first failure is kept, since later ones may only follow from it.
    if (!_pendingFailure)
        _pendingFailure = failure;
    // The program ends: the message loop returns and Run throws the failure again.
    Quor_Wrapper::CMainFrame::PostQuitMessage(kFailureExitCode);
}

// Clears the member before throwing, so that the same failure comes out once; the local copy keeps
// the exception object alive meanwhile.
void CIconEditMainFrame::RethrowPendingFailure()
{
    if (_pendingFailure) {
        std::exception_ptr failure = _pendingFailure;
        _pendingFailure = nullptr;
        std::rethrow_exception(failure);
    }
}

// TRUE lets the library go on with the message, FALSE stops it. A static function has no object,
// so the frame is found through the application; while there is no application or no frame,
// messages simply go on.
BOOLEAN CIconEditMainFrame::WindowProcHook(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    // Called from the system's frames: nothing may leave this function as an exception.
    CIconEditMainFrame* pFrame = NULL;
    try {
        if (!g_pIconEditApplication)
            return TRUE;
        pFrame = g_pIconEditApplication->GetMainFrame();
        if (!pFrame)
            return TRUE;
        return pFrame->HandleWindowMessage(hWnd, uMsg, wParam, lParam) ? TRUE : FALSE;
    } catch (...) {
        if (pFrame)
            pFrame->KeepFailure(std::current_exception());
        else
            Quor_Wrapper::CConsole::WriteError(L"CIconEditMainFrame::WindowProcHook: Unexpected failure.\n");
    }
    return TRUE;
}

// Answers whether the library goes on with the message: only WM_CLOSE can say no, when the user
// decides to keep an icon with unsaved changes open.
bool CIconEditMainFrame::HandleWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    switch (uMsg) {
    case WM_CREATE:
        OnCreate(hWnd);
        break;
    case WM_DESTROY:
        OnDestroy();
        break;
    case WM_NCDESTROY:
        OnNcDestroy();
        break;
    case WM_CLOSE:
        // The library frame posts the quit message and the window is destroyed unless this stops it.
        return ConfirmUnsavedChanges();
    case WM_COMMAND:
        OnCommand(wParam, lParam);
        break;
    case WM_NOTIFY: {
        NMHDR* pHeader = reinterpret_cast<NMHDR*>(lParam);
        if (!pHeader)
            break;
        if (wParam >= IDC_IMAGEBUTTON_START && wParam <= IDC_IMAGEBUTTON_LAST_ROUTED) {
            // In the direct call lParam is the address of the header, so OnCommand selects the
            // image; in the posted message it is WM_RBUTTONUP, which makes OnCommand open the
            // menu.
            if (pHeader->code == WM_RBUTTONUP) {
                // First the release selects the image, then the posted command opens the menu.
                OnCommand(wParam, lParam);
                ::PostMessageW(hWnd, WM_COMMAND, wParam, WM_RBUTTONUP);
            }
        } else if (wParam == IDC_PIXELEDIT) {
            OnPixelEditNotify(wParam, reinterpret_cast<NMPIXELEDIT*>(lParam));
        } else if (wParam == IDC_COLORPICKER) {
            OnColorPickerNotify(wParam, pHeader);
        }
        break;
    }
    default:
        break;
    }
    return true;
}

HWND CIconEditMainFrame::GetFrameHWnd()
{
    return GetImplementation() ? GetHWnd() : NULL;
}

// ---------------------------------------------------------------------------------------------
// Window creation and destruction
// ---------------------------------------------------------------------------------------------

void CIconEditMainFrame::OnCreate(HWND hWnd)
{
    if (!g_pIconEditApplication)
        return;
    // The order matters: the layout makes the pixel editor that CreateInitialIcon gives its image
    // to, and RefreshEditor needs both the layout's columns and the icon.
    CreateMenuBar(hWnd);
    CreateStatusBar(hWnd);
    CreateToolBar(hWnd);
    CreateLayout(hWnd);
    CreateInitialIcon(hWnd, 16, 16, 16);
    RefreshEditor(hWnd, true, true, true);
    CreateAccelerators();
}

void CIconEditMainFrame::OnDestroy()
{
    if (g_pIconEditApplication) {
        // WM_DESTROY comes while the child windows still exist, so the controls can be taken down
        // in order: image buttons before their column, and the icon after the pixel editor that
        // was showing it.
        DestroyAccelerators();
        ClearImageList();
        DestroyControls();
    }
    DeleteClient(_pEditedIcon);
    Quor_Wrapper::CL10n::Clear();
}

void CIconEditMainFrame::OnNcDestroy()
{
}

void CIconEditMainFrame::CreateMenuBar(HWND hWnd)
{
    (void)hWnd;
    Quor_Wrapper::CMenuBar* pMenuBar = CreateAndRegisterMenuBar();
    for (const PopupDef& popup : kPopups) {
        Quor_Wrapper::CMenu* pMenu = QUOR_NEW_CLIENT(Quor_Wrapper::CMenu, GetImplementation());
        String strTitle = EDITOR_TEXT(L"MAINFRAME|Menu", popup.wszTitle, L"Menu bar item");
        pMenuBar->AppendMenu(pMenu->GetHandle(), strTitle);
        for (int i = 0; i < popup.nItems; i++) {
            const MenuItemDef& item = popup.pItems[i];
            if (item.uId == 0) {
                pMenu->AppendMenuSeparator();
                continue;
            }
            // The English text is also what the catalogue is searched for, so a changed entry in
            // the table needs a matching catalogue entry to stay translated.
            String strText = EDITOR_TEXT(popup.wszItemContext, item.wszText, L"Menu item");
            pMenu->AppendMenuEntry(item.uId, strText);
            if (item.pfnBytes) {
                HICON hIcon = Quor_Wrapper::CIcon::CreateDDBIconFromBytes(item.pfnBytes(), (WORD)item.pfnByteCount(),
                                                                          13, 13, 0);
                HICON hDisabled = NULL;
                if (item.bGrayscaleDisabled && hIcon)
                    hDisabled = Quor_Wrapper::CIcon::CreateGrayscaleIcon(hIcon);
                pMenu->SetMenuItemIcon(item.uId, hIcon, hDisabled);
            }
        }
        // These two wrappers are kept, for enabling Undo and Redo and for checking the tool;
        // DestroyControls deletes them.
        if (popup.pItems == kEditItems) {
            _pEditMenu = pMenu;
        } else if (popup.pItems == kToolItems) {
            _pToolMenu = pMenu;
        } else {
            // The popup itself stays in the menu bar.
            DeleteClient(pMenu);
        }
    }
    // The first refresh sets Undo and Redo from the undo state.
    _pEditMenu->EnableMenuItem(IDC_UNDO, MF_ENABLED);
    _pEditMenu->EnableMenuItem(IDC_REDO, MF_ENABLED);
    // Matches the start value of _uCurrentTool and the button checked in CreateToolBar; all three
    // have to change together.
    _pToolMenu->CheckMenuItem(IDC_TOOL_PIPETTE, true);
    String strAbout = EDITOR_TEXT(L"MAINFRAME|Menu", L"&?", L"Menu bar item");
    pMenuBar->AppendEntry(IDC_ABOUT, strAbout);
    MenuBarApplyForHwnd(hWnd);
}

// The shares are needed for one library call only. The allocation is recorded and taken off the
// record in pairs, on the normal and on the failing way out, and the part count 4 must match the
// size of the array.
void CIconEditMainFrame::CreateStatusBar(HWND hWnd)
{
    float* pfShares = (float*)::GlobalAlloc(GMEM_ZEROINIT, 4 * sizeof(float));
    if (!pfShares)
        throw L"CIconEditMainFrame::CreateStatusBar: Allocation of the part shares failed!";
    RegisterGlobalAlloc(pfShares, __FILE__, __LINE__);
    pfShares[0] = 0.15f;
    pfShares[1] = 0.15f;
    pfShares[2] = 0.5f;
    pfShares[3] = 0.3f;
    void* pBar = NULL;
    try {
        pBar = StatusBarCreateAndRegisterImplementation(hWnd, IDC_STATUSBAR, 4, pfShares);
    } catch (...) {
        // Frees the array before passing the failure on, which the window hook then hands to
        // KeepFailure.
        UnregisterGlobalFree(pfShares, __FILE__, __LINE__);
        ::GlobalFree(pfShares);
        throw;
    }
    // The library has taken the values.
    UnregisterGlobalFree(pfShares, __FILE__, __LINE__);
    ::GlobalFree(pfShares);
    _pStatusBar = QUOR_NEW_CLIENT(Quor_Wrapper::CStatusBar, pBar);
    _pStatusBar->SetText(0, String(L"Ready."));
}

// A row's icon is split into a colour and a mask bitmap, which belong to this method and are
// deleted as soon as the button is added.
void CIconEditMainFrame::CreateToolBar(HWND hWnd)
{
    void* pBar = ToolBarCreateAndRegister(hWnd, IDC_TOOLBAR, 16, 5);
    _pToolBar = QUOR_NEW_CLIENT(Quor_Wrapper::CToolBar, pBar);
    for (const ToolButtonDef& button : kToolButtons) {
        if (button.uId == 0) {
            _pToolBar->AddButton(NULL, NULL, 0, TBSTATE_ENABLED, TBSTYLE_SEP, 0, FALSE, 0);
            continue;
        }
        HBITMAP hColor = NULL;
        HBITMAP hMask = NULL;
        Quor_Wrapper::CIcon::LoadIconBitmapsFromBytes(button.pfnBytes(), (WORD)button.pfnByteCount(), 16, 16, TRUE, 0,
                                                      TRUE, &hColor, &hMask);
        _pToolBar->AddButton(hColor, hMask, (int)button.uId, TBSTATE_ENABLED, 0, 0, button.bSeparatorBefore, 0);
        // The tool bar has copied the bitmaps.
        if (hColor)
            ::DeleteObject(hColor);
        if (hMask)
            ::DeleteObject(hMask);
        String strToolTip = EDITOR_TEXT(L"MAINFRAME|Toolbar", button.wszToolTip, L"Tool bar item");
        _pToolBar->SetButtonToolTip(button.uId, strToolTip);
        // There is nothing to undo or redo yet; the state is set again with the first refresh.
        if (button.uId == IDC_UNDO || button.uId == IDC_REDO)
            _pToolBar->EnableButton((int)button.uId, 0);
    }
    _pToolBar->CheckButton(IDC_TOOL_PIPETTE, 1);
    _pToolBar->Show();
}

void CIconEditMainFrame::CreateLayout(HWND hWnd)
{
    // The layouter doubles as the sign that the controls exist, here and in DestroyControls, so a
    // second call does nothing.
    if (_pColLayouter)
        return;
    _pColLayouter = QUOR_NEW_CLIENT(Quor_Wrapper::CColLayouter);
    LayouterRegister(_pColLayouter);

    // Three columns from left to right: image buttons at 100, the pixel editor with what is left,
    // the colour picker at 228. The fixed ones take 328 together.
    _pImageListCol = _pColLayouter->AddColFixedWidth(100);
    _pEditorCol = _pColLayouter->AddColVariableWidth(1.0f, 32);
    Quor_Wrapper::CLayouterCol* pPickerCol = _pColLayouter->AddColFixedWidth(228);

    POINT ptOrigin = {0, 0};
    SIZE sizeEditor = {34, 34};
    _pPixelEdit = Quor_Wrapper::CPixelEdit::ConstructIconEditor(hWnd, IDC_PIXELEDIT, ptOrigin, sizeEditor);
    if (_pEditorCol && _pPixelEdit) {
        // Only the wrapper of the cell is deleted below; the cell itself stays in the layouter
        // with its window.
        Quor_Wrapper::CLayouterCell* pCell =
            _pEditorCol->AddCellVariableDimension(L"EditorLayoutCell", _pPixelEdit->GetImplementation(), 1.0f, 34);
        if (pCell)
            pCell->SetPadding(0, 2, 0, 2);
        DeleteClient(pCell);
    }

    SIZE sizePicker = {80, 80};
    _pColorPicker = Quor_Wrapper::CColorPicker::ConstructColorPicker(hWnd, IDC_COLORPICKER, ptOrigin, sizePicker, 8,
                                                                     8, kFrameBackground, 0);
    if (pPickerCol && _pColorPicker) {
        Quor_Wrapper::CLayouterCell* pCell = pPickerCol->AddCellVariableDimension(
            L"ActorsLayoutCellColors", _pColorPicker->GetImplementation(), 1.0f, 10);
        if (pCell)
            pCell->SetPadding(2, 2, 2, 2);
        DeleteClient(pCell);
    }
    DeleteClient(pPickerCol);
}

// Runs inside WM_CREATE, while Show has not returned yet, so the window handle is passed along
// rather than asked from the frame. The arguments after it are colours, width and height, in that
// order.
void CIconEditMainFrame::CreateInitialIcon(HWND hWnd, int nColorCount, int nWidth, int nHeight)
{
    DeleteClient(_pEditedIcon);
    String strPath(L"sample.ico");
    _pEditedIcon =
        QUOR_NEW_CLIENT(CEditedIcon, Quor_Wrapper::CIcon::Construct(nColorCount, nWidth, nHeight, strPath), 0);
    if (_pPixelEdit)
        _pPixelEdit->SetIconImage(_pEditedIcon->GetImage(_pEditedIcon->GetActiveImageIndex()));
    String strFilePath = _pEditedIcon->GetCoFilePath();
    Quor_Wrapper::CMainFrame::SetFileNameToWindowTitleForHWnd(hWnd, strFilePath);
}

// A key's command arrives in OnCommand as kAccelerator plus the id, so a new key also needs a case
// there. Without the memory or the table the editor simply runs without new shortcuts.
void CIconEditMainFrame::CreateAccelerators()
{
    static const struct {
        WORD wKey;
        WORD wCommand;
    } kKeys[] = {
        {'O', IDC_OPEN},  {'S', IDC_SAVE},  {'Q', IDC_QUIT},
        {'Z', IDC_UNDO},  {'Y', IDC_REDO},  {'C', IDC_COPY},
        {'V', IDC_PASTE}, {VK_OEM_PLUS, IDC_ZOOM_IN}, {VK_OEM_MINUS, IDC_ZOOM_OUT},
    };
    const int nKeys = (int)(sizeof(kKeys) / sizeof(kKeys[0]));
    ACCEL* pAccel = (ACCEL*)::GlobalAlloc(GMEM_ZEROINIT, nKeys * sizeof(ACCEL));
    if (!pAccel)
        return;
    RegisterGlobalAlloc(pAccel, __FILE__, __LINE__);
    for (int i = 0; i < nKeys; i++) {
        // With FVIRTKEY the key is a virtual key code, which for letters is the capital; Ctrl and
        // Z works whatever the state of Caps Lock.
        pAccel[i].fVirt = FVIRTKEY | FCONTROL;
        pAccel[i].key = kKeys[i].wKey;
        pAccel[i].cmd = kKeys[i].wCommand;
    }
    // The system builds its own table from the nine entries, so the array can go whether or not
    // that worked.
    HACCEL hAccel = ::CreateAcceleratorTableW(pAccel, nKeys);
    UnregisterGlobalFree(pAccel, __FILE__, __LINE__);
    ::GlobalFree(pAccel);
    if (!hAccel)
        return;
    HACCEL hPrevious = SetAcceleratorTable(hAccel);
    // The frame hands back the table it held; it is ours to destroy.
    if (hPrevious)
        ::DestroyAcceleratorTable(hPrevious);
}

void CIconEditMainFrame::DestroyAccelerators()
{
    // The frame gives up the table before it is destroyed, so that no key is translated with a
    // dead handle.
    HACCEL hAccel = SetAcceleratorTable(NULL);
    if (hAccel)
        ::DestroyAcceleratorTable(hAccel);
}

// Called by the destroy handler and again by the destructor. A NULL _pColLayouter marks the work
// as done, which is why the layouter has to be deleted last.
void CIconEditMainFrame::DestroyControls()
{
    if (!_pColLayouter)
        return;
    DeleteClient(_pEditMenu);
    DeleteClient(_pToolMenu);
    DeleteClient(_pToolBar);
    DeleteClient(_pStatusBar);
    DeleteClient(_pColorPicker);
    DeleteClient(_pPixelEdit);
    DeleteClient(_pEditorCol);
    DeleteClient(_pImageListCol);
    // The frame must let go of the layouter before it is deleted, and it can only be told while
    // its library object exists.
    if (GetImplementation())
        LayouterUnregister();
    // Destroys the library layouter with its columns, cells and window objects.
    DeleteClient(_pColLayouter);
}
