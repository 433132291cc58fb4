// IconEditImages.cpp - the edited icon, the column of image buttons, the pixel editor's image and
// the palette in the colour picker.
#include "Zembrax_Icon_Editor/IconEditMainFrame.h"

#include <vector>

#include "Quor_Wrapper/QuorIconAPI.h"
#include "Quor_Wrapper/QuorLayoutAPI.h"
#include "Quor_Wrapper/QuorWindowAPI.h"
#include "Quor_Wrapper/QuorWndButtonAPI.h"
#include "Zembrax_Icon_Editor/EditedIcon.h"

using Quor_Wrapper::String;

// Keeps the window's views in step with the edited icon. ReplaceIcon swaps in another icon and
// SelectImageByButton another image of the same one; both end in RefreshEditor, which rebuilds the
// image buttons if asked, hands the active image to the pixel editor, updates the colour picker
// and may clear the undo chains. The frame owns _pEditedIcon, and ReplaceIcon takes over the icon
// it is given even when it refuses it. Button ids carry the image index, so building and clicking
// must use the same offset.
bool CIconEditMainFrame::ReplaceIcon(CEditedIcon* pNewIcon)
{
    if (!pNewIcon)
        return false;
    HWND hWnd = GetFrameHWnd();
    int nCount = pNewIcon->GetImageCount();
    String strPath = pNewIcon->GetCoFilePath();
    if (nCount <= 0) {
        const wchar_t* wszPath = strPath.Value() ? strPath.Value() : L"";
        String strText = String::Format(L"The icon file '{0}' does not contain any icon image.", wszPath, NULL, NULL,
                                        NULL);
        Quor_Wrapper::CWnd::MessageBox(hWnd, strText, String(), MB_ICONERROR);
        // Ownership came with the call, so the refused icon is deleted here and the current one
        // stays.
        DeleteClient(pNewIcon);
        return false;
    }
    SetFileNameToWindowTitle(strPath);
    // Without an old icon the count is -1, which differs from 16 or 256 and so leads to a palette
    // reset. Going from 16 to 16 only refreshes the palette, from 16 to 256 resets it.
    int nOldColors = _pEditedIcon ? _pEditedIcon->GetImageColorCount(_pEditedIcon->GetActiveImageIndex()) : -1;
    int nNewColors = pNewIcon->GetImageColorCount(pNewIcon->GetActiveImageIndex());
    CEditedIcon* pOldIcon = _pEditedIcon;
    _pEditedIcon = pNewIcon;
    RefreshEditor(hWnd, true, nOldColors != nNewColors, true);
    // The old icon goes last, when the pixel editor has already been given an image of the new
    // one.
    DeleteClient(pOldIcon);
    return true;
}

void CIconEditMainFrame::RefreshEditor(HWND hWnd, bool bRebuildImageList, bool bResetPalette, bool bClearUndoRedo)
{
    if (bRebuildImageList) {
        ClearImageList();
        RebuildImageList(hWnd);
    }
    if (_pImageListCol && _pEditedIcon) {
        // The active image's button (after "Start") gets the keyboard focus.
        Quor_Wrapper::CLayouterCell* pCell = _pImageListCol->First();
        if (pCell) {
            // Window 0 is Start, so image 0 is window 1. The walk goes on past the target because
            // each wrapper has to be released, and the next one is fetched before that.
            int nTarget = _pEditedIcon->GetActiveImageIndex() + 1;
            int nNumber = 0;
            Quor_Wrapper::CWnd* pWnd = pCell->GetFirstRegisteredWindow();
            while (pWnd) {
                if (nNumber == nTarget)
                    ::SetFocus(pWnd->GetHWnd());
                Quor_Wrapper::CWnd* pNext = pCell->GetNextRegisteredWindow(pWnd);
                Quor_Wrapper::CWnd::DestructWeak(pWnd);
                pWnd = pNext;
                nNumber++;
            }
            DeleteClient(pCell);
        }
    }
    if (_pPixelEdit && _pEditedIcon)
        _pPixelEdit->SetIconImage(_pEditedIcon->GetImage(_pEditedIcon->GetActiveImageIndex()));
    if (bResetPalette)
        ResetColorPicker(hWnd);
    else
        RefreshColorPicker();
    if (hWnd)
        ::InvalidateRect(hWnd, NULL, TRUE);
    if (bClearUndoRedo && _pPixelEdit) {
        _pPixelEdit->ClearRedoChain();
        _pPixelEdit->ClearUndoChain();
    }
    UpdateUndoRedoState();
}

