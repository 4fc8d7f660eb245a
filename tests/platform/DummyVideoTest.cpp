// The headless presenter keeps what it was given for tests to read.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/dummy/DummyVideo.h"

TEST(DummyVideo, KeepsLastFrameWithoutPitchPaddingAndItsView)
{
    TDummyVideo video(TPoint{1280, 1024});
    // The pitch is 12 bytes, three pixels of 4 bytes, while the width is 2. The third pixel of
    // each row is padding and must not reach the stored frame.
    const std::uint32_t surface[] = {0xFF010203, 0xFF040506, 0xDEADBEEF,   // row 0 and padding
                                     0x80070809, 0xFF0A0B0C, 0xDEADBEEF};  // row 1 and padding
    EXPECT_FALSE(video.Present(surface, 2, 2, 12, TRect{0, 0, 2, 2})) << "no window yet";

    ASSERT_TRUE(video.CreateMode(1024, 768, true));
    // The output keeps the size given to the constructor, not the 1024 by 768 asked for in
    // CreateMode.
    EXPECT_EQ(video.OutputSize(), (TPoint{1280, 1024}));
    const TRect view{0, 32, 1280, 992};
    ASSERT_TRUE(video.Present(surface, 2, 2, 12, view));

    const TVideoFrame& frame = video.LastFrame();
    ASSERT_EQ(frame.Width, 2);
    ASSERT_EQ(frame.Height, 2);
    ASSERT_EQ(frame.Pixels.size(), 16u);
    EXPECT_EQ(ColorToARGB(frame.At(0, 0)), 0xFF010203u);
    EXPECT_EQ(ColorToARGB(frame.At(1, 0)), 0xFF040506u);
    EXPECT_EQ(ColorToARGB(frame.At(0, 1)), 0x80070809u);
    EXPECT_EQ(ColorToARGB(frame.At(1, 1)), 0xFF0A0B0Cu);
    EXPECT_EQ(video.LastView(), view);
    // The refused call before CreateMode is not counted.
    EXPECT_EQ(video.PresentCount(), 1);
}
