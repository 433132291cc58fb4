// Reading and writing .ico files: layout of written files, round trips, the platform's loader,
// replacement of existing files and the reader's refusals.
#include "QUOR/GDI/Icon.h"
#include "tests/common/CaptureSinks.h"
#include "tests/icons/IconTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

using namespace IconTest;
using Quor::CAllocationRegistry;
using Quor::CIcon;

namespace {

// GoogleTest builds a new fixture object for each TEST_F, so each test starts with its own _folder
// and cannot see files written by another test. The _console object that the tests clear and
// search is not declared here; it is inherited from the base class.
class IconFileTest : public LeakCheckedTest {
protected:
    // Tests build their paths through File(), which joins a name to this folder. FolderFiles later
    // lists the folder completely, so a stray file left by a test step changes the expected lists
    // and counts.
    QuorTest::TempDir _folder;
};

// Fills an image's pixels, mask and palette with values depending on position and seed.
void Scribble(CIcon& icon, int nIndex, unsigned nSeed)
{
    ICONIMAGE* p = icon.GetImage(nIndex);
    const BITMAPINFOHEADER& h = p->iiHeader;
    std::mt19937 rng(nSeed);
    for (LONG y = 0; y < h.biHeight; ++y)
        for (LONG x = 0; x < h.biWidth; ++x) {
            // One random number serves both the colour and the mask of a pixel. The 4- and 8-bit
            // indexes come from the low byte and the mask from the bits above it, so the two do
            // not follow each other. In 32-bit images the top byte is forced to 0xFF, which keeps
            // each pixel fully opaque in its alpha.
            unsigned v = rng();
            if (h.biBitCount == 4)
                CIcon::BmpXORsetColor4bpp(p->iiXOR, x, y, h.biWidth, h.biHeight, (BYTE)(v & 0x0F));
            else if (h.biBitCount == 8)
                CIcon::BmpXORsetColor8bpp(p->iiXOR, x, y, h.biWidth, h.biHeight, (BYTE)v);
            else
                CIcon::BmpXORsetColor32bpp(p->iiXOR, x, y, h.biWidth, h.biHeight, v | 0xFF000000u);
            // A remainder of 0 out of 3 marks the pixel transparent, so roughly a third of the
            // mask bits are set and both values occur in images of some size.
            CIcon::BmpANDsetMask(p->iiAND, x, y, h.biWidth, h.biHeight, (v >> 8) % 3 == 0);
        }
    // The number of entries follows from the depth. It is 0 for 32-bit images, which have no
    // palette, so the loop does not run for them.
    for (int e = 0; e < CIcon::GetPaletteEntryCount(h.biBitCount); ++e)
        icon.SetImagePaletteColorRef(nIndex, e, rng() & 0x00FFFFFF);
}

// Two images are equal in header, palette, colour bits and mask.
void ExpectSameImage(const ICONIMAGE* a, const ICONIMAGE* b)
{
    ASSERT_TRUE(a && b);
    EXPECT_EQ(0, memcmp(&a->iiHeader, &b->iiHeader, sizeof(BITMAPINFOHEADER)));
    const BITMAPINFOHEADER& h = a->iiHeader;
    // Each palette entry takes 4 bytes: 64 bytes for 16 colours and 1024 for 256. For a 32-bit
    // image the result is 0, and then b must have no palette buffer at all.
    size_t nPal = 4 * CIcon::GetPaletteEntryCount(h.biBitCount);
    if (nPal)
        EXPECT_EQ(0, memcmp(a->iiColors, b->iiColors, nPal));
    else
        EXPECT_EQ(nullptr, b->iiColors);
    // In memory biHeight is the real height of the image, not the doubled one of the file, so
    // stride times biHeight is the size of one bitmap. A 16 by 16 image of 4 bits has 8 * 16 = 128
    // colour bytes, and its mask has 4 * 16 = 64.
    EXPECT_EQ(0, memcmp(a->iiXOR, b->iiXOR, (size_t)(CIcon::GetXORStride(h.biWidth, 1, h.biBitCount) * h.biHeight)));
    EXPECT_EQ(0, memcmp(a->iiAND, b->iiAND, (size_t)(CIcon::GetANDStride(h.biWidth) * h.biHeight)));
}

// The size is the sum of the sections: 6 bytes of directory, 16 of the entry, 40 of the header, 64
// of palette, 128 of colour and 64 of mask make 318. The checks use fixed offsets, so a change in
// the layout shows up at the field that moved.
TEST_F(IconFileTest, SixteenColourSampleSavesAs318Bytes)
{
    CIcon icon(16, 16, 16, L"sample.ico");
    std::wstring strPath = _folder.File(L"golden.ico");
    ASSERT_TRUE(CIcon_SaveAs(&icon, strPath.c_str()));
    EXPECT_STREQ(strPath.c_str(), icon.GetFilePath());
    Bytes b = ReadBytes(strPath);
    ASSERT_EQ(318u, b.size());
    // Directory and entry.
    EXPECT_EQ(0u, Get16(b, 0));
    EXPECT_EQ(1u, Get16(b, 2));
    EXPECT_EQ(1u, Get16(b, 4));
    EXPECT_EQ(16, b[6]);
    EXPECT_EQ(16, b[7]);
    EXPECT_EQ(16, b[8]);
    EXPECT_EQ(0, b[9]);
    EXPECT_EQ(1u, Get16(b, 10));
    EXPECT_EQ(4u, Get16(b, 12));
    // The byte count covers the image without directory and entry: 40 + 64 + 128 + 64 = 296. The
    // image starts right behind them, at 6 + 16 = 22.
    EXPECT_EQ(296u, Get32(b, 14));
    EXPECT_EQ(22u, Get32(b, 18));
    // Header with the doubled height, then 64 palette bytes, 128 colour and 64 mask bytes.
    EXPECT_EQ(40u, Get32(b, 22));
    EXPECT_EQ(16u, Get32(b, 26));
    // The height in the file counts the colour rows and the mask rows together, 16 + 16 = 32,
    // while biSizeImage at offset 42 counts the colour bytes alone, 128.
    EXPECT_EQ(32u, Get32(b, 30));
    EXPECT_EQ(128u, Get32(b, 42));
    EXPECT_EQ(16u, Get32(b, 54));
    EXPECT_EQ(0x00000080u, Get32(b, 62 + 4 * 4)); // palette entry 4 (dark blue) as RGBQUAD
    // Bottom row first: file row 0 is image row 15 (all transparent), file row 1 is row 14, the
    // bottom edge: outline index 7 from column 3 to 12.
    const size_t nXor = 62 + 64, nAnd = nXor + 128;
    EXPECT_EQ(0x00, b[nXor]);
    EXPECT_EQ(0x07, b[nXor + 8 + 1]); // columns 2, 3
    EXPECT_EQ(0x70, b[nXor + 8 + 6]); // columns 12, 13
    EXPECT_EQ(0xFF, b[nAnd]);
    EXPECT_EQ(0xFF, b[nAnd + 1]);
    EXPECT_EQ(0xE0, b[nAnd + 4]);     // row 14: columns 0-2 transparent, 3-7 opaque
    EXPECT_EQ(0x07, b[nAnd + 4 + 1]); // columns 13-15 transparent

    CIcon back(strPath.c_str());
    ASSERT_EQ(1, back.GetImageCount());
    ExpectSameImage(icon.GetImage(0), back.GetImage(0));
    EXPECT_EQ(0, memcmp(icon.GetImageDirEntry(0), back.GetImageDirEntry(0), sizeof(ICONIMAGEDIRENTRY)));
}

// With two entries the directory ends at 6 + 2 * 16 = 38. The second image needs 40 + 1024 + 1024
// + 128 = 2216 bytes and starts at 38 + 296 = 334. The two images differ in size and depth, so
// mixing them up cannot go unnoticed.
TEST_F(IconFileTest, TwoImagesOffsetsSwapAndReadBySize)
{
    CIcon icon(16, 16, 16, NULL);
    ASSERT_EQ(1, icon.InsertSampleImage(1, 256, 32, 32));
    Scribble(icon, 1, 7);
    std::wstring strPath = _folder.File(L"two.ico");
    ASSERT_TRUE(icon.SaveAs(strPath.c_str()));
    Bytes b = ReadBytes(strPath);
    ASSERT_EQ(38u + 296 + 2216, b.size());
    EXPECT_EQ(296u, Get32(b, 6 + 8));
    EXPECT_EQ(38u, Get32(b, 6 + 12));
    EXPECT_EQ(2216u, Get32(b, 22 + 8));
    EXPECT_EQ(334u, Get32(b, 22 + 12));

    // By size: the 32 by 32 image is found at offset 334, not at the first image.
    ICONIMAGE image = {};
    // The caller owns the three buffers that a successful call puts into the image and releases
    // them with QUOR_ICON_FREE. The ICONIMAGE itself lives on the stack here and is not freed.
    ASSERT_TRUE(CIcon::LoadIconImageFromBytes(b.data(), (int)b.size(), 32, 32, &image));
    ExpectSameImage(icon.GetImage(1), &image);
    QUOR_ICON_FREE(image.iiColors);
    QUOR_ICON_FREE(image.iiXOR);
    QUOR_ICON_FREE(image.iiAND);
    // A size the bytes do not hold.
    ICONIMAGE none = {};
    _console.Clear();
    EXPECT_FALSE(CIcon::LoadIconImageFromBytes(b.data(), (int)b.size(), 24, 24, &none));
    EXPECT_NE(std::wstring::npos,
              _console.TextIn(0x0C).find(L"doesn't include an icon image of the requested width and height"));

    CIcon back(strPath.c_str());
    ASSERT_EQ(2, back.GetImageCount());
    // The palette is compared entry by entry before the bytewise comparison so that a failure
    // names the entry.
    for (int e = 0; e < 256; ++e)
        ASSERT_EQ(icon.GetImagePaletteColorRef(1, e), back.GetImagePaletteColorRef(1, e)) << e;
    ExpectSameImage(icon.GetImage(1), back.GetImage(1));

    // After a swap and a save the first entry describes the 256-colour image at offset 38.
    EXPECT_EQ(1, back.SwapImage(0, 1));
    ASSERT_TRUE(back.SaveAs(strPath.c_str()));
    b = ReadBytes(strPath);
    EXPECT_EQ(32, b[6]);
    // The colour count in the entry is a single byte and cannot hold 256, so 0 is written and the
    // depth of 8 is in the bit count at offset 12.
    EXPECT_EQ(0, b[8]);
    EXPECT_EQ(8u, Get16(b, 12));
    EXPECT_EQ(2216u, Get32(b, 14));
    EXPECT_EQ(38u, Get32(b, 18));
    EXPECT_EQ(38u + 2216, Get32(b, 22 + 12));
}

// The sizes are chosen for row padding, as rows are filled up to 4 bytes. At 8 bits, 17 pixels
// need 20 bytes; 33 pixels need a mask row of 8 bytes, while 31 fit in 4; a single 4-bit pixel
// still takes a whole row of 4 bytes.
TEST_F(IconFileTest, RoundTripsKeepEveryDepthAndOddWidth)
{
    CIcon icon(16, 13, 13, NULL);
    struct {
        int nColors, nWidth, nHeight;
    } more[] = {{256, 17, 9}, {0, 3, 5}, {16, 1, 1}, {0, 33, 2}, {256, 255, 1}, {16, 31, 40}};
    for (const auto& m : more)
        ASSERT_GE(icon.InsertSampleImage(-1, m.nColors, m.nWidth, m.nHeight), 0);
    for (int i = 0; i < icon.GetImageCount(); ++i)
        Scribble(icon, i, 100 + i);
    // At 13 pixels a colour row has 52 bits and is padded to 8 bytes, and a mask row takes 4
    // bytes. That gives 40 + 64 + 13 * 8 + 13 * 4 = 260.
    EXPECT_EQ(260u, icon.GetImageDirEntry(0)->dwBytesInRes);

    std::wstring strPath = _folder.File(L"round.ico");
    ASSERT_TRUE(icon.SaveAs(strPath.c_str()));
    Bytes first = ReadBytes(strPath);
    CIcon back(strPath.c_str());
    ASSERT_EQ(icon.GetImageCount(), back.GetImageCount());
    for (int i = 0; i < icon.GetImageCount(); ++i) {
        SCOPED_TRACE(i);
        ExpectSameImage(icon.GetImage(i), back.GetImage(i));
        EXPECT_EQ(0, memcmp(icon.GetImageDirEntry(i), back.GetImageDirEntry(i), sizeof(ICONIMAGEDIRENTRY)));
    }
    // Saving what was read gives the same bytes; the reader wrote no message.
    std::wstring strAgain = _folder.File(L"again.ico");
    ASSERT_TRUE(back.SaveAs(strAgain.c_str()));
    // Byte equality of the two files is stricter than equality of the images: it also fixes the
    // directory, the order of the images, their offsets and the padding.
    EXPECT_EQ(first, ReadBytes(strAgain));
    EXPECT_EQ(L"", _console.Text());
    // The bytes in memory are the bytes of the file.
    DWORD dwSize = 0;
    // CreateFileBytes hands out a buffer that the caller must release; the size comes back through
    // the pointer argument.
    BYTE* pb = back.CreateFileBytes(&dwSize);
    ASSERT_NE(nullptr, pb);
    EXPECT_EQ(first, Bytes(pb, pb + dwSize));
    QUOR_ICON_FREE(pb);
}

TEST_F(IconFileTest, ThirteenPixelFileWithTrailingZerosReadsFromBytes)
{
    // A 13 by 13 file is 282 bytes; in memory it may be followed by zeros up to 318 bytes.
    CIcon icon(16, 13, 13, NULL);
    Scribble(icon, 0, 13);
    DWORD dwSize = 0;
    BYTE* pb = icon.CreateFileBytes(&dwSize);
    ASSERT_NE(nullptr, pb);
    ASSERT_EQ(282u, dwSize);
    Bytes b(pb, pb + dwSize);
    QUOR_ICON_FREE(pb);
    EXPECT_EQ(260u, Get32(b, 14));
    EXPECT_EQ(22u, Get32(b, 18));
    // The 282 bytes are 22 + 260. The reader has to take the length of the image from its header
    // and leave the 36 zero bytes that follow it alone.
    b.resize(318, 0);
    GuardedBytes g(b);
    ICONIMAGE image = {};
    ASSERT_TRUE(CIcon::LoadIconImageFromBytes(g.Data(), 318, 13, 13, &image));
    ExpectSameImage(icon.GetImage(0), &image);
    QUOR_ICON_FREE(image.iiColors);
    QUOR_ICON_FREE(image.iiXOR);
    QUOR_ICON_FREE(image.iiAND);
    // Cut one byte short of the mask, the same bytes are refused.
    ICONIMAGE cut = {};
    // The buffer still holds all its bytes, but the length passed is 281, one less than the image
    // needs. The refusal therefore depends on the length argument. After it the image holds no
    // colour buffer, so there is nothing to free.
    EXPECT_FALSE(CIcon::LoadIconImageFromBytes(g.Data(), 281, -1, -1, &cut));
    EXPECT_EQ(nullptr, cut.iiXOR);
}

// The same three images are read from two layouts, first as built and then with moved data. Both
// must give the same pixels in the order of the directory, which shows that images are located
// through their entries and not by their sequence in the file.
TEST_F(IconFileTest, ReaderFollowsAHandBuiltFile)
{
    // A file that pads between the images and stores them in reverse order.
    Bytes b = BuildIco({{5, 3, 4, 16}, {7, 2, 8, 256}, {3, 3, 32, 0}});
    const size_t nPad = 10;
    // Directory and entries take 6 + 3 * 16 = 54 bytes and are copied unchanged; their offset
    // fields are patched below. Ten filler bytes follow, so the first stored image, which is image
    // 2, starts at 64.
    Bytes padded(b.begin(), b.begin() + 54);
    size_t a0 = Get32(b, 6 + 12), a1 = Get32(b, 22 + 12), a2 = Get32(b, 38 + 12);
    size_t n0 = Get32(b, 6 + 8), n1 = Get32(b, 22 + 8), n2 = Get32(b, 38 + 8);
    padded.resize(54 + nPad, 0xEE);
    // The offset must be written before the image is appended, because at that moment the size of
    // the vector is the position where the image will begin. The same pair of steps is repeated
    // for images 1 and 0.
    Put32(padded, 38 + 12, (uint32_t)padded.size());
    padded.insert(padded.end(), b.begin() + a2, b.begin() + a2 + n2);
    Put32(padded, 22 + 12, (uint32_t)padded.size());
    padded.insert(padded.end(), b.begin() + a1, b.begin() + a1 + n1);
    Put32(padded, 6 + 12, (uint32_t)padded.size());
    padded.insert(padded.end(), b.begin() + a0, b.begin() + a0 + n0);

    std::wstring strPath = _folder.File(L"built.ico");
    for (const Bytes* pFile : {&b, &padded}) {
        ASSERT_TRUE(WriteBytes(strPath, *pFile));
        CIcon icon(strPath.c_str());
        ASSERT_EQ(3, icon.GetImageCount());
        const int bits[] = {4, 8, 32};
        for (int i = 0; i < 3; ++i) {
            const ICONIMAGE* p = icon.GetImage(i);
            const LONG w = p->iiHeader.biWidth, h = p->iiHeader.biHeight;
            ASSERT_EQ(bits[i], p->iiHeader.biBitCount);
            for (LONG y = 0; y < h; ++y)
                for (LONG x = 0; x < w; ++x) {
                    uint32_t v = bits[i] == 4   ? CIcon::BmpXORgetColor4bpp(p->iiXOR, x, y, w, h)
                                 : bits[i] == 8 ? CIcon::BmpXORgetColor8bpp(p->iiXOR, x, y, w, h)
                                                : CIcon::BmpXORgetColor32bpp(p->iiXOR, x, y, w, h);
                    // The expected value is computed from depth and position, so the check does
                    // not rely on the writer of the class. A flipped row order or a wrong stride
                    // changes the value found at some position.
                    ASSERT_EQ(FixturePixel(bits[i], x, y), v) << i << ":" << x << "," << y;
                    ASSERT_EQ(FixtureMask(x, y), CIcon::BmpANDgetMask(p->iiAND, x, y, w, h)) << i;
                }
        }
        EXPECT_EQ(FixturePaletteWord(255), icon.GetImage(1)->iiColors[255]);
        // Padding bytes of the memory rows stay 0.
        EXPECT_EQ(0, icon.GetImage(0)->iiXOR[3]);
    }
}

// A palette may have fewer entries than its depth allows. The reader has to use the short count to
// find the pixels, yet keep a full table of 256 entries in memory with the rest set to 0, and the
// writer then stores the full table.
TEST_F(IconFileTest, ShortPaletteIsHonouredAndSavedFull)
{
    Bytes b = BuildIco({{4, 4, 8, 3}});
    std::wstring strPath = _folder.File(L"short.ico");
    ASSERT_TRUE(WriteBytes(strPath, b));
    CIcon icon(strPath.c_str());
    ASSERT_EQ(1, icon.GetImageCount());
    const ICONIMAGE* p = icon.GetImage(0);
    for (int e = 0; e < 3; ++e)
        EXPECT_EQ(FixturePaletteWord(e), p->iiColors[e]);
    for (int e = 3; e < 256; ++e)
        ASSERT_EQ(0u, p->iiColors[e]) << e;
    // The pixels behind the short table are where the file has them.
    EXPECT_EQ(FixturePixel(8, 3, 2), CIcon::BmpXORgetColor8bpp(p->iiXOR, 3, 2, 4, 4));
    EXPECT_EQ(256u, p->iiHeader.biClrUsed);
    std::wstring strSaved = _folder.File(L"short-saved.ico");
    ASSERT_TRUE(icon.SaveAs(strSaved.c_str()));
    Bytes saved = ReadBytes(strSaved);
    EXPECT_EQ(256u, Get32(saved, 22 + 32));
    // The saved file has the full table of 1024 bytes, then four rows that take 4 bytes in the
    // colours and 4 in the mask: 22 + 40 + 1024 + 32 = 1118.
    EXPECT_EQ(22u + 40 + 1024 + 4 * (4 + 4), saved.size());

    // A 32-bit image with a colour table before its pixels: the table is skipped, not kept.
    ASSERT_TRUE(WriteBytes(strPath, BuildIco({{3, 2, 32, 5}})));
    CIcon trueColor(strPath.c_str());
    ASSERT_EQ(1, trueColor.GetImageCount());
    EXPECT_EQ(FixturePixel(32, 2, 1), CIcon::BmpXORgetColor32bpp(trueColor.GetImage(0)->iiXOR, 2, 1, 3, 2));
    EXPECT_EQ(0u, trueColor.GetImage(0)->iiHeader.biClrUsed);
    EXPECT_EQ(nullptr, trueColor.GetImage(0)->iiColors);

    // An inserted image whose header announces fewer colours than its palette holds is written
    // with the full count, so the pixels stay where readers look for them.
    ICONIMAGE* pImage = static_cast<ICONIMAGE*>(QUOR_ICON_ALLOC(sizeof(ICONIMAGE)));
    // The header gives 8 bits per pixel but 16 as biClrUsed and biClrImportant, the last two
    // values. The colour size of 16 is four rows of 4 bytes.
    pImage->iiHeader = {40, 4, 4, 1, 8, 0, 16, 0, 0, 16, 16};
    ASSERT_TRUE(CIcon::CreateSampleIconBitmapsBytes(pImage));
    CIcon inserted(0, 4, 4, NULL);
    // The test does not free pImage after handing it over and still reads its pixels at the end,
    // so the icon has to outlive that comparison.
    ASSERT_EQ(1, inserted.InsertImage(1, 256, pImage));
    ASSERT_TRUE(inserted.SaveAs(strSaved.c_str()));
    saved = ReadBytes(strSaved);
    // The offset of the second image is taken from its entry, at 22 + 12, and biClrUsed lies 32
    // bytes into the header found there. The first image starts at 38 and has no palette, so its
    // count on the next line is 0.
    EXPECT_EQ(256u, Get32(saved, Get32(saved, 22 + 12) + 32));
    EXPECT_EQ(0u, Get32(saved, 38 + 32));
    HICON hIcon = (HICON)LoadImageW(NULL, strSaved.c_str(), IMAGE_ICON, 4, 4, LR_LOADFROMFILE);
    EXPECT_NE(nullptr, hIcon);
    DestroyIcon(hIcon);
    CIcon back(strSaved.c_str());
    ASSERT_EQ(2, back.GetImageCount());
    EXPECT_EQ(0, memcmp(pImage->iiXOR, back.GetImage(1)->iiXOR, 16));
}

// Some header fields are repaired by the reader instead of leading to a refusal. The image size is
// recomputed as 8 * 16 = 128, a doubled height of 33 is halved to 16 with the remainder dropped,
// and 0 planes become 1. The corrected size is reported in the 0x0E text.
TEST_F(IconFileTest, HeaderCorrections)
{
    Bytes b = BuildIco({{16, 16, 4, 16}});
    Put32(b, 22 + 20, 0);  // biSizeImage 0
    Put32(b, 22 + 8, 33);  // odd doubled height: 16
    Put16(b, 22 + 12, 0);  // planes 0 read as 1
    std::wstring strPath = _folder.File(L"fix.ico");
    ASSERT_TRUE(WriteBytes(strPath, b));
    CIcon icon(strPath.c_str());
    ASSERT_EQ(1, icon.GetImageCount());
    EXPECT_EQ(128u, icon.GetImage(0)->iiHeader.biSizeImage);
    EXPECT_EQ(16, icon.GetImage(0)->iiHeader.biHeight);
    EXPECT_EQ(1, icon.GetImage(0)->iiHeader.biPlanes);
    EXPECT_NE(std::wstring::npos, _console.TextIn(0x0E).find(L"is not equal to the calculated size"));
}

TEST_F(IconFileTest, EntriesWithoutDepthTakeItFromTheImageHeader)
{
    // Many editors write planes and bit count 0 into the entries; the header holds the depth.
    Bytes b = BuildIco({{16, 16, 4, 16}, {32, 32, 4, 16}, {8, 8, 8, 256}});
    for (int i = 0; i < 3; ++i) {
        // Entry i starts at 6 + 16 * i; its planes are at + 4 and its bit count at + 6. Both are
        // cleared in all three entries, so b serves as the base of the cases below with no depth
        // in its directory.
        Put16(b, 6 + 16 * i + 4, 0);
        Put16(b, 6 + 16 * i + 6, 0);
    }
    std::wstring strPath = _folder.File(L"nodepth.ico");
    ASSERT_TRUE(WriteBytes(strPath, b));
    {
        // The inner scope ends the life of the icon before the same path is written again with the
        // changed files.
        CIcon icon(strPath.c_str());
        ASSERT_EQ(3, icon.GetImageCount()) << _console.Text();
        EXPECT_EQ(0, icon.GetLeftOutImageCount());
        const WORD bits[3] = {4, 4, 8};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(bits[i], icon.GetImage(i)->iiHeader.biBitCount) << i;
            EXPECT_EQ(bits[i], icon.GetImageDirEntry(i)->wBitCount) << i;
        }
        EXPECT_EQ(FixturePixel(4, 5, 7), CIcon::BmpXORgetColor4bpp(icon.GetImage(1)->iiXOR, 5, 7, 32, 32));
        // Written back with the depth in the entries.
        std::wstring strSaved = _folder.File(L"nodepth-saved.ico");
        ASSERT_TRUE(icon.SaveAs(strSaved.c_str())) << _console.Text();
        Bytes saved = ReadBytes(strSaved);
        EXPECT_EQ(4u, Get16(saved, 6 + 6));
        // This is the bit count of the third entry, 6 + 2 * 16 + 6 = 44. It was 0 in the source
        // file and is now the 8 of the image header.
        EXPECT_EQ(8u, Get16(saved, 6 + 32 + 6));
    }

