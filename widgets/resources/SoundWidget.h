// TSoundWidget ("sound_widget"): a widget without place or look that plays one sound at its
// first update and after every Play, and stops it when stopped or paused. The sound definition is
// found by name or made by the widget from its attributes, optionally through the global
// replaceable-object parameters.
#pragma once

#include <string>

#include "widgets/core/AbstractWidget.h"

class TSoundWidget : public TAbstractWidget {
public:
    void CreateStructure() override;
    void DoLoad(const IHierStoragePtr& storage) override;
    // Always writes "resourcename": the name the widget plays.
    void DoSave(const IHierStoragePtr& storage) override;
    const TWidgetAttributes& Attributes() const override { return AttributeList(); }
    static const TWidgetAttributes& AttributeList();
    // A change stops (paused) or plays (unpaused) the sound.
    void SetPaused(bool value) override;
    // The inherited step, then the sound when one is pending.
    void Update(std::int32_t dt) override;
    // The sound starts again at the next update.
    void Play() override;
    void Stop() override;

    // Plays the definition with its own pan and volume.
    void StartPlaySound();

    const std::string& GetSoundName() const { return m_soundName; }
    bool GetPlayPending() const { return m_playPending; }

private:
    // The definition played: found by name in the widget's sounds or made from the attributes.
    void LoadDefinition(const IHierStoragePtr& storage);

    bool m_playPending = false;
    std::string m_soundName = "sound";
};
