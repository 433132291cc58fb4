// Colour reduction to 16 and 256 colours, nearest colours, used palette indices and the
// colour-scale copies.
#include "QUOR/GDI/Bitmap.h"
#include "QUOR/GDI/ColorReduction.h"
#include "QUOR/GDI/ColorTables.h"
#include "tests/graphics/GraphicsTestSupport.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>

using namespace Quor;
using GraphicsTest::GdiObject;
using GraphicsTest::ReadPixels;
using GraphicsTest::ScreenBits;
using GraphicsTest::ScreenColor;
using GraphicsTest::Rgb;
using GraphicsTest::ReadReduced;
using GraphicsTest::Reduced;

namespace {

class ColorReductionTest : public GraphicsTest::GraphicsFixture {};

// The thinning walk as told, one erasure at a time.
void ReferenceThin(ColorList& v, int nTarget)
{
    const bool b16 = nTarget == 16;
    while (static_cast<int>(v.size()) > nTarget) {
        int g = static_cast<int>(v.size()) - nTarget;
        if (g / (b16 ? 15 : 255) >= 2) {
            int s = g / (b16 ? 15 : 255);
            size_t pos = 1; // entry 0 remains
            while (pos < v.size()) {
                for (int k = 0; k < s && pos < v.size(); ++k)
                    v.erase(v.begin() + pos);
                pos += 1; // the entry after them remains
            }
        } else if (g / (b16 ? 5 : 51) >= 2 || (!b16 && g / 5 >= 2)) {
            size_t step = g / (b16 ? 5 : 51) >= 2 ? (b16 ? 3 : 5) : 51;
            size_t pos = step;
            while (pos < v.size()) {
                v.erase(v.begin() + pos);
                pos += 1 + step;
            }
        } else {
            v.erase(v.begin() + (b16 ? 8 : 128));
        }
    }
}

ColorList Descending(int n)
{
    ColorList v;
    for (int i = 0; i < n; ++i)
        v.push_back(static_cast<DWORD>(10 * (n - i)));
    return v;
}

TEST(ThinningTest, RulesForBothTargets)
{
    struct Case {
        int count, target;
    } cases[] = {{16, 16}, {17, 16}, {20, 16}, {25, 16}, {30, 16}, {44, 16}, {45, 16}, {100, 16}, {4000, 16},
                 {257, 256}, {266, 256}, {300, 256}, {357, 256}, {600, 256}, {766, 256}, {5000, 256}};
    for (const Case& c : cases) {
        ColorList fast = Descending(c.count);
        ColorList reference = fast;
        Utils_ThinColorList(fast, c.target);
        ReferenceThin(reference, c.target);
        EXPECT_EQ(static_cast<size_t>(std::min(c.count, c.target)), fast.size()) << c.count;
        EXPECT_EQ(reference, fast) << c.count << " -> " << c.target;
    }
}

TEST(ThinningTest, ExamplesOfTheRules)
{
    // 20 colours: rule D four times removes positions 8 to 11.
    ColorList v = Descending(20);
    ColorList expected(v.begin(), v.begin() + 8);
    expected.insert(expected.end(), v.begin() + 12, v.end());
    Utils_ThinColorList(v, 16);
    EXPECT_EQ(expected, v);

    // 30 colours: rule B removes 3, 8, 13, 18, 23, 28, then rule D removes position 8 eight times.
    v = Descending(30);
    expected.clear();
    for (int i = 0; i < 30; ++i)
        if (i % 5 != 3)
            expected.push_back(v[i]);
    expected.erase(expected.begin() + 8, expected.begin() + 16);
    Utils_ThinColorList(v, 16);
    EXPECT_EQ(expected, v);

    // 100 colours: rule A with s = 5 keeps 0, 6, ... 96 (17 colours), rule D removes one more.
    v = Descending(100);
    expected.clear();
    for (int i = 0; i <= 96; i += 6)
        expected.push_back(v[i]);
    expected.erase(expected.begin() + 8);
    Utils_ThinColorList(v, 16);
    EXPECT_EQ(expected, v);
}

TEST(NearestColorTest, DistanceRulesAndTies)
{
    float d = -1.0f;
    EXPECT_EQ(0, Utils_FindNearestColorIndex(ColorList{0xFFFFFF, 0xFFFFFF}, 0x000000, &d));
    EXPECT_EQ(255.0f, d) << "all entries at distance 255: position 0";
    EXPECT_EQ(0, Utils_FindNearestColorIndex(ColorList{}, 0x123456, &d));
    EXPECT_EQ(255.0f, d);
    // Alpha is ignored; the first of equally near entries wins.
    EXPECT_EQ(1, Utils_FindNearestColorIndex(ColorList{0x00FF0000, 0x01000005, 0x02000005}, 0x00000006, &d));
    EXPECT_FLOAT_EQ(0.299f, d);
    EXPECT_EQ(2, Utils_FindNearestColorIndex(ColorList{0x00FF0000, 0x00000010, 0xFF000006}, 0x00000006, &d));
    EXPECT_EQ(0.0f, d);
    // Weights: a green difference of 1 (0.587) loses against a red difference of 1 (0.299).
    EXPECT_EQ(1, Utils_FindNearestColorIndex(ColorList{0x000100, 0x000001}, 0x000000, NULL));
    // Weights: blue differences count least.
    EXPECT_EQ(0, Utils_FindNearestColorIndex(ColorList{0x020000, 0x000001}, 0x000000, NULL));
}

TEST(NearestColorTest, FinderAgreesWithLinearSearch)
{
    std::mt19937 random(12345);
    for (int nSize : {1, 2, 16, 100, 256}) {
        ColorList list;
        for (int i = 0; i < nSize; ++i) {
            DWORD c = random() & 0xFFFFFFFF;
            if (i % 7 == 3 && i > 0)
                c = (list[i - 1] & 0x00FFFFFF) | 0x55000000; // the same RGB with another alpha
            if (i % 11 == 5)
                c &= 0x00F0F0F0; // coarse levels give ties
            list.push_back(c);
        }
        CNearestColorFinder finder(list);
        for (int k = 0; k < 3000; ++k) {
            DWORD c = random();
            if (k % 5 == 0)
                c &= 0x00F0F0F0;
            if (k % 13 == 0)
                c = list[k % nSize];
            ASSERT_EQ(Utils_FindNearestColorIndex(list, c, NULL), finder.Find(c)) << nSize << " " << std::hex << c;
        }
    }
}

TEST(UsedColorIndicesTest, ByBitCount)
{
    const BYTE mono[4] = {0x80, 0x00, 0, 0};
    EXPECT_EQ((IndexList{1, 0}), Utils_CollectUsedColorIndices(mono, 1, 9, 1));
    const BYTE nibbles[8] = {0x35, 0x5C, 0, 0, 0xF3, 0x00, 0, 0};
    EXPECT_EQ((IndexList{3, 5, 15, 0}), Utils_CollectUsedColorIndices(nibbles, 4, 3, 2)) << "column 3 is beyond width";
    const BYTE bytes[8] = {200, 7, 200, 99, 1, 2, 3, 4};
    EXPECT_EQ((IndexList{200, 7, 1, 2, 3}), Utils_CollectUsedColorIndices(bytes, 8, 3, 2));
    EXPECT_TRUE(Utils_CollectUsedColorIndices(NULL, 8, 3, 2).empty());
}

// 32-bit source bytes (blue, green, red, alpha) of 0x00RRGGBB colours.
std::vector<BYTE> Bgra(const std::vector<DWORD>& rgb)
{
    std::vector<BYTE> bytes;
    for (DWORD c : rgb) {
        bytes.push_back(static_cast<BYTE>(c));
        bytes.push_back(static_cast<BYTE>(c >> 8));
        bytes.push_back(static_cast<BYTE>(c >> 16));
        bytes.push_back(static_cast<BYTE>(c >> 24));
    }
    return bytes;
}

TEST(QuantizeTest, LayoutAndTableOfFewColors)
{
    // 3 x 2 source: red, green, blue / blue, red, white; sorted descending by (b << 16 | g << 8 | r):
    // white, blue, green, red.
    std::vector<BYTE> src = Bgra({0xFF0000, 0x00FF00, 0x0000FF, 0x0000FF, 0xFF0000, 0xFFFFFF});
    BYTE target[8];
    std::memset(target, 0xEE, sizeof(target));
    RGBQUAD table[16];
    std::memset(table, 0x77, sizeof(table));
    ASSERT_TRUE(Utils_QuantizeTo4bpp(src.data(), 4, 3, 2, 12, target, table));
    EXPECT_EQ(0xFFFFFFu, Rgb(table[0]));
    EXPECT_EQ(0x0000FFu, Rgb(table[1]));
    EXPECT_EQ(0x00FF00u, Rgb(table[2]));
    EXPECT_EQ(0xFF0000u, Rgb(table[3]));
    for (int i = 4; i < 16; ++i)
        EXPECT_EQ(0u, Rgb(table[i]) | table[i].rgbReserved) << "entries beyond the colours are zeroed";
    // Rows 4 bytes apart; column 0 high nibble of byte 0, column 2 high nibble of byte 1; the
    // unused low nibble of byte 1 keeps its value.
    EXPECT_EQ(0x32, target[0]);
    EXPECT_EQ(0x1E, target[1]);
    EXPECT_EQ(0x13, target[4]);
    EXPECT_EQ(0x0E, target[5]);

    // 17 pixels wide to 256 colours: rows 20 bytes apart.
    std::vector<DWORD> wide(17 * 2);
    for (int i = 0; i < 34; ++i)
        wide[i] = static_cast<DWORD>(i) * 0x000101;
    std::vector<BYTE> src2 = Bgra(wide);
    std::vector<BYTE> target2(40, 0xEE);
    RGBQUAD table2[256];
    ASSERT_TRUE(Utils_QuantizeTo8bpp(src2.data(), 4, 17, 2, 68, target2.data(), table2));
    for (int x = 0; x < 17; ++x) {
        EXPECT_EQ(wide[x], Rgb(table2[target2[x]]));
        EXPECT_EQ(wide[17 + x], Rgb(table2[target2[20 + x]]));
    }
    EXPECT_EQ(0xEE, target2[17]) << "padding untouched";

    EXPECT_FALSE(Utils_QuantizeTo4bpp(NULL, 4, 3, 2, 12, target, table));
    EXPECT_FALSE(Utils_QuantizeTo4bpp(src.data(), 4, 3, 2, 12, NULL, table));
    EXPECT_FALSE(Utils_QuantizeTo8bpp(src.data(), 4, 3, 2, 12, target2.data(), NULL));
}

TEST(QuantizeTest, ReadsEveryPixelSize)
{
    // One pixel each of 3 and 2 bytes; the 16-bit pixel 0xF800 expands to red 255.
    const BYTE rgb24[3] = {1, 2, 3};
    const BYTE rgb16[2] = {0x00, 0xF8};
    EXPECT_EQ(0x00010203u, Utils_ReadReductionColor(rgb24, 3, 0, 0, 4));
    EXPECT_EQ(0x000000FFu, Utils_ReadReductionColor(rgb16, 2, 0, 0, 4));
    const BYTE rgb16b[2] = {0x1F, 0x00};
    EXPECT_EQ(0x00FF0000u, Utils_ReadReductionColor(rgb16b, 2, 0, 0, 4));
    EXPECT_EQ(0u, Utils_ReadReductionColor(rgb24, 1, 0, 0, 4));
    EXPECT_EQ((ColorList{0x00010203u}), Utils_CollectDistinctColors(rgb24, 3, 1, 1, 4));
}

TEST_F(ColorReductionTest, CopyToPaletteKeepsFewColorsExactly)
{
    // 4 x 3 picture of 7 colours, top row first.
    const std::vector<DWORD> rgb = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x000000, 0xFFFF00,
                                    0x00FFFF, 0xFF00FF, 0xFF0000, 0xFF0000, 0x000000, 0xFFFFFF};
    CDDBitmap ddb(GraphicsTest::MakeScreenBitmap(4, 3, rgb));
    for (int nBits : {4, 8}) {
        GdiObject reduced(nBits == 4 ? ddb.CopyTo4bpp() : ddb.CopyTo8bpp());
        ASSERT_NE(nullptr, reduced.h) << nBits;
        BITMAP bm;
        ASSERT_TRUE(::GetObjectW(reduced.h, sizeof(bm), &bm));
        EXPECT_EQ(nBits, bm.bmBitsPixel);
        Reduced r = ReadReduced(reduced.bmp());
        ASSERT_EQ(nBits == 4 ? 16 : 256, r.nColors);
        // The table in descending order of (blue << 16 | green << 8 | red), zeros after.
        std::vector<DWORD> expectedTable = {0xFFFFFF, 0x00FFFF, 0xFF00FF, 0x0000FF,
                                             0xFFFF00, 0x00FF00, 0xFF0000, 0x000000};
        for (size_t i = 0; i < r.table.size(); ++i)
            EXPECT_EQ(i < expectedTable.size() ? expectedTable[i] : 0u, Rgb(r.table[i])) << nBits << " entry " << i;
        // Stored rows top row first, each pixel at its own colour.
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(rgb[y * 4 + x], Rgb(r.table[r.Index(x, y, nBits)])) << nBits << " " << x << "," << y;
    }
}

