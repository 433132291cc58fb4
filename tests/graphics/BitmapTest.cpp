// Device contexts, row strides, format records and the conversions between pixel formats.
#include "QUOR/Exception.h"
#include "QUOR/GDI/Bitmap.h"
#include "QUOR/GDI/ColorTables.h"
#include "QUOR/GDI/DC.h"
#include "tests/graphics/GraphicsTestSupport.h"

#include <cstring>
#include <functional>
#include <vector>

using namespace Quor;
using GraphicsTest::GdiObject;
using GraphicsTest::ReadPixels;
using GraphicsTest::ScreenBits;

namespace {

class BitmapTest : public GraphicsTest::GraphicsFixture {};

// The working contexts live in an inner scope so that they are released before the console capture
// begins; the capture then sees only what the two contexts without a handle write.
TEST(DeviceContextTest, ScreenAndMemoryContexts)
{
    {
        CClientDC screen(NULL);
        ASSERT_NE(nullptr, screen.GetHDC());
        EXPECT_EQ(::GetDeviceCaps(screen.GetHDC(), BITSPIXEL), screen.GetDeviceCaps(BITSPIXEL));
        int nBits = screen.GetDeviceCaps(BITSPIXEL);
        EXPECT_TRUE(nBits == 16 || nBits == 32 || nBits == 24) << nBits;
        EXPECT_EQ(QUOR_TYPEID_CLIENTDC, screen.GetTypeId());
        EXPECT_EQ(QUOR_RTTI_HANDLEDOBJECT, screen.GetRttiId());

        CMemoryDC memory(screen.CreateCompatibleDC());
        EXPECT_NE(nullptr, memory.GetHDC());
        EXPECT_EQ(QUOR_TYPEID_CLIENTDC, memory.GetTypeId()); // one id for both subclasses
        EXPECT_EQ(memory.GetHDC(), memory.GetHandle());
    }
    // A plain CDC starts without a handle and has its own type id, unlike the two subclasses,
    // which share one.
    CDC plain;
    EXPECT_EQ(QUOR_TYPEID_DC, plain.GetTypeId());
    EXPECT_EQ(nullptr, plain.GetHDC());

    QuorTest::ConsoleCapture console;
    { CMemoryDC none(NULL); }                    // deletes nothing
    { CClientDC failed(reinterpret_cast<HWND>(0x4321)); } // GetDC fails: nothing released
    EXPECT_EQ(L"", console.Text()) << "no 'resource handle not cleaned up' warning";
}

// The bitmap is checked before the format record: the first call passes NULL for both and names
// the bitmap, the second passes a real bitmap so that the check of pbmiTargetFormat is reached.
TEST(DeviceContextTest, NullArgumentsThrow)
{
    CClientDC screen(NULL);
    auto Message = [](const std::function<void()>& f) -> std::wstring {
        try {
            f();
        } catch (const CArgumentException& e) {
            return e.GetMessageText();
        }
        return L"(nothing thrown)";
    };
    EXPECT_EQ(L"CDC::GetDIBits() Argument 'hmbpSourceDDBitmap' must not be NULL!",
              Message([&] { screen.GetDIBits(NULL, 0, 0, NULL, NULL, DIB_RGB_COLORS); }));
    GdiObject bmp(::CreateBitmap(1, 1, 1, 1, NULL));
    EXPECT_EQ(L"CDC::GetDIBits() Argument 'pbmiTargetFormat' must not be NULL!",
              Message([&] { screen.GetDIBits(bmp.bmp(), 0, 0, NULL, NULL, DIB_RGB_COLORS); }));
    EXPECT_EQ(L"CDC::GetDIBColorTable() Argument 'prgbqColorTable' must not be NULL!",
              Message([&] { screen.GetDIBColorTable(0, 2, NULL); }));
}

// The stride is |width| * planes * bits, rounded up to whole bytes and then to the alignment. 13
// pixels of 4 bits are 52 bits, so 7 bytes, and become 8; 17 pixels of 8 bits become 20 with
// alignment 4 and 18 with alignment 2.
TEST(RowStrideTest, Table)
{
    struct Case {
        int width;
        WORD planes, bits;
        int alignment, stride;
    } cases[] = {
        {13, 1, 4, 4, 8},  {13, 1, 4, 2, 8},  {13, 1, 24, 4, 40}, {13, 1, 24, 2, 40}, {17, 1, 8, 4, 20},
        {17, 1, 8, 2, 18}, {-16, 0, 1, 4, 4}, {1, 1, 1, 2, 2},    {16, 1, 32, 2, 64}, {3, 2, 8, 4, 8},
    };
    // The case -16, 0, 1 shows that the sign of the width is dropped and that 0 planes count as
    // one: 16 bits are 2 bytes, padded to 4.
    for (const Case& c : cases)
        EXPECT_EQ(c.stride, Utils_GetBitmapRowStride(c.width, c.planes, c.bits, c.alignment))
            << c.width << " " << c.bits << " " << c.alignment;
    // 2147483647 pixels of 4 bytes need 8589934588 bytes, so the int version reports 0.
    EXPECT_EQ(0, Utils_GetBitmapRowStride(INT_MAX, 1, 32, 4)) << "does not fit an int";
    EXPECT_EQ(4ull * 0x80000000ull, Utils_GetBitmapRowStride64(INT_MIN, 1, 32, 4));
    EXPECT_EQ(4, Utils_GetDIBRowAlignment());
    EXPECT_EQ(2, Utils_GetDDBRowAlignment());
    EXPECT_EQ(2, Utils_GetDDBRowAlignment()); // cached
}

TEST(ChannelScalingTest, Table)
{
    EXPECT_EQ(31, Utils_Scale8To5(255));
    EXPECT_EQ(63, Utils_Scale8To6(255));
    EXPECT_EQ(0, Utils_Scale8To5(8));
    EXPECT_EQ(255, Utils_Scale5To8(31));
    EXPECT_EQ(255, Utils_Scale6To8(63));
    EXPECT_EQ(8, Utils_Scale5To8(1));
    EXPECT_EQ(4, Utils_Scale6To8(1));
}

// Each case gives depth and size, then the expected biClrUsed, biSizeImage and row stride. Width
// 17 at 8 bits needs 20 bytes a row, and height -3 counts as three rows, so the image size is 60,
// while biHeight keeps its sign. At 16 bits the rows are padded to 2 bytes only: 3 pixels take 6
// bytes, not 8.
TEST_F(BitmapTest, CreateBITMAPINFOFields)
{
    struct Case {
        WORD bits;
        int width, height;
        DWORD clrUsed, sizeImage;
        UINT stride;
    } cases[] = {
        {1, 16, 16, 2, 64, 4},    {4, 13, 13, 16, 104, 8},   {8, 16, 16, 256, 256, 16},
        {8, 17, -3, 256, 60, 20}, {16, 3, 2, 0, 12, 6},      {24, 13, 1, 0, 40, 40},
        {32, 5, 4, 0, 80, 20},
    };
    for (const Case& c : cases) {
        UINT nStride = 0;
        BITMAPINFO* p = CBitmap::CreateBITMAPINFO(c.bits, c.width, c.height, 0, &nStride);
        ASSERT_NE(nullptr, p);
        // Room for the header, three masks and 256 colour entries whatever the depth.
        EXPECT_GE(::GlobalSize(p), 40u + 12u + 1024u);
        EXPECT_EQ(40u, p->bmiHeader.biSize);
        EXPECT_EQ(c.width, p->bmiHeader.biWidth);
        EXPECT_EQ(c.height, p->bmiHeader.biHeight);
        EXPECT_EQ(1, p->bmiHeader.biPlanes);
        EXPECT_EQ(c.bits, p->bmiHeader.biBitCount);
        EXPECT_EQ(static_cast<DWORD>(BI_RGB), p->bmiHeader.biCompression);
        EXPECT_EQ(c.sizeImage, p->bmiHeader.biSizeImage) << c.bits;
        EXPECT_EQ(c.clrUsed, p->bmiHeader.biClrUsed);
        EXPECT_EQ(0u, p->bmiHeader.biClrImportant);
        EXPECT_EQ(c.stride, nStride) << c.bits;
        // The record is the caller's to free with FreeBlock; until then the allocation registry
        // lists it.
        EXPECT_TRUE(CAllocationRegistry::IsBlockRegistered(p));
        CBitmap::FreeBlock(p);
    }
    // A depth of 2 is refused with NULL and an error line, not with an exception. The exact text
    // comparison also shows that the valid cases reported no error.
    EXPECT_EQ(nullptr, CBitmap::CreateBITMAPINFO(2, 16, 16));
    EXPECT_EQ(L"CBitmap::CreateBITMAPINFO() The argument wBitCount must be 1, 4, 8, 16, 24 or 32.\n", Errors());
}

// Reads the raw device bytes of a bitmap (GetBitmapBits rows).
std::vector<BYTE> RawBits(HBITMAP h)
{
    BITMAP bm;
    ::GetObjectW(h, sizeof(bm), &bm);
    std::vector<BYTE> bytes(static_cast<size_t>(bm.bmWidthBytes) * bm.bmHeight);
    ::GetBitmapBits(h, static_cast<LONG>(bytes.size()), bytes.data());
    return bytes;
}

TEST_F(BitmapTest, PaletteSourcesConvertToScreenPixels)
{
    // 4 x 2 picture: indices 0 1 2 3 / 3 2 1 0; palette black, red, green, blue (0xAARRGGBB).
    const DWORD palette16[16] = {0x00000000, 0x00FF0000, 0x0000FF00, 0x000000FF, 0x00FFFFFF};
    DWORD palette256[256] = {};
    std::memcpy(palette256, palette16, sizeof(palette16));
    RGBQUAD quads[16] = {};
    // Little-endian memory makes 0x00FF0000 the bytes 00 00 FF 00, which is RGBQUAD's order of
    // blue, green, red, reserved, so the entries can be copied as they are.
    for (int i = 0; i < 16; ++i)
        std::memcpy(&quads[i], &palette16[i], 4);
    // The high nibble is the left pixel: 0x01 0x23 gives indices 0 1 2 3, and two zero bytes pad
    // the row to 4. The 8-bit rows below fill 4 bytes exactly.
    const BYTE pixels4[8] = {0x01, 0x23, 0, 0, 0x32, 0x10, 0, 0};
    const BYTE pixels8[8] = {0, 1, 2, 3, 3, 2, 1, 0};
    const std::vector<DWORD> expected = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF,
                                         0x0000FF, 0x00FF00, 0xFF0000, 0x000000};
    struct Source {
        const char* name;
        int format;
        const DWORD* argb;
        const RGBQUAD* quads;
        const BYTE* pixels;
    } sources[] = {
        {"4 bit, 32-bit palette", PixelFormat4bppIndexed, palette16, NULL, pixels4},
        {"4 bit, RGBQUAD palette", PixelFormat4bppIndexed, NULL, quads, pixels4},
        {"8 bit", PixelFormat8bppIndexed, palette256, NULL, pixels8},
    };
    for (const Source& s : sources) {
        CDDBitmap ddb(4, 2, s.format, s.argb, s.quads, s.pixels);
        ASSERT_NE(nullptr, ddb.GetHBitmap()) << s.name;
        EXPECT_TRUE(CBitmap::MatchesScreenDeviceFormat(ddb.GetHBitmap()));
        EXPECT_EQ(expected, ReadPixels(ddb.GetHBitmap())) << s.name;
        // The raw bytes show the stored layout. Pixel 1 is red and pixel 2 green: at 32 bits red
        // begins at byte 4, at 16 bits the two begin at bytes 2 and 4.
        std::vector<BYTE> raw = RawBits(ddb.GetHBitmap());
        if (ScreenBits() == 32) {
            const BYTE red[4] = {0, 0, 255, 0};
            EXPECT_EQ(0, std::memcmp(&raw[4], red, 4)) << s.name;
        } else if (ScreenBits() == 16) {
            // The 5-6-5 pixels reach the device bitmap through SetDIBits: it holds them in its own
            // 16-bit layout (5-6-5, or 5-5-5 under Wine), still pure red and green.
            int nRed = raw[2] | (raw[3] << 8), nGreen = raw[4] | (raw[5] << 8);
            EXPECT_TRUE(nRed == 0xF800 || nRed == 0x7C00) << s.name << std::hex << " " << nRed;
            EXPECT_TRUE(nGreen == 0x07E0 || nGreen == 0x03E0) << s.name << std::hex << " " << nGreen;
        }
    }
}

