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

// Unregisters and deletes a line or cell of family T; false when refused.
template <class T> bool DestructItem(const void* pObject)
{
    T* p = QueryFamily<T>(pObject);
    if (!p)
        return false;
    QUOR_UNREGISTER_DELETE(p);
    delete p;
    return true;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// CColLayouter_
// ---------------------------------------------------------------------------------------------

QUOR_API Quor::CColLayouter* CColLayouter_Construct()
{
    return QUOR_CONSTRUCT(CColLayouter);
}

QUOR_API bool CColLayouter_CheckType(Quor::CColLayouter* pLayouter)
{
    return CheckTypeExport<CColLayouter>(pLayouter);
}

QUOR_API bool CColLayouter_Destruct(Quor::CColLayouter* pLayouter)
{
    return QUOR_DESTRUCT(CColLayouter, pLayouter);
}

QUOR_API Quor::CLayouterCol* CColLayouter_AddColFixedWidth(Quor::CColLayouter* pLayouter, int nWidth)
{
    return ExportCall<CColLayouter>(__func__, kTrace, pLayouter, static_cast<CLayouterCol*>(NULL),
                                    [&](CColLayouter* p) { return p->AddColFixedWidth(nWidth); });
}

QUOR_API Quor::CLayouterCol* CColLayouter_AddColVariableWidth(Quor::CColLayouter* pLayouter, float fWeight,
                                                             int nMinimalWidth)
{
    return ExportCall<CColLayouter>(__func__, kTrace, pLayouter, static_cast<CLayouterCol*>(NULL),
                                    [&](CColLayouter* p) { return p->AddColVariableWidth(fWeight, nMinimalWidth); });
}

QUOR_API Quor::CLayouterCol* CColLayouter_First(Quor::CColLayouter* pLayouter)
{
    return ExportCall<CColLayouter>(__func__, kTrace, pLayouter, static_cast<CLayouterCol*>(NULL),
                                    [&](CColLayouter* p) { return p->First(); });
}

QUOR_API Quor::CLayouterCol* CColLayouter_Next(Quor::CColLayouter* pLayouter, Quor::CLayouterCol* pCol)
{
    return ExportCall<CColLayouter>(__func__, kTrace, pLayouter, static_cast<CLayouterCol*>(NULL),
                                    [&](CColLayouter* p) -> CLayouterCol* {
                                        CLayouterCol* pPrevious = QueryFamily<CLayouterCol>(pCol);
                                        return pPrevious ? p->Next(pPrevious) : NULL;
                                    });
}

QUOR_API Quor::CLayouterCol* CColLayouter_PopLast(Quor::CColLayouter* pLayouter)
{
    return ExportCall<CColLayouter>(__func__, kTrace, pLayouter, static_cast<CLayouterCol*>(NULL),
                                    [&](CColLayouter* p) { return p->PopLast(); });
}

// ---------------------------------------------------------------------------------------------
// CRowLayouter_
// ---------------------------------------------------------------------------------------------

QUOR_API Quor::CRowLayouter* CRowLayouter_Construct()
{
    return QUOR_CONSTRUCT(CRowLayouter);
}

QUOR_API bool CRowLayouter_CheckType(Quor::CRowLayouter* pLayouter)
{
    return CheckTypeExport<CRowLayouter>(pLayouter);
}

QUOR_API bool CRowLayouter_Destruct(Quor::CRowLayouter* pLayouter)
{
    return QUOR_DESTRUCT(CRowLayouter, pLayouter);
}

QUOR_API Quor::CLayouterRow* CRowLayouter_AddRowFixedHeight(Quor::CRowLayouter* pLayouter, int nHeight)
{
    return ExportCall<CRowLayouter>(__func__, kTrace, pLayouter, static_cast<CLayouterRow*>(NULL),
                                    [&](CRowLayouter* p) { return p->AddRowFixedHeight(nHeight); });
}

QUOR_API Quor::CLayouterRow* CRowLayouter_AddRowVariableHeight(Quor::CRowLayouter* pLayouter, float fWeight,
                                                              int nMinimalHeight)
{
    return ExportCall<CRowLayouter>(__func__, kTrace, pLayouter, static_cast<CLayouterRow*>(NULL),
                                    [&](CRowLayouter* p) { return p->AddRowVariableHeight(fWeight, nMinimalHeight); });
}

QUOR_API Quor::CLayouterRow* CRowLayouter_First(Quor::CRowLayouter* pLayouter)
{
    return ExportCall<CRowLayouter>(__func__, kTrace, pLayouter, static_cast<CLayouterRow*>(NULL),
                                    [&](CRowLayouter* p) { return p->First(); });
}

QUOR_API Quor::CLayouterRow* CRowLayouter_Next(Quor::CRowLayouter* pLayouter, Quor::CLayouterRow* pRow)
{
    return ExportCall<CRowLayouter>(__func__, kTrace, pLayouter, static_cast<CLayouterRow*>(NULL),
                                    [&](CRowLayouter* p) -> CLayouterRow* {
                                        CLayouterRow* pPrevious = QueryFamily<CLayouterRow>(pRow);
                                        return pPrevious ? p->Next(pPrevious) : NULL;
                                    });
}

QUOR_API Quor::CLayouterRow* CRowLayouter_PopLast(Quor::CRowLayouter* pLayouter)
{
    return ExportCall<CRowLayouter>(__func__, kTrace, pLayouter, static_cast<CLayouterRow*>(NULL),
                                    [&](CRowLayouter* p) { return p->PopLast(); });
}

// ---------------------------------------------------------------------------------------------
// CLayouterCol_
// ---------------------------------------------------------------------------------------------

QUOR_API Quor::CLayouterCell* CLayouterCol_AddCellFixedDimension(Quor::CLayouterCol* pCol, const wchar_t* wszName,
                                                                 Quor::CWnd* pWnd, int nHeight)
{
    return ExportCall<CLayouterCol>(__func__, kTrace, pCol, static_cast<CLayouterCell*>(NULL),
                                    [&](CLayouterCol* p) -> CLayouterCell* {
                                        if (!IsWindowArgument(pWnd))
                                            return NULL;
                                        return p->AddCellFixedDimension(wszName, pWnd, nHeight);
                                    });
}

QUOR_API Quor::CLayouterCell* CLayouterCol_AddCellVariableDimension(Quor::CLayouterCol* pCol,
                                                                    const wchar_t* wszName, Quor::CWnd* pWnd,
                                                                    float fWeight, int nMinimalHeight)
{
    return ExportCall<CLayouterCol>(__func__, kTrace, pCol, static_cast<CLayouterCell*>(NULL),
                                    [&](CLayouterCol* p) -> CLayouterCell* {
                                        if (!IsWindowArgument(pWnd))
                                            return NULL;
                                        return p->AddCellVariableDimension(wszName, pWnd, fWeight, nMinimalHeight);
                                    });
}

QUOR_API bool CLayouterCol_CheckType(Quor::CLayouterCol* pCol)
{
    return CheckTypeExport<CLayouterCol>(pCol);
}

QUOR_API bool CLayouterCol_Destruct(Quor::CLayouterCol* pCol)
{
    return DestructItem<CLayouterCol>(pCol);
}

QUOR_API Quor::CLayouterCell* CLayouterCol_First(Quor::CLayouterCol* pCol)
{
    return ExportCall<CLayouterCol>(__func__, kTrace, pCol, static_cast<CLayouterCell*>(NULL),
                                    [&](CLayouterCol* p) { return p->First(); });
}

QUOR_API Quor::CLayouterCell* CLayouterCol_Next(Quor::CLayouterCol* pCol, Quor::CLayouterCell* pCell)
{
    return ExportCall<CLayouterCol>(__func__, kTrace, pCol, static_cast<CLayouterCell*>(NULL),
                                    [&](CLayouterCol* p) -> CLayouterCell* {
                                        CLayouterCell* pPrevious = QueryFamily<CLayouterCell>(pCell);
                                        return pPrevious ? p->Next(pPrevious) : NULL;
                                    });
}

QUOR_API Quor::CLayouterCell* CLayouterCol_PopLast(Quor::CLayouterCol* pCol)
{
    return ExportCall<CLayouterCol>(__func__, kTrace, pCol, static_cast<CLayouterCell*>(NULL),
                                    [&](CLayouterCol* p) { return p->PopLast(); });
}

// ---------------------------------------------------------------------------------------------
// CLayouterRow_
// ---------------------------------------------------------------------------------------------

QUOR_API Quor::CLayouterCell* CLayouterRow_AddCellFixedDimension(Quor::CLayouterRow* pRow, const wchar_t* wszName,
                                                                 Quor::CWnd* pWnd, int nWidth)
{
    return ExportCall<CLayouterRow>(__func__, kTrace, pRow, static_cast<CLayouterCell*>(NULL),
                                    [&](CLayouterRow* p) -> CLayouterCell* {
                                        if (!IsWindowArgument(pWnd))
                                            return NULL;
                                        return p->AddCellFixedDimension(wszName, pWnd, nWidth);
                                    });
}

QUOR_API Quor::CLayouterCell* CLayouterRow_AddCellVariableDimension(Quor::CLayouterRow* pRow,
                                                                    const wchar_t* wszName, Quor::CWnd* pWnd,
                                                                    float fWeight, int nMinimalWidth)
{
    return ExportCall<CLayouterRow>(__func__, kTrace, pRow, static_cast<CLayouterCell*>(NULL),
                                    [&](CLayouterRow* p) -> CLayouterCell* {
                                        if (!IsWindowArgument(pWnd))
                                            return NULL;
                                        return p->AddCellVariableDimension(wszName, pWnd, fWeight, nMinimalWidth);
                                    });
}

QUOR_API bool CLayouterRow_CheckType(Quor::CLayouterRow* pRow)
{
    return CheckTypeExport<CLayouterRow>(pRow);
}

QUOR_API bool CLayouterRow_Destruct(Quor::CLayouterRow* pRow)
{
    return DestructItem<CLayouterRow>(pRow);
}

QUOR_API Quor::CLayouterCell* CLayouterRow_First(Quor::CLayouterRow* pRow)
{
    return ExportCall<CLayouterRow>(__func__, kTrace, pRow, static_cast<CLayouterCell*>(NULL),
                                    [&](CLayouterRow* p) { return p->First(); });
}

QUOR_API Quor::CLayouterCell* CLayouterRow_Next(Quor::CLayouterRow* pRow, Quor::CLayouterCell* pCell)
{
    return ExportCall<CLayouterRow>(__func__, kTrace, pRow, static_cast<CLayouterCell*>(NULL),
                                    [&](CLayouterRow* p) -> CLayouterCell* {
                                        CLayouterCell* pPrevious = QueryFamily<CLayouterCell>(pCell);
                                        return pPrevious ? p->Next(pPrevious) : NULL;
                                    });
}

QUOR_API Quor::CLayouterCell* CLayouterRow_PopLast(Quor::CLayouterRow* pRow)
{
    return ExportCall<CLayouterRow>(__func__, kTrace, pRow, static_cast<CLayouterCell*>(NULL),
                                    [&](CLayouterRow* p) { return p->PopLast(); });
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
        if (bDestroy == 1)
            p->DestroyRegisteredWindows();
        else
            p->DeleteRegisteredWindows();
        return true;
    });
}

