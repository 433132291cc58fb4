// Dialogs built in memory: the template bytes, the ending commands, the hook, the nested loop with
// its quit message and the parent's state.
#include "QUOR/App.h"
#include "QUOR/Controls/Dialog.h"
#include "QUOR/Exception.h"
#include "QUOR/QUOR.h"
#include "tests/common/CaptureSinks.h"
#include "tests/windows/WindowsTestSupport.h"

#include <gtest/gtest.h>

#include <objbase.h>

#include <functional>
#include <vector>

namespace {

// The library takes a plain function as hook, which cannot carry captured variables. The tests put
// their lambdas here and DialogHook forwards to them.
std::function<bool(HWND, UINT, WPARAM, LPARAM)> g_fnHook;

// TRUE lets the dialog go on handling the message, FALSE keeps it from doing so. Without a lambda
// everything passes.
BOOLEAN DialogHook(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return g_fnHook ? (BOOLEAN)g_fnHook(hWnd, uMsg, wParam, lParam) : TRUE;
}

// Low byte first: the bytes 34 12 give 0x1234. The caller must make sure that n + 1 lies inside
// the vector.
WORD ReadWord(const std::vector<BYTE>& b, size_t n) { return (WORD)(b[n] | (b[n + 1] << 8)); }
// Built from two words, the low one first, so it needs four bytes from n on.
DWORD ReadDWord(const std::vector<BYTE>& b, size_t n) { return ReadWord(b, n) | ((DWORD)ReadWord(b, n + 2) << 16); }

// Asks for the size first and then writes into a buffer of exactly that size, which checks that
// GetTemplateSize and WriteTemplate agree.
std::vector<BYTE> TemplateOf(const Quor::CDialog& dialog)
{
    std::vector<BYTE> bytes(dialog.GetTemplateSize());
    size_t nWritten = 0;
    EXPECT_TRUE(dialog.WriteTemplate(bytes.data(), bytes.size(), &nWritten));
    EXPECT_EQ(nWritten, bytes.size());
    return bytes;
}

// Gives each test a hidden parent window and a dialog with one OK button. The dialog is
// constructed but not run; tests set g_fnHook and then call RunBounded.
class Dialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_fnHook = nullptr;
        _hWndParent = ::CreateWindowExW(0, L"Static", L"parent", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, NULL,
                                        NULL, NULL, NULL);
        ASSERT_NE(_hWndParent, (HWND)NULL);
        // MAKELONG packs the size with the width, 160, in the low word and the height, 90, in the
        // high word.
        _pDialog = CDialog_ConstructDialog(_hWndParent, L"Add new image", MAKELONG(160, 90), COLOR_BTNFACE);
        ASSERT_NE(_pDialog, (Quor::CDialog*)NULL);
        CWnd_RegisterWindowProcPrependet(reinterpret_cast<Quor::CWnd*>(_pDialog), DialogHook);
        CDialog_AddControl(_pDialog, WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON, 0, 10, 60, 50, 14, IDOK, 0x0080, L"OK", 0);
    }
    void TearDown() override
    {
        // The lambda refers to local variables of the test body, which are gone by now, so it must
        // not be called during the destruction below.
        g_fnHook = nullptr;
        if (_pDialog) {
            EXPECT_TRUE(CDialog_Destruct(_pDialog, true));
        }
        ::DestroyWindow(_hWndParent);
        MSG msg;
        // Empties the queue: a quit message left behind would end the loop of the next test.
        while (::PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE)) {
        }
    }
    // Runs the dialog; a ticker destroys a dialog still open after the time bound. A run that
    // only the ticker ended fails the test, also when the run ends with an exception.
    int RunBounded(DWORD dwMaxMs = 5000)
    {
        bool bTimedOut = false;
        WindowsTest::CThreadTicker guard(dwMaxMs, [&] {
            // There is a handle only while the dialog is up, so a tick outside that time does
            // nothing.
            if (HWND hDlg = _pDialog->GetRunningHWnd()) {
                bTimedOut = true;
                ::DestroyWindow(hDlg);
            }
        });
        int nResult = 0;
        try {
            nResult = CDialog_Run(_pDialog, false);
        } catch (...) {
            // Checked before the exception goes on, because the check after the try block is not
            // reached then.
            EXPECT_FALSE(bTimedOut) << "the dialog did not end in time (the run ended with an exception)";
            throw;
        }
        EXPECT_FALSE(bTimedOut) << "the dialog did not end in time";
        return nResult;
    }

    HWND _hWndParent = NULL;
    Quor::CDialog* _pDialog = NULL;
};

} // namespace

