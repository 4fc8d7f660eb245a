// Game screens: building the tree, showing and hiding, the click guard, keyboard focus, sounds
// and music, and the screen's cursor.
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "effects/EffectClasses.h"
#include "engine/SoundDefinitions.h"
#include "foundation/objects/Attributes.h"
#include "foundation/objects/ClassRegistry.h"
#include "foundation/objects/ObjectLoading.h"
#include "foundation/objects/Params.h"
#include "foundation/storage/XMLStorage.h"
#include "framework/FrameworkClasses.h"
#include "framework/GameCursors.h"
#include "framework/GameDeclarations.h"
#include "framework/GameScreen.h"
#include "platform/KeyCodes.h"
#include "tests/widgetsupport/WidgetHarness.h"

namespace {

// A box that can be a tab stop, handles only the key 'A' and counts what the screen tells it.
class TTabBox : public TTestBoxWidget {
public:
    void DoLoad(const IHierStoragePtr& storage) override
    {
        // The base class reads the ordinary widget attributes first; a missing tabstop means the
        // box is not a tab stop.
        TTestBoxWidget::DoLoad(storage);
        m_tabStop = EngineGeneralClasses::GetBoolAttr(storage, "tabstop", false);
    }
    bool GetTabStop() override { return m_tabStop; }
    void SetTabStop(bool value) override { m_tabStop = value; }
    // The base call is made for its recording in KeyCalls and its result is dropped. 'A' counts as
    // handled for key down and key up alike, whatever the modifiers.
    bool ProcessKeyboard(std::uint32_t kind, std::uint32_t key, std::uint32_t modifiers) override
    {
        TTestBoxWidget::ProcessKeyboard(kind, key, modifiers);
        return key == 'A';
    }
    // These two only count, so a test can tell a repeated notification from a single one, which
    // GetKeyboardCapture alone would not show.
    void SetKeyboardCapture() override { ++Focused; }
    void LostKeyboardCapture() override { ++Lost; }
    int Focused = 0;
    int Lost = 0;

private:
    bool m_tabStop = false;
};

// A screen that logs its overridable operations.
class TLogScreen : public TGameScreen {
public:
    void AfterShow(const IParamCollectionPtr& params) override
    {
        // The base runs first, so the log entry and the callback come after the screen's own work
        // is done.
        TGameScreen::AfterShow(params);
        Log.push_back("AfterShow");
        AfterShowParams = params;
        // The callback is taken out of the member before it is called, so an AfterShow reached
        // from inside it finds nothing to run and cannot recurse.
        if (OnAfterShow)
            std::exchange(OnAfterShow, nullptr)();
    }
    void Init(const IGameScreenOwnerPtr& owner) override
    {
        TGameScreen::Init(owner);
        Log.push_back("Init");
    }
    std::vector<std::string> Log;
    IParamCollectionPtr AfterShowParams;
    // Run once by the next AfterShow.
    std::function<void()> OnAfterShow;
};

// The widget tests' recording game with a real cursor collection.
class TCursorGame : public TFakeGame {
public:
    // Gives the screen a working collection, so the tests can see which cursor Show and Hide leave
    // current.
    std::shared_ptr<ICursorCollection> GetCursors() override { return Cursors; }
    ICursorCollectionPtr Cursors;
};

constexpr const char* kCursors = R"(
<cursors default_cursor_name="arrow">
  <cursor name="arrow"><widget type="test_box" name="arrow_box" width="2" height="2"/></cursor>
  <cursor name="hand"><widget type="test_box" name="hand_box" width="2" height="2"/></cursor>
</cursors>)";

