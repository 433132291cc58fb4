// PixelEdit.cpp - the pixel editor window, its window procedure, painting and exports.
#include "QUOR/Controls/PixelEdit.h"

#include "QUOR/App.h"
#include "QUOR/Console.h"
#include "QUOR/Controls/IconImageRows.h"
#include "QUOR/Exception.h"
#include "QUOR/ExceptionSlot.h"
#include "QUOR/ExportFrame.h"
#include "QUOR/GDI/Icon.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace Quor {

// The constructor registers, creates and releases the window class under this one name, so all
// these uses have to stay in step.
const wchar_t* const kPixelEditClassName = L"PixelEditWindow";

namespace {

// Use count of the window class: live pixel editors that acquired it.
CWndClassUse g_classUse;

// Both markers are COLORREF values with red in the low byte, so they go through PixelOf before
// they are written into a composed band.
const COLORREF kLightMarkerColor = RGB(192, 182, 182);
const COLORREF kDarkMarkerColor = RGB(64, 64, 64);

// Paint coordinates computed in 64 bits, kept within the range GDI takes.
int Coord(LONGLONG v)
{
    // 0x07FFFFFF is 134,217,727. A larger 64-bit coordinate is pulled to that limit instead of
    // being cut to 32 bits, which could turn a far right edge into a negative one.
    const LONGLONG kLimit = 0x07FFFFFF;
    return (int)std::max(-kLimit, std::min(kLimit, v));
}

// Fills the rectangle unless it lies outside the clip box (where it would paint nothing).
void FillRectangle(HDC hDC, const RECT& rcClip, LONGLONG l, LONGLONG t, LONGLONG r, LONGLONG b, HBRUSH hBrush)
{
    // The edges are clamped one by one, so a rectangle reaching far outside keeps its visible part
    // and only its distant edge moves.
    RECT rc = {Coord(l), Coord(t), Coord(r), Coord(b)};
    RECT rcMeet;
    // IntersectRect also returns zero for an empty or inverted rectangle, so callers may pass
    // edges that leave no area. The full rectangle is filled, and the DC does the clipping.
    if (::IntersectRect(&rcMeet, &rc, &rcClip))
        ::FillRect(hDC, &rc, hBrush);
}

// Pixels of the composed grid, in the order of a 32-bit DIB (0x00RRGGBB).
const DWORD kGridPixel = 0x00000000;
// Most pixels composed for one SetDIBitsToDevice.
const LONGLONG kBandPixels = 1 << 18;

// Turns a COLORREF into the grid's pixel order and clears the top byte: RGB(192, 182, 182), which
// is 0x00B6B6C0, becomes 0x00C0B6B6.
DWORD PixelOf(COLORREF crColor) { return CIcon::SwapRedBlue(crColor) & 0x00FFFFFF; }

// Colour of the transparency marks of a cell, by the brightness of its colour value (the sum of
// its three low bytes): the light marker on dark cells, the dark marker on very bright ones.
DWORD MarkPixel(DWORD dwValue)
{
    // A plain sum gives the same result whether red or blue comes first. A cell of 0x00404040 sums
    // to 3 * 64 = 192, just past the first limit, and gets white marks; black (0) gets the light
    // marker and white (765) the dark one.
    const int s = (int)(dwValue & 0xFF) + (int)((dwValue >> 8) & 0xFF) + (int)((dwValue >> 16) & 0xFF);
    if (s < 192)
        return PixelOf(kLightMarkerColor);
    if (s < 384)
        return PixelOf(RGB(255, 255, 255));
    if (s < 576)
        return PixelOf(RGB(0, 0, 0));
    return PixelOf(kDarkMarkerColor);
}

// Paints the cells and grid lines of the image that lie inside the clip box. The pixels are
// those of filling each cell's inside (zoom x zoom) with its colour, drawing the transparency
// marks of transparent cells with one-pixel lines and then every grid line in black; they are
// composed in memory, band by band of rows, and each band goes to the DC in one
// SetDIBitsToDevice. The cell pitch is p = zoom + 1 and the grid starts at (gx, gy); coordinates
// are taken in 64 bits and only the clip box is visited.
void PaintCellsAndGrid(HDC hDC, const RECT& rcClip, const ICONIMAGE& image, LONG lZoom, LONGLONG gx, LONGLONG gy)
{
    const LONGLONG W = image.iiHeader.biWidth;
    const LONGLONG H = image.iiHeader.biHeight;
    // Each cell takes zoom pixels plus the one-pixel grid line at its left or top. At zoom 4 the
    // pitch is 5, and a 32-pixel row of the image spans 5 * 32 + 1 = 161 pixels, the last one
    // being the closing line.
    const LONGLONG p = (LONGLONG)lZoom + 1;
    // The visited area is the overlap of clip box and grid. Keeping left >= gx and top >= gy also
    // means the divisions below never see a negative distance.
    const LONGLONG left = std::max<LONGLONG>(rcClip.left, gx);
    const LONGLONG top = std::max<LONGLONG>(rcClip.top, gy);
    const LONGLONG right = std::min<LONGLONG>(rcClip.right, gx + p * W + 1);
    const LONGLONG bottom = std::min<LONGLONG>(rcClip.bottom, gy + p * H + 1);
    if (left >= right || top >= bottom)
        return;
    const LONGLONG width = right - left;
    // A band holds at most 262,144 pixels: with a width of 161 that is 1628 rows, so a small grid
    // goes out in one band. The lower bound of 1 keeps the loop advancing when a single row is
    // wider than the limit.
    const LONGLONG bandRows = std::max<LONGLONG>(1, std::min(bottom - top, kBandPixels / width));
    // The nothrow form returns NULL when memory is short; the cells are then left unpainted and no
    // exception comes from these two allocations.
    std::unique_ptr<DWORD[]> band(new (std::nothrow) DWORD[(size_t)(width * bandRows)]);
    std::unique_ptr<DWORD[]> base(new (std::nothrow) DWORD[(size_t)width]);
    if (!band || !base)
        return;

    // Cells of the clip box's columns; the last grid line may lie right of the last cell.
    const LONGLONG firstColumn = (left - gx) / p;
    // The closing grid line belongs to no cell: with 32 columns at pitch 5, pixel 160 divides to
    // column 32, which the minimum brings back to 31.
    const LONGLONG lastColumn = std::min(W - 1, (right - 1 - gx) / p);
    const WORD wBits = image.iiHeader.biBitCount;
    // For 4 and 8 bits per pixel the value read is an index into the image's colour table; for
    // other depths it is used as the colour itself.
    const DWORD* pPalette = (wBits == 4 || wBits == 8) ? image.iiColors : NULL;
    const LONGLONG h = lZoom / 2;
    const bool bThreeMarks = lZoom >= 6;
    // Gives access to the colour and mask rows by image row; the row pointers are fetched once per
    // row of cells, not once per pixel.
    const CIconImageRows rows(image);

    // A pixel row inside the cells of one row, without marks, and the transparent cells of
    // that row (left edge, mark colour).
    LONGLONG baseRow = -1;
    // Filled by composeBase together with the base row, so both always describe the same row of
    // cells.
    std::vector<std::pair<LONGLONG, DWORD>> marked;
    // Starts from an all-black row and fills only the insides of the cells, so the vertical grid
    // lines are what remains uncovered. It works only on columns inside the clip box and must run
    // again whenever the row of cells changes.
    auto composeBase = [&](LONG i) {
        std::fill_n(base.get(), width, kGridPixel);
        marked.clear();
        const BYTE* pColorRow = rows.ColorRow(i);
        const BYTE* pMaskRow = rows.MaskRow(i);
        for (LONGLONG j = firstColumn; j <= lastColumn; ++j) {
            DWORD dwValue = rows.ColorIn(pColorRow, (LONG)j);
            // The lookup has to come before the mask test, because the mark colour depends on the
            // brightness of the final colour and not on the index.
            if (pPalette)
                dwValue = pPalette[dwValue & 0xFF];
            const LONGLONG x = gx + j * p;
            if (CIconImageRows::MaskIn(pMaskRow, (LONG)j))
                marked.emplace_back(x, MarkPixel(dwValue));
            // x itself is the grid line, so the inside runs from x + 1 up to but not including x +
            // p. With gx = 2, pitch 5 and column 3, x is 17 and pixels 18 to 21 are filled.
            const LONGLONG from = std::max(left, x + 1);
            const LONGLONG to = std::min(right, x + p);
            // A cell cut off by the clip box may leave nothing to fill, and at zoom 0 the pitch is
            // 1 and no cell has an inside, which leaves only grid lines.
            if (from < to)
                std::fill_n(base.get() + (from - left), to - from, dwValue & 0x00FFFFFF);
        }
    };
    // Marks cross a cell's inside on the diagonal u = t of its column u and row t; from zoom 6 on
    // also on u = t + h and u = t - h.
    auto putMark = [&](DWORD* pOut, LONGLONG x, LONGLONG u, DWORD dwMark) {
        // u = 0 is the cell's own grid line and u = p that of the next cell. Rejecting both keeps
        // marks off the lines and out of neighbouring cells, which matters for the shifted
        // diagonals t + h and t - h.
        if (u < 1 || u >= p)
            return;
        // The mark's column is relative to the window while pOut starts at left, so the position
        // is checked against the clip range before it becomes an index.
        const LONGLONG at = x + u;
        if (at >= left && at < right)
            pOut[at - left] = dwMark;
    };

    BITMAPINFO bmi;
    ZeroMemory(&bmi, sizeof(bmi));
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = (LONG)width;
    bmi.bmiHeader.biPlanes = 1;
    // At 32 bits each pixel is one DWORD, so DIB rows need no padding and the band can be one
    // array with a stride of exactly width.
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    // Each band starts where the last one ended, and the final band may have fewer rows than the
    // buffer holds.
    for (LONGLONG y0 = top; y0 < bottom; y0 += bandRows) {
        const LONGLONG n = std::min(bandRows, bottom - y0);
        for (LONGLONG y = y0; y < y0 + n; ++y) {
            DWORD* pOut = band.get() + (y - y0) * width;
            // i is the row of cells and t the offset inside it: 12 pixels below gy at pitch 5
            // gives i = 2 and t = 2. The closing line gives i = H, but always with t = 0, so
            // composeBase is never asked for a row beyond the image.
            const LONGLONG i = (y - gy) / p;
            const LONGLONG t = (y - gy) % p;
            if (t == 0) {
                std::fill_n(pOut, width, kGridPixel);
                continue;
            }
            // The composed row is reused for all zoom pixel rows of the same cells. As it is kept
            // outside the band loop, a row of cells split between two bands is composed only once.
            if (i != baseRow) {
                composeBase((LONG)i);
                baseRow = i;
            }
            // Marks differ from one pixel row to the next, so they go into this copy; drawn into
            // the base row they would pile up down the cell.
            memcpy(pOut, base.get(), (size_t)width * sizeof(DWORD));
            for (const auto& cell : marked) {
                putMark(pOut, cell.first, t, cell.second);
                // At zoom 8, h is 4 and the pitch 9: for t = 6 the marks fall on u = 6 and u = 2,
                // while u = 10 is rejected by putMark.
                if (bThreeMarks) {
                    putMark(pOut, cell.first, t + h, cell.second);
                    putMark(pOut, cell.first, t - h, cell.second);
                }
            }
        }
        // Set for each band, since the last one may be shorter. A positive height would make GDI
        // read the rows from the bottom up and show the band upside down.
        bmi.bmiHeader.biHeight = -(LONG)n; // top-down
        ::SetDIBitsToDevice(hDC, (int)left, (int)y0, (DWORD)width, (DWORD)n, 0, 0, 0, (UINT)n, band.get(), &bmi,
                            DIB_RGB_COLORS);
    }
}

} // namespace