TEST(DialogTemplate, HeaderOfTheEmptyDialog)
{
    HWND hWndParent = ::GetDesktopWindow();
    Quor::CDialog dialog(hWndParent, L"Add new image", MAKELONG(160, 90), COLOR_BTNFACE);
    // 18 bytes of fixed header and two empty words for menu and class make 22. The title takes 14
    // characters with its null, 28 bytes, up to 50. The font size takes 2 and the face name
    // another 28, which gives 80.
    EXPECT_EQ(dialog.GetTemplateSize(), 80u);
    std::vector<BYTE> b = TemplateOf(dialog);
    ASSERT_EQ(b.size(), 80u);
    // The style contains DS_SETFONT (0x40), which tells Windows to expect a font size and a face
    // name after the title.
    EXPECT_EQ(ReadDWord(b, 0), 0x80C800C0u);
    EXPECT_EQ(ReadDWord(b, 4), 0u);
    // Number of items, followed by x, y, width and height in dialog units, then the empty menu and
    // class.
    EXPECT_EQ(ReadWord(b, 8), 0);
    EXPECT_EQ(ReadWord(b, 10), 10);
    EXPECT_EQ(ReadWord(b, 12), 10);
    EXPECT_EQ(ReadWord(b, 14), 160);
    EXPECT_EQ(ReadWord(b, 16), 90);
    EXPECT_EQ(ReadWord(b, 18), 0);
    EXPECT_EQ(ReadWord(b, 20), 0);
    EXPECT_EQ(std::wstring((const wchar_t*)&b[22]), L"Add new image");
    EXPECT_EQ(ReadWord(b, 22 + 28), 8);
    EXPECT_EQ(std::wstring((const wchar_t*)&b[52]), L"MS Sans Serif");
}

TEST(DialogTemplate, ItemsStartOnFourByteBoundaries)
{
    Quor::CDialog dialog(::GetDesktopWindow(), L"T", MAKELONG(100, 50), COLOR_BTNFACE);
    // The template stores size and face but no weight: the face name follows directly after the
    // two bytes of the size.
    dialog.SetFont(L"Tahoma", 9, 700);
    EXPECT_EQ(dialog.GetFontSize(), 9);
    // Header: 22 + 4 (title) + 2 + 14 (face) = 42, so the first item starts at 44.
    dialog.AddControl(0x50010000, 0x4, -3, 4, 50, 14, 1001, 0x0081, L"ab");
    dialog.AddControl(0x50000000, 0, 1, 2, 3, 4, 1002, 0x0082, NULL);
    std::vector<BYTE> b = TemplateOf(dialog);
    EXPECT_EQ(ReadWord(b, 8), 2);
    size_t n1 = 44;
    EXPECT_EQ(ReadDWord(b, n1), 0x50010000u);
    EXPECT_EQ(ReadDWord(b, n1 + 4), 0x4u);
    // Positions are signed. ReadWord returns -3 as 0xFFFD, so the cast is needed for the
    // comparison.
    EXPECT_EQ((short)ReadWord(b, n1 + 8), -3);
    EXPECT_EQ(ReadWord(b, n1 + 12), 50);
    EXPECT_EQ(ReadWord(b, n1 + 16), 1001);
    // 0xFFFF announces that the window class is given as a number in the next word and not as a
    // name.
    EXPECT_EQ(ReadWord(b, n1 + 18), 0xFFFF);
    EXPECT_EQ(ReadWord(b, n1 + 20), 0x0081);
    EXPECT_EQ(std::wstring((const wchar_t*)&b[n1 + 22]), L"ab");
    // The text "ab" takes 6 bytes with its null, from 22 to 28. The empty word for creation data
    // ends the item at 30.
    EXPECT_EQ(ReadWord(b, n1 + 28), 0); // creation data
    // 44 + 30 = 74, aligned to 76; an empty text is a single null.
    size_t n2 = 76;
    EXPECT_EQ(ReadWord(b, n2 + 16), 1002);
    EXPECT_EQ(ReadWord(b, n2 + 20), 0x0082);
    EXPECT_EQ(ReadWord(b, n2 + 22), 0);
    EXPECT_EQ(ReadWord(b, n2 + 24), 0);
    // The last item is not padded: the template ends at 76 + 26 = 102, which is no multiple of
    // four.
    EXPECT_EQ(b.size(), n2 + 26);

    // A buffer that is too small is never passed.
    std::vector<BYTE> small(b.size() - 1, 0xAB);
    // The vector has the full 102 bytes, but WriteTemplate is told 101. The last byte, 0xCD, lies
    // just past the stated end and shows any write beyond it.
    small.push_back(0xCD);
    size_t nWritten = 0;
    EXPECT_FALSE(dialog.WriteTemplate(small.data(), small.size() - 1, &nWritten));
    EXPECT_LE(nWritten, small.size() - 1);
    EXPECT_EQ(small.back(), 0xCD);
}

