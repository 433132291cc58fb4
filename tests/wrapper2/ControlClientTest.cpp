// Control client classes over real controls on a hidden parent window.
#include "Quor_Wrapper/QuorWindowAPI.h"
#include "Quor_Wrapper/QuorWndButtonAPI.h"
#include "QUOR/AllocationRegistry.h"
#include "tests/common/CaptureSinks.h"
#include "tests/common/ThrownText.h"
#include "tests/wrapper2/WrapperTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using Quor::CAllocationRegistry;
using namespace Quor_Wrapper;

namespace {

using QuorTest::ThrownText;

// The hook is a plain function without a context argument, so it passes what it saw to the test
// through this global. Reset it before sending, or an old value could pass for a new one.
LPARAM g_lBlankSeen = 0;

// Called from the system's dispatch: nothing may leave it.
BOOLEAN BlankHook(HWND, UINT uMsg, WPARAM, LPARAM lParam)
{
    try {
        // Reacts to one private message, so the ordinary window traffic cannot overwrite the
        // recorded value.
        if (uMsg == WM_APP + 3)
            g_lBlankSeen = lParam;
    } catch (...) {
    }
    return TRUE;
}

// Deletes a factory-made client object the way the program does; the control stays.
template <class C>
void ReleaseClient(C* pClient)
{
    // Deletes the client as its concrete type C and takes it out of the registry. The library
    // control is not touched, which is why the fixture can still destruct it afterwards.
    DestructUniqueClient(pClient);
}

// A client object whose library pointer was let go, for the NULL-member paths.
template <class C>
class CReleased : public C {
public:
    // The constructors of the client classes refuse null, so the base is given the address of a
    // dummy and the pointer is cleared straight afterwards. From then on the object behaves like a
    // client that has lost its control.
    CReleased() : C(&_nDummy) { this->_pGenericWindowImp = nullptr; }

private:
    // Initialised only after the base class has run, which does no harm because just its address
    // is passed on.
    int _nDummy = 0;
};

// Owns the hidden parent window and the library controls made in a test. The client objects are
// not owned here: a test releases them itself, and Keep has stored the library pointer by then.
class ControlClients : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Windows first, then the library objects.
        _parent.Destroy();
        // Destroying the parent takes its child windows along, so no window refers to a control
        // object any more when that object is destructed.
        for (Quor::CWnd* p : _controls)
            EXPECT_TRUE(CWnd_Destruct(p));
        // Empties the message queue so that leftovers of this test do not arrive during the next
        // one.
        WrapperTest::DrainMessages();
    }
    // Keeps the library control for the tear-down.
    template <class C>
    C* Keep(C* pClient)
    {
        // Reads the library pointer while the client is still alive. A null client is passed
        // through unrecorded, so the assertion after the call reports the failed construction.
        if (pClient != nullptr)
            _controls.push_back(pClient->GetImplementation());
        return pClient;
    }

    WrapperTest::CHiddenParent _parent;
    // One entry for each kept control. A test that destructs a control early has to remove its
    // entry, or TearDown would destruct it again.
    std::vector<Quor::CWnd*> _controls;
};

} // namespace

