// Main.cpp - entry point of the icon editor.
#include "QUOR/QUOR.h"

namespace {

const wchar_t* const kWindowClassName = L"ZembraxIconEditorWindow";
const wchar_t* const kWindowTitle = L"Zembrax Icon Editor";
const COLORREF kBackground = RGB(232, 232, 232);
const int kWidth = 616;
const int kHeight = 376;

} // namespace

int WINAPI wWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow)
{
    (void)hPrevInstance;
    (void)lpCmdLine;

    Quor::CApp* pApp = CApp_Construct(hInstance);
    if (!pApp) {
        CConsole_WriteError(L"Construction of the application object failed!\n");
        return -1;
    }
    Quor::CMainFrame* pFrame = CMainFrame_Construct((int)kBackground);
    if (!pFrame) {
        CConsole_WriteError(L"Construction of the main frame failed!\n");
        CApp_Destruct(pApp);
        return -1;
    }

    int nExitCode = -1;
    SIZE size = {kWidth, kHeight};
    HWND hWnd = CMainFrame_Show(pFrame, kWindowClassName, kWindowTitle, size, nCmdShow);
    if (!hWnd) {
        CConsole_WriteError(L"Window creation failed!\n");
    } else {
        nExitCode = CMainFrame_Run(pFrame, NULL);
        // After the close box the window is gone already and this only fails.
        CWnd_DestroyWindow(hWnd);
    }

    CMainFrame_Destruct(pFrame);
    CApp_Destruct(pApp);
    CheckForMemoryLeaks();
    return nExitCode;
}
