// TRhythmLanesWidget ("mg_guitarhero_widget"): the rhythm lanes. Blips made from templates in
// each lane's spawn zone are moved by their own templates; in collision play they succeed on
// touching the lane's hit zone, in the program game when the lane's control is pressed while they
// are there; in the miss zone they die. Blips come at random or from a looped program, which
// presses can record ("programm" reads and writes it). Won when every lane and the total reach
// their targets. Rules in RhythmRules.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "minigames/MiniGameWidget.h"
#include "minigames/RhythmRules.h"

class TRhythmLanesWidget : public TMiniGameWidget {
public:
    // The base's, then the lanes, the modes, the program, the targets and intervals; active.
    void DoLoad(const IHierStoragePtr& storage) override;
    const TWidgetAttributes& Attributes() const override { return AttributeList(); }
    static const TWidgetAttributes& AttributeList();
    void Done() override;
    // The group's update, then deaths, judging, spawning and the win test.
    void Update(std::int32_t dt) override;
    // The base's; a left press on a lane's control or on "record", "game", "play".
    bool ProcessMouse(std::uint32_t message, TPoint point, std::int32_t buttons) override;
    // Every blip left sent off with its dead template, nothing scored; then the base's.
    void Win(const IParamCollectionPtr& params) override;
    // "win" and every kind's blip, update, success and dead templates.
    TStrArray NeededTemplates() const override;

    const RhythmRules::TGame& Rules() const { return m_game; }
    RhythmRules::TGame& Rules() { return m_game; }

private:
    class TView;
    void LoadLanes(const IHierStoragePtr& element);
    // Whether the lane was read whole.
    bool LoadLane(const IHierStoragePtr& element, std::int32_t index, RhythmRules::TLane& lane);
    bool LoadKinds(const IHierStoragePtr& element, const std::string& where, RhythmRules::TLane& lane);
    // An integer attribute: the default when absent; nothing (one warning) when it is no integer.
    std::optional<std::int32_t> ReadInt(const IHierStoragePtr& element, const std::string& where,
                                        const std::string& name, std::int32_t def);
    // The widget's name when the path (not "null_widget") finds one; empty, with one warning for a
    // path that finds nothing.
    std::string FindWidget(const IHierStoragePtr& element, const std::string& where, const std::string& name);
    void WriteProgram(const std::string& text, const std::string& source);
    // Made through the lane control's owner (the game when it has none), added to the game.
    IWidgetPtr MakeForLane(std::int32_t lane, const std::string& templateName, const IParamCollectionPtr& params);
    IWidgetPtr MakeHere(const std::string& templateName, const IParamCollectionPtr& params);

    RhythmRules::TGame m_game;
    // The control widgets' paths, parallel to the lanes.
    std::vector<std::string> m_controlPaths;
    // Each lane's score and remaining widgets' paths (empty when none).
    std::vector<std::pair<std::string, std::string>> m_scorePaths;
    std::int32_t m_duration = 1000;
};
