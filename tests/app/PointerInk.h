// The pointers the presented frame shows at the mouse, found by their ink: a cursor picture is
// drawn last, so where it shows it shows whole, at the mouse less its cursor's hot spot; a sight
// that a game moves with the mouse shows its middle on the mouse.
#pragma once

#include <string>
#include <vector>

#include "framework/Game.h"
#include "framework/GameCursors.h"
#include "tests/app/DemoHarness.h"

// The cursor pictures of the game drawn whole at the mouse, each named "cursor (picture)".
inline std::vector<std::string> CursorPicturesAt(const TDemoRun& run, TPoint mouse)
{
    std::vector<std::string> drawn;
    const auto game = run.Game();
    const ICursorCollectionPtr cursors = game ? game->GetCursors() : nullptr;
    for (int i = 0; cursors && i < cursors->GetCount(); ++i) {
        const ICursorPtr cursor = cursors->GetItem(TVariant(std::int32_t{i}));
        const IWidgetPtr widget = cursor ? cursor->GetWidget() : nullptr;
        if (!widget)
            continue;
        std::vector<IWidgetPtr> pictures{widget};
        for (const char* child : {"unpressed", "pressed"})
            if (IWidgetPtr part = widget->GetWidget(child))
                pictures.push_back(part);
        const TPoint hotSpot = cursor->GetHotSpot();
        for (const IWidgetPtr& picture : pictures) {
            const std::string resource = VarToStr(picture->GetPropertyValue("resourcename"));
            if (!resource.empty() &&
                run.PictureMismatches(resource, TPoint{mouse.X - hotSpot.X, mouse.Y - hotSpot.Y}) == 0)
                drawn.push_back(cursor->GetName() + " (" + resource + ")");
        }
    }
    return drawn;
}

inline std::string JoinedPictures(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text;
}

// The shooting gallery's crosshair (48 × 48) drawn whole with its middle on the mouse.
inline bool CrosshairAt(const TDemoRun& run, TPoint mouse)
{
    return run.PictureMismatches("img_crosshair", TPoint{mouse.X - 24, mouse.Y - 24}) == 0;
}
