// Copy to and paste from the clipboard, with CF_DIB blocks of every layout a program may offer
// and blocks that lie about their size.
#include "QUOR/Controls/PixelEditing.h"
#include "QUOR/GDI/Bitmap.h"
#include "QUOR/GDI/ColorTables.h"
#include "QUOR/GDI/IconDerived.h"
#include "QUOR/QUOR.h"
#include "tests/graphics/GraphicsTestSupport.h"

#include <climits>
#include <cstring>

using namespace Quor;
using GraphicsTest::GdiObject;
using GraphicsTest::ReadReduced;
using GraphicsTest::Reduced;
using GraphicsTest::Rgb;

namespace {

// 5 x 3 picture, top row first, of colours every screen depth keeps.
const int kW = 5, kH = 3;
// The first pixels of the rows are red, yellow and black, so a picture pasted upside down is
// noticed. There are 8 distinct colours, few enough for a 16-colour table, and the width of 5
// makes 24-bit rows need padding.
const std::vector<DWORD> kPicture = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x000000,
                                     0xFFFF00, 0x00FFFF, 0xFF00FF, 0xFF0000, 0x00FF00,
                                     0x000000, 0x000000, 0xFFFFFF, 0x0000FF, 0xFF00FF};

// Each test gets its own window as clipboard owner. The clipboard is shared by the whole session,
// so the tests cannot run beside others that use it, and TearDown empties it.
class ClipboardTest : public GraphicsTest::GraphicsFixture {
protected:
    void SetUp() override
    {
        GraphicsFixture::SetUp();
        // The window is never shown. It is needed because EmptyClipboard makes the window that
        // opened the clipboard its owner, and SetClipboardData fails when that owner is NULL.
        _hWnd = ::CreateWindowExW(0, L"STATIC", L"clipboard owner", WS_POPUP, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
        ASSERT_NE(nullptr, _hWnd);
    }
    void TearDown() override
    {
        // The clipboard is emptied while the owner window still exists, and the base class is torn
        // down last, in the reverse order of SetUp.
        if (::OpenClipboard(_hWnd)) {
            ::EmptyClipboard();
            ::CloseClipboard();
        }
        ::DestroyWindow(_hWnd);
        GraphicsFixture::TearDown();
    }

    // Puts a memory block on the clipboard as CF_DIB.
    void PutDib(const std::vector<BYTE>& block)
    {
        // A failing ASSERT leaves this helper alone, not the test that called it.
        ASSERT_TRUE(::OpenClipboard(_hWnd));
        ::EmptyClipboard();
        // Clipboard data must be a movable global block. Once SetClipboardData succeeds the system
        // owns the handle, so it is not freed here.
        HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE, block.size());
        std::memcpy(::GlobalLock(h), block.data(), block.size());
        ::GlobalUnlock(h);
        EXPECT_NE(nullptr, ::SetClipboardData(CF_DIB, h));
        ::CloseClipboard();
    }
    // Puts a copy of a bitmap on the clipboard as CF_BITMAP.
    void PutBitmap(HBITMAP hBitmap)
    {
        ASSERT_TRUE(::OpenClipboard(_hWnd));
        ::EmptyClipboard();
        // The system takes over the handle it is given, so it gets a copy. The caller's bitmap
        // stays its own to read and delete.
        EXPECT_NE(nullptr, ::SetClipboardData(CF_BITMAP, ::CopyImage(hBitmap, IMAGE_BITMAP, 0, 0, 0)));
        ::CloseClipboard();
    }
    // The clipboard's CF_DIB block (synthesised or as put).
    std::vector<BYTE> GetDib()
    {
        // The result is empty when the clipboard cannot be opened or has no CF_DIB, so callers
        // check the size before they read a header from it.
        std::vector<BYTE> block;
        if (!::OpenClipboard(_hWnd))
            return block;
        HANDLE h = ::GetClipboardData(CF_DIB);
        if (h) {
            const BYTE* p = static_cast<const BYTE*>(::GlobalLock(h));
            // The bytes are copied before the clipboard is closed, because the handle belongs to
            // the clipboard and may not be used afterwards. GlobalSize can report more bytes than
            // were asked for at allocation.
            block.assign(p, p + ::GlobalSize(h));
            ::GlobalUnlock(h);
        }
        ::CloseClipboard();
        return block;
    }
    // The clipboard can be opened again: the library closed it.
    void ExpectClipboardClosed()
    {
        EXPECT_TRUE(::OpenClipboard(_hWnd)) << "clipboard left open";
        ::CloseClipboard();
    }

