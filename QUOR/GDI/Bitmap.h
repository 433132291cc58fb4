// Bitmap.h - GDI bitmaps and the conversion of pixel data between the library's pixel formats.
#pragma once

#include <windows.h>

#include "QUOR/Object.h"

namespace Quor {

// Pixel-format codes of source data (the values of the GDI+ constants of the same names).
constexpr int PixelFormat1bppIndexed = 0x30101;  // 1 bit per pixel, MSB leftmost
constexpr int PixelFormat4bppIndexed = 0x30402;  // two indices per byte, high nibble left
constexpr int PixelFormat8bppIndexed = 0x30803;  // one index per byte
constexpr int PixelFormat16bppRGB565 = 0x21006;  // 16-bit words, red 11-15, green 5-10, blue 0-4
constexpr int PixelFormat24bppRGB = 0x21808;     // blue, green, red
constexpr int PixelFormat32bppARGB = 0x26200A;   // blue, green, red, alpha

// The pixel format of DIB data of a bit count (1, 4, 8, 16, 24 or 32); 0 for any other.
constexpr int PixelFormatOfBitCount(WORD wBitCount)
{
    return wBitCount == 1    ? PixelFormat1bppIndexed
           : wBitCount == 4  ? PixelFormat4bppIndexed
           : wBitCount == 8  ? PixelFormat8bppIndexed
           : wBitCount == 16 ? PixelFormat16bppRGB565
           : wBitCount == 24 ? PixelFormat24bppRGB
           : wBitCount == 32 ? PixelFormat32bppARGB
                             : 0;
}

// Size of every BITMAPINFO the library hands to GDI: the header, then room for three colour
// masks and 256 colour-table entries (GDI writes masks after a 32-bit header and a table after a
// palette header).
constexpr DWORD QUOR_BITMAPINFO_BYTES = sizeof(BITMAPINFOHEADER) + 3 * sizeof(DWORD) + 256 * sizeof(RGBQUAD);
// Largest block the bitmap code allocates for pixel data.
constexpr ULONGLONG QUOR_BITMAP_MAX_BLOCK_BYTES = 0x40000000ull;

// Row stride in bytes: bits = |width| * planes (0 counts as 1) * bitCount; alignment 4 pads to
// 4 bytes, any other alignment to 2. 0 when the stride does not fit an int.
int Utils_GetBitmapRowStride(int width, WORD planes, WORD bitCount, int alignment);
// The same in 64 bits, for sizes from outside.
ULONGLONG Utils_GetBitmapRowStride64(LONGLONG width, WORD planes, WORD bitCount, int alignment);
// Rows of DIB data are padded to 4 bytes.
int Utils_GetDIBRowAlignment();
// Rows of device-dependent bitmaps: the bytes per row of a probe bitmap (2), probed until a
// probe answers, then kept.
int Utils_GetDDBRowAlignment();

// Colour count of a palette depth: 2, 16 or 256 for 1, 4 or 8 bits, 0 for direct colours.
constexpr int Utils_GetPaletteSize(WORD wBitCount)
{
    return wBitCount == 1 ? 2 : wBitCount == 4 ? 16 : wBitCount == 8 ? 256 : 0;
}
// Number of rows of a bitmap height (its absolute value), in 64 bits.
constexpr ULONGLONG Utils_GetRowCount64(LONGLONG height)
{
    return height < 0 ? static_cast<ULONGLONG>(-height) : static_cast<ULONGLONG>(height);
}
// Fills n entries with the default palette of that size (256, otherwise the 16-colour one).
void Utils_FillDefaultColors(RGBQUAD* pColors, int n);
// Writes a message in the error colour.
void Utils_WriteError(const wchar_t* wszText);

// Channel scaling between 8-bit channels and the 5/6-bit channels of 16-bit pixels.
BYTE Utils_Scale8To5(BYTE v);
BYTE Utils_Scale8To6(BYTE v);
BYTE Utils_Scale5To8(BYTE v);
BYTE Utils_Scale6To8(BYTE v);

// A GlobalAlloc block entered into the allocation registry; NULL for a size of 0 or above
// QUOR_BITMAP_MAX_BLOCK_BYTES or when memory runs out.
void* AllocRegisteredBlock(ULONGLONG nBytes, UINT uFlags, const char* szFile, int nLine);
// Unregisters and frees a block (NULL is ignored).
void FreeRegisteredBlock(void* p, const char* szFile, int nLine);

// Owns a registered block until it is released; frees it on scope exit.
class CRegisteredBlock {
public:
    CRegisteredBlock() : _p(NULL), _szFile(""), _nLine(0) {}
    CRegisteredBlock(void* p, const char* szFile, int nLine) : _p(p), _szFile(szFile), _nLine(nLine) {}
    ~CRegisteredBlock() { Reset(); }
    void Reset(void* p = NULL)
    {
        if (_p && _p != p)
            FreeRegisteredBlock(_p, _szFile, _nLine);
        _p = p;
    }
    void* Get() const { return _p; }
    BYTE* Bytes() const { return static_cast<BYTE*>(_p); }
    void* Release()
    {
        void* p = _p;
        _p = NULL;
        return p;
    }

private:
    CRegisteredBlock(const CRegisteredBlock&) = delete;
    CRegisteredBlock& operator=(const CRegisteredBlock&) = delete;
    void* _p;
    const char* _szFile;
    int _nLine;
};

// Non-owning holder of a bitmap handle.
class CBitmap : public CHandledObject {
public:
    CBitmap() {}
    CBitmap(CBitmap&& other) noexcept
    {
        _hHandle = other._hHandle;
        other._hHandle = NULL;
    }
    // A CBitmap never deletes its bitmap.
    ~CBitmap() override { _hHandle = NULL; }
    LONG GetRttiId() const override { return QUOR_RTTI_BITMAP; }

