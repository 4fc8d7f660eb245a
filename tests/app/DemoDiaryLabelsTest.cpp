// The diary's task page on the demo: the labels of the demo story, a click on a label's text
// selecting its task and moving the selected label, the gift task offering the two scenes the
// first stage opened as scene buttons, and a player's caption that holds markup shown as text.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "diary/Velmora2GameScreenDiary.h"
#include "engine/ResourceInterfaces.h"
#include "engine/Surface.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/text/MultiLanguages.h"
#include "foundation/text/Utf8.h"
#include "foundation/xml/XmlValues.h"
#include "framework/GameInterfaces.h"
#include "model/SceneInterfaces.h"
#include "tests/app/DemoRunTest.h"
#include "tests/app/DiaryLabels.h"
#include "tests/app/GlyphInk.h"

namespace {

// Closes the caption's attribute, adds a magenta rectangle over the label and an element that
// names another file of the application folder to be built inside the label.
constexpr const char* kHostileCaption =
    R"(Tea & cake <b>"/><widget type="rect_widget" name="injected" visible="yes" z="9" width="210" height="40" )"
    R"(color="$FFFF00FF"/><widget type="group_widget" name="read" _outstorage="file=data\screens\GS_Main.xml" text=")";

class DemoDiaryLabels : public TDemoRunTest {
protected:
    void SetUp() override
    {
        TDemoRunTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(Run->Start());
        ASSERT_TRUE(SettledOn("GS_Main"));
    }

    bool SettledOn(const std::string& name) { return SettledPastFade(name); }
    // The diary shown as the play screen shows it, with the scene a level's end opened.
    void ShowDiaryWith(const std::string& giftScene = "")
    {
        auto params = TAbstractObject::Create<TParamCollection>();
        params->Replace("show_diary", TVariant(std::int8_t{1}));
        params->Replace("tab", TVariant(std::int8_t{-1}));
        if (!giftScene.empty())
            params->Replace("enable_gift_scene", TVariant(giftScene));
        ASSERT_TRUE(Run->Game()->Show("GS_Diary", params));
        ASSERT_TRUE(SettledOn("GS_Diary"));
    }
    std::shared_ptr<TVelmora2GameScreenDiary> Diary()
    {
        return std::dynamic_pointer_cast<TVelmora2GameScreenDiary>(Run->Screen("GS_Diary"));
    }
    // "label_<task>" names a task's plain label, "sel_<task>" its selected one.
    IWidgetPtr Label(const std::string& name)
    {
        const bool selected = name.rfind("sel_", 0) == 0;
        return DiaryLabel(*Run, name.substr(selected ? 4 : 6), selected);
    }
    void BackToTheMenu()
    {
        Run->ClickWidget("button_back");
        ASSERT_TRUE(SettledOn("GS_Main"));
    }
    // The current player's story record replaced by one task in the parlour with that caption.
    void StoreStory(const std::string& caption)
    {
        MakeCurrentPlayer("Eve");
        const std::string record =
            R"(<usergamedata Level="1"><params><param name="currentcase" value="c1"/></params><cases>)"
            R"(<case name="c1"><params><param name="currentstage" value="s1"/></params><stages><stage name="s1">)"
            R"(<tasks><task name="t1" tasktype="0"><params><param name="task_icon" value="t1"/><param name="scenename" value="parlour"/>)"
            R"(<param name="caption" value=")" + TextToXML(caption) +
            R"("/></params></task></tasks></stage></stages></case></cases></usergamedata>)";
        Run->Game()->GetUserProfiles()->GetCurrentUserProfile()->SetCustomData(record);
    }

};

