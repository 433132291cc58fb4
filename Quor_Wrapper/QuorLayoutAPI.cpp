// QuorLayoutAPI.cpp - client layouter, line and cell classes.
#include "Quor_Wrapper/QuorLayoutAPI.h"

#include "Quor_Wrapper/QuorWndBaseAPI.h"

namespace Quor_Wrapper {

namespace {

// A new registered client object on a library line or cell; NULL stays NULL.
template <class C, class P>
C* WrapOrNull(P* p)
{
    return p != nullptr ? RegisterClient(new C(p)) : nullptr;
}

// Guarded factory: the export's NULL result makes the client constructor throw its text.
template <class C, class F>
C* GuardedNew(F&& callExport)
{
    return Guarded([&] { return RegisterClient(new C(callExport())); });
}

CWnd* WrapWindow(Quor::CWnd* pWnd)
{
    return pWnd != nullptr ? CWnd::ConstructWeak(pWnd) : nullptr;
}

}  // namespace

#define COLL(M) QUOR_FORWARD(CColLayouter, M, _pColLayouterImp, _colLayouterImp)
#define ROWL(M) QUOR_FORWARD(CRowLayouter, M, _pRowLayouterImp, _rowLayouterImp)
#define COL(M) QUOR_FORWARD(CLayouterCol, M, _pLayouterColImp, _layouterColImp)
#define ROW(M) QUOR_FORWARD(CLayouterRow, M, _pLayouterRowImp, _layouterRowImp)
#define CELL(M) QUOR_FORWARD(CLayouterCell, M, _pLayouterCellImp, _layouterCellImp)

// ---------------------------------------------------------------------------------------------
// CColLayouter
// ---------------------------------------------------------------------------------------------
CColLayouter::CColLayouter() : _pColLayouterImp(CColLayouter_Construct()) {}

CColLayouter::CColLayouter(void* pColLayouterImp)
    : _pColLayouterImp(AdoptChecked(pColLayouterImp,
                                    QUOR_NULL_TEXT(CColLayouter, CColLayouter, Argument, pColLayouterImp),
                                    &CColLayouter_CheckType,
                                    QUOR_TYPE_TEXT(CColLayouter, CColLayouter, Argument, pColLayouterImp,
                                                   CColLayouter)))
{
}

CColLayouter::~CColLayouter()
{
    CheckMemberInDestructor(_pColLayouterImp, QUOR_DTOR_NULL_TEXT(CColLayouter, _pColLayouterImp));
    CColLayouter_Destruct(_pColLayouterImp);
    _pColLayouterImp = nullptr;
}

bool CColLayouter::CheckType(void* pColLayouterImp)
{
    return CheckTypeChecked(pColLayouterImp, QUOR_NULL_TEXT(CColLayouter, CheckType, Argument, pColLayouterImp),
                            &CColLayouter_CheckType);
}

CLayouterCol* CColLayouter::AddColFixedWidth(int nWidth)
{
    auto call = COLL(AddColFixedWidth).Checked();
    return GuardedNew<CLayouterCol>([&] { return call(nWidth); });
}

CLayouterCol* CColLayouter::AddColVariableWidth(float fWeight, int nMinimumWidth)
{
    auto call = COLL(AddColVariableWidth).Checked();
    return GuardedNew<CLayouterCol>([&] { return call(fWeight, nMinimumWidth); });
}

CLayouterCol* CColLayouter::First()
{
    auto call = COLL(First).Checked();
    return Guarded([&] { return WrapOrNull<CLayouterCol>(call()); });
}

CLayouterCol* CColLayouter::Next(CLayouterCol* pPrevious)
{
    auto call = COLL(Next).Checked();
    Quor::CLayouterCol* pPrev = pPrevious ? static_cast<Quor::CLayouterCol*>(pPrevious->GetImplementation()) : nullptr;
    return Guarded([&] { return WrapOrNull<CLayouterCol>(call(pPrev)); });
}

bool CColLayouter::RemoveLast()
{
    return Guarded([&] {
        Quor::CLayouterCol* pLast =
            QUOR_FORWARD_TO(CColLayouter, RemoveLast, _pColLayouterImp, _colLayouterImp, CColLayouter_PopLast)();
        if (pLast == nullptr)
            return false;
        CLayouterCol_Destruct(pLast);
        return true;
    });
}

// ---------------------------------------------------------------------------------------------
// CRowLayouter
// ---------------------------------------------------------------------------------------------
CRowLayouter::CRowLayouter() : _pRowLayouterImp(CRowLayouter_Construct()) {}

CRowLayouter::CRowLayouter(void* pRowLayouterImp)
    : _pRowLayouterImp(AdoptChecked(pRowLayouterImp,
                                    QUOR_NULL_TEXT(CRowLayouter, CRowLayouter, Argument, pRowLayouterImp),
                                    &CRowLayouter_CheckType,
                                    QUOR_TYPE_TEXT(CRowLayouter, CRowLayouter, Argument, pRowLayouterImp,
                                                   CRowLayouter)))
{
}

CRowLayouter::~CRowLayouter()
{
    CheckMemberInDestructor(_pRowLayouterImp, QUOR_DTOR_NULL_TEXT(CRowLayouter, _pRowLayouterImp));
    CRowLayouter_Destruct(_pRowLayouterImp);
    _pRowLayouterImp = nullptr;
}

bool CRowLayouter::CheckType(void* pRowLayouterImp)
{
    return CheckTypeChecked(pRowLayouterImp, QUOR_NULL_TEXT(CRowLayouter, CheckType, Argument, pRowLayouterImp),
                            &CRowLayouter_CheckType);
}

CLayouterRow* CRowLayouter::AddRowFixedHeight(int nHeight)
{
    auto call = ROWL(AddRowFixedHeight).Checked();
    return GuardedNew<CLayouterRow>([&] { return call(nHeight); });
}

CLayouterRow* CRowLayouter::AddRowVariableHeight(float fWeight, int nMinimumHeight)
{
    auto call = ROWL(AddRowVariableHeight).Checked();
    return GuardedNew<CLayouterRow>([&] { return call(fWeight, nMinimumHeight); });
}

CLayouterRow* CRowLayouter::First()
{
    auto call = ROWL(First).Checked();
    return Guarded([&] { return WrapOrNull<CLayouterRow>(call()); });
}

CLayouterRow* CRowLayouter::Next(CLayouterRow* pPrevious)
{
    auto call = ROWL(Next).Checked();
    Quor::CLayouterRow* pPrev = pPrevious ? static_cast<Quor::CLayouterRow*>(pPrevious->GetImplementation()) : nullptr;
    return Guarded([&] { return WrapOrNull<CLayouterRow>(call(pPrev)); });
}

bool CRowLayouter::RemoveLast()
{
    return Guarded([&] {
        Quor::CLayouterRow* pLast =
            QUOR_FORWARD_TO(CRowLayouter, RemoveLast, _pRowLayouterImp, _rowLayouterImp, CRowLayouter_PopLast)();
        if (pLast == nullptr)
            return false;
        CLayouterRow_Destruct(pLast);
        return true;
    });
}

// ---------------------------------------------------------------------------------------------
// CLayouterCol
// ---------------------------------------------------------------------------------------------
CLayouterCol::CLayouterCol(void* layouterColImp)
    : _pLayouterColImp(AdoptChecked(layouterColImp,
                                    QUOR_NULL_TEXT(CLayouterCol, CLayouterCol, Argument, layouterColImp),
                                    &CLayouterCol_CheckType,
                                    QUOR_TYPE_TEXT(CLayouterCol, CLayouterCol, Argument, layouterColImp, CLayouterCol)))
{
}

CLayouterCol::~CLayouterCol()
{
    CheckMemberInDestructor(_pLayouterColImp, QUOR_DTOR_NULL_TEXT(CLayouterCol, _pLayouterColImp));
    _pLayouterColImp = nullptr;
}

bool CLayouterCol::CheckType(void* pLayouterColImp)
{
    return CheckTypeChecked(pLayouterColImp, QUOR_NULL_TEXT(CLayouterCol, CheckType, Argument, pLayouterColImp),
                            &CLayouterCol_CheckType);
}

CLayouterCell* CLayouterCol::AddCellFixedDimension(const String& name, void* pWindow, int nSize)
{
    return AddCellFixedDimension(name.Value(), pWindow, nSize);
}

CLayouterCell* CLayouterCol::AddCellFixedDimension(const wchar_t* wszName, void* pWindow, int nSize)
{
    auto call = COL(AddCellFixedDimension).Checked();
    return GuardedNew<CLayouterCell>([&] { return call(wszName, static_cast<Quor::CWnd*>(pWindow), nSize); });
}

CLayouterCell* CLayouterCol::AddCellVariableDimension(const String& name, void* pWindow, float fWeight, int nMinimum)
{
    return AddCellVariableDimension(name.Value(), pWindow, fWeight, nMinimum);
}

CLayouterCell* CLayouterCol::AddCellVariableDimension(const wchar_t* wszName, void* pWindow, float fWeight,
                                                      int nMinimum)
{
    auto call = COL(AddCellVariableDimension).Checked();
    return GuardedNew<CLayouterCell>(
        [&] { return call(wszName, static_cast<Quor::CWnd*>(pWindow), fWeight, nMinimum); });
}

CLayouterCell* CLayouterCol::First() { return WrapOrNull<CLayouterCell>(COL(First)()); }

CLayouterCell* CLayouterCol::Next(CLayouterCell* pCell)
{
    auto call = COL(Next).Checked();
    RequireNotNull(pCell, QUOR_NULL_TEXT(CLayouterCol, Next, Argument, cell));
    return WrapOrNull<CLayouterCell>(call(static_cast<Quor::CLayouterCell*>(pCell->GetImplementation())));
}

bool CLayouterCol::RemoveLast(bool bDestroyWindows)
{
    Quor::CLayouterCell* pLast =
        QUOR_FORWARD_TO(CLayouterCol, RemoveLast, _pLayouterColImp, _layouterColImp, CLayouterCol_PopLast)();
    if (pLast == nullptr)
        return false;
    return Guarded([&] {
        CLayouterCell_Destruct(pLast, bDestroyWindows ? 1 : 0);
        return true;
    });
}

// ---------------------------------------------------------------------------------------------
// CLayouterRow
// ---------------------------------------------------------------------------------------------
CLayouterRow::CLayouterRow(void* pLayouterRowImp)
    : _pLayouterRowImp(AdoptChecked(pLayouterRowImp,
                                    QUOR_NULL_TEXT(CLayouterRow, CLayouterRow, Argument, pLayouterRowImp),
                                    &CLayouterRow_CheckType,
                                    QUOR_TYPE_TEXT(CLayouterRow, CLayouterRow, Argument, pLayouterRowImp,
                                                   CLayouterRow)))
{
}

CLayouterRow::~CLayouterRow()
{
    CheckMemberInDestructor(_pLayouterRowImp, QUOR_DTOR_NULL_TEXT(CLayouterRow, _pLayouterRowImp));
    _pLayouterRowImp = nullptr;
}

bool CLayouterRow::CheckType(void* pLayouterRowImp)
{
    return CheckTypeChecked(pLayouterRowImp, QUOR_NULL_TEXT(CLayouterRow, CheckType, argument, pLayouterRowImp),
                            &CLayouterRow_CheckType);
}

int CLayouterRow::DestructWeak(CLayouterRow* pRow)
{
    return DestructWeakClient(pRow, &CLayouterRow::_pLayouterRowImp);
}

CLayouterCell* CLayouterRow::AddCellFixedDimension(const String& name, void* pWindow, int nSize)
{
    return AddCellFixedDimension(name.Value(), pWindow, nSize);
}

CLayouterCell* CLayouterRow::AddCellFixedDimension(const wchar_t* wszName, void* pWindow, int nSize)
{
    auto call = ROW(AddCellFixedDimension).Checked();
    return GuardedNew<CLayouterCell>([&] { return call(wszName, static_cast<Quor::CWnd*>(pWindow), nSize); });
}

CLayouterCell* CLayouterRow::AddCellVariableDimension(const String& name, void* pWindow, float fWeight, int nMinimum)
{
    return AddCellVariableDimension(name.Value(), pWindow, fWeight, nMinimum);
}

CLayouterCell* CLayouterRow::AddCellVariableDimension(const wchar_t* wszName, void* pWindow, float fWeight,
                                                      int nMinimum)
{
    auto call = ROW(AddCellVariableDimension).Checked();
    return GuardedNew<CLayouterCell>(
        [&] { return call(wszName, static_cast<Quor::CWnd*>(pWindow), fWeight, nMinimum); });
}

CLayouterCell* CLayouterRow::First() { return WrapOrNull<CLayouterCell>(ROW(First)()); }

CLayouterCell* CLayouterRow::Next(CLayouterCell* pCell)
{
    auto call = ROW(Next).Checked();
    RequireNotNull(pCell, QUOR_NULL_TEXT(CLayouterRow, Next, Argument, cell));
    return WrapOrNull<CLayouterCell>(call(static_cast<Quor::CLayouterCell*>(pCell->GetImplementation())));
}

bool CLayouterRow::RemoveLast(bool bDestroyWindows)
{
    Quor::CLayouterCell* pLast =
        QUOR_FORWARD_TO(CLayouterRow, RemoveLast, _pLayouterRowImp, _layouterRowImp, CLayouterRow_PopLast)();
    if (pLast == nullptr)
        return false;
    return Guarded([&] {
        CLayouterCell_Destruct(pLast, bDestroyWindows ? 1 : 0);
        return true;
    });
}

// ---------------------------------------------------------------------------------------------
// CLayouterCell
// ---------------------------------------------------------------------------------------------
CLayouterCell::CLayouterCell(void* pLayouterCellImp)
    : _pLayouterCellImp(AdoptChecked(pLayouterCellImp,
                                     QUOR_NULL_TEXT(CLayouterCell, CLayouterCell, Argument, pLayouterCellImp),
                                     &CLayouterCell_CheckType,
                                     QUOR_TYPE_TEXT(CLayouterCell, CLayouterCell, Argument, pLayouterCellImp,
                                                    CLayouterCell)))
{
}

CLayouterCell::~CLayouterCell()
{
    CheckMemberInDestructor(_pLayouterCellImp, QUOR_DTOR_NULL_TEXT(CLayouterCell, _pLayouterCellImp));
    _pLayouterCellImp = nullptr;
}

bool CLayouterCell::CheckType(void* pLayouterCellImp)
{
    return CheckTypeChecked(pLayouterCellImp, QUOR_NULL_TEXT(CLayouterCell, CheckType, Argument, pLayouterCellImp),
                            &CLayouterCell_CheckType);
}

void CLayouterCell::SetPadding(int nLeft, int nTop, int nRight, int nBottom)
{
    CELL(SetPadding)(nLeft, nTop, nRight, nBottom);
}
bool CLayouterCell::Clear(BYTE bDestroyWindows) { return CELL(Clear)(bDestroyWindows); }
int CLayouterCell::CountRegisteredWindows() { return CELL(CountRegisteredWindows)(); }
bool CLayouterCell::UpgradeToMultipeWindows(void** ppWindows, int nCount, int nMode, int nItemWidth, int nItemHeight,
                                            int nGap)
{
    return CELL(UpgradeToMultipeWindows)(reinterpret_cast<Quor::CWnd**>(ppWindows), nCount, nMode, nItemWidth,
                                         nItemHeight, nGap);
}
void* CLayouterCell::FirstWindowImplementation()
{
    return QUOR_FORWARD_TO(CLayouterCell, FirstWindowImplementation, _pLayouterCellImp, _layouterCellImp,
                           CLayouterCell_FirstWindow)();
}
CWnd* CLayouterCell::GetFirstRegisteredWindow() { return WrapWindow(CELL(GetFirstRegisteredWindow)()); }
CWnd* CLayouterCell::GetNextRegisteredWindow(CWnd* pPrevious)
{
    auto call = CELL(GetNextRegisteredWindow).Checked();
    return WrapWindow(call(pPrevious ? static_cast<Quor::CWnd*>(pPrevious->GetImplementation()) : nullptr));
}
CWnd* CLayouterCell::TryGetRegisteredWindow(int nIndex) { return WrapWindow(CELL(TryGetRegisteredWindow)(nIndex)); }

#undef COLL
#undef ROWL
#undef COL
#undef ROW
#undef CELL

}  // namespace Quor_Wrapper
