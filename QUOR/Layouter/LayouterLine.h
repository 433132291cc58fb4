// LayouterLine.h - the lines of a layouter: columns (cells stacked top to bottom) and rows (cells
// placed left to right). A line owns its cells.
#pragma once

#include "QUOR/Layouter/LayoutItem.h"
#include "QUOR/Layouter/LayoutItemArray.h"
#include "QUOR/Layouter/LayouterCell.h"

#include <windows.h>

namespace Quor {

// A column or a row: it owns its cells and shares its extent among them along its axis.
class CLayouterLine : public CLayoutItem {
public:
    // New registered cells, appended; constructor exceptions pass with nothing left behind. The
    // size is the cell's extent along the line.
    CLayouterCell* AddCellFixedDimension(const wchar_t* wszName, CWnd* pWnd, int nSize);
    CLayouterCell* AddCellVariableDimension(const wchar_t* wszName, CWnd* pWnd, float fWeight, int nMinimalSize);
    CLayouterCell* First() const { return _cells.First(); }
    CLayouterCell* Next(const CLayouterCell* pCell) const { return _cells.Next(pCell); }
    // The caller owns the returned cell.
    CLayouterCell* PopLast() { return _cells.PopLast(); }
    int GetCount() const { return _cells.GetCount(); }
    int GetCapacity() const { return _cells.GetCapacity(); }

    // Shares the line's extent along its axis among the cells, which then place their windows.
    void Layout(RECT rc);

protected:
    CLayouterLine(LayoutAxis axis, int nFixed) : CLayoutItem(nFixed), _axis(axis) {}
    CLayouterLine(LayoutAxis axis, float fWeight, int nMinimal) : CLayoutItem(fWeight, nMinimal), _axis(axis) {}
    ~CLayouterLine() override {}

    const LayoutAxis _axis;
    CLayoutItemArray<CLayouterCell> _cells;
};

// Cells stacked top to bottom.
class CLayouterCol : public CLayouterLine {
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
};

// Cells placed left to right.
class CLayouterRow : public CLayouterLine {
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
