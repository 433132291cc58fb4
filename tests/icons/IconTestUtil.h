// IconTestUtil.h - fixtures of the icon tests: the leak-checking test base, .ico bytes built
// independently of the writer, and byte buffers that end at an inaccessible page.
#pragma once

#include "QUOR/AllocationRegistry.h"
#include "tests/common/CaptureSinks.h"
#include "tests/common/TestFiles.h"
#include "tests/common/ThrownText.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace IconTest {

// Every block made by a test is released again; the console is captured meanwhile.
class LeakCheckedTest : public ::testing::Test {
protected:
    void SetUp() override { _nBlocks = Quor::CAllocationRegistry::GetBlockCount(); }
    void TearDown() override
    {
        EXPECT_EQ(_nBlocks, Quor::CAllocationRegistry::GetBlockCount()) << "blocks leaked";
    }
    QuorTest::ConsoleCapture _console;
    size_t _nBlocks = 0;
};

// The text f throws as const wchar_t*; "(nothing thrown)" when it returns.
using QuorTest::ThrownText;

typedef std::vector<BYTE> Bytes;

inline void Put16(Bytes& b, size_t pos, unsigned v)
{
    b[pos] = (BYTE)v;
    b[pos + 1] = (BYTE)(v >> 8);
}

inline void Put32(Bytes& b, size_t pos, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[pos + i] = (BYTE)(v >> (8 * i));
}

inline uint32_t Get32(const Bytes& b, size_t pos)
{
    return (uint32_t)b[pos] | ((uint32_t)b[pos + 1] << 8) | ((uint32_t)b[pos + 2] << 16) |
           ((uint32_t)b[pos + 3] << 24);
}

inline unsigned Get16(const Bytes& b, size_t pos) { return b[pos] | (b[pos + 1] << 8); }

inline size_t Stride(int nWidth, int nBits) { return (((size_t)nWidth * nBits + 31) / 32) * 4; }

// One image of a hand-built file: pixels and mask from simple formulas of (x, y) so a reader's
// result can be checked without the writer.
struct ImageLayout {
    int nWidth;
    int nHeight;
    int nBits;            // 4, 8 or 32 (or anything for hostile files)
    int nPaletteStored;   // entries stored in the file (biClrUsed when below the full count)
};

inline uint32_t FixturePaletteWord(int i) { return 0x00010203u * (uint32_t)(i + 1) & 0x00FFFFFFu; }
// Pixel value of (x, y): palette index or 32-bit BGRA.
inline uint32_t FixturePixel(int nBits, int x, int y)
{
    if (nBits == 4)
        return (uint32_t)((x * 3 + y * 5) & 0x0F);
    if (nBits == 8)
        return (uint32_t)((x * 7 + y * 13) & 0xFF);
    return 0xFF000000u | ((uint32_t)(x * 11) << 16) | ((uint32_t)(y * 17) << 8) | (uint32_t)((x + y) & 0xFF);
}
inline bool FixtureMask(int x, int y) { return ((x + 2 * y) % 5) == 0; }

inline size_t ImageBytes(const ImageLayout& s)
{
    return 40 + 4 * (size_t)s.nPaletteStored + (size_t)s.nHeight * (Stride(s.nWidth, s.nBits) + Stride(s.nWidth, 1));
}

