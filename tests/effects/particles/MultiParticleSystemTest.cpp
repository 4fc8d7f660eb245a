// Particle types and the multi-type system: the tree of types and particles, emission under
// parents with a shared remainder, dying parents that wait for their descendants, commands,
// picture indexes, afterglow trails, bounds, time steps and named values.
#include "tests/widgetsupport/WidgetHarness.h"

#include "tests/support/AllocationCounter.h"

#include <cstdlib>
#include <string>

#include "foundation/core/Diagnostics.h"
#include "effects/EffectClasses.h"
#include "effects/particles/MultiParticleSystem.h"
#include "foundation/objects/ObjectLoading.h"
#include "foundation/objects/Params.h"
#include "tests/support/MemoryHierStorage.h"

namespace {

// Builds one "paramdef" element; `col` and `row` are the cell's address, the same pair the tests
// later pass to ReadCell. `value` goes through std::to_string, so 255 is written as "255.000000".
std::string CellDef(const std::string& name, int col, int row, double value = 0, const char* outName = nullptr)
{
    std::string text = "<paramdef name=\"" + name + "\" col=\"" + std::to_string(col) + "\" row=\"" +
                       std::to_string(row) + "\" static=\"yes\" value=\"" + std::to_string(value) + "\"";
    // The attribute is left out for a null `outName`. In these definitions just "px" has one: it
    // names the parent's cell "o_x".
    if (outName)
        text += std::string(" outname=\"") + outName + "\"";
    return text + "/>";
}

// The position here is the row in column 0, in both Space and Functions. The two loops also give
// rows 4 (red) and 7 (alpha) their 255 by index, so a reordering must change those numbers too.
const char* const kOutputs[] = {"dead", "x", "y", "image", "red", "green", "blue", "alpha", "tx", "ty", "density"};

// Outputs dead ... density (alpha and red 255), inputs age, a, b.
std::string Space(int outputs = 11)
{
    std::string defs;
    // The first `outputs` names are written, from "dead" on, each with the prefix "o_". With 1,
    // the space keeps just "o_dead", which is how a test makes a type that lacks outputs.
    for (int i = 0; i < outputs; ++i)
        defs += CellDef(std::string("o_") + kOutputs[i], 0, i, i == 4 || i == 7 ? 255 : 0);
    return "<paramspace><paramdefs>" + defs + CellDef("age", 1, 0) + CellDef("a", 1, 1) + CellDef("b", 1, 2) +
           "</paramdefs></paramspace>";
}

// "Create" (rate `count`; input "px" reads the parent's "o_x"; outputs age, a, b) and "Update"
// (inputs age, a, b; the outputs), each an expression over those names.
std::string Functions(double count, const std::string& create, const std::string& update)
{
    // Unlike Space, this list has no prefix and no shorter form: "Update" has all 11 outputs
    // whatever the space of the type holds.
    std::string outputs;
    for (int i = 0; i < 11; ++i)
        outputs += CellDef(kOutputs[i], 0, i, i == 4 || i == 7 ? 255 : 0);
    // In "Create" column 0 holds the results, column 1 the value from the parent, and column 2 the
    // parameters; "v" is the free one that commands set by name. An empty `create` or `update` is
    // replaced by a harmless assignment, so the expression element has text in every case.
    return R"(<function type="function_complex" name="f"><paramspace><paramdefs>)" + CellDef("time", 1, 0) +
           CellDef("delta_step", 2, 0) + R"(</paramdefs></paramspace><functions>
<function type="function_eval" name="Create"><paramspace><paramdefs>)" +
           CellDef("c_age", 0, 0) + CellDef("c_a", 0, 1) + CellDef("c_b", 0, 2) + CellDef("px", 1, 0, 0, "o_x") +
           CellDef("count", 2, 0, count) + CellDef("index", 2, 1) + CellDef("total_index", 2, 2) + CellDef("v", 2, 3) +
           "</paramdefs></paramspace><expression>" + (create.empty() ? "c_age := 0" : create) +
           R"(</expression></function>
<function type="function_eval" name="Update"><paramspace><paramdefs>)" +
           CellDef("u_age", 1, 0) + CellDef("u_a", 1, 1) + CellDef("u_b", 1, 2) + outputs + "</paramdefs></paramspace><expression>" +
           (update.empty() ? "x := 0" : update) + "</expression></function></functions></function>";
}