TEST(DialogExports, ConstructionAndProperties)
{
    // A missing parent is an error of the caller and throws, while an object of the wrong type,
    // further down, gives a failure value.
    EXPECT_THROW(CDialog_ConstructDialog(NULL, L"x", 0, COLOR_BTNFACE), Quor::CArgumentException);
    Quor::CDialog* p = CDialog_ConstructDialog(::GetDesktopWindow(), L"x", MAKELONG(1, 2), (int)RGB(1, 2, 3));
    ASSERT_NE(p, (Quor::CDialog*)NULL);
    EXPECT_TRUE(CDialog_CheckType(p));
    EXPECT_EQ(CDialog_GetInitialSize(p), MAKELONG(1, 2));
    EXPECT_EQ(CDialog_GetFontSize(p), 8);
    // The caller owns the returned copy and frees it with CoTaskMemFree.
    wchar_t* wszFace = CDialog_GetCoFontFace(p);
    ASSERT_NE(wszFace, (wchar_t*)NULL);
    EXPECT_STREQ(wszFace, L"MS Sans Serif");
    ::CoTaskMemFree(wszFace);
    EXPECT_TRUE(CDialog_SetFont(p, L"Tahoma", 11, 700));
    wszFace = CDialog_GetCoFontFace(p);
    EXPECT_STREQ(wszFace, L"Tahoma");
    ::CoTaskMemFree(wszFace);
    EXPECT_EQ(CDialog_GetFontSize(p), 11);
    // The dialog holds no window handle; its text is the title.
    EXPECT_EQ(CWnd_GetHWnd(reinterpret_cast<Quor::CWnd*>(p)), (HWND)NULL);
    wchar_t* wszTitle = CWnd_GetCoText(reinterpret_cast<Quor::CWnd*>(p));
    EXPECT_STREQ(wszTitle, L"x");
    ::CoTaskMemFree(wszTitle);

    Quor::CApp* pApp = Quor::CApp::GetInstance();
    // The application object serves as a valid object of another type. Each export must notice
    // this and return its failure value without treating it as a dialog.
    Quor::CDialog* pNot = reinterpret_cast<Quor::CDialog*>(pApp);
    EXPECT_FALSE(CDialog_CheckType(pNot));
    EXPECT_EQ(CDialog_Run(pNot, false), -1);
    EXPECT_EQ(CDialog_GetFontSize(pNot), 0);
    EXPECT_FALSE(CDialog_Destruct(pNot, true));
    EXPECT_TRUE(CDialog_Destruct(p, true));
}

TEST_F(Dialog, EndedByIdOkFromItsHookWithTheParentDisabledMeanwhile)
{
    // Starts as true, so the test also fails if the message that reads the state never arrives.
    bool bParentEnabledDuring = true;
    bool bInitDialog = false;
    g_fnHook = [&](HWND hDlg, UINT uMsg, WPARAM, LPARAM) {
        if (uMsg == WM_INITDIALOG) {
            // The parent's state is read in a posted message, which the dialog's loop delivers
            // once creation is over.
            bInitDialog = true;
            ::PostMessageW(hDlg, WM_APP, 0, 0);
        } else if (uMsg == WM_APP) {
            bParentEnabledDuring = ::IsWindowEnabled(_hWndParent) != FALSE;
            ::PostMessageW(hDlg, WM_COMMAND, IDOK, 0);
        }
        return true;
    };
    EXPECT_EQ(RunBounded(), IDOK);
    EXPECT_TRUE(bInitDialog);
    EXPECT_FALSE(bParentEnabledDuring);
    EXPECT_TRUE(::IsWindowEnabled(_hWndParent));
    EXPECT_TRUE(_pDialog->IsEnded());
    EXPECT_EQ(_pDialog->GetRunningHWnd(), (HWND)NULL);
    EXPECT_TRUE(WindowsTest::ThreadWindowsOfClass(L"#32770").empty());

    // Run again, the dialog is shown again and answers the new command, not the earlier one.
    bInitDialog = false;
    // Answers with IDCANCEL where the first run had IDOK, so a result kept from the first run
    // would be noticed.
    g_fnHook = [&](HWND hDlg, UINT uMsg, WPARAM, LPARAM) {
        if (uMsg == WM_INITDIALOG) {
            bInitDialog = true;
            ::PostMessageW(hDlg, WM_COMMAND, IDCANCEL, 0);
        }
        return true;
    };
    EXPECT_EQ(RunBounded(), IDCANCEL);
    EXPECT_TRUE(bInitDialog);
    EXPECT_TRUE(_pDialog->IsEnded());
}

