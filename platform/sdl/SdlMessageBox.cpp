#include "platform/sdl/SdlMessageBox.h"

#include <cstdlib>
#include <cstring>

#include "platform/sdl/SdlInternal.h"

namespace {

bool IsHeadlessDriver(const char* driver)
{
    return driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0);
}

bool IsSet(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value;
}

// A box asked for without a display would fail at best, and could wait for a display at worst.
bool DisplayAvailable()
{
    if (IsHeadlessDriver(SDL_GetCurrentVideoDriver()) || IsHeadlessDriver(std::getenv("SDL_VIDEODRIVER")))
        return false;
    return IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY");
}

}  // namespace

void TSdlMessageBox::ShowError(const std::string& title, const std::string& text)
{
    if (DisplayAvailable())
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr);
}
