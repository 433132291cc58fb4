// Static, edit and progress controls: construction and its failures, images of static controls
// and their ownership, edit text, progress bar, export refusals and trace lines.
#include "QUOR/App.h"
#include "QUOR/Controls/Blank.h"
#include "QUOR/Controls/Button.h"
#include "QUOR/Controls/Edit.h"
#include "QUOR/Controls/Static.h"
#include "QUOR/Exception.h"
#include "QUOR/QUOR.h"
#include "tests/buttons/ControlsTestSupport.h"
#include "tests/common/CaptureSinks.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <objbase.h>
#include <string>

using namespace ControlsTest;
using Quor::CEdit;
using Quor::CProgressBar;
using Quor::CStatic;

namespace {

// The cast adjusts no address, so the CWnd part must lie at the start of the object; Keep relies
// on the same.
Quor::CWnd* AsWnd(void* p) { return reinterpret_cast<Quor::CWnd*>(p); }

// Tests compare this count before and after a construction to see whether the new window was
// entered in the map.
size_t MapCount() { return Quor::CApp::GetInstance()->GetWndMapCount(); }

std::wstring ClassOf(HWND hWnd)
{
    // Zeroed, so a failed call gives an empty string; names longer than 63 characters would be
    // cut.
    wchar_t wszClass[64] = {};
    ::GetClassNameW(hWnd, wszClass, 64);
    return wszClass;
}

// Builds the expected console line with the handle as a signed 32-bit decimal number: handle
// 0x000A0B2C appears as 658220.
std::wstring Line(const wchar_t* wszPrefix, HWND hWnd, const wchar_t* wszSuffix)
{
    return std::wstring(wszPrefix) + std::to_wstring((int)(INT_PTR)hWnd) + wszSuffix;
}

// A destroyed object writes exactly one destruction line: its class's own.
void ExpectOnlyDestructionLine(const std::wstring& strText, const std::wstring& strLine)
{
    EXPECT_NE(strText.find(strLine), std::wstring::npos) << strText;
    // The first and the last match are at the same position only if the phrase occurs once.
    // Without the check above, a text lacking the phrase would pass too, as both searches would
    // return npos.
    EXPECT_EQ(strText.find(L"Destruction of window"), strText.rfind(L"Destruction of window")) << strText;
}

// Makes unframed controls at places that don't overlap and hands them to Keep, so TearDown
// destructs them unless the test empties _objects first.
class StaticTest : public ControlsFixture {
protected:
    CStatic* Label() { return Keep(CStatic_ConstructLabel(Parent(), (HMENU)1, 0, 0, 80, 20, 0)); }
    CStatic* BitmapStatic() { return Keep(CStatic_ConstructBitmap(Parent(), (HMENU)2, 0, 30, 40, 40, 0)); }
    CStatic* IconStatic() { return Keep(CStatic_ConstructIcon(Parent(), (HMENU)3, 50, 30, 40, 40, 0)); }
};

} // namespace

