// ColorPicker.h - a child window of class "ColorPickerWindow" that shows a grid of colour cells,
// one of them active, and tells its parent when the user picks or double-clicks a cell.
//
// Notifications to the parent: a press on a valid cell other than the active one sends
// WM_COMMAND (control id, new active index); every release sends WM_COMMAND (LOWORD(control id),
// 0); a double click sends WM_NOTIFY with an NMHDR {picker window, control id, WM_LBUTTONDBLCLK}.
#pragma once

#include "QUOR/Controls/Wnd.h"

namespace Quor {

// Name of the window class of colour pickers.
extern const wchar_t* const kColorPickerClassName;

// Entry of the built-in 256-colour palette (COLORREF): the 16 standard colours, a 6 x 6 x 6 cube
// and 24 greys. 0 for an index outside 0 .. 255.
COLORREF GetDefaultPickerColor(int nIndex);

// Draws the sunken frame of the active cell in the four colours (flat: outer ring c2, inner ring
// 0xCCCCCC, the frame outside the cell in c2 when bOutside). 1 when drawn, 0 when edge and flags
// are not a sunken rectangle.
int DrawColoredSunkenEdge(HDC hDC, RECT rc, UINT uEdge, UINT uFlags, COLORREF c1, COLORREF c2, COLORREF c3,
                          COLORREF c4, bool bOutside);

class CColorPicker : public CWnd {
public:
    static constexpr LONG kTypeId = QUOR_TYPEID_COLORPICKER;

    // Creates the child window (style | WS_CHILD | WS_VISIBLE) with nColumns x nRows cells of the
    // default palette. dwBackground is a system colour index or a COLORREF. Throws
    // CArgumentException for a NULL parent, CWinException when the parent's instance is not the
    // application's or the class cannot be registered, CResourceException when the colours or
    // the window cannot be made; an exception kept from a window procedure during creation is
    // rethrown. Nothing is left behind when it throws.
    CColorPicker(HWND hWndParent, UINT uId, int x, int y, int cx, int cy, int nColumns, int nRows,
                 DWORD dwBackground, DWORD dwStyle);
    ~CColorPicker() override;
    CColorPicker(const CColorPicker&) = delete;
    CColorPicker& operator=(const CColorPicker&) = delete;

    LONG GetTypeId() const override { return QUOR_TYPEID_COLORPICKER; }

    LRESULT OnLButtonDblClk(HWND hWnd, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnLButtonDown(HWND hWnd, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnLButtonUp(HWND hWnd, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnPaint(HWND hWnd, CPaintContext* pContext) override;

    // Default palette into the cells, active index 0.
    void ResetPalette();

    // (cell width, cell height) for the grid laid into the rectangle; square cells take the
    // smaller of the two. (0, 0) without cells.
    SIZE GetCellSize(const RECT& rc) const;
    // Rectangle of the cell (column, row) for a grid in rc with the given cell size.
    static RECT GetCellRect(const RECT& rc, SIZE sizeCell, int nColumn, int nRow);
    // Index of the cell under a client point; -1 outside every cell row and column.
    int HitTest(int x, int y) const;

    int GetActiveColorIndex() const { return _nActiveIndex; }
    // Previous index; an index outside the cells changes nothing and answers the current one.
    int SetActiveColorIndex(int nIndex);

    // (columns, rows) as cx, cy.
    SIZE GetCellCount() const;
    // New grid with the default palette (active index 0); answers the previous pair.
    SIZE SetCellCount(int nColumns, int nRows);
    // Number of cells that hold a colour.
    int GetCells() const;

    // 0 outside the cells.
    COLORREF GetColor(int nIndex) const;
    // Previous colour; 0 and nothing stored outside the cells.
    COLORREF SetColor(int nIndex, COLORREF crColor);

    UINT GetFrameEdge() const { return _uFrameEdge; }
    UINT SetFrameEdge(UINT uEdge);
    UINT GetFrameFlags() const { return _uFrameFlags; }
    UINT SetFrameFlags(UINT uFlags);
    BYTE GetQuatraticCell() const { return _bSquareCells; }
    BYTE SetQuatraticCell(BYTE bSquare);

    HBRUSH GetBackGroundBrush() const { return _hBackgroundBrush; }
    bool IsSystemBrush() const { return _bSystemBrush; }

    // Shows the window; answers its handle.
    HWND Show();

    static LRESULT CALLBACK StaticColorPickerWindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

    // Live use count of the window class.
    static int GetClassUseCount();

private:
    // The colour block for the grid, or NULL when it has no cells (or the block cannot be made).
    static COLORREF* AllocateColors(int nColumns, int nRows);
    void FreeColors();
    void ReleaseResources();
    int GetControlId() const;
    void NotifyParent(UINT uMsg, WPARAM wParam, LPARAM lParam);

    bool _bSystemBrush;
    HBRUSH _hBackgroundBrush;
    UINT _uFrameEdge;
    UINT _uFrameFlags;
    BYTE _bSquareCells;
    int _nColumns;
    int _nRows;
    COLORREF* _pColors;
    int _nActiveIndex;
    bool _bClassAcquired;
};

} // namespace Quor
