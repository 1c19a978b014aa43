// The pieces of the probe's information text: stream lines, metadata lines and number texts.
//
// The layout is read back by the media-information dialog, which cuts values out of it, so the
// wording and punctuation here are fixed.
#pragma once

extern "C" {
#include <libavformat/avformat.h>
}

#include <cstdint>
#include <string>
#include <vector>

namespace vantrel {

// ", 29.97 fps", ", 25 fps", ", 90k tbn": two decimals when the rate has a fraction, thousands
// as "k" when the rate is a multiple of 1000.
std::string RateText(double value, const char* unit);

// "num/den" reduced by their greatest common divisor: 2/50 gives "1/25".
std::string TimeBaseText(AVRational timeBase);

// Microseconds as "seconds.micro", six digits after the point: 1400000 gives "1.400000".
std::string SecondsText(int64_t microseconds);

// The readable name of an ID3 frame identifier ("TIT2" gives "title"); other keys unchanged.
std::string MetadataKeyName(const std::string& key);

// "<indent>Metadata:" and one "<indent>  key             : value" line per entry, leaving out
// "language"; nothing when the metadata is empty or holds only "language".
void AppendMetadataLines(std::vector<std::string>& lines, const AVDictionary* metadata,
                         const std::string& indent);

// The stream's own line ("Stream #0[0x100](eng), 1/90000: Video: ...") followed by its metadata.
void AppendStreamLines(std::vector<std::string>& lines, const AVFormatContext* context, unsigned index);

// The stream's time base, with a zero denominator replaced by the numerator, or by 1 when that
// is 0 too, so that it can be used to convert times.
AVRational UsableTimeBase(const AVStream* stream);

}  // namespace vantrel
