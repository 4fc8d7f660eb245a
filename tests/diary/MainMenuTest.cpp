// The main menu in a real game: the lists it publishes, the greeting, the new player's chain
// through the name and play-mode dialogs into "users.dat", the start button and the returns of the
// play screen (a stand-in here).
#include <gtest/gtest.h>

#include <filesystem>

#include "diary/Velmora2GameScreenMain.h"
#include "diary/Vl2GameScreenDificult.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/objects/Attributes.h"
#include "framework/GameScreenNewUser.h"
#include "model/SceneInterfaces.h"
#include "tests/diary/MenuSupport.h"

namespace {

// %MUSICS% is the menu's music list.
constexpr const char* kMenuGame = R"(
<game type="Game" name="menu">
  <gamescreens>
    <gamescreen type="Velmora2GameScreenMain" name="GS_Main"><window>%MUSICS%<widgets>
      <widget type="text_widget" name="welcome_message" visible="yes"/>
      <widget type="test_box" name="hide_desktop_screen" paused="yes"/>
      <widget type="test_box" name="button_start" visible="yes"/>
    </widgets></window></gamescreen>
    <gamescreen type="GameScreenNewUser" name="GS_NewUser"><window><widgets>
      <widget type="test_box" name="button_cancel" visible="yes"/>
    </widgets></window></gamescreen>
    <gamescreen type="GameScreenNewUser" name="GS_NewUser_FirstRun"><window/></gamescreen>
    <gamescreen type="Vl2GameScreenDificult" name="GS_Dificult"><window/></gamescreen>
    <gamescreen type="menu_recording_screen" name="GS_Game"><window/></gamescreen>
    <gamescreen type="menu_recording_screen" name="GS_SelectTask"><window/></gamescreen>
    <gamescreen type="GameScreen" name="GS_Options"><window/></gamescreen>
  </gamescreens>
</game>)";

// The entry names are what the engine's music log shows, such as "play sub"; the resource names do
// not appear there. Opening the play screen goes from "music_background" to "sub", and the return
// goes back.
constexpr const char* kMenuMusics =
    R"(<musics><music name="music_background" resourcename="mus_menu"/><music name="sub" resourcename="mus_sub"/></musics>)";

// The text lands inside the menu's window, just ahead of its widgets, so a caller may pass more
// than music: the fade-in test appends an effects element to the same argument.
std::string MenuGame(const std::string& musics = kMenuMusics)
{
    std::string xml = kMenuGame;
    // 8 is the length of "%MUSICS%". The marker has to be present in kMenuGame, because replace
    // throws when find returns npos.
    xml.replace(xml.find("%MUSICS%"), 8, musics);
    return xml;
}

// Adds to the game fixture what these tests share: the menu screen itself, a direct event from its
// start button, and the story text and play mode as the file holds them.
class MainMenu : public TMenuGameTest {
protected:
    std::shared_ptr<TVelmora2GameScreenMain> Menu() { return Screen<TVelmora2GameScreenMain>("GS_Main"); }
    // Hands the event straight to the menu with the button as its source, whatever screen is on
    // top. No frame is run afterwards, so the checks that follow see what the click did at once.
    void ClickStart(std::int32_t event = ce_ButtonClick)
    {
        Menu()->ProcessEvent(Menu()->GetWidget("button_start"), event, nullptr);
    }
    // The player's stored story text, read back from "users.dat".
    std::string StoredStory(const std::string& name)
    {
        // Stored() reads "users.dat" anew on each call, so this sees what was saved and not what
        // the running game holds. The text for an absent player keeps that case apart from a
        // player with an empty story.
        const IUserProfilePtr profile = Stored()->GetItems(TVariant(name));
        return profile ? profile->GetCustomData() : "(no player)";
    }
    std::int32_t StoredMode(const std::string& name)
    {
        const std::string text = StoredStory(name);
        // -1 covers an absent player, an empty story and a story without the attribute, so a
        // stored mode of 0 stays distinct from nothing stored. The empty text is caught before it
        // reaches the parser.
        return text.empty() || text == "(no player)" ? -1 : EngineGeneralClasses::GetIntAttr(XMLStorage::CreateStorageFromUTF8(text), "play_mode", -1);
    }
};

