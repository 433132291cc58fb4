// PixelEditBenchmark.cpp - times real repaints of a visible pixel editor and the flood fill.
// Not a test. Standard output: lines starting with '#' are comments; every other line is one
// case, TAB-separated: case, milliseconds, reference name, reference milliseconds (each the best
// of several repetitions).
#include "benchmarks/BenchmarkClock.h"
#include "QUOR/App.h"
#include "QUOR/Controls/PixelEdit.h"
#include "QUOR/GDI/Icon.h"
#include "QUOR/QUOR.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

using Benchmark::Now;
using Benchmark::Pump;

// Size of the pixel editor window: a large editor on the 1280 x 1024 test display.
const int kEditWidth = 1024;
const int kEditHeight = 768;

// An icon image over buffers of its own.
class CImage {
public:
    CImage(WORD wBits, LONG lWidth, LONG lHeight)
    {
        ZeroMemory(&_image, sizeof(_image));
        _image.iiHeader.biSize = sizeof(BITMAPINFOHEADER);
        _image.iiHeader.biWidth = lWidth;
        _image.iiHeader.biHeight = lHeight;
        _image.iiHeader.biPlanes = 1;
        _image.iiHeader.biBitCount = wBits;
        _xor.assign((((size_t)lWidth * wBits + 31) / 32) * 4 * (size_t)lHeight, 0);
        _and.assign((((size_t)lWidth + 31) / 32) * 4 * (size_t)lHeight, 0);
        _image.iiXOR = _xor.data();
        _image.iiAND = _and.data();
        if (wBits == 4 || wBits == 8) {
            _colors.resize(wBits == 4 ? 16 : 256);
            for (size_t i = 0; i < _colors.size(); ++i)
                _colors[i] = (DWORD)((i * 0x9E3779B1u) >> 8) & 0x00FFFFFF;
            _image.iiColors = _colors.data();
        }
    }
    ICONIMAGE* Get() { return &_image; }
    // A varied picture: every colour in use, every fifth pixel transparent.
    void Pattern()
    {
        const LONG w = _image.iiHeader.biWidth, h = _image.iiHeader.biHeight;
        for (LONG y = 0; y < h; ++y) {
            for (LONG x = 0; x < w; ++x) {
                const DWORD dw = (DWORD)(x * 7 + y * 13);
                switch (_image.iiHeader.biBitCount) {
                case 4: Quor::CIcon::BmpXORsetColor4bpp(_image.iiXOR, x, y, w, h, (BYTE)(dw & 0x0F)); break;
                case 8: Quor::CIcon::BmpXORsetColor8bpp(_image.iiXOR, x, y, w, h, (BYTE)dw); break;
                default: Quor::CIcon::BmpXORsetColor32bpp(_image.iiXOR, x, y, w, h, dw * 0x010101u); break;
                }
                Quor::CIcon::BmpANDsetMask(_image.iiAND, x, y, w, h, (x + y) % 5 == 0);
            }
        }
    }
    void Clear()
    {
        std::fill(_xor.begin(), _xor.end(), 0);
        std::fill(_and.begin(), _and.end(), 0);
    }

private:
    ICONIMAGE _image;
    std::vector<BYTE> _xor;
    std::vector<BYTE> _and;
    std::vector<DWORD> _colors;
};

// Best time of one call of fn, in milliseconds, over nRepetitions samples. A sample runs fn as
// many times as make about 5 ms (at least once) and counts the mean.
double Best(int nRepetitions, const std::function<void()>& fnSetUp, const std::function<void()>& fn)
{
    int nBatch = 0;
    double dBest = 1e300;
    for (int r = 0; r < nRepetitions; ++r) {
        if (fnSetUp)
            fnSetUp();
        Pump();
        const int nCalls = nBatch ? nBatch : 1;
        const double t0 = Now();
        for (int n = 0; n < nCalls; ++n)
            fn();
        ::GdiFlush();
        const double t1 = Now();
        const double dMean = (t1 - t0) / nCalls;
        dBest = std::min(dBest, dMean);
        if (!nBatch) // the first sample sizes the batches
            nBatch = fnSetUp ? 1 : std::max(1, std::min(2000, (int)(5.0 / std::max(dMean, 1e-6))));
    }
    return dBest;
}

void Row(const char* szCase, double dMs, const char* szReference, double dReferenceMs)
{
    std::printf("%s\t%.3f\t%s\t%.3f\n", szCase, dMs, szReference, dReferenceMs);
    std::fflush(stdout);
}

