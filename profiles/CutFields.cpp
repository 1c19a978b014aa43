#include "profiles/CutFields.h"

#include <algorithm>

namespace vantrel {
namespace {

constexpr char32_t kBackspace = 8;
constexpr char32_t kEnter = 13;

// Field values above this saturate: larger numbers are past any source anyway, and the
// saturation keeps hours x 3 600 000 inside 64 bits.
constexpr int64_t kFieldValueLimit = 1'000'000'000'000;

std::string TwoDigits(int64_t value)
{
    std::string text = std::to_string(value);
    return text.size() < 2 ? "0" + text : text;
}

// The value of a field of digits; empty when it holds anything else (text pasted in).
std::optional<int64_t> FieldValue(const std::string& text)
{
    int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = std::min(value * 10 + (c - '0'), kFieldValueLimit);
    }
    return value;
}

}  // namespace

bool TimeFieldAcceptsKey(char32_t key)
{
    return (key >= U'0' && key <= U'9') || key == kBackspace || key == kEnter;
}

void TCutFields::ProposeWholeSource(std::optional<int64_t> durationMicroseconds)
{
    for (TimeField field : {TimeField::StartHours, TimeField::StartMinutes, TimeField::StartSeconds})
        SetField(field, "00");
    // A source the probe could not open, or one without a known length, proposes nothing and
    // leaves no stale length from an earlier file behind.
    if (!durationMicroseconds || *durationMicroseconds < 0) {
        m_sourceDuration.reset();
        for (TimeField field : {TimeField::StopHours, TimeField::StopMinutes, TimeField::StopSeconds})
            SetField(field, "");
        return;
    }
    const int64_t seconds = *durationMicroseconds / 1'000'000;
    m_sourceDuration = seconds;
    SetField(TimeField::StopHours, TwoDigits(seconds / 3600));
    SetField(TimeField::StopMinutes, TwoDigits(seconds % 3600 / 60));
    SetField(TimeField::StopSeconds, TwoDigits(seconds % 60));
}

TCutCheck TCutFields::Check()
{
    if (!AllowChecked)
        return TNoCut{};
    for (std::string& field : m_fields) {
        if (field.empty())
            field = "00";
    }
    std::array<int64_t, TimeFieldCount> values{};
    for (int i = 0; i < TimeFieldCount; ++i) {
        const std::optional<int64_t> value = FieldValue(m_fields[i]);
        if (!value)
            return TCutRefused{DigitsOnlyMessage};
        values[i] = *value;
    }
    const int64_t startMs = (values[0] * 3600 + values[1] * 60 + values[2]) * 1000;
    const int64_t stopMs = (values[3] * 3600 + values[4] * 60 + values[5]) * 1000;
    if (m_sourceDuration && stopMs > *m_sourceDuration * 1000)
        return TCutRefused{StopAfterEndMessage};
    if (stopMs <= startMs)
        return TCutRefused{StartNotBeforeStopMessage};
    return TCut{startMs, stopMs - startMs};
}

}  // namespace vantrel
