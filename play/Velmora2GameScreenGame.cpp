/*
 * Runs the play screen through its life cycle: binds the layout's widgets, writes a played level's
 * results back into the task, and resets the screen between levels. Hide and Done both go through
 * ClearGameScreen, which empties the groups, shuts the managers down and leaves the screen paused,
 * locked and covered by the loading picture. Hide must therefore read the managers, counters and
 * score before it makes that call. The input, focus and frame events run the base class first and
 * then hand over to the level's own handlers. The rest answers the level code's questions about
 * groups, views and the objects that widgets carry.
 */
#include "play/Velmora2GameScreenGame.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "engine/IEngine.h"
#include "engine/InputCodes.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/core/Variant.h"
#include "foundation/objects/Params.h"
#include "framework/GameCursors.h"
#include "model/StoryLoop.h"
#include "platform/KeyCodes.h"
#include "play/SceneWidgetServices.h"
#include "widgets/core/WidgetRoutines.h"
#include "widgets/text/TextWidget.h"

namespace {

// The widget at the path when it is a text widget; nothing otherwise.
IWidgetPtr PlayTextAt(TVelmora2GameScreenGame& screen, const std::string& path)
{
    const IWidgetPtr widget = screen.GetWidget(path);
    return Supports<ITextWidget>(widget) ? widget : nullptr;
}

// A layout may lack any of the bound widgets, so an empty one is skipped here and callers need no
// check of their own.
void PlaySetProperty(const IWidgetPtr& widget, const std::string& name, const TVariant& value)
{
    if (widget)
        widget->SetPropertyValue(name, value);
}

void PlaySetVisible(const IWidgetPtr& widget, bool visible)
{
    if (widget)
        widget->SetVisible(visible);
}

}  // namespace

void TVelmora2GameScreenGame::Init(const IGameScreenOwnerPtr& owner)
{
    TGameScreen::Init(owner);
    // The panel is kept by its panel interface, not as a plain widget, because ClearGameScreen
    // needs its manager. A widget of another kind at this path leaves the field empty.
    m_panelGroup = Supports<IItemListPanelWidget>(GetWidget("ui_group/panel_scrollarea/ui_obj_list_panel"));
    m_backgroundGroup = GetWidget("background_group");
    m_objectsGroup = GetWidget("objects_group");
    m_approachesGroup = GetWidget("approaches_group");
    m_leftObjectsGroup = GetWidget("left_part/objects_group");
    m_rightObjectsGroup = GetWidget("right_part/objects_group");
    m_leftPart = GetWidget("left_part");
    m_rightPart = GetWidget("right_part");
    m_uiGroup = GetWidget("ui_group");
    m_animationGroup = GetWidget("animation_group");
    m_hintGroup = GetWidget("ui_group/hint_group");
    m_hintButton = GetWidget("ui_group/hint_group/button_hint");
    m_hintImageFront = GetWidget("ui_group/hint_group/image_hint_front");
    m_hintImageBack = GetWidget("ui_group/hint_group/image_hint_back");
    m_hintImageAfter = GetWidget("ui_group/hint_group/image_hint_after");
    m_skipButton = GetWidget("ui_group/button_skip");
    m_skipLevelButton = GetWidget("ui_group/button_skip_level");
    m_approachObscuringWidget = GetWidget("approach_obscuring_widget");
    m_obscuringWidget = GetWidget("obscuring_widget");
    m_blackScreen = GetWidget("black_screen");
    m_loadingScreen = GetWidget("loading_screen");
    m_clockMinuteArrow = GetWidget("ui_group/clock_minute_arrow");
    m_clockSecondArrow = GetWidget("ui_group/clock_second_arrow");
    m_timerText = PlayTextAt(*this, "ui_group/ui_level_timer/timer");
    m_objectsCountText = PlayTextAt(*this, "ui_group/ui_objects_count_text");
    m_scoresText = PlayTextAt(*this, "ui_group/ui_scores_text");
    // With no view open, OpenSceneGroup answers the main objects group.
    m_currentApproachWidget = nullptr;
}

