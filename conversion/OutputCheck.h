// Checking a completed output: the streams it should have, its duration against what the run
// read of its sources (or, without a run, what they state), and that its first and last second
// decode.
#pragma once

#include "conversion/ComponentOptions.h"
#include "conversion/OutputDecoding.h"
#include "engine/StreamSpans.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vantrel {

// What a completed output should hold.
struct TOutputExpectation {
    bool Video = false;
    bool Audio = false;
    int64_t Duration = -1;  // microseconds; below zero when the source does not say
    // Of a run: the input stream whose kept media ends last, which the duration comes from.
    std::optional<TStreamSpan> Basis;
    // How much earlier than the whole output the pictures and the sound end, where their source
    // streams ended earlier (microseconds).
    int64_t VideoEndsEarlier = 0;
    int64_t AudioEndsEarlier = 0;
};

// The expectation for an output made from `source` with these options, before a run or without
// one: a stream kind is expected when the source has a stream of it that the libraries can
// decode, the options do not disable it and the output's container takes it; the duration is the
// source's (measured from its packets where the libraries only estimate it from the bit rate) from
// the cut's start, at most the cut's length.
TOutputExpectation ExpectedOutput(const std::string& source, const TInputOptions& input,
                                  const TOutputOptions& output);
// The same from a source already opened with its stream information read.
TOutputExpectation ExpectedOutput(AVFormatContext* opened, const std::string& source, const TInputOptions& input,
                                  const TOutputOptions& output);

// The expectation for an output of a completed run, from what the run kept of each input stream:
// the kinds of the streams it kept, and per input file the span from the first to the end of the
// last frame kept, summed over the files joined into the output, at most the cut's length.
TOutputExpectation ExpectedFromRun(const std::vector<TStreamSpan>& spans, const TOutputOptions& output);

// How far a duration may be from the expected one.
inline constexpr int64_t kDurationTolerance = 500000;  // microseconds

enum class TOutputFault { None, Unreadable, NoVideo, NoAudio, Duration, StartDoesNotDecode, EndDoesNotDecode };

struct TOutputCheck {
    TOutputFault Fault = TOutputFault::None;
    int64_t Duration = -1;          // microseconds, as the output states it
    int64_t ExpectedDuration = -1;  // microseconds
    std::optional<TStreamSpan> Basis;  // of a duration fault: the input stream it was held against
    std::optional<TDecodeFault> Stream;  // of a decoding fault: the output stream that failed
    std::string Detail;             // the libraries' words where they gave some
    bool Passed() const { return Fault == TOutputFault::None; }
};

// Opens the output and checks it against the expectation. Reads at most about two seconds of
// each stream, so it is quick also for long files.
TOutputCheck CheckOutput(const std::string& output, const TOutputExpectation& expected);

// What both front ends do once a job has completed: the output gets the source's modification
// time and is checked against what the run kept of its sources (`spans`, from the task's
// terminate information), or what its options asked of the source where the run kept nothing.
TOutputCheck FinishCompletedOutput(const TInputOptions& input, const TOutputOptions& output,
                                   const std::vector<TStreamSpan>& spans);

// Why the check failed, in the window's words ("缺少音频流", ...) and in the command line's; a
// duration names the input stream and a decoding fault the output stream, with their times.
std::string OutputFaultText(const TOutputCheck& check);
std::string OutputFaultTextEnglish(const TOutputCheck& check);

}  // namespace vantrel
