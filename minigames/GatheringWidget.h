// TMiniGameGathering ("mg_gathering_widget"): the gathering game. The player takes elements into
// a gathered sequence by their source pictures and puts them back by their gathered pictures;
// every change is compared with the current task, a matched task makes "next" and the next task
// begins with an empty sequence, and the last one wins. Task displays show the current task and
// the following ones; the reset widget empties the sequence. A board without tasks only waits to
// be skipped.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "minigames/GatheringRules.h"
#include "minigames/MiniGameWidget.h"

class TMiniGameGathering : public TMiniGameWidget {
public:
    const TWidgetAttributes& Attributes() const override { return AttributeList(); }
    static const TWidgetAttributes& AttributeList();
    void DoLoad(const IHierStoragePtr& storage) override;
    void Done() override;
    // The base's, each element's push, pop and task-display templates (they show the gathered
    // sequence and the tasks) and "remove" (it empties the gathered pictures); "next" only
    // embellishes.
    TStrArray NeededTemplates() const override;
    bool ProcessMouse(std::uint32_t message, TPoint point, std::int32_t buttons) override;

    // Takes or puts back the element of that picture and compares; false when it names none.
    bool Pick(const std::string& name);
    // Empties the gathered sequence and plays "remove".
    void Clear();
    // Shows task t and the following ones in the task displays.
    void ShowTask(std::int32_t task);

    const GatheringRules::TBoard& Rules() const { return m_board; }
    const std::string& ResetWidgetName() const { return m_resetWidget; }
    const std::vector<std::string>& TaskDisplays() const { return m_taskDisplays; }
    // Where the gathered pictures go: the "sequence" widget, or the board itself.
    IWidgetPtr SequenceWidget();

private:
    // "task_widgets": the display names, an empty one (the board itself) skipped with a warning.
    void LoadTaskDisplays(const std::string& displays);
    void LoadElement(const IHierStoragePtr& storage);
    void LoadTasks(const IHierStoragePtr& storage);
    void Next();
    // Makes an element's template with the element's names, adds it to `target`'s children and
    // queues it (or starts it at once); nothing when it yields no widget.
    void PlayElem(const std::string& templ, const GatheringRules::TElement& element, std::int32_t size,
                  std::int32_t groupCount, const IWidgetPtr& target, bool queued);
    // Makes the template on the board and queues it.
    void PlayOnBoard(const std::string& templ, const IParamCollectionPtr& params);

    GatheringRules::TBoard m_board;
    std::string m_sequencePath;
    std::string m_resetWidget = "null_widget";
    std::vector<std::string> m_taskDisplays;
};
