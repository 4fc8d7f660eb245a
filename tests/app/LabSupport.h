// The running demo headless for the level lab's tests: a fixture over a temporary preferences
// folder, a wait for a screen settled past its click guard, a level's start animation skipped, and
// the presented frame as a PNG file.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/DemoLevelLab.h"
#include "framework/GameScreen.h"
#include "tests/app/DemoHarness.h"
#include "tools/imagefile/ImageFile.h"

class TLabRunTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (!TDemoRun::DataStaged())
            GTEST_SKIP() << "no demo data staged in " VELMORA_APP_FOLDER;
        Run = std::make_unique<TDemoRun>(m_prefs.Path());
    }
    void TearDown() override { Run.reset(); }

    // Frames run until that screen is on top, in its normal state and past its click guard.
    bool SettledOn(const std::string& name)
    {
        return Run->FramesUntil([&] {
            const auto screen = std::dynamic_pointer_cast<TGameScreen>(Run->Screen(name));
            return Run->Top() == name && screen && screen->GetState() == gss_Normal &&
                   screen->GetTimeSinceShown() > 2 * GameScreenClickGuardMs;
        });
    }

    // The lab's start animation, while one plays, ended by a click on the field; frames run until
    // it is gone and the level is no longer paused.
    bool SkipStartAnimation()
    {
        const auto lab = std::dynamic_pointer_cast<TDemoLevelLab>(Run->Screen("GS_Lab"));
        if (!lab)
            return false;
        if (Run->Widget("GS_Lab", "animation_group/start_level_anim"))
            Run->QueueClick(TPoint{512, 300});
        return Run->FramesUntil(
            [&] { return !Run->Widget("GS_Lab", "animation_group/start_level_anim") && !lab->GetPaused(); });
    }

    TTempDir m_prefs;
    std::unique_ptr<TDemoRun> Run;
};

// The last presented frame written to <folder>/<name>.png for a person to look at.
inline void WriteLabFramePng(const TDemoRun& run, const std::filesystem::path& folder, const std::string& name)
{
    const TVideoFrame& frame = run.Video().LastFrame();
    ImageFile::TPixels pixels;
    pixels.Width = frame.Width;
    pixels.Height = frame.Height;
    pixels.Channels = 3;
    pixels.Data.reserve(static_cast<std::size_t>(frame.Width) * frame.Height * 3);
    for (std::int32_t y = 0; y < frame.Height; ++y)
        for (std::int32_t x = 0; x < frame.Width; ++x) {
            const TRGBQuad p = frame.At(x, y);
            pixels.Data.insert(pixels.Data.end(), {p.rgbRed, p.rgbGreen, p.rgbBlue});
        }
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    std::ofstream(folder / (name + ".png"), std::ios::binary) << ImageFile::EncodePng(pixels);
}
