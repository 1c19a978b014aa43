/*
 * Wraps a TWatchFolder in a Qt object that polls it every second once Start is called, and queues
 * the files it reports ready. After FilesReady, callers take the queue with TakeReady. Taken files
 * are remembered by path until Converted records them through the watch folder. Start and Stop
 * both discard the queue and the taken set, so files taken before a restart are no longer
 * recorded.
 */
#include "app/FolderWatch.h"

namespace vantrel {
namespace {

constexpr int kPollMs = 1000;
constexpr int64_t kSettleMs = 3000;  // a file unchanged this long is no longer being copied

// The settings that decide an output: a file converted with others is converted again.
std::string SettingsKey(const TOutputSettings& s)
{
    // Fields are joined with "|" after the format number, so two settings give the same key only
    // when every listed field and both bitrates match.
    std::string key = "format " + std::to_string(s.FormatType);
    for (const std::string* field : {&s.OutputExt, &s.VideoCodec, &s.AudioCodec, &s.FrameSize, &s.FrameRate,
                                     &s.Aspect, &s.AudioSampleRate, &s.AudioChannels, &s.Volume,
                                     &s.VideoFilters, &s.OutputFormat, &s.Target, &s.VideoTag})
        key += "|" + *field;
    return key + "|" + std::to_string(s.VideoBitrate) + "|" + std::to_string(s.AudioBitrate) +
           (s.AudioOnly ? "|audio" : "");
}

}  // namespace

TFolderWatch::TFolderWatch(Clock clock, QObject* parent) : QObject(parent), m_clock(std::move(clock))
{
    m_timer.setInterval(kPollMs);
    connect(&m_timer, &QTimer::timeout, this, &TFolderWatch::Poll);
}

QString TFolderWatch::Folder() const { return m_watch ? QString::fromStdString(m_watch->Folder()) : QString(); }

void TFolderWatch::Start(const QString& folder, const TOutputSettings& settings)
{
    m_settings = settings;
    const std::string path = folder.toStdString();
    // Replacing the pointer drops the previous folder's watch; the settings key ties the folder's
    // record to these settings.
    m_watch = std::make_unique<TWatchFolder>(path, TWatchFolder::DefaultRecordFile(path),
                                             SettingsKey(settings), kSettleMs);
    m_ready.clear();
    m_taken.clear();
    // An immediate poll offers files that have already settled without waiting a full interval.
    Poll();
    m_timer.start();
}

void TFolderWatch::Stop()
{
    m_timer.stop();
    m_watch.reset();
    m_ready.clear();
    m_taken.clear();
}

std::vector<TWatchedFile> TFolderWatch::TakeReady()
{
    // Kept by path so that Converted can find the whole entry; a second file with the same path
    // replaces the first.
    for (const TWatchedFile& file : m_ready)
        m_taken[file.Path] = file;
    return std::exchange(m_ready, {});
}

QString TFolderWatch::Converted(const std::string& source, const std::string& output)
{
    const auto taken = m_taken.find(source);
    // A source that was never taken from this folder, or any source after Stop, reports nothing.
    if (!m_watch || taken == m_taken.end())
        return {};
    std::string error;
    const bool recorded = m_watch->MarkConverted(taken->second, output, error);
    // Erased whether or not the record was written, so each taken file is recorded at most once.
    m_taken.erase(taken);
    return recorded ? QString() : QString::fromStdString(error);
}

void TFolderWatch::Poll()
{
    if (!m_watch)
        return;
    std::vector<TWatchedFile> ready = m_watch->Ready(m_clock());
    // FilesReady fires only when new files arrive; they are added after any not taken yet.
    if (ready.empty())
        return;
    m_ready.insert(m_ready.end(), ready.begin(), ready.end());
    emit FilesReady();
}

}  // namespace vantrel
