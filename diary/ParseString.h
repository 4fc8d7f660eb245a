// The story data's lists split into parameter collections.
#pragma once

#include <string>

#include "foundation/objects/Params.h"

// A new collection with one item per piece of the text between ";" characters, empty pieces
// included, named "param_0", "param_1", … in order; an empty text gives no item.
IParamCollectionPtr ParseString(const std::string& text);
