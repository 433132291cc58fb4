/*
 * Implements a child window that shows a grid of colour cells and lets the user pick one with the
 * left mouse button. The constructor allocates the colour array, fills it from a built-in
 * 256-entry palette, takes a use of the shared window class and creates the window. Painting and
 * hit testing both derive the cell layout from GetCellSize, so a change to one side's arithmetic
 * must be made on the other. A click changes the active index, repaints and sends the parent a
 * WM_COMMAND, while a double click arrives there as WM_NOTIFY. GetCells is the common range check
 * and yields 0 when there is no colour array. The exported functions at the end forward to the
 * methods through the library's call wrappers.
 */
#include "QUOR/Controls/ColorPicker.h"

#include "QUOR/AllocationRegistry.h"
#include "QUOR/App.h"
#include "QUOR/Console.h"
#include "QUOR/Exception.h"
#include "QUOR/ExceptionSlot.h"
#include "QUOR/ExportFrame.h"

namespace Quor {

const wchar_t* const kColorPickerClassName = L"ColorPickerWindow";

namespace {

// Largest grid a picker holds.
const LONGLONG kMaxCells = 1 << 20;

// Live pickers holding a use of the window class.
CWndClassUse g_classUse;

// One solid line through the points, in its own pen.
void DrawPath(HDC hDC, COLORREF crColor, const POINT* pPoints, int nCount)
{
    // The mask clears the top byte, which GDI would otherwise read as a marker for a palette
    // colour instead of plain RGB.
    HPEN hPen = ::CreatePen(PS_SOLID, 1, crColor & 0x00FFFFFF);
    HGDIOBJ hOld = ::SelectObject(hDC, hPen);
    ::MoveToEx(hDC, pPoints[0].x, pPoints[0].y, NULL);
    // LineTo leaves out its end point. A corner shared by two open paths therefore takes its
    // colour from the path that starts there, and a closed path must repeat its first point to be
    // complete.
    for (int i = 1; i < nCount; ++i)
        ::LineTo(hDC, pPoints[i].x, pPoints[i].y);
    ::SelectObject(hDC, hOld);
    ::DeleteObject(hPen);
}

} // namespace

// Maps 0 to 255 onto three ranges: 16 fixed colours, a 6x6x6 colour cube from 16 to 231, and 24
// greys from 232 on. Any other index gives black.
COLORREF GetDefaultPickerColor(int nIndex)
{
    // COLORREF keeps red in the lowest byte, so 0x000080 is a dark red and 0xFF0000 is blue.
    static const COLORREF kStandard[16] = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080,
                                           0x808000, 0x808080, 0xC0C0C0, 0x0000FF, 0x00FF00, 0x00FFFF,
                                           0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
    static const DWORD kLevels[6] = {0, 95, 135, 175, 215, 255};
    if (nIndex < 0 || nIndex > 255)
        return 0;
    if (nIndex < 16)
        return kStandard[nIndex];
    if (nIndex < 232) {
        // Red changes fastest, then green, then blue. Index 33 gives k = 17: red level 17 % 6 = 5
        // (255), green level 2 (135), blue level 0, so the result is 0x0087FF.
        int k = nIndex - 16;
        return kLevels[k % 6] | (kLevels[(k / 6) % 6] << 8) | (kLevels[k / 36] << 16);
    }
    // The greys rise in steps of 10, from 8 at index 232 to 238 at index 255, with the same value
    // in all three channels.
    DWORD v = 8 + 10 * (DWORD)(nIndex - 232);
    return v | (v << 8) | (v << 16);
}

// Draws a two-pixel edge in caller-given colours. It handles only EDGE_SUNKEN on all four sides;
// anything else draws nothing and returns 0. With BF_FLAT only c2 and a fixed grey are used.
// Without it the four colours go to the outer and inner halves, and bOutside has no effect.
int DrawColoredSunkenEdge(HDC hDC, RECT rc, UINT uEdge, UINT uFlags, COLORREF c1, COLORREF c2, COLORREF c3,
                          COLORREF c4, bool bOutside)
{
    if (uEdge != EDGE_SUNKEN || (uFlags & BF_RECT) != BF_RECT)
        return 0;
    // RECT excludes its right and bottom edges, so the last pixels inside are R - 1 and B - 1.
    const LONG L = rc.left, T = rc.top, R = rc.right, B = rc.bottom;
    const POINT outerTopLeft[3] = {{L, B - 1}, {L, T}, {R - 1, T}};
    const POINT outerBottomRight[3] = {{R - 1, T}, {R - 1, B - 1}, {L, B - 1}};
    const POINT innerTopLeft[3] = {{L + 1, B - 2}, {L + 1, T + 1}, {R - 2, T + 1}};
    const POINT innerBottomRight[3] = {{R - 2, T + 1}, {R - 2, B - 2}, {L + 1, B - 2}};
    // This ring lies one pixel beyond the rectangle. GetCellRect leaves two pixels between
    // neighbouring cells, one for each cell's own ring, so the ring does not paint over the next
    // cell.
    const POINT outside[5] = {{L - 1, B}, {L - 1, T - 1}, {R, T - 1}, {R, B}, {L - 1, B}};
    const POINT outerRing[5] = {{L, B - 1}, {L, T}, {R - 1, T}, {R - 1, B - 1}, {L, B - 1}};
    const POINT innerRing[5] = {{L + 1, B - 2}, {L + 1, T + 1}, {R - 2, T + 1}, {R - 2, B - 2}, {L + 1, B - 2}};

    if (uFlags & BF_FLAT) {
        if (bOutside)
            DrawPath(hDC, c2, outside, 5);
        DrawPath(hDC, c2, outerRing, 5);
        DrawPath(hDC, 0xCCCCCC, innerRing, 5);
    } else {
        DrawPath(hDC, c3, outerTopLeft, 3);
        DrawPath(hDC, c1, outerBottomRight, 3);
        DrawPath(hDC, c4, innerTopLeft, 3);
        DrawPath(hDC, c2, innerBottomRight, 3);
    }
    return 1;
}

int CColorPicker::GetClassUseCount() { return g_classUse.GetCount(); }

// Takes the brush, the colours, a class use and the window in that order; a failure after the
// brush gives everything back in the catch block. Zero or negative cell counts are accepted and
// give a picker without cells, which paints only its background.
CColorPicker::CColorPicker(HWND hWndParent, UINT uId, int x, int y, int cx, int cy, int nColumns, int nRows,
                           DWORD dwBackground, DWORD dwStyle)
    : _bSystemBrush(false), _hBackgroundBrush(NULL), _uFrameEdge(0), _uFrameFlags(0), _bSquareCells(0),
      _nColumns(0), _nRows(0), _pColors(NULL), _nActiveIndex(0), _bClassAcquired(false)
{
    if (!hWndParent)
        throw CArgumentException(L"CColorPicker::CColorPicker() Argument 'hWndParent' must not be NULL!");
    SetParentHWnd(hWndParent);

    _hBackgroundBrush = MakeBackgroundBrush((int)dwBackground, _bSystemBrush);

    // A constructor that throws runs no destructor of its own: give back what was taken so far.
    try {
        // The counts must be stored before ResetPalette runs, because it sizes its loop through
        // GetCells, which reads them.
        _bSquareCells = 1;
        _nActiveIndex = 0;
        _nColumns = nColumns;
        _nRows = nRows;
        if (nColumns > 0 && nRows > 0) {
            _pColors = AllocateColors(nColumns, nRows);
            // NULL also comes back for a grid above kMaxCells, so an oversized request ends here
            // as well as a shortage of memory.
            if (!_pColors)
                throw CResourceException(L"CColorPicker::CColorPicker() Colour memory cannot be allocated!");
            ResetPalette();
        }
        _uFrameEdge = EDGE_SUNKEN;
        _uFrameFlags = BF_FLAT | BF_RECT;

        const HINSTANCE hInstance = AppInstance();
        // The parent window has to belong to the same module instance under which the class is
        // registered; otherwise construction stops before the class is touched.
        if ((HINSTANCE)::GetWindowLongPtrW(hWndParent, GWLP_HINSTANCE) != hInstance) {
            CConsole::WriteColored(QUOR_COLOR_ERROR,
                                   L"CColorPicker::CColorPicker() Instance handle to register is not valid!\n");
            throw CWinException(L"CColorPicker::CColorPicker() Instance handle to register is not valid!");
        }

        WNDCLASSEXW wc;
        ZeroMemory(&wc, sizeof(wc));
        wc.cbSize = sizeof(wc);
        // CS_DBLCLKS is needed for WM_LBUTTONDBLCLK to arrive at all. The two redraw styles
        // repaint the whole window on a resize, since the cell size depends on the client area.
        wc.style = CS_GLOBALCLASS | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = StaticColorPickerWindowProc;
        wc.hInstance = hInstance;
        wc.hCursor = ::LoadCursorW(NULL, IDC_ARROW);
        // No class brush: unregistering the class would delete it, and the class is shared by
        // pickers that each own their brush. Each picker paints its background itself.
        wc.hbrBackground = NULL;
        wc.lpszClassName = kColorPickerClassName;
        bool bRegistered = false;
        if (!g_classUse.Acquire(wc, &bRegistered)) {
            CConsole::WriteColoredFws(QUOR_COLOR_ERROR,
                                      L"CColorPicker::CColorPicker() Registration of WNDCLASS '%ls' failed!\n",
                                      kColorPickerClassName);
            throw CWinException(L"CColorPicker::CColorPicker() Unable to register class!");
        }
        // Set only after the use was acquired, so the catch block and the destructor give back
        // exactly what this picker holds.
        _bClassAcquired = true;
        if (bRegistered)
            CConsole::WriteColoredFws(QUOR_COLOR_INFORMATION,
                                      L"CColorPicker::CColorPicker() Registration of WNDCLASS '%ls' succeeded.\n",
                                      kColorPickerClassName);

        // For a child window the menu parameter carries the control id, which GetControlId later
        // reads back for the notifications. The child and visible styles are added whatever the
        // caller passes.
        HWND hWnd = CreateBoundWindow(0, kColorPickerClassName, NULL, dwStyle | WS_CHILD | WS_VISIBLE, x, y, cx, cy,
                                      hWndParent, (HMENU)(UINT_PTR)uId, hInstance, NULL);
        if (!hWnd) {
            // Read at once, because the console output that follows may change the thread's last
            // error.
            const DWORD dwError = ::GetLastError();
            CConsole::WriteColoredFdw(
                QUOR_COLOR_ERROR, L"CColorPicker::CColorPicker() Window creation not successful! Error code is: %d\n",
                dwError);
            throw CResourceException(L"CColorPicker::CColorPicker() Window creation not successful!\n");
        }
        SetHWnd(hWnd);
    } catch (...) {
        if (_bClassAcquired) {
            _bClassAcquired = false;
            g_classUse.Release(kColorPickerClassName);
        }
        ReleaseResources();
        // The application may not exist, hence the check. The entry must go because this object's
        // memory is not valid after the rethrow.
        if (CApp* pApp = CApp::GetInstance())
            pApp->RemoveWndFromMapHWND(this);
        throw;
    }

    CConsole::WriteColoredFi(QUOR_COLOR_INFORMATION,
                             L"CColorPicker::CColorPicker() Creation of window with 'hWnd' %d succeeded.\n",
                             (int)(INT_PTR)GetHWnd());
    ::PostMessageW(GetHWnd(), GetWindowCreatedMessage(), 0, 0);
}

CColorPicker::~CColorPicker()
{
    if (_bClassAcquired) {
        _bClassAcquired = false;
        if (g_classUse.Release(kColorPickerClassName))
            CConsole::WriteColoredFws(QUOR_COLOR_INFORMATION,
                                      L":CColorPicker::~CColorPicker() De-registration of WNDCLASS '%ls' succeeded.\n",
                                      kColorPickerClassName);
    }
    // The window goes before the colours and the brush, since OnPaint reads both.
    ReleaseHWnd();
    ReleaseResources();
    CConsole::WriteColoredFi(QUOR_COLOR_INFORMATION,
                             L"CColorPicker::~CColorPicker() Destruction of window with 'hWnd' %d succeeded.\n",
                             (int)(INT_PTR)GetReleasedHWnd());
}

void CColorPicker::ReleaseResources()
{
    FreeColors();
    ReleaseBackgroundBrush(_hBackgroundBrush, _bSystemBrush);
}

// Returns a zeroed array, or NULL for an empty grid, one above kMaxCells or a failed allocation.
// The caller owns it and frees it through FreeColors once it is stored in _pColors.
COLORREF* CColorPicker::AllocateColors(int nColumns, int nRows)
{
    if (nColumns <= 0 || nRows <= 0)
        return NULL;
    // The product is formed in 64 bits, since 65536 x 65536 would not fit an int. 1024 x 1024 is
    // exactly the limit and still passes.
    const LONGLONG nCells = (LONGLONG)nColumns * (LONGLONG)nRows;
    if (nCells > kMaxCells)
        return NULL;
    COLORREF* pColors = (COLORREF*)::GlobalAlloc(GPTR, (SIZE_T)nCells * sizeof(COLORREF));
    if (pColors)
        QUOR_REGISTER_GLOBAL(pColors);
    return pColors;
}

// Clearing the pointer makes a second call harmless and turns GetCells to 0.
void CColorPicker::FreeColors()
{
    if (_pColors) {
        QUOR_FREE_GLOBAL(_pColors);
        _pColors = NULL;
    }
}

// The number of usable cells, against which the colour accessors check their index. The int
// product cannot overflow, because an array exists only for grids within kMaxCells.
int CColorPicker::GetCells() const
{
    if (!_pColors || _nColumns <= 0 || _nRows <= 0)
        return 0;
    return _nColumns * _nRows;
}

// Selects cell 0 and refills every cell, discarding colours set through SetColor. Grids above 256
// cells repeat the palette: cell 256 gets entry 0 again. Nothing is repainted here.
void CColorPicker::ResetPalette()
{
    const int nCells = GetCells();
    if (nCells < 1)
        return;
    _nActiveIndex = 0;
    for (int i = 0; i < nCells; ++i)
        _pColors[i] = GetDefaultPickerColor(i % 256);
}

// Gives the inner size of a cell after taking off one pixel of margin on each side. A 320 x 120
// area with 16 columns and 8 rows gives (320 - 32) / 16 = 18 by (120 - 16) / 8 = 13, and 13 x 13
// for square cells. The result can be zero or negative in a small window, so callers must check
// it.
SIZE CColorPicker::GetCellSize(const RECT& rc) const
{
    SIZE size = {0, 0};
    if (_nColumns <= 0 || _nRows <= 0)
        return size;
    size.cx = (rc.right - rc.left - 2 * _nColumns) / _nColumns;
    size.cy = (rc.bottom - rc.top - 2 * _nRows) / _nRows;
    // Only the value 1 makes cells square; the smaller side wins so that the grid still fits,
    // leaving unused space at the right or bottom.
    if (_bSquareCells == 1) {
        LONG n = size.cx < size.cy ? size.cx : size.cy;
        size.cx = n;
        size.cy = n;
    }
    return size;
}

// Cells repeat every size + 2 pixels, starting one pixel in. With a width of 18, column 2 begins
// at 20 * 2 + 1 = 41 and ends before 59.
RECT CColorPicker::GetCellRect(const RECT& rc, SIZE sizeCell, int nColumn, int nRow)
{
    RECT rcCell;
    rcCell.left = rc.left + (sizeCell.cx + 2) * nColumn + 1;
    rcCell.top = rc.top + (sizeCell.cy + 2) * nRow + 1;
    rcCell.right = rcCell.left + sizeCell.cx;
    rcCell.bottom = rcCell.top + sizeCell.cy;
    return rcCell;
}

// Turns client coordinates into a row-by-row cell index, or -1 outside the grid.
int CColorPicker::HitTest(int x, int y) const
{
    if (GetCells() < 1 || x < 0 || y < 0)
        return -1;
    SIZE size = GetCellSize(GetClientRect());
    // This also guards the divisions below: an empty client area gives a size of -2, which would
    // make the divisor 0.
    if (size.cx <= 0 || size.cy <= 0)
        return -1;
    // The gap between two cells counts towards the right-hand one. With a width of 18, x = 18
    // gives 19 / 20 = 0, while x = 19 gives 20 / 20 = 1. Rows work the same way.
    const int nColumn = (x + 1) / (size.cx + 2);
    const int nRow = (y + 1) / (size.cy + 2);
    if (nColumn >= _nColumns || nRow >= _nRows)
        return -1;
    return nColumn + nRow * _nColumns;
}

// Returns the previous index. A refused index returns the current one unchanged. Neither case
// repaints the window or notifies the parent.
int CColorPicker::SetActiveColorIndex(int nIndex)
{
    if (nIndex < 0 || nIndex >= GetCells())
        return _nActiveIndex;
    int nPrevious = _nActiveIndex;
    _nActiveIndex = nIndex;
    return nPrevious;
}

SIZE CColorPicker::GetCellCount() const
{
    SIZE size = {_nColumns, _nRows};
    return size;
}

// Replaces the grid and returns the old dimensions; the former colours are lost. If no array can
// be made, the new counts stay stored but GetCells reports 0, so painting and hit testing treat
// the picker as empty. The caller has to trigger a repaint.
SIZE CColorPicker::SetCellCount(int nColumns, int nRows)
{
    SIZE sizePrevious = GetCellCount();
    _nColumns = nColumns;
    _nRows = nRows;
    FreeColors();
    _pColors = AllocateColors(nColumns, nRows);
    if (_pColors)
        ResetPalette();
    return sizePrevious;
}

// An index out of range gives 0, which is also the value of black.
COLORREF CColorPicker::GetColor(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetCells())
        return 0;
    return _pColors[nIndex];
}

