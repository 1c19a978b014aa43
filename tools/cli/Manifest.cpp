/*
 * Reads and writes the batch manifest as JSON lines: a header object, then one object per entry.
 * It uses an insertion-ordered JSON type, so keys come out in the order they are set.
 * ParseManifest walks the text line by line and uses TFieldReader to pull typed fields while
 * keeping only the first problem. It stops at the first bad line with a "NAME line N: problem"
 * error. AbsolutePath underlies PathUnderRoot, which ResolvesUnderRoot calls once links are
 * followed, and RootedPath turns stored paths into local ones. The rest fingerprints an entry's
 * settings, groups split pieces, makes identities and converts times to and from UTC text.
 */
#include "Manifest.h"

#include "TextFiles.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <random>
#include <unistd.h>

namespace vantrel::cli {
namespace {

using json = nlohmann::ordered_json;

// The header must carry this mark and this version exactly; ParseManifest refuses anything else
// rather than reading other layouts.
constexpr const char* kManifestMark = "vantrel-cli";
constexpr int kManifestVersion = 2;

// JSON text of a value; empty when a string in it is not valid UTF-8.
std::string Dump(const json& value)
{
    // Dumping throws a type error on a string that is not valid UTF-8; the empty result tells the
    // callers of ManifestHeaderLine and ManifestEntryLine that the line cannot be written.
    try {
        return value.dump();
    } catch (const json::type_error&) {
        return {};
    }
}

// Reads the fields of one object, collecting the first problem.
class TFieldReader {
public:
    // Holds a reference to the object, so the reader must not outlive it. Each getter returns an
    // empty or zero value on a problem, so callers read every field and check Problem once
    // afterwards.
    explicit TFieldReader(const json& object) : m_object(object) {}

    std::string Text(const char* key)
    {
        const json* value = Find(key, json::value_t::string);
        return value ? value->get<std::string>() : std::string();
    }
    int64_t Whole(const char* key)
    {
        const auto it = m_object.find(key);
        // Only JSON integers pass: 3.0 or "3" record a problem and yield 0.
        if (it == m_object.end() || !it->is_number_integer()) {
            Fail(std::string("\"") + key + "\" is missing or not a whole number");
            return 0;
        }
        return it->get<int64_t>();
    }
    std::vector<std::string> Texts(const char* key)
    {
        std::vector<std::string> texts;
        if (const json* value = Find(key, json::value_t::array)) {
            for (const json& item : *value) {
                // Stops at the first non-text item and keeps the texts before it; the recorded
                // problem makes the whole line fail anyway.
                if (!item.is_string()) {
                    Fail(std::string("\"") + key + "\" must hold texts only");
                    break;
                }
                texts.push_back(item.get<std::string>());
            }
        }
        return texts;
    }
    std::map<std::string, std::string> TextMap(const char* key)
    {
        std::map<std::string, std::string> map;
        if (const json* value = Find(key, json::value_t::object)) {
            for (const auto& [name, item] : value->items()) {
                if (!item.is_string()) {
                    Fail(std::string("\"") + key + "\" must hold texts only");
                    break;
                }
                map[name] = item.get<std::string>();
            }
        }
        return map;
    }
    const std::string& Problem() const { return m_problem; }

private:
    const json* Find(const char* key, json::value_t type)
    {
        const auto it = m_object.find(key);
        // The kind must match exactly, so a null where a text belongs fails like an absent key.
        if (it == m_object.end() || it->type() != type) {
            Fail(std::string("\"") + key + "\" is missing or of the wrong kind");
            return nullptr;
        }
        return &*it;
    }
    void Fail(std::string problem)
    {
        // Only the first problem is kept, so the error names the earliest field that went wrong in
        // read order.
        if (m_problem.empty())
            m_problem = std::move(problem);
    }

