// The text reveal and the text shuffler: letters made on the cells of their text children, the
// faders' start times, completion by time, release and command, the shuffle's fixed characters
// and number of swaps, and the movers.
#include "tests/widgetsupport/WidgetHarness.h"

#include <vector>

#include "foundation/core/Diagnostics.h"
#include "foundation/core/Random.h"
#include "foundation/objects/ObjectLoading.h"
#include "tests/support/MemoryHierStorage.h"
#include "widgets/text/ControlTextShuffler.h"
#include "widgets/text/ControlTextVizualization.h"
#include "widgets/text/TextWidget.h"

namespace {

// Letters as text widgets on their cells; faders as zoom widgets that wrap them; movers as boxes
// named after their letter at the cell they head for.
constexpr const char* kFactories = R"(<widgetfactories>
  <widgetfactory type="WidgetFactory" name="vizualization_letter"><widgetstring><widget type="text_widget"
    name="%name%" resourcename="font" anchor_left="%anchor_left%" anchor_top="%anchor_top%" width="%width%"
    height="%height%" text="%text%"/></widgetstring></widgetfactory>
  <widgetfactory type="WidgetFactory" name="shuffler_letter"><widgetstring><widget type="text_widget"
    name="%name%" visible="yes" resourcename="font" anchor_left="%anchor_left%" anchor_top="%anchor_top%"
    width="%width%" height="%height%" text="%text%"/></widgetstring></widgetfactory>
  <widgetfactory type="WidgetFactory" name="transparent_widget"><widgetstring><widget type="zoom_widget"
    name="%name%" visible="yes"/></widgetstring></widgetfactory>
  <widgetfactory type="WidgetFactory" name="move_letter"><widgetstring><widget type="test_box" name="%name%"
    anchor_left="%anchor_left%" anchor_top="%anchor_top%"/></widgetstring></widgetfactory>
</widgetfactories>)";

// Shared fixture of the reveal and shuffler tests. Load builds one control named "c" under "root"
// from XML, with texts line0, line1 and so on as children; the helpers then look widgets up by
// path at the moment of the call, so they also hold after a test loads a second tree.
class TextLetters : public TWidgetTest {
protected:
    void SetUp() override
    {
        // The base set-up goes first because the font is registered with the engine reached
        // through H.
        TWidgetTest::SetUp();
        // Glyphs 4 wide and 6 high with a gap of 1; none for '#'.
        H->Engine->AddResource(
            TestResources::BoxFont("font", u"abcdefghijklmnopqrstuvwxyzH ,.!?-", 4, 6, 0xFFFFFFFFu));
    }
    void TearDown() override
    {
        // The random source is global, so one installed by a shuffle test is withdrawn here before
        // another test can draw from it.
        SetGlobalRandom(nullptr);
        TWidgetTest::TearDown();
    }
    // A control of that kind with text children and the groups named in `groups`.
    bool Load(const std::string& kind, const std::string& attrs, const std::vector<std::string>& texts,
              const std::string& groups = R"(<widget type="group_widget" name="letters_group"/>
                                             <widget type="group_widget" name="move_group" visible="yes"/>)",
              const std::string& factories = kFactories)
    {
        // Text i is named "line" plus i and sits 20 * i down, so a second text starts at 20. The
        // string is pasted into the attribute unescaped: a quote, "&" or "<" in it would break the
        // XML.
        std::string children;
        for (std::size_t i = 0; i < texts.size(); ++i)
            children += R"(<widget type="text_widget" name="line)" + std::to_string(i) +
                        R"(" visible="yes" resourcename="font" width="100" height="10" anchor_top=")" +
                        std::to_string(20 * i) + R"(" text=")" + texts[i] + R"("/>)";
        // The control is 100 by 60 with no anchors in the markup here; the tests press it at (5,
        // 5). Both root and control have mousestop set. The extra attributes land in the control's
        // own element, after the fixed ones.
        return H->Load(R"(<widget type="group_widget" name="root" visible="yes" mousestop="yes">)" + factories +
                       R"(<widgets><widget type=")" + kind + R"(" name="c" visible="yes" mousestop="yes"
                       enabled="yes" width="100" height="60" )" + attrs + "><widgets>" + children + groups +
                       "</widgets></widget></widgets></widget>");
    }
    IWidgetPtr Control() { return H->Widget("c"); }
    // Needs a tree loaded with a letters_group. The collection holds letters and faders alike, so
    // a count of 6 can mean three of each.
    IWidgetCollectionPtr Letters() { return H->Widget("c/letters_group")->GetWidgets(); }
    // Reads how far a fader's clock has run; a negative value is the time still to wait. A missing
    // fader gives 12345, which no test expects, so the comparison fails instead of crashing on a
    // null pointer.
    std::int32_t FaderTime(const std::string& name)
    {
        IWidgetPtr fader = H->Widget("c/letters_group/" + name);
        return fader ? fader->GetPropertyValue("currenttime").AsInteger() : 12345;
    }
    // Counts over the host's whole event list, which is not cleared here, so a later check in the
    // same test includes the earlier events.
    int Events(std::int32_t code)
    {
        int count = 0;
        for (const auto& e : H->Host->GetEvents())
            count += e.Code == code ? 1 : 0;
        return count;
    }
    // The tests see 0 before a start, 1 while letters are shown, and 2 once the control has
    // completed.
    std::int32_t State() { return Control()->GetPropertyValue("visualization_state").AsInteger(); }
};

