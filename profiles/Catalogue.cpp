/*
 * Holds the captions shown for each numeric format type, grouped into four pages that each pair a
 * title and a base number with an ordered caption array. CataloguePages hands the pages out as a
 * span. FormatCaption turns a format type back into its caption by finding the page that holds it
 * and indexing by the type minus that page's base.
 */
#include "profiles/Catalogue.h"

#include "profiles/UiText.h"

#include <iterator>

namespace vantrel {
namespace {

// Order matters: an entry's index plus its page's base is its format type, so inserting or
// removing an entry shifts every later type. Repeated captions still occupy separate types.
constexpr std::string_view kCamcorderAndCommonCaptions[] = {
    UI_TEXT("HD高清AVI视频格式"),
    UI_TEXT("AVCHD高清视频格式"),
    UI_TEXT("MPEG-2视频格式"),
    UI_TEXT("MPEG视频格式"),
    UI_TEXT("AVI视频格式"),
    UI_TEXT("H.264高清视频格式"),
    UI_TEXT("MPG视频格式"),
    UI_TEXT("MPEG-2视频格式"),
    UI_TEXT("MPEG-4视频格式"),
    UI_TEXT("VOB视频格式"),
    UI_TEXT("电脑AVI视频格式"),
    UI_TEXT("MP4视频格式"),
    UI_TEXT("MPEG-4视频格式"),
    UI_TEXT("ASF视频格式"),
    UI_TEXT("WMV视频格式"),
    UI_TEXT("MKV视频格式"),
    UI_TEXT("DVD视频格式"),
    UI_TEXT("SVCD视频格式"),
    UI_TEXT("VCD视频格式"),
    UI_TEXT("CD音频格式"),
    UI_TEXT("SWF视频格式"),
    UI_TEXT("FLV视频格式"),
    UI_TEXT("AVI视频格式"),
    UI_TEXT("XviD编码视频格式"),
    UI_TEXT("H.264 AVI视频格式"),
    UI_TEXT("手机MP4视频格式"),
    UI_TEXT("手机3GP视频格式"),
    UI_TEXT("APPLE TV高清视频格式"),
    UI_TEXT("iPad视频格式"),
    UI_TEXT("MP4/MP5视频格式"),
    UI_TEXT("iPhone视频格式"),
    UI_TEXT("iPod视频格式"),
    UI_TEXT("MOV视频格式"),
    UI_TEXT("PSP视频格式"),
    UI_TEXT("Zune视频格式"),
    UI_TEXT("XboX视频格式"),
    UI_TEXT("MP3音频格式"),
    UI_TEXT("WMA音频格式"),
};
constexpr std::string_view kSmartDeviceCaptions[] = {
    UI_TEXT("智能手机视频格式"),
    UI_TEXT("H.264编码手机视频格式"),
    UI_TEXT("安卓MP4手机视频格式"),
    UI_TEXT("手机AVI视频格式"),
    UI_TEXT("智能手机常用视频格式"),
    UI_TEXT("HD高清手机视频格式"),
    UI_TEXT("手机MOV视频格式"),
    UI_TEXT("手机MKV视频格式"),
    UI_TEXT("平板电脑H.264视频格式"),
    UI_TEXT("平板电脑MPEG-4视频格式"),
    UI_TEXT("平板AVI视频格式"),
    UI_TEXT("平板电脑常用MP4视频"),
    UI_TEXT("其他设备MP4视频格式"),
    UI_TEXT("高清电视H.264视频格式"),
    UI_TEXT("智能电视AVI视频格式"),
    UI_TEXT("4K高清智能电视视频格式"),
    UI_TEXT("智能电视MP4视频格式"),
    UI_TEXT("FHD全高清视频格式"),
    UI_TEXT("网络机顶盒MP4视频格式"),
    UI_TEXT("网络机顶盒AVI视频格式"),
};
constexpr std::string_view kMoreComputerCaptions[] = {
    UI_TEXT("电脑上使用的AVI/MPEG视频"),
    UI_TEXT("MP4机上使用的AVI/MPEG视频"),
    UI_TEXT("支持MPEG4的DVD影碟机使用的AVI/MPEG视频"),
    UI_TEXT("Sony(索尼) PSP MP4视频"),
    UI_TEXT("Sony(索尼) PS3 MP4视频"),
    UI_TEXT("Apple(苹果) ipod video MP4视频"),
    UI_TEXT("Apple(苹果) iPod Touch/Classic/Nano MP4视频"),
    UI_TEXT("Apple(苹果) iPhone MP4视频"),
    UI_TEXT("Apple(苹果) TV MP4视频"),
    UI_TEXT("SONY(索尼)M70/U50系列普通MPEG4视频"),
    UI_TEXT("SONY(索尼)A800/M70/U50系列高清MPEG4视频"),
    UI_TEXT("电脑上使用的MP4视频"),
    UI_TEXT("SWF视频格式(Flash视频文件)"),
    UI_TEXT("FLV视频格式(视频网站专用的FLV文件)(如土豆网)"),
    UI_TEXT("RM/RMVB视频格式"),
    UI_TEXT("MKV网络视频格式"),
    UI_TEXT("MOV视频格式"),
    UI_TEXT("MPEG/MPG视频格式"),
    UI_TEXT("DVD影碟视频格式"),
    UI_TEXT("SVCD影碟视频格式"),
    UI_TEXT("VCD影碟视频格式"),
    UI_TEXT("WMV微软视频格式"),
    UI_TEXT("ASF视频格式"),
    UI_TEXT("Motion Jpeg(MJpeg)视频格式"),
};
constexpr std::string_view kAudioCaptions[] = {
    UI_TEXT("MP3音频格式"),
    UI_TEXT("WMA音频格式"),
    UI_TEXT("CD/WAV音频格式"),
    UI_TEXT("AAC音频格式"),
    UI_TEXT("AC3音频格式"),
    UI_TEXT("OGG音频格式"),
    UI_TEXT("MP2音频格式"),
    UI_TEXT("FLAC音频格式"),
    UI_TEXT("RM音频格式"),
    UI_TEXT("AMR（手机）音频格式"),
};

// Each page is a title, a base and its captions; with base 500, the first array's entries answer
// types 500, 501 and onward. Pages are searched in this order.
constexpr TCataloguePage kPages[] = {
    {UI_TEXT("MTS高清及常用视频格式"), 500, kCamcorderAndCommonCaptions},
    {UI_TEXT("智能设备常用视频格式"), 100, kSmartDeviceCaptions},
    {UI_TEXT("更多电脑常用视频格式"), 1, kMoreComputerCaptions},
    {UI_TEXT("更多音频格式"), 200, kAudioCaptions},
};
// Keeps the table and the declared page count from drifting apart, checked at compile time.
static_assert(std::size(kPages) == CataloguePageCount);

}  // namespace

std::span<const TCataloguePage> CataloguePages()
{
    return kPages;
}

std::string_view FormatCaption(int formatType)
{
    // The first page whose Holds accepts the type wins; for the page with base 100, type 102 reads
    // kSmartDeviceCaptions[2].
    for (const TCataloguePage& page : kPages) {
        if (page.Holds(formatType))
            return page.EntryCaptions[formatType - page.Base];
    }
    // A type that no page holds gets an empty view, so callers must handle an empty caption.
    return {};
}

}  // namespace vantrel
