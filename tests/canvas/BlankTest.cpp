// Blank windows: dispatch through the hook, class background and registration, layouter
// ownership, the extra-data record, OpenGL contexts, failures and the CBlank_ exports.
#include "QUOR/AllocationRegistry.h"
#include "QUOR/App.h"
#include "QUOR/Controls/Blank.h"
#include "QUOR/Controls/ColorPicker.h"
#include "QUOR/Exception.h"
#include "QUOR/QUOR.h"
#include "tests/canvas/CanvasTestSupport.h"
#include "tests/common/CaptureSinks.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <string>
#include <vector>

using CanvasTest::CParentWindow;
using Quor::CBlank;

namespace {

// Who saw a message. Steps are stored in the order they happen, so kHook, kHandler, kDefault is
// the path one message took through the blank.
enum Step { kHook, kHandler, kDefault };
// Log shared by the hook and the probe blank, with the message id beside the step. SetUp empties
// it, and tests empty it again between phases so that earlier messages don't count.
std::vector<std::pair<Step, UINT>> g_steps;
// Id of the message the hook ends. While it is 0, the hook lets through everything but WM_NULL,
// whose id is 0.
UINT g_uSwallow = 0;

// Logs before it answers, so a message it swallows still leaves a kHook step. FALSE comes back for
// g_uSwallow and TRUE for the rest.
BOOLEAN RecordingHook(HWND, UINT uMsg, WPARAM, LPARAM)
{
    g_steps.push_back({kHook, uMsg});
    return uMsg != g_uSwallow;
}

// A blank that records its left-button handler and its default procedure.
class CProbeBlank : public CBlank {
public:
    CProbeBlank(HWND hWndParent) : CBlank(hWndParent, (HMENU)7, 0, 0, 50, 40, (HBRUSH)::GetStockObject(BLACK_BRUSH), 0)
    {
    }
    LRESULT OnLButtonDown(HWND hWnd, WPARAM wParam, LPARAM lParam) override
    {
        g_steps.push_back({kHandler, WM_LBUTTONDOWN});
        return CBlank::OnLButtonDown(hWnd, wParam, lParam);
    }
    LRESULT DefaultWindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) override
    {
        // Two messages are logged here and the others pass unrecorded. A list without kDefault
        // therefore says something about these two alone, not about "UWM_WINDOWCREATED" for
        // instance.
        if (uMsg == WM_LBUTTONDOWN || uMsg == WM_ERASEBKGND)
            g_steps.push_back({kDefault, uMsg});
        return CBlank::DefaultWindowProc(hWnd, uMsg, wParam, lParam);
    }
};

// Filters the log down to one message and keeps the order of its steps, so messages the window
// gets on the side don't disturb a comparison.
std::vector<Step> StepsOf(UINT uMsg)
{
    std::vector<Step> steps;
    for (const auto& s : g_steps)
        if (s.second == uMsg)
            steps.push_back(s.first);
    return steps;
}

// Searches again one character after the last hit, so overlapping occurrences count too: L"aa" is
// found twice in L"aaa".
size_t CountOf(const std::wstring& strText, const std::wstring& strPart)
{
    size_t n = 0;
    for (size_t i = strText.find(strPart); i != std::wstring::npos; i = strText.find(strPart, i + 1))
        ++n;
    return n;
}

// Wraps each test in a check that no blank is left using the window class. The use count belongs
// to the whole program, so a blank that one test forgets would upset the registration checks of
// the tests after it.
class BlankTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_steps.clear();
        g_uSwallow = 0;
        ASSERT_NE(m_parent.GetHWnd(), (HWND)NULL);
        ASSERT_EQ(CBlank::GetClassUseCount(), 0);
    }
    void TearDown() override { EXPECT_EQ(CBlank::GetClassUseCount(), 0); }

    CParentWindow& m_parent = CanvasTest::SharedParent();
};

