/*
 * Turns the Windows version into one cached number and, by a separate route, into its single
 * parts. GetOsVersion encodes the record from the first query and turns to the second when the
 * number is above 6.1; both are reached through replaceable pointers. DetectVersion uses neither
 * the pointers nor the cache: it tries candidate values with VerifyVersionInfoW until one is
 * confirmed.
 */
#include "QUOR/SystemInfo.h"

#include "QUOR/QUOR.h"
#include "QUOR/StringEx.h"

#include <cstring>

namespace Quor {

namespace {

typedef LONG(WINAPI* PFN_RtlGetVersion)(OSVERSIONINFOEXW*);

float g_fOsVersion = 0.0f;
CSystemInfo::VersionQuery g_pfnVersionEx = &CSystemInfo::QueryVersionEx;
CSystemInfo::VersionQuery g_pfnKernel = &CSystemInfo::QueryKernelVersion;

// The size field must be set again after each clearing, because Windows reads it to tell which
// form of the record it was given.
void ZeroRecord(OSVERSIONINFOEXW* pInfo)
{
    memset(pInfo, 0, sizeof(*pInfo));
    pInfo->dwOSVersionInfoSize = sizeof(OSVERSIONINFOEXW);
}

// A 6.1 workstation gives 6 + 0.1 = 6.1 and a 6.1 server 6.05, so a server sorts just below the
// workstation of the same version.
float VersionOf(const OSVERSIONINFOEXW& info)
{
    float v = (float)info.dwMajorVersion * 1.0f + (float)info.dwMinorVersion * 0.1f;
    if (info.wProductType != VER_NT_WORKSTATION)
        v -= 0.05f;
    return v;
}

// Fields outside dwTypeMask get no condition and are not compared, so callers may leave them zero.
bool VerifyEqual(OSVERSIONINFOEXW* pInfo, DWORD dwTypeMask)
{
    DWORDLONG mask = 0;
    if (dwTypeMask & VER_MAJORVERSION)
        mask = VerSetConditionMask(mask, VER_MAJORVERSION, VER_EQUAL);
    if (dwTypeMask & VER_MINORVERSION)
        mask = VerSetConditionMask(mask, VER_MINORVERSION, VER_EQUAL);
    if (dwTypeMask & VER_PRODUCT_TYPE)
        mask = VerSetConditionMask(mask, VER_PRODUCT_TYPE, VER_EQUAL);
    if (dwTypeMask & VER_SERVICEPACKMAJOR)
        mask = VerSetConditionMask(mask, VER_SERVICEPACKMAJOR, VER_EQUAL);
    return VerifyVersionInfoW(pInfo, dwTypeMask, mask) != FALSE;
}

} // namespace

static_assert(sizeof(OSVERSIONINFOEXW) == 284, "version record size");

BOOL CSystemInfo::QueryVersionEx(OSVERSIONINFOEXW* pInfo)
{
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#endif
    return GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(pInfo));
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
}

BOOL CSystemInfo::QueryKernelVersion(OSVERSIONINFOEXW* pInfo)
{
    // The load adds a reference to a module that is already in the process; FreeLibrary below
    // gives back just that reference.
    HMODULE hNtDll = LoadLibraryW(L"ntdll.dll");
    if (!hNtDll)
        return FALSE;
    BOOL bFound = FALSE;
    PFN_RtlGetVersion pfn =
        reinterpret_cast<PFN_RtlGetVersion>(reinterpret_cast<void*>(GetProcAddress(hNtDll, "RtlGetVersion")));
    if (pfn) {
        ZeroRecord(pInfo);
        pfn(pInfo);
        bFound = TRUE;
    }
    FreeLibrary(hNtDll);
    return bFound;
}

void CSystemInfo::SetVersionQueries(VersionQuery pfnVersionEx, VersionQuery pfnKernel)
{
    g_pfnVersionEx = pfnVersionEx ? pfnVersionEx : &CSystemInfo::QueryVersionEx;
    g_pfnKernel = pfnKernel ? pfnKernel : &CSystemInfo::QueryKernelVersion;
    // Without this the next GetOsVersion would still return the number from the former queries.
    g_fOsVersion = 0.0f;
}

void CSystemInfo::ResetCache() { g_fOsVersion = 0.0f; }

float CSystemInfo::GetOsVersion()
{
    // Zero means not asked yet. A failed first query encodes as 0 - 0.05 = -0.05, so that outcome
    // is cached too.
    if (g_fOsVersion != 0.0f)
        return g_fOsVersion;
    OSVERSIONINFOEXW info;
    ZeroRecord(&info);
    if (!g_pfnVersionEx(&info)) {
        // A failed query leaves the record zeroed (product type 0: no workstation).
        ZeroRecord(&info);
    }
    // Stored in single precision before it is compared, so 6.1 is not above 6.1.
    volatile float v = VersionOf(info);
    g_fOsVersion = v;
    // A 6.2 server gives 6.15 and still asks the kernel query; a 6.1 server gives 6.05 and does
    // not. If the kernel query fails, the first number stays.
    if (g_fOsVersion > 6.1f) {
        OSVERSIONINFOEXW kernel;
        ZeroRecord(&kernel);
        if (g_pfnKernel(&kernel))
            g_fOsVersion = VersionOf(kernel);
    }
    return g_fOsVersion;
}

// Each output may be NULL, and none is written when the result is false. On a 6.1 workstation with
// service pack 1, major 6 matches, minor 0 fails, minor 1 matches, then the product type and
// service pack are probed separately.
bool CSystemInfo::DetectVersion(DWORD* pdwMajor, DWORD* pdwMinor, WORD* pwServicePackMajor, BYTE* pbProductType)
{
    OSVERSIONINFOEXW info;
    for (DWORD dwMajor = 6; dwMajor <= 10; ++dwMajor) {
        ZeroRecord(&info);
        info.dwMajorVersion = dwMajor;
        if (!VerifyEqual(&info, VER_MAJORVERSION))
            continue;
        for (DWORD dwMinor = 0; dwMinor <= 5; ++dwMinor) {
            ZeroRecord(&info);
            info.dwMinorVersion = dwMinor;
            if (!VerifyEqual(&info, VER_MINORVERSION))
                continue;
            if (pdwMajor)
                *pdwMajor = dwMajor;
            if (pdwMinor)
                *pdwMinor = dwMinor;
            BYTE bType = 0;
            const BYTE types[] = {VER_NT_WORKSTATION, VER_NT_SERVER, VER_NT_DOMAIN_CONTROLLER};
            for (BYTE t : types) {
                ZeroRecord(&info);
                info.wProductType = t;
                if (VerifyEqual(&info, VER_PRODUCT_TYPE)) {
                    bType = t;
                    break;
                }
            }
            if (pbProductType)
                *pbProductType = bType;
            // If none of 0 to 4 matches, the caller's value stays as it was, whereas an unmatched
            // product type is stored as 0.
            for (WORD wSp = 0; wSp <= 4; ++wSp) {
                ZeroRecord(&info);
                info.wServicePackMajor = wSp;
                if (VerifyEqual(&info, VER_SERVICEPACKMAJOR)) {
                    if (pwServicePackMajor)
                        *pwServicePackMajor = wSp;
                    break;
                }
            }
            return true;
        }
    }
    return false;
}

} // namespace Quor

using namespace Quor;

// The version text is a literal, so the caller gets a task-allocator copy that it can free.
QUOR_API wchar_t* CSystemInfo_GetCoVersion()
{
    return CString::CoCopy(CSystemInfo::GetVersion());
}

QUOR_API float CSystemInfo_GetOsVersion() { return CSystemInfo::GetOsVersion(); }
