#include "QUOR/AllocationRegistry.h"
#include "QUOR/File.h"
#include "QUOR/QUOR.h"

#include "tests/common/CaptureSinks.h"
#include "tests/common/TestFiles.h"
#include "tests/runtime/RuntimeTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Quor::WTextFile;
using QuorTest::TempDir;

namespace {

typedef std::vector<std::wstring> Lines;

// The text of a line the reader gave; its block is freed as the caller must.
std::wstring TakeLine(wchar_t* p)
{
    std::wstring str(p);
    GlobalFree(p);
    Quor::CAllocationRegistry::UnregisterGlobalFree(p, __FILE__, __LINE__);
    return str;
}

// Every further line the reader gives for the open file.
Lines ReadRest(WTextFile& file, HANDLE h)
{
    Lines lines;
    while (wchar_t* p = file.ReadLine(h)) {
        lines.push_back(TakeLine(p));
        if (lines.size() > 100000)
            break;
    }
    return lines;
}

// Every line the reader gives for the file.
Lines ReadAll(const std::wstring& strPath, unsigned nBuffer)
{
    WTextFile file(nBuffer);
    HANDLE h = file.Open(strPath.c_str());
    return ReadRest(file, h);
}

Lines ReadUnits(TempDir& dir, const std::wstring& strUnits, unsigned nBuffer)
{
    std::wstring strPath = dir.File(L"text.txt");
    QuorTest::WriteFileBytes(strPath, RuntimeTest::Utf16Bytes(strUnits));
    return ReadAll(strPath, nBuffer);
}

// The lines of a text: CR LF, LF CR, CR and LF each end one line.
Lines ExpectedLines(const std::wstring& s)
{
    Lines lines;
    std::wstring cur;
    bool bOpen = false;
    for (size_t i = 0; i < s.size(); ++i) {
        wchar_t c = s[i];
        if (c == L'\r' || c == L'\n') {
            lines.push_back(cur);
            cur.clear();
            bOpen = false;
            wchar_t other = c == L'\r' ? L'\n' : L'\r';
            if (i + 1 < s.size() && s[i + 1] == other)
                ++i;
        } else {
            cur += c;
            bOpen = true;
        }
    }
    if (bOpen)
        lines.push_back(cur);
    return lines;
}

class FileTest : public ::testing::Test {
protected:
    TempDir dir;
    size_t nBlocks = Quor::CAllocationRegistry::GetBlockCount();
    void TearDown() override { EXPECT_EQ(nBlocks, Quor::CAllocationRegistry::GetBlockCount()); }
};

} // namespace

TEST_F(FileTest, LineEnds)
{
    struct Case {
        std::wstring strUnits;
        Lines expected;
    } cases[] = {
        {L"ab\r\n\r\nc", {L"ab", L"", L"c"}},
        {L"a\rb\nc\r\nd\n\re", {L"a", L"b", L"c", L"d", L"e"}},
        {L"a\r\rb", {L"a", L"", L"b"}},
        {L"a\n\nb\n", {L"a", L"", L"b"}},
        {L"\r\n", {L""}},
        {L"", {}},
        {L"\xFEFFmsgid", {L"\xFEFFmsgid"}}, // a byte-order mark is no line end and stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.expected));
        EXPECT_EQ(c.expected, ReadUnits(dir, c.strUnits, 32));
        EXPECT_EQ(c.expected, ReadUnits(dir, c.strUnits, 256));
    }
}

TEST_F(FileTest, LinesAcrossRefillsAndLineEndsSplitByThem)
{
    // Lines of many lengths with every kind of line end put each line end at every position
    // relative to the buffer's refills, the CR|LF pairs split between two reads included.
    const wchar_t* ends[] = {L"\r\n", L"\n\r", L"\r", L"\n", L"\r\r", L"\n\n"};
    std::wstring strText;
    for (int i = 0; i < 300; ++i) {
        strText += std::wstring((i * 7) % 41, (wchar_t)(L'a' + i % 26));
        strText += ends[i % 6];
    }
    strText += L"last";
    const Lines expected = ExpectedLines(strText);
    for (unsigned nBuffer : {32u, 33u, 37u, 40u, 64u, 256u}) {
        SCOPED_TRACE(nBuffer);
        EXPECT_EQ(expected, ReadUnits(dir, strText, nBuffer));
    }
}

TEST_F(FileTest, PairSplitAtTheEndOfTheBufferIsOneLineEnd)
{
    // 31 units and CR fill the first 32-unit read exactly; the LF arrives with the next one.
    for (const wchar_t* wszEnd : {L"\r\n", L"\n\r"}) {
        std::wstring strText = std::wstring(31, L'x') + wszEnd + L"next";
        EXPECT_EQ((Lines{std::wstring(31, L'x'), L"next"}), ReadUnits(dir, strText, 32));
    }
    // A line end exactly at the start of a refill.
    std::wstring strText = std::wstring(32, L'y') + L"\r\nnext\r\n";
    EXPECT_EQ((Lines{std::wstring(32, L'y'), L"next"}), ReadUnits(dir, strText, 32));
}

