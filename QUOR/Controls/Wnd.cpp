/*
 * Connects system windows to CWnd objects and carries their messages, text, fonts, standard
 * dialogs and window classes, with exported functions for callers outside. CreateBoundWindow makes
 * its object the application's pending one; the first message of the new window reaches
 * StaticWindowProc, where BindWindow enters the object into the window map, and later messages
 * find it there. WindowProc then passes a message to the prependet, the matching On handler and
 * finally CallDefaultWindowProc. Window procedures run inside system calls, so an exception from a
 * handler is held at that boundary and raised again once the system call has returned. The map,
 * the pending object and the stack of creation records are shared by all windows, so each creation
 * must restore what it found.
 */
#include "QUOR/Controls/Wnd.h"

#include "QUOR/AllocationRegistry.h"
#include "QUOR/App.h"
#include "QUOR/Console.h"
#include "QUOR/ExceptionSlot.h"
#include "QUOR/GDI/DC.h"
#include "QUOR/StringEx.h"

#include <commdlg.h>
#include <cwchar>

namespace Quor {

namespace {

// Registered when the library is loaded.
const UINT g_uWmWindowCreated = ::RegisterWindowMessageW(L"UWM_WINDOWCREATED");

// ChooseColorW writes the user's custom colours back into this array, so they last from one dialog
// to the next while the process runs.
COLORREF g_crCustomColors[16] = {0x00FFFFFF, 0x00FFFFFF, 0x00FFFFFF, 0x00FFFFFF, 0x00FFFFFF, 0x00FFFFFF,
                                 0x00FFFFFF, 0x00FFFFFF, 0x00FFFFFF, 0x00FFFFFF, 0x00FFFFFF, 0x00FFFFFF,
                                 0x00FFFFFF, 0x00FFFFFF, 0x00FFFFFF, 0x00FFFFFF};

// Size of the path buffer in characters, the terminating null included, so a path can have 4095.
const int kFileNameChars = 4096;

// A '|'-separated filter in the null-separated form OPENFILENAMEW wants (registered block), or
// NULL when the filter needs no conversion.
wchar_t* ConvertFilter(const wchar_t* wszFilter)
{
    if (!wszFilter || CString::IndexOfChar(wszFilter, L'|') < 0)
        return NULL;
    size_t nLength = wcslen(wszFilter);
    // GPTR fills the block with zeros, so the two extra characters form the double null that ends
    // a filter list. "Icons|*.ico" has 11 characters and gets 13: the '|' becomes a null and the
    // last two stay null.
    wchar_t* wszBlock = (wchar_t*)::GlobalAlloc(GPTR, (nLength + 2) * sizeof(wchar_t));
    if (!wszBlock)
        return NULL;
    QUOR_REGISTER_GLOBAL(wszBlock);
    for (size_t i = 0; i < nLength; ++i)
        wszBlock[i] = wszFilter[i] == L'|' ? L'\0' : wszFilter[i];
    return wszBlock;
}

// Number of description and pattern pairs of a null-separated filter (NULL: none).
int CountFilterPairs(const wchar_t* wszFilter)
{
    // Each text takes at least two characters, so the count stays far below INT_MAX.
    int nTexts = 0;
    // The list ends at its first empty text. "Icons", "*.ico", "All", "*.*" count as 4 texts and
    // give 2 pairs; a description without a pattern at the end is dropped by the division.
    for (const wchar_t* wszText = wszFilter; wszText && *wszText; wszText += wcslen(wszText) + 1)
        nTexts++;
    return nTexts / 2;
}

// The filter index the dialogs get: 0 (the custom filter slot) and the index of a pair of the
// filter are kept; any other value names the first pair, which the system shows then.
int BoundFilterIndex(const wchar_t* wszFilter, int nFilterIndex)
{
    int nPairs = CountFilterPairs(wszFilter);
    // With 2 pairs the values 0, 1 and 2 pass, while 3 or -1 becomes 1; without pairs the result
    // is 0 for any input. A negative value must not get through, since the caller casts the result
    // to DWORD.
    if (nFilterIndex >= 0 && nFilterIndex <= nPairs)
        return nFilterIndex;
    return nPairs > 0 ? 1 : 0;
}

const size_t kMaxDefaultExtension = 16;

// 1 to 16 letters and digits: an extension that names no other folder, stream or device.
bool IsPlainExtension(const wchar_t* wszExtension, size_t nLength)
{
    if (nLength < 1 || nLength > kMaxDefaultExtension)
        return false;
    for (size_t i = 0; i < nLength; i++) {
        wchar_t c = wszExtension[i];
        // Fixed character ranges keep the result independent of the locale. A wildcard, a second
        // dot or the ';' of a pattern list fails here.
        if (!((c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9')))
            return false;
    }
    return true;
}

// The default extension of the save dialog: the extension of the selected pair's pattern when it
// is one plain "*.ext" (a pointer into the null-separated filter), else NULL: "*.*", "*", pattern
// lists, extensions with separators or other characters and long ones give none.
const wchar_t* DefaultExtension(const wchar_t* wszFilter, int nFilterIndex)
{
    // Index 0 names the custom filter, which the dialogs do not get; the first pair is shown.
    int nPair = BoundFilterIndex(wszFilter, nFilterIndex);
    if (nPair < 1)
        nPair = 1;
    const wchar_t* wszText = wszFilter;
    // Texts are counted from 0 with description and pattern alternating, so pair n has its pattern
    // at 2n - 1: pair 1 at text 1, pair 2 at text 3. A list that ends earlier, or a NULL filter,
    // falls through to NULL.
    for (int nText = 0; wszText && *wszText; nText++) {
        if (nText == 2 * nPair - 1) {
            // The second character is read only after the first proved to be '*', so the test
            // stays inside the text even for a pattern of one character. "*.ico;*.cur" passes here
            // and is refused by IsPlainExtension because of the ';'.
            if (wszText[0] != L'*' || wszText[1] != L'.')
                return NULL;
            const wchar_t* wszExtension = wszText + 2;
            return IsPlainExtension(wszExtension, wcslen(wszExtension)) ? wszExtension : NULL;
        }
        wszText += wcslen(wszText) + 1;
    }
    return NULL;
}

// Common body of the open and save dialogs. The result is a copy made by CString::CoCopy, or NULL;
// a cancelled dialog and a failed one look the same to the caller.
wchar_t* RunFileDialog(bool bSave, HWND hWndOwner, const wchar_t* wszTitle, const wchar_t* wszInitialDir,
                       const wchar_t* wszInitialFileName, const wchar_t* wszFilter, int nFilterIndex, DWORD dwFlags)
{
    wchar_t wszFile[kFileNameChars];
    // The dialog reads this buffer as the initial file name, so it must start out empty; the zeros
    // also terminate the name copied in below.
    ZeroMemory(wszFile, sizeof(wszFile));

    wchar_t* wszConverted = ConvertFilter(wszFilter);
    const wchar_t* wszUsedFilter = wszConverted ? wszConverted : wszFilter;

    if (bSave) {
        if (wszInitialFileName) {
            size_t nLength = wcslen(wszInitialFileName);
            // A name of 4096 or more characters is ignored instead of cut, since a cut path would
            // name another file. 4095 characters still leave the last null in place.
            if (nLength >= 1 && nLength <= (size_t)kFileNameChars - 1)
                wmemcpy(wszFile, wszInitialFileName, nLength);
        }
        if (CLoggingHelper::GetDebugLevel() <= 1 && wszUsedFilter) {
            CConsole::WriteColored(QUOR_COLOR_TRACE, wszUsedFilter);
        }
    }

    OPENFILENAMEW ofn;
    ZeroMemory(&ofn, sizeof(ofn));
    ofn.lStructSize = sizeof(OPENFILENAMEW);
    ofn.hwndOwner = hWndOwner;
    ofn.lpstrTitle = wszTitle;
    ofn.lpstrFile = wszFile;
    ofn.nMaxFile = kFileNameChars;
    ofn.lpstrFilter = wszUsedFilter;
    ofn.nFilterIndex = (DWORD)BoundFilterIndex(wszUsedFilter, nFilterIndex);
    ofn.lpstrInitialDir = wszInitialDir;
    // Zero selects the built-in flags, which differ for saving and opening. A non-zero value
    // replaces them entirely; nothing is merged.
    ofn.Flags = dwFlags != 0 ? dwFlags : (bSave ? 0x00A8080E : 0x00A8180C);
    // A name typed without extension is saved with the selected filter's, so that the file shows
    // under that filter and opens as its type.
    if (bSave)
        ofn.lpstrDefExt = DefaultExtension(wszUsedFilter, nFilterIndex);

    // A handler throwing while the dialog runs: the path chosen meanwhile is dropped.
    CSystemCallScope scope;
    BOOL bChosen = bSave ? ::GetSaveFileNameW(&ofn) : ::GetOpenFileNameW(&ofn);
    if (scope.HasCaptured()) {
        // Rethrow leaves the function, so the converted filter has to be released before it.
        QUOR_FREE_GLOBAL(wszConverted);
        scope.Rethrow();
    }
    wchar_t* wszResult = NULL;
    if (bChosen == 1) {
        wszFile[kFileNameChars - 1] = L'\0';
        wszResult = CString::CoCopy(wszFile);
    }
    // Released only after the dialog: lpstrFilter, and lpstrDefExt when set, may point into this
    // block while it runs.
    QUOR_FREE_GLOBAL(wszConverted);
    return wszResult;
}

// One CreateBoundWindow call: its object and the window it is making, which is the first window
// the system announces (HCBT_CREATEWND) after the call began. Nested calls form a stack.
struct CreationRecord {
    CWnd* pWnd;
    // NULL until the hook reports the first window, then fixed for the life of the record.
    HWND hWndCreating;
    CreationRecord* pOuter;
};

// Innermost running creation, NULL outside of any. The records are locals of CreateBoundWindow, so
// each call must pop its own before it returns or throws, or this would point into a dead stack
// frame.
CreationRecord* g_pCreation = NULL;

LRESULT CALLBACK CreationHookProc(int nCode, WPARAM wParam, LPARAM lParam)
{
    // HCBT_CREATEWND arrives before the window receives its first message, so the handle is known
    // by the time BindWindow asks for it. Only the first handle is kept: children created by a
    // handler during WM_CREATE come later and must not replace it.
    if (nCode == HCBT_CREATEWND && g_pCreation && !g_pCreation->hWndCreating)
        g_pCreation->hWndCreating = (HWND)wParam;
    // The result matters, because a non-zero value from a CBT hook forbids the creation; this hook
    // only watches and leaves the answer to the others.
    return ::CallNextHookEx(NULL, nCode, wParam, lParam);
}

// The record of the innermost CreateBoundWindow call of the object, or NULL.
const CreationRecord* FindCreation(const CWnd* pWnd)
{
    for (const CreationRecord* p = g_pCreation; p; p = p->pOuter)
        if (p->pWnd == pWnd)
            return p;
    return NULL;
}

} // namespace

HINSTANCE AppInstance()
{
    CApp* pApp = CApp::GetInstance();
    return pApp ? pApp->GetHInstance() : NULL;
}

void ForgetDestroyedWindow(HWND hWnd, UINT uMsg)
{
    // WM_NCDESTROY is the last message a window receives. Leaving the map earlier would keep the
    // remaining messages from the object; leaving it later could tie the object to a new window
    // that got the same handle value.
    if (uMsg != WM_NCDESTROY)
        return;
    if (CApp* pApp = CApp::GetInstance()) {
        if (CWnd* pMapped = pApp->GetWndFromMapHWND(hWnd))
            pApp->RemoveWndFromMapHWND(pMapped);
    }
}

UINT GetWindowCreatedMessage()
{
    static UINT s_uMessage = 0;
    // The global may still be zero when this runs during static initialisation. Registering the
    // same string again yields the same number within a session, so both ways agree.
    if (s_uMessage == 0)
        s_uMessage = g_uWmWindowCreated ? g_uWmWindowCreated : ::RegisterWindowMessageW(L"UWM_WINDOWCREATED");
    return s_uMessage;
}

// ---------------------------------------------------------------------------------------------
// CPaintContext and geometry helpers
// ---------------------------------------------------------------------------------------------

CPaintContext::CPaintContext(PAINTSTRUCT* pPaintStruct, const RECT& rcWindow)
    : _pPaintStruct(pPaintStruct), _nLeft(0), _nTop(0), _nRight(rcWindow.right - rcWindow.left),
      _nBottom(rcWindow.bottom - rcWindow.top)
{
}

// Size of the whole window, frame included, moved to the origin: a window rectangle of (100, 50,
// 300, 150) gives (0, 0, 200, 100).
RECT CPaintContext::GetRect() const
{
    RECT rc = {_nLeft, _nTop, _nRight, _nBottom};
    return rc;
}

// The area BeginPaint reported as needing paint, in client coordinates; an empty rectangle when
// there is no paint structure.
RECT CPaintContext::GetPaintRect() const
{
    if (_pPaintStruct)
        return _pPaintStruct->rcPaint;
    RECT rc = {0, 0, 0, 0};
    return rc;
}

SIZE MakeSize(int cx, int cy)
{
    SIZE size = {cx, cy};
    return size;
}

RECT& SetRectangle(RECT& rc, int nLeft, int nTop, int nRight, int nBottom)
{
    rc.left = nLeft;
    rc.top = nTop;
    rc.right = nRight;
    rc.bottom = nBottom;
    return rc;
}

SIZE& SetSize(SIZE& size, int cx, int cy)
{
    size.cx = cx;
    size.cy = cy;
    return size;
}

SHORTSIZE& SetShortSize(SHORTSIZE& size, SHORT cx, SHORT cy)
{
    size.cx = cx;
    size.cy = cy;
    return size;
}

unsigned int MaxUInt(unsigned int a, unsigned int b) { return a > b ? a : b; }

// ---------------------------------------------------------------------------------------------
// CWndClassUse
// ---------------------------------------------------------------------------------------------

namespace {

// True when the class of wc's name is registered for wc's instance with wc's window procedure:
// a class left over after UnregisterClassW was refused while windows of it existed.
bool IsLeftOverClass(const WNDCLASSEXW& wc)
{
    if (!wc.lpszClassName)
        return false;
    WNDCLASSEXW found;
    ZeroMemory(&found, sizeof(found));
    found.cbSize = sizeof(found);
    // The name alone is not enough: a class of the same name with another window procedure would
    // send its messages elsewhere, so only an equal procedure counts as a match.
    return ::GetClassInfoExW(wc.hInstance, wc.lpszClassName, &found) && found.lpfnWndProc == wc.lpfnWndProc;
}

} // namespace

// Counts the users of one window class and registers it for the first. *pbRegistered is true only
// for the call that really registered: the first of two calls reports true, the second false, and
// both return true. Adopting a left-over class also returns true but reports false.
bool CWndClassUse::Acquire(const WNDCLASSEXW& wc, bool* pbRegistered)
{
    if (pbRegistered)
        *pbRegistered = false;
    if (_nCount == 0) {
        if (::RegisterClassExW(&wc) != 0) {
            if (pbRegistered)
                *pbRegistered = true;
        } else {
            // Saved at once because the class lookup may overwrite the last error; the caller gets
            // the error of the registration. A failure leaves the count at 0, so the next call
            // tries to register again.
            const DWORD dwError = ::GetLastError();
            if (!IsLeftOverClass(wc)) {
                ::SetLastError(dwError);
                return false;
            }
        }
    }
    ++_nCount;
    return true;
}

// Returns true only when the class was really unregistered. *pbLastUse separately tells that the
// count fell to 0 with an instance and a name at hand, even if the system refuses the
// unregistration.
bool CWndClassUse::Release(const wchar_t* wszClassName, bool* pbLastUse)
{
    if (pbLastUse)
        *pbLastUse = false;
    // A surplus call must not push the count below 0, because Acquire registers only at exactly 0.
    if (_nCount <= 0)
        return false;
    --_nCount;
    if (_nCount != 0)
        return false;
    CApp* pApp = CApp::GetInstance();
    if (!pApp || !pApp->GetHInstance() || !wszClassName)
        return false;
    if (pbLastUse)
        *pbLastUse = true;
    // The system refuses while a window of the class still exists. The count is 0 by then, so the
    // next Acquire fails to register, recognises the class through IsLeftOverClass and uses it
    // again.
    return ::UnregisterClassW(wszClassName, pApp->GetHInstance()) != 0;
}

// ---------------------------------------------------------------------------------------------
// CWnd
// ---------------------------------------------------------------------------------------------

CWnd::CWnd()
    : _hFont(NULL), _hWndParent(NULL), _nMinWidth(1), _nMinHeight(1), _pfnPrependet(NULL), _hWndReleased(NULL),
      _hWndBound(NULL), _bHandleReleased(false)
{
    _hHandle = NULL;
}

CWnd::~CWnd()
{
    // A subclass that released the handle has written its own destruction line.
    const bool bLineWritten = _bHandleReleased;
    // Takes the object out of the window map before its members go. It also sets _bHandleReleased,
    // which is why the flag was read first.
    ReleaseHWnd();
    HWND hWndHeld = GetReleasedHWnd();
    if (_hFont) {
        // The window may outlive the object and would go on drawing with the font, so the font is
        // taken from it before being deleted. IsWindow covers a window that is already gone.
        if (hWndHeld && ::IsWindow(hWndHeld))
            CallSystemReporting(L"CWnd::~CWnd()", ::SendMessageW, hWndHeld, WM_SETFONT, 0, TRUE);
        ::DeleteObject(_hFont);
        _hFont = NULL;
    }
    if (!bLineWritten)
        CConsole::WriteColoredFi(QUOR_COLOR_INFORMATION,
                                 L"CWnd::~CWnd() Destruction of window with 'hWnd' %d succeeded.\n",
                                 (int)(INT_PTR)hWndHeld);
}

void CWnd::ReleaseHWnd()
{
    if (CApp* pApp = CApp::GetInstance())
        pApp->RemoveWndFromMapHWND(this);
    // Only a live handle is remembered, so a second call, such as the destructor's after one by a
    // subclass, keeps the value stored by the first.
    if (_hHandle)
        _hWndReleased = (HWND)_hHandle;
    _hHandle = NULL;
    _bHandleReleased = true;
}

// Returns a registered GlobalAlloc block that the caller must release with QUOR_FREE_GLOBAL. NULL
// stands for no window, an empty text or failed memory alike.
wchar_t* CWnd::GetText()
{
    HWND hWnd = GetHWnd();
    if (!hWnd)
        return NULL;
    int nLength = ::GetWindowTextLengthW(hWnd);
    if (nLength <= 0)
        return NULL;
    // One character more than the length for the terminator. The block starts zeroed, so it stays
    // terminated even if the text became shorter since it was measured.
    wchar_t* wszText = (wchar_t*)::GlobalAlloc(GPTR, ((size_t)nLength + 1) * sizeof(wchar_t));
    if (!wszText)
        return NULL;
    QUOR_REGISTER_GLOBAL(wszText);
    ::GetWindowTextW(hWnd, wszText, nLength + 1);
    return wszText;
}

void CWnd::SetText(const wchar_t* wszText)
{
    if (GetHWnd())
        CallSystem(::SetWindowTextW, GetHWnd(), wszText);
}

// Replaces the window's font by a new one that this object owns until the next successful call or
// the destructor. Weight uses the LOGFONTW scale, where 400 is normal and 700 bold.
bool CWnd::SetFont(const wchar_t* wszFace, int nPoints, int nWeight)
{
    // Without a window there is no client device context to measure with.
    if (!GetHWnd())
        return false;
    CClientDC dc(GetHWnd());
    if (!dc.GetHDC())
        return false;

    LOGFONTW lf;
    ZeroMemory(&lf, sizeof(lf));
    // Converts points to pixels at 72 points per inch: 9 points at 96 dpi give 12, stored as -12.
    // The negative sign asks for the character height without internal leading instead of the cell
    // height.
    lf.lfHeight = -::MulDiv(nPoints, dc.GetDeviceCaps(LOGPIXELSY), 72);
    lf.lfWeight = nWeight;
    // The face name has 32 elements and wcsncpy adds no terminator to a source that fills the
    // count, so 31 are copied and the last one is kept for the null. A NULL face leaves the name
    // empty and the choice to GDI.
    if (wszFace)
        wcsncpy(lf.lfFaceName, wszFace, 31);
    lf.lfFaceName[31] = L'\0';

    HFONT hFont = ::CreateFontIndirectW(&lf);
    // The old font is still untouched here, so a failure changes nothing.
    if (!hFont)
        return false;
    if (_hFont)
        ::DeleteObject(_hFont);
    _hFont = hFont;
    CallSystem(::SendMessageW, GetHWnd(), WM_SETFONT, (WPARAM)hFont, TRUE);
    return true;
}

LRESULT CWnd::WindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    // The prependet sees each message first. When it returns zero the message ends here with
    // result 0: neither a handler nor the default procedure runs.
    if (_pfnPrependet && !_pfnPrependet(hWnd, uMsg, wParam, lParam))
        return 0;
    // The number is assigned at run time and cannot be a case label. This message returns the
    // handler's result directly, without the default procedure.
    if (uMsg == GetWindowCreatedMessage())
        return OnWindowCreated(hWnd);

    LRESULT lResult = 0;
    // Three handlers can end a message early: OnCreate with -1, OnEraseBackground with 0 and
    // OnNcCreate with 0. The results of the others are dropped, and the caller receives what the
    // default procedure returns.
    switch (uMsg) {
    // OnClose cannot veto through its result: the message goes on to the default procedure, and
    // DefWindowProcW destroys the window on WM_CLOSE.
    case WM_CLOSE: lResult = OnClose(hWnd, wParam, lParam); break;
    case WM_COMMAND: lResult = OnCommand(hWnd, wParam, lParam); break;
    case WM_CREATE:
        lResult = OnCreate(hWnd, wParam, lParam);
        // -1 makes the system destroy the new window, and CreateWindowExW returns NULL.
        if (lResult == -1)
            return -1;
        break;
    case WM_DESTROY: lResult = OnDestroy(hWnd, wParam, lParam); break;
    case WM_DRAWITEM: lResult = OnDrawItem(hWnd, wParam, lParam); break;
    case WM_ERASEBKGND:
        lResult = OnEraseBackground(hWnd, wParam, lParam);
        // Zero tells the system that the background is not erased yet, and the class brush is not
        // applied, since DefWindowProcW never sees the message.
        if (lResult == 0)
            return 0;
        break;
    case WM_KILLFOCUS: lResult = OnKillFocus(hWnd, wParam, lParam); break;
    case WM_LBUTTONDBLCLK: lResult = OnLButtonDblClk(hWnd, wParam, lParam); break;
    case WM_LBUTTONDOWN: lResult = OnLButtonDown(hWnd, wParam, lParam); break;
    case WM_LBUTTONUP: lResult = OnLButtonUp(hWnd, wParam, lParam); break;
    case WM_MEASUREITEM: lResult = OnMeasureItem(hWnd, wParam, lParam); break;
    case WM_MOUSEHOVER: lResult = OnMouseHover(hWnd, wParam, lParam); break;
    case WM_MOUSELEAVE: lResult = OnMouseLeave(hWnd, wParam, lParam); break;
    case WM_MOUSEMOVE: lResult = OnMouseMove(hWnd, wParam, lParam); break;
    case WM_NCCREATE:
        lResult = OnNcCreate(hWnd, wParam, lParam);
        if (lResult == 0)
            return 0;
        break;
    case WM_NCDESTROY: lResult = OnNcDestroy(hWnd, wParam, lParam); break;
    case WM_PAINT: {
        // The braces end the paint pass and its context before the default procedure gets the same
        // WM_PAINT.
        CPaintPass pass(hWnd);
        RECT rcWindow = {0, 0, 0, 0};
        ::GetWindowRect(hWnd, &rcWindow);
        CPaintContext context(pass.GetPaintStruct(), rcWindow);
        lResult = OnPaint(hWnd, &context);
        break;
    }
    case WM_RBUTTONDBLCLK: lResult = OnRButtonDblClk(hWnd, wParam, lParam); break;
    case WM_RBUTTONDOWN: lResult = OnRButtonDown(hWnd, wParam, lParam); break;
    case WM_RBUTTONUP: lResult = OnRButtonUp(hWnd, wParam, lParam); break;
    case WM_SETFOCUS: lResult = OnSetFocus(hWnd, wParam, lParam); break;
    case WM_SIZE: lResult = OnSize(hWnd, wParam, lParam); break;
    default: break;
    }
    (void)lResult;
    return CallDefaultWindowProc(hWnd, uMsg, wParam, lParam);
}

LRESULT CWnd::DefaultWindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return ::DefWindowProcW(hWnd, uMsg, wParam, lParam);
}

LRESULT CWnd::OnClose(HWND, WPARAM, LPARAM) { return 0; }
LRESULT CWnd::OnCommand(HWND, WPARAM, LPARAM) { return 0; }
LRESULT CWnd::OnCreate(HWND, WPARAM, LPARAM) { return 0; }
LRESULT CWnd::OnDestroy(HWND, WPARAM, LPARAM) { return 0; }
LRESULT CWnd::OnDrawItem(HWND, WPARAM, LPARAM) { return 1; }
// The 0 makes WindowProc skip the default erasing; an override that wants the class brush applied
// has to return non-zero.
LRESULT CWnd::OnEraseBackground(HWND, WPARAM, LPARAM) { return 0; }
LRESULT CWnd::OnWindowCreated(HWND) { return 0; }
LRESULT CWnd::OnKillFocus(HWND, WPARAM, LPARAM) { return 0; }
LRESULT CWnd::OnLButtonDblClk(HWND, WPARAM, LPARAM) { return 0; }
LRESULT CWnd::OnLButtonDown(HWND, WPARAM, LPARAM) { return 0; }
LRESULT CWnd::OnLButtonUp(HWND, WPARAM, LPARAM) { return 0; }
LRESULT CWnd::OnMeasureItem(HWND, WPARAM, LPARAM) { return 1; }
LRESULT CWnd::OnMouseHover(HWND, WPARAM, LPARAM) { return 0; }
LRESULT CWnd::OnMouseLeave(HWND, WPARAM, LPARAM) { return 0; }
LRESULT CWnd::OnMouseMove(HWND, WPARAM, LPARAM) { return 0; }
// Must stay non-zero: a 0 would stop the creation of every window that does not override this
// handler.
LRESULT CWnd::OnNcCreate(HWND, WPARAM, LPARAM) { return 1; }
LRESULT CWnd::OnNcDestroy(HWND, WPARAM, LPARAM) { return 0; }
LRESULT CWnd::OnPaint(HWND, CPaintContext*) { return 0; }
LRESULT CWnd::OnRButtonDblClk(HWND, WPARAM, LPARAM) { return 0; }
LRESULT CWnd::OnRButtonDown(HWND, WPARAM, LPARAM) { return 0; }
LRESULT CWnd::OnRButtonUp(HWND, WPARAM, LPARAM) { return 0; }
LRESULT CWnd::OnSetFocus(HWND, WPARAM, LPARAM) { return 0; }
LRESULT CWnd::OnSize(HWND, WPARAM, LPARAM) { return 0; }

SIZE CWnd::GetMinSize() const { return MakeSize(_nMinWidth, _nMinHeight); }

void CWnd::SetMinSize(int cx, int cy)
{
    _nMinWidth = cx;
    _nMinHeight = cy;
}

RECT CWnd::GetClientRect() const
{
    RECT rc = {0, 0, 0, 0};
    if (GetHWnd() && !::GetClientRect(GetHWnd(), &rc))
        SetRectangle(rc, 0, 0, 0, 0);
    return rc;
}

HWND CWnd::ShowAndRethrow()
{
    // ShowWindow sends messages before it returns, so handlers of this window can run, and throw,
    // inside this call.
    CallSystem(::ShowWindow, GetHWnd(), SW_SHOW);
    return GetHWnd();
}

bool CWnd::AddStyleFlag(DWORD dwFlags)
{
    // Read, changed and written back, so the other style bits survive. Windows caches frame data:
    // a flag that alters the frame takes effect after a SetWindowPos with SWP_FRAMECHANGED, which
    // is left to the caller.
    LONG lStyle = ::GetWindowLongW(GetHWnd(), GWL_STYLE);
    ::SetWindowLongW(GetHWnd(), GWL_STYLE, (LONG)((DWORD)lStyle | dwFlags));
    return true;
}

bool CWnd::RemoveStyleFlag(DWORD dwFlags)
{
    LONG lStyle = ::GetWindowLongW(GetHWnd(), GWL_STYLE);
    ::SetWindowLongW(GetHWnd(), GWL_STYLE, (LONG)((DWORD)lStyle & ~dwFlags));
    return true;
}

// Accepts the COLOR_ indexes 0 to 28 without 25, which Windows does not assign.
bool CWnd::IsSysColor(int nValue) { return (nValue >= 0 && nValue <= 24) || (nValue >= 26 && nValue <= 28); }

HBRUSH CWnd::MakeBackgroundBrush(int nBackground, bool& bSystemBrush)
{
    // One integer carries either a system colour index or an RGB value, and the index wins: 5
    // gives the COLOR_WINDOW brush and 0x00FF0000 a solid blue one, while 0 means system colour 0
    // and not black.
    bSystemBrush = IsSysColor(nBackground);
    return bSystemBrush ? ::GetSysColorBrush(nBackground) : ::CreateSolidBrush((COLORREF)nBackground & 0x00FFFFFF);
}

void CWnd::ReleaseBackgroundBrush(HBRUSH& hBrush, bool bSystemBrush)
{
    // System colour brushes belong to the system and must not be deleted, so the flag from
    // MakeBackgroundBrush has to be kept with the brush. Clearing the handle makes a second call
    // harmless.
    if (hBrush && !bSystemBrush)
        ::DeleteObject(hBrush);
    hBrush = NULL;
}

LRESULT CWnd::EraseWithBrush(HWND hWnd, HDC hDC, HBRUSH hBrush)
{
    RECT rc = {0, 0, 0, 0};
    ::GetClientRect(hWnd, &rc);
    if (hBrush && hDC)
        ::FillRect(hDC, &rc, hBrush);
    // Returned even when nothing was filled. An OnEraseBackground passing this on lets WindowProc
    // continue to the default procedure.
    return 1;
}

LRESULT CWnd::CallDefaultWindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return DefaultWindowProc(hWnd, uMsg, wParam, lParam);
}

COLORREF CWnd::GetColorDialog(HWND hWndOwner, COLORREF crInitial)
{
    CHOOSECOLORW cc;
    ZeroMemory(&cc, sizeof(cc));
    cc.lStructSize = sizeof(CHOOSECOLORW);
    cc.hwndOwner = hWndOwner;
    cc.lpCustColors = g_crCustomColors;
    // CC_RGBINIT makes the dialog start with this colour. Cancelling returns it as well, so a
    // caller cannot tell a cancel from choosing the same colour.
    cc.rgbResult = crInitial;
    cc.Flags = CC_FULLOPEN | CC_RGBINIT;
    if (CallSystem(::ChooseColorW, &cc) == 1)
        return cc.rgbResult;
    return crInitial;
}

wchar_t* CWnd::GetCoFileOpenDialog(HWND hWndOwner, const wchar_t* wszTitle, const wchar_t* wszInitialDir,
                                   const wchar_t* wszFilter, int nFilterIndex, DWORD dwFlags)
{
    return RunFileDialog(false, hWndOwner, wszTitle, wszInitialDir, NULL, wszFilter, nFilterIndex, dwFlags);
}

wchar_t* CWnd::GetCoFileSaveAsDialog(HWND hWndOwner, const wchar_t* wszTitle, const wchar_t* wszInitialDir,
                                     const wchar_t* wszInitialFileName, const wchar_t* wszFilter, int nFilterIndex,
                                     DWORD dwFlags)
{
    return RunFileDialog(true, hWndOwner, wszTitle, wszInitialDir, wszInitialFileName, wszFilter, nFilterIndex,
                         dwFlags);
}

// Finds the object for a window, binding the pending one when the window is not in the map yet. A
// type id of 0 accepts any pending object. On NULL the caller has to use a default procedure.
CWnd* CWnd::BindWindow(HWND hWnd, LONG nPendingTypeId)
{
    CApp* pApp = CApp::GetInstance();
    if (!pApp || !hWnd)
        return NULL;
    // The map comes first, because windows bound earlier keep receiving messages while another one
    // is being created.
    CWnd* pWnd = pApp->GetWndFromMapHWND(hWnd);
    if (pWnd)
        return pWnd;
    CWnd* pPending = pApp->GetPendingWnd();
    if (!pPending || (nPendingTypeId != 0 && pPending->GetTypeId() != nPendingTypeId))
        return NULL;
    // The pending object belongs to the one window its creator is making; an unmapped window
    // asking now (one whose object is gone, receiving a message during this creation) must not
    // take it over. CreateBoundWindow knows that window; for other creators the object is bound
    // once, to the first window asking.
    const CreationRecord* pCreation = FindCreation(pPending);
    // Without the hook hWndCreating stays NULL, and the test below decides instead: the object is
    // refused while the map still holds it for the window it was bound to.
    if (pCreation && pCreation->hWndCreating) {
        if (pCreation->hWndCreating != hWnd)
            return NULL;
    } else if (pPending->_hWndBound && pApp->GetWndFromMapHWND(pPending->_hWndBound) == pPending) {
        return NULL;
    }
    if (!pApp->AddWndToMapHWND(hWnd, pPending))
        return NULL;
    // Set only after the map took the entry, so after a failed insertion the next message of the
    // window can try again.
    pPending->_hWndBound = hWnd;
    return pPending;
}

// Result for a message whose handler threw. For the two creation messages it is the value that
// makes the creation fail, so CreateWindowExW returns and the exception can be raised again;
// otherwise it is 0.
LRESULT CWnd::NeutralResult(UINT uMsg)
{
    switch (uMsg) {
    case WM_NCCREATE: return FALSE;
    case WM_CREATE: return -1;
    default: return 0;
    }
}

LRESULT CALLBACK CWnd::StaticWindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return GuardSystemCall(NeutralResult(uMsg), [&]() -> LRESULT {
        CWnd* pWnd = BindWindow(hWnd);
        // No object is bound, for instance for messages after the object was released, so the
        // window behaves as a plain system window.
        if (!pWnd)
            return ::DefWindowProcW(hWnd, uMsg, wParam, lParam);
        return pWnd->WindowProc(hWnd, uMsg, wParam, lParam);
    });
}

