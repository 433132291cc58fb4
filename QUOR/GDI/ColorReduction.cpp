// ColorReduction.cpp - colour reduction to 16 and 256 colours, used palette indices, and the
// colour-scale copies of device-dependent bitmaps.
#include "QUOR/GDI/ColorReduction.h"

#include "QUOR/Console.h"
#include "QUOR/Exception.h"
#include "QUOR/GDI/Bitmap.h"
#include "QUOR/GDI/ColorTables.h"
#include "QUOR/GDI/DC.h"
#include "QUOR/GDI/KeptMemory.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <functional>
#include <new>
#include <type_traits>

namespace Quor {

namespace {

// Working lists of the reduction, in kept memory.
typedef KeptVector<DWORD> KeptColors;

// Writes a message of CopyTo4bpp or CopyTo8bpp; the format's %d receives the bit count.
void CopyError(const wchar_t* wszFormat, WORD wBits)
{
    wchar_t wszText[256];
    std::swprintf(wszText, sizeof(wszText) / sizeof(wszText[0]), wszFormat, static_cast<int>(wBits));
    Utils_WriteError(wszText);
}

// Weights of the nearest-colour distance: single-precision products of the channel differences,
// added red, green, then blue.
constexpr float kWeightRed = 0.299f;
constexpr float kWeightGreen = 0.587f;
constexpr float kWeightBlue = 0.114f;

inline float Distance(int dR, int dG, int dB)
{
    return static_cast<float>(dR) * kWeightRed + static_cast<float>(dG) * kWeightGreen +
           static_cast<float>(dB) * kWeightBlue;
}

inline int AbsDiff(int a, int b)
{
    return a > b ? a - b : b - a;
}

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

const CChannelScale& ChannelScale()
{
    static const CChannelScale s_scale;
    return s_scale;
}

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
    // True when the colour was not in the set yet.
    bool Insert(DWORD c)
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
    void Grow()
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

// Writes every pixel's nearest index: 8-bit rows, or 4-bit rows with the left pixel in the high
// nibble (the low nibble of a last odd pixel's byte keeps its value). A run of one pixel key
// is looked up once.
template <int N, typename Reader>
void MapPixels(const Reader& read, const BYTE* pPixels, int nWidth, int nHeight, int nBytesPerRow, BYTE* pTarget,
               int nBits, CNearestColorFinder& finder)
{
    const size_t nStride = static_cast<size_t>(Utils_GetBitmapRowStride64(nWidth, 1, static_cast<WORD>(nBits), 4));
    std::vector<BYTE> indices(nBits == 4 ? static_cast<size_t>(nWidth) : 0);
    DWORD dwKey = ~read.Key(pPixels);
    BYTE bIndex = 0;
    for (int y = 0; y < nHeight; ++y) {
        const BYTE* pRow = pPixels + static_cast<size_t>(y) * nBytesPerRow;
        BYTE* pOut = pTarget + y * nStride;
        BYTE* pIndex = nBits == 8 ? pOut : indices.data();
        for (int x = 0; x < nWidth;) {
            DWORD k = read.Key(pRow + static_cast<size_t>(x) * N);
            if (k != dwKey) {
                dwKey = k;
                bIndex = finder.Find(read.Color(k));
            }
            for (int nEnd = EndOfRun<N>(read, pRow, x + 1, nWidth, k); x < nEnd; ++x)
                pIndex[x] = bIndex;
        }
        if (nBits == 8)
            continue;
        int x = 0;
        for (; x + 1 < nWidth; x += 2)
            pOut[x / 2] = static_cast<BYTE>(((pIndex[x] & 0x0F) << 4) | (pIndex[x + 1] & 0x0F));
        if (x < nWidth)
            pOut[x / 2] = static_cast<BYTE>((pOut[x / 2] & 0x0F) | ((pIndex[x] & 0x0F) << 4));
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

// Utils_ThinColorList of a list of any allocator.
template <typename List>
void ThinColors(List& colors, int nTarget)
{
    const bool b16 = nTarget == 16;
    List kept;
    while (static_cast<int>(colors.size()) > nTarget) {
        int nCount = static_cast<int>(colors.size());
        int g = nCount - nTarget;
        kept.clear();
        kept.reserve(colors.size());
        int nDivA = b16 ? 15 : 255;
        int nDivB = b16 ? 5 : 51;
        if (g / nDivA >= 2) {
            // Keep every (s + 1)-th entry, starting with entry 0.
            int s = g / nDivA;
            for (int i = 0; i < nCount; i += s + 1)
                kept.push_back(colors[i]);
        } else if (g / nDivB >= 2 || (!b16 && g / 5 >= 2)) {
            // Remove the entries at step + (step + 2) k.
            int nStep = g / nDivB >= 2 ? (b16 ? 3 : 5) : 51;
            for (int i = 0; i < nCount; ++i) {
                if (i >= nStep && (i - nStep) % (nStep + 2) == 0)
                    continue;
                kept.push_back(colors[i]);
            }
        } else {
            int nPosition = b16 ? 8 : 128;
            colors.erase(colors.begin() + nPosition);
            continue;
        }
        colors.swap(kept);
    }
}

// The reduction in two steps, so that a target can be made with its colour table before its
// pixels are written: the distinct colours thinned to the table, then the pixels.
class CReduction {
public:
    CReduction(const BYTE* pPixels, int nBytesPerPixel, int nWidth, int nHeight, int nBytesPerRow, int nTarget)
        : _pPixels(pPixels), _nBytesPerPixel(nBytesPerPixel), _nWidth(nWidth), _nHeight(nHeight),
          _nBytesPerRow(nBytesPerRow), _nTarget(nTarget)
    {
        CollectDescending(pPixels, nBytesPerPixel, nWidth, nHeight, nBytesPerRow, _colors);
        ThinColors(_colors, nTarget);
    }
    // The table's nTarget entries, those beyond the colours zeroed.
    void FillTable(RGBQUAD* pTable) const
    {
        for (int i = 0; i < _nTarget; ++i) {
            if (i < static_cast<int>(_colors.size())) {
                DWORD c = _colors[i];
                pTable[i].rgbBlue = static_cast<BYTE>((c >> 16) & 0xFF);
                pTable[i].rgbGreen = static_cast<BYTE>((c >> 8) & 0xFF);
                pTable[i].rgbRed = static_cast<BYTE>(c & 0xFF);
                pTable[i].rgbReserved = static_cast<BYTE>(c >> 24);
            } else {
                pTable[i] = RGBQUAD{0, 0, 0, 0};
            }
        }
    }
    // Every pixel's index into the target rows.
    void WritePixels(BYTE* pTarget) const
    {
        if (_nWidth <= 0 || _nHeight <= 0)
            return;
        CNearestColorFinder finder(_colors.data(), _colors.size());
        WithPixelReader(_nBytesPerPixel, [&](const auto& read, auto size) {
            MapPixels<decltype(size)::value>(read, _pPixels, _nWidth, _nHeight, _nBytesPerRow, pTarget,
                                             _nTarget == 16 ? 4 : 8, finder);
        });
    }

private:
    const BYTE* _pPixels;
    int _nBytesPerPixel, _nWidth, _nHeight, _nBytesPerRow, _nTarget;
    KeptColors _colors;
};

bool Quantize(const BYTE* pPixels, int nBytesPerPixel, int nWidth, int nHeight, int nBytesPerRow, BYTE* pTarget,
              RGBQUAD* pTable, int nTarget)
{
    if (!pPixels || !pTarget || !pTable)
        return false;
    try {
        CReduction reduction(pPixels, nBytesPerPixel, nWidth, nHeight, nBytesPerRow, nTarget);
        reduction.FillTable(pTable);
        reduction.WritePixels(pTarget);
        return true;
    } catch (...) {
        return false;
    }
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

void Utils_ThinColorList(ColorList& colors, int nTarget)
{
    ThinColors(colors, nTarget);
}

BYTE Utils_FindNearestColorIndex(const ColorList& colors, DWORD dwColor, float* pfDistance)
{
    float fBest = 255.0f;
    BYTE bBest = 0;
    if (pfDistance)
        *pfDistance = 255.0f;
    int r = dwColor & 0xFF, g = (dwColor >> 8) & 0xFF, b = (dwColor >> 16) & 0xFF;
    for (size_t i = 0; i < colors.size(); ++i) {
        DWORD e = colors[i];
        float d = Distance(AbsDiff(static_cast<int>(e & 0xFF), r), AbsDiff(static_cast<int>((e >> 8) & 0xFF), g),
                           AbsDiff(static_cast<int>((e >> 16) & 0xFF), b));
        if (d == 0.0f) {
            if (pfDistance)
                *pfDistance = 0.0f;
            return static_cast<BYTE>(i);
        }
        if (d < fBest) {
            fBest = d;
            bBest = static_cast<BYTE>(i);
            if (pfDistance)
                *pfDistance = d;
        }
    }
    return bBest;
}

namespace {

// Levels of cells, coarse to fine, by the bits of red, green and blue they share (8 reds, 4
// greens and 16 blues in the finest: about equal weighted extents); each cell lies in one cell
// of the level before it, which halves it in every channel.
constexpr int kLevelShift[CNearestColorFinder::kLevels][3] = {{6, 5, 7}, {5, 4, 6}, {4, 3, 5}, {3, 2, 4}};
constexpr DWORD kUnbuilt = 0xFFFFFFFF;
// A finest cell with a single entry holds only its position: every other entry of the list is
// farther from each colour of the cell. The entry's distance there is below 255 but for white and
// black, and then the list holds nothing else (no entry is farther than 255): position 0, as the
// linear search answers.
constexpr DWORD kAnswered = 0xFFFFFFFE;

inline size_t CellIndex(const int* pShift, int r, int g, int b)
{
    return static_cast<size_t>(r >> pShift[0]) | (static_cast<size_t>(g >> pShift[1]) << (8 - pShift[0])) |
           (static_cast<size_t>(b >> pShift[2]) << (16 - pShift[0] - pShift[1]));
}

constexpr size_t CellCount(const int* pShift)
{
    return static_cast<size_t>(1) << (24 - pShift[0] - pShift[1] - pShift[2]);
}

// The finest cells halve the cells of the level before in each channel; the eight of one such cell
// are made together when it is first asked, so only the colours met cost memory.
constexpr const int* kFinestShift = kLevelShift[CNearestColorFinder::kLevels - 1];
constexpr const int* kOuterShift = kLevelShift[CNearestColorFinder::kLevels - 2];
static_assert(kFinestShift[0] + 1 == kOuterShift[0] && kFinestShift[1] + 1 == kOuterShift[1] &&
                  kFinestShift[2] + 1 == kOuterShift[2],
              "eight finest cells to a cell of the level before");

inline size_t FinestInOuter(int r, int g, int b)
{
    return static_cast<size_t>(((r >> kFinestShift[0]) & 1) | (((g >> kFinestShift[1]) & 1) << 1) |
                               (((b >> kFinestShift[2]) & 1) << 2));
}

constexpr int kRecentBits = 12;

constexpr size_t RecentSlot(DWORD rgb)
{
    return static_cast<size_t>((rgb * 0x9E3779B1u) >> (32 - kRecentBits));
}
static_assert(RecentSlot(0) != RecentSlot(1), "the empty recent-answer marker must hash elsewhere");

// The distances of eight triples of channel differences (0 to 255, one in each 16-bit lane):
// lanes 0 to 3 in lo, 4 to 7 in hi, each with the very products and sums of Distance.
inline void Distances(__m128i dR, __m128i dG, __m128i dB, __m128& lo, __m128& hi)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128 wR = _mm_set1_ps(kWeightRed), wG = _mm_set1_ps(kWeightGreen), wB = _mm_set1_ps(kWeightBlue);
    lo = _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_cvtepi32_ps(_mm_unpacklo_epi16(dR, zero)), wR),
                               _mm_mul_ps(_mm_cvtepi32_ps(_mm_unpacklo_epi16(dG, zero)), wG)),
                    _mm_mul_ps(_mm_cvtepi32_ps(_mm_unpacklo_epi16(dB, zero)), wB));
    hi = _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_cvtepi32_ps(_mm_unpackhi_epi16(dR, zero)), wR),
                               _mm_mul_ps(_mm_cvtepi32_ps(_mm_unpackhi_epi16(dG, zero)), wG)),
                    _mm_mul_ps(_mm_cvtepi32_ps(_mm_unpackhi_epi16(dB, zero)), wB));
}

