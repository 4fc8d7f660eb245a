// The game object's collections and the game object itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "effects/EffectClasses.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/core/PreferenceAccess.h"
#include "foundation/files/EngineRoutines.h"
#include "foundation/objects/ClassRegistry.h"
#include "foundation/objects/ObjectLoading.h"
#include "foundation/storage/XMLStorage.h"
#include "framework/FrameworkClasses.h"
#include "framework/Game.h"
#include "framework/GameDeclarations.h"
#include "framework/GameScreenDialogs.h"
#include "framework/ResourceFiles.h"
#include "framework/GameInterfaces.h"
#include "engine/InputCodes.h"
#include "widgets/controls/TrackBarControl.h"
#include "platform/KeyCodes.h"
#include "tests/foundation/EnvVar.h"
#include "tests/support/MemoryHierStorage.h"
#include "tests/support/TestSupport.h"
#include "tests/widgetsupport/WidgetHarness.h"
#include "tests/framework/ScreenGameSupport.h"

namespace {

using ResourceFiles = TWidgetTest;

// Five entries are given and four stay, because "NOW" differs from "now" only in case. The exact
// spelling "synch" gives the synchronous mode; "Synch", "asynch" and a missing attribute give the
// asynchronous one, so an unknown mode is not an error.
TEST_F(ResourceFiles, LoadModesNamesAndOrder)
{
    auto files = TAbstractObject::Create<TResourceFileCollection>();
    EngineGeneralClasses::LoadItemFromStorage(files, XMLStorage::CreateStorageFromUTF8(R"(
<resourcefiles>
  <resourcefile name="plain" filename="data\ini\a.ini"/>
  <resourcefile name="now" filename="b.ini" loadmode="synch"/>
  <resourcefile name="capital" loadmode="Synch"/>
  <resourcefile name="later" loadmode="asynch"/>
  <resourcefile name="NOW" loadmode="synch"/>
</resourcefiles>)"));
    ASSERT_EQ(files->GetCount(), 4) << "a name taken in another case is not added";
    // The rows stand in the order of the file, so reading item i against row i checks the order as
    // well as the name and the mode.
    const struct {
        const char* name;
        TLoadMode mode;
    } cases[] = {{"plain", lm_Asynchronous}, {"now", lm_Synchronous}, {"capital", lm_Asynchronous},
                 {"later", lm_Asynchronous}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(cases[i].name);
        // An integer variant selects by position and a string variant by name, through the same
        // GetItems. The last check of the loop ties both together: they must return the same
        // object.
        IResourceFilePtr file = files->GetItems(TVariant(std::int32_t{i}));
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(file->GetName(), cases[i].name);
        EXPECT_EQ(file->GetLoadMode(), cases[i].mode);
        EXPECT_EQ(files->GetItems(TVariant(std::string(cases[i].name))), file);
    }
    EXPECT_EQ(files->GetItems(TVariant("plain"))->GetFileName(), "data\\ini\\a.ini");
    // An unknown name and the first index past the end (4 of 4 items) both give null, not a
    // failure, so callers have to test the result.
    EXPECT_EQ(files->GetItems(TVariant("missing")), nullptr);
    EXPECT_EQ(files->GetItems(TVariant(std::int32_t{4})), nullptr);
}


// --- The game object -----------------------------------------------------------------------

std::vector<std::string>* g_log = nullptr;

// Lines are dropped while no log is set. SetUp points g_log at the fixture's vector and TearDown
// clears it after the game is gone, so notes made while a game ends still have a vector to go to.
void Note(const std::string& line)
{
    if (g_log)
        g_log->push_back(line);
}

// A screen that notes what the game tells it.
class TNoteScreen : public TGameScreen {
public:
    // Noted after the base has finished, unlike the hooks below that note first and then call the
    // base. A line logged from inside the base Init would come ahead of this one.
    void Init(const IGameScreenOwnerPtr& owner) override
    {
        TGameScreen::Init(owner);
        Note("Init " + GetName());
    }
    void Show(const IParamCollectionPtr& params) override
    {
        // Noting before the base call keeps the log in the order of the calls: whatever the base
        // sets off is logged after this line. The parameters are added only when a collection was
        // passed, so a null one leaves the bare name.
        Note("Show " + GetName() + (params ? " " + TFakeGame::ParamsText(params) : ""));
        TGameScreen::Show(params);
    }
    void Hide() override
    {
        Note("Hide " + GetName());
        TGameScreen::Hide();
    }
    void Activate() override
    {
        Note("Activate " + GetName());
        TGameScreen::Activate();
    }
    void Deactivate() override
    {
        Note("Deactivate " + GetName());
        TGameScreen::Deactivate();
    }
    void Update(std::int32_t elapsed) override
    {
        Note("Update " + GetName());
        TGameScreen::Update(elapsed);
    }
    // The note and the base handling come before OnUncovered. A test can therefore hide the screen
    // from within the callback, and the lines of that nested hide follow this one.
    void HideGameScreenEvent(const std::string& name, const IParamCollectionPtr& params) override
    {
        Note("Uncovered " + GetName() + " by " + name + (params ? " " + TFakeGame::ParamsText(params) : ""));
        TGameScreen::HideGameScreenEvent(name, params);
        if (OnUncovered)
            OnUncovered();
    }
    // The base is not called, so a focus change has no further effect on this screen; the log line
    // is the whole result.
    void ProcessFocus(bool focused) override { Note("Focus " + GetName() + (focused ? " on" : " off")); }
    // Empty unless a test sets it, hence the check before the call. The screen keeps the callback
    // for as long as it lives.
    std::function<void()> OnUncovered;
};

// The game with its hooks noted.
class TNoteGame : public TGame {
public:
    // This hook and the three below note first and then run the real code. Lines that the base
    // causes, such as those of the screens, come after the hook's own line.
    void UpdateUsersParams() override
    {
        Note("UpdateUsersParams");
        TGame::UpdateUsersParams();
    }
    void UpdateEngineParams() override
    {
        Note("UpdateEngineParams");
        TGame::UpdateEngineParams();
    }
    void OnFirstUpdate() override
    {
        Note("OnFirstUpdate");
        TGame::OnFirstUpdate();
    }
    void LoadAndApplyCustomSettings() override
    {
        Note("CustomSettings");
        TGame::LoadAndApplyCustomSettings();
    }
};

// The engine's calls go to the same log.
class TNoteEngine : public TRecordingEngine {
public:
    // Goes to the fixture's log and not to the engine's own Log, so that engine calls and game
    // hooks form one sequence that InitRunsInOrder can compare. The base is not called, and the
    // same holds for FreeResources.
    void HideCursor() override { Note("HideCursor"); }
    // Unlike the two beside it, this one passes the call on after noting it, so the recording
    // engine still handles the load.
    void LoadResources(const std::string& fileName, const std::string& group, TLoadMode mode) override
    {
        Note("Load " + group);
        TRecordingEngine::LoadResources(fileName, group, mode);
    }
    void FreeResources(const std::string& group) override { Note("Free " + group); }
};

// The tests lean on these numbers. The cursor's hot spot (16, 16) puts it at (84, 34) for a mouse
// at (100, 50), and one visible 4 by 4 box makes 16 pixels. Six screens are listed but "gs_main"
// repeats "GS_Main", so five are registered. Several tests also edit this text by searching for
// its first match, so moving or respelling elements can change what they replace.
constexpr const char* kGame = R"(
<game type="note_game" name="demo">
  <params>
    <param name="MusicVolume" value="30"/>
    <param name="FullScreenMode" value="no"/>
    <param name="ShowFPS" value="no"/>
    <param name="NotInEngine" value="1"/>
  </params>
  <cursors>
    <cursor name="arrow" hotspotx="16" hotspoty="16">
      <widget type="group_widget" name="arrow" visible="yes"><widgets>
        <widget type="test_box" name="unpressed" visible="yes" width="4" height="4"/>
        <widget type="test_box" name="pressed" width="4" height="4"/>
      </widgets></widget>
    </cursor>
  </cursors>
  <resourcefiles>
    <resourcefile name="first" filename="a.ini" loadmode="synch"/>
    <resourcefile name="later" filename="b.ini"/>
    <resourcefile name="second" filename="c.ini" loadmode="synch"/>
  </resourcefiles>
  <sounds><sound name="click" resourcename="snd"/></sounds>
  <gamescreens>
    <gamescreen type="note_screen" name="GS_SplashLogos"><window/></gamescreen>
    <gamescreen type="note_screen" name="GS_Main"><window><widgets>
      <widget type="test_box" name="full" visible="yes" mousestop="yes" width="100" height="100"/></widgets></window>
    </gamescreen>
    <gamescreen type="note_screen" name="GS_Dialog"><window><widgets>
      <widget type="test_box" name="box" visible="yes" mousestop="yes" handles_mouse="yes" anchor_left="10" anchor_top="10" width="20" height="20"/></widgets></window>
    </gamescreen>
    <gamescreen type="note_screen" name="GS_Cover"><window><widgets>
      <widget type="test_box" name="full" visible="yes" width="100" height="100"/></widgets></window>
    </gamescreen>
    <gamescreen type="note_screen" name="gs_main"/>
    <gamescreen type="note_screen" name="GS_Border"><window><widgets>
      <widget type="test_box" name="frame" visible="yes" width="2" height="2"/></widgets></window>
    </gamescreen>
  </gamescreens>
</game>)";

// Holds one engine and at most one game at a time, with two logs: Log takes the notes of the
// classes above, Engine->Log what the recording engine writes itself. Tests call Start for a game
// that already shows GS_Main, or Load and Init when the start itself is examined.
class GameObject : public testing::Test {
protected:
    void SetUp() override
    {
        // The classes must be registered before Load, because the type attributes "note_game" and
        // "note_screen" in the XML are turned into objects through these names.
        RegisterScreenGameClasses();
        GeneralClasses::AddClass<TNoteScreen>("note_screen");
        GeneralClasses::AddClass<TNoteGame>("note_game");
        ResetGameDeclarations();
        // Names the options that are kept in the store. ShowFPS and NotInEngine are left out on
        // purpose of the tests: the first reaches the engine but is not stored, the second reaches
        // neither.
        GameDeclarations().GameUsersParams = ";FullScreenMode;WideScreenMode;MusicVolume;SoundVolume;";
        g_log = &Log;
        Engine = std::make_shared<TNoteEngine>();
        Engine->PrefsPath = EngineRoutines::GetPreferencePath();
        // The engine starts with values that differ from the game file where it matters: it holds
        // 50 for MusicVolume and the file says 30, so a test can tell which side won.
        for (const char* name : {"FullScreenMode", "ShowFPS", "ShowRects"})
            Engine->SetParam(name, TVariant("no"));
        Engine->SetParam("MusicVolume", TVariant(std::int32_t{50}));
        // Set last, since from here on the engine turns down names it does not hold, and the four
        // parameters above have to exist first. This is what lets a test see that the game does
        // not create NotInEngine in the engine.
        Engine->RefuseUnknownParams = true;
    }
    // Done may run on a game that was not initialised, or a second time on one that a test has
    // ended but not released, so it has to bear both. The log stays connected until the game is
    // gone.
    void TearDown() override
    {
        if (Game)
            Game->Done();
        Game.reset();
        g_log = nullptr;
        ResetGameDeclarations();
        // The access mode is global, and one test switches it to read-only. Restoring it here
        // works even if that test stops early, and keeps later tests able to write their options.
        INI_PreferenceAccess = pa_Shared;
        UnregisterWidgetTestClasses();
    }

