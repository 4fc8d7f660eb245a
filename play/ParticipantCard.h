// The arithmetic of the found-object pictures on the participant's card (the level statistics
// screen makes the card and the pictures, play/ParticipantCard.cpp).
#pragma once

#include <cstdint>

namespace FoundObjectPictures {

// The row offset of the first picture when every picture goes to the middle row.
std::int32_t MiddleRowOffset(std::int32_t count);
// The step between pictures for the fullest row's count: 36 for one picture, else
// 70 + (400 - 70 m) / (m - 1) cut toward zero, at most 55.
std::int32_t Step(std::int32_t fullestRow);
// 38 / the longer side for a nearly square picture (sides in a ratio below 1.4), else 48 / the
// longer side; never above 1.
double Scale(std::int32_t width, std::int32_t height);

}  // namespace FoundObjectPictures
