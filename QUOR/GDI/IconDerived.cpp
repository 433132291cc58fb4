// IconDerived.cpp - bitmaps and icons made from icon images; grayscale, colour-scale and
// cast-shadow icons.
#include "QUOR/GDI/IconDerived.h"

#include "QUOR/Console.h"
#include "QUOR/Exception.h"
#include "QUOR/ExportFrame.h"
#include "QUOR/GDI/Bitmap.h"
#include "QUOR/GDI/ColorTables.h"
#include "QUOR/GDI/DC.h"
#include "QUOR/GDI/Icon.h"

#include <cstring>

namespace Quor {

namespace {

// Deletes a GDI bitmap on scope exit unless released.
class CBitmapHandleGuard {
public:
    // Takes over h, which may be NULL: GetIconInfo can leave a bitmap out, and the destructor then
    // has nothing to delete.
    explicit CBitmapHandleGuard(HBITMAP h) : _h(h) {}
    ~CBitmapHandleGuard()
    {
        if (_h)
            ::DeleteObject(_h);
    }
    HBITMAP Get() const { return _h; }
    // Hands the handle back and clears the member, so the destructor no longer deletes it. Call it
    // once another owner holds the bitmap, otherwise the bitmap would be deleted twice.
    HBITMAP Release()
    {
        HBITMAP h = _h;
        _h = NULL;
        return h;
    }

private:
    // Copying is barred because two guards holding the same handle would both delete it.
    CBitmapHandleGuard(const CBitmapHandleGuard&) = delete;
    CBitmapHandleGuard& operator=(const CBitmapHandleGuard&) = delete;
    HBITMAP _h;
};

// A zero-initialised block of the process heap, released on scope exit.
class CHeapBlock {
public:
    // The size comes in as 64 bits and is compared with the limit before the cast to SIZE_T, so a
    // large product cannot shrink to a small allocation in a 32-bit process. A size of 0, a size
    // over the limit and a failed allocation all leave NULL, so callers must test Bytes().
    explicit CHeapBlock(ULONGLONG cb)
        : _p(cb == 0 || cb > QUOR_BITMAP_MAX_BLOCK_BYTES
                 ? NULL
                 : ::HeapAlloc(::GetProcessHeap(), HEAP_ZERO_MEMORY, static_cast<SIZE_T>(cb)))
    {
    }
    ~CHeapBlock()
    {
        if (_p)
            ::HeapFree(::GetProcessHeap(), 0, _p);
    }
    BYTE* Bytes() const { return static_cast<BYTE*>(_p); }

private:
    CHeapBlock(const CHeapBlock&) = delete;
    CHeapBlock& operator=(const CHeapBlock&) = delete;
    void* _p;
};

// Shared body of the two IconImageTo functions; TBitmap decides between a device-dependent bitmap
// and a DIB section. Both handles are built in locals and copied to the outputs at the very end,
// so a failure leaves the caller's variables untouched.
template <class TBitmap>
bool ImageToBitmaps(const ICONIMAGE* pImage, BOOL bWithMask, HBITMAP* phColor, HBITMAP* phMask,
                    const wchar_t* wszDepthMessage)
{
    if (!pImage || !pImage->iiXOR || !pImage->iiAND || !phColor || (bWithMask && !phMask))
        return false;
    // Declared outside the try block so that a colour bitmap already made can still be deleted
    // when making the mask throws.
    HBITMAP hColor = NULL;
    HBITMAP hMask = NULL;
    try {
        const BITMAPINFOHEADER& h = pImage->iiHeader;
        int nFormat;
        // Only palette images pass. The reader in IconFile.cpp also accepts 32 bits; such an image
        // throws here, is caught below and ends as false.
        if (h.biBitCount == 4)
            nFormat = PixelFormat4bppIndexed;
        else if (h.biBitCount == 8)
            nFormat = PixelFormat8bppIndexed;
        else
            throw CNotSupportedException(wszDepthMessage, 0);
        {
            // The inner scope ends the wrapper's life before the mask is built. Detach takes the
            // handle out first, because it has to outlive the wrapper.
            TBitmap color(h.biWidth, h.biHeight, nFormat, pImage->iiColors, pImage->iiXOR);
            hColor = color.Detach();
        }
        if (bWithMask) {
            // The mask is a 1 bit per pixel bitmap of the same width and height, built from the
            // AND rows; no palette is passed for it.
            TBitmap mask(h.biWidth, h.biHeight, PixelFormat1bppIndexed, NULL, pImage->iiAND);
            hMask = mask.Detach();
        }
    } catch (...) {
    }
    // Success needs the colour bitmap and, when a mask was asked for, the mask too. A lone colour
    // bitmap counts as failure and is deleted.
    bool bDone = hColor && (!bWithMask || hMask);
    if (!bDone) {
        if (hColor)
            ::DeleteObject(hColor);
        if (hMask)
            ::DeleteObject(hMask);
        return false;
    }
    *phColor = hColor;
    if (bWithMask)
        *phMask = hMask;
    return true;
}

// CDDBitmap's pixel constructor with the argument order of CDIBSection's.
class CDDBitmapFromImage : public CDDBitmap {
public:
    // Fills the extra fifth argument of CDDBitmap with NULL, so that ImageToBitmaps can construct
    // either bitmap type with one argument list.
    CDDBitmapFromImage(int nWidth, int nHeight, int nFormat, const DWORD* pPalette, const BYTE* pPixels)
        : CDDBitmap(nWidth, nHeight, nFormat, pPalette, NULL, pPixels)
    {
    }
};

// The same adapter for DIB sections; it merely converts the height to the unsigned type
// CDIBSection expects.
class CDIBSectionFromImage : public CDIBSection {
public:
    CDIBSectionFromImage(int nWidth, int nHeight, int nFormat, const DWORD* pPalette, const BYTE* pPixels)
        : CDIBSection(nWidth, static_cast<UINT>(nHeight), nFormat, pPalette, pPixels)
    {
    }
};

// Common path of both loaders: pick the image out of the .ico bytes, convert it, free the image
// buffers. A negative width or height matches any size, because the directory search in
// LoadIconImageFromBytesWithDirectory treats it as a wildcard.
bool LoadBitmapsFromBytes(bool bDDB, const BYTE* pbIcoBytes, int nByteCount, int nWidth, int nHeight,
                          BOOL bWithMask, HBITMAP* phColor, HBITMAP* phMask)
{
    if (!phColor || (bWithMask && !phMask))
        return false;
    ICONIMAGE image;
    // The image must start zeroed: the reader frees the buffers it finds there before filling it,
    // and FreeImageBuffers below also runs when nothing was read.
    std::memset(&image, 0, sizeof(image));
    bool bDone = false;
    // NULL bytes skip the reader and end in the same warning as a size that is not found.
    if (pbIcoBytes && CIcon::LoadIconImageFromBytes(pbIcoBytes, nByteCount, nWidth, nHeight, &image)) {
        bDone = bDDB ? CIconDerived::IconImageToDDBitmaps(&image, NULL, 0, bWithMask, phColor, phMask)
                     : CIconDerived::IconImageToDIBSections(&image, NULL, 0, bWithMask, phColor, phMask);
    } else {
        CConsole::WriteColoredFi(QUOR_COLOR_WARNING,
                                 bDDB ? L"CIcon::LoadIconDDBitmapsFromBytes: Unable to load requested image of width "
                                        L"'%d' and height '%d'!\n"
                                      : L"CIcon::LoadIconDIBSectionsFromBytes: Unable to load requested image of "
                                        L"width '%d' and height '%d'!\n",
                                 nWidth, nHeight);
    }
    // The bitmaps hold their own pixels by now, so the image buffers go on success and failure
    // alike.
    CIcon::FreeImageBuffers(&image);
    return bDone;
}

} // namespace

bool CIconDerived::IconImageToDDBitmaps(const ICONIMAGE* pImage, const RECT* pRect, BYTE bIgnored, BOOL bWithMask,
                                        HBITMAP* phColor, HBITMAP* phMask)
{
    (void)pRect;
    (void)bIgnored;
    return ImageToBitmaps<CDDBitmapFromImage>(
        pImage, bWithMask, phColor, phMask,
        L"CIcon::IconImageToDDBitmaps() Only 4bpp and 8bpp color formats are supported for source icon image.");
}

bool CIconDerived::IconImageToDIBSections(const ICONIMAGE* pImage, const RECT* pRect, BYTE bIgnored, BOOL bWithMask,
                                          HBITMAP* phColor, HBITMAP* phMask)
{
    (void)pRect;
    (void)bIgnored;
    return ImageToBitmaps<CDIBSectionFromImage>(
        pImage, bWithMask, phColor, phMask,
        L"CIcon::IconImageToDIBSections() Only 4bpp and 8bpp color formats are supported for source icon image.");
}

bool CIconDerived::LoadIconDDBitmapsFromBytes(const BYTE* pbIcoBytes, int nByteCount, int nWidth, int nHeight,
                                              const RECT* pRect, BYTE bIgnored, BOOL bWithMask, HBITMAP* phColor,
                                              HBITMAP* phMask)
{
    (void)pRect;
    (void)bIgnored;
    return LoadBitmapsFromBytes(true, pbIcoBytes, nByteCount, nWidth, nHeight, bWithMask, phColor, phMask);
}

bool CIconDerived::LoadIconDIBSectionsFromBytes(const BYTE* pbIcoBytes, int nByteCount, int nWidth, int nHeight,
                                                const RECT* pRect, BYTE bIgnored, BOOL bWithMask, HBITMAP* phColor,
                                                HBITMAP* phMask)
{
    (void)pRect;
    (void)bIgnored;
    return LoadBitmapsFromBytes(false, pbIcoBytes, nByteCount, nWidth, nHeight, bWithMask, phColor, phMask);
}

HICON CIconDerived::CreateIconFromBitmaps(HBITMAP hColor, HBITMAP hMask)
{
    // Both bitmaps are required, so a mask-only icon cannot be made through this function.
    if (!hColor || !hMask)
        return NULL;
    // CreateIconIndirect copies both bitmaps into the icon. That is why callers in this file
    // delete theirs right after the call.
    ICONINFO ii;
    ii.fIcon = TRUE;
    ii.xHotspot = 0;
    ii.yHotspot = 0;
    ii.hbmMask = hMask;
    ii.hbmColor = hColor;
    return ::CreateIconIndirect(&ii);
}

bool CIconDerived::ImageToClipBoard(HWND hWndOwner, const ICONIMAGE* pImage, const RECT* pRect)
{
    HBITMAP hColor = NULL;
    // No mask is requested, hence the NULL for its output. The rectangle is passed on but has no
    // effect, as IconImageToDDBitmaps ignores it.
    if (!IconImageToDDBitmaps(pImage, pRect, 0, FALSE, &hColor, NULL))
        return false;
    bool bDone = CBitmap::ToClipBoard(hWndOwner, hColor);
    ::DeleteObject(hColor);
    return bDone;
}

HICON CIconDerived::CreateColorscaleIcon(HICON hIcon, const COLORREF* pTable256)
{
    if (!hIcon)
        return NULL;
    ICONINFO ii;
    // GetIconInfo creates new bitmaps that the caller has to delete; the guards below take them
    // over at once.
    if (!::GetIconInfo(hIcon, &ii))
        return NULL;
    CBitmapHandleGuard mask(ii.hbmMask);
    CBitmapHandleGuard color(ii.hbmColor); // both copies are deleted if the adoption throws
    // If this constructor throws, the guard still owns the colour bitmap. Release must follow
    // directly afterwards, since from then on the wrapper is the owner and two owners would delete
    // the bitmap twice.
    CDDBitmap adopted(color.Get());
    color.Release();
    HBITMAP hNew = adopted.CreateColorscaleBitmap(pTable256);
    HICON hResult = NULL;
    if (hNew) {
        // The original mask is reused unchanged, so the recoloured icon keeps its outline. The new
        // colour bitmap is just an intermediate and is deleted once the icon has its copy.
        hResult = CreateIconFromBitmaps(hNew, mask.Get());
        ::DeleteObject(hNew);
    }
    return hResult;
}

HICON CIconDerived::CreateGrayscaleIcon(HICON hIcon)
{
    if (!hIcon)
        return NULL;
    return CreateColorscaleIcon(hIcon, Utils_GetGrayscaleColorTable());
}

// Draws the icon's shape in grey with a white copy shifted one pixel right and down. It reads
// colour and mask into memory, edits both there and builds a new icon from them; hIcon itself is
// not changed.
HICON CIconDerived::CreateCastShadowIcon(HICON hIcon)
{
    if (!hIcon)
        return NULL;
    ICONINFO ii;
    if (!::GetIconInfo(hIcon, &ii))
        return NULL;
    // The guards come before the NULL test, so if one of the two bitmaps is missing the other is
    // still deleted.
    CBitmapHandleGuard colorCopy(ii.hbmColor);
    CBitmapHandleGuard maskCopy(ii.hbmMask);
    if (!ii.hbmColor || !ii.hbmMask)
        return NULL;
    try {
        CClientDC screen(NULL);
        CMemoryDC memory(screen.CreateCompatibleDC());
        if (!screen.GetHDC() || !memory.GetHDC())
            return NULL;
        QUOR_BITMAP_BLOCK(colorInfo, QUOR_BITMAPINFO_BYTES, GMEM_FIXED | GMEM_ZEROINIT);
        QUOR_BITMAP_BLOCK(maskInfo, QUOR_BITMAPINFO_BYTES, GMEM_FIXED | GMEM_ZEROINIT);
        BITMAPINFO* pColorInfo = static_cast<BITMAPINFO*>(colorInfo.Get());
        BITMAPINFO* pMaskInfo = static_cast<BITMAPINFO*>(maskInfo.Get());
        if (!pColorInfo || !pMaskInfo)
            return NULL;
        // GetDIBits needs biSize set. With a bit count of 0 and no pixel buffer it fills in the
        // header alone, which yields the size and depth of each bitmap.
        pColorInfo->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        pMaskInfo->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        if (screen.GetDIBits(ii.hbmColor, 0, 0, NULL, pColorInfo, DIB_RGB_COLORS) == 0 ||
            memory.GetDIBits(ii.hbmMask, 0, 0, NULL, pMaskInfo, DIB_RGB_COLORS) == 0)
            return NULL;
        BITMAPINFOHEADER& hc = pColorInfo->bmiHeader;
        BITMAPINFOHEADER& hm = pMaskInfo->bmiHeader;
        // BI_RGB asks for plain pixels even if the header reported bit fields, and fixes 16-bit
        // pixels as 5-5-5. The negative height asks for rows from top to bottom, so 32 becomes -32
        // and row 0 in memory is the top row.
        hc.biCompression = BI_RGB;
        hc.biHeight = -hc.biHeight;
        hm.biCompression = BI_RGB;
        hm.biHeight = -hm.biHeight;
        LONG W = hc.biWidth;
        // The headers now carry negative heights, so the loops use the absolute value.
        LONG H = hc.biHeight < 0 ? -hc.biHeight : hc.biHeight;
        LONG lMaskHeight = hm.biHeight < 0 ? -hm.biHeight : hm.biHeight;
        // The loops index the mask with colour coordinates, so it must be at least as wide and as
        // high as the colour bitmap.
        if (W <= 0 || H <= 0 || hm.biWidth < W || lMaskHeight < H)
            return NULL;
        WORD wBits = hc.biBitCount;
        // The product is formed in 64 bits and checked by CHeapBlock. A 32 x 32 icon at 32 bits
        // needs 128 bytes a row, 4096 in all; its 1-bit mask needs 4 bytes a row, 128 in all.
        CHeapBlock colorBits(Utils_GetBitmapRowStride64(W, hc.biPlanes, wBits, 4) * static_cast<ULONGLONG>(H));
        CHeapBlock maskBits(Utils_GetBitmapRowStride64(hm.biWidth, 1, 1, 4) * static_cast<ULONGLONG>(lMaskHeight));
        if (!colorBits.Bytes() || !maskBits.Bytes())
            return NULL;
        // The second call with the same headers fetches the pixels. A result of 0 rows means
        // failure.
        if (screen.GetDIBits(ii.hbmColor, 0, static_cast<UINT>(H), colorBits.Bytes(), pColorInfo, DIB_RGB_COLORS) ==
                0 ||
            memory.GetDIBits(ii.hbmMask, 0, static_cast<UINT>(H), maskBits.Bytes(), pMaskInfo, DIB_RGB_COLORS) == 0)
            return NULL;

        BYTE* pC = colorBits.Bytes();
        BYTE* pM = maskBits.Bytes();
        LONG MW = hm.biWidth;
        // Just these depths hold colours in the pixels. With palette pixels the loops below change
        // the mask and leave the colours as they are.
        bool bDirect = wBits == 16 || wBits == 24 || wBits == 32;
        // In 5-5-5 format white is 31 in all three channels, 0x7FFF, and mid grey is 15 in all
        // three, 0x3DEF.
        DWORD dwWhite = wBits == 16 ? 0x7FFF : 0x00FFFFFF;
        DWORD dwGrey = wBits == 16 ? 0x3DEF : 0x00808080;
        auto GetColor = [&](LONG x, LONG y) -> DWORD {
            if (wBits == 16)
                return CIcon::BmpXORgetColor16bpp(pC, x, y, W, H);
            if (wBits == 24)
                return CIcon::BmpXORgetColor24bpp(pC, x, y, W, H);
            return CIcon::BmpXORgetColor32bpp(pC, x, y, W, H);
        };
        auto SetColor = [&](LONG x, LONG y, DWORD v) {
            if (wBits == 16)
                CIcon::BmpXORsetColor16bpp(pC, x, y, W, H, static_cast<WORD>(v));
            else if (wBits == 24)
                CIcon::BmpXORsetColor24bpp(pC, x, y, W, H, v);
            else
                CIcon::BmpXORsetColor32bpp(pC, x, y, W, H, v);
        };
        // White pixels are made transparent first, so they count as background and neither turn
        // grey nor cast a shadow. This has to finish before the next loop, which reads the mask of
        // neighbouring pixels.
        if (bDirect) {
            for (LONG y = H - 1; y >= 0; --y)
                for (LONG x = W - 1; x >= 0; --x)
                    if (GetColor(x, y) == dwWhite)
                        CIcon::BmpANDsetMask(pM, x, y, MW, lMaskHeight, TRUE);
        }
        // The order from bottom right to top left matters. Each pixel looks at the mask of its
        // upper left neighbour, which must still be unchanged. With one opaque pixel at (5,5),
        // (6,6) turns into white shadow and (5,5) then turns grey; going forwards, (6,6) would
        // already be opaque when (7,7) looks at it, and the shadow would run on as a diagonal
        // streak.
        for (LONG y = H - 1; y >= 0; --y) {
            for (LONG x = W - 1; x >= 0; --x) {
                bool m = CIcon::BmpANDgetMask(pM, x, y, MW, lMaskHeight);
                // Pixels in the first row or column have no upper left neighbour and count it as
                // transparent, so no shadow enters from outside.
                bool n = x == 0 || y == 0 ? true : CIcon::BmpANDgetMask(pM, x - 1, y - 1, MW, lMaskHeight);
                if (!m) {
                    if (bDirect)
                        SetColor(x, y, dwGrey);
                } else if (!n) {
                    if (bDirect)
                        SetColor(x, y, dwWhite);
                    // A shadow pixel was transparent until now; clearing its mask bit makes its
                    // white visible.
                    CIcon::BmpANDsetMask(pM, x, y, MW, lMaskHeight, FALSE);
                } else if (bDirect) {
                    // Where the mask bit is set, the colour is combined with the screen by XOR.
                    // Black leaves the screen unchanged, while any other colour would show
                    // through.
                    SetColor(x, y, 0);
                }
            }
        }

        // A bitmap compatible with the screen gets the screen's colour format. A new memory DC
        // holds a monochrome bitmap, so the one compatible with it has 1 bit per pixel, as a mask
        // needs; selecting another bitmap into it earlier would change that.
        CBitmapHandleGuard newColor(screen.CreateCompatibleBitmap(W, H));
        CBitmapHandleGuard newMask(memory.CreateCompatibleBitmap(W, H));
        if (!newColor.Get() || !newMask.Get())
            return NULL;
        ::SetDIBits(screen.GetHDC(), newColor.Get(), 0, static_cast<UINT>(H), pC, pColorInfo, DIB_RGB_COLORS);
        ::SetDIBits(memory.GetHDC(), newMask.Get(), 0, static_cast<UINT>(H), pM, pMaskInfo, DIB_RGB_COLORS);
        // The icon is created before the guards go out of scope, and it has its own copies by the
        // time they delete the bitmaps.
        return CreateIconFromBitmaps(newColor.Get(), newMask.Get());
    } catch (...) {
        return NULL;
    }
}

} // namespace Quor

