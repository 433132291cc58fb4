// LayouterCell.h - the cell of a line: its size, padding, arrangement and registered windows.
#pragma once

#include "QUOR/HandledObjectList.h"
#include "QUOR/Layouter/LayoutItem.h"

#include <windows.h>

namespace Quor {

class CWnd;

class CLayouterCell : public CLayoutItem {
public:
    static constexpr LONG kTypeId = QUOR_TYPEID_LAYOUTERCELL;

    // Arrangement modes of the registered windows.
    enum : int {
        kModeSingle = -1,
        kModeRowsWrapping = 0,
        kModeColsWrapping = 1,
        kModeSideBySide = 2,
        kModeStacked = 3
    };

    // Throw CArgumentException for a NULL or empty name (tested first) and a size or weight that
    // is not positive. The window (NULL allowed) becomes the first node of the list; the cell owns
    // the window object from then on.
    CLayouterCell(const wchar_t* wszName, CWnd* pWnd, int preferredFixedDimension);
    CLayouterCell(const wchar_t* wszName, CWnd* pWnd, float preferredVariableDimension, int nMinimal);
    // Releases the name and deletes the window objects (their windows stay).
    ~CLayouterCell() override;

    CLayouterCell(const CLayouterCell&) = delete;
    CLayouterCell& operator=(const CLayouterCell&) = delete;

    LONG GetTypeId() const override { return kTypeId; }

    bool IsFixedDimension() const { return IsFixed(); }
    int GetFixedPreferredDimension() const { return GetFixedPreferred(); }
    float GetVariablePreferredDimension() const { return GetVariablePreferred(); }
    int GetMinimalDimension() const { return GetMinimal(); }
    int GetCurrentDimension() const { return GetCurrent(); }
    void SetCurrentDimension(int n) { SetCurrent(n); }

    // Window list; nodes holding NULL are skipped.
    int CountRegisteredWindows() const;
    CWnd* GetFirstRegisteredWindow() const;
    CWnd* GetNextRegisteredWindow(const CWnd* pWnd) const;
    CWnd* TryGetRegisteredWindow(int nIndex) const;

    void SetPadding(int nLeft, int nTop, int nRight, int nBottom);
    // Registers further windows with an arrangement mode 0 to 3; once only. False, changing
    // nothing, for a cell that already has a mode, a mode outside 0 to 3, or a NULL array or first
    // element. NULL elements after the first are skipped.
    bool UpgradeToMultipeWindows(CWnd** ppWnds, int nCount, int nMode, int nItemWidth, int nItemHeight, int nGap);
    // Unlinks every node, deleting the window objects (not their windows); the number of nodes.
    int DeleteRegisteredWindows();
    // As DeleteRegisteredWindows, but destroys each window that has a handle first.
    int DestroyRegisteredWindows();

    // Erases the parent's background inside the cell once, then moves every window that has a
    // handle into place by the arrangement mode and invalidates it.
    void PositionContent(RECT rc, BOOL bRepaint);

    // Accessors of the arrangement, for the layout's owners and tests.
    int GetMode() const { return _nMode; }
    int GetItemWidth() const { return _nItemWidth; }
    int GetItemHeight() const { return _nItemHeight; }
    int GetGap() const { return _nGap; }
    RECT GetPadding() const;
    const wchar_t* GetName() const { return _wszName; }

private:
    void CopyName(const wchar_t* wszName);
    int RemoveAllNodes(bool bDestroyWindows);

    int _nPaddingLeft;
    int _nPaddingTop;
    int _nPaddingRight;
    int _nPaddingBottom;
    int _nMode;
    int _nItemWidth;
    int _nItemHeight;
    int _nGap;
    wchar_t* _wszName;
    CHandledObjectList _windows;
};

} // namespace Quor
