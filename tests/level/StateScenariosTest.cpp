// The level's state scenarios on the lab with the shared "fly_picture" template, a test panel
// layout and the lab's stand-in level manager: move times, the flying picture, the zoom engine
// and its mend, the found object, and the panel items.
#include "tests/levelsupport/LabHarness.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <numbers>
#include <sstream>
#include <utility>
#include <vector>

#include "tests/levelsupport/RecordingLevelManager.h"
#include "engine/IEngine.h"
#include "foundation/core/Variant.h"
#include "foundation/objects/ClassRegistry.h"
#include "foundation/objects/Params.h"
#include "level/FlyWidget.h"
#include "level/StateScenariosFindObj.h"
#include "level/StateScenariosPanelAnim.h"
#include "tests/levelsupport/DemoLevelTemplates.h"
#include "tests/levelsupport/SceneStubs.h"
#include "tests/levelsupport/TestPanelLayout.h"

namespace {

// A template "<kind>_test" of a scenario kind with the animated-widget attributes as parameters.
std::string ScenarioTestTemplate(const std::string& kind)
{
    // Each %...% mark stands for a parameter that Make fills in, so an attribute added here also
    // needs a default in Make. The factory name is the kind plus "_test", which is the name Make
    // asks CreateWidget for.
    return R"(<widgetfactory type="WidgetFactory" name=")" + kind + R"(_test"><widgetstring><widget type=")" + kind +
           R"(" name="%name%" visible="yes" mousestop="no" widgetname="%widgetname%" endposx="%endposx%"
           endposy="%endposy%" max_anim_time="%max_anim_time%" anim_speed="%anim_speed%"
           change_source_place="%change_source_place%" process_in_global_coords="%global%"><widgets/></widget>
           </widgetstring></widgetfactory>
)";
}

std::string ScenarioFactories()
{
    // Every kind that a test passes to Make must be listed here. fly_picture comes from the shared
    // demo templates, while the other four are built from the common scenario template.
    return DemoLevelTemplate("fly_picture") + ScenarioTestTemplate("state_scenario_move_widget") +
           ScenarioTestTemplate("state_scenario_find_obj") + ScenarioTestTemplate("state_scenario_panel_item_move") +
           ScenarioTestTemplate("state_scenario_panel_item_picture_move");
}

using TScenarioParams = std::vector<std::pair<std::string, std::string>>;

// Fills the zoom engine's starting values as a subclass does, under a factor of its own.
class TScenarioZoomProbe : public TStateScenarioZoomRotateWidget {
public:
    // The states form one chain, enter, zoom_in, zoom_out, exit, where the second argument of
    // AddState names the successor. Both zoom states share the same two update handlers and differ
    // only in what they do on entry.
    void CreateStructure() override
    {
        TStateScenarioZoomRotateWidget::CreateStructure();
        using W = TScenarioZoomProbe;
        AddState("enter", "zoom_in", Bind(&W::Start), nullptr, nullptr, nullptr);
        // The entry handlers of the zoom engine take a pointer to the state, while the other
        // handlers are bound as they are, so a lambda passes on the address.
        AddState("zoom_in", "zoom_out", [this](TState& s) { EnterStateZoomIn(&s); }, Bind(&W::ChangeWidgetParams),
                 nullptr, Bind(&W::UpdateStateZoom));
        AddState("zoom_out", "exit", [this](TState& s) { EnterStateZoomOut(&s); }, Bind(&W::ChangeWidgetParams),
                 nullptr, Bind(&W::UpdateStateZoom));
        AddState("exit", "", Bind(&W::EnterStateDead), nullptr, nullptr, nullptr);
    }
    // Runs in "enter", before either zoom state, because those work from the members set here.
    // Going in starts from ZoomX and ZoomY under Factor, and going out ends at 1.0 whatever the
    // start was.
    void Start(TState&)
    {
        m_zoomInX = ZoomX;
        m_zoomInY = ZoomY;
        m_zoomOutX = m_zoomOutY = 1.0;
        m_zoomFactor = Factor;
        m_targetAngle = m_angle = 0.0;
        m_transparencyStep = m_targetTransparency = 255;
    }

    // Tests set these before the probe joins a group, since Start copies them once. With the
    // defaults the widget grows from 1.0 to 1.3 and returns to 1.0.
    double ZoomX = 1.0;
    double ZoomY = 1.0;
    double Factor = 1.3;
};

