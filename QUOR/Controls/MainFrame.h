// MainFrame.h - the top-level window of a program, its message loop and the deferred destruction
// of objects handed to it.
#pragma once

#include "QUOR/Controls/Wnd.h"

#include <windows.h>

namespace Quor {

class CLayouter;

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

    HBRUSH GetBackgroundBrush() const { return _hbrBackground; }
    bool IsSystemBrush() const { return _bSystemBrush; }
    const wchar_t* GetWndClassName() const { return _wszClassName; }

    // The frame's dispatcher: hook, then the frame's handlers, then DefWindowProcW always.
    LRESULT MainFrameWindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK StaticMainFrameWindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

    LRESULT OnClose(HWND hWnd, WPARAM wParam, LPARAM lParam) override;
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
};

} // namespace Quor
