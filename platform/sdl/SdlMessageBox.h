// The message box of the desktop through SDL; it needs no window of the game.
#pragma once

#include "platform/IMessageBox.h"

class TSdlMessageBox : public IMessageBox {
public:
    // Skipped without a display: no X or Wayland display named, or SDL's headless video drivers.
    void ShowError(const std::string& title, const std::string& text) override;
};