int CPixelEdit::GetClassUseCount() { return g_classUse.GetCount(); }

CPixelEdit::CPixelEdit(HWND hWndParent, HMENU hId, int x, int y, int cx, int cy, DWORD dwStyle)
    : _bEditable(true), _lZoom(4), _ptSelectionOrigin{0, 0}, _ptSelectionTerminus{0, 0}, _hLightMarkerPen(NULL),
      _hDarkMarkerPen(NULL), _lMarginLeft(2), _lMarginTop(2), _lMarginRight(2), _lMarginBottom(2),
      _bClassAcquired(false), _bStroke(false), _ptStrokeLast{0, 0}, _bPressed(false), _bCellReported(false)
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
    // The window outlives the object: a capture it held would keep every mouse message.
    if (GetHWnd() && ::GetCapture() == GetHWnd())
        ::ReleaseCapture();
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

// Serves both the failed constructor and the destructor. Each handle is cleared after deletion, so
// a second call does nothing.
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
    EndLine();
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
    // The cells of a running line were those of the old zoom.
    EndLine();
    if (GetHWnd())
        ::InvalidateRect(GetHWnd(), NULL, TRUE);
}

// Starts a new selection by moving both ends to the same cell, which also removes the outline. The
// cell is not checked against the image size, and this method asks for no repaint.
bool CPixelEdit::SetSelectionOrigin(LONG lColumn, LONG lRow)
{
    // The terminus is compared too: setting the same origin again still counts as a change if a
    // dragged selection collapses.
    const bool bChanged = _ptSelectionOrigin.x != lColumn || _ptSelectionOrigin.y != lRow ||
                          _ptSelectionTerminus.x != lColumn || _ptSelectionTerminus.y != lRow;
    _ptSelectionOrigin.x = _ptSelectionTerminus.x = lColumn;
    _ptSelectionOrigin.y = _ptSelectionTerminus.y = lRow;
    return bChanged;
}

