// The staged demo headless (tests/app/DemoHarness.h) for the diary's fuzz target and its seed
// writer: started once over a temporary preferences folder with one player, the diary shown from
// the main menu with a story record put into the player's profile, and the way back to the menu.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "diary/Velmora2GameScreenDiary.h"
#include "foundation/core/Variant.h"
#include "framework/GameInterfaces.h"
#include "framework/GameScreen.h"
#include "model/StoryLoop.h"
#include "model/UserGameData.h"
#include "tests/app/DemoHarness.h"
#include "tests/support/TestSupport.h"

// Milliseconds a frame of these runs moves the clock: show effects and click guards pass in a
// few frames.
inline constexpr std::uint32_t DiaryFuzzFrameMs = 100;
// Frames a screen may take to settle; the start, through the splash screens, may take longer.
inline constexpr int DiaryFuzzSettleFrames = 60;
inline constexpr int DiaryFuzzStartFrames = 600;

struct TDiaryFuzzRun {
    TTempDir Prefs;
    std::unique_ptr<TDemoRun> Run;

    std::shared_ptr<TVelmora2GameScreenDiary> Diary() const
    {
        return std::dynamic_pointer_cast<TVelmora2GameScreenDiary>(Run->Screen(StoryLoop::DiaryScreen));
    }
    IUserProfilePtr Player() const
    {
        const IUserProfileCollectionPtr profiles = Run->Game() ? Run->Game()->GetUserProfiles() : nullptr;
        return profiles ? profiles->GetCurrentUserProfile() : nullptr;
    }
    // Frames until that screen is settled, then a few more past its black screen's fade.
    bool SettleOn(const std::string& name, int limit = DiaryFuzzSettleFrames)
    {
        for (int i = 0; i < limit; ++i) {
            if (Run->Settled(name)) {
                Run->Frames(4, DiaryFuzzFrameMs);
                return true;
            }
            Run->Frame(DiaryFuzzFrameMs);
        }
        return false;
    }
    // The record put into the current player's profile and the diary shown as the main menu's
    // start button shows it; whether the diary settled.
    bool ShowDiary(const std::string& record)
    {
        const IUserProfilePtr player = Player();
        if (!player)
            return false;
        player->SetCustomData(record);
        auto params = TAbstractObject::Create<TParamCollection>();
        params->Replace(StoryLoop::ShowDiaryParam, TVariant(std::int8_t{1}));
        params->Replace(StoryLoop::TabParam, TVariant(std::int8_t{-1}));
        return Run->Game()->Show(StoryLoop::DiaryScreen, params) && SettleOn(StoryLoop::DiaryScreen);
    }
    // Back to the main menu: by the diary's back button when the diary is on top, else every
    // screen above the menu hidden; whether the menu settled.
    bool BackToMenu()
    {
        if (Run->Top() == StoryLoop::DiaryScreen && Run->Settled(StoryLoop::DiaryScreen)) {
            Run->ClickWidget("button_back");
            if (SettleOn("GS_Main"))
                return true;
        }
        const auto game = Run->Game();
        for (int i = 0; i < 8 && game && Run->Top() != "GS_Main"; ++i) {
            const IGameScreenSlavePtr top = Run->Screen(Run->Top());
            if (!top || !game->Hide(top, nullptr))
                break;
            Run->Frames(2, DiaryFuzzFrameMs);
        }
        return SettleOn("GS_Main");
    }
    // The story the diary published written into the player's profile, as the diary's next showing
    // writes it, and withdrawn from the game, so that the next showing reads the profile as it is.
    void WriteBack()
    {
        const auto game = Run->Game();
        const auto diary = Diary();
        if (!game || !diary)
            return;
        if (const IUserGameDataPtr data = diary->GetUserGameData();
            data && VarSupports<IUserGameData>(game->GetParam("user_game_data")) == data)
            data->SaveUserDataToUserProfile(game);
        game->SetParam("user_game_data", TVariant::Null());
    }
};

// The run started on the main menu, made once for the whole process and never destroyed (the
// fuzzer ends the process); its preferences folder is removed at exit. Aborts when the demo does
// not start: that is no input's fault.
inline TDiaryFuzzRun& DiaryFuzzRun()
{
    static TDiaryFuzzRun* run = [] {
        auto* made = new TDiaryFuzzRun;
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(DiaryFuzzRun().Prefs.Path(), ignored);
        });
        const std::filesystem::path back = std::filesystem::current_path();
        made->Run = std::make_unique<TDemoRun>(made->Prefs.Path());
        if (!TDemoRun::DataStaged() || !made->Run->Start() || !made->SettleOn("GS_Main", DiaryFuzzStartFrames))
            std::abort();
        std::filesystem::current_path(back);
        return made;
    }();
    return *run;
}
