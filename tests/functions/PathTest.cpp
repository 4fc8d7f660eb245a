/*
 * Checks how motion paths turn a time in milliseconds into a position, and what length and
 * bounding rectangle they report. A path keeps its settings and results in named cells of its
 * parameter space: Init creates the cells, Prepare works out derived values such as the length,
 * and Eval sets the position for a time. Simple paths are built in code by MakePath or a factory
 * function, and ExpectAt evaluates them and compares the point. Composite and arbitrary paths are
 * loaded from in-memory elements instead and get their results from sub-functions, which needs the
 * class registry that the fixture fills.
 */
#include "foundation/core/Error.h"
// Motion paths built in code: positions over time, looping, lengths, arcs and their
// rectangles, Bezier curves and accelerated segments.
#include "functions/PathFunctionClasses.h"

#include "tests/functions/FunctionTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using TValues = std::initializer_list<std::pair<const char*, float>>;

// A path of kind T with the standard layout plus `extra` static cells at column 2 from row 6,
// initialised and filled with `values`.
template <class T>
std::shared_ptr<T> MakePath(TValues values, int extra = 0, bool loop = false)
{
    // The order matters: definitions must exist before Init makes cells of them, values can be
    // written only once the cells exist, and Prepare must come last because it derives the length
    // from those values.
    auto path = TAbstractObject::Create<T>();
    CreateStandartFunctionParams(path);
    // Each name carries its row, so extra = 2 adds P6 in row 6 and P7 in row 7.
    for (int i = 0; i < extra; ++i)
        path->GetParamSpace()->AddParamDef("P" + std::to_string(6 + i), 2, 6 + i, true, "", 0);
    path->SetLoop(loop);
    path->Init(nullptr);
    for (const auto& [name, value] : values)
        path->SetNamedParamValue(name, value);
    path->Prepare();
    return path;
}

void ExpectAt(IPathFunction& path, int time, float x, float y, float tolerance = 1e-3f)
{
    // GetX and GetY return the result of the latest Eval, so the path is evaluated first. The time
    // is put in the message because one test checks many times.
    path.Eval(time);
    EXPECT_NEAR(path.GetX(), x, tolerance) << "t=" << time;
    EXPECT_NEAR(path.GetY(), y, tolerance) << "t=" << time;
}

} // namespace

TEST(PathSegment, MovesAlongAndBeyondTheLine)
{
    IPathFunctionPtr path = CreateSegmentPathFunction(0, 0, 100, 50, 1000);
    path->Init(nullptr);
    path->Prepare();
    EXPECT_EQ(path->GetTotalTime(), 1000);
    ExpectAt(*path, 0, 0, 0);
    ExpectAt(*path, 500, 50, 25);
    // Without looping the time is not clamped: 1500 of 1000 ms is 1.5 times the line, which gives
    // (150, 75).
    ExpectAt(*path, 1500, 150, 75);
    // Eval stores the time it was given in the cell "T".
    EXPECT_EQ(path->GetNamedParamValue("T"), 1500);

    auto looping = MakePath<TSegmentPathFunction>({{"X2", 100}, {"Y2", 50}, {"TotalTime", 1000}}, 0, true);
    // Looping takes the remainder: 1500 becomes 500, half of the line. For -250 the remainder is
    // still -250, a quarter of the line before the start.
    ExpectAt(*looping, 1500, 50, 25);
    ExpectAt(*looping, -250, -25, -12.5f);  // the remainder keeps the sign of the time
}

TEST(PathSegment, ZeroTotalTimeStaysAtTheEndPoint)
{
    // TotalTime is left at 0, so there is no fraction of it to take; the plain segment gives its
    // end point whether it loops or not.
    for (bool loop : {false, true}) {
        auto path = MakePath<TSegmentPathFunction>({{"X1", 1}, {"Y1", 2}, {"X2", 30}, {"Y2", 40}}, 0, loop);
        ExpectAt(*path, 700, 30, 40);
        auto accelerated = MakePath<TAccelerateSegmentPathFunction>({{"X2", 30}, {"Y2", 40}, {"P6", 1}}, 2, loop);
        // P6 is a speed of 1 px per ms, so 10 ms cover 10 px and x is 30 * 10 / 50 = 6. When
        // looping, a zero total time puts the path at its end instead.
        accelerated->Eval(10);
        if (loop)
            EXPECT_EQ(accelerated->GetX(), 30);
        else
            EXPECT_NEAR(accelerated->GetX(), 6, 1e-4);  // 10 px of 50 along (30, 40)
    }
}

