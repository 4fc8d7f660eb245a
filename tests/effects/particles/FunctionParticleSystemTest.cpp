// Function-driven particles: creation by the "Create" sub-function (at once, by rate, in steps),
// commands, removal of dead particles, drawing by copy and by colour fill, bounds, named values,
// the picture slot of the Monte-Carlo function kind, short parameter spaces, and no allocation
// in an update without births or deaths.
#include "tests/widgetsupport/WidgetHarness.h"

#include "tests/support/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "effects/EffectClasses.h"
#include "effects/particles/FunctionParticleSystem.h"
#include "foundation/objects/Params.h"
#include "functions/FunctionKinds.h"

namespace {

std::string Def(const char* name, int col, int row, double value = 0, bool isStatic = true,
                const char* outName = nullptr)
{
    std::string text = std::string("<paramdef name=\"") + name + "\" col=\"" + std::to_string(col) + "\" row=\"" +
                       std::to_string(row) + "\"";
    if (isStatic)
        text += " static=\"yes\" value=\"" + std::to_string(value) + "\"";
    if (outName)
        text += std::string(" outname=\"") + outName + "\"";
    return text + "/>";
}

// The particle's space: outputs dead, x, y, image, red, green, blue, alpha (255); inputs age,
// idx, total, vx, img.
std::string ParticleSpace()
{
    return "<paramspace><paramdefs>" + Def("dead", 0, 0) + Def("x", 0, 1) + Def("y", 0, 2) + Def("image", 0, 3) +
           Def("red", 0, 4, 255) + Def("green", 0, 5) + Def("blue", 0, 6) + Def("alpha", 0, 7, 255) +
           Def("age", 1, 0) + Def("idx", 1, 1) + Def("total", 1, 2) + Def("vx", 1, 3) + Def("img", 1, 4) +
           "</paramdefs></paramspace>";
}

// A complex function "f" (input "time", named "speed") with "Create" (rate `count`, outputs
// age, idx, total, vx, img from the expression) and "Update" (inputs as the particle's, outputs
// as the particle's, from the expression).
std::string Function(const std::string& count, const std::string& create, const std::string& update,
                     const std::string& more = "")
{
    return R"(<function type="function_complex" name="f"><paramspace><paramdefs>)" + Def("time", 1, 0) +
           Def("speed", 2, 0) + R"(</paramdefs></paramspace><functions>
<function type="function_eval" name="Create"><paramspace><paramdefs>)" +
           Def("c_age", 0, 0) + Def("c_idx", 0, 1) + Def("c_total", 0, 2) + Def("c_vx", 0, 3) + Def("c_img", 0, 4) +
           Def("count", 2, 0, std::stod(count)) + Def("index", 2, 1) + Def("total_index", 2, 2) +
           Def("speed", 2, 3, 0, false, "speed") + "</paramdefs></paramspace><expression>" + create +
           R"(</expression></function>
<function type="function_eval" name="Update"><paramspace><paramdefs>)" +
           Def("u_age", 1, 0) + Def("u_idx", 1, 1) + Def("u_total", 1, 2) + Def("u_vx", 1, 3) + Def("u_img", 1, 4) +
           Def("dead", 0, 0) + Def("x", 0, 1) + Def("y", 0, 2) + Def("image", 0, 3) + Def("red", 0, 4, 255) +
           Def("green", 0, 5) + Def("blue", 0, 6) + Def("alpha", 0, 7, 255) + "</paramdefs></paramspace><expression>" +
           update + "</expression></function>" + more + "</functions></function>";
}

const char* kBoxWidgets = R"(<widget type="test_box" name="r" width="4" height="4" color="$FFFF0000"/>
<widget type="test_box" name="g" width="4" height="4" color="$FF00FF00"/>
<widget type="test_box" name="b" width="6" height="2" color="$FF0000FF"/>)";

