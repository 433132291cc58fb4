// A stand-in theme library: this test program exports a few of the theme functions under their
// own names, and GetCurrentThemeName not at all.
#include <windows.h>

extern "C" {
HANDLE WINAPI FakeOpenThemeData(HWND, LPCWSTR wszClassList)
{
    return lstrcmpW(wszClassList, L"MENU") == 0 ? (HANDLE)0x5EED : NULL;
}

HRESULT WINAPI FakeCloseThemeData(HANDLE hTheme) { return hTheme == (HANDLE)0x5EED ? S_OK : E_HANDLE; }

COLORREF WINAPI FakeGetThemeSysColor(HANDLE, int nColorId) { return RGB(1, 2, 3) + (COLORREF)nColorId; }
}

__asm__(".section .drectve\n"
        ".ascii \" -export:OpenThemeData=FakeOpenThemeData@8\"\n"
        ".ascii \" -export:CloseThemeData=FakeCloseThemeData@4\"\n"
        ".ascii \" -export:GetThemeSysColor=FakeGetThemeSysColor@8\"\n"
        ".text\n");
