// EditedIcon.cpp - the icon being edited.
#include "Zembrax_Icon_Editor/EditedIcon.h"

// Adds to the library's icon which image is active, which palette colour is active and whether
// there are unsaved changes, so that the editor asks one object for all of it. The getters look
// the active image up again when called and answer 0 or -1 when it is missing. Methods that change
// the set of images hide the base's or wrap it, and mark the icon changed once the change is known
// to have gone through.
CEditedIcon::CEditedIcon(Quor::CIcon* pIconImp, int nActiveImageIndex)
    : Quor_Wrapper::CIcon(pIconImp), _nActiveImageIndex(nActiveImageIndex), _nActiveColorIndex(0), _bDrawOpaque(true),
      _bModified(false)
{
}

CEditedIcon::~CEditedIcon()
{
    // An exception leaving a destructor ends the program, so the library's text is only written
    // out.
    try {
        DestructUnique();
    } catch (const wchar_t* wszText) {
        Quor_Wrapper::CConsole::WriteError(wszText);
    }
}

int CEditedIcon::SetActiveImageIndex(int nIndex)
{
    if (nIndex < 0 || nIndex >= GetImageCount())
        return -1;
    _nActiveImageIndex = nIndex;
    return nIndex;
}

int CEditedIcon::GetActiveImageWidth()
{
    ICONIMAGE* pImage = GetImage(_nActiveImageIndex);
    return pImage ? (int)pImage->iiHeader.biWidth : 0;
}

int CEditedIcon::GetActiveImageHeight()
{
    ICONIMAGE* pImage = GetImage(_nActiveImageIndex);
    return pImage ? (int)pImage->iiHeader.biHeight : 0;
}

int CEditedIcon::GetActiveBlackColorIndex()
{
    ICONIMAGE* pImage = GetImage(_nActiveImageIndex);
    const int nColors = pImage ? GetImageColorCount(_nActiveImageIndex) : 0;
    if (!IsIndexedColorCount(nColors) || !pImage->iiColors)
        return -1;
    // Palette words are RGBQUADs; the top byte is not a colour.
    for (int i = 0; i < nColors; i++) {
        if ((pImage->iiColors[i] & 0x00FFFFFF) == 0)
            return i;
    }
    return -1;
}

int CEditedIcon::InsertImage(int nPosition, int nWidth, int nHeight, WORD wColorCount)
{
    int nIndex = InsertSampleImage(nPosition, (int)wColorCount, nWidth, nHeight);
    if (nIndex >= 0) {
        _bModified = true;
        // An insert at or before the active image pushes that image up by one: active 2, inserted
        // at 1, active becomes 3.
        if (nIndex <= _nActiveImageIndex)
            _nActiveImageIndex++;
    }
    return nIndex;
}

void CEditedIcon::RemoveImage(int nIndex)
{
    const int nCount = GetImageCount();
    Quor_Wrapper::CIcon::RemoveImage(nIndex);
    // The image count shows whether the base really removed one.
    if (GetImageCount() < nCount)
        _bModified = true;
}

void CEditedIcon::SwapImage(int nA, int nB)
{
    const int nCount = GetImageCount();
    if (nA == nB || nA < 0 || nB < 0 || nA >= nCount || nB >= nCount)
        return;
    Quor_Wrapper::CIcon::SwapImage(nA, nB);
    _bModified = true;
}