class FunctionParticles : public TWidgetTest {
protected:
    void SetUp() override
    {
        TWidgetTest::SetUp();
        RegisterEffectClasses();
    }
    std::shared_ptr<TFunctionParticleSystem> Load(const std::string& attrs, const std::string& function,
                                                  const std::string& children = kBoxWidgets,
                                                  const std::string& space = ParticleSpace())
    {
        std::string xml = R"(<widget type="group_widget" name="root" visible="yes"><widgets>
<widget type="function_particle_system" name="ps" visible="yes" )" +
                          attrs + "><widgets>" + children + "</widgets>" + space + function +
                          "</widget></widgets></widget>";
        EXPECT_TRUE(H->Load(xml)) << xml;
        return H->WidgetAs<TFunctionParticleSystem>("ps");
    }
    static float Cell(const TFunctionParticleSystem& ps, std::size_t i, int col, int row)
    {
        return ReadCell(ps.GetParticles().at(i).Values, col, row);
    }
    static std::shared_ptr<IParamCollection> Params(std::initializer_list<std::pair<const char*, TVariant>> values)
    {
        auto params = TAbstractObject::Create<TParamCollection>();
        for (const auto& [name, value] : values)
            params->Replace(name, value);
        return params;
    }
};

const char* kIndexes = "c_idx := index\nc_total := total_index";
const char* kStill = "x := 20\ny := 20";

TEST_F(FunctionParticles, TheInitialBatchWaitsForTimeZeroAndAdvancesWithItsUpdate)
{
    auto ps = Load(R"(init_creation_count="10" currenttime="-500")", Function("0", kIndexes, kStill));
    ASSERT_TRUE(ps);
    ASSERT_EQ(ps->GetCurrentTime(), -500);
    ps->IWidgetUpdate(250);
    EXPECT_EQ(ps->GetParticleCount(), 0);
    ps->IWidgetUpdate(250);
    ASSERT_EQ(ps->GetParticleCount(), 10);
    for (std::size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(Cell(*ps, i, 1, 1), static_cast<float>(i)) << "index";
        EXPECT_EQ(Cell(*ps, i, 1, 2), 10.0f) << "total_index";
        EXPECT_EQ(Cell(*ps, i, 1, 0), 250.0f) << "advanced by the update that made it";
    }
    ps->IWidgetUpdate(250);
    EXPECT_EQ(ps->GetParticleCount(), 10) << "only once";
}

TEST_F(FunctionParticles, TheRateCarriesItsFractionAndANegativeRateNeverEmits)
{
    auto ps = Load("", Function("2.5", kIndexes, kStill));
    std::vector<int> counts;
    for (int i = 0; i < 8; ++i) {
        ps->IWidgetUpdate(100);
        counts.push_back(ps->GetParticleCount());
    }
    EXPECT_EQ(counts, (std::vector<int>{0, 0, 0, 1, 1, 1, 1, 2}));

    auto none = Load("", Function("-40", kIndexes, kStill));
    for (int i = 0; i < 20; ++i)
        none->IWidgetUpdate(100);
    EXPECT_EQ(none->GetParticleCount(), 0);
}

TEST_F(FunctionParticles, StepsBeforeTimeZeroEmitNothingAndTheFirstIsShortened)
{
    auto ps = Load(R"(delta_step="40" currenttime="-100")", Function("100", kIndexes, kStill));
    std::vector<int> counts;
    for (int i = 0; i < 4; ++i) {
        ps->IWidgetUpdate(40);
        counts.push_back(ps->GetParticleCount());
    }
    EXPECT_EQ(counts, (std::vector<int>{0, 0, 2, 6})) << "steps at -60 and -20 skipped; 20 ms, then 40 ms";
    EXPECT_EQ(ps->GetCurrentTime(), 60);
}

