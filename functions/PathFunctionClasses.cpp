/*
 * Moves a point along segments, arcs, Bezier curves and chains of sub-paths as time runs. The time
 * is read from column 1, row 0, the path's parameters live in column PF_ParamCol, and the position
 * goes to column 0 as x and y. Eval stores a time and calls Compute, which turns it into a
 * fraction of the total time or, for accelerated segments and chains, uses it directly. Lengths
 * and arc angles are derived during preparation and kept in cells, so Compute relies on that step
 * having run. The last part builds paths in code and registers the kinds under the names used in
 * data.
 */
#include "functions/PathFunctionClasses.h"

#include "foundation/core/Error.h"

#include "foundation/objects/Attributes.h"
#include "foundation/objects/ClassRegistry.h"
#include "foundation/core/Rounding.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

using namespace EngineGeneralClasses;

namespace {

// These rows hold values derived by TArcPathFunction::Prepare; Compute, DefineLength and
// GetBoundRect only read them.
constexpr std::int32_t ArcCol = 3;  // start_radius, end_radius, beginAngle, endAngle
constexpr std::int32_t ArcStartRadius = 0;
constexpr std::int32_t ArcEndRadius = 1;
constexpr std::int32_t ArcBeginAngle = 2;
constexpr std::int32_t ArcEndAngle = 3;
constexpr std::int32_t ArcClockwiseCol = 4;
constexpr double HalfPi = std::numbers::pi / 2;
// Deep enough for any curve on screen; stops the halving of degenerate curves.
constexpr int BezierMaxDepth = 16;

// Values beyond the 32-bit range stick to its nearest limit instead of wrapping to the other sign.
std::int32_t ClampToInt32(std::int64_t value)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

std::int32_t RoundToInt32(double value)
{
    return ClampToInt32(RoundHalfEven(value));
}

// The floor comes before the conversion, so -1.5 gives -2 where plain truncation would give -1.
std::int32_t FloorToInt32(double value)
{
    return ClampToInt32(TruncSaturate64(std::floor(value)));
}

struct TPointF {
    double x = 0;
    double y = 0;
};

TPointF Mid(TPointF a, TPointF b)
{
    return {(a.x + b.x) / 2, (a.y + b.y) / 2};
}

// Measures a curve by halving it until each piece is nearly straight, then adding up the chords.
// With a, b and k as the line through both ends, d1 and d2 are the control points' distances from
// that line times the chord length, so comparing their squares with l asks whether each distance
// is below about 1. For ends (0,0) and (10,0), l is 100: a control point at height 0.5 gives 25
// and passes, one at height 2 gives 400 and forces a split.
double BezierLength(TPointF p0, TPointF c1, TPointF c2, TPointF p3, int depth)
{
    double a = p3.y - p0.y;
    double b = p0.x - p3.x;
    double k = (p3.x - p0.x) * p0.y - (p3.y - p0.y) * p0.x;
    double l = static_cast<double>(RoundHalfEven(a * a + b * b));
    double d1 = a * c1.x + b * c1.y + k;
    double d2 = a * c2.x + b * c2.y + k;
    // The comparison is strict so that a curve whose ends coincide, where l is 0, gets split
    // instead of being measured as 0 at once.
    if ((d1 * d1 < l && d2 * d2 < l) || depth >= BezierMaxDepth)
        return std::sqrt(l);
    // The point m lies on the curve at its middle parameter; q1 and q2 are the control points of
    // the first half, r1 and r2 those of the second. Both halves together trace exactly the same
    // curve.
    TPointF m{(p0.x + 3 * c1.x + 3 * c2.x + p3.x) / 8, (p0.y + 3 * c1.y + 3 * c2.y + p3.y) / 8};
    TPointF q1 = Mid(p0, c1);
    TPointF q2{(p0.x + 2 * c1.x + c2.x) / 4, (p0.y + 2 * c1.y + c2.y) / 4};
    TPointF r1{(c1.x + 2 * c2.x + p3.x) / 4, (c1.y + 2 * c2.y + p3.y) / 4};
    TPointF r2 = Mid(c2, p3);
    return BezierLength(p0, q1, q2, m, depth + 1) + BezierLength(m, r1, r2, p3, depth + 1);
}

} // namespace

namespace PathFunctionClasses {

// Goes away from zero to the next whole number: 2.1 gives 3 and -2.1 gives -3. The value is
// already whole when FloorToInt32 gets it, which then only limits the range.
std::int32_t _Round(double value)
{
    return FloorToInt32(value >= 0 ? std::ceil(value) : std::floor(value));
}

} // namespace PathFunctionClasses