// --- text reveal -------------------------------------------------------------------------

using Reveal = TextLetters;

// With a start delay of 500 and a letter delay of 100, fader k starts at -(500 + 100 * (k - 1)):
// -500, -600, -700. The end time is 500 + 3 * 100 = 800, one letter delay beyond the last fader's
// start.
TEST_F(Reveal, FadersStartBelowZeroAndTheRevealCompletesOnlyPastTheEndTime)
{
    ASSERT_TRUE(Load("control_text_vizualization", R"(startdelaytime="500" letterdelaytime="100")", {"abc"}));
    EXPECT_EQ(State(), 0);
    Control()->SetPropertyValue("InitVizualization", TVariant(true));
    EXPECT_EQ(State(), 1);
    EXPECT_FALSE(H->Widget("c/line0")->GetVisible());
    EXPECT_EQ(FaderTime("transparent_01"), -500);
    EXPECT_EQ(FaderTime("transparent_02"), -600);
    EXPECT_EQ(FaderTime("transparent_03"), -700);
    // Letters are named by their position in the text, counted from 1, so "2" is the "b".
    EXPECT_TRUE(H->Widget("c/letters_group/2"));
    EXPECT_EQ(H->Widget("c/letters_group/2")->GetPropertyValue("text_utf8"), TVariant("b"));
    EXPECT_EQ(Control()->GetPropertyValue("visualization_time"), TVariant(800));
    // Lands on 800 exactly; the end test is a strict comparison, so one more millisecond is needed
    // to complete.
    H->Frame(800);
    EXPECT_EQ(State(), 1) << "not at exactly the end time";
    H->Frame(1);
    EXPECT_EQ(State(), 2);
    EXPECT_EQ(Events(ce_TextRevealCompleted), 1);
    // Completion empties and hides the letters group and shows the original text again, undoing
    // the hiding done at the start.
    EXPECT_EQ(Letters()->GetCount(), 0);
    EXPECT_TRUE(H->Widget("c/line0")->GetVisible());
    EXPECT_FALSE(H->Widget("c/letters_group")->GetVisible());
}

// Names follow the position in the text, while delays follow the letters really made. In "a#c" the
// "c" keeps the name 3 but is the second letter, so its fader starts at -600 and the end time is
// 500 + 2 * 100 = 700.
TEST_F(Reveal, ACharacterWithoutACellMakesNoLetterAndAddsNoDelay)
{
    ASSERT_TRUE(Load("control_text_vizualization", R"(startdelaytime="500" letterdelaytime="100")", {"a#c"}));
    Control()->SetPropertyValue("init_visualization", TVariant(1));
    EXPECT_TRUE(H->Widget("c/letters_group/1"));
    EXPECT_FALSE(H->Widget("c/letters_group/2"));
    EXPECT_TRUE(H->Widget("c/letters_group/3"));
    EXPECT_EQ(FaderTime("transparent_01"), -500);
    EXPECT_EQ(FaderTime("transparent_03"), -600);
    EXPECT_EQ(Control()->GetPropertyValue("visualization_time"), TVariant(700));
}

