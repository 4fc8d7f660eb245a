/*
 * The router sends input to one widget tree. A mouse message goes to the capturing widget or else
 * to the one under the point; a key goes to the keyboard capture, which is chosen from the root's
 * direct children if there is none. Changing a capture tells the loser before the new one is
 * stored.
 */
#include "widgets/core/InputRouter.h"

#include <algorithm>

#include "engine/InputCodes.h"

void TInputRouter::SetRoot(const IWidgetPtr& root)
{
    DropCaptures();
    m_root = root;
}

void TInputRouter::SetMouseCapture(const IWidgetPtr& widget)
{
    // Taken out first, so the loser's notification sees no capture and cannot be told twice.
    IWidgetPtr previous = std::move(m_mouseCapture);
    m_mouseCapture.reset();
    if (previous)
        previous->LostMouseCapture();
    m_mouseCapture = widget;
}

void TInputRouter::ReleaseMouseCapture()
{
    IWidgetPtr previous = std::move(m_mouseCapture);
    m_mouseCapture.reset();
    if (previous)
        previous->LostMouseCapture();
}

void TInputRouter::SetKeyboardCapture(const IWidgetPtr& widget)
{
    IWidgetPtr previous = std::move(m_keyboardCapture);
    m_keyboardCapture.reset();
    if (previous)
        previous->LostKeyboardCapture();
    // Stored before the widget is told, so the router already names it as the focus during that
    // call.
    m_keyboardCapture = widget;
    if (widget)
        widget->SetKeyboardCapture();
}

void TInputRouter::ReleaseKeyboardCapture()
{
    IWidgetPtr previous = std::move(m_keyboardCapture);
    m_keyboardCapture.reset();
    if (previous)
        previous->LostKeyboardCapture();
}

void TInputRouter::DropCaptures()
{
    // The widgets are not notified here, unlike in the two Release methods.
    m_mouseCapture.reset();
    m_keyboardCapture.reset();
}

void TInputRouter::FocusFirst()
{
    m_keyboardCapture = GetKeyboardWidgetByOrder(-1);
    if (IWidgetPtr focused = m_keyboardCapture)
        focused->SetKeyboardCapture();
}

IWidgetPtr TInputRouter::GetWidgetByPos(TPoint point)
{
    return m_root ? m_root->GetWidgetByPos(point) : nullptr;
}

IWidgetPtr TInputRouter::GetKeyboardWidgetByOrder(int order)
{
    IWidgetCollectionPtr children = m_root ? m_root->GetWidgets() : nullptr;
    if (!children)
        return nullptr;
    const int count = children->GetCount();
    auto qualifies = [&](int i) {
        IWidgetPtr child = children->GetItemsI(i);
        return child && child->GetTabStop() && child->GetVisible() ? child : nullptr;
    };
    // The search wraps round and ends at the starting child itself. With four children and order 2
    // it tries 3, 0, 1, 2; order -1 tries them all from 0.
    for (int i = std::max(order + 1, 0); i < count; ++i)
        if (IWidgetPtr child = qualifies(i))
            return child;
    for (int i = 0; i <= std::min(count - 1, order); ++i)
        if (IWidgetPtr child = qualifies(i))
            return child;
    return nullptr;
}

bool TInputRouter::ProcessMouse(std::uint32_t message, TPoint point, std::int32_t buttons)
{
    // The local pointer keeps the widget alive even if its handler releases the capture.
    if (IWidgetPtr capture = m_mouseCapture)
        return capture->ProcessMouse(message, point, buttons);
    IWidgetPtr target = GetWidgetByPos(point);
    if (target && target->GetMouseStop())
        return target->ProcessMouse(message, point, buttons);
    return false;
}

bool TInputRouter::ProcessKeyboard(std::uint32_t kind, std::uint32_t key, std::uint32_t modifiers)
{
    if (!m_keyboardCapture)
        SetKeyboardCapture(GetKeyboardWidgetByOrder(-1));
    IWidgetPtr focused = m_keyboardCapture;
    if (!focused)
        return false;
    if (focused->ProcessKeyboard(kind, key, modifiers))
        return true;
    // Focus moves only when Tab is released and the focused widget did not take the key.
    if (key != KEY_Tab || kind != KK_Up)
        return false;
    IWidgetCollectionPtr children = m_root ? m_root->GetWidgets() : nullptr;
    if (!children)
        return false;
    // A capture that left the list meanwhile counts as before the first child.
    SetKeyboardCapture(GetKeyboardWidgetByOrder(children->IndexByKey(focused->GetName())));
    // Also true when the search came back to the same widget.
    return m_keyboardCapture != nullptr;
}
