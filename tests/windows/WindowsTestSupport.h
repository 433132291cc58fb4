// WindowsTestSupport.h - application object, message pumping and answering of modal windows for
// the window tests.
#pragma once

#include "tests/common/WindowTestSupport.h"

#include <windows.h>

#include <string>
#include <vector>

namespace WindowsTest {

// A WM_QUIT met while pumping fails the test.
using QuorTest::PumpFor;
using QuorTest::PumpUntil;

using QuorTest::CThreadTicker;

// Top-level windows of this thread with the class name, hidden ones included.
inline std::vector<HWND> ThreadWindowsOfClass(const wchar_t* wszClassName)
{
    return QuorTest::ThreadWindowsOfClass(wszClassName, QuorTest::WindowFilter::Any);
}
using QuorTest::ChildTexts;
using QuorTest::WindowText;

// Name of a window class registered by the test program, unique within the run.
inline std::wstring UniqueClassName(const wchar_t* wszStem)
{
    return QuorTest::UniqueClassName(wszStem);
}

} // namespace WindowsTest
