/*
 * Runs the text lookup against catalogue files in a temporary directory and compares the answers
 * and the files' exact bytes. A lookup is answered from translations read from the locale's .po
 * file; a miss returns the text itself, adds it to the pending map and rewrites the .pot file. The
 * maps are shared static state, so the fixture clears them around each test, and a test that
 * changes a .po file after a lookup must call Clear to have it read.
 */
#include "QUOR/AllocationRegistry.h"
#include "QUOR/L10n.h"
#include "QUOR/QUOR.h"
#include "QUOR/TextRefMap.h"

#include "tests/common/CaptureSinks.h"
#include "tests/common/TestFiles.h"
#include "tests/runtime/RuntimeTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using Quor::CL10n;
using QuorTest::TempDir;
using RuntimeTest::TakeCo;

namespace {

// Expected in front of each entry, not once per file. The two arrow characters stand for CR and LF
// inside values, which keeps a value on one catalogue line.
const std::wstring kHeader = L"#  All 000d (cr) and 000a (nl) characters are encoded to \x2B6A (0x2b6a) and \x2B6D "
                             L"(0x2b6d). Format specifiers support numbered arguments in the form of '{n}'";

// The bytes FF FE are the little-endian UTF-16 byte-order mark that a catalogue file starts with.
std::string Catalogue(const std::wstring& strText) { return std::string("\xFF\xFE") + RuntimeTest::Utf16Bytes(strText); }

class L10nTest : public ::testing::Test {
protected:
    TempDir dir;
    // Entries left by an earlier test would answer lookups, so they go first. The fixed locale
    // 1033 gives the file names 1033.po and 1033.pot that the helpers below use.
    void SetUp() override
    {
        CL10n::Clear();
        CL10n::SetDefaultDirName(dir.Path().c_str());
        CL10n_SetActiveLocaleID(1033);
    }
    // The directory and locale are static too and would reach into later tests; 127 returns the
    // locale to the user's default UI language.
    void TearDown() override
    {
        CL10n::Clear();
        CL10n::SetDefaultDirName(L"");
        CL10n_SetActiveLocaleID(127);
    }
    std::string Pending() { return QuorTest::ReadFileBytes(dir.File(L"1033.pot")); }
    void WriteTranslation(const std::wstring& strText, const wchar_t* wszName = L"1033.po")
    {
        ASSERT_TRUE(QuorTest::WriteFileBytes(dir.File(wszName), Catalogue(strText)));
    }
};

} // namespace

TEST_F(L10nTest, MissIsAnsweredUntranslatedAndWrittenToThePendingCatalogue)
{
    EXPECT_EQ(L"&Open", TakeCo(CL10n_PGetCoText(L"MAINFRAME|Menu|File", L"&Open", L"Menu item", L"no-c-format",
                                                "C:\\src\\Zembrax_Icon_Editor\\IconEditMainFrame.cpp")));
    // The source path is cut to its file name, and the optional lines for comment, flags and
    // source come before msgctxt.
    const std::wstring strOpen = kHeader + L"\r\n#. Menu item\r\n#, no-c-format\r\n#: IconEditMainFrame.cpp\r\n"
                                           L"msgctxt \"MAINFRAME|Menu|File\"\r\nmsgid \"&Open\"\r\nmsgstr \"&Open\"\r\n";
    EXPECT_EQ(Catalogue(strOpen), Pending());

    // A second miss rewrites the whole catalogue in map order ("default" sorts first); a build
    // path is cut at '/'.
    EXPECT_EQ(L"About", TakeCo(CL10n_GetCoText(L"About", NULL, L"", "/work/build/../Zembrax_Icon_Editor/About.cpp")));
    // The empty comment and the NULL context leave no comment line and the context "default"; the
    // flags line is missing because CL10n_GetCoText is given no flags here.
    const std::wstring strAbout =
        kHeader + L"\r\n#: About.cpp\r\nmsgctxt \"default\"\r\nmsgid \"About\"\r\nmsgstr \"About\"\r\n";
    EXPECT_EQ(Catalogue(strAbout + L"\r\n" + strOpen), Pending());

    // A text already pending is answered from memory and added only once.
    ASSERT_TRUE(DeleteFileW(dir.File(L"1033.pot").c_str()));
    // With the file deleted, a rewrite would show as new content; none appears, so this lookup did
    // not touch the disk.
    EXPECT_EQ(L"&Open", TakeCo(CL10n_PGetCoText(L"MAINFRAME|Menu|File", L"&Open", NULL, NULL, NULL)));
    EXPECT_EQ("", Pending());
}