// The same distances in thousandths, exactly: 299 dR + 587 dG + 114 dB (as floats, which hold them
// exactly). They differ from the single-precision distances by less than a ten-thousandth, so
// one thousandth apart means the same order there.
inline void ThousandthDistances(__m128i dR, __m128i dG, __m128i dB, __m128& lo, __m128& hi)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i wRG = _mm_set1_epi32((587 << 16) | 299);
    const __m128i blue = _mm_mullo_epi16(dB, _mm_set1_epi16(114)); // at most 29070
    lo = _mm_cvtepi32_ps(
        _mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(dR, dG), wRG), _mm_unpacklo_epi16(blue, zero)));
    hi = _mm_cvtepi32_ps(
        _mm_add_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(dR, dG), wRG), _mm_unpackhi_epi16(blue, zero)));
}

// Eight channel values, one in each 16-bit lane.
inline __m128i Lanes(const BYTE* p)
{
    return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), _mm_setzero_si128());
}

inline __m128i AbsDiff(__m128i a, __m128i b)
{
    __m128i d = _mm_sub_epi16(a, b);
    return _mm_max_epi16(d, _mm_sub_epi16(_mm_setzero_si128(), d));
}

// The smallest of eight lanes, in every lane.
inline __m128 LeastLane(__m128 lo, __m128 hi)
{
    __m128 m = _mm_min_ps(lo, hi);
    m = _mm_min_ps(m, _mm_shuffle_ps(m, m, _MM_SHUFFLE(1, 0, 3, 2)));
    return _mm_min_ps(m, _mm_shuffle_ps(m, m, _MM_SHUFFLE(2, 3, 0, 1)));
}

} // namespace

