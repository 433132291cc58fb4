// LayouterExports.cpp - the exported functions of the layouters, lines and cells.
#include "QUOR/QUOR.h"

#include "QUOR/Controls/Wnd.h"
#include "QUOR/ExportFrame.h"
#include "QUOR/Layouter/Layouter.h"

using namespace Quor;

namespace {

// Layout exports write no trace lines (but CLayouterCell_FirstWindow).
const TraceSpec& kTrace = kTraceNone;

// A window object of the library, or NULL for NULL and objects of other families.
CWnd* QueryWindow(const void* pObject)
{
    return QueryFamily<CWnd>(pObject);
}

// Arguments of the Add exports: a window given must be a window object (NULL allowed).
bool IsWindowArgument(const void* pObject)
{
    return !pObject || QueryWindow(pObject);
}

// The walks of the four containers (column and row layouters, columns, rows): T is the
// container's type, which the frame checks; an item of another family has no successor.
template <class T> auto FirstItem(const char* szExport, T* pContainer) -> decltype(pContainer->First())
{
    // The result type follows the container's First, so one template returns columns, rows or
    // cells as needed.
    typedef decltype(pContainer->First()) R;
    return ExportCall<T>(szExport, kTrace, pContainer, static_cast<R>(NULL), [](T* p) { return p->First(); });
}

template <class T, class I> I* NextItem(const char* szExport, T* pContainer, I* pItem)
{
    return ExportCall<T>(szExport, kTrace, pContainer, static_cast<I*>(NULL), [&](T* p) -> I* {
        // The item comes from the caller and is tested before the container sees it. A caller
        // cannot tell a refused item from the end of the walk, as both give NULL.
        I* pPrevious = QueryFamily<I>(pItem);
        return pPrevious ? p->Next(pPrevious) : NULL;
    });
}

template <class T> auto PopLastItem(const char* szExport, T* pContainer) -> decltype(pContainer->PopLast())
{
    typedef decltype(pContainer->PopLast()) R;
    // The popped item no longer belongs to the container, so the caller has to end it, for
    // instance with the Destruct export of its type.
    return ExportCall<T>(szExport, kTrace, pContainer, static_cast<R>(NULL), [](T* p) { return p->PopLast(); });
}

// The cell exports of columns and rows; the size is the cell's extent along the line.
template <class T>
CLayouterCell* AddFixedCell(const char* szExport, T* pLine, const wchar_t* wszName, CWnd* pWnd, int nSize)
{
    return ExportCall<T>(szExport, kTrace, pLine, static_cast<CLayouterCell*>(NULL), [&](T* p) -> CLayouterCell* {
        // Tested before the cell is built, because the cell's constructor takes ownership of the
        // window. A foreign object gives NULL and no cell, while a bad name or size throws
        // CArgumentException from the constructor.
        if (!IsWindowArgument(pWnd))
            return NULL;
        return p->AddCellFixedDimension(wszName, pWnd, nSize);
    });
}

template <class T>
CLayouterCell* AddVariableCell(const char* szExport, T* pLine, const wchar_t* wszName, CWnd* pWnd, float fWeight,
                               int nMinimalSize)
{
    // Works as AddFixedCell does, but the cell gets a weight, which must be above 0, and a minimal
    // size, which is passed on untested here.
    return ExportCall<T>(szExport, kTrace, pLine, static_cast<CLayouterCell*>(NULL), [&](T* p) -> CLayouterCell* {
        if (!IsWindowArgument(pWnd))
            return NULL;
        return p->AddCellVariableDimension(wszName, pWnd, fWeight, nMinimalSize);
    });
}

} // namespace

// ---------------------------------------------------------------------------------------------
// CColLayouter_
// ---------------------------------------------------------------------------------------------

QUOR_API Quor::CColLayouter* CColLayouter_Construct()
{
    // The new layouter belongs to the caller until it is given to CColLayouter_Destruct.
    return QUOR_CONSTRUCT(CColLayouter);
}

QUOR_API bool CColLayouter_CheckType(Quor::CColLayouter* pLayouter)
{
    // Asks for CColLayouter itself, not for CLayouter, whose family takes row layouters as well.
    return CheckTypeExport<CColLayouter>(pLayouter);
}

QUOR_API bool CColLayouter_Destruct(Quor::CColLayouter* pLayouter)
{
    // The layouter owns its columns, so pointers got from the Add, First and Next exports must not
    // be used afterwards. A column taken out with PopLast is not affected.
    return QUOR_DESTRUCT(CColLayouter, pLayouter);
}

