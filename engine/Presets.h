// The built-in presets: 36 H.264 encoder settings as key=value texts, looked up by name.
#pragma once

#include <span>
#include <string>

namespace vantrel {

struct BuiltinPreset {
    const char* name;
    std::string text;  // key=value lines separated by line feeds
};

std::span<const BuiltinPreset> BuiltinPresets();
// Case-insensitive; null when there is no such preset.
const BuiltinPreset* FindBuiltinPreset(const std::string& name);

}  // namespace vantrel
