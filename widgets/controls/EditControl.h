// TEditControl ("EditControl"): a one-line text entry. Its value shows through the text widget
// "text"; the child "cursor" shows only while it has the focus and sits after the character
// before the insertion point. A default value gives way to the first character or Backspace;
// characters are accepted when the font has a glyph and the value is below "max", upper-cased by
// ISO 8859-1 rules with "capitalize"; every character call reports event 4.
#pragma once

#include <cstdint>
#include <string>

#include "widgets/controls/ControlWidget.h"

class ITextWidget;

class TEditControl : public TControlWidget {
public:
    void DoLoad(const IHierStoragePtr& storage) override;
    // The cursor back at its layout place while the children are written.
    void DoSave(const IHierStoragePtr& storage) override;
    const TWidgetAttributes& Attributes() const override { return AttributeList(); }
    static const TWidgetAttributes& AttributeList();
    void Init(const IWidgetOwnerPtr& owner) override;
    void Done() override;
    // Only while visible and enabled.
    bool GetTabStop() override;
    void LostMouseCapture() override;
    void LostKeyboardCapture() override;
    void SetKeyboardCapture() override;
    bool ProcessKeyboard(std::uint32_t kind, std::uint32_t key, std::uint32_t modifiers) override;

    const std::u16string& GetValue() const { return m_value; }
    // A value shorter than the insertion point moves it to 0.
    void SetValue(const std::u16string& value);
    std::int32_t GetCursorPosition() const { return m_cursorPosition; }
    bool GetDefaultValueShown() const { return m_defaultValueShown; }
    // The text shown and the cursor's visibility and place.
    void UpdateVisualWidgets();

private:
    void SetDefaultValueShown(bool value);
    // True when a default value was still shown; it is emptied then.
    bool DropDefaultValue();
    void TypeCharacter(std::uint32_t key);

    std::u16string m_value;
    std::int32_t m_max = 255;
    std::int32_t m_cursorPosition = 0;
    bool m_capitalize = false;
    std::shared_ptr<ITextWidget> m_text;
    IWidgetPtr m_cursor;
    TPoint m_cursorOffset;
    bool m_defaultValueShown = false;
};
