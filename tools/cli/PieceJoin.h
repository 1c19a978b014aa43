// Joining converted pieces by stream copy: the pictures of several piece files one after the
// other, with the sound of one file under them, into one output.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vantrel::cli {

struct TPicturePiece {
    std::string File;
    int64_t StartUs = 0;  // where its first picture belongs in the joined output
};

// Writes `output` (its container from its name; written to the open file `writeTo`, which may
// be a temporary one) from the pictures of `pictures` in order and the sound of `sound` when
// given. Returns why it could not, or empty.
std::string JoinPieces(const std::vector<TPicturePiece>& pictures, const std::optional<std::string>& sound,
                       const std::string& output, const std::string& writeTo);

}  // namespace vantrel::cli
