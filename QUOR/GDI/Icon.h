// Icon.h - the icon document: the images of one .ico file with their directory entries.
#pragma once

#include "QUOR/Object.h"
#include "QUOR/QUOR.h"

#include <string>

namespace Quor {

// The icon directory as the directory reader fills it.
struct ICONDIR {
    WORD idReserved;
    WORD idType;   // 1 icon, 2 cursor
    WORD idCount;  // number of entries
    ICONIMAGEDIRENTRY** idEntries;
};

// Largest .ico file the reader accepts (and the writer produces).
constexpr DWORD QUOR_ICON_MAX_FILE_BYTES = 65535;
// Largest image width and height the reader accepts.
constexpr LONG QUOR_ICON_MAX_DIMENSION = 256;

class CIcon : public CRttiProvider {
public:
    static constexpr LONG kTypeId = QUOR_TYPEID_ICON;

    // New icon with one sample image. nColorCount 16, 256 or 0 (true colour). Throws the message
    // text as const wchar_t* on bad arguments or when memory runs out.
    CIcon(int nColorCount, int nWidth, int nHeight, const wchar_t* wszPath);
    // Icon read from a .ico file. Throws the message text as const wchar_t* when the path is
    // empty, the file cannot be opened or read, or it is larger than QUOR_ICON_MAX_FILE_BYTES.
    // A refused directory gives an icon without images; refused images are left out.
    explicit CIcon(const wchar_t* wszPath);
    ~CIcon() override;

    LONG GetTypeId() const override { return kTypeId; }

    const wchar_t* GetFilePath() const { return _wszFilePath; }
    int GetImageCount() const { return _dir.idCount; }
    // Images of the file read that were refused and left out (0 for an icon not read from a file).
    int GetLeftOutImageCount() const { return _nLeftOutImages; }
    ICONIMAGE* GetImage(int nIndex) const;
    ICONIMAGEDIRENTRY* GetImageDirEntry(int nIndex) const;
    // 16, 256 or 0 by the image's bit count; -1 when out of range.
    int GetImageColorCount(int nIndex) const;

    // Image list. The icon takes ownership of an inserted image (record and buffers must be
    // registered GlobalAlloc blocks, see AllocBlock). Results: the index used, -1 on refusal
    // (a refused image stays with the caller).
    int InsertImage(int nPosition, int nColorCount, ICONIMAGE* pImage);
    // New sample image of the given colour count and size, inserted; -1 with the icon unchanged.
    int InsertSampleImage(int nPosition, int nColorCount, int nWidth, int nHeight);
    int RemoveImage(int nIndex);
    int SwapImage(int nA, int nB);

    // Writes the icon to a .ico file and makes the path the icon's. The file is written as a new
    // temporary beside the target that replaces it only when complete: on failure the old file
    // and the icon's path stay as they were.
    bool SaveAs(const wchar_t* wszPath);
    // Bytes of the file SaveAs would write (saturated at 0xFFFFFFFF); 0 when it cannot be written.
    DWORD GetFileByteCount() const;
    // Creates a new, empty temporary file with a short name in the folder of wszTarget, trying
    // numbers from dwFirstNumber on when a name is taken. Answers its handle and name, or
    // INVALID_HANDLE_VALUE with the system's error code.
    static HANDLE CreateTemporaryBeside(const wchar_t* wszTarget, DWORD dwFirstNumber, std::wstring* pstrTemp,
                                        DWORD* pdwError);
    // The .ico bytes of this icon as SaveAs writes them (refreshes byte counts and offsets).
    // Returns a registered GlobalAlloc block (free with FreeBlock) and its size, NULL when refused.
    BYTE* CreateFileBytes(DWORD* pdwSize);
    // Sets every entry's dwImageOffset from the byte counts stored in the entries.
    void UpdateImageOffsets();

    // Palette access (COLORREF at the interface, RGBQUAD words in the palette).
    COLORREF GetImagePaletteColorRef(int nIndex, int nEntry) const; // 0xFF000000 out of range
    bool SetImagePaletteColorRef(int nIndex, int nEntry, COLORREF clr);
    int GetImageColorTableColorIndex(int nIndex, COLORREF clr) const; // -1 absent / out of range

    // Frees the entry, the image's three buffers and the image; false when either is NULL.
    static bool FreeIconImage(ICONIMAGEDIRENTRY* pEntry, ICONIMAGE* pImage);
    // Frees an image record with its buffers (NULL is ignored).
    static void FreeImage(ICONIMAGE* pImage);
    // Frees the image's three buffers and clears their pointers (NULL is ignored).
    static void FreeImageBuffers(ICONIMAGE* pImage);

    // Image byte count in a file: 40 + 4 N + height * (XOR stride + AND stride). Sizes that do
    // not fit 32 bits answer 0xFFFFFFFF.
    static DWORD GetImageByteCount(int nWidth, int nHeight, WORD wPlanes, WORD wBitCount);
    static DWORD GetImageByteCount(const ICONIMAGE* pImage);
    // Row strides in bytes, 32-bit aligned, computed in 64 bits (planes 0 counts as 1; negative
    // widths count as 0).
    static ULONGLONG GetXORStride(LONG lWidth, WORD wPlanes, WORD wBitCount);
    static ULONGLONG GetANDStride(LONG lWidth);
    // Palette entries of a bit depth: 16 for 4 bits, 256 for 8, none otherwise.
    static int GetPaletteEntryCount(WORD wBitCount);