TEST_F(DemoDiaryLabels, ClickingALabelSelectsItsTaskAndAGiftTaskOffersTheOpenedScenes)
{
    Diagnostics::TCapture capture;
    ShowDiaryWith();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(Diary());
    EXPECT_EQ(Diary()->GetCurrentTaskName(), "shapes_timed");
    for (const char* name : {"label_shapes_timed", "label_names_list", "label_identical_pairs", "sel_shapes_timed"})
        EXPECT_TRUE(Label(name)) << name;
    ASSERT_TRUE(Label("label_names_list"));
    EXPECT_EQ(Label("label_names_list")->GetAnchorTop(), 100);

    // The label's centre lies on its caption.
    Run->ClickWidget(DiaryLabelPath(*Run, "names_list"));
    Run->Frames(2);
    EXPECT_EQ(Diary()->GetCurrentTaskName(), "names_list");
    ASSERT_TRUE(Label("sel_names_list"));
    EXPECT_FALSE(Label("sel_shapes_timed"));
    EXPECT_EQ(Label("sel_names_list")->GetAnchorTop(), 100);
    EXPECT_EQ(Run->Widget("GS_Diary", "page_tasks/button_start")->GetAnchorTop(), 300);
    // A click on the selected label starts its level: the diary, shown over the menu here, closes.
    Run->ClickWidget(DiaryLabelPath(*Run, "names_list", true));
    EXPECT_EQ(Diary()->GetCurrentTaskName(), "names_list");
    ASSERT_TRUE(SettledOn("GS_Main"));

    // The scenes the first stage's levels open are handed in by the shows that follow them; the
    // stage played to its end and its client matched, the gift task offers both.
    ShowDiaryWith("greenhouse");
    ASSERT_FALSE(HasFatalFailure());
    const IUserGameDataPtr data = Diary()->GetUserGameData();
    data->AddMatchedClients("anna");
    for (const char* task : {"shapes_timed", "names_list", "identical_pairs"})
        data->GetCurrentCase()->GetStages()->GetItems(TVariant("stage_one"))->GetTasks()->GetItems(TVariant(task))
            ->SetCompleted(true);
    for (const char* task : {"parts_mend", "quest_greenhouse"})
        data->GetCurrentCase()->GetStages()->GetItems(TVariant("stage_two"))->GetTasks()->GetItems(TVariant(task))
            ->SetCompleted(true);
    BackToTheMenu();
    ASSERT_FALSE(HasFatalFailure());
    ShowDiaryWith("workshop");
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Diary()->GetUserGameData()->GetOpenGiftList(), "greenhouse;workshop;");
    EXPECT_EQ(VarToStr(Diary()->GetUserGameData()->GetCurrentCase()->GetParam("currentstage")), "stage_two");
    EXPECT_EQ(Diary()->GetCurrentTaskName(), "gift_basket");
    EXPECT_TRUE(Label("label_shapes_timed")) << "the earlier stage's labels stay";
    const IWidgetPtr buttons = Run->Widget("GS_Diary", "page_tasks/SelectSceneGroup");
    ASSERT_TRUE(buttons);
    EXPECT_TRUE(buttons->GetVisible());
    ASSERT_EQ(buttons->GetWidgets()->GetCount(), 2);
    EXPECT_EQ(VarToStr(buttons->GetWidgets()->GetItemsI(1)->GetPropertyValue("scenename")), "workshop");
    // Each scene button is drawn whole inside the window: its picture's right end, rim included.
    Run->Frames(20);
    const IImageResourcePtr face = Supports<IImageResource>(Run->Engine()->GetResource("img_menu_normal"));
    ASSERT_TRUE(face && face->GetSurface());
    const ISurfacePtr picture = face->GetSurface();
    for (int i = 0; i < buttons->GetWidgets()->GetCount(); ++i) {
        const IWidgetPtr button = buttons->GetWidgets()->GetItemsI(i)->GetWidget("select_scene_button");
        ASSERT_TRUE(button) << i;
        const TPoint centre = WidgetScreenCentre(button);
        const int left = centre.X - button->GetWidth() / 2, top = centre.Y - button->GetHeight() / 2;
        EXPECT_LE(left + picture->GetWidth(), 1024) << i;
        const int x = picture->GetWidth() - 8, y = picture->GetHeight() / 2;
        const TRGBQuad want = picture->GetPixel(x, y), got = Run->Pixel(left + x, top + y);
        EXPECT_TRUE(std::abs(want.rgbRed - got.rgbRed) <= 8 && std::abs(want.rgbGreen - got.rgbGreen) <= 8 &&
                    std::abs(want.rgbBlue - got.rgbBlue) <= 8)
            << "button " << i << " is cut at its right end";
    }
    EXPECT_FALSE(Run->Widget("GS_Diary", "task_group/button_start")->GetVisible());
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
}

// The end of the story closes the diary with no parameters: the play screen under it closes too and
// the main menu is on top again, the story loaded afresh.
TEST_F(DemoDiaryLabels, TheEndOfTheStoryLeadsBackToTheMainMenu)
{
    if (!Run->Widget("GS_Main", "button_start") || !Run->Screen("GS_Game"))
        GTEST_SKIP() << "no start button on the main menu or no play screen yet";
    Run->ClickWidget("button_start");
    ASSERT_TRUE(SettledOn("GS_Diary"));
    const IUserGameDataPtr data = Diary()->GetUserGameData();
    ASSERT_TRUE(data);
    data->AddJournalNote("before the end");
    Diary()->WinGame();
    EXPECT_TRUE(SettledOn("GS_Main"));
    const IGSCollectionPtr stack = Run->Game()->GetStack();
    ASSERT_TRUE(stack);
    EXPECT_EQ(stack->GetCount(), 1);
    EXPECT_EQ(data->GetJournalNotes(), "");
    EXPECT_EQ(data->GetCurrentCase()->GetName(), "first_case");
}

