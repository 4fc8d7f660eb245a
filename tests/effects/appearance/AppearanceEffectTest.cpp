// Appearance effects, their list and the appearance effect widget: timing, sound, parameters,
// the visibility rules, drawing over the captured content and the areas reported.
#include "tests/widgetsupport/WidgetHarness.h"

#include <cstdlib>
#include <limits>

#include "effects/appearance/AppearanceEffect.h"
#include "effects/appearance/AppearanceEffectCollection.h"
#include "effects/EffectClasses.h"
#include "effects/appearance/EffectWidget.h"
#include "engine/Surface.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/objects/ClassRegistry.h"
#include "foundation/objects/ObjectLoading.h"
#include "foundation/objects/Params.h"
#include "tests/support/MemoryHierStorage.h"

namespace {

// Drawing an opaque picture through its alpha may be off by one in a channel.
bool Near(std::uint32_t got, std::uint32_t want)
{
    // Compares the four 8-bit channels one at a time, so a small difference in a high channel is
    // not mistaken for a large one. A channel of 0xFE passes against 0xFF, 0xFD does not.
    for (int shift = 0; shift < 32; shift += 8) {
        // The channels are held as signed int; with unsigned values a - b would wrap around
        // whenever b is the larger.
        int a = static_cast<int>((got >> shift) & 0xFF), b = static_cast<int>((want >> shift) & 0xFF);
        if (a - b > 1 || b - a > 1)
            return false;
    }
    return true;
}

// An effect whose "state" reads as a text that is no number.
class TTextStateEffect : public TAppearanceEffect {
public:
    // Only the read of "state" is replaced; other names go to the base class, so the effect still
    // loads and takes its duration like a normal one.
    TVariant GetPropertyValue(const std::string& name) override
    {
        return name == "state" ? TVariant(std::string("over")) : TAppearanceEffect::GetPropertyValue(name);
    }
};

// Apply and Step drive the effect list by hand, without a whole frame, for tests of timing alone.
// Tests of visibility, drawing and reported areas run real frames through the harness instead.
class AppearanceEffects : public TWidgetTest {
protected:
    void SetUp() override
    {
        TWidgetTest::SetUp();
        RegisterEffectClasses();
        // The class has to be registered before a tree naming it is loaded, as the loader finds
        // classes by their type name.
        GeneralClasses::AddClass<TTextStateEffect>("test_text_state_effect");
    }

