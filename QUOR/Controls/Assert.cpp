/*
 * Reports a failed assertion or verification in a window and on standard error. Both entry points
 * share Report, which tries the self-closing dialog while the mouse is captured and otherwise, or
 * when the dialog does not appear, uses a message box. Afterwards an assertion ends the process,
 * while a verification returns to its caller.
 */
#include "QUOR/Controls/Assert.h"

#include "QUOR/AllocationRegistry.h"
#include "QUOR/App.h"
#include "QUOR/Controls/AutoDisappearDlg.h"
#include "QUOR/ExceptionSlot.h"
#include "QUOR/String.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace Quor {

namespace {

// The tilde marks a possible line break: a real one in the dialog, a space in the message box, and
// left as it is on standard error.
const char* const kAssertFormat = "Failed to assert '%s'~in QUOR library version %3.2f~file '%s'~line %d.\n";
const char* const kVerifyFormat = "Failed to verify '%s'~in QUOR library version %3.2f~file '%s'~line %d.\n";

// Shows the report and writes it to standard error; returns the result of that write. What the
// program's handlers throw while the report is shown goes on to the caller once the report is
// written.
int Report(const char* szFormat, const char* szTitle, const wchar_t* wszTitle, const char* szExpression,
           float fVersion, const char* szFile, int nLine)
{
    const char* szExpr = szExpression ? szExpression : "";
    const char* szPath = szFile ? szFile : "";
    // The four specifiers occupy 11 characters of the format, so with the added 11 there are 22
    // for the version, line number and terminator. Version 0.3 prints as 0.30, which makes at most
    // 4 + 11 + 1 = 16.
    size_t nLength = strlen(szFormat) + strlen(szExpr) + strlen(szPath) + 11;
    std::exception_ptr pFailure;

    char* szReport = (char*)::GlobalAlloc(GPTR, nLength);
    if (szReport) {
        QUOR_REGISTER_GLOBAL(szReport);
        snprintf(szReport, nLength, szFormat, szExpr, (double)fVersion, szPath, nLine);
        szReport[nLength - 1] = '\0';

        CApp* pApp = CApp::GetInstance();
        CWnd* pPending = pApp ? pApp->GetPendingWnd() : NULL;
        HWND hWndOwner = pPending ? pPending->GetHWnd() : ::GetDesktopWindow();

        bool bShown = false;
        if (::GetCapture() != NULL) {
            std::wstring strText(CMultiByteToWide(szReport).GetWideString());
            for (wchar_t& ch : strText) {
                if (ch == L'\n')
                    ch = L' ';
                else if (ch == L'~')
                    ch = L'\n';
            }
            // Declared outside the try block so that the dialog is also deleted after an
            // exception.
            CAutoDisappearDlg* pDlg = NULL;
            try {
                pDlg = new CAutoDisappearDlg();
                QUOR_REGISTER_NEW(pDlg);
                SIZE size = {460, 120};
                if (pDlg->Show(strText.c_str(), wszTitle, size, MB_ICONHAND)) {
                    bShown = true;
                    pDlg->RunMessageLoop();
                }
            } catch (...) {
                // Held back so that the cleanup and the write to standard error still take place.
                // If it came before the dialog was shown, the message box follows as well.
                pFailure = std::current_exception();
            }
            if (pDlg) {
                QUOR_UNREGISTER_DELETE(pDlg);
                delete pDlg;
            }
        }
        if (!bShown) {
            for (char* p = szReport; *p; ++p) {
                if (*p == '~')
                    *p = ' ';
            }
            CSystemCallScope scope;
            ::MessageBoxA(hWndOwner, szReport, szTitle, MB_SYSTEMMODAL | MB_ICONERROR);
            std::exception_ptr pDuringBox = scope.Take();
            // The first exception wins; one from the message box counts only when the dialog
            // raised none.
            if (!pFailure)
                pFailure = pDuringBox;
        }
        QUOR_FREE_GLOBAL(szReport);
    }
    // Formats anew from the arguments, so the report is written even when the block could not be
    // allocated.
    int nWritten = fprintf(stderr, szFormat, szExpr, (double)fVersion, szPath, nLine);
    fflush(stderr);
    if (pFailure)
        std::rethrow_exception(pFailure);
    return nWritten;
}

} // namespace

void ReportAssertFailure(const char* szExpression, float fVersion, const char* szFile, int nLine)
{
    try {
        Report(kAssertFormat, "QUOR debugging - ASSERT failed", L"QUOR debugging - ASSERT failed", szExpression,
               fVersion, szFile, nLine);
    } catch (...) {
        // The process ends all the same.
        CExceptionSlot::ReportCurrent(L"ReportAssertFailure()");
    }
    ::ExitProcess(1);
}

// Returns the number of characters written, or a negative value when the write fails.
int ReportVerifyFailure(const char* szExpression, float fVersion, const char* szFile, int nLine)
{
    return Report(kVerifyFormat, "QUOR debugging - VERIFY failed", L"QUOR debugging - VERIFY failed", szExpression,
                  fVersion, szFile, nLine);
}

} // namespace Quor
