/*
 * Writes coloured text to a console sink and plain text to a debugger sink, and holds the
 * process-wide debug level. The formatting writers first check the format and the sink, then
 * estimate a capacity and hand over to WriteFormatted, which measures the result, formats it into
 * a temporary global block and writes it. Both sinks are shared static pointers that can be
 * replaced while the program runs. The exported functions at the end choose the colour and forward
 * to the classes.
 */
#include "QUOR/Console.h"
#include "QUOR/AllocationRegistry.h"
#include "QUOR/QUOR.h"

#include <objbase.h>
#include <cstdarg>
#include <cstdio>
#include <cwchar>
#include <vector>

namespace Quor {

namespace {

HANDLE g_hConsoleOutput = NULL;
int g_nDebugLevel = 3;

// Indexed by debug level 0 to 5; the last entry stands for a value outside that range.
const wchar_t* const g_awszLevelNames[7] = {L"ALL",   L"VERBOSE", L"INFORMATION", L"WARNING",
                                             L"ERROR", L"FATAL",   L"unknown"};

// Keeps the thread's last error across a diagnostic write.
class CLastErrorKeeper {
public:
    // Writers declare the keeper first, so it is destroyed last and undoes what the calls in
    // between did to the error code.
    CLastErrorKeeper() : _dwError(::GetLastError()) {}
    ~CLastErrorKeeper() { ::SetLastError(_dwError); }

private:
    DWORD _dwError;
};

class CWin32ConsoleSink : public IConsoleSink {
public:
    bool IsAvailable() override
    {
        HANDLE h = CConsole::GetOutputHandle();
        return h != NULL && h != INVALID_HANDLE_VALUE;
    }
    int Write(WORD wAttribute, const wchar_t* wszText, int nChars) override
    {
        HANDLE h = CConsole::GetOutputHandle();
        if (h == NULL || h == INVALID_HANDLE_VALUE)
            return 0;
        // Information text is written in whatever attribute the console has at the moment; other
        // colours are set before and replaced by the information colour after the write.
        if (wAttribute != QUOR_COLOR_INFORMATION)
            ::SetConsoleTextAttribute(h, wAttribute);
        DWORD dwWritten = 0;
        // WriteConsoleW fails when standard output is redirected to a file or pipe; the text is
        // then dropped and 0 is returned.
        if (!::WriteConsoleW(h, wszText, (DWORD)nChars, &dwWritten, NULL))
            dwWritten = 0;
        if (wAttribute != QUOR_COLOR_INFORMATION)
            ::SetConsoleTextAttribute(h, QUOR_COLOR_INFORMATION);
        return (int)dwWritten;
    }
};

class CWin32DebugSink : public IDebugSink {
public:
    void Write(const wchar_t* wszText) override { ::OutputDebugStringW(wszText); }
    void WriteA(const char* szText) override { ::OutputDebugStringA(szText); }
};

CWin32ConsoleSink g_defaultSink;
CWin32DebugSink g_defaultDebugSink;
IConsoleSink* g_pSink = &g_defaultSink;
IDebugSink* g_pDebugSink = &g_defaultDebugSink;

// The text must not be NULL, since its length is measured here; the callers check or build it
// beforehand.
int SinkWrite(WORD wAttribute, const wchar_t* wszText)
{
    return g_pSink->Write(wAttribute, wszText, (int)wcslen(wszText));
}

size_t SafeLen(const wchar_t* wsz) { return wsz ? wcslen(wsz) : 0; }
const wchar_t* OrEmpty(const wchar_t* wsz) { return wsz ? wsz : L""; }

// 8-bit text widened one unit per byte, the byte read as signed.
std::wstring Widen(const char* sz)
{
    // Bytes below 0x80 keep their value, while 0xE9 is read as -23 and becomes the unit 0xFFE9.
    // NULL gives an empty string.
    std::wstring w;
    if (sz)
        for (; *sz; ++sz)
            w.push_back((wchar_t)(short)(signed char)*sz);
    return w;
}

} // namespace

HANDLE CConsole::GetOutputHandle()
{
    // The handle is fetched once and kept, so a later change of the standard handle goes
    // unnoticed. INVALID_HANDLE_VALUE is kept too; only NULL leads to another try.
    if (g_hConsoleOutput == NULL)
        g_hConsoleOutput = ::GetStdHandle(STD_OUTPUT_HANDLE);
    return g_hConsoleOutput;
}

// The sink is not owned and must outlive its use here.
IConsoleSink* CConsole::SetSink(IConsoleSink* pSink)
{
    IConsoleSink* pOld = g_pSink;
    g_pSink = pSink ? pSink : &g_defaultSink;
    return pOld;
}

IDebugSink* CConsole::SetDebugSink(IDebugSink* pSink)
{
    IDebugSink* pOld = g_pDebugSink;
    g_pDebugSink = pSink ? pSink : &g_defaultDebugSink;
    return pOld;
}

void CConsole::DebugOutput(const wchar_t* wszText)
{
    if (wszText)
        g_pDebugSink->Write(wszText);
}

void CConsole::DebugOutputA(const char* szText)
{
    if (szText)
        g_pDebugSink->WriteA(szText);
}

// Returns the number of characters the sink wrote, or 0 for NULL text or without a console.
int CConsole::WriteColored(WORD wAttribute, const wchar_t* wszText)
{
    CLastErrorKeeper keep;
    if (!wszText || !g_pSink->IsAvailable())
        return 0;
    return SinkWrite(wAttribute, wszText);
}

// Formats into a buffer measured for the actual result, so no format can overrun it.
int CConsole::WriteFormatted(WORD wAttribute, size_t nCapacity, const wchar_t* wszFormat, ...)
{
    va_list args;
    va_start(args, wszFormat);
    // Measuring consumes an argument list, so it works on a copy and leaves args intact for the
    // real formatting.
    va_list measure;
    va_copy(measure, args);
    int nNeeded = _vscwprintf(wszFormat, measure);
    va_end(measure);
    if (nNeeded < 0) {
        va_end(args);
        return 0;
    }
    // The caller's capacity is only a lower bound. For the format %10ls with the text ab it is 5 +
    // 2 + 1 = 8, but the padded result needs 10 + 1, so it grows to 11.
    if ((size_t)nNeeded + 1 > nCapacity)
        nCapacity = (size_t)nNeeded + 1;
    wchar_t* wszBuf = (wchar_t*)::GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, nCapacity * sizeof(wchar_t));
    if (!wszBuf) {
        va_end(args);
        return 0;
    }
    // While it lives, the block is listed in the registry like any other; QUOR_FREE_GLOBAL below
    // frees it and takes the record out.
    CAllocationRegistry::RegisterGlobalAlloc(wszBuf, __FILE__, __LINE__);
    // One unit is held back for the terminator; since the capacity is at least nNeeded + 1,
    // nothing is cut.
    _vsnwprintf(wszBuf, nCapacity - 1, wszFormat, args);
    wszBuf[nCapacity - 1] = L'\0';
    va_end(args);
    int n = SinkWrite(wAttribute, wszBuf);
    QUOR_FREE_GLOBAL(wszBuf);
    return n;
}

