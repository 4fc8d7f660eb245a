/*
 * Lets a group replace its live children with an effect played over a snapshot of them.
 * ApplyAppearanceEffect measures the content, draws it into a surface and hands that to the effect
 * list; from then on m_applying sends updating, drawing and bounds to the list. Update ends the
 * effect when the list's state leaves 0, and RemoveApplyingEffect gives control back to the
 * children. Two hooks report the start attempt and the end, and the derived widget uses them to
 * carry out a change of visibility that waits for its effect.
 */
#include "effects/appearance/EffectWidget.h"

#include "effects/appearance/AppearanceEffectCollection.h"
#include "engine/IEngine.h"
#include "engine/Surface.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/core/Rounding.h"
#include "foundation/objects/Attributes.h"
#include "foundation/objects/ObjectLoading.h"
#include "widgets/core/WidgetRoutines.h"

#include <algorithm>

using namespace EngineGeneralClasses;

// --- TAbstractEffectWidget --------------------------------------------------------------

const TWidgetAttributes& TAbstractEffectWidget::AttributeList()
{
    using W = TAbstractEffectWidget;
    static const TWidgetAttributes list(&TVisualGroupWidget::AttributeList(), {
        TAttribute<W, bool>("enable_effects").Field(&W::m_effectsEnabled).Default(true).Saved(ESaved::WhenChanged)
            .Property(&W::GetEffectsEnabled)
            .WritesVariant([](W& w, const TVariant& v) { w.SetEffectsEnabled(v.AsBoolean()); }),
        TAttribute<W, bool>("skip_process_mouse").Field(&W::m_skipMouse).Default(true).Saved(ESaved::WhenChanged)
            .Property(&W::GetSkipMouse)
            .WritesVariant([](W& w, const TVariant& v) { w.SetSkipMouse(v.AsBoolean()); }),
        TStoredEntry<W>{"effects", [](W& w, const IHierStoragePtr& s) { w.LoadEffects(s); },
                        [](W& w, const IHierStoragePtr& s) {
                            if (w.m_effects)
                                SaveItemToSubStorage(w.m_effects, s, "effects");
                        }},
        TAttribute<W, bool>("applyingeffect").Property(&W::GetApplying),
        TPropertyEntry<W>{"effect_state",
                          [](W& w) {
                              IAppearanceEffectsPtr effects = w.GetEffects();
                              return effects ? effects->GetPropertyValue("state") : TVariant::Null();
                          }},
    });
    return list;
}

void TAbstractEffectWidget::LoadEffects(const IHierStoragePtr& storage)
{
    if (storage->GetElementCount("effects") == 0)
        return;
    auto effects = TAbstractObject::Create<TAppearanceEffectCollection>();
    LoadItemFromSubStorage(effects, storage, "effects", 0);
    // The list is kept even when it is empty. ExistEffect then fails for every name, so the start
    // hook applies a visibility change without an effect.
    m_effects = effects;
    if (!effects->GetWidgets() || effects->GetWidgets()->GetCount() == 0)
        Diagnostics::Warning("widget '" + GetName() +
                             "': its \"effects\" element holds no effect (is its out-storage file missing?); "
                             "it shows and hides at once");
}

void TAbstractEffectWidget::DoLoad(const IHierStoragePtr& storage)
{
    TVisualGroupWidget::DoLoad(storage);
    // LoadEffects returns early when the element is absent, so without this reset a second load
    // would keep the old list.
    m_effects.reset();
    if (storage)
        AttributeList().Load(*this, storage);
}

void TAbstractEffectWidget::DoSave(const IHierStoragePtr& storage)
{
    TVisualGroupWidget::DoSave(storage);
    if (storage)
        AttributeList().Save(*this, storage);
}

void TAbstractEffectWidget::Unload()
{
    m_effects.reset();
    TVisualGroupWidget::Unload();
}

void TAbstractEffectWidget::Init(const IWidgetOwnerPtr& owner)
{
    TVisualGroupWidget::Init(owner);
    m_contentSurface.reset();
    if (m_effects)
        m_effects->Init(SelfAs<IWidgetOwner>(this));
}

void TAbstractEffectWidget::Done()
{
    // The list was set up after the group in Init and is taken down before it here.
    if (m_effects)
        m_effects->Done();
    m_contentSurface.reset();
    TVisualGroupWidget::Done();
}

