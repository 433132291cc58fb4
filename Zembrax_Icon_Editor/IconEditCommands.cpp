// IconEditCommands.cpp - the menu, accelerator and tool-bar commands of the main frame.
#include "Zembrax_Icon_Editor/IconEditMainFrame.h"

#include <commctrl.h>

#include <utility>

#include "Quor_Wrapper/QuorIconAPI.h"
#include "Quor_Wrapper/QuorMenuAPI.h"
#include "Quor_Wrapper/QuorWindowAPI.h"
#include "Zembrax_Icon_Editor/EditedIcon.h"
#include "Zembrax_Icon_Editor/EditorText.h"

using Quor_Wrapper::String;

namespace {

// Turns the window's command messages into actions on the edited icon and the pixel editor.
// OnCommand sends an id to its handler; Windows puts 1 in the high word of an accelerator's
// command, so adding 0x10000 to an id gives its keyboard form. Commands that would discard the
// icon first go through ConfirmUnsavedChanges, which may save through OnSave and stops the command
// when that save does not happen. Undo, redo and paste change the image through the pixel editor,
// so they mark the icon changed themselves and then refresh the views.
const WPARAM kAccelerator = 0x10000;
// The largest icon file the library reads and writes.
const DWORD kIconFileByteLimit = 65535;

// Windows file names ignore case: "x.ICO" names an icon file too.
bool HasIconExtension(const String& path)
{
    const wchar_t* wszPath = path.Value();
    const int nLength = path.Length();
    // The length test keeps the pointer from stepping before the start of the text. For "a.ico",
    // length 5, the comparison starts at offset 1; ".ico" alone passes too, while "a.icon" fails.
    return wszPath && nLength >= 4 && ::CompareStringOrdinal(wszPath + nLength - 4, 4, L".ico", 4, TRUE) == CSTR_EQUAL;
}

} // namespace

void CIconEditMainFrame::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The whole wParam is compared, not only its low word, so a command that should also work from
    // the keyboard needs a second case with kAccelerator added.
    switch (wParam) {
    case IDC_NEW:
        OnNew();
        break;
    case IDC_OPEN:
    case kAccelerator + IDC_OPEN:
        OnOpen();
        break;
    case IDC_SAVE:
    case kAccelerator + IDC_SAVE:
    case kAccelerator + IDC_SAVE_AS:
    case IDC_SAVE_AS:
        OnSave(wParam);
        break;
    case IDC_QUIT:
    case kAccelerator + IDC_QUIT:
        OnQuit();
        break;
    case IDC_REDO:
    case kAccelerator + IDC_REDO:
        OnUndoRedo(true);
        break;
    case IDC_UNDO:
    case kAccelerator + IDC_UNDO:
        OnUndoRedo(false);
        break;
    case IDC_COPY:
    case kAccelerator + IDC_COPY:
        OnCopy();
        break;
    case IDC_PASTE:
    case kAccelerator + IDC_PASTE:
        OnPaste();
        break;
    case IDC_ZOOM_IN:
    case kAccelerator + IDC_ZOOM_IN:
        OnZoom(true);
        break;
    case IDC_ZOOM_OUT:
    case kAccelerator + IDC_ZOOM_OUT:
        OnZoom(false);
        break;
    case IDC_ABOUT:
    case kAccelerator + IDC_ABOUT:
        OnAbout();
        break;
    case IDC_TOOL_PEN:
    case IDC_TOOL_ERASER:
    case IDC_TOOL_FILL:
    case IDC_TOOL_PIPETTE:
    case IDC_TOOL_SELECT:
        SelectTool((UINT)wParam);
        break;
    case IDC_COLORPICKER:
        SyncActiveColor((UINT)wParam);
        break;
    default:
        break;
    }
    // The image buttons are a range of ids. HandleWindowMessage posts this command with
    // WM_RBUTTONUP as lParam after a right click; a plain click carries the button's window handle
    // there and selects the image.
    if (wParam >= IDC_IMAGEBUTTON_START && wParam <= IDC_IMAGEBUTTON_LAST_ROUTED) {
        if (lParam == WM_RBUTTONUP)
            ShowImageShortcutMenu((UINT)wParam);
        else
            SelectImageByButton((UINT)wParam);
    }
}

