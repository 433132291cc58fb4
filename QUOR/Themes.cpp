/*
 * Loads the visual-style library at run time and keeps its handle and function addresses in one
 * process-wide set of variables. Init builds the system path and hands it to InitFromPath, which
 * loads the library and binds each function by name. From then on a wrapper forwards its arguments
 * unchanged when its own pointer is set and answers a fixed value when it is NULL, so calls before
 * Init or after Release are answered without the library. Release empties the whole set, after
 * which Init can load again. The plain functions at the end export part of the class.
 */
#include "QUOR/Themes.h"

#include "QUOR/QUOR.h"

#include <cwchar>

namespace Quor {

namespace {

typedef HTHEME(WINAPI* PFN_OpenThemeData)(HWND, LPCWSTR);
typedef HRESULT(WINAPI* PFN_CloseThemeData)(HTHEME);
typedef HRESULT(WINAPI* PFN_DrawThemeBackground)(HTHEME, HDC, int, int, const RECT*, const RECT*);
typedef HRESULT(WINAPI* PFN_DrawThemeText)(HTHEME, HDC, int, int, LPCWSTR, int, DWORD, DWORD, const RECT*);
typedef HRESULT(WINAPI* PFN_GetThemeBackgroundContentRect)(HTHEME, HDC, int, int, const RECT*, RECT*);
typedef HRESULT(WINAPI* PFN_GetThemeMetric)(HTHEME, HDC, int, int, int, int*);
typedef COLORREF(WINAPI* PFN_GetThemeSysColor)(HTHEME, int);
typedef HBRUSH(WINAPI* PFN_GetThemeSysColorBrush)(HTHEME, int);
typedef HRESULT(WINAPI* PFN_GetCurrentThemeName)(LPWSTR, int, LPWSTR, int, LPWSTR, int);

HMODULE g_hThemeLib = NULL;
PFN_OpenThemeData g_pfnOpenThemeData = NULL;
PFN_CloseThemeData g_pfnCloseThemeData = NULL;
PFN_DrawThemeBackground g_pfnDrawThemeBackground = NULL;
PFN_DrawThemeText g_pfnDrawThemeText = NULL;
PFN_GetThemeBackgroundContentRect g_pfnGetThemeBackgroundContentRect = NULL;
PFN_GetThemeMetric g_pfnGetThemeMetric = NULL;
PFN_GetThemeSysColor g_pfnGetThemeSysColor = NULL;
PFN_GetThemeSysColorBrush g_pfnGetThemeSysColorBrush = NULL;
PFN_GetCurrentThemeName g_pfnGetCurrentThemeName = NULL;

// A success code to SUCCEEDED and FAILED, so a caller that must know whether the library really
// did the work has to compare with S_OK.
const HRESULT kFallback = S_FALSE; // 1

// Clears the handle without freeing it, so FreeLibrary must run first. Stale function pointers
// would otherwise lead the wrappers into unloaded code.
void Unbind()
{
    g_hThemeLib = NULL;
    g_pfnOpenThemeData = NULL;
    g_pfnCloseThemeData = NULL;
    g_pfnDrawThemeBackground = NULL;
    g_pfnDrawThemeText = NULL;
    g_pfnGetThemeBackgroundContentRect = NULL;
    g_pfnGetThemeMetric = NULL;
    g_pfnGetThemeSysColor = NULL;
    g_pfnGetThemeSysColorBrush = NULL;
    g_pfnGetCurrentThemeName = NULL;
}

// Reads g_hThemeLib, which must be set before the first call. P is deduced from the variable, and
// an export that is absent leaves it NULL, which is what the wrappers test.
template <class P> void Bind(P& pfn, const char* szName)
{
    pfn = reinterpret_cast<P>(reinterpret_cast<void*>(GetProcAddress(g_hThemeLib, szName)));
}

} // namespace

bool CThemes::Init()
{
    if (g_hThemeLib)
        return true;
    // The full path in the system directory: never the program's directory, where the library
    // writes files of its own.
    wchar_t wszPath[MAX_PATH + 16];
    // On success the result is the length without the terminator; when the buffer is too small it
    // is the size needed. Hence 0 and values from MAX_PATH on both mean that there is no usable
    // path.
    UINT n = GetSystemDirectoryW(wszPath, MAX_PATH);
    if (n == 0 || n >= MAX_PATH)
        return false;
    // The name adds 12 characters. With the longest accepted n, 259, the limit is 276 - 259 - 1 =
    // 16, so it fits. The limit ends at index 275, just where the next line puts the terminator.
    _snwprintf(wszPath + n, (MAX_PATH + 16) - n - 1, L"\\UXTHEME.DLL");
    wszPath[MAX_PATH + 15] = L'\0';
    return InitFromPath(wszPath);
}

bool CThemes::InitFromPath(const wchar_t* wszLibraryPath)
{
    // A loaded library wins: the path given here is then ignored, even if it names another file.
    if (g_hThemeLib)
        return true;
    if (!wszLibraryPath || !*wszLibraryPath)
        return false;
    // The flag makes the search for the library's own dependencies start in the directory of the
    // given path, which must therefore be a full path.
    g_hThemeLib = LoadLibraryExW(wszLibraryPath, NULL, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!g_hThemeLib)
        return false;
    Bind(g_pfnOpenThemeData, "OpenThemeData");
    Bind(g_pfnCloseThemeData, "CloseThemeData");
    Bind(g_pfnDrawThemeBackground, "DrawThemeBackground");
    Bind(g_pfnDrawThemeText, "DrawThemeText");
    Bind(g_pfnGetThemeBackgroundContentRect, "GetThemeBackgroundContentRect");
    Bind(g_pfnGetThemeMetric, "GetThemeMetric");
    Bind(g_pfnGetThemeSysColor, "GetThemeSysColor");
    Bind(g_pfnGetThemeSysColorBrush, "GetThemeSysColorBrush");
    Bind(g_pfnGetCurrentThemeName, "GetCurrentThemeName");
    // Only this pair is required, since a theme handle must be both opened and closed. Another
    // missing function stays NULL and just its own wrapper falls back.
    if (!g_pfnOpenThemeData || !g_pfnCloseThemeData) {
        FreeLibrary(g_hThemeLib);
        Unbind();
        return false;
    }
    return true;
}

bool CThemes::Themed() { return g_hThemeLib != NULL; }

// Loads are not counted: one Release undoes any number of Init calls. Close open theme handles
// first, because CloseThemeData no longer reaches the library afterwards.
BOOL CThemes::Release()
{
    if (!g_hThemeLib)
        return FALSE;
    BOOL bResult = FreeLibrary(g_hThemeLib);
    Unbind();
    return bResult;
}

HTHEME CThemes::OpenThemeData(HWND hWnd, LPCWSTR wszClassList)
{
    return g_pfnOpenThemeData ? g_pfnOpenThemeData(hWnd, wszClassList) : NULL;
}

HRESULT CThemes::CloseThemeData(HTHEME hTheme)
{
    return g_pfnCloseThemeData ? g_pfnCloseThemeData(hTheme) : kFallback;
}

HRESULT CThemes::DrawThemeBackground(HTHEME hTheme, HDC hDC, int nPartId, int nStateId, const RECT* pRect,
                                     const RECT* pClipRect)
{
    return g_pfnDrawThemeBackground ? g_pfnDrawThemeBackground(hTheme, hDC, nPartId, nStateId, pRect, pClipRect)
                                    : kFallback;
}

HRESULT CThemes::DrawThemeText(HTHEME hTheme, HDC hDC, int nPartId, int nStateId, LPCWSTR wszText, int nChars,
                               DWORD dwTextFlags, DWORD dwTextFlags2, const RECT* pRect)
{
    return g_pfnDrawThemeText
               ? g_pfnDrawThemeText(hTheme, hDC, nPartId, nStateId, wszText, nChars, dwTextFlags, dwTextFlags2, pRect)
               : kFallback;
}

// On the fallback pContentRect is not written, so the caller has to fill it beforehand or test for
// S_OK.
HRESULT CThemes::GetThemeBackgroundContentRect(HTHEME hTheme, HDC hDC, int nPartId, int nStateId,
                                               const RECT* pBoundingRect, RECT* pContentRect)
{
    return g_pfnGetThemeBackgroundContentRect
               ? g_pfnGetThemeBackgroundContentRect(hTheme, hDC, nPartId, nStateId, pBoundingRect, pContentRect)
               : kFallback;
}

// As with the content rectangle, *pnValue keeps its old value on the fallback.
HRESULT CThemes::GetThemeMetric(HTHEME hTheme, HDC hDC, int nPartId, int nStateId, int nPropId, int* pnValue)
{
    return g_pfnGetThemeMetric ? g_pfnGetThemeMetric(hTheme, hDC, nPartId, nStateId, nPropId, pnValue) : kFallback;
}

// The fallback is white for every nColorId.
COLORREF CThemes::GetThemeSysColor(HTHEME hTheme, int nColorId)
{
    return g_pfnGetThemeSysColor ? g_pfnGetThemeSysColor(hTheme, nColorId) : (COLORREF)0xFFFFFF;
}

HBRUSH CThemes::GetThemeSysColorBrush(HTHEME hTheme, int nColorId)
{
    return g_pfnGetThemeSysColorBrush ? g_pfnGetThemeSysColorBrush(hTheme, nColorId) : NULL;
}

// Without the library none of the three buffers is touched, not even terminated.
HRESULT CThemes::GetCurrentThemeName(LPWSTR wszThemeFileName, int nMaxNameChars, LPWSTR wszColorBuff,
                                     int nMaxColorChars, LPWSTR wszSizeBuff, int nMaxSizeChars)
{
    return g_pfnGetCurrentThemeName ? g_pfnGetCurrentThemeName(wszThemeFileName, nMaxNameChars, wszColorBuff,
                                                               nMaxColorChars, wszSizeBuff, nMaxSizeChars)
                                    : kFallback;
}

} // namespace Quor

using namespace Quor;

QUOR_API bool CThemes_Init() { return CThemes::Init(); }
QUOR_API bool CThemes_Themed() { return CThemes::Themed(); }
QUOR_API BOOL CThemes_Release() { return CThemes::Release(); }
QUOR_API HRESULT CThemes_GetCurrentThemeName(wchar_t* wszThemeFileName, int nMaxNameChars, wchar_t* wszColorBuff,
                                             int nMaxColorChars, wchar_t* wszSizeBuff, int nMaxSizeChars)
{
    return CThemes::GetCurrentThemeName(wszThemeFileName, nMaxNameChars, wszColorBuff, nMaxColorChars, wszSizeBuff,
                                        nMaxSizeChars);
}