// Fixture for all the scenarios. A test calls Start first, then makes a widget with Place or
// KeyItem, attaches a scenario with Make or Slide, and steps time with Frame or RunUntil. Results
// are read from the widgets, the layout's items and the lab's call log.
class StateScenarios : public TLabTest {
protected:
    void TearDown() override
    {
        // Layout is null in a test that called Start(false). Otherwise it is shut down while the
        // lab it was initialised with still exists, so this has to come before the base TearDown.
        if (Layout)
            Layout->Done();
        TLabTest::TearDown();
    }
    // The lab with the scenario templates (its panel turned into a plain group when `panel` is
    // off), the test panel layout and a recording level manager.
    void Start(bool panel = true)
    {
        // The scenario factories have to be part of the lab's XML before it is loaded, as Make
        // later looks them up by name.
        std::string xml = TestPanelLabXml(ScenarioFactories());
        // 21 is the length of type="obj_list_panel". The replacement has 19 characters and two
        // spaces of padding, so the text keeps its length. The searched attribute must be present,
        // because replace throws when find returns npos.
        if (!panel)
            xml.replace(xml.find("type=\"obj_list_panel\""), 21, "type=\"group_widget\"  ");
        ASSERT_TRUE(H->LoadXml(xml));
        H->Show();
        if (panel) {
            Layout = TAbstractObject::Create<TTestPanelLayout>();
            H->Owner()->GetPanelGroup()->SetManager(Layout);
            Layout->Init(H->Owner(), -1);
        }
        Level = TAbstractObject::Create<TRecordingLevelManager>();
        Level->SetLab(H->Lab);
        H->Lab->SetLevelManager(Level);
        // Calls logged during the set-up are dropped, so that log checks see just what the test
        // itself causes.
        H->Lab->ClearCallLog();
    }
    // A scene object's widget made by the lab in the objects group (at 10, 20).
    IWidgetPtr Place(const std::string& name, std::int32_t left, std::int32_t top)
    {
        // The widget is named after the object and its location: "cup" at "l1" becomes "cup_l1",
        // which tests address as "objects_group/cup_l1".
        auto object = TStubSceneObjectDef::Make(name);
        auto location = object->AddLocation(TStubSceneObjectLocation::Make("l1", "", left, top));
        // Keeps the definition alive for the whole test. The growing size also serves loops as a
        // counter for unique names: the first widget is cup0, and a scenario made after it is sc1.
        Objects.push_back(object);
        return H->Owner()->CreateWidgetForObjectAndLocation(object, location, gt_MainScene, 0);
    }
    // A key's item made in the panel.
    IWidgetPtr KeyItem()
    {
        // The definition goes to the layout, which makes the item, and the item is then looked up
        // by the same definition. Start must have run with the panel on, or Layout is null.
        auto key = TStubSceneObjectDef::Make("key", sot_HiddenObject, 40, 20);
        Layout->AddItemForObj(key);
        return Layout->GetWidgetInPanelByObj(key);
    }
    // The panel item's slide to (x, y) within `ms`.
    std::shared_ptr<TStateScenarioAbstractAnimWidget> Slide(const IWidgetPtr& item, const std::string& x,
                                                            const std::string& y, const std::string& ms)
    {
        // The item is found by its full path, so it must already be in the panel. The scenario
        // keeps the default name "sc", by which a test can look for it in the animation group.
        return Make("state_scenario_panel_item_move",
                    {{"widgetname", "ui_group/panel_scrollarea/ui_obj_list_panel/" + item->GetName()},
                     {"endposx", x},
                     {"endposy", y},
                     {"max_anim_time", ms}});
    }
    // A scenario from "<kind>_test" added to the animation group; the parameters not given are
    // empty ("widgetname", booleans) or absent positions.
    template <class T = TStateScenarioAbstractAnimWidget>
    std::shared_ptr<T> Make(const std::string& kind, const TScenarioParams& given)
    {
        const IParamCollectionPtr params = TAbstractObject::Create<TParamCollection>();
        // Values are strings, as they would be in XML. -2147483648 is the smallest 32-bit integer
        // and marks a position as not given, so that 0 remains a usable coordinate.
        const TScenarioParams defaults{{"name", "sc"},          {"widgetname", ""},          {"endposx", "-2147483648"},
                                       {"endposy", "-2147483648"}, {"max_anim_time", "0"}, {"anim_speed", "0"},
                                       {"change_source_place", "no"}, {"global", "no"}};
        for (const auto& [name, value] : defaults)
            params->Replace(name, TVariant(value));
        // Given values go in after the defaults and replace those of the same name.
        for (const auto& [name, value] : given)
            params->Replace(name, TVariant(value));
        const IWidgetPtr widget = H->Owner()->CreateWidget(kind + "_test", params);
        if (!widget)
            return nullptr;
        // The scenario reads its attributes and finds its widget by the time it has joined the
        // group, so callers can check its times and positions before any frame runs.
        H->Owner()->AddWidgetToGroup(widget, gt_LevelAnim, "");
        // Null when the widget is not a T, although it is then already in the group. Callers check
        // the result before using it.
        return std::dynamic_pointer_cast<T>(widget);
    }
    // Frames of `ms` until `done` or a limit; the frames run, or -1.
    template <typename F>
    int RunUntil(F done, std::int32_t ms = 10, int limit = 400)
    {
        // The frame runs before the test of `done`, and counting starts at 1, so a positive result
        // means success. `done` is called exactly once after each frame, which lets tests sample
        // values inside it. The default limit is 400 frames of 10 ms, or 4 seconds of lab time.
        for (int i = 1; i <= limit; ++i) {
            H->Frame(ms);
            if (done())
                return i;
        }
        return -1;
    }
    static double Number(const IWidgetPtr& widget, const std::string& name)
    {
        return VarToFloat(widget->GetPropertyValue(name));
    }
    std::vector<std::string> Finds() const
    {
        std::vector<std::string> finds;
        // rfind with position 0 can match only at the start of the line, so this is a prefix test.
        // The order of the calls is kept.
        for (const std::string& line : H->Lab->GetCallLog())
            if (line.rfind("SetAsDiscovered", 0) == 0)
                finds.push_back(line);
        return finds;
    }

