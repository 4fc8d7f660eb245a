/*
 * Steps through the children by their position in the list, where -1 means that no step has begun.
 * The clock in Update and a mouse press both move on through SetCurrentStep, which retires the old
 * child, starts the new one and restarts the control's own clock.
 */
#include "widgets/controls/SequenceControl.h"

#include "engine/IEngine.h"
#include "engine/ResourceInterfaces.h"
#include "foundation/objects/Attributes.h"

using namespace EngineGeneralClasses;

void TSequenceControl::CreateStructure()
{
    TControlWidget::CreateStructure();
    m_currentStep = -1;
}

const TWidgetAttributes& TSequenceControl::AttributeList()
{
    using W = TSequenceControl;
    static const TWidgetAttributes list(&TControlWidget::AttributeList(), {
        TAttribute<W, std::int32_t>("step_duration_time").Field(&W::m_stepDuration).Saved(ESaved::Always)
            .Property(&W::GetStepDuration, &W::SetStepDuration),
    });
    return list;
}

void TSequenceControl::DoLoad(const IHierStoragePtr& storage)
{
    TControlWidget::DoLoad(storage);
    if (storage)
        AttributeList().Load(*this, storage);
    // Done after the base load; from here on SetCurrentStep is what brings a child on.
    for (int i = 0; i < m_widgets->GetCount(); ++i) {
        if (IWidgetPtr child = m_widgets->GetItemsI(i)) {
            child->SetVisible(false);
            child->Stop();
        }
    }
}

void TSequenceControl::DoSave(const IHierStoragePtr& storage)
{
    TControlWidget::DoSave(storage);
    if (storage)
        AttributeList().Save(*this, storage);
}

std::int32_t TSequenceControl::GetStepsCount()
{
    return m_widgets->GetCount();
}

bool TSequenceControl::IsEmptyStep(const IWidgetPtr& child)
{
    std::shared_ptr<IEngine> engine = OwnerEngine();
    TVariant name = child->GetPropertyValue("resourcename");
    // A child without a resource name, or a control without an engine, counts as a step to show.
    if (!engine || name.IsNull() || name.IsEmpty())
        return false;
    auto image = Supports<IImageResource>(engine->GetResource(VarToStr(name)));
    return image && image->GetWidth() <= 0 && image->GetHeight() <= 0;
}

void TSequenceControl::SetCurrentStep(std::int32_t step)
{
    // A run of empty steps is walked without recursion.
    for (;;) {
        // Nothing is hidden here, so the last step stays on screen unless a run of empty steps led
        // past it.
        if (step >= GetStepsCount()) {
            ReportEvent(ce_SequencePastLast);
            return;
        }
        if (step == m_currentStep)
            return;
        if (IWidgetPtr current = m_currentStep >= 0 ? m_widgets->GetItemsI(m_currentStep) : nullptr) {
            current->SetVisible(false);
            current->Stop();
        }
        // Recorded even for an empty step, so that the next turn of the loop moves on from it.
        m_currentStep = step;
        IWidgetPtr next = step >= 0 ? m_widgets->GetItemsI(step) : nullptr;
        if (!next)
            return;
        if (IsEmptyStep(next)) {
            ++step;
            continue;
        }
        // Without this restart Update would find the duration already reached and leave the new
        // step at once.
        SetCurrentTime(0);
        next->SetVisible(true);
        next->Play();
        return;
    }
}

void TSequenceControl::Update(std::int32_t dt)
{
    TControlWidget::Update(dt);
    // A negative clock delays the show: from -500 the first step waits 500 ms.
    if (m_currentStep < 0 && GetCurrentTime() >= 0)
        SetCurrentStep(0);
    if (GetStepsCount() > 0 && m_stepDuration > 0 && GetCurrentTime() >= m_stepDuration)
        SetCurrentStep(m_currentStep + 1);
}

bool TSequenceControl::OnMouseDown(TPoint point, std::int32_t shift, TMouseButton button)
{
    bool result = TControlWidget::OnMouseDown(point, shift, button);
    SetCurrentStep(m_currentStep + 1);
    return result;
}
