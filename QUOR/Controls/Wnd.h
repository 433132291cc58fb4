// Wnd.h - the window base class, its dispatcher and the helpers shared by the window classes.
#pragma once

#include "QUOR/ExceptionSlot.h"
#include "QUOR/ExportFrame.h"
#include "QUOR/Object.h"
#include "QUOR/QUOR.h"

#include <windows.h>

namespace Quor {

// Instance of the application object, NULL without one.
HINSTANCE AppInstance();

// After WM_NCDESTROY: the window leaves the window map, so its handle value cannot bind a later
// window to the object it was mapped to. Other messages change nothing.
void ForgetDestroyedWindow(HWND hWnd, UINT uMsg);

// Number of the registered window message "UWM_WINDOWCREATED", posted to every new library
// window (not dialogs) right after CreateWindowExW returned its handle.
UINT GetWindowCreatedMessage();

// One WM_PAINT between BeginPaint and EndPaint: the paint structure and the window rectangle
// moved to the origin. Owns nothing.
class CPaintContext {
public:
    CPaintContext(PAINTSTRUCT* pPaintStruct, const RECT& rcWindow);

    RECT GetRect() const;
    HDC GetHDC() const { return _pPaintStruct ? _pPaintStruct->hdc : NULL; }
    RECT GetPaintRect() const;

private:
    PAINTSTRUCT* _pPaintStruct;
    int _nLeft;
    int _nTop;
    int _nRight;
    int _nBottom;
};

// A paint pass of the window: BeginPaint now, EndPaint on every way out of the handler.
class CPaintPass {
public:
    explicit CPaintPass(HWND hWnd) : _hWnd(hWnd)
    {
        ZeroMemory(&_ps, sizeof(_ps));
        ::BeginPaint(hWnd, &_ps);
    }
    ~CPaintPass() { ::EndPaint(_hWnd, &_ps); }
    CPaintPass(const CPaintPass&) = delete;
    CPaintPass& operator=(const CPaintPass&) = delete;
    PAINTSTRUCT* GetPaintStruct() { return &_ps; }

private:
    HWND _hWnd;
    PAINTSTRUCT _ps;
};

// The two 16-bit halves of a dialog size (width low, height high).
struct SHORTSIZE {
    SHORT cx;
    SHORT cy;
};

// Geometry helpers shared by the window classes.
SIZE MakeSize(int cx, int cy);
RECT& SetRectangle(RECT& rc, int nLeft, int nTop, int nRight, int nBottom);
SIZE& SetSize(SIZE& size, int cx, int cy);
SHORTSIZE& SetShortSize(SHORTSIZE& size, SHORT cx, SHORT cy);
unsigned int MaxUInt(unsigned int a, unsigned int b);

// Use count of one library window class: the first user registers the class, the last one
// unregisters it. Each object counts only the use it acquired itself, so an object that never
// registered (or failed to) cannot drive the count below zero. A class left registered because
// windows of it outlived the last use (UnregisterClassW refuses then) is taken over by the next
// first user.
class CWndClassUse {
public:
    CWndClassUse() : _nCount(0) {}
    int GetCount() const { return _nCount; }

    // Adds one use. The first use registers the class, or takes over the class of that name still
    // registered for wc.hInstance with wc.lpfnWndProc. *pbRegistered tells whether this call
    // registered the class. False, and no use counted, when neither worked (GetLastError is the
    // registration's).
    bool Acquire(const WNDCLASSEXW& wc, bool* pbRegistered);
    // Gives one use back. When it was the last and the application object knows an instance,
    // unregisters the class and sets *pbLastUse; true when UnregisterClassW succeeded.
    bool Release(const wchar_t* wszClassName, bool* pbLastUse = NULL);

private:
    int _nCount;
};

class CWnd : public CHandledObject {
public:
    static constexpr LONG kTypeId = QUOR_TYPEID_WND;

    CWnd();
    ~CWnd() override;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    LONG GetTypeId() const override { return QUOR_TYPEID_WND; }

    // Window text in a zeroed, registered GlobalAlloc buffer (caller frees with GlobalFree and
    // UnregisterGlobalFree); NULL for an empty text.
    virtual wchar_t* GetText();
    virtual void SetText(const wchar_t* wszText);
    // Makes a font of the face, size in points and weight, and gives it to the window.
    virtual bool SetFont(const wchar_t* wszFace, int nPoints, int nWeight);

    // The dispatcher: hook, handler, default procedure.
    virtual LRESULT WindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    virtual LRESULT DefaultWindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

