// The add-image dialog's custom size fields: what is read back from them, the refusal of a field
// that holds no whole number, and the custom size chosen by typing into a field.
#include <windows.h>

#include <string>

#include "Zembrax_Icon_Editor/EditedIcon.h"
#include "Zembrax_Icon_Editor/IconEditMainFrame.h"
#include "Zembrax_Icon_Editor/ImageSizeAndDepthDlg.h"
#include "tests/editor/EditorTestSupport.h"

using namespace EditorTest;

namespace {

const int kCustomRadio = 107;
const int kWidthField = 108;
const int kHeightField = 110;

// Chooses "Append image" in the next shortcut menu with the keyboard.
class CAppendChooser {
public:
    CAppendChooser()
        : _ticker(60, [this] { Tick(); })
    {
    }

private:
    void Tick()
    {
        std::vector<HWND> popups = ThreadWindowsOfClass(L"#32768");
        if (popups.empty())
            return;
        if (_ticker.GetElapsedMs() > 5000) {
            ::EndMenu();
            return;
        }
        HMENU hMenu = (HMENU)::SendMessageW(popups[0], MN_GETHMENU, 0, 0);
        if (!hMenu)
            return;
        UINT uHilited = 0;
        for (int i = 0; i < ::GetMenuItemCount(hMenu); i++) {
            if (::GetMenuState(hMenu, (UINT)i, MF_BYPOSITION) & MF_HILITE)
                uHilited = ::GetMenuItemID(hMenu, i);
        }
        ::PostMessageW(popups[0], WM_KEYDOWN, uHilited == IDC_IMAGE_APPEND ? VK_RETURN : VK_DOWN, 0);
    }

    CTicker _ticker;
};

// Types into a dialog's edit as the keyboard does: its text selected, then one WM_CHAR a character.
void TypeInto(HWND hDlg, int nId, const std::wstring& strText)
{
    HWND hEdit = ::GetDlgItem(hDlg, nId);
    ::SetFocus(hEdit);
    ::SendMessageW(hEdit, EM_SETSEL, 0, -1);
    for (wchar_t c : strText)
        ::SendMessageW(hEdit, WM_CHAR, (WPARAM)c, 1);
}

std::string Shown(const std::wstring& str)
{
    return std::string(str.begin(), str.end());
}

// A field's text as the dialog keeps it: cut to its bound, with "..." when cut.
std::wstring ReadText(const std::wstring& strText)
{
    const size_t nMax = CImageSizeAndDepthDlg::kMaxFieldText;
    return strText.size() <= nMax ? strText : strText.substr(0, nMax) + L"...";
}

} // namespace

// The dialog by itself, with Custom and the field texts: the number of each field or -1, and the
// text as it was read.
TEST_F(EditorFrame, AddImageDialogReadsBackTheCustomSizeFields)
{
    struct Case {
        std::wstring strText;
        LONG lSide;
    };
    const Case kCases[] = {
        {L"", -1},
        {L"abc", -1},
        {L"3x", -1},
        {L"x3", -1},
        {L"-4", -1},
        {L"+4", -1},
        {L"2 0", -1},
        {L"99999999999", -1},
        {L"2147483648", -1},
        {L" 20", 20},
        {L"20 ", 20},
        {L"020", 20},
        {L"20", 20},
        {L"0", 0},
        {L"2147483647", 2147483647},
        {std::wstring(40, L'1'), -1},
        {std::wstring(32, L'1'), -1},
    };
    // Two cases a dialog: one in the width field, the next in the height field.
    const size_t nCases = sizeof(kCases) / sizeof(kCases[0]);
    for (size_t i = 0; i < nCases; i += 2) {
        const Case& w = kCases[i];
        const Case& h = kCases[i + 1 < nCases ? i + 1 : 0];
        const std::string strCase = "'" + Shown(w.strText) + "' x '" + Shown(h.strText) + "'";
        CImageSizeAndDepthDlg* pDialog =
            CImageSizeAndDepthDlg::Construct(_hWnd, L"Add new image", MakeShortSize(210, 140), COLOR_BTNFACE);
        ASSERT_NE(pDialog, nullptr);
        CDialogAnswer answer(L"Add new image", IDOK, [&](HWND hDlg) {
            ::SetDlgItemTextW(hDlg, kWidthField, w.strText.c_str());
            ::SetDlgItemTextW(hDlg, kHeightField, h.strText.c_str());
            ::CheckRadioButton(hDlg, 101, kCustomRadio, kCustomRadio);
        });
        EXPECT_EQ(pDialog->Run(true), IDOK) << strCase;
        EXPECT_TRUE(answer.Answered()) << strCase;
        EXPECT_EQ(pDialog->GetCustomSize().cx, w.lSide) << strCase;
        EXPECT_EQ(pDialog->GetCustomSize().cy, h.lSide) << strCase;
        EXPECT_EQ(pDialog->GetImageSize().cx, w.lSide) << strCase;
        EXPECT_EQ(pDialog->GetImageSize().cy, h.lSide) << strCase;
        EXPECT_EQ(pDialog->GetCustomWidthText(), ReadText(w.strText)) << strCase;
        EXPECT_EQ(pDialog->GetCustomHeightText(), ReadText(h.strText)) << strCase;
        DeleteClient(pDialog);
    }
}

