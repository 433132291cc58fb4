/*
 * Wraps two system controls, the static control and the progress bar, each created as a visible
 * child of a parent that must belong to the application's instance. Most of the logic concerns who
 * owns a static control's image: SetImage exchanges it, settles ownership and remembers what is
 * shown, and the destructor relies on those records to delete only what was not shared. The
 * exports choose the styles for labels, bitmaps and icons. As both classes report the same type
 * id, the image exports also test the real class before they use an object.
 */
#include "QUOR/Controls/Static.h"

#include "QUOR/App.h"
#include "QUOR/Console.h"
#include "QUOR/Controls/Button.h"
#include "QUOR/Exception.h"
#include "QUOR/ExceptionSlot.h"
#include "QUOR/ExportFrame.h"

namespace Quor {

namespace {

// The application's instance when the parent window was made with it, else NULL.
bool ParentInstanceMatches(HWND hWndParent, HINSTANCE* phInstance)
{
    // The output is written even when the answer is false. Without an application object the
    // answer is false in any case, even if the parent's instance were NULL as well.
    CApp* pApp = CApp::GetInstance();
    *phInstance = pApp ? pApp->GetHInstance() : NULL;
    return pApp && (HINSTANCE)::GetWindowLongPtrW(hWndParent, GWLP_HINSTANCE) == *phInstance;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// CStatic
// ---------------------------------------------------------------------------------------------

CStatic::CStatic(HWND hWndParent, HMENU hId, int x, int y, int cx, int cy, DWORD dwStyle)
    : _bBitmapShared(false), _bIconShared(false), _hBitmapShown(NULL), _hIconShown(NULL)
{
    if (!hWndParent)
        throw CArgumentException(L"CStatic::CStatic() Argument 'hWndParent' must not be NULL!");
    SetParentHWnd(hWndParent);

    HINSTANCE hInstance = NULL;
    if (!ParentInstanceMatches(hWndParent, &hInstance)) {
        CConsole::WriteColored(QUOR_COLOR_ERROR, L"CStatic::CStatic() Instance handle to register is not valid!\n");
        throw CWinException(L"CStatic::CStatic() Instance handle to register is not valid!");
    }

    // The caller's style can only add to WS_CHILD and WS_VISIBLE. For a child window the menu
    // argument carries the control's id, hence the HMENU type of hId.
    HWND hWnd = CreateBoundWindow(0, L"Static", NULL, dwStyle | WS_CHILD | WS_VISIBLE, x, y, cx, cy, hWndParent, hId,
                                  hInstance, NULL);
    if (!hWnd) {
        // Kept across the console output, which may set an error of its own, and restored before
        // the throw.
        DWORD dwError = ::GetLastError();
        CConsole::WriteColoredFdw(QUOR_COLOR_ERROR,
                                  L"CStatic::CStatic() Window creation not successful! Error code is: %d\n", dwError);
        ::SetLastError(dwError);
        throw CWinException(L"CStatic::CStatic() Window creation not successful!");
    }
    SetHWnd(hWnd);
    CConsole::WriteColoredFi(QUOR_COLOR_INFORMATION, L"CStatic::CStatic() Creation of window with 'hWnd' %d succeeded.\n",
                             (int)(INT_PTR)hWnd);
    ::PostMessageW(hWnd, GetWindowCreatedMessage(), 0, 0);
}

CStatic::~CStatic()
{
    HWND hWnd = GetHWnd();
    // While the window lives, the control itself is asked for its images. If it was destroyed
    // earlier, for example together with its parent, the handles recorded by SetImage are all that
    // is left to free them by.
    const bool bAlive = hWnd && ::IsWindow(hWnd);

    // Takes an image back from the control with the message.
    auto takeBack = [hWnd](UINT uMsg, WPARAM wParam) {
        // The last argument is 0 in both uses. STM_SETIMAGE then removes the image of the kind
        // named in wParam, while STM_SETICON takes the icon itself in wParam, so 0 there removes
        // it. Both return the handle shown until then.
        return (HANDLE)CallSystemReporting(L"CStatic::~CStatic()", ::SendMessageW, hWnd, uMsg, wParam, 0);
    };
    HBITMAP hBitmap = bAlive ? (HBITMAP)takeBack(STM_SETIMAGE, IMAGE_BITMAP) : _hBitmapShown;
    // A shared bitmap still belongs to the caller and is only detached. The icon below follows the
    // same rule with its own flag.
    if (!_bBitmapShared)
        DeleteControlImage(hBitmap, false);
    HICON hIcon = bAlive ? (HICON)takeBack(STM_SETICON, 0) : _hIconShown;
    if (!_bIconShared)
        DeleteControlImage(hIcon, true);
    _hBitmapShown = NULL;
    _hIconShown = NULL;

    // Released only now, because taking the images back needs the window.
    ReleaseHWnd();
    CConsole::WriteColoredFi(QUOR_COLOR_INFORMATION,
                             L"CStatic::~CStatic() Destruction of window with 'hWnd' %d succeeded.\n",
                             (int)(INT_PTR)GetReleasedHWnd());
}

bool CStatic::SetImage(HANDLE hImage, BYTE bShared, bool bIcon)
{
    HWND hWnd = GetHWnd();
    // Without a window the style counts as 0, which fails the test below: the caller gets false
    // and no message is sent to a NULL handle.
    DWORD dwStyle = hWnd ? (DWORD)::GetWindowLongW(hWnd, GWL_STYLE) : 0;
    if (!(dwStyle & (bIcon ? 0x3 : 0xE))) {
        CConsole::WriteColored(QUOR_COLOR_ERROR, bIcon ? L"CStatic::SetIcon() failed. Style doesn't support icon!\n"
                                                       : L"CStatic::SetBitmap() failed. Style doesn't support bitmap!\n");
        return false;
    }
    // Ownership is settled before what a handler threw meanwhile goes on.
    CSystemCallScope scope;
    // The two messages place the handle differently: STM_SETICON in wParam, STM_SETIMAGE in lParam
    // with the image kind in wParam. Each returns the image shown before.
    HANDLE hOld = bIcon ? (HANDLE)::SendMessageW(hWnd, STM_SETICON, (WPARAM)hImage, 0)
                        : (HANDLE)::SendMessageW(hWnd, STM_SETIMAGE, IMAGE_BITMAP, (LPARAM)hImage);
    // The control is asked what it shows now instead of assuming hImage: it may have refused the
    // image, and version 6 of the common controls can keep a copy of a bitmap with an alpha
    // channel.
    HANDLE hCurrent = bIcon ? (HANDLE)::SendMessageW(hWnd, STM_GETICON, 0, 0)
                            : (HANDLE)::SendMessageW(hWnd, STM_GETIMAGE, IMAGE_BITMAP, 0);
    // Ownership is decided from three handles: the one offered, the one replaced and the one now
    // shown. The flag of the matching kind is passed by address because it must last until the
    // next change or the destructor.
    bool bResult = SettleControlImage(hImage, hOld, hCurrent, bShared, bIcon, bIcon ? &_bIconShared : &_bBitmapShared);
    if (bIcon)
        _hIconShown = (HICON)hCurrent;
    else
        _hBitmapShown = (HBITMAP)hCurrent;
    ::InvalidateRect(hWnd, NULL, FALSE);
    // Comes last, so that the flags and recorded handles already match the control when an
    // exception leaves.
    scope.Rethrow();
    return bResult;
}

bool CStatic::SetBitmap(HBITMAP hBitmap, BYTE bShared) { return SetImage(hBitmap, bShared, false); }

bool CStatic::SetIcon(HICON hIcon, BYTE bShared) { return SetImage(hIcon, bShared, true); }

// ---------------------------------------------------------------------------------------------
// CProgressBar
// ---------------------------------------------------------------------------------------------

CProgressBar::CProgressBar(HWND hWndParent, HMENU hId, int x, int y, int cx, int cy, DWORD dwStyle)
{
    if (!hWndParent)
        throw CArgumentException(L"CProgressBar::CProgressBar() Argument 'hWndParent' must not be NULL!");
    SetParentHWnd(hWndParent);

    HINSTANCE hInstance = NULL;
    // The instance found by this check is also the one the window is created with below.
    if (!ParentInstanceMatches(hWndParent, &hInstance)) {
        CConsole::WriteColored(QUOR_COLOR_ERROR,
                               L"CProgressBar::CProgressBar() Instance handle to register is not valid!\n");
        throw CWinException(L"CProgressBar::CProgressBar() Instance handle to register is not valid!");
    }

    HWND hWnd = CreateBoundWindow(0, L"msctls_progress32", NULL, dwStyle | WS_CHILD | WS_VISIBLE, x, y, cx, cy,
                                  hWndParent, hId, hInstance, NULL);
    if (!hWnd) {
        // Saved for the same reason as the other creation errors: the output between here and the
        // throw may replace it.
        DWORD dwError = ::GetLastError();
        CConsole::WriteColoredFdw(QUOR_COLOR_ERROR,
                                  L"CProgressBar::CProgressBar() Window creation not successful! Error code is: %d\n",
                                  dwError);
        ::SetLastError(dwError);
        throw CWinException(L"CProgressBar::CProgressBar() Window creation not successful!");
    }
    SetHWnd(hWnd);
    CConsole::WriteColoredFi(QUOR_COLOR_INFORMATION,
                             L"CProgressBar::CProgressBar() Creation of window with 'hWnd' %d succeeded.\n",
                             (int)(INT_PTR)hWnd);
    ::PostMessageW(hWnd, GetWindowCreatedMessage(), 0, 0);
}

CProgressBar::~CProgressBar()
{
    // There is no image to take back, so releasing the handle is enough. The log line reads
    // GetReleasedHWnd because the release has already happened.
    ReleaseHWnd();
    CConsole::WriteColoredFi(QUOR_COLOR_INFORMATION,
                             L"CProgressBar::~CProgressBar() Destruction of window with 'hWnd' %d succeeded.\n",
                             (int)(INT_PTR)GetReleasedHWnd());
}

} // namespace Quor

// ---------------------------------------------------------------------------------------------
// Exports
// ---------------------------------------------------------------------------------------------

using Quor::CStatic;
using Quor::CWnd;

namespace {

// Framed means more than a border: the control also becomes a tab stop and, through SS_NOTIFY,
// reports clicks to its parent.
const DWORD kFramed = WS_BORDER | WS_TABSTOP | SS_NOTIFY; // 0x810100

// An object of the static family (a static control or a progress bar), or NULL.
CWnd* StaticFamily(const void* pObject)
{
    CWnd* pWnd = Quor::QueryFamily<CWnd>(pObject);
    // The id admits progress bars too, so a caller that needs a CStatic must still test the class.
    return pWnd && pWnd->GetTypeId() == Quor::QUOR_TYPEID_STATIC ? pWnd : NULL;
}

} // namespace

QUOR_API CStatic* CStatic_ConstructLabel(HWND hWndParent, HMENU hId, int x, int y, int cx, int cy, BYTE bFramed)
{
    // SS_CENTER centres the text horizontally and SS_CENTERIMAGE vertically. The style is 0x201
    // plain and 0x810301 framed.
    DWORD dwStyle = SS_CENTER | SS_CENTERIMAGE | (bFramed ? kFramed : 0);
    return QUOR_CONSTRUCT(CStatic, hWndParent, hId, x, y, cx, cy, dwStyle);
}

QUOR_API CStatic* CStatic_ConstructBitmap(HWND hWndParent, HMENU hId, int x, int y, int cx, int cy, BYTE bFramed)
{
    // SS_CENTERIMAGE keeps the control at cx by cy with the bitmap in the middle, instead of
    // letting it take the bitmap's size. The style is 0xA0E plain and 0x810B0E framed.
    DWORD dwStyle = SS_BITMAP | SS_CENTERIMAGE | SS_REALSIZEIMAGE | (bFramed ? kFramed : 0);
    return QUOR_CONSTRUCT(CStatic, hWndParent, hId, x, y, cx, cy, dwStyle);
}

QUOR_API CStatic* CStatic_ConstructIcon(HWND hWndParent, HMENU hId, int x, int y, int cx, int cy, BYTE bFramed)
{
    // SS_REALSIZEIMAGE keeps the icon from being scaled to the control. The style is 0xA03 plain
    // and 0x810B03 framed.
    DWORD dwStyle = SS_ICON | SS_CENTERIMAGE | SS_REALSIZEIMAGE | (bFramed ? kFramed : 0);
    return QUOR_CONSTRUCT(CStatic, hWndParent, hId, x, y, cx, cy, dwStyle);
}

QUOR_API bool CStatic_CheckType(CStatic* pStatic) { return Quor::CheckTypeExport<CStatic>(pStatic); }

QUOR_API bool CStatic_SetBitmap(CStatic* pStatic, HBITMAP hBitmap, BYTE bShared)
{
    CWnd* pWnd = StaticFamily(pStatic);
    if (!pWnd)
        return false;
    // The parameter type proves nothing here, as the pointer may belong to a progress bar. Only
    // dynamic_cast tells the two apart.
    if (CStatic* p = dynamic_cast<CStatic*>(pWnd))
        return p->SetBitmap(hBitmap, bShared);
    // A progress bar holds no image.
    Quor::CConsole::WriteColored(Quor::QUOR_COLOR_ERROR, L"CStatic::SetBitmap() failed. Style doesn't support bitmap!\n");
    return false;
}

QUOR_API bool CStatic_SetIcon(CStatic* pStatic, HICON hIcon, BYTE bShared)
{
    CWnd* pWnd = StaticFamily(pStatic);
    if (!pWnd)
        return false;
    if (CStatic* p = dynamic_cast<CStatic*>(pWnd))
        return p->SetIcon(hIcon, bShared);
    // Reached only by a progress bar, which gets the same message and result as a static control
    // of an unsuitable style.
    Quor::CConsole::WriteColored(Quor::QUOR_COLOR_ERROR, L"CStatic::SetIcon() failed. Style doesn't support icon!\n");
    return false;
}

QUOR_API HWND CStatic_Show(CStatic* pStatic)
{
    CWnd* pWnd = StaticFamily(pStatic);
    if (!pWnd)
        return NULL;
    // Showing is a method of CWnd, so it works for both classes without a cast.
    return pWnd->ShowAndRethrow();
}