    // Stays null after Start(false), and KeyItem and Slide cannot be used then.
    std::shared_ptr<TTestPanelLayout> Layout;
    std::shared_ptr<TRecordingLevelManager> Level;
    std::vector<std::shared_ptr<TStubSceneObjectDef>> Objects;
};

TEST_F(StateScenarios, MoveTimeComesFromTheSpeedAndIsCappedByTheLongestTime)
{
    Start();
    struct TCase {
        const char* speed;
        const char* max;
        const char* endX;
        std::int32_t moveTime;
    };
    // The widget's anchor is (30, 40); the end (90, 120) lies 100 pixels away.
    for (const TCase& c : {TCase{"2", "0", "90", 200}, TCase{"2", "150", "90", 150}, TCase{"0", "150", "90", 150},
                           TCase{"2", "0", "-2147483648", 0}, TCase{"2", "80", "-2147483648", 80}}) {
        SCOPED_TRACE(std::string(c.speed) + " " + c.max + " " + c.endX);
        const IWidgetPtr cup = Place("cup" + std::to_string(Objects.size()), 30, 40);
        const auto sc = Make("state_scenario_move_widget", {{"widgetname", "objects_group/" + cup->GetName()},
                                                            {"endposx", c.endX},
                                                            {"endposy", "120"},
                                                            {"anim_speed", c.speed},
                                                            {"max_anim_time", c.max}});
        ASSERT_TRUE(sc);
        // No frame has run yet, so both values must come from the set-up of the scenario.
        EXPECT_EQ(sc->GetAnimatedWidget(), cup);
        EXPECT_EQ(sc->GetMoveTime(), c.moveTime);
    }
}

TEST_F(StateScenarios, AValueThatDoesNotConvertEndsTheReading)
{
    Start();
    const IWidgetPtr cup = Place("cup", 30, 40);
    // "far" is not a number. The x position is read before it and stays 70, but max_anim_time is
    // read after it, so its 150 is lost and the move time is 0.
    const auto sc = Make("state_scenario_move_widget", {{"widgetname", "objects_group/cup_l1"},
                                                        {"endposx", "70"},
                                                        {"endposy", "far"},
                                                        {"max_anim_time", "150"},
                                                        {"change_source_place", "yes"}});
    ASSERT_TRUE(sc);
    // "endposy" and everything after it keep their defaults: the end is the widget's own place.
    EXPECT_EQ(sc->GetEndX(), 70);
    EXPECT_EQ(sc->GetEndY(), 40);
    EXPECT_EQ(sc->GetMoveTime(), 0);
}

