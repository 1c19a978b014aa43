// Whether several sources can be joined into one output: the same kinds of streams with the same
// codecs, picture sizes and sound formats.
#pragma once

#include <string>
#include <vector>

namespace vantrel {

// The first difference that keeps the sources from being joined, in the window's words
// ("第2个文件的视频尺寸为 1920x1080，与第1个文件的 160x120 不同"); empty when they can be joined.
std::string JoinMismatch(const std::vector<std::string>& sources);

}  // namespace vantrel
