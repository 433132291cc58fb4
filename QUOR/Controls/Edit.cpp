/*
 * Creates a multi-line edit control as a child window and ties its handle to the C++ object for
 * the object's lifetime. The constructor either ends with a live, visible window or throws a wide
 * string. The destructor gives the handle up. The exports at the end wrap construction, type check
 * and showing for callers outside the library.
 */
#include "QUOR/Controls/Edit.h"

#include "QUOR/App.h"
#include "QUOR/Console.h"
#include "QUOR/ExceptionSlot.h"
#include "QUOR/ExportFrame.h"

namespace Quor {

CEdit::CEdit(HWND hWndParent, HMENU hId, int x, int y, int cx, int cy)
{
    if (!hWndParent)
        throw L"CEdit::CEdit() Argument 'hWndParent' must not be NULL!";
    SetParentHWnd(hWndParent);

    CApp* pApp = CApp::GetInstance();
    HINSTANCE hInstance = pApp ? pApp->GetHInstance() : NULL;
    // The parent must belong to the application's own module instance. With no CApp object the
    // first test already decides, so the parent is not queried.
    if (!pApp || (HINSTANCE)::GetWindowLongPtrW(hWndParent, GWLP_HINSTANCE) != hInstance) {
        CConsole::WriteColored(QUOR_COLOR_ERROR, L"CEdit::CEdit() Instance handle to register is not valid!\n");
        throw L"CEdit::CEdit() Instance handle to register is not valid!";
    }

    const DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_AUTOVSCROLL | ES_MULTILINE; // 0x50200044
    HWND hWnd = CreateBoundWindow(0, L"Edit", NULL, dwStyle, x, y, cx, cy, hWndParent, hId, hInstance, NULL);
    if (!hWnd) {
        // The error code is read before the console output, which may change it, and set again
        // before the throw so that the caller can still query it.
        DWORD dwError = ::GetLastError();
        CConsole::WriteColoredFdw(QUOR_COLOR_ERROR, L"CEdit::CEdit() Window creation not successful! Error code is: %d\n",
                                  dwError);
        ::SetLastError(dwError);
        throw L"CEdit::CEdit() Window creation not successful!";
    }
    SetHWnd(hWnd);
    CConsole::WriteColoredFi(QUOR_COLOR_INFORMATION, L"CEdit::CEdit() Creation of window with 'hWnd' %d succeeded.\n",
                             (int)(INT_PTR)hWnd);
    ::PostMessageW(hWnd, GetWindowCreatedMessage(), 0, 0);
}

CEdit::~CEdit()
{
    // The handle is released first; the log line below then reads it through GetReleasedHWnd.
    ReleaseHWnd();
    CConsole::WriteColoredFi(QUOR_COLOR_INFORMATION, L"CEdit::~CEdit() Destruction of window with 'hWnd' %d succeeded.\n",
                             (int)(INT_PTR)GetReleasedHWnd());
}

} // namespace Quor

// ---------------------------------------------------------------------------------------------
// Exports
// ---------------------------------------------------------------------------------------------

using Quor::CEdit;
using Quor::kTraceVerbose;

QUOR_API CEdit* CEdit_Construct(HWND hWndParent, HMENU hId, int x, int y, int cx, int cy)
{
    return Quor::ExportStatic(__func__, kTraceVerbose,
                              [&]() { return QUOR_CONSTRUCT(CEdit, hWndParent, hId, x, y, cx, cy); });
}

QUOR_API bool CEdit_CheckType(CEdit* pEdit)
{
    return Quor::ExportStatic(__func__, kTraceVerbose, [&]() { return Quor::CheckTypeExport<CEdit>(pEdit); });
}

QUOR_API HWND CEdit_Show(CEdit* pEdit)
{
    return Quor::ExportCall<CEdit>(__func__, kTraceVerbose, pEdit, (HWND)NULL,
                                   [&](CEdit* p) { return p->ShowAndRethrow(); });
}
