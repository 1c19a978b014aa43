// vantrel-probe: prints what the media probe says about one file.
//
//   vantrel-probe FILE [-f FORMAT] [--records]
//
// Prints the information text (one line per line, LF-terminated). With --records it then prints
// the file, audio and video records as key=value lines, one block per record. Exit status 1 with
// the probe's error text on stderr when the file cannot be loaded, 2 on bad usage.
#include "media/AVProbe.h"
#include "media/FFmpegLoader.h"
#include "base/Format.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

using namespace vantrel;

namespace {

// The parsed command line: the file, the optional format name given to LoadFile, and whether to
// print records.
struct Arguments {
    std::string fileName;
    std::string formatName;
    bool records = false;
};

// Options may come in any order. A second bare argument, an unknown dash argument, or -f with no
// value after it returns false, and so does a line with no file. Example: "x.ts -f mpegts
// --records" parses; "x.ts -f" fails, because the "-f" reaches the last branch.
bool ParseArguments(int argc, char** argv, Arguments& arguments)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--records") == 0)
            arguments.records = true;
        else if (std::strcmp(argv[i], "-f") == 0 && i + 1 < argc)
            arguments.formatName = argv[++i];
        else if (arguments.fileName.empty() && argv[i][0] != '-')
            arguments.fileName = argv[i];
        else
            return false;
    }
    return !arguments.fileName.empty();
}

// Strings and integers each have their own overload; integer fields of the records widen to long
// long.
void PrintValue(const char* key, const std::string& value) { std::printf("%s=%s\n", key, value.c_str()); }
void PrintValue(const char* key, long long value) { std::printf("%s=%lld\n", key, value); }

void PrintCommon(const TStreamInfoCommon& info)
{
    PrintValue("Language", info.Language);
    PrintValue("CodecName", info.CodecName);
    PrintValue("StartTime", info.StartTime);
    PrintValue("StartTimeUS", info.StartTimeUS);
    PrintValue("Duration", info.Duration);
    PrintValue("DurationUS", info.DurationUS);
    PrintValue("BitRate", info.BitRate);
}

void PrintRecords(TAVProbe& probe)
{
    TFileStreamInfo file;
    probe.GetFileStreamInfo(file);
    std::printf("[TFileStreamInfo]\n");
    PrintValue("StartTime", file.StartTime);
    PrintValue("Duration", file.Duration);
    PrintValue("BitRate", file.BitRate);
    PrintValue("TimeStamp", file.TimeStamp);
    PrintValue("Year", file.Year);
    PrintValue("Track", file.Track);
    PrintValue("Title", file.Title);
    PrintValue("Author", file.Author);
    PrintValue("Copyright", file.Copyright);
    PrintValue("Comment", file.Comment);
    PrintValue("Album", file.Album);
    PrintValue("Genre", file.Genre);

    TAudioStreamInfo audio;
    probe.GetAudioStreamInfo(-1, audio);
    std::printf("\n[TAudioStreamInfo]\n");
    PrintCommon(audio);
    PrintValue("Channels", audio.Channels);
    PrintValue("SampleRate", audio.SampleRate);
    PrintValue("SampleFormat", audio.SampleFormat);

    TVideoStreamInfo video;
    probe.GetVideoStreamInfo(-1, video);
    std::printf("\n[TVideoStreamInfo]\n");
    PrintCommon(video);
    PrintValue("Height", video.Height);
    PrintValue("Width", video.Width);
    // A double would go to the long long overload and lose its fraction (1.5 would print 1), so it
    // is formatted with %g first.
    PrintValue("DisplayAspectRatio", Format("%g", video.DisplayAspectRatio));
    PrintValue("PixelFormat", video.PixelFormat);
    PrintValue("FrameRateNum", video.FrameRateNum);
    PrintValue("FrameRateDen", video.FrameRateDen);
}

void PrintInfoText(const std::string& text)
{
    std::string lines;
    // Splits at CRLF and ends each piece with LF; end + 2 steps over the pair. "a\r\nb" prints
    // "a\nb\n", and "a\r\n" prints just "a\n", since start then equals the size. A lone CR or LF
    // stays inside its line, and empty text prints nothing.
    for (size_t start = 0, end; start < text.size(); start = end + 2) {
        end = text.find("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        lines.append(text, start, end - start).push_back('\n');
    }
    std::fputs(lines.c_str(), stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    Arguments arguments;
    if (!ParseArguments(argc, argv, arguments)) {
        std::fprintf(stderr, "usage: vantrel-probe FILE [-f FORMAT] [--records]\n");
        return 2;
    }
    // The media libraries must be loaded before any probe is made; failing to load them exits with
    // 1, like a file that cannot be read.
    if (!FFLoader().LoadLibrarySet(FFmpegLibrarySet)) {
        std::fprintf(stderr, "%s\n", FFLoader().LastErrorText().c_str());
        return 1;
    }
    // An exception from making, loading or printing the probe is reported like a load failure,
    // with exit status 1.
    try {
        TAVProbe probe;
        if (!probe.LoadFile(arguments.fileName, arguments.formatName)) {
            std::fprintf(stderr, "%s\n", probe.LastErrorText().c_str());
            return 1;
        }
        PrintInfoText(probe.InfoText());
        if (arguments.records) {
            // A blank line separates the information text from the record blocks.
            std::printf("\n");
            PrintRecords(probe);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
