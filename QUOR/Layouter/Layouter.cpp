/*
 * Two mirrored layouters, one sharing a rectangle's width among columns, the other its height
 * among rows. Items are first appended to an owned array; a Layout call then walks them in
 * insertion order, gives each its strip and lets it lay out its own content before the next is
 * sized. AddCol and AddRow move nothing themselves.
 */
#include "QUOR/Layouter/Layouter.h"

#include "QUOR/Exception.h"

namespace Quor {

void ThrowLayoutItemArrayFailure(const wchar_t* wszMessage)
{
    throw CResourceException(wszMessage, 0);
}

CLayouter::CLayouter()
{
    ::SetRectEmpty(&_rcLastLayout);
}

CLayouter::~CLayouter() {}

// ---------------------------------------------------------------------------------------------
// CColLayouter
// ---------------------------------------------------------------------------------------------

CColLayouter::CColLayouter() {}

CColLayouter::~CColLayouter() {}

void CColLayouter::AddCol(CLayouterCol* pCol)
{
    // The array accepts NULL and the distribution skips it, so this check alone reports the
    // mistake.
    if (!pCol)
        throw CArgumentException(L"CColLayouter::AddCol() Argument 'pCol' must not be NULL!", 0);
    // The array now owns the column and will unregister and delete it, so it must be a registered
    // heap object, added only once.
    _cols.Add(pCol);
}

CLayouterCol* CColLayouter::AddColFixedWidth(int nWidth)
{
    return AddRegisteredItem<CLayouterCol>(_cols, __FILE__, __LINE__, nWidth);
}

CLayouterCol* CColLayouter::AddColVariableWidth(float fWeight, int nMinimalWidth)
{
    return AddRegisteredItem<CLayouterCol>(_cols, __FILE__, __LINE__, fWeight, nMinimalWidth);
}

void CColLayouter::Layout(RECT rc)
{
    _rcLastLayout = rc;
    // Width 300 with a fixed 100, weight 1 (minimum 80) and weight 3 leaves 200 to share: the
    // second column's 50 rises to 80, leaving 170, so the third gets 127.
    DistributeRect(_cols.GetItems(), _cols.GetCount(), rc, kAxisHorizontal,
                   [](CLayouterCol* pCol, const RECT& rcCol) { pCol->Layout(rcCol); });
}

// ---------------------------------------------------------------------------------------------
// CRowLayouter
// ---------------------------------------------------------------------------------------------

CRowLayouter::CRowLayouter() {}

CRowLayouter::~CRowLayouter() {}

void CRowLayouter::AddRow(CLayouterRow* pRow)
{
    if (!pRow)
        throw CArgumentException(L"CRowLayouter::AddRow() Argument 'pRow' must not be NULL!", 0);
    _rows.Add(pRow);
}

CLayouterRow* CRowLayouter::AddRowFixedHeight(int nHeight)
{
    return AddRegisteredItem<CLayouterRow>(_rows, __FILE__, __LINE__, nHeight);
}

CLayouterRow* CRowLayouter::AddRowVariableHeight(float fWeight, int nMinimalHeight)
{
    return AddRegisteredItem<CLayouterRow>(_rows, __FILE__, __LINE__, fWeight, nMinimalHeight);
}

void CRowLayouter::Layout(RECT rc)
{
    _rcLastLayout = rc;
    // Fixed rows keep their height even when rc is shorter; variable rows then fall back to their
    // minimum.
    DistributeRect(_rows.GetItems(), _rows.GetCount(), rc, kAxisVertical,
                   [](CLayouterRow* pRow, const RECT& rcRow) { pRow->Layout(rcRow); });
}

} // namespace Quor