// Gives each test its own engine, game and cursors. Screen is the screen loaded last: a test that
// loads several calls Done on one before the next Load replaces it, and TearDown finishes the
// last.
class GameScreen : public testing::Test {
protected:
    void SetUp() override
    {
        // The classes have to be registered before any XML is loaded, because elements name their
        // classes by type. The cursors loaded at the end of SetUp already need "test_box".
        RegisterWidgetTestClasses();
        RegisterEffectClasses();
        RegisterFrameworkClasses();
        GeneralClasses::AddClass<TTabBox>("test_tab_box");
        GeneralClasses::AddClass<TLogScreen>("log_screen");
        // The declarations are shared between tests, and one test switches
        // GO_LoadWidgetsWithGameScreen off, so they are reset both before and after each test.
        ResetGameDeclarations();
        Engine = std::make_shared<TRecordingEngine>();
        Game = TAbstractObject::Create<TCursorGame>();
        Game->SetEngine(Engine);
        Cursors = TAbstractObject::Create<TCursorCollection>();
        EngineGeneralClasses::LoadItemFromStorage(Cursors, XMLStorage::CreateStorageFromUTF8(kCursors));
        Game->Cursors = Cursors;
    }
    void TearDown() override
    {
        // The screen is finished while its classes are still registered and the declarations are
        // untouched.
        if (Screen)
            Screen->Done();
        ResetGameDeclarations();
        UnregisterWidgetTestClasses();
    }

    // A "log_screen" from the element's attributes and children, initialised with the game.
    std::shared_ptr<TLogScreen> Load(const std::string& inner, const std::string& attributes = "", bool init = true)
    {
        // The attributes go on the gamescreen element and the inner text becomes its content; the
        // type attribute is what selects TLogScreen.
        auto object = EngineGeneralClasses::CreateByTypeAttrAndLoadItemFromStorage(XMLStorage::CreateStorageFromUTF8(
            "<gamescreen type=\"log_screen\" name=\"GS_Test\" " + attributes + ">" + inner + "</gamescreen>"));
        // Screen is replaced even when the creation or the cast gives null, so callers wrap Load
        // in ASSERT_TRUE before they use it.
        Screen = std::dynamic_pointer_cast<TLogScreen>(object);
        if (Screen && init)
            Screen->Init(Game);
        return Screen;
    }
    // The path must lead to an existing TTabBox, for example "group/inner" for a nested one; a
    // widget of another class makes the reference cast throw.
    TTabBox& Box(const std::string& path) { return dynamic_cast<TTabBox&>(*Screen->GetWidget(path)); }

    std::shared_ptr<TRecordingEngine> Engine;
    std::shared_ptr<TCursorGame> Game;
    std::shared_ptr<TCursorCollection> Cursors;
    std::shared_ptr<TLogScreen> Screen;
};

// Just "a" and "d" can get the focus by Tab: "hidden" is not visible, "plain" is no tab stop and
// "inner" is a grandchild of the root. The text must keep starting with a newline and "<window>",
// because two tests insert markup at offsets 8 and 9, just before and just after the closing
// bracket of that tag.
constexpr const char* kBoxes = R"(
<window>
  <widgets>
    <widget type="test_tab_box" name="a" visible="yes" tabstop="yes" mousestop="yes" width="10" height="10"/>
    <widget type="test_tab_box" name="hidden" tabstop="yes"/>
    <widget type="test_tab_box" name="plain" visible="yes"/>
    <widget type="group_widget" name="group" visible="yes">
      <widgets><widget type="test_tab_box" name="inner" visible="yes" tabstop="yes"/></widgets>
    </widget>
    <widget type="test_tab_box" name="d" visible="yes" tabstop="yes" mousestop="yes" anchor_left="20" width="10" height="10"/>
  </widgets>
</window>)";

TEST_F(GameScreen, WithoutAShowEffectAfterShowRunsInsideShow)
{
    ASSERT_TRUE(Load(kBoxes));
    auto params = Params::CreateParamsByString("x=1");
    Screen->Show(params);
    // No Update has been called, so AfterShow must have run within Show itself.
    EXPECT_EQ(Screen->Log, (std::vector<std::string>{"Init", "AfterShow"}));
    EXPECT_EQ(Screen->AfterShowParams, params);
    EXPECT_EQ(Screen->GetState(), gss_Normal);
    EXPECT_TRUE(Screen->GetVisible());
    EXPECT_EQ(Screen->GetKeyboardCapture(), Screen->GetWidget("a")) << "the first visible tab stop has the focus";
    EXPECT_EQ(Box("a").Focused, 1);
}