// Stores the value as given, top byte included; OnPaint masks it when filling. The window is not
// invalidated.
COLORREF CColorPicker::SetColor(int nIndex, COLORREF crColor)
{
    if (nIndex < 0 || nIndex >= GetCells())
        return 0;
    COLORREF crPrevious = _pColors[nIndex];
    _pColors[nIndex] = crColor;
    return crPrevious;
}

UINT CColorPicker::SetFrameEdge(UINT uEdge)
{
    UINT uPrevious = _uFrameEdge;
    _uFrameEdge = uEdge;
    return uPrevious;
}

UINT CColorPicker::SetFrameFlags(UINT uFlags)
{
    UINT uPrevious = _uFrameFlags;
    _uFrameFlags = uFlags;
    return uPrevious;
}

// Returns the value just stored, unlike the frame setters, which return the previous one.
BYTE CColorPicker::SetQuatraticCell(BYTE bSquare)
{
    _bSquareCells = bSquare;
    return _bSquareCells;
}

HWND CColorPicker::Show() { return ShowAndRethrow(); }

int CColorPicker::GetControlId() const { return (int)::GetWindowLongPtrW(GetHWnd(), GWLP_ID); }

// SendMessage returns only after the parent has handled the message, so lParam may point to a
// local structure, as OnLButtonDblClk relies on.
void CColorPicker::NotifyParent(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    CallSystem(::SendMessageW, GetParentHWnd(), uMsg, wParam, lParam);
}