void TAbstractEffectWidget::SetUpdated(bool value)
{
    TVisualGroupWidget::SetUpdated(value);
    if (m_effects)
        m_effects->SetUpdated(value);
}

void TAbstractEffectWidget::ApplyAppearanceEffect(const std::string& name)
{
    // The old effect must be gone before the picture is taken: TakeContentPicture calls Draw,
    // which draws the children only while m_applying is false.
    if (m_applying)
        RemoveApplyingEffect();
    if (m_effectsEnabled && m_effects && m_effects->ExistEffect(name) && Owner()) {
        TRect bound;
        TVisualGroupWidget::GetBoundRect(bound);
        // The offset is kept relative to the anchor, so the effect follows a widget that moves.
        // With an anchor of 10.5 and a left bound of 8 it is -2.5; if the anchor moves to 20.5,
        // GetBoundRect shifts the effect by 18.
        m_contentOffsetX = bound.Left - m_anchorLeft;
        m_contentOffsetY = bound.Top - m_anchorTop;
        TakeContentPicture(bound);
        m_effects->ApplyEffect(name, m_contentSurface, nullptr);
        // The list reports 1 instead of 0 when the named child is no appearance effect, and then
        // nothing counts as started.
        m_applying = m_effects->GetEffectState() == 0;
        if (m_applying) {
            SetGeometryChanged();
            SetVisualPropsChanged(true);
            m_applyingName = name;
        }
    }
    // Reached on failure too. m_applying is true here only if the new effect runs, since an older
    // one was removed above.
    AfterApplyAppearanceEffect(name, m_applying);
}

void TAbstractEffectWidget::TakeContentPicture(const TRect& bound)
{
    std::int32_t width = SubSaturate32(bound.Right, bound.Left);
    std::int32_t height = SubSaturate32(bound.Bottom, bound.Top);
    if (!WidgetRoutines::SurfaceSizeAllowed(*this, width, height, m_refusedContentSize)) {
        m_contentSurface.reset();
        return;
    }
    // A surface of the right size is reused, but cleared first so that the last picture does not
    // show through transparent places.
    if (m_contentSurface && m_contentSurface->GetWidth() == width && m_contentSurface->GetHeight() == height) {
        m_contentSurface->Clear();
    } else {
        std::shared_ptr<IEngine> engine = OwnerEngine();
        m_contentSurface = engine ? engine->CreateSurface() : nullptr;
        if (!m_contentSurface)
            return;
        m_contentSurface->SetAlphaChannel(true);
        m_contentSurface->SetSize(std::max(width, 0), std::max(height, 0));
    }
    // The children are drawn from the rounded anchor, so the content's top left lands at (0, 0)
    // also when the anchor has a fraction.
    Draw(m_contentSurface, SubSaturate32(RoundHalfEven32(m_anchorLeft), bound.Left),
         SubSaturate32(RoundHalfEven32(m_anchorTop), bound.Top));
}

void TAbstractEffectWidget::RemoveApplyingEffect()
{
    if (!m_applying)
        return;
    // The flag falls before the hook runs, so the hook already sees the widget in its normal
    // state. The name is cleared only after the hook, which receives it by reference and would
    // otherwise get an empty string.
    m_applying = false;
    SetGeometryChanged();
    SetVisualPropsChanged(true);
    // Remembered until AfterUpdate, which still has to report the area the effect covered.
    m_justEnded = true;
    AfterRemoveApplyingEffect(m_applyingName);
    m_applyingName.clear();
}

void TAbstractEffectWidget::AfterApplyAppearanceEffect(const std::string&, bool) {}

void TAbstractEffectWidget::AfterRemoveApplyingEffect(const std::string&) {}

void TAbstractEffectWidget::Update(std::int32_t dt)
{
    if (!m_applying) {
        TVisualGroupWidget::Update(dt);
        return;
    }
    // The children stand still from here on; their update is skipped for as long as the effect
    // runs, including the step that ends it.
    if (!m_effects)
        return;
    m_effects->IWidgetUpdate(dt);
    if (m_effects->GetEffectState() != 0)
        RemoveApplyingEffect();
}

