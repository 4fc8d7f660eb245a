// The demo's hidden-shapes task that hides the doll (the garden's, of the last case) played on the play
// screen by the player's input alone, from the lab to the lab again: Escape opens the in-game menu and its button resumes, a miss on the
// empty field, the hint button pressed and its flight killed by the click on its target, every object
// clicked where its picture is opaque, the hint ready again with its sound, the doll found through
// the amulet button, the win animation, the statistics screen and its close button. And a places
// task's inventory item lifted out by a press, with its sound, and put back by a right press.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "effects/particles/ParticleSystem.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/core/Random.h"
#include "foundation/text/MultiLanguages.h"
#include "level/FindPlacesPanel.h"
#include "level/PanelManagers.h"
#include "platform/KeyCodes.h"
#include "tests/app/GlyphInk.h"
#include "tests/app/PlayClicks.h"
#include "tests/app/PlayClicksFixture.h"
#include "tests/app/SceneDrawn.h"
#include "tests/play/PlayScreenTestAccess.h"
#include "widgets/text/TextWidget.h"

namespace {

// Whether the text the widget shows, in the current language, holds the word (ASCII letters compared
// without regard to case).
bool Says(const IWidgetPtr& widget, std::string word)
{
    std::string text = ML_ExpandString(VarToStr(widget->GetPropertyValue("text")));
    const auto lower = [](std::string& t) {
        std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return std::tolower(c); });
    };
    lower(text);
    lower(word);
    return text.find(word) != std::string::npos;
}

// The widget's box on the screen.
TRect ScreenBox(const IWidgetPtr& widget)
{
    const TPoint centre = WidgetScreenCentre(widget);
    return TRect{centre.X - widget->GetWidth() / 2, centre.Y - widget->GetHeight() / 2,
                 centre.X - widget->GetWidth() / 2 + widget->GetWidth(),
                 centre.Y - widget->GetHeight() / 2 + widget->GetHeight()};
}

// A box round the pointer's picture at the mouse.
TRect PointerBox(TPoint mouse) { return TRect{mouse.X - 40, mouse.Y - 40, mouse.X + 56, mouse.Y + 56}; }

// How many pixels of the area (every other one each way) stand out from their right or lower
// neighbour by more than a faint shade: the letters, outlines and details a player can read. Pixels
// in the boxes `beside` are left out.
int FrameEdges(const TDemoRun& run, const TRect& area, const std::vector<TRect>& beside)
{
    const auto counted = [&](std::int32_t x, std::int32_t y) {
        for (const TRect& box : beside)
            if (x >= box.Left && x < box.Right && y >= box.Top && y < box.Bottom)
                return false;
        return x < area.Right && y < area.Bottom;
    };
    const auto apart = [](TRGBQuad a, TRGBQuad b) {
        return std::abs(a.rgbRed - b.rgbRed) + std::abs(a.rgbGreen - b.rgbGreen) + std::abs(a.rgbBlue - b.rgbBlue) > 60;
    };
    int edges = 0;
    for (std::int32_t y = area.Top; y < area.Bottom; y += 2)
        for (std::int32_t x = area.Left; x < area.Right; x += 2) {
            if (!counted(x, y))
                continue;
            const TRGBQuad p = run.Pixel(x, y);
            edges += (counted(x + 1, y) && apart(p, run.Pixel(x + 1, y))) ||
                     (counted(x, y + 1) && apart(p, run.Pixel(x, y + 1)));
        }
    return edges;
}

class DemoPlayInput : public TPlayClicksTest {
protected:
    void TearDown() override
    {
        TPlayClicksTest::TearDown();
        SetGlobalRandom(nullptr);
    }

    // A new player in the lab, the parlour's list started (on the caller's seeded levels) and found by
    // clicks down to the things inside the desk's close-up; once the hint is ready its button pressed:
    // the hint's line, settled, says that nothing is in sight and is drawn whole. `used` is the hints
    // used before the press.
    void ShowTheHintWithOnlyTheDrawersThingsLeft(const std::string& player, std::int32_t& used)
    {
        OpenLab(player);
        if (HasFatalFailure())
            return;
        StartTask("names_list");
        if (HasFatalFailure())
            return;
        const auto play = Play();
        FindHiddenObjectsByClicks(nullptr, true);
        if (HasFatalFailure())
            return;
        ASSERT_GT(play->GetLevelManager()->GetCurentFocusObjCount(), 0) << "the level put nothing into the desk's close-up";
        const IWidgetPtr line = play->GetWidget("texthint/text");
        ASSERT_TRUE(line);
        ASSERT_TRUE(Run->FramesUntil([&] { return play->GetHintElapsed() >= play->GetHintPeriod(); }, 2000));
        used = play->GetHintsUsed();
        Run->ClickWidget("ui_group/hint_group/button_hint");
        ASSERT_TRUE(Run->FramesUntil([&] { return line->GetTransparentLevel() == 255; }, 50));
        EXPECT_EQ(ML_ExpandString(VarToStr(line->GetPropertyValue("text"))),
                  ML_ExpandString("%hint_cupidon_out_of_cash%"));
        EXPECT_EQ(HiddenGlyph(*Run, line), "");
    }

    // A fresh run in the language, a new player in the lab and the garden's level built from the seed;
    // the seeded source stays until the test ends, so the level's sparkles fly alike in every run.
    void StartGardenIn(const std::string& language, const std::string& player, unsigned seed = 2u)
    {
        Run.reset();
        SetGlobalRandom(nullptr);
        Run = std::make_unique<TDemoRun>(m_prefs.Path(), language);
        OpenLab(player);
        if (HasFatalFailure())
            return;
        SetGlobalRandom(std::make_shared<TRandom>(seed));
        StartTask("garden_shapes");
    }

    // The garden started as `StartGardenIn` starts it and every hidden object found by clicks: the doll
    // is left.
    void StartGardenFoundAllButTheDoll(const std::string& language, const std::string& player)
    {
        StartGardenIn(language, player);
        if (HasFatalFailure())
            return;
        FindHiddenObjectsByClicks();
    }

    // The lab opened by a new player of that name and the story's task started from it.
    void OpenLabAndStart(const std::string& player, const std::string& task)
    {
        OpenLab(player);
        if (HasFatalFailure())
            return;
        StartTask(task);
    }

    // The names level's desk drawer pressed: its close-up opens and is the open view.
    void OpenDesksCloseUp(IWidgetPtr& view)
    {
        const auto play = Play();
        const IWidgetPtr drawer = play->GetWidget("objects_group/desk_drawer_l1");
        view = play->GetWidget("approaches_group/desk_closeup");
        ASSERT_TRUE(drawer && view);
        ClickObject(drawer);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(Run->FramesUntil([&] { return play->GetCurrentApproachWidget() == view; }, 100));
    }

    // The amulet pressed, the cursor brought to the doll until it shows and the doll clicked: its
    // dialog is shown.
    void OpenDollsDialog()
    {
        const auto play = Play();
        const IWidgetPtr doll = play->GetVoodooWidget();
        ASSERT_TRUE(doll);
        Run->ClickWidget("ui_group/button_amulet");
        ASSERT_TRUE(Run->FramesUntil([&] { return play->IsVoodooMode(); }, 50));
        Run->MoveTo(WidgetScreenCentre(doll));
        ASSERT_TRUE(Run->FramesUntil([&] { return doll->GetTransparentLevel() > 200; }, 100));
        ClickObject(doll);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(
            Run->FramesUntil([&] { return Run->Widget("GS_Game", "animation_group/voodoo_dialog") != nullptr; }, 50));
    }
};

