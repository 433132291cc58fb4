// Exception classes: recorded fields, debugger output, bounded copies.
#include "QUOR/Check.h"
#include "QUOR/Exception.h"
#include "tests/common/CaptureSinks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

using namespace Quor;
using QuorTest::DebugCapture;

namespace {

// Asking the system for the expected text keeps the tests independent of the display language. The
// zeroed buffer yields an empty string for a code without text.
std::wstring SystemText(DWORD dwCode)
{
    wchar_t wszText[1024] = {0};
    FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, NULL, dwCode, LANG_USER_DEFAULT,
                   wszText, 1024, NULL);
    return wszText;
}

// Throwing from a function of its own makes the exception leave a stack frame before it is caught.
[[noreturn]] void ThrowWin(const wchar_t* wszMessage) { throw CWinException(wszMessage, 0); }

} // namespace

TEST(Exception, RecordsErrorCodeMessageAndSystemText)
{
    DebugCapture dbg;
    // Fetched before SetLastError, because the constructor reads the last error and a call in
    // between could change it.
    std::wstring strSystem = SystemText(ERROR_CLASS_ALREADY_EXISTS);
    ASSERT_FALSE(strSystem.empty());
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    try {
        ThrowWin(L"RegisterClassEx failed");
    } catch (const CException& e) {
        // Caught through the base class, the object still has all its fields and names its real
        // class.
        EXPECT_EQ(DWORD(ERROR_CLASS_ALREADY_EXISTS), e.GetErrorCode());
        EXPECT_STREQ(L"RegisterClassEx failed", e.GetMessageText());
        EXPECT_EQ(strSystem, e.GetSystemText());
        EXPECT_STREQ("Quor::CWinException", e.GetTypeName());
    }
    // The system text is written as it is, with no line break added after it, while the message
    // gets one.
    EXPECT_EQ(L"*** CWinException thrown ***\nRegisterClassEx failed\n" + strSystem, dbg.Text());

    // After a successful call only the header and the message line are written.
    dbg.Clear();
    SetLastError(0);
    CWinException ok(L"message", 0);
    EXPECT_EQ(0u, ok.GetErrorCode());
    EXPECT_EQ(L"*** CWinException thrown ***\nmessage\n", dbg.Text());

    // Copies carry every field and write nothing.
    dbg.Clear();
    // A code with a system text gives all three compared fields some content.
    SetLastError(ERROR_ACCESS_DENIED);
    CResourceException original(L"copied", 0);
    // Drops what constructing the original wrote, so any output found below could only come from
    // the copy.
    dbg.Clear();
    CResourceException copy(original);
    EXPECT_TRUE(dbg.Text().empty());
    EXPECT_EQ(original.GetErrorCode(), copy.GetErrorCode());
    EXPECT_STREQ(original.GetMessageText(), copy.GetMessageText());
    EXPECT_STREQ(original.GetSystemText(), copy.GetSystemText());
}