// --- The lists ------------------------------------------------------------------------

class MainMenuLists : public MainMenu {
protected:
    // The lists are found relative to the working directory, so the test moves into a temporary
    // folder with its own "data/ini". The old directory is remembered before the move.
    void SetUp() override
    {
        MainMenu::SetUp();
        m_back = std::filesystem::current_path();
        std::filesystem::create_directories(m_app.File("data/ini"));
        std::filesystem::current_path(m_app.Path());
    }
    void TearDown() override
    {
        // The game ends while the working directory is still the temporary one; then the old
        // directory is restored, before m_app is destroyed along with the fixture.
        MainMenu::TearDown();
        std::filesystem::current_path(m_back);
    }
    // A failed assertion here leaves this helper only; the calling test is marked failed but goes
    // on.
    void WriteList(const std::string& file, const std::string& text) { ASSERT_TRUE(WriteTestFile(m_app.File("data/ini/" + file), text)); }
    template <class I>
    std::shared_ptr<I> Published(const std::string& name)
    {
        // Null when the parameter is unset or holds something that does not support the asked
        // interface, which is how the tests tell a published list from a missing one.
        return VarSupports<I>(Game->GetParam(name));
    }

    // Holds the game's data folder, apart from the base fixture's m_dir with the preferences.
    TTempDir m_app;
    std::filesystem::path m_back;
};

// The order matters: the test of broken files uses one index both for this table and for its array
// of published parameters.
const std::pair<const char*, const char*> kMenuLists[] = {
    {"scenes.ini", R"(<scene_defs><scene_def name="hall" filename="data\scenes\hall.xml"/></scene_defs>)"},
    {"categories.ini", R"(<categories><category name="music" caption="Music"/></categories>)"},
    {"participants.ini", R"(<participants><participant name="anna" type="client" caption="Anna"/></participants>)"},
};

// Six rounds, each of the three files once absent and once cut short, with the other two intact.
// The two intact lists must still be published.
TEST_F(MainMenuLists, EachMissingOrBrokenFileLeavesOnlyItsOwnParameterUnsetAndIsSaidOnce)
{
    for (int broken = 0; broken < 3; ++broken)
        for (const bool missing : {true, false}) {
            SCOPED_TRACE(std::string(kMenuLists[broken].first) + (missing ? " missing" : " not XML"));
            for (int i = 0; i < 3; ++i) {
                // Each round clears the files of the one before. Otherwise the round with
                // "categories.ini" missing would still find the good copy written while
                // "scenes.ini" was the broken one.
                std::filesystem::remove(m_app.File(std::string("data/ini/") + kMenuLists[i].first));
                if (i != broken)
                    WriteList(kMenuLists[i].first, kMenuLists[i].second);
                else if (!missing)
                    WriteList(kMenuLists[i].first, "<scene_defs><scene_def name=");
            }
            // Opened before Start, because the lists are read while the game initialises there.
            Diagnostics::TCapture capture;
            Start({{"Ann*", ""}}, MenuGame());
            // Same order as kMenuLists, so published[i] belongs to file i.
            const bool published[] = {Published<ISceneDefRefCollection>("scene_defs") != nullptr,
                                      Published<ICategoryCollection>("categories") != nullptr,
                                      Published<IParticipantCollection>("participants") != nullptr};
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(published[i], i != broken) << kMenuLists[i].first;
            const std::string said = capture.Text();
            // Equal first and last positions mean that the phrase does not occur twice.
            EXPECT_EQ(said.find("is not set"), said.rfind("is not set")) << "said once: " << said;
            EXPECT_NE(said.find(std::string(kMenuLists[broken].first) + ": "), std::string::npos) << said;
            // The next round's Start assigns a new game, so this one is ended first. After the
            // last round the empty pointer also keeps TearDown from calling Done again.
            Game->Done();
            Game.reset();
        }
}