TEST_F(DemoPlayInput, HiddenShapesTaskIsPlayedByClicksFromTheLabBackToTheLab)
{
    OpenLabAndStart("Clicker", "garden_shapes");
    if (HasFatalFailure())
        return;
    Diagnostics::TCapture capture;
    const auto play = Play();
    const ILevelManagerPtr level = play->GetLevelManager();
    ASSERT_TRUE(level);

    // Escape opens the in-game menu over the level; its button resumes it.
    Run->Key(KEY_Escape);
    ASSERT_TRUE(SettledOn("GS_GameMenu"));
    EXPECT_TRUE(play->GetPaused());
    Run->ClickWidget("button_unpause");
    ASSERT_TRUE(Run->FramesUntil([&] { return LevelRuns(); }));
    EXPECT_FALSE(play->GetPauseLocked());

    // A miss: a press on the empty field is marked and judged at its release.
    const TPoint empty = EmptyFieldPoint();
    ASSERT_GE(empty.X, 0);
    Run->QueueClick(empty);
    EXPECT_TRUE(Run->FramesUntil([&] { return play->GetMissPending(); }, 10));
    EXPECT_TRUE(Run->FramesUntil([&] { return !play->GetMissPending() && Run->InputDone(); }, 10));
    EXPECT_EQ(play->GetWrongClicks(), 1);

    // The hint button sends a hint flying to an object still to find.
    const std::string flight = PressHint();
    ASSERT_FALSE(flight.empty());
    EXPECT_EQ(Run->SoundsPlayed("sound_hint_ready"), 0) << "the first readiness comes without the sound";

    // Every hidden object clicked; the click on the hinted one ends its flight.
    FindHiddenObjectsByClicks([&](const std::string& name) {
        if ("hint_scenario_" + name == flight) {
            EXPECT_FALSE(play->GetWidget("animation_group/" + flight));
        }
    });
    if (HasFatalFailure())
        return;
    EXPECT_FALSE(TPlayScreenTestAccess::LevelState(*play).levelEnded) << "the doll is still to find";

    // The recharge ends with the ready sound.
    ASSERT_TRUE(Run->FramesUntil([&] { return play->GetHintElapsed() >= play->GetHintPeriod(); }, 2000));
    Run->Frame();
    EXPECT_EQ(Run->SoundsPlayed("sound_hint_ready"), 1);

    // The doll found through the amulet button wins the level.
    FindDollWithAmulet();
    if (HasFatalFailure())
        return;
    EXPECT_EQ(level->GetCurentFocusObjCount(), 0);
    ASSERT_TRUE(Run->FramesUntil([&] { return Run->Widget("GS_Game", "animation_group/win_level_anim") != nullptr; }));
    EXPECT_TRUE(play->GetUGDTask()->GetCompleted());
    EXPECT_EQ(Run->SoundsPlayed("sound_level_complete_voodoo"), 1);
    EXPECT_EQ(TPlayScreenTestAccess::WinRequests(*play), 1);

    // The statistics screen, then the lab.
    ASSERT_TRUE(SettledOn("GS_LevelStat"));
    Run->ClickWidget("button_close");
    ASSERT_TRUE(SettledOn("GS_Lab"));
    EXPECT_EQ(capture.Text(), "");
}

// A seeded source for the levels built while it lives.
struct TSeededLevels {
    TSeededLevels() { SetGlobalRandom(std::make_shared<TRandom>(3u)); }
    ~TSeededLevels() { SetGlobalRandom(nullptr); }
};


// The garden's last thing to find is its doll, in both languages: with every hidden object found the
// count says 1 and the amulet's sign is drawn on the amulet; the amulet's help shows every word,
// clear of the buttons and of the doll; the dialog of the found doll shows its whole text.
TEST_F(DemoPlayInput, TheGardensDollIsShownAsWhatIsLeftAndTheAmuletsTextsShowWhole)
{
    for (const std::string language : {"en", "de"}) {
        SCOPED_TRACE(language);
        StartGardenFoundAllButTheDoll(language, "Amulet" + language);
        if (HasFatalFailure())
            return;
        const auto play = Play();
        EXPECT_EQ(play->GetLevelManager()->GetCurentFocusObjCount(), 1);
        EXPECT_EQ(VarToStr(play->GetWidget("ui_group/ui_objects_count_text")->GetPropertyValue("text")), "1");
        // The sign round the amulet is drawn.
        const IWidgetPtr amulet = play->GetWidget("ui_group/button_amulet");
        const IWidgetPtr sign = play->GetWidget("ui_group/button_amulet/sign");
        ASSERT_TRUE(amulet && sign);
        ASSERT_TRUE(sign->GetVisible()) << "the doll is the last thing, and nothing says so";
        const TPoint at = WidgetScreenCentre(amulet);
        EXPECT_TRUE(DrawsInBox(*Run, sign, TRect{at.X - 58, at.Y - 24, at.X + 58, at.Y + 24}));

        // The hint has nothing in the garden to point at: its line, drawn whole, speaks of no drawer or
        // close-up the garden lacks (the amulet's sign above shows where to look).
        ASSERT_TRUE(Run->FramesUntil([&] { return play->GetHintElapsed() >= play->GetHintPeriod(); }, 2000));
        Run->ClickWidget("ui_group/hint_group/button_hint");
        const IWidgetPtr line = play->GetWidget("texthint/text");
        ASSERT_TRUE(line);
        ASSERT_TRUE(Run->FramesUntil([&] { return line->GetTransparentLevel() == 255; }, 50));
        EXPECT_EQ(HiddenGlyph(*Run, line), "") << "the hint's line";
        for (const char* word : {"drawer", "schublade", "close-up", "nahansicht"})
            EXPECT_FALSE(Says(line, word)) << word;

        const IWidgetPtr doll = play->GetVoodooWidget();
        ASSERT_TRUE(doll);
        Run->ClickWidget("ui_group/button_amulet");
        ASSERT_TRUE(Run->FramesUntil([&] { return play->IsVoodooMode(); }, 50));
        Run->MoveTo(WidgetScreenCentre(doll));
        const IWidgetPtr help = play->GetWidget("ui_group/voodoo_help_text/text");
        ASSERT_TRUE(help);
        ASSERT_TRUE(Run->FramesUntil(
            [&] { return help->GetTransparentLevel() == 255 && doll->GetTransparentLevel() > 200; }, 100));
        EXPECT_EQ(HiddenGlyph(*Run, help), "") << "the amulet's help";
        // Nothing of the help lies over the doll.
        const TPoint centre = WidgetScreenCentre(doll);
        const TRect dollBox{centre.X - doll->GetWidth() / 2, centre.Y - doll->GetHeight() / 2,
                            centre.X + doll->GetWidth() / 2, centre.Y + doll->GetHeight() / 2};
        EXPECT_FALSE(DrawsInBox(*Run, play->GetWidget("ui_group/voodoo_help_text"), dollBox))
            << "the help is drawn over the doll";
        ClickObject(doll);
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(
            Run->FramesUntil([&] { return Run->Widget("GS_Game", "animation_group/voodoo_dialog") != nullptr; }, 50));
        Run->Frames(10);
        EXPECT_EQ(HiddenGlyph(*Run, Run->Widget("GS_Game", "animation_group/voodoo_dialog/caption")), "")
            << "the found doll's dialog";
    }
}

// The shown particle systems of the widget and below it hidden; `hidden` gains each.
void HideParticles(const IWidgetPtr& widget, std::vector<IWidgetPtr>& hidden)
{
    if (!widget)
        return;
    if (std::dynamic_pointer_cast<TParticleSystem>(widget)) {
        if (widget->GetVisible()) {
            widget->SetVisible(false);
            hidden.push_back(widget);
        }
        return;
    }
    const IWidgetCollectionPtr children = widget->GetWidgets();
    for (int i = 0; children && i < children->GetCount(); ++i)
        HideParticles(children->GetItemsI(i), hidden);
}

// What `measure` reads off a frame drawn without the game screen's sparkles (its particle
// systems), no time passing: the hint button's stars drift over the panel's edge in the
// silhouettes' colour.
template <class TMeasure>
auto WithoutSparkles(TDemoRun& run, const TMeasure& measure)
{
    std::vector<IWidgetPtr> sparkles;
    const IGameScreenSlavePtr screen = run.Screen("GS_Game");
    HideParticles(screen ? screen->GetWindowWidget() : nullptr, sparkles);
    run.Frame(0);
    const auto measured = measure();
    for (const IWidgetPtr& sparkle : sparkles)
        sparkle->SetVisible(true);
    run.Frame(0);
    return measured;
}

// The places the objects panel draws: runs of columns of the panel's inside that hold the
// silhouettes' colour, apart by more than a few columns, the sparkles left out.
int DrawnPanelPlaces(TDemoRun& run)
{
    return WithoutSparkles(run, [&] {
        int places = 0;
        int gap = 99;
        for (std::int32_t x = 92; x < 852; ++x) {
            int ink = 0;
            for (std::int32_t y = 676; y < 764; ++y) {
                const TRGBQuad p = run.Pixel(x, y);
                ink += std::abs(p.rgbRed - 0xE8) < 24 && std::abs(p.rgbGreen - 0xDC) < 24 &&
                       std::abs(p.rgbBlue - 0xC0) < 24;
            }
            if (ink >= 3) {
                places += gap > 6;
                gap = 0;
            } else {
                ++gap;
            }
        }
        return places;
    });
}

