// Command codes the function-driven and multi-type particle systems answer in ExecuteCommand.
#pragma once

#include <cstdint>

// A particle (of the function-driven system) or a batch of sub-particles of a nested type (of the
// multi-type system), made with the command's parameters.
inline constexpr std::int32_t WC_AddParticles = 1;
// Every particle removed at once, the cleared area reported at once.
inline constexpr std::int32_t WC_ClearParticles = 2;