    // The accessors look the objects up anew on each call, so they stay right after a test loads a
    // second tree.
    std::shared_ptr<TAppearanceEffectWidget> Fx() { return H->WidgetAs<TAppearanceEffectWidget>("fx"); }
    std::shared_ptr<TAppearanceEffectCollection> List()
    {
        return std::dynamic_pointer_cast<TAppearanceEffectCollection>(Fx()->GetEffects());
    }
    std::shared_ptr<TAppearanceEffect> Effect(const std::string& name)
    {
        // The cast gives null for a child of the list that is no appearance effect, as well as for
        // a name that is not found.
        return std::dynamic_pointer_cast<TAppearanceEffect>(List()->GetWidgets()->GetItemsK(name));
    }
    // An apply ends its frame like one made during a frame's update: Play counts as that
    // frame's update of the effect.
    void Apply(const std::string& name, const IParamCollectionPtr& params = nullptr)
    {
        List()->ApplyEffect(name, nullptr, params);
        List()->AfterUpdate(false, false);
    }
    void Step(std::int32_t dt)
    {
        // The order is that of a frame: the update passes the time on, then AfterUpdate closes the
        // frame. Apply above ends with the same AfterUpdate, so the next Step counts as a new
        // frame.
        List()->IWidgetUpdate(dt);
        List()->AfterUpdate(false, false);
    }
};

// A func effect whose inner surface widget draws the picture it is handed.
std::string FuncEffect(const std::string& name, int duration)
{
    // "pic/surface" is a path: the picture handed to the effect is written to the "surface"
    // property of its child "pic", which draws it. The sound has a name and a resource that
    // differ, so a test can tell which of the two was played.
    return "<widget type=\"func_appearance_effect\" name=\"" + name + "\" durationtime=\"" + std::to_string(duration) +
           "\" surfaceparamname=\"pic/surface\"><widgets><widget type=\"surface_widget\" name=\"pic\" "
           "visible=\"yes\"/></widgets><sounds><sound name=\"sound_effect\" resourcename=\"whoosh\"/></sounds>"
           "</widget>";
}

// The effect widget "fx" at (anchor) holding a 10x8 green box at (5, 6), under a plain root;
// `list` is its "effects" element.
std::string TreeWithList(const std::string& list, const std::string& fxAttrs = "",
                         const std::string& anchor = "anchor_left=\"10\" anchor_top=\"20\"")
{
    // With the default anchor the box covers x from 10 + 5 = 15 to 25 and y from 20 + 6 = 26 to
    // 34. The pixel and area checks below are built on these numbers.
    return "<widget type=\"group_widget\" name=\"root\" visible=\"yes\" mousestop=\"yes\"><widgets>"
           "<widget type=\"appearance_effect_widget\" name=\"fx\" mousestop=\"yes\" " + anchor + " " + fxAttrs + ">" +
           list +
           "<widgets><widget type=\"test_box\" name=\"box\" visible=\"yes\" mousestop=\"yes\" handles_mouse=\"yes\" "
           "anchor_left=\"5\" anchor_top=\"6\" width=\"10\" height=\"8\" color=\"$FF00FF00\"/></widgets>"
           "</widget></widgets></widget>";
}

// The same with the effects given inline (none: no "effects" element).
std::string AppearanceTree(const std::string& effects, const std::string& fxAttrs = "",
                 const std::string& anchor = "anchor_left=\"10\" anchor_top=\"20\"")
{
    // Without effects the element is left out entirely. That differs from an element that yields
    // no effects, which loads too but is reported.
    return TreeWithList(effects.empty() ? "" : "<effects><widgets>" + effects + "</widgets></effects>", fxAttrs,
                        anchor);
}

std::string ShowHide(int duration = 100)
{
    // The widget looks for exactly these two names when its visibility changes; with a list that
    // lacks the name it changes at once.
    return FuncEffect("show_effect", duration) + FuncEffect("hide_effect", duration);
}

// --- effects and their list --------------------------------------------------------------

TEST_F(AppearanceEffects, AfterLoadingEveryEffectIsInvisibleAndPausedAndTheListVisible)
{
    ASSERT_TRUE(H->Load(AppearanceTree(ShowHide())));
    ASSERT_TRUE(List());
    EXPECT_TRUE(List()->GetVisible());
    // The state reads -1 before anything was applied, 0 while an effect runs and 1 once it has
    // ended; the tests below follow it through these values.
    EXPECT_EQ(List()->GetEffectState(), -1);
    for (const char* name : {"show_effect", "hide_effect"}) {
        ASSERT_TRUE(Effect(name)) << name;
        EXPECT_FALSE(Effect(name)->GetVisible()) << name;
        EXPECT_TRUE(Effect(name)->GetPaused()) << name;
        EXPECT_EQ(Effect(name)->GetEffectState(), -1) << name;
    }
    EXPECT_EQ(Fx()->GetPropertyValue("effect_state"), TVariant(-1));
}

TEST_F(AppearanceEffects, DurationZeroCompletesAfterOneUpdateAndTheListFollowsInTheSameUpdate)
{
    ASSERT_TRUE(H->Load(AppearanceTree(FuncEffect("e", 0))));
    Apply("e");
    // Even with duration 0 the apply only starts the effect. It takes the following update to end
    // it, and that update may pass no time at all.
    EXPECT_EQ(List()->GetEffectState(), 0);
    EXPECT_EQ(Effect("e")->GetEffectState(), 0);
    Step(0);
    EXPECT_EQ(Effect("e")->GetEffectState(), 1);
    // The effect finishes first and the list notices within the same update, so no frame is spent
    // with a finished effect still current.
    EXPECT_EQ(List()->GetEffectState(), 1);
    EXPECT_FALSE(List()->GetCurrentEffect());
    EXPECT_FALSE(Effect("e")->GetVisible());
}

TEST_F(AppearanceEffects, TheSoundPlaysOncePerApplyInTheFirstUpdateWithTimePassing)
{
    // The duration of 1000 is far longer than the steps taken, so the effect cannot end and
    // disturb the count of sounds.
    ASSERT_TRUE(H->Load(AppearanceTree(FuncEffect("e", 1000))));
    auto& played = H->Engine->PlayedSounds;
    Apply("e");
    // An update without elapsed time must stay silent; the sound waits for the first step that
    // passes time and is not repeated by the second one.
    Step(0);
    EXPECT_TRUE(played.empty());
    Step(10);
    Step(10);
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].Name, "sound_effect");
    // A new apply arms the sound again, although the first run of the same effect had not ended.
    Apply("e");
    Step(10);
    EXPECT_EQ(played.size(), 2u);
}

