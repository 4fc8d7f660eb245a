// The demo's level statistics screen over the running lab: a new player chooses the hidden-shapes
// task, whose scene the lab generates; the statistics are shown with the parameters the play screen
// passes for that task won, checked on the screen and on the card, and closed by the layout's button
// back to the lab; the three files it wrote read back with the title's keys. And the same task won on
// the play screen by clicks alone, its statistics checked against the level's own counts.
#include "tests/app/LabSupport.h"
#include "tests/app/PlayClicksFixture.h"
#include "tests/app/GlyphInk.h"
#include "tests/app/SceneDrawn.h"

#include "app/TitleConstants.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/files/EngineRoutines.h"
#include "foundation/objects/Params.h"
#include "foundation/text/MultiLanguages.h"
#include "foundation/text/Strings.h"
#include "framework/PreferenceFiles.h"
#include "model/LevelInterfaces.h"
#include "tests/support/TestSupport.h"
#include "widgets/core/WidgetRoutines.h"
#include "widgets/text/TextWidget.h"

namespace {

using DemoLevelStatOverLab = TLabRunTest;

// The preference file read back deciphered; "" when absent.
std::string StatPrefsFile(const TDemoRun& run, const std::string& name, std::string_view key)
{
    // The name is appended straight to the preference path, so that path has to end in its own
    // separator. With an absent file the empty result makes each later search return npos, and the
    // expectation fails at the text it looked for.
    const std::string path = run.Engine()->GetPreferencePath() + name;
    return std::filesystem::exists(path) ? PreferenceFiles::Decipher(ReadTestFile(path), std::string(key)) : "";
}

// The statistics screen is shown directly with hand-made parameters, not reached by play, so the
// expected sums can be written as fixed numbers. Only the score the player already had stays
// variable.
TEST_F(DemoLevelStatOverLab, WonHiddenShapesTaskShowsItsBonusesAndTheCardAndWritesTheRecords)
{
    OpenLab("Ann");
    // A fatal assertion inside a helper leaves only that helper, so the test has to ask for the
    // failure itself and stop before it uses a lab that did not open.
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(SelectTask(tt_HiddenShapes));
    const IUGDTaskPtr task = Lab->GetUGDTask();
    const IUGDScenePtr scene = Lab->GetUGDScene();
    ASSERT_TRUE(task && scene);
    // The participant "anna" and the scene "parlour" are looked up by fixed names further down, so
    // the test stops here if the lab offers another task.
    ASSERT_EQ(task->GetName(), "shapes_timed");
    const IUserGameDataPtr story = VarSupports<IUserGameData>(Run->Game()->GetParam("user_game_data"));
    ASSERT_TRUE(story);
    // The time bonus belongs to a timed level, so the mode is set before the screen is shown.
    story->SetPlayMode(pm_Timed);
    // Taken before the screen opens, because the screen adds its result to this same score; every
    // later total is measured from this value.
    const std::int32_t stored = story->GetScores();
    const std::string found = VarToStr(scene->GetParam("ho_names"));
    // An empty list would leave the card check below with no object to look for.
    ASSERT_FALSE(LabEntries(found).empty());

    // As the play screen hands them over: 4000 points in 95 s with one hint and two mistakes.
    auto params = TAbstractObject::Create<TParamCollection>();
    // This parameter is the player's running total, not the points of the level. With 300 stored
    // it is 4300, and the screen is expected to show 4000 as the level's own points.
    params->Replace("scores", TVariant(stored + 4000));
    // 95 seconds lies between one and two minutes, which earns the 1000 of the time row.
    params->Replace("time", TVariant(std::int32_t{95}));
    params->Replace("complete", TVariant(true));
    params->Replace("level_statistic", task->GetParam("level_statistic", TVariant("")));
    params->Replace("tasktype", TVariant(std::int32_t{task->GetTaskType()}));
    params->Replace("task", TVariant(task->GetName()));
    params->Replace("participant", task->GetParam("participant", TVariant("")));
    params->Replace("scenename", scene->GetParam("scenename", TVariant("")));
    params->Replace("object_names", TVariant(found));
    // One hint earns 1000 and two mistakes earn 500. The differing counts also show up a screen
    // that mixes the two rows.
    params->Replace("hints_used", TVariant(std::int32_t{1}));
    params->Replace("wrong_clicks", TVariant(std::int32_t{2}));
    ASSERT_TRUE(Run->Game()->Show("GS_LevelStat", params));
    ASSERT_TRUE(SettledOn("GS_LevelStat"));

    // A widget that is not there gives a readable mismatch in the expectation instead of a null
    // dereference.
    auto text = [&](const std::string& path) {
        const IWidgetPtr widget = Run->Widget("GS_LevelStat", path);
        return widget ? widget->GetPropertyValue("text").AsString() : std::string("(missing)");
    };
    // 95 seconds is one minute and 35 seconds. The separator comes from the language's texts, so
    // it is expanded here rather than written as a colon.
    EXPECT_EQ(text("level_time"), "01" + ML_ExpandString("%time_separator%") + "35");
    EXPECT_EQ(text("level_time_scores"), EngineRoutines::FormatNumber(1000));
    EXPECT_EQ(text("level_hints_scores"), EngineRoutines::FormatNumber(1000));
    EXPECT_EQ(text("level_mistakes_scores"), EngineRoutines::FormatNumber(500));
    EXPECT_EQ(text("level_scores"), EngineRoutines::FormatNumber(4000));
    // The total is the level's points with the three bonuses: 4000 + 1000 + 1000 + 500 = 6500.
    EXPECT_EQ(text("total_scores"), EngineRoutines::FormatNumber(6500));
    EXPECT_EQ(text("all_scores"), EngineRoutines::FormatNumber(stored + 6500));
    // The story's score has to hold the bonuses too, not just the label on the screen.
    EXPECT_EQ(story->GetScores(), stored + 6500);

    // The card: each found hidden object of a chosen category in that category's row.
    const auto participants = VarSupports<IParticipantCollection>(Run->Game()->GetParam("participants"));
    ASSERT_TRUE(participants);
    // The order of this list matters: a category's position in it is the number of its row on the
    // card.
    const std::vector<std::string> chosen = LabEntries(participants->GetItems(TVariant("anna"))->GetChosenCategories());
    const auto defs = VarSupports<ISceneDefRefCollection>(Run->Game()->GetParam("scene_defs"));
    const ISceneDefPtr sceneDef = defs->GetItems(TVariant("parlour"))->GetSceneDef();
    ASSERT_TRUE(sceneDef);
    ASSERT_TRUE(Run->Widget("GS_LevelStat", "specific_part_group/window"));
    int pictures = 0;
    for (const std::string& entry : LabEntries(found)) {
        // Only the first part of an entry names the object's definition; the remainder is split
        // off and not used.
        std::string name, rest;
        WidgetRoutines::SplitName(entry, name, rest);
        const ISceneObjectDefPtr object = sceneDef->GetSceneObjectDefs()->GetItems(TVariant(name));
        ASSERT_TRUE(object) << entry;
        const auto slot = std::find(chosen.begin(), chosen.end(), object->GetCategoryName());
        // Objects of another type, or of a category the participant has not chosen, are passed
        // over; nothing is asserted about them.
        if (object->GetObjectType() != sot_HiddenObject || slot == chosen.end())
            continue;
        // The distance from the start of the list is the row number, so an object of the third
        // chosen category is looked for in category_2.
        const std::string row = "specific_part_group/window/category_" + std::to_string(slot - chosen.begin());
        const IWidgetPtr picture = Run->Widget("GS_LevelStat", row + "/" + name);
        ASSERT_TRUE(picture) << entry << " in " << row;
        EXPECT_TRUE(picture->GetVisible());
        ++pictures;
    }
    // Without this count the loop could skip every entry and the card check would pass having
    // looked at nothing.
    EXPECT_GT(pictures, 0) << found;
    for (int row = 0; row < 5; ++row) {
        const IWidgetCollectionPtr children =
            Run->Widget("GS_LevelStat", "specific_part_group/window/category_" + std::to_string(row))->GetWidgets();
        // Only the last picture of a row may name a mask widget. In a row of three, pictures 0 and
        // 1 have an empty property and picture 2 has "image_normal"; a row without pictures
        // passes.
        for (int i = 0; i < children->GetCount(); ++i)
            EXPECT_EQ(children->GetItemsI(i)->GetPropertyValue("maskwidget").AsString(),
                      i + 1 == children->GetCount() ? "image_normal" : "")
                << "row " << row << " picture " << i;
    }

    // Each chosen category's name is drawn on the card's paper: paper left of its first letter.
    int names = 0;
    for (int row = 0; row < 5; ++row) {
        const ITextWidgetPtr name = Supports<ITextWidget>(
            Run->Widget("GS_LevelStat", "specific_part_group/window/caption_" + std::to_string(row)));
        ASSERT_TRUE(name) << row;
        // The rectangle starts as zeros, so a caption for which no glyph bounds are filled in
        // counts as having no letters and is skipped below.
        TRect glyphs{};
        name->GetSymbolsBoundRect(glyphs);
        if (glyphs.Right <= glyphs.Left)
            continue;
        ++names;
        // This is the screen's corner expressed in the owner's coordinates, so subtracting it
        // turns owner coordinates into screen ones. For an unscaled owner at screen 200,100 it is
        // -200,-100, and a glyph starting at 10 is sampled at 10 + 200 - 3 = 207.
        const TPoint origin = name->GetOwner()->ScreenToWidgetOwner(TPoint{0, 0});
        // The sample lies three pixels left of the first letter at half the text's height, so it
        // hits the background and not a glyph.
        const TRGBQuad paper = Run->Pixel(glyphs.Left - origin.X - 3, (glyphs.Top + glyphs.Bottom) / 2 - origin.Y);
        // The limits accept a light colour with a weaker blue, so small shading differences in the
        // paper do not fail the test.
        EXPECT_TRUE(paper.rgbRed > 200 && paper.rgbGreen > 190 && paper.rgbBlue > 150)
            << "row " << row << ": " << int(paper.rgbRed) << "," << int(paper.rgbGreen) << "," << int(paper.rgbBlue);
    }
    // Equality catches both a chosen category whose name is not drawn and a caption drawn for a
    // row that has no category.
    EXPECT_EQ(names, int(chosen.size()));

    // Its close button leads back to the lab.
    Run->ClickWidget("button_close");
    ASSERT_TRUE(SettledOn("GS_Lab"));

    // The files are read once the lab is back, so whatever the statistics screen writes up to its
    // closing is included.
    const std::string scores = StatPrefsFile(*Run, "highscores.dat", VL2_HighScoresKey);
    EXPECT_NE(scores.find(R"(<recordtable name="0")"), std::string::npos) << scores;
    // Score and player are matched as one adjoining piece of text, so the total has to stand in
    // Ann's own record and not merely somewhere in the file.
    EXPECT_NE(scores.find("<param name=\"Score\">" + IntToStr(stored + 6500) +
                          "</param><param name=\"Player\">Ann</param>"),
              std::string::npos)
        << scores;
    const std::string records = StatPrefsFile(*Run, "records.dat", VL2_LevelRecordsKey);
    // The level record holds the bare points, 4000, while the high score table above holds the
    // whole total with the bonuses.
    EXPECT_NE(records.find(R"(name="Score" value="4000")"), std::string::npos) << records;
    EXPECT_NE(records.find(R"(name="time" value="95")"), std::string::npos) << records;
    EXPECT_NE(records.find(R"(name="timename" value="Ann")"), std::string::npos) << records;
    const std::string users = StatPrefsFile(*Run, "users.dat", VL2_UserProfilesKey);
    EXPECT_NE(users.find(R"(name="ShowHighScores" value="yes")"), std::string::npos) << users;
}

// Adds a restart in a chosen language to the clicking fixture, so one test can go through several
// languages in a loop.
class DemoLevelStat : public TPlayClicksTest {
protected:
    // A fresh run in the language with a new player in the lab.
    void OpenLabIn(const std::string& language, const std::string& player)
    {
        // The old run is destroyed first. Assigning alone would build the new run while the old
        // one still lives, with both on the same preference folder.
        Run.reset();
        Run = std::make_unique<TDemoRun>(m_prefs.Path(), language);
        // The language is part of the name, "Cap" becoming "Capen" and then "Capde", because the
        // preference folder is kept between the passes and each pass needs a new player.
        OpenLab(player + language);
    }
};

// The bonus of a count of hints or mistakes, and of a won timed level's seconds.
std::int32_t StatCountBonus(std::int32_t count)
{
    // The count is the index: 0 gives 2000, 1 gives 1000, 2 gives 500 and 3 gives 250. From 4 on
    // the bonus is 0, and the range check also keeps a negative count out of the table.
    static const std::int32_t bonus[] = {2000, 1000, 500, 250};
    return count >= 0 && count < 4 ? bonus[count] : 0;
}

// Each limit belongs to the lower bonus: 59 seconds earn 2000 and 60 earn 1000, 479 still earn 250
// and 480 earn nothing.
std::int32_t StatTimeBonus(std::int32_t seconds)
{
    return seconds < 60 ? 2000 : seconds < 120 ? 1000 : seconds < 240 ? 500 : seconds < 480 ? 250 : 0;
}

// Points and seconds depend on how the clicks run, so the expected values are computed from the
// level's counters between the win and the statistics screen, then followed through the labels,
// the story and the files.
TEST_F(DemoLevelStat, HiddenShapesTaskWonByClicksShowsTheLevelsOwnCountsAndWritesTheRecords)
{
    OpenLab("Wendy");
    if (HasFatalFailure())
        return;
    // The mode is chosen in the lab before the task starts; the assertion on the play screen's
    // timed flag below confirms that the click took hold.
    Run->ClickWidget("lab_menu/set_play_mode_timed");
    Run->Frames(3);
    StartTaskOfType(tt_HiddenShapes);
    if (HasFatalFailure())
        return;
    // The capture begins after the task has started, so messages from opening the lab and starting
    // the level do not count against the empty text expected at the end.
    Diagnostics::TCapture capture;
    const auto play = Play();
    ASSERT_TRUE(play->GetTimed());
    const IUGDTaskPtr task = play->GetUGDTask();
    const IUserGameDataPtr story = play->GetUserGameData();
    ASSERT_TRUE(task && story);
    const std::int32_t stored = story->GetScores();

    // A miss, a hint, every object in a run of quick clicks (the parlour hides no doll).
    const TPoint empty = EmptyFieldPoint();
    // A negative coordinate is taken to mean that no free spot was found, and the deliberate miss
    // cannot be made without one.
    ASSERT_GE(empty.X, 0);
    Run->QueueClick(empty);
    // The miss has to be handled before the hint is pressed, so the two actions do not overlap.
    ASSERT_TRUE(Run->FramesUntil([&] { return Run->InputDone(); }, 10));
    EXPECT_FALSE(PressHint().empty());
    FindHiddenObjectsByClicks();
    if (HasFatalFailure())
        return;
    EXPECT_FALSE(play->GetVoodooWidget());
    // The win animation marks the moment when the counts are final but the play screen still holds
    // them, so they are read right after this wait.
    ASSERT_TRUE(Run->FramesUntil([&] { return Run->Widget("GS_Game", "animation_group/win_level_anim") != nullptr; }));

    // The level's own counts as the won level holds them.
    const std::int32_t hints = play->GetHintsUsed();
    const std::int32_t mistakes = play->GetWrongClicks();
    EXPECT_EQ(hints, 1);
    EXPECT_EQ(mistakes, 1);
    // Points the roller has not yet passed on are added to the total, and the score from before
    // the level is taken off. With a total of 5200, 300 pending and 1500 stored, the level gave
    // 4000.
    const std::int32_t points = play->GetTotalScore() + play->GetScoreRoller().Pending() - stored;
    EXPECT_GT(points, 0);
    // The time is in milliseconds; a task that names none gets 600000, which is ten minutes.
    const std::int32_t given = static_cast<std::int32_t>(task->GetParam("given_time", TVariant(600000)).AsInteger());
    // The level time counts down, so the time used is what was given less what is left, plus the
    // clock's backlog. With 600000 given, 562400 left and a backlog of 100, that is 37700 ms,
    // rounded to 38 seconds.
    const std::int32_t seconds =
        static_cast<std::int32_t>(std::lround((given - play->GetLevelTime() + play->GetClock().Backlog()) / 1000.0));
    ASSERT_TRUE(SettledOn("GS_LevelStat"));

    auto text = [&](const std::string& path) {
        const IWidgetPtr widget = Run->Widget("GS_LevelStat", path);
        return widget ? widget->GetPropertyValue("text").AsString() : std::string("(missing)");
    };
    // One hint and one mistake earn 1000 each; a win in 38 seconds would add 2000, making 4000 in
    // bonuses.
    const std::int32_t bonuses = StatTimeBonus(seconds) + StatCountBonus(hints) + StatCountBonus(mistakes);
    EXPECT_EQ(text("level_time"), EngineRoutines::FormatTime(seconds, false, ""));
    EXPECT_EQ(text("level_time_scores"), EngineRoutines::FormatNumber(StatTimeBonus(seconds)));
    EXPECT_EQ(text("level_hints"), EngineRoutines::FormatNumber(hints));
    EXPECT_EQ(text("level_hints_scores"), EngineRoutines::FormatNumber(StatCountBonus(hints)));
    EXPECT_EQ(text("level_mistakes"), EngineRoutines::FormatNumber(mistakes));
    EXPECT_EQ(text("level_mistakes_scores"), EngineRoutines::FormatNumber(StatCountBonus(mistakes)));
    EXPECT_EQ(text("level_scores"), EngineRoutines::FormatNumber(points));
    EXPECT_EQ(text("total_scores"), EngineRoutines::FormatNumber(points + bonuses));
    EXPECT_EQ(text("all_scores"), EngineRoutines::FormatNumber(stored + points + bonuses));
    EXPECT_EQ(story->GetScores(), stored + points + bonuses);
    // The participant's card shows found objects.
    int pictures = 0;
    // The pictures are only totalled here, since which object belongs in which row is checked in
    // the test above.
    for (int row = 0; row < 5; ++row)
        if (const IWidgetPtr group = Run->Widget("GS_LevelStat", "specific_part_group/window/category_" + std::to_string(row)))
            pictures += group->GetWidgets()->GetCount();
    EXPECT_GT(pictures, 0);

    // The close button leads back to the lab, the task done.
    Run->ClickWidget("button_close");
    ASSERT_TRUE(SettledOn("GS_Lab"));
    // The task pointer was taken before the level was played, so this also shows that the same
    // task object carries the completion.
    EXPECT_TRUE(task->GetCompleted());
    const std::string scores = StatPrefsFile(*Run, "highscores.dat", VL2_HighScoresKey);
    EXPECT_NE(scores.find("<param name=\"Score\">" + IntToStr(stored + points + bonuses) +
                          "</param><param name=\"Player\">Wendy</param>"),
              std::string::npos)
        << scores;
    const std::string records = StatPrefsFile(*Run, "records.dat", VL2_LevelRecordsKey);
    // As in the level record of the other test, the points stand without bonuses, unlike the total
    // in the high score table.
    EXPECT_NE(records.find("name=\"Score\" value=\"" + IntToStr(points) + "\""), std::string::npos) << records;
    EXPECT_NE(records.find("name=\"time\" value=\"" + IntToStr(seconds) + "\""), std::string::npos) << records;
    const std::string users = StatPrefsFile(*Run, "users.dat", VL2_UserProfilesKey);
    EXPECT_NE(users.find(R"(name="ShowHighScores" value="yes")"), std::string::npos) << users;
    EXPECT_EQ(capture.Text(), "");
}

}  // namespace

