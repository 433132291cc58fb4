// Paste from a device-dependent palette bitmap, whose rows are 2-byte aligned where the pixel
// bytes read from it are 4-byte aligned.
#include "QUOR/Controls/PixelEditing.h"
#include "tests/common/PixelTestSupport.h"
#include "tests/pixeledit/PixelEditTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using PixelEditTest::CTestImage;
using Quor::CPixelEditing;

namespace {

const int kWidth = 5; // odd: 6 bytes per device row, 8 per DIB row
const int kHeight = 3;

// 8-bit device bitmap; pixel (x, y) of the visible image, top row first, is index 1 + 5 y + x.
HBITMAP CreateDeviceSource()
{
    std::vector<BYTE> rows((size_t)(kWidth + 1) * kHeight, 0);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            rows[(size_t)y * (kWidth + 1) + x] = (BYTE)(1 + kWidth * y + x);
    return ::CreateBitmap(kWidth, kHeight, 1, 8, rows.data());
}

// The source's colours as GDI shows them, 0x00RRGGBB, top row first.
std::vector<DWORD> VisibleColours(HBITMAP hSource)
{
    BITMAPINFO bmi = QuorTest::TopDownInfo32(kWidth, kHeight);
    std::vector<DWORD> colours((size_t)kWidth * kHeight, 0);
    HDC hScreen = ::GetDC(NULL);
    const int nRows = ::GetDIBits(hScreen, hSource, 0, kHeight, colours.data(), &bmi, DIB_RGB_COLORS);
    ::ReleaseDC(NULL, hScreen);
    if (nRows != kHeight)
        colours.clear();
    for (DWORD& dw : colours)
        dw &= 0x00FFFFFF;
    return colours;
}

TEST(PixelEditPaste, DeviceBitmapOfOddWidthKeepsItsRows)
{
    HBITMAP hSource = CreateDeviceSource();
    ASSERT_TRUE(hSource != NULL);
    BITMAP bm;
    ASSERT_NE(::GetObjectW(hSource, sizeof(bm), &bm), 0);
    ASSERT_EQ(bm.bmBitsPixel, 8);
    ASSERT_EQ(bm.bmWidthBytes, kWidth + 1) << "rows of a device bitmap are 2-byte aligned";
    const std::vector<DWORD> visible = VisibleColours(hSource);
    ASSERT_EQ(visible.size(), (size_t)kWidth * kHeight);
    for (size_t i = 1; i < visible.size(); ++i)
        ASSERT_NE(visible[i], visible[i - 1]) << "neighbouring source pixels must differ";

    for (BYTE bFlip : {0, 1}) {
        SCOPED_TRACE(bFlip ? "rows flipped" : "rows as stored");
        // Index 0 everywhere; none of the source colours is in the palette, so each gets an
        // entry of its own.
        CTestImage image(8, 8, 6);
        CPixelEditing editor;
        editor.SetIconImage(image.Get());
        const RECT rcRegion = {1, 1, 7, 5};
        ASSERT_TRUE(editor.ReplaceRegion(hSource, rcRegion, bFlip));
        for (LONG y = 0; y < 6; ++y) {
            for (LONG x = 0; x < 8; ++x) {
                const LONG dx = x - 1, dy = y - 1;
                const DWORD dwEntry = image.Palette((int)image.Color(x, y)) & 0x00FFFFFF;
                if (dx < 0 || dy < 0 || dx >= kWidth || dy >= kHeight) {
                    EXPECT_EQ(image.Color(x, y), 0u) << x << "," << y;
                    continue;
                }
                // The stored rows run bottom row first: flipping them gives the visible order.
                const LONG lVisibleRow = bFlip ? dy : kHeight - 1 - dy;
                EXPECT_EQ(dwEntry, visible[(size_t)lVisibleRow * kWidth + (size_t)dx]) << x << "," << y;
            }
        }
        editor.SetIconImage(NULL);
    }
    ::DeleteObject(hSource);
}

} // namespace