    // A depth the image header refuses is refused as in any image.
    struct Case {
        const char* szName;
        std::function<void(Bytes&)> mutate;
        const wchar_t* wszMessage;
    } cases[] = {
        {"header bits 24", [&](Bytes& x) { Put16(x, Get32(x, 22 + 12) + 14, 24); }, L"bits per pixel of image '1'"},
        {"entry planes 2", [](Bytes& x) { Put16(x, 22 + 4, 2); }, L"number of planes of bitmap '1'"},
        {"entry bits 24", [](Bytes& x) { Put16(x, 22 + 6, 24); }, L"bits per pixel of bitmap '1'"},
        {"entry bits 1", [](Bytes& x) { Put16(x, 22 + 6, 1); }, L"bits per pixel of bitmap '1'"},
        {"entry offset 0", [](Bytes& x) { Put32(x, 22 + 12, 0); }, L"offset of bitmap '1' is '0'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        Bytes x = b;
        c.mutate(x);
        ASSERT_TRUE(WriteBytes(strPath, x));
        _console.Clear();
        CIcon icon(strPath.c_str());
        ASSERT_EQ(2, icon.GetImageCount()) << _console.Text();
        EXPECT_EQ(1, icon.GetLeftOutImageCount());
        // Widths identify the survivors: 16 and 8 remain, and the refused image was the one of 32.
        // What was image 2 has moved up to index 1.
        EXPECT_EQ(16, icon.GetImage(0)->iiHeader.biWidth);
        EXPECT_EQ(8, icon.GetImage(1)->iiHeader.biWidth);
        EXPECT_NE(std::wstring::npos, _console.TextIn(0x0C).find(c.wszMessage)) << _console.Text();
        EXPECT_NE(std::wstring::npos, _console.TextIn(0x0E).find(L"Image '1' of the icon file is refused"));
    }

    // Only refused entries: an icon without images, each one counted.
    for (int i = 0; i < 3; ++i)
        Put16(b, 6 + 16 * i + 6, 24);
    ASSERT_TRUE(WriteBytes(strPath, b));
    CIcon* pIcon = CIcon_ConstructFromFile(strPath.c_str());
    ASSERT_NE(nullptr, pIcon);
    EXPECT_EQ(0, CIcon_GetImageCount(pIcon));
    EXPECT_EQ(3, CIcon_GetLeftOutImageCount(pIcon));
    EXPECT_TRUE(CIcon_Destruct(pIcon));
    EXPECT_EQ(-1, CIcon_GetLeftOutImageCount(NULL));
    CIcon made(16, 16, 16, NULL);
    EXPECT_EQ(0, made.GetLeftOutImageCount());
}

// These failures make the constructor throw, and the tests compare the complete text. Faults
// inside a file that could be opened and is not too large are handled differently: they leave an
// icon with fewer images or none.
TEST_F(IconFileTest, FileLevelFailuresThrow)
{
    EXPECT_EQ(L"CIcon::CIcon: File path must not be empty!", ThrownText([] { CIcon_ConstructFromFile(L""); }));
    EXPECT_EQ(L"CIcon::CIcon: File path must not be empty!", ThrownText([] { CIcon_ConstructFromFile(NULL); }));
    std::wstring strMissing = _folder.File(L"missing.ico");
    EXPECT_EQ(L"CIcon::CIcon: Unable to open file!",
              ThrownText([&] { CIcon_ConstructFromFile(strMissing.c_str()); }));
    std::wstring strBig = _folder.File(L"big.ico");
    Bytes big = BuildIco({{16, 16, 4, 16}});
    big.resize(70000);
    ASSERT_TRUE(WriteBytes(strBig, big));
    EXPECT_EQ(L"CIcon::CIcon: Maximum icon size overflow.", ThrownText([&] { CIcon_ConstructFromFile(strBig.c_str()); }));
    // Exactly the limit is read.
    big.resize(65535);
    ASSERT_TRUE(WriteBytes(strBig, big));
    CIcon* pIcon = CIcon_ConstructFromFile(strBig.c_str());
    EXPECT_EQ(1, CIcon_GetImageCount(pIcon));
    EXPECT_TRUE(CIcon_Destruct(pIcon));
}

TEST_F(IconFileTest, DirectoryRefusalsGiveAnIconWithoutImages)
{
    Bytes good = BuildIco({{16, 16, 4, 16}});
    struct Case {
        const char* szName;
        std::function<void(Bytes&)> mutate;
        const wchar_t* wszMessage;
    } cases[] = {
        {"22 bytes", [](Bytes& b) { b.resize(22); }, L"must be at least 23"},
        {"empty file", [](Bytes& b) { b.clear(); }, L"must be at least 23"},
        {"type 3", [](Bytes& b) { Put16(b, 2, 3); }, L"content type is not equal"},
        {"count 0", [](Bytes& b) { Put16(b, 4, 0); }, L"contains '0' images"},
        {"count 4096", [](Bytes& b) { Put16(b, 4, 4096); }, L"too small for the number of icon images"},
        {"count 65535", [](Bytes& b) { Put16(b, 4, 65535); }, L"too small for the number of icon images"},
        {"planes 2", [](Bytes& b) { Put16(b, 10, 2); }, L"number of planes of bitmap '0'"},
        {"entry bits 24", [](Bytes& b) { Put16(b, 12, 24); }, L"is not equal to '4', '8' or '32'"},
        {"entry bits 1", [](Bytes& b) { Put16(b, 12, 1); }, L"is not equal to '4', '8' or '32'"},
        {"byte count 0", [](Bytes& b) { Put32(b, 14, 0); }, L"size of bitmap '0' is '0'"},
        {"offset 0", [](Bytes& b) { Put32(b, 18, 0); }, L"offset of bitmap '0' is '0'"},
    };
    std::wstring strPath = _folder.File(L"dir.ico");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        Bytes b = good;
        c.mutate(b);
        ASSERT_TRUE(WriteBytes(strPath, b));
        _console.Clear();
        CIcon icon(strPath.c_str());
        EXPECT_EQ(0, icon.GetImageCount());
        EXPECT_EQ(nullptr, icon.GetImage(0));
        EXPECT_NE(std::wstring::npos, _console.TextIn(0x0C).find(c.wszMessage)) << _console.Text();
        // A refused entry is one image left out, announced as every refused image is.
        if (wcsstr(c.wszMessage, L"bitmap '0'")) {
            EXPECT_NE(std::wstring::npos, _console.TextIn(0x0E).find(L"Image '0' of the icon file is refused"));
            EXPECT_EQ(1, icon.GetLeftOutImageCount());
        }
        // Nothing that a reader refused can be written back.
        EXPECT_FALSE(icon.SaveAs(_folder.File(L"never.ico").c_str()));
    }
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(_folder.File(L"never.ico").c_str()));
}

