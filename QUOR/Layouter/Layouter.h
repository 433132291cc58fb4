// Layouter.h - row and column layouters: they divide a rectangle of a window's client area among
// their lines, the lines among their cells, and the cells place their registered windows.
//
// The owner of a layouter (the main frame, a blank window) calls Layout with the rectangle of its
// client area that the layout may use, whenever that changes, and erases the background inside
// GetLastLayoutRect when it paints. It deletes the layouter (unregister first) with itself:
//
//   CLayouter* pLayouter = QueryFamily<CLayouter>(pObject);   // either layouter, else NULL
//   pLayouter->Layout(rcClient);
//   QUOR_UNREGISTER_DELETE(pLayouter); delete pLayouter;
#pragma once

#include "QUOR/ExportFrame.h"
#include "QUOR/Layouter/LayoutItemArray.h"
#include "QUOR/Layouter/LayouterCell.h"
#include "QUOR/Layouter/LayouterLine.h"
#include "QUOR/Object.h"

#include <windows.h>

namespace Quor {

class CLayouter : public CRttiProvider {
public:
    CLayouter();
    ~CLayouter() override;

    // Stores the rectangle (owner's client coordinates) and shares it among the lines.
    virtual void Layout(RECT rc) = 0;
    // The rectangle of the last pass; (0, 0, 0, 0) before the first.
    RECT GetLastLayoutRect() const { return _rcLastLayout; }

protected:
    RECT _rcLastLayout;
};

// Either layouter is a CLayouter (CLayouter itself answers no id of its own).
template <> inline bool AcceptsTypeId<CLayouter>(LONG nTypeId)
{
    return nTypeId == QUOR_TYPEID_COLLAYOUTER || nTypeId == QUOR_TYPEID_ROWLAYOUTER;
}

// Columns placed left to right.
class CColLayouter : public CLayouter {
public:
    static constexpr LONG kTypeId = QUOR_TYPEID_COLLAYOUTER;

    CColLayouter();
    ~CColLayouter() override;
    CColLayouter(const CColLayouter&) = delete;
    CColLayouter& operator=(const CColLayouter&) = delete;

    LONG GetTypeId() const override { return kTypeId; }
    void Layout(RECT rc) override;

    // Takes ownership; throws CArgumentException for NULL.
    void AddCol(CLayouterCol* pCol);
    // New registered columns, appended; constructor exceptions pass with nothing left behind.
    CLayouterCol* AddColFixedWidth(int nWidth);
    CLayouterCol* AddColVariableWidth(float fWeight, int nMinimalWidth);
    CLayouterCol* First() const { return _cols.First(); }
    CLayouterCol* Next(const CLayouterCol* pCol) const { return _cols.Next(pCol); }
    // The caller owns the returned column.
    CLayouterCol* PopLast() { return _cols.PopLast(); }
    int GetCount() const { return _cols.GetCount(); }
    int GetCapacity() const { return _cols.GetCapacity(); }

private:
    CLayoutItemArray<CLayouterCol> _cols;
};

// Rows stacked top to bottom.
class CRowLayouter : public CLayouter {
public:
    static constexpr LONG kTypeId = QUOR_TYPEID_ROWLAYOUTER;

    CRowLayouter();
    ~CRowLayouter() override;
    CRowLayouter(const CRowLayouter&) = delete;
    CRowLayouter& operator=(const CRowLayouter&) = delete;

    LONG GetTypeId() const override { return kTypeId; }
    void Layout(RECT rc) override;

    void AddRow(CLayouterRow* pRow);
    CLayouterRow* AddRowFixedHeight(int nHeight);
    CLayouterRow* AddRowVariableHeight(float fWeight, int nMinimalHeight);
    CLayouterRow* First() const { return _rows.First(); }
    CLayouterRow* Next(const CLayouterRow* pRow) const { return _rows.Next(pRow); }
    CLayouterRow* PopLast() { return _rows.PopLast(); }
    int GetCount() const { return _rows.GetCount(); }
    int GetCapacity() const { return _rows.GetCapacity(); }

private:
    CLayoutItemArray<CLayouterRow> _rows;
};

} // namespace Quor