// ---------------------------------------------------------------------------------------------
// Exports
// ---------------------------------------------------------------------------------------------

using Quor::CIconDerived;

namespace {

// Ends the life of both bitmaps whatever the outcome, since the icon holds copies. With bMade
// false the result is NULL.
HICON IconFromBitmapPair(bool bMade, HBITMAP hColor, HBITMAP hMask)
{
    HICON hIcon = bMade ? CIconDerived::CreateIconFromBitmaps(hColor, hMask) : NULL;
    if (hMask)
        ::DeleteObject(hMask);
    if (hColor)
        ::DeleteObject(hColor);
    return hIcon;
}

} // namespace

QUOR_API HICON CIcon_CreateDDBIconFromBytes(const BYTE* pbIcoBytes, int nByteCount, int nWidth, int nHeight,
                                            BYTE bIgnored)
{
    return Quor::ExportStatic(__func__, Quor::kTraceVerbose, [&]() -> HICON {
        HBITMAP hColor = NULL, hMask = NULL;
        // The rectangle spans the requested size but is ignored further down, as is bIgnored.
        RECT rc = {0, 0, nWidth, nHeight};
        bool bMade = CIconDerived::LoadIconDDBitmapsFromBytes(pbIcoBytes, nByteCount, nWidth, nHeight, &rc, bIgnored,
                                                              TRUE, &hColor, &hMask);
        return IconFromBitmapPair(bMade, hColor, hMask);
    });
}

