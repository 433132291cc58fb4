/*
 * Builds a dialog template in memory from a title, a font and a list of controls, shows it as a
 * window and pumps messages until it ends. Each run measures the template, writes it into a new
 * block, creates the window from it and then loops; changes to title, font or controls therefore
 * show at the next run. The measuring and the writing must follow the same field layout. The
 * dialog procedure hands its outcome to the loop and the caller through _bEnded and _nResult. The
 * exported functions at the end forward plain calls to the object.
 */
#include "QUOR/Controls/Dialog.h"

#include "QUOR/AllocationRegistry.h"
#include "QUOR/App.h"
#include "QUOR/Console.h"
#include "QUOR/Exception.h"
#include "QUOR/ExceptionSlot.h"
#include "QUOR/StringEx.h"

#include <cstdint>
#include <cwchar>

namespace Quor {

namespace {

void Trace(const wchar_t* wszText)
{
    if (CLoggingHelper::GetDebugLevel() <= 1)
        CConsole::WriteColored(QUOR_COLOR_TRACE, wszText);
}

size_t TextLength(const wchar_t* wsz) { return wsz ? wcslen(wsz) : 0; }

// Rounds up to the next multiple of 4: 58 becomes 61, and clearing the two low bits gives 60; 60
// stays 60.
uint64_t AlignDwordSize(uint64_t n) { return (n + 3) & ~(uint64_t)3; }

// Sequential little-endian writer that never passes its capacity.
class CTemplateWriter {
public:
    // Starts at offset 0. A capacity of 0 makes the first write fail before the buffer is touched,
    // so a NULL buffer may be passed with it.
    CTemplateWriter(BYTE* pBuffer, size_t nCapacity) : _pBuffer(pBuffer), _nCapacity(nCapacity), _nPos(0), _bFull(false) {}

