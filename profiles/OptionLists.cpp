/*
 * Defines every option list the settings dialog can put into a box, each a static array of item
 * texts wrapped in a TOptionList with its short name. These texts are what the LabelValues
 * converters and FrameSizeDimensions receive, so their shapes matter: bit-rate items start with a
 * number before "kbps", and frame sizes start with "width*height". The keep-original, automatic
 * and "无" items map to empty, "AUTO" or a sentinel. AllOptionLists exposes all lists in one fixed
 * order, and everything here is constexpr and never changes at run time.
 */
#include "profiles/OptionLists.h"

#include "profiles/UiText.h"

namespace vantrel {
namespace lists {
namespace {

// Position matters: VolumeValue maps an item to kVolumeByItem by its index. Inserting, removing or
// reordering items here needs the same change there, and index 10 is VolumeDefaultIndex, the
// unchanged item.
constexpr std::string_view kVItems[] = {
    UI_TEXT("无声音"), UI_TEXT("音量降低90%"), UI_TEXT("音量降低80%"), UI_TEXT("音量降低70%"), UI_TEXT("音量降低60%"),
    UI_TEXT("音量降低50%"), UI_TEXT("音量降低40%"), UI_TEXT("音量降低30%"), UI_TEXT("音量降低20%"), UI_TEXT("音量降低10%"),
    UI_TEXT("音量保持不变"), UI_TEXT("音量增加10%"), UI_TEXT("音量增加20%"), UI_TEXT("音量增加30%"), UI_TEXT("音量增加40%"),
    UI_TEXT("音量增加50%"), UI_TEXT("音量增加60%"), UI_TEXT("音量增加70%"), UI_TEXT("音量增加80%"), UI_TEXT("音量增加90%"),
    UI_TEXT("音量增加1倍"), UI_TEXT("音量增加1.5倍"), UI_TEXT("音量增加2倍"), UI_TEXT("音量增加3倍"), UI_TEXT("音量增加4倍"),
    UI_TEXT("音量增加5倍"), UI_TEXT("音量增加6倍"), UI_TEXT("音量增加7倍"),
};
// Each item here begins with its kbit/s number and " kbps". VideoBitrateValue reads only the text
// before "kbps", so the quality note after it does not affect the stored value. Example: the first
// item gives 128000 bit/s.
constexpr std::string_view kB1Items[] = {
    UI_TEXT("128 kbps(超低质量)"), UI_TEXT("288 kbps(低质量)"), UI_TEXT("528 kbps(中等质量)"), UI_TEXT("816 kbps(高质量)"),
    UI_TEXT("1200 kbps(很高质量)"), UI_TEXT("1600 kbps(极高质量)"), UI_TEXT("1800 kbps(极高质量)"), UI_TEXT("2000 kbps(极高质量)"),
};
constexpr std::string_view kB2Items[] = {
    UI_TEXT("216 kbps(超低质量)"), UI_TEXT("384 kbps(低质量)"), UI_TEXT("512 kbps(中等质量)"), UI_TEXT("768 kbps(高质量)"),
    UI_TEXT("1500 kbps(很高质量)"),
};
constexpr std::string_view kB3Items[] = {
    UI_TEXT("216 kbps(超低质量)"), UI_TEXT("384 kbps(低质量)"), UI_TEXT("512 kbps(中等质量)"), UI_TEXT("768 kbps(高质量)"),
    UI_TEXT("1000 kbps(很高质量)"), UI_TEXT("1200 kbps(很高质量)"), UI_TEXT("1400 kbps(很高质量)"), UI_TEXT("1500 kbps(很高质量)"),
    UI_TEXT("1600 kbps(极高质量)"), UI_TEXT("1800 kbps(极高质量)"), UI_TEXT("2000 kbps(极高质量)"), UI_TEXT("2500 kbps(极高质量)"),
};
// Items up to 1500 put a space before the note and those from 1800 on do not; both forms give the
// same number, because blanks around it are trimmed.
constexpr std::string_view kB4Items[] = {
    UI_TEXT("192 kbps (超低质量)"), UI_TEXT("384 kbps (低质量)"), UI_TEXT("600 kbps (中等质量)"), UI_TEXT("768 kbps (高质量)"),
    UI_TEXT("1000 kbps (很高质量)"), UI_TEXT("1200 kbps (很高质量)"), UI_TEXT("1500 kbps (很高质量)"), UI_TEXT("1800 kbps(极高质量)"),
    UI_TEXT("2000 kbps(极高质量)"),
};
constexpr std::string_view kB5Items[] = {
    UI_TEXT("192 kbps (超低质量)"), UI_TEXT("384 kbps (低质量)"), UI_TEXT("528 kbps (中等质量)"), UI_TEXT("600 kbps (中等质量)"),
    UI_TEXT("768 kbps (高质量)"), UI_TEXT("816 kbps (高质量)"), UI_TEXT("1000 kbps (很高质量)"), UI_TEXT("1200 kbps (很高质量)"),
    UI_TEXT("1500 kbps (很高质量)"), UI_TEXT("1800 kbps(极高质量)"), UI_TEXT("2000 kbps(极高质量)"),
};
// The notes are labels only, and several items share one note; the stored rate comes from the
// number alone, e.g. the 3000 kbps item gives 3000000 bit/s.
constexpr std::string_view kB6Items[] = {
    UI_TEXT("128 kbps(超低质量)"), UI_TEXT("288 kbps(低质量)"), UI_TEXT("528 kbps(低质量)"), UI_TEXT("816 kbps(低质量)"),
    UI_TEXT("1200 kbps(一般质量)"), UI_TEXT("1600 kbps(一般质量)"), UI_TEXT("1800 kbps(一般质量)"), UI_TEXT("2000 kbps(中等质量)"),
    UI_TEXT("3000 kbps(高质量)"), UI_TEXT("4000 kbps(高质量)"), UI_TEXT("5000 kbps(极高质量)"), UI_TEXT("6000 kbps(极高质量)"),
    UI_TEXT("7000 kbps(极高质量)"), UI_TEXT("8000 kbps(极高质量)"), UI_TEXT("9000 kbps(极高质量)"),
};
constexpr std::string_view kB7Items[] = {
    UI_TEXT("128 kbps(超低质量)"), UI_TEXT("288 kbps(低质量)"), UI_TEXT("528 kbps(中等质量)"), UI_TEXT("816 kbps(高质量)"),
    UI_TEXT("1000 kbps(高质量)"), UI_TEXT("1200 kbps(很高质量)"), UI_TEXT("1600 kbps(极高质量)"), UI_TEXT("1800 kbps(极高质量)"),
    UI_TEXT("2000 kbps(极高质量)"), UI_TEXT("2500 kbps(极高质量)"), UI_TEXT("3000 kbps(极高质量)"),
};
constexpr std::string_view kB8Items[] = {
    UI_TEXT("192 kbps (超低质量)"), UI_TEXT("384 kbps (低质量)"), UI_TEXT("528 kbps (中等质量)"), UI_TEXT("600 kbps (中等质量)"),
    UI_TEXT("768 kbps (高质量)"), UI_TEXT("816 kbps (高质量)"), UI_TEXT("1000 kbps (很高质量)"), UI_TEXT("1200 kbps (很高质量)"),
    UI_TEXT("1500 kbps (很高质量)"), UI_TEXT("1800 kbps(极高质量)"), UI_TEXT("2000 kbps(极高质量)"), UI_TEXT("2500 kbps(极高质量)"),
    UI_TEXT("3000 kbps(极高质量)"),
};
constexpr std::string_view kB9Items[] = {
    UI_TEXT("768 kbps (高质量)"), UI_TEXT("816 kbps (高质量)"), UI_TEXT("1000 kbps (很高质量)"), UI_TEXT("1200 kbps (很高质量)"),
    UI_TEXT("1500 kbps (很高质量)"), UI_TEXT("1800 kbps(极高质量)"), UI_TEXT("2000 kbps(极高质量)"), UI_TEXT("2500 kbps(极高质量)"),
    UI_TEXT("3000 kbps(极高质量)"), UI_TEXT("3500 kbps(极高质量)"),
};
constexpr std::string_view kB10Items[] = {
    UI_TEXT("128 kbps(超低质量)"), UI_TEXT("288 kbps(低质量)"), UI_TEXT("528 kbps(中等质量)"), UI_TEXT("816 kbps(高质量)"),
    UI_TEXT("1200 kbps(很高质量)"), UI_TEXT("1600 kbps(极高质量)"), UI_TEXT("1800 kbps(极高质量)"), UI_TEXT("2000 kbps(极高质量)"),
    UI_TEXT("2500 kbps(极高质量)"), UI_TEXT("3000 kbps(极高质量)"),
};
constexpr std::string_view kB11Items[] = {
    UI_TEXT("192 kbps (超低质量)"), UI_TEXT("384 kbps (低质量)"), UI_TEXT("528 kbps (中等质量)"), UI_TEXT("600 kbps (中等质量)"),
    UI_TEXT("768 kbps (高质量)"), UI_TEXT("816 kbps (高质量)"), UI_TEXT("1000 kbps (很高质量)"), UI_TEXT("1200 kbps (很高质量)"),
    UI_TEXT("1500 kbps (很高质量)"), UI_TEXT("1800 kbps(极高质量)"), UI_TEXT("2000 kbps(极高质量)"), UI_TEXT("2500 kbps(极高质量)"),
    UI_TEXT("3000 kbps(极高质量)"), UI_TEXT("3500 kbps(极高质量)"),
};
constexpr std::string_view kB12Items[] = {
    UI_TEXT("128 kbps(超低质量)"), UI_TEXT("288 kbps(低质量)"), UI_TEXT("528 kbps(中等质量)"), UI_TEXT("816 kbps(高质量)"),
    UI_TEXT("1000 kbps(高质量)"), UI_TEXT("1200 kbps(很高质量)"), UI_TEXT("1600 kbps(极高质量)"), UI_TEXT("1800 kbps(极高质量)"),
    UI_TEXT("2000 kbps(极高质量)"), UI_TEXT("2500 kbps(极高质量)"), UI_TEXT("3000 kbps(极高质量)"), UI_TEXT("3500 kbps(极高质量)"),
    UI_TEXT("4000 kbps(极高质量)"),
};
// A one-item list. VideoBitrateValue finds no "kbps" in this item and returns BitrateNotGiven, so
// a format offering it stores no video bitrate.
constexpr std::string_view kB13Items[] = {
    UI_TEXT("无"),
};
constexpr std::string_view kB14Items[] = {
    UI_TEXT("128 kbps(超低质量)"), UI_TEXT("288 kbps(低质量)"), UI_TEXT("528 kbps(中等质量)"), UI_TEXT("816 kbps(高质量)"),
    UI_TEXT("1000 kbps(高质量)"), UI_TEXT("1200 kbps(很高质量)"), UI_TEXT("1600 kbps(极高质量)"), UI_TEXT("1800 kbps(极高质量)"),
    UI_TEXT("2000 kbps(极高质量)"),
};
// Plain literals without notes that parse like the other bit-rate items, e.g. "8 kbps" gives 8000.
// Values must stay whole numbers, because VideoBitrateValue rejects a decimal point.
constexpr std::string_view kB15Items[] = {
    "8 kbps", "16 kbps", "24 kbps", "32 kbps", "48 kbps", "56 kbps", "64 kbps", "80 kbps",
    "96 kbps", "128 kbps", "160 kbps", "192 kbps", "256 kbps", "320 kbps", "384 kbps",
};
constexpr std::string_view kB16Items[] = {
    UI_TEXT("216 kbps(超低质量)"), UI_TEXT("384 kbps(低质量)"), UI_TEXT("512 kbps(中等质量)"), UI_TEXT("768 kbps(高质量)"),
    UI_TEXT("1200 kbps(高质量)"), UI_TEXT("1500 kbps(很高质量)"), UI_TEXT("1800 kbps(很高质量)"),
};
constexpr std::string_view kB17Items[] = {
    UI_TEXT("192 kbps (超低质量)"), UI_TEXT("384 kbps (低质量)"), UI_TEXT("600 kbps (中等质量)"), UI_TEXT("768 kbps (高质量)"),
    UI_TEXT("1000 kbps (很高质量)"), UI_TEXT("1200 kbps (很高质量)"), UI_TEXT("1500 kbps (很高质量)"), UI_TEXT("1800 kbps(极高质量)"),
    UI_TEXT("2000 kbps(极高质量)"), UI_TEXT("2500 kbps(极高质量)"), UI_TEXT("3000 kbps(极高质量)"),
};
// The first item maps through FrameSizeValue to an empty FrameSize, keeping the source's size.
// Every other item is stored as its own text, which FrameSizeDimensions reads as width and height,
// e.g. "176*144" as 176 by 144.
constexpr std::string_view kS1Items[] = {
    UI_TEXT("保持原分辨率"), "176*144", "240*176", "320*240", "352*240", "352*288", "384*288", "480*480",
    "480*576", "640*368", "640*480", "704*480", "704*576", "720*480", "720*576", "1280*720",
};
// The note after the size is stored with it, since FrameSizeValue copies the item whole.
// FrameSizeDimensions ignores everything after the height, so "480*272  (...)" with two spaces
// still gives 480 by 272.
constexpr std::string_view kS2Items[] = {
    UI_TEXT("320*240 (PSP所有固件版本适用)"), UI_TEXT("368*208 (PSP 2.0或更高固件版本适用)"),
    UI_TEXT("480*272  (PSP 3.03或更高固件版本适用)"), UI_TEXT("720*480  (PSP 3.4或更高固件版本适用)"),
};
constexpr std::string_view kS3Items[] = {
    UI_TEXT("320*240 (PSP所有固件版本适用)"), UI_TEXT("368*208 (PSP 2.0或更高固件版本适用)"),
    UI_TEXT("480*272  (PSP 3.03或更高固件版本适用)"), UI_TEXT("640*480  (PSP 3.03或更高固件版本适用)"),
    UI_TEXT("720*480  (标清SD格式)"), UI_TEXT("1280*720  (高清晰HD格式)"), UI_TEXT("1920*1080  (高清晰HD格式)"),
};
constexpr std::string_view kS4Items[] = {
    "128*96", "176*144", "160*120", "320*240", "352*288", "368*208", "640*480",
};
// Like S1, with the keep-size first item, followed by explicit sizes up to 2560 by 1600.
constexpr std::string_view kS5Items[] = {
    UI_TEXT("保持原分辨率"), "176*144", "240*176", "320*240", "352*240", "352*288", "384*288", "480*480",
    "480*576", "640*368", "640*480", "704*480", "704*576", "720*480", "720*576", "1024*768",
    "1280*720", "1280*1024", "1600*1024", "1600*1200", "1920*1080", "1920*1200", "1920*1600",
    "2048*1536", "2560*1600",
};
constexpr std::string_view kS6Items[] = {
    UI_TEXT("保持原分辨率"), "1024*768", "1280*720", "1280*1024", "1600*1024", "1600*1200", "1920*1080",
    "1920*1200", "1920*1600", "2048*1536", "2560*1600", "2560*1600", "3656*2664", "4096*3112",
};
constexpr std::string_view kS7Items[] = {
    UI_TEXT("保持原分辨率"), "640*480", "704*480", "704*576", "720*480", "720*576", "1024*768", "1280*720",
    "1280*1024", "1600*1024", "1600*1200", "1920*1080", "1920*1200", "1920*1600", "2048*1536",
    "2560*1600",
};
constexpr std::string_view kS8Items[] = {
    UI_TEXT("保持原分辨率"), "1024*768", "1280*720", "1280*1024", "1600*1024", "1600*1200", "1920*1080",
    "1920*1200", "1920*1600", "2048*1536", "2560*1600",
};
// The lone "无" item makes FrameSizeValue store an empty FrameSize, as the keep-size item does.
constexpr std::string_view kS9Items[] = {
    UI_TEXT("无"),
};
constexpr std::string_view kS10Items[] = {
    UI_TEXT("保持原分辨率"), "176*144", "240*176", "320*240", "352*240", "352*288", "384*288", "480*480",
    "480*576", "640*368", "640*480", "704*480", "704*576", "720*480", "720*576", "1280*720",
    "1920*1080",
};
// Small sizes written as plain digits; each parses into width and height, e.g. "112*96" gives 112
// by 96.
constexpr std::string_view kS11Items[] = {
    "112*96", "128*96", "160*112", "160*120", "176*144", "192*144", "208*176", "220*176", "320*208",
    "320*224", "320*240",
};
constexpr std::string_view kS12Items[] = {
    "128*96", "176*144", "160*120", "320*240", "352*288", "368*208", "640*480", "720*480",
    "720*576", "800*600", "1024*768", "1280*720", "1280*1024", "1600*1024", "1600*1200",
    "1920*1080", "1920*1200", "1920*1600", "2048*1536", "2560*1600",
};
constexpr std::string_view kS13Items[] = {
    "640*480", "720*480", "720*576", "960*540", "1280*720",
};
constexpr std::string_view kS14Items[] = {
    UI_TEXT("保持原分辨率"), "128*96", "176*144", "160*120", "320*240", "352*288", "368*208", "480*320",
    "480*368", "512*384", "640*480", "704*480", "704*576", "720*480", "720*576", "1024*768",
    "1280*720", "1280*1024", "1600*1024", "1600*1200", "1920*1080", "1920*1200", "1920*1600",
    "2048*1536", "2560*1600",
};
constexpr std::string_view kS15Items[] = {
    "128*96", "176*144", "160*120", "320*240", "352*288", "368*208", "640*480", "720*480",
    "720*576", "1024*768", "1280*720", "1280*1024", "1600*1024", "1600*1200", "1920*1080",
    "1920*1200", "1920*1600", "2048*1536", "2560*1600",
};
constexpr std::string_view kS16Items[] = {
    "128*96", "176*144", "160*120", "320*240", "352*288", "368*208", "640*480", "720*480",
    "720*576", "800*600", "1024*768", "1280*720",
};
constexpr std::string_view kS17Items[] = {
    "128*96", "176*144", "352*288", "740*567",
};
// The first item maps through FrameRateValue to an empty FrameRate. Numeric items are stored as
// written, so "23.97" and "23.98" stay distinct texts.
constexpr std::string_view kR1Items[] = {
    UI_TEXT("保持原帧速率"), "10.00", "13.00", "15.00", "18.00", "20.00", "23.00", "23.97", "24.00", "25.00",
    "29.97", "30.00",
};
constexpr std::string_view kR2Items[] = {
    "15.00", "23.98", "29.97",
};
constexpr std::string_view kR3Items[] = {
    "20.00", "23.97", "23.98", "24.00", "25.00", "29.97", "30.00",
};
// Whole rates such as "10" and "24" are stored in that form; FrameRateValue does not rewrite them
// into R1's two-decimal form.
constexpr std::string_view kR4Items[] = {
    "10", "12", "15", "20", "23.98", "24", "25", "29.97", "30",
};
constexpr std::string_view kR5Items[] = {
    UI_TEXT("保持原帧速率"), "10.00", "13.00", "15.00", "18.00", "20.00", "23.00", "23.97", "24.00", "25.00",
    "30.00",
};
// The lone "无" item makes FrameRateValue store an empty FrameRate.
constexpr std::string_view kR6Items[] = {
    UI_TEXT("无"),
};
// Low whole rates, stored as written, e.g. "1" stays "1".
constexpr std::string_view kR7Items[] = {
    "1", "2", "3", "5", "10", "12", "15",
};
// Audio bit rates in kbit/s as plain numbers; AudioBitrateValue multiplies them by 1000 exactly,
// so "128" becomes 128000 bit/s.
constexpr std::string_view kA1Items[] = {
    "16", "24", "32", "40", "48", "56", "64", "80", "96", "112", "128", "144", "160", "192", "224",
    "256", "320",
};
constexpr std::string_view kA2Items[] = {
    "64", "96", "128",
};
constexpr std::string_view kA3Items[] = {
    "64", "96", "128", "144", "160", "192", "224", "256", "320",
};
// The only item is the automatic choice. It is not a number, so AudioBitrateValue returns
// BitrateAutomatic for it.
constexpr std::string_view kA4Items[] = {
    UI_TEXT("自动音频比特率"),
};
// Fractional kbit/s values go through the thousandths parser: "4.75" gives 4750 and "5.9" gives
// 5900 bit/s.
constexpr std::string_view kA5Items[] = {
    "4.75", "5.15", "5.9", "6.7", "7.4", "7.95", "10.2", "12.2",
};
constexpr std::string_view kA6Items[] = {
    "48", "56", "64", "80", "96", "112", "116", "128",
};
// Sample rates in Hz; SampleRateValue copies any item here unchanged into AudioSampleRate.
constexpr std::string_view kF1Items[] = {
    "11025", "16000", "22050", "32000", "44100", "48000",
};
constexpr std::string_view kF2Items[] = {
    "24000",
};
constexpr std::string_view kF3Items[] = {
    "24000", "32000", "44100", "48000",
};
constexpr std::string_view kF4Items[] = {
    "44100", "48000",
};
constexpr std::string_view kF5Items[] = {
    "11025", "22050", "44100",
};
// The single automatic item, which SampleRateValue maps to "AUTO".
constexpr std::string_view kF6Items[] = {
    UI_TEXT("自动音频采样率"),
};
constexpr std::string_view kF7Items[] = {
    "11025", "22050", "44100", "48000",
};
constexpr std::string_view kF8Items[] = {
    "11025", "22050", "32000", "44100", "48000",
};
constexpr std::string_view kF9Items[] = {
    "11025", "22050", "44100", "44100", "48000",
};
// A single 8000 Hz item, stored as the sample-rate text.
constexpr std::string_view kF10Items[] = {
    "8000",
};
constexpr std::string_view kF11Items[] = {
    "8000", "11025", "16000", "22050", "32000", "44100", "48000",
};
// AspectValue looks these exact texts up in its own table, so a change to an item's wording must
// be made there too, or the aspect is stored empty.
constexpr std::string_view kP1Items[] = {
    UI_TEXT("普通视频4:3模式"), UI_TEXT("宽屏视频16:9模式"),
};
// The lone "无" item has no row in AspectValue's table, which gives an empty Aspect.
constexpr std::string_view kP2Items[] = {
    UI_TEXT("无"),
};
// ChannelsValue matches these texts exactly against its table, giving "2" and "1".
constexpr std::string_view kC1Items[] = {
    UI_TEXT("立体声"), UI_TEXT("单声道"),
};
// A mono-only list; its single item stores "1".
constexpr std::string_view kC2Items[] = {
    UI_TEXT("单声道"),
};

}  // namespace

// The header declared these extern, so these constexpr definitions keep external linkage. Each
// Items span points into a static array above and stays valid for the whole run.
constexpr TOptionList V{"V", kVItems};
constexpr TOptionList B1{"B1", kB1Items};
constexpr TOptionList B2{"B2", kB2Items};
constexpr TOptionList B3{"B3", kB3Items};
constexpr TOptionList B4{"B4", kB4Items};
constexpr TOptionList B5{"B5", kB5Items};
constexpr TOptionList B6{"B6", kB6Items};
constexpr TOptionList B7{"B7", kB7Items};
constexpr TOptionList B8{"B8", kB8Items};
constexpr TOptionList B9{"B9", kB9Items};
constexpr TOptionList B10{"B10", kB10Items};
constexpr TOptionList B11{"B11", kB11Items};
constexpr TOptionList B12{"B12", kB12Items};
constexpr TOptionList B13{"B13", kB13Items};
constexpr TOptionList B14{"B14", kB14Items};
constexpr TOptionList B15{"B15", kB15Items};
constexpr TOptionList B16{"B16", kB16Items};
constexpr TOptionList B17{"B17", kB17Items};
constexpr TOptionList S1{"S1", kS1Items};
constexpr TOptionList S2{"S2", kS2Items};
constexpr TOptionList S3{"S3", kS3Items};
constexpr TOptionList S4{"S4", kS4Items};
constexpr TOptionList S5{"S5", kS5Items};
constexpr TOptionList S6{"S6", kS6Items};
constexpr TOptionList S7{"S7", kS7Items};
constexpr TOptionList S8{"S8", kS8Items};
constexpr TOptionList S9{"S9", kS9Items};
constexpr TOptionList S10{"S10", kS10Items};
constexpr TOptionList S11{"S11", kS11Items};
constexpr TOptionList S12{"S12", kS12Items};
constexpr TOptionList S13{"S13", kS13Items};
constexpr TOptionList S14{"S14", kS14Items};
constexpr TOptionList S15{"S15", kS15Items};
constexpr TOptionList S16{"S16", kS16Items};
constexpr TOptionList S17{"S17", kS17Items};
constexpr TOptionList R1{"R1", kR1Items};
constexpr TOptionList R2{"R2", kR2Items};
constexpr TOptionList R3{"R3", kR3Items};
constexpr TOptionList R4{"R4", kR4Items};
constexpr TOptionList R5{"R5", kR5Items};
constexpr TOptionList R6{"R6", kR6Items};
constexpr TOptionList R7{"R7", kR7Items};
constexpr TOptionList A1{"A1", kA1Items};
constexpr TOptionList A2{"A2", kA2Items};
constexpr TOptionList A3{"A3", kA3Items};
constexpr TOptionList A4{"A4", kA4Items};
constexpr TOptionList A5{"A5", kA5Items};
constexpr TOptionList A6{"A6", kA6Items};
constexpr TOptionList F1{"F1", kF1Items};
constexpr TOptionList F2{"F2", kF2Items};
constexpr TOptionList F3{"F3", kF3Items};
constexpr TOptionList F4{"F4", kF4Items};
constexpr TOptionList F5{"F5", kF5Items};
constexpr TOptionList F6{"F6", kF6Items};
constexpr TOptionList F7{"F7", kF7Items};
constexpr TOptionList F8{"F8", kF8Items};
constexpr TOptionList F9{"F9", kF9Items};
constexpr TOptionList F10{"F10", kF10Items};
constexpr TOptionList F11{"F11", kF11Items};
constexpr TOptionList P1{"P1", kP1Items};
constexpr TOptionList P2{"P2", kP2Items};
constexpr TOptionList C1{"C1", kC1Items};
constexpr TOptionList C2{"C2", kC2Items};

}  // namespace lists

// Returns a span over a function-local static array of 63 pointers in the order the header states;
// the span and the lists it points to live for the whole program.
std::span<const TOptionList* const> AllOptionLists()
{
    using namespace lists;
    static constexpr const TOptionList* kAll[] = {
        &V, &B1, &B2, &B3, &B4, &B5, &B6, &B7, &B8, &B9, &B10, &B11, &B12, &B13, &B14, &B15, &B16,
        &B17, &S1, &S2, &S3, &S4, &S5, &S6, &S7, &S8, &S9, &S10, &S11, &S12, &S13, &S14, &S15,
        &S16, &S17, &R1, &R2, &R3, &R4, &R5, &R6, &R7, &A1, &A2, &A3, &A4, &A5, &A6, &F1, &F2, &F3,
        &F4, &F5, &F6, &F7, &F8, &F9, &F10, &F11, &P1, &P2, &C1, &C2,
    };
    return kAll;
}

}  // namespace vantrel
