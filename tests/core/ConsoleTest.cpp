/*
 * Tests the console writers and the debug level functions. A ConsoleCapture records each write
 * with its text and colour attribute, so a test can compare the characters a writer reports with
 * what went out. The default-sink test makes no capture, so its writers meet the real standard
 * output. The debug level test walks through the accepted levels and the names that go with them.
 */
#include "QUOR/QUOR.h"
#include "tests/common/CaptureSinks.h"

#include <gtest/gtest.h>
#include <objbase.h>

#include <string>

using QuorTest::ConsoleCapture;

TEST(Console, PlainWritersUseTheirAttributes)
{
    ConsoleCapture cap;
    // Each row pairs a writer with the console colour attribute it must use, such as 0x0C, bright
    // red, for errors.
    struct {
        int (*pfn)(const wchar_t*);
        WORD wAttribute;
    } cases[] = {{CConsole_WriteError, 0x0C},
                 {CConsole_WriteWarning, 0x0E},
                 {CConsole_WriteMessage, 0x0F},
                 {CConsole_WriteInformation, 0x07}};
    for (const auto& c : cases) {
        // Without this, Writes()[0] would still be the write of the previous row.
        cap.Clear();
        EXPECT_EQ(5, c.pfn(L"hello"));
        // One call must make one write. The assertion also guards the indexing below.
        ASSERT_EQ(1u, cap.Writes().size());
        EXPECT_EQ(c.wAttribute, cap.Writes()[0].wAttribute);
        EXPECT_EQ(L"hello", cap.Writes()[0].strText);
    }
}

TEST(Console, NullTextOrNoConsoleWritesNothing)
{
    {
        ConsoleCapture cap;
        EXPECT_EQ(0, CConsole_WriteError(NULL));
        // A null format ends the call with 0; the numbers after it are not looked at.
        EXPECT_EQ(0, CConsole_WriteMessageFi(NULL, 1, 2, 3, 4, 5));
        EXPECT_EQ(0, CConsole_WriteMessageFws(NULL, L"a", NULL, NULL, NULL, NULL));
        EXPECT_EQ(0, CConsole_WriteErrorFdw(NULL, 2));
        EXPECT_TRUE(cap.Writes().empty());
    }
    // With false the capture plays a missing console. The texts are valid and still 0 comes back,
    // so the result counts characters written, not characters formatted.
    ConsoleCapture none(false);
    EXPECT_EQ(0, CConsole_WriteMessage(L"lost"));
    EXPECT_EQ(0, CConsole_WriteMessageFi(L"%d", 7, 0, 0, 0, 0));
    EXPECT_EQ(0, CConsole_WriteErrorFdw(L"code %d\n", 2));
    EXPECT_TRUE(none.Writes().empty());
}

TEST(Console, FormattedWriters)
{
    ConsoleCapture cap;
    // A null text argument counts as empty: two characters of "ab", the hyphen and nothing give 3.
    EXPECT_EQ(3, CConsole_WriteMessageFws(L"%ls-%ls", L"ab", NULL, NULL, NULL, NULL));
    EXPECT_EQ(L"ab-", cap.Text());

    cap.Clear();
    // The sum is 9 digits and signs (2 + 2 + 3 + 1 + 1) plus 4 commas.
    EXPECT_EQ(13, CConsole_WriteMessageFi(L"%d,%d,%d,%d,%d", -1, 22, 333, 4, 5));
    EXPECT_EQ(L"-1,22,333,4,5", cap.Text());

    // 8-bit texts are widened one unit per byte, read as signed.
    cap.Clear();
    // Byte 0xE9 read as signed is -23, which becomes 0xFFE9 in a 16-bit unit, not the 0x00E9 of a
    // Latin-1 conversion.
    EXPECT_EQ(3, CConsole_WriteMessageFts(L"%ls%ls", "ab", "\xE9", NULL, NULL, NULL));
    ASSERT_EQ(3u, cap.Text().size());
    EXPECT_EQ(L'a', cap.Text()[0]);
    EXPECT_EQ((wchar_t)0xFFE9, cap.Text()[2]);
}

TEST(Console, FormattedWritersNeverTruncateOrOverrun)
{
    ConsoleCapture cap;
    // A format without conversions fills the format-length capacity exactly; the text must
    // still come out whole.
    EXPECT_EQ(6, CConsole_WriteMessageFws(L"abcdef", NULL, NULL, NULL, NULL, NULL));
    EXPECT_EQ(L"abcdef", cap.Text());

    // Width specifiers expand beyond the format and text lengths.
    cap.Clear();
    // The format has 6 characters and the text 1, yet 300 come out, so a buffer sized from these
    // lengths alone would be too small.
    EXPECT_EQ(300, CConsole_WriteMessageFws(L"%300ls", L"x", NULL, NULL, NULL, NULL));
    EXPECT_EQ(std::wstring(299, L' ') + L"x", cap.Text());

    cap.Clear();
    EXPECT_EQ(200, CConsole_WriteMessageFi(L"%200d", 5, 0, 0, 0, 0));
}

