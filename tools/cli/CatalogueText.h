// The texts of --list (the catalogue) and --show N (the boxes of one format).
#pragma once

#include <string>

namespace vantrel::cli {

// Every page with its caption, and under it each entry as "  N  caption".
std::string CatalogueListing();

// The ten boxes and three filters of a format, each item with its zero-based index and the
// default marked with "*"; disabled boxes say so. Empty when the format does not exist.
std::string FormatBoxesListing(int formatType);

}  // namespace vantrel::cli