using PathFunctionClasses::_Round;

// --- TAbstractPathFunction ------------------------------------------------------

void TAbstractPathFunction::DoLoad(const IHierStoragePtr& storage)
{
    TFunction::DoLoad(storage);
    m_loop = GetBoolAttr(storage, "loop", false);
}

void TAbstractPathFunction::DoSave(const IHierStoragePtr& storage)
{
    TFunction::DoSave(storage);
    PutBoolAttr(storage, "loop", m_loop, m_loop);
}

void TAbstractPathFunction::Preparation()
{
    SetCell(PF_ParamCol, pr_Length, DefineLength());
}

std::int32_t TAbstractPathFunction::GetTotalTime()
{
    return ClampToInt32(TruncSaturate64(Param(pr_TotalTime)));
}

// The time goes into the same cell that PathTime reads, and the result is left in the position
// cells for the caller to fetch.
void TAbstractPathFunction::Eval(std::int32_t time)
{
    SetCell(1, 0, time);
    Compute();
}

// A looping path wraps its time: 2500 with a total of 1000 gives 500, and 1000 gives 0, the start
// again. A negative time keeps its sign. Without looping the time passes through unchanged, even
// beyond the total.
std::int64_t TAbstractPathFunction::PathTime(bool& atEnd)
{
    std::int64_t t = TruncSaturate64(GetCell(1, 0));
    atEnd = false;
    if (!m_loop)
        return t;
    std::int64_t total = GetTotalTime();
    // A loop of no duration can't be divided by; atEnd tells the caller to use the end point
    // instead.
    if (total == 0) {
        atEnd = true;
        return t;
    }
    return t % total;
}

// The fraction isn't limited to 1: without looping, time 1500 on a total of 1000 gives 1.5. A
// total of 0 counts as finished, and as it is handled here, the atEnd flag below needs no check.
double TAbstractPathFunction::PathFraction()
{
    std::int32_t total = GetTotalTime();
    if (total == 0)
        return 1;
    bool atEnd = false;
    return static_cast<double>(PathTime(atEnd)) / total;
}

void TAbstractPathFunction::SetPosition(double x, double y)
{
    SetCell(0, 0, x);
    SetCell(0, 1, y);
}

void TAbstractPathFunction::SetEndPosition()
{
    SetPosition(Param(pr_X2), Param(pr_Y2));
}

// --- Segment --------------------------------------------------------------------

void TSegmentPathFunction::Compute()
{
    double s = PathFraction();
    double x1 = Param(pr_X1);
    double y1 = Param(pr_Y1);
    SetPosition(x1 + (Param(pr_X2) - x1) * s, y1 + (Param(pr_Y2) - y1) * s);
}

float TSegmentPathFunction::DefineLength()
{
    double dx = static_cast<double>(Param(pr_X2)) - Param(pr_X1);
    double dy = static_cast<double>(Param(pr_Y2)) - Param(pr_Y1);
    // The squared length is rounded to a whole number before the root, so a very short segment,
    // such as one from (0,0) to (0.3,0.4), gets length 0. TAccelerateSegmentPathFunction::Compute
    // has to handle that case.
    return static_cast<float>(std::sqrt(static_cast<double>(RoundHalfEven(dx * dx + dy * dy))));
}

void TSegmentPathFunction::GetBoundRect(TRect& rect)
{
    float x1 = Param(pr_X1);
    float y1 = Param(pr_Y1);
    float x2 = Param(pr_X2);
    float y2 = Param(pr_Y2);
    // The ends may come in either order, so the smaller and larger coordinates are picked for each
    // axis.
    rect = TRect{RoundToInt32(std::min(x1, x2)), RoundToInt32(std::min(y1, y2)), RoundToInt32(std::max(x1, x2)),
                 RoundToInt32(std::max(y1, y2))};
}

