// MainFrame.h - the top-level window of a program, its message loop and the deferred destruction
// of objects handed to it.
#pragma once

#include "QUOR/Controls/Wnd.h"

#include <windows.h>

#include <vector>

namespace Quor {

class CLayouter;
class CMenuBar;
class CReBar;
class CStatusBar;
class CToolBar;

// Appends an object to the current deferred-destruction queue; it is deleted by the third sweep
// after it was added.
void AddDestructible(CDestructible* pDestructible);
// Deletes the objects of the queue after the current one (in the order they were added) and
// moves on to the next queue.
void SweepDestructibles();
// Number of objects waiting in the three queues (diagnostics and tests).
size_t GetPendingDestructibleCount();

class CMainFrame : public CWnd {
public:
    static constexpr LONG kTypeId = QUOR_TYPEID_MAINFRAME;

    // The background is a system colour index or a COLORREF.
    explicit CMainFrame(int nBackground);
    ~CMainFrame() override;

    LONG GetTypeId() const override { return QUOR_TYPEID_MAINFRAME; }

    // Registers the window class when needed and creates the window; NULL on failure. Throws
    // CArgumentException for a NULL or empty class name; exceptions of the hook during creation
    // reach the caller.
    HWND Show(const wchar_t* wszClassName, const wchar_t* wszTitle, int nWidth, int nHeight, int nShowCommand);
    // The message loop of normal operation; returns the exit code of the quit message.
    int Run(IDLEPROC pfnIdle);

    // Installs a table (NULL: none) and hands the previous one back, which the caller then owns.
    HACCEL SetAcceleratorTable(HACCEL hAccel);
    HACCEL GetAcceleratorTable() const { return _hAccel; }

    // The frame owns what is registered; the previous one is handed back (NULL takes it out).
    CLayouter* LayouterRegister(CLayouter* pLayouter);
    CWnd* MainContentRegister(CWnd* pMainContent);
    CLayouter* GetLayouter() const { return _pLayouter; }
    CWnd* GetMainContent() const { return _pMainContent; }

    // The frame's one menu bar, status bar and tool bar or re bar: made, kept and owned by the
    // frame. A second one of a kind (or a tool bar beside a re bar) throws CNotSupportedException
    // and keeps the existing bar; exceptions of the bars' constructors reach the caller.
    CMenuBar* MenuBarCreateAndRegister();
    CToolBar* ToolBarCreateAndRegister(HWND hWndParent, UINT uId, int nBitmapSize, WORD wCount);
    CReBar* ReBarCreateAndRegister(HWND hWndParent, UINT uKey, int nBitmapSize, WORD wCount);
    CStatusBar* StatusBarCreateAndRegister(HWND hWndParent);
    // Makes the status bar and its window in one step; a failed window creation leaves the frame
    // without a status bar.
    CStatusBar* StatusBarCreateAndRegister(HWND hWndParent, UINT uId, int nParts, const float* pfFractions);
    CMenuBar* GetMenuBar() const { return _pMenuBar; }
    CStatusBar* GetStatusBar() const { return _pStatusBar; }
    CToolBar* GetToolBar() const { return _pToolBar; }
    CReBar* GetReBar() const { return _pReBar; }
    // Attaches the menu bar to the window once; true when SetMenu succeeded.
    bool MenuBarApplyForHwnd(HWND hWnd);

    // Resources of owner-drawn menu items handed to the frame; each is kept once, NULL ignored.
    void AddMenuItemBitmap(HBITMAP hBitmap);
    void AddMenuItemIcon(HICON hIcon);
    void AddMenuItemData(MENUITEMDATA* pData);
    const std::vector<HBITMAP>& GetMenuItemBitmaps() const { return _menuItemBitmaps; }
    const std::vector<HICON>& GetMenuItemIcons() const { return _menuItemIcons; }
    const std::vector<MENUITEMDATA*>& GetMenuItemData() const { return _menuItemData; }

    // Owner-drawn menus: prepares a popup before it opens, measures and draws its items.
    void OnInitMenuPopup(HMENU hPopup);
    LRESULT OnMeasureItem(HWND hWnd, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnDrawItem(HWND hWnd, WPARAM wParam, LPARAM lParam) override;
    HMENU GetLastPopup() const { return _hLastPopup; }
    unsigned int GetWidestLabel() const { return _uWidestLabel; }
    unsigned int GetWidestAccelerator() const { return _uWidestAccelerator; }
    HFONT GetMenuFont() const { return _hMenuFontNormal; }

    // The frame's dispatcher: hook, then the frame's handlers, then DefWindowProcW (but for
    // WM_ERASEBKGND, which the frame answers itself).
    LRESULT MainFrameWindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK StaticMainFrameWindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

    LRESULT OnClose(HWND hWnd, WPARAM wParam, LPARAM lParam) override;
    // Fills the client area (as far as the device context's clipping lets it) with the frame's
    // background brush, in place of a class brush; answers 1.
    LRESULT OnEraseBackground(HWND hWnd, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnPaint(HWND hWnd, CPaintContext* pContext) override;
    LRESULT OnSize(HWND hWnd, WPARAM wParam, LPARAM lParam) override;

    // Keeps the title before its first " - " and appends " - " and the path's file name.
    static void SetFileNameToWindowTitleForHWnd(HWND hWnd, const wchar_t* wszPath);

    // Use count of a frame window class (frames count per class name).
    static int GetClassUseCount(const wchar_t* wszClassName);

    // Title buffer of SetFileNameToWindowTitleForHWnd, terminator included.
    static const int kTitleChars = 256;

protected:
    // Sends the message to the window the accelerator table does not claim; rethrows what the
    // window procedures kept.
    void DispatchLoopMessage(MSG& msg);

    wchar_t* _wszClassName;
    char* _szClassName;
    bool _bSystemBrush;
    HBRUSH _hbrBackground;
    HFONT _hMenuFontNormal;
    HACCEL _hAccel;
    CLayouter* _pLayouter;
    CWnd* _pMainContent;
    // Whether this frame holds one use of its window class.
    bool _bHoldsClassUse;
    CMenuBar* _pMenuBar;
    CStatusBar* _pStatusBar;
    CToolBar* _pToolBar;
    CReBar* _pReBar;
    std::vector<HBITMAP> _menuItemBitmaps;
    std::vector<HICON> _menuItemIcons;
    std::vector<MENUITEMDATA*> _menuItemData;
    HMENU _hLastPopup;
    unsigned int _uWidestLabel;
    unsigned int _uWidestAccelerator;

private:
    // Makes the menu font from the system's non-client metrics when the frame has none.
    void EnsureMenuFont();
    // Height of a bar's client area after it placed itself for the frame's new size.
    static int PlaceBar(CWnd* pBar, WPARAM wParam, LPARAM lParam);
};

} // namespace Quor