// `nested` is inserted as it stands after the functions, so the caller wraps it in
// "particle_types" itself. `outputs` shortens the parameter space alone.
std::string Type(const std::string& name, const std::string& attrs, double count, const std::string& create,
                 const std::string& update, const std::string& nested = "", int outputs = 11)
{
    return "<particle_type name=\"" + name + "\" " + attrs + ">" + Space(outputs) + Functions(count, create, update) +
           nested + "</particle_type>";
}

// The widths are 2, 4, 6, 8 and 10, so the width of a drawn particle tells its picture: index i is
// 2 * (i + 1) wide.
const char* kBoxes = R"(<widgets><widget type="test_box" name="b0" width="2" height="2" color="$FFFFFFFF"/>
<widget type="test_box" name="b1" width="4" height="4" color="$FFFFFFFF"/>
<widget type="test_box" name="b2" width="6" height="6" color="$FFFFFFFF"/>
<widget type="test_box" name="b3" width="8" height="8" color="$FFFFFFFF"/>
<widget type="test_box" name="b4" width="10" height="10" color="$FFFFFFFF"/></widgets>)";

class MultiParticles : public TWidgetTest {
protected:
    // The effect classes must be registered before Load, whose XML asks for a
    // "multi_particle_system" by its type name.
    void SetUp() override
    {
        TWidgetTest::SetUp();
        RegisterEffectClasses();
    }
    // The root type has no image (index -1) and the nested types in "particle_types".
    std::shared_ptr<TMultiParticleSystem> Load(const std::string& attrs, const std::string& types,
                                               const std::string& rootCreate = "", double rootCount = 0)
    {
        // The root's "Update" is fixed to image -1, and its own boxes are the pictures that the
        // nested types pick from. With the default `rootCount` of 0, particles come from commands
        // or from the rates of the nested types.
        std::string xml = R"(<widget type="group_widget" name="root" visible="yes"><widgets>
<widget type="multi_particle_system" name="ps" visible="yes" )" +
                          attrs + ">" + kBoxes + Space() +
                          Functions(rootCount, rootCreate, "image := -1") + "<particle_types>" + types +
                          "</particle_types></widget></widgets></widget>";
        // EXPECT and not ASSERT, since a fatal assertion can't be used in a function that returns
        // a value. The XML is printed when loading fails.
        EXPECT_TRUE(H->Load(xml)) << xml;
        return H->WidgetAs<TMultiParticleSystem>("ps");
    }
    // Turns name and value pairs into the collection that a command takes; a name given twice
    // would go through Replace twice.
    static std::shared_ptr<IParamCollection> Params(std::initializer_list<std::pair<const char*, TVariant>> values)
    {
        auto params = TAbstractObject::Create<TParamCollection>();
        for (const auto& [name, value] : values)
            params->Replace(name, value);
        return params;
    }
    static std::int32_t Count(TMultiParticleSystem& ps) { return ps.GetPropertyValue("count").AsInteger(); }
    // Gives a reference into the type, so the caller has to keep the type alive while using it.
    // The cast is dereferenced at once: `type` must be a TParticleType.
    static const std::vector<IParticleTypePtr>& Nested(const IParticleTypePtr& type)
    {
        return std::dynamic_pointer_cast<TParticleType>(type)->GetParticleTypes();
    }
};

TEST_F(MultiParticles, AFreshSystemCountsNothingAndCountsAllDescendants)
{
    // Both rates are 0, so the numbers below come from the two explicit creations alone: 2 of "p",
    // then 3 of "q" under the first "p".
    auto ps = Load("", Type("p", "", 0, "", "image := -1", "<particle_types>" + Type("q", "", 0, "", "image := -1") +
                                                             "</particle_types>"));
    ASSERT_TRUE(ps);
    EXPECT_EQ(Count(*ps), 0);
    ps->ExecuteCommand(WC_AddParticles, Params({{"particles_count", TVariant(2)}}));
    TMultiParticle* first = ps->GetRootParticle()->SubParticles.at(0).get();
    // Creation goes through the type of the parent particle, which makes particles of its nested
    // type "q" below that parent.
    first->Type->CreateSubParticleWithParams(first, Params({{"particles_count", TVariant(3)}}));
    // The count goes down the whole tree: 2 children of the root and 3 grandchildren make 5. The
    // root particle itself is not counted.
    EXPECT_EQ(ps->GetRootType()->GetSubParticlesCount(ps->GetRootParticle()), 5);
    EXPECT_EQ(Count(*ps), 5);
}