// Through the shortcut menu: a size field without a whole number is refused as a size out of
// range is, naming the field's text; nothing is added. Sizes with spaces around are added.
TEST_F(EditorFrame, AddImageRefusesSizeFieldsWithoutAWholeNumber)
{
    struct Case {
        const wchar_t* wszWidth;
        const wchar_t* wszHeight;
        const wchar_t* wszNamed;  // the size the message names; NULL: the image is added
    };
    const Case kCases[] = {
        {L"", L"", L"\"\" x \"\" pixels"},
        {L"abc", L"xyz", L"\"abc\" x \"xyz\" pixels"},
        {L"3x", L"16", L"\"3x\" x 16 pixels"},
        {L"-4", L"16", L"\"-4\" x 16 pixels"},
        {L"20", L"99999999999", L"20 x \"99999999999\" pixels"},
        // The text is shown as typed, cut to its bound: no placeholder of the message is filled in.
        {L"{1}", L"16", L"\"{1}\" x 16 pixels"},
        {L"1234567890abcdefghij1234567890abcdefghij", L"16",
         L"\"1234567890abcdefghij1234567890ab...\" x 16 pixels"},
        // Last, since each adds an image.
        {L" 20", L"30 ", NULL},
        {L"20", L"30", NULL},
    };
    for (const Case& c : kCases) {
        const std::string strCase = Shown(std::wstring(L"'") + c.wszWidth + L"' x '" + c.wszHeight + L"'");
        CDialogAnswer dialog(L"Add new image", IDOK, [&](HWND hDlg) {
            ::SetDlgItemTextW(hDlg, kWidthField, c.wszWidth);
            ::SetDlgItemTextW(hDlg, kHeightField, c.wszHeight);
            ::CheckRadioButton(hDlg, 101, kCustomRadio, kCustomRadio);
        });
        CAppendChooser menu;
        HWND hOwner = NULL;
        CDialogAnswer refusal(L"Image size not allowed", IDOK, [&](HWND hMessage) {
            hOwner = ::GetWindow(hMessage, GW_OWNER);
        });
        const int nCount = ImageCount();
        const std::vector<BYTE> active = ImageBytes(ActiveImageRecord());
        _pFrame->ShowImageShortcutMenu(IDC_IMAGEBUTTON_FIRST);
        ASSERT_TRUE(dialog.Answered()) << strCase;
        if (!c.wszNamed) {
            PumpFor(300);
            EXPECT_FALSE(refusal.Answered()) << strCase;
            ASSERT_EQ(ImageCount(), nCount + 1) << strCase;
            EXPECT_EQ(ActiveImageRecord()->iiHeader.biWidth, 20) << strCase;
            EXPECT_EQ(ActiveImageRecord()->iiHeader.biHeight, 30) << strCase;
            continue;
        }
        ASSERT_TRUE(refusal.Answered()) << strCase;
        const std::wstring& strText = refusal.SeenText();
        EXPECT_NE(strText.find(std::wstring(L"An image of ") + c.wszNamed), std::wstring::npos)
            << strCase << ": " << Shown(strText);
        EXPECT_NE(strText.find(L"whole number from 1 to 255 pixels"), std::wstring::npos) << Shown(strText);
        EXPECT_EQ(hOwner, _hWnd) << strCase;
        EXPECT_EQ(ImageCount(), nCount) << strCase;
        EXPECT_EQ(ActiveImage(), 0);
        EXPECT_EQ(ImageBytes(ActiveImageRecord()), active);
    }
}

// Typing into a size field, with the 16 x 16 radio still checked as the dialog starts, chooses
// Custom: the typed size is added. A fixed size checked after typing wins.
TEST_F(EditorFrame, TypingIntoASizeFieldChoosesCustom)
{
    struct Case {
        int nRadioAfterTyping;  // 0: none checked after typing
        LONG lWidth;
        LONG lHeight;
    };
    const Case kCases[] = {
        {0, 20, 30},
        {105, 32, 32},
    };
    for (const Case& c : kCases) {
        bool bStartedOnDefault = false;
        bool bCustomAfterWidth = false;
        CDialogAnswer dialog(L"Add new image", IDOK, [&](HWND hDlg) {
            bStartedOnDefault = ::IsDlgButtonChecked(hDlg, 103) == BST_CHECKED &&
                                ::IsDlgButtonChecked(hDlg, kCustomRadio) == BST_UNCHECKED;
            TypeInto(hDlg, kWidthField, L"20");
            bCustomAfterWidth = ::IsDlgButtonChecked(hDlg, kCustomRadio) == BST_CHECKED &&
                                ::IsDlgButtonChecked(hDlg, 103) == BST_UNCHECKED;
            TypeInto(hDlg, kHeightField, L"30");
            if (c.nRadioAfterTyping)
                ::CheckRadioButton(hDlg, 101, kCustomRadio, c.nRadioAfterTyping);
        });
        CAppendChooser menu;
        const int nCount = ImageCount();
        _pFrame->ShowImageShortcutMenu(IDC_IMAGEBUTTON_FIRST);
        ASSERT_TRUE(dialog.Answered());
        EXPECT_TRUE(bStartedOnDefault);
        EXPECT_TRUE(bCustomAfterWidth);
        ASSERT_EQ(ImageCount(), nCount + 1);
        EXPECT_EQ(ActiveImage(), 1);
        EXPECT_EQ(ActiveImageRecord()->iiHeader.biWidth, c.lWidth) << c.nRadioAfterTyping;
        EXPECT_EQ(ActiveImageRecord()->iiHeader.biHeight, c.lHeight) << c.nRadioAfterTyping;
    }
}