// The references go last, because ClearGameScreen and Hide still work through these fields.
void TVelmora2GameScreenGame::Done()
{
    ClearGameScreen();
    Hide();
    // The list holds the addresses of the fields, so reset empties the members themselves and not
    // copies. A new widget field that should be released with the screen has to be added here.
    for (IWidgetPtr* field :
         {&m_backgroundGroup, &m_objectsGroup, &m_approachesGroup, &m_approachObscuringWidget, &m_leftObjectsGroup,
          &m_rightObjectsGroup, &m_leftPart, &m_rightPart, &m_uiGroup, &m_animationGroup, &m_obscuringWidget,
          &m_blackScreen, &m_loadingScreen, &m_clockMinuteArrow, &m_clockSecondArrow, &m_timerText,
          &m_objectsCountText, &m_scoresText, &m_movingWidget, &m_dragSourceWidget, &m_hintButton, &m_hintGroup,
          &m_hintImageFront, &m_hintImageBack, &m_hintImageAfter, &m_skipButton, &m_skipLevelButton, &m_hintTarget,
          &m_menuButton, &m_hintScenarioWidget, &m_voodooWidget, &m_completeSceneWidget, &m_lastShineObject,
          &m_shineEffect, &m_currentApproachWidget})
        field->reset();
    m_userGameData.reset();
    m_case.reset();
    m_stage.reset();
    m_task.reset();
    m_scene.reset();
    m_previousScene.reset();
    m_levelManager.reset();
    m_panelGroup.reset();
    m_movingObjDef.reset();
    m_delayedShows.Clear();
    TGameScreen::Done();
}

void TVelmora2GameScreenGame::ClearGroupWidget(const IWidgetPtr& widget)
{
    SceneWidgetServices::ClearGroupWidget(widget);
}