    HWND _hWnd = NULL;
};

// The defaults describe a 32-bit bottom-up picture with a 40-byte header and no masks or colour
// table, so a test sets just the fields in which its layout differs.
struct DibLayout {
    const char* name;
    WORD bits = 32;
    bool topDown = false;
    DWORD size = 40;          // biSize
    DWORD compression = BI_RGB;
    // Meant for 40-byte headers, whose three masks follow as 12 extra bytes. V4 and V5 headers
    // hold the masks inside.
    bool masksAfterHeader = false;
    DWORD clrUsed = 0;
};

// A CF_DIB block of the picture in the layout.
std::vector<BYTE> MakeDib(const DibLayout& l)
{
    std::vector<BYTE> block(l.size, 0);
    // The shorter headers are leading parts of the V5 header, so one structure serves for each
    // size. With a size of 40 the copy below stops right before the mask fields.
    BITMAPV5HEADER h = {};
    h.bV5Size = l.size;
    h.bV5Width = kW;
    h.bV5Height = l.topDown ? -kH : kH;
    h.bV5Planes = 1;
    h.bV5BitCount = l.bits;
    h.bV5Compression = l.compression;
    h.bV5ClrUsed = l.clrUsed;
    h.bV5RedMask = 0x00FF0000;
    h.bV5GreenMask = 0x0000FF00;
    h.bV5BlueMask = 0x000000FF;
    std::memcpy(block.data(), &h, l.size < sizeof(h) ? l.size : sizeof(h));
    if (l.masksAfterHeader) {
        const DWORD masks[3] = {0x00FF0000, 0x0000FF00, 0x000000FF};
        block.insert(block.end(), reinterpret_cast<const BYTE*>(masks), reinterpret_cast<const BYTE*>(masks) + 12);
    }
    // The entries lie between header and pixels, and their colour is not in the picture. With
    // three entries, a reader that does not skip these 12 bytes shows them as three wrong pixels
    // and shifts the rest.
    for (DWORD i = 0; i < l.clrUsed; ++i)
        block.insert(block.end(), {0x11, 0x22, 0x33, 0});
    int nBytes = l.bits / 8;
    // Rows are padded to a multiple of 4 bytes: 5 pixels take 20 bytes at 32 bits, 15 padded to 16
    // at 24 bits, and 10 padded to 12 at 16 bits.
    int nStride = (kW * nBytes + 3) & ~3;
    for (int r = 0; r < kH; ++r) {
        // A bottom-up block begins with the lowest row: for r = 0 the row taken from the picture
        // is y = 2.
        int y = l.topDown ? r : kH - 1 - r;
        std::vector<BYTE> row(nStride, 0);
        for (int x = 0; x < kW; ++x) {
            DWORD c = kPicture[y * kW + x];
            // Blue goes first, then green and red. At 16 bits the third byte spills into the next
            // pixel, and for the last one into byte 10 of the 12-byte row. Such a block has a
            // valid size but no meaningful colours, which is enough for a test of refusal.
            row[x * nBytes] = static_cast<BYTE>(c);
            row[x * nBytes + 1] = static_cast<BYTE>(c >> 8);
            row[x * nBytes + 2] = static_cast<BYTE>(c >> 16);
        }
        block.insert(block.end(), row.begin(), row.end());
    }
    return block;
}

// The pasted picture: each stored row (top row first) through its colour table.
std::vector<DWORD> Picture(const Reduced& r, int nBits)
{
    std::vector<DWORD> pixels;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            pixels.push_back(Rgb(r.table[r.Index(x, y, nBits)]));
    return pixels;
}

