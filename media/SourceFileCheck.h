// Whether a path can be converted as a source file, and if not, the words that say why.
#pragma once

#include <string>

namespace vantrel {

// Empty when `path` names a regular file this process may read. Otherwise a sentence about it
// for the user: "PATH is a directory", "PATH is not a regular file" (a FIFO, device or socket,
// which a batch conversion would block on or read without end), or "PATH: " followed by the
// system's text ("No such file or directory", "Not a directory", "File name too long",
// "Permission denied"). Nothing is opened: a FIFO is examined without blocking.
std::string SourceFileProblem(const std::string& path);

}  // namespace vantrel
