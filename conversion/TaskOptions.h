// How the component's option records and their extra option text reach an engine job.
//
// Everything goes through TOptionSink, the job's option setter and typed setters, so the order
// and the conditions of every call can be checked without running a job.
#pragma once

#include "conversion/ComponentOptions.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace vantrel {

class TOptionSink {
public:
    virtual ~TOptionSink() = default;
    virtual void SetOption(const std::string& name, const std::string& value) = 0;
    virtual void SetStartTime(int64_t microseconds) = 0;
    virtual void SetRecordingTime(int64_t microseconds) = 0;
    virtual void SetProgramId(int programId) = 0;
    virtual void SetVolume(int volume) = 0;
    virtual void SetAudioSyncMethod(int method) = 0;
    virtual void SetVideoSyncMethod(int method) = 0;
    virtual void SetMuxMaxDelay(float seconds) = 0;
    virtual void SetMuxPreload(float seconds) = 0;
    virtual void AddMetadata(const std::string& key, const std::string& value) = 0;
    // type "vcd", "svcd" or "dvd"; norm "auto", "pal" or "ntsc"; defaultNorm "pal" or "ntsc".
    virtual void SetTarget(const std::string& type, const std::string& norm, const std::string& defaultNorm) = 0;
};

struct TOptionLine {
    std::string name;   // lower case
    std::string value;  // as written
};

// The lines of an ExtOptions text: trimmed, any line break or the text "<CRLF>" ends a line,
// each line split at its first "=" into a lower-cased name and a value.
std::vector<TOptionLine> OptionLines(const std::string& text);

enum class TOptionMode { Input, Output };

// Applies the ExtOptions lines in order, skipping the names that SetOutputFile handles itself.
// In output mode the codec and frame-size lines are skipped too: they feed the defaults.
void ApplyTaskOptions(TOptionSink& sink, const std::string& text, TOptionMode mode);

// The ExtOptions lines and record fields of an input, in the order they must reach the job.
void ApplyInputOptions(TOptionSink& sink, const TInputOptions& options);

// The default codecs, presets, frame size and filters of an output, and the per-stream values
// of its ExtOptions that later "new..." lines take one by one.
class TDefaultsList {
public:
    explicit TDefaultsList(const TOutputOptions& options);

    // The value of "def_" + key, empty when absent.
    std::string Default(const std::string& key) const;
    // Sets `key` from its first pending line (which is used up) or else from its default;
    // an empty value sets nothing.
    void TakePending(TOptionSink& sink, const std::string& key);

private:
    std::map<std::string, std::string> m_defaults;
    std::vector<TOptionLine> m_pending;
};

// Everything of an output that comes before the output is created: target, codecs, presets,
// ExtOptions, the record fields in their order, frame size and filters.
void ApplyOutputOptions(TOptionSink& sink, const TOutputOptions& options, const TDefaultsList& defaults);

// After the output exists: the extra streams its "newaudio", "newvideo" and "newsubtitle"
// lines ask for, each with its own pending codec, preset, size and filters.
void AddNewStreams(TOptionSink& sink, const std::string& extOptions, TDefaultsList& defaults);

// The recording time stamp option text of a TStreamInfo time stamp (days since 1899-12-30,
// local time): "now" for 0, a UTC date-time for a positive value, empty for none.
std::string TimeStampOption(double localDateTime);

}  // namespace vantrel
