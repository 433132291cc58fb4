// CaptureSinks.h - capturing replacements for the console, debugger and standard-output sinks.
#pragma once

#include "QUOR/AllocationRegistry.h"
#include "QUOR/Console.h"

#include <string>
#include <vector>

namespace QuorTest {

// Captures console writes while alive; restores the previous sink when destroyed.
class ConsoleCapture : public Quor::IConsoleSink {
public:
    struct Write {
        WORD wAttribute;
        std::wstring strText;
    };

    explicit ConsoleCapture(bool bAvailable = true);
    ~ConsoleCapture() override;

    bool IsAvailable() override { return _bAvailable; }
    int Write(WORD wAttribute, const wchar_t* wszText, int nChars) override;

    // All text written, concatenated.
    std::wstring Text() const;
    // Text written in one attribute.
    std::wstring TextIn(WORD wAttribute) const;
    const std::vector<struct Write>& Writes() const { return _writes; }
    void Clear() { _writes.clear(); }

private:
    bool _bAvailable;
    Quor::IConsoleSink* _pPrevious;
    std::vector<struct Write> _writes;
};

class DebugCapture : public Quor::IDebugSink {
public:
    DebugCapture();
    ~DebugCapture() override;
    void Write(const wchar_t* wszText) override { _strText += wszText; _pieces.push_back(wszText); }
    void WriteA(const char* szText) override;
    const std::wstring& Text() const { return _strText; }
    const std::vector<std::wstring>& Pieces() const { return _pieces; }
    void Clear() { _strText.clear(); _pieces.clear(); }

private:
    Quor::IDebugSink* _pPrevious;
    std::wstring _strText;
    std::vector<std::wstring> _pieces;
};

// Captures the registry's standard-output lines and answers its prompt.
class StdioCapture : public Quor::IStdioSink {
public:
    // nLinesAvailable: how many prompt answers standard input holds (then end of input).
    explicit StdioCapture(int nLinesAvailable = 0);
    ~StdioCapture() override;
    void Write(const char* szText) override { _strText += szText; }
    bool ReadLine() override;
    const std::string& Text() const { return _strText; }
    int PromptsRead() const { return _nReads; }
    void Clear() { _strText.clear(); }

private:
    Quor::IStdioSink* _pPrevious;
    std::string _strText;
    int _nLinesAvailable;
    int _nReads = 0;
};

// Sets the debug level for a scope.
class DebugLevelScope {
public:
    explicit DebugLevelScope(int nLevel) : _nOld(Quor::CLoggingHelper::GetDebugLevel())
    {
        Quor::CLoggingHelper::SetDebugLevel(nLevel);
    }
    ~DebugLevelScope() { Quor::CLoggingHelper::SetDebugLevel(_nOld); }

private:
    int _nOld;
};

} // namespace QuorTest
