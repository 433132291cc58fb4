// NearestColorFinder.h - the nearest colour of a list by luma-weighted distance: the linear
// search, and CNearestColorFinder, which answers the same from a grid of cells over the RGB cube.
#pragma once

#include <windows.h>

#include "QUOR/GDI/ColorCollection.h"
#include "QUOR/GDI/KeptMemory.h"

#include <cstddef>

namespace Quor {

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

} // namespace Quor
