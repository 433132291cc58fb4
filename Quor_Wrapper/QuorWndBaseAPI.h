// QuorWndBaseAPI.h - client classes of the window base, dialogs, the main frame and the
// application object.
#pragma once

#include "QUOR/QUOR.h"
#include "Quor_Wrapper/QuorAPI.h"

namespace Quor_Wrapper {

class CMenuBar;
class CLayouter;

// Any window of the library's window family. A plain CWnd owns its library object and destructs
// it when deleted (the window itself stays); objects made by ConstructWeak must be released with
// DestructWeak.
class CWnd {
public:
    CWnd();
    explicit CWnd(void* pGenericWindowImp);
    virtual ~CWnd();
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    Quor::CWnd* GetImplementation() const { return _pGenericWindowImp; }
    HWND GetHWnd();
    HWND GetHParentWnd();
    bool AddStyleFlag(DWORD dwFlags);
    bool RemoveStyleFlag(DWORD dwFlags);
    RECT GetClientRect();
    SIZE GetMinSize();
    void SetMinSize(int cx, int cy);
    String CoGetText();
    void SetText(const String& text);
    void SetText(const wchar_t* wszText);
    bool SetFont(const String& face, int nPoints, int nWeight);
    bool SetFont(const wchar_t* wszFace, int nPoints, int nWeight);
    bool HasWindowProcPrependet();
    void RegisterWindowProcPrependet(WNDPROCPREPENDET pfnHook);

    // A client object referring to a window someone else owns; release it with DestructWeak.
    static CWnd* ConstructWeak(void* pGenericWindowImp);
    // Deletes the client object only; the library window object stays.
    static int DestructWeak(CWnd* pWnd);
    // Deletes the client object; its class's destructor decides about the library object.
    static int DestructUnique(CWnd* pWnd);

    static bool DestroyWindow(HWND hWnd);
    static COLORREF GetColorDialog(HWND hWndOwner, COLORREF crInitial);
    static String GetFileOpenDialog(HWND hWndOwner, const String& title, const String& initialDirectory,
                                    const String& filter, int nFilterIndex, DWORD dwFlags);
    static String GetFileSaveAsDialog(HWND hWndOwner, const String& title, const String& initialDirectory,
                                      const String& initialFileName, const String& filter, int nFilterIndex,
                                      DWORD dwFlags);
    static bool IsSysColor(void* pWindow, int nValue);
    // (windows.h maps the name to MessageBoxW; declaration and calls see the same name.)
    static int MessageBox(HWND hWndOwner, const String& text, const String& caption, UINT uType);
    // A hook that lets every message go on to the library's handling.
    static BOOLEAN DefaultWindowProcPrependet(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) noexcept;

protected:
    // The library object as the class of the export family that takes it.
    template <class T>
    T* ImpAs() const
    {
        return reinterpret_cast<T*>(_pGenericWindowImp);
    }

    Quor::CWnd* _pGenericWindowImp;
};

// A dialog built in memory. The client object owns its library dialog: deleting it destructs the
// dialog (DestructWeak leaves it).
class CDialog : public CWnd {
public:
    explicit CDialog(void* pDialogImp);
    ~CDialog() override;

    // Factories: NULL (and a console line) when the dialog cannot be made.
    static CDialog* ConstructDialog(HWND hWndParent, const String& title, DWORD dwInitialSize, DWORD dwBackground);
    static CDialog* ConstructDialog(HWND hWndParent, const wchar_t* wszTitle, DWORD dwInitialSize,
                                    DWORD dwBackground);
    // The new library dialog itself, for derived classes.
    static void* ConstructDialogImplementation(HWND hWndParent, const wchar_t* wszTitle, DWORD dwInitialSize,
                                               DWORD dwBackground);
    static bool CheckType(void* pDialogImp);
    static int DestructWeak(CDialog* pDialog);

    void AddControl(DWORD dwStyle, DWORD dwExStyle, short x, short y, short cx, short cy, WORD wId, WORD wClassAtom,
                    const wchar_t* wszText, WORD wExtra);
    void AddControl(DWORD dwStyle, DWORD dwExStyle, short x, short y, short cx, short cy, WORD wId, WORD wClassAtom,
                    String text, WORD wExtra);
    // Task-allocator text owned by the caller.
    wchar_t* GetCoFontFace();
    int GetFontSize();
    DWORD GetInitialSize();
    bool SetFont(const wchar_t* wszFace, int nPointSize, int nIgnored);
    int Run(bool bFlag);
};

// The main frame. Owns its library frame from construction on and the client menu bar from
// CreateAndRegisterMenuBar on.
class CMainFrame : public CWnd {
public:
    explicit CMainFrame(COLORREF crBackground);
    explicit CMainFrame(void* pMainFrameImp);
    ~CMainFrame() override;

    CMenuBar* CreateAndRegisterMenuBar();
    CMenuBar* GetMenuBar() const { return _pMenuBar; }
    // These two write their message on a missing frame and answer NULL instead of throwing.
    HACCEL GetAcceleratorTable();
    HACCEL SetAcceleratorTable(HACCEL hAccel);
    HWND GetHToolBar();
    void* GetReBarImplementation();
    void* GetStatusBarImplementation();
    void* GetToolBarImplementation();
    void LayouterRegister(CLayouter* pLayouter);
    bool LayouterUnregister();
    bool MainContentRegister(void* pWindow);
    void* MainContentUnregister();
    bool MenuBarApplyForHwnd(HWND hWnd);
    void* ReBarCreateAndRegister(HWND hWndParent, UINT uFirstToolBarKey, int nBitmapSize, WORD wButtonCount);
    void RegisterWindowProcPrependet(WNDPROCPREPENDET pfnHook);
    int Run(IDLEPROC pfnIdle);
    void SetFileNameToWindowTitle(const String& path);
    HWND Show(const String& className, const String& title, SIZE size, int nCmdShow);
    void* StatusBarCreateAndRegisterImplementation(HWND hWndParent, UINT uId, int nPartCount, float* pFractions);
    void* ToolBarCreateAndRegister(HWND hWndParent, UINT uId, int nBitmapSize, WORD wBitmapCount);

    static void AddDestructible(void* pObject);
    static bool CheckType(void* pMainFrameImp);
    static void PostQuitMessage(int nExitCode);
    static void SetFileNameToWindowTitleForHWnd(HWND hWnd, const String& path);
    static void Sleep(DWORD dwMilliseconds);

private:
    CMenuBar* _pMenuBar;
};

// The application object (the library's CApp); one at a time.
class CWinApp {
public:
    explicit CWinApp(HINSTANCE hInstanceHandle);
    ~CWinApp();
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    HINSTANCE GetHInstance();
    static bool CheckType(void* pWinAppImp);
    static int DestructUnique(CWinApp* pApp);
    static int DestructWeak(CWinApp* pApp);

private:
    Quor::CApp* _pWinAppImp;
};

} // namespace Quor_Wrapper
