// PixelEditTestSupport.h - test images, source bitmaps and a recording parent window for the
// pixel editor tests.
#pragma once

#include "QUOR/QUOR.h"

#include <windows.h>

#include <sstream>
#include <string>
#include <vector>

namespace PixelEditTest {

// An icon image over buffers of its own (rows top row first, 32-bit aligned). The palette of 4-
// and 8-bit images is filled with distinct entries: entry i = 0x00010203 * i (masked to 24 bits).
class CTestImage {
public:
    CTestImage(WORD wBitCount, LONG lWidth, LONG lHeight);
    CTestImage(const CTestImage&) = delete;
    CTestImage& operator=(const CTestImage&) = delete;

    ICONIMAGE* Get() { return &_image; }
    LONG Width() const { return _image.iiHeader.biWidth; }
    LONG Height() const { return _image.iiHeader.biHeight; }

    DWORD Color(LONG x, LONG y) const;
    BYTE Mask(LONG x, LONG y) const;
    void SetColor(LONG x, LONG y, DWORD dwValue);
    void SetMask(LONG x, LONG y, BYTE bMask);
    DWORD& Palette(int n) { return _colors[(size_t)n]; }
    // Whole colour bits, mask bits and palette, for exact comparisons.
    std::vector<BYTE> Snapshot() const;

private:
    ICONIMAGE _image;
    std::vector<BYTE> _xor;
    std::vector<BYTE> _and;
    std::vector<DWORD> _colors;
    size_t _xorStride;
    size_t _andStride;
};

// A DIB section of 1, 4 or 8 bits with positive height; pixel indices given in storage order
// (row 0 of the list = the first stored row). The caller deletes it.
HBITMAP CreateIndexedSection(WORD wBitCount, int nWidth, int nHeight, const std::vector<DWORD>& palette,
                             const std::vector<std::vector<BYTE>>& storedRows);

// A top-level parent window (class of the test program, instance of the test program) that
// records the WM_NOTIFY messages it receives.
class CNotifyParent {
public:
    struct Notice {
        HWND hwndFrom;
        UINT_PTR idFrom;
        UINT code;
        LONG lColumn;
        LONG lRow;
        WPARAM wParam;
    };
    CNotifyParent();
    ~CNotifyParent();
    CNotifyParent(const CNotifyParent&) = delete;
    CNotifyParent& operator=(const CNotifyParent&) = delete;
    HWND GetHWnd() const { return _hWnd; }
    std::vector<Notice> notices;

private:
    static LRESULT CALLBACK WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    HWND _hWnd;
};

// One notification as a stroke test expects it: the code and the cell.
struct Seen {
    UINT code;
    LONG lColumn, lRow;
    bool operator==(const Seen& o) const { return code == o.code && lColumn == o.lColumn && lRow == o.lRow; }
};

inline std::string Describe(const std::vector<Seen>& seen)
{
    std::ostringstream out;
    for (const Seen& s : seen)
        out << (s.code == WM_LBUTTONDOWN ? " down" : s.code == WM_MOUSEMOVE ? " move" : " other") << "(" << s.lColumn
            << "," << s.lRow << ")";
    return out.str();
}

} // namespace PixelEditTest
