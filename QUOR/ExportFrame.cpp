/*
 * Decides once, at construction, whether an export is traced, so the entry and exit lines follow
 * the same debug level even when it changes in between.
 */
#include "QUOR/ExportFrame.h"

#include <cstdio>

namespace Quor {

namespace {
void WriteTraceLine(const char* szPrefix, const char* szName, WORD wColor)
{
    wchar_t wszLine[160];
    _snwprintf(wszLine, sizeof(wszLine) / sizeof(wszLine[0]) - 1, L"%hs%hs()\n", szPrefix, szName ? szName : "");
    wszLine[sizeof(wszLine) / sizeof(wszLine[0]) - 1] = L'\0';
    CConsole::WriteColored(wColor, wszLine);
}
} // namespace

CExportTrace::CExportTrace(const char* szName, const TraceSpec& spec)
    : _szName(szName), _spec(spec), _bActive(spec.nThreshold >= 0 && CLoggingHelper::GetDebugLevel() <= spec.nThreshold),
      _nUncaught(std::uncaught_exceptions())
{
    if (_bActive && _spec.bEnter)
        WriteTraceLine("Enter: ", _szName, _spec.wColor);
}

CExportTrace::~CExportTrace()
{
    // The count is compared with the one at entry, so an export called during unwinding (1 and 1)
    // still gets its exit line.
    if (_bActive && _spec.bLeave && std::uncaught_exceptions() == _nUncaught)
        WriteTraceLine("Leave: ", _szName, _spec.wColor);
}

} // namespace Quor
