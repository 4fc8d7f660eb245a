// Timeline nodes: the duration and value syntax, the runs (linear, tracking, idle, sound-driven,
// click-driven), the lists they run and how they save.
#include <map>
#include <vector>

#include "foundation/core/Diagnostics.h"
#include "effects/scenarios/FlashScenario.h"
#include "engine/SoundDefinitions.h"
#include "foundation/objects/ObjectLoading.h"
#include "foundation/storage/XMLStorage.h"
#include "tests/effects/EffectTestSupport.h"
#include "tests/support/MemoryHierStorage.h"

namespace {

using FlashNodes = TEffectTest;

// A node of that type and attributes, alone, for the syntax tables.
std::shared_ptr<TFlashScenario> Node(const std::string& attributes)
{
    // The attributes go into the XML unescaped, so they must be well-formed attribute text. The
    // node is loaded without a screen tree around it, so the syntax tables see what loading alone
    // makes of the text. Callers assert the result before using it.
    const IHierStoragePtr element = XMLStorage::CreateStorageFromUTF8(
        R"(<widget type="flash_scenario" name="n" )" + attributes + "/>");
    return Supports<TFlashScenario>(EngineGeneralClasses::CreateByTypeAttrAndLoadItemFromStorage(element));
}

TEST_F(FlashNodes, DurationSyntax)
{
    // A base of -1 means no fixed duration. "saved" is the text that GetDurationText rebuilds from
    // the parsed parts, so it can be shorter than the input.
    struct TCase {
        const char* text;
        std::int32_t base, range;
        bool waitMouseUp, sound;
        const char* soundName;
        const char* saved;
    };
    // The two numeric forms take their numbers in opposite order: "rnd:1000:500" is base 1000 then
    // range 500, while "playsound:s:300:2000" is range 300 then base 2000. A single number is the
    // range in both. What does not parse is dropped from the first bad part on: "rnd:soon:500"
    // loses everything, "rnd:100:soon" keeps base 100, and "playsound:s:long:100" keeps only the
    // sound.
    const TCase cases[] = {
        {"", -1, 0, false, false, "", "-1"},
        {"waitmouseup", -1, 0, true, false, "", "waitmouseup"},
        {"250", 250, 0, false, false, "", "250"},
        {"rnd:500", -1, 500, false, false, "", "rnd:500"},
        {"rnd:1000:500", 1000, 500, false, false, "", "rnd:1000:500"},
        {"playsound:s", -1, 0, false, true, "s", "playsound:s"},
        {"playsound:s:300", -1, 300, false, true, "s", "playsound:s:300"},
        {"playsound:s:300:2000", 2000, 300, false, true, "s", "playsound:s:300:2000"},
        {"playsound:s:0:2000", 2000, 0, false, true, "s", "playsound:s:0:2000"},
        {"later:500", -1, 0, false, false, "", "-1"},
        {":500", -1, 0, false, false, "", "-1"},
        {"12ms", -1, 0, false, false, "", "-1"},
        {"rnd:soon:500", -1, 0, false, false, "", "-1"},
        {"rnd:100:soon", 100, 0, false, false, "", "100"},
        {"playsound:s:long:100", -1, 0, false, true, "s", "playsound:s"},
    };
    for (const TCase& c : cases) {
        const auto node = Node(std::string("duration=\"") + c.text + "\"");
        ASSERT_TRUE(node) << c.text;
        EXPECT_EQ(node->GetBaseDuration(), c.base) << c.text;
        EXPECT_EQ(node->GetRange(), c.range) << c.text;
        EXPECT_EQ(node->GetWaitMouseUp(), c.waitMouseUp) << c.text;
        EXPECT_EQ(node->GetSoundDriven(), c.sound) << c.text;
        EXPECT_EQ(node->GetSoundName(), c.soundName) << c.text;
        EXPECT_EQ(node->GetDurationText(), c.saved) << c.text;
    }
}

TEST_F(FlashNodes, ValueSyntax)
{
    // "names", "bodies" and "flags" are read with one index, so a row must give all three the same
    // length.
    struct TCase {
        const char* attributes;
        std::vector<std::string> names;
        std::vector<std::string> bodies;
        std::vector<std::string> flags;  // i/f for integer, then n, r, s for inc, rnd, str
        TFlashScenarioType type;
    };
    // Without a prefix the property decides the kind: "z" is an integer, "anchor_left" a float. A
    // prefix overrides that, an unknown word in it is skipped ("bogus_float_rnd" is float and
    // rnd), and the body is all that follows the first colon, so "1:2" stays whole. A leading
    // colon is no prefix, and a tracking node leaves "int:" in the body. Two properties with one
    // value give a single nameless entry and an idle node, but two properties with no value at all
    // keep their names with empty bodies.
    const TCase cases[] = {
        {R"(properties="anchor_left;z;zoom;angle;zoomx;zoomy;anchor_top" value="1;2;3;4;5;6;7")",
         {"anchor_left", "z", "zoom", "angle", "zoomx", "zoomy", "anchor_top"},
         {"1", "2", "3", "4", "5", "6", "7"},
         {"f", "i", "f", "f", "f", "f", "f"},
         fst_Linear},
        {R"(properties="anchor_left;z" value="int:5;float:6")", {"anchor_left", "z"}, {"5", "6"}, {"i", "f"}, fst_Linear},
        {R"(properties="z;z;z" value="inc_rnd:1-2;str_inc:abc;bogus_float_rnd:1:2")", {"z", "z", "z"},
         {"1-2", "abc", "1:2"}, {"inr", "ins", "fr"}, fst_Linear},
        {R"(properties="z;z" value=":5;-5-3")", {"z", "z"}, {":5", "-5-3"}, {"i", "i"}, fst_Linear},
        {R"(actiontype="tracking" properties="left" value="int:100-200")", {"left"}, {"int:100-200"}, {"i"},
         fst_Tracking},
        {R"(properties="z;anchor_left" value="1")", {""}, {"1"}, {"i"}, fst_Idle},
        {R"(properties="z;anchor_left")", {"z", "anchor_left"}, {"", ""}, {"i", "f"}, fst_Linear},
    };
    for (const TCase& c : cases) {
        const auto node = Node(c.attributes);
        ASSERT_TRUE(node) << c.attributes;
        EXPECT_EQ(node->GetActionType(), c.type) << c.attributes;
        const auto& properties = node->GetProperties();
        // This has to stop the test on a mismatch, because the loop below indexes the row's
        // vectors by the node's own property count.
        ASSERT_EQ(properties.size(), c.bodies.size()) << c.attributes;
        for (std::size_t i = 0; i < properties.size(); ++i) {
            const TLinkedProperty& p = properties[i];
            std::string flags = p.Integer ? "i" : "f";
            // The first operand is made a std::string because two plain literals cannot be joined
            // with "+". The letters come in the fixed order n, r, s, which the table must follow:
            // "inr" is integer, inc and rnd.
            flags += std::string(p.Inc ? "n" : "") + (p.Rnd ? "r" : "") + (p.Str ? "s" : "");
            EXPECT_EQ(p.Name, c.names[i]) << c.attributes << " #" << i;
            EXPECT_EQ(VarToStr(p.Value), c.bodies[i]) << c.attributes << " #" << i;
            EXPECT_EQ(flags, c.flags[i]) << c.attributes << " #" << i;
        }
    }
}

// A tree with a box to animate and nodes around it.
std::string Timeline(const std::string& nodes)
{
    // The box's starting state is the base of the numbers expected further down: left 10, z 3 and
    // label "a". A change here shifts the results of the runs that interpolate, add or append.
    return Tree(R"(<widget type="test_box" name="box" visible="yes" width="4" height="4" anchor_left="10" z="3"
        extraparams="\label=a"/>)" + nodes);
}

std::string FlashNode(const std::string& name, const std::string& attributes, const std::string& inner = "")
{
    // Each node built here animates "box" unless a test writes its own XML. "inner" becomes child
    // content, which is how a node gets the sounds that its "playsound" entries name.
    return R"(<widget type="flash_scenario" name=")" + name + R"(" linked_widget_name="box" )" + attributes + ">" +
           inner + "</widget>";
}

// The names and the resource names differ on purpose in the comparison: the tests expect "s", "sb"
// and "sc" in the log, so a log of resource names would fail them.
const char* const kSounds = R"(<sounds><sound name="s" resourcename="snd"/><sound name="sb" resourcename="snd_b"/>
    <sound name="sc" resourcename="snd_c"/></sounds>)";