TEST_F(MainMenuLists, TheListsArePublishedAtInitAndDoneWithdrawsTheCategoriesAndScenesOnly)
{
    for (const auto& [file, text] : kMenuLists)
        WriteList(file, text);
    Start({{"Ann*", ""}}, MenuGame());
    const auto scenes = Published<ISceneDefRefCollection>("scene_defs");
    ASSERT_TRUE(scenes);
    EXPECT_TRUE(scenes->GetItems(TVariant("hall")));
    ASSERT_TRUE(Published<ICategoryCollection>("categories"));
    EXPECT_TRUE(Published<ICategoryCollection>("categories")->GetItems(TVariant("music")));
    // Kept past Done, to compare the parameter with this very object afterwards.
    const auto participants = Published<IParticipantCollection>("participants");
    ASSERT_TRUE(participants);
    EXPECT_EQ(participants->GetCount(), 1);

    // Done is called by hand while the game object stays alive, so that its parameters can still
    // be asked for.
    Game->Done();
    EXPECT_TRUE(Game->GetParam("categories").IsNull());
    EXPECT_TRUE(Game->GetParam("scene_defs").IsNull());
    EXPECT_EQ(Published<IParticipantCollection>("participants"), participants);
    // TearDown calls Done on any game it finds; dropping it here avoids a second call.
    Game.reset();
}

// --- Returns to the menu --------------------------------------------------------------

TEST_F(MainMenu, TheNameDialogsReturnLeadToThePlayModeScreenWithTheSameCollection)
{
    Start({{"Ann*", ""}}, MenuGame());
    // The ordinary dialog and the first-run one must be handled alike, so both go through the same
    // steps.
    for (const char* dialog : {"GS_NewUser", "GS_NewUser_FirstRun"}) {
        SCOPED_TRACE(dialog);
        ASSERT_TRUE(Game->Show(dialog, nullptr));
        const IParamCollectionPtr answer = Params({{"user_name", TVariant("Bob")}});
        Return(dialog, answer);
        EXPECT_EQ(Stack(), "GS_Main,GS_Dificult");
        EXPECT_EQ(Screen("GS_Dificult")->GetShowParams(), answer) << "the very collection";
        // Closing the mode screen with no result leaves the menu alone on the stack, ready for the
        // cancelled dialog below.
        Return("GS_Dificult", nullptr);
        // Cancelled: nothing follows.
        ASSERT_TRUE(Game->Show(dialog, nullptr));
        Return(dialog, nullptr);
        EXPECT_EQ(Stack(), "GS_Main");
    }
    // The one profile is Ann's: Bob's name was given in both rounds, but the mode screen was
    // cancelled each time.
    EXPECT_EQ(Stored()->GetCount(), 1) << "a cancelled mode made no player";
}

TEST_F(MainMenu, ThePlayModeScreensReturnMakesThePlayerCurrentAndStoresItsMode)
{
    struct TCase {
        const char* name;
        TVariant mode;  // empty: no "play_mode"
        std::int32_t stored;
    };
    // Both an absent mode and a Null one are to be stored as 0. As StoredMode gives -1 when
    // nothing is stored, a 0 here proves that the attribute was written.
    const TCase cases[] = {{"Timid", TVariant(std::int32_t{0}), 0},
                           {"Relaxed", TVariant(std::int32_t{1}), 1},
                           {"Unsaid", TVariant(), 0},
                           {"Nulled", TVariant::Null(), 0}};
    Start({{"Ann*", ""}}, MenuGame());
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Game->Show("GS_Dificult", Params({{"user_name", TVariant(c.name)}})));
        IParamCollectionPtr result = Params({{"user_name", TVariant(c.name)}});
        if (!c.mode.IsEmpty())
            result->Replace("play_mode", c.mode);
        Return("GS_Dificult", result);
        // Checked twice, in the running game's profiles and then in the file, as a change of the
        // current player could reach one without the other.
        EXPECT_EQ(Game->GetUserProfiles()->GetCurrentUserProfile()->GetName(), c.name);
        EXPECT_EQ(Stored()->GetCurrentUserProfile()->GetName(), c.name);
        EXPECT_EQ(StoredMode(c.name), c.stored);
    }
    // Cancelled: nothing changes.
    ASSERT_TRUE(Game->Show("GS_Dificult", Params({{"user_name", TVariant("Gone")}})));
    Return("GS_Dificult", nullptr);
    // Ann and the four players of the table; "Gone" was cancelled and adds none.
    EXPECT_EQ(Stored()->GetCount(), 5);
    EXPECT_FALSE(Stored()->GetItems(TVariant("Gone")));
}

