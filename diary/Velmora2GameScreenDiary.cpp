/*
 * Runs the screen between levels, holding the story data, filling the pages from it and covering
 * the changes of screen. BeforeShow applies what the last screen reported, renews the story data
 * from the profile when asked to and puts up the black cover; AfterShow lifts the cover, rebuilds
 * the pages and starts the current stage. Clicks then turn into tab changes, scene choices or
 * level starts. The story object is shared with other screens through a game parameter, so writing
 * back, reading anew and publishing have to keep their order.
 */
#include "diary/Velmora2GameScreenDiary.h"
#include "diary/StoryRead.h"

#include "diary/StoryProgress.h"
#include "engine/IEngine.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/storage/XMLStorage.h"
#include "framework/GameCursors.h"
#include "framework/GameInterfaces.h"
#include "model/Declarations.h"
#include "model/StoryLoop.h"
#include "model/UserGameData.h"
#include "widgets/core/GameScreenInterfaces.h"

namespace {

void SetVisible(const IWidgetPtr& widget, bool visible)
{
    if (widget)
        widget->SetVisible(visible);
}

// A null result is fine for the callers: SetVisible and DropPage both skip it.
IWidgetPtr AsWidget(const IInterfacePtr& page)
{
    return Supports<IWidget>(page);
}

}  // namespace

std::optional<std::int32_t> RequestedTabOf(const TVariant& value)
{
    const std::optional<std::int64_t> number = StoryLoop::WholeNumber(value);
    // The range is checked on the 64-bit number before it is narrowed. 4294967296 would otherwise
    // become 0 and open the task tab; here it gives nothing, as 4 does, while 3 is dp_journal.
    if (!number || *number < -1 || *number > dp_journal)
        return std::nullopt;
    return static_cast<std::int32_t>(*number);
}

// ---- life

void TVelmora2GameScreenDiary::Init(const IGameScreenOwnerPtr& owner)
{
    TGameScreen::Init(owner);
    m_requestedTab = -1;
    m_shineValue = "none";
    m_taskPage = GetWidget("page_tasks");
    m_participantPage = Supports<IDiaryPageParticipant>(GetWidget("page_participants"));
    // A page has to be given the diary after it is made, so RecreateDiaryPages repeats this for
    // the page that replaces this one.
    if (m_participantPage)
        m_participantPage->SetDiary(SelfAs<IGameScreenSelectTask>(this));
    m_journalPage = Supports<IDiaryJournal>(GetWidget("page_journal"));
    m_voodooPage = Supports<IDiaryPageVoodoo>(GetWidget("page_voodoo"));
    m_taskSceneButtons = GetWidget("page_tasks/SelectSceneGroup");
    m_participantSceneButtons = GetWidget("page_participants/SelectSceneGroup");
    m_labelsGroup = GetWidget("page_tasks/labels_group");
    ShowTabDiary(dp_tasks);
}

void TVelmora2GameScreenDiary::Done()
{
    // The story data goes first because its write-back needs the owner from GetGame, so it runs
    // before the base's Done.
    ClearUserGameData();
    for (const IWidgetPtr& widget : {m_currentTaskLabel, m_taskSceneButtons, m_labelsGroup, m_participantSceneButtons})
        if (widget)
            widget->Done();
    m_currentTaskLabel.reset();
    m_taskPage.reset();
    m_participantPage.reset();
    m_journalPage.reset();
    m_voodooPage.reset();
    m_taskSceneButtons.reset();
    m_participantSceneButtons.reset();
    m_labelsGroup.reset();
    TGameScreen::Done();
}

