/*
 * Runs the campaign map over the current player's story. BeforeShow loads the story from the
 * profile and publishes it as "user_game_data", AfterShow enters the current stage, and Hide and
 * Done withdraw and save the story. PrepareStageMap makes the labels for the stage's tasks and
 * ChangeCurrentTask makes the one for the picked task, both filling the shared m_labelParams,
 * which LevelStart also hands on. m_currentTaskName links these steps and must be set before
 * ChangeCurrentTask, which picks by it. Level starts and returning screens go through
 * StoryProgress, which calls back into the map through Hub().
 */
#include "diary/Velmora2GameScreenSelectTask.h"
#include "diary/StoryRead.h"

#include <optional>

#include "diary/StoryProgress.h"
#include "engine/InputCodes.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/text/MultiLanguages.h"
#include "framework/GameInterfaces.h"
#include "model/StoryLoop.h"
#include "model/UserGameData.h"

namespace {

// A story node's whole-number parameter; the default when absent or no whole number.
std::int32_t NodeWhole(const IPersistParamsObjectPtr& node, const std::string& name, std::int32_t def)
{
    if (!node)
        return def;
    const std::optional<std::int64_t> number = StoryWhole(node->GetParam(name, TVariant(def)));
    // The bounds are tested on the 64-bit value before the cast narrows it: 3000000000 gives def,
    // not a wrapped number.
    if (!number || *number < INT32_MIN || *number > INT32_MAX)
        return def;
    return static_cast<std::int32_t>(*number);
}

std::string LabelTask(const IWidgetPtr& label)
{
    return WidgetText(label, "task");
}

}  // namespace

// ---- life

void TVelmora2GameScreenSelectTask::Init(const IGameScreenOwnerPtr& owner)
{
    TGameScreen::Init(owner);
    m_labelParams = TAbstractObject::Create<TParamCollection>();
    m_labelsGroup = GetWidget("labels_group");
}

void TVelmora2GameScreenSelectTask::Done()
{
    // ClearLabels reaches the labels through m_labelsGroup and ClearUserGameData asks GetGame(),
    // so both run before the group is released and the base is shut down.
    ClearLabels();
    m_selectedLabel.reset();
    m_labelParams.reset();
    ClearUserGameData();
    m_labelsGroup.reset();
    TGameScreen::Done();
}

void TVelmora2GameScreenSelectTask::ClearLabels()
{
    const IWidgetCollectionPtr labels = m_labelsGroup ? m_labelsGroup->GetWidgets() : nullptr;
    if (!labels)
        return;
    for (int i = 0; i < labels->GetCount(); ++i)
        if (IWidgetPtr label = labels->GetItemsI(i))
            label->SetDead(true);
    labels->RemoveDeadWidgets();
    labels->Clear();
}

// ---- show and hide

void TVelmora2GameScreenSelectTask::BeforeShow(const IParamCollectionPtr& params)
{
    TGameScreen::BeforeShow(params);
    m_awaitedScreenName.clear();
    m_startLevelAfterScreen = false;
    // Dropped first, so a show without "play_mode" does not reuse the mode an earlier show gave.
    m_givenPlayMode.reset();
    if (const IParamPtr mode = params ? params->GetItems(TVariant(StoryLoop::PlayModeParam)) : nullptr) {
        // Only a play mode's ordinal is imposed; anything else leaves the player's own mode.
        const std::optional<std::int64_t> value = StoryWhole(mode->GetValue());
        // The test relies on pm_Timed being the lowest and pm_Untimed the highest ordinal
        // accepted; a mode outside that range would be refused with the warning.
        if (value && *value >= pm_Timed && *value <= pm_Untimed)
            m_givenPlayMode = static_cast<TPlayMode>(*value);
        else
            Diagnostics::Warning("screen '" + GetName() +
                                 "': show parameter \"play_mode\" is no play mode; the player's own mode is kept");
    }
    // Must follow the reading of "play_mode", because this call writes m_givenPlayMode into the
    // story it loads.
    PrepareUserGameDataFromCurrentProfile();
}

void TVelmora2GameScreenSelectTask::AfterShow(const IParamCollectionPtr& params)
{
    TGameScreen::AfterShow(params);
    CurrentStageStart();
}