TEST_F(IconFileTest, RefusedImagesAreLeftOut)
{
    // Image 1 of three is spoilt; images 0 and 2 stay, in order.
    Bytes good = BuildIco({{8, 8, 4, 16}, {16, 16, 8, 256}, {4, 4, 32, 0}});
    // Position of the header of image 1, read from the intact file. The cases add the field
    // offsets of BITMAPINFOHEADER to it: 4 for the width, 8 for the height, 12 for the planes, 14
    // for the bit count, 16 for the compression and 32 for the colour count.
    const size_t h1 = Get32(good, 22 + 12);
    struct Case {
        const char* szName;
        std::function<void(Bytes&)> mutate;
        const wchar_t* wszMessage;
    } cases[] = {
        {"header bits 24", [&](Bytes& b) { Put16(b, h1 + 14, 24); }, L"bits per pixel of image '1'"},
        {"header bits 1", [&](Bytes& b) { Put16(b, h1 + 14, 1); }, L"bits per pixel of image '1'"},
        {"header bits 0", [&](Bytes& b) { Put16(b, h1 + 14, 0); }, L"bits per pixel of image '1'"},
        {"width 0", [&](Bytes& b) { Put32(b, h1 + 4, 0); }, L"width of image '1'"},
        {"width -16", [&](Bytes& b) { Put32(b, h1 + 4, (uint32_t)-16); }, L"width of image '1'"},
        {"width 100000", [&](Bytes& b) { Put32(b, h1 + 4, 100000); }, L"width of image '1'"},
        {"width 257", [&](Bytes& b) { Put32(b, h1 + 4, 257); }, L"width of image '1'"},
        {"height 0", [&](Bytes& b) { Put32(b, h1 + 8, 0); }, L"height of image '1'"},
        {"height 1", [&](Bytes& b) { Put32(b, h1 + 8, 1); }, L"height of image '1'"},
        {"height -32", [&](Bytes& b) { Put32(b, h1 + 8, (uint32_t)-32); }, L"height of image '1'"},
        {"height 0x7FFFFFFE", [&](Bytes& b) { Put32(b, h1 + 8, 0x7FFFFFFE); }, L"height of image '1'"},
        {"compression", [&](Bytes& b) { Put32(b, h1 + 16, 1); }, L"compression of image '1'"},
        {"header size 12", [&](Bytes& b) { Put32(b, h1, 12); }, L"header size of image '1'"},
        {"header size 108", [&](Bytes& b) { Put32(b, h1, 108); }, L"header size of image '1'"},
        {"header planes 3", [&](Bytes& b) { Put16(b, h1 + 12, 3); }, L"number of planes of image '1'"},
        {"colours 300", [&](Bytes& b) { Put32(b, h1 + 32, 300); }, L"number of colors of image '1'"},
        {"PNG", [&](Bytes& b) {
             // The eight signature bytes replace the size and width fields of the header. The
             // message has to name the PNG format, so the signature must be recognised before
             // those fields are judged.
             const BYTE png[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
             memcpy(&b[h1], png, 8);
         }, L"PNG-compressed"},
        {"offset past end", [&](Bytes& b) { Put32(b, 22 + 12, (uint32_t)b.size()); }, L"offset of image '1' lies outside"},
        {"offset 0xFFFFFFF0", [&](Bytes& b) { Put32(b, 22 + 12, 0xFFFFFFF0u); }, L"offset of image '1' lies outside"},
        {"offset in directory", [&](Bytes& b) { Put32(b, 22 + 12, 10); }, L"offset of image '1' lies outside"},
        {"rows past the end", [&](Bytes& b) { Put32(b, h1 + 8, 2 * 200); }, L"bytes are too small for image '1'"},
    };
    std::wstring strPath = _folder.File(L"img.ico");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        Bytes b = good;
        c.mutate(b);
        ASSERT_TRUE(WriteBytes(strPath, b));
        _console.Clear();
        // The count is taken before the icon exists and compared after its scope has ended. It
        // must match in each case, so buffers allocated for an image that is refused halfway have
        // to be released as well.
        size_t nBlocks = CAllocationRegistry::GetBlockCount();
        {
            CIcon icon(strPath.c_str());
            ASSERT_EQ(2, icon.GetImageCount());
            EXPECT_EQ(8, icon.GetImage(0)->iiHeader.biWidth);
            EXPECT_EQ(4, icon.GetImage(1)->iiHeader.biWidth);
            EXPECT_EQ(8, icon.GetImageDirEntry(0)->bWidth);
            EXPECT_EQ(4, icon.GetImageDirEntry(1)->bWidth);
            EXPECT_NE(std::wstring::npos, _console.TextIn(0x0C).find(c.wszMessage)) << _console.Text();
            EXPECT_NE(std::wstring::npos, _console.TextIn(0x0E).find(L"Image '1' of the icon file is refused"));
            EXPECT_EQ(1, icon.GetLeftOutImageCount());
            // What is left saves as a file of two images.
            ASSERT_TRUE(icon.SaveAs(_folder.File(L"left.ico").c_str()));
            EXPECT_EQ(2u, Get16(ReadBytes(_folder.File(L"left.ico")), 4));
        }
        EXPECT_EQ(nBlocks, CAllocationRegistry::GetBlockCount());
    }

    // Byte counts that would wrap a running offset do not move the images: each is read at its offset.
    {
        Bytes b = good;
        // The byte counts of entries 0 and 1 are close to the 32-bit limit. Adding them up to find
        // image 2 would wrap round; the pixel check on image 2 shows that its own offset was used.
        Put32(b, 6 + 8, 0xFFFFFFFFu);
        Put32(b, 22 + 8, 0xFFFFFFF0u);
        ASSERT_TRUE(WriteBytes(strPath, b));
        CIcon icon(strPath.c_str());
        ASSERT_EQ(3, icon.GetImageCount());
        EXPECT_EQ(FixturePixel(32, 3, 1), CIcon::BmpXORgetColor32bpp(icon.GetImage(2)->iiXOR, 3, 1, 4, 4));
    }

    // All images refused: an icon without images.
    Bytes b = good;
    // Each header announces 41 bytes instead of 40, which refuses all three images. The offsets
    // are read from good, the unchanged copy.
    for (int i = 0; i < 3; ++i)
        Put32(b, Get32(good, 6 + 16 * i + 12), 41);
    ASSERT_TRUE(WriteBytes(strPath, b));
    CIcon icon(strPath.c_str());
    EXPECT_EQ(0, icon.GetImageCount());
    EXPECT_EQ(-1, icon.GetImageColorCount(0));
    EXPECT_EQ(-1, icon.RemoveImage(0));
    EXPECT_EQ(0, icon.InsertSampleImage(0, 16, 16, 16)); // an empty document can get an image again
}

