/*
 * Counts a failed consistency check, sends its text to the debugger and the console, and returns
 * so that the caller continues.
 */
#include "QUOR/Check.h"
#include "QUOR/AllocationRegistry.h"
#include "QUOR/Console.h"

#include <cstdio>

namespace Quor {

namespace {
long g_nCheckFailures = 0;
}

void ReportCheckFailure(const char* szExpression, const char* szFile, int nLine)
{
    ++g_nCheckFailures;
    char szText[512];
    snprintf(szText, sizeof(szText), "Check failed: %s, file %s, line %d\n", szExpression ? szExpression : "",
             CAllocationRegistry::GetFileNamePart(szFile ? szFile : ""), nLine);
    CConsole::DebugOutputA(szText);
    // Passed as an argument, so percent signs in the expression are not read as format specifiers.
    CConsole::WriteColoredFts(QUOR_COLOR_ERROR, L"%ls", szText);
}

long GetCheckFailureCount() { return g_nCheckFailures; }

} // namespace Quor
