// Property writes whose conversion error reaches the writer: the rectangle's "color", the repaint
// flag of a transform widget that adds no properties of its own, and the stochastic system's eight
// numbers. Kinds that swallow every error, the other properties and writes through a path discard
// it; a write through aliases ends at the alias that raises; the data's writers (here a flash scenario of a loaded tree) report it and go on.
#include "tests/effects/EffectTestSupport.h"

#include <string>

#include "effects/particles/StochasticParticleSystem.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/core/Error.h"

namespace {

using PropertyWriteErrors = TEffectTest;

TEST_F(PropertyWriteErrors, AConversionErrorReachesTheWriterOnlyWhereTheKindPassesItOn)
{
    const struct {
        const char* type;
        const char* property;
        TVariant bad;
        bool raises;
    } rows[] = {
        {"rect_widget", "color", TVariant::Null(), true},
        {"masked_widget", "need_to_repaint", TVariant("yes"), true},
        {"stochastic_particle_system", "direction", TVariant("north"), true},
        {"stochastic_particle_system", "spread", TVariant("wide"), true},
        {"stochastic_particle_system", "speed_min", TVariant("fast"), true},
        {"stochastic_particle_system", "speed_max", TVariant("faster"), true},
        {"stochastic_particle_system", "lifetime_min", TVariant("short"), true},
        {"stochastic_particle_system", "lifetime_max", TVariant(1e12), true},
        {"stochastic_particle_system", "gravity_min", TVariant("low"), true},
        {"stochastic_particle_system", "gravity_max", TVariant::Null(), true},
        // Discarded: the kinds that swallow every error, and the properties of the bases.
        {"mask_widget", "need_to_repaint", TVariant("yes"), false},
        {"zoom_widget", "need_to_repaint", TVariant("yes"), false},
        {"montecarlo_particle_system", "speed_min", TVariant("fast"), false},
        {"stochastic_particle_system", "emission_count", TVariant("many"), false},
        {"rect_widget", "transparentlevel", TVariant("opaque"), false},
        {"rect_widget", "visible", TVariant("yes"), false},
    };
    for (const auto& row : rows) {
        const std::string what = std::string(row.type) + " " + row.property + " := " + VarToStr(row.bad);
        SCOPED_TRACE(what);
        ASSERT_TRUE(H->Load(Tree(std::string(R"(<widget type=")") + row.type +
                                 R"(" name="w" visible="yes" width="8" height="8"/>)")));
        const IWidgetPtr widget = H->Widget("w");
        ASSERT_TRUE(widget);
        const std::string before = VarToStr(widget->GetPropertyValue(row.property));
        Diagnostics::TCapture capture;
        if (row.raises) {
            try {
                widget->SetPropertyValue(row.property, row.bad);
                ADD_FAILURE() << "no error reached the writer";
            } catch (const EConvertError& error) {
                EXPECT_NE(std::string(error.what()).find("root/w': property \"" + std::string(row.property) + "\""),
                          std::string::npos)
                    << error.what();
            }
        } else {
            EXPECT_NO_THROW(widget->SetPropertyValue(row.property, row.bad));
        }
        EXPECT_EQ(VarToStr(widget->GetPropertyValue(row.property)), before) << "the property keeps its value";
        EXPECT_EQ(capture.Count(), 0) << capture.Text();
        // Through a path the owner's write discards it, with a line naming the property.
        EXPECT_NO_THROW(H->Root()->SetPropertyValue(std::string("w/") + row.property, row.bad));
        EXPECT_EQ(VarToStr(widget->GetPropertyValue(row.property)), before);
        EXPECT_EQ(capture.Count(), row.raises ? 1 : 0) << capture.Text();
        if (row.raises) {
            EXPECT_TRUE(capture.Contains("w/" + std::string(row.property))) << capture.Text();
        }
    }
}

// A write through an alias list runs the aliases in order inside the write's handler: the one that
// raises ends it there, reported once; the aliases before it keep what they got, the ones after it
// are not written, and nothing reaches the writer.
TEST_F(PropertyWriteErrors, AnAliasWhoseWriteRaisesEndsTheWriteOfTheAliasesAfterIt)
{
    ASSERT_TRUE(H->Load(Tree(R"(<widget type="rect_widget" name="w" visible="yes" width="8" height="8"
        extraparams="\before=a\after=b" aliases="\all=before,color,after"/>)")));
    const IWidgetPtr widget = H->Widget("w");
    ASSERT_TRUE(widget);
    const std::string color = VarToStr(widget->GetPropertyValue("color"));
    Diagnostics::TCapture capture;
    EXPECT_NO_THROW(widget->SetPropertyValue("all", TVariant::Null()));
    EXPECT_TRUE(widget->GetPropertyValue("before").IsNull());
    EXPECT_EQ(VarToStr(widget->GetPropertyValue("color")), color);
    EXPECT_EQ(VarToStr(widget->GetPropertyValue("after")), "b");
    EXPECT_EQ(capture.Count(), 1) << capture.Text();
    EXPECT_TRUE(capture.Contains("root/w': writing 'color' discarded")) << capture.Text();
    // A value every alias takes reaches them all.
    widget->SetPropertyValue("all", TVariant(std::int32_t(0x7F102030)));
    EXPECT_EQ(widget->GetPropertyValue("before").AsInteger(), 0x7F102030);
    EXPECT_EQ(widget->GetPropertyValue("after").AsInteger(), 0x7F102030);
    EXPECT_EQ(capture.Count(), 1) << capture.Text();
}

// A flash scenario of a loaded tree writes a text the particle system's "speed_min" does not take:
// nothing escapes the frame, the line names the node and the property, the other end value is set
// and the node's next list still runs.
TEST_F(PropertyWriteErrors, ABadValueInALoadedTreeIsReportedAndTheTimelineGoesOn)
{
    ASSERT_TRUE(H->Load(Tree(R"(
        <widget type="stochastic_particle_system" name="ps" visible="yes" speed_min="15" speed_max="20"><widgets>
          <widget type="test_box" name="shape" width="4" height="4"/></widgets></widget>
        <widget type="flash_scenario" name="set" linked_widget_name="ps" properties="speed_min;speed_max"
                value="str:fast;str:40" duration="0" next="after"/>
        <widget type="test_box" name="after" visible="no" paused="yes" width="4" height="4"/>)")));
    Diagnostics::TCapture capture;
    for (int i = 0; i < 3; ++i)
        ASSERT_NO_THROW(H->Frame(20));
    const auto ps = H->WidgetAs<TStochasticParticleSystem>("ps");
    EXPECT_EQ(ps->GetSpeedMin(), 15);
    EXPECT_EQ(ps->GetSpeedMax(), 40);
    EXPECT_TRUE(H->Widget("after")->GetVisible());
    EXPECT_EQ(capture.Count(), 1) << capture.Text();
    EXPECT_TRUE(capture.Contains("flash scenario '")) << capture.Text();
    EXPECT_TRUE(capture.Contains("root/set'")) << capture.Text();
    EXPECT_TRUE(capture.Contains("root/ps': property \"speed_min\"")) << capture.Text();
}

// An attached function whose output the system's "lifetime_max" does not take (beyond 32 bits): one
// line for the widget however many frames run, and the property keeps its value.
TEST_F(PropertyWriteErrors, AFunctionOutputThePropertyDoesNotTakeIsReportedOnce)
{
    Diagnostics::TCapture capture;
    ASSERT_TRUE(H->Load(Tree(R"(
        <widget type="stochastic_particle_system" name="ps" visible="yes" lifetime_max="5000" extraparams="\huge=1e12">
          <widgets><widget type="test_box" name="shape" width="4" height="4"/></widgets>
          <function_widget type="function_sum"><paramspace><paramdefs>
            <paramdef name="lifetime_max" col="0" row="0" static="yes"/>
            <paramdef name="huge" col="1" row="0" static="yes"/>
          </paramdefs></paramspace></function_widget>
        </widget>)")));
    for (int i = 0; i < 3; ++i)
        ASSERT_NO_THROW(H->Frame(20));
    EXPECT_EQ(H->WidgetAs<TStochasticParticleSystem>("ps")->GetLifetimeMax(), 5000);
    EXPECT_EQ(capture.Count(), 1) << capture.Text();
    EXPECT_TRUE(capture.Contains("root/ps': property \"lifetime_max\"")) << capture.Text();
}

}  // namespace
