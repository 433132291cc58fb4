// ColorReductionBenchmark.cpp - times the reduction of large pictures with many distinct colours
// to 256 and 16 colours. Not a test: it prints its figures, which should grow about linearly with
// the number of pixels.
#include "QUOR/GDI/Bitmap.h"
#include "QUOR/GDI/ColorReduction.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <vector>

using namespace Quor;

namespace {

double Milliseconds(std::chrono::steady_clock::time_point t0, std::chrono::steady_clock::time_point t1)
{
    return std::chrono::duration<double, std::milli>(t1 - t0).count();
}

} // namespace

int main()
{
    struct Size {
        int w, h;
    } sizes[] = {{256, 256}, {1024, 1024}, {1920, 1080}};
    for (const Size& s : sizes) {
        std::vector<DWORD> rgb(static_cast<size_t>(s.w) * s.h);
        std::mt19937 random(7);
        for (DWORD& c : rgb)
            c = random() & 0x00FFFFFF;

        HBITMAP hBitmap = NULL;
        try {
            CDDBitmap source(s.w, s.h, PixelFormat32bppARGB, NULL, NULL, reinterpret_cast<const BYTE*>(rgb.data()));
            hBitmap = source.Detach();
        } catch (...) {
        }
        if (!hBitmap) {
            std::printf("%d x %d: the screen bitmap could not be made\n", s.w, s.h);
            return 1;
        }
        CDDBitmap ddb(hBitmap);

        // The two stages of the reduction on their own.
        auto t0 = std::chrono::steady_clock::now();
        ColorList colors =
            Utils_CollectDistinctColors(reinterpret_cast<const BYTE*>(rgb.data()), 4, s.w, s.h, 4 * s.w);
        auto t1 = std::chrono::steady_clock::now();
        size_t nDistinct = colors.size();
        std::sort(colors.begin(), colors.end(), std::greater<DWORD>());
        Utils_ThinColorList(colors, 256);
        CNearestColorFinder finder(colors);
        unsigned nSum = 0;
        auto t2 = std::chrono::steady_clock::now();
        for (DWORD c : rgb)
            nSum += finder.Find(c);
        auto t3 = std::chrono::steady_clock::now();
        std::printf("%4d x %4d: %u distinct colours collected in %.1f ms, nearest of 256 for every pixel %.1f ms (%u)\n",
                    s.w, s.h, static_cast<unsigned>(nDistinct), Milliseconds(t0, t1), Milliseconds(t2, t3), nSum & 1);

        for (int nBits : {8, 4}) {
            auto u0 = std::chrono::steady_clock::now();
            HBITMAP hReduced = nBits == 8 ? ddb.CopyTo8bpp() : ddb.CopyTo4bpp();
            auto u1 = std::chrono::steady_clock::now();
            double ms = Milliseconds(u0, u1);
            std::printf("CopyTo%dbpp %4d x %4d (%7u pixels): %9.1f ms, %6.1f ns per pixel%s\n", nBits, s.w, s.h,
                        static_cast<unsigned>(rgb.size()), ms, ms * 1e6 / static_cast<double>(rgb.size()),
                        hReduced ? "" : " (failed)");
            if (hReduced)
                DeleteObject(hReduced);
        }
    }
    std::fflush(stdout);
    return 0;
}