void TVelmora2GameScreenGame::ClearGameScreen()
{
    m_templateWarnings.Flush();
    if (const std::shared_ptr<IEngine> engine = GetEngine())
        engine->UnloadResources("scene");
    ClearGroupWidget(m_objectsGroup);
    ClearGroupWidget(m_leftObjectsGroup);
    ClearGroupWidget(m_rightObjectsGroup);
    PlaySetVisible(m_approachesGroup, false);
    // A group can still be paused from the level before, for example while a quest text was shown.
    // Without this the next level's objects would start frozen.
    if (m_objectsGroup)
        m_objectsGroup->SetPaused(false);
    // The open view is forgotten before its group is emptied below, so the field does not keep
    // pointing at a removed view.
    m_currentApproachWidget = nullptr;
    PlaySetVisible(m_approachObscuringWidget, false);
    ClearGroupWidget(m_approachesGroup);
    ClearGroupWidget(m_animationGroup);
    ClearGroupWidget(m_backgroundGroup);
    ClearGroupWidget(m_loadingScreen);
    ClearGroupWidget(m_panelGroup);
    PlaySetProperty(m_objectsCountText, "text", TVariant(std::string()));
    PlaySetProperty(m_objectsCountText, "Count", TVariant(std::int32_t(0)));
    PlaySetProperty(m_scoresText, "text", TVariant(std::string()));
    FreeMovingObjectPointers();
    PlaySetProperty(m_clockMinuteArrow, "angle", TVariant(std::int32_t(180)));
    PlaySetProperty(m_clockSecondArrow, "angle", TVariant(std::int32_t(180)));
    PlaySetProperty(m_timerText, "text", TVariant(std::string()));
    if (m_timerText)
        m_timerText->SetTransparentLevel(255);
    // The instant hint's line goes no further than the level it was shown in: the line's "end" ends
    // its chain (it is drawn over the loading picture that comes next).
    if (const IWidgetPtr end = GetWidget("texthint/end"))
        end->Play();
    m_scene.reset();
    m_previousScene.reset();
    PlaySetVisible(m_obscuringWidget, true);
    // The two covers get opposite starting states: the black one transparent and hidden, the
    // loading picture opaque and shown. UpdateGameFieldHide fades from these values.
    if (m_blackScreen) {
        m_blackScreen->SetTransparentLevel(0);
        m_blackScreen->SetVisible(false);
    }
    if (m_loadingScreen) {
        m_loadingScreen->SetTransparentLevel(255);
        m_loadingScreen->SetVisible(true);
    }
    // The field is emptied before Done runs, so anything that asks the screen for its level
    // manager meanwhile gets none, and a second clear does not shut the same manager down again.
    if (const ILevelManagerPtr level = std::exchange(m_levelManager, nullptr))
        level->Done();
    m_blockGameField = false;
    // Both flags are set directly, since SetPaused ignores calls once the lock is on. While it
    // stays on, a change of focus cannot set the level running.
    m_pauseLocked = true;
    m_paused = true;
    m_clock.Clear();
    m_clickStreak.Clear();
    m_hintTimer.Clear();
    m_successClicks = 0;
    // Only the points still waiting are dropped; the roller keeps its total, which is why Hide
    // takes the pending points in before it clears the screen.
    m_scoreRoller.ClearPending();
    m_delayedShows.Clear();
    m_completeScenePending = false;
    m_levelEnded = false;
    m_notLost = true;
    for (IWidgetPtr* effect : {&m_lastShineObject, &m_shineEffect})
        if (const IWidgetPtr widget = std::exchange(*effect, nullptr))
            widget->SetDead(true);
    m_voodooWidget.reset();
    m_completeSceneWidget.reset();
    m_hintScenarioWidget.reset();
    // FreeMovingObjectPointers above does nothing in a layout without the objects panel, so the
    // drag's references are dropped here too.
    m_dragSourceWidget.reset();
    m_movingWidget.reset();
    m_movingObjDef.reset();
    // A layout without the objects panel is skipped.
    if (const IPanelManagerPtr manager = m_panelGroup ? m_panelGroup->GetManager() : nullptr) {
        // The manager is shut down while it is still attached to the panel, and only then
        // detached.
        manager->Done();
        m_panelGroup->SetManager(nullptr);
    }
}

void TVelmora2GameScreenGame::AfterShow(const IParamCollectionPtr& params)
{
    TGameScreen::AfterShow(params);
    // Any other request, such as one for the diary, ends here without preparing a level.
    if (StoryLoop::ShowDiaryOf(params) != StoryLoop::sd_PlayTask)
        return;
    const bool prepared = PrepareLevelData();
    if (const IWidgetPtr amulet = SceneWidgetServices::ChildOf(m_uiGroup, "button_amulet"))
        amulet->SetEnabled(false);
    // Both conditions count: a failed preparation closes the screen only when it was also marked
    // as having no task.
    if (!prepared && m_noTask) {
        // No level to play: the screen below takes over; after a level that could not be built,
        // the diary is shown again.
        const IParamCollectionPtr back = TAbstractObject::Create<TParamCollection>();
        if (m_levelNotBuilt)
            back->Replace(StoryLoop::ShowDiaryParam, TVariant(std::int32_t(1)));
        if (const IGameScreenOwnerPtr game = GetGame())
            game->Hide(SelfAs<IGameScreenSlave>(this), back);
    }
}

