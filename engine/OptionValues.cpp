/*
 * Converts option text into typed values and raises FFmpegException on bad input. The integer and
 * decimal parsers all go through ParseWhole, which trims the text and then requires
 * std::from_chars to consume all of it, so the result does not depend on the process locale. The
 * "Or" variants return a fallback instead of throwing. The other readers handle microsecond times
 * through av_parse_time, C-style numbers read in place through a moving pointer, four-byte tags,
 * frame sizes, aspect ratios, 64-entry matrices and hook argument words. ParseAspectValue and
 * ParseMatrixValue are built on the primitive parsers.
 */
#include "engine/OptionValues.h"

#include "base/Format.h"
#include "engine/FFmpegException.h"

extern "C" {
#include <libavutil/parseutils.h>
}

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <cstring>

namespace vantrel {
namespace {

// Only space, tab, CR and LF count, unlike TrimText, which strips every byte up to ' '.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Parses the whole (trimmed) text as a T; a leading "+" is accepted like a leading "-".
template <typename T>
bool ParseWhole(const std::string& text, T& result)
{
    const std::string trimmed = TrimText(text);
    const char* first = trimmed.data();
    const char* last = first + trimmed.size();
    // std::from_chars rejects a leading "+", so one is dropped first, but only when a character
    // other than "-" follows. "+12" reads 12, while "+" alone and "+-5" fail.
    if (first != last && *first == '+' && last - first > 1 && first[1] != '-')
        ++first;
    if (first == last)
        return false;
    const auto [end, error] = std::from_chars(first, last, result);
    // end == last rejects trailing text such as "12abc". An out-of-range number gives
    // result_out_of_range and also fails.
    return error == std::errc() && end == last;
}

// Marked [[noreturn]] so callers need no return after calling it.
[[noreturn]] void ThrowNotInteger(const std::string& name, const std::string& value)
{
    throw FFmpegException("'" + value + "' is not a valid integer value for option " + name);
}

}  // namespace

// Bytes are compared as unsigned, so control characters and spaces are stripped but bytes from
// 0x80 upward are kept.
std::string TrimText(const std::string& text)
{
    size_t begin = 0, end = text.size();
    while (begin < end && static_cast<unsigned char>(text[begin]) <= ' ')
        ++begin;
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= ' ')
        --end;
    return text.substr(begin, end - begin);
}

bool ParseBoolValue(const std::string& value) { return value != "0"; }

int ParseIntValue(const std::string& name, const std::string& value)
{
    int result = 0;
    if (!ParseWhole(value, result))
        ThrowNotInteger(name, value);
    return result;
}

int64_t ParseInt64Value(const std::string& name, const std::string& value)
{
    int64_t result = 0;
    if (!ParseWhole(value, result))
        ThrowNotInteger(name, value);
    return result;
}

double ParseFloatValue(const std::string& name, const std::string& value)
{
    double result = 0;
    if (!ParseWhole(value, result))
        throw FFmpegException("'" + value + "' is not a valid floating point value for option " + name);
    return result;
}

int ParseIntOr(const std::string& value, int fallback)
{
    int result = 0;
    return ParseWhole(value, result) ? result : fallback;
}

double ParseFloatOr(const std::string& value, double fallback)
{
    double result = 0;
    return ParseWhole(value, result) ? result : fallback;
}

// isDuration selects the duration syntax (for example "90" or "1:30") or the date syntax; either
// way the result is in microseconds.
int64_t ParseTimeValue(const std::string& name, const std::string& value, bool isDuration)
{
    int64_t result = 0;
    if (av_parse_time(&result, value.c_str(), isDuration) < 0)
        throw FFmpegException(Format("Invalid %s specification for %s: %s", isDuration ? "duration" : "date",
                                     name.c_str(), value.c_str()));
    return result;
}

