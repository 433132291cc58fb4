// TestFiles.h - temporary directories and whole-file reads and writes for the test programs.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>

namespace QuorTest {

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

// The bytes of the file; empty when it cannot be opened.
std::string ReadFileBytes(const std::wstring& strPath);
// Creates or replaces the file; false unless every byte was written.
bool WriteFileBytes(const std::wstring& strPath, const void* pBytes, size_t nBytes);
inline bool WriteFileBytes(const std::wstring& strPath, const std::string& strBytes)
{
    return WriteFileBytes(strPath, strBytes.data(), strBytes.size());
}

} // namespace QuorTest
