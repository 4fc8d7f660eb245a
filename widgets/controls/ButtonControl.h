// TButtonControl ("ButtonControl"): the push button. Shows "image_normal", "image_selected" or
// "image_disabled" (falling back to "image_normal") and an optional "highlighter", follows the
// cursor by polling it every update, plays its click sound at the press and, released over
// itself, acts by its "actiontype" or reports event 1.
#pragma once

#include <cstdint>
#include <string>

#include "widgets/controls/ControlWidget.h"

enum TButtonState : std::uint8_t { bs_Normal, bs_Selected, bs_Disable, bs_Init };

class TButtonControl : public TControlWidget {
public:
    void DoLoad(const IHierStoragePtr& storage) override;
    void DoSave(const IHierStoragePtr& storage) override;
    const TWidgetAttributes& Attributes() const override { return AttributeList(); }
    static const TWidgetAttributes& AttributeList();
    void Init(const IWidgetOwnerPtr& owner) override;
    // The image check while pending, the children, then the hover poll.
    void Update(std::int32_t dt) override;
    void SetEnabled(bool value) override;
    bool OnMouseDown(TPoint point, std::int32_t shift, TMouseButton button) override;
    bool OnMouseUp(TPoint point, std::int32_t shift, TMouseButton button) override;

    // Shows the image of the state (nothing when unchanged), then the highlighter.
    virtual void SetButtonState(TButtonState state);
    // The state that enabled and hover give.
    virtual void UpdateButtonState();

    TButtonState GetButtonState() const { return m_state; }
    bool GetHover() const { return m_hover; }
    const std::string& GetActionType() const { return m_actionType; }
    bool GetHighlighted() const { return m_highlighted; }
    void SetHighlighted(bool value);

protected:
    const char* DefaultSoundName() const override { return "sound_buttonclick"; }

private:
    void FirstRun();
    void ToggleHighlight();
    void PerformAction();
    void HideGameScreen();
    void ShowGameScreen();
    void ChangeProps();

    bool m_hover = false;
    bool m_firstRunPending = false;
    TButtonState m_state = bs_Init;
    bool m_highlighted = false;
    bool m_checkImages = false;
    std::string m_actionType;
    std::string m_screenParams;  // name=value pairs separated by "\"
    std::string m_screenName;
    std::string m_url;
    std::string m_fileToRun;
    std::string m_propsToChange;  // name=value pairs separated by "\"
};