TEST_F(L10nTest, CataloguesRoundTripByteForByte)
{
    struct Text {
        const wchar_t *wszContext, *wszMsgId, *wszComment;
    } texts[] = {
        {L"ctx", L"say \"hi\"", L"quotes inside"},
        {L"ctx", L"  padded  ", NULL},
        {L"ctx", L"\"quoted\"", NULL},
        {L"ctx", L"line1\r\nline2\n\r", L"comment\r\nwith a break"},
        {L"two\r\nlines", L"x", NULL},
    };
    for (const Text& t : texts)
        EXPECT_EQ(t.wszMsgId, TakeCo(CL10n_PGetCoText(t.wszContext, t.wszMsgId, t.wszComment, L"no-c-format", "a.cpp")));
    const std::string strPending = Pending();
    ASSERT_FALSE(strPending.empty());
    // No value breaks a catalogue line: besides the CR LF line ends there is no CR or LF.
    std::wstring strText;
    // Starts at 2 to skip the byte-order mark and joins two bytes per unit, low byte first: 0D 00
    // gives 0x000D. The bound leaves out an odd last byte.
    for (size_t i = 2; i + 1 < strPending.size(); i += 2)
        strText += (wchar_t)((unsigned char)strPending[i] | ((unsigned char)strPending[i + 1] << 8));
    for (size_t n; (n = strText.find(L"\r\n")) != std::wstring::npos;)
        strText.erase(n, 2);
    EXPECT_EQ(std::wstring::npos, strText.find_first_of(L"\r\n"));
    // Order is kept: CR LF becomes 2B6A 2B6D and LF CR becomes 2B6D 2B6A, so decoding restores the
    // same text.
    EXPECT_NE(std::wstring::npos, strText.find(L"msgid \"line1\x2B6A\x2B6Dline2\x2B6D\x2B6A\""));
    EXPECT_NE(std::wstring::npos, strText.find(L"#. comment\x2B6A\x2B6Dwith a break"));
    EXPECT_NE(std::wstring::npos, strText.find(L"msgctxt \"two\x2B6A\x2B6Dlines\""));

    // The pending catalogue read as a translation answers every text exactly ...
    ASSERT_TRUE(QuorTest::WriteFileBytes(dir.File(L"1033.po"), strPending));
    ASSERT_TRUE(DeleteFileW(dir.File(L"1033.pot").c_str()));
    // Without this the pending map would still answer and the new .po file would not be put to the
    // test. The .pot file was deleted so that a miss would recreate it.
    CL10n::Clear();
    for (const Text& t : texts)
        EXPECT_EQ(t.wszMsgId, TakeCo(CL10n_PGetCoText(t.wszContext, t.wszMsgId, NULL, NULL, NULL)));
    EXPECT_EQ("", Pending()); // all hits
    // ... and written again gives the same bytes.
    std::wstring strCopy = dir.File(L"copy.po");
    HANDLE h = CreateFileW(strCopy.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    // Equal bytes need more than the texts: comments, flags and source names must also survive the
    // reading.
    EXPECT_TRUE(CL10n::WriteCatalog(h, CL10n::GetTranslationMap()));
    // The file was opened with no sharing, so it must be closed before ReadFileBytes can open it.
    CloseHandle(h);
    EXPECT_EQ(strPending, QuorTest::ReadFileBytes(strCopy));
}

TEST_F(L10nTest, TranslationsAreReadFromThePoFile)
{
    // Covers what the reader must put up with: a translator's note, a msgid continued on an
    // indented line ("Split " and "text" give "Split text"), a tab before msgctxt, an empty
    // msgstr, a repeated key whose later entry wins, and a last line without a line end.
    WriteTranslation(L"# a translator's note\r\n"
                     L"\r\n"
                     L"#, no-c-format\r\n"
                     L"msgid \"Hello\"\r\n"
                     L"msgstr \"Hallo\"\r\n"
                     L"\r\n"
                     L"msgctxt \"MENU\"\r\n"
                     L"msgid \"Two\x2B6A\x2B6Dlines\"\r\n"
                     L"msgstr \"Zwei\x2B6A\x2B6DZeilen\"\r\n"
                     L"\r\n"
                     L"msgctxt \"MENU\"\r\n"
                     L"msgid \"Split \"\r\n"
                     L"   \"text\"\r\n"
                     L"msgstr \"Geteilt\"\r\n"
                     L"\r\n"
                     L"msgctxt \"MENU\"\r\n"
                     L"msgid \"Untranslated\"\r\n"
                     L"msgstr \"\"\r\n"
                     L"\r\n"
                     L"\tmsgctxt \"MENU\"\r\n"
                     L"msgid \"Twice\"\r\n"
                     L"msgstr \"first\"\r\n"
                     L"\r\n"
                     L"msgctxt \"MENU\"\r\n"
                     L"msgid \"Twice\"\r\n"
                     L"msgstr \"second\"");
    EXPECT_EQ(L"Hallo", TakeCo(CL10n_GetCoText(L"Hello", NULL, NULL, NULL))); // no msgctxt: "default"
    EXPECT_EQ(L"Zwei\r\nZeilen", TakeCo(CL10n_PGetCoText(L"MENU", L"Two\r\nlines", NULL, NULL, NULL)));
    EXPECT_EQ(L"Geteilt", TakeCo(CL10n_PGetCoText(L"MENU", L"Split text", NULL, NULL, NULL)));
    EXPECT_EQ(L"second", TakeCo(CL10n_PGetCoText(L"MENU", L"Twice", NULL, NULL, NULL)));
    EXPECT_EQ("", Pending());
    // An empty msgstr is not loaded: the lookup misses and the text becomes pending.
    EXPECT_EQ(L"Untranslated", TakeCo(CL10n_PGetCoText(L"MENU", L"Untranslated", NULL, NULL, NULL)));
    EXPECT_NE(std::string::npos, Pending().find(RuntimeTest::Utf16Bytes(L"msgid \"Untranslated\"")));
}

TEST_F(L10nTest, LocaleSwitchTakesEffectAfterClear)
{
    WriteTranslation(L"msgid \"Yes\"\r\nmsgstr \"Yes-1033\"\r\n", L"1033.po");
    WriteTranslation(L"msgid \"Yes\"\r\nmsgstr \"Ja\"\r\n", L"1031.po");
    EXPECT_EQ(L"Yes-1033", TakeCo(CL10n_GetCoText(L"Yes", NULL, NULL, NULL)));
    EXPECT_EQ(1031, CL10n_SetActiveLocaleID(1031));
    // Changing the locale does not drop the loaded maps; "Ja" from 1031.po appears after the Clear
    // below.
    EXPECT_EQ(L"Yes-1033", TakeCo(CL10n_GetCoText(L"Yes", NULL, NULL, NULL))); // the loaded maps answer
    CL10n_Clear();
    EXPECT_EQ(L"Ja", TakeCo(CL10n_GetCoText(L"Yes", NULL, NULL, NULL)));

    CL10n_SetActiveLocaleID(127);
    // 127 is not reported back: the getter resolves it to the user's UI language.
    EXPECT_EQ((int)GetUserDefaultUILanguage(), CL10n_GetActiveLocaleID());
    EXPECT_EQ((int)GetUserDefaultUILanguage(), CL10n_GetUserDefaultLanguageID());
    EXPECT_EQ(dir.Path(), TakeCo(CL10n_GetCoDefaultDirName()));
}

TEST_F(L10nTest, NullContextOrMsgIdAddsNothing)
{
    QuorTest::ConsoleCapture cap;
    // The answer is still a block the caller must free: empty for a NULL msgid, the msgid itself
    // for a NULL context.
    EXPECT_EQ(L"", TakeCo(CL10n_PGetCoText(L"ctx", NULL, NULL, NULL, NULL)));
    EXPECT_EQ(L"abc", TakeCo(CL10n_PGetCoText(NULL, L"abc", NULL, NULL, NULL)));
    EXPECT_TRUE(CL10n::GetPendingMap().IsEmpty());
    EXPECT_NE(std::wstring::npos, cap.Text().find(L"must not be NULL"));
    EXPECT_EQ("\xFF\xFE", Pending()); // rewritten all the same, empty
}

TEST_F(L10nTest, ClearUnregistersEveryEntry)
{
    // Taken after SetUp has cleared the maps, so the count must come back to exactly this value.
    size_t nObjects = Quor::CAllocationRegistry::GetObjectCount();
    TakeCo(CL10n_GetCoText(L"one", L"c", L"f", "r.cpp"));
    TakeCo(CL10n_GetCoText(L"two", NULL, NULL, NULL));
    EXPECT_GT(Quor::CAllocationRegistry::GetObjectCount(), nObjects);
    CL10n_Clear();
    EXPECT_EQ(nObjects, Quor::CAllocationRegistry::GetObjectCount());
}
