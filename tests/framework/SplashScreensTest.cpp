// The logos, splash and loading screens, and the start-up they lead from the logos to the main screen.
#include <gtest/gtest.h>

#include <algorithm>

#include "effects/EffectClasses.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/objects/ClassRegistry.h"
#include "foundation/objects/ObjectLoading.h"
#include "foundation/storage/XMLStorage.h"
#include "framework/FrameworkClasses.h"
#include "framework/Game.h"
#include "framework/GameDeclarations.h"
#include "framework/GameScreenSplash.h"
#include "tests/support/TestSupport.h"
#include "tests/widgetsupport/WidgetHarness.h"
#include "tests/framework/ScreenGameSupport.h"

namespace {

// A box that records its "position" and what it is told to play, resume and stop.
class TProbeWidget : public TTestBoxWidget {
public:
    // A "position" is only recorded and not handed to the base class, so a test can compare every
    // move of a progress bar; all other properties still reach the box.
    void SetPropertyValue(const std::string& name, const TVariant& value) override
    {
        if (name == "position")
            Positions.push_back(VarToFloat(value));
        else
            TTestBoxWidget::SetPropertyValue(name, value);
    }
    // Counted first and then passed on, so the probe goes on behaving like the plain test box;
    // Resume and Stop do the same.
    void Play() override
    {
        ++Plays;
        TTestBoxWidget::Play();
    }
    void Resume() override
    {
        ++Resumes;
        TTestBoxWidget::Resume();
    }
    void Stop() override
    {
        ++Stops;
        TTestBoxWidget::Stop();
    }
    // The values in the order they were set, so the size is the number of moves and back() the
    // latest one.
    std::vector<double> Positions;
    int Plays = 0;
    int Resumes = 0;
    int Stops = 0;
};

// Counts the calls of CloseSplashGS and still lets the base class do the closing. GameXml names it
// by its registered type "count_game".
class TCountGame : public TGame {
public:
    void CloseSplashGS() override
    {
        ++CloseCount;
        TGame::CloseSplashGS();
    }
    // Belongs to one game object: Start makes a new game, so each case of a table counts from 0
    // again.
    int CloseCount = 0;
};

// A resource that counts its loads and unloads.
class TCountedResource : public TTestImageResource {
public:
    // Neither method calls the base class, so nothing is really loaded or released and the counts
    // are the whole effect.
    void LoadResource() override { ++Loads; }
    void UnloadResource() override { ++Unloads; }
    int Loads = 0;
    int Unloads = 0;
};

// The name "hide_effect" is what sets this apart from kShowEffect, the rest of the two texts being
// equal. The start-up test also searches the screen's XML for that name to choose its expected
// counts.
constexpr const char* kHideEffect =
    R"(<effects><widgets><widget type="func_appearance_effect" name="hide_effect" durationtime="100" surfaceparamname="pic/surface"><widgets><widget type="surface_widget" name="pic" visible="yes"/></widgets></widget></widgets></effects>)";
constexpr const char* kShowEffect =
    R"(<effects><widgets><widget type="func_appearance_effect" name="show_effect" durationtime="100" surfaceparamname="pic/surface"><widgets><widget type="surface_widget" name="pic" visible="yes"/></widgets></widget></widgets></effects>)";

// The logos screen with one visible box. The box's name "logo" is used by the start-up test to
// send an event that must not end the logos.
std::string Logos()
{
    return R"(<gamescreen type="GameScreenSplashLogos" name="GS_SplashLogos"><window><widgets>
      <widget type="test_box" name="logo" visible="yes" width="4" height="4"/></widgets></window></gamescreen>)";
}

// `attributes` lands inside the opening tag, `effects` before the window's widgets, and `extra`
// beside "image_loaded" at the top level. So an extra widget is reached by its bare name, while
// the bar needs the path "image_loading/progress". "image_loaded" is not marked visible, which
// lets a test see the splash show it after loading.
std::string Splash(const std::string& attributes, const std::string& effects, const std::string& extra)
{
    return R"(<gamescreen type="GameScreenSplashProgress" name="GS_Splash" cursor_name="busy" total_updates="4" )" +
           attributes + "><window>" + effects + R"(<widgets>
      <widget type="group_widget" name="image_loading" visible="yes"><widgets>
        <widget type="probe" name="progress" visible="yes" width="4" height="4"/></widgets></widget>
      <widget type="probe" name="image_loaded" width="4" height="4"/>)" +
           extra + "</widgets></window></gamescreen>";
}

