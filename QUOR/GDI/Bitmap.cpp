// Bitmap.cpp - row strides, format records, the non-owning bitmap and the DIB section.
#include "QUOR/GDI/Bitmap.h"

#include "QUOR/AllocationRegistry.h"
#include "QUOR/Console.h"
#include "QUOR/Exception.h"
#include "QUOR/GDI/ColorTables.h"
#include "QUOR/GDI/DC.h"

#include <climits>
#include <cstring>

namespace Quor {

void Utils_WriteError(const wchar_t* wszText)
{
    CConsole::WriteColored(QUOR_COLOR_ERROR, wszText);
}

void Utils_FillDefaultColors(RGBQUAD* pColors, int n)
{
    // Any count other than 256 reads the 16-colour table, so n has to be 256 or at most 16. A
    // COLORREF holds red in its low byte while RGBQUAD begins with blue: 0x000000FF becomes {0, 0,
    // 255, 0}.
    const COLORREF* pDefault = n == 256 ? Utils_GetDefaultColorTable256() : Utils_GetDefaultColorTable16();
    for (int i = 0; i < n; ++i)
        pColors[i] = RGBQUAD{GetBValue(pDefault[i]), GetGValue(pDefault[i]), GetRValue(pDefault[i]), 0};
}

// ---------------------------------------------------------------------------------------------
// Strides, scaling, blocks
// ---------------------------------------------------------------------------------------------

ULONGLONG Utils_GetBitmapRowStride64(LONGLONG width, WORD planes, WORD bitCount, int alignment)
{
    // Negated in 64 bits, so even the smallest int has a positive counterpart.
    ULONGLONG w = width < 0 ? static_cast<ULONGLONG>(-width) : static_cast<ULONGLONG>(width);
    ULONGLONG p = planes <= 1 ? 1 : planes;
    ULONGLONG bits = w * p * bitCount; // at most 2^32 * 2^16 * 2^16
    // The bits are rounded up to whole 32-bit or 16-bit groups. A row of 3 pixels at 24 bits has
    // 72 bits: (72 + 31) >> 5 is 3 groups, or 12 bytes, while (72 + 15) >> 4 is 5 groups, or 10
    // bytes. Any alignment other than 4 is treated as 2.
    if (alignment == 4)
        return ((bits + 31) >> 5) * 4;
    return ((bits + 15) >> 4) * 2;
}

int Utils_GetBitmapRowStride(int width, WORD planes, WORD bitCount, int alignment)
{
    ULONGLONG n = Utils_GetBitmapRowStride64(width, planes, bitCount, alignment);
    // 0 stands for a stride beyond the int range, but a width or bit count of 0 gives it too.
    return n > static_cast<ULONGLONG>(INT_MAX) ? 0 : static_cast<int>(n);
}

int Utils_GetDIBRowAlignment()
{
    return 4;
}

int Utils_GetDDBRowAlignment()
{
    // The probe is made compatible with a new memory device context, which holds a monochrome
    // bitmap whatever the screen's planes and depth: once a probe has answered, its answer
    // cannot change, and later calls make no device contexts.
    static int s_nProbed = 0;
    if (s_nProbed != 0)
        return s_nProbed;

    CClientDC screen(NULL);
    // The failure exits answer 2 without storing it, so a later call probes again.
    if (!screen.GetHDC())
        return 2;
    CMemoryDC memory(screen.CreateCompatibleDC());
    if (!memory.GetHDC())
        return 2;
    // 13 monochrome pixels need 2 bytes, so bmWidthBytes shows the alignment itself: 2 for 16-bit
    // rows, 4 for 32-bit rows.
    HBITMAP hProbe = memory.CreateCompatibleBitmap(13, 13);
    if (!hProbe)
        return 2;
    BITMAP bm;
    if (::GetObjectW(hProbe, sizeof(bm), &bm) == sizeof(bm))
        s_nProbed = bm.bmWidthBytes;
    ::DeleteObject(hProbe);
    return s_nProbed != 0 ? s_nProbed : 2;
}

BYTE Utils_Scale8To5(BYTE v)
{
    return static_cast<BYTE>(static_cast<int>(static_cast<float>(v) * 0.121569f) & 0x1F);
}

// The same with a factor just above 63/255: 255 gives 63, and 128 gives 31.62 and thus 31.
BYTE Utils_Scale8To6(BYTE v)
{
    return static_cast<BYTE>(static_cast<int>(static_cast<float>(v) * 0.247059f) & 0x3F);
}

BYTE Utils_Scale5To8(BYTE v)
{
    int n = static_cast<int>(static_cast<double>(v & 0x1F) * 8.22581);
    return static_cast<BYTE>(n > 255 ? 255 : n);
}

BYTE Utils_Scale6To8(BYTE v)
{
    int n = static_cast<int>(static_cast<double>(v & 0x3F) * 4.04762);
    return static_cast<BYTE>(n > 255 ? 255 : n);
}

void* AllocRegisteredBlock(ULONGLONG nBytes, UINT uFlags, const char* szFile, int nLine)
{
    // A size of 0 fails like one over the limit, so a caller can turn an unusable size into 0 and
    // rely on its check for NULL.
    if (nBytes == 0 || nBytes > QUOR_BITMAP_MAX_BLOCK_BYTES)
        return NULL;
    // GMEM_MOVEABLE is taken out because GlobalAlloc would then return a handle, while callers use
    // the result as an address.
    void* p = ::GlobalAlloc(uFlags & ~GMEM_MOVEABLE, static_cast<SIZE_T>(nBytes));
    if (p)
        CAllocationRegistry::RegisterGlobalAlloc(p, szFile, nLine);
    return p;
}

void FreeRegisteredBlock(void* p, const char* szFile, int nLine)
{
    CAllocationRegistry::FreeGlobal(p, szFile, nLine);
}

int Utils_GetScreenBitsPerPixel()
{
    CClientDC screen(NULL);
    // Without a screen device context the answer is 0, a depth that CreateBITMAPINFO refuses.
    return screen.GetHDC() ? screen.GetDeviceCaps(BITSPIXEL) : 0;
}

// ---------------------------------------------------------------------------------------------
// CBitmap
// ---------------------------------------------------------------------------------------------

BITMAPINFO* CBitmap::CreateBITMAPINFO(WORD wBitCount, int width, int height, DWORD dwIgnored, UINT* pStride)
{
    (void)dwIgnored;
    if (wBitCount != 1 && wBitCount != 4 && wBitCount != 8 && wBitCount != 16 && wBitCount != 24 &&
        wBitCount != 32) {
        Utils_WriteError(L"CBitmap::CreateBITMAPINFO() The argument wBitCount must be 1, 4, 8, 16, 24 or 32.\n");
        return NULL;
    }
    // Rows of up to 8 bits per pixel are measured with the DIB alignment, deeper ones with the
    // probed DDB alignment. The stride that results goes into both biSizeImage and *pStride.
    int nAlignment = wBitCount <= 8 ? Utils_GetDIBRowAlignment() : Utils_GetDDBRowAlignment();
    ULONGLONG nStride = Utils_GetBitmapRowStride64(width, 1, wBitCount, nAlignment);
    ULONGLONG nRows = Utils_GetRowCount64(height);
    ULONGLONG nImage = nStride * nRows;
    // Both values are stored in 32 bits below; a larger one would be cut by the casts.
    if (nStride > UINT_MAX || nImage > 0xFFFFFFFFull) {
        Utils_WriteError(L"CBitmap::CreateBITMAPINFO() Unable to allocate memory for BITMAPINFO.\n");
        return NULL;
    }
    // Zero-filled, so the colour table stays black until the caller or GetDIBits fills it. The
    // block passes to the caller, who has to release it.
    BITMAPINFO* pbmi = static_cast<BITMAPINFO*>(QUOR_BITMAP_ALLOC(QUOR_BITMAPINFO_BYTES, GMEM_FIXED | GMEM_ZEROINIT));
    if (!pbmi) {
        Utils_WriteError(L"CBitmap::CreateBITMAPINFO() Unable to allocate memory for BITMAPINFO.\n");
        return NULL;
    }
    BITMAPINFOHEADER& h = pbmi->bmiHeader;
    h.biSize = sizeof(BITMAPINFOHEADER);
    h.biWidth = width;
    // The sign of the height is kept: positive describes rows stored bottom-up, negative top-down.
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = wBitCount;
    h.biCompression = BI_RGB;
    h.biSizeImage = static_cast<DWORD>(nImage);
    h.biClrUsed = static_cast<DWORD>(Utils_GetPaletteSize(wBitCount));
    if (pStride)
        *pStride = static_cast<UINT>(nStride);
    return pbmi;
}

void CBitmap::FreeBlock(void* p)
{
    QUOR_BITMAP_FREE(p);
}

// Width, height and bits per pixel come from the bitmap, but its colours are not read, so the
// colour table of the result is zero. The caller has to release the block.
BITMAPINFO* CBitmap::CreateCompatibleBitmapInfo() const
{
    if (!_hHandle) {
        Utils_WriteError(L"CBitmap::CreateCompatibleBitmapInfo() This CBitmap object's GDI resource must not be NULL.\n");
        return NULL;
    }
    BITMAP bm;
    if (::GetObjectW(_hHandle, sizeof(bm), &bm) == 0) {
        Utils_WriteError(L"CBitmap::CreateCompatibleBitmapInfo() Unable to determine this CBitmap object's 'BITMAP' "
              L"structure.\n");
        return NULL;
    }
    return CreateBITMAPINFO(bm.bmBitsPixel, bm.bmWidth, bm.bmHeight);
}

bool CBitmap::DrawBitmap(HDC hDC, int x, int y, DWORD dwRop) const
{
    if (!hDC || !_hHandle) {
        Utils_WriteError(L"CBitmap::DrawBitmap() Device context to draw on and this CBitmap object's GDI resource must not be "
              L"NULL.\n");
        return false;
    }
    BITMAP bm;
    if (::GetObjectW(_hHandle, sizeof(bm), &bm) == 0) {
        Utils_WriteError(L"CBitmap::DrawBitmap() Unable to determine this CBitmap object's 'BITMAP' structure.\n");
        return false;
    }
    CMemoryDC memory(::CreateCompatibleDC(hDC));
    if (!memory.GetHDC())
        return false;
    HGDIOBJ hOld = memory.SelectObject(_hHandle);
    BOOL bDone = ::BitBlt(hDC, x, y, bm.bmWidth, bm.bmHeight, memory.GetHDC(), 0, 0, dwRop);
    // The previous object goes back in before the memory context ends. A bitmap can be selected
    // into one device context at a time and cannot be deleted while selected.
    memory.SelectObject(hOld);
    return bDone == 1;
}

bool CBitmap::MatchesScreenDeviceFormat(HBITMAP hBitmap)
{
    if (!hBitmap) {
        Utils_WriteError(L"CBitmap::MatchesScreenDeviceFormat() The bitmap handle must not be NULL.\n");
        return false;
    }
    BITMAP bm;
    if (::GetObjectW(hBitmap, sizeof(bm), &bm) == 0) {
        Utils_WriteError(L"CBitmap::MatchesScreenDeviceFormat() Unable to access the bitmap meta data.\n");
        return false;
    }
    CClientDC screen(NULL);
    // Plane count and bits per pixel both have to agree; colour tables play no part.
    return bm.bmPlanes == screen.GetDeviceCaps(PLANES) && bm.bmBitsPixel == screen.GetDeviceCaps(BITSPIXEL);
}

bool CBitmap::MatchesAnyDIBFormat(HBITMAP hBitmap)
{
    if (!hBitmap) {
        Utils_WriteError(L"CBitmap::MatchesAnyDIBFormat() The bitmap handle must not be NULL.\n");
        return false;
    }
    BITMAP bm;
    if (::GetObjectW(hBitmap, sizeof(bm), &bm) == 0) {
        Utils_WriteError(L"CBitmap::MatchesAnyDIBFormat() Unable to access the bitmap meta data.\n");
        return false;
    }
    // Just the palette depths in a single plane count here: a 24-bit or 32-bit bitmap answers
    // false, even when it is a DIB section.
    return bm.bmPlanes == 1 && (bm.bmBitsPixel == 1 || bm.bmBitsPixel == 4 || bm.bmBitsPixel == 8);
}

bool CBitmap::GetDDBitmapData(HBITMAP hBitmap, BITMAPINFO** ppInfo, BYTE** ppBits)
{
    if (!ppInfo || !ppBits)
        return false;
    BITMAP bm;
    if (!hBitmap || ::GetObjectW(hBitmap, sizeof(bm), &bm) == 0) {
        Utils_WriteError(L"CBitmap::GetDDBitmapData() Unable to access source bitmap's 'BITMAP' structure.\n");
        return false;
    }
    // GetBitmapBits delivers rows padded to 2 bytes, which are no longer than the 4-byte rows
    // counted here, so the buffer is large enough: 3 pixels at 24 bits take 10 bytes of the 12.
    ULONGLONG nBytes = Utils_GetBitmapRowStride64(bm.bmWidth, bm.bmPlanes, bm.bmBitsPixel, 4) *
                       static_cast<ULONGLONG>(bm.bmHeight < 0 ? 0 : bm.bmHeight);
    // GetBitmapBits takes its size as a LONG. A larger size becomes 0 and ends in the allocation
    // failure below.
    if (nBytes > 0x7FFFFFFFull)
        nBytes = 0;
    *ppBits = static_cast<BYTE*>(QUOR_BITMAP_ALLOC(nBytes, GMEM_FIXED | GMEM_ZEROINIT));
    if (!*ppBits) {
        Utils_WriteError(L"CBitmap::GetDDBitmapData() Unable to allocate buffer memory for source bitmap's pixel bytes.\n");
        return false;
    }
    if (::GetBitmapBits(hBitmap, static_cast<LONG>(nBytes), *ppBits) < 1) {
        Utils_WriteError(L"CBitmap::GetDDBitmapData() Unable to copy source bitmap's pixel bytes to buffer.\n");
        // On failure the pixel block is released and the output set to NULL, leaving the caller
        // nothing to free. After success the caller owns both blocks.
        QUOR_BITMAP_FREE(*ppBits);
        *ppBits = NULL;
        return false;
    }
    *ppInfo = CreateBITMAPINFO(static_cast<WORD>(Utils_GetScreenBitsPerPixel()), bm.bmWidth, bm.bmHeight);
    // The header was requested with the screen's depth rather than that of hBitmap, so an
    // unsupported screen depth also ends here.
    if (!*ppInfo) {
        Utils_WriteError(L"CBitmap::GetDDBitmapData() Unable to determine target bitmap's BITMAPINFO structure.\n");
        QUOR_BITMAP_FREE(*ppBits);
        *ppBits = NULL;
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// CDIBSection
// ---------------------------------------------------------------------------------------------

CDIBSection::CDIBSection(int iSourceWidth, UINT iSourceHeight, int nSourcePixelFormat,
                         const DWORD* pSourceColorPalette, const BYTE* pixels)
{
    // A height above INT_MAX turns negative in this conversion and is refused by the check below.
    int nHeight = static_cast<int>(iSourceHeight);
    if (iSourceWidth <= 0)
        throw CArgumentException(L"CDIBSection::CDIBSection() Argument 'iSourceWidth' must be 1 at least!", 0);
    if (nHeight <= 0)
        throw CArgumentException(L"CDIBSection::CDIBSection() Argument 'iSourceHeight' must be 1 at least!", 0);
    // A 1-bit image needs no palette, since its two colours are set to black and white further
    // down.
    if (!pSourceColorPalette &&
        (nSourcePixelFormat == PixelFormat4bppIndexed || nSourcePixelFormat == PixelFormat8bppIndexed))
        throw CArgumentException(L"CDIBSection::CDIBSection() Argument 'pSourceColorPalette' must not be NULL for "
                                 L"4bpp or 8bpp bitmaps!",
                                 0);

    WORD wBits = 0;
    switch (nSourcePixelFormat) {
    case PixelFormat16bppRGB565:
    case PixelFormat24bppRGB:
    case PixelFormat32bppARGB: {
        wBits = nSourcePixelFormat == PixelFormat16bppRGB565 ? 16 : nSourcePixelFormat == PixelFormat24bppRGB ? 24 : 32;
        if (!pixels)
            throw CArgumentException(L"CDIBSection::CDIBSection() Argument 'pixels' must not be NULL!", 0);
        // Direct-colour sources become a device-dependent bitmap instead of a section, so GetBits
        // answers NULL for them. CreateBitmap expects the rows in pixels to be padded to 2 bytes.
        _hHandle = ::CreateBitmap(iSourceWidth, nHeight, 1, wBits, pixels);
        return;
    }
    case PixelFormat1bppIndexed:
        wBits = 1;
        break;
    case PixelFormat4bppIndexed:
        wBits = 4;
        break;
    case PixelFormat8bppIndexed:
        wBits = 8;
        break;
    default:
        throw CArgumentException(L"CDIBSection::CDIBSection() Argument 'nSourcePixelFormat' has invalid value!", 0);
    }
    if (!pixels)
        throw CArgumentException(L"CDIBSection::CDIBSection() Argument 'pixels' must not be NULL!", 0);

    UINT nStride = 0;
    BITMAPINFO* pbmi = CBitmap::CreateBITMAPINFO(wBits, iSourceWidth, nHeight, 0, &nStride);
    if (!pbmi)
        throw CResourceException(L"CDIBSection::CDIBSection() Unable to allocate memory for DIBSection.", 0);
    // Holds the header block for the rest of the constructor, so that the throw further down needs
    // no release of its own.
    CRegisteredBlock info(pbmi, __FILE__, __LINE__);
    // A negative height makes the section top-down, which lets pixels, given top row first, be
    // copied in one piece.
    pbmi->bmiHeader.biHeight = -nHeight;
    if (wBits == 1) {
        pbmi->bmiColors[0] = RGBQUAD{0, 0, 0, 0};
        pbmi->bmiColors[1] = RGBQUAD{255, 255, 255, 0};
    } else {
        int n = Utils_GetPaletteSize(wBits);
        for (int i = 0; i < n; ++i) {
            // A palette entry is read as 0xAARRGGBB: 0xFF102030 gives blue 0x30, green 0x20, red
            // 0x10 and reserved 0xFF.
            DWORD c = pSourceColorPalette[i];
            pbmi->bmiColors[i].rgbBlue = static_cast<BYTE>(c & 0xFF);
            pbmi->bmiColors[i].rgbGreen = static_cast<BYTE>((c >> 8) & 0xFF);
            pbmi->bmiColors[i].rgbRed = static_cast<BYTE>((c >> 16) & 0xFF);
            pbmi->bmiColors[i].rgbReserved = static_cast<BYTE>(c >> 24);
        }
    }
    void* pMemory = NULL;
    HBITMAP hSection = ::CreateDIBSection(NULL, pbmi, DIB_RGB_COLORS, &pMemory, NULL, 0);
    if (!hSection || !pMemory) {
        // The destructor does not run when a constructor throws, so a section without memory has
        // to be deleted here.
        if (hSection)
            ::DeleteObject(hSection);
        throw CResourceException(L"CDIBSection::CDIBSection() Unable to allocate memory for DIBSection.", 0);
    }
    ::GdiFlush();
    // GdiFlush comes first so that batched drawing is finished before the memory is touched
    // directly. The source has to hold rows padded to 4 bytes: 5 pixels at 8 bits take 8 bytes,
    // and 3 such rows take 24.
    std::memcpy(pMemory, pixels, static_cast<size_t>(nStride) * static_cast<size_t>(nHeight));
    _hHandle = hSection;
}

// Shared by the two constructors that take a BITMAPINFO: creates the section, stores its handle
// and answers the pixel memory, with its size in nBytes, for the caller to fill. The handle is
// stored after the last check, so a throw leaves none behind.
BYTE* CDIBSection::CreateSection(const BITMAPINFO* pbmiMetaData, size_t& nBytes)
{
    if (!pbmiMetaData)
        throw CArgumentException(L"CDIBSection::CDIBSection() Argument 'pbmiMetaData' must not be NULL!", 0);
    const BITMAPINFOHEADER& h = pbmiMetaData->bmiHeader;
    ULONGLONG nRows = Utils_GetRowCount64(h.biHeight);
    // Sized for one plane with rows padded to 4 bytes, the layout of a DIB section. The limit is
    // tested before any GDI object exists.
    ULONGLONG nSize = Utils_GetBitmapRowStride64(h.biWidth, 1, h.biBitCount, 4) * nRows;
    if (nSize > QUOR_BITMAP_MAX_BLOCK_BYTES)
        throw CResourceException(L"CDIBSection::CDIBSection() Unable to allocate memory for DIBSection.", 0);
    void* pMemory = NULL;
    HBITMAP hSection = ::CreateDIBSection(NULL, pbmiMetaData, DIB_RGB_COLORS, &pMemory, NULL, 0);
    if (!hSection || !pMemory) {
        if (hSection)
            ::DeleteObject(hSection);
        throw CResourceException(L"CDIBSection::CDIBSection() Unable to allocate memory for DIBSection.", 0);
    }
    ::GdiFlush();
    _hHandle = hSection;
    nBytes = static_cast<size_t>(nSize);
    return static_cast<BYTE*>(pMemory);
}

CDIBSection::CDIBSection(const BITMAPINFO* pbmiMetaData, const BYTE* bits)
{
    if (!pbmiMetaData)
        throw CArgumentException(L"CDIBSection::CDIBSection() Argument 'pbmiMetaData' must not be NULL!", 0);
    if (!bits)
        throw CArgumentException(L"CDIBSection::CDIBSection() Argument 'bits' must not be NULL!", 0);
    size_t nBytes = 0;
    BYTE* pMemory = CreateSection(pbmiMetaData, nBytes);
    // The bytes are copied unchanged, so bits has to hold nBytes bytes in the row order of the
    // header: bottom row first when biHeight is positive.
    std::memcpy(pMemory, bits, nBytes);
}

CDIBSection::CDIBSection(const BITMAPINFO* pbmiMetaData)
{
    size_t nBytes = 0;
    BYTE* pMemory = CreateSection(pbmiMetaData, nBytes);
    // Zero bytes mean colour index 0 in a palette image and black in a direct-colour one.
    std::memset(pMemory, 0, nBytes);
}

BYTE* CDIBSection::GetBits() const
{
    DIBSECTION ds;
    // GetObjectW fills a whole DIBSECTION for real sections; for a device-dependent bitmap it
    // returns the smaller BITMAP size, and the answer is NULL. The pointer belongs to the bitmap
    // and is valid until that is deleted.
    if (!_hHandle || ::GetObjectW(_hHandle, sizeof(ds), &ds) != sizeof(ds))
        return NULL;
    return static_cast<BYTE*>(ds.dsBm.bmBits);
}

CDIBSection::~CDIBSection()
{
    if (_hHandle)
        ::DeleteObject(_hHandle);
    _hHandle = NULL;
}

// Passes ownership of the handle to the caller. The member becomes NULL, so the destructor leaves
// the bitmap alone.
HBITMAP CDIBSection::Detach()
{
    HBITMAP h = static_cast<HBITMAP>(_hHandle);
    _hHandle = NULL;
    return h;
}

// Answers the number of palette entries, or -1. Blocks already stored in the outputs stay there
// when a later step fails, so the caller has to release them after -1 too and needs to set the
// outputs to NULL beforehand.
int CDIBSection::GetDIBitmapData(HBITMAP hBitmap, BITMAPINFO** ppInfo, BYTE** ppColors, BYTE** ppBits)
{
    if (!hBitmap || !ppInfo || !ppColors || !ppBits)
        return -1;
    BITMAP bm;
    if (::GetObjectW(hBitmap, sizeof(bm), &bm) == 0) {
        Utils_WriteError(L"CDIBSection::GetDIBitmapData() Unable to determine the source bitmap's 'BITMAP' structure.\n");
        return -1;
    }
    if (bm.bmBitsPixel != 8 && bm.bmBitsPixel != 4 && bm.bmBitsPixel != 1) {
        Utils_WriteError(L"CDIBSection::GetDIBitmapData() Unable to process a source bitmap that is not 8bpp, 4bpp or 1bpp, "
              L"because it uses direct colors rather than a color palette.\n");
        return -1;
    }
    int n = Utils_GetPaletteSize(bm.bmBitsPixel);
    RGBQUAD* pColors = static_cast<RGBQUAD*>(QUOR_BITMAP_ALLOC(n * sizeof(RGBQUAD), GMEM_FIXED | GMEM_ZEROINIT));
    *ppColors = reinterpret_cast<BYTE*>(pColors);
    if (!pColors)
        return -1;
    // These colours are a starting value: the entries that GetDIBits reports replace them below,
    // and the rest of the table keeps them.
    if (n == 2) {
        pColors[0] = RGBQUAD{0, 0, 0, 0};
        pColors[1] = RGBQUAD{255, 255, 255, 0};
    } else {
        Utils_FillDefaultColors(pColors, n);
    }
    *ppInfo = CBitmap::CreateBITMAPINFO(bm.bmBitsPixel, bm.bmWidth, bm.bmHeight);
    if (!*ppInfo) {
        Utils_WriteError(L"CDIBSection::GetDIBitmapData() Unable to create a source bitmap's compatible 'BITMAPINFO' "
              L"structure.\n");
        return -1;
    }
    CClientDC screen(NULL);
    // With a NULL buffer GetDIBits copies no pixels but fills in the header and the colour table,
    // which the size calculation and the colour copy below depend on.
    if (screen.GetDIBits(hBitmap, 0, 0, NULL, *ppInfo, DIB_RGB_COLORS) == 0) {
        Utils_WriteError(L"CDIBSection::GetDIBitmapData() Unable to update source bitmap's 'BITMAPINFO' structure.\n");
        return -1;
    }
    BITMAPINFOHEADER& h = (*ppInfo)->bmiHeader;
    // biClrUsed 0 means the full table of the depth.
    DWORD nUsed = h.biClrUsed == 0 ? static_cast<DWORD>(n) : h.biClrUsed;
    // pColors has room for n entries, so a larger reported count is cut to n: with n = 16, both 0
    // and 300 lead to 16 copied entries.
    if (nUsed > static_cast<DWORD>(n))
        nUsed = static_cast<DWORD>(n);
    std::memcpy(pColors, (*ppInfo)->bmiColors, nUsed * sizeof(RGBQUAD));
    ULONGLONG nRows = Utils_GetRowCount64(h.biHeight);
    ULONGLONG nBytes = Utils_GetBitmapRowStride64(h.biWidth, h.biPlanes, h.biBitCount, 4) * nRows;
    *ppBits = static_cast<BYTE*>(QUOR_BITMAP_ALLOC(nBytes, GMEM_FIXED | GMEM_ZEROINIT));
    if (!*ppBits) {
        Utils_WriteError(L"CDIBSection::GetDIBitmapData() Unable to allocate space for the pixel bits to investigate.\n");
        return -1;
    }
    // The second call fetches the pixels, into a buffer sized from the header that the first one
    // updated.
    if (screen.GetDIBits(hBitmap, 0, static_cast<UINT>(nRows), *ppBits, *ppInfo, DIB_RGB_COLORS) == 0) {
        Utils_WriteError(L"CDIBSection::GetDIBitmapData() Unable to investigate the bitmap's pixel bits.\n");
        return -1;
    }
    return n;
}

HBITMAP CDIBSection::CopyToDDBitmap() const
{
    BITMAP bm;
    if (!_hHandle || ::GetObjectW(_hHandle, sizeof(bm), &bm) == 0) {
        Utils_WriteError(L"CDIBSection::CopyToDDBitmap() Unable to determine source bitmap's 'BITMAP' structure.\n");
        return NULL;
    }
    // A 1-bit section is refused here as well as the direct-colour depths.
    if (bm.bmBitsPixel != 4 && bm.bmBitsPixel != 8) {
        Utils_WriteError(L"CDIBSection::CopyToDDBitmap() Unable to create DDB from DIB section that is nor 4bpp or 8bpp.\n");
        return NULL;
    }
    // The section's pixels read top row first in its own depth, with its own colour table.
    BITMAPINFO* pbmi = CBitmap::CreateBITMAPINFO(bm.bmBitsPixel, bm.bmWidth, bm.bmHeight);
    if (!pbmi) {
        Utils_WriteError(L"CDIBSection::CopyToDDBitmap() Unable to create this CDIBSection object's compatible 'BITMAPINFO' "
              L"structure.\n");
        return NULL;
    }
    CRegisteredBlock info(pbmi, __FILE__, __LINE__);
    // The negative height asks GetDIBits to deliver the top row first.
    pbmi->bmiHeader.biHeight = -bm.bmHeight;
    ULONGLONG nBytes = Utils_GetBitmapRowStride64(bm.bmWidth, 1, bm.bmBitsPixel, 4) * bm.bmHeight;
    QUOR_BITMAP_BLOCK(bits, nBytes, GMEM_FIXED | GMEM_ZEROINIT);
    if (!bits.Get()) {
        Utils_WriteError(L"CDIBSection::CopyToDDBitmap() Unable to allocate memory for this CDIBSection object's pixel bytes "
              L"buffer.\n");
        return NULL;
    }
    CClientDC screen(NULL);
    // This also fills pbmi's colour table, which CreateBITMAPINFO left zero, so it has to run
    // before bmiColors is handed to the new bitmap.
    if (screen.GetDIBits(GetHBitmap(), 0, bm.bmHeight, bits.Get(), pbmi, DIB_RGB_COLORS) == 0) {
        Utils_WriteError(L"CDIBSection::CopyToDDBitmap() Unable to get DIB pixel bytes of this CDIBSection object.\n");
        return NULL;
    }
    try {
        CDDBitmap ddb(bm.bmWidth, bm.bmHeight, PixelFormatOfBitCount(bm.bmBitsPixel), NULL, pbmi->bmiColors,
                      bits.Bytes());
        // Detach takes the handle out before ddb is destroyed; the caller then owns the bitmap and
        // has to delete it.
        return ddb.Detach();
    } catch (...) {
        // An exception from the conversion turns into NULL, the same failure result as on the
        // earlier exits.
        return NULL;
    }
}

} // namespace Quor
