/*
 * Turns three inputs, the enabled switch, the checked flag and the polled hover, into one of six
 * states, each naming the child image to show. Init, the setters, the hover poll and a completed
 * click all end in UpdateCheckBoxState, which picks the state and hands it to SetCheckBoxState to
 * switch the children. Clicks use the base's BeginClick and EndClick pair, so a toggle needs a
 * left press first and then a release on the control.
 */
#include "widgets/controls/CheckBoxControl.h"

#include <iterator>

#include "engine/IEngine.h"
#include "widgets/core/WidgetsInternal.h"

namespace {

struct TStateImages {
    const char* Image;
    const char* Fallback;  // nullptr: none
};

// Indexed by TCheckBoxState.
constexpr TStateImages StateImages[] = {
    {"image_uncheck_disabled", "image_uncheck_normal"},
    {"image_check_disabled", "image_check_normal"},
    {"image_uncheck_normal", nullptr},
    {"image_uncheck_selected", "image_uncheck_normal"},
    {"image_check_normal", nullptr},
    {"image_check_selected", "image_check_normal"},
};

}  // namespace

void TCheckBoxControl::CreateStructure()
{
    TControlWidget::CreateStructure();
    m_hover = false;
}

const TWidgetAttributes& TCheckBoxControl::AttributeList()
{
    using W = TCheckBoxControl;
    static const TWidgetAttributes list(&TControlWidget::AttributeList(), {
        TAttribute<W, bool>("CheckBoxState").Property(&W::GetChecked, &W::SetChecked),
    });
    return list;
}

void TCheckBoxControl::Init(const IWidgetOwnerPtr& owner)
{
    TControlWidget::Init(owner);
    UpdateCheckBoxState();
}

void TCheckBoxControl::Update(std::int32_t dt)
{
    TControlWidget::Update(dt);
    std::shared_ptr<IEngine> engine = OwnerEngine();
    if (!engine)
        return;
    bool inside = CheckPointInWidget(ScreenToWidget(engine->GetCursorPos()), false);
    // The images are switched only when the cursor crosses the border, not on every update.
    if (inside != m_hover) {
        m_hover = inside;
        UpdateCheckBoxState();
    }
}

void TCheckBoxControl::SetEnabled(bool value)
{
    TControlWidget::SetEnabled(value);
    UpdateCheckBoxState();
}

void TCheckBoxControl::SetChecked(bool value)
{
    m_checked = value;
    UpdateCheckBoxState();
}

void TCheckBoxControl::UpdateCheckBoxState()
{
    // Disabled outranks hover, so a disabled box under the cursor still shows its disabled image.
    if (!GetEnabled())
        SetCheckBoxState(m_checked ? cbs_CheckDisable : cbs_UnCheckDisable);
    else if (m_hover)
        SetCheckBoxState(m_checked ? cbs_CheckSelected : cbs_UnCheckSelected);
    else
        SetCheckBoxState(m_checked ? cbs_CheckNormal : cbs_UnCheckNormal);
}

void TCheckBoxControl::SetCheckBoxState(TCheckBoxState state)
{
    m_state = state;
    // Hiding has to come before showing, because fallbacks share images with other states. With no
    // "image_check_disabled", cbs_CheckDisable shows "image_check_normal", which a later pass over
    // the table would hide again.
    for (const TStateImages& images : StateImages)
        SetVisibleForSubWidget(images.Image, false);
    const TStateImages& shown = StateImages[state];
    if (!SetVisibleForSubWidget(shown.Image, true) && shown.Fallback)
        SetVisibleForSubWidget(shown.Fallback, true);
}

bool TCheckBoxControl::OnMouseDown(TPoint, std::int32_t, TMouseButton button)
{
    return BeginClick(button);
}

bool TCheckBoxControl::OnMouseUp(TPoint point, std::int32_t, TMouseButton button)
{
    return EndClick(point, button, [this] {
        m_checked = !m_checked;
        UpdateCheckBoxState();
        // Reported last, so a handler that reads the control finds the new checked value and
        // state.
        ReportEvent(ce_CheckBoxToggled);
    });
}