void CIconEditMainFrame::OnNew()
{
    if (!ConfirmUnsavedChanges())
        return;
    // The name has no directory, so the first Save of a new icon takes the dialog branch in
    // OnSave.
    String strPath(L"sample.ico");
    CEditedIcon* pIcon = QUOR_NEW_CLIENT(CEditedIcon, Quor_Wrapper::CIcon::Construct(16, 16, 16, strPath), 0);
    ReplaceIcon(pIcon);
}

void CIconEditMainFrame::OnOpen()
{
    if (!ConfirmUnsavedChanges())
        return;
    String strPath = Quor_Wrapper::CWnd::GetFileOpenDialog(NULL, String(L"Select an icon"), String(),
                                                           String(L"All|*.*|Icon|*.ico|"), 2, 0);
    Quor_Wrapper::CConsole::WriteMessageFws(L"%ls\n", strPath.Value() ? strPath.Value() : L"", NULL, NULL, NULL,
                                            NULL);
    if (strPath.IsNullOrEmpty())
        return;
    if (!HasIconExtension(strPath)) {
        String strText = String::Format(
            EDITOR_TEXT(L"MAINFRAME|Open|NotIcon",
                        L"The file '{0}' was not opened: only icon files (.ico) can be opened.",
                        L"Message box text")
                .Value(),
            strPath.Value(), NULL, NULL, NULL);
        Quor_Wrapper::CWnd::MessageBox(GetFrameHWnd(), strText,
                                       EDITOR_TEXT(L"MAINFRAME|Open|NotIconCaption", L"Not an icon file",
                                                   L"Message box caption"),
                                       MB_ICONWARNING);
        return;
    }
    Quor::CIcon* pIconImp = NULL;
    try {
        pIconImp = Quor_Wrapper::CIcon::ConstructFromFile(strPath);
    } catch (const wchar_t* wszText) {
        // An unreadable file is refused; the edited icon and its unsaved changes stay.
        Quor_Wrapper::CConsole::WriteError(wszText);
        Quor_Wrapper::CWnd::MessageBox(GetFrameHWnd(), String(wszText), String(), MB_ICONERROR);
        return;
    }
    CEditedIcon* pIcon = QUOR_NEW_CLIENT(CEditedIcon, pIconImp, 0);
    // Read now, because ReplaceIcon deletes the new icon when it has no images, and pIcon must not
    // be used after that.
    const int nLeftOut = pIcon->GetLeftOutImageCount();
    const bool bReplaced = ReplaceIcon(pIcon);
    SelectTool(IDC_TOOL_PIPETTE);
    if (bReplaced && nLeftOut > 0) {
        // Saving writes only the images that were read: the user has to know before that.
        String strCount = String::Printf(16, L"%d", nLeftOut, 0, 0, 0, 0);
        String strText = String::Format(
            EDITOR_TEXT(L"MAINFRAME|Open|LeftOut",
                        L"{1} image(s) of the icon file '{0}' could not be read (PNG-compressed images, for "
                        L"instance) and were left out. A saved copy of the icon will not contain them.",
                        L"Message box text")
                .Value(),
            strPath.Value(), strCount.Value(), NULL, NULL);
        Quor_Wrapper::CWnd::MessageBox(GetFrameHWnd(), strText,
                                       EDITOR_TEXT(L"MAINFRAME|Open|Caption", L"Images left out",
                                                   L"Message box caption"),
                                       MB_ICONWARNING);
    }
}

// Answers true only when the file was written; ConfirmUnsavedChanges relies on that, since its
// callers discard the icon on true. No icon, a cancelled dialog, a No to overwriting and a failed
// write all answer false and leave the changed mark as it was.
bool CIconEditMainFrame::OnSave(WPARAM wParam)
{
    if (!_pEditedIcon)
        return false;
    String strPath = _pEditedIcon->GetCoFilePath();
    int nSeparator = strPath.LastIndexOf(Quor_Wrapper::CPath::DirectorySeparatorChar());
    // A bare name such as sample.ico has no separator, so the index is negative and plain Save
    // must ask for a place. With a full path Save goes on to the overwrite question instead.
    if (wParam == IDC_SAVE_AS || nSeparator < 0) {
        String strDirectory = Quor_Wrapper::CPath::GetDirectoryName(strPath);
        String strFileName = Quor_Wrapper::CPath::GetFileName(strPath);
        String strChosen = Quor_Wrapper::CWnd::GetFileSaveAsDialog(NULL, String(L"Save an icon"), strDirectory,
                                                                   strFileName, String(L"Icon|*.ico|"), 1, 0);
        if (strChosen.IsNullOrEmpty())
            return false;
        strPath = std::move(strChosen);
        SelectTool(IDC_TOOL_PIPETTE);
    } else if (Quor_Wrapper::CFile::Exists(strPath)) {
        int nAnswer = Quor_Wrapper::CWnd::MessageBox(GetFrameHWnd(), String(L"Do you want to override the existing file?"),
                                                     String(L"File already exists"), MB_YESNO | MB_ICONQUESTION);
        if (nAnswer != IDYES)
            return false;
    }
    if (strPath.IsNullOrEmpty())
        return false;
    if (!_pEditedIcon->SaveAs(strPath)) {
        ShowSaveFailure(strPath);
        return false;
    }
    // Cleared only after a successful write, so that a failed save still leads to the question
    // about unsaved changes later.
    _pEditedIcon->SetModified(false);
    // The icon now has the saved file's path, which the next Save writes: the title names it.
    SetFileNameToWindowTitle(_pEditedIcon->GetCoFilePath());
    return true;
}

