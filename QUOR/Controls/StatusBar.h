// StatusBar.h - the frame's status bar over "msctls_statusbar32", parts as fractions of its width.
#pragma once

#include "QUOR/Controls/Wnd.h"

#include <commctrl.h>
#include <windows.h>

namespace Quor {

class CStatusBar : public CWnd {
public:
    static constexpr LONG kTypeId = QUOR_TYPEID_STATUSBAR;
    // Most parts a status bar holds.
    static constexpr int kMaxParts = 256;
    // Longest text a part takes (longer texts are cut).
    static constexpr size_t kMaxTextChars = 32767;

    // Throws CArgumentException for a NULL parent and CWinException for a foreign instance. The
    // window is made by Create.
    explicit CStatusBar(HWND hWndParent);
    ~CStatusBar() override;

    LONG GetTypeId() const override { return QUOR_TYPEID_STATUSBAR; }

    // Creates the window and keeps the part fractions (a negative count or no fractions: no
    // parts); throws CResourceException when the window cannot be made.
    HWND Create(UINT uId, int nParts, const float* pfFractions);
    // Part edges from the fractions and the current width.
    void UpdateParts();
    // The part's text in a registered GlobalAlloc buffer (GlobalFree and UnregisterGlobalFree),
    // NULL for an empty text.
    wchar_t* GetText(int nPart);
    // SB_SETTEXTW with the part and drawing flags; a text beyond kMaxTextChars is cut.
    void SetText(WPARAM wPart, const wchar_t* wszText);
    int GetPartCount() const { return _nParts; }

    LRESULT SubclassWindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK StaticStatusBarWindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

private:
    WNDPROC _pfnControlProc;
    int _nParts;
    float* _pfFractions;
};

} // namespace Quor