// Travels a distance that grows with time instead of a fraction of the total time, which matters
// here only for looping. The centre cells are reused: centerX is the starting speed and centerY
// the acceleration.
void TAccelerateSegmentPathFunction::Compute()
{
    bool atEnd = false;
    std::int64_t t = PathTime(atEnd);
    double length = GetLength();
    if (atEnd) {
        SetEndPosition();
        return;
    }
    double x1 = Param(pr_X1);
    double y1 = Param(pr_Y1);
    // A segment shorter than a pixel has no direction to move in.
    if (length == 0) {
        SetPosition(x1, y1);
        return;
    }
    // The square in floating point: a 32-bit product overflows after about 46 seconds.
    double time = static_cast<double>(t);
    // With speed 0.1, acceleration 0.002 and time 100 this gives 10 + 10 = 20; on a segment of
    // length 200 the point is then a tenth of the way along.
    double d = time * time * Param(pr_CenterY) / 2 + time * Param(pr_CenterX);
    SetPosition(x1 + (Param(pr_X2) - x1) * d / length, y1 + (Param(pr_Y2) - y1) * d / length);
}

// --- Arc ------------------------------------------------------------------------

void TArcPathFunction::Prepare()
{
    // The radii and angles depend only on the parameters, so they are worked out once here and not
    // on each Compute.
    TAbstractPathFunction::Prepare();
    double cx = Param(pr_CenterX);
    double cy = Param(pr_CenterY);
    double dx1 = Param(pr_X1) - cx;
    double dy1 = Param(pr_Y1) - cy;
    double dx2 = Param(pr_X2) - cx;
    double dy2 = Param(pr_Y2) - cy;
    double begin = std::atan2(dy1, dx1);
    double end = std::atan2(dy2, dx2);
    float clockwise = GetCell(ArcClockwiseCol, 0);
    // Both angles come from atan2 and lie between -pi and pi, so one may need a full turn added to
    // make the sweep run the chosen way: growing for clockwise 1, shrinking for 0. From 2.36 to
    // -2.36, clockwise moves the end to about 3.93, a quarter turn, while 0 leaves both and sweeps
    // three quarters back. Equal angles give no sweep.
    if (clockwise == 1 && begin > end)
        end += 2 * std::numbers::pi;
    else if (clockwise == 0 && begin < end)
        begin += 2 * std::numbers::pi;
    SetCell(ArcCol, ArcStartRadius, std::hypot(dx1, dy1));
    SetCell(ArcCol, ArcEndRadius, std::hypot(dx2, dy2));
    SetCell(ArcCol, ArcBeginAngle, begin);
    SetCell(ArcCol, ArcEndAngle, end);
    // The length needs the angles and the start radius, so it can be set only after those cells
    // are filled.
    SetCell(PF_ParamCol, pr_Length, DefineLength());
}

void TArcPathFunction::Compute()
{
    double s = PathFraction();
    double startRadius = GetCell(ArcCol, ArcStartRadius);
    double endRadius = GetCell(ArcCol, ArcEndRadius);
    double begin = GetCell(ArcCol, ArcBeginAngle);
    double end = GetCell(ArcCol, ArcEndAngle);
    // Radius and angle advance by the same fraction, so ends at different distances from the
    // centre are joined by a spiral and the point still arrives exactly at the second one.
    double r = startRadius + (endRadius - startRadius) * s;
    double angle = begin + (end - begin) * s;
    SetPosition(Param(pr_CenterX) + r * std::cos(angle), Param(pr_CenterY) + r * std::sin(angle));
}

float TArcPathFunction::DefineLength()
{
    double begin = GetCell(ArcCol, ArcBeginAngle);
    double end = GetCell(ArcCol, ArcEndAngle);
    // Sweep times start radius: a quarter turn at radius 100 gives about 157. The end radius plays
    // no part.
    return static_cast<float>(std::fabs(end - begin) * GetCell(ArcCol, ArcStartRadius));
}