TEST_F(FunctionParticles, CommandsCreateWithNamedCellsAndClearAtOnce)
{
    auto ps = Load("", Function("0", kIndexes, "x := 20 + u_vx\ny := 30"));
    H->SetRepaintCheck(true);
    H->Frame(0);
    ps->ExecuteCommand(WC_AddParticles, Params({{"vx", TVariant(50)}, {"unknown", TVariant(1)}, {"IMG", TVariant(1)}}));
    ASSERT_EQ(ps->GetParticleCount(), 1);
    EXPECT_EQ(Cell(*ps, 0, 1, 3), 50.0f);
    EXPECT_EQ(Cell(*ps, 0, 1, 4), 1.0f) << "names compare without regard to case";
    EXPECT_EQ(Cell(*ps, 0, 0, 1), 70.0f) << "the zero-time update ran";
    H->Frame(10);
    EXPECT_EQ(H->Pixel(70, 30), 0xFFFF0000u) << "the fill colour (red 255) through the first picture";

    EXPECT_THROW(ps->ExecuteCommand(WC_AddParticles, Params({{"vx", TVariant(std::string("fast"))}})), EConvertError);
    EXPECT_EQ(ps->GetParticleCount(), 1) << "nothing is created";

    ps->ExecuteCommand(WC_ClearParticles, nullptr);
    EXPECT_EQ(ps->GetPropertyValue("count").AsInteger(), 0);
    H->Frame(10);  // the repaint check fails unless the old area was reported by the command
}

TEST_F(FunctionParticles, AParticleBornDeadIsNeverDrawn)
{
    auto ps = Load("", Function("1000", kIndexes, "dead := 1\nx := 20\ny := 20"));
    const std::uint32_t background = H->Pixel(20, 20);
    H->Frame(50);
    EXPECT_EQ(ps->GetParticleCount(), 0);
    EXPECT_EQ(H->Pixel(20, 20), background);
}

TEST_F(FunctionParticles, CopyModeScalesTheLevelByTheAlpha)
{
    auto ps = Load(R"(drawmode="copyrect")", Function("0", kIndexes, kStill),
                   R"(<widget type="test_box" name="p" width="4" height="4" color="$FF204060"/>)");
    H->Frame(0);
    const TRGBQuad background = ColorFromARGB(H->Pixel(20, 20));
    ps->ExecuteCommand(WC_AddParticles, nullptr);
    H->Frame(0);
    ISurfacePtr image = TestResources::SolidSurface(4, 4, 0xFF204060);
    std::uint32_t want[2];
    for (int i = 0; i < 2; ++i) {
        auto reference = std::make_shared<TSurface>();
        reference->SetSize(1, 1);
        reference->SetPixel(0, 0, background);
        reference->CopyRect(image, TRect{0, 0, 1, 1}, TRect{0, 0, 1, 1}, i == 0 ? 254 : 255, bm_Normal);
        want[i] = ColorToARGB(reference->GetPixel(0, 0));
    }
    ASSERT_NE(want[0], want[1]);
    EXPECT_EQ(H->Pixel(20, 20), want[0]) << "(255 * 255) shr 8 = 254";
}

TEST_F(FunctionParticles, TheImageIndexIsTruncatedAndOnePastTheEndDrawsNothing)
{
    auto ps = Load(R"(anchor_left="10" anchor_top="5")", Function("0", kIndexes, "x := 20\ny := 20\nimage := u_img"));
    H->Frame(0);
    struct TCase {
        double img;
        std::uint32_t color;  // 0: nothing drawn
        TRect bound;
    };
    const TCase cases[] = {
        {2.7, 0xFFFF0000, TRect{27, 24, 33, 26}},  // the third picture, 6 x 2, filled red
        {-0.5, 0xFFFF0000, TRect{28, 23, 32, 27}},
        {3.0, 0, TRect{9, 4, 9, 4}},  // no picture and no child: no bounds, only the anchor shift
    };
    for (const TCase& c : cases) {
        ps->ExecuteCommand(WC_ClearParticles, nullptr);
        H->Frame(0);
        const std::uint32_t background = H->Pixel(30, 25);
        ps->ExecuteCommand(WC_AddParticles, Params({{"img", TVariant(c.img)}}));
        H->Frame(0);
        EXPECT_EQ(H->Pixel(30, 25), c.color ? c.color : background) << c.img;
        TRect bound;
        ps->GetBoundRect(bound);
        EXPECT_EQ(bound, c.bound) << c.img;
    }
}