HWND CWnd::CreateBoundWindow(DWORD dwExStyle, const wchar_t* wszClassName, const wchar_t* wszTitle, DWORD dwStyle,
                             int x, int y, int cx, int cy, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance,
                             void* pParam)
{
    CApp* pApp = CApp::GetInstance();
    // A handler may create further windows while this one is being made, so the outer pending
    // object is kept and put back afterwards.
    CWnd* pPrevious = pApp ? pApp->GetPendingWnd() : NULL;
    if (pApp)
        pApp->SetPendingWnd(this);
    // A new creation: the window announced first is the one this object binds to.
    _hWndBound = NULL;
    CreationRecord record = {this, NULL, g_pCreation};
    g_pCreation = &record;
    // Limited to the current thread, since the system delivers the creation messages and hook
    // calls on the thread that creates the window.
    HHOOK hHook = ::SetWindowsHookExW(WH_CBT, CreationHookProc, NULL, ::GetCurrentThreadId());
    CSystemCallScope scope;
    HWND hWnd = ::CreateWindowExW(dwExStyle, wszClassName, wszTitle, dwStyle, x, y, cx, cy, hWndParent, hMenu,
                                  hInstance, pParam);
    // Read right after the creation, because unhooking and the clean-up below may overwrite it; it
    // is set again before the normal return.
    DWORD dwError = ::GetLastError();
    if (hHook)
        ::UnhookWindowsHookEx(hHook);
    g_pCreation = record.pOuter;
    if (pApp)
        pApp->SetPendingWnd(pPrevious);
    if (scope.HasCaptured()) {
        // The creator is about to fail: a window made all the same must not outlive it bound to
        // this object. (What its destruction throws as well is reported: the first one wins.)
        if (pApp)
            pApp->RemoveWndFromMapHWND(this);
        // The object has left the map by now, so the messages of the destruction no longer reach
        // its handlers.
        if (hWnd)
            ::DestroyWindow(hWnd);
        scope.Rethrow();
    }
    ::SetLastError(dwError);
    return hWnd;
}

} // namespace Quor