std::vector<std::string> SoundLog(const TRecordingEngine& engine)
{
    // The names keep the order of the calls, so comparing the whole vector checks order and number
    // as well as which sounds played.
    std::vector<std::string> names;
    for (const TSoundCall& call : engine.PlayedSounds)
        names.push_back(call.Name);
    return names;
}

TEST_F(FlashNodes, EffectiveDurations)
{
    struct TCase {
        const char* duration;
        std::int32_t draw;
        std::int32_t want;
        bool timed;
    };
    // A random duration comes out as base + 1 + draw. With base 1000, draws 0 and 499 give 1001
    // and 1500; with no base, which is -1, the same sum gives 0 and 499. A sound that is not found
    // falls back to the base: 2000 makes a timed run, and without a base the run has no end time.
    const TCase cases[] = {
        {"rnd:500", 0, 0, true},        {"rnd:500", 499, 499, true},  {"rnd:1000:500", 0, 1001, true},
        {"rnd:1000:500", 499, 1500, true}, {"playsound:missing:300:2000", 0, 2000, true},
        {"playsound:missing", 0, -1, false},
    };
    for (const TCase& c : cases) {
        const auto random = ScriptRandom();
        random->Ints = {c.draw};
        // The node is loaded paused so that loading does not start it and use up the scripted
        // draw. The Play below is then the only start, and the duration is already fixed when it
        // returns, with no update in between.
        ASSERT_TRUE(H->Load(Timeline(FlashNode("n", std::string("paused=\"yes\" actiontype=\"idle\" duration=\"") +
                                                         c.duration + "\""))));
        const auto node = H->WidgetAs<TFlashScenario>("n");
        node->Play();
        EXPECT_EQ(node->GetCurrentDuration(), c.want) << c.duration;
        EXPECT_EQ(node->GetTimed(), c.timed) << c.duration;
        // Searching backwards from position 0 can only match at the start, so this is a test for
        // the "rnd" prefix. The fallback of a missing sound must not draw, even though its text
        // holds a range.
        EXPECT_EQ(random->Draws, c.want >= 0 && std::string(c.duration).rfind("rnd", 0) == 0 ? 1 : 0)
            << c.duration << ": one draw for a play";
        // The duration syntax alone sets this flag for "playsound". A play that finds no sound
        // clears it, so the run does not wait for a sound that never started.
        EXPECT_FALSE(node->GetSoundDriven()) << c.duration;
    }
}

