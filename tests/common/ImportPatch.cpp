/*
 * Redirects an imported function by finding its slot in the executable's own import address table
 * and overwriting the pointer there until the patch is destroyed. Calls from other modules, or
 * through GetProcAddress, do not pass through that slot. Patches on the same slot must end in
 * reverse order, as each puts back what it found. CDeleteObjectWatch keeps its state in globals
 * because its replacement is a plain function without an object, so only one watch should live at
 * a time.
 */
#include "tests/common/ImportPatch.h"

#include <cstring>

namespace QuorTest {

namespace {

// The import address table entry of szDll!szFunction in the running program, or NULL.
void** FindImportEntry(const char* szDll, const char* szFunction)
{
    BYTE* pBase = reinterpret_cast<BYTE*>(::GetModuleHandleW(NULL));
    const IMAGE_DOS_HEADER* pDos = reinterpret_cast<const IMAGE_DOS_HEADER*>(pBase);
    const IMAGE_NT_HEADERS* pNt = reinterpret_cast<const IMAGE_NT_HEADERS*>(pBase + pDos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir = pNt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (dir.VirtualAddress == 0)
        return NULL;
    for (const IMAGE_IMPORT_DESCRIPTOR* pImport =
             reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(pBase + dir.VirtualAddress);
         pImport->Name != 0; ++pImport) {
        // Without OriginalFirstThunk there are no names to search, since the loader has
        // overwritten the FirstThunk entries with addresses.
        if (_stricmp(reinterpret_cast<const char*>(pBase + pImport->Name), szDll) != 0 ||
            pImport->OriginalFirstThunk == 0)
            continue;
        const IMAGE_THUNK_DATA* pNames = reinterpret_cast<const IMAGE_THUNK_DATA*>(pBase + pImport->OriginalFirstThunk);
        IMAGE_THUNK_DATA* pEntries = reinterpret_cast<IMAGE_THUNK_DATA*>(pBase + pImport->FirstThunk);
        // The two tables run in parallel, so the position of a name is also the position of its
        // address slot.
        for (; pNames->u1.AddressOfData != 0; ++pNames, ++pEntries) {
            if (IMAGE_SNAP_BY_ORDINAL(pNames->u1.Ordinal))
                continue;
            const IMAGE_IMPORT_BY_NAME* pName =
                reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(pBase + pNames->u1.AddressOfData);
            if (strcmp(reinterpret_cast<const char*>(pName->Name), szFunction) == 0)
                return reinterpret_cast<void**>(&pEntries->u1.Function);
        }
    }
    return NULL;
}

void WriteEntry(void** ppEntry, void* pValue)
{
    DWORD dwOld = 0;
    if (::VirtualProtect(ppEntry, sizeof(void*), PAGE_READWRITE, &dwOld)) {
        *ppEntry = pValue;
        ::VirtualProtect(ppEntry, sizeof(void*), dwOld, &dwOld);
    }
}

typedef BOOL(WINAPI* DeleteObjectProc)(HGDIOBJ);
DeleteObjectProc g_pfnDeleteObject = NULL;
std::vector<HGDIOBJ> g_deletedAgain;

} // namespace

CImportPatch::CImportPatch(const char* szDll, const char* szFunction, void* pReplacement)
    : _ppEntry(FindImportEntry(szDll, szFunction)), _pOriginal(NULL)
{
    if (_ppEntry) {
        _pOriginal = *_ppEntry;
        WriteEntry(_ppEntry, pReplacement);
    }
}

CImportPatch::~CImportPatch()
{
    if (_ppEntry)
        WriteEntry(_ppEntry, _pOriginal);
}

CDeleteObjectWatch::CDeleteObjectWatch() : _patch("gdi32.dll", "DeleteObject", reinterpret_cast<void*>(&Watch))
{
    g_pfnDeleteObject = reinterpret_cast<DeleteObjectProc>(_patch.GetOriginal());
    g_deletedAgain.clear();
}

CDeleteObjectWatch::~CDeleteObjectWatch() { g_pfnDeleteObject = NULL; }

const std::vector<HGDIOBJ>& CDeleteObjectWatch::GetDeletedAgain() const { return g_deletedAgain; }

BOOL WINAPI CDeleteObjectWatch::Watch(HGDIOBJ hObject)
{
    // Asked before the call goes on, since a handle deleted now for the first time would also give
    // 0 afterwards.
    if (hObject && ::GetObjectType(hObject) == 0)
        g_deletedAgain.push_back(hObject);
    // The saved pointer bypasses the patched entry; calling DeleteObject by name here would come
    // back to Watch without end.
    return g_pfnDeleteObject ? g_pfnDeleteObject(hObject) : FALSE;
}

} // namespace QuorTest
