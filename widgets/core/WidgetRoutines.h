// Free-standing routines on widgets: splitting a widget path, converting between a widget's
// coordinates and the screen, copying a widget through its XML form, and testing two widgets for
// overlapping opaque pixels. None keeps state.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/core/Types.h"
#include "widgets/core/WidgetInterfaces.h"

namespace WidgetRoutines {

// A widget's property as a whole number, a number, a truth value or text: `def` when there is no
// widget or the property is missing or empty; a value that does not convert gives `def` and is
// reported once, naming the widget's path and the property.
std::int32_t IntProperty(const IWidgetPtr& widget, const std::string& name, std::int32_t def);
double DoubleProperty(const IWidgetPtr& widget, const std::string& name, double def);
bool BoolProperty(const IWidgetPtr& widget, const std::string& name, bool def);
std::string TextProperty(const IWidgetPtr& widget, const std::string& name);
// The place a property's bad value is reported at: "widget '<path>': property "<name>"".
std::string PropertyPlace(IWidget& widget, const std::string& name);

// The path's first name and the rest after the first "/": "a/b/c" gives "a" and "b/c", "/a/b"
// gives "/" and "a/b", "a/" gives "a" and "". An empty path leaves both empty.
void SplitName(const std::string& path, std::string& first, std::string& rest);
// A point in the coordinates of the widget's anchors (its owner's) on the screen; (0, 0) for nothing.
TPoint WidgetPointToScreenPoint(const IWidgetPtr& widget, TPoint point);
// The widget's bound rectangle on the screen; (0, 0, 0, 0) for nothing.
void GetScreenBoundRect(const IWidgetPtr& widget, TRect& rect);
// The widget saved into a new document with root "widget"; empty for nothing, for a widget that
// does not save itself, or when saving fails.
std::string SaveWidgetToXMLString(const IWidgetPtr& widget);
// A widget created by the root's "type" and "name" and loaded from it, not initialised; nothing
// when the text does not parse or does not describe a widget.
IWidgetPtr CreateWidgetFromXMLString(const std::string& text);
// A copy through the XML form: same name, type and saved attributes, no owner.
IWidgetPtr CloneWidget(const IWidgetPtr& widget);
// The widget's picture as GetImage makes it, painted into `kept` when that is held nowhere else and
// has the picture's size (cleared first), else made anew into `kept`. A frame that asks for the
// same picture again this way allocates nothing.
const std::shared_ptr<ISurface>& RepaintImage(IWidget& widget, std::shared_ptr<ISurface>& kept);
// Whether the two pictures (from GetImage), placed at the rectangles in one coordinate space,
// share a pixel where both have alpha. Positions outside a picture count as transparent, so the
// rectangles may be larger than the pictures. False when a widget or its picture is missing.
bool IntersectWidgets(const IWidgetPtr& widget1, const TRect& rect1, const IWidgetPtr& widget2, const TRect& rect2);
// The number of such shared pixels; 0 in the same cases.
std::int32_t GetIntersectWidgetsPixelCount(const IWidgetPtr& widget1, const TRect& rect1, const IWidgetPtr& widget2,
                                           const TRect& rect2);
// Whether the widget may make itself a surface of this size: at most SurfaceMaxPixels (engine/Surface.h),
// so that a hostile size draws nothing instead of exhausting memory. A refusal is reported
// once while `refused` stays set; an allowed size clears it.
bool SurfaceSizeAllowed(IWidget& widget, std::int32_t width, std::int32_t height, bool& refused);

}  // namespace WidgetRoutines
