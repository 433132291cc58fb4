// ImageSizeAndDepthDlg.cpp - the add-image dialog and the image shortcut menu of the main frame.
#include "Zembrax_Icon_Editor/ImageSizeAndDepthDlg.h"

#include "Quor_Wrapper/QuorMenuAPI.h"
#include "Quor_Wrapper/QuorWindowAPI.h"
#include "Zembrax_Icon_Editor/EditedIcon.h"
#include "Zembrax_Icon_Editor/EditorText.h"
#include "Zembrax_Icon_Editor/IconEditMainFrame.h"

#include <climits>

using Quor_Wrapper::String;

namespace {

// Builds the controls of a modal dialog in the constructor, copies the user's choices into the
// object as its window is destroyed, and uses them to insert an image from the main frame's
// shortcut menu. The static window hook reaches the object through g_pInstance: WM_DESTROY leads
// to ReadBack, which fills the members that the getters return. The menu code therefore reads the
// getters after Run and before it deletes the dialog. A size that does not parse travels as -1 and
// is refused by the range check before any insertion. The menu code then activates the affected
// image and refreshes the editor.
CImageSizeAndDepthDlg* g_pInstance = NULL;

const WORD kAtomButton = 0x80;
const WORD kAtomEdit = 0x81;
const WORD kAtomStatic = 0x82;

// The whole number of a size field's text (spaces around it allowed), or -1: empty, letters, a
// sign or anything after the digits, or more than INT_MAX.
int ParseSizeText(const std::wstring& strText)
{
    // Only spaces and tabs are trimmed. A text made of nothing else has no start and counts as no
    // number.
    size_t nStart = strText.find_first_not_of(L" \t");
    if (nStart == std::wstring::npos)
        return -1;
    size_t nEnd = strText.find_last_not_of(L" \t") + 1;
    // The limit is tested after each digit, so the value is at most INT_MAX before it is
    // multiplied and the 64-bit sum cannot overflow. "2147483648" reaches 214748364, then
    // 2147483648, and yields -1; "016" yields 16.
    long long llValue = 0;
    for (size_t i = nStart; i < nEnd; i++) {
        wchar_t c = strText[i];
        if (c < L'0' || c > L'9')
            return -1;
        llValue = llValue * 10 + (c - L'0');
        if (llValue > INT_MAX)
            return -1;
    }
    return (int)llValue;
}

// Reads a custom size field: its number or -1, and its text, cut to kMaxFieldText characters
// (a longer text is no number either).
int ReadSizeEdit(HWND hDlg, int nId, std::wstring* pText)
{
    const int kMax = CImageSizeAndDepthDlg::kMaxFieldText;
    // With kMax at 32 the buffer holds 33 characters and the terminator. The one character beyond
    // the limit is what lets the size test below tell a longer text from one that just fits.
    wchar_t wszText[kMax + 2] = {};
    ::GetDlgItemTextW(hDlg, nId, wszText, kMax + 2);
    *pText = wszText;
    if (pText->size() > (size_t)kMax) {
        pText->resize(kMax);
        *pText += L"...";
        return -1;
    }
    return ParseSizeText(*pText);
}

bool IsRadioChecked(HWND hDlg, int nId)
{
    // A control that does not exist counts as not checked. The low bit of the button state is the
    // checked flag; the mask drops other bits such as focus and highlight.
    HWND hItem = ::GetDlgItem(hDlg, nId);
    return hItem && ::IsWindow(hItem) && (::SendMessageW(hItem, BM_GETSTATE, 0, 0) & 1) != 0;
}

// The sides of an icon image, in pixels.
const int kMinImageSide = 1;
const int kMaxImageSide = 255;

// The -1 of an unreadable field fails here as well, so callers need no separate test for it. 0 and
// 256 are refused, 1 and 255 pass.
bool IsImageSideAllowed(LONG lSide)
{
    return lSide >= kMinImageSide && lSide <= kMaxImageSide;
}

// A side as the refusal names it: the number, or the field's text in quotes when it holds none.
String SideText(LONG lSide, const std::wstring& strFieldText)
{
    // 0 is a number the user typed and is shown as such; only the negative marker falls back to
    // the quoted text, such as "abc".
    if (lSide >= 0)
        return String::Printf(16, L"%d", (int)lSide, 0, 0, 0, 0);
    return String((L"\"" + strFieldText + L"\"").c_str());
}

// Tells the user that a new image of this custom size is not added, and which sizes are.
void ShowImageSizeRefusal(HWND hWndOwner, const CImageSizeAndDepthDlg& dialog)
{
    // The preset sizes run from 8 to 48 and lie within the limits, so a refused size comes from
    // the custom fields and their texts belong to these sides.
    SIZE size = dialog.GetImageSize();
    String strWidth = SideText(size.cx, dialog.GetCustomWidthText());
    String strHeight = SideText(size.cy, dialog.GetCustomHeightText());
    String strMin = String::Printf(16, L"%d", kMinImageSide, 0, 0, 0, 0);
    String strMax = String::Printf(16, L"%d", kMaxImageSide, 0, 0, 0, 0);
    // The arguments fill {0} to {3} by position: width, height, smallest side, largest side. A
    // changed message must keep that numbering.
    String strText = String::Format(
        EDITOR_TEXT(L"DIALOG|AddImage|SizeRefused",
                    L"An image of {0} x {1} pixels cannot be added: width and height must each be a whole number "
                    L"from {2} to {3} pixels. No image was added.",
                    L"Message box text")
            .Value(),
        strWidth.Value(), strHeight.Value(), strMin.Value(), strMax.Value());
    Quor_Wrapper::CWnd::MessageBox(hWndOwner, strText,
                                   EDITOR_TEXT(L"DIALOG|AddImage|SizeRefusedCaption", L"Image size not allowed",
                                               L"Message box caption"),
                                   MB_ICONWARNING);
}

} // namespace

