/*
 * Converts between Unix seconds and local date-times counted in days since 1899-12-30, formats
 * such a date-time as text, and reads a whole file into a zero-terminated library buffer.
 */
#include "media/MyUtils.h"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace vantrel {
namespace {

constexpr double kUnixEpochInDays = 25569.0;  // 1970-01-01 counted from 1899-12-30

double LocalOffsetDays()
{
    tzset();
    // Negated because `timezone` counts westward: a zone one hour east of UTC has timezone -3600,
    // giving +3600 / 86400, about 0.0417 days.
    return -static_cast<double>(timezone) / 86400.0;  // `timezone` is seconds west of UTC
}

}  // namespace

double UnixToLocalDateTime(int64_t seconds)
{
    // For example 86400 seconds (one day after the epoch) with a UTC zone gives 1 + 25569 = 25570.
    return static_cast<double>(seconds) / 86400.0 + kUnixEpochInDays + LocalOffsetDays();
}

int64_t LocalDateTimeToUnix(double localDateTime)
{
    return std::llround((localDateTime - kUnixEpochInDays - LocalOffsetDays()) * 86400.0);
}

std::string LocalDateTimeText(double localDateTime)
{
    // The date-time is already local: format it as if it were UTC.
    const int64_t secondsLocal = std::llround((localDateTime - kUnixEpochInDays) * 86400.0);
    const time_t t = static_cast<time_t>(secondsLocal);
    tm parts{};
    gmtime_r(&t, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
    return text;
}

WholeFile ReadWholeFile(const std::string& fileName)
{
    WholeFile file;
    std::FILE* stream = std::fopen(fileName.c_str(), "rb");
    if (!stream) {
        file.result = -1;
        return file;
    }
    std::fseek(stream, 0, SEEK_END);
    const long size = std::ftell(stream);
    std::fseek(stream, 0, SEEK_SET);
    if (size < 0) {
        std::fclose(stream);
        file.result = -1;
        return file;
    }
    // One byte more than the size for the terminating zero, so an empty file still gets a one-byte
    // buffer holding just 0.
    file.data.reset(static_cast<uint8_t*>(av_malloc(static_cast<size_t>(size) + 1)));
    if (!file.data) {
        std::fclose(stream);
        file.result = -12;
        return file;
    }
    const size_t read = std::fread(file.data.get(), 1, static_cast<size_t>(size), stream);
    std::fclose(stream);
    file.data[read] = 0;
    // Counted from what fread returned rather than from ftell, so a short read gives a smaller
    // size while result stays 0.
    file.size = read + 1;
    return file;
}

}  // namespace vantrel
