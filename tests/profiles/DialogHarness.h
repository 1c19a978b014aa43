// A settings dialog wired to a recorded message box and a stub probe of the source.
#pragma once

#include "profiles/SettingsDialog.h"

#include <optional>
#include <string>
#include <vector>

namespace vantrel {

struct DialogHarness {
    TOutputSettings settings;
    std::vector<std::string> messages;  // "title|text"
    std::optional<int64_t> sourceDurationUs = 90'000'000;
    std::optional<TSourcePicture> sourcePicture;  // none: the defaults are the table's
    std::vector<TInputOptions> probed;
    TSettingsDialog dialog{settings,
                           {[this](const TInputOptions& source) {
                                probed.push_back(source);
                                return TSourceFacts{sourceDurationUs, sourcePicture};
                            },
                            [this](std::string_view text, std::string_view title) {
                                messages.push_back(std::string(title) + "|" + std::string(text));
                            }}};

    // Shows the dialog as the chooser would after the main window's reset.
    void ShowFor(int formatType, const std::string& source = "/clips/a.m2ts",
                 const std::string& folder = "/out")
    {
        settings.Reset();
        settings.FormatType = formatType;
        settings.SourceFile = source;
        dialog.Show(folder);
    }

    std::string Text(BoxId box) const { return dialog.Box(box).Text(); }
};

}  // namespace vantrel
