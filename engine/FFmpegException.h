// FFmpegException: every failure of a job's run and of its option parsing.
#pragma once

#include <stdexcept>
#include <string>

namespace vantrel {

class FFmpegException : public std::runtime_error {
public:
    explicit FFmpegException(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace vantrel
