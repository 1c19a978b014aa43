// Local date-times (days since 1899-12-30, as the application shows them) and a whole-file reader.
#pragma once

#include "media/AVPtr.h"

#include <cstdint>
#include <string>

namespace vantrel {

// Seconds since 1970-01-01 UTC to a local date-time in days since 1899-12-30. The local offset
// is the system's standard time-zone offset; daylight saving is not applied.
double UnixToLocalDateTime(int64_t seconds);
// The inverse, rounded to the nearest second.
int64_t LocalDateTimeToUnix(double localDateTime);
// "yyyy-mm-dd hh:nn:ss" of a local date-time.
std::string LocalDateTimeText(double localDateTime);

struct WholeFile {
    AVBufferPtr data;  // the contents followed by one zero byte
    size_t size = 0;   // bytes read + 1 for the terminating zero
    int result = 0;    // 0, -1 (cannot open) or -12 (no memory)
};

WholeFile ReadWholeFile(const std::string& fileName);

}  // namespace vantrel