void TVelmora2GameScreenSelectTask::Hide()
{
    // ClearUserGameData saves the story as well as dropping it, so progress reaches the profile
    // before the base hides the screen.
    ClearLabels();
    ClearUserGameData();
    if (IWidgetPtr hide = GetWidget("hide_desktop_screen"))
        hide->Play();
    TGameScreen::Hide();
}

void TVelmora2GameScreenSelectTask::HideSelf(const IParamCollectionPtr& params)
{
    if (IGameScreenOwnerPtr game = GetGame())
        game->Hide(SelfAs<IGameScreenSlave>(this), params);
}

void TVelmora2GameScreenSelectTask::ShowScreen(const std::string& name, const IParamCollectionPtr& params)
{
    if (IGameScreenOwnerPtr game = GetGame())
        game->Show(name, params);
}

// ---- story data

void TVelmora2GameScreenSelectTask::PrepareUserGameDataFromCurrentProfile()
{
    const IGameScreenOwnerPtr game = GetGame();
    const IUserProfileCollectionPtr profiles = game ? game->GetUserProfiles() : nullptr;
    const IUserProfilePtr profile = profiles ? profiles->GetCurrentUserProfile() : nullptr;
    // The diary keeps its story published across hides: its progress goes into the profile
    // before the map reads it.
    if (const IUserGameDataPtr published = game ? VarSupports<IUserGameData>(game->GetParam("user_game_data")) : nullptr;
        published && published != m_userGameData && profile && published->GetUserName() == profile->GetName())
        published->SaveUserDataToUserProfile(game);
    ClearUserGameData();
    // A null game also gives a null profile, so this return covers both and game needs no further
    // check below.
    if (!profile)
        return;
    auto data = TAbstractObject::Create<TUserGameData>();
    m_userGameData = data;
    data->Init(profile);
    const bool noStory = profile->GetCustomData().empty();
    // Without a case collection the method stops here: nothing is published and m_playMode keeps
    // its former value.
    if (!data->GetCases())
        return;
    // A new player's text holds only the play mode the menu stored: no case yet, as with no text.
    IUGDCasePtr storyCase;
    IUGDStagePtr stage;
    // Empty profile text settles the question without a lookup; otherwise a story with no current
    // case and stage counts as new too. The default story is saved at once, so the profile holds
    // it even before the map hides.
    if (noStory || !GetCurrentCaseAndStage(storyCase, stage)) {
        StoryProgress::LoadDefaultStory(m_userGameData);
        data->SaveUserDataToUserProfile(game);
    }
    // A given mode is the player's from now on; otherwise the map plays in the stored one.
    if (m_givenPlayMode)
        data->SetPlayMode(*m_givenPlayMode);
    // Read back from the story, so m_playMode matches it whether the mode was given by the show or
    // stored.
    m_playMode = data->GetPlayMode();
    // Published last, so that whoever reads "user_game_data" finds the default story and a given
    // mode already in place.
    game->SetParam("user_game_data", TVariant(IInterfacePtr(m_userGameData)));
}

void TVelmora2GameScreenSelectTask::ClearUserGameData()
{
    const IGameScreenOwnerPtr game = GetGame();
    // Only the map's own story is withdrawn: another hub's publication stays for it to save.
    if (game && m_userGameData && VarSupports<IUserGameData>(game->GetParam("user_game_data")) == m_userGameData)
        game->SetParam("user_game_data", TVariant::Null());
    // The member is emptied before the save and Done run, so a nested or later call, such as the
    // screen's Done after its Hide, finds nothing to save. The save has to come before
    // data->Done().
    if (IUserGameDataPtr data = std::move(m_userGameData)) {
        m_userGameData.reset();
        data->SaveUserDataToUserProfile(game);
        data->Done();
    }
}

// ---- returns and input