// ---------------------------------------------------------------------------------------------
// Exports
// ---------------------------------------------------------------------------------------------

using Quor::CWnd;
using Quor::ExportCall;
using Quor::ExportCallVoid;
using Quor::ExportStatic;
using Quor::kTraceAll;
using Quor::kTraceVerbose;

QUOR_API bool CWnd_AddStyleFlag(CWnd* pWnd, DWORD dwFlags)
{
    return ExportCall<CWnd>(__func__, kTraceVerbose, pWnd, false,
                            [&](CWnd* p) { return p->AddStyleFlag(dwFlags); });
}

QUOR_API bool CWnd_CheckType(CWnd* pWnd)
{
    return ExportStatic(__func__, kTraceVerbose, [&]() -> bool {
        try {
            // NULL gives false. Ids from QUOR_TYPEID_WND_FIRST upwards count as windows; no upper
            // bound is tested. An exception from GetTypeId also turns into false.
            return pWnd && static_cast<Quor::CRttiProvider*>(pWnd)->GetTypeId() >= Quor::QUOR_TYPEID_WND_FIRST;
        } catch (...) {
            return false;
        }
    });
}

QUOR_API bool CWnd_DestroyWindow(HWND hWnd)
{
    return ExportStatic(__func__, kTraceVerbose, [&]() -> bool {
        // Destroys only the system window. A CWnd object belonging to it lives on and needs
        // CWnd_Destruct.
        return Quor::CallSystem(::DestroyWindow, hWnd) != FALSE;
    });
}

