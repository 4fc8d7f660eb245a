// The title's menu screens on the demo, headless: the high scores' two tables and their reset to
// the shipped ones, the options' play-mode switch, the players' screen's new-player chain (the name
// giving way to the mode question with no other screen between) and deletion, and the pause menu
// with its questions, which dim it; the players' and scores' files read back deciphered.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/InputCodes.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/objects/Attributes.h"
#include "foundation/storage/XMLStorage.h"
#include "foundation/text/MultiLanguages.h"
#include "foundation/text/Utf8.h"
#include "framework/GameDeclarations.h"
#include "framework/GameScreen.h"
#include "framework/HighScores.h"
#include "framework/UserProfile.h"
#include "platform/KeyCodes.h"
#include "tests/app/DemoRunTest.h"
#include "tests/app/FrameInk.h"
#include "tests/app/GlyphInk.h"
#include "tests/app/SceneDrawn.h"
#include "widgets/controls/ButtonControl.h"
#include "widgets/controls/HighScoresInterfaces.h"
#include "widgets/controls/ListBoxControl.h"

namespace {

class DemoMenus : public TDemoRunTest {
protected:
    void SetUp() override
    {
        TDemoRunTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(Run->Start());
        ASSERT_TRUE(SettledOnScreen("GS_Main"));
    }

