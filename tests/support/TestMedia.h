// Test support: fixture paths, scratch folders, and ffprobe as the independent judge of outputs.
#pragma once

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace vantrel::test {

inline std::string Fixture(const std::string& name) { return std::string(VANTREL_FIXTURES_DIR) + "/" + name; }

inline std::string ToolPath(const std::string& name) { return std::string(VANTREL_BINARY_DIR) + "/bin/" + name; }

// A fresh folder for one test, removed with everything in it at the end.
class ScratchDir {
public:
    ScratchDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vantrel-test-XXXXXX").string();
        m_path = mkdtemp(pattern.data());
    }
    ~ScratchDir() { std::filesystem::remove_all(m_path); }
    std::string operator/(const std::string& name) const { return (m_path / name).string(); }
    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// Single-quotes a shell word.
inline std::string ShellQuote(const std::string& word)
{
    std::string quoted = "'";
    for (char c : word)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Runs a shell command; returns its standard output and sets the exit status. The command runs
// in a process group of its own under a guard shell that kills the group when the test ends
// first (setpriv's parent-death signal), so that nothing it started outlives the test.
inline std::string RunCommand(const std::string& command, int* status = nullptr)
{
    std::string output;
    const std::string guard = "trap 'kill -KILL 0' TERM; /bin/sh -c " + ShellQuote(command) + " & wait $!";
    const std::string guarded = "exec setsid setpriv --pdeathsig TERM -- /bin/sh -c " + ShellQuote(guard);
    FILE* pipe = popen(guarded.c_str(), "r");
    if (!pipe)
        return output;
    char buffer[4096];
    size_t read;
    while ((read = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, read);
    const int result = pclose(pipe);
    if (status)
        *status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
    return output;
}

inline std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        if (!line.empty())
            lines.push_back(line);
    return lines;
}

struct ProbedStream {
    std::string type;   // video, audio, subtitle, ...
    std::string codec;
};

struct ProbedFile {
    bool readable = false;
    double duration = 0;
    double startTime = 0;
    std::vector<ProbedStream> streams;
};

inline ProbedFile Probe(const std::string& path)
{
    ProbedFile file;
    int status = 0;
    const std::string format = RunCommand("ffprobe -v error -show_entries format=duration,start_time -of "
                                          "default=noprint_wrappers=1 " + ShellQuote(path) + " 2>/dev/null",
                                          &status);
    if (status != 0)
        return file;
    file.readable = true;
    for (const std::string& line : Lines(format)) {
        if (line.rfind("duration=", 0) == 0)
            file.duration = std::atof(line.c_str() + 9);
        else if (line.rfind("start_time=", 0) == 0)
            file.startTime = std::atof(line.c_str() + 11);
    }
    // Programs list their streams again: keep each stream index once.
    const std::string streams = RunCommand("ffprobe -v error -show_entries stream=index,codec_type,codec_name -of "
                                           "default=noprint_wrappers=1 " + ShellQuote(path) + " 2>/dev/null");
    std::vector<int> seen;
    ProbedStream current;
    int index = -1;
    auto flush = [&] {
        if (index >= 0 && std::find(seen.begin(), seen.end(), index) == seen.end()) {
            seen.push_back(index);
            file.streams.push_back(current);
        }
        current = {};
    };
    for (const std::string& line : Lines(streams)) {
        if (line.rfind("index=", 0) == 0) {
            flush();
            index = std::atoi(line.c_str() + 6);
        } else if (line.rfind("codec_type=", 0) == 0) {
            current.type = line.substr(11);
        } else if (line.rfind("codec_name=", 0) == 0) {
            current.codec = line.substr(11);
        }
    }
    flush();
    return file;
}

// The first video stream's length in pictures: decoded pictures / frame rate, in seconds (-1 when
// unreadable). An AVI stream's stated duration also counts the offset of its first picture.
inline double PictureSeconds(const std::string& path)
{
    const std::string fields = RunCommand("ffprobe -v error -select_streams v:0 -count_frames -show_entries "
                                          "stream=r_frame_rate,nb_read_frames -of csv=p=0 " + ShellQuote(path) +
                                          " 2>/dev/null");
    const size_t slash = fields.find('/');
    const size_t comma = fields.find(',');
    if (slash == std::string::npos || comma == std::string::npos || comma < slash)
        return -1;
    const double rate = std::atof(fields.c_str()) / std::atof(fields.c_str() + slash + 1);
    return rate > 0 ? std::atof(fields.c_str() + comma + 1) / rate : -1;
}

// width x sample aspect / height; a sample aspect "0:1" or "N/A" (unknown) counts as square.
inline double DisplayAspect(int width, int height, const std::string& sampleAspect)
{
    const size_t colon = sampleAspect.find(':');
    double sar = colon == std::string::npos ? 0 : std::atof(sampleAspect.c_str()) /
                                                      std::atof(sampleAspect.c_str() + colon + 1);
    if (!(sar > 0))
        sar = 1;
    return height > 0 ? width * sar / height : 0;
}

// The first video stream's display aspect as a viewer shows it: turned by its display matrix.
inline double ShownAspect(const std::string& path)
{
    const std::string fields = RunCommand("ffprobe -v error -select_streams v:0 -show_entries "
                                          "stream=width,height,sample_aspect_ratio:stream_side_data=rotation "
                                          "-of default=noprint_wrappers=1 " + ShellQuote(path) + " 2>/dev/null");
    int width = 0, height = 0, rotation = 0;
    std::string sar;
    for (const std::string& line : Lines(fields)) {
        if (line.rfind("width=", 0) == 0)
            width = std::atoi(line.c_str() + 6);
        else if (line.rfind("height=", 0) == 0)
            height = std::atoi(line.c_str() + 7);
        else if (line.rfind("sample_aspect_ratio=", 0) == 0)
            sar = line.substr(20);
        else if (line.rfind("rotation=", 0) == 0)
            rotation = std::atoi(line.c_str() + 9);
    }
    const double aspect = DisplayAspect(width, height, sar);
    return (rotation / 90) % 2 != 0 && aspect > 0 ? 1 / aspect : aspect;
}

struct ProbedPacket {
    double pts = 0;
    double dts = 0;
};

// The packets of one stream ("v:0", "a:0") in file order; unset times read as NAN.
inline std::vector<ProbedPacket> ProbePackets(const std::string& path, const std::string& stream)
{
    std::vector<ProbedPacket> packets;
    const std::string output = RunCommand("ffprobe -v error -select_streams " + stream +
                                          " -show_entries packet=pts_time,dts_time -of csv=p=0 " + ShellQuote(path) +
                                          " 2>/dev/null");
    for (const std::string& line : Lines(output)) {
        ProbedPacket packet;
        const size_t comma = line.find(',');
        packet.pts = std::strtod(line.substr(0, comma).c_str(), nullptr);
        packet.dts = comma == std::string::npos ? packet.pts : std::strtod(line.substr(comma + 1).c_str(), nullptr);
        packets.push_back(packet);
    }
    return packets;
}

// A camcorder-like clip made with the ffmpeg CLI, `seconds` long: MPEG-2 pictures and MP2 sound
// in a transport stream, in a folder made as needed. False when ffmpeg failed.
inline bool MakeCameraClip(const std::string& path, int seconds)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    const std::string length = std::to_string(seconds);
    int status = -1;
    RunCommand("ffmpeg -nostdin -v error -y -f lavfi -i testsrc2=size=320x240:rate=25:duration=" + length +
                   " -f lavfi -i sine=frequency=440:duration=" + length + " -c:v mpeg2video -c:a mp2 -f mpegts " +
                   ShellQuote(path),
               &status);
    return status == 0;
}

// Decodes the whole file with the ffmpeg CLI; returns what it reported as errors.
inline std::string DecodeErrors(const std::string& path)
{
    return RunCommand("ffmpeg -nostdin -v error -i " + ShellQuote(path) + " -f null - 2>&1");
}

// A tag of the file's container (for example "creation_time"), by ffprobe; empty when absent.
inline std::string FormatTag(const std::string& path, const std::string& key)
{
    const std::vector<std::string> lines = Lines(RunCommand("ffprobe -v error -show_entries format_tags=" + key +
                                                            " -of default=noprint_wrappers=1:nokey=1 " +
                                                            ShellQuote(path) + " 2>/dev/null"));
    return lines.empty() ? std::string() : lines[0];
}

// The file's modification time, or -1.
inline time_t ModificationTime(const std::string& path)
{
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? status.st_mtime : -1;
}

// The channel count of a file's first audio stream, by ffprobe; 0 when there is none.
inline int ProbedChannels(const std::string& path)
{
    int status = -1;
    const std::string text = RunCommand("ffprobe -v error -select_streams a:0 -show_entries stream=channels -of csv=p=0 " +
                                            ShellQuote(path) + " 2>/dev/null",
                                        &status);
    return status == 0 && !text.empty() ? std::atoi(text.c_str()) : 0;
}

// The channel count the ffmpeg CLI gives an encoder (or a codec's default encoder) for the
// source's sound when no count is asked; 0 when the ffmpeg CLI cannot convert it.
inline int FfmpegCliChannels(const std::string& source, const std::string& encoder)
{
    ScratchDir dir;
    int status = -1;
    RunCommand("ffmpeg -nostdin -v error -y -i " + ShellQuote(source) + " -vn -c:a " + ShellQuote(encoder) + " " +
                   ShellQuote(dir / "cli.mkv") + " 2>/dev/null",
               &status);
    return status == 0 ? ProbedChannels(dir / "cli.mkv") : 0;
}

}  // namespace vantrel::test
