// The icon document: new icons and their sample image, the image list, colour counts, the
// exported frame, palettes, pixel accessors and the standard colour tables.
#include "QUOR/GDI/ColorTables.h"
#include "QUOR/GDI/Icon.h"
#include "tests/common/CaptureSinks.h"
#include "tests/icons/IconTestUtil.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <string>

using Quor::CIcon;
using Quor::CAllocationRegistry;
using IconTest::ThrownText;

namespace {

// The lowest icon-level check: every block made by a test is released again.
class IconDocumentTest : public IconTest::LeakCheckedTest {};

TEST_F(IconDocumentTest, InitialIconHasTheSampleImage)
{
    CIcon* pIcon = CIcon_ConstructInitialIcon(16, 16, 16, L"sample.ico");
    ASSERT_NE(nullptr, pIcon);
    EXPECT_TRUE(CAllocationRegistry::IsObjectRegistered(pIcon));
    EXPECT_EQ(1, CIcon_GetImageCount(pIcon));
    EXPECT_STREQ(L"sample.ico", pIcon->GetFilePath());

    const ICONIMAGEDIRENTRY* e = pIcon->GetImageDirEntry(0);
    ASSERT_NE(nullptr, e);
    EXPECT_EQ(16, e->bWidth);
    EXPECT_EQ(16, e->bHeight);
    // The count byte holds 16 here; it is 0 for images of 256 colours and of 32 bits.
    EXPECT_EQ(16, e->bColorCount);
    EXPECT_EQ(0, e->bReserved);
    EXPECT_EQ(1, e->wPlanes);
    EXPECT_EQ(4, e->wBitCount);
    // 40 bytes of header, 16 * 4 of palette, 16 * 8 of colour rows and 16 * 4 of mask rows: 40 +
    // 64 + 128 + 64 = 296.
    EXPECT_EQ(296u, e->dwBytesInRes);
    // Right behind the 6-byte file header and the single 16-byte directory entry.
    EXPECT_EQ(22u, e->dwImageOffset);

    const ICONIMAGE* p = CIcon_GetImage(pIcon, 0);
    ASSERT_NE(nullptr, p);
    const BITMAPINFOHEADER& h = p->iiHeader;
    EXPECT_EQ(40u, h.biSize);
    EXPECT_EQ(16, h.biWidth);
    // The height of the image itself, without the doubling for the mask that icon files use.
    EXPECT_EQ(16, h.biHeight);
    EXPECT_EQ(1, h.biPlanes);
    EXPECT_EQ(4, h.biBitCount);
    EXPECT_EQ(0u, h.biCompression);
    EXPECT_EQ(128u, h.biSizeImage);
    EXPECT_EQ(16u, h.biClrUsed);
    EXPECT_EQ(16u, h.biClrImportant);
    ASSERT_TRUE(p->iiColors && p->iiXOR && p->iiAND);
    EXPECT_TRUE(CAllocationRegistry::IsBlockRegistered(p->iiXOR));

    // Palette: the 16-colour default table in RGBQUAD order.
    const COLORREF* pTable = Quor::Utils_GetDefaultColorTable16();
    // The getter swaps red and blue back: entry 1 is 0x000080 as a COLORREF and 0x00800000 in the
    // image.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(pTable[i], CIcon_GetImagePaletteColorRef(pIcon, 0, i)) << i;
    EXPECT_EQ(0x00800000u, p->iiColors[1]); // dark red: red in the third byte

    struct {
        int x, y;
        bool bTransparent;
        int nIndex;
    } pixels[] = {{0, 0, true, 0}, {3, 1, false, 7}, {4, 8, false, 15}, {8, 4, false, 8}, {8, 3, false, 7}};
    // One pixel of each kind: outside the sheet, on its outline, on its face, below the fold's
    // diagonal, and on that diagonal, which has the outline's index 7. Only the outside is
    // transparent.
    for (const auto& px : pixels) {
        EXPECT_EQ(px.bTransparent, CIcon::BmpANDgetMask(p->iiAND, px.x, px.y, 16, 16)) << px.x << "," << px.y;
        EXPECT_EQ(px.nIndex, CIcon::BmpXORgetColor4bpp(p->iiXOR, px.x, px.y, 16, 16)) << px.x << "," << px.y;
    }
    EXPECT_TRUE(CIcon_Destruct(pIcon));
}

TEST_F(IconDocumentTest, SamplePixelClassesOf16By16)
{
    // The top edge runs along row 1 from column 3 to 6, the fold's diagonal from (7, 2) to (11, 6).
    for (int x = 0; x < 16; ++x)
        EXPECT_EQ((x >= 3 && x <= 6) ? 1 : 0, CIcon::GetSampleImagePixelClass(x, 1, 16, 16)) << x;
    // Both coordinates grow together: i = 4 ends at (11, 6). Class 1 is the outline, class 0 the
    // outside.
    for (int i = 0; i <= 4; ++i)
        EXPECT_EQ(1, CIcon::GetSampleImagePixelClass(7 + i, 2 + i, 16, 16)) << i;
    EXPECT_EQ(0, CIcon::GetSampleImagePixelClass(0, 0, 16, 16));
    EXPECT_EQ(1, CIcon::GetSampleImagePixelClass(3, 14, 16, 16)); // bottom edge
    // The bottom edge covers columns 3 to 12 of row 14, so column 13 and the row below are
    // outside.
    EXPECT_EQ(1, CIcon::GetSampleImagePixelClass(12, 14, 16, 16));
    EXPECT_EQ(0, CIcon::GetSampleImagePixelClass(13, 14, 16, 16));
    EXPECT_EQ(0, CIcon::GetSampleImagePixelClass(5, 15, 16, 16));
}

TEST_F(IconDocumentTest, TrueColourAnd256ColourInitialIcons)
{
    // A colour count of 0 stands for 32 bits per pixel, without a palette.
    CIcon* pIcon = CIcon_ConstructInitialIcon(0, 32, 32, NULL);
    ASSERT_NE(nullptr, pIcon);
    const ICONIMAGE* p = CIcon_GetImage(pIcon, 0);
    EXPECT_EQ(32, pIcon->GetImageDirEntry(0)->wBitCount);
    EXPECT_EQ(0, pIcon->GetImageDirEntry(0)->bColorCount);
    EXPECT_EQ(nullptr, p->iiColors);
    // Four bytes a pixel give rows of 128 bytes, which need no padding.
    EXPECT_EQ(128u * 32, p->iiHeader.biSizeImage);
    EXPECT_EQ(0x00808080u, CIcon::BmpXORgetColor32bpp(p->iiXOR, 6, 3, 32, 32)); // outline of the top edge
    EXPECT_EQ(nullptr, CIcon_GetCoFilePath(pIcon));
    EXPECT_EQ(0, CIcon_GetImageColorCount(pIcon, 0));
    // A COLORREF has a zero top byte, so 0xFF000000 cannot be mistaken for a palette colour. It
    // answers a request for an entry that does not exist.
    EXPECT_EQ(0xFF000000u, CIcon_GetImagePaletteColorRef(pIcon, 0, 0));
    EXPECT_TRUE(CIcon_Destruct(pIcon));

    pIcon = CIcon_ConstructInitialIcon(256, 13, 7, L"x.ico");
    EXPECT_EQ(256, CIcon_GetImageColorCount(pIcon, 0));
    EXPECT_EQ(Quor::Utils_GetDefaultColorTable256()[255], CIcon_GetImagePaletteColorRef(pIcon, 0, 255));
    // 13 pixels of one byte are padded to rows of 16, so 7 rows make 112 bytes. Odd sizes show
    // whether the padding is counted.
    EXPECT_EQ(16u, pIcon->GetImage(0)->iiHeader.biSizeImage / 7);
    // The caller gets a copy of the path from the COM task allocator and must free it with
    // CoTaskMemFree, whatever happens to the icon.
    wchar_t* wszPath = CIcon_GetCoFilePath(pIcon);
    ASSERT_NE(nullptr, wszPath);
    EXPECT_STREQ(L"x.ico", wszPath);
    CoTaskMemFree(wszPath);
    EXPECT_TRUE(CIcon_Destruct(pIcon));
}

TEST_F(IconDocumentTest, ConstructorRefusesBadArgumentsWithoutRegistering)
{
    // Taken before the refusals. A constructor that throws runs no destructor, so an object
    // registered too early would stay in the registry.
    size_t nObjects = CAllocationRegistry::GetObjectCount();
    EXPECT_EQ(L"CIcon::CIcon: Number of colors must be 0 (for 16.777.216), 16, 256!",
              ThrownText([] { CIcon_ConstructInitialIcon(8, 16, 16, NULL); }));
    EXPECT_EQ(L"CIcon::CIcon: Width must be greater 0!", ThrownText([] { CIcon_ConstructInitialIcon(16, 0, 0, NULL); }));
    EXPECT_EQ(L"CIcon::CIcon: Height must be greater 0!",
              ThrownText([] { CIcon_ConstructInitialIcon(16, 5, -1, NULL); }));
    // Too large for any buffer: refused instead of leaving an image without pixels.
    EXPECT_EQ(L"CIcon::CIcon: Insufficient memory!",
              ThrownText([] { CIcon_ConstructInitialIcon(0, 0x40000000, 0x40000000, NULL); }));
    // The count covers the four refusals above. In the last one a single row would take 0x40000000
    // * 4 = 2^32 bytes, a product that wraps to 0 in 32 bits, so the size has to be checked before
    // anything is allocated.
    EXPECT_EQ(nObjects, CAllocationRegistry::GetObjectCount());
}

TEST_F(IconDocumentTest, InsertRemoveAndSwap)
{
    CIcon icon(16, 16, 16, NULL);
    // The pointer identifies the first image while others are put before and behind it; its
    // address must survive each change to the list.
    ICONIMAGE* pFirst = icon.GetImage(0);

    // Positions outside the list append and return the old count.
    EXPECT_EQ(1, CIcon_InsertSampleImage(&icon, -5, 256, 32, 32));
    EXPECT_EQ(2, CIcon_InsertSampleImage(&icon, 99, 0, 24, 20));
    // The widths are now 8, 16, 32, 24.
    EXPECT_EQ(0, CIcon_InsertSampleImage(&icon, 0, 16, 8, 8));
    ASSERT_EQ(4, icon.GetImageCount());
    EXPECT_EQ(8, icon.GetImage(0)->iiHeader.biWidth);
    EXPECT_EQ(pFirst, icon.GetImage(1));
    EXPECT_EQ(32, icon.GetImage(2)->iiHeader.biWidth);
    EXPECT_EQ(24, icon.GetImage(3)->iiHeader.biWidth);
    // Offsets follow the byte counts right behind the directory.
    DWORD dwOffset = 6 + 16 * 4;
    // With four entries the first image starts at 6 + 64 = 70. It is 8 x 8 with 16 colours and
    // takes 40 + 64 + 32 + 32 = 168 bytes, so the second starts at 238. Each insertion lengthens
    // the directory and so moves the offsets of the images already there.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(dwOffset, icon.GetImageDirEntry(i)->dwImageOffset) << i;
        EXPECT_EQ(CIcon::GetImageByteCount(icon.GetImage(i)), icon.GetImageDirEntry(i)->dwBytesInRes) << i;
        dwOffset += icon.GetImageDirEntry(i)->dwBytesInRes;
    }

