#include "QUOR/QUOR.h"
#include "QUOR/Themes.h"

#include "tests/common/TestFiles.h"
#include "tests/runtime/RuntimeTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using Quor::CThemes;

namespace {

std::wstring SystemFile(const wchar_t* wszName)
{
    wchar_t buf[MAX_PATH];
    UINT n = GetSystemDirectoryW(buf, MAX_PATH);
    return std::wstring(buf, n) + L"\\" + wszName;
}

std::wstring OwnPath()
{
    wchar_t buf[MAX_PATH * 2] = {};
    GetModuleFileNameW(NULL, buf, MAX_PATH * 2);
    return buf;
}

// Every wrapper answers its fallback and leaves the name buffers untouched.
void ExpectFallbacks()
{
    RECT rc = {0, 0, 10, 10}, rcContent = {1, 2, 3, 4};
    int nValue = 77;
    EXPECT_EQ(nullptr, CThemes::OpenThemeData(NULL, L"MENU"));
    EXPECT_EQ(1, CThemes::CloseThemeData((HTHEME)0x1));
    EXPECT_EQ(1, CThemes::DrawThemeBackground((HTHEME)0x1, NULL, 1, 1, &rc, NULL));
    EXPECT_EQ(1, CThemes::DrawThemeText((HTHEME)0x1, NULL, 1, 1, L"x", 1, 0, 0, &rc));
    EXPECT_EQ(1, CThemes::GetThemeBackgroundContentRect((HTHEME)0x1, NULL, 1, 1, &rc, &rcContent));
    EXPECT_EQ(1, CThemes::GetThemeMetric((HTHEME)0x1, NULL, 1, 1, 1, &nValue));
    EXPECT_EQ(77, nValue);
    EXPECT_EQ(0xFFFFFFu, CThemes::GetThemeSysColor((HTHEME)0x1, COLOR_MENU));
    EXPECT_EQ(nullptr, CThemes::GetThemeSysColorBrush((HTHEME)0x1, COLOR_MENU));
    wchar_t a[8] = L"aaa", b[8] = L"bbb", c[8] = L"ccc";
    EXPECT_EQ(1, CThemes_GetCurrentThemeName(a, 8, b, 8, c, 8));
    EXPECT_STREQ(L"aaa", a);
    EXPECT_STREQ(L"bbb", b);
    EXPECT_STREQ(L"ccc", c);
}

class ThemesTest : public ::testing::Test {
protected:
    void SetUp() override { CThemes::Release(); }
    void TearDown() override { CThemes::Release(); }
};

} // namespace

TEST_F(ThemesTest, WithoutTheLibraryEveryWrapperAnswersItsFallback)
{
    EXPECT_FALSE(CThemes::InitFromPath(SystemFile(L"no-such-theme-library.dll").c_str()));
    EXPECT_FALSE(CThemes::InitFromPath(NULL));
    EXPECT_FALSE(CThemes_Themed());
    ExpectFallbacks();
    EXPECT_FALSE(CThemes_Release());
    EXPECT_FALSE(CThemes_Themed());
}

TEST_F(ThemesTest, ALibraryWithoutOpenThemeDataIsRefused)
{
    EXPECT_FALSE(CThemes::InitFromPath(SystemFile(L"version.dll").c_str()));
    EXPECT_FALSE(CThemes_Themed());
    ExpectFallbacks();
}

TEST_F(ThemesTest, AMissingFunctionAnswersItsFallbackWhileTheOthersWork)
{
    ASSERT_TRUE(CThemes::InitFromPath(OwnPath().c_str()));
    EXPECT_TRUE(CThemes_Themed());
    EXPECT_EQ((HTHEME)0x5EED, CThemes::OpenThemeData(NULL, L"MENU"));
    EXPECT_EQ(S_OK, CThemes::CloseThemeData((HTHEME)0x5EED));
    EXPECT_EQ(RGB(1, 2, 3) + 4u, CThemes::GetThemeSysColor(NULL, 4));
    // Not exported by the stand-in.
    wchar_t a[8] = L"aaa";
    EXPECT_EQ(1, CThemes_GetCurrentThemeName(a, 8, NULL, 0, NULL, 0));
    EXPECT_STREQ(L"aaa", a);
    EXPECT_EQ(nullptr, CThemes::GetThemeSysColorBrush(NULL, COLOR_MENU));
    EXPECT_EQ(1, CThemes::GetThemeMetric(NULL, NULL, 1, 1, 1, NULL));

    EXPECT_TRUE(CThemes_Release());
    EXPECT_FALSE(CThemes_Themed());
    ExpectFallbacks();
}