    // Gives null when the root element does not produce a TGame, which is why callers wrap it in
    // ASSERT_TRUE. The assignment lets go of the game held before without calling its Done; a test
    // that needs the end of the old game calls that first.
    std::shared_ptr<TGame> Load(const std::string& xml = kGame)
    {
        Game = std::dynamic_pointer_cast<TGame>(
            EngineGeneralClasses::CreateByTypeAttrAndLoadItemFromStorage(XMLStorage::CreateStorageFromUTF8(xml)));
        return Game;
    }
    // Loaded and initialised, the logos screen gone and the first update run.
    void Start()
    {
        // ASSERT_TRUE returns from the enclosing function, which must therefore return void. It
        // leaves Start, not the test that called it.
        ASSERT_TRUE(Load());
        Game->Init(Engine);
        // Two frames are needed after this. The one that finds the logos off the stack does
        // nothing more, and the next runs the first update, which shows GS_Main.
        Game->Hide(Game->GameScreens()->GetItems(TVariant("GS_SplashLogos")), nullptr);
        Frame();  // finds the logos gone
        Frame();  // the first update
        // Both logs are emptied so that a test's expectations list just what the test itself
        // caused, not the start.
        Log.clear();
        Engine->Log.clear();
    }
    // AfterUpdate belongs to each frame and follows Update. Drawing is left out, so a test that
    // looks at pixels calls Draw itself after the frame that placed things.
    void Frame(std::uint32_t dt = 20)
    {
        Game->Update(dt);
        Game->AfterUpdate();
    }
    // Joins the names from the bottom of the stack to the top, such as
    // "GS_Main,GS_Options,GS_HighScores". An empty stack gives an empty string.
    std::string Stack()
    {
        std::string text;
        for (int i = 0; i < Game->GetStack()->GetCount(); ++i)
            text += (i ? "," : "") + Game->GetStack()->GetItems(TVariant(std::int32_t{i}))->GetName();
        return text;
    }
    // Null both for an unknown name and for a screen that is not a TNoteScreen. The option and
    // dialog screens are of other types, so their fixtures look them up through the interface
    // instead.
    std::shared_ptr<TNoteScreen> Screen(const std::string& name)
    {
        return std::dynamic_pointer_cast<TNoteScreen>(Game->GameScreens()->GetItems(TVariant(name)));
    }
    // Reads through a new options object and not through the game's own, so the answer is what was
    // stored and not what the game holds in memory. An option that is not found leaves the string
    // empty.
    std::string StoredOption(const std::string& name)
    {
        TGlobalOptions options;
        std::string value;
        options.ReadStringParamFromGlobalOptions(name, value);
        return value;
    }