TEST_F(ClipboardTest, EveryLayoutPastesToTheSameRows)
{
    std::vector<DibLayout> layouts(8);
    layouts[0].name = "32 bit bottom-up";
    layouts[1].name = "32 bit top-down";
    layouts[1].topDown = true;
    layouts[2].name = "24 bit bottom-up";
    layouts[2].bits = 24;
    layouts[3].name = "24 bit top-down";
    layouts[3].bits = 24;
    layouts[3].topDown = true;
    layouts[4].name = "32 bit BI_BITFIELDS with masks after the header";
    layouts[4].compression = BI_BITFIELDS;
    layouts[4].masksAfterHeader = true;
    layouts[5].name = "32 bit V5 header with BI_BITFIELDS";
    // This layout has its masks inside the header, so masksAfterHeader stays false, unlike the one
    // before it.
    layouts[5].size = sizeof(BITMAPV5HEADER);
    layouts[5].compression = BI_BITFIELDS;
    layouts[6].name = "24 bit V4 header";
    layouts[6].bits = 24;
    layouts[6].size = sizeof(BITMAPV4HEADER);
    layouts[7].name = "32 bit with an optional colour table";
    layouts[7].clrUsed = 3;

    // A negative nColors marks that nothing has been read yet. The first pasted layout becomes the
    // reference for the later ones and for the CF_BITMAP pastes.
    Reduced first;
    for (const DibLayout& l : layouts) {
        PutDib(MakeDib(l));
        GdiObject pasted(CBitmap_FromClipBoard(CF_DIB, 8, 0, 0));
        ExpectClipboardClosed();
        ASSERT_NE(nullptr, pasted.h) << l.name << "\n" << std::string(Errors().begin(), Errors().end());
        Reduced r = ReadReduced(pasted.bmp());
        ASSERT_EQ(256, r.nColors);
        EXPECT_EQ(kPicture, Picture(r, 8)) << l.name;
        if (first.nColors < 0)
            first = r;
        // Stricter than the comparison of colours above: the stored index bytes must agree too,
        // not just the colours they lead to.
        EXPECT_EQ(first.rows, r.rows) << l.name;
    }

    // The same picture as CF_BITMAP.
    GdiObject screenBitmap(GraphicsTest::MakeScreenBitmap(kW, kH, kPicture));
    PutBitmap(screenBitmap.bmp());
    GdiObject fromBitmap(CBitmap_FromClipBoard(CF_BITMAP, 8, 0, 0));
    ExpectClipboardClosed();
    ASSERT_NE(nullptr, fromBitmap.h);
    EXPECT_EQ(first.rows, ReadReduced(fromBitmap.bmp()).rows) << "CF_BITMAP";

    // A CF_DIB the system synthesises from the CF_BITMAP.
    std::vector<BYTE> synthesised = GetDib();
    // Guards the copy of the header below against an empty or short block.
    ASSERT_GE(synthesised.size(), sizeof(BITMAPINFOHEADER));
    BITMAPINFOHEADER sh;
    std::memcpy(&sh, synthesised.data(), sizeof(sh));
    PutBitmap(screenBitmap.bmp());
    GdiObject fromSynthesised(CBitmap_FromClipBoard(CF_DIB, 8, 0, 0));
    // The depth of the synthesised block follows from the screen, so the test reads it from the
    // header and accepts the outcome that belongs to it.
    if (sh.biBitCount == 16) {
        // 16-bit DIB data is not converted.
        EXPECT_EQ(nullptr, fromSynthesised.h);
        EXPECT_NE(std::wstring::npos, Errors().find(L"CBitmap::FromClipBoard() Unable to create intermediate bitmap.\n"));
    } else {
        ASSERT_NE(nullptr, fromSynthesised.h) << sh.biBitCount << " " << sh.biCompression;
        EXPECT_EQ(first.rows, ReadReduced(fromSynthesised.bmp()).rows) << "synthesised CF_DIB";
    }

    // 16 colours.
    PutDib(MakeDib(layouts[0]));
    // The 8 colours of the picture fit into 16 entries, so this reduction must keep them exactly
    // as well.
    GdiObject four(CBitmap_FromClipBoard(CF_DIB, 4, 0, 0));
    ASSERT_NE(nullptr, four.h);
    Reduced r4 = ReadReduced(four.bmp());
    ASSERT_EQ(16, r4.nColors);
    EXPECT_EQ(kPicture, Picture(r4, 4));
}