TEST_F(AppearanceEffects, AnApplyWithoutParametersKeepsTheEarlierOnesReadableAndWritable)
{
    ASSERT_TRUE(H->Load(AppearanceTree(FuncEffect("e", 100))));
    // "speed" is no property of the effect itself, so reading it falls through to the parameters
    // of the last apply that had any. The null parameters on the next line do not clear them.
    List()->ApplyEffect("e", nullptr, Params::CreateParamsByString("speed=3"));
    List()->ApplyEffect("e", nullptr, nullptr);
    EXPECT_EQ(Effect("e")->GetPropertyValue("speed").AsInteger(), 3);
    // The write goes the same way as the read, into the stored parameters, which the next line
    // checks directly.
    Effect("e")->SetPropertyValue("speed", TVariant(7));
    EXPECT_EQ(Effect("e")->GetApplyParams()->GetParamValue("speed", TVariant()).AsInteger(), 7);
    // Own names come first; a value that does not convert keeps the duration.
    Effect("e")->SetPropertyValue("durationtime", TVariant("soon"));
    EXPECT_EQ(Effect("e")->GetPropertyValue("durationtime"), TVariant(100));
    EXPECT_TRUE(Effect("e")->GetPropertyValue("nothing").IsNull());
}

TEST_F(AppearanceEffects, ASecondApplyHidesPausesAndReleasesTheRunningEffect)
{
    ASSERT_TRUE(H->Load(AppearanceTree(FuncEffect("a", 100) + FuncEffect("b", 100))));
    // The list is called directly, with no update between the two applies: the change from "a" to
    // "b" must be complete when the call returns.
    List()->ApplyEffect("a", nullptr, nullptr);
    EXPECT_TRUE(Effect("a")->GetVisible());
    EXPECT_FALSE(Effect("a")->GetPaused());
    List()->ApplyEffect("b", nullptr, nullptr);
    EXPECT_FALSE(Effect("a")->GetVisible());
    EXPECT_TRUE(Effect("a")->GetPaused());
    EXPECT_EQ(List()->GetCurrentEffect(), Effect("b"));
    EXPECT_EQ(List()->GetEffectState(), 0);
    // Writing the list's state 1 ends the current effect the same way.
    List()->SetPropertyValue("state", TVariant(1));
    EXPECT_FALSE(List()->GetCurrentEffect());
    EXPECT_TRUE(Effect("b")->GetPaused());
}

TEST_F(AppearanceEffects, AnUnknownNameOrAChildThatIsNoEffectLeavesTheListAtOne)
{
    // "box_effect" is found by name in the list but is a plain box, so the second case goes wrong
    // at the type and not at the lookup.
    ASSERT_TRUE(H->Load(AppearanceTree(FuncEffect("a", 100) +
                             "<widget type=\"test_box\" name=\"box_effect\" width=\"2\" height=\"2\"/>")));
    for (const char* name : {"missing", "box_effect"}) {
        // Starting "a" first puts the list in state 0 with a current effect. The failed apply
        // therefore has to end a running effect, not just leave an idle list alone.
        List()->ApplyEffect("a", nullptr, nullptr);
        List()->ApplyEffect(name, nullptr, nullptr);
        EXPECT_EQ(List()->GetEffectState(), 1) << name;
        EXPECT_FALSE(List()->GetCurrentEffect()) << name;
    }
}

