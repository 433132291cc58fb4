// ImportPatch.h - puts a test's own function in place of one system function the test program
// imports (its import address table entry), for the life of the object. The library is linked
// into the test programs, so its calls go through the same entry: a test sees or steers what
// the library calls.
#pragma once

#include <windows.h>

#include <vector>

namespace QuorTest {

class CImportPatch {
public:
    // szDll is the imported module's name (case does not matter), szFunction the imported name.
    CImportPatch(const char* szDll, const char* szFunction, void* pReplacement);
    ~CImportPatch();
    CImportPatch(const CImportPatch&) = delete;
    CImportPatch& operator=(const CImportPatch&) = delete;

    // False when the program imports no such function (then nothing was replaced).
    bool IsActive() const { return _ppEntry != nullptr; }
    // The function the entry held before.
    void* GetOriginal() const { return _pOriginal; }

private:
    void** _ppEntry;
    void* _pOriginal;
};

// Watches gdi32's DeleteObject while alive: every call on a handle that is no GDI object any
// more (GetObjectType 0), that is a handle deleted before, is recorded; the call itself goes on.
class CDeleteObjectWatch {
public:
    CDeleteObjectWatch();
    ~CDeleteObjectWatch();
    CDeleteObjectWatch(const CDeleteObjectWatch&) = delete;
    CDeleteObjectWatch& operator=(const CDeleteObjectWatch&) = delete;

    bool IsActive() const { return _patch.IsActive(); }
    // Handles deleted again, in the order of the calls.
    const std::vector<HGDIOBJ>& GetDeletedAgain() const;

private:
    static BOOL WINAPI Watch(HGDIOBJ hObject);
    CImportPatch _patch;
};

} // namespace QuorTest
