// A small level kind over the level manager base for tests of its shared operations: the
// abstract operations answer nothing, the base's protected steps are public, and the hint target
// is the single-scene search. With a lab text that adds the instant hint, the voodoo reminder, a
// score popup and the journal shine to the panel lab, and scene definitions read from XML text by
// the real loader.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "level/LevelManagers.h"
#include "model/UserGameData.h"
#include "tests/levelsupport/LabHarness.h"
#include "tests/levelsupport/TestPanelLayout.h"

class TTestLevelKind : public TAbstractLevelManager {
public:
    std::shared_ptr<IResourceDefCollection> LoadLevel() override { return nullptr; }
    bool ClickSceneObjectWidget(const IWidgetPtr&, const ISceneObjectDefPtr&, const ISceneObjectLocationPtr&,
                                TPoint) override
    {
        return false;
    }
    bool ClickActiveAreaWidget(const IWidgetPtr&, const ISceneObjectDefPtr&, const ISceneObjectLocationPtr&,
                               TPoint) override
    {
        return false;
    }
    void StartSceneAnimations() override {}
    IWidgetPtr GetHintTarget() override { return SingleSceneHintTarget(); }
    // A total above the list's length, as the pairing of twins leaves it.
    void SetFocusTotal(std::int32_t total) { m_focusTotal = total; }

    using TAbstractLevelManager::ActivateAction;
    using TAbstractLevelManager::ActivateObject;
    using TAbstractLevelManager::AddFocusObjectInList;
    using TAbstractLevelManager::AddToListProperty;
    using TAbstractLevelManager::FallManager;
    using TAbstractLevelManager::FindSceneObjectAnimStart;
    using TAbstractLevelManager::FocusObjects;
    using TAbstractLevelManager::FreeScene;
    using TAbstractLevelManager::LoadScene;
    using TAbstractLevelManager::PanelManager;
    using TAbstractLevelManager::SetAsDiscoveredObjInScene;
    using TAbstractLevelManager::SetSpecificParams;
};

// The panel lab (TestPanelLabXml) with "texthint" (children "text" and a paused "show"),
// "ui_group/button_amulet/sign" (hidden), the music "hall_music" (resource "mus_hall"), and the
// templates "score_popup" (a group at "x", "y"
// with a child "text" as wide as its "textwidth") and "diary_shine", then `factories`.
std::string TestLevelLabXml(const std::string& factories = "");

// A scene definition read from its text by the definition's own loader; empty on a parse failure.
ISceneDefPtr SceneDefFromXml(const std::string& xml);

// A fixture with the level kind on the lab of TestLevelLabXml: a panel layout (unless told
// otherwise), a story record holding the scene record "hall", which is the lab's current scene, and
// the scene definition given to Start.
class TLevelKindTest : public TLabTest {
protected:
    void TearDown() override;
    void Start(const std::string& sceneXml, bool withPanel = true, const std::string& factories = "");
    // A fresh harness, then Start: for tables of cases that each need a new level.
    void Restart(const std::string& sceneXml, bool withPanel = true, const std::string& factories = "");

    ISceneObjectDefPtr Object(const std::string& name) const;
    ISceneObjectLocationPtr Location(const std::string& object, const std::string& location) const;
    // The lab's widget of the object at the location, in the main scene or its close-up view.
    IWidgetPtr Place(const std::string& object, const std::string& location);
    // The definition's action of that name ("loaded1" for its first).
    ISceneObjectActionPtr SceneAction(const std::string& name) const;
    // The lab's calls so far, and whether one of them is `line`.
    const std::vector<std::string>& Calls() const { return H->Lab->GetCallLog(); }
    bool Called(const std::string& line) const;
    int CallCount(const std::string& line) const;
    // The call log without the lookups the lab answers ("GetMovingWidget", "GetCurrentApproachWidget" ...).
    std::vector<std::string> Deeds() const;

    std::shared_ptr<TTestPanelLayout> Layout;
    std::shared_ptr<TUserGameData> Story;
    std::shared_ptr<TUGDScene> Scene;
    std::shared_ptr<TTestLevelKind> Level;
    ISceneDefPtr Def;
};
