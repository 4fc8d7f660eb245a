// The play screen's frame: its steps while a level runs, the level clock and its display, the score
// roll-up, the blocked field, the judged clicks' streaks and penalties, the quest texts and the shines.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>

#include "engine/Surface.h"
#include "foundation/core/Variant.h"
#include "foundation/files/EngineRoutines.h"
#include "foundation/objects/Params.h"
#include "framework/StartTextHold.h"
#include "play/SceneWidgetServices.h"
#include "play/Velmora2GameScreenGame.h"
#include "widgets/core/WidgetRoutines.h"

// The clock's window on the screen: its widgets, its click timers and the loss.
class TPlayScreenClockView : public ILevelClockView {
public:
    explicit TPlayScreenClockView(TVelmora2GameScreenGame& screen) : m_screen(screen) {}

    // The loss is counted before LooseTask runs, so code reached from that call already sees the
    // new count.
    void TimeOut() override
    {
        ++m_screen.m_lossRequests;
        m_screen.LooseTask();
    }
    // The clock reports click time here, and it feeds two consumers: the streak's counts and the
    // hint timer's charge. Neither takes its time from UpdateFrame directly.
    void ClickTimePassed(std::int32_t clickTime) override
    {
        m_screen.ProcessClickCounts(clickTime);
        m_screen.m_hintTimer.AddPlayTime(clickTime);
    }
    void SetTimerText(const std::string& text) override
    {
        if (m_screen.m_timerText)
            m_screen.m_timerText->SetPropertyValue("text", TVariant(text));
    }
    // Without a timer text the answer is nullopt, which the clock can tell apart from a real level
    // of 0.
    std::optional<std::int32_t> TimerTransparency() override
    {
        if (!m_screen.m_timerText)
            return std::nullopt;
        return m_screen.m_timerText->GetTransparentLevel();
    }
    void SetTimerTransparency(std::int32_t level) override
    {
        // The clamp must come before the cast to eight bits: 300 becomes 255 here, while a bare
        // cast would wrap it to 44.
        if (m_screen.m_timerText)
            m_screen.m_timerText->SetTransparentLevel(static_cast<std::uint8_t>(std::clamp(level, 0, 255)));
    }
    void PlayAccentSound() override
    {
        if (m_screen.m_timerText)
            m_screen.m_timerText->PlaySound("sound_accent_time", false, 0, 0);
    }
    // A missing hand gives nullopt; a hand without an "angle" property gives 0.0.
    std::optional<double> HandAngle(TClockHand hand) override
    {
        const IWidgetPtr& widget = Hand(hand);
        if (!widget)
            return std::nullopt;
        return WidgetRoutines::DoubleProperty(widget, "angle", 0.0);
    }
    void SetHandAngle(TClockHand hand, double angle) override
    {
        if (const IWidgetPtr& widget = Hand(hand))
            widget->SetPropertyValue("angle", TVariant(angle));
    }

private:
    // Returns a reference to the screen's own pointer, which may be null, so both callers test it.
    // Values other than Second select the minute hand.
    const IWidgetPtr& Hand(TClockHand hand) const
    {
        return hand == TClockHand::Second ? m_screen.m_clockSecondArrow : m_screen.m_clockMinuteArrow;
    }

    // Not owned. UpdateLevelTime builds the view on the stack for one tick, so the clock must not
    // keep it afterwards.
    TVelmora2GameScreenGame& m_screen;
};

namespace {

// A point's parameters for the click effects.
IParamCollectionPtr FramePointParams(TPoint point)
{
    // A fresh collection per call, so callers can add their own keys such as "radius" or "value"
    // to it.
    const IParamCollectionPtr params = TAbstractObject::Create<TParamCollection>();
    params->Replace("x", TVariant(point.X));
    params->Replace("y", TVariant(point.Y));
    return params;
}

// Whether a child of the group has "dont_shine_areas" 1.
bool FrameBlocksShine(const IWidgetPtr& group)
{
    // Looks at direct children and no deeper. A missing group blocks nothing, and neither does a
    // child without the property, since the default is 0.
    const IWidgetCollectionPtr children = group ? group->GetWidgets() : nullptr;
    if (!children)
        return false;
    for (int i = 0; i < children->GetCount(); ++i) {
        const IWidgetPtr child = children->GetItemsI(i);
        if (child && WidgetRoutines::IntProperty(child, "dont_shine_areas", 0) == 1)
            return true;
    }
    return false;
}

}  // namespace