// A window whose root fades in and out in 100 ms, over one box.
std::string FadingWindow()
{
    std::string effects;
    // The two effects differ in name alone. Each has its own surface widget "pic", which
    // surfaceparamname addresses by the path "pic/surface".
    for (const char* name : {"show_effect", "hide_effect"})
        effects += std::string("<widget type=\"func_appearance_effect\" name=\"") + name +
                   "\" durationtime=\"100\" surfaceparamname=\"pic/surface\"><widgets><widget type=\"surface_widget\" "
                   "name=\"pic\" visible=\"yes\"/></widgets></widget>";
    return "<window><effects><widgets>" + effects + "</widgets></effects><widgets><widget type=\"test_box\" "
           "name=\"box\" visible=\"yes\" mousestop=\"yes\" width=\"10\" height=\"10\"/></widgets></window>";
}

TEST_F(GameScreen, WithAShowEffectAfterShowComesInTheUpdateThatFindsItEnded)
{
    ASSERT_TRUE(Load(FadingWindow()));
    auto params = Params::CreateParamsByString("x=1");
    Screen->Show(params);
    EXPECT_EQ(Screen->GetState(), gss_Showing);
    // Show has returned but AfterShow is still to come, while the fade is running.
    EXPECT_EQ(Screen->Log, std::vector<std::string>{"Init"});
    int updates = 0;
    // The limit of 100 frames turns an effect that does not end into a failed check instead of an
    // endless loop.
    for (; updates < 100 && Screen->GetState() == gss_Showing; ++updates) {
        Screen->Update(20);
        Screen->AfterUpdate();
        const bool applying = Screen->GetWindowWidget()->GetPropertyValue("applyingeffect").AsBoolean();
        // Checked after each frame: the second log entry must appear in the very frame in which
        // the window stops applying its effect, neither earlier nor later.
        EXPECT_EQ(Screen->Log.size() == 2, !applying) << "update " << updates;
    }
    ASSERT_EQ(Screen->Log, (std::vector<std::string>{"Init", "AfterShow"}));
    // A 100 ms fade in steps of 20 ms cannot be over after one frame, so this rules out an
    // AfterShow that did not wait.
    EXPECT_GT(updates, 1);
    EXPECT_EQ(Screen->AfterShowParams, params) << "the parameters given to Show";

    // Hidden through its effect: visible until the effect ends.
    Screen->Update(500);
    Screen->AfterUpdate();
    Screen->Hide();
    EXPECT_TRUE(Screen->GetVisible());
    for (int i = 0; i < 100 && Screen->GetVisible(); ++i) {
        Screen->Update(20);
        Screen->AfterUpdate();
    }
    EXPECT_FALSE(Screen->GetVisible());

    // Shown again: the old count goes on until AfterShow, so a click is not swallowed.
    Screen->Show(nullptr);
    ASSERT_EQ(Screen->GetState(), gss_Showing);
    // False means that the click reached the box, which does not handle it. The 500 ms update
    // above had already carried the count past the 200 ms guard, and Show by itself does not start
    // it again.
    EXPECT_FALSE(Screen->ProcessMouse(MM_LeftDown, TPoint{5, 5}, 0));
    for (int i = 0; i < 100 && Screen->GetState() == gss_Showing; ++i) {
        Screen->Update(20);
        Screen->AfterUpdate();
    }
    // The loop stops at the frame that ran AfterShow, so the new count is still far below 200 ms.
    EXPECT_TRUE(Screen->ProcessMouse(MM_LeftDown, TPoint{5, 5}, 0)) << "swallowed again after AfterShow";
}

