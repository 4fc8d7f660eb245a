/*
 * Gives a wrapped widget a limited running time and a state that others can poll. ApplyEffect
 * hands over the picture, keeps a copy of the parameters and restarts the time; later Update calls
 * start the sound and set the state to 1 when the duration is reached. While parameters are held,
 * reads and writes of properties by name try them before the wrapped widget. The function kind
 * passes the picture on by the same property path.
 */
#include "effects/appearance/AppearanceEffect.h"

#include "engine/Surface.h"
#include "foundation/objects/Attributes.h"
#include "foundation/objects/Params.h"

using namespace EngineGeneralClasses;

// --- TAppearanceEffect ------------------------------------------------------------------

void TAppearanceEffect::CreateStructure()
{
    TBehaviourWidget::CreateStructure();
    m_effectState = -1;
    m_soundPending = false;
}

const TWidgetAttributes& TAppearanceEffect::AttributeList()
{
    using W = TAppearanceEffect;
    static const TWidgetAttributes list(&TBehaviourWidget::AttributeList(), {
        TAttribute<W, std::string>("sound_effect_name").Field(&W::m_soundName).Default("sound_effect")
            .Saved(ESaved::WhenChanged),
        TAttribute<W, std::int32_t>("durationtime").Field(&W::m_duration).Saved(ESaved::Always)
            .Property(&W::GetDuration, &W::SetDuration),
        TAttribute<W, std::int32_t>("state").Property(&W::GetEffectState, &W::SetEffectState),
    });
    return list;
}

void TAppearanceEffect::DoLoad(const IHierStoragePtr& storage)
{
    TBehaviourWidget::DoLoad(storage);
    if (storage)
        AttributeList().Load(*this, storage);
}

void TAppearanceEffect::DoSave(const IHierStoragePtr& storage)
{
    TBehaviourWidget::DoSave(storage);
    if (storage)
        AttributeList().Save(*this, storage);
}

// The parameters of the effect being applied are properties too, after the kind's own names.
TVariant TAppearanceEffect::GetPropertyValue(const std::string& name)
{
    const TAttributeEntry<TAbstractWidget>* own = AttributeList().FindOwn(name);
    // The class's own readable names win over parameters: a parameter called "state" must not hide
    // the effect state, because TAppearanceEffectCollection reads it through this method to learn
    // when the effect has ended.
    if (m_applyParams && !(own && own->Read)) {
        if (IParamPtr param = m_applyParams->GetItems(TVariant(name)))
            return param->GetValue();
    }
    return TBehaviourWidget::GetPropertyValue(name);
}

void TAppearanceEffect::SetPropertyValue(const std::string& name, const TVariant& value)
{
    const TAttributeEntry<TAbstractWidget>* own = AttributeList().FindOwn(name);
    if (m_applyParams && !(own && own->Write)) {
        // A matching parameter takes the value and the base never sees it. The write lands in the
        // copy made by ApplyEffect.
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
    // A step of 0 leaves the sound pending. This comes before the completion check, so an effect
    // that ends in its first positive step still plays its sound.
    if (m_soundPending && dt > 0) {
        PlaySound(m_soundName, false, 0, 100);
        m_soundPending = false;
    }
    // With a duration of 500 and the time at 400, the effect keeps running; at 600 it is complete.
    // The default duration of 0 completes in the first Update, even with a step of 0.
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
    // The picture goes first because an override may write it through SetPropertyValue, which
    // looks at m_applyParams. On a first apply, a new parameter of the same name would otherwise
    // catch it before the wrapped widget.
    SetSurface(surface);
    if (params)
        m_applyParams = Params::CloneParams(params);
    Play();
    m_soundPending = true;
}

void TAppearanceEffect::SetSurface(const std::shared_ptr<ISurface>&) {}

// --- TFunctionAppearanceEffect ----------------------------------------------------------

const TWidgetAttributes& TFunctionAppearanceEffect::AttributeList()
{
    using W = TFunctionAppearanceEffect;
    static const TWidgetAttributes list(&TAppearanceEffect::AttributeList(), {
        TAttribute<W, std::string>("surfaceparamname").Field(&W::m_surfaceParamName).Saved(ESaved::WhenChanged),
    });
    return list;
}

void TFunctionAppearanceEffect::DoLoad(const IHierStoragePtr& storage)
{
    TAppearanceEffect::DoLoad(storage);
    if (storage)
        AttributeList().Load(*this, storage);
}

void TFunctionAppearanceEffect::DoSave(const IHierStoragePtr& storage)
{
    TAppearanceEffect::DoSave(storage);
    if (storage)
        PutStrAttr(storage, "surfaceparamname", m_surfaceParamName, !m_surfaceParamName.empty());
}

void TFunctionAppearanceEffect::SetSurface(const std::shared_ptr<ISurface>& surface)
{
    // Without a name the picture is dropped. A null surface is still written, which happens when
    // the effect widget could take no picture.
    if (!m_surfaceParamName.empty())
        SetPropertyValue(m_surfaceParamName, TVariant(IInterfacePtr(surface)));
}