// All five numbers are always passed on, and those the format does not use are ignored. The format
// may therefore ask for int-sized values only.
int CConsole::WriteColoredFi(WORD wAttribute, const wchar_t* wszFormat, int n1, int n2, int n3, int n4, int n5)
{
    CLastErrorKeeper keep;
    if (!wszFormat || !g_pSink->IsAvailable())
        return 0;
    // A decimal int takes at most 11 characters, as in -2147483648, so five need up to 55 of the
    // 64 extra units. Wider fields are covered by the measuring.
    return WriteFormatted(wAttribute, wcslen(wszFormat) + 64, wszFormat, n1, n2, n3, n4, n5);
}

int CConsole::WriteColoredFws(WORD wAttribute, const wchar_t* wszFormat, const wchar_t* wsz1, const wchar_t* wsz2,
                              const wchar_t* wsz3, const wchar_t* wsz4, const wchar_t* wsz5)
{
    CLastErrorKeeper keep;
    if (!wszFormat || !g_pSink->IsAvailable())
        return 0;
    // A NULL argument counts as length 0 and is passed as an empty string, so a string specifier
    // prints nothing for it.
    size_t nCapacity = wcslen(wszFormat) + SafeLen(wsz1) + SafeLen(wsz2) + SafeLen(wsz3) + SafeLen(wsz4) +
                       SafeLen(wsz5) + 1;
    return WriteFormatted(wAttribute, nCapacity, wszFormat, OrEmpty(wsz1), OrEmpty(wsz2), OrEmpty(wsz3),
                          OrEmpty(wsz4), OrEmpty(wsz5));
}

int CConsole::WriteColoredFts(WORD wAttribute, const wchar_t* wszFormat, const char* sz1, const char* sz2,
                              const char* sz3, const char* sz4, const char* sz5)
{
    CLastErrorKeeper keep;
    if (!wszFormat || !g_pSink->IsAvailable())
        return 0;
    // The arguments reach the format as wide strings, so it must use specifiers such as %ls. The
    // widened copies have to live until WriteFormatted returns, because only their pointers are
    // passed.
    std::wstring w1 = Widen(sz1), w2 = Widen(sz2), w3 = Widen(sz3), w4 = Widen(sz4), w5 = Widen(sz5);
    size_t nCapacity = wcslen(wszFormat) + w1.size() + w2.size() + w3.size() + w4.size() + w5.size() + 1;
    return WriteFormatted(wAttribute, nCapacity, wszFormat, w1.c_str(), w2.c_str(), w3.c_str(), w4.c_str(),
                          w5.c_str());
}