// ---- the frame

void TVelmora2GameScreenGame::UpdateFrame(std::int32_t elapsed)
{
    // The sum is made in 64 bits and capped: 2147483000 plus 1000 stays at 2147483647 and cannot
    // overflow to a negative time. It is advanced first because the click counts reached through
    // UpdateLevelTime read m_playTime.
    m_playTime = static_cast<std::int32_t>(
        std::min<std::int64_t>(static_cast<std::int64_t>(m_playTime) + elapsed, std::numeric_limits<std::int32_t>::max()));
    UpdateDelayedShowObjects(elapsed);
    UpdateGameFieldHide();
    UpdateLevelTime(elapsed);
    // Zero points add nothing; the call gives the roll-up its step for this frame.
    UpdateScores(0);
    if (!m_voodooMode)
        UpdateHintButton();
    // Runs after UpdateLevelTime, so in the frame that finds the quest text gone the clock has
    // still been told to hold; it is released with the next frame.
    UpdateTaskQuestClose();
    UpdateSkip();
    if (m_levelManager)
        m_levelManager->Update(elapsed);
    UpdateCompletion();
    m_shineTimer += elapsed;
    // Strictly more than 6000, and the surplus is dropped: 5990 plus 20 gives 6010, which triggers
    // a shine and restarts from 0, not from 10.
    if (m_shineTimer > 6000) {
        m_shineTimer = 0;
        ShineObject();
    }
}

// Works in two stages over several frames. When the level manager reports the task complete, the
// closing scene is created and marked pending; once that widget is dead or absent, a later call
// ends the level through WinTask.
void TVelmora2GameScreenGame::UpdateCompletion()
{
    if (!m_userGameData || m_userGameData->GetDebugMode() != 0)
        return;
    // A widget that is still held but already dead counts as gone. So does one that could not be
    // created, in which case the next call wins at once.
    const bool sceneGone = !m_completeSceneWidget || m_completeSceneWidget->GetDead();
    if (m_completeScenePending && sceneGone) {
        m_completeScenePending = false;
        // Set before WinTask, because CompleteTask may go on answering true and would otherwise
        // start a second closing scene.
        m_levelEnded = true;
        SwitchToDefaultCursor();
        ++m_winRequests;
        WinTask();
        return;
    }
    if (m_levelManager && !m_levelEnded && sceneGone && m_levelManager->CompleteTask()) {
        // Set whether or not the template yields a widget, so a missing "complete_scene" cannot
        // keep the level from ending.
        m_completeScenePending = true;
        m_completeSceneWidget = m_levelManager->CreateWidget("complete_scene", TAbstractObject::Create<TParamCollection>());
        if (m_completeSceneWidget)
            if (const IWidgetCollectionPtr children = m_animationGroup ? m_animationGroup->GetWidgets() : nullptr)
                children->Add(m_completeSceneWidget);
    }
}

// ---- the clock, the score and the field

void TVelmora2GameScreenGame::UpdateLevelTime(std::int32_t elapsed)
{
    // Refreshed before every tick, so a change of m_timed takes effect with the next one.
    m_clock.SetTimed(m_timed);
    TPlayScreenClockView view(*this);
    // Frames and wrong-click penalties both arrive here, so a penalty meets the same hold for
    // pause and quest text as ordinary time.
    m_clock.Tick(elapsed, m_paused || m_questShown, view);
}

void TVelmora2GameScreenGame::UpdateScores(std::int32_t points)
{
    // When the roller did not run, the text stays as it is and no sound plays.
    if (!m_scoreRoller.Update(points).Ran)
        return;
    // Shows the roller's total, not the points just passed in.
    if (m_scoresText)
        m_scoresText->SetPropertyValue("text", TVariant(EngineRoutines::FormatNumber(m_scoreRoller.Total())));
    PlaySound("sound_add_scores");
}

void TVelmora2GameScreenGame::UpdateObjectsCount()
{
    if (!m_objectsCountText || !m_levelManager)
        return;
    const std::int32_t count = m_levelManager->GetCurentFocusObjCount();
    m_objectsCountText->SetPropertyValue("text", TVariant(std::to_string(count)));
    // "Count" is no property of a text widget's own: it is kept as an extra one.
    m_objectsCountText->AddProperty("Count", TVariant(count));
}

