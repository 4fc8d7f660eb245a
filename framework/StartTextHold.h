// A game's start text and the hold under it: the text is the screen's template (its "text" the
// language reference "%key%"), and while it shows the held widgets stand paused and take no mouse.
// Once the text has gone (a click on it kills it), each held widget gets back the pause it had and
// takes the mouse again. The mini-game bench holds its game under the game's instruction; the play
// screen makes its quest texts here.
#pragma once

#include <string>
#include <vector>

#include "widgets/core/WidgetInterfaces.h"

class TGameScreen;

class TStartTextHold {
public:
    // The screen's template made with "text" = "%key%"; nullptr for an empty key (a lone "%" would
    // show) or a template that makes nothing. The caller adds it where it belongs.
    static IWidgetPtr MakeText(TGameScreen& screen, const std::string& templ, const std::string& key);
    // Pauses the widget and takes its mouse stop; each widget once, its pause remembered.
    void Hold(const IWidgetPtr& widget);
    // Each held widget paused as it was, taking the mouse again.
    void Release();
    // Lets go of the held widgets untouched (they are thrown away with their screen's level).
    void Forget() { m_held.clear(); }

private:
    struct THeld {
        IWidgetPtr Widget;
        bool Paused = false;
    };
    std::vector<THeld> m_held;
};
