// KeptMemory.h - large scratch blocks that are kept from one call to the next.
#pragma once

#include <cstddef>
#include <new>
#include <utility>
#include <vector>

namespace Quor {

// Freed blocks of some size go back to the system, and every page of a new block is a fault
// when first written, which costs more than the work on it for a small picture. Blocks from
// AllocKept of kKeptMinBytes to kKeptMaxBytes are kept when freed, while the kept ones stay
// below kKeptTotalBytes in all, and a later request of up to the same size takes one again
// (with its old contents). Smaller and larger requests go to the heap. Thread-safe. The kept
// blocks belong to no caller and are no registered allocations.
constexpr size_t kKeptMinBytes = 64 * 1024;
constexpr size_t kKeptMaxBytes = 1024 * 1024;
constexpr size_t kKeptTotalBytes = 4 * 1024 * 1024;

// A block of at least nBytes; throws std::bad_alloc.
void* AllocKept(size_t nBytes);
// Gives back a block of AllocKept with the size it was asked for (NULL is ignored).
void FreeKept(void* p, size_t nBytes);
// Frees the kept blocks; answers the bytes they held.
size_t ReleaseKeptBlocks();

// Allocator of std::vector over the kept blocks.
template <typename T>
struct CKeptAllocator {
    typedef T value_type;
    CKeptAllocator() noexcept {}
    template <typename U>
    CKeptAllocator(const CKeptAllocator<U>&) noexcept
    {
    }
    T* allocate(size_t n)
    {
        if (n > static_cast<size_t>(-1) / sizeof(T))
            throw std::bad_alloc();
        return static_cast<T*>(AllocKept(n * sizeof(T)));
    }
    void deallocate(T* p, size_t n) noexcept { FreeKept(p, n * sizeof(T)); }
};
template <typename T, typename U>
bool operator==(const CKeptAllocator<T>&, const CKeptAllocator<U>&) noexcept
{
    return true;
}
template <typename T, typename U>
bool operator!=(const CKeptAllocator<T>&, const CKeptAllocator<U>&) noexcept
{
    return false;
}

template <typename T>
using KeptVector = std::vector<T, CKeptAllocator<T>>;

// Owns a block of AllocKept (contents undefined when made) until it is replaced or the object
// goes.
class CKeptBlock {
public:
    CKeptBlock() : _p(nullptr), _nBytes(0) {}
    ~CKeptBlock() { FreeKept(_p, _nBytes); }
    // Replaces the block by one of nBytes (none for 0); throws std::bad_alloc.
    void Reset(size_t nBytes)
    {
        FreeKept(_p, _nBytes);
        _p = nullptr;
        _nBytes = 0;
        if (nBytes != 0) {
            _p = static_cast<unsigned char*>(AllocKept(nBytes));
            _nBytes = nBytes;
        }
    }
    void Swap(CKeptBlock& other) noexcept
    {
        std::swap(_p, other._p);
        std::swap(_nBytes, other._nBytes);
    }
    unsigned char* Bytes() const { return _p; }
    size_t Size() const { return _nBytes; }

private:
    CKeptBlock(const CKeptBlock&) = delete;
    CKeptBlock& operator=(const CKeptBlock&) = delete;
    unsigned char* _p;
    size_t _nBytes;
};

} // namespace Quor