void TArcPathFunction::GetBoundRect(TRect& rect)
{
    double begin = GetCell(ArcCol, ArcBeginAngle);
    double end = GetCell(ArcCol, ArcEndAngle);
    double lo = std::min(begin, end);
    double hi = std::max(begin, end);
    float x1 = Param(pr_X1);
    float y1 = Param(pr_Y1);
    float x2 = Param(pr_X2);
    float y2 = Param(pr_Y2);
    rect = TRect{FloorToInt32(std::min(x1, x2)), FloorToInt32(std::min(y1, y2)), _Round(std::max(x1, x2)),
                 _Round(std::max(y1, y2))};
    // An infinite upper angle would keep the loop below from ending, and a NaN has no quarter
    // turns to visit.
    if (!std::isfinite(lo) || !std::isfinite(hi))
        return;
    // The quarter-turn points between the angles widen the rectangle.
    double cx = Param(pr_CenterX);
    double cy = Param(pr_CenterY);
    double radius = GetCell(ArcCol, ArcStartRadius);
    // Finds the first multiple of a quarter turn above the lower angle. Truncation goes towards
    // zero, so for a negative angle it already lands there: -2 gives -pi/2. For 0.5 it gives 0,
    // hence the extra step to pi/2. The ends themselves are in the rectangle already.
    double m = std::trunc(lo / HalfPi);
    double angle = lo < 0 ? m * HalfPi : (m + 1) * HalfPi;
    // A circle reaches its extreme x and y only at these angles. An arc from 0.5 to 2 passes pi/2,
    // so the bottom edge grows to the centre's y plus the radius.
    for (; angle < hi; angle += HalfPi) {
        double x = cx + radius * std::cos(angle);
        double y = cy + radius * std::sin(angle);
        rect.Left = std::min(rect.Left, FloorToInt32(x));
        rect.Top = std::min(rect.Top, FloorToInt32(y));
        rect.Right = std::max(rect.Right, _Round(x));
        rect.Bottom = std::max(rect.Bottom, _Round(y));
    }
}

// --- Bezier -----------------------------------------------------------------------

void TBezierPathFunction::Compute()
{
    // The cubic Bernstein weights add up to 1; halfway they are 1/8, 3/8, 3/8 and 1/8. Parameter
    // rows 6 and 7 hold the first control point, 8 and 9 the second.
    double s = PathFraction();
    double u = 1 - s;
    double w0 = u * u * u;
    double w1 = 3 * u * u * s;
    double w2 = 3 * u * s * s;
    double w3 = s * s * s;
    SetPosition(w0 * Param(pr_X1) + w1 * Param(6) + w2 * Param(8) + w3 * Param(pr_X2),
                w0 * Param(pr_Y1) + w1 * Param(7) + w2 * Param(9) + w3 * Param(pr_Y2));
}

float TBezierPathFunction::DefineLength()
{
    TPointF p0{Param(pr_X1), Param(pr_Y1)};
    TPointF c1{Param(6), Param(7)};
    TPointF c2{Param(8), Param(9)};
    TPointF p3{Param(pr_X2), Param(pr_Y2)};
    return static_cast<float>(BezierLength(p0, c1, c2, p3, 0));
}

void TBezierPathFunction::GetBoundRect(TRect& rect)
{
    // A Bezier curve stays within the hull of its four points, so their box encloses it up to
    // rounding, though it may be larger than the curve needs.
    const float xs[] = {Param(pr_X1), Param(6), Param(8), Param(pr_X2)};
    const float ys[] = {Param(pr_Y1), Param(7), Param(9), Param(pr_Y2)};
    const auto [xlo, xhi] = std::minmax_element(std::begin(xs), std::end(xs));
    const auto [ylo, yhi] = std::minmax_element(std::begin(ys), std::end(ys));
    rect = TRect{RoundToInt32(*xlo), RoundToInt32(*ylo), RoundToInt32(*xhi), RoundToInt32(*yhi)};
}

// --- Complex paths ------------------------------------------------------------------

void TComplexPathFunction::DoLoad(const IHierStoragePtr& storage)
{
    TAbstractPathFunction::DoLoad(storage);
    m_subFunctions = SubFunctions::Load(storage);
}

void TComplexPathFunction::DoSave(const IHierStoragePtr& storage)
{
    TAbstractPathFunction::DoSave(storage);
    SubFunctions::Save(m_subFunctions, storage);
}

void TComplexPathFunction::BeforePreparation()
{
    TAbstractPathFunction::BeforePreparation();
    // The sub-functions are prepared at this stage because TCompositePathFunction sums their times
    // and lengths afterwards.
    SubFunctions::PrepareAll(m_subFunctions);
}

void TComplexPathFunction::Init(const IFunctionOwnerPtr& owner)
{
    TAbstractPathFunction::Init(owner);
    // The sub-functions get this path as their owner, so it is initialised before them and, in
    // Done, taken down after them.
    SubFunctions::InitAll(m_subFunctions, SelfAs<IFunctionOwner>(this));
}

void TComplexPathFunction::Done()
{
    SubFunctions::DoneAll(m_subFunctions);
    TAbstractPathFunction::Done();
}

// --- Composite --------------------------------------------------------------------

