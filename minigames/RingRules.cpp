/*
 * Holds the ring puzzle's arithmetic: it reads coupling and neighbour lists from text, measures
 * pointer turns, works out which rings move and tests whether they agree. Turns and steps come in
 * as radians, while ring angles and the turns handed back are in degrees. Turns only lists the
 * movements; the caller applies them to the rings, and Check then reads the resulting angles.
 * Neighbours name rings by position and couplings name them by Id, so the two lists are looked up
 * differently.
 */
#include "minigames/RingRules.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>

#include "foundation/core/Diagnostics.h"
#include "minigames/MiniGameKit.h"

namespace RingRules {

namespace {

constexpr double DegreesPerRadian = 180.0 / std::numbers::pi;

// The direction angle of a point: of the vector from it to the centre, by arccos with the sign of dy.
double DirectionAngle(TPoint point, TPoint centre)
{
    const double dx = static_cast<double>(centre.X) - point.X;
    const double dy = static_cast<double>(centre.Y) - point.Y;
    const double length = std::hypot(dx, dy);
    if (length == 0.0)
        return 0.0;
    // Arccos covers only half a circle, and the sign of dy supplies the other half. With the
    // centre at (100, 100), the point (100, 50) gives +90° and (100, 150) gives -90°. The clamp
    // keeps a rounding excess over 1 from producing a NaN.
    const double angle = std::acos(std::clamp(dx / length, -1.0, 1.0));
    return dy < 0 ? -angle : angle;
}

}  // namespace

std::vector<TWeight> ParseWeights(const std::string& text, const std::string& widget)
{
    std::vector<TWeight> weights;
    if (text.empty())
        return weights;
    for (const std::string& entry : MiniGameKit::Split(text, ';')) {
        // id ":" factor, then "_" mode or nothing (mode 0).
        const std::size_t colon = entry.find(':');
        const std::size_t underscore = colon == std::string::npos ? std::string::npos : entry.find('_', colon);
        std::optional<std::int32_t> id;
        std::optional<double> factor;
        std::optional<std::int32_t> mode = 0;
        if (colon != std::string::npos) {
            id = MiniGameKit::ParseInteger(entry.substr(0, colon));
            // For "3:0.5_1" the colon is at 1 and the underscore at 5, so 3 characters are taken:
            // "0.5". Without an underscore the count is huge and substr stops at the end of the
            // entry.
            factor = MiniGameKit::ParseDecimal(entry.substr(colon + 1, underscore - colon - 1));
            if (underscore != std::string::npos)
                mode = MiniGameKit::ParseInteger(entry.substr(underscore + 1));
        }
        if (!id || !factor || !mode || !std::isfinite(*factor)) {
            MiniGameKit::WarnMalformed(widget, "weights", text, "\"" + entry + "\" is no id:factor or id:factor_mode");
            // One bad entry discards the whole list, including the entries already read.
            return {};
        }
        weights.push_back(TWeight{*id, *factor, *mode});
    }
    return weights;
}

std::vector<TWeight> ParseNeibours(const std::string& text, const std::string& widget)
{
    std::vector<TWeight> neighbours;
    if (text.empty())
        return neighbours;
    for (const std::string& entry : MiniGameKit::Split(text, ';')) {
        const std::optional<std::int32_t> ring = MiniGameKit::ParseInteger(entry);
        if (!ring) {
            MiniGameKit::WarnMalformed(widget, "neibours", text, "\"" + entry + "\" is no ring position");
            return {};
        }
        // The value stays 0 until GetNeibours fills it in. The position is not checked here, as
        // the number of rings is not known; DropStrayNeighbours does that.
        neighbours.push_back(TWeight{*ring, 0.0, 0});
    }
    return neighbours;
}

double GetAngleDiff(TPoint pointer, TPoint last, TPoint centre)
{
    // Last minus pointer makes counter-clockwise positive: from right of the centre to above it is
    // 180° - 90° = 90°. From -170° to 170° the plain difference is -340°, which becomes 20°.
    double turn = DirectionAngle(last, centre) - DirectionAngle(pointer, centre);
    // Across the ±180° line the plain difference is nearly a full turn.
    if (turn > std::numbers::pi)
        turn -= 2 * std::numbers::pi;
    else if (turn <= -std::numbers::pi)
        turn += 2 * std::numbers::pi;
    return turn;
}

double AddDegrees(double angle, double degrees)
{
    angle += degrees;
    // At most one full turn is taken off per call, and exactly 360 stays 360. Agree works with
    // sines and cosines, so whole turns left over do not matter to it.
    if (angle > 360.0)
        angle -= 360.0;
    else if (angle < -360.0)
        angle += 360.0;
    return angle;
}

bool CouplingApplies(std::int32_t mode, double radians)
{
    // A turn of exactly 0 satisfies neither one-way mode; a mode other than 1 or 2 couples in both
    // directions.
    if (mode == 1)
        return radians > 0;
    if (mode == 2)
        return radians < 0;
    return true;
}

bool UsableStep(double step)
{
    // A NaN fails the first comparison, so it is refused along with zero and negative steps.
    return step > 0.0 && std::isfinite(step);
}

std::int32_t StepsPerTurn(double step)
{
    if (!UsableStep(step))
        return 0;
    // A hair over the quotient: π/5 as a double divides a full turn 9.999… times, not 10.
    const double steps = std::floor(2 * std::numbers::pi / step + 1e-9);
    // A tiny step gives more steps than the integer can hold, and converting such a double would
    // be undefined. A step longer than a full turn gives 0.
    return steps >= std::numeric_limits<std::int32_t>::max() ? std::numeric_limits<std::int32_t>::max()
                                                              : static_cast<std::int32_t>(steps);
}

bool Agree(double a, double b, double tolerance)
{
    a /= DegreesPerRadian;
    b /= DegreesPerRadian;
    // These are the sine and cosine of the difference. The sine alone would accept opposite rings,
    // since at 180° e1 is 0 while e2 is 180°. Up to 90° both equal the difference, so the sum is
    // twice it: a tolerance of 1 admits half a degree.
    const double e1 = std::abs(std::asin(std::clamp(std::sin(a) * std::cos(b) - std::sin(b) * std::cos(a), -1.0, 1.0)));
    const double e2 = std::abs(std::acos(std::clamp(std::cos(a) * std::cos(b) + std::sin(a) * std::sin(b), -1.0, 1.0)));
    // Written so that an angle that is not a number never agrees.
    return (e1 + e2) * DegreesPerRadian <= tolerance;
}

void TBoard::DropStrayNeighbours(const std::string& widget)
{
    for (std::size_t i = 0; i < m_rings.size(); ++i) {
        std::vector<TWeight>& neighbours = m_rings[i].Neighbours;
        std::string dropped;
        // The predicate also collects the positions it drops, so each ring gets a single warning.
        std::erase_if(neighbours, [&](const TWeight& n) {
            const bool stray = n.Ring < 0 || n.Ring >= Count();
            if (stray)
                dropped += (dropped.empty() ? "" : ", ") + std::to_string(n.Ring);
            return stray;
        });
        if (!dropped.empty())
            Diagnostics::Warning("mini-game '" + widget + "': ring " + std::to_string(i) + ": \"neibours\" " + dropped +
                                 " name no ring (there are " + std::to_string(m_rings.size()) +
                                 "); those entries are dropped");
    }
}

void TBoard::GetNeibours()
{
    for (TRing& ring : m_rings) {
        // At is called without a range check, so stray positions must already be gone. Angles of
        // 90 here and 30 at the neighbour store 60.
        for (TWeight& n : ring.Neighbours)
            n.Value = ring.Angle - At(n.Ring).Angle;
    }
}

std::int32_t TBoard::GetRingByWidget(const std::string& name) const
{
    // Searching from the end means that the last ring wins when several share a widget name.
    for (std::int32_t i = Count() - 1; i >= 0; --i) {
        if (At(i).WidgetName == name)
            return i;
    }
    return -1;
}

std::int32_t TBoard::GetRingById(std::int32_t id) const
{
    for (std::int32_t i = Count() - 1; i >= 0; --i) {
        if (At(i).Id == id)
            return i;
    }
    return -1;
}

std::vector<TTurn> TBoard::Turns(std::int32_t ring, double radians) const
{
    std::vector<TTurn> turns;
    if (ring < 0 || ring >= Count() || At(ring).Locked)
        return turns;
    // The ring's own weight scales only its own turn; a coupled ring uses the coupling's factor. A
    // turn of π/5 at weight 1 gives 36°, and a factor of -0.5 gives the other ring -18°.
    turns.push_back(TTurn{ring, radians * At(ring).Weight * DegreesPerRadian});
    for (const TWeight& coupling : At(ring).Weights) {
        if (!CouplingApplies(coupling.Mode, radians))
            continue;
        // Couplings of the dragged ring are not followed, so two rings coupled to each other
        // cannot loop. An unknown Id is passed over.
        const std::int32_t other = GetRingById(coupling.Ring);
        if (other >= 0)
            turns.push_back(TTurn{other, radians * coupling.Value * DegreesPerRadian});
    }
    return turns;
}

bool TBoard::Check(double tolerance) const
{
    for (const TRing& ring : m_rings) {
        for (const TWeight& n : ring.Neighbours) {
            // A stray position counts as not agreeing. A ring without neighbours sets no
            // condition, so a board with no neighbours at all passes.
            if (n.Ring < 0 || n.Ring >= Count() || !Agree(ring.Angle, At(n.Ring).Angle, tolerance))
                return false;
        }
    }
    return true;
}

}  // namespace RingRules