void TAbstractEffectWidget::GetBoundRect(TRect& rect)
{
    if (!m_applying || !m_effects) {
        TVisualGroupWidget::GetBoundRect(rect);
        return;
    }
    // The list gives its bounds in its own coordinates; anchor plus offset moves them to where the
    // content was. The additions saturate, so extreme bounds stick at the integer limits instead
    // of wrapping round.
    m_effects->GetBoundRect(rect);
    std::int32_t dx = RoundHalfEven32(m_anchorLeft + m_contentOffsetX);
    std::int32_t dy = RoundHalfEven32(m_anchorTop + m_contentOffsetY);
    rect = TRect{AddSaturate32(rect.Left, dx), AddSaturate32(rect.Top, dy), AddSaturate32(rect.Right, dx),
                 AddSaturate32(rect.Bottom, dy)};
}

void TAbstractEffectWidget::Draw(const std::shared_ptr<ISurface>& surface, std::int32_t x, std::int32_t y)
{
    if (!m_applying || !m_effects) {
        TVisualGroupWidget::Draw(surface, x, y);
        return;
    }
    // The sum is rounded once, at the end: a list anchor of 0, x of 10 and an offset of -2.5 give
    // 7.5, which rounds to 8.
    m_effects->Draw(surface, RoundHalfEven32(m_effects->GetAnchorLeft() + x + m_contentOffsetX),
                    RoundHalfEven32(m_effects->GetAnchorTop() + y + m_contentOffsetY));
}

bool TAbstractEffectWidget::GetMouseStop()
{
    if (m_applying && m_skipMouse)
        return false;
    return TVisualGroupWidget::GetMouseStop();
}

void TAbstractEffectWidget::AfterUpdate(bool leaving, bool arriving)
{
    TVisualGroupWidget::AfterUpdate(leaving, arriving);
    if ((m_applying || m_justEnded) && m_effects) {
        // After an ending both flags are forced to true for this one call. The list's dirty mark
        // is then copied to this widget, as the list belongs to it and is not one of the group's
        // children.
        m_effects->AfterUpdate(leaving || m_justEnded, arriving || m_justEnded);
        if (m_effects->GetIsDirty())
            m_dirty = true;
    }
    m_justEnded = false;
}

TPoint TAbstractEffectWidget::ScreenToWidgetOwner(TPoint point)
{
    TPoint result = TVisualGroupWidget::ScreenToWidgetOwner(point);
    // Moves the point into the picture's coordinates, whose origin is the content's top left
    // corner. With an offset of -12, an X of 5 becomes 17.
    if (m_applying) {
        result.X = SubSaturate32(result.X, RoundHalfEven32(m_contentOffsetX));
        result.Y = SubSaturate32(result.Y, RoundHalfEven32(m_contentOffsetY));
    }
    return result;
}

// --- TAppearanceEffectWidget ------------------------------------------------------------

void TAppearanceEffectWidget::SetVisible(bool value)
{
    if (!GetEffects()) {
        TVisualGroupWidget::SetVisible(value);
        return;
    }
    // Visible state and target differ while "hide_effect" plays. Removing it hides the widget at
    // once through the hook, so the comparison below sees the final state: a call with true goes
    // on to show the widget again, and a repeated call with false just cuts the effect short.
    if (GetApplying() && GetVisible() != m_targetVisible)
        RemoveApplyingEffect();
    if (GetVisible() == value)
        return;
    // Set before the effect is tried, because the hooks read it, and they may run inside
    // ApplyAppearanceEffect.
    m_targetVisible = value;
    // Showing takes hold before its effect starts; hiding is left to the hooks.
    if (value)
        TVisualGroupWidget::SetVisible(true);
    ApplyAppearanceEffect(value ? "show_effect" : "hide_effect");
}

namespace {
bool IsVisibilityEffect(const std::string& name)
{
    return name == "show_effect" || name == "hide_effect";
}
}  // namespace

void TAppearanceEffectWidget::AfterApplyAppearanceEffect(const std::string& name, bool started)
{
    TAbstractEffectWidget::AfterApplyAppearanceEffect(name, started);
    // No effect started, for instance because effects are disabled or the name is not in the list,
    // so no ending will follow and the change is made now.
    if (IsVisibilityEffect(name) && !started)
        TVisualGroupWidget::SetVisible(m_targetVisible);
}

void TAppearanceEffectWidget::AfterRemoveApplyingEffect(const std::string& name)
{
    TAbstractEffectWidget::AfterRemoveApplyingEffect(name);
    // The call names the group's SetVisible on purpose: this class's own version could start
    // another effect. Effects with other names end without touching visibility.
    if (IsVisibilityEffect(name))
        TVisualGroupWidget::SetVisible(m_targetVisible);
}