std::vector<IPathFunctionPtr> TCompositePathFunction::SubPaths() const
{
    // The result keeps the order of the sub-functions. One that is not a path raises EInvalidCast
    // instead of being skipped, as a gap would shift all later times.
    std::vector<IPathFunctionPtr> paths;
    int count = m_subFunctions ? m_subFunctions->GetCount() : 0;
    for (int i = 0; i < count; ++i) {
        auto path = Supports<IPathFunction>(m_subFunctions->GetItemsI(i));
        if (!path)
            throw EInvalidCast();
        paths.push_back(path);
    }
    return paths;
}

void TCompositePathFunction::Init(const IFunctionOwnerPtr& owner)
{
    TComplexPathFunction::Init(owner);
    // Compute remembers the sub-path it is in, its index and the time at which it starts; a new
    // Init must forget all three.
    m_current = nullptr;
    m_currentIndex = -1;
    m_currentStart = 0;
}

void TCompositePathFunction::Done()
{
    m_current = nullptr;
    TComplexPathFunction::Done();
}

// The inherited call comes first so that nested chains have already stored their own totals. The
// sum then replaces whatever total time the data gave.
void TCompositePathFunction::BeforePreparation()
{
    TComplexPathFunction::BeforePreparation();
    std::int64_t total = 0;
    for (const IPathFunctionPtr& path : SubPaths())
        total += path->GetTotalTime();
    SetCell(PF_ParamCol, pr_TotalTime, static_cast<double>(total));
}

float TCompositePathFunction::DefineLength()
{
    double length = 0;
    for (const IPathFunctionPtr& path : SubPaths())
        length += path->GetLength();
    return static_cast<float>(length);
}

void TCompositePathFunction::GetBoundRect(TRect& rect)
{
    rect = TRect();
    bool first = true;
    for (const IPathFunctionPtr& path : SubPaths()) {
        TRect part;
        path->GetBoundRect(part);
        // The first part seeds the rectangle; merging it with the default one would pull the
        // default's corners into the result.
        if (first) {
            rect = part;
            first = false;
            continue;
        }
        rect.Left = std::min(rect.Left, part.Left);
        rect.Top = std::min(rect.Top, part.Top);
        rect.Right = std::max(rect.Right, part.Right);
        rect.Bottom = std::max(rect.Bottom, part.Bottom);
    }
}

// Finds the sub-path that covers the current time and takes over its position. As the search
// resumes from the remembered sub-path, time that moves forward needs few steps. With sub-paths of
// 100 and 200, time 150 evaluates the second one at 50.
void TCompositePathFunction::Compute()
{
    bool atEnd = false;
    std::int64_t t = PathTime(atEnd);
    if (atEnd || !m_subFunctions) {
        SetEndPosition();
        return;
    }
    int count = m_subFunctions->GetCount();
    // Fetching a sub-path also records its index. Past the end it returns null and leaves the
    // index alone, so the last sub-path stays current.
    auto pathAt = [this, count](int index) -> IPathFunctionPtr {
        if (index >= count)
            return IPathFunctionPtr();
        auto path = Supports<IPathFunction>(m_subFunctions->GetItemsI(index));
        if (!path)
            throw EInvalidCast();
        m_currentIndex = index;
        return path;
    };
    // Time went back (a loop, a restart): begin again at the first sub-path.
    if (!m_current || m_currentStart > t) {
        m_current = pathAt(0);
        m_currentStart = 0;
        if (!m_current) {
            m_currentIndex = -1;
            SetEndPosition();
            return;
        }
    }
    // A time right on a border belongs to the next sub-path, and sub-paths of no duration are
    // stepped over.
    while (m_currentStart + m_current->GetTotalTime() <= t) {
        IPathFunctionPtr next = pathAt(m_currentIndex + 1);
        if (!next)
            break;
        // The duration of the old sub-path must be added before m_current is replaced.
        m_currentStart += m_current->GetTotalTime();
        m_current = next;
    }
    std::int64_t local = t - m_currentStart;
    // False only once the last sub-path has run out: at time 300 in the example above the local
    // time is 200 of 200, and the chain's own X2 and Y2 are used.
    if (local < m_current->GetTotalTime()) {
        m_current->Eval(ClampToInt32(local));
        SetPosition(m_current->GetX(), m_current->GetY());
    } else {
        SetEndPosition();
    }
}

// --- Arbitrary --------------------------------------------------------------------

void TArbitraryPathFunction::Compute()
{
    // No position is set here, so X and Y change only if a sub-function writes to those cells.
    SubFunctions::ComputeAll(m_subFunctions);
}

// --- Construction -----------------------------------------------------------------

