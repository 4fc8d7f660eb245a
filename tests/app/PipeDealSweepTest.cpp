// The demo's pipe board alone (its data file, which the bench and the games room's view both deal)
// on the headless harness: over many seeds no random start joins the line.
#include "tests/widgetsupport/WidgetHarness.h"

#include <memory>

#include "effects/EffectClasses.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/core/Random.h"
#include "minigames/MiniGameClasses.h"
#include "minigames/PipeWidget.h"
#include "tests/app/DemoTemplate.h"

namespace {

TEST(PipeDealSweep, NoRandomStartOfTheDemoBoardJoinsTheLine)
{
    RegisterWidgetTestClasses();
    RegisterEffectClasses();
    RegisterMiniGameClasses();
    const std::string board = DemoTemplateWidget("mg_pipe_widget.xml");
    ASSERT_FALSE(board.empty());
    Diagnostics::TCapture capture;
    std::string joined;
    int dealt = 0;
    for (std::uint32_t seed = 1; seed <= 3000; ++seed) {
        SetGlobalRandom(std::make_shared<TRandom>(seed));
        TWidgetHarness h;
        ASSERT_TRUE(h.Load(board));
        const auto game = Supports<TPipeWidget>(h.Root());
        ASSERT_TRUE(game);
        ASSERT_EQ(game->Rules().Elements.size(), 16u);
        PipeRules::TBoard start = game->Rules();
        if (start.Connected())
            joined += " " + std::to_string(seed);
        // The pieces stand turned as dealt, not as loaded.
        for (const PipeRules::TElement& element : start.Elements)
            dealt += element.Turns != 0;
    }
    SetGlobalRandom(nullptr);
    EXPECT_EQ(joined, "") << "seeds whose start is joined";
    EXPECT_GT(dealt, 3000);
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
    UnregisterWidgetTestClasses();
}

}  // namespace