    // Swap: entries travel with their images.
    EXPECT_EQ(2, CIcon_SwapImage(&icon, 1, 2));
    EXPECT_EQ(32, icon.GetImage(1)->iiHeader.biWidth);
    EXPECT_EQ(32, icon.GetImageDirEntry(1)->bWidth);
    // The 256-colour image has arrived with its own count byte, which is 0; the 16-colour image
    // that stood here has 16.
    EXPECT_EQ(0, icon.GetImageDirEntry(1)->bColorCount);
    EXPECT_EQ(pFirst, icon.GetImage(2));
    // Index 4 is one past the end. A refused swap returns -1, a successful one the second index.
    EXPECT_EQ(-1, CIcon_SwapImage(&icon, 0, 4));
    EXPECT_EQ(-1, CIcon_SwapImage(&icon, -1, 0));

    // Remove keeps the order of the others.
    EXPECT_EQ(1, CIcon_RemoveImage(&icon, 1));
    // The widths are now 8, 16, 24.
    ASSERT_EQ(3, icon.GetImageCount());
    EXPECT_EQ(8, icon.GetImage(0)->iiHeader.biWidth);
    EXPECT_EQ(pFirst, icon.GetImage(1));
    EXPECT_EQ(24, icon.GetImage(2)->iiHeader.biWidth);
    EXPECT_EQ(-1, CIcon_RemoveImage(&icon, 3));
    EXPECT_EQ(0, CIcon_RemoveImage(&icon, 0));
    // Index 0 twice in a row: each removal moves the following images down by one.
    EXPECT_EQ(0, CIcon_RemoveImage(&icon, 0));
    ASSERT_EQ(1, icon.GetImageCount());
    EXPECT_EQ(-1, CIcon_RemoveImage(&icon, 0)); // the last image stays
    EXPECT_EQ(24, icon.GetImage(0)->iiHeader.biWidth);
    // The directory has shrunk to one entry, so the offset falls back to 6 + 16 = 22.
    EXPECT_EQ(22u, icon.GetImageDirEntry(0)->dwImageOffset);
}

