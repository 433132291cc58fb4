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
    // The notification with the code for a cell of the unbounded grid, when it lies inside the
    // image.
    void NotifyCell(POINT ptCell, UINT uCode);
    // A move with the left button down: the cells of the line from the last cell of the stroke
    // to the one under the pointer, when that is no neighbour of the last, then the cell itself.
    void NotifyStrokeTo(POINT ptCell);
    void EndStroke() { _bStroke = false; }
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
    // The running stroke: since a press, the last cell reported or passed (unbounded grid).
    bool _bStroke;
    POINT _ptStrokeLast;
};

} // namespace Quor