TEST_F(FunctionParticles, PicturesThatAreNotStaticFollowTheChild)
{
    for (bool isStatic : {true, false}) {
        auto ps = Load(std::string("drawmode=\"copyrect\" static_images=\"") + (isStatic ? "yes" : "no") + "\"",
                       Function("0", kIndexes, kStill),
                       R"(<widget type="test_box" name="p" width="4" height="4" color="$FF00FF00"/>)");
        ps->SetTransparentLevel(255);
        ps->ExecuteCommand(WC_AddParticles, nullptr);
        H->Frame(0);
        H->WidgetAs<TTestBoxWidget>("ps/p")->SetColor(0xFF0000FF);
        H->Root()->Draw(H->Host->GetScreen(), 0, 0);
        const std::uint32_t pixel = H->Pixel(20, 20);
        EXPECT_EQ((pixel & 0xFF) > 0x80, !isStatic) << (isStatic ? "static: still green" : "taken at every draw: blue");
    }
}

TEST_F(FunctionParticles, PropertiesReachTheFunctionAsNamedValues)
{
    auto ps = Load("", Function("0", "c_vx := speed", kStill));
    ps->SetPropertyValue("speed", TVariant(3));
    EXPECT_EQ(ps->GetParticleFunction()->GetNamedParamValue("speed"), 3.0f);
    ps->SetPropertyValue("speed", TVariant(std::string("fast")));
    EXPECT_EQ(ps->GetParticleFunction()->GetNamedParamValue("speed"), 3.0f) << "no number: unchanged";
    ps->SetPropertyValue("delta_step", TVariant(25));
    EXPECT_EQ(ps->GetDeltaStep(), 25);
    EXPECT_EQ(ps->GetPropertyValue("delta_step").AsInteger(), 25);
    ps->ExecuteCommand(WC_AddParticles, nullptr);
    EXPECT_EQ(Cell(*ps, 0, 1, 3), 3.0f) << "\"Create\" reads its parent's named value";
}

TEST_F(FunctionParticles, TheSamplerGetsThePictureAndItIsLetGo)
{
    const std::string sampler = R"(<function type="function_montecarlo" name="Sampler"/>)";
    std::weak_ptr<ISurface> first, second;
    {
        auto ps = Load("", Function("0", kIndexes, kStill, sampler),
                       std::string(kBoxWidgets) + R"(<widget type="test_box" name="src" width="3" height="3"/>)");
        auto function = std::dynamic_pointer_cast<TMonteCarloFunction>(
            ps->GetParticleFunction()->GetSubFunctions()->GetItemsK("Sampler"));
        ASSERT_TRUE(function);
        ISurfacePtr picture = TestResources::SolidSurface(2, 2, 0xFFFFFFFF);
        first = picture;
        ps->SetPropertyValue("surface", TVariant(IInterfacePtr(picture)));
        picture.reset();
        ASSERT_FALSE(first.expired()) << "held by the system";
        EXPECT_EQ(function->GetPicture(), first.lock());

        ps->SetPropertyValue("widget", TVariant(IInterfacePtr(H->Widget("ps/src"))));
        EXPECT_TRUE(first.expired()) << "let go on replacement";
        second = function->GetPicture();
        ASSERT_FALSE(second.expired());
        EXPECT_EQ(second.lock()->GetWidth(), 3);

        ps->SetPropertyValue("widget", TVariant(std::string("src")));
        EXPECT_FALSE(second.expired()) << "a text is no widget: nothing changes";
        ps.reset();
        H.reset();
    }
    EXPECT_TRUE(second.expired()) << "let go when the system goes";
}

