// QuorIconAPI.h - client classes over the library icon document and the bitmap clipboard.
#pragma once

#include "Quor_Wrapper/QuorAPI.h"

namespace Quor_Wrapper {

// Client of a library icon. The owner ends it with DestructUnique (destroys the library icon) or
// DestructWeak (forgets it) before the destructor runs.
class CIcon {
public:
    explicit CIcon(void* pIconImp);
    ~CIcon();

    static bool CheckType(void* pIconImp);
    // New library icons (not client objects); the caller wraps them.
    static Quor::CIcon* Construct(int nColorCount, int nWidth, int nHeight, const String& path);
    static Quor::CIcon* ConstructFromFile(const String& path);

    void DestructUnique();
    void DestructWeak() { _pIconImp = nullptr; }
    Quor::CIcon* GetImplementation() const { return _pIconImp; }

    int GetImageCount();
    // Images of the file read that the library refused and left out.
    int GetLeftOutImageCount();
    ICONIMAGE* GetImage(int nIndex);
    int GetImageColorCount(int nIndex);
    int GetImageColorTableColorIndex(int nIndex, COLORREF clr);
    COLORREF GetImagePaletteColorRef(int nIndex, int nEntry);
    bool SetImagePaletteColorRef(int nIndex, int nEntry, COLORREF clr);
    // The image goes to the icon.
    int InsertImage(int nPosition, int nColorCount, ICONIMAGE* pImage);
    int InsertSampleImage(int nPosition, int nColorCount, int nWidth, int nHeight);
    void RemoveImage(int nIndex);
    void SwapImage(int nA, int nB);
    // True when the file was written; on failure the old file and the icon's path stay.
    bool SaveAs(const String& path);
    // Bytes of the file SaveAs would write; 0 when the icon cannot be written.
    DWORD GetFileByteCount();
    String GetCoFilePath();
    void ToClipBoard(HWND hWndOwner, int nIndex, RECT rc);

    static HICON CreateCastShadowIcon(HICON hIcon);
    static HBITMAP CreateColorscaleBitmap(HBITMAP hBitmap, const COLORREF* pTable256);
    static HICON CreateColorscaleIcon(HICON hIcon, const COLORREF* pTable256);
    static HBITMAP CreateGrayscaleBitmap(HBITMAP hBitmap);
    static HICON CreateGrayscaleIcon(HICON hIcon);
    static HICON CreateDDBIconFromBytes(const BYTE* pbIcoBytes, WORD wByteCount, int nWidth, int nHeight, BYTE bFlag);
    static HICON CreateDDBIconFromImage(ICONIMAGE* pImage, BYTE bFlag);
    static bool LoadIconBitmapsFromBytes(const BYTE* pbIcoBytes, WORD wByteCount, int nWidth, int nHeight, BYTE bAsDDB,
                                         BYTE bFlag, BYTE bWithMask, HBITMAP* phColor, HBITMAP* phMask);
    static bool LoadIconBitmapsBytesFromBytes(const BYTE* pbIcoBytes, WORD wByteCount, int nWidth, int nHeight,
                                              BYTE** ppXorBits, BYTE** ppAndBits);

protected:
    Quor::CIcon* _pIconImp;
};

// The library's clipboard transfer of bitmaps.
class CBitmap {
public:
    // A bitmap owned by the caller, or NULL.
    static HBITMAP FromClipBoard(UINT uClipFormat, WORD wBitsPerPixel, int nWidth, int nHeight);
    static bool ToClipBoard(HWND hWndOwner, HBITMAP hBitmap);
};

}  // namespace Quor_Wrapper
