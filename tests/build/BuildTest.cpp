// BuildTest.cpp - the built binaries: the library's export table, exceptions leaving it, and the
// editor's load-time binding.
#include "QUOR/Exception.h"
#include "QUOR/QUOR.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cwctype>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

// Read-only view of a PE32 file's import directory, every read checked against the file size.
class PeFile {
public:
    // Never reports failure itself: a file that can't be opened or parsed leaves IsValid() false,
    // and the import map may then be empty or partly filled. Check IsValid() before trusting the
    // other getters.
    explicit PeFile(const std::wstring& strPath)
    {
        std::ifstream in(strPath.c_str(), std::ios::binary);
        if (!in)
            return;
        _bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        Parse();
    }

    bool IsValid() const { return _bValid; }
    WORD Machine() const { return _wMachine; }
    WORD Subsystem() const { return _wSubsystem; }
    // Imported module name (lower case) -> names imported from it; "#n" stands for an ordinal.
    const std::map<std::string, std::vector<std::string>>& Imports() const { return _imports; }

private:
    // Copies with memcpy because structures in the file needn't be aligned for T. Offsets are
    // 64-bit so that sums of 32-bit header fields can't wrap past the size check. In a 100-byte
    // file a DWORD at 96 is read (96 + 4 = 100), one at 97 is refused.
    template <typename T> bool Read(uint64_t nOffset, T* pOut) const
    {
        if (nOffset + sizeof(T) > _bytes.size())
            return false;
        std::memcpy(pOut, _bytes.data() + nOffset, sizeof(T));
        return true;
    }

    // Translates an address in the loaded image to a position in the file through the section that
    // covers it. With a section at address 0x2000 whose data starts at file offset 0x600, address
    // 0x2010 becomes 0x610. Success means at least one byte can be read there.
    bool RvaToOffset(DWORD dwRva, uint64_t* pOffset) const
    {
        for (const IMAGE_SECTION_HEADER& s : _sections) {
            DWORD dwSize = std::max(s.Misc.VirtualSize, s.SizeOfRawData);
            if (dwRva >= s.VirtualAddress && uint64_t(dwRva) < uint64_t(s.VirtualAddress) + dwSize) {
                uint64_t nOffset = uint64_t(s.PointerToRawData) + (dwRva - s.VirtualAddress);
                if (nOffset >= _bytes.size())
                    return false;
                *pOffset = nOffset;
                return true;
            }
        }
        return false;
    }

    bool ReadString(DWORD dwRva, std::string* pOut) const
    {
        uint64_t nOffset = 0;
        if (!RvaToOffset(dwRva, &nOffset))
            return false;
        pOut->clear();
        while (nOffset < _bytes.size() && _bytes[nOffset] != '\0' && pOut->size() < 4096)
            pOut->push_back(_bytes[nOffset++]);
        // Stopping at the terminator or at the 4096-character limit counts as success; running off
        // the end of the file does not.
        return nOffset < _bytes.size();
    }

