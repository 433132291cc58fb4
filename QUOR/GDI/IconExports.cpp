// IconExports.cpp - the exported functions of the icon document.
#include "QUOR/ExportFrame.h"
#include "QUOR/GDI/Icon.h"
#include "QUOR/StringEx.h"

using Quor::CIcon;
using Quor::kTraceVerbose;

// Uses ExportStatic where the member exports use ExportCall: whether pIcon is a CIcon is the
// question here, so it cannot be a precondition.
QUOR_API BOOLEAN CIcon_CheckType(CIcon* pIcon)
{
    return Quor::ExportStatic(__func__, kTraceVerbose,
                              [&]() -> BOOLEAN { return Quor::CheckTypeExport<CIcon>(pIcon) ? TRUE : FALSE; });
}

QUOR_API CIcon* CIcon_ConstructInitialIcon(int nColorCount, int nWidth, int nHeight, const wchar_t* wszPath)
{
    return Quor::ExportStatic(__func__, kTraceVerbose,
                              [&]() { return QUOR_CONSTRUCT(CIcon, nColorCount, nWidth, nHeight, wszPath); });
}

// The constructor throws if the file cannot be opened or read or is larger than the limit. If the
// file could be read but holds no usable image, the result is an icon with an empty directory.
QUOR_API CIcon* CIcon_ConstructFromFile(const wchar_t* wszPath)
{
    return Quor::ExportStatic(__func__, kTraceVerbose, [&]() { return QUOR_CONSTRUCT(CIcon, wszPath); });
}

QUOR_API BOOLEAN CIcon_Destruct(CIcon* pIcon)
{
    return Quor::ExportStatic(__func__, kTraceVerbose,
                              [&]() -> BOOLEAN { return QUOR_DESTRUCT(CIcon, pIcon) ? TRUE : FALSE; });
}

// The caller receives a copy, because SaveAs frees the icon's own path string and puts a new one
// in its place.
QUOR_API wchar_t* CIcon_GetCoFilePath(CIcon* pIcon)
{
    return Quor::ExportCall<CIcon>(__func__, kTraceVerbose, pIcon, (wchar_t*)NULL, [&](CIcon* p) -> wchar_t* {
        return Quor::CString::CoCopy(p->GetFilePath());
    });
}

// Hands ExportCall -1, a value no count can have, so it stays distinct from an icon with 0 images.
QUOR_API int CIcon_GetImageCount(CIcon* pIcon)
{
    return Quor::ExportCall<CIcon>(__func__, kTraceVerbose, pIcon, -1, [&](CIcon* p) { return p->GetImageCount(); });
}

// These are the images ReadFromBytes refused while loading; they take up no index in the icon.
QUOR_API int CIcon_GetLeftOutImageCount(CIcon* pIcon)
{
    return Quor::ExportCall<CIcon>(__func__, kTraceVerbose, pIcon, -1,
                                   [&](CIcon* p) { return p->GetLeftOutImageCount(); });
}

QUOR_API ICONIMAGE* CIcon_GetImage(CIcon* pIcon, int nIndex)
{
    return Quor::ExportCall<CIcon>(__func__, kTraceVerbose, pIcon, (ICONIMAGE*)NULL,
                                   [&](CIcon* p) { return p->GetImage(nIndex); });
}

QUOR_API int CIcon_GetImageColorCount(CIcon* pIcon, int nIndex)
{
    return Quor::ExportCall<CIcon>(__func__, kTraceVerbose, pIcon, -1,
                                   [&](CIcon* p) { return p->GetImageColorCount(nIndex); });
}

// As with the counts, -1 lies outside the range of a position, so 0 remains a proper result.
QUOR_API int CIcon_InsertImage(CIcon* pIcon, int nPosition, int nColorCount, ICONIMAGE* pImage)
{
    return Quor::ExportCall<CIcon>(__func__, kTraceVerbose, pIcon, -1,
                                   [&](CIcon* p) { return p->InsertImage(nPosition, nColorCount, pImage); });
}

QUOR_API int CIcon_InsertSampleImage(CIcon* pIcon, int nPosition, int nColorCount, int nWidth, int nHeight)
{
    return Quor::ExportCall<CIcon>(__func__, kTraceVerbose, pIcon, -1, [&](CIcon* p) {
        return p->InsertSampleImage(nPosition, nColorCount, nWidth, nHeight);
    });
}

QUOR_API int CIcon_RemoveImage(CIcon* pIcon, int nIndex)
{
    return Quor::ExportCall<CIcon>(__func__, kTraceVerbose, pIcon, -1,
                                   [&](CIcon* p) { return p->RemoveImage(nIndex); });
}

QUOR_API int CIcon_SwapImage(CIcon* pIcon, int nA, int nB)
{
    return Quor::ExportCall<CIcon>(__func__, kTraceVerbose, pIcon, -1,
                                   [&](CIcon* p) { return p->SwapImage(nA, nB); });
}

// On success wszPath also becomes the icon's path, so a later CIcon_GetCoFilePath gives the new
// one.
QUOR_API BOOLEAN CIcon_SaveAs(CIcon* pIcon, const wchar_t* wszPath)
{
    return Quor::ExportCall<CIcon>(__func__, kTraceVerbose, pIcon, (BOOLEAN)FALSE,
                                   [&](CIcon* p) -> BOOLEAN { return p->SaveAs(wszPath) ? TRUE : FALSE; });
}

// Gives 0 for an icon that cannot be written. A size above the limit is still reported, even
// though SaveAs refuses to write it.
QUOR_API DWORD CIcon_GetFileByteCount(CIcon* pIcon)
{
    return Quor::ExportCall<CIcon>(__func__, kTraceVerbose, pIcon, (DWORD)0,
                                   [&](CIcon* p) { return p->GetFileByteCount(); });
}

// The 0 handed to ExportCall is also the COLORREF of black, so the result alone does not tell the
// two apart.
QUOR_API COLORREF CIcon_GetImagePaletteColorRef(CIcon* pIcon, int nIndex, int nEntry)
{
    return Quor::ExportCall<CIcon>(__func__, kTraceVerbose, pIcon, (COLORREF)0,
                                   [&](CIcon* p) { return p->GetImagePaletteColorRef(nIndex, nEntry); });
}

QUOR_API BOOLEAN CIcon_SetImagePaletteColorRef(CIcon* pIcon, int nIndex, int nEntry, COLORREF clr)
{
    return Quor::ExportCall<CIcon>(__func__, kTraceVerbose, pIcon, (BOOLEAN)FALSE, [&](CIcon* p) -> BOOLEAN {
        return p->SetImagePaletteColorRef(nIndex, nEntry, clr) ? TRUE : FALSE;
    });
}

// Entry 0 is a proper index, which is why -1 is used here.
QUOR_API int CIcon_GetImageColorTableColorIndex(CIcon* pIcon, int nIndex, COLORREF clr)
{
    return Quor::ExportCall<CIcon>(__func__, kTraceVerbose, pIcon, -1,
                                   [&](CIcon* p) { return p->GetImageColorTableColorIndex(nIndex, clr); });
}

QUOR_API BOOLEAN CIcon_CreateSampleIconBitmapsBytes(ICONIMAGE* pIconImage)
{
    // The exit line is written only when the image was made.
    Quor::CExportTrace trace(__func__, kTraceVerbose);
    if (!CIcon::CreateSampleIconBitmapsBytes(pIconImage)) {
        // Must run before the return, since the trace object ends its life there.
        trace.Cancel();
        return FALSE;
    }
    return TRUE;
}
