// Assert.h - reports of failed assertions and verifications of the library's own code.
#pragma once

namespace Quor {

// Version number given in the reports.
constexpr float kQuorLibraryVersion = 0.3f;

// Shows the report (system-modal message box, or the self-closing message window while the mouse
// is captured), writes it to the standard error stream and ends the process with exit code 1.
void ReportAssertFailure(const char* szExpression, float fVersion, const char* szFile, int nLine);
// The same without ending the process; returns the result of the write to standard error. An
// exception thrown by a handler while the report is shown is rethrown after that write.
int ReportVerifyFailure(const char* szExpression, float fVersion, const char* szFile, int nLine);

} // namespace Quor

#define QUOR_ASSERT(expr) \
    ((expr) ? (void)0 : ::Quor::ReportAssertFailure(#expr, ::Quor::kQuorLibraryVersion, __FILE__, __LINE__))
#define QUOR_VERIFY(expr) \
    ((expr) ? (void)0 : (void)::Quor::ReportVerifyFailure(#expr, ::Quor::kQuorLibraryVersion, __FILE__, __LINE__))
