// The level manager base's targets: the single-scene hint target, the shine target, the instant
// hint and the active location under a drop point.
#include "tests/levelsupport/TestLevelKind.h"

#include "foundation/core/Variant.h"
#include "foundation/objects/Params.h"

namespace {

// The cup's locations are chosen to collide: "l1", "l10" and "inside" share one anchor, and "l1"
// is the beginning of "l10". "mirror" has a negative zoom. The "inside" locations belong to the
// close-up view "desk". Cup has its action on a location, vase on the object, and rug has one of
// another type.
const std::string TargetsScene = R"(<scene_def>
  <widgetfactories>
    <widgetfactory type="WidgetFactory" name="view"><widgetstring><widget type="group_widget" name="%name%" visible="yes"><widgets/></widget></widgetstring></widgetfactory>
  </widgetfactories>
  <object_defs>
    <object_def name="cup" objecttype="0" width="80" height="40">
      <locations>
        <location name="l1" anchor_left="500" anchor_top="300"><actions><action action_type="8" action_string="cup_hint"/></actions></location>
        <location name="l10" anchor_left="500" anchor_top="300"/>
        <location name="mirror" anchor_left="200" anchor_top="300" zoomx="-1" zoomy="1"/>
        <location name="inside" approach_name="desk" anchor_left="500" anchor_top="300"/>
      </locations>
    </object_def>
    <object_def name="vase" objecttype="0" width="40" height="20">
      <actions><action action_type="1" action_string="desk"/></actions>
      <locations><location name="l1" anchor_left="100" anchor_top="100"/><location name="inside" approach_name="desk" anchor_left="50" anchor_top="50"/></locations>
    </object_def>
    <object_def name="rug" objecttype="0" width="40" height="20">
      <actions><action action_type="3" action_string="x"/></actions>
      <locations><location name="l1" anchor_left="700" anchor_top="100"/></locations>
    </object_def>
  </object_defs>
</scene_def>)";

class LevelTargets : public TLevelKindTest {
protected:
    void SetUp() override
    {
        TLevelKindTest::SetUp();
        Start(TargetsScene);
        Level->SetSpecificParams(sot_HiddenObject, "", "score_popup");
        const IParamCollectionPtr params = TAbstractObject::Create<TParamCollection>();
        params->Replace("name", TVariant(std::string("desk")));
        // Makes the close-up view from the scene's own "view" factory, with "desk" put in for
        // %name%. It has to be in "approaches_group" before Focus places anything at an "inside"
        // location.
        Desk = Def->CreateWidget("view", params);
        H->Widget("approaches_group")->GetWidgets()->Add(Desk);
    }
    // The objects as focus objects with their panel items, each placed at the locations given.
    void Focus(const std::vector<std::pair<std::string, std::string>>& placed)
    {
        for (const auto& [object, location] : placed) {
            // An object with several locations comes in several pairs. Only the first adds the
            // list entry and the panel item; the later ones just place another widget, so one
            // object never counts twice.
            if (!Layout->GetWidgetInPanelByObj(Object(object))) {
                Level->AddFocusObjectInList(Object(object));
                Layout->AddItemForObj(Object(object));
            }
            Place(object, location);
        }
    }
    IWidgetPtr Desk;
};

TEST_F(LevelTargets, HintChoosesInTheOpenCloseUpViewOnly)
{
    Focus({{"cup", "l1"}, {"vase", "inside"}, {"rug", "l1"}});
    const IWidgetPtr cup = H->Widget("objects_group/cup_l1");
    const IWidgetPtr rug = H->Widget("objects_group/rug_l1");
    const IWidgetPtr vase = H->Widget("approaches_group/desk/vase_inside");
    ASSERT_TRUE(cup && rug && vase);
    auto random = StrictRandom();
    // Two candidates, cup and rug, and the second is drawn. A vase counted from inside the desk
    // would make it a draw among three.
    random->Draw(1, 2);
    EXPECT_EQ(Level->GetHintTarget(), rug) << "without a view: the main scene's widgets";

    H->Lab->SetCurrentApproachWidget(Desk);
    // With the desk open only the vase is left to choose from, although cup and rug are still
    // placed in the main scene.
    random->Draw(0, 1);
    EXPECT_EQ(Level->GetHintTarget(), vase);

    // Widgets that do not take the mouse are no candidates.
    vase->SetMouseStop(false);
    EXPECT_EQ(Level->GetHintTarget(), nullptr);
    // Both prepared draws are used up, and the call without candidates needed none.
    EXPECT_EQ(random->Left(), 0u);
}

