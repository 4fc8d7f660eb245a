/*
 * Supplies the shared behaviour of controls: attributes, hit tests, focus, input decoding and
 * clicks. Mouse messages enter at ProcessMouse, are turned into local points and go to virtual
 * handlers, from which a derived control calls BeginClick and EndClick. Keyboard messages go to
 * the focused child first and to the base group when nothing there handles them. The pressed flag
 * ties a press to its release, and losing the mouse capture clears it; the keyboard flag and the
 * focused child are likewise given up together when the keyboard capture is lost.
 */
#include "widgets/controls/ControlWidget.h"

#include "foundation/core/Rounding.h"
#include "foundation/objects/Attributes.h"
#include "widgets/core/WidgetsInternal.h"

using namespace EngineGeneralClasses;

void TControlWidget::CreateStructure()
{
    TVisualGroupWidget::CreateStructure();
    m_pressed = false;
    m_keyboardFocus = false;
    m_maskWidgetName.clear();
    // The virtual call picks the default of the actual kind, so a control has a click sound even
    // before an element is loaded.
    m_soundName = DefaultSoundName();
}

const TWidgetAttributes& TControlWidget::AttributeList()
{
    using W = TControlWidget;
    static const TWidgetAttributes list(&TVisualGroupWidget::AttributeList(), {
        // Read as properties through the base kind's GetWidth and GetHeight; not written.
        TAttribute<W, std::int32_t>("width").Field(&W::m_width).Saved(ESaved::Always),
        TAttribute<W, std::int32_t>("height").Field(&W::m_height).Saved(ESaved::Always),
        // Answered before the aliases and extra parameters, unlike other widgets' "enabled" and "tabstop".
        TAttribute<W, bool>("enabled").Field(&W::m_enabled).Saved(ESaved::WhenChanged)
            .Property(&W::GetEnabled, &W::SetEnabled),
        // Reads the field itself, not a kind's GetTabStop.
        TAttribute<W, bool>("tabstop").Field(&W::m_tabStop).Saved(ESaved::WhenChanged)
            .Property([](W& w) { return w.m_tabStop; }, &W::SetTabStop),
        TAttribute<W, std::string>("maskwidget").Field(&W::m_maskWidgetName).Saved(ESaved::WhenChanged)
            .Property(&W::GetMaskWidgetName, &W::SetMaskWidgetName),
        // The click sound; each kind has its own default.
        TAttribute<W, std::string>("sound_effect_name").Field(&W::m_soundName)
            .LoadDefault([](W& w, const IHierStoragePtr&) { return std::string(w.DefaultSoundName()); })
            .SavedIf([](W& w) { return w.m_soundName != w.DefaultSoundName(); }),
    });
    return list;
}

void TControlWidget::DoLoad(const IHierStoragePtr& storage)
{
    TVisualGroupWidget::DoLoad(storage);
    if (storage)
        AttributeList().Load(*this, storage);
}

void TControlWidget::DoSave(const IHierStoragePtr& storage)
{
    TVisualGroupWidget::DoSave(storage);
    if (storage)
        AttributeList().Save(*this, storage);
}

void TControlWidget::Done()
{
    // The focused child is held by a counted reference; it is let go before the base closes the
    // group.
    m_focusedChild.reset();
    TVisualGroupWidget::Done();
}

void TControlWidget::GetBoundRect(TRect& rect)
{
    std::int32_t left = RoundHalfEven32(m_anchorLeft);
    std::int32_t top = RoundHalfEven32(m_anchorTop);
    // The far edges start from the rounded corner, so the size does not vary with the fraction of
    // the anchor: an anchor of 10.25 and a width of 100 give 10 and 110. The sums saturate, so a
    // huge size cannot wrap to a negative edge.
    rect = TRect{left, top, AddSaturate32(left, m_width), AddSaturate32(top, m_height)};
}

