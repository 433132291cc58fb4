// DC.h - device contexts owned for the length of one drawing or conversion step.
#pragma once

#include <windows.h>

#include "QUOR/Object.h"

namespace Quor {

// Common base; a plain CDC never acquires a device context.
class CDC : public CHandledObject {
public:
    static constexpr LONG kTypeId = QUOR_TYPEID_DC;

    CDC() {}
    ~CDC() override {}
    LONG GetTypeId() const override { return QUOR_TYPEID_DC; }

    HDC GetHDC() const { return static_cast<HDC>(_hHandle); }
    // The caller owns the new device context (normally handed to a CMemoryDC).
    HDC CreateCompatibleDC() const;
    // The caller owns the bitmap.
    HBITMAP CreateCompatibleBitmap(int cx, int cy) const;
    HGDIOBJ SelectObject(HGDIOBJ hObject) const;
    int GetDeviceCaps(int nIndex) const;
    // Throws CArgumentException for a NULL bitmap or format record. bits may be NULL: then only
    // the format record is filled in.
    int GetDIBits(HBITMAP hmbpSourceDDBitmap, UINT uStart, UINT uLines, void* pBits, BITMAPINFO* pbmiTargetFormat,
                  UINT uUsage) const;
    // Throws CArgumentException for a NULL table.
    UINT GetDIBColorTable(UINT uStart, UINT uEntries, RGBQUAD* prgbqColorTable) const;

private:
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;
};

// The device context of a window (NULL: the whole screen), released in the destructor.
class CClientDC : public CDC {
public:
    explicit CClientDC(HWND hWnd);
    ~CClientDC() override;
    LONG GetTypeId() const override { return QUOR_TYPEID_CLIENTDC; }

private:
    HWND _hWnd;
};

// Owns a memory device context and deletes it in the destructor.
class CMemoryDC : public CDC {
public:
    explicit CMemoryDC(HDC hDC);
    ~CMemoryDC() override;
    LONG GetTypeId() const override { return QUOR_TYPEID_CLIENTDC; }
};

// Selects an object into a device context and selects the previous one back on scope exit.
class CSelectObjectGuard {
public:
    CSelectObjectGuard(const CDC& dc, HGDIOBJ hObject) : _hDC(dc.GetHDC()), _hOld(NULL)
    {
        if (_hDC && hObject)
            _hOld = ::SelectObject(_hDC, hObject);
    }
    ~CSelectObjectGuard()
    {
        if (IsSelected())
            ::SelectObject(_hDC, _hOld);
    }
    bool IsSelected() const { return _hOld != NULL && _hOld != HGDI_ERROR; }

private:
    CSelectObjectGuard(const CSelectObjectGuard&) = delete;
    CSelectObjectGuard& operator=(const CSelectObjectGuard&) = delete;
    HDC _hDC;
    HGDIOBJ _hOld;
};

} // namespace Quor