TEST_F(Reveal, ReleasesCompleteThenReportEightAndDoNothingBeforeAReveal)
{
    ASSERT_TRUE(Load("control_text_vizualization", R"(startdelaytime="500" letterdelaytime="100")", {"abc"}));
    auto reveal = H->WidgetAs<TControlTextVizualization>("c");
    EXPECT_FALSE(reveal->OnMouseUp(TPoint{5, 5}, 0, mbLeft));
    EXPECT_TRUE(H->Host->GetEvents().empty());
    reveal->InitVizualization();
    // Only 100 of the 800 has passed, so the completion that follows can come from nothing but the
    // click.
    H->Frame(100);
    EXPECT_TRUE(H->Click(TPoint{5, 5}));
    EXPECT_EQ(State(), 2);
    EXPECT_EQ(Events(ce_TextRevealCompleted), 1);
    // In state 2 a release is still accepted, here with the right button, but it reports the click
    // event and leaves the completion count alone.
    EXPECT_TRUE(reveal->OnMouseUp(TPoint{5, 5}, 0, mbRight));
    EXPECT_EQ(Events(ce_TextRevealClick), 1);
    // Command 3 completes (and reports) again.
    reveal->ExecuteCommand(3, nullptr);
    EXPECT_EQ(Events(ce_TextRevealCompleted), 2);
}

TEST_F(Reveal, InitRestartsFromTheFirstLetterAndInitOnPlayIsNotSaved)
{
    ASSERT_TRUE(Load("control_text_vizualization",
                     R"(startdelaytime="500" letterdelaytime="100" init_visualization="yes")", {"abc"}));
    auto reveal = H->WidgetAs<TControlTextVizualization>("c");
    // The attribute alone starts nothing visible to the test until Play, after which the state is
    // 1.
    reveal->Play();
    EXPECT_EQ(State(), 1);
    H->Frame(300);
    reveal->SetPropertyValue("InitVizualization", TVariant(""));
    EXPECT_EQ(Letters()->GetCount(), 6) << "three letters and three faders, the old ones gone";
    // The new faders begin at the full delay again although 300 has already passed on the
    // control's clock.
    EXPECT_EQ(FaderTime("transparent_01"), -500);
    // The end time is a point on the control's running clock, not a duration: the 800 of delays is
    // added to the current time at the restart.
    EXPECT_EQ(reveal->GetEndTime(), 800 + reveal->GetCurrentTime());
    auto saved = TMemoryHierStorage::Create("widget");
    EngineGeneralClasses::SaveItemToStorage(reveal, saved);
    // The null default comes back only if the attribute was not written, while startdelaytime
    // shows that ordinary attributes were.
    EXPECT_TRUE(saved->GetAttr("init_visualization", TVariant::Null()).IsNull());
    EXPECT_EQ(VarToStr(saved->GetAttr("startdelaytime", TVariant())), "500");
}

TEST_F(Reveal, MissingGroupOrFaderFactoryAndRefusedNamesOfASecondText)
{
    // No letters group: nothing happens and nothing is reported.
    ASSERT_TRUE(Load("control_text_vizualization", "", {"abc"}, ""));
    // Both calls must be harmless without the group: the state stays 0 and even the explicit
    // completion reports no event.
    auto reveal = H->WidgetAs<TControlTextVizualization>("c");
    reveal->InitVizualization();
    reveal->VizualizationComplete();
    EXPECT_EQ(State(), 0);
    EXPECT_TRUE(H->Host->GetEvents().empty());

    // No fader factory: the letters come at once and add no delay.
    std::string letterOnly = kFactories;
    // 18 is the length of "transparent_widget". Renaming the factory keeps the XML well formed
    // while the control no longer finds it by name.
    letterOnly.replace(letterOnly.find("transparent_widget"), 18, "unused_factory_xx");
    ASSERT_TRUE(Load("control_text_vizualization", R"(startdelaytime="500" letterdelaytime="100")", {"abc"},
                     R"(<widget type="group_widget" name="letters_group"/>)", letterOnly));
    H->WidgetAs<TControlTextVizualization>("c")->InitVizualization();
    EXPECT_EQ(Letters()->GetCount(), 3);
    // Only the start delay is left: three letters without faders add nothing to 500.
    EXPECT_EQ(Control()->GetPropertyValue("visualization_time"), TVariant(500));

    // A second text's letters carry the names of the first's and are refused; its faders stay.
    Diagnostics::TCapture capture;
    ASSERT_TRUE(Load("control_text_vizualization", R"(letterdelaytime="100")", {"ab", "cd"}));
    H->WidgetAs<TControlTextVizualization>("c")->InitVizualization();
    EXPECT_EQ(H->Widget("c/letters_group/1")->GetPropertyValue("text_utf8"), TVariant("a"));
    // The first digit of a fader's name is the index of its text and the second the letter's
    // position, so faders of two texts do not clash, whereas letters carry the position alone.
    EXPECT_TRUE(H->Widget("c/letters_group/transparent_11"));
    // Two letters of the first text plus two faders for each of the two texts.
    EXPECT_EQ(Letters()->GetCount(), 6);
}

