// The near-point probe of a press: the widget at the pressed point, else the first widget found
// at the neighbour points of the click probe table, so thin objects are easy to hit. The caller
// gives the hit test, in whatever coordinates its group needs.
#pragma once

#include <functional>

#include "foundation/core/Types.h"
#include "widgets/core/WidgetInterfaces.h"

// The widget that takes a press at a screen point, or empty.
using TWidgetAtPoint = std::function<IWidgetPtr(TPoint point)>;

// `self` (a half of a double scene, probed as a group) is never a hit: answered at the pressed
// point it ends the probe with nothing, answered at a neighbour point it is passed over.
IWidgetPtr ProbeNearPoint(TPoint point, const TWidgetAtPoint& widgetAt, const IWidgetPtr& self = nullptr);
