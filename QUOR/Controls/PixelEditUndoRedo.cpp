// PixelEditUndoRedo.cpp - recorded changes, undoable steps and their chains.
#include "QUOR/Controls/PixelEditUndoRedo.h"

#include "QUOR/AllocationRegistry.h"
#include "QUOR/Controls/PixelEditing.h"

namespace Quor {

// Keeps edits as records of old and new values and replays them in either direction on whatever
// image the editor currently holds. An action gathers records into one step. Its Redo and Undo
// pass each record to Apply, which checks it against the current image before writing through
// CPixelEditing. The chains own their actions by pointer, and CPixelEditing moves an action
// between its undo and redo chains by popping it from one and pushing it onto the other.
void InitPixelManipulation(IMAGMANIPULATION* pRecord, LONG lColumn, LONG lRow, DWORD dwOldColor, DWORD dwNewColor,
                           BYTE bOldMask, BYTE bNewMask)
{
    pRecord->lKind = IMAGMANIPULATION_PIXEL;
    pRecord->lColumnOrIndex = lColumn;
    pRecord->lRow = lRow;
    pRecord->dwOldValue = dwOldColor;
    pRecord->dwNewValue = dwNewColor;
    pRecord->bOldMask = bOldMask;
    pRecord->bNewMask = bNewMask;
}

void InitPaletteManipulation(IMAGMANIPULATION* pRecord, BYTE bIndex, DWORD dwOldEntry, DWORD dwNewEntry)
{
    pRecord->lKind = IMAGMANIPULATION_PALETTE;
    pRecord->lColumnOrIndex = bIndex;
    pRecord->lRow = 0;
    pRecord->dwOldValue = dwOldEntry;
    pRecord->dwNewValue = dwNewEntry;
    pRecord->bOldMask = 0;
    pRecord->bNewMask = 0;
}

// ---------------------------------------------------------------------------------------------
// CPixelEditUndoRedoAction
// ---------------------------------------------------------------------------------------------

CPixelEditUndoRedoAction::CPixelEditUndoRedoAction(BYTE bIndex, DWORD dwOldEntry, DWORD dwNewEntry)
{
    // Both constructors add a first record, so an action is never empty and GetLast always has a
    // record to return.
    AddPaletteManipulation(bIndex, dwOldEntry, dwNewEntry);
}

CPixelEditUndoRedoAction::CPixelEditUndoRedoAction(LONG lColumn, LONG lRow, DWORD dwOldColor, DWORD dwNewColor,
                                                   BYTE bOldMask, BYTE bNewMask)
{
    AddPixelManipulation(lColumn, lRow, dwOldColor, dwNewColor, bOldMask, bNewMask);
}

CPixelEditUndoRedoAction::~CPixelEditUndoRedoAction() {}

void CPixelEditUndoRedoAction::AddPaletteManipulation(BYTE bIndex, DWORD dwOldEntry, DWORD dwNewEntry)
{
    IMAGMANIPULATION record;
    InitPaletteManipulation(&record, bIndex, dwOldEntry, dwNewEntry);
    _records.push_back(record);
}

// Only records the change; the image stays as it was until the record is applied. The append can
// move the vector's storage, so references from GetAt or GetLast don't outlive it.
void CPixelEditUndoRedoAction::AddPixelManipulation(LONG lColumn, LONG lRow, DWORD dwOldColor, DWORD dwNewColor,
                                                    BYTE bOldMask, BYTE bNewMask)
{
    IMAGMANIPULATION record;
    InitPixelManipulation(&record, lColumn, lRow, dwOldColor, dwNewColor, bOldMask, bNewMask);
    _records.push_back(record);
}

bool CPixelEditUndoRedoAction::Apply(CPixelEditing* pEditor, const IMAGMANIPULATION& record, bool bNew)
{
    if (!pEditor)
        return false;
    const DWORD dwValue = bNew ? record.dwNewValue : record.dwOldValue;
    if (record.lKind != IMAGMANIPULATION_PIXEL) {
        // Records stay in the chains when the image is switched: an index the current colour
        // table does not hold is skipped.
        ICONIMAGE* pImage = pEditor->GetIconImage();
        // The count is 0 without an image or colour table, so this test also protects the access
        // below. Index 200 recorded at 8 bits is skipped on a 4-bit image, whose table has 16
        // entries.
        if (record.lColumnOrIndex < 0 || record.lColumnOrIndex >= pEditor->GetPaletteEntryCount())
            return false;
        pImage->iiColors[record.lColumnOrIndex] = dwValue;
        return true;
    }

    if (!pEditor->HasPixels() || !pEditor->IsInside(record.lColumnOrIndex, record.lRow))
        return false;
    // A colour beyond the current image's depth cannot be written: then neither is the mask, so
    // no cell is left with half of a change made for another image.
    const bool bColorChanges = record.dwNewValue != record.dwOldValue;
    // Only the value about to be written is tested: with old 3 and new 200 on a 4-bit image, Redo
    // is refused but Undo writes 3. A record that changes only the mask passes at any depth.
    if (bColorChanges && !pEditor->FitsDepth(dwValue))
        return false;
    bool bWritten = false;
    if (bColorChanges) {
        pEditor->WriteColor(record.lColumnOrIndex, record.lRow, dwValue);
        bWritten = true;
    }
    if (record.bOldMask != record.bNewMask) {
        pEditor->WriteMask(record.lColumnOrIndex, record.lRow, bNew ? record.bNewMask : record.bOldMask);
        bWritten = true;
    }
    return bWritten;
}

bool CPixelEditUndoRedoAction::RedoManipulation(CPixelEditing* pEditor, const IMAGMANIPULATION& record)
{
    return Apply(pEditor, record, true);
}

bool CPixelEditUndoRedoAction::UndoManipulation(CPixelEditing* pEditor, const IMAGMANIPULATION& record)
{
    return Apply(pEditor, record, false);
}

bool CPixelEditUndoRedoAction::Redo(CPixelEditing* pEditor)
{
    bool bResult = false;
    for (size_t i = 0; i < _records.size(); ++i) {
        if (RedoManipulation(pEditor, _records[i]))
            bResult = true;
    }
    return bResult;
}

bool CPixelEditUndoRedoAction::Undo(CPixelEditing* pEditor)
{
    bool bResult = false;
    // Backwards matters when a step holds one cell twice: for 1 to 2, then 2 to 3, undoing the
    // last first ends on 1, while the forward order would leave 2. The counter stays one above the
    // index because an unsigned value can't drop below 0.
    for (size_t i = _records.size(); i > 0; --i) {
        if (UndoManipulation(pEditor, _records[i - 1]))
            bResult = true;
    }
    return bResult;
}

// ---------------------------------------------------------------------------------------------
// CPixelEditUndoRedoChain
// ---------------------------------------------------------------------------------------------

void CPixelEditUndoRedoChain::PushLast(CPixelEditUndoRedoAction* pAction)
{
    // NULL is dropped, so a NULL from PopLast or PeekLast can only mean an empty chain.
    if (pAction)
        _actions.push_back(pAction);
}

CPixelEditUndoRedoAction* CPixelEditUndoRedoChain::PopLast()
{
    if (_actions.empty())
        return NULL;
    // The action stays registered and alive, which lets CPixelEditing push it onto the other
    // chain.
    CPixelEditUndoRedoAction* pAction = _actions.back();
    _actions.pop_back();
    return pAction;
}

void CPixelEditUndoRedoChain::DeleteFirst()
{
    if (_actions.empty())
        return;
    CPixelEditUndoRedoAction* pAction = _actions.front();
    _actions.erase(_actions.begin());
    // Matches the registration made when CPixelEditing recorded the action, and comes before the
    // delete while the address still belongs to it.
    QUOR_UNREGISTER_DELETE(pAction);
    delete pAction;
}

void CPixelEditUndoRedoChain::DeleteAll()
{
    while (!_actions.empty()) {
        CPixelEditUndoRedoAction* pAction = _actions.back();
        _actions.pop_back();
        QUOR_UNREGISTER_DELETE(pAction);
        delete pAction;
    }
}

} // namespace Quor