TEST_F(Dialog, OnlyEndingCommandsWithoutNotificationCodeEndIt)
{
    // Commands that do not end it, then IDYES, which does.
    std::vector<WPARAM> commands = {IDHELP, IDIGNORE, MAKEWPARAM(IDOK, 1), 1234, IDYES};
    int nSent = 0;
    g_fnHook = [&](HWND hDlg, UINT uMsg, WPARAM, LPARAM) {
        if (uMsg == WM_INITDIALOG || uMsg == WM_APP) {
            // Each round posts one command and then WM_APP. Posted messages arrive in order, so
            // this check runs after the command before it was handled. The WM_APP behind IDYES
            // must not get here any more, as IsEnded is true by then.
            EXPECT_FALSE(_pDialog->IsEnded()) << "after command " << nSent;
            if (nSent < (int)commands.size()) {
                ::PostMessageW(hDlg, WM_COMMAND, commands[nSent++], 0);
                ::PostMessageW(hDlg, WM_APP, 0, 0);
            }
        }
        return true;
    };
    QuorTest::DebugLevelScope level(1);
    QuorTest::ConsoleCapture capture;
    EXPECT_EQ(RunBounded(), IDYES);
    EXPECT_EQ(nSent, 5);
    std::wstring strTrace = capture.TextIn(0x03);
    EXPECT_NE(strTrace.find(L"CDialog::DialogProc: IDHELP invoked\n"), std::wstring::npos);
    EXPECT_NE(strTrace.find(L"CDialog::DialogProc: IDYES invoked\n"), std::wstring::npos);
    EXPECT_EQ(strTrace.find(L"IDIGNORE"), std::wstring::npos);
    EXPECT_NE(strTrace.find(L"CDialog::DoDialogIndirect: Message loop ended\n"), std::wstring::npos);
}

TEST_F(Dialog, HookReturningFalseKeepsItOpen)
{
    int nOk = 0;
    g_fnHook = [&](HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM) {
        if (uMsg == WM_INITDIALOG)
            ::PostMessageW(hDlg, WM_COMMAND, IDOK, 0);
        if (uMsg == WM_COMMAND && wParam == IDOK) {
            // The first IDOK is held back and IDCANCEL is posted in its place. If the FALSE were
            // ignored, the run would return IDOK.
            if (++nOk == 1) {
                ::PostMessageW(hDlg, WM_COMMAND, IDCANCEL, 0);
                return false;
            }
        }
        return true;
    };
    EXPECT_EQ(RunBounded(), IDCANCEL);
    EXPECT_EQ(nOk, 1);
}

TEST_F(Dialog, QuitDuringTheDialogIsPostedAgainForTheOuterLoop)
{
    g_fnHook = [&](HWND, UINT uMsg, WPARAM, LPARAM) {
        // Posted during creation, so the quit message is already waiting when the dialog's loop
        // starts.
        if (uMsg == WM_INITDIALOG)
            ::PostQuitMessage(5);
        return true;
    };
    // No ending command was given, so the result is 0. The quit code 5 is not returned but stays
    // in the queue for the outer loop.
    EXPECT_EQ(RunBounded(), 0);
    EXPECT_TRUE(::IsWindowEnabled(_hWndParent));
    MSG msg;
    ASSERT_TRUE(::PeekMessageW(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 5u);
}

TEST_F(Dialog, DestroyedWithoutEndingCommandEndsItsLoop)
{
    g_fnHook = [&](HWND hDlg, UINT uMsg, WPARAM, LPARAM) {
        if (uMsg == WM_INITDIALOG)
            ::PostMessageW(hDlg, WM_APP, 0, 0);
        else if (uMsg == WM_APP)
            ::DestroyWindow(hDlg);
        return true;
    };
    EXPECT_EQ(RunBounded(), 0);
    // IsEnded tells an ending command from a mere destruction: the loop is over in both cases, but
    // here no command was given.
    EXPECT_FALSE(_pDialog->IsEnded());
    EXPECT_TRUE(::IsWindowEnabled(_hWndParent));
}

TEST_F(Dialog, ExceptionOfTheHookReachesTheCallerOfRun)
{
    g_fnHook = [&](HWND hDlg, UINT uMsg, WPARAM, LPARAM) -> bool {
        // The throw is put off to a posted message, so it happens while the loop dispatches and
        // not while the dialog is being created.
        if (uMsg == WM_INITDIALOG)
            ::PostMessageW(hDlg, WM_APP, 0, 0);
        else if (uMsg == WM_APP)
            throw Quor::CArgumentException(L"hook failed in the dialog", 0);
        return true;
    };
    EXPECT_THROW(RunBounded(), Quor::CArgumentException);
    // The exception must not skip the cleanup: the parent is enabled again, the handle forgotten
    // and the window destroyed.
    EXPECT_TRUE(::IsWindowEnabled(_hWndParent));
    EXPECT_EQ(_pDialog->GetRunningHWnd(), (HWND)NULL);
    EXPECT_TRUE(WindowsTest::ThreadWindowsOfClass(L"#32770").empty());
}
