// The save dialog's default extension with filters whose patterns are not plain "*.ext": long
// extensions, extensions naming another folder or a stream, and filter indexes out of range. The
// path the dialog gives back stays in the chosen folder and within MAX_PATH.
#include <windows.h>

#include <climits>
#include <string>

#include <gtest/gtest.h>

#include "QUOR/QUOR.h"
#include "tests/windows/WindowsTestSupport.h"

namespace {

const wchar_t kTitle[] = L"Save with a hostile filter";

// A fresh folder of the temporary directory, removed with its files at the end.
class CTempFolder {
public:
    explicit CTempFolder(const wchar_t* wszStem)
    {
        wchar_t wszTemp[MAX_PATH] = {};
        ::GetTempPathW(MAX_PATH, wszTemp);
        _strPath = std::wstring(wszTemp) + wszStem + std::to_wstring(::GetCurrentProcessId());
        ::CreateDirectoryW(_strPath.c_str(), NULL);
    }
    ~CTempFolder() { ::RemoveDirectoryW(_strPath.c_str()); }
    bool Exists() const { return ::GetFileAttributesW(_strPath.c_str()) != INVALID_FILE_ATTRIBUTES; }
    const std::wstring& Path() const { return _strPath; }

private:
    std::wstring _strPath;
};

// Answers every save dialog of this thread titled kTitle: types the name and presses OK; a dialog
// that stays open after its answer is cancelled.
class CSaveAnswer {
public:
    CSaveAnswer()
        : _ticker(100, [this] { Tick(); })
    {
    }
    void Prepare(const std::wstring& strTyped) { _strTyped = strTyped; }
    HWND Answered() const { return _hAnswered; }
    DWORD ElapsedMs() const { return _ticker.GetElapsedMs(); }

private:
    void Tick()
    {
        for (HWND hDlg : WindowsTest::ThreadWindowsOfClass(L"#32770")) {
            if (!::IsWindowVisible(hDlg))
                continue;
            if (hDlg != _hAnswered && WindowsTest::WindowText(hDlg) == kTitle) {
                _hAnswered = hDlg;
                _dwAnsweredAt = ::GetTickCount();
                HWND hName = ::GetDlgItem(hDlg, 0x47C);
                if (!hName)
                    hName = ::GetDlgItem(hDlg, 0x480);
                ::SetWindowTextW(hName, _strTyped.c_str());
                ::PostMessageW(hDlg, WM_COMMAND, IDOK, 0);
            } else if (hDlg != _hAnswered || ::GetTickCount() - _dwAnsweredAt > 3000) {
                ::PostMessageW(hDlg, WM_COMMAND, IDCANCEL, 0);
            }
        }
    }

    std::wstring _strTyped;
    HWND _hAnswered = NULL;
    DWORD _dwAnsweredAt = 0;
    WindowsTest::CThreadTicker _ticker;
};

std::wstring Extension(size_t nLength)
{
    return std::wstring(nLength, L'z');
}

std::string Shown(const std::wstring& str)
{
    std::string strShown;
    for (wchar_t c : str.substr(0, 60))
        strShown += c < 0x80 ? (char)c : '?';
    return str.size() > 60 ? strShown + "... (" + std::to_string(str.size()) + " characters)" : strShown;
}

} // namespace

// "work" typed without extension: the selected filter's extension is added only when it is 1 to
// 16 letters and digits.
TEST(SaveDialogExtension, OnlyPlainBoundedExtensionsAreAdded)
{
    CTempFolder folder(L"wnd_hostile_");
    ASSERT_TRUE(folder.Exists());
    CSaveAnswer answer;
    struct Case {
        std::wstring strFilter;
        int nFilterIndex;
        const wchar_t* wszExpected;
    };
    const Case kCases[] = {
        {L"Icon|*.ico|", 1, L"work.ico"},
        {L"Sixteen|*.abcdefghijklmnop|", 1, L"work.abcdefghijklmnop"},
        {L"Seventeen|*.abcdefghijklmnopq|", 1, L"work"},
        {L"Long|*." + Extension(300) + L"|", 1, L"work"},
        {L"Icon|*.ico|Long|*." + Extension(300) + L"|", 2, L"work"},
        {L"A|*.a\\b|", 1, L"work"},
        {L"A|*.a:b|", 1, L"work"},
        {L"A|*.a/b|", 1, L"work"},
        {L"A|*.a-b|", 1, L"work"},
        // An index past the pairs shows the first filter, and the first filter's extension is added.
        {L"Icon|*.ico|", INT_MAX, L"work.ico"},
        {L"Icon|*.ico|Bitmap|*.bmp|", INT_MAX, L"work.ico"},
        {L"Icon|*.ico|Bitmap|*.bmp|", INT_MIN, L"work.ico"},
        {L"Icon|*.ico|Bitmap|*.bmp|", -1, L"work.ico"},
        {L"Icon|*.ico|Bitmap|*.bmp|", 3, L"work.ico"},
        {L"Icon|*.ico|Bitmap|*.bmp|", 2, L"work.bmp"},
    };
    for (const Case& c : kCases) {
        answer.Prepare(L"work");
        HWND hBefore = answer.Answered();
        wchar_t* wszChosen = CWnd_GetCoFileSaveAsDialog(NULL, kTitle, folder.Path().c_str(), NULL,
                                                        c.strFilter.c_str(), c.nFilterIndex, 0);
        EXPECT_NE(answer.Answered(), hBefore) << Shown(c.strFilter);
        ASSERT_NE(wszChosen, (wchar_t*)NULL) << Shown(c.strFilter);
        std::wstring strChosen = wszChosen;
        ::CoTaskMemFree(wszChosen);
        EXPECT_EQ(strChosen, folder.Path() + L"\\" + c.wszExpected)
            << Shown(c.strFilter) << " index " << c.nFilterIndex << ": " << Shown(strChosen);
        EXPECT_LT(strChosen.size(), (size_t)MAX_PATH) << Shown(c.strFilter);
    }
    EXPECT_LT(answer.ElapsedMs(), 60000u);
}

// Runs in the child process of the test below only: a 1,000-character extension, which the system
// dialog would append into a name buffer of its own that is far shorter.
TEST(SaveDialogExtensionChild, ThousandCharacterExtension)
{
    if (!WindowsTest::IsChildTestProcess())
        GTEST_SKIP() << "runs in the child process only";
    CTempFolder folder(L"wnd_thousand_");
    ASSERT_TRUE(folder.Exists());
    CSaveAnswer answer;
    answer.Prepare(L"work");
    const std::wstring strFilter = L"Huge|*." + Extension(1000) + L"|";
    wchar_t* wszChosen =
        CWnd_GetCoFileSaveAsDialog(NULL, kTitle, folder.Path().c_str(), NULL, strFilter.c_str(), 1, 0);
    ASSERT_NE(wszChosen, (wchar_t*)NULL);
    EXPECT_EQ(std::wstring(wszChosen), folder.Path() + L"\\work");
    ::CoTaskMemFree(wszChosen);
}

TEST(SaveDialogExtension, ThousandCharacterExtensionDoesNotCrash)
{
    const WindowsTest::ChildTestRun run =
        WindowsTest::RunChildTest(L"SaveDialogExtensionChild.ThousandCharacterExtension", 60000);
    EXPECT_TRUE(run.bEnded) << "the child did not start or did not end in time";
    EXPECT_EQ(run.dwExitCode, 0u) << std::hex << "exit code 0x" << run.dwExitCode << "\n" << run.strOutput;
    EXPECT_NE(run.strOutput.find("[  PASSED  ] 1 test"), std::string::npos) << run.strOutput;
}
