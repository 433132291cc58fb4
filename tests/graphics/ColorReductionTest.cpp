// Colour reduction to 16 and 256 colours, nearest colours, used palette indices and the
// colour-scale copies.
#include "QUOR/GDI/Bitmap.h"
#include "QUOR/GDI/ColorReduction.h"
#include "QUOR/GDI/ColorTables.h"
#include "tests/graphics/GraphicsTestSupport.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <set>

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

// n colours other than c and than each other that lie in the same cells of the finder's coarser
// levels as c (its low red and green bits changed): asked first, they make the finest cells there.
std::vector<DWORD> Neighbours(DWORD c, int n)
{
    std::vector<DWORD> neighbours;
    for (DWORD k = 1; k <= static_cast<DWORD>(n); ++k)
        neighbours.push_back(c ^ (k & 0x0F) ^ ((k >> 4 & 0x07) << 8));
    return neighbours;
}
constexpr int kMakesFinest = CNearestColorFinder::kFinestAfter + 8;
static_assert(kMakesFinest < 128, "Neighbours stays in the cells");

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

// ---------------------------------------------------------------------------------------------
// The fast paths against plain references written here: the reduction colour as told, the
// collection by membership in a std::set, the thinning walk above and the linear nearest-colour
// search. The pictures bring ties, alpha bytes, odd widths, padded rows and every pixel size, and
// are large enough for each way of collecting colours (a hash set, sorting all pixels, presence
// bits per alpha value).
// ---------------------------------------------------------------------------------------------

// The reduction colour of a pixel as told: 4 bytes blue, green, red, alpha; 3 bytes without alpha;
// 2 bytes a 5-6-5 pixel, low byte first, each channel scaled up in double precision and truncated;
// any other size 0.
DWORD ReferenceColor(const BYTE* pPixels, int nBytesPerPixel, int x, int y, int nBytesPerRow)
{
    const BYTE* p = pPixels + y * nBytesPerRow + x * nBytesPerPixel;
    DWORD r = 0, g = 0, b = 0, a = 0;
    if (nBytesPerPixel == 4 || nBytesPerPixel == 3) {
        b = p[0];
        g = p[1];
        r = p[2];
        a = nBytesPerPixel == 4 ? p[3] : 0;
    } else if (nBytesPerPixel == 2) {
        unsigned w = p[0] | (p[1] << 8);
        b = static_cast<DWORD>((w & 0x1F) * 8.22581);
        g = static_cast<DWORD>(((w >> 5) & 0x3F) * 4.04762);
        r = static_cast<DWORD>((w >> 11) * 8.22581);
    }
    return (a << 24) | (b << 16) | (g << 8) | r;
}

// The distance as told.
float ReferenceDistance(DWORD e, DWORD c)
{
    int dR = std::abs(static_cast<int>(e & 0xFF) - static_cast<int>(c & 0xFF));
    int dG = std::abs(static_cast<int>((e >> 8) & 0xFF) - static_cast<int>((c >> 8) & 0xFF));
    int dB = std::abs(static_cast<int>((e >> 16) & 0xFF) - static_cast<int>((c >> 16) & 0xFF));
    return static_cast<float>(dR) * 0.299f + static_cast<float>(dG) * 0.587f + static_cast<float>(dB) * 0.114f;
}

// The linear search as told.
BYTE ReferenceNearest(const ColorList& colors, DWORD c)
{
    float fBest = 255.0f;
    BYTE bBest = 0;
    for (size_t i = 0; i < colors.size(); ++i) {
        float d = ReferenceDistance(colors[i], c);
        if (d == 0.0f)
            return static_cast<BYTE>(i);
        if (d < fBest) {
            fBest = d;
            bBest = static_cast<BYTE>(i);
        }
    }
    return bBest;
}

