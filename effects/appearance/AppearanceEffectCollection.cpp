/*
 * Runs at most one of its child effects at a time and reports that effect's progress as its own
 * state. ApplyEffect looks the child up by name, wakes it and starts it; Update then copies the
 * child's "state" after each step. Endings go through SetEffectState(1), which puts the child back
 * to sleep and forgets it.
 */
#include "effects/appearance/AppearanceEffectCollection.h"

#include "engine/Surface.h"

void TAppearanceEffectCollection::CreateStructure()
{
    TVisualGroupWidget::CreateStructure();
    m_effectState = -1;
}

void TAppearanceEffectCollection::DoLoad(const IHierStoragePtr& storage)
{
    TVisualGroupWidget::DoLoad(storage);
    m_visible = true;
    for (int i = 0; i < m_widgets->GetCount(); ++i) {
        if (IWidgetPtr effect = m_widgets->GetItemsI(i)) {
            effect->SetVisible(false);
            effect->SetPaused(true);
        }
    }
}

const TWidgetAttributes& TAppearanceEffectCollection::AttributeList()
{
    using W = TAppearanceEffectCollection;
    static const TWidgetAttributes list(&TVisualGroupWidget::AttributeList(), {
        TAttribute<W, std::int32_t>("state").Property(&W::GetEffectState, &W::SetEffectState),
    });
    return list;
}

void TAppearanceEffectCollection::Done()
{
    m_currentEffect.reset();
    TVisualGroupWidget::Done();
}

void TAppearanceEffectCollection::Update(std::int32_t dt)
{
    TVisualGroupWidget::Update(dt);
    if (m_effectState != 0)
        return;
    // State 0 without a current effect arises when the state is set to 0 from outside, or when
    // Done released a running effect. It counts as complete, so nobody waits for it.
    if (!m_currentEffect) {
        SetEffectState(1);
        return;
    }
    TVariant state = m_currentEffect->GetPropertyValue("state");
    if (state.IsNull() || state.IsEmpty()) {
        SetEffectState(1);
        return;
    }
    try {
        SetEffectState(state.AsInteger());
    } catch (const EConvertError&) {
        // A state that is no number ends the effect rather than leaving it running for ever.
        SetEffectState(1);
    }
}

bool TAppearanceEffectCollection::ExistEffect(const std::string& name)
{
    return m_widgets->GetItemsK(name) != nullptr;
}

void TAppearanceEffectCollection::ApplyEffect(const std::string& name, const std::shared_ptr<ISurface>& surface,
                                              const std::shared_ptr<IParamCollection>& params)
{
    // Puts a running effect to sleep while m_currentEffect still points to it; overwriting the
    // pointer first would leave it visible and running.
    SetEffectState(1);
    m_currentEffect = Supports<IAppearanceEffect>(m_widgets->GetItemsK(name));
    if (!m_currentEffect)
        return;
    SetEffectState(0);
    m_currentEffect->SetVisible(true);
    m_currentEffect->SetPaused(false);
    m_currentEffect->ApplyEffect(surface, params);
    // An effect that is already complete after its start is hidden and released right here,
    // without waiting for an Update.
    SetEffectState(m_currentEffect->GetEffectState());
}

void TAppearanceEffectCollection::SetEffectState(std::int32_t state)
{
    m_effectState = state;
    // Only 1 releases the effect. Another value is just stored, and Update stops polling unless it
    // is 0.
    if (state == 1 && m_currentEffect) {
        m_currentEffect->SetVisible(false);
        m_currentEffect->SetPaused(true);
        m_currentEffect.reset();
    }
}
