// QuorWindowAPI.h - client classes of the blank window, colour picker, edit field, pixel editor
// and static control.
//
// These client objects never own their control: the control belongs to its parent window (or the
// layout cell holding it). Deleting the client object leaves the control and its window as they are.
#pragma once

#include "Quor_Wrapper/QuorWndBaseAPI.h"

namespace Quor_Wrapper {

// Typed handles for child controls that live in the library, all derived from CWnd, which holds
// the pointer to the control. A caller either lets a static factory create the control or wraps an
// existing library pointer with the explicit constructor, ideally after CheckType has confirmed
// its kind, since void* carries no type. Deleting a client object through a CWnd pointer works
// because the base destructor is virtual. No class adds data of its own, so several client objects
// may refer to one control and see the same settings.
class CBlank : public CWnd {
public:
    explicit CBlank(void* pBlankImp);
    ~CBlank() override;

    static CBlank* ConstructCanvas(HWND hWndParent, UINT uId, int x, int y, int cx, int cy);
    static CBlank* ConstructPlane(HWND hWndParent, UINT uId, int x, int y, int cx, int cy, bool bPlane);
    static bool CheckType(void* pBlankImp);
    // Works on a bare window handle; the caller keeps the two returned contexts for DisableOpenGL.
    static void EnableOpenGL(HWND hWnd, HDC* phDC, HGLRC* phGLRC, BYTE bColorBits, BYTE bDepthBits);
    static void DisableOpenGL(HWND hWnd, HDC hDC, HGLRC hGLRC);

    HBRUSH GetBackBrush();
    HBRUSH SetBackBrush(HBRUSH hBrush);
    UINT GetFrameEdge();
    UINT SetFrameEdge(UINT uEdge);
    UINT GetFrameFlags();
    UINT SetFrameFlags(UINT uFlags);
    // A library pointer, not a client layouter; do not cast it to Quor_Wrapper::CLayouter.
    void* GetLayouter();
    // Hands a library layouter to the window; answers the previous one.
    void* SetLayouter(void* pLayouter);
    void RegisterWindowProcPrependet(WNDPROCPREPENDET pfnHook);
    HWND Show();
};

class CColorPicker : public CWnd {
public:
    explicit CColorPicker(void* pColorPickerImp);
    ~CColorPicker() override;

    static CColorPicker* ConstructColorPicker(HWND hWndParent, UINT uId, POINT position, SIZE size, int nColumns,
                                              int nRows, DWORD dwBackground, DWORD dwExtraStyle);
    static bool CheckType(void* pColorPickerImp);

    int GetActiveColorIndex();
    int SetActiveColorIndex(int nIndex);
    HBRUSH GetBackGroundBrush();
    // (columns, rows) as cx, cy.
    SIZE GetCellCount();
    // Takes columns in cx and rows in cy, the same order as the factory's nColumns and nRows.
    SIZE SetCellCount(SIZE cells);
    COLORREF GetColor(int nIndex);
    COLORREF SetColor(int nIndex, COLORREF crColor);
    UINT GetFrameEdge();
    UINT SetFrameEdge(UINT uEdge);
    UINT GetFrameFlags();
    UINT SetFrameFlags(UINT uFlags);
    bool GetQuatraticCell();
    BYTE SetQuatraticCell(BYTE bSquare);
};

class CEdit : public CWnd {
public:
    explicit CEdit(void* pEditImp);
    ~CEdit() override;

    static CEdit* Construct(HWND hWndParent, UINT uId, int x, int y, int cx, int cy);
    static bool CheckType(void* pEditImp);

    HWND Show();
};

// Pixel positions are given as column, then row, which is x before y. Image, selection and undo
// history stay in the library control and outlive this object.
class CPixelEdit : public CWnd {
public:
    explicit CPixelEdit(void* pPixelEditImp);
    ~CPixelEdit() override;

    static CPixelEdit* ConstructIconEditor(HWND hWndParent, UINT uId, POINT position, SIZE size);
    static bool CheckType(void* pPixelEditImp);

    ICONIMAGE* GetIconImage();
    bool SetIconImage(ICONIMAGE* pImage);
    LONG GetZoom();
    void SetZoom(LONG lZoom);
    bool GetPixel(LONG lColumn, LONG lRow, DWORD* pdwColor, BYTE* pbMask);
    bool SetPixel(LONG lColumn, LONG lRow, DWORD dwColor, BYTE bMask, BYTE bAppendToLastAction);
    bool Fill(LONG lColumn, LONG lRow, DWORD dwColor);
    bool ReplaceRegion(HBITMAP hSource, RECT rcRegion, BYTE bFlipRows);
    DWORD GetColorTableAARRGGBB(int nIndex);
    bool GetPaletteColor(int nIndex, DWORD* pdwColor);
    // Takes a COLORREF (0x00BBGGRR), while the getter above fills a plain DWORD.
    bool SetPaletteColor(int nIndex, COLORREF crColor);
    POINT GetSelectionOrigin();
    bool SetSelectionOrigin(LONG lColumn, LONG lRow);
    POINT GetSelectionTerminus();
    bool SetSelectionTerminus(LONG lColumn, LONG lRow);
    // {origin x, origin y, terminus x, terminus y}, not normalised.
    RECT GetSelectionRectangle();
    LONG GetPreferredUndoRedoStackSize();
    void SetPreferredUndoRedoStackSize(LONG lSize);
    LONG CountUndoChain();
    LONG CountRedoChain();
    void ClearUndoChain();
    void ClearRedoChain();
    bool Undo();
    bool Redo();
};

// One type for bitmap, icon and label controls; the factory chosen decides the kind, and it cannot
// be asked for afterwards.
class CStatic : public CWnd {
public:
    explicit CStatic(void* pStaticImp);
    ~CStatic() override;

    static CStatic* ConstructBitmap(HWND hWndParent, UINT uId, int x, int y, int cx, int cy, bool bFramed);
    static CStatic* ConstructIcon(HWND hWndParent, UINT uId, int x, int y, int cx, int cy, bool bFramed);
    static CStatic* ConstructLabel(HWND hWndParent, UINT uId, int x, int y, int cx, int cy, bool bFramed);
    static bool CheckType(void* pStaticImp);

    bool SetBitmap(HBITMAP hBitmap, bool bShared);
    bool SetIcon(HICON hIcon, bool bShared);
};

} // namespace Quor_Wrapper
