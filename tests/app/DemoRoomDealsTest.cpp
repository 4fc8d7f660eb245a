// Each level the story plays in a room draws a search of its own. The story is played headless from a
// new player as a player plays it (StoryPlay.h), on several seeds, through the first case and the
// stylist's: at each level's start the things it lists are read, each standing in the room, and the
// driver then finds every one of them by a click on its ink (a level it cannot win is a problem).
// Nothing in view that the level does not list looks like a listed thing (one family of pictures,
// one picture or one caption): a click on it would be booked as a mistake.
// No two levels in one room (one scene definition, whatever the scene's name) look for the same
// things, nor for things standing in the same places.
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
#include "foundation/text/MultiLanguages.h"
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

// The stem of an object's name: its family of pictures (coin_gold, coin_silver: "coin").
std::string NameStem(const std::string& name) { return name.substr(0, name.find('_')); }

// Whether two things look alike: one family of pictures, one picture, or one caption.
bool LookAlike(const ISceneObjectDefPtr& a, const ISceneObjectDefPtr& b)
{
    const std::string captionA = ML_ExpandString(a->GetMLCaption()), captionB = ML_ExpandString(b->GetMLCaption());
    return NameStem(a->GetName()) == NameStem(b->GetName()) || (!captionA.empty() && captionA == captionB) ||
           (a->GetResourceName() == b->GetResourceName() && a->GetResourceLeft() == b->GetResourceLeft() &&
            a->GetResourceTop() == b->GetResourceTop());
}

// The things in view in the room and its close-up views that the level does not list, yet look
// like a listed one, one text ("drawn, like listed; ...").
std::string UnlistedLookAlikes(TVelmora2GameScreenGame& play, const std::set<std::string>& listed)
{
    std::vector<IWidgetPtr> drawn;
    const auto gather = [&](const IWidgetPtr& group) {
        const IWidgetCollectionPtr children = group ? group->GetWidgets() : nullptr;
        for (int i = 0; children && i < children->GetCount(); ++i)
            if (const IWidgetPtr child = children->GetItemsI(i); child && child->GetVisible() && !child->GetDead())
                drawn.push_back(child);
    };
    gather(play.GetWidget("objects_group"));
    if (const IWidgetPtr views = play.GetWidget("approaches_group"); views && views->GetWidgets())
        for (int i = 0; i < views->GetWidgets()->GetCount(); ++i)
            gather(views->GetWidgets()->GetItemsI(i));
    std::vector<ISceneObjectDefPtr> wanted, others;
    for (const IWidgetPtr& widget : drawn)
        if (const ISceneObjectDefPtr object = play.GetObjectDefFromWidget(widget))
            (listed.count(object->GetName()) ? wanted : others).push_back(object);
    std::string found;
    for (const ISceneObjectDefPtr& other : others)
        for (const ISceneObjectDefPtr& one : wanted)
            if (LookAlike(other, one))
                found += other->GetName() + ", like " + one->GetName() + "; ";
    return found;
}

// The diary's visible scene button whose caption names the room, pressed; whether there was one.
bool PressSceneButton(TDemoRun& run, const std::string& room)
{
    const IWidgetPtr group = run.Widget("GS_Diary", "page_tasks/SelectSceneGroup");
    const IWidgetCollectionPtr buttons = group && group->GetVisible() && !room.empty() ? group->GetWidgets() : nullptr;
    for (int i = 0; buttons && i < buttons->GetCount(); ++i) {
        const IWidgetPtr button = buttons->GetItemsI(i) ? buttons->GetItemsI(i)->GetWidget("select_scene_button") : nullptr;
        const IWidgetPtr caption = button ? button->GetWidget("caption") : nullptr;
        if (StoryPlayVisible(button) && caption &&
            ML_ExpandString(VarToStr(caption->GetPropertyValue("text"))) == ML_ExpandString("%scene_" + room + "%")) {
            StoryPlayClick(run, button);
            return true;
        }
    }
    return false;
}

