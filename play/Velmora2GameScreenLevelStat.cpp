/*
 * Runs the end-of-level screen from its showing to the request to hide it. BeforeShow drives the
 * work: it wipes what the last showing left, fetches the story data, turns the parameters into
 * points, labels and at most one outcome view, and then writes the records. These steps talk
 * through member fields, so their order counts: play mode and level must be known before the
 * bonuses are worked out, and the total must be final before it is recorded. Unusable parameters
 * set a flag instead, which keeps the records untouched and makes the next Update close the
 * screen.
 */
#include "play/Velmora2GameScreenLevelStat.h"

#include <optional>

#include "foundation/core/Diagnostics.h"
#include "foundation/core/Rounding.h"
#include "foundation/core/VariantRead.h"
#include "foundation/files/EngineRoutines.h"
#include "foundation/objects/Params.h"
#include "foundation/text/Strings.h"
#include "framework/GameInterfaces.h"
#include "framework/LevelRecordsInterfaces.h"
#include "model/StoryLoop.h"
#include "widgets/controls/HighScoresInterfaces.h"

namespace LevelStatBonus {

namespace {

// Points for a place in the table 2000, 1000, 500, 250; 0 beyond it.
std::int32_t StepPoints(std::int32_t place)
{
    constexpr std::int32_t points[] = {2000, 1000, 500, 250};
    // The place is the index itself, so the range check must come first: place 1 gives 1000, while
    // -1 and 4 both give 0.
    return place >= 0 && place < 4 ? points[place] : 0;
}

}  // namespace

std::int32_t TimeBonus(std::int32_t seconds, bool timed, bool complete)
{
    if (!timed || !complete)
        return 0;
    constexpr std::int32_t limits[] = {60, 120, 240, 480};
    // The limits rise, so the first one above the time wins. The comparison is strict: 59 seconds
    // give 2000, 60 give 1000, and 480 pass every limit and give 0.
    for (std::int32_t place = 0; place < 4; ++place)
        if (seconds < limits[place])
            return StepPoints(place);
    return 0;
}

std::int32_t CountBonus(std::int32_t count, bool complete)
{
    // The count serves directly as the place: no hints or mistakes earn 2000, three earn 250, four
    // or more nothing.
    return complete ? StepPoints(count) : 0;
}

}  // namespace LevelStatBonus

namespace {

const std::string LevelStatScreenLine = "level statistics screen";

IParamCollectionPtr NewLevelStatParams()
{
    return TAbstractObject::Create<TParamCollection>();
}

// Each child marked dead, the dead removed, the list cleared.
void EmptyLevelStatChildren(const IWidgetCollectionPtr& children)
{
    // The list is null when the layout has no "specific_part_group", or once Done has released it.
    if (!children)
        return;
    // Removal waits until the loop is over, so the indexes do not shift while the children are
    // being marked.
    for (int i = 0; i < children->GetCount(); ++i)
        if (IWidgetPtr child = children->GetItemsI(i))
            child->SetDead(true);
    children->RemoveDeadWidgets();
    children->Clear();
}

// A whole number of the parameters; empty when absent or not a number.
std::optional<std::int32_t> LevelStatIntParam(const IParamCollectionPtr& params, const std::string& name)
{
    // The empty variant stands in for an absent parameter, so absent and unreadable values both
    // come back as an empty optional. The caller decides whether that is a failure or a plain 0.
    return VariantRead::Int(params->GetParamValue(name, TVariant()), "level statistics: parameter \"" + name + "\"");
}

std::optional<bool> LevelStatBoolParam(const IParamCollectionPtr& params, const std::string& name)
{
    return VariantRead::Bool(params->GetParamValue(name, TVariant()), "level statistics: parameter \"" + name + "\"");
}

}  // namespace

void TVelmora2GameScreenLevelStat::Init(const IGameScreenOwnerPtr& owner)
{
    TGameScreen::Init(owner);
    const IWidgetPtr group = GetWidget("specific_part_group");
    m_outcome = group ? group->GetWidgets() : nullptr;
}

void TVelmora2GameScreenLevelStat::Done()
{
    // Both clearing steps reach their widgets through m_outcome, so they must run before it is
    // released.
    ClearOutcome();
    ClearPictureRows();
    m_outcome.reset();
    m_userGameData.reset();
    m_currentCase.reset();
    m_categories.reset();
    m_sceneDefs.reset();
    TGameScreen::Done();
}

void TVelmora2GameScreenLevelStat::BeforeShow(const IParamCollectionPtr& params)
{
    TGameScreen::BeforeShow(params);
    // Rows are cleared before the outcome list because their "window" is looked up in that list.
    // The reset comes before the story data is read, since it would otherwise wipe the fresh play
    // mode and level.
    ResetShowing();
    ClearPictureRows();
    ClearOutcome();
    GetCurrentGameData();
    ProcessInParams(params);
    UpdateLevelRecords();
}

