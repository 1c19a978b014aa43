#include "profiles/Catalogue.h"

#include <iterator>

namespace vantrel {
namespace {

constexpr std::string_view kCamcorderAndCommonCaptions[] = {
    "HD高清AVI视频格式",
    "AVCHD高清视频格式",
    "MPEG-2视频格式",
    "MPEG视频格式",
    "AVI视频格式",
    "H.264高清视频格式",
    "MPG视频格式",
    "MPEG-2视频格式",
    "MPEG-4视频格式",
    "VOB视频格式",
    "电脑AVI视频格式",
    "MP4视频格式",
    "MPEG-4视频格式",
    "ASF视频格式",
    "WMV视频格式",
    "MKV视频格式",
    "DVD视频格式",
    "SVCD视频格式",
    "VCD视频格式",
    "CD音频格式",
    "SWF视频格式",
    "FLV视频格式",
    "AVI视频格式",
    "XviD编码视频格式",
    "H.264 AVI视频格式",
    "手机MP4视频格式",
    "手机3GP视频格式",
    "APPLE TV高清视频格式",
    "iPad视频格式",
    "MP4/MP5视频格式",
    "iPhone视频格式",
    "iPod视频格式",
    "MOV视频格式",
    "PSP视频格式",
    "Zune视频格式",
    "XboX视频格式",
    "MP3音频格式",
    "WMA音频格式",
};
constexpr std::string_view kSmartDeviceCaptions[] = {
    "智能手机视频格式",
    "H.264编码手机视频格式",
    "安卓MP4手机视频格式",
    "手机AVI视频格式",
    "智能手机常用视频格式",
    "HD高清手机视频格式",
    "手机MOV视频格式",
    "手机MKV视频格式",
    "平板电脑H.264视频格式",
    "平板电脑MPEG-4视频格式",
    "平板AVI视频格式",
    "平板电脑常用MP4视频",
    "其他设备MP4视频格式",
    "高清电视H.264视频格式",
    "智能电视AVI视频格式",
    "4K高清智能电视视频格式",
    "智能电视MP4视频格式",
    "FHD全高清视频格式",
    "网络机顶盒MP4视频格式",
    "网络机顶盒AVI视频格式",
};
constexpr std::string_view kMoreComputerCaptions[] = {
    "电脑上使用的AVI/MPEG视频",
    "MP4机上使用的AVI/MPEG视频",
    "支持MPEG4的DVD影碟机使用的AVI/MPEG视频",
    "Sony(索尼) PSP MP4视频",
    "Sony(索尼) PS3 MP4视频",
    "Apple(苹果) ipod video MP4视频",
    "Apple(苹果) iPod Touch/Classic/Nano MP4视频",
    "Apple(苹果) iPhone MP4视频",
    "Apple(苹果) TV MP4视频",
    "SONY(索尼)M70/U50系列普通MPEG4视频",
    "SONY(索尼)A800/M70/U50系列高清MPEG4视频",
    "电脑上使用的MP4视频",
    "SWF视频格式(Flash视频文件)",
    "FLV视频格式(视频网站专用的FLV文件)(如土豆网)",
    "RM/RMVB视频格式",
    "MKV网络视频格式",
    "MOV视频格式",
    "MPEG/MPG视频格式",
    "DVD影碟视频格式",
    "SVCD影碟视频格式",
    "VCD影碟视频格式",
    "WMV微软视频格式",
    "ASF视频格式",
    "Motion Jpeg(MJpeg)视频格式",
};
constexpr std::string_view kAudioCaptions[] = {
    "MP3音频格式",
    "WMA音频格式",
    "CD/WAV音频格式",
    "AAC音频格式",
    "AC3音频格式",
    "OGG音频格式",
    "MP2音频格式",
    "FLAC音频格式",
    "RM音频格式",
    "AMR（手机）音频格式",
};

constexpr TCataloguePage kPages[] = {
    {"MTS高清及常用视频格式", 500, kCamcorderAndCommonCaptions},
    {"智能设备常用视频格式", 100, kSmartDeviceCaptions},
    {"更多电脑常用视频格式", 1, kMoreComputerCaptions},
    {"更多音频格式", 200, kAudioCaptions},
};
static_assert(std::size(kPages) == CataloguePageCount);

}  // namespace

std::span<const TCataloguePage> CataloguePages()
{
    return kPages;
}

std::string_view FormatCaption(int formatType)
{
    for (const TCataloguePage& page : kPages) {
        if (page.Holds(formatType))
            return page.EntryCaptions[formatType - page.Base];
    }
    return {};
}

}  // namespace vantrel