// A player's file edited to attack the diary: a caption that closes its attribute in the label
// template shows as typed, adds no widget and reads no file.
TEST_F(DemoDiaryLabels, ACaptionWithMarkupShowsAsTypedAndAddsNothing)
{
    StoreStory(kHostileCaption);
    ShowDiaryWith();
    ASSERT_FALSE(HasFatalFailure());
    for (const char* name : {"label_t1", "sel_t1"}) {
        SCOPED_TRACE(name);
        const IWidgetPtr label = Label(name);
        ASSERT_TRUE(label);
        const IWidgetPtr caption = label->GetWidget("caption");
        ASSERT_TRUE(caption);
        EXPECT_EQ(VarToStr(caption->GetPropertyValue("text")), kHostileCaption);
        EXPECT_FALSE(label->GetWidget("injected"));
        EXPECT_FALSE(label->GetWidget("read"));
    }
    // Nothing magenta is drawn over the selected label.
    const IWidgetPtr selected = Label("sel_t1");
    ASSERT_TRUE(selected);
    const TPoint centre = WidgetScreenCentre(selected);
    for (int dx = -100; dx <= 100; dx += 10) {
        const TRGBQuad pixel = Run->Pixel(centre.X + dx, centre.Y);
        EXPECT_FALSE(pixel.rgbRed == 0xFF && pixel.rgbGreen == 0x00 && pixel.rgbBlue == 0xFF) << "at " << dx;
    }
}

// The task page's help says what a click does for every task of the story, in each language, drawn
// whole: it names each task the story starts by itself ("pos_in_stage") and each that asks for its
// room on a screen of its own ("select_scene_names"), and tells of the gift and place tasks
// ("select_scene"), whose only open room is taken without asking. A day's last task starts by itself
// unless it asks for the diary ("forsed_show_diary", the cellar door): the help says so of most days.
TEST_F(DemoDiaryLabels, TheHelpNamesEveryTaskThatDoesNotWaitForItsSecondClick)
{
    std::ifstream file(VELMORA_SOURCE_DIR "/data/ini/scenarios/default.ini");
    std::stringstream story;
    story << file.rdbuf();
    const std::string all = story.str();
    std::vector<std::string> named;
    bool choices = false;
    const std::regex task(R"re(<task name="([^"]+)"[\s\S]*?</task>)re");
    for (auto it = std::sregex_iterator(all.begin(), all.end(), task); it != std::sregex_iterator(); ++it) {
        const std::string body = (*it)[0].str();
        if (body.find("\"pos_in_stage\"") != std::string::npos || body.find("\"select_scene_names\"") != std::string::npos)
            named.push_back((*it)[1].str());
        choices = choices || body.find("\"select_scene\"") != std::string::npos;
    }
    ASSERT_EQ(named.size(), 2u);
    ASSERT_TRUE(choices);
    ASSERT_NE(all.find(R"(<param name="forsed_show_diary" value="yes"/>)"), std::string::npos)
        << "no last task waits: the help may say every day's last task starts by itself";
    for (const auto& [language, kinds] : std::vector<std::pair<std::string, std::vector<std::string>>>{
             {"en", {"gift", "place", "one room open", "after the day's first win and, on most days, the day's last task."}},
             {"de", {"Geschenk", "Ort", "nur einer offen",
                     "nach dem ersten Sieg des Tages und meist die letzte des Tages."}}}) {
        SCOPED_TRACE(language);
        Run.reset();
        Run = std::make_unique<TDemoRun>(m_prefs.Path(), language);
        ASSERT_TRUE(Run->Start());
        ASSERT_TRUE(SettledOn("GS_Main"));
        ShowDiaryWith();
        ASSERT_FALSE(HasFatalFailure());
        const IWidgetPtr help = Run->Widget("GS_Diary", "page_tasks/help");
        ASSERT_TRUE(help);
        EXPECT_EQ(HiddenGlyph(*Run, help), "");
        const std::string drawn = UTF8Encode(help->GetPropertyValue("text").AsWideString());
        for (const std::string& name : named)
            EXPECT_NE(drawn.find(ML_ExpandString("%caption_" + name + "%")), std::string::npos) << name << ": " << drawn;
        for (const std::string& word : kinds)
            EXPECT_NE(drawn.find(word), std::string::npos) << word << ": " << drawn;
    }
}

}  // namespace
