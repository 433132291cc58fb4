/*
 * Wraps the system's button control in an object and paints the owner-drawn kind itself.
 * Owner-drawn buttons are entered in the window map and subclassed: the static procedure finds the
 * object by handle, a handler runs, and then the message goes on to the previous procedure. Their
 * check mark lives in _dwFlags and is changed by sending BM_SETCHECK, so that repainting and radio
 * groups follow from one place. For images the object remembers what the control shows and whether
 * it is shared, which decides who deletes it. The exports at the end take either the object or a
 * window handle looked up in the map.
 */
#include "QUOR/Controls/Button.h"

#include "QUOR/AllocationRegistry.h"
#include "QUOR/App.h"
#include "QUOR/Console.h"
#include "QUOR/Controls/SolidFill.h"
#include "QUOR/Exception.h"
#include "QUOR/ExceptionSlot.h"
#include "QUOR/ExportFrame.h"
#include "QUOR/Themes.h"

#include <cwchar>

namespace Quor {

namespace {

// Used to create the control and also to recognise buttons in UncheckGroup, where the comparison
// is case-sensitive.
const wchar_t kButtonClassName[] = L"Button";
// Pixels left free at the button's edge and between image and text.
const int kContentMargin = 8;
// Longest walk through a dialog group; a group whose walk never comes back to its start (members
// that GetNextDlgGroupItem skips) ends here.
const int kMaxGroupWalk = 4096;

// Theme part and states of a push button.
const int kPartPushButton = 1;
// These numbers are the PBS_ states of the Windows theme headers and cannot be renumbered.
const int kStateNormal = 1;
const int kStateHot = 2;
const int kStatePressed = 3;
const int kStateDefaulted = 5;

// The button object of a window handle in the window map, or NULL.
CButton* ButtonFromMap(HWND hWnd)
{
    CApp* pApp = CApp::GetInstance();
    if (!pApp || !hWnd)
        return NULL;
    // The map can hold other kinds of windows too; QueryFamily turns those into NULL instead of a
    // wrongly cast pointer.
    return QueryFamily<CButton>(pApp->GetWndFromMapHWND(hWnd));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Images handed to controls
// ---------------------------------------------------------------------------------------------

void DeleteControlImage(HANDLE hImage, bool bIcon)
{
    // Callers pass the handle untested, so an empty image slot must be harmless.
    if (!hImage)
        return;
    // Icons and bitmaps need different calls: DeleteObject does not free an icon.
    if (bIcon)
        ::DestroyIcon((HICON)hImage);
    else
        ::DeleteObject((HGDIOBJ)hImage);
}

// Works out who owns what after BM_SETIMAGE. If unshared A is replaced by B, A is deleted and the
// flag now describes B. If the control keeps A, nothing is deleted, the flag stays and the answer
// is false. *pbShared is read for the old image first, so it must not be updated earlier.
bool SettleControlImage(HANDLE hNew, HANDLE hOld, HANDLE hCurrent, BYTE bShared, bool bIcon, bool* pbShared)
{
    // The image given back is gone from the control; an image it still shows stays.
    if (hOld && hOld != hNew && hOld != hCurrent && !*pbShared)
        DeleteControlImage(hOld, bIcon);
    // A new image the control did not take stays with the caller, shared or not. The flag
    // describes the image the control shows: it changes only when the new one is shown.
    const bool bTaken = hCurrent == hNew;
    // Only the value 1 means shared; with any other value the button owns the image and will
    // delete it.
    if (bTaken)
        *pbShared = bShared == 1;
    return bTaken;
}

// ---------------------------------------------------------------------------------------------
// CButton
// ---------------------------------------------------------------------------------------------

CButton::CButton(HWND hWndParent, HMENU hId, int x, int y, int cx, int cy, DWORD dwStyle)
    : _pfnPrevious(NULL), _bBitmapShared(false), _bIconShared(false), _hTheme(NULL), _dwFlags(kFlagCheckOnLButtonUp),
      _pcrBackground(NULL), _nFocusPenStyle(PS_DOT), _crFocusPen(0), _crCheckMark(RGB(200, 200, 224)), _bHot(false),
      _hBitmapShown(NULL), _hIconShown(NULL)
{
    // The mouse tracking record is filled in by OnMouseMove when the pointer enters.
    ZeroMemory(&_tme, sizeof(_tme));
    if (!hWndParent)
        throw CArgumentException(L"CButton::CButton() Argument 'hWndParent' must not be NULL!");
    SetParentHWnd(hWndParent);

    CApp* pApp = CApp::GetInstance();
    HINSTANCE hInstance = pApp ? pApp->GetHInstance() : NULL;
    // From here on pApp is known not to be NULL, which the map entry at the end of the constructor
    // relies on.
    if (!pApp || (HINSTANCE)::GetWindowLongPtrW(hWndParent, GWLP_HINSTANCE) != hInstance) {
        CConsole::WriteColored(QUOR_COLOR_ERROR, L"CButton::CButton() Instance handle to register is not OK!\n");
        throw CResourceException(L"CButton::CButton() Instance handle to register is not OK!");
    }

    HWND hWnd = CreateBoundWindow(0, kButtonClassName, NULL, dwStyle | WS_CHILD | WS_VISIBLE, x, y, cx, cy,
                                  hWndParent, hId, hInstance, NULL);
    if (!hWnd) {
        // Saved before the console output and set again before the throw, so whoever catches the
        // exception can still read the cause.
        DWORD dwError = ::GetLastError();
        CConsole::WriteColoredFdw(QUOR_COLOR_ERROR,
                                  L"CButton::CButton() Window creation not successful! Error code is: %d\n", dwError);
        ::SetLastError(dwError);
        throw CResourceException(L"CButton::CButton() Window creation not successful!");
    }
    SetHWnd(hWnd);
    CConsole::WriteColoredFi(QUOR_COLOR_INFORMATION, L"CButton::CButton() Creation of window with 'hWnd' %d succeeded.\n",
                             (int)(INT_PTR)hWnd);
    ::PostMessageW(hWnd, GetWindowCreatedMessage(), 0, 0);

    // Plain buttons are answered by the system procedure alone; owner-drawn ones are mapped and
    // subclassed.
    if (IsOwnerdrawStyle(dwStyle)) {
        // The map entry comes first: as soon as the procedure is replaced, a message can arrive
        // and has to find the object. Until _pfnPrevious is assigned, SubclassWindowProc falls
        // back to the default procedure.
        pApp->AddWndToMapHWND(hWnd, this);
        _pfnPrevious = (WNDPROC)::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, (LONG_PTR)StaticButtonWindowProc);
    }
}

CButton::~CButton()
{
    HWND hWnd = GetHWnd();
    // The parent may have destroyed the window already. The control can then not be asked for its
    // images, and the recorded handles are used instead.
    const bool bAlive = hWnd && ::IsWindow(hWnd);

    // Takes the image of the type back from the control.
    auto takeBack = [hWnd](WPARAM wType) {
        return (HANDLE)CallSystemReporting(L"CButton::~CButton()", ::SendMessageW, hWnd, BM_SETIMAGE, wType, 0);
    };
    // Setting image 0 returns the old image and detaches it, so the control no longer refers to it
    // when it is deleted.
    HBITMAP hBitmap = bAlive ? (HBITMAP)takeBack(IMAGE_BITMAP) : _hBitmapShown;
    // A shared image belongs to someone else and is only detached, not deleted.
    if (!_bBitmapShared)
        DeleteControlImage(hBitmap, false);
    HICON hIcon = bAlive ? (HICON)takeBack(IMAGE_ICON) : _hIconShown;
    if (!_bIconShared)
        DeleteControlImage(hIcon, true);
    _hBitmapShown = NULL;
    _hIconShown = NULL;

    if (_pcrBackground) {
        QUOR_UNREGISTER_DELETE(_pcrBackground);
        delete _pcrBackground;
        _pcrBackground = NULL;
    }
    if (_hTheme) {
        CThemes::CloseThemeData(_hTheme);
        _hTheme = NULL;
    }

    ReleaseHWnd();
    CConsole::WriteColoredFi(QUOR_COLOR_INFORMATION,
                             L"CButton::~CButton() Destruction of window with 'hWnd' %d succeeded.\n",
                             (int)(INT_PTR)GetReleasedHWnd());
    // Cleared last, as messages that arrive while the window goes away are still passed on through
    // it.
    _pfnPrevious = NULL;
}

// Read from the window each time, so later style changes count. Without a window the answer is 0,
// which makes SetImage and similar calls refuse.
DWORD CButton::GetStyle() const
{
    HWND hWnd = GetHWnd();
    return hWnd ? (DWORD)::GetWindowLongW(hWnd, GWL_STYLE) : 0;
}

HWND CButton::Show() { return ShowAndRethrow(); }

void CButton::Repaint()
{
    ::InvalidateRect(GetHWnd(), NULL, TRUE);
    ::SendMessageW(GetHWnd(), WM_PAINT, 0, 0);
}

// Owner-drawn buttons answer from their own flag, since the system control keeps no mark for them.
// For other buttons any nonzero state counts as checked, including the indeterminate one.
bool CButton::GetChecked() const
{
    if (IsOwnerdraw())
        return (_dwFlags & kFlagChecked) != 0;
    return ::SendMessageW(GetHWnd(), BM_GETCHECK, 0, 0) != 0;
}

// Sends the message instead of setting the flag, so that for an owner-drawn button OnSetCheck runs
// and also clears the other buttons of a radio group.
void CButton::SetChecked(bool bChecked)
{
    CallSystem([&] {
        ::SendMessageW(GetHWnd(), BM_SETCHECK, bChecked ? BST_CHECKED : BST_UNCHECKED, 0);
        Repaint();
    });
}

// The focus bit sits in the control's own window data at offset 0, the same value that OnPaint
// reads.
bool CButton::GetFocusRect() const
{
    if (!GetHWnd())
        return false;
    return (::GetWindowLongW(GetHWnd(), 0) & kStateFocus) != 0;
}

// Changes only how the button is drawn; the keyboard focus does not move. The other bits, such as
// the pushed one, are kept.
void CButton::SetFocusRect(bool bOn)
{
    HWND hWnd = GetHWnd();
    if (!hWnd)
        return;
    LONG lState = ::GetWindowLongW(hWnd, 0);
    ::SetWindowLongW(hWnd, 0, bOn ? (lState | kStateFocus) : (lState & ~kStateFocus));
    CallSystem([this] { Repaint(); });
}

bool CButton::SetImage(HANDLE hImage, BYTE bShared, bool bIcon)
{
    // The image style has to be chosen at creation. An owner-drawn button from the export below
    // has BS_ICON but not BS_BITMAP, so it takes icons and refuses bitmaps. A refused image stays
    // with the caller.
    if (!(GetStyle() & (bIcon ? BS_ICON : BS_BITMAP))) {
        CConsole::WriteColored(QUOR_COLOR_ERROR, bIcon ? L"CButton::SetIcon() failed. Style doesn't support icon!\n"
                                                       : L"CButton::SetBitmap() failed. Style doesn't support bitmap!\n");
        return false;
    }
    const WPARAM wType = bIcon ? IMAGE_ICON : IMAGE_BITMAP;
    // Ownership is settled before what a handler threw meanwhile goes on.
    CSystemCallScope scope;
    HANDLE hOld = (HANDLE)::SendMessageW(GetHWnd(), BM_SETIMAGE, wType, (LPARAM)hImage);
    // The control is asked what it really shows, since it need not have taken the image it was
    // given.
    HANDLE hCurrent = (HANDLE)::SendMessageW(GetHWnd(), BM_GETIMAGE, wType, 0);
    bool bResult = SettleControlImage(hImage, hOld, hCurrent, bShared, bIcon, bIcon ? &_bIconShared : &_bBitmapShared);
    // Recorded for the destructor, which needs the handle if the window is gone by then.
    if (bIcon)
        _hIconShown = (HICON)hCurrent;
    else
        _hBitmapShown = (HBITMAP)hCurrent;
    scope.Rethrow();
    return bResult;
}

bool CButton::SetBitmap(HBITMAP hBitmap, BYTE bShared) { return SetImage(hBitmap, bShared, false); }

bool CButton::SetIcon(HICON hIcon, BYTE bShared) { return SetImage(hIcon, bShared, true); }

// Writes the refusal to the console and answers false; the owner-draw settings below use it as
// their gate.
bool CButton::CheckOwnerdrawStyle(const wchar_t* wszRefusal) const
{
    if (IsOwnerdraw())
        return true;
    CConsole::WriteColored(QUOR_COLOR_ERROR, wszRefusal);
    return false;
}

// kNoColor has two meanings: the button is not owner-drawn, or no colour has been set.
COLORREF CButton::GetOwnerdrawBgColor() const
{
    if (!CheckOwnerdrawStyle(L"CButton::GetOwnerdrawBgColor() failed. Style doesn't support owner drawing!\n"))
        return kNoColor;
    return _pcrBackground ? *_pcrBackground : kNoColor;
}

// The colour is allocated on the first call because a NULL pointer stands for "no colour". Once it
// exists, OnPaint fills with it and no longer draws the theme background.
void CButton::SetOwnerdrawBgColor(COLORREF crColor)
{
    if (!CheckOwnerdrawStyle(L"CButton::SetOwnerdrawBgColor() failed. Style doesn't support owner drawing!\n"))
        return;
    if (!_pcrBackground) {
        _pcrBackground = new COLORREF(0);
        QUOR_REGISTER_NEW(_pcrBackground);
    }
    *_pcrBackground = crColor;
}

// An unlisted style leaves the current one in place and answers false. PS_NULL is among those
// refused; it would make the focus frame invisible.
bool CButton::SetOwnerdrawFocusPenStyle(int nStyle)
{
    switch (nStyle) {
    case PS_SOLID:
    case PS_DASH:
    case PS_DOT:
    case PS_DASHDOT:
    case PS_DASHDOTDOT:
    case PS_INSIDEFRAME:
    case 8:
        _nFocusPenStyle = nStyle;
        return true;
    default:
        return false;
    }
}

bool CButton::GetOwnerdrawOrder() const
{
    if (!CheckOwnerdrawStyle(L"CButton::GetOwnerdrawOrder() failed. Style doesn't support owner drawing!\n"))
        return false;
    return (_dwFlags & kFlagOrderIconFirst) != 0;
}

// Only the value 1 switches the flag on; 0 and all other values switch it off.
void CButton::SetOwnerdrawOrder(BYTE bOn)
{
    if (CheckOwnerdrawStyle(L"CButton::SetOwnerdrawOrder() failed. Style doesn't support owner drawing!\n"))
        SetFlag(kFlagOrderIconFirst, bOn == 1);
}

// False can also mean that the button is not owner-drawn.
bool CButton::GetOwnerdrawOrientation() const
{
    if (!CheckOwnerdrawStyle(L"CButton::GetOwnerdrawOrientation() failed. Style doesn't support owner drawing!\n"))
        return false;
    return (_dwFlags & kFlagOrientationBeside) != 0;
}

void CButton::SetOwnerdrawOrientation(BYTE bOn)
{
    if (CheckOwnerdrawStyle(L"CButton::SetOwnerdrawOrientation() failed. Style doesn't support owner drawing!\n"))
        SetFlag(kFlagOrientationBeside, bOn == 1);
}

// ---------------------------------------------------------------------------------------------
// Window procedures
// ---------------------------------------------------------------------------------------------

LRESULT CALLBACK CButton::StaticButtonWindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    // An exception must not pass through the system code that called this procedure; the message
    // is then answered with 0.
    return GuardSystemCall<LRESULT>(0, [&]() -> LRESULT {
        CButton* pButton = ButtonFromMap(hWnd);
        // A window without an entry in the map has no object and therefore no known previous
        // procedure.
        if (!pButton)
            return ::DefWindowProcW(hWnd, uMsg, wParam, lParam);
        return pButton->SubclassWindowProc(hWnd, uMsg, wParam, lParam);
    });
}

LRESULT CButton::SubclassWindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    // A handler may hand control to the parent, which may delete this object: nothing of the
    // object is used after a handler ran.
    WNDPROC pfnPrevious = _pfnPrevious;
    // What the handlers return is not used: apart from WM_PAINT, each message also goes on to the
    // previous procedure, as long as the window still exists.
    switch (uMsg) {
    case WM_LBUTTONDOWN: OnLButtonDown(hWnd, wParam, lParam); break;
    case WM_LBUTTONUP: OnLButtonUp(hWnd, wParam, lParam); break;
    case WM_LBUTTONDBLCLK: OnLButtonDblClk(hWnd, wParam, lParam); break;
    case WM_RBUTTONDOWN: OnRButtonDown(hWnd, wParam, lParam); break;
    case WM_RBUTTONUP: OnRButtonUp(hWnd, wParam, lParam); break;
    case WM_RBUTTONDBLCLK: OnRButtonDblClk(hWnd, wParam, lParam); break;
    case WM_MOUSEMOVE: OnMouseMove(hWnd, wParam, lParam); break;
    case WM_MOUSEHOVER: OnMouseHover(hWnd, wParam, lParam); break;
    case WM_MOUSELEAVE: OnMouseLeave(hWnd, wParam, lParam); break;
    // These messages change how the button looks. Invalidating before the system procedure handles
    // them is enough, because WM_PAINT comes later and then sees the new state.
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE:
    case BM_SETSTATE:
    case BM_SETSTYLE:
    case BM_SETIMAGE: ::InvalidateRect(hWnd, NULL, FALSE); break;
    case BM_SETCHECK: OnSetCheck(hWnd, wParam, lParam); break;
    case WM_PAINT: {
        CPaintPass pass(hWnd);
        // The window rectangle is moved to the origin for drawing: (100, 50, 200, 80) becomes (0,
        // 0, 100, 30).
        RECT rcWindow = {0, 0, 0, 0};
        ::GetWindowRect(hWnd, &rcWindow);
        ::OffsetRect(&rcWindow, -rcWindow.left, -rcWindow.top);
        CPaintContext context(pass.GetPaintStruct(), rcWindow);
        OnPaint(hWnd, &context);
        // Returns here because the system procedure must not handle WM_PAINT after the button has
        // been drawn.
        return 0;
    }
    default: break;
    }