// Each half goes through WORD first, because a negative short would otherwise be sign-extended: x
// = -1 would set the upper 16 bits and destroy y. (210, 140) gives 0x008C00D2.
DWORD MakeShortPoint(short x, short y)
{
    return (DWORD)(WORD)x | ((DWORD)(WORD)y << 16);
}

DWORD MakeShortSize(short cx, short cy)
{
    return MakeShortPoint(cx, cy);
}

void SetShortPoint(DWORD& dwPair, short x, short y)
{
    dwPair = MakeShortPoint(x, y);
}

CImageSizeAndDepthDlg* CImageSizeAndDepthDlg::Construct(HWND hWndParent, const String& title, DWORD dwInitialSize,
                                                        DWORD dwBackground)
{
    return Construct(hWndParent, title.Value(), dwInitialSize, dwBackground);
}

CImageSizeAndDepthDlg* CImageSizeAndDepthDlg::Construct(HWND hWndParent, const wchar_t* wszTitle,
                                                        DWORD dwInitialSize, DWORD dwBackground)
{
    // The implementation is made first because the constructor hands it to the base class. Callers
    // must test the result for NULL.
    return Quor_Wrapper::Guarded([&] {
        void* pDialogImp =
            Quor_Wrapper::CDialog::ConstructDialogImplementation(hWndParent, wszTitle, dwInitialSize, dwBackground);
        return QUOR_NEW_CLIENT(CImageSizeAndDepthDlg, pDialogImp);
    });
}

CImageSizeAndDepthDlg* CImageSizeAndDepthDlg::GetInstance()
{
    return g_pInstance;
}