TEST_F(StateScenarios, SimpleMoveFliesAPictureAndShowsTheWidgetAgainOnlyWhenItWasVisible)
{
    Start();
    struct TCase {
        bool visible;
        bool changePlace;
    };
    // The cases are a plain flight, a flight that also moves the widget, and a widget hidden from
    // the start, which gets no picture and must stay hidden.
    for (const TCase& c : {TCase{true, false}, TCase{true, true}, TCase{false, false}}) {
        SCOPED_TRACE(std::to_string(c.visible) + " " + std::to_string(c.changePlace));
        const IWidgetPtr cup = Place("cup" + std::to_string(Objects.size()), 30, 40);
        cup->SetVisible(c.visible);
        const auto sc = Make("state_scenario_move_widget", {{"name", "sc" + std::to_string(Objects.size())},
                                                            {"widgetname", "objects_group/" + cup->GetName()},
                                                            {"endposx", "130"},
                                                            {"endposy", "240"},
                                                            {"max_anim_time", "100"},
                                                            {"change_source_place", c.changePlace ? "yes" : "no"}});
        ASSERT_TRUE(sc);
        // One frame is enough for the scenario to hide the widget and, if it was visible, to put
        // the picture in its place.
        H->Frame(10);
        const IWidgetPtr picture = sc->GetFlyPicture();
        EXPECT_EQ(picture != nullptr, c.visible);
        EXPECT_FALSE(cup->GetVisible());
        if (picture) {
            // The picture carries the widget's own name, and its surface property must hold a real
            // surface to draw.
            EXPECT_EQ(picture->GetName(), cup->GetName());
            EXPECT_TRUE(VarSupports<ISurface>(picture->GetPropertyValue("surface")));
        }
        ASSERT_GT(RunUntil([&] { return sc->GetDead(); }), 0);
        EXPECT_EQ(cup->GetVisible(), c.visible);
        // With change_source_place the widget itself ends at the target (130, 240). Without it
        // only the picture travels and the anchor stays at (30, 40).
        EXPECT_EQ(cup->GetAnchorLeft(), c.changePlace ? 130 : 30);
        EXPECT_EQ(cup->GetAnchorTop(), c.changePlace ? 240 : 40);
    }
}

TEST_F(StateScenarios, OutsideThePlayScreenOrWithoutAWidgetTheScenarioEnds)
{
    Start();
    // Made directly from the class registry and initialised without an owner, it must be dead at
    // once. No group holds it, so the test calls Done itself.
    auto outside = std::dynamic_pointer_cast<IWidget>(GeneralClasses::CreateObjectByString("state_scenario_find_obj"));
    ASSERT_TRUE(outside);
    outside->Init(nullptr);
    EXPECT_TRUE(outside->GetDead());
    outside->Done();

    for (const char* kind : {"state_scenario_move_widget", "state_scenario_find_obj", "state_scenario_panel_item_move",
                             "state_scenario_panel_item_picture_move"}) {
        SCOPED_TRACE(kind);
        // The path leads to no widget. The scenario is still created and alive, and ends only once
        // frames run, without leaving a picture.
        const auto sc = Make(kind, {{"widgetname", "objects_group/nothing"}, {"max_anim_time", "50"}});
        ASSERT_TRUE(sc);
        EXPECT_FALSE(sc->GetDead());
        EXPECT_GT(RunUntil([&] { return sc->GetDead(); }), 0);
        EXPECT_FALSE(sc->GetFlyPicture());
    }
    EXPECT_TRUE(Finds().empty());
}

TEST_F(StateScenarios, WaitWidgetsScenarioEndsWhenTheChildrenItHadAreGone)
{
    Start();
    auto sc = TAbstractObject::Create<TStateScenarioWaitWidgetsGameManager>();
    sc->SetName("waiting");
    auto child = std::dynamic_pointer_cast<IWidget>(GeneralClasses::CreateObjectByString("group_widget"));
    ASSERT_TRUE(child);
    child->SetPropertyValue("name", TVariant("child"));
    child->SetPropertyValue("timetolive", TVariant(std::int32_t{50}));
    // The child is added before the scenario joins the group, so it is there when the scenario
    // notes what to wait for.
    sc->GetWidgets()->Add(child);
    H->Owner()->AddWidgetToGroup(sc, gt_LevelAnim, "");
    // Three frames make 30 ms, less than the child's 50 ms of life, so the scenario must still be
    // waiting. The wait list holds the child's name followed by a semicolon.
    H->Frames(3, 10);
    EXPECT_EQ(sc->GetWaitList(), "child;");
    EXPECT_FALSE(sc->GetDead());
    const int frames = RunUntil([&] { return sc->GetDead(); });
    EXPECT_GT(frames, 0);
    EXPECT_TRUE(child->GetDead());
}