// The screens under test go in ahead of GS_Main, the plain screen at which each start-up should
// arrive. One resource file loads "synch" and one "asynch"; the second kind gives the nested
// frames that move the splash's bar. Both cursor names must exist, since the splash asks for
// "busy".
std::string GameXml(const std::string& screens)
{
    return R"(<game type="count_game" name="t">
  <cursors default_cursor_name="arrow">
    <cursor name="arrow"><widget type="test_box" name="arrow" width="2" height="2"/></cursor>
    <cursor name="busy"><widget type="test_box" name="busy" width="2" height="2"/></cursor>
  </cursors>
  <resourcefiles>
    <resourcefile name="splash" filename="s.ini" loadmode="synch"/>
    <resourcefile name="main" filename="m.ini" loadmode="asynch"/>
  </resourcefiles>
  <gamescreens>)" + screens +
           R"(<gamescreen type="GameScreen" name="GS_Main"><window><widgets>
      <widget type="test_box" name="full" visible="yes" width="50" height="50"/></widgets></window></gamescreen>
  </gamescreens>
</game>)";
}

// Holds one engine for the whole test and one game at a time. A test calls Start with its screens
// and then drives the game by Frame; to start another game it first calls Done, resets Game and
// calls Start again.
class SplashScreens : public testing::Test {
protected:
    void SetUp() override
    {
        // The classes have to be registered before Start, which creates the game and its contents
        // from the type names in the XML.
        RegisterScreenGameClasses();
        GeneralClasses::AddClass<TProbeWidget>("probe");
        GeneralClasses::AddClass<TCountGame>("count_game");
        // Starts from default declarations even if an earlier test changed them; EndScreenGame
        // resets them again afterwards.
        ResetGameDeclarations();
        Engine = std::make_shared<TRecordingEngine>();
        Engine->PrefsPath = m_dir.Path() + "/";
        // Six is more than the splash's total_updates of 4, so the bar gets more moves than it was
        // planned for and runs past its end.
        Engine->ResourcesPerFile = 6;
        // Lets the engine run whole game frames while it is loading. The lambda reads Game when it
        // is called, so the same engine serves each game a test starts, but Game must already be
        // set by then.
        Engine->AsyncFrame = [this] { Frame(); };
    }
    void TearDown() override
    {
        // Game may be null here, as in the tests that end their own games inside a loop;
        // EndScreenGame checks for that.
        EndScreenGame(Game);
    }

    // Creates the game from XML, then initialises it on the recording engine. Game is assigned
    // before Init, so a frame the engine asks for during loading finds it.
    void Start(const std::string& screens)
    {
        Game = std::dynamic_pointer_cast<TCountGame>(EngineGeneralClasses::CreateByTypeAttrAndLoadItemFromStorage(
            XMLStorage::CreateStorageFromUTF8(GameXml(screens))));
        // A null game means that the XML did not load or that its type was not "count_game"; Init
        // is then not reached.
        ASSERT_TRUE(Game);
        Game->Init(Engine);
    }
    // One full step of the game loop, the update and then its AfterUpdate. The default of 20 is
    // passed on as the elapsed time; tests that check times pass their own value.
    void Frame(std::uint32_t dt = 20)
    {
        Game->Update(dt);
        Game->AfterUpdate();
    }
    // Frames until `name` is on top, at most `limit`; false when it never is.
    bool FramesUntilTop(const std::string& name, int limit = 100)
    {
        // The name is checked before each frame, so no frame runs when the screen is already on
        // top. With the defaults at most 100 frames of 20 run, 2000 in game time.
        for (int i = 0; i < limit && Game->GetTopGSName() != name; ++i)
            Frame();
        return Game->GetTopGSName() == name;
    }
    IGameScreenSlavePtr Screen(const std::string& name) { return Game->GameScreens()->GetItems(TVariant(name)); }
    // Finds a widget by its path within the screen's window. The result is null when the widget is
    // not of type T.
    template <class T>
    std::shared_ptr<T> Widget(const std::string& screen, const std::string& path)
    {
        return std::dynamic_pointer_cast<T>(Screen(screen)->GetWindow()->GetWidget(path));
    }
    int FreeCount(const std::string& group)
    {
        // Compares whole log entries, so counting "splash" does not take in the entries for
        // "splash2". The count covers the log since it was last cleared, not just the current
        // game.
        return int(std::count(Engine->Log.begin(), Engine->Log.end(), "FreeResources " + group));
    }

