/*
 * Exercises the path functions both as CPath members and as C exports, releasing each returned
 * string with the call that belongs to its allocator. TempDir directories and a scoped APPDATA
 * value steer the preferences lookup to the module directory, to its fallback or to failure. The
 * exported lookup is checked in a copy of the program run as a child process, because its answer
 * depends on where the running program lies. That child reports through its exit code, and the
 * parent then inspects the files left in the directory.
 */
#include "QUOR/AllocationRegistry.h"
#include "QUOR/L10n.h"
#include "QUOR/Path.h"
#include "QUOR/QUOR.h"

#include "tests/common/CaptureSinks.h"
#include "tests/common/TestFiles.h"
#include "tests/runtime/RuntimeTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using Quor::CPath;
using QuorTest::TempDir;
using RuntimeTest::TakeCo;

namespace {

// The text is copied before FreeResult releases the block, so callers compare by value and have
// nothing left to free. NULL becomes "<null>", which keeps "no result" distinct from an empty
// string.
std::wstring TakeGlobal(wchar_t* p)
{
    if (!p)
        return L"<null>";
    std::wstring s(p);
    CPath::FreeResult(p);
    return s;
}

// Entries with the directory attribute are skipped, which also drops the "." and ".." that the
// wildcard returns. A directory that cannot be listed gives 0 as well, so a count of 0 alone does
// not prove that it exists.
size_t FileCount(const std::wstring& strDir)
{
    size_t n = 0;
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((strDir + L"\\*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE)
        return 0;
    do {
        if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            ++n;
    } while (FindNextFileW(h, &fd));
    FindClose(h);
    return n;
}

// Sets an environment variable for a scope (an empty value or NULL removes it).
class EnvScope {
public:
    EnvScope(const wchar_t* wszName, const wchar_t* wszValue) : _strName(wszName)
    {
        wchar_t buf[4096];
        DWORD n = GetEnvironmentVariableW(wszName, buf, 4096);
        // For a value that does not fit, the call returns the needed size instead of the copied
        // length, so n is only a length while it is below 4096. An unset variable and an empty one
        // both give 0, and the destructor then removes the variable.
        _bHad = n > 0 && n < 4096;
        if (_bHad)
            _strOld.assign(buf, n);
        SetEnvironmentVariableW(wszName, wszValue);
    }
    ~EnvScope() { SetEnvironmentVariableW(_strName.c_str(), _bHad ? _strOld.c_str() : NULL); }

private:
    std::wstring _strName, _strOld;
    bool _bHad;
};

// The result has no trailing backslash: C:\t\prog.exe gives C:\t, the form the child test compares
// with.
std::wstring OwnDirectory()
{
    wchar_t buf[MAX_PATH * 2] = {};
    GetModuleFileNameW(NULL, buf, MAX_PATH * 2);
    std::wstring s(buf);
    return s.substr(0, s.find_last_of(L'\\'));
}

} // namespace

TEST(PathTest, SeparatorCharacters)
{
    EXPECT_EQ(L'\\', CPath_DirectorySeparatorChar());
    EXPECT_EQ(L'/', CPath_AltDirectorySeparatorChar());
    EXPECT_EQ(L';', CPath_PathSeparator());
    EXPECT_EQ(L':', CPath_VolumeSeparatorChar());
}

TEST(PathTest, DirectoryAndFileNameParts)
{
    // A path without a backslash has no directory at all (NULL), while one whose only backslash
    // comes first has an empty directory. A trailing backslash leaves the whole front part as the
    // directory and an empty name.
    struct Case {
        const wchar_t* wszPath;
        const wchar_t* wszDir;
        const wchar_t* wszName;
    } cases[] = {
        {L"C:\\dir\\file.txt", L"C:\\dir", L"file.txt"},
        {L"\\abc", L"", L"abc"},
        {L"abc", L"<null>", L"abc"},
        {L"C:\\dir\\", L"C:\\dir", L""},
        {L"a/b/c", L"<null>", L"a/b/c"}, // only '\\' separates
        {L"a\\b/c", L"a", L"b/c"},
        {L"", L"<null>", L"<null>"},
        {NULL, L"<null>", L"<null>"},
    };
    // The count is taken before the first call. TakeGlobal frees the CPath results, so a block
    // still registered after the loop shows up as a difference.
    size_t nBlocks = Quor::CAllocationRegistry::GetBlockCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wszPath ? c.wszPath : L"(NULL)");
        // One side is a std::wstring, so texts are compared, not pointers.
        EXPECT_EQ(c.wszDir, TakeCo(CPath_GetCoDirectoryName(c.wszPath)));
        EXPECT_EQ(c.wszName, TakeCo(CPath_GetCoFileName(c.wszPath)));
        EXPECT_EQ(c.wszDir, TakeGlobal(CPath::GetDirectoryName(c.wszPath)));
        EXPECT_EQ(c.wszName, TakeGlobal(CPath::GetFileName(c.wszPath)));
    }
    // Intermediate blocks of the exports are released and unregistered.
    EXPECT_EQ(nBlocks, Quor::CAllocationRegistry::GetBlockCount());
}

