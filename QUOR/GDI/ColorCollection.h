// ColorCollection.h - reduction colours read from pixel rows, and the distinct colours and
// palette indices a picture uses.
#pragma once

#include <windows.h>

#include "QUOR/GDI/KeptMemory.h"

#include <vector>

namespace Quor {

// A reduction colour is (alpha << 24) | (blue << 16) | (green << 8) | red.
typedef std::vector<DWORD> ColorList;
typedef std::vector<BYTE> IndexList;

// The reduction colour of the pixel at column x of row y (4, 3 or 2 bytes per pixel; other
// sizes read 0).
DWORD Utils_ReadReductionColor(const BYTE* pPixels, int nBytesPerPixel, int x, int y, int nBytesPerRow);

// Rows of 16-bit pixels with the given red, green and blue masks to rows of blue, green, red bytes,
// each 5- or 6-bit channel expanded with the library's channel scaling.
void Utils_Expand16BitRows(const BYTE* pSource, int nSourceStride, const DWORD* pMasks, int nWidth, int nHeight,
                           BYTE* pTarget, int nTargetStride);

// Distinct colours in order of first appearance (rows from the first stored row). Empty for
// NULL pixels.
ColorList Utils_CollectDistinctColors(const BYTE* pPixels, int nBytesPerPixel, int nWidth, int nHeight,
                                      int nBytesPerRow);

// The same colours in descending order, as the quantiser sorts them: collected in a hash set while
// they are few, past that by sorting every pixel's colour (smaller pictures) or in presence bits
// of the colour cube (larger ones).
ColorList Utils_CollectDistinctColorsDescending(const BYTE* pPixels, int nBytesPerPixel, int nWidth, int nHeight,
                                                int nBytesPerRow);

// Distinct palette indices of 1-, 4- or 8-bit rows (4-byte padded), in order of first
// appearance. Empty for NULL bits. Never throws.
IndexList Utils_CollectUsedColorIndices(const BYTE* bits, int bitCount, int width, int height);

namespace ReductionDetail {

// Working lists of the reduction, in kept memory.
typedef KeptVector<DWORD> KeptColors;

// Utils_CollectDistinctColorsDescending into a working list.
void CollectDistinctColorsDescending(const BYTE* pPixels, int nBytesPerPixel, int nWidth, int nHeight,
                                     int nBytesPerRow, KeptColors& colors);

} // namespace ReductionDetail

} // namespace Quor
