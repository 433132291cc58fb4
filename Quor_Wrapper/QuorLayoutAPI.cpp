// QuorLayoutAPI.cpp - client layouter, line and cell classes.
#include "Quor_Wrapper/QuorLayoutAPI.h"

#include "Quor_Wrapper/QuorWndBaseAPI.h"

namespace Quor_Wrapper {

namespace {

// A new registered client object on a library line or cell; NULL stays NULL.
template <class C, class P>
C* WrapOrNull(P* p)
{
    // C is named by the caller and P is deduced from the pointer. Each call with a non-NULL
    // pointer creates another client, so two clients can stand for the same library object;
    // compare their implementations, not the client pointers.
    return p != nullptr ? RegisterClient(new C(p)) : nullptr;
}

// Guarded factory: the export's NULL result makes the client constructor throw its text.
template <class C, class F>
C* GuardedNew(F&& callExport)
{
    // The export runs inside the lambda, so its call, the client constructor and the registration
    // are all covered by the same guard. When the constructor throws, RegisterClient is not
    // reached and the language frees the memory of the unfinished client.
    return Guarded([&] { return RegisterClient(new C(callExport())); });
}

// The line after pPrevious (NULL: the first) as the Next export answers it, wrapped under the guard.
template <class C, class P, class F>
C* GuardedNextLine(const F& callNext, C* pPrevious)
{
    // A NULL pPrevious is a valid argument and is handed to the export as NULL. With two lines, a
    // walk is Next(NULL) for the first, Next(first) for the second and Next(second) for NULL,
    // which ends the loop.
    P* pPrev = pPrevious ? static_cast<P*>(pPrevious->GetImplementation()) : nullptr;
    return Guarded([&] { return WrapOrNull<C>(callNext(pPrev)); });
}

// Pops the last line off a layouter and destroys it, both under the guard; false when there was none.
template <class F, class P>
bool GuardedRemoveLastLine(const F& callPopLast, bool (*pfnDestruct)(P*))
{
    // The pop comes first, because it yields the pointer that the destruct export needs. P is
    // deduced from that export, which ties the popped type to the matching destructor: a column
    // cannot be handed to the row export. Clients that still point to the popped line must not be
    // used afterwards.
    return Guarded([&] {
        P* pLast = callPopLast();
        if (pLast == nullptr)
            return false;
        pfnDestruct(pLast);
        return true;
    });
}

// The cell after pCell (required) as the line's Next export answers it, wrapped; NULL at the end.
template <class F>
CLayouterCell* WrapNextCell(const F& callNext, CLayouterCell* pCell, const wchar_t* wszNullText)
{
    // Unlike the line walk above, NULL does not mean "start at the beginning" here. A caller gets
    // its first cell from First and passes that one in. The check also has to come before
    // GetImplementation, which is called through pCell.
    RequireNotNull(pCell, wszNullText);
    return WrapOrNull<CLayouterCell>(callNext(static_cast<Quor::CLayouterCell*>(pCell->GetImplementation())));
}

// Destroys a cell popped off a line (with its windows when asked) under the guard; false when the
// line was empty.
bool DestroyPoppedCell(Quor::CLayouterCell* pLast, bool bDestroyWindows)
{
    // The cell has already been popped by the caller when this runs, so only its destruction is
    // under the guard. An empty line ends here without entering the guard.
    if (pLast == nullptr)
        return false;
    return Guarded([&] {
        // The export takes the choice as a number, hence 1 or 0 instead of the bool.
        CLayouterCell_Destruct(pLast, bDestroyWindows ? 1 : 0);
        return true;
    });
}

CWnd* WrapWindow(Quor::CWnd* pWnd)
{
    // A missing window stays NULL and never reaches ConstructWeak, so callers can use NULL as the
    // end of a window walk.
    return pWnd != nullptr ? CWnd::ConstructWeak(pWnd) : nullptr;
}

}  // namespace

// One shorthand for each class: COLL and ROWL for the layouters, COL and ROW for their lines, CELL
// for a cell. Each names the member of its own class and so fits only in that class's methods.
// They are undefined again at the end of the file.
#define COLL(M) QUOR_FORWARD(CColLayouter, M, _pColLayouterImp, _colLayouterImp)
#define ROWL(M) QUOR_FORWARD(CRowLayouter, M, _pRowLayouterImp, _rowLayouterImp)
#define COL(M) QUOR_FORWARD(CLayouterCol, M, _pLayouterColImp, _layouterColImp)
#define ROW(M) QUOR_FORWARD(CLayouterRow, M, _pLayouterRowImp, _layouterRowImp)
#define CELL(M) QUOR_FORWARD(CLayouterCell, M, _pLayouterCellImp, _layouterCellImp)

// ---------------------------------------------------------------------------------------------
// CColLayouter
// ---------------------------------------------------------------------------------------------
CColLayouter::CColLayouter() : _pColLayouterImp(CColLayouter_Construct()) {}

// Takes over an existing library layouter. The object does not remember which constructor was
// used, so a layouter passed in here is destroyed by the destructor just like one the default
// constructor made. The caller must not destroy it as well, nor give it to a second client.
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
    // The layouter client owns its library object and destroys it here, in contrast to the line
    // and cell clients below, which only drop their pointers.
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
    // Checked() runs before the guard is entered, so a problem it finds with this object is raised
    // outside the guard. The lambda then only performs the library call. The other Add methods and
    // First of both layouters follow the same two steps.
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
    // An empty layouter is a normal case, so the result goes through WrapOrNull and may be NULL.
    // The Add methods use GuardedNew instead, where NULL counts as a failure.
    return Guarded([&] { return WrapOrNull<CLayouterCol>(call()); });
}