    // The parent may have destroyed the window during a notification; the handle must not be
    // passed on then.
    if (!::IsWindow(hWnd))
        return 0;
    LRESULT lResult = pfnPrevious ? ::CallWindowProcW(pfnPrevious, hWnd, uMsg, wParam, lParam)
                                  : ::DefWindowProcW(hWnd, uMsg, wParam, lParam);
    ForgetDestroyedWindow(hWnd, uMsg);
    return lResult;
}

// Sends the mouse message number itself as notification code. The call returns only when the
// parent is done, and the parent may delete this object meanwhile, so callers use only locals
// afterwards. nm lives on the stack, so the parent must not keep its address.
void CButton::Notify(HWND hWnd, UINT uCode)
{
    NMHDR nm;
    nm.hwndFrom = hWnd;
    nm.idFrom = (UINT_PTR)(LONG_PTR)::GetWindowLongW(hWnd, GWL_ID);
    nm.code = uCode;
    ::SendMessageW(_hWndParent, WM_NOTIFY, nm.idFrom, (LPARAM)&nm);
}

LRESULT CButton::OnLButtonDown(HWND hWnd, WPARAM, LPARAM)
{
    Notify(hWnd, WM_LBUTTONDOWN);
    ::InvalidateRect(hWnd, NULL, FALSE);
    return 0;
}

