/*
 * Edits a line of text held as UTF-16 and mirrors it into two children, the text widget and the
 * cursor. Key-down messages move the insertion point and character messages change the value; both
 * end in UpdateVisualWidgets, which sets the text again and places the cursor. The insertion point
 * counts characters from 0 to the length, and edits move it before calling SetValue, which resets
 * a position beyond the new end. Init finds the children and records how far the cursor sits from
 * the text in the layout, an offset that drawing and saving both rely on.
 */
#include "widgets/controls/EditControl.h"

#include "foundation/core/Rounding.h"
#include "foundation/objects/Attributes.h"
#include "foundation/text/Utf8.h"
#include "widgets/text/TextWidget.h"
#include "widgets/core/WidgetsInternal.h"

using namespace EngineGeneralClasses;

namespace {

// Upper case by ISO 8859-1 rules: a-z and à-þ except ÷ to their capitals, ÿ to Y.
char16_t Latin1Upper(char16_t c)
{
    // Capitals lie 0x20 below their small letters: 0xE0 becomes 0xC0. The division sign 0xF7 is
    // left out because the same step would turn it into the multiplication sign 0xD7.
    if ((c >= u'a' && c <= u'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7))
        return static_cast<char16_t>(c - 0x20);
    // The capital of ÿ lies outside ISO 8859-1, and subtracting 0x20 would give 0xDF, the letter
    // ß.
    if (c == 0xFF)
        return u'Y';
    return c;
}

}  // namespace

const TWidgetAttributes& TEditControl::AttributeList()
{
    using W = TEditControl;
    static const TWidgetAttributes list(&TControlWidget::AttributeList(), {
        // The insertion point goes to the end of a loaded value.
        TAttribute<W, std::u16string>("value").Field(&W::m_value)
            .Loads([](W& w, std::u16string v) {
                w.m_value = std::move(v);
                w.m_cursorPosition = static_cast<std::int32_t>(w.m_value.size());
            })
            .Saved(ESaved::WhenChanged).Property(&W::GetValue, &W::SetValue),
        TAttribute<W, std::int32_t>("max").Field(&W::m_max).Default(255).Saved(ESaved::WhenChanged).FieldProperty(),
        TAttribute<W, bool>("capitalize").Field(&W::m_capitalize).Saved(ESaved::WhenChanged),
        TPropertyEntry<W>{"text_utf8", [](W& w) { return TVariant(UTF8Encode(w.m_value)); },
                          [](W& w, const TVariant& v) { w.SetValue(UTF8Decode(VarToStr(v))); }},
        TAttribute<W, bool>("default_value").Property(&W::GetDefaultValueShown, &W::SetDefaultValueShown),
    });
    return list;
}

void TEditControl::DoLoad(const IHierStoragePtr& storage)
{
    TControlWidget::DoLoad(storage);
    if (storage)
        AttributeList().Load(*this, storage);
}

void TEditControl::DoSave(const IHierStoragePtr& storage)
{
    // The cursor moves while editing, so its layout place is rebuilt from the text's anchor: text
    // at 20 and an offset of 2 save the cursor at 18. UpdateVisualWidgets then returns it to the
    // insertion point.
    if (m_text && m_cursor) {
        m_cursor->SetAnchorLeft(m_text->GetAnchorLeft() - m_cursorOffset.X);
        m_cursor->SetAnchorTop(m_text->GetAnchorTop() - m_cursorOffset.Y);
    }
    TControlWidget::DoSave(storage);
    UpdateVisualWidgets();
    if (storage)
        AttributeList().Save(*this, storage);
}

void TEditControl::Init(const IWidgetOwnerPtr& owner)
{
    TControlWidget::Init(owner);
    // Whatever value was loaded counts as a default, to be replaced as a whole by the first
    // typing.
    m_defaultValueShown = true;
    // A "text" child of another kind counts as missing.
    m_text = Supports<ITextWidget>(m_widgets->GetItemsK("text"));
    m_cursor = m_widgets->GetItemsK("cursor");
    m_cursorOffset = TPoint{};
    // Measured before UpdateVisualWidgets moves the cursor for the first time; afterwards the
    // layout distance could not be recovered.
    if (m_text && m_cursor)
        m_cursorOffset = TPoint{RoundHalfEven32(m_text->GetAnchorLeft() - m_cursor->GetAnchorLeft()),
                                RoundHalfEven32(m_text->GetAnchorTop() - m_cursor->GetAnchorTop())};
    UpdateVisualWidgets();
}

void TEditControl::Done()
{
    m_cursor.reset();
    m_text.reset();
    TControlWidget::Done();
}

bool TEditControl::GetTabStop()
{
    return TControlWidget::GetTabStop() && GetVisible() && GetEnabled();
}

void TEditControl::LostMouseCapture()
{
    TControlWidget::LostMouseCapture();
    UpdateVisualWidgets();
}

void TEditControl::LostKeyboardCapture()
{
    TControlWidget::LostKeyboardCapture();
    UpdateVisualWidgets();
}

void TEditControl::SetKeyboardCapture()
{
    TControlWidget::SetKeyboardCapture();
    UpdateVisualWidgets();
}

void TEditControl::SetValue(const std::u16string& value)
{
    m_value = value;
    // With the insertion point at 5, setting "abc" moves it to 0; at 3 it stays, since that is
    // still the end of the text.
    if (static_cast<std::int32_t>(m_value.size()) < m_cursorPosition)
        m_cursorPosition = 0;
    UpdateVisualWidgets();
}

void TEditControl::SetDefaultValueShown(bool value)
{
    m_defaultValueShown = value;
    m_cursorPosition = static_cast<std::int32_t>(m_value.size());
}

void TEditControl::UpdateVisualWidgets()
{
    if (!m_text)
        return;
    // The text goes in before GetSymbolPos is asked below, as that call refers to the widget's own
    // text.
    m_text->SetPropertyValue("text", TVariant(m_value));
    if (!m_cursor)
        return;
    m_cursor->SetVisible(m_keyboardFocus);
    // Positions and widths come from data: summed in 64 bits.
    std::int64_t x = TruncSaturate32(m_text->GetAnchorLeft());
    // A first estimate of where the line starts: for a widget 100 wide and a text 40 wide,
    // "center" adds 30 and "right" adds 60. Other alignments start at the text's left anchor.
    std::string align = VarToStr(m_text->GetPropertyValue("textalign"));
    if (align == "center")
        x += (std::int64_t{m_text->GetWidth()} - m_text->TextWidth(m_value)) / 2;
    else if (align == "right")
        x += std::int64_t{m_text->GetWidth()} - m_text->TextWidth(m_value);
    // The width of the characters before the insertion point leads from the start of the line to
    // the cursor.
    x += m_text->TextWidth(m_value.substr(0, static_cast<std::size_t>(std::max(m_cursorPosition, 0))));
    m_cursor->SetAnchorLeft(static_cast<double>(x));
    TRect rect;
    // A position reported by the text widget replaces the estimate and also sets the top: a right
    // edge of 57 with an offset of 2 puts the cursor at 55. Otherwise the estimate stays and the
    // top is left as it was.
    if (m_text->GetSymbolPos(m_cursorPosition, rect)) {
        m_cursor->SetAnchorLeft(static_cast<double>(std::int64_t{rect.Right} - m_cursorOffset.X));
        m_cursor->SetAnchorTop(static_cast<double>(std::int64_t{rect.Top} - m_cursorOffset.Y));
    }
}

bool TEditControl::DropDefaultValue()
{
    if (!m_defaultValueShown)
        return false;
    // Emptying the value also brings the insertion point to 0, through the length check in
    // SetValue.
    SetValue(std::u16string());
    m_defaultValueShown = false;
    return true;
}

void TEditControl::TypeCharacter(std::uint32_t key)
{
    // Dropped before the length check, so a default value that fills "max" does not block typing.
    // It is gone even if the character is then refused.
    DropDefaultValue();
    if (!m_text || static_cast<std::int32_t>(m_value.size()) >= m_max)
        return;
    // The fonts hold ISO 8859-1: a character beyond it is not typed (its low byte would be another letter).
    if (key > 0xFF)
        return;
    char16_t c = static_cast<char16_t>(key);
    // Done before the width test, so the glyph tested is the one that will be inserted.
    if (m_capitalize)
        c = Latin1Upper(c);
    if (m_text->TextWidth(std::u16string(1, c)) <= 0)
        return;
    std::u16string value = m_value;
    value.insert(static_cast<std::size_t>(m_cursorPosition), 1, c);
    // Advanced before SetValue so the redraw puts the cursor after the new character: typing x
    // into "abc" at 1 gives "axbc" with the cursor at 2.
    ++m_cursorPosition;
    SetValue(value);
}

bool TEditControl::ProcessKeyboard(std::uint32_t kind, std::uint32_t key, std::uint32_t modifiers)
{
    bool handled = false;
    if (m_keyboardFocus && kind == KK_Down) {
        std::int32_t length = static_cast<std::int32_t>(m_value.size());
        handled = true;
        switch (key) {
        case KEY_Home:
            m_cursorPosition = 0;
            break;
        case KEY_End:
            m_cursorPosition = length;
            break;
        case KEY_Left:
            if (m_cursorPosition > 0)
                --m_cursorPosition;
            break;
        case KEY_Right:
            if (m_cursorPosition < length)
                ++m_cursorPosition;
            break;
        default:
            handled = false;
        }
        if (handled)
            UpdateVisualWidgets();
    } else if (m_keyboardFocus && kind == KK_Char) {
        if (key == KEY_Backspace) {
            // DropDefaultValue stands last because it has an effect: it runs only when there is
            // something to delete before the insertion point, and when it empties the value no
            // single character is erased.
            if (!m_value.empty() && m_cursorPosition > 0 && !DropDefaultValue()) {
                std::u16string value = m_value;
                value.erase(static_cast<std::size_t>(m_cursorPosition - 1), 1);
                // Must come before SetValue. Deleting at the end of "abc" leaves length 2; a
                // position still at 3 would count as beyond the end and jump to 0.
                --m_cursorPosition;
                SetValue(value);
            }
        } else {
            TypeCharacter(key);
        }
        // Reported for refused characters as well, so a handler should read the value instead of
        // assuming it changed.
        ReportEvent(ce_EditChar);
        handled = true;
    }
    if (!handled)
        handled = TControlWidget::ProcessKeyboard(kind, key, modifiers);
    return handled;
}
