/*
 * Creates a subclassed toolbar control and supplies helpers for error reporting, instance checks
 * and message routing that bar classes can share. The constructor checks its arguments, makes the
 * window, maps it to the object and then replaces its window procedure, so that messages find
 * SubclassWindowProc through the application's window map. An added image goes into two image
 * lists, one for the normal and one for the disabled look, and the running image count gives the
 * button its index in both. Tool-tip texts wait in a map keyed by command until the tip control
 * asks for one.
 */
#include "QUOR/Controls/ToolBar.h"

#include "QUOR/AllocationRegistry.h"
#include "QUOR/App.h"
#include "QUOR/Console.h"
#include "QUOR/Exception.h"
#include "QUOR/ExceptionSlot.h"
#include "QUOR/ExportFrame.h"
#include "QUOR/GDI/Bitmap.h"

namespace Quor {

namespace {

// Largest edge, in pixels, of the square button images; 48 itself is accepted and 49 is refused.
const UINT kMaxBitmapSize = 48;

// The control's own procedure of "ToolbarWindow32", kept from the first subclassed window.
WNDPROC g_pfnToolBarClassProc = NULL;


} // namespace

void FailWin(const wchar_t* wszLine, const wchar_t* wszMessage)
{
    // The console write may change the thread's last error, so the value is read first and put
    // back just before the exception is built.
    DWORD dwError = ::GetLastError();
    CConsole::WriteColored(QUOR_COLOR_ERROR, wszLine);
    ::SetLastError(dwError);
    throw CWinException(wszMessage);
}

// Also false without an application object or a parent. The toolbar constructor relies on this:
// once the check has passed, it uses the application pointer without testing it again.
bool IsApplicationInstanceOf(HWND hWndParent)
{
    CApp* pApp = CApp::GetInstance();
    if (!pApp || !hWndParent)
        return false;
    return (HINSTANCE)::GetWindowLongPtrW(hWndParent, GWLP_HINSTANCE) == pApp->GetHInstance();
}

LRESULT CallBarControlProc(WNDPROC pfnControlProc, WNDPROC pfnClassProc, HWND hWnd, UINT uMsg, WPARAM wParam,
                           LPARAM lParam)
{
    // The procedure saved by the object comes first, then the one saved for the class. With
    // neither, DefWindowProcW takes the message, because there is nothing to hand to
    // CallWindowProcW.
    WNDPROC pfn = pfnControlProc ? pfnControlProc : pfnClassProc;
    return pfn ? ::CallWindowProcW(pfn, hWnd, uMsg, wParam, lParam) : ::DefWindowProcW(hWnd, uMsg, wParam, lParam);
}

CWnd* MappedBarWnd(HWND hWnd)
{
    CApp* pApp = CApp::GetInstance();
    return pApp ? pApp->GetWndFromMapHWND(hWnd) : NULL;
}

void ForgetDestroyedBar(HWND hWnd, UINT uMsg) { ForgetDestroyedWindow(hWnd, uMsg); }

// The arguments are checked before anything is created, so these early throws have nothing to
// undo. The window starts hidden and with size 0 by 0; Show sizes it and makes it visible.
CToolBar::CToolBar(HWND hWndParent, UINT uId, UINT uBitmapSize, WORD wBitmapCount)
    : _pfnControlProc(NULL), _hImageList(NULL), _hImageListDisabled(NULL), _uId(uId), _uBitmapSize(uBitmapSize),
      _wBitmapCount(wBitmapCount), _wImagesAdded(0)
{
    if (!hWndParent)
        throw L"CToolBar::CToolBar() Argument 'hWndParent' must not be NULL!";
    SetParentHWnd(hWndParent);
    if (!IsApplicationInstanceOf(hWndParent))
        FailWin(L"CToolBar::CToolBar() Instance handle to register is not valid!\n",
                L"CToolBar::CToolBar() Instance handle to register is not valid!");
    if (uBitmapSize == 0)
        FailWin(L"CToolBar::CToolBar() Bitmap size must be greater than zero!\n",
                L"CToolBar::CToolBar() Bitmap size must be greater than zero!");
    if (uBitmapSize > kMaxBitmapSize)
        FailWin(L"CToolBar::CToolBar() Bitmap size must not exceed 48!\n",
                L"CToolBar::CToolBar() Bitmap size must not exceed 48!");
    // A zero count is reported but accepted. The count is only the initial capacity of the image
    // lists and the number from which AddButton works out its return value.
    if (wBitmapCount == 0)
        CConsole::WriteColored(QUOR_COLOR_ERROR, L"CToolBar::CToolBar() Bitmap count should be greater than zero!\n");

    CApp* pApp = CApp::GetInstance();
    HWND hWnd = CreateBoundWindow(0, TOOLBARCLASSNAMEW, NULL, WS_CHILD | TBSTYLE_WRAPABLE | TBSTYLE_TOOLTIPS, 0, 0, 0,
                                  0, hWndParent, (HMENU)(UINT_PTR)uId, pApp->GetHInstance(), NULL);
    if (!hWnd) {
        DWORD dwError = ::GetLastError();
        CConsole::WriteColoredFdw(QUOR_COLOR_ERROR,
                                  L"CToolBar::CToolBar() Window creation not successful! Error code is: %d\n", dwError);
        ::SetLastError(dwError);
        throw CWinException(L"CToolBar::CToolBar() Window creation not successful!");
    }
    SetHWnd(hWnd);
    CConsole::WriteColoredFi(QUOR_COLOR_INFORMATION, L"CToolBar::CToolBar() Creation of window with 'hWnd' %d succeeded.\n",
                             (int)(INT_PTR)hWnd);
    ::PostMessageW(hWnd, GetWindowCreatedMessage(), 0, 0);
    // The map entry must exist before the procedure is replaced, because StaticToolBarWindowProc
    // finds the object only through the map.
    pApp->AddWndToMapHWND(hWnd, this);
    _pfnControlProc = (WNDPROC)::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, (LONG_PTR)StaticToolBarWindowProc);
    if (!g_pfnToolBarClassProc)
        g_pfnToolBarClassProc = _pfnControlProc;

