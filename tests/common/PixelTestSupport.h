// PixelTestSupport.h - pixel surfaces and GDI handle checks shared by the drawing tests.
#pragma once

#include <windows.h>

namespace QuorTest {

// The header of a 32-bit top-down DIB of the given size (no colour table).
BITMAPINFO TopDownInfo32(int nWidth, int nHeight);

// A memory device context over a 32-bit top-down DIB section of the given size; the pixels are
// read directly.
class CPixelCanvas {
public:
    CPixelCanvas(int nWidth, int nHeight);
    ~CPixelCanvas();
    CPixelCanvas(const CPixelCanvas&) = delete;
    CPixelCanvas& operator=(const CPixelCanvas&) = delete;
    HDC GetHDC() const { return _hDC; }
    // COLORREF of a pixel; CLR_INVALID outside the surface.
    COLORREF Pixel(int x, int y) const;
    // The same pixel as 0x00RRGGBB (the order of the DIB); CLR_INVALID outside the surface.
    DWORD PixelRgb(int x, int y) const;
    void Fill(COLORREF crColor);
    // All pixels, top row first, as 0x00RRGGBB with the surface's top byte.
    const DWORD* Pixels() const
    {
        ::GdiFlush();
        return _pBits;
    }
    int Width() const { return _nWidth; }
    int Height() const { return _nHeight; }

private:
    int _nWidth;
    int _nHeight;
    HDC _hDC;
    HBITMAP _hBitmap;
    HGDIOBJ _hOld;
    DWORD* _pBits;
};

// True while the icon handle is valid.
bool IsIconAlive(HICON hIcon);

} // namespace QuorTest