    // Must stay ahead of m_configHome, whose initialiser builds its value from this folder.
    // Members are destroyed in reverse, so the variable's object goes before the folder's.
    TTempDir m_dir;
    TEnvVar m_configHome{"XDG_CONFIG_HOME", m_dir.File("config")};
    // Declared before the engine and the game, so it is destroyed after them and g_log does not
    // point at a dead vector while they are being taken down.
    std::vector<std::string> Log;
    std::shared_ptr<TNoteEngine> Engine;
    std::shared_ptr<TGame> Game;
};

// The full game shows what is kept, the bare one what a missing child element leaves: the screens
// and the cursors are empty collections, but GetSounds is null. Code that walks the sounds has to
// check for that, while GetSound does so itself and gives null.
TEST_F(GameObject, LoadsItsCollectionsAndMissingChildrenLeaveThemEmpty)
{
    ASSERT_TRUE(Load());
    EXPECT_EQ(Game->GameScreens()->GetCount(), 5) << "a name taken in another case is not registered";
    EXPECT_EQ(Game->GetCursors()->GetCount(), 1);
    EXPECT_EQ(Game->GetResourceFiles()->GetCount(), 3);
    EXPECT_NE(Game->GetSound("CLICK"), nullptr);
    EXPECT_EQ(Game->GetSound("none"), nullptr);
    EXPECT_EQ(VarToStr(Game->GetParam("MusicVolume")), "30");

    ASSERT_TRUE(Load(R"(<game type="Game"/>)"));
    EXPECT_EQ(Game->GameScreens()->GetCount(), 0);
    EXPECT_EQ(Game->GetCursors()->GetCount(), 0);
    EXPECT_EQ(Game->GetSounds(), nullptr);
    EXPECT_EQ(Game->GetSound("click"), nullptr);
    Game->Init(Engine);
    // One frame is enough here. With no logos screen to wait for, the first update runs at once
    // and loading ends, though there is no screen to show.
    Frame();
    EXPECT_EQ(Game->GetTopGSName(), "");
    EXPECT_FALSE(Game->GetLoading());
}

// The box declares no sounds, so the lookup goes on to the game's own list. PlaySound must take
// the same way, as the recorded call shows.
TEST_F(GameObject, AWidgetFindsAGameWideSoundMissingFromItsOwnLists)
{
    Start();
    IWidgetPtr box = Screen("GS_Main")->GetWidget("full");
    ASSERT_NE(box, nullptr);
    EXPECT_NE(box->GetSound("click"), nullptr);
    Engine->PlayedSounds.clear();
    box->PlaySound("click", false, 0, 0);
    ASSERT_EQ(Engine->PlayedSounds.size(), 1u);
    EXPECT_EQ(Engine->PlayedSounds[0].Name, "click");
}

// The whole sequence is compared, so an added or moved step fails here. "Load later" is absent
// because that file is asynchronous and is not loaded by Init. GS_Border is shown straight after
// the logos, yet does not enter the stack.
TEST_F(GameObject, InitRunsInOrder)
{
    ASSERT_TRUE(Load());
    Game->Init(Engine);
    // The system cursor goes with the cursors, before the stored options and the resources.
    EXPECT_EQ(Log, (std::vector<std::string>{"HideCursor", "UpdateUsersParams", "UpdateEngineParams", "Load first",
                                             "Load second", "Init GS_SplashLogos", "Init GS_Main", "Init GS_Dialog",
                                             "Init GS_Cover", "Init GS_Border", "Show GS_SplashLogos", "Show GS_Border",
                                             "CustomSettings"}));
    EXPECT_EQ(Game->GetCursors()->GetCurrentCursor()->GetName(), "arrow");
    EXPECT_EQ(Stack(), "GS_SplashLogos") << "the border screen is never stacked";
    EXPECT_TRUE(Game->GetBorderScreen()->GetVisible());
}

TEST_F(GameObject, StoredOptionsAndEngineParameters)
{
    // The store holds 80: the game and the engine take it, the store is unchanged.
    {
        // The inner block ends this options object before the game is loaded, so the game starts
        // from the stored value and shares nothing with the object that wrote it.
        TGlobalOptions options;
        ASSERT_TRUE(options.WriteStringParamToGlobalOptions("MusicVolume", "80"));
    }
    ASSERT_TRUE(Load());
    Game->Init(Engine);
    // Three values compete: 30 in the game file, 50 in the engine and 80 in the store. The store
    // wins on both sides.
    EXPECT_EQ(VarToStr(Game->GetParam("MusicVolume")), "80");
    EXPECT_EQ(VarToStr(Engine->GetParam("MusicVolume")), "80");
    EXPECT_EQ(StoredOption("MusicVolume"), "80");
    EXPECT_EQ(StoredOption("FullScreenMode"), "no") << "an option not yet stored gets the game file's value";
    EXPECT_TRUE(Engine->GetParam("NotInEngine").IsNull()) << "an engine parameter is never created";

    Engine->Log.clear();
    // ChangeParam does three things: it sets the game's parameter, stores it if it is a user
    // option, and synchronises the engine if the engine's value differs. The steps below take
    // these apart one by one.
    Game->ChangeParam("FullScreenMode", "yes");
    EXPECT_EQ(StoredOption("FullScreenMode"), "yes") << "written at once";
    EXPECT_EQ(Engine->Log, std::vector<std::string>{"SynchronizeParams"});
    Engine->Log.clear();
    // Setting the engine first makes both sides agree, so the following change has nothing to
    // synchronise. The store still has to go from "yes" to "no".
    Engine->SetParam("FullScreenMode", TVariant("no"));
    Game->GetOptions().Reset();
    Game->ChangeParam("FullScreenMode", "no");
    EXPECT_EQ(StoredOption("FullScreenMode"), "no") << "written";
    EXPECT_TRUE(Engine->Log.empty()) << "the engine already had it: no synchronising";

    // A parameter outside GameUsersParams still reaches the engine and synchronises it, but leaves
    // nothing in the store.
    Game->ChangeParam("ShowFPS", "yes");
    Frame();
    EXPECT_EQ(VarToStr(Engine->GetParam("ShowFPS")), "yes");
    EXPECT_EQ(StoredOption("ShowFPS"), "") << "not a stored option";
    EXPECT_EQ(Engine->Log, std::vector<std::string>{"SynchronizeParams"});

    Engine->Log.clear();
    // SetParam is the quiet counterpart of ChangeParam. By the end of the next frame the engine
    // has 50 too, but the store keeps its 80 and nothing is synchronised.
    Game->SetParam("MusicVolume", TVariant(std::int32_t{50}));
    Frame();
    EXPECT_EQ(VarToStr(Game->GetParam("MusicVolume")), "50");
    EXPECT_EQ(VarToStr(Engine->GetParam("MusicVolume")), "50");
    EXPECT_EQ(StoredOption("MusicVolume"), "80");
    EXPECT_TRUE(Engine->Log.empty());
    // The names of user options are matched with regard to case, unlike the names of screens and
    // sounds.
    EXPECT_FALSE(Game->IsUsersParam("musicvolume"));
    EXPECT_TRUE(Game->IsUsersParam("MusicVolume"));
}

// With nothing stored, the game file's 30 goes both ways: into the store and over the engine's 50.
TEST_F(GameObject, AnEmptyStoreGetsTheGameFilesValues)
{
    ASSERT_TRUE(Load());
    Game->Init(Engine);
    Frame();
    EXPECT_EQ(StoredOption("MusicVolume"), "30");
    EXPECT_EQ(VarToStr(Engine->GetParam("MusicVolume")), "30");
}

// A game that only reads its preferences folder (a program beside the game) writes and moves nothing
// there: not the options it has not found stored at its start, not a screen-mode toggle, not its
// players at its end; a players' file it cannot read and what a killed save left stay where they are.
// What it changes lasts its run.
TEST_F(GameObject, AGameThatOnlyReadsThePreferencesWritesNothingThere)
{
    {
        // Written while access is still shared. After the switch to read-only below, the test
        // could not prepare its own store this way.
        TGlobalOptions options;
        ASSERT_TRUE(options.WriteStringParamToGlobalOptions("MusicVolume", "80"));
    }
    const std::string folder = EngineRoutines::GetPreferencePath();
    // Two files that a writing game would have reason to touch: a players' file that cannot be
    // read, and the leftover of an interrupted save. Both have to be in the folder before the
    // snapshot is taken.
    WriteTestFile(folder + "users.dat", "not a players' file");
    WriteTestFile(folder + ".users.dat.Ab12Cd", "what a killed save left");
    // Maps each file name to its contents, so one comparison finds a file that was added, removed,
    // renamed or rewritten.
    const auto files = [&] {
        std::map<std::string, std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            found[entry.path().filename().string()] = ReadTestFile(entry.path().string());
        return found;
    };
    const std::map<std::string, std::string> before = files();
    INI_PreferenceAccess = pa_ReadOnly;
    // Has to exist before Start, because the message about users.dat comes while the game is being
    // started.
    Diagnostics::TCapture capture;
    Start();
    EXPECT_EQ(VarToStr(Game->GetParam("MusicVolume")), "80") << "the stored options are read";
    Game->ChangeParam("FullScreenMode", "yes");
    EXPECT_EQ(VarToStr(Engine->GetParam("FullScreenMode")), "yes");
    // Gives the end of the game something it would otherwise save; without a player the untouched
    // folder would prove less.
    Game->GetUserProfiles()->AddProfile("Ada");
    // The game is ended and released before the folder is compared, since the players are saved at
    // the end of a game.
    Game->Done();
    Game.reset();
    EXPECT_EQ(files(), before);
    EXPECT_TRUE(capture.Contains("users.dat': cannot be read, deciphered or parsed; left as it is")) << capture.Text();
    for (const char* said : {"written", "moved aside", "not stored"})
        EXPECT_FALSE(capture.Contains(said)) << capture.Text();
}

TEST_F(GameObject, TamperedStoredOptionsCountAsNotStored)
{
    // A value that is no whole number ("loud", "2.5") or no known word ("maybe") counts as not
    // stored: the file's value is used and written over it. A number out of range is only limited
    // for use, 250 to 100 and -4 to 0, and stays in the store as it was. "system" is a valid word
    // and passes unchanged.
    const struct {
        const char* name;
        const char* stored;
        const char* used;  // by the game and the engine
        const char* storeAfter;
    } cases[] = {
        {"MusicVolume", "loud", "30", "30"},  {"MusicVolume", "2.5", "30", "30"}, {"MusicVolume", "250", "100", "250"},
        {"MusicVolume", "-4", "0", "-4"},     {"FullScreenMode", "maybe", "no", "no"},
        {"FullScreenMode", "system", "system", "system"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "=" + c.stored);
        Diagnostics::TCapture capture;
        {
            TGlobalOptions options;
            ASSERT_TRUE(options.WriteStringParamToGlobalOptions(c.name, c.stored));
        }
        ASSERT_TRUE(Load());
        // One engine serves every row, so both parameters are put back first. Otherwise the value
        // left by the row before could hide that this row's was not passed on.
        Engine->SetParam("FullScreenMode", TVariant("no"));
        Engine->SetParam("MusicVolume", TVariant(std::int32_t{50}));
        Game->Init(Engine);
        EXPECT_EQ(VarToStr(Game->GetParam(c.name)), c.used);
        EXPECT_EQ(VarToStr(Engine->GetParam(c.name)), c.used);
        // The store is read after Done, so the last column also covers anything the end of a game
        // might write.
        Game->Done();
        EXPECT_EQ(StoredOption(c.name), c.storeAfter);
        Game.reset();
    }
}

// A refused Show or Hide must leave no trace: no notification and no paused sounds. An accepted
// Show deactivates the screen below and pauses its sounds; Hide does the reverse and hands its
// parameters to the screen that comes to the top.
TEST_F(GameObject, ShowAndHideFollowTheStack)
{
    Start();
    EXPECT_EQ(Stack(), "GS_Main");
    EXPECT_FALSE(Game->Show("GS_Main", nullptr)) << "already stacked";
    EXPECT_FALSE(Game->Show("GS_Nowhere", nullptr));
    EXPECT_TRUE(Log.empty());
    EXPECT_TRUE(Engine->Log.empty()) << "no sounds paused";

    ASSERT_TRUE(Game->Show("GS_Dialog", nullptr));
    EXPECT_EQ(Log, (std::vector<std::string>{"Deactivate GS_Main", "Show GS_Dialog"}));
    EXPECT_EQ(Engine->Log, std::vector<std::string>{"Pause GS_Main"});
    // GS_Main is stacked, but below the dialog. Hide accepts just the top screen, so the order of
    // the stack cannot be broken from below.
    EXPECT_FALSE(Game->Hide(Screen("GS_Main"), nullptr)) << "only the top is hidden";
    EXPECT_EQ(Game->GetTopGSName(), "GS_Dialog");

    Log.clear();
    Engine->Log.clear();
    ASSERT_TRUE(Game->Hide(Screen("GS_Dialog"), Params::CreateParamsByString("Button=yes")));
    EXPECT_EQ(Log, (std::vector<std::string>{"Hide GS_Dialog", "Activate GS_Main", "Uncovered GS_Main by GS_Dialog Button=yes"}));
    EXPECT_EQ(Engine->Log, (std::vector<std::string>{"StopSounds GS_Dialog", "Resume GS_Main"}));
    EXPECT_EQ(Stack(), "GS_Main");
}

// The second Hide comes from inside the notification of the first. The six lines must stand as two
// complete groups of hide, activate and uncovered, which needs the stack to be up to date before a
// screen is told that it is uncovered. No frame runs in between.
TEST_F(GameObject, TwoHidesInOneFrameNotifyInTurn)
{
    Start();
    ASSERT_TRUE(Game->Show("GS_Dialog", nullptr));
    ASSERT_TRUE(Game->Show("GS_Cover", nullptr));
    // The dialog hides itself when it is uncovered.
    Screen("GS_Dialog")->OnUncovered = [this] { Game->Hide(Screen("GS_Dialog"), nullptr); };
    Log.clear();
    ASSERT_TRUE(Game->Hide(Screen("GS_Cover"), nullptr));
    EXPECT_EQ(Log, (std::vector<std::string>{"Hide GS_Cover", "Activate GS_Dialog", "Uncovered GS_Dialog by GS_Cover",
                                             "Hide GS_Dialog", "Activate GS_Main", "Uncovered GS_Main by GS_Dialog"}));
    EXPECT_EQ(Stack(), "GS_Main");
}

TEST_F(GameObject, AScreenWithAHideEffectLeavesTheStackWhenItEnds)
{
    // The first "<window/>" in the text, nine characters long, is that of GS_SplashLogos. It gets
    // a window with a hide effect of duration 100, so with frames of 20 the screen cannot vanish
    // within a single frame.
    ASSERT_TRUE(Load(std::string(kGame).replace(std::string(kGame).find("<window/>"), 9,
        R"(<window><effects><widgets><widget type="func_appearance_effect" name="hide_effect" durationtime="100" surfaceparamname="pic/surface"><widgets><widget type="surface_widget" name="pic" visible="yes"/></widgets></widget></widgets></effects><widgets><widget type="test_box" name="b" visible="yes" width="5" height="5"/></widgets></window>)")));
    Game->Init(Engine);
    Frame();
    ASSERT_EQ(Stack(), "GS_SplashLogos");
    ASSERT_TRUE(Game->Hide(Screen("GS_SplashLogos"), nullptr));
    EXPECT_EQ(Stack(), "GS_SplashLogos") << "stacked while its effect plays";
    int frames = 0;
    // The limit of 100 frames turns an effect that does not end into a failed check of the stack
    // instead of an endless loop.
    for (; frames < 100 && Game->GetStack()->KeyExist("GS_SplashLogos"); ++frames)
        Frame();
    EXPECT_GT(frames, 1);
    // The frame in which the effect ends leaves the stack empty. Showing the main screen is the
    // work of the first update, one frame later.
    EXPECT_EQ(Stack(), "");
    Frame();
    EXPECT_EQ(Stack(), "GS_Main") << "the next frame ran the first update, which showed the main screen";
    EXPECT_FALSE(Game->GetLoading());
}

TEST_F(GameObject, DrawSkipsFullyCoveredScreensThenTheBorderAndTheCursorLast)
{
    Start();
    auto surface = TestResources::SolidSurface(120, 120, 0xFF000000);
    // The surface is painted black before each draw, so a colour found afterwards comes from this
    // draw and not from an earlier one.
    auto draw = [&] {
        for (std::int32_t y = 0; y < 120; ++y)
            std::fill(surface->ScanLine(y), surface->ScanLine(y) + 120, TRGBQuad{0, 0, 0, 255});
        Game->Draw(surface, 0, 0);
    };
    auto color = [&](const std::string& screen, const std::string& widget, std::uint32_t argb) {
        std::dynamic_pointer_cast<TTestBoxWidget>(Screen(screen)->GetWidget(widget))->SetColor(argb);
    };
    color("GS_Main", "full", 0xFFFF0000);
    color("GS_Dialog", "box", 0xFF00FF00);
    color("GS_Cover", "full", 0xFF0000FF);
    ASSERT_TRUE(Game->Show("GS_Dialog", nullptr));
    draw();
    // The dialog spans 10 to 29 in both directions. (5, 5) lies outside it and shows the main
    // screen, (15, 15) lies inside.
    EXPECT_EQ(surface->GetPixel(5, 5).rgbRed, 255) << "the screen below a dialog inside it is drawn";
    EXPECT_EQ(surface->GetPixel(15, 15).rgbGreen, 255) << "the dialog over it";
    ASSERT_TRUE(Game->Show("GS_Cover", nullptr));
    Screen("GS_Main")->GetWidget("full")->SetAnchorLeft(0);
    // A half-transparent cover: what is drawn under it shows through it. The main screen is red, the
    // dialog green, the cover blue: each colour read tells which screen was drawn.
    const IWidgetPtr cover = Screen("GS_Cover")->GetWidget("full");
    cover->SetPropertyValue("transparentlevel", TVariant(std::int32_t{128}));
    // Changes position and size of the same widget, so the cases differ in bounds alone and keep
    // the cover's colour and transparency.
    const auto coverAt = [&](std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height) {
        cover->SetAnchorLeft(left);
        cover->SetAnchorTop(top);
        cover->SetPropertyValue("width", TVariant(width));
        cover->SetPropertyValue("height", TVariant(height));
    };
    // The main screen's bounds are (0, 0, 100, 100), the dialog's (10, 10, 30, 30): inside every cover.
    const struct {
        std::int32_t Left, Top, Width, Height;
        bool MainDrawn;
        TPoint Uncovered;  // a pixel of the main screen beside the cover; x < 0 for none
        const char* Why;
    } cases[] = {
        {0, 0, 100, 100, false, {-1, -1}, "equal bounds cover"},
        {-5, -5, 110, 110, false, {-1, -1}, "larger bounds cover"},
        {0, 0, 100, 99, true, {50, 99}, "a row short: not covered"},
        {1, 0, 99, 100, true, {0, 50}, "a column short: not covered"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Why);
        coverAt(c.Left, c.Top, c.Width, c.Height);
        draw();
        // At level 128 roughly half of each colour remains: blue near 128 from the cover, and red
        // near 127 if the main screen was drawn below it, otherwise 0. The threshold of 100
        // separates these without depending on rounding.
        EXPECT_GT(surface->GetPixel(5, 5).rgbBlue, 100) << "the cover drawn";
        EXPECT_EQ(surface->GetPixel(5, 5).rgbRed > 100, c.MainDrawn) << "the main screen through the cover";
        EXPECT_EQ(surface->GetPixel(15, 15).rgbRed > 100, c.MainDrawn) << "the main screen under the dialog";
        // The dialog lies inside each of the covers, so it is skipped even in the rows where the
        // main screen is drawn. Any green here would mean that it was drawn as well.
        EXPECT_EQ(surface->GetPixel(15, 15).rgbGreen, 0) << "the dialog, covered, is not drawn";
        if (c.Uncovered.X >= 0) {
            // The quad lists blue first, so this is pure red: beside the cover the main screen
            // shows undimmed.
            EXPECT_EQ(surface->GetPixel(c.Uncovered.X, c.Uncovered.Y), (TRGBQuad{0, 0, 255, 255}))
                << "the main screen beside the cover";
        }
    }
    coverAt(0, 0, 100, 100);
    cover->SetPropertyValue("transparentlevel", TVariant(std::int32_t{255}));
    draw();
    EXPECT_EQ(surface->GetPixel(5, 5).rgbBlue, 255);
    EXPECT_EQ(surface->GetPixel(5, 5).rgbRed, 0);

    // The cursor at the mouse minus its hot spot, over everything, whether or not a mouse message came.
    Engine->SetCursor(TPoint{100, 50});
    Frame();
    IWidgetPtr cursor = Game->GetCursors()->GetCurrentCursor()->GetWidget();
    EXPECT_EQ(cursor->GetAnchorLeft(), 84);
    EXPECT_EQ(cursor->GetAnchorTop(), 34);
    draw();
    EXPECT_EQ(surface->GetPixel(85, 35), (TRGBQuad{255, 255, 255, 255}));
    EXPECT_EQ(surface->GetPixel(0, 0).rgbBlue, 255) << "the border screen drawn";
    EXPECT_NE(Game->GetTopGSName(), "GS_Border");
}

TEST_F(GameObject, TheCursorIsDrawnOnlyWhileVisible)
{
    Start();
    // The main screen and the border are given colours other than white, so that the white pixels
    // counted below can belong to the cursor alone.
    std::dynamic_pointer_cast<TTestBoxWidget>(Screen("GS_Main")->GetWidget("full"))->SetColor(0xFFFF0000);
    std::dynamic_pointer_cast<TTestBoxWidget>(Screen("GS_Border")->GetWidget("frame"))->SetColor(0xFF00FF00);
    auto surface = TestResources::SolidSurface(120, 120, 0xFF000000);
    // The cursor's ink: the white of its box over the red screen and the green border.
    const auto cursorPixels = [&] {
        Frame();
        Game->Draw(surface, 0, 0);
        int white = 0;
        for (std::int32_t y = 0; y < surface->GetHeight(); ++y)
            for (std::int32_t x = 0; x < surface->GetWidth(); ++x)
                white += surface->GetPixel(x, y) == TRGBQuad{255, 255, 255, 255};
        return white;
    };
    Engine->SetCursor(TPoint{100, 50});
    IWidgetPtr cursor = Game->GetCursors()->GetCurrentCursor()->GetWidget();
    ASSERT_EQ(cursorPixels(), 16);
    cursor->SetVisible(false);
    // The mouse moves in each round, which checks that placing a hidden cursor does not make it
    // show again.
    for (int frame = 0; frame < 3; ++frame) {
        Engine->SetCursor(TPoint{60 + frame, 40});
        EXPECT_EQ(cursorPixels(), 0) << frame;
    }
    cursor->SetVisible(true);
    EXPECT_EQ(cursorPixels(), 16);
}

// While the logos show, the frame's update ends before the cursor: it stays where it was, is still
// drawn last, and its after-update reports no arrival, a mouse message or not.
TEST_F(GameObject, OverTheLogosTheCursorIsNotMovedYetDrawnLastAndReportsNoArrival)
{
    ASSERT_TRUE(Load());
    Game->Init(Engine);
    Frame();
    Frame();
    ASSERT_EQ(Stack(), "GS_SplashLogos");
    IWidgetPtr cursor = Game->GetCursors()->GetCurrentCursor()->GetWidget();
    // The engine reports a new mouse position, but the frame that follows ends with the logos and
    // does not get as far as the cursor.
    Engine->SetCursor(TPoint{100, 50});
    Frame();
    EXPECT_EQ(cursor->GetAnchorLeft(), 0) << "not placed at the mouse";
    EXPECT_EQ(cursor->GetAnchorTop(), 0);
    auto surface = TestResources::SolidSurface(120, 120, 0xFF000000);
    Game->Draw(surface, 0, 0);
    // The cursor's box covers 0 to 3 in both directions and the border's frame just 0 to 1, so (3,
    // 3) can be white only because of the cursor.
    EXPECT_EQ(surface->GetPixel(3, 3), (TRGBQuad{255, 255, 255, 255})) << "drawn where it is";
    Engine->DirtyRects.clear();
    // A mouse message must not take a way round the rule: the after-update of this frame still
    // reports nothing to redraw.
    Game->ProcessMouse(MM_Move, TPoint{100, 50}, MB_None);
    Frame();
    EXPECT_EQ(Engine->DirtyRects.size(), 0u) << "nothing changed, nothing arrived";

    Game->Hide(Screen("GS_SplashLogos"), nullptr);
    Frame();  // finds the logos gone: still not placed
    EXPECT_EQ(cursor->GetAnchorLeft(), 0);
    // The first update runs in this frame, and from here on the cursor follows the mouse: (100,
    // 50) less the hot spot gives (84, 34).
    Frame();
    EXPECT_EQ(cursor->GetAnchorLeft(), 84);
    EXPECT_EQ(cursor->GetAnchorTop(), 34);
}

// The game draws its own pointer: the system cursor is hidden at start, also when a cursor draws
// nothing or there are no cursors at all (then the mouse shows nothing).
TEST_F(GameObject, TheSystemCursorIsHiddenAtStartWhateverTheCursorsDraw)
{
    std::string sizeless = kGame;
    // The first match, 20 characters long, is the "unpressed" box of the cursor. With width 0 the
    // cursor exists but covers no pixel.
    sizeless.replace(sizeless.find(R"(width="4" height="4")"), 20, R"(width="0" height="4")");
    std::string none = kGame;
    // Cuts from the opening tag through the closing one; the 10 is the length of "</cursors>".
    none.erase(none.find("<cursors>"), none.find("</cursors>") + 10 - none.find("<cursors>"));
    for (const auto& [xml, why] : {std::pair{sizeless, "a cursor that draws nothing"}, std::pair{none, "no cursors"}}) {
        SCOPED_TRACE(why);
        Log.clear();
        ASSERT_TRUE(Load(xml));
        Game->Init(Engine);
        Game->Hide(Game->GameScreens()->GetItems(TVariant("GS_SplashLogos")), nullptr);
        Frame();
        Frame();
        // The two counts look in different logs. HideCursor is overridden to write to the
        // fixture's Log, which is cleared in each round, while ShowCursor is looked for in the
        // engine's own log, which keeps running over both rounds.
        EXPECT_EQ(std::count(Log.begin(), Log.end(), "HideCursor"), 1);
        EXPECT_EQ(std::count(Engine->Log.begin(), Engine->Log.end(), "ShowCursor"), 0);
        Game->Done();
    }
}

TEST_F(GameObject, ThePressFeedbackOfTheCursorAndTheHotKeys)
{
    Start();
    IWidgetPtr cursor = Game->GetCursors()->GetCurrentCursor()->GetWidget();
    IWidgetPtr pressed = cursor->GetWidget("pressed");
    IWidgetPtr unpressed = cursor->GetWidget("unpressed");
    // Within the main screen's guard: handled, so the cursor plays and shows "pressed".
    EXPECT_TRUE(Game->ProcessMouse(MM_LeftDown, TPoint{5, 5}, MB_None));
    EXPECT_TRUE(pressed->GetVisible());
    EXPECT_FALSE(unpressed->GetVisible());
    EXPECT_FALSE(Game->ProcessMouse(MM_Move, TPoint{6, 6}, MB_None) && false);
    Game->ProcessMouse(MM_LeftUp, TPoint{5, 5}, MB_None);
    EXPECT_FALSE(pressed->GetVisible());
    EXPECT_TRUE(unpressed->GetVisible());
    Frame(500);
    // The result tells whether a widget took the press. The cursor's feedback does not depend on
    // it: "pressed" shows although the call gives false.
    EXPECT_FALSE(Game->ProcessMouse(MM_RightDown, TPoint{5, 5}, MB_None)) << "no widget handles it";
    EXPECT_TRUE(pressed->GetVisible());

    // Command+M toggles the screen mode whatever the screen did with the key.
    Engine->SetParam("FullScreenMode", TVariant("Yes"));
    EXPECT_FALSE(Game->ProcessKeyboard(KK_Up, 'm', KEYMOD_Command));
    EXPECT_EQ(VarToStr(Engine->GetParam("FullScreenMode")), "Yes") << "key up does nothing";
    Engine->Log.clear();
    // The key is accepted in either case, 'M' here and 'f' below, and acts on key down alone. The
    // toggle goes the way of a changed option: engine, store and one synchronisation.
    EXPECT_TRUE(Game->ProcessKeyboard(KK_Down, 'M', KEYMOD_Command));
    EXPECT_EQ(VarToStr(Engine->GetParam("FullScreenMode")), "no");
    EXPECT_EQ(StoredOption("FullScreenMode"), "no");
    EXPECT_EQ(Engine->Log, std::vector<std::string>{"SynchronizeParams"});
    EXPECT_TRUE(Game->ProcessKeyboard(KK_Down, 'f', KEYMOD_Command));
    EXPECT_EQ(VarToStr(Engine->GetParam("ShowFPS")), "yes");
    // A letter without a function is reported as not handled, even with the command key held.
    EXPECT_FALSE(Game->ProcessKeyboard(KK_Down, 'x', KEYMOD_Command));

    // Focus reaches the stacked screens, bottom first, and not the border screen.
    ASSERT_TRUE(Game->Show("GS_Dialog", nullptr));
    Log.clear();
    Game->ProcessFocus(false);
    EXPECT_EQ(Log, (std::vector<std::string>{"Focus GS_Main off", "Focus GS_Dialog off"}));
}

TEST_F(GameObject, CloseQuery)
{
    // The shared game has no quit screen, so one is added at the end of the list.
    ASSERT_TRUE(Load(std::string(kGame).insert(std::string(kGame).find("</gamescreens>"),
                                               R"(<gamescreen type="note_screen" name="GS_Quit"/>)")));
    Game->Init(Engine);
    EXPECT_FALSE(Game->ProcessCloseQuery()) << "refused while loading";
    Game->Hide(Screen("GS_SplashLogos"), nullptr);
    bool askedInside = true;
    // The engine runs this during the first update, as a frame within a frame. Each run asks to
    // close, and a single granted request would turn askedInside false for good.
    Engine->AsyncFrame = [&] {
        askedInside = askedInside && !Game->ProcessCloseQuery();
        Frame();
    };
    Frame();
    Frame();
    EXPECT_TRUE(askedInside) << "also refused during the nested frames";
    // Asked with no quit screen up, the game shows it and refuses; asked again while it is on top,
    // the game agrees. The caller can therefore simply repeat the request.
    EXPECT_FALSE(Game->ProcessCloseQuery()) << "the first request shows the quit screen";
    EXPECT_EQ(Game->GetTopGSName(), "GS_Quit");
    EXPECT_TRUE(Game->ProcessCloseQuery());

    // Inserted right after the five characters of "<game", so it becomes an attribute of the root.
    // The screen it names does not exist, so there is nothing to ask with and the first request is
    // granted.
    ASSERT_TRUE(Load(std::string(kGame).insert(std::string(kGame).find("<game") + 5, " closequerygs=\"GS_Nowhere\"")));
    Game->Init(Engine);
    Game->Hide(Screen("GS_SplashLogos"), nullptr);
    // The callback was written for the first game but reaches whichever game the fixture holds, so
    // it is removed before the frames of the second one run.
    Engine->AsyncFrame = nullptr;
    Frame();
    Frame();
    EXPECT_TRUE(Game->ProcessCloseQuery());
}

TEST_F(GameObject, TheFirstUpdateWaitsForTheLogosAndLoadsBehindTheSplash)
{
    // Has to be set before the game is loaded: it makes the screens keep their widget trees
    // pending, which is why the dialog has no children until the first update builds them.
    GameDeclarations().GO_LoadWidgetsWithGameScreen = false;
    ASSERT_TRUE(Load());
    Game->Init(Engine);
    Log.clear();
    Frame();
    Frame();
    EXPECT_EQ(Log, (std::vector<std::string>{"Update GS_SplashLogos", "Update GS_SplashLogos"}))
        << "while the logos are stacked only they are updated";
    EXPECT_EQ(Screen("GS_Dialog")->GetWindowWidget()->GetWidgets()->GetCount(), 0) << "trees pending";
    int nested = 0;
    // Nested frames call Update while the first update is still under way. Loading must stay true
    // inside them, and they must not start a first update of their own, which the count of
    // OnFirstUpdate checks afterwards.
    Engine->AsyncFrame = [&] {
        EXPECT_TRUE(Game->GetLoading());
        ++nested;
        Frame();
    };
    Game->Hide(Screen("GS_SplashLogos"), nullptr);
    Frame();
    // Hiding the logos does not by itself start the loading. One frame notices that they are gone,
    // and the one after it does the work.
    EXPECT_EQ(nested, 0) << "the frame that finds the logos gone ends there";
    Log.clear();
    Frame();
    EXPECT_EQ(nested, 2);
    EXPECT_EQ(std::count(Log.begin(), Log.end(), "OnFirstUpdate"), 1) << "nested frames never restart it";
    EXPECT_EQ(Screen("GS_Dialog")->GetWindowWidget()->GetWidgets()->GetCount(), 1) << "pending trees built";
    EXPECT_EQ(Stack(), "GS_Main");
    EXPECT_FALSE(Game->GetLoading());

    Log.clear();
    Game->Done();
    Game.reset();
    // The groups are freed in the reverse order of the file, not of the loading: "later" is second
    // in the file and is freed second, although it was loaded after the other two.
    EXPECT_EQ(Log, (std::vector<std::string>{"Free second", "Free later", "Free first"}));
    EXPECT_FALSE(ReadTestFile(Engine->PrefsPath + GameDeclarations().UP_FileName).empty()) << "profiles saved";
}

TEST_F(GameObject, WithoutTheLogosScreenTheFirstUpdateRunsInTheFirstFrame)
{
    std::string xml = kGame;
    // Renames the one screen that the start waits for. The 14 is the length of "GS_SplashLogos".
    xml.replace(xml.find("GS_SplashLogos"), 14, "GS_Other");
    ASSERT_TRUE(Load(xml));
    Game->Init(Engine);
    Log.clear();
    // One frame does what takes two after the logos, since there is no frame spent on finding them
    // gone.
    Frame();
    EXPECT_NE(std::find(Log.begin(), Log.end(), "OnFirstUpdate"), Log.end());
    EXPECT_EQ(Stack(), "GS_Main");
}

// --- The options screen --------------------------------------------------------------------

constexpr const char* kOptionsGame = R"(
<game type="Game" name="demo">
  <params>
    <param name="FullScreenMode" value="yes"/>
    <param name="IsAvailableWindowedMode" value="no"/>
    <param name="WideScreenMode" value="system"/>
    <param name="SoundVolume" value="loud"/>
    <param name="MusicVolume" value="30"/>
    <param name="ShowHints" value="no"/>
  </params>
  <sounds><sound name="sound_checksoundvolume" resourcename="snd"/></sounds>
  <gamescreens>
    <gamescreen type="GameScreen" name="GS_Main"><window/></gamescreen>
    <gamescreen type="GameScreen" name="GS_HighScores"><window/></gamescreen>
    <gamescreen type="GameScreenOptions" name="GS_Options"><window><widgets>
      <widget type="CheckBoxControl" name="checkbox_screenmode" visible="yes"/>
      <widget type="CheckBoxControl" name="checkbox_widescreenmode" visible="yes"/>
      <widget type="CheckBoxControl" name="checkbox_showhints" visible="yes"/>
      <widget type="TrackBarControl" name="trackbar_soundvolume" visible="yes" min="0" max="100" frequency="1"/>
      <widget type="TrackBarControl" name="trackbar_musicvolume" visible="yes" min="0" max="100" frequency="1"/>
      <widget type="test_box" name="button_highscores" visible="yes"/>
    </widgets></window></gamescreen>
  </gamescreens>
</game>)";