// Pixels of one test picture; the padding at the end of each row holds noise.
struct Source {
    const char* szName;
    int nBytesPerPixel, nWidth, nHeight, nBytesPerRow;
    std::vector<BYTE> bytes;
};

// Alpha values, neighbours among them (their colours sit next to each other in descending order).
const BYTE kAlphas[] = {0xFF, 0x00, 0x80, 0x7F, 0x01, 0xFE, 0x81};

// A picture of about nColors colours, in runs of 1 to nLongestRun pixels. With bCoarse every
// channel is a multiple of 0x33, so that many colours lie exactly between palette entries; the
// first nAlphas of kAlphas are spread over the colours of 4-byte pixels.
Source MakeSource(const char* szName, int nBytesPerPixel, int nWidth, int nHeight, int nPad, int nColors,
                  int nAlphas, bool bCoarse, unsigned nSeed, int nLongestRun = 4)
{
    std::mt19937 random(nSeed);
    std::vector<DWORD> palette(nColors);
    for (DWORD& c : palette) {
        c = random();
        if (bCoarse)
            c = ((c % 6) * 0x33) | (((c >> 8) % 6) * 0x33) << 8 | (((c >> 16) % 6) * 0x33) << 16 | (c & 0xFF000000);
        c = (c & 0x00FFFFFF) | static_cast<DWORD>(kAlphas[random() % nAlphas]) << 24;
    }
    Source s{szName, nBytesPerPixel, nWidth, nHeight, nWidth * nBytesPerPixel + nPad, {}};
    s.bytes.resize(static_cast<size_t>(s.nBytesPerRow) * nHeight);
    for (BYTE& b : s.bytes)
        b = static_cast<BYTE>(random());
    DWORD c = 0;
    int nRun = 0;
    for (int y = 0; y < nHeight; ++y) {
        for (int x = 0; x < nWidth; ++x) {
            if (nRun-- <= 0) {
                c = palette[random() % nColors];
                nRun = static_cast<int>(random() % nLongestRun);
            }
            BYTE* p = &s.bytes[static_cast<size_t>(y) * s.nBytesPerRow + static_cast<size_t>(x) * nBytesPerPixel];
            for (int k = 0; k < nBytesPerPixel; ++k)
                p[k] = static_cast<BYTE>(c >> (8 * k)); // 2 bytes: the low half as a 16-bit pixel
        }
    }
    return s;
}

const std::vector<Source>& Sources()
{
    static const std::vector<Source> s_sources = {
        MakeSource("few colours with ties", 4, 7, 5, 0, 12, 3, true, 1),
        MakeSource("long runs", 4, 203, 37, 4, 300, 2, false, 12, 40),
        MakeSource("coarse levels, thinned", 4, 33, 29, 4, 600, 3, true, 2),
        MakeSource("3 bytes per pixel", 3, 31, 17, 3, 2000, 1, false, 3),
        MakeSource("16-bit pixels", 2, 45, 23, 2, 900, 1, false, 4),
        MakeSource("a pixel size that reads nothing", 1, 9, 4, 1, 50, 1, false, 5),
        MakeSource("many colours on few pixels", 3, 41, 37, 1, 5000, 1, false, 10),
        MakeSource("all pixels sorted", 4, 257, 255, 0, 40000, 5, false, 6),
        MakeSource("hash set of a large picture", 4, 661, 400, 4, 3000, 3, true, 11),
        MakeSource("presence bits, seven alpha values", 4, 641, 450, 4, 30000, 7, false, 7),
        MakeSource("presence bits, 3 bytes per pixel", 3, 643, 410, 1, 25000, 1, false, 8),
        MakeSource("presence bits, 16-bit pixels", 2, 601, 440, 2, 30000, 1, false, 9),
    };
    return s_sources;
}

