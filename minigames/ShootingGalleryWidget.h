// TShootingGalleryWidget ("shooter_widget"): the shooting gallery. While the game is active a
// "time" child is made whenever none lives, and one free target appears with it; each target
// plays its init, idle and leave animations (a state lasts while its widget lives). A left press
// plays "shoot"; a hit scores the target's cost, sends it to its dead animation and shortens the
// period by "delta", a miss restores "time". The "score" child shows the score; "maxscore" wins.
#pragma once

#include <cstdint>
#include <string>

#include "minigames/GalleryRules.h"
#include "minigames/MiniGameWidget.h"

class TShootingGalleryWidget : public TMiniGameWidget {
public:
    // The base's, then its own and those its data names (see IMiniGameTemplates).
    TStrArray NeededTemplates() const override;
    // Added to "mouse_x" of every target animation; the templates are written to match it.
    static constexpr std::int32_t MouseXOffset = 171;
    // More targets than this are not read (one warning).
    static constexpr std::int32_t MaxTargets = 4096;

    void DoLoad(const IHierStoragePtr& storage) override;
    const TWidgetAttributes& Attributes() const override { return AttributeList(); }
    static const TWidgetAttributes& AttributeList();
    void Done() override;
    void Update(std::int32_t dt) override;
    bool ProcessMouse(std::uint32_t message, TPoint point, std::int32_t buttons) override;

    const GalleryRules::TGallery& Rules() const { return m_gallery; }
    const std::string& ShotName() const { return m_shotName; }

private:
    void LoadTargets(const IHierStoragePtr& storage);
    void ChangeState(GalleryRules::TTarget& target, GalleryRules::TTargetState state);
    void KillChild(const std::string& name);

    GalleryRules::TGallery m_gallery;
    std::string m_shotName = "NONE_WIDGET";
};
