// Themes.h - visual-style theme functions bound at run time. Each wrapper calls the theme
// library's function when it is bound and answers a fixed fallback otherwise, so callers draw the
// same way with or without visual styles.
#pragma once

#include <windows.h>
#include <uxtheme.h>

namespace Quor {

class CThemes {
public:
    // Loads the theme library from the system directory and binds its functions. True when
    // loaded (or already loaded); false, with nothing bound, when the library or one of
    // OpenThemeData and CloseThemeData is missing.
    static bool Init();
    // Same as Init with the library at the given full path (NULL: no library).
    static bool InitFromPath(const wchar_t* wszLibraryPath);
    // True while the library is loaded.
    static bool Themed();
    // Frees the library and unbinds every function; FALSE when none was loaded.
    static BOOL Release();

    static HTHEME OpenThemeData(HWND hWnd, LPCWSTR wszClassList);                      // NULL
    static HRESULT CloseThemeData(HTHEME hTheme);                                       // 1
    static HRESULT DrawThemeBackground(HTHEME hTheme, HDC hDC, int nPartId, int nStateId, const RECT* pRect,
                                       const RECT* pClipRect);                          // 1
    static HRESULT DrawThemeText(HTHEME hTheme, HDC hDC, int nPartId, int nStateId, LPCWSTR wszText, int nChars,
                                 DWORD dwTextFlags, DWORD dwTextFlags2, const RECT* pRect); // 1
    static HRESULT GetThemeBackgroundContentRect(HTHEME hTheme, HDC hDC, int nPartId, int nStateId,
                                                 const RECT* pBoundingRect, RECT* pContentRect); // 1
    static HRESULT GetThemeMetric(HTHEME hTheme, HDC hDC, int nPartId, int nStateId, int nPropId,
                                  int* pnValue);                                        // 1
    static COLORREF GetThemeSysColor(HTHEME hTheme, int nColorId);                      // 0xFFFFFF
    static HBRUSH GetThemeSysColorBrush(HTHEME hTheme, int nColorId);                   // NULL
    static HRESULT GetCurrentThemeName(LPWSTR wszThemeFileName, int nMaxNameChars, LPWSTR wszColorBuff,
                                       int nMaxColorChars, LPWSTR wszSizeBuff, int nMaxSizeChars); // 1
};

} // namespace Quor