// The screen is normal before AfterShow runs: a frame run from inside AfterShow does not run it again.
TEST_F(GameScreen, AFrameRunFromInsideAfterShowDoesNotRunItAgain)
{
    // The fade is needed here: with it AfterShow is called from a frame, so the frame run by the
    // callback is nested inside another one.
    ASSERT_TRUE(Load(FadingWindow()));
    Screen->OnAfterShow = [this] {
        EXPECT_EQ(Screen->GetState(), gss_Normal);
        Screen->Update(20);
        Screen->AfterUpdate();
    };
    Screen->Show(nullptr);
    for (int i = 0; i < 100 && Screen->GetState() == gss_Showing; ++i) {
        Screen->Update(20);
        Screen->AfterUpdate();
    }
    EXPECT_EQ(Screen->Log, (std::vector<std::string>{"Init", "AfterShow"}));
}

TEST_F(GameScreen, HideStopsMusicDropsKeyboardCaptureKeepsMouseCaptureAndRestoresTheCursor)
{
    // Offset 9 is just behind the opening tag: one newline and the eight characters of "<window>".
    ASSERT_TRUE(Load(std::string(kBoxes).insert(9, R"(<musics><music name="music_background" resourcename="tune"/></musics>)"),
                     R"(cursor_name="hand")"));
    // Made current before Show, so that the screen has a cursor to remember and Hide has one to
    // bring back.
    ASSERT_TRUE(Cursors->SetCurrentCursor("arrow"));
    Screen->Show(nullptr);
    EXPECT_EQ(Cursors->GetCurrentCursor()->GetName(), "hand");
    Screen->SetMouseCapture(Screen->GetWidget("d"));
    ASSERT_TRUE(Cursors->SetCurrentCursor("hand"));  // another screen's choice meanwhile
    // Drops the entry that Show made when it started the music, which leaves what Hide does.
    Engine->MusicLog.clear();
    Screen->Hide();
    EXPECT_EQ(Engine->MusicLog, (std::vector<std::string>{"stop music_background"}));
    EXPECT_EQ(Box("a").Lost, 1);
    EXPECT_EQ(Screen->GetKeyboardCapture(), nullptr);
    // Only the keyboard capture is given up on hiding; the mouse capture set above outlives it.
    EXPECT_EQ(Screen->GetMouseCapture(), Screen->GetWidget("d"));
    EXPECT_FALSE(Screen->GetVisible());
    EXPECT_EQ(Cursors->GetCurrentCursor()->GetName(), "arrow");
}

TEST_F(GameScreen, HideRestoresNothingWhenNoCursorWasCurrentAtShow)
{
    ASSERT_TRUE(Load(kBoxes));
    Screen->Show(nullptr);
    EXPECT_EQ(Cursors->GetCurrentCursor()->GetName(), "arrow") << "a screen without a cursor name shows the default";
    // Differs from the default that Show chose, so a Hide that restored or reset anything would be
    // noticed.
    ASSERT_TRUE(Cursors->SetCurrentCursor("hand"));
    Screen->Hide();
    EXPECT_EQ(Cursors->GetCurrentCursor()->GetName(), "hand");
}

