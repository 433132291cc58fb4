/*
 * Keeps the one application object in a static holder and maps window handles to window objects
 * under a lock that counts its entries. Constructing an object offers it to the holder, and
 * destroying the kept one empties the holder again. The map stores plain pointers and does not own
 * the windows.
 */
#include "QUOR/App.h"

#include "QUOR/Check.h"
#include "QUOR/ExportFrame.h"
#include "QUOR/QUOR.h"

namespace Quor {

namespace {
CApp* g_pAppHolder = NULL;
}

CCountedCriticalSection::CCountedCriticalSection() : _count(0)
{
    InitializeCriticalSection(&_cs);
}

// Entries still open must belong to the destroying thread, since only its owner may leave a
// critical section.
CCountedCriticalSection::~CCountedCriticalSection()
{
    while (_count > 0)
        Leave();
    DeleteCriticalSection(&_cs);
}

void CCountedCriticalSection::Enter()
{
    EnterCriticalSection(&_cs);
    // Counted after entry, so a thread still waiting does not show in the count.
    InterlockedIncrement(&_count);
}

void CCountedCriticalSection::Leave()
{
    QUOR_CHECK(_count > 0);
    // The check above only reports and continues, so this return keeps an unentered section from
    // being left.
    if (_count <= 0)
        return;
    // Count first: once left, another thread may enter and count.
    InterlockedDecrement(&_count);
    LeaveCriticalSection(&_cs);
}

CApp::CApp(HINSTANCE hInstance) : _hInstance(hInstance), _pPendingWnd(NULL)
{
    AccessInstance(this, false);
}

CApp::~CApp()
{
    // Only the kept object clears the holder; a refused second object leaves the first in place.
    if (AccessInstance(NULL, false) == this)
        AccessInstance(NULL, true);
    {
        CCountedCriticalSectionGuard guard(&_mapLock);
        _wndMap.clear(); // the window objects are not touched
    }
    _pPendingWnd = NULL;
}

CApp* CApp::AccessInstance(CApp* pThis, bool bReset)
{
    // With a NULL pThis this is a pure query: an empty holder stays empty. A refused second object
    // gets the kept one returned.
    if (g_pAppHolder == NULL)
        g_pAppHolder = pThis;
    else if (pThis != NULL)
        QUOR_CHECK(pThis == NULL);
    if (bReset)
        g_pAppHolder = NULL;
    return g_pAppHolder;
}

CWnd* CApp::GetWndFromMapHWND(HWND hWnd)
{
    CCountedCriticalSectionGuard guard(&_mapLock);
    WndMap::const_iterator it = _wndMap.find(hWnd);
    return it != _wndMap.end() ? it->second : NULL;
}

bool CApp::RemoveWndFromMapHWND(CWnd* pWnd)
{
    CCountedCriticalSectionGuard guard(&_mapLock);
    // The map is ordered by handle, so finding an object needs a full walk. AddWndToMapHWND keeps
    // one entry per object, so the first hit is enough.
    for (WndMap::iterator it = _wndMap.begin(); it != _wndMap.end(); ++it) {
        if (it->second == pWnd) {
            _wndMap.erase(it);
            return true;
        }
    }
    return false;
}

bool CApp::AddWndToMapHWND(HWND hWnd, CWnd* pWnd)
{
    if (!hWnd || !pWnd)
        return false;
    CCountedCriticalSectionGuard guard(&_mapLock);
    // The lookup enters the lock again, which a critical section allows its owner.
    const bool bFree = GetWndFromMapHWND(hWnd) == NULL;
    QUOR_CHECK(GetWndFromMapHWND(hWnd) == NULL);
    if (!bFree)
        return false;
    // Done only after the handle is accepted, so a refusal keeps the old entry. An object under
    // 0x10 that is added under 0x20 ends up under 0x20 alone.
    RemoveWndFromMapHWND(pWnd);
    _wndMap.insert(WndMap::value_type(hWnd, pWnd));
    return true;
}

size_t CApp::GetWndMapCount()
{
    CCountedCriticalSectionGuard guard(&_mapLock);
    return _wndMap.size();
}

} // namespace Quor

using namespace Quor;

QUOR_API CApp* CApp_Construct(HINSTANCE hInstance)
{
    return ExportStatic(__func__, kTraceVerbose, [&]() { return QUOR_CONSTRUCT(CApp, hInstance); });
}

QUOR_API bool CApp_Destruct(CApp* pApp)
{
    return ExportStatic(__func__, kTraceVerbose, [&]() { return QUOR_DESTRUCT(CApp, pApp); });
}

QUOR_API bool CApp_CheckType(CApp* pApp)
{
    return ExportStatic(__func__, kTraceVerbose, [&]() { return CheckTypeExport<CApp>(pApp); });
}

QUOR_API HINSTANCE CApp_GetHInstance(CApp* pApp)
{
    return ExportCall<CApp>(__func__, kTraceVerbose, pApp, (HINSTANCE)NULL,
                            [&](CApp* p) { return p->GetHInstance(); });
}