TEST_F(LevelTargets, NoHintWhenEverythingIsFoundOrEveryItemHidden)
{
    Focus({{"cup", "l1"}, {"vase", "l1"}});
    auto random = StrictRandom();
    // The widgets stay in the scene and in the focus list. Hiding the panel items is enough to
    // leave no candidate.
    Layout->GetWidgetInPanelByObj(Object("cup"))->SetVisible(false);
    Layout->GetWidgetInPanelByObj(Object("vase"))->SetVisible(false);
    EXPECT_EQ(Level->GetHintTarget(), nullptr);

    Layout->GetWidgetInPanelByObj(Object("vase"))->SetVisible(true);
    // Sets the total far above the two objects listed. The search must stop at the end of the list
    // and still find the vase, the only object with a visible item.
    Level->SetFocusTotal(100);
    random->Draw(0, 1);
    EXPECT_EQ(Level->GetHintTarget(), H->Widget("objects_group/vase_l1")) << "a total beyond the list is bounded";

    // Both entries leave the focus list while the widgets remain placed and the vase's item
    // remains visible, so the null answer comes from the list.
    Level->SetAsDiscoveredObjInScene(Scene, Object("cup"), Location("cup", "l1"));
    Level->SetAsDiscoveredObjInScene(Scene, Object("vase"), Location("vase", "l1"));
    EXPECT_EQ(Level->GetHintTarget(), nullptr);
    EXPECT_EQ(random->Left(), 0u);
}

TEST_F(LevelTargets, ShineGoesToUnclickedInteractiveObjectsAndStartsOver)
{
    Focus({{"cup", "l1"}, {"vase", "l1"}, {"rug", "l1"}});
    const IWidgetPtr cup = H->Widget("objects_group/cup_l1");
    const IWidgetPtr vase = H->Widget("objects_group/vase_l1");
    const IWidgetPtr rug = H->Widget("objects_group/rug_l1");
    auto random = StrictRandom();
    // The rug has no hint or close-up action: never a candidate.
    random->Draw(1, 2);
    EXPECT_EQ(Level->GetShineObject(), vase);

    // The mark takes the cup out of the choice, so the draw is among one.
    cup->AddProperty("not_shine", TVariant(std::int32_t(1)));
    random->Draw(0, 1);
    EXPECT_EQ(Level->GetShineObject(), vase);

    // Every candidate marked (as the play screen marks a clicked one): the marks go and one of them
    // is chosen.
    vase->AddProperty("not_shine", TVariant(std::int32_t(1)));
    rug->AddProperty("not_shine", TVariant(std::int32_t(1)));
    // The marks are cleared first and the search runs again over cup and vase, which gives two
    // candidates once more.
    random->Draw(0, 2);
    EXPECT_EQ(Level->GetShineObject(), cup);
    for (const IWidgetPtr& widget : {cup, vase, rug})
        EXPECT_EQ(VarToStr(widget->GetPropertyValue("not_shine")), "0") << widget->GetName();

    // Nothing eligible at all: a marked rug is cleared, then nothing.
    cup->SetVisible(false);
    vase->SetMouseStop(false);
    rug->SetPropertyValue("not_shine", TVariant(std::int32_t(1)));
    EXPECT_EQ(Level->GetShineObject(), nullptr);
    EXPECT_EQ(VarToStr(rug->GetPropertyValue("not_shine")), "0");
    // No mark is left to clear this time; the search has to end with null and not start over
    // again.
    EXPECT_EQ(Level->GetShineObject(), nullptr);
    EXPECT_EQ(random->Left(), 0u);
}