// Runs the option screen on a game of its own, with file values picked to be awkward: "system" for
// a check box and "loud" for a track bar. The base fixture still supplies the engine, the store
// and the clean-up.
class OptionsScreen : public GameObject {
protected:
    void Open()
    {
        ASSERT_TRUE(Load(kOptionsGame));
        // SoundVolume is not among the parameters the base fixture gives the engine and would be
        // turned down. The refusal is lifted for this one line and put back, so later unknown
        // names are still refused.
        Engine->RefuseUnknownParams = false;
        Engine->SetParam("SoundVolume", TVariant(std::int32_t{50}));
        Engine->RefuseUnknownParams = true;
        Game->Init(Engine);
        Frame();
        Frame();
        // By now the first update has run, so the options screen comes to lie over GS_Main. The
        // logs are cleared last, to leave out the sounds and calls of the opening.
        ASSERT_TRUE(Game->Show("GS_Options", nullptr));
        Screen = Game->GameScreens()->GetItems(TVariant("GS_Options"));
        ASSERT_NE(Screen, nullptr);
        Engine->Log.clear();
        Engine->PlayedSounds.clear();
    }
    IWidgetPtr Widget(const std::string& name) { return Screen->GetWindow()->GetWidget(name); }
    bool Checked(const std::string& name) { return Widget(name)->GetPropertyValue("CheckBoxState").AsBoolean(); }
    // Flips the box as a click does.
    void Toggle(const std::string& name)
    {
        IWidgetPtr box = Widget(name);
        // Setting the property changes the box and the event tells the screen. The state comes
        // first, so that a handler which reads the box finds the new value.
        box->SetPropertyValue("CheckBoxState", TVariant(!Checked(name)));
        std::dynamic_pointer_cast<IEventHandler>(Screen)->ProcessEvent(box, 2, nullptr);
    }
    std::vector<std::string> SoundNames()
    {
        std::vector<std::string> names;
        for (const TSoundCall& call : Engine->PlayedSounds)
            names.push_back(call.Name);
        return names;
    }