// Moves only the far end. It may lie left of or above the origin, as OnPaint sorts the two ends
// itself.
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
    return IsCellOfImage(CellAt(x, y), plColumn, plRow);
}

bool CPixelEdit::IsCellOfImage(POINT ptCell, LONG* plColumn, LONG* plRow) const
{
    if (!_pImage || ptCell.x < 0 || ptCell.y < 0 || ptCell.x >= _pImage->iiHeader.biWidth ||
        ptCell.y >= _pImage->iiHeader.biHeight)
        return false;
    if (plColumn)
        *plColumn = ptCell.x;
    if (plRow)
        *plRow = ptCell.y;
    return true;
}

POINT CPixelEdit::CellAt(int x, int y) const
{
    // Floor division: the column left of the grid is -1, not 0.
    const LONG lPitch = std::max<LONG>(1, _lZoom + 1);
    auto floorDiv = [lPitch](LONG v) { return v >= 0 ? v / lPitch : -((-v + lPitch - 1) / lPitch); };
    return POINT{floorDiv((LONG)x - _lMarginLeft), floorDiv((LONG)y - _lMarginTop)};
}

namespace {

// Whether the window still exists and the window map still holds the object for it. A
// notification hands control to the parent, which may destroy the window or delete the object;
// this reads nothing of the object, only its address and the handle taken before.
bool StillServes(HWND hWnd, const void* pObject)
{
    CApp* pApp = CApp::GetInstance();
    return hWnd && ::IsWindow(hWnd) && pApp && pApp->GetWndFromMapHWND(hWnd) == pObject;
}

// Clips the segment from p0 to p1 to the rectangle [0, cx - 1] x [0, cy - 1] (Liang-Barsky):
// the parameters t0 <= t1 in [0, 1] of its part inside; false when no part is inside.
bool ClipSegment(POINT p0, POINT p1, LONG cx, LONG cy, double* pt0, double* pt1)
{
    if (cx <= 0 || cy <= 0)
        return false;
    const double dx = (double)p1.x - p0.x;
    const double dy = (double)p1.y - p0.y;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {(double)p0.x, (double)(cx - 1) - p0.x, (double)p0.y, (double)(cy - 1) - p0.y};
    double t0 = 0.0, t1 = 1.0;
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0)
                return false;
            continue;
        }
        const double r = q[i] / p[i];
        if (p[i] < 0.0)
            t0 = std::max(t0, r);
        else
            t1 = std::min(t1, r);
        if (t0 > t1)
            return false;
    }
    *pt0 = t0;
    *pt1 = t1;
    return true;
}