TEST_F(MultiParticles, ADyingParentWaitsForItsLastDescendant)
{
    // Parents die at once (dead := 1) but carry one child each that dies at age 100.
    auto ps = Load("", Type("p", "", 0, "", "dead := 1\nimage := -1",
                            "<particle_types>" + Type("q", "", 0, "", "dead := if(u_age &gt; 99, 1, 0)\nimage := -1") +
                                "</particle_types>"));
    // Null parameters give one particle, as the count of 2 below shows: one parent and one child.
    ps->ExecuteCommand(WC_AddParticles, nullptr);
    TMultiParticle* parent = ps->GetRootParticle()->SubParticles.at(0).get();
    parent->Type->CreateSubParticleWithParams(parent, nullptr);
    ASSERT_EQ(Count(*ps), 2);
    // The child is now 50 old, and 50 > 99 is false, so it lives on and holds back its parent.
    ps->IWidgetUpdate(50);
    EXPECT_EQ(Count(*ps), 2) << "the parent wants to die but still has a child";
    // The child reaches age 100, past 99. Its removal has to come before the parent is judged, or
    // the parent would stay for one more update.
    ps->IWidgetUpdate(50);
    EXPECT_EQ(Count(*ps), 0) << "the child goes, and its parent in the same update";
}

TEST_F(MultiParticles, ATypeWithoutEnoughOutputsIsRemovedBeforeAnyDraw)
{
    // The space ends after "o_dead". At 1000 a second, 100 ms would otherwise bring about 100
    // particles, so a count of 0 can't come from a low rate.
    auto ps = Load("", Type("short", "", 1000, "", "", "", 1));
    ps->IWidgetUpdate(100);
    EXPECT_EQ(Count(*ps), 0);
}

TEST_F(MultiParticles, PictureIndexesRoundHalfToEven)
{
    // The command's "v" travels through "c_a" in "Create" to the particle's "a", and "Update"
    // reads it as "u_a" for the picture index. That lets one type try any index.
    auto ps = Load("", Type("p", "", 0, "c_a := v", "x := 50\ny := 50\nimage := u_a"));
    struct TCase {
        double index;
        std::int32_t width;  // 0: no picture
    };
    // 2.5 becomes 2, the box of width 6; rounding halves up would give 3 and width 8. 3.5 becomes
    // 4, width 10. -0.6 becomes -1, no picture, where cutting off the fraction would give picture
    // 0 and width 2.
    for (TCase c : {TCase{2.5, 6}, TCase{3.5, 10}, TCase{-0.6, 0}}) {
        // Without this the bounds would still cover the particle of the case before.
        ps->ExecuteCommand(WC_ClearParticles, nullptr);
        ps->ExecuteCommand(WC_AddParticles, Params({{"v", TVariant(c.index)}}));
        // An update of no time still runs "Update", which is needed to set position and image
        // before the bounds are read.
        ps->IWidgetUpdate(0);
        TRect bound;
        ps->GetBoundRect(bound);
        EXPECT_EQ(bound.Right - bound.Left, c.width) << c.index;
    }
}

TEST_F(MultiParticles, ANestedTypeTakesPicturesThatAreNotStaticAtEveryDraw)
{
    // The type brings its own widget list, so its image 0 is this box and not the first box of the
    // system.
    const std::string own = R"(<widgets><widget type="test_box" name="own" width="4" height="4"
                                 color="$FF00FF00"/></widgets>)";
    auto ps = Load("", R"(<particle_type name="p" use_local_images="yes" static_images="no" drawmode="copyrect"
                          transparentlevel="255">)" +
                           own + Space() + Functions(0, "", "x := 30\ny := 30\nimage := 0") + "</particle_type>");
    ps->ExecuteCommand(WC_AddParticles, nullptr);
    // The picture is 4 x 4 and centred on (30, 30), so it covers 28 to 31 both ways and the pixel
    // read next lies inside it.
    H->Frame(0);
    EXPECT_GT((H->Pixel(30, 30) >> 8) & 0xFF, 0xF0u) << "the nested type's own green picture";
}