void TVelmora2GameScreenDiary::BeforeShow(const IParamCollectionPtr& params)
{
    TGameScreen::BeforeShow(params);
    // These four calls change the story data still held from before this show. They must precede
    // PrepareUGDFromCurrentProfile, whose write-back carries the changes into the profile before
    // the data is read anew. With no story held yet they do nothing.
    AddGiftScene(ParamText(params, StoryLoop::EnableGiftSceneParam, ""));
    RealeseGiftScene(ParamText(params, StoryLoop::DisableGiftSceneParam, ""));
    AddPlaceScene(ParamText(params, StoryLoop::EnablePlaceSceneParam, ""));
    RealesePlaceScene(ParamText(params, StoryLoop::DisablePlaceSceneParam, ""));
    m_startLevelAfterScreen = false;
    // Other values of the parameter keep the object already held, together with its unsaved
    // progress.
    if (StoryLoop::ShowDiaryOf(params) == StoryLoop::sd_OpenDiary)
        PrepareUGDFromCurrentProfile();
    m_taskPicked = false;
    if (IWidgetPtr black = GetWidget("black_screen"))
        black->SetTransparentLevel(255);
    const std::string endScreen = ParamText(params, StoryLoop::EndScreenParam, "");
    // Stored even when empty, so that a name left from an earlier show is not taken for this
    // one's.
    m_endScreenShown = endScreen;
    if (!endScreen.empty()) {
        // The cover goes up before the end screen is opened over the diary, whose pages are not
        // rebuilt until AfterShow.
        ShowBlackScreen();
        if (IGameScreenOwnerPtr game = GetGame())
            game->Show(endScreen, nullptr);
    }
    // A value that is no tab is ignored rather than becoming a tab no page answers.
    m_requestedTab =
        params ? RequestedTabOf(params->GetParamValue(StoryLoop::TabParam, TVariant(std::int32_t{-1}))).value_or(-1)
               : -1;
    if (m_requestedTab != -1)
        ShowTabDiary(static_cast<TDiaryPage>(m_requestedTab));
    ShowBlackScreen();
    PlayMusic();
}

void TVelmora2GameScreenDiary::AfterShow(const IParamCollectionPtr& params)
{
    TGameScreen::AfterShow(params);
    HideBlackScreen();
    if (IGameScreenOwnerPtr game = GetGame())
        if (ICursorCollectionPtr cursors = game->GetCursors())
            cursors->SetCurrentCursor(cursors->GetDefaultCursorName());
    // Rebuilding comes before the stage start because it decides whether a task just won stays
    // current, and the stage start is where that task is settled.
    RecreateDiaryPages();
    CurrentStageStart();
}

void TVelmora2GameScreenDiary::Hide()
{
    PlayWidget("hide_desktop_screen");
    ShowBlackScreen();
    UnloadResources("comics");
    UnloadResources("sound");
    StopMusic();
    TGameScreen::Hide();
}

void TVelmora2GameScreenDiary::ProcessEvent(const IWidgetPtr& sender, std::int32_t event,
                                            const IParamCollectionPtr& params)
{
    TGameScreen::ProcessEvent(sender, event, params);
    if (!sender || event != ce_ButtonClick)
        return;
    const std::string name = sender->GetName();
    if (name == "button_start") {
        LevelStart();
    } else if (name == "button_next") {
        if (m_journalPage)
            m_journalPage->NextPage();
    } else if (name == "button_prev") {
        if (m_journalPage)
            m_journalPage->PrevPage();
    } else if (name == "set_play_mode_timed") {
        if (m_userGameData)
            m_userGameData->SetPlayMode(pm_Timed);
    } else if (name == "set_play_mode_untimed") {
        if (m_userGameData)
            m_userGameData->SetPlayMode(pm_Untimed);
    } else if (name.find("select_scene_") != std::string::npos) {
        // The scene is read from the clicked button and the level started before
        // HideSelectSceneButtons marks the buttons of the scene groups dead. Any name containing
        // "select_scene_" lands here, whatever follows it.
        SelectScene(WidgetText(sender, "scenename"));
        LevelStart();
        HideSelectSceneButtons();
    } else if (name == "client" || name == "candidate1" || name == "candidate2" || name == "candidate3") {
        VisitParticipant(sender);
    } else if (name == "match_compare") {
        // No task is selected first, unlike for the gift and place buttons below, so the level
        // start works with the task that is already current.
        ShowTabDiary(dp_tasks);
        LevelStart();
    } else if (name == "match_gift" || name == "match_place") {
        // The result is not used: the task tab is shown whether or not a level started.
        SelectTask(WidgetText(sender, "taskname"));
        ShowTabDiary(dp_tasks);
    } else if (name == "button_tasks") {
        ShowTabDiary(dp_tasks);
    } else if (name == "button_participant") {
        ShowTabDiary(dp_participant);
    } else if (name == "button_voodoo") {
        ShowTabDiary(dp_voodoo);
    } else if (name == "button_journal") {
        ShowTabDiary(dp_journal);
    }
}

// ---- IGameScreenSelectTask

// LevelStart: diary/DiaryLevelStart.cpp.
// CurrentStageStart, WinGame, CheckUpdateTask and AddMatchedClient: diary/DiaryProgression.cpp.