void TVelmora2GameScreenLevelStat::Update(std::int32_t elapsed)
{
    TGameScreen::Update(elapsed);
    if (m_closePending) {
        // Lowered before the call, so one failed showing asks to be closed only once.
        m_closePending = false;
        CloseGameScreen("");
    }
}

void TVelmora2GameScreenLevelStat::ResetShowing()
{
    // These values stay in force when there is no game or story data: a timed level 0 without
    // points. m_outcome is left alone, because it belongs to Init and Done rather than to one
    // showing.
    m_playMode = pm_Timed;
    m_level = 0;
    m_levelScore = 0;
    m_totalScore = 0;
    m_time = 0;
    m_hintCount = 0;
    m_mistakeCount = 0;
    m_complete = false;
    m_paramsValid = false;
    m_closePending = false;
    m_levelStatistic.clear();
    m_userGameData.reset();
    m_currentCase.reset();
    m_categories.reset();
    m_sceneDefs.reset();
    m_taskType = -1;
    m_chosenCategories = {};
    m_rowCounts = {};
}

void TVelmora2GameScreenLevelStat::ClearOutcome()
{
    EmptyLevelStatChildren(m_outcome);
}

void TVelmora2GameScreenLevelStat::ClearPictureRows()
{
    const IWidgetPtr window = m_outcome ? m_outcome->GetItemsK("window") : nullptr;
    for (int i = 0; i < LevelStatRowCount; ++i) {
        const std::string name = "category_" + IntToStr(i);
        // Without a "window" in the outcome list, the row is searched by path from the screen
        // itself, for instance "window/category_0".
        IWidgetPtr row = window ? window->GetWidget(name) : GetWidget("window/" + name);
        if (row)
            EmptyLevelStatChildren(row->GetWidgets());
    }
}

void TVelmora2GameScreenLevelStat::GetCurrentGameData()
{
    const IGameScreenOwnerPtr game = GetGame();
    if (!game)
        return;
    m_userGameData = VarSupports<IUserGameData>(game->GetParam("user_game_data"));
    if (m_userGameData) {
        // The current case is asked for only when a case list exists. Without a case,
        // ProcessInParams still fills the labels but stops before choosing a view.
        if (m_userGameData->GetCases())
            m_currentCase = m_userGameData->GetCurrentCase();
        m_playMode = m_userGameData->GetPlayMode();
        m_level = m_userGameData->GetLevel();
    }
    m_categories = VarSupports<ICategoryCollection>(game->GetParam("categories"));
    m_sceneDefs = VarSupports<ISceneDefRefCollection>(game->GetParam("scene_defs"));
}

