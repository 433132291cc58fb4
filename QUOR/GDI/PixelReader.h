// PixelReader.h - readers of the pixel sizes the colour reduction takes (4, 3 and 2 bytes) and
// the search for the end of a run of equal pixels; inline, since the reduction's pixel loops
// are built from them.
#pragma once

#include <windows.h>

#include "QUOR/GDI/Bitmap.h"

#include <emmintrin.h>

#include <cstring>
#include <type_traits>

namespace Quor {
namespace ReductionDetail {

// The library's 5- and 6-bit channel scaling as tables, built once.
struct CChannelScale {
    CChannelScale()
    {
        for (int v = 0; v < 32; ++v)
            ab5[v] = Utils_Scale5To8(static_cast<BYTE>(v));
        for (int v = 0; v < 64; ++v)
            ab6[v] = Utils_Scale6To8(static_cast<BYTE>(v));
    }
    BYTE ab5[32];
    BYTE ab6[64];
};

// The tables, built on first use (defined in ColorCollection.cpp).
const CChannelScale& ChannelScale();

// Reads pixels of N bytes: Key gives a value that is equal exactly for equal pixels, Color the
// reduction colour of a key. N = 0 stands for the sizes that read nothing (every colour 0).
template <int N>
struct CPixelReader {
    DWORD Key(const BYTE*) const { return 0; }
    DWORD Color(DWORD) const { return 0; }
};

// Blue, green, red, alpha.
template <>
struct CPixelReader<4> {
    DWORD Key(const BYTE* p) const
    {
        DWORD v;
        std::memcpy(&v, p, sizeof(v));
        return v;
    }
    DWORD Color(DWORD v) const { return (v & 0xFF00FF00) | ((v & 0xFF) << 16) | ((v >> 16) & 0xFF); }
};

// Blue, green, red; alpha 0.
template <>
struct CPixelReader<3> {
    DWORD Key(const BYTE* p) const
    {
        return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16);
    }
    DWORD Color(DWORD v) const { return (v & 0x0000FF00) | ((v & 0xFF) << 16) | ((v >> 16) & 0xFF); }
};

// A 16-bit pixel, low byte first: blue in bits 0 to 4, green 5 to 10, red 11 to 15; alpha 0.
template <>
struct CPixelReader<2> {
    CPixelReader() : scale(ChannelScale()) {}
    DWORD Key(const BYTE* p) const { return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8); }
    DWORD Color(DWORD w) const
    {
        return (static_cast<DWORD>(scale.ab5[w & 0x1F]) << 16) | (static_cast<DWORD>(scale.ab6[(w >> 5) & 0x3F]) << 8) |
               scale.ab5[(w >> 11) & 0x1F];
    }
    const CChannelScale& scale;
};

// Calls f(reader, pixel size) with the reader of the pixel size; the size is a compile-time
// constant, so each size gets loops of its own.
template <typename F>
void WithPixelReader(int nBytesPerPixel, F&& f)
{
    switch (nBytesPerPixel) {
    case 4:
        f(CPixelReader<4>(), std::integral_constant<int, 4>());
        break;
    case 3:
        f(CPixelReader<3>(), std::integral_constant<int, 3>());
        break;
    case 2:
        f(CPixelReader<2>(), std::integral_constant<int, 2>());
        break;
    default:
        f(CPixelReader<0>(), std::integral_constant<int, 0>());
        break;
    }
}

// The first column from x on whose pixel's key differs from dwKey; nWidth when there is none.
// 4-byte pixels, whose keys are their bytes, are compared four at a time past the first four.
template <int N, typename Reader>
inline int EndOfRun(const Reader& read, const BYTE* pRow, int x, int nWidth, DWORD dwKey)
{
    if constexpr (N == 4) {
        const BYTE* p = pRow + static_cast<size_t>(x) * 4;
        for (int n = 0; n < 4; ++n, ++x, p += 4)
            if (x >= nWidth || read.Key(p) != dwKey)
                return x;
        const __m128i key = _mm_set1_epi32(static_cast<int>(dwKey));
        for (; x + 4 <= nWidth; x += 4, p += 16) {
            const int nSame =
                _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), key));
            if (nSame != 0xFFFF)
                return x + __builtin_ctz(~nSame) / 4;
        }
    }
    for (const BYTE* p = pRow + static_cast<size_t>(x) * N; x < nWidth && read.Key(p) == dwKey; p += N)
        ++x;
    return x;
}

} // namespace ReductionDetail
} // namespace Quor
