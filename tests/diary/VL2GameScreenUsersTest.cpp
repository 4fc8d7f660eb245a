// The players' screen with the play-mode choice: the new-player dialog and the mode question are
// stand-ins answered by the test, the profiles live in a temporary preferences folder.
#include <gtest/gtest.h>

#include "DiaryScreensSupport.h"

#include "diary/VL2GameScreenUsers.h"
#include "widgets/controls/ListBoxControl.h"

namespace {

// %CREATE% is the screen's own attributes.
constexpr const char* kUsersGame = R"(
<game type="Game" name="users">
  <params><param name="ShowHints" value="yes"/></params>
  <gamescreens>
    <gamescreen type="diary_result_screen" name="GS_Main"><window/></gamescreen>
    <gamescreen type="VL2GameScreenUsers" name="GS_Users" %CREATE%><window><widgets>
      <widget type="ListBoxControl" name="listbox_profiles" visible="yes" enabled="yes" width="100" height="100" rowheight="20">
        <widgets><widget type="test_box" name="text" width="100" height="20"/></widgets>
      </widget>
      <widget type="test_box" name="button_create" visible="yes"/>
      <widget type="test_box" name="button_delete" visible="yes"/>
    </widgets></window></gamescreen>
    <gamescreen type="GameScreen" name="GS_NewUser"><window/></gamescreen>
    <gamescreen type="diary_mode_stand_in" name="GS_Dificult"><window/></gamescreen>
    <gamescreen type="GameScreen" name="GS_QueryDeleteProfile"><window/></gamescreen>
  </gamescreens>
</game>)";

// Fixture for the players' screen. Stack() lists the open screens from the bottom up, so
// "GS_Main,GS_Users,GS_NewUser" has the new-player dialog on top. Stored() and StoredStory() read
// the saved file, while Game->GetUserProfiles() gives the profiles in memory, so a difference
// between them shows whether a save took place.
class UsersScreen : public TDiaryScreenTest {
protected:
    // Players of these names ("*" marks the current one) with the given story texts, saved.
    void StartUsers(const std::vector<std::string>& names, bool createRow = true)
    {
        std::string xml = kUsersGame;
        // 8 is the length of "%CREATE%". The create row is there by default, so only its absence
        // needs an attribute.
        xml.replace(xml.find("%CREATE%"), 8, createRow ? "" : R"(add_create_new_user_name_listitem="no")");
        Start(xml);
        auto profiles = Game->GetUserProfiles();
        std::string current;
        // Each name is copied so that the star can be cut off; back() needs a name that is not
        // empty. Without a starred name current stays "" and no player is selected.
        for (std::string name : names) {
            if (name.back() == '*') {
                name.pop_back();
                current = name;
            }
            profiles->AddProfile(name);
        }
        profiles->SetCurrentUserProfile(current);
        // Saved before the show, so that Stored() starts from a known file. The ASSERT macros
        // return from the function, which is why this helper and NewPlayer have to be void.
        ASSERT_TRUE(profiles->SaveUserProfiles(Engine));
        Show("GS_Users");
    }
    std::shared_ptr<TVL2GameScreenUsers> Users() { return Screen<TVL2GameScreenUsers>("GS_Users"); }
    std::shared_ptr<TDiaryModeStandIn> Mode() { return Screen<TDiaryModeStandIn>("GS_Dificult"); }
    IListBoxControlPtr List() { return std::dynamic_pointer_cast<IListBoxControl>(Users()->GetWidget("listbox_profiles")); }
    // The names in "users.dat", the current one marked "*".
    std::string Stored()
    {
        auto profiles = StoredProfiles();
        auto current = profiles->GetCurrentUserProfile();
        std::string text;
        for (std::int32_t i = 0; i < profiles->GetCount(); ++i) {
            auto profile = profiles->GetItems(TVariant(i));
            // Compares pointers, so the star goes to the very profile object that is current, and
            // to none when there is no current player.
            text += (i ? "," : "") + profile->GetName() + (profile == current ? "*" : "");
        }
        return text;
    }
    std::string StoredStory(const std::string& name)
    {
        auto profile = StoredProfiles()->GetItems(TVariant(name));
        return profile ? profile->GetCustomData() : "(no profile)";
    }
    // The new-player chain: "GS_NewUser" answers with the name, "GS_Dificult" with the mode.
    void NewPlayer(const std::string& name, const TVariant& mode)
    {
        Click("GS_Users", "button_create");
        ASSERT_EQ(Stack(), "GS_Main,GS_Users,GS_NewUser");
        // One collection travels through the whole chain: it holds the name, is shown to the mode
        // question, and gets the mode added, so the last answer carries both.
        const IParamCollectionPtr answer = Params({{"user_name", TVariant(name)}});
        Hide("GS_NewUser", answer);
        ASSERT_EQ(Stack(), "GS_Main,GS_Users,GS_Dificult");
        ASSERT_EQ(Mode()->Shown.back(), answer) << "the dialog's very answer";
        // An empty mode leaves "play_mode" out of the answer, as if the question had been closed
        // without a choice.
        if (!mode.IsEmpty())
            answer->Replace("play_mode", mode);
        Hide("GS_Dificult", answer);
        Frame();
    }
};