LRESULT CColorPicker::OnLButtonDown(HWND hWnd, WPARAM, LPARAM lParam)
{
    // The casts to short keep the sign: a position of -1 arrives as 0xFFFF and would otherwise
    // read as 65535.
    const int x = (short)LOWORD(lParam);
    const int y = (short)HIWORD(lParam);
    const int nIndex = HitTest(x, y);
    // A press on the cell that is already active neither repaints nor notifies.
    if (nIndex < 0 || nIndex == _nActiveIndex)
        return 0;
    _nActiveIndex = nIndex;
    ::InvalidateRect(hWnd, NULL, FALSE);
    // The index is stored first, so a parent that queries the picker while handling this already
    // sees the new selection. lParam holds the cell index here, not the control's window handle.
    NotifyParent(WM_COMMAND, (WPARAM)(UINT)GetControlId(), (LPARAM)nIndex);
    return 0;
}

// Tells the parent about every release that reaches the window, with lParam 0 and without testing
// which cell lies under the mouse.
LRESULT CColorPicker::OnLButtonUp(HWND, WPARAM, LPARAM)
{
    NotifyParent(WM_COMMAND, (WPARAM)LOWORD(GetControlId()), 0);
    return 0;
}

// Windows sends this in place of the second button-down, so the selection is the one left by the
// first press. The mouse message number serves as the notification code.
LRESULT CColorPicker::OnLButtonDblClk(HWND hWnd, WPARAM, LPARAM)
{
    NMHDR hdr;
    hdr.hwndFrom = hWnd;
    hdr.idFrom = (UINT_PTR)(UINT)GetControlId();
    hdr.code = WM_LBUTTONDBLCLK;
    NotifyParent(WM_NOTIFY, (WPARAM)hdr.idFrom, (LPARAM)&hdr);
    return 0;
}