void TVelmora2GameScreenGame::SetBlockGameField(bool blocked)
{
    m_blockGameField = blocked;
    // Only blocking touches the black screen; unblocking just clears the flag. A screen already
    // visible keeps its level, so a repeated block does not restart it. The level is set before
    // showing, so it never appears at an old one.
    if (blocked && m_blackScreen && !m_blackScreen->GetVisible()) {
        m_blackScreen->SetTransparentLevel(0);
        m_blackScreen->SetVisible(true);
    }
}

// ---- the judged clicks

void TVelmora2GameScreenGame::SuccessClick(TPoint point)
{
    const TSuccessClickResult result = m_clickStreak.SuccessClick(m_playTime);
    // A zero bonus is skipped because UpdateScores(0) would still give the roller an extra step
    // beyond the frame's own.
    if (result.Bonus != 0)
        UpdateScores(result.Bonus);
    PlaySound("sound_success_click");
    const IParamCollectionPtr params = FramePointParams(point);
    params->Replace("radius", TVariant(std::int32_t(50)));
    params->Replace("duration", TVariant(std::int32_t(1000)));
    CreateNamedScenario("ps_star_circle_wide", params);
    // A success restarts the wait for the next shine and forgets the last target, so the same
    // object may shine again.
    m_shineTimer = 0;
    m_lastShineObject.reset();
    // The member is emptied as the effect is marked dead, so it never keeps pointing at a dead
    // one. The widget itself may stay in the group until ShineObject purges it.
    if (const IWidgetPtr effect = std::exchange(m_shineEffect, nullptr))
        effect->SetDead(true);
}

void TVelmora2GameScreenGame::WrongClick(TPoint point)
{
    TWrongClickTerms terms;
    terms.PauseLocked = m_pauseLocked;
    terms.Timed = m_timed;
    // Without a task, TaskType keeps the default from TWrongClickTerms.
    if (m_task)
        terms.TaskType = m_task->GetTaskType();
    const TWrongClickResult result = m_clickStreak.WrongClick(m_playTime, terms);
    // An uncounted click is silent and costs nothing.
    if (!result.Counted)
        return;
    if (result.Penalty) {
        // The penalty is charged as elapsed time on the level clock, while m_playTime stays
        // unchanged.
        UpdateLevelTime(TClickStreak::PenaltyTime);
        const IParamCollectionPtr params = FramePointParams(point);
        params->Replace("value", TVariant(TClickStreak::PenaltyTime));
        CreateNamedScenario("wrong_clicks_penalty", params);
        PlaySound("sound_wrong_clicks_penalty");
    }
    PlaySound("sound_wrong_click");
}

void TVelmora2GameScreenGame::ProcessClickCounts(std::int32_t elapsed)
{
    m_clickStreak.ProcessClickCounts(elapsed, m_playTime);
}

std::int32_t TVelmora2GameScreenGame::GetLastSuccessClickPastTime()
{
    return m_clickStreak.LastSuccessClickPastTime(m_playTime);
}

// ---- quest texts

void TVelmora2GameScreenGame::ShowQuestText(const std::string& key)
{
    // No text means no hold: pausing the scene without a widget to wait for would have no visible
    // reason.
    const IWidgetPtr quest = TStartTextHold::MakeText(*this, "task_quest", key);
    if (!quest)
        return;
    AddWidgetToGroup(quest, gt_LevelAnim, "");
    m_questShown = true;
    // The text is followed by name, not by pointer. UpdateTaskQuestClose looks for it in
    // m_animationGroup and releases the scene once it is missing or dead.
    m_questWidgetName = quest->GetName();
    HoldSceneForQuest(true);
}

// Pauses the main scene and the close-ups together and switches off their mouse stop, or undoes
// both. A call with true needs a later one with false, or the scene stays frozen.
void TVelmora2GameScreenGame::HoldSceneForQuest(bool held)
{
    for (const IWidgetPtr& group : {m_objectsGroup, m_approachesGroup})
        if (group) {
            group->SetPaused(held);
            group->SetMouseStop(!held);
        }
}

void TVelmora2GameScreenGame::ShowQuest()
{
    // A level with an "ingame_start_factory" text gets no quest text from here.
    if (!TaskText("ingame_start_factory", "").empty())
        return;
    ShowQuestText(TaskText("task_quest", ""));
}

