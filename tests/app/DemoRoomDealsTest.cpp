// Each level the story plays in a room draws a search of its own. The story is played headless from a
// new player as a player plays it (StoryPlay.h), on several seeds, through the first case and the
// stylist's: at each level's start the things it lists are read, each standing in the room, and the
// driver then finds every one of them by a click on its ink (a level it cannot win is a problem). No two levels in one
// room look for the same things, nor for things standing in the same places.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "foundation/core/Diagnostics.h"
#include "foundation/core/Random.h"
#include "model/Enumerations.h"
#include "tests/app/DemoHarness.h"
#include "tests/app/PlayStart.h"
#include "tests/app/StoryPlay.h"
#include "tests/support/TestSupport.h"

namespace {

// One level's search: the room, and the things it sets to find as object/location entries.
struct TDealtSearch {
    std::string Task;
    std::string Room;
    std::set<std::string> Entries;
    std::set<std::string> Objects;
};

// The level's listed things (object/location entries) each standing in the room or in one of its
// close-up views; what is listed but has no widget there is added to `missing`.
std::set<std::string> ListedAndStanding(TVelmora2GameScreenGame& play, std::string& missing)
{
    const std::vector<std::string> listed = PlayStartEntries(VarToStr(play.GetUGDScene()->GetParam("ho_names")));
    for (std::string entry : listed) {
        std::string name = entry;
        name[name.find('/')] = '_';
        ISceneObjectDefPtr object;
        ISceneObjectLocationPtr location;
        const IWidgetPtr widget = play.FindNearWidgetByName(nullptr, name, "");
        if (!widget || !play.GetObjectDefAndLocationFromWidget(widget, object, location) || !object ||
            object->GetObjectType() != sot_HiddenObject)
            missing += entry + " ";
    }
    return std::set<std::string>(listed.begin(), listed.end());
}

class DemoRoomDeals : public testing::Test {
protected:
    void SetUp() override
    {
        if (!TDemoRun::DataStaged())
            GTEST_SKIP() << "no demo data staged in " VELMORA_APP_FOLDER;
    }
    void TearDown() override { SetGlobalRandom(nullptr); }

    // The story played on the seed from a new player until the stylist's level is won; the searches
    // of its hidden-object levels in the order they started.
    std::vector<TDealtSearch> PlayOn(unsigned seed)
    {
        SetGlobalRandom(std::make_shared<TRandom>(seed));
        TTempDir prefs;
        TDemoRun run(prefs.Path(), "en", VELMORA_APP_FOLDER, TDemoPrefs::AsItIs);
        EXPECT_TRUE(run.Start());
        TStoryPlay story;
        std::vector<TDealtSearch> searches;
        ILevelManagerPtr noted;
        story.Before = [&](const std::string& top) {
            const auto play = PlayStartScreen(run);
            if (top != "GS_Game" || !play || !play->GetLevelStarted() || !play->GetUGDTask() ||
                !play->GetUGDScene() || !play->GetLevelManager() || play->GetLevelManager() == noted)
                return false;
            noted = play->GetLevelManager();
            std::string missing;
            TDealtSearch search{play->GetUGDTask()->GetName(), play->GetUGDScene()->GetName(),
                                ListedAndStanding(*play, missing), {}};
            EXPECT_EQ(missing, "") << search.Task << ": listed, not standing in the room";
            for (const std::string& entry : search.Entries)
                search.Objects.insert(entry.substr(0, entry.find('/')));
            if (!search.Entries.empty())
                searches.push_back(search);
            return false;
        };
        const auto stylistWon = [&] {
            const IUGDTaskPtr task = PlayStartFind(run.Game(), "stylist_shapes").Task;
            return task && task->GetCompleted();
        };
        for (int steps = 0; steps < 1500 && !stylistWon(); ++steps)
            if (!StoryPlayStep(run, story))
                break;
        EXPECT_EQ(story.Problems, "") << "seed " << seed;
        EXPECT_TRUE(stylistWon()) << "seed " << seed << ", on " << run.Top();
        return searches;
    }
};

TEST_F(DemoRoomDeals, NoTwoLevelsInARoomSearchTheSameThingsOrPlaces)
{
    const auto started = std::chrono::steady_clock::now();
    Diagnostics::TCapture capture;
    for (const unsigned seed : {7u, 11u, 23u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const std::vector<TDealtSearch> searches = PlayOn(seed);
        std::map<std::string, int> levelsIn;
        std::string played;
        for (const TDealtSearch& search : searches) {
            ++levelsIn[search.Room];
            played += search.Task + " in " + search.Room + ": " + std::to_string(search.Entries.size()) + "; ";
        }
        // The parlour is played by the first stage's two levels, the letters' and the stylist's at
        // least (the gift's may be played on the lawn).
        EXPECT_GE(levelsIn["parlour"], 4) << played;
        for (std::size_t a = 0; a < searches.size(); ++a)
            for (std::size_t b = a + 1; b < searches.size(); ++b) {
                if (searches[a].Room != searches[b].Room)
                    continue;
                const std::string pair = searches[a].Task + " and " + searches[b].Task + " in " + searches[a].Room;
                EXPECT_NE(searches[a].Objects, searches[b].Objects) << pair << " look for the same things";
                EXPECT_NE(searches[a].Entries, searches[b].Entries) << pair << " look in the same places";
            }
        std::printf("DemoRoomDeals: seed %u: %s\n", seed, played.c_str());
    }
    EXPECT_EQ(capture.Text(), "");
    std::printf("DemoRoomDeals: wall time %.1f s\n",
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
}

}  // namespace