TEST(PathTest, ProbeLeavesNoFileAndNeverTouchesAnExistingOne)
{
    TempDir dir;
    ASSERT_FALSE(dir.Path().empty());
    EXPECT_TRUE(CPath::ProbeDirectoryWritable(dir.Path().c_str()));
    EXPECT_EQ(0u, FileCount(dir.Path()));

    // A file of the probe's name that is not the probe's own stays as it was.
    const std::string strKeep = "keep this";
    ASSERT_TRUE(QuorTest::WriteFileBytes(dir.File(L"TEST-ACCESS.TXT"), strKeep));
    // The probe must still answer TRUE although its file name is already taken.
    EXPECT_TRUE(CPath::ProbeDirectoryWritable(dir.Path().c_str()));
    EXPECT_EQ(strKeep, QuorTest::ReadFileBytes(dir.File(L"TEST-ACCESS.TXT")));
    EXPECT_EQ(1u, FileCount(dir.Path()));

    EXPECT_FALSE(CPath::ProbeDirectoryWritable((dir.Path() + L"\\missing").c_str()));
    EXPECT_FALSE(CPath::ProbeDirectoryWritable(NULL));
}

TEST(PathTest, PreferencesPathIsTheWritableModuleDirectoryElseAppData)
{
    TempDir dir, appData;
    // No prog.exe is created: only the directory part of this path matters to the lookup.
    const std::wstring strModule = dir.File(L"prog.exe");
    const DWORD nModule = (DWORD)strModule.size();
    // APPDATA names a second directory, so the two possible answers can be told apart.
    EnvScope env(L"APPDATA", appData.Path().c_str());

    EXPECT_EQ(dir.Path(), TakeGlobal(CPath::ResolvePreferencesPath(strModule.c_str(), nModule)));
    EXPECT_EQ(0u, FileCount(dir.Path()));

    // A directory where nothing can be created.
    const std::wstring strMissing = dir.File(L"missing\\prog.exe");
    EXPECT_EQ(appData.Path(), TakeGlobal(CPath::ResolvePreferencesPath(strMissing.c_str(), (DWORD)strMissing.size())));
    // No module path, or one that filled the whole buffer (truncated), is no directory.
    EXPECT_EQ(appData.Path(), TakeGlobal(CPath::ResolvePreferencesPath(NULL, 0)));
    // The path is the same one that gave the module directory above. Only the length differs, so
    // the length alone must cause the fallback.
    EXPECT_EQ(appData.Path(), TakeGlobal(CPath::ResolvePreferencesPath(strModule.c_str(), 260)));
}