IParticipantCollectionPtr TVelmora2GameScreenDiary::GetParticipantsCollection()
{
    IGameScreenOwnerPtr game = GetGame();
    return game ? VarSupports<IParticipantCollection>(game->GetParam("participants")) : nullptr;
}

// ---- story data

void TVelmora2GameScreenDiary::PrepareUGDFromCurrentProfile()
{
    IGameScreenOwnerPtr game = GetGame();
    IUserProfileCollectionPtr profiles = game ? game->GetUserProfiles() : nullptr;
    IUserProfilePtr profile = profiles ? profiles->GetCurrentUserProfile() : nullptr;
    if (!profile)
        return;
    if (m_userGameData) {
        // Other screens write the play mode into the stored text; it survives the write-back.
        auto stored = TAbstractObject::Create<TUserGameData>();
        // A throwaway copy is read from the profile just for its play mode. If the held story says
        // timed and the options screen has since stored untimed, the held story is set to untimed
        // here, and the write-back below does not bring the old mode back.
        stored->Init(profile);
        const TPlayMode mode = stored->GetPlayMode();
        const std::string userName = stored->GetUserName();
        stored->Done();
        // The held story may be that of a player who was current before; the new player's mode
        // must not be put on it.
        if (m_userGameData->GetUserName() == userName)
            m_userGameData->SetPlayMode(mode);
    }
    // Writes the old object back before Init reads the profile below. In the reverse order the new
    // object would start from the text as it was before the latest progress.
    ClearUserGameData();
    auto data = TAbstractObject::Create<TUserGameData>();
    m_userGameData = data;
    data->Init(profile);
    // Data without cases stays held but is not published, and ClearUserGameData drops an
    // unpublished object without writing it to the profile.
    if (!data->GetCases())
        return;
    IUGDCasePtr storyCase;
    IUGDStagePtr stage;
    // A story with no current case and stage is seeded from the default scenario. It is saved
    // before it is published, so the profile already holds the seeded story when other screens can
    // reach it.
    if (!GetCurrentCaseAndStage(storyCase, stage)) {
        LoadDefaultScenario();
        data->SaveUserDataToUserProfile(game);
    }
    game->SetParam("user_game_data", TVariant(IInterfacePtr(m_userGameData)));
}

void TVelmora2GameScreenDiary::LoadDefaultScenario()
{
    StoryProgress::LoadDefaultStory(m_userGameData);
}

void TVelmora2GameScreenDiary::ClearUserGameData()
{
    IGameScreenOwnerPtr game = GetGame();
    // Another hub that replaced or withdrew the published story holds newer progress: the
    // diary's copy is dropped unwritten.
    const bool published = game && VarSupports<IUserGameData>(game->GetParam("user_game_data")) == m_userGameData;
    // The parameter is withdrawn before the object is finished below, so other screens cannot pick
    // up story data that is already done. The comparison above has to come first, since after this
    // line it could no longer match.
    if (game)
        game->SetParam("user_game_data", TVariant::Null());
    m_endScreenTaskName.clear();
    m_endScreenOfTask.clear();
    // The member is emptied before the save and Done run, so code that asks the diary for its
    // story meanwhile finds none rather than one being taken down. Done is called even when the
    // data is not saved.
    if (IUserGameDataPtr data = std::move(m_userGameData)) {
        m_userGameData.reset();
        if (published)
            data->SaveUserDataToUserProfile(game);
        data->Done();
    }
}

bool TVelmora2GameScreenDiary::GetCurrentCaseAndStage(IUGDCasePtr& storyCase, IUGDStagePtr& stage)
{
    return StoryProgress::CurrentCaseAndStage(m_userGameData, storyCase, stage);
}

// ---- pages and tabs

void TVelmora2GameScreenDiary::DropPage(const IWidgetPtr& page)
{
    if (!page)
        return;
    // The page is removed at once, not just marked, so it is gone before RecreateDiaryPages
    // creates its successor under the same name.
    page->SetDead(true);
    RemoveDeadWidgets();
}

