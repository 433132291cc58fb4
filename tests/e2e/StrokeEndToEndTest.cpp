// Strokes drawn with real pointer input that leave the pixel editor or begin outside the image:
// what the saved file holds afterwards, and what one Undo takes back.
#include "tests/e2e/EndToEndFixture.h"

using namespace EndToEnd;

// Zoom 8 and the Pen: a press on cell (1, 2), a drag right out of the pixel editor, up over the
// tool bar, left over the image buttons, down to row 12 and right into the image to cell (6, 12).
// Only the cells the pointer crossed inside the pixel editor are painted: row 2 from the press to
// the image's right edge, row 12 from its left edge to the release. Nothing of the way round.
TEST_F(EditorEndToEnd, DragLeavingThePixelEditorAndComingBackPaintsOnlyTheCellsCrossedInIt)
{
    ImageModel image(16, 16, 4, kWhite);
    ASSERT_NO_FATAL_FAILURE(OpenIconMadeOf(L"white.ico", {image}));
    ASSERT_TRUE(_editor.ToolBarCommand(IDC_ZOOM_IN));
    UseTool(IDC_TOOL_PEN);
    _editor.ClickColorCell((int)kBlue);

    const int kZoom = 8;
    const RECT rcEditor = _editor.ControlOnScreen(IDC_PIXELEDIT);
    const RECT rcToolBar = _editor.ControlOnScreen(IDC_TOOLBAR);
    const RECT rcButton = _editor.ControlOnScreen(IDC_IMAGEBUTTON_FIRST);
    const POINT ptPress = _editor.CellOnScreenAtZoom(1, 2, kZoom);
    const POINT ptRelease = _editor.CellOnScreenAtZoom(6, 12, kZoom);
    const LONG xRight = rcEditor.right + 30;
    const LONG yToolBar = (rcToolBar.top + rcToolBar.bottom) / 2;
    const LONG xButtons = (rcButton.left + rcButton.right) / 2;
    const LONG yButton = (rcButton.top + rcButton.bottom) / 2;
    const std::vector<POINT> points = {ptPress,         {xRight, ptPress.y},    {xRight, yToolBar}, {xButtons, yToolBar},
                                       {xButtons, yButton}, {xButtons, ptRelease.y}, ptRelease};
    // Where the points lie: the way round passes the tool bar and the image buttons, off the pixel editor.
    HWND hEditor = _editor.Control(IDC_PIXELEDIT);
    ASSERT_EQ(::WindowFromPoint(ptPress), hEditor);
    ASSERT_EQ(::WindowFromPoint(ptRelease), hEditor);
    ASSERT_EQ(::WindowFromPoint(POINT{xRight, yToolBar}), _editor.Control(IDC_TOOLBAR));
    ASSERT_EQ(::WindowFromPoint(POINT{xButtons, yToolBar}), _editor.Control(IDC_TOOLBAR));
    ASSERT_EQ(::WindowFromPoint(POINT{xButtons, yButton}), _editor.ImageButton(0));
    for (size_t i = 1; i + 1 < points.size(); i++)
        ASSERT_NE(::WindowFromPoint(points[i]), hEditor) << "point " << i;

    // At the first corner the editor has been told of the image's last cell of row 2.
    const POINT kNone = {-1, -1};
    const std::vector<POINT> cells = {{1, 2}, {15, 2}, kNone, kNone, kNone, kNone, {6, 12}};
    std::string strError;
    ASSERT_TRUE(_editor.RealDragOnScreen(points, cells, 20, 16, &strError)) << strError;
    for (int x = 1; x <= 15; x++)
        image.Set(x, 2, kBlue, 0);
    for (int x = 0; x <= 6; x++)
        image.Set(x, 12, kBlue, 0);

    std::wstring strDrawn = _dir.File(L"drawn.ico");
    ASSERT_NO_FATAL_FAILURE(SaveAs(strDrawn));
    EXPECT_TRUE(ReaderSees(strDrawn, {image}));
    // The way round was one stroke: one Undo takes all of it back.
    ASSERT_TRUE(_editor.ToolBarCommand(IDC_UNDO));
    EXPECT_FALSE(_editor.ToolButtonEnabled(IDC_UNDO));

    QuitCleanly();
}

// A stroke whose press lies right of the image, on the pixel editor, and which is dragged into
// the image, is an undo step of its own: one Undo takes back that stroke only, not the stroke
// before it.
TEST_F(EditorEndToEnd, StrokeBegunOutsideTheImageIsOneUndoStepOfItsOwn)
{
    ImageModel image(16, 16, 4, kWhite);
    ASSERT_NO_FATAL_FAILURE(OpenIconMadeOf(L"white.ico", {image}));
    UseTool(IDC_TOOL_PEN);
    HWND hEditor = _editor.Control(IDC_PIXELEDIT);
    const POINT kNone = {-1, -1};
    std::string strError;

    // Stroke A inside the image, in blue.
    _editor.ClickColorCell((int)kBlue);
    ASSERT_TRUE(_editor.RealDrag({{2, 2}, {8, 2}}, 3, 16, &strError)) << strError;
    for (int x = 2; x <= 8; x++)
        image.Set(x, 2, kBlue, 0);
    const ImageModel afterA = image;

    // Stroke B from cell (22, 5) of the grid past the image, in lime, to cell (10, 5).
    _editor.ClickColorCell((int)kLime);
    const POINT ptPress = _editor.CellOnScreen(22, 5);
    ASSERT_EQ(::WindowFromPoint(ptPress), hEditor) << "the press point is not on the pixel editor";
    ASSERT_TRUE(_editor.RealDragOnScreen({ptPress, _editor.CellOnScreen(10, 5)}, {kNone, {10, 5}}, 12, 16, &strError))
        << strError;
    for (int x = 10; x <= 15; x++)
        image.Set(x, 5, kLime, 0);

    std::wstring strBoth = _dir.File(L"both.ico");
    ASSERT_NO_FATAL_FAILURE(SaveAs(strBoth));
    EXPECT_TRUE(ReaderSees(strBoth, {image}));

    ASSERT_TRUE(_editor.ToolBarCommand(IDC_UNDO));
    EXPECT_TRUE(_editor.ToolButtonEnabled(IDC_UNDO)) << "stroke A is left to take back";
    std::wstring strUndone = _dir.File(L"undone.ico");
    ASSERT_NO_FATAL_FAILURE(SaveAs(strUndone));
    EXPECT_TRUE(ReaderSees(strUndone, {afterA}));

    QuitCleanly();
}