TEST_F(ClipboardTest, HostileBlocksAreRefused)
{
    DibLayout plain;
    plain.name = "plain";
    // The intact block has 40 + 3 * 20 = 100 bytes. Each patched case changes one field of a copy,
    // so a refusal can be traced to that field.
    const std::vector<BYTE> good = MakeDib(plain);
    auto Patched = [&](size_t offset, LONG value) {
        std::vector<BYTE> b = good;
        std::memcpy(&b[offset], &value, sizeof(value));
        return b;
    };
    // The bit count at offset 14 is a 2-byte field. A 4-byte write there would also change the
    // compression field at offset 16.
    auto PatchedWord = [&](size_t offset, WORD value) {
        std::vector<BYTE> b = good;
        std::memcpy(&b[offset], &value, sizeof(value));
        return b;
    };
    DibLayout l16 = plain;
    l16.bits = 16;
    // Some of the sizes worked out: the short block has 96 of 100 bytes; a width of 0x40000000 at
    // 4 bytes a pixel is 2 to the power of 32, which wraps to 0 in 32 bits; masks would leave 48
    // bytes for 60 bytes of pixels; 300 colours need 1200 bytes.
    struct Case {
        const char* name;
        std::vector<BYTE> block;
    } cases[] = {
        {"short block", std::vector<BYTE>(good.begin(), good.end() - 4)},
        {"header only", std::vector<BYTE>(good.begin(), good.begin() + 40)},
        {"shorter than a header", std::vector<BYTE>(good.begin(), good.begin() + 20)},
        {"width 0", Patched(4, 0)},
        {"width -5", Patched(4, -5)},
        {"height 0", Patched(8, 0)},
        {"height INT_MIN", Patched(8, INT_MIN)},
        {"height larger than the block", Patched(8, 100000)},
        {"width overflowing the stride", Patched(4, 0x40000000)},
        {"biSize 39", Patched(0, 39)},
        {"biSize 12", Patched(0, 12)},
        {"biSize beyond the block", Patched(0, 100000)},
        {"BI_RLE8", Patched(16, BI_RLE8)},
        {"BI_JPEG", Patched(16, BI_JPEG)},
        {"BI_BITFIELDS without room for masks", Patched(16, BI_BITFIELDS)},
        {"2 bits per pixel", PatchedWord(14, 2)},
        {"colour table of 300 entries", Patched(32, 300)},
        {"16 bits per pixel", MakeDib(l16)},
    };
    for (const Case& c : cases) {
        PutDib(c.block);
        _console.Clear();
        HBITMAP h = CBitmap_FromClipBoard(CF_DIB, 8, 0, 0);
        EXPECT_EQ(nullptr, h) << c.name;
        // The handle is a plain HBITMAP here, so a bitmap returned against expectation is deleted
        // by hand and the loop goes on.
        if (h)
            ::DeleteObject(h);
        std::wstring errors = Errors();
        // Only the start of the text is compared, as the error code behind it may differ from case
        // to case.
        EXPECT_EQ(0u, errors.find(L"CBitmap::FromClipBoard() Unable to create intermediate bitmap.\n"
                                  L"CBitmap::FromClipBoard() Unable to copy from clip board bitmap's bits to "
                                  L"intermediate bitmap's bits! Error code is: "))
            << c.name;
        ExpectClipboardClosed();
    }
}