void TVelmora2GameScreenDiary::RecreateDiaryPages()
{
    auto params = TAbstractObject::Create<TParamCollection>();
    if (!params) {
        ShowTabDiary(dp_tasks);
        return;
    }
    // The voodoo and participant pages are replaced at each arrival; the task and journal pages
    // remain those found in Init.
    DropPage(AsWidget(m_voodooPage));
    m_voodooPage = Supports<IDiaryPageVoodoo>(CreateWidget("page_voodoo", params));
    if (m_voodooPage)
        AddWidget(m_voodooPage);

    DropPage(AsWidget(m_participantPage));
    m_participantPage = Supports<IDiaryPageParticipant>(CreateWidget("page_participants", params));
    // The old group belonged to the page just dropped. It is let go before the new page is
    // checked, so that HideSelectSceneButtons does not work on it when no new page could be made.
    m_participantSceneButtons.reset();
    if (!m_participantPage) {
        ShowTabDiary(dp_tasks);
        return;
    }
    AddWidget(m_participantPage);
    m_participantPage->SetDiary(SelfAs<IGameScreenSelectTask>(this));
    m_participantSceneButtons = m_participantPage->GetWidget("SelectSceneGroup");

    IUGDCasePtr storyCase;
    IUGDStagePtr stage;
    if (GetCurrentCaseAndStage(storyCase, stage)) {
        // A stage that names no participant page uses "page1". The page is chosen before Prepare
        // is given the case.
        m_participantPage->SetCurrentPage(VarToStr(stage->GetParam("participant_page", TVariant("page1"))));
        m_participantPage->Prepare(storyCase);
    }
    // The level the diary started, won while it was away, stays current, so that the arrival settles it.
    const IUGDTaskPtr current = GetCurrentTask();
    // Three things must hold: a task is current, it is completed, and it is the one last started
    // from here. A level left unfinished fails the second test and a task completed on another hub
    // the third; both go to ChangeCurrentTask.
    const bool wonHere = current && current->GetCompleted() && current->GetName() == m_startedTaskName;
    // Cleared after the test, so one level start counts for one arrival only.
    m_startedTaskName.clear();
    if (!wonHere)
        ChangeCurrentTask(nullptr);
    ShowTabDiary(dp_tasks);
}

void TVelmora2GameScreenDiary::ShowTabDiary(TDiaryPage page)
{
    // While the tabs are locked a request is dropped, not remembered, and m_currentTab keeps its
    // value.
    if (m_tabsLocked)
        return;
    m_currentTab = page;
    const IWidgetPtr tasks = m_taskPage;
    const IWidgetPtr participants = AsWidget(m_participantPage);
    const IWidgetPtr journal = AsWidget(m_journalPage);
    const IWidgetPtr voodoo = AsWidget(m_voodooPage);
    switch (page) {
    case dp_tasks:
        SetVisible(tasks, true);
        SetVisible(participants, false);
        SetVisible(journal, false);
        SetVisible(voodoo, false);
        break;
    case dp_participant:
        SetVisible(participants, true);
        SetVisible(tasks, false);
        SetVisible(journal, false);
        SetVisible(voodoo, false);
        break;
    case dp_voodoo:
        // Without found dolls the pages stay as they are, whereas an empty journal below leads to
        // the task tab.
        if (m_userGameData && !m_userGameData->GetFindedVoodoo().empty()) {
            SetVisible(voodoo, true);
            SetVisible(tasks, false);
            SetVisible(participants, false);
            SetVisible(journal, false);
        }
        break;
    case dp_journal:
        if (!m_userGameData)
            break;
        if (m_userGameData->GetJournalNotes().empty()) {
            // Going through the method again also sets m_currentTab back to dp_tasks, which
            // assigning the visibility alone would not do.
            ShowTabDiary(dp_tasks);
            break;
        }
        SetVisible(journal, true);
        SetVisible(tasks, false);
        SetVisible(participants, false);
        SetVisible(voodoo, false);
        break;
    }
}

void TVelmora2GameScreenDiary::UpdateTabButtons()
{
    IWidgetPtr buttons = GetWidget("tab_buttons");
    if (!buttons)
        return;
    // The same conditions as in ShowTabDiary, so the journal and voodoo buttons are offered only
    // when their pages can open.
    const bool notes = m_userGameData && !m_userGameData->GetJournalNotes().empty();
    const bool dolls = m_userGameData && !m_userGameData->GetFindedVoodoo().empty();
    SetVisible(buttons->GetWidget("button_journal"), notes);
    SetVisible(buttons->GetWidget("button_voodoo"), dolls);
    SetVisible(buttons->GetWidget("button_participant"), m_participantPage && !m_participantPage->IsEmpty());
}

