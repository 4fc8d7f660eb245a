// The moves that win the shooting gallery of the bench, read from its rule core (see BenchMoves.cpp).
#pragma once

#include <string>

#include "minigames/ShootingGalleryWidget.h"

namespace BenchMoves {

// Shooting gallery: a target that has just come up (it stands for the whole click); empty when none.
std::string GalleryFreshTarget(TShootingGalleryWidget& game);

}  // namespace BenchMoves