CNearestColorFinder::CNearestColorFinder(const ColorList& colors) : CNearestColorFinder(colors.data(), colors.size())
{
}

CNearestColorFinder::CNearestColorFinder(const DWORD* pColors, size_t nCount)
    : _all{0, 0}, _recent(static_cast<size_t>(1) << kRecentBits, 0)
{
    // The finest cells have room for all; the pools grow with the colours met.
    for (int nLevel = 0; nLevel < kLevels - 1; ++nLevel)
        _cells[nLevel].assign(CellCount(kLevelShift[nLevel]), Cell{0, kUnbuilt});
    _cells[kLevels - 1].reserve(CellCount(kFinestShift));
    _finest.assign(CellCount(kOuterShift), kUnbuilt);
    _asked.assign(CellCount(kOuterShift), 0);
    // Room for the longest list, the whole one, in the scratch of BuildCell.
    _greatest.resize((nCount + 7) / 8 * 8);
    _entries.resize((nCount + 7) / 8 * 8);
    for (size_t i = 0; i < nCount; ++i)
        _entries[i] = (pColors[i] & 0x00FFFFFF) | (static_cast<DWORD>(i) << 24);
    _all.dwCount = static_cast<DWORD>(nCount);
    if (nCount > 0)
        AppendGroups(_palette, _entries.data(), nCount);
    // A slot holds (colour << 8) | position; zero would claim colour 0 in its slot, so that one
    // slot starts with colour 1, which belongs to another.
    _recent[RecentSlot(0)] = 1u << 8;
}