TEST_F(GameScreen, ClicksWithin200MsOfAfterShowOrOfAnUncoveringAreSwallowed)
{
    ASSERT_TRUE(Load(kBoxes));
    Screen->Update(500);  // before the show: AfterShow starts the count again
    Screen->Show(nullptr);
    const TPoint inA{5, 5};
    // In this test true means that the guard swallowed the click, and false that it was passed on
    // to the box.
    EXPECT_TRUE(Screen->ProcessMouse(MM_LeftDown, inA, 0));
    Screen->Update(150);
    EXPECT_TRUE(Screen->ProcessMouse(MM_LeftDown, inA, 0));
    EXPECT_TRUE(Box("a").MouseCalls.empty());
    // 150 + 50 makes exactly 200 ms, and the click goes through: the guard covers counts below 200
    // and not 200 itself.
    Screen->Update(50);
    EXPECT_FALSE(Screen->ProcessMouse(MM_LeftDown, inA, 0)) << "the box takes the press but does not handle it";
    EXPECT_EQ(Box("a").MouseCalls.size(), 1u);

    Screen->Deactivate();
    Screen->Update(1000);  // a covered screen still counts
    Screen->Activate();
    // The covered screen has counted far beyond 200 ms by now, so it is the hiding of the other
    // screen that starts the count again. After 199 ms more a click is still swallowed, a release
    // as well as a press.
    Screen->HideGameScreenEvent("GS_Dialog", nullptr);
    EXPECT_TRUE(Screen->ProcessMouse(MM_LeftDown, inA, 0));
    Screen->Update(199);
    EXPECT_TRUE(Screen->ProcessMouse(MM_LeftUp, inA, 0));
    // Still the single call from before the screen was covered.
    EXPECT_EQ(Box("a").MouseCalls.size(), 1u);
}

TEST_F(GameScreen, TabMovesAmongVisibleTabStopChildrenOfTheRootAndWraps)
{
    ASSERT_TRUE(Load(kBoxes));
    Screen->Show(nullptr);
    EXPECT_TRUE(Screen->ProcessKeyboard(KK_Down, 'A', 0)) << "the focused widget handles it";
    EXPECT_FALSE(Screen->ProcessKeyboard(KK_Down, 'B', 0));
    EXPECT_FALSE(Screen->ProcessKeyboard(KK_Down, KEY_Tab, 0)) << "only the release of Tab moves";
    EXPECT_EQ(Screen->GetKeyboardCapture(), Screen->GetWidget("a"));
    // The search starts behind the focused widget "a", passes over hidden, plain and group, and
    // stops at "d". The next release runs past the last child and starts again from the first.
    EXPECT_TRUE(Screen->ProcessKeyboard(KK_Up, KEY_Tab, 0));
    EXPECT_EQ(Screen->GetKeyboardCapture(), Screen->GetWidget("d")) << "hidden, plain and grandchildren skipped";
    EXPECT_EQ(Box("a").Lost, 1);
    EXPECT_TRUE(Screen->ProcessKeyboard(KK_Up, KEY_Tab, 0));
    EXPECT_EQ(Screen->GetKeyboardCapture(), Screen->GetWidget("a")) << "wraps to the first";
    EXPECT_EQ(Box("group/inner").Focused, 0);

    // The same widget again is still told it lost the capture.
    Screen->SetKeyboardCapture(Screen->GetWidget("a"));
    // The counts for "a" add up so: Show focuses it (1), Tab leaves it (lost 1), Tab returns (2),
    // and setting it again takes the focus away and gives it back (lost 2, focused 3).
    EXPECT_EQ(Box("a").Lost, 2);
    EXPECT_EQ(Box("a").Focused, 3);
}

