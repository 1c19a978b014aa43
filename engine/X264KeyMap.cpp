/*
 * Translates one key and value of an old x264 preset into assignments of today's options.
 * MapLegacyX264Key tries the tables in a fixed order: renamed keys, generic-plus-parameter keys,
 * dropped keys, partitions, then the flag options. Flag values are split into signed members, and
 * each member is mapped by its rule. An unknown key yields nullopt, so the caller decides what to
 * do with it.
 */
#include "engine/X264KeyMap.h"

#include <cctype>
#include <cstring>

namespace vantrel {
namespace {

using Kind = PresetAssignment::Kind;

// Keys whose value carries over unchanged to a private option of another name.
struct RenamedKey {
    const char* key;
    const char* option;
};
// Some keys keep their name but still move from the generic setter to an encoder option.
constexpr RenamedKey kRenamedKeys[] = {
    {"coder", "coder"},
    {"me_method", "me_method"},
    {"b_strategy", "b_strategy"},
    {"directpred", "direct-pred"},
    {"wpredp", "weightp"},
    {"cqp", "qp"},
    {"sc_threshold", "sc_threshold"},
    {"crf", "crf"},
    {"crf_max", "crf_max"},
    {"aq_mode", "aq-mode"},
    {"aq_strength", "aq-strength"},
    {"rc_lookahead", "rc-lookahead"},
    {"complexityblur", "cplxblur"},
    {"bframebias", "b-bias"},
    {"chromaoffset", "chromaoffset"},
};

// Keys the generic setter still takes but libx264 no longer reads: both get the value.
struct ParamKey {
    const char* key;
    const char* param;
};
constexpr ParamKey kParamKeys[] = {
    {"me_range", "merange"},
};

// Keys of the old wrapper with nothing left to set.
constexpr const char* kDroppedKeys[] = {"bidir_refine"};

// Members of the old flag options. `wholeToGeneric`: the generic option still declares every
// member, so the whole value also goes there; otherwise only the members without a rule do.
struct MemberRule {
    const char* key;
    const char* member;
    Kind kind;
    const char* target;
    const char* onValue;   // for "+member"
    const char* offValue;  // for "-member"
};
// onValue applies to "+member" and offValue to "-member". Example: "+loop" sets no-deblock to 0,
// because that option has the inverse sense.
constexpr MemberRule kMemberRules[] = {
    {"flags", "loop", Kind::X264Param, "no-deblock", "0", "1"},
    {"cmp", "chroma", Kind::X264Param, "chroma-me", "1", "0"},
    {"flags2", "bpyramid", Kind::EncoderOption, "b-pyramid", "normal", "none"},
    {"flags2", "wpred", Kind::EncoderOption, "weightb", "1", "0"},
    {"flags2", "mixed_refs", Kind::EncoderOption, "mixed-refs", "1", "0"},
    {"flags2", "dct8x8", Kind::EncoderOption, "8x8dct", "1", "0"},
    {"flags2", "fastpskip", Kind::EncoderOption, "fast-pskip", "1", "0"},
    {"flags2", "mbtree", Kind::EncoderOption, "mbtree", "1", "0"},
    {"flags2", "aud", Kind::EncoderOption, "aud", "1", "0"},
    {"flags2", "psy", Kind::EncoderOption, "psy", "1", "0"},
    {"flags2", "ssim", Kind::EncoderOption, "ssim", "1", "0"},
    {"flags2", "intra_refresh", Kind::EncoderOption, "intra-refresh", "1", "0"},
    {"flags2", "brdo", Kind::Dropped, "", "", ""},
};
struct FlagKey {
    const char* key;
    bool wholeToGeneric;
};
// For "flags2" only unmatched members reach the generic option.
constexpr FlagKey kFlagKeys[] = {{"flags", true}, {"cmp", true}, {"flags2", false}};

// The old "partitions" flag members and the names of today's comma-separated list.
struct Partition {
    const char* member;
    const char* name;
};
constexpr Partition kPartitions[] = {
    {"partp8x8", "p8x8"}, {"partp4x4", "p4x4"}, {"partb8x8", "b8x8"}, {"parti8x8", "i8x8"}, {"parti4x4", "i4x4"},
};

struct FlagToken {
    char sign;  // '+' or '-'; a leading member without a sign counts as '+'
    std::string member;
};

// Example: "loop-chroma+x" gives +loop, -chroma and +x. An empty member between two signs is
// dropped, so in "+-loop" the later sign wins.
std::vector<FlagToken> SplitFlags(const std::string& value)
{
    std::vector<FlagToken> tokens;
    FlagToken current{'+', {}};
    for (char c : value) {
        if (c == '+' || c == '-') {
            if (!current.member.empty())
                tokens.push_back(current);
            current = {c, {}};
        } else {
            current.member += c;
        }
    }
    if (!current.member.empty())
        tokens.push_back(current);
    return tokens;
}

bool IsInteger(const std::string& text)
{
    // An empty text or a lone sign leaves no digit to read and yields false.
    size_t i = text[0] == '-' || text[0] == '+' ? 1 : 0;
    if (i >= text.size())
        return false;
    for (; i < text.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(text[i])))
            return false;
    return true;
}

std::vector<PresetAssignment> MapPartitions(const std::string& value)
{
    // Members not named stay off. A later token for the same member overrides an earlier one, so
    // "+parti4x4+partp8x8-partp8x8" gives "i4x4".
    bool chosen[std::size(kPartitions)] = {};
    for (const FlagToken& token : SplitFlags(value)) {
        size_t p = 0;
        while (p < std::size(kPartitions) && token.member != kPartitions[p].member)
            ++p;
        if (p == std::size(kPartitions))
            return {{Kind::Invalid, "partitions", token.member}};
        chosen[p] = token.sign == '+';
    }
    std::string list;
    for (size_t p = 0; p < std::size(kPartitions); ++p)
        if (chosen[p])
            list += (list.empty() ? "" : ",") + std::string(kPartitions[p].name);
    return {{Kind::EncoderOption, "partitions", list.empty() ? "none" : list}};
}

std::vector<PresetAssignment> MapFlagMembers(const FlagKey& flagKey, const std::string& value)
{
    std::vector<PresetAssignment> result;
    std::string rest;
    for (const FlagToken& token : SplitFlags(value)) {
        const MemberRule* rule = nullptr;
        // Rules match on both the flag key and the member; if several match, the last one is kept.
        for (const MemberRule& candidate : kMemberRules)
            if (std::strcmp(candidate.key, flagKey.key) == 0 && token.member == candidate.member)
                rule = &candidate;
        if (!rule) {
            // Unmatched members keep their sign, so rest stays a valid flag string, e.g.
            // "+foo-bar".
            rest += token.sign + token.member;
            continue;
        }
        // The dropped entry records which key and signed member were dropped, e.g. "flags2 +brdo".
        if (rule->kind == Kind::Dropped)
            result.push_back({Kind::Dropped, std::string(flagKey.key) + " " + token.sign + token.member, ""});
        else
            result.push_back({rule->kind, rule->target, token.sign == '+' ? rule->onValue : rule->offValue});
    }
    // The generic assignment goes first, so member-specific assignments come after it.
    if (flagKey.wholeToGeneric)
        result.insert(result.begin(), {Kind::Generic, flagKey.key, value});
    else if (!rest.empty())
        result.insert(result.begin(), {Kind::Generic, flagKey.key, rest});
    return result;
}

}  // namespace

std::optional<std::vector<PresetAssignment>> MapLegacyX264Key(const std::string& key, const std::string& value)
{
    // The first matching table returns, so a key appears in at most one mapping.
    for (const RenamedKey& renamed : kRenamedKeys)
        if (key == renamed.key)
            return std::vector<PresetAssignment>{{Kind::EncoderOption, renamed.option, value}};
    for (const ParamKey& param : kParamKeys)
        if (key == param.key) {
            if (!IsInteger(value))
                return std::vector<PresetAssignment>{{Kind::Invalid, key, value}};
            return std::vector<PresetAssignment>{{Kind::Generic, key, value}, {Kind::X264Param, param.param, value}};
        }
    for (const char* dropped : kDroppedKeys)
        if (key == dropped)
            return std::vector<PresetAssignment>{{Kind::Dropped, key, value}};
    if (key == "partitions")
        return MapPartitions(value);
    for (const FlagKey& flagKey : kFlagKeys)
        if (key == flagKey.key)
            return MapFlagMembers(flagKey, value);
    // Keys with no mapping are left to the caller.
    return std::nullopt;
}

}  // namespace vantrel
