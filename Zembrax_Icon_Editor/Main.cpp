// Main.cpp - entry point of the icon editor.
#include <windows.h>

#include "Quor_Wrapper/QuorAPI.h"
#include "Zembrax_Icon_Editor/IconEditApp.h"

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow)
{
    try {
        g_pIconEditApplication = new CIconEditApplication(hInstance, hPrevInstance);
        RegisterRecentAlloc(g_pIconEditApplication, __FILE__, __LINE__);
        int nExitCode = g_pIconEditApplication->Run(lpCmdLine, nCmdShow);
        UnregisterRecentFree(g_pIconEditApplication, __FILE__, __LINE__);
        delete g_pIconEditApplication;
        g_pIconEditApplication = NULL;
        CheckForMemoryLeaks();
        return nExitCode;
    } catch (...) {
        // The program ends at once: the application is not deleted and no leak report is made.
        return CIconEditApplication::ReportFailure(std::current_exception());
    }
}
