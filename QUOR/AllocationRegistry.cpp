/*
 * Keeps one map of live objects and one of GlobalAlloc blocks, keyed by address and holding the
 * file name and line that registered each. The exported functions at the end forward to static
 * methods, which share the one instance. Registering enters a record, unregistering removes it and
 * prints a line when there was none, and the leak check prints what is left and then waits for a
 * line of input. Printed lines pass through a replaceable sink.
 */
#include "QUOR/AllocationRegistry.h"

#include <windows.h>
#include "QUOR/Console.h"
#include "QUOR/QUOR.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace Quor {

namespace {

class CCrtStdioSink : public IStdioSink {
public:
    void Write(const char* szText) override
    {
        fputs(szText, stdout);
        // Flushed at once so that the prompt is visible before ReadLine blocks, even when standard
        // output is buffered.
        fflush(stdout);
    }
    bool ReadLine() override
    {
        // An int, because fgetc must return EOF as a value distinct from the byte 0xFF.
        int c;
        bool bAny = false;
        while ((c = fgetc(stdin)) != EOF) {
            bAny = true;
            if (c == '\n')
                return true;
        }
        // A last line without its end still counts as read.
        return bAny;
    }
};

CCrtStdioSink g_defaultStdio;
IStdioSink* g_pStdio = &g_defaultStdio;

// Formats one report line for the sink; text beyond 1023 characters is cut.
void WriteLine(const char* szFormat, ...)
{
    char szBuf[1024];
    va_list args;
    va_start(args, szFormat);
    vsnprintf(szBuf, sizeof(szBuf), szFormat, args);
    va_end(args);
    szBuf[sizeof(szBuf) - 1] = '\0';
    g_pStdio->Write(szBuf);
}

// Entering, erasing and lookup must all form the key here, or a record would not be found again.
unsigned long Key(const void* p) { return (unsigned long)(ULONG_PTR)p; }

} // namespace

CAllocationRegistry& CAllocationRegistry::Instance()
{
    // Made on first use and never destroyed: objects may be unregistered during unloading.
    static CAllocationRegistry* s_pInstance = new CAllocationRegistry();
    return *s_pInstance;
}

// NULL restores the default sink. The registry does not own the sink, so it must stay alive until
// it is replaced; the returned old one lets a caller put it back.
IStdioSink* CAllocationRegistry::SetStdioSink(IStdioSink* pSink)
{
    IStdioSink* pOld = g_pStdio;
    g_pStdio = pSink ? pSink : &g_defaultStdio;
    return pOld;
}

const char* CAllocationRegistry::GetFileNamePart(const char* szPath)
{
    if (!szPath || !*szPath)
        return szPath;
    // Paths may mix both separators, so the later one decides: in C:\src/a.cpp the slash at index
    // 6 lies behind the backslash at index 2, which gives a.cpp. Without a separator the whole
    // path is returned.
    const char* szBack = strrchr(szPath, '\\');
    const char* szSlash = strrchr(szPath, '/');
    const char* szLast = szBack > szSlash ? szBack : szSlash;
    return szLast ? szLast + 1 : szPath;
}

void CAllocationRegistry::Enter(RecordMap& map, void* p, const char* szFile, int nLine)
{
    if (p) {
        const char* szName = GetFileNamePart(szFile);
        // An address registered again replaces its record, so the latest place counts. A NULL name
        // becomes an empty string because std::string cannot be built from NULL.
        map[Key(p)] = Record{szName ? szName : "", nLine};
    }
}

void CAllocationRegistry::Erase(RecordMap& map, const char* szFailure, void* p, const char* szFile, int nLine)
{
    // Erasing returns the number of records removed, so unregistering the same address twice
    // prints the failure line the second time.
    if (p && map.erase(Key(p)) == 0) {
        const char* szName = GetFileNamePart(szFile);
        WriteLine("%s: %d - line: %5d - file: %s\r\n", szFailure, (int)(LONG_PTR)p, nLine, szName ? szName : "");
    }
}

