// IconEditApp.cpp - the editor's application object.
#include "Zembrax_Icon_Editor/IconEditApp.h"

#include "Quor_Wrapper/QuorAPI.h"
#include "Quor_Wrapper/QuorWndBaseAPI.h"
#include "Zembrax_Icon_Editor/IconEditMainFrame.h"

CIconEditApplication* g_pIconEditApplication = NULL;

CIconEditApplication::CIconEditApplication(HINSTANCE hInstance, HINSTANCE hPrevInstance)
    : _pWinApp(NULL), _pMainFrame(NULL)
{
    (void)hPrevInstance;
    _pWinApp = new Quor_Wrapper::CWinApp(hInstance);
    if (!_pWinApp)
        throw L"CIconEditApplication::CIconEditApplication: Construction of CWinApp instance failed!";
    RegisterRecentAlloc(_pWinApp, __FILE__, __LINE__);
    try {
        _pMainFrame = new CIconEditMainFrame();
        if (!_pMainFrame)
            throw L"CIconEditApplication::CIconEditApplication: Construction of CIconEditMainFrame instance failed!";
        RegisterRecentAlloc(_pMainFrame, __FILE__, __LINE__);
    } catch (...) {
        // The destructor does not run for a half-made object: give the library application back.
        Quor_Wrapper::CWinApp::DestructUnique(_pWinApp);
        _pWinApp = NULL;
        throw;
    }
}

CIconEditApplication::~CIconEditApplication()
{
    DeleteClient(_pMainFrame);
    if (_pWinApp) {
        Quor_Wrapper::CWinApp::DestructUnique(_pWinApp);
        _pWinApp = NULL;
    }
}

int CIconEditApplication::Run(LPCSTR szCommandLine, int nCmdShow)
{
    (void)szCommandLine;
    if (!_pMainFrame)
        return -1;
    return _pMainFrame->Run(nCmdShow);
}

HINSTANCE CIconEditApplication::GetHInstance() const
{
    if (!_pWinApp)
        return NULL;
    return _pWinApp->GetHInstance();
}