    void Word(WORD w)
    {
        if (Room(2)) {
            _pBuffer[_nPos] = (BYTE)(w & 0xFF);
            _pBuffer[_nPos + 1] = (BYTE)(w >> 8);
            _nPos += 2;
        }
    }
    // The low word goes first: 0x12345678 is stored as 78 56 34 12.
    void DWord(DWORD dw)
    {
        Word((WORD)(dw & 0xFFFF));
        Word((WORD)(dw >> 16));
    }
    // Writes the terminator for NULL too, so a missing text still takes the two bytes that
    // GetTemplateSize counts for it.
    void Text(const wchar_t* wsz)
    {
        for (size_t i = 0, n = TextLength(wsz); i < n; ++i)
            Word((WORD)wsz[i]);
        Word(0);
    }
    // Pads relative to the start of the buffer, so the buffer itself has to start on a DWORD
    // boundary for the items to be aligned in memory.
    void AlignDword()
    {
        while ((_nPos & 3) != 0 && Room(1))
            _pBuffer[_nPos++] = 0;
    }
    size_t GetPos() const { return _nPos; }
    bool IsFull() const { return _bFull; }

private:
    // Once a write does not fit, _bFull stays set and later, smaller writes are refused as well;
    // otherwise a short field could land where a longer one was dropped. _nPos never exceeds
    // _nCapacity, so the subtraction cannot wrap.
    bool Room(size_t n)
    {
        if (_bFull || _nCapacity - _nPos < n) {
            _bFull = true;
            return false;
        }
        return true;
    }
    BYTE* _pBuffer;
    size_t _nCapacity;
    size_t _nPos;
    bool _bFull;
};

// Enables the parent again on every way out of a running dialog.
class CParentDisabler {
public:
    explicit CParentDisabler(HWND hWndParent) : _hWndParent(hWndParent), _bDisabled(false) {}
    ~CParentDisabler() { Enable(); }
    void Disable()
    {
        if (::IsWindow(_hWndParent)) {
            ::EnableWindow(_hWndParent, FALSE);
            _bDisabled = true;
        }
    }
    // May be called repeatedly: clearing _bDisabled turns the destructor's call into a no-op after
    // an explicit one. The window is tested again because the parent may have been destroyed while
    // the dialog ran.
    void Enable()
    {
        if (_bDisabled && ::IsWindow(_hWndParent))
            ::EnableWindow(_hWndParent, TRUE);
        _bDisabled = false;
    }

private:
    HWND _hWndParent;
    bool _bDisabled;
};

// Doubles as the test for an ending command: NULL means the command leaves the dialog open. The
// whole wParam is compared, so a non-zero notification code in the high word does not match; a
// click on the IDOK button arrives as plain 1.
const wchar_t* EndingCommandName(WPARAM wParam)
{
    switch (wParam) {
    case IDOK: return L"CDialog::DialogProc: IDOK invoked\n";
    case IDCANCEL: return L"CDialog::DialogProc: IDCANCEL invoked\n";
    case IDABORT: return L"CDialog::DialogProc: IDABORT invoked\n";
    case IDRETRY: return L"CDialog::DialogProc: IDRETRY invoked\n";
    case IDYES: return L"CDialog::DialogProc: IDYES invoked\n";
    case IDNO: return L"CDialog::DialogProc: IDNO invoked\n";
    case IDCLOSE: return L"CDialog::DialogProc: IDCLOSE invoked\n";
    case IDTRYAGAIN: return L"CDialog::DialogProc: IDTRYAGAIN invoked\n";
    case IDCONTINUE: return L"CDialog::DialogProc: IDCONTINUE invoked\n";
    default: return NULL;
    }
}

} // namespace

CDialog::CDialog(HWND hWndParent, const wchar_t* wszTitle, int nInitialSize, int nBackground)
    : _strTitle(wszTitle), _nInitialSize(nInitialSize), _strFontFace(L"MS Sans Serif"), _nPointSize(8),
      _bSystemBrush(false), _hbrBackground(NULL), _bEnded(false), _nResult(0), _hWndRunning(NULL)
{
    // Checked before the brush is made: the destructor does not run for an object whose
    // constructor throws, so a brush created earlier would not be released.
    if (!hWndParent)
        throw CArgumentException(L"CDialog::CDialog: The argument 'hwndParent' must not be NULL.", 0);
    SetParentHWnd(hWndParent);
    _hbrBackground = MakeBackgroundBrush(nBackground, _bSystemBrush);
}

CDialog::~CDialog()
{
    ReleaseBackgroundBrush(_hbrBackground, _bSystemBrush);
    // The items hold raw pointers to their texts, so clearing the vector alone would leak the
    // copies made in AddControl.
    for (DLGITEMTEMPLATEDATAW& item : _items) {
        QUOR_FREE_GLOBAL(item.wszText);
        item.wszText = NULL;
    }
    _items.clear();
    ReleaseHWnd();
    CConsole::WriteColoredFi(QUOR_COLOR_INFORMATION, L"CDialog: Destruction of dialog with 'hWnd' %d succeeded.\n",
                             (int)(INT_PTR)GetReleasedHWnd());
}

wchar_t* CDialog::GetText() { return _strTitle.Copy(); }

void CDialog::SetText(const wchar_t* wszText)
{
    if (wszText && *wszText)
        _strTitle = wszText;
    else
        _strTitle.Empty();
}

// The third argument is ignored. A NULL or empty face clears the stored one, and only the low 16
// bits of the point size reach the template.
bool CDialog::SetFont(const wchar_t* wszFace, int nPoints, int)
{
    if (wszFace && *wszFace)
        _strFontFace = wszFace;
    else
        _strFontFace.Empty();
    _nPointSize = nPoints;
    return true;
}

// A dialog procedure answers FALSE to leave a message to the dialog manager, which does the
// default handling itself; DefWindowProc must not be called from here.
LRESULT CDialog::DefaultWindowProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// Hands out a copy that the caller has to free, as CDialog_GetCoFontFace does.
wchar_t* CDialog::GetFontFace() const { return _strFontFace.Copy(); }

// Queues a control for the next template. The text is copied, so the caller keeps its own buffer;
// the copy belongs to _items once push_back succeeds and is freed here when it throws.
void CDialog::AddControl(DWORD dwStyle, DWORD dwExStyle, short x, short y, short cx, short cy, WORD wId,
                         WORD wClassAtom, const wchar_t* wszText)
{
    DLGITEMTEMPLATEDATAW item;
    item.style = dwStyle;
    item.dwExtendedStyle = dwExStyle;
    item.x = x;
    item.y = y;
    item.cx = cx;
    item.cy = cy;
    item.id = wId;
    item.wClassAtom = wClassAtom;
    item.wszText = CString::Copy(wszText);
    try {
        _items.push_back(item);
    } catch (...) {
        QUOR_FREE_GLOBAL(item.wszText);
        throw;
    }
}

LRESULT CDialog::OnKeyDown(HWND, WPARAM, LPARAM) { return 0; }

BOOL CDialog::DialogProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    // A hook that answers 0 has consumed the message: TRUE stops the dialog manager's default
    // handling, and the switch is skipped, so a swallowed IDOK does not end the dialog.
    if (_pfnPrependet && !_pfnPrependet(hWnd, uMsg, wParam, lParam))
        return TRUE;
    switch (uMsg) {
    case WM_COMMAND: {
        const wchar_t* wszName = EndingCommandName(wParam);
        if (wszName) {
            Trace(wszName);
            // Only records the outcome. The window is still alive when this returns;
            // RunMessageLoop sees the flag and DoDialogIndirect destroys the window.
            _bEnded = true;
            _nResult = (int)wParam;
        } else if (wParam == IDHELP) {
            Trace(L"CDialog::DialogProc: IDHELP invoked\n");
        }
        return FALSE;
    }
    case WM_KEYDOWN: return OnKeyDown(hWnd, wParam, lParam) != 0 ? TRUE : FALSE;
    case WM_ERASEBKGND: return (BOOL)EraseWithBrush(hWnd, (HDC)wParam, _hbrBackground);
    case WM_ACTIVATEAPP: Trace(L"CDialog::DialogProc: WM_ACTIVATEAPP invoked\n"); return FALSE;
    case WM_SETFONT: Trace(L"CDialog::DialogProc: WM_SETFONT invoked\n"); return FALSE;
    case WM_NCLBUTTONDOWN: Trace(L"CDialog::DialogProc: WM_NCLBUTTONDOWN invoked\n"); return FALSE;
    case WM_LBUTTONDOWN: Trace(L"CDialog::DialogProc: WM_LBUTTONDOWN invoked\n"); return FALSE;
    default: return FALSE;
    }
}