// --- text shuffler -----------------------------------------------------------------------

// Draws from a fixed list, round and round.
class TScriptedRandom : public IRandom {
public:
    // The list must not be empty, since the index is taken modulo its size.
    explicit TScriptedRandom(std::vector<std::int32_t> values) : m_values(std::move(values)) {}
    std::int32_t Random(std::int32_t n) override
    {
        ++Calls;
        std::int32_t v = m_values[m_next++ % m_values.size()];
        // A range of zero or less gives 0 and avoids a division by zero; the list entry is used up
        // all the same.
        return n > 0 ? v % n : 0;
    }
    double RandomFloat() override { return 0; }
    int Calls = 0;

private:
    std::vector<std::int32_t> m_values;
    std::size_t m_next = 0;
};

// A seeded source that counts its draws.
class TCountingRandom : public TRandom {
public:
    using TRandom::TRandom;
    std::int32_t Random(std::int32_t n) override
    {
        ++Calls;
        return TRandom::Random(n);
    }
    int Calls = 0;
};

// Adds a way to measure a shuffle: where each letter stands compared with the cell of its
// character in line0. An offset of (0, 0) means the letter is at home.
class Shuffler : public TextLetters {
protected:
    // Each letter's offset from its own cell on the text line.
    std::vector<TPoint> Offsets(const std::string& text)
    {
        auto line = H->WidgetAs<ITextWidget>("c/line0");
        std::vector<TPoint> offsets;
        for (std::int32_t j = 1; j <= static_cast<std::int32_t>(text.size()); ++j) {
            IWidgetPtr letter = H->Widget("c/letters_group/" + std::to_string(j));
            TRect cell;
            if (!letter || !line->GetSymbolPos(j, cell)) {
                // A character with no letter or no cell still gets an entry, so that index j - 1
                // always belongs to position j. The value is far from (0, 0), so Home rejects it.
                offsets.push_back(TPoint{-1000, -1000});
                continue;
            }
            offsets.push_back(TPoint{static_cast<std::int32_t>(letter->GetAnchorLeft()) - cell.Left,
                                     static_cast<std::int32_t>(letter->GetAnchorTop()) - cell.Top});
        }
        return offsets;
    }
    static bool Home(const TPoint& p) { return p.X == 0 && p.Y == 0; }
};

constexpr const char* kSentence = "Habc, defghijk!";  // 15: a capital, a comma, a space and "!"

TEST_F(Shuffler, CapitalsAndMarksStayAndTheOthersSwapThroughNPlusOneSwaps)
{
    // Letters 2 and 3 swapped 16 times come home; 15 swaps would leave them exchanged.
    SetGlobalRandom(std::make_shared<TScriptedRandom>(std::vector<std::int32_t>{1, 2}));
    ASSERT_TRUE(Load("control_text_shuffler", "", {kSentence}));
    H->WidgetAs<TControlTextShuffler>("c")->InitShuffler();
    for (const TPoint& p : Offsets(kSentence))
        EXPECT_TRUE(Home(p));

    // The test keeps its own pointer to the source so that it can read the draw count after the
    // shuffle.
    auto counting = std::make_shared<TCountingRandom>(21);
    SetGlobalRandom(counting);
    H->WidgetAs<TControlTextShuffler>("c")->InitShuffler();
    std::vector<TPoint> offsets = Offsets(kSentence);
    // Positions count from 1 and the vector from 0: these are "H", the comma, the space and "!".
    for (int j : {1, 5, 6, 15})
        EXPECT_TRUE(Home(offsets[static_cast<std::size_t>(j - 1)])) << "position " << j;
    int moved = 0;
    for (const TPoint& p : offsets)
        moved += Home(p) ? 0 : 1;
    EXPECT_GT(moved, 0);
    EXPECT_GE(counting->Calls, 32) << "at least two draws for each of the 16 swaps";
    EXPECT_EQ(State(), 1);
}

