// What the text reveal and the text shuffler share: letters made from the characters of their
// text children, each on its character's cell, in a group of letters.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/core/Types.h"
#include "widgets/WidgetInterfaces.h"

class IParamCollection;

namespace TextLetters {

// Marks every widget of the group dead and removes them.
void RemoveAll(const IWidgetPtr& group);
// The creation parameters of the letter for character j on its cell: "name", "anchor_left",
// "anchor_top", "width", "height" (decimal text) and an empty "text".
void PutLetterParams(IParamCollection& params, std::int32_t j, const TRect& cell);
// The single UTF-16 unit at the 1-based position, as UTF-8.
std::string UnitAsUtf8(const std::u16string& text, std::int32_t j);
// Adds the widget to the group's child list.
void AddTo(const IWidgetPtr& group, const IWidgetPtr& widget);

}  // namespace TextLetters
