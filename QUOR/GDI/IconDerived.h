// IconDerived.h - screen bitmaps, DIB sections and Win32 icons made from icon images, and the
// derived icons (grayscale, colour-scale, cast shadow).
#pragma once

#include <windows.h>

#include "QUOR/QUOR.h"

namespace Quor {

class CIconDerived {
public:
    // Colour bitmap (4 or 8 bits per pixel images) and, with bWithMask, the mask of an image.
    // The caller owns the bitmaps. False when an input or output is NULL or a bitmap cannot be
    // made; then nothing is left in the outputs. Never throws.
    static bool IconImageToDDBitmaps(const ICONIMAGE* pImage, const RECT* pRect, BYTE bIgnored, BOOL bWithMask,
                                     HBITMAP* phColor, HBITMAP* phMask);
    static bool IconImageToDIBSections(const ICONIMAGE* pImage, const RECT* pRect, BYTE bIgnored, BOOL bWithMask,
                                       HBITMAP* phColor, HBITMAP* phMask);
    // The first image of the size in .ico bytes, converted as above; a yellow message when no
    // such image was read.
    static bool LoadIconDDBitmapsFromBytes(const BYTE* pbIcoBytes, int nByteCount, int nWidth, int nHeight,
                                           const RECT* pRect, BYTE bIgnored, BOOL bWithMask, HBITMAP* phColor,
                                           HBITMAP* phMask);
    static bool LoadIconDIBSectionsFromBytes(const BYTE* pbIcoBytes, int nByteCount, int nWidth, int nHeight,
                                             const RECT* pRect, BYTE bIgnored, BOOL bWithMask, HBITMAP* phColor,
                                             HBITMAP* phMask);
    // Icon from colour and mask bitmap (hotspot 0, 0); the bitmaps stay with the caller.
    static HICON CreateIconFromBitmaps(HBITMAP hColor, HBITMAP hMask);
    // The whole image (without mask) to the clipboard as CF_BITMAP.
    static bool ImageToClipBoard(HWND hWndOwner, const ICONIMAGE* pImage, const RECT* pRect);

    // Derived icons owned by the caller, NULL on failure. CreateColorscaleIcon and
    // CreateGrayscaleIcon throw CArgumentException when the icon's colour bitmap is missing or
    // not in the screen's format.
    static HICON CreateColorscaleIcon(HICON hIcon, const COLORREF* pTable256);
    static HICON CreateGrayscaleIcon(HICON hIcon);
    static HICON CreateCastShadowIcon(HICON hIcon);
};

} // namespace Quor