void TVelmora2GameScreenLevelStat::ProcessInParams(const IParamCollectionPtr& params)
{
    // m_paramsValid stays false here, so UpdateLevelRecords writes nothing.
    if (!params)
        return;
    const std::optional<std::int32_t> taskType = LevelStatIntParam(params, "tasktype");
    const std::optional<bool> complete = LevelStatBoolParam(params, "complete");
    const TVariant statistic = params->GetParamValue("level_statistic", TVariant());
    if (!taskType || !complete || statistic.IsEmpty()) {
        // Only the first failing parameter is named, in the same order as the condition tests
        // them.
        const char* which = !taskType ? "tasktype" : !complete ? "complete" : "level_statistic";
        Diagnostics::Warning(LevelStatScreenLine + " '" + GetName() + "': parameter '" + which +
                             "' is missing or of the wrong kind; the screen closes without writing anything");
        // Hiding inside the show would be undone by the show itself: the next update closes.
        m_closePending = true;
        return;
    }
    m_taskType = *taskType;
    m_complete = *complete;
    m_levelStatistic = statistic.AsString();
    // These four are optional and count as 0 when absent or unreadable, unlike the three required
    // above.
    m_totalScore = LevelStatIntParam(params, "scores").value_or(0);
    m_time = LevelStatIntParam(params, "time").value_or(0);
    m_hintCount = LevelStatIntParam(params, "hints_used").value_or(0);
    m_mistakeCount = LevelStatIntParam(params, "wrong_clicks").value_or(0);
    m_paramsValid = true;

    ClearOutcome();
    const bool untimed = m_playMode == pm_Untimed;
    // A lost timed level ends here, with the labels and the stored story total unchanged. A lost
    // untimed one goes on, but all its bonuses are 0.
    if (!m_complete && !untimed) {
        ShowLevelLoose(nullptr);
        return;
    }

    SetShown("label_total_scores", m_complete);
    SetShown("total_scores", m_complete);
    SetShown("label_level_time", !untimed);
    SetText("level_time", EngineRoutines::FormatTime(m_time, false, ""));
    SetShown("level_time", !untimed);

    std::int32_t sum = 0;
    // A bonus enters the sum only if the layout has the widget that shows it. Removing such a
    // widget from the layout therefore also lowers the player's total; hints and mistakes work the
    // same way.
    if (GetWidget("level_time_scores")) {
        const std::int32_t bonus = LevelStatBonus::TimeBonus(m_time, !untimed, m_complete);
        SetText("level_time_scores", EngineRoutines::FormatNumber(bonus));
        SetShown("level_time_scores", !untimed);
        sum += bonus;
    }
    // "scores" is the running total including this level, and the story data still holds the total
    // from before it: 5000 against 3200 makes 1800 for the level. This must precede SetScores
    // below, which overwrites the old total.
    if (m_userGameData)
        m_levelScore = SubSaturate32(m_totalScore, m_userGameData->GetScores());
    for (const char* name : {"label_level_scores", "level_scores"})
        if (IWidgetPtr widget = GetWidget(name)) {
            // The pair sits 35 lower in untimed mode, where the time widgets are hidden.
            widget->SetAnchorTop(untimed ? 245 : 210);
            widget->SetVisible(m_complete);
        }
    SetText("level_scores", EngineRoutines::FormatNumber(m_levelScore));

    SetText("level_hints", EngineRoutines::FormatNumber(m_hintCount));
    if (GetWidget("level_hints_scores")) {
        const std::int32_t bonus = LevelStatBonus::CountBonus(m_hintCount, m_complete);
        SetText("level_hints_scores", EngineRoutines::FormatNumber(bonus));
        sum += bonus;
    }
    SetText("level_mistakes", EngineRoutines::FormatNumber(m_mistakeCount));
    if (GetWidget("level_mistakes_scores")) {
        const std::int32_t bonus = LevelStatBonus::CountBonus(m_mistakeCount, m_complete);
        SetText("level_mistakes_scores", EngineRoutines::FormatNumber(bonus));
        sum += bonus;
    }
    // Shows this level's points plus bonuses, while "all_scores" shows the whole story. With 1800
    // points, 45 seconds, one hint and no mistakes, the sum is 2000 + 1000 + 2000, so 6800 appears
    // here and a running total of 5000 becomes 10000. m_levelScore itself stays without bonuses.
    SetText("total_scores", EngineRoutines::FormatNumber(AddSaturate32(m_levelScore, sum)));
    SetShown("total_scores", m_complete);

    m_totalScore = AddSaturate32(m_totalScore, sum);
    if (m_userGameData)
        m_userGameData->SetScores(m_totalScore);
    SetText("all_scores", EngineRoutines::FormatNumber(m_totalScore));
    SetShown("all_scores", m_complete);

    m_chosenCategories = {};
    ClearOutcome();

    const std::string participant = params->GetParamValue(StoryLoop::ParticipantParam, TVariant("")).AsString();
    if (!m_currentCase)
        return;
    // Only a lost untimed level can still get here. A won level with a task type that no branch
    // below names gets no view.
    if (!m_complete) {
        ShowLevelLoose(nullptr);
    } else if (m_levelStatistic == "empty") {
        ShowLevelFin(nullptr);
    } else if (m_taskType == tt_HiddenShapes || m_taskType == tt_HiddenNames) {
        if (participant.empty()) {
            ShowLevelFin(nullptr);
            return;
        }
        const IGameScreenOwnerPtr game = GetGame();
        const IParticipantCollectionPtr participants =
            game ? VarSupports<IParticipantCollection>(game->GetParam("participants")) : nullptr;
        const IParticipantPtr person = participants ? participants->GetItems(TVariant(participant)) : nullptr;
        // The card goes in first, because the pictures are placed in the rows of the "window"
        // found in this group.
        if (IWidgetPtr card = CreateParticipantCardWidget(person); card && m_outcome)
            m_outcome->Add(card);
        CreateObjectWidgets(params->GetParamValue("scenename", TVariant(";")).AsString(),
                            params->GetParamValue("object_names", TVariant(";")).AsString(), m_outcome);
    } else if (m_taskType == tt_FindIdenticalObjects || m_taskType == tt_HiddenParts) {
        ShowLevelFin(nullptr);
    } else if (m_taskType == tt_Quest) {
        const std::string task = params->GetParamValue(StoryLoop::TaskParam, TVariant("")).AsString();
        // Matches "gift" anywhere in the task's text, in lower case only. The scene name then
        // reaches the gift template as its "resourcename".
        if (task.find("gift") != std::string::npos) {
            IParamCollectionPtr gift = NewLevelStatParams();
            gift->Replace("resourcename", params->GetParamValue("scenename", TVariant("")));
            GiftLevelFin(gift);
        } else {
            ShowLevelFin(nullptr);
        }
    }
}

