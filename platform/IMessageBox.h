// A message the player must see although the game shows no screen of its own: why it could not
// start. Started from a desktop menu, the player has no console to read.
#pragma once

#include <string>

class IMessageBox {
public:
    virtual ~IMessageBox() = default;
    // Shows the text and waits until the player closes the box; does nothing where no display is
    // available.
    virtual void ShowError(const std::string& title, const std::string& text) = 0;
};
