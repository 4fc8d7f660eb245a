// The diary's task page: one label per task of the earlier and the current stages, the selected
// label over the current task's, picking a task with the mouse, the participant cards and the
// scene choice of gift and place tasks.
#include <cstdint>
#include <string>

#include "diary/ParseString.h"
#include "diary/StoryProgress.h"
#include "diary/StoryRead.h"
#include "diary/Velmora2GameScreenDiary.h"
#include "engine/InputCodes.h"
#include "foundation/core/Diagnostics.h"
#include "model/SceneInterfaces.h"

namespace DiaryLabels {

// The scene a chosen list ("task:scene;…") gives the task: the entry whose task part is the
// task's name exactly, the last one when several are; empty for none.
std::string ChosenSceneOf(const std::string& list, const std::string& taskName, bool& found)
{
    // Tells an entry with an empty scene, such as "t1:", apart from no entry at all; both return
    // an empty string.
    found = false;
    std::string scene;
    const IParamCollectionPtr pieces = ParseString(list);
    for (std::int32_t i = 0; pieces && i < pieces->GetCount(); ++i) {
        const std::string piece = PieceText(pieces, i);
        const std::size_t colon = piece.find(':');
        // The whole part before the colon is compared, so "task1" does not match "task10:park".
        // The loop runs on after a hit: "t1:park;t1:beach;" gives "beach" for t1.
        if (colon != std::string::npos && piece.compare(0, colon, taskName) == 0) {
            found = true;
            scene = piece.substr(colon + 1);
        }
    }
    return scene;
}

}  // namespace DiaryLabels

using namespace DiaryLabels;

// ---- labels

void TVelmora2GameScreenDiary::CreateTaskLabels()
{
    // Counts the rows taken by earlier stages; CreateLabelWidgetForTask adds it to its offset, so
    // it must start from zero at each rebuild.
    m_labelRowOffset = 0;
    IUGDCasePtr storyCase;
    IUGDStagePtr stage;
    if (GetCurrentCaseAndStage(storyCase, stage)) {
        // The tasks of earlier stages stand above those of the current one.
        const IUGDStageCollectionPtr stages = storyCase->GetStages();
        for (std::int32_t i = 0; stages && i < stages->GetCount(); ++i) {
            const IUGDStagePtr earlier = stages->GetItems(TVariant(i));
            // Stages are walked in story order up to the current one, so later stages get no
            // labels.
            if (earlier == stage)
                break;
            const IUGDTaskCollectionPtr tasks = earlier ? earlier->GetTasks() : nullptr;
            for (std::int32_t j = 0; tasks && j < tasks->GetCount(); ++j) {
                // The offset is 0 because the row counter itself moves down by one per task.
                CreateLabelWidgetForTask(tasks->GetItems(TVariant(j)), 0, false, true);
                ++m_labelRowOffset;
            }
        }
    }
    IUGDTaskCollectionPtr tasks;
    if (!GetCurrentGameTasks(tasks, nullptr) || tasks->GetCount() == 0)
        return;
    for (std::int32_t i = 0; i < tasks->GetCount(); ++i)
        CreateLabelWidgetForTask(tasks->GetItems(TVariant(i)), i, false, true);
    const IUGDTaskPtr first = tasks->GetItems(TVariant(std::int32_t{0}));
    if (!first)
        return;
    // The first task is only the starting name; ChangeCurrentTask does the actual pick and lays
    // the selected label over it.
    m_currentTaskName = first->GetName();
    ChangeCurrentTask(tasks);
}