TEST_F(ColorReductionTest, CopyToPaletteThinsManyColors)
{
    // 300 distinct colours (representable on every screen depth the library serves).
    std::vector<DWORD> rgb;
    for (int i = 0; i < 300; ++i)
        rgb.push_back(static_cast<DWORD>(((i % 6) * 51) << 16 | ((i / 6 % 10) * 28) << 8 | (i / 60) * 63));
    CDDBitmap ddb(GraphicsTest::MakeScreenBitmap(20, 15, rgb));

    for (int nBits : {4, 8}) {
        GdiObject reduced(nBits == 4 ? ddb.CopyTo4bpp() : ddb.CopyTo8bpp());
        ASSERT_NE(nullptr, reduced.h);
        Reduced r = ReadReduced(reduced.bmp());
        std::vector<DWORD> table;
        for (const RGBQUAD& q : r.table)
            table.push_back(Rgb(q));
        std::vector<DWORD> distinct = table;
        std::sort(distinct.begin(), distinct.end());
        EXPECT_EQ(r.table.size(), static_cast<size_t>(std::unique(distinct.begin(), distinct.end()) - distinct.begin()))
            << nBits << ": every entry in use holds another colour";
        for (DWORD c : table)
            EXPECT_TRUE(std::any_of(rgb.begin(), rgb.end(), [&](DWORD s) { return GraphicsTest::SameOnScreen(s, c); }))
                << std::hex << c << " is no colour of the picture";
    }
}