CLayouterCol* CColLayouter::Next(CLayouterCol* pPrevious)
{
    // Both types are spelled out because the library type cannot be deduced from the arguments.
    // Checked() is evaluated as an argument, thus before the guard inside the helper.
    return GuardedNextLine<CLayouterCol, Quor::CLayouterCol>(COLL(Next).Checked(), pPrevious);
}

bool CColLayouter::RemoveLast()
{
    // The forwarder is passed on without being called, so the helper calls it inside its guard.
    // The export is CColLayouter_PopLast, which differs from the method name, so it is named
    // explicitly.
    return GuardedRemoveLastLine(
        QUOR_FORWARD_TO(CColLayouter, RemoveLast, _pColLayouterImp, _colLayouterImp, CColLayouter_PopLast),
        &CLayouterCol_Destruct);
}

// ---------------------------------------------------------------------------------------------
// CRowLayouter
// ---------------------------------------------------------------------------------------------
CRowLayouter::CRowLayouter() : _pRowLayouterImp(CRowLayouter_Construct()) {}

// The same ownership as in CColLayouter: the row layouter passed in is destroyed together with
// this client.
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
    // This must come before the member is cleared, since the export needs the pointer.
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
    // NULL for pPrevious asks for the first row, as with the columns.
    return GuardedNextLine<CLayouterRow, Quor::CLayouterRow>(ROWL(Next).Checked(), pPrevious);
}

bool CRowLayouter::RemoveLast()
{
    // The row twin of CColLayouter::RemoveLast; pop and destruct export must both be the row
    // versions.
    return GuardedRemoveLastLine(
        QUOR_FORWARD_TO(CRowLayouter, RemoveLast, _pRowLayouterImp, _rowLayouterImp, CRowLayouter_PopLast),
        &CLayouterRow_Destruct);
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

// Deleting a column client leaves the library column in place. The column itself goes away through
// RemoveLast of its layouter, so clients obtained from First and Next can be dropped freely after
// a walk.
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
    // Passes the text pointer of name to the overload below. The pointer is needed only during
    // this call, while the caller's String is still alive. A wide string literal picks the other
    // overload directly.
    return AddCellFixedDimension(name.Value(), pWindow, nSize);
}

CLayouterCell* CLayouterCol::AddCellFixedDimension(const wchar_t* wszName, void* pWindow, int nSize)
{
    auto call = COL(AddCellFixedDimension).Checked();
    // pWindow must be a library window, such as the implementation of a client CWnd, and not the
    // client object itself. The cast from void* neither checks nor adjusts anything, so a wrong
    // pointer would go to the library unnoticed. NULL is passed on as it is.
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
    // The weight and the minimum go to the export unchanged; no range is checked here. The window
    // pointer follows the same rule as for the fixed cell.
    return GuardedNew<CLayouterCell>(
        [&] { return call(wszName, static_cast<Quor::CWnd*>(pWindow), fWeight, nMinimum); });
}

// NULL for a line without cells. This wraps outside any guard, in contrast to First of the
// layouters.
CLayouterCell* CLayouterCol::First() { return WrapOrNull<CLayouterCell>(COL(First)()); }

CLayouterCell* CLayouterCol::Next(CLayouterCell* pCell)
{
    // Checked() is evaluated before the helper starts, so a problem with the column itself shows
    // up before a NULL cell does.
    return WrapNextCell(COL(Next).Checked(), pCell, QUOR_NULL_TEXT(CLayouterCol, Next, Argument, cell));
}

