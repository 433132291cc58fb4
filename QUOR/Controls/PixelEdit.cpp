// PixelEdit.cpp - the pixel editor window, its window procedure, painting and exports.
#include "QUOR/Controls/PixelEdit.h"

#include "QUOR/App.h"
#include "QUOR/Console.h"
#include "QUOR/Exception.h"
#include "QUOR/ExceptionSlot.h"
#include "QUOR/ExportFrame.h"
#include "QUOR/GDI/Icon.h"

#include <algorithm>

namespace Quor {

const wchar_t* const kPixelEditClassName = L"PixelEditWindow";

namespace {

// Use count of the window class: live pixel editors that acquired it.
CWndClassUse g_classUse;

const COLORREF kLightMarkerColor = RGB(192, 182, 182);
const COLORREF kDarkMarkerColor = RGB(64, 64, 64);

// Paint coordinates computed in 64 bits, kept within the range GDI takes.
int Coord(LONGLONG v)
{
    const LONGLONG kLimit = 0x07FFFFFF;
    return (int)std::max(-kLimit, std::min(kLimit, v));
}

void FillRectangle(HDC hDC, LONGLONG l, LONGLONG t, LONGLONG r, LONGLONG b, HBRUSH hBrush)
{
    RECT rc = {Coord(l), Coord(t), Coord(r), Coord(b)};
    ::FillRect(hDC, &rc, hBrush);
}

void DrawLine(HDC hDC, LONGLONG x1, LONGLONG y1, LONGLONG x2, LONGLONG y2)
{
    ::MoveToEx(hDC, Coord(x1), Coord(y1), NULL);
    ::LineTo(hDC, Coord(x2), Coord(y2));
}

} // namespace

int CPixelEdit::GetClassUseCount() { return g_classUse.GetCount(); }

CPixelEdit::CPixelEdit(HWND hWndParent, HMENU hId, int x, int y, int cx, int cy, DWORD dwStyle)
    : _bEditable(true), _lZoom(4), _ptSelectionOrigin{0, 0}, _ptSelectionTerminus{0, 0}, _hLightMarkerPen(NULL),
      _hDarkMarkerPen(NULL), _lMarginLeft(2), _lMarginTop(2), _lMarginRight(2), _lMarginBottom(2),
      _bClassAcquired(false)
{
    if (!hWndParent)
        throw CArgumentException(L"CPixelEdit::CPixelEdit() Argument 'hWndParent' must not be NULL!");

    SetParentHWnd(hWndParent);
    _hLightMarkerPen = ::CreatePen(PS_SOLID, 1, kLightMarkerColor);
    _hDarkMarkerPen = ::CreatePen(PS_SOLID, 1, kDarkMarkerColor);
    _lMarginLeft = _lMarginTop = _lMarginRight = _lMarginBottom = 2;
    _lPreferredChainSize = kDefaultPreferredChainSize;

    // A constructor that throws runs no destructor: give back what was taken so far.
    try {
        const HINSTANCE hInstance = AppInstance();
        if ((HINSTANCE)::GetWindowLongPtrW(hWndParent, GWLP_HINSTANCE) != hInstance) {
            CConsole::WriteColored(QUOR_COLOR_ERROR,
                                   L"CPixelEdit::CPixelEdit() Instance handle to register is not valid!\n");
            throw CWinException(L"CPixelEdit::CPixelEdit() Instance handle to register is not valid!");
        }

        WNDCLASSEXW wc;
        ZeroMemory(&wc, sizeof(wc));
        wc.cbSize = sizeof(wc);
        wc.style = CS_GLOBALCLASS | CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = StaticPixelEditWindowProc;
        wc.hInstance = hInstance;
        wc.hCursor = ::LoadCursorW(NULL, IDC_ARROW);
        wc.hbrBackground = ::GetSysColorBrush(COLOR_BTNFACE);
        wc.lpszClassName = kPixelEditClassName;
        bool bRegistered = false;
        if (!g_classUse.Acquire(wc, &bRegistered)) {
            CConsole::WriteColoredFws(QUOR_COLOR_ERROR,
                                      L"CPixelEdit::CPixelEdit() Registration of WNDCLASS '%ls' failed!\n",
                                      kPixelEditClassName);
            throw CWinException(L"CPixelEdit::CPixelEdit() Unable to register class!");
        }
        _bClassAcquired = true;
        if (bRegistered)
            CConsole::WriteColoredFws(QUOR_COLOR_INFORMATION,
                                      L"CPixelEdit::CPixelEdit() Registration of WNDCLASS '%ls' succeeded.\n",
                                      kPixelEditClassName);

        HWND hWnd = CreateBoundWindow(0, kPixelEditClassName, NULL, dwStyle | WS_CHILD | WS_VISIBLE, x, y, cx, cy,
                                      hWndParent, hId, hInstance, NULL);
        if (!hWnd) {
            const DWORD dwError = ::GetLastError();
            CConsole::WriteColoredFdw(QUOR_COLOR_ERROR,
                                      L"CPixelEdit::CPixelEdit() Window creation not successful! Error code is: %d\n",
                                      dwError);
            throw CWinException(L"CPixelEdit: Window creation not successful!\n");
        }
        SetHWnd(hWnd);
    } catch (...) {
        DeletePens();
        if (_bClassAcquired) {
            g_classUse.Release(kPixelEditClassName);
            _bClassAcquired = false;
        }
        if (CApp* pApp = CApp::GetInstance())
            pApp->RemoveWndFromMapHWND(this);
        throw;
    }

    CConsole::WriteColoredFi(QUOR_COLOR_INFORMATION,
                             L"CPixelEdit::CPixelEdit() Creation of window with 'hWnd' %d succeeded.\n",
                             (int)(INT_PTR)GetHWnd());
    ::PostMessageW(GetHWnd(), GetWindowCreatedMessage(), 0, 0);
}

CPixelEdit::~CPixelEdit()
{
    ClearUndoChain();
    ClearRedoChain();
    DeletePens();
    if (_bClassAcquired) {
        _bClassAcquired = false;
        // Reported only when the class really went: windows of it may still exist.
        if (g_classUse.Release(kPixelEditClassName))
            CConsole::WriteColoredFws(QUOR_COLOR_INFORMATION,
                                      L"CPixelEdit::~CPixelEdit() De-registration of WNDCLASS '%ls' succeeded.\n",
                                      kPixelEditClassName);
    }
    ReleaseHWnd();
    CConsole::WriteColoredFi(QUOR_COLOR_INFORMATION,
                             L"CPixelEdit::~CPixelEdit() Destruction of window with 'hWnd' %d succeeded.\n",
                             (int)(INT_PTR)GetReleasedHWnd());
}

void CPixelEdit::DeletePens()
{
    if (_hLightMarkerPen) {
        ::DeleteObject(_hLightMarkerPen);
        _hLightMarkerPen = NULL;
    }
    if (_hDarkMarkerPen) {
        ::DeleteObject(_hDarkMarkerPen);
        _hDarkMarkerPen = NULL;
    }
}

// ---------------------------------------------------------------------------------------------
// Image, zoom and selection
// ---------------------------------------------------------------------------------------------

bool CPixelEdit::SetIconImage(ICONIMAGE* pImage)
{
    if (!_bEditable)
        return false;
    CPixelEditing::SetIconImage(pImage);
    _ptSelectionOrigin.x = _ptSelectionOrigin.y = 0;
    _ptSelectionTerminus.x = _ptSelectionTerminus.y = 0;
    return true;
}

void CPixelEdit::SetZoom(LONG lZoom)
{
    // A negative zoom would make the cell pitch zero or negative.
    if (lZoom < 0 || lZoom > kMaxZoom || lZoom == _lZoom)
        return;
    _lZoom = lZoom;
    if (GetHWnd())
        ::InvalidateRect(GetHWnd(), NULL, TRUE);
}

bool CPixelEdit::SetSelectionOrigin(LONG lColumn, LONG lRow)
{
    const bool bChanged = _ptSelectionOrigin.x != lColumn || _ptSelectionOrigin.y != lRow ||
                          _ptSelectionTerminus.x != lColumn || _ptSelectionTerminus.y != lRow;
    _ptSelectionOrigin.x = _ptSelectionTerminus.x = lColumn;
    _ptSelectionOrigin.y = _ptSelectionTerminus.y = lRow;
    return bChanged;
}

bool CPixelEdit::SetSelectionTerminus(LONG lColumn, LONG lRow)
{
    const bool bChanged = _ptSelectionTerminus.x != lColumn || _ptSelectionTerminus.y != lRow;
    _ptSelectionTerminus.x = lColumn;
    _ptSelectionTerminus.y = lRow;
    return bChanged;
}

// ---------------------------------------------------------------------------------------------
// Mouse
// ---------------------------------------------------------------------------------------------

bool CPixelEdit::HitTest(int x, int y, LONG* plColumn, LONG* plRow) const
{
    x -= _lMarginLeft;
    y -= _lMarginTop;
    if (x < 0 || y < 0 || !_pImage)
        return false;
    const LONG lPitch = _lZoom + 1;
    const LONG lColumn = x / lPitch;
    const LONG lRow = y / lPitch;
    if (lColumn >= _pImage->iiHeader.biWidth || lRow >= _pImage->iiHeader.biHeight)
        return false;
    if (plColumn)
        *plColumn = lColumn;
    if (plRow)
        *plRow = lRow;
    return true;
}

void CPixelEdit::NotifyCell(LPARAM lParam, UINT uCode)
{
    const int x = (short)LOWORD(lParam);
    const int y = (short)HIWORD(lParam);
    LONG lColumn = 0;
    LONG lRow = 0;
    if (!HitTest(x, y, &lColumn, &lRow))
        return;
    NMPIXELEDIT nm;
    ZeroMemory(&nm, sizeof(nm));
    nm.hdr.hwndFrom = GetHWnd();
    nm.hdr.idFrom = (UINT_PTR)(LONG_PTR)::GetWindowLongW(GetHWnd(), GWL_ID);
    nm.hdr.code = uCode;
    nm.lColumn = lColumn;
    nm.lRow = lRow;
    // Called from inside a window procedure: an exception the parent's procedure catches goes to
    // the library code whose system call dispatched the message to this window.
    ::SendMessageW(GetParentHWnd(), WM_NOTIFY, nm.hdr.idFrom, (LPARAM)&nm);
}

LRESULT CPixelEdit::OnEraseBackground(WPARAM, LPARAM) { return 0; }

LRESULT CPixelEdit::OnLButtonDown(WPARAM, LPARAM lParam)
{
    NotifyCell(lParam, WM_LBUTTONDOWN);
    return 0;
}

LRESULT CPixelEdit::OnMouseMove(WPARAM wParam, LPARAM lParam)
{
    if (wParam & MK_LBUTTON)
        NotifyCell(lParam, WM_MOUSEMOVE);
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Painting
// ---------------------------------------------------------------------------------------------

LRESULT CPixelEdit::OnPaint(CPaintContext* pContext)
{
    if (!pContext)
        return 0;
    HDC hDC = pContext->GetHDC();
    if (!hDC)
        return 0;
    const RECT R = pContext->GetRect();
    const bool bImage = _pImage != NULL;
    const LONGLONG W = bImage ? _pImage->iiHeader.biWidth : 0;
    const LONGLONG H = bImage ? _pImage->iiHeader.biHeight : 0;
    const LONGLONG p = (LONGLONG)_lZoom + 1;
    const LONGLONG gx = (LONGLONG)R.left + _lMarginLeft;
    const LONGLONG gy = (LONGLONG)R.top + _lMarginTop;

    // 1. Background around the grid.
    HBRUSH hFace = ::CreateSolidBrush(::GetSysColor(COLOR_BTNFACE) & 0x00FFFFFF);
    if (!bImage) {
        ::FillRect(hDC, &R, hFace);
    } else {
        const LONGLONG gridRight = p * W + _lMarginLeft + 1;
        const LONGLONG gridBottom = p * H + _lMarginTop + 1;
        if (_lMarginLeft > 0)
            FillRectangle(hDC, R.left, R.top, _lMarginLeft, gridBottom, hFace);
        if (_lMarginTop > 0)
            FillRectangle(hDC, R.left, R.top, gridRight, _lMarginTop, hFace);
        if (gridBottom < R.bottom)
            FillRectangle(hDC, R.left, gridBottom, gridRight, R.bottom, hFace);
        if (gridRight < R.right)
            FillRectangle(hDC, gridRight, R.top, R.right, R.bottom, hFace);
    }
    ::DeleteObject(hFace);
    if (!bImage || W <= 0 || H <= 0 || !HasPixels())
        return 0;

    // 2. Cells.
    HGDIOBJ hOldPen = ::SelectObject(hDC, _hDarkMarkerPen);
    const WORD wBits = _pImage->iiHeader.biBitCount;
    const bool bPalette = (wBits == 4 || wBits == 8) && _pImage->iiColors;
    const LONG h = _lZoom / 2;
    for (LONG i = 0; i < (LONG)H; ++i) {
        for (LONG j = 0; j < (LONG)W; ++j) {
            const LONGLONG x = gx + j * p;
            const LONGLONG y = gy + i * p;
            DWORD dwValue = ReadColor(j, i);
            if (bPalette)
                dwValue = _pImage->iiColors[dwValue & 0xFF];
            const int s = (int)(dwValue & 0xFF) + (int)((dwValue >> 8) & 0xFF) + (int)((dwValue >> 16) & 0xFF);
            HBRUSH hBrush = ::CreateSolidBrush(CIcon::SwapRedBlue(dwValue) & 0x00FFFFFF);
            FillRectangle(hDC, x + 1, y + 1, x + p, y + p, hBrush);
            ::DeleteObject(hBrush);
            if (ReadMask(j, i)) {
                HGDIOBJ hPen;
                if (s < 192)
                    hPen = _hLightMarkerPen;
                else if (s < 384)
                    hPen = ::GetStockObject(WHITE_PEN);
                else if (s < 576)
                    hPen = ::GetStockObject(BLACK_PEN);
                else
                    hPen = _hDarkMarkerPen;
                ::SelectObject(hDC, hPen);
                DrawLine(hDC, x, y, x + p, y + p);
                if (_lZoom >= 6) {
                    DrawLine(hDC, x + h, y, x + p, y + p - h);
                    DrawLine(hDC, x, y + h, x + p - h, y + p);
                }
            }
        }
    }

    // 3. Grid.
    ::SelectObject(hDC, ::GetStockObject(BLACK_PEN));
    for (LONGLONG k = 0; k <= H; ++k)
        DrawLine(hDC, gx, gy + k * p, gx + p * W + 1, gy + k * p);
    for (LONGLONG l = 0; l <= W; ++l)
        DrawLine(hDC, gx + l * p, gy, gx + l * p, gy + p * H + 1);
    ::SelectObject(hDC, hOldPen);

    // 4. Selection outline.
    if (_ptSelectionOrigin.x != _ptSelectionTerminus.x || _ptSelectionOrigin.y != _ptSelectionTerminus.y) {
        HPEN hDash = ::CreatePen(PS_DASH, 1, RGB(255, 255, 255));
        ::SelectObject(hDC, hDash);
        const LONGLONG x1 = std::min(_ptSelectionOrigin.x, _ptSelectionTerminus.x);
        const LONGLONG y1 = std::min(_ptSelectionOrigin.y, _ptSelectionTerminus.y);
        const LONGLONG x2 = (LONGLONG)std::max(_ptSelectionOrigin.x, _ptSelectionTerminus.x) + 1;
        const LONGLONG y2 = (LONGLONG)std::max(_ptSelectionOrigin.y, _ptSelectionTerminus.y) + 1;
        ::MoveToEx(hDC, Coord(gx + p * x1), Coord(gy + p * y1), NULL);
        ::LineTo(hDC, Coord(gx + p * x2), Coord(gy + p * y1));
        ::LineTo(hDC, Coord(gx + p * x2), Coord(gy + p * y2));
        ::LineTo(hDC, Coord(gx + p * x1), Coord(gy + p * y2));
        ::LineTo(hDC, Coord(gx + p * x1), Coord(gy + p * y1));
        ::SelectObject(hDC, hOldPen);
        ::DeleteObject(hDash);
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Window procedures
// ---------------------------------------------------------------------------------------------

LRESULT CPixelEdit::PixelEditWindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    switch (uMsg) {
    case WM_MOUSEMOVE:
        OnMouseMove(wParam, lParam);
        return ::DefWindowProcW(hWnd, uMsg, wParam, lParam);
    case WM_LBUTTONDOWN:
        OnLButtonDown(wParam, lParam);
        return ::DefWindowProcW(hWnd, uMsg, wParam, lParam);
    case WM_ERASEBKGND: {
        const LRESULT lResult = OnEraseBackground(wParam, lParam);
        if (lResult != 1)
            return lResult;
        return ::DefWindowProcW(hWnd, uMsg, wParam, lParam);
    }
    case WM_PAINT: {
        CPaintPass pass(hWnd);
        RECT rcWindow = {0, 0, 0, 0};
        ::GetWindowRect(hWnd, &rcWindow);
        CPaintContext context(pass.GetPaintStruct(), rcWindow);
        OnPaint(&context);
        return 0;
    }
    default: {
        const LRESULT lResult = ::DefWindowProcW(hWnd, uMsg, wParam, lParam);
        ForgetDestroyedWindow(hWnd, uMsg);
        return lResult;
    }
    }
}

LRESULT CALLBACK CPixelEdit::StaticPixelEditWindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return GuardSystemCall(CWnd::NeutralResult(uMsg), [&]() -> LRESULT {
        // Only a pixel editor waiting for its window is bound here.
        CPixelEdit* pEdit = QueryFamily<CPixelEdit>(BindWindow(hWnd, QUOR_TYPEID_PIXELEDIT));
        if (!pEdit)
            return ::DefWindowProcW(hWnd, uMsg, wParam, lParam);
        return pEdit->PixelEditWindowProc(hWnd, uMsg, wParam, lParam);
    });
}

} // namespace Quor

// ---------------------------------------------------------------------------------------------
// Exports (no trace lines)
// ---------------------------------------------------------------------------------------------

using Quor::CPixelEdit;
using Quor::ExportCall;
using Quor::ExportCallVoid;
using Quor::kTraceNone;

QUOR_API CPixelEdit* CPixelEdit_ConstructIconEditor(HWND hWndParent, HMENU hId, int x, int y, int cx, int cy)
{
    return QUOR_CONSTRUCT(CPixelEdit, hWndParent, hId, x, y, cx, cy, (DWORD)WS_TABSTOP);
}

QUOR_API bool CPixelEdit_CheckType(CPixelEdit* pEdit) { return Quor::CheckTypeExport<CPixelEdit>(pEdit); }

QUOR_API bool CPixelEdit_SetIconImage(CPixelEdit* pEdit, ICONIMAGE* pImage)
{
    return ExportCall<CPixelEdit>(__func__, kTraceNone, pEdit, false,
                                  [&](CPixelEdit* p) { return p->SetIconImage(pImage); });
}

QUOR_API ICONIMAGE* CPixelEdit_GetIconImage(CPixelEdit* pEdit)
{
    return ExportCall<CPixelEdit>(__func__, kTraceNone, pEdit, (ICONIMAGE*)NULL,
                                  [&](CPixelEdit* p) { return p->GetIconImage(); });
}

QUOR_API void CPixelEdit_SetZoom(CPixelEdit* pEdit, LONG lZoom)
{
    ExportCallVoid<CPixelEdit>(__func__, kTraceNone, pEdit, [&](CPixelEdit* p) { p->SetZoom(lZoom); });
}

QUOR_API LONG CPixelEdit_GetZoom(CPixelEdit* pEdit)
{
    return ExportCall<CPixelEdit>(__func__, kTraceNone, pEdit, (LONG)1, [&](CPixelEdit* p) { return p->GetZoom(); });
}

QUOR_API bool CPixelEdit_GetPixel(CPixelEdit* pEdit, LONG lColumn, LONG lRow, DWORD* pdwColor, BYTE* pbMask)
{
    return ExportCall<CPixelEdit>(__func__, kTraceNone, pEdit, false,
                                  [&](CPixelEdit* p) { return p->GetPixel(lColumn, lRow, pdwColor, pbMask); });
}

QUOR_API bool CPixelEdit_SetPixel(CPixelEdit* pEdit, LONG lColumn, LONG lRow, DWORD dwColor, BYTE bMask,
                                  BYTE bAppendToLastAction)
{
    return ExportCall<CPixelEdit>(__func__, kTraceNone, pEdit, false, [&](CPixelEdit* p) {
        return p->SetPixel(lColumn, lRow, dwColor, bMask, bAppendToLastAction);
    });
}

QUOR_API bool CPixelEdit_Fill(CPixelEdit* pEdit, LONG lColumn, LONG lRow, DWORD dwColor)
{
    return ExportCall<CPixelEdit>(__func__, kTraceNone, pEdit, false,
                                  [&](CPixelEdit* p) { return p->Fill(lColumn, lRow, dwColor); });
}

QUOR_API bool CPixelEdit_ReplaceRegion(CPixelEdit* pEdit, HBITMAP hSource, RECT rcRegion, BYTE bFlipRows)
{
    return ExportCall<CPixelEdit>(__func__, kTraceNone, pEdit, false,
                                  [&](CPixelEdit* p) { return p->ReplaceRegion(hSource, rcRegion, bFlipRows); });
}

QUOR_API DWORD CPixelEdit_GetColorTableAARRGGBB(CPixelEdit* pEdit, int nIndex)
{
    return ExportCall<CPixelEdit>(__func__, kTraceNone, pEdit, (DWORD)0,
                                  [&](CPixelEdit* p) { return p->GetColorTableAARRGGBB(nIndex); });
}

QUOR_API bool CPixelEdit_GetPaletteColor(CPixelEdit* pEdit, int nIndex, DWORD* pdwColor)
{
    return ExportCall<CPixelEdit>(__func__, kTraceNone, pEdit, false, [&](CPixelEdit* p) {
        DWORD dwEntry = 0;
        if (!p->GetPaletteColor(nIndex, &dwEntry))
            return false;
        if (pdwColor)
            *pdwColor = Quor::CIcon::SwapRedBlue(dwEntry);
        return true;
    });
}

QUOR_API bool CPixelEdit_SetPaletteColor(CPixelEdit* pEdit, int nIndex, COLORREF crColor)
{
    return ExportCall<CPixelEdit>(__func__, kTraceNone, pEdit, false,
                                  [&](CPixelEdit* p) { return p->SetPaletteColor(nIndex, Quor::CIcon::SwapRedBlue(crColor)); });
}

QUOR_API POINT CPixelEdit_GetSelectionOrigin(CPixelEdit* pEdit)
{
    const POINT ptNone = {0, 0};
    return ExportCall<CPixelEdit>(__func__, kTraceNone, pEdit, ptNone,
                                  [&](CPixelEdit* p) { return p->GetSelectionOrigin(); });
}

QUOR_API POINT CPixelEdit_GetSelectionTerminus(CPixelEdit* pEdit)
{
    const POINT ptNone = {0, 0};
    return ExportCall<CPixelEdit>(__func__, kTraceNone, pEdit, ptNone,
                                  [&](CPixelEdit* p) { return p->GetSelectionTerminus(); });
}

QUOR_API bool CPixelEdit_SetSelectionOrigin(CPixelEdit* pEdit, LONG lColumn, LONG lRow)
{
    return ExportCall<CPixelEdit>(__func__, kTraceNone, pEdit, false,
                                  [&](CPixelEdit* p) { return p->SetSelectionOrigin(lColumn, lRow); });
}

QUOR_API bool CPixelEdit_SetSelectionTerminus(CPixelEdit* pEdit, LONG lColumn, LONG lRow)
{
    return ExportCall<CPixelEdit>(__func__, kTraceNone, pEdit, false,
                                  [&](CPixelEdit* p) { return p->SetSelectionTerminus(lColumn, lRow); });
}

QUOR_API LONG CPixelEdit_GetPreferredUndoRedoStackSize(CPixelEdit* pEdit)
{
    return ExportCall<CPixelEdit>(__func__, kTraceNone, pEdit, (LONG)0,
                                  [&](CPixelEdit* p) { return p->GetPreferredUndoRedoStackSize(); });
}

QUOR_API void CPixelEdit_SetPreferredUndoRedoStackSize(CPixelEdit* pEdit, LONG lSize)
{
    ExportCallVoid<CPixelEdit>(__func__, kTraceNone, pEdit,
                               [&](CPixelEdit* p) { p->SetPreferredUndoRedoStackSize(lSize); });
}

QUOR_API LONG CPixelEdit_CountUndoChain(CPixelEdit* pEdit)
{
    return ExportCall<CPixelEdit>(__func__, kTraceNone, pEdit, (LONG)0,
                                  [&](CPixelEdit* p) { return p->CountUndoChain(); });
}

QUOR_API LONG CPixelEdit_CountRedoChain(CPixelEdit* pEdit)
{
    return ExportCall<CPixelEdit>(__func__, kTraceNone, pEdit, (LONG)0,
                                  [&](CPixelEdit* p) { return p->CountRedoChain(); });
}

QUOR_API void CPixelEdit_ClearUndoChain(CPixelEdit* pEdit)
{
    ExportCallVoid<CPixelEdit>(__func__, kTraceNone, pEdit, [&](CPixelEdit* p) { p->ClearUndoChain(); });
}

QUOR_API void CPixelEdit_ClearRedoChain(CPixelEdit* pEdit)
{
    ExportCallVoid<CPixelEdit>(__func__, kTraceNone, pEdit, [&](CPixelEdit* p) { p->ClearRedoChain(); });
}

QUOR_API bool CPixelEdit_Undo(CPixelEdit* pEdit)
{
    return ExportCall<CPixelEdit>(__func__, kTraceNone, pEdit, false, [&](CPixelEdit* p) { return p->Undo(); });
}

QUOR_API bool CPixelEdit_Redo(CPixelEdit* pEdit)
{
    return ExportCall<CPixelEdit>(__func__, kTraceNone, pEdit, false, [&](CPixelEdit* p) { return p->Redo(); });
}
