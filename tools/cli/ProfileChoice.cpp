/*
 * Turns a command-line request into confirmed output settings by driving the settings-dialog model
 * as a user would. ConfirmProfile checks that the format exists and shows the dialog. SelectItems
 * then picks each requested box item and checks the filters, EnterCut fills the cut times when a
 * probe is given, and the dialog is confirmed. A failing step returns a text naming the box, item
 * or filter; when confirmation itself fails, the dialog's last reported message is used.
 */
#include "ProfileChoice.h"

#include "profiles/Catalogue.h"
#include "profiles/SettingsDialog.h"

#include <algorithm>
#include <charconv>

namespace vantrel::cli {
namespace {

// Exact item text wins over a number: with items {"2","5"}, "2" yields index 0, not 2. Otherwise
// the whole string must be a decimal index inside the list, so "1x", "-1" and "" are refused.
std::optional<int> ItemIndex(const TChoiceBox& box, const std::string& item)
{
    const auto byText = std::find(box.Items.begin(), box.Items.end(), item);
    if (byText != box.Items.end())
        return static_cast<int>(byText - box.Items.begin());
    int index = -1;
    const auto [end, error] = std::from_chars(item.data(), item.data() + item.size(), index);
    if (item.empty() || error != std::errc() || end != item.data() + item.size() || index < 0 ||
        index >= static_cast<int>(box.Items.size()))
        return std::nullopt;
    return index;
}

std::string BoxName(int boxNumber)
{
    // Request box numbers start at 1 while BoxId starts at 0, so box 3 is captioned from BoxId 2.
    return "box " + std::to_string(boxNumber) + " (" + std::string(BoxCaption(static_cast<BoxId>(boxNumber - 1))) +
           ")";
}

std::string SelectItems(const TCliRequest& request, TSettingsDialog& dialog)
{
    std::vector<TBoxChoice> choices = request.BoxChoices;
    // Choices for box 1 move to the front; every other choice keeps its relative order.
    std::stable_partition(choices.begin(), choices.end(), [](const TBoxChoice& c) { return c.Box == 1; });
    for (const TBoxChoice& choice : choices) {
        const BoxId id = static_cast<BoxId>(choice.Box - 1);
        const TChoiceBox& box = dialog.Box(id);
        if (!box.Enabled || box.Items.empty())
            return BoxName(choice.Box) + " is not available for format " + std::to_string(request.FormatType);
        const std::optional<int> index = ItemIndex(box, choice.Item);
        if (!index)
            return BoxName(choice.Box) + " has no item \"" + choice.Item + "\" (see --show " +
                   std::to_string(request.FormatType) + ")";
        dialog.UserSelects(id, *index);
    }
    // Filters left unset in the request are not unchecked; the dialog keeps whatever state it
    // starts with.
    for (int i = 0; i < FilterBoxCount; ++i) {
        if (!request.Filters[i])
            continue;
        const FilterBox filter = static_cast<FilterBox>(i);
        if (!dialog.Filter(filter).Enabled)
            return "the filter " + std::string(FilterName(filter)) + " is not available for format " +
                   std::to_string(request.FormatType);
        dialog.SetFilterChecked(filter, true);
    }
    return {};
}

void EnterCut(const TCutRequest& cut, TCutFields& fields)
{
    fields.AllowChecked = true;
    // Time fields 0 to 2 take the start parts and fields 3 to 5 the stop parts, in the request's
    // order.
    for (int i = 0; i < 3; ++i) {
        fields.SetField(static_cast<TimeField>(i), cut.Start[i]);
        fields.SetField(static_cast<TimeField>(3 + i), cut.Stop[i]);
    }
}

}  // namespace

TProfileOutcome ConfirmProfile(const TCliRequest& request, const std::string& sourceFile,
                               const std::string& outputFolder, const SourceProbe& probe)
{
    if (FormatCaption(request.FormatType).empty())
        return {std::nullopt, "there is no format " + std::to_string(request.FormatType) + " (see --list)"};

    TOutputSettings settings;
    settings.FormatType = request.FormatType;
    settings.SourceFile = sourceFile;
    std::string message;
    // The notice callback keeps only the latest text, which becomes the error below when
    // confirmation does not end in Closed.
    TSettingsDialog dialog(settings, {probe, [&](std::string_view text, std::string_view) { message = text; }});
    if (!dialog.Show(outputFolder))
        return {std::nullopt, "format " + std::to_string(request.FormatType) + " has no settings"};
    if (std::string error = SelectItems(request, dialog); !error.empty())
        return {std::nullopt, error};
    if (request.Cut && probe)
        EnterCut(*request.Cut, dialog.Cut());
    if (dialog.ConfirmSettings() != ConfirmOutcome::Closed)
        return {std::nullopt, message.empty() ? "the settings cannot be confirmed" : message};
    return {settings, {}};
}

}  // namespace vantrel::cli
