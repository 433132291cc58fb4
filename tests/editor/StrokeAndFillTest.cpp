// Drawing through the editor's pixel editor window with real mouse messages: a fast Pen drag
// paints every cell it crosses as one undo step, and a fill of a transparent background stops at
// an opaque outline of the same value and paints the background opaque.
#include <windows.h>

#include "Quor_Wrapper/QuorWindowAPI.h"
#include "Zembrax_Icon_Editor/EditedIcon.h"
#include "Zembrax_Icon_Editor/IconEditMainFrame.h"
#include "tests/editor/EditorTestSupport.h"

using namespace EditorTest;

namespace {

class StrokeAndFill : public EditorFrame {
protected:
    // A client point inside a cell of the pixel editor (margins 2, pitch zoom + 1).
    LPARAM CellPoint(LONG lColumn, LONG lRow)
    {
        const LONG lZoom = _pFrame->GetPixelEdit()->GetZoom();
        const LONG p = lZoom + 1;
        return MAKELPARAM(2 + lColumn * p + lZoom / 2, 2 + lRow * p + lZoom / 2);
    }
    void Press(LONG lColumn, LONG lRow)
    {
        ::SendMessageW(_pFrame->GetPixelEdit()->GetHWnd(), WM_LBUTTONDOWN, MK_LBUTTON, CellPoint(lColumn, lRow));
    }
    void DragTo(LONG lColumn, LONG lRow)
    {
        ::SendMessageW(_pFrame->GetPixelEdit()->GetHWnd(), WM_MOUSEMOVE, MK_LBUTTON, CellPoint(lColumn, lRow));
    }
    void Release(LONG lColumn, LONG lRow)
    {
        ::SendMessageW(_pFrame->GetPixelEdit()->GetHWnd(), WM_LBUTTONUP, 0, CellPoint(lColumn, lRow));
        ::SendMessageW(_pFrame->GetPixelEdit()->GetHWnd(), WM_MOUSEMOVE, 0, CellPoint(lColumn, lRow));
    }
    // Sets every pixel of the active image without leaving an undo step.
    void Draw(const std::function<void(LONG, LONG, DWORD*, BYTE*)>& fnPixel)
    {
        ICONIMAGE* pImage = ActiveImageRecord();
        ASSERT_NE(pImage, nullptr);
        Quor_Wrapper::CPixelEdit* pEdit = _pFrame->GetPixelEdit();
        for (LONG y = 0; y < pImage->iiHeader.biHeight; y++)
            for (LONG x = 0; x < pImage->iiHeader.biWidth; x++) {
                DWORD dwColor = 0;
                BYTE bMask = 0;
                fnPixel(x, y, &dwColor, &bMask);
                pEdit->SetPixel(x, y, dwColor, bMask, 0);
            }
        pEdit->ClearRedoChain();
        pEdit->ClearUndoChain();
    }
    // The picker cell showing pure red, or -1.
    int RedCell()
    {
        Quor_Wrapper::CColorPicker* pPicker = _pFrame->GetColorPicker();
        const SIZE cells = pPicker->GetCellCount();
        for (int i = 0; i < cells.cx * cells.cy; i++)
            if ((pPicker->GetColor(i) & 0x00FFFFFF) == RGB(255, 0, 0))
                return i;
        return -1;
    }
};

TEST_F(StrokeAndFill, FastPenDragPaintsEveryCrossedCellAsOneUndoStep)
{
    Draw([](LONG, LONG, DWORD* pdwColor, BYTE* pbMask) {
        *pdwColor = 0;
        *pbMask = 0;
    });
    Command(IDC_TOOL_PEN);
    PickColor(5);
    const std::vector<BYTE> before = ImageBytes(ActiveImageRecord());
    std::vector<DWORD> expected = PixelColors();
    const LONG lWidth = ActiveImageRecord()->iiHeader.biWidth;

    // Moves three cells apart along a row, then down a diagonal, as a hand-speed drag arrives.
    Press(1, 3);
    for (const POINT& pt : {POINT{4, 3}, POINT{7, 3}, POINT{10, 6}})
        DragTo(pt.x, pt.y);
    Release(10, 6);
    for (LONG x = 1; x <= 7; x++)
        expected[(size_t)(3 * lWidth + x)] = 5;
    for (LONG k = 1; k <= 3; k++)
        expected[(size_t)((3 + k) * lWidth + 7 + k)] = 5;
    EXPECT_EQ(PixelColors(), expected);
    EXPECT_EQ(_pFrame->GetPixelEdit()->CountUndoChain(), 1);

    Command(0x10000 + IDC_UNDO);
    EXPECT_EQ(ImageBytes(ActiveImageRecord()), before);
    EXPECT_EQ(_pFrame->GetPixelEdit()->CountUndoChain(), 0);
}

// An icon of the kind an editor opens: transparent background (value 0, mask 1) around a square
// outline (value 0 in an indexed image, opaque black in a true-colour one, mask 0) whose inside
// is transparent too.
TEST_F(StrokeAndFill, FillOfATransparentBackgroundLeavesTheOutlineAndPaintsItOpaque)
{
    for (bool bTrueColour : {false, true}) {
        SCOPED_TRACE(bTrueColour ? "true colour" : "16 colours");
        if (bTrueColour) {
            ASSERT_EQ(_pFrame->GetEditedIcon()->InsertImage(1, 16, 16, 0), 1);
            Command(IDC_IMAGEBUTTON_FIRST + 1);
            ASSERT_EQ(ActiveImage(), 1);
        }
        const DWORD dwOutline = bTrueColour ? 0xFF000000u : 0u;
        auto inside = [](LONG x, LONG y) { return x > 4 && x < 9 && y > 4 && y < 9; };
        auto outline = [&](LONG x, LONG y) { return x >= 4 && x <= 9 && y >= 4 && y <= 9 && !inside(x, y); };
        Draw([&](LONG x, LONG y, DWORD* pdwColor, BYTE* pbMask) {
            *pdwColor = outline(x, y) ? dwOutline : 0;
            *pbMask = outline(x, y) ? 0 : 1;
        });
        const std::vector<BYTE> before = ImageBytes(ActiveImageRecord());

        Command(IDC_TOOL_FILL);
        const int nRed = RedCell();
        ASSERT_GE(nRed, 0);
        PickColor(nRed);
        const DWORD dwRed = bTrueColour ? 0xFFFF0000u : (DWORD)nRed;
        Press(0, 0);
        Release(0, 0);

        const LONG lSize = ActiveImageRecord()->iiHeader.biWidth;
        for (LONG y = 0; y < lSize; y++)
            for (LONG x = 0; x < lSize; x++) {
                SCOPED_TRACE(::testing::Message() << x << "," << y);
                if (outline(x, y)) {
                    EXPECT_EQ(PixelColor(x, y), dwOutline);
                    EXPECT_EQ(PixelMask(x, y), 0);
                } else if (inside(x, y)) {
                    EXPECT_EQ(PixelColor(x, y), 0u);
                    EXPECT_EQ(PixelMask(x, y), 1);
                } else {
                    EXPECT_EQ(PixelColor(x, y), dwRed);
                    EXPECT_EQ(PixelMask(x, y), 0);
                }
            }
        EXPECT_EQ(StatusText(3), L"Mask: 0");
        EXPECT_EQ(_pFrame->GetPixelEdit()->CountUndoChain(), 1);
        Command(0x10000 + IDC_UNDO);
        EXPECT_EQ(ImageBytes(ActiveImageRecord()), before);
    }
}

} // namespace