TEST_F(IconDocumentTest, InsertRefusalsLeaveIconAndImageUnchanged)
{
    CIcon icon(16, 16, 16, NULL);
    // Allocated with the library's allocator because CIcon::FreeImage releases the structure along
    // with its buffers.
    ICONIMAGE* pImage = static_cast<ICONIMAGE*>(QUOR_ICON_ALLOC(sizeof(ICONIMAGE)));
    pImage->iiHeader.biSize = 40;
    pImage->iiHeader.biPlanes = 1;
    pImage->iiHeader.biBitCount = 8;

    // Each case breaks one rule. `bBuffers` tells whether the image gets real buffers, so that the
    // refusal comes from the size, depth or colour count and not from missing pixels. The case
    // without buffers relies on QUOR_ICON_ALLOC handing out zeroed memory.
    struct Case {
        LONG lWidth, lHeight;
        WORD wBits;
        int nColors;
        bool bBuffers;
        const wchar_t* wszMessage;
    } cases[] = {
        {256, 16, 8, 256, true, L"Max. width is 255"},
        {16, 256, 8, 256, true, L"Max. height is 255"},
        {16, 16, 8, 17, true, L"Number of colors must be 0, 16 or 256"},
        {0, 16, 8, 256, true, L"Min. width is 1"},
        {16, -3, 8, 256, true, L"Min. height is 1"},
        {16, 16, 24, 0, true, L"bits per pixel must be 4, 8 or 32"},
        {16, 16, 8, 256, false, L"no palette, color bits or mask"},
    };
    for (const Case& c : cases) {
        pImage->iiHeader.biWidth = c.lWidth;
        pImage->iiHeader.biHeight = c.lHeight;
        pImage->iiHeader.biBitCount = c.wBits;
        if (c.bBuffers) {
            // The buffers are made with a header the generator accepts, 8 bits and sides of at
            // least 1, and the broken values are put in afterwards. Height -3, for example, is
            // made as 1 and then set to -3.
            pImage->iiHeader.biBitCount = 8;
            pImage->iiHeader.biWidth = c.lWidth > 0 ? c.lWidth : 1;
            pImage->iiHeader.biHeight = c.lHeight > 0 ? c.lHeight : 1;
            ASSERT_TRUE(CIcon::CreateSampleIconBitmapsBytes(pImage));
            pImage->iiHeader.biWidth = c.lWidth;
            pImage->iiHeader.biHeight = c.lHeight;
            pImage->iiHeader.biBitCount = c.wBits;
        }
        // Cleared in each round, so that a message from an earlier case cannot satisfy the search.
        _console.Clear();
        EXPECT_EQ(-1, CIcon_InsertImage(&icon, 0, c.nColors, pImage)) << c.wszMessage;
        EXPECT_NE(std::wstring::npos, _console.TextIn(0x0E).find(c.wszMessage)) << _console.Text();
        EXPECT_EQ(1, icon.GetImageCount());
        // A refused image is not taken over by the icon. It stays with the caller, who frees it
        // and starts the next case with a fresh one.
        CIcon::FreeImage(pImage);
        pImage = static_cast<ICONIMAGE*>(QUOR_ICON_ALLOC(sizeof(ICONIMAGE)));
        pImage->iiHeader.biSize = 40;
        pImage->iiHeader.biPlanes = 1;
    }
    EXPECT_EQ(-1, CIcon_InsertImage(&icon, 0, 16, NULL));
    // The image allocated at the end of the last round, which no case used.
    CIcon::FreeImage(pImage);

    // A sample image that cannot be made leaves the icon unchanged.
    EXPECT_EQ(-1, CIcon_InsertSampleImage(&icon, 0, 16, 0, 16));
    EXPECT_EQ(-1, CIcon_InsertSampleImage(&icon, 0, 16, 16, -2));
    EXPECT_EQ(-1, CIcon_InsertSampleImage(&icon, 0, 16, 0x7FFFFFFF, 0x7FFFFFFF));
    // 300 does not fit the one-byte width of a directory entry, whose limit is 255.
    EXPECT_EQ(-1, CIcon_InsertSampleImage(&icon, 0, 256, 300, 16));
    EXPECT_EQ(1, icon.GetImageCount());
}