void CIconEditMainFrame::ShowSaveFailure(const String& path)
{
    // The library has left the file on disk and the icon's path as they were.
    const wchar_t* wszPath = path.Value() ? path.Value() : L"";
    // The size the file would have tells the two messages apart: 65,536 bytes get the size
    // message, exactly 65,535 the general one.
    const DWORD dwBytes = _pEditedIcon ? _pEditedIcon->GetFileByteCount() : 0;
    String strText;
    if (dwBytes > kIconFileByteLimit) {
        String strBytes = String::Printf(16, L"%u", (int)dwBytes, 0, 0, 0, 0);
        strText = String::Format(EDITOR_TEXT(L"MAINFRAME|Save|TooLarge",
                                             L"The icon was not saved to the file '{0}': it would take {1} bytes, "
                                             L"more than the 65,535 bytes an icon file may hold. Remove or shrink "
                                             L"images and save again.",
                                             L"Message box text")
                                     .Value(),
                                 wszPath, strBytes.Value(), NULL, NULL);
    } else {
        strText = String::Format(EDITOR_TEXT(L"MAINFRAME|Save|Failed",
                                             L"The icon could not be saved to the file '{0}'; the file was not "
                                             L"changed. It may be open in another program, or the folder may not "
                                             L"allow new files.",
                                             L"Message box text")
                                     .Value(),
                                 wszPath, NULL, NULL, NULL);
    }
    Quor_Wrapper::CWnd::MessageBox(GetFrameHWnd(), strText,
                                   EDITOR_TEXT(L"MAINFRAME|Save|Caption", L"Save failed", L"Message box caption"),
                                   MB_ICONERROR);
}

// Only posts the quit message; the window still stands, and Run destroys it after the message loop
// has ended.
void CIconEditMainFrame::OnQuit()
{
    if (ConfirmUnsavedChanges())
        Quor_Wrapper::CMainFrame::PostQuitMessage(0);
}

// True means the caller may drop the current icon: nothing was changed, the user chose No, or
// chose Yes and the save worked. Cancel answers false, as does a Yes whose save was cancelled or
// failed.
bool CIconEditMainFrame::ConfirmUnsavedChanges()
{
    if (!_pEditedIcon || !_pEditedIcon->IsModified())
        return true;
    String strFileName = Quor_Wrapper::CPath::GetFileName(_pEditedIcon->GetCoFilePath());
    String strText = String::Format(EDITOR_TEXT(L"MAINFRAME|Unsaved|Text", L"Do you want to save the changes to {0}?",
                                                L"Message box text")
                                        .Value(),
                                    strFileName.Value() ? strFileName.Value() : L"", NULL, NULL, NULL);
    const int nAnswer = Quor_Wrapper::CWnd::MessageBox(
        GetFrameHWnd(), strText, EDITOR_TEXT(L"MAINFRAME|Unsaved|Caption", L"Unsaved changes", L"Message box caption"),
        MB_YESNOCANCEL | MB_ICONQUESTION);
    if (nAnswer == IDYES)
        return OnSave(IDC_SAVE);
    return nAnswer == IDNO;
}

// For changes made to pixels or palette by the pixel editor, which do not pass through
// CEditedIcon's own marking methods.
void CIconEditMainFrame::MarkIconChanged()
{
    if (_pEditedIcon)
        _pEditedIcon->SetModified(true);
}