TEST_F(StateScenarios, ZoomUnderFactorGrowsAndComesBackInTheComputedTime)
{
    Start();
    const IWidgetPtr cup = Place("cup", 30, 40);
    auto probe = TAbstractObject::Create<TScenarioZoomProbe>();
    probe->SetName("probe");
    // The widget is handed over directly instead of through a widgetname path, and before the
    // probe joins the group.
    probe->SetAnimatedWidget(cup);
    H->Owner()->AddWidgetToGroup(probe, gt_LevelAnim, "");
    int reached = -1;
    int held = -1;
    int back = -1;
    // t is the lab time since the probe was added. The loop stops at the return to 1.0, or after
    // 700 ms, well past the expected 462.
    for (int t = 10; t <= 700 && back < 0; t += 10) {
        H->Frame(10);
        const double zoom = Number(cup, "zoomx");
        // The step that passes the end is applied once, then the end value is set.
        EXPECT_LE(zoom, 1.3 + 0.013 + 1e-9);
        EXPECT_DOUBLE_EQ(Number(cup, "zoomy"), zoom);
        // Records the first frame at or past the peak, while `held` needs a frame that stands on
        // 1.3 itself. The 1e-9 absorbs rounding.
        if (reached < 0 && zoom >= 1.3 - 1e-9)
            reached = t;
        if (held < 0 && std::abs(zoom - 1.3) < 1e-9)
            held = t;
        // The zoom also starts at 1.0, so the return counts only after the peak has been reached.
        if (reached > 0 && zoom <= 1.0 + 1e-9)
            back = t;
    }
    // 0.3 at 0.0013 a millisecond, each way.
    EXPECT_NEAR(reached, 231, 20);
    EXPECT_GT(held, 0);
    EXPECT_NEAR(back, 462, 40);
    EXPECT_DOUBLE_EQ(Number(cup, "zoomx"), 1.0);
}

