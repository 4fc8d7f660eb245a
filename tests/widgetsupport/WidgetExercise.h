// A scripted run of a widget tree under a host, shared by the fuzz target and the tests: frames
// with mouse moves, clicks, right clicks, drags and keys spread over the tree's screen bound.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/widgetsupport/RecordingEngine.h"
#include "widgets/core/WidgetHost.h"

struct TExerciseScript {
    int Frames = 20;
    std::int32_t FrameMs = 20;
    // Varies the points and keys between runs of the same tree.
    std::uint32_t Seed = 0;
    // Run after each frame (a repaint check).
    std::function<void()> AfterFrame;
};

// Runs the host's root through the script's frames; each frame gets one input action first.
void ExerciseWidgetTree(TWidgetHost& host, TRecordingEngine& engine, const TExerciseScript& script);

// A small element of the kind named "w" with the attributes many kinds read (place, size, the
// demo's "img_key", a text, frames, rows and columns) and two children for kinds that own widgets
// (a decorator takes the first).
std::string SampleWidgetElement(const std::string& kind);

// Numbers that overflow 32-bit sums, ask for nearly endless steps or round to nothing, by label.
extern const std::vector<std::pair<std::string, std::string>> ExtremeNumbers;
// The kind's sample element with every numeric attribute the kind reads from its own element (noted
// while the element loads) set to the value; "" when it reads none.
std::string SampleWithNumericAttributes(const std::string& kind, const std::string& value);