    // On top, its show ended and past its click guard.
    bool SettledOnScreen(const std::string& name) { return Run->SettleOn(name); }
    // A new run in that language on the same preferences, settled on the main menu.
    void StartOnMainMenu(const std::string& language)
    {
        Run.reset();
        Run = std::make_unique<TDemoRun>(m_prefs.Path(), language);
        ASSERT_TRUE(Run->Start());
        ASSERT_TRUE(SettledOnScreen("GS_Main"));
    }
    void ClickAndSettle(const std::string& widget, const std::string& screen)
    {
        Run->ClickWidget(widget);
        ASSERT_TRUE(SettledOnScreen(screen)) << "after " << widget << " the top is " << Run->Top();
    }
    // "users.dat" as written, deciphered.
    std::shared_ptr<TUserProfileCollection> StoredUsers()
    {
        auto profiles = TAbstractObject::Create<TUserProfileCollection>();
        profiles->LoadUserProfiles(Run->Engine());
        return profiles;
    }
    std::string StoredNames()
    {
        auto profiles = StoredUsers();
        auto current = profiles->GetCurrentUserProfile();
        std::string text;
        for (std::int32_t i = 0; i < profiles->GetCount(); ++i) {
            auto profile = profiles->GetItems(TVariant(i));
            text += (i ? "," : "") + profile->GetName() + (profile == current ? "*" : "");
        }
        return text;
    }
    std::string StoredMode(const std::string& player)
    {
        auto profile = StoredUsers()->GetItems(TVariant(player));
        if (!profile || profile->GetCustomData().empty())
            return "(none)";
        return EngineGeneralClasses::GetStrAttr(XMLStorage::CreateStorageFromUTF8(profile->GetCustomData()),
                                                "play_mode", "(none)");
    }
    // Players of these names, the first current, saved.
    void Players(const std::vector<std::string>& names)
    {
        auto profiles = Run->Game()->GetUserProfiles();
        // Only these players: the run's own default player goes.
        while (profiles->GetCount() > 0)
            profiles->Delete(TVariant(std::int32_t{0}));
        for (const std::string& name : names)
            profiles->AddProfile(name);
        profiles->SetCurrentUserProfile(names.front());
        ASSERT_TRUE(profiles->SaveUserProfiles(Run->Engine()));
    }
    bool Enabled(const std::string& screen, const std::string& widget)
    {
        IWidgetPtr found = Run->Widget(screen, widget);
        return found && found->GetEnabled();
    }
    bool Visible(const std::string& screen, const std::string& widget)
    {
        IWidgetPtr found = Run->Widget(screen, widget);
        return found && found->GetVisible();
    }

};

// The first player of each table.
std::string DemoBestPlayers(const IHighScoresPtr& scores)
{
    std::string text;
    auto tables = scores->GetRecordTables();
    for (std::int32_t t = 0; t < tables->GetCount(); ++t) {
        auto records = tables->GetItems(TVariant(t))->GetRecords();
        auto best = records->GetCount() ? records->GetItems(TVariant(std::int32_t{0})) : nullptr;
        text += (t ? "|" : "") + (best ? VarToStr(best->GetParams()->GetParamValue("Player", TVariant(""))) : "-");
    }
    return text;
}

TEST_F(DemoMenus, TheHighScoresOpenOnTheUntimedTableSwitchTablesAndAreResetToTheShippedOnes)
{
    Players({"Ann"});
    Diagnostics::TCapture capture;
    const IHighScoresPtr scores = Run->Game()->GetHighScores();
    const std::string shipped = DemoBestPlayers(scores);
    for (const char* table : {"0", "1"}) {
        auto record = TAbstractObject::Create<TParamCollection>();
        record->Replace("Score", TVariant(99999));
        record->Replace("Player", TVariant("Zed"));
        record->Replace("Level", TVariant(1));
        ASSERT_TRUE(scores->AddRecord(record, table));
    }
    ASSERT_EQ(DemoBestPlayers(scores), "Zed|Zed");

    ClickAndSettle("button_highscores", "GS_HighScores");
    const auto shownTable = [&] {
        auto table = VarSupports<IRecordTable>(Run->Widget("GS_HighScores", "high_scores_grid")->GetPropertyValue("recordtable"));
        return table ? table->GetName() : std::string("-");
    };
    const auto heading = [&] {
        return VarToStr(Run->Widget("GS_HighScores", "label_playmode")->GetPropertyValue("text_utf8"));
    };
    EXPECT_EQ(shownTable(), "1") << "a timed player's scores open on the untimed table too";
    EXPECT_EQ(heading(), ML_ExpandString("%play_mode1%"));
    EXPECT_TRUE(Visible("GS_HighScores", "button_classic"));
    EXPECT_FALSE(Visible("GS_HighScores", "button_relax"));
    Run->ClickWidget("button_classic");
    EXPECT_EQ(shownTable(), "0");
    EXPECT_EQ(heading(), ML_ExpandString("%play_mode0%"));
    EXPECT_TRUE(Visible("GS_HighScores", "button_relax"));
    EXPECT_FALSE(Visible("GS_HighScores", "button_classic"));

    ClickAndSettle("button_clear", "GS_ClearHighScores");
    ClickAndSettle("button_no", "GS_HighScores");
    EXPECT_EQ(DemoBestPlayers(scores), "Zed|Zed");
    ClickAndSettle("button_clear", "GS_ClearHighScores");
    ClickAndSettle("button_yes", "GS_HighScores");
    EXPECT_EQ(DemoBestPlayers(scores), shipped);
    EXPECT_EQ(shownTable(), "0") << "the shown table stays";
    auto stored = TAbstractObject::Create<THighScores>(GameDeclarations().HS_Structure);
    stored->LoadHighScores(Run->Engine(), false);
    EXPECT_EQ(DemoBestPlayers(stored), shipped) << "written to the player's folder";
    ClickAndSettle("button_close", "GS_Main");

    // The timed table shown last is not kept.
    ClickAndSettle("button_highscores", "GS_HighScores");
    EXPECT_EQ(shownTable(), "1");
    EXPECT_EQ(heading(), ML_ExpandString("%play_mode1%"));
    ClickAndSettle("button_close", "GS_Main");
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
}

// Every show opens on the relaxed table, a timed player's too: the heading over the table says which
// table it is, and the line under it how the progress column counts; each text whole on the frame, in
// both languages, for either table.
TEST_F(DemoMenus, TheHighScoresSayWhichTableIsShownAndHowProgressCounts)
{
    struct TCase {
        const char* language;
        const char* relaxed;
        const char* timed;
        const char* progress;
    };
    for (const TCase& c : {TCase{"en", "This table: relaxed play", "This table: timed play",
                                 "Progress as the level began: 1 per task done, up to the next ten at each new case."},
                           TCase{"de", "Diese Liste: Spiel ohne Zeit", "Diese Liste: Spiel auf Zeit",
                                 "Stand bei Levelbeginn: 1 je erledigte Aufgabe, bei jedem neuen Fall hinauf zum nächsten Zehner."}}) {
        SCOPED_TRACE(c.language);
        ASSERT_NO_FATAL_FAILURE(StartOnMainMenu(c.language));
        Players({"Ann"});
        ClickAndSettle("button_options", "GS_Options");
        ASSERT_FALSE(Enabled("GS_Options", "set_play_mode_timed")) << "a timed player";
        ClickAndSettle("button_close", "GS_Main");
        // The text a widget of the scores shows, when the frame shows every glyph of it.
        const auto shows = [&](const std::string& path) {
            const IWidgetPtr widget = Run->Widget("GS_HighScores", path);
            if (!widget || !widget->GetVisible())
                return "(not shown: " + path + ")";
            const std::string hidden = HiddenGlyph(*Run, widget);
            return hidden.empty() ? UTF8Encode(widget->GetPropertyValue("text").AsWideString()) : path + ": " + hidden;
        };
        ClickAndSettle("button_highscores", "GS_HighScores");
        EXPECT_EQ(shows("label_playmode"), c.relaxed);
        EXPECT_EQ(shows("label_level_help"), c.progress);
        for (const char* column : {"player", "level", "score"})
            EXPECT_EQ(shows(std::string("label_") + column), ML_ExpandString("%hs_col_" + std::string(column) + "%"));
        Run->ClickWidget("button_classic");
        Run->Frames(2);
        EXPECT_EQ(shows("label_playmode"), c.timed);
        EXPECT_EQ(shows("label_level_help"), c.progress);
        ClickAndSettle("button_close", "GS_Main");
    }
}

TEST_F(DemoMenus, TheOptionsSwitchStoresThePlayMode)
{
    Players({"Ann"});
    Diagnostics::TCapture capture;
    ClickAndSettle("button_options", "GS_Options");
    EXPECT_FALSE(Enabled("GS_Options", "set_play_mode_timed")) << "a story without a mode is timed";
    EXPECT_TRUE(Enabled("GS_Options", "set_play_mode_untimed"));
    Run->ClickWidget("set_play_mode_untimed");
    Run->Frames(2);
    EXPECT_TRUE(Enabled("GS_Options", "set_play_mode_timed"));
    EXPECT_FALSE(Enabled("GS_Options", "set_play_mode_untimed"));
    EXPECT_EQ(StoredMode("Ann"), "1");
    Run->ClickWidget("set_play_mode_timed");
    Run->Frames(2);
    EXPECT_EQ(StoredMode("Ann"), "0");
    ClickAndSettle("button_close", "GS_Main");
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
}

TEST_F(DemoMenus, ThePlayersScreenCreatesAPlayerThroughTheModeQuestion)
{
    if (!Run->Game()->GameScreens()->GetItems(TVariant("GS_Dificult")))
        GTEST_SKIP() << "the play-mode screen \"GS_Dificult\" is not part of this build";
    Players({"Ann"});
    ClickAndSettle("button_players", "GS_Users");
    ClickAndSettle("button_create", "GS_NewUser");
    for (const char c : std::string("Cy"))
        Run->Key(static_cast<std::uint32_t>(c));
    Run->Key(KEY_Return);
    ASSERT_TRUE(SettledOnScreen("GS_Dificult"));
    // The question hides the players' dialog it is asked over: none of its buttons shows beside it.
    for (int frame = 0; frame < 10; ++frame) {
        Run->Frames(1);
        for (const char* button : {"button_create", "button_delete", "button_ok", "button_cancel"})
            EXPECT_LT(SceneShownShare(Run->Engine(), Run->Widget("GS_Users", button)), 0.1)
                << button << " of the players' dialog at frame " << frame;
    }
    Run->ClickWidget("set_play_mode_timed");
    // The players' dialog fades out over the menu with the new player listed: at every frame its list
    // stands drawn (in the stack, its empty fourth row showing nothing of the menu through it), Cy's row
    // under Ann's shows letters.
    const IWidgetPtr list = Run->Widget("GS_Users", "listbox_profiles");
    ASSERT_TRUE(list);
    const TPoint listCentre = WidgetScreenCentre(list);
    const int rowsLeft = listCentre.X - list->GetWidth() / 2 + 4, rowsTop = listCentre.Y - list->GetHeight() / 2 + 2;
    // Pixels of a row's text band that stand out from its left end.
    const auto rowInk = [&](int row) {
        const int top = rowsTop + 24 * row;
        int ink = 0;
        for (int y = top + 2; y < top + 22; ++y) {
            const TRGBQuad back = Run->Pixel(rowsLeft, y);
            for (int x = rowsLeft; x < rowsLeft + 120; ++x) {
                const TRGBQuad p = Run->Pixel(x, y);
                ink += std::abs(p.rgbRed - back.rgbRed) + std::abs(p.rgbGreen - back.rgbGreen) +
                           std::abs(p.rgbBlue - back.rgbBlue) > 90;
            }
        }
        return ink;
    };
    Run->QueueClickWidget("button_ok");
    int drawn = 0;
    for (int frame = 0; frame < 200 && !Run->Settled("GS_Main"); ++frame) {
        Run->Frame();
        const IGSCollectionPtr stack = Run->Game()->GetStack();
        if (stack->GetItems(TVariant("GS_Dificult")) || !stack->GetItems(TVariant("GS_Users")) || rowInk(3) > 40)
            continue;
        ++drawn;
        EXPECT_GT(rowInk(2), 100) << "frame " << frame << ": the new player's row shows " << rowInk(2);
    }
    EXPECT_GE(drawn, 3) << "the players' dialog fades out";
    ASSERT_TRUE(SettledOnScreen("GS_Main"));
    EXPECT_EQ(StoredNames(), "Ann,Cy*");
    EXPECT_EQ(StoredMode("Cy"), "0");
}

// The new player's name and the play-mode question follow one another: every frame of a burst at
// 10 frames a second, from the name's Return until the question has settled, shows the name dialog
// or the question on their paper, and neither the players' dialog (its title and buttons, drawn
// nowhere on either) nor the menu bare where the dialogs stand; the name dialog dims the menu beside
// it as the question does; from the players' dialog and on the first run, in both languages.
TEST_F(DemoMenus, TheNameDialogGivesWayToThePlayModeQuestionWithNoOtherScreenBetween)
{
    struct TCase {
        const char* language;
        bool firstRun;
    };
    const TCase cases[] = {{"en", false}, {"de", false}, {"en", true}, {"de", true}};
    // Points of the paper that both dialogs (and the players' dialog) show plain.
    const TPoint paper[] = {{290, 210}, {734, 210}, {290, 530}, {734, 530}, {512, 530}};
    // Points of the menu beside both dialogs.
    const TPoint beside[] = {{60, 60}, {960, 420}, {120, 740}};
    const auto light = [](TRGBQuad p) { return int(p.rgbRed) + p.rgbGreen + p.rgbBlue; };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.language) + (c.firstRun ? ", first run" : ", from the players' dialog"));
        TTempDir fresh;
        Run.reset();
        Run = std::make_unique<TDemoRun>(c.firstRun ? fresh.Path() : m_prefs.Path(), c.language, VELMORA_APP_FOLDER,
                                         c.firstRun ? TDemoPrefs::AsItIs : TDemoPrefs::OnePlayer);
        ASSERT_TRUE(Run->Start());
        if (!c.firstRun) {
            ASSERT_TRUE(SettledOnScreen("GS_Main"));
            ClickAndSettle("button_players", "GS_Users");
            ClickAndSettle("button_create", "GS_NewUser");
        }
        ASSERT_TRUE(SettledOnScreen("GS_NewUser"));
        Run->MoveTo(TPoint{60, 700});
        for (const char ch : std::string("Cy"))
            Run->Key(static_cast<std::uint32_t>(ch));
        Run->Frames(5);
        // The menu beside the dialogs, as the name dialog shows it.
        std::vector<int> underName;
        for (const TPoint at : beside)
            underName.push_back(light(Run->Pixel(at.X, at.Y)));
        Run->QueueKey(KEY_Return);
        std::vector<std::string> wrong;
        int frames = 0;
        for (; frames < 100 && !Run->Settled("GS_Dificult"); ++frames) {
            Run->Frame(100);
            for (const char* path : {"label_title", "button_ok", "button_cancel"})
                if (const int ink = FrameInk(*Run, "GS_Users", path); ink > 0 && wrong.size() < 6)
                    wrong.push_back("frame " + std::to_string(frames) + ": the players' " + path + " shows (" +
                                    std::to_string(ink) + " pixels)");
            for (const TPoint at : paper) {
                const TRGBQuad p = Run->Pixel(at.X, at.Y);
                if ((std::abs(p.rgbRed - 0xF4) > 12 || std::abs(p.rgbGreen - 0xE4) > 12 || std::abs(p.rgbBlue - 0xBC) > 12) &&
                    wrong.size() < 6)
                    wrong.push_back("frame " + std::to_string(frames) + ": no dialog's paper at " + std::to_string(at.X) +
                                    "," + std::to_string(at.Y));
            }
        }
        EXPECT_TRUE(Run->Settled("GS_Dificult")) << "the question does not settle (top " << Run->Top() << ")";
        EXPECT_GT(frames, 0);
        EXPECT_EQ(wrong, std::vector<std::string>{});
        // The name dialog dims the menu beside it as the question does.
        for (std::size_t i = 0; i < std::size(beside); ++i) {
            const int underQuestion = light(Run->Pixel(beside[i].X, beside[i].Y));
            EXPECT_NEAR(underName[i], underQuestion, 6 + underQuestion / 10)
                << "at " << beside[i].X << "," << beside[i].Y << " the name dialog leaves " << underName[i]
                << ", the question " << underQuestion;
        }
    }
}

