// Opening a media file for reading, whatever its name (through the file protocol), owned by
// the caller.
#pragma once

#include "media/AVPtr.h"

#include <string>

namespace vantrel {

enum class TStreamInfoReading { Read, Skip };

// The file opened as an input, with its stream information read unless `info` says Skip (the
// container's own header is enough for tags); null, with the library's reason in `why`, when
// it cannot be opened or read.
AVInputContextPtr OpenMediaFile(const std::string& path, std::string& why,
                                TStreamInfoReading info = TStreamInfoReading::Read);

}  // namespace vantrel