TEST_F(FileTest, LongLineComesBackWhole)
{
    std::wstring strLong;
    for (int i = 0; i < 100; ++i)
        strLong += (wchar_t)(L'0' + i % 10);
    EXPECT_EQ((Lines{strLong}), ReadUnits(dir, strLong, 32));
    EXPECT_EQ((Lines{strLong, L"b"}), ReadUnits(dir, strLong + L"\nb", 32));
}

TEST_F(FileTest, NulUnitsAreSkippedAndTheReaderEnds)
{
    using namespace std::string_literals;
    EXPECT_EQ((Lines{L"ab", L"c"}), ReadUnits(dir, L"a\0b\nc"s, 32));
    EXPECT_EQ((Lines{}), ReadUnits(dir, L"\0\0\0"s, 32));
    // A NUL at the start of a full buffer with more data behind it.
    std::wstring strText = L"\0"s + std::wstring(100, L'q') + L"\r\n\0\0end"s;
    EXPECT_EQ((Lines{std::wstring(100, L'q'), L"end"}), ReadUnits(dir, strText, 32));
}

TEST_F(FileTest, OddLastByteIsDropped)
{
    std::wstring strPath = dir.File(L"odd.txt");
    QuorTest::WriteFileBytes(strPath, RuntimeTest::Utf16Bytes(L"ab\r\ncd") + "e");
    EXPECT_EQ((Lines{L"ab", L"cd"}), ReadAll(strPath, 32));
}

// A read that returns no bytes while the size says some remain (the handle was moved to the end
// of the file) ends the text: the buffered rest comes back, then NULL, within a time bound.
TEST_F(FileTest, ReadReturningNoBytesEndsTheText)
{
    struct Reading {
        WTextFile* pFile;
        HANDLE hFile;
        Lines lines;
        static DWORD WINAPI Run(void* pv)
        {
            Reading* p = static_cast<Reading*>(pv);
            p->lines = ReadRest(*p->pFile, p->hFile);
            return 0;
        }
    };
    struct Case {
        const char* szName;
        size_t nLinesBefore; // lines read before the handle is moved to the end
        Lines expected;      // what follows
    } cases[] = {
        {"nothing read yet", 0, {}},
        // 32 units buffered: "abc", its line end and 27 of the x.
        {"part of the file buffered", 1, {std::wstring(27, L'x')}},
    };
    const std::wstring strPath = dir.File(L"text.txt");
    QuorTest::WriteFileBytes(strPath, RuntimeTest::Utf16Bytes(L"abc\r\n" + std::wstring(100, L'x')));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        WTextFile file(32);
        Reading reading = {&file, file.Open(strPath.c_str()), {}};
        ASSERT_NE(reading.hFile, INVALID_HANDLE_VALUE);
        for (size_t i = 0; i < c.nLinesBefore; ++i) {
            wchar_t* wsz = file.ReadLine(reading.hFile);
            ASSERT_NE(wsz, (wchar_t*)NULL);
            TakeLine(wsz);
        }
        ASSERT_NE(SetFilePointer(reading.hFile, 0, NULL, FILE_END), INVALID_SET_FILE_POINTER);
        HANDLE hThread = CreateThread(NULL, 0, Reading::Run, &reading, 0, NULL);
        ASSERT_NE(hThread, (HANDLE)NULL);
        const bool bEnded = WaitForSingleObject(hThread, 10000) == WAIT_OBJECT_0;
        if (!bEnded)
            TerminateThread(hThread, 1);
        CloseHandle(hThread);
        ASSERT_TRUE(bEnded) << "the reader did not end";
        EXPECT_EQ(c.expected, reading.lines);
    }
}

TEST_F(FileTest, MissingFileGivesInvalidHandleAndNoLines)
{
    QuorTest::ConsoleCapture cap;
    WTextFile file(64);
    HANDLE h = file.Open(dir.File(L"missing.txt").c_str());
    EXPECT_EQ(INVALID_HANDLE_VALUE, h);
    EXPECT_EQ(nullptr, file.ReadLine(h));
    EXPECT_EQ(L"", cap.Text());
}

TEST_F(FileTest, SmallBufferIsRaisedTo32WithAWarning)
{
    QuorTest::ConsoleCapture cap;
    WTextFile file(10);
    EXPECT_EQ(32u, file.GetBufferSize());
    EXPECT_EQ(L"WTextFile::WTextFile: The buffer size should be at least 32 characters. Updated buffer size to 32 "
              L"characters.",
              cap.TextIn(0x0E));
}

TEST_F(FileTest, Exists)
{
    std::wstring strFile = dir.File(L"here.txt");
    QuorTest::WriteFileBytes(strFile, "x");
    EXPECT_TRUE(CFile_Exists(strFile.c_str()));
    EXPECT_TRUE(CFile_Exists(dir.Path().c_str())); // a directory counts
    EXPECT_FALSE(CFile_Exists(dir.File(L"missing.txt").c_str()));
    EXPECT_FALSE(CFile_Exists(L""));
    EXPECT_FALSE(CFile_Exists(NULL));
}