// Bytes the template needs, or 0 when it cannot be built; a real template is never 0, since the
// fixed fields and two terminators alone take 28. The item limit comes from the 16-bit count in
// the header. The sum is kept in 64 bits so that long texts cannot wrap it.
size_t CDialog::GetTemplateSize() const
{
    if (_items.size() > 0xFFFF)
        return 0;
    // Header with empty menu and class (22), title, point size (2), face. Title "Hi" with "MS Sans
    // Serif" gives 22 + 6 + 2 + 28 = 58.
    uint64_t n = 22 + 2 * ((uint64_t)_strTitle.GetLength() + 1) + 2 + 2 * ((uint64_t)_strFontFace.GetLength() + 1);
    for (const DLGITEMTEMPLATEDATAW& item : _items) {
        n = AlignDwordSize(n);
        // Fixed fields and class (22), text, creation data length (2). After the 58 bytes above, a
        // control "OK" starts at 60 and takes 22 + 6 + 2 = 30, so the total is 90.
        n += 22 + 2 * ((uint64_t)TextLength(item.wszText) + 1) + 2;
    }
    // A template lives in one allocation of at most a few megabytes.
    if (n > 0x7FFFFFF0)
        return 0;
    return (size_t)n;
}

// Returns true only if everything fitted. *pnWritten is set on failure too and then counts just
// the part that was written. Any change to the fields here needs the same change in
// GetTemplateSize.
bool CDialog::WriteTemplate(BYTE* pBuffer, size_t nCapacity, size_t* pnWritten) const
{
    CTemplateWriter writer(pBuffer, pBuffer ? nCapacity : 0);
    if (_items.size() <= 0xFFFF) {
        writer.DWord(kTemplateStyle);
        writer.DWord(0);
        writer.Word((WORD)_items.size());
        writer.Word(10);
        writer.Word(10);
        // One int carries both extents, width in the low word and height in the high word, in
        // dialog units: 0x006400C8 is 200 wide and 100 high.
        writer.Word((WORD)(_nInitialSize & 0xFFFF));
        writer.Word((WORD)(((DWORD)_nInitialSize >> 16) & 0xFFFF));
        // Two zero words: no menu and the standard dialog class.
        writer.Word(0);
        writer.Word(0);
        writer.Text(_strTitle.Value());
        // Windows reads point size and face only when the style contains DS_SETFONT; without that
        // bit it would take these bytes for the first control.
        writer.Word((WORD)(_nPointSize & 0xFFFF));
        writer.Text(_strFontFace.Value());
        for (const DLGITEMTEMPLATEDATAW& item : _items) {
            writer.AlignDword();
            writer.DWord(item.style);
            writer.DWord(item.dwExtendedStyle);
            writer.Word((WORD)item.x);
            writer.Word((WORD)item.y);
            writer.Word((WORD)item.cx);
            writer.Word((WORD)item.cy);
            writer.Word(item.id);
            // 0xFFFF announces that the next word is a class atom, not the start of a class name;
            // 0x0080, for example, is a button.
            writer.Word(0xFFFF);
            writer.Word(item.wClassAtom);
            writer.Text(item.wszText);
            // Length of the creation data: none follows.
            writer.Word(0);
        }
    }
    if (pnWritten)
        *pnWritten = writer.GetPos();
    return _items.size() <= 0xFFFF && !writer.IsFull();
}