StoryProgress::THub TVelmora2GameScreenSelectTask::Hub()
{
    // Built anew for each call, so it carries the present story and play mode. The callbacks
    // capture this and must not outlive the screen. Settle passes true to mark that the task check
    // follows a return from another screen.
    return {
        .Screen = *this,
        .Data = m_userGameData,
        .CurrentTaskName = m_currentTaskName,
        .AwaitedScreenName = m_awaitedScreenName,
        .StartLevelAfterScreen = m_startLevelAfterScreen,
        .Opening = StoryProgress::TLevelOpening::ShowPlayScreenOverHub,
        .NeedsSceneName = false,
        .UnloadsComicsAndSpeech = true,
        .PlayMode = static_cast<std::int32_t>(m_playMode),
        .Who = "task choice",
        .SceneExists = [this](const IUGDTaskPtr& task) { return ExistSceneInTask(task); },
        .LevelStart = [this] { LevelStart(); },
        .Settle = [this] { CheckUpdateTask(true); },
        .CurrentStageStart = [this] { CurrentStageStart(); },
    };
}

void TVelmora2GameScreenSelectTask::HideGameScreenEvent(const std::string& name, const IParamCollectionPtr& params)
{
    TGameScreen::HideGameScreenEvent(name, params);
    StoryProgress::HideGameScreenEvent(Hub(), name, params);
}

bool TVelmora2GameScreenSelectTask::ProcessMouse(std::uint32_t message, TPoint point, std::int32_t buttons)
{
    if (TGameScreen::ProcessMouse(message, point, buttons))
        return true;
    if (message != MM_LeftDown || !m_labelsGroup)
        return false;
    // The group answers points of its owner's child coordinates.
    const IWidgetOwnerPtr owner = m_labelsGroup->GetOwner();
    const IWidgetPtr label = m_labelsGroup->GetWidgetByPos(owner ? owner->ScreenToWidgetOwner(point) : point);
    if (!label)
        return false;
    const std::string name = LabelTask(label);
    if (name == m_currentTaskName) {
        LevelStart();
        return true;
    }
    // Set before the call because ChangeCurrentTask picks by this name; the null list leaves
    // GetCurrentGameTasks to supply the stage's tasks.
    m_currentTaskName = name;
    ChangeCurrentTask(nullptr);
    PlaySound("sound_maplabel_select");
    return true;
}

void TVelmora2GameScreenSelectTask::ProcessEvent(const IWidgetPtr& sender, std::int32_t event,
                                                 const IParamCollectionPtr& params)
{
    TGameScreen::ProcessEvent(sender, event, params);
    if (sender && event == ce_ButtonClick && sender->GetName() == "button_start")
        LevelStart();
}

// ---- level start

void TVelmora2GameScreenSelectTask::LevelStart()
{
    StoryProgress::LevelStart(Hub(), m_labelParams);
}

// ---- scenes and counts

bool TVelmora2GameScreenSelectTask::ExistSceneInTask(const IUGDTaskPtr& task)
{
    // A new scene record takes the task's wanted count, as the diary's does: without it a client's task
    // generates no object at all and its level is won before anything is found.
    return StoryProgress::EnsureTaskScenes(m_userGameData, GetGame(), task, true);
}

// A count of zero or more on the task itself wins, even when no scene is found. The scene lookup
// still runs first, so scene is filled for the caller whichever count is returned. With no count
// of its own and no scene, the task's negative value goes back unchanged.
std::int32_t TVelmora2GameScreenSelectTask::GetObjectsLeftCount(const IUGDCasePtr& storyCase, const IUGDTaskPtr& task,
                                                                IUGDScenePtr& scene)
{
    const std::int32_t count = NodeWhole(task, "objects_left_count", -1);
    const std::string sceneName = StoryParamText(task, "scenename", "");
    if (const IUGDSceneCollectionPtr scenes = m_userGameData ? m_userGameData->GetScenes() : nullptr;
        !sceneName.empty() && scenes)
        scene = scenes->GetItems(TVariant(sceneName));
    if (!scene || count >= 0 || !task)
        return count;
    switch (task->GetTaskType()) {
    case tt_HiddenShapes:
    case tt_HiddenNames:
        return NodeWhole(scene, "ho_count", -1);
    // This count belongs to the case, yet it is reached only when the task's scene was found.
    case tt_FindIdenticalObjects:
        return NodeWhole(storyCase, "io_count", -1);
    case tt_Quest:
        return NodeWhole(scene, "do_count", -1);
    default:
        return count;
    }
}

// ---- labels

