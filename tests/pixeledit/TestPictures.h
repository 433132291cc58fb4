// TestPictures.h - pictures for the comparisons of the pixel editor's fast paths with plain
// references: few distinct values, so that regions of one value and ties between neighbours
// occur, colours on both sides of the brightness limits of the transparency marks, top bytes,
// and random masks.
#pragma once

#include "tests/pixeledit/PixelEditTestSupport.h"

#include <windows.h>

#include <vector>

namespace PixelEditTest {

// Colour values (stored order, 0xAARRGGBB): first two that differ only in the top byte, then
// pairs whose brightness (sum of the three low bytes) lies on both sides of each limit of the mark
// pens (192, 384, 576), some with a top byte, then others.
const std::vector<DWORD>& EdgeColors();

// Draws a picture into the image: every cell one of nValues values (palette indices 0 .. nValues
// - 1 at 4 and 8 bits, the first nValues edge colours at 32), a mask bit set with the given
// percentage; the same seed gives the same picture. A palette gets the edge colours, entry 1
// repeating entry 0 so that two indices show one colour.
void DrawPicture(CTestImage& image, unsigned uSeed, int nValues, int nMaskPercent);

} // namespace PixelEditTest