QUOR_API bool CWnd_Destruct(CWnd* pWnd)
{
    return ExportStatic(__func__, kTraceVerbose, [&]() -> bool { return QUOR_DESTRUCT(CWnd, pWnd); });
}

QUOR_API RECT CWnd_GetClientRect(CWnd* pWnd)
{
    RECT rcNone = {0, 0, 0, 0};
    return ExportCall<CWnd>(__func__, kTraceAll, pWnd, rcNone, [&](CWnd* p) { return p->GetClientRect(); });
}

QUOR_API wchar_t* CWnd_GetCoFileOpenDialog(HWND hWndOwner, const wchar_t* wszTitle, const wchar_t* wszInitialDir,
                                           const wchar_t* wszFilter, int nFilterIndex, DWORD dwFlags)
{
    return ExportStatic(__func__, kTraceVerbose, [&]() {
        return CWnd::GetCoFileOpenDialog(hWndOwner, wszTitle, wszInitialDir, wszFilter, nFilterIndex, dwFlags);
    });
}

QUOR_API wchar_t* CWnd_GetCoFileSaveAsDialog(HWND hWndOwner, const wchar_t* wszTitle, const wchar_t* wszInitialDir,
                                             const wchar_t* wszInitialFileName, const wchar_t* wszFilter,
                                             int nFilterIndex, DWORD dwFlags)
{
    return ExportStatic(__func__, kTraceVerbose, [&]() {
        return CWnd::GetCoFileSaveAsDialog(hWndOwner, wszTitle, wszInitialDir, wszInitialFileName, wszFilter,
                                           nFilterIndex, dwFlags);
    });
}