void TVelmora2GameScreenSelectTask::PrepareObjCountParams(std::int32_t count, const IParamCollectionPtr& params,
                                                          bool withWording)
{
    if (!params)
        return;
    // Zero and the -1 for no count both hide the number. An "objects_left_count" from an earlier
    // label may then remain in the shared collection, so only "objects_left_visible" tells whether
    // it applies.
    if (count > 0) {
        params->Replace("objects_left_visible", TVariant("yes"));
        params->Replace("objects_left_count", TVariant(count));
    } else {
        params->Replace("objects_left_visible", TVariant("no"));
    }
    if (!withWording)
        return;
    // Above 20 the last digit alone chooses the wording: 23 gives 3 and looks up
    // "%3_label_objects_left_count%", 21 gives 1 and takes the branch below, while 12 stays 12. A
    // number without a text of its own falls back to the "%n_" wording.
    const std::int32_t n = count > 20 ? count % 10 : count;
    if (n == 1) {
        // Stored unexpanded; the other wordings are expanded here because an empty result is what
        // selects the fallback.
        params->Replace("label_objects_left_count", TVariant("%label_objects_left_count%"));
        return;
    }
    std::string wording = ML_ExpandString("%" + std::to_string(n) + "_label_objects_left_count%");
    if (wording.empty())
        wording = ML_ExpandString("%n_label_objects_left_count%");
    params->Replace("label_objects_left_count", TVariant(wording));
}

IWidgetPtr TVelmora2GameScreenSelectTask::CreateMapLabelWidgetForTask(const IUGDTaskPtr& task, std::int32_t offset,
                                                                      bool selected, bool addToGroup)
{
    if (!m_userGameData || !m_userGameData->GetCases() || !task || !m_labelParams)
        return nullptr;
    const IUGDCasePtr storyCase = m_userGameData->GetCurrentCase();
    if (!storyCase)
        return nullptr;
    // The collection is reused from label to label, so a key that is not replaced here keeps the
    // value of the label before.
    m_labelParams->Replace("name", TVariant(task->GetName()));
    m_labelParams->Replace("text", TVariant(" - " + StoryParamText(task, "scenename", "")));
    const IParamCollectionPtr own = task->GetParams();
    // Default places run down a slope: the task at index 2 comes with offset 100 and stands at
    // left 500, top 100. Each anchor the task's own parameters hold replaces its default
    // separately.
    const std::int64_t left = std::int64_t{5} * offset;
    m_labelParams->Replace("anchor_left", own ? own->GetParamValue("anchor_left", TVariant(left)) : TVariant(left));
    m_labelParams->Replace("anchor_top", own ? own->GetParamValue("anchor_top", TVariant(offset)) : TVariant(offset));
    IUGDScenePtr scene;
    PrepareObjCountParams(GetObjectsLeftCount(storyCase, task, scene), m_labelParams, selected);
    const IWidgetPtr label = CreateWidget(selected ? "selected_task_label" : "task_label", m_labelParams);
    if (!label)
        return nullptr;
    // A template that does not declare "task" still carries it.
    label->SetPropertyValue("task", TVariant(task->GetName()));
    // Reading the value back shows whether the template took it. ProcessMouse and UpdateMapLabels
    // find a label's task only through this property.
    if (LabelTask(label) != task->GetName())
        label->AddProperty("task", TVariant(task->GetName()));
    if (const IWidgetCollectionPtr labels = m_labelsGroup ? m_labelsGroup->GetWidgets() : nullptr; addToGroup && labels) {
        // Dead labels are swept first, so one that is on its way out does not count as already
        // holding the name tested next.
        labels->RemoveDeadWidgets();
        if (!m_labelsGroup->GetWidget(label->GetName()))
            labels->Add(label);
        label->SetVisible(GetVisible());
    }
    return label;
}