// The starting values match the choices the window opens with, 16 x 16 and 16 colours, and hold
// until ReadBack replaces them. A changed default must be changed here, in the control texts and
// in the WM_INITDIALOG case.
CImageSizeAndDepthDlg::CImageSizeAndDepthDlg(void* pDialogImp)
    : Quor_Wrapper::CDialog(pDialogImp),
      _wChosenSizeRadio(0),
      _nCustomWidth(16),
      _nCustomHeight(16),
      _nImageWidth(16),
      _nImageHeight(16),
      _wColorDepth(16),
      _strCustomWidthText(L"16"),
      _strCustomHeightText(L"16")
{
    // The hook is static and gets no object pointer, so this is its only way to the members. A
    // dialog constructed later takes the pointer over.
    g_pInstance = this;
    RegisterWindowProcPrependet(CImageSizeAndDepthDlg::DialogProcHook);

    const short m = 5;
    const short h = 14;
    // The layout follows from the packed size. For 210 x 140 the groups are 111 high, the buttons
    // start at y = 121, and the depth group starts at x = 154 and is 51 wide, ending 5 short of
    // the right edge.
    DWORD dwSize = (DWORD)GetInitialSize();
    const short W = (short)LOWORD(dwSize);
    const short H = (short)HIWORD(dwSize);
    const short nGroupWidth = 144;
    const short nGroupHeight = (short)(H - 3 * m - h);
    const short nButtonY = (short)(H - h - m);
    const short nDepthX = (short)(nGroupWidth + 2 * m);
    const short nDepthWidth = (short)(W - nGroupWidth - 3 * m);

    String strCancel = EDITOR_TEXT(L"DIALOG|AddImage", L"&Cancel", L"Button");
    String strOk = EDITOR_TEXT(L"DIALOG|AddImage", L"&OK", L"Button");
    String strHelp = EDITOR_TEXT(L"DIALOG|AddImage", L"&Help", L"Button");
    AddControl(0x50010000, 0, (short)(W - m - 50), nButtonY, 50, h, IDCANCEL, kAtomButton, strCancel.Value(), 0);
    AddControl(0x50010001, 0, (short)(W - 2 * m - 100), nButtonY, 50, h, IDOK, kAtomButton, strOk.Value(), 0);
    AddControl(0x50010000, 0, m, nButtonY, 50, h, IDC_HELP_BUTTON, kAtomButton, strHelp.Value(), 0);

    AddControl(0x50020007, 0, m, m, nGroupWidth, nGroupHeight, IDC_SIZE_GROUP, kAtomButton, L"Icon size", 0);
    static const wchar_t* const kSizeTexts[] = {
        L"08px * 08px", L"13px * 13px (menu icon)", L"16px * 16px (tool bar icon)", L"24px * 24px",
        L"32px * 32px", L"48px * 48px", L"Custom",
    };
    // Row k gets the id IDC_SIZE_08 + k, so the texts must stay in the order of the ids 101 to
    // 107. The last row is only 45 wide, from x = 10 to 55, which leaves room for the size fields
    // that start at 65.
    for (short k = 0; k < 7; k++) {
        DWORD dwStyle = k == 0 ? 0x50010009 : 0x50000009;
        short cx = k == 6 ? 45 : (short)(nGroupWidth - 2 * m);
        AddControl(dwStyle, 0, (short)(m + m), (short)(m + 7 + k * h), cx, (short)(h + 2), (WORD)(IDC_SIZE_08 + k),
                   kAtomButton, kSizeTexts[k], k == 2 ? 1 : 0);
    }
    // These follow the seventh row, whose radio starts at y = 96: the fields sit at 98 and their
    // labels at 99.
    const short nEditY = (short)(m + 6 * h + 9);
    const short nLabelY = (short)(m + 6 * h + 10);
    AddControl(0x50830000, 0, 65, nEditY, 20, h, IDC_CUSTOM_WIDTH, kAtomEdit, L"16", 0);
    AddControl(0x50020000, 0, 87, nLabelY, 15, (short)(h - 2), IDC_CUSTOM_WIDTH_LABEL, kAtomStatic, L"px *", 0);
    AddControl(0x50830000, 0, 105, nEditY, 20, h, IDC_CUSTOM_HEIGHT, kAtomEdit, L"16", 0);
    AddControl(0x50020000, 0, 127, nLabelY, 20, (short)(h - 2), IDC_CUSTOM_HEIGHT_LABEL, kAtomStatic, L"px", 0);

    AddControl(0x50020007, 0, nDepthX, m, nDepthWidth, nGroupHeight, IDC_DEPTH_GROUP, kAtomButton, L"Color depth", 0);
    AddControl(0x58010009, 0, (short)(nDepthX + m), (short)(m + 7), (short)(nDepthWidth - 2 * m), 16, IDC_DEPTH_16,
               kAtomButton, L"16", 1);
    AddControl(0x58000009, 0, (short)(nDepthX + m), (short)(m + h + 7), (short)(nDepthWidth - 2 * m), 16,
               IDC_DEPTH_256, kAtomButton, L"256", 0);
}

// The pointer is cleared only while it still names this object, so deleting an older dialog leaves
// a newer one connected.
CImageSizeAndDepthDlg::~CImageSizeAndDepthDlg()
{
    // The base destroys the window: its messages must not reach this half-destroyed object.
    if (g_pInstance == this)
        g_pInstance = NULL;
}

BOOLEAN CImageSizeAndDepthDlg::DialogProcHook(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    (void)lParam;
    // Called from the system's frames: nothing may leave this function as an exception.
    try {
        switch (uMsg) {
        // CheckRadioButton clears the other buttons of the id range it is given, which is why each
        // group's ids must be consecutive.
        case WM_INITDIALOG:
            ::CheckRadioButton(hWnd, IDC_SIZE_08, IDC_SIZE_CUSTOM, IDC_SIZE_16);
            ::CheckRadioButton(hWnd, IDC_DEPTH_16, IDC_DEPTH_256, IDC_DEPTH_16);
            break;
        case WM_COMMAND:
            // Typing a size chooses the custom size, whatever radio was checked.
            if (HIWORD(wParam) == EN_CHANGE &&
                (LOWORD(wParam) == IDC_CUSTOM_WIDTH || LOWORD(wParam) == IDC_CUSTOM_HEIGHT))
                ::CheckRadioButton(hWnd, IDC_SIZE_08, IDC_SIZE_CUSTOM, IDC_SIZE_CUSTOM);
            break;
        // The child controls still exist while their parent handles WM_DESTROY, so this is the
        // last chance to read them. It happens after Cancel too; the caller decides by the result
        // of Run.
        case WM_DESTROY:
            if (g_pInstance)
                g_pInstance->ReadBack(hWnd);
            break;
        default:
            break;
        }
    } catch (...) {
        Quor_Wrapper::CConsole::WriteError(L"CImageSizeAndDepthDlg::DialogProcHook: Unexpected failure.\n");
    }
    return TRUE;
}