LRESULT CALLBACK ParentProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return ::DefWindowProcW(hWnd, uMsg, wParam, lParam);
}

// A window that paints nothing: what a repaint costs the window manager alone.
LRESULT CALLBACK EmptyProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    switch (uMsg) {
    case WM_ERASEBKGND: return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        ::BeginPaint(hWnd, &ps);
        ::EndPaint(hWnd, &ps);
        return 0;
    }
    default: return ::DefWindowProcW(hWnd, uMsg, wParam, lParam);
    }
}

// Repaints of the whole editor, or of the rectangle of one cell, through the window's own paint.
void Repaint(HWND hEdit, const RECT* pRect)
{
    ::InvalidateRect(hEdit, pRect, TRUE);
    ::UpdateWindow(hEdit);
}

double FullRepaint(HWND hEdit, int nRepetitions)
{
    return Best(nRepetitions, NULL, [&]() { Repaint(hEdit, NULL); });
}

// The editor's painting alone, into its window's DC clipped to the rectangle (NULL: all).
double PaintAlone(Quor::CPixelEdit* pEdit, const RECT* pRect)
{
    HWND hEdit = pEdit->GetHWnd();
    return Best(9, NULL, [&]() {
        PAINTSTRUCT ps;
        ZeroMemory(&ps, sizeof(ps));
        ps.hdc = ::GetDC(hEdit);
        ::GetClientRect(hEdit, &ps.rcPaint);
        if (pRect) {
            ps.rcPaint = *pRect;
            ::IntersectClipRect(ps.hdc, pRect->left, pRect->top, pRect->right, pRect->bottom);
        }
        RECT rcWindow;
        ::GetWindowRect(hEdit, &rcWindow);
        Quor::CPaintContext context(&ps, rcWindow);
        pEdit->OnPaint(&context);
        ::ReleaseDC(hEdit, ps.hdc);
    });
}

// One pass over the 256 x 256 pixels through an accessor, in milliseconds (best of several).
template <class Get>
double AccessorPass(Get get)
{
    volatile DWORD dwSink = 0;
    return Best(9, NULL, [&]() {
        DWORD dwSum = 0;
        for (LONG y = 0; y < 256; ++y)
            for (LONG x = 0; x < 256; ++x)
                dwSum += get(x, y);
        dwSink = dwSum;
    });
}

} // namespace

