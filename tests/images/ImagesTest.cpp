// ImagesTest.cpp - the built-in .ico files and bitmap sets: layout, stability, distinct pictures, and
// what the platform's own icon loader makes of them.
#include "tests/images/ImageData.h"

#include "tests/common/PixelTestSupport.h"
#include "tests/common/TestFiles.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace ImagesTest;

namespace {

constexpr int kIcoArrayBytes = 318;

// ---------------------------------------------------------------------------------------------
// Icon files
// ---------------------------------------------------------------------------------------------

TEST(BuiltInIcons, EveryFileHasTheIcoLayout)
{
    ASSERT_EQ(Icons().size(), 31u);
    for (const IconEntry& e : Icons()) {
        SCOPED_TRACE(e.szName);
        const BYTE* pb = e.pfnBytes();
        ASSERT_NE(pb, nullptr);
        EXPECT_EQ(e.pfnByteCount(), kIcoArrayBytes);
        const int n = e.nSize;
        const DWORD dwImageBytes = (n == 16) ? 296 : 260;

        // Directory and its one entry.
        EXPECT_EQ(Word(pb + 0), 0);
        EXPECT_EQ(Word(pb + 2), 1);
        EXPECT_EQ(Word(pb + 4), 1);
        EXPECT_EQ(pb[6], n);
        EXPECT_EQ(pb[7], n);
        EXPECT_EQ(pb[8], 16);
        EXPECT_EQ(pb[9], 0);
        EXPECT_EQ(Word(pb + 10), e.wPlanes);
        EXPECT_EQ(Word(pb + 12), 4);
        EXPECT_EQ(Dword(pb + 14), dwImageBytes);
        EXPECT_EQ(Dword(pb + 18), 22u);

        // BITMAPINFOHEADER with the doubled height.
        const BYTE* h = pb + 22;
        EXPECT_EQ(Dword(h + 0), 40u);
        EXPECT_EQ((LONG)Dword(h + 4), n);
        EXPECT_EQ((LONG)Dword(h + 8), 2 * n);
        EXPECT_EQ(Word(h + 12), 1);
        EXPECT_EQ(Word(h + 14), 4);
        EXPECT_EQ(Dword(h + 16), 0u);
        EXPECT_EQ(Dword(h + 20), (DWORD)(8 * n));
        EXPECT_EQ(Dword(h + 24), 0u);
        EXPECT_EQ(Dword(h + 28), 0u);
        EXPECT_EQ(Dword(h + 32), 16u);
        EXPECT_EQ(Dword(h + 36), 16u);

        // Palette entry 0 is black; every entry's reserved byte is 0.
        const BYTE* pPalette = pb + 62;
        EXPECT_EQ(Dword(pPalette), 0u);
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(pPalette[4 * i + 3], 0) << "palette entry " << i;

        // Whatever follows the file in the array is zero.
        for (int i = 22 + (int)dwImageBytes; i < kIcoArrayBytes; ++i)
            ASSERT_EQ(pb[i], 0) << "byte " << i;

        // A picture, not a blank: some pixels are opaque.
        const Picture pic = DecodeIcon(pb);
        int nOpaque = 0;
        for (uint32_t px : pic.pixels)
            nOpaque += (px != kTransparent);
        EXPECT_GT(nOpaque, n * n / 8);
    }
}

TEST(BuiltInIcons, BothPlanesValuesOccur)
{
    std::set<WORD> planes;
    for (const IconEntry& e : Icons())
        planes.insert(Word(e.pfnBytes() + 10));
    EXPECT_EQ(planes, (std::set<WORD>{0, 1}));
}

TEST(BuiltInIcons, PicturesDifferFromEachOther)
{
    const auto& icons = Icons();
    for (size_t i = 0; i < icons.size(); ++i) {
        const Picture a = DecodeIcon(icons[i].pfnBytes());
        for (size_t j = i + 1; j < icons.size(); ++j)
            EXPECT_FALSE(a == DecodeIcon(icons[j].pfnBytes())) << icons[i].szName << " and " << icons[j].szName;
    }
}

TEST(BuiltInIcons, CounterClockwiseIsTheClockwisePictureMirrored)
{
    const Picture cw = DecodeIcon(ICO_CLOCKWISE_16_Bytes());
    const Picture ccw = DecodeIcon(ICO_COUNTERCLOCKWISE_16_Bytes());
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(ccw.At(x, y), cw.At(15 - x, y)) << x << "," << y;
}

// Every byte getter hands out an array of its own, the same one on every call, and the icon
// bytes stay as they were after all getters ran and every icon was decoded.
TEST(BuiltInImages, GettersHandOutTheirOwnUnchangingArrays)
{
    auto AllArrays = [] {
        std::vector<const BYTE*> arrays;
        for (const IconEntry& e : Icons())
            arrays.push_back(e.pfnBytes());
        for (const BitmapSet& s : BitmapSets())
            for (BytesGetter pfn : {s.pfnColorBits, s.pfnPixelBits, s.pfnMaskColorBits, s.pfnMaskPixelBits})
                if (pfn)
                    arrays.push_back(pfn());
        return arrays;
    };
    const std::vector<const BYTE*> first = AllArrays();
    EXPECT_EQ(std::set<const BYTE*>(first.begin(), first.end()).size(), first.size()) << "two getters share an array";
    std::vector<std::vector<BYTE>> before;
    for (size_t i = 0; i < Icons().size(); ++i)
        before.emplace_back(first[i], first[i] + kIcoArrayBytes);

    for (const IconEntry& e : Icons())
        DecodeIcon(e.pfnBytes());
    EXPECT_EQ(AllArrays(), first);
    for (size_t i = 0; i < Icons().size(); ++i)
        EXPECT_EQ(std::vector<BYTE>(first[i], first[i] + kIcoArrayBytes), before[i]) << Icons()[i].szName;
}

// ---------------------------------------------------------------------------------------------
// The platform's icon loader reads every file and draws what the bytes say.
// ---------------------------------------------------------------------------------------------

// Draws the icon on two grounds and compares every pixel with the decoded picture.
void ExpectDrawnAs(HICON hIcon, const Picture& pic, const char* szHow)
{
    SCOPED_TRACE(szHow);
    QuorTest::CPixelCanvas canvas(pic.nSize, pic.nSize);
    ASSERT_NE(canvas.GetHDC(), (HDC)NULL);
    ASSERT_NE(canvas.PixelRgb(0, 0), (DWORD)CLR_INVALID) << "no pixels";
    for (uint32_t ground : {0x00FF00FFu, 0x00123456u}) {
        canvas.Fill(RGB((ground >> 16) & 0xFF, (ground >> 8) & 0xFF, ground & 0xFF));
        ASSERT_TRUE(::DrawIconEx(canvas.GetHDC(), 0, 0, hIcon, pic.nSize, pic.nSize, 0, NULL, DI_NORMAL) != FALSE);
        int nWrong = 0;
        for (int y = 0; y < pic.nSize; ++y)
            for (int x = 0; x < pic.nSize; ++x) {
                const uint32_t want = pic.At(x, y) == kTransparent ? ground : pic.At(x, y);
                if (canvas.PixelRgb(x, y) != want && nWrong++ < 3)
                    ADD_FAILURE() << "pixel " << x << "," << y << ": 0x" << std::hex << canvas.PixelRgb(x, y)
                                  << " instead of 0x" << want;
            }
        EXPECT_EQ(nWrong, 0);
    }
}

TEST(BuiltInIcons, PlatformLoaderDrawsThePictures)
{
    QuorTest::TempDir dir;
    for (const IconEntry& e : Icons()) {
        SCOPED_TRACE(e.szName);
        const BYTE* pb = e.pfnBytes();
        const Picture pic = DecodeIcon(pb);

        // The image through its directory entry.
        HICON hFromResource = CreateIconFromResourceEx(const_cast<BYTE*>(pb + Dword(pb + 18)), Dword(pb + 14), TRUE,
                                                       0x00030000, e.nSize, e.nSize, LR_DEFAULTCOLOR);
        ASSERT_NE(hFromResource, (HICON)NULL);
        ExpectDrawnAs(hFromResource, pic, "CreateIconFromResourceEx");
        DestroyIcon(hFromResource);

        // The whole 318-byte array as a file, trailing zeros included.
        const std::string strName = e.szName;
        const std::wstring path = dir.File(std::wstring(strName.begin(), strName.end()) + L".ico");
        ASSERT_EQ(e.pfnByteCount(), kIcoArrayBytes);
        ASSERT_TRUE(QuorTest::WriteFileBytes(path, pb, kIcoArrayBytes));
        HICON hFromFile = (HICON)LoadImageW(NULL, path.c_str(), IMAGE_ICON, e.nSize, e.nSize, LR_LOADFROMFILE);
        DeleteFileW(path.c_str());
        ASSERT_NE(hFromFile, (HICON)NULL);
        ExpectDrawnAs(hFromFile, pic, "LoadImageW");
        DestroyIcon(hFromFile);
    }
}

// ---------------------------------------------------------------------------------------------
// Bitmap sets
// ---------------------------------------------------------------------------------------------

TEST(BuiltInBitmaps, EverySetHasItsLayout)
{
    for (const BitmapSet& s : BitmapSets()) {
        SCOPED_TRACE(s.szName);
        const BYTE* pPixels = s.pfnPixelBits();
        ASSERT_NE(pPixels, nullptr);
        for (int i = 256; i < 1024; ++i)
            ASSERT_EQ(pPixels[i], 0) << "pixel byte " << i;
        if (s.pfnColorBits) {
            EXPECT_EQ(s.pfnColorCount(), 256);
            const BYTE* pColors = s.pfnColorBits();
            ASSERT_NE(pColors, nullptr);
            EXPECT_EQ(Dword(pColors), 0u) << "entry 0 black";
            for (int i = 0; i < 256; ++i)
                ASSERT_EQ(pColors[4 * i + 3], 0) << "colour entry " << i;
        }
        if (!s.pfnMaskColorBits)
            continue;
        EXPECT_EQ(s.pfnMaskColorCount(), 2);
        const BYTE abBlackWhite[8] = {0, 0, 0, 0, 255, 255, 255, 0};
        EXPECT_EQ(memcmp(s.pfnMaskColorBits(), abBlackWhite, 8), 0);
        const BYTE* pMask = s.pfnMaskPixelBits();
        ASSERT_NE(pMask, nullptr);
        for (int i = 64; i < 1024; ++i)
            ASSERT_EQ(pMask[i], 0) << "mask byte " << i;
        // Masked pixels are black in the colour rows, so mask and colours combine to the ground.
        int nTransparent = 0;
        for (int row = 0; row < 16; ++row)
            for (int x = 0; x < 16; ++x)
                if ((pMask[row * 4 + x / 8] >> (7 - x % 8)) & 1) {
                    ++nTransparent;
                    EXPECT_EQ(Dword(s.pfnColorBits() + 4 * pPixels[row * 16 + x]), 0u) << x << "," << row;
                }
        EXPECT_GT(nTransparent, 0);
        EXPECT_LT(nTransparent, 256 - 32);
    }
}

TEST(BuiltInBitmaps, MaskRowZeroIsTheBottomRow)
{
    // The page and the folder leave their top and bottom rows free: the first and last stored rows.
    for (BytesGetter pfnMask : {BMP_NEW2_MASK_PixelBits, BMP_OPEN2_MASK_PixelBits}) {
        const BYTE* pMask = pfnMask();
        EXPECT_EQ(pMask[0], 0xFF);
        EXPECT_EQ(pMask[1], 0xFF);
        EXPECT_EQ(pMask[60], 0xFF);
        EXPECT_EQ(pMask[61], 0xFF);
    }
    // The folder's bottom edge is the third row from the bottom, so stored row 2 is opaque at the left.
    EXPECT_EQ(BMP_OPEN2_MASK_PixelBits()[2 * 4] & 0x80, 0);
    // and its tab at the top: stored row 13 (third from the top) is transparent at the left.
    EXPECT_EQ(BMP_OPEN2_MASK_PixelBits()[13 * 4] & 0x80, 0x80);
}

TEST(BuiltInBitmaps, CounterClockwiseMirrorsClockwiseWithItsColours)
{
    const BYTE* pCw = BMP_CLOCKWISE_256_PixelBits();
    const BYTE* pCcw = BMP_COUNTERCLOCKWISE_256_PixelBits();
    for (int row = 0; row < 16; ++row)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(pCcw[row * 16 + x], pCw[row * 16 + 15 - x]) << x << "," << row;
    EXPECT_NE(memcmp(pCw, pCcw, 256), 0);
}

TEST(BuiltInBitmaps, PicturesDifferFromEachOther)
{
    const BYTE* pCwColors = BMP_CLOCKWISE_256_ColorBits();
    std::vector<std::pair<std::string, Picture>> pictures;
    for (const BitmapSet& s : BitmapSets())
        pictures.emplace_back(s.szName, DecodeBitmap(s.pfnColorBits ? s.pfnColorBits() : pCwColors, s.pfnPixelBits(),
                                                     s.pfnMaskPixelBits ? s.pfnMaskPixelBits() : nullptr));
    for (size_t i = 0; i < pictures.size(); ++i)
        for (size_t j = i + 1; j < pictures.size(); ++j)
            EXPECT_FALSE(pictures[i].second == pictures[j].second) << pictures[i].first << " and " << pictures[j].first;
}

} // namespace