TEST_F(ClipboardTest, RefusalsBeforeAndAfterReading)
{
    DibLayout plain;
    plain.name = "plain";
    PutDib(MakeDib(plain));

    // Another format: nothing opened, nothing written.
    EXPECT_EQ(nullptr, CBitmap::FromClipBoard(CF_TEXT, PixelFormat8bppIndexed));
    // A valid CF_DIB block is on the clipboard at this point, so the silence comes from the
    // requested format and not from an empty clipboard.
    EXPECT_EQ(L"", _console.Text());

    // A target depth other than 4 or 8 is refused after the clipboard was read.
    EXPECT_EQ(nullptr, CBitmap_FromClipBoard(CF_DIB, 32, 0, 0));
    EXPECT_EQ(L"CBitmap::FromClipBoard() Unable to copy from intermediate bitmap's bits to target bitmap's bits for "
              L"?bpp ==> ?bpp.\n",
              Errors());
    ExpectClipboardClosed();

    // Copy refusals.
    _console.Clear();
    GdiObject bmp(GraphicsTest::MakeScreenBitmap(kW, kH, kPicture));
    EXPECT_FALSE(CBitmap_ToClipBoard(NULL, bmp.bmp()));
    // The whole text is compared, and this message ends without a newline, unlike the one for the
    // missing bitmap.
    EXPECT_EQ(L"CBitmap_ToClipBoard: The handle of the data owner window must not be NULL.", Errors());
    _console.Clear();
    EXPECT_FALSE(CBitmap_ToClipBoard(_hWnd, NULL));
    EXPECT_EQ(L"CBitmap_ToClipBoard: The handle of bitmap to copy to the clip board must not be NULL.\n", Errors());
    ExpectClipboardClosed();
}

TEST_F(ClipboardTest, CopyAndPasteRoundTrip)
{
    QuorTest::DebugLevelScope level(1);
    GdiObject bmp(GraphicsTest::MakeScreenBitmap(kW, kH, kPicture));
    ASSERT_TRUE(CBitmap_ToClipBoard(_hWnd, bmp.bmp())) << std::string(Errors().begin(), Errors().end());
    ExpectClipboardClosed();
    EXPECT_TRUE(::IsClipboardFormatAvailable(CF_BITMAP));
    EXPECT_NE(std::wstring::npos, _console.Text().find(L"Enter: CBitmap_ToClipBoard()\n"));
    EXPECT_NE(std::wstring::npos, _console.Text().find(L"Leave: CBitmap_ToClipBoard()\n"));
    EXPECT_EQ(kPicture, GraphicsTest::ReadPixels(bmp.bmp())) << "the caller keeps its bitmap";

    // Here the size of the picture is passed, where the layout tests pass 0, 0. Both forms must
    // give the full picture.
    GdiObject pasted(CBitmap_FromClipBoard(CF_BITMAP, 8, kW, kH));
    ASSERT_NE(nullptr, pasted.h);
    EXPECT_EQ(kPicture, Picture(ReadReduced(pasted.bmp()), 8));
    EXPECT_NE(std::wstring::npos, _console.Text().find(L"Leave: CBitmap_FromClipBoard()\n"));
}

