// Opening a web page with the user's preferred application. The launcher is replaceable
// process-wide, so tests record its calls instead of starting a browser.
#pragma once

#include <memory>
#include <string_view>

class IUrlLauncher {
public:
    virtual ~IUrlLauncher() = default;
    // False when the launcher could not be started.
    virtual bool Launch(std::string_view url) = 0;
};

// Starts xdg-open with the address as its one argument (no shell), without waiting for it.
class TXdgUrlLauncher : public IUrlLauncher {
public:
    bool Launch(std::string_view url) override;
};

// Only "http://" or "https://" (any case) followed by something, without control characters.
bool IsLaunchableUrl(std::string_view url);

// The process-wide launcher; a TXdgUrlLauncher until replaced. Setting nullptr restores it.
void SetUrlLauncher(std::shared_ptr<IUrlLauncher> launcher);
std::shared_ptr<IUrlLauncher> GetUrlLauncher();
