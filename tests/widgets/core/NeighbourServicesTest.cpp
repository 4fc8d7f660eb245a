// What the widgets rely on from the layers below: enumeration names of data, locale-free text to
// number conversion, interfaces carried by Variants, and rounding that never overflows.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/InputCodes.h"
#include "engine/Surface.h"
#include "foundation/core/Rounding.h"
#include "foundation/core/Variant.h"
#include "foundation/objects/Attributes.h"
#include "foundation/storage/XMLStorage.h"
#include "widgets/core/GroupWidget.h"

namespace {

// Round-trips the text through a one-element XML document, so the name lists are tested through
// the same attribute lookup that reads data. The text is pasted in unescaped and must not contain
// quotes or markup characters.
int EnumOf(const char* names, const std::string& text)
{
    IHierStoragePtr element = XMLStorage::CreateStorageFromUTF8("<e v=\"" + text + "\"/>");
    return EngineGeneralClasses::GetEnumAttr(element, "v", names, 0);
}

TEST(NeighbourServices, DataNamesMatchTheEnumerations)
{
    EXPECT_EQ(EnumOf(DrawModeNames, "copyrect"), dm_CopyRect);
    EXPECT_EQ(EnumOf(DrawModeNames, "fillcolor"), dm_FillColor);
    EXPECT_EQ(EnumOf(BlendingModeNames, "normal"), bm_Normal);
    EXPECT_EQ(EnumOf(BlendingModeNames, "maxopaque"), bm_MaxOpaque);
    EXPECT_EQ(EnumOf(BlendingModeNames, "bltfast"), bm_BltFast);
    EXPECT_EQ(EnumOf(ProcessMouseTypeNames, "give_until_process_by_pos"), pmt_GiveUntilProcessByPos);
    // The buttons are only compared with each other; their numeric values are not fixed here.
    EXPECT_NE(mbLeft, mbRight);
    EXPECT_NE(mbRight, mbMiddle);
}

TEST(NeighbourServices, TextToNumberIgnoresTheLocaleAndAcceptsAComma)
{
    // 2.5, -0.25 and 7 are exact in binary floating point, so plain equality needs no tolerance.
    EXPECT_EQ(VarToFloat(TVariant("2.5")), 2.5);
    EXPECT_EQ(VarToFloat(TVariant("2,5")), 2.5);
    EXPECT_EQ(VarToFloat(TVariant(std::u16string(u"-0,25"))), -0.25);
    EXPECT_EQ(VarToFloat(TVariant(7)), 7.0);
    // Text that is no number throws instead of turning into zero.
    EXPECT_THROW(VarToFloat(TVariant("abc")), EConvertError);
}

TEST(NeighbourServices, InterfacesInVariantsComeOutCheckedOrEmpty)
{
    ISurfacePtr surface = std::make_shared<TSurface>();
    // The variant stores the base interface pointer, so the lookup below has to find ISurface from
    // it and give back the very same object.
    TVariant held{IInterfacePtr(surface)};
    EXPECT_EQ(VarSupports<ISurface>(held), surface);
    EXPECT_FALSE(VarSupports<IWidget>(held));
    // A variant holding text or null gives an empty pointer, not an exception.
    EXPECT_FALSE(VarSupports<ISurface>(TVariant("text")));
    EXPECT_FALSE(VarSupports<ISurface>(TVariant::Null()));
}

TEST(NeighbourServices, RoundingToPixelsSaturatesAndNeverFails)
{
    // Ties go to the even neighbour: 100.5 gives 100, while 101.5 gives 102.
    EXPECT_EQ(RoundHalfEven32(100.5), 100);
    EXPECT_EQ(RoundHalfEven32(101.5), 102);
    EXPECT_EQ(RoundHalfEven32(-2.5), -2);
    EXPECT_EQ(RoundHalfEven32(std::nan("")), 0);
    // A plain cast of a value outside the int32 range is undefined in C++, hence the clamping.
    EXPECT_EQ(RoundHalfEven32(1e300), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(RoundHalfEven32(-1e300), std::numeric_limits<std::int32_t>::min());
    // Truncation goes toward zero; a floor would give -8.
    EXPECT_EQ(TruncSaturate32(-7.9), -7);
    EXPECT_EQ(TruncSaturate32(std::numeric_limits<double>::infinity()), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(TruncSaturate32(std::nan("")), 0);
    // Sums and differences of positions and sizes saturate at the limits that hostile anchors reach.
    constexpr std::int32_t max = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t min = std::numeric_limits<std::int32_t>::min();
    EXPECT_EQ(AddSaturate32(max, 120), max);
    EXPECT_EQ(AddSaturate32(min, -1), min);
    // The limits are one apart in magnitude, so 2147483647 - 2147483648 is -1, which fits and must
    // not be clamped.
    EXPECT_EQ(AddSaturate32(max, min), -1);
    EXPECT_EQ(SubSaturate32(min, 1), min);
    // The exact result, 2147483648, is one above the maximum.
    EXPECT_EQ(SubSaturate32(0, min), max);
    EXPECT_EQ(SubSaturate32(-5, 7), -12);
}

}  // namespace
