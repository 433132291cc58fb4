// Icons and bitmaps made from icon images, the icon copy to the clipboard, and the grayscale,
// colour-scale and cast-shadow icons.
#include "QUOR/Exception.h"
#include "QUOR/GDI/Bitmap.h"
#include "QUOR/GDI/DC.h"
#include "QUOR/GDI/Icon.h"
#include "QUOR/GDI/IconDerived.h"
#include "QUOR/QUOR.h"
#include "tests/graphics/GraphicsTestSupport.h"

#include <cstring>

using namespace Quor;
using GraphicsTest::GdiObject;
using GraphicsTest::ReadPixels;
using GraphicsTest::ScreenBits;

namespace {

// Tests how icon images turn into GDI bitmaps and icons, and how grey, colour-scaled and shadow
// icons come out pixel by pixel. Icons come from built-in bytes, from a document's images or from
// MakeIcon, go through the library call and are read back with ReadIcon. ImageColors supplies
// reference colours from an image's indices and palette without going through GDI. Where colours
// pass through a screen bitmap, most comparisons use SameOnScreen or depend on ScreenBits, because
// a screen of lower depth cannot hold every colour exactly.
class IconDerivedTest : public GraphicsTest::GraphicsFixture {};

// Destroys an icon at scope exit.
struct IconHandle {
    explicit IconHandle(HICON h) : h(h) {}
    ~IconHandle()
    {
        if (h)
            ::DestroyIcon(h);
    }
    // Two holders of one handle would destroy the same icon twice.
    IconHandle(const IconHandle&) = delete;
    IconHandle& operator=(const IconHandle&) = delete;
    HICON h;
};

// Colour pixels (0x00RRGGBB) and mask bits (true = transparent) of an icon, top row first.
struct IconPixels {
    std::vector<DWORD> color;
    std::vector<bool> transparent;
    // Both stay 0 when the icon cannot be read, so a size check fails before pixels are compared.
    int w = 0, h = 0;
};

// GetIconInfo hands out copies of both bitmaps, which belong to the caller and are deleted here
// after reading. A NULL or unreadable icon gives an empty result instead of a failure.
IconPixels ReadIcon(HICON hIcon)
{
    IconPixels p;
    ICONINFO ii;
    if (!hIcon || !::GetIconInfo(hIcon, &ii))
        return p;
    p.color = ReadPixels(ii.hbmColor, &p.w, &p.h);
    int mw = 0, mh = 0;
    std::vector<DWORD> mask = ReadPixels(ii.hbmMask, &mw, &mh);
    // A set mask bit reads back as a non-zero colour. The loop ends at the shorter of the two
    // bitmaps, so a mask that is too small leaves `transparent` shorter than `color`.
    for (int i = 0; i < p.w * p.h && i < static_cast<int>(mask.size()); ++i)
        p.transparent.push_back(mask[i] != 0);
    ::DeleteObject(ii.hbmColor);
    ::DeleteObject(ii.hbmMask);
    return p;
}

// An icon from colour pixels and a transparency pattern (both top row first).
HICON MakeIcon(int w, int h, const std::vector<DWORD>& rgb, const std::vector<bool>& transparent)
{
    GdiObject color(GraphicsTest::MakeScreenBitmap(w, h, rgb));
    // CreateBitmap expects rows padded to 16 bits: widths 4 and 8 take 2 bytes, width 17 takes 4.
    int nStride = ((w + 15) / 16) * 2;
    std::vector<BYTE> bits(static_cast<size_t>(nStride) * h, 0);
    // The leftmost pixel is the highest bit of its byte: column 5 sets 0x80 >> 5 = 0x04. The
    // pattern must hold w * h entries.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (transparent[y * w + x])
                bits[y * nStride + x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
    GdiObject mask(::CreateBitmap(w, h, 1, 1, bits.data()));
    return CIconDerived::CreateIconFromBitmaps(color.bmp(), mask.bmp());
}

// The colours of an image's pixels through its palette.
std::vector<DWORD> ImageColors(const ICONIMAGE* p)
{
    std::vector<DWORD> rgb;
    // The header holds the height of the colour part alone, not the doubled height known from icon
    // files, so it is used as it is.
    int w = p->iiHeader.biWidth, h = p->iiHeader.biHeight;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Each depth other than 4 is read as 8 bits per pixel. A 32-bit image has no palette
            // and must not be passed in.
            BYTE index = p->iiHeader.biBitCount == 4 ? CIcon::BmpXORgetColor4bpp(p->iiXOR, x, y, w, h)
                                                     : CIcon::BmpXORgetColor8bpp(p->iiXOR, x, y, w, h);
            // The top byte is dropped to match the 0x00RRGGBB values of ReadPixels.
            rgb.push_back(p->iiColors[index] & 0x00FFFFFF);
        }
    return rgb;
}

TEST_F(IconDerivedTest, BuiltInImagesBecomeIcons)
{
    IconHandle icon(CIcon_CreateDDBIconFromBytes(ICO_COPY_13_Bytes(), ICO_COPY_13_ByteCount(), 13, 13, 0));
    ASSERT_NE(nullptr, icon.h);
    IconPixels p = ReadIcon(icon.h);
    EXPECT_EQ(13, p.w);
    EXPECT_EQ(13, p.h);

    // The image read directly: the icon's opaque pixels carry its palette colours.
    ICONIMAGE image = {};
    // The structure lies on the stack, but its buffers are allocated by the loader.
    // FreeImageBuffers below releases just those.
    ASSERT_TRUE(CIcon::LoadIconImageFromBytes(ICO_COPY_13_Bytes(), ICO_COPY_13_ByteCount(), 13, 13, &image));
    std::vector<DWORD> expected = ImageColors(&image);
    for (int i = 0; i < 13 * 13; ++i) {
        // The index runs row by row: i = 27 is column 1, row 2.
        bool bTransparent = CIcon::BmpANDgetMask(image.iiAND, i % 13, i / 13, 13, 13);
        EXPECT_EQ(bTransparent, p.transparent[i]) << i;
        if (!bTransparent) {
            EXPECT_TRUE(GraphicsTest::SameOnScreen(expected[i], p.color[i])) << i << std::hex << " " << expected[i] << " " << p.color[i];
        }
    }
    CIcon::FreeImageBuffers(&image);

    _console.Clear();
    // Width and height must both match. The bytes do hold an image 13 high, but none that is 16
    // wide with it, and no near size is taken instead.
    EXPECT_EQ(nullptr, CIcon_CreateDDBIconFromBytes(ICO_COPY_13_Bytes(), ICO_COPY_13_ByteCount(), 16, 13, 0));
    EXPECT_EQ(L"CIcon::LoadIconDDBitmapsFromBytes: Unable to load requested image of width '16' and height '13'!\n",
              _console.TextIn(QUOR_COLOR_WARNING));
    EXPECT_NE(L"", Errors()) << "the reader reports the missing size";
}

TEST_F(IconDerivedTest, ImagesOfTheDocument)
{
    CIcon* pIcon = CIcon_ConstructInitialIcon(16, 16, 16, L"derived.ico");
    ASSERT_NE(nullptr, pIcon);
    // Success returns the new position and refusal returns -1, hence the comparison with 0. A
    // colour count of 0 asks for a 32-bit image.
    ASSERT_GE(CIcon_InsertSampleImage(pIcon, 1, 0, 16, 16), 0);
    ICONIMAGE* p16 = CIcon_GetImage(pIcon, 0);
    ICONIMAGE* p32 = CIcon_GetImage(pIcon, 1);
    ASSERT_EQ(4, p16->iiHeader.biBitCount);
    ASSERT_EQ(32, p32->iiHeader.biBitCount);

    {
        // The inner scope destroys the icon at once; the document and its image stay in use below.
        IconHandle icon(CIcon_CreateDDBIconFromImage(p16, 0));
        ASSERT_NE(nullptr, icon.h);
        EXPECT_EQ(16, ReadIcon(icon.h).w);
    }
    EXPECT_EQ(nullptr, CIcon_CreateDDBIconFromImage(p32, 0)) << "32-bit images are not converted";
    {
        QuorTest::DebugLevelScope level(0);
        _console.Clear();
        EXPECT_EQ(nullptr, CIcon_CreateDDBIconFromImage(NULL, 0));
        EXPECT_EQ(L"", _console.Text()) << "no trace lines for a NULL image";
    }

    // DDBs and DIB sections with and without mask.
    HBITMAP hColor = NULL, hMask = reinterpret_cast<HBITMAP>(1);
    ASSERT_TRUE(CIconDerived::IconImageToDIBSections(p16, NULL, 0, FALSE, &hColor, &hMask));
    EXPECT_EQ(reinterpret_cast<HBITMAP>(1), hMask) << "mask output untouched without mask";
    DIBSECTION ds;
    // GetObject fills a whole DIBSECTION only for a DIB section. For a device-dependent bitmap it
    // returns the smaller size of a BITMAP, so the returned size tells the two kinds apart.
    EXPECT_EQ(static_cast<int>(sizeof(ds)), ::GetObjectW(hColor, sizeof(ds), &ds));
    EXPECT_EQ(4, ds.dsBm.bmBitsPixel);
    // The DIB section keeps the palette, so the colours are compared exactly, whatever the
    // screen's depth.
    EXPECT_EQ(ImageColors(p16), ReadPixels(hColor));
    ::DeleteObject(hColor);
    hColor = hMask = NULL;
    ASSERT_TRUE(CIconDerived::IconImageToDDBitmaps(p16, NULL, 0, TRUE, &hColor, &hMask));
    EXPECT_TRUE(CBitmap::MatchesScreenDeviceFormat(hColor));
    EXPECT_EQ(16u * 16u, ReadPixels(hMask).size());
    ::DeleteObject(hColor);
    ::DeleteObject(hMask);
    EXPECT_FALSE(CIconDerived::IconImageToDDBitmaps(p16, NULL, 0, TRUE, &hColor, NULL)) << "NULL out-pointer";
    EXPECT_FALSE(CIconDerived::IconImageToDDBitmaps(p16, NULL, 0, FALSE, NULL, NULL));
    // Reset first, so that the check after the refused call shows that no handle was stored.
    hColor = NULL;
    EXPECT_FALSE(CIconDerived::IconImageToDDBitmaps(p32, NULL, 0, FALSE, &hColor, NULL));
    EXPECT_EQ(nullptr, hColor);

    EXPECT_TRUE(CIcon_Destruct(pIcon));
}

TEST_F(IconDerivedTest, LoadingBitmapsFromBytes)
{
    const BYTE* pBytes = ICO_SAVE_16_Bytes();
    int nCount = ICO_SAVE_16_ByteCount();
    HBITMAP hColor = NULL, hMask = reinterpret_cast<HBITMAP>(1);
    ASSERT_TRUE(CIcon_LoadIconBitmapsFromBytes(pBytes, nCount, 16, 16, FALSE, 0, FALSE, &hColor, &hMask));
    // This differs from IconImageToDIBSections above, which leaves the mask output as it was.
    EXPECT_EQ(nullptr, hMask) << "the DIB variant stores NULL when no mask was asked for";
    ::DeleteObject(hColor);
    hColor = hMask = NULL;
    ASSERT_TRUE(CIcon_LoadIconBitmapsFromBytes(pBytes, nCount, 16, 16, TRUE, 0, TRUE, &hColor, &hMask));
    EXPECT_TRUE(CBitmap::MatchesScreenDeviceFormat(hColor));
    ::DeleteObject(hColor);
    ::DeleteObject(hMask);
    // The bytes have no image of 32 x 32, and the warning names the size that was asked for.
    EXPECT_FALSE(CIcon_LoadIconBitmapsFromBytes(pBytes, nCount, 32, 32, TRUE, 0, TRUE, &hColor, &hMask));
    EXPECT_NE(std::wstring::npos, _console.TextIn(QUOR_COLOR_WARNING).find(L"width '32' and height '32'"));

    BYTE* pXor = NULL;
    BYTE* pAnd = NULL;
    ASSERT_TRUE(CIcon_LoadIconBitmapsBytesFromBytes(pBytes, nCount, 16, 16, &pXor, &pAnd));
    EXPECT_TRUE(CAllocationRegistry::IsBlockRegistered(pXor));
    EXPECT_TRUE(CAllocationRegistry::IsBlockRegistered(pAnd));
    // 16 pixels of 4 bits take 8 bytes a row; 16 mask bits take 2 bytes, padded to 4. The
    // allocation may be rounded up, so only the lower limit is checked.
    EXPECT_GE(::GlobalSize(pXor), 8u * 16u);
    EXPECT_GE(::GlobalSize(pAnd), 4u * 16u);
    QUOR_ICON_FREE(pXor);
    QUOR_ICON_FREE(pAnd);
    EXPECT_FALSE(CIcon_LoadIconBitmapsBytesFromBytes(pBytes, nCount, 20, 20, &pXor, &pAnd));
    // The pointer still held the freed block before this call, so NULL shows that a failed load
    // resets its outputs.
    EXPECT_EQ(nullptr, pXor);
    EXPECT_FALSE(CIcon_LoadIconBitmapsBytesFromBytes(pBytes, nCount, 16, 16, NULL, &pAnd));
}

TEST_F(IconDerivedTest, ImageToClipboard)
{
    HWND hWnd = ::CreateWindowExW(0, L"STATIC", L"owner", WS_POPUP, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
    ASSERT_NE(nullptr, hWnd);
    // A marker that refused copies must leave alone.
    ASSERT_TRUE(::OpenClipboard(hWnd));
    ::EmptyClipboard();
    // The clipboard takes movable memory only. After a successful SetClipboardData the system owns
    // the block, so the test does not free it. The two bytes are the letter and its terminating
    // zero.
    HGLOBAL hText = ::GlobalAlloc(GMEM_MOVEABLE, 2);
    std::memcpy(::GlobalLock(hText), "x", 2);
    ::GlobalUnlock(hText);
    ::SetClipboardData(CF_TEXT, hText);
    ::CloseClipboard();

    CIcon* pIcon = CIcon_ConstructInitialIcon(256, 16, 16, L"clip.ico");
    ASSERT_NE(nullptr, pIcon);
    // Image 5 does not exist, and the next call has no owner window. Both must be refused before
    // the clipboard is emptied.
    EXPECT_FALSE(CIcon_ToClipBoard(pIcon, hWnd, 5, 0, 0, 16, 16));
    EXPECT_FALSE(CIcon_ToClipBoard(pIcon, NULL, 0, 0, 0, 16, 16));
    CDC other; // a library object of another family
    // The cast goes through CRttiProvider first, so that the pointer addresses the base part that
    // the library's objects share.
    EXPECT_FALSE(CIcon_ToClipBoard(reinterpret_cast<CIcon*>(static_cast<CRttiProvider*>(&other)), hWnd, 0, 0, 0, 16,
                                   16));
    EXPECT_TRUE(::IsClipboardFormatAvailable(CF_TEXT)) << "clipboard left alone";

    ASSERT_TRUE(CIcon_ToClipBoard(pIcon, hWnd, 0, 2, 2, 4, 4)) << std::string(Errors().begin(), Errors().end());
    EXPECT_FALSE(::IsClipboardFormatAvailable(CF_TEXT));
    ASSERT_TRUE(::OpenClipboard(hWnd));
    // The handle belongs to the clipboard: it is read before EmptyClipboard destroys it and is not
    // deleted here.
    HBITMAP hClip = static_cast<HBITMAP>(::GetClipboardData(CF_BITMAP));
    std::vector<DWORD> pixels = ReadPixels(hClip);
    ::EmptyClipboard();
    ::CloseClipboard();
    std::vector<DWORD> expected = ImageColors(CIcon_GetImage(pIcon, 0));
    // The rectangle covers 4 x 4 pixels, yet 256 come back.
    ASSERT_EQ(expected.size(), pixels.size()) << "the whole image, whatever the rectangle";
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(GraphicsTest::SameOnScreen(expected[i], pixels[i])) << i;
    CIcon_Destruct(pIcon);
    ::DestroyWindow(hWnd);
}

TEST_F(IconDerivedTest, GrayscaleAndColorscaleIcons)
{
    // white, grey 128, red, black; all opaque.
    IconHandle icon(MakeIcon(4, 1, {0xFFFFFF, 0x808080, 0xFF0000, 0x000000}, {false, false, false, false}));
    ASSERT_NE(nullptr, icon.h);
    IconHandle grey(CIcon_CreateGrayscaleIcon(icon.h));
    ASSERT_NE(nullptr, grey.h);
    IconPixels p = ReadIcon(grey.h);
    ASSERT_EQ(4u, p.color.size());
    // Red turns into 0x4D = 77, close to 0.299 * 255 = 76.2. White ends at 0xFE, one below full.
    const DWORD expected[4] = {0xFEFEFE, 0x808080, 0x4D4D4D, 0x000000};
    for (int i = 0; i < 4; ++i) {
        // With 5 bits a channel moves in steps of 8, well within the 16 allowed. One byte is
        // enough there, as the three channels of a grey are meant to be equal.
        if (ScreenBits() == 32)
            EXPECT_EQ(expected[i], p.color[i]) << i;
        else
            EXPECT_NEAR(static_cast<int>(expected[i] & 0xFF), static_cast<int>(p.color[i] & 0xFF), 16) << i;
        EXPECT_FALSE(p.transparent[i]) << "the mask is kept";
    }

    COLORREF table[256];
    for (int i = 0; i < 256; ++i)
        table[i] = 0x00FF0000; // entries go into the pixels as they are: this one lands in the red byte
    // With 256 equal entries the result does not depend on which entry a pixel picks.
    IconHandle scaled(CIcon_CreateColorscaleIcon(icon.h, table));
    p = ReadIcon(scaled.h);
    ASSERT_EQ(4u, p.color.size());
    EXPECT_EQ(0xFF0000u, p.color[0]);

    // The icon functions answer NULL with NULL, whereas the bitmap functions throw on it (see the
    // next test).
    EXPECT_EQ(nullptr, CIcon_CreateGrayscaleIcon(NULL));
    EXPECT_EQ(nullptr, CIcon_CreateColorscaleIcon(NULL, table));
    EXPECT_EQ(nullptr, CIcon_CreateCastShadowIcon(NULL));

    // A monochrome icon has no colour bitmap: the adoption throws, both copies are deleted.
    BYTE bits[2 * 2 * 16] = {};
    IconHandle mono(::CreateIcon(NULL, 16, 16, 1, 1, bits, bits));
    ASSERT_NE(nullptr, mono.h);
    EXPECT_THROW(CIcon_CreateGrayscaleIcon(mono.h), CArgumentException);
}

TEST_F(IconDerivedTest, GrayscaleBitmapConsumesItsSource)
{
    // Kept as a plain handle, because the call below takes the bitmap over and deletes it.
    HBITMAP hSource = GraphicsTest::MakeScreenBitmap(2, 1, {0xFF0000, 0xFFFFFF});
    GdiObject grey(CIcon_CreateGrayscaleBitmap(hSource));
    ASSERT_NE(nullptr, grey.h);
    BITMAP bm;
    // GetObject returns 0 for a handle that no longer names an object.
    EXPECT_EQ(0, ::GetObjectW(hSource, sizeof(bm), &bm)) << "the given bitmap is deleted";
    if (ScreenBits() == 32) {
        EXPECT_EQ((std::vector<DWORD>{0x4D4D4D, 0xFEFEFE}), ReadPixels(grey.bmp()));
    }
    EXPECT_THROW(CIcon_CreateGrayscaleBitmap(NULL), CArgumentException);
    COLORREF table[256] = {};
    EXPECT_THROW(CIcon_CreateColorscaleBitmap(NULL, table), CArgumentException);
}

TEST_F(IconDerivedTest, CastShadow)
{
    // 8 x 8, all transparent black but the opaque red pixel (5, 5) and the opaque white (1, 2).
    const int w = 8, h = 8;
    std::vector<DWORD> rgb(w * h, 0);
    std::vector<bool> transparent(w * h, true);
    rgb[5 * w + 5] = 0xFF0000;
    transparent[5 * w + 5] = false;
    rgb[2 * w + 1] = 0xFFFFFF;
    transparent[2 * w + 1] = false;
    IconHandle icon(MakeIcon(w, h, rgb, transparent));
    ASSERT_NE(nullptr, icon.h);
    IconHandle shadow(CIcon_CreateCastShadowIcon(icon.h));
    ASSERT_NE(nullptr, shadow.h);
    IconPixels p = ReadIcon(shadow.h);
    ASSERT_EQ(static_cast<size_t>(w * h), p.color.size());
    ASSERT_EQ(static_cast<size_t>(w * h), p.transparent.size());
    auto At = [&](int x, int y) { return y * w + x; };
    // Accepts channels from 0x70 to 0x88, which leaves room around 0x80 for the rounding of a
    // screen with fewer colours.
    auto IsGrey = [](DWORD c) {
        for (int k = 0; k < 24; k += 8)
            if (((c >> k) & 0xFF) < 0x70 || ((c >> k) & 0xFF) > 0x88)
                return false;
        return true;
    };
    EXPECT_TRUE(IsGrey(p.color[At(5, 5)])) << std::hex << p.color[At(5, 5)];
    EXPECT_FALSE(p.transparent[At(5, 5)]);
    // The highlight lies one pixel right and one down from its source: (5, 5) gives (6, 6).
    EXPECT_TRUE(GraphicsTest::SameOnScreen(0xFFFFFF, p.color[At(6, 6)])) << std::hex << p.color[At(6, 6)];
    EXPECT_FALSE(p.transparent[At(6, 6)]) << "the highlight is opaque";
    // The direct neighbours show that nothing spreads sideways or straight down. Transparent
    // pixels must also be black, since drawing an icon XORs its colours onto the background that
    // the mask keeps.
    for (auto xy : {std::make_pair(6, 5), std::make_pair(5, 6), std::make_pair(0, 0), std::make_pair(7, 7)}) {
        EXPECT_EQ(0u, p.color[At(xy.first, xy.second)]) << xy.first << "," << xy.second;
        EXPECT_TRUE(p.transparent[At(xy.first, xy.second)]) << xy.first << "," << xy.second;
    }
    // The opaque white pixel was made transparent first: no shadow of its own, no highlight.
    EXPECT_TRUE(p.transparent[At(1, 2)]);
    EXPECT_EQ(0u, p.color[At(1, 2)]);
    // The place where a highlight of (1, 2) would fall.
    EXPECT_TRUE(p.transparent[At(2, 3)]);
    int nOpaque = 0;
    for (bool t : p.transparent)
        nOpaque += t ? 0 : 1;
    // The shadow at (5, 5) and its highlight at (6, 6); the other 62 pixels are transparent.
    EXPECT_EQ(2, nOpaque);
}

} // namespace
