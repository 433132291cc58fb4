// BitmapDDB.cpp - device-dependent bitmaps: conversion of pixel data into the screen's format.
#include "QUOR/GDI/Bitmap.h"

#include "QUOR/Console.h"
#include "QUOR/Exception.h"
#include "QUOR/GDI/ColorTables.h"
#include "QUOR/GDI/DC.h"

#include <cstring>

namespace Quor {

namespace {

// Writes one pixel of blue, green, red, alpha in the screen's depth at pTarget.
inline void StoreTrueColor(BYTE* pTarget, int nScreenBits, BYTE b, BYTE g, BYTE r, BYTE a)
{
    // The caller has to leave nScreenBits / 8 writable bytes at pTarget. The default case takes
    // any other depth as 16, which holds because the constructor rejects other screen depths and
    // handles 4 and 8 bits before it gets here.
    switch (nScreenBits) {
    case 32:
        pTarget[0] = b;
        pTarget[1] = g;
        pTarget[2] = r;
        pTarget[3] = a;
        break;
    case 24:
        pTarget[0] = b;
        pTarget[1] = g;
        pTarget[2] = r;
        break;
    default: { // 16
        // Red goes to bits 11-15, green to 5-10 and blue to 0-4, stored low byte first. Scaled
        // channels of 31, 0, 0 give 0xF800, so the bytes are 00 F8. The layout must agree with the
        // masks in Utils_Create565BitmapInfo.
        WORD w = static_cast<WORD>((Utils_Scale8To5(r) << 11) | (Utils_Scale8To6(g) << 5) | Utils_Scale8To5(b));
        pTarget[0] = static_cast<BYTE>(w & 0xFF);
        pTarget[1] = static_cast<BYTE>(w >> 8);
        break;
    }
    }
}

} // namespace

// The record goes to the caller, who must free it as a registered block; CreateFrom565Rows does so
// through CRegisteredBlock.
BITMAPINFO* Utils_Create565BitmapInfo(int nWidth, int nHeight)
{
    BITMAPINFO* pbmi = static_cast<BITMAPINFO*>(QUOR_BITMAP_ALLOC(QUOR_BITMAPINFO_BYTES, GMEM_FIXED | GMEM_ZEROINIT));
    if (!pbmi)
        return NULL;
    pbmi->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    pbmi->bmiHeader.biWidth = nWidth;
    // A negative height marks the rows as top-down, so the first row in memory is the top one.
    // With a positive height the image would come out upside down.
    pbmi->bmiHeader.biHeight = -nHeight;
    pbmi->bmiHeader.biPlanes = 1;
    pbmi->bmiHeader.biBitCount = 16;
    pbmi->bmiHeader.biCompression = BI_BITFIELDS;
    // With BI_BITFIELDS the three channel masks stand directly behind the 40-byte header, where a
    // colour table would otherwise begin. Without them GDI would read 16-bit pixels as 5-5-5.
    DWORD* pMasks = reinterpret_cast<DWORD*>(pbmi->bmiColors);
    pMasks[0] = 0xF800;
    pMasks[1] = 0x07E0;
    pMasks[2] = 0x001F;
    return pbmi;
}

// Copies the rows into a new screen-compatible bitmap and leaves the conversion to the screen's
// layout to GDI. pRows must hold nHeight rows padded to 4 bytes: at a width of 3 a row has 6 pixel
// bytes and takes 8.
HBITMAP CDDBitmap::CreateFrom565Rows(int nWidth, int nHeight, const BYTE* pRows)
{
    CRegisteredBlock info(Utils_Create565BitmapInfo(nWidth, nHeight), __FILE__, __LINE__);
    if (!info.Get())
        return NULL;
    CClientDC screen(NULL);
    HBITMAP hBitmap = screen.CreateCompatibleBitmap(nWidth, nHeight);
    // SetDIBits answers the number of rows set, so 0 means failure. The new bitmap is then
    // deleted, because its pixels are not defined and the caller could not tell.
    if (hBitmap && ::SetDIBits(screen.GetHDC(), hBitmap, 0, static_cast<UINT>(nHeight), pRows,
                               static_cast<BITMAPINFO*>(info.Get()), DIB_RGB_COLORS) == 0) {
        ::DeleteObject(hBitmap);
        hBitmap = NULL;
    }
    return hBitmap;
}

CDDBitmap::CDDBitmap(int iWidth, int iHeight, int nSourcePixelFormat, const DWORD* pargbPaletteColors,
                     const RGBQUAD* prgbqPaletteColors, const BYTE* pixels)
{
    // 1-bit data is left out here, so it passes without a palette; its branch below uses neither
    // palette argument.
    bool bPalette = nSourcePixelFormat == PixelFormat4bppIndexed || nSourcePixelFormat == PixelFormat8bppIndexed;
    if (iWidth < 1)
        throw CArgumentException(L"CDDBitmap::CDDBitmap() Argument 'iWidth' must be 1 at least!", 0);
    if (iHeight < 1)
        throw CArgumentException(L"CDDBitmap::CDDBitmap() Argument 'iHeight' must be 1 at least!", 0);
    if (bPalette && !pargbPaletteColors && !prgbqPaletteColors)
        throw CArgumentException(L"CDDBitmap::CDDBitmap() Argument 'pargbPaletteColors' or 'prgbqPaletteColors' "
                                 L"must not be NULL!",
                                 0);

    int nSourceBits = 0;
    switch (nSourcePixelFormat) {
    case PixelFormat1bppIndexed: {
        if (!pixels)
            throw CArgumentException(L"CDDBitmap::CDDBitmap() Argument 'pixels' must not be NULL!", 0);
        // Source rows are padded to 4 bytes, while CreateBitmap expects 2. A width of 40 needs 5
        // bytes, giving a source stride of 8 and a target stride of 6; the smaller, 6, is copied.
        // One memcpy of the whole block would shift each row after the first.
        ULONGLONG nSourceStride = Utils_GetBitmapRowStride64(iWidth, 1, 1, 4);
        ULONGLONG nTargetStride = Utils_GetBitmapRowStride64(iWidth, 1, 1, 2);
        QUOR_BITMAP_BLOCK(buffer, nTargetStride * static_cast<ULONGLONG>(iHeight), GMEM_FIXED | GMEM_ZEROINIT);
        if (!buffer.Get())
            return; // no bitmap, nothing thrown
        size_t nCopy = static_cast<size_t>(nSourceStride < nTargetStride ? nSourceStride : nTargetStride);
        for (int y = 0; y < iHeight; ++y)
            std::memcpy(buffer.Bytes() + y * nTargetStride, pixels + y * nSourceStride, nCopy);
        // A NULL from CreateBitmap is stored without an exception, so a caller must test
        // GetHBitmap even after the constructor has returned normally. The same goes for the two
        // assignments at the end.
        _hHandle = ::CreateBitmap(iWidth, iHeight, 1, 1, buffer.Get());
        return;
    }
    case PixelFormat16bppRGB565:
        throw CNotSupportedException(L"CDDBitmap::CDDBitmap() Unable to create DDB from 16bpp high color source data.",
                                     0);
    case PixelFormat4bppIndexed:
        nSourceBits = 4;
        break;
    case PixelFormat8bppIndexed:
        nSourceBits = 8;
        break;
    case PixelFormat24bppRGB:
        nSourceBits = 24;
        break;
    case PixelFormat32bppARGB:
        nSourceBits = 32;
        break;
    default:
        throw CArgumentException(L"CDDBitmap::CDDBitmap() Argument 'nSourcePixelFormat' has invalid value!", 0);
    }

    int nScreenPlanes = 1;
    int nScreenBits = 0;
    {
        // The block ends the life of the screen device context as soon as both values are read,
        // before the checks that may throw and the long pixel loop.
        CClientDC screen(NULL);
        nScreenPlanes = screen.GetDeviceCaps(PLANES);
        nScreenBits = screen.GetDeviceCaps(BITSPIXEL);
    }
    // On 4- and 8-bit screens palette indices are passed through and the palette colours given are
    // not used. An 8-bit index may exceed 15 and so has no place in a 4-bit pixel, hence the
    // second check.
    if (bPalette) {
        if (nScreenBits != 4 && nScreenBits != 8 && nScreenBits != 16 && nScreenBits != 24 && nScreenBits != 32)
            throw CNotSupportedException(L"CDDBitmap::CDDBitmap() Only 4bpp, 8bpp, 16bpp, 24bpp and 32bpp color "
                                         L"models are supported.",
                                         0);
        if (nScreenBits == 4 && nSourceBits == 8)
            throw CNotSupportedException(L"CDDBitmap::CDDBitmap() Unable to convert 8bpp color model to 4bpp color "
                                         L"model.",
                                         0);
    } else if (nScreenBits != 16 && nScreenBits != 24 && nScreenBits != 32) {
        throw CNotSupportedException(L"CDDBitmap::CDDBitmap() Only 16bpp, 24bpp and 32bpp color models are "
                                     L"supported.",
                                     0);
    }
    // Tested after the format and the screen depth, so an unsupported format is reported first
    // even when pixels is NULL too.
    if (!pixels)
        throw CArgumentException(L"CDDBitmap::CDDBitmap() Argument 'pixels' must not be NULL!", 0);

    ULONGLONG nSourceStride = Utils_GetBitmapRowStride64(iWidth, 1, static_cast<WORD>(nSourceBits), 4);
    // 16-bit pixels go to the bitmap as 5-6-5 DIB rows (padded to 4 bytes): a device bitmap made by
    // CreateBitmap would take 16-bit words as 5-5-5.
    const bool b16 = nScreenBits == 16;
    // Source and target strides may differ and must be kept apart. With 24-bit pixels, a width of
    // 3 and 2-byte alignment, a target row takes 10 bytes (9 rounded up) and a source row 12.
    ULONGLONG nTargetStride = Utils_GetBitmapRowStride64(iWidth, static_cast<WORD>(nScreenPlanes),
                                                         static_cast<WORD>(nScreenBits),
                                                         b16 ? 4 : Utils_GetDDBRowAlignment());
    // The 64-bit product lets an oversized image reach the allocator's limit instead of wrapping.
    // At 20000 x 20000 and 32 bits it is 1,600,000,000, above 0x40000000, so the block is NULL and
    // the constructor throws.
    QUOR_BITMAP_BLOCK(buffer, nTargetStride * static_cast<ULONGLONG>(iHeight), GMEM_FIXED | GMEM_ZEROINIT);
    if (!buffer.Get())
        throw CResourceException(L"CDDBitmap::CDDBitmap() Unable to allocate memory for target bitmap color pixel "
                                 L"bytes.",
                                 0);
    // This is 0 on a 4-bit screen, but it is used just for the 16-, 24- and 32-bit pixels stored
    // below.
    int nTargetBytes = nScreenBits / 8;
    for (int y = 0; y < iHeight; ++y) {
        const BYTE* pRow = pixels + y * nSourceStride;
        BYTE* pTarget = buffer.Bytes() + y * nTargetStride;
        if (bPalette && nScreenBits == 4) { // 4-bit source on a 4-bit screen: packed bytes unchanged
            // Rounds up so that an odd last pixel keeps its byte: a width of 5 copies 3 bytes.
            std::memcpy(pTarget, pRow, static_cast<size_t>((iWidth + 1) / 2));
            continue;
        }
        for (int x = 0; x < iWidth; ++x) {
            if (bPalette) {
                // In 4-bit data the even x is the high nibble. A byte 0x3A at offset 2 gives index
                // 3 for x = 4 and index 10 for x = 5.
                BYTE index = nSourceBits == 8 ? pRow[x] : ((x & 1) ? (pRow[x / 2] & 0x0F) : (pRow[x / 2] >> 4));
                if (nScreenBits == 8) {
                    pTarget[x] = index;
                    continue;
                }
                DWORD c;
                if (pargbPaletteColors) {
                    // The index is not compared with a palette size, so either palette must have
                    // an entry for every index that occurs in the pixels.
                    c = pargbPaletteColors[index];
                } else {
                    const RGBQUAD& q = prgbqPaletteColors[index];
                    // Builds the same 0xAARRGGBB layout as the DWORD palette, so one unpacking
                    // below serves both. Red 0x11, green 0x22, blue 0x33 and reserved 0 become
                    // 0x00112233.
                    c = (static_cast<DWORD>(q.rgbReserved) << 24) | (static_cast<DWORD>(q.rgbRed) << 16) |
                        (static_cast<DWORD>(q.rgbGreen) << 8) | q.rgbBlue;
                }
                StoreTrueColor(pTarget + x * nTargetBytes, nScreenBits, static_cast<BYTE>(c & 0xFF),
                               static_cast<BYTE>((c >> 8) & 0xFF), static_cast<BYTE>((c >> 16) & 0xFF),
                               static_cast<BYTE>(c >> 24));
            } else {
                // Direct-colour sources have 3 or 4 bytes per pixel in blue, green, red order.
                // 24-bit data has no alpha, so a 32-bit target gets 0 in its fourth byte.
                const BYTE* p = pRow + x * (nSourceBits / 8);
                StoreTrueColor(pTarget + x * nTargetBytes, nScreenBits, p[0], p[1], p[2],
                               nSourceBits == 32 ? p[3] : 0);
            }
        }
    }
    if (b16) {
        _hHandle = CreateFrom565Rows(iWidth, iHeight, buffer.Bytes());
        return;
    }
    // Planes and depth must be the values the target stride was computed from, or GDI would step
    // through the rows wrongly. CreateBitmap copies the pixels, so the buffer may be freed on
    // return.
    _hHandle = ::CreateBitmap(iWidth, iHeight, static_cast<UINT>(nScreenPlanes), static_cast<UINT>(nScreenBits),
                              buffer.Get());
}

CDDBitmap::CDDBitmap(HBITMAP hBitmap)
{
    if (!hBitmap)
        throw CArgumentException(L"CDDBitmap::CDDBitmap() The initializing bitmap must not be NULL.", 0);
    if (!CBitmap::MatchesScreenDeviceFormat(hBitmap))
        throw CArgumentException(L"CDDBitmap::CDDBitmap() The format of the initializing bitmap doesn't match the "
                                 L"screen device format.",
                                 0);
    // Ownership passes here, after both checks. If one of them throws, the handle has not been
    // stored and nothing deletes the caller's bitmap.
    _hHandle = hBitmap;
}

CDDBitmap::~CDDBitmap()
{
    // GDI does not delete a bitmap that is still selected into a device context, so it must be
    // deselected before this object goes away.
    if (_hHandle)
        ::DeleteObject(_hHandle);
    _hHandle = NULL;
}

// Hands the bitmap to the caller, who must delete it. The object is then empty, and its destructor
// deletes nothing.
HBITMAP CDDBitmap::Detach()
{
    HBITMAP h = static_cast<HBITMAP>(_hHandle);
    _hHandle = NULL;
    return h;
}

// The outputs are filled one by one: record, pixel bytes, colours. An early failure leaves the
// later ones unwritten, so callers should set all three to NULL beforehand and release what they
// find with FreeBlock, even after -1.
int CDDBitmap::GetDIBitmapData(HBITMAP hBitmap, BITMAPINFO** ppInfo, BYTE** ppColors, BYTE** ppBits)
{
    if (!hBitmap) {
        Utils_WriteError(L"CDDBitmap::GetDIBitmapData() Bitmap is invalid.\n");
        return -1;
    }
    if (!ppInfo || !ppColors || !ppBits)
        return -1;
    BITMAP bm;
    if (::GetObjectW(hBitmap, sizeof(bm), &bm) == 0) {
        Utils_WriteError(L"CDDBitmap::GetDIBitmapData() Unable to determine bitmap's 'BITMAP' structure.\n");
        return -1;
    }
    // The depth comes from the screen and not from the bitmap. On a 16-, 24- or 32-bit screen the
    // depth check below therefore ends in -1, whatever the bitmap holds.
    CClientDC screen(NULL);
    *ppInfo = CBitmap::CreateBITMAPINFO(static_cast<WORD>(screen.GetDeviceCaps(BITSPIXEL)), bm.bmWidth, bm.bmHeight);
    if (!*ppInfo) {
        Utils_WriteError(L"CDDBitmap::GetDIBitmapData() Unable to determine bitmap's 'BITMAPINFO' structure.\n");
        return -1;
    }
    BITMAPINFO* pbmi = *ppInfo;
    if (pbmi->bmiHeader.biPlanes != 1) {
        Utils_WriteError(L"CDDBitmap::GetDIBitmapData() Unable to process bitmap that has a number of planes different to 1.\n");
        return -1;
    }
    WORD wBits = pbmi->bmiHeader.biBitCount;
    if (wBits != 1 && wBits != 4 && wBits != 8) {
        Utils_WriteError(L"CDDBitmap::GetDIBitmapData() Unable to process bitmap that has a bit count per pixel different to "
              L"1, 4 and 8.\n");
        return -1;
    }

    // A palette screen.
    // GetDIBits wants the bitmap selected nowhere; the colour table is read with it selected.
    CMemoryDC memory(screen.CreateCompatibleDC());
    // With NULL for the bits GetDIBits copies no pixels and just updates the record, from which
    // the buffer size is then computed.
    if (memory.GetDIBits(hBitmap, 0, 0, NULL, pbmi, DIB_RGB_COLORS) == 0) {
        Utils_WriteError(L"CDDBitmap::GetDIBitmapData() Unable to update source bitmap's 'BITMAPINFO' structure.\n");
        return -1;
    }
    pbmi->bmiHeader.biBitCount = wBits; // the query may not change the depth asked for
    // The height may be negative for top-down rows, so its absolute value counts. A 4-bit bitmap
    // of 5 x 10 has 20 bits per row, padded to 4 bytes, and needs 40 bytes.
    ULONGLONG nRows = Utils_GetRowCount64(pbmi->bmiHeader.biHeight);
    ULONGLONG nBytes = Utils_GetBitmapRowStride64(pbmi->bmiHeader.biWidth, 1, wBits, 4) * nRows;
    *ppBits = static_cast<BYTE*>(QUOR_BITMAP_ALLOC(nBytes, GMEM_FIXED | GMEM_ZEROINIT));
    if (!*ppBits) {
        Utils_WriteError(L"CDDBitmap::GetDIBitmapData() Unable to allocate space for the pixel bits to investigate.\n");
        return -1;
    }
    if (memory.GetDIBits(hBitmap, 0, static_cast<UINT>(nRows), *ppBits, pbmi, DIB_RGB_COLORS) == 0) {
        Utils_WriteError(L"CDDBitmap::GetDIBitmapData() Unable to investigate the bitmap's pixel bits.\n");
        return -1;
    }
    int n = Utils_GetPaletteSize(wBits);
    RGBQUAD* pColors = static_cast<RGBQUAD*>(QUOR_BITMAP_ALLOC(n * sizeof(RGBQUAD), GMEM_FIXED | GMEM_ZEROINIT));
    *ppColors = reinterpret_cast<BYTE*>(pColors);
    if (!pColors) {
        Utils_WriteError(L"CDDBitmap::GetDIBitmapData() Unable to allocate space for the palette colors to investigate.\n");
        return -1;
    }
    // These defaults stand for entries that the colour table read below does not supply.
    if (n == 2) {
        pColors[0] = RGBQUAD{255, 255, 255, 0};
        pColors[1] = RGBQUAD{0, 0, 0, 0};
    } else {
        Utils_FillDefaultColors(pColors, n);
    }
    // Selected after both GetDIBits calls, which need the bitmap unselected. The guard is declared
    // after the memory device context and so is destroyed before it.
    CSelectObjectGuard selected(memory, hBitmap);
    RGBQUAD table[256];
    UINT nRead = memory.GetDIBColorTable(0, static_cast<UINT>(n), table);
    if (nRead == 0) {
        Utils_WriteError(L"CDDBitmap::GetDIBitmapData() Unable to determine the current logical palette.\n");
        return -1;
    }
    // Copies at most n entries. If 16 of 256 are read, entries 16 to 255 keep their default
    // colours.
    std::memcpy(pColors, table, (nRead < static_cast<UINT>(n) ? nRead : static_cast<UINT>(n)) * sizeof(RGBQUAD));
    // The record's table as 16-bit palette indices, resolved through the colours read.
    const WORD* pIndices = reinterpret_cast<const WORD*>(pbmi->bmiColors);
    // A separate array is needed because the indices are read from the memory the colours are
    // copied to. Writing the 4-byte entry 0 in place would already overwrite the 2-byte index 1.
    RGBQUAD resolved[256];
    for (int i = 0; i < n; ++i) {
        WORD k = pIndices[i];
        resolved[i] = k < n ? pColors[k] : pColors[0];
    }
    std::memcpy(pbmi->bmiColors, resolved, n * sizeof(RGBQUAD));
    return n;
}

} // namespace Quor
