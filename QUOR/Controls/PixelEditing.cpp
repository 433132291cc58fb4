// PixelEditing.cpp - editing operations of the pixel editor with undo and redo.
#include "QUOR/Controls/PixelEditing.h"

#include "QUOR/AllocationRegistry.h"
#include "QUOR/Controls/IconImageRows.h"
#include "QUOR/Console.h"
#include "QUOR/GDI/Bitmap.h"
#include "QUOR/GDI/ColorReduction.h"
#include "QUOR/GDI/Icon.h"

#include <algorithm>
#include <map>

namespace Quor {

CPixelEditing::CPixelEditing()
    : _pImage(NULL), _lPreferredChainSize(kDefaultPreferredChainSize)
{
}

CPixelEditing::~CPixelEditing()
{
    _undo.DeleteAll();
    _redo.DeleteAll();
}

bool CPixelEditing::SetIconImage(ICONIMAGE* pImage)
{
    _pImage = pImage;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Low-level access
// ---------------------------------------------------------------------------------------------

// Only the depths of icon images are read and written: the colour bits of any other depth are
// laid out otherwise, and 32-bit access would run past them.
bool CPixelEditing::HasPixels() const
{
    if (!_pImage || !_pImage->iiXOR || !_pImage->iiAND || _pImage->iiHeader.biWidth <= 0 ||
        _pImage->iiHeader.biHeight <= 0)
        return false;
    const WORD wBits = _pImage->iiHeader.biBitCount;
    return wBits == 4 || wBits == 8 || wBits == 32;
}

bool CPixelEditing::IsInside(LONG lColumn, LONG lRow) const
{
    return _pImage && lColumn >= 0 && lRow >= 0 && lColumn < _pImage->iiHeader.biWidth &&
           lRow < _pImage->iiHeader.biHeight;
}

bool CPixelEditing::FitsDepth(DWORD dwColor) const
{
    if (!_pImage)
        return false;
    switch (_pImage->iiHeader.biBitCount) {
    case 4: return dwColor <= 0x0F;
    case 8: return dwColor <= 0xFF;
    default: return true;
    }
}

int CPixelEditing::GetPaletteEntryCount() const
{
    if (!_pImage || !_pImage->iiColors)
        return 0;
    const WORD wBits = _pImage->iiHeader.biBitCount;
    if (wBits != 4 && wBits != 8)
        return 0;
    // The table holds 16 or 256 words whatever the planes field says.
    return CIcon::GetPaletteEntryCount(wBits);
}

DWORD CPixelEditing::ReadColor(LONG lColumn, LONG lRow) const
{
    const BITMAPINFOHEADER& h = _pImage->iiHeader;
    switch (h.biBitCount) {
    case 4: return CIcon::BmpXORgetColor4bpp(_pImage->iiXOR, lColumn, lRow, h.biWidth, h.biHeight);
    case 8: return CIcon::BmpXORgetColor8bpp(_pImage->iiXOR, lColumn, lRow, h.biWidth, h.biHeight);
    default: return CIcon::BmpXORgetColor32bpp(_pImage->iiXOR, lColumn, lRow, h.biWidth, h.biHeight);
    }
}

BYTE CPixelEditing::ReadMask(LONG lColumn, LONG lRow) const
{
    const BITMAPINFOHEADER& h = _pImage->iiHeader;
    return CIcon::BmpANDgetMask(_pImage->iiAND, lColumn, lRow, h.biWidth, h.biHeight) ? 1 : 0;
}

void CPixelEditing::WriteColor(LONG lColumn, LONG lRow, DWORD dwColor)
{
    const BITMAPINFOHEADER& h = _pImage->iiHeader;
    switch (h.biBitCount) {
    case 4: CIcon::BmpXORsetColor4bpp(_pImage->iiXOR, lColumn, lRow, h.biWidth, h.biHeight, (BYTE)dwColor); break;
    case 8: CIcon::BmpXORsetColor8bpp(_pImage->iiXOR, lColumn, lRow, h.biWidth, h.biHeight, (BYTE)dwColor); break;
    default: CIcon::BmpXORsetColor32bpp(_pImage->iiXOR, lColumn, lRow, h.biWidth, h.biHeight, dwColor); break;
    }
}

void CPixelEditing::WriteMask(LONG lColumn, LONG lRow, BYTE bMask)
{
    const BITMAPINFOHEADER& h = _pImage->iiHeader;
    CIcon::BmpANDsetMask(_pImage->iiAND, lColumn, lRow, h.biWidth, h.biHeight, bMask ? 1 : 0);
}

// ---------------------------------------------------------------------------------------------
// Pixels
// ---------------------------------------------------------------------------------------------

bool CPixelEditing::GetPixel(LONG lColumn, LONG lRow, DWORD* pdwColor, BYTE* pbMask) const
{
    if (pdwColor)
        *pdwColor = 0;
    if (pbMask)
        *pbMask = 0;
    if (!HasPixels() || !IsInside(lColumn, lRow))
        return false;
    if (pdwColor)
        *pdwColor = ReadColor(lColumn, lRow);
    if (pbMask)
        *pbMask = ReadMask(lColumn, lRow);
    return true;
}

void CPixelEditing::TrimUndoChain()
{
    // Compared unsigned: a negative preferred size never trims. A size of 0 empties the chain
    // before the new action goes on.
    while (_undo.Count() > 0 && (ULONG)_undo.Count() >= (ULONG)_lPreferredChainSize)
        _undo.DeleteFirst();
}

bool CPixelEditing::RecordNewAction(CPixelEditUndoRedoAction* pAction)
{
    TrimUndoChain();
    QUOR_REGISTER_NEW(pAction);
    _undo.PushLast(pAction);
    const bool bResult = pAction->Redo(this);
    _redo.DeleteAll();
    return bResult;
}

bool CPixelEditing::SetPixel(LONG lColumn, LONG lRow, DWORD dwColor, BYTE bMask, BYTE bAppendToLastAction)
{
    if (!HasPixels() || !IsInside(lColumn, lRow) || !FitsDepth(dwColor))
        return false;
    const BYTE bNewMask = bMask ? 1 : 0;
    const DWORD dwOldColor = ReadColor(lColumn, lRow);
    const BYTE bOldMask = ReadMask(lColumn, lRow);
    if (dwOldColor == dwColor && bOldMask == bNewMask)
        return false;

    bool bResult;
    CPixelEditUndoRedoAction* pLast = _undo.PeekLast();
    if (bAppendToLastAction && pLast) {
        pLast->AddPixelManipulation(lColumn, lRow, dwOldColor, dwColor, bOldMask, bNewMask);
        bResult = CPixelEditUndoRedoAction::RedoManipulation(this, pLast->GetLast());
        _redo.DeleteAll();
    } else {
        bResult = RecordNewAction(new CPixelEditUndoRedoAction(lColumn, lRow, dwOldColor, dwColor, bOldMask,
                                                               bNewMask));
    }
    return bResult;
}

// ---------------------------------------------------------------------------------------------
// Palette
// ---------------------------------------------------------------------------------------------

bool CPixelEditing::GetPaletteColor(int nIndex, DWORD* pdwEntry) const
{
    if (nIndex < 0 || nIndex >= GetPaletteEntryCount())
        return false;
    if (pdwEntry)
        *pdwEntry = _pImage->iiColors[nIndex];
    return true;
}

bool CPixelEditing::SetPaletteColor(int nIndex, DWORD dwEntry)
{
    if (nIndex < 0 || nIndex >= GetPaletteEntryCount())
        return false;
    return RecordNewAction(new CPixelEditUndoRedoAction((BYTE)nIndex, _pImage->iiColors[nIndex], dwEntry));
}

DWORD CPixelEditing::GetColorTableAARRGGBB(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetPaletteEntryCount())
        return 0;
    return _pImage->iiColors[nIndex];
}

// ---------------------------------------------------------------------------------------------
// Flood fill
// ---------------------------------------------------------------------------------------------

bool CPixelEditing::Fill(LONG lColumn, LONG lRow, DWORD dwColor)
{
    DWORD dwOldColor = 0;
    BYTE bOldMask = 0;
    if (!GetPixel(lColumn, lRow, &dwOldColor, &bOldMask) || !FitsDepth(dwColor))
        return false;
    // Filled cells become opaque: a start cell that already is opaque and of the colour has
    // nothing to change, and neither has any cell joined to it.
    if (dwOldColor == dwColor && bOldMask == 0)
        return false;
    // One visited mark per cell, and a frame of marked cells around the image so that
    // neighbours need no bounds check.
    const ULONGLONG ullStride = (ULONGLONG)_pImage->iiHeader.biWidth + 2;
    const ULONGLONG ullMarks = ullStride * ((ULONGLONG)_pImage->iiHeader.biHeight + 2);
    if (ullMarks > (ULONGLONG)_fillVisited.max_size())
        return false;
    const size_t stride = (size_t)ullStride;
    _fillVisited.assign((size_t)ullMarks, 0);
    std::fill_n(_fillVisited.begin(), stride, (BYTE)1);
    std::fill_n(_fillVisited.end() - stride, stride, (BYTE)1);
    for (size_t n = stride; n < _fillVisited.size() - stride; n += stride) {
        _fillVisited[n] = 1;
        _fillVisited[n + stride - 1] = 1;
    }

    switch (_pImage->iiHeader.biBitCount) {
    case 4: FillAtDepth<4>(lColumn, lRow, dwOldColor, bOldMask, dwColor); break;
    case 8: FillAtDepth<8>(lColumn, lRow, dwOldColor, bOldMask, dwColor); break;
    default: FillAtDepth<32>(lColumn, lRow, dwOldColor, bOldMask, dwColor); break;
    }
    _fillPoints.clear();
    _fillVisited.clear();
    return true;
}

template <WORD wBits>
void CPixelEditing::FillAtDepth(LONG lColumn, LONG lRow, DWORD dwOldColor, BYTE bOldMask, DWORD dwNewColor)
{
    const CIconImageRows rows(*_pImage);
    const LONG lHeight = _pImage->iiHeader.biHeight;
    const ptrdiff_t stride = (ptrdiff_t)_pImage->iiHeader.biWidth + 2;
    auto markOf = [&](LONG x, LONG y) { return _fillVisited.data() + (y + 1) * stride + x + 1; };
    _fillPoints.clear();
    _fillPoints.push_back(POINT{lColumn, lRow});
    *markOf(lColumn, lRow) = 1;

    // 1. The work list, breadth first from the start cell: each cell queues and marks its
    // unmarked neighbours of the old colour and the old mask bit in a fixed order (the column
    // left, the own column, the column right, each from the row above to the row below). This
    // is the order of a cell-by-cell fill that paints each cell before it looks at its
    // neighbours; reading ahead of the writes changes nothing, as only queued cells are painted
    // and a queued cell is never read again.
    static const int kDx[8] = {-1, -1, -1, 0, 0, 1, 1, 1};
    static const int kDy[8] = {-1, 0, 1, -1, 1, -1, 0, 1};
    for (size_t i = 0; i < _fillPoints.size(); ++i) {
        const LONG x = _fillPoints[i].x;
        const LONG y = _fillPoints[i].y;
        BYTE* pMark = markOf(x, y);
        const BYTE* pAbove = pMark - stride;
        const BYTE* pBelow = pMark + stride;
        // All eight marks first: queueing a neighbour marks only that one.
        unsigned uOpen = (unsigned)(pAbove[-1] == 0) | (unsigned)(pMark[-1] == 0) << 1 |
                         (unsigned)(pBelow[-1] == 0) << 2 | (unsigned)(pAbove[0] == 0) << 3 |
                         (unsigned)(pBelow[0] == 0) << 4 | (unsigned)(pAbove[1] == 0) << 5 |
                         (unsigned)(pMark[1] == 0) << 6 | (unsigned)(pBelow[1] == 0) << 7;
        if (!uOpen)
            continue;
        const BYTE* apRows[3] = {y > 0 ? rows.ColorRow(y - 1) : NULL, rows.ColorRow(y),
                                 y + 1 < lHeight ? rows.ColorRow(y + 1) : NULL};
        const BYTE* apMaskRows[3] = {y > 0 ? rows.MaskRow(y - 1) : NULL, rows.MaskRow(y),
                                     y + 1 < lHeight ? rows.MaskRow(y + 1) : NULL};
        for (; uOpen; uOpen &= uOpen - 1) {
            const int k = __builtin_ctz(uOpen);
            const LONG nx = x + kDx[k];
            if (CIconImageRows::ColorAt<wBits>(apRows[kDy[k] + 1], nx) != dwOldColor ||
                CIconImageRows::MaskIn(apMaskRows[kDy[k] + 1], nx) != bOldMask)
                continue;
            pMark[kDy[k] * stride + kDx[k]] = 1;
            _fillPoints.push_back(POINT{nx, y + kDy[k]});
        }
    }

    // 2. One undo step: the records SetPixel would make, the start cell opening a new action and
    // every later cell appended to it, each applied as it is made. Every cell of the list has
    // the old colour and mask bit, and each becomes opaque with the new colour, as the Pen
    // paints it.
    const POINT ptStart = _fillPoints[0];
    CPixelEditUndoRedoAction* pAction =
        new CPixelEditUndoRedoAction(ptStart.x, ptStart.y, dwOldColor, dwNewColor, bOldMask, 0);
    RecordNewAction(pAction);
    pAction->Reserve(_fillPoints.size());
    IMAGMANIPULATION record = pAction->GetLast();
    for (size_t i = 1; i < _fillPoints.size(); ++i) {
        const LONG x = _fillPoints[i].x;
        const LONG y = _fillPoints[i].y;
        record.lColumnOrIndex = x;
        record.lRow = y;
        pAction->AddManipulation(record);
        CIconImageRows::SetColorAt<wBits>(rows.ColorRow(y), x, dwNewColor);
        if (bOldMask)
            CIconImageRows::ClearMaskAt(rows.MaskRow(y), x);
    }
}

// ---------------------------------------------------------------------------------------------
// Paste of a palette bitmap
// ---------------------------------------------------------------------------------------------

namespace {

void WriteError(const wchar_t* wszText) { CConsole::WriteColored(QUOR_COLOR_ERROR, wszText); }

// Lowest index 0..254 that the usage map does not hold; 255 when all are taken.
int GetFirstUnusedPaletteIndex(const std::map<int, DWORD>& usage)
{
    if (usage.size() > 254)
        return 255;
    for (int i = 0; i < 255; ++i) {
        if (usage.find(i) == usage.end())
            return i;
    }
    return 255;
}

// The three blocks of CDIBSection::GetDIBitmapData, freed on scope exit.
struct SourceData {
    BITMAPINFO* pInfo = NULL;
    BYTE* pColors = NULL;
    BYTE* pBits = NULL;
    ~SourceData()
    {
        CBitmap::FreeBlock(pBits);
        CBitmap::FreeBlock(pColors);
        CBitmap::FreeBlock(pInfo);
    }
};

} // namespace

bool CPixelEditing::ReplaceRegion(HBITMAP hSource, RECT rcRegion, BYTE bFlipRows)
{
    if (!HasPixels() || !hSource || rcRegion.right <= rcRegion.left || rcRegion.bottom <= rcRegion.top)
        return false;
    // Only palette images take a paste.
    const int n = GetPaletteEntryCount();
    if (n == 0)
        return false;

    BITMAP bm;
    ZeroMemory(&bm, sizeof(bm));
    if (::GetObjectW(hSource, sizeof(bm), &bm) == 0) {
        WriteError(L"CPixelEdit::ReplaceRegion() Unable to determine the source bitmap's 'BITMAP' structure.\n");
        return false;
    }
    if (bm.bmBitsPixel != 8 && bm.bmBitsPixel != 4 && bm.bmBitsPixel != 1) {
        WriteError(L"CPixelEdit::ReplaceRegion() Unable to process a source bitmap that is not 8bpp, 4bpp or 1bpp, "
                   L"because it uses direct colors rather than a color palette.\n");
        return false;
    }

    SourceData src;
    const int nSourceColors = CDIBSection::GetDIBitmapData(hSource, &src.pInfo, &src.pColors, &src.pBits);
    const BITMAPINFOHEADER* pHeader = src.pInfo ? &src.pInfo->bmiHeader : NULL;
    if (nSourceColors < 0 || !pHeader || !src.pBits ||
        (pHeader->biBitCount != 8 && pHeader->biBitCount != 4 && pHeader->biBitCount != 1)) {
        WriteError(L"CPixelEdit::ReplaceRegion() Unable to determine the source bitmap's meta data, color palette "
                   L"and/or pixel bytes.\n");
        return false;
    }
    // Geometry of the pixel bytes as they were read: rows padded to 4 bytes.
    const WORD wSourceBits = pHeader->biBitCount;
    const LONG lSourceWidth = pHeader->biWidth;
    const LONG lSourceRows = pHeader->biHeight < 0 ? -pHeader->biHeight : pHeader->biHeight;
    const ULONGLONG ullStride = Utils_GetBitmapRowStride64(lSourceWidth, pHeader->biPlanes, wSourceBits, 4);
    if (lSourceWidth <= 0 || lSourceRows <= 0 || ullStride == 0 || ullStride > 0x7FFFFFFF) {
        WriteError(L"CPixelEdit::ReplaceRegion() Unable to determine the source bitmap's meta data, color palette "
                   L"and/or pixel bytes.\n");
        return false;
    }

    // Used source indices, taken from the bytes that were read (a bitmap without bits of its
    // own, such as a device-dependent one, has a NULL bits pointer in its BITMAP record).
    IndexList used = Utils_CollectUsedColorIndices(src.pBits, wSourceBits, (int)lSourceWidth, (int)lSourceRows);
    if (!src.pColors) {
        WriteError(L"CPixelEdit::ReplaceRegion() Unable to determine the source bitmap's used color palette "
                   L"indexes.\n");
        return false;
    }
    std::sort(used.begin(), used.end());
    const DWORD* pSourceColors = reinterpret_cast<const DWORD*>(src.pColors);

    // Target usage: the palette indices the whole image uses, with their entries.
    const LONG lWidth = _pImage->iiHeader.biWidth;
    const LONG lHeight = _pImage->iiHeader.biHeight;
    std::map<int, DWORD> usage;
    for (LONG y = 0; y < lHeight; ++y) {
        for (LONG x = 0; x < lWidth; ++x) {
            const int nIndex = (int)ReadColor(x, y);
            if (nIndex < n)
                usage.emplace(nIndex, _pImage->iiColors[nIndex]);
        }
    }

    // Index mapping. Lookups search the table as planned so far, so a colour never maps to an
    // entry that a later new colour takes over.
    std::vector<DWORD> planned(_pImage->iiColors, _pImage->iiColors + n);
    // Pasted bitmaps have passed through the screen's format, which keeps fewer channel bits on
    // a 16-bit screen: an entry also matches the colour it comes back as from there.
    std::vector<DWORD> kept(planned.size());
    Utils_GetScreenKeptColors(planned.data(), n, kept.data());
    int mapping[256];
    for (int& m : mapping)
        m = -1;
    for (BYTE bIndex : used) {
        if ((int)bIndex >= nSourceColors)
            continue;
        const DWORD dwColor = pSourceColors[bIndex];
        float fDistance = 255.0f;
        BYTE bFound = CIcon::FindNearestPaletteColor(planned.data(), n, dwColor, &fDistance);
        if (fDistance != 0.0f) {
            const auto it = std::find(kept.begin(), kept.end(), dwColor & 0x00FFFFFF);
            if (it != kept.end()) {
                bFound = (BYTE)(it - kept.begin());
                fDistance = 0.0f;
            }
        }
        if (fDistance == 0.0f) {
            mapping[bIndex] = bFound;
            usage.emplace(bFound, planned[bFound]);
        } else if (usage.size() < (size_t)(n - 1)) {
            const int nNew = GetFirstUnusedPaletteIndex(usage);
            usage[nNew] = dwColor;
            planned[nNew] = dwColor;
            kept[nNew] = dwColor & 0x00FFFFFF;
            mapping[bIndex] = nNew;
        } else {
            mapping[bIndex] = bFound;
        }
    }

    TrimUndoChain();

    CPixelEditUndoRedoAction* pAction = NULL;
    // Palette changes first.
    for (const auto& entry : usage) {
        const int nIndex = entry.first;
        const DWORD dwCurrent = _pImage->iiColors[nIndex];
        if (entry.second == dwCurrent)
            continue;
        if (!pAction) {
            pAction = new CPixelEditUndoRedoAction((BYTE)nIndex, dwCurrent, entry.second);
            QUOR_REGISTER_NEW(pAction);
            _undo.PushLast(pAction);
        } else {
            pAction->AddPaletteManipulation((BYTE)nIndex, dwCurrent, entry.second);
        }
    }

    // Pixels of the region, row by row.
    const LONG lFirstRow = std::max<LONG>(0, rcRegion.top);
    const LONG lLastRow = std::min<LONG>(lHeight - 1, rcRegion.bottom);
    const LONG lFirstColumn = std::max<LONG>(0, rcRegion.left);
    const LONG lLastColumn = std::min<LONG>(lWidth - 1, rcRegion.right);
    for (LONG y = lFirstRow; y <= lLastRow; ++y) {
        const LONGLONG dy = (LONGLONG)y - rcRegion.top;
        if (dy >= lSourceRows)
            break;
        const LONGLONG llSourceRow = bFlipRows == 1 ? lSourceRows - 1 - dy : dy;
        const BYTE* pRow = src.pBits + (size_t)((ULONGLONG)llSourceRow * ullStride);
        for (LONG x = lFirstColumn; x <= lLastColumn; ++x) {
            const LONGLONG dx = (LONGLONG)x - rcRegion.left;
            if (dx >= lSourceWidth)
                break;
            int nIndex;
            if (wSourceBits == 8)
                nIndex = pRow[dx];
            else if (wSourceBits == 4)
                nIndex = (dx % 2 == 0) ? (pRow[dx / 2] >> 4) : (pRow[dx / 2] & 0x0F);
            else
                nIndex = (pRow[dx / 8] >> (7 - dx % 8)) & 1;
            if (mapping[nIndex] >= 0)
                nIndex = mapping[nIndex];
            if (nIndex >= n)
                continue;
            // Every pasted cell becomes opaque, also one that keeps its index.
            const DWORD dwCurrent = ReadColor(x, y);
            const BYTE bCurrentMask = ReadMask(x, y);
            if ((DWORD)nIndex == dwCurrent && bCurrentMask == 0)
                continue;
            if (!pAction) {
                pAction = new CPixelEditUndoRedoAction(x, y, dwCurrent, (DWORD)nIndex, bCurrentMask, 0);
                QUOR_REGISTER_NEW(pAction);
                _undo.PushLast(pAction);
            } else {
                pAction->AddPixelManipulation(x, y, dwCurrent, (DWORD)nIndex, bCurrentMask, 0);
            }
        }
    }

    if (pAction) {
        pAction->Redo(this);
        _redo.DeleteAll();
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Undo and redo
// ---------------------------------------------------------------------------------------------

bool CPixelEditing::Undo()
{
    CPixelEditUndoRedoAction* pAction = _undo.PopLast();
    if (!pAction)
        return false;
    _redo.PushLast(pAction);
    return pAction->Undo(this);
}

bool CPixelEditing::Redo()
{
    CPixelEditUndoRedoAction* pAction = _redo.PopLast();
    if (!pAction)
        return false;
    _undo.PushLast(pAction);
    return pAction->Redo(this);
}

} // namespace Quor
