// DC.cpp - device contexts.
#include "QUOR/GDI/DC.h"

#include "QUOR/Exception.h"

namespace Quor {

// The new memory context starts with a 1 by 1 monochrome bitmap selected. With a NULL handle,
// Windows makes it compatible with the screen.
HDC CDC::CreateCompatibleDC() const
{
    return ::CreateCompatibleDC(GetHDC());
}

HBITMAP CDC::CreateCompatibleBitmap(int cx, int cy) const
{
    // The bitmap takes its colour format from this context, so a fresh memory context gives a
    // monochrome one.
    return ::CreateCompatibleBitmap(GetHDC(), cx, cy);
}

HGDIOBJ CDC::SelectObject(HGDIOBJ hObject) const
{
    return ::SelectObject(GetHDC(), hObject);
}

int CDC::GetDeviceCaps(int nIndex) const
{
    return ::GetDeviceCaps(GetHDC(), nIndex);
}

int CDC::GetDIBits(HBITMAP hmbpSourceDDBitmap, UINT uStart, UINT uLines, void* pBits, BITMAPINFO* pbmiTargetFormat,
                   UINT uUsage) const
{
    if (!hmbpSourceDDBitmap)
        throw CArgumentException(L"CDC::GetDIBits() Argument 'hmbpSourceDDBitmap' must not be NULL!", 0);
    if (!pbmiTargetFormat)
        throw CArgumentException(L"CDC::GetDIBits() Argument 'pbmiTargetFormat' must not be NULL!", 0);
    return ::GetDIBits(GetHDC(), hmbpSourceDDBitmap, uStart, uLines, pBits, pbmiTargetFormat, uUsage);
}

// The table comes from the DIB section selected into this context.
UINT CDC::GetDIBColorTable(UINT uStart, UINT uEntries, RGBQUAD* prgbqColorTable) const
{
    if (!prgbqColorTable)
        throw CArgumentException(L"CDC::GetDIBColorTable() Argument 'prgbqColorTable' must not be NULL!", 0);
    return ::GetDIBColorTable(GetHDC(), uStart, uEntries, prgbqColorTable);
}

CClientDC::CClientDC(HWND hWnd) : _hWnd(hWnd)
{
    _hHandle = ::GetDC(hWnd);
}

CClientDC::~CClientDC()
{
    // ReleaseDC needs the window that GetDC was called with, so _hWnd is kept.
    if (_hHandle)
        ::ReleaseDC(_hWnd, static_cast<HDC>(_hHandle));
    _hHandle = NULL;
}

CMemoryDC::CMemoryDC(HDC hDC)
{
    _hHandle = hDC;
}

// A created context is ended with DeleteDC; ReleaseDC is for those from GetDC.
CMemoryDC::~CMemoryDC()
{
    if (_hHandle)
        ::DeleteDC(static_cast<HDC>(_hHandle));
    _hHandle = NULL;
}

} // namespace Quor