// Runs each construct export plain and framed, and checks the finished window, the console text
// and the lookup exports against one table.
TEST_F(StaticTest, ConstructExportsGiveTheirStylesAndNeitherMapNorSubclass)
{
    struct Case {
        const char* szName;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        CStatic* (*pfnMake)(HWND, BYTE);
        DWORD dwPlain;
        DWORD dwFramed;
    };
    // The styles are listed without WS_CHILD and WS_VISIBLE, which the comparison adds. In each
    // row the framed value is the plain one plus 0x810100, for example 0x201 + 0x810100 =
    // 0x810301.
    const Case cases[] = {
        {"label", [](HWND h, BYTE b) { return CStatic_ConstructLabel(h, (HMENU)7, 0, 0, 50, 20, b); }, 0x201, 0x810301},
        {"bitmap", [](HWND h, BYTE b) { return CStatic_ConstructBitmap(h, (HMENU)7, 0, 0, 50, 20, b); }, 0xA0E, 0x810B0E},
        {"icon", [](HWND h, BYTE b) { return CStatic_ConstructIcon(h, (HMENU)7, 0, 0, 50, 20, b); }, 0xA03, 0x810B03},
    };
    for (const Case& c : cases) {
        for (BYTE bFramed : {(BYTE)0, (BYTE)1}) {
            SCOPED_TRACE(testing::Message() << c.szName << " framed " << (int)bFramed);
            size_t nMapped = MapCount();
            // Starts anew for each combination, so the comparison of the whole text below also
            // proves that construction writes one line and no more.
            QuorTest::ConsoleCapture cap;
            CStatic* p = Keep(c.pfnMake(Parent(), bFramed));
            ASSERT_NE(p, nullptr);
            HWND hWnd = p->GetHWnd();
            ASSERT_TRUE(::IsWindow(hWnd));
            EXPECT_EQ(ClassOf(hWnd), L"Static");
            EXPECT_EQ(::GetWindowLongW(hWnd, GWL_ID), 7);
            EXPECT_EQ((DWORD)::GetWindowLongW(hWnd, GWL_STYLE),
                      (bFramed ? c.dwFramed : c.dwPlain) | (DWORD)(WS_CHILD | WS_VISIBLE));
            EXPECT_EQ(MapCount(), nMapped);
            // A subclassed window would have a procedure of its own here, different from the one
            // its class was registered with.
            EXPECT_EQ((ULONG_PTR)::GetWindowLongPtrW(hWnd, GWLP_WNDPROC), (ULONG_PTR)::GetClassLongPtrW(hWnd, GCLP_WNDPROC));
            EXPECT_EQ(cap.Text(), Line(L"CStatic::CStatic() Creation of window with 'hWnd' ", hWnd, L" succeeded.\n"));
            EXPECT_TRUE(CStatic_CheckType(p));
            EXPECT_EQ(CStatic_Show(p), hWnd);
        }
    }
}

// Tries a NULL parent and then a parent of another module on each control class. Static and
// progress controls throw exception objects, the edit control throws a wide string, so the
// handlers differ.
TEST_F(StaticTest, ConstructionFailuresThrowTheirClassesAndRegisterNothing)
{
    // Taken before the first attempt and compared at the very end, so an object left behind by any
    // of the six failures shows up.
    size_t nObjects = Quor::CAllocationRegistry::GetObjectCount();
    try {
        CStatic_ConstructIcon(NULL, (HMENU)1, 0, 0, 10, 10, 0);
        ADD_FAILURE() << "no exception";
    } catch (const Quor::CArgumentException& e) {
        EXPECT_STREQ(e.GetMessageText(), L"CStatic::CStatic() Argument 'hWndParent' must not be NULL!");
    }
    try {
        // The constructor throws, so bar never comes into being and its destructor doesn't run.
        CProgressBar bar(NULL, (HMENU)1, 0, 0, 10, 10, 0);
        ADD_FAILURE() << "no exception";
    } catch (const Quor::CArgumentException& e) {
        EXPECT_STREQ(e.GetMessageText(), L"CProgressBar::CProgressBar() Argument 'hWndParent' must not be NULL!");
    }
    try {
        CEdit_Construct(NULL, (HMENU)1, 0, 0, 10, 10);
        // Reached only if the constructor returned; the failure is recorded and the test goes on
        // with the next case.
        ADD_FAILURE() << "no exception";
    } catch (const Quor::CException&) {
        ADD_FAILURE() << "an exception object instead of the text";
    } catch (const wchar_t* wszText) {
        EXPECT_STREQ(wszText, L"CEdit::CEdit() Argument 'hWndParent' must not be NULL!");
    }

    // A parent made with another instance than the application's.
    CParentWindow foreign(::GetModuleHandleW(L"user32.dll"));
    // Without a real window here, the cases below would fail for another reason than the instance.
    ASSERT_TRUE(::IsWindow(foreign.GetHWnd()));
    {
        // Each class gets its own capture, so that the exact comparison sees only its own error
        // line.
        QuorTest::ConsoleCapture cap;
        try {
            CStatic_ConstructLabel(foreign.GetHWnd(), (HMENU)1, 0, 0, 10, 10, 0);
            ADD_FAILURE() << "no exception";
        } catch (const Quor::CWinException& e) {
            EXPECT_STREQ(e.GetMessageText(), L"CStatic::CStatic() Instance handle to register is not valid!");
        }
        // The failure is reported twice: thrown as text without a line end, and written to the
        // console in the error colour with one.
        EXPECT_EQ(cap.TextIn(Quor::QUOR_COLOR_ERROR), L"CStatic::CStatic() Instance handle to register is not valid!\n");
    }
    {
        QuorTest::ConsoleCapture cap;
        try {
            CProgressBar bar(foreign.GetHWnd(), (HMENU)1, 0, 0, 10, 10, 0);
            ADD_FAILURE() << "no exception";
        } catch (const Quor::CWinException& e) {
            EXPECT_STREQ(e.GetMessageText(), L"CProgressBar::CProgressBar() Instance handle to register is not valid!");
        }
        EXPECT_EQ(cap.TextIn(Quor::QUOR_COLOR_ERROR),
                  L"CProgressBar::CProgressBar() Instance handle to register is not valid!\n");
    }
    {
        QuorTest::ConsoleCapture cap;
        try {
            CEdit_Construct(foreign.GetHWnd(), (HMENU)1, 0, 0, 10, 10);
            ADD_FAILURE() << "no exception";
        } catch (const wchar_t* wszText) {
            EXPECT_STREQ(wszText, L"CEdit::CEdit() Instance handle to register is not valid!");
        }
        EXPECT_EQ(cap.TextIn(Quor::QUOR_COLOR_ERROR), L"CEdit::CEdit() Instance handle to register is not valid!\n");
    }
    // No attempt may leave a child window behind in the foreign parent.
    EXPECT_EQ(::GetWindow(foreign.GetHWnd(), GW_CHILD), (HWND)NULL);
    EXPECT_EQ(Quor::CAllocationRegistry::GetObjectCount(), nObjects);
}

