// LayouterLine.h - the lines of a layouter: columns (cells stacked top to bottom) and rows (cells
// placed left to right). A line owns its cells.
#pragma once

#include "QUOR/Layouter/LayoutItem.h"
#include "QUOR/Layouter/LayoutItemArray.h"
#include "QUOR/Layouter/LayouterCell.h"

#include <windows.h>

namespace Quor {

class CLayouterCol : public CLayoutItem {
public:
    static constexpr LONG kTypeId = QUOR_TYPEID_LAYOUTERCOL;

    // Throw CArgumentException for a width or weight that is not positive.
    explicit CLayouterCol(int fixedPreferredWidth);
    CLayouterCol(float variablePreferredWidth, int nMinimalWidth);
    ~CLayouterCol() override;

    LONG GetTypeId() const override { return kTypeId; }

    bool IsFixedWidth() const { return IsFixed(); }
    int GetFixedPreferredWidth() const { return GetFixedPreferred(); }
    float GetVariablePreferredWidth() const { return GetVariablePreferred(); }
    int GetMinimalWidth() const { return GetMinimal(); }
    int GetCurrentWidth() const { return GetCurrent(); }
    void SetCurrentWidth(int n) { SetCurrent(n); }

    // Takes ownership; throws CArgumentException for NULL.
    void AddCell(CLayouterCell* pCell);
    // New registered cells, appended; constructor exceptions pass with nothing left behind.
    CLayouterCell* AddCellFixedDimension(const wchar_t* wszName, CWnd* pWnd, int nHeight);
    CLayouterCell* AddCellVariableDimension(const wchar_t* wszName, CWnd* pWnd, float fWeight, int nMinimalHeight);
    CLayouterCell* First() const { return _cells.First(); }
    CLayouterCell* Next(const CLayouterCell* pCell) const { return _cells.Next(pCell); }
    // The caller owns the returned cell.
    CLayouterCell* PopLast() { return _cells.PopLast(); }
    int GetCount() const { return _cells.GetCount(); }
    int GetCapacity() const { return _cells.GetCapacity(); }

    // Shares the height among the cells, which then place their windows.
    void Layout(RECT rc);

private:
    CLayoutItemArray<CLayouterCell> _cells;
};

class CLayouterRow : public CLayoutItem {
public:
    static constexpr LONG kTypeId = QUOR_TYPEID_LAYOUTERROW;

    explicit CLayouterRow(int fixedPreferredHeight);
    CLayouterRow(float lVariablePreferredHeight, int nMinimalHeight);
    ~CLayouterRow() override;

    LONG GetTypeId() const override { return kTypeId; }

    bool IsFixedHeight() const { return IsFixed(); }
    int GetFixedPreferredHeight() const { return GetFixedPreferred(); }
    float GetVariablePreferredHeight() const { return GetVariablePreferred(); }
    int GetMinimalHeight() const { return GetMinimal(); }
    int GetCurrentHeight() const { return GetCurrent(); }
    void SetCurrentHeight(int n) { SetCurrent(n); }

    void AddCell(CLayouterCell* pCell);
    CLayouterCell* AddCellFixedDimension(const wchar_t* wszName, CWnd* pWnd, int nWidth);
    CLayouterCell* AddCellVariableDimension(const wchar_t* wszName, CWnd* pWnd, float fWeight, int nMinimalWidth);
    CLayouterCell* First() const { return _cells.First(); }
    CLayouterCell* Next(const CLayouterCell* pCell) const { return _cells.Next(pCell); }
    CLayouterCell* PopLast() { return _cells.PopLast(); }
    int GetCount() const { return _cells.GetCount(); }
    int GetCapacity() const { return _cells.GetCapacity(); }

    // Shares the width among the cells, which then place their windows.
    void Layout(RECT rc);

private:
    CLayoutItemArray<CLayouterCell> _cells;
};

// Appends a new registered item made from args to a container: an exception of the constructor
// or of the append leaves nothing registered or appended.
template <class T, class C, class... A> T* AddRegisteredItem(C& container, const char* szFile, int nLine, A... args)
{
    T* pItem = new T(args...);
    CAllocationRegistry::RegisterRecentAlloc(pItem, szFile, nLine);
    try {
        container.Add(pItem);
    } catch (...) {
        CAllocationRegistry::UnregisterRecentFree(pItem, szFile, nLine);
        delete pItem;
        throw;
    }
    return pItem;
}

} // namespace Quor