ColorList ReferenceCollect(const Source& s)
{
    ColorList colors;
    std::set<DWORD> seen;
    for (int y = 0; y < s.nHeight; ++y)
        for (int x = 0; x < s.nWidth; ++x) {
            DWORD c = ReferenceColor(s.bytes.data(), s.nBytesPerPixel, x, y, s.nBytesPerRow);
            if (seen.insert(c).second)
                colors.push_back(c);
        }
    return colors;
}

// A colour table and target pixels as DWORDs and bytes, for comparison.
struct Reduction {
    std::vector<DWORD> table;
    std::vector<BYTE> pixels;
};

size_t TargetStride(int nWidth, int nTarget)
{
    return (static_cast<size_t>(nWidth) * (nTarget == 16 ? 4 : 8) + 31) / 32 * 4;
}

// The reduction as told, into target bytes that start as 0xA5 (kept nibbles and padding show).
Reduction ReferenceQuantize(const Source& s, int nTarget)
{
    ColorList colors = ReferenceCollect(s);
    std::sort(colors.begin(), colors.end(), std::greater<DWORD>());
    ReferenceThin(colors, nTarget);
    Reduction r;
    for (int i = 0; i < nTarget; ++i) {
        DWORD c = i < static_cast<int>(colors.size()) ? colors[i] : 0;
        // RGBQUAD bytes blue, green, red, reserved, read as one value.
        r.table.push_back(((c >> 16) & 0xFF) | (c & 0xFF00) | ((c & 0xFF) << 16) | (c & 0xFF000000));
    }
    const size_t nStride = TargetStride(s.nWidth, nTarget);
    r.pixels.assign(nStride * s.nHeight, 0xA5);
    std::map<DWORD, BYTE> nearest;
    for (int y = 0; y < s.nHeight; ++y) {
        for (int x = 0; x < s.nWidth; ++x) {
            DWORD c = ReferenceColor(s.bytes.data(), s.nBytesPerPixel, x, y, s.nBytesPerRow) & 0x00FFFFFF;
            auto found = nearest.find(c);
            BYTE index = found != nearest.end() ? found->second : (nearest[c] = ReferenceNearest(colors, c));
            BYTE& target = r.pixels[y * nStride + (nTarget == 16 ? x / 2 : x)];
            if (nTarget == 256)
                target = index;
            else if (x % 2 == 0)
                target = static_cast<BYTE>((target & 0x0F) | (index << 4));
            else
                target = static_cast<BYTE>((target & 0xF0) | index);
        }
    }
    return r;
}

Reduction LibraryQuantize(const Source& s, int nTarget)
{
    std::vector<RGBQUAD> table(nTarget, RGBQUAD{0x11, 0x22, 0x33, 0x44});
    Reduction r;
    r.pixels.assign(TargetStride(s.nWidth, nTarget) * s.nHeight, 0xA5);
    bool bDone = nTarget == 16 ? Utils_QuantizeTo4bpp(s.bytes.data(), s.nBytesPerPixel, s.nWidth, s.nHeight,
                                                      s.nBytesPerRow, r.pixels.data(), table.data())
                               : Utils_QuantizeTo8bpp(s.bytes.data(), s.nBytesPerPixel, s.nWidth, s.nHeight,
                                                      s.nBytesPerRow, r.pixels.data(), table.data());
    EXPECT_TRUE(bDone) << s.szName;
    for (const RGBQUAD& q : table) {
        DWORD v;
        std::memcpy(&v, &q, sizeof(v));
        r.table.push_back(v);
    }
    return r;
}

// Position of the first difference of two sequences, or -1 when they are equal.
template <typename T>
long FirstDifference(const std::vector<T>& a, const std::vector<T>& b)
{
    if (a.size() != b.size())
        return static_cast<long>(std::min(a.size(), b.size()));
    auto d = std::mismatch(a.begin(), a.end(), b.begin());
    return d.first == a.end() ? -1 : static_cast<long>(d.first - a.begin());
}