TEST_F(ControlClients, PixelEditorClientZoomsEditsUndoesAndReportsItsSelection)
{
    Quor::CIcon* pIcon = CIcon_ConstructInitialIcon(16, 16, 16, NULL);
    ASSERT_NE(pIcon, (Quor::CIcon*)NULL);
    POINT pt = {0, 0};
    SIZE size = {200, 200};
    CPixelEdit* pEdit = Keep(CPixelEdit::ConstructIconEditor(_parent.Get(), 21, pt, size));
    ASSERT_NE(pEdit, (CPixelEdit*)NULL);
    EXPECT_TRUE(CAllocationRegistry::IsObjectRegistered(pEdit));
    EXPECT_TRUE(CPixelEdit::CheckType(pEdit->GetImplementation()));
    EXPECT_EQ(::GetDlgCtrlID(pEdit->GetHWnd()), 21);

    // The image belongs to the icon, and the editor returns this same address later instead of a
    // copy. The icon must therefore outlive the editor.
    ICONIMAGE* pImage = CIcon_GetImage(pIcon, 0);
    ASSERT_NE(pImage, (ICONIMAGE*)NULL);
    EXPECT_TRUE(pEdit->SetIconImage(pImage));
    EXPECT_EQ(pEdit->GetIconImage(), pImage);
    pEdit->SetZoom(8);
    EXPECT_EQ(pEdit->GetZoom(), 8);

    DWORD dwBefore = 0;
    BYTE bMaskBefore = 0;
    ASSERT_TRUE(pEdit->GetPixel(2, 3, &dwBefore, &bMaskBefore));
    // Gives a colour index under 16 that always differs from the old one, for instance 14 + 5 =
    // 19, which becomes 3. The write can thus not go unnoticed.
    const DWORD dwNew = (dwBefore + 5) % 16;
    // Earlier steps would spoil the counts below, so the chain starts empty and SetPixel accounts
    // for the single entry.
    pEdit->ClearUndoChain();
    EXPECT_TRUE(pEdit->SetPixel(2, 3, dwNew, 0, 0));
    // The start values 99 and 9 are not what the test expects back, so they show that GetPixel
    // filled in both outputs.
    DWORD dwColor = 99;
    BYTE bMask = 9;
    ASSERT_TRUE(pEdit->GetPixel(2, 3, &dwColor, &bMask));
    EXPECT_EQ(dwColor, dwNew);
    EXPECT_EQ(bMask, 0);
    EXPECT_EQ(pEdit->CountUndoChain(), 1);
    // Undo brings back the old colour and leaves one step in the redo chain. Redo then applies
    // that step again.
    EXPECT_TRUE(pEdit->Undo());
    ASSERT_TRUE(pEdit->GetPixel(2, 3, &dwColor, &bMask));
    EXPECT_EQ(dwColor, dwBefore);
    EXPECT_EQ(pEdit->CountRedoChain(), 1);
    EXPECT_TRUE(pEdit->Redo());
    ASSERT_TRUE(pEdit->GetPixel(2, 3, &dwColor, &bMask));
    EXPECT_EQ(dwColor, dwNew);

    // The three colour parts differ, so a swapped byte order would show when the value is read
    // back.
    EXPECT_TRUE(pEdit->SetPaletteColor(4, RGB(10, 20, 30)));
    DWORD dwPalette = 0;
    EXPECT_TRUE(pEdit->GetPaletteColor(4, &dwPalette));
    EXPECT_EQ(dwPalette, (DWORD)RGB(10, 20, 30));

    // The rectangle is the two points as they are, not normalised.
    EXPECT_TRUE(pEdit->SetSelectionOrigin(9, 8));
    EXPECT_TRUE(pEdit->SetSelectionTerminus(1, 2));
    // The origin lies to the right of and below the terminus, so left is 9 and right is 1. Right
    // minus left gives -8, and code that needs a width has to order the corners first.
    RECT rc = pEdit->GetSelectionRectangle();
    EXPECT_EQ(rc.left, 9);
    EXPECT_EQ(rc.top, 8);
    EXPECT_EQ(rc.right, 1);
    EXPECT_EQ(rc.bottom, 2);

    // Only the client goes here. The editor itself is still the last entry in _controls.
    ReleaseClient(pEdit);
    // The editor holds the icon's image: its window and object go before the icon.
    _parent.Destroy();
    // The editor is the only kept control, so back() is the right one. Removing it leaves TearDown
    // an empty list, and the parent's Destroy is simply called a second time there.
    EXPECT_TRUE(CWnd_Destruct(_controls.back()));
    _controls.pop_back();
    EXPECT_TRUE(CIcon_Destruct(pIcon));
}