TEST_F(AppearanceEffects, AStateThatIsNoNumberEndsTheEffect)
{
    // A step of 10 against a duration of 1000 rules out an end by time; the unreadable state alone
    // ends the effect, and without an exception.
    ASSERT_TRUE(H->Load(AppearanceTree("<widget type=\"test_text_state_effect\" name=\"e\" durationtime=\"1000\"/>")));
    Apply("e");
    EXPECT_EQ(List()->GetEffectState(), 0);
    EXPECT_NO_THROW(Step(10));
    EXPECT_EQ(List()->GetEffectState(), 1);
    EXPECT_FALSE(List()->GetCurrentEffect());
}

// --- visibility of the appearance effect widget -----------------------------------------

enum TStart { st_Hidden, st_Shown, st_Showing, st_Hiding };

// A row gives the starting situation, the requested visibility and what must hold right after the
// request and after the end. The visibility right after it is separate from the final one, because
// a hide that plays its effect may keep the widget visible meanwhile.
struct TVisibilityCase {
    const char* name;
    std::string effects;
    std::string fxAttrs;
    TStart start;
    bool request;
    bool visibleNow;
    const char* applying;  // the effect now running, "" for none
    bool visibleAfter;     // once the effect has ended
};

// A hide from the steady state stays visible until its effect ends, but a hide that interrupts a
// show reads as hidden at once while hide_effect still runs. Repeating a hide under way cuts it
// short: nothing runs any more and the widget is hidden. With no list, with effects disabled or
// with the needed name missing, the request takes effect immediately.
const TVisibilityCase kVisibility[] = {
    {"ShowFromHidden", ShowHide(), "", st_Hidden, true, true, "show_effect", true},
    {"HideFromShown", ShowHide(), "", st_Shown, false, true, "hide_effect", false},
    {"HideWhileShowing", ShowHide(), "", st_Showing, false, false, "hide_effect", false},
    {"ShowWhileHiding", ShowHide(), "", st_Hiding, true, true, "show_effect", true},
    {"HideWhileHiding", ShowHide(), "", st_Hiding, false, false, "", false},
    {"ShowWhileShown", ShowHide(), "", st_Shown, true, true, "", true},
    {"NoEffectList", "", "", st_Hidden, true, true, "", true},
    {"NoEffectListHide", "", "", st_Shown, false, false, "", false},
    {"EffectsDisabled", ShowHide(), "enable_effects=\"no\"", st_Hidden, true, true, "", true},
    {"UnknownName", FuncEffect("other", 100), "", st_Shown, false, false, "", false},
};

TEST_F(AppearanceEffects, VisibilityTable)
{
    for (const TVisibilityCase& c : kVisibility) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(H->Load(AppearanceTree(c.effects, c.fxAttrs)));
        auto fx = Fx();
        if (c.start != st_Hidden) {
            fx->SetVisible(true);
            // Three frames of 100 outlast the show effect, which brings the widget to the steady
            // shown state. st_Showing skips them and so stays in the middle of its show.
            if (c.start != st_Showing)
                H->Frames(3, 100);
        }
        // For st_Hiding the hide starts from the steady state reached above, and the frame after
        // it lets the effect begin without using up any of its time.
        if (c.start == st_Hiding)
            fx->SetVisible(false);
        H->Frame(0);
        fx->SetVisible(c.request);
        EXPECT_EQ(fx->GetVisible(), c.visibleNow);
        EXPECT_EQ(fx->GetApplyingName(), c.applying);
        // The first character is zero exactly when the name is empty, so the property must be true
        // in the rows that name an effect.
        EXPECT_EQ(fx->GetPropertyValue("applyingeffect"), TVariant(*c.applying != 0));
        H->Frame(0);  // the frame of the request; Play counted as the effect's update in it
        if (*c.applying) {
            // The frame of the request passed 0, so 99 leaves the 100 millisecond effect one short
            // of its end; the Frame(1) that follows completes it.
            H->Frame(99);
            EXPECT_EQ(fx->GetVisible(), c.visibleNow) << "one millisecond before the end";
            EXPECT_TRUE(fx->GetApplying());
        }
        H->Frame(1);
        EXPECT_FALSE(fx->GetApplying());
        EXPECT_EQ(fx->GetVisible(), c.visibleAfter);
    }
}

