// Presets ("apre", "vpre", "spre", "fpre"): built-in or file texts of key=value lines.
#include "engine/FFmpeg.h"

#include "base/Format.h"
#include "engine/OptionValues.h"
#include "engine/Presets.h"
#include "engine/X264KeyMap.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <strings.h>

namespace vantrel {
namespace {

// Line breaks of any platform become line feeds.
std::string NormaliseLineBreaks(const std::string& text)
{
    // Each CR or CR LF pair turns into one LF, so the result is never longer than the input and
    // reserving the input's size is enough.
    std::string result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            result += '\n';
            // A CR LF pair must give one line feed, not two: the LF after the CR is skipped, so
            // "a\r\nb" becomes "a\nb". A lone CR becomes a line feed by itself.
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            result += text[i];
        }
    }
    return result;
}

// False when the name is not a regular file: missing, a directory, or a status that could not be
// read. The error_code overload reports that instead of throwing. Binary mode keeps the bytes as
// they are, and NormaliseLineBreaks deals with the line breaks later. `text` is only assigned on
// success.
bool ReadPresetFile(const std::string& fileName, std::string& text)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(fileName, error))
        return false;
    std::ifstream file(fileName, std::ios::binary);
    if (!file)
        return false;
    std::ostringstream contents;
    contents << file.rdbuf();
    text = contents.str();
    return true;
}

}  // namespace

// The lookup order for "apre", "vpre" and "spre" is: a built-in preset named `value`, then the
// stream's codec name joined to it (video codec "libx264" with "medium" gives "libx264-medium"),
// then a file named `value`. "fpre" always reads a file. An empty value does nothing. `presetName`
// names the preset in error messages and is the built-in name that matched, when there was one.
void TCustomFFmpeg::ApplyPreset(const std::string& option, const std::string& value)
{
    if (value.empty())
        return;
    std::string presetName = value;
    const std::string* builtin = nullptr;
    if (option != "fpre") {
        if (const BuiltinPreset* preset = FindBuiltinPreset(value)) {
            builtin = &preset->text;
        } else {
            // Any option other than "vpre" and "apre" takes the subtitle codec, which covers
            // "spre".
            const std::string& codec = option == "vpre"   ? m_opt.videoCodecName
                                       : option == "apre" ? m_opt.audioCodecName
                                                          : m_opt.subtitleCodecName;
            if (!codec.empty()) {
                const std::string name = codec + "-" + value;
                if (const BuiltinPreset* preset = FindBuiltinPreset(name)) {
                    builtin = &preset->text;
                    presetName = name;
                }
            }
        }
    }
    std::string text;
    if (builtin)
        text = *builtin;
    else if (!ReadPresetFile(value, text))
        throw FFmpegException(Format("Preset \"%s\" not found", value.c_str()));

    // The whole text is trimmed before its line breaks are normalised, and getline then splits it
    // on line feeds. Blank lines are skipped.
    std::istringstream lines(NormaliseLineBreaks(TrimText(text)));
    for (std::string line; std::getline(lines, line);) {
        line = TrimText(line);
        if (line.empty())
            continue;
        // Only the first '=' splits the line, so the value may itself contain '='. A line with no
        // '=' gets an empty value and so fails the syntax check, as do "=x" and "bf=".
        const size_t equals = line.find('=');
        const std::string key = TrimText(line.substr(0, equals));
        const std::string keyValue = equals == std::string::npos ? "" : TrimText(line.substr(equals + 1));
        if (key.empty() || keyValue.empty())
            throw FFmpegException(Format("%s: Invalid syntax: \"%s\"", presetName.c_str(), line.c_str()));
        bool codecKey = false;
        // Codec keys match without regard to case and are set under their lower-case name. The
        // loop does not stop at a match, but at most one name can match.
        for (const char* codecOption : {"acodec", "vcodec", "scodec"}) {
            if (strcasecmp(key.c_str(), codecOption) == 0) {
                SetOption(codecOption, keyValue);
                codecKey = true;
            }
        }
        if (!codecKey)
            ApplyPresetKey(presetName, line, key, keyValue);
    }
}

// When MapLegacyX264Key gives no list, the key goes to the generic options unchanged. Otherwise
// each mapped assignment is applied by its kind. Invalid or rejected assignments throw; dropped
// and undeclared ones only warn, and the next assignment goes on.
void TCustomFFmpeg::ApplyPresetKey(const std::string& presetName, const std::string& line, const std::string& key,
                                   const std::string& value)
{
    auto fail = [&] {
        throw FFmpegException(Format("%s: Invalid option or argument: \"%s\", parsed as \"%s\" = \"%s\"",
                                     presetName.c_str(), line.c_str(), key.c_str(), value.c_str()));
    };
    auto drop = [&](const std::string& what) {
        LogF(llWarning, "%s: \"%s\" has no counterpart in today's libx264 and is ignored", presetName.c_str(),
             what.c_str());
    };
    const auto assignments = MapLegacyX264Key(key, value);
    if (!assignments) {
        if (!SetGenericOption(key, value))
            fail();
        return;
    }
    using Kind = PresetAssignment::Kind;
    using Result = TGenericOptions::PrivateResult;
    for (const PresetAssignment& assignment : *assignments) {
        // Starting at Set means the Generic, Dropped and Invalid cases skip both checks below.
        // Generic and Invalid already throw by themselves when they fail.
        Result result = Result::Set;
        switch (assignment.kind) {
        case Kind::Generic:
            if (!SetGenericOption(assignment.name, assignment.value))
                fail();
            break;
        case Kind::EncoderOption:
            result = m_generic.SetEncoderOption(kX264Encoder, assignment.name, assignment.value);
            break;
        case Kind::X264Param:
            result = m_generic.AddEncoderDictEntry(kX264Encoder, kX264ParamsOption, assignment.name, assignment.value);
            break;
        case Kind::Dropped:
            drop(assignment.name);
            break;
        case Kind::Invalid:
            fail();
        }
        // The encoder turned the value down, so the line is an error, like an unknown generic
        // option.
        if (result == Result::Rejected)
            fail();
        if (result == Result::Undeclared)  // a library built without libx264
            drop(assignment.name);
    }
}

}  // namespace vantrel