TEST_F(DemoMenus, ThePlayersScreenDeletesPlayers)
{
    Players({"Ann", "Bob"});
    ClickAndSettle("button_players", "GS_Users");
    const auto list = std::dynamic_pointer_cast<IListBoxControl>(Run->Widget("GS_Users", "listbox_profiles"));
    ASSERT_TRUE(list);
    list->SetCurrentIndex(2);  // Bob, after the create row and Ann
    ClickAndSettle("button_delete", "GS_QueryDeleteProfile");
    ClickAndSettle("button_yes", "GS_Users");
    EXPECT_EQ(StoredNames(), "Ann*");
    // The last one: a new player must be named.
    list->SetCurrentIndex(1);
    ClickAndSettle("button_delete", "GS_QueryDeleteProfile");
    ClickAndSettle("button_yes", "GS_NewUser");
    EXPECT_EQ(StoredNames(), "");
    EXPECT_FALSE(Enabled("GS_NewUser", "button_cancel"));
}

// The play-mode question says what each mode means, and that it can be changed in the options: each
// line is the language's text and drawn whole, in both languages.
TEST_F(DemoMenus, TheModeQuestionSaysWhatTheModesMean)
{
    for (const char* language : {"en", "de"}) {
        SCOPED_TRACE(language);
        ASSERT_NO_FATAL_FAILURE(StartOnMainMenu(language));
        ClickAndSettle("button_players", "GS_Users");
        ClickAndSettle("button_create", "GS_NewUser");
        Run->Key('C');
        Run->Key(KEY_Return);
        ASSERT_TRUE(SettledOnScreen("GS_Dificult"));
        Run->MoveTo(TPoint{60, 700});
        Run->Frames(3);
        for (const auto& [path, key] : {std::pair<std::string, std::string>{"label_timed", "%dificult_timed_says%"},
                                        {"label_untimed", "%dificult_untimed_says%"},
                                        {"label_later", "%dificult_later%"}}) {
            SCOPED_TRACE(path);
            const IWidgetPtr line = Run->Widget("GS_Dificult", path);
            ASSERT_TRUE(line);
            EXPECT_NE(ML_ExpandString(key), key);
            EXPECT_EQ(ML_ExpandString(VarToStr(line->GetPropertyValue("text"))), ML_ExpandString(key));
            EXPECT_EQ(HiddenGlyph(*Run, line), "");
        }
        ClickAndSettle("button_cancel", "GS_Users");
    }
}