namespace {

// The statistics over a running level leave the panel's task caption whole, in every language: the
// caption's box is drawn as before the statistics came.
TEST_F(DemoLevelStat, TheStatisticsLeaveThePanelsTaskCaptionWhole)
{
    for (const char* language : {"en", "de"}) {
        // Adds the language to any failure message inside this pass, as the assertions are the
        // same for both.
        SCOPED_TRACE(language);
        OpenLabIn(language, "Cap");
        if (HasFatalFailure())
            return;
        StartTaskOfType(tt_HiddenShapes);
        if (HasFatalFailure())
            return;
        const IWidgetPtr caption = Run->Widget("GS_Game", "ui_group/ui_task_type_text");
        ASSERT_TRUE(caption);
        const TPoint centre = WidgetScreenCentre(caption);
        // The box is rebuilt from the caption's screen centre and its size. A caption 41 wide
        // centred at 100 covers columns 80 to 120.
        const int left = centre.X - caption->GetWidth() / 2, top = centre.Y - caption->GetHeight() / 2;
        const auto box = [&] {
            std::vector<std::uint32_t> pixels;
            for (int y = top; y < top + caption->GetHeight(); ++y)
                for (int x = left; x < left + caption->GetWidth(); ++x) {
                    const TRGBQuad p = Run->Pixel(x, y);
                    // The three colours are packed into one number for a single comparison, so
                    // 255, 128, 0 becomes 0xFF8000; the fourth byte of the pixel is left out.
                    pixels.push_back(p.rgbRed << 16 | p.rgbGreen << 8 | p.rgbBlue);
                }
            return pixels;
        };
        // The pointer is moved to a fixed place and a few frames pass before the reference
        // picture, so it does not depend on where the starting clicks left the pointer.
        Run->MoveTo(TPoint{40, 40});
        Run->Frames(3);
        const std::vector<std::uint32_t> before = box();
        FindHiddenObjectsByClicks();
        if (HasFatalFailure())
            return;
        // The second picture is only meaningful with the statistics on top, so the test stops if
        // another screen is there.
        ASSERT_TRUE(SettledOn("GS_LevelStat")) << Run->Top();
        const std::vector<std::uint32_t> after = box();
        int changed = 0;
        // Each differing pixel adds one, and even a single one fails the test.
        for (std::size_t i = 0; i < before.size(); ++i)
            changed += before[i] != after[i];
        EXPECT_EQ(changed, 0) << "pixels of the caption's box " << left << "," << top << " changed";
    }
}

}  // namespace

