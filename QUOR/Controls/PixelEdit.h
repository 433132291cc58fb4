// PixelEdit.h - the pixel editor window: one icon image enlarged on a grid; clicks and drags on
// cells are reported to the parent as WM_NOTIFY with an NMPIXELEDIT record.
#pragma once

#include "QUOR/Controls/PixelEditing.h"
#include "QUOR/Controls/Wnd.h"

namespace Quor {

// Name of the window class of the pixel editor.
extern const wchar_t* const kPixelEditClassName;

class CPixelEdit : public CWnd, public CPixelEditing {
public:
    static constexpr LONG kTypeId = QUOR_TYPEID_PIXELEDIT;
    // Largest zoom SetZoom takes.
    static constexpr LONG kMaxZoom = 1024;

    // Creates the child window (style | WS_CHILD | WS_VISIBLE). Throws CArgumentException for a
    // NULL parent and CWinException when the instance does not match, the class cannot be
    // registered or the window cannot be made.
    CPixelEdit(HWND hWndParent, HMENU hId, int x, int y, int cx, int cy, DWORD dwStyle);
    ~CPixelEdit() override;
    CPixelEdit(const CPixelEdit&) = delete;
    CPixelEdit& operator=(const CPixelEdit&) = delete;

    LONG GetTypeId() const override { return QUOR_TYPEID_PIXELEDIT; }

    using CWnd::OnEraseBackground;
    using CWnd::OnLButtonDown;
    using CWnd::OnMouseMove;
    using CWnd::OnPaint;
    // Handlers of the editor's own window procedure.
    virtual LRESULT OnEraseBackground(WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnLButtonDown(WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnMouseMove(WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnPaint(CPaintContext* pContext);

    // Sets the image and puts the selection on (0, 0); false while the editor is not editable.
    bool SetIconImage(ICONIMAGE* pImage);

    LONG GetZoom() const { return _lZoom; }
    // Values outside 0 .. kMaxZoom are ignored. Invalidates the window when the zoom changed.
    void SetZoom(LONG lZoom);

    POINT GetSelectionOrigin() const { return _ptSelectionOrigin; }
    POINT GetSelectionTerminus() const { return _ptSelectionTerminus; }
    bool SetSelectionOrigin(LONG lColumn, LONG lRow);
    bool SetSelectionTerminus(LONG lColumn, LONG lRow);

    // The cell under a client point, by the margins and the zoom; false outside the grid or the
    // image.
    bool HitTest(int x, int y, LONG* plColumn, LONG* plRow) const;
    // The cell a client point falls in on the grid extended without bounds (left of and above
    // the grid negative, right of and below it past the image).
    POINT CellAt(int x, int y) const;
    // Whether a cell of the unbounded grid lies in the image; its column and row when it does.
    bool IsCellOfImage(POINT ptCell, LONG* plColumn, LONG* plRow) const;

    // The editor's own procedure: consults no hook and bypasses CWnd::WindowProc. The window
    // leaves the window map at WM_NCDESTROY.
    LRESULT PixelEditWindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK StaticPixelEditWindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

    // Live use count of the window class.
    static int GetClassUseCount();

private:
    // The notification for a cell of the unbounded grid, when it lies inside the image: the first
    // cell reported since a press goes as a press (0x201), whatever the code asked. False when the
    // parent destroyed the window or deleted this object meanwhile: nothing of it may be used then.
    bool NotifyCell(POINT ptCell, UINT uCode);
    // A move with the left button down to the client point: the segment from the stroke's last
    // point is clipped to the client area, and the cells of the 8-connected line over its inside
    // part are reported in order (the stroke's last cell not again).
    void NotifyStrokeTo(POINT ptPoint);
    // A press: the mouse is captured and a stroke starts at the point.
    void BeginStroke(POINT ptPoint);
    // The line ends (a new image, a new zoom); the next move starts from its own cell.
    void EndLine() { _bStroke = false; }
    // The stroke ends (release, capture lost, a move without the button).
    void EndStroke()
    {
        _bStroke = false;
        _bPressed = false;
    }
    void DeletePens();

    bool _bEditable;
    LONG _lZoom;
    POINT _ptSelectionOrigin;
    POINT _ptSelectionTerminus;
    HPEN _hLightMarkerPen;
    HPEN _hDarkMarkerPen;
    LONG _lMarginLeft;
    LONG _lMarginTop;
    LONG _lMarginRight;
    LONG _lMarginBottom;
    bool _bClassAcquired;
    // The running line: the pointer's last client point.
    bool _bStroke;
    POINT _ptStrokeLast;
    // A stroke begun by a press and not yet released, and whether it has reported a cell.
    bool _bPressed;
    bool _bCellReported;
};

} // namespace Quor