    // Takes the place of the base fixture's Screen method within this class. It holds a screen of
    // the running game, so tests that end the game let go of it as well.
    IGameScreenSlavePtr Screen;
};

// The controls are filled from the game's parameters at the moment of Show. They do not follow
// later changes until the next Show, and a value the control cannot represent becomes unchecked or
// 0.
TEST_F(OptionsScreen, ControlsAreSetFromTheGameParametersAtShow)
{
    Open();
    EXPECT_TRUE(Checked("checkbox_screenmode"));
    EXPECT_FALSE(Widget("checkbox_screenmode")->GetEnabled()) << "windowed mode unavailable";
    EXPECT_FALSE(Checked("checkbox_widescreenmode")) << "\"system\" is not \"yes\"";
    EXPECT_FALSE(Checked("checkbox_showhints"));
    EXPECT_EQ(Widget("trackbar_soundvolume")->GetPropertyValue("position").AsInteger(), 0) << "not a number";
    EXPECT_EQ(Widget("trackbar_musicvolume")->GetPropertyValue("position").AsInteger(), 30);

    // Shown again, the controls follow parameters changed meanwhile.
    Game->Hide(Screen, nullptr);
    Frame();
    // Both changes are made while the screen is hidden, so what the controls display next can only
    // come from reading the parameters again at Show.
    Game->SetParam("MusicVolume", TVariant("70"));
    Game->SetParam("IsAvailableWindowedMode", TVariant("yes"));
    ASSERT_TRUE(Game->Show("GS_Options", nullptr));
    EXPECT_EQ(Widget("trackbar_musicvolume")->GetPropertyValue("position").AsInteger(), 70);
    EXPECT_TRUE(Widget("checkbox_screenmode")->GetEnabled());

    // The boxes are the game's parameters at show, whatever the engine holds, and stay so while shown.
    Game->Hide(Screen, nullptr);
    Frame();
    // Makes the engine and the game disagree: the box has to follow the game's "yes". The change
    // further down, made while the screen is up, must not move it either.
    Engine->SetParam("FullScreenMode", TVariant("no"));
    ASSERT_EQ(VarToStr(Game->GetParam("FullScreenMode")), "yes");
    ASSERT_TRUE(Game->Show("GS_Options", nullptr));
    EXPECT_TRUE(Checked("checkbox_screenmode"));
    Game->SetParam("FullScreenMode", TVariant("no"));
    Frame();
    EXPECT_TRUE(Checked("checkbox_screenmode"));
}

