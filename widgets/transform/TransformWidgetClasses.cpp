/*
 * Makes the transform and mask widgets known to the class registry in one call, pairing each C++
 * class with a name.
 */
#include "widgets/transform/TransformWidgetClasses.h"

#include "foundation/objects/ClassRegistry.h"
#include "widgets/masks/ContourWidget.h"
#include "widgets/masks/CutSectorWidget.h"
#include "widgets/masks/MaskWidget.h"
#include "widgets/masks/MaskedSurfaceWidget.h"
#include "widgets/transform/RotateWidget.h"
#include "widgets/transform/ScrollAreaWidget.h"
#include "widgets/transform/TimedRotateWidget.h"

void RegisterTransformWidgetClasses()
{
    // TZoomWidget and TSmoothMoveWidget have no include of their own here; their declarations
    // arrive through the other widget headers, so removing one of those includes can break these
    // two lines.
    GeneralClasses::AddClass<TZoomWidget>("zoom_widget");
    GeneralClasses::AddClass<TSmoothMoveWidget>("smooth_move_widget");
    GeneralClasses::AddClass<TRotateWidget>("rotate_widget");
    GeneralClasses::AddClass<TTimedRotateWidget>("rotate_widget_timed");
    GeneralClasses::AddClass<TMaskedSurfaceWidget>("masked_widget");
    GeneralClasses::AddClass<TContourWidget>("contour_widget");
    GeneralClasses::AddClass<TCutSectorWidget>("cutsector_widget");
    GeneralClasses::AddClass<TScrollAreaWidget>("scrollarea_widget");
    GeneralClasses::AddClass<TMaskWidget>("mask_widget");
}
