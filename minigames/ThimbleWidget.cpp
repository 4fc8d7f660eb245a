/*
 * Plays the shell game as a state machine: loading fills the cups, the exchange actions and the
 * tasks, then the opening, the showing of the ball and the shuffle follow one another as their
 * animations end. In sIDLE a press on a cup is judged, and the result leads back to showing the
 * ball or to the win. The order of m_elements is the truth about where the cups stand; the shuffle
 * changes it when the animations are created, ahead of what the player sees.
 */
#include "minigames/ThimbleWidget.h"

#include "engine/InputCodes.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/objects/Attributes.h"
#include "minigames/MiniGameKit.h"

using EngineGeneralClasses::GetIntAttr;
using EngineGeneralClasses::GetStrAttr;

void TThimbleWidget::DoLoad(const IHierStoragePtr& storage)
{
    TMiniGameWidget::DoLoad(storage);
    if (!storage)
        return;
    m_elements.clear();
    m_actions.clear();
    m_tasks.clear();
    // The cups come first because every game action's order is checked against their number.
    LoadElements(storage->GetElement("elements", 0));
    // Without cups no order could apply; its warnings would only hide the real fault.
    if (!m_elements.empty())
        LoadGameActions(storage->GetElement("game_actions", 0));
    LoadTasks(storage->GetElement("tasks", 0));
    m_currentTask = 0;
    if (m_elements.empty() || m_tasks.empty()) {
        Diagnostics::Warning("shell game " + GetFullName() + ": no " + (m_elements.empty() ? "\"elements\"" : "\"tasks\"") +
                             " to play; it can only be skipped");
        // LeaveState has no way out of sIDLE, and Pick or Apertain turns every press away without
        // tasks or cups, so the game rests here.
        m_state = sIDLE;
        return;
    }
    ChangeState(sBEGIN);
}

void TThimbleWidget::LoadElements(const IHierStoragePtr& element)
{
    if (!element)
        return;
    for (int i = 0; i < element->GetElementCount("element"); ++i) {
        const IHierStoragePtr e = element->GetElement("element", i);
        ThimbleRules::TElement cup;
        cup.Widget = GetStrAttr(e, "widget", "null_widget");
        cup.FailAnim = GetStrAttr(e, "fail_animation", "fail");
        cup.SuccessAnim = GetStrAttr(e, "success_animation", "success");
        cup.ShowBallAnim = GetStrAttr(e, "show_ball_anim", "show_ball_anim");
        cup.ShowEmptyAnim = GetStrAttr(e, "show_empty_anim", "show_empty_anim");
        m_elements.push_back(std::move(cup));
    }
}

void TThimbleWidget::LoadGameActions(const IHierStoragePtr& element)
{
    if (!element)
        return;
    for (int i = 0; i < element->GetElementCount("game_action"); ++i) {
        const IHierStoragePtr e = element->GetElement("game_action", i);
        TGameAction action;
        action.AnimName = GetStrAttr(e, "anim_name", "null_widget");
        const std::string text = GetStrAttr(e, "order", "");
        bool broken = false;
        // An empty order stays an empty list, which passes the exchange check: the action plays
        // its animation and moves no cup.
        if (!text.empty())
            for (const std::string& part : MiniGameKit::Split(text, ';')) {
                const std::optional<std::int32_t> slot = MiniGameKit::ParseInteger(part);
                if (!slot) {
                    broken = true;
                    break;
                }
                action.Order.push_back(*slot);
            }
        if (broken) {
            // An unreadable number ends the loading of actions altogether; those accepted before
            // it remain in use.
            MiniGameKit::WarnMalformed(GetFullName(), "order", text, "this and the later game actions are dropped");
            return;
        }
        // A rotation would put one cup in two slots and lose another.
        if (!ThimbleRules::IsExchangeOrder(action.Order, static_cast<std::int32_t>(m_elements.size()))) {
            // Here only this action is lost and the loop goes on, unlike with an unreadable
            // number.
            MiniGameKit::WarnMalformed(GetFullName(), "order", text,
                                       "not a set of exchanges within the " + std::to_string(m_elements.size()) +
                                           " cups; the game action is dropped");
            continue;
        }
        m_actions.push_back(std::move(action));
    }
}