QUOR_API HICON CIcon_CreateDDBIconFromImage(ICONIMAGE* pImage, BYTE bIgnored)
{
    // A NULL image returns before the export frame is entered.
    if (!pImage)
        return NULL;
    return Quor::ExportStatic(__func__, Quor::kTraceVerbose, [&]() -> HICON {
        HBITMAP hColor = NULL, hMask = NULL;
        bool bMade = CIconDerived::IconImageToDDBitmaps(pImage, NULL, bIgnored, TRUE, &hColor, &hMask);
        return IconFromBitmapPair(bMade, hColor, hMask);
    });
}

QUOR_API BOOLEAN CIcon_LoadIconBitmapsFromBytes(const BYTE* pbIcoBytes, int nByteCount, int nWidth, int nHeight,
                                                BOOL bAsDDB, BYTE bIgnored, BOOL bWithMask, HBITMAP* phColor,
                                                HBITMAP* phMask)
{
    // The two branches treat the outputs differently. The DDB branch passes the caller's pointers
    // through, so they must not be NULL and stay untouched on failure. The DIB branch collects
    // into locals and writes NULL to the outputs on failure.
    return Quor::ExportStatic(__func__, Quor::kTraceVerbose, [&]() -> BOOLEAN {
        RECT rc = {0, 0, nWidth, nHeight};
        if (bAsDDB)
            return CIconDerived::LoadIconDDBitmapsFromBytes(pbIcoBytes, nByteCount, nWidth, nHeight, &rc, bIgnored,
                                                            bWithMask, phColor, phMask)
                       ? TRUE
                       : FALSE;
        HBITMAP hColor = NULL, hMask = NULL;
        bool bDone = CIconDerived::LoadIconDIBSectionsFromBytes(pbIcoBytes, nByteCount, nWidth, nHeight, &rc,
                                                                bIgnored, bWithMask, &hColor, &hMask);
        // A bitmap without an output to go to is deleted here, as nobody else knows its handle.
        if (phColor)
            *phColor = hColor;
        else if (hColor)
            ::DeleteObject(hColor);
        if (phMask)
            *phMask = hMask;
        else if (hMask)
            ::DeleteObject(hMask);
        return bDone && phColor && (!bWithMask || phMask) ? TRUE : FALSE;
    });
}

