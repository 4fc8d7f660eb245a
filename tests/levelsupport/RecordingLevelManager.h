// A recording level manager for tests of level code on the lab: answers the level manager's
// interface with nothing to find and writes the finds reported to it, SetAsDiscovered and
// ObjectArrivedInPanel, to the lab's call log ("SetAsDiscovered cup_l1 cup l1"); an arrived object
// is counted off its item of the lab's panel.
#pragma once

#include <memory>
#include <string>

#include "foundation/objects/PersistObject.h"
#include "model/LevelInterfaces.h"
#include "tests/levelsupport/NullLevelManager.h"

class TDemoLevelLab;

class TRecordingLevelManager : public TNullLevelManager {
public:
    // The lab whose call log receives the lines; a back reference.
    void SetLab(const std::shared_ptr<TDemoLevelLab>& lab) { m_lab = lab; }

    void SetAsDiscovered(const IWidgetPtr& widget, const ISceneObjectDefPtr& object,
                         const ISceneObjectLocationPtr& location) override;
    void ObjectArrivedInPanel(const IWidgetPtr& widget, const ISceneObjectDefPtr& object,
                              const ISceneObjectLocationPtr& location) override;

private:
    void Record(const std::string& call, const IWidgetPtr& widget, const ISceneObjectDefPtr& object,
                const ISceneObjectLocationPtr& location);

    std::weak_ptr<TDemoLevelLab> m_lab;
};