// Paints the background, then all cells, then the marking of the active one, so that the marking
// ends up on top.
LRESULT CColorPicker::OnPaint(HWND, CPaintContext* pContext)
{
    HDC hDC = pContext ? pContext->GetHDC() : NULL;
    if (!hDC)
        return 0;

    const RECT rcPaint = pContext->GetPaintRect();
    // Rectangle also draws an outline in the current pen. Growing the area by one pixel on each
    // side pushes that outline out of the paint rectangle and leaves only the fill visible.
    HGDIOBJ hOldBrush = ::SelectObject(hDC, _hBackgroundBrush);
    ::Rectangle(hDC, rcPaint.left - 1, rcPaint.top - 1, rcPaint.right + 1, rcPaint.bottom + 1);
    ::SelectObject(hDC, hOldBrush);

    // The layout comes from this rectangle and not from the paint rectangle, so a partial repaint
    // leaves the cells where they were.
    const RECT rcWindow = pContext->GetRect();
    const SIZE size = GetCellSize(rcWindow);
    if (GetCells() < 1 || size.cx <= 0 || size.cy <= 0)
        return 0;

    for (int i = 0; i < _nRows; ++i) {
        for (int j = 0; j < _nColumns; ++j) {
            RECT rcCell = GetCellRect(rcWindow, size, j, i);
            HBRUSH hBrush = ::CreateSolidBrush(_pColors[i * _nColumns + j] & 0x00FFFFFF);
            ::FillRect(hDC, &rcCell, hBrush);
            ::DeleteObject(hBrush);
            ::DrawEdge(hDC, &rcCell, _uFrameEdge, _uFrameFlags);
        }
    }

    if (_nActiveIndex >= 0 && _nActiveIndex < GetCells()) {
        RECT rcCell = GetCellRect(rcWindow, size, _nActiveIndex % _nColumns, _nActiveIndex / _nColumns);
        const COLORREF crCell = _pColors[_nActiveIndex];
        const BYTE bRed = GetRValue(crCell), bGreen = GetGValue(crCell), bBlue = GetBValue(crCell);
        // A strongly red cell would hide the usual red marking, so it gets a cyan one. Red 255
        // with green and blue 64 qualifies; white does not, as green equals red. With BF_FLAT,
        // which the constructor sets, the marking is always red.
        const bool bCyan = !(_uFrameFlags & BF_FLAT) && bRed > 191 && bGreen < bRed && bBlue < bRed;
        if (bCyan)
            DrawColoredSunkenEdge(hDC, rcCell, _uFrameEdge, _uFrameFlags, 0xFFFF00, 0xE0E000, 0xC0C000, 0x808000,
                                  true);
        else
            DrawColoredSunkenEdge(hDC, rcCell, _uFrameEdge, _uFrameFlags, 0x8080FF, 0x6060FF, 0x4040FF, 0x0000FF,
                                  true);
        // The inset takes four pixels from each dimension, so a cell three pixels wide would turn
        // inside out. DrawFocusRect inverts pixels, which works here because the cell was filled
        // afresh just before.
        if (rcCell.right - rcCell.left > 3 && rcCell.bottom - rcCell.top > 3) {
            ::InflateRect(&rcCell, -2, -2);
            ::DrawFocusRect(hDC, &rcCell);
        }
    }
    return 0;
}

