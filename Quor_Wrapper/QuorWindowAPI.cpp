// QuorWindowAPI.cpp - client classes of the blank window, colour picker, edit field, pixel editor
// and static control.
#include "Quor_Wrapper/QuorWindowAPI.h"

#include "Quor_Wrapper/QuorControlClient.h"

namespace Quor_Wrapper {

// ---------------------------------------------------------------------------------------------
// CBlank
// ---------------------------------------------------------------------------------------------
#define BLANK(M) QUOR_FORWARD(CBlank, M, ImpAs<Quor::CBlank>(), _pGenericWindowImp)

// Client objects for five kinds of child control translate member calls into library calls. The
// static factories let the library create the control and wrap the result in a new client object;
// the other members fetch the library pointer kept in the CWnd base through ImpAs and forward to
// the function named after class and method. CONTROL_CLIENT stands in for the constructor,
// destructor and CheckType of each class, which the header declares and this code does not write
// out. No state is kept here, so what a getter answers comes from the control itself.
CONTROL_CLIENT(CBlank, pBlankImp)

CBlank* CBlank::ConstructCanvas(HWND hWndParent, UINT uId, int x, int y, int cx, int cy)
{
    // Creation and wrapping both run inside the lambda, so Guarded covers a failure in either.
    // IdAsMenu is needed because Win32 passes a child window's identifier in the HMENU parameter
    // of window creation.
    return Guarded([&] { return QUOR_NEW_CLIENT(CBlank, CBlank_ConstructCanvas(hWndParent, IdAsMenu(uId), x, y, cx, cy)); });
}

CBlank* CBlank::ConstructPlane(HWND hWndParent, UINT uId, int x, int y, int cx, int cy, bool bPlane)
{
    return Guarded([&] {
        // bPlane is turned into the number 1 or 0 that this library function is given in place of
        // a bool.
        return QUOR_NEW_CLIENT(CBlank, CBlank_ConstructPlane(hWndParent, IdAsMenu(uId), x, y, cx, cy, bPlane ? 1 : 0));
    });
}

void CBlank::EnableOpenGL(HWND hWnd, HDC* phDC, HGLRC* phGLRC, BYTE bColorBits, BYTE bDepthBits)
{
    // Static and without a client object: the device context and the rendering context go straight
    // to the caller's variables. Nothing here remembers them, so the caller must keep both until
    // DisableOpenGL, which wants them back together with the same window.
    CBlank_EnableOpenGL(hWnd, phDC, phGLRC, bColorBits, bDepthBits);
}

void CBlank::DisableOpenGL(HWND hWnd, HDC hDC, HGLRC hGLRC) { CBlank_DisableOpenGL(hWnd, hDC, hGLRC); }

HBRUSH CBlank::GetBackBrush() { return BLANK(GetBackBrush)(); }
HBRUSH CBlank::SetBackBrush(HBRUSH hBrush) { return BLANK(SetBackBrush)(hBrush); }
UINT CBlank::GetFrameEdge() { return BLANK(GetFrameEdge)(); }
UINT CBlank::SetFrameEdge(UINT uEdge) { return BLANK(SetFrameEdge)(uEdge); }
UINT CBlank::GetFrameFlags() { return BLANK(GetFrameFlags)(); }
UINT CBlank::SetFrameFlags(UINT uFlags) { return BLANK(SetFrameFlags)(uFlags); }
void* CBlank::GetLayouter() { return BLANK(GetLayouter)(); }
// A static_cast from void* neither checks the type nor adjusts the address. Pass what a layouter's
// GetImplementation() answers; the client layouter object itself would compile just as well and be
// misread as a library object.
void* CBlank::SetLayouter(void* pLayouter) { return BLANK(SetLayouter)(static_cast<Quor::CLayouter*>(pLayouter)); }
void CBlank::RegisterWindowProcPrependet(WNDPROCPREPENDET pfnHook) { BLANK(RegisterWindowProcPrependet)(pfnHook); }
HWND CBlank::Show() { return BLANK(Show)(); }

#undef BLANK

// ---------------------------------------------------------------------------------------------
// CColorPicker
// ---------------------------------------------------------------------------------------------
#define PICKER(M) QUOR_FORWARD(CColorPicker, M, ImpAs<Quor::CColorPicker>(), _pGenericWindowImp)

CONTROL_CLIENT(CColorPicker, pColorPickerImp)

CColorPicker* CColorPicker::ConstructColorPicker(HWND hWndParent, UINT uId, POINT position, SIZE size, int nColumns,
                                                 int nRows, DWORD dwBackground, DWORD dwExtraStyle)
{
    // The identifier goes in as a plain UINT here, whereas the other factories wrap it with
    // IdAsMenu. Position and size are taken apart into four numbers, followed by columns before
    // rows.
    return Guarded([&] {
        return QUOR_NEW_CLIENT(CColorPicker, CColorPicker_Construct(hWndParent, uId, position.x, position.y, size.cx,
                                                                    size.cy, nColumns, nRows, dwBackground,
                                                                    dwExtraStyle));
    });
}

int CColorPicker::GetActiveColorIndex() { return PICKER(GetActiveColorIndex)(); }
int CColorPicker::SetActiveColorIndex(int nIndex) { return PICKER(SetActiveColorIndex)(nIndex); }
HBRUSH CColorPicker::GetBackGroundBrush() { return PICKER(GetBackGroundBrush)(); }
SIZE CColorPicker::GetCellCount() { return PICKER(GetCellCount)(); }
// cx is the number of columns and cy the number of rows, not pixels: {8, 2} asks for 8 columns in
// 2 rows.
SIZE CColorPicker::SetCellCount(SIZE cells) { return PICKER(SetCellCount)(cells.cx, cells.cy); }
COLORREF CColorPicker::GetColor(int nIndex) { return PICKER(GetColor)(nIndex); }
COLORREF CColorPicker::SetColor(int nIndex, COLORREF crColor) { return PICKER(SetColor)(nIndex, crColor); }
UINT CColorPicker::GetFrameEdge() { return PICKER(GetFrameEdge)(); }
UINT CColorPicker::SetFrameEdge(UINT uEdge) { return PICKER(SetFrameEdge)(uEdge); }
UINT CColorPicker::GetFrameFlags() { return PICKER(GetFrameFlags)(); }
UINT CColorPicker::SetFrameFlags(UINT uFlags) { return PICKER(SetFrameFlags)(uFlags); }
bool CColorPicker::GetQuatraticCell() { return PICKER(GetQuatraticCell)(); }
// The byte travels in both directions without conversion to bool, unlike the getter's result, so a
// value other than 0 or 1 reaches the library as it is.
BYTE CColorPicker::SetQuatraticCell(BYTE bSquare) { return PICKER(SetQuatraticCell)(bSquare); }

#undef PICKER

// ---------------------------------------------------------------------------------------------
// CEdit
// ---------------------------------------------------------------------------------------------
CONTROL_CLIENT(CEdit, pEditImp)

CEdit* CEdit::Construct(HWND hWndParent, UINT uId, int x, int y, int cx, int cy)
{
    return Guarded([&] { return QUOR_NEW_CLIENT(CEdit, CEdit_Construct(hWndParent, IdAsMenu(uId), x, y, cx, cy)); });
}

// The only member forwarded for this class, hence the macro is written out instead of getting a
// short form as for the other controls.
HWND CEdit::Show() { return QUOR_FORWARD(CEdit, Show, ImpAs<Quor::CEdit>(), _pGenericWindowImp)(); }

// ---------------------------------------------------------------------------------------------
// CPixelEdit
// ---------------------------------------------------------------------------------------------
#define PIXEL(M) QUOR_FORWARD(CPixelEdit, M, ImpAs<Quor::CPixelEdit>(), _pGenericWindowImp)

CONTROL_CLIENT(CPixelEdit, pPixelEditImp)

CPixelEdit* CPixelEdit::ConstructIconEditor(HWND hWndParent, UINT uId, POINT position, SIZE size)
{
    // The new client object only refers to the editor; deleting it leaves the editor window in
    // place.
    return Guarded([&] {
        return QUOR_NEW_CLIENT(CPixelEdit, CPixelEdit_ConstructIconEditor(hWndParent, IdAsMenu(uId), position.x,
                                                                          position.y, size.cx, size.cy));
    });
}

ICONIMAGE* CPixelEdit::GetIconImage() { return PIXEL(GetIconImage)(); }
bool CPixelEdit::SetIconImage(ICONIMAGE* pImage) { return PIXEL(SetIconImage)(pImage); }
LONG CPixelEdit::GetZoom() { return PIXEL(GetZoom)(); }
void CPixelEdit::SetZoom(LONG lZoom) { PIXEL(SetZoom)(lZoom); }
// Colour and mask come back separately through the two pointers, while the bool is the library's
// answer for the call. Test it before using either value.
bool CPixelEdit::GetPixel(LONG lColumn, LONG lRow, DWORD* pdwColor, BYTE* pbMask) { return PIXEL(GetPixel)(lColumn, lRow, pdwColor, pbMask); }
bool CPixelEdit::SetPixel(LONG lColumn, LONG lRow, DWORD dwColor, BYTE bMask, BYTE bAppendToLastAction)
{
    // Colour and mask are separate arguments, as an icon keeps them in separate bitmaps. Both
    // bytes are passed on raw, without a comparison with 0.
    return PIXEL(SetPixel)(lColumn, lRow, dwColor, bMask, bAppendToLastAction);
}
bool CPixelEdit::Fill(LONG lColumn, LONG lRow, DWORD dwColor) { return PIXEL(Fill)(lColumn, lRow, dwColor); }
bool CPixelEdit::ReplaceRegion(HBITMAP hSource, RECT rcRegion, BYTE bFlipRows) { return PIXEL(ReplaceRegion)(hSource, rcRegion, bFlipRows); }
DWORD CPixelEdit::GetColorTableAARRGGBB(int nIndex) { return PIXEL(GetColorTableAARRGGBB)(nIndex); }
bool CPixelEdit::GetPaletteColor(int nIndex, DWORD* pdwColor) { return PIXEL(GetPaletteColor)(nIndex, pdwColor); }
// A COLORREF has red in its lowest byte: RGB(255, 0, 0) is 0x000000FF. In the AARRGGBB order named
// by GetColorTableAARRGGBB opaque red is 0xFFFF0000, so such a value needs red and blue swapped
// and the top byte cleared before it fits here.
bool CPixelEdit::SetPaletteColor(int nIndex, COLORREF crColor) { return PIXEL(SetPaletteColor)(nIndex, crColor); }
POINT CPixelEdit::GetSelectionOrigin() { return PIXEL(GetSelectionOrigin)(); }
bool CPixelEdit::SetSelectionOrigin(LONG lColumn, LONG lRow) { return PIXEL(SetSelectionOrigin)(lColumn, lRow); }
POINT CPixelEdit::GetSelectionTerminus() { return PIXEL(GetSelectionTerminus)(); }
bool CPixelEdit::SetSelectionTerminus(LONG lColumn, LONG lRow) { return PIXEL(SetSelectionTerminus)(lColumn, lRow); }

// Put together from two library calls, with the member checked once in front of both.
RECT CPixelEdit::GetSelectionRectangle()
{
    Quor::CPixelEdit* pEdit = QUOR_REQUIRE_MEMBER(CPixelEdit, GetSelectionRectangle, ImpAs<Quor::CPixelEdit>(),
                                                  _pGenericWindowImp);
    POINT ptOrigin = CPixelEdit_GetSelectionOrigin(pEdit);
    POINT ptTerminus = CPixelEdit_GetSelectionTerminus(pEdit);
    // The corners are copied in the order they were set. An origin of (9, 7) with a terminus of
    // (2, 3) gives {9, 7, 2, 3}, so left exceeds right and top exceeds bottom. Sort the pairs
    // before calling functions such as PtInRect, which expect a normalised rectangle; IsRectEmpty
    // would call this one empty.
    RECT rc = {ptOrigin.x, ptOrigin.y, ptTerminus.x, ptTerminus.y};
    return rc;
}

LONG CPixelEdit::GetPreferredUndoRedoStackSize() { return PIXEL(GetPreferredUndoRedoStackSize)(); }
// The signed size is passed on without a range check at this level.
void CPixelEdit::SetPreferredUndoRedoStackSize(LONG lSize) { PIXEL(SetPreferredUndoRedoStackSize)(lSize); }
LONG CPixelEdit::CountUndoChain() { return PIXEL(CountUndoChain)(); }
LONG CPixelEdit::CountRedoChain() { return PIXEL(CountRedoChain)(); }
void CPixelEdit::ClearUndoChain() { PIXEL(ClearUndoChain)(); }
void CPixelEdit::ClearRedoChain() { PIXEL(ClearRedoChain)(); }
// Undo and Redo answer a bool from the library, so a caller can step until false without asking
// for the chain length first.
bool CPixelEdit::Undo() { return PIXEL(Undo)(); }
bool CPixelEdit::Redo() { return PIXEL(Redo)(); }

#undef PIXEL

// ---------------------------------------------------------------------------------------------
// CStatic
// ---------------------------------------------------------------------------------------------
#define STATIC(M) QUOR_FORWARD(CStatic, M, ImpAs<Quor::CStatic>(), _pGenericWindowImp)

CONTROL_CLIENT(CStatic, pStaticImp)

CStatic* CStatic::ConstructBitmap(HWND hWndParent, UINT uId, int x, int y, int cx, int cy, bool bFramed)
{
    // The three factories differ only in the library function they call and give back the same
    // client type. The object does not record which kind it wraps, so the caller has to remember
    // it.
    return Guarded([&] {
        return QUOR_NEW_CLIENT(CStatic, CStatic_ConstructBitmap(hWndParent, IdAsMenu(uId), x, y, cx, cy, bFramed ? 1 : 0));
    });
}

CStatic* CStatic::ConstructIcon(HWND hWndParent, UINT uId, int x, int y, int cx, int cy, bool bFramed)
{
    return Guarded([&] {
        return QUOR_NEW_CLIENT(CStatic, CStatic_ConstructIcon(hWndParent, IdAsMenu(uId), x, y, cx, cy, bFramed ? 1 : 0));
    });
}

CStatic* CStatic::ConstructLabel(HWND hWndParent, UINT uId, int x, int y, int cx, int cy, bool bFramed)
{
    return Guarded([&] {
        return QUOR_NEW_CLIENT(CStatic, CStatic_ConstructLabel(hWndParent, IdAsMenu(uId), x, y, cx, cy, bFramed ? 1 : 0));
    });
}

// Use this on a control from ConstructBitmap and SetIcon on one from ConstructIcon; the client
// type cannot tell them apart. bShared goes to the library as 1 or 0, along with the handle.
bool CStatic::SetBitmap(HBITMAP hBitmap, bool bShared) { return STATIC(SetBitmap)(hBitmap, bShared ? 1 : 0); }
bool CStatic::SetIcon(HICON hIcon, bool bShared) { return STATIC(SetIcon)(hIcon, bShared ? 1 : 0); }

#undef STATIC
#undef CONTROL_CLIENT

} // namespace Quor_Wrapper
