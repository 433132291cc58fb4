/*
 * Sets up what the menu tests need around the library: an application object made before main,
 * frames with a hidden window, icons of one colour and a pinned drawing path. State is shared
 * through globals: a frame's messages reach g_fnFrameHook by way of FrameHook, and CDrawingPath
 * stores the version numbers that FakeVersion later reports. Two frames or two path objects alive
 * together would therefore share one hook or one version.
 */
#include "tests/menus/MenusTestSupport.h"

#include "QUOR/SystemInfo.h"
#include "QUOR/Themes.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <vector>

namespace MenusTest {

std::function<bool(HWND, UINT, WPARAM, LPARAM)> g_fnFrameHook;

namespace {

// One application object for the program: window classes use its instance, the window map
// lives in it. The common controls are initialised right after it is made.
void InitControls()
{
    ::InitCommonControls();
}

const bool g_bAppObject = (QuorTest::UseApplicationObject(nullptr, InitControls), true);

BOOLEAN FrameHook(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return g_fnFrameHook ? (BOOLEAN)g_fnFrameHook(hWnd, uMsg, wParam, lParam) : TRUE;
}

DWORD g_dwFakeMajor = 6;
DWORD g_dwFakeMinor = 1;

BOOL FakeVersion(OSVERSIONINFOEXW* pInfo)
{
    pInfo->dwMajorVersion = g_dwFakeMajor;
    pInfo->dwMinorVersion = g_dwFakeMinor;
    pInfo->wProductType = VER_NT_WORKSTATION;
    return TRUE;
}

} // namespace

CTestFrame::CTestFrame(int cx, int cy) : _pFrame(NULL), _hWnd(NULL)
{
    std::wstring strClass = QuorTest::UniqueClassName(L"QuorMenusTestFrame");
    _pFrame = CMainFrame_Construct((int)RGB(232, 232, 232));
    CMainFrame_RegisterWindowProcPrependet(_pFrame, FrameHook);
    SIZE size = {cx, cy};
    _hWnd = CMainFrame_Show(_pFrame, strClass.c_str(), L"Menus", size, SW_HIDE);
}

void CTestFrame::DestroyWindow()
{
    if (_hWnd && ::IsWindow(_hWnd))
        ::DestroyWindow(_hWnd);
    _hWnd = NULL;
}

// The window goes first, while the frame and the hook still exist to take its last messages; after
// that the hook is emptied and the queue drained.
CTestFrame::~CTestFrame()
{
    DestroyWindow();
    CMainFrame_Destruct(_pFrame);
    g_fnFrameHook = nullptr;
    QuorTest::DrainMessages();
}

HICON CreateSolidIcon(COLORREF crColor, int nSize, int nBorder)
{
    BITMAPINFO bmi;
    ZeroMemory(&bmi, sizeof(bmi));
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = nSize;
    bmi.bmiHeader.biHeight = -nSize;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    void* pBits = NULL;
    HDC hScreen = ::GetDC(NULL);
    HBITMAP hColor = ::CreateDIBSection(hScreen, &bmi, DIB_RGB_COLORS, &pBits, NULL, 0);
    ::ReleaseDC(NULL, hScreen);
    const DWORD dwPixel = (DWORD)GetRValue(crColor) << 16 | (DWORD)GetGValue(crColor) << 8 | GetBValue(crColor);
    // Rows of a monochrome bitmap are padded to 16 bits: 13 pixels need (13 + 15) / 16 * 2 = 2
    // bytes, 17 pixels need 4.
    const int nStride = (nSize + 15) / 16 * 2;
    std::vector<BYTE> mask((size_t)nStride * nSize, 0);
    for (int y = 0; y < nSize; ++y) {
        for (int x = 0; x < nSize; ++x) {
            bool bInside = x >= nBorder && y >= nBorder && x < nSize - nBorder && y < nSize - nBorder;
            ((DWORD*)pBits)[y * nSize + x] = bInside ? dwPixel : 0;
            // A set mask bit over a black pixel lets the background show. The leftmost pixel is
            // the top bit: x = 10 sets 0x20 in byte 1.
            if (!bInside)
                mask[(size_t)y * nStride + x / 8] |= (BYTE)(0x80 >> (x % 8));
        }
    }
    HBITMAP hMask = ::CreateBitmap(nSize, nSize, 1, 1, mask.data());
    ICONINFO ii;
    ZeroMemory(&ii, sizeof(ii));
    ii.fIcon = TRUE;
    ii.hbmColor = hColor;
    ii.hbmMask = hMask;
    // The icon gets its own copies of both bitmaps, so they are deleted below.
    HICON hIcon = ::CreateIconIndirect(&ii);
    ::DeleteObject(hColor);
    ::DeleteObject(hMask);
    return hIcon;
}

CDrawingPath::CDrawingPath(Path path, DWORD dwMajor, DWORD dwMinor)
{
    Quor::CThemes::Release();
    if (path == kPlain) {
        g_dwFakeMajor = 5;
        g_dwFakeMinor = 1;
    } else {
        g_dwFakeMajor = dwMajor;
        g_dwFakeMinor = dwMinor;
        Quor::CThemes::Init();
    }
    Quor::CSystemInfo::SetVersionQueries(FakeVersion, FakeVersion);
}

CDrawingPath::~CDrawingPath()
{
    Quor::CSystemInfo::SetVersionQueries(NULL, NULL);
    Quor::CThemes::Release();
}

} // namespace MenusTest
