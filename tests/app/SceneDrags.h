// Where to drag an object of a running level from the objects panel onto its place in the scene,
// beside the clicks of SceneClicks.h: the press on the object's panel item (the middle of its drawn
// rectangle), the release at the place (the location's anchor, the point the level manager measures
// a drop from). Shared by the headless and the real-window runs, which both queue a drag with
// QueueDrag(from, to, steps).
#pragma once

#include <cmath>
#include <cstdint>

#include "foundation/core/Types.h"
#include "foundation/core/Variant.h"
#include "model/LevelInterfaces.h"
#include "model/SceneInterfaces.h"
#include "widgets/core/WidgetInterfaces.h"

// The screen point in the middle of the object's panel item; {-1, -1} when the panel has no shown
// item for it.
inline TPoint SceneDragItemPoint(const IPanelManagerPtr& manager, const ISceneObjectDefPtr& object)
{
    const IWidgetPtr item = manager && object ? manager->GetWidgetInPanelByObj(object) : nullptr;
    if (!item || !item->GetVisible())
        return TPoint{-1, -1};
    TRect rect;
    item->GetBoundRect(rect);
    const TPoint origin = item->ScreenToWidget(TPoint{0, 0});
    return TPoint{(rect.Left + rect.Right) / 2 - origin.X, (rect.Top + rect.Bottom) / 2 - origin.Y};
}

// The screen point a drop on the location of the main scene is judged at.
inline TPoint SceneDropPoint(const ISceneObjectLocationPtr& location)
{
    if (!location)
        return TPoint{-1, -1};
    return TPoint{static_cast<std::int32_t>(std::lround(location->GetAnchorLeft())),
                  static_cast<std::int32_t>(std::lround(location->GetAnchorTop()))};
}

// The object's location of that name; empty when it has none.
inline ISceneObjectLocationPtr SceneDragLocation(const ISceneObjectDefPtr& object, const std::string& name)
{
    const ISceneObjectLocationCollectionPtr locations = object ? object->GetLocations() : nullptr;
    return locations ? locations->GetItems(TVariant(name)) : nullptr;
}

// A drag queued from the object's panel item onto the location; false (nothing queued) when the
// item is not shown or the location is missing.
template <class TRun>
bool SceneDragOntoPlace(TRun& run, const IPanelManagerPtr& manager, const ISceneObjectDefPtr& object,
                        const ISceneObjectLocationPtr& location, int steps = 4)
{
    const TPoint from = SceneDragItemPoint(manager, object);
    const TPoint to = SceneDropPoint(location);
    if (from.X < 0 || to.X < 0)
        return false;
    run.QueueDrag(from, to, steps);
    return true;
}