void CNearestColorFinder::AppendGroups(Pool& pool, DWORD* pEntries, size_t nCount)
{
    // Copies of the last entry come after it in list order, so they never win in its place.
    const size_t nGroups = (nCount + 7) / 8;
    for (size_t i = nCount; i < 8 * nGroups; ++i)
        pEntries[i] = pEntries[nCount - 1];
    const size_t nFirst = pool.size();
    pool.resize(nFirst + nGroups);
    for (size_t i = 0; i < nGroups; ++i) {
        // Eight entries of red, green, blue, position bytes to eight reds, greens, blues, positions.
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pEntries + 8 * i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pEntries + 8 * i + 4));
        const __m128i t1 = _mm_unpacklo_epi8(a, b), t2 = _mm_unpackhi_epi8(a, b);
        const __m128i u1 = _mm_unpacklo_epi8(t1, t2), u2 = _mm_unpackhi_epi8(t1, t2);
        CandidateGroup& group = pool[nFirst + i];
        _mm_storeu_si128(reinterpret_cast<__m128i*>(group.abRed), _mm_unpacklo_epi8(u1, u2));   // and greens
        _mm_storeu_si128(reinterpret_cast<__m128i*>(group.abBlue), _mm_unpackhi_epi8(u1, u2));  // and positions
    }
}

CNearestColorFinder::Cell CNearestColorFinder::BuildCell(const Pool& source, const Cell& from, int r, int g, int b,
                                                         const int* pShift, Pool& pool, bool bFinest)
{
    // The box of the cell, and its entries as eight 16-bit lanes of each channel a group.
    const int anLow[3] = {(r >> pShift[0]) << pShift[0], (g >> pShift[1]) << pShift[1], (b >> pShift[2]) << pShift[2]};
    const int anHigh[3] = {anLow[0] + (1 << pShift[0]) - 1, anLow[1] + (1 << pShift[1]) - 1,
                           anLow[2] + (1 << pShift[2]) - 1};
    const __m128i zero = _mm_setzero_si128();
    __m128i low[3], high[3];
    for (int c = 0; c < 3; ++c) {
        low[c] = _mm_set1_epi16(static_cast<short>(anLow[c]));
        high[c] = _mm_set1_epi16(static_cast<short>(anHigh[c]));
    }
    const CandidateGroup* pGroup = source.data() + from.dwFirst;
    auto channels = [&](size_t i, __m128i* pChannel) {
        pChannel[0] = Lanes(pGroup[i].abRed);
        pChannel[1] = Lanes(pGroup[i].abGreen);
        pChannel[2] = Lanes(pGroup[i].abBlue);
    };
    if (from.dwCount == 0)
        return Cell{static_cast<DWORD>(pool.size()), 0};

    // The distance grows with each channel difference, so over the box an entry's greatest
    // distance is that of its greatest differences; the entry with the least of them (the first
    // in list order) judges the others. Distances in thousandths, and the entries as red, green,
    // blue, position bytes in list order.
    const size_t nGroups = (from.dwCount + 7) / 8;
    __m128 boundLo = _mm_set1_ps(255000.0f), boundHi = boundLo;
    for (size_t i = 0; i < nGroups; ++i) {
        __m128i channel[3], greatest[3];
        channels(i, channel);
        for (int c = 0; c < 3; ++c)
            greatest[c] = _mm_max_epi16(_mm_sub_epi16(channel[c], low[c]), _mm_sub_epi16(high[c], channel[c]));
        __m128 greatestLo, greatestHi;
        ThousandthDistances(greatest[0], greatest[1], greatest[2], greatestLo, greatestHi);
        _mm_storeu_ps(&_greatest[8 * i], greatestLo);
        _mm_storeu_ps(&_greatest[8 * i + 4], greatestHi);
        boundLo = _mm_min_ps(boundLo, greatestLo);
        boundHi = _mm_min_ps(boundHi, greatestHi);
        const __m128i redGreen = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(pGroup[i].abRed)),
                                                   _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pGroup[i].abGreen)));
        const __m128i bluePosition =
            _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(pGroup[i].abBlue)),
                              _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pGroup[i].abPosition)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(&_entries[8 * i]), _mm_unpacklo_epi16(redGreen, bluePosition));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(&_entries[8 * i + 4]),
                         _mm_unpackhi_epi16(redGreen, bluePosition));
    }
    const __m128 limit = LeastLane(boundLo, boundHi);
    size_t nJudge = 0;
    int nAtLimit;
    while ((nAtLimit = _mm_movemask_ps(_mm_cmpeq_ps(_mm_loadu_ps(&_greatest[nJudge]), limit))) == 0)
        nJudge += 4;
    nJudge += __builtin_ctz(nAtLimit);
    const int anJudge[3] = {static_cast<int>(_entries[nJudge] & 0xFF), static_cast<int>((_entries[nJudge] >> 8) & 0xFF),
                            static_cast<int>((_entries[nJudge] >> 16) & 0xFF)};

    // An entry is farther than the judge from every colour of the box when the least, over the
    // box, of its distance less the judge's is above 0. Channel by channel that difference is
    // least at the low end of the box where the entry lies below the judge, at the high end
    // otherwise, and the sum of the least differences is attained. One thousandth above 0 is
    // above it in single precision too, so such an entry is never the nearest; all others stay
    // (the judge, entries equal to it, and every one the linear search could choose), in list
    // order: each is written, the count advances over the kept ones.
    __m128i judge[3], judgeLow[3], judgeHigh[3];
    for (int c = 0; c < 3; ++c) {
        judge[c] = _mm_set1_epi16(static_cast<short>(anJudge[c]));
        judgeLow[c] = _mm_set1_epi16(static_cast<short>(std::abs(anJudge[c] - anLow[c])));
        judgeHigh[c] = _mm_set1_epi16(static_cast<short>(std::abs(anJudge[c] - anHigh[c])));
    }
    const __m128i wRG = _mm_set1_epi32((587 << 16) | 299), wB = _mm_set1_epi16(114);
    size_t nKept = 0;
    for (size_t i = 0; i < nGroups; ++i) {
        __m128i channel[3], least[3];
        channels(i, channel);
        for (int c = 0; c < 3; ++c) {
            const __m128i atLow = _mm_sub_epi16(AbsDiff(channel[c], low[c]), judgeLow[c]);
            const __m128i atHigh = _mm_sub_epi16(AbsDiff(channel[c], high[c]), judgeHigh[c]);
            const __m128i above = _mm_cmpgt_epi16(channel[c], judge[c]);
            least[c] = _mm_or_si128(_mm_and_si128(above, atHigh), _mm_andnot_si128(above, atLow));
        }
        // Sign-extended blue products (at most 29070 either way) added to the red and green ones.
        const __m128i blue = _mm_mullo_epi16(least[2], wB);
        const __m128i sumLo = _mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(least[0], least[1]), wRG),
                                            _mm_srai_epi32(_mm_unpacklo_epi16(blue, blue), 16));
        const __m128i sumHi = _mm_add_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(least[0], least[1]), wRG),
                                            _mm_srai_epi32(_mm_unpackhi_epi16(blue, blue), 16));
        int nLanes = ~(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(sumLo, zero))) |
                       (_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(sumHi, zero))) << 4));
        const size_t nEnd = std::min<size_t>(8 * i + 8, from.dwCount);
        for (size_t nEntry = 8 * i; nEntry < nEnd; ++nEntry, nLanes >>= 1) {
            _entries[nKept] = _entries[nEntry];
            nKept += static_cast<size_t>(nLanes & 1);
        }
    }
    if (bFinest && nKept == 1)
        return Cell{_entries[0] >> 24, kAnswered};
    Cell cell{static_cast<DWORD>(pool.size()), static_cast<DWORD>(nKept)};
    AppendGroups(pool, _entries.data(), nKept);
    return cell;
}

