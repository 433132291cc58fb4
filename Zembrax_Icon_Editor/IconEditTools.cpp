// IconEditTools.cpp - the drawing tools: pixel-editor notifications, tool selection, the active
// colour and the Undo and Redo state.
#include "Zembrax_Icon_Editor/IconEditMainFrame.h"

#include "Quor_Wrapper/QuorMenuAPI.h"
#include "Quor_Wrapper/QuorWindowAPI.h"
#include "Zembrax_Icon_Editor/EditedIcon.h"

using Quor_Wrapper::String;

void CIconEditMainFrame::OnPixelEditNotify(WPARAM wParam, NMPIXELEDIT* pNotify)
{
    (void)wParam;
    if (!_pPixelEdit || !_pEditedIcon || !pNotify)
        return;
    int nColors = _pEditedIcon->GetImageColorCount(_pEditedIcon->GetActiveImageIndex());
    bool bIndexed = IsIndexedColorCount(nColors);
    UINT uCode = pNotify->hdr.code;
    if (uCode == WM_LBUTTONDOWN || uCode == WM_MOUSEMOVE) {
        LONG lColumn = pNotify->lColumn;
        LONG lRow = pNotify->lRow;
        HWND hEditor = pNotify->hdr.hwndFrom;
        bool bDrag = uCode == WM_MOUSEMOVE;
        switch (_uCurrentTool) {
        case IDC_TOOL_PEN:
            if (_pPixelEdit->SetPixel(lColumn, lRow, GetPaintValue(bIndexed), 0, bDrag ? 1 : 0)) {
                ::InvalidateRect(hEditor, NULL, TRUE);
                MarkIconChanged();
            }
            break;
        case IDC_TOOL_ERASER:
            if (_pPixelEdit->SetPixel(lColumn, lRow, GetErasedValue(bIndexed), 1, bDrag ? 1 : 0)) {
                ::InvalidateRect(hEditor, NULL, TRUE);
                MarkIconChanged();
            }
            break;
        case IDC_TOOL_FILL:
            if (_pPixelEdit->Fill(lColumn, lRow, GetPaintValue(bIndexed))) {
                ::InvalidateRect(hEditor, NULL, TRUE);
                MarkIconChanged();
            }
            break;
        default:
            break;
        }

        DWORD dwColor = 0;
        BYTE bMask = 0;
        _pPixelEdit->GetPixel(lColumn, lRow, &dwColor, &bMask);

        if (_uCurrentTool == IDC_TOOL_PIPETTE && bIndexed) {
            if (_pColorPicker) {
                _pColorPicker->SetActiveColorIndex((int)dwColor);
                ::InvalidateRect(_pColorPicker->GetHWnd(), NULL, TRUE);
            }
            SyncActiveColor(IDC_COLORPICKER);
        } else if (_uCurrentTool == IDC_TOOL_SELECT) {
            bool bChanged = bDrag ? _pPixelEdit->SetSelectionTerminus(lColumn, lRow)
                                  : _pPixelEdit->SetSelectionOrigin(lColumn, lRow);
            if (bChanged)
                ::InvalidateRect(hEditor, NULL, TRUE);
        }

        if (_pStatusBar) {
            _pStatusBar->SetText(0, String::Printf(64, L"X: %3d", (int)lColumn, 0, 0, 0, 0));
            _pStatusBar->SetText(1, String::Printf(64, L"Y: %3d", (int)lRow, 0, 0, 0, 0));
            if (bIndexed) {
                DWORD dwEntry = _pPixelEdit->GetColorTableAARRGGBB((int)dwColor);
                _pStatusBar->SetText(2, String::Printf(64, L"Color: %3d  |  R/G/B: %3d/%3d/%3d", (int)dwColor,
                                                       (int)((dwEntry >> 16) & 0xFF), (int)((dwEntry >> 8) & 0xFF),
                                                       (int)(dwEntry & 0xFF), 0));
            } else {
                _pStatusBar->SetText(2, String::Printf(64, L"R/G/B: %3d/%3d/%3d", (int)((dwColor >> 16) & 0xFF),
                                                       (int)((dwColor >> 8) & 0xFF), (int)(dwColor & 0xFF), 0, 0));
            }
            _pStatusBar->SetText(3, String::Printf(64, L"Mask: %d", bMask ? 1 : 0, 0, 0, 0, 0));
        }
    }
    UpdateUndoRedoState();
}

DWORD CIconEditMainFrame::GetPaintValue(bool bIndexed)
{
    if (bIndexed)
        return (DWORD)_pEditedIcon->GetActiveColorIndex();
    // Pixels without a palette hold 0xAARRGGBB: the picker's colour, opaque.
    const COLORREF clr = _pColorPicker ? _pColorPicker->GetColor(_pColorPicker->GetActiveColorIndex()) : RGB(0, 0, 0);
    return 0xFF000000u | ((DWORD)GetRValue(clr) << 16) | ((DWORD)GetGValue(clr) << 8) | GetBValue(clr);
}

DWORD CIconEditMainFrame::GetErasedValue(bool bIndexed)
{
    // Windows draws a pixel under a set mask bit by XOR with its colour: only black draws nothing.
    if (!bIndexed)
        return 0;
    const int nBlack = _pEditedIcon->GetActiveBlackColorIndex();
    return nBlack >= 0 ? (DWORD)nBlack : (DWORD)_pEditedIcon->GetActiveColorIndex();
}

void CIconEditMainFrame::SelectTool(UINT uToolId)
{
    for (UINT uId = IDC_TOOL_PEN; uId <= IDC_TOOL_SELECT; uId++) {
        if (_pToolMenu)
            _pToolMenu->CheckMenuItem(uId, uId == uToolId);
    }
    for (UINT uId = IDC_TOOL_PEN; uId <= IDC_TOOL_SELECT; uId++) {
        if (_pToolBar)
            _pToolBar->CheckButton((int)uId, uId == uToolId ? 1 : 0);
    }
    _uCurrentTool = uToolId;
    if (_pEditedIcon)
        _pEditedIcon->SetDrawOpaque(uToolId != IDC_TOOL_ERASER);
}

void CIconEditMainFrame::SyncActiveColor(UINT uControlId)
{
    (void)uControlId;
    if (!_pColorPicker || !_pEditedIcon)
        return;
    int nColors = _pEditedIcon->GetImageColorCount(_pEditedIcon->GetActiveImageIndex());
    if (!IsIndexedColorCount(nColors))
        return;
    _pEditedIcon->SetActiveColorIndex(_pColorPicker->GetActiveColorIndex());
}

void CIconEditMainFrame::UpdateUndoRedoState()
{
    if (!_pPixelEdit)
        return;
    bool bUndo = (ULONG)_pPixelEdit->CountUndoChain() > 0;
    bool bRedo = (ULONG)_pPixelEdit->CountRedoChain() > 0;
    if (_pEditMenu) {
        _pEditMenu->EnableMenuItem(IDC_UNDO, bUndo ? MF_ENABLED : MF_GRAYED);
        _pEditMenu->EnableMenuItem(IDC_REDO, bRedo ? MF_ENABLED : MF_GRAYED);
    }
    if (_pToolBar) {
        _pToolBar->EnableButton(IDC_UNDO, bUndo ? 1 : 0);
        _pToolBar->EnableButton(IDC_REDO, bRedo ? 1 : 0);
    }
}