// A click that lands a moment late, past the 200 ms guard of the screen uncovered or shown, meets no
// button: the name dialog's, the mode question's and the quit question's buttons are drawn over none of
// the main menu's, the players' dialog's or (the name dialog's) the mode question's; and clicked again
// where they were, the late clicks leave the screens as they were.
TEST_F(DemoMenus, ADialogsButtonsLieOverNoButtonThatALateClickCouldMeet)
{
    // The screen's buttons (and list) drawn, by their ink; with `closing`, only those that close it.
    const auto buttons = [&](const std::string& screen, bool closing) {
        std::vector<std::pair<std::string, TRect>> found;
        const auto shown = std::dynamic_pointer_cast<TGameScreen>(Run->Screen(screen));
        const IWidgetCollectionPtr children = shown ? shown->GetWidgets() : nullptr;
        for (int i = 0; children && i < children->GetCount(); ++i) {
            const IWidgetPtr child = children->GetItemsI(i);
            const std::string name = child->GetName();
            const bool closes = name == "button_ok" || name == "button_cancel" || name == "button_exit";
            if (child->GetVisible() && (closes || !closing) &&
                (std::dynamic_pointer_cast<TButtonControl>(child) || name == "listbox_profiles"))
                found.emplace_back(screen + "/" + name, SceneInkBox(Run->Engine(), child));
        }
        return found;
    };
    const auto meet = [](const TRect& a, const TRect& b) {
        return a.Left <= b.Right && b.Left <= a.Right && a.Top <= b.Bottom && b.Top <= a.Bottom;
    };
    const std::pair<std::string, std::vector<std::string>> dialogs[] = {
        {"GS_NewUser", {"GS_Main", "GS_Users", "GS_Dificult"}},
        {"GS_Dificult", {"GS_Main", "GS_Users"}},
        {"GS_Quit", {"GS_Main", "GS_Users"}},
    };
    for (const auto& [dialog, under] : dialogs) {
        ASSERT_FALSE(buttons(dialog, true).empty()) << dialog;
        for (const auto& [name, box] : buttons(dialog, true)) {
            ASSERT_LT(box.Left, box.Right) << name << " draws nothing";
            for (const std::string& screen : under)
                for (const auto& [other, otherBox] : buttons(screen, false))
                    EXPECT_FALSE(meet(box, otherBox)) << name << " is drawn over " << other;
        }
    }

    // The first run's chain: the name's OK, then the question's, each clicked again once the next
    // screen has settled.
    TTempDir fresh;
    Run.reset();
    Run = std::make_unique<TDemoRun>(fresh.Path(), "en", VELMORA_APP_FOLDER, TDemoPrefs::AsItIs);
    ASSERT_TRUE(Run->Start());
    ASSERT_TRUE(SettledOnScreen("GS_NewUser"));
    Run->Key('C');
    const TPoint nameOk = Run->Centre("button_ok");
    Run->Click(nameOk);
    ASSERT_TRUE(SettledOnScreen("GS_Dificult"));
    Run->Click(nameOk);
    Run->Frames(10);
    EXPECT_EQ(Run->Top(), "GS_Dificult");
    EXPECT_TRUE(Enabled("GS_Dificult", "set_play_mode_timed")) << "the late click chose a mode";
    const TPoint questionOk = Run->Centre("button_ok");
    Run->Click(questionOk);
    ASSERT_TRUE(SettledOnScreen("GS_Main"));
    Run->Click(questionOk);
    Run->Frames(10);
    EXPECT_EQ(Run->Top(), "GS_Main");
    // The main menu's Quit, clicked twice; then the question's Cancel, clicked twice.
    const TPoint quit = Run->Centre("button_quit");
    Run->Click(quit);
    ASSERT_TRUE(SettledOnScreen("GS_Quit"));
    Run->Click(quit);
    Run->Frames(10);
    EXPECT_FALSE(Run->Closed()) << "the late click quit the game";
    EXPECT_EQ(Run->Top(), "GS_Quit");
    const TPoint cancel = Run->Centre("button_cancel");
    Run->Click(cancel);
    ASSERT_TRUE(SettledOnScreen("GS_Main"));
    Run->Click(cancel);
    Run->Frames(10);
    EXPECT_EQ(Run->Top(), "GS_Main");
}

