// The folder of the running executable, where the files the program ships with sit beside it.
#pragma once

#include <string>

namespace vantrel {

// The folder of /proc/self/exe, without a trailing "/"; empty when it cannot be read.
std::string ProgramFolder();

}  // namespace vantrel
