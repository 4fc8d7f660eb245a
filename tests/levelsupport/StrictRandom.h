// The strict scripted random source lives with the general test helpers.
#pragma once

#include "tests/support/StrictRandom.h"