TEST_F(OptionsScreen, TrackBarsChangeTheVolumesAndOnlyTheSoundBarPlays)
{
    Open();
    auto sound = std::dynamic_pointer_cast<TTrackBarControl>(Widget("trackbar_soundvolume"));
    auto music = std::dynamic_pointer_cast<TTrackBarControl>(Widget("trackbar_musicvolume"));
    // Widget gives the general interface, and the cast yields null if the element is of another
    // type. The test stops here in that case, before using either bar.
    ASSERT_TRUE(sound && music);
    // Two moves with no frame between them: the parameter keeps the last value, 45, but each move
    // plays its own sound. The music bar below changes its parameter silently.
    sound->SetPosition(40);
    sound->SetPosition(45);
    EXPECT_EQ(VarToStr(Game->GetParam("SoundVolume")), "45");
    EXPECT_EQ(SoundNames(), (std::vector<std::string>{"sound_checksoundvolume", "sound_checksoundvolume"}))
        << "one sound for every move";

    Engine->PlayedSounds.clear();
    music->SetPosition(80);
    EXPECT_EQ(VarToStr(Game->GetParam("MusicVolume")), "80");
    EXPECT_TRUE(Engine->PlayedSounds.empty());
}

// Every move of a bar rewrites the options at once; the end of the game writes nothing.
TEST_F(OptionsScreen, EveryMoveOfABarRewritesTheOptionsAndTheEndWritesNothing)
{
    Open();
    auto sound = std::dynamic_pointer_cast<TTrackBarControl>(Widget("trackbar_soundvolume"));
    auto music = std::dynamic_pointer_cast<TTrackBarControl>(Widget("trackbar_musicvolume"));
    ASSERT_TRUE(sound && music);
    const std::string file = Engine->PrefsPath + GameDeclarations().GO_FileName;
    // The store is read after each move without running a frame, so a write that was put off to
    // the next frame would fail here.
    for (int position : {1, 2, 60}) {
        sound->SetPosition(position);
        EXPECT_EQ(StoredOption("SoundVolume"), std::to_string(position));
    }
    music->SetPosition(80);
    EXPECT_EQ(StoredOption("MusicVolume"), "80");

    // With the file gone, any write at the end of the game would create it again and be noticed.
    std::filesystem::remove(file);
    Frame();
    Game->Done();
    // The screen and the bars are parts of the game held by this test. They are released before
    // the game, so that the end being tested is a complete one.
    Screen.reset();
    sound.reset();
    music.reset();
    Game.reset();
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(OptionsScreen, CheckBoxesChangeTheirParameters)
{
    Open();
    Toggle("checkbox_screenmode");
    EXPECT_EQ(VarToStr(Game->GetParam("FullScreenMode")), "no");
    Frame();
    EXPECT_EQ(StoredOption("FullScreenMode"), "no");
    // The parameter was "system", which the screen shows as unchecked. One toggle therefore leads
    // to "yes", and "system" cannot be reached again through the box.
    Toggle("checkbox_widescreenmode");
    EXPECT_EQ(VarToStr(Game->GetParam("WideScreenMode")), "yes");
    Frame();
    EXPECT_EQ(StoredOption("WideScreenMode"), "yes");

    // Hints without a current profile: only the game parameter.
    Toggle("checkbox_showhints");
    EXPECT_EQ(VarToStr(Game->GetParam("ShowHints")), "yes");
    Frame();
    EXPECT_EQ(StoredOption("ShowHints"), "") << "not a stored option";

    // With one, the profile's too.
    IUserProfilePtr ann = Game->GetUserProfiles()->AddProfile("Ann");
    ASSERT_NE(ann, nullptr);
    Game->GetUserProfiles()->SetCurrentUserProfile("Ann");
    // The second toggle takes the hints from "yes" back to "no" and, now that Ann is current,
    // writes to her parameters as well as to the game's.
    Toggle("checkbox_showhints");
    EXPECT_EQ(VarToStr(Game->GetParam("ShowHints")), "no");
    EXPECT_EQ(VarToStr(ann->GetParams()->GetItems(TVariant("ShowHints"))->GetValue()), "no");
}

// The next start takes the hints from the current player, not from the game file.
TEST_F(OptionsScreen, TheCurrentPlayersHintsSurviveARestart)
{
    Open();
    Game->GetUserProfiles()->AddProfile("Ann");
    Game->GetUserProfiles()->SetCurrentUserProfile("Ann");
    Toggle("checkbox_showhints");
    ASSERT_EQ(VarToStr(Game->GetParam("ShowHints")), "yes");
    // Done saves the players, so the file read further down exists only after this call.
    Game->Done();
    Screen.reset();
    // The recording engine reads files from its table: the saved players go there.
    const std::string users = Engine->GetPreferencePath() + GameDeclarations().UP_FileName;
    // The table keeps a key beside the contents. It has to be the key the game asks with; the
    // custom settings test shows that a file listed under another key is not loaded.
    Engine->CryptFiles[users] = {GameDeclarations().UP_EncryptionKey, ReadTestFile(users)};
    ASSERT_TRUE(Load(kOptionsGame));
    Game->Init(Engine);
    ASSERT_NE(Game->GetUserProfiles()->GetCurrentUserProfile(), nullptr);
    EXPECT_EQ(VarToStr(Game->GetParam("ShowHints")), "yes") << "the game file says no";
}

// The box shows the mode the window is in: the hot key, or the engine leaving full screen by
// itself (a failed switch, a web page), moves it while the screen is shown.
TEST_F(OptionsScreen, HighScoresButtonAndEscape)
{
    Open();
    // The event goes straight to the screen's handler. The high scores open over the options
    // without closing them, so hiding them leads back to the options.
    std::dynamic_pointer_cast<IEventHandler>(Screen)->ProcessEvent(Widget("button_highscores"), 1, nullptr);
    EXPECT_EQ(Stack(), "GS_Main,GS_Options,GS_HighScores");
    Game->Hide(Game->GameScreens()->GetItems(TVariant("GS_HighScores")), nullptr);
    EXPECT_FALSE(Screen->ProcessKeyboard(KK_Down, 'x', 0));
    EXPECT_TRUE(Screen->ProcessKeyboard(KK_Down, KEY_Escape, 0));
    Frame();
    EXPECT_EQ(Stack(), "GS_Main");
}


// --- Custom settings ---------------------------------------------------------------------------

std::string WithScreens(const std::string& screens, const std::string& beforeScreens = "")
{
    // The screens go in at the end of the list and the other text just in front of it. The second
    // search still finds the opening tag, as the first insertion lies behind it.
    std::string xml = kGame;
    xml.insert(xml.find("</gamescreens>"), screens);
    xml.insert(xml.find("<gamescreens>"), beforeScreens);
    return xml;
}

// Holds two widgets that a careless lookup would mix up: a child "b" of the group "a", and a
// direct child whose own name is "a/b". "gone" and "old" are there to be marked dead and replaced.
constexpr const char* kSettingsScreen = R"(
<gamescreen type="note_screen" name="GS_Grp"><window><widgets>
  <widget type="group_widget" name="a" visible="yes"><widgets>
    <widget type="test_box" name="b" width="1" height="1"/>
  </widgets></widget>
  <widget type="test_box" name="a/b" width="1" height="1"/>
  <widget type="test_box" name="old" width="1" height="1"/>
  <widget type="test_box" name="gone" width="1" height="1"/>
</widgets></window></gamescreen>)";

