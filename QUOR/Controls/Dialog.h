// Dialog.h - modal dialogs whose controls are described one by one and turned into an in-memory
// dialog template when the dialog runs.
#pragma once

#include "QUOR/Controls/Wnd.h"
#include "QUOR/String.h"

#include <windows.h>

#include <vector>

namespace Quor {

// One control of a dialog template.
struct DLGITEMTEMPLATEDATAW {
    DWORD style;
    DWORD dwExtendedStyle;
    short x;
    short y;
    short cx;
    short cy;
    WORD id;
    WORD wClassAtom;
    wchar_t* wszText; // owned registered copy; NULL for an empty text
};

class CDialog : public CWnd {
public:
    static constexpr LONG kTypeId = QUOR_TYPEID_DIALOG;
    // Window style of the template: WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT.
    static const DWORD kTemplateStyle = 0x80C800C0;

    // Throws CArgumentException for a NULL parent. The size packs width (low) and height (high)
    // in dialog units; the background is a system colour index or a COLORREF.
    CDialog(HWND hWndParent, const wchar_t* wszTitle, int nInitialSize, int nBackground);
    ~CDialog() override;

    LONG GetTypeId() const override { return QUOR_TYPEID_DIALOG; }
    // A registered copy of the title (NULL when empty).
    wchar_t* GetText() override;
    // Sets the title; the window, if any, is not touched.
    void SetText(const wchar_t* wszText) override;
    // Face and point size for the next run; the weight is ignored.
    bool SetFont(const wchar_t* wszFace, int nPoints, int nWeight) override;
    // Dialogs leave unhandled messages to the dialog manager (FALSE), never DefDlgProcW.
    LRESULT DefaultWindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) override;

    virtual BOOL DialogProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnKeyDown(HWND hWnd, WPARAM wParam, LPARAM lParam);

    void AddControl(DWORD dwStyle, DWORD dwExStyle, short x, short y, short cx, short cy, WORD wId, WORD wClassAtom,
                    const wchar_t* wszText);

    wchar_t* GetFontFace() const;
    int GetFontSize() const { return _nPointSize; }
    int GetInitialSize() const { return _nInitialSize; }
    bool IsEnded() const { return _bEnded; }
    int GetResult() const { return _nResult; }
    const std::vector<DLGITEMTEMPLATEDATAW>& GetItems() const { return _items; }
    // The dialog's window while it runs, else NULL.
    HWND GetRunningHWnd() const { return _hWndRunning; }

    // Builds the template, runs the dialog modally and returns the id of the ending command
    // (-1 when no template could be made). What a handler throws while the window exists ends
    // the run and is rethrown once the window is gone.
    int DoDialogIndirect();

    // Template size in bytes; 0 when it cannot be represented (too many items or too long texts).
    size_t GetTemplateSize() const;
    // Writes the template into the buffer; false (nothing beyond nCapacity written) when it does
    // not fit. *pnWritten receives the bytes written.
    bool WriteTemplate(BYTE* pBuffer, size_t nCapacity, size_t* pnWritten) const;

    static INT_PTR CALLBACK StaticDialogProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

private:
    // The dialog's own loop until an ending command, the window's end, a quit message (posted
    // again) or an exception kept by the scope of the run.
    void RunMessageLoop(HWND hDlg, const CSystemCallScope& scope);

    ConvenientWString _strTitle;
    int _nInitialSize;
    ConvenientWString _strFontFace;
    int _nPointSize;
    bool _bSystemBrush;
    HBRUSH _hbrBackground;
    bool _bEnded;
    std::vector<DLGITEMTEMPLATEDATAW> _items;
    int _nResult;
    HWND _hWndRunning;
};

} // namespace Quor
