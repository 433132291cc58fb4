// Static.h - static controls (a centred label, a bitmap or an icon) and the progress bar: plain
// system controls, neither mapped nor subclassed. Both classes answer the same family id.
#pragma once

#include "QUOR/Controls/Wnd.h"

#include <windows.h>

namespace Quor {

class CStatic : public CWnd {
public:
    static constexpr LONG kTypeId = QUOR_TYPEID_STATIC;

    CStatic(HWND hWndParent, HMENU hId, int x, int y, int cx, int cy, DWORD dwStyle);
    ~CStatic() override;

    LONG GetTypeId() const override { return QUOR_TYPEID_STATIC; }

    // Shows the image; shared 1 leaves it with the caller, any other value hands it to the control.
    // False when the style holds no such image or the control did not take it.
    bool SetBitmap(HBITMAP hBitmap, BYTE bShared);
    bool SetIcon(HICON hIcon, BYTE bShared);

private:
    // The common path of SetBitmap and SetIcon.
    bool SetImage(HANDLE hImage, BYTE bShared, bool bIcon);

    bool _bBitmapShared;
    bool _bIconShared;
    // What the control showed after the last change, for a window destroyed before the object.
    HBITMAP _hBitmapShown;
    HICON _hIconShown;
};

// Over "msctls_progress32" (the common controls must be initialised). No export creates it.
class CProgressBar : public CWnd {
public:
    static constexpr LONG kTypeId = QUOR_TYPEID_STATIC;

    CProgressBar(HWND hWndParent, HMENU hId, int x, int y, int cx, int cy, DWORD dwStyle);
    ~CProgressBar() override;

    LONG GetTypeId() const override { return QUOR_TYPEID_STATIC; }
};

} // namespace Quor