IWidgetPtr TControlWidget::GetWidgetByPos(TPoint point)
{
    // Children are asked first; the control answers for itself only where none of them takes the
    // point, and then only if it is visible and a mouse stop.
    if (IWidgetPtr hit = TVisualGroupWidget::GetWidgetByPos(point))
        return hit;
    if (GetVisible() && GetMouseStop() && CheckPointInWidget(point, false))
        return SelfAs<IWidget>(this);
    return nullptr;
}

bool TControlWidget::CheckPointInWidget(TPoint point, bool ignoreVisibility)
{
    if (!GetVisible() && !ignoreVisibility)
        return false;
    TRect rect;
    GetBoundRect(rect);
    // Both edges count as inside: with left 10 and width 100, X from 10 to 110 hits.
    if (point.X < rect.Left || point.X > rect.Right || point.Y < rect.Top || point.Y > rect.Bottom)
        return false;
    if (!m_maskWidgetName.empty()) {
        // The mask gets the point relative to the control's corner: X 25 with left 10 becomes 15.
        // Its visibility is ignored, so a hidden widget can serve as a mask. When no child has the
        // name, the rectangle alone decides.
        if (IWidgetPtr mask = GetWidget(m_maskWidgetName))
            return mask->CheckPointInWidget(
                TPoint{SubSaturate32(point.X, rect.Left), SubSaturate32(point.Y, rect.Top)}, true);
    }
    return true;
}

void TControlWidget::LostMouseCapture()
{
    TVisualGroupWidget::LostMouseCapture();
    m_pressed = false;
}

void TControlWidget::LostKeyboardCapture()
{
    TVisualGroupWidget::LostKeyboardCapture();
    m_keyboardFocus = false;
    // The child is taken out of the field before it is told, so anything its handler triggers
    // already finds no focused child here. The local reference keeps it alive during the call.
    if (IWidgetPtr child = std::move(m_focusedChild)) {
        m_focusedChild.reset();
        child->LostKeyboardCapture();
    }
}

void TControlWidget::SetKeyboardCapture()
{
    TVisualGroupWidget::SetKeyboardCapture();
    m_keyboardFocus = true;
}

bool TControlWidget::ProcessMouse(std::uint32_t message, TPoint point, std::int32_t buttons)
{
    // Converted once here, so the handlers and the hit tests they make all work in the same
    // coordinates.
    TPoint local = ScreenToWidget(point);
    switch (message) {
    case MM_Move:
        return OnMouseMove(local, buttons);
    case MM_LeftDown:
        return OnMouseDown(local, buttons, mbLeft);
    case MM_LeftUp:
        return OnMouseUp(local, buttons, mbLeft);
    case MM_LeftDouble:
        return OnMouseDblClick(local, buttons, mbLeft);
    case MM_MiddleDown:
        return OnMouseDown(local, buttons, mbMiddle);
    case MM_MiddleUp:
        return OnMouseUp(local, buttons, mbMiddle);
    case MM_MiddleDouble:
        return OnMouseDblClick(local, buttons, mbMiddle);
    case MM_RightDown:
        return OnMouseDown(local, buttons, mbRight);
    case MM_RightUp:
        return OnMouseUp(local, buttons, mbRight);
    case MM_RightDouble:
        return OnMouseDblClick(local, buttons, mbRight);
    default:
        return false;
    }
}

bool TControlWidget::ProcessKeyboard(std::uint32_t kind, std::uint32_t key, std::uint32_t modifiers)
{
    bool result = false;
    if (m_keyboardFocus) {
        // The child is chosen lazily, on the first keyboard message after the focus arrives; -1
        // makes the search start at position 0.
        if (!m_focusedChild) {
            m_focusedChild = GetKeyboardWidgetByOrder(-1);
            if (m_focusedChild)
                m_focusedChild->SetKeyboardCapture();
        }
        // A local reference is used because handling the key may change m_focusedChild or remove
        // the child.
        if (IWidgetPtr child = m_focusedChild) {
            result = child->ProcessKeyboard(kind, key, modifiers);
            // Tab moves the focus only if the child left it unhandled. With tab stops at positions
            // 1 and 3, the first Tab goes from 1 to 3. The next finds none, so m_focusedChild
            // becomes null, the key goes on to the base, and a later message starts again from the
            // first tab stop if the control still has the focus.
            if (!result && m_widgets && key == KEY_Tab && kind == KK_Up) {
                child->LostKeyboardCapture();
                std::int32_t position = m_widgets->IndexByKey(child->GetName());
                m_focusedChild = GetKeyboardWidgetByOrder(position);
                if (m_focusedChild) {
                    m_focusedChild->SetKeyboardCapture();
                    result = true;
                }
            }
        }
    }
    if (!result)
        result = TVisualGroupWidget::ProcessKeyboard(kind, key, modifiers);
    return result;
}

