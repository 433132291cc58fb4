// QuorWndButtonAPI.cpp - client class of the buttons.
#include "Quor_Wrapper/QuorWndButtonAPI.h"

#include "Quor_Wrapper/QuorControlClient.h"

namespace Quor_Wrapper {

// Creates library buttons and passes every button operation on to the library's exports. The
// factories make the library button and wrap it in a client object, both inside Guarded. The
// ForHWnd methods are static and work from a window handle alone, while the others need the
// library button held in the CWnd part. No button state is cached here, so each getter asks the
// library again. BUTTON serves the methods whose export carries the same name.
#define BUTTON(M) QUOR_FORWARD(CButton, M, ImpAs<Quor::CButton>(), _pGenericWindowImp)

// Supplies the members the class declares but that have no written-out body below: the
// constructor, the destructor and CheckType. Change them in the macro, and remember that it is
// meant for other controls as well.
CONTROL_CLIENT(CButton, pButtonImp)

CButton* CButton::ConstructBitmapButton(HWND hWndParent, UINT uId, int x, int y, int cx, int cy, BYTE bFlat)
{
    return Guarded([&] {
        // Win32 passes a child window's control id in the menu handle parameter, hence IdAsMenu.
        return QUOR_NEW_CLIENT(CButton, CButton_ConstructBitmapButton(hWndParent, IdAsMenu(uId), x, y, cx, cy, bFlat));
    });
}

CButton* CButton::ConstructIconButton(HWND hWndParent, UINT uId, int x, int y, int cx, int cy, BYTE bFlat)
{
    return Guarded([&] {
        return QUOR_NEW_CLIENT(CButton, CButton_ConstructIconButton(hWndParent, IdAsMenu(uId), x, y, cx, cy, bFlat));
    });
}

CButton* CButton::ConstructOwnerdrawButton(HWND hWndParent, UINT uId, POINT position, SIZE size, BYTE bFlat,
                                           DWORD dwKind)
{
    return Guarded([&] {
        // The export takes four separate numbers: position {10, 20} and size {80, 24} arrive as
        // 10, 20, 80, 24.
        return QUOR_NEW_CLIENT(CButton, CButton_ConstructOwnerdrawButton(hWndParent, IdAsMenu(uId), position.x,
                                                                         position.y, size.cx, size.cy, bFlat, dwKind));
    });
}

CButton* CButton::ConstructPushButton(HWND hWndParent, UINT uId, int x, int y, int cx, int cy, BYTE bFlat,
                                      BYTE bIsDefault)
{
    return Guarded([&] {
        // bFlat and bIsDefault are both BYTE, so swapping them compiles without a complaint; the
        // order here must match the export.
        return QUOR_NEW_CLIENT(CButton, CButton_ConstructPushButton(hWndParent, IdAsMenu(uId), x, y, cx, cy, bFlat,
                                                                    bIsDefault));
    });
}

// hWnd goes to the export without a test here, whereas the two background colour methods below
// refuse NULL first.
bool CButton::GetCheckedForHWnd(HWND hWnd) { return CButton_GetCheckedForHWnd(hWnd); }
void CButton::SetCheckedForHWnd(HWND hWnd, BYTE bCheck) { CButton_SetCheckedForHWnd(hWnd, bCheck); }

COLORREF CButton::GetOwnerdrawBgColorForHWnd(HWND hWnd)
{
    // RequireNotNull returns the handle it has tested, so test and call fit in one expression and
    // the export is not reached with NULL.
    return CButton_GetOwnerdrawBgColorForHWnd(
        RequireNotNull(hWnd, QUOR_NULL_TEXT(CButton, GetOwnerdrawBgColorForHWnd, Argument, hWnd)));
}

bool CButton::SetOwnerdrawBgColorForHWnd(HWND hWnd, COLORREF crColor)
{
    return CButton_SetOwnerdrawBgColorForHWnd(
        RequireNotNull(hWnd, QUOR_NULL_TEXT(CButton, SetOwnerdrawBgColorForHWnd, Argument, hWnd)), crColor);
}

bool CButton::GetChecked() { return BUTTON(GetChecked)(); }
// The BYTE is not reduced to 0 or 1 here: 2 is passed on as 2, although GetChecked can only answer
// true or false.
void CButton::SetChecked(BYTE bCheck) { BUTTON(SetChecked)(bCheck); }
// Asks the focus rectangle export, whose name differs from the method's. It does not call the
// Win32 GetFocus, so do not take the answer for keyboard focus.
bool CButton::GetFocused() { return QUOR_FORWARD_TO(CButton, GetFocused, ImpAs<Quor::CButton>(), _pGenericWindowImp, CButton_GetFocusRect)(); }
void CButton::SetFocused(BYTE bFocused) { QUOR_FORWARD_TO(CButton, SetFocused, ImpAs<Quor::CButton>(), _pGenericWindowImp, CButton_SetFocusRect)(bFocused); }
bool CButton::SetBitmap(HBITMAP hBitmap, BYTE bShared) { return BUTTON(SetBitmap)(hBitmap, bShared); }
bool CButton::SetIcon(HICON hIcon, BYTE bShared) { return BUTTON(SetIcon)(hIcon, bShared); }
COLORREF CButton::GetOwnerdrawBgColor() { return BUTTON(GetOwnerdrawBgColor)(); }
void CButton::SetOwnerdrawBgColor(COLORREF crColor) { BUTTON(SetOwnerdrawBgColor)(crColor); }
COLORREF CButton::GetOwnerdrawFocusPenColor() { return BUTTON(GetOwnerdrawFocusPenColor)(); }
void CButton::SetOwnerdrawFocusPenColor(COLORREF crColor) { BUTTON(SetOwnerdrawFocusPenColor)(crColor); }
int CButton::GetOwnerdrawFocusPenStyle() { return BUTTON(GetOwnerdrawFocusPenStyle)(); }
bool CButton::SetOwnerdrawFocusPenStyle(int nPenStyle) { return BUTTON(SetOwnerdrawFocusPenStyle)(nPenStyle); }
bool CButton::GetOwnerdrawOrder() { return BUTTON(GetOwnerdrawOrder)(); }
void CButton::SetOwnerdrawOrder(BYTE bIconFirst) { BUTTON(SetOwnerdrawOrder)(bIconFirst); }
bool CButton::GetOwnerdrawOrientation() { return BUTTON(GetOwnerdrawOrientation)(); }
void CButton::SetOwnerdrawOrientation(BYTE bIconBeside) { BUTTON(SetOwnerdrawOrientation)(bIconBeside); }
bool CButton::GetStateSensitivityLButtonUp() { return BUTTON(GetStateSensitivityLButtonUp)(); }
void CButton::SetStateSensitivityLButtonUp(BYTE bOn) { BUTTON(SetStateSensitivityLButtonUp)(bOn); }
bool CButton::GetStateSensitivityRButtonUp() { return BUTTON(GetStateSensitivityRButtonUp)(); }
void CButton::SetStateSensitivityRButtonUp(BYTE bOn) { BUTTON(SetStateSensitivityRButtonUp)(bOn); }

#undef BUTTON

} // namespace Quor_Wrapper