    HBITMAP GetHBitmap() const { return static_cast<HBITMAP>(_hHandle); }

    // Format record of the held bitmap (CreateBITMAPINFO of its depth and size); NULL with a
    // message when no bitmap is held or it cannot be inspected.
    BITMAPINFO* CreateCompatibleBitmapInfo() const;
    // BitBlts the whole bitmap to (x, y) of the device context; true when BitBlt succeeded.
    bool DrawBitmap(HDC hDC, int x, int y, DWORD dwRop) const;

    // A zero-filled registered block of QUOR_BITMAPINFO_BYTES: header biSize 40, the width, the
    // height as given, planes 1, wBitCount, BI_RGB, biSizeImage height * stride, biClrUsed 2, 16
    // or 256 for 1, 4, 8 bits (0 above). The stride (4-byte rows up to 8 bits, device rows from
    // 16 bits) is stored through pStride. NULL with a message for another bit count.
    static BITMAPINFO* CreateBITMAPINFO(WORD wBitCount, int width, int height, DWORD dwIgnored = 0,
                                        UINT* pStride = NULL);
    // Frees a block made by CreateBITMAPINFO or by the Get...Data operations (NULL is ignored).
    static void FreeBlock(void* p);

    static bool MatchesScreenDeviceFormat(HBITMAP hBitmap);
    static bool MatchesAnyDIBFormat(HBITMAP hBitmap);
    // The bitmap's pixel bytes (GetBitmapBits rows, top row first, padded to 2 bytes) and a
    // format record of the screen's depth; both blocks belong to the caller.
    static bool GetDDBitmapData(HBITMAP hBitmap, BITMAPINFO** ppInfo, BYTE** ppBits);

    // Puts a copy of the bitmap on the clipboard as CF_BITMAP. Never throws.
    static bool ToClipBoard(HWND hWndOwner, HBITMAP hBitmap);
    // Reads CF_DIB or CF_BITMAP and reduces it to a 16- or 256-colour DIB section owned by the
    // caller (positive height, stored rows top row first). NULL on failure. Never throws.
    static HBITMAP FromClipBoard(UINT uClipFormat, int nTargetPixelFormat);

    // Clipboard data readers, used by FromClipBoard; they expect the clipboard open. The
    // result is a screen-format bitmap owned by the caller, or NULL.
    static HBITMAP CreateIntermediateFromDIB(const BYTE* pBlock, ULONGLONG cbBlock);
    static HBITMAP CreateIntermediateFromDDB(HBITMAP hBitmap);
};

// An owned device-dependent bitmap in the screen's format (monochrome for 1-bit data).
class CDDBitmap : public CBitmap {
public:
    // Converts pixel data (rows top row first, padded to 4 bytes) into a screen-format bitmap.
    // For the palette formats one palette must be given (pargbPaletteColors wins). Throws
    // CArgumentException, CResourceException or CNotSupportedException.
    CDDBitmap(int iWidth, int iHeight, int nSourcePixelFormat, const DWORD* pargbPaletteColors,
              const RGBQUAD* prgbqPaletteColors, const BYTE* pixels);
    // Adopts a bitmap in the screen's format; throws CArgumentException (the caller keeps the
    // bitmap then).
    explicit CDDBitmap(HBITMAP hBitmap);
    CDDBitmap(CDDBitmap&& other) noexcept : CBitmap(static_cast<CBitmap&&>(other)) {}
    ~CDDBitmap() override;
    LONG GetRttiId() const override { return QUOR_RTTI_DDBITMAP; }
    HANDLE GetHandle() const override { return _hHandle; }

