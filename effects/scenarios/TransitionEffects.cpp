/*
 * Plays a transition by showing one child widget at a time. Loading leaves every step hidden and
 * paused; each Update then turns own time into a step index, and SetCurrentStep swaps the visible
 * step when that index changes. The two surfaces are held by the effect and handed to a step as it
 * is shown.
 */
#include "effects/scenarios/TransitionEffects.h"

#include "engine/Surface.h"
#include "foundation/core/Rounding.h"
#include "foundation/objects/Attributes.h"

using namespace EngineGeneralClasses;

const TWidgetAttributes& TTransitionEffectWidget::AttributeList()
{
    using W = TTransitionEffectWidget;
    static const TWidgetAttributes list(&TVisualGroupWidget::AttributeList(), {
        TAttribute<W, std::int32_t>("durationtime").Field(&W::m_duration).Saved(ESaved::Always)
            .Property(&W::GetDuration, &W::SetDuration),
        TPropertyEntry<W>{"surface1", [](W& w) { return TVariant(IInterfacePtr(w.GetSurface1())); },
                          [](W& w, const TVariant& v) { w.SetSurface1(VarSupports<ISurface>(v)); }},
        TPropertyEntry<W>{"surface2", [](W& w) { return TVariant(IInterfacePtr(w.GetSurface2())); },
                          [](W& w, const TVariant& v) { w.SetSurface2(VarSupports<ISurface>(v)); }},
    });
    return list;
}

void TTransitionEffectWidget::DoLoad(const IHierStoragePtr& storage)
{
    // The group loads first, so that its children are there for the loop below.
    TVisualGroupWidget::DoLoad(storage);
    if (!storage)
        return;
    AttributeList().Load(*this, storage);
    for (int i = 0; i < m_widgets->GetCount(); ++i) {
        if (IWidgetPtr step = m_widgets->GetItemsI(i)) {
            step->SetVisible(false);
            step->SetPaused(true);
        }
    }
}

void TTransitionEffectWidget::DoSave(const IHierStoragePtr& storage)
{
    TVisualGroupWidget::DoSave(storage);
    if (storage)
        AttributeList().Save(*this, storage);
}

std::int32_t TTransitionEffectWidget::GetStepsCount()
{
    return m_widgets ? m_widgets->GetCount() : 0;
}

void TSequienceTransitionEffectWidget::CreateStructure()
{
    TTransitionEffectWidget::CreateStructure();
    // -1 means no step shown, so a first call with step 0 counts as a change.
    m_currentStep = -1;
}

void TSequienceTransitionEffectWidget::Update(std::int32_t dt)
{
    TTransitionEffectWidget::Update(dt);
    const std::int32_t steps = GetStepsCount();
    if (steps <= 0 || m_duration <= 0)
        return;
    // 64 bits: a looping transition lives as long as its screen, so steps × time grows without end.
    const double share = static_cast<double>(std::int64_t{steps} * m_currentTime) / m_duration;
    // With 4 steps over 1000, time 200 gives 0.8 and so step 1; time 900 gives 3.6 and so 4, which
    // is past the last step: nothing shows, or step 0 when looping.
    SetCurrentStep(RoundHalfEven32(share));
}

void TSequienceTransitionEffectWidget::SetCurrentStep(std::int32_t n)
{
    const std::int32_t steps = GetStepsCount();
    std::int32_t step = n;
    // The count is tested first because a remainder by zero is undefined. A negative n keeps its
    // sign, so -1 still selects no step.
    if (steps > 0 && VarToStr(GetPropertyValue("loop")) == "yes")
        step = n % steps;
    // Update calls this every time, so a running step must not be set up again.
    if (step == m_currentStep)
        return;
    auto stepAt = [&](std::int32_t index) -> IWidgetPtr {
        return index >= 0 && index < steps ? m_widgets->GetItemsI(index) : nullptr;
    };
    if (IWidgetPtr shown = stepAt(m_currentStep)) {
        shown->SetVisible(false);
        shown->SetPaused(true);
    }
    m_currentStep = step;
    if (IWidgetPtr next = stepAt(step)) {
        // Handed over before the step becomes visible; surfaces set on the effect later reach a
        // step only when it is next shown.
        next->SetPropertyValue("surface1", TVariant(IInterfacePtr(m_surface1)));
        next->SetPropertyValue("surface2", TVariant(IInterfacePtr(m_surface2)));
        next->SetVisible(true);
        next->SetPaused(false);
    }
}
