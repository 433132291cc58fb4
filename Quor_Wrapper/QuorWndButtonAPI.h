// QuorWndButtonAPI.h - client class of the buttons. The client object never owns its button;
// deleting it leaves the button and its window as they are.
#pragma once

#include "Quor_Wrapper/QuorWndBaseAPI.h"

namespace Quor_Wrapper {

// Gives callers typed access to a library button. The Construct methods create a new button
// together with its client object, while the constructor wraps one that already exists. Methods
// ending in ForHWnd need only a window handle; the rest work through the library pointer inherited
// from CWnd, as do text, font and style, which come from the base class.
class CButton : public CWnd {
public:
    // Takes the library button, not a window handle or another client object; with void* the
    // compiler cannot tell them apart.
    explicit CButton(void* pButtonImp);
    ~CButton() override;

    static CButton* ConstructBitmapButton(HWND hWndParent, UINT uId, int x, int y, int cx, int cy, BYTE bFlat);
    static CButton* ConstructIconButton(HWND hWndParent, UINT uId, int x, int y, int cx, int cy, BYTE bFlat);
    static CButton* ConstructOwnerdrawButton(HWND hWndParent, UINT uId, POINT position, SIZE size, BYTE bFlat,
                                             DWORD dwKind);
    static CButton* ConstructPushButton(HWND hWndParent, UINT uId, int x, int y, int cx, int cy, BYTE bFlat,
                                        BYTE bIsDefault);
    // Takes the same kind of pointer as the constructor, so it can be asked before wrapping.
    static bool CheckType(void* pButtonImp);
    static bool GetCheckedForHWnd(HWND hWnd);
    static void SetCheckedForHWnd(HWND hWnd, BYTE bCheck);
    static COLORREF GetOwnerdrawBgColorForHWnd(HWND hWnd);
    static bool SetOwnerdrawBgColorForHWnd(HWND hWnd, COLORREF crColor);

    bool GetChecked();
    void SetChecked(BYTE bCheck);
    bool GetFocused();
    void SetFocused(BYTE bFocused);
    bool SetBitmap(HBITMAP hBitmap, BYTE bShared);
    bool SetIcon(HICON hIcon, BYTE bShared);
    COLORREF GetOwnerdrawBgColor();
    void SetOwnerdrawBgColor(COLORREF crColor);
    COLORREF GetOwnerdrawFocusPenColor();
    void SetOwnerdrawFocusPenColor(COLORREF crColor);
    int GetOwnerdrawFocusPenStyle();
    bool SetOwnerdrawFocusPenStyle(int nPenStyle);
    bool GetOwnerdrawOrder();
    void SetOwnerdrawOrder(BYTE bIconFirst);
    bool GetOwnerdrawOrientation();
    void SetOwnerdrawOrientation(BYTE bIconBeside);
    bool GetStateSensitivityLButtonUp();
    void SetStateSensitivityLButtonUp(BYTE bOn);
    bool GetStateSensitivityRButtonUp();
    void SetStateSensitivityRButtonUp(BYTE bOn);
};

} // namespace Quor_Wrapper
