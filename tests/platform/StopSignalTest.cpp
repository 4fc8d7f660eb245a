// SIGINT and SIGTERM only raise the stop flag.
#include <gtest/gtest.h>

#include <csignal>

#include "platform/StopSignal.h"

// StopSignal test: the flag is cleared on each pass, so SIGTERM starts from a lowered flag and
// cannot pass on what SIGINT raised.
TEST(StopSignal, EitherSignalRaisesTheFlagAndTheProcessGoesOn)
{
    ASSERT_TRUE(InstallStopSignalHandlers());
    for (int signal : {SIGINT, SIGTERM}) {
        ClearStopRequest();
        EXPECT_FALSE(StopRequested());
        ASSERT_EQ(std::raise(signal), 0);
        EXPECT_TRUE(StopRequested()) << "signal " << signal;
    }
    ClearStopRequest();
}
