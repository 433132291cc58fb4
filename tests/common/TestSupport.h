// TestSupport.h - shared helpers for the test programs.
// Include this in tests that need the common fixtures; capturing sinks live in CaptureSinks.h.
#pragma once

#include <windows.h>

#include <string>

namespace QuorTest {

// Folder of the running test program (where QUOR.dll and the editor are placed), with a trailing '\'.
std::wstring ModuleFolder();

} // namespace QuorTest