const CNearestColorFinder::Cell& CNearestColorFinder::CellOf(int nLevel, int r, int g, int b)
{
    Cell* pCell;
    if (nLevel == kLevels - 1) {
        DWORD& dwEight = _finest[CellIndex(kOuterShift, r, g, b)];
        if (dwEight == kUnbuilt) {
            dwEight = static_cast<DWORD>(_cells[nLevel].size());
            _cells[nLevel].resize(_cells[nLevel].size() + 8, Cell{0, kUnbuilt});
        }
        pCell = &_cells[nLevel][dwEight + FinestInOuter(r, g, b)];
    } else {
        pCell = &_cells[nLevel][CellIndex(kLevelShift[nLevel], r, g, b)];
    }
    Cell& cell = *pCell;
    if (cell.dwCount == kUnbuilt) {
        // Only the entries of the enclosing cell can be nearest to a colour inside this one.
        const bool bFinest = nLevel == kLevels - 1;
        if (nLevel == 0)
            cell = BuildCell(_palette, _all, r, g, b, kLevelShift[0], _pools[0], bFinest);
        else
            cell = BuildCell(_pools[nLevel - 1], CellOf(nLevel - 1, r, g, b), r, g, b, kLevelShift[nLevel],
                             _pools[nLevel], bFinest);
    }
    return cell;
}

const CNearestColorFinder::Cell& CNearestColorFinder::ListOf(int r, int g, int b, int& nLevel)
{
    const size_t nOuter = CellIndex(kOuterShift, r, g, b);
    if (_finest[nOuter] == kUnbuilt && _asked[nOuter] < kFinestAfter) {
        // Counted up to kFinestAfter, which a byte holds.
        ++_asked[nOuter];
        nLevel = kLevels - 2;
    } else {
        nLevel = kLevels - 1;
    }
    return CellOf(nLevel, r, g, b);
}

