/*
 * Turns argv into a TCliRequest. ParseArguments walks the arguments with TArgumentReader and hands
 * each option to ParseOption, which takes the option's values from the same reader. All other
 * arguments are collected as files. After the walk it checks which option combinations each action
 * allows, and returns the request with an error text that is empty when the command line can be
 * used. The first error ends the parse, so later arguments are never read.
 */
#include "CliArguments.h"

#include "profiles/DialogBoxes.h"

#include <charconv>
#include <string_view>

namespace vantrel::cli {

// The ranges and defaults this text states are checked separately in ParseOption and
// ParseArguments, so a change to one must be made in both.
const char* const UsageText =
    "usage: vantrel-cli [options] FILE...\n"
    "       vantrel-cli --plan MANIFEST [--root DIR] [options] FILE|DIR...\n"
    "       vantrel-cli --manifest MANIFEST --task N [--root DIR] [--verbose]\n"
    "       vantrel-cli --report MANIFEST [--root DIR] [--json]\n"
    "       vantrel-cli --join MANIFEST [--root DIR]\n"
    "  --format N            catalogue format (default 500; see --list)\n"
    "  --set BOX=ITEM        choose ITEM (its text or zero-based index) in box BOX (1-10; see --show N)\n"
    "  --hflip --vflip --negate   picture filters\n"
    "  --cut HH:MM:SS HH:MM:SS    convert from the start to the stop time (one file only)\n"
    "  --out DIR             output folder (default: the one in system.ini, else ~/Video_Directory)\n"
    "  --overwrite           overwrite existing outputs (default: name them NAME(New_n).EXT)\n"
    "  --jobs N              convert N files at once (1-10, default 1)\n"
    "  --trash-sources       move each source to the desktop's trash once its output passed the check\n"
    "                        (never after a failed, stopped or unchecked output, never when the\n"
    "                        output is the source)\n"
    "  --verbose             print the engine's log\n"
    "  --eta-log FILE        write the whole queue's estimated remaining time at each progress report\n"
    "                        to FILE, one line \"<ms since start> <estimate ms or -1>\"\n"
    "  --list                print the catalogue of formats\n"
    "  --show N              print the boxes of format N with their items and defaults\n"
    "  --watch DIR           convert the files that appear in DIR (not its subfolders) until Ctrl-C,\n"
    "                        each once it has stopped growing and once per format and settings, also\n"
    "                        across restarts (remembered under $XDG_STATE_HOME/vantrel/watch)\n"
    "  --settle SECONDS      with --watch: how long a file must stay unchanged (default 5)\n"
    "exit status: 0 all converted, 1 a file failed, 2 wrong usage, 130 stopped by Ctrl-C\n"
    "\n"
    "Batches over many machines (a Slurm cluster, hosts over SSH):\n"
    "  --plan MANIFEST       write MANIFEST instead of converting: JSON Lines, a header line\n"
    "                        {\"manifest\":\"vantrel-cli\",\"root\":...,...} and then one line per source\n"
    "                        with its task number, source, output (named as a run would name it),\n"
    "                        format, --set choices, filters, the confirmed settings and the expected\n"
    "                        duration in microseconds. A DIR is searched through; its files keep their\n"
    "                        subfolders under the output folder. Files that are not audio or video are\n"
    "                        left out with a notice. --cut is not available here.\n"
    "  --jobs N              with --plan: probe N sources at once (default: one per core, 2 to 8)\n"
    "  --split SECONDS       with --plan: a source longer than SECONDS becomes several entries, pieces\n"
    "                        of its pictures that start at key frames about SECONDS apart and one for\n"
    "                        its whole sound, each converted on its own into a hidden file beside the\n"
    "                        output; --join then puts them together into the output\n"
    "  --root DIR            with --plan: store paths relative to DIR (every source and output must\n"
    "                        be under it), so machines that mount the shared folder elsewhere can run\n"
    "                        the tasks with their own --root; with --manifest or --report: the root\n"
    "                        to use instead of the one in the manifest\n"
    "  --manifest MANIFEST --task N   convert entry N (counted from 0) alone and check its output;\n"
    "                        its result goes beside the output as OUTPUT.result.json (status, message,\n"
    "                        media and conversion seconds, start and end times, host). An entry whose\n"
    "                        output is done and still passes the check is skipped, a damaged one is\n"
    "                        converted again, and so is one made with other settings; a file at the\n"
    "                        output that no task of this manifest made is never replaced unless the\n"
    "                        plan was made with --overwrite. Entries outside the root are refused.\n"
    "                        One runner per entry: OUTPUT.claim is made atomically; a second runner\n"
    "                        exits with \"already running on HOST\", a dead runner's claim is taken over\n"
    "  --report MANIFEST     print done, failed (with reasons) and missing entries, media hours and\n"
    "                        throughput; exit status 0 only when every entry is done. An entry is\n"
    "                        done only when its result names this manifest, the entry and its\n"
    "                        settings; an output another manifest's task made is \"not done\"\n"
    "  --json                with --report: one JSON document instead, for scripts: \"counts\" and,\n"
    "                        per entry, its \"state\" (done, running, failed, missing, not_done,\n"
    "                        piece_done),\n"
    "                        \"reason\", \"started\", \"ended\" and \"host\"\n"
    "  --join MANIFEST       join the pieces of every split source whose pieces are all converted, by\n"
    "                        stream copy, into its output; the output is checked and the pieces are\n"
    "                        removed only once it passes. A piece counts as done once its source's\n"
    "                        output is joined\n";

namespace {

// Accepts only text that is entirely a base-ten int: "12" gives 12, while "", "12a", "+3" and
// values beyond int give none. A leading '-' is accepted, so callers check the range themselves.
std::optional<int> WholeNumber(std::string_view text)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// "HH:MM:SS" into its three fields; each field is one or two digits.
std::optional<std::array<std::string, 3>> TimeFields(std::string_view text)
{
    std::array<std::string, 3> fields;
    size_t field = 0;
    // Each colon moves to the next field, and a third colon fails. Digits go into the current
    // field up to two, and a third digit or any other character fails. "1:02:3" gives "1", "02"
    // and "3".
    for (char c : text) {
        if (c == ':') {
            if (++field == fields.size())
                return std::nullopt;
        } else if (c >= '0' && c <= '9' && fields[field].size() < 2) {
            fields[field] += c;
        } else {
            return std::nullopt;
        }
    }
    // Requires exactly two colons and no empty field: "01:02" and "01::03" fail. Values are not
    // range-checked, so "99:99:99" passes.
    if (field != 2)
        return std::nullopt;
    for (const std::string& f : fields)
        if (f.empty())
            return std::nullopt;
    return fields;
}

class TArgumentReader {
public:
    // Starts at index 1, past the program name. Take assumes an argument is left, which callers
    // check with Done; TakeValue checks first, so an option at the end reports a missing value.
    TArgumentReader(int argc, const char* const* argv) : m_argc(argc), m_argv(argv) {}