    // Members are destroyed in reverse order, so the directory, declared first, outlives the
    // engine whose PrefsPath points into it.
    TTempDir m_dir;
    std::shared_ptr<TRecordingEngine> Engine;
    std::shared_ptr<TCountGame> Game;
};

// Runs the same start-up for three sets of screens, each with its own game on the shared engine,
// and checks that each ends with the main screen alone on the stack.
TEST_F(SplashScreens, StartUpFromTheLogosThroughTheSplashToTheMainScreen)
{
    const struct {
        const char* name;
        bool logos;
        std::string splash;
    } cases[] = {
        {"logos then a splash without wait button", true, Splash("", "", "")},
        {"a splash with a hide effect", true, Splash("", kHideEffect, "")},
        {"no logos screen", false, Splash("", "", "")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start((c.logos ? Logos() : std::string()) + c.splash);
        if (c.logos) {
            // Two frames pass with no event, to show that time alone does not move the logos on.
            Frame();
            Frame();
            ASSERT_EQ(Game->GetTopGSName(), "GS_SplashLogos") << "the logos wait for their sequence";
            auto logos = std::dynamic_pointer_cast<IEventHandler>(Screen("GS_SplashLogos"));
            // An event with another number, sent by a widget of the screen, must be ignored. Event
            // 10 without a sender, below, is the one that ends the logos.
            logos->ProcessEvent(Screen("GS_SplashLogos")->GetWindow()->GetWidget("logo"), 3, nullptr);
            ASSERT_EQ(Game->GetTopGSName(), "GS_SplashLogos") << "other events leave them";
            logos->ProcessEvent(nullptr, 10, nullptr);
        }
        ASSERT_TRUE(FramesUntilTop("GS_Main"));
        // A count of 1 shows that the logos and the splash were taken off the stack and not merely
        // covered by the main screen.
        EXPECT_EQ(Game->GetStack()->GetCount(), 1);
        EXPECT_EQ(Game->CloseCount, 1);
        EXPECT_FALSE(Game->GetLoading());
        // Both groups are freed once by a splash without a hide effect and not at all by the one
        // with it. The case is recognised by the effect's name in its XML.
        const int freed = c.splash.find("hide_effect") == std::string::npos ? 1 : 0;
        EXPECT_EQ(FreeCount("splash"), freed);
        EXPECT_EQ(FreeCount("splash2"), freed) << "a splash that never saw its load complete frees nothing";
        Game->Done();
        Game.reset();
        // FreeCount reads the whole log, so entries left from the first case would make the third
        // count 2 instead of 1. Clearing after Done also drops whatever ending the game logged.
        Engine->Log.clear();
    }
}

TEST_F(SplashScreens, AWaitButtonHoldsTheSplashAndTheProgressSplashFinishes)
{
    // The button named by wait_button_name is supplied as the extra widget "go". It starts without
    // visible="yes", so its visibility later shows that the splash brought it up.
    Start(Logos() + Splash(R"(wait_button_name="go")", "", R"(<widget type="probe" name="go" width="4" height="4"/>)"));
    // The logos are ended straight after Start, before any frame, so the five frames below all go
    // to the splash.
    std::dynamic_pointer_cast<IEventHandler>(Screen("GS_SplashLogos"))->ProcessEvent(nullptr, 10, nullptr);
    for (int i = 0; i < 5; ++i)
        Frame();
    ASSERT_EQ(Game->GetTopGSName(), "GS_Splash") << "it waits for its button";
    EXPECT_FALSE(Game->GetLoading());
    EXPECT_EQ(Game->CloseCount, 0);

    // The bar moved once per nested frame, past 1 since loading took more than "total_updates".
    auto progress = Widget<TProbeWidget>("GS_Splash", "image_loading/progress");
    // Each move adds 1 / total_updates, here 1 / 4: the first gives 0.25, the second 0.5 and the
    // sixth 6 / 4 = 1.5. The position is therefore not held at 1, and at least six moves come from
    // the engine's six resources per file.
    ASSERT_GE(progress->Positions.size(), 6u);
    EXPECT_DOUBLE_EQ(progress->Positions[0], 0.25);
    EXPECT_DOUBLE_EQ(progress->Positions[1], 0.5);
    EXPECT_GT(progress->Positions.back(), 1.0);
    const std::size_t moves = progress->Positions.size();
    Frame();
    EXPECT_EQ(progress->Positions.size(), moves) << "finished: the bar stays";

    // When loading ends the splash swaps its pictures: the group with the bar is hidden, and
    // "image_loaded" and the button are shown and resumed, once each although several frames have
    // run since.
    auto loading = Screen("GS_Splash")->GetWindow()->GetWidget("image_loading");
    auto loaded = Widget<TProbeWidget>("GS_Splash", "image_loaded");
    auto button = Widget<TProbeWidget>("GS_Splash", "go");
    EXPECT_FALSE(loading->GetVisible());
    EXPECT_TRUE(loaded->GetVisible());
    EXPECT_EQ(loaded->Resumes, 1);
    EXPECT_TRUE(button->GetVisible());
    EXPECT_EQ(button->Resumes, 1);
    EXPECT_EQ(Game->GetCursors()->GetCurrentCursor()->GetName(), "arrow") << "the default cursor over the splash's own";

    auto splash = std::dynamic_pointer_cast<TGameScreenSplash>(Screen("GS_Splash"));
    // The other widget is tried first, because the button's event closes the splash and nothing
    // could be tested after it.
    splash->ProcessEvent(loaded, 1, nullptr);
    EXPECT_EQ(Game->GetTopGSName(), "GS_Splash") << "only its wait button closes it";
    // The sender decides, not the event number: 7 closes the splash here and 1 does so further
    // down.
    splash->ProcessEvent(button, 7, nullptr);
    EXPECT_EQ(Game->GetTopGSName(), "GS_Main") << "any event of the button";
    EXPECT_EQ(Game->CloseCount, 1);
    EXPECT_EQ(FreeCount("splash"), 1);
    EXPECT_EQ(FreeCount("splash2"), 1);

    // Shown and closed again later: the game's CloseSplashGS is not called a second time.
    ASSERT_TRUE(Game->Show("GS_Splash", Params::CreateParamsByString("LoadComplete=1")));
    // With LoadComplete=1 the splash accepts its button at once, without a frame in between. The
    // screen closes as before while CloseCount stays at 1.
    splash->ProcessEvent(button, 1, nullptr);
    EXPECT_EQ(Game->GetTopGSName(), "GS_Main");
    EXPECT_EQ(Game->CloseCount, 1);
}

// Tells a rebuilt tree from a kept one by comparing widget pointers between shows. The three
// screens cover a rebuild at the first show, a rebuild from the second show on, and a tree filled
// by a widget factory.
TEST_F(SplashScreens, SelfRefreshingScreensRebuildTheirTreeOnShow)
{
    Start(R"(
    <gamescreen type="GameScreenSplashSelfRefresh" name="GS_First" refresh_on_first_show="yes"><window><widgets>
      <widget type="test_box" name="box" visible="yes" width="3" height="3"/></widgets></window></gamescreen>
    <gamescreen type="GameScreenSplashSelfRefresh" name="GS_Later"><window><widgets>
      <widget type="test_box" name="box" visible="yes" width="3" height="3"/></widgets></window></gamescreen>
    <gamescreen type="GameScreenSplashSelfRefreshFactory" name="GS_Factory"><window>
      <widgetfactories><widgetfactory type="WidgetFactory" name="refresh_content"><widgetstring>
        <widget type="test_box" name="made_%id%" visible="yes" width="2" height="2"/></widgetstring></widgetfactory></widgetfactories>
      <widgets><widget type="test_box" name="box" visible="yes" width="3" height="3"/></widgets></window></gamescreen>)");
    // None of the three screens is shown during start-up, so a single frame is enough to reach the
    // main screen.
    Frame();
    ASSERT_EQ(Game->GetTopGSName(), "GS_Main");
    EXPECT_EQ(Screen("GS_First")->GetWindowWidget()->GetWidgets()->GetCount(), 0) << "not built at start-up";
    // Keeping this shared pointer also keeps the old widget alive. A rebuilt widget therefore
    // cannot get the same address, and a differing pointer really means a new tree.
    IWidgetPtr built = Screen("GS_Later")->GetWindow()->GetWidget("box");
    ASSERT_NE(built, nullptr) << "built as any screen";

    // Shows the screen, takes its "box" while it is up and hides it again, so that the next call
    // is a new show. Equal results of two calls mean that the tree was kept.
    auto showAndHide = [&](const std::string& name, const IParamCollectionPtr& params = nullptr) {
        EXPECT_TRUE(Game->Show(name, params));
        IWidgetPtr box = Screen(name)->GetWindow()->GetWidget("box");
        EXPECT_TRUE(Game->Hide(Screen(name), nullptr));
        return box;
    };
    IWidgetPtr first = showAndHide("GS_First");
    ASSERT_NE(first, nullptr) << "built at its first show";
    EXPECT_NE(showAndHide("GS_First"), first) << "and again at the next";
    EXPECT_EQ(showAndHide("GS_Later"), built) << "the first show uses the tree built at load";
    IWidgetPtr fresh = showAndHide("GS_Later");
    // GS_Later has no refresh_on_first_show, which spares only its first show; from the second on
    // it is rebuilt as well.
    EXPECT_NE(fresh, built);

    // A definition that does not parse keeps the tree in use.
    auto later = std::dynamic_pointer_cast<TGameScreenSplashSelfRefresh>(Screen("GS_Later"));
    // The text breaks off inside an attribute, so it cannot be parsed as XML. SetDefinition
    // accepts it, and the failure appears at the next show.
    later->SetDefinition("<gamescreen name=");
    // Begun after SetDefinition, so the message it catches comes from the show, and it has to name
    // the screen.
    Diagnostics::TCapture capture;
    EXPECT_EQ(showAndHide("GS_Later"), fresh);
    EXPECT_TRUE(capture.Contains("GS_Later"));

    // The factory's widget is made with the show parameters on every show.
    ASSERT_TRUE(Game->Show("GS_Factory", Params::CreateParamsByString("id=one")));
    // The "id" parameter fills in the name template: "made_%id%" with id=one becomes "made_one".
    EXPECT_NE(Screen("GS_Factory")->GetWindow()->GetWidget("made_one"), nullptr);
    ASSERT_TRUE(Game->Hide(Screen("GS_Factory"), nullptr));
    ASSERT_TRUE(Game->Show("GS_Factory", Params::CreateParamsByString("id=two")));
    EXPECT_EQ(Screen("GS_Factory")->GetWindow()->GetWidget("made_one"), nullptr) << "a fresh tree";
    EXPECT_NE(Screen("GS_Factory")->GetWindow()->GetWidget("made_two"), nullptr);
}

// --- Loading screens --------------------------------------------------------------------

std::string Loading(const std::string& attributes, const std::string& effects = "")
{
    // The 200 of total_updates is shared out over the items to load, so four items give 50 each.
    // "anim" is a plain test box, whose recorded Updates show the time it was given; the probes
    // show what happens to the bar and to the finished picture.
    return R"(<gamescreen type="GameScreenSplashResourceLoad" name="GS_Loading" total_updates="200" )" + attributes +
           "><window>" + effects + R"(<widgets>
      <widget type="test_box" name="anim" visible="yes" width="4" height="4"/>
      <widget type="probe" name="progress" visible="yes" width="4" height="4"/>
      <widget type="probe" name="image_loaded" width="4" height="4"/></widgets></window></gamescreen>)";
}