BYTE CNearestColorFinder::Find(DWORD dwColor)
{
    const DWORD rgb = dwColor & 0x00FFFFFF;
    DWORD& recent = _recent[RecentSlot(rgb)];
    if ((recent >> 8) == rgb)
        return static_cast<BYTE>(recent);
    const int r = rgb & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb >> 16;
    const DWORD dwEight = _finest[CellIndex(kOuterShift, r, g, b)];
    const Cell* pCell = dwEight == kUnbuilt ? NULL : &_cells[kLevels - 1][dwEight + FinestInOuter(r, g, b)];
    int nLevel = kLevels - 1;
    const Cell& cell = pCell && pCell->dwCount != kUnbuilt ? *pCell : ListOf(r, g, b, nLevel);
    BYTE bBest = 0;
    if (cell.dwCount == kAnswered) {
        bBest = static_cast<BYTE>(cell.dwFirst);
    } else if (cell.dwCount > 0) {
        // The nearest distance of the cell's entries, then the first entry at it in list order, as
        // the linear search finds it; none when it is 255 or more.
        const __m128i red = _mm_set1_epi16(static_cast<short>(r)), green = _mm_set1_epi16(static_cast<short>(g)),
                      blue = _mm_set1_epi16(static_cast<short>(b));
        const CandidateGroup* pGroup = _pools[nLevel].data() + cell.dwFirst;
        auto distances = [&](size_t nGroup, __m128& dLo, __m128& dHi) {
            Distances(AbsDiff(Lanes(pGroup[nGroup].abRed), red), AbsDiff(Lanes(pGroup[nGroup].abGreen), green),
                      AbsDiff(Lanes(pGroup[nGroup].abBlue), blue), dLo, dHi);
        };
        __m128 firstLo, firstHi;
        distances(0, firstLo, firstHi);
        __m128 lo = firstLo, hi = firstHi;
        const size_t nGroups = (cell.dwCount + 7) / 8;
        for (size_t i = 1; i < nGroups; ++i) {
            __m128 dLo, dHi;
            distances(i, dLo, dHi);
            lo = _mm_min_ps(lo, dLo);
            hi = _mm_min_ps(hi, dHi);
        }
        const __m128 nearest = LeastLane(lo, hi);
        if (_mm_cvtss_f32(nearest) < 255.0f) {
            size_t i = 0;
            int nLanes =
                _mm_movemask_ps(_mm_cmpeq_ps(firstLo, nearest)) | (_mm_movemask_ps(_mm_cmpeq_ps(firstHi, nearest)) << 4);
            while (nLanes == 0) {
                __m128 dLo, dHi;
                distances(++i, dLo, dHi);
                nLanes = _mm_movemask_ps(_mm_cmpeq_ps(dLo, nearest)) | (_mm_movemask_ps(_mm_cmpeq_ps(dHi, nearest)) << 4);
            }
            bBest = pGroup[i].abPosition[__builtin_ctz(nLanes)];
        }
    }
    recent = (rgb << 8) | bBest;
    return bBest;
}

bool Utils_QuantizeTo4bpp(const BYTE* pPixels, int nBytesPerPixel, int nWidth, int nHeight, int nBytesPerRow,
                          BYTE* pTargetPixels, RGBQUAD* pTargetColorTable)
{
    return Quantize(pPixels, nBytesPerPixel, nWidth, nHeight, nBytesPerRow, pTargetPixels, pTargetColorTable, 16);
}