LRESULT CALLBACK CColorPicker::StaticColorPickerWindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return CWnd::StaticWindowProc(hWnd, uMsg, wParam, lParam);
}

} // namespace Quor

// ---------------------------------------------------------------------------------------------
// Exports
// ---------------------------------------------------------------------------------------------

using Quor::CColorPicker;
using Quor::ExportCall;
using Quor::ExportStatic;
using Quor::kTraceVerbose;

QUOR_API CColorPicker* CColorPicker_Construct(HWND hWndParent, UINT uId, int x, int y, int cx, int cy, int nColumns,
                                              int nRows, DWORD dwBackground, DWORD dwStyle)
{
    return ExportStatic(__func__, kTraceVerbose, [&]() {
        return QUOR_CONSTRUCT(CColorPicker, hWndParent, uId, x, y, cx, cy, nColumns, nRows, dwBackground, dwStyle);
    });
}

QUOR_API bool CColorPicker_Destruct(CColorPicker* pPicker)
{
    return ExportStatic(__func__, kTraceVerbose,
                        [&]() { return Quor::DestructWindowObject<CColorPicker>(pPicker, __FILE__, __LINE__); });
}

QUOR_API bool CColorPicker_CheckType(CColorPicker* pPicker)
{
    return ExportStatic(__func__, kTraceVerbose, [&]() { return Quor::CheckTypeExport<CColorPicker>(pPicker); });
}

