/*
 * Runs a status bar whose parts are given as fractions of its width and whose texts can be set and
 * read back. The constructor only checks the parent; Create makes the window, keeps its own copy
 * of the fractions and installs the window procedure, after which each WM_SIZE computes the part
 * edges anew from that copy. SetText and GetText depend on each other: one limits the text length
 * so that the other can size its buffer by the length the control reports.
 */
#include "QUOR/Controls/StatusBar.h"

#include "QUOR/AllocationRegistry.h"
#include "QUOR/App.h"
#include "QUOR/Console.h"
#include "QUOR/Controls/ToolBar.h"
#include "QUOR/Exception.h"
#include "QUOR/ExceptionSlot.h"
#include "QUOR/ExportFrame.h"
#include "QUOR/StringEx.h"

#include <cwchar>
#include <string>

namespace Quor {

namespace {

// The control's own procedure of "msctls_statusbar32", kept from the first subclassed window.
WNDPROC g_pfnStatusBarClassProc = NULL;

} // namespace

// No window exists until Create is called. Before that GetText returns NULL and UpdateParts does
// nothing.
CStatusBar::CStatusBar(HWND hWndParent) : _pfnControlProc(NULL), _nParts(0), _pfFractions(NULL)
{
    if (!hWndParent)
        throw CArgumentException(L"CStatusBar::CStatusBar() Argument 'hWndParent' must not be NULL!");
    SetParentHWnd(hWndParent);
    if (!IsApplicationInstanceOf(hWndParent))
        FailWin(L"CStatusBar::CStatusBar() Instance handle to register is not valid!\n",
                L"CStatusBar::CStatusBar() Instance handle to register is not valid!");
}

CStatusBar::~CStatusBar()
{
    // The window is let go before the fractions are freed, because its WM_SIZE handling reads
    // them.
    ReleaseHWnd();
    if (_pfFractions) {
        QUOR_FREE_GLOBAL(_pfFractions);
        _pfFractions = NULL;
    }
    _nParts = 0;
    CConsole::WriteColoredFi(QUOR_COLOR_INFORMATION,
                             L"CStatusBar::~CStatusBar() Destruction of window with 'hWnd' %d succeeded.\n",
                             (int)(INT_PTR)GetReleasedHWnd());
}

// Returns the new window or throws CResourceException. With no positive count or no fractions the
// bar is still created, but UpdateParts leaves its parts alone.
HWND CStatusBar::Create(UINT uId, int nParts, const float* pfFractions)
{
    ::InitCommonControls();
    CApp* pApp = CApp::GetInstance();
    HINSTANCE hInstance = pApp ? pApp->GetHInstance() : NULL;
    // Position and size are zero because a status bar places itself along the bottom edge of its
    // parent. The id travels in the menu argument, as for any child window.
    HWND hWnd = CreateBoundWindow(0, STATUSCLASSNAMEW, NULL, WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, 0, 0, 0, 0,
                                  GetParentHWnd(), (HMENU)(UINT_PTR)uId, hInstance, NULL);
    if (!hWnd) {
        DWORD dwError = ::GetLastError();
        CConsole::WriteColoredFdw(QUOR_COLOR_ERROR, L"CStatusBar: Window creation not successful! Error code is: %d\n",
                                  dwError);
        ::SetLastError(dwError);
        throw CResourceException(L"CStatusBar: Window creation not successful!\n");
    }
    SetHWnd(hWnd);
    CConsole::WriteColoredFi(QUOR_COLOR_INFORMATION, L"CStatusBar: Creation of window with 'hWnd' %d succeeded.\n",
                             (int)(INT_PTR)hWnd);
    ::PostMessageW(hWnd, GetWindowCreatedMessage(), 0, 0);
    if (pApp)
        pApp->AddWndToMapHWND(hWnd, this);

    // The fractions are kept before the window is subclassed: its first WM_SIZE lays the parts.
    if (_pfFractions) {
        QUOR_FREE_GLOBAL(_pfFractions);
        _pfFractions = NULL;
    }
    // The count is raised again only after the array is filled. If the allocation fails it stays
    // 0, so UpdateParts never reads a missing array.
    _nParts = 0;
    if (nParts > 0 && pfFractions) {
        // Fractions beyond kMaxParts are dropped without a message.
        int nKept = nParts > kMaxParts ? kMaxParts : nParts;
        _pfFractions = (float*)::GlobalAlloc(GPTR, (SIZE_T)nKept * sizeof(float));
        if (_pfFractions) {
            QUOR_REGISTER_GLOBAL(_pfFractions);
            for (int i = 0; i < nKept; ++i)
                _pfFractions[i] = pfFractions[i];
            _nParts = nKept;
        }
    }
    // Returns the procedure in place until now, which SubclassWindowProc needs to hand messages on
    // to the control.
    _pfnControlProc = (WNDPROC)::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, (LONG_PTR)StaticStatusBarWindowProc);
    if (!g_pfnStatusBarClassProc)
        g_pfnStatusBarClassProc = _pfnControlProc;
    return hWnd;
}