TEST(ReferenceTest, DistinctColorsInOrderOfAppearanceAndDescending)
{
    for (const Source& s : Sources()) {
        ColorList expected = ReferenceCollect(s);
        ColorList collected =
            Utils_CollectDistinctColors(s.bytes.data(), s.nBytesPerPixel, s.nWidth, s.nHeight, s.nBytesPerRow);
        EXPECT_EQ(-1, FirstDifference(expected, collected)) << s.szName << ": " << expected.size() << " colours";
        std::sort(expected.begin(), expected.end(), std::greater<DWORD>());
        ColorList descending = Utils_CollectDistinctColorsDescending(s.bytes.data(), s.nBytesPerPixel, s.nWidth,
                                                                    s.nHeight, s.nBytesPerRow);
        EXPECT_EQ(-1, FirstDifference(expected, descending)) << s.szName << ": " << expected.size() << " colours";
    }
}

TEST(ReferenceTest, QuantizersGiveTheReferenceTablesAndPixels)
{
    for (const Source& s : Sources()) {
        for (int nTarget : {16, 256}) {
            Reduction expected = ReferenceQuantize(s, nTarget);
            Reduction actual = LibraryQuantize(s, nTarget);
            long nTable = FirstDifference(expected.table, actual.table);
            EXPECT_EQ(-1, nTable) << s.szName << " to " << nTarget << ": table entry " << nTable;
            long nPixel = FirstDifference(expected.pixels, actual.pixels);
            EXPECT_EQ(-1, nPixel) << s.szName << " to " << nTarget << ": target byte " << nPixel;
        }
    }
}

// The finder answers c as the linear search does, asked first and asked after neighbours of c
// (whose answers agree too).
bool AgreesFirstAndAmongNeighbours(const ColorList& palette, DWORD c)
{
    const BYTE expected = ReferenceNearest(palette, c);
    CNearestColorFinder first(palette);
    if (first.Find(c) != expected)
        return false;
    CNearestColorFinder later(palette);
    for (DWORD n : Neighbours(c, kMakesFinest))
        if (later.Find(n) != ReferenceNearest(palette, n))
            return false;
    return later.Find(c) == expected;
}

