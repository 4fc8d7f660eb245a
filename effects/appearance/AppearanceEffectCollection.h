// TAppearanceEffectCollection ("appearance_effects"): a widget's effects as the children of a
// group, keyed by name. Applying one makes it the current effect (visible, running); when it
// completes, or the state is set to 1, it is hidden, paused and released again.
#pragma once

#include <cstdint>
#include <string>

#include "effects/appearance/EffectInterfaces.h"
#include "widgets/core/GroupWidget.h"

class TAppearanceEffectCollection : public TVisualGroupWidget, public virtual IAppearanceEffects {
public:
    void CreateStructure() override;
    // The group's load; then the list is visible and every effect invisible and paused.
    void DoLoad(const IHierStoragePtr& storage) override;
    const TWidgetAttributes& Attributes() const override { return AttributeList(); }
    static const TWidgetAttributes& AttributeList();
    void Done() override;
    // The running effect's step, then the list takes over its "state".
    void Update(std::int32_t dt) override;

    bool ExistEffect(const std::string& name) override;
    // A child that is not an appearance effect counts as no effect of that name (state 1).
    void ApplyEffect(const std::string& name, const std::shared_ptr<ISurface>& surface,
                     const std::shared_ptr<IParamCollection>& params) override;
    std::int32_t GetEffectState() override { return m_effectState; }
    void SetEffectState(std::int32_t state) override;

    const IAppearanceEffectPtr& GetCurrentEffect() const { return m_currentEffect; }

private:
    std::int32_t m_effectState = -1;
    IAppearanceEffectPtr m_currentEffect;
};
