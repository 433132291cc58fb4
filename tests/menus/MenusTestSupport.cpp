#include "tests/menus/MenusTestSupport.h"

#include "QUOR/App.h"
#include "QUOR/SystemInfo.h"
#include "QUOR/Themes.h"

#include <gtest/gtest.h>

#include <vector>

namespace MenusTest {

std::function<bool(HWND, UINT, WPARAM, LPARAM)> g_fnFrameHook;

namespace {

// One application object for the program: window classes use its instance, the window map
// lives in it.
class CAppEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        _pApp = new Quor::CApp(::GetModuleHandleW(NULL));
        ::InitCommonControls();
    }
    void TearDown() override
    {
        delete _pApp;
        _pApp = NULL;
    }

private:
    Quor::CApp* _pApp = NULL;
};

::testing::Environment* const g_pAppEnvironment = ::testing::AddGlobalTestEnvironment(new CAppEnvironment);

struct TickerEntry {
    UINT_PTR uTimer;
    CThreadTicker* pTicker;
};
std::vector<TickerEntry> g_tickers;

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

CThreadTicker::CThreadTicker(UINT uPeriodMs, std::function<void()> fnTick)
    : _uTimer(0), _dwStart(::GetTickCount()), _fnTick(std::move(fnTick))
{
    _uTimer = ::SetTimer(NULL, 0, uPeriodMs, TimerProc);
    g_tickers.push_back({_uTimer, this});
}

CThreadTicker::~CThreadTicker()
{
    ::KillTimer(NULL, _uTimer);
    for (auto it = g_tickers.begin(); it != g_tickers.end(); ++it) {
        if (it->pTicker == this) {
            g_tickers.erase(it);
            break;
        }
    }
}

void CALLBACK CThreadTicker::TimerProc(HWND, UINT, UINT_PTR uTimer, DWORD)
{
    for (const TickerEntry& entry : g_tickers) {
        if (entry.uTimer == uTimer) {
            entry.pTicker->_fnTick();
            return;
        }
    }
}

void PumpFor(DWORD dwMs)
{
    DWORD dwStart = ::GetTickCount();
    for (;;) {
        MSG msg;
        while (::PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT)
                continue;
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        DWORD dwElapsed = ::GetTickCount() - dwStart;
        if (dwElapsed >= dwMs)
            return;
        ::MsgWaitForMultipleObjects(0, NULL, FALSE, dwMs - dwElapsed < 20 ? dwMs - dwElapsed : 20, QS_ALLINPUT);
    }
}

CTestFrame::CTestFrame(int cx, int cy) : _pFrame(NULL), _hWnd(NULL)
{
    static int s_nClass = 0;
    std::wstring strClass = L"QuorMenusTestFrame" + std::to_wstring(++s_nClass);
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

CTestFrame::~CTestFrame()
{
    DestroyWindow();
    CMainFrame_Destruct(_pFrame);
    g_fnFrameHook = nullptr;
    MSG msg;
    while (::PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE)) {
    }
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
    const int nStride = (nSize + 15) / 16 * 2;
    std::vector<BYTE> mask((size_t)nStride * nSize, 0);
    for (int y = 0; y < nSize; ++y) {
        for (int x = 0; x < nSize; ++x) {
            bool bInside = x >= nBorder && y >= nBorder && x < nSize - nBorder && y < nSize - nBorder;
            ((DWORD*)pBits)[y * nSize + x] = bInside ? dwPixel : 0;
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
    HICON hIcon = ::CreateIconIndirect(&ii);
    ::DeleteObject(hColor);
    ::DeleteObject(hMask);
    return hIcon;
}

CPixelSurface::CPixelSurface(int cx, int cy, COLORREF crFill)
    : _cx(cx), _cy(cy), _hDC(NULL), _hBitmap(NULL), _hOld(NULL), _pBits(NULL)
{
    BITMAPINFO bmi;
    ZeroMemory(&bmi, sizeof(bmi));
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = cx;
    bmi.bmiHeader.biHeight = -cy;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    _hDC = ::CreateCompatibleDC(NULL);
    _hBitmap = ::CreateDIBSection(_hDC, &bmi, DIB_RGB_COLORS, (void**)&_pBits, NULL, 0);
    _hOld = ::SelectObject(_hDC, _hBitmap);
    RECT rc = {0, 0, cx, cy};
    HBRUSH hBrush = ::CreateSolidBrush(crFill);
    ::FillRect(_hDC, &rc, hBrush);
    ::DeleteObject(hBrush);
}

CPixelSurface::~CPixelSurface()
{
    ::SelectObject(_hDC, _hOld);
    ::DeleteObject(_hBitmap);
    ::DeleteDC(_hDC);
}

COLORREF CPixelSurface::Pixel(int x, int y) const
{
    ::GdiFlush();
    DWORD dw = _pBits[(size_t)y * _cx + x];
    return RGB((dw >> 16) & 0xFF, (dw >> 8) & 0xFF, dw & 0xFF);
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
