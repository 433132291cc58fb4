/*
 * Turns picture models into the bytes of an icon file and reads icon files back as models, so a
 * test can state the cells it expects and compare them with what was saved. Writing goes from a
 * model through packed colour and mask rows to one bitmap per image, then behind a directory of
 * entries. Reading back has two independent routes, the QUOR library and the system's LoadImageW,
 * and both end in the same cell-by-cell comparison. Models and the packed rows hold the top row
 * first; only the bitmaps written for the file are turned upside down.
 */
#include "tests/e2e/IconModel.h"

#include <cstring>
#include <sstream>

#include "QUOR/QUOR.h"
#include "tests/common/ThrownText.h"

namespace EndToEnd {

namespace {

// Rows are padded to a multiple of four bytes, as device-independent bitmaps require. A 20-cell
// row at 4 bits has 80 bits: (80 + 31) / 32 gives 3 DWORDs, so 12 bytes although 10 carry pixels.
size_t ColorStride(int nWidth, int nBitCount) { return (size_t)((nWidth * nBitCount + 31) / 32) * 4; }
// The same rounding at one bit per cell: 20 cells take 4 bytes, 48 cells take 8.
size_t MaskStride(int nWidth) { return (size_t)((nWidth + 31) / 32) * 4; }

// Writes the low byte first, as the icon format wants it. PutDword builds on this by putting the
// low word first.
void PutWord(std::string& s, WORD w)
{
    s.push_back((char)(w & 0xFF));
    s.push_back((char)(w >> 8));
}

void PutDword(std::string& s, DWORD dw)
{
    PutWord(s, (WORD)(dw & 0xFFFF));
    PutWord(s, (WORD)(dw >> 16));
}

// The colour rows (top row first) of a model as an image record stores them.
std::vector<BYTE> ColorRows(const ImageModel& image)
{
    size_t nStride = ColorStride(image.nWidth, image.nBitCount);
    std::vector<BYTE> rows(nStride * image.nHeight, 0);
    for (int y = 0; y < image.nHeight; y++) {
        BYTE* pRow = &rows[y * nStride];
        for (int x = 0; x < image.nWidth; x++) {
            DWORD v = image.Pixel(x, y);
            // Two cells share a byte, the even column in the high half. Cell 5 with value 12 puts
            // 0x0C into the low half of byte 2. The OR keeps the neighbour's half and relies on
            // the rows starting as zeros.
            if (image.nBitCount == 4)
                pRow[x / 2] |= (BYTE)(x % 2 ? (v & 0x0F) : (v & 0x0F) << 4);
            else
                std::memcpy(pRow + 4 * x, &v, 4);
        }
    }
    return rows;
}

// One bit per cell, the leftmost cell in the highest bit: column 10 sets 0x20 in byte 1. A set bit
// marks the cell as transparent, and padding bits stay zero.
std::vector<BYTE> MaskRows(const ImageModel& image)
{
    size_t nStride = MaskStride(image.nWidth);
    std::vector<BYTE> rows(nStride * image.nHeight, 0);
    for (int y = 0; y < image.nHeight; y++)
        for (int x = 0; x < image.nWidth; x++)
            if (image.Mask(x, y))
                rows[y * nStride + x / 8] |= (BYTE)(0x80 >> (x % 8));
    return rows;
}

// The bitmap of one image as an icon file holds it: header with doubled height, palette, colour
// rows and mask rows, bottom row first.
std::string ImageBitmap(const ImageModel& image)
{
    std::string s;
    size_t nColorStride = ColorStride(image.nWidth, image.nBitCount);
    size_t nMaskStride = MaskStride(image.nWidth);
    // From here the fields follow the order of a BITMAPINFOHEADER, whose size is these 40 bytes;
    // moving a line shifts every later field.
    PutDword(s, 40);
    PutDword(s, (DWORD)image.nWidth);
    PutDword(s, (DWORD)(2 * image.nHeight));
    PutWord(s, 1);
    PutWord(s, (WORD)image.nBitCount);
    PutDword(s, BI_RGB);
    // The size covers colour and mask rows together. A 16 x 16 image at 4 bits gives (8 + 4) * 16
    // = 192.
    PutDword(s, (DWORD)((nColorStride + nMaskStride) * image.nHeight));
    // Both resolutions, the number of colours used and the number of important ones. Zero colours
    // used means the full table for the depth, so a 4-bit image must be followed by 16 palette
    // entries.
    for (int i = 0; i < 4; i++)
        PutDword(s, 0);
    // Entries are 0x00RRGGBB, so low byte first they come out as blue, green, red, reserved, the
    // layout of an RGBQUAD. A 32-bit model has an empty palette unless a test fills it, and then
    // nothing is written here.
    for (DWORD dw : image.palette)
        PutDword(s, dw);
    std::vector<BYTE> colors = ColorRows(image);
    std::vector<BYTE> masks = MaskRows(image);
    for (int y = image.nHeight - 1; y >= 0; y--)
        s.append((const char*)&colors[y * nColorStride], nColorStride);
    for (int y = image.nHeight - 1; y >= 0; y--)
        s.append((const char*)&masks[y * nMaskStride], nMaskStride);
    return s;
}

std::string Hex(DWORD dw)
{
    std::ostringstream s;
    s << "0x" << std::hex << dw;
    return s.str();
}

// The first cell where the colours (as the compare function sees them) or the masks differ, and
// how many cells differ.
template <class Colors, class Masks>
::testing::AssertionResult CompareCells(const ImageModel& image, const char* szWhat, Colors colorAt, Masks maskAt)
{
    std::ostringstream first;
    int nDiffering = 0;
    for (int y = 0; y < image.nHeight; y++) {
        for (int x = 0; x < image.nWidth; x++) {
            DWORD dwExpected = 0;
            DWORD dwSeen = 0;
            // The colour function fills in both values even when they agree, and its result
            // decides whether the colour or the mask gets reported.
            bool bColor = colorAt(x, y, &dwExpected, &dwSeen);
            BYTE bSeen = maskAt(x, y);
            if (bColor && bSeen == image.Mask(x, y))
                continue;
            // Only the first differing cell is described; later ones just raise the count, which
            // keeps the message short when a whole image is wrong.
            if (nDiffering++ > 0)
                continue;
            if (!bColor)
                first << szWhat << ": pixel (" << x << ", " << y << ") is " << Hex(dwSeen) << ", expected "
                      << Hex(dwExpected);
            else
                first << szWhat << ": mask of (" << x << ", " << y << ") is " << (int)bSeen << ", expected "
                      << (int)image.Mask(x, y);
        }
    }
    if (nDiffering == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << first.str() << " (" << nDiffering << " cells differ)";
}

} // namespace

// Each cell starts with the fill value and a clear mask bit, that is opaque. The fill is a palette
// index at 4 bits and a whole ARGB value at 32 bits.
ImageModel::ImageModel(int nWidth_, int nHeight_, int nBitCount_, DWORD dwFill)
    : nWidth(nWidth_), nHeight(nHeight_), nBitCount(nBitCount_),
      pixels((size_t)nWidth_ * nHeight_, dwFill), masks((size_t)nWidth_ * nHeight_, 0)
{
    if (nBitCount == 4)
        palette = StandardPalette16();
}

// Gives the visible colour without the alpha byte, looked up in the model's own palette at 4 bits,
// so a test that swaps palette entries gets the swapped colours.
DWORD ImageModel::Rgb(int x, int y) const
{
    DWORD v = Pixel(x, y);
    return (nBitCount == 4 ? palette[v & 0x0F] : v) & 0x00FFFFFF;
}

std::vector<DWORD> StandardPalette16()
{
    // The order matters: the fixture's index constants count on it, such as 1 for maroon, 12 for
    // blue and 15 for white.
    return {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0x808080,
            0xC0C0C0, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
}

std::string IconFileBytes(const std::vector<ImageModel>& images, bool bRealWorldEntries,
                          const std::vector<std::string>& extraEntries)
{
    std::vector<std::string> data;
    for (const ImageModel& image : images)
        data.push_back(ImageBitmap(image));
    for (const std::string& extra : extraEntries)
        data.push_back(extra);
    std::string s;
    PutWord(s, 0);
    PutWord(s, 1);
    PutWord(s, (WORD)data.size());
    // The first bitmap lies behind the 6-byte file header and 16 bytes per entry, so at 38 for two
    // images. The count includes the extra entries.
    DWORD dwOffset = (DWORD)(6 + 16 * data.size());
    for (size_t i = 0; i < data.size(); i++) {
        // Extra entries come after the models and have none of their own, so the directory
        // announces them as 32 x 32 at 32 bits, whatever their bytes hold.
        const ImageModel* pImage = i < images.size() ? &images[i] : NULL;
        int nWidth = pImage ? pImage->nWidth : 32;
        int nHeight = pImage ? pImage->nHeight : 32;
        int nBitCount = pImage ? pImage->nBitCount : 32;
        // The directory has one byte for each side. A side of 256 is stored as 0, which the icon
        // format reads as 256.
        s.push_back((char)(nWidth & 0xFF));
        s.push_back((char)(nHeight & 0xFF));
        s.push_back((char)(nBitCount == 4 ? 16 : 0));
        s.push_back(0);
        // With bRealWorldEntries the planes and bit count stay zero, so the depth stands only in
        // the bitmap's own header.
        PutWord(s, bRealWorldEntries ? 0 : 1);
        PutWord(s, bRealWorldEntries ? 0 : (WORD)nBitCount);
        PutDword(s, (DWORD)data[i].size());
        PutDword(s, dwOffset);
        dwOffset += (DWORD)data[i].size();
    }
    // The data must follow in the same order in which the offsets were added up above.
    for (const std::string& d : data)
        s += d;
    return s;
}

bool ReadWithLibrary(const std::wstring& strPath, std::vector<ImageModel>* pImages, std::string* pError)
{
    pImages->clear();
    Quor::CIcon* pIcon = NULL;
    // A throwing constructor leaves pIcon NULL, and the caught text becomes part of the error
    // instead of ending the test.
    std::wstring strThrown = QuorTest::ThrownText([&] { pIcon = CIcon_ConstructFromFile(strPath.c_str()); });
    if (!pIcon) {
        *pError = "the library does not read the file: " + std::string(strThrown.begin(), strThrown.end());
        return false;
    }
    // A failure inside the loop leaves it with break rather than return, so that the icon is still
    // destructed. Images read before the failure stay in the list.
    bool bRead = true;
    for (int i = 0; i < CIcon_GetImageCount(pIcon); i++) {
        const ICONIMAGE* pImage = CIcon_GetImage(pIcon, i);
        WORD wBitCount = pImage ? pImage->iiHeader.biBitCount : 0;
        if (!pImage || (wBitCount != 4 && wBitCount != 32) || (wBitCount == 4 && !pImage->iiColors)) {
            *pError = "image " + std::to_string(i) + " is missing or of a depth the tests do not model";
            bRead = false;
            break;
        }
        ImageModel image(pImage->iiHeader.biWidth, pImage->iiHeader.biHeight, wBitCount, 0);
        if (wBitCount == 4)
            image.palette.assign(pImage->iiColors, pImage->iiColors + 16);
        size_t nColorStride = ColorStride(image.nWidth, wBitCount);
        size_t nMaskStride = MaskStride(image.nWidth);
        for (int y = 0; y < image.nHeight; y++) {
            // Rows are taken from the top down, in contrast to the bottom-first order ImageBitmap
            // writes into the file.
            const BYTE* pRow = pImage->iiXOR + y * nColorStride;
            for (int x = 0; x < image.nWidth; x++) {
                // Reverses the packing of ColorRows: a byte 0x1F holds 1 for the even column and
                // 15 for the odd one.
                if (wBitCount == 4)
                    image.Pixel(x, y) = x % 2 ? (pRow[x / 2] & 0x0F) : (pRow[x / 2] >> 4);
                else
                    std::memcpy(&image.Pixel(x, y), pRow + 4 * x, 4);
                image.Mask(x, y) = (BYTE)((pImage->iiAND[y * nMaskStride + x / 8] >> (7 - x % 8)) & 1);
            }
        }
        pImages->push_back(image);
    }
    CIcon_Destruct(pIcon);
    return bRead;
}

::testing::AssertionResult ReaderSees(const std::wstring& strPath, const std::vector<ImageModel>& images)
{
    std::vector<ImageModel> read;
    std::string strError;
    if (!ReadWithLibrary(strPath, &read, &strError))
        return ::testing::AssertionFailure() << strError;
    // The counts have to agree before the loop, which uses the same index for both lists.
    if (read.size() != images.size())
        return ::testing::AssertionFailure() << "the file holds " << read.size() << " images, expected "
                                             << images.size();
    for (size_t i = 0; i < images.size(); i++) {
        const ImageModel& image = images[i];
        const ImageModel& seen = read[i];
        // Equal sizes and depth are a condition for the comparisons below, which use the expected
        // image's coordinates and palette indexes on the image read.
        if (seen.nWidth != image.nWidth || seen.nHeight != image.nHeight || seen.nBitCount != image.nBitCount)
            return ::testing::AssertionFailure() << "image " << i << " is " << seen.nWidth << " x " << seen.nHeight
                                                 << " at " << seen.nBitCount << " bits per pixel";
        // The top byte of an entry is reserved and carries no colour, so it is left out.
        for (size_t k = 0; k < image.palette.size(); k++)
            if ((seen.palette[k] & 0xFFFFFF) != (image.palette[k] & 0xFFFFFF))
                return ::testing::AssertionFailure() << "image " << i << " has another palette entry " << k;
        std::string strWhat = "image " + std::to_string(i) + " as the library reads it";
        ::testing::AssertionResult result = CompareCells(
            image, strWhat.c_str(),
            [&](int x, int y, DWORD* pExpected, DWORD* pSeen) {
                *pSeen = seen.Pixel(x, y);
                *pExpected = image.Pixel(x, y);
                // At 4 bits this compares palette indexes, not colours: another index with the
                // same colour counts as a difference.
                return *pSeen == *pExpected;
            },
            [&](int x, int y) { return seen.Mask(x, y); });
        if (!result)
            return result;
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult SystemLoaderSees(const std::wstring& strPath, const ImageModel& image)
{
    // The wanted size is passed on, so that from a file with several images the system picks the
    // one that fits the model.
    HICON hIcon = (HICON)::LoadImageW(NULL, strPath.c_str(), IMAGE_ICON, image.nWidth, image.nHeight, LR_LOADFROMFILE);
    if (!hIcon)
        return ::testing::AssertionFailure() << "LoadImageW refuses the file (error " << ::GetLastError() << ")";
    ICONINFO info = {};
    bool bInfo = ::GetIconInfo(hIcon, &info) != FALSE;
    std::vector<DWORD> colors((size_t)image.nWidth * image.nHeight, 0);
    std::vector<BYTE> masks(MaskStride(image.nWidth) * image.nHeight, 0);
    bool bBits = false;
    if (bInfo && info.hbmColor && info.hbmMask) {
        HDC hdc = ::GetDC(NULL);
        // GetDIBits writes a colour table behind the header for the 1-bit mask, hence the room for
        // two colours.
        struct {
            BITMAPINFOHEADER header;
            RGBQUAD colors[2];
        } bmi = {};
        bmi.header.biSize = sizeof(BITMAPINFOHEADER);
        bmi.header.biWidth = image.nWidth;
        // A negative height asks for the top row first, so that row y of the buffers is row y of
        // the model.
        bmi.header.biHeight = -image.nHeight;
        bmi.header.biPlanes = 1;
        bmi.header.biBitCount = 32;
        bmi.header.biCompression = BI_RGB;
        bBits = ::GetDIBits(hdc, info.hbmColor, 0, image.nHeight, colors.data(), (BITMAPINFO*)&bmi,
                            DIB_RGB_COLORS) == image.nHeight;
        // The same header serves for the mask, now at one bit per cell with rows as long as
        // MaskStride says.
        bmi.header.biBitCount = 1;
        bBits = bBits && ::GetDIBits(hdc, info.hbmMask, 0, image.nHeight, masks.data(), (BITMAPINFO*)&bmi,
                                     DIB_RGB_COLORS) == image.nHeight;
        ::ReleaseDC(NULL, hdc);
    }
    // GetIconInfo hands out copies of both bitmaps that the caller has to delete, apart from
    // destroying the icon. The result is checked only after this, so a failed read releases them
    // too.
    if (info.hbmColor)
        ::DeleteObject(info.hbmColor);
    if (info.hbmMask)
        ::DeleteObject(info.hbmMask);
    ::DestroyIcon(hIcon);
    if (!bBits)
        return ::testing::AssertionFailure() << "the loaded icon's bitmaps cannot be read";
    std::string strWhat = std::to_string(image.nWidth) + " x " + std::to_string(image.nHeight) +
                          " image as LoadImageW gives it";
    size_t nMaskStride = MaskStride(image.nWidth);
    return CompareCells(
        image, strWhat.c_str(),
        [&](int x, int y, DWORD* pExpected, DWORD* pSeen) {
            // A palette image's colour bitmap has no alpha; a 32-bit one keeps its own.
            DWORD dwKeep = image.nBitCount == 32 ? 0xFFFFFFFF : 0x00FFFFFF;
            *pSeen = colors[(size_t)y * image.nWidth + x] & dwKeep;
            *pExpected = image.nBitCount == 32 ? image.Pixel(x, y) : image.Rgb(x, y);
            return *pSeen == *pExpected;
        },
        [&](int x, int y) { return (BYTE)((masks[y * nMaskStride + x / 8] >> (7 - x % 8)) & 1); });
}

} // namespace EndToEnd
