// TVl2GameScreenDificult ("Vl2GameScreenDificult"): the play-mode choice of a new player, timed or
// untimed ("set_play_mode_timed", "set_play_mode_untimed"; the button of the mode in force is
// disabled). Ok returns the very collection it was shown with plus "play_mode"; cancel returns
// nothing. Shown without parameters it closes at once with nothing.
#pragma once

#include <string>

#include "framework/GameScreenNewUser.h"
#include "model/Enumerations.h"

class TVl2GameScreenDificult : public TGameScreenNewUser {
public:
    // The base's, then the collection kept and the mode set to untimed.
    void BeforeShow(const IParamCollectionPtr& params) override;
    // The base's show; shown without parameters, the screen then closes with nothing.
    void Show(const IParamCollectionPtr& params) override;
    // The base's ("button_ok", "button_cancel"), then the two mode buttons.
    void ProcessEvent(const IWidgetPtr& sender, std::int32_t event, const IParamCollectionPtr& params) override;
    // ok: the kept collection plus "play_mode" handed back; otherwise nothing.
    void CloseGS(bool ok) override;

    TPlayMode GetPlayMode() const { return m_playMode; }

private:
    void SetPlayMode(TPlayMode mode);

    IParamCollectionPtr m_params;
    TPlayMode m_playMode = pm_Untimed;
};