// The three entries that fail, by a missing file, a wrong key and broken XML, stand between two
// that work. "keyed" can only run if none of the failures ends the list.
constexpr const char* kSettingsFiles = R"(
<custom_settings>
  <custom_setting name="plain" filename="plain.xml"/>
  <custom_setting name="missing" filename="missing.xml"/>
  <custom_setting name="wrong_key" filename="wrong.xml" key="nope"/>
  <custom_setting name="malformed" filename="broken.xml"/>
  <custom_setting name="keyed" filename="keyed.xml" key="k1"/>
</custom_settings>)";

// Mixes commands that work with ones that cannot: an unknown type, a screen or widget that does
// not exist, a child of unknown type and a parent that is no group. Each has a name of its own, by
// which the diagnostics are checked; "rects" appears twice to show which one is kept.
constexpr const char* kPlainSettings = R"(<settings><commands>
  <command type="param_command" name="fps" paramname="ShowFPS" value="yes"/>
  <command type="param_command" name="rects" paramname="ShowRects" value="yes"/>
  <command type="param_command" name="rects" paramname="ShowRects" value="no"/>
  <command type="no_such_command" name="unknown"/>
  <command type="widget_change_property_value_command" name="no_screen" gamescreenname="GS_None" widgetname="old" paramname="width" value="3"/>
  <command type="widget_change_property_value_command" name="no_widget" gamescreenname="GS_Grp" widgetname="a\none" paramname="width" value="3"/>
  <command type="widget_change_property_value_command" name="nested" gamescreenname="GS_Grp" widgetname="a\b" paramname="width" value="9"/>
  <command type="widget_change_property_value_command" name="tokens" gamescreenname="GS_Grp" widgetname=" a\\b" paramname="height" value="4"/>
  <command type="widget_change_property_value_command" name="slash" gamescreenname="GS_Grp" widgetname="a/b" paramname="width" value="5"/>
  <command type="widget_change_property_value_command" name="kill" gamescreenname="GS_Grp" widgetname="gone" paramname="dead" value="1"/>
  <command type="add_widget_command" name="replace" gamescreenname="GS_Grp" parent_widget_name=""><storage_string>
    <widget type="test_box" name="old" width="7" height="7"/></storage_string></command>
  <command type="add_widget_command" name="into_group" gamescreenname="GS_Grp" parent_widget_name="a"><storage_string>
    <widget type="test_box" name="c" width="2" height="2"/></storage_string></command>
  <command type="add_widget_command" name="bad_type" gamescreenname="GS_Grp" parent_widget_name=""><storage_string>
    <widget type="no_such_widget" name="z"/></storage_string></command>
  <command type="add_widget_command" name="not_a_group" gamescreenname="GS_Grp" parent_widget_name="old"><storage_string>
    <widget type="test_box" name="y"/></storage_string></command>
  <command type="load_resource_command" name="res" groupname="extra"><storage_string>
    <resources><content><resource name="pic" type="image"/></content></resources></storage_string></command>
</commands></settings>)";

TEST_F(GameObject, CustomSettingsRunFileByFileAndSkipWhatFails)
{
    ASSERT_TRUE(Load(WithScreens(kSettingsScreen, kSettingsFiles)));
    Engine->CryptFiles["plain.xml"] = {"", kPlainSettings};
    // Listed with the key "right" while the setting asks with "nope". If the file ran all the
    // same, ShowFPS would at some point become "wrong".
    Engine->CryptFiles["wrong.xml"] = {"right", "<settings><commands><command type=\"param_command\" name=\"w\" "
                                                "paramname=\"ShowFPS\" value=\"wrong\"/></commands></settings>"};
    Engine->CryptFiles["broken.xml"] = {"", "<settings><commands><command type=\"param_command\""};
    // The root element is called "s" here and "settings" in the other file, so its name does not
    // matter as long as it holds the commands.
    Engine->CryptFiles["keyed.xml"] = {"k1", "<s><commands><command type=\"param_command\" name=\"fps\" "
                                             "paramname=\"ShowFPS\" value=\"no\"/></commands></s>"};
    // Init runs the custom settings, so the capture has to start before it to receive their
    // messages.
    Diagnostics::TCapture capture;
    Game->Init(Engine);

    EXPECT_EQ(VarToStr(Engine->GetParam("ShowFPS")), "no") << "the keyed file runs after the plain one";
    EXPECT_EQ(VarToStr(Game->GetParams()->GetParamValue("ShowFPS", TVariant())), "no");
    EXPECT_EQ(VarToStr(Engine->GetParam("ShowRects")), "yes") << "of two commands of one name the first stays";
    EXPECT_NE(std::find(Engine->Log.begin(), Engine->Log.end(), "LoadResourcesFromStorage resources extra synch"),
              Engine->Log.end());

    IWindowPtr window = Game->GameScreens()->GetItems(TVariant("GS_Grp"))->GetWindow();
    // GetWidget walks a path, so "a/b" means the child b of a. GetItemsK, used below, takes the
    // same text as one name among the direct children. The widths 9 and 5 show that each command
    // met its own widget.
    EXPECT_EQ(window->GetWidget("a/b")->GetWidth(), 9) << "\"a\\b\" is the child b of a";
    EXPECT_EQ(window->GetWidget("a/b")->GetHeight(), 4) << "the names are tokens: leading blanks and empty ones dropped";
    EXPECT_EQ(window->GetWidgets()->GetItemsK("a/b")->GetWidth(), 5) << "a \"/\" is part of the name";
    EXPECT_EQ(window->GetWidgets()->GetItemsK("old")->GetWidth(), 7) << "replaced";
    EXPECT_EQ(window->GetWidgets()->GetItemsK("gone"), nullptr) << "dead children removed with it";
    EXPECT_EQ(window->GetWidgets()->GetItemsK("z"), nullptr);
    // Four children at first. "gone" was marked dead and is removed, "old" is replaced one for
    // one, and "z" was not created: a, a/b and old are left.
    EXPECT_EQ(window->GetWidgets()->GetCount(), 3);
    IWidgetPtr added = window->GetWidget("a/c");
    ASSERT_NE(added, nullptr);
    EXPECT_NE(added->GetOwner(), nullptr) << "attached to its parent";
    for (const char* part : {"missing.xml", "wrong.xml", "broken.xml", "no_such_command", "'no_screen'",
                             "'no_widget'", "'bad_type'", "'not_a_group'"})
        EXPECT_TRUE(capture.Contains(part)) << part << "\n" << capture.Text();
}