TEST_F(ColorReductionTest, PaletteSourcesAreReadAsTrueColor)
{
    // A monochrome bitmap: its pixels are read through 32-bit rows.
    const BYTE mono[8] = {0xA0, 0, 0, 0, 0x40, 0, 0, 0};
    CDDBitmap ddb(3, 2, PixelFormat1bppIndexed, NULL, NULL, mono);
    GdiObject reduced(ddb.CopyTo4bpp());
    ASSERT_NE(nullptr, reduced.h);
    Reduced r = ReadReduced(reduced.bmp());
    ASSERT_EQ(16, r.nColors);
    EXPECT_EQ(0xFFFFFFu, Rgb(r.table[0]));
    EXPECT_EQ(0u, Rgb(r.table[1]));
    const int expected[6] = {0, 1, 0, 1, 0, 1};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(expected[i], r.Index(i % 3, i / 3, 4)) << i;

    CDDBitmap none(std::move(ddb));
    EXPECT_EQ(nullptr, ddb.CopyTo8bpp()) << "nothing held";
    EXPECT_EQ(L"", Errors());
}

TEST_F(ColorReductionTest, GrayscaleMapsInvertedLuminance)
{
    struct Case {
        BYTE b, g, r, a;
        BYTE grey; // expected grey, or the same bytes when 'keep'
        bool keep;
    } cases[] = {
        {255, 255, 255, 255, 254, false}, // white becomes 254
        {128, 128, 128, 255, 128, false}, // grey 128 stays (single-precision SSE math)
        {0, 0, 255, 255, 77, false},      // pure red
        {0, 0, 0, 255, 0, false},         // opaque black stays black
        {0, 0, 0, 0, 0, true},            // fully transparent black keeps its bytes
        {0, 255, 0, 255, 150, false},     // pure green
    };
    const int n = sizeof(cases) / sizeof(cases[0]);
    std::vector<BYTE> bytes;
    for (const Case& c : cases) {
        bytes.insert(bytes.end(), {c.b, c.g, c.r, c.a});
    }
    CDDBitmap ddb(n, 1, PixelFormat32bppARGB, NULL, NULL, bytes.data());
    GdiObject grey(ddb.CreateGrayscaleBitmap());
    ASSERT_NE(nullptr, grey.h);
    EXPECT_TRUE(CBitmap::MatchesScreenDeviceFormat(grey.bmp()));
    std::vector<DWORD> pixels = ReadPixels(grey.bmp());
    ASSERT_EQ(static_cast<size_t>(n), pixels.size());
    for (int i = 0; i < n; ++i) {
        DWORD expected = cases[i].keep ? 0 : cases[i].grey * 0x010101u;
        if (ScreenBits() == 32) {
            EXPECT_EQ(expected, pixels[i]) << i;
        } else {
            // 16-bit screens keep 5 or 6 bits of each channel.
            for (int k = 0; k < 24; k += 8)
                EXPECT_NEAR(static_cast<int>((expected >> k) & 0xFF), static_cast<int>((pixels[i] >> k) & 0xFF), 16) << i;
        }
    }

    // A colour table: its entries go into the pixels as they are (low byte to blue).
    COLORREF table[256];
    for (int i = 0; i < 256; ++i)
        table[i] = 0x0000FF;
    GdiObject blue(ddb.CreateColorscaleBitmap(table));
    std::vector<DWORD> bluePixels = ReadPixels(blue.bmp());
    ASSERT_EQ(static_cast<size_t>(n), bluePixels.size());
    EXPECT_EQ(0x0000FFu, bluePixels[0]);
    EXPECT_EQ(0u, bluePixels[4]) << "transparent black untouched";

    CDDBitmap none(std::move(ddb));
    EXPECT_EQ(nullptr, ddb.CreateGrayscaleBitmap());
}

} // namespace
