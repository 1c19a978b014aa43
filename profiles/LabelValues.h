// What the chosen item texts of the settings dialog's boxes stand for in TOutputSettings.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vantrel {

// "立体声" -> "2", "单声道" -> "1"; empty for any other text.
std::string ChannelsValue(std::string_view item);
// "自动音频采样率" -> "AUTO"; any other item is the rate itself.
std::string SampleRateValue(std::string_view item);
// kbit/s item -> bit/s: "128" -> 128000, "12.2" -> 12200; "自动音频比特率" -> BitrateAutomatic.
// A text that is no number also gives BitrateAutomatic.
int32_t AudioBitrateValue(std::string_view item);
// "保持原分辨率" and "无" -> empty (keep the source's); any other item is the size text itself.
std::string FrameSizeValue(std::string_view item);
// "保持原帧速率" and "无" -> empty; any other item is the rate text itself.
std::string FrameRateValue(std::string_view item);
// "普通视频4:3模式" -> "4:3", "宽屏视频16:9模式" -> "16:9"; empty for "无" and any other text.
std::string AspectValue(std::string_view item);
// The number before "kbps" x 1000: "192 kbps (超低质量)" -> 192000; "无" -> BitrateNotGiven,
// as is a text without a number.
int32_t VideoBitrateValue(std::string_view item);
// The volume on the 256 = unchanged scale ("音量增加1倍" -> "512"); "256" for any other text.
std::string VolumeValue(std::string_view item);

}  // namespace vantrel