// Hands out the raw rows of the first matching image. The buffers then belong to the caller and
// come from QUOR_ICON_ALLOC, so they need the matching release. Their rows run from top to bottom,
// because ReadImageAt turns them round.
QUOR_API BOOLEAN CIcon_LoadIconBitmapsBytesFromBytes(const BYTE* pbIcoBytes, int nByteCount, int nWidth, int nHeight,
                                                     BYTE** ppXorBits, BYTE** ppAndBits)
{
    return Quor::ExportStatic(__func__, Quor::kTraceVerbose, [&]() -> BOOLEAN {
        if (!ppXorBits || !ppAndBits)
            return FALSE;
        ICONIMAGE image;
        std::memset(&image, 0, sizeof(image));
        bool bRead = pbIcoBytes && Quor::CIcon::LoadIconImageFromBytes(pbIcoBytes, nByteCount, nWidth, nHeight, &image);
        // The palette is not returned, so it is freed here in either case.
        QUOR_ICON_FREE(image.iiColors);
        *ppXorBits = bRead ? image.iiXOR : NULL;
        *ppAndBits = bRead ? image.iiAND : NULL;
        if (!bRead) {
            QUOR_ICON_FREE(image.iiXOR);
            QUOR_ICON_FREE(image.iiAND);
        }
        return bRead ? TRUE : FALSE;
    });
}