TEST_F(MultiParticles, AfterglowDrawsFadingCopiesAlongTheTrail)
{
    auto ps = Load("", Type("p", R"(particlestyle="afterglow" drawmode="fillcolor")", 0, "",
                            "x := 20\ny := 20\nimage := 0\ntx := 30\nty := 0\ndensity := 0.2\nalpha := 240"));
    H->Frame(0);
    // Read while the system is still empty, at the pixel that the first copy will cover.
    const std::uint32_t background = H->Pixel(19, 19);
    ps->ExecuteCommand(WC_AddParticles, nullptr);
    H->Frame(0);
    // Copies at 0, 5, ... 30 with alphas 240, 200, 160, ... 0: the left column of each 2 x 2 copy
    // shows that copy alone, each nearer the background than the one before.
    const auto distance = [background](std::uint32_t pixel) {
        // Adds up the differences of the three colour channels; the shift stops before 24, so the
        // alpha byte plays no part.
        int sum = 0;
        for (int shift = 0; shift < 24; shift += 8)
            sum += std::abs(static_cast<int>((pixel >> shift) & 0xFF) - static_cast<int>((background >> shift) & 0xFF));
        return sum;
    };
    // Larger than the greatest possible distance, 3 * 255 = 765, so the first copy passes the
    // comparison.
    int previous = 1 << 20;
    for (int k = 0; k <= 5; ++k) {
        // A copy centred on 20 + 5k covers the columns 19 + 5k and 20 + 5k. Density 0.2 puts the
        // copies 5 pixels apart, which gives 6 steps over the 30 of the trail and an alpha loss of
        // 240 / 6 = 40 at each step.
        const int d = distance(H->Pixel(19 + 5 * k, 19));
        EXPECT_LT(d, previous) << "copy " << k << " is fainter";
        previous = d;
    }
    EXPECT_EQ(H->Pixel(49, 19), background) << "the last copy has alpha 0";
    TRect bound;
    ps->GetBoundRect(bound);
    // The bounds join the first copy and the end of the trail, 20 - 1 to 50 + 1 across, although
    // the last copy is invisible.
    EXPECT_EQ(bound, (TRect{19, 19, 51, 21}));

    // Negative "tx" and zero density: the bounds must grow to the left, and they still cover the
    // trail even though no copy is drawn.
    auto trail = Load("", Type("p", R"(particlestyle="afterglow")", 0, "",
                               "x := 20\ny := 20\nimage := 0\ntx := -12\nty := 8\ndensity := 0"));
    trail->ExecuteCommand(WC_AddParticles, nullptr);
    H->Frame(0);
    const std::uint32_t clear = H->Pixel(150, 140);  // never drawn on
    trail->GetBoundRect(bound);
    EXPECT_EQ(bound, (TRect{19 - 12, 19, 21, 21 + 8})) << "12 to the left and 8 down";
    EXPECT_EQ(H->Pixel(20, 20), clear) << "density 0 hides the particle";
}

TEST_F(MultiParticles, TheSharedRemainderPutsEverySubParticleUnderTheSecondParent)
{
    // 5 a second over a step of 100 ms is half a particle per parent. The remainder belongs to the
    // type and not to the parent: the first parent raises it to 0.5 and gets none, the second
    // raises it to 1 and gets the particle, at every step.
    auto ps = Load(R"(delta_step="100")", Type("p", "", 0, "", "image := -1",
                                              "<particle_types>" + Type("q", "", 5, "", "image := -1") +
                                                  "</particle_types>"));
    ps->ExecuteCommand(WC_AddParticles, Params({{"particles_count", TVariant(2)}}));
    for (int i = 0; i < 10; ++i)
        ps->IWidgetUpdate(100);
    const auto& parents = ps->GetRootParticle()->SubParticles;
    ASSERT_EQ(parents.size(), 2u);
    EXPECT_EQ(parents[0]->SubParticles.size(), 0u);
    // Ten steps can give at most about ten particles; 8 leaves room for a step or two that yields
    // none.
    EXPECT_GE(parents[1]->SubParticles.size(), 8u);
}

