// App.h - the application object: instance handle, the map from window handles to window objects
// and the window object under construction.
#pragma once

#include "QUOR/Object.h"

#include <map>

namespace Quor {

class CWnd;

// A critical section that counts its entries, so unbalanced leaving is caught and the destructor
// can leave as often as it was entered.
class CCountedCriticalSection {
public:
    CCountedCriticalSection();
    ~CCountedCriticalSection();
    CCountedCriticalSection(const CCountedCriticalSection&) = delete;
    CCountedCriticalSection& operator=(const CCountedCriticalSection&) = delete;

    void Enter();
    void Leave();
    LONG GetCount() const { return _count; }

private:
    CRITICAL_SECTION _cs;
    volatile LONG _count;
};

// Enters a section for the lifetime of the guard.
class CCountedCriticalSectionGuard {
public:
    explicit CCountedCriticalSectionGuard(CCountedCriticalSection* pSection) : _pSection(pSection)
    {
        _pSection->Enter();
    }
    ~CCountedCriticalSectionGuard() { _pSection->Leave(); }
    CCountedCriticalSectionGuard(const CCountedCriticalSectionGuard&) = delete;
    CCountedCriticalSectionGuard& operator=(const CCountedCriticalSectionGuard&) = delete;

private:
    CCountedCriticalSection* _pSection;
};

class CApp : public CThread {
public:
    static const LONG kTypeId = QUOR_TYPEID_APP;

    // Unsigned order of handle values.
    struct CompareHWND {
        bool operator()(HWND a, HWND b) const { return (ULONG_PTR)a < (ULONG_PTR)b; }
    };
    typedef std::map<HWND, CWnd*, CompareHWND> WndMap;

    explicit CApp(HINSTANCE hInstance);
    ~CApp() override;
    CApp(const CApp&) = delete;
    CApp& operator=(const CApp&) = delete;

    LONG GetTypeId() const override { return QUOR_TYPEID_APP; }

    HINSTANCE GetHInstance() const { return _hInstance; }

    // The window object registered for the handle, or NULL.
    CWnd* GetWndFromMapHWND(HWND hWnd);
    // Registers pWnd under hWnd; an object already registered under another handle moves to the
    // new one. A handle already in the map is refused (consistency check) and nothing changes.
    // True when the entry was made.
    bool AddWndToMapHWND(HWND hWnd, CWnd* pWnd);
    // Erases the entry of the window object; false when it has none.
    bool RemoveWndFromMapHWND(CWnd* pWnd);
    size_t GetWndMapCount();

    // The window object whose window is being created, NULL otherwise.
    CWnd* GetPendingWnd() const { return _pPendingWnd; }
    void SetPendingWnd(CWnd* pWnd) { _pPendingWnd = pWnd; }

    // The lock held around every access to the window map (re-entrant).
    CCountedCriticalSection* GetMapLock() { return &_mapLock; }

    // Keeps the one application object: the first non-NULL pThis is kept; a second object while
    // one is kept fails the consistency check. bReset clears the holder. Returns the holder.
    static CApp* AccessInstance(CApp* pThis, bool bReset);
    // The application object or NULL.
    static CApp* GetInstance() { return AccessInstance(NULL, false); }

private:
    CCountedCriticalSection _lock; // entered by no operation
    CCountedCriticalSection _mapLock;
    HINSTANCE _hInstance;
    WndMap _wndMap;
    CWnd* _pPendingWnd;
};

} // namespace Quor