void CStatusBar::UpdateParts()
{
    HWND hWnd = GetHWnd();
    if (!hWnd || _nParts <= 0 || !_pfFractions)
        return;
    RECT rc = GetClientRect();
    const float fWidth = (float)(rc.right - rc.left);
    // LHND gives movable memory, so it must be locked to get a pointer. If the allocation fails,
    // the parts simply keep their previous edges.
    HLOCAL hEdges = ::LocalAlloc(LHND, (SIZE_T)_nParts * sizeof(int));
    if (!hEdges)
        return;
    int* pEdges = (int*)::LocalLock(hEdges);
    if (pEdges) {
        int nEdge = 0;
        for (int i = 0; i < _nParts; ++i) {
            // SB_SETPARTS wants right edges, not widths, so the widths are summed. Fractions 0.25,
            // 0.25 and 0.5 of 400 pixels give 100, 200 and 400. Each width is cut to whole pixels:
            // at 401 the edges are the same and one pixel is left over.
            nEdge += (int)(fWidth * _pfFractions[i]);
            pEdges[i] = nEdge;
        }
        ::SendMessageW(hWnd, SB_SETPARTS, (WPARAM)_nParts, (LPARAM)pEdges);
        ::LocalUnlock(hEdges);
    }
    ::LocalFree(hEdges);
}

// The text comes in global memory that the caller must free. NULL stands for an empty part as well
// as for a missing window or a failed allocation.
wchar_t* CStatusBar::GetText(int nPart)
{
    HWND hWnd = GetHWnd();
    if (!hWnd)
        return NULL;
    LRESULT lLength = CallSystem(::SendMessageW, hWnd, SB_GETTEXTLENGTHW, (WPARAM)nPart, 0);
    // The length is in the low half of the result; the high half holds the drawing type and must
    // not be counted.
    UINT uLength = LOWORD(lLength);
    if (uLength == 0)
        return NULL;
    // One more character for the terminator: a text of 5 characters takes 12 bytes.
    wchar_t* wszText = (wchar_t*)::GlobalAlloc(GPTR, ((SIZE_T)uLength + 1) * sizeof(wchar_t));
    if (!wszText)
        return NULL;
    QUOR_REGISTER_GLOBAL(wszText);
    // SB_GETTEXTW writes without a bound; SetText keeps every text within the length reported.
    CSystemCallScope scope;
    ::SendMessageW(hWnd, SB_GETTEXTW, (WPARAM)nPart, (LPARAM)wszText);
    wszText[uLength] = L'\0';
    // If a handler threw during the message, Rethrow leaves the method and no caller would receive
    // the buffer, so it is freed first.
    if (scope.HasCaptured())
        QUOR_FREE_GLOBAL(wszText);
    scope.Rethrow();
    return wszText;
}

void CStatusBar::SetText(WPARAM wPart, const wchar_t* wszText)
{
    // The control reports text lengths in 16 bits: longer texts are cut, so that GetText's
    // buffer always holds what the control writes. Owner-drawn parts carry data, not text.
    std::wstring strCut;
    if (wszText && !(wPart & SBT_OWNERDRAW)) {
        // Looking one character past the limit is enough to tell a text that just fits from one
        // that is too long, without scanning the rest.
        size_t nLength = wcsnlen(wszText, kMaxTextChars + 1);
        if (nLength > kMaxTextChars) {
            // The copy is declared outside this block because it must live until the message has
            // been sent.
            strCut.assign(wszText, kMaxTextChars);
            wszText = strCut.c_str();
        }
    }
    // wPart holds the part's index together with the drawing type bits, which is why SBT_OWNERDRAW
    // is tested on it above. A NULL text is passed on unchanged.
    CallSystem(::SendMessageW, GetHWnd(), SB_SETTEXTW, wPart, (LPARAM)wszText);
}

LRESULT CALLBACK CStatusBar::StaticStatusBarWindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return StaticBarProc<CStatusBar>(g_pfnStatusBarClassProc, hWnd, uMsg, wParam, lParam);
}

LRESULT CStatusBar::SubclassWindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    // The client area already has its new size when WM_SIZE arrives, so the edges can be set
    // before the control handles the message.
    if (uMsg == WM_SIZE)
        UpdateParts();
    LRESULT lResult = CallBarControlProc(_pfnControlProc, g_pfnStatusBarClassProc, hWnd, uMsg, wParam, lParam);
    ForgetDestroyedBar(hWnd, uMsg);
    return lResult;
}

} // namespace Quor

// ---------------------------------------------------------------------------------------------
// Exports (no trace lines)
// ---------------------------------------------------------------------------------------------

using Quor::CStatusBar;

QUOR_API wchar_t* CStatusBar_GetCoText(CStatusBar* pStatusBar, int nPart)
{
    return Quor::ExportCall<CStatusBar>(__func__, Quor::kTraceNone, pStatusBar, (wchar_t*)NULL, [&](CStatusBar* p) {
        wchar_t* wszText = p->GetText(nPart);
        if (!wszText)
            return (wchar_t*)NULL;
        wchar_t* wszCo = Quor::CString::CoCopy(wszText);
        // The intermediate text is freed whether or not the copy succeeded; the caller receives
        // only the copy.
        QUOR_FREE_GLOBAL(wszText);
        return wszCo;
    });
}

QUOR_API wchar_t* CStatusBar_GetText(CStatusBar* pStatusBar, int nPart)
{
    // Hands out GetText's own block, so here the caller has to free global memory, unlike with the
    // export above.
    return Quor::ExportCall<CStatusBar>(__func__, Quor::kTraceNone, pStatusBar, (wchar_t*)NULL,
                                        [&](CStatusBar* p) { return p->GetText(nPart); });
}

QUOR_API void CStatusBar_SetText(CStatusBar* pStatusBar, WPARAM wPart, const wchar_t* wszText)
{
    // wPart goes through untouched, so callers can include drawing type bits.
    Quor::ExportCallVoid<CStatusBar>(__func__, Quor::kTraceNone, pStatusBar,
                                     [&](CStatusBar* p) { p->SetText(wPart, wszText); });
}
