// The diary's task labels by the task they carry: their names are made of the label parameters
// (the scene of some tasks and the caption), so a test finds a label by its property "task".
#pragma once

#include <string>

#include "foundation/core/Variant.h"
#include "model/SceneInterfaces.h"
#include "widgets/core/WidgetInterfaces.h"

// The plain label of a task, or its selected label; nothing when the diary has none.
template <class TRun>
IWidgetPtr DiaryLabel(const TRun& run, const std::string& task, bool selected = false)
{
    const IWidgetPtr group = run.Widget("GS_Diary", "page_tasks/labels_group");
    const IWidgetCollectionPtr labels = group ? group->GetWidgets() : nullptr;
    for (int i = 0; labels && i < labels->GetCount(); ++i) {
        const IWidgetPtr label = labels->GetItemsI(i);
        if (label && !label->GetDead() && VarToStr(label->GetPropertyValue("task")) == task &&
            label->GetName().rfind(selected ? "sel_" : "label_", 0) == 0)
            return label;
    }
    return nullptr;
}

// Its path on the diary, for a click; a path to no widget without the label.
template <class TRun>
std::string DiaryLabelPath(const TRun& run, const std::string& task, bool selected = false)
{
    const IWidgetPtr label = DiaryLabel(run, task, selected);
    return "page_tasks/labels_group/" + (label ? label->GetName() : "(no label of " + task + ")");
}

// The first case moved on to its third stage: the first two stages and all their tasks completed;
// without its start screen when asked.
inline IUGDStagePtr MoveToTheThirdStage(const IUGDCasePtr& first, bool startScreen)
{
    for (const char* name : {"stage_one", "stage_two"}) {
        const IUGDStagePtr stage = first->GetStages()->GetItems(TVariant(name));
        for (int i = 0; i < stage->GetTasks()->GetCount(); ++i)
            stage->GetTasks()->GetItems(TVariant(std::int32_t{i}))->SetCompleted(true);
        stage->SetCompleted(true);
    }
    first->SetParam("currentstage", TVariant("stage_three"));
    const IUGDStagePtr third = first->GetStages()->GetItems(TVariant("stage_three"));
    if (!startScreen)
        third->SetParam("show_start_screen", TVariant("no"));
    return third;
}