TEST_F(MainMenu, TheStoredStoryTextGainsOnlyThePlayMode)
{
    // Three starting points: Ann with no story and current, Kim with a full story whose mode is 0,
    // and Lee with a text that cannot be parsed.
    Start({{"Ann*", ""}, {"Kim", R"(<story currentcase="c2" play_mode="0"><cases/></story>)"}, {"Lee", "<story"}},
          MenuGame());
    // A new player: a document of its own.
    ASSERT_TRUE(Game->Show("GS_Dificult", Params({{"user_name", TVariant("Nia")}})));
    Return("GS_Dificult", Params({{"user_name", TVariant("Nia")}, {"play_mode", TVariant(std::int32_t{1})}}));
    const IHierStoragePtr fresh = XMLStorage::CreateStorageFromUTF8(StoredStory("Nia"));
    // With no earlier story the menu makes its own root element, "gamescreen", and the mode is its
    // single attribute.
    EXPECT_EQ(fresh->GetName(), "gamescreen");
    EXPECT_EQ(fresh->GetAttrCount(), 1) << StoredStory("Nia");
    EXPECT_EQ(EngineGeneralClasses::GetIntAttr(fresh, "play_mode", -1), 1);

    // A name that has a profile reuses it; only "play_mode" changes.
    ASSERT_TRUE(Game->Show("GS_Dificult", Params({{"user_name", TVariant("Kim")}})));
    Return("GS_Dificult", Params({{"user_name", TVariant("Kim")}, {"play_mode", TVariant(std::int32_t{1})}}));
    // Ann, Kim, Lee and the new Nia: choosing Kim's name again added no second profile.
    EXPECT_EQ(Stored()->GetCount(), 4);
    const IHierStoragePtr kept = XMLStorage::CreateStorageFromUTF8(StoredStory("Kim"));
    EXPECT_EQ(kept->GetName(), "story");
    EXPECT_EQ(EngineGeneralClasses::GetStrAttr(kept, "currentcase", ""), "c2");
    EXPECT_EQ(EngineGeneralClasses::GetIntAttr(kept, "play_mode", -1), 1);
    // Child elements must survive the rewrite as well as the other attributes.
    EXPECT_EQ(kept->GetElementCount("cases"), 1);

    // A text that does not parse: the player is current, nothing is saved.
    Diagnostics::TCapture capture;
    ASSERT_TRUE(Game->Show("GS_Dificult", Params({{"user_name", TVariant("Lee")}})));
    Return("GS_Dificult", Params({{"user_name", TVariant("Lee")}, {"play_mode", TVariant(std::int32_t{1})}}));
    EXPECT_EQ(Game->GetUserProfiles()->GetCurrentUserProfile()->GetName(), "Lee");
    // The file still names Kim from the last successful save, while the running game already has
    // Lee as current.
    EXPECT_EQ(Stored()->GetCurrentUserProfile()->GetName(), "Kim") << "not saved";
    EXPECT_EQ(StoredStory("Lee"), "<story");
    // The capture was opened after the steps for Nia and Kim, so this one message belongs to Lee's
    // unreadable story.
    EXPECT_EQ(capture.Count(), 1) << capture.Text();
    EXPECT_NE(capture.Text().find("Lee"), std::string::npos) << capture.Text();
}