void TVelmora2GameScreenGame::Hide()
{
    if (m_clock.LevelTime() < 0)
        m_clock.SetLevelTime(0);
    // Without a task, or with one that has no parameters, nothing is written and the rest of the
    // hiding still runs.
    if (const IParamCollectionPtr counters = m_task ? m_task->GetParams() : nullptr) {
        // Points not yet rolled into the total join it now, otherwise ClearGameScreen would drop
        // them.
        m_scoreRoller.TakePending();
        const std::int32_t total = m_scoreRoller.Total();
        if (total > 0 && m_userGameData) {
            std::int64_t stored = 0;
            // A stored value that cannot be read as a whole number must not stop the screen from
            // hiding, so it counts as 0 and a warning names the task.
            try {
                stored = counters->GetParamValue("scores", TVariant(std::int32_t(0))).AsInteger();
            } catch (...) {
                Diagnostics::Warning("screen '" + GetName() + "': task '" + m_task->GetName() +
                                     "': its \"scores\" is no whole number, taken as 0: " +
                                     Diagnostics::CurrentExceptionText());
            }
            // The roller's total is compared with the player's saved score, so the task gains only
            // the difference. With 500 stored, a total of 3200 and a saved score of 3000, the task
            // gets 700. The saved score must be read before SetScores below overwrites it; the sum
            // is made in 64 bits and clamped when stored.
            const std::int64_t scores = stored + total - m_userGameData->GetScores();
            counters->Replace("scores", TVariant(static_cast<std::int32_t>(
                                            std::clamp<std::int64_t>(scores, INT32_MIN, INT32_MAX))));
            m_userGameData->SetScores(total);
        } else {
            // With a total of 0 or less, or without player data, the task's score becomes 0 and
            // the player's own score is left alone.
            counters->Replace("scores", TVariant(std::int32_t(0)));
        }
        // The manager exists only until ClearGameScreen runs, and the hint and click counters
        // below are cleared there as well, so all of them are read first.
        if (m_levelManager)
            counters->Replace("objects_left_count", TVariant(m_levelManager->GetCurentFocusObjCount()));
        counters->Replace("hints_used", TVariant(m_hintTimer.HintsUsed()));
        counters->Replace("success_clicks", TVariant(m_successClicks));
        counters->Replace("wrong_clicks", TVariant(m_clickStreak.WrongClicks()));
        // Letting the task go makes a second Hide, such as the one in Done, skip this block and
        // not write cleared counters over the results.
        m_task.reset();
    }
    if (const IGameScreenOwnerPtr game = GetGame())
        if (const ICursorCollectionPtr cursors = game->GetCursors())
            cursors->SetCurrentCursor("default");
    ClearGameScreen();
    TGameScreen::Hide();
}

void TVelmora2GameScreenGame::Deactivate()
{
    TGameScreen::Deactivate();
    // Pausing comes before locking, because SetPaused does nothing under the lock. Once locked,
    // regaining the focus does not resume the level.
    SetPaused(true);
    m_pauseLocked = true;
}

void TVelmora2GameScreenGame::Update(std::int32_t elapsed)
{
    TGameScreen::Update(elapsed);
    UpdateFrame(elapsed);
}

void TVelmora2GameScreenGame::UpdateGameFieldHide()
{
    if (m_paused)
        return;
    if (m_loadingScreen && m_loadingScreen->GetVisible()) {
        const std::uint8_t level = m_loadingScreen->GetTransparentLevel();
        // The test keeps the byte from wrapping below 0. From 255 the picture reaches 15 after
        // eight frames, and the ninth hides it.
        if (level > 30)
            m_loadingScreen->SetTransparentLevel(static_cast<std::uint8_t>(level - 30));
        else
            m_loadingScreen->SetVisible(false);
    }
    // The black screen rises by 40 a frame while the field is blocked and falls back after.
    if (m_blackScreen && m_blackScreen->GetVisible()) {
        // The level is widened to 32 bits so that a step may pass the ends of a byte: rising, 240
        // + 40 gives 280 and is cut to 255.
        const std::int32_t level = m_blackScreen->GetTransparentLevel();
        if (m_blockGameField && level < 255) {
            m_blackScreen->SetTransparentLevel(static_cast<std::uint8_t>(std::min(level + 40, 255)));
        } else if (!m_blockGameField && level > 0) {
            // Falling from 255 the level reaches 15 after six frames; the seventh would go below
            // 0, so the screen is made fully transparent and hidden.
            if (level - 40 <= 0) {
                m_blackScreen->SetTransparentLevel(0);
                m_blackScreen->SetVisible(false);
            } else {
                m_blackScreen->SetTransparentLevel(static_cast<std::uint8_t>(level - 40));
            }
        }
    }
}

