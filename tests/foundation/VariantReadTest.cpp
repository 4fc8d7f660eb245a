// Reading values that may not convert: defaults without a line for missing values, one line per
// place for a value that does not convert.
#include <gtest/gtest.h>

#include "foundation/core/Diagnostics.h"
#include "foundation/core/VariantRead.h"

TEST(VariantRead, MissingValuesTakeTheDefaultQuietlyAndBadOnesAreReportedOncePerPlace)
{
    Diagnostics::TCapture capture;
    EXPECT_EQ(VariantRead::Int(TVariant(), 7, "test: empty"), 7);
    EXPECT_EQ(VariantRead::Int(TVariant::Null(), 7, "test: null"), 7);
    EXPECT_EQ(VariantRead::Int(TVariant("12"), 7, "test: text number"), 12);
    EXPECT_DOUBLE_EQ(VariantRead::Double(TVariant(2.5), 0.0, "test: double"), 2.5);
    EXPECT_TRUE(VariantRead::Bool(TVariant(true), false, "test: bool"));
    EXPECT_EQ(VariantRead::Text(TVariant(std::int32_t{5}), "test: text"), "5");
    EXPECT_EQ(capture.Count(), 0) << capture.Text();

    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(VariantRead::Int(TVariant("pear"), 7, "widget 'w': property \"size\""), 7);
    EXPECT_EQ(capture.Count(), 1) << "one line for the place, however often it is read";
    EXPECT_NE(capture.Text().find("widget 'w': property \"size\""), std::string::npos) << capture.Text();
    EXPECT_FALSE(VariantRead::Double(TVariant("pear"), "test: another place").has_value());
    EXPECT_EQ(capture.Count(), 2);
}