// A segment whose length rounds to 0 has no direction: it stays at its start, never at NaN.
TEST(PathSegment, AnAcceleratedSegmentOfLengthZeroStaysAtItsStart)
{
    // The second end point is 0.4 away on both axes: 0.16 + 0.16 = 0.32 rounds to 0, so its length
    // is 0 although the points differ.
    for (auto end : {std::pair<float, float>{5, 7}, std::pair<float, float>{5.4f, 7.4f}}) {
        auto path = MakePath<TAccelerateSegmentPathFunction>(
            {{"X1", 5}, {"Y1", 7}, {"X2", end.first}, {"Y2", end.second}, {"TotalTime", 1000}, {"P6", 1}}, 2, false);
        ASSERT_EQ(path->GetLength(), 0);
        ExpectAt(*path, 300, 5, 7);
    }
}

TEST(PathSegment, LengthRoundsTheSquareBeforeTheRoot)
{
    struct TCase {
        float x2, y2, want;
    };
    // The squared lengths are 25, 1.69 and 0.32. They round to 25, 2 and 0 before the root is
    // taken, which gives 5, the root of 2, and 0.
    for (const TCase& c : {TCase{3, 4, 5}, TCase{1.2f, 0.5f, std::numbers::sqrt2_v<float>}, TCase{0.4f, 0.4f, 0}}) {
        IPathFunctionPtr path = CreateSegmentPathFunction(0, 0, c.x2, c.y2, 1000);
        path->Init(nullptr);
        path->Prepare();
        EXPECT_FLOAT_EQ(path->GetLength(), c.want) << c.x2 << "," << c.y2;
        // The length is also published in the cell "Length", where other functions can link to it.
        EXPECT_FLOAT_EQ(path->GetNamedParamValue("Length"), c.want);
    }
}

TEST(PathSegment, BoundRectRoundsToNearest)
{
    // The start lies to the right of and below the end, so the rectangle has to sort the
    // coordinates: x from -3.4 to 10.6 and y from 2.5 to 20.5.
    IPathFunctionPtr path = CreateSegmentPathFunction(10.6f, 20.5f, -3.4f, 2.5f, 100);
    path->Init(nullptr);
    TRect rect;
    path->GetBoundRect(rect);
    EXPECT_EQ(rect, Rect(-3, 2, 11, 20));  // halves go to even
}

TEST(PathArc, TurnsEitherWayWithItsRectangle)
{
    // The arguments are the start, the end, the centre, the direction and the time. With y
    // pointing down, clockwise from (10, 0) to (0, 10) is a quarter turn of radius 10, so the
    // length is 5 pi.
    IPathFunctionPtr clockwise = CreateArcPathFunction(10, 0, 0, 10, 0, 0, true, 1000);
    clockwise->Init(nullptr);
    clockwise->Prepare();
    EXPECT_NEAR(clockwise->GetLength(), 5 * std::numbers::pi, 1e-4);
    ExpectAt(*clockwise, 500, 7.0711f, 7.0711f);
    ExpectAt(*clockwise, 1000, 0, 10);
    TRect rect;
    clockwise->GetBoundRect(rect);
    EXPECT_EQ(rect, Rect(0, 0, 10, 10));

    // The same points the other way round take three quarters of a turn, so the length is 15 pi,
    // and half the time is 135 degrees from the start.
    IPathFunctionPtr counter = CreateArcPathFunction(10, 0, 0, 10, 0, 0, false, 1000);
    counter->Init(nullptr);
    counter->Prepare();
    EXPECT_NEAR(counter->GetLength(), 15 * std::numbers::pi, 1e-3);
    ExpectAt(*counter, 500, -7.0711f, -7.0711f);
    counter->GetBoundRect(rect);
    // This arc crosses the axes at (0, -10) and (-10, 0), so the rectangle must cover more than
    // the two end points.
    EXPECT_EQ(rect, Rect(-10, -10, 10, 10));
}

TEST(PathArc, DifferentRadiiMakeASpiral)
{
    // The start is 10 from the centre and the end 20, so the radius changes with time.
    IPathFunctionPtr path = CreateArcPathFunction(10, 0, 0, 20, 0, 0, true, 1000);
    path->Init(nullptr);
    path->Prepare();
    EXPECT_FLOAT_EQ(path->GetNamedParamValue("start_radius"), 10);
    EXPECT_FLOAT_EQ(path->GetNamedParamValue("end_radius"), 20);
    // Halfway through the quarter turn both the radius and the angle are halfway: 15 and 45
    // degrees.
    ExpectAt(*path, 500, 15 * std::cos(std::numbers::pi / 4), 15 * std::sin(std::numbers::pi / 4));
}

