/*
 * Builds the --list and --show texts. The first walks every catalogue page and numbers its entries
 * from the page's Base. The second sets up a settings dialog for one format and reads back each
 * box and filter with its items, its selection and whether it is enabled.
 */
#include "CatalogueText.h"

#include "profiles/Catalogue.h"
#include "profiles/SettingsDialog.h"

namespace vantrel::cli {

std::string CatalogueListing()
{
    std::string text;
    for (const TCataloguePage& page : CataloguePages()) {
        text += std::string(page.Caption) + "\n";
        for (int i = 0; i < page.EntryCount(); ++i)
            text += "  " + std::to_string(page.Base + i) + "  " + std::string(page.EntryCaptions[i]) + "\n";
    }
    return text;
}

std::string FormatBoxesListing(int formatType)
{
    const std::string_view caption = FormatCaption(formatType);
    if (caption.empty())
        return {};
    TOutputSettings settings;
    settings.FormatType = formatType;
    TSettingsDialog dialog(settings, {});
    dialog.Show("");
    // Built after Show, so OutputExt is read as settings stands after the dialog is shown.
    std::string text = std::to_string(formatType) + "  " + std::string(caption) + "  (" + settings.OutputExt + ")\n";
    for (int b = 0; b < BoxCount; ++b) {
        const TChoiceBox& box = dialog.Box(static_cast<BoxId>(b));
        // Boxes are numbered from 1, as --set expects; items are numbered from 0.
        text += std::to_string(b + 1) + " " + std::string(BoxCaption(static_cast<BoxId>(b)));
        text += box.Enabled ? "\n" : "  (not available)\n";
        for (size_t i = 0; i < box.Items.size(); ++i)
            text += (static_cast<int>(i) == box.Selected ? "  * " : "    ") + std::to_string(i) + "  " + box.Items[i] +
                    "\n";
    }
    // Indexed by filter number, matching the parser, which maps --hflip, --vflip and --negate to
    // Filters 0, 1 and 2.
    static constexpr const char* kOptions[] = {"--hflip", "--vflip", "--negate"};
    for (int f = 0; f < FilterBoxCount; ++f) {
        const FilterBox filter = static_cast<FilterBox>(f);
        text += std::string(kOptions[f]) + "  " + std::string(FilterCaption(filter));
        text += dialog.Filter(filter).Enabled ? "\n" : "  (not available)\n";
    }
    return text;
}

}  // namespace vantrel::cli
