// The cut group "分割截取视频": its check box, six time fields, their key filter and the cut checks.
#pragma once

#include "profiles/UiText.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace vantrel {

enum class TimeField { StartHours, StartMinutes, StartSeconds, StopHours, StopMinutes, StopSeconds };
inline constexpr int TimeFieldCount = 6;

inline constexpr std::string_view DigitsOnlyMessage = UI_TEXT("对不起，这里只能输入数字！");
inline constexpr std::string_view StopAfterEndMessage = UI_TEXT("截取时间设置错误，不允许停止时间大于时间长度！");
inline constexpr std::string_view StartNotBeforeStopMessage =
    UI_TEXT("截取时间设置错误，不允许起始时间大于等于停止时间！");

// A time field accepts the digits, Backspace and Enter; any other key is refused with
// DigitsOnlyMessage.
bool TimeFieldAcceptsKey(char32_t key);

// The outcome of the cut checks.
struct TNoCut {};
struct TCut {
    int64_t StartMs;
    int64_t LengthMs;
};
struct TCutRefused {
    std::string_view Message;
};
using TCutCheck = std::variant<TNoCut, TCut, TCutRefused>;

class TCutFields {
public:
    // "允许截取视频": checked enables the six fields. The main window unchecks it before each
    // add and disables it for batches.
    bool AllowChecked = false;
    bool AllowEnabled = true;
    bool FieldsEnabled() const { return AllowChecked; }

    const std::string& Field(TimeField field) const { return m_fields[static_cast<int>(field)]; }
    void SetField(TimeField field, std::string text) { m_fields[static_cast<int>(field)] = std::move(text); }

    // After the duration probe: start "00", "00", "00", stop = the whole source as two-digit
    // hours, minutes and seconds. Without a duration the stop fields are left empty.
    void ProposeWholeSource(std::optional<int64_t> durationMicroseconds);
    // The source's length in whole seconds, when the probe found one.
    std::optional<int64_t> SourceDuration() const { return m_sourceDuration; }

    // Run by the confirmation: without the check box there is no cut; with it, empty fields
    // become "00" and the times are checked against each other and the source's length.
    TCutCheck Check();

private:
    std::array<std::string, TimeFieldCount> m_fields;
    std::optional<int64_t> m_sourceDuration;
};

}  // namespace vantrel