// The client point at the parameter of the segment, kept inside the rectangle.
POINT PointOnSegment(POINT p0, POINT p1, double t, LONG cx, LONG cy)
{
    const LONG x = (LONG)std::lround(p0.x + t * ((double)p1.x - p0.x));
    const LONG y = (LONG)std::lround(p0.y + t * ((double)p1.y - p0.y));
    return POINT{std::max<LONG>(0, std::min(cx - 1, x)), std::max<LONG>(0, std::min(cy - 1, y))};
}

// Client point of a mouse message: signed 16-bit halves (negative left of or above the window,
// as moves under capture give them).
POINT PointOf(LPARAM lParam) { return POINT{(short)LOWORD(lParam), (short)HIWORD(lParam)}; }

} // namespace

bool CPixelEdit::NotifyCell(POINT ptCell, UINT uCode)
{
    LONG lColumn = 0;
    LONG lRow = 0;
    if (!IsCellOfImage(ptCell, &lColumn, &lRow))
        return true;
    const HWND hWnd = GetHWnd();
    // The first cell a pressed stroke reaches opens its step, also when the press lay outside
    // the image.
    if (_bPressed && !_bCellReported)
        uCode = WM_LBUTTONDOWN;
    _bCellReported = true;
    NMPIXELEDIT nm;
    ZeroMemory(&nm, sizeof(nm));
    nm.hdr.hwndFrom = hWnd;
    nm.hdr.idFrom = (UINT_PTR)(LONG_PTR)::GetWindowLongW(hWnd, GWL_ID);
    nm.hdr.code = uCode;
    nm.lColumn = lColumn;
    nm.lRow = lRow;
    // Called from inside a window procedure: an exception the parent's procedure catches goes to
    // the library code whose system call dispatched the message to this window.
    ::SendMessageW(GetParentHWnd(), WM_NOTIFY, nm.hdr.idFrom, (LPARAM)&nm);
    return StillServes(hWnd, this);
}

