// IconEditApp.cpp - the editor's application object.
#include "Zembrax_Icon_Editor/IconEditApp.h"

#include <string>

#include "QUOR/Exception.h"
#include "Quor_Wrapper/QuorAPI.h"
#include "Quor_Wrapper/QuorWndBaseAPI.h"
#include "Zembrax_Icon_Editor/IconEditMainFrame.h"

// Binds the library application and the main frame into one lifetime: the application is made
// first and released last, and Run hands control to the frame. If the frame cannot be made, the
// constructor releases the application and passes the exception on. ReportFailure turns a captured
// exception into one console line and an exit code.
CIconEditApplication* g_pIconEditApplication = NULL;

int CIconEditApplication::ReportFailure(std::exception_ptr failure)
{
    std::wstring strText = L"Zembrax Icon Editor: ";
    try {
        // Rethrowing a null exception_ptr is undefined, so a null one gets the general text
        // instead.
        if (failure)
            std::rethrow_exception(failure);
        strText += L"Unexpected failure, the program ends.";
    } catch (const wchar_t* wszText) {
        // Replaces the program's prefix, where the other branches append to it.
        strText = wszText ? wszText : L"";
    } catch (const Quor::CException& e) {
        // The library's exceptions, thrown by value, carry their class and message.
        for (const char* sz = e.GetTypeName(); *sz; sz++)
            strText += (wchar_t)(unsigned char)*sz;
        strText += L": ";
        strText += e.GetMessageText();
    } catch (...) {
        strText += L"Unexpected failure, the program ends.";
    }
    // The empty test must come first, because back() on an empty string is undefined; a null or
    // empty text ends up as a bare line break.
    if (strText.empty() || strText.back() != L'\n')
        strText += L'\n';
    Quor_Wrapper::CConsole::WriteError(strText.c_str());
    return kFailureExitCode;
}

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
    // The frame goes first, while the library application still exists.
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
