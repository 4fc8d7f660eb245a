#include "tests/support/AllocationCounter.h"

#include <cstdlib>
#include <new>

std::atomic<long> g_testAllocations{0};
std::atomic<long> g_testFailingAllocation{0};

namespace {

// The injected failure is due at this allocation.
bool FailsNow()
{
    long left = g_testFailingAllocation.load();
    while (left > 0 && !g_testFailingAllocation.compare_exchange_weak(left, left - 1)) {
    }
    return left == 1;
}

}  // namespace

void* operator new(std::size_t size)
{
    ++g_testAllocations;
    if (FailsNow())
        throw std::bad_alloc();
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
// The other forms the standard library uses (a stable sort's buffer is a nothrow new) allocate the
// same way, so every delete above frees what malloc gave.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    ++g_testAllocations;
    if (FailsNow())
        return nullptr;
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size)
{
    return operator new(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return operator new(size, std::nothrow);
}
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