TEST_F(ControlClients, ColorPickerBlankAndStaticClientsDriveTheirControls)
{
    POINT pt = {0, 0};
    SIZE size = {160, 40};
    CColorPicker* pPicker = Keep(CColorPicker::ConstructColorPicker(_parent.Get(), 31, pt, size, 8, 2, COLOR_BTNFACE, 0));
    ASSERT_NE(pPicker, (CColorPicker*)NULL);
    SIZE cells = pPicker->GetCellCount();
    EXPECT_EQ(cells.cx, 8);
    EXPECT_EQ(cells.cy, 2);
    SIZE newCells = {4, 3};
    // The setter returns the count it replaces. With 4 by 3 there are now 12 cells, so the valid
    // indexes for the calls below run from 0 to 11.
    SIZE previous = pPicker->SetCellCount(newCells);
    EXPECT_EQ(previous.cx, 8);
    EXPECT_EQ(previous.cy, 2);
    cells = pPicker->GetCellCount();
    EXPECT_EQ(cells.cx, 4);
    EXPECT_EQ(cells.cy, 3);
    pPicker->SetActiveColorIndex(5);
    EXPECT_EQ(pPicker->GetActiveColorIndex(), 5);
    pPicker->SetActiveColorIndex(12); // outside the 12 cells: refused
    EXPECT_EQ(pPicker->GetActiveColorIndex(), 5);
    pPicker->SetColor(5, RGB(1, 2, 3));
    EXPECT_EQ(pPicker->GetColor(5), RGB(1, 2, 3));

    CBlank* pBlank = Keep(CBlank::ConstructPlane(_parent.Get(), 32, 0, 50, 100, 50, true));
    ASSERT_NE(pBlank, (CBlank*)NULL);
    EXPECT_TRUE(CBlank::CheckType(pBlank->GetImplementation()));
    // No layouter has been given to this window, so the client answers null rather than throwing.
    EXPECT_EQ(pBlank->GetLayouter(), nullptr);
    HWND hBlank = pBlank->Show();
    ASSERT_NE(hBlank, (HWND)NULL);
    EXPECT_EQ(hBlank, pBlank->GetHWnd());
    // The style bit is read directly because IsWindowVisible also asks the parents, and this
    // parent is hidden.
    EXPECT_NE(::GetWindowLongW(hBlank, GWL_STYLE) & WS_VISIBLE, 0);
    // The blank window consults the hook registered through its client.
    pBlank->RegisterWindowProcPrependet(BlankHook);
    EXPECT_TRUE(pBlank->HasWindowProcPrependet());
    // SendMessage returns only after the window procedure has run, so the value can be checked
    // right after the call without a message loop.
    g_lBlankSeen = 0;
    ::SendMessageW(hBlank, WM_APP + 3, 0, 1234);
    EXPECT_EQ(g_lBlankSeen, 1234);

    CStatic* pLabel = Keep(CStatic::ConstructLabel(_parent.Get(), 33, 0, 110, 120, 20, false));
    ASSERT_NE(pLabel, (CStatic*)NULL);
    pLabel->SetText(L"Hello");
    // The returned String owns the copied text and frees it at the end of the test.
    String text = pLabel->CoGetText();
    EXPECT_STREQ(text.Value(), L"Hello");
    // The text is also read through the system, which shows that it reached the control and was
    // not just remembered by the client.
    wchar_t wsz[16] = {};
    ::GetWindowTextW(pLabel->GetHWnd(), wsz, 15);
    EXPECT_STREQ(wsz, L"Hello");
    // The picker is a valid library window but not a static control, so a shared window base is
    // not enough to pass the check.
    EXPECT_FALSE(CStatic::CheckType(pPicker->GetImplementation()));

    ReleaseClient(pPicker);
    ReleaseClient(pBlank);
    ReleaseClient(pLabel);
}