// Covers three outcomes: refused by the style test with a message, past the style test but not
// taken by the control, and accepted. In the first two the image remains the caller's, whatever
// the shared byte says.
TEST_F(StaticTest, ImageOperationsCheckTheStyleBits)
{
    CStatic* pLabel = Label();
    CStatic* pIcon = IconStatic();
    HBITMAP hBitmap = MakeBitmap();
    {
        QuorTest::ConsoleCapture cap;
        // The label's low style byte 0x01 has no bit in common with SS_BITMAP (0x0E), so the style
        // test fails. For the icon static further down, 0x03 & 0x0E leaves 0x02, which is enough
        // to pass.
        EXPECT_FALSE(CStatic_SetBitmap(pLabel, hBitmap, 0));
        EXPECT_EQ(cap.TextIn(Quor::QUOR_COLOR_ERROR), L"CStatic::SetBitmap() failed. Style doesn't support bitmap!\n");
        EXPECT_TRUE(IsBitmapAlive(hBitmap)) << "a refused bitmap stays with the caller";
    }
    {
        // A label has bit 0x1 and an icon static bit 0x2 of the bitmap test: both are accepted
        // (no message), though these controls show no such image.
        QuorTest::ConsoleCapture cap;
        HICON hShared = MakeIcon(RGB(1, 2, 3));
        EXPECT_FALSE(CStatic_SetIcon(pLabel, hShared, 1));
        EXPECT_TRUE(IsIconAlive(hShared));
        EXPECT_FALSE(CStatic_SetBitmap(pIcon, hBitmap, 1));
        EXPECT_TRUE(IsBitmapAlive(hBitmap));
        EXPECT_TRUE(cap.TextIn(Quor::QUOR_COLOR_ERROR).empty());
        // An owned image the control does not take stays with the caller, as on every refusal.
        HICON hOwned = MakeIcon(RGB(1, 2, 3));
        HBITMAP hOwnedBitmap = MakeBitmap();
        EXPECT_FALSE(CStatic_SetIcon(pLabel, hOwned, 0));
        EXPECT_TRUE(IsIconAlive(hOwned));
        EXPECT_FALSE(CStatic_SetBitmap(pIcon, hOwnedBitmap, 0));
        EXPECT_TRUE(IsBitmapAlive(hOwnedBitmap));
        // Nor does the control delete it later, when it goes.
        _objects.clear();
        // The list had to be emptied first, or TearDown would destruct both objects a second time.
        CWnd_Destruct(AsWnd(pLabel));
        CWnd_Destruct(AsWnd(pIcon));
        EXPECT_TRUE(IsIconAlive(hOwned));
        EXPECT_TRUE(IsBitmapAlive(hOwnedBitmap));
        ::DestroyIcon(hOwned);
        ::DeleteObject(hOwnedBitmap);
        ::DestroyIcon(hShared);
    }
    // NULL over an empty control counts as success although nothing changes.
    EXPECT_TRUE(CStatic_SetBitmap(BitmapStatic(), NULL, 0)) << "no bitmap for a control without one";
    ::DeleteObject(hBitmap);
}