QUOR_API int CLayouterCell_CountRegisteredWindows(Quor::CLayouterCell* pCell)
{
    return ExportCall<CLayouterCell>(__func__, kTrace, pCell, 0,
                                     [&](CLayouterCell* p) { return p->CountRegisteredWindows(); });
}

QUOR_API bool CLayouterCell_Destruct(Quor::CLayouterCell* pCell, BYTE bDestroy)
{
    CLayouterCell* p = QueryFamily<CLayouterCell>(pCell);
    if (!p)
        return false;
    if (bDestroy == 1)
        p->DestroyRegisteredWindows();
    QUOR_UNREGISTER_DELETE(p);
    delete p;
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
    return ExportCall<CLayouterCell>(__func__, kTrace, pCell, static_cast<CWnd*>(NULL),
                                     [&](CLayouterCell* p) { return p->GetFirstRegisteredWindow(); });
}

QUOR_API Quor::CWnd* CLayouterCell_GetNextRegisteredWindow(Quor::CLayouterCell* pCell, Quor::CWnd* pWnd)
{
    return ExportCall<CLayouterCell>(__func__, kTrace, pCell, static_cast<CWnd*>(NULL),
                                     [&](CLayouterCell* p) -> CWnd* {
                                         CWnd* pPrevious = QueryWindow(pWnd);
                                         return pPrevious ? p->GetNextRegisteredWindow(pPrevious) : NULL;
                                     });
}

