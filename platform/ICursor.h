// Showing and hiding the system's mouse cursor over the window.
#pragma once

class ICursor {
public:
    virtual ~ICursor() = default;
    virtual void ShowSystemCursor(bool show) = 0;
};