// Follows three bitmaps through one control: the shared one is replaced by owned A, A by owned B,
// and B is left in place until the object goes.
TEST_F(StaticTest, BitmapsHandedOverAreDeletedOnReplaceAndDestroySharedOnesNever)
{
    CStatic* p = BitmapStatic();
    HWND hWnd = p->GetHWnd();
    HBITMAP hOwnedA = MakeBitmap();
    HBITMAP hShared = MakeBitmap();
    HBITMAP hOwnedB = MakeBitmap();
    EXPECT_TRUE(CStatic_SetBitmap(p, hShared, 1));
    // Asks the window itself, so the bitmap is known to be in the control and not just noted in
    // the object.
    EXPECT_EQ((HBITMAP)::SendMessageW(hWnd, STM_GETIMAGE, IMAGE_BITMAP, 0), hShared);
    EXPECT_TRUE(CStatic_SetBitmap(p, hOwnedA, 0));
    EXPECT_TRUE(IsBitmapAlive(hShared)) << "replacing a shared bitmap leaves it alive";
    EXPECT_TRUE(CStatic_SetBitmap(p, hOwnedB, 0));
    EXPECT_FALSE(IsBitmapAlive(hOwnedA)) << "replacing an owned one deletes it";

    // Destroying the window first, then the object: the owned bitmap shown goes too.
    ::DestroyWindow(hWnd);
    // Destroying the window doesn't free the bitmap; that is left to the object's destructor.
    EXPECT_TRUE(IsBitmapAlive(hOwnedB));
    // Begins after the window is gone, so the text holds only what the destructor writes.
    QuorTest::ConsoleCapture cap;
    _objects.clear();
    CWnd_Destruct(AsWnd(p));
    EXPECT_FALSE(IsBitmapAlive(hOwnedB));
    ExpectOnlyDestructionLine(cap.Text(),
                              Line(L"CStatic::~CStatic() Destruction of window with 'hWnd' ", hWnd, L" succeeded.\n"));

    // Destroying the object while the window lives takes the bitmap back; a shared one stays.
    CStatic* pSecond = BitmapStatic();
    // The shared bitmap has survived its replacement in the first control and can be used again.
    EXPECT_TRUE(CStatic_SetBitmap(pSecond, hShared, 1));
    _objects.clear();
    CWnd_Destruct(AsWnd(pSecond));
    EXPECT_TRUE(IsBitmapAlive(hShared));
    ::DeleteObject(hShared);
}

// The icon counterpart of the bitmap test: an owned icon is destroyed on replacement or with the
// object, a shared one outlives both.
TEST_F(StaticTest, IconsOfAnIconStaticFollowTheSharedByte)
{
    CStatic* p = IconStatic();
    HWND hWnd = p->GetHWnd();
    HICON hOwned = MakeIcon(RGB(0, 255, 0));
    HICON hShared = MakeIcon(RGB(255, 0, 0));
    EXPECT_TRUE(CStatic_SetIcon(p, hOwned, 0));
    EXPECT_EQ((HICON)::SendMessageW(hWnd, STM_GETICON, 0, 0), hOwned);
    EXPECT_TRUE(CStatic_SetIcon(p, hShared, 1));
    EXPECT_FALSE(IsIconAlive(hOwned));
    HICON hLast = MakeIcon(RGB(0, 0, 255));
    EXPECT_TRUE(CStatic_SetIcon(p, hLast, 0));
    EXPECT_TRUE(IsIconAlive(hShared));
    _objects.clear();
    CWnd_Destruct(AsWnd(p));
    EXPECT_FALSE(IsIconAlive(hLast));
    // The control must not keep the handle of an icon that has just been destroyed.
    EXPECT_EQ(::SendMessageW(hWnd, STM_GETICON, 0, 0), 0);
    ::DestroyIcon(hShared);
}

