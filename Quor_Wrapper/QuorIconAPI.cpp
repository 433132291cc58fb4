// QuorIconAPI.cpp - client icon and clipboard classes.
#include "Quor_Wrapper/QuorIconAPI.h"

namespace Quor_Wrapper {

// Binds a method name to the CIcon member it works on, so ICON(GetImage)(nIndex) is one forwarded
// call for the held library icon. It needs _pIconImp in scope and therefore serves the non-static
// methods only.
#define ICON(M) QUOR_FORWARD(CIcon, M, _pIconImp, _pIconImp)

CIcon::CIcon(void* pIconImp)
    : _pIconImp(AdoptChecked(pIconImp, QUOR_NULL_TEXT(CIcon, CIcon, Parameter, pIconImp), &CIcon_CheckType,
                             QUOR_TYPE_TEXT(CIcon, CIcon, Parameter, pIconImp, CIcon)))
{
}

CIcon::~CIcon()
{
    // A pointer still set here means neither DestructUnique nor DestructWeak was called. The
    // destructor only reports this and leaves the library icon alone, as it cannot know which of
    // the two was meant. The report must not throw: destructors are noexcept by default, so an
    // exception leaving this one would end the program.
    if (_pIconImp != nullptr)
        WriteErrorNoThrow(L"CIcon::~CIcon: Member 'pIconImp' must be NULL! "
                          L"Call DestructUnique() or DestructWeak() before destructor.");
}

bool CIcon::CheckType(void* pIconImp)
{
    return CheckTypeChecked(static_cast<Quor::CIcon*>(pIconImp),
                            QUOR_NULL_TEXT(CIcon, CheckType, Argument, pIconImp), &CIcon_CheckType);
}

Quor::CIcon* CIcon::Construct(int nColorCount, int nWidth, int nHeight, const String& path)
{
    // The checks run in the order colors, width, height, and the first that fails decides the
    // text. For example, 24 colors with width 0 reports the colors, while 256 colors with width 0
    // reports the width. The export is not called in either case. The texts are thrown as wide
    // string pointers, so a handler must catch const wchar_t*.
    if (nColorCount != 0 && nColorCount != 16 && nColorCount != 256)
        throw L"CIcon::Construct: Number of colors must be 0 (for 16.777.216), 16 or 256!\n";
    if (nWidth <= 0)
        throw L"CIcon::Construct: Width must be greater 0!\n";
    if (nHeight <= 0)
        throw L"CIcon::Construct: Height must be greater 0!\n";
    return CIcon_ConstructInitialIcon(nColorCount, nWidth, nHeight, path.Value());
}

Quor::CIcon* CIcon::ConstructFromFile(const String& path)
{
    return CIcon_ConstructFromFile(path.Value());
}

void CIcon::DestructUnique()
{
    // The export is called CIcon_Destruct and not CIcon_DestructUnique, so the target is named
    // explicitly instead of going through ICON.
    if (!QUOR_FORWARD_TO(CIcon, DestructUnique, _pIconImp, _pIconImp, CIcon_Destruct)())
        throw L"CIcon::DestructUnique: Destruction failed!";
    // Reached only after the export reported success. When it fails, the throw above leaves the
    // pointer set, so the client still refers to its icon and the destructor would still report
    // it.
    _pIconImp = nullptr;
}

int CIcon::GetImageCount() { return ICON(GetImageCount)(); }
int CIcon::GetLeftOutImageCount() { return ICON(GetLeftOutImageCount)(); }
ICONIMAGE* CIcon::GetImage(int nIndex) { return ICON(GetImage)(nIndex); }
int CIcon::GetImageColorCount(int nIndex) { return ICON(GetImageColorCount)(nIndex); }
int CIcon::GetImageColorTableColorIndex(int nIndex, COLORREF clr)
{
    return ICON(GetImageColorTableColorIndex)(nIndex, clr);
}
COLORREF CIcon::GetImagePaletteColorRef(int nIndex, int nEntry)
{
    return ICON(GetImagePaletteColorRef)(nIndex, nEntry);
}
bool CIcon::SetImagePaletteColorRef(int nIndex, int nEntry, COLORREF clr)
{
    // The export answers with a number; the comparison turns each nonzero value into true. SaveAs
    // and the bitmap loaders below do the same.
    return ICON(SetImagePaletteColorRef)(nIndex, nEntry, clr) != 0;
}
int CIcon::InsertImage(int nPosition, int nColorCount, ICONIMAGE* pImage)
{
    return ICON(InsertImage)(nPosition, nColorCount, pImage);
}
int CIcon::InsertSampleImage(int nPosition, int nColorCount, int nWidth, int nHeight)
{
    return ICON(InsertSampleImage)(nPosition, nColorCount, nWidth, nHeight);
}
void CIcon::RemoveImage(int nIndex) { ICON(RemoveImage)(nIndex); }
void CIcon::SwapImage(int nA, int nB) { ICON(SwapImage)(nA, nB); }
bool CIcon::SaveAs(const String& path) { return ICON(SaveAs)(path.Value()) != 0; }
DWORD CIcon::GetFileByteCount() { return ICON(GetFileByteCount)(); }
String CIcon::GetCoFilePath() { return String(ICON(GetCoFilePath)()); }
void CIcon::ToClipBoard(HWND hWndOwner, int nIndex, RECT rc)
{
    // The rectangle crosses the export boundary as four separate edges, so their order left, top,
    // right, bottom must stay as it is.
    ICON(ToClipBoard)(hWndOwner, nIndex, rc.left, rc.top, rc.right, rc.bottom);
}

// The static helpers from here on call their exports directly. They use no _pIconImp and can be
// called without any CIcon object.
HICON CIcon::CreateCastShadowIcon(HICON hIcon) { return CIcon_CreateCastShadowIcon(hIcon); }
HBITMAP CIcon::CreateColorscaleBitmap(HBITMAP hBitmap, const COLORREF* pTable256)
{
    return CIcon_CreateColorscaleBitmap(hBitmap, pTable256);
}
HICON CIcon::CreateColorscaleIcon(HICON hIcon, const COLORREF* pTable256)
{
    return CIcon_CreateColorscaleIcon(hIcon, pTable256);
}
HBITMAP CIcon::CreateGrayscaleBitmap(HBITMAP hBitmap) { return CIcon_CreateGrayscaleBitmap(hBitmap); }
HICON CIcon::CreateGrayscaleIcon(HICON hIcon) { return CIcon_CreateGrayscaleIcon(hIcon); }
// The length is a WORD, so one call can describe at most 65535 bytes. A larger count is cut to its
// low 16 bits on the way in: 70000 would arrive as 4464.
HICON CIcon::CreateDDBIconFromBytes(const BYTE* pbIcoBytes, WORD wByteCount, int nWidth, int nHeight, BYTE bFlag)
{
    return CIcon_CreateDDBIconFromBytes(pbIcoBytes, wByteCount, nWidth, nHeight, bFlag);
}
HICON CIcon::CreateDDBIconFromImage(ICONIMAGE* pImage, BYTE bFlag)
{
    return CIcon_CreateDDBIconFromImage(pImage, bFlag);
}
bool CIcon::LoadIconBitmapsFromBytes(const BYTE* pbIcoBytes, WORD wByteCount, int nWidth, int nHeight, BYTE bAsDDB,
                                     BYTE bFlag, BYTE bWithMask, HBITMAP* phColor, HBITMAP* phMask)
{
    // The bitmaps come back through phColor and phMask; the return value only tells whether the
    // export reported success.
    return CIcon_LoadIconBitmapsFromBytes(pbIcoBytes, wByteCount, nWidth, nHeight, bAsDDB, bFlag, bWithMask, phColor,
                                          phMask) != 0;
}
bool CIcon::LoadIconBitmapsBytesFromBytes(const BYTE* pbIcoBytes, WORD wByteCount, int nWidth, int nHeight,
                                          BYTE** ppXorBits, BYTE** ppAndBits)
{
    return CIcon_LoadIconBitmapsBytesFromBytes(pbIcoBytes, wByteCount, nWidth, nHeight, ppXorBits, ppAndBits) != 0;
}

HBITMAP CBitmap::FromClipBoard(UINT uClipFormat, WORD wBitsPerPixel, int nWidth, int nHeight)
{
    return CBitmap_FromClipBoard(uClipFormat, wBitsPerPixel, nWidth, nHeight);
}
bool CBitmap::ToClipBoard(HWND hWndOwner, HBITMAP hBitmap) { return CBitmap_ToClipBoard(hWndOwner, hBitmap) != 0; }

#undef ICON

}  // namespace Quor_Wrapper