QUOR_API wchar_t* CWnd_GetCoText(CWnd* pWnd)
{
    return ExportCall<CWnd>(__func__, kTraceVerbose, pWnd, (wchar_t*)NULL, [&](CWnd* p) -> wchar_t* {
        wchar_t* wszText = p->GetText();
        if (!wszText)
            return NULL;
        // The text is handed out as a CoCopy, and the GlobalAlloc block from GetText never leaves
        // this function. A text that became empty after GetText measured it gives NULL, like one
        // that was empty from the start.
        wchar_t* wszCopy = *wszText ? Quor::CString::CoCopy(wszText) : NULL;
        QUOR_FREE_GLOBAL(wszText);
        return wszCopy;
    });
}

QUOR_API COLORREF CWnd_GetColorDialog(HWND hWndOwner, COLORREF crInitial)
{
    return ExportStatic(__func__, kTraceVerbose, [&]() { return CWnd::GetColorDialog(hWndOwner, crInitial); });
}

QUOR_API HWND CWnd_GetHWnd(CWnd* pWnd)
{
    return ExportCall<CWnd>(__func__, kTraceAll, pWnd, (HWND)NULL, [&](CWnd* p) { return p->GetHWnd(); });
}

QUOR_API SIZE CWnd_GetMinSize(CWnd* pWnd)
{
    SIZE sizeNone = {0, 0};
    return ExportCall<CWnd>(__func__, kTraceAll, pWnd, sizeNone, [&](CWnd* p) { return p->GetMinSize(); });
}