void TVelmora2GameScreenDiary::PrepareDiary()
{
    // Old labels and cards go first, since CreateTaskLabels and UpdatePage fill the same group and
    // page again.
    ClearDiary();
    UpdateTabButtons();
    CreateTaskLabels();
    IUGDCasePtr storyCase;
    IUGDStagePtr stage;
    if (m_participantPage && GetCurrentCaseAndStage(storyCase, stage))
        m_participantPage->UpdatePage(stage, m_userGameData);
    // Without story data the journal, like the voodoo page below, is given an empty text, so it is
    // not left with what an earlier story put there.
    if (m_journalPage)
        m_journalPage->Prepare(m_userGameData ? m_userGameData->GetJournalNotes() : std::string());
    if (m_voodooPage)
        m_voodooPage->Prepare(m_userGameData ? m_userGameData->GetFindedVoodoo() : std::string());
    // A lock set through SetTabsLocked ends here, once the pages have been filled.
    m_tabsLocked = false;
}

void TVelmora2GameScreenDiary::ClearDiary()
{
    HideSelectSceneButtons();
    if (IWidgetCollectionPtr labels = m_labelsGroup ? m_labelsGroup->GetWidgets() : nullptr) {
        // The labels are all marked first and removed together afterwards. Removing inside the
        // loop would shift the rest: with three labels, taking out index 0 moves the second one
        // there while i goes on to 1, and it would be skipped.
        for (int i = 0; i < labels->GetCount(); ++i)
            if (IWidgetPtr label = labels->GetItemsI(i))
                label->SetDead(true);
        labels->RemoveDeadWidgets();
        labels->Clear();
    }
    if (m_participantPage)
        m_participantPage->ClearPage();
}

// ---- scene lists and scene buttons

void TVelmora2GameScreenDiary::HideSelectSceneButtons()
{
    for (const IWidgetPtr& group : {m_taskSceneButtons, m_participantSceneButtons}) {
        if (!group)
            continue;
        // The buttons are marked but not removed here, because ProcessEvent calls this while it is
        // still handling a click on a scene button.
        if (IWidgetCollectionPtr children = group->GetWidgets())
            for (int i = 0; i < children->GetCount(); ++i)
                if (IWidgetPtr child = children->GetItemsI(i))
                    child->SetDead(true);
        group->SetVisible(false);
    }
    // The start button returns even when neither group exists, as it lies outside both.
    SetVisible(GetWidget("task_group/button_start"), true);
}

void TVelmora2GameScreenDiary::AddGiftScene(const std::string& sceneName)
{
    // An empty name is what BeforeShow passes when the show parameters carry no scene, so it must
    // not enter the list.
    if (m_userGameData && !sceneName.empty())
        m_userGameData->AddOpenGiftList(sceneName);
}

void TVelmora2GameScreenDiary::RealeseGiftScene(const std::string& sceneName)
{
    if (m_userGameData && !sceneName.empty())
        m_userGameData->ReleaseOpenGiftList(sceneName);
}

void TVelmora2GameScreenDiary::AddPlaceScene(const std::string& sceneName)
{
    if (m_userGameData && !sceneName.empty())
        m_userGameData->AddOpenPlaceList(sceneName);
}

void TVelmora2GameScreenDiary::RealesePlaceScene(const std::string& sceneName)
{
    if (m_userGameData && !sceneName.empty())
        m_userGameData->ReleaseOpenPlaceList(sceneName);
}

// ---- black screen

void TVelmora2GameScreenDiary::ShowBlackScreen()
{
    // A "hide_black" started by HideBlackScreen may still be playing and would work against the
    // cover, so it is stopped first. The level is then set directly, which covers the pages
    // without waiting for "show_black".
    if (IWidgetPtr hide = GetWidget("hide_black"))
        hide->Stop();
    if (IWidgetPtr black = GetWidget("black_screen"))
        black->SetTransparentLevel(255);
    PlayWidget("show_black");
    // Unloaded only after the cover is up, so the pages are not seen losing their resources.
    UnloadResources("diary");
    UnloadResources("participants");
}

void TVelmora2GameScreenDiary::HideBlackScreen()
{
    // Frees the same two groups as Hide; "diary" and "participants" are left alone because the
    // pages are about to be seen.
    UnloadResources("comics");
    UnloadResources("sound");
    PlayWidget("hide_black");
}

void TVelmora2GameScreenDiary::PlayWidget(const std::string& path)
{
    if (IWidgetPtr widget = GetWidget(path))
        widget->Play();
}

void TVelmora2GameScreenDiary::UnloadResources(const std::string& group)
{
    if (IEnginePtr engine = GetEngine())
        engine->UnloadResources(group);
}
