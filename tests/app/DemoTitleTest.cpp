// The demo title on the real engine and game, headless: the start-up from the logos through the
// splash to the main screen, the main screen's buttons and words, the engine's showcase started by
// its own program (the gallery as a screen and the loading screen), and the high scores.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <functional>
#include <map>

#include "app/DemoClasses.h"
#include "app/DemoGalleryScreen.h"
#include "app/ProgramEntry.h"
#include "effects/EffectClasses.h"
#include "engine/InputCodes.h"
#include "foundation/storage/XMLStorage.h"
#include "framework/FrameworkClasses.h"
#include "framework/GameScreenSplash.h"
#include "foundation/core/Diagnostics.h"
#include "platform/KeyCodes.h"
#include "foundation/text/Utf8.h"
#include "tests/app/DemoRunTest.h"
#include "tests/app/FrameInk.h"
#include "tests/app/GlyphInk.h"
#include "tests/widgetsupport/FakeGame.h"
#include "tests/widgetsupport/RecordingEngine.h"
#include "tests/widgetsupport/WidgetHarness.h"
#include "widgets/controls/HighScoresInterfaces.h"
#include "widgets/controls/ListBoxControl.h"
#include "widgets/controls/SequenceControl.h"

namespace {

class DemoTitle : public TDemoRunTest {
protected:
    // Starts the game and runs it to its main screen, past the main screen's fade and its guard
    // against early clicks.
    void ToMain()
    {
        ASSERT_TRUE(Run->Start());
        ASSERT_TRUE(Run->FramesUntil([&] { return Run->Top() == "GS_Main"; }));
        Run->Frames(30);
    }
    // Starts the engine's showcase as its program, velmora2-showcase, does and runs it to its menu, past its
    // fade; false when it did not come.
    bool ToShowcase()
    {
        ApplyProgramEntry(TProgramEntry::Showcase);
        return Run->Start() && Run->FramesUntil([&] { return Run->Settled("GS_Showcase"); }, 500);
    }
    // From the showcase's menu, the gallery shown; empty when it did not come.
    std::shared_ptr<TDemoGalleryScreen> OpenGallery()
    {
        Run->ClickWidget("button_gallery");
        if (Run->Top() != "GS_Gallery")
            return nullptr;
        Run->Frames(30);
        return std::dynamic_pointer_cast<TDemoGalleryScreen>(Run->Screen("GS_Gallery"));
    }
    // The text widgets a player can see on a screen (every one whose owners are all shown), with what
    // they read.
    std::vector<std::pair<IWidgetPtr, std::string>> ShownTexts(const std::string& screen)
    {
        std::vector<std::pair<IWidgetPtr, std::string>> texts;
        const std::function<void(const IWidgetPtr&)> collect = [&](const IWidgetPtr& widget) {
            if (!widget || !widget->GetVisible())
                return;
            if (Supports<ITextWidget>(widget))
                texts.emplace_back(widget, UTF8Encode(widget->GetPropertyValue("text").AsWideString()));
            const IWidgetCollectionPtr children = widget->GetWidgets();
            for (int i = 0; children && i < children->GetCount(); ++i)
                collect(children->GetItemsI(i));
        };
        const IGameScreenSlavePtr shown = Run->Screen(screen);
        collect(shown ? shown->GetWindowWidget() : nullptr);
        return texts;
    }
    // The player finds the one caption of the top screen that reads `caption`, drawn on the frame,
    // and clicks it; frames run until `to` has settled.
    void PressCaption(const std::string& caption, const std::string& to)
    {
        const std::string from = Run->Top();
        std::vector<IWidgetPtr> found;
        for (const auto& [widget, text] : ShownTexts(from))
            if (text == caption)
                found.push_back(widget);
        ASSERT_EQ(found.size(), 1u) << "\"" << caption << "\" on " << from;
        const IWidgetPtr& label = found.front();
        const TPoint centre = WidgetScreenCentre(label);
        const TRect box{centre.X - label->GetWidth() / 2, centre.Y - label->GetHeight() / 2,
                        centre.X + label->GetWidth() / 2, centre.Y + label->GetHeight() / 2};
        ASSERT_TRUE(DrawsInBox(*Run, label, box)) << "\"" << caption << "\" is not drawn on " << from;
        Run->QueueClick(centre);
        ASSERT_TRUE(Run->FramesUntil([&] { return Run->Settled(to); }, 200))
            << "\"" << caption << "\" on " << from << " did not lead to " << to << " (top " << Run->Top() << ")";
        Run->Frames(20);
    }
    // No text the screen shows speaks of a demo, a build, an engine or widgets.
    void ExpectPlayersWords(const std::string& screen)
    {
        const auto texts = ShownTexts(screen);
        EXPECT_GE(texts.size(), 3u) << screen;
        for (const auto& [widget, text] : texts) {
            std::string lower = text;
            std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
            for (const char* word : {"demo", "build", "engine", "widget", "test"})
                EXPECT_EQ(lower.find(word), std::string::npos) << screen << ": " << widget->GetName() << " reads \"" << text << "\"";
        }
    }
};

TEST_F(DemoTitle, StartUpRunsFromTheLogosThroughTheSplashToTheMainScreenInAboutFiveSeconds)
{
    Diagnostics::TCapture capture;
    ASSERT_TRUE(Run->Start());
    const std::uint32_t start = Run->Clock().Milliseconds();
    const IEnginePtr engine = Run->Engine();
    EXPECT_EQ(Run->Top(), "GS_SplashLogos");
    EXPECT_NE(engine->GetResource("img_logo_2"), nullptr) << "the logos and the splash load with the game";
    EXPECT_NE(engine->GetResource("img_splash"), nullptr);
    EXPECT_EQ(engine->GetResource("img_garden"), nullptr) << "the main resources load behind the splash";
    const auto splash = std::dynamic_pointer_cast<TGameScreenSplashProgress>(Run->Screen("GS_Splash"));
    ASSERT_TRUE(splash);

    std::vector<std::string> tops{Run->Top()};
    const bool reached = Run->FramesUntil([&] {
        if (Run->Top() != tops.back())
            tops.push_back(Run->Top());
        const auto main = std::dynamic_pointer_cast<TGameScreen>(Run->Screen("GS_Main"));
        return Run->Top() == "GS_Main" && main->GetState() == gss_Normal;
    });
    ASSERT_TRUE(reached) << ::testing::PrintToString(tops);
    EXPECT_LE(Run->Clock().Milliseconds() - start, 5000u) << "the main screen stands after this many ms";
    // The splash was on top only while the main resources loaded, inside the first frame after the
    // logos had gone.
    EXPECT_EQ(tops, (std::vector<std::string>{"GS_SplashLogos", "", "GS_Main"}));
    EXPECT_GE(splash->GetUpdateCounter(), 50) << "the bar moved once a resource";
    EXPECT_TRUE(splash->GetClosed());
    EXPECT_FALSE(splash->GetVisible());
    EXPECT_EQ(engine->GetResource("img_splash"), nullptr) << "the splash's pictures are freed as it closes";
    EXPECT_EQ(engine->GetResource("img_logo_1"), nullptr);
    EXPECT_NE(engine->GetResource("img_garden"), nullptr);
    EXPECT_EQ(Run->Game()->GetCursors()->GetCurrentCursor()->GetName(), "hand") << "the main screen's cursor";
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
}

TEST_F(DemoTitle, TheShowcasesLoadingScreenLoadsItsPicturesAndItsButtonLeadsBack)
{
    Diagnostics::TCapture capture;
    ASSERT_TRUE(ToShowcase());
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Run->ClickWidget("button_loading");
        ASSERT_EQ(Run->Top(), "GS_Loading");
        const auto loading = std::dynamic_pointer_cast<TGameScreenSplashResourceLoad>(Run->Screen("GS_Loading"));
        ASSERT_TRUE(loading);
        EXPECT_EQ(loading->GetItemCount(), 6);
        ASSERT_TRUE(Run->FramesUntil([&] { return loading->GetLoadComplete(); }, 100));
        EXPECT_EQ(loading->GetNextIndex(), 6);
        Run->Frames(20);
        const IWidgetPtr mark = Run->Widget("GS_Loading", "image_loaded");
        ASSERT_TRUE(mark);
        EXPECT_TRUE(mark->GetVisible());
        // The bar's frame is there long after the splash freed its own pictures (its top rows, above
        // the bar), and the bar is left full inside it: its last cell ends the path, at the frame's end.
        EXPECT_EQ(Run->PictureMismatches("img_loading_bar_frame", TPoint{152 + 148, 180 + 200}, TPoint{424, 6}), 0);
        EXPECT_TRUE(Run->FramesUntil(
            [&] { return Run->PictureMismatches("img_loading_bar_cell", TPoint{152 + 556, 180 + 206}) == 0; }, 100));
        EXPECT_TRUE(Run->Widget("GS_Loading", "bar")->GetVisible());
        Run->ClickWidget("image_loaded");
        EXPECT_TRUE(Run->FramesUntil([&] { return Run->Top() == "GS_Showcase"; }, 50));
        Run->Frames(15);
    }
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
}

