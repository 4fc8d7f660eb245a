// Reading the story data and the widgets the diary's screens fill: a value of another kind, or
// one that does not convert, counts as missing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "foundation/core/Variant.h"
#include "model/SceneInterfaces.h"
#include "widgets/core/WidgetInterfaces.h"

// A story node's parameter as text; the default when absent or not text.
std::string StoryParamText(const IPersistParamsObjectPtr& node, const std::string& name, const std::string& def);
// A whole number from an integer value or a text of one; nothing otherwise.
std::optional<std::int64_t> StoryWhole(const TVariant& value);
// A parameter collection's value as text (show or return parameters); the default when absent or
// not text.
std::string ParamText(const IParamCollectionPtr& params, const std::string& name, const std::string& def);
// A widget's property as text; empty when absent or not text.
std::string WidgetText(const IWidgetPtr& widget, const std::string& name);
// The text of piece `index` of a parsed list; empty past its end.
std::string PieceText(const IParamCollectionPtr& pieces, std::int32_t index);
// The pieces of a ";" list as ParseString gives them, in order.
std::vector<std::string> StoryPieces(const std::string& text);
// The page a participant's slot lies on: the part before its first "/".
std::string SlotPage(const std::string& slot);
