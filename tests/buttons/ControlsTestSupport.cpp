/*
 * Every parent window of the recording class appends its WM_NOTIFY and WM_COMMAND messages to one
 * file-wide vector, and the CParentWindow accessors filter that vector. Constructing another
 * parent empties the log, so results must be read before then. The fixture makes one parent per
 * test and, on teardown, destroys windows before the objects kept for them. DeletingParentProc
 * runs in front of the recording procedure and destroys a button while its own message is still
 * being handled.
 */
#include "tests/buttons/ControlsTestSupport.h"

#include "QUOR/Controls/Button.h"
#include "QUOR/QUOR.h"
#include "tests/common/WindowTestSupport.h"

#include <commctrl.h>

#include <cstdlib>
#include <cstring>

namespace ControlsTest {

namespace {

const wchar_t kParentClass[] = L"QuorControlsTestParent";
std::vector<Received> g_received;

// One application object for the program: the controls are created with its instance. The common
// controls are initialised just before it is made.
void InitControls()
{
    INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES};
    ::InitCommonControlsEx(&icc);
}

// The comma expression makes this initialiser run during static initialisation; the value itself
// is always true.
const bool g_bAppObject = (QuorTest::UseApplicationObject(InitControls), true);

LRESULT CALLBACK ParentProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg == WM_NOTIFY) {
        const NMHDR* pnm = (const NMHDR*)lParam;
        // The checked state is sampled while the notification is being handled, so a later change
        // does not alter the record.
        Received r = {WM_NOTIFY, pnm->code, pnm->idFrom, pnm->hwndFrom, CButton_GetCheckedForHWnd(pnm->hwndFrom)};
        g_received.push_back(r);
        return 0;
    }
    if (uMsg == WM_COMMAND) {
        // A zero LPARAM becomes a NULL hwndFrom, which is what LibraryCommands selects on.
        Received r = {WM_COMMAND, 0, (UINT_PTR)wParam, (HWND)lParam, false};
        g_received.push_back(r);
        return 0;
    }
    return ::DefWindowProcW(hWnd, uMsg, wParam, lParam);
}

ATOM RegisterParentClass(HINSTANCE hInstance)
{
    WNDCLASSW wc;
    ZeroMemory(&wc, sizeof(wc));
    wc.lpfnWndProc = ParentProc;
    wc.hInstance = hInstance;
    wc.lpszClassName = kParentClass;
    wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
    wc.hCursor = ::LoadCursorW(NULL, (LPCWSTR)IDC_ARROW);
    ATOM atom = ::RegisterClassW(&wc);
    // Each new parent registers the class again; a repeat counts as success, so the 1 returned is
    // a flag and not the real atom.
    if (!atom && ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS)
        atom = 1;
    return atom;
}

} // namespace

// With a foreign instance the window has the system's Static procedure, so nothing is recorded,
// and bVisible is ignored.
CParentWindow::CParentWindow(HINSTANCE hInstance, bool bVisible) : _hWnd(NULL)
{
    HINSTANCE hExe = ::GetModuleHandleW(NULL);
    RegisterParentClass(hExe);
    g_received.clear();
    // A parent made with another instance (any module but the program) is a plain system window.
    if (hInstance && hInstance != hExe)
        _hWnd = ::CreateWindowExW(0, L"Static", L"foreign parent", WS_OVERLAPPEDWINDOW, 10, 10, 300, 200,
                                  NULL, NULL, hInstance, NULL);
    else
        _hWnd = ::CreateWindowExW(0, kParentClass, L"controls test", WS_OVERLAPPEDWINDOW | (bVisible ? WS_VISIBLE : 0),
                                  10, 10, 400, 300, NULL, NULL, hExe, NULL);
}

CParentWindow::~CParentWindow() { Destroy(); }

void CParentWindow::Destroy()
{
    if (_hWnd)
        ::DestroyWindow(_hWnd);
    // Clearing the handle makes a second call harmless: TearDown calls Destroy and the destructor
    // calls it again.
    _hWnd = NULL;
}

