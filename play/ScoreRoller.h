// The play screen's score roll-up: earned points wait in a pending score and roll into the shown
// total a step per frame, the step climbing to about the square root of what is pending.
#pragma once

#include <cstdint>

// What one roll-up did. When it ran, the screen shows the total and plays "sound_add_scores".
struct TScoreRoll {
    bool Ran = false;
    std::int32_t Chunk = 0;
};

class TScoreRoller {
public:
    // Adds points (negative ones too) to the pending score and rolls one step. A pending score not
    // above 0 rolls nothing; a negative one absorbs later gains.
    TScoreRoll Update(std::int32_t points);

    std::int32_t Total() const { return m_total; }
    void SetTotal(std::int32_t total) { m_total = total; }
    std::int32_t Pending() const { return m_pending; }
    // Drops the pending points; the total and the step are kept (the step is never reset).
    void ClearPending() { m_pending = 0; }
    void SetPending(std::int32_t pending) { m_pending = pending; }
    // The pending points join the total at once.
    void TakePending();
    std::int32_t Step() const { return m_step; }

private:
    std::int32_t m_total = 0;
    std::int32_t m_pending = 0;
    std::int32_t m_step = 0;
};
