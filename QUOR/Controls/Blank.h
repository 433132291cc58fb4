// Blank.h - the plain child window of class "BlankWindow": it erases itself with its class
// background and passes every message through the CWnd dispatcher, so a program reacts to it
// with the hook it registers. A blank can own a layouter. Two free functions give any window an
// OpenGL rendering context and take it away again.
#pragma once

#include "QUOR/Controls/Wnd.h"

namespace Quor {

class CLayouter;

// Name of the window class of blank windows.
extern const wchar_t* const kBlankClassName;

// The record that the brush, edge and flag operations expect in a blank's user data
// (GWLP_USERDATA). A blank never creates one itself.
struct BLANKEXTRADATA {
    LONG lPlane;     // 1 for a plane
    HBRUSH hBackBrush;
    UINT uFrameEdge;  // edge argument for DrawEdge
    UINT uFrameFlags; // flags argument for DrawEdge
    LONG lSpare;
};

class CBlank : public CWnd {
public:
    static constexpr LONG kTypeId = QUOR_TYPEID_BLANK;

    // Creates the child window (style | WS_CHILD | WS_VISIBLE). The first live blank registers
    // the class with hBackground as its background; later blanks share that background.
    // Throws CArgumentException for a NULL parent, CWinException when the parent's instance is
    // not the application's or the class cannot be registered, CResourceException when the window
    // cannot be made; an exception kept from a window procedure during creation is rethrown.
    CBlank(HWND hWndParent, HMENU hId, int x, int y, int cx, int cy, HBRUSH hBackground, DWORD dwStyle);
    ~CBlank() override;
    CBlank(const CBlank&) = delete;
    CBlank& operator=(const CBlank&) = delete;

    LONG GetTypeId() const override { return QUOR_TYPEID_BLANK; }

    // Lets the default procedure erase the window with the class background.
    LRESULT OnEraseBackground(HWND hWnd, WPARAM wParam, LPARAM lParam) override;

    // Shows the window; answers its handle.
    HWND Show();

    CLayouter* GetLayouter() const { return _pLayouter; }
    // Takes ownership of pLayouter (NULL allowed) and hands the previous one back undeleted.
    CLayouter* SetLayouter(CLayouter* pLayouter);

    // Fields of the extra-data record in the user data; 0 (and nothing stored) without a record.
    // The setters answer the previous value.
    BLANKEXTRADATA* GetExtraData() const;
    HBRUSH GetBackBrush() const;
    HBRUSH SetBackBrush(HBRUSH hBrush);
    UINT GetFrameEdge() const;
    UINT SetFrameEdge(UINT uEdge);
    UINT GetFrameFlags() const;
    UINT SetFrameFlags(UINT uFlags);
    // Marks the record as a plane: plane 1, brush, edge and flags 0. False without a record.
    bool MakePlane();

    static LRESULT CALLBACK StaticBlankWindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

    // Live use count of the window class.
    static int GetClassUseCount();

    // Sets a double-buffered RGBA pixel format on the window's device context and makes a new
    // rendering context current on this thread when both were obtained. The caller owns *phDC and
    // *phGLRC and gives them back with DisableOpenGL. NULL output pointers or a handle that is no
    // window: nothing is made, the outputs are NULL.
    static void EnableOpenGL(HWND hWnd, HDC* phDC, HGLRC* phGLRC, BYTE bColorBits, BYTE bDepthBits);
    static void DisableOpenGL(HWND hWnd, HDC hDC, HGLRC hGLRC);

private:
    CLayouter* _pLayouter;
    bool _bClassAcquired;
};

} // namespace Quor