LRESULT CButton::OnLButtonUp(HWND hWnd, WPARAM, LPARAM)
{
    // Parent and id are copied before Notify, because afterwards neither the object nor the window
    // may exist.
    HWND hWndParent = _hWndParent;
    WORD wId = LOWORD(::GetWindowLongW(hWnd, GWL_ID));
    // The mark changes before the parent is told, so a parent that asks for the state in its
    // handler gets the new one.
    if (_dwFlags & kFlagCheckOnLButtonUp)
        CheckOnButtonUp(hWnd);
    // The WM_COMMAND after this carries only the id and an lParam of 0, so the parent has to
    // recognise the button by its id.
    Notify(hWnd, WM_LBUTTONUP);
    ::SendMessageW(hWndParent, WM_COMMAND, wId, 0);
    return 0;
}

LRESULT CButton::OnLButtonDblClk(HWND hWnd, WPARAM, LPARAM)
{
    Notify(hWnd, WM_LBUTTONDBLCLK);
    return 0;
}

LRESULT CButton::OnRButtonDown(HWND hWnd, WPARAM, LPARAM)
{
    Notify(hWnd, WM_RBUTTONDOWN);
    return 0;
}

LRESULT CButton::OnRButtonUp(HWND hWnd, WPARAM, LPARAM)
{
    // The constructor sets only the flag for the left button, so a right click checks nothing
    // until this flag is added.
    if (_dwFlags & kFlagCheckOnRButtonUp)
        CheckOnButtonUp(hWnd);
    Notify(hWnd, WM_RBUTTONUP);
    return 0;
}

