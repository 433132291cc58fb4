// ReBar.h - a re bar over "ReBarWindow32" with one band holding a tool bar of its own.
#pragma once

#include "QUOR/Controls/Wnd.h"

#include <commctrl.h>
#include <windows.h>

#include <map>

namespace Quor {

class CToolBar;

class CReBar : public CWnd {
public:
    static constexpr LONG kTypeId = QUOR_TYPEID_REBAR;

    // Throws CArgumentException for a NULL parent and CWinException for a foreign instance, a
    // bitmap size outside 1 to 48, failed common-control initialisation or window creation; the
    // tool bar's exceptions pass through.
    CReBar(HWND hWndParent, UINT uKey, UINT uBitmapSize, WORD wButtonCount);
    ~CReBar() override;

    LONG GetTypeId() const override { return QUOR_TYPEID_REBAR; }

    // The tool bar with the smallest key, NULL when there is none.
    CToolBar* GetFistToolBar() const;
    HWND Show();
    DWORD GetFirstButtonSize() const { return _dwFirstButtonSize; }

    LRESULT SubclassWindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK StaticReBarWindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

private:
    void DeleteToolBars();

    WNDPROC _pfnControlProc;
    DWORD _dwFirstButtonSize;
    std::map<UINT, CToolBar*> _toolBars;
};

} // namespace Quor