// Adds four counting resources to the fixture and starts a game with no logos or splash, so each
// test begins on the main screen and shows GS_Loading itself.
class LoadingScreens : public SplashScreens {
protected:
    void StartLoading(const std::string& screen)
    {
        // The names are single letters because Counts writes each resource as the first character
        // of its name. New resources are made on every call, so their counts start at zero.
        for (const char* name : {"a", "b", "c", "d"}) {
            auto resource = TAbstractObject::Create<TCountedResource>();
            resource->SetName(name);
            Resources[name] = resource;
            // The engine and the Resources map share the object, so the test reads the counts of
            // the very resource the game loads. It is added before the game starts.
            Engine->AddResource(resource);
        }
        Start(screen);
        Frame();
        ASSERT_EQ(Game->GetTopGSName(), "GS_Main");
    }
    IParamCollectionPtr Lists(const std::string& load, const std::string& unload = "")
    {
        // "load_list" is set even when empty, while "unload_list" is left out when empty, so the
        // screen also meets parameters with no unload list at all.
        auto params = TAbstractObject::Create<TParamCollection>();
        params->Replace("load_list", TVariant(load));
        if (!unload.empty())
            params->Replace("unload_list", TVariant(unload));
        return params;
    }
    std::shared_ptr<TGameScreenSplashResourceLoad> LoadScreen()
    {
        return std::dynamic_pointer_cast<TGameScreenSplashResourceLoad>(Screen("GS_Loading"));
    }
    // Repeats each resource's letter as often as the chosen counter says, in the map's
    // alphabetical order: a loaded once and c twice gives "acc". The text shows how often each was
    // loaded, not in which order. The member pointer selects Loads or Unloads.
    std::string Counts(int TCountedResource::*field)
    {
        std::string text;
        for (const auto& [name, resource] : Resources)
            text += std::string(resource.get()->*field, name[0]);
        return text;
    }
    std::map<std::string, std::shared_ptr<TCountedResource>> Resources;
};