void CPixelEdit::NotifyStrokeTo(POINT ptPoint)
{
    // Mouse moves of a fast drag lie cells apart: the cells between them are reported first, on
    // an 8-connected line (Bresenham), each once, in order. Only the part of the segment between
    // two pointer positions that lies in the client area counts: under capture the pointer may
    // leave the window, and what it crossed outside is no cell of the grid. Inside, the line runs
    // on the unbounded grid, so a drag that leaves the image is reported up to its edge and one
    // that comes back from its edge on.
    const bool bFromLine = _bStroke;
    const POINT ptFrom = bFromLine ? _ptStrokeLast : ptPoint;
    _bStroke = true;
    _ptStrokeLast = ptPoint;

    RECT rcClient = {0, 0, 0, 0};
    ::GetClientRect(GetHWnd(), &rcClient);
    double t0 = 0.0, t1 = 1.0;
    if (!ClipSegment(ptFrom, ptPoint, rcClient.right, rcClient.bottom, &t0, &t1))
        return;
    const bool bEntering = t0 > 0.0; // from outside: the entry cell was not reported yet
    const bool bToPointer = t1 >= 1.0;
    const POINT ptA = PointOnSegment(ptFrom, ptPoint, t0, rcClient.right, rcClient.bottom);
    const POINT ptB = PointOnSegment(ptFrom, ptPoint, t1, rcClient.right, rcClient.bottom);
    const POINT cFrom = bEntering ? CellAt(ptA.x, ptA.y) : CellAt(ptFrom.x, ptFrom.y);
    const POINT cTo = CellAt(ptB.x, ptB.y);

    if (cFrom.x == cTo.x && cFrom.y == cTo.y) {
        // A move within one cell reports it again; a move that only leaves it reports nothing.
        if (bEntering || bToPointer)
            NotifyCell(cTo, WM_MOUSEMOVE);
        return;
    }
    if (bEntering && (!NotifyCell(cFrom, WM_MOUSEMOVE) || !_bStroke))
        return;
    const LONG dx = std::abs(cTo.x - cFrom.x);
    const LONG dy = -std::abs(cTo.y - cFrom.y);
    const LONG sx = cFrom.x < cTo.x ? 1 : -1;
    const LONG sy = cFrom.y < cTo.y ? 1 : -1;
    LONG lError = dx + dy;
    POINT pt = cFrom;
    for (;;) {
        const LONG e2 = 2 * lError;
        if (e2 >= dy) {
            lError += dy;
            pt.x += sx;
        }
        if (e2 <= dx) {
            lError += dx;
            pt.y += sy;
        }
        // Gone with its object, or ended by the parent changing the image or the zoom.
        if (!NotifyCell(pt, WM_MOUSEMOVE) || !_bStroke)
            return;
        if (pt.x == cTo.x && pt.y == cTo.y)
            return;
    }
}

