// EditedIcon.h - the icon being edited, with its active image and active colour.
#pragma once

#include <windows.h>

#include "Quor_Wrapper/QuorIconAPI.h"

// True for the colour counts of indexed images (16 and 256).
inline bool IsIndexedColorCount(int nColorCount)
{
    return nColorCount == 16 || nColorCount == 256;
}

class CEditedIcon : public Quor_Wrapper::CIcon {
public:
    // Adopts the library icon (throws a wide text for NULL or a non-icon) and owns it.
    CEditedIcon(Quor::CIcon* pIconImp, int nActiveImageIndex);
    ~CEditedIcon();

    int GetActiveImageIndex() const { return _nActiveImageIndex; }
    // The index when it names an image of the icon, else -1 and no change.
    int SetActiveImageIndex(int nIndex);
    int GetActiveImageWidth();
    int GetActiveImageHeight();
    int GetActiveColorIndex() const { return _nActiveColorIndex; }
    void SetActiveColorIndex(int nIndex) { _nActiveColorIndex = nIndex; }
    // The first palette entry of the active image that is black, -1 when none is (or there is no
    // palette).
    int GetActiveBlackColorIndex();
    bool GetDrawOpaque() const { return _bDrawOpaque; }
    void SetDrawOpaque(bool bOpaque) { _bDrawOpaque = bOpaque; }
    // Inserts a sample image; answers its index or -1. The same image stays active.
    int InsertImage(int nPosition, int nWidth, int nHeight, WORD wColorCount);
    // The base's operations, hidden so that a removal or swap that happens marks the icon changed.
    void RemoveImage(int nIndex);
    void SwapImage(int nA, int nB);

    // True when the icon has changes since it was made, opened or last saved.
    bool IsModified() const { return _bModified; }
    void SetModified(bool bModified) { _bModified = bModified; }

private:
    int _nActiveImageIndex;
    int _nActiveColorIndex;
    bool _bDrawOpaque;
    bool _bModified;
};
