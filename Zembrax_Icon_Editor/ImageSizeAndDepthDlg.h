// ImageSizeAndDepthDlg.h - the modal dialog that asks for the size and colour depth of a new image.
#pragma once

#include <windows.h>

#include <string>

#include "Quor_Wrapper/QuorAPI.h"
#include "Quor_Wrapper/QuorWndBaseAPI.h"

// Two 16-bit values in 32 bits, the first in the low half.
DWORD MakeShortPoint(short x, short y);
DWORD MakeShortSize(short cx, short cy);
void SetShortPoint(DWORD& dwPair, short x, short y);

class CImageSizeAndDepthDlg : public Quor_Wrapper::CDialog {
public:
    // Control ids.
    enum : WORD {
        IDC_HELP_BUTTON = 9,
        IDC_SIZE_GROUP = 100,
        IDC_SIZE_08 = 101,
        IDC_SIZE_13 = 102,
        IDC_SIZE_16 = 103,
        IDC_SIZE_24 = 104,
        IDC_SIZE_32 = 105,
        IDC_SIZE_48 = 106,
        IDC_SIZE_CUSTOM = 107,
        IDC_CUSTOM_WIDTH = 108,
        IDC_CUSTOM_WIDTH_LABEL = 109,
        IDC_CUSTOM_HEIGHT = 110,
        IDC_CUSTOM_HEIGHT_LABEL = 111,
        IDC_DEPTH_GROUP = 200,
        IDC_DEPTH_16 = 201,
        IDC_DEPTH_256 = 202,
    };

    // The dialog or NULL (the failure text is written to the console).
    static CImageSizeAndDepthDlg* Construct(HWND hWndParent, const Quor_Wrapper::String& title, DWORD dwInitialSize,
                                            DWORD dwBackground);
    static CImageSizeAndDepthDlg* Construct(HWND hWndParent, const wchar_t* wszTitle, DWORD dwInitialSize,
                                            DWORD dwBackground);
    // The most recently constructed dialog while it exists, else NULL.
    static CImageSizeAndDepthDlg* GetInstance();

    explicit CImageSizeAndDepthDlg(void* pDialogImp);
    virtual ~CImageSizeAndDepthDlg();

    // A side is -1 when the custom size is chosen and its field holds no whole number.
    SIZE GetImageSize() const { return SIZE{(LONG)_nImageWidth, (LONG)_nImageHeight}; }
    WORD GetColorDepth() const { return _wColorDepth; }
    // The numbers in the custom size fields, -1 for a field that holds no whole number (empty,
    // letters, a sign, more than INT_MAX).
    SIZE GetCustomSize() const { return SIZE{(LONG)_nCustomWidth, (LONG)_nCustomHeight}; }
    // The texts of the custom size fields as read back, cut to kMaxFieldText characters and "...".
    const std::wstring& GetCustomWidthText() const { return _strCustomWidthText; }
    const std::wstring& GetCustomHeightText() const { return _strCustomHeightText; }
    static const int kMaxFieldText = 32;

    // The dialog's hook: checks the default radios, chooses Custom when a size field changes and
    // reads the choices back; always true.
    static BOOLEAN DialogProcHook(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    void ReadBack(HWND hDlg);

private:
    WORD _wChosenSizeRadio;
    int _nCustomWidth;
    int _nCustomHeight;
    int _nImageWidth;
    int _nImageHeight;
    WORD _wColorDepth;
    std::wstring _strCustomWidthText;
    std::wstring _strCustomHeightText;
};
