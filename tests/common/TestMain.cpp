// TestMain.cpp - entry point of every test program.
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace QuorTest {

std::wstring ModuleFolder()
{
    wchar_t wszPath[MAX_PATH * 2] = {};
    DWORD dwLen = GetModuleFileNameW(NULL, wszPath, static_cast<DWORD>(sizeof(wszPath) / sizeof(wszPath[0])));
    std::wstring strPath(wszPath, dwLen);
    size_t nSlash = strPath.find_last_of(L"\\/");
    return nSlash == std::wstring::npos ? std::wstring() : strPath.substr(0, nSlash + 1);
}

} // namespace QuorTest

int main(int argc, char** argv)
{
    // No error boxes from the system loader or a crashing test: a failure is reported, never waited on.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    setvbuf(stdout, nullptr, _IONBF, 0);
    setvbuf(stderr, nullptr, _IONBF, 0);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
