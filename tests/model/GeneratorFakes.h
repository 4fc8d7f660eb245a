// The stand-ins the scene generator's tests keep where no real class of model/ can serve: a
// scene-list entry handing out a definition built in code, and the play screen, which makes one
// group widget per object and location (properties "sceneobjectdef" and "location"). The tests
// use the real definitions, story scene and task, and participants; the scripted draws come from
// TStrictRandom.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "foundation/objects/AbstractObject.h"
#include "model/LevelInterfaces.h"
#include "tests/widgetsupport/FakeGame.h"
#include "widgets/core/GroupWidget.h"

// A scene-list entry that hands out its definition: the real entry reads a fresh definition from
// its file on each call, where these tests shape one definition in code as they go.
class TGenFakeSceneRef : public TNamedObject, public virtual ISceneDefRef {
public:
    ISceneDefPtr Definition;

    std::string GetFileName() override { return ""; }
    void SetFileName(const std::string&) override {}
    ISceneDefPtr GetSceneDef() override { return Definition; }
};

// The play screen as the generator sees it: one widget per object and location, made on the first
// request and handed out again afterwards; objects named in Refused get none.
class TGenFakeOwner : public TNamedObject, public virtual IGameManagersOwner {
public:
    std::shared_ptr<TFakeGame> Game = TAbstractObject::Create<TFakeGame>();
    ISceneDefRefCollectionPtr SceneRefs;
    IUGDTaskPtr Task;
    std::set<std::string> Refused;
    // Entry ("object/location") to widget, and the entries in order of creation.
    std::map<std::string, IWidgetPtr> Widgets;
    std::vector<std::string> Created;

    IWidgetPtr CreateWidgetForObjectAndLocation(const ISceneObjectDefPtr& object,
                                                const ISceneObjectLocationPtr& location, TGroupType,
                                                std::int32_t) override
    {
        if (!object || !location || Refused.count(object->GetName()))
            return nullptr;
        const std::string entry = object->GetName() + "/" + location->GetName();
        IWidgetPtr& widget = Widgets[entry];
        if (!widget) {
            widget = TAbstractObject::Create<TGroupWidget>();
            widget->SetName(entry);
            widget->AddProperty("sceneobjectdef", TVariant(IInterfacePtr(object)));
            widget->AddProperty("location", TVariant(IInterfacePtr(location)));
            Created.push_back(entry);
        }
        return widget;
    }
    bool GetObjectDefAndLocationFromWidget(const IWidgetPtr& widget, ISceneObjectDefPtr& object,
                                           ISceneObjectLocationPtr& location) override
    {
        object = widget ? VarSupports<ISceneObjectDef>(widget->GetPropertyValue("sceneobjectdef")) : nullptr;
        location = widget ? VarSupports<ISceneObjectLocation>(widget->GetPropertyValue("location")) : nullptr;
        return object && location;
    }
    std::shared_ptr<IGameScreenOwner> GetGame() override { return Game; }
    ISceneDefRefCollectionPtr GetSceneDefRefs() override { return SceneRefs; }
    IUGDTaskPtr GetUGDTask() override { return Task; }

    // Everything else does nothing.
    std::shared_ptr<IEngine> GetEngine() override { return nullptr; }
    IWindowPtr GetWindow() override { return nullptr; }
    IEventHandlerPtr GetEventHandler() override { return nullptr; }
    TPoint ScreenToWidgetOwner(TPoint point) override { return point; }
    TPoint GetCursorPos() override { return {}; }
    void SetCursorPos(TPoint) override {}
    IWidgetPtr CreateWidget(const std::string&, const std::shared_ptr<IParamCollection>&) override { return nullptr; }
    IWidgetPtr GetWidget(const std::string&) override { return nullptr; }
    std::shared_ptr<ISound> GetSound(const std::string&) override { return nullptr; }
    std::string GetParentFullName() override { return ""; }
    void AddDirtyRect(const TRect&) override {}
    IUserGameDataPtr GetUserGameData() override { return nullptr; }
    IUGDCasePtr GetUGDCase() override { return nullptr; }
    IUGDStagePtr GetUGDStage() override { return nullptr; }
    IUGDScenePtr GetUGDScene() override { return nullptr; }
    ILevelManagerPtr GetLevelManager() override { return nullptr; }
    IItemListPanelWidgetPtr GetPanelGroup() override { return nullptr; }
    IWidgetPtr GetGroupWidget(TGroupType) override { return nullptr; }
    void SetVoodoo(const IWidgetPtr&) override {}
    bool IsVoodooMode() override { return false; }
    void VoodooModeOn() override {}
    void VoodooModeOff() override {}
    void FindVoodoo() override {}
    bool GenerateScene(const IUGDScenePtr&) override { return false; }
    ISceneObjectDefPtr GetObjectDefFromWidget(const IWidgetPtr&) override { return nullptr; }
    IWidgetPtr GetWidgetByObjectDefAndLocation(const ISceneObjectDefPtr&, const ISceneObjectLocationPtr&,
                                               TGroupType) override
    {
        return nullptr;
    }
    IWidgetPtr GetOneOfObjectWidgets(const ISceneObjectDefPtr&, TGroupType, const ISceneObjectLocationPtr&) override
    {
        return nullptr;
    }
    IWidgetPtr FindNearWidgetByName(const IWidgetPtr&, const std::string&, const std::string&) override
    {
        return nullptr;
    }
    void GetActiveObjectWidget(std::string&, IWidgetPtr&, bool) override {}
    bool TryDragWidget(const IWidgetPtr&, const IWidgetPtr&, TPoint, TPoint, bool) override { return false; }
    IWidgetPtr GetMovingWidget() override { return nullptr; }
    ISceneObjectDefPtr GetMovingObjDef() override { return nullptr; }
    void AddWidgetToGroup(const IWidgetPtr&, TGroupType, const std::string&) override {}
    void UpdateObjectsCount() override {}
    void UpdateScores(std::int32_t) override {}
    void UpdateLevelTime(std::int32_t) override {}
    void SetPaused(bool) override {}
    bool GetPaused() override { return false; }
    void SetBlockGameField(bool) override {}
    bool GetBlockGameField() override { return false; }
    std::string FindUniqueAnimName(const std::string& name) override { return name; }
    void CreateNamedScenario(const std::string&, const IParamCollectionPtr&) override {}
    void LooseTask() override {}
    void WinTask() override {}
    void ShowLevelStat(bool) override {}
    void CloseGameScreen(const IParamCollectionPtr&) override {}
    void AfterStartLevelAnimation() override {}
    void CheckMouseStopForObjectWidgets(const ISceneObjectDefPtr&, bool) override {}
    std::int32_t GetLastSuccessClickPastTime() override { return 0; }
    void WidgetVisible(const IWidgetPtr&, bool) override {}
    void ProcessSceneObjectNearWidgetShowing(const IWidgetPtr&, const std::string&, const std::string&, std::int32_t,
                                             bool, bool) override
    {
    }
    void AddDelayedShowObject(const IWidgetPtr&, bool, std::int32_t, bool) override {}
    void ShowApproach(const std::string&, std::int32_t) override {}
    IWidgetPtr GetCurrentApproachWidget() override { return nullptr; }
    IWidgetPtr GetApproachWidget(const std::string&) override { return nullptr; }
    void SoundPlay(const std::string&) override {}
};
