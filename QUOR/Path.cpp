/*
 * Splits paths at the last backslash and picks a directory for user preferences: the executable's
 * own if a probe file can be created there, otherwise the value of APPDATA. Results are registered
 * global blocks made by NewBlock and given back through FreeResult. The exported functions at the
 * end pass such results through CoFromGlobal.
 */
#include "QUOR/Path.h"

#include "QUOR/AllocationRegistry.h"
#include "QUOR/QUOR.h"
#include "QUOR/String.h"
#include "QUOR/StringEx.h"

#include <cstdio>
#include <cwchar>

namespace Quor {

const wchar_t* const CPath::kProbeFileName = L"TEST-ACCESS.TXT";

namespace {

// Serves both as the buffer size and as the truncation test in ResolvePreferencesPath, so the two
// must stay equal: 259 characters is the longest module path accepted.
const DWORD kModulePathChars = 260;
const DWORD kEnvChars = 260;

const wchar_t* FindLastBackslash(const wchar_t* wszPath) { return wcsrchr(wszPath, L'\\'); }

// Creates the file only when it does not exist; the system deletes it when the handle closes.
bool TryCreateProbe(const wchar_t* wszPath, DWORD* pdwError)
{
    HANDLE h = CreateFileW(wszPath, GENERIC_WRITE, 0, NULL, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, NULL);
    // The error is stored only on failure; after success *pdwError keeps the caller's value.
    if (h == INVALID_HANDLE_VALUE) {
        *pdwError = GetLastError();
        return false;
    }
    CloseHandle(h);
    return true;
}

} // namespace

wchar_t* CPath::NewBlock(const wchar_t* wszText, size_t nChars)
{
    return static_cast<wchar_t*>(QUOR_REGISTER_GLOBAL(ConvenientWString::Left(wszText, static_cast<unsigned>(nChars))));
}

void CPath::FreeResult(wchar_t* wszResult) { QUOR_FREE_GLOBAL(wszResult); }

wchar_t* CPath::GetDirectoryName(const wchar_t* wszPath)
{
    if (!wszPath || !*wszPath)
        return NULL;
    const wchar_t* pLast = FindLastBackslash(wszPath);
    if (!pLast)
        return NULL;
    // For C:\Tools\app.exe the last backslash is at index 8, so C:\Tools is copied; C:\app.exe
    // gives C: without a backslash.
    return NewBlock(wszPath, (size_t)(pLast - wszPath));
}

wchar_t* CPath::GetFileName(const wchar_t* wszPath)
{
    if (!wszPath || !*wszPath)
        return NULL;
    const wchar_t* pLast = FindLastBackslash(wszPath);
    // A path ending in a backslash gives the empty text, not NULL.
    const wchar_t* pName = pLast ? pLast + 1 : wszPath;
    return NewBlock(pName, wcslen(pName));
}

bool CPath::ProbeDirectoryWritable(const wchar_t* wszDirectory)
{
    if (!wszDirectory)
        return false;
    size_t nDir = wcslen(wszDirectory);
    // The longest suffix is a separator, TEST-ACCESS-, ten digits, a dash, one digit and .TXT: 29
    // characters plus the terminator, well within 64.
    size_t nCap = nDir + 64;
    wchar_t* wszProbe = (wchar_t*)GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, nCap * sizeof(wchar_t));
    if (!wszProbe)
        return false;
    bool bWritable = false;
    DWORD dwError = 0;
    _snwprintf(wszProbe, nCap - 1, L"%ls%lc%ls", wszDirectory, DirectorySeparatorChar(), kProbeFileName);
    if (TryCreateProbe(wszProbe, &dwError)) {
        bWritable = true;
    } else if (dwError == ERROR_FILE_EXISTS || dwError == ERROR_ALREADY_EXISTS) {
        // A file of the probe's name is there already: it is not ours, so it stays untouched,
        // and a name of our own answers the question instead.
        for (unsigned n = 0; n < 8 && !bWritable; ++n) {
            // Only a name collision moves on to the next n; another error ends the loop with
            // false.
            _snwprintf(wszProbe, nCap - 1, L"%ls%lcTEST-ACCESS-%lu-%u.TXT", wszDirectory, DirectorySeparatorChar(),
                       GetCurrentProcessId(), n);
            dwError = 0;
            if (TryCreateProbe(wszProbe, &dwError))
                bWritable = true;
            else if (dwError != ERROR_FILE_EXISTS && dwError != ERROR_ALREADY_EXISTS)
                break;
        }
    }
    GlobalFree(wszProbe);
    return bWritable;
}

wchar_t* CPath::GetUserPreferencesPath()
{
    // Without this buffer the executable's directory is skipped and APPDATA decides.
    wchar_t* wszModule = (wchar_t*)GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, kModulePathChars * sizeof(wchar_t));
    if (!wszModule)
        return ResolvePreferencesPath(NULL, 0);
    DWORD n = GetModuleFileNameW(NULL, wszModule, kModulePathChars);
    wchar_t* wszResult = ResolvePreferencesPath(wszModule, n);
    GlobalFree(wszModule);
    return wszResult;
}

wchar_t* CPath::ResolvePreferencesPath(const wchar_t* wszModulePath, DWORD nModuleChars)
{
    // A path that fills the whole buffer is truncated: no usable directory.
    if (wszModulePath && nModuleChars > 0 && nModuleChars < kModulePathChars) {
        wchar_t* wszDir = GetDirectoryName(wszModulePath);
        if (wszDir && ProbeDirectoryWritable(wszDir))
            return wszDir;
        // An accepted directory has already passed to the caller; a rejected one is released
        // before falling back.
        FreeResult(wszDir);
    }

    wchar_t wszEnv[kEnvChars];
    // A return of 0 means failure or an empty value, and only the last error tells them apart, so
    // a stale code must be cleared first.
    SetLastError(ERROR_SUCCESS);
    DWORD n = GetEnvironmentVariableW(L"APPDATA", wszEnv, kEnvChars);
    if (n == 0) {
        // Not set (or set to nothing): the empty text.
        DWORD dwError = GetLastError();
        return dwError == ERROR_ENVVAR_NOT_FOUND || dwError == ERROR_SUCCESS ? NewBlock(L"", 0) : NULL;
    }
    // When the buffer is too small, n is the size needed including the terminator: a value of 259
    // characters returns 259 and fits, one of 260 returns 261.
    if (n >= kEnvChars)
        return NULL; // the value does not fit
    return NewBlock(wszEnv, n);
}

} // namespace Quor

using namespace Quor;

QUOR_API wchar_t CPath_DirectorySeparatorChar() { return CPath::DirectorySeparatorChar(); }
QUOR_API wchar_t CPath_AltDirectorySeparatorChar() { return CPath::AltDirectorySeparatorChar(); }
QUOR_API wchar_t CPath_PathSeparator() { return CPath::PathSeparator(); }
QUOR_API wchar_t CPath_VolumeSeparatorChar() { return CPath::VolumeSeparatorChar(); }

QUOR_API wchar_t* CPath_GetCoDirectoryName(const wchar_t* wszPath)
{
    return CoFromGlobal(CPath::GetDirectoryName(wszPath));
}

QUOR_API wchar_t* CPath_GetCoFileName(const wchar_t* wszPath) { return CoFromGlobal(CPath::GetFileName(wszPath)); }

QUOR_API wchar_t* CPath_GetCoUserPreferencesPath() { return CoFromGlobal(CPath::GetUserPreferencesPath()); }