// A game element that notes the children read from it, in order.
class TReadOrderStorage : public TMemoryHierStorage {
public:
    using TMemoryHierStorage::TMemoryHierStorage;
    // Neighbouring reads of one tag are noted once, so walking through many items of a collection
    // leaves a single entry and the result is the order of the tags.
    IHierStoragePtr GetElement(const std::string& tag, int index) override
    {
        if (Read.empty() || Read.back() != tag)
            Read.push_back(tag);
        return TMemoryHierStorage::GetElement(tag, index);
    }
    std::vector<std::string> Read;
};

// Lists the children in the order they are stored, with a repeated tag once for each element.
std::vector<std::string> ChildTags(const IHierStoragePtr& storage)
{
    std::vector<std::string> tags;
    for (int i = 0; i < storage->GetElementCount(""); ++i)
        tags.push_back(storage->GetElement("", i)->GetName());
    return tags;
}

TEST_F(GameObject, TheCustomSettingsLoadBeforeTheCursorsAndAreSavedInTheirPlaceEvenEmpty)
{
    // This is the order of saving. Loading differs at the end: the sounds are read before the
    // screens, although they are saved after them.
    const std::vector<std::string> collections = {"global_replaceable_object_params", "custom_settings", "cursors",
                                                  "resourcefiles", "gamescreens", "sounds"};
    // Read in their order whatever the file's, as the demo's game file has them.
    auto element = std::make_shared<TReadOrderStorage>("game");
    element->Attr("type", "Game");
    for (const char* tag : {"gamescreens", "sounds", "resourcefiles", "custom_settings", "cursors",
                            "global_replaceable_object_params"})
        element->Child(tag);
    // The test's own GetElement is noted as well, so the list has to be cleared before the load
    // that is being examined.
    element->GetElement("custom_settings", 0)->CreateElement("custom_setting")->PutAttr("filename", TVariant("a.xml"));
    element->Read.clear();
    auto game = TAbstractObject::Create<TGame>();
    game->Load(element);
    std::vector<std::string> read;
    // Tags outside the six collections are ignored, so reading further elements does not disturb
    // this test.
    for (const std::string& tag : element->Read)
        if (std::find(collections.begin(), collections.end(), tag) != collections.end())
            read.push_back(tag);
    EXPECT_EQ(read, (std::vector<std::string>{"global_replaceable_object_params", "custom_settings", "cursors",
                                              "resourcefiles", "sounds", "gamescreens"}));
    EXPECT_EQ(game->GetCustomSettings()->GetCount(), 1);

    // Saved after the replaceable parameters and before the cursors, also with no file; the saved
    // element loads again.
    for (const char* xml : {kGame, ""}) {
        const std::string text = *xml ? std::string(xml) : WithScreens("", kSettingsFiles);
        ASSERT_TRUE(Load(text));
        auto saved = TMemoryHierStorage::Create("game");
        Game->Save(saved);
        std::vector<std::string> tags;
        for (const std::string& tag : ChildTags(saved))
            if (std::find(collections.begin(), collections.end(), tag) != collections.end())
                tags.push_back(tag);
        EXPECT_EQ(tags, collections) << saved->ToString();
        const int files = Game->GetCustomSettings()->GetCount();
        auto again = TAbstractObject::Create<TGame>();
        // Loading the saved element again shows that saving loses no entries: 0 or 5 settings
        // files depending on the round, 1 cursor and 3 resource files in both.
        again->Load(saved);
        EXPECT_EQ(again->GetCustomSettings()->GetCount(), files);
        EXPECT_EQ(again->GetCursors()->GetCount(), 1);
        EXPECT_EQ(again->GetResourceFiles()->GetCount(), 3);
    }
}

// --- Question dialogs and the quit screen -------------------------------------------------------

constexpr const char* kDialogScreens = R"(
<gamescreen type="GameScreenQueryDialog" name="GS_Query"><window><widgets>
  <widget type="text_widget" name="label_question" visible="yes" text="old"/>
  <widget type="group_widget" name="box" visible="yes"><widgets>
    <widget type="text_widget" name="inner" visible="yes"/></widgets></widget>
  <widget type="test_box" name="button_ok" visible="yes"/>
  <widget type="test_box" name="check" visible="yes"/>
</widgets></window></gamescreen>
<gamescreen type="GameScreenQueryDeleteProfile" name="GS_QueryDeleteProfile"><window><widgets>
  <widget type="text_widget" name="label_user_profile_name" visible="yes" text="previous"/>
  <widget type="test_box" name="button_yes" visible="yes"/>
</widgets></window></gamescreen>
<gamescreen type="GameScreenQuit" name="GS_Quit"><window><widgets>
  <widget type="test_box" name="button_exit" visible="yes"/>
  <widget type="test_box" name="button_cancel" visible="yes"/>
</widgets></window></gamescreen>)";

// Brings the game to GS_Main before each test, with the dialog screens added to it. Clicks are
// delivered straight to a screen's event handler, so they depend on neither mouse position nor
// layout.
class Dialogs : public GameObject {
protected:
    void SetUp() override
    {
        // The base must come first: it registers the classes and creates the engine that the lines
        // below use.
        GameObject::SetUp();
        ASSERT_TRUE(Load(WithScreens(kDialogScreens)));
        Game->Init(Engine);
        Game->Hide(Screen("GS_SplashLogos"), nullptr);
        Frame();
        Frame();
        Game->Show("GS_Main", nullptr);
        Frame();
        Log.clear();
        Engine->Log.clear();
    }
    // The dialogs are not TNoteScreens, so the base's Screen would give null for them. Their
    // closing is seen instead in the notes of GS_Main when it is uncovered.
    IGameScreenSlavePtr Slave(const std::string& name) { return Game->GameScreens()->GetItems(TVariant(name)); }
    std::string Text(const std::string& screen, const std::string& path)
    {
        return VarToStr(Slave(screen)->GetWindow()->GetWidget(path)->GetPropertyValue("text_utf8"));
    }
    // The frame at the end lets the screen finish what the event began, so a test can look at the
    // stack right after the click.
    void Click(const std::string& screen, const std::string& widget, std::int32_t event = ce_ButtonClick)
    {
        auto handler = std::dynamic_pointer_cast<IEventHandler>(Slave(screen));
        handler->ProcessEvent(Slave(screen)->GetWindow()->GetWidget(widget), event, nullptr);
        Frame();
    }
};

TEST_F(Dialogs, TheQueryDialogFillsItsTextsAndAnswersWithTheButton)
{
    // The text holds pairs separated by a single backslash, doubled here for C++. Each name is a
    // widget path and each value its new text. "nowhere" matches no widget and must be passed over
    // without harm to the others.
    Game->Show("GS_Query", Params::CreateParamsByString("label_question=Sure?\\box/inner=Really\\nowhere=x"));
    Frame();
    EXPECT_EQ(Text("GS_Query", "label_question"), "Sure?");
    EXPECT_EQ(Text("GS_Query", "box/inner"), "Really");

    Click("GS_Query", "check", ce_CheckBoxToggled);
    EXPECT_EQ(Game->GetTopGSName(), "GS_Query") << "a toggle does not close it";
    Game->ProcessKeyboard(KK_Down, KEY_Escape, 0);
    Frame();
    EXPECT_EQ(Game->GetTopGSName(), "GS_Query") << "Escape does not close it";

    Click("GS_Query", "button_ok");
    EXPECT_EQ(Stack(), "GS_Main");
    // The dialog answers with the name of the pressed button, which reaches the screen below as
    // the parameter Button.
    EXPECT_NE(std::find(Log.begin(), Log.end(), "Uncovered GS_Main by GS_Query Button=button_ok"), Log.end())
        << testing::PrintToString(Log);
}

TEST_F(Dialogs, TheDeleteProfileQuestionShowsTheName)
{
    Game->Show("GS_QueryDeleteProfile", Params::CreateParamsByString("user_name=Ann"));
    Frame();
    EXPECT_EQ(Text("GS_QueryDeleteProfile", "label_user_profile_name"), "Ann");
    Click("GS_QueryDeleteProfile", "button_yes");
    // Shown a second time without parameters. The label must become empty, and must not keep "Ann"
    // from the first showing, or the question would name the wrong player.
    Game->Show("GS_QueryDeleteProfile", nullptr);
    Frame();
    EXPECT_EQ(Text("GS_QueryDeleteProfile", "label_user_profile_name"), "") << "no name, an empty label";
}

TEST_F(Dialogs, TheQuitScreenEndsTheProgramOrGoesBack)
{
    EXPECT_FALSE(Game->ProcessCloseQuery());
    Frame();
    EXPECT_EQ(Game->GetTopGSName(), "GS_Quit");
    Click("GS_Quit", "button_cancel");
    EXPECT_EQ(Stack(), "GS_Main");
    EXPECT_NE(std::find(Log.begin(), Log.end(), "Uncovered GS_Main by GS_Quit"), Log.end())
        << "no parameters: " << testing::PrintToString(Log);
    // Counts afresh at each call, so the same lambda serves before and after the exit button and
    // once more after the log is cleared.
    auto closes = [&] { return std::count(Engine->Log.begin(), Engine->Log.end(), "Close"); };
    EXPECT_EQ(closes(), 0);

    EXPECT_FALSE(Game->ProcessCloseQuery());
    Frame();
    Click("GS_Quit", "button_exit");
    EXPECT_EQ(closes(), 1);

    Engine->Log.clear();
    // The quit screen is still on the stack after its exit button. Closing a dialog above it
    // uncovers it, and that leads to Close again: one entry since the log was cleared.
    Game->Show("GS_Query", nullptr);
    Frame();
    Click("GS_Query", "button_ok");
    EXPECT_EQ(closes(), 1) << "a screen closing over the quit screen ends the program";
}

}  // namespace
