// "MiniGameScreenMagnifyingGlass": a screen that adds nothing to TGameScreen; it behaves entirely
// as its screen definition says.
#pragma once

#include "framework/GameScreen.h"

class TMiniGameMagnifyingGlass : public TGameScreen {
};
