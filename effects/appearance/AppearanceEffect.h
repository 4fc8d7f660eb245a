// Appearance effects: TAppearanceEffect decorates the inner widget that draws the effect and adds
// the timing (a duration from Play), the state, the apply parameters and a sound started with the
// first positive step. TFunctionAppearanceEffect ("func_appearance_effect") hands the picture to
// its own property named by "surfaceparamname", so data decides which inner widget draws it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "effects/appearance/EffectInterfaces.h"
#include "widgets/core/DecorateWidget.h"

class TAppearanceEffect : public TBehaviourWidget, public virtual IAppearanceEffect {
public:
    void CreateStructure() override;
    void DoLoad(const IHierStoragePtr& storage) override;
    void DoSave(const IHierStoragePtr& storage) override;
    const TWidgetAttributes& Attributes() const override { return AttributeList(); }
    static const TWidgetAttributes& AttributeList();
    TVariant GetPropertyValue(const std::string& name) override;
    void SetPropertyValue(const std::string& name, const TVariant& value) override;
    // The decorator's step; then the pending sound once dt > 0; complete once the time reaches
    // the duration.
    void Update(std::int32_t dt) override;
    // Restarts from time 0 and runs (state 0).
    void Play() override;

    void ApplyEffect(const std::shared_ptr<ISurface>& surface,
                     const std::shared_ptr<IParamCollection>& params) override;
    std::int32_t GetEffectState() override { return m_effectState; }
    void SetEffectState(std::int32_t state) override { m_effectState = state; }
    // Hands the picture to whatever draws it; nothing here.
    virtual void SetSurface(const std::shared_ptr<ISurface>& surface);

    std::int32_t GetDuration() const { return m_duration; }
    void SetDuration(std::int32_t value) { m_duration = value; }
    const std::shared_ptr<IParamCollection>& GetApplyParams() const { return m_applyParams; }

protected:
    std::int32_t m_effectState = -1;
    std::int32_t m_duration = 0;
    std::shared_ptr<IParamCollection> m_applyParams;
    std::string m_soundName = "sound_effect";
    bool m_soundPending = false;
};

class TFunctionAppearanceEffect : public TAppearanceEffect {
public:
    void DoLoad(const IHierStoragePtr& storage) override;
    void DoSave(const IHierStoragePtr& storage) override;
    const TWidgetAttributes& Attributes() const override { return AttributeList(); }
    static const TWidgetAttributes& AttributeList();
    // Writes the surface into the own property named by "surfaceparamname" (none when empty).
    void SetSurface(const std::shared_ptr<ISurface>& surface) override;

protected:
    std::string m_surfaceParamName;
};