namespace {

// The names level won: the text that says so stands clear of every object left drawn in the
// scene, in every language.
TEST_F(DemoLevelStat, TheNamesLevelsWinningTextStandsClearOfTheObjectsLeft)
{
    for (const char* language : {"en", "de"}) {
        SCOPED_TRACE(language);
        OpenLabIn(language, "Win");
        if (HasFatalFailure())
            return;
        StartTask("names_list");
        if (HasFatalFailure())
            return;
        // The objects asked for, all found by the end; the others stay drawn.
        std::vector<std::string> asked;
        // An entry joins its parts with a slash while the widgets use an underscore, so "lamp/2"
        // becomes "lamp_2". Each entry must contain a slash, as replace throws when find returns
        // npos. The loop takes a copy because the text is changed in place.
        for (std::string entry : LabEntries(VarToStr(Play()->GetUGDScene()->GetParam("ho_names"))))
            asked.push_back(entry.replace(entry.find('/'), 1, "_"));
        FindHiddenObjectsByClicks();
        if (HasFatalFailure())
            return;
        IWidgetPtr text;
        // The condition stores the widget as it polls, so the pointer is ready to use once the
        // wait succeeds.
        ASSERT_TRUE(Run->FramesUntil([&] { return (text = Run->Widget("GS_Game", "animation_group/ingame_win")) != nullptr; }));
        const TRect ink = SceneInkBox(Run->Engine(), text);
        // An empty box would overlap nothing and let the check below pass without any text on the
        // screen.
        ASSERT_LT(ink.Left, ink.Right);
        std::vector<std::string> crossed;
        const IWidgetCollectionPtr objects = Play()->GetWidget("objects_group")->GetWidgets();
        for (int i = 0; i < objects->GetCount(); ++i) {
            const IWidgetPtr object = objects->GetItemsI(i);
            // Asked objects are skipped by name even if still visible, because they have been
            // found and the rule covers only those left in the scene.
            if (!object || !object->GetVisible() ||
                std::find(asked.begin(), asked.end(), object->GetName()) != asked.end())
                continue;
            const TRect box = SceneInkBox(Run->Engine(), object);
            // Two boxes cross when they overlap both across and down. The comparisons are strict,
            // so text ending at 300 and an object starting at 300 do not cross; the first
            // condition drops objects that draw nothing.
            if (box.Left < box.Right && box.Left < ink.Right && ink.Left < box.Right && box.Top < ink.Bottom &&
                ink.Top < box.Bottom)
                crossed.push_back(object->GetName() + " (" + std::to_string(box.Left) + "," + std::to_string(box.Top) +
                                  "," + std::to_string(box.Right) + "," + std::to_string(box.Bottom) + ")");
        }
        // The crossings are gathered and compared at the end, so one failure lists every object in
        // the way with its box.
        EXPECT_EQ(crossed, std::vector<std::string>{}) << "the text's ink (" << ink.Left << "," << ink.Top << ","
                                                       << ink.Right << "," << ink.Bottom << ")";
    }
}

}  // namespace