void CImageSizeAndDepthDlg::ReadBack(HWND hDlg)
{
    // 0 stands for no checked radio and is then treated like the custom size.
    _wChosenSizeRadio = 0;
    for (int nId = IDC_SIZE_08; nId <= IDC_SIZE_CUSTOM; nId++) {
        if (IsRadioChecked(hDlg, nId)) {
            _wChosenSizeRadio = (WORD)nId;
            break;
        }
    }
    // The fields are read even when a preset is chosen, so GetCustomSize and the text getters
    // match what the window held.
    _nCustomWidth = ReadSizeEdit(hDlg, IDC_CUSTOM_WIDTH, &_strCustomWidthText);
    _nCustomHeight = ReadSizeEdit(hDlg, IDC_CUSTOM_HEIGHT, &_strCustomHeightText);
    int nSide = 0;
    switch (_wChosenSizeRadio) {
    case IDC_SIZE_08: nSide = 8; break;
    case IDC_SIZE_13: nSide = 13; break;
    case IDC_SIZE_16: nSide = 16; break;
    case IDC_SIZE_24: nSide = 24; break;
    case IDC_SIZE_32: nSide = 32; break;
    case IDC_SIZE_48: nSide = 48; break;
    default: break;
    }
    // A preset gives a square image. Otherwise the fields count separately, -1 included: "20" and
    // "abc" give 20 and -1.
    if (nSide > 0) {
        _nImageWidth = nSide;
        _nImageHeight = nSide;
    } else {
        _nImageWidth = _nCustomWidth;
        _nImageHeight = _nCustomHeight;
    }
    _wColorDepth = IsRadioChecked(hDlg, IDC_DEPTH_256) ? 256 : 16;
}

// ---------------------------------------------------------------------------------------------
// The image shortcut menu of the main frame
// ---------------------------------------------------------------------------------------------

