// TCheckBoxControl ("CheckBoxControl"): a two-state switch showing one of six child images by
// enabled, hover and checked; a completed click flips it and reports event 2, while the property
// "CheckBoxState" sets and reads it without an event. The checked state is never stored.
#pragma once

#include <cstdint>
#include <string>

#include "widgets/controls/ControlWidget.h"

enum TCheckBoxState : std::uint8_t {
    cbs_UnCheckDisable,
    cbs_CheckDisable,
    cbs_UnCheckNormal,
    cbs_UnCheckSelected,
    cbs_CheckNormal,
    cbs_CheckSelected,
};

class TCheckBoxControl : public TControlWidget {
public:
    void CreateStructure() override;
    const TWidgetAttributes& Attributes() const override { return AttributeList(); }
    static const TWidgetAttributes& AttributeList();
    void Init(const IWidgetOwnerPtr& owner) override;
    // The children, then the hover poll.
    void Update(std::int32_t dt) override;
    void SetEnabled(bool value) override;
    bool OnMouseDown(TPoint point, std::int32_t shift, TMouseButton button) override;
    bool OnMouseUp(TPoint point, std::int32_t shift, TMouseButton button) override;

    bool GetChecked() const { return m_checked; }
    // No event.
    void SetChecked(bool value);
    TCheckBoxState GetCheckBoxState() const { return m_state; }
    void UpdateCheckBoxState();
    // Shows the state's image, or its fallback, and hides the others.
    void SetCheckBoxState(TCheckBoxState state);

private:
    bool m_checked = false;
    bool m_hover = false;
    TCheckBoxState m_state = cbs_UnCheckDisable;
};