TEST_F(FunctionParticles, ShortParameterSpacesRunWithoutACrash)
{
    const std::string shortOutputs = "<paramspace><paramdefs>" + Def("dead", 0, 0) + Def("x", 0, 1) +
                                     Def("age", 1, 0) + "</paramdefs></paramspace>";
    const std::string noInputs = "<paramspace><paramdefs>" + Def("dead", 0, 0) + Def("x", 0, 1) + Def("y", 0, 2) +
                                 Def("image", 0, 3) + "</paramdefs></paramspace>";
    for (const std::string& space : {shortOutputs, noInputs, std::string()}) {
        auto ps = Load("", Function("200", kIndexes, "x := 20\ny := 20\nimage := 0"), kBoxWidgets, space);
        H->Frames(5, 20);
        ps->ExecuteCommand(WC_AddParticles, Params({{"x", TVariant(4)}}));
        H->Frames(2, 20);
        EXPECT_EQ(ps->GetParticleCount(), 29) << "4 a frame for 7 frames and one by command: none dies";
    }
}

TEST_F(FunctionParticles, UpdatesWithoutBirthsOrDeathsAllocateNothing)
{
    auto ps = Load(R"(init_creation_count="1000")",
                   Function("0", kIndexes, "x := u_vx + u_age * 0.01\ny := u_age * 0.02\nalpha := 255 - u_age * 0.001"),
                   "");
    ps->IWidgetUpdate(1);
    ASSERT_EQ(ps->GetParticleCount(), 1000);
    const long before = g_testAllocations.load();
    for (int i = 0; i < 100; ++i)
        ps->IWidgetUpdate(16);
    EXPECT_EQ(g_testAllocations.load() - before, 0);
    EXPECT_EQ(ps->GetParticleCount(), 1000);
}

// The pool's matrices keep a cell shared with an outer space shared, and put their own cells side
// by side at the offsets the pool gives; a reused matrix starts again from the space's values.
TEST(MatrixPool, OwnCellsLieInOneBlockAndSharedCellsStayShared)
{
    auto outer = TAbstractObject::Create<TParamSpace>();
    outer->AddParamDef("a", 0, 0, true, "", 5.0f);
    outer->Init(nullptr);
    auto inner = TAbstractObject::Create<TParamSpace>();
    inner->AddParamDef("x", 0, 0, true, "", 1.0f);
    inner->AddParamDef("y", 0, 1, false, "a", 0.0f);
    inner->AddParamDef("z", 1, 0, true, "", 3.0f);
    inner->Init(outer);

    TMatrixPool pool;
    EXPECT_FALSE(pool.AllCellsOwn(*inner));
    EXPECT_EQ(pool.CellOffset(*inner, 0, 1), TMatrixPool::kSharedCell);
    EXPECT_EQ(pool.CellOffset(*inner, 5, 0), TMatrixPool::kNoCell);
    float* cells = nullptr;
    TFloatMatrix m = pool.Take(*inner, &cells);
    ASSERT_NE(cells, nullptr);
    EXPECT_EQ(MatrixCell(m, 0, 1), MatrixCell(outer->GetMatrix(), 0, 0)) << "the outer space's own cell";
    EXPECT_EQ(MatrixCell(m, 0, 0), cells + pool.CellOffset(*inner, 0, 0));
    EXPECT_EQ(MatrixCell(m, 1, 0), cells + pool.CellOffset(*inner, 1, 0));
    EXPECT_EQ(ReadCell(m, 0, 0), 1.0f);
    EXPECT_EQ(ReadCell(m, 1, 0), 3.0f);
    EXPECT_EQ(ReadCell(m, 0, 1), 5.0f);

    WriteCell(m, 1, 0, 42.0f);
    pool.Give(std::move(m));
    float* again = nullptr;
    TFloatMatrix reused = pool.Take(*inner, &again);
    EXPECT_EQ(again, cells) << "the same block";
    EXPECT_EQ(ReadCell(reused, 1, 0), 3.0f);
    inner->Done();
    outer->Done();
}

}  // namespace