TEST_F(IconDocumentTest, ColorCountComesFromTheHeader)
{
    CIcon icon(16, 16, 16, NULL);
    icon.InsertSampleImage(1, 256, 16, 16);
    icon.InsertSampleImage(2, 0, 16, 16);
    // The inserts may have written to the console. Clearing it lets the check below demand that
    // consistent images give no output.
    _console.Clear();
    EXPECT_EQ(16, icon.GetImageColorCount(0));
    EXPECT_EQ(256, icon.GetImageColorCount(1));
    EXPECT_EQ(0, icon.GetImageColorCount(2));
    // -1 reports a missing image; 0 is a real answer, for 32 bits per pixel.
    EXPECT_EQ(-1, icon.GetImageColorCount(3));
    EXPECT_EQ(L"", _console.Text());
    // Makes the directory disagree with the header. The header's 16 is still returned, and a
    // warning quotes both numbers: with a count byte of 0 this 4-bit entry is read as 16777216
    // colours.
    icon.GetImageDirEntry(0)->bColorCount = 0;
    EXPECT_EQ(16, icon.GetImageColorCount(0));
    EXPECT_NE(std::wstring::npos, _console.TextIn(0x0E).find(L"BITMAPINFOHEADER 16 is different to color count "
                                                               L"within ICONIMAGEDIRENTRY 16777216."));
}