TEST_F(ControlClients, ButtonClientCheckedStateColoursAndReleaseLeavingTheButton)
{
    POINT pt = {10, 10};
    SIZE size = {40, 40};
    CButton* pButton = Keep(CButton::ConstructOwnerdrawButton(_parent.Get(), 41, pt, size, 0, BS_AUTOCHECKBOX));
    ASSERT_NE(pButton, (CButton*)NULL);
    // Kept separately because the window is used after the client that supplied it has been
    // deleted.
    HWND hButton = pButton->GetHWnd();
    ASSERT_NE(hButton, (HWND)NULL);
    pButton->SetChecked(1);
    EXPECT_TRUE(pButton->GetChecked());
    // The checked state belongs to the button, so the functions that take a handle and the methods
    // of the client see each other's changes.
    EXPECT_TRUE(CButton::GetCheckedForHWnd(hButton));
    CButton::SetCheckedForHWnd(hButton, 0);
    EXPECT_FALSE(pButton->GetChecked());
    pButton->SetOwnerdrawBgColor(RGB(200, 100, 50));
    EXPECT_EQ(CButton::GetOwnerdrawBgColorForHWnd(hButton), RGB(200, 100, 50));
    // Set through the handle and read through the client, the reverse of the two lines above.
    EXPECT_TRUE(CButton::SetOwnerdrawBgColorForHWnd(hButton, RGB(1, 1, 1)));
    EXPECT_EQ(pButton->GetOwnerdrawBgColor(), RGB(1, 1, 1));
    pButton->SetFocused(1);
    EXPECT_TRUE(pButton->GetFocused());

    // NULL handles: the ForHWnd colour functions refuse them, the checked functions pass them on.
    EXPECT_EQ(ThrownText([] { CButton::GetOwnerdrawBgColorForHWnd(NULL); }),
              L"CButton::GetOwnerdrawBgColorForHWnd: Argument 'hWnd' must not be NULL!");
    EXPECT_EQ(ThrownText([] { CButton::SetOwnerdrawBgColorForHWnd(NULL, 0); }),
              L"CButton::SetOwnerdrawBgColorForHWnd: Argument 'hWnd' must not be NULL!");
    // A null handle reads as unchecked, and setting it on the next line must pass without an
    // exception.
    EXPECT_FALSE(CButton::GetCheckedForHWnd(NULL));
    CButton::SetCheckedForHWnd(NULL, 1);

    // Deleting the client leaves the button working for a new client.
    void* pLib = pButton->GetImplementation();
    ReleaseClient(pButton);
    EXPECT_TRUE(::IsWindow(hButton));
    EXPECT_TRUE(CAllocationRegistry::IsObjectRegistered(pLib));
    // A second client adopts the same control. The button client's destructor complains about a
    // missing pointer, not about one still set, so this local can simply go out of scope.
    CButton again(pLib);
    again.SetChecked(1);
    EXPECT_TRUE(again.GetChecked());

    // A fresh button is used for the weak release, because the first one still serves the client
    // above.
    CButton* pPush = Keep(CButton::ConstructPushButton(_parent.Get(), 42, 60, 10, 60, 20, 0, 1));
    ASSERT_NE(pPush, (CButton*)NULL);
    EXPECT_NE(::GetWindowLongW(pPush->GetHWnd(), GWL_STYLE) & BS_DEFPUSHBUTTON, 0);
    // Releasing through DestructWeak clears the pointer first: the destructor says so.
    QuorTest::ConsoleCapture capture;
    // The weak release returns 0 even though the destructor writes its line. The library button
    // stays in _controls for TearDown.
    EXPECT_EQ(CWnd::DestructWeak(pPush), 0);
    EXPECT_EQ(capture.TextIn(0x0C), L"CButton::~CButton: Member '_pGenericWindowImp' must not be NULL.\n");
}

TEST_F(ControlClients, FactoryWritesACaughtTextAndRegistersNothing)
{
    QuorTest::ConsoleCapture capture;
    // Taken before the failing call, so a client or control left behind by the factory would raise
    // the count.
    size_t nObjects = CAllocationRegistry::GetObjectCount();
    // The constructor throws a wide text for the null parent. The factory catches it, writes it to
    // the console and returns null, so callers have to test the result.
    EXPECT_EQ(CEdit::Construct(NULL, 51, 0, 0, 50, 50), (CEdit*)NULL);
    EXPECT_EQ(CAllocationRegistry::GetObjectCount(), nObjects);
    EXPECT_EQ(capture.TextIn(0x0C), L"CEdit::CEdit() Argument 'hWndParent' must not be NULL!");

    CEdit* pEdit = Keep(CEdit::Construct(_parent.Get(), 52, 0, 0, 50, 50));
    ASSERT_NE(pEdit, (CEdit*)NULL);
    EXPECT_TRUE(CEdit::CheckType(pEdit->GetImplementation()));
    EXPECT_EQ(::GetDlgCtrlID(pEdit->GetHWnd()), 52);
    ReleaseClient(pEdit);
}

