// NearestColorFinder.cpp - the linear nearest-colour search and CNearestColorFinder, its grid of
// cells over the RGB cube with candidate lists built when first asked.
#include "QUOR/GDI/NearestColorFinder.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstdlib>

namespace Quor {

namespace {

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

} // namespace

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

} // namespace Quor
