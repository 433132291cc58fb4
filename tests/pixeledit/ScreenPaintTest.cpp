// The pixel editor's real paint on the screen against a per-cell painter written here: every
// cell filled with its own brush, its transparency marks drawn as lines, then the grid and the
// selection; both read back from the window. At zoom 0 to 1024, 4, 8 and 32 bits (and depths
// that show no cells), with and without a selection, for the whole window and for paint
// rectangles inside a cell's inside, across grid lines, on a grid line and over the edge of
// the grid.
#include "QUOR/Controls/PixelEdit.h"
#include "tests/common/PixelTestSupport.h"
#include "tests/pixeledit/PixelEditTestSupport.h"
#include "tests/pixeledit/TestPictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using PixelEditTest::CTestImage;
using PixelEditTest::DrawPicture;
using Quor::CPixelEdit;

namespace {

const int kWidth = 1100;
const int kHeight = 600;
const LONG kMargin = 2;
const COLORREF kSentinel = RGB(0x12, 0x34, 0x56);

// The per-cell painter: the editor's painting as a sequence of GDI calls, one brush per cell.
void ReferencePaint(HDC hDC, const RECT& R, CTestImage* pImage, LONG lZoom, POINT ptOrigin, POINT ptTerminus)
{
    HBRUSH hFace = ::CreateSolidBrush(::GetSysColor(COLOR_BTNFACE) & 0x00FFFFFF);
    if (!pImage) {
        ::FillRect(hDC, &R, hFace);
        ::DeleteObject(hFace);
        return;
    }
    const ICONIMAGE* pIcon = pImage->Get();
    const LONG W = pImage->Width(), H = pImage->Height(), p = lZoom + 1;
    const LONG lGridRight = p * W + kMargin + 1, lGridBottom = p * H + kMargin + 1;
    const RECT rcLeft = {R.left, R.top, kMargin, lGridBottom}, rcTop = {R.left, R.top, lGridRight, kMargin};
    const RECT rcBelow = {R.left, lGridBottom, lGridRight, R.bottom}, rcRight = {lGridRight, R.top, R.right, R.bottom};
    ::FillRect(hDC, &rcLeft, hFace);
    ::FillRect(hDC, &rcTop, hFace);
    if (lGridBottom < R.bottom)
        ::FillRect(hDC, &rcBelow, hFace);
    if (lGridRight < R.right)
        ::FillRect(hDC, &rcRight, hFace);
    ::DeleteObject(hFace);
    const WORD wBits = pIcon->iiHeader.biBitCount;
    if ((wBits != 4 && wBits != 8 && wBits != 32) || !pIcon->iiXOR || !pIcon->iiAND)
        return;

    const LONG gx = R.left + kMargin, gy = R.top + kMargin;
    HPEN hLight = ::CreatePen(PS_SOLID, 1, RGB(192, 182, 182));
    HPEN hDark = ::CreatePen(PS_SOLID, 1, RGB(64, 64, 64));
    HGDIOBJ hOldPen = ::SelectObject(hDC, hDark);
    auto line = [&](LONG x1, LONG y1, LONG x2, LONG y2) {
        ::MoveToEx(hDC, x1, y1, NULL);
        ::LineTo(hDC, x2, y2);
    };
    for (LONG i = 0; i < H; ++i) {
        for (LONG j = 0; j < W; ++j) {
            const LONG x = gx + j * p, y = gy + i * p;
            DWORD dwValue = pImage->Color(j, i);
            if (wBits != 32 && pIcon->iiColors)
                dwValue = pIcon->iiColors[dwValue & 0xFF];
            const int s = (int)(dwValue & 0xFF) + (int)((dwValue >> 8) & 0xFF) + (int)((dwValue >> 16) & 0xFF);
            HBRUSH hBrush = ::CreateSolidBrush(RGB((dwValue >> 16) & 0xFF, (dwValue >> 8) & 0xFF, dwValue & 0xFF));
            const RECT rcCell = {x + 1, y + 1, x + p, y + p};
            ::FillRect(hDC, &rcCell, hBrush);
            ::DeleteObject(hBrush);
            if (!pImage->Mask(j, i))
                continue;
            ::SelectObject(hDC, s < 192   ? (HGDIOBJ)hLight
                                : s < 384 ? ::GetStockObject(WHITE_PEN)
                                : s < 576 ? ::GetStockObject(BLACK_PEN)
                                          : (HGDIOBJ)hDark);
            line(x, y, x + p, y + p);
            if (lZoom >= 6) {
                const LONG h = lZoom / 2;
                line(x + h, y, x + p, y + p - h);
                line(x, y + h, x + p - h, y + p);
            }
        }
    }
    ::SelectObject(hDC, ::GetStockObject(BLACK_PEN));
    for (LONG k = 0; k <= H; ++k)
        line(gx, gy + k * p, gx + p * W + 1, gy + k * p);
    for (LONG l = 0; l <= W; ++l)
        line(gx + l * p, gy, gx + l * p, gy + p * H + 1);
    ::SelectObject(hDC, hOldPen);
    ::DeleteObject(hLight);
    ::DeleteObject(hDark);

    if (ptOrigin.x != ptTerminus.x || ptOrigin.y != ptTerminus.y) {
        HPEN hDash = ::CreatePen(PS_DASH, 1, RGB(255, 255, 255));
        hOldPen = ::SelectObject(hDC, hDash);
        const LONG x1 = std::min(ptOrigin.x, ptTerminus.x), y1 = std::min(ptOrigin.y, ptTerminus.y);
        const LONG x2 = std::max(ptOrigin.x, ptTerminus.x) + 1, y2 = std::max(ptOrigin.y, ptTerminus.y) + 1;
        ::MoveToEx(hDC, gx + p * x1, gy + p * y1, NULL);
        ::LineTo(hDC, gx + p * x2, gy + p * y1);
        ::LineTo(hDC, gx + p * x2, gy + p * y2);
        ::LineTo(hDC, gx + p * x1, gy + p * y2);
        ::LineTo(hDC, gx + p * x1, gy + p * y1);
        ::SelectObject(hDC, hOldPen);
        ::DeleteObject(hDash);
    }
}

// The window's pixels as the screen holds them (0x00RRGGBB).
std::vector<DWORD> Capture(HWND hWnd)
{
    QuorTest::CPixelCanvas canvas(kWidth, kHeight);
    HDC hDC = ::GetDC(hWnd);
    ::BitBlt(canvas.GetHDC(), 0, 0, kWidth, kHeight, hDC, 0, 0, SRCCOPY);
    ::ReleaseDC(hWnd, hDC);
    std::vector<DWORD> pixels((size_t)kWidth * kHeight, CLR_INVALID);
    if (const DWORD* pBits = canvas.Pixels())
        std::transform(pBits, pBits + pixels.size(), pixels.begin(), [](DWORD dw) { return dw & 0x00FFFFFF; });
    return pixels;
}

// Empty when equal, else how many pixels differ and the first one.
std::string Difference(const std::vector<DWORD>& actual, const std::vector<DWORD>& expected)
{
    size_t nDiffering = 0, nFirst = 0;
    for (size_t n = 0; n < actual.size(); ++n) {
        if (actual[n] != expected[n] && nDiffering++ == 0)
            nFirst = n;
    }
    if (!nDiffering)
        return std::string();
    std::ostringstream out;
    out << nDiffering << " pixels differ, the first at (" << nFirst % kWidth << "," << nFirst / kWidth << "): "
        << std::hex << actual[nFirst] << " instead of " << expected[nFirst];
    return out.str();
}

LRESULT CALLBACK HostProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return ::DefWindowProcW(hWnd, uMsg, wParam, lParam);
}

class PixelEditScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        WNDCLASSEXW wc;
        ZeroMemory(&wc, sizeof(wc));
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = HostProc;
        wc.hInstance = ::GetModuleHandleW(NULL);
        wc.lpszClassName = L"QuorPixelEditScreenHost";
        if (!::GetClassInfoExW(wc.hInstance, wc.lpszClassName, &wc))
            ::RegisterClassExW(&wc);
        hHost = ::CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, kWidth,
                                  kHeight, NULL, NULL, wc.hInstance, NULL);
        ASSERT_TRUE(hHost != NULL);
        pEdit = CPixelEdit_ConstructIconEditor(hHost, (HMENU)1, 0, 0, kWidth, kHeight);
        ASSERT_TRUE(pEdit != NULL);
        hEdit = CWnd_GetHWnd(pEdit);
        ::UpdateWindow(hHost);
    }
    void TearDown() override
    {
        if (pEdit) {
            ::DestroyWindow(hEdit);
            CWnd_Destruct(pEdit);
        }
        if (hHost)
            ::DestroyWindow(hHost);
    }

    // Paints nothing but the sentinel colour over the window, with no paint pending.
    void Clear()
    {
        ::UpdateWindow(hEdit);
        HDC hDC = ::GetDC(hEdit);
        HBRUSH hBrush = ::CreateSolidBrush(kSentinel);
        const RECT rc = {0, 0, kWidth, kHeight};
        ::FillRect(hDC, &rc, hBrush);
        ::DeleteObject(hBrush);
        ::ReleaseDC(hEdit, hDC);
        ::GdiFlush();
    }

    // The editor's repaint of the rectangle (NULL: all) against the per-cell painter clipped to
    // it, both on a window holding the sentinel colour.
    void ExpectSamePaint(CTestImage* pImage, const RECT* pRect)
    {
        Clear();
        ::InvalidateRect(hEdit, pRect, TRUE);
        ::UpdateWindow(hEdit);
        ::GdiFlush();
        const std::vector<DWORD> actual = Capture(hEdit);

        Clear();
        HDC hDC = ::GetDC(hEdit);
        if (pRect)
            ::IntersectClipRect(hDC, pRect->left, pRect->top, pRect->right, pRect->bottom);
        const RECT R = {0, 0, kWidth, kHeight};
        ReferencePaint(hDC, R, pImage, CPixelEdit_GetZoom(pEdit), CPixelEdit_GetSelectionOrigin(pEdit),
                       CPixelEdit_GetSelectionTerminus(pEdit));
        ::ReleaseDC(hEdit, hDC);
        ::GdiFlush();
        const std::vector<DWORD> expected = Capture(hEdit);

        EXPECT_EQ(Difference(actual, expected), "");
        // Something was painted.
        const DWORD dwSentinel = (GetRValue(kSentinel) << 16) | (GetGValue(kSentinel) << 8) | GetBValue(kSentinel);
        EXPECT_NE(std::count(actual.begin(), actual.end(), dwSentinel), (std::ptrdiff_t)actual.size());
    }

    HWND hHost = NULL;
    CPixelEdit* pEdit = NULL;
    HWND hEdit = NULL;
};

