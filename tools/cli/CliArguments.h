// The command line of vantrel-cli: what it accepts and the request it turns into.
#pragma once

#include "conversion/OutputNaming.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace vantrel::cli {

// "--set BOX=ITEM": BOX is 1-10 in the dialog's order, ITEM an item's text or zero-based index.
struct TBoxChoice {
    int Box = 0;
    std::string Item;
};

// "--cut START STOP", each as HH:MM:SS.
struct TCutRequest {
    std::array<std::string, 3> Start;
    std::array<std::string, 3> Stop;
};

// Plan writes a manifest of the files instead of converting them; Task converts one entry of a
// manifest; Report sums up a manifest's results.
// Join puts together the converted pieces of a manifest's split sources.
// Watch converts the files that appear in a folder until Ctrl-C.
enum class CliAction { Convert, List, Show, Help, Plan, Task, Report, Join, Watch };

struct TCliRequest {
    CliAction Action = CliAction::Convert;
    int FormatType = 500;
    std::vector<TBoxChoice> BoxChoices;
    std::array<bool, 3> Filters{};  // hflip, vflip, negate
    std::optional<TCutRequest> Cut;
    std::optional<std::string> OutputFolder;
    IfOutputExists IfExists = IfOutputExists::Rename;
    int Jobs = 1;
    bool JobsGiven = false;             // with --plan: sources probed at once (else a few per core)
    bool Verbose = false;
    bool TrashSources = false;          // --trash-sources
    std::optional<std::string> EtaLog;  // where the queue estimates go, for measuring them
    std::string Manifest;               // --plan, --manifest, --report
    std::optional<std::string> Root;    // --root: the shared folder manifest paths are relative to
    int TaskNumber = -1;                // --task
    bool Json = false;                  // --report --json
    int SplitSeconds = 0;               // --plan --split: sources longer than this go in pieces
    std::string WatchFolder;            // --watch
    int SettleSeconds = 5;              // --settle: how long a watched file must stay unchanged
    std::vector<std::string> Files;
};

struct TParsedArguments {
    TCliRequest Request;
    std::string Error;  // empty when the command line is usable
};

TParsedArguments ParseArguments(int argc, const char* const* argv);

extern const char* const UsageText;

}  // namespace vantrel::cli
