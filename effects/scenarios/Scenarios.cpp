/*
 * Drives a target widget's level and anchors from the scenario's own clock, and fills a window
 * with test widgets. SetTarget records the level to restore, Update writes values for
 * m_currentTime after the base update, and ScenarioComplete sets the final state and lets the
 * target go. The move scenario layers its anchors over the fade by calling the base methods.
 * Completion comes from Update once the time to live has passed, or earlier from Done.
 */
#include "effects/scenarios/Scenarios.h"

#include <algorithm>

#include "foundation/core/Diagnostics.h"
#include "foundation/core/Random.h"
#include "foundation/objects/Attributes.h"
#include "foundation/objects/Params.h"

using namespace EngineGeneralClasses;

// --- TTransparentScenario ----------------------------------------------------------------

void TTransparentScenario::CreateStructure()
{
    TVisualGroupWidget::CreateStructure();
    m_timeToLive = 0;
}

const TWidgetAttributes& TTransparentScenario::AttributeList()
{
    using W = TTransparentScenario;
    static const TWidgetAttributes list(&TVisualGroupWidget::AttributeList(), {
        TAttribute<W, std::uint8_t>("start_trans_level").Field(&W::m_startLevel).Default(255).Saved(ESaved::Always),
        TAttribute<W, std::uint8_t>("end_trans_level").Field(&W::m_endLevel).Default(255).Saved(ESaved::Always),
        TAttribute<W, bool>("makeinvisible").Field(&W::m_makeInvisible).Saved(ESaved::Always),
        TPropertyEntry<W>{"widget", [](W& w) { return TVariant(IInterfacePtr(w.GetTarget())); },
                          [](W& w, const TVariant& v) { w.SetTarget(VarSupports<IWidget>(v)); }},
    });
    return list;
}

void TTransparentScenario::DoLoad(const IHierStoragePtr& storage)
{
    TVisualGroupWidget::DoLoad(storage);
    if (storage)
        AttributeList().Load(*this, storage);
}

void TTransparentScenario::DoSave(const IHierStoragePtr& storage)
{
    TVisualGroupWidget::DoSave(storage);
    if (storage)
        AttributeList().Save(*this, storage);
}

// Needs a non-zero time to live, which the callers check. The division drops the fraction: from
// 255 to 0 over 1000, time 500 gives 255 - 127 = 128.
std::int32_t TTransparentScenario::LevelAt(std::int32_t time) const
{
    // 64 bits: (end − start) × time overflows 32 bits for long lives.
    return static_cast<std::int32_t>(m_startLevel + (std::int64_t{m_endLevel} - m_startLevel) * time / m_timeToLive);
}

void TTransparentScenario::SetTarget(const IWidgetPtr& value)
{
    // The old target is let go as it stands; it is still in its owner's tree, so it is not finished.
    m_target.reset();
    // A scenario that held itself would keep itself alive once it has finished and left its owner.
    if (value.get() == static_cast<IWidget*>(this)) {
        Diagnostics::Warning("scenario '" + GetFullName() + "': a scenario cannot be its own target");
        return;
    }
    m_target = value;
    if (!m_target)
        return;
    // Read before the write below; the other way round, completion would restore a faded level.
    m_savedLevel = m_target->GetTransparentLevel();
    // Clamped because a target may be set after the time is up: 255 to 0 over 1000 gives -51 at
    // time 1200, which the cast alone would turn into 205.
    if (m_timeToLive != 0)
        m_target->SetTransparentLevel(static_cast<std::uint8_t>(std::clamp(LevelAt(m_currentTime), 0, 255)));
}

void TTransparentScenario::ScenarioComplete()
{
    if (!m_target)
        return;
    m_target->SetTransparentLevel(m_savedLevel);
    if (m_makeInvisible)
        m_target->SetVisible(false);
    // Released last, so that Done does nothing more to the target after Update has already
    // completed the scenario.
    m_target.reset();
}

void TTransparentScenario::Done()
{
    ScenarioComplete();
    TVisualGroupWidget::Done();
}