TEST_F(Shuffler, ReleasesMakeTheMoversOnceAndReportNothing)
{
    SetGlobalRandom(std::make_shared<TRandom>(5));
    ASSERT_TRUE(Load("control_text_shuffler", R"(startdelaytime="250")", {"abcd"}));
    // Moves the clock to 40 before the shuffle, so the expected end time of 290 is 40 + 250 and
    // not just the delay.
    H->Frame(40);
    auto shuffler = H->WidgetAs<TControlTextShuffler>("c");
    EXPECT_FALSE(shuffler->OnMouseUp(TPoint{5, 5}, 0, mbLeft)) << "nothing shuffled yet";
    shuffler->InitShuffler();
    EXPECT_EQ(shuffler->GetPropertyValue("visualization_time"), TVariant(290));
    EXPECT_TRUE(shuffler->OnMouseUp(TPoint{5, 5}, 0, mbLeft));
    EXPECT_EQ(State(), 2);
    IWidgetCollectionPtr movers = H->Widget("c/move_group")->GetWidgets();
    // One mover per letter, made by the release that took the state from 1 to 2.
    ASSERT_EQ(movers->GetCount(), 4);
    TRect cell;
    ASSERT_TRUE(H->WidgetAs<ITextWidget>("c/line0")->GetSymbolPos(3, cell));
    // Mover "3" heads for the third character's own cell on the line, wherever the shuffle had put
    // the letter.
    EXPECT_EQ(movers->GetItemsK("3")->GetAnchorLeft(), cell.Left);
    EXPECT_TRUE(shuffler->OnMouseUp(TPoint{5, 5}, 0, mbLeft));
    // The second release is accepted too, but must not add another set of movers.
    EXPECT_EQ(movers->GetCount(), 4);
    EXPECT_TRUE(H->Host->GetEvents().empty());
}

// No release is sent here: unshuffle makes the control complete by itself once an update comes
// after the start.
TEST_F(Shuffler, UnshuffleInTheElementMakesTheMoversAtTheFirstUpdate)
{
    SetGlobalRandom(std::make_shared<TRandom>(5));
    ASSERT_TRUE(Load("control_text_shuffler", R"(unshuffle="yes" init_visualization="yes")", {"abcd"}));
    Control()->Play();
    EXPECT_EQ(State(), 1);
    H->Frame(0);  // the frame of the Play, which counted as the control's update in it
    H->Frame(10);
    EXPECT_EQ(State(), 2);
    EXPECT_EQ(H->Widget("c/move_group")->GetWidgets()->GetCount(), 4);
}

// The two "#" make no letters but use up positions, so "j" is named 12 while only ten letters
// exist. A name above the letter count is out of reach of the swaps.
TEST_F(Shuffler, ALetterNamedBeyondTheCountNeverMoves)
{
    SetGlobalRandom(std::make_shared<TRandom>(11));
    const std::string text = "ab#cdefg#hij";  // ten letters, named 1 to 12
    ASSERT_TRUE(Load("control_text_shuffler", "", {text}));
    auto shuffler = H->WidgetAs<TControlTextShuffler>("c");
    // One shuffle could leave a letter at home by chance. Twenty runs on the same source, each
    // with further draws, make that an unlikely reason to pass.
    for (int run = 0; run < 20; ++run) {
        shuffler->InitShuffler();
        ASSERT_EQ(Letters()->GetCount(), 10);
        EXPECT_TRUE(Home(Offsets(text)[11])) << "run " << run;
    }
}

// Covers no letter, one letter, only fixed characters, and two letters named 3 and 4 with a count
// of 2. Drawing until two swappable letters turn up would never end on these, so the return of
// InitShuffler is itself part of the check.
TEST_F(Shuffler, TextsWithFewerThanTwoSwappableLettersEndWithoutSwaps)
{
    for (const char* text : {"", "a", "H, !", "##ab"}) {
        SCOPED_TRACE(text);
        SetGlobalRandom(std::make_shared<TRandom>(3));
        ASSERT_TRUE(Load("control_text_shuffler", "", {text}));
        H->WidgetAs<TControlTextShuffler>("c")->InitShuffler();
        // The "#" positions have no letter and give -1000, which is accepted here; for the empty
        // text the loop has nothing to check.
        for (const TPoint& p : Offsets(text))
            EXPECT_TRUE(Home(p) || p.X == -1000);
    }
}

}  // namespace
