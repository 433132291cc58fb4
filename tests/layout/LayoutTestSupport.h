// LayoutTestSupport.h - window objects and a parent window for the layout tests.
#pragma once

#include "QUOR/AllocationRegistry.h"
#include "QUOR/Controls/Wnd.h"

#include <windows.h>

#include <vector>

namespace LayoutTest {

// A library window object over a plain child window (or no window): registered like the objects
// of the Construct exports, so cells can take it over. Counts the live objects.
class CTestWnd : public Quor::CWnd {
public:
    CTestWnd(HWND hWnd, HWND hWndParent)
    {
        SetHWnd(hWnd);
        SetParentHWnd(hWndParent);
        ++s_nLive;
    }
    ~CTestWnd() override
    {
        ReleaseHWnd();
        --s_nLive;
    }
    static int s_nLive;
};

// Registered object (the cell unregisters and deletes what it holds).
CTestWnd* NewTestWnd(HWND hWnd = NULL, HWND hWndParent = NULL);

// An object of another family than the windows.
class CForeignObject : public Quor::CRttiProvider {
public:
    explicit CForeignObject(LONG nTypeId) : _nTypeId(nTypeId) {}
    LONG GetTypeId() const override { return _nTypeId; }

private:
    LONG _nTypeId;
};

// A top-level window of a class with its own device context (CS_OWNDC) that records every
// WM_ERASEBKGND: the clip region of the device context it is given. It stays hidden (destroying a
// shown window waits for the X server under Wine); its children are visible.
class CParentWindow {
public:
    CParentWindow(int cx = 400, int cy = 300);
    ~CParentWindow();
    HWND GetHWnd() const { return _hWnd; }

    // A visible STATIC child at (0, 0) of the given size.
    HWND CreateChild(int cx, int cy);
    // The child's window rectangle in the parent's client coordinates.
    static RECT ChildRect(HWND hWndChild);

    struct Erase {
        bool bHasClipRegion;
        RECT rcClip;
    };
    static std::vector<Erase> s_erases;
    // When set, the erase handler throws a CArgumentException with this message (kept at the
    // window procedure's boundary, as the library's window procedures do).
    static const wchar_t* s_wszThrowOnErase;

private:
    static LRESULT CALLBACK WindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    HWND _hWnd;
};

// The clip region of the parent's own device context right now (false: none selected).
bool OwnDCHasClipRegion(HWND hWnd);

} // namespace LayoutTest