// The destructor takes the image back with a message that can reach a library window whose handler
// throws (a shown static asks its parent for its colours as it repaints). Nothing can rethrow
// there: the destructor reports it, and no later call of the library sees it.
TEST_F(StaticTest, AnExceptionWhileTheDestructorTakesTheImageBackIsReported)
{
    // Static, so the handler can use it without a capture and still convert to a plain function
    // pointer.
    static bool s_bArmed = false;
    // Visible, unlike the fixture's own parent, because the static asks for its colours only when
    // it repaints.
    CParentWindow shown(NULL, true);
    Quor::CBlank* pBlank = CBlank_ConstructCanvas(shown.GetHWnd(), (HMENU)5, 0, 0, 200, 150);
    ASSERT_NE(pBlank, (Quor::CBlank*)NULL);
    CBlank_RegisterWindowProcPrependet(pBlank, [](HWND, UINT uMsg, WPARAM, LPARAM) -> BOOLEAN {
        // Disarmed before the throw, so the handler throws once and later colour requests pass
        // normally.
        if (s_bArmed && uMsg == WM_CTLCOLORSTATIC) {
            s_bArmed = false;
            throw Quor::CArgumentException(L"no colours now", 0);
        }
        return TRUE;
    });
    // A child of the blank window, not of the top-level one, so that its WM_CTLCOLORSTATIC goes to
    // the handler registered above.
    CStatic* pStatic = CStatic_ConstructBitmap(CWnd_GetHWnd(pBlank), (HMENU)6, 10, 10, 40, 40, 0);
    HBITMAP hBitmap = MakeBitmap();
    // Done before arming, since setting the image can make the control repaint as well.
    ASSERT_TRUE(CStatic_SetBitmap(pStatic, hBitmap, 0));
    {
        QuorTest::ConsoleCapture capture;
        s_bArmed = true;
        EXPECT_NO_THROW(CWnd_Destruct(AsWnd(pStatic)));
        // Guards against an empty success: if no colour request had come, nothing would have been
        // thrown and the check above would prove nothing.
        EXPECT_FALSE(s_bArmed) << "the handler ran";
        EXPECT_NE(capture.TextIn(Quor::QUOR_COLOR_ERROR)
                      .find(L"CStatic::~CStatic(): exception caught at a system boundary: Quor::CArgumentException: "
                            L"no colours now\n"),
                  std::wstring::npos)
            << capture.Text();
    }
    EXPECT_FALSE(IsBitmapAlive(hBitmap)) << "the image went with the control all the same";
    CStatic* pLater = NULL;
    // An exception still held back by the library would come out of this call.
    EXPECT_NO_THROW(pLater = CStatic_ConstructLabel(CWnd_GetHWnd(pBlank), (HMENU)7, 60, 10, 40, 20, 0));
    EXPECT_NE(pLater, (CStatic*)NULL);
    // These objects were not given to Keep, so the test follows TearDown's order by hand: windows
    // first, then objects.
    shown.Destroy();
    CWnd_Destruct(AsWnd(pLater));
    CBlank_Destruct(pBlank);
}

