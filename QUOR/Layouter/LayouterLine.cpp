#include "QUOR/Layouter/LayouterLine.h"

#include "QUOR/Exception.h"

namespace Quor {

namespace {

int CheckFixedSize(int nSize, const wchar_t* wszMessage)
{
    if (nSize <= 0)
        throw CArgumentException(wszMessage, 0);
    return nSize;
}

float CheckWeight(float fWeight, const wchar_t* wszMessage)
{
    if (!(fWeight > 0.0f)) // NaN is refused as well
        throw CArgumentException(wszMessage, 0);
    return fWeight;
}

// The cell's rectangles share the line's cross extent; an inverted one is closed to 0.
int NotBelow(int nValue, int nFloor)
{
    return nValue < nFloor ? nFloor : nValue;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// CLayouterCol
// ---------------------------------------------------------------------------------------------

CLayouterCol::CLayouterCol(int fixedPreferredWidth)
    : CLayoutItem(CheckFixedSize(fixedPreferredWidth,
                                 L"CLayouterCol::CLayouterCol() Argument 'fixedPreferredWidth' must not be 0 or negative!"))
{
}

CLayouterCol::CLayouterCol(float variablePreferredWidth, int nMinimalWidth)
    : CLayoutItem(CheckWeight(variablePreferredWidth, L"CLayouterCol::CLayouterCol() Argument "
                                                      L"'variablePreferredWidth' must not be 0.0f or negative!"),
                  nMinimalWidth)
{
}

CLayouterCol::~CLayouterCol() {}

void CLayouterCol::AddCell(CLayouterCell* pCell)
{
    if (!pCell)
        throw CArgumentException(L"CLayouterCol::AddCell() Argument 'cell' must not be NULL!", 0);
    _cells.Add(pCell);
}

CLayouterCell* CLayouterCol::AddCellFixedDimension(const wchar_t* wszName, CWnd* pWnd, int nHeight)
{
    return AddRegisteredItem<CLayouterCell>(_cells, __FILE__, __LINE__, wszName, pWnd, nHeight);
}

CLayouterCell* CLayouterCol::AddCellVariableDimension(const wchar_t* wszName, CWnd* pWnd, float fWeight,
                                                      int nMinimalHeight)
{
    return AddRegisteredItem<CLayouterCell>(_cells, __FILE__, __LINE__, wszName, pWnd, fWeight, nMinimalHeight);
}

void CLayouterCol::Layout(RECT rc)
{
    const RECT rcLine = rc;
    DistributeExtent(_cells.GetItems(), _cells.GetCount(), rc.top, CSizeDistribution::Span(rc.top, rc.bottom),
                     [&](CLayouterCell* pCell, int nPos, int nSize) {
                         RECT rcCell = {rcLine.left, nPos, NotBelow(rcLine.right, rcLine.left),
                                        CSizeDistribution::Advance(nPos, nSize)};
                         pCell->PositionContent(rcCell, TRUE);
                     });
}

// ---------------------------------------------------------------------------------------------
// CLayouterRow
// ---------------------------------------------------------------------------------------------

CLayouterRow::CLayouterRow(int fixedPreferredHeight)
    : CLayoutItem(CheckFixedSize(fixedPreferredHeight,
                                 L"CLayouterRow::CLayouterRow() Argument 'fixedPreferredHeight' must not be 0 or negative!"))
{
}

CLayouterRow::CLayouterRow(float lVariablePreferredHeight, int nMinimalHeight)
    : CLayoutItem(CheckWeight(lVariablePreferredHeight, L"CLayouterRow::CLayouterRow() Argument "
                                                        L"'lVariablePreferredHeight' must not be 0.0f or negative!"),
                  nMinimalHeight)
{
}

CLayouterRow::~CLayouterRow() {}

void CLayouterRow::AddCell(CLayouterCell* pCell)
{
    if (!pCell)
        throw CArgumentException(L"CLayouterRow::AddCell() Argument 'cell' must not be NULL!", 0);
    _cells.Add(pCell);
}

CLayouterCell* CLayouterRow::AddCellFixedDimension(const wchar_t* wszName, CWnd* pWnd, int nWidth)
{
    return AddRegisteredItem<CLayouterCell>(_cells, __FILE__, __LINE__, wszName, pWnd, nWidth);
}

CLayouterCell* CLayouterRow::AddCellVariableDimension(const wchar_t* wszName, CWnd* pWnd, float fWeight,
                                                      int nMinimalWidth)
{
    return AddRegisteredItem<CLayouterCell>(_cells, __FILE__, __LINE__, wszName, pWnd, fWeight, nMinimalWidth);
}

void CLayouterRow::Layout(RECT rc)
{
    const RECT rcLine = rc;
    DistributeExtent(_cells.GetItems(), _cells.GetCount(), rc.left, CSizeDistribution::Span(rc.left, rc.right),
                     [&](CLayouterCell* pCell, int nPos, int nSize) {
                         RECT rcCell = {nPos, rcLine.top, CSizeDistribution::Advance(nPos, nSize),
                                        NotBelow(rcLine.bottom, rcLine.top)};
                         pCell->PositionContent(rcCell, TRUE);
                     });
}

} // namespace Quor
