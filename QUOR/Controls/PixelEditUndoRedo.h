// PixelEditUndoRedo.h - the recorded changes of the pixel editor: one change, one undoable step
// made of changes, and the chains of steps.
#pragma once

#include <windows.h>

#include <vector>

namespace Quor {

class CPixelEditing;

// Kinds of a recorded change.
enum {
    IMAGMANIPULATION_PIXEL = 0,
    IMAGMANIPULATION_PALETTE = 1 // any kind other than 0 is handled as a palette change
};

// One recorded pixel or palette change.
typedef struct IMAGMANIPULATIONtag {
    LONG lKind;           // IMAGMANIPULATION_PIXEL or IMAGMANIPULATION_PALETTE
    LONG lColumnOrIndex;  // column of the pixel, or palette index 0..255
    LONG lRow;            // row of the pixel; 0 for a palette change
    DWORD dwOldValue;     // colour value (index or raw 32-bit pixel) or palette entry before
    DWORD dwNewValue;     // ... after
    BYTE bOldMask;        // mask bit before (1 = transparent); 0 for a palette change
    BYTE bNewMask;        // mask bit after; 0 for a palette change
} IMAGMANIPULATION, *LPIMAGMANIPULATION;

void InitPixelManipulation(IMAGMANIPULATION* pRecord, LONG lColumn, LONG lRow, DWORD dwOldColor, DWORD dwNewColor,
                           BYTE bOldMask, BYTE bNewMask);
void InitPaletteManipulation(IMAGMANIPULATION* pRecord, BYTE bIndex, DWORD dwOldEntry, DWORD dwNewEntry);

// One undoable step: the records in the order they were added.
class CPixelEditUndoRedoAction {
public:
    CPixelEditUndoRedoAction(BYTE bIndex, DWORD dwOldEntry, DWORD dwNewEntry);
    CPixelEditUndoRedoAction(LONG lColumn, LONG lRow, DWORD dwOldColor, DWORD dwNewColor, BYTE bOldMask,
                             BYTE bNewMask);
    ~CPixelEditUndoRedoAction();
    CPixelEditUndoRedoAction(const CPixelEditUndoRedoAction&) = delete;
    CPixelEditUndoRedoAction& operator=(const CPixelEditUndoRedoAction&) = delete;

    void AddPaletteManipulation(BYTE bIndex, DWORD dwOldEntry, DWORD dwNewEntry);
    void AddPixelManipulation(LONG lColumn, LONG lRow, DWORD dwOldColor, DWORD dwNewColor, BYTE bOldMask,
                              BYTE bNewMask);
    // For steps of many records: room for this many in all, and one record as it stands.
    void Reserve(size_t nRecords) { _records.reserve(nRecords); }
    void AddManipulation(const IMAGMANIPULATION& record) { _records.push_back(record); }

    // Write the new (Redo) or the old (Undo) values of one record into the editor's current
    // image; true when something was written. A record is written whole or not at all: one that
    // does not fit the current image (no image, cell or index outside it, a colour to write
    // beyond its depth) writes nothing, not even its mask.
    static bool RedoManipulation(CPixelEditing* pEditor, const IMAGMANIPULATION& record);
    static bool UndoManipulation(CPixelEditing* pEditor, const IMAGMANIPULATION& record);

    // All records first to last (Redo) or last to first (Undo); true when any wrote something.
    bool Redo(CPixelEditing* pEditor);
    bool Undo(CPixelEditing* pEditor);

    size_t GetCount() const { return _records.size(); }
    const IMAGMANIPULATION& GetAt(size_t n) const { return _records[n]; }
    const IMAGMANIPULATION& GetLast() const { return _records.back(); }

private:
    static bool Apply(CPixelEditing* pEditor, const IMAGMANIPULATION& record, bool bNew);

    std::vector<IMAGMANIPULATION> _records;
};

// An ordered list of owned actions, oldest first.
class CPixelEditUndoRedoChain {
public:
    CPixelEditUndoRedoChain() {}
    ~CPixelEditUndoRedoChain() { DeleteAll(); }
    CPixelEditUndoRedoChain(const CPixelEditUndoRedoChain&) = delete;
    CPixelEditUndoRedoChain& operator=(const CPixelEditUndoRedoChain&) = delete;

    LONG Count() const { return (LONG)_actions.size(); }
    // Appends the action as the newest; the chain owns it from now on.
    void PushLast(CPixelEditUndoRedoAction* pAction);
    // The newest action (still owned by the chain), NULL when empty.
    CPixelEditUndoRedoAction* PeekLast() const { return _actions.empty() ? NULL : _actions.back(); }
    // Removes the newest action and hands it to the caller; NULL when empty.
    CPixelEditUndoRedoAction* PopLast();
    // Removes, unregisters and deletes the oldest action; nothing when empty.
    void DeleteFirst();
    // Removes, unregisters and deletes every action, newest first.
    void DeleteAll();

private:
    std::vector<CPixelEditUndoRedoAction*> _actions;
};

} // namespace Quor
