#include "effects/appearance/AppearanceEffect.h"

#include "engine/Surface.h"
#include "foundation/objects/Attributes.h"
#include "foundation/objects/Params.h"

using namespace EngineGeneralClasses;

namespace {

const TPropertyTable<TAppearanceEffect>& EffectProperties()
{
    using W = TAppearanceEffect;
    static const TPropertyTable<W> table{
        {"durationtime", [](W& w) { return TVariant(w.GetDuration()); },
         [](W& w, const TVariant& v) { w.SetDuration(v.AsInteger()); }},
        {"state", [](W& w) { return TVariant(w.GetEffectState()); },
         [](W& w, const TVariant& v) { w.SetEffectState(v.AsInteger()); }},
    };
    return table;
}

}  // namespace

// --- TAppearanceEffect ------------------------------------------------------------------

void TAppearanceEffect::CreateStructure()
{
    TBehaviourWidget::CreateStructure();
    m_effectState = -1;
    m_soundPending = false;
}

void TAppearanceEffect::DoLoad(const IHierStoragePtr& storage)
{
    TBehaviourWidget::DoLoad(storage);
    if (!storage)
        return;
    m_soundName = GetStrAttr(storage, "sound_effect_name", "sound_effect");
    m_duration = GetIntAttr(storage, "durationtime", 0);
}

void TAppearanceEffect::DoSave(const IHierStoragePtr& storage)
{
    TBehaviourWidget::DoSave(storage);
    if (!storage)
        return;
    PutStrAttr(storage, "sound_effect_name", m_soundName, m_soundName != "sound_effect");
    PutIntAttr(storage, "durationtime", m_duration, true);
}

TVariant TAppearanceEffect::GetPropertyValue(const std::string& name)
{
    TVariant value;
    if (EffectProperties().Read(*this, name, value))
        return value;
    if (m_applyParams) {
        if (IParamPtr param = m_applyParams->GetItems(TVariant(name)))
            return param->GetValue();
    }
    return TBehaviourWidget::GetPropertyValue(name);
}

void TAppearanceEffect::SetPropertyValue(const std::string& name, const TVariant& value)
{
    if (EffectProperties().Write(*this, name, value))
        return;
    if (m_applyParams) {
        if (IParamPtr param = m_applyParams->GetItems(TVariant(name))) {
            param->SetValue(value);
            return;
        }
    }
    TBehaviourWidget::SetPropertyValue(name, value);
}

void TAppearanceEffect::Update(std::int32_t dt)
{
    TBehaviourWidget::Update(dt);
    if (m_soundPending && dt > 0) {
        PlaySound(m_soundName, false, 0, 100);
        m_soundPending = false;
    }
    if (m_currentTime >= m_duration)
        m_effectState = 1;
}

void TAppearanceEffect::Play()
{
    TBehaviourWidget::Play();
    m_effectState = 0;
}

void TAppearanceEffect::ApplyEffect(const std::shared_ptr<ISurface>& surface,
                                    const std::shared_ptr<IParamCollection>& params)
{
    SetSurface(surface);
    if (params)
        m_applyParams = Params::CloneParams(params);
    Play();
    m_soundPending = true;
}

void TAppearanceEffect::SetSurface(const std::shared_ptr<ISurface>&) {}

// --- TFunctionAppearanceEffect ----------------------------------------------------------

void TFunctionAppearanceEffect::DoLoad(const IHierStoragePtr& storage)
{
    TAppearanceEffect::DoLoad(storage);
    if (storage)
        m_surfaceParamName = GetStrAttr(storage, "surfaceparamname", "");
}

void TFunctionAppearanceEffect::DoSave(const IHierStoragePtr& storage)
{
    TAppearanceEffect::DoSave(storage);
    if (storage)
        PutStrAttr(storage, "surfaceparamname", m_surfaceParamName, !m_surfaceParamName.empty());
}

void TFunctionAppearanceEffect::SetSurface(const std::shared_ptr<ISurface>& surface)
{
    if (!m_surfaceParamName.empty())
        SetPropertyValue(m_surfaceParamName, TVariant(IInterfacePtr(surface)));
}
