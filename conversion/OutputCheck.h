// Checking a completed output: the streams it should have, its duration against what was asked,
// and that its first and last second decode.
#pragma once

#include "conversion/ComponentOptions.h"

#include <cstdint>
#include <string>

namespace vantrel {

// What a completed output should hold.
struct TOutputExpectation {
    bool Video = false;
    bool Audio = false;
    int64_t Duration = -1;  // microseconds; below zero when the source does not say
};

// The expectation for an output made from `source` with these options: a stream kind is
// expected when the source has it, the options do not disable it and the output's container
// takes it; the duration is the source's from the cut's start, at most the cut's length.
TOutputExpectation ExpectedOutput(const std::string& source, const TInputOptions& input,
                                  const TOutputOptions& output);

// How far a duration may be from the expected one.
inline constexpr int64_t kDurationTolerance = 500000;  // microseconds

enum class TOutputFault { None, Unreadable, NoVideo, NoAudio, Duration, StartDoesNotDecode, EndDoesNotDecode };

struct TOutputCheck {
    TOutputFault Fault = TOutputFault::None;
    int64_t Duration = -1;          // microseconds, as the output states it
    int64_t ExpectedDuration = -1;  // microseconds
    std::string Detail;             // the libraries' words where they gave some
    bool Passed() const { return Fault == TOutputFault::None; }
};

// Opens the output and checks it against the expectation. Reads at most about two seconds of
// each stream, so it is quick also for long files.
TOutputCheck CheckOutput(const std::string& output, const TOutputExpectation& expected);

// What both front ends do once a job has completed: the output gets the source's modification
// time and is checked against what its options asked of the source.
TOutputCheck FinishCompletedOutput(const TInputOptions& input, const TOutputOptions& output);

// Why the check failed, in the window's words ("缺少音频流", ...) and in the command line's.
std::string OutputFaultText(const TOutputCheck& check);
std::string OutputFaultTextEnglish(const TOutputCheck& check);

}  // namespace vantrel