void TThimbleWidget::LoadTasks(const IHierStoragePtr& element)
{
    if (!element)
        return;
    for (int i = 0; i < element->GetElementCount("task"); ++i)
        m_tasks.push_back(GetIntAttr(element->GetElement("task", i), "size", 3));
}

void TThimbleWidget::Update(std::int32_t dt)
{
    TMiniGameWidget::Update(dt);
    if (!IsAnimate())
        LeaveState();
}

bool TThimbleWidget::IsAnimate()
{
    IWidgetPtr last = m_widgets->GetItemsK(GetLastAnimName());
    return last && !last->GetDead();
}

void TThimbleWidget::LeaveState()
{
    // Just these three states end with their animation. sFAIL and sSUCCESS move on by themselves
    // inside ChangeState, while sIDLE waits for a press and sWIN is final.
    switch (m_state) {
    case sBEGIN: ChangeState(sSHOWBALL); break;
    case sSHOWBALL: ChangeState(sSHUFFLE); break;
    case sSHUFFLE: ChangeState(sIDLE); break;
    default: break;
    }
}

std::string TThimbleWidget::CupWidget(std::int32_t slot) const
{
    // Covers the −1 that GetBallThimbleId gives when no cup holds the ball.
    if (slot < 0 || slot >= static_cast<std::int32_t>(m_elements.size()))
        return "null_widget";
    return m_elements[static_cast<std::size_t>(slot)].Widget;
}

void TThimbleWidget::PlayTemplate(const std::string& name, const IParamCollectionPtr& params)
{
    // A template that cannot be made adds no pause, so the state lasts only as long as the
    // animations already running.
    if (IWidgetPtr widget = CreateWidget(name, params)) {
        m_widgets->Add(widget);
        PushAnim(widget);
    }
}

void TThimbleWidget::ChangeState(TMiniGameThimbleState state)
{
    // Set first because the sFAIL and sSUCCESS cases call ChangeState again, and the state they
    // reach must be the one that stays.
    m_state = state;
    switch (state) {
    case sBEGIN: {
        IParamCollectionPtr params = NewParams();
        params->Replace("id", TVariant(GetSuf_ID()));
        PlayTemplate("begin_animation", params);
        break;
    }
    case sSHOWBALL: StageShowBall(); break;
    case sSHUFFLE: StageShuffle(); break;
    case sIDLE: break;
    case sFAIL: {
        const std::int32_t slot = ThimbleRules::GetId(m_elements, m_picked);
        if (slot >= 0) {
            const ThimbleRules::TElement& cup = m_elements[static_cast<std::size_t>(slot)];
            IParamCollectionPtr params = NewParams();
            InitAnimParams(params, GetWidget(cup.Widget), "fail_");
            params->Replace("elem_widget", TVariant(cup.Widget));
            // Has to be read before the change to sSHOWBALL below, which puts the ball under a
            // newly drawn cup.
            params->Replace("ball_widget", TVariant(CupWidget(ThimbleRules::GetBallThimbleId(m_elements))));
            PlayTemplate(cup.FailAnim, params);
        }
        // m_currentTask is left alone, so a wrong pick repeats the same task with a new ball
        // position.
        ChangeState(sSHOWBALL);
        break;
    }
    case sSUCCESS: {
        const std::int32_t slot = ThimbleRules::GetId(m_elements, m_picked);
        if (slot >= 0) {
            const ThimbleRules::TElement& cup = m_elements[static_cast<std::size_t>(slot)];
            IParamCollectionPtr params = NewParams();
            InitAnimParams(params, GetWidget(cup.Widget), "fail_");
            params->Replace("elem_widget", TVariant(cup.Widget));
            // Filled before the counter goes up: with three tasks, the first success passes
            // curr_task 0 and task_need 3, the last one 2 and 1.
            params->Replace("curr_task", TVariant(m_currentTask));
            params->Replace("task_count", TVariant(TaskCount()));
            params->Replace("task_need", TVariant(TaskCount() - m_currentTask));
            PlayTemplate(cup.SuccessAnim, params);
        }
        ++m_currentTask;
        // With three tasks, the third success raises the counter to 3 and wins; earlier ones start
        // the next round.
        ChangeState(m_currentTask >= TaskCount() ? sWIN : sSHOWBALL);
        break;
    }
    case sWIN: Win(nullptr); break;
    }
}

