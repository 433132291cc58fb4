/*
 * Gives drawing tests a memory DC whose pixels can be read straight from a DIB section, plus a
 * check that an icon handle still works. CPixelCanvas is drawn on through GDI but read through
 * _pBits, so reads flush GDI's batch first; otherwise drawing still queued could be missed.
 */
#include "tests/common/PixelTestSupport.h"

namespace QuorTest {

BITMAPINFO TopDownInfo32(int nWidth, int nHeight)
{
    BITMAPINFO bmi;
    ZeroMemory(&bmi, sizeof(bmi));
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = nWidth;
    // A negative height puts the top row first, so (x, y) lies at y * width + x; 32-bit rows have
    // no padding.
    bmi.bmiHeader.biHeight = -nHeight;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    return bmi;
}

CPixelCanvas::CPixelCanvas(int nWidth, int nHeight)
    : _nWidth(nWidth), _nHeight(nHeight), _hDC(NULL), _hBitmap(NULL), _hOld(NULL), _pBits(NULL)
{
    BITMAPINFO bmi = TopDownInfo32(nWidth, nHeight);
    void* pBits = NULL;
    _hDC = ::CreateCompatibleDC(NULL);
    _hBitmap = ::CreateDIBSection(NULL, &bmi, DIB_RGB_COLORS, &pBits, NULL, 0);
    _pBits = (DWORD*)pBits;
    _hOld = ::SelectObject(_hDC, _hBitmap);
}

CPixelCanvas::~CPixelCanvas()
{
    ::SelectObject(_hDC, _hOld);
    ::DeleteObject(_hBitmap);
    ::DeleteDC(_hDC);
}

COLORREF CPixelCanvas::Pixel(int x, int y) const
{
    ::GdiFlush();
    if (!_pBits || x < 0 || y < 0 || x >= _nWidth || y >= _nHeight)
        return CLR_INVALID;
    DWORD dw = _pBits[(size_t)y * _nWidth + x];
    // The DIB holds 0x00RRGGBB and a COLORREF is 0x00BBGGRR: 0x00112233 becomes 0x00332211.
    return RGB((dw >> 16) & 0xFF, (dw >> 8) & 0xFF, dw & 0xFF);
}

DWORD CPixelCanvas::PixelRgb(int x, int y) const
{
    const COLORREF cr = Pixel(x, y);
    // Converting CLR_INVALID like a colour would give 0x00FFFFFF, which is white.
    if (cr == CLR_INVALID)
        return CLR_INVALID;
    return ((DWORD)GetRValue(cr) << 16) | ((DWORD)GetGValue(cr) << 8) | GetBValue(cr);
}

void CPixelCanvas::Fill(COLORREF crColor)
{
    RECT rc = {0, 0, _nWidth, _nHeight};
    HBRUSH hBrush = ::CreateSolidBrush(crColor);
    ::FillRect(_hDC, &rc, hBrush);
    ::DeleteObject(hBrush);
}

bool IsIconAlive(HICON hIcon)
{
    ICONINFO ii;
    ZeroMemory(&ii, sizeof(ii));
    if (!hIcon || !::GetIconInfo(hIcon, &ii))
        return false;
    // GetIconInfo creates these bitmaps for the caller, so keeping them would leak on each check;
    // a monochrome icon has no colour bitmap.
    if (ii.hbmColor)
        ::DeleteObject(ii.hbmColor);
    if (ii.hbmMask)
        ::DeleteObject(ii.hbmMask);
    return true;
}

} // namespace QuorTest
