// BenchmarkClock.h - the benchmarks' clock and message pumping.
#pragma once

#include <windows.h>

namespace Benchmark {

// Milliseconds of the performance counter.
inline double Now()
{
    static LARGE_INTEGER s_frequency = {};
    if (!s_frequency.QuadPart)
        ::QueryPerformanceFrequency(&s_frequency);
    LARGE_INTEGER t;
    ::QueryPerformanceCounter(&t);
    return (double)t.QuadPart * 1000.0 / (double)s_frequency.QuadPart;
}

// Lets the window manager finish its own work (surface uploads) outside the timed spans.
inline void Pump()
{
    MSG msg;
    while (::PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

} // namespace Benchmark
