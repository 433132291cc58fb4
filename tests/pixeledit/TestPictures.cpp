/*
 * Fills a test image reproducibly: the palette, where there is one, is loaded from the fixed
 * colour table first, then one seeded generator supplies a value and a mask draw for each cell,
 * row by row.
 */
#include "tests/pixeledit/TestPictures.h"

#include <random>

namespace PixelEditTest {

const std::vector<DWORD>& EdgeColors()
{
    static const std::vector<DWORD> s_colors = {
        0x00FF0000, 0xFFFF0000,                                                 // one colour, two top bytes
        0x00404040, 0xFF40403F, 0x00808080, 0x0080807F, 0x80C0C0C0, 0x00C0C0BF, // 192 | 191, 384 | 383, 576 | 575
        0x00000000, 0xFFFFFFFF, 0x0000FF00, 0x000000FF, 0x7F123456, 0x00FEDCBA,
    };
    return s_colors;
}

void DrawPicture(CTestImage& image, unsigned uSeed, int nValues, int nMaskPercent)
{
    const std::vector<DWORD>& edge = EdgeColors();
    const WORD wBits = image.Get()->iiHeader.biBitCount;
    if (image.Get()->iiColors) {
        const int nEntries = wBits == 4 ? 16 : 256;
        // The table has 14 colours, so the index wraps: entry 14 shows edge[0] again.
        for (int i = 0; i < nEntries; ++i)
            image.Palette(i) = edge[(size_t)(i == 1 ? 0 : i) % edge.size()];
    }
    std::mt19937 random(uSeed);
    for (LONG y = 0; y < image.Height(); ++y) {
        for (LONG x = 0; x < image.Width(); ++x) {
            // nValues must not be 0, as it is the divisor here.
            const size_t n = random() % (unsigned)nValues;
            image.SetColor(x, y, wBits == 32 ? edge[n % edge.size()] : (DWORD)n);
            image.SetMask(x, y, (int)(random() % 100) < nMaskPercent ? 1 : 0);
        }
    }
}

} // namespace PixelEditTest