TEST_F(AppearanceEffects, WithoutAnOwnerTheChangeIsImmediate)
{
    ASSERT_TRUE(H->Load(AppearanceTree(ShowHide())));
    // The pointer is taken before Done and held, as the widget is still used after it has left its
    // owner. The loaded tree does have a show effect, so the missing owner is what makes the
    // change immediate.
    auto fx = Fx();
    fx->Done();
    fx->SetVisible(true);
    EXPECT_TRUE(fx->GetVisible());
    EXPECT_FALSE(fx->GetApplying());
}

TEST_F(AppearanceEffects, AnEffectsElementWithoutEffectsIsReported)
{
    Diagnostics::TCapture capture;
    // The capture stands before the load because the report is made while loading. Afterwards the
    // widget behaves as if it had no effects.
    ASSERT_TRUE(H->Load(TreeWithList(R"(<effects _outstorage="\file=no/such/file.xml"/>)")));
    EXPECT_TRUE(capture.Contains("'fx'")) << capture.Text();
    Fx()->SetVisible(true);
    EXPECT_TRUE(Fx()->GetVisible());
    EXPECT_FALSE(Fx()->GetApplying());
}

TEST_F(AppearanceEffects, EffectStateWithoutAnEffectListReadsNull)
{
    ASSERT_TRUE(H->Load(AppearanceTree("")));
    // Null keeps "no list" apart from -1, which a list gives when nothing has been applied.
    EXPECT_TRUE(Fx()->GetPropertyValue("effect_state").IsNull());
    EXPECT_FALSE(Fx()->GetEffects());
}

// --- while an effect runs ----------------------------------------------------------------

