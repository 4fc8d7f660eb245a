// The rhythm lanes' rules, widget-free: lanes with spawn, hit and miss zones, kinds of blip,
// the blips on the board, the program of (lane, delay) entries, scoring and the win test. The
// board's widgets, templates and draws of rectangles are reached only through IRhythmView.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace RhythmRules {

enum class TControlMode { Collision, Click };
enum class TGameMode { Random, ProgramGame, ProgramPlay, Record };

// A rectangle with its right and bottom edges inside.
struct TZone {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Right = 0;
    std::int32_t Bottom = 0;
};

struct TProgramBlip {
    std::int32_t Delay = 0;
    std::int32_t Lane = 0;
};

// One kind of blip: its templates, cost ranges (maximum excluded unless equal to the minimum) and flags.
struct TKind {
    std::string Blip = "blip";
    std::string Update = "update_blip";
    std::string Check = "check_blip";
    std::string Success = "success_blip";
    std::string Dead = "dead_blip";
    std::int32_t MinCost = 1;
    std::int32_t MaxCost = 1;
    std::int32_t MinDeadCost = 0;
    std::int32_t MaxDeadCost = 0;
    bool ResetLaneBySuccess = false;
    bool ResetAllBySuccess = false;
    bool ResetLaneByDeath = false;
    bool ResetAllByDeath = false;
    bool DeadOnCheck = false;
};

// A blip on the board: its widget's name (empty when its template made none) and what its kind gave it.
struct TBlip {
    std::string Widget;
    std::string Dead;
    std::string Check;
    std::string Success;
    std::int32_t DeadCost = 0;
    std::int32_t Cost = 0;
    bool ResetLaneBySuccess = false;
    bool ResetAllBySuccess = false;
    bool ResetLaneByDeath = false;
    bool ResetAllByDeath = false;
    bool DeadOnCheck = false;
};

enum class TZoneKind { Spawn, Hit, Miss };

struct TLane {
    // Zones: the widget's bounding rectangle when the widget is named, else the rectangle.
    TZone Spawn;
    TZone Hit;
    TZone Miss;
    std::string SpawnWidget;
    std::string HitWidget;
    std::string MissWidget;
    // Empty when the lane has no control: it never spawns and no press reaches it.
    std::string Control;
    std::vector<TKind> Kinds;
    std::vector<TBlip> Blips;
    std::int32_t DeadSum = 0;
    std::int32_t SuccessSum = 0;
    std::int32_t Score = 0;
    std::int32_t Target = 0;
    bool CanSpawn = true;
    bool StopFull = false;
    bool ResetLane = false;
    bool ResetAll = false;
};

// What the rules ask of the board.
class IRhythmView {
public:
    virtual ~IRhythmView() = default;
    // The bounding rectangle of a zone's widget; nothing when it is missing.
    virtual std::optional<TZone> WidgetRect(const std::string& widget) = 0;
    // A blip widget's anchor (left, top) to anchor + (width, height); nothing when it is missing.
    virtual std::optional<TZone> BlipBox(const std::string& widget) = 0;
    // The kind's blip (with "id", "start_x", "start_y") and its update template; the blip widget's
    // name, empty when the template made none.
    virtual std::string MakeBlip(std::int32_t lane, std::int32_t kind, std::int32_t x, std::int32_t y) = 0;
    // The blip's success or dead template.
    virtual void SendOff(std::int32_t lane, const TBlip& blip, bool success) = 0;
    // "check_blip" for a press: with the control's name when it found nothing, without when recorded.
    virtual void MakeCheck(std::int32_t lane, bool withName) = 0;
    virtual void ShowLaneScore(std::int32_t lane, std::int32_t score, std::int32_t remaining) = 0;
    virtual void ShowTotal(std::int32_t total, std::int32_t remaining) = 0;
    virtual void Win() = 0;
};

class TGame {
public:
    std::vector<TLane> Lanes;
    std::vector<TProgramBlip> Program;
    std::int32_t Position = 0;
    std::int32_t Elapsed = 0;
    std::int32_t Interval = 1000;
    std::int32_t MinInterval = 1000;
    std::int32_t MaxInterval = 1000;
    std::int32_t Total = 0;
    std::int32_t Target = 0;
    TControlMode Control = TControlMode::Click;
    TGameMode Mode = TGameMode::Random;

    std::int32_t LaneCount() const { return static_cast<std::int32_t>(Lanes.size()); }
    TZone ZoneOf(IRhythmView& view, std::int32_t lane, TZoneKind kind) const;
    // Touching counts as inside; a blip without a widget is never inside.
    bool InZone(IRhythmView& view, const TBlip& blip, const TZone& zone) const;

    // The program from "lane:delay;" text: an empty text changes nothing; a final empty piece is
    // ignored; the reading stops at a malformed entry, keeping the entries before it, and gives
    // that entry. The position is put back to 0 when it is not inside the new program.
    std::optional<std::string> ParseProgram(const std::string& text);
    // Every entry as "lane:delay;".
    std::string ProgramText() const;

    // The first lane after `from`, cyclically, that can spawn; `from` when none other can.
    std::int32_t NextCanDropLayer(std::int32_t from) const;
    // One blip of a drawn kind in the lane (nothing without a control or kinds).
    void PushBlip(IRhythmView& view, std::int32_t lane);
    // A program entry's spawn: lanes 1 … count − 1 only; an entry for lane 0 (or outside) spawns nothing.
    void Push(IRhythmView& view, std::int32_t lane);

    // Deaths of every lane (dead costs to the dead sums); whether any blip died.
    bool HaveDeadBlips(IRhythmView& view);
    // Successes of one lane (costs to its success sum); how many.
    std::int32_t CheckSuccess(IRhythmView& view, std::int32_t lane);
    // At most one success, the latest blip first, straight into the score; the reset flags noted.
    void CheckCollisions(IRhythmView& view, std::int32_t lane);
    void ScoreUpdate(IRhythmView& view, std::int32_t lane);
    // The sums folded into the scores; a changed lane and a changed total are shown.
    void RefreshScore(IRhythmView& view);

    // One update after the board's children moved: deaths always, the rest only while active.
    void Update(IRhythmView& view, std::int32_t dt, bool active);
    // A press on the child of that name: a lane's control (every lane it controls), or "record",
    // "game", "play"; whether it was a lane's control.
    bool Press(IRhythmView& view, const std::string& name);
    // A press on a lane's control by the game mode.
    void Picking(IRhythmView& view, std::int32_t lane);
    bool Won() const;
    // Every blip sent off with its dead template and nothing scored (the win).
    void SendOffAll(IRhythmView& view);

private:
    void Kill(IRhythmView& view, std::int32_t lane, std::size_t index, bool success);
};

}  // namespace RhythmRules