bool CLayouterCol::RemoveLast(bool bDestroyWindows)
{
    // The trailing parentheses call the pop right here, before DestroyPoppedCell is entered. The
    // layouters differ: they hand over the uncalled forwarder and pop under the guard.
    return DestroyPoppedCell(
        QUOR_FORWARD_TO(CLayouterCol, RemoveLast, _pLayouterColImp, _layouterColImp, CLayouterCol_PopLast)(),
        bDestroyWindows);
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

// As with the columns, only the pointer is dropped and the library row stays with its layouter.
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
    // The pointer to member tells the shared helper which field of pRow holds the library row, so
    // it can work on the client without knowing its class in advance. The result is the helper's
    // own.
    return DestructWeakClient(pRow, &CLayouterRow::_pLayouterRowImp);
}

CLayouterCell* CLayouterRow::AddCellFixedDimension(const String& name, void* pWindow, int nSize)
{
    return AddCellFixedDimension(name.Value(), pWindow, nSize);
}

CLayouterCell* CLayouterRow::AddCellFixedDimension(const wchar_t* wszName, void* pWindow, int nSize)
{
    auto call = ROW(AddCellFixedDimension).Checked();
    // The same contract as the column version: a library window in pWindow, and a NULL answer from
    // the export makes the cell client's constructor throw.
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
    // The cell must not be NULL; a walk along the row begins with First and ends when this returns
    // NULL.
    return WrapNextCell(ROW(Next).Checked(), pCell, QUOR_NULL_TEXT(CLayouterRow, Next, Argument, cell));
}

bool CLayouterRow::RemoveLast(bool bDestroyWindows)
{
    // The pop takes the cell off the row first. With bDestroyWindows false the cell is destroyed
    // and the export is told to keep its windows.
    return DestroyPoppedCell(
        QUOR_FORWARD_TO(CLayouterRow, RemoveLast, _pLayouterRowImp, _layouterRowImp, CLayouterRow_PopLast)(),
        bDestroyWindows);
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

// A cell client does not own the cell. Destroying the library cell is the work of RemoveLast on
// its column or row, after which clients for that cell hold a stale pointer.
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
// The flag is a BYTE and goes to the export as given, without the conversion that RemoveLast does
// for its bool.
bool CLayouterCell::Clear(BYTE bDestroyWindows) { return CELL(Clear)(bDestroyWindows); }
int CLayouterCell::CountRegisteredWindows() { return CELL(CountRegisteredWindows)(); }
bool CLayouterCell::UpgradeToMultipeWindows(void** ppWindows, int nCount, int nMode, int nItemWidth, int nItemHeight,
                                            int nGap)
{
    // The cast reinterprets the array as a whole and does not convert its entries. Each entry must
    // therefore already hold a library window pointer, not a client CWnd, and nCount must not
    // exceed the number of entries.
    return CELL(UpgradeToMultipeWindows)(reinterpret_cast<Quor::CWnd**>(ppWindows), nCount, nMode, nItemWidth,
                                         nItemHeight, nGap);
}
void* CLayouterCell::FirstWindowImplementation()
{
    // Returns the bare library pointer, without a client around it. The export is named
    // CLayouterCell_FirstWindow, hence the explicit target.
    return QUOR_FORWARD_TO(CLayouterCell, FirstWindowImplementation, _pLayouterCellImp, _layouterCellImp,
                           CLayouterCell_FirstWindow)();
}
CWnd* CLayouterCell::GetFirstRegisteredWindow() { return WrapWindow(CELL(GetFirstRegisteredWindow)()); }
CWnd* CLayouterCell::GetNextRegisteredWindow(CWnd* pPrevious)
{
    auto call = CELL(GetNextRegisteredWindow).Checked();
    // NULL for pPrevious is allowed and reaches the export as NULL, unlike Next on a line, which
    // insists on a cell. Otherwise the library window is taken out of the client first, as the
    // export knows nothing of client objects.
    return WrapWindow(call(pPrevious ? static_cast<Quor::CWnd*>(pPrevious->GetImplementation()) : nullptr));
}
// When the export has no window to give for nIndex and answers NULL, the caller gets NULL too; the
// index is not checked here.
CWnd* CLayouterCell::TryGetRegisteredWindow(int nIndex) { return WrapWindow(CELL(TryGetRegisteredWindow)(nIndex)); }

#undef COLL
#undef ROWL
#undef COL
#undef ROW
#undef CELL

}  // namespace Quor_Wrapper