INT_PTR CALLBACK CDialog::StaticDialogProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    // Windows calls this directly, so the work runs inside GuardSystemCall. FALSE is also the
    // answer for a window without a CDialog, which leaves the message to the dialog manager.
    return GuardSystemCall<INT_PTR>(FALSE, [&]() -> INT_PTR {
        CDialog* pDialog = QueryFamily<CDialog>(BindWindow(hWnd));
        if (!pDialog) {
            CConsole::WriteColoredFi(QUOR_COLOR_ERROR,
                                     L"StaticDialogProc: Unable to associate current 'hWnd' %d to a CDialog object.\n",
                                     (int)(INT_PTR)hWnd);
            return FALSE;
        }
        return pDialog->DialogProc(hWnd, uMsg, wParam, lParam);
    });
}

void CDialog::RunMessageLoop(HWND hDlg, const CSystemCallScope& scope)
{
    MSG msg;
    ZeroMemory(&msg, sizeof(msg));
    bool bQuit = false;
    // A dialog destroyed by anything but an ending command ends the loop as well, and so does
    // an exception thrown by a handler.
    while (!_bEnded && ::IsWindow(hDlg) && !scope.HasCaptured()) {
        // Peeking also delivers messages sent from other threads, and their handlers may set
        // _bEnded. That is why the flag is tested again before WaitMessage, which could otherwise
        // block although the dialog is already over.
        if (::PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                bQuit = true;
                break;
            }
            // Handles Tab, Enter, Escape and the like, and dispatches what it takes; translating
            // and dispatching such a message again would process it twice.
            if (!::IsDialogMessageW(hDlg, &msg)) {
                ::TranslateMessage(&msg);
                ::DispatchMessageW(&msg);
            }
        } else if (!_bEnded) {
            ::WaitMessage();
        }
    }
    if (scope.HasCaptured())
        return;
    Trace(L"CDialog::DoDialogIndirect: Message loop ended\n");
    // The quit message was removed from the queue by this nested loop, so it is posted again with
    // its exit code for the outer loop to end as well.
    if (bQuit) {
        Trace(L"CDialog::DoDialogIndirect: WM_QUIT invoked\n");
        ::PostQuitMessage((int)msg.wParam);
    }
}