void CIconEditMainFrame::ClearImageList()
{
    if (!_pImageListCol)
        return;
    // The removal happens in the condition; the loop ends when RemoveLast reports nothing more
    // removed.
    while (_pImageListCol->RemoveLast(true)) {
    }
}

// Only adds, so ClearImageList has to run first, as it does in RefreshEditor; otherwise the column
// would keep the old buttons beside the new ones.
void CIconEditMainFrame::RebuildImageList(HWND hWnd)
{
    if (!_pEditedIcon || !_pImageListCol)
        return;
    int nCount = _pEditedIcon->GetImageCount();
    if (nCount <= 0)
        return;

    POINT ptOrigin = {0, 0};
    SIZE sizeStart = {50, 24};
    Quor_Wrapper::CButton* pStart =
        Quor_Wrapper::CButton::ConstructOwnerdrawButton(hWnd, IDC_IMAGEBUTTON_START, ptOrigin, sizeStart, 1, 0);
    if (!pStart)
        return;
    pStart->SetOwnerdrawOrientation(0);
    pStart->SetOwnerdrawOrder(1);
    pStart->SetFont(L"MS Sans Serif", 7, 400);
    pStart->SetText(L"Start");
    Quor_Wrapper::CLayouterCell* pCell =
        _pImageListCol->AddCellVariableDimension(L"ImageButton", pStart->GetImplementation(), 1.0f, 28);
    // The cell owns the window now.
    DeleteClient(pStart);
    if (!pCell)
        return;

    std::vector<void*> buttons;
    int nLastHeight = 50;
    int nActive = _pEditedIcon->GetActiveImageIndex();
    for (int i = 0; i < nCount; i++) {
        ICONIMAGE* pImage = _pEditedIcon->GetImage(i);
        if (!pImage)
            continue;
        // The picture's height plus 34, but at least 50: a height of 16 gives 50, 32 gives 66, 48
        // gives 82.
        int nHeight = (int)pImage->iiHeader.biHeight + 34;
        if (nHeight < 50)
            nHeight = 50;
        SIZE size = {50, nHeight};
        // WS_GROUP on the first button starts the radio group, so that checking one image's button
        // unchecks the others.
        DWORD dwKind = i == 0 ? (WS_GROUP | BS_AUTORADIOBUTTON) : BS_AUTORADIOBUTTON;
        Quor_Wrapper::CButton* pButton = Quor_Wrapper::CButton::ConstructOwnerdrawButton(
            hWnd, IDC_IMAGEBUTTON_FIRST + (UINT)i, ptOrigin, size, 1, dwKind);
        if (!pButton)
            continue;
        pButton->SetOwnerdrawOrientation(0);
        pButton->SetOwnerdrawOrder(1);
        // Asks for the right-button release that HandleWindowMessage answers with the shortcut
        // menu.
        pButton->SetStateSensitivityRButtonUp(1);
        if (i == nActive)
            pButton->SetChecked(1);
        pButton->SetFont(L"MS Sans Serif", 7, 400);
        String strText = String::Printf(64, L"%d x %d @ %d", (int)pImage->iiHeader.biWidth,
                                        (int)pImage->iiHeader.biHeight, _pEditedIcon->GetImageColorCount(i), 0, 0);
        pButton->SetText(strText);
        HICON hIcon = Quor_Wrapper::CIcon::CreateDDBIconFromImage(pImage, 1);
        if (hIcon)
            pButton->SetIcon(hIcon, 0);
        // The library's own object is collected, since the wrapper is deleted at the end of this
        // round.
        buttons.push_back(pButton->GetImplementation());
        nLastHeight = nHeight;
        DeleteClient(pButton);
    }
    if (!buttons.empty())
        pCell->UpgradeToMultipeWindows(buttons.data(), (int)buttons.size(), 3, 50, nLastHeight, 1);
    pCell->SetPadding(2, 2, 2, 2);
    DeleteClient(pCell);

    RECT rc;
    // The buttons were all created at 0, 0; a size message without a real resize makes the frame
    // lay them out.
    if (hWnd && ::GetWindowRect(hWnd, &rc))
        ::SendMessageW(hWnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(rc.right - rc.left, rc.bottom - rc.top));
}

