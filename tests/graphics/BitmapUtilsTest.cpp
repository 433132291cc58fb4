// Bitmaps from colour tables and BMP-style rows, and the BMP inspection report.
#include "QUOR/QUOR.h"
#include "tests/common/TestFiles.h"
#include "tests/common/TestSupport.h"
#include "tests/graphics/GraphicsTestSupport.h"

#include <cstring>
#include <string>

using GraphicsTest::GdiObject;

namespace {

// The fixture adds nothing of its own. What the tests below read back as console output, _console
// and Errors(), comes from the base class.
class BitmapUtilsTest : public GraphicsTest::GraphicsFixture {};

// A 16 x 16 picture of 256 colours: colour i = (i, 255 - i, i / 2); row r of the stored data
// (bottom row first) holds the indices 16 r .. 16 r + 15.
struct Picture {
    BYTE colors[256 * 4];
    BYTE pixels[256];
    Picture()
    {
        for (int i = 0; i < 256; ++i) {
            // Byte order in an entry is blue, green, red, reserved. Colour 240 is stored as 240,
            // 15, 120, 0 and so reads as 0x780FF0 in red, green, blue order.
            colors[4 * i] = static_cast<BYTE>(i);
            colors[4 * i + 1] = static_cast<BYTE>(255 - i);
            colors[4 * i + 2] = static_cast<BYTE>(i / 2);
            colors[4 * i + 3] = 0;
            pixels[i] = static_cast<BYTE>(i);
        }
    }
};

// GetObjectW fills a whole DIBSECTION only for a DIB section; for a device bitmap it returns the
// smaller sizeof(BITMAP), and the result here is null. The returned pointer goes into the bitmap's
// own memory, so callers keep the bitmap alive while they read through it.
const BYTE* SectionBits(HBITMAP h, DIBSECTION* pds)
{
    if (::GetObjectW(h, sizeof(*pds), pds) != static_cast<int>(sizeof(*pds)))
        return nullptr;
    return static_cast<const BYTE*>(pds->dsBm.bmBits);
}

TEST_F(BitmapUtilsTest, SectionsFromBytes)
{
    Picture pic;
    {
        GdiObject upright(CBitmapUtils_CreateDIBitmapFromBytes(16, 16, 1, 8, pic.colors, 256, pic.pixels, TRUE));
        DIBSECTION ds;
        const BYTE* p = SectionBits(upright.bmp(), &ds);
        ASSERT_NE(nullptr, p);
        EXPECT_EQ(8, ds.dsBm.bmBitsPixel);
        // With TRUE the rows are turned over: stored row 15, which starts at byte 15 * 16 = 240,
        // must come first, and stored row 0 last. With FALSE, further down, the 256 bytes must
        // arrive in their stored order.
        EXPECT_EQ(0, std::memcmp(p, pic.pixels + 15 * 16, 16)) << "first row is the last stored row";
        EXPECT_EQ(0, std::memcmp(p + 15 * 16, pic.pixels, 16));
        // Top-down: the top row of the picture holds the indices 240 ..
        std::vector<DWORD> shown = GraphicsTest::ReadPixels(upright.bmp());
        ASSERT_EQ(256u, shown.size());
        EXPECT_EQ((240u / 2) << 16 | (255u - 240u) << 8 | 240u, shown[0]);
    }
    {
        GdiObject asStored(CBitmapUtils_CreateDIBitmapFromBytes(16, 16, 1, 8, pic.colors, 256, pic.pixels, FALSE));
        DIBSECTION ds;
        const BYTE* p = SectionBits(asStored.bmp(), &ds);
        ASSERT_NE(nullptr, p);
        EXPECT_EQ(0, std::memcmp(p, pic.pixels, 256));
    }
    {
        // A 1-bit mask of 16 x 16: 16 rows of 4 bytes.
        BYTE mask[64];
        // 13 is odd, so the 64 values i * 13 + 1 stay distinct after the cut to a byte. A swapped
        // row or a shifted byte therefore shows in the comparison.
        for (int i = 0; i < 64; ++i)
            mask[i] = static_cast<BYTE>(i * 13 + 1);
        const BYTE mono[8] = {0, 0, 0, 0, 255, 255, 255, 0};
        GdiObject section(CBitmapUtils_CreateDIBitmapFromBytes(16, 16, 1, 1, mono, 2, mask, FALSE));
        DIBSECTION ds;
        const BYTE* p = SectionBits(section.bmp(), &ds);
        ASSERT_NE(nullptr, p);
        EXPECT_EQ(0, std::memcmp(p, mask, 64));
    }
    {
        // 4 bits: the section has its size and colours, but no pixels are copied.
        GdiObject section(CBitmapUtils_CreateDIBitmapFromBytes(16, 16, 1, 4, pic.colors, 16, pic.pixels, TRUE));
        DIBSECTION ds;
        const BYTE* p = SectionBits(section.bmp(), &ds);
        ASSERT_NE(nullptr, p);
        EXPECT_EQ(16, ds.dsBm.bmWidth);
        EXPECT_EQ(16, ds.dsBm.bmHeight);
        EXPECT_EQ(4, ds.dsBm.bmBitsPixel);
        // A row of 16 pixels at 4 bits takes 8 bytes, already a multiple of 4, so the 16 rows are
        // 128 bytes without padding.
        for (int i = 0; i < 8 * 16; ++i)
            ASSERT_EQ(0, p[i]) << i;
    }
    EXPECT_EQ(L"", _console.Text());
}

TEST_F(BitmapUtilsTest, DeviceBitmapsAndRefusals)
{
    Picture pic;
    HDC hdc = ::GetDC(NULL);
    GdiObject ddb(CBitmapUtils_CreateDDBitmapFromBytes(hdc, 16, 16, 1, 8, pic.colors, 256, pic.pixels, TRUE));
    ::ReleaseDC(NULL, hdc);
    // The screen DC is released before this check, because a failing ASSERT leaves the test at
    // once and would skip the release.
    ASSERT_NE(nullptr, ddb.h);
    DIBSECTION ds;
    // The buffer has room for a DIBSECTION, yet a device bitmap fills just the leading BITMAP
    // part, and the returned size tells the two kinds apart.
    EXPECT_EQ(static_cast<int>(sizeof(BITMAP)), ::GetObjectW(ddb.h, sizeof(ds), &ds)) << "not a DIB section";
    EXPECT_TRUE(Quor::CBitmap::MatchesScreenDeviceFormat(ddb.bmp()));

    // The DC, the colours and the pixels are all NULL here, but the exact text expected next names
    // the colours alone: that argument is reported and nothing after it.
    EXPECT_EQ(nullptr, CBitmapUtils_CreateDDBitmapFromBytes(NULL, 16, 16, 1, 8, NULL, 256, NULL, TRUE));
    EXPECT_EQ(L"Utils_CreateDDBitmapFromBits: The 'pbColorBytes' argument must not be NULL!\n", Errors());
    _console.Clear();
    EXPECT_EQ(nullptr, CBitmapUtils_CreateDIBitmapFromBytes(16, 16, 1, 8, pic.colors, 256, NULL, TRUE));
    EXPECT_EQ(L"Utils_CreateDIBitmapFromBits: The 'pbPixelBytes' argument must not be NULL!\n", Errors());
    _console.Clear();
    // The table really has 300 entries, so the call is refused for the count and not for memory
    // that is too short.
    static BYTE manyColors[300 * 4] = {};
    EXPECT_EQ(nullptr, CBitmapUtils_CreateDIBitmapFromBytes(16, 16, 1, 8, manyColors, 300, pic.pixels, TRUE));
    EXPECT_EQ(L"Create bitmap from bits failed! The color count '300' is above 256.\n", Errors());
    _console.Clear();
    EXPECT_EQ(nullptr, CBitmapUtils_CreateDIBitmapFromBytes(0, 16, 1, 8, pic.colors, 256, pic.pixels, TRUE));
    EXPECT_EQ(0u, _console.Text().find(L"Create bitmap from bits failed!"));
}

// The bytes of a BMP file of a 16 x 16, 256-colour picture: 1334 bytes.
std::vector<BYTE> BmpFile()
{
    Picture pic;
    std::vector<BYTE> file(54, 0);
    // Writes the low bytes of v in little-endian order, as BMP headers need: 1334 is 0x0536 and
    // becomes 36 05 00 00. The offset must lie within the 54 header bytes, since the vector has
    // not grown yet.
    auto Put = [&](size_t offset, DWORD v, int size) {
        for (int k = 0; k < size; ++k)
            file[offset + k] = static_cast<BYTE>(v >> (8 * k));
    };
    file[0] = 'B';
    file[1] = 'M';
    Put(2, 1334, 4);
    // The pixel data begins after 14 bytes of file header, 40 of info header and 256 * 4 of
    // colours: 54 + 1024 = 1078. The 256 pixel bytes then bring the size to 1334. This field and
    // the sizes must change together.
    Put(10, 1078, 4);
    Put(14, 40, 4);
    Put(18, 16, 4);
    Put(22, 16, 4);
    Put(26, 1, 2);
    Put(28, 8, 2);
    Put(34, 256, 4);
    Put(46, 256, 4);
    Put(50, 256, 4);
    file.insert(file.end(), pic.colors, pic.colors + 1024);
    file.insert(file.end(), pic.pixels, pic.pixels + 256);
    return file;
}

// Matches do not overlap, as the search resumes behind each one: "aa" is found twice in "aaaa".
// The sought text must not be empty, or the position would never move on.
size_t Count(const std::wstring& text, const std::wstring& what)
{
    size_t n = 0;
    for (size_t pos = text.find(what); pos != std::wstring::npos; pos = text.find(what, pos + what.size()))
        ++n;
    return n;
}

// Lines of the array declared by the text starting at wszDeclaration, up to " };".
std::vector<std::wstring> ArrayLines(const std::wstring& text, const std::wstring& declaration)
{
    std::vector<std::wstring> lines;
    size_t start = text.find(declaration);
    if (start == std::wstring::npos)
        return lines;
    start += declaration.size();
    // If the closing mark is absent, end is npos and the body runs to the end of the text, because
    // substr limits the length itself.
    size_t end = text.find(L" };\n", start);
    std::wstring body = text.substr(start, end - start);
    size_t pos = 0;
    // The piece after the last newline counts as a line too, even when it is empty. In the report
    // that piece is the indentation before the closing brace, so the line counts below are one
    // above the number of value lines.
    while (pos <= body.size()) {
        size_t nl = body.find(L'\n', pos);
        lines.push_back(body.substr(pos, nl == std::wstring::npos ? std::wstring::npos : nl - pos));
        if (nl == std::wstring::npos)
            break;
        pos = nl + 1;
    }
    return lines;
}

TEST_F(BitmapUtilsTest, InspectionReport)
{
    std::vector<BYTE> file = BmpFile();
    ASSERT_EQ(1334u, file.size());
    // For an accepted picture the result is the number of input bytes, not the length of the
    // report.
    EXPECT_EQ(1334, CBitmapUtils_InspectBitmapBytes(file.data(), static_cast<UINT>(file.size())));
    std::wstring text = _console.Text();
    EXPECT_EQ(0u, text.find(L"\nFile type       ( 2 BYTES):   BM    (expected is 'BM')\n"
                            L"File size       ( 4 BYTES):   1334\n"
                            L"Reserved 1      ( 2 BYTES):   0     (expected is 0)\n"));
    EXPECT_NE(std::wstring::npos, text.find(L"Bits per pixel  ( 2 BYTES):   8     (expected is 8 or 1)\n"));
    EXPECT_EQ(L"Color planes    ( 2 BYTES):   1     (expected is 1)\nBits per pixel  ( 2 BYTES):   8     (expected is 8 "
              L"or 1)\n",
              _console.TextIn(Quor::QUOR_COLOR_VALUE));
    // The part before the colour array has 17 newlines. One of them opens the report, which leaves
    // 16 for the header lines.
    EXPECT_EQ(16u, Count(text.substr(0, text.find(L"\nWORD colorCount")), L"\n") - 1) << "sixteen header lines";
    EXPECT_NE(std::wstring::npos, text.find(L"\nWORD colorCount = 256;\nBYTE colorBits[1024] = {\n    /*B*/0, /*G*/255, /*R*/0, /*x*/0,"));
    EXPECT_EQ(256u, Count(text, L"/*B*/"));
    std::vector<std::wstring> colorLines = ArrayLines(text, L"BYTE colorBits[1024] = {\n");
    // 128 lines of 8 values, then the line of the closing brace.
    ASSERT_EQ(129u, colorLines.size());
    EXPECT_EQ(L"   ", colorLines[128]);
    std::vector<std::wstring> pixelLines = ArrayLines(text, L"BYTE pixelBits[1024] = {\n");
    ASSERT_EQ(17u, pixelLines.size());
    EXPECT_EQ(L"   ", pixelLines[16]);
    EXPECT_EQ(L"      0,   1,   2,   3,   4,   5,   6,   7,   8,   9,  10,  11,  12,  13,  14,  15,", pixelLines[0]);
    EXPECT_EQ(L"    240, 241, 242, 243, 244, 245, 246, 247, 248, 249, 250, 251, 252, 253, 254, 255", pixelLines[15]);
    EXPECT_EQ(L" /*B*/255, /*G*/0, /*R*/127, /*x*/0", colorLines[127].substr(colorLines[127].size() - 35));
    EXPECT_EQ(text.size() - 4, text.rfind(L" };\n"));
}

TEST_F(BitmapUtilsTest, InspectionRefusals)
{
    std::vector<BYTE> file = BmpFile();
    // Windows 2.x header.
    std::vector<BYTE> old = file;
    // Byte 14 is the low byte of the info header's size and the three bytes above it are zero, so
    // this single change makes the size 12.
    old[14] = 12;
    int n = CBitmapUtils_InspectBitmapBytes(old.data(), static_cast<UINT>(old.size()));
    EXPECT_EQ(L"This is a DIB (device independent bitmap) using the Windows 2.x file format and can't be processed!\n",
              _console.Text());
    // After this refusal the result is the length of the message in characters, unlike the byte
    // count of an accepted picture.
    EXPECT_EQ(static_cast<int>(_console.Text().size()), n);
    _console.Clear();
    old[14] = 0;
    CBitmapUtils_InspectBitmapBytes(old.data(), static_cast<UINT>(old.size()));
    EXPECT_EQ(0u, _console.Text().find(L"This is a DDB (device dependent bitmap) using the Windows 1.x file format"));

    // Input shorter than the headers: refused, nothing read past it.
    _console.Clear();
    // 53 bytes is one less than the 14 + 40 bytes of the two headers, the longest input that is
    // still too short for them.
    std::vector<BYTE> shortInput(file.begin(), file.begin() + 53);
    CBitmapUtils_InspectBitmapBytes(shortInput.data(), 53);
    EXPECT_NE(L"", Errors());
    EXPECT_EQ(std::wstring::npos, _console.Text().find(L"File type"));
    _console.Clear();
    CBitmapUtils_InspectBitmapBytes(NULL, 1334);
    EXPECT_NE(L"", Errors());

    // Bytes beyond the data end are written without commas; a data offset beyond the input ends
    // the walk at the input's end.
    _console.Clear();
    std::vector<BYTE> lying = file;
    // Setting the three low bytes turns the offset 1078 into 0x00FFFFFF, over 16 million, while
    // the input still has 1334 bytes.
    lying[10] = 0xFF;
    lying[11] = 0xFF;
    lying[12] = 0xFF; // data offset far beyond the input
    EXPECT_EQ(1334, CBitmapUtils_InspectBitmapBytes(lying.data(), static_cast<UINT>(lying.size())));

    // Files.
    _console.Clear();
    // A file that cannot be opened gives -1, which no byte count can equal.
    EXPECT_EQ(-1, CBitmapUtils_InspectBitmapFile(L"Z:\\no\\such\\file.bmp"));
    EXPECT_NE(std::wstring::npos, Errors().find(L"Unable to open the file"));
    QuorTest::TempDir dir;
    const std::wstring path = dir.File(L"graphics-inspect.bmp");
    ASSERT_TRUE(QuorTest::WriteFileBytes(path, file.data(), file.size()));
    _console.Clear();
    EXPECT_EQ(1334, CBitmapUtils_InspectBitmapFile(path.c_str()));
    EXPECT_EQ(256u, Count(_console.Text(), L"/*B*/"));
}

} // namespace