TEST_F(GameScreen, ALoneTabStopFindsItselfAndWithoutOneEveryKeyIsUnhandled)
{
    ASSERT_TRUE(Load(R"(<window><widgets>
        <widget type="test_tab_box" name="only" visible="yes" tabstop="yes"/>
        <widget type="test_tab_box" name="other" visible="yes"/></widgets></window>)"));
    Screen->Show(nullptr);
    // The search wraps round to the widget it began from, and the key still counts as handled.
    EXPECT_TRUE(Screen->ProcessKeyboard(KK_Up, KEY_Tab, 0));
    EXPECT_EQ(Screen->GetKeyboardCapture(), Screen->GetWidget("only"));
    Screen->Done();

    ASSERT_TRUE(Load(R"(<window><widgets><widget type="test_tab_box" name="other" visible="yes"/></widgets></window>)"));
    Screen->Show(nullptr);
    // 'A' is a key the box would handle, so a false result for it shows that the key was not
    // offered to the box, as the empty KeyCalls confirms.
    for (std::uint32_t key : {std::uint32_t{'A'}, KEY_Tab})
        for (TKeyKind kind : {KK_Down, KK_Up})
            EXPECT_FALSE(Screen->ProcessKeyboard(kind, key, 0));
    EXPECT_TRUE(Box("other").KeyCalls.empty());
}

TEST_F(GameScreen, ADeferredTreeIsBuiltAtItsFirstUseAndThenAttached)
{
    // With this off, Load creates the window's root but leaves its children unbuilt until
    // something asks for them.
    GameDeclarations().GO_LoadWidgetsWithGameScreen = false;
    // Each of these calls has to build the tree on its own, so each gets a freshly loaded screen.
    const std::vector<std::pair<const char*, std::function<void(TGameScreen&)>>> triggers = {
        {"Show", [](TGameScreen& s) { s.Show(nullptr); }},
        {"GetWidgets", [](TGameScreen& s) { s.GetWidgets(); }},
        {"GetWidget", [](TGameScreen& s) { s.GetWidget("a"); }},
        {"LoadWindowStorage", [](TGameScreen& s) { s.LoadWindowStorage(); }},
    };
    for (const auto& [name, trigger] : triggers) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(Load(kBoxes));
        // GetWindowWidget is not one of the triggers: it hands out the root without building,
        // which lets the test look at the state before.
        EXPECT_EQ(Screen->GetWindowWidget()->GetWidgets()->GetCount(), 0);
        EXPECT_EQ(Screen->GetWindowWidget()->GetOwner(), nullptr) << "the root waits for its tree";
        trigger(*Screen);
        // Five counts the direct children of the root; "inner" belongs to the group.
        ASSERT_EQ(Screen->GetWindowWidget()->GetWidgets()->GetCount(), 5);
        EXPECT_EQ(Screen->GetWindowWidget()->GetOwner(), Supports<IWidgetOwner>(Screen));
        Screen->Done();
    }
    // Offset 8 is the closing bracket of "<window>", so the text lands inside the tag as an
    // attribute. It overrides the global setting, which is still off here.
    ASSERT_TRUE(Load(std::string(kBoxes).insert(8, R"( FlagLoadWidgetsWithGameScreen="yes")")));
    EXPECT_EQ(Screen->GetWindowWidget()->GetWidgets()->GetCount(), 5) << "the window's flag builds at load";
    EXPECT_EQ(Screen->Log, std::vector<std::string>{"Init"});
}

TEST_F(GameScreen, AnchorsFromTheWindowAndDrawingRoundsThemHalfToEven)
{
    // left and top win over anchor_left and anchor_top when both are given, and a side with
    // neither is 0. The third case takes 4 from top, not 9, and leaves the left at 0.
    const struct {
        const char* attributes;
        std::int32_t left, top;
    } cases[] = {{R"(left="10" anchor_left="30")", 10, 0}, {R"(anchor_left="30" anchor_top="7")", 30, 7},
                 {R"(top="4" anchor_top="9")", 0, 4}, {"", 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attributes);
        ASSERT_TRUE(Load(std::string("<window ") + c.attributes + "/>"));
        EXPECT_EQ(Screen->GetWindowWidget()->GetAnchorLeft(), c.left);
        EXPECT_EQ(Screen->GetWindowWidget()->GetAnchorTop(), c.top);
        Screen->Done();
    }
    ASSERT_TRUE(Load(R"(<window><widgets><widget type="test_box" name="box" visible="yes" width="1" height="1" color="$FFFF0000"/></widgets></window>)"));
    Screen->Show(nullptr);
    // The box is drawn at x = 10 plus the rounded anchor: 0.5 gives 0 and x 10, while 1.5 and 2.5
    // both give 2 and x 12. Rounding halves up would give 11, 12 and 13.
    for (const auto& [anchor, x] : {std::pair{0.5, 10}, std::pair{1.5, 12}, std::pair{2.5, 12}}) {
        // A fresh black surface for each anchor, so a red pixel from the previous drawing cannot
        // satisfy the check.
        auto surface = TestResources::SolidSurface(20, 4, 0xFF000000);
        Screen->GetWindowWidget()->SetAnchorLeft(anchor);
        Screen->Draw(surface, 10, 1);
        EXPECT_EQ(surface->GetPixel(x, 1).rgbRed, 255) << anchor;
        // The box is one pixel wide, so its right neighbour must still be black.
        EXPECT_EQ(surface->GetPixel(x + 1, 1).rgbRed, 0) << anchor;
    }
}