TEST(ReferenceTest, FinderAgreesOnTiesAndAlpha)
{
    std::vector<std::pair<const char*, ColorList>> palettes;
    // The default tables hold COLORREFs, which have the layout of reduction colours.
    palettes.emplace_back("default 256", ColorList(Utils_GetDefaultColorTable256(), Utils_GetDefaultColorTable256() + 256));
    palettes.emplace_back("default 16", ColorList(Utils_GetDefaultColorTable16(), Utils_GetDefaultColorTable16() + 16));
    ColorList grid, duplicates, spread;
    for (DWORD c = 0; c < 216; ++c)
        grid.push_back((c % 6) * 0x33 | ((c / 6 % 6) * 0x33) << 8 | ((c / 36) * 0x33) << 16);
    std::mt19937 random(99);
    for (int i = 0; i < 256; ++i) {
        DWORD c = random();
        if (i % 5 == 4)
            c = (duplicates[random() % i] & 0x00FFFFFF) | (c & 0xFF000000); // the same colour with another alpha
        duplicates.push_back(c);
    }
    for (int i = 0; i < 40; ++i)
        spread.push_back(random() & 0x00C0C0C0);
    palettes.emplace_back("6 levels a channel", grid);
    palettes.emplace_back("repeated colours", duplicates);
    palettes.emplace_back("40 coarse colours", spread);
    palettes.emplace_back("one colour", ColorList{0x00404040});
    palettes.emplace_back("white only", ColorList{0x00FFFFFF, 0xFFFFFFFF});
    palettes.emplace_back("none", ColorList{});

    // Lattices through the entries' midpoints and across the cube, then the neighbours of every entry.
    std::vector<DWORD> queries;
    for (int step : {0x11, 0x19, 0x1A, 0x0B})
        for (int b = 0; b < 256; b += step)
            for (int g = 0; g < 256; g += step)
                for (int r = 0; r < 256; r += step)
                    queries.push_back(static_cast<DWORD>(r | g << 8 | b << 16) | (random() & 0xFF000000));
    for (const auto& palette : palettes) {
        std::vector<DWORD> around = queries;
        for (size_t i = 0; i < palette.second.size() && i < 16; ++i)
            for (DWORD c : Neighbours(palette.second[i], kMakesFinest))
                around.push_back(c);
        for (DWORD e : palette.second)
            for (int d = 0; d < 27; ++d) {
                int r = static_cast<int>(e & 0xFF) + d % 3 - 1, g = static_cast<int>((e >> 8) & 0xFF) + d / 3 % 3 - 1,
                    b = static_cast<int>((e >> 16) & 0xFF) + d / 9 - 1;
                if (r >= 0 && r < 256 && g >= 0 && g < 256 && b >= 0 && b < 256)
                    around.push_back(static_cast<DWORD>(r | g << 8 | b << 16));
            }
        CNearestColorFinder finder(palette.second);
        int nWrong = 0;
        for (DWORD c : around) {
            BYTE expected = ReferenceNearest(palette.second, c);
            BYTE found = finder.Find(c);
            if (expected != found && ++nWrong <= 3)
                ADD_FAILURE() << palette.first << ": colour " << std::hex << c << " gives " << std::dec << int(found)
                              << ", the linear search " << int(expected);
        }
        EXPECT_EQ(0, nWrong) << palette.first << ": of " << around.size() << " colours";
    }

    // A colour at the far corner of an aligned box from an entry at its near corner, and an earlier
    // entry just as far beyond that corner (the same channel differences): the earlier one wins.
    int nWrong = 0;
    for (int nSize = 0; nSize < 7 * 7 * 7; ++nSize) {
        const int anSize[3] = {1 << (nSize % 7), 1 << (nSize / 7 % 7), 1 << (nSize / 49)};
        for (int nOrigin = 0; nOrigin < 2; ++nOrigin) {
            DWORD dwNear = 0, dwCorner = 0, dwBeyond = 0;
            for (int c = 0; c < 3; ++c) {
                int nRoom = (256 - 2 * (anSize[c] - 1)) / anSize[c];
                int nLow = static_cast<int>(random() % nRoom) * anSize[c];
                dwNear |= static_cast<DWORD>(nLow) << (8 * c);
                dwCorner |= static_cast<DWORD>(nLow + anSize[c] - 1) << (8 * c);
                dwBeyond |= static_cast<DWORD>(nLow + 2 * (anSize[c] - 1)) << (8 * c);
            }
            ColorList palette{dwBeyond, dwNear};
            if (!AgreesFirstAndAmongNeighbours(palette, dwCorner) && ++nWrong <= 3)
                ADD_FAILURE() << "box " << anSize[0] << " x " << anSize[1] << " x " << anSize[2] << " from " << std::hex
                              << dwNear << ": the corner " << dwCorner << " is as near to " << dwBeyond;
        }
    }
    EXPECT_EQ(0, nWrong);

    // The near corner of such a box, an earlier entry at its far corner, and an entry below the
    // box in one channel, as far as it can be and still be the nearer one: the weights decide, so
    // that any other weights in a cell's bounds would drop it.
    const float afWeight[3] = {0.299f, 0.587f, 0.114f};
    for (int nSize = 0; nSize < 7 * 7 * 7; ++nSize) {
        const int anSize[3] = {1 << (nSize % 7), 1 << (nSize / 7 % 7), 1 << (nSize / 49)};
        for (int nChannel = 0; nChannel < 3; ++nChannel) {
            DWORD dwCorner = 0, dwFar = 0;
            int anCorner[3];
            for (int c = 0; c < 3; ++c) {
                anCorner[c] = c == nChannel ? 256 - anSize[c] : static_cast<int>(random() % (256 / anSize[c])) * anSize[c];
                dwCorner |= static_cast<DWORD>(anCorner[c]) << (8 * c);
                dwFar |= static_cast<DWORD>(anCorner[c] + anSize[c] - 1) << (8 * c);
            }
            const float fFar = ReferenceDistance(dwFar, dwCorner);
            int nBelow = 0;
            while (nBelow < anCorner[nChannel] && static_cast<float>(nBelow + 1) * afWeight[nChannel] < fFar)
                ++nBelow;
            if (nBelow == 0)
                continue;
            ColorList palette{dwFar, dwCorner - (static_cast<DWORD>(nBelow) << (8 * nChannel))};
            if ((ReferenceNearest(palette, dwCorner) != 1 || !AgreesFirstAndAmongNeighbours(palette, dwCorner)) &&
                ++nWrong <= 3)
                ADD_FAILURE() << "box " << anSize[0] << " x " << anSize[1] << " x " << anSize[2] << " at " << std::hex
                              << dwCorner << ": " << palette[1] << " is nearer than " << dwFar;
        }
    }
    EXPECT_EQ(0, nWrong);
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

TEST_F(ColorReductionTest, CopyToPaletteGivesTheReferenceReduction)
{
    // Read as 32-bit pixels; a 16-bit screen's rows take the 2-byte path the quantizer tests cover.
    if (ScreenBits() != 32)
        GTEST_SKIP() << "a " << ScreenBits() << "-bit screen";
    const int nWidth = 301, nHeight = 203;
    std::mt19937 random(17);
    std::vector<DWORD> rgb(nWidth * nHeight);
    for (DWORD& c : rgb)
        c = random() & 0x00FFFFFF;
    for (size_t i = 0; i < rgb.size(); i += 7)
        rgb[i] = rgb[i / 2]; // repeated colours
    GdiObject bitmap(GraphicsTest::MakeScreenBitmap(nWidth, nHeight, rgb));
    ASSERT_NE(nullptr, bitmap.h);
    BITMAP bm;
    ASSERT_TRUE(::GetObjectW(bitmap.h, sizeof(bm), &bm));
    Source s{"screen bitmap", 4, nWidth, nHeight, bm.bmWidthBytes, std::vector<BYTE>(bm.bmWidthBytes * nHeight)};
    ASSERT_EQ(static_cast<LONG>(s.bytes.size()), ::GetBitmapBits(bitmap.bmp(), static_cast<LONG>(s.bytes.size()),
                                                                 s.bytes.data()));
    CDDBitmap ddb(bitmap.bmp());
    bitmap.h = NULL;
    for (int nBits : {4, 8}) {
        GdiObject reduced(nBits == 4 ? ddb.CopyTo4bpp() : ddb.CopyTo8bpp());
        ASSERT_NE(nullptr, reduced.h) << nBits;
        Reduced r = ReadReduced(reduced.bmp());
        Reduction expected = ReferenceQuantize(s, nBits == 4 ? 16 : 256);
        ASSERT_EQ(expected.table.size(), r.table.size());
        for (size_t i = 0; i < r.table.size(); ++i)
            EXPECT_EQ(expected.table[i] & 0x00FFFFFF, Rgb(r.table[i])) << nBits << " bits, entry " << i;
        ASSERT_EQ(expected.pixels.size(), r.rows.size());
        for (int y = 0; y < nHeight; ++y)
            for (int x = 0; x < nWidth; ++x) {
                size_t k = y * TargetStride(nWidth, nBits == 4 ? 16 : 256) + (nBits == 4 ? x / 2 : x);
                BYTE e = nBits == 8 ? expected.pixels[k] : (x % 2 ? expected.pixels[k] & 0x0F : expected.pixels[k] >> 4);
                ASSERT_EQ(e, r.Index(x, y, nBits)) << nBits << " bits, pixel " << x << "," << y;
            }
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
