// ImageData.h - the table of built-in images and a small independent decoder for the tests.
#pragma once

#include "QUOR/QUOR.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace ImagesTest {

typedef const BYTE* (*BytesGetter)();
typedef int (*CountGetter)();

// nSize is both width and height.
struct IconEntry {
    const char* szName;
    BytesGetter pfnBytes;
    CountGetter pfnByteCount;
    int nSize;
    WORD wPlanes;
};

// The size is pasted into the function names, so it must be a plain literal: ICON_ROW(COPY, 13, 1)
// gives "COPY_13", ICO_COPY_13_Bytes, ICO_COPY_13_ByteCount, 13, 1.
#define ICON_ROW(name, size, planes) {#name "_" #size, ICO_##name##_##size##_Bytes, ICO_##name##_##size##_ByteCount, size, planes}

// Every icon with its size and the planes value its directory entry carries.
inline const std::vector<IconEntry>& Icons()
{
    static const std::vector<IconEntry> s_icons = {
        ICON_ROW(CLOCKWISE, 16, 0),   ICON_ROW(COPY, 13, 1),     ICON_ROW(COPY, 16, 1),
        ICON_ROW(COUNTERCLOCKWISE, 16, 0),                       ICON_ROW(ERAZER, 16, 0),
        ICON_ROW(EXIT, 13, 0),        ICON_ROW(FILLER, 16, 0),   ICON_ROW(INFO, 16, 1),
        ICON_ROW(NEW2, 13, 0),        ICON_ROW(NEW2, 16, 1),     ICON_ROW(OPEN2, 13, 0),
        ICON_ROW(OPEN2, 16, 1),       ICON_ROW(PASTE, 13, 1),    ICON_ROW(PASTE, 16, 1),
        ICON_ROW(PEN, 16, 0),         ICON_ROW(PIPETTE, 16, 0),  ICON_ROW(REDO, 13, 0),
        ICON_ROW(REDO, 16, 1),        ICON_ROW(SAVEAS, 13, 0),   ICON_ROW(SAVEAS, 16, 0),
        ICON_ROW(SAVE, 13, 0),        ICON_ROW(SAVE, 16, 0),     ICON_ROW(SELECT, 16, 1),
        ICON_ROW(UNDO, 13, 0),        ICON_ROW(UNDO, 16, 1),     ICON_ROW(WIN32SAVEAS, 16, 0),
        ICON_ROW(WIN32SAVE, 16, 0),   ICON_ROW(ZOOMIN, 13, 0),   ICON_ROW(ZOOMIN, 16, 0),
        ICON_ROW(ZOOMOUT, 13, 0),     ICON_ROW(ZOOMOUT, 16, 0),
    };
    return s_icons;
}
#undef ICON_ROW

// The getters of a missing part are null together, so test one before calling it; COUNTERCLOCKWISE
// has neither colours nor a mask of its own.
struct BitmapSet {
    const char* szName;
    BytesGetter pfnColorBits;  // NULL: the set uses another set's colour table
    CountGetter pfnColorCount;
    BytesGetter pfnPixelBits;
    BytesGetter pfnMaskColorBits; // NULL: no mask
    CountGetter pfnMaskColorCount;
    BytesGetter pfnMaskPixelBits;
};

inline const std::vector<BitmapSet>& BitmapSets()
{
    static const std::vector<BitmapSet> s_sets = {
        {"CLOCKWISE", BMP_CLOCKWISE_256_ColorBits, BMP_CLOCKWISE_256_ColorCount, BMP_CLOCKWISE_256_PixelBits,
         nullptr, nullptr, nullptr},
        {"COUNTERCLOCKWISE", nullptr, nullptr, BMP_COUNTERCLOCKWISE_256_PixelBits, nullptr, nullptr, nullptr},
        {"HELP", BMP_HELP_256_ColorBits, BMP_HELP_256_ColorCount, BMP_HELP_256_PixelBits, BMP_HELP_MASK_ColorBits,
         BMP_HELP_MASK_ColorCount, BMP_HELP_MASK_PixelBits},
        {"NEW2", BMP_NEW2_256_ColorBits, BMP_NEW2_256_ColorCount, BMP_NEW2_256_PixelBits, BMP_NEW2_MASK_ColorBits,
         BMP_NEW2_MASK_ColorCount, BMP_NEW2_MASK_PixelBits},
        {"OPEN2", BMP_OPEN2_256_ColorBits, BMP_OPEN2_256_ColorCount, BMP_OPEN2_256_PixelBits,
         BMP_OPEN2_MASK_ColorBits, BMP_OPEN2_MASK_ColorCount, BMP_OPEN2_MASK_PixelBits},
    };
    return s_sets;
}

