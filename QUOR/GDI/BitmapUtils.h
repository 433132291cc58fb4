// BitmapUtils.h - bitmaps from BMP-style colour tables and pixel rows, and the inspection of BMP
// file images as source text.
#pragma once

#include <windows.h>

namespace Quor {

// A top-down DIB section (hDC NULL) or a device-dependent bitmap for hDC from colorCount
// RGBQUADs and BMP-style pixel rows (4-byte padded; flipRows turns bottom-up rows upright).
// Pixels are copied for 1 and 8 bits per pixel only. NULL with a console line when refused.
HBITMAP Utils_CreateBitmapFromBits(HDC hDC, int width, int height, WORD planes, WORD bitCount,
                                   const BYTE* colorBytes, WORD colorCount, const BYTE* pixelBytes, BOOL flipRows);

// Writes the headers, the colour table and the pixel bytes of a BMP file image to the console.
// Answers the position where the walk ended, or what the console writer returned for a refused
// input (shorter than 54 bytes, NULL, or of an old file format).
int Utils_InspectBitmapBytes(const BYTE* bmpFileBytes, UINT length);

} // namespace Quor