// Writes the caller's line with the code in it, then the system's message for that code in the
// error colour, whatever wAttribute is.
int CConsole::WriteColoredFdw(WORD wAttribute, const wchar_t* wszFormat, DWORD dwCode)
{
    CLastErrorKeeper keep;
    if (!wszFormat || !g_pSink->IsAvailable())
        return 0;
    // The cast keeps the bits: 0x80004005 prints as 80004005 with %x but as -2147467259 with %d.
    int n = WriteColoredFi(wAttribute, wszFormat, (int)dwCode, 0, 0, 0, 0);
    wchar_t* wszSystem = NULL;
    // With ALLOCATE_BUFFER the function stores the address of a buffer it allocates itself, hence
    // the cast of the pointer's address and the LocalFree below. IGNORE_INSERTS leaves
    // placeholders such as %1 in the text, as no arguments are supplied.
    DWORD dwLen = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS |
                                       FORMAT_MESSAGE_FROM_SYSTEM,
                                   NULL, dwCode, LANG_USER_DEFAULT, (LPWSTR)&wszSystem, 0, NULL);
    if (dwLen > 0 && wszSystem) {
        WriteColored(QUOR_COLOR_ERROR, wszSystem);
        // Adds the length of the message, not the count that the sink reported.
        n += (int)dwLen;
    } else {
        static const wchar_t wszUnknown[] = L"!!!unable-to-determine-error-message!!!\n";
        WriteColored(QUOR_COLOR_ERROR, wszUnknown);
        n += (int)(sizeof(wszUnknown) / sizeof(wchar_t) - 1);
    }
    ::LocalFree(wszSystem);
    return n;
}

int CLoggingHelper::GetDebugLevel() { return g_nDebugLevel; }

bool CLoggingHelper::SetDebugLevel(int nLevel)
{
    // A level outside 0 to 5 is refused and the current one stays.
    if (nLevel < 0 || nLevel > 5)
        return false;
    g_nDebugLevel = nLevel;
    return true;
}

const wchar_t* CLoggingHelper::GetDebugLevelName()
{
    // Read once, so the range test and the index use the same value.
    int n = g_nDebugLevel;
    return g_awszLevelNames[(n >= 0 && n <= 5) ? n : 6];
}

} // namespace Quor

using namespace Quor;

QUOR_API int CConsole_WriteError(const wchar_t* wszText) { return CConsole::WriteColored(QUOR_COLOR_ERROR, wszText); }

QUOR_API int CConsole_WriteErrorFdw(const wchar_t* wszFormat, DWORD dwCode)
{
    return CConsole::WriteColoredFdw(QUOR_COLOR_ERROR, wszFormat, dwCode);
}

QUOR_API int CConsole_WriteInformation(const wchar_t* wszText)
{
    return CConsole::WriteColored(QUOR_COLOR_INFORMATION, wszText);
}

QUOR_API int CConsole_WriteMessage(const wchar_t* wszText)
{
    return CConsole::WriteColored(QUOR_COLOR_MESSAGE, wszText);
}

QUOR_API int CConsole_WriteMessageFi(const wchar_t* wszFormat, int n1, int n2, int n3, int n4, int n5)
{
    return CConsole::WriteColoredFi(QUOR_COLOR_MESSAGE, wszFormat, n1, n2, n3, n4, n5);
}

QUOR_API int CConsole_WriteMessageFts(const wchar_t* wszFormat, const char* sz1, const char* sz2, const char* sz3,
                                      const char* sz4, const char* sz5)
{
    return CConsole::WriteColoredFts(QUOR_COLOR_MESSAGE, wszFormat, sz1, sz2, sz3, sz4, sz5);
}

QUOR_API int CConsole_WriteMessageFws(const wchar_t* wszFormat, const wchar_t* wsz1, const wchar_t* wsz2,
                                      const wchar_t* wsz3, const wchar_t* wsz4, const wchar_t* wsz5)
{
    return CConsole::WriteColoredFws(QUOR_COLOR_MESSAGE, wszFormat, wsz1, wsz2, wsz3, wsz4, wsz5);
}

QUOR_API int CConsole_WriteWarning(const wchar_t* wszText)
{
    return CConsole::WriteColored(QUOR_COLOR_WARNING, wszText);
}

QUOR_API int CLoggingHelper_GetDebugLevel() { return CLoggingHelper::GetDebugLevel(); }

QUOR_API BOOLEAN CLoggingHelper_SetDebugLevel(int nLevel) { return CLoggingHelper::SetDebugLevel(nLevel); }

// The result points into a static table and must not be freed, unlike the copy returned by the
// next function.
QUOR_API const wchar_t* CLoggingHelper_GetDebugLevelName() { return CLoggingHelper::GetDebugLevelName(); }

// Returns a copy that the caller must release with CoTaskMemFree, or NULL when memory runs out.
QUOR_API wchar_t* CLoggingHelper_GetCoDebugLevelName()
{
    const wchar_t* wszName = CLoggingHelper::GetDebugLevelName();
    // The terminator is included: ERROR takes (5 + 1) * 2 = 12 bytes.
    size_t nBytes = (wcslen(wszName) + 1) * sizeof(wchar_t);
    wchar_t* wszCopy = (wchar_t*)::CoTaskMemAlloc(nBytes);
    if (wszCopy)
        memcpy(wszCopy, wszName, nBytes);
    return wszCopy;
}
