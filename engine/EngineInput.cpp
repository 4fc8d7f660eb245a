// TEngine: platform events to the game's calls (mouse messages, keyboard calls, focus, the close
// query) and the nested hiding of the system cursor.
#include "engine/Engine.h"

#include <algorithm>

#include "foundation/core/EngineConstants.h"
#include "foundation/text/Utf8.h"
#include "engine/InputCodes.h"
#include "platform/ISystemCursor.h"
#include "platform/KeyCodes.h"
#include "platform/ViewMapping.h"

namespace {

// The keypad's Enter in the platform's old character set.
constexpr std::uint32_t kKeypadEnter = 3;

TMouseButtons HeldButton(std::uint32_t buttons)
{
    if (buttons & pb_Left)
        return MB_Left;
    if (buttons & pb_Right)
        return MB_Right;
    if (buttons & pb_Middle)
        return MB_Middle;
    return MB_None;
}

}  // namespace

void TEngine::DispatchEvent(const TPlatformEvent& event)
{
    switch (event.Kind) {
    case pe_MouseMove:
    case pe_MouseDown:
    case pe_MouseUp: ProcessMouseEvent(event); break;
    case pe_KeyDown:
    case pe_KeyUp: ProcessKeyEvent(event); break;
    case pe_Text: ProcessTextEvent(event); break;
    case pe_FocusGained:
    case pe_Restored: ProcessFocusGained(); break;
    case pe_FocusLost:
        // Keys released elsewhere never come back.
        m_textKeys.clear();
        m_lastKeyDown = 0;
        SetApplicationFocus(false);
        break;
    case pe_Minimized: ProcessMinimized(); break;
    case pe_CloseRequested: ProcessCloseRequest(); break;
    case pe_None: break;
    }
}

void TEngine::ProcessMouseEvent(const TPlatformEvent& event)
{
    if (!m_focused)
        return;
    if (event.Kind == pe_MouseMove) {
        if (!m_fullScreen) {
            // Over the window the game draws its own cursor.
            const bool inside = event.Position.X >= m_viewRect.Left && event.Position.X < m_viewRect.Right &&
                                event.Position.Y >= m_viewRect.Top && event.Position.Y < m_viewRect.Bottom;
            SetShowMouseCursor(!inside || m_cursorShowCount > 0);
        }
        ProcessMouseMessage(MM_Move, event.Position, HeldButton(event.Buttons));
        return;
    }
    const bool doubleClick = INI_MouseDoubleClick && event.Clicks > 1;
    TPlatformButton button = event.Button == pb_None ? pb_Left : event.Button;
    TMouseMessage message;
    if (event.Kind == pe_MouseDown) {
        // A left press with Control held is the right button, up to its release.
        m_leftPressAsRight = button == pb_Left && (event.Modifiers & KEYMOD_Control) != 0;
        if (m_leftPressAsRight)
            button = pb_Right;
        if (button == pb_Left)
            message = doubleClick ? MM_LeftDouble : MM_LeftDown;
        else if (button == pb_Right)
            message = doubleClick ? MM_RightDouble : MM_RightDown;
        else
            message = doubleClick ? MM_MiddleDouble : MM_MiddleDown;
    } else {
        if (button == pb_Left && m_leftPressAsRight) {
            button = pb_Right;
            m_leftPressAsRight = false;
        }
        if (button == pb_Left)
            message = MM_LeftUp;
        else if (button == pb_Right)
            message = MM_RightUp;
        else
            message = MM_MiddleUp;
    }
    ProcessMouseMessage(message, event.Position, MB_None);
}

TPoint TEngine::WindowToSurface(TPoint windowPos) const
{
    return MapWindowToSurface(windowPos, m_viewRect, m_surfaceRect.Right, m_surfaceRect.Bottom);
}

void TEngine::ProcessMouseMessage(TMouseMessage message, TPoint windowPos, TMouseButtons buttons)
{
    if (!m_focused)
        return;
    // Positions in the black bars map outside the game area and are passed on as they are.
    TPoint position = WindowToSurface(windowPos);
    position.X -= m_shiftLeft;
    position.Y -= m_shiftTop;
    if (const IGamePtr game = m_game)
        game->ProcessMouse(message, position, buttons);
}

namespace {

// Key characters compared as the release may give them: a letter's case follows Shift.
bool SameKey(std::uint32_t a, std::uint32_t b)
{
    const auto lower = [](std::uint32_t c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; };
    return lower(a) == lower(b);
}

}  // namespace