int main()
{
    const HINSTANCE hInstance = ::GetModuleHandleW(NULL);
    Quor::CApp* pApp = new Quor::CApp(hInstance);

    WNDCLASSEXW wc;
    ZeroMemory(&wc, sizeof(wc));
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = ParentProc;
    wc.hInstance = hInstance;
    wc.lpszClassName = L"QuorPixelEditBenchmark";
    wc.hbrBackground = (HBRUSH)::GetStockObject(WHITE_BRUSH);
    ::RegisterClassExW(&wc);
    HWND hParent = ::CreateWindowExW(0, wc.lpszClassName, L"benchmark", WS_POPUP | WS_VISIBLE, 0, 0, kEditWidth,
                                     kEditHeight, NULL, NULL, hInstance, NULL);
    Quor::CPixelEdit* pEdit = NULL;
    try {
        pEdit = CPixelEdit_ConstructIconEditor(hParent, (HMENU)1, 0, 0, kEditWidth, kEditHeight);
    } catch (...) {
    }
    if (!hParent || !pEdit) {
        std::printf("# the pixel editor could not be made\n");
        return 1;
    }
    HWND hEdit = CWnd_GetHWnd(pEdit);
    Pump();
    HDC hScreen = ::GetDC(NULL);
    std::printf("# pixel editor %d x %d on a %d-bit display; best of several repetitions\n", kEditWidth,
                kEditHeight, ::GetDeviceCaps(hScreen, BITSPIXEL));
    ::ReleaseDC(NULL, hScreen);

    // Repaints at zoom 16 of 256 x 256, and at zoom 4 of 255 x 255 (8 bits, every fifth pixel
    // transparent).
    CImage large(8, 256, 256);
    large.Pattern();
    CPixelEdit_SetIconImage(pEdit, large.Get());
    CPixelEdit_SetZoom(pEdit, 16);
    Repaint(hEdit, NULL);
    const double dFull16 = FullRepaint(hEdit, 9);
    Row("repaint full 256x256 zoom 16", dFull16, "frame 16 ms", 16.0);

    // One cell in the middle of the window, with its grid lines.
    const LONG p = 17;
    const LONG lCell = 20;
    const RECT rcCell = {2 + lCell * p, 2 + lCell * p, 2 + (lCell + 1) * p + 1, 2 + (lCell + 1) * p + 1};
    const double dCell = Best(9, NULL, [&]() { Repaint(hEdit, &rcCell); });
    Row("repaint one cell 256x256 zoom 16", dCell, "full repaint", dFull16);
    const double dPaintFull = PaintAlone(pEdit, NULL);
    const double dPaintCell = PaintAlone(pEdit, &rcCell);
    std::printf("# the painting alone at zoom 16: full %.3f ms, one cell %.4f ms (%.0f times cheaper)\n", dPaintFull,
                dPaintCell, dPaintFull / dPaintCell);

    CImage odd(8, 255, 255);
    odd.Pattern();
    CPixelEdit_SetIconImage(pEdit, odd.Get());
    CPixelEdit_SetZoom(pEdit, 4);
    Repaint(hEdit, NULL);
    Row("repaint full 255x255 zoom 4", FullRepaint(hEdit, 9), "frame 16 ms", 16.0);

    // The same one-cell repaint of a window of the same size that paints nothing.
    wc.lpfnWndProc = EmptyProc;
    wc.lpszClassName = L"QuorPixelEditBenchmarkEmpty";
    ::RegisterClassExW(&wc);
    HWND hEmpty = ::CreateWindowExW(0, wc.lpszClassName, L"", WS_CHILD | WS_VISIBLE, 0, 0, kEditWidth, kEditHeight,
                                    hParent, NULL, hInstance, NULL);
    ::ShowWindow(hEdit, SW_HIDE);
    Repaint(hEmpty, NULL);
    std::printf("# one-cell repaint of a window that paints nothing (the window manager's own cost): %.4f ms\n",
                Best(9, NULL, [&]() { Repaint(hEmpty, &rcCell); }));
    ::DestroyWindow(hEmpty);

    // Fill of a uniform image against one pass that reads every pixel through the accessor of
    // its depth.
    for (WORD wBits : {8, 4, 32}) {
        CImage uniform(wBits, 256, 256);
        CPixelEdit_SetIconImage(pEdit, uniform.Get());
        const double dFill = Best(9,
                                  [&]() {
                                      uniform.Clear();
                                      CPixelEdit_ClearUndoChain(pEdit);
                                      CPixelEdit_ClearRedoChain(pEdit);
                                  },
                                  [&]() { CPixelEdit_Fill(pEdit, 128, 128, 1); });
        const BYTE* pBits = uniform.Get()->iiXOR;
        double dPass = 0;
        switch (wBits) {
        case 4: dPass = AccessorPass([&](LONG x, LONG y) { return Quor::CIcon::BmpXORgetColor4bpp(pBits, x, y, 256, 256); }); break;
        case 8: dPass = AccessorPass([&](LONG x, LONG y) { return Quor::CIcon::BmpXORgetColor8bpp(pBits, x, y, 256, 256); }); break;
        default: dPass = AccessorPass([&](LONG x, LONG y) { return Quor::CIcon::BmpXORgetColor32bpp(pBits, x, y, 256, 256); }); break;
        }
        if (wBits == 8)
            Row("fill uniform 256x256", dFill, "one accessor pass", dPass);
        else
            std::printf("# fill uniform 256x256 at %d bits: %.3f ms, one accessor pass %.3f ms (%.1f times)\n",
                        wBits, dFill, dPass, dFill / dPass);
    }
    // The fill's undo records, 24 bytes a cell, land on newly allocated memory: writing that
    // much alone.
    std::printf("# writing 65536 undo records into newly allocated memory: %.3f ms\n", Best(9, NULL, []() {
                    std::unique_ptr<Quor::IMAGMANIPULATION[]> records(new Quor::IMAGMANIPULATION[65536]);
                    for (LONG n = 0; n < 65536; ++n)
                        Quor::InitPixelManipulation(&records[(size_t)n], n & 255, n >> 8, 0, 1, 0, 0);
                }));
    CPixelEdit_SetIconImage(pEdit, NULL);
    CPixelEdit_ClearUndoChain(pEdit);

    ::DestroyWindow(hEdit);
    CWnd_Destruct(pEdit);
    ::DestroyWindow(hParent);
    delete pApp;
    return 0;
}