TEST_F(IconDocumentTest, ExportsRefuseNullAndForeignObjects)
{
    // A live object of the common base class, so the type check has something valid to inspect and
    // must refuse it by its type.
    Quor::CRttiProvider other;
    CIcon* pForeign = reinterpret_cast<CIcon*>(&other);
    // NULL and the foreign object must get the same answers from each export.
    for (CIcon* p : {(CIcon*)NULL, pForeign}) {
        EXPECT_FALSE(CIcon_CheckType(p));
        EXPECT_FALSE(CIcon_Destruct(p));
        EXPECT_EQ(-1, CIcon_GetImageCount(p));
        EXPECT_EQ(nullptr, CIcon_GetImage(p, 0));
        EXPECT_EQ(-1, CIcon_GetImageColorCount(p, 0));
        EXPECT_EQ(-1, CIcon_InsertSampleImage(p, 0, 16, 16, 16));
        EXPECT_EQ(-1, CIcon_RemoveImage(p, 0));
        EXPECT_EQ(-1, CIcon_SwapImage(p, 0, 0));
        EXPECT_FALSE(CIcon_SaveAs(p, L"never.ico"));
        // A wrong object gives 0, which is also the value of black, whereas a wrong index on a
        // real icon gives 0xFF000000.
        EXPECT_EQ(0u, CIcon_GetImagePaletteColorRef(p, 0, 0));
        EXPECT_FALSE(CIcon_SetImagePaletteColorRef(p, 0, 0, 0));
        EXPECT_EQ(-1, CIcon_GetImageColorTableColorIndex(p, 0, 0));
        EXPECT_EQ(nullptr, CIcon_GetCoFilePath(p));
    }
    CIcon icon(16, 4, 4, NULL);
    EXPECT_TRUE(CIcon_CheckType(&icon));
    EXPECT_EQ(0x7FFF000C, icon.GetTypeId());
}

TEST_F(IconDocumentTest, TraceLinesAndTheSampleGeneratorsRefusals)
{
    // Level 1 turns on the trace lines of the exported functions, which this test compares word
    // for word.
    QuorTest::DebugLevelScope level(1);
    CIcon icon(16, 4, 4, NULL);
    // The text is compared as a whole, so anything printed while the icon was made has to go
    // first.
    _console.Clear();
    CIcon_GetImageCount(&icon);
    EXPECT_EQ(L"Enter: CIcon_GetImageCount()\nLeave: CIcon_GetImageCount()\n", _console.TextIn(0x03));

    // Starts zeroed, so the NULL check after each refusal shows that no buffer was allocated.
    ICONIMAGE image = {};
    image.iiHeader.biPlanes = 2;
    image.iiHeader.biWidth = 4;
    image.iiHeader.biHeight = 4;
    image.iiHeader.biBitCount = 4;
    // Each case has a single bad field. The last one also shows that a plane count of 0 is
    // accepted, since the check gets as far as the height.
    struct Case {
        WORD wPlanes, wBits;
        LONG lWidth, lHeight;
        const wchar_t* wszMessage;
    } cases[] = {
        {2, 4, 4, 4, L"'pIconImage->iiHeader.biPlanes' number of color planes must be 1!"},
        {1, 24, 4, 4, L"'pIconImage->iiHeader.biBitCount' number of color bits must be 0"},
        {1, 4, 0, 4, L"'pIconImage->iiHeader.biWidth' must be a valid width - at least 1!"},
        {0, 4, 4, 0, L"'pIconImage->iiHeader.biHeight' must be a valid height - at least 1!"},
    };
    for (const Case& c : cases) {
        image.iiHeader.biPlanes = c.wPlanes;
        image.iiHeader.biBitCount = c.wBits;
        image.iiHeader.biWidth = c.lWidth;
        image.iiHeader.biHeight = c.lHeight;
        _console.Clear();
        EXPECT_FALSE(CIcon_CreateSampleIconBitmapsBytes(&image));
        // A refusal prints the entry line but no exit line.
        EXPECT_EQ(L"Enter: CIcon_CreateSampleIconBitmapsBytes()\n", _console.TextIn(0x03));
        EXPECT_NE(std::wstring::npos, _console.TextIn(0x0C).find(c.wszMessage)) << c.wszMessage;
        EXPECT_EQ(nullptr, image.iiXOR);
    }
    // Bit count 0 makes a consistent 32-bit image; the exit line follows success.
    image.iiHeader.biPlanes = 0;
    image.iiHeader.biBitCount = 0;
    image.iiHeader.biWidth = 5;
    image.iiHeader.biHeight = 3;
    _console.Clear();
    EXPECT_TRUE(CIcon_CreateSampleIconBitmapsBytes(&image));
    EXPECT_NE(std::wstring::npos, _console.TextIn(0x03).find(L"Leave: CIcon_CreateSampleIconBitmapsBytes()"));
    // The generator writes the depth it chose back into the header, so that header and buffers
    // agree.
    EXPECT_EQ(32, image.iiHeader.biBitCount);
    EXPECT_EQ(nullptr, image.iiColors);
    // There is no palette to free, and the structure itself lies on the stack.
    QUOR_ICON_FREE(image.iiXOR);
    QUOR_ICON_FREE(image.iiAND);
}

