// KeptMemory.cpp - large scratch blocks that are kept from one call to the next.
#include "QUOR/GDI/KeptMemory.h"

#include <mutex>

namespace Quor {

namespace {

// A kept-size block starts with its size, so that it can serve a smaller request later.
constexpr size_t kHeaderBytes = 16;
// Whichever limit is met first stops the keeping: 64 KiB blocks fill the 32 slots at 2 MiB, while
// four blocks of 1 MiB reach the 4 MiB total.
constexpr size_t kKeptSlots = 32;

struct CKeptBlocks {
    ~CKeptBlocks()
    {
        for (unsigned char* p : apBlock)
            ::operator delete(p);
    }
    std::mutex lock;
    unsigned char* apBlock[kKeptSlots] = {};
    size_t nTotal = 0;
};

CKeptBlocks& Kept()
{
    // Made on the first call, so an allocation during the construction of other globals finds it
    // ready.
    static CKeptBlocks s_kept;
    return s_kept;
}

inline size_t& SizeOf(unsigned char* pBlock)
{
    return *reinterpret_cast<size_t*>(pBlock);
}

inline bool IsKeptSize(size_t nBytes)
{
    return nBytes >= kKeptMinBytes && nBytes <= kKeptMaxBytes;
}

} // namespace

void* AllocKept(size_t nBytes)
{
    if (!IsKeptSize(nBytes))
        return ::operator new(nBytes);
    CKeptBlocks& kept = Kept();
    {
        // The smallest kept block that holds the request without wasting more than its size.
        std::lock_guard<std::mutex> guard(kept.lock);
        size_t nBest = kKeptSlots;
        for (size_t i = 0; i < kKeptSlots; ++i) {
            unsigned char* p = kept.apBlock[i];
            // Halving keeps a small request from taking a large block: for 100,000 bytes a block
            // of 200,000 passes (half is 100,000), one of 300,000 does not.
            if (p && SizeOf(p) >= nBytes && SizeOf(p) / 2 <= nBytes &&
                (nBest == kKeptSlots || SizeOf(p) < SizeOf(kept.apBlock[nBest])))
                nBest = i;
        }
        if (nBest < kKeptSlots) {
            unsigned char* p = kept.apBlock[nBest];
            kept.apBlock[nBest] = nullptr;
            kept.nTotal -= SizeOf(p);
            return p + kHeaderBytes;
        }
    }
    unsigned char* p = static_cast<unsigned char*>(::operator new(kHeaderBytes + nBytes));
    // The block's real size is recorded here and stays when a smaller request takes it later, so
    // nTotal is raised and lowered by the same figure.
    SizeOf(p) = nBytes;
    return p + kHeaderBytes;
}

void FreeKept(void* pMemory, size_t nBytes)
{
    if (!pMemory)
        return;
    // The size alone tells whether a header lies before the memory, so it must be the size asked
    // for; another one could free the wrong address.
    if (!IsKeptSize(nBytes)) {
        ::operator delete(pMemory);
        return;
    }
    unsigned char* p = static_cast<unsigned char*>(pMemory) - kHeaderBytes;
    CKeptBlocks& kept = Kept();
    {
        std::lock_guard<std::mutex> guard(kept.lock);
        if (kept.nTotal + SizeOf(p) <= kKeptTotalBytes) {
            for (size_t i = 0; i < kKeptSlots; ++i) {
                if (!kept.apBlock[i]) {
                    kept.apBlock[i] = p;
                    kept.nTotal += SizeOf(p);
                    return;
                }
            }
        }
    }
    ::operator delete(p);
}

size_t ReleaseKeptBlocks()
{
    CKeptBlocks& kept = Kept();
    std::lock_guard<std::mutex> guard(kept.lock);
    size_t nFreed = kept.nTotal;
    // Empty slots hold NULL, which delete ignores; blocks in use are in no slot and stay valid.
    for (unsigned char*& p : kept.apBlock) {
        ::operator delete(p);
        p = nullptr;
    }
    kept.nTotal = 0;
    return nFreed;
}

} // namespace Quor