void TVelmora2GameScreenGame::ProcessFocus(bool focused)
{
    TGameScreen::ProcessFocus(focused);
    // Losing the focus pauses and regaining it resumes, but only while the pause is not locked.
    SetPaused(!focused);
}

bool TVelmora2GameScreenGame::ProcessMouse(std::uint32_t message, TPoint point, std::int32_t buttons)
{
    return InputMouse(message, point, buttons);
}

bool TVelmora2GameScreenGame::ProcessKeyboard(std::uint32_t kind, std::uint32_t key, std::uint32_t modifiers)
{
    const bool taken = TGameScreen::ProcessKeyboard(kind, key, modifiers);
    // The base goes first so that a widget can take Escape for itself. Only the press counts, so
    // letting the key go does not open the menu again.
    if (taken || kind != KK_Down || key != KEY_Escape)
        return taken;
    ShowGameMenu();
    return true;
}

void TVelmora2GameScreenGame::HideGameScreenEvent(const std::string& name, const IParamCollectionPtr& params)
{
    TGameScreen::HideGameScreenEvent(name, params);
    ScreenClosed(name, params);
}

void TVelmora2GameScreenGame::ProcessEvent(const IWidgetPtr& sender, std::int32_t event,
                                           const IParamCollectionPtr& params)
{
    TGameScreen::ProcessEvent(sender, event, params);
    // Events without a sender stop at the base, since ButtonClicked decides by the widget that was
    // clicked.
    if (sender && event == ce_ButtonClick)
        ButtonClicked(sender);
}

// ---- IGameManagersOwner

ISceneDefRefCollectionPtr TVelmora2GameScreenGame::GetSceneDefRefs()
{
    const IGameScreenOwnerPtr game = GetGame();
    return game ? VarSupports<ISceneDefRefCollection>(game->GetParam("scene_defs")) : nullptr;
}

IWidgetPtr TVelmora2GameScreenGame::GetGroupWidget(TGroupType group)
{
    // The switch has no default, so a compiler that checks enum switches can point out a new group
    // left out here. A group missing from the layout also answers nothing, so callers have to
    // check the result.
    switch (group) {
    case gt_LevelAnim:
        return m_animationGroup;
    case gt_MainScene:
        return m_objectsGroup;
    case gt_Approaches:
        return m_approachesGroup;
    case gt_LeftScene:
        return m_leftObjectsGroup;
    case gt_RightScene:
        return m_rightObjectsGroup;
    case gt_Background:
        return m_backgroundGroup;
    case gt_UIGroup:
        return m_uiGroup;
    case gt_NoGroup:
        break;
    }
    return nullptr;
}

void TVelmora2GameScreenGame::SetPaused(bool paused)
{
    // A call made under the lock is dropped and not remembered: unlocking later does not apply it.
    if (m_pauseLocked)
        return;
    m_paused = paused;
    PlaySetVisible(m_obscuringWidget, m_showPauseVeil && m_paused);
    PauseHintActivation(m_paused);
}

bool TVelmora2GameScreenGame::GetObjectDefAndLocationFromWidget(const IWidgetPtr& widget, ISceneObjectDefPtr& object,
                                                                ISceneObjectLocationPtr& location)
{
    return SceneWidgetServices::GetObjectDefAndLocationFromWidget(widget, object, location);
}

ISceneObjectDefPtr TVelmora2GameScreenGame::GetObjectDefFromWidget(const IWidgetPtr& widget)
{
    return SceneWidgetServices::GetObjectDefFromWidget(widget);
}

IWidgetPtr TVelmora2GameScreenGame::GetApproachWidget(const std::string& approachName)
{
    // Only direct children of the views' group are searched, so a widget inside a view is not
    // found by its name here.
    return SceneWidgetServices::ChildOf(m_approachesGroup, approachName);
}

void TVelmora2GameScreenGame::SoundPlay(const std::string& soundName)
{
    PlaySound(soundName);
}