TEST(PathTest, AppDataFallbackUnsetOrTooLong)
{
    const wchar_t* wszNoModule = NULL;
    {
        // With the variable unset the answer is an empty string, not NULL. NULL is kept for a
        // value that is too long, as the last block shows.
        EnvScope env(L"APPDATA", NULL);
        EXPECT_EQ(L"", TakeGlobal(CPath::ResolvePreferencesPath(wszNoModule, 0)));
    }
    {
        // The longest accepted value: 259 characters and the terminator make 260 units.
        std::wstring strLong(259, L'x');
        EnvScope env(L"APPDATA", strLong.c_str());
        EXPECT_EQ(strLong, TakeGlobal(CPath::ResolvePreferencesPath(wszNoModule, 0)));
    }
    {
        // One character more needs 261 units, and the result is NULL rather than a cut path.
        std::wstring strLong(260, L'x');
        EnvScope env(L"APPDATA", strLong.c_str());
        EXPECT_EQ(L"<null>", TakeGlobal(CPath::ResolvePreferencesPath(wszNoModule, 0)));
    }
}

// The program copied into a fresh directory looks up its preferences directory (cached for the
// process by the catalogues) and asks for one text.
TEST(PathTest, PreferencesDirectoryOfACopiedProgram)
{
    TempDir dir;
    std::wstring strProgram = RuntimeTest::CopyProgramTo(dir.Path());
    ASSERT_FALSE(strProgram.empty());
    // Counted after the copying, so the program and its DLLs are included and only files made by
    // the child can raise the number.
    size_t nFiles = FileCount(dir.Path());
    EXPECT_EQ(0, RuntimeTest::RunChild(strProgram, "PathChild.DISABLED_ModuleDirectory",
                                       {{L"QUOR_RUNTIME_CHILD", L"ModuleDirectory"}}));
    EXPECT_FALSE(QuorTest::ReadFileBytes(dir.File(L"1033.pot")).empty());
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(dir.File(L"TEST-ACCESS.TXT").c_str()));
    // The catalogue 1033.pot accounts for the one extra file, so the probe's file must be gone
    // again.
    EXPECT_EQ(nFiles + 1, FileCount(dir.Path()));
}

TEST(PathTest, ExistingProbeFileBesideTheProgramStays)
{
    TempDir dir;
    std::wstring strProgram = RuntimeTest::CopyProgramTo(dir.Path());
    ASSERT_FALSE(strProgram.empty());
    const std::string strKeep = "not the library's";
    ASSERT_TRUE(QuorTest::WriteFileBytes(dir.File(L"TEST-ACCESS.TXT"), strKeep));
    // Exit code 0 also means that the child still got its own directory as the preferences path,
    // despite the file in the way.
    EXPECT_EQ(0, RuntimeTest::RunChild(strProgram, "PathChild.DISABLED_ModuleDirectory",
                                       {{L"QUOR_RUNTIME_CHILD", L"ModuleDirectory"}}));
    EXPECT_EQ(strKeep, QuorTest::ReadFileBytes(dir.File(L"TEST-ACCESS.TXT")));
}

// The DISABLED_ prefix keeps this test out of ordinary runs, and the scenario check skips it when
// disabled tests are enabled by hand. RunChild supplies both the flag and the variable.
TEST(PathChild, DISABLED_ModuleDirectory)
{
    RUNTIME_CHILD_ONLY("ModuleDirectory");
    const std::wstring strDir = OwnDirectory();
    EXPECT_EQ(strDir, TakeCo(CPath_GetCoUserPreferencesPath()));
    EXPECT_EQ(strDir, TakeCo(CL10n_GetCoDefaultDirName()));
    CL10n_SetActiveLocaleID(1033);
    // The fresh directory holds no translation, so the text comes back as it was given. The locale
    // must be set first, since the parent looks for a catalogue named after 1033.
    EXPECT_EQ(L"Open", TakeCo(CL10n_GetCoText(L"Open", L"Menu item", L"no-c-format", __FILE__)));
    CL10n_Clear();
}