// Runs the dialog modally and returns the ending command id. The result is -1 when the template
// cannot be made and stays 0 when the run finishes without an ending command, for example after
// WM_QUIT. An exception from a handler is passed on after cleanup.
int CDialog::DoDialogIndirect()
{
    size_t nSize = GetTemplateSize();
    if (nSize == 0) {
        CConsole::WriteColored(QUOR_COLOR_ERROR,
                               L"CDialog::DoDialogIndirect(): Buffer overflow on creating dialog template.\n");
        return -1;
    }
    // Four spare bytes lie behind the template, but WriteTemplate is given nSize, so a mismatch
    // with the computed size is still reported.
    HGLOBAL hTemplate = ::GlobalAlloc(GMEM_ZEROINIT, nSize + 4);
    if (!hTemplate)
        return -1;
    QUOR_REGISTER_GLOBAL(hTemplate);
    BYTE* pTemplate = (BYTE*)::GlobalLock(hTemplate);
    if (!pTemplate) {
        QUOR_FREE_GLOBAL(hTemplate);
        return -1;
    }
    size_t nWritten = 0;
    bool bFits = WriteTemplate(pTemplate, nSize, &nWritten);
    ::GlobalUnlock(hTemplate);
    if (!bFits) {
        CConsole::WriteColored(QUOR_COLOR_ERROR,
                               L"CDialog::DoDialogIndirect(): Buffer overflow on creating dialog template.\n");
        QUOR_FREE_GLOBAL(hTemplate);
        return -1;
    }

    // Each run ends on its own command: a dialog run again is shown again.
    _bEnded = false;
    _nResult = 0;
    CApp* pApp = CApp::GetInstance();
    HWND hWndParent = GetParentHWnd();
    try {
        pTemplate = (BYTE*)::GlobalLock(hTemplate);
        // The window procedure is called before CreateDialogIndirectParamW returns, so the object
        // is announced beforehand. The former pending window is put back afterwards, so a dialog
        // opened while another window is being created does not lose it.
        CWnd* pPrevious = pApp ? pApp->GetPendingWnd() : NULL;
        if (pApp)
            pApp->SetPendingWnd(this);
        // What a handler throws from the creation to the destruction of the window ends the run
        // and reaches the caller once the window is gone.
        CSystemCallScope scope;
        HWND hDlg = ::CreateDialogIndirectParamW(::GetModuleHandleW(NULL), (LPCDLGTEMPLATEW)pTemplate, hWndParent,
                                                 StaticDialogProc, (LPARAM)this);
        if (pApp)
            pApp->SetPendingWnd(pPrevious);
        ::GlobalUnlock(hTemplate);

        if (hDlg) {
            _hWndRunning = hDlg;
            CParentDisabler parent(hWndParent);
            if (!scope.HasCaptured()) {
                ::ShowWindow(hDlg, SW_SHOW);
                parent.Disable();
                RunMessageLoop(hDlg, scope);
            }
            // Must come before DestroyWindow: with the parent still disabled, Windows would
            // activate some other window when the dialog disappears.
            parent.Enable();
            // A failed run: the hook does not see the window go.
            if (scope.HasCaptured() && pApp)
                pApp->RemoveWndFromMapHWND(this);
            if (::IsWindow(hDlg))
                ::DestroyWindow(hDlg);
            _hWndRunning = NULL;
        }
        if (pApp)
            pApp->RemoveWndFromMapHWND(this);
        // Comes last, when the window is gone and the map entry removed; the catch block then
        // frees the template and lets the exception continue.
        scope.Rethrow();
    } catch (...) {
        QUOR_FREE_GLOBAL(hTemplate);
        throw;
    }
    QUOR_FREE_GLOBAL(hTemplate);
    return _nResult;
}

} // namespace Quor

