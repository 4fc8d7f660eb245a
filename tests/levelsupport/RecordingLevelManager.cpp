/*
 * Writes two of the level manager's calls to the lab's call log and passes an arrival on to the
 * lab's panel manager. The lab is held weakly and locked anew for each use, so a call made before
 * SetLab or after the lab is gone does nothing.
 */
#include "tests/levelsupport/RecordingLevelManager.h"

#include "tests/levelsupport/DemoLevelLab.h"

namespace {

// Null becomes "nil", so a log line keeps its four words: a find without a location reads
// "SetAsDiscovered cup_l1 cup nil".
std::string RecordedNameOf(const std::shared_ptr<INamedObject>& object)
{
    return object ? object->GetName() : std::string("nil");
}

}  // namespace

void TRecordingLevelManager::Record(const std::string& call, const IWidgetPtr& widget, const ISceneObjectDefPtr& object,
                                  const ISceneObjectLocationPtr& location)
{
    if (const std::shared_ptr<TDemoLevelLab> lab = m_lab.lock())
        lab->RecordCall(call + " " + RecordedNameOf(widget) + " " + RecordedNameOf(object) + " " +
                        RecordedNameOf(location));
}

void TRecordingLevelManager::SetAsDiscovered(const IWidgetPtr& widget, const ISceneObjectDefPtr& object,
                                           const ISceneObjectLocationPtr& location)
{
    Record("SetAsDiscovered", widget, object, location);
}

void TRecordingLevelManager::ObjectArrivedInPanel(const IWidgetPtr& widget, const ISceneObjectDefPtr& object,
                                                const ISceneObjectLocationPtr& location)
{
    Record("ObjectArrivedInPanel", widget, object, location);
    // The arrived object is counted off its item of the lab's panel.
    const std::shared_ptr<TDemoLevelLab> lab = m_lab.lock();
    // A missing lab, panel, object or manager each ends the chain quietly; the line is logged
    // before that, so it needs only the lab.
    const IItemListPanelWidgetPtr panel = lab ? lab->GetPanelGroup() : nullptr;
    if (const IPanelManagerPtr manager = panel && object ? panel->GetManager() : nullptr)
        manager->DeleteItemByObj(object);
}
