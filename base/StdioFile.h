// A C stdio file owned by the caller: closed when it goes.
#pragma once

#include <cstdio>
#include <memory>

namespace vantrel {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace vantrel