LRESULT CButton::OnRButtonDblClk(HWND hWnd, WPARAM, LPARAM)
{
    Notify(hWnd, WM_RBUTTONDBLCLK);
    return 0;
}

LRESULT CButton::OnMouseMove(HWND hWnd, WPARAM, LPARAM)
{
    // Leave tracking is requested once per entry. Without this test each mouse move would ask for
    // it again and repaint the button.
    if (_bHot)
        return 0;
    _bHot = true;
    ZeroMemory(&_tme, sizeof(_tme));
    _tme.cbSize = sizeof(TRACKMOUSEEVENT);
    // TrackMouseEvent delivers a single WM_MOUSELEAVE and then stops, so OnMouseLeave clears _bHot
    // to let the next entry ask again.
    _tme.dwFlags = TME_LEAVE;
    _tme.hwndTrack = hWnd;
    _tme.dwHoverTime = 25;
    ::TrackMouseEvent(&_tme);
    ::InvalidateRect(hWnd, NULL, FALSE);
    return 0;
}

LRESULT CButton::OnMouseHover(HWND, WPARAM, LPARAM) { return 0; }

LRESULT CButton::OnMouseLeave(HWND hWnd, WPARAM, LPARAM)
{
    _bHot = false;
    ::InvalidateRect(hWnd, NULL, FALSE);
    return 0;
}