TEST_F(MainMenu, ThePlayScreenIsShownAgainWithTheVeryCollectionWhileItCarriesATaskOrTheDiary)
{
    Start({{"Ann*", ""}}, MenuGame());
    const auto play = Screen<TMenuRecordingScreen>("GS_Game");
    // The presence of "task" or "show_diary" decides, not the value: a "show_diary" of 0 or Null
    // brings the play screen back too.
    const IParamCollectionPtr again[] = {Params({{"task", TVariant("t1")}}),
                                         Params({{"show_diary", TVariant(std::int32_t{0})}}),
                                         Params({{"show_diary", TVariant::Null()}})};
    for (const IParamCollectionPtr& result : again) {
        // Asked for in lower case although the description says "GS_Game"; the screen is found
        // regardless of case.
        ASSERT_TRUE(Game->Show("gs_game", nullptr));
        // Cleared after the show, so that the log holds just what the return causes.
        Engine->MusicLog.clear();
        Return("GS_Game", result);
        EXPECT_EQ(Stack(), "GS_Main,GS_Game");
        EXPECT_EQ(play->GetShowParams(), result) << "the very collection";
        // The play screen comes straight back, so its music must go on without a stop or a
        // restart.
        EXPECT_TRUE(Engine->MusicLog.empty());
        Return("GS_Game", nullptr);
    }
    // Neither no result nor one with unrelated parameters reopens the play screen; the menu stays
    // and takes its music back, stopping "sub" before starting its own.
    for (const IParamCollectionPtr& result : {IParamCollectionPtr(), Params({{"text", TVariant("x")}})}) {
        ASSERT_TRUE(Game->Show("gs_game", nullptr));
        Engine->MusicLog.clear();
        Return("GS_Game", result);
        EXPECT_EQ(Stack(), "GS_Main");
        EXPECT_EQ(Engine->MusicLog, (std::vector<std::string>{"stop sub", "play music_background"}));
    }
}

// The map hands a player whose client waits for her match to the diary: its return asking for the
// diary shows the play screen with that very collection and the play screen's music; any other
// return of the map, a player's quit among them, leaves the menu as it is.
TEST_F(MainMenu, TheMapsReturnAskingForTheDiaryShowsThePlayScreenWithIt)
{
    Start({{"Ann*", ""}}, MenuGame());
    const auto play = Screen<TMenuRecordingScreen>("GS_Game");
    const IParamCollectionPtr diary =
        Params({{"show_diary", TVariant(std::int8_t{1})}, {"tab", TVariant(std::int8_t{-1})}});
    ASSERT_TRUE(Game->Show("GS_SelectTask", nullptr));
    Engine->MusicLog.clear();
    Return("GS_SelectTask", diary);
    EXPECT_EQ(Stack(), "GS_Main,GS_Game");
    EXPECT_EQ(play->GetShowParams(), diary) << "the very collection";
    EXPECT_EQ(Engine->MusicLog, (std::vector<std::string>{"stop music_background", "play sub"}));
    Return("GS_Game", nullptr);
    // Unlike a return of the play screen, the value counts here: "show_diary" of 0 stays on the
    // menu, and so does a lone "task". "user_quit" wins even over a "show_diary" of 1.
    const IParamCollectionPtr stay[] = {
        IParamCollectionPtr(), Params({{"task", TVariant("t1")}}), Params({{"show_diary", TVariant(std::int32_t{0})}}),
        Params({{"show_diary", TVariant(std::int32_t{1})}, {"user_quit", TVariant("yes")}})};
    for (const IParamCollectionPtr& result : stay) {
        ASSERT_TRUE(Game->Show("GS_SelectTask", nullptr));
        Engine->MusicLog.clear();
        Return("GS_SelectTask", result);
        EXPECT_EQ(Stack(), "GS_Main");
        // The menu's music was not replaced while the map was shown, so there is nothing to switch
        // back.
        EXPECT_TRUE(Engine->MusicLog.empty());
    }
}

