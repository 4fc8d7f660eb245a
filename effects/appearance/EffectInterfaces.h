// The interfaces of appearance effects: a single effect played over a picture, the named list of
// a widget's effects, and the widget that plays them over a picture of its content.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "widgets/core/WidgetInterfaces.h"

class ISurface;
class IParamCollection;

// One timed effect: state -1 never applied, 0 running, 1 complete.
class IAppearanceEffect : public virtual IWidget {
public:
    // Starts the effect over the picture; without params the parameters of an earlier apply stay.
    virtual void ApplyEffect(const std::shared_ptr<ISurface>& surface,
                             const std::shared_ptr<IParamCollection>& params) = 0;
    virtual std::int32_t GetEffectState() = 0;
    virtual void SetEffectState(std::int32_t state) = 0;
};
using IAppearanceEffectPtr = std::shared_ptr<IAppearanceEffect>;

// Effects by name; the state is that of the current effect (1 when none runs).
class IAppearanceEffects : public virtual IWidget {
public:
    virtual bool ExistEffect(const std::string& name) = 0;
    virtual void ApplyEffect(const std::string& name, const std::shared_ptr<ISurface>& surface,
                             const std::shared_ptr<IParamCollection>& params) = 0;
    virtual std::int32_t GetEffectState() = 0;
    virtual void SetEffectState(std::int32_t state) = 0;
};
using IAppearanceEffectsPtr = std::shared_ptr<IAppearanceEffects>;

class IEffectWidget : public virtual IWidget {
public:
    // The widget's effect list, or nothing.
    virtual IAppearanceEffectsPtr GetEffects() = 0;
};
using IEffectWidgetPtr = std::shared_ptr<IEffectWidget>;
