// IconEditTools.cpp - the drawing tools: pixel-editor notifications, tool selection, the active
// colour and the Undo and Redo state.
#include "Zembrax_Icon_Editor/IconEditMainFrame.h"

#include "Quor_Wrapper/QuorMenuAPI.h"
#include "Quor_Wrapper/QuorWindowAPI.h"
#include "Zembrax_Icon_Editor/EditedIcon.h"

#include <commctrl.h>

#include <string>

using Quor_Wrapper::String;

namespace {

// Parts of the status bar whose new texts are still to be drawn.
struct PendingBarParts {
    HWND hBar;
    unsigned uParts;
    bool bTimer;
};
PendingBarParts g_pendingBarParts = {NULL, 0, false};
// A timer id of the bar's window that the bar itself does not use.
const UINT_PTR kBarRepaintTimer = 0x5142;
// How long the drawing of new status texts may wait: the bar shows a fast drag at 25 frames a
// second.
const UINT kBarRepaintMs = 40;

void CALLBACK RepaintBarParts(HWND hBar, UINT, UINT_PTR uId, DWORD)
{
    try {
        ::KillTimer(hBar, uId);
        const unsigned uParts = g_pendingBarParts.hBar == hBar ? g_pendingBarParts.uParts : 0;
        g_pendingBarParts = {NULL, 0, false};
        for (int i = 0; uParts >> i; i++) {
            RECT rc;
            if (((uParts >> i) & 1) && ::SendMessageW(hBar, SB_GETRECT, (WPARAM)i, (LPARAM)&rc))
                ::InvalidateRect(hBar, &rc, FALSE);
        }
    } catch (...) {
    }
}

// The status bar draws a part at once whenever its text changes, about two milliseconds each
// here: for every cell of a fast drag, longer than the time between the pointer's moves. While an
// object of this class lives the bar does not draw; afterwards whatever the bar had to draw before
// is invalidated again, and the parts whose texts changed are drawn within kBarRepaintMs.
class CStatusBarBatch {
public:
    explicit CStatusBarBatch(HWND hBar) : _hBar(hBar && ::IsWindowVisible(hBar) ? hBar : NULL), _hPending(NULL)
    {
        if (!_hBar)
            return;
        _hPending = ::CreateRectRgn(0, 0, 0, 0);
        if (_hPending && ::GetUpdateRgn(_hBar, _hPending, FALSE) <= NULLREGION) {
            ::DeleteObject(_hPending);
            _hPending = NULL;
        }
        for (int i = 0; i < kParts; i++)
            _astrOld[i] = PartText(i);
        ::SendMessageW(_hBar, WM_SETREDRAW, FALSE, 0);
    }
    ~CStatusBarBatch()
    {
        if (!_hBar)
            return;
        ::SendMessageW(_hBar, WM_SETREDRAW, TRUE, 0);
        if (_hPending) {
            ::InvalidateRgn(_hBar, _hPending, TRUE);
            ::DeleteObject(_hPending);
        }
        unsigned uChanged = 0;
        for (int i = 0; i < kParts; i++)
            if (PartText(i) != _astrOld[i])
                uChanged |= 1u << i;
        if (!uChanged)
            return;
        if (g_pendingBarParts.hBar != _hBar)
            g_pendingBarParts = {_hBar, 0, false};
        g_pendingBarParts.uParts |= uChanged;
        if (!g_pendingBarParts.bTimer)
            g_pendingBarParts.bTimer = ::SetTimer(_hBar, kBarRepaintTimer, kBarRepaintMs, RepaintBarParts) != 0;
        if (!g_pendingBarParts.bTimer)
            RepaintBarParts(_hBar, WM_TIMER, kBarRepaintTimer, 0);
    }
    CStatusBarBatch(const CStatusBarBatch&) = delete;
    CStatusBarBatch& operator=(const CStatusBarBatch&) = delete;

private:
    static const int kParts = 4;

    std::wstring PartText(int nPart) const
    {
        std::wstring str((size_t)LOWORD(::SendMessageW(_hBar, SB_GETTEXTLENGTHW, (WPARAM)nPart, 0)) + 1, L'\0');
        ::SendMessageW(_hBar, SB_GETTEXTW, (WPARAM)nPart, (LPARAM)&str[0]);
        str.resize(wcslen(str.c_str()));
        return str;
    }

    HWND _hBar;
    HRGN _hPending;
    std::wstring _astrOld[kParts];
};

} // namespace

void CIconEditMainFrame::OnPixelEditNotify(WPARAM wParam, NMPIXELEDIT* pNotify)
{
    (void)wParam;
    if (!_pPixelEdit || !_pEditedIcon || !pNotify)
        return;
    // A stroke reads what it needs of the image afresh at its press; its moves reuse it.
    if (pNotify->hdr.code == WM_LBUTTONDOWN)
        ForgetActiveImageFacts();
    int nColors = GetActiveImageColorCount();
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
            CStatusBarBatch batch(::GetDlgItem(GetFrameHWnd(), IDC_STATUSBAR));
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
    if (!_bPickerValueKnown) {
        const COLORREF clr =
            _pColorPicker ? _pColorPicker->GetColor(_pColorPicker->GetActiveColorIndex()) : RGB(0, 0, 0);
        _dwPickerValue = 0xFF000000u | ((DWORD)GetRValue(clr) << 16) | ((DWORD)GetGValue(clr) << 8) | GetBValue(clr);
        _bPickerValueKnown = true;
    }
    return _dwPickerValue;
}

DWORD CIconEditMainFrame::GetErasedValue(bool bIndexed)
{
    // Windows draws a pixel under a set mask bit by XOR with its colour: only black draws nothing.
    if (!bIndexed)
        return 0;
    GetActiveImageColorCount();
    const int nBlack = _nImageBlackIndex;
    return nBlack >= 0 ? (DWORD)nBlack : (DWORD)_pEditedIcon->GetActiveColorIndex();
}

void CIconEditMainFrame::ForgetActiveImageFacts()
{
    _bImageFactsKnown = false;
    _bPickerValueKnown = false;
}

int CIconEditMainFrame::GetActiveImageColorCount()
{
    if (!_pEditedIcon)
        return -1;
    // Each of these is a traced call of the library: asked per move, their trace lines would hold
    // up a fast drag.
    if (!_bImageFactsKnown) {
        _nImageColorCount = _pEditedIcon->GetImageColorCount(_pEditedIcon->GetActiveImageIndex());
        _nImageBlackIndex = IsIndexedColorCount(_nImageColorCount) ? _pEditedIcon->GetActiveBlackColorIndex() : -1;
        _bImageFactsKnown = true;
    }
    return _nImageColorCount;
}

// Makes the tool exclusive in menu and tool bar by unchecking the others, then stores it for
// OnPixelEditNotify.
void CIconEditMainFrame::SelectTool(UINT uToolId)
{
    // Both loops rely on the tool ids being consecutive, from 401 to 405. A tool numbered outside
    // that range would never be checked or unchecked.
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
    // The picker's active cell may have changed.
    _bPickerValueKnown = false;
    if (!_pColorPicker || !_pEditedIcon)
        return;
    int nColors = GetActiveImageColorCount();
    if (!IsIndexedColorCount(nColors))
        return;
    _pEditedIcon->SetActiveColorIndex(_pColorPicker->GetActiveColorIndex());
}

// Derives the state from the pixel editor's two chains each time and keeps no copy, so it has to
// be called after whatever changes them.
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