TEST_F(BitmapTest, TrueColorAndMonochromeSourcesConvert)
{
    // 3 x 2 pictures, rows padded to 4 bytes: white red green / blue black white.
    const std::vector<DWORD> expected = {0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0x000000, 0xFFFFFF};
    // Pixels are stored blue, green, red, so 0, 0, 255 is red. Three pixels take 9 bytes, and
    // three zero bytes pad the row to 12.
    const BYTE rgb24[2 * 12] = {255, 255, 255, 0, 0, 255, 0, 255, 0, 0, 0, 0,
                                255, 0, 0, 0, 0, 0, 255, 255, 255, 0, 0, 0};
    // Here three pixels fill 12 bytes without padding. The fourth byte is 9 so that it can be
    // recognised in the device bitmap.
    const BYTE rgb32[2 * 12] = {255, 255, 255, 9, 0, 0, 255, 9, 0, 255, 0, 9,
                                255, 0, 0, 9, 0, 0, 0, 9, 255, 255, 255, 9};
    {
        CDDBitmap ddb(3, 2, PixelFormat24bppRGB, NULL, NULL, rgb24);
        EXPECT_EQ(expected, ReadPixels(ddb.GetHBitmap())) << "24 bit";
    }
    {
        CDDBitmap ddb(3, 2, PixelFormat32bppARGB, NULL, NULL, rgb32);
        EXPECT_EQ(expected, ReadPixels(ddb.GetHBitmap())) << "32 bit";
        if (ScreenBits() == 32) {
            EXPECT_EQ(9, RawBits(ddb.GetHBitmap())[3]) << "the source's alpha is kept";
        }
    }
    {
        // 1 bit: rows 1010..., 0101... padded to 4 bytes; a monochrome bitmap (1 = white).
        const BYTE mono[8] = {0xA0, 0, 0, 0, 0x50, 0, 0, 0};
        // No palette is passed, and the result stays at 1 bit per pixel instead of the screen's
        // depth. 0xA0 is 1010 0000, so the first row reads white, black, white, black.
        CDDBitmap ddb(4, 2, PixelFormat1bppIndexed, NULL, NULL, mono);
        BITMAP bm;
        ASSERT_TRUE(::GetObjectW(ddb.GetHBitmap(), sizeof(bm), &bm));
        EXPECT_EQ(1, bm.bmBitsPixel);
        EXPECT_EQ((std::vector<DWORD>{0xFFFFFF, 0, 0xFFFFFF, 0, 0, 0xFFFFFF, 0, 0xFFFFFF}),
                  ReadPixels(ddb.GetHBitmap()));
    }
}