void CIconEditMainFrame::ResetColorPicker(HWND hWnd)
{
    (void)hWnd;
    ForgetActiveImageFacts();
    if (!_pColorPicker || !_pEditedIcon)
        return;
    int nActive = _pEditedIcon->GetActiveImageIndex();
    int nColors = _pEditedIcon->GetImageColorCount(nActive);
    if (!IsIndexedColorCount(nColors))
        return;
    // One cell per palette entry: 8 by 2 for 16 colours, 16 by 16 for 256.
    SIZE cells = nColors == 16 ? SIZE{8, 2} : SIZE{16, 16};
    _pColorPicker->SetCellCount(cells);
    for (int i = 0; i < nColors; i++)
        _pColorPicker->SetColor(i, _pEditedIcon->GetImagePaletteColorRef(nActive, i));
    // Picker and icon each keep an active colour index, and the two must name the same entry.
    _pColorPicker->SetActiveColorIndex(0);
    _pEditedIcon->SetActiveColorIndex(0);
}

void CIconEditMainFrame::RefreshColorPicker()
{
    ForgetActiveImageFacts();
    if (!_pColorPicker || !_pEditedIcon)
        return;
    int nActive = _pEditedIcon->GetActiveImageIndex();
    int nColors = _pEditedIcon->GetImageColorCount(nActive);
    for (int i = 0; i < nColors; i++)
        _pColorPicker->SetColor(i, _pEditedIcon->GetImagePaletteColorRef(nActive, i));
    SyncActiveColor(IDC_COLORPICKER);
}

void CIconEditMainFrame::SelectImageByButton(UINT uButtonId)
{
    if (!_pEditedIcon)
        return;
    // The high word of a command's wParam can hold a notification code, so only the low word is
    // the id.
    int nId = (int)LOWORD(uButtonId);
    if (nId == (int)IDC_IMAGEBUTTON_START)
        return;
    int nIndex = nId - (int)IDC_IMAGEBUTTON_FIRST;
    if (nIndex < 0 || nIndex >= _pEditedIcon->GetImageCount())
        return;
    // Read before the active index moves, or the old image's count would be lost.
    int nOldColors = _pEditedIcon->GetImageColorCount(_pEditedIcon->GetActiveImageIndex());
    int nNewColors = _pEditedIcon->GetImageColorCount(nIndex);
    if (_pEditedIcon->SetActiveImageIndex(nIndex) < 0)
        return;
    RefreshEditor(GetFrameHWnd(), false, nOldColors != nNewColors, true);
}

bool CIconEditMainFrame::OnColorPickerNotify(WPARAM wParam, NMHDR* pNotify)
{
    (void)wParam;
    if (!pNotify || pNotify->code != WM_LBUTTONDBLCLK)
        return false;
    if (!_pColorPicker || !_pEditedIcon || !_pPixelEdit)
        return false;
    HWND hWnd = GetFrameHWnd();
    int nIndex = _pColorPicker->GetActiveColorIndex();
    COLORREF crOld = _pColorPicker->GetColor(nIndex);
    COLORREF crNew = Quor_Wrapper::CWnd::GetColorDialog(hWnd, crOld);
    // A real COLORREF has 0 in its top byte, so 0xFF000000 cannot be a chosen colour and is taken
    // as no choice.
    if (crNew == 0xFF000000 || crNew == crOld)
        return false;
    int nColors = _pEditedIcon->GetImageColorCount(_pEditedIcon->GetActiveImageIndex());
    if (IsIndexedColorCount(nColors) && _pPixelEdit->SetPaletteColor(nIndex, crNew))
        MarkIconChanged();
    // Reads the colours back from the icon, so that after a refused change the picker still shows
    // the true palette.
    RefreshColorPicker();
    ::InvalidateRect(_pColorPicker->GetHWnd(), NULL, TRUE);
    ::InvalidateRect(_pPixelEdit->GetHWnd(), NULL, TRUE);
    UpdateUndoRedoState();
    return true;
}
