// QuorLayoutAPI.h - client classes of the library's column and row layouters, their lines and cells.
// Only the two layouters own their library object; line, cell and window client objects are views
// into a layout owned by the library. Every line, cell and window handed out is a new client object
// entered into the allocation registry; the caller unregisters and deletes it.
#pragma once

#include "Quor_Wrapper/QuorAPI.h"

namespace Quor_Wrapper {

class CWnd;
class CLayouterCol;
class CLayouterRow;
class CLayouterCell;

class CLayouter {
public:
    virtual ~CLayouter() {}
    // The library layouter; NULL in this class.
    virtual void* GetImplementation() const { return nullptr; }
};

class CColLayouter : public CLayouter {
public:
    CColLayouter();
    explicit CColLayouter(void* pColLayouterImp);
    ~CColLayouter() override;
    CColLayouter(const CColLayouter&) = delete;
    CColLayouter& operator=(const CColLayouter&) = delete;

    void* GetImplementation() const override { return _pColLayouterImp; }
    static bool CheckType(void* pColLayouterImp);

    CLayouterCol* AddColFixedWidth(int nWidth);
    CLayouterCol* AddColVariableWidth(float fWeight, int nMinimumWidth);
    CLayouterCol* First();
    CLayouterCol* Next(CLayouterCol* pPrevious);
    // Pops and destructs the last column with its cells; false when there is none.
    bool RemoveLast();

private:
    Quor::CColLayouter* _pColLayouterImp;
};

class CRowLayouter : public CLayouter {
public:
    CRowLayouter();
    explicit CRowLayouter(void* pRowLayouterImp);
    ~CRowLayouter() override;
    CRowLayouter(const CRowLayouter&) = delete;
    CRowLayouter& operator=(const CRowLayouter&) = delete;

    void* GetImplementation() const override { return _pRowLayouterImp; }
    bool CheckType(void* pRowLayouterImp);

    CLayouterRow* AddRowFixedHeight(int nHeight);
    CLayouterRow* AddRowVariableHeight(float fWeight, int nMinimumHeight);
    CLayouterRow* First();
    CLayouterRow* Next(CLayouterRow* pPrevious);
    bool RemoveLast();

private:
    Quor::CRowLayouter* _pRowLayouterImp;
};

// A column of a column layouter; its cells are stacked, fixed cells have a height.
class CLayouterCol {
public:
    explicit CLayouterCol(void* layouterColImp);
    ~CLayouterCol();
    CLayouterCol(const CLayouterCol&) = delete;
    CLayouterCol& operator=(const CLayouterCol&) = delete;

    void* GetImplementation() const { return _pLayouterColImp; }
    bool CheckType(void* pLayouterColImp);

    // The new cell takes over the library window pWindow.
    CLayouterCell* AddCellFixedDimension(const String& name, void* pWindow, int nSize);
    CLayouterCell* AddCellFixedDimension(const wchar_t* wszName, void* pWindow, int nSize);
    CLayouterCell* AddCellVariableDimension(const String& name, void* pWindow, float fWeight, int nMinimum);
    CLayouterCell* AddCellVariableDimension(const wchar_t* wszName, void* pWindow, float fWeight, int nMinimum);
    CLayouterCell* First();
    CLayouterCell* Next(CLayouterCell* pCell);
    bool RemoveLast(bool bDestroyWindows);

private:
    Quor::CLayouterCol* _pLayouterColImp;
};

// A row of a row layouter; its cells sit side by side, fixed cells have a width.
class CLayouterRow {
public:
    explicit CLayouterRow(void* pLayouterRowImp);
    ~CLayouterRow();
    CLayouterRow(const CLayouterRow&) = delete;
    CLayouterRow& operator=(const CLayouterRow&) = delete;

    void* GetImplementation() const { return _pLayouterRowImp; }
    static bool CheckType(void* pLayouterRowImp);
    // Releases the client object only (NULL does nothing); answers 0.
    static int DestructWeak(CLayouterRow* pRow);

    CLayouterCell* AddCellFixedDimension(const String& name, void* pWindow, int nSize);
    CLayouterCell* AddCellFixedDimension(const wchar_t* wszName, void* pWindow, int nSize);
    CLayouterCell* AddCellVariableDimension(const String& name, void* pWindow, float fWeight, int nMinimum);
    CLayouterCell* AddCellVariableDimension(const wchar_t* wszName, void* pWindow, float fWeight, int nMinimum);
    CLayouterCell* First();
    CLayouterCell* Next(CLayouterCell* pCell);
    bool RemoveLast(bool bDestroyWindows);

private:
    Quor::CLayouterRow* _pLayouterRowImp;
};

class CLayouterCell {
public:
    explicit CLayouterCell(void* pLayouterCellImp);
    ~CLayouterCell();
    CLayouterCell(const CLayouterCell&) = delete;
    CLayouterCell& operator=(const CLayouterCell&) = delete;

    void* GetImplementation() const { return _pLayouterCellImp; }
    static bool CheckType(void* pLayouterCellImp);

    void SetPadding(int nLeft, int nTop, int nRight, int nBottom);
    bool Clear(BYTE bDestroyWindows);
    int CountRegisteredWindows();
    // ppWindows: library window pointers.
    bool UpgradeToMultipeWindows(void** ppWindows, int nCount, int nMode, int nItemWidth, int nItemHeight, int nGap);
    void* FirstWindowImplementation();
    // Windows come back as weak client windows (release with CWnd::DestructWeak); NULL stays NULL.
    CWnd* GetFirstRegisteredWindow();
    CWnd* GetNextRegisteredWindow(CWnd* pPrevious);
    CWnd* TryGetRegisteredWindow(int nIndex);

private:
    Quor::CLayouterCell* _pLayouterCellImp;
};

}  // namespace Quor_Wrapper