TEST_F(BitmapTest, ConstructorRefusals)
{
    const BYTE pixels[64] = {};
    const DWORD palette[256] = {};
    auto Thrown = [](const std::function<void()>& f) -> std::string {
        try {
            f();
        } catch (const CException& e) {
            return e.GetTypeName();
        }
        return "none";
    };
    // 5-6-5 is a known format that this constructor does not take, hence an exception type of its
    // own; the unknown format 12345 further down is an argument error.
    EXPECT_EQ("Quor::CNotSupportedException",
              Thrown([&] { CDDBitmap b(2, 2, PixelFormat16bppRGB565, NULL, NULL, pixels); }));
    EXPECT_EQ("Quor::CArgumentException", Thrown([&] { CDDBitmap b(0, 2, 12345, NULL, NULL, pixels); }))
        << "width is tested before the format";
    EXPECT_EQ("Quor::CArgumentException", Thrown([&] { CDDBitmap b(2, 0, PixelFormat24bppRGB, NULL, NULL, pixels); }));
    EXPECT_EQ("Quor::CArgumentException",
              Thrown([&] { CDDBitmap b(2, 2, PixelFormat8bppIndexed, NULL, NULL, pixels); }));
    EXPECT_EQ("Quor::CArgumentException", Thrown([&] { CDDBitmap b(2, 2, 12345, NULL, NULL, pixels); }));
    EXPECT_EQ("Quor::CArgumentException",
              Thrown([&] { CDDBitmap b(2, 2, PixelFormat24bppRGB, NULL, NULL, NULL); }));
    EXPECT_EQ("Quor::CArgumentException", Thrown([&] { CDDBitmap b(static_cast<HBITMAP>(NULL)); }));
    EXPECT_EQ("Quor::CArgumentException",
              Thrown([&] { CDIBSection s(0, 2, PixelFormat4bppIndexed, palette, pixels); }));
    EXPECT_EQ("Quor::CArgumentException",
              Thrown([&] { CDIBSection s(2, 0x80000000u, PixelFormat4bppIndexed, palette, pixels); }))
        << "the height is taken as signed";
    EXPECT_EQ("Quor::CArgumentException",
              Thrown([&] { CDIBSection s(2, 2, PixelFormat8bppIndexed, NULL, pixels); }));
    EXPECT_EQ("Quor::CArgumentException", Thrown([&] { CDIBSection s(2, 2, 12345, palette, pixels); }));
    EXPECT_EQ("Quor::CArgumentException",
              Thrown([&] { CDIBSection s(static_cast<const BITMAPINFO*>(NULL), pixels); }));

    // An 8-bit DIB section is not in the screen's format: the adoption throws and the caller
    // keeps the handle.
    HBITMAP hSection;
    {
        CDIBSection s(4, 4, PixelFormat8bppIndexed, palette, pixels);
        // Detach hands over the handle, so the end of the scope does not delete the bitmap.
        hSection = s.Detach();
    }
    EXPECT_EQ("Quor::CArgumentException", Thrown([&] { CDDBitmap b(hSection); }));
    BITMAP bm;
    // GetObjectW returns 0 for a dead handle, so this proves that the failed constructor did not
    // delete the bitmap. The test must delete it itself.
    EXPECT_NE(0, ::GetObjectW(hSection, sizeof(bm), &bm)) << "still alive";
    ::DeleteObject(hSection);
}