TEST_F(LoadingScreens, ItemsLoadOnePerUpdateWhileTheWidgetsAdvanceInStep)
{
    StartLoading(Loading(""));
    ASSERT_TRUE(Game->Show("GS_Loading", Lists("a;b;c;d")));
    auto anim = Widget<TTestBoxWidget>("GS_Loading", "anim");
    // Four frames for four items. The 20 given to each frame does not reach the widgets while
    // items remain; they get the step of 200 / 4 = 50. The last item's update gets the rest, 200 -
    // 4 × 50 = 0.
    for (int i = 0; i < 4; ++i)
        Frame(20);
    EXPECT_EQ(LoadScreen()->GetStep(), 50);
    EXPECT_EQ(anim->Updates, (std::vector<std::int32_t>{50, 50, 50, 0}));
    EXPECT_EQ(Counts(&TCountedResource::Loads), "abcd");
    // All four are loaded, yet the screen is not complete: that takes one more update, which also
    // swaps the bar for "image_loaded" and plays it.
    EXPECT_FALSE(LoadScreen()->GetLoadComplete());

    auto loaded = Widget<TProbeWidget>("GS_Loading", "image_loaded");
    auto screen = std::dynamic_pointer_cast<IEventHandler>(Screen("GS_Loading"));
    // The same click is sent again after completion, where it closes the screen; only the state of
    // the load differs.
    screen->ProcessEvent(loaded, 1, nullptr);
    EXPECT_EQ(Game->GetTopGSName(), "GS_Loading") << "no click before the load completes";
    Frame(20);
    EXPECT_TRUE(LoadScreen()->GetLoadComplete());
    EXPECT_TRUE(loaded->GetVisible());
    EXPECT_EQ(loaded->Plays, 1);
    EXPECT_FALSE(Widget<TProbeWidget>("GS_Loading", "progress")->GetVisible());
    Frame(20);
    EXPECT_EQ(anim->Updates.back(), 20) << "real time once complete";
    screen->ProcessEvent(loaded, 1, nullptr);
    EXPECT_EQ(Game->GetTopGSName(), "GS_Main");

    // Without parameters: nothing to load, complete at the first update.
    ASSERT_TRUE(Game->Show("GS_Loading", nullptr));
    Frame();
    EXPECT_TRUE(LoadScreen()->GetLoadComplete());
    // The counts are unchanged, so the list of the earlier show was not used a second time.
    EXPECT_EQ(Counts(&TCountedResource::Loads), "abcd");
}