struct Picture {
    WORD wBits;
    LONG lWidth, lHeight;
    bool bPalette;
};

// Paint rectangles for a zoom: a cell's inside (no grid line in it), a block across grid lines,
// one row of a grid line, and the corner where the grid ends (or leaves the window).
std::vector<RECT> PaintRects(LONG lZoom, const CTestImage& image)
{
    const LONG p = lZoom + 1, g = kMargin;
    const LONG c = g + 2 * p < kHeight ? 1 : 0; // a cell on the window's diagonal
    const LONG lRight = std::min<LONG>(kWidth, p * image.Width() + g + 1);
    const LONG lBottom = std::min<LONG>(kHeight, p * image.Height() + g + 1);
    std::vector<RECT> rects;
    if (lZoom >= 1)
        rects.push_back({g + c * p + 1, g + c * p + 1, g + (c + 1) * p, g + (c + 1) * p});
    rects.push_back({g + p / 2, g + p / 2 + 1, g + 2 * p + p / 2 + 1, g + p + p / 2 + 3});
    rects.push_back({0, g + c * p, kWidth, g + c * p + 1});
    rects.push_back({lRight - 5, lBottom - 4, lRight + 7, lBottom + 3});
    return rects;
}

TEST_F(PixelEditScreen, RepaintsAsThePerCellPainterDoes)
{
    const Picture pictures[] = {
        {4, 7, 5, true}, {4, 9, 4, false}, {8, 13, 11, true}, {32, 33, 17, false}, {8, 255, 3, true},
    };
    for (const Picture& picture : pictures) {
        CTestImage image(picture.wBits, picture.lWidth, picture.lHeight);
        DrawPicture(image, picture.lWidth, picture.wBits == 4 ? 16 : 14, 40);
        if (!picture.bPalette)
            image.Get()->iiColors = NULL; // the raw index is the colour
        ASSERT_TRUE(CPixelEdit_SetIconImage(pEdit, image.Get()));
        for (LONG lZoom : {0, 1, 2, 4, 6, 16, 1024}) {
            CPixelEdit_SetZoom(pEdit, lZoom);
            for (bool bSelection : {false, true}) {
                if (bSelection) {
                    CPixelEdit_SetSelectionOrigin(pEdit, 3, 2);
                    CPixelEdit_SetSelectionTerminus(pEdit, 1, picture.lHeight + 1); // beyond the image
                } else {
                    CPixelEdit_SetSelectionOrigin(pEdit, 1, 1);
                }
                SCOPED_TRACE(::testing::Message() << picture.wBits << " bits " << picture.lWidth << "x"
                                                  << picture.lHeight << (picture.bPalette ? "" : " no palette")
                                                  << " zoom " << lZoom << (bSelection ? " selection" : ""));
                ExpectSamePaint(&image, NULL);
                for (const RECT& rc : PaintRects(lZoom, image)) {
                    SCOPED_TRACE(::testing::Message() << "rect " << rc.left << "," << rc.top << " - " << rc.right
                                                      << "," << rc.bottom);
                    ExpectSamePaint(&image, &rc);
                }
            }
        }
    }
    CPixelEdit_SetIconImage(pEdit, NULL);
}

TEST_F(PixelEditScreen, ShowsOnlyTheBackgroundWithoutCellsToShow)
{
    // No image; depths whose cells the editor does not read; no colour bits.
    ExpectSamePaint(NULL, NULL);
    for (WORD wBits : {1, 16, 24}) {
        SCOPED_TRACE(wBits);
        CTestImage image(wBits, 9, 7);
        ASSERT_TRUE(CPixelEdit_SetIconImage(pEdit, image.Get()));
        ExpectSamePaint(&image, NULL);
        const RECT rc = {0, 0, 30, 30};
        ExpectSamePaint(&image, &rc);
    }
    CTestImage image(8, 9, 7);
    image.Get()->iiXOR = NULL;
    ASSERT_TRUE(CPixelEdit_SetIconImage(pEdit, image.Get()));
    ExpectSamePaint(&image, NULL);
    CPixelEdit_SetIconImage(pEdit, NULL);
}

} // namespace