void TEngine::ProcessKeyEvent(const TPlatformEvent& event)
{
    const std::uint32_t character = event.Character == kKeypadEnter ? KEY_Return : event.Character;
    // Keys without a character (Shift alone, function keys) mean nothing to the game.
    if (character == 0)
        return;
    const IGamePtr game = m_game;
    if (!game)
        return;
    if (event.Kind == pe_KeyDown) {
        m_lastKeyDown = character;
        game->ProcessKeyboard(KK_Down, character, event.Modifiers);
        return;
    }
    if (SameKey(m_lastKeyDown, character))
        m_lastKeyDown = 0;
    game->ProcessKeyboard(KK_Up, character, event.Modifiers);
    // A key whose press made text gave its characters through the text (as the layout makes
    // them: Shift+1 is "!"); the others (Backspace, Return, a platform without text) give their
    // character with their release.
    const auto texted = std::find_if(m_textKeys.begin(), m_textKeys.end(),
                                     [&](std::uint32_t key) { return SameKey(key, character); });
    if (texted != m_textKeys.end()) {
        m_textKeys.erase(texted);
        return;
    }
    game->ProcessKeyboard(KK_Char, character, event.Modifiers);
}

void TEngine::ProcessTextEvent(const TPlatformEvent& event)
{
    const IGamePtr game = m_game;
    if (!game)
        return;
    if (m_lastKeyDown != 0) {
        if (std::none_of(m_textKeys.begin(), m_textKeys.end(), [&](std::uint32_t key) { return SameKey(key, m_lastKeyDown); }))
            m_textKeys.push_back(m_lastKeyDown);
        m_lastKeyDown = 0;
    }
    const std::u16string text = UTF8Decode(event.Text);
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::uint32_t code = text[i];
        if (code >= 0xD800 && code < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            code = 0x10000 + ((code - 0xD800) << 10) + (text[i + 1] - 0xDC00u);
            ++i;
        }
        // Control characters come with their keys' releases.
        if (code >= 32 && code != 127)
            game->ProcessKeyboard(KK_Char, code, event.Modifiers);
    }
}

void TEngine::ProcessFocusGained()
{
    SetApplicationFocus(true);
    // A button held while the focus comes back counts as its press.
    const TMouseState mouse = m_events.MouseState();
    if (mouse.Buttons & pb_Left)
        ProcessMouseMessage(MM_LeftDown, mouse.Position, MB_None);
    else if (mouse.Buttons & pb_Right)
        ProcessMouseMessage(MM_RightDown, mouse.Position, MB_None);
    else if (mouse.Buttons & pb_Middle)
        ProcessMouseMessage(MM_MiddleDown, mouse.Position, MB_None);
}

void TEngine::ProcessMinimized()
{
    if (m_fullScreen) {
        // Hiding the game in full screen leaves full screen; the game stores the option.
        if (const IGamePtr game = m_game)
            game->ChangeParam("FullScreenMode", "no");
        SetApplicationFocus(false);
        SetShowMouseCursor(true);
        return;
    }
    SetApplicationFocus(false);
}

void TEngine::ProcessCloseRequest()
{
    const IGamePtr game = m_game;
    if (m_active && game && !game->ProcessCloseQuery())
        return;
    Close();
}

void TEngine::SetApplicationFocus(bool value)
{
    if (m_focused == value)
        return;
    m_focused = value;
    if (value)
        SetActive(true);
    SetSoundEngineActive(value);
    if (const IGamePtr game = m_game)
        game->ProcessFocus(value);
}

void TEngine::HideCursor()
{
    if (m_cursorShowCount <= 0)
        return;
    if (m_cursorShowCount == 1)
        SetShowMouseCursor(false);
    --m_cursorShowCount;
}

void TEngine::ShowCursor()
{
    if (m_cursorShowCount == 0)
        SetShowMouseCursor(true);
    ++m_cursorShowCount;
}

void TEngine::SetShowMouseCursor(bool value)
{
    if (value == m_systemCursorShown)
        return;
    m_systemCursorShown = value;
    m_cursor.ShowSystemCursor(value);
}

TPoint TEngine::GetCursorPos()
{
    TPoint position = WindowToSurface(m_events.MouseState().Position);
    if (m_fullScreen) {
        // The upper bound first, then the lower.
        position.X = std::max(std::min(position.X, m_surfaceRect.Right), m_surfaceRect.Left);
        position.Y = std::max(std::min(position.Y, m_surfaceRect.Bottom), m_surfaceRect.Top);
    }
    position.X -= m_shiftLeft;
    position.Y -= m_shiftTop;
    return position;
}