// Copy of a 16 x 2 image of the default 16 colours (index x in column x of both rows), pasted back
// as a 16- and a 256-colour section and then into a blank image of the same palette: every pixel
// keeps its index and the palette stays, also where the screen keeps fewer bits per channel.
TEST_F(ClipboardTest, DefaultPaletteImageComesBackIndexForIndex)
{
    const int nW = 16, nH = 2;
    std::vector<DWORD> palette(16);
    for (int i = 0; i < 16; ++i) {
        COLORREF c = Utils_GetDefaultColorTable16()[i];
        // A COLORREF has red in its low byte, while the palette has blue there, so the outer
        // channels change places: 0x0000FF becomes 0xFF0000.
        palette[i] = (static_cast<DWORD>(GetRValue(c)) << 16) | (static_cast<DWORD>(GetGValue(c)) << 8) | GetBValue(c);
    }
    // The image holds bare pointers into the three vectors of the caller. They must outlive it and
    // must not be resized while it is in use.
    auto MakeImage = [&](std::vector<BYTE>& xorBits, std::vector<BYTE>& andBits, std::vector<DWORD>& colors,
                         bool bIndexed) {
        xorBits.assign(8 * nH, 0);
        andBits.assign(4 * nH, 0);
        colors = palette;
        // Two pixels share a byte, the left one in the high half: columns 0 and 1 give 0x01,
        // columns 14 and 15 give 0xEF. Without bIndexed the bits stay zero, so each pixel has
        // index 0.
        for (int y = 0; y < nH && bIndexed; ++y)
            for (int x = 0; x < nW; x += 2)
                xorBits[y * 8 + x / 2] = static_cast<BYTE>((x << 4) | (x + 1));
        ICONIMAGE image = {};
        image.iiHeader.biSize = sizeof(BITMAPINFOHEADER);
        image.iiHeader.biWidth = nW;
        image.iiHeader.biHeight = nH;
        image.iiHeader.biPlanes = 1;
        image.iiHeader.biBitCount = 4;
        image.iiColors = colors.data();
        image.iiXOR = xorBits.data();
        image.iiAND = andBits.data();
        return image;
    };
    std::vector<BYTE> xorBits, andBits;
    std::vector<DWORD> colors;
    ICONIMAGE source = MakeImage(xorBits, andBits, colors, true);
    // Right and bottom lie one past the last pixel here, whereas ReplaceRegion below is given the
    // last column and row themselves, 15 and 1.
    RECT rcAll = {0, 0, nW, nH};
    ASSERT_TRUE(CIconDerived::ImageToClipBoard(_hWnd, &source, &rcAll)) << std::string(Errors().begin(), Errors().end());

    for (WORD wBits : {4, 8}) {
        GdiObject pasted(CBitmap_FromClipBoard(CF_BITMAP, wBits, nW, nH));
        ASSERT_NE(nullptr, pasted.h) << wBits;
        Reduced r = ReadReduced(pasted.bmp());
        ASSERT_EQ(wBits == 4 ? 16 : 256, r.nColors);
        for (int y = 0; y < nH; ++y) {
            for (int x = 0; x < nW; ++x) {
                DWORD dwPasted = Rgb(r.table[r.Index(x, y, wBits)]);
                // The pasted colour went through the screen's format, so it is compared as the
                // screen would show it and not bit for bit.
                EXPECT_TRUE(GraphicsTest::SameOnScreen(palette[x], dwPasted))
                    << wBits << " bits, column " << x << std::hex << ": " << palette[x] << " pasted as " << dwPasted;
                EXPECT_EQ(r.Index(x, 0, wBits), r.Index(x, y, wBits)) << "one colour, one index";
                if (x > 0) {
                    EXPECT_NE(r.Index(x - 1, y, wBits), r.Index(x, y, wBits)) << "distinct colours stay apart";
                }
            }
        }

        std::vector<BYTE> targetXor, targetAnd;
        std::vector<DWORD> targetColors;
        ICONIMAGE target = MakeImage(targetXor, targetAnd, targetColors, false);
        CPixelEditing editor;
        ASSERT_TRUE(editor.SetIconImage(&target));
        ASSERT_TRUE(editor.ReplaceRegion(pasted.bmp(), RECT{0, 0, nW - 1, nH - 1}, 0)) << wBits;
        // The editor works on the vectors behind the target image, so a palette entry it changed
        // would show here.
        EXPECT_EQ(palette, targetColors) << wBits << " bits: the palette stays";
        for (int y = 0; y < nH; ++y)
            for (int x = 0; x < nW; ++x) {
                // 0xFF is outside the 16 indices, so a call that leaves the value unset cannot
                // pass for column 0.
                DWORD dwIndex = 0xFF;
                EXPECT_TRUE(editor.GetPixel(x, y, &dwIndex, NULL));
                EXPECT_EQ(static_cast<DWORD>(x), dwIndex) << wBits << " bits, column " << x << " row " << y;
            }
    }
}

} // namespace