TEST_F(LoadingScreens, CloseAfterLoadHidesTheScreenAfterTheLastItem)
{
    // The screen must also close by itself when a hide effect delays its disappearance, so both
    // forms run the same steps.
    for (const char* effects : {"", kHideEffect}) {
        SCOPED_TRACE(effects);
        StartLoading(Loading(R"(close_after_load="yes")", effects));
        ASSERT_TRUE(Game->Show("GS_Loading", Lists("a;b")));
        // Two frames load the two items. The screen is still on top then, since closing comes only
        // after the last item.
        Frame();
        Frame();
        EXPECT_EQ(Game->GetTopGSName(), "GS_Loading");
        ASSERT_TRUE(FramesUntilTop("GS_Main")) << "removed once no longer visible";
        Game->Done();
        Game.reset();
    }
}

TEST_F(LoadingScreens, TimeSpentShowingAddsToTheTotal)
{
    StartLoading(Loading("", kShowEffect));
    ASSERT_TRUE(Game->Show("GS_Loading", Lists("a;b;c;d")));
    // The first 30 of showing raise the total from 200 to 230, and 230 / 4 = 57.5 rounds to the
    // even 58.
    for (int i = 0; i < 4; ++i)
        Frame(30);
    auto screen = LoadScreen();
    EXPECT_EQ(screen->GetStep(), 58) << "the first update's 30 ms of showing: 230 / 4, halves to even";
    EXPECT_GE(screen->GetTotal(), 230);
    // Whatever showing added on top of the 200 must be whole frames of 30. How many frames count
    // as showing is left open, hence the lower bound above.
    EXPECT_EQ((screen->GetTotal() - 200) % 30, 0);
    EXPECT_EQ(Counts(&TCountedResource::Loads), "abcd");
}