TEST_F(ControlClients, MethodsWithoutLibraryControlThrowTheirOwnTexts)
{
    QuorTest::ConsoleCapture capture;
    {
        // The six clients live in an inner block, so their destructors have run when the capture
        // is read after it.
        CReleased<CPixelEdit> edit;
        CReleased<CColorPicker> picker;
        CReleased<CButton> button;
        CReleased<CStatic> label;
        CReleased<CBlank> blank;
        CReleased<CEdit> field;
        // Pairs a call with the text it must throw. The text names the class that implements the
        // method, which is why GetHWnd on the static client reports CWnd. The rows with a null
        // argument fail inside the constructor, so no client exists and no destructor runs for
        // them.
        struct Case {
            std::function<void()> fn;
            const wchar_t* wszText;
        } cases[] = {
            {[&] { edit.SetPixel(0, 0, 1, 0, 0); }, L"CPixelEdit::SetPixel: Member '_pGenericWindowImp' must not be NULL!"},
            {[&] { edit.GetSelectionRectangle(); },
             L"CPixelEdit::GetSelectionRectangle: Member '_pGenericWindowImp' must not be NULL!"},
            {[&] { edit.GetZoom(); }, L"CPixelEdit::GetZoom: Member '_pGenericWindowImp' must not be NULL!"},
            {[&] { picker.GetActiveColorIndex(); },
             L"CColorPicker::GetActiveColorIndex: Member '_pGenericWindowImp' must not be NULL!"},
            {[&] { picker.SetCellCount(SIZE{1, 1}); },
             L"CColorPicker::SetCellCount: Member '_pGenericWindowImp' must not be NULL!"},
            {[&] { button.GetFocused(); }, L"CButton::GetFocused: Member '_pGenericWindowImp' must not be NULL!"},
            {[&] { button.SetChecked(1); }, L"CButton::SetChecked: Member '_pGenericWindowImp' must not be NULL!"},
            {[&] { label.SetIcon(NULL, true); }, L"CStatic::SetIcon: Member '_pGenericWindowImp' must not be NULL!"},
            {[&] { label.GetHWnd(); }, L"CWnd::GetHWnd: Member '_pGenericWindowImp' must not be NULL!"},
            {[&] { blank.Show(); }, L"CBlank::Show: Member '_pGenericWindowImp' must not be NULL!"},
            {[&] { field.Show(); }, L"CEdit::Show: Member '_pGenericWindowImp' must not be NULL!"},
            {[] { CPixelEdit e(nullptr); }, L"CPixelEdit::CPixelEdit: Parameter 'pPixelEditImp' must not be NULL!"},
            {[] { CColorPicker c(nullptr); },
             L"CColorPicker::CColorPicker: Parameter 'pColorPickerImp' must not be NULL!"},
            {[] { CButton b(nullptr); }, L"CButton::CButton: Parameter 'pButtonImp' must not be NULL!"},
            {[] { CStatic s(nullptr); }, L"CStatic::CStatic: Parameter 'pStaticImp' must not be NULL!"},
            {[] { CBlank::CheckType(nullptr); }, L"CBlank::CheckType: Argument 'pBlankImp' must not be NULL!"},
            {[] { CEdit::CheckType(nullptr); }, L"CEdit::CheckType: Argument 'pEditImp' must not be NULL!"},
        };
        for (const Case& c : cases)
            EXPECT_EQ(ThrownText(c.fn), c.wszText);
        // GetImplementation only returns the pointer and has no null check, so it can be used to
        // find out whether a client still has its control.
        EXPECT_EQ(edit.GetImplementation(), (Quor::CWnd*)NULL);
        // Drops whatever was written so far, leaving just the destructor lines for the comparison
        // below.
        capture.Clear();
    }
    // Each destructor reports its missing control, in reverse order of construction.
    EXPECT_EQ(capture.TextIn(0x0C), L"CEdit::~CEdit: Member '_pGenericWindowImp' must not be NULL.\n"
                                    L"CBlank::~CBlank: Member '_pGenericWindowImp' must not be NULL.\n"
                                    L"CStatic::~CStatic: Member '_pGenericWindowImp' must not be NULL.\n"
                                    L"CButton::~CButton: Member '_pGenericWindowImp' must not be NULL.\n"
                                    L"CColorPicker::~CColorPicker: Member '_pGenericWindowImp' must not be NULL.\n"
                                    L"CPixelEdit::~CPixelEdit: Member '_pGenericWindowImp' must not be NULL.\n");
}