// --- The start button -----------------------------------------------------------------

TEST_F(MainMenu, TheStartButtonShowsThePlayScreenInDiaryModeOnItsClickOnly)
{
    Start({{"Ann*", ""}}, MenuGame());
    // Events other than the click must do nothing, even though they come from the same button.
    for (const std::int32_t event : {0, 2, 4, 10}) {
        ClickStart(event);
        EXPECT_EQ(Stack(), "GS_Main") << event;
    }
    Engine->MusicLog.clear();
    ClickStart();
    ASSERT_EQ(Stack(), "GS_Main,GS_Game");
    EXPECT_EQ(Engine->MusicLog, (std::vector<std::string>{"stop music_background", "play sub"}));
    const IParamCollectionPtr shown = Screen("GS_Game")->GetShowParams();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->GetCount(), 3);
    for (const auto& [name, value] : {std::pair{"show_diary", 1}, std::pair{"tab", -1}, std::pair{"debug_mode", 0}}) {
        const TVariant got = shown->GetParamValue(name, TVariant());
        // The type is checked as well as the number, since AsInteger alone would not tell an 8-bit
        // value from a wider one.
        EXPECT_EQ(got.Type(), varInt8) << name;
        EXPECT_EQ(got.AsInteger(), value) << name;
    }
    // The game refuses a screen already shown: said, nothing else changes.
    Diagnostics::TCapture capture;
    ClickStart();
    EXPECT_EQ(Stack(), "GS_Main,GS_Game");
    // Still the first click's collection: the refused show must not replace the parameters of the
    // screen that is up.
    EXPECT_EQ(Screen("GS_Game")->GetShowParams(), shown);
    EXPECT_EQ(capture.Count(), 1) << capture.Text();
    // The message quotes the name as the menu asks for it, in lower case.
    EXPECT_NE(capture.Text().find("\"gs_game\""), std::string::npos) << capture.Text();
}

TEST_F(MainMenu, WithoutMusicEntriesTheStartButtonAndTheReturnSkipTheMusic)
{
    // There is a music list, but with neither of the two entries the menu looks for.
    Start({{"Ann*", ""}}, MenuGame(R"(<musics><music name="other" resourcename="mus_other"/></musics>)"));
    ClickStart();
    EXPECT_EQ(Stack(), "GS_Main,GS_Game");
    Return("GS_Game", nullptr);
    EXPECT_EQ(Stack(), "GS_Main");
    // The log is not cleared in this test, so it covers the start, the click and the return: not
    // even a stop may be sent.
    EXPECT_TRUE(Engine->MusicLog.empty()) << ::testing::PrintToString(Engine->MusicLog);
}

// --- Without a player -----------------------------------------------------------------

TEST_F(MainMenu, WithoutAPlayerTheShowAsksForANameThatCannotBeCancelledAndOnlyTheShowAsks)
{
    // With no players Start writes no "users.dat", so the game begins without a profile.
    Start({}, MenuGame());
    // The description sets this widget paused, so a running one shows that the menu released it.
    EXPECT_FALSE(Menu()->GetWidget("hide_desktop_screen")->GetPaused()) << "played";
    ASSERT_EQ(Stack(), "GS_Main,GS_NewUser");
    const IParamCollectionPtr asked = Screen("GS_NewUser")->GetShowParams();
    ASSERT_TRUE(asked);
    // The default is false, so a missing "Necessary" fails the check just as a false one does.
    EXPECT_TRUE(asked->GetParamValue("Necessary", TVariant(false)).AsBoolean());
    EXPECT_FALSE(Screen<TGameScreenNewUser>("GS_NewUser")->GetCancelAllowed());

    // Returns of the dialog without a name and of other screens do not ask again.
    Return("GS_NewUser", nullptr);
    EXPECT_EQ(Stack(), "GS_Main");
    ASSERT_TRUE(Game->Show("GS_Options", nullptr));
    Return("GS_Options", nullptr);
    EXPECT_EQ(Stack(), "GS_Main");

    // Without a player the start button asks for one as the show does, and opens no play screen.
    ClickStart();
    ASSERT_EQ(Stack(), "GS_Main,GS_NewUser");
    EXPECT_FALSE(Screen<TGameScreenNewUser>("GS_NewUser")->GetCancelAllowed());
}