void TVelmora2GameScreenGame::ShowMiniGameHintTaskQuest()
{
    const IWidgetPtr group = OpenSceneGroup();
    const IWidgetCollectionPtr children = group ? group->GetWidgets() : nullptr;
    if (!children || !m_userGameData)
        return;
    for (int i = 0; i < children->GetCount(); ++i) {
        const IWidgetPtr child = children->GetItemsI(i);
        if (!SceneWidgetServices::IsMiniGame(child))
            continue;
        // The default is true, so a mini-game without a "win" property is treated as won and
        // passed over.
        if (WidgetRoutines::BoolProperty(child, "win", true))
            continue;
        const std::string key = VarToStr(child->GetPropertyValueDef("instance_hint", TVariant(std::string())));
        // Keys already recorded in the user's data are skipped, so a hint text is not repeated
        // when the scene is opened again.
        if (key.empty() || m_userGameData->HaveShowedMiniGameHintTaskQuest(key))
            continue;
        ShowQuestText(key);
        m_userGameData->AddShowedMiniGameHintTaskQuests(key);
    }
}

void TVelmora2GameScreenGame::UpdateTaskQuestClose()
{
    if (!m_questShown)
        return;
    const IWidgetPtr quest = SceneWidgetServices::ChildOf(m_animationGroup, m_questWidgetName);
    if (quest && !quest->GetDead())
        return;
    m_questShown = false;
    m_questWidgetName = "none";
    // Must precede the pointer lookup below, which would otherwise meet groups whose mouse stop is
    // still off.
    HoldSceneForQuest(false);
    // The scene takes the pointer where it stands, as a move would: a sight that follows the mouse
    // shows there at once, in place of the cursor the text left.
    GetWidgetByPos(GetCursorPos());
}

// ---- shines

void TVelmora2GameScreenGame::ShineObject()
{
    // No shine in voodoo mode, without a task or level manager, or on levels of identical objects.
    if (m_voodooMode || !m_task || m_task->GetTaskType() == tt_FindIdenticalObjects || !m_levelManager)
        return;
    const IWidgetPtr view = OpenSceneGroup();
    if (FrameBlocksShine(m_animationGroup) || FrameBlocksShine(view))
        return;
    const IWidgetPtr target = m_levelManager->GetShineObject();
    // The same target does not shine twice in a row; a success clears the memory.
    if (!target || target == m_lastShineObject)
        return;
    double left = target->GetLeft();
    double top = target->GetTop();
    // The target's position is relative to the open close-up, while the effect is placed in the
    // animation group. With left 40 in a view anchored at 200, the effect goes to 240.
    if (m_currentApproachWidget) {
        left += m_currentApproachWidget->GetAnchorLeft();
        top += m_currentApproachWidget->GetAnchorTop();
    }
    const IParamCollectionPtr params = TAbstractObject::Create<TParamCollection>();
    params->Replace("anchor_left", TVariant(left));
    params->Replace("anchor_top", TVariant(top));
    if (const auto image = target->GetImage()) {
        const IWidgetCollectionPtr children = m_animationGroup ? m_animationGroup->GetWidgets() : nullptr;
        if (const IWidgetPtr old = std::exchange(m_shineEffect, nullptr))
            old->SetDead(true);
        // A shine a success ended may still stand there dead; it would keep the new one out.
        if (children)
            children->RemoveDeadWidgets();
        m_shineEffect = CreateWidget("shine_effect", params);
        if (m_shineEffect) {
            // Held paused while it gets its surface and its place in the group, so it does not
            // start playing half set up.
            m_shineEffect->SetPaused(true);
            m_shineEffect->SetPropertyValue("surface", TVariant(IInterfacePtr(image)));
            if (children)
                children->Add(m_shineEffect);
            m_shineEffect->SetPaused(false);
        }
    }
    // Remembered even when no image or effect was available, so such a target is not tried again
    // on the next round.
    m_lastShineObject = target;
}

void TVelmora2GameScreenGame::ShineDiaryButton()
{
    if (const IWidgetPtr shine = CreateWidget("diary_shine", TAbstractObject::Create<TParamCollection>())) {
        if (const IWidgetCollectionPtr children = m_uiGroup ? m_uiGroup->GetWidgets() : nullptr) {
            // An earlier shine of the same name is marked dead and purged before the new one is
            // added.
            if (const IWidgetPtr old = children->GetItemsK(shine->GetName())) {
                old->SetDead(true);
                children->RemoveDeadWidgets();
            }
            children->Add(shine);
        }
    }
    // Cleared whether or not a shine could be made, so the request is not left standing.
    if (m_task)
        m_task->SetParam("shine_diary_button", TVariant(std::string("none")));
}
