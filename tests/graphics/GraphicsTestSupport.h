// GraphicsTestSupport.h - fixtures and pixel helpers of the graphics tests.
#pragma once

#include "QUOR/AllocationRegistry.h"
#include "QUOR/GDI/Bitmap.h"
#include "tests/common/CaptureSinks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace GraphicsTest {

// Captures console output and checks that every registered block and object made by a test is
// released again.
class GraphicsFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        _nBlocks = Quor::CAllocationRegistry::GetBlockCount();
        _nObjects = Quor::CAllocationRegistry::GetObjectCount();
    }
    void TearDown() override
    {
        EXPECT_EQ(_nBlocks, Quor::CAllocationRegistry::GetBlockCount()) << "registered blocks leaked";
        EXPECT_EQ(_nObjects, Quor::CAllocationRegistry::GetObjectCount()) << "registered objects leaked";
    }
    std::wstring Errors() const { return _console.TextIn(Quor::QUOR_COLOR_ERROR); }

    QuorTest::ConsoleCapture _console;
    size_t _nBlocks = 0;
    size_t _nObjects = 0;
};

// The screen's depth (fixed for the test run).
inline int ScreenBits()
{
    static const int s_nBits = Quor::Utils_GetScreenBitsPerPixel();
    return s_nBits;
}

// Deletes a GDI object at scope exit.
struct GdiObject {
    explicit GdiObject(HGDIOBJ h = NULL) : h(h) {}
    ~GdiObject()
    {
        if (h)
            ::DeleteObject(h);
    }
    GdiObject(const GdiObject&) = delete;
    GdiObject& operator=(const GdiObject&) = delete;
    HBITMAP bmp() const { return static_cast<HBITMAP>(h); }
    HGDIOBJ h;
};

// Pixels of any bitmap as 0x00RRGGBB (alpha dropped), top row first, read with GetDIBits.
inline std::vector<DWORD> ReadPixels(HBITMAP hBitmap, int* pWidth = nullptr, int* pHeight = nullptr)
{
    std::vector<DWORD> pixels;
    BITMAP bm;
    if (!hBitmap || !::GetObjectW(hBitmap, sizeof(bm), &bm))
        return pixels;
    std::vector<BYTE> info(Quor::QUOR_BITMAPINFO_BYTES, 0);
    BITMAPINFO* pbmi = reinterpret_cast<BITMAPINFO*>(info.data());
    pbmi->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    pbmi->bmiHeader.biWidth = bm.bmWidth;
    pbmi->bmiHeader.biHeight = -bm.bmHeight;
    pbmi->bmiHeader.biPlanes = 1;
    pbmi->bmiHeader.biBitCount = 32;
    pbmi->bmiHeader.biCompression = BI_RGB;
    pixels.resize(static_cast<size_t>(bm.bmWidth) * bm.bmHeight);
    HDC hdc = ::GetDC(NULL);
    int n = ::GetDIBits(hdc, hBitmap, 0, bm.bmHeight, pixels.data(), pbmi, DIB_RGB_COLORS);
    ::ReleaseDC(NULL, hdc);
    if (n != bm.bmHeight)
        pixels.clear();
    for (DWORD& p : pixels)
        p &= 0x00FFFFFF;
    if (pWidth)
        *pWidth = bm.bmWidth;
    if (pHeight)
        *pHeight = bm.bmHeight;
    return pixels;
}

// A screen-format bitmap from 0x00RRGGBB pixels, top row first, converted by the library (so
// a 16-bit screen keeps ScreenColor of each pixel).
inline HBITMAP MakeScreenBitmap(int nWidth, int nHeight, const std::vector<DWORD>& rgb)
{
    try {
        Quor::CDDBitmap ddb(nWidth, nHeight, Quor::PixelFormat32bppARGB, NULL, NULL,
                            reinterpret_cast<const BYTE*>(rgb.data()));
        return ddb.Detach();
    } catch (...) {
        return NULL;
    }
}

// The colour the library's conversions keep of 0x00RRGGBB on the current screen: unchanged from
// 24 bits up, the library's 5-6-5 round trip on a 16-bit screen.
inline DWORD ScreenColor(DWORD rgb)
{
    if (ScreenBits() != 16)
        return rgb & 0x00FFFFFF;
    BYTE r = static_cast<BYTE>(rgb >> 16), g = static_cast<BYTE>(rgb >> 8), b = static_cast<BYTE>(rgb);
    r = Quor::Utils_Scale5To8(Quor::Utils_Scale8To5(r));
    g = Quor::Utils_Scale6To8(Quor::Utils_Scale8To6(g));
    b = Quor::Utils_Scale5To8(Quor::Utils_Scale8To5(b));
    return (static_cast<DWORD>(r) << 16) | (static_cast<DWORD>(g) << 8) | b;
}

// Whether a pixel read back shows the colour: exactly from 24 bits up; on a 16-bit screen each
// channel within what 5 bits keep (each conversion truncates).
inline bool SameOnScreen(DWORD expected, DWORD actual)
{
    if (ScreenBits() != 16)
        return (expected & 0x00FFFFFF) == (actual & 0x00FFFFFF);
    for (int k = 0; k < 24; k += 8) {
        int d = static_cast<int>((expected >> k) & 0xFF) - static_cast<int>((actual >> k) & 0xFF);
        if (d > 12 || d < -12)
            return false;
    }
    return true;
}

// 0x00RRGGBB of a colour-table entry.
inline DWORD Rgb(const RGBQUAD& q)
{
    return (static_cast<DWORD>(q.rgbRed) << 16) | (static_cast<DWORD>(q.rgbGreen) << 8) | q.rgbBlue;
}

// Colour table and stored rows of a reduced section, through Quor::CDIBSection::GetDIBitmapData.
struct Reduced {
    int nColors = -1;
    std::vector<RGBQUAD> table;
    std::vector<BYTE> rows;
    int nStride = 0;
    BYTE Index(int x, int y, int nBits) const
    {
        BYTE b = rows[y * nStride + (nBits == 8 ? x : x / 2)];
        return nBits == 8 ? b : ((x & 1) ? (b & 0x0F) : (b >> 4));
    }
};

inline Reduced ReadReduced(HBITMAP h)
{
    Reduced r;
    BITMAPINFO* pInfo = NULL;
    BYTE* pColors = NULL;
    BYTE* pBits = NULL;
    r.nColors = Quor::CDIBSection::GetDIBitmapData(h, &pInfo, &pColors, &pBits);
    if (r.nColors > 0) {
        r.table.assign(reinterpret_cast<RGBQUAD*>(pColors), reinterpret_cast<RGBQUAD*>(pColors) + r.nColors);
        r.nStride = Quor::Utils_GetBitmapRowStride(pInfo->bmiHeader.biWidth, 1, pInfo->bmiHeader.biBitCount, 4);
        r.rows.assign(pBits, pBits + r.nStride * std::abs(pInfo->bmiHeader.biHeight));
    }
    Quor::CBitmap::FreeBlock(pInfo);
    Quor::CBitmap::FreeBlock(pColors);
    Quor::CBitmap::FreeBlock(pBits);
    return r;
}

} // namespace GraphicsTest