QUOR_API HWND CWnd_GetParentHWnd(CWnd* pWnd)
{
    return ExportCall<CWnd>(__func__, kTraceVerbose, pWnd, (HWND)NULL, [&](CWnd* p) { return p->GetParentHWnd(); });
}

QUOR_API bool CWnd_HasWindowProcPrependet(CWnd* pWnd)
{
    return ExportCall<CWnd>(__func__, kTraceVerbose, pWnd, false,
                            [&](CWnd* p) { return p->HasWindowProcPrependet(); });
}

QUOR_API bool CWnd_IsSysColor(CWnd* pWnd, int nValue)
{
    // The answer depends on the value alone; the object only passes through ExportCall.
    return ExportCall<CWnd>(__func__, kTraceVerbose, pWnd, false, [&](CWnd*) { return CWnd::IsSysColor(nValue); });
}

QUOR_API int CWnd_MessageBox(HWND hWndOwner, const wchar_t* wszText, const wchar_t* wszCaption, UINT uType)
{
    return ExportStatic(__func__, kTraceVerbose, [&]() {
        // The message box runs its own message loop, so handlers of the application's windows can
        // run, and throw, before it returns.
        return Quor::CallSystem(::MessageBoxW, hWndOwner, wszText, wszCaption, uType);
    });
}