TEST_F(StaticTest, EditIsAMultiLineFieldWhoseTextGoesThroughTheWindowExports)
{
    size_t nMapped = MapCount();
    QuorTest::ConsoleCapture cap;
    CEdit* p = Keep(CEdit_Construct(Parent(), (HMENU)5, 0, 0, 360, 80));
    ASSERT_NE(p, nullptr);
    HWND hWnd = p->GetHWnd();
    EXPECT_EQ(ClassOf(hWnd), L"Edit");
    // The mask leaves bits 8 to 15 out of the comparison; all other style bits must match exactly.
    EXPECT_EQ((DWORD)::GetWindowLongW(hWnd, GWL_STYLE) & 0xFFFF00FF, 0x50200044u);
    EXPECT_EQ(MapCount(), nMapped);
    EXPECT_EQ(cap.Text(), Line(L"CEdit::CEdit() Creation of window with 'hWnd' ", hWnd, L" succeeded.\n"));
    EXPECT_TRUE(CEdit_CheckType(p));
    EXPECT_TRUE(CWnd_CheckType(AsWnd(p)));
    EXPECT_EQ(CEdit_Show(p), hWnd);

    // An empty field gives a null pointer, not an empty string, so callers must test the result
    // before reading it.
    EXPECT_EQ(CWnd_GetCoText(AsWnd(p)), nullptr) << "empty at first";
    // Has a line break and two characters outside ASCII, so a loss in conversion or at the line
    // end would show.
    const wchar_t* wszText = L"first line\r\nsecond line \x00E4\x20AC";
    CWnd_SetText(AsWnd(p), wszText);
    // The text comes back in COM task memory that the caller owns, hence the CoTaskMemFree after
    // each read.
    wchar_t* wszRead = CWnd_GetCoText(AsWnd(p));
    ASSERT_NE(wszRead, nullptr);
    EXPECT_STREQ(wszRead, wszText);
    ::CoTaskMemFree(wszRead);
    // One CR LF pair separates two lines; a single-line field would report 1.
    EXPECT_EQ(::SendMessageW(hWnd, EM_GETLINECOUNT, 0, 0), 2);
    // Typed text reaches the same place.
    ::SendMessageW(hWnd, EM_SETSEL, 0, -1);
    ::SendMessageW(hWnd, EM_REPLACESEL, FALSE, (LPARAM)L"typed");
    // The selection from 0 to -1 covered the whole text, so the replacement is all that remains.
    wszRead = CWnd_GetCoText(AsWnd(p));
    ASSERT_NE(wszRead, nullptr);
    EXPECT_STREQ(wszRead, L"typed");
    ::CoTaskMemFree(wszRead);

    _objects.clear();
    // Drops the creation line, leaving the destructor's line as the only one to be found.
    cap.Clear();
    ::DestroyWindow(hWnd);
    CWnd_Destruct(AsWnd(p));
    ExpectOnlyDestructionLine(cap.Text(),
                              Line(L"CEdit::~CEdit() Destruction of window with 'hWnd' ", hWnd, L" succeeded.\n"));
}

// Checks the control through its own messages first, then through the static exports, which accept
// the object but refuse it images.
TEST_F(StaticTest, ProgressBarIsOfTheStaticFamilyAndKeepsItsRangeAndPosition)
{
    QuorTest::ConsoleCapture cap;
    CProgressBar* p = Keep(QUOR_CONSTRUCT(CProgressBar, Parent(), (HMENU)6, 0, 0, 200, 16, (DWORD)PBS_SMOOTH));
    HWND hWnd = p->GetHWnd();
    ASSERT_TRUE(::IsWindow(hWnd));
    EXPECT_EQ(ClassOf(hWnd), L"msctls_progress32");
    EXPECT_NE(::GetWindowLongW(hWnd, GWL_STYLE) & PBS_SMOOTH, 0);
    EXPECT_EQ(cap.Text(),
              Line(L"CProgressBar::CProgressBar() Creation of window with 'hWnd' ", hWnd, L" succeeded.\n"));

    ::SendMessageW(hWnd, PBM_SETRANGE32, 10, 250);
    // Starts at zero, so 10 and 250 can only have come from the control.
    PBRANGE range = {0, 0};
    ::SendMessageW(hWnd, PBM_GETRANGE, FALSE, (LPARAM)&range);
    EXPECT_EQ(range.iLow, 10);
    EXPECT_EQ(range.iHigh, 250);
    ::SendMessageW(hWnd, PBM_SETPOS, 175, 0);
    // 175 lies between 10 and 250, so the control keeps it unchanged; a position outside the range
    // would be clamped.
    EXPECT_EQ(::SendMessageW(hWnd, PBM_GETPOS, 0, 0), 175);

    // The static exports accept it; it shows no image.
    CStatic* pAsStatic = reinterpret_cast<CStatic*>(p);
    EXPECT_TRUE(CStatic_CheckType(pAsStatic));
    EXPECT_EQ(CStatic_Show(pAsStatic), hWnd);
    HBITMAP hBitmap = MakeBitmap();
    cap.Clear();
    EXPECT_FALSE(CStatic_SetBitmap(pAsStatic, hBitmap, 0));
    // Even NULL is refused here, because the style test fails; a bitmap static accepts a NULL
    // bitmap.
    EXPECT_FALSE(CStatic_SetIcon(pAsStatic, NULL, 0));
    EXPECT_EQ(cap.TextIn(Quor::QUOR_COLOR_ERROR), L"CStatic::SetBitmap() failed. Style doesn't support bitmap!\n"
                                                  L"CStatic::SetIcon() failed. Style doesn't support icon!\n");
    EXPECT_TRUE(IsBitmapAlive(hBitmap));
    ::DeleteObject(hBitmap);
    // Belonging to the static family doesn't make it pass as an edit control or a button.
    EXPECT_FALSE(CEdit_CheckType(reinterpret_cast<CEdit*>(p)));
    EXPECT_FALSE(CButton_CheckType(reinterpret_cast<Quor::CButton*>(p)));

    _objects.clear();
    ::DestroyWindow(hWnd);
    cap.Clear();
    CWnd_Destruct(AsWnd(p));
    ExpectOnlyDestructionLine(
        cap.Text(), Line(L"CProgressBar::~CProgressBar() Destruction of window with 'hWnd' ", hWnd, L" succeeded.\n"));
}