    HBITMAP Detach();

    // 16- and 256-colour DIB sections reduced from the held bitmap; NULL on failure.
    HBITMAP CopyTo4bpp() const;
    HBITMAP CopyTo8bpp() const;
    // Screen-format copies whose pixels are replaced by the table entry of their inverted
    // luminance; NULL on failure.
    HBITMAP CreateColorscaleBitmap(const COLORREF* pTable256) const;
    HBITMAP CreateGrayscaleBitmap() const;

    // Palette data of a bitmap on a palette screen: colour count 2, 16 or 256, or -1. The
    // blocks made stay with the caller on every path.
    static int GetDIBitmapData(HBITMAP hBitmap, BITMAPINFO** ppInfo, BYTE** ppColors, BYTE** ppBits);

    // A screen-compatible bitmap from 5-6-5 rows (top row first, padded to 4 bytes); NULL on failure.
    static HBITMAP CreateFrom565Rows(int nWidth, int nHeight, const BYTE* pRows);

private:
    HBITMAP CopyToPalette(WORD wBitCount) const;
    CDDBitmap(const CDDBitmap&) = delete;
    CDDBitmap& operator=(const CDDBitmap&) = delete;
};

// An owned DIB section (for 16-, 24- and 32-bit data a bitmap made by CreateBitmap).
class CDIBSection : public CBitmap {
public:
    // Pixel rows top row first, padded to 4 bytes (device rows for 16, 24 and 32 bits). A 4- or
    // 8-bit palette gives the section's colour table. Throws CArgumentException or
    // CResourceException.
    CDIBSection(int iSourceWidth, UINT iSourceHeight, int nSourcePixelFormat, const DWORD* pSourceColorPalette,
                const BYTE* pixels);
    // A section of the record's format holding a copy of stride * |height| bytes of bits, in
    // stored order. Throws CArgumentException for a NULL record or NULL bits, CResourceException
    // when the section cannot be made.
    CDIBSection(const BITMAPINFO* pbmiMetaData, const BYTE* bits);
    // A section of the record's format whose stride * |height| bytes are zero, to be written
    // through GetBits. Throws as the constructor above.
    explicit CDIBSection(const BITMAPINFO* pbmiMetaData);
    CDIBSection(CDIBSection&& other) noexcept : CBitmap(static_cast<CBitmap&&>(other)) {}
    ~CDIBSection() override;
    LONG GetRttiId() const override { return QUOR_RTTI_DIBSECTION; }
    HANDLE GetHandle() const override { return _hHandle; }

    HBITMAP Detach();
    // The memory of the held section, in stored order; NULL when none is held.
    BYTE* GetBits() const;
    // Screen-format copy of a 4- or 8-bit section, owned by the caller; NULL with a message.
    HBITMAP CopyToDDBitmap() const;

    // Format record, colour table and pixel bytes (in the bitmap's storage order) of a 1-, 4- or
    // 8-bit bitmap: 2, 16 or 256, or -1. The blocks made stay with the caller on every path.
    static int GetDIBitmapData(HBITMAP hBitmap, BITMAPINFO** ppInfo, BYTE** ppColors, BYTE** ppBits);

private:
    // Makes the section of the record's format and answers its memory and its size in bytes.
    BYTE* CreateSection(const BITMAPINFO* pbmiMetaData, size_t& nBytes);
    CDIBSection(const CDIBSection&) = delete;
    CDIBSection& operator=(const CDIBSection&) = delete;
};

// A registered QUOR_BITMAPINFO_BYTES record of top-down 16-bit 5-6-5 rows (BI_BITFIELDS).
BITMAPINFO* Utils_Create565BitmapInfo(int nWidth, int nHeight);

// Bits per pixel of the screen (GetDeviceCaps BITSPIXEL of the screen device context).
int Utils_GetScreenBitsPerPixel();

} // namespace Quor

#define QUOR_BITMAP_ALLOC(n, flags) ::Quor::AllocRegisteredBlock((n), (flags), __FILE__, __LINE__)
#define QUOR_BITMAP_FREE(p) ::Quor::FreeRegisteredBlock((p), __FILE__, __LINE__)
#define QUOR_BITMAP_BLOCK(name, n, flags) \
    ::Quor::CRegisteredBlock name(::Quor::AllocRegisteredBlock((n), (flags), __FILE__, __LINE__), __FILE__, __LINE__)