QUOR_API Quor::CLayouterCol* CColLayouter_AddColFixedWidth(Quor::CColLayouter* pLayouter, int nWidth)
{
    // The returned column stays owned by the layouter. A width of 0 or less throws in the column's
    // constructor, and nothing is appended.
    return ExportCall<CColLayouter>(__func__, kTrace, pLayouter, static_cast<CLayouterCol*>(NULL),
                                    [&](CColLayouter* p) { return p->AddColFixedWidth(nWidth); });
}

QUOR_API Quor::CLayouterCol* CColLayouter_AddColVariableWidth(Quor::CColLayouter* pLayouter, float fWeight,
                                                             int nMinimalWidth)
{
    // A weight that is 0, negative or NaN throws in the column's constructor.
    return ExportCall<CColLayouter>(__func__, kTrace, pLayouter, static_cast<CLayouterCol*>(NULL),
                                    [&](CColLayouter* p) { return p->AddColVariableWidth(fWeight, nMinimalWidth); });
}

QUOR_API Quor::CLayouterCol* CColLayouter_First(Quor::CColLayouter* pLayouter)
{
    // __func__ has to be taken here: inside the template it would name the helper instead of this
    // export.
    return FirstItem(__func__, pLayouter);
}

QUOR_API Quor::CLayouterCol* CColLayouter_Next(Quor::CColLayouter* pLayouter, Quor::CLayouterCol* pCol)
{
    // Pass the column returned last to get the one after it; NULL ends the walk.
    return NextItem(__func__, pLayouter, pCol);
}

QUOR_API Quor::CLayouterCol* CColLayouter_PopLast(Quor::CColLayouter* pLayouter)
{
    return PopLastItem(__func__, pLayouter);
}

// ---------------------------------------------------------------------------------------------
// CRowLayouter_
// ---------------------------------------------------------------------------------------------

QUOR_API Quor::CRowLayouter* CRowLayouter_Construct()
{
    // Pairs with CRowLayouter_Destruct, as the column layouter's exports do.
    return QUOR_CONSTRUCT(CRowLayouter);
}

QUOR_API bool CRowLayouter_CheckType(Quor::CRowLayouter* pLayouter)
{
    return CheckTypeExport<CRowLayouter>(pLayouter);
}

QUOR_API bool CRowLayouter_Destruct(Quor::CRowLayouter* pLayouter)
{
    // Rows still in the layouter belong to it, so pop a row first if it has to outlive this call.
    return QUOR_DESTRUCT(CRowLayouter, pLayouter);
}

QUOR_API Quor::CLayouterRow* CRowLayouter_AddRowFixedHeight(Quor::CRowLayouter* pLayouter, int nHeight)
{
    // The height goes to the row's constructor, which throws for 0 or less before the row joins
    // the layouter.
    return ExportCall<CRowLayouter>(__func__, kTrace, pLayouter, static_cast<CLayouterRow*>(NULL),
                                    [&](CRowLayouter* p) { return p->AddRowFixedHeight(nHeight); });
}

QUOR_API Quor::CLayouterRow* CRowLayouter_AddRowVariableHeight(Quor::CRowLayouter* pLayouter, float fWeight,
                                                              int nMinimalHeight)
{
    // The weight governs the row's height, while the row's cells share out its width by weights of
    // their own.
    return ExportCall<CRowLayouter>(__func__, kTrace, pLayouter, static_cast<CLayouterRow*>(NULL),
                                    [&](CRowLayouter* p) { return p->AddRowVariableHeight(fWeight, nMinimalHeight); });
}

QUOR_API Quor::CLayouterRow* CRowLayouter_First(Quor::CRowLayouter* pLayouter)
{
    return FirstItem(__func__, pLayouter);
}

QUOR_API Quor::CLayouterRow* CRowLayouter_Next(Quor::CRowLayouter* pLayouter, Quor::CLayouterRow* pRow)
{
    // A column given by mistake is refused by the family test and gives NULL.
    return NextItem(__func__, pLayouter, pRow);
}

QUOR_API Quor::CLayouterRow* CRowLayouter_PopLast(Quor::CRowLayouter* pLayouter)
{
    // The caller owns the row from here on, and later Layout passes of the layouter no longer
    // reach it.
    return PopLastItem(__func__, pLayouter);
}

// ---------------------------------------------------------------------------------------------
// CLayouterCol_
// ---------------------------------------------------------------------------------------------

QUOR_API Quor::CLayouterCell* CLayouterCol_AddCellFixedDimension(Quor::CLayouterCol* pCol, const wchar_t* wszName,
                                                                 Quor::CWnd* pWnd, int nHeight)
{
    // A column divides its height, so the size given to the shared helper is a height here.
    return AddFixedCell(__func__, pCol, wszName, pWnd, nHeight);
}

