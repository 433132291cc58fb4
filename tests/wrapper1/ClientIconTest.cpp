// Client icon and bitmap classes over the library exports.
#include "Quor_Wrapper/QuorIconAPI.h"
#include "tests/common/CaptureSinks.h"
#include "tests/common/ImageBytes.h"
#include "tests/common/TestFiles.h"
#include "tests/wrapper1/WrapperTestUtil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using Quor_Wrapper::String;
using WrapperTest::ThrownText;

namespace {

using QuorTest::ImageBytes;

// The built-in icon goes to a temporary file, from there into the client `icon`, is edited and
// saved under a second name, and is then read by the client `saved`. Comparing the two clients
// shows that the edit reached the disk. The steps build on each other, so their order matters.
TEST(ClientIconTest, BuiltInIconThroughFileReadPixelsAndSave)
{
    QuorTest::TempDir dir;
    const std::wstring src = dir.File(L"wrapper1_pen.ico");
    const std::wstring dst = dir.File(L"wrapper1_pen_saved.ico");
    ASSERT_TRUE(QuorTest::WriteFileBytes(src, ICO_PEN_16_Bytes(), ICO_PEN_16_ByteCount()));

    Quor_Wrapper::CIcon icon(Quor_Wrapper::CIcon::ConstructFromFile(String(src.c_str())));
    ASSERT_EQ(1, icon.GetImageCount());
    EXPECT_EQ(16, icon.GetImageColorCount(0));
    const ICONIMAGE* pImage = icon.GetImage(0);
    ASSERT_NE(nullptr, pImage);
    EXPECT_EQ(16, pImage->iiHeader.biWidth);
    EXPECT_EQ(16, pImage->iiHeader.biHeight);
    // Index 1 is one past the only image; the answer is a null pointer, not an exception.
    EXPECT_EQ(nullptr, icon.GetImage(1));
    EXPECT_EQ(src, std::wstring(icon.GetCoFilePath().Value()));

    // Palette entry 3 changed through the client and found again by colour.
    const COLORREF clr = RGB(0x12, 0x34, 0x56);
    EXPECT_TRUE(icon.SetImagePaletteColorRef(0, 3, clr));
    EXPECT_EQ(clr, icon.GetImagePaletteColorRef(0, 3));
    EXPECT_EQ(3, icon.GetImageColorTableColorIndex(0, clr));
    // Copied after the palette edit, so the reloaded image is later compared with the state that
    // was saved.
    const std::vector<BYTE> pixels = ImageBytes(pImage);

    // The library's result comes back; a failed save keeps the path.
    QuorTest::ConsoleCapture console;
    // For 16x16 pixels in 16 colours: 6 bytes file header, 16 directory entry, 40 bitmap header,
    // 64 palette, 128 colour bits (16 rows of 8) and 64 mask bits (16 rows padded to 4), together
    // 318.
    EXPECT_EQ(318u, icon.GetFileByteCount());
    // The folder `nodir` is not created in the temporary directory, so the file cannot be written.
    EXPECT_FALSE(icon.SaveAs(String(dir.File(L"nodir\\x.ico").c_str())));
    EXPECT_EQ(src, std::wstring(icon.GetCoFilePath().Value()));
    EXPECT_TRUE(icon.SaveAs(String(dst.c_str())));
    EXPECT_EQ(dst, std::wstring(icon.GetCoFilePath().Value()));
    Quor_Wrapper::CIcon saved(Quor_Wrapper::CIcon::ConstructFromFile(String(dst.c_str())));
    ASSERT_EQ(1, saved.GetImageCount());
    EXPECT_EQ(0, saved.GetLeftOutImageCount());
    EXPECT_EQ(clr, saved.GetImagePaletteColorRef(0, 3));
    EXPECT_EQ(pixels, ImageBytes(saved.GetImage(0)));

    // Image list operations forward to the icon.
    EXPECT_EQ(1, saved.InsertSampleImage(1, 256, 32, 32));
    // The 256 colour sample moves from index 1 to index 0, so removing index 0 drops the sample
    // and leaves the loaded image.
    saved.SwapImage(0, 1);
    EXPECT_EQ(256, saved.GetImageColorCount(0));
    saved.RemoveImage(0);
    EXPECT_EQ(1, saved.GetImageCount());

    saved.DestructUnique();
    icon.DestructUnique();
}

TEST(ClientIconTest, ConstructChecksItsArgumentsInOrder)
{
    // The first row has a bad colour count and bad sizes together, yet expects the colour message:
    // colours are checked before the sizes. The other two rows break one size each.
    const struct {
        int nColors, nWidth, nHeight;
        const wchar_t* wszExpected;
    } cases[] = {
        {8, 0, 0, L"CIcon::Construct: Number of colors must be 0 (for 16.777.216), 16 or 256!\n"},
        {16, 0, 16, L"CIcon::Construct: Width must be greater 0!\n"},
        {256, 16, -1, L"CIcon::Construct: Height must be greater 0!\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.wszExpected,
                  ThrownText([&] { Quor_Wrapper::CIcon::Construct(c.nColors, c.nWidth, c.nHeight, String()); }));

    // A colour count of 0 is valid and is read back as 0. An empty path text gives a null path
    // value.
    Quor_Wrapper::CIcon icon(Quor_Wrapper::CIcon::Construct(0, 24, 24, String()));
    EXPECT_EQ(0, icon.GetImageColorCount(0));
    EXPECT_EQ(nullptr, icon.GetCoFilePath().Value());
    icon.DestructUnique();
}

TEST(ClientIconTest, StaticImageFunctionsForwardTheBytes)
{
    // The cast narrows the size to 16 bits, so the resource has to stay below 65536 bytes.
    HICON hIcon = Quor_Wrapper::CIcon::CreateDDBIconFromBytes(ICO_COPY_16_Bytes(),
                                                              static_cast<WORD>(ICO_COPY_16_ByteCount()), 16, 16, 0);
    ASSERT_NE(nullptr, hIcon);
    // The gray icon is a handle of its own, so both icons are destroyed here.
    HICON hGray = Quor_Wrapper::CIcon::CreateGrayscaleIcon(hIcon);
    EXPECT_NE(nullptr, hGray);
    DestroyIcon(hGray);
    DestroyIcon(hIcon);

    HBITMAP hColor = nullptr;
    HBITMAP hMask = nullptr;
    // Fills both handles on success; the test then deletes the two bitmaps itself.
    ASSERT_TRUE(Quor_Wrapper::CIcon::LoadIconBitmapsFromBytes(
        ICO_COPY_16_Bytes(), static_cast<WORD>(ICO_COPY_16_ByteCount()), 16, 16, 0, 0, 1, &hColor, &hMask));
    BITMAP bm = {};
    ASSERT_NE(0, GetObjectW(hColor, sizeof(bm), &bm));
    EXPECT_EQ(16, bm.bmWidth);
    EXPECT_NE(nullptr, hMask);
    DeleteObject(hColor);
    DeleteObject(hMask);
}

}  // namespace