TEST_F(AppearanceEffects, ChildrenStandStillAndTheCapturedPictureIsDrawnAtTheContentsPlace)
{
    // The picture is drawn at round(x + content offset), x the widget's rounded anchor and the offset
    // the content's left and top less the anchor: with the anchor (10.5, 19.5) the content lies at
    // (15, 26), the offset is (4.5, 6.5) and the picture lands at (round(14.5), round(26.5)) = (14, 26).
    struct TCase {
        const char* anchor;
        TPoint drawn;
    };
    // Halves go to the even neighbour: the anchor 10.5 rounds to 10 and 19.5 to 20, which gives
    // the 14.5 and 26.5 above, and these become 14 and 26. Rounding halves up would put the
    // picture one pixel off.
    const TCase cases[] = {{"anchor_left=\"10\" anchor_top=\"20\"", {15, 26}},
                           {"anchor_left=\"10.5\" anchor_top=\"19.5\"", {14, 26}}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.anchor);
        ASSERT_TRUE(H->Load(AppearanceTree(ShowHide(), "", c.anchor)));
        H->SetRepaintCheck(true);
        auto fx = Fx();
        auto box = H->WidgetAs<TTestBoxWidget>("fx/box");
        fx->SetVisible(true);
        H->Frame(0);
        TRect content;
        // The qualified call skips the effect widget's own override and gives the bounds of the
        // children. While the effect runs, the widget's own answer has to be the same area.
        fx->TVisualGroupWidget::GetBoundRect(content);
        EXPECT_EQ(content.Left, 15);
        EXPECT_EQ(content.Top, 26);
        TRect bound;
        fx->GetBoundRect(bound);
        EXPECT_EQ(RectsText({bound}), RectsText({content}));
        // Right and bottom are exclusive: the 10 by 8 picture ends at the pixel (right - 1, bottom
        // - 1).
        const std::int32_t right = c.drawn.X + 10, bottom = c.drawn.Y + 8;
        EXPECT_PRED2(Near, H->Pixel(c.drawn.X, c.drawn.Y), 0xFF00FF00u);
        EXPECT_PRED2(Near, H->Pixel(right - 1, bottom - 1), 0xFF00FF00u);
        // Green at two inner corners together with no green just beyond the left and right edges
        // fixes the horizontal position to the pixel, which a check inside the picture alone would
        // not.
        EXPECT_FALSE(Near(H->Pixel(c.drawn.X - 1, c.drawn.Y), 0xFF00FF00u));
        EXPECT_FALSE(Near(H->Pixel(right, bottom - 1), 0xFF00FF00u));

        // The box's earlier updates are cleared and it is turned red in mid-effect. The captured
        // picture must stay green, and the box must receive no update while the effect runs.
        box->Updates.clear();
        box->SetColor(0xFFFF0000);
        H->Frame(50);
        EXPECT_TRUE(box->Updates.empty());
        EXPECT_PRED2(Near, H->Pixel(c.drawn.X + 2, c.drawn.Y + 2), 0xFF00FF00u) << "the children are not drawn";
        // A screen point maps into the list as it is drawn: the picture's top left is the list's origin.
        TPoint inList = List()->ScreenToWidget(c.drawn);
        EXPECT_EQ(inList.X, 0);
        EXPECT_EQ(inList.Y, 0);

        // 50 + 50 reaches the duration of 100, so this frame ends the effect. The box is drawn
        // directly again, hence the exact comparison here without Near.
        H->Frame(50);
        EXPECT_FALSE(fx->GetApplying());
        EXPECT_EQ(H->Pixel(content.Left + 2, content.Top + 2), 0xFFFF0000u) << "the children draw again";
        EXPECT_TRUE(box->Updates.empty()) << "not in the update in which the effect ends";
        // The children's updates resume one frame after the one that ends the effect.
        H->Frame(10);
        EXPECT_FALSE(box->Updates.empty());
    }
}

TEST_F(AppearanceEffects, TheUpdateInWhichTheEffectEndsReportsTheOldAndNewAreas)
{
    ASSERT_TRUE(H->Load(AppearanceTree(ShowHide())));
    auto fx = Fx();
    fx->SetVisible(true);
    H->Frame(0);
    H->Frame(50);
    // The elapsed time is 0 + 50 + 50 = 100, so these are the areas reported by the very frame in
    // which the effect ends.
    std::vector<TRect> rects = H->Frame(50);
    EXPECT_FALSE(fx->GetApplying());
    auto covers = [&](const TRect& want) {
        // One reported rectangle has to contain the wanted area by itself; several that cover it
        // only together would not pass.
        for (const TRect& r : rects)
            if (r.Left <= want.Left && r.Top <= want.Top && r.Right >= want.Right && r.Bottom >= want.Bottom)
                return true;
        return false;
    };
    EXPECT_TRUE(covers(TRect{15, 26, 25, 34})) << RectsText(rects);
}

TEST_F(AppearanceEffects, MouseStopWhileRunningFollowsSkipProcessMouse)
{
    struct TCase {
        const char* attrs;
        bool stop;
    };
    // The tree sets mousestop to yes, so a false reading during the effect comes from skipping the
    // mouse, which is the default. With skip_process_mouse off, the widget's own setting shows
    // through.
    for (const TCase& c : {TCase{"", false}, TCase{"skip_process_mouse=\"no\"", true}}) {
        SCOPED_TRACE(c.attrs);
        ASSERT_TRUE(H->Load(AppearanceTree(ShowHide(), c.attrs)));
        auto fx = Fx();
        fx->SetVisible(true);
        H->Frame(0);
        EXPECT_EQ(fx->GetMouseStop(), c.stop);
        EXPECT_EQ(fx->GetPropertyValue("skip_process_mouse"), TVariant(!c.stop));
        H->Frame(100);
        EXPECT_TRUE(fx->GetMouseStop()) << "steady again";
    }
}

