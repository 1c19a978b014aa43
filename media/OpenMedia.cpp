/*
 * Opens a file through OpenInputURL, with FileNameToURL choosing the URL form, optionally reads
 * its stream information, and turns any error code into text.
 */
#include "media/OpenMedia.h"

#include "media/FFUtils.h"
#include "media/UnicodeProtocol.h"

namespace vantrel {

AVInputContextPtr OpenMediaFile(const std::string& path, std::string& why, TStreamInfoReading info)
{
    AVFormatContext* raw = nullptr;
    if (const int result = OpenInputURL(&raw, FileNameToURL(path), nullptr, nullptr); result < 0) {
        why = ErrorCodeText(result);
        return nullptr;
    }
    // From here the context belongs to `context`, so the early return below leaves its release to
    // that owner.
    AVInputContextPtr context(raw);
    if (info == TStreamInfoReading::Read) {
        if (const int result = avformat_find_stream_info(context.get(), nullptr); result < 0) {
            why = ErrorCodeText(result);
            return nullptr;
        }
    }
    return context;
}

}  // namespace vantrel