void TVelmora2GameScreenLevelStat::UpdateLevelRecords()
{
    if (!m_complete || !m_paramsValid)
        return;
    const IGameScreenOwnerPtr game = GetGame();
    const IUserProfileCollectionPtr profiles = game ? game->GetUserProfiles() : nullptr;
    const ILevelRecordsPtr records = game ? game->GetLevelRecords() : nullptr;
    const IUserProfilePtr profile = profiles ? profiles->GetCurrentUserProfile() : nullptr;
    if (!records || !profile)
        return;
    const std::string player = profile->GetName();
    // The play mode's number names the table, so each mode keeps its own high scores and level
    // records.
    const std::string table = IntToStr(static_cast<std::int32_t>(m_playMode));
    const std::shared_ptr<IEngine> engine = game->GetEngine();

    if (IHighScoresPtr highScores = game->GetHighScores()) {
        IParamCollectionPtr record = NewLevelStatParams();
        record->Replace("Player", TVariant(player));
        // The high score takes the story total with bonuses, whereas the level record below
        // compares the level's points without them.
        record->Replace("Score", TVariant(m_totalScore));
        record->Replace("Level", TVariant(m_level));
        record->Replace("Const", TVariant("no"));
        if (highScores->ReplaceRecord(record, table))
            if (IParamCollectionPtr profileParams = profile->GetParams())
                profileParams->Replace("ShowHighScores", TVariant("yes"));
        highScores->SaveHighScores(engine);
    }
    if (ILevelRecordPtr level = records->UpdateLevelRecord(nullptr, table, m_level)) {
        // A missing score reads as -1, so even a first result of 0 is recorded. An equal score
        // leaves the earlier holder in place.
        if (level->GetIntValue("Score", -1, false) < m_levelScore) {
            level->SetIntValue("Score", m_levelScore);
            level->SetStringValue("Scorename", player);
        }
        const std::int32_t time = level->GetIntValue("time", -1, false);
        // Less is better here, and a negative value means no time is stored yet. Against a stored
        // 90, 80 replaces it and another 90 does not.
        if (time < 0 || time > m_time) {
            level->SetIntValue("time", m_time);
            level->SetStringValue("timename", player);
        }
        records->SaveLevelRecords(engine);
    }
    // Saved last, so that a "ShowHighScores" mark set above is stored with the profile.
    profiles->SaveUserProfiles(engine);
}

void TVelmora2GameScreenLevelStat::CloseGameScreen(const std::string& buttonName)
{
    const IGameScreenOwnerPtr game = GetGame();
    if (!game)
        return;
    // Stays null for an empty name, as when Update closes the screen, so Hide then gets no
    // "Button" at all.
    IParamCollectionPtr params;
    if (!buttonName.empty()) {
        params = NewLevelStatParams();
        params->Replace("Button", TVariant(buttonName));
    }
    game->Hide(SelfAs<IGameScreenSlave>(this), params);
}

void TVelmora2GameScreenLevelStat::ShowLevelFin(const IParamCollectionPtr& params)
{
    AddOutcome("default_specific_part", params);
}

void TVelmora2GameScreenLevelStat::GiftLevelFin(const IParamCollectionPtr& params)
{
    AddOutcome("gift_specific_part", params);
}

void TVelmora2GameScreenLevelStat::ShowLevelLoose(const IParamCollectionPtr& params)
{
    AddOutcome("loose_specific_part", params);
}

void TVelmora2GameScreenLevelStat::AddOutcome(const std::string& templateName, const IParamCollectionPtr& params)
{
    // A null collection is replaced by a fresh empty one, so CreateWidget is always handed a real
    // collection.
    IWidgetPtr widget = CreateWidget(templateName, params ? params : NewLevelStatParams());
    if (!widget) {
        Diagnostics::Warning(LevelStatScreenLine + " '" + GetName() + "': template '" + templateName +
                             "' made no widget; no outcome view is shown");
        return;
    }
    if (m_outcome)
        m_outcome->Add(widget);
}

void TVelmora2GameScreenLevelStat::SetText(const std::string& path, const std::string& text)
{
    if (IWidgetPtr widget = GetWidget(path))
        widget->SetPropertyValue("text", TVariant(text));
}

void TVelmora2GameScreenLevelStat::SetShown(const std::string& path, bool shown)
{
    if (IWidgetPtr widget = GetWidget(path))
        widget->SetVisible(shown);
}
