// TGameScreenOptions ("GameScreenOptions"): the settings screen. Its check boxes and track bars are
// set from the game parameters at every show, and every change goes at once through the game's
// ChangeParam (which also rewrites the stored options at once); the hint
// setting is kept in the current profile too. Nothing to confirm or undo on close.
#pragma once

#include <cstdint>
#include <string>

#include "framework/GameScreen.h"

class TGameScreenOptions : public TGameScreen {
public:
    void Init(const IGameScreenOwnerPtr& owner) override;
    void Done() override;
    void BeforeShow(const IParamCollectionPtr& params) override;
    bool ProcessKeyboard(std::uint32_t kind, std::uint32_t key, std::uint32_t modifiers) override;
    void ProcessEvent(const IWidgetPtr& sender, std::int32_t event, const IParamCollectionPtr& params) override;

    // Hides the screen whatever `ok` is.
    void CloseGS(bool ok);

private:
    // From `parameter`; enabled unless `availability` reads "no". A parameter without value
    // leaves the box as it is.
    void SetCheckBox(const IWidgetPtr& box, const std::string& parameter, const std::string& availability);
    // From `parameter` as an integer, 0 when it is not one.
    void SetTrackBar(const IWidgetPtr& bar, const std::string& parameter);

    IWidgetPtr m_showHints;
    IWidgetPtr m_screenMode;
    IWidgetPtr m_wideScreenMode;
    IWidgetPtr m_soundVolume;
    IWidgetPtr m_musicVolume;
};