namespace {

// The counts of hints and mistakes earn bonuses, they cost nothing: the column of the bonuses is
// headed "Bonus", and in each language, with the longest values (a two-digit count, a four-digit
// bonus, the last second of a time bonus), every row's caption, count and bonus are drawn whole,
// apart, and each bonus under its heading.
TEST_F(DemoLevelStat, TheHintsAndMistakesShowAsCountsWithTheirBonusesUnderABonusHeading)
{
    // The expected words stand in the same order as the caption names listed below, since both are
    // read with one index.
    for (const auto& [language, words] : std::vector<std::pair<std::string, std::vector<std::string>>>{
             {"en", {"Bonus", "Time", "Hints used", "Mistakes"}}, {"de", {"Bonus", "Zeit", "Tipps genutzt", "Fehler"}}}) {
        SCOPED_TRACE(language);
        OpenLabIn(language, "Bonus");
        if (HasFatalFailure())
            return;
        Run->ClickWidget("lab_menu/set_play_mode_timed");
        Run->Frames(3);
        auto params = TAbstractObject::Create<TParamCollection>();
        // 479 seconds is the last second that still earns a time bonus, 250.
        params->Replace("time", TVariant(std::int32_t{479}));
        params->Replace("complete", TVariant(true));
        params->Replace("level_statistic", TVariant("empty"));
        params->Replace("tasktype", TVariant(std::int32_t{tt_HiddenShapes}));
        // No hints earn the highest bonus, 2000, which gives the hints row its four-digit value.
        params->Replace("hints_used", TVariant(std::int32_t{0}));
        // Twelve mistakes give the two-digit count; being past three, they earn a bonus of 0,
        // which still has to be drawn.
        params->Replace("wrong_clicks", TVariant(std::int32_t{12}));
        ASSERT_TRUE(Run->Game()->Show("GS_LevelStat", params));
        ASSERT_TRUE(SettledOn("GS_LevelStat"));
        Run->Frames(30);
        const auto widget = [&](const std::string& name) { return Run->Widget("GS_LevelStat", name); };
        // A missing widget, or one that is not a text widget, leaves the rectangle at zero, which
        // the checks for left below right then report.
        const auto ink = [&](const std::string& name) {
            TRect glyphs{};
            const ITextWidgetPtr text = Supports<ITextWidget>(widget(name));
            if (text)
                text->GetSymbolsBoundRect(glyphs);
            return glyphs;
        };
        const std::vector<std::string> captions{"label_bonus", "label_level_time", "label_level_hints",
                                                "label_level_mistakes"};
        for (std::size_t i = 0; i < captions.size(); ++i) {
            ASSERT_TRUE(widget(captions[i])) << captions[i];
            // The property is expanded before the comparison, so it may hold either a text key or
            // the finished words.
            EXPECT_EQ(ML_ExpandString(VarToStr(widget(captions[i])->GetPropertyValue("text"))), words[i]);
        }
        EXPECT_EQ(VarToStr(widget("level_hints_scores")->GetPropertyValue("text")), EngineRoutines::FormatNumber(2000));
        EXPECT_EQ(VarToStr(widget("level_mistakes")->GetPropertyValue("text")), "12");
        const TRect heading = ink("label_bonus");
        ASSERT_LT(heading.Left, heading.Right);
        // An empty answer means that no glyph was found hidden.
        EXPECT_EQ(HiddenGlyph(*Run, widget("label_bonus")), "");
        for (const std::string row : {"time", "hints", "mistakes"}) {
            // The row's word builds the three names: "hints" gives label_level_hints, level_hints
            // and level_hints_scores, in the order they stand from left to right.
            const std::vector<std::string> cells{"label_level_" + row, "level_" + row, "level_" + row + "_scores"};
            std::vector<TRect> boxes;
            for (const std::string& cell : cells) {
                EXPECT_EQ(HiddenGlyph(*Run, widget(cell)), "") << cell;
                boxes.push_back(ink(cell));
                EXPECT_LT(boxes.back().Left, boxes.back().Right) << cell << " draws nothing";
            }
            // The comparison is strict, so captions and counts that merely touch fail as well.
            EXPECT_LT(boxes[0].Right, boxes[1].Left) << row << ": the caption runs into the count";
            EXPECT_LT(boxes[1].Right, boxes[2].Left) << row << ": the count runs into the bonus";
            // Together with the next check this asks for a sideways overlap, not for exact
            // alignment. Under a heading from 500 to 560, a bonus from 540 to 590 passes and one
            // from 565 on fails.
            EXPECT_GT(boxes[2].Right, heading.Left) << row << ": the bonus stands left of its heading";
            EXPECT_LT(boxes[2].Left, heading.Right) << row << ": the bonus stands right of its heading";
            EXPECT_GT(boxes[2].Top, heading.Bottom) << row;
        }
    }
}

}  // namespace
