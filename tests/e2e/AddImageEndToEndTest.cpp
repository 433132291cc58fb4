// The add-image dialog through the program's real window: custom sizes that are no numbers are
// refused with a message and add nothing; sizes typed on the keyboard before Custom is chosen add
// an image of that size, which the saved file holds.
#include "tests/e2e/EndToEndFixture.h"

using namespace EndToEnd;

namespace {

// Control identifiers in the add-image dialog. They must agree with the dialog the editor shows,
// since GetDlgItem finds the controls by these numbers alone.
const int kSize16Radio = 103;
const int kCustomRadio = 107;
const int kWidthField = 108;
const int kHeightField = 110;

// A control that does not exist reads as unchecked: GetDlgItem gives NULL and sending to it
// answers 0. A false answer is therefore only meaningful for a control known to exist.
bool IsChecked(HWND hDlg, int nId)
{
    return ::SendMessageW(::GetDlgItem(hDlg, nId), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

} // namespace

TEST_F(EditorEndToEnd, AddImageRefusesSizesThatAreNoNumbers)
{
    // Exactly one image at the start, so a button at index 1 can later only mean that an image was
    // added.
    ASSERT_NE(_editor.ImageButton(0), (HWND)NULL);
    ASSERT_EQ(_editor.ImageButton(1), (HWND)NULL);
    struct Case {
        const wchar_t* wszWidth;
        const wchar_t* wszHeight;
        const wchar_t* wszNamed;
    };
    // The message has to quote both fields as typed; empty fields appear as a pair of quotes with
    // nothing between.
    const Case kCases[] = {
        {L"", L"", L"An image of \"\" x \"\" pixels"},
        {L"abc", L"xyz", L"An image of \"abc\" x \"xyz\" pixels"},
    };
    for (const Case& c : kCases) {
        const std::string strCase = Narrow(std::wstring(L"'") + c.wszWidth + L"' x '" + c.wszHeight + L"'");
        _editor.RightClickImageButton(0);
        ASSERT_TRUE(_editor.ChooseShortcutMenuItem(kMenuAppend)) << strCase;
        HWND hAdd = _editor.WaitForWindow(L"#32770", L"Add new image");
        ASSERT_NE(hAdd, (HWND)NULL) << strCase;
        ::SendMessageW(::GetDlgItem(hAdd, kCustomRadio), BM_CLICK, 0, 0);
        ASSERT_TRUE(_editor.TypeText(hAdd, kWidthField, c.wszWidth)) << strCase;
        ASSERT_TRUE(_editor.TypeText(hAdd, kHeightField, c.wszHeight)) << strCase;
        _editor.PressButton(hAdd, IDOK);

        HWND hRefusal = _editor.WaitForMessageBoxWith(c.wszNamed);
        ASSERT_NE(hRefusal, (HWND)NULL) << strCase << ": no refusal";
        EXPECT_EQ(TextOf(hRefusal), L"Image size not allowed");
        EXPECT_NE(ChildTexts(hRefusal, L"Static").find(L"No image was added."), std::wstring::npos);
        // The refusal belongs to the main window and the dialog is already gone, so the user
        // starts again from the menu rather than correcting the fields.
        EXPECT_EQ(::GetWindow(hRefusal, GW_OWNER), _editor.Frame());
        EXPECT_FALSE(::IsWindow(hAdd));
        _editor.PressButton(hRefusal, IDOK);
        // The box must be gone and the editor idle before the buttons are looked at, or an image
        // added late would be missed; the next case also needs the main window free again.
        ASSERT_TRUE(WaitFor([&] { return !::IsWindow(hRefusal); })) << strCase;
        ASSERT_TRUE(_editor.WaitUntilIdle());
        EXPECT_EQ(_editor.ImageButton(1), (HWND)NULL) << strCase << ": an image was added";
        EXPECT_EQ(TextOf(_editor.ImageButton(0)), L"16 x 16 @ 16");
    }
    QuitCleanly();
}

// The keyboard only: Tab from where the dialog starts to the width field, type, Tab, type, Enter.
// The 16 x 16 radio is never left by hand; typing a size chooses Custom.
TEST_F(EditorEndToEnd, SizesTypedBeforeCustomIsChosenAddThatImage)
{
    _editor.RightClickImageButton(0);
    ASSERT_TRUE(_editor.ChooseShortcutMenuItem(kMenuAppend));
    HWND hAdd = _editor.WaitForWindow(L"#32770", L"Add new image");
    ASSERT_NE(hAdd, (HWND)NULL);
    // PressKey names no window, so the dialog needs the focus before any key is sent.
    ASSERT_TRUE(_editor.BringWindowToFront(hAdd));
    HWND hWidth = ::GetDlgItem(hAdd, kWidthField);
    HWND hHeight = ::GetDlgItem(hAdd, kHeightField);
    ASSERT_TRUE(hWidth && hHeight);
    EXPECT_TRUE(IsChecked(hAdd, kSize16Radio));

    // At most 12 Tabs, so a field that cannot be reached ends in the assertion below instead of an
    // endless loop. Waiting for the focus to move before the next Tab keeps a slow change from
    // sending one Tab too many.
    for (int i = 0; i < 12 && _editor.FocusedWindow() != hWidth; i++) {
        HWND hBefore = _editor.FocusedWindow();
        ASSERT_TRUE(_editor.PressKey(VK_TAB));
        WaitFor([&] { return _editor.FocusedWindow() != hBefore; }, 2000);
    }
    ASSERT_EQ(_editor.FocusedWindow(), hWidth) << "Tab did not reach the width field";
    // Reaching the field does not choose Custom by itself; checked before typing, so the change
    // seen below comes from the digits.
    EXPECT_FALSE(IsChecked(hAdd, kCustomRadio));
    // Tab selects the field's text, so the typed digits replace it.
    ASSERT_TRUE(_editor.PressKey('2'));
    ASSERT_TRUE(_editor.PressKey('0'));
    ASSERT_TRUE(WaitFor([&] { return TextOf(hWidth) == L"20"; }, 5000)) << Narrow(TextOf(hWidth));
    EXPECT_TRUE(IsChecked(hAdd, kCustomRadio));
    EXPECT_FALSE(IsChecked(hAdd, kSize16Radio));
    ASSERT_TRUE(_editor.PressKey(VK_TAB));
    ASSERT_TRUE(WaitFor([&] { return _editor.FocusedWindow() == hHeight; }, 5000));
    ASSERT_TRUE(_editor.PressKey('3'));
    ASSERT_TRUE(_editor.PressKey('0'));
    ASSERT_TRUE(WaitFor([&] { return TextOf(hHeight) == L"30"; }, 5000)) << Narrow(TextOf(hHeight));
    ASSERT_TRUE(_editor.PressKey(VK_RETURN));
    ASSERT_TRUE(WaitFor([&] { return !::IsWindow(hAdd); })) << "Enter did not end the dialog";

    ASSERT_TRUE(WaitFor([&] { return _editor.ImageButton(1) != NULL; })) << "no button for the new image";
    EXPECT_EQ(TextOf(_editor.ImageButton(1)), L"20 x 30 @ 16");
    std::wstring strSaved = _dir.File(L"typed.ico");
    // An ASSERT that fails inside a helper leaves only the helper; this wrapper ends the test as
    // well.
    ASSERT_NO_FATAL_FAILURE(SaveAs(strSaved));
    ASSERT_TRUE(_editor.WaitUntilIdle());
    std::vector<ImageModel> images;
    std::string strError;
    // Reading is repeated until the file holds both images, as the save may still be under way.
    ASSERT_TRUE(WaitFor([&] { return ReadWithLibrary(strSaved, &images, &strError) && images.size() == 2; }))
        << strError;
    EXPECT_EQ(images[0].nWidth, 16);
    EXPECT_EQ(images[0].nHeight, 16);
    EXPECT_EQ(images[1].nWidth, 20);
    EXPECT_EQ(images[1].nHeight, 30);
    // The button counts colours, the file counts bits per pixel: 4 bits give the 16 in "20 x 30 @
    // 16".
    EXPECT_EQ(images[1].nBitCount, 4);
    QuitCleanly();
}
