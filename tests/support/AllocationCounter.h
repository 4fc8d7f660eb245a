// Every heap allocation of a test program that uses this counter is counted: operator new is
// replaced in AllocationCounter.cpp, which a program links as soon as it reads the counter. Tests
// read the difference over the code they measure. A test that sets g_testFailingAllocation to n
// makes the n-th allocation from then on fail (std::bad_alloc, or nothing from a nothrow new),
// once; the counter is 0 after it failed and stays where it is while none did.
#pragma once

#include <atomic>

extern std::atomic<long> g_testAllocations;
extern std::atomic<long> g_testFailingAllocation;
