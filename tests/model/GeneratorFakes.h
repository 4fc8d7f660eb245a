// Small stand-ins for the scene generator's tests: object definitions with locations, a scene
// definition in a one-entry scene list, a story scene and task holding real parameters,
// participants, a play screen that makes one group widget per object and location (properties
// "sceneobjectdef" and "location"). The scripted draws come from TStrictRandom.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/objects/EngineCollections.h"
#include "foundation/objects/Params.h"
#include "model/LevelInterfaces.h"
#include "tests/widgetsupport/FakeGame.h"
#include "widgets/core/GroupWidget.h"

// A keyed list of interface items, the base of the fake collections.
template <class TInterface, class TCollectionInterface>
class TGenFakeList : public TCollection, public virtual TCollectionInterface {
public:
    std::shared_ptr<TInterface> GetItems(const TVariant& selector) override
    {
        return Supports<TInterface>(m_items.GetItems(selector));
    }
    void Add(const std::shared_ptr<TInterface>& item) override { m_items.Add(item, false, item->GetName()); }
};

class TGenFakeLocation : public TNamedObject, public virtual ISceneObjectLocation {
public:
    ISceneObjectActionCollectionPtr GetActions() override { return nullptr; }
    std::string GetApproachName() override { return ""; }
    void SetApproachName(const std::string&) override {}
    std::int32_t GetAnchorLeft() override { return 0; }
    void SetAnchorLeft(std::int32_t) override {}
    std::int32_t GetAnchorTop() override { return 0; }
    void SetAnchorTop(std::int32_t) override {}
    std::int32_t GetZ() override { return 0; }
    void SetZ(std::int32_t) override {}
    std::int32_t GetTransparentLevel() override { return 0; }
    void SetTransparentLevel(std::int32_t) override {}
    double GetZoomX() override { return 1; }
    void SetZoomX(double) override {}
    double GetZoomY() override { return 1; }
    void SetZoomY(double) override {}
    double GetAngle() override { return 0; }
    void SetAngle(double) override {}
    TDifficultyLevel GetDifficultyLevel() override { return TDifficultyLevel{}; }
    void SetDifficultyLevel(TDifficultyLevel) override {}
    std::string GetCursor() override { return ""; }
    void SetCursor(const std::string&) override {}
    void PrepareCreationParams(const IParamCollectionPtr&) override {}
};

class TGenFakeLocationList : public TGenFakeList<ISceneObjectLocation, ISceneObjectLocationCollection> {
public:
    ISceneObjectLocationPtr AddByParams(const std::string&, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                        double, double, double) override
    {
        return nullptr;
    }
};

class TGenFakeObjectDef : public TNamedObject, public virtual ISceneObjectDef {
public:
    TSceneObjectType Type = sot_HiddenObject;
    std::string MLCaption;
    std::string Caption;
    std::string Category;
    bool FirstGeneration = false;
    bool LocationsAllEnabled = false;
    std::shared_ptr<TGenFakeLocationList> Locations = TAbstractObject::Create<TGenFakeLocationList>();

    void AddLocation(const std::string& name)
    {
        auto location = TAbstractObject::Create<TGenFakeLocation>();
        location->SetName(name);
        Locations->Add(location);
    }

    ISceneObjectActionCollectionPtr GetActions() override { return nullptr; }
    TSceneObjectType GetObjectType() override { return Type; }
    void SetObjectType(TSceneObjectType type) override { Type = type; }
    std::string GetMLCaption() override { return MLCaption; }
    std::string GetCaptionString() override { return Caption; }
    void SetCaptionString(const std::string& caption) override { Caption = caption; }
    std::string GetCategoryName() override { return Category; }
    void SetCategoryName(const std::string& name) override { Category = name; }
    bool GetFirstGeneration() override { return FirstGeneration; }
    void SetFirstGeneration(bool value) override { FirstGeneration = value; }
    bool GetLocationsAllEnabled() override { return LocationsAllEnabled; }
    void SetLocationsAllEnabled(bool value) override { LocationsAllEnabled = value; }
    bool GetHideOnActivation() override { return false; }
    void SetHideOnActivation(bool) override {}
    bool GetDisabledOnStart() override { return false; }
    void SetDisabledOnStart(bool) override {}
    std::string GetResourceName() override { return ""; }
    void SetResourceName(const std::string&) override {}
    std::int32_t GetResourceLeft() override { return 0; }
    void SetResourceLeft(std::int32_t) override {}
    std::int32_t GetResourceTop() override { return 0; }
    void SetResourceTop(std::int32_t) override {}
    std::int32_t GetWidth() override { return 0; }
    void SetWidth(std::int32_t) override {}
    std::int32_t GetHeight() override { return 0; }
    void SetHeight(std::int32_t) override {}
    double GetCenterX() override { return 0; }
    void SetCenterX(double) override {}
    double GetCenterY() override { return 0; }
    void SetCenterY(double) override {}
    ISceneObjectLocationCollectionPtr GetLocations() override { return Locations; }
    ISceneObjectActionCollectionPtr GetMouseActions() override { return nullptr; }
    void PrepareCreationParams(const std::string&, const IParamCollectionPtr&) override {}
};

