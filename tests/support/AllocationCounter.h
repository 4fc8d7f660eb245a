// Every heap allocation of a test program that uses this counter is counted: operator new is
// replaced in AllocationCounter.cpp, which a program links as soon as it reads the counter. Tests
// read the difference over the code they measure.
#pragma once

#include <atomic>

extern std::atomic<long> g_testAllocations;