// Collects the task's data into template parameters, creates the label and, if asked, puts it into
// the labels group. The offset is the row within the current stage. Null when there is no game
// data, current case or task, or when the template gives no widget.
IWidgetPtr TVelmora2GameScreenDiary::CreateLabelWidgetForTask(const IUGDTaskPtr& task, std::int32_t offset,
                                                             bool selected, bool addToGroup)
{
    if (!m_userGameData || !m_userGameData->GetCases() || !task || !m_userGameData->GetCurrentCase())
        return nullptr;
    auto params = TAbstractObject::Create<TParamCollection>();
    const std::string sceneName = StoryParamText(task, "scenename", "");
    params->Replace("scenename", TVariant(sceneName));
    params->Replace("name", TVariant(task->GetName()));
    params->Replace("complete", TVariant(task->GetCompleted()));
    const std::string caption = StoryParamText(task, "caption", "");
    // A task without a caption is labelled with its scene name.
    params->Replace("caption", TVariant(caption.empty() ? sceneName : caption));
    params->Replace("description", TVariant(StoryParamText(task, "description", "")));
    params->Replace("task_icon", TVariant(StoryParamText(task, "task_icon", "")));
    // Only the first label made after picking an open task carries -1.
    params->Replace("switch_card",
                    TVariant(std::int32_t{m_taskPicked && m_pickedTaskOpen && !task->GetCompleted() ? -1 : 0}));
    m_pickedTaskOpen = false;
    const IParamCollectionPtr own = task->GetParams();
    // Rows are 50 apart: with four rows from earlier stages and offset 2 the label stands at 300.
    // An "anchor_top" of the task's own replaces this.
    const std::int64_t top = 50 * (std::int64_t{m_labelRowOffset} + offset);
    params->Replace("anchor_left", own ? own->GetParamValue("anchor_left", TVariant(std::int32_t{0})) : TVariant(std::int32_t{0}));
    params->Replace("anchor_top", own ? own->GetParamValue("anchor_top", TVariant(top)) : TVariant(top));

    const std::string kind = StoryParamText(task, "select_scene", "");
    if (kind == "gift" || kind == "place") {
        // No scene has been chosen yet, so the open ones are offered as "name", "name1", "name2"
        // and so on, replacing the task name put there above. The bound lets through one entry
        // more than DiaryMaxSceneChoices, which leaves room for the empty piece after the last
        // ";".
        if (sceneName.empty()) {
            const IParamCollectionPtr pieces =
                ParseString(kind == "gift" ? m_userGameData->GetOpenGiftList() : m_userGameData->GetOpenPlaceList());
            for (std::int32_t i = 0; pieces && i < pieces->GetCount() && i <= DiaryMaxSceneChoices; ++i)
                params->Replace(i == 0 ? std::string("name") : "name" + std::to_string(i), TVariant(PieceText(pieces, i)));
        } else {
            params->Replace("name", TVariant(StoryParamText(task, "scenename", "noname")));
        }
    }
    // The start button is shared by all labels, so each label made moves it and the last one
    // decides. It is put back to 300 first, or the 620 set for an earlier task would remain.
    const IWidgetPtr startButton = m_taskPage ? m_taskPage->GetWidget("button_start") : nullptr;
    if (startButton)
        startButton->SetAnchorTop(300);
    // This task type has two scenes, so the template gets both.
    if (task->GetTaskType() == tt_FindIdenticalObjects) {
        params->Replace("name", task->GetParam("scenename"));
        params->Replace("name1", task->GetParam("scenename2"));
        if (startButton)
            startButton->SetAnchorTop(620);
    }

    const IWidgetPtr label = CreateWidget(selected ? "selected_task_label" : "task_label", params);
    if (!label)
        return nullptr;
    // A template that does not declare "task" still carries it.
    label->SetPropertyValue("task", TVariant(task->GetName()));
    if (WidgetText(label, "task") != task->GetName())
        label->AddProperty("task", TVariant(task->GetName()));
    if (const IWidgetCollectionPtr labels = m_labelsGroup ? m_labelsGroup->GetWidgets() : nullptr; addToGroup && labels) {
        // Dead labels go first; one with the same name would otherwise be found by the test below
        // and keep the new label out.
        labels->RemoveDeadWidgets();
        if (!m_labelsGroup->GetWidget(label->GetName()))
            labels->Add(label);
        // Labels made while the diary is hidden stay hidden with it.
        label->SetVisible(GetVisible());
    }
    return label;
}

// ---- the current task

