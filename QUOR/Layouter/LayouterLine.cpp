/*
 * Builds columns and rows and passes a line's rectangle on to its cells. A column divides its
 * rectangle along the vertical axis and a row along the horizontal one; that axis, given to the
 * CLayouterLine base, is what sets them apart in Layout. The size or weight of the line itself is
 * meant for the layouter above it. Layout lets DistributeRect work out a rectangle per cell, and
 * PositionContent then moves the windows.
 */
#include "QUOR/Layouter/LayouterLine.h"

#include "QUOR/Exception.h"

namespace Quor {

namespace {

// Called while the base is initialized, so a refused size throws before the line exists. The
// caller supplies the message so that it can name its own class and argument.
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

} // namespace

// ---------------------------------------------------------------------------------------------
// CLayouterLine
// ---------------------------------------------------------------------------------------------

CLayouterCell* CLayouterLine::AddCellFixedDimension(const wchar_t* wszName, CWnd* pWnd, int nSize)
{
    // The argument types select the cell's constructor: an int size here, a float weight with a
    // minimal size in the variable case.
    return AddRegisteredItem<CLayouterCell>(_cells, __FILE__, __LINE__, wszName, pWnd, nSize);
}

CLayouterCell* CLayouterLine::AddCellVariableDimension(const wchar_t* wszName, CWnd* pWnd, float fWeight,
                                                       int nMinimalSize)
{
    return AddRegisteredItem<CLayouterCell>(_cells, __FILE__, __LINE__, wszName, pWnd, fWeight, nMinimalSize);
}

void CLayouterLine::Layout(RECT rc)
{
    // TRUE reaches MoveWindow only for cells in kModeSingle; the arranged modes pass FALSE
    // themselves.
    DistributeRect(_cells.GetItems(), _cells.GetCount(), rc, _axis,
                   [](CLayouterCell* pCell, const RECT& rcCell) { pCell->PositionContent(rcCell, TRUE); });
}

// ---------------------------------------------------------------------------------------------
// CLayouterCol
// ---------------------------------------------------------------------------------------------

CLayouterCol::CLayouterCol(int fixedPreferredWidth)
    : CLayouterLine(kAxisVertical,
                    CheckFixedSize(fixedPreferredWidth, L"CLayouterCol::CLayouterCol() Argument "
                                                        L"'fixedPreferredWidth' must not be 0 or negative!"))
{
}

CLayouterCol::CLayouterCol(float variablePreferredWidth, int nMinimalWidth)
    : CLayouterLine(kAxisVertical,
                    CheckWeight(variablePreferredWidth, L"CLayouterCol::CLayouterCol() Argument "
                                                        L"'variablePreferredWidth' must not be 0.0f or negative!"),
                    nMinimalWidth)
{
}

CLayouterCol::~CLayouterCol() {}

void CLayouterCol::AddCell(CLayouterCell* pCell)
{
    // NULL must be kept out because Layout calls PositionContent on the stored cells without
    // testing them.
    if (!pCell)
        throw CArgumentException(L"CLayouterCol::AddCell() Argument 'cell' must not be NULL!", 0);
    _cells.Add(pCell);
}

// ---------------------------------------------------------------------------------------------
// CLayouterRow
// ---------------------------------------------------------------------------------------------

CLayouterRow::CLayouterRow(int fixedPreferredHeight)
    : CLayouterLine(kAxisHorizontal,
                    CheckFixedSize(fixedPreferredHeight, L"CLayouterRow::CLayouterRow() Argument "
                                                         L"'fixedPreferredHeight' must not be 0 or negative!"))
{
}

CLayouterRow::CLayouterRow(float lVariablePreferredHeight, int nMinimalHeight)
    : CLayouterLine(kAxisHorizontal,
                    CheckWeight(lVariablePreferredHeight, L"CLayouterRow::CLayouterRow() Argument "
                                                          L"'lVariablePreferredHeight' must not be 0.0f or negative!"),
                    nMinimalHeight)
{
}

CLayouterRow::~CLayouterRow() {}

void CLayouterRow::AddCell(CLayouterCell* pCell)
{
    // The same guard as in CLayouterCol::AddCell, since both classes share the Layout of the base.
    if (!pCell)
        throw CArgumentException(L"CLayouterRow::AddCell() Argument 'cell' must not be NULL!", 0);
    _cells.Add(pCell);
}

} // namespace Quor