QUOR_API int CColorPicker_GetActiveColorIndex(CColorPicker* pPicker)
{
    return ExportCall<CColorPicker>(__func__, kTraceVerbose, pPicker, 0,
                                    [&](CColorPicker* p) { return p->GetActiveColorIndex(); });
}

QUOR_API int CColorPicker_SetActiveColorIndex(CColorPicker* pPicker, int nIndex)
{
    return ExportCall<CColorPicker>(__func__, kTraceVerbose, pPicker, 0,
                                    [&](CColorPicker* p) { return p->SetActiveColorIndex(nIndex); });
}

// The picker keeps ownership of the brush and releases it in its destructor, so the caller must
// not delete it.
QUOR_API HBRUSH CColorPicker_GetBackGroundBrush(CColorPicker* pPicker)
{
    return ExportCall<CColorPicker>(__func__, kTraceVerbose, pPicker, (HBRUSH)NULL,
                                    [&](CColorPicker* p) { return p->GetBackGroundBrush(); });
}

QUOR_API SIZE CColorPicker_GetCellCount(CColorPicker* pPicker)
{
    // A named SIZE gives the wrapper a value of the same type as the lambda's result.
    SIZE sizeNone = {0, 0};
    return ExportCall<CColorPicker>(__func__, kTraceVerbose, pPicker, sizeNone,
                                    [&](CColorPicker* p) { return p->GetCellCount(); });
}