TEST_F(BlankTest, HookRunsFirstAndFalseEndsTheMessage)
{
    // Made with new because the probe is a subclass the exports can't construct; the test
    // therefore ends it by hand, first the window and then the object.
    CProbeBlank* pBlank = new CProbeBlank(m_parent.GetHWnd());
    HWND hWnd = pBlank->GetHWnd();
    ASSERT_NE(hWnd, (HWND)NULL);
    // Set after the constructor has returned, so messages sent during creation are not in the
    // hook's log.
    CBlank_RegisterWindowProcPrependet(pBlank, RecordingHook);
    EXPECT_TRUE(CWnd_HasWindowProcPrependet(pBlank));

    // "UWM_WINDOWCREATED" was posted by the creator and reaches the hook once the loop runs.
    EXPECT_TRUE(StepsOf(Quor::GetWindowCreatedMessage()).empty());
    CanvasTest::PumpFor(50);
    EXPECT_EQ(StepsOf(Quor::GetWindowCreatedMessage()), std::vector<Step>({kHook}));

    ::SendMessageW(hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    EXPECT_EQ(StepsOf(WM_LBUTTONDOWN), std::vector<Step>({kHook, kHandler, kDefault}));
    HDC hDC = ::GetDC(hWnd);
    EXPECT_NE(::SendMessageW(hWnd, WM_ERASEBKGND, (WPARAM)hDC, 0), 0) << "the default procedure erases";

    g_steps.clear();
    g_uSwallow = WM_LBUTTONDOWN;
    EXPECT_EQ(::SendMessageW(hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3)), 0);
    EXPECT_EQ(StepsOf(WM_LBUTTONDOWN), std::vector<Step>({kHook}));
    g_uSwallow = WM_ERASEBKGND;
    EXPECT_EQ(::SendMessageW(hWnd, WM_ERASEBKGND, (WPARAM)hDC, 0), 0);
    // The log was last cleared before both swallowed messages, so the erase sent earlier, which
    // got through, isn't in this list.
    EXPECT_EQ(StepsOf(WM_ERASEBKGND), std::vector<Step>({kHook}));
    ::ReleaseDC(hWnd, hDC);

    // Removing the hook: handler and default procedure only.
    g_steps.clear();
    CBlank_RegisterWindowProcPrependet(pBlank, NULL);
    ::SendMessageW(hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    EXPECT_EQ(StepsOf(WM_LBUTTONDOWN), std::vector<Step>({kHandler, kDefault}));

    ::DestroyWindow(hWnd);
    delete pBlank;
}

// The background belongs to the window class, not to a window: the first blank registers the class
// with its own, later ones just add a use, and the last one to go unregisters it.
TEST_F(BlankTest, ClassBackgroundComesFromTheRegisteringBlank)
{
    QuorTest::ConsoleCapture cap;
    CBlank* pCanvas = CBlank_ConstructCanvas(m_parent.GetHWnd(), (HMENU)1, 0, 0, 60, 60);
    ASSERT_NE(pCanvas, (CBlank*)NULL);
    CBlank* pPlane = CBlank_ConstructPlane(m_parent.GetHWnd(), (HMENU)2, 80, 0, 60, 60, 1);
    ASSERT_NE(pPlane, (CBlank*)NULL);
    EXPECT_EQ(CBlank::GetClassUseCount(), 2);

    HWND hPlane = CBlank_Show(pPlane);
    EXPECT_EQ(hPlane, CWnd_GetHWnd(pPlane));
    EXPECT_EQ((HBRUSH)::GetClassLongPtrW(hPlane, GCLP_HBRBACKGROUND), (HBRUSH)::GetStockObject(BLACK_BRUSH));
    EXPECT_EQ(::GetClassLongPtrW(hPlane, GCL_STYLE) & 0x4003, 0x4003);
    // Both erase with the class background of the canvas that registered it.
    EXPECT_EQ(CanvasTest::ClientPixel(CWnd_GetHWnd(pCanvas), 30, 30), RGB(0, 0, 0));
    EXPECT_EQ(CanvasTest::ClientPixel(hPlane, 30, 30), RGB(0, 0, 0));

    // The canvas that registered the class goes first; the class has to outlast it because the
    // plane's window still depends on it.
    EXPECT_TRUE(CBlank_Destruct(pCanvas));
    EXPECT_TRUE(CanvasTest::IsClassRegistered(L"BlankWindow")) << "one blank still uses it";
    EXPECT_TRUE(CBlank_Destruct(pPlane));
    EXPECT_FALSE(CanvasTest::IsClassRegistered(L"BlankWindow"));
    EXPECT_EQ(CountOf(cap.TextIn(0x07), L"CBlank::CBlank() Registration of WNDCLASS 'BlankWindow' succeeded.\n"), 1u);
    EXPECT_EQ(CountOf(cap.TextIn(0x07), L"CBlank::CBlank() De-registration of WNDCLASS 'BlankWindow' succeeded.\n"),
              1u);
    // The first count takes destruction lines with the blank's own prefix, the second takes them
    // with whatever prefix and attribute. Both being 2 shows that no base class added a line.
    EXPECT_EQ(CountOf(cap.TextIn(0x07), L"CBlank::CBlank()  Destruction of window with 'hWnd' "), 2u);
    EXPECT_EQ(CountOf(cap.Text(), L"Destruction of window with 'hWnd' "), 2u) << "one line per blank";

    // Registered again by the next first blank, now with the button face.
    CBlank* pPlane2 = CBlank_ConstructPlane(m_parent.GetHWnd(), (HMENU)3, 0, 0, 60, 60, 0);
    ASSERT_NE(pPlane2, (CBlank*)NULL);
    HWND hPlane2 = CWnd_GetHWnd(pPlane2);
    // GetSysColorBrush hands out a brush the system owns and keeps, so comparing handles works and
    // the brush must not be deleted.
    EXPECT_EQ((HBRUSH)::GetClassLongPtrW(hPlane2, GCLP_HBRBACKGROUND), ::GetSysColorBrush(COLOR_BTNFACE));
    EXPECT_EQ(CanvasTest::ClientPixel(hPlane2, 30, 30), ::GetSysColor(COLOR_BTNFACE));
    EXPECT_TRUE(CBlank_Destruct(pPlane2));
    EXPECT_FALSE(::IsWindow(hPlane2));
}

// A class with a living window can't be unregistered, so use count and registration can disagree.
// The test makes that state, builds a blank on top of it and expects the class to be gone after
// the last one.
TEST_F(BlankTest, WindowOutlivingItsObjectDoesNotBlockLaterBlanks)
{
    CBlank* pFirst = CBlank_ConstructCanvas(m_parent.GetHWnd(), (HMENU)1, 0, 0, 20, 20);
    ASSERT_NE(pFirst, (CBlank*)NULL);
    HWND hOrphan = CWnd_GetHWnd(pFirst);
    // The object goes without its window: the class cannot be unregistered while the window lives.
    EXPECT_TRUE(CWnd_Destruct(pFirst));
    // CWnd_Destruct gave back the use but left the window, in contrast to CBlank_Destruct, which
    // takes both.
    EXPECT_EQ(CBlank::GetClassUseCount(), 0);
    EXPECT_TRUE(CanvasTest::IsClassRegistered(L"BlankWindow"));

    CBlank* pSecond = CBlank_ConstructCanvas(m_parent.GetHWnd(), (HMENU)2, 0, 0, 20, 20);
    ASSERT_NE(pSecond, (CBlank*)NULL);
    // The orphan's window has to go before the end of the test: while it exists, the final
    // Destruct couldn't unregister the class.
    EXPECT_EQ(CBlank::GetClassUseCount(), 1);
    ::DestroyWindow(hOrphan);
    // A window already gone: the object still holds its handle, so Destruct answers true.
    ::DestroyWindow(CWnd_GetHWnd(pSecond));
    const size_t nObjects = Quor::CAllocationRegistry::GetObjectCount();
    EXPECT_TRUE(CBlank_Destruct(pSecond));
    EXPECT_EQ(Quor::CAllocationRegistry::GetObjectCount(), nObjects - 1);
    EXPECT_FALSE(CanvasTest::IsClassRegistered(L"BlankWindow"));
}

// Ownership follows the returned pointer: a layouter that SetLayouter returns belongs to the
// caller again, while the one GetLayouter returns is still the blank's and dies with it.
TEST_F(BlankTest, OwnsOnlyTheCurrentLayouter)
{
    CBlank* pBlank = CBlank_ConstructPlane(m_parent.GetHWnd(), (HMENU)1, 0, 0, 60, 60, 0);
    ASSERT_NE(pBlank, (CBlank*)NULL);
    Quor::CColLayouter* pA = CColLayouter_Construct();
    Quor::CRowLayouter* pB = CRowLayouter_Construct();
    ASSERT_TRUE(pA && pB);

    EXPECT_EQ(CBlank_SetLayouter(pBlank, (Quor::CLayouter*)pA), (Quor::CLayouter*)NULL);
    // Setting the same layouter again must answer NULL. Were pA returned, the caller would take it
    // as handed back and destroy it while the blank still holds it.
    EXPECT_EQ(CBlank_SetLayouter(pBlank, (Quor::CLayouter*)pA), (Quor::CLayouter*)NULL) << "already owned";
    EXPECT_EQ(CBlank_SetLayouter(pBlank, (Quor::CLayouter*)pB), (Quor::CLayouter*)pA);
    EXPECT_EQ(CBlank_GetLayouter(pBlank), (Quor::CLayouter*)pB);
    // Something that is no layouter is refused; the blank would delete it.
    CBlank* pOther = CBlank_ConstructCanvas(m_parent.GetHWnd(), (HMENU)2, 0, 0, 10, 10);
    // The step through void* keeps the address unchanged, so the call gets a real object of the
    // wrong kind. NULL here means refused, and the next check shows pB is still in place.
    EXPECT_EQ(CBlank_SetLayouter(pBlank, (Quor::CLayouter*)(void*)pOther), (Quor::CLayouter*)NULL);
    EXPECT_EQ(CBlank_GetLayouter(pBlank), (Quor::CLayouter*)pB);

    EXPECT_TRUE(CBlank_Destruct(pBlank));
    EXPECT_FALSE(Quor::CAllocationRegistry::IsObjectRegistered(pB)) << "deleted with the blank";
    EXPECT_TRUE(Quor::CAllocationRegistry::IsObjectRegistered(pA)) << "handed back to the caller";
    EXPECT_TRUE(CColLayouter_Destruct(pA));
    EXPECT_TRUE(CBlank_Destruct(pOther));
}

// Back brush and frame values live in a record the program owns and hangs on the window's user
// data. Without one the setters store nothing and the getters answer NULL or 0.
TEST_F(BlankTest, ExtraDataRecordOnlyWhenTheProgramStoresOne)
{
    CBlank* pBlank = CBlank_ConstructCanvas(m_parent.GetHWnd(), (HMENU)1, 0, 0, 10, 10);
    ASSERT_NE(pBlank, (CBlank*)NULL);
    HBRUSH hRed = ::CreateSolidBrush(RGB(255, 0, 0));
    EXPECT_EQ(CBlank_GetBackBrush(pBlank), (HBRUSH)NULL);
    EXPECT_EQ(CBlank_SetBackBrush(pBlank, hRed), (HBRUSH)NULL);
    EXPECT_EQ(CBlank_GetBackBrush(pBlank), (HBRUSH)NULL);
    EXPECT_EQ(CBlank_SetFrameEdge(pBlank, EDGE_SUNKEN), 0u);
    EXPECT_EQ(CBlank_GetFrameEdge(pBlank), 0u);

    // The second to fourth members are back brush, frame edge and frame flags: NULL, 1 and 2 come
    // back below as the old values. The record is on the stack, so the user data is reset before
    // the blank is destroyed.
    Quor::BLANKEXTRADATA data = {0, NULL, 1, 2, 0};
    ::SetWindowLongPtrW(CWnd_GetHWnd(pBlank), GWLP_USERDATA, (LONG_PTR)&data);
    EXPECT_EQ(CBlank_SetBackBrush(pBlank, hRed), (HBRUSH)NULL);
    EXPECT_EQ(CBlank_GetBackBrush(pBlank), hRed);
    EXPECT_EQ(CBlank_SetFrameEdge(pBlank, EDGE_RAISED), 1u);
    EXPECT_EQ(CBlank_SetFrameFlags(pBlank, BF_RECT), 2u);
    EXPECT_EQ(CBlank_GetFrameEdge(pBlank), (UINT)EDGE_RAISED);
    EXPECT_EQ(CBlank_GetFrameFlags(pBlank), (UINT)BF_RECT);
    EXPECT_EQ(data.hBackBrush, hRed);

    ::SetWindowLongPtrW(CWnd_GetHWnd(pBlank), GWLP_USERDATA, 0);
    EXPECT_TRUE(CBlank_Destruct(pBlank));
    ::DeleteObject(hRed);
}

TEST_F(BlankTest, OpenGLContextOnlyWhenAsked)
{
    CBlank* pPlain = CBlank_ConstructCanvas(m_parent.GetHWnd(), (HMENU)1, 0, 0, 64, 64);
    CBlank* pGL = CBlank_ConstructCanvas(m_parent.GetHWnd(), (HMENU)2, 80, 0, 64, 64);
    ASSERT_TRUE(pPlain && pGL);

    // A plain canvas has no pixel format and makes no context current.
    HDC hPlainDC = ::GetDC(CWnd_GetHWnd(pPlain));
    // 0 means no pixel format is set. A window's format can be set just once, so the choice is
    // still open on a plain canvas.
    EXPECT_EQ(::GetPixelFormat(hPlainDC), 0);
    ::ReleaseDC(CWnd_GetHWnd(pPlain), hPlainDC);
    EXPECT_EQ(::wglGetCurrentContext(), (HGLRC)NULL);

    HDC hDC = NULL;
    HGLRC hGLRC = NULL;
    CBlank_EnableOpenGL(CWnd_GetHWnd(pGL), &hDC, &hGLRC, 32, 24);
    ASSERT_NE(hDC, (HDC)NULL);
    ASSERT_NE(hGLRC, (HGLRC)NULL);
    EXPECT_EQ(::wglGetCurrentContext(), hGLRC);
    EXPECT_NE(::GetPixelFormat(hDC), 0);
    const GLubyte* pVendor = ::glGetString(GL_VENDOR);
    ASSERT_NE(pVendor, (const GLubyte*)NULL);
    EXPECT_GT(strlen((const char*)pVendor), 0u);
    // The context draws into the canvas.
    ::glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    ::glClear(GL_COLOR_BUFFER_BIT);
    ::glFinish();
    GLubyte rgba[4] = {0, 0, 0, 0};
    ::glReadPixels(10, 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    EXPECT_EQ(rgba[0], 255);
    EXPECT_EQ(rgba[1], 0);

    CBlank_DisableOpenGL(CWnd_GetHWnd(pGL), hDC, hGLRC);
    EXPECT_EQ(::wglGetCurrentContext(), (HGLRC)NULL);

    // Missing output places: nothing is made, what is there is cleared.
    HDC hOnly = (HDC)1;
    // hOnly starts as a non-null dummy; NULL afterwards shows the call wrote to it even though it
    // made nothing.
    CBlank_EnableOpenGL(CWnd_GetHWnd(pGL), &hOnly, NULL, 32, 24);
    EXPECT_EQ(hOnly, (HDC)NULL);
    // No window: no device context (not the screen's), no context.
    hDC = (HDC)1;
    hGLRC = (HGLRC)1;
    // GetDC(NULL) would give the screen's device context, so a missing window has to be caught
    // before one is requested.
    CBlank_EnableOpenGL(NULL, &hDC, &hGLRC, 32, 24);
    EXPECT_EQ(hDC, (HDC)NULL);
    EXPECT_EQ(hGLRC, (HGLRC)NULL);
    EXPECT_EQ(::wglGetCurrentContext(), (HGLRC)NULL);

    EXPECT_TRUE(CBlank_Destruct(pPlain));
    EXPECT_TRUE(CBlank_Destruct(pGL));
}

TEST_F(BlankTest, ConstructionFailuresLeaveNothingBehind)
{
    const size_t nObjects = Quor::CAllocationRegistry::GetObjectCount();
    EXPECT_THROW(CBlank_ConstructCanvas(NULL, (HMENU)1, 0, 0, 10, 10), Quor::CArgumentException);

    // A parent of another module's instance.
    HWND hForeign = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, NULL, NULL,
                                      ::GetModuleHandleW(L"QUOR.dll"), NULL);
    // STATIC is a system class, so a window of it can be made with the DLL's module as instance.
    // That differs from the application's instance, with which the blank class is registered.
    ASSERT_NE(hForeign, (HWND)NULL);
    {
        QuorTest::ConsoleCapture cap;
        EXPECT_THROW(CBlank_ConstructPlane(hForeign, (HMENU)1, 0, 0, 10, 10, 1), Quor::CWinException);
        EXPECT_NE(cap.TextIn(0x0C).find(L"CBlank::CBlank() Instance handle to register is not valid!\n"),
                  std::wstring::npos);
    }
    ::DestroyWindow(hForeign);
    EXPECT_EQ(Quor::CAllocationRegistry::GetObjectCount(), nObjects);
    EXPECT_FALSE(CanvasTest::IsClassRegistered(L"BlankWindow"));
}

// The parent's hook throws while the child is being created: the exception reaches the caller of
// the Construct export, and neither the child window nor the object nor a class use remains.
struct HookFailure {
    int nCode;
};

BOOLEAN ThrowOnParentNotify(HWND, UINT uMsg, WPARAM, LPARAM)
{
    // Windows sends WM_PARENTNOTIFY to the parent while the child's CreateWindowEx call is still
    // running, so the throw happens in the middle of the child's construction.
    if (uMsg == WM_PARENTNOTIFY)
        throw HookFailure{42};
    return TRUE;
}

TEST_F(BlankTest, HookExceptionDuringCreationReachesTheCaller)
{
    CBlank* pHost = CBlank_ConstructPlane(m_parent.GetHWnd(), (HMENU)1, 0, 0, 200, 150, 0);
    ASSERT_NE(pHost, (CBlank*)NULL);
    CBlank_RegisterWindowProcPrependet(pHost, ThrowOnParentNotify);
    HWND hHost = CWnd_GetHWnd(pHost);
    // Counted with the host already there, so equality later means the failed children left
    // nothing.
    const size_t nObjects = Quor::CAllocationRegistry::GetObjectCount();
    const size_t nBlocks = Quor::CAllocationRegistry::GetBlockCount();

    try {
        CBlank_ConstructCanvas(hHost, (HMENU)2, 0, 0, 20, 20);
        ADD_FAILURE() << "no exception";
    } catch (const HookFailure& failure) {
        EXPECT_EQ(failure.nCode, 42);
    }
    try {
        CColorPicker_Construct(hHost, 3, 0, 0, 50, 20, 4, 1, COLOR_BTNFACE, 0);
        ADD_FAILURE() << "no exception";
    } catch (const HookFailure& failure) {
        EXPECT_EQ(failure.nCode, 42);
    }
    EXPECT_EQ(::GetWindow(hHost, GW_CHILD), (HWND)NULL);
    EXPECT_EQ(Quor::CAllocationRegistry::GetObjectCount(), nObjects);
    EXPECT_EQ(Quor::CAllocationRegistry::GetBlockCount(), nBlocks);
    EXPECT_EQ(CBlank::GetClassUseCount(), 1);
    EXPECT_EQ(Quor::CColorPicker::GetClassUseCount(), 0);
    EXPECT_FALSE(CanvasTest::IsClassRegistered(L"ColorPickerWindow"));

    // The throwing hook comes off before the host is destroyed, so it can't throw during the
    // host's end.
    CBlank_RegisterWindowProcPrependet(pHost, NULL);
    EXPECT_TRUE(CBlank_Destruct(pHost));
}

// Goes through the exports with NULL and with a picker passed as a blank. Both must get the
// neutral answer, NULL, 0 or FALSE, and have no effect.
TEST_F(BlankTest, ExportsRefuseNullAndOtherFamilies)
{
    CBlank* pBlank = CBlank_ConstructCanvas(m_parent.GetHWnd(), (HMENU)1, 0, 0, 10, 10);
    Quor::CColorPicker* pPicker = CColorPicker_Construct(m_parent.GetHWnd(), 2, 20, 0, 40, 10, 4, 1, 0x00FFFFFF, 0);
    ASSERT_TRUE(pBlank && pPicker);
    // Values that would stand out: a call that took the picker for a blank would read 5, 6 or 7
    // out of this record, or write 9 into it.
    Quor::BLANKEXTRADATA data = {0, (HBRUSH)5, 6, 7, 0};
    ::SetWindowLongPtrW(CWnd_GetHWnd(pPicker), GWLP_USERDATA, (LONG_PTR)&data);

    EXPECT_TRUE(CBlank_CheckType(pBlank));
    for (CBlank* pBad : {(CBlank*)NULL, (CBlank*)(void*)pPicker}) {
        SCOPED_TRACE(pBad ? "colour picker" : "NULL");
        EXPECT_FALSE(CBlank_CheckType(pBad));
        EXPECT_EQ(CBlank_Show(pBad), (HWND)NULL);
        EXPECT_EQ(CBlank_GetLayouter(pBad), (Quor::CLayouter*)NULL);
        EXPECT_EQ(CBlank_SetLayouter(pBad, NULL), (Quor::CLayouter*)NULL);
        EXPECT_EQ(CBlank_GetBackBrush(pBad), (HBRUSH)NULL);
        EXPECT_EQ(CBlank_SetBackBrush(pBad, (HBRUSH)9), (HBRUSH)NULL);
        EXPECT_EQ(CBlank_GetFrameEdge(pBad), 0u);
        EXPECT_EQ(CBlank_SetFrameEdge(pBad, 9), 0u);
        EXPECT_EQ(CBlank_GetFrameFlags(pBad), 0u);
        EXPECT_EQ(CBlank_SetFrameFlags(pBad, 9), 0u);
        // Returns nothing, so its effect is checked after the loop by asking the picker for a
        // hook.
        CBlank_RegisterWindowProcPrependet(pBad, RecordingHook);
        EXPECT_FALSE(CBlank_Destruct(pBad));
    }
    EXPECT_EQ(data.hBackBrush, (HBRUSH)5) << "nothing written through the picker";
    EXPECT_FALSE(CWnd_HasWindowProcPrependet(pPicker));
    EXPECT_TRUE(::IsWindow(CWnd_GetHWnd(pPicker))) << "the picker was not destroyed";
    ::SetWindowLongPtrW(CWnd_GetHWnd(pPicker), GWLP_USERDATA, 0);

    // Trace lines at debug level 1, none above.
    {
        QuorTest::DebugLevelScope level(1);
        QuorTest::ConsoleCapture cap;
        CBlank_Show(pBlank);
        EXPECT_EQ(cap.TextIn(0x03), L"Enter: CBlank_Show()\nLeave: CBlank_Show()\n");
    }
    {
        QuorTest::DebugLevelScope level(2);
        QuorTest::ConsoleCapture cap;
        CBlank_Show(pBlank);
        EXPECT_EQ(cap.Text(), L"");
    }
    EXPECT_TRUE(CBlank_Destruct(pBlank));
    EXPECT_TRUE(CColorPicker_Destruct(pPicker));
}

} // namespace