bool Overlap(const TRect& a, const TRect& b)
{
    return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

// The garden counts its doll among the objects left: the panel draws the doll's place beside the
// silhouettes, so the places drawn and the count drawn agree from the start to the doll alone.
TEST_F(DemoPlayInput, TheGardensCountIsWhatThePanelDraws)
{
    for (const std::string language : {"en", "de"}) {
        SCOPED_TRACE(language);
        StartGardenIn(language, "Count" + language);
        if (HasFatalFailure())
            return;
        const IWidgetPtr count = Play()->GetWidget("ui_group/ui_objects_count_text");
        ASSERT_TRUE(count);
        Run->Frames(30);
        EXPECT_EQ(HiddenGlyph(*Run, count), "");
        EXPECT_EQ(VarToStr(count->GetPropertyValue("text")), "6");
        EXPECT_EQ(DrawnPanelPlaces(*Run), 6) << "the panel draws fewer places than the count says";

        FindHiddenObjectsByClicks();
        if (HasFatalFailure())
            return;
        Run->Frames(60);
        EXPECT_EQ(VarToStr(count->GetPropertyValue("text")), "1");
        EXPECT_EQ(DrawnPanelPlaces(*Run), 1) << "the doll's place";
        FindDollWithAmulet();
        if (HasFatalFailure())
            return;
        Run->Frames(10);
        EXPECT_EQ(VarToStr(count->GetPropertyValue("text")), "0");
        EXPECT_EQ(DrawnPanelPlaces(*Run), 0) << "the found doll's place stays";
    }
}

// The found doll's name rises from the click clear of the dialog of the find, at both of the doll's
// places, the doll pressed at its highest point, in both languages.
TEST_F(DemoPlayInput, TheFoundDollsNameRisesClearOfItsDialog)
{
    for (const std::string language : {"en", "de"}) {
        std::vector<std::string> seen;
        for (unsigned seed = 1; seed < 40 && seen.size() < 2; ++seed) {
            StartGardenIn(language, "Doll" + language + std::to_string(seed), seed);
            if (HasFatalFailure())
                return;
            const auto play = Play();
            const std::string place = VarToStr(play->GetUGDScene()->GetParam("vd_names"));
            if (std::find(seen.begin(), seen.end(), place) != seen.end())
                continue;
            seen.push_back(place);
            SCOPED_TRACE(language + " " + place);
            const IWidgetPtr doll = play->GetVoodooWidget();
            const IWidgetPtr group = play->GetWidget("objects_group");
            ASSERT_TRUE(doll && group);
            Run->ClickWidget("ui_group/button_amulet");
            ASSERT_TRUE(Run->FramesUntil([&] { return play->IsVoodooMode(); }, 50));
            Run->MoveTo(WidgetScreenCentre(doll));
            ASSERT_TRUE(Run->FramesUntil([&] { return doll->GetTransparentLevel() > 200; }, 100));
            // The doll's highest point that takes the press.
            TPoint top{-1, -1};
            for (const TPoint p : SceneInkPoints(Run->Engine(), doll))
                if ((top.X < 0 || p.Y < top.Y) && group->GetWidgetByPos(SceneClickOwnerPoint(group, p)) == doll &&
                    SceneClickOpaqueAt(doll, p))
                    top = p;
            ASSERT_GE(top.X, 0);
            Run->QueueClick(top);
            ASSERT_TRUE(Run->FramesUntil([&] { return Run->InputDone(); }, 10));
            ASSERT_TRUE(Run->FramesUntil(
                [&] { return Run->Widget("GS_Game", "animation_group/voodoo_dialog") != nullptr; }, 50));
            const IWidgetPtr dialog = Run->Widget("GS_Game", "animation_group/voodoo_dialog");
            const TRect dialogBox = SceneInkBox(Run->Engine(), dialog);
            // The share of the name's pixels the frame shows, at its best (while it flies, the frame
            // lags its move by one update).
            double shown = -1;
            for (int frame = 0; frame < 300; ++frame) {
                const IWidgetPtr name = SceneWidgetNamed(Run->Widget("GS_Game", "animation_group"), "bonus_picture");
                if (!name)
                    break;
                const TRect box = SceneInkBox(Run->Engine(), name);
                EXPECT_FALSE(Overlap(box, dialogBox))
                    << "the name at " << box.Left << "," << box.Top << "-" << box.Right << "," << box.Bottom
                    << " under the dialog";
                shown = std::max(shown, SceneShownShare(Run->Engine(), name));
                Run->Frame();
            }
            EXPECT_GT(shown, 0.9) << "the doll's name is not drawn whole";
        }
        EXPECT_EQ(seen.size(), 2u) << language;
    }
}

// With only things inside the desk's close-up left in the parlour's list, the hint finds nothing to
// point at in the room: its line says so and fades; the idle shine leads to the drawer that opens
// the close-up.
TEST_F(DemoPlayInput, WithOnlyTheDrawersThingsLeftTheHintLineFadesAndTheShineLeadsToTheDrawer)
{
    // The seeded level puts things into the desk's close-up.
    const TSeededLevels seeded;
    std::int32_t used = -1;
    ShowTheHintWithOnlyTheDrawersThingsLeft("Drawer", used);
    if (HasFatalFailure())
        return;
    const auto play = Play();
    const IWidgetPtr line = play->GetWidget("texthint/text");
    const IWidgetPtr drawer = play->GetWidget("objects_group/desk_drawer_l1");
    ASSERT_TRUE(line && drawer);
    EXPECT_EQ(play->GetHintsUsed(), used) << "a hint with nothing to point at costs nothing";
    // The line reads on any wallpaper: round its letters the frame is dark, over the frames it shows.
    const auto darkAround = [&] {
        const TPoint centre = WidgetScreenCentre(line);
        const int left = centre.X - line->GetWidth() / 2, top = centre.Y - line->GetHeight() / 2;
        for (const TPoint p : {TPoint{left, top}, TPoint{left + line->GetWidth() - 1, top},
                               TPoint{left, top + line->GetHeight() - 1},
                               TPoint{left + line->GetWidth() - 1, top + line->GetHeight() - 1}}) {
            const TRGBQuad c = Run->Pixel(p.X, p.Y);
            if (c.rgbRed + c.rgbGreen + c.rgbBlue > 150)
                return false;
        }
        return true;
    };
    for (int frame = 0; frame < 20; ++frame, Run->Frames(1))
        EXPECT_TRUE(darkAround()) << "the hint's line on the wallpaper, frame " << frame;
    EXPECT_TRUE(Run->FramesUntil([&] { return !DrawsInBox(*Run, line, TRect{212, 8, 812, 56}); }, 1000))
        << "the line stays";
    EXPECT_TRUE(Run->FramesUntil([&] { return !darkAround(); }, 100)) << "the band outlives its line";
    EXPECT_TRUE(Run->FramesUntil([&] { return play->GetLastShineObject() == drawer; }, 3000))
        << "the shine never leads to the drawer";
    // With no find in between the shine goes elsewhere and comes back: the drawer glows again, drawn
    // brighter over its picture.
    ASSERT_TRUE(Run->FramesUntil([&] { return play->GetLastShineObject() != drawer; }, 3000))
        << "the shine, having been at the drawer, has nowhere else to go and stops";
    const TPoint at = WidgetScreenCentre(drawer);
    const auto brightness = [&] {
        std::int64_t sum = 0;
        for (std::int32_t y = at.Y - drawer->GetHeight() / 2; y < at.Y + drawer->GetHeight() / 2; y += 2)
            for (std::int32_t x = at.X - drawer->GetWidth() / 2; x < at.X + drawer->GetWidth() / 2; x += 2) {
                const TRGBQuad p = Run->Pixel(x, y);
                sum += p.rgbRed + p.rgbGreen + p.rgbBlue;
            }
        return sum;
    };
    const std::int64_t plain = brightness();
    ASSERT_TRUE(Run->FramesUntil([&] { return play->GetLastShineObject() == drawer; }, 3000))
        << "the shine does not come back to the drawer";
    EXPECT_TRUE(Run->FramesUntil([&] { return brightness() > plain + plain / 10; }, 100))
        << "the drawer is not drawn glowing";
}

// The first level has no doll: with only the drawer's things left, the hint's line, shown by the hint
// button and drawn whole, speaks of no amulet or doll, in both languages.
TEST_F(DemoPlayInput, WithOnlyTheDrawersThingsLeftTheHintsLineSpeaksOfNoDoll)
{
    for (const std::string language : {"en", "de"}) {
        SCOPED_TRACE(language);
        Run.reset();
        Run = std::make_unique<TDemoRun>(m_prefs.Path(), language);
        const TSeededLevels seeded;
        std::int32_t used = -1;
        ShowTheHintWithOnlyTheDrawersThingsLeft("Dollless" + language, used);
        if (HasFatalFailure())
            return;
        ASSERT_FALSE(Play()->GetVoodooWidget());
        const IWidgetPtr line = Play()->GetWidget("texthint/text");
        for (const char* word : {"amulet", "doll", "puppe"})
            EXPECT_FALSE(Says(line, word)) << word;
    }
}

// The drawer pressed while the idle shine glitters on the mantel clock: the desk's close-up opens over
// the clock, and no pale clock shape of the shine is drawn on it.
TEST_F(DemoPlayInput, TheClocksShineIsNotDrawnOverTheDesksCloseUp)
{
    OpenLabAndStart("Shine", "names_list");
    if (HasFatalFailure())
        return;
    const auto play = Play();
    const IWidgetPtr clock = play->GetWidget("objects_group/mantel_clock_l1");
    ASSERT_TRUE(clock);
    const auto shine = [&] { return play->GetWidget("animation_group/shine_effect"); };
    ASSERT_TRUE(Run->FramesUntil(
        [&] { return play->GetLastShineObject() == clock && shine() && !shine()->GetDead(); }, 6000))
        << "the shine never goes to the clock";
    IWidgetPtr view;
    OpenDesksCloseUp(view);
    if (HasFatalFailure())
        return;
    const TPoint corner = WidgetScreenCentre(view);
    const TRect box{corner.X - view->GetWidth() / 2, corner.Y - 210, corner.X + view->GetWidth() / 2, corner.Y + 210};
    for (int frame = 0; frame < 60; frame += 5) {
        const IWidgetPtr effect = shine();
        if (!effect || effect->GetDead() || !effect->GetVisible())
            break;
        EXPECT_FALSE(DrawsInBox(*Run, effect, box)) << "the clock's shine is drawn over the close-up, frame " << frame;
        Run->Frames(5);
    }
}

// The mantel clock's word is true in every level the parlour plays, whatever its deal puts into the
// desk's close-up, in both languages: a click on the clock's ink shows its line, drawn whole, which
// asks about nothing inside the drawer; a click on the drawer's ink opens the desk's close-up, drawn.
// The seeded deals leave the close-up without a thing to find in at least one of the levels.
TEST_F(DemoPlayInput, TheClocksWordIsTrueInEveryParlourLevel)
{
    for (const std::string language : {"en", "de"}) {
        SCOPED_TRACE(language);
        Run.reset();
        Run = std::make_unique<TDemoRun>(m_prefs.Path(), language);
        const TSeededLevels seeded;
        OpenLab("Clock" + language);
        if (HasFatalFailure())
            return;
        std::vector<std::string> parlour;
        for (const std::string& task : Lab->GetTaskNames())
            if (const TPlayStartTask found = PlayStartFind(Run->Game(), task);
                found.Task && PlayStartRoom(Run->Game(), VarToStr(found.Task->GetParam("scenename", TVariant("")))) == "parlour")
                parlour.push_back(task);
        ASSERT_GE(parlour.size(), 5u);
        int emptyDrawers = 0;
        for (const std::string& task : parlour) {
            SCOPED_TRACE(task);
            StartTask(task);
            if (HasFatalFailure())
                return;
            const auto play = Play();
            const IWidgetPtr clock = play->GetWidget("objects_group/mantel_clock_l1");
            const IWidgetPtr line = play->GetWidget("texthint/text");
            const IWidgetPtr view = play->GetWidget("approaches_group/desk_closeup");
            ASSERT_TRUE(clock && line && view);
            bool sought = false;
            for (int i = 0; i < view->GetWidgets()->GetCount(); ++i)
                sought = sought || PlayClicksWanted(play, view->GetWidgets()->GetItemsI(i));
            emptyDrawers += !sought;
            ASSERT_TRUE(Run->FramesUntil([&] { return clock->GetTransparentLevel() == 255; }, 200));
            ClickObject(clock);
            if (HasFatalFailure())
                return;
            ASSERT_TRUE(Run->FramesUntil([&] { return line->GetTransparentLevel() == 255; }, 50));
            EXPECT_EQ(ML_ExpandString(VarToStr(line->GetPropertyValue("text"))), ML_ExpandString("%hint_mantel_clock%"));
            EXPECT_EQ(HiddenGlyph(*Run, line), "");
            EXPECT_TRUE(Says(line, language == "de" ? "Schreibtischschublade" : "desk drawer"));
            for (const char* word : {"inside", "looked", "geschaut", "hast du"})
                EXPECT_FALSE(Says(line, word)) << word << (sought ? "" : ", with nothing to find in the drawer");
            IWidgetPtr opened;
            OpenDesksCloseUp(opened);
            if (HasFatalFailure())
                return;
            Run->Frames(30);
            EXPECT_EQ(SceneDrawnShare(*Run, opened->GetWidget("background_widget"), "the desk's close-up", 0.9), "");
            LeaveLevelForTheLab();
            if (HasFatalFailure())
                return;
        }
        EXPECT_GT(emptyDrawers, 0) << "every seeded deal put something into the drawer";
    }
}

// The ways a level is left while something it started still shows, each followed by the next level.
enum class ELeave { MainMenuAndMap, Restart, Diary };

std::string LeaveName(const testing::TestParamInfo<ELeave>& info)
{
    switch (info.param) {
    case ELeave::MainMenuAndMap: return "MainMenuAndMap";
    case ELeave::Restart: return "Restart";
    case ELeave::Diary: return "Diary";
    }
    return "Unknown";
}

class DemoPlayLeave : public DemoPlayInput, public testing::WithParamInterface<ELeave> {
protected:
    // A new player on the main menu, the seeded levels' source kept until the test ends.
    void StartAsNewPlayer(const std::string& player)
    {
        SetGlobalRandom(std::make_shared<TRandom>(3u));
        ASSERT_TRUE(Run->Start());
        ASSERT_TRUE(SettledOn("GS_Main"));
        CreatePlayer(player);
    }

    // The task picked on the map and started by its Play button; frames until its level starts.
    void StartOnMap(const std::string& task)
    {
        Run->ClickWidget("button_map");
        ASSERT_TRUE(SettledOn("GS_SelectTask"));
        Run->ClickWidget("labels_group/label_" + task);
        Run->Frames(5);
        Run->ClickWidget("button_start");
    }

    // The level on top left by the way, and the next level asked for: `next` from the map or the diary,
    // the same level again for a restart. The caller runs the next level's start.
    void LeaveAndAskForTheNext(ELeave way, const std::string& next)
    {
        switch (way) {
        case ELeave::MainMenuAndMap:
            Run->ClickWidget("ui_group/buttons/button_menu");
            ASSERT_TRUE(SettledOn("GS_GameMenu"));
            Run->ClickWidget("button_main_menu");
            ASSERT_TRUE(SettledOn("GS_QueryMainMenu"));
            Run->ClickWidget("button_yes");
            ASSERT_TRUE(SettledOn("GS_Main"));
            StartOnMap(next);
            return;
        case ELeave::Restart:
            Run->ClickWidget("ui_group/buttons/button_menu");
            ASSERT_TRUE(SettledOn("GS_GameMenu"));
            Run->ClickWidget("button_restart");
            ASSERT_TRUE(SettledOn("GS_QueryRestart"));
            Run->ClickWidget("button_yes");
            return;
        case ELeave::Diary:
            Run->ClickWidget("ui_group/buttons/button_diary");
            ASSERT_TRUE(SettledOn("GS_Diary"));
            // Asked for with no frames of its own: the start's frames are the caller's.
            PlayStartFromDiary(*Run, next, 0);
            return;
        }
    }

    // Frames from the leave until the next level runs and some frames past its start; `check` at every
    // one from the frame its loading screen is first on top. False when it never ran.
    bool RunTheNextLevelsStart(const std::function<void(int frame)>& check)
    {
        bool loading = false;
        int after = -1;
        for (int frame = 0; frame < 2000 && after < 30; ++frame) {
            Run->Frame();
            loading = loading || Run->Top() == "GS_LevelLoading";
            if (!loading)
                continue;
            if (after >= 0 || LevelRuns())
                ++after;
            check(frame);
            if (HasFatalFailure())
                return false;
        }
        return after >= 30;
    }
};

// A hint's line still showing when its level is left is not drawn over the next level, whatever the
// way of leaving and at whatever frame of the line's showing, rising, holding or fading it is left: at
// every frame of the next level's loading (the play screen is drawn round the loading panel), of its
// start and past it the line and its band are see-through, and no glyph of the old line stands out. The parlour's two lists take turns, so each level
// has the mantel clock whose click shows the line.
TEST_P(DemoPlayLeave, AHintsLineLeftShowingIsNotDrawnOverTheNextLevel)
{
    const ELeave way = GetParam();
    StartAsNewPlayer("Leftover");
    if (HasFatalFailure())
        return;
    const std::vector<std::string> tasks{"names_list", "shapes_timed"};
    // A level the diary is to leave is started from the diary, as the story starts one: the main menu
    // under it takes the next task the diary asks for.
    if (way == ELeave::Diary) {
        Run->ClickWidget("button_start");
        ASSERT_TRUE(SettledOn("GS_Diary"));
        ASSERT_TRUE(PlayStartFromDiary(*Run, tasks[0]));
    } else {
        StartOnMap(tasks[0]);
        ASSERT_TRUE(PlayStartWaitLevel(*Run, 1500));
    }
    ASSERT_TRUE(PlayClicksReady(*Run));
    const IWidgetPtr line = Play()->GetWidget("texthint/text");
    const IWidgetPtr band = Play()->GetWidget("texthint/band");
    ASSERT_TRUE(line && band);
    // The clock's click as a player makes it; frames run until the line's chain has shown it.
    const auto clickTheClock = [&] {
        const IWidgetPtr clock = Play()->GetWidget("objects_group/mantel_clock_l1");
        ASSERT_TRUE(clock);
        ASSERT_TRUE(Run->FramesUntil([&] { return clock->GetTransparentLevel() == 255; }, 200));
        ClickObject(clock);
    };
    // The line's whole run, once: frames from the click until it has faded out again.
    clickTheClock();
    if (HasFatalFailure())
        return;
    int faded = 0;
    ASSERT_TRUE(Run->FramesUntil(
        [&] { return ++faded > 20 && line->GetTransparentLevel() == 0 && band->GetTransparentLevel() == 0; }, 600));
    ASSERT_GT(faded, 200) << "the line no longer holds";
    // Every frame while the band comes up and the text rises, a few in its hold, and every other frame
    // of its fade.
    std::vector<int> leaves;
    for (int frame = 0; frame <= 14; ++frame)
        leaves.push_back(frame);
    for (const int frame : {30, 120})
        leaves.push_back(frame);
    for (int frame = faded - 40; frame <= faded; frame += 2)
        leaves.push_back(frame);
    std::size_t task = 0;
    for (const int leave : leaves) {
        SCOPED_TRACE("left " + std::to_string(leave) + " frames after the clock's click");
        clickTheClock();
        if (HasFatalFailure())
            return;
        Run->Frames(leave);
        if (way == ELeave::Diary)
            task = 1 - task;
        LeaveAndAskForTheNext(way, tasks[task]);
        if (HasFatalFailure())
            return;
        int glyphsRead = 0;
        ASSERT_TRUE(RunTheNextLevelsStart([&](int frame) {
            ASSERT_EQ(int(line->GetTransparentLevel()) + int(band->GetTransparentLevel()), 0)
                << "the old line over the next level's start, frame " << frame << " (" << Run->Top() << " on top)";
            // Its ink read on the frame now and then (the reading runs frames of its own).
            if (Run->Top() == "GS_Game" && frame % 16 == 0 && glyphsRead++ < 4) {
                for (const double contrast : GlyphContrasts(*Run, line))
                    ASSERT_LE(contrast, 1.2) << "a glyph of the old line is drawn, frame " << frame;
            }
        }));
        ASSERT_TRUE(PlayClicksReady(*Run));
        ASSERT_EQ(Play()->GetUGDTask()->GetName(), tasks[task]);
    }
}

// The amulet's reminder that a level showed (only its doll left to find) is not drawn in the next level:
// the garden left that way, the parlour's list started, at every frame of its start and past it the
// sign is hidden and its gold frame is not drawn round the amulet.
TEST_F(DemoPlayInput, TheAmuletsReminderEndsWithItsLevel)
{
    StartGardenFoundAllButTheDoll("en", "Reminder");
    if (HasFatalFailure())
        return;
    const IWidgetPtr amulet = Play()->GetWidget("ui_group/button_amulet");
    const IWidgetPtr sign = Play()->GetWidget("ui_group/button_amulet/sign");
    ASSERT_TRUE(amulet && sign);
    ASSERT_TRUE(sign->GetVisible());
    // The frame's top bar, above the button.
    const TPoint at = WidgetScreenCentre(amulet);
    const auto goldInTheBar = [&] {
        int gold = 0;
        for (std::int32_t y = at.Y - 24; y < at.Y - 20; ++y)
            for (std::int32_t x = at.X - 58; x < at.X + 58; ++x) {
                const TRGBQuad p = Run->Pixel(x, y);
                gold += p.rgbRed > 200 && p.rgbGreen > 170 && p.rgbBlue < 120;
            }
        return gold;
    };
    const int shown = goldInTheBar();
    ASSERT_GT(shown, 200) << "the reminder's frame is not drawn in the garden";
    LeaveLevelForTheLab();
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(PlayStartTask(*Run, "names_list"));
    for (int frame = 0; frame < 400 && !LevelRuns(); ++frame) {
        Run->Frame();
        ASSERT_FALSE(sign->GetVisible()) << "frame " << frame;
        ASSERT_LT(goldInTheBar(), shown / 10) << "frame " << frame;
    }
    ASSERT_TRUE(LevelRuns());
    for (int frame = 0; frame < 60; ++frame, Run->Frame())
        ASSERT_LT(goldInTheBar(), shown / 10) << "the reminder round the amulet in the next level, frame " << frame;
}

INSTANTIATE_TEST_SUITE_P(Ways, DemoPlayLeave,
                         testing::Values(ELeave::MainMenuAndMap, ELeave::Restart, ELeave::Diary), LeaveName);


// The desk's close-up opens without a light rim: at every frame of its opening, nothing round the view
// (its picture and the closing line's band below it) is drawn brighter than the veiled room there once
// the view stands open.
TEST_F(DemoPlayInput, TheDesksCloseUpOpensWithoutALightRim)
{
    OpenLabAndStart("Rimless", "names_list");
    if (HasFatalFailure())
        return;
    const auto play = Play();
    const IWidgetPtr drawer = play->GetWidget("objects_group/desk_drawer_l1");
    const IWidgetPtr view = play->GetWidget("approaches_group/desk_closeup");
    ASSERT_TRUE(drawer && view);
    ClickObject(drawer);
    if (HasFatalFailure())
        return;
    // The ring 1 to 10 px outside the view's picture and band, sampled every other pixel.
    const auto ring = [&] {
        const std::int32_t left = std::int32_t(view->GetAnchorLeft()), top = std::int32_t(view->GetAnchorTop());
        const IWidgetPtr picture = view->GetWidget("background_widget");
        const std::int32_t right = left + picture->GetWidth(), bottom = top + picture->GetHeight() + 28;
        std::vector<TPoint> points;
        for (std::int32_t y = top - 10; y < bottom + 10; y += 2)
            for (std::int32_t x = left - 10; x < right + 10; x += 2)
                if ((x < left || x >= right || y < top || y >= bottom) && y < 672)
                    points.push_back(TPoint{x, y});
        return points;
    };
    const auto light = [&](TPoint p) {
        const TRGBQuad q = Run->Pixel(p.X, p.Y);
        return int{q.rgbRed} + q.rgbGreen + q.rgbBlue;
    };
    std::vector<std::vector<int>> frames;
    for (int frame = 0; frame < 60; ++frame) {
        Run->Frame();
        if (!view->GetVisible())
            continue;
        std::vector<int> drawn;
        for (const TPoint p : ring())
            drawn.push_back(light(p));
        frames.push_back(drawn);
    }
    ASSERT_EQ(play->GetCurrentApproachWidget(), view);
    ASSERT_GT(frames.size(), 20u) << "the view opened late";
    const std::vector<TPoint> points = ring();
    const std::vector<int>& open = frames.back();
    for (std::size_t frame = 0; frame < frames.size(); ++frame) {
        int brighter = 0;
        for (std::size_t i = 0; i < points.size(); ++i)
            brighter += frames[frame][i] > open[i] + 30;
        EXPECT_EQ(brighter, 0) << "frame " << frame << " of the opening draws a light rim";
    }
}

// The names level's desk drawer opens a close-up that says, under its picture, how it closes, drawn
// whole; the hint's line for nothing in its sight is drawn whole too; in both languages.
TEST_F(DemoPlayInput, TheDesksCloseUpSaysHowItClosesAndTheHintsLineShowsWhole)
{
    for (const std::string language : {"en", "de"}) {
        SCOPED_TRACE(language);
        Run.reset();
        Run = std::make_unique<TDemoRun>(m_prefs.Path(), language);
        OpenLabAndStart("Closer" + language, "names_list");
        if (HasFatalFailure())
            return;
        const auto play = Play();
        IWidgetPtr view;
        OpenDesksCloseUp(view);
        if (HasFatalFailure())
            return;
        Run->Frames(30);
        const IWidgetPtr say = view->GetWidget("close_say/text");
        ASSERT_TRUE(say) << "the close-up says nothing of how it closes";
        EXPECT_EQ(ML_ExpandString(VarToStr(say->GetPropertyValue("text"))), ML_ExpandString("%approach_close_say%"));
        EXPECT_EQ(HiddenGlyph(*Run, say), "");

        const IWidgetPtr line = play->GetWidget("texthint/text");
        ASSERT_TRUE(line);
        play->GetLevelManager()->ShowInstantHint("hint_cupidon_out_of_cash");
        ASSERT_TRUE(Run->FramesUntil([&] { return line->GetTransparentLevel() == 255; }, 50));
        EXPECT_EQ(HiddenGlyph(*Run, line), "");

        // A press on the line is one beside the view: it closes it, and is no mistake.
        const std::int32_t mistakes = play->GetWrongClicks();
        Run->Click(WidgetScreenCentre(say));
        EXPECT_TRUE(Run->FramesUntil([&] { return !play->GetCurrentApproachWidget(); }, 50)) << "the view stays open";
        EXPECT_EQ(play->GetWrongClicks(), mistakes);
    }
}

// The hint's recharge turns at the Hint button: through the whole recharge, the start of the first
// name, at the panel's left edge, is drawn as it was before the press, and the button's "Hint" keeps
// its letters' ink and gains none (the hand runs round the rim, not across the label).
TEST_F(DemoPlayInput, TheHintsRechargeLeavesTheNamesListAndTheHintLabelAsTheyWere)
{
    OpenLabAndStart("Sweeper", "names_list");
    if (HasFatalFailure())
        return;
    const auto play = Play();
    const auto manager = std::dynamic_pointer_cast<TAbstractPanelManager>(play->GetPanelGroup()->GetManager());
    ASSERT_TRUE(manager && manager->GetItemsCount() > 0);
    const IWidgetPtr first = manager->GetWidgetInPanelByObj(manager->GetItems().front().Obj);
    ASSERT_TRUE(first);
    // The name's start, below the panel's edge, over which a hinted object low in the field may swell.
    const TPoint centre = WidgetScreenCentre(first);
    const std::int32_t left = centre.X - first->GetWidth() / 2, top = centre.Y - first->GetHeight() / 2;
    const TRect box{left, top + 4, left + 60, top + first->GetHeight()};
    // The colours drawn in a rectangle of the frame.
    const auto drawnIn = [&](const TRect& r) {
        std::vector<std::uint32_t> drawn;
        for (std::int32_t y = r.Top; y < r.Bottom; ++y)
            for (std::int32_t x = r.Left; x < r.Right; ++x) {
                const TRGBQuad p = Run->Pixel(x, y);
                drawn.push_back(std::uint32_t(p.rgbRed) << 16 | std::uint32_t(p.rgbGreen) << 8 | p.rgbBlue);
            }
        return drawn;
    };
    // The same without the hint button's stars, which may drift over the name's start.
    const auto nameDrawn = [&] { return WithoutSparkles(*Run, [&] { return drawnIn(box); }); };
    // The caption's letters: the text's width about the caption's centre, the caption's height.
    const IWidgetPtr caption = play->GetWidget("ui_group/hint_group/button_hint/caption");
    const ITextWidgetPtr text = Supports<ITextWidget>(caption);
    ASSERT_TRUE(text);
    const TPoint middle = WidgetScreenCentre(caption);
    const auto half = static_cast<std::int32_t>(text->TextWidth(caption->GetPropertyValue("text").AsWideString()) / 2 + 2);
    ASSERT_GT(half, 4);
    const TRect letters{middle.X - half, middle.Y - caption->GetHeight() / 2, middle.X + half,
                        middle.Y + caption->GetHeight() / 2};
    ASSERT_TRUE(Run->FramesUntil([&] { return play->GetHintElapsed() >= play->GetHintPeriod(); }, 2000));
    const std::vector<std::uint32_t> before = nameDrawn();
    ASSERT_FALSE(PressHint().empty());
    ASSERT_TRUE(Run->FramesUntil([&] { return play->GetWidget("animation_group/hint_activation") != nullptr; }, 500));
    int changed = 0, crossed = 0;
    for (int sample = 0; sample < 40; ++sample) {
        Run->Frames(40);
        const IWidgetPtr hand = play->GetWidget("animation_group/hint_activation");
        if (!hand)
            break;
        const std::vector<std::uint32_t> now = nameDrawn();
        for (std::size_t i = 0; i < now.size(); ++i)
            changed += now[i] != before[i] ? 1 : 0;
        // What the hand adds over the letters: the frame with it and without it, no time passing.
        const std::vector<std::uint32_t> with = drawnIn(letters);
        hand->SetVisible(false);
        Run->Frame(0);
        const std::vector<std::uint32_t> without = drawnIn(letters);
        hand->SetVisible(true);
        Run->Frame(0);
        for (std::size_t i = 0; i < with.size(); ++i)
            crossed += with[i] != without[i] ? 1 : 0;
    }
    EXPECT_EQ(changed, 0) << "the recharge draws over the first name";
    EXPECT_EQ(crossed, 0) << "the recharge's hand draws across the Hint label";
}

// The hint's arrow sets off from the Hint button: from the press on, at 10 frames a second, no frame
// draws anything new at the window's top left, far from the button and the flight's way, and the
// flight's first drawn arrow stands at the button.
TEST_F(DemoPlayInput, TheHintsArrowIsFirstDrawnAtTheHintButton)
{
    OpenLabAndStart("Archer", "names_list");
    if (HasFatalFailure())
        return;
    const auto play = Play();
    ASSERT_TRUE(Run->FramesUntil([&] { return play->GetHintElapsed() >= play->GetHintPeriod(); }, 2000));
    // The window's top left corner: the room's picture, which the flight never crosses.
    const TRect corner{0, 0, 48, 48};
    const auto drawnIn = [&] {
        std::vector<std::uint32_t> drawn;
        for (std::int32_t y = corner.Top; y < corner.Bottom; ++y)
            for (std::int32_t x = corner.Left; x < corner.Right; ++x) {
                const TRGBQuad p = Run->Pixel(x, y);
                drawn.push_back(std::uint32_t(p.rgbRed) << 16 | std::uint32_t(p.rgbGreen) << 8 | p.rgbBlue);
            }
        return drawn;
    };
    const std::vector<std::uint32_t> before = drawnIn();
    const TPoint button = Run->Centre("ui_group/hint_group/button_hint");
    const std::int32_t used = play->GetHintsUsed();
    Run->QueueClick(button);
    bool flew = false;
    for (int frame = 0; frame < 30; ++frame) {
        Run->Frame(100);
        EXPECT_TRUE(drawnIn() == before) << "frame " << frame << ": the top left corner is drawn over";
        const IWidgetCollectionPtr animations = play->GetWidget("animation_group")->GetWidgets();
        for (int i = 0; animations && i < animations->GetCount(); ++i) {
            const IWidgetPtr flight = animations->GetItemsI(i);
            if (flight->GetName().rfind("hint_scenario_", 0) != 0)
                continue;
            const IWidgetPtr arrow = SceneWidgetNamed(flight, "hint_arrow_move");
            if (arrow && !flew) {
                flew = true;
                const TRect ink = SceneInkBox(Run->Engine(), arrow);
                EXPECT_LT(std::abs((ink.Left + ink.Right) / 2 - button.X) + std::abs((ink.Top + ink.Bottom) / 2 - button.Y), 80)
                    << "the arrow is first drawn at " << ink.Left << "," << ink.Top;
            }
        }
        if (HasFailure())
            break;
    }
    EXPECT_TRUE(flew) << "no arrow flew";
    EXPECT_EQ(play->GetHintsUsed(), used + 1);
}

// The pause menu covers the panel's "Menu" as it covers the rest: the button's place is drawn flat, in
// the cover's one colour, while the menu is shown, and as before the press once the menu is left.
TEST_F(DemoPlayInput, ThePauseMenuCoversThePanelsMenuAndItIsDrawnAgainOnceLeft)
{
    OpenLabAndStart("Keeper", "names_list");
    if (HasFatalFailure())
        return;
    const auto play = Play();
    const IWidgetPtr button = play->GetWidget("ui_group/buttons/button_menu");
    ASSERT_TRUE(button);
    const TRect box = ScreenBox(button);
    const auto drawn = [&] {
        std::vector<std::uint32_t> colours;
        for (std::int32_t y = box.Top; y < box.Bottom; ++y)
            for (std::int32_t x = box.Left; x < box.Right; ++x) {
                const TRGBQuad p = Run->Pixel(x, y);
                colours.push_back(std::uint32_t(p.rgbRed) << 16 | std::uint32_t(p.rgbGreen) << 8 | p.rgbBlue);
            }
        return colours;
    };
    // The pointer away from the panel.
    const TPoint away{512, 300};
    Run->MoveTo(away);
    Run->Frames(3);
    const std::vector<std::uint32_t> before = drawn();
    Run->Click(WidgetScreenCentre(button));
    ASSERT_TRUE(Run->SettleOn("GS_GameMenu"));
    Run->MoveTo(away);
    Run->Frames(3);
    const std::vector<std::uint32_t> covered = drawn();
    EXPECT_EQ(std::count(covered.begin(), covered.end(), covered.front()), std::ptrdiff_t(covered.size()))
        << "the panel's Menu shows under the pause menu";
    Run->ClickWidget("button_unpause");
    ASSERT_TRUE(Run->SettleOn("GS_Game"));
    Run->MoveTo(away);
    Run->Frames(3);
    EXPECT_TRUE(button->GetVisible());
    EXPECT_TRUE(drawn() == before) << "the Menu button is not drawn as before";
}

// The pause menu hides the level it pauses: from the first frame of its show to the last of its hide,
// and under the question it asks (restart, main menu) from that one's show to its answer, no pixel of
// the window beside the dialogs and the pointer stands out from its neighbours, so no object of the
// room and no name or count of the panel can be read, where the running level showed them; in every
// kind of level, in both languages.
TEST_F(DemoPlayInput, ThePauseMenuAndItsQuestionsHideTheLevelAtEveryFrame)
{
    const TUGDTaskType kinds[] = {tt_HiddenShapes, tt_HiddenNames, tt_FindIdenticalObjects, tt_HiddenParts, tt_Quest};
    const TRect field{0, 0, 1024, 632}, panel{0, 632, 1024, 768};
    for (const std::string language : {"en", "de"}) {
        SCOPED_TRACE(language);
        Run.reset();
        Run = std::make_unique<TDemoRun>(m_prefs.Path(), language);
        OpenLab("Veiled" + language);
        if (HasFatalFailure())
            return;
        int asked = 0;
        for (const TUGDTaskType kind : kinds) {
            SCOPED_TRACE("kind " + std::to_string(int(kind)));
            StartTaskOfType(kind);
            if (HasFatalFailure())
                return;
            const auto play = Play();
            Run->MoveTo(TPoint{512, 20});
            Run->Frames(3);
            const std::vector<TRect> pointer{PointerBox(Run->MouseAt())};
            EXPECT_GT(FrameEdges(*Run, field, pointer), 400) << "the running level's room shows little";
            EXPECT_GT(FrameEdges(*Run, panel, pointer), 200) << "the running level's panel shows little";
            // Every frame with a dialog over the level: nothing of the level stands out beside them.
            std::vector<std::string> wrong;
            const auto hidden = [&](const std::string& stage) {
                std::vector<TRect> beside{PointerBox(Run->MouseAt())};
                for (const char* screen : {"GS_GameMenu", "GS_QueryRestart", "GS_QueryMainMenu"})
                    if (const auto shown = std::dynamic_pointer_cast<TGameScreen>(Run->Screen(screen)); shown && shown->GetVisible())
                        beside.push_back(ScreenBox(Run->Widget(screen, "frame")));
                const int edges = FrameEdges(*Run, TRect{0, 0, 1024, 768}, beside);
                if (edges > 0 && wrong.size() < 8)
                    wrong.push_back(stage + ": " + std::to_string(edges) + " pixels stand out");
            };
            const auto framesUntil = [&](const std::string& stage, const std::function<bool()>& reached) {
                for (int frame = 0; frame < 200 && !reached(); ++frame) {
                    Run->Frame(20);
                    if (Run->Top() != "GS_Game")
                        hidden(stage + " frame " + std::to_string(frame));
                }
                return reached();
            };
            Run->QueueClick(WidgetScreenCentre(play->GetWidget("ui_group/buttons/button_menu")));
            ASSERT_TRUE(framesUntil("the menu's show", [&] { return Run->Settled("GS_GameMenu"); }));
            // A question asked from the menu, answered no.
            const bool restart = asked++ % 2 == 0;
            const std::string question = restart ? "GS_QueryRestart" : "GS_QueryMainMenu";
            Run->QueueClick(Run->Centre(restart ? "button_restart" : "button_main_menu"));
            ASSERT_TRUE(framesUntil(question + "'s show", [&] { return Run->Settled(question); }));
            Run->QueueClick(Run->Centre("button_no"));
            ASSERT_TRUE(framesUntil(question + "'s answer", [&] { return Run->Settled("GS_GameMenu"); }));
            Run->QueueClick(Run->Centre("button_unpause"));
            ASSERT_TRUE(framesUntil("the menu's hide", [&] { return Run->Top() == "GS_Game"; }));
            EXPECT_EQ(wrong, std::vector<std::string>{});
            // The level shows again.
            ASSERT_TRUE(Run->SettleOn("GS_Game"));
            Run->MoveTo(TPoint{512, 20});
            Run->Frames(3);
            EXPECT_GT(FrameEdges(*Run, field, {PointerBox(Run->MouseAt())}), 400) << "the room does not show again";
            LeaveLevelForTheLab();
            if (HasFatalFailure())
                return;
        }
    }
}

TEST_F(DemoPlayInput, APressOnAPlacesTasksInventoryItemLiftsItsObjectOut)
{
    OpenLab("Lifter");
    if (HasFatalFailure())
        return;
    StartTaskOfType(tt_Quest);
    if (HasFatalFailure())
        return;
    const auto play = Play();
    const auto manager = std::dynamic_pointer_cast<TFindPlacesPanelManager>(play->GetPanelGroup()->GetManager());
    ASSERT_TRUE(manager) << "the demo's quest tasks have an inventory";
    // The task's quest text stands over the field until a click ends it.
    if (Run->Widget("GS_Game", "animation_group/task_quest")) {
        Run->ClickWidget("animation_group/task_quest");
        ASSERT_TRUE(Run->FramesUntil([&] { return !Run->Widget("GS_Game", "animation_group/task_quest"); }, 100));
    }
    // The areas hand their objects over into the inventory; one carried at once is put back.
    for (const std::string& entry : LabEntries(VarToStr(play->GetUGDScene()->GetParam("aa_names")))) {
        std::string name = entry;
        name[name.find('/')] = '_';
        const IWidgetPtr area = play->GetWidget("objects_group/" + name);
        if (!area || !area->GetMouseStop() || SceneClickPoint(play->GetWidget("objects_group"), area).X < 0)
            continue;
        ClickObject(area);
        ASSERT_FALSE(HasFatalFailure());
        Run->Frames(3);
        if (play->GetDragging()) {
            Run->Click(TPoint{500, 300}, pb_Right);
            ASSERT_TRUE(Run->FramesUntil([&] { return !play->GetDragging() && Run->InputDone(); }, 10));
        }
    }
    Run->Frames(150);
    // An item in the inventory's visible part, pressed.
    const IWidgetPtr panel = std::dynamic_pointer_cast<IWidget>(play->GetPanelGroup());
    const std::int32_t left = -panel->ScreenToWidget(TPoint{0, 0}).X;
    const auto width = static_cast<std::int32_t>(VarToFloat(panel->GetPropertyValue("disposable_all_items_max_width")));
    const TPanelItem* pressed = nullptr;
    for (const TPanelItem& item : manager->GetItems()) {
        const TPoint centre = item.Widget ? WidgetScreenCentre(item.Widget) : TPoint{-1, -1};
        if (item.Widget && item.Active && item.Widget->GetVisible() && centre.X > left && centre.X < left + width) {
            pressed = &item;
            break;
        }
    }
    ASSERT_TRUE(pressed) << "no item in the inventory's view";
    const ISceneObjectDefPtr object = pressed->Obj;
    const IWidgetPtr itemWidget = pressed->Widget;
    Run->Click(WidgetScreenCentre(itemWidget));
    EXPECT_TRUE(play->GetPanelClick());
    ASSERT_TRUE(play->GetDragging());
    EXPECT_EQ(play->GetMovingObjDef(), object);
    EXPECT_EQ(Run->SoundsPlayed("sound_get_from_panel"), 1);
    EXPECT_EQ(play->GetWrongClicks(), 0);
    // A right press puts it back.
    Run->Click(TPoint{500, 300}, pb_Right);
    EXPECT_FALSE(play->GetDragging());
    EXPECT_TRUE(itemWidget->GetVisible());
}


// The doll is taken at the click on its dialog, as the level counts it: while the dialog stands over
// the garden, the count drawn says the doll is still to take and the dialog asks for the click that
// takes it; once clicked, the count drawn falls to 0. In both languages.
TEST_F(DemoPlayInput, TheDollsDialogAndTheCountAgree)
{
    for (const auto& [language, asks] : {std::pair{"en", "The voodoo doll! Click to take it."},
                                         std::pair{"de", "Die Voodoo-Puppe! Klicke, um sie zu nehmen."}}) {
        SCOPED_TRACE(language);
        StartGardenIn(language, std::string("Take") + language);
        if (HasFatalFailure())
            return;
        const auto play = Play();
        const IWidgetPtr count = play->GetWidget("ui_group/ui_objects_count_text");
        ASSERT_TRUE(count);
        FindHiddenObjectsByClicks();
        if (HasFatalFailure())
            return;
        Run->Frames(60);
        OpenDollsDialog();
        if (HasFatalFailure())
            return;
        const auto dialog = [&] { return Run->Widget("GS_Game", "animation_group/voodoo_dialog"); };
        Run->Frames(20);
        ASSERT_TRUE(dialog());
        EXPECT_EQ(ML_ExpandString(VarToStr(dialog()->GetWidget("caption")->GetPropertyValue("text"))), asks);
        EXPECT_EQ(HiddenGlyph(*Run, dialog()->GetWidget("caption")), "");
        EXPECT_EQ(VarToStr(count->GetPropertyValue("text")), "1");
        EXPECT_EQ(HiddenGlyph(*Run, count), "");
        Run->ClickWidget("animation_group/voodoo_dialog");
        ASSERT_TRUE(Run->FramesUntil([&] { return !dialog(); }, 50));
        Run->Frames(2);
        EXPECT_EQ(VarToStr(count->GetPropertyValue("text")), "0");
        EXPECT_EQ(HiddenGlyph(*Run, count), "");
    }
}

// The amulet's disabled look, drawn as a box on the panel line, takes a press on its label without a
// mistake, and its label is true: "No doll" where the level hides none; at every frame from the press
// on the doll, through its dialog that asks for the click that takes it and after that click, it says
// the doll was found, until the next start of a level says "No doll" again. The doll's dialog shows
// the doll.
TEST_F(DemoPlayInput, TheAmuletsLabelIsTrueAndAPressOnItIsNoMistake)
{
    const auto label = [&] { return Play()->GetWidget("ui_group/button_amulet/image_disabled/text"); };
    // Presses across the label where the frame shows it (its ink's left end, middle and right end) cost
    // no mistake.
    const auto pressLabel = [&] {
        const auto play = Play();
        const std::int32_t mistakes = play->GetWrongClicks();
        const TPoint middle = SceneShownPoint(Run->Engine(), label());
        ASSERT_GE(middle.X, 0) << "the label is not drawn";
        const TRect ink = SceneInkBox(Run->Engine(), label());
        for (const TPoint at : {TPoint{ink.Left + 1, middle.Y}, middle, TPoint{ink.Right - 2, middle.Y}}) {
            Run->QueueClick(at);
            ASSERT_TRUE(Run->FramesUntil([&] { return Run->InputDone(); }, 10));
            Run->Frames(3);
            EXPECT_EQ(play->GetWrongClicks(), mistakes) << "a press on the label at " << at.X << "," << at.Y;
            EXPECT_FALSE(play->GetMissPending());
        }
    };
    for (const auto& [language, none, found] :
         {std::tuple{"en", "No doll", "Doll found"}, std::tuple{"de", "Nichts da", "Gefunden"}}) {
        SCOPED_TRACE(language);
        // A level of identical pairs hides no doll.
        Run.reset();
        Run = std::make_unique<TDemoRun>(m_prefs.Path(), language);
        OpenLab(std::string("Label") + language);
        if (HasFatalFailure())
            return;
        StartTaskOfType(tt_FindIdenticalObjects);
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(label());
        EXPECT_EQ(ML_ExpandString(VarToStr(label()->GetPropertyValue("text"))), none);
        EXPECT_EQ(HiddenGlyph(*Run, label()), "");
        pressLabel();
        if (HasFatalFailure())
            return;
        // What takes the presses there draws nothing of its own.
        const TRect button{440, 620, 584, 690};
        for (const char* half : {"left_part/objects_group/hud_backing", "right_part/objects_group/hud_backing"}) {
            const IWidgetPtr backing = Play()->GetWidget(half);
            ASSERT_TRUE(backing) << half;
            EXPECT_FALSE(DrawsInBox(*Run, backing, button)) << half;
        }

        // The garden's doll found: its dialog shows it, and a press on the label is no mistake either.
        StartGardenFoundAllButTheDoll(language, std::string("Found") + language);
        if (HasFatalFailure())
            return;
        const auto play = Play();
        const IWidgetPtr doll = play->GetVoodooWidget();
        const IWidgetPtr amulet = play->GetWidget("ui_group/button_amulet");
        ASSERT_TRUE(doll && amulet);
        Run->ClickWidget("ui_group/button_amulet");
        ASSERT_TRUE(Run->FramesUntil([&] { return play->IsVoodooMode(); }, 50));
        Run->MoveTo(WidgetScreenCentre(doll));
        ASSERT_TRUE(Run->FramesUntil([&] { return doll->GetTransparentLevel() > 200; }, 100));
        // Every frame the disabled look is drawn, its label is the one of a found doll.
        const std::string foundLine = found;
        int frame = 0;
        std::string untrue;
        const auto watch = [&] {
            ++frame;
            const IWidgetPtr look = amulet->GetWidget("image_disabled");
            if (!amulet->GetVisible() || !look || !look->GetVisible())
                return;
            const std::string said = ML_ExpandString(VarToStr(label()->GetPropertyValue("text")));
            if (said != foundLine && untrue.empty())
                untrue = "frame " + std::to_string(frame) + ": \"" + said + "\"";
        };
        const auto dialog = [&] { return Run->Widget("GS_Game", "animation_group/voodoo_dialog"); };
        const TPoint at = SceneClickPoint(play->GetWidget("objects_group"), doll);
        ASSERT_GE(at.X, 0);
        Run->QueueClick(at);
        ASSERT_TRUE(Run->FramesUntil([&] { watch(); return dialog() != nullptr && Run->InputDone(); }, 50));
        for (int i = 0; i < 10; ++i, Run->Frame())
            watch();
        ASSERT_TRUE(dialog());
        EXPECT_EQ(SceneDrawnShare(*Run, dialog()->GetWidget("doll"), "the doll in its dialog", 0.9), "");
        EXPECT_TRUE(amulet->GetVisible());
        EXPECT_EQ(HiddenGlyph(*Run, label()), "");
        pressLabel();
        if (HasFatalFailure())
            return;
        // The click that takes the doll.
        Run->ClickWidget("animation_group/voodoo_dialog");
        ASSERT_TRUE(Run->FramesUntil([&] { watch(); return !dialog(); }, 50));
        for (int i = 0; i < 30; ++i, Run->Frame())
            watch();
        EXPECT_EQ(untrue, "") << "the amulet's label beside the found doll";
        EXPECT_EQ(HiddenGlyph(*Run, label()), "");

        // The level started again: its start says "No doll" again.
        Run->Key(KEY_Escape);
        ASSERT_TRUE(SettledOn("GS_GameMenu"));
        Run->ClickWidget("button_restart");
        ASSERT_TRUE(SettledOn("GS_QueryRestart"));
        Run->ClickWidget("button_yes");
        ASSERT_TRUE(Run->FramesUntil([&] { return Run->Top() == "GS_Game" && LevelRuns(); }, 600));
        EXPECT_EQ(ML_ExpandString(VarToStr(label()->GetPropertyValue("text"))), none);
    }
}

}  // namespace
