/*
 * Places the windows of one cell inside the rectangle its line hands over, and owns those window
 * objects. The constructors check their arguments, copy the name and put the window, even a NULL
 * one, into the first node of the list. UpgradeToMultipeWindows can then add windows and set an
 * arrangement mode, and PositionContent walks the list in order and moves the windows by that
 * mode. Counting, lookup and placing skip nodes without an object, so a count or an index refers
 * to windows, not nodes. Deleting and destroying share RemoveAllNodes and differ only in whether
 * the system windows go too.
 */
#include "QUOR/Layouter/LayouterCell.h"

#include "QUOR/AllocationRegistry.h"
#include "QUOR/Controls/Wnd.h"
#include "QUOR/Exception.h"
#include "QUOR/ExceptionSlot.h"
#include "QUOR/GDI/DC.h"
#include "QUOR/StringEx.h"

#include <climits>

namespace Quor {

namespace {

const wchar_t* CheckName(const wchar_t* wszName)
{
    if (!wszName || !*wszName)
        throw CArgumentException(L"CLayouterCell::CLayouterCell() Argument 'wszName' must not be NULL or empty!", 0);
    return wszName;
}

// Runs while the CLayoutItem base is being initialized, so a bad argument throws before the name
// is copied or the window is taken into the list. An empty name together with size 0 reports the
// name.
int CheckFixedCell(const wchar_t* wszName, int nSize)
{
    CheckName(wszName);
    if (nSize <= 0)
        throw CArgumentException(
            L"CLayouterCell::CLayouterCell() Argument 'preferredFixedDimension' must not be 0 or negative!", 0);
    return nSize;
}

float CheckVariableCell(const wchar_t* wszName, float fWeight)
{
    CheckName(wszName);
    if (!(fWeight > 0.0f)) // NaN is refused as well
        throw CArgumentException(
            L"CLayouterCell::CLayouterCell() Argument 'preferredVariableDimension' must not be 0.0f or negative!", 0);
    return fWeight;
}


// The list stores CHandledObject pointers. The downcast holds because this class puts only CWnd
// objects into its list.
CWnd* WindowOf(const CHandledObjectList::Node* pNode)
{
    return pNode ? static_cast<CWnd*>(pNode->object) : NULL;
}

// Erases the parent's background inside the cell: a clip region on the parent's client device
// context for the length of one WM_ERASEBKGND. The region is taken off the context again before
// it is released, since a class with its own device context keeps it after ReleaseDC.
void EraseParentBackground(HWND hWndParent, const RECT& rc)
{
    CClientDC dc(hWndParent);
    HDC hDC = dc.GetHDC();
    if (!hDC)
        return;
    // The region uses the parent's client coordinates, like the cell's rectangle. SelectClipRgn
    // works on a copy, so the handle remains ours to delete.
    HRGN hRgn = ::CreateRectRgnIndirect(&rc);
    ::SelectClipRgn(hDC, hRgn);
    ::SendMessageW(hWndParent, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hDC), 0);
    ::SelectClipRgn(hDC, NULL);
    if (hRgn)
        ::DeleteObject(hRgn);
}

} // namespace

CLayouterCell::CLayouterCell(const wchar_t* wszName, CWnd* pWnd, int preferredFixedDimension)
    : CLayoutItem(CheckFixedCell(wszName, preferredFixedDimension)), _nPaddingLeft(0), _nPaddingTop(0),
      _nPaddingRight(0), _nPaddingBottom(0), _nMode(kModeSingle), _nItemWidth(0), _nItemHeight(0), _nGap(0),
      _wszName(NULL)
{
    CopyName(wszName);
    // A NULL window still makes a node, which UpgradeToMultipeWindows fills later instead of
    // appending.
    _windows.Add(pWnd);
}

CLayouterCell::CLayouterCell(const wchar_t* wszName, CWnd* pWnd, float preferredVariableDimension, int nMinimal)
    : CLayoutItem(CheckVariableCell(wszName, preferredVariableDimension), nMinimal), _nPaddingLeft(0),
      _nPaddingTop(0), _nPaddingRight(0), _nPaddingBottom(0), _nMode(kModeSingle), _nItemWidth(0), _nItemHeight(0),
      _nGap(0), _wszName(NULL)
{
    CopyName(wszName);
    _windows.Add(pWnd);
}

CLayouterCell::~CLayouterCell()
{
    if (_wszName) {
        // Unregistered before it is freed, so the registry does not keep the address of a released
        // block.
        QUOR_UNREGISTER_GLOBAL(_wszName);
        ::GlobalFree(_wszName);
        _wszName = NULL;
    }
    DeleteRegisteredWindows();
}

void CLayouterCell::CopyName(const wchar_t* wszName)
{
    // The cell keeps its own copy, so the caller's string has to last only for the constructor
    // call.
    _wszName = CString::Copy(wszName);
    if (!_wszName)
        throw CResourceException(L"CLayouterCell::CLayouterCell() The name could not be copied!", 0);
}