TEST_F(IconDocumentTest, PaletteAccess)
{
    CIcon icon(16, 16, 16, NULL);
    icon.InsertSampleImage(1, 256, 8, 8);
    icon.InsertSampleImage(2, 0, 8, 8);
    EXPECT_EQ(0x00FFFFFFu, CIcon_GetImagePaletteColorRef(&icon, 1, 255));
    // One past the last of 16 entries. This call and the three after it cover the ways an entry
    // can be missing: index too high, index negative, image without palette, no such image.
    EXPECT_EQ(0xFF000000u, CIcon_GetImagePaletteColorRef(&icon, 0, 16));
    EXPECT_EQ(0xFF000000u, CIcon_GetImagePaletteColorRef(&icon, 0, -1));
    EXPECT_EQ(0xFF000000u, CIcon_GetImagePaletteColorRef(&icon, 2, 0));
    EXPECT_EQ(0xFF000000u, CIcon_GetImagePaletteColorRef(&icon, 3, 0));

    // The setter swaps red and blue: COLORREF 0x000000FF is stored as 0x00FF0000, and the getter
    // swaps it back.
    EXPECT_TRUE(CIcon_SetImagePaletteColorRef(&icon, 0, 3, 0x000000FF));
    EXPECT_EQ(0x00FF0000u, icon.GetImage(0)->iiColors[3]);
    EXPECT_EQ(0x000000FFu, CIcon_GetImagePaletteColorRef(&icon, 0, 3));
    EXPECT_FALSE(CIcon_SetImagePaletteColorRef(&icon, 0, 16, 0));
    EXPECT_FALSE(CIcon_SetImagePaletteColorRef(&icon, 2, 0, 0));
    EXPECT_TRUE(CIcon_SetImagePaletteColorRef(&icon, 1, 255, 0x00123456));
    // 0x00123456 with its first and third bytes exchanged is 0x00563412.
    EXPECT_EQ(0x00563412u, icon.GetImage(1)->iiColors[255]);

    // The first equal entry, all 32 bits compared.
    EXPECT_EQ(3, CIcon_GetImageColorTableColorIndex(&icon, 0, 0x000000FF));
    EXPECT_EQ(0, CIcon_GetImageColorTableColorIndex(&icon, 0, 0x00000000));
    // Differs from black only in the top byte and is therefore not found.
    EXPECT_EQ(-1, CIcon_GetImageColorTableColorIndex(&icon, 0, 0x01000000));
    EXPECT_EQ(-1, CIcon_GetImageColorTableColorIndex(&icon, 2, 0));
    EXPECT_EQ(-1, CIcon_GetImageColorTableColorIndex(&icon, 5, 0));
    EXPECT_EQ(255, CIcon_GetImageColorTableColorIndex(&icon, 1, 0x00123456));
}

TEST_F(IconDocumentTest, NearestPaletteColourAndColourCounts)
{
    float f = 0;
    // An empty palette gives index 0 with distance 255. The index alone does not prove that an
    // entry exists, so the caller has to know the palette's size.
    EXPECT_EQ(0, CIcon::FindNearestPaletteColor(NULL, 0, 0x123456, &f));
    EXPECT_FLOAT_EQ(255.0f, f);
    const DWORD pal[] = {0x00FFFFFF, 0x00000000};
    // Each channel is off by 1 and the three weights add up to 1, so the distance is 1.
    EXPECT_EQ(1, CIcon::FindNearestPaletteColor(pal, 2, 0x00010101, &f));
    EXPECT_NEAR(1.0f, f, 1e-5f);
    EXPECT_EQ(0, CIcon::FindNearestPaletteColor(pal, 2, 0xAAFFFFFF, &f)); // top byte ignored
    EXPECT_EQ(0.0f, f);
    const DWORD same[] = {0x00000000, 0x00000000};
    // The search starts at index 0 with distance 255 and takes an entry only if it is nearer.
    // Black against white is exactly 255, so the starting values are returned.
    EXPECT_EQ(0, CIcon::FindNearestPaletteColor(same, 2, 0x00FFFFFF, &f)); // 255: never chosen
    EXPECT_FLOAT_EQ(255.0f, f);
    const DWORD tie[] = {0x00000010, 0x00000010, 0x00000001};
    // The first two entries are 14 * 0.114 = 1.596 away, the third 0.114. The distance output may
    // be NULL.
    EXPECT_EQ(2, CIcon::FindNearestPaletteColor(tie, 3, 0x00000002, NULL));
    const DWORD blueRed[] = {0x00000040, 0x00400000}; // low byte weighs 0.114, third byte 0.299
    // Equal steps in different channels: 64 * 0.114 = 7.3 for the first entry against 64 * 0.299 =
    // 19.1 for the second.
    EXPECT_EQ(0, CIcon::FindNearestPaletteColor(blueRed, 2, 0, &f));
    EXPECT_NEAR(64 * 0.114f, f, 1e-4f);

    EXPECT_EQ(16777216, CIcon::ColorCountFromBitCount(0, 0));
    EXPECT_EQ(16, CIcon::ColorCountFromBitCount(1, 4));
    EXPECT_EQ(256, CIcon::ColorCountFromBitCount(0, 8));
    // The planes multiply the colours, not the bits: 2 * 2^4 = 32. A plane count of 0 counts as 1,
    // as the line above shows.
    EXPECT_EQ(32, CIcon::ColorCountFromBitCount(2, 4));
    // Of the depths tried here, 24 bits is the one without a colour count, reported as -1.
    EXPECT_EQ(-1, CIcon::ColorCountFromBitCount(1, 24));
}

