// The options screen's play-mode switch over profiles in a temporary preferences folder.
#include <gtest/gtest.h>

#include "DiaryScreensSupport.h"

#include "diary/VL2GameScreenOptions.h"
#include "framework/UserProfile.h"
#include "model/UserGameData.h"

namespace {

// Drives the options screen with button clicks and checks the result in three places: which of the
// two mode buttons stays enabled, the story data published as the game parameter "user_game_data",
// and the text saved in "users.dat". A test first sets up the players with StartWith and then
// shows the screen, which takes its story data at that moment. Published data is reused when it
// belongs to the current player; otherwise that player's profile is read.
constexpr const char* kOptionsGame = R"(
<game type="Game" name="options">
  <params><param name="ShowHints" value="yes"/></params>
  <gamescreens>
    <gamescreen type="diary_result_screen" name="GS_Main"><window/></gamescreen>
    <gamescreen type="VL2GameScreenOptions" name="GS_Options"><window><widgets>
      <widget type="ButtonControl" name="set_play_mode_timed" visible="yes" enabled="yes"/>
      <widget type="ButtonControl" name="set_play_mode_untimed" visible="yes" enabled="yes"/>
      <widget type="test_box" name="button_close" visible="yes"/>
    </widgets></window></gamescreen>
  </gamescreens>
</game>)";

class OptionsScreen : public TDiaryScreenTest {
protected:
    // Players "Ann" (current, story text given) and "Bob".
    void StartWith(const std::string& annStory)
    {
        // Start comes first because the profiles are reached through Game.
        Start(kOptionsGame);
        auto profiles = Game->GetUserProfiles();
        profiles->AddProfile("Ann")->SetCustomData(annStory);
        profiles->AddProfile("Bob");
        profiles->SetCurrentUserProfile("Ann");
    }
    std::shared_ptr<TVL2GameScreenOptions> Options() { return Screen<TVL2GameScreenOptions>("GS_Options"); }
    // "T" when the timed button is the enabled one, "U" for the untimed one.
    std::string Offered()
    {
        const bool timed = Options()->GetWidget("set_play_mode_timed")->GetEnabled();
        const bool untimed = Options()->GetWidget("set_play_mode_untimed")->GetEnabled();
        return std::string(timed ? "T" : "") + (untimed ? "U" : "");
    }
    // "play_mode" of Ann's story text in "users.dat" as written.
    std::string StoredMode()
    {
        // A missing profile, an empty story text and a story without the attribute all give
        // "(none)".
        auto ann = StoredProfiles()->GetItems(TVariant("Ann"));
        const std::string text = ann ? ann->GetCustomData() : "";
        if (text.empty())
            return "(none)";
        return EngineGeneralClasses::GetStrAttr(XMLStorage::CreateStorageFromUTF8(text), "play_mode", "(none)");
    }
    IUserGameDataPtr Published() { return VarSupports<IUserGameData>(Game->GetParam("user_game_data")); }
};

TEST_F(OptionsScreen, TheModeInForceIsDisabledAndASwitchIsSavedAtTheClick)
{
    StartWith(R"(<gamescreen play_mode="1"/>)");
    Show("GS_Options");
    EXPECT_EQ(Offered(), "T");
    ASSERT_TRUE(Published());
    EXPECT_EQ(Published(), Options()->GetStoryData());
    EXPECT_EQ(Published()->GetUserName(), "Ann");

    // The timed click with event 2 is the telling one: if the event were ignored, untimed would
    // give way to timed and Offered() would be "U".
    Click("GS_Options", "set_play_mode_untimed", 0);
    Click("GS_Options", "set_play_mode_timed", 2);
    EXPECT_EQ(Offered(), "T") << "only a click (event 1) switches";
    Click("GS_Options", "set_play_mode_timed");
    EXPECT_EQ(Offered(), "U");
    // The screen is still open here, so the "0" in the file was written by the click and not by
    // closing.
    EXPECT_EQ(StoredMode(), "0");
    EXPECT_EQ(Published()->GetPlayMode(), pm_Timed);
    Click("GS_Options", "set_play_mode_untimed");
    EXPECT_EQ(Offered(), "T");
    EXPECT_EQ(StoredMode(), "1");

    // Closing keeps it; the next show reads it again.
    Click("GS_Options", "set_play_mode_timed");
    Click("GS_Options", "button_close");
    Frame();
    EXPECT_EQ(Stack(), "GS_Main");
    // With the parameter emptied, the next show cannot pick up the published object, so the "U"
    // below comes from the saved story.
    Game->SetParam("user_game_data", TVariant());
    Show("GS_Options");
    EXPECT_EQ(Offered(), "U");
    EXPECT_EQ(StoredMode(), "0");
}

TEST_F(OptionsScreen, NoCurrentPlayerLeavesTheSwitchAsItWas)
{
    StartWith("");
    Game->GetUserProfiles()->SetCurrentUserProfile("");
    Show("GS_Options");
    // Without story data neither button is disabled, so both keep the enabled="yes" of the XML.
    EXPECT_EQ(Offered(), "TU");
    EXPECT_FALSE(Published());
    Click("GS_Options", "set_play_mode_timed");
    EXPECT_EQ(Offered(), "TU") << "ignored without story data";
    EXPECT_EQ(StoredMode(), "(none)");
}

TEST_F(OptionsScreen, ThePublishedStoryDataOfTheCurrentPlayerIsTheOneSwitched)
{
    StartWith(R"(<gamescreen play_mode="1" scores="10"/>)");
    // The diary's own copy, with a score the level has added since.
    auto diary = TAbstractObject::Create<TUserGameData>();
    diary->Init(Game->GetUserProfiles()->GetItems(TVariant("Ann")));
    // The new score is set on this object only; the profile text still says 10 until the click
    // saves it.
    diary->SetScores(250);
    Game->SetParam("user_game_data", TVariant(IInterfacePtr(IUserGameDataPtr(diary))));

    Show("GS_Options");
    EXPECT_EQ(Options()->GetStoryData(), diary);
    Click("GS_Options", "set_play_mode_timed");
    // The same object has to stay published, since a replacement read from the profile would lose
    // the 250.
    EXPECT_EQ(Published(), diary);
    EXPECT_EQ(diary->GetPlayMode(), pm_Timed);
    EXPECT_EQ(StoredMode(), "0");
    auto stored = TAbstractObject::Create<TUserGameData>();
    stored->Init(Game->GetUserProfiles()->GetItems(TVariant("Ann")));
    EXPECT_EQ(stored->GetScores(), 250) << "the level's score is saved with the mode";

    // Another player's published data is not touched: the current player's own is read.
    Click("GS_Options", "button_close");
    Frame();
    Game->GetUserProfiles()->SetCurrentUserProfile("Bob");
    Show("GS_Options");
    // Ann's data is still in the parameter when Bob becomes current, so the show has to replace
    // it.
    EXPECT_NE(Published(), diary);
    EXPECT_EQ(Published()->GetUserName(), "Bob");
    EXPECT_EQ(Offered(), "U") << "a story without a mode is timed";
}

} // namespace