QUOR_API Quor::CLayouterCell* CLayouterCol_AddCellVariableDimension(Quor::CLayouterCol* pCol,
                                                                    const wchar_t* wszName, Quor::CWnd* pWnd,
                                                                    float fWeight, int nMinimalHeight)
{
    // Both fWeight and nMinimalHeight act along the column's vertical axis; the width comes from
    // the column.
    return AddVariableCell(__func__, pCol, wszName, pWnd, fWeight, nMinimalHeight);
}

QUOR_API bool CLayouterCol_CheckType(Quor::CLayouterCol* pCol)
{
    return CheckTypeExport<CLayouterCol>(pCol);
}

QUOR_API bool CLayouterCol_Destruct(Quor::CLayouterCol* pCol)
{
    // For a column the caller owns, such as a popped one. A column still inside a layouter is
    // owned by that layouter, and deleting it here would leave a dangling entry there.
    return QUOR_DESTRUCT(CLayouterCol, pCol);
}

QUOR_API Quor::CLayouterCell* CLayouterCol_First(Quor::CLayouterCol* pCol)
{
    return FirstItem(__func__, pCol);
}

QUOR_API Quor::CLayouterCell* CLayouterCol_Next(Quor::CLayouterCol* pCol, Quor::CLayouterCell* pCell)
{
    return NextItem(__func__, pCol, pCell);
}

QUOR_API Quor::CLayouterCell* CLayouterCol_PopLast(Quor::CLayouterCol* pCol)
{
    // The popped cell keeps its registered windows, and CLayouterCell_Destruct decides what
    // becomes of them.
    return PopLastItem(__func__, pCol);
}

// ---------------------------------------------------------------------------------------------
// CLayouterRow_
// ---------------------------------------------------------------------------------------------

QUOR_API Quor::CLayouterCell* CLayouterRow_AddCellFixedDimension(Quor::CLayouterRow* pRow, const wchar_t* wszName,
                                                                 Quor::CWnd* pWnd, int nWidth)
{
    // A row divides its width, so the same helper receives a width here.
    return AddFixedCell(__func__, pRow, wszName, pWnd, nWidth);
}

QUOR_API Quor::CLayouterCell* CLayouterRow_AddCellVariableDimension(Quor::CLayouterRow* pRow,
                                                                    const wchar_t* wszName, Quor::CWnd* pWnd,
                                                                    float fWeight, int nMinimalWidth)
{
    return AddVariableCell(__func__, pRow, wszName, pWnd, fWeight, nMinimalWidth);
}

QUOR_API bool CLayouterRow_CheckType(Quor::CLayouterRow* pRow)
{
    return CheckTypeExport<CLayouterRow>(pRow);
}

QUOR_API bool CLayouterRow_Destruct(Quor::CLayouterRow* pRow)
{
    // The same ownership rule as for columns: only a row that no layouter holds may be ended here.
    return QUOR_DESTRUCT(CLayouterRow, pRow);
}

QUOR_API Quor::CLayouterCell* CLayouterRow_First(Quor::CLayouterRow* pRow)
{
    return FirstItem(__func__, pRow);
}

QUOR_API Quor::CLayouterCell* CLayouterRow_Next(Quor::CLayouterRow* pRow, Quor::CLayouterCell* pCell)
{
    return NextItem(__func__, pRow, pCell);
}

QUOR_API Quor::CLayouterCell* CLayouterRow_PopLast(Quor::CLayouterRow* pRow)
{
    return PopLastItem(__func__, pRow);
}

// ---------------------------------------------------------------------------------------------
// CLayouterCell_
// ---------------------------------------------------------------------------------------------

QUOR_API bool CLayouterCell_CheckType(Quor::CLayouterCell* pCell)
{
    return CheckTypeExport<CLayouterCell>(pCell);
}

QUOR_API bool CLayouterCell_Clear(Quor::CLayouterCell* pCell, BYTE bDestroy)
{
    return ExportCall<CLayouterCell>(__func__, kTrace, pCell, false, [&](CLayouterCell* p) {
        // Only the value 1 destroys the system windows; any other byte, 2 for example, deletes
        // just the window objects. The cell itself stays and keeps its arrangement mode, so a cell
        // upgraded before cannot be upgraded again after clearing.
        if (bDestroy == 1)
            p->DestroyRegisteredWindows();
        else
            p->DeleteRegisteredWindows();
        return true;
    });
}

QUOR_API int CLayouterCell_CountRegisteredWindows(Quor::CLayouterCell* pCell)
{
    // 0 is also the result for a refused cell pointer, so it does not prove that the cell is
    // empty.
    return ExportCall<CLayouterCell>(__func__, kTrace, pCell, 0,
                                     [&](CLayouterCell* p) { return p->CountRegisteredWindows(); });
}