// ---------------------------------------------------------------------------------------------
// Exports
// ---------------------------------------------------------------------------------------------

using Quor::CDialog;
using Quor::ExportCall;
using Quor::ExportCallVoid;
using Quor::ExportStatic;
using Quor::kTraceAll;
using Quor::kTraceVerbose;

// The trailing WORD is accepted but not used.
QUOR_API void CDialog_AddControl(CDialog* pDialog, DWORD dwStyle, DWORD dwExStyle, short x, short y, short cx,
                                 short cy, WORD wId, WORD wClassAtom, const wchar_t* wszText, WORD)
{
    ExportCallVoid<CDialog>(__func__, kTraceVerbose, pDialog, [&](CDialog* p) {
        p->AddControl(dwStyle, dwExStyle, x, y, cx, cy, wId, wClassAtom, wszText);
    });
}

QUOR_API bool CDialog_CheckType(CDialog* pDialog)
{
    return ExportStatic(__func__, kTraceVerbose, [&]() { return Quor::CheckTypeExport<CDialog>(pDialog); });
}

QUOR_API CDialog* CDialog_ConstructDialog(HWND hWndParent, const wchar_t* wszTitle, int nInitialSize,
                                          int nBackground)
{
    return ExportStatic(__func__, kTraceVerbose,
                        [&]() { return QUOR_CONSTRUCT(CDialog, hWndParent, wszTitle, nInitialSize, nBackground); });
}

QUOR_API bool CDialog_Destruct(CDialog* pDialog, bool bDestroyWindow)
{
    return ExportStatic(__func__, kTraceVerbose, [&]() -> bool {
        CDialog* p = Quor::QueryFamily<CDialog>(pDialog);
        if (!p)
            return false;
        // The window goes first, while the object its messages are routed to still exists. Without
        // bDestroyWindow only the object is destructed here.
        if (bDestroyWindow && p->GetHWnd())
            ::DestroyWindow(p->GetHWnd());
        return QUOR_DESTRUCT(CDialog, p);
    });
}

// Converts between two kinds of ownership: the global copy from GetFontFace is freed here, and the
// caller receives the one made by CoCopy.
QUOR_API wchar_t* CDialog_GetCoFontFace(CDialog* pDialog)
{
    return ExportCall<CDialog>(__func__, kTraceVerbose, pDialog, (wchar_t*)NULL, [&](CDialog* p) -> wchar_t* {
        wchar_t* wszFace = p->GetFontFace();
        if (!wszFace)
            return NULL;
        wchar_t* wszCopy = Quor::CString::CoCopy(wszFace);
        QUOR_FREE_GLOBAL(wszFace);
        return wszCopy;
    });
}

QUOR_API int CDialog_GetFontSize(CDialog* pDialog)
{
    return ExportCall<CDialog>(__func__, kTraceVerbose, pDialog, 0, [&](CDialog* p) { return p->GetFontSize(); });
}

QUOR_API int CDialog_GetInitialSize(CDialog* pDialog)
{
    return ExportCall<CDialog>(__func__, kTraceAll, pDialog, 0, [&](CDialog* p) { return p->GetInitialSize(); });
}

// Blocks until the dialog has ended. The bool has no effect.
QUOR_API int CDialog_Run(CDialog* pDialog, bool)
{
    return ExportCall<CDialog>(__func__, kTraceVerbose, pDialog, -1, [&](CDialog* p) { return p->DoDialogIndirect(); });
}

QUOR_API bool CDialog_SetFont(CDialog* pDialog, const wchar_t* wszFace, int nPoints, int nWeight)
{
    return ExportCall<CDialog>(__func__, kTraceVerbose, pDialog, false,
                               [&](CDialog* p) { return p->SetFont(wszFace, nPoints, nWeight); });
}
