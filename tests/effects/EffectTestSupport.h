// Shared by the effects' tests: the widget fixture with the effect kinds registered, a random
// source that gives scripted draws, and a tree of widgets inside a root group.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "effects/EffectClasses.h"
#include "foundation/core/Random.h"
#include "tests/widgetsupport/WidgetHarness.h"

// Random(n) gives the next scripted value (0 once the script is used up), RandomFloat the next
// scripted float; Draws counts the integer draws asked for.
class TScriptedRandom : public IRandom {
public:
    std::deque<std::int32_t> Ints;
    std::deque<double> Floats;
    int Draws = 0;

    std::int32_t Random(std::int32_t) override
    {
        ++Draws;
        if (Ints.empty())
            return 0;
        const std::int32_t value = Ints.front();
        Ints.pop_front();
        return value;
    }
    double RandomFloat() override
    {
        if (Floats.empty())
            return 0.0;
        const double value = Floats.front();
        Floats.pop_front();
        return value;
    }
};

class TEffectTest : public TWidgetTest {
protected:
    void SetUp() override
    {
        TWidgetTest::SetUp();
        RegisterEffectClasses();
    }
    void TearDown() override
    {
        SetGlobalRandom(nullptr);
        TWidgetTest::TearDown();
    }
    std::shared_ptr<TScriptedRandom> ScriptRandom()
    {
        auto source = std::make_shared<TScriptedRandom>();
        SetGlobalRandom(source);
        return source;
    }
};

inline std::string Tree(const std::string& widgets, const std::string& rootExtra = "")
{
    return R"(<widget type="group_widget" name="root" visible="yes" mousestop="yes" )" + rootExtra + "><widgets>" +
           widgets + "</widgets></widget>";
}
