/*
 * Implements a push button whose look follows from two facts, enabled and hover. Update polls the
 * cursor for the hover, UpdateButtonState turns both facts into a state, and SetButtonState shows
 * the matching image and then the highlighter. A click begins in OnMouseDown and ends in
 * OnMouseUp, which hands PerformAction to EndClick as a callback. PerformAction then picks a
 * screen change, a URL, a file, a set of property writes or a plain click event by the action
 * type.
 */
#include "widgets/controls/ButtonControl.h"

#include "engine/IEngine.h"
#include "engine/ResourceInterfaces.h"
#include "foundation/objects/Attributes.h"
#include "widgets/core/WidgetsInternal.h"
#include "foundation/objects/Params.h"
#include "foundation/text/Routines.h"
#include "foundation/text/Strings.h"

using namespace EngineGeneralClasses;

const TWidgetAttributes& TButtonControl::AttributeList()
{
    using W = TButtonControl;
    using S = std::string;
    // Built at the first call and shared by all buttons; it is given the control's own list as its
    // parent.
    static const TWidgetAttributes list(&TControlWidget::AttributeList(), {
        // Loaded in lower case; written as it is.
        TAttribute<W, S>("actiontype").Field(&W::m_actionType).Loads([](W& w, S v) { w.m_actionType = LowerCase(v); })
            .Saved(ESaved::WhenChanged).FieldProperty(),
        TAttribute<W, S>("GSParams").Field(&W::m_screenParams).Saved(ESaved::WhenChanged).FieldProperty(),
        TAttribute<W, S>("gamescreenname").Field(&W::m_screenName).Saved(ESaved::WhenChanged).FieldProperty(),
        TAttribute<W, S>("url").Field(&W::m_url).Saved(ESaved::WhenChanged).FieldProperty(),
        TAttribute<W, S>("file_to_run").Field(&W::m_fileToRun).Saved(ESaved::WhenChanged).FieldProperty(),
        TAttribute<W, S>("props_to_change").Field(&W::m_propsToChange).Saved(ESaved::WhenChanged).FieldProperty(),
        // Only brought up to date when the element already has them.
        TAttribute<W, bool>("check_images").Field(&W::m_checkImages).SavedIf([](W&) { return false; })
            .FieldProperty(),
        TAttribute<W, bool>("highlighted").Field(&W::m_highlighted).SavedIf([](W&) { return false; })
            .Property([](W& w) { return w.m_highlighted; }, &W::SetHighlighted),
    });
    return list;
}

void TButtonControl::DoLoad(const IHierStoragePtr& storage)
{
    TControlWidget::DoLoad(storage);
    if (storage)
        AttributeList().Load(*this, storage);
}

void TButtonControl::DoSave(const IHierStoragePtr& storage)
{
    TControlWidget::DoSave(storage);
    if (storage)
        AttributeList().Save(*this, storage);
}

void TButtonControl::Init(const IWidgetOwnerPtr& owner)
{
    TControlWidget::Init(owner);
    m_firstRunPending = true;
    // SetButtonState ignores an unchanged state. Starting from bs_Init, which UpdateButtonState
    // never asks for, makes the next call set the images even after a repeated Init.
    m_state = bs_Init;
    UpdateButtonState();
}

void TButtonControl::Update(std::int32_t dt)
{
    if (m_firstRunPending)
        FirstRun();
    TControlWidget::Update(dt);
    std::shared_ptr<IEngine> engine = OwnerEngine();
    if (!engine)
        return;
    // Hover is tracked for a disabled button too. Its state stays bs_Disable, but the right image
    // appears as soon as it is enabled under the cursor.
    bool inside = CheckPointInWidget(ScreenToWidget(engine->GetCursorPos()), false);
    if (inside != m_hover) {
        m_hover = inside;
        UpdateButtonState();
        SetVisualPropsChanged(true);
    }
}

void TButtonControl::FirstRun()
{
    std::shared_ptr<IEngine> engine = OwnerEngine();
    if (m_checkImages && m_widgets && engine) {
        for (int i = 0; i < m_widgets->GetCount(); ++i) {
            IWidgetPtr child = m_widgets->GetItemsI(i);
            std::string name = child ? VarToStr(child->GetPropertyValue("resourcename")) : std::string();
            if (name.empty())
                continue;
            auto image = Supports<IImageResource>(engine->GetResource(name));
            // Only an image with neither width nor height holds the check up. Children without a
            // resource name, or whose resource is not an image, are passed over.
            if (image && image->GetWidth() <= 0 && image->GetHeight() <= 0) {
                SetVisible(false);
                return;  // checked again at the next update
            }
        }
    }
    // Reached when every image passes, and also when the check is off or there is no engine; the
    // check then rests until the next Init.
    m_firstRunPending = false;
}

void TButtonControl::SetEnabled(bool value)
{
    TControlWidget::SetEnabled(value);
    UpdateButtonState();
}