int CLayouterCell::CountRegisteredWindows() const
{
    int n = 0;
    for (const CHandledObjectList::Node* p = _windows.GetFirstNode(); p; p = p->next) {
        if (p->object)
            ++n;
    }
    return n;
}

CWnd* CLayouterCell::GetFirstRegisteredWindow() const
{
    for (const CHandledObjectList::Node* p = _windows.GetFirstNode(); p; p = p->next) {
        if (p->object)
            return WindowOf(p);
    }
    return NULL;
}

CWnd* CLayouterCell::GetNextRegisteredWindow(const CWnd* pWnd) const
{
    if (!pWnd)
        return NULL;
    // Converted to the base type first, because the nodes hold base pointers and like must be
    // compared with like.
    const CHandledObject* pObject = pWnd;
    const CHandledObjectList::Node* p = _windows.GetFirstNode();
    while (p && p->object != pObject)
        p = p->next;
    if (!p)
        return NULL;
    // The last window, a window the cell does not hold and NULL all give NULL, so a caller's walk
    // simply ends.
    for (p = p->next; p; p = p->next) {
        if (p->object)
            return WindowOf(p);
    }
    return NULL;
}

CWnd* CLayouterCell::TryGetRegisteredWindow(int nIndex) const
{
    if (nIndex < 0)
        return NULL;
    for (const CHandledObjectList::Node* p = _windows.GetFirstNode(); p; p = p->next) {
        if (!p->object)
            continue;
        if (nIndex == 0)
            return WindowOf(p);
        // Only filled nodes use up the index: with nodes NULL, A, B and index 1, the NULL is
        // passed over, A lowers the index to 0 and B is returned.
        --nIndex;
    }
    return NULL;
}

// Only stores the values; windows already placed move at the next PositionContent.
void CLayouterCell::SetPadding(int nLeft, int nTop, int nRight, int nBottom)
{
    _nPaddingLeft = nLeft;
    _nPaddingTop = nTop;
    _nPaddingRight = nRight;
    _nPaddingBottom = nBottom;
}

RECT CLayouterCell::GetPadding() const
{
    RECT rc = {_nPaddingLeft, _nPaddingTop, _nPaddingRight, _nPaddingBottom};
    return rc;
}

bool CLayouterCell::UpgradeToMultipeWindows(CWnd** ppWnds, int nCount, int nMode, int nItemWidth, int nItemHeight,
                                             int nGap)
{
    if (_nMode >= kModeRowsWrapping && _nMode <= kModeStacked)
        return false;
    if (nMode < kModeRowsWrapping || nMode > kModeStacked)
        return false;
    // The first element is read before nCount is looked at, so the array must have at least one
    // element.
    if (!ppWnds || !ppWnds[0])
        return false;
    _nMode = nMode;
    _nItemWidth = nItemWidth;
    _nItemHeight = nItemHeight;
    _nGap = nGap;
    for (int i = 0; i < nCount; ++i) {
        CWnd* pWnd = ppWnds[i];
        if (!pWnd)
            continue;
        // A window the cell holds already is not taken a second time: the cell deletes what it
        // holds, and a window held twice would be deleted twice.
        bool bHeld = false;
        for (const CHandledObjectList::Node* p = _windows.GetFirstNode(); p && !bHeld; p = p->next)
            bHeld = p->object == static_cast<CHandledObject*>(pWnd);
        if (bHeld)
            continue;
        // A cell built without a window has an empty first node, and the first new window goes
        // there. With the list {NULL} and the array {A, B, A}, A fills the node, B is appended and
        // the second A is skipped, leaving {A, B}.
        CHandledObjectList::Node* pFirst = _windows.GetFirstNode();
        if (pFirst && !pFirst->object)
            pFirst->object = pWnd;
        else
            _windows.Add(pWnd);
    }
    return true;
}

int CLayouterCell::RemoveAllNodes(bool bDestroyWindows)
{
    int nNodes = 0;
    while (CHandledObjectList::Node* pNode = _windows.GetFirstNode()) {
        CHandledObject* pObject = pNode->object;
        // The node leaves the list before its window is destroyed, so a handler running during
        // DestroyWindow no longer finds the object in this cell. The object pointer was read
        // beforehand for the same reason.
        _windows.RemoveNode(pNode, true);
        ++nNodes;
        if (!pObject)
            continue;
        if (bDestroyWindows) {
            // The window is destroyed while its object still exists, since messages are sent
            // during DestroyWindow.
            HWND hWnd = static_cast<HWND>(pObject->GetHandle());
            if (hWnd)
                ::DestroyWindow(hWnd);
        }
        QUOR_UNREGISTER_DELETE(pObject);
        delete pObject;
    }
    return nNodes;
}