std::vector<Received>& CParentWindow::GetReceived() { return g_received; }

std::vector<UINT> CParentWindow::NotifyCodes() const
{
    std::vector<UINT> codes;
    for (const Received& r : g_received)
        if (r.uMsg == WM_NOTIFY)
            codes.push_back(r.uCode);
    return codes;
}

std::vector<WPARAM> CParentWindow::LibraryCommands() const
{
    std::vector<WPARAM> commands;
    for (const Received& r : g_received)
        if (r.uMsg == WM_COMMAND && r.hwndFrom == NULL)
            commands.push_back(r.idFrom);
    return commands;
}

HICON MakeIcon(COLORREF crColor, int nSize)
{
    // COLORREF keeps red in the low byte, the pixel keeps blue there: RGB(255, 128, 0) is
    // 0x000080FF and becomes 0xFFFF8000.
    std::vector<DWORD> pixels((size_t)nSize * nSize,
                              0xFF000000 | (GetRValue(crColor) << 16) | (GetGValue(crColor) << 8) | GetBValue(crColor));
    HBITMAP hColor = ::CreateBitmap(nSize, nSize, 1, 32, pixels.data());
    // Monochrome rows are padded to 16 bits: 16 pixels take 2 bytes, 17 take 4. Zero bits mean
    // opaque.
    std::vector<BYTE> mask((size_t)((nSize + 15) / 16 * 2) * nSize, 0);
    HBITMAP hMask = ::CreateBitmap(nSize, nSize, 1, 1, mask.data());
    ICONINFO ii;
    ZeroMemory(&ii, sizeof(ii));
    ii.fIcon = TRUE;
    ii.hbmColor = hColor;
    ii.hbmMask = hMask;
    // The icon gets its own copies of both bitmaps, so they are deleted here; the caller owns the
    // icon.
    HICON hIcon = ::CreateIconIndirect(&ii);
    ::DeleteObject(hColor);
    ::DeleteObject(hMask);
    return hIcon;
}

HBITMAP MakeBitmap(int nWidth, int nHeight) { return ::CreateBitmap(nWidth, nHeight, 1, 32, NULL); }

bool IsBitmapAlive(HBITMAP hBitmap) { return hBitmap && ::GetObjectType(hBitmap) == OBJ_BITMAP; }

void ControlsFixture::SetUp() { _pParent = new CParentWindow(); }

void ControlsFixture::TearDown()
{
    _pParent->Destroy();
    // Messages still queued are dispatched while the kept objects exist.
    PumpWaiting();
    for (Quor::CWnd* p : _objects)
        CWnd_Destruct(p);
    _objects.clear();
    delete _pParent;
    _pParent = nullptr;
}

ButtonDeletion* g_pButtonDeletion = NULL;

LRESULT CALLBACK DeletingParentProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    ButtonDeletion* d = g_pButtonDeletion;
    const bool bMatch = d && d->pButton && uMsg == d->uMsg &&
                        (uMsg != WM_NOTIFY || ((const NMHDR*)lParam)->code == d->uCode);
    // Recording comes first, because it queries the button's checked state by window handle.
    const LRESULT lResult = ::CallWindowProcW(d->pfnRecording, hWnd, uMsg, wParam, lParam);
    if (bMatch) {
        Quor::CButton* p = d->pButton;
        // Cleared before the window is destroyed, so messages sent during destruction cannot match
        // and delete twice.
        d->pButton = NULL;
        if (d->bDestroyWindow)
            ::DestroyWindow(p->GetHWnd());
        CWnd_Destruct(reinterpret_cast<Quor::CWnd*>(p));
        // Most likely the freed block again.
        d->pReuse = std::malloc(sizeof(Quor::CButton));
        if (d->pReuse)
            memset(d->pReuse, 0xA5, sizeof(Quor::CButton));
    }
    return lResult;
}

} // namespace ControlsTest