TEST_F(MultiParticles, EveryEmissionSetsTheBatchSizeAlsoWhenItIsEmpty)
{
    // 10 per second: 100 ms give a batch of 1, the next 50 ms a batch of 0, which "Create" sees too:
    // a particle the command makes afterwards reads "total_index" 0.
    auto ps = Load("", Type("q", "", 10, "c_a := total_index", "image := -1"));
    ps->IWidgetUpdate(100);
    // The reference stays in use across the update and the command below, so each size check sees
    // the current list.
    const auto& subs = ps->GetRootParticle()->SubParticles;
    ASSERT_EQ(subs.size(), 1u);
    // Cell (1, 1) is the particle's "a", which "Create" filled from "total_index".
    EXPECT_EQ(ReadCell(subs[0]->Values, 1, 1), 1.0f);
    ps->IWidgetUpdate(50);
    ASSERT_EQ(subs.size(), 1u);
    ps->ExecuteCommand(WC_AddParticles, Params({}));
    ASSERT_EQ(subs.size(), 2u);
    EXPECT_EQ(ReadCell(subs[1]->Values, 1, 1), 0.0f);
}

TEST_F(MultiParticles, CommandOneCreatesOfTheFirstTypeWithItsValues)
{
    // The capture must exist before Load, because the message about the second "FIRST" comes while
    // loading.
    Diagnostics::TCapture capture;
    auto ps = Load("", Type("first", "", 0, "c_a := v", "image := -1") + Type("FIRST", "", 0, "", "") +
                           Type("second", "", 0, "", ""));
    EXPECT_EQ(Nested(ps->GetRootType()).size(), 2u) << "one name (case ignored) loads once";
    EXPECT_TRUE(capture.Contains("'FIRST'")) << capture.Text();
    // No type is called "none", so the command falls back to the first type. The value 7 is set
    // once and must reach the "Create" of each of the three particles.
    ps->ExecuteCommand(WC_AddParticles, Params({{"particle_type", TVariant(std::string("none"))},
                                  {"particles_count", TVariant(3)},
                                  {"v", TVariant(7)}}));
    const auto& subs = ps->GetRootParticle()->SubParticles;
    ASSERT_EQ(subs.size(), 3u);
    for (const auto& sub : subs) {
        EXPECT_EQ(sub->Type, Nested(ps->GetRootType())[0].get());
        EXPECT_EQ(ReadCell(sub->Values, 1, 1), 7.0f) << "the value stays set for the later ones";
    }
    // The text doesn't convert to a number, and the error comes before a particle is made: the
    // size stays 3.
    EXPECT_THROW(ps->ExecuteCommand(WC_AddParticles, Params({{"v", TVariant(std::string("many"))}})), EConvertError);
    EXPECT_EQ(subs.size(), 3u);
}

TEST_F(MultiParticles, CommandTwoStartsOverAndReportsTheOldArea)
{
    // The root's own "Create" writes 9 into its "a", so the cell shows later that a new root
    // particle went through "Create" and isn't left blank.
    auto ps = Load("", Type("p", "", 0, "", "x := 30 + u_age\ny := 30\nimage := 1"), "c_a := 9");
    H->SetRepaintCheck(true);
    ps->ExecuteCommand(WC_AddParticles, Params({{"particles_count", TVariant(40)}}));
    // At age 10 the particles stand at x = 40 and are drawn there; that is the area the clear
    // command has to report.
    H->Frame(10);
    EXPECT_EQ(Count(*ps), 40);
    TMultiParticle* before = ps->GetRootParticle();
    ps->ExecuteCommand(WC_ClearParticles, nullptr);
    EXPECT_EQ(Count(*ps), 0);
    EXPECT_NE(ps->GetRootParticle(), nullptr);
    EXPECT_EQ(ReadCell(ps->GetRootParticle()->Values, 1, 1), 9.0f) << "a fresh \"Create\"";
    (void)before;
    H->Frame(10);  // the repaint check fails unless the command reported the old area
}