QUOR_API void CLayouterCell_SetPadding(Quor::CLayouterCell* pCell, int nLeft, int nTop, int nRight, int nBottom)
{
    ExportCallVoid<CLayouterCell>(__func__, kTrace, pCell,
                                  [&](CLayouterCell* p) { p->SetPadding(nLeft, nTop, nRight, nBottom); });
}

QUOR_API Quor::CWnd* CLayouterCell_TryGetRegisteredWindow(Quor::CLayouterCell* pCell, int nIndex)
{
    return ExportCall<CLayouterCell>(__func__, kTrace, pCell, static_cast<CWnd*>(NULL),
                                     [&](CLayouterCell* p) { return p->TryGetRegisteredWindow(nIndex); });
}

QUOR_API bool CLayouterCell_UpgradeToMultipeWindows(Quor::CLayouterCell* pCell, Quor::CWnd** ppWnds, int nCount,
                                                    int nMode, int nItemWidth, int nItemHeight, int nGap)
{
    return ExportCall<CLayouterCell>(__func__, kTrace, pCell, false, [&](CLayouterCell* p) {
        // Every element given must be a window object (NULL elements are skipped).
        if (ppWnds) {
            for (int i = 0; i < nCount; ++i) {
                if (!IsWindowArgument(ppWnds[i]))
                    return false;
            }
        }
        return p->UpgradeToMultipeWindows(ppWnds, nCount, nMode, nItemWidth, nItemHeight, nGap);
    });
}