TEST_F(IconDocumentTest, PixelAccessorsAddressTheRowsOfTheirDepth)
{
    BYTE buf[64] = {};
    // 4 bits, width 9: stride 8; pixel (8, 1) is the high nibble of byte 12.
    CIcon::BmpXORsetColor4bpp(buf, 8, 1, 9, 2, 0x0A);
    EXPECT_EQ(0xA0, buf[12]);
    EXPECT_EQ(0x0A, CIcon::BmpXORgetColor4bpp(buf, 8, 1, 9, 2));
    // Sets up the high nibble, which belongs to pixel (6, 0), to show what writing its neighbour
    // does to it.
    buf[3] = 0xE0;
    CIcon::BmpXORsetColor4bpp(buf, 7, 0, 9, 2, 0x1F); // not masked: 0xE0 | 0x1F
    EXPECT_EQ(0xFF, buf[3]);
    // Rows are padded to 4 bytes: 1 and 8 pixels of 4 bits both fit in 4 bytes, 16 pixels need 8.
    EXPECT_EQ(4u, CIcon::GetXORStride(1, 1, 4));
    EXPECT_EQ(4u, CIcon::GetXORStride(8, 1, 4));
    EXPECT_EQ(8u, CIcon::GetXORStride(16, 1, 4));

    // Mask of width 33: stride 8; pixel (32, 0) is bit 7 of byte 4; value 2 clears.
    memset(buf, 0, sizeof(buf));
    CIcon::BmpANDsetMask(buf, 32, 0, 33, 2, TRUE);
    EXPECT_EQ(0x80, buf[4]);
    CIcon::BmpANDsetMask(buf, 0, 1, 33, 2, TRUE);
    // Row 1 begins at byte 8, because 33 bits need 5 bytes, padded to 8.
    EXPECT_EQ(0x80, buf[8]);
    EXPECT_TRUE(CIcon::BmpANDgetMask(buf, 32, 0, 33, 2));
    // Mask and 1-bit colour rows share one layout, so either getter can read them.
    EXPECT_EQ(1, CIcon::BmpXORgetColor1bpp(buf, 0, 1, 33, 2));
    // Being non-zero is not enough to set the bit, so callers must pass TRUE itself.
    CIcon::BmpANDsetMask(buf, 32, 0, 33, 2, 2);
    EXPECT_EQ(0x00, buf[4]);

    // 8, 16, 24, 32 bits.
    memset(buf, 0, sizeof(buf));
    CIcon::BmpXORsetColor8bpp(buf, 4, 1, 5, 2, 0x99); // stride 8
    // 5 bytes are padded to 8, so pixel (4, 1) is byte 8 + 4 = 12.
    EXPECT_EQ(0x99, buf[12]);
    CIcon::BmpXORsetColor16bpp(buf, 1, 1, 3, 2, 0xBEEF); // stride 8
    // 3 pixels of 2 bytes are padded to 8, so pixel (1, 1) starts at byte 8 + 2 = 10, low byte
    // first.
    EXPECT_EQ(0xEF, buf[10]);
    EXPECT_EQ(0xBE, buf[11]);
    EXPECT_EQ(0xBEEF, CIcon::BmpXORgetColor16bpp(buf, 1, 1, 3, 2));
    memset(buf, 0, sizeof(buf));
    CIcon::BmpXORsetColor24bpp(buf, 1, 1, 3, 2, 0xFF112233); // stride 12; top byte not stored
    // The 24-bit accessors store the third byte of the value first, unlike those for 16 and 32
    // bits, which begin with the low byte. The getter reads in the same order, so a round trip
    // alone would not show it; the bytes have to be checked one by one.
    EXPECT_EQ(0x11, buf[15]);
    EXPECT_EQ(0x22, buf[16]);
    EXPECT_EQ(0x33, buf[17]);
    // The next pixel begins here. A fourth byte written by mistake would land in it.
    EXPECT_EQ(0, buf[18]);
    EXPECT_EQ(0x112233u, CIcon::BmpXORgetColor24bpp(buf, 1, 1, 3, 2));
    CIcon::BmpXORsetColor32bpp(buf, 2, 1, 3, 2, 0x01020304);
    // Rows of 12 bytes put pixel (2, 1) at 12 + 2 * 4 = 20.
    EXPECT_EQ(0x04, buf[20]);
    EXPECT_EQ(0x01020304u, CIcon::BmpXORgetColor32bpp(buf, 2, 1, 3, 2));
}