TEST_F(StateScenarios, ZoomWithoutLengthOrWithInfiniteValuesCompletesAtOnce)
{
    Start();
    struct TCase {
        double zoom;
        double factor;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // In the first case start, peak and end are all 1.0. In the second, 1e308 times 1e10 overflows
    // a double to infinity, the third has an infinite factor, and in the last the product is 0.
    for (const TCase& c : {TCase{1.0, 1.0}, TCase{1e308, 1e10}, TCase{1.0, inf}, TCase{1.0, 0.0}}) {
        SCOPED_TRACE(std::to_string(c.zoom) + " " + std::to_string(c.factor));
        const IWidgetPtr cup = Place("cup" + std::to_string(Objects.size()), 30, 40);
        // Angle and transparency differ from the probe's own 0 and 255, so a value written by the
        // engine would show.
        cup->SetPropertyValue("angle", TVariant(200.0));
        cup->SetTransparentLevel(100);
        auto probe = TAbstractObject::Create<TScenarioZoomProbe>();
        probe->SetName("probe" + std::to_string(Objects.size()));
        probe->ZoomX = probe->ZoomY = c.zoom;
        probe->Factor = c.factor;
        probe->SetAnimatedWidget(cup);
        H->Owner()->AddWidgetToGroup(probe, gt_LevelAnim, "");
        EXPECT_LE(RunUntil([&] { return probe->GetDead(); }), 3);
        // No infinity or NaN may reach the widget, even where the start or the factor would
        // produce one.
        for (const char* name : {"zoomx", "zoomy", "angle"})
            EXPECT_TRUE(std::isfinite(Number(cup, name))) << name;
        EXPECT_EQ(Number(cup, "zoomx"), 1.0);
        EXPECT_EQ(cup->GetTransparentLevel(), 100);
    }
}

TEST_F(StateScenarios, FoundObjectSwellsAndComesBackBeforeItsPictureFlies)
{
    Start();
    struct TCase {
        double zoomX;
        double zoomY;
        double peakX;
        double endX;
    };
    // The peak depends on the starting zoom: 2 grows to 2.6, which is 1.3 times as much, but 0.5
    // goes up to 1.3 and not to 0.65. Afterwards the size is 1 in each case. A mirrored object
    // keeps its negative sign all the way, from -1 to -1.43 and back to -1.
    for (const TCase& c : {TCase{1, 1, 1.43, 1}, TCase{0.5, 0.5, 1.3, 1}, TCase{2, 2, 2.6, 1}, TCase{-1, 1, -1.43, -1}}) {
        SCOPED_TRACE(c.zoomX);
        const IWidgetPtr cup = Place("cup" + std::to_string(Objects.size()), 30, 40);
        cup->SetPropertyValue("zoomx", TVariant(c.zoomX));
        cup->SetPropertyValue("zoomy", TVariant(c.zoomY));
        const auto sc = Make<TStateScenarioFindObj>("state_scenario_find_obj",
                                                    {{"name", "sc" + std::to_string(Objects.size())},
                                                     {"widgetname", "objects_group/" + cup->GetName()},
                                                     {"max_anim_time", "100"}});
        ASSERT_TRUE(sc);
        bool peakHeld = false;
        double beforeFlight = 0.0;
        ASSERT_GT(RunUntil([&] {
                      // The object dies when its picture takes over, so sampling stops there and
                      // beforeFlight keeps the last zoom seen before the flight.
                      if (!cup->GetDead()) {
                          const double zoom = Number(cup, "zoomx");
                          // At most one step past the end, which is then set exactly.
                          EXPECT_LE(std::abs(zoom), std::abs(c.peakX) * 1.01 + 1e-9);
                          peakHeld = peakHeld || std::abs(zoom - c.peakX) < 1e-9;
                          beforeFlight = zoom;
                      }
                      return cup->GetDead();
                  }),
                  0);
        // Passing the peak is not enough: one sampled frame must stand exactly on it.
        EXPECT_TRUE(peakHeld);
        EXPECT_DOUBLE_EQ(beforeFlight, c.endX);
        // The object is dead by now, but the test's pointer still holds it, so its last state can
        // be read.
        EXPECT_FALSE(cup->GetMouseStop());
        EXPECT_EQ(cup->GetZ(), 700);
        EXPECT_TRUE(sc->GetFlyPicture());
    }
}

TEST_F(StateScenarios, FoundObjectTurnsToItsPanelAngleAndBecomesOpaque)
{
    Start();
    const IWidgetPtr cup = Place("cup", 30, 40);
    cup->SetPropertyValue("angle", TVariant(200.0));
    cup->SetTransparentLevel(200);
    const auto sc = Make("state_scenario_find_obj", {{"widgetname", "objects_group/cup_l1"}});
    ASSERT_TRUE(sc);
    double lowest = 200.0;
    double last = 200.0;
    bool opaque = false;
    // Samples the object after each frame until it dies, so `last` is the angle just before the
    // flight.
    ASSERT_GT(RunUntil([&] {
                  if (cup->GetDead())
                      return true;
                  last = Number(cup, "angle");
                  lowest = std::min(lowest, last);
                  // Tested before `opaque` is updated, so the check starts with the frame after
                  // the first 255 and makes sure the object does not fade again.
                  if (opaque) {
                      EXPECT_EQ(cup->GetTransparentLevel(), 255);
                  }
                  opaque = opaque || cup->GetTransparentLevel() == 255;
                  return false;
              }),
              0);
    // The turn ends at 360 and not at 0. Going forward from 200 takes 160 degrees, the shorter
    // way, and the lowest angle seen must therefore be the starting one.
    EXPECT_EQ(last, 360.0);
    EXPECT_EQ(lowest, 200.0) << "the object turns forward, not back through 100";
    EXPECT_TRUE(opaque);
}

// A frame without time neither turns nor zooms the object, and does not end its turn: the next
// frames go on from where it stood.
TEST_F(StateScenarios, AFrameWithoutTimeChangesNothing)
{
    Start();
    const IWidgetPtr cup = Place("cup", 30, 40);
    cup->SetPropertyValue("angle", TVariant(200.0));
    const auto sc = Make("state_scenario_find_obj", {{"widgetname", "objects_group/cup_l1"}});
    ASSERT_TRUE(sc);
    for (int i = 0; i < 4; ++i)
        H->Frame(10);
    const double angle = Number(cup, "angle");
    const double zoom = Number(cup, "zoomx");
    // Makes sure the turn is under way. Before its start or after its end the angle would stay the
    // same anyway, and the check of the empty frame would prove nothing.
    ASSERT_GT(angle, 200.0);
    ASSERT_LT(angle, 360.0);
    H->Frame(0);
    // Compared for exact equality, since an empty frame must not add even a rounding error.
    EXPECT_EQ(Number(cup, "angle"), angle);
    EXPECT_EQ(Number(cup, "zoomx"), zoom);
    H->Frame(10);
    EXPECT_GT(Number(cup, "angle"), angle);
    EXPECT_LT(Number(cup, "angle"), 360.0) << "still turning";
}

TEST_F(StateScenarios, DiscoveryIsRecordedAtTheExitAndWhenForcedButNotWithoutADefinition)
{
    Start();
    const IWidgetPtr cup = Place("cup", 30, 40);
    const auto sc = Make("state_scenario_find_obj", {{"widgetname", "objects_group/cup_l1"}});
    ASSERT_GT(RunUntil([&] { return sc->GetDead(); }), 0);
    // The logged call names the widget, its object and its location, in that order.
    EXPECT_EQ(Finds(), (std::vector<std::string>{"SetAsDiscovered cup_l1 cup l1"}));

    H->Lab->ClearCallLog();
    const IWidgetPtr book = Place("book", 60, 40);
    const auto forced = Make("state_scenario_find_obj", {{"name", "forced"}, {"widgetname", "objects_group/book_l1"}});
    // 50 ms is too short for the scenario to reach its exit, so a find logged after this can come
    // only from the forced completion.
    H->Frames(5, 10);
    EXPECT_TRUE(Finds().empty());
    forced->SetForceComplete(true);
    // Forcing takes effect within the call: the scenario is dead and the find is logged without
    // another frame.
    EXPECT_TRUE(forced->GetDead());
    EXPECT_EQ(Finds(), (std::vector<std::string>{"SetAsDiscovered book_l1 book l1"}));
    forced->SetForceComplete(true);
    EXPECT_EQ(Finds().size(), 1u) << "a second forced completion records nothing more";

    // A widget without an object definition: the discovery is left to the arrival.
    H->Lab->ClearCallLog();
    // This widget is made straight from its factory and not through Place, so no object definition
    // stands behind it. The values 10 and 1 just fill its parameters, and nothing below checks
    // them.
    auto params = TAbstractObject::Create<TParamCollection>();
    for (const char* name : {"z", "transparentlevel", "anchor_left", "anchor_top"})
        params->Replace(name, TVariant(std::int32_t{10}));
    params->Replace("name", TVariant("clone"));
    for (const char* name : {"zoomx", "zoomy", "angle", "centerx", "centery"})
        params->Replace(name, TVariant(std::int32_t{1}));
    const IWidgetPtr clone = H->Owner()->CreateWidget("widget_sceneobject", params);
    H->Owner()->AddWidgetToGroup(clone, gt_MainScene, "");
    const auto plain = Make("state_scenario_find_obj", {{"name", "plain"}, {"widgetname", "objects_group/clone"}});
    ASSERT_GT(RunUntil([&] { return plain->GetDead(); }), 0);
    EXPECT_TRUE(Finds().empty());
}

TEST_F(StateScenarios, WithoutAnObjectsPanelNothingZoomsAndNothingIsDiscovered)
{
    Start(false);
    const IWidgetPtr cup = Place("cup", 30, 40);
    const auto sc = Make("state_scenario_find_obj", {{"widgetname", "objects_group/cup_l1"}, {"endposx", "300"},
                                                     {"endposy", "500"}, {"max_anim_time", "100"}});
    ASSERT_TRUE(sc);
    IWidgetPtr picture;
    ASSERT_GT(RunUntil([&] {
                  if (!cup->GetDead()) {
                      // Checked in every frame while the object lives, because a swelling that
                      // came back to 1.0 would not show at the end.
                      EXPECT_EQ(Number(cup, "zoomx"), 1.0);
                  }
                  // Keeps the last picture seen, so that its target can be read after the scenario
                  // is dead.
                  if (sc->GetFlyPicture())
                      picture = sc->GetFlyPicture();
                  return sc->GetDead();
              }),
              0);
    const auto flight = std::dynamic_pointer_cast<TFlyWidget>(picture);
    ASSERT_TRUE(flight);
    // With no panel to supply a place, the picture must fly to the end position given in the
    // parameters.
    EXPECT_EQ(flight->GetEndX(), 300);
    EXPECT_EQ(flight->GetEndY(), 500);
    EXPECT_TRUE(Finds().empty());
}

// The slide's end shows an item again that was visible when it began, also while a copy of its
// object is still flying to it.
TEST_F(StateScenarios, ASlidItemVisibleAtItsStartIsShownAtItsEnd)
{
    Start();
    const IWidgetPtr item = KeyItem();
    ASSERT_TRUE(item);
    ASSERT_TRUE(item->GetVisible());
    const auto sc = Slide(item, "20", "0", "100");
    ASSERT_TRUE(sc);
    // Lets the slide begin with the item visible. It is hidden only after that, so its state at
    // the end of the slide cannot decide whether it is shown.
    H->Frame(10);
    item->SetPropertyValue("fly_obj", TVariant(1));
    item->SetVisible(false);
    ASSERT_GT(RunUntil([&] { return sc->GetDead(); }), 0);
    EXPECT_TRUE(item->GetVisible());
}

TEST_F(StateScenarios, SlidingItemEasesAlongASineAndEndsExactlyAtItsPlace)
{
    Start();
    const IWidgetPtr item = KeyItem();
    ASSERT_TRUE(item);
    const double x0 = item->GetAnchorLeft();
    const auto sc = Slide(item, std::to_string(static_cast<int>(x0) + 200), "33", "300");
    ASSERT_TRUE(sc);
    // The layout's item counts as animating as soon as the scenario exists, before the first
    // frame.
    EXPECT_TRUE(Layout->Item(0).Animating);
    H->Frame(10);  // the slide starts at 0 in this update
    H->Frames(15, 10);
    // After 150 of 300 ms the elapsed share is 0.5, and it is multiplied by the sine of that share
    // of a quarter turn: 200 * 0.5 * 0.7071 is about 70.7 pixels, where an even slide would be at
    // 100. At the full share the sine is 1, so the formula ends on the target. The margin of one
    // pixel allows for rounding.
    EXPECT_NEAR(item->GetAnchorLeft() - x0, 200 * 0.5 * std::sin(std::numbers::pi / 4), 1.0);
    ASSERT_GT(RunUntil([&] {
                  if (sc->GetDead())
                      return true;
                  EXPECT_TRUE(Layout->Item(0).Animating);
                  return false;
              }),
              0);
    EXPECT_EQ(item->GetAnchorLeft(), x0 + 200);
    EXPECT_EQ(item->GetAnchorTop(), 33);
    EXPECT_TRUE(item->GetVisible());
    // The scenario is dead but still has to be removed from its group. The item's animating flag
    // is cleared with that, not at the moment of death.
    H->Frames(2, 10);
    EXPECT_FALSE(H->Widget("animation_group/sc"));
    EXPECT_FALSE(Layout->Item(0).Animating) << "the item animates until the scenario is done";
    EXPECT_NE(std::find(H->Lab->GetCallLog().begin(), H->Lab->GetCallLog().end(),
                        "CheckMouseStopForObjectWidgets key false"),
              H->Lab->GetCallLog().end());
}

TEST_F(StateScenarios, ItemPictureFliesWhileTheItemAnimates)
{
    Start();
    auto key = TStubSceneObjectDef::Make("key", sot_HiddenObject, 40, 20);
    Layout->AddItemForObj(key);
    const IWidgetPtr item = Layout->GetWidgetInPanelByObj(key);
    ASSERT_TRUE(item);
    // Slide builds only the kind that moves the item itself. Here a picture flies instead and the
    // item stays hidden until the flight is over.
    const auto sc = Make("state_scenario_panel_item_picture_move",
                         {{"widgetname", "ui_group/panel_scrollarea/ui_obj_list_panel/" + item->GetName()},
                          {"endposx", "100"},
                          {"endposy", "0"},
                          {"max_anim_time", "100"}});
    ASSERT_TRUE(sc);
    EXPECT_TRUE(Layout->Item(0).Animating);
    H->Frame(10);
    EXPECT_TRUE(sc->GetFlyPicture());
    EXPECT_FALSE(item->GetVisible());
    ASSERT_GT(RunUntil([&] { return sc->GetDead(); }), 0);
    EXPECT_TRUE(item->GetVisible());
    // As with the slide, the flag is checked after two more frames, once the dead scenario has
    // been cleared away.
    H->Frames(2, 10);
    EXPECT_FALSE(Layout->Item(0).Animating);
}

}  // namespace
