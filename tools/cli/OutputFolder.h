// The output folder of a run: created when missing and tried for writing before any file is queued.
#pragma once

#include <string>

namespace vantrel::cli {

// Creates the folder with its missing parents and writes (and removes) a small file in it.
// Returns why files cannot be written there, or empty when they can. A real write is the only
// test that also holds for root and for read-only or virtual file systems.
std::string PrepareOutputFolder(const std::string& folder);

}  // namespace vantrel::cli
