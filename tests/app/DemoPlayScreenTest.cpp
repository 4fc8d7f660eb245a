// The play screen on the running demo: each story task started on "GS_Game" as the story starts it
// (tests/app/PlayStart.h) goes through "GS_LevelLoading" to the end of its start animation; the story the play screen changed is
// written into "users.dat" when it closes; a result naming a task shows it again; the lab works on the
// story data already published.
#include <gtest/gtest.h>

#include "app/TitleConstants.h"
#include "foundation/core/Diagnostics.h"
#include "model/UserGameData.h"
#include "play/Velmora2GameScreenGame.h"
#include "tests/app/LabSupport.h"
#include "tests/app/PlayStart.h"
#include "widgets/text/TextWidget.h"

namespace {

class DemoPlayStart : public TLabRunTest {
protected:
    std::shared_ptr<TVelmora2GameScreenGame> Play() const
    {
        return std::dynamic_pointer_cast<TVelmora2GameScreenGame>(Run->Screen("GS_Game"));
    }

    // The task started; frames until the level has started on the play screen, with whether the
    // loading screen was seen on the way.
    void PlayTask(const std::string& task, bool& loadingSeen)
    {
        loadingSeen = false;
        ASSERT_TRUE(PlayStartTask(*Run, task, 1500, [&] {
            loadingSeen = loadingSeen || Run->Top() == "GS_LevelLoading";
        })) << "task " << task << " on " << Run->Top();
    }

    // The play screen closed with a result; frames until the lab is settled again.
    void ClosePlay(const IParamCollectionPtr& result)
    {
        Run->Game()->Hide(Play(), result);
        ASSERT_TRUE(Run->FramesUntil([&] { return Run->Settled("GS_Lab"); }));
    }

    // The names and captions of the widget and every widget under it, depth first.
    static void Collect(const IWidgetPtr& widget, std::vector<std::string>& names, std::vector<std::string>& captions)
    {
        if (!widget)
            return;
        names.push_back(widget->GetName());
        if (widget->GetName() == "caption" && Supports<ITextWidget>(widget))
            captions.push_back(VarToStr(widget->GetPropertyValue("text")));
        const IWidgetCollectionPtr children = widget->GetWidgets();
        for (int i = 0; children && i < children->GetCount(); ++i)
            Collect(children->GetItems(TVariant(std::int32_t(i))), names, captions);
    }

