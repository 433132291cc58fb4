// Clipboard.cpp - copy of bitmaps to the clipboard (CF_BITMAP) and paste of CF_DIB or CF_BITMAP
// data as 16- or 256-colour DIB sections.
#include "QUOR/GDI/Bitmap.h"

#include "QUOR/AllocationRegistry.h"
#include "QUOR/Console.h"
#include "QUOR/ExportFrame.h"
#include "QUOR/GDI/DC.h"
#include "QUOR/QUOR.h"

#include <climits>
#include <cstring>

namespace Quor {

namespace {

// Keeps the clipboard open for its scope.
class CClipboardGuard {
public:
    // The open can fail, for instance while another window holds the clipboard, so users test
    // IsOpen before any clipboard call.
    explicit CClipboardGuard(HWND hWndOwner) : _bOpen(::OpenClipboard(hWndOwner) != FALSE) {}
    ~CClipboardGuard() { Close(); }
    bool IsOpen() const { return _bOpen; }
    // Clearing the flag lets an early call and the destructor both run without closing the
    // clipboard twice.
    void Close()
    {
        if (_bOpen)
            ::CloseClipboard();
        _bOpen = false;
    }

private:
    // A copy would close the same clipboard a second time.
    CClipboardGuard(const CClipboardGuard&) = delete;
    CClipboardGuard& operator=(const CClipboardGuard&) = delete;
    bool _bOpen;
};

// Locks a global memory block for its scope.
class CGlobalLockGuard {
public:
    // A NULL handle and a failed lock both leave _p NULL. Bytes then answers NULL, and the
    // destructor unlocks nothing.
    explicit CGlobalLockGuard(HGLOBAL h) : _h(h), _p(h ? ::GlobalLock(h) : NULL) {}
    ~CGlobalLockGuard()
    {
        if (_p)
            ::GlobalUnlock(_h);
    }
    // Valid only while the guard lives, because the block may move or go away once it is unlocked.
    const BYTE* Bytes() const { return static_cast<const BYTE*>(_p); }

private:
    CGlobalLockGuard(const CGlobalLockGuard&) = delete;
    CGlobalLockGuard& operator=(const CGlobalLockGuard&) = delete;
    HGLOBAL _h;
    void* _p;
};

// A screen-format copy of a bitmap made with BitBlt; NULL on failure.
HBITMAP CopyThroughScreen(HBITMAP hSource, int nWidth, int nHeight)
{
    CClientDC screen(NULL);
    if (!screen.GetHDC())
        return NULL;
    CMemoryDC first(screen.CreateCompatibleDC());
    CMemoryDC second(screen.CreateCompatibleDC());
    if (!first.GetHDC() || !second.GetHDC())
        return NULL;
    // Made from the screen DC on purpose: a new memory DC holds a 1 x 1 monochrome bitmap, and a
    // bitmap compatible with it would be monochrome too.
    HBITMAP hTarget = screen.CreateCompatibleBitmap(nWidth, nHeight);
    if (!hTarget)
        return NULL;
    BOOL bDone;
    {
        // The inner scope ends both guards before hTarget is deleted or returned, as GDI does not
        // delete a bitmap that is selected into a DC. A bitmap can be in only one DC at a time, so
        // selecting hSource fails if another DC holds it.
        CSelectObjectGuard sourceSelected(first, hSource);
        CSelectObjectGuard targetSelected(second, hTarget);
        bDone = sourceSelected.IsSelected() && targetSelected.IsSelected() &&
                ::BitBlt(second.GetHDC(), 0, 0, nWidth, nHeight, first.GetHDC(), 0, 0, SRCCOPY);
    }
    if (!bDone) {
        ::DeleteObject(hTarget);
        return NULL;
    }
    return hTarget;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Copy
// ---------------------------------------------------------------------------------------------

bool CBitmap::ToClipBoard(HWND hWndOwner, HBITMAP hBitmap)
{
    // The copy needs a real owner window: after EmptyClipboard with a NULL owner, SetClipboardData
    // fails. Below, a bitmap in screen format and any other bitmap are read in different ways, but
    // both end as a new bitmap in hCopy, so the caller's hBitmap is not given away.
    if (!hWndOwner || !hBitmap)
        return false;
    try {
        CClipboardGuard clipboard(hWndOwner);
        if (!clipboard.IsOpen()) {
            Utils_WriteError(L"CBitmap::ToClipBoard() Unable to open clip board (for copy).\n");
            return false;
        }
        // Emptying makes hWndOwner the clipboard owner. It happens before the copy is built, so a
        // later failure leaves the clipboard empty.
        if (!::EmptyClipboard()) {
            Utils_WriteError(L"CBitmap::ToClipBoard() Unable to empty clip board (prepare it for copy).\n");
            return false;
        }
        // Stays NULL on each failure below. The inner handlers turn exceptions into NULL as well,
        // so that all of them reach the one check behind the branches.
        HBITMAP hCopy = NULL;
        if (CBitmap::MatchesScreenDeviceFormat(hBitmap)) {
            BITMAPINFO* pInfo = NULL;
            BYTE* pBits = NULL;
            if (CBitmap::GetDDBitmapData(hBitmap, &pInfo, &pBits)) {
                CRegisteredBlock info(pInfo, __FILE__, __LINE__);
                CRegisteredBlock bits(pBits, __FILE__, __LINE__);
                const BITMAPINFOHEADER& h = pInfo->bmiHeader;
                try {
                    if (h.biBitCount == 16) {
                        // 16-bit pixels cannot be converted again; copy them as they are.
                        hCopy = CopyThroughScreen(hBitmap, h.biWidth, h.biHeight);
                    } else {
                        // 16 bits was handled above; whatever is not 24 is treated as 32 bits.
                        int nCode = h.biBitCount == 24 ? PixelFormat24bppRGB : PixelFormat32bppARGB;
                        WORD wBits = h.biBitCount == 24 ? 24 : 32;
                        // Device rows are padded to 2 bytes, the converter reads rows padded to 4.
                        ULONGLONG nFrom = Utils_GetBitmapRowStride64(h.biWidth, 1, wBits, 2);
                        // A 24-bit row of 3 pixels has 9 bytes, which become 10 when padded to 2
                        // and 12 when padded to 4, so the rows must be moved apart. At 32 bits
                        // both strides are equal and the data is used as it is.
                        ULONGLONG nTo = Utils_GetBitmapRowStride64(h.biWidth, 1, wBits, 4);
                        CRegisteredBlock padded;
                        const BYTE* pRows = pBits;
                        if (nFrom != nTo) {
                            // The zero fill gives the added padding bytes a defined value, since
                            // only nFrom bytes of each row are copied.
                            padded.Reset(QUOR_BITMAP_ALLOC(nTo * h.biHeight, GMEM_FIXED | GMEM_ZEROINIT));
                            if (padded.Get()) {
                                for (LONG y = 0; y < h.biHeight; ++y)
                                    std::memcpy(padded.Bytes() + y * nTo, pBits + y * nFrom, static_cast<size_t>(nFrom));
                            }
                            // NULL if the allocation failed; the conversion is then skipped and
                            // hCopy stays NULL.
                            pRows = padded.Bytes();
                        }
                        if (pRows) {
                            CDDBitmap copy(h.biWidth, h.biHeight, nCode, NULL, NULL, pRows);
                            hCopy = copy.Detach();
                        }
                    }
                } catch (...) {
                    hCopy = NULL;
                }
            } else {
                Utils_WriteError(L"CBitmap::ToClipBoard() Unable to process DD bitmap.\n");
            }
        } else {
            BITMAPINFO* pInfo = NULL;
            BYTE* pColors = NULL;
            BYTE* pBits = NULL;
            // The three blocks below take their buffers before n is tested, so buffers filled
            // before a failure are released too.
            int n = CDDBitmap::GetDIBitmapData(hBitmap, &pInfo, &pColors, &pBits);
            CRegisteredBlock info(pInfo, __FILE__, __LINE__);
            CRegisteredBlock colors(pColors, __FILE__, __LINE__);
            CRegisteredBlock bits(pBits, __FILE__, __LINE__);
            if (n < 0) {
                Utils_WriteError(L"CBitmap::ToClipBoard() Unable to process DI bitmap.\n");
            } else {
                try {
                    // In the depth of the data read (1, 4 or 8 bits).
                    CDDBitmap copy(pInfo->bmiHeader.biWidth, pInfo->bmiHeader.biHeight,
                                   PixelFormatOfBitCount(pInfo->bmiHeader.biBitCount), NULL,
                                   reinterpret_cast<const RGBQUAD*>(pColors), pBits);
                    hCopy = copy.Detach();
                } catch (...) {
                    hCopy = NULL;
                }
            }
        }
        if (!hCopy) {
            Utils_WriteError(L"CBitmap::ToClipBoard() Unable to create DD target bitmap from DI source bitmap.\n");
            return false;
        }
        // On success the system owns hCopy and it must not be deleted here. Only after a failure
        // does it still belong to this method.
        if (!::SetClipboardData(CF_BITMAP, hCopy)) {
            ::DeleteObject(hCopy);
            Utils_WriteError(L"CBitmap::ToClipBoard() Unable to create DD target bitmap from DI source bitmap.\n");
            return false;
        }
        return true;
    } catch (...) {
        return false;
    }
}

// ---------------------------------------------------------------------------------------------
// Paste
// ---------------------------------------------------------------------------------------------

HBITMAP CBitmap::CreateIntermediateFromDIB(const BYTE* pBlock, ULONGLONG cbBlock)
{
    // The block is a packed DIB: header, optional masks, colour table and pixels in a row, without
    // a file header. The sizes come from the header itself, so they are checked against cbBlock
    // before anything behind the header is read. Deeper formats are rebuilt from their rows,
    // palette formats are drawn by GDI.
    if (!pBlock || cbBlock < sizeof(BITMAPINFOHEADER))
        return NULL;
    BITMAPINFOHEADER h;
    std::memcpy(&h, pBlock, sizeof(h));
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biSize > cbBlock)
        return NULL;
    // A negative height means top-down rows and is allowed. INT_MIN is refused because its
    // positive value does not fit an int.
    if (h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT_MIN || h.biPlanes != 1)
        return NULL;
    WORD wBits = h.biBitCount;
    if (wBits != 1 && wBits != 4 && wBits != 8 && wBits != 16 && wBits != 24 && wBits != 32)
        return NULL;
    bool bBitFields = h.biCompression == BI_BITFIELDS;
    // Leaves uncompressed data and colour masks at 16 or 32 bits; run-length and other compressed
    // forms are refused.
    if (h.biCompression != BI_RGB && !(bBitFields && (wBits == 16 || wBits == 32)))
        return NULL;

    // Where the bits begin: behind the header, the masks of a bare header, and the colour table.
    ULONGLONG nOffset = h.biSize;
    // A 40-byte header is followed by three DWORD masks, so the offset becomes 52. Headers of 52
    // bytes or more contain the masks themselves.
    if (bBitFields && h.biSize < 52)
        nOffset += 3 * sizeof(DWORD);
    ULONGLONG nColors = h.biClrUsed;
    if (wBits <= 8) {
        // A count of 0 stands for the full table, for instance 16 colours at 4 bits.
        if (nColors == 0)
            nColors = 1ull << wBits;
        if (nColors > (1ull << wBits))
            return NULL;
    } else if (nColors > 256) {
        // Above 8 bits a colour table is only a hint for palette displays, but it still lies
        // before the pixels and has to be skipped.
        return NULL;
    }
    nOffset += nColors * sizeof(RGBQUAD);
    ULONGLONG nStride = Utils_GetBitmapRowStride64(h.biWidth, 1, wBits, 4);
    ULONGLONG nRows = Utils_GetRowCount64(h.biHeight);
    // A row stays below 2^33 bytes and the row count below 2^31, so the product fits 64 bits. The
    // block limit is tested first, which keeps the sum with nOffset small.
    ULONGLONG nImage = nStride * nRows;
    if (nImage > QUOR_BITMAP_MAX_BLOCK_BYTES || nOffset + nImage > cbBlock)
        return NULL;
    if (bBitFields && wBits == 32) {
        DWORD masks[3];
        // The masks start at byte 40 whether they follow the header or are part of it. The size
        // check above has already shown that at least 52 bytes exist.
        std::memcpy(masks, pBlock + sizeof(BITMAPINFOHEADER), sizeof(masks));
        // Only the usual layout with blue in the lowest byte passes, since the rows are copied
        // without rearranging channels.
        if (masks[0] != 0x00FF0000 || masks[1] != 0x0000FF00 || masks[2] != 0x000000FF)
            return NULL;
    }
    const BYTE* pBits = pBlock + nOffset;
    int nWidth = h.biWidth;
    int nHeight = static_cast<int>(nRows);

    if (wBits >= 16) {
        int nCode = PixelFormatOfBitCount(wBits);
        QUOR_BITMAP_BLOCK(rows, nImage, GMEM_FIXED);
        if (!rows.Get())
            return NULL;
        for (ULONGLONG r = 0; r < nRows; ++r) {
            // A positive height means bottom-up storage: of 3 rows, target row 0 comes from source
            // row 2. Top-down rows keep their order.
            ULONGLONG nSource = h.biHeight > 0 ? nRows - 1 - r : r;
            std::memcpy(rows.Bytes() + r * nStride, pBits + nSource * nStride, static_cast<size_t>(nStride));
        }
        try {
            CDDBitmap intermediate(nWidth, nHeight, nCode, NULL, NULL, rows.Bytes());
            return intermediate.Detach();
        } catch (...) {
            return NULL;
        }
    }

    // Palette DIB: drawn into a bitmap of its own depth, which only a palette screen accepts.
    QUOR_BITMAP_BLOCK(info, QUOR_BITMAPINFO_BYTES, GMEM_FIXED | GMEM_ZEROINIT);
    if (!info.Get())
        return NULL;
    BITMAPINFO* pbmi = static_cast<BITMAPINFO*>(info.Get());
    pbmi->bmiHeader = h;
    // The colour table in this block follows directly behind the 40-byte header. A larger biSize
    // kept from the source would make GDI look for the colours further back.
    pbmi->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    pbmi->bmiHeader.biClrUsed = static_cast<DWORD>(nColors);
    // The table ends where the pixels begin, so it is found by stepping back from pBits, whatever
    // the header size or masks were.
    std::memcpy(pbmi->bmiColors, pBits - nColors * sizeof(RGBQUAD), static_cast<size_t>(nColors * sizeof(RGBQUAD)));
    CClientDC screen(NULL);
    CMemoryDC memory(screen.CreateCompatibleDC());
    HBITMAP hDrawn = ::CreateBitmap(nWidth, nHeight, h.biPlanes, wBits, NULL);
    if (!hDrawn)
        return NULL;
    {
        // The height in the header keeps its sign, so GDI itself turns bottom-up rows upright. The
        // scope ends the selection before hDrawn is passed on or deleted.
        CSelectObjectGuard selected(memory, hDrawn);
        ::StretchDIBits(memory.GetHDC(), 0, 0, nWidth, nHeight, 0, 0, nWidth, nHeight, pBits, pbmi, DIB_RGB_COLORS,
                        SRCCOPY);
    }
    try {
        CDDBitmap intermediate(hDrawn);
        return intermediate.Detach();
    } catch (...) {
        ::DeleteObject(hDrawn);
        return NULL;
    }
}

HBITMAP CBitmap::CreateIntermediateFromDDB(HBITMAP hBitmap)
{
    BITMAP bm;
    if (!hBitmap || ::GetObjectW(hBitmap, sizeof(bm), &bm) == 0)
        return NULL;
    // The source belongs to someone else, so a copy is made and hBitmap is neither changed nor
    // deleted.
    HBITMAP hCopy = CopyThroughScreen(hBitmap, bm.bmWidth, bm.bmHeight);
    if (!hCopy)
        return NULL;
    // If the wrapper cannot be built, hCopy has no other owner and is deleted in the handler.
    try {
        CDDBitmap intermediate(hCopy);
        return intermediate.Detach();
    } catch (...) {
        ::DeleteObject(hCopy);
        return NULL;
    }
}

HBITMAP CBitmap::FromClipBoard(UINT uClipFormat, int nTargetPixelFormat)
{
    // Pasting has two stages: an intermediate bitmap is made while the clipboard is open, then it
    // is reduced to 4 or 8 bits. The caller owns the returned handle.
    if (uClipFormat != CF_DIB && uClipFormat != CF_BITMAP)
        return NULL;
    // Declared outside the try block so that the cleanup at the end can reach both after an
    // exception.
    CDDBitmap* pIntermediate = NULL;
    HBITMAP hResult = NULL;
    try {
        HBITMAP hIntermediate = NULL;
        DWORD dwError = 0;
        {
            CClipboardGuard clipboard(NULL);
            if (!clipboard.IsOpen()) {
                Utils_WriteError(L"CBitmap::FromClipBoard() Unable to open clip board (for paste).\n");
                return NULL;
            }
            if (uClipFormat == CF_DIB) {
                // The handle stays the clipboard's property: it is not freed here and is used only
                // until the guard closes the clipboard.
                HANDLE hData = ::GetClipboardData(CF_DIB);
                if (hData) {
                    CGlobalLockGuard locked(hData);
                    // GlobalSize gives the upper bound for the checks on the packed DIB. The lock
                    // lasts until the intermediate has been built.
                    hIntermediate = CreateIntermediateFromDIB(locked.Bytes(), ::GlobalSize(hData));
                }
                if (!hIntermediate) {
                    dwError = ::GetLastError();
                    Utils_WriteError(L"CBitmap::FromClipBoard() Unable to create intermediate bitmap.\n");
                }
            } else {
                HBITMAP hClip = static_cast<HBITMAP>(::GetClipboardData(CF_BITMAP));
                BITMAP bm;
                if (!hClip || ::GetObjectW(hClip, sizeof(bm), &bm) == 0) {
                    // Saved before the message is written, because later calls may change the last
                    // error.
                    dwError = ::GetLastError();
                    Utils_WriteError(L"CBitmap::FromClipBoard() Unable to access the clipboard's bitmap meta data.\n");
                } else {
                    hIntermediate = CreateIntermediateFromDDB(hClip);
                    if (!hIntermediate) {
                        dwError = ::GetLastError();
                        Utils_WriteError(L"CBitmap::FromClipBoard() Unable to create intermediate bitmap.\n");
                    }
                }
            }
        } // the clipboard is closed before the reduction
        if (!hIntermediate) {
            CConsole::WriteColoredFdw(QUOR_COLOR_ERROR,
                                      L"CBitmap::FromClipBoard() Unable to copy from clip board bitmap's bits to "
                                      L"intermediate bitmap's bits! Error code is: %d\n",
                                      dwError);
            return NULL;
        }
        // Until the wrapper exists nothing else would delete hIntermediate, so it is deleted here
        // and the exception goes on to the outer handler, which leads to NULL.
        try {
            pIntermediate = new CDDBitmap(hIntermediate);
        } catch (...) {
            ::DeleteObject(hIntermediate);
            throw;
        }
        QUOR_REGISTER_NEW(pIntermediate);
        BITMAPINFO* pInfo = pIntermediate->CreateCompatibleBitmapInfo();
        if (!pInfo) {
            Utils_WriteError(L"CBitmap::FromClipBoard() Unable to investigate intermediate bitmap's BITMAPINFO.\n");
        } else {
            CRegisteredBlock info(pInfo, __FILE__, __LINE__);
            WORD wBits = pInfo->bmiHeader.biBitCount;
            // A 4-bit target takes sources of 4 bits and more, an 8-bit target sources of 8 bits
            // and more. A 4-bit source with an 8-bit target, or any other target format, only
            // writes the message and leaves hResult NULL.
            if (nTargetPixelFormat == PixelFormat4bppIndexed && wBits > 3)
                hResult = pIntermediate->CopyTo4bpp();
            else if (nTargetPixelFormat == PixelFormat8bppIndexed && wBits >= 8)
                hResult = pIntermediate->CopyTo8bpp();
            else
                Utils_WriteError(L"CBitmap::FromClipBoard() Unable to copy from intermediate bitmap's bits to target bitmap's "
                      L"bits for ?bpp ==> ?bpp.\n");
        }
    } catch (...) {
        // Reached with a finished result if something after the reduction throws; the bitmap would
        // otherwise be lost.
        if (hResult)
            ::DeleteObject(hResult);
        hResult = NULL;
    }
    // Runs after success and after exceptions alike. The entry is taken out of the registry while
    // the pointer is still valid.
    if (pIntermediate) {
        QUOR_UNREGISTER_DELETE(pIntermediate);
        delete pIntermediate;
    }
    return hResult;
}

} // namespace Quor

// ---------------------------------------------------------------------------------------------
// Exports
// ---------------------------------------------------------------------------------------------

QUOR_API BOOLEAN CBitmap_ToClipBoard(HWND hWndOwner, HBITMAP hBitmap)
{
    return Quor::ExportStatic(__func__, Quor::kTraceVerbose, [&]() -> BOOLEAN {
        // Both handles are tested only to write a message; the call below repeats the test
        // silently and answers false. With two NULL handles both messages appear.
        if (!hWndOwner)
            Quor::CConsole::WriteColored(Quor::QUOR_COLOR_ERROR,
                                         L"CBitmap_ToClipBoard: The handle of the data owner window must not be NULL.");
        if (!hBitmap)
            Quor::CConsole::WriteColored(Quor::QUOR_COLOR_ERROR, L"CBitmap_ToClipBoard: The handle of bitmap to copy "
                                                                 L"to the clip board must not be NULL.\n");
        return Quor::CBitmap::ToClipBoard(hWndOwner, hBitmap) ? TRUE : FALSE;
    });
}

QUOR_API HBITMAP CBitmap_FromClipBoard(UINT uClipFormat, WORD wBitsPerPixel, int nWidth, int nHeight)
{
    (void)nWidth;
    (void)nHeight;
    return Quor::ExportStatic(__func__, Quor::kTraceVerbose, [&]() -> HBITMAP {
        // Depths other than 4, 8, 16 and 24 fall to the 32-bit code. Only the codes for 4 and 8
        // bits can give a bitmap, the others end in NULL. nWidth and nHeight have no effect on the
        // result.
        int nCode = wBitsPerPixel == 4    ? Quor::PixelFormat4bppIndexed
                    : wBitsPerPixel == 8  ? Quor::PixelFormat8bppIndexed
                    : wBitsPerPixel == 16 ? Quor::PixelFormat16bppRGB565
                    : wBitsPerPixel == 24 ? Quor::PixelFormat24bppRGB
                                          : Quor::PixelFormat32bppARGB;
        return Quor::CBitmap::FromClipBoard(uClipFormat, nCode);
    });
}