// Cuts go byte by byte through the directory and the start of the first header, then in steps of
// 37. The first image ends where the second begins, at 38 + 168 = 206, so 171 is the last cut
// without an image and 208 the first with one. The full length is never reached, so the second
// image stays incomplete.
TEST_F(IconFileTest, TruncationAtEverySection)
{
    Bytes good = BuildIco({{8, 8, 4, 16}, {8, 8, 8, 256}});
    std::wstring strPath = _folder.File(L"cut.ico");
    const size_t nSecond = Get32(good, 22 + 12);
    for (size_t n = 0; n < good.size(); n += (n < 60 ? 1 : 37)) {
        SCOPED_TRACE(n);
        Bytes b(good.begin(), good.begin() + n);
        ASSERT_TRUE(WriteBytes(strPath, b));
        CIcon icon(strPath.c_str());
        // The first image is complete only when its mask rows are.
        int nExpected = n >= nSecond ? 1 : 0;
        EXPECT_EQ(nExpected, icon.GetImageCount());
    }
}

TEST_F(IconFileTest, ReaderNeverReadsPastTheBytes)
{
    // Each file is placed against an inaccessible page and read image by image.
    Bytes good = BuildIco({{16, 16, 4, 16}, {8, 8, 8, 256}, {4, 4, 32, 0}});
    std::vector<Bytes> files;
    // Shortened files start at 23 bytes, the smallest size that passes the length check of the
    // directory, so that the checks behind it are exercised.
    for (size_t n = 23; n < good.size(); n += 17)
        files.emplace_back(good.begin(), good.begin() + n);
    // The fixed seed makes the changed files the same on each run, and the index f printed with a
    // failure leads back to the file.
    std::mt19937 rng(4);
    for (int i = 0; i < 600; ++i) {
        Bytes b = good;
        int nChanges = 1 + (int)(rng() % 4);
        for (int k = 0; k < nChanges; ++k) {
            size_t pos = rng() % (rng() % 2 ? 140 : b.size()); // mostly directory and headers
            switch (rng() % 4) {
            case 0: b[pos] = (BYTE)rng(); break;
            case 1: b[pos] ^= (BYTE)(1u << (rng() % 8)); break;
            // Half of these changes write all bits set, which in a count or an offset is the
            // largest unsigned value and in a width or height is -1. The condition keeps the 4
            // bytes inside the file.
            case 2: if (pos + 4 <= b.size()) Put32(b, pos, rng() % 2 ? 0xFFFFFFFFu : rng()); break;
            default: b.resize(pos + 1); break;
            }
        }
        files.push_back(b);
    }
    // The limit of 60 seconds ends the loop early without a failure, so a slow machine checks
    // fewer files. The unsigned difference of two tick counts stays right when the counter wraps.
    DWORD dwStart = GetTickCount();
    for (size_t f = 0; f < files.size() && GetTickCount() - dwStart < 60000; ++f) {
        GuardedBytes g(files[f]);
        Quor::ICONDIR dir = {0, 1, 0, NULL};
        size_t nBlocks = CAllocationRegistry::GetBlockCount();
        // A negative result refuses the directory. Otherwise the result is handed on to the image
        // reader together with the directory. The files here are far smaller than 65535 bytes, so
        // the cast to WORD loses nothing.
        int nFirst = CIcon::LoadIconDirectoryFromBytes(g.Data(), (WORD)g.Size(), &dir);
        if (nFirst >= 0) {
            for (int j = 0; j < dir.idCount; ++j) {
                ICONIMAGE image = {};
                int nEnd = CIcon::LoadIconImageFromBytesWithDirectory(g.Data(), (DWORD)g.Size(), nFirst, &dir, -1, -1,
                                                                      (SHORT)j, &image);
                // For an accepted image the result is a position that must not lie behind the last
                // byte. Its buffers must exist and its size must be from 1 to 256 in both
                // directions; for a refused image the colour buffer must be null.
                if (nEnd >= 0) {
                    ASSERT_LE((size_t)nEnd, g.Size()) << f;
                    ASSERT_TRUE(image.iiXOR && image.iiAND) << f;
                    const LONG w = image.iiHeader.biWidth, h = image.iiHeader.biHeight;
                    ASSERT_TRUE(w >= 1 && w <= 256 && h >= 1 && h <= 256) << f;
                    // The last pixel of the buffers is addressable.
                    CIcon::BmpANDgetMask(image.iiAND, w - 1, h - 1, w, h);
                } else {
                    ASSERT_EQ(nullptr, image.iiXOR) << f;
                }
                // The buffers are released after a refusal too, when iiXOR is null, so both
                // outcomes take the same path.
                QUOR_ICON_FREE(image.iiColors);
                QUOR_ICON_FREE(image.iiXOR);
                QUOR_ICON_FREE(image.iiAND);
            }
        }
        // This runs even when the directory was refused, and the block count is compared
        // afterwards. Entries allocated before the refusal therefore must not be lost.
        CIcon::FreeDirectoryEntries(&dir);
        ASSERT_EQ(nBlocks, CAllocationRegistry::GetBlockCount()) << f;
    }
}

