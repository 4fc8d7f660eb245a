// The demo's high-score screen ("DemoHighScoresScreen"): at every show its grid ("grid") is handed
// the game's record table named by "table" (default "0"), so it shows the current entries.
#pragma once

#include <string>

#include "framework/GameScreen.h"

class TDemoHighScoresScreen : public TGameScreen {
public:
    void DoLoad(const IHierStoragePtr& storage) override;
    void DoSave(const IHierStoragePtr& storage) override;
    void BeforeShow(const IParamCollectionPtr& params) override;

private:
    std::string m_table = "0";
};
