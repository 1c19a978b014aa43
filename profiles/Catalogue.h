// The catalogue of output formats: four pages of entries, their captions and FormatType numbers.
#pragma once

#include <span>
#include <string_view>

namespace vantrel {

// One tab of the format chooser. The FormatType of an entry is Base + its zero-based position.
struct TCataloguePage {
    std::string_view Caption;
    int Base;
    std::span<const std::string_view> EntryCaptions;

    int EntryCount() const { return static_cast<int>(EntryCaptions.size()); }
    bool Holds(int formatType) const { return formatType >= Base && formatType < Base + EntryCount(); }
};

// The four pages in tab order.
std::span<const TCataloguePage> CataloguePages();

inline constexpr int CataloguePageCount = 4;

// The caption of a FormatType, or empty when the catalogue has no such entry.
std::string_view FormatCaption(int formatType);

}  // namespace vantrel
