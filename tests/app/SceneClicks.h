// Where to click a scene object of a running level: a screen point where the object's own picture
// is opaque and the object is the top widget of its group, found in the running widget tree. Shared
// by the headless and the real-window runs that play levels by clicks.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>

#include "foundation/core/Types.h"
#include "widgets/core/WidgetInterfaces.h"

// A screen point in the coordinates the widget's GetWidgetByPos takes (its owner's children's).
inline TPoint SceneClickOwnerPoint(const IWidgetPtr& widget, TPoint screen)
{
    const IWidgetOwnerPtr owner = widget ? widget->GetOwner() : nullptr;
    return owner ? owner->ScreenToWidgetOwner(screen) : screen;
}

// Whether the object's picture ("inner_widget", or the widget itself without one) has an opaque
// pixel at the screen point.
inline bool SceneClickOpaqueAt(const IWidgetPtr& widget, TPoint screen)
{
    const IWidgetPtr inner = widget->GetWidget("inner_widget");
    if (!inner)
        return widget->CheckPointInWidget(SceneClickOwnerPoint(widget, screen), false);
    return inner->CheckPointInWidget(SceneClickOwnerPoint(inner, screen), false);
}

// A screen point above `bottom` where `group` answers `widget` and its picture is opaque (and that
// `accept`, when given, takes), searched from the widget's centre outward; {-1, -1} when there is none.
inline TPoint SceneClickPoint(const IWidgetPtr& group, const IWidgetPtr& widget, std::int32_t bottom = 675,
                              const std::function<bool(TPoint)>& accept = {})
{
    if (!group || !widget)
        return TPoint{-1, -1};
    TRect rect;
    widget->GetBoundRect(rect);
    const TPoint origin = widget->ScreenToWidget(TPoint{0, 0});
    const std::int32_t left = rect.Left - origin.X, right = rect.Right - origin.X;
    const std::int32_t top = rect.Top - origin.Y, bottom2 = std::min(rect.Bottom - origin.Y, bottom);
    const std::int32_t cx = (left + right) / 2, cy = (top + bottom2) / 2;
    const std::int32_t reach = std::max(right - left, bottom2 - top) / 2 + 1;
    for (std::int32_t r = 0; r <= reach; ++r)
        for (std::int32_t dy = -r; dy <= r; ++dy)
            for (std::int32_t dx = -r; dx <= r; ++dx) {
                if (std::max(std::abs(dx), std::abs(dy)) != r)
                    continue;
                const TPoint p{cx + dx, cy + dy};
                if (p.X < left || p.X >= right || p.Y < top || p.Y >= bottom2 || p.X < 0 || p.Y < 0)
                    continue;
                if (group->GetWidgetByPos(SceneClickOwnerPoint(group, p)) == widget &&
                    SceneClickOpaqueAt(widget, p) && (!accept || accept(p)))
                    return p;
            }
    return TPoint{-1, -1};
}
