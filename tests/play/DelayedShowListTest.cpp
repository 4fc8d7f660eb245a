/*
 * Checks a list of widgets that are to be shown or hidden after a delay. Each test adds entries,
 * runs frames of a chosen length through TDelayedRun and compares the log its callback writes. The
 * callback runs inside the list's Update, so two of the tests use it to add entries or to clear
 * the list during the walk.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "play/DelayedShowList.h"
#include "tests/widgetsupport/WidgetHarness.h"

namespace {

IWidgetPtr DelayedToken(const std::string& name)
{
    auto box = TAbstractObject::Create<TTestBoxWidget>();
    box->SetName(name);
    return box;
}

// Runs frames of `elapsed` ms and names the entries that fired, in order, with their frame.
struct TDelayedRun {
    // A log entry such as "6:view+v" means frame 6, widget "view", made visible, as an approach;
    // "-" stands for hiding.
    TDelayedShowList List;
    std::vector<std::string> Fired;
    int Frame = 0;
    // The callback holds the address of this run, so a copied or moved run would still log into
    // the old one.
    TDelayedShowList::TDue OnDue = [this](const TDelayedShowObject& entry) {
        Fired.push_back(std::to_string(Frame) + ":" + entry.Widget->GetName() + (entry.Visible ? "+" : "-") +
                        (entry.IsApproach ? "v" : ""));
    };

    void Frames(int count, std::int32_t elapsed)
    {
        for (int i = 0; i < count; ++i) {
            // Counted before the update, so the first frame is 1; the number runs on over several
            // calls.
            ++Frame;
            List.Update(elapsed, OnDue);
        }
    }
};

TEST(DelayedShowList, EntriesFireOnceAfterTheirDelayInTheOrderAdded)
{
    TDelayedRun run;
    run.List.Add(DelayedToken("view"), true, 500, true);
    run.List.Add(DelayedToken("late"), false, 120, false);
    run.List.Add(DelayedToken("early"), true, 100, false);
    run.List.Add(DelayedToken("same"), false, 100, false);
    run.List.Add(nullptr, true, 100, false);
    // Five were added, but the one without a widget is not kept.
    EXPECT_EQ(run.List.Pending(), 4u);

    run.Frames(1, 99);
    EXPECT_TRUE(run.Fired.empty());
    run.Frames(1, 1);
    EXPECT_EQ(run.Fired, (std::vector<std::string>{"2:early+", "2:same-"}));
    // 100 ms have passed by frame 2. "late" (120) is due at 200 ms in frame 3, "view" (500) in
    // frame 6.
    run.Frames(5, 100);
    EXPECT_EQ(run.Fired, (std::vector<std::string>{"2:early+", "2:same-", "3:late-", "6:view+v"}));
    EXPECT_EQ(run.List.Pending(), 0u);
    run.Frames(3, 100);
    EXPECT_EQ(run.Fired.size(), 4u);
}

TEST(DelayedShowList, EntryAddedByAShowingFires)
{
    TDelayedRun run;
    const IWidgetPtr chained = DelayedToken("chained");
    run.OnDue = [&run, chained](const TDelayedShowObject& entry) {
        run.Fired.push_back(std::to_string(run.Frame) + ":" + entry.Widget->GetName());
        // Only the first entry adds more; otherwise the chained one would add itself again when it
        // fires.
        if (entry.Widget != chained) {
            // Enough entries to move the list while it is walked.
            for (int i = 0; i < 40; ++i)
                run.List.Add(i == 0 ? chained : DelayedToken("filler"), true, i == 0 ? 250 : 100000, false);
        }
    };
    run.List.Add(DelayedToken("first"), true, 16, false);
    run.Frames(1, 16);
    // The new entry counts down in the walk that added it.
    run.Frames(14, 16);
    // 15 frames are 240 ms, short of 250; the 16th makes 256. Had the adding frame not counted, it
    // would fire in frame 17.
    EXPECT_EQ(run.Fired, (std::vector<std::string>{"1:first"}));
    run.Frames(1, 16);
    EXPECT_EQ(run.Fired, (std::vector<std::string>{"1:first", "16:chained"}));
}

TEST(DelayedShowList, NothingOfTheLastLevelFiresAfterClearing)
{
    TDelayedRun run;
    run.List.Add(DelayedToken("old"), true, 300, false);
    run.Frames(1, 100);
    run.List.Clear();
    run.List.Add(DelayedToken("new"), true, 300, false);
    // The new entry needs three frames after the clearing, so it fires in frame 4; the old one
    // would have shown up in frame 3.
    run.Frames(5, 100);
    EXPECT_EQ(run.Fired, (std::vector<std::string>{"4:new+"}));

    // A showing may clear the list itself (the level restarts): the rest never fires.
    TDelayedRun restart;
    restart.OnDue = [&restart](const TDelayedShowObject& entry) {
        restart.Fired.push_back(entry.Widget->GetName());
        // Both entries are due in the same update, so "b" is dropped in the middle of the walk.
        restart.List.Clear();
    };
    restart.List.Add(DelayedToken("a"), true, 100, false);
    restart.List.Add(DelayedToken("b"), true, 100, false);
    restart.Frames(2, 100);
    EXPECT_EQ(restart.Fired, std::vector<std::string>{"a"});
    EXPECT_EQ(restart.List.Pending(), 0u);
}

}  // namespace
