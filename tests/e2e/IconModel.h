// IconModel.h - the pixels and masks an icon image is expected to hold, icon files written from
// them, and saved files compared with them through the library's reader and the system's
// LoadImageW.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace EndToEnd {

// One image: palette indexes (4 bits per pixel, with its 16 RGBQUAD palette words) or colour
// values 0xAARRGGBB (32 bits per pixel), and mask bits (1 = transparent), top row first.
struct ImageModel {
    ImageModel(int nWidth, int nHeight, int nBitCount, DWORD dwFill);

    DWORD& Pixel(int x, int y) { return pixels[(size_t)y * nWidth + x]; }
    DWORD Pixel(int x, int y) const { return pixels[(size_t)y * nWidth + x]; }
    BYTE& Mask(int x, int y) { return masks[(size_t)y * nWidth + x]; }
    BYTE Mask(int x, int y) const { return masks[(size_t)y * nWidth + x]; }
    void Set(int x, int y, DWORD dwValue, BYTE bMask = 0)
    {
        Pixel(x, y) = dwValue;
        Mask(x, y) = bMask;
    }
    // The colour a pixel shows, 0x00RRGGBB (the palette entry of its index on a palette image).
    DWORD Rgb(int x, int y) const;

    int nWidth;
    int nHeight;
    int nBitCount;
    std::vector<DWORD> palette;
    std::vector<DWORD> pixels;
    std::vector<BYTE> masks;
};

// The 16-colour palette of new images (black first), as RGBQUAD words.
std::vector<DWORD> StandardPalette16();

// The bytes of an icon file holding the images, then the extra entries' data as they are (a PNG
// image, say). With bRealWorldEntries the directory entries give 0 planes and 0 bits per pixel,
// as many real icons do, so that readers take the depth from the image header.
std::string IconFileBytes(const std::vector<ImageModel>& images, bool bRealWorldEntries,
                          const std::vector<std::string>& extraEntries = {});

// The images of the file as the library's reader gives them (4 or 32 bits per pixel); false with
// the reason when it cannot.
bool ReadWithLibrary(const std::wstring& strPath, std::vector<ImageModel>* pImages, std::string* pError);
// The saved file read with the library's reader holds exactly these images.
::testing::AssertionResult ReaderSees(const std::wstring& strPath, const std::vector<ImageModel>& images);
// LoadImageW, asked for the image's size, gives the image's colours and mask.
::testing::AssertionResult SystemLoaderSees(const std::wstring& strPath, const ImageModel& image);

} // namespace EndToEnd