    // C++ does not run the destructor of an object whose constructor throws, so a failure from
    // here on has to remove the window and the image lists itself.
    try {
        // The control must know the size of TBBUTTON before it receives buttons, and the bitmap
        // size also has to be set before the first one is added.
        CallSystem(::SendMessageW, hWnd, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
        CallSystem(::SendMessageW, hWnd, TB_SETBITMAPSIZE, 0, MAKELONG(uBitmapSize, uBitmapSize));

        _hImageList = ::ImageList_Create((int)uBitmapSize, (int)uBitmapSize, ILC_COLOR16 | ILC_MASK, wBitmapCount, 0);
        if (!_hImageList)
            FailWin(L"CToolBar::CToolBar() Image list creation not successful!\n",
                    L"CToolBar::CToolBar() Image list creation not successful!");
        CConsole::WriteColoredFi(QUOR_COLOR_INFORMATION,
                                 L"CToolBar::CToolBar() Creation of image list with 'hImageList' %d succeeded.\n",
                                 (int)(INT_PTR)_hImageList);
        CallSystem(::SendMessageW, hWnd, TB_SETIMAGELIST, 0, (LPARAM)_hImageList);

        // The disabled list gets the same image size and capacity as the enabled one, since a
        // button has a single image index that serves both.
        _hImageListDisabled =
            ::ImageList_Create((int)uBitmapSize, (int)uBitmapSize, ILC_COLOR16 | ILC_MASK, wBitmapCount, 0);
        if (!_hImageListDisabled)
            FailWin(L"CToolBar::CToolBar() Image list creation not successful!\n",
                    L"CToolBar::CToolBar() Image list creation not successful!");
        CConsole::WriteColoredFi(QUOR_COLOR_INFORMATION,
                                 L"CToolBar::CToolBar() Creation of image list with 'hImageList' %d succeeded.\n",
                                 (int)(INT_PTR)_hImageListDisabled);
        CallSystem(::SendMessageW, hWnd, TB_SETDISABLEDIMAGELIST, 0, (LPARAM)_hImageListDisabled);
    } catch (...) {
        AbandonWindow();
        throw;
    }
}

// The object leaves the map before the window is destroyed, so messages sent during the
// destruction go to the class procedure and not to a half-built object. The image lists go last,
// when the window no longer needs them.
void CToolBar::AbandonWindow()
{
    HWND hWnd = GetHWnd();
    if (CApp* pApp = CApp::GetInstance())
        pApp->RemoveWndFromMapHWND(this);
    SetHWnd(NULL);
    if (hWnd)
        CallSystemReporting(L"CToolBar::CToolBar()", ::DestroyWindow, hWnd);
    DestroyImageLists();
}

// Destroys the list (if any) with a line of the outcome and clears the field.
static void DestroyImageList(HIMAGELIST& hList, const wchar_t* wszSucceeded, const wchar_t* wszFailed)
{
    if (!hList)
        return;
    if (::ImageList_Destroy(hList))
        CConsole::WriteColoredFi(QUOR_COLOR_INFORMATION, wszSucceeded, (int)(INT_PTR)hList);
    else
        CConsole::WriteColoredFdw(QUOR_COLOR_ERROR, wszFailed, ::GetLastError());
    // A cleared field makes a second call return at once instead of destroying the same list
    // twice.
    hList = NULL;
}

void CToolBar::DestroyImageLists()
{
    DestroyImageList(_hImageList,
                     L"CToolBar::~CToolBar() Destruction of enabled image list with 'hImageList' %d succeeded.\n",
                     L"CToolBar::~CToolBar() Destruction of enabled image list not successful! Error code is: %d\n");
    DestroyImageList(_hImageListDisabled,
                     L"CToolBar::~CToolBar() Destruction of disabled image list with 'hImageList' %d succeeded.\n",
                     L"CToolBar::~CToolBar() Destruction of disabled image list not successful! Error code is: %d\n");
}

CToolBar::~CToolBar()
{
    // A window that outlives the object must not show image lists that are gone.
    HWND hWnd = GetHWnd();
    // The window may already have been destroyed along with its parent, so the handle is tested
    // before messages are sent to it.
    if (hWnd && ::IsWindow(hWnd)) {
        CallSystemReporting(L"CToolBar::~CToolBar()", ::SendMessageW, hWnd, TB_SETIMAGELIST, 0, 0);
        CallSystemReporting(L"CToolBar::~CToolBar()", ::SendMessageW, hWnd, TB_SETDISABLEDIMAGELIST, 0, 0);
    }
    DestroyImageLists();
    // Takes the object out of the window map and marks the handle as released, which also keeps
    // the base destructor from writing a second destruction line. The line below therefore reads
    // the released handle.
    ReleaseHWnd();
    CConsole::WriteColoredFi(QUOR_COLOR_INFORMATION, L"CToolBar::~CToolBar() Destruction of window with 'hWnd' %d succeeded.\n",
                             (int)(INT_PTR)GetReleasedHWnd());
    _toolTips.clear();
}

// Example for the result: with 5 images announced, adding the third returns 2 and adding a sixth
// returns -1. The lists can hold more than the announced count, so a negative result is not a
// failure.
int CToolBar::AddButton(HBITMAP hImage, HBITMAP hMask, int nCommandId, BYTE bState, BYTE bStyle, int nSpare,
                        bool bSeparator, bool bAutosize)
{
    (void)nSpare;
    if (hImage) {
        ::ImageList_Add(_hImageList, hImage, hMask);
        HBITMAP hGray = NULL;
        if (CBitmap::MatchesScreenDeviceFormat(hImage)) {
            try {
                // The bitmap belongs to the caller and the wrapper only borrows it. The inner
                // catch exists so that Detach runs even when the conversion throws.
                CDDBitmap source(hImage);
                try {
                    hGray = source.CreateGrayscaleBitmap();
                } catch (...) {
                    hGray = NULL;
                }
                source.Detach();
            } catch (const CException&) {
                hGray = NULL;
            }
        }
        // ImageList_Add copies the pixels, so the grey bitmap can be deleted straight after it has
        // been added.
        if (hGray) {
            ::ImageList_Add(_hImageListDisabled, hGray, hMask);
            ::DeleteObject(hGray);
        } else {
            CConsole::WriteColored(QUOR_COLOR_ERROR,
                                   L"CToolBar::AddButton() Unable to create gray scale bitmap from source bitmap, that is "
                                   L"a DIB or doesn't match the screen format.\n");
            // The image itself stands in, so that both lists keep the same positions for the
            // buttons that follow.
            ::ImageList_Add(_hImageListDisabled, hImage, hMask);
        }
        ++_wImagesAdded;
    }

    // Room for the optional separator and the button. Both go to the control in one message, with
    // nCount as 1 or 2.
    TBBUTTON buttons[2];
    ZeroMemory(buttons, sizeof(buttons));
    int nCount = 0;
    if (bSeparator) {
        buttons[nCount].iBitmap = 0;
        buttons[nCount].idCommand = 0;
        buttons[nCount].fsState = TBSTATE_ENABLED;
        buttons[nCount].fsStyle = TBSTYLE_SEP;
        ++nCount;
    }
    // The count was raised when the image was added, so the newest image has index count minus
    // one: the first image gives 1 - 1 = 0.
    buttons[nCount].iBitmap = _hImageList ? (int)_wImagesAdded - 1 : 0;
    buttons[nCount].idCommand = nCommandId;
    buttons[nCount].fsState = bState;
    buttons[nCount].fsStyle = bStyle;
    ++nCount;
    CallSystem(::SendMessageW, GetHWnd(), TB_ADDBUTTONSW, (WPARAM)nCount, (LPARAM)buttons);
    if (bAutosize)
        CallSystem(::SendMessageW, GetHWnd(), TB_AUTOSIZE, 0, 0);
    return (int)_wBitmapCount - (int)_wImagesAdded;
}

// Reads the state, changes one flag and writes the whole state back, which leaves the button's
// other flags alone. For example, checking an enabled button turns 0x04 into 0x05, and unchecking
// it gives 0x04 again.
void CToolBar::SetButtonStateFlag(int nCommandId, int nFlag, bool bOn)
{
    LRESULT lState = CallSystem(::SendMessageW, GetHWnd(), TB_GETSTATE, (WPARAM)nCommandId, 0);
    WORD wState = (WORD)(bOn ? (lState | nFlag) : (lState & ~nFlag));
    CallSystem(::SendMessageW, GetHWnd(), TB_SETSTATE, (WPARAM)nCommandId, MAKELONG(wState, 0));
}

void CToolBar::CheckButton(int nCommandId, bool bChecked) { SetButtonStateFlag(nCommandId, TBSTATE_CHECKED, bChecked); }

void CToolBar::EnableButton(int nCommandId, bool bEnabled) { SetButtonStateFlag(nCommandId, TBSTATE_ENABLED, bEnabled); }

void CToolBar::SetButtonToolTip(UINT uCommandId, const wchar_t* wszText)
{
    if (wszText)
        _toolTips[uCommandId] = wszText;
    else
        _toolTips.erase(uCommandId);
}

// The pointer leads into the stored string. It is valid only until the text of this command is
// replaced or erased, or the toolbar is destroyed.
const wchar_t* CToolBar::GetButtonToolTip(UINT uCommandId) const
{
    auto it = _toolTips.find(uCommandId);
    return it == _toolTips.end() ? NULL : it->second.c_str();
}

HWND CToolBar::Show()
{
    // The window was created without a size, so the control has to fit itself to its buttons
    // before it is shown.
    CallSystem(::SendMessageW, GetHWnd(), TB_AUTOSIZE, 0, 0);
    return ShowAndRethrow();
}

LRESULT CALLBACK CToolBar::StaticToolBarWindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return StaticBarProc<CToolBar>(g_pfnToolBarClassProc, hWnd, uMsg, wParam, lParam);
}