    // Walks from the DOS header to the NT headers, the section table and the import descriptors.
    // The sections must be collected before the first RvaToOffset call, which searches them. Each
    // early return leaves _bValid false, even though fields set so far keep their values.
    void Parse()
    {
        IMAGE_DOS_HEADER dos;
        // e_lfanew is signed; a negative value would turn into a huge offset in the uint64_t casts
        // below.
        if (!Read(0, &dos) || dos.e_magic != IMAGE_DOS_SIGNATURE || dos.e_lfanew < 0)
            return;
        IMAGE_NT_HEADERS32 nt;
        if (!Read(uint64_t(dos.e_lfanew), &nt) || nt.Signature != IMAGE_NT_SIGNATURE ||
            nt.OptionalHeader.Magic != IMAGE_NT_OPTIONAL_HDR32_MAGIC)
            return;
        _wMachine = nt.FileHeader.Machine;
        _wSubsystem = nt.OptionalHeader.Subsystem;
        // The section table starts after the optional header, whose length is taken from the file
        // header because it can differ from the size of the structure.
        uint64_t nSections = uint64_t(dos.e_lfanew) + offsetof(IMAGE_NT_HEADERS32, OptionalHeader) +
                             nt.FileHeader.SizeOfOptionalHeader;
        for (WORD i = 0; i < nt.FileHeader.NumberOfSections; ++i) {
            IMAGE_SECTION_HEADER s;
            if (!Read(nSections + uint64_t(i) * sizeof(s), &s))
                return;
            _sections.push_back(s);
        }
        if (nt.OptionalHeader.NumberOfRvaAndSizes <= IMAGE_DIRECTORY_ENTRY_IMPORT)
            return;
        DWORD dwImports = nt.OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT].VirtualAddress;
        uint64_t nDesc = 0;
        // A zero import address means there are no imports: the loop below is skipped and the file
        // still counts as valid, with an empty map.
        if (dwImports != 0 && !RvaToOffset(dwImports, &nDesc))
            return;
        // A descriptor with a zero Name ends the table; the limit of 1024 keeps a table without
        // that end from running on.
        for (int nModule = 0; dwImports != 0 && nModule < 1024; ++nModule) {
            IMAGE_IMPORT_DESCRIPTOR d;
            if (!Read(nDesc + uint64_t(nModule) * sizeof(d), &d))
                return;
            if (d.Name == 0)
                break;
            std::string strModule;
            if (!ReadString(d.Name, &strModule))
                return;
            // Lower case lets lookups such as "quor.dll" match whatever spelling the linker
            // stored. The cast matters because tolower is undefined for negative char values.
            std::transform(strModule.begin(), strModule.end(), strModule.begin(),
                           [](char c) { return char(std::tolower(static_cast<unsigned char>(c))); });
            // Creates the entry even if no name follows, and a second descriptor for the same
            // module appends to the same list.
            std::vector<std::string>& names = _imports[strModule];
            // OriginalFirstThunk points to the list of names; some linkers leave it zero, and then
            // FirstThunk is the only list.
            DWORD dwThunks = d.OriginalFirstThunk != 0 ? d.OriginalFirstThunk : d.FirstThunk;
            uint64_t nThunk = 0;
            if (!RvaToOffset(dwThunks, &nThunk))
                return;
            for (int n = 0; n < 65536; ++n) {
                DWORD dwEntry = 0;
                if (!Read(nThunk + uint64_t(n) * sizeof(DWORD), &dwEntry))
                    return;
                if (dwEntry == 0)
                    break;
                // With the top bit set, the low 16 bits are an ordinal: 0x80000011 is stored as
                // "#17". Otherwise the entry is the address of a 16-bit hint followed by the name.
                if (dwEntry & IMAGE_ORDINAL_FLAG32) {
                    names.push_back("#" + std::to_string(dwEntry & 0xFFFF));
                } else {
                    std::string strName;
                    if (!ReadString(dwEntry + 2, &strName)) // skip the hint
                        return;
                    names.push_back(strName);
                }
            }
        }
        _bValid = true;
    }

    std::vector<char> _bytes;
    std::vector<IMAGE_SECTION_HEADER> _sections;
    std::map<std::string, std::vector<std::string>> _imports;
    WORD _wMachine = 0;
    WORD _wSubsystem = 0;
    bool _bValid = false;
};

std::wstring Binary(const wchar_t* wszName)
{
    return QuorTest::ModuleFolder() + wszName;
}

} // namespace

