// Showing and hiding the system's mouse cursor over the window.
#pragma once

class ISystemCursor {
public:
    virtual ~ISystemCursor() = default;
    virtual void ShowSystemCursor(bool show) = 0;
};