bool Utils_QuantizeTo8bpp(const BYTE* pPixels, int nBytesPerPixel, int nWidth, int nHeight, int nBytesPerRow,
                          BYTE* pTargetPixels, RGBQUAD* pTargetColorTable)
{
    return Quantize(pPixels, nBytesPerPixel, nWidth, nHeight, nBytesPerRow, pTargetPixels, pTargetColorTable, 256);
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

// ---------------------------------------------------------------------------------------------
// CDDBitmap reductions and colour-scale copies
// ---------------------------------------------------------------------------------------------

HBITMAP CDDBitmap::CopyTo4bpp() const
{
    return CopyToPalette(4);
}

HBITMAP CDDBitmap::CopyTo8bpp() const
{
    return CopyToPalette(8);
}

namespace {

// A block for pixel bytes with the refusals of a registered one: none for 0 bytes, above
// QUOR_BITMAP_MAX_BLOCK_BYTES or when memory runs out.
bool ResetPixelBlock(CKeptBlock& block, ULONGLONG nBytes)
{
    block.Reset(0);
    if (nBytes == 0 || nBytes > QUOR_BITMAP_MAX_BLOCK_BYTES)
        return false;
    try {
        block.Reset(static_cast<size_t>(nBytes));
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// The pixels of a screen-format bitmap as the reductions read them, top row first, in a
// zero-filled block: 16-bit pixels as 5-6-5 rows (2 bytes) or, where GDI answers in another
// 16-bit layout, expanded by its masks to 3 bytes; 24- and 32-bit pixels as they are; palette
// pixels as 32-bit rows. On failure source holds no block when none could be had.
bool ReadReductionPixels(HBITMAP hBitmap, const BITMAP& bm, CKeptBlock& source, int& nBytesPerPixel,
                         int& nBytesPerRow)
{
    nBytesPerPixel = bm.bmBitsPixel == 24 ? 3 : bm.bmBitsPixel == 16 ? 2 : 4;
    nBytesPerRow = bm.bmWidthBytes;
    ULONGLONG nSourceBytes;
    if (bm.bmBitsPixel == 16) {
        nBytesPerRow = static_cast<int>(Utils_GetBitmapRowStride64(bm.bmWidth, 1, 16, 4));
        nSourceBytes = static_cast<ULONGLONG>(nBytesPerRow) * static_cast<ULONGLONG>(bm.bmHeight);
    } else if (bm.bmBitsPixel > 16) {
        nSourceBytes = static_cast<ULONGLONG>(bm.bmWidthBytes) * static_cast<ULONGLONG>(bm.bmHeight);
    } else {
        nBytesPerRow = static_cast<int>(Utils_GetBitmapRowStride64(bm.bmWidth, 1, 32, 4));
        nSourceBytes = static_cast<ULONGLONG>(nBytesPerRow) * static_cast<ULONGLONG>(bm.bmHeight);
    }
    if (!ResetPixelBlock(source, nSourceBytes))
        return false;
    if (bm.bmBitsPixel > 16) {
        // Zero where GDI copied nothing, as in a zero-filled block.
        const LONG nBytes = static_cast<LONG>(nSourceBytes);
        const LONG nRead = ::GetBitmapBits(hBitmap, nBytes, source.Bytes());
        const LONG nCopied = nRead < 0 ? 0 : nRead > nBytes ? nBytes : nRead;
        std::memset(source.Bytes() + nCopied, 0, static_cast<size_t>(nBytes - nCopied));
        return nRead >= 1;
    }
    std::memset(source.Bytes(), 0, source.Size());
    CClientDC screen(NULL);
    if (bm.bmBitsPixel < 16) {
        CRegisteredBlock readInfo(CBitmap::CreateBITMAPINFO(32, bm.bmWidth, -bm.bmHeight), __FILE__, __LINE__);
        BITMAPINFO* pRead = static_cast<BITMAPINFO*>(readInfo.Get());
        return pRead && screen.GetDIBits(hBitmap, 0, bm.bmHeight, source.Bytes(), pRead, DIB_RGB_COLORS) != 0;
    }
    CRegisteredBlock readInfo(Utils_Create565BitmapInfo(bm.bmWidth, bm.bmHeight), __FILE__, __LINE__);
    BITMAPINFO* pRead = static_cast<BITMAPINFO*>(readInfo.Get());
    if (!pRead || screen.GetDIBits(hBitmap, 0, bm.bmHeight, source.Bytes(), pRead, DIB_RGB_COLORS) == 0)
        return false;
    // GDI may answer in the bitmap's own 16-bit layout; its masks say which.
    const DWORD* pMasks = reinterpret_cast<const DWORD*>(pRead->bmiColors);
    bool b565 = pRead->bmiHeader.biCompression == BI_BITFIELDS && pMasks[0] == 0xF800 && pMasks[1] == 0x07E0 &&
                pMasks[2] == 0x001F;
    if (b565)
        return true;
    DWORD masks[3] = {0x7C00, 0x03E0, 0x001F};
    if (pRead->bmiHeader.biCompression == BI_BITFIELDS)
        std::memcpy(masks, pMasks, sizeof(masks));
    int nRowBytes = nBytesPerRow;
    int nExpandedRow = static_cast<int>(Utils_GetBitmapRowStride64(bm.bmWidth, 1, 24, 4));
    CKeptBlock expanded;
    if (!ResetPixelBlock(expanded, static_cast<ULONGLONG>(nExpandedRow) * static_cast<ULONGLONG>(bm.bmHeight)))
        return false;
    std::memset(expanded.Bytes(), 0, expanded.Size());
    Utils_Expand16BitRows(source.Bytes(), nRowBytes, masks, bm.bmWidth, bm.bmHeight, expanded.Bytes(), nExpandedRow);
    source.Swap(expanded);
    nBytesPerPixel = 3;
    nBytesPerRow = nExpandedRow;
    return true;
}

} // namespace

bool Utils_GetScreenKeptColors(const DWORD* pColors, int nCount, DWORD* pKept)
{
    if (!pColors || !pKept || nCount <= 0)
        return false;
    for (int i = 0; i < nCount; ++i)
        pKept[i] = pColors[i] & 0x00FFFFFF;
    try {
        // One row of the colours into the screen's format and read back as a paste reads it.
        CDDBitmap row(nCount, 1, PixelFormat32bppARGB, NULL, NULL, reinterpret_cast<const BYTE*>(pKept));
        BITMAP bm;
        if (!row.GetHBitmap() || ::GetObjectW(row.GetHBitmap(), sizeof(bm), &bm) == 0)
            return false;
        CKeptBlock source;
        int nBytesPerPixel = 0, nBytesPerRow = 0;
        if (!ReadReductionPixels(row.GetHBitmap(), bm, source, nBytesPerPixel, nBytesPerRow))
            return false;
        for (int i = 0; i < nCount; ++i) {
            DWORD c = Utils_ReadReductionColor(source.Bytes(), nBytesPerPixel, i, 0, nBytesPerRow);
            pKept[i] = ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
        }
        return true;
    } catch (...) {
        for (int i = 0; i < nCount; ++i)
            pKept[i] = pColors[i] & 0x00FFFFFF;
        return false;
    }
}

HBITMAP CDDBitmap::CopyToPalette(WORD wBits) const
{
    if (!_hHandle)
        return NULL;
    const bool b4 = wBits == 4;
    try {
        BITMAPINFO* pSourceInfo = CreateCompatibleBitmapInfo();
        if (!pSourceInfo) {
            CopyError(L"CDDBitmap::CopyTo%dbpp() Unable to determine source bitmap's BITMAPINFO.\n", wBits);
            return NULL;
        }
        CRegisteredBlock sourceInfo(pSourceInfo, __FILE__, __LINE__);
        BITMAP bm;
        if (::GetObjectW(_hHandle, sizeof(bm), &bm) == 0) {
            CopyError(L"CDDBitmap::CopyTo%dbpp() Unable to determine source bitmap's 'BITMAP' structure.\n", wBits);
            return NULL;
        }
        int nWidth = pSourceInfo->bmiHeader.biWidth;
        int nHeight = pSourceInfo->bmiHeader.biHeight;
        CKeptBlock source;
        int nBytesPerPixel = 0, nBytesPerRow = 0;
        if (!ReadReductionPixels(GetHBitmap(), bm, source, nBytesPerPixel, nBytesPerRow)) {
            if (!source.Bytes())
                CopyError(L"CDDBitmap::CopyTo%dbpp() Unable to allocate memory for source bitmap's pixel bytes "
                          L"buffer.\n",
                          wBits);
            else
                CopyError(L"CDDBitmap::CopyTo%dbpp() Unable to copy source bitmap's pixel bytes to buffer.\n", wBits);
            return NULL;
        }
        BITMAPINFO* pTargetInfo = CBitmap::CreateBITMAPINFO(wBits, bm.bmWidth, bm.bmHeight);
        if (!pTargetInfo) {
            CopyError(L"CDDBitmap::CopyTo%dbpp() Unable to allocate memory for target bitmap's 'BITMAPINFO' "
                      L"structure.\n",
                      wBits);
            return NULL;
        }
        CRegisteredBlock targetInfo(pTargetInfo, __FILE__, __LINE__);
        // The section is made with the colour table and receives the pixels in place.
        CReduction reduction(source.Bytes(), nBytesPerPixel, nWidth, nHeight, nBytesPerRow, b4 ? 16 : 256);
        reduction.FillTable(pTargetInfo->bmiColors);
        try {
            CDIBSection section(pTargetInfo);
            if (BYTE* pBits = section.GetBits()) {
                reduction.WritePixels(pBits);
                return section.Detach();
            }
        } catch (const CResourceException&) {
        }
        CopyError(L"CDDBitmap::CopyTo%dbpp() Unable to allocate memory for target bitmap's pixel bytes buffer.\n",
                  wBits);
        return NULL;
    } catch (...) {
        return NULL;
    }
}

HBITMAP CDDBitmap::CreateColorscaleBitmap(const COLORREF* pTable256) const
{
    if (!_hHandle || !pTable256)
        return NULL;
    try {
        CClientDC screen(NULL);
        QUOR_BITMAP_BLOCK(info, QUOR_BITMAPINFO_BYTES, GMEM_FIXED | GMEM_ZEROINIT);
        BITMAPINFO* pbmi = static_cast<BITMAPINFO*>(info.Get());
        if (pbmi)
            pbmi->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        if (!pbmi || screen.GetDIBits(GetHBitmap(), 0, 0, NULL, pbmi, DIB_RGB_COLORS) == 0) {
            Utils_WriteError(L"CDDBitmap::CreateColorscaleBitmap() Unable to investigate dimensions and format of this CDDBitmap "
                  L"object\n");
            return NULL;
        }
        // Pixels are read and written as 32-bit rows whatever the screen's depth.
        BITMAPINFOHEADER& h = pbmi->bmiHeader;
        LONG lWidth = h.biWidth;
        LONG lHeight = h.biHeight < 0 ? -h.biHeight : h.biHeight;
        h.biBitCount = 32;
        h.biCompression = BI_RGB;
        h.biSizeImage = 0;
        h.biClrUsed = 0;
        h.biClrImportant = 0;
        ULONGLONG n = static_cast<ULONGLONG>(lWidth < 0 ? 0 : lWidth) * static_cast<ULONGLONG>(lHeight);
        QUOR_BITMAP_BLOCK(buffer, 4 * n, GMEM_FIXED);
        if (!buffer.Get()) {
            Utils_WriteError(L"CDDBitmap::CreateColorscaleBitmap() Unable to allocate memory for DIB pixel bytes.\n");
            return NULL;
        }
        if (screen.GetDIBits(GetHBitmap(), 0, static_cast<UINT>(lHeight), buffer.Get(), pbmi, DIB_RGB_COLORS) == 0) {
            Utils_WriteError(L"CDDBitmap::CreateColorscaleBitmap() Unable to get DIB pixel bytes of this CDDBitmap object.\n");
            return NULL;
        }
        DWORD* pPixel = static_cast<DWORD*>(buffer.Get());
        for (ULONGLONG i = 0; i < n; ++i) {
            DWORD px = pPixel[i];
            float fBlue = static_cast<float>(px & 0xFF);
            float fGreen = static_cast<float>((px >> 8) & 0xFF);
            float fRed = static_cast<float>((px >> 16) & 0xFF);
            DWORD dwAlpha = px >> 24;
            int d = static_cast<int>(255.0f - (fBlue * 0.114f + fGreen * 0.587f + fRed * 0.299f));
            if (d < 0)
                d = 0;
            if (d > 255)
                d = 255;
            if (dwAlpha == 0 && d == 255)
                continue; // fully transparent black
            if (d == 0)
                d = 1;
            pPixel[i] = (dwAlpha << 24) | (pTable256[d] & 0x00FFFFFF);
        }
        HBITMAP hNew = screen.CreateCompatibleBitmap(lWidth, lHeight);
        if (hNew)
            ::SetDIBits(screen.GetHDC(), hNew, 0, static_cast<UINT>(lHeight), buffer.Get(), pbmi, DIB_RGB_COLORS);
        return hNew;
    } catch (...) {
        return NULL;
    }
}

HBITMAP CDDBitmap::CreateGrayscaleBitmap() const
{
    return CreateColorscaleBitmap(Utils_GetGrayscaleColorTable());
}

} // namespace Quor