TEST_F(LoadingScreens, LoadAndUnloadLists)
{
    const struct {
        const char* load;
        const char* unload;
        int items;
        const char* loads;
        const char* unloads;
        bool warns;
    } cases[] = {
        {"a;b;c", "", 3, "abc", "", false},
        {"a;b;c", "b", 3, "ac", "b", false},        // unloaded and not loaded again
        {"a;;x;b", "", 3, "ab", "", true},          // empty entries dropped, an unknown name skipped
        {"", "a;y", 0, "", "a", true},              // names unloaded without a load list
        {"c;c", "", 2, "cc", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.load) + " / " + c.unload);
        StartLoading(Loading(""));
        // Opened after StartLoading, so only messages from showing and loading count towards
        // `warns`.
        Diagnostics::TCapture capture;
        ASSERT_TRUE(Game->Show("GS_Loading", Lists(c.load, c.unload)));
        // Read before any frame, so the list is already split at the show. An item that is
        // unloaded or unknown still counts: "a;;x;b" gives 3 though only a and b load.
        EXPECT_EQ(LoadScreen()->GetItemCount(), c.items);
        // The longest list has three items and completion takes one more update, so six frames are
        // enough for every case.
        for (int i = 0; i < 6; ++i)
            Frame();
        EXPECT_TRUE(LoadScreen()->GetLoadComplete());
        EXPECT_EQ(Counts(&TCountedResource::Loads), c.loads);
        EXPECT_EQ(Counts(&TCountedResource::Unloads), c.unloads);
        EXPECT_EQ(capture.Count() > 0, c.warns) << capture.Text();
        Game->Done();
        Game.reset();
        Resources.clear();
    }
}

TEST_F(LoadingScreens, MadeUpTimeIsNeverNegative)
{
    // 3 items of 200: step 67, and 200 - 3 × 67 is below zero.
    StartLoading(Loading(""));
    ASSERT_TRUE(Game->Show("GS_Loading", Lists("a;b;c")));
    for (int i = 0; i < 3; ++i)
        Frame();
    // The third update would get 200 - 201 = -1 and gets 0 instead, so "anim" sees 134 in all and
    // its time never runs backwards.
    EXPECT_EQ(Widget<TTestBoxWidget>("GS_Loading", "anim")->Updates, (std::vector<std::int32_t>{67, 67, 0}));
}

}  // namespace
