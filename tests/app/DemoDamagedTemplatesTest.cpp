// The demo with an empty shared level templates file: a level started from the main menu and
// played a little (frames, the hint, clicks on the scene) names the file once and says each
// template the level then misses at most once, instead of a line for every widget it could not make.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "foundation/core/Diagnostics.h"
#include "tests/app/DemoRunTest.h"
#include "tests/app/PlayStart.h"
#include "tests/support/TestSupport.h"

namespace {

class DemoDamagedTemplates : public TDemoRunTest {};

TEST_F(DemoDamagedTemplates, AnEmptyLevelTemplatesFileIsNamedOnceAndEachMissingTemplateSaidOnce)
{
    const TLinkedCopy copy(VELMORA_APP_FOLDER, "data/widgets/level_templates.xml", "");
    ASSERT_TRUE(copy.Made());
    Run.reset();
    Run = std::make_unique<TDemoRun>(m_prefs.Path(), "en", copy.Path());
    Diagnostics::TCapture capture;
    ASSERT_TRUE(Run->Start());
    ASSERT_TRUE(Run->SettleOn("GS_Main"));
    PlayStartCurrentTask(*Run, pm_Untimed, 600);
    Run->Frames(40);
    if (Run->Top() == "GS_Game") {
        Run->ClickWidget("button_hint");
        Run->Frames(40);
        for (int x = 100; x < 1000; x += 150)
            Run->Click(TPoint{x, 300});
        Run->Frames(40);
    }

    std::map<std::string, int> repeats;
    int file = 0;
    std::istringstream lines(capture.Text());
    for (std::string line; std::getline(lines, line);) {
        if (line.find("level_templates.xml") != std::string::npos)
            ++file;
        ++repeats[line];
    }
    EXPECT_GE(file, 1) << capture.Text();
    EXPECT_LE(file, 1) << "the file is named once\n" << capture.Text();
    for (const auto& [line, count] : repeats)
        EXPECT_EQ(count, 1) << line;
    EXPECT_LE(capture.Count(), 20) << capture.Text();
}

}  // namespace
