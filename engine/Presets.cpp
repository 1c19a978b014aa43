/*
 * Builds the table of built-in presets once from kSources and looks presets up by name, ignoring
 * case. Each preset's text is its own key=value lines, followed by a shared rate-control and GOP
 * block when its CommonBlock asks for one. BuiltinPresets keeps the built vector in a
 * function-local static, so the spans it returns and the pointers FindBuiltinPreset returns stay
 * valid for the rest of the program. The texts use line feeds between lines and have no trailing
 * line feed, which is the form ApplyPreset splits and trims line by line.
 */
#include "engine/Presets.h"

#include <strings.h>

#include <vector>

namespace vantrel {
namespace {

// Most presets end with the same rate-control and GOP block; the two ultrafast ones with scene-cut
// detection off.
enum CommonBlock { kNone, kCommon, kCommonSceneCutOff };

// The two blocks differ only in sc_threshold, 40 against 0. kNone gives the empty string, and so
// does any value outside the enumeration, through the return after the switch. The switch has no
// default, so a compiler that checks switches over enums can flag a new enumerator that is left
// out here.
const char* CommonBlockText(CommonBlock block)
{
    switch (block) {
    case kCommon:
        return "cmp=+chroma\ng=250\nkeyint_min=25\nsc_threshold=40\ni_qfactor=0.71\nqcomp=0.6\nqmin=10\nqmax=51\nqdiff=4";
    case kCommonSceneCutOff:
        return "cmp=+chroma\ng=250\nkeyint_min=25\nsc_threshold=0\ni_qfactor=0.71\nqcomp=0.6\nqmin=10\nqmax=51\nqdiff=4";
    case kNone:
        break;
    }
    return "";
}

// `name` is copied as a bare pointer into BuiltinPreset, so it must point to storage that lives as
// long as the table. The string literals in kSources do.
struct PresetSource {
    const char* name;
    CommonBlock common;
    // The last line has no trailing line feed: MakePresets adds the separator before the common
    // block.
    const char* ownKeys;  // key=value lines separated by line feeds
};

// The texts of the libx264 wrapper of the libraries' 0.6 generation, kept as they were; the
// keys that today's wrapper names differently are translated when a preset is applied.
constexpr PresetSource kSources[] = {
    {"libx264-baseline", kNone,
     "coder=0\n"
     "bf=0\n"
     "flags2=-wpred-dct8x8\n"
     "wpredp=0"},
    {"libx264-default", kCommon,
     "coder=1\n"
     "flags=+loop\n"
     "partitions=+parti8x8+parti4x4+partp8x8+partb8x8\n"
     "me_method=hex\n"
     "subq=7\n"
     "me_range=16\n"
     "b_strategy=1\n"
     "bf=3\n"
     "refs=3\n"
     "directpred=1\n"
     "trellis=1\n"
     "flags2=+mixed_refs+wpred+dct8x8+fastpskip\n"
     "wpredp=2"},
    {"libx264-fast", kCommon,
     "coder=1\n"
     "flags=+loop\n"
     "partitions=+parti8x8+parti4x4+partp8x8+partb8x8\n"
     "me_method=hex\n"
     "subq=6\n"
     "me_range=16\n"
     "b_strategy=1\n"
     "bf=3\n"
     "refs=2\n"
     "directpred=1\n"
     "trellis=1\n"
     "flags2=+bpyramid+mixed_refs+wpred+dct8x8+fastpskip\n"
     "wpredp=2"},
    {"libx264-fast_firstpass", kCommon,
     "coder=1\n"
     "flags=+loop\n"
     "partitions=-parti8x8-parti4x4-partp8x8-partb8x8\n"
     "me_method=dia\n"
     "subq=2\n"
     "me_range=16\n"
     "b_strategy=1\n"
     "bf=3\n"
     "refs=1\n"
     "directpred=1\n"
     "trellis=0\n"
     "flags2=+bpyramid-mixed_refs+wpred-dct8x8+fastpskip\n"
     "wpredp=2"},
    {"libx264-faster", kCommon,
     "coder=1\n"
     "flags=+loop\n"
     "partitions=+parti8x8+parti4x4+partp8x8+partb8x8\n"
     "me_method=hex\n"
     "subq=4\n"
     "me_range=16\n"
     "b_strategy=1\n"
     "bf=3\n"
     "refs=2\n"
     "directpred=1\n"
     "trellis=1\n"
     "flags2=+bpyramid-mixed_refs+wpred+dct8x8+fastpskip\n"
     "wpredp=1"},
    {"libx264-faster_firstpass", kCommon,
     "coder=1\n"
     "flags=+loop\n"
     "partitions=-parti8x8-parti4x4-partp8x8-partb8x8\n"
     "me_method=dia\n"
     "subq=2\n"
     "me_range=16\n"
     "b_strategy=1\n"
     "bf=3\n"
     "refs=1\n"
     "directpred=1\n"
     "trellis=0\n"
     "flags2=+bpyramid-mixed_refs+wpred-dct8x8+fastpskip\n"
     "wpredp=1"},
    {"libx264-fastfirstpass", kCommon,
     "coder=1\n"
     "flags=+loop\n"
     "partitions=-parti8x8-parti4x4-partp8x8-partp4x4-partb8x8\n"
     "me_method=dia\n"
     "subq=2\n"
     "me_range=16\n"
     "b_strategy=1\n"
     "bf=3\n"
     "refs=1\n"
     "directpred=3\n"
     "trellis=0\n"
     "flags2=-bpyramid-wpred-mixed_refs-dct8x8+fastpskip\n"
     "wpredp=2"},
    {"libx264-hq", kCommon,
     "coder=1\n"
     "flags=+loop\n"
     "partitions=+parti8x8+parti4x4+partp8x8+partb8x8\n"
     "me_method=umh\n"
     "subq=8\n"
     "me_range=16\n"
     "b_strategy=2\n"
     "bf=3\n"
     "refs=4\n"
     "directpred=3\n"
     "trellis=1\n"
     "flags2=+wpred+mixed_refs+dct8x8+fastpskip\n"
     "wpredp=2"},
    {"libx264-ipod320", kNone,
     "coder=0\n"
     "bf=0\n"
     "flags2=-wpred-dct8x8\n"
     "wpredp=0\n"
     "level=13\n"
     "maxrate=768000\n"
     "bufsize=3000000"},
    {"libx264-ipod640", kNone,
     "coder=0\n"
     "bf=0\n"
     "refs=1\n"
     "flags2=-wpred-dct8x8\n"
     "wpredp=0\n"
     "level=30\n"
     "maxrate=10000000\n"
     "bufsize=10000000"},
    {"libx264-lossless_fast", kCommon,
     "coder=0\n"
     "flags=+loop\n"
     "partitions=-parti8x8+parti4x4+partp8x8-partp4x4-partb8x8\n"
     "me_method=hex\n"
     "subq=3\n"
     "me_range=16\n"
     "b_strategy=1\n"
     "directpred=1\n"
     "flags2=+fastpskip\n"
     "wpredp=0\n"
     "cqp=0"},
    {"libx264-lossless_max", kCommon,
     "coder=1\n"
     "flags=+loop\n"
     "partitions=+parti8x8+parti4x4+partp8x8+partp4x4-partb8x8\n"
     "me_method=esa\n"
     "subq=8\n"
     "me_range=16\n"
     "b_strategy=1\n"
     "refs=16\n"
     "directpred=1\n"
     "flags2=+mixed_refs+dct8x8+fastpskip\n"
     "wpredp=2\n"
     "cqp=0"},
    {"libx264-lossless_medium", kCommon,
     "coder=1\n"
     "flags=+loop\n"
     "partitions=-parti8x8+parti4x4+partp8x8+partp4x4-partb8x8\n"
     "me_method=hex\n"
     "subq=5\n"
     "me_range=16\n"
     "b_strategy=1\n"
     "directpred=1\n"
     "flags2=+fastpskip\n"
     "wpredp=2\n"
     "cqp=0"},
    {"libx264-lossless_slow", kCommon,
     "coder=1\n"
     "flags=+loop\n"
     "partitions=+parti8x8+parti4x4+partp8x8+partp4x4-partb8x8\n"
     "me_method=umh\n"
     "subq=6\n"
     "me_range=16\n"
     "b_strategy=1\n"
     "refs=2\n"
     "directpred=1\n"
     "flags2=+dct8x8+fastpskip\n"
     "wpredp=2\n"
     "cqp=0"},
    {"libx264-lossless_slower", kCommon,
     "coder=1\n"
     "flags=+loop\n"
     "partitions=+parti8x8+parti4x4+partp8x8+partp4x4-partb8x8\n"
     "me_method=umh\n"
     "subq=8\n"
     "me_range=16\n"
     "b_strategy=1\n"
     "refs=4\n"
     "directpred=1\n"
     "flags2=+mixed_refs+dct8x8+fastpskip\n"
     "wpredp=2\n"
     "cqp=0"},
    {"libx264-lossless_ultrafast", kCommon,
     "coder=0\n"
     "flags=+loop\n"
     "partitions=-parti8x8-parti4x4-partp8x8-partp4x4-partb8x8\n"
     "me_method=dia\n"
     "subq=0\n"
     "me_range=16\n"
     "b_strategy=1\n"
     "directpred=1\n"
     "flags2=+fastpskip\n"
     "cqp=0"},
    {"libx264-main", kNone,
     "flags2=-dct8x8"},
    {"libx264-max", kCommon,
     "coder=1\n"
     "flags=+loop\n"
     "partitions=+parti8x8+parti4x4+partp8x8+partp4x4+partb8x8\n"
     "me_method=tesa\n"
     "subq=10\n"
     "me_range=24\n"
     "b_strategy=2\n"
     "bf=3\n"
     "refs=16\n"
     "directpred=3\n"
     "trellis=2\n"
     "flags2=+wpred+mixed_refs+dct8x8-fastpskip\n"
     "wpredp=2"},
    {"libx264-medium", kCommon,
     "coder=1\n"
     "flags=+loop\n"
     "partitions=+parti8x8+parti4x4+partp8x8+partb8x8\n"
     "me_method=hex\n"
     "subq=7\n"
     "me_range=16\n"
     "b_strategy=1\n"
     "bf=3\n"
     "refs=3\n"
     "directpred=1\n"
     "trellis=1\n"
     "flags2=+bpyramid+mixed_refs+wpred+dct8x8+fastpskip\n"
     "wpredp=2"},
    {"libx264-medium_firstpass", kCommon,
     "coder=1\n"
     "flags=+loop\n"
     "partitions=-parti8x8-parti4x4-partp8x8-partb8x8\n"
     "me_method=dia\n"
     "subq=2\n"
     "me_range=16\n"
     "b_strategy=1\n"
     "bf=3\n"
     "refs=1\n"
     "directpred=1\n"
     "trellis=0\n"
     "flags2=+bpyramid-mixed_refs+wpred-dct8x8+fastpskip\n"
     "wpredp=2"},
    {"libx264-normal", kCommon,
     "coder=1\n"
     "flags=+loop\n"
     "partitions=+parti8x8+parti4x4+partp8x8+partb8x8\n"
     "me_method=hex\n"
     "subq=6\n"
     "me_range=16\n"
     "b_strategy=1\n"
     "bf=3\n"
     "refs=2\n"
     "directpred=3\n"
     "trellis=0\n"
     "flags2=+wpred+dct8x8+fastpskip\n"
     "wpredp=2"},
    {"libx264-placebo", kCommon,
     "coder=1\n"
     "flags=+loop\n"
     "partitions=+parti8x8+parti4x4+partp8x8+partp4x4+partb8x8\n"
     "me_method=tesa\n"
     "subq=10\n"
     "me_range=24\n"
     "b_strategy=2\n"
     "bf=16\n"
     "refs=16\n"
     "directpred=3\n"
     "trellis=2\n"
     "flags2=+bpyramid+mixed_refs+wpred+dct8x8-fastpskip\n"
     "wpredp=2"},
    {"libx264-placebo_firstpass", kCommon,
     "coder=1\n"
     "flags=+loop\n"
     "partitions=+parti8x8+parti4x4+partp8x8+partp4x4+partb8x8\n"
     "me_method=tesa\n"
     "subq=10\n"
     "me_range=24\n"
     "b_strategy=2\n"
     "bf=16\n"
     "refs=16\n"
     "directpred=3\n"
     "trellis=2\n"
     "flags2=+bpyramid+mixed_refs+wpred+dct8x8-fastpskip\n"
     "wpredp=2"},
    {"libx264-slow", kCommon,
     "coder=1\n"
     "flags=+loop\n"
     "partitions=+parti8x8+parti4x4+partp8x8+partb8x8\n"
     "me_method=umh\n"
     "subq=8\n"
     "me_range=16\n"
     "b_strategy=2\n"
     "bf=3\n"
     "refs=5\n"
     "directpred=3\n"
     "trellis=1\n"
     "flags2=+bpyramid+mixed_refs+wpred+dct8x8+fastpskip\n"
     "wpredp=2"},
    {"libx264-slow_firstpass", kCommon,
     "coder=1\n"
     "flags=+loop\n"
     "partitions=-parti8x8-parti4x4-partp8x8-partb8x8\n"
     "me_method=dia\n"
     "subq=2\n"
     "me_range=16\n"
     "b_strategy=2\n"
     "bf=3\n"
     "refs=1\n"
     "directpred=3\n"
     "trellis=0\n"
     "flags2=+bpyramid-mixed_refs+wpred-dct8x8+fastpskip\n"
     "wpredp=2"},
    {"libx264-slower", kCommon,
     "coder=1\n"
     "flags=+loop\n"
     "partitions=+parti8x8+parti4x4+partp8x8+partp4x4+partb8x8\n"
     "me_method=umh\n"
     "subq=9\n"
     "me_range=16\n"
     "b_strategy=2\n"
     "bf=3\n"
     "refs=8\n"
     "directpred=3\n"
     "trellis=2\n"
     "flags2=+bpyramid+mixed_refs+wpred+dct8x8+fastpskip\n"
     "wpredp=2"},
    {"libx264-slower_firstpass", kCommon,
     "coder=1\n"
     "flags=+loop\n"
     "partitions=-parti8x8-parti4x4-partp8x8-partb8x8\n"
     "me_method=dia\n"
     "subq=2\n"
     "me_range=16\n"
     "b_strategy=2\n"
     "bf=3\n"
     "refs=1\n"
     "directpred=3\n"
     "trellis=0\n"
     "flags2=+bpyramid-mixed_refs+wpred-dct8x8+fastpskip\n"
     "wpredp=2"},
    {"libx264-slowfirstpass", kCommon,
     "coder=1\n"
     "flags=+loop\n"
     "partitions=+parti8x8+parti4x4+partp8x8+partb8x8\n"
     "me_method=hex\n"
     "subq=6\n"
     "me_range=16\n"
     "b_strategy=2\n"
     "bf=3\n"
     "refs=1\n"
     "directpred=3\n"
     "trellis=0\n"
     "flags2=+wpred+dct8x8+fastpskip\n"
     "wpredp=2"},
    {"libx264-superfast", kCommon,
     "coder=1\n"
     "flags=+loop\n"
     "partitions=+parti8x8+parti4x4-partp8x8-partb8x8\n"
     "me_method=dia\n"
     "subq=1\n"
     "me_range=16\n"
     "b_strategy=1\n"
     "bf=3\n"
     "refs=1\n"
     "directpred=1\n"
     "trellis=0\n"
     "flags2=+bpyramid-mixed_refs+wpred+dct8x8+fastpskip-mbtree\n"
     "wpredp=0"},
    {"libx264-superfast_firstpass", kCommon,
     "coder=1\n"
     "flags=+loop\n"
     "partitions=-parti8x8-parti4x4-partp8x8-partb8x8\n"
     "me_method=dia\n"
     "subq=1\n"
     "me_range=16\n"
     "b_strategy=1\n"
     "bf=3\n"
     "refs=1\n"
     "directpred=1\n"
     "trellis=0\n"
     "flags2=+bpyramid-mixed_refs+wpred-dct8x8+fastpskip-mbtree\n"
     "wpredp=0"},
    {"libx264-ultrafast", kCommonSceneCutOff,
     "coder=0\n"
     "flags=-loop\n"
     "partitions=-parti8x8-parti4x4-partp8x8-partb8x8\n"
     "me_method=dia\n"
     "subq=0\n"
     "me_range=16\n"
     "b_strategy=0\n"
     "bf=0\n"
     "refs=1\n"
     "directpred=1\n"
     "trellis=0\n"
     "flags2=-bpyramid-mixed_refs-wpred-dct8x8+fastpskip-mbtree\n"
     "wpredp=0"},
    {"libx264-ultrafast_firstpass", kCommonSceneCutOff,
     "coder=0\n"
     "flags=-loop\n"
     "partitions=-parti8x8-parti4x4-partp8x8-partb8x8\n"
     "me_method=dia\n"
     "subq=0\n"
     "me_range=16\n"
     "b_strategy=0\n"
     "bf=0\n"
     "refs=1\n"
     "directpred=1\n"
     "trellis=0\n"
     "flags2=-bpyramid-mixed_refs-wpred-dct8x8+fastpskip-mbtree\n"
     "wpredp=0"},
    {"libx264-veryfast", kCommon,
     "coder=1\n"
     "flags=+loop\n"
     "partitions=+parti8x8+parti4x4+partp8x8+partb8x8\n"
     "me_method=hex\n"
     "subq=2\n"
     "me_range=16\n"
     "b_strategy=1\n"
     "bf=3\n"
     "refs=1\n"
     "directpred=1\n"
     "trellis=0\n"
     "flags2=+bpyramid-mixed_refs+wpred+dct8x8+fastpskip-mbtree\n"
     "wpredp=0"},
    {"libx264-veryfast_firstpass", kCommon,
     "coder=1\n"
     "flags=+loop\n"
     "partitions=-parti8x8-parti4x4-partp8x8-partb8x8\n"
     "me_method=dia\n"
     "subq=2\n"
     "me_range=16\n"
     "b_strategy=1\n"
     "bf=3\n"
     "refs=1\n"
     "directpred=1\n"
     "trellis=0\n"
     "flags2=+bpyramid-mixed_refs+wpred-dct8x8+fastpskip-mbtree\n"
     "wpredp=0"},
    {"libx264-veryslow", kCommon,
     "coder=1\n"
     "flags=+loop\n"
     "partitions=+parti8x8+parti4x4+partp8x8+partp4x4+partb8x8\n"
     "me_method=umh\n"
     "subq=10\n"
     "me_range=24\n"
     "b_strategy=2\n"
     "bf=8\n"
     "refs=16\n"
     "directpred=3\n"
     "trellis=2\n"
     "flags2=+bpyramid+mixed_refs+wpred+dct8x8+fastpskip\n"
     "wpredp=2"},
    {"libx264-veryslow_firstpass", kCommon,
     "coder=1\n"
     "flags=+loop\n"
     "partitions=-parti8x8-parti4x4-partp8x8-partb8x8\n"
     "me_method=dia\n"
     "subq=2\n"
     "me_range=24\n"
     "b_strategy=2\n"
     "bf=8\n"
     "refs=1\n"
     "directpred=3\n"
     "trellis=0\n"
     "flags2=+bpyramid-mixed_refs+wpred-dct8x8+fastpskip\n"
     "wpredp=2"},
};

// The common block is joined after one added line feed. So "libx264-default" ends
// "...wpredp=2\ncmp=+chroma\ng=250...", and "libx264-main", which uses kNone, stays just
// "flags2=-dct8x8". The block's lines come after the preset's own, so ApplyPreset applies them
// later. The presets keep the order of kSources, which is also the order FindBuiltinPreset
// searches.
std::vector<BuiltinPreset> MakePresets()
{
    std::vector<BuiltinPreset> presets;
    for (const PresetSource& source : kSources) {
        std::string text = source.ownKeys;
        if (source.common != kNone)
            text += std::string("\n") + CommonBlockText(source.common);
        // `text` is moved into the entry; the name stays a pointer to the literal in kSources.
        presets.push_back({source.name, std::move(text)});
    }
    return presets;
}

}  // namespace

// The static is built on the first call, and C++ makes that initialisation thread-safe. Later
// calls reuse the same vector, so the texts are joined only once.
std::span<const BuiltinPreset> BuiltinPresets()
{
    static const std::vector<BuiltinPreset> presets = MakePresets();
    // The span views the static vector, so it never dangles.
    return presets;
}

// A linear scan that returns the first entry whose name matches, ignoring ASCII case with POSIX
// strcasecmp: "LIBX264-Medium" finds "libx264-medium". Null tells ApplyPreset to try the
// codec-prefixed name or a file instead.
const BuiltinPreset* FindBuiltinPreset(const std::string& name)
{
    for (const BuiltinPreset& preset : BuiltinPresets())
        if (strcasecmp(preset.name, name.c_str()) == 0)
            return &preset;
    return nullptr;
}

}  // namespace vantrel
