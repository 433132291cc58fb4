// IconReaderTest.cpp - the library's own .ico reader takes every built-in icon as it is handed out.
#include "tests/images/ImageData.h"

#include "QUOR/GDI/Icon.h"
#include "tests/common/CaptureSinks.h"
#include "tests/common/TestFiles.h"

#include <gtest/gtest.h>

#include <string>

using namespace ImagesTest;

namespace {

// The picture of a read image: rows top-down, palette words 0x00RRGGBB.
Picture PictureOf(const ICONIMAGE& img)
{
    Picture pic;
    // The width stands for both axes, so the image must be square.
    const long n = img.iiHeader.biWidth;
    pic.nSize = (int)n;
    pic.pixels.resize((size_t)n * n);
    for (long y = 0; y < n; ++y)
        for (long x = 0; x < n; ++x) {
            const bool bTransparent = Quor::CIcon::BmpANDgetMask(img.iiAND, x, y, n, n);
            // A 4-bit pixel gives an index from 0 to 15, and iiColors must have an entry for it.
            const BYTE bIndex = Quor::CIcon::BmpXORgetColor4bpp(img.iiXOR, x, y, n, n);
            // The mask wins over the colour, so the index under a masked pixel cannot make the
            // comparison with DecodeIcon fail. Clearing the top byte keeps opaque pixels distinct
            // from kTransparent.
            pic.pixels[(size_t)y * n + x] = bTransparent ? kTransparent : (img.iiColors[bIndex] & 0x00FFFFFFu);
        }
    return pic;
}

TEST(BuiltInIconsRead, FromMemoryWithTheirByteCount)
{
    QuorTest::ConsoleCapture console;
    for (const IconEntry& e : Icons()) {
        SCOPED_TRACE(e.szName);
        ICONIMAGE img = {};
        // The count is 318 for a 13 x 13 file too: the reader follows the directory and ignores the zeros.
        ASSERT_TRUE(Quor::CIcon::LoadIconImageFromBytes(e.pfnBytes(), e.pfnByteCount(), e.nSize, e.nSize, &img));
        EXPECT_EQ(img.iiHeader.biWidth, e.nSize);
        EXPECT_EQ(img.iiHeader.biHeight, e.nSize);
        EXPECT_EQ(img.iiHeader.biBitCount, 4);
        // PictureOf reads through all three pointers, so a null one must end the test here.
        ASSERT_TRUE(img.iiColors && img.iiXOR && img.iiAND);
        EXPECT_TRUE(PictureOf(img) == DecodeIcon(e.pfnBytes()));
        // The record is a local variable, so only its buffers are released.
        Quor::CIcon::FreeImageBuffers(&img);
    }
    // The capture spans the whole loop, so one such message for any icon fails the test.
    EXPECT_EQ(console.TextIn(0x0C), L"");
    EXPECT_EQ(console.TextIn(0x0E), L"");
}

TEST(BuiltInIconsRead, AsIconDocumentsFromFiles)
{
    QuorTest::TempDir dir;
    const std::wstring path = dir.File(L"builtin_doc.ico");
    for (const IconEntry& e : Icons()) {
        SCOPED_TRACE(e.szName);
        ASSERT_TRUE(QuorTest::WriteFileBytes(path, e.pfnBytes(), (size_t)e.pfnByteCount()));

        Quor::CIcon* pIcon = CIcon_ConstructFromFile(path.c_str());
        // Deleted before the assertions below can leave the test; the document's pixels are
        // compared afterwards and must not depend on the file.
        DeleteFileW(path.c_str());
        ASSERT_NE(pIcon, nullptr);
        ASSERT_EQ(CIcon_GetImageCount(pIcon), 1);
        EXPECT_EQ(CIcon_GetImageColorCount(pIcon, 0), 16);
        ICONIMAGE* pImage = CIcon_GetImage(pIcon, 0);
        ASSERT_NE(pImage, nullptr);
        EXPECT_TRUE(PictureOf(*pImage) == DecodeIcon(e.pfnBytes()));
        EXPECT_TRUE(CIcon_Destruct(pIcon));
    }
}

} // namespace
