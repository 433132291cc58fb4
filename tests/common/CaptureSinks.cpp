/*
 * Each capture object installs itself as a Quor sink when constructed, keeps the sink that was
 * there, and puts it back when destroyed, so nested captures must end in reverse order. In
 * between, output collects in the object for a test to read and is not passed on to the earlier
 * sink.
 */
#include "tests/common/CaptureSinks.h"

namespace QuorTest {

ConsoleCapture::ConsoleCapture(bool bAvailable) : _bAvailable(bAvailable), _pPrevious(Quor::CConsole::SetSink(this)) {}

ConsoleCapture::~ConsoleCapture() { Quor::CConsole::SetSink(_pPrevious); }

int ConsoleCapture::Write(WORD wAttribute, const wchar_t* wszText, int nChars)
{
    _writes.push_back({wAttribute, std::wstring(wszText, wszText + nChars)});
    return nChars;
}

std::wstring ConsoleCapture::Text() const
{
    std::wstring s;
    for (const auto& w : _writes)
        s += w.strText;
    return s;
}

std::wstring ConsoleCapture::TextIn(WORD wAttribute) const
{
    std::wstring s;
    for (const auto& w : _writes)
        if (w.wAttribute == wAttribute)
            s += w.strText;
    return s;
}

DebugCapture::DebugCapture() : _pPrevious(Quor::CConsole::SetDebugSink(this)) {}

DebugCapture::~DebugCapture() { Quor::CConsole::SetDebugSink(_pPrevious); }

void DebugCapture::WriteA(const char* szText)
{
    std::wstring w;
    // Going through unsigned char keeps a byte such as 0xE4 at 0x00E4; a signed char would widen
    // to 0xFFE4.
    for (const char* p = szText; *p; ++p)
        w.push_back((wchar_t)(unsigned char)*p);
    Write(w.c_str());
}

StdioCapture::StdioCapture(int nLinesAvailable)
    : _pPrevious(Quor::CAllocationRegistry::SetStdioSink(this)), _nLinesAvailable(nLinesAvailable)
{
}

StdioCapture::~StdioCapture() { Quor::CAllocationRegistry::SetStdioSink(_pPrevious); }

bool StdioCapture::ReadLine()
{
    // Refused reads count too: with one line available, two calls answer true, then false, and
    // PromptsRead gives 2.
    ++_nReads;
    if (_nLinesAvailable <= 0)
        return false;
    --_nLinesAvailable;
    return true;
}

} // namespace QuorTest