TEST_F(BitmapTest, DIBSectionFromPaletteKeepsPaletteAndRows)
{
    DWORD palette[16];
    // Entries differ and keep a zero high byte, up to 0x00F1E2D0 for 15. The later memcmp with
    // RGBQUADs needs that zero, as it compares the reserved byte too.
    for (int i = 0; i < 16; ++i)
        palette[i] = 0x00102030u * i;
    BYTE pixels[16 * 8];
    // 16 pixels of 4 bits are 8 bytes, so 16 rows fill the 128 bytes without padding. The factor 7
    // makes the rows differ, which exposes a flipped order.
    for (int i = 0; i < 16 * 8; ++i)
        pixels[i] = static_cast<BYTE>(i * 7);
    CDIBSection section(16, 16, PixelFormat4bppIndexed, palette, pixels);
    DIBSECTION ds;
    ASSERT_EQ(static_cast<int>(sizeof(ds)), ::GetObjectW(section.GetHBitmap(), sizeof(ds), &ds));
    EXPECT_EQ(0, std::memcmp(ds.dsBm.bmBits, pixels, 8)) << "first memory row is the first source row";
    EXPECT_EQ(0, std::memcmp(ds.dsBm.bmBits, pixels, sizeof(pixels)));
    RGBQUAD table[16];
    {
        // The colour table is read through a context that holds the section. The old bitmap is
        // selected back before the context goes, so that the section is not left selected when it
        // is deleted.
        CClientDC screen(NULL);
        CMemoryDC memory(screen.CreateCompatibleDC());
        HGDIOBJ hOld = memory.SelectObject(section.GetHBitmap());
        EXPECT_EQ(16u, memory.GetDIBColorTable(0, 16, table));
        memory.SelectObject(hOld);
    }
    EXPECT_EQ(0, std::memcmp(table, palette, sizeof(table)));
    // Top-down: the first row of the picture is the first memory row.
    std::vector<DWORD> shown = ReadPixels(section.GetHBitmap());
    ASSERT_EQ(256u, shown.size());
    // pixels[0] is 0 and gives entry 0; pixels[8] is 56, or 0x38, so row 1 starts with entry 3,
    // 0x306090. In a bottom-up section shown[0] would come from pixels[120], 0x48, and be entry 4.
    EXPECT_EQ(palette[pixels[0] >> 4], shown[0]);
    EXPECT_EQ(palette[pixels[0] & 0x0F], shown[1]);
    EXPECT_EQ(palette[pixels[8] >> 4], shown[16]);
}