TEST_F(IconFileTest, MutatedFilesThroughTheDocument)
{
    // The whole road: file, document, save of what was accepted, reading that again.
    Bytes good = BuildIco({{16, 16, 4, 16}, {8, 8, 8, 256}, {4, 4, 32, 0}});
    std::mt19937 rng(11);
    std::wstring strPath = _folder.File(L"fuzz.ico"), strSaved = _folder.File(L"fuzz-saved.ico");
    DWORD dwStart = GetTickCount();
    for (int i = 0; i < 150 && GetTickCount() - dwStart < 60000; ++i) {
        Bytes b = good;
        // The first change falls in the first 140 bytes, which hold the directory of 54 bytes, the
        // header of image 0 and part of its palette. The other two fall anywhere in the file.
        for (int k = 0; k < 3; ++k)
            b[rng() % (k ? b.size() : 140)] = (BYTE)rng();
        ASSERT_TRUE(WriteBytes(strPath, b));
        CIcon icon(strPath.c_str());
        // An icon without images cannot be saved, so there is nothing more to check. If at least
        // one image was accepted, saving has to succeed and reading back must give the same
        // images.
        if (icon.GetImageCount() == 0)
            continue;
        ASSERT_TRUE(icon.SaveAs(strSaved.c_str())) << i;
        CIcon back(strSaved.c_str());
        ASSERT_EQ(icon.GetImageCount(), back.GetImageCount()) << i;
        for (int j = 0; j < icon.GetImageCount(); ++j)
            ExpectSameImage(icon.GetImage(j), back.GetImage(j));
    }
}

