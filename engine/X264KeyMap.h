// The translation of the old libx264 wrapper's preset keys into today's libx264 options.
//
// The built-in presets name keys and flag members of the libraries' 0.6 generation: "cqp",
// "directpred", "partitions=+parti8x8...", "flags2=+mixed_refs+wpred..." and so on. Today's
// libx264 wrapper takes most of them as private options under other names, a few only through
// its "x264-params" dictionary, and ignores some generic options (me_range, the loop and
// chroma members) that it once read. Keys that are not in the table go to the generic setter.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vantrel {

constexpr const char* kX264Encoder = "libx264";
constexpr const char* kX264ParamsOption = "x264-params";

struct PresetAssignment {
    enum Kind {
        Generic,        // the generic setter: name = value
        EncoderOption,  // a private option of libx264
        X264Param,      // an entry of libx264's "x264-params"
        Dropped,        // no counterpart any more: ignored with a warning
        Invalid,        // a member or number the old wrapper did not accept either
    };
    Kind kind;
    std::string name;
    std::string value;
};

// The assignments for one preset line, or nothing when `key` is not one of the translated keys.
std::optional<std::vector<PresetAssignment>> MapLegacyX264Key(const std::string& key, const std::string& value);

}  // namespace vantrel
