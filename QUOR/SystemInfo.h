// SystemInfo.h - the library's version text and the operating system's version as one number.
#pragma once

#include <windows.h>

namespace Quor {

class CSystemInfo {
public:
    // Fills a version record; true on success.
    typedef BOOL (*VersionQuery)(OSVERSIONINFOEXW* pInfo);

    static const wchar_t* GetVersion() { return L"0.5"; }

    // major + minor * 0.1, less 0.05 for a non-workstation product, in single precision; queried
    // once and cached. Above 6.1 the kernel's own version call, which does not understate the
    // version, gives the answer where it is available.
    static float GetOsVersion();

    // Probes the running system with VerifyVersionInfoW (majors 6 to 10, minors 0 to 5); true
    // and the values stored when a pair matches.
    static bool DetectVersion(DWORD* pdwMajor, DWORD* pdwMinor, WORD* pwServicePackMajor, BYTE* pbProductType);

    // The system's version query (GetVersionExW) and the kernel's (RtlGetVersion; FALSE when
    // unavailable).
    static BOOL QueryVersionEx(OSVERSIONINFOEXW* pInfo);
    static BOOL QueryKernelVersion(OSVERSIONINFOEXW* pInfo);

    // For tests: replace the two queries (NULL restores the system's) and clear the cache.
    static void SetVersionQueries(VersionQuery pfnVersionEx, VersionQuery pfnKernel);
    static void ResetCache();
};

} // namespace Quor