TEST_F(LevelTargets, ActiveLocationBoxAroundTheAnchor)
{
    // The box reaches 10 beyond half the size on each side: 80 / 2 + 10 = 50 across and 40 / 2 +
    // 10 = 30 down. Around the mirror's anchor at 200 it begins at 150, so 151 is inside; the
    // signed zoom of -1 would turn the box inside out and match nothing.
    Focus({{"cup", "l1"}, {"cup", "mirror"}, {"cup", "inside"}});
    const IWidgetPtr l1 = H->Widget("objects_group/cup_l1");
    // 80 wide at zoom 1 around 500: strictly inside 450..550; 40 high around 300: 270..330.
    const std::pair<TPoint, bool> points[] = {{{451, 300}, true},  {{549, 300}, true},  {{450, 300}, false},
                                              {{550, 300}, false}, {{500, 271}, true},  {{500, 330}, false}};
    for (const auto& [point, inside] : points) {
        SCOPED_TRACE(std::to_string(point.X) + "," + std::to_string(point.Y));
        EXPECT_EQ(Level->FindActiveLocation(Object("cup"), point, "", Scene), inside ? l1 : nullptr);
    }
    // A mirrored location measures its box with the zoom's size; a close-up view only its own.
    EXPECT_EQ(Level->FindActiveLocation(Object("cup"), {151, 300}, "", Scene), H->Widget("objects_group/cup_mirror"));
    // "inside" has the same anchor as "l1", so the point alone cannot tell them apart; the view's
    // name decides.
    EXPECT_EQ(Level->FindActiveLocation(Object("cup"), {500, 300}, "desk", Scene),
              H->Widget("approaches_group/desk/cup_inside"));
    EXPECT_EQ(Level->FindActiveLocation(nullptr, {500, 300}, "", Scene), nullptr);
}

TEST_F(LevelTargets, RecordedOrDeafLocationsAreNotActive)
{
    // Both locations share an anchor, so each point under one is under the other. While both are
    // free the answer is "l1".
    Focus({{"cup", "l1"}, {"cup", "l10"}});
    const IWidgetPtr l1 = H->Widget("objects_group/cup_l1");
    const IWidgetPtr l10 = H->Widget("objects_group/cup_l10");
    // The entries must match as a whole: "cup/l10" begins with "cup/l1", and "teacup/l1" ends with
    // it, yet neither blocks "l1". Only ";cup/l1;" moves the answer on to "l10", and with both
    // recorded nothing is left.
    const std::pair<std::string, IWidgetPtr> cases[] = {
        {";", l1}, {";cup/l10;", l1}, {";cup/l1;", l10}, {";teacup/l1;", l1}, {";cup/l1;cup/l10;", nullptr}};
    for (const auto& [recorded, answer] : cases) {
        SCOPED_TRACE(recorded);
        Scene->SetParam("names_activate_sequence", TVariant(recorded));
        EXPECT_EQ(Level->FindActiveLocation(Object("cup"), {500, 300}, "", Scene), answer);
    }
    // Clears the record left by the last row, so that only the mouse setting rules out "l1" below.
    Level->FreeDiscoveredProperty(Scene);
    l1->SetMouseStop(false);
    EXPECT_EQ(Level->FindActiveLocation(Object("cup"), {500, 300}, "", Scene), l10);
    EXPECT_EQ(Level->FindActiveLocation(Object("cup"), {500, 300}, "", nullptr), l10) << "no record: nothing recorded";
}

TEST_F(LevelTargets, InstantHintSetsTheKeyAndPlaysTheShow)
{
    const IWidgetPtr text = H->Widget("texthint/text");
    const IWidgetPtr show = H->Widget("texthint/show");
    ASSERT_TRUE(text && show);
    // The show has to be paused at first, or the check after the hint would pass without the hint
    // having started it.
    ASSERT_TRUE(show->GetPaused());
    Level->ShowInstantHint("first");
    // The name is stored between percent signs, as a text key and not as the words to show.
    EXPECT_EQ(VarToStr(text->GetPropertyValue("text")), "%first%");
    EXPECT_FALSE(show->GetPaused());
    // Over a hint still shown.
    Level->ShowInstantHint("second");
    EXPECT_EQ(VarToStr(text->GetPropertyValue("text")), "%second%");

    // Without the hint widgets nothing happens.
    text->SetDead(true);
    // Marking the text dead leaves it in its group; this call takes it out, so the next hint no
    // longer finds it.
    H->Widget("texthint")->GetWidgets()->RemoveDeadWidgets();
    Level->ShowInstantHint("third");
}

}  // namespace
