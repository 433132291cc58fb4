// RuntimeTestSupport.h - temporary directories, file helpers and child runs of this test program.
#pragma once

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

namespace RuntimeTest {

// A new, empty directory under the system's temporary directory; removed with everything in it
// when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::wstring& Path() const { return _strPath; }
    std::wstring File(const std::wstring& strName) const { return _strPath + L"\\" + strName; }

private:
    std::wstring _strPath;
};

std::string ReadFileBytes(const std::wstring& strPath);
bool WriteFileBytes(const std::wstring& strPath, const std::string& strBytes);
// UTF-16 little-endian bytes of a text.
std::string Utf16Bytes(const std::wstring& str);

// Copies this test program, QUOR.dll and the runtime DLLs into the directory; the program's path.
std::wstring CopyProgramTo(const std::wstring& strDir);

// Runs the program with one disabled child test (--gtest_also_run_disabled_tests) and the given
// variables set in its environment (an empty value removes the variable). The child's exit code,
// or -1 when it could not start or ran longer than the time bound.
typedef std::vector<std::pair<std::wstring, std::wstring>> EnvList;
int RunChild(const std::wstring& strProgram, const std::string& strTest, const EnvList& env,
             DWORD dwTimeoutMs = 60000);

// The value of QUOR_RUNTIME_CHILD: which child scenario this process runs ("" in the normal run).
std::string ChildScenario();

} // namespace RuntimeTest

// Child tests only run inside a child process started for them.
#define RUNTIME_CHILD_ONLY(name)                                                                       \
    do {                                                                                               \
        if (::RuntimeTest::ChildScenario() != (name))                                                  \
            GTEST_SKIP() << "runs only as a child process";                                            \
    } while (0)
