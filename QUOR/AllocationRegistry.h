// AllocationRegistry.h - process-wide record of live heap objects and GlobalAlloc blocks.
#pragma once

#include <map>
#include <string>

namespace Quor {

// Where the registry's report lines go (the C run time's standard output by default) and where
// the leak report's prompt reads its answer (standard input by default).
class IStdioSink {
public:
    virtual ~IStdioSink() {}
    virtual void Write(const char* szText) = 0;
    // Reads standard input up to the end of a line: true when a line was read, false at the end
    // of input or when no input is available.
    virtual bool ReadLine() = 0;
};

class CAllocationRegistry {
public:
    struct Record {
        std::string strFile;
        int nLine;
    };

    static CAllocationRegistry& Instance();

    static void* RegisterRecentAlloc(void* p, const char* szFile, int nLine);
    static void UnregisterRecentFree(void* p, const char* szFile, int nLine);
    static void* RegisterGlobalAlloc(void* p, const char* szFile, int nLine);
    static void* UnregisterGlobalFree(void* p, const char* szFile, int nLine);
    static int CheckForMemoryLeaks();
    // GlobalFree of a registered block followed by its removal from the registry; NULL is ignored.
    static void FreeGlobal(void* p, const char* szFile, int nLine);

    // The file-name part of a source path: behind the last '\\' or '/'.
    static const char* GetFileNamePart(const char* szPath);

    // Counts of live records, for diagnostics and tests.
    static size_t GetObjectCount();
    static size_t GetBlockCount();
    static bool IsObjectRegistered(const void* p);
    static bool IsBlockRegistered(const void* p);

    static IStdioSink* SetStdioSink(IStdioSink* pSink);

private:
    CAllocationRegistry() {}
    typedef std::map<unsigned long, Record> RecordMap;
    static void Report(RecordMap& map, const char* szHeader, const char* szLine);
    // Records p (NULL is ignored) / removes its record, writing a szFailure line when it has none.
    static void Enter(RecordMap& map, void* p, const char* szFile, int nLine);
    static void Erase(RecordMap& map, const char* szFailure, void* p, const char* szFile, int nLine);
    RecordMap _objects;
    RecordMap _blocks;
};

} // namespace Quor

// Registers a new object or block with the caller's file and line.
#define QUOR_REGISTER_NEW(p) ::Quor::CAllocationRegistry::RegisterRecentAlloc((p), __FILE__, __LINE__)
#define QUOR_UNREGISTER_DELETE(p) ::Quor::CAllocationRegistry::UnregisterRecentFree((p), __FILE__, __LINE__)
#define QUOR_REGISTER_GLOBAL(p) ::Quor::CAllocationRegistry::RegisterGlobalAlloc((p), __FILE__, __LINE__)
#define QUOR_UNREGISTER_GLOBAL(p) ::Quor::CAllocationRegistry::UnregisterGlobalFree((p), __FILE__, __LINE__)
#define QUOR_FREE_GLOBAL(p) ::Quor::CAllocationRegistry::FreeGlobal((p), __FILE__, __LINE__)