TEST_F(DemoMenus, ThePauseMenuOpensItsScreensAndAnswersWithItsQuestions)
{
    Diagnostics::TCapture capture;
    auto params = TAbstractObject::Create<TParamCollection>();
    params->Replace("text", TVariant("The attic"));
    ASSERT_TRUE(Run->Game()->Show("GS_GameMenu", params));
    ASSERT_TRUE(SettledOnScreen("GS_GameMenu"));
    EXPECT_EQ(VarToStr(Run->Widget("GS_GameMenu", "current_level_caption")->GetPropertyValue("text_utf8")), "The attic");

    ClickAndSettle("button_options", "GS_Options");
    ClickAndSettle("button_close", "GS_GameMenu");
    ClickAndSettle("button_rules", "GS_HowToPlay");
    ClickAndSettle("button_close", "GS_GameMenu");
    ClickAndSettle("button_restart", "GS_QueryRestart");
    ClickAndSettle("button_no", "GS_GameMenu");
    ClickAndSettle("button_main_menu", "GS_QueryMainMenu");
    ClickAndSettle("button_yes", "GS_Main");

    // Escape resumes.
    ASSERT_TRUE(Run->Game()->Show("GS_GameMenu", params));
    ASSERT_TRUE(SettledOnScreen("GS_GameMenu"));
    Run->Key(KEY_Escape);
    ASSERT_TRUE(SettledOnScreen("GS_Main"));
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
}

