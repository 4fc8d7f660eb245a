/*
 * Reads widget properties with fallbacks, splits paths, maps widget coordinates to the screen, and
 * copies, repaints and compares widgets through their own interface. The typed property readers
 * share one template, so a missing widget and a missing value take the same path to the default.
 * Cloning chains the save to XML with the load from it, and both halves turn exceptions into a
 * warning and an empty result. The two overlap tests share one pixel walk that differs only in
 * when it stops. State that must last between calls, the kept picture and the refusal flag,
 * belongs to the caller and is passed in by reference.
 */
#include "widgets/core/WidgetRoutines.h"
#include "foundation/core/Rounding.h"

#include "engine/Surface.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/core/VariantRead.h"
#include "foundation/text/Strings.h"
#include "foundation/objects/Attributes.h"
#include "foundation/objects/ObjectLoading.h"
#include "foundation/storage/StorageServices.h"
#include "foundation/storage/XMLStorage.h"

namespace WidgetRoutines {

namespace {

TVariant PropertyValue(const IWidgetPtr& widget, const std::string& name)
{
    // A null widget yields an unassigned value, so the readers treat it like a property that is
    // not there.
    return widget ? widget->GetPropertyValueDef(name, TVariant()) : TVariant();
}

// The property converted; the place is made only for a value that does not convert.
template <typename T, typename Convert>
T ReadProperty(const IWidgetPtr& widget, const std::string& name, T def, const char* kind, Convert convert)
{
    const TVariant value = PropertyValue(widget, name);
    // The lambda dereferences the widget, so it must run only for a value that was really read; a
    // null widget gives an unassigned value, which ends in `def` instead.
    return VariantRead::ReadAt<T>(value, kind, convert, [&] { return PropertyPlace(*widget, name); }).value_or(def);
}

}  // namespace

std::int32_t IntProperty(const IWidgetPtr& widget, const std::string& name, std::int32_t def)
{
    return ReadProperty(widget, name, def, "whole number", [](const TVariant& v) { return v.AsInteger(); });
}

double DoubleProperty(const IWidgetPtr& widget, const std::string& name, double def)
{
    return ReadProperty(widget, name, def, "number", [](const TVariant& v) { return v.AsDouble(); });
}

bool BoolProperty(const IWidgetPtr& widget, const std::string& name, bool def)
{
    return ReadProperty(widget, name, def, "truth value", [](const TVariant& v) { return v.AsBoolean(); });
}

std::string PropertyPlace(IWidget& widget, const std::string& name)
{
    return "widget '" + widget.GetFullName() + "': property \"" + name + "\"";
}

std::string TextProperty(const IWidgetPtr& widget, const std::string& name)
{
    const TVariant value = PropertyValue(widget, name);
    // The place text is built before the call and dereferences the widget, so the unassigned test
    // has to come first: it also catches the null widget.
    return value.IsUnassigned() ? std::string() : VariantRead::Text(value, PropertyPlace(*widget, name));
}

const std::shared_ptr<ISurface>& RepaintImage(IWidget& widget, std::shared_ptr<ISurface>& kept)
{
    const std::int32_t width = widget.GetWidth(), height = widget.GetHeight();
    // A use count of 1 means the caller's pointer is the only holder; painting over a shared
    // surface would change a picture someone else still uses.
    if (kept && kept.use_count() == 1 && width > 0 && height > 0 && kept->GetWidth() == width &&
        kept->GetHeight() == height) {
        const IWidgetOwnerPtr owner = widget.GetOwner();
        // GetImage gives nothing without an owner or engine, so the reuse path drops the old
        // picture to give the same answer.
        if (!owner || !owner->GetEngine()) {
            kept.reset();
            return kept;
        }
        kept->Clear();
        // Draw places the anchor point, so the offset from the left and top edges puts the bound
        // rectangle's corner at (0, 0). With anchor 50 and left 40, x is 10.
        widget.Draw(kept, RoundHalfEven32(widget.GetAnchorLeft() - widget.GetLeft()),
                    RoundHalfEven32(widget.GetAnchorTop() - widget.GetTop()));
        return kept;
    }
    kept = widget.GetImage();
    return kept;
}

void SplitName(const std::string& path, std::string& first, std::string& rest)
{
    // Both outputs are cleared before the path is read, so `path` must not be the same string as
    // either of them.
    first.clear();
    rest.clear();
    if (path.empty())
        return;
    std::size_t slash = path.find('/');
    if (slash == std::string::npos) {
        first = path;
    } else if (slash == 0) {
        // A leading slash is a name of its own. "a//b" splits into "a" and "/b", and splitting
        // "/b" again gives "/" and "b".
        first = "/";
        rest = path.substr(1);
    } else {
        first = path.substr(0, slash);
        rest = path.substr(slash + 1);
    }
}

TPoint WidgetPointToScreenPoint(const IWidgetPtr& widget, TPoint point)
{
    if (!widget)
        return TPoint{};
    // The screen's origin in widget coordinates is the negated offset, so subtracting it converts
    // back. If the owner's coordinates start at screen (100, 50), origin is (-100, -50) and point
    // (5, 5) becomes (105, 55). This holds while the mapping is a pure shift.
    TPoint origin = widget->ScreenToWidget(TPoint{0, 0});
    return TPoint{SubSaturate32(point.X, origin.X), SubSaturate32(point.Y, origin.Y)};
}

void GetScreenBoundRect(const IWidgetPtr& widget, TRect& rect)
{
    rect = TRect{0, 0, 0, 0};
    if (!widget)
        return;
    widget->GetBoundRect(rect);
    TPoint origin = widget->ScreenToWidget(TPoint{0, 0});
    rect = TRect{rect.Left - origin.X, rect.Top - origin.Y, rect.Right - origin.X, rect.Bottom - origin.Y};
}

std::string SaveWidgetToXMLString(const IWidgetPtr& widget)
{
    auto persist = Supports<IPersistObject>(widget);
    if (!persist)
        return {};
    std::string text;
    try {
        IHierStorageRootPtr root = StorageServices::CreateEmptyHierStorageRoot("widget");
        if (!root || !root->SaveObject(persist) || !root->SaveToString(text))
            return {};
    } catch (...) {
        Diagnostics::Warning("widget '" + widget->GetFullName() +
                             "': saving to XML failed: " + Diagnostics::CurrentExceptionText());
        return {};
    }
    return text;
}

IWidgetPtr CreateWidgetFromXMLString(const std::string& text)
{
    try {
        IHierStoragePtr storage = XMLStorage::CreateStorageFromUTF8(text);
        if (!storage)
            return nullptr;
        std::string type = EngineGeneralClasses::GetStrAttr(storage, "type", "");
        std::string name = EngineGeneralClasses::GetStrAttr(storage, "name", "");
        IWidgetPtr widget = Supports<IWidget>(EngineGeneralClasses::CreateNamedObject(type, name));
        // Loading happens before any Init, so the widget has no owner yet. One that cannot load
        // itself is returned as created.
        if (auto persist = Supports<IPersistObject>(widget))
            persist->Load(storage);
        return widget;
    } catch (...) {
        Diagnostics::Warning("widget XML: " + Diagnostics::CurrentExceptionText());
        return nullptr;
    }
}

IWidgetPtr CloneWidget(const IWidgetPtr& widget)
{
    return widget ? CreateWidgetFromXMLString(SaveWidgetToXMLString(widget)) : nullptr;
}

namespace {

// Walks the overlap of the two rectangles row by row and counts the positions where both
// pictures have alpha; stops at the first when `firstOnly`.
std::int32_t CountOverlap(const IWidgetPtr& widget1, const TRect& rect1, const IWidgetPtr& widget2,
                          const TRect& rect2, bool firstOnly)
{
    if (!widget1 || !widget2)
        return 0;
    TRect overlap;
    // Tested before the pictures are requested, because GetImage makes a new surface for each
    // widget.
    if (!IntersectRects(rect1, rect2, overlap))
        return 0;
    ISurfacePtr image1 = widget1->GetImage();
    ISurfacePtr image2 = widget2->GetImage();
    if (!image1 || !image2)
        return 0;
    std::int32_t count = 0;
    // Right and bottom edges are excluded. Rectangles (0, 0, 10, 10) and (8, 8, 20, 20) overlap in
    // four positions; the first, (8, 8), reads pixel (8, 8) of the first picture and (0, 0) of the
    // second.
    for (std::int32_t y = overlap.Top; y < overlap.Bottom; ++y) {
        for (std::int32_t x = overlap.Left; x < overlap.Right; ++x) {
            // GetPixel reads transparent outside a picture.
            if (image1->GetPixel(x - rect1.Left, y - rect1.Top).rgbAlpha != 0 &&
                image2->GetPixel(x - rect2.Left, y - rect2.Top).rgbAlpha != 0) {
                ++count;
                if (firstOnly)
                    return count;
            }
        }
    }
    return count;
}

}  // namespace

bool IntersectWidgets(const IWidgetPtr& widget1, const TRect& rect1, const IWidgetPtr& widget2, const TRect& rect2)
{
    return CountOverlap(widget1, rect1, widget2, rect2, true) > 0;
}

std::int32_t GetIntersectWidgetsPixelCount(const IWidgetPtr& widget1, const TRect& rect1, const IWidgetPtr& widget2,
                                           const TRect& rect2)
{
    return CountOverlap(widget1, rect1, widget2, rect2, false);
}

bool SurfaceSizeAllowed(IWidget& widget, std::int32_t width, std::int32_t height, bool& refused)
{
    // The product is taken in 64 bits, since 50000 x 50000 would overflow 32. A negative side
    // counts as 0, so such a size is allowed.
    if (std::int64_t{std::max(width, 0)} * std::max(height, 0) <= SurfaceMaxPixels) {
        refused = false;
        return true;
    }
    // The caller must keep `refused` between calls: two refusals in a row warn once, and a refusal
    // after an allowed size warns again.
    if (!refused)
        Diagnostics::Warning("widget '" + widget.GetFullName() + "': " + std::to_string(width) + " x " +
                             std::to_string(height) + " is too large to draw");
    refused = true;
    return false;
}

}  // namespace WidgetRoutines