TEST_F(GameScreen, AScreenListGivesEachScreenThroughRemovalsAndNewScreens)
{
    auto list = TAbstractObject::Create<TGSCollection>();
    const auto make = [](const std::string& name) {
        auto screen = TAbstractObject::Create<TLogScreen>();
        screen->SetName(name);
        return screen;
    };
    auto first = make("GS_First");
    auto second = make("GS_Second");
    list->Add(first);
    list->Add(second);
    // Both positions are read before anything changes, so a list that kept an answer from an
    // earlier lookup would give it away in the loop.
    EXPECT_EQ(list->GetItems(TVariant(std::int32_t{1})), second);
    EXPECT_EQ(list->GetItems(TVariant(std::int32_t{0})), first);
    // Screens made and dropped in turn, each where the last one was (and maybe at its address).
    for (int i = 0; i < 20; ++i) {
        // The name is read and the screen removed before reset lets go of it, which frees its
        // memory for the next one. The new screen is added at the end, so from here on it is at
        // index 1 and "second" has moved to 0.
        list->Delete(TVariant(first->GetName()));
        first.reset();
        first = make("GS_" + std::to_string(i));
        list->Add(first);
        ASSERT_EQ(list->GetItems(TVariant(std::int32_t{1})), first) << i;
        EXPECT_EQ(list->GetItems(TVariant(std::int32_t{1}))->GetName(), "GS_" + std::to_string(i));
        EXPECT_EQ(list->GetItems(TVariant(std::int32_t{0})), second);
    }
    EXPECT_EQ(list->GetItems(TVariant("GS_19")), first);
    // An index just past the end gives null.
    EXPECT_EQ(list->GetItems(TVariant(std::int32_t{2})), nullptr);
}

TEST_F(GameScreen, ShowAndHidePlayTheirSoundsAndTheBackgroundMusic)
{
    ASSERT_TRUE(Load(R"(<window>
        <sounds><sound name="sound_show_window" resourcename="s1"/><sound name="sound_hide_window" resourcename="s2"/></sounds>
        <musics><music name="music_background" resourcename="tune"/><music name="other"/></musics></window>)"));
    Screen->Show(nullptr);
    Screen->Hide();
    std::vector<std::string> sounds;
    // Only the names are compared; the other details of a sound call do not matter here.
    for (const TSoundCall& call : Engine->PlayedSounds)
        sounds.push_back(call.Name);
    EXPECT_EQ(sounds, (std::vector<std::string>{"sound_show_window", "sound_hide_window"}));
    // The music called "other" is not played: only the one named music_background follows the
    // screen.
    EXPECT_EQ(Engine->MusicLog, (std::vector<std::string>{"play music_background", "stop music_background"}));
    Screen->Done();

    // Cleared after Done, so nothing the first screen logged can count against the second, whose
    // window has neither sounds nor music.
    Engine->PlayedSounds.clear();
    Engine->MusicLog.clear();
    ASSERT_TRUE(Load("<window/>"));
    Screen->Show(nullptr);
    Screen->Hide();
    EXPECT_TRUE(Engine->PlayedSounds.empty());
    EXPECT_TRUE(Engine->MusicLog.empty());
}

}  // namespace