void CIconEditMainFrame::ShowImageShortcutMenu(UINT uButtonId)
{
    // Everything below uses the icon without testing it again.
    if (!_pEditedIcon)
        return;
    HWND hWnd = GetFrameHWnd();
    String strUp = EDITOR_TEXT(L"MAINFRAME|ShortcutMenu", L"Move up", L"Menu item");
    String strAppend = EDITOR_TEXT(L"MAINFRAME|ShortcutMenu", L"Append image", L"Menu item");
    String strDelete = EDITOR_TEXT(L"MAINFRAME|ShortcutMenu", L"Delete image", L"Menu item");
    String strDown = EDITOR_TEXT(L"MAINFRAME|ShortcutMenu", L"Move down", L"Menu item");

    Quor_Wrapper::CShortcutMenu* pMenu = QUOR_NEW_CLIENT(Quor_Wrapper::CShortcutMenu, GetImplementation());
    // Stays 0 when the menu is dismissed without a choice, and the switch below then does nothing.
    UINT uChosen = 0;
    try {
        pMenu->AppendMenuEntry(IDC_IMAGE_MOVE_UP, strUp);
        pMenu->AppendMenuEntry(IDC_IMAGE_APPEND, strAppend);
        pMenu->AppendMenuEntry(IDC_IMAGE_DELETE, strDelete);
        pMenu->AppendMenuEntry(IDC_IMAGE_MOVE_DOWN, strDown);

        int nCount = _pEditedIcon->GetImageCount();
        int nButton = (int)LOWORD(uButtonId);
        // The start button stands for the place before the first image, not for an image, so only
        // appending stays available.
        if (nButton == (int)IDC_IMAGEBUTTON_START) {
            pMenu->EnableMenuItem(IDC_IMAGE_MOVE_UP, MF_GRAYED);
            pMenu->EnableMenuItem(IDC_IMAGE_DELETE, MF_GRAYED);
            pMenu->EnableMenuItem(IDC_IMAGE_MOVE_DOWN, MF_GRAYED);
        }
        if (nButton == (int)IDC_IMAGEBUTTON_FIRST)
            pMenu->EnableMenuItem(IDC_IMAGE_MOVE_UP, MF_GRAYED);
        // The difference is the image's index. With three images, index 2 is the last and cannot
        // move down.
        if (nButton - (int)IDC_IMAGEBUTTON_FIRST >= nCount - 1)
            pMenu->EnableMenuItem(IDC_IMAGE_MOVE_DOWN, MF_GRAYED);
        if (nCount == 1)
            pMenu->EnableMenuItem(IDC_IMAGE_DELETE, MF_GRAYED);

        POINT pt = {0, 0};
        ::GetCursorPos(&pt);
        // TPM_RETURNCMD makes the call return the chosen id instead of sending a command, so the
        // menu can be deleted before the choice is carried out.
        uChosen = (UINT)pMenu->Track(TPM_RETURNCMD | TPM_RIGHTBUTTON, pt.x, pt.y);
    } catch (...) {
        DeleteClient(pMenu);
        throw;
    }
    DeleteClient(pMenu);

    // The button determines where a new image goes: the start button gives 0, the front. Moving
    // and deleting work on the active image instead.
    int nInsertPosition = (int)LOWORD(uButtonId) - (int)IDC_IMAGEBUTTON_START;
    int nActive = _pEditedIcon->GetActiveImageIndex();
    int nCount = _pEditedIcon->GetImageCount();
    // -1 means that no image needs activating. The two flags keep a changed number of images apart
    // from a mere change of order.
    int nNewIndex = -1;
    bool bListChanged = false;
    bool bMoved = false;
    switch (uChosen) {
    case IDC_IMAGE_MOVE_UP:
        if (nActive > 0) {
            // The index follows the moved image, so the same picture stays active after the swap.
            _pEditedIcon->SwapImage(nActive, nActive - 1);
            nNewIndex = nActive - 1;
            bMoved = true;
        }
        break;
    case IDC_IMAGE_MOVE_DOWN:
        if (nActive + 1 < nCount) {
            _pEditedIcon->SwapImage(nActive, nActive + 1);
            nNewIndex = nActive + 1;
            bMoved = true;
        }
        break;
    case IDC_IMAGE_DELETE:
        if (nCount > 1) {
            // The pixel editor lets go of the image before it is freed: it takes the image that
            // becomes active (the one before, or the next one for the first image).
            if (_pPixelEdit)
                _pPixelEdit->SetIconImage(_pEditedIcon->GetImage(nActive > 0 ? nActive - 1 : 1));
            _pEditedIcon->RemoveImage(nActive);
            // The count shows whether the image was really removed; if not, the pixel editor gets
            // the still active image back.
            if (_pEditedIcon->GetImageCount() < nCount) {
                // Deleting index 2 activates 1. Deleting index 0 activates 0 again, now held by
                // the image that was at index 1 and that the pixel editor already has.
                nNewIndex = nActive > 0 ? nActive - 1 : 0;
                bListChanged = true;
            } else if (_pPixelEdit) {
                _pPixelEdit->SetIconImage(_pEditedIcon->GetImage(nActive));
            }
        }
        break;
    case IDC_IMAGE_APPEND: {
        String strTitle = EDITOR_TEXT(L"DIALOG|AddImage", L"Add new image", L"Title");
        CImageSizeAndDepthDlg* pDialog =
            CImageSizeAndDepthDlg::Construct(hWnd, strTitle, MakeShortSize(210, 140), COLOR_BTNFACE);
        if (!pDialog)
            break;
        try {
            if (pDialog->Run(true) == IDOK) {
                SIZE size = pDialog->GetImageSize();
                if (!IsImageSideAllowed(size.cx) || !IsImageSideAllowed(size.cy)) {
                    ShowImageSizeRefusal(hWnd, *pDialog);
                } else {
                    int nIndex = _pEditedIcon->InsertImage(nInsertPosition, (int)size.cx, (int)size.cy,
                                                           pDialog->GetColorDepth());
                    // A negative index means nothing was inserted, so the active image and the
                    // display stay as they are.
                    if (nIndex >= 0) {
                        nNewIndex = nIndex;
                        bListChanged = true;
                    }
                }
            }
        } catch (...) {
            DeleteClient(pDialog);
            throw;
        }
        DeleteClient(pDialog);
        break;
    }
    default:
        break;
    }
    // The new index must be accepted before the refresh, which would otherwise show the wrong
    // active image. The refresh is also told whether the number of images changed or only their
    // order.
    if ((bListChanged || bMoved) && nNewIndex >= 0 && _pEditedIcon->SetActiveImageIndex(nNewIndex) >= 0)
        RefreshEditor(hWnd, true, bListChanged, true);
}