TEST_F(DemoTitle, EachMainScreenButtonOpensItsScreenAndItsButtonComesBack)
{
    ToMain();
    struct TCase {
        const char* button;
        const char* screen;
        const char* back;
    };
    const TCase cases[] = {
        {"button_options", "GS_Options", "button_close"},
        {"button_highscores", "GS_HighScores", "button_close"},
        {"button_rules", "GS_HowToPlay", "button_close"},
    };
    Diagnostics::TCapture capture;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.button);
        Run->ClickWidget(c.button);
        EXPECT_EQ(Run->Top(), c.screen);
        Run->Frames(30);
        Run->ClickWidget(c.back);
        EXPECT_TRUE(Run->FramesUntil([&] { return Run->Top() == "GS_Main"; }, 50));
        Run->Frames(15);
    }
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
}

// The main menu reads as the game's in both languages: no text it shows, the title and the edition's
// badge the custom settings put there among them, speaks of a demo, a build, an engine or widgets,
// and those two read whole on the frame. Its buttons, read from the frame, are the player's own, and
// none leads to the engine's showcase: the game holds none of its screens.
TEST_F(DemoTitle, TheMainMenuReadsAsTheGamesAndHoldsNoShowcase)
{
    struct TCase {
        const char* language;
        const char* title;
        const char* badge;
        std::vector<std::string> buttons;
    };
    const TCase cases[] = {
        {"en", "Velmora2: Hearts and Hidden Things", "First edition",
         {"High scores", "How to play", "Map", "Mini-games", "Options", "Play", "Players", "Quit"}},
        {"de", "Velmora2: Herzen und verborgene Dinge", "Erstausgabe",
         {"Beenden", "Bestenliste", "Karte", "Minispiele", "Optionen", "Spielen", "Spieler", "Spielregeln"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.language);
        Run.reset();
        Run = std::make_unique<TDemoRun>(m_prefs.Path(), c.language);
        ToMain();
        Diagnostics::TCapture capture;
        const IWidgetPtr title = Run->Widget("GS_Main", "title");
        ASSERT_TRUE(title);
        // The title has slid in and faded up.
        ASSERT_TRUE(Run->FramesUntil([&] {
            return title->GetAnchorTop() == 64 && title->GetPropertyValue("transparentlevel").AsInteger() == 255;
        }, 200));
        Run->Frames(5);
        ExpectPlayersWords("GS_Main");
        EXPECT_EQ(UTF8Encode(title->GetPropertyValue("text").AsWideString()), c.title);
        EXPECT_EQ(HiddenGlyph(*Run, title), "");
        const IWidgetPtr badge = Run->Widget("GS_Main", "edition_badge/label");
        ASSERT_TRUE(badge);
        EXPECT_EQ(UTF8Encode(badge->GetPropertyValue("text").AsWideString()), c.badge);
        EXPECT_EQ(HiddenGlyph(*Run, badge), "");

        // Every button's caption as drawn on the frame.
        std::vector<std::string> buttons;
        for (const auto& [widget, text] : ShownTexts("GS_Main")) {
            if (widget->GetName() != "caption")
                continue;
            const TPoint centre = WidgetScreenCentre(widget);
            const TRect box{centre.X - widget->GetWidth() / 2, centre.Y - widget->GetHeight() / 2,
                            centre.X + widget->GetWidth() / 2, centre.Y + widget->GetHeight() / 2};
            EXPECT_TRUE(DrawsInBox(*Run, widget, box)) << "\"" << text << "\" is not drawn";
            buttons.push_back(text);
        }
        std::sort(buttons.begin(), buttons.end());
        EXPECT_EQ(buttons, c.buttons);
        for (const char* screen : {"GS_Showcase", "GS_Gallery", "GS_Loading"})
            EXPECT_FALSE(Run->Screen(screen)) << screen << " is a screen of the game";
        const IGSCollectionPtr screens = Run->Game()->GameScreens();
        for (std::int32_t i = 0; i < screens->GetCount(); ++i) {
            const IGameScreenSlavePtr screen = screens->GetItems(TVariant(i));
            EXPECT_FALSE(std::dynamic_pointer_cast<TDemoGalleryScreen>(screen)) << screen->GetName() << " is the widget gallery";
        }
        EXPECT_EQ(capture.Count(), 0) << capture.Text();
    }
}

// The engine's showcase, started as its own program starts it, opens on its menu in both languages;
// its captions, found where the frame draws them, lead to the widget gallery and the loading screen,
// each coming back to it, and its Quit asks whether to leave the showcase, wholly drawn. The loading screen's panel
// hides the showcase's frame and paper, none of which shows beside it once it has come in.
TEST_F(DemoTitle, TheShowcasesOwnEntryLeadsToTheGalleryAndTheLoadingScreen)
{
    struct TCase {
        const char* language;
        const char* gallery;
        const char* loading;
        const char* back;
        const char* quit;
        const char* question;
    };
    const TCase cases[] = {
        {"en", "Widget gallery", "Loading screen", "Back", "Quit", "Do you really want to leave the showcase?"},
        {"de", "Widget-Galerie", "Ladebildschirm", "Zurück", "Beenden", "Möchtest du das Schaufenster wirklich verlassen?"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.language);
        Run.reset();
        Run = std::make_unique<TDemoRun>(m_prefs.Path(), c.language);
        Diagnostics::TCapture capture;
        ASSERT_TRUE(ToShowcase()) << "the showcase did not come";
        EXPECT_FALSE(Run->Screen("GS_Main")) << "the showcase is no part of the game";
        for (const char* path : {"label_title", "label_text"})
            EXPECT_EQ(HiddenGlyph(*Run, Run->Widget("GS_Showcase", path)), "") << path;
        PressCaption(c.gallery, "GS_Gallery");
        ASSERT_FALSE(HasFatalFailure());
        const auto gallery = std::dynamic_pointer_cast<TDemoGalleryScreen>(Run->Screen("GS_Gallery"));
        ASSERT_TRUE(gallery);
        EXPECT_GT(gallery->GetPageCount(), 2) << "the gallery's pages";
        PressCaption(c.back, "GS_Showcase");
        ASSERT_FALSE(HasFatalFailure());
        PressCaption(c.loading, "GS_Loading");
        ASSERT_FALSE(HasFatalFailure());
        const auto loading = std::dynamic_pointer_cast<TGameScreenSplashResourceLoad>(Run->Screen("GS_Loading"));
        ASSERT_TRUE(loading);
        ASSERT_TRUE(Run->FramesUntil([&] { return loading->GetLoadComplete() && Run->Settled("GS_Loading"); }, 200));
        EXPECT_EQ(loading->GetNextIndex(), 6) << "its pictures loaded";
        Run->MoveTo(TPoint{60, 700});
        Run->Frames(20);
        // The showcase's brown frame and cream paper along the frame's sides and bottom and just inside
        // them, on the frame (the loading screen's title stands over its top).
        const IWidgetPtr frame = Run->Widget("GS_Showcase", "frame");
        ASSERT_TRUE(frame);
        const TPoint centre = WidgetScreenCentre(frame);
        const int left = centre.X - frame->GetWidth() / 2, top = centre.Y - frame->GetHeight() / 2;
        const int right = left + frame->GetWidth() - 1, bottom = top + frame->GetHeight() - 1;
        const auto showcase = [&](int x, int y) {
            const TRGBQuad p = Run->Pixel(x, y);
            const auto near = [&](int r, int g, int b) {
                return std::abs(p.rgbRed - r) <= 12 && std::abs(p.rgbGreen - g) <= 12 && std::abs(p.rgbBlue - b) <= 12;
            };
            return near(0x4A, 0x2A, 0x0C) || near(0xF4, 0xE4, 0xBC);
        };
        int shown = 0;
        for (const int inset : {1, 6}) {
            for (int x = left; x <= right; ++x)
                shown += showcase(x, bottom - inset);
            for (int y = top; y <= bottom; ++y)
                shown += showcase(left + inset, y) + showcase(right - inset, y);
        }
        EXPECT_EQ(shown, 0) << "the showcase shows beside the loading screen";
        PressCaption(c.back, "GS_Showcase");
        ASSERT_FALSE(HasFatalFailure());
        PressCaption(c.quit, "GS_Quit");
        ASSERT_FALSE(HasFatalFailure());
        const IWidgetPtr question = Run->Widget("GS_Quit", "label_question");
        ASSERT_TRUE(question);
        EXPECT_EQ(UTF8Encode(question->GetPropertyValue("text").AsWideString()), c.question);
        EXPECT_EQ(HiddenGlyph(*Run, question), "");
        EXPECT_EQ(capture.Count(), 0) << capture.Text();
    }
}

// The game and the showcase share one quit question, which asks each about itself and stands clear of
// both menus: its Cancel, clicked once more at each frame after the first click (through the fade and
// past the menu's click guard), finds no button of the menu uncovered: the menu stays alone on top.
TEST_F(DemoTitle, TheQuitQuestionAsksEachProgramAboutItselfAndALateClickOnItsCancelOpensNothing)
{
    const struct {
        bool showcase;
        const char* menu;
        const char* question;
    } cases[] = {{false, "GS_Main", "Do you really want to leave the game?"},
                 {true, "GS_Showcase", "Do you really want to leave the showcase?"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.menu);
        Run.reset();
        Run = std::make_unique<TDemoRun>(m_prefs.Path(), "en");
        if (c.showcase)
            ASSERT_TRUE(ToShowcase());
        else
            ASSERT_TRUE(Run->Start() && Run->SettleOn("GS_Main"));
        for (int late = 0; late <= 40; ++late) {
            Run->ClickWidget("button_quit");
            ASSERT_TRUE(Run->SettleOn("GS_Quit")) << "after a late click at " << late;
            if (late == 0) {
                const IWidgetPtr question = Run->Widget("GS_Quit", "label_question");
                ASSERT_TRUE(question);
                EXPECT_EQ(UTF8Encode(question->GetPropertyValue("text").AsWideString()), c.question);
            }
            const TPoint cancel = Run->Centre("button_cancel");
            Run->QueueClick(cancel);
            Run->Frames(late + 1);
            Run->Click(cancel);
            ASSERT_TRUE(Run->FramesUntil([&] { return Run->Settled(c.menu); }, 100)) << "late " << late << ": " << Run->Top();
            Run->Frames(20);
            EXPECT_EQ(Run->Top(), c.menu) << "a click " << late << " frames late";
            EXPECT_EQ(Run->Game()->GetStack()->GetCount(), 1) << "a click " << late << " frames late";
            EXPECT_FALSE(Run->Closed());
        }
    }
}

TEST_F(DemoTitle, TheGalleryScreenTurnsItsPagesByButtonsAndKeys)
{
    ASSERT_TRUE(ToShowcase());
    auto gallery = OpenGallery();
    ASSERT_TRUE(gallery) << "the gallery did not come";
    ASSERT_GT(gallery->GetPageCount(), 2);
    const auto visiblePages = [&] {
        std::vector<int> shown;
        for (int i = 0; i < gallery->GetPageCount(); ++i)
            if (gallery->GalleryWidget("pages")->GetWidgets()->GetItemsI(i)->GetVisible())
                shown.push_back(i);
        return shown;
    };
    EXPECT_EQ(visiblePages(), std::vector<int>{0});

    // At every turn, by button or key, the line under the page tells the page now shown, drawn whole.
    const int pages = gallery->GetPageCount();
    const auto tells = [&](int page) {
        const IWidgetPtr line = gallery->GalleryWidget("nav/event_line");
        EXPECT_EQ(UTF8Encode(line->GetPropertyValue("text").AsWideString()),
                  "Page " + std::to_string(page + 1) + " of " + std::to_string(pages));
        EXPECT_GT(FrameInk(*Run, line), 40) << "the line is drawn";
    };
    Run->ClickWidget("gallery/nav/next");
    EXPECT_EQ(gallery->GetPage(), 1);
    tells(1);
    Run->Frames(20);
    EXPECT_EQ(visiblePages(), std::vector<int>{1});
    Run->ClickWidget("gallery/nav/next");
    EXPECT_EQ(gallery->GetPage(), 2);
    tells(2);
    Run->ClickWidget("gallery/nav/prev");
    Run->ClickWidget("gallery/nav/prev");
    Run->Frames(20);
    EXPECT_EQ(gallery->GetPage(), 0);
    tells(0);
    Run->Key(KEY_Left);
    EXPECT_EQ(gallery->GetPage(), pages - 1) << "turning wraps round";
    tells(pages - 1);
    Run->Key(KEY_Right);
    tells(0);
    Run->Key(KEY_Right);
    EXPECT_EQ(gallery->GetPage(), 1);
    tells(1);

    // What the widget file cannot hold was handed over when the screen was initialised.
    EXPECT_NE(gallery->GalleryWidget("pages/page_decorators/factory/made/sparkle_1"), nullptr);
    EXPECT_GT(gallery->GalleryWidget("pages/page_input/list_box/list")->GetWidgets()->GetCount(), 0);

    // The burst cell's text acts on a press.
    const auto pageName = [&] { return gallery->GalleryWidget("pages")->GetWidgets()->GetItemsI(gallery->GetPage())->GetName(); };
    for (int i = 0; i < gallery->GetPageCount() && pageName() != "page_particles"; ++i)
        Run->Key(KEY_Right);
    ASSERT_EQ(pageName(), "page_particles");
    Run->Frames(20);
    const IWidgetPtr burst = gallery->GalleryWidget("pages/page_particles/particles_burst/burst");
    const std::int32_t before = burst->GetPropertyValue("count").AsInteger();
    Run->ClickWidget("gallery/pages/page_particles/particles_burst/button");
    EXPECT_GT(burst->GetPropertyValue("count").AsInteger(), before);

    // The fade and move cell's restart button makes its scenarios anew, once.
    for (int i = 0; i < gallery->GetPageCount() && pageName() != "page_scenarios"; ++i)
        Run->Key(KEY_Right);
    ASSERT_EQ(pageName(), "page_scenarios");
    Run->Frames(20);
    const IWidgetPtr cell = gallery->GalleryWidget("pages/page_scenarios/fade_and_move");
    const IWidgetPtr oldFade = cell->GetWidget("fade");
    ASSERT_TRUE(oldFade);
    Run->ClickWidget("gallery/pages/page_scenarios/fade_and_move/restart");
    Run->Frames(2);
    EXPECT_EQ(VarToStr(cell->GetPropertyValue("restart")), "no") << "the screen saw the request";
    EXPECT_NE(cell->GetWidget("fade"), oldFade) << "the scenarios are new";

    // Back to the showcase's menu.
    Run->ClickWidget("back");
    EXPECT_TRUE(Run->FramesUntil([&] { return Run->Top() == "GS_Showcase"; }, 50));
}

TEST_F(DemoTitle, TheGallerysSlideShowRunsRoundAndTheEventLineFollowsEachControl)
{
    ASSERT_TRUE(ToShowcase());
    auto gallery = OpenGallery();
    ASSERT_TRUE(gallery);
    const auto line = [&] { return VarToStr(gallery->GalleryWidget("nav/event_line")->GetPropertyValue("text")); };
    const auto turnTo = [&](const std::string& name) {
        for (int i = 0; i < gallery->GetPageCount(); ++i) {
            if (gallery->GalleryWidget("pages")->GetWidgets()->GetItemsI(gallery->GetPage())->GetName() == name)
                return true;
            Run->ClickWidget("gallery/nav/next");
        }
        return false;
    };
    const std::string initial = line();
    Run->Frames(400, 20);  // long past the end of the slide show on its hidden page
    EXPECT_EQ(line(), initial) << "a page not shown reports nothing";
    ASSERT_TRUE(turnTo("page_sequences"));
    Run->Frames(20);

    const auto slides = std::dynamic_pointer_cast<TSequenceControl>(
        gallery->GalleryWidget("pages/page_sequences/sequence_slides/slides"));
    ASSERT_TRUE(slides);
    std::vector<std::int32_t> steps{slides->GetCurrentStep()};
    const bool wentRound = Run->FramesUntil([&] {
        if (slides->GetCurrentStep() != steps.back())
            steps.push_back(slides->GetCurrentStep());
        return steps.size() >= 5;
    });
    ASSERT_TRUE(wentRound);
    for (std::size_t i = 1; i < steps.size(); ++i)
        EXPECT_EQ(steps[i], (steps[i - 1] + 1) % slides->GetStepsCount()) << "the pictures change and start over";
    const std::int32_t before = slides->GetCurrentStep();
    Run->ClickWidget("gallery/pages/page_sequences/sequence_slides/slides");
    EXPECT_EQ(slides->GetCurrentStep(), (before + 1) % slides->GetStepsCount()) << "a click shows the next picture";

    // Each control's event shows as it happens.
    ASSERT_TRUE(turnTo("page_input"));
    Run->Frames(20);
    const TPoint knob = Run->Centre("gallery/pages/page_input/track_bars/horizontal/image_slider");
    Run->QueueDrag(knob, TPoint{knob.X + 60, knob.Y});
    Run->Frames(10);
    EXPECT_EQ(line(), "Slider across (3)");
    Run->ClickWidget("gallery/pages/page_input/list_box/list");
    EXPECT_EQ(line(), "List (5)");
    Run->Frames(100);
    EXPECT_EQ(line(), "List (5)") << "the slide show on its hidden page does not take the line";
}

// In German the gallery speaks German: the event line names the control in the language and the
// push buttons' caption is a text of the language, drawn on the button.
TEST_F(DemoTitle, TheGallerysEventLineAndButtonsAreInTheLanguage)
{
    Run.reset();
    Run = std::make_unique<TDemoRun>(m_prefs.Path(), "de");
    ASSERT_TRUE(ToShowcase());
    auto gallery = OpenGallery();
    ASSERT_TRUE(gallery) << "the gallery did not come";
    Run->ClickWidget("gallery/nav/next");
    EXPECT_EQ(UTF8Encode(gallery->GalleryWidget("nav/event_line")->GetPropertyValue("text").AsWideString()),
              "Seite 2 von " + std::to_string(gallery->GetPageCount()));
    for (int i = 0; i < gallery->GetPageCount(); ++i) {
        if (gallery->GalleryWidget("pages")->GetWidgets()->GetItemsI(gallery->GetPage())->GetName() == "page_controls")
            break;
        Run->ClickWidget("gallery/nav/next");
    }
    Run->Frames(30);
    const std::string button = "gallery/pages/page_controls/button_states/highlighted";
    const IWidgetPtr caption = gallery->GalleryWidget("pages/page_controls/button_states/highlighted/caption");
    ASSERT_TRUE(caption);
    EXPECT_EQ(UTF8Encode(caption->GetPropertyValue("text").AsWideString()), "Spielen");
    EXPECT_GT(FrameInk(*Run, caption), 40) << "the caption is drawn";
    Run->ClickWidget(button);
    EXPECT_EQ(UTF8Encode(gallery->GalleryWidget("nav/event_line")->GetPropertyValue("text").AsWideString()),
              "Leuchtend (1)");
}

TEST_F(DemoTitle, TheGalleryGivesAPagesKeyboardFocusBackAndKeysAControlLeavesTurnPages)
{
    ASSERT_TRUE(ToShowcase());
    auto gallery = OpenGallery();
    ASSERT_TRUE(gallery);
    const auto pageName = [&] { return gallery->GalleryWidget("pages")->GetWidgets()->GetItemsI(gallery->GetPage())->GetName(); };
    for (int i = 0; i < gallery->GetPageCount() && pageName() != "page_input"; ++i)
        Run->Key(KEY_Right);
    ASSERT_EQ(pageName(), "page_input");
    Run->Frames(20);
    const int inputPage = gallery->GetPage();

    // The list box takes the focus on a click and uses Up and Down; Left and Right it leaves.
    const auto list = Supports<IListBoxControl>(gallery->GalleryWidget("pages/page_input/list_box/list"));
    ASSERT_TRUE(list);
    Run->ClickWidget("gallery/pages/page_input/list_box/list");
    EXPECT_EQ(gallery->GetKeyboardCapture(), list);
    const std::int32_t row = list->GetCurrentIndex();
    Run->Key(KEY_Down);
    EXPECT_EQ(list->GetCurrentIndex(), row + 1);
    Run->Key(KEY_Right);
    EXPECT_EQ(gallery->GetPage(), inputPage + 1);
    EXPECT_EQ(gallery->GetKeyboardCapture(), nullptr) << "leaving the page gives its focus back";
    Run->Key(KEY_Left);
    EXPECT_EQ(gallery->GetPage(), inputPage);
    Run->Frames(20);

    // The edit box uses Left and Right itself; turning the page by its button gives the keys back.
    Run->ClickWidget("gallery/pages/page_input/edit_box/edit");
    EXPECT_EQ(gallery->GetKeyboardCapture(), gallery->GalleryWidget("pages/page_input/edit_box/edit"));
    Run->Key(KEY_Left);
    EXPECT_EQ(gallery->GetPage(), inputPage);
    Run->ClickWidget("gallery/nav/next");
    EXPECT_EQ(gallery->GetKeyboardCapture(), nullptr);
    Run->Key(KEY_Left);
    EXPECT_EQ(gallery->GetPage(), inputPage);
}

// The list opens at its top and is tall enough for the create row and eight players (the demo's own
// and seven more), so the current one of our usual players is in view.
TEST_F(DemoTitle, ThePlayersListShowsEightPlayersAtOnceItsArrowsScrollItAndNamesTakeTheLayoutsCharacters)
{
    ToMain();
    const IUserProfileCollectionPtr profiles = Run->Game()->GetUserProfiles();
    ASSERT_TRUE(profiles);
    for (char c = 'A'; c <= 'L'; ++c)
        profiles->AddProfile(std::string("Player ") + c);
    profiles->SetCurrentUserProfile("Player G");
    Run->ClickWidget("button_players");
    ASSERT_TRUE(Run->FramesUntil([&] { return Run->Top() == "GS_Users"; }, 50));
    Run->Frames(30);

    const auto list = std::dynamic_pointer_cast<TListBoxControl>(Run->Widget("GS_Users", "listbox_profiles"));
    ASSERT_TRUE(list);
    ASSERT_EQ(list->GetItems(TVariant(list->GetCurrentIndex())), "Player G");
    const std::int32_t rows = list->GetVisibleRows();
    EXPECT_GE(rows, 9) << "the create row and eight players";
    ASSERT_GT(list->GetCount(), rows) << "the list is longer than its box";
    EXPECT_EQ(list->GetTopIndex(), 0);
    EXPECT_LT(list->GetCurrentIndex(), rows) << "the current player is in view";

    // The arrows scroll a row at a time.
    Run->ClickWidget("listbox_profiles/button_down");
    Run->Frames(2);
    EXPECT_EQ(list->GetTopIndex(), 1);
    Run->ClickWidget("listbox_profiles/button_up");
    Run->Frames(2);
    EXPECT_EQ(list->GetTopIndex(), 0);

    // The name box takes what the keyboard layout makes of Shift and a key, not the key.
    Run->ClickWidget("button_create");
    ASSERT_TRUE(Run->FramesUntil([&] { return Run->Top() == "GS_NewUser"; }, 50));
    Run->Frames(30);
    for (const auto& [key, text] : {std::pair{'1', "!"}, std::pair{'/', "?"}, std::pair{'-', "_"}, std::pair{'2', "@"}})
        Run->Key(static_cast<std::uint32_t>(key), KEYMOD_Shift, text);
    Run->Key(KEY_Backspace);
    Run->Key('x');
    const IWidgetPtr edit = Run->Widget("GS_NewUser", "edit_name");
    ASSERT_TRUE(edit);
    EXPECT_EQ(VarToStr(edit->GetPropertyValue("text_utf8")), "!?_x");
}

TEST_F(DemoTitle, TheHighScoresScreenOpensOnTheUntimedTable)
{
    ToMain();
    Run->ClickWidget("button_highscores");
    ASSERT_EQ(Run->Top(), "GS_HighScores");
    const IWidgetPtr grid = Run->Widget("GS_HighScores", "high_scores_grid");
    ASSERT_TRUE(grid);
    const auto shown = VarSupports<IRecordTable>(grid->GetPropertyValue("recordtable"));
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown, Run->Game()->GetHighScores()->GetRecordTables()->GetItems(TVariant("1")));
    EXPECT_GE(shown->GetRecords()->GetCount(), 2);
}

}  // namespace

