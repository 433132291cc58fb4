/*
 * Backs the class-level new and delete of library objects with calloc and free, and reports a
 * handled object whose handle is still set when its base destructor runs.
 */
#include "QUOR/Object.h"
#include "QUOR/Console.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace Quor {

namespace {
void* ZeroedAlloc(std::size_t nSize)
{
    if (nSize == 0)
        nSize = 1;
    void* p = std::calloc(1, nSize);
    if (!p)
        throw std::bad_alloc();
    return p;
}
} // namespace

void* CDestructible::operator new(std::size_t nSize) { return ZeroedAlloc(nSize); }
void CDestructible::operator delete(void* p) noexcept { std::free(p); }
void* CDestructible::operator new[](std::size_t nSize) { return ZeroedAlloc(nSize); }
void CDestructible::operator delete[](void* p) noexcept { std::free(p); }

CHandledObject::~CHandledObject()
{
    // Subclass destructors have already run here, so a handle released without resetting the field
    // to NULL is reported too.
    if (_hHandle != NULL)
        CConsole::WriteColored(QUOR_COLOR_ERROR, L"CHandledObject::~CHandledObject(): Resource handle not cleaned up.\n");
}

} // namespace Quor
