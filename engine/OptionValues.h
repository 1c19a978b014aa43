// Value syntaxes of the option language: integers, numbers, booleans, times, tags, sizes, matrices.
//
// Every parser raises FFmpegException with a text that names the option and the offending
// value, so a failing option reads the same wherever it came from (CLI, profile, preset).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vantrel {

// False only for exactly "0"; any other text, even an empty one, is true.
bool ParseBoolValue(const std::string& value);
// Decimal integers, optionally signed, surrounding blanks allowed; nothing else.
int ParseIntValue(const std::string& name, const std::string& value);
int64_t ParseInt64Value(const std::string& name, const std::string& value);
// Decimal number with "." as the separator, whatever the process locale says.
double ParseFloatValue(const std::string& name, const std::string& value);
// The same, but a malformed text gives `fallback` instead of failing.
int ParseIntOr(const std::string& value, int fallback);
double ParseFloatOr(const std::string& value, double fallback);
// The library's time parser; microseconds.
int64_t ParseTimeValue(const std::string& name, const std::string& value, bool isDuration);

// C integer syntax (decimal, 0x hexadecimal, leading-0 octal) at `p`; one separator character
// after the number is skipped.
int ReadCNumber(const char*& p);

// Exactly four bytes, the first in the lowest byte; throws `message` otherwise.
uint32_t ParseCodecTag(const std::string& value, const char* message);

// An abbreviation of the library's size table, or leading width, one separator, height.
// Returns false when neither reading gives positive numbers.
bool ParseFrameSize(const std::string& value, int& width, int& height);

// "W:H" (integers) or a decimal; 0 when neither reads.
double ParseAspectValue(const std::string& value);

// 64 coefficients separated by ",".
std::array<uint16_t, 64> ParseMatrixValue(const std::string& name, const std::string& value);

std::string TrimText(const std::string& text);

// The words of a "vhook" value: split at "|" when there is one, else at blanks; empty words
// are skipped, at most 254 are kept.
std::vector<std::string> SplitHookArguments(const std::string& value);

}  // namespace vantrel