IUGDTaskPtr TVelmora2GameScreenDiary::ChangeCurrentTask(const IUGDTaskCollectionPtr& given)
{
    // Callers may pass null, as ProcessMouse does; the lookup below then supplies the current
    // stage's tasks.
    IUGDTaskCollectionPtr tasks = given;
    if (!GetCurrentGameTasks(tasks, nullptr))
        return nullptr;
    // Filled in by the pick and used as the row of the selected label, so that it covers the plain
    // label of the same task.
    std::int32_t position = 0;
    const IUGDTaskPtr result =
        StoryProgress::PickCurrentTask(tasks, m_currentTaskName, position, StoryProgress::TTaskWalk::NameEveryTask);
    if (!result)
        return nullptr;
    // The scene is dealt with before the label is made, because the label reads "scenename" from
    // the task. A task with an entry in the chosen list gets its scene back from there instead of
    // asking the player again.
    const std::string kind = StoryParamText(result, "select_scene", "");
    if ((kind == "gift" || kind == "place") && m_userGameData) {
        const bool gift = kind == "gift";
        bool chosen = false;
        ChosenSceneOf(gift ? m_userGameData->GetChosenGiftList() : m_userGameData->GetChosenPlaceList(),
                      result->GetName(), chosen);
        if (chosen)
            SelectSceneFromChosen(result, kind);
        else
            ShowSelectSceneButtons(gift ? m_userGameData->GetOpenGiftList() : m_userGameData->GetOpenPlaceList());
    } else {
        HideSelectSceneButtons();
    }
    // The previous selected label is marked dead and swept out before its successor is created, so
    // that two are never in the group together.
    if (m_currentTaskLabel)
        m_currentTaskLabel->SetDead(true);
    if (const IWidgetCollectionPtr labels = m_labelsGroup ? m_labelsGroup->GetWidgets() : nullptr)
        labels->RemoveDeadWidgets();
    m_currentTaskLabel = CreateLabelWidgetForTask(result, position, true, true);
    return result;
}

// ---- the mouse and the participant cards

bool TVelmora2GameScreenDiary::ProcessMouse(std::uint32_t message, TPoint point, std::int32_t buttons)
{
    // The base class goes first; a click it has used must not pick a task as well.
    if (TGameScreen::ProcessMouse(message, point, buttons))
        return true;
    if (message != MM_LeftDown || !m_labelsGroup || m_currentTab != dp_tasks)
        return false;
    // The group answers points of its owner's child coordinates.
    const IWidgetOwnerPtr owner = m_labelsGroup->GetOwner();
    const IWidgetPtr label = m_labelsGroup->GetWidgetByPos(owner ? owner->ScreenToWidgetOwner(point) : point);
    if (!label)
        return false;
    const std::string name = WidgetText(label, "task");
    IUGDTaskCollectionPtr tasks;
    const IUGDTaskPtr task = GetCurrentGameTasks(tasks, nullptr) && !name.empty() ? tasks->GetItems(TVariant(name)) : nullptr;
    // The click did hit a label, so it counts as handled even if no task belongs to it.
    if (!task)
        return true;
    // A click on the task already selected starts its level; a click on another one only selects
    // it.
    if (name == m_currentTaskName) {
        LevelStart();
        return true;
    }
    // Both flags must be set before ChangeCurrentTask, since the label it creates reads them for
    // "switch_card".
    m_taskPicked = true;
    m_pickedTaskOpen = !task->GetCompleted();
    m_currentTaskName = name;
    ChangeCurrentTask(nullptr);
    PlaySound("sound_maplabel_select");
    return true;
}

// Takes the task name from the clicked widget and goes straight into that task's level, without
// the separate selecting click of the task page. A completed or unknown task is ignored.
void TVelmora2GameScreenDiary::VisitParticipant(const IWidgetPtr& sender)
{
    IUGDTaskCollectionPtr tasks;
    if (!sender || !GetCurrentGameTasks(tasks, nullptr))
        return;
    const std::string wanted = WidgetText(sender, "task");
    for (std::int32_t i = 0; i < tasks->GetCount(); ++i) {
        const IUGDTaskPtr task = tasks->GetItems(TVariant(i));
        if (task && task->GetName() == wanted && !task->GetCompleted()) {
            m_currentTaskName = wanted;
            ChangeCurrentTask(tasks);
            LevelStart();
            return;
        }
    }
}

// ---- the scene choice