LRESULT CToolBar::SubclassWindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg == WM_NOTIFY && lParam) {
        CApp* pApp = CApp::GetInstance();
        NMHDR* pHeader = (NMHDR*)lParam;
        // The tip control asks for its text with this notification. For a toolbar tip, idFrom
        // holds the command of the button, which is also the key of the text map.
        if (pApp && pApp->GetHInstance() && pHeader->code == TTN_GETDISPINFOW) {
            NMTTDISPINFOW* pInfo = (NMTTDISPINFOW*)lParam;
            pInfo->hinst = pApp->GetHInstance();
            // The tip receives a pointer to the stored string, not a copy. Without a stored text
            // lpszText is left alone, and in both cases the message still goes on to the control's
            // procedure.
            const wchar_t* wszText = GetButtonToolTip((UINT)pHeader->idFrom);
            if (wszText)
                pInfo->lpszText = const_cast<wchar_t*>(wszText);
        }
    }
    // The member is read before the call, and no member is touched after it, so the rest of the
    // function does not depend on the object surviving the message.
    WNDPROC pfnControlProc = _pfnControlProc;
    LRESULT lResult = CallBarControlProc(pfnControlProc, g_pfnToolBarClassProc, hWnd, uMsg, wParam, lParam);
    ForgetDestroyedBar(hWnd, uMsg);
    return lResult;
}

} // namespace Quor

