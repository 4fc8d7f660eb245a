/*
 * Plays a lane game in which blips are spawned, tested against each lane's miss and hit zones, and
 * turned into scores measured against targets. Update is the clock: it removes missed blips first,
 * then scores collisions if that control is chosen, spawns by timer or program, and ends with the
 * win test. Press is the other way in, scoring or recording by mode. Costs wait in a lane's
 * DeadSum and SuccessSum until RefreshScore folds them into Score and Total, while CheckCollisions
 * writes Score directly. Positions are asked of the view at each test and are not stored with the
 * blips.
 */
#include "minigames/RhythmRules.h"

#include "minigames/MiniGameKit.h"

namespace RhythmRules {

// The rectangle is asked for on each call, so a zone follows a widget that moves. A named widget
// the view cannot find falls back to the lane's stored rectangle. The lane must be a valid index.
TZone TGame::ZoneOf(IRhythmView& view, std::int32_t lane, TZoneKind kind) const
{
    const TLane& l = Lanes[static_cast<std::size_t>(lane)];
    const std::string& widget = kind == TZoneKind::Spawn ? l.SpawnWidget : kind == TZoneKind::Hit ? l.HitWidget : l.MissWidget;
    if (!widget.empty()) {
        if (const std::optional<TZone> rect = view.WidgetRect(widget))
            return *rect;
    }
    return kind == TZoneKind::Spawn ? l.Spawn : kind == TZoneKind::Hit ? l.Hit : l.Miss;
}

bool TGame::InZone(IRhythmView& view, const TBlip& blip, const TZone& zone) const
{
    if (blip.Widget.empty())
        return false;
    const std::optional<TZone> box = view.BlipBox(blip.Widget);
    if (!box)
        return false;
    // Two closed ranges overlap on each axis: a zone ending at 100 still catches a blip starting
    // at 100, but not one starting at 101.
    return zone.Left <= box->Right && box->Left <= zone.Right && zone.Top <= box->Bottom && box->Top <= zone.Bottom;
}

std::optional<std::string> TGame::ParseProgram(const std::string& text)
{
    if (text.empty())
        return std::nullopt;
    std::vector<std::string> pieces = MiniGameKit::Split(text, ';');
    // ProgramText closes each entry with a semicolon, so the empty piece after the last one must
    // not count as malformed.
    if (pieces.size() > 1 && pieces.back().empty())
        pieces.pop_back();
    Program.clear();
    std::optional<std::string> fault;
    for (const std::string& piece : pieces) {
        const std::vector<std::string> parts = MiniGameKit::Split(piece, ':');
        // An empty optional passes down the chain: a wrong number of parts or an unreadable lane
        // leaves the delay empty too, so testing the delay first makes reading *lane valid. The
        // text puts the lane first and the entry puts the delay first: "2:300" becomes {300, 2}.
        const std::optional<std::int32_t> lane = parts.size() == 2 ? MiniGameKit::ParseInteger(parts[0]) : std::nullopt;
        const std::optional<std::int32_t> delay = lane ? MiniGameKit::ParseInteger(parts[1]) : std::nullopt;
        if (!delay || *lane < 0 || *delay < 0) {
            fault = piece;
            break;
        }
        Program.push_back(TProgramBlip{*delay, *lane});
    }
    // A position still inside the new program is kept, so play goes on from the same index. An
    // empty program gives 0, and Update tests for emptiness before it indexes.
    if (Position >= static_cast<std::int32_t>(Program.size()) || Position < 0)
        Position = 0;
    return fault;
}

std::string TGame::ProgramText() const
{
    std::string text;
    for (const TProgramBlip& entry : Program)
        text += std::to_string(entry.Lane) + ":" + std::to_string(entry.Delay) + ";";
    return text;
}

std::int32_t TGame::NextCanDropLayer(std::int32_t from) const
{
    const std::int32_t count = LaneCount();
    if (count <= 0)
        return from;
    for (std::int32_t step = 1; step < count; ++step) {
        // With 4 lanes and from = 2 this tries 3, 0, 1. Adding count before the second remainder
        // brings a negative from into range: -2 with step 1 gives -1, then 3.
        const std::int32_t lane = ((from + step) % count + count) % count;
        if (Lanes[static_cast<std::size_t>(lane)].CanSpawn)
            return lane;
    }
    return from;
}

void TGame::PushBlip(IRhythmView& view, std::int32_t lane)
{
    TLane& l = Lanes[static_cast<std::size_t>(lane)];
    if (l.Control.empty() || l.Kinds.empty())
        return;
    // The same index goes to MakeBlip, so the widget is made from the kind that supplied the costs
    // and flags.
    const std::int32_t k = MiniGameKit::RandomBelow(static_cast<std::int32_t>(l.Kinds.size()));
    const TKind& kind = l.Kinds[static_cast<std::size_t>(k)];
    TBlip blip;
    blip.DeadCost = kind.MinDeadCost + MiniGameKit::RandomBelow(kind.MaxDeadCost - kind.MinDeadCost);
    // Costs 2 to 5 draw 2, 3 or 4, while equal bounds give the minimum itself.
    blip.Cost = kind.MinCost + MiniGameKit::RandomBelow(kind.MaxCost - kind.MinCost);
    blip.Dead = kind.Dead;
    blip.Check = kind.Check;
    blip.Success = kind.Success;
    blip.ResetLaneBySuccess = kind.ResetLaneBySuccess;
    blip.ResetAllBySuccess = kind.ResetAllBySuccess;
    blip.ResetLaneByDeath = kind.ResetLaneByDeath;
    blip.ResetAllByDeath = kind.ResetAllByDeath;
    blip.DeadOnCheck = kind.DeadOnCheck;
    const TZone zone = ZoneOf(view, lane, TZoneKind::Spawn);
    const std::int32_t x = zone.Left + MiniGameKit::RandomBelow(zone.Right - zone.Left);
    const std::int32_t y = zone.Top + MiniGameKit::RandomBelow(zone.Bottom - zone.Top);
    blip.Widget = view.MakeBlip(lane, k, x, y);
    // The view may have made widgets that changed nothing here; the lane is found again.
    Lanes[static_cast<std::size_t>(lane)].Blips.push_back(std::move(blip));
}

void TGame::Push(IRhythmView& view, std::int32_t lane)
{
    // Lane 0 takes no program entry: such an entry passes as a rest.
    if (lane > 0 && lane < LaneCount())
        PushBlip(view, lane);
}

void TGame::Kill(IRhythmView& view, std::int32_t lane, std::size_t index, bool success)
{
    std::vector<TBlip>& blips = Lanes[static_cast<std::size_t>(lane)].Blips;
    // A copy is needed because the erase destroys the element. The lane no longer holds the blip
    // when the view is called.
    const TBlip blip = blips[index];
    blips.erase(blips.begin() + static_cast<std::ptrdiff_t>(index));
    view.SendOff(lane, blip, success);
}

bool TGame::HaveDeadBlips(IRhythmView& view)
{
    bool any = false;
    for (std::int32_t lane = 0; lane < LaneCount(); ++lane) {
        const TZone zone = ZoneOf(view, lane, TZoneKind::Miss);
        // Going backwards, an erase at i does not shift the blips still to be visited. The
        // decrement inside the test ends the loop for an empty lane without the unsigned index
        // wrapping.
        for (std::size_t i = Lanes[static_cast<std::size_t>(lane)].Blips.size(); i-- > 0;) {
            TLane& l = Lanes[static_cast<std::size_t>(lane)];
            if (!InZone(view, l.Blips[i], zone))
                continue;
            // The cost must be read before Kill erases the blip. It is later added to the score,
            // so a penalty is a negative cost.
            l.DeadSum += l.Blips[i].DeadCost;
            Kill(view, lane, i, false);
            any = true;
        }
    }
    return any;
}

// Takes every blip in the hit zone but leaves the score alone; the caller decides what becomes of
// SuccessSum. Picking folds it in through RefreshScore, while Update in play mode throws it away.
std::int32_t TGame::CheckSuccess(IRhythmView& view, std::int32_t lane)
{
    std::int32_t count = 0;
    const TZone zone = ZoneOf(view, lane, TZoneKind::Hit);
    for (std::size_t i = Lanes[static_cast<std::size_t>(lane)].Blips.size(); i-- > 0;) {
        TLane& l = Lanes[static_cast<std::size_t>(lane)];
        if (!InZone(view, l.Blips[i], zone))
            continue;
        l.SuccessSum += l.Blips[i].Cost;
        Kill(view, lane, i, true);
        ++count;
    }
    return count;
}

void TGame::CheckCollisions(IRhythmView& view, std::int32_t lane)
{
    TLane& l = Lanes[static_cast<std::size_t>(lane)];
    const std::int32_t before = l.Score;
    const TZone zone = ZoneOf(view, lane, TZoneKind::Hit);
    for (std::size_t i = l.Blips.size(); i-- > 0;) {
        if (!InZone(view, l.Blips[i], zone))
            continue;
        l.Score += l.Blips[i].Cost;
        // The flags are read while the blip still exists, and are joined with "or" so that one
        // already set is not lost before Update acts on it.
        l.ResetLane = l.ResetLane || l.Blips[i].ResetLaneBySuccess;
        l.ResetAll = l.ResetAll || l.Blips[i].ResetAllBySuccess;
        Kill(view, lane, i, true);
        break;
    }
    TLane& after = Lanes[static_cast<std::size_t>(lane)];
    if (after.Score != before)
        ScoreUpdate(view, lane);
    // This runs on each pass, hit or not, so a lane closed at its target opens again on the next
    // pass after its score was reset.
    if (after.StopFull)
        after.CanSpawn = after.Score < after.Target;
}

void TGame::ScoreUpdate(IRhythmView& view, std::int32_t lane)
{
    const TLane& l = Lanes[static_cast<std::size_t>(lane)];
    // Widened to 64 bits because a large target minus a negative score could overflow. A score of
    // 12 against a target of 10 shows 0 remaining.
    const std::int64_t remaining = static_cast<std::int64_t>(l.Target) - l.Score;
    view.ShowLaneScore(lane, l.Score, remaining > 0 ? static_cast<std::int32_t>(remaining) : 0);
}

void TGame::RefreshScore(IRhythmView& view)
{
    std::int32_t total = 0;
    // The lanes' own score widgets are left as they are: only a collision pass refreshes them.
    for (TLane& l : Lanes) {
        l.Score += l.DeadSum;
        // Each sum is cleared once it is added, so a second call counts nothing twice.
        l.DeadSum = 0;
        l.Score += l.SuccessSum;
        l.SuccessSum = 0;
        total += l.Score;
    }
    // Changes that cancel out, such as -2 in one lane and +2 in another, alter the lane scores but
    // show no new total.
    if (total == Total)
        return;
    Total = total;
    const std::int64_t remaining = static_cast<std::int64_t>(Target) - Total;
    view.ShowTotal(Total, remaining > 0 ? static_cast<std::int32_t>(remaining) : 0);
}

void TGame::Update(IRhythmView& view, std::int32_t dt, bool active)
{
    Elapsed += dt;
    // HaveDeadBlips has to stand on the left: the other way round, missed blips would not be
    // removed while inactive. Costs gathered then stay in DeadSum until a later RefreshScore.
    if (HaveDeadBlips(view) && active)
        RefreshScore(view);
    if (!active)
        return;
    if (Control == TControlMode::Collision) {
        for (std::int32_t lane = 0; lane < LaneCount(); ++lane) {
            CheckCollisions(view, lane);
            TLane& l = Lanes[static_cast<std::size_t>(lane)];
            // Only marks the lanes; the zeroing waits until each lane has had its collision pass.
            // Points scored in this same pass by a marked lane are therefore wiped too.
            if (l.ResetAll) {
                for (TLane& other : Lanes)
                    other.ResetLane = true;
                l.ResetAll = false;
            }
        }
        std::int32_t total = 0;
        for (TLane& l : Lanes) {
            if (l.ResetLane) {
                l.Score = 0;
                l.ResetLane = false;
            }
            total += l.Score;
        }
        Total = total;
    }
    switch (Mode) {
    case TGameMode::Random:
        if (Elapsed >= Interval && LaneCount() > 0) {
            // Draws how many steps to take from lane 0 over the open lanes. With lanes 0, 1 and 3
            // open out of 4, a draw of 2 goes 0, 1, 3. A draw of 0 stays on lane 0 untested, hence
            // the CanSpawn test below.
            const std::int32_t r = MiniGameKit::RandomBelow(LaneCount());
            std::int32_t lane = 0;
            for (std::int32_t i = 0; i < r; ++i)
                lane = NextCanDropLayer(lane);
            if (Lanes[static_cast<std::size_t>(lane)].CanSpawn)
                PushBlip(view, lane);
            // The timer restarts even if no lane could take a blip. Bounds of 1000 and 1500 give a
            // next interval from 1000 to 1499.
            Elapsed = 0;
            Interval = MinInterval + MiniGameKit::RandomBelow(MaxInterval - MinInterval);
        }
        break;
    case TGameMode::ProgramGame:
    case TGameMode::ProgramPlay:
        // A delay counts from the entry before it, because Elapsed restarts at each entry. At most
        // one entry is taken per update, and the position wraps, so the program repeats.
        if (!Program.empty() && Program[static_cast<std::size_t>(Position)].Delay <= Elapsed) {
            Elapsed = 0;
            const std::int32_t lane = Program[static_cast<std::size_t>(Position)].Lane;
            Position = (Position + 1) % static_cast<std::int32_t>(Program.size());
            Push(view, lane);
        }
        if (Mode == TGameMode::ProgramPlay) {
            std::int32_t successes = 0;
            for (std::int32_t lane = 0; lane < LaneCount(); ++lane)
                successes += CheckSuccess(view, lane);
            if (successes > 0) {
                // Hits found in play mode leave the board with their success template but earn no
                // points; without this a later RefreshScore would add them.
                for (TLane& l : Lanes)
                    l.SuccessSum = 0;
            }
        }
        break;
    case TGameMode::Record:
        break;
    }
    // Nothing here remembers a win, so Win is called on each active update for as long as the
    // targets are met.
    if (Won())
        view.Win();
}

bool TGame::Won() const
{
    for (const TLane& l : Lanes) {
        // Each lane must reach its own target as well as the total reaching the overall one: a
        // lane with target 0 passes at 0 but blocks the win at -1.
        if (l.Score < l.Target)
            return false;
    }
    return Total >= Target;
}

bool TGame::Press(IRhythmView& view, const std::string& name)
{
    bool control = false;
    for (std::int32_t lane = 0; lane < LaneCount(); ++lane) {
        if (!Lanes[static_cast<std::size_t>(lane)].Control.empty() && Lanes[static_cast<std::size_t>(lane)].Control == name) {
            control = true;
            Picking(view, lane);
        }
    }
    // A lane's control takes precedence over a command of the same name.
    if (control)
        return true;
    // Only "record" rewinds the program; "game" and "play" go on from the current position and
    // restart just the timer.
    if (name == "record") {
        Mode = TGameMode::Record;
        Program.clear();
        Position = 0;
        Elapsed = 0;
    } else if (name == "game") {
        Mode = TGameMode::ProgramGame;
        Elapsed = 0;
    } else if (name == "play") {
        Mode = TGameMode::ProgramPlay;
        Elapsed = 0;
    }
    return false;
}

void TGame::Picking(IRhythmView& view, std::int32_t lane)
{
    if (Mode == TGameMode::ProgramGame) {
        if (CheckSuccess(view, lane) > 0)
            RefreshScore(view);
        else
            view.MakeCheck(lane, true);
    } else if (Mode == TGameMode::Record) {
        // Elapsed restarts after each recorded press, so presses 400 and 1000 after the start are
        // stored with delays 400 and 600, the form Update plays back.
        Program.push_back(TProgramBlip{Elapsed, lane});
        view.MakeCheck(lane, false);
        Elapsed = 0;
    }
}

void TGame::SendOffAll(IRhythmView& view)
{
    for (std::int32_t lane = 0; lane < LaneCount(); ++lane) {
        while (!Lanes[static_cast<std::size_t>(lane)].Blips.empty()) {
            std::vector<TBlip>& blips = Lanes[static_cast<std::size_t>(lane)].Blips;
            // Cleared before Kill copies the blip, so the view receives it with no cost.
            blips.back().DeadCost = 0;
            Kill(view, lane, blips.size() - 1, false);
        }
    }
}

}  // namespace RhythmRules