TEST(PathBezier, ControlPointsOnTheChordGiveTheChordLength)
{
    // P6 and P7 are the first control point, P8 and P9 the second. Both lie on the line from (0,
    // 0) to (30, 40), so the curve is that line, 50 long.
    auto path = MakePath<TBezierPathFunction>(
        {{"X2", 30}, {"Y2", 40}, {"P6", 6}, {"P7", 8}, {"P8", 24}, {"P9", 32}, {"TotalTime", 100}}, 4);
    EXPECT_FLOAT_EQ(path->GetLength(), 50);
    ExpectAt(*path, 0, 0, 0);
    ExpectAt(*path, 100, 30, 40);

    // A curve bulging off its chord is longer than it.
    auto curved = MakePath<TBezierPathFunction>(
        {{"X2", 100}, {"P6", 0}, {"P7", 100}, {"P8", 100}, {"P9", 100}, {"TotalTime", 100}}, 4);
    EXPECT_GT(curved->GetLength(), 150);
    // The path through the control points, up, across and down, is 300 long, and the curve must be
    // shorter than that.
    EXPECT_LT(curved->GetLength(), 300);
    // At the middle the four points weigh 1, 3, 3 and 1 eighths: x is (300 + 100) / 8 = 50 and y
    // is (300 + 300) / 8 = 75.
    ExpectAt(*curved, 50, 50, 75);
}

TEST(PathBezier, BoundHoldsTheEndAndControlPoints)
{
    auto path = MakePath<TBezierPathFunction>(
        {{"X1", 10}, {"Y1", 20}, {"X2", 100}, {"Y2", 30}, {"P6", 40}, {"P7", -50}, {"P8", 120}, {"P9", 90}}, 4);
    TRect rect;
    path->GetBoundRect(rect);
    // The rectangle is spanned by all four points, so -50, 120 and 90 come from control points
    // that the curve itself does not reach.
    EXPECT_EQ(rect, Rect(10, -50, 120, 90));
}

TEST(PathBezier, DegenerateCurvesEndTheHalving)
{
    // All points equal, and a chord too short to round above 0 with a control point off it.
    auto point = MakePath<TBezierPathFunction>({{"X1", 5}, {"X2", 5}, {"P6", 5}, {"P8", 5}}, 4);
    EXPECT_EQ(point->GetLength(), 0);
    auto loop = MakePath<TBezierPathFunction>({{"X2", 0.1f}, {"P6", 50}, {"P7", 50}}, 4);
    // Getting this far shows that the halving stopped; the check adds that the length is neither
    // infinite nor NaN.
    EXPECT_TRUE(std::isfinite(loop->GetLength()));
}

TEST(PathAccelerate, TravelsBySpeedAndAcceleration)
{
    auto path = MakePath<TAccelerateSegmentPathFunction>(
        {{"X2", 100}, {"TotalTime", 1000}, {"P6", 0.1f}, {"P7", 0}}, 2);
    ASSERT_FLOAT_EQ(path->GetLength(), 100);
    // At 0.1 px per ms without acceleration, 500 ms cover 50 px.
    ExpectAt(*path, 500, 50, 0);

    // Well past 46 340 ms the square of the time still counts: 0.5 * 1e-6 * 60000^2 = 1800 px.
    path->SetNamedParamValue("P6", 0);
    // Eval reads speed and acceleration afresh, so no new Prepare is needed. The path does not
    // loop and may run past its 100 px.
    path->SetNamedParamValue("P7", 1e-6f);
    ExpectAt(*path, 60000, 1800, 0, 0.05f);
}

// --- Composite and arbitrary paths from data ---------------------------------------

namespace {

using PathData = FunctionRegistry;

// A segment element named `name` from (x1, y1) to (x2, y2) over `time` ms, with its own static cells.
void AddSegment(const TMemoryHierStoragePtr& list, const std::string& name, int x1, int y1, int x2, int y2, int time)
{
    auto def = [](const char* name, int row, int value) {
        return std::string("name=") + name + " col=2 static=yes row=" + std::to_string(row) +
               " value=" + std::to_string(value);
    };
    // The strings are kept in a named array because AddFunction takes plain character pointers,
    // which must stay valid during the call.
    std::string defs[] = {def("X1", 0, x1), def("Y1", 1, y1), def("X2", 2, x2), def("Y2", 3, y2),
                          def("TotalTime", 4, time), def("Length", 5, 0)};
    AddFunction(list, "function", "type=path_segment name=" + name,
                {defs[0].c_str(), defs[1].c_str(), defs[2].c_str(), defs[3].c_str(), defs[4].c_str(),
                 defs[5].c_str(), "name=T col=1 row=0 static=yes", "name=X col=0 row=0 static=yes",
                 "name=Y col=0 row=1 static=yes"});
}

// A composite whose own end point is (-1, -2).
TMemoryHierStoragePtr CompositeElement(const std::string& attrs = "")
{
    // The end point (-1, -2) lies on none of the sub-paths used here, so a result shows whether it
    // came from the composite itself.
    return AddFunction(nullptr, "function", "type=path_composite " + attrs,
                       {"name=T col=1 row=0 static=yes", "name=X2 col=2 row=2 static=yes value=-1",
                        "name=Y2 col=2 row=3 static=yes value=-2", "name=TotalTime col=2 row=4 static=yes",
                        "name=Length col=2 row=5 static=yes", "name=X col=0 row=0 static=yes",
                        "name=Y col=0 row=1 static=yes"});
}

} // namespace