// Passes null and objects of the wrong class to the exports, then compares the console text: the
// static exports stay silent, the edit exports trace each call.
TEST_F(StaticTest, ExportsRefuseNullAndForeignObjectsAndOnlyEditTraces)
{
    // The three controls are made before the capture starts, so their creation lines don't disturb
    // the exact comparisons.
    Quor::CButton* pButton = Keep(CButton_ConstructPushButton(Parent(), (HMENU)8, 0, 0, 30, 20, 0, 0));
    CStatic* pLabel = Label();
    CEdit* pEdit = Keep(CEdit_Construct(Parent(), (HMENU)9, 0, 40, 60, 40));
    QuorTest::DebugLevelScope level(0);
    QuorTest::ConsoleCapture cap;

    // The casts hide the real class from the compiler, so the exports have to find out at run time
    // what they were given.
    for (CStatic* pBad : {(CStatic*)nullptr, reinterpret_cast<CStatic*>(pButton), reinterpret_cast<CStatic*>(pEdit)}) {
        EXPECT_FALSE(CStatic_CheckType(pBad));
        EXPECT_EQ(CStatic_Show(pBad), (HWND)NULL);
        HBITMAP hBitmap = MakeBitmap();
        EXPECT_FALSE(CStatic_SetBitmap(pBad, hBitmap, 0));
        EXPECT_TRUE(IsBitmapAlive(hBitmap));
        ::DeleteObject(hBitmap);
        EXPECT_FALSE(CStatic_SetIcon(pBad, NULL, 0));
    }
    EXPECT_EQ(CStatic_Show(pLabel), pLabel->GetHWnd());
    // That covers error lines too: a wrong object is refused silently, while a real static of the
    // wrong style gets a message.
    EXPECT_TRUE(cap.Text().empty()) << "the static exports write no trace lines";

    EXPECT_FALSE(CEdit_CheckType(nullptr));
    EXPECT_FALSE(CEdit_CheckType(reinterpret_cast<CEdit*>(pLabel)));
    EXPECT_EQ(CEdit_Show(nullptr), (HWND)NULL);
    EXPECT_EQ(CEdit_Show(reinterpret_cast<CEdit*>(pButton)), (HWND)NULL);
    // Four calls give four Enter and Leave pairs, and a refused object still gets its Leave line.
    EXPECT_EQ(cap.TextIn(Quor::QUOR_COLOR_TRACE), L"Enter: CEdit_CheckType()\nLeave: CEdit_CheckType()\n"
                                                  L"Enter: CEdit_CheckType()\nLeave: CEdit_CheckType()\n"
                                                  L"Enter: CEdit_Show()\nLeave: CEdit_Show()\n"
                                                  L"Enter: CEdit_Show()\nLeave: CEdit_Show()\n");
    {
        QuorTest::DebugLevelScope quiet(2);
        cap.Clear();
        // A valid object this time, so the call is seen to work while its trace lines are
        // suppressed.
        EXPECT_EQ(CEdit_Show(pEdit), pEdit->GetHWnd());
        EXPECT_TRUE(cap.Text().empty()) << "no trace above level 1";
    }
}