// A menu that fades in asks for the missing player as its show begins, not once it stands.
TEST_F(MainMenu, TheMenusShowAsksForAMissingPlayerAtOnce)
{
    // The effects element goes in beside the music list, within the menu's window, and gives the
    // show a length of 1000 ms.
    const std::string fading =
        std::string(kMenuMusics) +
        R"(<effects><widgets><widget type="func_appearance_effect" name="show_effect" durationtime="1000"
            surfaceparamname="pic/surface"><widgets><widget type="surface_widget" name="pic" visible="yes"/>
            </widgets></widget></widgets></effects>)";
    // Built by hand because Start runs two frames of 250 ms. Here a single frame of 1 ms leaves
    // the 1000 ms fade barely begun.
    Game = std::dynamic_pointer_cast<TGame>(
        EngineGeneralClasses::CreateByTypeAttrAndLoadItemFromStorage(XMLStorage::CreateStorageFromUTF8(MenuGame(fading))));
    ASSERT_TRUE(Game);
    Game->Init(Engine);
    Frame(1);
    ASSERT_EQ(Menu()->GetState(), gss_Showing) << "still fading in";
    EXPECT_EQ(Stack(), "GS_Main,GS_NewUser");
    EXPECT_FALSE(Menu()->GetWidget("hide_desktop_screen")->GetPaused()) << "played";
}

TEST_F(MainMenu, TheNewPlayersChainEndsWithTheGreetingAndTheModeInUsersDat)
{
    // The language is set before the game starts, so the greeting's text is there when the menu
    // builds it.
    UseLanguage({{"welcome", "Hello, %username%!"}});
    Start({}, MenuGame());
    ASSERT_EQ(Stack(), "GS_Main,GS_NewUser");
    Return("GS_NewUser", Params({{"user_name", TVariant("Ann")}}));
    ASSERT_EQ(Stack(), "GS_Main,GS_Dificult");
    // The real screen closes itself here, so the result is the one it makes and not one written by
    // the test. The frame after it lets the return take effect, as Return does for the other
    // screens.
    Screen<TVl2GameScreenDificult>("GS_Dificult")->CloseGS(true);
    Frame();
    EXPECT_EQ(Stack(), "GS_Main");
    EXPECT_EQ(VarToStr(Menu()->GetWidget("welcome_message")->GetPropertyValue("text_utf8")), "Hello, Ann!");
    EXPECT_EQ(Stored()->GetCurrentUserProfile()->GetName(), "Ann");
    EXPECT_EQ(StoredMode("Ann"), 1) << "the screen's own choice, untimed";
}

TEST_F(MainMenu, TheGreetingShowsTheNameAsTyped)
{
    UseLanguage({{"welcome", "Hello, %username%!"}});
    // Names that look like placeholders: "%welcome%" is even the key of the greeting itself, yet
    // "Hello, %welcome%!" must come out. "50%%" must keep both of its percent signs.
    for (const char* name : {"a%b%c", "50%%", "%welcome%", "Ann"}) {
        SCOPED_TRACE(name);
        // Start takes off just the final "*", which marks the player as current, so the rest of
        // the name reaches the profile unchanged.
        Start({{std::string(name) + "*", ""}}, MenuGame());
        EXPECT_EQ(VarToStr(Menu()->GetWidget("welcome_message")->GetPropertyValue("text_utf8")),
                  std::string("Hello, ") + name + "!");
        Game->Done();
        Game.reset();
    }
}

}  // namespace