namespace {

// A gallery file that cannot be read is reported once; the screen still shows, takes the page keys
// and closes.
TEST(DemoGalleryScreen, AnUnreadableGalleryFileIsReportedAndTheScreenStillWorks)
{
    RegisterWidgetTestClasses();
    RegisterEffectClasses();
    RegisterFrameworkClasses();
    RegisterDemoClasses();
    {
        auto engine = std::make_shared<TRecordingEngine>();
        auto game = TAbstractObject::Create<TFakeGame>();
        game->SetEngine(engine);
        auto screen = TAbstractObject::Create<TDemoGalleryScreen>();
        screen->SetName("GS_Gallery");
        screen->Load(XMLStorage::CreateStorageFromUTF8(
            R"(<gamescreen gallery="data\ini\missing.ini"><window><widgets/></window></gamescreen>)"));
        Diagnostics::TCapture capture;
        screen->Init(game);
        // The gallery is read at the first show, and said once.
        screen->Show(nullptr);
        screen->Update(500);
        screen->Hide();
        screen->Show(nullptr);
        screen->Update(500);
        EXPECT_EQ(capture.Count(), 1) << capture.Text();
        EXPECT_NE(capture.Text().find("missing.ini"), std::string::npos) << capture.Text();
        EXPECT_EQ(screen->GetPageCount(), 0);
        screen->ProcessKeyboard(KK_Down, KEY_Right, 0);
        EXPECT_EQ(screen->GalleryWidget("nav/next"), nullptr);
        screen->Hide();
        screen->Done();
    }
    UnregisterWidgetTestClasses();
}

// Every label of the gallery comes from the language: in German no text with letters reads as it
// does in English, the list box's rows are the language's, and the blending modes' captions are
// drawn in German.
TEST_F(DemoTitle, EveryLabelOfTheGalleryIsInTheLanguage)
{
    std::map<std::string, std::string> english;
    for (const char* language : {"en", "de"}) {
        SCOPED_TRACE(language);
        Run.reset();
        Run = std::make_unique<TDemoRun>(m_prefs.Path(), language);
        ASSERT_TRUE(ToShowcase());
        auto gallery = OpenGallery();
        ASSERT_TRUE(gallery) << "the gallery did not come";
        std::vector<std::pair<std::string, std::string>> texts;
        const std::function<void(const IWidgetPtr&, const std::string&)> collect = [&](const IWidgetPtr& widget,
                                                                                        const std::string& path) {
            if (const ITextWidgetPtr text = Supports<ITextWidget>(widget))
                texts.emplace_back(path, UTF8Encode(text->GetPropertyValue("text").AsWideString()));
            const IWidgetCollectionPtr children = widget->GetWidgets();
            for (int i = 0; children && i < children->GetCount(); ++i)
                if (const IWidgetPtr child = children->GetItemsI(i))
                    collect(child, path + "/" + child->GetName());
        };
        collect(gallery->GalleryWidget("pages"), "pages");
        ASSERT_GT(texts.size(), 80u);
        for (const auto& [path, text] : texts) {
            const bool letters = std::any_of(text.begin(), text.end(), [](unsigned char c) { return std::isalpha(c); });
            if (std::string(language) == "en") {
                english[path] = text;
            } else if (letters) {
                EXPECT_NE(text, english[path]) << path << " reads as in English";
            }
        }
        const auto list = Supports<IListBoxControl>(gallery->GalleryWidget("pages/page_input/list_box/list"));
        ASSERT_TRUE(list);
        EXPECT_EQ(list->GetItems(TVariant(std::int32_t{0})), std::string(language) == "de" ? "Bernstein" : "Amber");
        // The blending modes' captions on their page, drawn.
        for (int i = 0; i < gallery->GetPageCount(); ++i) {
            if (gallery->GalleryWidget("pages")->GetWidgets()->GetItemsI(gallery->GetPage())->GetName() == "page_images")
                break;
            Run->ClickWidget("gallery/nav/next");
        }
        Run->Frames(30);
        const IWidgetPtr caption = gallery->GalleryWidget("pages/page_images/image_blending/caption_screen");
        ASSERT_TRUE(caption);
        EXPECT_EQ(UTF8Encode(caption->GetPropertyValue("text").AsWideString()),
                  std::string(language) == "de" ? "Aufhellen" : "lighten");
        EXPECT_EQ(HiddenGlyph(*Run, caption), "");
    }
}

}  // namespace