void CButton::CheckOnButtonUp(HWND hWnd)
{
    DWORD dwStyle = (DWORD)::GetWindowLongW(hWnd, GWL_STYLE);
    // An owner-drawn button gets a mark only if it was made check-box-like or radio-like. An
    // unchecked one is checked; a checked one is left as it is.
    if (IsOwnerdrawStyle(dwStyle)) {
        if ((_dwFlags & (kFlagCheckBoxLike | kFlagRadioLike)) && !(_dwFlags & kFlagChecked))
            ::SendMessageW(hWnd, BM_SETCHECK, BST_CHECKED, 0);
        return;
    }
    // BS_AUTOCHECKBOX is 3 and BS_AUTORADIOBUTTON is 9; these buttons keep their state in the
    // system control, so that is where it is asked for.
    if ((dwStyle & 3) == 3 || (dwStyle & 9) == 9) {
        if (!(::SendMessageW(hWnd, BM_GETSTATE, 0, 0) & 0x1))
            ::SendMessageW(hWnd, BM_SETCHECK, BST_CHECKED, 0);
    }
}

LRESULT CButton::OnSetCheck(HWND hWnd, WPARAM wParam, LPARAM)
{
    // The system procedure keeps no check state for owner-drawn buttons and so does not repaint
    // them: a changed mark is repainted here.
    const bool bWasChecked = (_dwFlags & kFlagChecked) != 0;
    // Unchecking ends here and never touches the group, which also keeps UncheckGroup from running
    // in circles through the buttons it unchecks.
    if (wParam == 0) {
        _dwFlags &= ~kFlagChecked;
        if (bWasChecked)
            ::InvalidateRect(hWnd, NULL, FALSE);
        return 0;
    }
    _dwFlags |= kFlagChecked;
    if (!bWasChecked)
        ::InvalidateRect(hWnd, NULL, FALSE);

    DWORD dwStyle = (DWORD)::GetWindowLongW(hWnd, GWL_STYLE);
    bool bRadioLike = IsOwnerdrawStyle(dwStyle) ? (_dwFlags & kFlagRadioLike) != 0 : (dwStyle & 9) == 9;
    // The button's own mark is already set, and the walk leaves this button out, so exactly the
    // others lose theirs.
    if (bRadioLike)
        UncheckGroup(hWnd);
    return 0;
}

// Walks backwards through the dialog group and unchecks the others. In a group A, B, C started
// from B it visits A, then C, and stops on reaching B again.
void CButton::UncheckGroup(HWND hWnd)
{
    HWND hWndParent = _hWndParent;
    HWND hFirst = NULL;
    HWND hCurrent = hWnd;
    for (int i = 0; i < kMaxGroupWalk; ++i) {
        hCurrent = ::GetNextDlgGroupItem(hWndParent, hCurrent, TRUE);
        // Meeting the first visited window again also ends the walk, for the case that the
        // starting button itself is skipped and never comes back.
        if (!hCurrent || hCurrent == hWnd || hCurrent == hFirst)
            break;
        if (!hFirst)
            hFirst = hCurrent;
        wchar_t wszClass[32] = {};
        ::GetClassNameW(hCurrent, wszClass, 32);
        // A group can hold other controls, for which BM_SETCHECK may mean nothing or something
        // else.
        if (wcscmp(wszClass, kButtonClassName) != 0)
            continue;
        DWORD dwStyle = (DWORD)::GetWindowLongW(hCurrent, GWL_STYLE);
        // The window style does not show which owner-drawn buttons are radio-like, so each
        // owner-drawn button in the group is unchecked. Independent ones need a group of their
        // own.
        if (IsOwnerdrawStyle(dwStyle) || (dwStyle & 9) == 9)
            ::SendMessageW(hCurrent, BM_SETCHECK, BST_UNCHECKED, 0);
    }
}

// ---------------------------------------------------------------------------------------------
// Painting
// ---------------------------------------------------------------------------------------------