    bool Done() const { return m_next >= m_argc; }
    std::string_view Take() { return m_argv[m_next++]; }
    std::optional<std::string_view> TakeValue()
    {
        if (Done())
            return std::nullopt;
        return Take();
    }

private:
    int m_argc;
    const char* const* m_argv;
    int m_next = 1;
};

// Applies one option to request, taking any values from args, and returns an error text, or empty
// on success. A repeated option overwrites the earlier value, except --set, which appends, and the
// last action-setting option decides Action.
std::string ParseOption(std::string_view option, TArgumentReader& args, TCliRequest& request)
{
    const auto missing = [&] { return "missing value after " + std::string(option); };
    // --show shares the number parsing of --format: it sets FormatType as well and switches the
    // action, so "--show 3" lists format 3.
    if (option == "--format" || option == "--show") {
        const auto value = args.TakeValue();
        if (!value)
            return missing();
        const auto number = WholeNumber(*value);
        if (!number)
            return std::string(option) + " needs a format number, not \"" + std::string(*value) + "\"";
        request.FormatType = *number;
        if (option == "--show")
            request.Action = CliAction::Show;
    } else if (option == "--set") {
        const auto value = args.TakeValue();
        if (!value)
            return missing();
        // Splits at the first '=': "3=720p" gives box 3 and item "720p", and "3=a=b" gives item
        // "a=b". Without '=', substr takes the whole value, so the npos test is what rejects it.
        // An empty item, as in "3=", is accepted. The message says 1 to 10, while the check uses
        // BoxCount.
        const size_t equals = value->find('=');
        const auto box = WholeNumber(value->substr(0, equals));
        if (equals == std::string_view::npos || !box || *box < 1 || *box > BoxCount)
            return "--set needs BOX=ITEM with BOX from 1 to 10, not \"" + std::string(*value) + "\"";
        request.BoxChoices.push_back({*box, std::string(value->substr(equals + 1))});
    } else if (option == "--hflip") {
        request.Filters[0] = true;
    } else if (option == "--vflip") {
        request.Filters[1] = true;
    } else if (option == "--negate") {
        request.Filters[2] = true;
    } else if (option == "--cut") {
        // Both values are taken before either is checked, so "--cut 00:01:00" at the end of the
        // line fails for the stop time.
        const auto start = args.TakeValue();
        const auto stop = args.TakeValue();
        if (!start || !stop)
            return "--cut needs a start and a stop time, HH:MM:SS each";
        const auto startFields = TimeFields(*start);
        const auto stopFields = TimeFields(*stop);
        if (!startFields || !stopFields)
            return "--cut times must read HH:MM:SS with digits only, not \"" + std::string(*start) + "\" \"" +
                   std::string(*stop) + "\"";
        // The fields are stored as text; nothing here checks that the stop comes after the start.
        request.Cut = TCutRequest{*startFields, *stopFields};
    } else if (option == "--out") {
        const auto value = args.TakeValue();
        // An empty value counts as missing for --out, --eta-log, the manifest options, --watch and
        // --root.
        if (!value || value->empty())
            return missing();
        request.OutputFolder = std::string(*value);
    } else if (option == "--overwrite") {
        request.IfExists = IfOutputExists::Overwrite;
    } else if (option == "--jobs") {
        const auto value = args.TakeValue();
        if (!value)
            return missing();
        const auto jobs = WholeNumber(*value);
        if (!jobs || *jobs < 1 || *jobs > 10)
            return "--jobs needs a number from 1 to 10, not \"" + std::string(*value) + "\"";
        request.Jobs = *jobs;
        // JobsGiven tells an explicit --jobs apart from the value Jobs holds by default.
        request.JobsGiven = true;
    } else if (option == "--verbose") {
        request.Verbose = true;
    } else if (option == "--trash-sources") {
        request.TrashSources = true;
    } else if (option == "--eta-log") {
        const auto value = args.TakeValue();
        if (!value || value->empty())
            return missing();
        request.EtaLog = std::string(*value);
    } else if (option == "--plan" || option == "--manifest" || option == "--report" || option == "--join") {
        const auto value = args.TakeValue();
        if (!value || value->empty())
            return missing();
        request.Manifest = std::string(*value);
        request.Action = option == "--plan"     ? CliAction::Plan
                         : option == "--report" ? CliAction::Report
                         : option == "--join"   ? CliAction::Join
                                                : CliAction::Task;
    } else if (option == "--watch") {
        const auto value = args.TakeValue();
        if (!value || value->empty())
            return missing();
        request.WatchFolder = std::string(*value);
        request.Action = CliAction::Watch;
    } else if (option == "--settle") {
        const auto value = args.TakeValue();
        if (!value)
            return missing();
        const auto seconds = WholeNumber(*value);
        if (!seconds || *seconds < 1 || *seconds > 3600)
            return "--settle needs a number of seconds from 1 to 3600, not \"" + std::string(*value) + "\"";
        request.SettleSeconds = *seconds;
    } else if (option == "--split") {
        const auto value = args.TakeValue();
        if (!value)
            return missing();
        const auto seconds = WholeNumber(*value);
        // Unlike --settle, --split has no upper bound.
        if (!seconds || *seconds < 1)
            return "--split needs a number of seconds from 1 on, not \"" + std::string(*value) + "\"";
        request.SplitSeconds = *seconds;
    } else if (option == "--json") {
        request.Json = true;
    } else if (option == "--task") {
        const auto value = args.TakeValue();
        if (!value)
            return missing();
        const auto number = WholeNumber(*value);
        // 0 is a valid entry; a negative TaskNumber is what ParseArguments reads as no --task
        // given.
        if (!number || *number < 0)
            return "--task needs an entry number from 0 on, not \"" + std::string(*value) + "\"";
        request.TaskNumber = *number;
    } else if (option == "--root") {
        const auto value = args.TakeValue();
        if (!value || value->empty())
            return missing();
        request.Root = std::string(*value);
    } else if (option == "--list") {
        request.Action = CliAction::List;
    } else if (option == "--help" || option == "-h") {
        request.Action = CliAction::Help;
    } else {
        // Covers any other dash argument with more than one character, such as -v.
        return "unknown option " + std::string(option);
    }
    return {};
}

}  // namespace

TParsedArguments ParseArguments(int argc, const char* const* argv)
{
    TParsedArguments parsed;
    TCliRequest& request = parsed.Request;
    TArgumentReader args(argc, argv);
    bool onlyFiles = false;
    while (!args.Done()) {
        const std::string_view argument = args.Take();
        // After "--", every argument is a file, so "-- -x.mp4" names a file called -x.mp4.
        if (!onlyFiles && argument == "--") {
            onlyFiles = true;
        } else if (!onlyFiles && argument.size() > 1 && argument[0] == '-') {
            parsed.Error = ParseOption(argument, args, request);
            if (!parsed.Error.empty())
                return parsed;
        } else {
            request.Files.emplace_back(argument);
        }
    }
    // The checks below run in this order and each returns at once. --json and --split are refused
    // before the others, and the file count for Convert and Plan is checked last.
    if (request.Json && request.Action != CliAction::Report) {
        parsed.Error = "--json applies to --report only";
        return parsed;
    }
    // Returning here, before the --root check, is what lets --root go with --manifest.
    if (request.Action == CliAction::Task) {
        if (request.TaskNumber < 0)
            parsed.Error = "--manifest needs --task N";
        else if (!request.Files.empty())
            parsed.Error = "--task takes no files: the manifest names them";
        return parsed;
    }
    if (request.SplitSeconds > 0 && request.Action != CliAction::Plan) {
        parsed.Error = "--split applies to --plan only";
        return parsed;
    }
    // Report and Join also return before the --root check, so --root is allowed with them.
    if (request.Action == CliAction::Report || request.Action == CliAction::Join) {
        if (!request.Files.empty())
            parsed.Error = request.Action == CliAction::Join ? "--join takes no files: the manifest names them"
                                                             : "--report takes no files: the manifest names them";
        return parsed;
    }
    // Reached only when the action is not Task, so a task number here came from --task without
    // --manifest.
    if (request.TaskNumber >= 0) {
        parsed.Error = "--task needs --manifest MANIFEST";
        return parsed;
    }
    // Of the actions that take --root, only Plan is still possible here, since Task, Report and
    // Join have already returned.
    if (request.Root && request.Action != CliAction::Plan) {
        parsed.Error = "--root applies to --plan, --manifest and --report only";
        return parsed;
    }
    if (request.Action == CliAction::Watch) {
        if (!request.Files.empty())
            parsed.Error = "--watch takes no files: it converts what appears in the folder";
        else if (request.Cut)
            parsed.Error = "--cut is not available with --watch";
        return parsed;
    }
    if (request.Action == CliAction::Plan && request.Cut) {
        parsed.Error = "--cut is not available with --plan";
        return parsed;
    }
    // List, Show, Help and the other actions end here, and any files given alongside them are not
    // checked.
    if (request.Action != CliAction::Convert && request.Action != CliAction::Plan)
        return parsed;
    if (request.Files.empty())
        parsed.Error = request.Action == CliAction::Plan ? "no file or folder to plan" : "no file to convert";
    else if (request.Cut && request.Files.size() > 1)
        parsed.Error = "--cut applies to a single file only";
    return parsed;
}

}  // namespace vantrel::cli
