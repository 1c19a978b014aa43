// A short, stable name for a long text: 64-bit FNV-1a as 16 hex digits, for file names that must
// stay the same for the same text (record files, shortened result names, claim side files).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace vantrel {

inline std::string NameHash(std::string_view text)
{
    uint64_t hash = 14695981039346656037ull;
    for (const unsigned char byte : text)
        hash = (hash ^ byte) * 1099511628211ull;
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
    return digits;
}

}  // namespace vantrel
