// Button.h - buttons over the system class "Button": push, bitmap and icon buttons stay plain
// system controls; owner-drawn buttons are subclassed, painted by the library and report every
// mouse click to their parent as WM_NOTIFY with the mouse message number as code.
#pragma once

#include "QUOR/Controls/Wnd.h"

#include <windows.h>
#include <uxtheme.h>

namespace Quor {

// Puts a new image into a control and settles who owns which image. hOld is what the control
// handed back, hCurrent what it shows afterwards; *pbShared tells whether the image the control
// shows belongs to the caller. An image the control gave back and that is owned is deleted. True
// when the control shows the new image (or, for NULL, no image); false when it did not take it,
// which then stays with the caller, as for every refusal.
bool SettleControlImage(HANDLE hNew, HANDLE hOld, HANDLE hCurrent, BYTE bShared, bool bIcon, bool* pbShared);
// Deletes an owned image: DestroyIcon for an icon, DeleteObject for a bitmap.
void DeleteControlImage(HANDLE hImage, bool bIcon);

class CButton : public CWnd {
public:
    static constexpr LONG kTypeId = QUOR_TYPEID_BUTTON;

    // Owner-draw flags.
    enum : DWORD {
        kFlagOrientationBeside = 0x1,
        kFlagOrderIconFirst = 0x2,
        kFlagChecked = 0x4,
        kFlagCheckBoxLike = 0x20,
        kFlagRadioLike = 0x40,
        kFlagCheckOnLButtonUp = 0x80,
        kFlagCheckOnRButtonUp = 0x100
    };
    // Bits of the system button's state word (window-extra offset 0).
    enum : LONG { kStatePushed = 0x4, kStateFocus = 0x8 };

    static constexpr DWORD kOwnerdrawBits = 0xB;
    static constexpr COLORREF kNoColor = 0xFF000000;

    CButton(HWND hWndParent, HMENU hId, int x, int y, int cx, int cy, DWORD dwStyle);
    ~CButton() override;

    LONG GetTypeId() const override { return QUOR_TYPEID_BUTTON; }

    LRESULT OnLButtonDblClk(HWND hWnd, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnLButtonDown(HWND hWnd, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnLButtonUp(HWND hWnd, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnMouseHover(HWND hWnd, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnMouseLeave(HWND hWnd, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnMouseMove(HWND hWnd, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnPaint(HWND hWnd, CPaintContext* pContext) override;
    LRESULT OnRButtonDblClk(HWND hWnd, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnRButtonDown(HWND hWnd, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnRButtonUp(HWND hWnd, WPARAM wParam, LPARAM lParam) override;
    // BM_SETCHECK reaching an owner-drawn button: keeps the checked flag and unchecks the other
    // members of a radio-like button's group.
    virtual LRESULT OnSetCheck(HWND hWnd, WPARAM wParam, LPARAM lParam);

    // Subclass procedure of owner-drawn buttons.
    static LRESULT CALLBACK StaticButtonWindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    LRESULT SubclassWindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

    // The current window style (0 without a window).
    DWORD GetStyle() const;
    bool IsOwnerdraw() const { return IsOwnerdrawStyle(GetStyle()); }
    static bool IsOwnerdrawStyle(DWORD dwStyle) { return (dwStyle & kOwnerdrawBits) == kOwnerdrawBits; }

    HWND Show();
    bool GetChecked() const;
    void SetChecked(bool bChecked);
    bool GetFocusRect() const;
    void SetFocusRect(bool bOn);

    bool SetBitmap(HBITMAP hBitmap, BYTE bShared);
    bool SetIcon(HICON hIcon, BYTE bShared);

    COLORREF GetOwnerdrawBgColor() const;
    void SetOwnerdrawBgColor(COLORREF crColor);
    COLORREF GetOwnerdrawFocusPenColor() const { return _crFocusPen; }
    void SetOwnerdrawFocusPenColor(COLORREF crColor) { _crFocusPen = crColor; }
    int GetOwnerdrawFocusPenStyle() const { return _nFocusPenStyle; }
    // True and stored for the styles 0 to 4 (PS_SOLID to PS_DASHDOTDOT) and 8; false otherwise.
    bool SetOwnerdrawFocusPenStyle(int nStyle);
    bool GetOwnerdrawOrder() const;
    void SetOwnerdrawOrder(BYTE bOn);
    bool GetOwnerdrawOrientation() const;
    void SetOwnerdrawOrientation(BYTE bOn);
    bool GetStateSensitivityLButtonUp() const { return (_dwFlags & kFlagCheckOnLButtonUp) != 0; }
    void SetStateSensitivityLButtonUp(BYTE bOn) { SetFlag(kFlagCheckOnLButtonUp, bOn == 1); }
    bool GetStateSensitivityRButtonUp() const { return (_dwFlags & kFlagCheckOnRButtonUp) != 0; }
    void SetStateSensitivityRButtonUp(BYTE bOn) { SetFlag(kFlagCheckOnRButtonUp, bOn == 1); }

    // Checks a check-box-like or radio-like button on a button release; never unchecks.
    void CheckOnButtonUp(HWND hWnd);
    // Icon and text of an owner-drawn button inside the paint rectangle.
    void DrawContent(HWND hWnd, CPaintContext* pContext, bool bPushed);

    DWORD GetFlags() const { return _dwFlags; }
    void AddFlags(DWORD dwFlags) { _dwFlags |= dwFlags; }
    bool IsHot() const { return _bHot; }
    HTHEME GetTheme() const { return _hTheme; }
    COLORREF GetCheckMarkColor() const { return _crCheckMark; }

private:
    void SetFlag(DWORD dwFlag, bool bOn) { _dwFlags = bOn ? (_dwFlags | dwFlag) : (_dwFlags & ~dwFlag); }
    // The style check of the owner-draw properties; writes the refusal for the operation.
    bool CheckOwnerdrawStyle(const wchar_t* wszRefusal) const;
    void Notify(HWND hWnd, UINT uCode);
    void Repaint();
    bool SetImage(HANDLE hImage, BYTE bShared, bool bIcon);
    // Unchecks the other owner-drawn and auto radio buttons of the button's dialog group.
    void UncheckGroup(HWND hWnd);

    WNDPROC _pfnPrevious;
    bool _bBitmapShared;
    bool _bIconShared;
    HTHEME _hTheme;
    DWORD _dwFlags;
    COLORREF* _pcrBackground;
    int _nFocusPenStyle;
    COLORREF _crFocusPen;
    COLORREF _crCheckMark;
    bool _bHot;
    TRACKMOUSEEVENT _tme;
    // The images the control showed after the last change, for a window destroyed before the
    // object (the control can no longer hand them back then).
    HBITMAP _hBitmapShown;
    HICON _hIconShown;
};

} // namespace Quor