TEST(Exception, EveryClassNamesItselfAndCatchesAsCException)
{
    DebugCapture dbg;
    // With no error pending, no system text is written and the number of pieces for each exception
    // is fixed.
    SetLastError(0);
    struct {
        // The table's initializers run from top to bottom, so the debugger output has the same
        // order as the rows.
        std::unique_ptr<CException> pException;
        const char* szTypeName;
        const wchar_t* wszHeader;
    } cases[] = {
        {std::unique_ptr<CException>(new CArgumentException(L"m", 0)), "Quor::CArgumentException",
         L"*** CArgumentException thrown ***\n"},
        {std::unique_ptr<CException>(new CFileException(L"f", L"m", 0)), "Quor::CFileException",
         L"*** CFileException thrown ***\n"},
        {std::unique_ptr<CException>(new CNotSupportedException(L"m", 0)), "Quor::CNotSupportedException",
         L"*** CNotSupportedException thrown ***\n"},
        {std::unique_ptr<CException>(new CResourceException(L"m", 0)), "Quor::CResourceException",
         L"*** CResourceException thrown ***\n"},
        {std::unique_ptr<CException>(new CSuperClassException("d", L"m", 0)), "Quor::CSuperClassException",
         L"*** CSuperClassException thrown ***\n"},
        {std::unique_ptr<CException>(new CUserException(L"m", 0)), "Quor::CUserException",
         L"*** CUserException thrown ***\n"},
        {std::unique_ptr<CException>(new CWinException(L"m", 0)), "Quor::CWinException",
         L"*** CWinException thrown ***\n"},
    };
    // Index of the current exception's header among the recorded pieces. CArgumentException starts
    // at 0 and writes three, so CFileException starts at 3, writes four, and the next header is at
    // 7.
    size_t nPiece = 0;
    for (const auto& c : cases) {
        EXPECT_STREQ(c.szTypeName, c.pException->GetTypeName());
        // Stops the test before the next line could index past the recorded pieces.
        ASSERT_LT(nPiece, dbg.Pieces().size());
        EXPECT_EQ(c.wszHeader, dbg.Pieces()[nPiece]);
        // header, [extra line], message, "\n"
        nPiece += (std::strcmp(c.szTypeName, "Quor::CFileException") == 0 ||
                   std::strcmp(c.szTypeName, "Quor::CSuperClassException") == 0)
                      ? 4
                      : 3;
    }
    // Five classes with three pieces and two with four give 23; anything more would be unexpected
    // output.
    EXPECT_EQ(nPiece, dbg.Pieces().size());

    try {
        // The two classes are siblings below CException, so the first handler must not match.
        throw CNotSupportedException(L"second menu bar", 0);
    } catch (const CArgumentException&) {
        ADD_FAILURE() << "caught as the wrong class";
    } catch (const CNotSupportedException& e) {
        EXPECT_STREQ(L"second menu bar", e.GetMessageText());
    }
}

TEST(Exception, ConstructorsWithoutMessageWriteOnlyTheHeader)
{
    DebugCapture dbg;
    SetLastError(0);
    CArgumentException a(0);
    CUserException u(0);
    // A NULL message counts as no message: no line is written, and the getter returns an empty
    // string, not NULL.
    CWinException w(NULL, 0);
    EXPECT_EQ(L"*** CArgumentException thrown ***\n*** CUserException thrown ***\n*** CWinException thrown ***\n",
              dbg.Text());
    EXPECT_STREQ(L"", a.GetMessageText());
    EXPECT_STREQ(L"", w.GetMessageText());
}

TEST(Exception, FileAndDerivedClassNames)
{
    DebugCapture dbg;
    SetLastError(0);
    CFileException f(L"C:\\data\\icons\\app.ico", L"cannot open", 0);
    EXPECT_STREQ(L"C:\\data\\icons\\app.ico", f.GetFileName());
    EXPECT_STREQ(L"app.ico", f.GetFileNamePart());
    // The output shows the full path; only GetFileNamePart shortens it.
    EXPECT_EQ(L"*** CFileException thrown ***\nFile name: C:\\data\\icons\\app.ico\ncannot open\n", dbg.Text());

    dbg.Clear();
    CFileException plain(L"plain.txt", 0);
    EXPECT_STREQ(L"plain.txt", plain.GetFileNamePart());
    EXPECT_EQ(L"*** CFileException thrown ***\nFile name: plain.txt\n", dbg.Text());

    dbg.Clear();
    // The cast gives NULL the wide string type, so the overload that takes a file name is chosen.
    // Without a name the "File name" line is left out entirely.
    CFileException unnamed(static_cast<const wchar_t*>(NULL), 0);
    EXPECT_STREQ(L"", unnamed.GetFileName());
    EXPECT_EQ(L"*** CFileException thrown ***\n", dbg.Text());

    dbg.Clear();
    // The class name is passed as narrow text but stored and returned as wide text.
    CSuperClassException s("MyButton", L"no base class", 0);
    EXPECT_STREQ(L"MyButton", s.GetDerivedClassName());
    EXPECT_EQ(L"*** CSuperClassException thrown ***\nDerived class name: MyButton\nno base class\n", dbg.Text());

    dbg.Clear();
    CSuperClassException none(NULL, 0);
    EXPECT_STREQ(L"", none.GetDerivedClassName());
    EXPECT_EQ(L"*** CSuperClassException thrown ***\n", dbg.Text());
}