QUOR_API SIZE CColorPicker_SetCellCount(CColorPicker* pPicker, int nColumns, int nRows)
{
    SIZE sizeNone = {0, 0};
    return ExportCall<CColorPicker>(__func__, kTraceVerbose, pPicker, sizeNone,
                                    [&](CColorPicker* p) { return p->SetCellCount(nColumns, nRows); });
}

QUOR_API COLORREF CColorPicker_GetColor(CColorPicker* pPicker, int nIndex)
{
    return ExportCall<CColorPicker>(__func__, kTraceVerbose, pPicker, (COLORREF)0,
                                    [&](CColorPicker* p) { return p->GetColor(nIndex); });
}

QUOR_API COLORREF CColorPicker_SetColor(CColorPicker* pPicker, int nIndex, COLORREF crColor)
{
    return ExportCall<CColorPicker>(__func__, kTraceVerbose, pPicker, (COLORREF)0,
                                    [&](CColorPicker* p) { return p->SetColor(nIndex, crColor); });
}

QUOR_API UINT CColorPicker_GetFrameEdge(CColorPicker* pPicker)
{
    return ExportCall<CColorPicker>(__func__, kTraceVerbose, pPicker, (UINT)0,
                                    [&](CColorPicker* p) { return p->GetFrameEdge(); });
}

QUOR_API UINT CColorPicker_SetFrameEdge(CColorPicker* pPicker, UINT uEdge)
{
    return ExportCall<CColorPicker>(__func__, kTraceVerbose, pPicker, (UINT)0,
                                    [&](CColorPicker* p) { return p->SetFrameEdge(uEdge); });
}

QUOR_API UINT CColorPicker_GetFrameFlags(CColorPicker* pPicker)
{
    return ExportCall<CColorPicker>(__func__, kTraceVerbose, pPicker, (UINT)0,
                                    [&](CColorPicker* p) { return p->GetFrameFlags(); });
}

QUOR_API UINT CColorPicker_SetFrameFlags(CColorPicker* pPicker, UINT uFlags)
{
    return ExportCall<CColorPicker>(__func__, kTraceVerbose, pPicker, (UINT)0,
                                    [&](CColorPicker* p) { return p->SetFrameFlags(uFlags); });
}

QUOR_API bool CColorPicker_GetQuatraticCell(CColorPicker* pPicker)
{
    // The stored byte is reduced to a bool, so the caller cannot tell 1 from another non-zero
    // value.
    return ExportCall<CColorPicker>(__func__, kTraceVerbose, pPicker, false,
                                    [&](CColorPicker* p) { return p->GetQuatraticCell() != 0; });
}

QUOR_API BYTE CColorPicker_SetQuatraticCell(CColorPicker* pPicker, BYTE bSquare)
{
    return ExportCall<CColorPicker>(__func__, kTraceVerbose, pPicker, (BYTE)0,
                                    [&](CColorPicker* p) { return p->SetQuatraticCell(bSquare); });
}
