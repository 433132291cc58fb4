// ColorReduction.h - reduction of true-colour pixels to 16 or 256 palette colours, and the
// colours a 16-bit screen keeps. Includes the headers of the reduction's steps (collection,
// thinning, nearest colour), so that one include gives the whole of it.
#pragma once

#include <windows.h>

#include "QUOR/GDI/ColorCollection.h"
#include "QUOR/GDI/ColorThinning.h"
#include "QUOR/GDI/NearestColorFinder.h"

namespace Quor {

// Reduce to 16 / 256 colours: the target pixels (4-byte-padded rows of 4 / 8 bits) and the
// colour table (16 / 256 entries, those beyond the colours found zeroed). False without doing
// anything when a pointer is NULL.
bool Utils_QuantizeTo4bpp(const BYTE* pPixels, int nBytesPerPixel, int nWidth, int nHeight, int nBytesPerRow,
                          BYTE* pTargetPixels, RGBQUAD* pTargetColorTable);
bool Utils_QuantizeTo8bpp(const BYTE* pPixels, int nBytesPerPixel, int nWidth, int nHeight, int nBytesPerRow,
                          BYTE* pTargetPixels, RGBQUAD* pTargetColorTable);

// The colours (blue in the low byte, the high byte ignored) as they come back from the screen's
// format through the conversions a copy and a paste make: unchanged from 24 bits up, fewer
// channel bits on a 16-bit screen. pKept receives nCount colours (the high byte 0); on failure
// (no screen-format conversion, as on a palette screen) they are the colours unchanged and the
// answer is false.
bool Utils_GetScreenKeptColors(const DWORD* pColors, int nCount, DWORD* pKept);

} // namespace Quor
