// Effect widgets: TAbstractEffectWidget is a group that can take a picture of its content and
// play a named effect of its "effects" list over it instead of drawing its children; while the
// effect runs its children neither update nor draw and its bounds are the effect's.
// TAppearanceEffectWidget ("appearance_effect_widget") ties this to visibility: shown, it plays
// "show_effect"; hidden, it stays visible while "hide_effect" plays and becomes invisible in the
// update in which that effect ends.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "effects/appearance/EffectInterfaces.h"
#include "widgets/core/GroupWidget.h"

class TAbstractEffectWidget : public TVisualGroupWidget, public virtual IEffectWidget {
public:
    void DoLoad(const IHierStoragePtr& storage) override;
    void DoSave(const IHierStoragePtr& storage) override;
    void Unload() override;
    const TWidgetAttributes& Attributes() const override { return AttributeList(); }
    static const TWidgetAttributes& AttributeList();
    void Init(const IWidgetOwnerPtr& owner) override;
    void Done() override;
    // The effect list's flag too: a hidden widget's frame ends through this alone.
    void SetUpdated(bool value) override;
    // While an effect runs only the effect list steps; the effect is removed once it ends.
    void Update(std::int32_t dt) override;
    void GetBoundRect(TRect& rect) override;
    void Draw(const std::shared_ptr<ISurface>& surface, std::int32_t x, std::int32_t y) override;
    bool GetMouseStop() override;
    // In the update in which an effect ends, the list's old and new areas are both reported.
    void AfterUpdate(bool leaving, bool arriving) override;
    // The group's conversion, less the content offset while an effect runs.
    TPoint ScreenToWidgetOwner(TPoint point) override;

    IAppearanceEffectsPtr GetEffects() override { return m_effects; }

    // Ends a running effect, then starts the named one over a fresh picture of the content.
    void ApplyAppearanceEffect(const std::string& name);
    // Ends the running effect (nothing when none runs).
    void RemoveApplyingEffect();

    bool GetApplying() const { return m_applying; }
    const std::string& GetApplyingName() const { return m_applyingName; }
    bool GetEffectsEnabled() const { return m_effectsEnabled; }
    void SetEffectsEnabled(bool value) { m_effectsEnabled = value; }
    bool GetSkipMouse() const { return m_skipMouse; }
    void SetSkipMouse(bool value) { m_skipMouse = value; }
    const std::shared_ptr<ISurface>& GetContentSurface() const { return m_contentSurface; }

protected:
    // Called at the end of every attempt to start an effect.
    virtual void AfterApplyAppearanceEffect(const std::string& name, bool started);
    // Called when a running effect is removed, ended or cut short.
    virtual void AfterRemoveApplyingEffect(const std::string& name);

private:
    // The effect collection from the child element "effects"; a warning when it holds none.
    void LoadEffects(const IHierStoragePtr& storage);
    void TakeContentPicture(const TRect& bound);

    IAppearanceEffectsPtr m_effects;
    std::string m_applyingName;
    bool m_applying = false;
    double m_contentOffsetX = 0.0;
    double m_contentOffsetY = 0.0;
    bool m_effectsEnabled = true;
    bool m_skipMouse = true;
    bool m_justEnded = false;
    std::shared_ptr<ISurface> m_contentSurface;
    bool m_refusedContentSize = false;
};

class TAppearanceEffectWidget : public TAbstractEffectWidget {
public:
    // Shows at once and plays "show_effect", or plays "hide_effect" and hides when it ends;
    // without an effect list the change is immediate.
    void SetVisible(bool value) override;

    bool GetTargetVisible() const { return m_targetVisible; }

protected:
    void AfterApplyAppearanceEffect(const std::string& name, bool started) override;
    void AfterRemoveApplyingEffect(const std::string& name) override;

private:
    bool m_targetVisible = false;
};