TEST_F(ThemesTest, TheSystemThemeLibraryIsBoundFromTheSystemDirectory)
{
    ASSERT_TRUE(CThemes_Init());
    EXPECT_TRUE(CThemes_Init()); // loaded once
    EXPECT_TRUE(CThemes_Themed());

    HMODULE hLib = GetModuleHandleW(SystemFile(L"uxtheme.dll").c_str());
    ASSERT_NE(nullptr, hLib);
    typedef HRESULT(WINAPI * PFN)(LPWSTR, int, LPWSTR, int, LPWSTR, int);
    PFN pfn = reinterpret_cast<PFN>(reinterpret_cast<void*>(GetProcAddress(hLib, "GetCurrentThemeName")));
    ASSERT_NE(nullptr, pfn);
    wchar_t wszName[MAX_PATH] = {}, wszColor[64] = {}, wszSize[64] = {};
    wchar_t wszName2[MAX_PATH] = {}, wszColor2[64] = {}, wszSize2[64] = {};
    HRESULT hr = CThemes_GetCurrentThemeName(wszName, MAX_PATH, wszColor, 64, wszSize, 64);
    EXPECT_EQ(pfn(wszName2, MAX_PATH, wszColor2, 64, wszSize2, 64), hr);
    EXPECT_STREQ(wszName2, wszName);
    EXPECT_STREQ(wszColor2, wszColor);

    // Wine's default prefix has a visual style active.
    HTHEME hTheme = CThemes::OpenThemeData(NULL, L"MENU");
    ASSERT_NE(nullptr, hTheme);
    EXPECT_EQ(S_OK, CThemes::CloseThemeData(hTheme));

    EXPECT_TRUE(CThemes_Release());
    EXPECT_FALSE(CThemes_Release()); // nothing loaded any more
    EXPECT_FALSE(CThemes_Themed());
    EXPECT_EQ(nullptr, CThemes::OpenThemeData(NULL, L"MENU"));
    EXPECT_TRUE(CThemes_Init()); // loads again
    EXPECT_TRUE(CThemes_Themed());
}

// Wine prefers its built-in theme library to a file found by name. For its lifetime, a program
// of the given file name loads a native one first (what WINEDLLOVERRIDES=uxtheme=n,b asks of a
// program started from a shell; a child started from here gets Wine's variables from the shell
// that started this process, not from its environment block).
class CNativeThemeLibraryFirst {
public:
    explicit CNativeThemeLibraryFirst(const std::wstring& strProgramName)
        : _strKey(L"Software\\Wine\\AppDefaults\\" + strProgramName)
    {
        HKEY hKey = NULL;
        if (RegCreateKeyExW(HKEY_CURRENT_USER, (_strKey + L"\\DllOverrides").c_str(), 0, NULL, 0, KEY_SET_VALUE,
                            NULL, &hKey, NULL) != ERROR_SUCCESS)
            return;
        const wchar_t wszOrder[] = L"native,builtin";
        _bSet = RegSetValueExW(hKey, L"uxtheme", 0, REG_SZ, (const BYTE*)wszOrder, sizeof(wszOrder)) == ERROR_SUCCESS;
        RegCloseKey(hKey);
    }
    ~CNativeThemeLibraryFirst() { RegDeleteTreeW(HKEY_CURRENT_USER, _strKey.c_str()); }
    bool IsSet() const { return _bSet; }

private:
    std::wstring _strKey;
    bool _bSet = false;
};

// A file named like the theme library beside the program is never what gets loaded.
TEST_F(ThemesTest, ALibraryBesideTheProgramIsNotLoaded)
{
    QuorTest::TempDir dir;
    const std::wstring strChildName = L"quor_themes_child.exe";
    std::wstring strProgram = RuntimeTest::CopyProgramTo(dir.Path(), strChildName);
    ASSERT_FALSE(strProgram.empty());
    // A load by bare name would pick the stand-in.
    CNativeThemeLibraryFirst nativeFirst(strChildName);
    ASSERT_TRUE(nativeFirst.IsSet());
    // The stand-in: a copy of this program, which exports OpenThemeData and CloseThemeData.
    ASSERT_TRUE(CopyFileW(OwnPath().c_str(), dir.File(L"UXTHEME.DLL").c_str(), FALSE));
    EXPECT_EQ(0, RuntimeTest::RunChild(strProgram, "ThemesChild.DISABLED_SystemLibrary",
                                       {{L"QUOR_RUNTIME_CHILD", L"SystemLibrary"}}));
}

TEST(ThemesChild, DISABLED_SystemLibrary)
{
    RUNTIME_CHILD_ONLY("SystemLibrary");
    ASSERT_TRUE(CThemes_Init());
    // The stand-in would answer 0x5EED; the system's library answers a real theme or NULL.
    EXPECT_NE((HTHEME)0x5EED, CThemes::OpenThemeData(NULL, L"MENU"));
    CThemes_Release();
}