TEST_F(IconDocumentTest, PixelAccessorsThrowTheirMessages)
{
    BYTE buf[16] = {};
    // The messages are compared word for word, down to the accessor's name. Column 5 is the first
    // one past a width of 5.
    EXPECT_EQ(L"CIcon::BmpXORgetColor8bpp() Argument 'lColumn' must be in valid range between 0 and 'lWidth' - 1!",
              ThrownText([&] { CIcon::BmpXORgetColor8bpp(buf, 5, 0, 5, 1); }));
    // With a negative width no column is valid, so the column check also catches a bad width.
    EXPECT_EQ(L"CIcon::BmpXORgetColor8bpp() Argument 'lColumn' must be in valid range between 0 and 'lWidth' - 1!",
              ThrownText([&] { CIcon::BmpXORgetColor8bpp(buf, 0, 0, -1, 1); }));
    // Column 9 is out of range as well, but the missing buffer is reported first.
    EXPECT_EQ(L"CIcon::BmpXORgetColor8bpp() Argument 'pColorBmpBytes' must not be NULL!",
              ThrownText([&] { CIcon::BmpXORgetColor8bpp(NULL, 9, 0, 5, 1); }));
    EXPECT_EQ(L"CIcon::BmpXORgetColor8bpp() Argument 'lRow' must be in valid range between 0 and 'lHeight' - 1!",
              ThrownText([&] { CIcon::BmpXORgetColor8bpp(buf, 0, 1, 5, 1); }));
    // The texts of the 4-bit getter say "Arguments" where the others say "Argument".
    EXPECT_EQ(L"CIcon::BmpXORgetColor4bpp() Arguments 'pColorBmpBytes' must not be NULL!",
              ThrownText([&] { CIcon::BmpXORgetColor4bpp(NULL, 0, 0, 1, 1); }));
    EXPECT_EQ(L"CIcon::BmpXORgetColor4bpp() Arguments 'lRow' must be in valid range between 0 and 'lHeight' - 1!",
              ThrownText([&] { CIcon::BmpXORgetColor4bpp(buf, 0, -1, 1, 1); }));
    EXPECT_EQ(L"CIcon::BmpANDgetMask() Argument 'pMaskBmpBytes' must not be NULL!",
              ThrownText([&] { CIcon::BmpANDgetMask(NULL, 0, 0, 1, 1); }));
    EXPECT_EQ(L"CIcon::BmpANDsetMask() Argument 'pMaskBmpBytes' must not be NULL!",
              ThrownText([&] { CIcon::BmpANDsetMask(NULL, 0, 0, 1, 1, 1); }));
    EXPECT_EQ(L"CIcon::BmpXORsetColor32bpp() Argument 'lRow' must be in valid range between 0 and 'lHeight' - 1!",
              ThrownText([&] { CIcon::BmpXORsetColor32bpp(buf, 0, 2, 1, 2, 0); }));
    // Column 8 would still lie within the padded 4-byte row, but the limit is the width, not the
    // stride.
    EXPECT_EQ(L"CIcon::BmpXORgetColor1bpp() Argument 'lColumn' must be in valid range between 0 and 'lWidth' - 1!",
              ThrownText([&] { CIcon::BmpXORgetColor1bpp(buf, 8, 0, 8, 1); }));
}

TEST(ColorTables, DefaultsAndGreyRamp)
{
    const COLORREF* p16 = Quor::Utils_GetDefaultColorTable16();
    // Repeated calls return the same table, so callers may compare pointers and must not free it.
    EXPECT_EQ(p16, Quor::Utils_GetDefaultColorTable16());
    EXPECT_EQ(0x000080u, p16[1]);
    EXPECT_EQ(0xC0C0C0u, p16[8]);
    // As a COLORREF this is blue and green at full strength without red.
    EXPECT_EQ(0xFFFF00u, p16[14]);
    const COLORREF* p256 = Quor::Utils_GetDefaultColorTable256();
    EXPECT_EQ(p256, Quor::Utils_GetDefaultColorTable256());
    EXPECT_EQ(0xC0DCC0u, p256[8]);
    EXPECT_EQ(0xFFCCCCu, p256[212]);
    EXPECT_EQ(0xF0FBFFu, p256[246]);
    EXPECT_EQ(0xFFFFFFu, p256[255]);
    // The grid entries are distinct and the table holds no accidental zero past entry 0.
    for (int i = 1; i < 256; ++i)
        EXPECT_NE(0u, p256[i]) << i;
    const COLORREF* pGrey = Quor::Utils_GetGrayscaleColorTable();
    EXPECT_EQ(0xFFFFFFu, pGrey[0]);
    // The ramp runs from white down to black: entry i is 255 - i in each channel, so 128 gives 127
    // = 0x7F.
    EXPECT_EQ(0x7F7F7Fu, pGrey[128]);
    EXPECT_EQ(0u, pGrey[255]);
}

} // namespace