// strtol with base 0 accepts decimal, 0x hexadecimal and leading-0 octal. For "0x10:2" it returns
// 16 and leaves p at "2". With no digits it returns 0 and still skips one character.
int ReadCNumber(const char*& p)
{
    char* end = nullptr;
    const long number = std::strtol(p, &end, 0);
    // The skip happens only when not at the terminator, so p never moves past the end of the
    // string.
    p = *end ? end + 1 : end;
    // The long result is narrowed to int without a range check.
    return static_cast<int>(number);
}

uint32_t ParseCodecTag(const std::string& value, const char* message)
{
    if (value.size() != 4)
        throw FFmpegException(message);
    const auto byte = [&](int i) { return static_cast<uint32_t>(static_cast<unsigned char>(value[i])); };
    // The first character goes in the lowest byte: for "abcd", 'a' is bits 0 to 7 and 'd' is bits
    // 24 to 31.
    return byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
}

bool ParseFrameSize(const std::string& value, int& width, int& height)
{
    // If the library parses the size, its result is final: non-positive numbers return false
    // without trying the fallback.
    if (av_parse_video_size(&width, &height, value.c_str()) >= 0)
        return width > 0 && height > 0;
    // Texts such as "320*240 (for every firmware)": width, one separator, height, the rest ignored.
    const char* p = value.c_str();
    auto readDecimal = [&p]() {
        long long number = 0;
        bool any = false;
        while (std::isdigit(static_cast<unsigned char>(*p))) {
            // Capping at 2^31 keeps long digit runs from overflowing, and the result is then
            // clamped to INT_MAX.
            number = std::min(number * 10 + (*p++ - '0'), 1LL << 31);
            any = true;
        }
        return any ? static_cast<int>(std::min(number, 0x7fffffffLL)) : 0;
    };
    width = readDecimal();
    if (*p)
        ++p;
    height = readDecimal();
    return width > 0 && height > 0;
}

// "16:9" gives 16/9, about 1.778. If the height is 0 or unreadable, the whole text is tried as a
// decimal: "1.85" gives 1.85, and "16:0" gives 0.
double ParseAspectValue(const std::string& value)
{
    const size_t colon = value.find(':');
    if (colon != std::string::npos) {
        const int x = ParseIntOr(value.substr(0, colon), 0);
        const int y = ParseIntOr(value.substr(colon + 1), 0);
        if (y > 0)
            return static_cast<double>(x) / y;
    }
    return ParseFloatOr(value, 0);
}

std::array<uint16_t, 64> ParseMatrixValue(const std::string& name, const std::string& value)
{
    std::array<uint16_t, 64> matrix{};
    size_t start = 0;
    for (int i = 0;; ++i) {
        const size_t comma = value.find(',', start);
        // When comma is npos on the 64th coefficient, the substring runs to the end of the text.
        // Text after a comma that follows the 64th coefficient is not read.
        matrix[i] = static_cast<uint16_t>(ParseIntValue(name, value.substr(start, comma - start)));
        if (i == 63)
            break;
        // Fewer than 64 coefficients throw, naming the index of the last one read.
        if (comma == std::string::npos)
            throw FFmpegException(Format("Syntax error in matrix \"%s\" at coeff %d", value.c_str(), i));
        start = comma + 1;
    }
    return matrix;
}

std::vector<std::string> SplitHookArguments(const std::string& value)
{
    // The mode is decided once for the whole text: "a|b c" gives ["a", "b c"], while "a  b" gives
    // ["a", "b"].
    const bool byBar = value.find('|') != std::string::npos;
    std::vector<std::string> words;
    std::string word;
    auto flush = [&] {
        // Empty words are dropped; once 254 words are kept, later ones are dropped too.
        if (!word.empty() && words.size() < 254)
            words.push_back(word);
        word.clear();
    };
    for (char c : value) {
        if (byBar ? c == '|' : IsBlank(c))
            flush();
        else
            word += c;
    }
    flush();
    return words;
}

}  // namespace vantrel