namespace {

// One parameter definition of a path: its name, its place in the matrix and whether only arcs need
// it.
struct TLayoutEntry {
    const char* name;
    std::int32_t col;
    std::int32_t row;
    bool arcOnly;
};

// In the order the definitions are added.
constexpr TLayoutEntry kPathLayout[] = {
    {"T", 1, 0, false},
    {"X1", PF_ParamCol, pr_X1, false},
    {"Y1", PF_ParamCol, pr_Y1, false},
    {"X2", PF_ParamCol, pr_X2, false},
    {"Y2", PF_ParamCol, pr_Y2, false},
    {"centerX", PF_ParamCol, pr_CenterX, true},
    {"centerY", PF_ParamCol, pr_CenterY, true},
    {"clockwise", ArcClockwiseCol, 0, true},
    {"TotalTime", PF_ParamCol, pr_TotalTime, false},
    {"Length", PF_ParamCol, pr_Length, false},
    {"start_radius", ArcCol, ArcStartRadius, true},
    {"end_radius", ArcCol, ArcEndRadius, true},
    {"beginAngle", ArcCol, ArcBeginAngle, true},
    {"endAngle", ArcCol, ArcEndAngle, true},
    {"X", 0, 0, false},
    {"Y", 0, 1, false},
};

void AddPathLayout(const IPathFunctionPtr& path, bool arc)
{
    IParamSpacePtr space = path ? path->GetParamSpace() : nullptr;
    if (!space)
        return;
    for (const TLayoutEntry& entry : kPathLayout) {
        // Each definition is static, so the path owns its cells, and they start at 0.
        if (!entry.arcOnly || arc)
            space->AddParamDef(entry.name, entry.col, entry.row, true, "", 0);
    }
}

// Changes the definition and not a live cell, so the value takes effect when the parameter space
// is next initialised. A name without a definition is ignored.
void SetStaticValue(const IPathFunctionPtr& path, const std::string& name, float value)
{
    if (IParamDefPtr def = path->GetParamSpace()->GetParamDefs()->GetItemsK(name))
        def->SetStaticValue(value);
}

} // namespace

void CreateStandartFunctionParams(const IPathFunctionPtr& path)
{
    AddPathLayout(path, false);
}

IPathFunctionPtr CreateSegmentPathFunction(float x1, float y1, float x2, float y2, std::int32_t totalTime)
{
    // The path is returned uninitialised: its values sit in the definitions until Init creates the
    // cells, and Length stays 0 until preparation.
    IPathFunctionPtr path = TAbstractObject::Create<TSegmentPathFunction>();
    AddPathLayout(path, false);
    SetStaticValue(path, "X1", x1);
    SetStaticValue(path, "Y1", y1);
    SetStaticValue(path, "X2", x2);
    SetStaticValue(path, "Y2", y2);
    SetStaticValue(path, "TotalTime", static_cast<float>(totalTime));
    return path;
}

IPathFunctionPtr CreateArcPathFunction(float x1, float y1, float x2, float y2, float centerX, float centerY,
                                       bool clockwise, std::int32_t totalTime)
{
    IPathFunctionPtr path = TAbstractObject::Create<TArcPathFunction>();
    // The layout must be in place before the values, which are found by definition name. The radii
    // and angles stay at 0 here because Prepare derives them.
    AddPathLayout(path, true);
    SetStaticValue(path, "X1", x1);
    SetStaticValue(path, "Y1", y1);
    SetStaticValue(path, "X2", x2);
    SetStaticValue(path, "Y2", y2);
    SetStaticValue(path, "centerX", centerX);
    SetStaticValue(path, "centerY", centerY);
    SetStaticValue(path, "clockwise", clockwise ? 1.0f : 0.0f);
    SetStaticValue(path, "TotalTime", static_cast<float>(totalTime));
    return path;
}

void RegisterPathFunctionClasses()
{
    // These names are part of the data format; renaming one breaks the data that uses it.
    GeneralClasses::AddClass<TBezierPathFunction>("path_bezier");
    GeneralClasses::AddClass<TSegmentPathFunction>("path_segment");
    GeneralClasses::AddClass<TArcPathFunction>("path_arc");
    GeneralClasses::AddClass<TAccelerateSegmentPathFunction>("path_segment_accelerate");
    GeneralClasses::AddClass<TCompositePathFunction>("path_composite");
    GeneralClasses::AddClass<TArbitraryPathFunction>("path_arbitrary");
}
