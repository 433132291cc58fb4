// RuntimeTestSupport.h - UTF-16 bytes, task-allocator results and child runs of this test program.
#pragma once

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

namespace RuntimeTest {

// UTF-16 little-endian bytes of a text.
std::string Utf16Bytes(const std::wstring& str);
// Text of a task-allocator result, freed; "<null>" for NULL.
std::wstring TakeCo(wchar_t* p);

// Copies this test program, QUOR.dll and the runtime DLLs into the directory; the program's path.
// The copy keeps the program's file name unless another is given.
std::wstring CopyProgramTo(const std::wstring& strDir, const std::wstring& strName = std::wstring());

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