QUOR_API void CWnd_RegisterWindowProcPrependet(CWnd* pWnd, WNDPROCPREPENDET pfnPrependet)
{
    ExportCallVoid<CWnd>(__func__, kTraceVerbose, pWnd,
                         [&](CWnd* p) { p->RegisterWindowProcPrependet(pfnPrependet); });
}

QUOR_API bool CWnd_RemoveStyleFlag(CWnd* pWnd, DWORD dwFlags)
{
    return ExportCall<CWnd>(__func__, kTraceVerbose, pWnd, false,
                            [&](CWnd* p) { return p->RemoveStyleFlag(dwFlags); });
}

QUOR_API bool CWnd_SetFont(CWnd* pWnd, const wchar_t* wszFace, int nPoints, int nWeight)
{
    return ExportCall<CWnd>(__func__, kTraceVerbose, pWnd, false,
                            [&](CWnd* p) { return p->SetFont(wszFace, nPoints, nWeight); });
}

QUOR_API void CWnd_SetMinSize(CWnd* pWnd, int cx, int cy)
{
    ExportCallVoid<CWnd>(__func__, kTraceAll, pWnd, [&](CWnd* p) { p->SetMinSize(cx, cy); });
}

QUOR_API void CWnd_SetText(CWnd* pWnd, const wchar_t* wszText)
{
    ExportCallVoid<CWnd>(__func__, kTraceVerbose, pWnd, [&](CWnd* p) { p->SetText(wszText); });
}