class TGenFakeObjectList : public TGenFakeList<ISceneObjectDef, ISceneObjectDefCollection> {
public:
    ISceneObjectDefPtr AddByParams(const std::string&, const std::string&, std::int32_t, std::int32_t, std::int32_t,
                                   std::int32_t) override
    {
        return nullptr;
    }
};

class TGenFakeSceneDef : public TNamedObject, public virtual ISceneDef {
public:
    std::shared_ptr<TGenFakeObjectList> Objects = TAbstractObject::Create<TGenFakeObjectList>();

    ISceneObjectActionCollectionPtr GetActions() override { return nullptr; }
    void Init(const std::shared_ptr<IEngine>&) override {}
    void Done() override {}
    void LoadResources() override {}
    void FreeResources() override {}
    void SaveScene(const std::string&) override {}
    std::string GetSceneMusicName() override { return ""; }
    std::int32_t GetIdenticalPartShiftLeft() override { return 0; }
    void SetIdenticalPartShiftLeft(std::int32_t) override {}
    std::string GetSceneShowFactories() override { return ""; }
    void SetSceneShowFactories(const std::string&) override {}
    std::string GetIdenticalShowFactories() override { return ""; }
    void SetIdenticalShowFactories(const std::string&) override {}
    std::shared_ptr<IWidget> CreateWidget(const std::string&, const IParamCollectionPtr&) override { return nullptr; }
    ISceneApproachCollectionPtr GetApproaches() override { return nullptr; }
    std::shared_ptr<IResourceDefCollection> GetResourceDefs() override { return nullptr; }
    ISceneObjectDefCollectionPtr GetSceneObjectDefs() override { return Objects; }
};

// A scene-list entry that hands out its definition.
class TGenFakeSceneRef : public TNamedObject, public virtual ISceneDefRef {
public:
    ISceneDefPtr Definition;

    std::string GetFileName() override { return ""; }
    void SetFileName(const std::string&) override {}
    ISceneDefPtr GetSceneDef() override { return Definition; }
};

class TGenFakeSceneRefList : public TGenFakeList<ISceneDefRef, ISceneDefRefCollection> {
public:
    void SaveSceneDefRefs(const std::shared_ptr<IEngine>&) override {}
};

class TGenFakeScene : public TPersistParamsObject, public virtual IUGDScene {
public:
    bool Generated = false;
    bool GetCompleted() override { return false; }
    void SetCompleted(bool) override {}
    bool GetGenerated() override { return Generated; }
    void SetGenerated(bool generated) override { Generated = generated; }
};

class TGenFakeTask : public TPersistParamsObject, public virtual IUGDTask {
public:
    bool GetCompleted() override { return false; }
    void SetCompleted(bool) override {}
    TUGDTaskType GetTaskType() override { return tt_HiddenShapes; }
};

class TGenFakeParticipant : public TNamedObject, public virtual IParticipant {
public:
    bool IsClient = false;
    std::string ChosenCategories;

    std::string GetCaption() override { return ""; }
    std::string GetDescription() override { return ""; }
    std::string GetAvatarName() override { return ""; }
    std::string GetSlot() override { return ""; }
    bool GetIsClient() override { return IsClient; }
    bool GetIsIdealMatch() override { return false; }
    std::string GetChosenCategories() override { return ChosenCategories; }
    std::string GetOpenCategories() override { return ""; }
};

using TGenFakeParticipantList = TGenFakeList<IParticipant, IParticipantCollection>;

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