// ---------------------------------------------------------------------------------------------
// Exports (no trace lines)
// ---------------------------------------------------------------------------------------------

using Quor::CToolBar;
using Quor::ExportCall;
using Quor::ExportCallVoid;
using Quor::kTraceNone;

QUOR_API int CToolBar_AddButton(CToolBar* pToolBar, HBITMAP hImage, HBITMAP hMask, int nCommandId, BYTE bState,
                                BYTE bStyle, int nSpare, bool bSeparator, bool bAutosize)
{
    return ExportCall<CToolBar>(__func__, kTraceNone, pToolBar, 0, [&](CToolBar* p) {
        return p->AddButton(hImage, hMask, nCommandId, bState, bStyle, nSpare, bSeparator, bAutosize);
    });
}

QUOR_API void CToolBar_CheckButton(CToolBar* pToolBar, int nCommandId, bool bChecked)
{
    ExportCallVoid<CToolBar>(__func__, kTraceNone, pToolBar, [&](CToolBar* p) { p->CheckButton(nCommandId, bChecked); });
}

QUOR_API void CToolBar_EnableButton(CToolBar* pToolBar, int nCommandId, bool bEnabled)
{
    ExportCallVoid<CToolBar>(__func__, kTraceNone, pToolBar, [&](CToolBar* p) { p->EnableButton(nCommandId, bEnabled); });
}

// A NULL text is passed on and removes the tip of that command.
QUOR_API void CToolBar_SetButtonToolTip(CToolBar* pToolBar, UINT uCommandId, const wchar_t* wszText)
{
    ExportCallVoid<CToolBar>(__func__, kTraceNone, pToolBar,
                             [&](CToolBar* p) { p->SetButtonToolTip(uCommandId, wszText); });
}

QUOR_API HWND CToolBar_Show(CToolBar* pToolBar)
{
    return ExportCall<CToolBar>(__func__, kTraceNone, pToolBar, (HWND)NULL, [&](CToolBar* p) { return p->Show(); });
}
