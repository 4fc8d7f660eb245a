/*
 * Checks which widget ProbeNearPoint picks around a press and how many points it asks on the way.
 * A TPixelField stands in for the scene: its hit test answers from a map of single pixels and logs
 * each question, so a test can compare both the result and the log. Presses and pixels are placed
 * with the BV_NearPointAddX and BV_NearPointAddY offsets, read at the same index.
 */
#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

#include "model/Declarations.h"
#include "play/NearPointProbe.h"
#include "tests/widgetsupport/WidgetHarness.h"

namespace {

IWidgetPtr ProbeToken()
{
    return TAbstractObject::Create<TTestBoxWidget>();
}

// One-pixel objects at given points, over a backdrop that answers everywhere else (or nothing);
// every point asked is recorded.
struct TPixelField {
    std::map<std::pair<std::int32_t, std::int32_t>, IWidgetPtr> Pixels;
    IWidgetPtr Backdrop;
    std::vector<TPoint> Asked;

    // The functor holds this, so the field must outlive it. A pixel stored as null answers null,
    // while a missing pixel falls to Backdrop.
    TWidgetAtPoint HitTest()
    {
        return [this](TPoint point) {
            Asked.push_back(point);
            auto found = Pixels.find({point.X, point.Y});
            return found != Pixels.end() ? found->second : Backdrop;
        };
    }
};

TEST(NearPointProbe, OnePixelObjectIsHitFromEveryProbePointAndNotFromFurther)
{
    const IWidgetPtr object = ProbeToken();
    // Pressing at (100, 200) minus offset i makes probe i land on the object, so i + 1 questions
    // mean it was found in table order without further asking.
    for (std::size_t i = 1; i < BV_NearPointAddX.size(); ++i) {
        TPixelField field;
        field.Pixels[{100, 200}] = object;
        const TPoint press{100 - BV_NearPointAddX[i], 200 - BV_NearPointAddY[i]};
        EXPECT_EQ(ProbeNearPoint(press, field.HitTest()), object) << i;
        EXPECT_EQ(field.Asked.size(), i + 1) << i;
    }
    TPixelField field;
    field.Pixels[{100, 200}] = object;
    EXPECT_EQ(ProbeNearPoint({104, 200}, field.HitTest()), nullptr);
    EXPECT_EQ(field.Asked.size(), BV_NearPointAddX.size());
    EXPECT_EQ(ProbeNearPoint({100, 200}, nullptr), nullptr);
}

TEST(NearPointProbe, DirectHitAndLowerTableIndexWin)
{
    const IWidgetPtr first = ProbeToken();
    const IWidgetPtr second = ProbeToken();
    const IWidgetPtr direct = ProbeToken();
    const TPoint press{50, 50};
    TPixelField field;
    // The later index is stored first, so the win of index 3 over 7 comes from the table order.
    field.Pixels[{press.X + BV_NearPointAddX[7], press.Y + BV_NearPointAddY[7]}] = second;
    field.Pixels[{press.X + BV_NearPointAddX[3], press.Y + BV_NearPointAddY[3]}] = first;
    EXPECT_EQ(ProbeNearPoint(press, field.HitTest()), first);

    field.Pixels[{press.X, press.Y}] = direct;
    field.Asked.clear();
    EXPECT_EQ(ProbeNearPoint(press, field.HitTest()), direct);
    EXPECT_EQ(field.Asked, std::vector<TPoint>{press});
}

TEST(NearPointProbe, HalfOfADoubleSceneIsNeverAHit)
{
    const IWidgetPtr half = ProbeToken();
    const IWidgetPtr object = ProbeToken();
    const TPoint press{300, 300};

    // Its own surface at the point: no neighbour is tried, even one with an object.
    TPixelField onHalf;
    onHalf.Backdrop = half;
    onHalf.Pixels[{press.X + BV_NearPointAddX[1], press.Y + BV_NearPointAddY[1]}] = object;
    EXPECT_EQ(ProbeNearPoint(press, onHalf.HitTest(), half), nullptr);
    EXPECT_EQ(onHalf.Asked.size(), 1u);

    // Nothing at the point: neighbours answering the half are passed over.
    TPixelField nearHalf;
    nearHalf.Backdrop = half;
    // The stored null keeps the backdrop from answering at the press itself.
    nearHalf.Pixels[{press.X, press.Y}] = nullptr;
    nearHalf.Pixels[{press.X + BV_NearPointAddX[5], press.Y + BV_NearPointAddY[5]}] = object;
    EXPECT_EQ(ProbeNearPoint(press, nearHalf.HitTest(), half), object);
    nearHalf.Pixels.erase({press.X + BV_NearPointAddX[5], press.Y + BV_NearPointAddY[5]});
    EXPECT_EQ(ProbeNearPoint(press, nearHalf.HitTest(), half), nullptr);
}

}  // namespace