bool TControlWidget::OnMouseMove(TPoint, std::int32_t)
{
    return false;
}

bool TControlWidget::OnMouseDown(TPoint, std::int32_t, TMouseButton button)
{
    // The press only requests the focus; m_keyboardFocus is set in SetKeyboardCapture. An override
    // that does not call this handler, as in the check box, does not take the focus on a click.
    if (!m_keyboardFocus && GetTabStop() && button == mbLeft) {
        if (IWindowPtr window = OwnerWindow())
            window->SetKeyboardCapture(SelfAs<IWidget>(this));
    }
    return false;
}

bool TControlWidget::OnMouseUp(TPoint, std::int32_t, TMouseButton)
{
    return false;
}

bool TControlWidget::OnMouseDblClick(TPoint, std::int32_t, TMouseButton)
{
    return false;
}

IWidgetPtr TControlWidget::GetKeyboardWidgetByOrder(std::int32_t order)
{
    if (!m_widgets)
        return nullptr;
    // The search starts after the given position: 2 starts at 3, while -1 or anything lower starts
    // at 0.
    for (int i = std::max(order + 1, 0); i < m_widgets->GetCount(); ++i) {
        IWidgetPtr child = m_widgets->GetItemsI(i);
        if (child && child->GetTabStop() && child->GetVisible())
            return child;
    }
    return nullptr;
}

void TControlWidget::ReportEvent(std::int32_t code)
{
    IWidgetOwnerPtr owner = Owner();
    // Without an owner or a handler the event is dropped silently.
    IEventHandlerPtr handler = owner ? owner->GetEventHandler() : nullptr;
    if (handler)
        handler->ProcessEvent(SelfAs<IWidget>(this), code, nullptr);
}

bool TControlWidget::SetVisibleForSubWidget(const std::string& name, bool visible)
{
    IWidgetPtr child = m_widgets ? m_widgets->GetItemsK(name) : nullptr;
    if (!child)
        return false;
    child->SetVisible(visible);
    // Visibility and running go together, so a hidden look does not keep running.
    if (visible)
        child->Resume();
    else
        child->Stop();
    return true;
}

bool TControlWidget::BeginClick(TMouseButton button)
{
    if (button != mbLeft || !GetEnabled())
        return false;
    if (IWindowPtr window = OwnerWindow())
        window->SetMouseCapture(SelfAs<IWidget>(this));
    // Set after the capture is taken, because LostMouseCapture clears this flag and could undo it
    // if the capture call leads there. A control without a window still becomes pressed.
    m_pressed = true;
    PlaySound(m_soundName, false, 100, 0);
    return true;
}

bool TControlWidget::EndClick(TPoint point, TMouseButton button, const std::function<void()>& completed)
{
    // A release without a matching press, or after the capture was lost, must not complete a
    // click.
    if (!m_pressed || button != mbLeft)
        return false;
    IWidgetPtr self = SelfAs<IWidget>(this);  // what `completed` does may take the control out of its tree
    // Fetched before `completed` runs, since a control taken out of its tree may no longer reach
    // its window and the capture would stay held.
    IWindowPtr window = OwnerWindow();
    if (CheckPointInWidget(point, false))
        completed();
    // The capture is released for a release outside the control too; that only cancels the click.
    if (window)
        window->ReleaseMouseCapture();
    m_pressed = false;
    return true;
}

