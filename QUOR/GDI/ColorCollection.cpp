// ColorCollection.cpp - reduction colours read from pixel rows, the distinct colours of a picture
// (in order of first appearance or descending), and the palette indices a bitmap uses.
#include "QUOR/GDI/ColorCollection.h"

#include "QUOR/GDI/Bitmap.h"
#include "QUOR/GDI/PixelReader.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <new>

namespace Quor {

using namespace ReductionDetail;

const CChannelScale& ReductionDetail::ChannelScale()
{
    static const CChannelScale s_scale;
    return s_scale;
}

namespace {

// Calls f(key) for every pixel whose key differs from the pixel's before it, rows from the first
// stored row, each from column 0 (the first pixel counts as new), while f answers true; false when
// f stopped the walk. At least one pixel.
template <int N, typename Reader, typename F>
bool ForEachNewKey(const Reader& read, const BYTE* pPixels, int nWidth, int nHeight, int nBytesPerRow, F&& f)
{
    DWORD dwKey = ~read.Key(pPixels);
    for (int y = 0; y < nHeight; ++y) {
        const BYTE* pRow = pPixels + static_cast<size_t>(y) * nBytesPerRow;
        for (int x = EndOfRun<N>(read, pRow, 0, nWidth, dwKey); x < nWidth;
             x = EndOfRun<N>(read, pRow, x + 1, nWidth, dwKey)) {
            dwKey = read.Key(pRow + static_cast<size_t>(x) * N);
            if (!f(dwKey))
                return false;
        }
    }
    return true;
}

// Open-addressing set of 32-bit colours (the value 0 is kept aside as the empty slot marker).
class CColorSet {
public:
    CColorSet() : _slots(1024, 0), _nCount(0), _nShift(22), _bHasZero(false) {}
    // True when the colour was not in the set yet. Insert runs for every new pixel key; it is
    // kept inline in the pixel loops with Grow, as a call in them makes the loops slower.
    __attribute__((always_inline)) bool Insert(DWORD c)
    {
        if (c == 0) {
            bool bNew = !_bHasZero;
            _bHasZero = true;
            return bNew;
        }
        if (2 * (_nCount + 1) > _slots.size())
            Grow();
        if (!Place(_slots, _nShift, c))
            return false;
        ++_nCount;
        return true;
    }

private:
    static bool Place(KeptColors& slots, unsigned nShift, DWORD c)
    {
        size_t nMask = slots.size() - 1;
        size_t i = static_cast<size_t>((c * 0x9E3779B1u) >> nShift);
        while (slots[i] != 0) {
            if (slots[i] == c)
                return false;
            i = (i + 1) & nMask;
        }
        slots[i] = c;
        return true;
    }
    __attribute__((always_inline)) void Grow()
    {
        KeptColors larger(_slots.size() * 2, 0);
        unsigned nShift = _nShift - 1;
        for (DWORD c : _slots)
            if (c != 0)
                Place(larger, nShift, c);
        _slots.swap(larger);
        _nShift = nShift;
    }