QUOR_API BOOLEAN CIcon_ToClipBoard(Quor::CIcon* pIcon, HWND hWndOwner, int nIndex, int nLeft, int nTop, int nRight,
                                   int nBottom)
{
    return Quor::ExportCall<Quor::CIcon>(__func__, Quor::kTraceVerbose, pIcon, static_cast<BOOLEAN>(FALSE),
                                         [&](Quor::CIcon* p) -> BOOLEAN {
                                             ICONIMAGE* pImage = p->GetImage(nIndex);
                                             // A clipboard owner window is required, although the
                                             // bitmap itself could be made without one.
                                             if (!hWndOwner || !pImage)
                                                 return FALSE;
                                             RECT rc = {nLeft, nTop, nRight, nBottom};
                                             return CIconDerived::ImageToClipBoard(hWndOwner, pImage, &rc) ? TRUE
                                                                                                            : FALSE;
                                         });
}

QUOR_API HICON CIcon_CreateGrayscaleIcon(HICON hIcon)
{
    return Quor::ExportStatic(__func__, Quor::kTraceVerbose, [&] { return CIconDerived::CreateGrayscaleIcon(hIcon); });
}

QUOR_API HICON CIcon_CreateColorscaleIcon(HICON hIcon, const COLORREF* pTable256)
{
    // CreateColorscaleIcon can throw when the colour bitmap does not suit it, so the call runs
    // inside the frame.
    return Quor::ExportStatic(__func__, Quor::kTraceVerbose,
                              [&] { return CIconDerived::CreateColorscaleIcon(hIcon, pTable256); });
}

QUOR_API HICON CIcon_CreateCastShadowIcon(HICON hIcon)
{
    return Quor::ExportStatic(__func__, Quor::kTraceVerbose,
                              [&] { return CIconDerived::CreateCastShadowIcon(hIcon); });
}

QUOR_API HBITMAP CIcon_CreateGrayscaleBitmap(HBITMAP hBitmap)
{
    return Quor::ExportStatic(__func__, Quor::kTraceVerbose, [&] {
        // The handle is wrapped as in CreateColorscaleIcon, where the guard gives up the bitmap
        // once the wrapper has it.
        Quor::CDDBitmap adopted(hBitmap);
        return adopted.CreateGrayscaleBitmap();
    });
}

QUOR_API HBITMAP CIcon_CreateColorscaleBitmap(HBITMAP hBitmap, const COLORREF* pTable256)
{
    return Quor::ExportStatic(__func__, Quor::kTraceVerbose, [&] {
        Quor::CDDBitmap adopted(hBitmap);
        return adopted.CreateColorscaleBitmap(pTable256);
    });
}
