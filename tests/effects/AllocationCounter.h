// Every heap allocation of the effects tests is counted (operator new is replaced in
// FunctionParticleSystemTest.cpp); tests read the difference over the code they measure.
#pragma once

#include <atomic>

extern std::atomic<long> g_testAllocations;
