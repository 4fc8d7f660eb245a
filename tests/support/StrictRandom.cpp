/*
 * Plays back a queue of scripted draws and reports each mismatch as a test failure. The Draw calls
 * append to the queue and Random and RandomFloat take from its front, so the script must be filled
 * in the order the code under test draws. ADD_FAILURE does not stop the test, so each mismatch
 * still returns a value and the run goes on.
 */
#include "tests/support/StrictRandom.h"

#include <gtest/gtest.h>

#include <stdexcept>

TStrictRandom& TStrictRandom::Draw(std::int32_t value)
{
    m_script.push_back(TDraw{false, value, false, 0, 0.0});
    return *this;
}

TStrictRandom& TStrictRandom::Draw(std::int32_t value, std::int32_t n)
{
    m_script.push_back(TDraw{false, value, true, n, 0.0});
    return *this;
}

TStrictRandom& TStrictRandom::DrawFloat(double value)
{
    m_script.push_back(TDraw{true, 0, false, 0, value});
    return *this;
}

TStrictRandom& TStrictRandom::Draws(const std::vector<std::int32_t>& values)
{
    for (std::int32_t value : values)
        Draw(value);
    return *this;
}

TStrictRandom& TStrictRandom::ThrowPastScript()
{
    m_throwPastScript = true;
    return *this;
}

std::int32_t TStrictRandom::Random(std::int32_t n)
{
    // Draws are numbered from 0 in the messages, and both kinds share the count.
    const int index = m_drawn++;
    m_asked.push_back(n);
    if (m_script.empty()) {
        ADD_FAILURE() << "Random(" << n << ") asked past the script, as draw " << index;
        if (m_throwPastScript)
            throw std::logic_error("a draw past the script");
        return 0;
    }
    // The entry is removed before its kind is checked, so a draw of the wrong kind uses it up.
    const TDraw draw = m_script.front();
    m_script.pop_front();
    if (draw.isFloat) {
        ADD_FAILURE() << "Random(" << n << ") asked as draw " << index << ", where the script gives RandomFloat";
        return 0;
    }
    // A wrong n fails the test, but the scripted value is still returned.
    if (draw.checkN && draw.n != n)
        ADD_FAILURE() << "Random(" << n << ") asked as draw " << index << ", where the script gives Random("
                      << draw.n << ")";
    // For n = 3 only 0, 1 and 2 pass; with n of 0 or less there is no range to check.
    if (n > 0 && (draw.value < 0 || draw.value >= n))
        ADD_FAILURE() << "the script's draw " << index << " gives " << draw.value << ", outside Random(" << n << ")";
    return draw.value;
}

double TStrictRandom::RandomFloat()
{
    const int index = m_drawn++;
    if (m_script.empty()) {
        ADD_FAILURE() << "RandomFloat() asked past the script, as draw " << index;
        if (m_throwPastScript)
            throw std::logic_error("a draw past the script");
        return 0.0;
    }
    const TDraw draw = m_script.front();
    m_script.pop_front();
    if (!draw.isFloat) {
        ADD_FAILURE() << "RandomFloat() asked as draw " << index << ", where the script gives Random";
        return 0.0;
    }
    return draw.floatValue;
}

// The caller keeps the returned pointer to add draws after the source is installed.
std::shared_ptr<TStrictRandom> TStrictRandom::Install()
{
    auto source = std::make_shared<TStrictRandom>();
    SetGlobalRandom(source);
    return source;
}