LRESULT CButton::OnPaint(HWND hWnd, CPaintContext* pContext)
{
    HDC hDC = pContext ? pContext->GetHDC() : NULL;
    if (!hDC)
        return 0;
    RECT rc = pContext->GetRect();
    // Pushed and focus bits come from the control's own window data, so the system procedure's
    // mouse and focus handling drives the drawing.
    LONG lState = ::GetWindowLongW(hWnd, 0);
    const bool bPushed = (lState & kStatePushed) != 0;
    const bool bFocused = (lState & kStateFocus) != 0;

    // Text is drawn without a filled box behind it, so the background and the mark stay visible.
    // The old mode is restored at the end.
    int nOldMode = ::SetBkMode(hDC, TRANSPARENT);
    // Opened on the first themed paint and kept until the destructor closes it.
    if (CThemes::Themed() && !_hTheme)
        _hTheme = CThemes::OpenThemeData(hWnd, L"Button");

    // A background colour set by the program wins over the theme.
    if (CThemes::Themed() && _hTheme && !_pcrBackground) {
        // The first match wins: a pushed button under the pointer is drawn pressed, and a focused
        // one under the pointer is drawn hot.
        int nThemeState = bPushed ? kStatePressed : _bHot ? kStateHot : bFocused ? kStateDefaulted : kStateNormal;
        CThemes::DrawThemeBackground(_hTheme, hDC, kPartPushButton, nThemeState, &rc, NULL);
    } else {
        COLORREF crBack = _pcrBackground ? *_pcrBackground : ::GetSysColor(COLOR_BTNFACE);
        FillSolid(hDC, rc, crBack);
        ::SetBkColor(hDC, crBack & 0x00FFFFFF);
        // A flat button gets a black frame with a white one just inside it. The rectangle is then
        // grown back by the same pixel, so the steps below work from the full size.
        if (::GetWindowLongW(hWnd, GWL_STYLE) & BS_FLAT) {
            ::FrameRect(hDC, &rc, (HBRUSH)::GetStockObject(BLACK_BRUSH));
            ::InflateRect(&rc, -1, -1);
            ::FrameRect(hDC, &rc, (HBRUSH)::GetStockObject(WHITE_BRUSH));
            ::InflateRect(&rc, 1, 1);
        } else {
            ::DrawEdge(hDC, &rc, bPushed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
        }
    }

    // The mark is a filled area 5 pixels inside the edge. It is drawn before the content, which
    // would otherwise be covered.
    if (_dwFlags & kFlagChecked) {
        RECT rcMark = rc;
        ::InflateRect(&rcMark, -5, -5);
        FillSolid(hDC, rcMark, _crCheckMark);
    }

    DrawContent(hWnd, pContext, bPushed);

    if (bFocused) {
        RECT rcFocus = rc;
        ::InflateRect(&rcFocus, -3, -3);
        // Right and bottom of a RECT lie just outside it, hence the minus 1: a button 100 wide
        // gets its lines at x = 3 and x = 96. Polyline does not close the shape, so the first
        // point is repeated.
        POINT pts[5] = {{rcFocus.left, rcFocus.top},
                        {rcFocus.right - 1, rcFocus.top},
                        {rcFocus.right - 1, rcFocus.bottom - 1},
                        {rcFocus.left, rcFocus.bottom - 1},
                        {rcFocus.left, rcFocus.top}};
        HPEN hPen = ::CreatePen(_nFocusPenStyle, 1, _crFocusPen & 0x00FFFFFF);
        if (hPen) {
            // The old pen goes back before the new one is deleted, as a pen still selected in a
            // device context cannot be freed properly.
            HGDIOBJ hOldPen = ::SelectObject(hDC, hPen);
            ::Polyline(hDC, pts, 5);
            ::SelectObject(hDC, hOldPen);
            ::DeleteObject(hPen);
        }
    }
    ::SetBkMode(hDC, nOldMode);
    return 0;
}

// Draws image and text. With both present, the image takes a strip on one side and the text is
// centred in what remains.
void CButton::DrawContent(HWND hWnd, CPaintContext* pContext, bool bPushed)
{
    HDC hDC = pContext->GetHDC();
    RECT rc = pContext->GetRect();
    const int m = kContentMargin;

    HICON hIcon = (HICON)::SendMessageW(hWnd, BM_GETIMAGE, IMAGE_ICON, 0);
    bool bHasIcon = false;
    int iw = 0;
    int ih = 0;
    if (hIcon) {
        ICONINFO ii;
        ZeroMemory(&ii, sizeof(ii));
        if (::GetIconInfo(hIcon, &ii)) {
            BITMAP bm;
            ZeroMemory(&bm, sizeof(bm));
            // An icon has no size call of its own, so the size is read from its bitmaps.
            if (ii.hbmColor && ::GetObjectW(ii.hbmColor, sizeof(bm), &bm)) {
                iw = bm.bmWidth;
                ih = bm.bmHeight;
            } else if (ii.hbmMask && ::GetObjectW(ii.hbmMask, sizeof(bm), &bm)) {
                // A monochrome icon: the mask holds the AND and the XOR half.
                iw = bm.bmWidth;
                // A 32 by 32 monochrome icon has a mask 64 high, which gives a height of 32.
                ih = bm.bmHeight / 2;
            }
            // GetIconInfo makes copies of both bitmaps; without this each paint would leak them.
            if (ii.hbmColor)
                ::DeleteObject(ii.hbmColor);
            if (ii.hbmMask)
                ::DeleteObject(ii.hbmMask);
            bHasIcon = true;
        }
    }

    // NULL means no text and selects the layout with the image alone in the middle. Otherwise the
    // buffer belongs to this method and is freed at the end.
    wchar_t* wszText = ::GetWindowTextLengthW(hWnd) != 0 ? GetText() : NULL;

    const int w = rc.right - rc.left;
    const int h = rc.bottom - rc.top;
    // Shifting before positions are worked out moves image and text together by one pixel, which
    // makes the button look pressed.
    if (bPushed)
        ::OffsetRect(&rc, 1, 1);

    if (bHasIcon) {
        // Centred position for an image without text: 100 wide with an icon of 32 gives 34. With
        // text, one of the two coordinates is replaced below.
        int x = rc.left + (w - iw) / 2;
        int y = rc.top + (h - ih) / 2;
        if (wszText) {
            const bool bBeside = (_dwFlags & kFlagOrientationBeside) != 0;
            const bool bIconFirst = (_dwFlags & kFlagOrderIconFirst) != 0;
            // With width 100 and an icon 32 wide, the icon starts at 8 and the text runs from 48
            // to 92.
            if (bBeside && bIconFirst) {
                x = rc.left + m;
                rc.left += 2 * m + iw;
                rc.right -= m;
            } else if (bBeside) {
                // The mirrored case: the icon starts at 60 and the text runs from 8 to 52.
                x = rc.right - m - iw;
                rc.left += m;
                rc.right -= 2 * m + iw;
            } else if (bIconFirst) {
                // The same arithmetic on the vertical axis: with height 80 and an icon 32 high,
                // the icon starts at 8 and the text runs from 48 to 72.
                y = rc.top + m;
                rc.top += 2 * m + ih;
                rc.bottom -= m;
            } else {
                y = rc.bottom - m - ih;
                rc.top += m;
                rc.bottom -= 2 * m + ih;
            }
        }
        ::DrawIconEx(hDC, x, y, hIcon, 0, 0, 0, NULL, DI_NORMAL);
    }

    if (wszText) {
        COLORREF crOldText = ::SetTextColor(hDC, ::GetSysColor(COLOR_BTNTEXT));
        // Without a font of its own the button uses the one already selected in the device
        // context, and there is nothing to restore.
        HGDIOBJ hOldFont = _hFont ? ::SelectObject(hDC, _hFont) : NULL;
        ::DrawTextW(hDC, wszText, -1, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        if (hOldFont)
            ::SelectObject(hDC, hOldFont);
        ::SetTextColor(hDC, crOldText);
        QUOR_FREE_GLOBAL(wszText);
    }
}

} // namespace Quor

// ---------------------------------------------------------------------------------------------
// Exports
// ---------------------------------------------------------------------------------------------

using Quor::ButtonFromMap;
using Quor::CButton;
using Quor::ExportCall;
using Quor::ExportCallVoid;
using Quor::kTraceNone;

namespace {

const DWORD kStyleBase = WS_TABSTOP | BS_CENTER | BS_VCENTER; // 0x10F00

} // namespace

QUOR_API CButton* CButton_ConstructPushButton(HWND hWndParent, HMENU hId, int x, int y, int cx, int cy, BYTE bFlat,
                                              BYTE bIsDefault)
{
    // Without bIsDefault the type bits stay 0, which is BS_PUSHBUTTON.
    DWORD dwStyle = kStyleBase | (bFlat ? BS_FLAT : 0) | (bIsDefault ? BS_DEFPUSHBUTTON : 0);
    return QUOR_CONSTRUCT(CButton, hWndParent, hId, x, y, cx, cy, dwStyle);
}

QUOR_API CButton* CButton_ConstructBitmapButton(HWND hWndParent, HMENU hId, int x, int y, int cx, int cy, BYTE bFlat)
{
    // Without BS_BITMAP the button would refuse every later SetBitmap.
    DWORD dwStyle = kStyleBase | BS_BITMAP | (bFlat ? BS_FLAT : 0);
    return QUOR_CONSTRUCT(CButton, hWndParent, hId, x, y, cx, cy, dwStyle);
}

QUOR_API CButton* CButton_ConstructIconButton(HWND hWndParent, HMENU hId, int x, int y, int cx, int cy, BYTE bFlat)
{
    // BS_ICON is what SetIcon looks for before it accepts an image.
    DWORD dwStyle = kStyleBase | BS_ICON | (bFlat ? BS_FLAT : 0);
    return QUOR_CONSTRUCT(CButton, hWndParent, hId, x, y, cx, cy, dwStyle);
}

QUOR_API CButton* CButton_ConstructOwnerdrawButton(HWND hWndParent, HMENU hId, int x, int y, int cx, int cy,
                                                   BYTE bFlat, DWORD dwKind)
{
    // Only WS_GROUP of dwKind reaches the window. Check box, radio button and owner-drawn are
    // values of the same type field, so a window can have just one of them; the first two are kept
    // as flags in the object instead.
    DWORD dwStyle = kStyleBase | BS_ICON | BS_OWNERDRAW | (bFlat ? BS_FLAT : 0) | (dwKind & WS_GROUP);
    CButton* pButton = QUOR_CONSTRUCT(CButton, hWndParent, hId, x, y, cx, cy, dwStyle);
    // Both tests compare all bits of the kind: 3 sets only the check box flag and 9 only the radio
    // flag, although the two values share a bit.
    if ((dwKind & BS_AUTOCHECKBOX) == BS_AUTOCHECKBOX)
        pButton->AddFlags(CButton::kFlagCheckBoxLike);
    if ((dwKind & BS_AUTORADIOBUTTON) == BS_AUTORADIOBUTTON)
        pButton->AddFlags(CButton::kFlagRadioLike);
    return pButton;
}

QUOR_API bool CButton_CheckType(CButton* pButton) { return Quor::CheckTypeExport<CButton>(pButton); }

QUOR_API HWND CButton_Show(CButton* pButton)
{
    return ExportCall<CButton>(__func__, kTraceNone, pButton, (HWND)NULL, [&](CButton* p) { return p->Show(); });
}

QUOR_API bool CButton_GetChecked(CButton* pButton)
{
    return ExportCall<CButton>(__func__, kTraceNone, pButton, false, [&](CButton* p) { return p->GetChecked(); });
}

QUOR_API bool CButton_GetCheckedForHWnd(HWND hWnd)
{
    // False can mean an unchecked button as well as a handle without a button object in the map.
    CButton* p = ButtonFromMap(hWnd);
    return p ? p->GetChecked() : false;
}

QUOR_API void CButton_SetChecked(CButton* pButton, BYTE bChecked)
{
    ExportCallVoid<CButton>(__func__, kTraceNone, pButton, [&](CButton* p) { p->SetChecked(bChecked != 0); });
}

QUOR_API void CButton_SetCheckedForHWnd(HWND hWnd, BYTE bChecked)
{
    // An unknown handle is ignored without any sign to the caller.
    if (CButton* p = ButtonFromMap(hWnd))
        p->SetChecked(bChecked != 0);
}

QUOR_API bool CButton_GetFocusRect(CButton* pButton)
{
    return ExportCall<CButton>(__func__, kTraceNone, pButton, false, [&](CButton* p) { return p->GetFocusRect(); });
}

QUOR_API void CButton_SetFocusRect(CButton* pButton, BYTE bOn)
{
    ExportCallVoid<CButton>(__func__, kTraceNone, pButton, [&](CButton* p) { p->SetFocusRect(bOn != 0); });
}

// After false the caller still owns the bitmap; after true an unshared one belongs to the button
// and must not be deleted outside.
QUOR_API bool CButton_SetBitmap(CButton* pButton, HBITMAP hBitmap, BYTE bShared)
{
    return ExportCall<CButton>(__func__, kTraceNone, pButton, false,
                               [&](CButton* p) { return p->SetBitmap(hBitmap, bShared); });
}

QUOR_API bool CButton_SetIcon(CButton* pButton, HICON hIcon, BYTE bShared)
{
    return ExportCall<CButton>(__func__, kTraceNone, pButton, false,
                               [&](CButton* p) { return p->SetIcon(hIcon, bShared); });
}

QUOR_API COLORREF CButton_GetOwnerdrawBgColor(CButton* pButton)
{
    return ExportCall<CButton>(__func__, kTraceNone, pButton, CButton::kNoColor,
                               [&](CButton* p) { return p->GetOwnerdrawBgColor(); });
}

// Finds only buttons in the window map; other handles answer kNoColor, just like a button without
// a colour.
QUOR_API COLORREF CButton_GetOwnerdrawBgColorForHWnd(HWND hWnd)
{
    CButton* p = ButtonFromMap(hWnd);
    return p ? p->GetOwnerdrawBgColor() : CButton::kNoColor;
}

QUOR_API void CButton_SetOwnerdrawBgColor(CButton* pButton, COLORREF crColor)
{
    ExportCallVoid<CButton>(__func__, kTraceNone, pButton, [&](CButton* p) { p->SetOwnerdrawBgColor(crColor); });
}

QUOR_API bool CButton_SetOwnerdrawBgColorForHWnd(HWND hWnd, COLORREF crColor)
{
    CButton* p = ButtonFromMap(hWnd);
    if (!p)
        return false;
    // True tells only that the handle belongs to a button object; a button that is not owner-drawn
    // still refuses the colour.
    p->SetOwnerdrawBgColor(crColor);
    return true;
}

QUOR_API COLORREF CButton_GetOwnerdrawFocusPenColor(CButton* pButton)
{
    return ExportCall<CButton>(__func__, kTraceNone, pButton, (COLORREF)0,
                               [&](CButton* p) { return p->GetOwnerdrawFocusPenColor(); });
}

QUOR_API void CButton_SetOwnerdrawFocusPenColor(CButton* pButton, COLORREF crColor)
{
    ExportCallVoid<CButton>(__func__, kTraceNone, pButton, [&](CButton* p) { p->SetOwnerdrawFocusPenColor(crColor); });
}

// The fallback PS_DOT is also the style that a new button starts with.
QUOR_API int CButton_GetOwnerdrawFocusPenStyle(CButton* pButton)
{
    return ExportCall<CButton>(__func__, kTraceNone, pButton, (int)PS_DOT,
                               [&](CButton* p) { return p->GetOwnerdrawFocusPenStyle(); });
}

QUOR_API bool CButton_SetOwnerdrawFocusPenStyle(CButton* pButton, int nStyle)
{
    return ExportCall<CButton>(__func__, kTraceNone, pButton, false,
                               [&](CButton* p) { return p->SetOwnerdrawFocusPenStyle(nStyle); });
}

QUOR_API bool CButton_GetOwnerdrawOrder(CButton* pButton)
{
    return ExportCall<CButton>(__func__, kTraceNone, pButton, false,
                               [&](CButton* p) { return p->GetOwnerdrawOrder(); });
}

// bOn is passed on unchanged, and only 1 counts as on, unlike SetChecked and SetFocusRect above,
// where any nonzero value does. On puts the image left of or above the text.
QUOR_API void CButton_SetOwnerdrawOrder(CButton* pButton, BYTE bOn)
{
    ExportCallVoid<CButton>(__func__, kTraceNone, pButton, [&](CButton* p) { p->SetOwnerdrawOrder(bOn); });
}

QUOR_API bool CButton_GetOwnerdrawOrientation(CButton* pButton)
{
    return ExportCall<CButton>(__func__, kTraceNone, pButton, false,
                               [&](CButton* p) { return p->GetOwnerdrawOrientation(); });
}

// On puts image and text side by side, off puts them above each other; the order setting decides
// which comes first. The new layout shows at the next paint.
QUOR_API void CButton_SetOwnerdrawOrientation(CButton* pButton, BYTE bOn)
{
    ExportCallVoid<CButton>(__func__, kTraceNone, pButton, [&](CButton* p) { p->SetOwnerdrawOrientation(bOn); });
}

QUOR_API bool CButton_GetStateSensitivityLButtonUp(CButton* pButton)
{
    return ExportCall<CButton>(__func__, kTraceNone, pButton, false,
                               [&](CButton* p) { return p->GetStateSensitivityLButtonUp(); });
}

QUOR_API void CButton_SetStateSensitivityLButtonUp(CButton* pButton, BYTE bOn)
{
    ExportCallVoid<CButton>(__func__, kTraceNone, pButton, [&](CButton* p) { p->SetStateSensitivityLButtonUp(bOn); });
}

QUOR_API bool CButton_GetStateSensitivityRButtonUp(CButton* pButton)
{
    return ExportCall<CButton>(__func__, kTraceNone, pButton, false,
                               [&](CButton* p) { return p->GetStateSensitivityRButtonUp(); });
}

QUOR_API void CButton_SetStateSensitivityRButtonUp(CButton* pButton, BYTE bOn)
{
    ExportCallVoid<CButton>(__func__, kTraceNone, pButton, [&](CButton* p) { p->SetStateSensitivityRButtonUp(bOn); });
}