void TThimbleWidget::StageShowBall()
{
    // Clearing all the cups first keeps the ball under one cup at a time, whatever the previous
    // round left.
    for (ThimbleRules::TElement& cup : m_elements)
        cup.Ball = false;
    if (m_elements.empty())
        return;
    ThimbleRules::TElement& cup =
        m_elements[static_cast<std::size_t>(MiniGameKit::RandomBelow(static_cast<std::int32_t>(m_elements.size())))];
    cup.Ball = true;
    IParamCollectionPtr params = NewParams();
    InitAnimParams(params, GetWidget(cup.Widget), "show_ball_");
    params->Replace("elem_widget", TVariant(cup.Widget));
    PlayTemplate(cup.ShowBallAnim, params);
}

void TThimbleWidget::StageShuffle()
{
    // Without actions nothing is queued, so the game goes on to sIDLE with the ball where it was
    // shown.
    if (m_actions.empty() || m_currentTask >= TaskCount())
        return;
    // A task of size 3 plays four exchanges; a size of −1 or less plays none.
    const std::int32_t exchanges = m_tasks[static_cast<std::size_t>(m_currentTask)] + 1;
    for (std::int32_t n = 0; n < exchanges; ++n) {
        const TGameAction& action =
            m_actions[static_cast<std::size_t>(MiniGameKit::RandomBelow(static_cast<std::int32_t>(m_actions.size())))];
        IParamCollectionPtr params = NewParams();
        params->Replace("id", TVariant(GetSuf_ID()));
        // The animation needs the cups as they stand before its exchange. With cups a, b, c and
        // the order 1;0 it gets elem_0 = a and elem_1 = b; SetOrder then makes the slots b, a, c,
        // and the next animation gets elem_0 = b.
        for (std::size_t k = 0; k < m_elements.size(); ++k)
            params->Replace("elem_" + std::to_string(k), TVariant(m_elements[k].Widget));
        IWidgetPtr widget = CreateWidget(action.AnimName, params);
        // Whole elements change places, so the ball flag and the animation names travel with their
        // cup.
        ThimbleRules::SetOrder(m_elements, action.Order);
        if (widget) {
            m_widgets->Add(widget);
            PushAnim(widget);
        }
    }
}

bool TThimbleWidget::Apertain(const std::string& name) const
{
    return ThimbleRules::GetId(m_elements, name) >= 0;
}

bool TThimbleWidget::ProcessMouse(std::uint32_t message, TPoint point, std::int32_t buttons)
{
    const bool result = TMiniGameWidget::ProcessMouse(message, point, buttons);
    // Presses made during the opening, the showing or the shuffle are not judged, though the slots
    // may already be in their final order.
    if (message != MM_LeftDown || !GetPickedWidget() || m_state != sIDLE)
        return result;
    const std::string name = PickedWidgetName();
    if (Apertain(name))
        Pick(name);
    return result;
}

void TThimbleWidget::Pick(const std::string& name)
{
    // A board without tasks has nothing to judge.
    if (m_currentTask >= TaskCount())
        return;
    m_picked = name;
    // Compares slots, not names. ProcessMouse lets only names of cups through, so the left side is
    // a real slot and a missing ball, −1, would count as a wrong pick.
    const bool right = ThimbleRules::GetId(m_elements, name) == ThimbleRules::GetBallThimbleId(m_elements);
    ChangeState(right ? sSUCCESS : sFAIL);
}

TStrArray TThimbleWidget::NeededTemplates() const
{
    TStrArray names = TMiniGameWidget::NeededTemplates();
    names.push_back("begin_animation");
    // Dropped actions never reach m_actions, so their animations are not asked for; one used by
    // several actions is listed each time.
    for (const TGameAction& action : m_actions)
        if (!action.AnimName.empty() && action.AnimName != "null_widget")
            names.push_back(action.AnimName);
    return names;
}
