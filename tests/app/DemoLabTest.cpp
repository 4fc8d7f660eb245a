// The level lab in the running demo: reached from the main screen's "Lab" button, its window
// answers the play screen's interface as the level code finds it, and "Back" returns.
#include <gtest/gtest.h>

#include "app/DemoLevelLab.h"
#include "foundation/core/Diagnostics.h"
#include "model/LevelInterfaces.h"
#include "tests/app/LabSupport.h"

namespace {

using DemoLab = TLabRunTest;

TEST_F(DemoLab, TheMainScreensLabButtonOpensTheLabWhoseWindowAnswersTheOwnerInterfaceAndBackReturns)
{
    ASSERT_TRUE(Run->Start());
    ASSERT_TRUE(Run->FramesUntil([&] { return Run->Top() == "GS_Main"; }));
    Run->Frames(30);
    Diagnostics::TCapture capture;
    Run->ClickWidget("button_lab");
    ASSERT_EQ(Run->Top(), "GS_Lab");
    const IGameScreenSlavePtr lab = Run->Screen("GS_Lab");
    ASSERT_TRUE(lab);
    const IGameManagersOwnerPtr owner = Supports<IGameManagersOwner>(lab->GetWindow());
    ASSERT_TRUE(owner);
    EXPECT_EQ(owner->GetGame(), Run->Game());
    EXPECT_TRUE(owner->GetGroupWidget(gt_MainScene));
    Run->Frames(30);
    // The field is drawn empty above the panel's frame.
    const TRGBQuad field = Run->Pixel(512, 300);
    EXPECT_EQ(field.rgbRed, 0x2E);
    EXPECT_EQ(field.rgbGreen, 0x3B);
    EXPECT_EQ(field.rgbBlue, 0x34);
    Run->ClickWidget("button_back");
    EXPECT_TRUE(Run->FramesUntil([&] { return Run->Top() == "GS_Main"; }, 50));
    Run->Frames(15);
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
}

}  // namespace