void CPixelEdit::BeginStroke(POINT ptPoint)
{
    // The whole drag comes here, also while the pointer is outside the window.
    ::SetCapture(GetHWnd());
    _bStroke = true;
    _bPressed = true;
    _bCellReported = false;
    _ptStrokeLast = ptPoint;
}

// Nothing is erased, since OnPaint fills the background around the grid as well as the grid;
// erasing first would cause flicker.
LRESULT CPixelEdit::OnEraseBackground(WPARAM, LPARAM) { return 0; }

LRESULT CPixelEdit::OnLButtonDown(WPARAM, LPARAM lParam)
{
    // A press starts a new stroke at its point, inside the image or not.
    const POINT ptPoint = PointOf(lParam);
    BeginStroke(ptPoint);
    NotifyCell(CellAt(ptPoint.x, ptPoint.y), WM_LBUTTONDOWN);
    return 0;
}

LRESULT CPixelEdit::OnMouseMove(WPARAM wParam, LPARAM lParam)
{
    if (!(wParam & MK_LBUTTON)) {
        EndStroke();
        return 0;
    }
    NotifyStrokeTo(PointOf(lParam));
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
    // Only what lies in the clip box can appear; without one, everything is painted.
    RECT rcClip;
    // An empty clip region ends painting at once, and a failed query falls back to the whole
    // rectangle, so rcClip is always set below.
    switch (::GetClipBox(hDC, &rcClip)) {
    case NULLREGION: return 0;
    case ERROR: rcClip = R; break;
    default: break;
    }
    const bool bImage = _pImage != NULL;
    const LONGLONG W = bImage ? _pImage->iiHeader.biWidth : 0;
    const LONGLONG H = bImage ? _pImage->iiHeader.biHeight : 0;
    // Widened before the addition and used in 64-bit products, so a large zoom times a large image
    // cannot overflow.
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
            FillRectangle(hDC, rcClip, R.left, R.top, _lMarginLeft, gridBottom, hFace);
        if (_lMarginTop > 0)
            FillRectangle(hDC, rcClip, R.left, R.top, gridRight, _lMarginTop, hFace);
        if (gridBottom < R.bottom)
            FillRectangle(hDC, rcClip, R.left, gridBottom, gridRight, R.bottom, hFace);
        if (gridRight < R.right)
            FillRectangle(hDC, rcClip, gridRight, R.top, R.right, R.bottom, hFace);
    }
    ::DeleteObject(hFace);
    // With an image that has no size or no pixels, the work ends with the background.
    if (!bImage || W <= 0 || H <= 0 || !HasPixels())
        return 0;

    // 2. Cells and grid.
    PaintCellsAndGrid(hDC, rcClip, *_pImage, _lZoom, gx, gy);

    // 3. Selection outline.
    if (_ptSelectionOrigin.x != _ptSelectionTerminus.x || _ptSelectionOrigin.y != _ptSelectionTerminus.y) {
        // The outline comes last because the cells would otherwise cover it. It appears only when
        // the two ends differ, so a single selected cell has none.
        HPEN hDash = ::CreatePen(PS_DASH, 1, RGB(255, 255, 255));
        HGDIOBJ hOldPen = ::SelectObject(hDC, hDash);
        // Sorting the ends allows a selection dragged in any direction. Origin (3, 1) and terminus
        // (1, 2) give columns 1 to 3 and rows 1 to 2.
        const LONGLONG x1 = std::min(_ptSelectionOrigin.x, _ptSelectionTerminus.x);
        const LONGLONG y1 = std::min(_ptSelectionOrigin.y, _ptSelectionTerminus.y);
        // One past the last cell, so the outline runs along its far grid line. For columns 1 to 3
        // at pitch 5 and gx = 2, the vertical sides lie at 2 + 5 * 1 = 7 and 2 + 5 * 4 = 22.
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
    case WM_LBUTTONUP:
        EndStroke();
        if (::GetCapture() == hWnd)
            ::ReleaseCapture();
        return ::DefWindowProcW(hWnd, uMsg, wParam, lParam);
    case WM_CAPTURECHANGED:
        // Another window took the mouse (or the release gave it back): the drag is over.
        if ((HWND)lParam != hWnd)
            EndStroke();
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
    // The system calls this procedure directly, so the whole body runs inside the guard, with a
    // result suited to the message for the case that an exception is stopped there.
    return GuardSystemCall(CWnd::NeutralResult(uMsg), [&]() -> LRESULT {
        // Only a pixel editor waiting for its window is bound here.
        CPixelEdit* pEdit = QueryFamily<CPixelEdit>(BindWindow(hWnd, QUOR_TYPEID_PIXELEDIT));
        // Messages can arrive for a window with no editor bound to it; they get the default
        // treatment.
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
    // The only style passed is the tab stop; the constructor adds the child and visible styles
    // itself.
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
    // The cast gives the fallback the same pointer type as the lambda's result.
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
        // Read into a local first, so the caller's variable stays unchanged when the index is
        // refused.
        DWORD dwEntry = 0;
        if (!p->GetPaletteColor(nIndex, &dwEntry))
            return false;
        // The caller gets a COLORREF, so red and blue trade places: entry 0x00FF8040 is returned
        // as 0x004080FF. A NULL pointer is allowed and turns the call into a check of the index.
        if (pdwColor)
            *pdwColor = Quor::CIcon::SwapRedBlue(dwEntry);
        return true;
    });
}

// Reverses the exchange of the getter above, so a colour read there can be passed back here
// unchanged: RGB(255, 128, 64), or 0x004080FF, goes to the editor as 0x00FF8040.
QUOR_API bool CPixelEdit_SetPaletteColor(CPixelEdit* pEdit, int nIndex, COLORREF crColor)
{
    return ExportCall<CPixelEdit>(__func__, kTraceNone, pEdit, false,
                                  [&](CPixelEdit* p) { return p->SetPaletteColor(nIndex, Quor::CIcon::SwapRedBlue(crColor)); });
}

QUOR_API POINT CPixelEdit_GetSelectionOrigin(CPixelEdit* pEdit)
{
    // Cell (0, 0) is also a valid selection end, so this value alone does not tell the caller that
    // the call failed.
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

// False does not have to mean failure: the editor also returns it when both ends were already on
// this cell.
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