void TVelmora2GameScreenSelectTask::PrepareStageMap()
{
    IUGDTaskCollectionPtr tasks;
    if (!GetCurrentGameTasks(tasks, nullptr) || tasks->GetCount() == 0)
        return;
    for (std::int32_t i = 0; i < tasks->GetCount(); ++i)
        CreateMapLabelWidgetForTask(tasks->GetItems(TVariant(i)), 50 * i, false, true);
    const IUGDTaskPtr first = tasks->GetItems(TVariant(std::int32_t{0}));
    if (!first)
        return;
    const IUGDCasePtr storyCase = m_userGameData ? m_userGameData->GetCurrentCase() : nullptr;
    if (const IWidgetPtr caption = GetWidget("current_level_caption"); caption && storyCase) {
        std::string text;
        if (first->GetName() == "tutorial_task") {
            text = ML_ExpandString("%tutorial_level%");
            // Emptied for the tutorial, so the macro does not keep the case and stage names an
            // earlier map set.
            ML_SetMacro("level_start_string", "");
        } else {
            const IUGDStagePtr stage = storyCase->GetCurrentStage();
            text = storyCase->GetName() + " - " + (stage ? stage->GetName() : std::string());
            ML_SetMacro("level_start_string", text);
        }
        caption->SetPropertyValue("text_utf8", TVariant(text));
        m_labelParams->Replace("text", TVariant(text));
    }
    // The first task becomes the current one whenever the map is laid out, replacing any earlier
    // pick.
    m_currentTaskName = first->GetName();
    ChangeCurrentTask(tasks);
}

IUGDTaskPtr TVelmora2GameScreenSelectTask::ChangeCurrentTask(const IUGDTaskCollectionPtr& given)
{
    IUGDTaskCollectionPtr tasks = given;
    if (!GetCurrentGameTasks(tasks, nullptr))
        return nullptr;
    std::int32_t position = 0;
    // position comes back with the picked task and is multiplied by 50 below, the same spacing
    // PrepareStageMap uses, so the selected label gets the same default place as the task's plain
    // one.
    const IUGDTaskPtr result =
        StoryProgress::PickCurrentTask(tasks, m_currentTaskName, position, StoryProgress::TTaskWalk::NameOpenTask);
    // Leaving here, before any label is touched, keeps the former selected label on the map when
    // no task can be picked.
    if (!result)
        return nullptr;
    // The old selected label is marked and swept before the new one is made. UpdateMapLabels runs
    // in between, so it works on the labels that remain and not on the new one.
    if (m_selectedLabel)
        m_selectedLabel->SetDead(true);
    if (const IWidgetCollectionPtr labels = m_labelsGroup ? m_labelsGroup->GetWidgets() : nullptr)
        labels->RemoveDeadWidgets();
    UpdateMapLabels(tasks);
    m_selectedLabel = CreateMapLabelWidgetForTask(result, 50 * position, true, true);
    return result;
}

void TVelmora2GameScreenSelectTask::UpdateMapLabels(const IUGDTaskCollectionPtr& tasks)
{
    const IWidgetCollectionPtr labels = m_labelsGroup ? m_labelsGroup->GetWidgets() : nullptr;
    if (!labels || !tasks)
        return;
    for (int i = 0; i < labels->GetCount(); ++i) {
        const IWidgetPtr label = labels->GetItemsI(i);
        const std::string name = LabelTask(label);
        const IUGDTaskPtr task = name.empty() ? nullptr : tasks->GetItems(TVariant(name));
        // ExistSceneInTask is more than a test, as it can create the task's scene record, and it
        // runs before the completed check. A label skipped here keeps its present visibility.
        if (!task || !ExistSceneInTask(task) || task->GetCompleted() || !task->GetParams())
            continue;
        label->SetVisible(true);
        // Only the task's own count is read here, without the scene and case fallbacks of
        // GetObjectsLeftCount, so a task lacking one shows no number through this path.
        const std::int32_t count = NodeWhole(task, "objects_left_count", -1);
        const IWidgetPtr active = label->GetWidget("task_label_active");
        if (!active || count <= 0)
            continue;
        active->SetVisible(true);
        if (const IWidgetPtr text = active->GetWidget("count_text")) {
            text->SetPropertyValue("text", TVariant(std::to_string(count)));
            text->SetVisible(true);
        }
    }
}

void TVelmora2GameScreenSelectTask::CheckMapLabelWidgetAsCompleted(const IWidgetPtr& label)
{
    // Only marks the label; it leaves the group at the next RemoveDeadWidgets, for instance in
    // ChangeCurrentTask.
    if (label)
        label->SetDead(true);
}