// Names of the files in a folder, sorted.
std::vector<std::wstring> FolderFiles(const std::wstring& strFolder)
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((strFolder + L"\\*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                names.push_back(fd.cFileName);
        } while (FindNextFileW(h, &fd));
        FindClose(h);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The file system's identity of a file: a file replaced by another one gets a new identity, one
// written over in place keeps it.
ULONGLONG FileIdentity(const std::wstring& strPath)
{
    // An access of 0 asks for the attributes of the file without reading its data, and full
    // sharing avoids conflicts with other handles to it.
    HANDLE h = CreateFileW(strPath.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
                           OPEN_EXISTING, 0, NULL);
    BY_HANDLE_FILE_INFORMATION info = {};
    bool bOk = h != INVALID_HANDLE_VALUE && GetFileInformationByHandle(h, &info);
    if (h != INVALID_HANDLE_VALUE)
        CloseHandle(h);
    // The two halves of the file index form one 64-bit number. 0 stands for failure, so a caller
    // has to rule it out before comparing two identities.
    return bOk ? ((ULONGLONG)info.nFileIndexHigh << 32) | info.nFileIndexLow : 0;
}

TEST_F(IconFileTest, SaveAsReplacesAndRefuses)
{
    CIcon icon(16, 16, 16, L"sample.ico");
    EXPECT_EQ(318u, icon.GetFileByteCount());
    EXPECT_EQ(318u, CIcon_GetFileByteCount(&icon));
    EXPECT_EQ(0u, CIcon_GetFileByteCount(NULL));
    std::wstring strPath = _folder.File(L"over.ico");
    // The old file is longer than the new one. A writer that replaced the start and left the
    // length alone would leave 5000 bytes instead of 318.
    ASSERT_TRUE(WriteBytes(strPath, Bytes(5000, 0x55)));
    EXPECT_TRUE(CIcon_SaveAs(&icon, strPath.c_str()));
    EXPECT_EQ(318u, ReadBytes(strPath).size());
    EXPECT_STREQ(strPath.c_str(), icon.GetFilePath());

    // Empty path: false, the old path stays.
    EXPECT_FALSE(CIcon_SaveAs(&icon, L""));
    EXPECT_FALSE(CIcon_SaveAs(&icon, NULL));
    EXPECT_STREQ(strPath.c_str(), icon.GetFilePath());

    // Too large for the reader: refused, nothing written, the old file and path stay.
    Bytes before = ReadBytes(strPath);
    // The colours alone take 255 * 255 * 4 = 260100 bytes, well above the limit of 65535 that the
    // reader sets. The image is removed again below, so that the later saves are back at 318
    // bytes.
    ASSERT_GE(icon.InsertSampleImage(-1, 0, 255, 255), 0);
    EXPECT_GT(icon.GetFileByteCount(), 65535u);
    _console.Clear();
    EXPECT_FALSE(icon.SaveAs(strPath.c_str()));
    EXPECT_NE(std::wstring::npos, _console.TextIn(0x0C).find(L"65535"));
    EXPECT_EQ(before, ReadBytes(strPath));
    EXPECT_FALSE(icon.SaveAs(_folder.File(L"large.ico").c_str()));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(_folder.File(L"large.ico").c_str()));
    EXPECT_STREQ(strPath.c_str(), icon.GetFilePath());
    ASSERT_EQ(1, icon.RemoveImage(1));

    // A folder that does not exist: creation fails with the error code; no file appears and the
    // icon keeps its path.
    std::wstring strNoDir = _folder.File(L"nodir\\x.ico");
    _console.Clear();
    EXPECT_FALSE(icon.SaveAs(strNoDir.c_str()));
    EXPECT_NE(std::wstring::npos, _console.TextIn(0x0C).find(L"creation not successful"));
    EXPECT_NE(std::wstring::npos, _console.TextIn(0x0C).find(L"CIcon::SaveAs: Error code is: "));
    // SaveAs reports the error code in its message, and the thread's last error is expected to be
    // 0 afterwards. A caller learns the reason from the text, not from GetLastError.
    EXPECT_EQ(0u, GetLastError());
    EXPECT_STREQ(strPath.c_str(), icon.GetFilePath());

    // The old file is replaced by a new one (not written over), and nothing is left beside it.
    const ULONGLONG ullBefore = FileIdentity(strPath);
    ASSERT_NE(0u, ullBefore);
    ASSERT_TRUE(icon.SaveAs(strPath.c_str()));
    EXPECT_NE(ullBefore, FileIdentity(strPath));
    EXPECT_EQ(std::vector<std::wstring>{L"over.ico"}, FolderFiles(_folder.Path()));

    // A file name that the file system takes only when nothing is appended to it (components of
    // at most 255 bytes): replaced through a temporary of a short name of its own.
    std::wstring strLongName = std::wstring(246, L'n') + L".ico";
    std::wstring strLong = _folder.File(strLongName);
    ASSERT_TRUE(WriteBytes(strLong, Bytes(700, 0x11)));
    const ULONGLONG ullLong = FileIdentity(strLong);
    _console.Clear();
    EXPECT_TRUE(icon.SaveAs(strLong.c_str())) << _console.Text();
    EXPECT_NE(ullLong, FileIdentity(strLong));
    EXPECT_EQ(318u, ReadBytes(strLong).size());
    EXPECT_EQ((std::vector<std::wstring>{strLongName, L"over.ico"}), FolderFiles(_folder.Path()));
    CIcon back(strLong.c_str());
    EXPECT_EQ(1, back.GetImageCount());
}

