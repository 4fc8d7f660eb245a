// TFlashScenario ("flash_scenario"): one node of a timeline built into a screen's widget tree.
// An invisible widget without children: when it starts it finds its linked widget by path and,
// for a fixed, random or sound-driven duration or until a click, animates some of the widget's
// properties from their current values to targets (linear), waits until they enter ranges
// (tracking) or only waits (idle). When it ends it sets the final values and runs its "next"
// list (start or unpause other nodes, sounds, music, show a screen, close its own screen); when
// it starts it pauses or stops the nodes of its "previos" list.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "widgets/core/AbstractWidget.h"

enum TFlashScenarioType : std::int32_t {
    fst_Linear = 0,
    fst_Idle = 1,
    fst_Tracking = 2,
};
inline constexpr const char* FlashScenarioTypeNames = "/linear/idle/tracking";

// One animated property of the linked widget. For tracking, Delta and Target are the lower and
// upper bounds.
struct TLinkedProperty {
    std::string Name;
    TVariant Value;  // the text after the flag prefix
    TVariant Start;
    TVariant Delta;
    TVariant Target;
    bool Integer = true;
    bool Inc = false;
    bool Rnd = false;
    bool Str = false;
    bool IntegerGiven = false;  // "int" or "float" overrides the default of the name
};

class TFlashScenario : public TAbstractWidget {
public:
    void CreateStructure() override;
    void DoLoad(const IHierStoragePtr& storage) override;
    void DoSave(const IHierStoragePtr& storage) override;
    const TWidgetAttributes& Attributes() const override { return AttributeList(); }
    static const TWidgetAttributes& AttributeList();
    // The linked widget, whatever the key.
    IWidgetPtr GetChildWidget(const TVariant& key) override;
    void Init(const IWidgetOwnerPtr& owner) override;
    void Done() override;
    // With "reset_by_pause", pausing stops the node and unpausing plays it.
    void SetPaused(bool value) override;
    void Update(std::int32_t dt) override;
    // The widget base's Play (which starts a node that is not running); a running node starts anew.
    void Play() override;
    // Starts a node that is not running, pauses it, then ends it: the end values and the next
    // list always apply.
    void Stop() override;
    std::int32_t GetZ() override { return m_z; }
    void SetZ(std::int32_t value) override { m_z = value; }
    // Mouse stop while running.
    bool GetMouseStop() override { return m_mouseStop && m_running; }
    void SetMouseStop(bool value) override { m_mouseStop = value; }
    // The node itself, anywhere, while it runs with mouse stop.
    IWidgetPtr GetWidgetByPos(TPoint point) override;
    // A release ends the node after a press on it, or at once with "waitmouseup".
    bool ProcessMouse(std::uint32_t message, TPoint point, std::int32_t buttons) override;

    virtual void StartScenario();
    virtual void EndScenario();

    // The "duration" text: base duration, range, wait-mouse-up and sound.
    void SetDurationText(const std::string& text);
    std::string GetDurationText() const;
    // The "properties" and "value" texts.
    void SetPropertyNames(const std::string& text);
    std::string GetPropertyNames() const;
    void SetPropertyValues(const std::string& text);
    std::string GetPropertyValues() const;
    // The values with their flags, as saved.
    std::string GetSavedPropertyValues() const;

    bool GetRunning() const { return m_running; }
    bool GetTimed() const { return m_timed; }
    bool GetSoundDriven() const { return m_soundDriven; }
    bool GetWaitMouseUp() const { return m_waitMouseUp; }
    std::int32_t GetBaseDuration() const { return m_baseDuration; }
    std::int32_t GetRange() const { return m_range; }
    std::int32_t GetCurrentDuration() const { return m_currentDuration; }
    const std::string& GetSoundName() const { return m_soundName; }
    TFlashScenarioType GetActionType() const { return m_actionType; }
    // The action of the current run: idle when the start found no linked widget or a value failed.
    TFlashScenarioType GetRunType() const { return m_runType; }
    const std::vector<TLinkedProperty>& GetProperties() const { return m_properties; }
    const IWidgetPtr& GetLinkedWidget() const { return m_linkedWidget; }

private:
    // The animated properties and their values from "properties" and "value".
    void LoadLinkedProperties(const IHierStoragePtr& storage);
    // Fixes the current duration and whether the node is timed; plays the sound of a sound-driven node.
    void StartDuration();
    void ResolveWidgets();
    // False when a number of a range does not convert: the node is idle for this run.
    bool StartProperty(TLinkedProperty& property);
    void ApplyLinear();
    // One warning a start for a property write the linked widget refused (inside a catch block).
    void ReportFailedWrite(const std::string& property);
    bool TrackingComplete();
    void ParseValue(TLinkedProperty& property, const std::string& text) const;
    // A list split at ';', kept while its text stays the same.
    struct TSplitList {
        std::string Text;
        std::vector<std::string> Pieces;
        bool Made = false;
    };
    void ActivateWidgets(const std::string& list, TSplitList& split, const IWidgetPtr& owner, bool activate);
    void HideGameScreen(const std::string& text);
    void ShowGameScreen(const std::string& text);
    std::uint32_t PlayMusic(const std::string& name);
    void StopMusic(const std::string& name);

    std::string m_widgetsOwnerName;
    IWidgetPtr m_widgetsOwner;
    std::string m_linkedOwnerName;
    std::string m_linkedWidgetName;
    bool m_resolveLinked = true;
    IWidgetPtr m_linkedWidget;
    TFlashScenarioType m_actionType = fst_Linear;
    TFlashScenarioType m_runType = fst_Linear;
    std::vector<TLinkedProperty> m_properties;
    bool m_showOnStart = false;
    bool m_hideOnEnd = false;
    bool m_deadOnEnd = false;
    bool m_linkedDeadOnEnd = false;
    bool m_playNext = true;
    bool m_stopPrevious = false;
    bool m_resetByPause = false;
    std::int32_t m_currentDuration = -1;
    std::int32_t m_baseDuration = -1;
    std::int32_t m_range = 0;
    bool m_mouseStop = false;
    bool m_pressed = false;
    bool m_running = false;
    bool m_timed = false;
    bool m_waitMouseUp = false;
    bool m_soundDriven = false;
    // The sound of this run has ended and the range after it runs as a timed tail.
    bool m_soundOver = false;
    bool m_writeReported = false;  // a write to the linked widget failed and was said since the start
    std::uint32_t m_soundChannel = 0;
    std::string m_soundName;
    std::int32_t m_z = 0;
    std::string m_previousList;
    std::string m_nextList;
    TSplitList m_previousSplit;
    TSplitList m_nextSplit;
    int m_starts = 0;
};
