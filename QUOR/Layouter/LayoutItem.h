// LayoutItem.h - the size of a line or cell (fixed pixels, or a weight with a minimum) and the
// distribution of an extent among a sequence of such items.
#pragma once

#include "QUOR/Object.h"

#include <windows.h>

#include <climits>

namespace Quor {

class CLayoutItem;

// A 64-bit coordinate or size clamped to int; ClampSize also clamps negative sizes to 0.
int ClampToInt(long long n);
int ClampSize(long long n);

// What holds a line or cell: an item deleted while still held leaves its container first.
class ILayoutItemContainer {
public:
    virtual void DetachItem(CLayoutItem* pItem) = 0;

protected:
    ~ILayoutItemContainer() {}
};

// Size encoding shared by lines and cells: a fixed item of n pixels keeps -n as its preferred
// dimension and n as its size; a variable item keeps its weight (> 0) and its minimum. The item is
// fixed exactly when the preferred dimension is negative.
class CLayoutItem : public CRttiProvider {
public:
    bool IsFixed() const { return _fPreferredDimension < 0.0f; }
    // The absolute preferred dimension truncated to int.
    int GetFixedPreferred() const;
    // The absolute preferred dimension.
    float GetVariablePreferred() const;
    int GetMinimal() const { return _nFixedOrMinimal; }
    int GetCurrent() const { return _nCurrent; }
    void SetCurrent(int nCurrent) { _nCurrent = nCurrent; }

    // The container holding the item (NULL when none does); kept by the container.
    ILayoutItemContainer* GetContainer() const { return _pContainer; }
    void SetContainer(ILayoutItemContainer* pContainer) { _pContainer = pContainer; }

protected:
    // Fixed item of nFixed pixels.
    explicit CLayoutItem(int nFixed);
    // Variable item with a weight and a minimum.
    CLayoutItem(float fWeight, int nMinimal);
    // Leaves the container that still holds the item.
    ~CLayoutItem() override;

    float _fPreferredDimension;
    int _nFixedOrMinimal;
    int _nCurrent;
    ILayoutItemContainer* _pContainer;
};

// One step of the distribution, kept apart for the tables of the tests.
class CSizeDistribution {
public:
    // The pass over a container: nExtent is the length of the shared axis.
    CSizeDistribution() : _nFixedTotal(0), _fWeightTotal(0.0f), _nAvail(0) {}

    // First pass, once per item.
    void Count(const CLayoutItem& item);
    // After the first pass: what the variable items share (never negative).
    void Begin(int nExtent);
    // Second pass, once per item in the same order: the item's size (never negative).
    int Next(const CLayoutItem& item);

    int GetAvail() const { return _nAvail; }

    // pos + size, held inside the int range.
    static int Advance(int nPos, int nSize);
    // nTo - nFrom, held inside the int range.
    static int Span(int nFrom, int nTo);

private:
    long long _nFixedTotal;
    float _fWeightTotal;
    int _nAvail;
};

// Shares nExtent, from nStart on, among the items in slot order (NULL slots are skipped). Each
// item's current size is set, then place(item, position, size) runs at once, before the next
// item's size is computed.
template <class T, class F>
void DistributeExtent(T* const* ppItems, int nCount, int nStart, int nExtent, F&& place)
{
    CSizeDistribution dist;
    for (int i = 0; i < nCount; ++i) {
        if (ppItems[i])
            dist.Count(*ppItems[i]);
    }
    dist.Begin(nExtent);
    int nPos = nStart;
    for (int i = 0; i < nCount; ++i) {
        T* pItem = ppItems[i];
        if (!pItem)
            continue;
        const int nSize = dist.Next(*pItem);
        pItem->SetCurrent(nSize);
        place(pItem, nPos, nSize);
        nPos = CSizeDistribution::Advance(nPos, nSize);
    }
}

// The axis along which a layouter or a line shares its rectangle.
enum LayoutAxis { kAxisHorizontal, kAxisVertical };

// DistributeExtent over rc along the axis: place(item, rcItem) gets the item's share of the axis
// and rc's whole extent across it (an inverted cross extent is closed to 0).
template <class T, class F>
void DistributeRect(T* const* ppItems, int nCount, const RECT& rc, LayoutAxis axis, F&& place)
{
    const bool bHorizontal = axis == kAxisHorizontal;
    const int nStart = bHorizontal ? rc.left : rc.top;
    const int nEnd = bHorizontal ? rc.right : rc.bottom;
    const LONG nCrossFrom = bHorizontal ? rc.top : rc.left;
    const LONG nCrossTo = bHorizontal ? rc.bottom : rc.right;
    const LONG nCrossEnd = nCrossTo < nCrossFrom ? nCrossFrom : nCrossTo;
    DistributeExtent(ppItems, nCount, nStart, CSizeDistribution::Span(nStart, nEnd),
                     [&](T* pItem, int nPos, int nSize) {
                         const int nTo = CSizeDistribution::Advance(nPos, nSize);
                         const RECT rcItem = bHorizontal ? RECT{nPos, nCrossFrom, nTo, nCrossEnd}
                                                         : RECT{nCrossFrom, nPos, nCrossEnd, nTo};
                         place(pItem, rcItem);
                     });
}

} // namespace Quor