namespace {

// The included file must supply string literals separated by commas. Their order is free, since
// the test sorts a copy.
const char* const g_aszInterface[] = {
#include "tests/build/InterfaceExports.inc"
};

// Names in the export directory of a loaded module.
std::vector<std::string> ExportedNames(HMODULE hModule)
{
    // Works on the mapped image, so addresses are simply added to the module base, without the
    // section lookup PeFile needs for a file on disk. The names are copied and stay usable after
    // FreeLibrary. Exports that have only an ordinal don't appear.
    std::vector<std::string> names;
    const BYTE* pBase = reinterpret_cast<const BYTE*>(hModule);
    const IMAGE_DOS_HEADER* pDos = reinterpret_cast<const IMAGE_DOS_HEADER*>(pBase);
    const IMAGE_NT_HEADERS32* pNt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(pBase + pDos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir = pNt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    if (dir.VirtualAddress == 0)
        return names;
    const IMAGE_EXPORT_DIRECTORY* pExports =
        reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(pBase + dir.VirtualAddress);
    const DWORD* pNames = reinterpret_cast<const DWORD*>(pBase + pExports->AddressOfNames);
    for (DWORD i = 0; i < pExports->NumberOfNames; ++i)
        names.push_back(reinterpret_cast<const char*>(pBase + pNames[i]));
    return names;
}

} // namespace

TEST(Library, ExportsAreFoundByUndecoratedName)
{
    HMODULE hLib = LoadLibraryW(Binary(L"QUOR.dll").c_str());
    ASSERT_NE(nullptr, hLib) << "error " << GetLastError();
    FARPROC pfn = GetProcAddress(hLib, "CLoggingHelper_GetDebugLevel");
    ASSERT_NE(nullptr, pfn);
    // The library starts at the initial debug level.
    EXPECT_EQ(3, reinterpret_cast<int (*)()>(reinterpret_cast<void*>(pfn))());
    // cdecl exports carry no decoration.
    EXPECT_EQ(nullptr, GetProcAddress(hLib, "_CLoggingHelper_GetDebugLevel"));
    EXPECT_EQ(nullptr, GetProcAddress(hLib, "CLoggingHelper_GetDebugLevel@0"));
    EXPECT_TRUE(FreeLibrary(hLib));
}

TEST(Library, ExportsExactlyTheInterface)
{
    HMODULE hLib = LoadLibraryW(Binary(L"QUOR.dll").c_str());
    ASSERT_NE(nullptr, hLib) << "error " << GetLastError();
    std::vector<std::string> exported = ExportedNames(hLib);
    std::vector<std::string> expected(std::begin(g_aszInterface), std::end(g_aszInterface));
    // set_difference needs both lists sorted. With A and B expected and B and C exported, A ends
    // up in missing and C in unexpected.
    std::sort(exported.begin(), exported.end());
    std::sort(expected.begin(), expected.end());
    std::vector<std::string> missing, unexpected;
    std::set_difference(expected.begin(), expected.end(), exported.begin(), exported.end(),
                        std::back_inserter(missing));
    std::set_difference(exported.begin(), exported.end(), expected.begin(), expected.end(),
                        std::back_inserter(unexpected));
    // ADD_FAILURE doesn't stop the test, so one run lists every difference.
    for (const std::string& strName : missing)
        ADD_FAILURE() << "not exported: " << strName;
    // No C++ symbol or helper leaks out of the library.
    for (const std::string& strName : unexpected)
        ADD_FAILURE() << "exported but not part of the interface: " << strName;
    EXPECT_TRUE(FreeLibrary(hLib));
}

TEST(Library, ExceptionsThrownInTheLibraryReachThePrograms)
{
    HMODULE hLib = LoadLibraryW(Binary(L"QUOR.dll").c_str());
    ASSERT_NE(nullptr, hLib);
    // The icon constructors throw their message text.
    auto pfnIcon = reinterpret_cast<void* (*)(const wchar_t*)>(
        reinterpret_cast<void*>(GetProcAddress(hLib, "CIcon_ConstructFromFile")));
    ASSERT_NE(nullptr, pfnIcon);
    bool bCaught = false;
    try {
        pfnIcon(L"Z:\\nonexistent\\folder\\none.ico");
    } catch (const wchar_t* wsz) {
        // The text is examined inside the handler, while the library is still loaded, because the
        // pointer may refer to memory in it.
        bCaught = wsz != nullptr && *wsz != L'\0';
    }
    EXPECT_TRUE(bCaught);

    // Window constructors throw exception classes by value.
    auto pfnBlank = reinterpret_cast<void* (*)(HWND, HMENU, int, int, int, int)>(
        reinterpret_cast<void*>(GetProcAddress(hLib, "CBlank_ConstructCanvas")));
    ASSERT_NE(nullptr, pfnBlank);
    // Stays empty if nothing is thrown, so the comparison below fails in that case too.
    std::string strType;
    try {
        pfnBlank(NULL, NULL, 0, 0, 10, 10);
    } catch (const Quor::CException& e) {
        // The handler takes the base class by reference; the type name then tells which exception
        // class was thrown.
        strType = e.GetTypeName();
    }
    EXPECT_EQ("Quor::CArgumentException", strType);
    EXPECT_TRUE(FreeLibrary(hLib));
}

TEST(Library, BindsTheThemeLibraryOnlyAtRunTime)
{
    PeFile dll(Binary(L"QUOR.dll"));
    ASSERT_TRUE(dll.IsValid());
    EXPECT_EQ(IMAGE_FILE_MACHINE_I386, dll.Machine());
    EXPECT_EQ(0u, dll.Imports().count("uxtheme.dll"));
    // Also guards the check above: an empty import map would satisfy the uxtheme count of 0, but
    // not this one.
    EXPECT_EQ(1u, dll.Imports().count("kernel32.dll"));
}

TEST(Editor, ImportsTheLibraryByNameAtLoadTime)
{
    PeFile exe(Binary(L"Zembrax_Icon_Editor.exe"));
    ASSERT_TRUE(exe.IsValid());
    EXPECT_EQ(IMAGE_FILE_MACHINE_I386, exe.Machine());
    EXPECT_EQ(IMAGE_SUBSYSTEM_WINDOWS_GUI, exe.Subsystem());

    auto it = exe.Imports().find("quor.dll");
    ASSERT_NE(exe.Imports().end(), it) << "the editor does not import QUOR.dll";
    ASSERT_FALSE(it->second.empty());

    // Every name the editor imports is exported by the library beside it.
    HMODULE hLib = LoadLibraryW(Binary(L"QUOR.dll").c_str());
    ASSERT_NE(nullptr, hLib);
    for (const std::string& strName : it->second) {
        // Ordinal imports carry the "#" prefix given by PeFile. They are rejected here because
        // they would bind by number and not by name.
        EXPECT_NE('#', strName[0]) << "imported by ordinal: " << strName;
        EXPECT_NE(nullptr, GetProcAddress(hLib, strName.c_str())) << "not exported: " << strName;
    }
    EXPECT_TRUE(FreeLibrary(hLib));
}