// True means the message was shown and the command must stop. Without an icon it answers false, so
// a caller still has to check the icon itself, as OnCopy does before the call and OnPaste after
// it.
bool CIconEditMainFrame::RefuseTrueColorClipboard()
{
    if (!_pEditedIcon || IsIndexedColorCount(_pEditedIcon->GetImageColorCount(_pEditedIcon->GetActiveImageIndex())))
        return false;
    Quor_Wrapper::CWnd::MessageBox(
        GetFrameHWnd(),
        EDITOR_TEXT(L"MAINFRAME|Clipboard|TrueColor",
                    L"Copy and Paste work on 16- and 256-colour images only; the active image is a true-colour "
                    L"image.",
                    L"Message box text"),
        EDITOR_TEXT(L"MAINFRAME|Clipboard|Caption", L"Copy and Paste", L"Message box caption"), MB_ICONINFORMATION);
    return true;
}

void CIconEditMainFrame::OnUndoRedo(bool bRedo)
{
    if (!_pPixelEdit || (bRedo ? _pPixelEdit->CountRedoChain() : _pPixelEdit->CountUndoChain()) == 0)
        return;
    if (bRedo ? _pPixelEdit->Redo() : _pPixelEdit->Undo()) {
        // Undoing back to the saved picture still counts as a change, since the mark is a plain
        // flag and not a comparison.
        MarkIconChanged();
        // The step may have been a palette change, so the colour cells are read again as well.
        RefreshColorPicker();
        if (_pColorPicker)
            ::InvalidateRect(_pColorPicker->GetHWnd(), NULL, TRUE);
        ::InvalidateRect(_pPixelEdit->GetHWnd(), NULL, TRUE);
    }
    UpdateUndoRedoState();
}

void CIconEditMainFrame::OnCopy()
{
    if (!_pEditedIcon || RefuseTrueColorClipboard())
        return;
    // The whole image is copied, whatever is selected: 0, 0, 16, 16 for a 16 by 16 image.
    RECT rc = {0, 0, _pEditedIcon->GetActiveImageWidth(), _pEditedIcon->GetActiveImageHeight()};
    _pEditedIcon->ToClipBoard(GetFrameHWnd(), _pEditedIcon->GetActiveImageIndex(), rc);
}

void CIconEditMainFrame::OnPaste()
{
    if (RefuseTrueColorClipboard())
        return;
    UINT uFormat = 0;
    // Formats can be listed only while the clipboard is open. CF_BITMAP ends the search at once;
    // CF_DIB is kept as a fallback while the search goes on, so the list CF_DIB, CF_BITMAP gives
    // CF_BITMAP. A uFormat still 0 afterwards means that nothing usable was found or the clipboard
    // could not be opened.
    if (::OpenClipboard(NULL)) {
        UINT uNext = ::EnumClipboardFormats(0);
        while (uNext != 0) {
            if (uNext == CF_BITMAP) {
                uFormat = CF_BITMAP;
                break;
            }
            if (uNext == CF_DIB && uFormat == 0)
                uFormat = CF_DIB;
            uNext = ::EnumClipboardFormats(uNext);
        }
        ::CloseClipboard();
    }
    if (uFormat == 0 || !_pEditedIcon || !_pPixelEdit)
        return;
    ICONIMAGE* pImage = _pEditedIcon->GetImage(_pEditedIcon->GetActiveImageIndex());
    if (!pImage)
        return;
    int nWidth = (int)pImage->iiHeader.biWidth;
    int nHeight = (int)pImage->iiHeader.biHeight;
    // Requested with the active image's bit depth and size. The bitmap is ours and is deleted
    // after ReplaceRegion, whether or not that worked.
    HBITMAP hBitmap = Quor_Wrapper::CBitmap::FromClipBoard(uFormat, pImage->iiHeader.biBitCount, nWidth, nHeight);
    if (!hBitmap)
        return;
    // A selection drawn leftwards or upwards names the same rectangle as one drawn the other way.
    RECT rc = _pPixelEdit->GetSelectionRectangle();
    if (rc.left > rc.right)
        std::swap(rc.left, rc.right);
    if (rc.top > rc.bottom)
        std::swap(rc.top, rc.bottom);
    // Without a selected area the target is the whole image, with the corners 0, 0 and 15, 15 for
    // 16 by 16.
    if (rc.left == rc.right || rc.top == rc.bottom) {
        rc.left = 0;
        rc.top = 0;
        rc.right = nWidth - 1;
        rc.bottom = nHeight - 1;
    }
    bool bReplaced = _pPixelEdit->ReplaceRegion(hBitmap, rc, 0);
    ::DeleteObject(hBitmap);
    if (bReplaced) {
        MarkIconChanged();
        // The image buttons show the picture and are rebuilt; no palette reset is asked for, and
        // the undo chains are left alone.
        RefreshEditor(GetFrameHWnd(), true, false, false);
    }
}