TEST_F(AppearanceEffects, TheContentSurfaceIsReusedWhileItsSizeIsUnchanged)
{
    ASSERT_TRUE(H->Load(AppearanceTree(ShowHide())));
    auto fx = Fx();
    fx->SetVisible(true);
    // Two frames of 100 finish the show, and the content surface is still there afterwards, ready
    // for the next effect.
    H->Frames(2, 100);
    // Holding this pointer keeps the first surface alive, so its address cannot be given to a new
    // one and the comparisons below are reliable.
    ISurfacePtr first = fx->GetContentSurface();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->GetWidth(), 10);
    EXPECT_EQ(first->GetHeight(), 8);
    auto box = H->WidgetAs<TTestBoxWidget>("fx/box");
    box->SetColor(0xFF0000FF);
    fx->SetVisible(false);
    // No frame has run since the request, so the capture is made within SetVisible itself: the
    // same surface, already filled with the new blue.
    EXPECT_EQ(fx->GetContentSurface(), first);
    EXPECT_EQ(ColorToARGB(first->GetPixel(0, 0)), 0xFF0000FFu) << "drawn afresh";
    H->Frames(2, 100);
    // The capture needs a surface of exactly the content's size; 12 instead of 10 pixels across
    // forces a new one.
    box->SetWidth(12);
    fx->SetVisible(true);
    EXPECT_NE(fx->GetContentSurface(), first);
    EXPECT_EQ(fx->GetContentSurface()->GetWidth(), 12);
}

TEST_F(AppearanceEffects, ContentAtTheEdgeOfTheIntegersOrBeyondTheSurfaceLimitIsTakenSafely)
{
    // The anchor is 0 so that the box's left edge stays at the smallest 32-bit integer. Its right
    // edge is 10 above that, and the width must still come out as 10.
    ASSERT_TRUE(H->Load(AppearanceTree(ShowHide(), "", "anchor_left=\"0\" anchor_top=\"0\"")));
    auto box = H->Widget("fx/box");
    box->SetPropertyValue("anchor_left", TVariant(std::numeric_limits<std::int32_t>::min()));
    Fx()->SetVisible(true);
    H->Frames(2, 10);
    ASSERT_TRUE(Fx()->GetContentSurface());
    EXPECT_EQ(Fx()->GetContentSurface()->GetWidth(), 10);

    // A second box far away: the content would be ten gigapixels.
    std::string tree = AppearanceTree(ShowHide());
    // The search text includes the start of the box, because the effects in front of it have
    // "<widgets>" elements of their own. The offset 9 is the length of "<widgets>", so the far box
    // becomes the first child.
    const std::string boxes = "<widgets><widget type=\"test_box\"";
    tree.insert(tree.find(boxes) + 9, "<widget type=\"test_box\" name=\"far\" visible=\"yes\" anchor_left=\"100000\" "
                                      "anchor_top=\"100000\" width=\"1\" height=\"1\"/>");
    ASSERT_TRUE(H->Load(tree));
    Diagnostics::TCapture capture;
    Fx()->SetVisible(true);
    // The content would run from the first box to beyond 100000 in both directions, about 100000
    // by 100000 pixels. No surface is made, the frames still run, and the problem is reported once
    // rather than per frame.
    EXPECT_FALSE(Fx()->GetContentSurface());
    H->Frames(2, 100);
    EXPECT_EQ(capture.Count(), 1) << capture.Text();
    EXPECT_TRUE(capture.Contains("too large")) << capture.Text();
}