void TButtonControl::UpdateButtonState()
{
    // Disabled wins over hover, so a disabled button never shows the selected image.
    if (GetEnabled())
        SetButtonState(m_hover ? bs_Selected : bs_Normal);
    else
        SetButtonState(bs_Disable);
}

void TButtonControl::SetButtonState(TButtonState state)
{
    if (state == m_state)
        return;
    m_state = state;
    // All three images are hidden first, so the switch only has to show one. A false result for
    // the selected or disabled image brings in "image_normal" instead.
    SetVisibleForSubWidget("image_normal", false);
    SetVisibleForSubWidget("image_selected", false);
    SetVisibleForSubWidget("image_disabled", false);
    switch (state) {
    case bs_Normal:
        SetVisibleForSubWidget("image_normal", true);
        break;
    case bs_Selected:
        if (!SetVisibleForSubWidget("image_selected", true))
            SetVisibleForSubWidget("image_normal", true);
        break;
    case bs_Disable:
        if (!SetVisibleForSubWidget("image_disabled", true))
            SetVisibleForSubWidget("image_normal", true);
        break;
    case bs_Init:
        break;
    }
    // Comes after the new state is stored, because ToggleHighlight reads it.
    ToggleHighlight();
}

void TButtonControl::SetHighlighted(bool value)
{
    m_highlighted = value;
    ToggleHighlight();
}

void TButtonControl::ToggleHighlight()
{
    // Disabling hides the highlighter but leaves m_highlighted alone, so it comes back when the
    // button is enabled again.
    SetVisibleForSubWidget("highlighter", m_state != bs_Disable && m_highlighted);
}

bool TButtonControl::OnMouseDown(TPoint, std::int32_t, TMouseButton button)
{
    return BeginClick(button);
}

bool TButtonControl::OnMouseUp(TPoint point, std::int32_t, TMouseButton button)
{
    // The state is worked out after the action, so the image matches whatever enabled state the
    // action left behind.
    return EndClick(point, button, [this] {
        PerformAction();
        UpdateButtonState();
    });
}

void TButtonControl::PerformAction()
{
    // Compared in lower case, which is how loading stores the type: "ShowGameScreen" in the data
    // matches "showgamescreen". An empty or unknown type ends in the last branch and reports the
    // click.
    if (m_actionType == "closegamescreen") {
        HideGameScreen();
    } else if (m_actionType == "showgamescreen") {
        ShowGameScreen();
    } else if (m_actionType == "url") {
        if (std::shared_ptr<IEngine> engine = OwnerEngine())
            engine->OpenURL(m_url);
    } else if (m_actionType == "run_file") {
        if (std::shared_ptr<IEngine> engine = OwnerEngine())
            engine->RunFile(m_fileToRun);
    } else if (m_actionType == "change_props") {
        ChangeProps();
    } else {
        ReportEvent(ce_ButtonClick);
    }
}

namespace {

IEventHandlerPtr EventHandlerOf(const IWidgetOwnerPtr& owner)
{
    return owner ? owner->GetEventHandler() : nullptr;
}

IParamCollectionPtr ScreenParams(const std::string& text)
{
    // Empty text gives a null collection, not an empty one.
    return text.empty() ? nullptr : Params::CreateParamsByString(text);
}

}  // namespace

void TButtonControl::HideGameScreen()
{
    // The game is reached through the owner's event handler, and that same handler has to be the
    // screen to close.
    IEventHandlerPtr handler = EventHandlerOf(Owner());
    IGameScreenOwnerPtr game = handler ? handler->GetGame() : nullptr;
    // Only a screen can be closed; a button reporting to anything else does nothing here.
    IGameScreenSlavePtr screen = Supports<IGameScreenSlave>(handler);
    if (game && screen)
        game->Hide(screen, ScreenParams(m_screenParams));
}

void TButtonControl::ShowGameScreen()
{
    if (m_screenName.empty())
        return;
    IEventHandlerPtr handler = EventHandlerOf(Owner());
    IGameScreenOwnerPtr game = handler ? handler->GetGame() : nullptr;
    if (game)
        game->Show(m_screenName, ScreenParams(m_screenParams));
}

void TButtonControl::ChangeProps()
{
    TTwoArrayOfString pairs;
    // The text "visible=0\text=Hi" sets "visible" to "0" and then "text" to "Hi" on the button
    // itself. The pairs are split before the first write, so a pair that changes "props_to_change"
    // counts only from the next click.
    Routines::LF_FormatToken(m_propsToChange, pairs, '\\', '=');
    for (const auto& pair : pairs) {
        // Values are passed as strings, and turning them into numbers or flags is left to the
        // property. A pair without a name is skipped.
        if (!pair[0].empty())
            SetPropertyValue(pair[0], TVariant(pair[1]));
    }
}