TEST_F(PathData, CompositeFollowsItsSubPathsInTurn)
{
    auto element = CompositeElement();
    auto list = element->Child("functions");
    AddSegment(list, "first", 0, 0, 100, 0, 1000);
    AddSegment(list, "second", 100, 0, 100, 40, 1000);
    auto path = LoadFunction<IPathFunction>(element);
    ASSERT_TRUE(path);
    path->Init(nullptr);
    path->Prepare();
    // Prepare replaces the composite's own zeros with sums over the sub-paths: 1000 + 1000 ms and
    // 100 + 40 px.
    EXPECT_EQ(path->GetTotalTime(), 2000);
    EXPECT_EQ(path->GetLength(), 140);
    TRect rect;
    path->GetBoundRect(rect);
    EXPECT_EQ(rect, Rect(0, 0, 100, 40));

    ExpectAt(*path, 500, 50, 0);
    ExpectAt(*path, 1000, 100, 0);
    // The time handed to a sub-path is counted from its own start: 1500 is 500 ms into the second
    // one, half of its 40 px.
    ExpectAt(*path, 1500, 100, 20);
    // From the total time on, the composite gives its own end point and not the (100, 40) where
    // the last sub-path ends.
    ExpectAt(*path, 2000, -1, -2);
    ExpectAt(*path, 5000, -1, -2);
    ExpectAt(*path, 250, 25, 0);  // time went back
}

TEST_F(PathData, ACompositeHoldingAFunctionThatIsNoPathRaisesTheInvalidCastError)
{
    auto element = CompositeElement();
    auto list = element->Child("functions");
    AddFunction(list, "function", "type=function_complex name=notAPath", {});
    AddSegment(list, "first", 0, 0, 100, 0, 1000);
    auto path = LoadFunction<IPathFunction>(element);
    ASSERT_TRUE(path);
    path->Init(nullptr);
    // Loading and Init accept the foreign function; the cast fails only when Prepare needs it as a
    // path, and Eval raises the same error afterwards.
    EXPECT_THROW(path->Prepare(), EInvalidCast);
    EXPECT_THROW(path->Eval(500), EInvalidCast);
}

TEST_F(PathData, CompositeLoopsAndEmptyOnesStayAtTheirEnd)
{
    auto looping = CompositeElement("loop=yes");
    AddSegment(looping->Child("functions"), "only", 0, 0, 100, 0, 1000);
    auto path = LoadFunction<IPathFunction>(looping);
    path->Init(nullptr);
    path->Prepare();
    // 1250 wraps to 250 of 1000 ms, a quarter of the 100 px.
    ExpectAt(*path, 1250, 25, 0);

    for (const char* attrs : {"", "loop=yes"}) {
        auto empty = LoadFunction<IPathFunction>(CompositeElement(attrs));
        empty->Init(nullptr);
        empty->Prepare();
        EXPECT_EQ(empty->GetTotalTime(), 0);
        ExpectAt(*empty, 300, -1, -2);
        // Filled with other values first, so the test can see that an empty composite really
        // resets the rectangle.
        TRect rect{1, 2, 3, 4};
        empty->GetBoundRect(rect);
        EXPECT_EQ(rect, TRect());
    }
}

TEST_F(PathData, ArbitraryPathTakesItsPositionFromSubFunctions)
{
    auto element = AddFunction(nullptr, "function", "type=path_arbitrary",
                               {"name=T col=1 row=0 static=yes", "name=X col=0 row=0 static=yes",
                                "name=Y col=0 row=1 static=yes"});
    // Neither cell is static, so both are links to the path's cells: "i" reads its T and "o"
    // writes its X. The step adds 1, so time 41 gives x = 42, and y stays 0 because no
    // sub-function writes it.
    AddFunction(element->Child("functions"), "function", "type=test_step",
                {"name=o col=0 row=0 outname=X", "name=i col=1 row=0 outname=T"});
    auto path = LoadFunction<IPathFunction>(element);
    path->Init(nullptr);
    path->Prepare();
    ExpectAt(*path, 41, 42, 0);
}
