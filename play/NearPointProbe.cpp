/*
 * Tries the pressed point first, then its neighbours in table order, and gives the first widget it
 * accepts.
 */
#include "play/NearPointProbe.h"

#include <cstddef>

#include "model/Declarations.h"

IWidgetPtr ProbeNearPoint(TPoint point, const TWidgetAtPoint& widgetAt, const IWidgetPtr& self)
{
    if (!widgetAt)
        return nullptr;
    // A widget at the pressed point settles the answer, so neighbours are tried only where nothing
    // was hit.
    if (IWidgetPtr direct = widgetAt(point))
        return direct == self ? nullptr : direct;
    // Entry 0 of the table is the pressed point itself.
    for (std::size_t i = 1; i < BV_NearPointAddX.size(); ++i) {
        IWidgetPtr near = widgetAt({point.X + BV_NearPointAddX[i], point.Y + BV_NearPointAddY[i]});
        if (near && near != self)
            return near;
    }
    return nullptr;
}