void TVelmora2GameScreenDiary::ShowSelectSceneButtons(const std::string& list)
{
    // The same choice is offered on the task page and the participant page, so both groups are
    // emptied of old buttons first.
    for (const IWidgetPtr& group : {m_taskSceneButtons, m_participantSceneButtons}) {
        if (!group)
            continue;
        if (const IWidgetCollectionPtr children = group->GetWidgets())
            children->Clear();
        group->SetVisible(true);
    }
    const IParamCollectionPtr pieces = ParseString(list);
    const std::int32_t count = pieces ? pieces->GetCount() : 0;
    // One open scene (its name and the empty piece after ";") is taken without asking.
    if (count == 2) {
        // For "park;" the pieces are "park" and an empty one. The scene is written to the task
        // before the level starts, so that the level start finds it there.
        SelectScene(PieceText(pieces, 0));
        LevelStart();
        HideSelectSceneButtons();
        return;
    }
    std::int32_t offered = 0;
    for (std::int32_t i = 0; i < count; ++i) {
        const std::string scene = PieceText(pieces, i);
        if (scene.empty())
            continue;
        // Only non-empty scenes count. With a limit of 3, the first three see 0, 1 and 2 and get a
        // button; the fourth sees 3, logs the warning and ends the loop.
        if (offered++ == DiaryMaxSceneChoices) {
            Diagnostics::Warning("screen '" + GetName() + "': the open scene list of task '" + m_currentTaskName +
                                 "' names more than " + std::to_string(DiaryMaxSceneChoices) +
                                 " scenes; only the first are offered");
            break;
        }
        auto params = TAbstractObject::Create<TParamCollection>();
        params->Replace("scenename", TVariant(scene));
        params->Replace("id", TVariant(i));
        // Placed by list index, not by the number offered: index 2 stands at 540, and an empty
        // piece in the middle leaves a gap.
        params->Replace("y", TVariant(std::int64_t{270} * i));
        for (const IWidgetPtr& group : {m_taskSceneButtons, m_participantSceneButtons}) {
            const IWidgetCollectionPtr children = group ? group->GetWidgets() : nullptr;
            if (!children)
                continue;
            // Each group gets a button of its own, created from the same parameters.
            if (const IWidgetPtr button = CreateWidget("select_scene", params))
                children->Add(button);
        }
    }
    // Hidden because the task has no scene yet; one of the scene buttons has to be used first.
    if (const IWidgetPtr start = GetWidget("task_group/button_start"))
        start->SetVisible(false);
}

void TVelmora2GameScreenDiary::SelectScene(const std::string& sceneName)
{
    const IUGDTaskPtr task = GetCurrentTask();
    // A button without a scene names none; the task keeps its own.
    if (!task || sceneName.empty())
        return;
    // Scene and hint are changed together: "park" gives the quest "hint_park_task".
    task->SetParam("scenename", TVariant(sceneName));
    task->SetParam("task_quest", TVariant("hint_" + sceneName + "_task"));
    const std::string kind = StoryParamText(task, "select_scene", sceneName);
    if (!m_userGameData)
        return;
    // The entry added under the task's name is what ChosenSceneOf finds later, so the choice
    // survives a change of task. The scene is released from the open list in the same step.
    if (kind == "gift") {
        m_userGameData->AddChosenGiftList(sceneName, task->GetName());
        m_userGameData->ReleaseOpenGiftList(sceneName);
    } else if (kind == "place") {
        m_userGameData->AddChosenPlaceList(sceneName, task->GetName());
        m_userGameData->ReleaseOpenPlaceList(sceneName);
    }
}

void TVelmora2GameScreenDiary::SelectSceneFromChosen(const IUGDTaskPtr& task, const std::string& kind)
{
    // Without an entry the task keeps the scene name it has. The buttons are hidden in either
    // case.
    if (task && m_userGameData) {
        bool found = false;
        const std::string scene = ChosenSceneOf(
            kind == "place" ? m_userGameData->GetChosenPlaceList() : m_userGameData->GetChosenGiftList(), task->GetName(),
            found);
        if (found)
            task->SetParam("scenename", TVariant(scene));
    }
    HideSelectSceneButtons();
}
