#include "engine/SubtitleRoute.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace vantrel {
namespace {

// 1 for text subtitles, 2 for pictures, 0 when the codec does not say.
int SubtitleKind(AVCodecID id)
{
    const AVCodecDescriptor* descriptor = avcodec_descriptor_get(id);
    if (!descriptor)
        return 0;
    if (descriptor->props & AV_CODEC_PROP_TEXT_SUB)
        return 1;
    return descriptor->props & AV_CODEC_PROP_BITMAP_SUB ? 2 : 0;
}

}  // namespace

SubtitlePlan PlanSubtitle(const AVOutputFormat& format, AVCodecID source, bool copyAsked)
{
    SubtitlePlan plan;
    const std::string formatName = format.name;
    // 1: the container takes the codec; 0: it does not; negative: it cannot tell, in which case
    // only its own subtitle codec is known to fit (or whatever the user insists on copying).
    const int takes = avformat_query_codec(&format, source, FF_COMPLIANCE_NORMAL);
    if (takes == 1 || (takes < 0 && (copyAsked || source == format.subtitle_codec))) {
        plan.route = SubtitleRoute::Copy;
        return plan;
    }
    if (copyAsked) {
        plan.reason = "the " + formatName + " format cannot take " + avcodec_get_name(source) + " subtitles";
        return plan;
    }
    const AVCodecID own = format.subtitle_codec;
    if (own == AV_CODEC_ID_NONE) {
        plan.reason = "the " + formatName + " format takes no subtitles";
        return plan;
    }
    if (!avcodec_find_encoder(own)) {
        plan.reason = std::string("there is no encoder for ") + avcodec_get_name(own) + ", the subtitles of the " +
                      formatName + " format";
        return plan;
    }
    const int from = SubtitleKind(source);
    const int to = SubtitleKind(own);
    if (from == 0 || from != to) {
        plan.reason = "the " + formatName + " format takes " + avcodec_get_name(own) + " subtitles, which cannot be made from " +
                      avcodec_get_name(source) + (from == 2 ? " pictures" : "");
        return plan;
    }
    plan.route = SubtitleRoute::Encode;
    plan.encoder = own;
    return plan;
}

}  // namespace vantrel