void TTransparentScenario::Update(std::int32_t dt)
{
    TVisualGroupWidget::Update(dt);
    // The name made once: the write goes through the target's own property protocol every update.
    static const std::string transparentLevel = "transparentlevel";
    // Both bounds are strict, so a time to live of 0 never reaches the division in LevelAt. At
    // exactly the time to live nothing is written or completed.
    if (m_currentTime > 0 && m_currentTime < m_timeToLive && m_target)
        m_target->SetPropertyValue(transparentLevel, TVariant(LevelAt(m_currentTime)));
    if (m_currentTime > m_timeToLive) {
        ScenarioComplete();
        SetDead(true);
    }
}

// --- TMoveScenario -----------------------------------------------------------------------

const TWidgetAttributes& TMoveScenario::AttributeList()
{
    using W = TMoveScenario;
    static const TWidgetAttributes list(&TTransparentScenario::AttributeList(), {
        TAttribute<W, std::int32_t>("startposx").Field(&W::m_startX).Saved(ESaved::Always),
        TAttribute<W, std::int32_t>("startposy").Field(&W::m_startY).Saved(ESaved::Always),
        TAttribute<W, std::int32_t>("endposx").Field(&W::m_endX).Saved(ESaved::Always),
        TAttribute<W, std::int32_t>("endposy").Field(&W::m_endY).Saved(ESaved::Always),
    });
    return list;
}

void TMoveScenario::DoLoad(const IHierStoragePtr& storage)
{
    TTransparentScenario::DoLoad(storage);
    if (storage)
        AttributeList().Load(*this, storage);
}

void TMoveScenario::DoSave(const IHierStoragePtr& storage)
{
    TTransparentScenario::DoSave(storage);
    if (storage)
        AttributeList().Save(*this, storage);
}

void TMoveScenario::Update(std::int32_t dt)
{
    TTransparentScenario::Update(dt);
    if (m_currentTime > 0 && m_currentTime < m_timeToLive)
        UpdatePosition(dt);
}

// Computes the place from the total time instead of adding steps, so uneven updates cause no drift
// and dt is not needed. From 100 to 300 over 1000, time 250 gives 100 + 50000 / 1000 = 150.
void TMoveScenario::UpdatePosition(std::int32_t)
{
    if (!m_target || m_timeToLive == 0)
        return;
    const double ttl = m_timeToLive;
    m_target->SetAnchorLeft(m_startX + static_cast<double>((std::int64_t{m_endX} - m_startX) * m_currentTime) / ttl);
    m_target->SetAnchorTop(m_startY + static_cast<double>((std::int64_t{m_endY} - m_startY) * m_currentTime) / ttl);
}

void TMoveScenario::ScenarioComplete()
{
    // Updates within the time stop short of the end, so the exact end point is set here, also when
    // Done cuts the move short. This must precede the base call, which empties m_target.
    if (m_target) {
        m_target->SetAnchorLeft(m_endX);
        m_target->SetAnchorTop(m_endY);
    }
    TTransparentScenario::ScenarioComplete();
}

// --- TTestScenario -----------------------------------------------------------------------

void TTestScenario::Update(std::int32_t dt)
{
    TVisualGroupWidget::Update(dt);
    if (m_currentTime <= 0)
        return;
    // Pausing and resetting the time arm it again: if it is unpaused and its time turns positive,
    // another 100 follow, named from butterfly101 on.
    SetPaused(true);
    SetCurrentTime(0);
    IWidgetOwnerPtr owner = Owner();
    IWindowPtr window = owner ? owner->GetWindow() : nullptr;
    IWidgetCollectionPtr widgets = window ? window->GetWidgets() : nullptr;
    for (int i = 0; i < 100; ++i) {
        ++m_counter;
        const std::int32_t x = Random(640);
        const std::int32_t y = Random(480);
        auto params = TAbstractObject::Create<TParamCollection>();
        params->Replace("name", TVariant("butterfly" + std::to_string(m_counter)));
        params->Replace("left", TVariant(std::to_string(x)));
        params->Replace("top", TVariant(std::to_string(y)));
        IWidgetPtr widget = owner ? owner->CreateWidget("Butterfly", params) : nullptr;
        // The widgets join the window's collection, not this group's; without an owner or window
        // none is added.
        if (widget && widgets)
            widgets->Add(widget);
    }
}
