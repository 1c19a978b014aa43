/*
 * Reads a source's date from its metadata, or else from the file's modification time, and carries
 * it to an output in two ways. It appends creation_time lines (and a date line for AVI) to
 * ExtOptions before converting, and it copies the modification time onto the finished file.
 */
#include "conversion/RecordingDate.h"

#include "media/OpenMedia.h"

extern "C" {
#include <libavutil/parseutils.h>
}

#include <fcntl.h>
#include <sys/stat.h>

#include <cctype>
#include <ctime>
#include <memory>

namespace vantrel {
namespace {

// A "creation_time" entry of the dictionary as microseconds since 1970; -1 when absent or
// unusable (muxers write a zero time for "unknown").
int64_t CreationTimeOf(const AVDictionary* metadata)
{
    const AVDictionaryEntry* entry = av_dict_get(metadata, "creation_time", nullptr, 0);
    int64_t microseconds = 0;
    // A parse failure, or a time at or before 1970, counts as absent.
    if (!entry || av_parse_time(&microseconds, entry->value, 0) < 0 || microseconds <= 0)
        return -1;
    return microseconds;
}

bool EndsWithAvi(const std::string& name)
{
    if (name.size() < 4)
        return false;
    std::string tail = name.substr(name.size() - 4);
    for (char& c : tail)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return tail == ".avi";
}

}  // namespace

TRecordingDate ReadRecordingDate(const std::string& source)
{
    TRecordingDate date;
    std::string why;
    if (const AVInputContextPtr context = OpenMediaFile(source, why, TStreamInfoReading::Skip)) {
        date.Microseconds = CreationTimeOf(context->metadata);
        // Streams are tried in order only while the container gave no date.
        for (unsigned s = 0; date.Microseconds < 0 && s < context->nb_streams; ++s)
            date.Microseconds = CreationTimeOf(context->streams[s]->metadata);
        date.FromMetadata = date.Microseconds >= 0;
    }
    struct stat status {};
    // If stat fails as well, Microseconds stays -1 and CarryRecordingDate adds nothing.
    if (date.Microseconds < 0 && ::stat(source.c_str(), &status) == 0)
        date.Microseconds = static_cast<int64_t>(status.st_mtim.tv_sec) * 1000000 + status.st_mtim.tv_nsec / 1000;
    return date;
}

std::string CreationTimeText(int64_t microseconds)
{
    const time_t seconds = static_cast<time_t>(microseconds / 1000000);
    tm utc{};
    gmtime_r(&seconds, &utc);
    char text[40];
    const size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    // Example: 1622901787000000 gives "2021-06-05T14:03:07.000000Z".
    std::snprintf(text + length, sizeof text - length, ".%06dZ", static_cast<int>(microseconds % 1000000));
    return text;
}

void CarryRecordingDate(const std::string& source, TOutputOptions& output)
{
    const TRecordingDate date = ReadRecordingDate(source);
    if (date.Microseconds < 0)
        return;
    const std::string text = CreationTimeText(date.Microseconds);
    std::string lines = "metadata=creation_time=" + text;
    // Either a name ending in .avi, in any letter case, or the avi format adds the date line.
    if (EndsWithAvi(output.FileName) || output.FileFormat == "avi")
        lines += "\nmetadata=date=" + text;
    // Existing option lines stay in front, separated by newlines.
    output.ExtOptions = output.ExtOptions.empty() ? lines : output.ExtOptions + "\n" + lines;
}

bool KeepSourceModificationTime(const std::string& source, const std::string& output)
{
    struct stat status {};
    if (::stat(source.c_str(), &status) != 0)
        return false;
    // UTIME_OMIT leaves the access time unchanged; the modification time is copied with its
    // nanoseconds.
    const timespec times[2] = {{0, UTIME_OMIT}, status.st_mtim};
    return ::utimensat(AT_FDCWD, output.c_str(), times, 0) == 0;
}

}  // namespace vantrel