TEST_F(AppearanceEffects, SavesItsAttributesAndEffectsAndLoadsThemBack)
{
    // The values differ from what the widget has without the attributes, so a setting lost in
    // saving or loading would come back as its default and be noticed.
    ASSERT_TRUE(H->Load(AppearanceTree(ShowHide(250), "enable_effects=\"no\" skip_process_mouse=\"no\"")));
    auto saved = TMemoryHierStorage::Create("widget");
    EngineGeneralClasses::SaveItemToStorage(Fx(), saved);
    EXPECT_EQ(VarToStr(saved->GetAttr("enable_effects", TVariant())), "no");
    EXPECT_EQ(VarToStr(saved->GetAttr("skip_process_mouse", TVariant())), "no");
    // The copy is made from the storage alone and never joins the tree, so what it holds can only
    // come from the saved data.
    auto copy = Supports<TAppearanceEffectWidget>(EngineGeneralClasses::CreateByTypeAttrAndLoadItemFromStorage(saved));
    ASSERT_TRUE(copy);
    auto list = std::dynamic_pointer_cast<TAppearanceEffectCollection>(copy->GetEffects());
    ASSERT_TRUE(list);
    auto hide = std::dynamic_pointer_cast<TAppearanceEffect>(list->GetWidgets()->GetItemsK("hide_effect"));
    ASSERT_TRUE(hide);
    EXPECT_EQ(hide->GetDuration(), 250);
    EXPECT_FALSE(copy->GetEffectsEnabled());
    EXPECT_FALSE(copy->GetSkipMouse());
}

// --- the shared fade of the demo data ---------------------------------------------------

class SharedFade : public AppearanceEffects {
protected:
    void SetUp() override
    {
        // The old value is copied into a string before setenv runs, because the pointer getenv
        // returns may not survive a change of the environment.
        const char* old = std::getenv("VELMORA2_DATA");
        m_oldData = old ? old : "";
        // The data folder has to be set before the base SetUp, which creates what the test runs
        // in; TearDown works in reverse and restores the variable last.
        setenv("VELMORA2_DATA", VELMORA_SOURCE_DIR, 1);
        AppearanceEffects::SetUp();
    }
    void TearDown() override
    {
        AppearanceEffects::TearDown();
        // A variable that was not set was stored as an empty text, and that is the sign to remove
        // it again instead of setting it to nothing.
        if (m_oldData.empty())
            unsetenv("VELMORA2_DATA");
        else
            setenv("VELMORA2_DATA", m_oldData.c_str(), 1);
    }

private:
    std::string m_oldData;
};

TEST_F(SharedFade, FadesInAndOutOverThreeHundredMilliseconds)
{
    Diagnostics::TCapture capture;
    // The list by reference to the shared file, as the screens write it.
    ASSERT_TRUE(H->Load(TreeWithList(R"(<effects _outstorage="\file=data/widgets/fade.xml" template="yes"/>)")));
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
    ASSERT_TRUE(List());
    ASSERT_TRUE(List()->ExistEffect("show_effect"));
    ASSERT_TRUE(List()->ExistEffect("hide_effect"));
    // The point (20, 30) lies inside the box, which covers 15 to 25 by 26 to 34. The box is pure
    // green, so bits 8 to 15 of the pixel give the fade's strength directly.
    auto green = [&] { return (H->Pixel(20, 30) >> 8) & 0xFF; };
    auto fx = Fx();
    fx->SetVisible(true);
    H->Frame(0);
    EXPECT_LE(green(), 1u) << "the show starts clear";
    H->Frame(150);
    // Half of 255 is 127.5; the tolerance of 3 leaves room for rounding in the fade and in the
    // drawing.
    EXPECT_NEAR(static_cast<int>(green()), 128, 3) << "half way";
    // 150 + 150 reaches the full 300 milliseconds. The effect is over and the box draws itself, so
    // the green must be exactly 255.
    H->Frame(150);
    EXPECT_FALSE(fx->GetApplying());
    EXPECT_EQ(green(), 255u);
    fx->SetVisible(false);
    H->Frame(0);
    EXPECT_GE(green(), 254u) << "the hide starts opaque";
    H->Frame(150);
    EXPECT_NEAR(static_cast<int>(green()), 128, 3);
    H->Frame(150);
    EXPECT_FALSE(fx->GetVisible());
    // Once the hide is complete nothing of the box remains at this point, so the check is exact,
    // unlike the one at the start of the show.
    EXPECT_EQ(green(), 0u);
}

}  // namespace