    const json& m_object;
    std::string m_problem;
};

// Builds the "NAME line N: problem" error with no manifest; N counts every line from 1, blank ones
// included.
TManifestRead Failure(const std::string& name, size_t line, const std::string& problem)
{
    return {std::nullopt, name + " line " + std::to_string(line) + ": " + problem};
}

}  // namespace

std::string ManifestHeaderLine(const TManifestHeader& header)
{
    // The keys appear in the file in the order listed, because the JSON type keeps insertion
    // order; an empty result means a header text was not UTF-8.
    return Dump(json{{"manifest", kManifestMark},
                     {"version", kManifestVersion},
                     {"id", header.Id},
                     {"root", header.Root},
                     {"if_exists", header.IfExists},
                     {"planned", header.Planned},
                     {"host", header.Host}});
}

std::string ManifestEntryLine(const TManifestEntry& entry)
{
    // Keys in a fixed order that reads well: what, from where, to where, how.
    json line = json::object();
    line["task"] = entry.Task;
    line["source"] = entry.Source;
    line["output"] = entry.Output;
    line["format"] = entry.FormatType;
    line["set"] = entry.Choices;
    line["filters"] = entry.Filters;
    line["settings"] = entry.Settings;
    line["duration_us"] = entry.DurationUs;
    // Size and modification time are written only as a pair and only when both are known;
    // ParseManifest demands both once either appears.
    if (entry.SourceBytes >= 0 && entry.SourceModifiedNs >= 0) {
        line["source_bytes"] = entry.SourceBytes;
        line["source_mtime_ns"] = entry.SourceModifiedNs;
    }
    // Only piece entries get a "piece" object; its Sound is a JSON boolean, which ParseManifest
    // checks by hand.
    if (const std::optional<TManifestPiece>& piece = entry.Piece)
        line["piece"] = {{"joined", piece->Joined},
                         {"index", piece->Index},
                         {"start_us", piece->StartUs},
                         {"end_us", piece->EndUs},
                         {"sound", piece->Sound}};
    return Dump(line);
}

TManifestRead ParseManifest(const std::string& text, const std::string& name)
{
    TManifest manifest;
    bool headerSeen = false;
    size_t lineNumber = 0;
    size_t start = 0;
    // Splits on '\n' only: a '\r' before it stays in the line and the JSON parser takes it as
    // whitespace. A last line without '\n' is still read.
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        // Lines holding only spaces, tabs and carriage returns are skipped but still counted, so
        // error numbers match the file's lines.
        if (line.find_first_not_of(" \t\r") == std::string::npos)
            continue;
        // With exceptions off, bad JSON yields a discarded value instead of throwing; scalars and
        // arrays are refused as well.
        const json object = json::parse(line, nullptr, false);
        if (object.is_discarded() || !object.is_object())
            return Failure(name, lineNumber, "not a JSON object");
        TFieldReader fields(object);
        // The first non-blank line must be the header and every later line is an entry, so a
        // second header line fails as an entry without "task".
        if (!headerSeen) {
            // The || stops at a wrong mark, so a foreign file gets this message rather than a
            // complaint about a field.
            if (fields.Text("manifest") != kManifestMark || fields.Whole("version") != kManifestVersion)
                return Failure(name, lineNumber, "not a vantrel-cli manifest of version 2 (plan it again)");
            manifest.Header.Id = fields.Text("id");
            manifest.Header.Root = fields.Text("root");
            manifest.Header.IfExists = fields.Text("if_exists");
            manifest.Header.Planned = fields.Text("planned");
            manifest.Header.Host = fields.Text("host");
            if (!fields.Problem().empty())
                return Failure(name, lineNumber, fields.Problem());
            if (manifest.Header.Id.empty())
                return Failure(name, lineNumber, "the manifest has no \"id\"");
            // Only these two spellings are accepted; the text is kept as read.
            if (manifest.Header.IfExists != "rename" && manifest.Header.IfExists != "overwrite")
                return Failure(name, lineNumber, "\"if_exists\" must be \"rename\" or \"overwrite\"");
            headerSeen = true;
            continue;
        }
        TManifestEntry entry;
        entry.Task = static_cast<int>(fields.Whole("task"));
        entry.Source = fields.Text("source");
        entry.Output = fields.Text("output");
        entry.FormatType = static_cast<int>(fields.Whole("format"));
        entry.Choices = fields.Texts("set");
        entry.Filters = fields.Texts("filters");
        entry.Settings = fields.TextMap("settings");
        entry.DurationUs = fields.Whole("duration_us");
        // Either key makes both required, since one without the other fails through Whole; with
        // neither, both stay at -1.
        if (object.contains("source_bytes") || object.contains("source_mtime_ns")) {
            entry.SourceBytes = fields.Whole("source_bytes");
            entry.SourceModifiedNs = fields.Whole("source_mtime_ns");
        }
        if (const auto piece = object.find("piece"); piece != object.end()) {
            // The boolean is checked here because TFieldReader has no boolean getter; a missing or
            // non-boolean "sound" ends the line.
            if (!piece->is_object() || !piece->contains("sound") || !(*piece)["sound"].is_boolean())
                return Failure(name, lineNumber, "\"piece\" must be an object with \"sound\" true or false");
            // A separate reader for the nested object keeps its first problem apart, so the
            // message can be prefixed with "piece".
            TFieldReader pieceFields(*piece);
            entry.Piece = TManifestPiece{pieceFields.Text("joined"), static_cast<int>(pieceFields.Whole("index")),
                                         pieceFields.Whole("start_us"), pieceFields.Whole("end_us"),
                                         (*piece)["sound"].get<bool>()};
            if (!pieceFields.Problem().empty())
                return Failure(name, lineNumber, "\"piece\": " + pieceFields.Problem());
            if (entry.Piece->Joined.empty())
                return Failure(name, lineNumber, "a piece needs the output it is joined into");
        }
        // This is checked after every field has been read, so the problem reported is the first
        // one in read order.
        if (!fields.Problem().empty())
            return Failure(name, lineNumber, fields.Problem());
        // Tasks must run 0, 1, 2 without gaps: an entry numbered 3 after two entries fails with
        // "where 2 comes next".
        if (entry.Task != static_cast<int>(manifest.Entries.size()))
            return Failure(name, lineNumber,
                           "entry numbered " + std::to_string(entry.Task) + " where " +
                               std::to_string(manifest.Entries.size()) + " comes next");
        if (entry.Source.empty() || entry.Output.empty())
            return Failure(name, lineNumber, "an entry needs a source and an output");
        manifest.Entries.push_back(std::move(entry));
    }
    // A text that is empty or holds only blank lines has no header and counts as empty.
    if (!headerSeen)
        return {std::nullopt, name + " is empty"};
    return {std::move(manifest), {}};
}