    // Sample image: 0 transparent, 1 outline, 2 paper, 3 folded corner.
    static int GetSampleImagePixelClass(int x, int y, int nWidth, int nHeight);
    // Fills palette, colour bits and mask of an image whose header is set; false (image
    // unchanged) when the header is unusable or memory runs out.
    static bool CreateSampleIconBitmapsBytes(ICONIMAGE* pIconImage);

    // Reader. The directory reader fills pDir (entries allocated; on failure the entries made so
    // far stay for the caller, see FreeDirectoryEntries) and answers the first image's offset,
    // -1 on refusal.
    static int LoadIconDirectoryFromBytes(const BYTE* pbIconBytes, WORD wIconByteMaximum, ICONDIR* pDir);
    static void FreeDirectoryEntries(ICONDIR* pDir);
    // Reads image n of those whose entry matches width and height (negative: any) from
    // cbBytes bytes; answers the offset behind the image, -1 on refusal (out's buffers freed).
    static int LoadIconImageFromBytesWithDirectory(const BYTE* pbBytes, DWORD cbBytes, int nFirst,
                                                   const ICONDIR* pDir, int nWidth, int nHeight, SHORT n,
                                                   ICONIMAGE* pOut);
    // First image of the given size in .ico bytes; true when read.
    static bool LoadIconImageFromBytes(const BYTE* pbBytes, int nByteCount, int nWidth, int nHeight,
                                       ICONIMAGE* pOut);

    // Pixel accessors over rows top-down, 32-bit aligned. They throw the message text as
    // const wchar_t* for a NULL buffer or a pixel outside the width and height; the caller
    // guarantees a buffer of stride * height bytes.
    static bool BmpANDgetMask(const BYTE* pMaskBmpBytes, long lColumn, long lRow, long lWidth, long lHeight);
    static void BmpANDsetMask(BYTE* pMaskBmpBytes, long lColumn, long lRow, long lWidth, long lHeight, BOOL bValue);
    static BYTE BmpXORgetColor1bpp(const BYTE* pColorBmpBytes, long lColumn, long lRow, long lWidth, long lHeight);
    static BYTE BmpXORgetColor4bpp(const BYTE* pColorBmpBytes, long lColumn, long lRow, long lWidth, long lHeight);
    static void BmpXORsetColor4bpp(BYTE* pColorBmpBytes, long lColumn, long lRow, long lWidth, long lHeight,
                                   BYTE bValue);
    static BYTE BmpXORgetColor8bpp(const BYTE* pColorBmpBytes, long lColumn, long lRow, long lWidth, long lHeight);
    static void BmpXORsetColor8bpp(BYTE* pColorBmpBytes, long lColumn, long lRow, long lWidth, long lHeight,
                                   BYTE bValue);
    static WORD BmpXORgetColor16bpp(const BYTE* pColorBmpBytes, long lColumn, long lRow, long lWidth, long lHeight);
    static void BmpXORsetColor16bpp(BYTE* pColorBmpBytes, long lColumn, long lRow, long lWidth, long lHeight,
                                    WORD wValue);
    static DWORD BmpXORgetColor24bpp(const BYTE* pColorBmpBytes, long lColumn, long lRow, long lWidth, long lHeight);
    static void BmpXORsetColor24bpp(BYTE* pColorBmpBytes, long lColumn, long lRow, long lWidth, long lHeight,
                                    DWORD dwValue);
    static DWORD BmpXORgetColor32bpp(const BYTE* pColorBmpBytes, long lColumn, long lRow, long lWidth, long lHeight);
    static void BmpXORsetColor32bpp(BYTE* pColorBmpBytes, long lColumn, long lRow, long lWidth, long lHeight,
                                    DWORD dwValue);

    // planes (0 and 1 count as 1) times 16777216 (bits 0), 16 (4), 256 (8); -1 for other bits.
    static int ColorCountFromBitCount(WORD wPlanes, WORD wBitCount);
    // Index of the nearest palette word by luma-weighted distance; distance 255.0 when none.
    static BYTE FindNearestPaletteColor(const DWORD* pPalette, int nCount, DWORD dwColor, float* pfDistance);
    // COLORREF <-> RGBQUAD word: exchanges the low and the third byte.
    static DWORD SwapRedBlue(DWORD dw) { return (dw & 0xFF00FF00u) | ((dw & 0xFFu) << 16) | ((dw >> 16) & 0xFFu); }

    // Zero-initialised GlobalAlloc block entered into the allocation registry; NULL on failure.
    static void* AllocBlock(ULONGLONG cb, const char* szFile, int nLine);
    // Removes a block from the registry and frees it (NULL is ignored).
    static void FreeBlock(void* p, const char* szFile, int nLine);

private:
    CIcon(const CIcon&) = delete;
    CIcon& operator=(const CIcon&) = delete;

    void ReleaseAll();
    // A registered copy of the path; NULL when memory runs out.
    static wchar_t* CopyPath(const wchar_t* wszPath);
    bool ReadFromBytes(const BYTE* pbBytes, DWORD cbBytes);
    // Whether the writer can write this icon: all images usable, file within the size limit.
    bool CheckWritable(ULONGLONG* pullFileSize) const;

    wchar_t* _wszFilePath;
    ICONDIR _dir;
    ICONIMAGE** _ppImages;
    int _nLeftOutImages = 0;
};

} // namespace Quor

#define QUOR_ICON_ALLOC(cb) ::Quor::CIcon::AllocBlock((cb), __FILE__, __LINE__)
#define QUOR_ICON_FREE(p) ::Quor::CIcon::FreeBlock((p), __FILE__, __LINE__)
