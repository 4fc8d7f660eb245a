/*
 * Checks how diagnostic lines travel to the current sink, which is one setting for the whole
 * process. Captures and the last-error recorder stack on top of the sink they find and give it
 * back when they go, so they have to end in reverse order of creation.
 */
#include "foundation/core/Diagnostics.h"

#include <gtest/gtest.h>

#include "foundation/core/Error.h"

TEST(Diagnostics, CaptureCollectsLinesAndRestoresThePreviousSink)
{
    Diagnostics::TCapture outer;
    {
        Diagnostics::TCapture inner;
        Diagnostics::Warning("data/a.xml: element \"x\" skipped");
        Diagnostics::Error("b.png: not a picture");
        EXPECT_EQ(inner.Count(), 2);
        EXPECT_EQ(inner.Text(), "data/a.xml: element \"x\" skipped\nb.png: not a picture");
    }
    Diagnostics::Report(TDiagLevel::Info, "after");
    // A quoted piece of a broken file cannot break the line.
    using namespace std::string_literals;
    // The s suffix keeps the text whole beyond the zero byte; each control character becomes one
    // question mark.
    Diagnostics::Warning("a.xml: \"x\ny\r\t\0z\" expected"s);
    EXPECT_EQ(outer.Text(), "after\na.xml: \"x?y???z\" expected");
}

TEST(Diagnostics, ASinkThatThrowsIsContained)
{
    // Throws an int, which a handler for std::exception would miss.
    Diagnostics::TSink previous = Diagnostics::SetSink([](TDiagLevel, std::string_view) { throw 1; });
    EXPECT_NO_THROW(Diagnostics::Error("x"));
    Diagnostics::SetSink(std::move(previous));
}

TEST(Diagnostics, CurrentExceptionText)
{
    // Also valid with no exception in flight.
    EXPECT_EQ(Diagnostics::CurrentExceptionText(), "unknown error");
    try {
        throw EConvertError("bad number");
    } catch (...) {
        EXPECT_EQ(Diagnostics::CurrentExceptionText(), "bad number");
    }
    try {
        throw 5;
    } catch (...) {
        EXPECT_EQ(Diagnostics::CurrentExceptionText(), "unknown error");
    }
}

TEST(Diagnostics, LastErrorRemembersTheLastErrorAndPassesEveryLineOn)
{
    Diagnostics::TCapture capture;
    {
        Diagnostics::TLastError last;
        EXPECT_EQ(last.Text(), "");
        Diagnostics::Error("first");
        Diagnostics::Error("second");
        // A warning is passed on but does not replace the remembered error.
        Diagnostics::Warning("a warning");
        EXPECT_EQ(last.Text(), "second");
    }
    Diagnostics::Error("after");
    EXPECT_EQ(capture.Text(), "first\nsecond\na warning\nafter");
}
