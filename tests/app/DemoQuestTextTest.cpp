// The task's quest text at a level's start, as the player meets it: drawn once on the frame, the
// clock standing under it and its "Click to begin" true (a press and release on the scene ends it and
// is no mistake); a task with an in-game start widget starts at once; no text of the story tells of a
// clock, which relaxed play does not run. And a close-up view closed by a press beside it, which is no
// mistake.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "foundation/text/MultiLanguages.h"
#include "foundation/text/Utf8.h"
#include "tests/app/GlyphInk.h"
#include "tests/app/PlayClicks.h"
#include "tests/app/PlayClicksFixture.h"
#include "widgets/text/TextWidget.h"

namespace {

class DemoQuestText : public TPlayClicksTest {
protected:
    // The lab in timed play; the task started; frames until its level has started.
    void StartTimed(const std::string& task)
    {
        OpenLab("Quester");
        if (HasFatalFailure())
            return;
        Run->ClickWidget("lab_menu/set_play_mode_timed");
        Run->Frames(3);
        ASSERT_TRUE(PlayStartTask(*Run, task)) << task << " on " << Run->Top();
    }

    // The shown text widgets of the animation group's tree that read the text.
    std::vector<IWidgetPtr> TextsReading(const std::string& text) const
    {
        std::vector<IWidgetPtr> found;
        const std::function<void(const IWidgetPtr&)> walk = [&](const IWidgetPtr& widget) {
            if (!widget || widget->GetDead() || !widget->GetVisible())
                return;
            if (Supports<ITextWidget>(widget) && VarToStr(widget->GetPropertyValue("text")) == text)
                found.push_back(widget);
            const IWidgetCollectionPtr children = widget->GetWidgets();
            for (int i = 0; children && i < children->GetCount(); ++i)
                walk(children->GetItemsI(i));
        };
        walk(Run->Widget("GS_Game", "animation_group"));
        return found;
    }

    // Whether the frame shows the widget: its box changes when it is hidden (no time passes).
    bool Drawn(const IWidgetPtr& widget)
    {
        const TPoint centre = WidgetScreenCentre(widget);
        const int left = centre.X - widget->GetWidth() / 2, top = centre.Y - widget->GetHeight() / 2;
        std::vector<TRGBQuad> shown;
        for (int y = top; y < top + widget->GetHeight(); ++y)
            for (int x = left; x < left + widget->GetWidth(); ++x)
                shown.push_back(Run->Pixel(x, y));
        widget->SetVisible(false);
        Run->Frame(0);
        int changed = 0;
        std::size_t i = 0;
        for (int y = top; y < top + widget->GetHeight(); ++y)
            for (int x = left; x < left + widget->GetWidth(); ++x, ++i) {
                const TRGBQuad p = Run->Pixel(x, y), q = shown[i];
                changed += std::abs(p.rgbRed - q.rgbRed) + std::abs(p.rgbGreen - q.rgbGreen) +
                               std::abs(p.rgbBlue - q.rgbBlue) >
                           60;
            }
        widget->SetVisible(true);
        Run->Frame(0);
        return changed > 20;
    }

    // How many of the texts reading `text` the frame shows.
    int DrawnCopies(const std::string& text)
    {
        int copies = 0;
        for (const IWidgetPtr& widget : TextsReading(text))
            copies += Drawn(widget);
        return copies;
    }

