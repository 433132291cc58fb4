// ToolBar.h - the frame's tool bar over the common control "ToolbarWindow32".
#pragma once

#include "QUOR/Controls/Wnd.h"
#include "QUOR/ExceptionSlot.h"

#include <commctrl.h>
#include <windows.h>

#include <map>
#include <string>

namespace Quor {

// Buttons with images from an enabled and a grey disabled image list and tool-tip texts kept per
// command. The window is entered into the window map and subclassed right after creation; it is
// not destroyed by the destructor.
class CToolBar : public CWnd {
public:
    static constexpr LONG kTypeId = QUOR_TYPEID_TOOLBAR;

    // Throws a wide text for a NULL parent and CWinException for a foreign instance, a bitmap size
    // outside 1 to 48, a failed window or image-list creation.
    CToolBar(HWND hWndParent, UINT uId, UINT uBitmapSize, WORD wBitmapCount);
    ~CToolBar() override;

    LONG GetTypeId() const override { return QUOR_TYPEID_TOOLBAR; }

    // Adds the image (and its grey copy) and the button, after a separator when asked; returns the
    // image slots left of the announced count (may be negative). Image and mask stay the caller's.
    int AddButton(HBITMAP hImage, HBITMAP hMask, int nCommandId, BYTE bState, BYTE bStyle, int nSpare,
                  bool bSeparator, bool bAutosize);
    void CheckButton(int nCommandId, bool bChecked);
    void EnableButton(int nCommandId, bool bEnabled);
    // Keeps a copy of the text for the command (NULL erases it).
    void SetButtonToolTip(UINT uCommandId, const wchar_t* wszText);
    // The kept text or NULL.
    const wchar_t* GetButtonToolTip(UINT uCommandId) const;
    HWND Show();

    HIMAGELIST GetEnabledImageList() const { return _hImageList; }
    HIMAGELIST GetDisabledImageList() const { return _hImageListDisabled; }
    UINT GetControlId() const { return _uId; }

    LRESULT SubclassWindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK StaticToolBarWindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

private:
    void DestroyImageLists();
    // Sets or clears one TBSTATE_ flag of the button.
    void SetButtonStateFlag(int nCommandId, int nFlag, bool bOn);
    // Undoes the creation of the window when the constructor fails after it.
    void AbandonWindow();

    WNDPROC _pfnControlProc;
    HIMAGELIST _hImageList;
    HIMAGELIST _hImageListDisabled;
    UINT _uId;
    UINT _uBitmapSize;
    WORD _wBitmapCount;
    WORD _wImagesAdded;
    std::map<UINT, std::wstring> _toolTips;
};

// Subclass procedure of the bars: the object in the window map, else the control class's own
// procedure (kept when the first window of the class was subclassed), so a window that outlives
// its object keeps working as the control.
LRESULT CallBarControlProc(WNDPROC pfnControlProc, WNDPROC pfnClassProc, HWND hWnd, UINT uMsg, WPARAM wParam,
                           LPARAM lParam);
// The object the application's window map holds for hWnd, or NULL.
CWnd* MappedBarWnd(HWND hWnd);
// Static subclass procedure of bar class T: the mapped object of T's family, else the class
// procedure. An exception is handed on at the boundary (GuardSystemCall) and 0 returned.
template <class T>
LRESULT StaticBarProc(const WNDPROC& pfnClassProc, HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return GuardSystemCall<LRESULT>(0, [&]() -> LRESULT {
        T* pBar = QueryFamily<T>(MappedBarWnd(hWnd));
        if (pBar)
            return pBar->SubclassWindowProc(hWnd, uMsg, wParam, lParam);
        return CallBarControlProc(NULL, pfnClassProc, hWnd, uMsg, wParam, lParam);
    });
}
// Leaves the window map when the window is gone, so its handle value cannot bind a later window.
void ForgetDestroyedBar(HWND hWnd, UINT uMsg);
// Instance check of the bars: the parent's instance is the application's.
bool IsApplicationInstanceOf(HWND hWndParent);
// Writes the error line and throws a CWinException of the same text (without the line end),
// keeping the last error for the exception.
[[noreturn]] void FailWin(const wchar_t* wszLine, const wchar_t* wszMessage);

} // namespace Quor
