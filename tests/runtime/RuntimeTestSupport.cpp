/*
 * Support for tests that need UTF-16 bytes, task-allocator strings or a fresh process.
 * CopyProgramTo makes a runnable copy in a directory, RunChild starts it with a single test
 * selected, and ChildScenario lets that child confirm why it was started. The scenario travels
 * through the environment and the verdict comes back as the exit code, which is 0 when the
 * selected test did not fail.
 */
#include "tests/runtime/RuntimeTestSupport.h"

#include "tests/common/TestSupport.h"

#include <objbase.h>

#include <cstdlib>

namespace RuntimeTest {

std::string Utf16Bytes(const std::wstring& str)
{
    std::string strBytes;
    for (wchar_t c : str) {
        // The low byte goes first: U+20AC becomes AC 20. Neither a byte order mark nor a
        // terminator is added.
        strBytes += (char)(c & 0xFF);
        strBytes += (char)((c >> 8) & 0xFF);
    }
    return strBytes;
}

std::wstring TakeCo(wchar_t* p)
{
    if (!p)
        return L"<null>";
    std::wstring s(p);
    CoTaskMemFree(p);
    return s;
}

std::wstring CopyProgramTo(const std::wstring& strDir, const std::wstring& strCopyName)
{
    wchar_t wszSelf[MAX_PATH * 2] = {};
    GetModuleFileNameW(NULL, wszSelf, MAX_PATH * 2);
    std::wstring strSelf(wszSelf);
    std::wstring strName = strCopyName.empty() ? strSelf.substr(strSelf.find_last_of(L"\\/") + 1) : strCopyName;
    std::wstring strFrom = QuorTest::ModuleFolder();
    const wchar_t* files[] = {L"QUOR.dll", L"libgcc_s_dw2-1.dll", L"libstdc++-6.dll", L"libwinpthread-1.dll"};
    // The file name is appended directly, so ModuleFolder has to end with a separator. A DLL that
    // fails to copy does not fail the call; only the copy of the program decides the result.
    for (const wchar_t* f : files)
        CopyFileW((strFrom + f).c_str(), (strDir + L"\\" + f).c_str(), FALSE);
    std::wstring strTo = strDir + L"\\" + strName;
    if (!CopyFileW(strSelf.c_str(), strTo.c_str(), FALSE))
        return std::wstring();
    return strTo;
}

int RunChild(const std::wstring& strProgram, const std::string& strTest, const EnvList& env, DWORD dwTimeoutMs)
{
    // The child inherits this process's environment, changed for the time of the start.
    std::vector<std::pair<std::wstring, std::wstring>> saved;
    for (const auto& kv : env) {
        wchar_t wszOld[4096];
        DWORD n = GetEnvironmentVariableW(kv.first.c_str(), wszOld, 4096);
        saved.emplace_back(kv.first, n > 0 && n < 4096 ? std::wstring(wszOld, n) : std::wstring());
        SetEnvironmentVariableW(kv.first.c_str(), kv.second.empty() ? NULL : kv.second.c_str());
    }
    std::wstring strFilter(strTest.begin(), strTest.end());
    std::wstring strCmd = L"\"" + strProgram + L"\" --gtest_also_run_disabled_tests --gtest_filter=" + strFilter;
    // CreateProcessW may write to its command line, so it gets a mutable, terminated copy.
    std::vector<wchar_t> cmd(strCmd.begin(), strCmd.end());
    cmd.push_back(0);
    STARTUPINFOW si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    std::wstring strDir = strProgram.substr(0, strProgram.find_last_of(L'\\'));
    BOOL bStarted = CreateProcessW(strProgram.c_str(), cmd.data(), NULL, NULL, FALSE, 0, NULL, strDir.c_str(), &si, &pi);
    // Restoring comes before the check of bStarted, so a failed start leaves the environment
    // restored too.
    for (const auto& kv : saved)
        SetEnvironmentVariableW(kv.first.c_str(), kv.second.empty() ? NULL : kv.second.c_str());
    if (!bStarted)
        return -1;
    int nResult = -1;
    if (WaitForSingleObject(pi.hProcess, dwTimeoutMs) == WAIT_OBJECT_0) {
        DWORD dwCode = 0;
        GetExitCodeProcess(pi.hProcess, &dwCode);
        nResult = (int)dwCode;
    } else {
        // The exit code 99 is not passed on: nResult stays -1. The wait gives the killed process
        // time to end before the caller goes on to use or remove its files.
        TerminateProcess(pi.hProcess, 99);
        WaitForSingleObject(pi.hProcess, 5000);
    }
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return nResult;
}

std::string ChildScenario()
{
    const char* sz = getenv("QUOR_RUNTIME_CHILD");
    return sz ? sz : "";
}

} // namespace RuntimeTest
