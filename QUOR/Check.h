// Check.h - consistency checks of the run time: report the failed expression with file and line,
// then continue.
#pragma once

namespace Quor {

void ReportCheckFailure(const char* szExpression, const char* szFile, int nLine);
// Number of failed checks since the process started (diagnostics and tests).
long GetCheckFailureCount();

} // namespace Quor

#define QUOR_CHECK(expr) \
    ((expr) ? (void)0 : ::Quor::ReportCheckFailure(#expr, __FILE__, __LINE__))