// Returns p unchanged, so the call can be wrapped around the allocating expression.
void* CAllocationRegistry::RegisterRecentAlloc(void* p, const char* szFile, int nLine)
{
    Enter(Instance()._objects, p, szFile, nLine);
    return p;
}

void CAllocationRegistry::UnregisterRecentFree(void* p, const char* szFile, int nLine)
{
    Erase(Instance()._objects, "delete-failed", p, szFile, nLine);
}

void* CAllocationRegistry::RegisterGlobalAlloc(void* p, const char* szFile, int nLine)
{
    Enter(Instance()._blocks, p, szFile, nLine);
    return p;
}

void* CAllocationRegistry::UnregisterGlobalFree(void* p, const char* szFile, int nLine)
{
    Erase(Instance()._blocks, "free-failed", p, szFile, nLine);
    return p;
}

void CAllocationRegistry::FreeGlobal(void* p, const char* szFile, int nLine)
{
    if (p) {
        ::GlobalFree(p);
        // Only the address is used here, as a key; the block itself no longer exists.
        UnregisterGlobalFree(p, szFile, nLine);
    }
}

// szHeader must take one int, and szLine the running number, address, line and file name in this
// order. The records stay in the map.
void CAllocationRegistry::Report(RecordMap& map, const char* szHeader, const char* szLine)
{
    WriteLine(szHeader, (int)map.size());
    int nNumber = 1;
    for (RecordMap::const_iterator it = map.begin(); it != map.end(); ++it, ++nNumber) {
        char szLineNo[8];
        snprintf(szLineNo, sizeof(szLineNo), "%d", it->second.nLine);
        CConsole::DebugOutputA(it->second.strFile.c_str());
        CConsole::DebugOutputA(szLineNo);
        WriteLine(szLine, nNumber, (int)it->first, it->second.nLine, it->second.strFile.c_str());
    }
}

// Returns 0 when nothing is left, 1 when records remain and a line was read, and -1 when they
// remain but input has ended. A second call reports the same records again.
int CAllocationRegistry::CheckForMemoryLeaks()
{
    CAllocationRegistry& r = Instance();
    if (!r._objects.empty())
        Report(r._objects, "Fond %d remaining global object(s).\r\n",
               "%3d - remaining-object: %d - line: %5d - file: %s\r\n");
    if (!r._blocks.empty())
        Report(r._blocks, "Fond %d remaining global handle(s).\r\n",
               "%3d - remaining-handle: %d - line: %5d - file: %s\r\n");
    if (r._objects.empty() && r._blocks.empty())
        return 0;
    WriteLine("Please press return.\r\n");
    return g_pStdio->ReadLine() ? 1 : -1;
}

size_t CAllocationRegistry::GetObjectCount() { return Instance()._objects.size(); }
size_t CAllocationRegistry::GetBlockCount() { return Instance()._blocks.size(); }
bool CAllocationRegistry::IsObjectRegistered(const void* p) { return Instance()._objects.count(Key(p)) != 0; }
bool CAllocationRegistry::IsBlockRegistered(const void* p) { return Instance()._blocks.count(Key(p)) != 0; }

} // namespace Quor

using Quor::CAllocationRegistry;

QUOR_API void* RegisterRecentAlloc(void* p, const char* szFile, int nLine)
{
    return CAllocationRegistry::RegisterRecentAlloc(p, szFile, nLine);
}

QUOR_API void UnregisterRecentFree(void* p, const char* szFile, int nLine)
{
    CAllocationRegistry::UnregisterRecentFree(p, szFile, nLine);
}

QUOR_API void* RegisterGlobalAlloc(void* p, const char* szFile, int nLine)
{
    return CAllocationRegistry::RegisterGlobalAlloc(p, szFile, nLine);
}

QUOR_API void* UnregisterGlobalFree(void* p, const char* szFile, int nLine)
{
    return CAllocationRegistry::UnregisterGlobalFree(p, szFile, nLine);
}

QUOR_API int CheckForMemoryLeaks() { return CAllocationRegistry::CheckForMemoryLeaks(); }
