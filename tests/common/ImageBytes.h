// ImageBytes.h - the pixel rows of an icon image record, for comparisons in the tests.
#pragma once

#include <windows.h>

#include <cstddef>
#include <vector>

#include "QUOR/QUOR.h"

namespace QuorTest {

// Colour rows and mask rows of an image, as far as its header says; empty for NULL.
inline std::vector<BYTE> ImageBytes(const ICONIMAGE* pImage)
{
    std::vector<BYTE> bytes;
    if (!pImage)
        return bytes;
    LONG lWidth = pImage->iiHeader.biWidth;
    LONG lHeight = pImage->iiHeader.biHeight;
    size_t nXorStride = (size_t)((lWidth * pImage->iiHeader.biBitCount + 31) / 32) * 4;
    size_t nAndStride = (size_t)((lWidth + 31) / 32) * 4;
    bytes.insert(bytes.end(), pImage->iiXOR, pImage->iiXOR + nXorStride * lHeight);
    bytes.insert(bytes.end(), pImage->iiAND, pImage->iiAND + nAndStride * lHeight);
    return bytes;
}

} // namespace QuorTest