    virtual LRESULT OnClose(HWND hWnd, WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnCommand(HWND hWnd, WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnCreate(HWND hWnd, WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnDestroy(HWND hWnd, WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnDrawItem(HWND hWnd, WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnEraseBackground(HWND hWnd, WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnWindowCreated(HWND hWnd);
    virtual LRESULT OnKillFocus(HWND hWnd, WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnLButtonDblClk(HWND hWnd, WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnLButtonDown(HWND hWnd, WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnLButtonUp(HWND hWnd, WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnMeasureItem(HWND hWnd, WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnMouseHover(HWND hWnd, WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnMouseLeave(HWND hWnd, WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnMouseMove(HWND hWnd, WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnNcCreate(HWND hWnd, WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnNcDestroy(HWND hWnd, WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnPaint(HWND hWnd, CPaintContext* pContext);
    virtual LRESULT OnRButtonDblClk(HWND hWnd, WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnRButtonDown(HWND hWnd, WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnRButtonUp(HWND hWnd, WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnSetFocus(HWND hWnd, WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnSize(HWND hWnd, WPARAM wParam, LPARAM lParam);

    HWND GetHWnd() const { return (HWND)_hHandle; }
    HWND GetParentHWnd() const { return _hWndParent; }

    SIZE GetMinSize() const;
    void SetMinSize(int cx, int cy);

    // The GetClientRect rectangle of the window (zeros without a window).
    RECT GetClientRect() const;

    // ShowWindow (SW_SHOW), rethrowing what a handler threw meanwhile; answers the window handle.
    HWND ShowAndRethrow();

    bool AddStyleFlag(DWORD dwFlags);
    bool RemoveStyleFlag(DWORD dwFlags);

    // True for a system colour index: 0 to 24 and 26 to 28.
    static bool IsSysColor(int nValue);
    // Background brush of a colour value: the system brush of a system colour index (bSystemBrush
    // set), else a new solid brush of its RGB part.
    static HBRUSH MakeBackgroundBrush(int nBackground, bool& bSystemBrush);
    // Deletes a brush made by MakeBackgroundBrush unless it is a system brush; clears the field.
    static void ReleaseBackgroundBrush(HBRUSH& hBrush, bool bSystemBrush);
    // WM_ERASEBKGND with the object's own brush: fills the client area of hWnd on hDC (within
    // its clipping); answers 1 (erased), also without a brush.
    static LRESULT EraseWithBrush(HWND hWnd, HDC hDC, HBRUSH hBrush);

    bool HasWindowProcPrependet() const { return _pfnPrependet != NULL; }
    void RegisterWindowProcPrependet(WNDPROCPREPENDET pfnPrependet) { _pfnPrependet = pfnPrependet; }
    WNDPROCPREPENDET GetWindowProcPrependet() const { return _pfnPrependet; }

    LRESULT CallDefaultWindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

    // Colour dialog with the process-wide custom colours: the chosen colour, else the initial one.
    static COLORREF GetColorDialog(HWND hWndOwner, COLORREF crInitial);

    // Common file dialogs: the chosen path in COM task memory, or NULL. A filter with '|'
    // separators is converted to the null-separated form.
    static wchar_t* GetCoFileOpenDialog(HWND hWndOwner, const wchar_t* wszTitle, const wchar_t* wszInitialDir,
                                        const wchar_t* wszFilter, int nFilterIndex, DWORD dwFlags);
    static wchar_t* GetCoFileSaveAsDialog(HWND hWndOwner, const wchar_t* wszTitle, const wchar_t* wszInitialDir,
                                          const wchar_t* wszInitialFileName, const wchar_t* wszFilter,
                                          int nFilterIndex, DWORD dwFlags);

    // Binding of a handle to its object: the object in the application's window map, else the
    // pending window (entered into the map), else NULL. The pending window is bound only to the
    // window its CreateBoundWindow call is making (other creators: once, to the first window
    // asking); another unmapped window, one whose object is gone, gets no object. With
    // nPendingTypeId other than 0 only a pending window of that type id is bound.
    static CWnd* BindWindow(HWND hWnd, LONG nPendingTypeId = 0);

    // Window procedure for classes dispatched by CWnd::WindowProc. Catches every exception at
    // the system boundary (kept for the caller of the system call) and answers the message's
    // neutral value.
    static LRESULT CALLBACK StaticWindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

    // Neutral result of a message whose handling threw: creation is aborted.
    static LRESULT NeutralResult(UINT uMsg);

protected:
    // Creates the window bound to this object: pending window set around CreateWindowExW (a
    // thread CBT hook tells which window the call is making), an exception thrown by a handler
    // during creation rethrown afterwards (a window made all the same is destroyed first).
    // Returns the handle; does not store it.
    HWND CreateBoundWindow(DWORD dwExStyle, const wchar_t* wszClassName, const wchar_t* wszTitle, DWORD dwStyle,
                           int x, int y, int cx, int cy, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance,
                           void* pParam);

    void SetHWnd(HWND hWnd) { _hHandle = hWnd; }
    void SetParentHWnd(HWND hWndParent) { _hWndParent = hWndParent; }
    // Leaves the window map, keeps the handle for the destruction line and clears the handle
    // field. A subclass destructor calls it and writes its own destruction line; the CWnd
    // destructor then writes none. Without it the CWnd destructor releases the handle itself and
    // writes the generic line.
    void ReleaseHWnd();
    // The handle held when destruction began (kept by ReleaseHWnd), else the current one.
    HWND GetReleasedHWnd() const { return _hWndReleased ? _hWndReleased : (HWND)_hHandle; }

    HFONT _hFont;
    HWND _hWndParent;
    int _nMinWidth;
    int _nMinHeight;
    WNDPROCPREPENDET _pfnPrependet;
    HWND _hWndReleased;

private:
    // The window BindWindow bound this object to during its latest creation.
    HWND _hWndBound;
    // Set by ReleaseHWnd: the subclass destructor writes the destruction line.
    bool _bHandleReleased;
};

// The window operations accept every window class.
template <> inline bool AcceptsTypeId<CWnd>(LONG nTypeId)
{
    return nTypeId >= QUOR_TYPEID_WND_FIRST && nTypeId <= QUOR_TYPEID_WND_LAST;
}

// Destruct export of a window class: destroys the window, then the object (file and line of the
// caller for the allocation registry). An exception thrown by a handler meanwhile reaches the
// caller once the object is gone. True when the object had a window; false for an object not of T's family.
template <class T> inline bool DestructWindowObject(const void* pObject, const char* szFile, int nLine)
{
    T* p = QueryFamily<T>(pObject);
    if (!p)
        return false;
    const bool bHadWindow = p->GetHWnd() != NULL;
    CSystemCallScope scope;
    if (bHadWindow)
        ::DestroyWindow(p->GetHWnd());
    DestructExport<T>(p, szFile, nLine);
    scope.Rethrow();
    return bHadWindow;
}

} // namespace Quor