    int Children(const std::string& path) const
    {
        const IWidgetPtr group = Run->Widget("GS_Game", path);
        return group && group->GetWidgets() ? group->GetWidgets()->GetCount() : 0;
    }
};

TEST_F(DemoPlayStart, EveryTaskStartsOnThePlayScreenToTheEndOfItsStartAnimation)
{
    OpenLab("Player");
    if (HasFatalFailure())
        return;
    ASSERT_FALSE(Lab->GetTaskNames().empty());
    for (std::size_t i = 0; i < Lab->GetTaskNames().size(); ++i) {
        const std::string task = Lab->GetTaskNames()[i];
        SCOPED_TRACE(task);
        Diagnostics::TCapture capture;
        bool loadingSeen = false;
        PlayTask(task, loadingSeen);
        if (HasFatalFailure())
            return;
        const auto play = Play();
        EXPECT_TRUE(loadingSeen);
        ASSERT_TRUE(play->GetUGDTask());
        EXPECT_EQ(play->GetUGDTask()->GetName(), task);
        EXPECT_TRUE(play->GetLevelManager());
        EXPECT_TRUE(play->GetPanelGroup()->GetManager());
        EXPECT_GT(Children("objects_group") + Children("left_part/objects_group"), 0);
        // A places level's things come into the inventory only as they are picked up.
        if (play->GetUGDTask()->GetTaskType() != tt_Quest) {
            EXPECT_GT(Children("ui_group/panel_scrollarea/ui_obj_list_panel"), 0);
        }
        EXPECT_TRUE(Run->Widget("GS_Game", "animation_group/start_level_anim"));
        // The start animation ends by itself and hands the level over; the loading picture goes.
        EXPECT_TRUE(Run->FramesUntil([&] {
            return !Run->Widget("GS_Game", "animation_group/start_level_anim") && !play->GetPaused() &&
                   !Run->Widget("GS_Game", "loading_screen")->GetVisible();
        }));
        EXPECT_EQ(capture.Text(), "");
        WriteLabFramePng(*Run, std::filesystem::path(VELMORA_APP_FOLDER) / "../../pictures/play", task + "_started");
        ClosePlay(nullptr);
        if (HasFatalFailure())
            return;
    }
}

TEST_F(DemoPlayStart, EveryPathBindsInTheDemoLayout)
{
    OpenLab();
    if (HasFatalFailure())
        return;
    const auto play = Play();
    ASSERT_TRUE(play);
    for (const char* path :
         {"background_group", "objects_group", "approaches_group", "left_part/objects_group", "right_part/objects_group",
          "left_part", "right_part", "ui_group", "animation_group", "ui_group/hint_group",
          "ui_group/hint_group/button_hint", "ui_group/hint_group/image_hint_front",
          "ui_group/hint_group/image_hint_back", "ui_group/hint_group/image_hint_after", "approach_obscuring_widget",
          "obscuring_widget", "black_screen", "loading_screen", "loading_screen/inner_widget",
          "ui_group/clock_minute_arrow", "ui_group/clock_second_arrow", "ui_group/ui_task_type_text",
          "ui_group/ui_hide_clock_group", "ui_group/buttons/button_menu", "ui_group/ui_level_timer",
          "interface_middle_line", "ui_group/panel_complete_part_back", "ui_group/button_inventory_scroll_left",
          "ui_group/button_inventory_scroll_right", "ui_group/button_amulet/sign", "ui_group/item_labels", "texthint"})
        EXPECT_TRUE(play->GetWidget(path)) << path;
    for (const char* path : {"ui_group/ui_level_timer/timer", "ui_group/ui_objects_count_text", "ui_group/ui_scores_text"})
        EXPECT_TRUE(Supports<ITextWidget>(play->GetWidget(path))) << path;
    EXPECT_TRUE(play->GetPanelGroup());
    EXPECT_TRUE(play->GetMusicCollection());
}

TEST_F(DemoPlayStart, TheStoryIsSavedAtTheCloseAndATaskResultShowsItAgain)
{
    OpenLab("Saver");
    if (HasFatalFailure())
        return;
    bool loadingSeen = false;
    PlayTask(Lab->GetTaskNames().at(0), loadingSeen);
    if (HasFatalFailure())
        return;
    const IUGDTaskPtr task = Play()->GetUGDTask();
    ASSERT_TRUE(task);
    // The generation saved the profile once the scene was chosen.
    const std::string scene = VarToStr(task->GetParam("scenename"));
    const std::string generated = DemoPreferenceFile(m_prefs.Path(), "users.dat", VL2_UserProfilesKey);
    EXPECT_NE(generated.find("ho_names"), std::string::npos);
    EXPECT_TRUE(Play()->GetUGDScene());
    EXPECT_EQ(Play()->GetUGDScene()->GetName(), scene);

    // A result naming a task: the lab saves and shows the play screen again.
    auto again = TAbstractObject::Create<TParamCollection>();
    again->Replace("case", TVariant(Play()->GetUGDCase()->GetName()));
    again->Replace("stage", TVariant(Play()->GetUGDStage()->GetName()));
    again->Replace("task", TVariant(task->GetName()));
    Run->Game()->Hide(Play(), again);
    ASSERT_TRUE(Run->FramesUntil([&] { return Run->Top() == "GS_LevelLoading"; }, 1500));
    ASSERT_TRUE(Run->FramesUntil([&] { return Run->Top() == "GS_Game" && Play()->GetLevelStarted(); }, 1500));
    EXPECT_EQ(Play()->GetUGDTask(), task);
    EXPECT_EQ(Play()->GetStartFactoryName(), "");  // its start widget was shown at the first start

    ClosePlay(nullptr);
    if (HasFatalFailure())
        return;
    const std::string users = DemoPreferenceFile(m_prefs.Path(), "users.dat", VL2_UserProfilesKey);
    // The start's "activate_start_factory" and the close's counters were written with the story.
    EXPECT_NE(users.find("activate_start_factory"), std::string::npos);
    EXPECT_NE(users.find("objects_left_count"), std::string::npos);
}

TEST_F(DemoPlayStart, TheLabWorksOnThePublishedStoryAndSetsItsPlayMode)
{
    OpenLab("Mode");
    if (HasFatalFailure())
        return;
    const IUserGameDataPtr published = VarSupports<IUserGameData>(Run->Game()->GetParam("user_game_data"));
    ASSERT_TRUE(published);
    EXPECT_EQ(Lab->GetUserGameData(), published);
    // The lab starts no level on the play screen: no "Play" button among its buttons.
    std::vector<std::string> names, captions;
    Collect(Run->Widget("GS_Lab", "lab_menu"), names, captions);
    ASSERT_FALSE(captions.empty());
    for (const std::string& name : names)
        EXPECT_NE(name.rfind("play_", 0), 0u) << name;
    for (const std::string& caption : captions)
        EXPECT_NE(caption.rfind("Play", 0), 0u) << caption;
    Run->ClickWidget("lab_menu/set_play_mode_untimed");
    Run->Frames(3);
    EXPECT_EQ(published->GetPlayMode(), pm_Untimed);
    Run->ClickWidget("lab_menu/set_play_mode_timed");
    Run->Frames(3);
    EXPECT_EQ(published->GetPlayMode(), pm_Timed);

    // Another screen publishes its own: the lab takes it at its next show.
    Run->ClickWidget("button_back");
    ASSERT_TRUE(SettledOn("GS_Main"));
    auto other = TAbstractObject::Create<TUserGameData>();
    other->Init(nullptr);
    Run->Game()->SetParam("user_game_data", TVariant(IInterfacePtr(IUserGameDataPtr(other))));
    EnterLab();
    if (HasFatalFailure())
        return;
    EXPECT_EQ(Lab->GetUserGameData(), IUserGameDataPtr(other));
    EXPECT_EQ(VarSupports<IUserGameData>(Run->Game()->GetParam("user_game_data")), IUserGameDataPtr(other));
}

}  // namespace
