// Test support for vantrel-cli: running it, and the properties of its outputs as ffprobe reads them.
#pragma once

#include "support/TestMedia.h"

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace vantrel::test {

struct CliResult {
    int status = -1;
    std::string output;  // standard output and error together
};

// Runs vantrel-cli with the arguments (each quoted for the shell).
inline CliResult RunCli(const std::vector<std::string>& arguments, const std::string& environment = {})
{
    std::string command = environment + " " + ShellQuote(ToolPath("vantrel-cli"));
    for (const std::string& argument : arguments)
        command += " " + ShellQuote(argument);
    CliResult result;
    result.output = RunCommand(command + " 2>&1 </dev/null", &result.status);
    return result;
}

// One stream's fields as "key=value" pairs from ffprobe's compact output.
using ProbedFields = std::map<std::string, std::string>;

inline ProbedFields ParseCompactLine(const std::string& line)
{
    ProbedFields fields;
    size_t start = 0;
    while (start < line.size()) {
        size_t end = line.find('|', start);
        if (end == std::string::npos)
            end = line.size();
        const std::string pair = line.substr(start, end - start);
        const size_t equals = pair.find('=');
        if (equals != std::string::npos)
            fields[pair.substr(0, equals)] = pair.substr(equals + 1);
        start = end + 1;
    }
    return fields;
}

struct MediaDetails {
    bool readable = false;
    std::string formatName;              // the demuxer's names, "mov,mp4,m4a,3gp,3g2,mj2"
    double duration = 0;                 // seconds, from the container or else the packets
    std::vector<ProbedFields> streams;   // codec_type, codec_name, width, height, r_frame_rate, ...

    // The video stream's stated duration when there is one, else the file's.
    double MainDuration() const
    {
        const ProbedFields* video = First("video");
        if (video && video->count("duration") && video->at("duration") != "N/A")
            return std::atof(video->at("duration").c_str());
        return duration;
    }

    const ProbedFields* First(const std::string& type) const
    {
        for (const ProbedFields& stream : streams)
            if (stream.at("codec_type") == type)
                return &stream;
        return nullptr;
    }
};

// The span of a file's packets: the end of the last one minus the start of the first, over all
// streams, for containers (such as SWF) that state no duration.
inline double PacketSpan(const std::string& path)
{
    const std::string packets = RunCommand("ffprobe -v error -show_entries packet=pts_time,duration_time -of csv=p=0 " +
                                           ShellQuote(path) + " 2>/dev/null");
    double first = 1e18, last = -1e18;
    for (const std::string& line : Lines(packets)) {
        const size_t comma = line.find(',');
        const double pts = std::strtod(line.c_str(), nullptr);
        const double duration = comma == std::string::npos ? 0 : std::strtod(line.c_str() + comma + 1, nullptr);
        first = std::min(first, pts);
        last = std::max(last, pts + duration);
    }
    return last > first ? last - first : 0;
}

inline MediaDetails ProbeDetails(const std::string& path)
{
    MediaDetails details;
    int status = 0;
    const std::string format = RunCommand("ffprobe -v error -show_entries format=format_name,duration -of compact=p=0 " +
                                              ShellQuote(path) + " 2>/dev/null",
                                          &status);
    if (status != 0 || format.empty())
        return details;
    details.readable = true;
    const ProbedFields formatFields = ParseCompactLine(Lines(format).front());
    details.formatName = formatFields.count("format_name") ? formatFields.at("format_name") : "";
    const std::string duration = formatFields.count("duration") ? formatFields.at("duration") : "N/A";
    details.duration = duration == "N/A" ? PacketSpan(path) : std::atof(duration.c_str());
    const std::string streams =
        RunCommand("ffprobe -v error -show_entries stream=index,codec_type,codec_name,width,height,"
                   "sample_aspect_ratio,r_frame_rate,"
                   "sample_rate,channels,duration -of compact=p=0 " + ShellQuote(path) + " 2>/dev/null");
    for (const std::string& line : Lines(streams))
        details.streams.push_back(ParseCompactLine(line));
    return details;
}

inline double DisplayAspectOf(const ProbedFields& video)
{
    const auto sar = video.find("sample_aspect_ratio");
    return DisplayAspect(std::stoi(video.at("width")), std::stoi(video.at("height")),
                         sar == video.end() ? std::string() : sar->second);
}

// A rate "30000/1001" or "25" as a number.
inline double RateValue(const std::string& rate)
{
    const size_t slash = rate.find('/');
    const double numerator = std::atof(rate.substr(0, slash).c_str());
    const double denominator = slash == std::string::npos ? 1.0 : std::atof(rate.substr(slash + 1).c_str());
    return denominator != 0 ? numerator / denominator : 0;
}

}  // namespace vantrel::test
