// Helpers the widget kinds that show pictures share: the draw-mode dispatch and the conversions
// of the colour and enumeration properties. Not part of the library's interface.
#pragma once

#include <cstdint>

#include "engine/Surface.h"
#include "foundation/core/Error.h"
#include "foundation/core/Types.h"
#include "foundation/core/Variant.h"
#include "foundation/files/EngineRoutines.h"
#include "foundation/text/Strings.h"
#include "widgets/core/WidgetRoutines.h"

namespace WidgetsInternal {

// Copies the source rectangle, or paints the fill colour through its alpha, into the destination.
inline void DrawCutOut(ISurface& target, const ISurfacePtr& source, const TRect& sourceRect, const TRect& destRect,
                       TDrawMode drawMode, TRGBQuad fillColor, std::uint8_t level, TBlendingMode blendingMode)
{
    if (drawMode == dm_FillColor)
        target.FillRect(fillColor, source, sourceRect, destRect, level, blendingMode);
    else
        target.CopyRect(source, sourceRect, destRect, level, blendingMode);
}

// A colour property as AARRGGBB in a signed 32-bit value.
inline TVariant ColorValue(TRGBQuad color)
{
    return TVariant(static_cast<std::int32_t>(ColorToARGB(color)));
}

// A written colour: the value's text as a decimal or "$" hexadecimal integer, 0 when it is none.
inline TRGBQuad ColorFromValue(const TVariant& value)
{
    return EngineRoutines::StrToColorDef(VarToStr(value), 0);
}

// An ordinal written to an enumeration property; one outside 0..last does not convert.
inline int OrdinalFromValue(const TVariant& value, int last)
{
    int ordinal = value.AsInteger();
    if (ordinal < 0 || ordinal > last)
        throw EConvertError("enumeration value " + std::to_string(ordinal) + " out of range");
    return ordinal;
}

}  // namespace WidgetsInternal