QUOR_API bool CLayouterCell_Destruct(Quor::CLayouterCell* pCell, BYTE bDestroy)
{
    // The type is tested here instead of through ExportCall, because destroying the windows and
    // deleting the cell are two steps with a held exception between them.
    CLayouterCell* p = QueryFamily<CLayouterCell>(pCell);
    if (!p)
        return false;
    // The cell goes even when a handler throws while its windows are destroyed; the exception
    // goes on afterwards.
    std::exception_ptr pFailure;
    if (bDestroy == 1) {
        try {
            p->DestroyRegisteredWindows();
        } catch (...) {
            // The exception_ptr keeps the exception alive after the catch block ends, so it can be
            // thrown again once the cell is gone.
            pFailure = std::current_exception();
        }
    }
    // After bDestroy 1 the list is already empty, even if a handler threw, since
    // DestroyRegisteredWindows rethrows after its walk. Otherwise the cell's destructor deletes
    // the window objects and leaves their windows standing.
    QUOR_DESTRUCT(CLayouterCell, p);
    // Comes last, since throwing earlier would leave the cell undeleted. From here on p must not
    // be used.
    if (pFailure)
        std::rethrow_exception(pFailure);
    return true;
}

QUOR_API Quor::CWnd* CLayouterCell_FirstWindow(Quor::CLayouterCell* pCell)
{
    // Its trace lines name the operation by its older name.
    return ExportCall<CLayouterCell>("CLayouterCell_Window", kTraceVerbose, pCell, static_cast<CWnd*>(NULL),
                                     [&](CLayouterCell* p) { return p->GetFirstRegisteredWindow(); });
}

QUOR_API Quor::CWnd* CLayouterCell_GetFirstRegisteredWindow(Quor::CLayouterCell* pCell)
{
    // Gives the same window as CLayouterCell_FirstWindow; the two differ in the trace settings and
    // the name passed to the frame.
    return ExportCall<CLayouterCell>(__func__, kTrace, pCell, static_cast<CWnd*>(NULL),
                                     [&](CLayouterCell* p) { return p->GetFirstRegisteredWindow(); });
}

QUOR_API Quor::CWnd* CLayouterCell_GetNextRegisteredWindow(Quor::CLayouterCell* pCell, Quor::CWnd* pWnd)
{
    return ExportCall<CLayouterCell>(__func__, kTrace, pCell, static_cast<CWnd*>(NULL),
                                     [&](CLayouterCell* p) -> CWnd* {
                                         // The object's type is tested first because the search
                                         // converts the pointer to its base class. A valid window
                                         // that this cell does not hold gives NULL too.
                                         CWnd* pPrevious = QueryWindow(pWnd);
                                         return pPrevious ? p->GetNextRegisteredWindow(pPrevious) : NULL;
                                     });
}

QUOR_API void CLayouterCell_SetPadding(Quor::CLayouterCell* pCell, int nLeft, int nTop, int nRight, int nBottom)
{
    // Returns nothing, so a caller that needs to know whether the cell is valid has to ask
    // CLayouterCell_CheckType. The new padding shows at the next layout.
    ExportCallVoid<CLayouterCell>(__func__, kTrace, pCell,
                                  [&](CLayouterCell* p) { p->SetPadding(nLeft, nTop, nRight, nBottom); });
}

QUOR_API Quor::CWnd* CLayouterCell_TryGetRegisteredWindow(Quor::CLayouterCell* pCell, int nIndex)
{
    // The index counts from 0 over the windows present; a negative index or one past the last
    // window gives NULL.
    return ExportCall<CLayouterCell>(__func__, kTrace, pCell, static_cast<CWnd*>(NULL),
                                     [&](CLayouterCell* p) { return p->TryGetRegisteredWindow(nIndex); });
}

QUOR_API bool CLayouterCell_UpgradeToMultipeWindows(Quor::CLayouterCell* pCell, Quor::CWnd** ppWnds, int nCount,
                                                    int nMode, int nItemWidth, int nItemHeight, int nGap)
{
    return ExportCall<CLayouterCell>(__func__, kTrace, pCell, false, [&](CLayouterCell* p) {
        // Every element given must be a window object (NULL elements are skipped).
        if (ppWnds) {
            // The whole array is tested before the cell is touched, so a foreign object at index 3
            // refuses the call without the first three having been taken. The caller must provide
            // nCount readable elements.
            for (int i = 0; i < nCount; ++i) {
                if (!IsWindowArgument(ppWnds[i]))
                    return false;
            }
        }
        // A NULL array or NULL first element gets this far and is refused by the method itself.
        // Once this returns true, the cell owns the windows it took.
        return p->UpgradeToMultipeWindows(ppWnds, nCount, nMode, nItemWidth, nItemHeight, nGap);
    });
}