TEST(Console, WritersKeepLastError)
{
    ConsoleCapture cap;
    ::SetLastError(1234);
    CConsole_WriteError(L"x");
    // Read straight after the writer, since another system call could change the value. Each case
    // sets a different number, so one left from the case before cannot pass.
    EXPECT_EQ(1234u, ::GetLastError());
    ::SetLastError(4321);
    CConsole_WriteMessageFi(L"%d\n", 1, 0, 0, 0, 0);
    EXPECT_EQ(4321u, ::GetLastError());
    ::SetLastError(77);
    // This writer also appends a system text for the code, and that extra work must leave the
    // value alone too.
    CConsole_WriteErrorFdw(L"%d\n", 2);
    EXPECT_EQ(77u, ::GetLastError());
}

TEST(Console, ErrorWithSystemText)
{
    ConsoleCapture cap;
    int n = CConsole_WriteErrorFdw(L"code %d: ", 2);
    // The formatted prefix and the system's message arrive as separate writes, both in the error
    // colour. The message depends on the system's language, so it is only required not to be
    // empty.
    ASSERT_GE(cap.Writes().size(), 2u);
    EXPECT_EQ(L"code 2: ", cap.Writes()[0].strText);
    EXPECT_EQ(0x0C, cap.Writes()[0].wAttribute);
    EXPECT_EQ(0x0C, cap.Writes()[1].wAttribute);
    EXPECT_FALSE(cap.Writes()[1].strText.empty());
    // The result is the total over all the writes, not the length of the prefix.
    EXPECT_EQ((int)cap.Text().size(), n);

    // A code without system text gets the fixed replacement, counted as 40 characters.
    cap.Clear();
    n = CConsole_WriteErrorFdw(L"%d", 0x2FFFFFFF);
    // The 40 are 39 visible characters and the newline.
    EXPECT_NE(std::wstring::npos, cap.Text().find(L"!!!unable-to-determine-error-message!!!\n"));
    EXPECT_EQ(9 + 40, n); // "805306367" and the replacement
}

TEST(Console, DefaultSinkLosesTextWithoutConsole)
{
    // Under the test runner standard output is a pipe or a file, which is no console: the
    // default sink writes nothing and reports 0 characters.
    HANDLE h = Quor::CConsole::GetOutputHandle();
    EXPECT_EQ(::GetStdHandle(STD_OUTPUT_HANDLE), h);
    DWORD dwMode = 0;
    // GetConsoleMode succeeds only for a console handle. On a console the text would really
    // appear, so the expected zeros would not hold.
    if (h == NULL || h == INVALID_HANDLE_VALUE || ::GetConsoleMode(h, &dwMode))
        GTEST_SKIP() << "standard output is a console";
    EXPECT_EQ(0, CConsole_WriteMessage(L"lost text"));
    EXPECT_EQ(0, CConsole_WriteMessageFi(L"%d", 5, 0, 0, 0, 0));
}

TEST(DebugLevel, SetGetAndNames)
{
    // Starting from 3 lets the refused values below be seen to leave WARNING in force.
    QuorTest::DebugLevelScope restore(3);
    EXPECT_EQ(3, CLoggingHelper_GetDebugLevel());
    EXPECT_STREQ(L"WARNING", CLoggingHelper_GetDebugLevelName());
    // Valid levels run from 0 to 5; 6 and -1 are the nearest values outside.
    EXPECT_FALSE(CLoggingHelper_SetDebugLevel(6));
    EXPECT_FALSE(CLoggingHelper_SetDebugLevel(-1));
    EXPECT_STREQ(L"WARNING", CLoggingHelper_GetDebugLevelName());

    // The index of a name is its level.
    const wchar_t* names[] = {L"ALL", L"VERBOSE", L"INFORMATION", L"WARNING", L"ERROR", L"FATAL"};
    for (int i = 0; i <= 5; ++i) {
        EXPECT_TRUE(CLoggingHelper_SetDebugLevel(i));
        EXPECT_EQ(i, CLoggingHelper_GetDebugLevel());
        EXPECT_STREQ(names[i], CLoggingHelper_GetDebugLevelName());
        // This variant hands out a copy that the caller owns and frees with CoTaskMemFree. The
        // pointer comparison below shows that it is not the text the plain getter returns.
        wchar_t* wszCopy = CLoggingHelper_GetCoDebugLevelName();
        ASSERT_NE(nullptr, wszCopy);
        EXPECT_STREQ(names[i], wszCopy);
        EXPECT_NE(CLoggingHelper_GetDebugLevelName(), wszCopy);
        ::CoTaskMemFree(wszCopy);
    }
}
