/*
 * Creates uniquely named scratch directories, deletes them with their content, and reads or writes
 * whole files as raw bytes. TempDir's constructor reports failure only through an empty Path(),
 * and the destructor then removes nothing. Deletion ignores errors, so a file still held open
 * stays behind with its directory.
 */
#include "tests/common/TestFiles.h"

#include <cstdio>

namespace QuorTest {

namespace {

void RemoveTree(const std::wstring& strDir)
{
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((strDir + L"\\*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            std::wstring strName = fd.cFileName;
            // Following "." would recurse into the same directory without end, and ".." would
            // leave the tree.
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
    // GetTempPathW answers 0 on failure and the needed size when the buffer is too small; either
    // way the base becomes empty.
    std::wstring strBase(wszBase, n < MAX_PATH ? n : 0);
    if (!strBase.empty() && strBase.back() == L'\\')
        strBase.pop_back();
    static unsigned s_nCounter = 0;
    for (unsigned i = 0; i < 1000; ++i) {
        wchar_t wszName[64];
        _snwprintf(wszName, 63, L"\\quor-test-%lu-%u", GetCurrentProcessId(), s_nCounter++);
        wszName[63] = 0;
        std::wstring strPath = strBase + wszName;
        // Creation fails when the name exists, so success proves the directory is new; otherwise
        // the next counter value is tried, such as \quor-test-1234-1 after \quor-test-1234-0.
        if (CreateDirectoryW(strPath.c_str(), NULL)) {
            _strPath = strPath;
            return;
        }
    }
}

TempDir::~TempDir()
{
    // With an empty path RemoveTree would search "\*", the root of the current drive.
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
    // At the end of the file ReadFile succeeds with 0 bytes; a read error also stops the loop, and
    // the bytes so far are returned.
    while (ReadFile(h, buf, sizeof(buf), &dwRead, NULL) && dwRead > 0)
        str.append(buf, dwRead);
    CloseHandle(h);
    return str;
}

bool WriteFileBytes(const std::wstring& strPath, const void* pBytes, size_t nBytes)
{
    HANDLE h = CreateFileW(strPath.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD dwWritten = 0;
    BOOL bOk = nBytes == 0 || WriteFile(h, pBytes, (DWORD)nBytes, &dwWritten, NULL);
    CloseHandle(h);
    return bOk && dwWritten == nBytes;
}

} // namespace QuorTest
