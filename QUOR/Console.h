// Console.h - coloured diagnostic output, the debugger output and the process-wide debug level.
#pragma once

#include <windows.h>

namespace Quor {

// Console text attributes by kind of text.
enum : WORD {
    QUOR_COLOR_TRACE = 0x03,       // trace lines at level <= 1
    QUOR_COLOR_TRACE0 = 0x05,      // trace lines at level <= 0
    QUOR_COLOR_INFORMATION = 0x07, // information; restored after every coloured write
    QUOR_COLOR_VALUE = 0x09,       // values of the bitmap inspection report
    QUOR_COLOR_ERROR = 0x0C,
    QUOR_COLOR_WARNING = 0x0E,
    QUOR_COLOR_MESSAGE = 0x0F
};

// Where console text goes. The default sink is the process console of standard output.
class IConsoleSink {
public:
    virtual ~IConsoleSink() {}
    // False when there is no console: writers then write nothing and return 0.
    virtual bool IsAvailable() = 0;
    // Writes nChars characters of wszText in the attribute; returns the characters written.
    virtual int Write(WORD wAttribute, const wchar_t* wszText, int nChars) = 0;
};

// Where debugger text goes. The default sink is OutputDebugStringW / OutputDebugStringA.
class IDebugSink {
public:
    virtual ~IDebugSink() {}
    virtual void Write(const wchar_t* wszText) = 0;
    virtual void WriteA(const char* szText) = 0;
};

class CConsole {
public:
    static HANDLE GetOutputHandle();

    static int WriteColored(WORD wAttribute, const wchar_t* wszText);
    static int WriteColoredFi(WORD wAttribute, const wchar_t* wszFormat, int n1 = 0, int n2 = 0, int n3 = 0,
                              int n4 = 0, int n5 = 0);
    static int WriteColoredFws(WORD wAttribute, const wchar_t* wszFormat, const wchar_t* wsz1 = NULL,
                               const wchar_t* wsz2 = NULL, const wchar_t* wsz3 = NULL, const wchar_t* wsz4 = NULL,
                               const wchar_t* wsz5 = NULL);
    static int WriteColoredFts(WORD wAttribute, const wchar_t* wszFormat, const char* sz1 = NULL,
                               const char* sz2 = NULL, const char* sz3 = NULL, const char* sz4 = NULL,
                               const char* sz5 = NULL);
    static int WriteColoredFdw(WORD wAttribute, const wchar_t* wszFormat, DWORD dwCode);

    // Debugger output through the debug sink.
    static void DebugOutput(const wchar_t* wszText);
    static void DebugOutputA(const char* szText);

    // Replace the sinks (NULL restores the default); each returns the sink it replaced.
    static IConsoleSink* SetSink(IConsoleSink* pSink);
    static IDebugSink* SetDebugSink(IDebugSink* pSink);

private:
    static int WriteFormatted(WORD wAttribute, size_t nCapacity, const wchar_t* wszFormat, ...);
};

class CLoggingHelper {
public:
    static int GetDebugLevel();
    static bool SetDebugLevel(int nLevel);
    static const wchar_t* GetDebugLevelName();
};

} // namespace Quor
