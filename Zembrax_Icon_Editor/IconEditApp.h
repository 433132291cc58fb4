// IconEditApp.h - the editor's application object.
#pragma once

#include <windows.h>

#include <exception>

namespace Quor_Wrapper {
class CWinApp;
}

class CIconEditMainFrame;

// Exit code of a run that ended in a failure.
constexpr int kFailureExitCode = 1;

class CIconEditApplication {
public:
    // Writes the failure's own text on the error output (the library exception's message, a thrown
    // wide text, or a generic line for anything else) and answers kFailureExitCode.
    static int ReportFailure(std::exception_ptr failure);

    // Creates the library application object and the main frame; throws a wide text on failure.
    CIconEditApplication(HINSTANCE hInstance, HINSTANCE hPrevInstance);
    ~CIconEditApplication();
    CIconEditApplication(const CIconEditApplication&) = delete;
    CIconEditApplication& operator=(const CIconEditApplication&) = delete;

    // Exit code of the main frame's run, -1 without a frame. The command line is not used.
    int Run(LPCSTR szCommandLine, int nCmdShow);
    CIconEditMainFrame* GetMainFrame() const { return _pMainFrame; }
    HINSTANCE GetHInstance() const;

private:
    Quor_Wrapper::CWinApp* _pWinApp;
    CIconEditMainFrame* _pMainFrame;
};

// The one application object while the entry point runs; NULL otherwise.
extern CIconEditApplication* g_pIconEditApplication;