TEST_F(BitmapTest, DIBSectionFromRecordCopiesStoredRows)
{
    // Width 5 at 8 bits takes 8 bytes a row, so three rows fill the 24 bytes of bits. The
    // comparison covers the padding as well.
    BITMAPINFO* pInfo = CBitmap::CreateBITMAPINFO(8, 5, -3);
    ASSERT_NE(nullptr, pInfo);
    BYTE bits[8 * 3];
    for (int i = 0; i < 24; ++i)
        bits[i] = static_cast<BYTE>(100 + i);
    {
        CDIBSection section(pInfo, bits); // a negative height copies |height| rows
        DIBSECTION ds;
        ASSERT_TRUE(::GetObjectW(section.GetHBitmap(), sizeof(ds), &ds));
        EXPECT_EQ(0, std::memcmp(ds.dsBm.bmBits, bits, 24));
    }
    try {
        CDIBSection section(pInfo, NULL);
        ADD_FAILURE() << "NULL bits accepted";
    } catch (const CArgumentException&) {
    }
    CBitmap::FreeBlock(pInfo);
}

TEST_F(BitmapTest, DIBSectionFromRecordAloneIsWrittenInPlace)
{
    BITMAPINFO* pInfo = CBitmap::CreateBITMAPINFO(8, 5, 3);
    ASSERT_NE(nullptr, pInfo);
    // RGBQUAD lists blue first, so this entry is read back as 0x102030.
    pInfo->bmiColors[7] = RGBQUAD{0x30, 0x20, 0x10, 0};
    {
        CDIBSection section(pInfo);
        BYTE* pBits = section.GetBits();
        ASSERT_NE(nullptr, pBits);
        DIBSECTION ds;
        ASSERT_TRUE(::GetObjectW(section.GetHBitmap(), sizeof(ds), &ds));
        EXPECT_EQ(ds.dsBm.bmBits, pBits);
        EXPECT_EQ(std::vector<BYTE>(24, 0), std::vector<BYTE>(pBits, pBits + 24)) << "three rows of 8 bytes, zero";
        // Column 4 of stored row 1 is byte 12 because rows are 8 bytes long. ReadPixels returns 5
        // pixels a row without padding, so the same cell is shown[9].
        pBits[8 + 4] = 7; // the second stored row of a bottom-up section is the middle one of three
        std::vector<DWORD> shown = ReadPixels(section.GetHBitmap());
        ASSERT_EQ(15u, shown.size());
        EXPECT_EQ(0x102030u, shown[5 + 4]);
        EXPECT_EQ(0u, shown[4]);
        // The memory goes with the bitmap: the pointer is unchanged in the new owner, and the
        // source no longer gives access to it.
        CDIBSection moved(std::move(section));
        EXPECT_EQ(nullptr, section.GetBits()) << "none held after the move";
        EXPECT_EQ(pBits, moved.GetBits());
    }
    try {
        CDIBSection section(static_cast<const BITMAPINFO*>(NULL));
        ADD_FAILURE() << "NULL record accepted";
    } catch (const CArgumentException&) {
    }
    CBitmap::FreeBlock(pInfo);
}

