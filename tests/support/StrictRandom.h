// A random source for SetGlobalRandom that hands out a script of draws in order and fails the
// running test on any draw the script does not expect: a draw past its end, a draw of the other
// kind, a Random(n) whose n differs from the one the script gives, or a scripted value outside
// [0, n). Every uniform choice of the level code is one draw of Random(n), so a test states each.
// With ThrowPastScript, a draw past the script also throws, so a loop that keeps drawing ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "foundation/core/Random.h"

class TStrictRandom : public IRandom {
public:
    // The next Random(n) gives `value`, whatever n is asked.
    TStrictRandom& Draw(std::int32_t value);
    // The next draw must be Random(n) and gives `value`.
    TStrictRandom& Draw(std::int32_t value, std::int32_t n);
    // The next draw must be RandomFloat and gives `value`.
    TStrictRandom& DrawFloat(double value);
    // The next draws are Random(n) giving these values, whatever n is asked.
    TStrictRandom& Draws(const std::vector<std::int32_t>& values);
    // A draw past the script throws std::logic_error after failing the test.
    TStrictRandom& ThrowPastScript();

    std::int32_t Random(std::int32_t n) override;
    double RandomFloat() override;

    // Draws asked so far, and scripted draws not yet asked.
    int Drawn() const { return m_drawn; }
    std::size_t Left() const { return m_script.size(); }
    // The n of each Random(n) asked so far, in order; ClearAsked forgets them.
    const std::vector<std::int32_t>& Asked() const { return m_asked; }
    void ClearAsked() { m_asked.clear(); }

    // A new source installed as the process-wide one; SetGlobalRandom(nullptr) puts the default back.
    static std::shared_ptr<TStrictRandom> Install();

private:
    struct TDraw {
        bool isFloat = false;
        std::int32_t value = 0;
        bool checkN = false;
        std::int32_t n = 0;
        double floatValue = 0.0;
    };
    std::deque<TDraw> m_script;
    std::vector<std::int32_t> m_asked;
    int m_drawn = 0;
    bool m_throwPastScript = false;
};