// Low byte first, read bytewise so that p needs no alignment: 0x3E, 0x01 gives 0x013E, or 318.
inline WORD Word(const BYTE* p) { return (WORD)(p[0] | (p[1] << 8)); }
// Each byte is widened before the shift, since a byte of 0x80 or more moved up by 24 would not fit
// a signed int.
inline DWORD Dword(const BYTE* p) { return (DWORD)p[0] | ((DWORD)p[1] << 8) | ((DWORD)p[2] << 16) | ((DWORD)p[3] << 24); }

// A picture as seen: 0x00RRGGBB for an opaque pixel, kTransparent for a masked one; rows top first.
constexpr uint32_t kTransparent = 0xFF000000u;
// At checks no bounds: x and y must lie in 0 to nSize - 1.
struct Picture {
    int nSize = 0;
    std::vector<uint32_t> pixels;
    uint32_t At(int x, int y) const { return pixels[(size_t)y * nSize + x]; }
    bool operator==(const Picture& o) const { return nSize == o.nSize && pixels == o.pixels; }
};

// Palette entries are stored blue, green, red; the fourth byte is left out, so the result can
// never equal kTransparent. Bytes 0x11, 0x22, 0x33 give 0x332211.
inline uint32_t QuadToRgb(const BYTE* pQuad) { return ((uint32_t)pQuad[2] << 16) | ((uint32_t)pQuad[1] << 8) | pQuad[0]; }

// Decodes the one 4-bit image of a built-in .ico file through its directory entry.
inline Picture DecodeIcon(const BYTE* pb)
{
    Picture pic;
    // The first directory entry follows the 6-byte file header and begins with the width, which is
    // taken for the height too.
    const int n = pb[6];
    // The image offset is 12 bytes into that entry, hence 6 + 12 = 18.
    const DWORD dwOffset = Dword(pb + 18);
    const BYTE* pHeader = pb + dwOffset;
    const BYTE* pPalette = pHeader + 40;
    // A full palette of 16 entries is assumed; the header's own count is not consulted.
    const BYTE* pColors = pPalette + 16 * 4;
    // Rows are padded to whole 32-bit words. For n = 13, 52 bits of colour take 8 bytes and 13
    // mask bits take 4; for n = 16 the strides are the same.
    const int nColorStride = ((n * 4 + 31) / 32) * 4;
    const int nMaskStride = ((n + 31) / 32) * 4;
    const BYTE* pMask = pColors + nColorStride * n;
    pic.nSize = n;
    pic.pixels.resize((size_t)n * n);
    for (int y = 0; y < n; ++y) {
        // Rows are stored bottom first, so the top row y = 0 is read from stored row n - 1.
        const int nStored = n - 1 - y;
        for (int x = 0; x < n; ++x) {
            const BYTE b = pColors[nStored * nColorStride + x / 2];
            // The left pixel of each pair is in the high half of the byte: x = 4 takes the high
            // half of byte 2, x = 5 the low half.
            const int nIndex = (x % 2 == 0) ? (b >> 4) : (b & 0x0F);
            // The leftmost pixel is the highest bit: x = 10 reads byte 1 shifted right by 5.
            const bool bTransparent = (pMask[nStored * nMaskStride + x / 8] >> (7 - x % 8)) & 1;
            pic.pixels[(size_t)y * n + x] = bTransparent ? kTransparent : QuadToRgb(pPalette + 4 * nIndex);
        }
    }
    return pic;
}

// Decodes a 16 x 16 bitmap set (mask optional).
inline Picture DecodeBitmap(const BYTE* pColorTable, const BYTE* pPixels, const BYTE* pMask)
{
    // The pointers lead straight to the data, with no headers to skip. A set without its own
    // colour table needs another set's passed in.
    Picture pic;
    pic.nSize = 16;
    pic.pixels.resize(256);
    for (int y = 0; y < 16; ++y) {
        const int nStored = 15 - y;
        for (int x = 0; x < 16; ++x) {
            // A null mask makes every pixel opaque. Mask rows hold 2 bytes of bits padded to 4,
            // hence the stride.
            const bool bTransparent = pMask && ((pMask[nStored * 4 + x / 8] >> (7 - x % 8)) & 1);
            // One byte per pixel makes a row 16 bytes, which needs no padding.
            pic.pixels[(size_t)y * 16 + x] =
                bTransparent ? kTransparent : QuadToRgb(pColorTable + 4 * pPixels[nStored * 16 + x]);
        }
    }
    return pic;
}

} // namespace ImagesTest
