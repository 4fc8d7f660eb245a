// The game object as the engine drives it: frames, drawing, input, focus and the close query.
// The game framework implements it; the engine knows nothing else of the game.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/core/Interface.h"
#include "foundation/core/Types.h"
#include "engine/InputCodes.h"

class IEngine;
class ISurface;

class IGame : public virtual IInterface {
public:
    // Called once after the game has loaded.
    virtual void Init(const std::shared_ptr<IEngine>& engine) = 0;
    // Called at shutdown; may come a second time after a failed start.
    virtual void Done() = 0;
    // One frame; elapsed is already capped at DV_MaxFrameDuration.
    virtual void Update(std::uint32_t elapsed) = 0;
    // Paints the shown screens at (x, y), clipped to the dirty region; only in frames that added one.
    virtual void Draw(const std::shared_ptr<ISurface>& surface, std::int32_t x, std::int32_t y) = 0;
    // A mouse message with a position in game coordinates; the held button only with MM_Move.
    virtual bool ProcessMouse(TMouseMessage message, TPoint point, TMouseButtons buttons) = 0;
    // A key down, up or character call (KEY_ codes or a character) with KEYMOD_ bits.
    virtual bool ProcessKeyboard(TKeyKind kind, std::uint32_t character, std::uint32_t modifiers) = 0;
    virtual void ProcessFocus(bool focused) = 0;
    // True lets the program close.
    virtual bool ProcessCloseQuery() = 0;
    virtual void ChangeParam(const std::string& name, const std::string& value) = 0;
    // Right after every Update.
    virtual void AfterUpdate() = 0;
    // Name of the top shown screen; "" when none.
    virtual std::string GetTopGSName() = 0;
};

using IGamePtr = std::shared_ptr<IGame>;
