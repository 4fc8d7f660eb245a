/*
 * Tracks the targets' states, the score and the spawn period. SpawnIndex picks a free target
 * through Next, and After gives the state that follows an ended animation. Hit uses its index
 * unchecked, so Shootable has to be asked first.
 */
#include "minigames/GalleryRules.h"

#include <algorithm>
#include <cstdint>

#include "foundation/core/Rounding.h"
#include "minigames/MiniGameKit.h"

namespace GalleryRules {

const std::string& TTarget::Template(TTargetState state) const
{
    // The result is a reference, so the empty text must outlive the call.
    static const std::string none;
    switch (state) {
    case TTargetState::Init:
        return Init;
    case TTargetState::Idle:
        return Idle;
    case TTargetState::Leave:
        return Leave;
    case TTargetState::Dead:
        return Dead;
    case TTargetState::Free:
        break;
    }
    return none;
}

TTargetState After(TTargetState state)
{
    switch (state) {
    case TTargetState::Init:
        return TTargetState::Idle;
    case TTargetState::Idle:
        return TTargetState::Leave;
    default:
        // Leave and Dead both end in Free, which makes the target available to Next again.
        return TTargetState::Free;
    }
}

void TGallery::Reset(std::int32_t startPeriod, double factor, std::int32_t winningScore)
{
    m_startPeriod = startPeriod;
    m_period = startPeriod;
    m_factor = factor;
    m_winningScore = winningScore;
    m_score = 0;
}

std::int32_t TGallery::Next(std::int32_t index) const
{
    const std::int32_t count = static_cast<std::int32_t>(Targets.size());
    for (std::int32_t step = 1; step <= count; ++step) {
        // The last step returns to the start index itself, so a lone free target there is still
        // found. With 4 targets, index 3 and step 1 give 0.
        const std::int32_t i = static_cast<std::int32_t>((std::int64_t{index} + step) % count);
        if (Targets[static_cast<std::size_t>(i)].State == TTargetState::Free)
            return i;
    }
    return -1;
}

std::int32_t TGallery::SpawnIndex() const
{
    const std::int32_t r = MiniGameKit::RandomBelow(static_cast<std::int32_t>(Targets.size()));
    std::int32_t index = 0;
    // With 3 free targets, a draw of 1 makes two steps, 0 to 1 to 2; a draw of 2 comes round to 0.
    // The loop ends early at −1, when no target is free.
    for (std::int32_t i = 0; i <= r && index >= 0; ++i)
        index = Next(index);
    return index;
}

std::int32_t TGallery::Number(const std::string& name) const
{
    for (std::int32_t i = static_cast<std::int32_t>(Targets.size()) - 1; i >= 0; --i) {
        if (Targets[static_cast<std::size_t>(i)].Name == name)
            return i;
    }
    return -1;
}

bool TGallery::Shootable(std::int32_t index) const
{
    if (index < 0 || index >= static_cast<std::int32_t>(Targets.size()))
        return false;
    const TTargetState state = Targets[static_cast<std::size_t>(index)].State;
    return state != TTargetState::Free && state != TTargetState::Dead;
}

bool TGallery::Hit(std::int32_t index)
{
    const std::int64_t score = std::int64_t{m_score} + Targets[static_cast<std::size_t>(index)].Cost;
    // Summed in 64 bits and clamped, so the score stops at the 32-bit limits instead of wrapping.
    m_score = static_cast<std::int32_t>(std::clamp<std::int64_t>(score, INT32_MIN, INT32_MAX));
    m_period *= m_factor;
    return m_score >= m_winningScore;
}

std::int32_t TGallery::PeriodParam() const
{
    return RoundHalfEven32(m_period);
}

}  // namespace GalleryRules