TEST_F(UsersScreen, TheNewPlayerChainStoresTheModeAndSelectsTheProfile)
{
    const struct {
        const char* name;
        TVariant mode;
        const char* stored;
    } cases[] = {{"timed", TVariant(0), "0"}, {"untimed", TVariant(1), "1"}, {"no mode", TVariant(), "0"}};
    // A missing mode is stored as "0", the same as timed. Each case starts the game again with
    // player A alone, so "A,Cy*" means that Cy was added and made current.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StartUsers({"A*"});
        NewPlayer("Cy", c.mode);
        EXPECT_EQ(Stack(), "GS_Main");
        EXPECT_EQ(Stored(), "A,Cy*");
        const std::string story = StoredStory("Cy");
        auto root = XMLStorage::CreateStorageFromUTF8(story);
        EXPECT_EQ(root->GetName(), "gamescreen") << story;
        EXPECT_EQ(EngineGeneralClasses::GetStrAttr(root, "play_mode", "-"), c.stored);
        EXPECT_EQ(story.find("scores"), std::string::npos) << "only the mode: " << story;
    }
}

TEST_F(UsersScreen, AModeQuestionThatCannotBeShownStillMakesThePlayer)
{
    std::string xml = kUsersGame;
    const std::string mode = R"(<gamescreen type="diary_mode_stand_in" name="GS_Dificult"><window/></gamescreen>)";
    // The text has to match kUsersGame character for character: if find fails, erase throws
    // std::out_of_range.
    xml.erase(xml.find(mode), mode.size());
    xml.replace(xml.find("%CREATE%"), 8, "");
    Start(xml);
    Show("GS_Users");
    Click("GS_Users", "button_create");
    Hide("GS_NewUser", Params({{"user_name", TVariant("Cy")}}));
    Frame();
    // With no mode screen to wait for, the dialog's answer alone completes the chain, and the mode
    // falls back to "0".
    EXPECT_EQ(Stack(), "GS_Main");
    EXPECT_EQ(Stored(), "Cy*");
    EXPECT_EQ(EngineGeneralClasses::GetStrAttr(XMLStorage::CreateStorageFromUTF8(StoredStory("Cy")), "play_mode", "-"), "0");
}

TEST_F(UsersScreen, ANameThatExistsReusesItsProfileAndKeepsItsStory)
{
    StartUsers({"A*", "Bo"});
    // Set after StartUsers has saved, so the 77 found in the file below was written by the chain
    // itself. "A,Bo*" also shows that no second Bo was added.
    Game->GetUserProfiles()->GetItems(TVariant("Bo"))->SetCustomData(R"(<gamescreen play_mode="1" scores="77"/>)");
    NewPlayer("Bo", TVariant(0));
    EXPECT_EQ(Stored(), "A,Bo*");
    auto root = XMLStorage::CreateStorageFromUTF8(StoredStory("Bo"));
    EXPECT_EQ(EngineGeneralClasses::GetStrAttr(root, "play_mode", "-"), "0");
    EXPECT_EQ(EngineGeneralClasses::GetStrAttr(root, "scores", "-"), "77");

    // A story text that does not parse: selected all the same, the text left as it was.
    StartUsers({"A*", "Bo"});
    Game->GetUserProfiles()->GetItems(TVariant("Bo"))->SetCustomData("<broken");
    ASSERT_TRUE(Game->GetUserProfiles()->SaveUserProfiles(Engine));
    // Created before the chain runs, so that the message about the mode is caught.
    Diagnostics::TCapture capture;
    NewPlayer("Bo", TVariant(1));
    EXPECT_EQ(Stack(), "GS_Main");
    EXPECT_EQ(Stored(), "A,Bo*");
    EXPECT_EQ(StoredStory("Bo"), "<broken");
    EXPECT_TRUE(capture.Contains("its play mode is not stored"));
}

