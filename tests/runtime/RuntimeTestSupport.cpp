#include "tests/runtime/RuntimeTestSupport.h"

#include "tests/common/TestSupport.h"

#include <cstdio>
#include <cstdlib>

namespace RuntimeTest {

namespace {

void RemoveTree(const std::wstring& strDir)
{
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((strDir + L"\\*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            std::wstring strName = fd.cFileName;
            if (strName == L"." || strName == L"..")
                continue;
            std::wstring strPath = strDir + L"\\" + strName;
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(strPath);
            else {
                SetFileAttributesW(strPath.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileW(strPath.c_str());
            }
        } while (FindNextFileW(h, &fd));
        FindClose(h);
    }
    RemoveDirectoryW(strDir.c_str());
}

} // namespace

TempDir::TempDir()
{
    wchar_t wszBase[MAX_PATH];
    DWORD n = GetTempPathW(MAX_PATH, wszBase);
    std::wstring strBase(wszBase, n);
    if (!strBase.empty() && strBase.back() == L'\\')
        strBase.pop_back();
    static unsigned s_nCounter = 0;
    for (unsigned i = 0; i < 1000; ++i) {
        wchar_t wszName[64];
        _snwprintf(wszName, 63, L"\\quor-rt-%lu-%u", GetCurrentProcessId(), s_nCounter++);
        wszName[63] = 0;
        std::wstring strPath = strBase + wszName;
        if (CreateDirectoryW(strPath.c_str(), NULL)) {
            _strPath = strPath;
            return;
        }
    }
}

TempDir::~TempDir()
{
    if (!_strPath.empty())
        RemoveTree(_strPath);
}

std::string ReadFileBytes(const std::wstring& strPath)
{
    std::string str;
    HANDLE h = CreateFileW(strPath.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    if (h == INVALID_HANDLE_VALUE)
        return str;
    char buf[4096];
    DWORD dwRead = 0;
    while (ReadFile(h, buf, sizeof(buf), &dwRead, NULL) && dwRead > 0)
        str.append(buf, dwRead);
    CloseHandle(h);
    return str;
}

bool WriteFileBytes(const std::wstring& strPath, const std::string& strBytes)
{
    HANDLE h = CreateFileW(strPath.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD dwWritten = 0;
    BOOL bOk = strBytes.empty() || WriteFile(h, strBytes.data(), (DWORD)strBytes.size(), &dwWritten, NULL);
    CloseHandle(h);
    return bOk && dwWritten == strBytes.size();
}

std::string Utf16Bytes(const std::wstring& str)
{
    std::string strBytes;
    for (wchar_t c : str) {
        strBytes += (char)(c & 0xFF);
        strBytes += (char)((c >> 8) & 0xFF);
    }
    return strBytes;
}

std::wstring CopyProgramTo(const std::wstring& strDir)
{
    wchar_t wszSelf[MAX_PATH * 2] = {};
    GetModuleFileNameW(NULL, wszSelf, MAX_PATH * 2);
    std::wstring strSelf(wszSelf);
    std::wstring strName = strSelf.substr(strSelf.find_last_of(L"\\/") + 1);
    std::wstring strFrom = QuorTest::ModuleFolder();
    const wchar_t* files[] = {L"QUOR.dll", L"libgcc_s_dw2-1.dll", L"libstdc++-6.dll", L"libwinpthread-1.dll"};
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
    std::vector<wchar_t> cmd(strCmd.begin(), strCmd.end());
    cmd.push_back(0);
    STARTUPINFOW si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    std::wstring strDir = strProgram.substr(0, strProgram.find_last_of(L'\\'));
    BOOL bStarted = CreateProcessW(strProgram.c_str(), cmd.data(), NULL, NULL, FALSE, 0, NULL, strDir.c_str(), &si, &pi);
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