    KeptColors _slots; // size 2^(32 - _nShift)
    size_t _nCount;
    unsigned _nShift;
    bool _bHasZero;
};

// Appends the distinct colours to colors in order of first appearance; stops and answers false
// once colors holds more than nLimit of them.
template <int N, typename Reader, typename List>
bool CollectNewColors(const Reader& read, const BYTE* pPixels, int nWidth, int nHeight, int nBytesPerRow,
                      size_t nLimit, List& colors)
{
    CColorSet seen;
    return ForEachNewKey<N>(read, pPixels, nWidth, nHeight, nBytesPerRow, [&](DWORD dwKey) {
        DWORD c = read.Color(dwKey);
        if (!seen.Insert(c))
            return true;
        colors.push_back(c);
        return colors.size() <= nLimit;
    });
}

// Pictures of up to kSortedPixelLimit pixels have all their colours sorted (a run of one colour
// once), which costs less than a hash set of the colours. In larger ones a hash set collects the
// colours while it stays small: up to a 16th of the pixels' count (at most 16384 colours); past
// that, presence bits of the colour cube take them.
inline size_t HashedColorLimit(ULONGLONG nPixels)
{
    return static_cast<size_t>(std::min<ULONGLONG>(1u << 14, std::max<ULONGLONG>(nPixels / 16, 1024)));
}
constexpr ULONGLONG kSortedPixelLimit = 1u << 18;
// Presence bits: one cube of 2^24 bits for each alpha value met, up to this many of them.
constexpr size_t kCubeCount = 4;
constexpr size_t kCubeWords = (static_cast<size_t>(1) << 24) / 32;

// Sorts in descending order: a stable pass of 256 buckets per byte, from the lowest byte, each
// skipped when all values share that byte.
template <typename List>
void SortDescending(List& values)
{
    const size_t n = values.size();
    if (n < 256) {
        std::sort(values.begin(), values.end(), std::greater<DWORD>());
        return;
    }
    List sorted(n);
    size_t counts[4][256] = {};
    for (DWORD c : values) {
        ++counts[0][c & 0xFF];
        ++counts[1][(c >> 8) & 0xFF];
        ++counts[2][(c >> 16) & 0xFF];
        ++counts[3][c >> 24];
    }
    for (int d = 0; d < 4; ++d) {
        const unsigned nShift = 8 * d;
        if (counts[d][(values[0] >> nShift) & 0xFF] == n)
            continue;
        size_t offsets[256];
        size_t nSum = 0;
        for (int k = 255; k >= 0; --k) {
            offsets[k] = nSum;
            nSum += counts[d][k];
        }
        for (DWORD c : values)
            sorted[offsets[(c >> nShift) & 0xFF]++] = c;
        values.swap(sorted);
    }
}

// The distinct colours in descending order by sorting every pixel's colour (a run of one colour
// once) and keeping each value once.
template <int N, typename Reader, typename List>
void CollectSortedColorsDescending(const Reader& read, const BYTE* pPixels, int nWidth, int nHeight, int nBytesPerRow,
                                   List& colors)
{
    colors.clear();
    colors.reserve(static_cast<size_t>(nWidth) * static_cast<size_t>(nHeight));
    ForEachNewKey<N>(read, pPixels, nWidth, nHeight, nBytesPerRow, [&](DWORD dwKey) {
        colors.push_back(read.Color(dwKey));
        return true;
    });
    SortDescending(colors);
    colors.erase(std::unique(colors.begin(), colors.end()), colors.end());
}

// The distinct colours in descending order from presence bits: a cube of bits for each of the
// first kCubeCount alpha values met, a hash set for the colours of any further ones. False when
// the memory cannot be had.
template <int N, typename Reader, typename List>
bool CollectManyColorsDescending(const Reader& read, const BYTE* pPixels, int nWidth, int nHeight, int nBytesPerRow,
                                 List& colors)
{
    try {
        std::vector<std::vector<DWORD>> cubes;
        int anCube[256];
        std::fill(anCube, anCube + 256, -1);
        CColorSet othersSeen;
        KeptColors others;
        size_t nCount = 0;
        DWORD dwAlpha = 0x100; // none yet
        DWORD* pBits = NULL;   // the cube of dwAlpha, NULL when its colours go to the hash set
        ForEachNewKey<N>(read, pPixels, nWidth, nHeight, nBytesPerRow, [&](DWORD dwKey) {
            DWORD c = read.Color(dwKey);
            if ((c >> 24) != dwAlpha) {
                dwAlpha = c >> 24;
                if (anCube[dwAlpha] < 0 && cubes.size() < kCubeCount) {
                    anCube[dwAlpha] = static_cast<int>(cubes.size());
                    cubes.emplace_back(kCubeWords, 0);
                }
                pBits = anCube[dwAlpha] < 0 ? NULL : cubes[anCube[dwAlpha]].data();
            }
            if (pBits) {
                DWORD& dwWord = pBits[(c & 0x00FFFFFF) >> 5];
                DWORD dwBit = 1u << (c & 31);
                nCount += (dwWord & dwBit) == 0;
                dwWord |= dwBit;
            } else if (othersSeen.Insert(c)) {
                others.push_back(c);
            }
            return true;
        });
        SortDescending(others);
        colors.clear();
        colors.reserve(nCount + others.size());
        size_t nOther = 0;
        for (int a = 255; a >= 0; --a) {
            if (anCube[a] < 0) {
                while (nOther < others.size() && (others[nOther] >> 24) == static_cast<DWORD>(a))
                    colors.push_back(others[nOther++]);
                continue;
            }
            const DWORD* pCube = cubes[anCube[a]].data();
            const DWORD dwHigh = static_cast<DWORD>(a) << 24;
            for (size_t w = kCubeWords; w-- > 0;) {
                for (DWORD v = pCube[w]; v != 0;) {
                    int nBit = 31 - __builtin_clz(v);
                    v ^= 1u << nBit;
                    colors.push_back(dwHigh | static_cast<DWORD>(w << 5) | static_cast<DWORD>(nBit));
                }
            }
        }
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// Utils_CollectDistinctColorsDescending into a list of any allocator.
template <typename List>
void CollectDescending(const BYTE* pPixels, int nBytesPerPixel, int nWidth, int nHeight, int nBytesPerRow,
                       List& colors)
{
    colors.clear();
    if (!pPixels || nWidth <= 0 || nHeight <= 0)
        return;
    WithPixelReader(nBytesPerPixel, [&](const auto& read, auto size) {
        constexpr int N = decltype(size)::value;
        const ULONGLONG nPixels = static_cast<ULONGLONG>(nWidth) * static_cast<ULONGLONG>(nHeight);
        if (nPixels <= kSortedPixelLimit) {
            CollectSortedColorsDescending<N>(read, pPixels, nWidth, nHeight, nBytesPerRow, colors);
            return;
        }
        if (!CollectNewColors<N>(read, pPixels, nWidth, nHeight, nBytesPerRow, HashedColorLimit(nPixels), colors)) {
            if (CollectManyColorsDescending<N>(read, pPixels, nWidth, nHeight, nBytesPerRow, colors))
                return;
            // Without room for the presence bits the hash set takes them all.
            colors.clear();
            CollectNewColors<N>(read, pPixels, nWidth, nHeight, nBytesPerRow, SIZE_MAX, colors);
        }
        SortDescending(colors);
    });
}

} // namespace

void Utils_Expand16BitRows(const BYTE* pSource, int nSourceStride, const DWORD* pMasks, int nWidth, int nHeight,
                           BYTE* pTarget, int nTargetStride)
{
    int nShift[3], nBits[3];
    for (int c = 0; c < 3; ++c) {
        DWORD m = pMasks[c] & 0xFFFF;
        nShift[c] = 0;
        nBits[c] = 0;
        while (m && !(m & 1)) {
            m >>= 1;
            ++nShift[c];
        }
        while (m & 1) {
            m >>= 1;
            ++nBits[c];
        }
    }
    for (int y = 0; y < nHeight; ++y) {
        const BYTE* pRow = pSource + static_cast<size_t>(y) * nSourceStride;
        BYTE* pOut = pTarget + static_cast<size_t>(y) * nTargetStride;
        for (int x = 0; x < nWidth; ++x) {
            WORD w = static_cast<WORD>(pRow[2 * x] | (pRow[2 * x + 1] << 8));
            BYTE channel[3];
            for (int c = 0; c < 3; ++c) {
                BYTE v = static_cast<BYTE>((w >> nShift[c]) & ((1u << nBits[c]) - 1));
                channel[c] = nBits[c] == 6 ? Utils_Scale6To8(v) : nBits[c] == 5 ? Utils_Scale5To8(v) : v;
            }
            pOut[3 * x] = channel[2];     // blue
            pOut[3 * x + 1] = channel[1]; // green
            pOut[3 * x + 2] = channel[0]; // red
        }
    }
}

DWORD Utils_ReadReductionColor(const BYTE* pPixels, int nBytesPerPixel, int x, int y, int nBytesPerRow)
{
    const BYTE* p = pPixels + static_cast<size_t>(y) * nBytesPerRow + static_cast<size_t>(x) * nBytesPerPixel;
    DWORD c = 0;
    WithPixelReader(nBytesPerPixel, [&](const auto& read, auto) { c = read.Color(read.Key(p)); });
    return c;
}

ColorList Utils_CollectDistinctColors(const BYTE* pPixels, int nBytesPerPixel, int nWidth, int nHeight,
                                      int nBytesPerRow)
{
    ColorList colors;
    if (!pPixels || nWidth <= 0 || nHeight <= 0)
        return colors;
    WithPixelReader(nBytesPerPixel, [&](const auto& read, auto size) {
        CollectNewColors<decltype(size)::value>(read, pPixels, nWidth, nHeight, nBytesPerRow, SIZE_MAX, colors);
    });
    return colors;
}

ColorList Utils_CollectDistinctColorsDescending(const BYTE* pPixels, int nBytesPerPixel, int nWidth, int nHeight,
                                                int nBytesPerRow)
{
    ColorList colors;
    CollectDescending(pPixels, nBytesPerPixel, nWidth, nHeight, nBytesPerRow, colors);
    return colors;
}

void ReductionDetail::CollectDistinctColorsDescending(const BYTE* pPixels, int nBytesPerPixel, int nWidth,
                                                      int nHeight, int nBytesPerRow, KeptColors& colors)
{
    CollectDescending(pPixels, nBytesPerPixel, nWidth, nHeight, nBytesPerRow, colors);
}

IndexList Utils_CollectUsedColorIndices(const BYTE* bits, int bitCount, int width, int height)
{
    IndexList indices;
    if (!bits || width <= 0 || height <= 0)
        return indices;
    try {
        bool seen[256] = {};
        size_t nStride = static_cast<size_t>(Utils_GetBitmapRowStride64(width, 1, static_cast<WORD>(bitCount), 4));
        for (int y = 0; y < height; ++y) {
            const BYTE* pRow = bits + y * nStride;
            for (int x = 0; x < width; ++x) {
                BYTE index;
                if (bitCount == 8)
                    index = pRow[x];
                else if (bitCount == 4)
                    index = (x & 1) ? (pRow[x / 2] & 0x0F) : (pRow[x / 2] >> 4);
                else
                    index = (pRow[x / 8] >> (7 - (x % 8))) & 1;
                if (!seen[index]) {
                    seen[index] = true;
                    indices.push_back(index);
                }
            }
        }
    } catch (...) {
        indices.clear();
    }
    return indices;
}

} // namespace Quor