TEST_F(MultiParticles, FixedStepsBelowOneStepOfTimeAreSkipped)
{
    // The clock starts two steps below zero. Steps that end at -50 and 0 leave the age alone, and
    // the one that ends at 50, a full step of time, is the first to count.
    auto ps = Load(R"(delta_step="50" currenttime="-100" anchor_left="7.4" anchor_top="3")",
                   Type("p", "", 0, "", "image := -1"));
    ps->ExecuteCommand(WC_AddParticles, nullptr);
    TMultiParticle* sub = ps->GetRootParticle()->SubParticles.at(0).get();
    ps->IWidgetUpdate(50);
    ps->IWidgetUpdate(50);
    EXPECT_EQ(ReadCell(sub->Values, 1, 0), 0.0f) << "steps at -50 and 0 skipped";
    ps->IWidgetUpdate(50);
    EXPECT_EQ(ReadCell(sub->Values, 1, 0), 50.0f);
    TRect bound;
    ps->GetBoundRect(bound);
    // The anchor 7.4 is rounded to 7, and with no picture drawn the rectangle has no size.
    EXPECT_EQ(bound, (TRect{7, 3, 7, 3})) << "nothing drawn: empty at the anchor";
    EXPECT_EQ(ps->GetWidth(), 0);
    EXPECT_EQ(ps->GetHeight(), 0);

    // The setter has two places to update: the system's own step and the "delta_step" cell of the
    // root function, which expressions can read.
    ps->SetPropertyValue("delta_step", TVariant(25));
    EXPECT_EQ(ps->GetDeltaStep(), 25);
    EXPECT_EQ(ps->GetRootType()->GetParticleFunction()->GetNamedParamValue("delta_step"), 25.0f);
}

// The system, its types and their owners see each other only through the particle interfaces.
TEST_F(MultiParticles, TheSystemAndItsTypesAnswerThroughTheirInterfaces)
{
    Load("", Type("p", "", 0, "", "image := -1", "<particle_types>" + Type("q", "", 0, "", "image := -1") +
                                                     "</particle_types>"));
    // The system is fetched by name and used through its interface here; the cast to the class
    // follows further down, where commands are needed.
    IParticleSystemPtr system = Supports<IParticleSystem>(H->Widget("ps"));
    ASSERT_TRUE(system);
    EXPECT_EQ(system->GetWidgetOwner(), system->GetOwner());
    auto systemAsOwner = Supports<IParticleTypeOwner>(system);
    ASSERT_TRUE(systemAsOwner);
    EXPECT_EQ(systemAsOwner->GetParticleSystem(), system);
    EXPECT_FALSE(systemAsOwner->GetFunctionOwner()) << "the root function has no owner";

    auto ps = std::dynamic_pointer_cast<TMultiParticleSystem>(system);
    const IParticleTypePtr root = ps->GetRootType();
    // Compares addresses, so the system must hand out the root type's own list and not an equal
    // copy.
    EXPECT_EQ(&system->GetParticleSurfaces(), &root->GetLocalParticleSurfaces());
    EXPECT_EQ(system->GetParticleSurfaces().size(), 5u) << "the root's own pictures, one per widget";
    ASSERT_EQ(Nested(root).size(), 1u);
    const IParticleTypePtr p = Nested(root)[0];
    ASSERT_EQ(Nested(p).size(), 1u);
    const IParticleTypePtr q = Nested(p)[0];
    // Each type, as the owner of its nested types, gives the system and its own function.
    for (const IParticleTypePtr& type : {root, p, q}) {
        // The same type object answers two questions: it is a type to its owner and an owner to
        // the types nested in it.
        auto owner = Supports<IParticleTypeOwner>(type);
        ASSERT_TRUE(owner);
        EXPECT_EQ(owner->GetParticleSystem(), system);
        EXPECT_EQ(owner->GetFunctionOwner(), Supports<IFunctionOwner>(type->GetParticleFunction()));
    }

    // "P" finds the type "p", so names given to the command ignore case as well.
    ps->ExecuteCommand(WC_AddParticles, Params({{"particle_type", TVariant(std::string("P"))}}));
    TMultiParticle* parent = ps->GetRootParticle()->SubParticles.at(0).get();
    EXPECT_EQ(parent->Type, p.get());
    parent->Type->CreateSubParticleWithParams(parent, nullptr);
    EXPECT_EQ(parent->SubParticles.at(0)->Type, q.get());
    // One "p" below the root and one "q" below that.
    EXPECT_EQ(root->GetSubParticlesCount(ps->GetRootParticle()), 2);
}