TManifestRead ReadManifest(const std::string& path)
{
    const std::optional<std::string> text = ReadTextFile(path);
    if (!text)
        return {std::nullopt, "cannot read the manifest " + path};
    return ParseManifest(*text, path);
}

std::string WriteManifest(const std::string& path, const TManifest& manifest)
{
    // The header goes first and entries follow in vector order, so their Task numbers must already
    // match their positions for the file to read back.
    std::string text = ManifestHeaderLine(manifest.Header) + "\n";
    for (const TManifestEntry& entry : manifest.Entries) {
        const std::string line = ManifestEntryLine(entry);
        // One entry that cannot be dumped stops the write before anything reaches the file.
        if (line.empty())
            return "the entry for " + entry.Source + " cannot be written: a name in it is not UTF-8";
        text += line + "\n";
    }
    return WriteTextFile(path, text);
}

std::string SettingsFingerprint(const TManifestEntry& entry)
{
    // FNV-1a over the fields, each ended by a byte that no text holds.
    uint64_t hash = 14695981039346656037ull;
    // Each text is fed with a trailing zero byte, so the boundaries between fields count: "ab","c"
    // and "a","bc" hash differently.
    const auto add = [&hash](const std::string& text) {
        for (const unsigned char c : text + '\0') {
            hash ^= c;
            hash *= 1099511628211ull;
        }
    };
    // Choices, source, output and duration are left out. Only the format, the filters, the
    // settings in std::map key order and a piece's bounds count.
    add(std::to_string(entry.FormatType));
    for (const std::string& filter : entry.Filters)
        add(filter);
    for (const auto& [name, value] : entry.Settings) {
        add(name);
        add(value);
    }
    // A piece planned with other bounds is another piece.
    if (const std::optional<TManifestPiece>& piece = entry.Piece) {
        add(piece->Joined);
        add(std::to_string(piece->Index));
        add(std::to_string(piece->StartUs));
        add(std::to_string(piece->EndUs));
        add(piece->Sound ? "sound" : "pictures");
    }
    // Sixteen hex digits plus the terminating zero fill the 17 bytes exactly.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

std::map<std::string, TPieceGroup> PieceGroups(const TManifest& manifest)
{
    // These are pointers into manifest.Entries, valid only while that manifest lives unchanged.
    // Pieces keep entry order, which ParseManifest makes task order, so JoinEntry gets the last
    // one.
    std::map<std::string, TPieceGroup> groups;
    for (const TManifestEntry& entry : manifest.Entries)
        if (entry.Piece)
            groups[entry.Piece->Joined].Pieces.push_back(&entry);
    return groups;
}

std::string NewManifestId()
{
    std::random_device device;
    std::string id;
    // Four 32-bit draws, printed as eight hex digits each, give the 32 digits.
    for (int i = 0; i < 4; ++i) {
        char part[9];
        std::snprintf(part, sizeof part, "%08x", static_cast<unsigned>(device()));
        id += part;
    }
    return id;
}

bool ResolvesUnderRoot(const std::string& root, const std::string& path)
{
    std::error_code error;
    // weakly_canonical follows links for the part of the path that exists and normalises the rest;
    // any error counts as outside.
    const std::filesystem::path resolvedRoot = std::filesystem::weakly_canonical(AbsolutePath(root), error);
    if (error)
        return false;
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(AbsolutePath(path), error);
    if (error)
        return false;
    // PathUnderRoot makes both absolute again, which leaves resolved paths unchanged apart from
    // trailing slashes.
    return PathUnderRoot(resolvedRoot.string(), resolved.string()).has_value();
}

std::string AbsolutePath(const std::string& path)
{
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    // If no absolute path can be made, the path is kept as given and only normalised.
    if (error)
        absolute = path;
    std::string normal = absolute.lexically_normal().string();
    // lexically_normal keeps a trailing slash, as in "/x/a/". The slash is stripped here, but "/"
    // on its own stays.
    while (normal.size() > 1 && normal.back() == '/')
        normal.pop_back();
    return normal;
}

std::string RootedPath(const std::string& root, const std::string& stored)
{
    // A stored path starting with '/' is already absolute and ignores the root; with no root,
    // every stored path is returned unchanged.
    if (root.empty() || (!stored.empty() && stored.front() == '/'))
        return stored;
    // "." and ".." are removed by text alone: root "/r" with "a/../b.mp4" gives "/r/b.mp4".
    return (std::filesystem::path(root) / stored).lexically_normal().string();
}

std::optional<std::string> PathUnderRoot(const std::string& root, const std::string& path)
{
    const std::filesystem::path relative =
        std::filesystem::path(AbsolutePath(path)).lexically_relative(AbsolutePath(root));
    // Empty means no relative path exists, "." means the path is the root itself, and a leading
    // ".." means it lies outside. With root /r, /r/a/b gives "a/b", while /r and /s/x give
    // nothing.
    if (relative.empty() || relative == "." || *relative.begin() == "..")
        return std::nullopt;
    return relative.string();
}

std::string UtcText(double unixSeconds)
{
    // Flooring keeps the fraction non-negative before 1970 as well: -1.25 becomes -2 whole seconds
    // and 750 ms.
    const time_t whole = static_cast<time_t>(std::floor(unixSeconds));
    // Rounding can reach 1000, as for a fraction of 0.9996; clamping to 999 keeps three digits
    // without carrying into the seconds.
    const int millis = std::min(999, static_cast<int>(std::lround((unixSeconds - static_cast<double>(whole)) * 1000)));
    std::tm parts{};
    // gmtime_r fills the parts in UTC; tm_year counts from 1900 and tm_mon from 0, hence the
    // additions in the format.
    gmtime_r(&whole, &parts);
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", parts.tm_year + 1900, parts.tm_mon + 1,
                  parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec, millis);
    return text;
}

std::optional<double> UtcSeconds(const std::string& text)
{
    std::tm parts{};
    int millis = 0;
    char zone = 0;
    int used = 0;
    // %n is not counted, so a full match returns 8. Requiring used to equal the length refuses
    // trailing text, and the zone must be 'Z'. Milliseconds are required.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d.%3d%c%n", &parts.tm_year, &parts.tm_mon, &parts.tm_mday,
                    &parts.tm_hour, &parts.tm_min, &parts.tm_sec, &millis, &zone, &used) != 8 ||
        zone != 'Z' || static_cast<size_t>(used) != text.size())
        return std::nullopt;
    parts.tm_year -= 1900;
    parts.tm_mon -= 1;
    // timegm reads the parts as UTC, the reverse of gmtime_r in UtcText.
    return static_cast<double>(timegm(&parts)) + millis / 1000.0;
}

double NowUnixSeconds()
{
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

std::string HostName()
{
    char name[256] = "";
    // The buffer starts zeroed and one byte is held back, so the name stays terminated even when
    // it is cut short.
    if (gethostname(name, sizeof name - 1) != 0)
        return "unknown";
    return name;
}

}  // namespace vantrel::cli