// A question asked from the pause menu dims everything under it, the pause menu's buttons among
// them; its own panel stays as drawn.
TEST_F(DemoMenus, AQuestionDimsThePauseMenuUnderIt)
{
    const auto light = [](TRGBQuad p) { return int(p.rgbRed) + p.rgbGreen + p.rgbBlue; };
    for (const auto& [button, question] : {std::pair<std::string, std::string>{"button_restart", "GS_QueryRestart"},
                                           {"button_main_menu", "GS_QueryMainMenu"}}) {
        SCOPED_TRACE(question);
        ASSERT_TRUE(Run->Game()->Show("GS_GameMenu", nullptr));
        ASSERT_TRUE(SettledOnScreen("GS_GameMenu"));
        Run->Frames(5);
        // The resume button's centre and the main menu beside the pause menu, both clear of the question.
        const TPoint resume = WidgetScreenCentre(Run->Widget("GS_GameMenu", "button_unpause"));
        const TRGBQuad buttonBefore = Run->Pixel(resume.X, resume.Y), besideBefore = Run->Pixel(100, 100);
        ClickAndSettle(button, question);
        Run->Frames(5);
        EXPECT_LT(light(Run->Pixel(resume.X, resume.Y)), light(buttonBefore) * 6 / 10);
        EXPECT_LT(light(Run->Pixel(100, 100)), light(besideBefore) * 6 / 10);
        const TRGBQuad panel = Run->Pixel(300, 300);
        EXPECT_EQ(std::vector<int>({panel.rgbRed, panel.rgbGreen, panel.rgbBlue}), std::vector<int>({0xF4, 0xE4, 0xBC}));
        ClickAndSettle("button_no", "GS_GameMenu");
        Run->Key(KEY_Escape);
        ASSERT_TRUE(SettledOnScreen("GS_Main"));
    }
}

// The options and the high scores open over the main menu under its greeting: the whole greeting
// stays drawn beside them, in every language.
TEST_F(DemoMenus, TheOptionsAndHighScoresLeaveTheGreetingWhole)
{
    for (const char* language : {"en", "de"}) {
        SCOPED_TRACE(language);
        ASSERT_NO_FATAL_FAILURE(StartOnMainMenu(language));
        // The greeting's ink on the menu alone, once its title has come in.
        Run->Frames(100);
        const IWidgetPtr greeting = Run->Widget("GS_Main", "welcome_message");
        const int alone = FrameInk(*Run, greeting);
        ASSERT_GT(alone, 100);
        for (const auto& [button, screen] : {std::pair{"button_options", "GS_Options"},
                                             std::pair{"button_highscores", "GS_HighScores"}}) {
            ClickAndSettle(button, screen);
            ASSERT_FALSE(HasFatalFailure());
            Run->Frames(20);
            EXPECT_EQ(FrameInk(*Run, greeting), alone) << screen;
            ClickAndSettle("button_close", "GS_Main");
            ASSERT_FALSE(HasFatalFailure());
        }
    }
}

} // namespace