TEST_F(IconFileTest, FailedReplacementKeepsTheOldFileAndPath)
{
    CIcon icon(16, 16, 16, L"sample.ico");
    std::wstring strPath = _folder.File(L"locked.ico");
    Bytes old(1234, 0x42);
    ASSERT_TRUE(WriteBytes(strPath, old));
    // A target held open without sharing cannot be replaced; the new file is not left behind.
    HANDLE hLock = CreateFileW(strPath.c_str(), GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(INVALID_HANDLE_VALUE, hLock);
    _console.Clear();
    EXPECT_FALSE(icon.SaveAs(strPath.c_str()));
    CloseHandle(hLock);
    EXPECT_NE(std::wstring::npos, _console.TextIn(0x0C).find(L"CIcon::SaveAs: Error code is: "));
    EXPECT_EQ(old, ReadBytes(strPath));
    // The path changes after a successful save and not before, so the icon still has the name
    // given at construction.
    EXPECT_STREQ(L"sample.ico", icon.GetFilePath());
    EXPECT_EQ(std::vector<std::wstring>{L"locked.ico"}, FolderFiles(_folder.Path()));

    // A file of the user's that has the name a temporary could have is never touched.
    std::wstring strUsers = strPath + L".saving~";
    ASSERT_TRUE(WriteBytes(strUsers, Bytes(77, 0x33)));
    EXPECT_TRUE(icon.SaveAs(strPath.c_str())) << _console.Text();
    EXPECT_EQ(318u, ReadBytes(strPath).size());
    EXPECT_EQ(Bytes(77, 0x33), ReadBytes(strUsers));
    EXPECT_EQ((std::vector<std::wstring>{L"locked.ico", L"locked.ico.saving~"}), FolderFiles(_folder.Path()));
}

TEST_F(IconFileTest, TemporaryIsANewFileBesideTheTarget)
{
    const std::wstring strTarget = _folder.File(L"t.ico");
    std::wstring strTemp;
    DWORD dwError = 0;

    // A taken name is skipped and left as it is; the next number is tried.
    ASSERT_TRUE(WriteBytes(_folder.File(L"~ico0FFF.tmp"), Bytes(9, 0x44)));
    // The second argument is the number to start with, written as four hexadecimal digits in the
    // name. 0x0FFF is taken, so the next name is ~ico1000.tmp, which also shows the carry into the
    // fourth digit.
    HANDLE h = CIcon::CreateTemporaryBeside(strTarget.c_str(), 0x0FFF, &strTemp, &dwError);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    // The function returns an open handle that the caller must close; the file behind it exists
    // already and is empty.
    CloseHandle(h);
    EXPECT_EQ(_folder.File(L"~ico1000.tmp"), strTemp);
    EXPECT_EQ(0u, ReadBytes(strTemp).size());
    EXPECT_EQ(Bytes(9, 0x44), ReadBytes(_folder.File(L"~ico0FFF.tmp")));

    // Every name taken, or no folder: no temporary, and the reason.
    for (DWORD n = 0x2000; n < 0x2000 + 32; ++n) {
        wchar_t wszName[32];
        swprintf(wszName, 32, L"~ico%04lX.tmp", (unsigned long)n);
        ASSERT_TRUE(WriteBytes(_folder.File(wszName), Bytes(1, 0x55)));
    }
    // The string still holds the name from the successful call. It is cleared so that the later
    // check shows that a failure does not fill it.
    strTemp.clear();
    EXPECT_EQ(INVALID_HANDLE_VALUE, CIcon::CreateTemporaryBeside(strTarget.c_str(), 0x2000, &strTemp, &dwError));
    EXPECT_EQ((DWORD)ERROR_FILE_EXISTS, dwError);
    EXPECT_TRUE(strTemp.empty());
    // A missing folder must be reported as such and not be taken for an occupied name, so the
    // error differs from the one above.
    EXPECT_EQ(INVALID_HANDLE_VALUE,
              CIcon::CreateTemporaryBeside(_folder.File(L"nodir\\t.ico").c_str(), 0x10, &strTemp, &dwError));
    EXPECT_EQ((DWORD)ERROR_PATH_NOT_FOUND, dwError);
    // The count is made up of ~ico0FFF.tmp, ~ico1000.tmp and the 32 occupied names. The target
    // t.ico is not created by the function.
    EXPECT_EQ(34u, FolderFiles(_folder.Path()).size());
}

// Pixel colour of an image as the platform's loader shows it: palette colour or BGR.
COLORREF ImageColor(const ICONIMAGE* p, LONG x, LONG y)
{
    // Despite the return type, the value has blue in the lowest byte, as palette words and 32-bit
    // pixels are stored. This is also the order of the 32-bit pixels from GetDIBits, so the two
    // can be compared directly. The top byte is masked off because it holds no colour.
    const BITMAPINFOHEADER& h = p->iiHeader;
    DWORD dw;
    if (h.biBitCount == 4)
        dw = p->iiColors[CIcon::BmpXORgetColor4bpp(p->iiXOR, x, y, h.biWidth, h.biHeight)];
    else if (h.biBitCount == 8)
        dw = p->iiColors[CIcon::BmpXORgetColor8bpp(p->iiXOR, x, y, h.biWidth, h.biHeight)];
    else
        dw = CIcon::BmpXORgetColor32bpp(p->iiXOR, x, y, h.biWidth, h.biHeight);
    return dw & 0x00FFFFFF;
}

TEST_F(IconFileTest, PlatformLoaderReadsWrittenFiles)
{
    struct {
        int nColors, nWidth, nHeight;
    } cases[] = {{16, 16, 16}, {256, 32, 32}, {0, 24, 24}, {16, 13, 13}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nWidth);
        CIcon icon(c.nColors, c.nWidth, c.nHeight, NULL);
        Scribble(icon, 0, (unsigned)c.nWidth);
        std::wstring strPath = _folder.File(L"platform.ico");
        ASSERT_TRUE(icon.SaveAs(strPath.c_str()));
        // The size asked for is that of the image, so the loader has no reason to scale and pixels
        // can be compared one to one.
        HICON hIcon = (HICON)LoadImageW(NULL, strPath.c_str(), IMAGE_ICON, c.nWidth, c.nHeight, LR_LOADFROMFILE);
        ASSERT_NE(nullptr, hIcon);
        ICONINFO ii = {};
        // GetIconInfo creates copies of the two bitmaps, which the caller must delete in addition
        // to destroying the icon.
        ASSERT_TRUE(GetIconInfo(hIcon, &ii));
        HDC hdc = GetDC(NULL);
        BITMAPINFO bi = {};
        bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bi.bmiHeader.biWidth = c.nWidth;
        // A negative height asks for the top row first, so pixel (x, y) is at y * width + x. At 32
        // bits per pixel the rows need no padding, and width times height elements are enough.
        bi.bmiHeader.biHeight = -c.nHeight; // top row first
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        std::vector<DWORD> color(c.nWidth * c.nHeight), mask(c.nWidth * c.nHeight);
        ASSERT_EQ(c.nHeight, GetDIBits(hdc, ii.hbmColor, 0, c.nHeight, color.data(), &bi, DIB_RGB_COLORS));
        // The height is set again so that the second call does not depend on what the first one
        // left in the header.
        bi.bmiHeader.biHeight = -c.nHeight;
        ASSERT_EQ(c.nHeight, GetDIBits(hdc, ii.hbmMask, 0, c.nHeight, mask.data(), &bi, DIB_RGB_COLORS));
        // Below 24 bits per pixel the loader's colour bitmap holds reduced colours: the mask only.
        const bool bCompareColors = GetDeviceCaps(hdc, BITSPIXEL) >= 24;
        ReleaseDC(NULL, hdc);
        const ICONIMAGE* p = icon.GetImage(0);
        int nDiffer = 0;
        for (LONG y = 0; y < c.nHeight; ++y)
            for (LONG x = 0; x < c.nWidth; ++x) {
                bool bTransparent = CIcon::BmpANDgetMask(p->iiAND, x, y, c.nWidth, c.nHeight);
                // In the mask a set bit means transparent. Converted to 32 bits it becomes white,
                // so a value other than 0 marks a transparent pixel.
                bool bLoaderTransparent = (mask[y * c.nWidth + x] & 0x00FFFFFF) != 0;
                if (bTransparent != bLoaderTransparent)
                    ++nDiffer;
                COLORREF clr = ImageColor(p, x, y);
                DWORD bgr = color[y * c.nWidth + x] & 0x00FFFFFF;
                // Colours are compared for opaque pixels alone, while the mask is compared for
                // each pixel. Differences are counted and reported once, which avoids a message
                // for each pixel of a broken image.
                if (bCompareColors && !bTransparent && bgr != clr)
                    ++nDiffer;
            }
        EXPECT_EQ(0, nDiffer);
        DeleteObject(ii.hbmColor);
        DeleteObject(ii.hbmMask);
        DestroyIcon(hIcon);
    }
}

} // namespace