// From a zoom of 1 the steps are 2, 4, 8 and 16. Zooming in from 16 gives 32, cut to 16; zooming
// out from 1 gives 0 by integer division, raised to 1.
void CIconEditMainFrame::OnZoom(bool bIn)
{
    if (!_pEditedIcon || !_pPixelEdit)
        return;
    // Doubles or halves the zoom within 1 to 16.
    LONG lZoom = bIn ? 2 * _pPixelEdit->GetZoom() : _pPixelEdit->GetZoom() / 2;
    if (bIn && lZoom > 16)
        lZoom = 16;
    if (!bIn && lZoom < 1)
        lZoom = 1;
    _pPixelEdit->SetZoom(lZoom);
    const UINT uThis = bIn ? IDC_ZOOM_IN : IDC_ZOOM_OUT;
    const UINT uOther = bIn ? IDC_ZOOM_OUT : IDC_ZOOM_IN;
    Quor_Wrapper::CMenuBar* pMenuBar = GetMenuBar();
    HWND hToolBar = GetHToolBar();
    // Reaching a limit disables the command that led there, while the opposite command is enabled
    // after every step. From 8, zooming in gives 16, grays Zoom In and enables Zoom Out.
    if (bIn ? lZoom >= 16 : lZoom <= 1) {
        if (pMenuBar)
            pMenuBar->EnableMenuItem(uThis, MF_GRAYED);
        ::SendMessageW(hToolBar, TB_ENABLEBUTTON, uThis, FALSE);
    }
    if (pMenuBar)
        pMenuBar->EnableMenuItem(uOther, MF_ENABLED);
    ::SendMessageW(hToolBar, TB_ENABLEBUTTON, uOther, TRUE);
}

void CIconEditMainFrame::OnAbout()
{
    // The theme text starts with the weakest answer and is replaced as more is found: no theme,
    // then no valid theme file, then the name.
    String strTheme = EDITOR_TEXT(L"MAINFRAME|Themes|NoTheme", L"no active theme", L"About message");
    if (Quor_Wrapper::CThemes::Init() && Quor_Wrapper::CThemes::Themed()) {
        strTheme = EDITOR_TEXT(L"MAINFRAME|Themes|NoFile", L"no valid theme file", L"About message");
        wchar_t* wszName = (wchar_t*)::GlobalAlloc(GMEM_ZEROINIT, 260 * sizeof(wchar_t));
        if (wszName) {
            RegisterGlobalAlloc(wszName, __FILE__, __LINE__);
            // An answer of 0 is success. The length is given as 259, one less than the zeroed
            // buffer holds, which leaves room for a terminator.
            if (Quor_Wrapper::CThemes::GetCurrentThemeName(wszName, 259, NULL, 0, NULL, 0) == 0)
                strTheme = (const wchar_t*)wszName;
            UnregisterGlobalFree(wszName, __FILE__, __LINE__);
            ::GlobalFree(wszName);
        }
    }
    String strVersion = Quor_Wrapper::CSystemInfo::GetVersion();
    String strOsVersion(String::FloatToCoString(L"%.2f", Quor_Wrapper::CSystemInfo::GetOsVersion()));
    const String& empty = Quor_Wrapper::GetEmptyString();
    String strTitle = String::Format(
        EDITOR_TEXT(L"MAINFRAME|About|Title", L"Zembrax Icon Editor - version {0}", L"About title"), strVersion, empty,
        empty, empty);
    String strMessage = String::Format(
        EDITOR_TEXT(L"MAINFRAME|About|Message",
                    L"This is version {0} (the fifth preview version) of the\n'Zembrax Icon Editor' running on "
                    L"Windows version {1}.\nWindows theme is: {2}\n\nLimitations are:\n- 16 color palette only,\n"
                    L"- select tool without use,\n- rudimentary copy & paste.\n\nThe development of this "
                    L"application is to be continued...\n\nHave fun drawing icons!",
                    L"About message"),
        strVersion, strOsVersion, strTheme, empty);
    Quor_Wrapper::CWnd::MessageBox(NULL, strMessage, strTitle, MB_ICONINFORMATION);
}