TEST_F(BitmapTest, GetDIBitmapDataOfPaletteSection)
{
    // A bottom-up 4-bit section with its own palette: the palette comes back intact (Wine leaves
    // biClrUsed 0 after the query) and the rows in storage order.
    std::vector<BYTE> info(QUOR_BITMAPINFO_BYTES, 0);
    BITMAPINFO* pbmi = reinterpret_cast<BITMAPINFO*>(info.data());
    // 6 pixels of 4 bits are 3 bytes, padded to 4, so the three rows need 12 bytes. The positive
    // height makes the section bottom-up.
    pbmi->bmiHeader = {sizeof(BITMAPINFOHEADER), 6, 3, 1, 4, BI_RGB, 0, 0, 0, 16, 0};
    for (int i = 0; i < 16; ++i)
        pbmi->bmiColors[i] = RGBQUAD{static_cast<BYTE>(i * 3), static_cast<BYTE>(i * 5), static_cast<BYTE>(200 - i), 0};
    void* pMemory = NULL;
    GdiObject section(::CreateDIBSection(NULL, pbmi, DIB_RGB_COLORS, &pMemory, NULL, 0));
    ASSERT_NE(nullptr, section.h);
    const BYTE stored[12] = {0x01, 0x23, 0x45, 0, 0x67, 0x89, 0xAB, 0, 0xCD, 0xEF, 0x10, 0};
    std::memcpy(pMemory, stored, sizeof(stored));

    BITMAPINFO* pOut = NULL;
    BYTE* pColors = NULL;
    BYTE* pBits = NULL;
    // The return value is the number of colours, and three blocks come back that the caller frees.
    // A refusal returns -1 instead.
    EXPECT_EQ(16, CDIBSection::GetDIBitmapData(section.bmp(), &pOut, &pColors, &pBits));
    ASSERT_NE(nullptr, pColors);
    ASSERT_NE(nullptr, pBits);
    EXPECT_EQ(0, std::memcmp(pColors, pbmi->bmiColors, 16 * sizeof(RGBQUAD)));
    EXPECT_EQ(0, std::memcmp(pBits, stored, sizeof(stored)));
    CBitmap::FreeBlock(pOut);
    CBitmap::FreeBlock(pColors);
    CBitmap::FreeBlock(pBits);

    // Direct colours are refused.
    const BYTE rgb[12] = {};
    CDDBitmap ddb(2, 2, PixelFormat24bppRGB, NULL, NULL, rgb);
    pOut = NULL;
    pColors = pBits = NULL;
    EXPECT_EQ(-1, CDIBSection::GetDIBitmapData(ddb.GetHBitmap(), &pOut, &pColors, &pBits));
    EXPECT_NE(std::wstring::npos, Errors().find(L"because it uses direct colors rather than a color palette.\n"));
    EXPECT_EQ(-1, CDIBSection::GetDIBitmapData(NULL, &pOut, &pColors, &pBits));

    // On a screen of more than 8 bits the device variant always refuses.
    _console.Clear();
    EXPECT_EQ(-1, CDDBitmap::GetDIBitmapData(ddb.GetHBitmap(), &pOut, &pColors, &pBits));
    EXPECT_EQ(L"CDDBitmap::GetDIBitmapData() Unable to process bitmap that has a bit count per pixel different to 1, "
              L"4 and 8.\n",
              Errors());
    CBitmap::FreeBlock(pOut);
}

