// TControlWidget ("Control"): the base of the standard controls. A group whose children are its
// looks, with a fixed rectangle of its own (refined by an optional mask widget for hit tests), the
// enabled and tab-stop switches, the keyboard focus moving with Tab among its own tab-stop
// children, mouse messages decoded into move, down, up and double-click handlers, a click sound,
// and the reporting of events to the event handler its owners lead to.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/InputCodes.h"
#include "widgets/core/GameScreenInterfaces.h"
#include "widgets/core/GroupWidget.h"

class TControlWidget : public TVisualGroupWidget {
public:
    void CreateStructure() override;
    void DoLoad(const IHierStoragePtr& storage) override;
    void DoSave(const IHierStoragePtr& storage) override;
    const TWidgetAttributes& Attributes() const override { return AttributeList(); }
    static const TWidgetAttributes& AttributeList();
    void Done() override;

    std::int32_t GetWidth() override { return m_width; }
    std::int32_t GetHeight() override { return m_height; }
    // The rounded anchor with the control's own width and height; the children play no part.
    void GetBoundRect(TRect& rect) override;
    bool GetEnabled() override { return m_enabled; }
    void SetEnabled(bool value) override { m_enabled = value; }
    bool GetTabStop() override { return m_tabStop; }
    void SetTabStop(bool value) override { m_tabStop = value; }
    // A child that takes the point itself, else the control when the point hits it.
    IWidgetPtr GetWidgetByPos(TPoint point) override;
    // The rectangle, edges included; inside it the mask widget, when found, decides.
    bool CheckPointInWidget(TPoint point, bool ignoreVisibility) override;
    void LostMouseCapture() override;
    void LostKeyboardCapture() override;
    void SetKeyboardCapture() override;
    // Decoded into the handlers below; never passed to the children.
    bool ProcessMouse(std::uint32_t message, TPoint point, std::int32_t buttons) override;
    // Given to the focused child; Tab key-up moves to the next tab-stop child, without wrapping.
    bool ProcessKeyboard(std::uint32_t kind, std::uint32_t key, std::uint32_t modifiers) override;

    // Points in the owner's coordinates; shift is the message's third argument.
    virtual bool OnMouseMove(TPoint point, std::int32_t shift);
    // Takes the keyboard focus on a left press when a tab stop; false in every case.
    virtual bool OnMouseDown(TPoint point, std::int32_t shift, TMouseButton button);
    virtual bool OnMouseUp(TPoint point, std::int32_t shift, TMouseButton button);
    virtual bool OnMouseDblClick(TPoint point, std::int32_t shift, TMouseButton button);

    // The first visible tab-stop child from position order + 1 on; nothing when none.
    IWidgetPtr GetKeyboardWidgetByOrder(std::int32_t order);
    // ProcessEvent(this, code, nothing) on the event handler of the owner; nothing without one.
    void ReportEvent(std::int32_t code);

    bool GetPressed() const { return m_pressed; }
    bool GetKeyboardFocus() const { return m_keyboardFocus; }
    const IWidgetPtr& GetFocusedChild() const { return m_focusedChild; }
    const std::string& GetMaskWidgetName() const { return m_maskWidgetName; }
    void SetMaskWidgetName(const std::string& value) { m_maskWidgetName = value; }
    const std::string& GetSoundName() const { return m_soundName; }

protected:
    // The click sound's name when the element gives none.
    virtual const char* DefaultSoundName() const { return "sound_effect"; }
    // Shows (and resumes) or hides (and stops) the child of that name; false when there is none.
    bool SetVisibleForSubWidget(const std::string& name, bool visible);
    // A click's press: an enabled left press takes the mouse capture, sets pressed and plays the
    // click sound; true when it did.
    bool BeginClick(TMouseButton button);
    // A click's release after BeginClick: `completed` runs when the point hits the control, then
    // the capture is released; false (nothing done) without a left press.
    bool EndClick(TPoint point, TMouseButton button, const std::function<void()>& completed);

    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    bool m_enabled = false;
    bool m_tabStop = false;
    bool m_pressed = false;
    bool m_keyboardFocus = false;
    IWidgetPtr m_focusedChild;
    std::string m_maskWidgetName;
    std::string m_soundName;
};
