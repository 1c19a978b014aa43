// Option parsing: (name, value) pairs as the classic command-line transcoder names them.
#include "engine/FFmpeg.h"

#include "base/Format.h"

extern "C" {
#include <libavutil/parseutils.h>
}

#include <cstdlib>
#include <stdexcept>

namespace vantrel {
namespace {

bool ParseBool(const std::string& value) { return value != "0"; }

int ParseInt(const std::string& name, const std::string& value)
{
    size_t used = 0;
    try {
        const int result = std::stoi(value, &used, 10);
        if (used == value.size())
            return result;
    } catch (const std::logic_error&) {
    }
    throw FFmpegException("'" + value + "' is not a valid integer value for option " + name);
}

int64_t ParseInt64(const std::string& name, const std::string& value)
{
    size_t used = 0;
    try {
        const long long result = std::stoll(value, &used, 10);
        if (used == value.size())
            return result;
    } catch (const std::logic_error&) {
    }
    throw FFmpegException("'" + value + "' is not a valid integer value for option " + name);
}

float ParseFloat(const std::string& value) { return std::strtof(value.c_str(), nullptr); }

int64_t ParseTime(const std::string& name, const std::string& value, bool isDuration)
{
    int64_t result = 0;
    if (av_parse_time(&result, value.c_str(), isDuration) < 0)
        throw FFmpegException(Format("Invalid %s specification for %s: %s", isDuration ? "duration" : "date",
                                     name.c_str(), value.c_str()));
    return result;
}

// C integer syntax (decimal, 0x hexadecimal, leading-0 octal); one separator is skipped after it.
int ReadMapNumber(const char*& p)
{
    char* end = nullptr;
    const long number = std::strtol(p, &end, 0);
    p = *end ? end + 1 : end;
    return static_cast<int>(number);
}

}  // namespace

void TCustomFFmpeg::SetOption(const std::string& name, const std::string& value)
{
    if (name == "f") {
        m_opt.formatName = value;
    } else if (name == "map") {
        if (static_cast<int>(m_streamMaps.size()) >= m_maxFiles * MAX_STREAMS)
            throw FFmpegException("Too many stream maps");
        TStreamMap map;
        const char* p = value.c_str();
        map.fileIndex = ReadMapNumber(p);
        map.streamIndex = ReadMapNumber(p);
        if (*p) {
            map.syncFileIndex = ReadMapNumber(p);
            map.syncStreamIndex = ReadMapNumber(p);
        } else {
            map.syncFileIndex = map.fileIndex;
            map.syncStreamIndex = map.streamIndex;
        }
        m_streamMaps.push_back(map);
    } else if (name == "map_meta_data") {
        if (static_cast<int>(m_metaDataMaps.size()) >= m_maxFiles)
            throw FFmpegException("Too many metadata maps");
        TMetaDataMap map;
        const char* p = value.c_str();
        map.outFile = ReadMapNumber(p);
        map.inFile = ReadMapNumber(p);
        m_metaDataMaps.push_back(map);
    } else if (name == "t") {
        SetRecordingTime(ParseTime(name, value, true));
    } else if (name == "fs") {
        m_opt.limitFileSize = ParseInt64(name, value);
    } else if (name == "ss") {
        SetStartTime(ParseTime(name, value, true));
    } else if (name == "itsoffset") {
        m_opt.inputTsOffset = ParseTime(name, value, true);
    } else if (name == "metadata") {
        const size_t equals = value.find('=');
        if (equals == std::string::npos)
            throw FFmpegException("Missing =");
        AddMetadata(value.substr(0, equals), value.substr(equals + 1));
    } else if (name == "dump") {
        m_opt.doPktDump = ParseBool(value);
    } else if (name == "hex") {
        m_opt.doHexDump = ParseBool(value);
    } else if (name == "re") {
        m_opt.rateEmu = ParseBool(value);
    } else if (name == "v") {
        SetVerbose(ParseInt(name, value));
    } else if (name == "copyts") {
        m_opt.copyTs = true;
    } else if (name == "shortest") {
        m_opt.optShortest = ParseBool(value);
    } else if (name == "dts_delta_threshold") {
        m_opt.dtsDeltaThreshold = ParseFloat(value);
    } else if (name == "programid") {
        SetProgramId(ParseInt(name, value));
    } else if (name == "xerror") {
        m_opt.exitOnError = true;
    } else if (name == "copyinkf") {
        m_opt.copyInitialNonKeyframes = ParseInt(name, value);
    } else if (name == "isync") {
        m_opt.inputSync = ParseBool(value);
    } else if (name == "vframes") {
        m_opt.maxFrames[AVMEDIA_TYPE_VIDEO] = ParseInt(name, value);
    } else if (name == "aframes") {
        m_opt.maxFrames[AVMEDIA_TYPE_AUDIO] = ParseInt(name, value);
    } else if (name == "dframes") {
        m_opt.maxFrames[AVMEDIA_TYPE_DATA] = ParseInt(name, value);
    } else if (name == "vn") {
        m_opt.videoDisable = ParseBool(value);
    } else if (name == "an") {
        m_opt.audioDisable = ParseBool(value);
    } else if (name == "sn") {
        m_opt.subtitleDisable = ParseBool(value);
    } else if (name == "vcodec" || name == "acodec" || name == "scodec") {
        const bool copy = value == "copy";
        bool& streamCopy = name[0] == 'v' ? m_opt.videoStreamCopy
                           : name[0] == 'a' ? m_opt.audioStreamCopy : m_opt.subtitleStreamCopy;
        std::string& codecName = name[0] == 'v' ? m_opt.videoCodecName
                                 : name[0] == 'a' ? m_opt.audioCodecName : m_opt.subtitleCodecName;
        if (copy)
            streamCopy = true;
        else
            codecName = value;
    } else if (name == "absf" || name == "vbsf" || name == "sbsf") {
        if (value.empty() || value[0] == '=')
            return;
        const std::string filterName = value.substr(0, value.find('='));
        if (!av_bsf_get_by_name(filterName.c_str()))
            throw FFmpegException("Unknown bitstream filter " + value);
        (name[0] == 'v' ? m_opt.videoBitstreamFilters
         : name[0] == 'a' ? m_opt.audioBitstreamFilters : m_opt.subtitleBitstreamFilters)
            .push_back(filterName);
    } else if (name == "newvideo" || name == "newaudio" || name == "newsubtitle") {
        if (m_outputs.empty())
            throw FFmpegException("At least one output file must be specified");
        OutputFile& last = *m_outputs.back();
        if (name == "newvideo")
            NewVideoStream(last);
        else if (name == "newaudio")
            NewAudioStream(last);
        else
            NewSubtitleStream(last);
    } else if (name == "vol") {
        SetVolume(ParseInt(name, value));
    }
    // Every other name goes to the generic library options, which arrive with the option table.
}

void TCustomFFmpeg::SetRecordingTime(int64_t microseconds)
{
    if (microseconds == AV_NOPTS_VALUE)
        return;
    m_opt.recordingTime = microseconds;
    m_totalDuration = microseconds;
}

void TCustomFFmpeg::SetStartTime(int64_t microseconds)
{
    if (microseconds != AV_NOPTS_VALUE)
        m_opt.startTime = microseconds;
}

void TCustomFFmpeg::SetProgramId(int programId)
{
    if (programId >= 0)
        m_opt.optProgramId = programId;
}

void TCustomFFmpeg::SetVolume(int volume)
{
    if (volume >= 0)
        m_opt.audioVolume = volume;
}

void TCustomFFmpeg::SetAudioSyncMethod(int method) { m_opt.audioSyncMethod = method; }
void TCustomFFmpeg::SetVideoSyncMethod(int method) { m_opt.videoSyncMethod = method; }

void TCustomFFmpeg::SetMuxMaxDelay(float seconds)
{
    if (seconds > 0)
        m_opt.muxMaxDelay = seconds;
}

void TCustomFFmpeg::SetMuxPreload(float seconds)
{
    if (seconds > 0)
        m_opt.muxPreload = seconds;
}

void TCustomFFmpeg::AddMetadata(const std::string& key, const std::string& value)
{
    m_opt.metadata.emplace_back(key, value);
}

void TCustomFFmpeg::SetVerbose(int verbose) { m_opt.verbose = verbose; }

}  // namespace vantrel
