// AutoDisappearDlg.h - a top-most message window with an icon, a text and a progress bar that
// counts down and closes the window after about five seconds. One such window at a time.
#pragma once

#include "QUOR/Controls/Wnd.h"

#include <windows.h>

namespace Quor {

class CAutoDisappearDlg : public CWnd {
public:
    static constexpr LONG kTypeId = QUOR_TYPEID_AUTODISAPPEARDLG;
    static const UINT_PTR kTimerId = 1;
    static const int kIconId = 2;
    static const int kTextId = 3;
    static const int kProgressId = 4;
    static const UINT kTickMilliseconds = 100;
    static const DWORD kTicks = 50;

    CAutoDisappearDlg();
    ~CAutoDisappearDlg() override;

    LONG GetTypeId() const override { return QUOR_TYPEID_AUTODISAPPEARDLG; }
    LRESULT WindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) override;

    // Creates and shows the window centred on the screen; NULL on failure. Throws
    // CArgumentException for a NULL or empty text. The type picks the icon (MB_ICONHAND,
    // MB_ICONQUESTION, MB_ICONEXCLAMATION, else information).
    HWND Show(const wchar_t* wszText, const wchar_t* wszTitle, SIZE size, UINT uType);
    // Counts down and runs until the window is gone or a quit message arrives. A quit message that
    // the window did not post itself is posted again for the caller's loop. Returns the exit code
    // of the quit message that ended the loop, else 0. What a handler throws meanwhile ends the
    // loop and is rethrown once the window is gone.
    int RunMessageLoop();

    static LRESULT CALLBACK StaticAutoDisappearDlgWindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    static int GetClassUseCount();
    static const wchar_t* const kClassName;

private:
    static void SetProgressPosition();

    wchar_t* _wszClassName;
    char* _szClassName;
    bool _bHoldsClassUse;
};

} // namespace Quor