TEST(Exception, LongTextsAreCut)
{
    DebugCapture dbg;
    SetLastError(0);
    std::wstring str300(300, L'm');
    CArgumentException e(str300.c_str(), 0);
    // Of 300 characters 254 remain. The same limit holds below for the derived class name after
    // its conversion.
    EXPECT_EQ(std::wstring(254, L'm'), e.GetMessageText());

    std::string strName(300, 'n');
    CSuperClassException s(strName.c_str(), 0);
    EXPECT_EQ(std::wstring(254, L'n'), s.GetDerivedClassName());

    // An error code without system text leaves the system text empty.
    SetLastError(0x2000FFFF);
    CWinException w(L"x", 0);
    // The code itself is kept even when the system has no text for it.
    EXPECT_EQ(0x2000FFFFu, w.GetErrorCode());
    EXPECT_STREQ(L"", w.GetSystemText());
}

TEST(Exception, SystemTextThatDoesNotFitLeavesTheBufferEmpty)
{
    // The system writes part of a text that does not fit before it fails; nothing of it may stay.
    std::wstring strFull = SystemText(ERROR_ACCESS_DENIED);
    // A text of eight characters or fewer would make the small buffer a weak test of the overflow
    // case.
    ASSERT_GT(strFull.size(), 8u);
    wchar_t wszSmall[8];
    // The buffer starts out filled, so each zero found afterwards must have been written by the
    // call. All eight units are checked, since a leftover behind a leading terminator would not
    // show in a string comparison.
    wmemset(wszSmall, L'#', 8);
    EXPECT_FALSE(LoadSystemText(ERROR_ACCESS_DENIED, wszSmall, 8));
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(L'\0', wszSmall[i]) << "unit " << i;

    wchar_t wszText[CException::kTextSize];
    wmemset(wszText, L'#', CException::kTextSize);
    EXPECT_TRUE(LoadSystemText(ERROR_ACCESS_DENIED, wszText, CException::kTextSize));
    EXPECT_EQ(strFull, wszText);
    // The buffer still holds the previous text here, so an empty result shows that a failed lookup
    // clears it.
    EXPECT_FALSE(LoadSystemText(0x2000FFFF, wszText, CException::kTextSize));
    EXPECT_STREQ(L"", wszText);
}

TEST(CopyWideString, BoundedAndAlwaysTerminated)
{
    // nSize counts the whole destination, terminator included: "abcd" into 4 units keeps "abc",
    // and a size of 1 leaves room for the terminator only.
    struct {
        const wchar_t* wszSrc;
        size_t nSize;
        const wchar_t* wszExpected;
    } cases[] = {{L"abc", 4, L"abc"}, {L"abcd", 4, L"abc"}, {L"", 4, L""}, {L"abc", 1, L""}, {L"ab", 10, L"ab"}};
    for (const auto& c : cases) {
        wchar_t wszDst[10];
        wmemset(wszDst, L'#', 10);
        CopyWideString(wszDst, c.wszSrc, c.nSize);
        EXPECT_STREQ(c.wszExpected, wszDst) << c.wszSrc << " " << c.nSize;
        // With nSize 10 the array has no unit behind the limit to look at.
        if (c.nSize < 10) { // nothing written beyond nSize
            EXPECT_EQ(L'#', wszDst[c.nSize]);
        }
    }

    QuorTest::ConsoleCapture cap;
    // The counter runs on for the whole process, so only its increase says something about this
    // test.
    long nBefore = GetCheckFailureCount();
    wchar_t wszDst[4] = {L'#', L'#', L'#', L'#'};
    // A NULL source is reported, but the destination still becomes an empty string.
    CopyWideString(wszDst, NULL, 4);
    EXPECT_EQ(L'\0', wszDst[0]);
    CopyWideString(NULL, L"abc", 4);
    // The first call wrote a terminator here. The mark is put back to show that a size of 0 writes
    // nothing.
    wszDst[0] = L'#';
    CopyWideString(wszDst, L"abc", 0);
    EXPECT_EQ(L'#', wszDst[0]);
    // Each of the three bad calls reports exactly one failed check and then returns normally.
    EXPECT_EQ(nBefore + 3, GetCheckFailureCount());
    std::wstring strReports = cap.TextIn(0x0C);
    // The report quotes the failed condition, so these texts depend on the parameter names in
    // CopyWideString.
    EXPECT_NE(std::wstring::npos, strReports.find(L"wszSrc != 0"));
    EXPECT_NE(std::wstring::npos, strReports.find(L"wszDst != 0"));
    EXPECT_NE(std::wstring::npos, strReports.find(L"nDstSize != 0"));
}
