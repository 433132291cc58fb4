/*
 * Drives the icon editor's real main window from tests and reads back what it shows. The fixture
 * builds the application with a hidden frame, sends it the commands and notifications that user
 * input would cause, and reads pixels, menus, tool bar and status bar through the frame and its
 * window handle. Modal dialogs are answered from a ticker callback, which finds them by title
 * among the thread's windows. Teardown compares object and block counts with those taken before
 * the application was created.
 */
#include "tests/editor/EditorTestSupport.h"

#include <commctrl.h>

#include "QUOR/AllocationRegistry.h"
#include "Quor_Wrapper/QuorMenuAPI.h"
#include "Quor_Wrapper/QuorWindowAPI.h"
#include "Zembrax_Icon_Editor/EditedIcon.h"
#include "Zembrax_Icon_Editor/IconEditApp.h"
#include "Zembrax_Icon_Editor/IconEditMainFrame.h"

namespace EditorTest {

// The wrapper string is held in a local so that its buffer outlives the read. A null value becomes
// an empty string, because std::wstring must not be built from a null pointer.
std::wstring IconPath(CEditedIcon* pIcon)
{
    Quor_Wrapper::String strPath = pIcon->GetCoFilePath();
    return strPath.Value() ? strPath.Value() : L"";
}

namespace {

// Appends to the string passed through lParam, with no separator: "Save" and "changes?" give
// "Savechanges?". Returning TRUE keeps the enumeration going.
BOOL CALLBACK CollectStaticText(HWND hWnd, LPARAM lParam)
{
    wchar_t wszClass[64] = {};
    ::GetClassNameW(hWnd, wszClass, 63);
    if (_wcsicmp(wszClass, L"Static") == 0)
        *(std::wstring*)lParam += WindowText(hWnd);
    return TRUE;
}

} // namespace

// #32770 is the system's window class for dialogs, message boxes included. The title needs only to
// contain the given part, so an empty part matches the first dialog found.
HWND FindThreadDialog(const wchar_t* wszTitlePart)
{
    for (HWND hWnd : ThreadWindowsOfClass(L"#32770")) {
        if (WindowText(hWnd).find(wszTitlePart) != std::wstring::npos)
            return hWnd;
    }
    return NULL;
}

std::wstring DialogStaticTexts(HWND hDlg)
{
    std::wstring strText;
    ::EnumChildWindows(hDlg, CollectStaticText, (LPARAM)&strText);
    return strText;
}

// Posts the click instead of sending it, so the caller returns before the dialog handles it and
// may end.
void PressButton(HWND hDlg, int nId)
{
    ::PostMessageW(hDlg, WM_COMMAND, MAKEWPARAM(nId, BN_CLICKED), (LPARAM)::GetDlgItem(hDlg, nId));
}

CDialogAnswer::CDialogAnswer(const wchar_t* wszTitlePart, int nButton, std::function<void(HWND)> fnBefore)
    : _strTitle(wszTitlePart), _nButton(nButton), _fnBefore(std::move(fnBefore))
{
    // The callback captures this, so the object must stay at its address while the ticker runs.
    // One object presses its button once only; a later dialog with a matching title gets the
    // cancel path below.
    _pTicker.reset(new CTicker(100, [this] {
        HWND hDlg = FindThreadDialog(_strTitle.c_str());
        if (!hDlg)
            return;
        if (_bAnswered) {
            // A window that the answer did not end is closed, so that no test waits on it.
            if (::GetTickCount() - _dwAnsweredAt > 3000) {
                PressButton(hDlg, IDCANCEL);
                ::PostMessageW(hDlg, WM_CLOSE, 0, 0);
            }
            return;
        }
        // The texts are taken before fnBefore runs, so they show the dialog as it first appeared.
        _strSeen = DialogStaticTexts(hDlg);
        if (_fnBefore)
            _fnBefore(hDlg);
        _bAnswered = true;
        _dwAnsweredAt = ::GetTickCount();
        PressButton(hDlg, _nButton);
    }));
}

// Only a name is made, not a file. Process id and counter keep names apart: stem "a" in process
// 1200 gives "a1200_1.ico", then "a1200_2.ico". The delete removes a leftover from an earlier
// process with the same id.
std::wstring TempIconPath(const wchar_t* wszStem)
{
    static int s_nNext = 0;
    wchar_t wszDir[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, wszDir);
    std::wstring strPath = std::wstring(wszDir) + wszStem + std::to_wstring(::GetCurrentProcessId()) + L"_" +
                           std::to_wstring(++s_nNext) + L".ico";
    ::DeleteFileW(strPath.c_str());
    return strPath;
}

void EditorFrame::SetUp()
{
    _pConsole.reset(new QuorTest::ConsoleCapture());
    // Both counts must be read before the application is created, or its own objects would be part
    // of the baseline.
    _nObjectsBefore = Quor::CAllocationRegistry::GetObjectCount();
    _nBlocksBefore = Quor::CAllocationRegistry::GetBlockCount();
    g_pIconEditApplication = new CIconEditApplication(::GetModuleHandleW(NULL), NULL);
    _pFrame = g_pIconEditApplication->GetMainFrame();
    ASSERT_NE(_pFrame, nullptr);
    _hWnd = _pFrame->CreateMainWindow(SW_HIDE);
    ASSERT_NE(_hWnd, (HWND)NULL);
}

// Runs even when an ASSERT in SetUp failed, hence the checks on window and frame. The frame is
// queried before the application is deleted, and the counts are compared only after that.
void EditorFrame::TearDown()
{
    if (_hWnd && ::IsWindow(_hWnd))
        ::DestroyWindow(_hWnd);
    // Posted commands and the quit message of a test must not reach the next one.
    QuorTest::DrainMessages();
    if (_pFrame) {
        EXPECT_FALSE(_pFrame->HasPendingFailure());
    }
    Quor_Wrapper::CThemes::Release();
    delete g_pIconEditApplication;
    g_pIconEditApplication = NULL;
    // Every object and block the editor registered is gone again.
    EXPECT_EQ(Quor::CAllocationRegistry::GetObjectCount(), _nObjectsBefore);
    EXPECT_EQ(Quor::CAllocationRegistry::GetBlockCount(), _nBlocksBefore);
    _pConsole.reset();
}

void EditorFrame::Command(WPARAM wParam, LPARAM lParam)
{
    ::SendMessageW(_hWnd, WM_COMMAND, wParam, lParam);
}

// Sends the notification as if the pixel control had raised it. The structure may live on the
// stack because SendMessageW returns only after the frame has handled it.
void EditorFrame::PixelNotify(UINT uCode, LONG lColumn, LONG lRow)
{
    NMPIXELEDIT nm = {};
    nm.hdr.hwndFrom = _pFrame->GetPixelEdit()->GetHWnd();
    nm.hdr.idFrom = IDC_PIXELEDIT;
    nm.hdr.code = uCode;
    nm.lColumn = lColumn;
    nm.lRow = lRow;
    ::SendMessageW(_hWnd, WM_NOTIFY, IDC_PIXELEDIT, (LPARAM)&nm);
}

DWORD EditorFrame::PixelColor(LONG lColumn, LONG lRow)
{
    DWORD dwColor = 0xFFFFFFFF;
    BYTE bMask = 0;
    _pFrame->GetPixelEdit()->GetPixel(lColumn, lRow, &dwColor, &bMask);
    return dwColor;
}

// Colours are stored row by row, so cell (x, y) is at y * width + x: with width 16, cell (3, 2) is
// entry 35. Without an active image the result is empty.
std::vector<DWORD> EditorFrame::PixelColors()
{
    std::vector<DWORD> colors;
    ICONIMAGE* pImage = ActiveImageRecord();
    for (LONG y = 0; pImage && y < pImage->iiHeader.biHeight; y++)
        for (LONG x = 0; x < pImage->iiHeader.biWidth; x++)
            colors.push_back(PixelColor(x, y));
    return colors;
}

BYTE EditorFrame::PixelMask(LONG lColumn, LONG lRow)
{
    DWORD dwColor = 0;
    BYTE bMask = 0xFF;
    _pFrame->GetPixelEdit()->GetPixel(lColumn, lRow, &dwColor, &bMask);
    return bMask;
}

POINT EditorFrame::CellNotOfColor(DWORD dwColor)
{
    ICONIMAGE* pImage = ActiveImageRecord();
    for (LONG y = 0; pImage && y < pImage->iiHeader.biHeight; y++) {
        for (LONG x = 0; x < pImage->iiHeader.biWidth; x++) {
            if (PixelColor(x, y) != dwColor)
                return POINT{x, y};
        }
    }
    // Records a failure without ending the test, so the caller goes on with cell (0, 0). A missing
    // image ends here too.
    ADD_FAILURE() << "every pixel has colour " << dwColor;
    return POINT{0, 0};
}

void EditorFrame::PickColor(int nIndex)
{
    _pFrame->GetColorPicker()->SetActiveColorIndex(nIndex);
    Command(IDC_COLORPICKER, nIndex);
}

std::wstring EditorFrame::StatusText(int nPart)
{
    HWND hBar = ::FindWindowExW(_hWnd, NULL, STATUSCLASSNAMEW, NULL);
    if (!hBar)
        return L"<no status bar>";
    wchar_t wszText[256] = {};
    LRESULT lLength = ::SendMessageW(hBar, SB_GETTEXTLENGTHW, nPart, 0);
    // SB_GETTEXTW takes no buffer size, so the length is checked first. The low word holds the
    // length; 254 characters plus the terminator still fit.
    if (LOWORD(lLength) >= 255)
        return L"<too long>";
    ::SendMessageW(hBar, SB_GETTEXTW, nPart, (LPARAM)wszText);
    return wszText;
}

// For an id that is not in the menu the result is 0xFFFFFFFF, in which every flag bit is set.
UINT EditorFrame::MenuState(UINT uId)
{
    return ::GetMenuState(::GetMenu(_hWnd), uId, MF_BYCOMMAND);
}

bool EditorFrame::ToolButtonChecked(UINT uId)
{
    return ::SendMessageW(_pFrame->GetHToolBar(), TB_ISBUTTONCHECKED, uId, 0) != 0;
}

bool EditorFrame::ToolButtonEnabled(UINT uId)
{
    return ::SendMessageW(_pFrame->GetHToolBar(), TB_ISBUTTONENABLED, uId, 0) != 0;
}

std::wstring EditorFrame::ButtonText(UINT uId)
{
    HWND hButton = ::GetDlgItem(_hWnd, (int)uId);
    return hButton ? WindowText(hButton) : L"<no button>";
}

int EditorFrame::ImageCount()
{
    return _pFrame->GetEditedIcon()->GetImageCount();
}

int EditorFrame::ActiveImage()
{
    return _pFrame->GetEditedIcon()->GetActiveImageIndex();
}

ICONIMAGE* EditorFrame::ActiveImageRecord()
{
    CEditedIcon* pIcon = _pFrame->GetEditedIcon();
    return pIcon->GetImage(pIcon->GetActiveImageIndex());
}

} // namespace EditorTest