    static std::string Quest(const std::string& task)
    {
        return ML_ExpandString("%quest_" + task + "%");
    }
};

const std::string ClickToBegin() { return ML_ExpandString("%lvl_start_skip%"); }

TEST_F(DemoQuestText, TheQuestIsDrawnOnceFromTheLevelsStart)
{
    for (const std::string task : {"names_list"}) {
        StartTimed(task);
        if (HasFatalFailure())
            return;
        const std::string quest = Quest(task);
        ASSERT_NE(quest, "%quest_" + task + "%");
        int most = 0;
        for (int frame = 0; frame < 100; ++frame) {
            most = std::max(most, DrawnCopies(quest));
            Run->Frame();
        }
        EXPECT_EQ(most, 1) << task << ": copies of its quest on one frame";
        EXPECT_EQ(DrawnCopies(quest), 1) << task << ": the quest waits for its click";
    }
}

// Relaxed play runs no clock, and the story's texts are the same in both modes: no task's caption,
// quest or journal note speaks of a clock, in either language. Whole words only: "Hochzeit" or "the
// second client" tell of no clock.
TEST_F(DemoQuestText, NoTextOfTheStoryTellsOfAClock)
{
    const std::set<std::string> clockWords = {
        "clock", "clocks", "time", "timed", "timer", "seconds", "minute", "minutes", "quick", "quickly", "hurry",
        "uhr", "zeit", "zeitlimit", "sekunde", "sekunden", "minuten", "schnell", "eile"};
    // The lower-case words of a text: runs of letters, a byte of a multi-byte character (ä, ß) counting
    // as a letter.
    const auto words = [](const std::string& text) {
        std::vector<std::string> found(1);
        for (const char ch : text) {
            const auto byte = static_cast<unsigned char>(ch);
            if (std::isalpha(byte) || byte >= 0x80)
                found.back() += static_cast<char>(std::tolower(byte));
            else if (!found.back().empty())
                found.emplace_back();
        }
        if (found.back().empty())
            found.pop_back();
        return found;
    };
    const auto clockWordIn = [&](const std::string& text) {
        for (const std::string& word : words(text))
            if (clockWords.count(word) != 0)
                return word;
        return std::string();
    };
    for (const auto& [text, word] : std::vector<std::pair<std::string, std::string>>{
             {"Die Hochzeit der Gräfin", ""}, {"the second client", ""}, {"Sometimes", ""},
             {"Keine Zeit!", "zeit"}, {"In 30 seconds.", "seconds"}, {"Schnell, 10 Sekunden", "schnell"}})
        ASSERT_EQ(clockWordIn(text), word) << text;
    const char* const params[] = {"caption", "task_quest", "journal_note_on_start_task", "journal_note_on_end_task"};
    for (const char* language : {"en", "de"}) {
        Run.reset();
        Run = std::make_unique<TDemoRun>(m_prefs.Path(), language);
        OpenLab();
        if (HasFatalFailure())
            return;
        const IUserGameDataPtr story = VarSupports<IUserGameData>(Run->Game()->GetParam("user_game_data"));
        ASSERT_TRUE(story);
        int texts = 0;
        const IUGDCaseCollectionPtr cases = story->GetCases();
        for (int c = 0; cases && c < cases->GetCount(); ++c) {
            const IUGDStageCollectionPtr stages = cases->GetItems(TVariant(std::int32_t(c)))->GetStages();
            for (int s = 0; stages && s < stages->GetCount(); ++s) {
                const IUGDTaskCollectionPtr tasks = stages->GetItems(TVariant(std::int32_t(s)))->GetTasks();
                for (int t = 0; tasks && t < tasks->GetCount(); ++t) {
                    const IUGDTaskPtr task = tasks->GetItems(TVariant(std::int32_t(t)));
                    for (const char* param : params) {
                        std::string text = VarToStr(task->GetParam(param, TVariant(std::string())));
                        if (text.empty())
                            continue;
                        if (std::string(param) == "task_quest")
                            text = "%" + text + "%";
                        text = ML_ExpandString(text);
                        ++texts;
                        EXPECT_EQ(clockWordIn(text), "") << language << " " << task->GetName() << " " << param
                                                         << ": \"" << text << "\" speaks of a clock";
                    }
                }
            }
        }
        EXPECT_GT(texts, 20) << language;
    }
}

// The story's later people and its curse are told before they matter, at the start of a level, in
// each language: Clara's first level names her, the room choice's level whose orchard it is, and the
// garden's level names its case as the end card does and the curse the finale breaks. Read from the drawn quest, every glyph of it on the frame.
TEST_F(DemoQuestText, TheLaterClientTheGardenersCaseAndItsCurseAreToldAtTheLevelsStart)
{
    const auto lower = [](std::string text) {
        for (char& c : text)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text;
    };
    for (const auto& [language, curse, gardener] : std::vector<std::tuple<std::string, std::string, std::string>>{
             {"en", "curse", "gardener"}, {"de", "fluch", "gärtner"}})
        for (const std::string task : {"parts_mend", "garden_shapes", "pick_room"}) {
            Run.reset();
            Run = std::make_unique<TDemoRun>(m_prefs.Path(), language);
            OpenLab();
            if (HasFatalFailure())
                return;
            ASSERT_NE(lower(ML_ExpandString("%voodoo_finale_won%")).find(curse), std::string::npos)
                << language << ": the finale's win breaks the " << curse;
            // The case's title without its article, as a sentence names it.
            std::string gardenCase = ML_ExpandString("%case_third_case%");
            gardenCase = gardenCase.substr(gardenCase.find(' ') + 1);
            // The room choice's orchard is the gardener's, as the key's card told.
            const std::vector<std::string> words =
                task == "parts_mend"  ? std::vector<std::string>{ML_ExpandString("%diary_person_clara%")}
                : task == "pick_room" ? std::vector<std::string>{gardener}
                                      : std::vector<std::string>{gardenCase, curse};
            ASSERT_TRUE(PlayStartTask(*Run, task)) << language << " " << task << " on " << Run->Top();
            const std::vector<IWidgetPtr> quests = TextsReading(Quest(task));
            ASSERT_EQ(quests.size(), 1u) << language << " " << task;
            EXPECT_EQ(HiddenGlyph(*Run, quests.front()), "") << language << " " << task;
            const std::string drawn = lower(UTF8Encode(quests.front()->GetPropertyValue("text").AsWideString()));
            for (const std::string& word : words)
                EXPECT_NE(drawn.find(lower(word)), std::string::npos)
                    << language << " " << task << ": \"" << drawn << "\" does not tell of " << word;
        }
}

// The first client is named as her level starts, in each language: the level runs at once under its
// in-game start line (no quest band), and that line names Anna, every glyph of it drawn.
TEST_F(DemoQuestText, TheFirstClientIsNamedByHerLevelsStartLine)
{
    for (const std::string language : {"en", "de"}) {
        Run.reset();
        Run = std::make_unique<TDemoRun>(m_prefs.Path(), language);
        OpenLab();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(PlayStartTask(*Run, "shapes_timed")) << language << " on " << Run->Top();
        const std::string line = ML_ExpandString("%ingame_tutorial_first_case_shapes_timed%");
        ASSERT_TRUE(Run->FramesUntil([&] { return TextsReading(line).size() == 1; })) << language;
        EXPECT_EQ(HiddenGlyph(*Run, TextsReading(line).front()), "") << language;
        EXPECT_NE(line.find(ML_ExpandString("%diary_person_anna%")), std::string::npos) << language << ": " << line;
    }
}

TEST_F(DemoQuestText, UnderTheQuestTheClockStandsAndItsClickIsNoMistake)
{
    StartTimed("names_list");
    if (HasFatalFailure())
        return;
    const auto play = Play();
    ASSERT_TRUE(Run->FramesUntil([&] { return LevelRuns(); }));
    // Three seconds of play with the quest up: it stays, drawn, and the clock does not move.
    const std::int32_t clock = play->GetLevelTime();
    for (int frame = 0; frame < 150; ++frame)
        Run->Frame();
    ASSERT_EQ(DrawnCopies(ClickToBegin()), 1) << "the quest asks for its click";
    EXPECT_EQ(play->GetLevelTime(), clock);

    // Its click, pressed and released on an empty spot of the scene, ends it; no mistake.
    const TPoint empty = EmptyFieldPoint();
    ASSERT_GE(empty.X, 0);
    Run->QueueClick(empty);
    ASSERT_TRUE(Run->FramesUntil([&] { return Run->InputDone() && !play->GetQuestShown(); }, 50));
    EXPECT_EQ(play->GetWrongClicks(), 0);
    EXPECT_EQ(DrawnCopies(ClickToBegin()), 0);
    EXPECT_TRUE(Run->FramesUntil([&] { return play->GetLevelTime() < clock - 1000; }, 100)) << "the clock runs on";
}

// A task with an in-game start widget has no quest text: no frame asks for a click while the clock
// runs, and its tutorial line takes no click.
TEST_F(DemoQuestText, ATaskWithAnInGameStartRunsAtOnceAndNothingAsksForAClick)
{
    StartTimed("shapes_timed");
    if (HasFatalFailure())
        return;
    const auto play = Play();
    const std::int32_t clock = play->GetLevelTime();
    int asking = 0;
    for (int frame = 0; frame < 150; ++frame) {
        const bool asks = DrawnCopies(ClickToBegin()) > 0;
        const std::int32_t before = play->GetLevelTime();
        Run->Frame();
        asking += asks && play->GetLevelTime() != before;
    }
    EXPECT_EQ(asking, 0) << "frames that ask for a click while the clock runs";
    EXPECT_LT(play->GetLevelTime(), clock);
    const std::string tutorial = ML_ExpandString("%ingame_tutorial_first_case_shapes_timed%");
    ASSERT_TRUE(Run->FramesUntil([&] { return LevelRuns(); }));
    EXPECT_EQ(DrawnCopies(tutorial), 1);
    const TPoint object = SceneClickPoint(play->GetWidget("objects_group"), PlayFindableObjects(*play).front());
    ASSERT_GE(object.X, 0);
    const std::int32_t left = play->GetLevelManager()->GetCurentFocusObjCount();
    Run->QueueClick(object);
    EXPECT_TRUE(Run->FramesUntil([&] { return play->GetLevelManager()->GetCurentFocusObjCount() < left; }, 100));
    EXPECT_EQ(play->GetWrongClicks(), 0);
}

// A games room's views, each closed by a press beside it (below, left of, above it): no mistake.
TEST_F(DemoQuestText, APressBesideACloseUpClosesItAndIsNoMistake)
{
    OpenLab("Viewer");
    if (HasFatalFailure())
        return;
    StartTask("games_room_b");
    if (HasFatalFailure())
        return;
    const auto play = Play();
    std::vector<IWidgetPtr> areas;
    for (const TPoint beside : {TPoint{512, 610}, TPoint{4, 300}, TPoint{512, 20}}) {
        SCOPED_TRACE(std::to_string(beside.X) + "," + std::to_string(beside.Y));
        ASSERT_TRUE(PlayClicksOpenView(*Run, areas));
        const IWidgetPtr view = play->GetCurrentApproachWidget();
        ASSERT_TRUE(view);
        if (play->GetQuestShown()) {
            Run->QueueClick(beside);
            ASSERT_TRUE(Run->FramesUntil([&] { return !play->GetQuestShown() && Run->InputDone(); }, 100));
        }
        ASSERT_EQ(play->GetCurrentApproachWidget(), view) << "the quest's click leaves the view open";
        Run->QueueClick(beside);
        ASSERT_TRUE(Run->FramesUntil([&] { return Run->InputDone() && !play->GetCurrentApproachWidget(); }, 50));
        EXPECT_EQ(play->GetWrongClicks(), 0) << "the presses on the quest and beside the view";
        Run->Frames(30);
    }
}

}  // namespace