TEST_F(UsersScreen, ACancelledDialogStillAsksTheModeWhichClosesAtOnce)
{
    StartUsers({"A*"});
    Click("GS_Users", "button_create");
    // A null answer is a cancelled dialog. It is passed on to the mode question as it is, and that
    // screen is gone after the frame without the test hiding it.
    Hide("GS_NewUser", nullptr);
    Frame();
    ASSERT_EQ(Mode()->Shown.size(), 1u);
    EXPECT_EQ(Mode()->Shown.back(), nullptr);
    EXPECT_EQ(Stack(), "GS_Main,GS_Users");
    EXPECT_EQ(Stored(), "A*");
    // A mode answer without a name does nothing either.
    Hide("GS_Users", nullptr);  // leaves
    Frame();
    Show("GS_Users");
    // Calls the handler directly with a mode but no "user_name", so there is no player to create
    // or select.
    Users()->HideGameScreenEvent("GS_Dificult", Params({{"play_mode", TVariant(1)}}));
    EXPECT_EQ(Stack(), "GS_Main,GS_Users");
}

TEST_F(UsersScreen, Deleting)
{
    // Row numbers depend on the create row: when present it is row 0 and the players start at 1,
    // otherwise the first player is row 0. In "another player" row 1 is therefore A, and deleting
    // A leaves "B*,C" with B still current. Deleting the current player A makes B current. Row -1
    // selects nothing, so yes has nothing to delete.
    const struct {
        const char* name;
        std::vector<std::string> players;
        bool createRow;
        std::int32_t row;  // selected before the question
        const char* stored;
        const char* stack;
        const char* selected;
    } cases[] = {
        {"the last player with the create row", {"A*"}, true, 1, "", "GS_Main,GS_Users,GS_NewUser", "A"},
        {"the last player without it", {"A*"}, false, 0, "", "GS_Main,GS_Users,GS_NewUser", "A"},
        {"the current player", {"A*", "B"}, true, 1, "B*", "GS_Main,GS_Users", "B"},
        {"another player", {"A", "B*", "C"}, true, 1, "B*,C", "GS_Main,GS_Users", "B"},
        {"the create row", {"A*"}, true, 0, "A*", "GS_Main,GS_Users", "A"},
        {"no row", {}, false, -1, "", "GS_Main,GS_Users", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StartUsers(c.players, c.createRow);
        List()->SetCurrentIndex(c.row);
        // The question is asked for a player's row only; its answer is given in any case.
        Show("GS_QueryDeleteProfile", Params({{"user_name", TVariant("?")}}));
        Hide("GS_QueryDeleteProfile", Params({{"Button", TVariant("button_yes")}}));
        Frame();
        EXPECT_EQ(Stored(), c.stored);
        EXPECT_EQ(Stack(), c.stack);
        // After the last player is deleted the screen still reports "A", although the file holds
        // no one. On the create row it reports the current player, not the row.
        EXPECT_EQ(Users()->GetSelectedName(), c.selected);
        // Deleting the last player leaves no current one and opens the new-player dialog with
        // "Necessary" set. The default of false makes a missing parameter fail the check.
        if (std::string(c.stack).find("GS_NewUser") != std::string::npos) {
            EXPECT_EQ(Game->GetUserProfiles()->GetCurrentUserProfile(), nullptr);
            auto shown = Screen<TGameScreen>("GS_NewUser")->GetShowParams();
            EXPECT_TRUE(shown && shown->GetParamValue("Necessary", TVariant(false)).AsBoolean());
        }
    }
    // Any answer but yes keeps every player.
    for (const IParamCollectionPtr& answer : {Params({{"Button", TVariant("button_no")}}), IParamCollectionPtr()}) {
        StartUsers({"A*", "B"});
        // Row 2 is B, after the create row and A, so a yes here would have deleted a player. The
        // null answer stands for a question closed without a button.
        List()->SetCurrentIndex(2);
        Show("GS_QueryDeleteProfile");
        Hide("GS_QueryDeleteProfile", answer);
        EXPECT_EQ(Stored(), "A*,B");
    }
}

TEST_F(UsersScreen, AReturnDoesNotRestartTheInputGuard)
{
    StartUsers({"A*"});
    Frame();
    const std::int32_t before = Users()->GetTimeSinceShown();
    // The guard time has to be over first; a restart would then show as a smaller time in the last
    // check.
    ASSERT_GE(before, GameScreenClickGuardMs);
    Users()->HideGameScreenEvent("GS_QueryDeleteProfile", nullptr);
    // No screen has this name, so the handler's path for an unknown screen is covered too.
    Users()->HideGameScreenEvent("GS_Other", nullptr);
    EXPECT_EQ(Users()->GetTimeSinceShown(), before);
}

} // namespace
