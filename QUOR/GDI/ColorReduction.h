// ColorReduction.h - reduction of true-colour pixels to 16 or 256 palette colours, and the
// palette indices a bitmap uses.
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

// Thins a list sorted in descending order down to nTarget (16 or 256) colours by the rules of
// the quantiser.
void Utils_ThinColorList(ColorList& colors, int nTarget);

// Reduce to 16 / 256 colours: the target pixels (4-byte-padded rows of 4 / 8 bits) and the
// colour table (16 / 256 entries, those beyond the colours found zeroed). False without doing
// anything when a pointer is NULL.
bool Utils_QuantizeTo4bpp(const BYTE* pPixels, int nBytesPerPixel, int nWidth, int nHeight, int nBytesPerRow,
                          BYTE* pTargetPixels, RGBQUAD* pTargetColorTable);
bool Utils_QuantizeTo8bpp(const BYTE* pPixels, int nBytesPerPixel, int nWidth, int nHeight, int nBytesPerRow,
                          BYTE* pTargetPixels, RGBQUAD* pTargetColorTable);

// Position of the nearest list entry by luma-weighted distance (alpha ignored); entries at
// distance 255 or more are never chosen, the first of equally near entries wins, an empty list
// gives 0. The distance is stored through pfDistance when given.
BYTE Utils_FindNearestColorIndex(const ColorList& colors, DWORD dwColor, float* pfDistance);

// Answers the same positions as Utils_FindNearestColorIndex for one list, with few distances per
// colour: the RGB cube is cut into cells, and a cell, when first asked, keeps in list order only
// the entries that can be nearest to some colour inside it. Recent answers are kept in a small
// table by colour. Alpha is ignored, as in the linear search.
class CNearestColorFinder {
public:
    explicit CNearestColorFinder(const ColorList& colors);
    CNearestColorFinder(const DWORD* pColors, size_t nCount);
    BYTE Find(DWORD dwColor);

private:
    // Eight entries side by side; a list's last group is filled up with copies of its last entry.
    // Made without clearing: AppendGroups writes every byte.
    struct CandidateGroup {
        CandidateGroup() {}
        BYTE abRed[8];
        BYTE abGreen[8];
        BYTE abBlue[8];
        BYTE abPosition[8]; // in the list
    };
    // A list of entries in a pool of groups, in list order.
    struct Cell {
        DWORD dwFirst; // first group, or the position every colour gets when the cell is answered
        DWORD dwCount; // entries; two values above any count mark unbuilt and answered cells
    };
    typedef KeptVector<CandidateGroup> Pool;
    // Appends groups of nCount entries (red, green, blue and position bytes, from the low byte),
    // the last group filled up with copies of the last entry; pEntries has room for the copies.
    static void AppendGroups(Pool& pool, DWORD* pEntries, size_t nCount);
    // Appends to pool the entries of from that can be nearest to a colour of the cell (cut by
    // pShift) holding r, g, b.
    Cell BuildCell(const Pool& source, const Cell& from, int r, int g, int b, const int* pShift, Pool& pool,
                   bool bFinest);
    // The cell of a level holding r, g, b, built when first asked.
    const Cell& CellOf(int nLevel, int r, int g, int b);
    // The cell whose list a colour is looked up in, and its level.
    const Cell& ListOf(int r, int g, int b, int& nLevel);

public:
    static constexpr int kLevels = 4;
    // The finest cells inside a cell of the level before are made once that cell has been asked
    // for this many colours; until then its own list answers. Only where many colours of a
    // picture meet do the finer lists save more than they cost.
    static constexpr int kFinestAfter = 64;

private:
    Pool _palette;
    Cell _all; // the whole list in _palette
    KeptVector<Cell> _cells[kLevels]; // the finest ones eight by eight, as _finest places them
    KeptVector<DWORD> _finest;        // by cell of the level before the finest: its first finest cell
    KeptVector<BYTE> _asked;          // by cell of the level before the finest: colours asked before that
    Pool _pools[kLevels];
    KeptVector<float> _greatest; // scratch of BuildCell
    KeptVector<DWORD> _entries;  // scratch of BuildCell, entries as AppendGroups takes them
    KeptVector<DWORD> _recent;   // (colour << 8) | position, by a hash of the colour
};

// The colours (blue in the low byte, the high byte ignored) as they come back from the screen's
// format through the conversions a copy and a paste make: unchanged from 24 bits up, fewer
// channel bits on a 16-bit screen. pKept receives nCount colours (the high byte 0); on failure
// (no screen-format conversion, as on a palette screen) they are the colours unchanged and the
// answer is false.
bool Utils_GetScreenKeptColors(const DWORD* pColors, int nCount, DWORD* pKept);

// Distinct palette indices of 1-, 4- or 8-bit rows (4-byte padded), in order of first
// appearance. Empty for NULL bits. Never throws.
IndexList Utils_CollectUsedColorIndices(const BYTE* bits, int bitCount, int width, int height);

} // namespace Quor