TEST_F(BitmapTest, DeviceDataAndDrawing)
{
    const std::vector<DWORD> rgb = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x000000, 0xFF00FF};
    GdiObject bmp(GraphicsTest::MakeScreenBitmap(3, 2, rgb));
    ASSERT_NE(nullptr, bmp.h);
    BITMAPINFO* pInfo = NULL;
    BYTE* pBits = NULL;
    ASSERT_TRUE(CBitmap::GetDDBitmapData(bmp.bmp(), &pInfo, &pBits));
    EXPECT_EQ(ScreenBits(), pInfo->bmiHeader.biBitCount);
    EXPECT_EQ(0, std::memcmp(pBits, RawBits(bmp.bmp()).data(), RawBits(bmp.bmp()).size()));
    CBitmap::FreeBlock(pInfo);
    CBitmap::FreeBlock(pBits);

    // A default CBitmap holds no handle, so the calls below fail with a return value and one line
    // of text each; the joined lines must follow the order of the calls.
    CBitmap holder;
    BITMAPINFO* pNone = holder.CreateCompatibleBitmapInfo();
    EXPECT_EQ(nullptr, pNone);
    EXPECT_FALSE(holder.DrawBitmap(NULL, 0, 0, SRCCOPY));
    EXPECT_FALSE(CBitmap::MatchesScreenDeviceFormat(NULL));
    EXPECT_FALSE(CBitmap::MatchesAnyDIBFormat(NULL));
    EXPECT_EQ(L"CBitmap::CreateCompatibleBitmapInfo() This CBitmap object's GDI resource must not be NULL.\n"
              L"CBitmap::DrawBitmap() Device context to draw on and this CBitmap object's GDI resource must not be "
              L"NULL.\n"
              L"CBitmap::MatchesScreenDeviceFormat() The bitmap handle must not be NULL.\n"
              L"CBitmap::MatchesAnyDIBFormat() The bitmap handle must not be NULL.\n",
              Errors());

    // Drawing blits the whole bitmap.
    GdiObject target(GraphicsTest::MakeScreenBitmap(4, 3, std::vector<DWORD>(12, 0x00FFFF)));
    {
        // Adoption works because the bitmap is in the screen's format. bmp.h is cleared only after
        // the constructor returns: had it thrown, the handle would still belong to bmp.
        CDDBitmap owner(bmp.bmp());
        bmp.h = NULL; // owned by the CDDBitmap now
        CClientDC screen(NULL);
        CMemoryDC memory(screen.CreateCompatibleDC());
        HGDIOBJ hOld = memory.SelectObject(target.h);
        // The 3 x 2 picture lands at column 1, row 1 of the 4 x 3 target, so its red pixel is at
        // index 1 * 4 + 1 = 5. Row 0 and column 0 keep 0x00FFFF.
        EXPECT_TRUE(owner.DrawBitmap(memory.GetHDC(), 1, 1, SRCCOPY));
        memory.SelectObject(hOld);
        BITMAPINFO* pCompat = owner.CreateCompatibleBitmapInfo();
        ASSERT_NE(nullptr, pCompat);
        EXPECT_EQ(3, pCompat->bmiHeader.biWidth);
        EXPECT_EQ(ScreenBits(), pCompat->bmiHeader.biBitCount);
        CBitmap::FreeBlock(pCompat);
    }
    std::vector<DWORD> drawn = ReadPixels(target.bmp());
    EXPECT_EQ((std::vector<DWORD>{0x00FFFF, 0x00FFFF, 0x00FFFF, 0x00FFFF, 0x00FFFF, 0xFF0000, 0x00FF00, 0x0000FF,
                                  0x00FFFF, 0xFFFFFF, 0x000000, 0xFF00FF}),
              drawn);
}

TEST_F(BitmapTest, PaletteSectionCopiesToScreenBitmap)
{
    // Entries 4 to 15 are 0 and unused. The bytes 0x33 0x21 give indices 3 3 2 1, so the second
    // row reads blue, blue, green, red.
    DWORD palette[16] = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
    const BYTE pixels[8] = {0x01, 0x23, 0, 0, 0x33, 0x21, 0, 0};
    CDIBSection section(4, 2, PixelFormat4bppIndexed, palette, pixels);
    // The copy is a separate bitmap that the caller owns, so it is put into a GdiObject at once.
    GdiObject copy(section.CopyToDDBitmap());
    ASSERT_NE(nullptr, copy.h);
    EXPECT_TRUE(CBitmap::MatchesScreenDeviceFormat(copy.bmp()));
    EXPECT_EQ((std::vector<DWORD>{0, 0xFF0000, 0x00FF00, 0x0000FF, 0x0000FF, 0x0000FF, 0x00FF00, 0xFF0000}),
              ReadPixels(copy.bmp()));
}

} // namespace
