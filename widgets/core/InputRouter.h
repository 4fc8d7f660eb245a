// TInputRouter: how a screen's input reaches its widget tree, shared by the game's screens and the
// widget host. It holds the mouse and keyboard capture, gives a mouse message to the capture
// widget or else to the root's widget under the point when its mouse stop is on, gives keyboard
// calls to the keyboard-capture widget (the first tab-stop child of the root when none holds it)
// and moves the focus on a Tab release the focused widget does not handle. Capture changes tell
// the widget that loses the capture before the new one is installed and told.
#pragma once

#include <cstdint>

#include "foundation/core/Types.h"
#include "widgets/core/WidgetInterfaces.h"

class TInputRouter {
public:
    // The tree routed into; the captures are dropped without telling anyone.
    void SetRoot(const IWidgetPtr& root);
    const IWidgetPtr& GetRoot() const { return m_root; }

    // The previous capture widget (even the same one) is told it lost the capture; then the new
    // one is installed (the mouse capture is not told it got it, the keyboard capture is).
    void SetMouseCapture(const IWidgetPtr& widget);
    void ReleaseMouseCapture();
    const IWidgetPtr& GetMouseCapture() const { return m_mouseCapture; }
    void SetKeyboardCapture(const IWidgetPtr& widget);
    void ReleaseKeyboardCapture();
    const IWidgetPtr& GetKeyboardCapture() const { return m_keyboardCapture; }
    // Both captures forgotten without telling the widgets (a refresh, the tree ending).
    void DropCaptures();
    // The keyboard capture becomes the first visible tab-stop child of the root, which is told;
    // the previous one is forgotten without being told.
    void FocusFirst();

    // The root's widget under a point; nothing without a root.
    IWidgetPtr GetWidgetByPos(TPoint point);
    // The first visible tab-stop child of the root after position `order`, wrapping round; a
    // child that is the only one finds itself again. Nothing without a root or child list.
    IWidgetPtr GetKeyboardWidgetByOrder(int order);

    // A mouse message to the capture widget, else to the widget under the point when its mouse
    // stop is on; whether it was handled.
    bool ProcessMouse(std::uint32_t message, TPoint point, std::int32_t buttons);
    // A keyboard call to the keyboard capture (found first when none holds it); an unhandled Tab
    // release moves the focus to the next tab-stop child of the root and counts as handled when
    // some widget then holds the focus.
    bool ProcessKeyboard(std::uint32_t kind, std::uint32_t key, std::uint32_t modifiers);

private:
    IWidgetPtr m_root;
    IWidgetPtr m_mouseCapture;
    IWidgetPtr m_keyboardCapture;
};