// A .ico file in the layout of the format: directory, entries, then each image (header with the
// doubled height, palette, colour rows and mask rows, bottom row first).
inline Bytes BuildIco(const std::vector<ImageLayout>& images)
{
    size_t nSize = 6 + 16 * images.size();
    for (const ImageLayout& s : images)
        nSize += ImageBytes(s);
    Bytes b(nSize, 0);
    Put16(b, 2, 1);
    Put16(b, 4, (unsigned)images.size());
    size_t nOffset = 6 + 16 * images.size();
    for (size_t i = 0; i < images.size(); ++i) {
        const ImageLayout& s = images[i];
        const int nFull = s.nBits == 4 ? 16 : s.nBits == 8 ? 256 : 0;
        size_t e = 6 + 16 * i;
        b[e] = (BYTE)s.nWidth;
        b[e + 1] = (BYTE)s.nHeight;
        b[e + 2] = (BYTE)(nFull == 16 ? 16 : 0);
        Put16(b, e + 4, 1);
        Put16(b, e + 6, (unsigned)s.nBits);
        Put32(b, e + 8, (uint32_t)ImageBytes(s));
        Put32(b, e + 12, (uint32_t)nOffset);

        size_t p = nOffset;
        const size_t nXor = Stride(s.nWidth, s.nBits), nAnd = Stride(s.nWidth, 1);
        Put32(b, p, 40);
        Put32(b, p + 4, (uint32_t)s.nWidth);
        Put32(b, p + 8, (uint32_t)(2 * s.nHeight));
        Put16(b, p + 12, 1);
        Put16(b, p + 14, (unsigned)s.nBits);
        Put32(b, p + 20, (uint32_t)(nXor * s.nHeight));
        Put32(b, p + 32, (uint32_t)(s.nPaletteStored != nFull ? s.nPaletteStored : 0));
        p += 40;
        for (int c = 0; c < s.nPaletteStored; ++c, p += 4)
            Put32(b, p, FixturePaletteWord(c));
        for (int k = 0; k < s.nHeight; ++k) { // file row k = image row height - 1 - k
            int y = s.nHeight - 1 - k;
            for (int x = 0; x < s.nWidth; ++x) {
                uint32_t v = FixturePixel(s.nBits, x, y);
                size_t row = p + k * nXor;
                if (s.nBits == 4)
                    b[row + x / 2] |= (BYTE)((x % 2) ? v : (v << 4));
                else if (s.nBits == 8)
                    b[row + x] = (BYTE)v;
                else if (s.nBits == 32)
                    Put32(b, row + 4 * x, v);
            }
        }
        p += nXor * s.nHeight;
        for (int k = 0; k < s.nHeight; ++k) {
            int y = s.nHeight - 1 - k;
            for (int x = 0; x < s.nWidth; ++x)
                if (FixtureMask(x, y))
                    b[p + k * nAnd + x / 8] |= (BYTE)(0x80 >> (x % 8));
        }
        nOffset += ImageBytes(s);
    }
    return b;
}

// Bytes placed so that their last byte is followed by an inaccessible page: a read past the end
// faults instead of passing unnoticed.
class GuardedBytes {
public:
    explicit GuardedBytes(const Bytes& b)
    {
        SYSTEM_INFO si;
        GetSystemInfo(&si);
        _nPage = si.dwPageSize;
        _nData = (b.size() + _nPage - 1) / _nPage * _nPage;
        if (_nData == 0)
            _nData = _nPage;
        _pBase = static_cast<BYTE*>(VirtualAlloc(NULL, _nData + _nPage, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
        DWORD dwOld = 0;
        VirtualProtect(_pBase + _nData, _nPage, PAGE_NOACCESS, &dwOld);
        _pData = _pBase + _nData - b.size();
        if (!b.empty())
            memcpy(_pData, b.data(), b.size());
        _nSize = b.size();
    }
    ~GuardedBytes() { VirtualFree(_pBase, 0, MEM_RELEASE); }
    const BYTE* Data() const { return _pData; }
    size_t Size() const { return _nSize; }

private:
    BYTE* _pBase;
    BYTE* _pData;
    size_t _nPage, _nData, _nSize;
};

inline bool WriteBytes(const std::wstring& strPath, const Bytes& b)
{
    return QuorTest::WriteFileBytes(strPath, b.data(), b.size());
}

inline Bytes ReadBytes(const std::wstring& strPath)
{
    const std::string str = QuorTest::ReadFileBytes(strPath);
    return Bytes(str.begin(), str.end());
}

} // namespace IconTest