class DemoRoomDeals : public testing::Test {
protected:
    void SetUp() override
    {
        if (!TDemoRun::DataStaged())
            GTEST_SKIP() << "no demo data staged in " VELMORA_APP_FOLDER;
    }
    void TearDown() override { SetGlobalRandom(nullptr); }

    // The story played on the seed from a new player until the stylist's level is won, the scene
    // button captioned with the room `preferred` pressed wherever the diary offers one (else the
    // driver's first); the searches of its hidden-object levels in the order they started.
    std::vector<TDealtSearch> PlayOn(unsigned seed, const std::string& preferred)
    {
        SetGlobalRandom(std::make_shared<TRandom>(seed));
        TTempDir prefs;
        TDemoRun run(prefs.Path(), "en", VELMORA_APP_FOLDER, TDemoPrefs::AsItIs);
        EXPECT_TRUE(run.Start());
        TStoryPlay story;
        std::vector<TDealtSearch> searches;
        ILevelManagerPtr noted;
        story.Before = [&](const std::string& top) {
            if (top == "GS_Diary")
                return PressSceneButton(run, preferred);
            const auto play = PlayStartScreen(run);
            if (top != "GS_Game" || !play || !play->GetLevelStarted() || !play->GetUGDTask() ||
                !play->GetUGDScene() || !play->GetLevelManager() || play->GetLevelManager() == noted)
                return false;
            noted = play->GetLevelManager();
            std::string missing;
            // A room has a scene name per task (or scene choice) that plays it.
            TDealtSearch search{play->GetUGDTask()->GetName(), PlayStartRoom(run.Game(), play->GetUGDScene()->GetName()),
                                ListedAndStanding(*play, missing), {}};
            EXPECT_EQ(missing, "") << search.Task << ": listed, not standing in the room";
            for (const std::string& entry : search.Entries)
                search.Objects.insert(entry.substr(0, entry.find('/')));
            EXPECT_EQ(UnlistedLookAlikes(*play, search.Objects), "")
                << search.Task << ": in view, not listed, drawn like a listed thing (a click there is a mistake)";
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
    // The scene choices left to the driver (the parlour), or taking the lawn wherever it is offered.
    for (const auto& [seed, preferred] : std::vector<std::pair<unsigned, std::string>>{
             {7u, ""}, {11u, ""}, {23u, ""}, {5u, "lawn"}, {13u, "lawn"}}) {
        SCOPED_TRACE("seed " + std::to_string(seed) + ", " + (preferred.empty() ? "the first room offered" : preferred));
        const std::vector<TDealtSearch> searches = PlayOn(seed, preferred);
        std::map<std::string, int> levelsIn;
        std::string played;
        for (const TDealtSearch& search : searches) {
            ++levelsIn[search.Room];
            played += search.Task + " in " + search.Room + ": " + std::to_string(search.Entries.size()) + "; ";
        }
        // The parlour is played by the first stage's two levels and the stylist's at least, by the gift's
        // and the letters' unless they take the lawn, which the short dash plays too.
        EXPECT_GE(levelsIn["parlour"], preferred.empty() ? 5 : 3) << played;
        if (!preferred.empty()) {
            EXPECT_GE(levelsIn["lawn"], 2) << played;
        }
        for (std::size_t a = 0; a < searches.size(); ++a)
            for (std::size_t b = a + 1; b < searches.size(); ++b) {
                if (searches[a].Room != searches[b].Room)
                    continue;
                const std::string pair = searches[a].Task + " and " + searches[b].Task + " in " + searches[a].Room;
                EXPECT_NE(searches[a].Objects, searches[b].Objects) << pair << " look for the same things";
                EXPECT_NE(searches[a].Entries, searches[b].Entries) << pair << " look in the same places";
            }
        std::printf("DemoRoomDeals: seed %u, %s: %s\n", seed, preferred.c_str(), played.c_str());
    }
    EXPECT_EQ(capture.Text(), "");
    std::printf("DemoRoomDeals: wall time %.1f s\n",
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
}

}  // namespace
