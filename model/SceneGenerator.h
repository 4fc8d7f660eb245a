// The scene generator: chooses, per object kind, which objects of a scene definition take part in
// a player's scene and at which of their locations, has the owner (the play screen) make their
// widgets, and stores the choice as text parameters of the scene ("ho_names", "io_names", ...).
// Not registered by name: its user creates it, calls Init, GenerateScene (once per scene) and Done.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/objects/PersistObject.h"
#include "foundation/text/Routines.h"
#include "model/LevelInterfaces.h"

// Far above any scene (a few hundred entries): a pass of a definition with more candidate entries
// takes the first ones, so that picking, which removes entries as it goes, stays short.
constexpr std::size_t GEN_MaxCandidates = 5000;

class TVelmora2SceneGenerator : public TNamedObject, public virtual ISceneGenerator {
public:
    // Keeps the owner without owning it.
    void Init(const IGameManagersOwnerPtr& owner) override;
    void Done() override;
    // A negative level chooses the recipe from the task's participant; 0 to 4 (a task type) runs only
    // that kind's step; any other level gives false. Without a scene definition the scene is untouched.
    bool GenerateScene(const IUGDScenePtr& scene, std::int32_t level) override;

private:
    using TEntryList = std::vector<std::string>;

    enum class TPickOrder { Random, LastFirst };

    // One kind pass: which objects it takes, where the wanted count and the result are kept.
    struct TKindPass {
        TSceneObjectType type;
        const char* countParam;  // nullptr: the pass takes all
        const char* listParam;
        TPickOrder order;
        bool quotas;
    };

    bool HiddenObjectStep(const std::string& categories);
    bool IdenticalObjectStep(const std::string& categories);
    bool HiddenPartStep(const std::string& categories);
    bool DisposableObjectStep();
    bool InteriorStep();

    bool GenerateObjects(const TKindPass& pass, const std::string& categories);
    // The pass's entries of every object of its type (and categories) appended to the lists, the
    // candidates up to GEN_MaxCandidates (the first cut of a generation is reported).
    void AddCandidates(TSceneObjectType type, const TOneArrayOfString& names, TEntryList& candidates,
                       TEntryList& firstGeneration);
    void GenerateNamesForObjectDef(const ISceneObjectDefPtr& object, TEntryList& candidates,
                                   TEntryList& firstGeneration);
    // The scene's integer parameter; 0 when absent or not a whole number.
    std::int32_t ReadWantedCount(const std::string& name);

    // Removes every entry of the object (exact comparison of the object part).
    static void DeleteNamesForObjectDef(TEntryList& list, const std::string& objectName);
    IWidgetPtr CreateSceneObjectWidgetByIndex(TEntryList& list, std::size_t index);
    IWidgetPtr CreateRandomSceneObjectWidget(TEntryList& list);
    ISceneObjectDefPtr FindObjectDef(const std::string& name);

    std::weak_ptr<IGameManagersOwner> m_owner;
    // Held for the length of one GenerateScene.
    IGameManagersOwnerPtr m_activeOwner;
    IUGDScenePtr m_scene;
    IUGDCasePtr m_case;
    IUGDStagePtr m_stage;
    IUGDTaskPtr m_task;
    IParticipantPtr m_participant;
    ISceneDefPtr m_sceneDef;
    std::string m_sceneFile;
    bool m_cutReported = false;
};
