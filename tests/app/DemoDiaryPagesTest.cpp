// The diary's journal and voodoo pages on the demo: the tab buttons appear with the first note and
// the first doll, the journal leafs by its buttons through the diary, finding the demo's last doll
// makes the diary's own push open the voodoo tab and play "start_minigame", and the level of every
// task with "finded_voodoo" hides its doll, found with the play screen's amulet.
#include <gtest/gtest.h>

#include <string>

#include "diary/DiaryJournal.h"
#include "diary/DiaryPageVoodoo.h"
#include "diary/Velmora2GameScreenDiary.h"
#include "foundation/core/Diagnostics.h"
#include "model/SceneInterfaces.h"
#include "play/Velmora2GameScreenGame.h"
#include "tests/app/LabSupport.h"
#include "tests/app/PlayStart.h"
#include "tests/app/SceneClicks.h"

namespace {

class DemoDiaryPages : public TLabRunTest {
protected:
    // Frames run until the screen is on top and normal, then past its click guard and the black
    // screen's fade.
    bool SettledPast(const std::string& name)
    {
        const bool reached = SettledOn(name);
        Run->Frames(20);
        return reached;
    }
    std::shared_ptr<TVelmora2GameScreenDiary> Diary() const
    {
        return std::dynamic_pointer_cast<TVelmora2GameScreenDiary>(Run->Screen("GS_Diary"));
    }
    // The diary reached again by the main menu's start button, after its own back button.
    void StartAgain()
    {
        Run->ClickWidget("button_back");
        ASSERT_TRUE(SettledPast("GS_Main"));
        Run->ClickWidget("button_start");
        ASSERT_TRUE(SettledPast("GS_Diary"));
    }
    bool Visible(const std::string& path) const
    {
        const IWidgetPtr widget = Run->Widget("GS_Diary", path);
        return widget && widget->GetVisible();
    }
    std::string NoteOn(const std::string& page) const
    {
        const IWidgetPtr note = Run->Widget("GS_Diary", "page_journal/" + page + "/note");
        return note ? VarToStr(note->GetWidget("text")->GetPropertyValue("text")) : std::string();
    }
    // The value of a task's parameter in the demo story the diary holds, the task sought in every case.
    std::string TaskParam(const std::string& stage, const std::string& task, const std::string& name) const
    {
        const IUGDCaseCollectionPtr cases = Diary()->GetUserGameData()->GetCases();
        for (int c = 0; c < cases->GetCount(); ++c)
            if (const IUGDStagePtr found = cases->GetItems(TVariant(c))->GetStages()->GetItems(TVariant(stage)))
                if (const IUGDTaskPtr item = found->GetTasks()->GetItems(TVariant(task)))
                    return VarToStr(item->GetParam(name, TVariant("")));
        return {};
    }
};

TEST_F(DemoDiaryPages, TabButtonsComeWithTheFirstNoteAndDollTheJournalLeafsAndTheLastDollPushesTheVoodooGame)
{
    Diagnostics::TCapture capture;
    ASSERT_TRUE(Run->Start());
    ASSERT_TRUE(SettledPast("GS_Main"));
    if (!Run->Widget("GS_Main", "button_start") || !Run->Screen("GS_Game"))
        GTEST_SKIP() << "no start button on the main menu or no play screen yet";
    Run->ClickWidget("button_start");
    ASSERT_TRUE(SettledPast("GS_Diary"));
    ASSERT_TRUE(Diary());
    EXPECT_FALSE(Visible("tab_buttons/button_journal"));
    EXPECT_FALSE(Visible("tab_buttons/button_voodoo"));
    EXPECT_TRUE(Visible("page_tasks"));

    // A level's end adds its task's note; a level's action adds its own.
    // (The diary takes fresh story data at every start: the held one is asked for each time.)
    const std::string first = TaskParam("stage_one", "shapes_timed", "journal_note_on_end_task");
    ASSERT_FALSE(first.empty());
    Diary()->GetUserGameData()->AddJournalNote(first);
    StartAgain();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(Visible("tab_buttons/button_journal"));
    EXPECT_FALSE(Visible("tab_buttons/button_voodoo"));
    Run->ClickWidget("tab_buttons/button_journal");
    Run->Frames(2);
    EXPECT_TRUE(Visible("page_journal"));
    EXPECT_FALSE(Visible("page_tasks"));
    const std::string firstText = NoteOn("left_page");
    EXPECT_FALSE(firstText.empty()) << "the note's template shows its text";
    EXPECT_NE(firstText, first) << "the note's language reference is resolved";
    EXPECT_EQ(NoteOn("right_page"), "");
    EXPECT_FALSE(Visible("page_journal/button_prev"));
    EXPECT_FALSE(Visible("page_journal/button_next"));

    // Three notes make two double pages: the newest is shown, the buttons leaf through the diary.
    Diary()->GetUserGameData()->AddJournalNote(TaskParam("stage_one", "names_list", "journal_note_on_end_task"));
    Diary()->GetUserGameData()->AddJournalNote("%journal_bell_rang%");
    StartAgain();
    ASSERT_FALSE(HasFatalFailure());
    const auto journal = std::dynamic_pointer_cast<TDiaryJournal>(Run->Widget("GS_Diary", "page_journal"));
    ASSERT_TRUE(journal);
    Run->ClickWidget("tab_buttons/button_journal");
    Run->Frames(2);
    EXPECT_EQ(journal->GetCurrentSpread(), 1);
    const std::string thirdText = NoteOn("left_page");
    EXPECT_FALSE(thirdText.empty());
    EXPECT_NE(thirdText, firstText);
    EXPECT_EQ(NoteOn("right_page"), "");
    ASSERT_TRUE(Visible("page_journal/button_prev"));
    EXPECT_FALSE(Visible("page_journal/button_next"));
    Run->ClickWidget("page_journal/button_prev");
    Run->Frames(2);
    EXPECT_EQ(journal->GetCurrentSpread(), 0);
    EXPECT_EQ(NoteOn("left_page"), firstText);
    EXPECT_FALSE(NoteOn("right_page").empty());
    EXPECT_FALSE(Visible("page_journal/button_prev"));
    ASSERT_TRUE(Visible("page_journal/button_next"));
    Run->ClickWidget("page_journal/button_next");
    Run->Frames(2);
    EXPECT_EQ(journal->GetCurrentSpread(), 1);
    EXPECT_EQ(NoteOn("left_page"), thirdText);

    // The level finds the demo's only doll with the amulet; the next arrival counts it at the
    // page's "voodoo_count_need" and the diary's own push opens the voodoo tab.
    Diary()->GetUserGameData()->AddFindedVoodoo(TaskParam("garden_stage", "garden_shapes", "finded_voodoo"));
    StartAgain();
    ASSERT_FALSE(HasFatalFailure());
    const auto voodoo = std::dynamic_pointer_cast<TDiaryDiaryPageVoodoo>(Run->Widget("GS_Diary", "page_voodoo"));
    ASSERT_TRUE(voodoo);
    EXPECT_EQ(VarToStr(voodoo->GetPropertyValue("voodoo_count_need")), "1");
    EXPECT_TRUE(Visible("tab_buttons/button_voodoo"));
    EXPECT_EQ(Diary()->GetCurrentTab(), dp_voodoo);
    EXPECT_TRUE(Visible("page_voodoo"));
    EXPECT_FALSE(Visible("page_tasks"));
    EXPECT_TRUE(Visible("page_voodoo/minigame/voodoo_doll"));
    EXPECT_EQ(VarToStr(Run->Widget("GS_Diary", "page_voodoo/voodoo_counter1")->GetPropertyValue("text")), "1");
    const IWidgetPtr start = Run->Widget("GS_Diary", "page_voodoo/start_minigame");
    ASSERT_TRUE(start);
    EXPECT_TRUE(Run->FramesUntil([&] { return Visible("page_voodoo/minigame_voodoo"); }, 50))
        << "the push plays \"start_minigame\", which shows the finale's game";
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
}

// Every task of the demo story with "finded_voodoo" started as the story starts it (a fresh
// run for each): its level holds the doll, and a click on it in voodoo mode records it in the story
// data under that name.
TEST_F(DemoDiaryPages, TheLevelOfATaskWithFindedVoodooHidesThatDollForTheAmulet)
{
    OpenLab("Player");
    if (HasFatalFailure())
        return;
    std::vector<std::pair<std::size_t, std::string>> dolls;
    const std::vector<std::string> names = Lab->GetTaskNames();
    const IUGDCaseCollectionPtr cases = Lab->GetUserGameData()->GetCases();
    for (std::size_t i = 0; i < names.size(); ++i)
        for (int c = 0; c < cases->GetCount(); ++c) {
            const IUGDStageCollectionPtr stages = cases->GetItems(TVariant(c))->GetStages();
            for (int s = 0; s < stages->GetCount(); ++s)
                if (const IUGDTaskPtr task = stages->GetItems(TVariant(s))->GetTasks()->GetItems(TVariant(names[i])))
                    if (const std::string doll = VarToStr(task->GetParam("finded_voodoo", TVariant(""))); !doll.empty())
                        dolls.emplace_back(i, doll);
        }
    ASSERT_FALSE(dolls.empty()) << "the demo story hides no doll";
    for (const auto& entry : dolls) {
        const std::size_t index = entry.first;
        const std::string doll = entry.second;
        SCOPED_TRACE(names[index]);
        if (!Lab) {
            Run.reset();
            Run = std::make_unique<TDemoRun>(m_prefs.Path());
            OpenLab();
            ASSERT_FALSE(HasFatalFailure());
        }
        Lab.reset();
        ASSERT_TRUE(PlayStartTask(*Run, names[index])) << Run->Top();
        const auto play = PlayStartScreen(*Run);
        ASSERT_TRUE(play);
        ASSERT_TRUE(Run->FramesUntil([&] {
            return !play->GetPaused() && !Run->Widget("GS_Game", "animation_group/start_level_anim");
        }, 1500));
        const IWidgetPtr widget = play->GetVoodooWidget();
        ASSERT_TRUE(widget) << "the level hides no doll";
        // The level's quest text stands over the field until a click ends it.
        if (Run->Widget("GS_Game", "animation_group/task_quest"))
            Run->ClickWidget("animation_group/task_quest");
        ASSERT_TRUE(Run->FramesUntil([&] { return !Run->Widget("GS_Game", "animation_group/task_quest"); }, 100));
        Run->ClickWidget("ui_group/button_amulet");
        ASSERT_TRUE(Run->FramesUntil([&] { return play->IsVoodooMode(); }, 50));
        const TPoint at = SceneClickPoint(Run->Widget("GS_Game", "objects_group"), widget);
        ASSERT_GE(at.X, 0) << "no opaque point of the doll to click";
        Run->Click(at);
        ASSERT_TRUE(Run->FramesUntil([&] {
            const IUserGameDataPtr story = play->GetUserGameData();
            return story && story->GetFindedVoodoo().find(";" + doll) != std::string::npos;
        }, 100)) << "the doll found is recorded as " << doll;
    }
}

}  // namespace
