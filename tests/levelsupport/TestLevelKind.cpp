/*
 * Builds a playable level for a test out of two texts: the lab screen, patched together from the
 * panel lab, and the scene definition, read by the model's own loader. Start loads the screen,
 * then puts the panel layout, the story records and the level manager into the lab in that order,
 * and clears the call log at the end. The lookups and log helpers work on what Start left in the
 * fixture, so it has to run first. TearDown and Restart finish the level before the panel and the
 * harness.
 */
#include "tests/levelsupport/TestLevelKind.h"

#include "foundation/storage/XMLStorage.h"
#include "model/SceneDefs.h"
#include "tests/levelsupport/TestPanelLayout.h"

#include <algorithm>

namespace {

// Only the first match is replaced, and a text without a match stays as it is with no error. An
// addition that is absent from the lab therefore points to a changed pattern.
void ReplaceOnce(std::string& text, const std::string& what, const std::string& with)
{
    const std::size_t at = text.find(what);
    if (at != std::string::npos)
        text.replace(at, what.size(), with);
}

}  // namespace

std::string TestLevelLabXml(const std::string& factories)
{
    std::string xml = TestPanelLabXml(R"(
      <widgetfactory type="WidgetFactory" name="score_popup">
        <widgetstring><widget type="group_widget" name="score_%name%" visible="yes" anchor_left="%x%" anchor_top="%y%"
            extraparams="\caption=%caption%"><widgets>
          <widget type="test_box" name="text" visible="yes" width="200" height="20"/>
        </widgets></widget></widgetstring>
      </widgetfactory>
      <widgetfactory type="WidgetFactory" name="diary_shine">
        <widgetstring><widget type="group_widget" name="diary_shine" visible="yes"><widgets/></widget></widgetstring>
      </widgetfactory>
)" + factories);
    // The pattern is put back first and the amulet button follows it as a sibling, so both end up
    // inside "ui_group".
    ReplaceOnce(xml, R"(<widget type="group_widget" name="item_labels" visible="yes"><widgets/></widget>)",
                R"(<widget type="group_widget" name="item_labels" visible="yes"><widgets/></widget>
          <widget type="group_widget" name="button_amulet" visible="yes"><widgets>
            <widget type="group_widget" name="sign" visible="no" paused="yes"><widgets/></widget>
          </widgets></widget>)");
    ReplaceOnce(xml, "<window>", R"(<window>
    <musics><music name="hall_music" resourcename="mus_hall"/></musics>)");
    // The pattern stops in the middle of the "lab_log" tag. The replacement ends with the same
    // piece, so that the tag's remaining attributes still follow it.
    ReplaceOnce(xml, R"(<widget type="text_widget" name="lab_log")",
                R"(<widget type="group_widget" name="texthint" visible="yes"><widgets>
        <widget type="text_widget" name="text" visible="yes" width="300" height="20"/>
        <widget type="group_widget" name="show" visible="yes" paused="yes"><widgets/></widget>
      </widgets></widget>
      <widget type="text_widget" name="lab_log")");
    return xml;
}

ISceneDefPtr SceneDefFromXml(const std::string& xml)
{
    const IHierStoragePtr storage = XMLStorage::CreateStorageFromUTF8(xml);
    if (!storage)
        return nullptr;
    auto definition = TAbstractObject::Create<TSceneDef>();
    definition->Load(storage);
    return definition;
}

void TLevelKindTest::TearDown()
{
    // Both pointers are tested because a failed assertion in Start can leave them empty. Done runs
    // while the harness still exists, as the base's TearDown comes last.
    if (Level)
        Level->Done();
    if (Layout)
        Layout->Done();
    Level.reset();
    Layout.reset();
    TLabTest::TearDown();
}

void TLevelKindTest::Start(const std::string& sceneXml, bool withPanel, const std::string& factories)
{
    // A failed ASSERT leaves only Start, not the test that called it, so the test goes on with
    // whatever was set up by then.
    ASSERT_TRUE(H->LoadXml(TestLevelLabXml(factories)));
    H->Show();
    Def = SceneDefFromXml(sceneXml);
    ASSERT_TRUE(Def) << "the scene definition does not parse";
    if (withPanel) {
        Layout = TAbstractObject::Create<TTestPanelLayout>();
        // The panel is in place and initialised before the level manager is created, so the
        // level's Init already meets it.
        H->Owner()->GetPanelGroup()->SetManager(Layout);
        Layout->Init(H->Owner(), -1);
    }
    Story = TAbstractObject::Create<TUserGameData>();
    Scene = TAbstractObject::Create<TUGDScene>();
    Scene->SetName("hall");
    Story->GetScenes()->Add(Scene);
    H->Lab->SetUserGameData(Story);
    H->Lab->SetUGDScene(Scene);
    Level = TAbstractObject::Create<TTestLevelKind>();
    H->Lab->SetLevelManager(Level);
    Level->Init(H->Owner());
    // Setting up may itself leave calls in the log. Clearing it last lets the tests count only
    // what they cause.
    H->Lab->ClearCallLog();
}

void TLevelKindTest::Restart(const std::string& sceneXml, bool withPanel, const std::string& factories)
{
    if (Level)
        Level->Done();
    if (Layout)
        Layout->Done();
    Level.reset();
    Layout.reset();
    Def.reset();
    // The old harness is destroyed before the new one is built, so two labs never exist side by
    // side. Assigning the new one directly would overlap them.
    H.reset();
    H = std::make_unique<TLabHarness>();
    Start(sceneXml, withPanel, factories);
}

ISceneObjectDefPtr TLevelKindTest::Object(const std::string& name) const
{
    const ISceneObjectDefPtr object = Def ? Def->GetSceneObjectDefs()->GetItems(TVariant(name)) : nullptr;
    EXPECT_TRUE(object) << "no object " << name;
    return object;
}

ISceneObjectLocationPtr TLevelKindTest::Location(const std::string& object, const std::string& location) const
{
    const ISceneObjectDefPtr def = Object(object);
    const ISceneObjectLocationPtr found = def ? def->GetLocations()->GetItems(TVariant(location)) : nullptr;
    EXPECT_TRUE(found) << "no location " << object << "/" << location;
    return found;
}

IWidgetPtr TLevelKindTest::Place(const std::string& object, const std::string& location)
{
    // The object is looked up twice, here and inside Location, so one missing object shows up as
    // several failures in the report.
    return H->Owner()->CreateWidgetForObjectAndLocation(Object(object), Location(object, location), gt_MainScene, 0);
}

ISceneObjectActionPtr TLevelKindTest::SceneAction(const std::string& name) const
{
    return Def->GetActions()->GetItems(TVariant(name));
}

bool TLevelKindTest::Called(const std::string& line) const
{
    return CallCount(line) > 0;
}

int TLevelKindTest::CallCount(const std::string& line) const
{
    // Whole lines are compared: a line with further text after the wanted words does not count.
    return static_cast<int>(std::count(Calls().begin(), Calls().end(), line));
}

std::vector<std::string> TLevelKindTest::Deeds() const
{
    std::vector<std::string> deeds;
    for (const std::string& line : Calls())
        if (line != "GetMovingWidget" && line != "GetMovingObjDef" && line != "GetCurrentApproachWidget")
            deeds.push_back(line);
    return deeds;
}