int CLayouterCell::DeleteRegisteredWindows()
{
    return RemoveAllNodes(false);
}

int CLayouterCell::DestroyRegisteredWindows()
{
    // Every window goes; what a handler threw during a DestroyWindow reaches the caller then.
    CSystemCallScope scope;
    const int nNodes = RemoveAllNodes(true);
    scope.Rethrow();
    return nNodes;
}

void CLayouterCell::PositionContent(RECT rc, BOOL bRepaint)
{
    // The sums run in 64 bits because padding, item sizes and gap are unchecked ints that could
    // overflow when added; the results are clamped just before each MoveWindow.
    const long long l = rc.left;
    const long long t = rc.top;
    const long long W = static_cast<long long>(rc.right) - rc.left;
    const long long H = static_cast<long long>(rc.bottom) - rc.top;
    const long long padL = _nPaddingLeft;
    const long long padT = _nPaddingTop;
    const long long padR = _nPaddingRight;
    const long long padB = _nPaddingBottom;
    const long long iw = _nItemWidth;
    const long long ih = _nItemHeight;
    const long long gap = _nGap;

    // Every window is placed; what a handler threw during the erase or a move reaches the caller
    // of the layout then.
    CSystemCallScope scope;
    bool bErased = false;
    bool bStarted = false;
    // Offsets from the cell's corner, carried from window to window in the modes 0 to 3.
    long long x = padL;
    long long y = padT;

    for (const CHandledObjectList::Node* pNode = _windows.GetFirstNode(); pNode; pNode = pNode->next) {
        CWnd* pWnd = WindowOf(pNode);
        if (!pWnd)
            continue;
        HWND hWnd = static_cast<HWND>(pWnd->GetHandle());
        if (!hWnd)
            continue;

        // The parent is known only through a window, so the erase waits for the first one with a
        // handle and a parent. A cell without such a window erases nothing.
        if (!bErased) {
            HWND hWndParent = pWnd->GetParentHWnd();
            if (hWndParent) {
                EraseParentBackground(hWndParent, rc);
                bErased = true;
            }
        }

        switch (_nMode) {
        case kModeRowsWrapping:
            // With W 200, both paddings 10, iw 60 and gap 5, windows start at x 10 and 75; the
            // third would start at 140 and end at 200, past 190, so it begins a new row. bStarted
            // keeps the first window in the first row even when the cell is narrower than one
            // item.
            if (bStarted && x + iw > W - padR) {
                x = padL;
                y = y + ih + gap;
            }
            ::MoveWindow(hWnd, ClampToInt(l + x), ClampToInt(t + y), ClampSize(iw - gap), ClampSize(ih - gap), FALSE);
            bStarted = true;
            x = x + iw + gap;
            break;
        case kModeColsWrapping:
            // The same test with the axes swapped: a full column moves x on by iw + gap and y back
            // to the top padding.
            if (bStarted && y + ih > H - padB) {
                x = x + iw + gap;
                y = padT;
            }
            ::MoveWindow(hWnd, ClampToInt(l + x), ClampToInt(t + y), ClampSize(iw - gap), ClampSize(ih - gap), FALSE);
            bStarted = true;
            y = y + ih + gap;
            break;
        case kModeSideBySide: {
            RECT rcWnd = {0, 0, 0, 0};
            ::GetWindowRect(hWnd, &rcWnd);
            // The window keeps its present width. GetWindowRect gives screen coordinates, but only
            // the difference is used. This mode does not wrap.
            const long long w = static_cast<long long>(rcWnd.right) - rcWnd.left;
            ::MoveWindow(hWnd, ClampToInt(l + x), ClampToInt(t + y), ClampSize(w), ClampSize(H - padT - padB), FALSE);
            x = x + w + gap;
            break;
        }
        case kModeStacked: {
            RECT rcWnd = {0, 0, 0, 0};
            ::GetWindowRect(hWnd, &rcWnd);
            const long long h = static_cast<long long>(rcWnd.bottom) - rcWnd.top;
            ::MoveWindow(hWnd, ClampToInt(l + x), ClampToInt(t + y), ClampSize(W - padL - padR), ClampSize(h), FALSE);
            // With top padding 10, gap 5 and windows 20 and 30 high, they stand at y 10 and 35.
            y = y + h + gap;
            break;
        }
        // kModeSingle: the window fills the cell less its padding. This is the one branch that
        // passes bRepaint on; the others move with FALSE and leave painting to the InvalidateRect
        // below.
        default:
            ::MoveWindow(hWnd, ClampToInt(l + padL), ClampToInt(t + padT), ClampSize(W - padL - padR),
                         ClampSize(H - padT - padB), bRepaint);
            break;
        }
        ::InvalidateRect(hWnd, NULL, TRUE);
    }
    scope.Rethrow();
}

} // namespace Quor