TEST_F(FlashNodes, LinearRuns)
{
    // Duration 0 ends in the update in which the node starts, with its next list.
    ASSERT_TRUE(H->Load(Timeline(FlashNode("n", R"(duration="0" properties="anchor_left;label" value="50;str_inc:b"
        next="playsound:s")", kSounds))));
    const auto node = H->WidgetAs<TFlashScenario>("n");
    const IWidgetPtr box = H->Widget("box");
    H->Frame(10);
    // One update is enough here: the node starts, takes its end values, and runs its next list
    // before the update returns.
    EXPECT_FALSE(node->GetRunning());
    EXPECT_EQ(box->GetAnchorLeft(), 50.0);
    EXPECT_EQ(VarToStr(box->GetPropertyValue("label")), "a;b") << "str with inc appends";
    EXPECT_EQ(SoundLog(*H->Engine), std::vector<std::string>{"s"});

    // Over 100 ms from 10 to 50, integer z from 3 to 13; the start update is lost.
    ASSERT_TRUE(H->Load(Timeline(FlashNode("n", R"(duration="100" properties="anchor_left;z;label"
        value="50;inc:10;str:done")"))));
    const auto timed = H->WidgetAs<TFlashScenario>("n");
    // This update only starts the node. Its 30 ms are not counted, so the box is still at 10
    // afterwards.
    H->Frame(30);
    EXPECT_EQ(H->Widget("box")->GetAnchorLeft(), 10.0);
    // A quarter of the 100 ms has passed: 10 + 0.25 * 40 = 20 for the left edge, and 3 + 0.25 * 10
    // = 5.5 for z, which as an integer property becomes 6.
    H->Frame(25);
    EXPECT_EQ(H->Widget("box")->GetAnchorLeft(), 20.0);
    EXPECT_EQ(H->Widget("box")->GetZ(), 6) << "2.5 + 3 to the nearest even";
    EXPECT_EQ(VarToStr(H->Widget("box")->GetPropertyValue("label")), "a") << "text is set at the end only";
    // 25 + 75 reaches exactly 100 ms, so a run ends when the elapsed time equals the duration, not
    // only when it exceeds it.
    H->Frame(75);
    EXPECT_FALSE(timed->GetRunning());
    EXPECT_EQ(H->Widget("box")->GetAnchorLeft(), 50.0);
    EXPECT_EQ(H->Widget("box")->GetZ(), 13);
    EXPECT_EQ(VarToStr(H->Widget("box")->GetPropertyValue("label")), "done");

    // Without a duration the value is a rate per millisecond; a range without "rnd" reads 0.
    ASSERT_TRUE(H->Load(Timeline(FlashNode("n", R"(properties="anchor_left;z" value="float:0.5;10-20")"))));
    // The first update only starts the run, so 100 ms count: 10 + 100 * 0.5 = 60. For z the rate
    // is 0, which leaves it at 3. Nothing gives this run an end, so it is still running.
    H->Frame(20);
    H->Frame(100);
    EXPECT_EQ(H->Widget("box")->GetAnchorLeft(), 60.0);
    EXPECT_EQ(H->Widget("box")->GetZ(), 3);
    EXPECT_TRUE(H->WidgetAs<TFlashScenario>("n")->GetRunning());
}

TEST_F(FlashNodes, RandomIntegerTargetsHalveTheEnds)
{
    const auto random = ScriptRandom();
    // The floats are the midpoints of 1000 equal slices of 0 to 1. With a target of 10 + 10 * f
    // rounded to an integer, no value falls on a rounding tie: 0.0495 gives 10 and 0.0505 gives
    // 11. The end values get half a step each, 50 hits, and the inner ones a full step, 100 hits.
    for (int i = 0; i < 1000; ++i)
        random->Floats.push_back((i + 0.5) / 1000.0);
    ASSERT_TRUE(H->Load(Timeline(FlashNode("n", R"(paused="yes" duration="0" properties="z" value="int_rnd:10-20")"))));
    const auto node = H->WidgetAs<TFlashScenario>("n");
    std::map<std::int32_t, int> counts;
    for (int i = 0; i < 1000; ++i) {
        // With duration 0 the play sets the end value itself, so z can be read without an update.
        // Each play takes one float from the script.
        node->Play();
        ++counts[H->Widget("box")->GetZ()];
    }
    // The size has to be checked before the lines below, because operator[] on a map inserts a
    // zero for a missing key. Eleven keys, together with the counts that follow, show that nothing
    // landed outside 10 to 20.
    EXPECT_EQ(counts.size(), 11u);
    EXPECT_EQ(counts[10], 50);
    EXPECT_EQ(counts[20], 50);
    for (int z = 11; z < 20; ++z)
        EXPECT_EQ(counts[z], 100) << z;
    EXPECT_EQ(random->Draws, 0) << "a target draws a float, not an integer";
}

TEST_F(FlashNodes, TrackingEndsOnceEveryValueIsInItsRange)
{
    struct TCase {
        const char* value;
        double startLeft;
        bool endsAtOnce;
        double laterLeft;  // moved to after the first update
        bool endsLater;
    };
    // The lower end belongs to the range and the upper end does not: 100 ends "100-200" and 200
    // does not. With a colon the second number is a length, so "100:50" runs from 100 to 150 and
    // 149 is inside. "inc:" does not make the range relative to the start: 60 would lie in 50 + 10
    // to 50 + 20, yet the node runs on. "-5-3" does not end at 0 either, so a negative lower end
    // is not read as one.
    const TCase cases[] = {
        {"100-200", 150, true, 0, true},   {"100-200", 50, false, 100, true}, {"100-200", 50, false, 200, false},
        {"100:50", 50, false, 149, true},  {"inc:10-20", 50, false, 60, false}, {"10-20", 200, false, 19.5, true},
        {"-5-3", 0, false, 0, false},      {"x-3", 0, false, 0, false},
    };
    for (const TCase& c : cases) {
        ASSERT_TRUE(H->Load(Timeline(FlashNode("n", std::string(R"(actiontype="tracking" properties="anchor_left" value=")") +
                                                         c.value + "\" next=\"playsound:s\"", kSounds))));
        const auto node = H->WidgetAs<TFlashScenario>("n");
        // The log is emptied for each row so that the size checked below counts only this row's
        // next list.
        H->Engine->PlayedSounds.clear();
        // The box is moved before the first update, since a node already in its range ends in that
        // same update.
        H->Widget("box")->SetAnchorLeft(c.startLeft);
        H->Frame(10);
        EXPECT_EQ(node->GetRunning(), !c.endsAtOnce) << c.value;
        // For a row that ends at once, "laterLeft" and "endsLater" are only fillers and are not
        // tested.
        if (c.endsAtOnce)
            continue;
        H->Widget("box")->SetAnchorLeft(c.laterLeft);
        H->Frame(10);
        EXPECT_EQ(node->GetRunning(), !c.endsLater) << c.value << " at " << c.laterLeft;
        EXPECT_EQ(H->Engine->PlayedSounds.size(), c.endsLater ? 1u : 0u) << c.value;
    }
    // A range that does not convert leaves the node idle for the run, not for good.
    ASSERT_TRUE(H->Load(Timeline(FlashNode("n", R"(actiontype="tracking" properties="anchor_left" value="x-3")"))));
    H->Frame(10);
    // The run type is what this run does, the action type what the node is defined as. Only the
    // first falls back to idle, so a later run can still track.
    EXPECT_EQ(H->WidgetAs<TFlashScenario>("n")->GetRunType(), fst_Idle);
    EXPECT_EQ(H->WidgetAs<TFlashScenario>("n")->GetActionType(), fst_Tracking);
}

TEST_F(FlashNodes, SoundDrivenRunsLastWhileTheSoundPlays)
{
    for (const bool withRange : {true, false}) {
        ASSERT_TRUE(H->Load(Timeline(FlashNode("n", std::string("actiontype=\"idle\" duration=\"playsound:s") +
                                                         (withRange ? ":300" : "") + "\"", kSounds))));
        const auto node = H->WidgetAs<TFlashScenario>("n");
        H->Engine->PlayedSounds.clear();
        for (int run = 0; run < 2; ++run) {
            // The handle of the coming sound is marked active before the run starts, so the sound
            // counts as playing from the moment the node plays it. Inserting it afterwards would
            // leave a gap in which the sound looks finished.
            H->Engine->ActiveChannels.insert(H->Engine->NextSoundHandle());
            // The first run is started by an update and the second by a direct play, so both ways
            // in are checked for playing the sound.
            if (run == 0)
                H->Frame(10);
            else
                node->Play();
            EXPECT_EQ(H->Engine->PlayedSounds.size(), static_cast<std::size_t>(run + 1)) << "the run plays its sound";
            // This is 5000 ms in all, far more than the range of 300, so the range cannot be
            // counting while the sound still plays.
            H->Frames(50, 100);
            EXPECT_TRUE(node->GetRunning()) << "while the sound plays";
            H->Engine->ActiveChannels.clear();
            // This update notices that the sound is over. Without a range the run ends here. With
            // one, the wait begins here and these 100 ms are not part of it: 299 ms more still
            // run, and the next 1 ms ends it.
            H->Frame(100);
            EXPECT_EQ(node->GetRunning(), withRange) << "the sound ended";
            if (withRange) {
                H->Frame(299);
                EXPECT_TRUE(node->GetRunning());
                H->Frame(1);
                EXPECT_FALSE(node->GetRunning()) << "300 ms after the sound";
            }
            // The flag must outlast the end of a run, since the next run relies on it to play the
            // sound again.
            EXPECT_TRUE(node->GetSoundDriven()) << "a second run plays its sound again (run " << run << ")";
            EXPECT_EQ(node->GetDurationText(), withRange ? "playsound:s:300" : "playsound:s");
        }
    }
}

TEST_F(FlashNodes, ClicksEndNodesThatTakeTheMouse)
{
    struct TCase {
        const char* attributes;
        bool pressFirst;
        bool ends;
    };
    // "waitmouseup" needs only a release, while "mousestop" needs a press first, so a button
    // already down when the node starts does not end it. An explicit mousestop="no" wins over
    // "waitmouseup" and leaves the node deaf to the click.
    const TCase cases[] = {
        {R"(duration="waitmouseup")", false, true},
        {R"(mousestop="yes")", false, false},
        {R"(mousestop="yes")", true, true},
        {R"(duration="waitmouseup" mousestop="no")", false, false},
    };
    for (const TCase& c : cases) {
        ASSERT_TRUE(H->Load(Timeline(FlashNode("n", std::string(R"(actiontype="idle" )") + c.attributes))));
        const auto node = H->WidgetAs<TFlashScenario>("n");
        H->Frame(10);
        ASSERT_TRUE(node->GetRunning()) << c.attributes;
        if (c.pressFirst)
            H->Press(TPoint{150, 3}, mbRight);
        // The release is far from the press and uses the right button, so neither a matching
        // position nor the left button is required.
        H->Release(TPoint{190, 140}, mbRight);
        EXPECT_EQ(node->GetRunning(), !c.ends) << c.attributes;
        // This fails only if a node that has stopped is still found under the mouse. For a node
        // that is still running it holds either way.
        EXPECT_FALSE(H->Host->GetWidgetByPos(TPoint{1, 1}) == node && !node->GetRunning()) << "only while it runs";
    }
}

TEST_F(FlashNodes, PausingStopsAndPlaysWithResetByPause)
{
    ASSERT_TRUE(H->Load(Timeline(FlashNode("n", R"(reset_by_pause="yes" duration="1000" properties="anchor_left"
        value="110" next="playsound:s")", kSounds))));
    const auto node = H->WidgetAs<TFlashScenario>("n");
    H->Frame(10);
    H->Frame(500);
    // Half of the 1000 ms takes the box halfway from 10 to 110.
    EXPECT_EQ(H->Widget("box")->GetAnchorLeft(), 60.0);
    // With "reset_by_pause" a pause is a full end of the run: the box jumps from 60 to the end
    // value 110 and the next list plays its sound. Unpausing then starts a new run without a call
    // to Play.
    node->SetPaused(true);
    EXPECT_FALSE(node->GetRunning());
    EXPECT_TRUE(node->GetPaused());
    EXPECT_EQ(H->Widget("box")->GetAnchorLeft(), 110.0);
    EXPECT_EQ(H->Engine->PlayedSounds.size(), 1u);
    node->SetPaused(false);
    EXPECT_TRUE(node->GetRunning());
    EXPECT_FALSE(node->GetPaused());
}

TEST_F(FlashNodes, ANodeStoppedBeforeItStartedTakesStartThenEndValues)
{
    ASSERT_TRUE(H->Load(Timeline(FlashNode("n", R"(paused="yes" duration="1000" properties="anchor_left" value="50")"))));
    const auto node = H->WidgetAs<TFlashScenario>("n");
    // The node has never run, so it has no start value yet. Stopping it first reads 10 from the
    // box and then writes 50; in the other order the start value would come out as 50.
    node->Stop();
    EXPECT_EQ(node->GetProperties()[0].Start.AsDouble(), 10.0);
    EXPECT_EQ(H->Widget("box")->GetAnchorLeft(), 50.0);
    EXPECT_FALSE(node->GetRunning());
    EXPECT_TRUE(node->GetPaused());
}

TEST_F(FlashNodes, APlayStartsTheNodeOnceSoItsPreviousNodeEndsOnce)
{
    // "b" stops "a" when it starts: one play of "b" ends "a" once, its text appended once and its
    // next list run once.
    ASSERT_TRUE(H->Load(Timeline(
        FlashNode("a", R"(properties="label" value="str_inc:x" next="playsound:s")", kSounds) +
        FlashNode("b", R"(paused="yes" actiontype="idle" duration="500" previos="a" stop_previos="yes")"))));
    const auto a = H->WidgetAs<TFlashScenario>("a");
    H->Frame(10);
    // "a" has no duration, so it runs until something stops it, and its text is still waiting to
    // be set at the end.
    ASSERT_TRUE(a->GetRunning());
    H->Engine->PlayedSounds.clear();
    H->WidgetAs<TFlashScenario>("b")->Play();
    EXPECT_FALSE(a->GetRunning());
    // A second end would append again and give "a;x;x".
    EXPECT_EQ(VarToStr(H->Widget("box")->GetPropertyValue("label")), "a;x");
    EXPECT_EQ(SoundLog(*H->Engine), std::vector<std::string>{"s"});
}

TEST_F(FlashNodes, ANodeMovedToAnotherGroupKeepsWhatItAnimates)
{
    // Moving finishes the node under its old owner and starts it under the new one; its
    // properties and values are its definition and stay.
    ASSERT_TRUE(H->Load(Timeline(R"(<widget type="group_widget" name="g1" visible="yes"><widgets>)" +
                                 FlashNode("n", R"(paused="yes" linked_owner=".." duration="0" properties="anchor_left"
                                     value="50")") +
                                 R"(</widgets></widget><widget type="group_widget" name="g2" visible="yes"/>)")));
    // The node is held here because it is deleted from its first group by name and the same object
    // is then added to the second. Both groups sit beside the box, so the linked owner ".." leads
    // to the box's parent from either of them.
    const IWidgetPtr node = H->Widget("g1/n");
    ASSERT_TRUE(node);
    H->Widget("g1")->GetWidgets()->Delete(TVariant(std::string("n")));
    H->Widget("g2")->GetWidgets()->Add(node);
    ASSERT_EQ(H->Widget("g2/n"), node);
    node->Play();
    H->Frame(10);
    EXPECT_EQ(H->Widget("box")->GetAnchorLeft(), 50.0);
    EXPECT_EQ(VarToStr(node->GetPropertyValue("properties")), "anchor_left");
}

TEST_F(FlashNodes, ListsStartAndStopNodesAndPlaySounds)
{
    // "b" and "c" end at once and each plays a sound of its own, so the sound log shows which
    // nodes a list started and in what order. "d" runs for 500 ms, so it can be seen running.
    const std::string followers =
        FlashNode("b", R"(paused="yes" actiontype="idle" duration="0" next="playsound:sb")", kSounds) +
        FlashNode("c", R"(paused="yes" actiontype="idle" duration="0" next="playsound:sc")", kSounds) +
        FlashNode("d", R"(paused="yes" actiontype="idle" duration="500")");
    struct TCase {
        const char* attributes;
        std::vector<std::string> sounds;
        std::vector<std::int32_t> ints;
    };
    // Entries run from left to right, and a node that ends at once runs its own list before the
    // next entry: "sb" and "sc" come before "s". An unknown node, an empty entry or an unknown
    // command is passed over without stopping the list. "rnd" picks by a zero-based draw, so 1 of
    // "b,c" is "c", and each "rnd" entry takes its own draw.
    const TCase cases[] = {
        {R"(next="b;c;playsound:s")", {"sb", "sc", "s"}, {}},
        {R"(next="nobody;;c;stopsound:s;playmusic:m;stopmusic:m;window:x;b")", {"sc", "sb"}, {}},
        {R"(next="rnd:b,c")", {"sc"}, {1}},
        {R"(next="rnd:b,,c;rnd:b,c")", {"sb", "sc"}, {0, 1}},
    };
    for (const TCase& c : cases) {
        const auto random = ScriptRandom();
        random->Ints.assign(c.ints.begin(), c.ints.end());
        ASSERT_TRUE(H->Load(Timeline(FlashNode("a", std::string(R"(actiontype="idle" duration="0" )") + c.attributes,
                                               kSounds) + followers)));
        H->Engine->PlayedSounds.clear();
        H->Frame(10);
        EXPECT_EQ(SoundLog(*H->Engine), c.sounds) << c.attributes;
    }

    // play_next off only unpauses; stop_previos stops where the default pauses.
    for (const bool flags : {false, true}) {
        ASSERT_TRUE(H->Load(Timeline(
            FlashNode("a", std::string(R"(paused="yes" actiontype="idle" duration="0" next="d" previos="b")") +
                               (flags ? R"( play_next="no" stop_previos="yes")" : ""), kSounds) +
            followers)));
        const auto b = H->WidgetAs<TFlashScenario>("b");
        const auto d = H->WidgetAs<TFlashScenario>("d");
        // Without this, stopping "b" would run its list and play "sb". The longer duration on the
        // next line keeps "b" running until "a" acts on it.
        b->SetPropertyValue("next", TVariant(""));
        b->SetPropertyValue("duration", TVariant(1000));
        b->Play();
        ASSERT_TRUE(b->GetRunning());
        // "a" is reached by this play alone, with no update, so both lists have done their work by
        // the time it returns.
        H->WidgetAs<TFlashScenario>("a")->Play();
        EXPECT_TRUE(b->GetPaused());
        EXPECT_EQ(b->GetRunning(), !flags) << "stopped with stop_previos, paused without";
        EXPECT_FALSE(d->GetPaused());
        EXPECT_EQ(d->GetRunning(), !flags) << "played with play_next, unpaused without";
    }

    // A list changed between two runs is the one the second run follows.
    ASSERT_TRUE(H->Load(Timeline(FlashNode("a", R"(actiontype="idle" duration="0" next="b")", kSounds) + followers)));
    H->Frame(10);
    const auto a = H->WidgetAs<TFlashScenario>("a");
    a->SetPropertyValue("next", TVariant("c"));
    H->Engine->PlayedSounds.clear();
    a->Play();
    H->Frame(10);
    EXPECT_EQ(SoundLog(*H->Engine), std::vector<std::string>{"sc"});
}

TEST_F(FlashNodes, ScreenAndMusicCommandsGoThroughTheGameAndTheScreen)
{
    struct TCase {
        const char* next;
        const char* calls;  // "Kind Screen Params" of the game's calls, joined by "|"
    };
    // For "closegamescreen" all that follows the first colon is the parameter text. For
    // "showgamescreen" the screen name comes first and the parameters after the next colon. The
    // doubled backslash is one character in the running text. Without a screen name no call is
    // made, and the other expected texts end in a space when there are no parameters.
    const TCase cases[] = {
        {"closegamescreen", "Hide host "},
        {"closegamescreen:Button=Yes", "Hide host Button=Yes"},
        {"closegamescreen:Button=No\\Extra=1", "Hide host Button=No\\Extra=1"},
        {"showgamescreen:GS_Menu", "Show GS_Menu "},
        {"showgamescreen:GS_Menu:a=1\\b=2", "Show GS_Menu a=1\\b=2"},
        {"showgamescreen", ""},
    };
    for (const TCase& c : cases) {
        ASSERT_TRUE(H->Load(Timeline(FlashNode("n", std::string(R"(actiontype="idle" duration="0" next=")") + c.next +
                                                        "\""))));
        H->Game->Calls.clear();
        H->Frame(10);
        std::string calls;
        for (const TFakeGame::TCall& call : H->Game->Calls)
            calls += (calls.empty() ? "" : "|") + call.Kind + " " + call.Screen + " " + call.Params;
        EXPECT_EQ(calls, c.calls) << c.next;
    }

    // Music is looked up by name in the screen's collection and reaches the engine by its resource
    // name, so "m" arrives as "mus_m". The unknown name and the empty one reach the engine not at
    // all, which leaves one entry in each log.
    auto musics = TAbstractObject::Create<TMusicCollection>();
    auto music = TAbstractObject::Create<TMusic>();
    music->SetName("m");
    music->SetMusicResourceName("mus_m");
    musics->Add(music);
    H->Screen->Musics = musics;
    ASSERT_TRUE(H->Load(Timeline(FlashNode("n", R"(actiontype="idle" duration="0"
        next="playmusic:m;stopmusic:m;playmusic:missing;stopmusic:")"))));
    H->Frame(10);
    EXPECT_EQ(H->Engine->PlayedMusics, std::vector<std::string>{"mus_m"});
    EXPECT_EQ(H->Engine->StoppedMusics, std::vector<std::string>{"mus_m"});

    // Without a game nothing is shown or hidden, and nothing breaks.
    H->Host->SetGame(nullptr);
    // The fake game still exists after the host has let go of it, so its call list can show that
    // nothing reached it.
    H->Game->Calls.clear();
    ASSERT_TRUE(H->Load(Timeline(FlashNode("n", R"(actiontype="idle" duration="0" next="closegamescreen")"))));
    H->Frame(10);
    EXPECT_TRUE(H->Game->Calls.empty());
}

TEST_F(FlashNodes, ACycleOfNodesThatEndAtOnceIsCutAndReported)
{
    ASSERT_TRUE(H->Load(Timeline(FlashNode("a", R"(actiontype="idle" duration="0" next="b")") +
                                 FlashNode("b", R"(paused="yes" actiontype="idle" duration="0" next="a")"))));
    Diagnostics::TCapture capture;
    H->Frame(10);
    EXPECT_EQ(capture.Count(), 1) << capture.Text();
}

TEST_F(FlashNodes, LinkedOwnersAndPaths)
{
    // The paths start from the group that holds the node: from "nodes", "../scene" is the group
    // beside it. Both nodes name the same linked widget, so only the linked owner decides whether
    // it is found.
    ASSERT_TRUE(H->Load(Tree(R"(<widget type="group_widget" name="scene" visible="yes"><widgets>
          <widget type="test_box" name="box" visible="yes" width="4" height="4"/></widgets></widget>
        <widget type="group_widget" name="nodes" visible="yes"><widgets>
          <widget type="flash_scenario" name="n" widgets_owner=".." linked_owner="../scene" linked_widget_name="box"
              duration="0" properties="anchor_left" value="7" show_on_start="yes"/>
          <widget type="flash_scenario" name="lost" widgets_owner=".." linked_owner="../nowhere" linked_widget_name="box"
              duration="0" properties="anchor_left" value="9" next="playsound:s">)" + std::string(kSounds) + R"(</widget>
        </widgets></widget>)")));
    H->Frame(10);
    EXPECT_EQ(H->Widget("scene/box")->GetAnchorLeft(), 7.0);
    EXPECT_EQ(H->Widget("nodes/n/anything"), H->Widget("scene/box")) << "the linked widget answers every child key";
    const auto lost = H->WidgetAs<TFlashScenario>("nodes/lost");
    EXPECT_FALSE(lost->GetLinkedWidget()) << "a linked owner that names no widget";
    EXPECT_EQ(lost->GetRunType(), fst_Idle);
    EXPECT_EQ(SoundLog(*H->Engine), std::vector<std::string>{"s"}) << "its lists still run";
}

TEST_F(FlashNodes, SavingRebuildsTheAttributes)
{
    // The prefixes are saved in full and in a fixed order, kind first: "inc:5" on a float property
    // becomes "float_inc:5", and "str_inc:x" on the label becomes "int_inc_str:x". Attributes left
    // at their defaults are not written to a new element.
    const auto node = Node(R"(duration="rnd:1000:500" properties="anchor_left;z;label"
        value="inc:5;float_rnd:1-2;str_inc:x" play_next="no" stop_previos="yes" hide_on_end="yes" z="2"
        next="b" previos="c" widgets_owner=".." linked_widget_name="box")");
    ASSERT_TRUE(node);
    auto target = TMemoryHierStorage::Create("widget");
    EngineGeneralClasses::SaveItemToStorage(node, target);
    const std::map<std::string, std::string> want = {
        {"duration", "rnd:1000:500"}, {"properties", "anchor_left;z;label"},
        {"value", "float_inc:5;float_rnd:1-2;int_inc_str:x"}, {"play_next", "no"}, {"stop_previos", "yes"},
        {"hide_on_end", "yes"}, {"show_on_start", "<absent>"}, {"dead_on_end", "<absent>"},
        {"actiontype", "<absent>"}, {"z", "2"}, {"next", "b"}, {"previos", "c"}, {"widgets_owner", ".."},
        {"linked_owner", "<absent>"}, {"linked_widget_name", "box"}, {"mousestop", "<absent>"}};
    for (const auto& [name, value] : want) {
        // A null default tells a missing attribute from one saved as empty text, which would
        // otherwise look the same.
        const TVariant saved = target->GetAttr(name, TVariant::Null());
        EXPECT_EQ(saved.IsNull() ? "<absent>" : VarToStr(saved), value) << name;
    }
    // Read back, "value" gives the values after their prefixes, without the saved flags.
    EXPECT_EQ(VarToStr(node->GetPropertyValue("value")), "5;1-2;x");
    EXPECT_EQ(VarToStr(node->GetPropertyValue("properties")), "anchor_left;z;label");

    // Attributes already present are brought up to date, "-1" included; a tracking node keeps
    // its ranges readable; "mousestop" off beside "waitmouseup" survives.
    const IHierStoragePtr element = XMLStorage::CreateStorageFromUTF8(
        R"(<widget type="flash_scenario" name="n" duration="500" play_next="no" show_on_start="yes"
            actiontype="tracking" properties="left" value="100-200" mousestop="no"/>)");
    const auto tracking = Supports<TFlashScenario>(EngineGeneralClasses::CreateByTypeAttrAndLoadItemFromStorage(element));
    tracking->SetPropertyValue("duration", TVariant(-1));
    tracking->SetPropertyValue("show_on_start", TVariant(false));
    // The node is saved into the element it was loaded from. Values that are back at their
    // defaults must be written here, or the old "500" and "yes" would return with the next load.
    EngineGeneralClasses::SaveItemToStorage(tracking, element);
    EXPECT_EQ(VarToStr(element->GetAttr("duration", TVariant())), "-1");
    EXPECT_EQ(VarToStr(element->GetAttr("show_on_start", TVariant())), "no");
    EXPECT_EQ(VarToStr(element->GetAttr("play_next", TVariant())), "no");
    EXPECT_EQ(VarToStr(element->GetAttr("value", TVariant())), "100-200");
    EXPECT_EQ(VarToStr(element->GetAttr("actiontype", TVariant())), "tracking");

    // Loading "waitmouseup" alone makes a node that a click ends, so the "no" has to be written
    // out for a reloaded node to go on ignoring clicks.
    const auto waiting = Node(R"(duration="waitmouseup" mousestop="no")");
    auto saved = TMemoryHierStorage::Create("widget");
    EngineGeneralClasses::SaveItemToStorage(waiting, saved);
    EXPECT_EQ(VarToStr(saved->GetAttr("mousestop", TVariant())), "no");
    EXPECT_EQ(VarToStr(saved->GetAttr("duration", TVariant())), "waitmouseup");
}

// Nodes that end at once and each start both of them: the chain is cut short within one update
// (not after every path of the nesting limit) with one line.
TEST_F(FlashNodes, NodesThatStartEachOtherInWidthAreCutShortOnce)
{
    // Each node starts two, so the number of paths can double with every level of nesting. A limit
    // on depth alone would still leave a huge number of starts and reports.
    ASSERT_TRUE(H->Load(Timeline(FlashNode("a", R"(duration="0" next="a;b")") +
                                 FlashNode("b", R"(paused="yes" duration="0" next="a;b")"))));
    Diagnostics::TCapture capture;
    H->Frame(10);
    H->Frame(10);
    EXPECT_GE(capture.Count(), 1);
    // There are two updates, so up to one line for each is accepted.
    EXPECT_LE(capture.Count(), 2) << capture.Text();
    EXPECT_TRUE(capture.Contains("start each other in a cycle")) << capture.Text();
}

}  // namespace