TEST_F(MultiParticles, ASavedSystemLoadsAgainWithItsTypes)
{
    // Sets values at each level: the step on the system, a draw mode and a rate on "p", and "q"
    // nested inside it.
    auto ps = Load(R"(delta_step="30" width="5")", Type("p", R"(drawmode="copyrect")", 2, "", "image := 0",
                                                        "<particle_types>" + Type("q", "", 1, "", "") +
                                                            "</particle_types>"));
    auto target = TMemoryHierStorage::Create("widget");
    ASSERT_TRUE(EngineGeneralClasses::SaveItemToStorage(ps, target));
    // A new, empty system, so what the checks find in it must have come out of the storage.
    auto copy = TAbstractObject::Create<TMultiParticleSystem>();
    ASSERT_TRUE(EngineGeneralClasses::LoadItemFromStorage(copy, target));
    EXPECT_EQ(copy->GetDeltaStep(), 30);
    ASSERT_EQ(Nested(copy->GetRootType()).size(), 1u);
    const auto& nested = Nested(copy->GetRootType())[0];
    EXPECT_EQ(nested->GetName(), "p");
    EXPECT_EQ(Nested(nested).size(), 1u);
    EXPECT_TRUE(nested->GetParticleFunction());
    EXPECT_EQ(copy->GetWidgets()->GetCount(), 5);
}

TEST_F(MultiParticles, AnUpdateWithoutBirthsOrDeathsAllocatesNothing)
{
    auto ps = Load("", Type("p", "", 0, "", "x := u_age\ny := 10\nimage := -1",
                            "<particle_types>" + Type("q", "", 0, "", "x := u_age * 2\nimage := -1") +
                                "</particle_types>"));
    // The rates are 0 and "dead" is never set, so the tree stays at 10 parents with 9 children
    // each, 10 + 90 = 100.
    ps->ExecuteCommand(WC_AddParticles, Params({{"particles_count", TVariant(10)}}));
    for (const auto& parent : ps->GetRootParticle()->SubParticles)
        parent->Type->CreateSubParticleWithParams(parent.get(), Params({{"particles_count", TVariant(9)}}));
    ASSERT_EQ(Count(*ps), 100);
    // A first update outside the measurement lets buffers that are filled on first use reach their
    // size.
    ps->IWidgetUpdate(16);
    const long before = g_testAllocations.load();
    for (int i = 0; i < 100; ++i)
        ps->IWidgetUpdate(16);
    EXPECT_EQ(g_testAllocations.load() - before, 0);
    // Shows that the updates measured had the full tree to work through.
    EXPECT_EQ(Count(*ps), 100);
}

TEST_F(MultiParticles, BirthsAndDeathsOnceWarmAllocateNothing)
{
    // 2000 a second are 32 births in 16 ms, and particles die past age 50.
    auto ps = Load("", Type("p", "", 2000, "", "dead := if(u_age > 50, 1, 0)\nx := u_age\nimage := -1"), "", 0);
    // 30 updates are 480 ms, several lifetimes, so births and deaths balance and the storage has
    // reached its working size before the counter is read.
    for (int i = 0; i < 30; ++i)
        ps->IWidgetUpdate(16);
    ASSERT_GT(Count(*ps), 0);
    const long before = g_testAllocations.load();
    for (int i = 0; i < 100; ++i)
        ps->IWidgetUpdate(16);
    EXPECT_EQ(g_testAllocations.load() - before, 0);
    EXPECT_GT(Count(*ps), 0);
}

}  // namespace
