// PixelEditing.h - the editing state of the pixel editor: the edited icon image, the undo and
// redo chains and every editing operation. Independent of the window.
#pragma once

#include "QUOR/Controls/PixelEditUndoRedo.h"
#include "QUOR/QUOR.h"

#include <windows.h>

#include <vector>

namespace Quor {

class CPixelEditing {
public:
    // Most actions the undo chain keeps by default.
    static constexpr LONG kDefaultPreferredChainSize = 32;

    CPixelEditing();
    ~CPixelEditing();
    CPixelEditing(const CPixelEditing&) = delete;
    CPixelEditing& operator=(const CPixelEditing&) = delete;

    // The edited image is borrowed, never freed here. Both chains stay as they are when it changes.
    ICONIMAGE* GetIconImage() const { return _pImage; }
    bool SetIconImage(ICONIMAGE* pImage);

    // Colour value (palette index for 4 and 8 bits, the raw pixel otherwise) and mask bit
    // (1 = transparent) of a cell; both outputs 0 and false outside the image.
    bool GetPixel(LONG lColumn, LONG lRow, DWORD* pdwColor, BYTE* pbMask) const;
    // Records and applies a change of one cell; false when nothing changed. A non-zero mask
    // means transparent. With bAppendToLastAction the change joins the newest undo action.
    bool SetPixel(LONG lColumn, LONG lRow, DWORD dwColor, BYTE bMask, BYTE bAppendToLastAction);

    // Palette entries in stored order (blue in the low byte) of 4- and 8-bit images.
    bool GetPaletteColor(int nIndex, DWORD* pdwEntry) const;
    bool SetPaletteColor(int nIndex, DWORD dwEntry);
    DWORD GetColorTableAARRGGBB(int nIndex) const;

    // 8-connected flood fill of the cells of the start cell's colour value and mask bit; each
    // becomes opaque with the colour. False when the start cell already is. One undo step.
    bool Fill(LONG lColumn, LONG lRow, DWORD dwColor);

    // Pastes a 1-, 4- or 8-bit palette bitmap into the inclusive region of a 4- or 8-bit image,
    // mapping its colours into the image's palette. One undo step.
    bool ReplaceRegion(HBITMAP hSource, RECT rcRegion, BYTE bFlipRows);

    bool Undo();
    bool Redo();
    LONG CountUndoChain() const { return _undo.Count(); }
    LONG CountRedoChain() const { return _redo.Count(); }
    void ClearUndoChain() { _undo.DeleteAll(); }
    void ClearRedoChain() { _redo.DeleteAll(); }
    LONG GetPreferredUndoRedoStackSize() const { return _lPreferredChainSize; }
    void SetPreferredUndoRedoStackSize(LONG lSize) { _lPreferredChainSize = lSize; }

    const CPixelEditUndoRedoChain& GetUndoChain() const { return _undo; }

    // Low-level access used when records are applied. HasPixels: an image with colour and mask
    // bits and a positive size. The readers and writers expect a cell inside the image.
    bool HasPixels() const;
    bool IsInside(LONG lColumn, LONG lRow) const;
    // Whether a colour value can be stored at the image's depth (0..15, 0..255, any).
    bool FitsDepth(DWORD dwColor) const;
    // Entries of the colour table of a 4- or 8-bit image that has one; 0 otherwise.
    int GetPaletteEntryCount() const;
    DWORD ReadColor(LONG lColumn, LONG lRow) const;
    BYTE ReadMask(LONG lColumn, LONG lRow) const;
    void WriteColor(LONG lColumn, LONG lRow, DWORD dwColor);
    void WriteMask(LONG lColumn, LONG lRow, BYTE bMask);

protected:
    // Trims the undo chain to make room for one more action.
    void TrimUndoChain();
    // Registers and pushes a new action on the undo chain, applies it and empties the redo chain.
    bool RecordNewAction(CPixelEditUndoRedoAction* pAction);
    // The fill from a start cell of the old colour and mask bit at a depth of 4, 8 or (any
    // other) 32 bits, with the visited marks cleared inside a frame of set ones.
    template <WORD wBits>
    void FillAtDepth(LONG lColumn, LONG lRow, DWORD dwOldColor, BYTE bOldMask, DWORD dwNewColor);

    ICONIMAGE* _pImage;
    LONG _lPreferredChainSize;
    CPixelEditUndoRedoChain _undo;
    CPixelEditUndoRedoChain _redo;

    // Work list of the running fill, and the marks of the cells it holds or that lie outside
    // the image (kept between fills for their storage).
    std::vector<POINT> _fillPoints;
    std::vector<BYTE> _fillVisited;
};

} // namespace Quor
