// ColorReductionBenchmark.cpp - times CopyTo8bpp and CopyTo4bpp of pictures read from 24- or
// 32-bit BMP files against one plain pass over the same pixels. Not a test: scripts/bench.sh
// runs it and puts its rows into one table.
//
//   ColorReductionBenchmark.exe NAME=FILE.bmp ...
//
// Standard output holds only comment lines starting with '#' and rows
//   case<TAB>project_ms<TAB>reference_name<TAB>reference_ms
// with times in milliseconds (three decimals), each the best of several runs.
#include "QUOR/GDI/Bitmap.h"
#include "QUOR/GDI/ColorReduction.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace Quor;

namespace {

struct Picture {
    int nWidth = 0;
    int nHeight = 0;
    std::vector<BYTE> bgra; // top row first, 4 bytes per pixel, alpha 0
};

DWORD ReadLE(const std::vector<BYTE>& file, size_t at, int nBytes)
{
    DWORD v = 0;
    for (int i = nBytes - 1; i >= 0; --i)
        v = (v << 8) | file[at + i];
    return v;
}

// An uncompressed BMP of 24 or 32 bits per pixel, bottom-up or top-down.
bool LoadBmp(const char* szPath, Picture& picture)
{
    std::FILE* f = std::fopen(szPath, "rb");
    if (!f)
        return false;
    std::vector<BYTE> file;
    BYTE chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof(chunk), f)) > 0)
        file.insert(file.end(), chunk, chunk + n);
    std::fclose(f);
    if (file.size() < 54 || file[0] != 'B' || file[1] != 'M')
        return false;
    DWORD dwOffset = ReadLE(file, 10, 4);
    LONG lWidth = static_cast<LONG>(ReadLE(file, 18, 4));
    LONG lHeight = static_cast<LONG>(ReadLE(file, 22, 4));
    DWORD dwBits = ReadLE(file, 28, 2);
    DWORD dwCompression = ReadLE(file, 30, 4);
    if (lWidth <= 0 || lWidth > 16384 || lHeight == 0 || lHeight > 16384 || lHeight < -16384 ||
        (dwBits != 24 && dwBits != 32) || (dwCompression != BI_RGB && !(dwBits == 32 && dwCompression == BI_BITFIELDS)))
        return false;
    bool bBottomUp = lHeight > 0;
    int nHeight = bBottomUp ? lHeight : -lHeight;
    size_t nBytesPerPixel = dwBits / 8;
    size_t nStride = (static_cast<size_t>(lWidth) * dwBits + 31) / 32 * 4;
    if (dwOffset > file.size() || (file.size() - dwOffset) / nStride < static_cast<size_t>(nHeight))
        return false;
    picture.nWidth = lWidth;
    picture.nHeight = nHeight;
    picture.bgra.assign(static_cast<size_t>(lWidth) * nHeight * 4, 0);
    for (int y = 0; y < nHeight; ++y) {
        const BYTE* pRow = file.data() + dwOffset + nStride * (bBottomUp ? nHeight - 1 - y : y);
        BYTE* pOut = picture.bgra.data() + static_cast<size_t>(y) * lWidth * 4;
        for (LONG x = 0; x < lWidth; ++x)
            std::memcpy(pOut + 4 * x, pRow + nBytesPerPixel * x, 3);
    }
    return true;
}

// Best time of several runs: at least three, more while the runs so far took less than a second.
template <typename F>
double BestMilliseconds(F run)
{
    double best = 1e300, total = 0.0;
    for (int i = 0; i < 30 && (i < 3 || total < 1000.0); ++i) {
        auto t0 = std::chrono::steady_clock::now();
        run();
        auto t1 = std::chrono::steady_clock::now();
        double ms = std::chrono::duration<double, std::milli>(t1 - t0).count();
        best = std::min(best, ms);
        total += ms;
    }
    return best;
}

// One plain pass over the pixels: every pixel's four bytes are read and one byte is written to
// rows of the 8-bit target's layout.
unsigned PlainPass(const Picture& picture, std::vector<BYTE>& target)
{
    const size_t nStride = (static_cast<size_t>(picture.nWidth) + 3) / 4 * 4;
    const BYTE* p = picture.bgra.data();
    for (int y = 0; y < picture.nHeight; ++y) {
        BYTE* pRow = target.data() + y * nStride;
        for (int x = 0; x < picture.nWidth; ++x, p += 4) {
            DWORD c = (static_cast<DWORD>(p[3]) << 24) | (static_cast<DWORD>(p[0]) << 16) |
                      (static_cast<DWORD>(p[1]) << 8) | p[2];
            pRow[x] = static_cast<BYTE>(c ^ (c >> 7) ^ (c >> 15) ^ (c >> 23));
        }
    }
    return target[target.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: ColorReductionBenchmark.exe NAME=FILE.bmp ...\n");
        return 2;
    }
    int rc = 0;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        size_t eq = arg.find('=');
        std::string name = eq == std::string::npos ? arg : arg.substr(0, eq);
        std::string path = eq == std::string::npos ? arg : arg.substr(eq + 1);
        Picture picture;
        if (!LoadBmp(path.c_str(), picture)) {
            std::printf("# %s: %s is no readable 24- or 32-bit BMP\n", name.c_str(), path.c_str());
            rc = 1;
            continue;
        }
        HBITMAP hBitmap = NULL;
        try {
            CDDBitmap source(picture.nWidth, picture.nHeight, PixelFormat32bppARGB, NULL, NULL, picture.bgra.data());
            hBitmap = source.Detach();
        } catch (...) {
        }
        if (!hBitmap) {
            std::printf("# %s: the screen bitmap could not be made\n", name.c_str());
            rc = 1;
            continue;
        }
        CDDBitmap ddb(hBitmap);
        size_t nPixels = picture.bgra.size() / 4;
        size_t nDistinct =
            Utils_CollectDistinctColors(picture.bgra.data(), 4, picture.nWidth, picture.nHeight, 4 * picture.nWidth)
                .size();
        std::printf("# %s: %d x %d, %u pixels, %u distinct colours\n", name.c_str(), picture.nWidth,
                    picture.nHeight, static_cast<unsigned>(nPixels), static_cast<unsigned>(nDistinct));

        std::vector<BYTE> passTarget((static_cast<size_t>(picture.nWidth) + 3) / 4 * 4 * picture.nHeight);
        unsigned nSink = 0;
        double passMs = BestMilliseconds([&] { nSink += PlainPass(picture, passTarget); });

        for (int nBits : {8, 4}) {
            bool bFailed = false;
            double ms = BestMilliseconds([&] {
                HBITMAP hReduced = nBits == 8 ? ddb.CopyTo8bpp() : ddb.CopyTo4bpp();
                if (hReduced)
                    ::DeleteObject(hReduced);
                else
                    bFailed = true;
            });
            if (bFailed) {
                std::printf("# %s: CopyTo%dbpp failed\n", name.c_str(), nBits);
                rc = 1;
                continue;
            }
            std::printf("# CopyTo%dbpp %s: %.2f ns per pixel\n", nBits, name.c_str(),
                        ms * 1e6 / static_cast<double>(nPixels));
            std::printf("CopyTo%dbpp %s\t%.3f\tone plain pass\t%.3f\n", nBits, name.c_str(), ms, passMs);
        }
        std::printf("# (%u)\n", nSink & 1);
        std::fflush(stdout);
    }
    return rc;
}
