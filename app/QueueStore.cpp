/*
 * Keeps the job list in a JSON file and reads back what an interrupted run left behind. Field
 * tables map option members to JSON keys, and the generic ToJson and FromJson walk them with
 * std::visit. RowToJson and RowFromJson add the row texts and joined inputs. TQueueStore reads the
 * file in its constructor, before Follow can trigger a Save that overwrites it. Follow then ties
 * Save to the model's signals, and SetRunning sets the Running flag stored with each write.
 * RemovePartialOutputs clears an interrupted job's temporary files.
 */
#include "app/QueueStore.h"

#include "base/PendingFile.h"

#include "conversion/OutputNaming.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>

#include <variant>

namespace vantrel {
namespace {

// Each option field under its own name, so that a saved list reads back field by field.
template <class Record>
using TField = std::pair<const char*, std::variant<std::string Record::*, int32_t Record::*, int64_t Record::*,
                                                  float Record::*, bool Record::*, double Record::*>>;

// The macro stringifies the member name, so each JSON key equals its C++ member name. Renaming a
// member changes its key, and a file written under the old key then loads the default for that
// member.
#define VANTREL_FIELD(Record, name) TField<Record>{#name, &Record::name}
// Only the listed members are written; any other member keeps what the Init function gave it after
// loading.
const std::vector<TField<TInputOptions>> kInputFields = {
    VANTREL_FIELD(TInputOptions, FileName), VANTREL_FIELD(TInputOptions, FileFormat),
    VANTREL_FIELD(TInputOptions, StartTime), VANTREL_FIELD(TInputOptions, ProgramID),
    VANTREL_FIELD(TInputOptions, ExtOptions)};
const std::vector<TField<TStreamInfo>> kMetadataFields = {
    VANTREL_FIELD(TStreamInfo, TimeStamp), VANTREL_FIELD(TStreamInfo, Year),    VANTREL_FIELD(TStreamInfo, Track),
    VANTREL_FIELD(TStreamInfo, Title),     VANTREL_FIELD(TStreamInfo, Author),  VANTREL_FIELD(TStreamInfo, Copyright),
    VANTREL_FIELD(TStreamInfo, Comment),   VANTREL_FIELD(TStreamInfo, Album),   VANTREL_FIELD(TStreamInfo, Genre)};
const std::vector<TField<TOutputOptions>> kOutputFields = {
    VANTREL_FIELD(TOutputOptions, FileName), VANTREL_FIELD(TOutputOptions, FileExt),
    VANTREL_FIELD(TOutputOptions, FileFormat), VANTREL_FIELD(TOutputOptions, PacketSize),
    VANTREL_FIELD(TOutputOptions, MuxRate), VANTREL_FIELD(TOutputOptions, MuxDelay),
    VANTREL_FIELD(TOutputOptions, MuxPreload), VANTREL_FIELD(TOutputOptions, AudioCodec),
    VANTREL_FIELD(TOutputOptions, AudioPreset), VANTREL_FIELD(TOutputOptions, AudioDisable),
    VANTREL_FIELD(TOutputOptions, AudioVolume), VANTREL_FIELD(TOutputOptions, AudioChannels),
    VANTREL_FIELD(TOutputOptions, AudioSampleRate), VANTREL_FIELD(TOutputOptions, AudioBitRate),
    VANTREL_FIELD(TOutputOptions, AudioBitRateTolerance), VANTREL_FIELD(TOutputOptions, AudioLanguage),
    VANTREL_FIELD(TOutputOptions, AudioSync), VANTREL_FIELD(TOutputOptions, AudioTag),
    VANTREL_FIELD(TOutputOptions, VideoCodec), VANTREL_FIELD(TOutputOptions, VideoPreset),
    VANTREL_FIELD(TOutputOptions, VideoDisable), VANTREL_FIELD(TOutputOptions, FrameRate),
    VANTREL_FIELD(TOutputOptions, FrameSize), VANTREL_FIELD(TOutputOptions, FrameAspect),
    VANTREL_FIELD(TOutputOptions, CropTop), VANTREL_FIELD(TOutputOptions, CropBottom),
    VANTREL_FIELD(TOutputOptions, CropLeft), VANTREL_FIELD(TOutputOptions, CropRight),
    VANTREL_FIELD(TOutputOptions, GopSize), VANTREL_FIELD(TOutputOptions, VideoBitRate),
    VANTREL_FIELD(TOutputOptions, VideoMaxRate), VANTREL_FIELD(TOutputOptions, VideoMinRate),
    VANTREL_FIELD(TOutputOptions, VideoBitRateTolerance), VANTREL_FIELD(TOutputOptions, VideoBufSize),
    VANTREL_FIELD(TOutputOptions, VideoSync), VANTREL_FIELD(TOutputOptions, VideoTag),
    VANTREL_FIELD(TOutputOptions, VideoFilters), VANTREL_FIELD(TOutputOptions, VideoLanguage),
    VANTREL_FIELD(TOutputOptions, SubtitleCodec), VANTREL_FIELD(TOutputOptions, SubtitlePreset),
    VANTREL_FIELD(TOutputOptions, SubtitleDisable), VANTREL_FIELD(TOutputOptions, SubtitleLanguage),
    VANTREL_FIELD(TOutputOptions, InputSync), VANTREL_FIELD(TOutputOptions, CopyTimestamps),
    VANTREL_FIELD(TOutputOptions, StartTime), VANTREL_FIELD(TOutputOptions, RecordingTime),
    VANTREL_FIELD(TOutputOptions, Target), VANTREL_FIELD(TOutputOptions, TargetNorm),
    VANTREL_FIELD(TOutputOptions, TargetDefaultNorm), VANTREL_FIELD(TOutputOptions, EnableCustomHook),
    VANTREL_FIELD(TOutputOptions, Join), VANTREL_FIELD(TOutputOptions, ExtOptions)};
#undef VANTREL_FIELD

// 64-bit numbers are kept as text: a JSON number holds 53 bits only.
template <class Record>
QJsonObject ToJson(const Record& record, const std::vector<TField<Record>>& fields)
{
    // Dispatch is by member-pointer type. Strings become QString, int64_t becomes decimal text
    // (2^60 is stored as "1152921504606846976"), and int32_t, float, bool and double become JSON
    // numbers or booleans. The name is re-bound in an init-capture because a C++17 lambda cannot
    // capture a structured binding.
    QJsonObject object;
    for (const auto& [name, member] : fields) {
        std::visit(
            [&, name = name](auto pointer) {
                using T = std::decay_t<decltype(record.*pointer)>;
                if constexpr (std::is_same_v<T, std::string>)
                    object[name] = QString::fromStdString(record.*pointer);
                else if constexpr (std::is_same_v<T, int64_t>)
                    object[name] = QString::number(record.*pointer);
                else
                    object[name] = record.*pointer;
            },
            member);
    }
    return object;
}

template <class Record>
void FromJson(const QJsonObject& object, Record& record, const std::vector<TField<Record>>& fields)
{
    // A key absent from the object leaves its member untouched.
    for (const auto& [name, member] : fields) {
        const QJsonValue value = object.value(QLatin1String(name));
        if (value.isUndefined())
            continue;
        std::visit(
            [&](auto pointer) {
                using T = std::decay_t<decltype(record.*pointer)>;
                // int64_t is read back from text, the form ToJson writes. A JSON number in that
                // place gives an empty toString() and so 0.
                if constexpr (std::is_same_v<T, std::string>)
                    record.*pointer = value.toString().toStdString();
                else if constexpr (std::is_same_v<T, int64_t>)
                    record.*pointer = value.toString().toLongLong();
                else if constexpr (std::is_same_v<T, bool>)
                    record.*pointer = value.toBool();
                else
                    record.*pointer = static_cast<T>(value.toDouble());
            },
            member);
    }
}

QJsonObject OutputToJson(const TOutputOptions& output)
{
    QJsonObject object = ToJson(output, kOutputFields);
    object["Metadata"] = ToJson(output.Metadata, kMetadataFields);
    return object;
}

TOutputOptions OutputFromJson(const QJsonObject& object)
{
    TOutputOptions output;
    // Initialising first gives every key absent from the object its default value.
    InitOutputOptions(output);
    FromJson(object, output, kOutputFields);
    // A missing "Metadata" gives an empty object, so every metadata field keeps its initial value.
    FromJson(object.value("Metadata").toObject(), output.Metadata, kMetadataFields);
    return output;
}

TInputOptions InputFromJson(const QJsonObject& object)
{
    TInputOptions input;
    InitInputOptions(input);
    FromJson(object, input, kInputFields);
    return input;
}

QJsonObject RowToJson(const TJobRow& row, const TJobEntry& entry)
{
    QJsonArray joined;
    for (const TInputOptions& input : entry.JoinedInputs)
        joined.append(ToJson(input, kInputFields));
    // Joined holds each joined input's fields in list order.
    return {{"Source", row.Source},           {"SourceFormat", row.SourceFormat},
            {"TargetFormat", row.TargetFormat}, {"Status", row.Status},
            {"Note", row.Note},               {"Input", ToJson(entry.Input, kInputFields)},
            {"Output", OutputToJson(entry.Output)}, {"Joined", joined}};
}

TSavedRow RowFromJson(const QJsonObject& object)
{
    TSavedRow saved;
    saved.Row.Source = object.value("Source").toString();
    saved.Row.SourceFormat = object.value("SourceFormat").toString();
    saved.Row.TargetFormat = object.value("TargetFormat").toString();
    saved.Row.Status = object.value("Status").toString();
    saved.Row.Note = object.value("Note").toString();
    saved.Entry.Input = InputFromJson(object.value("Input").toObject());
    saved.Entry.Output = OutputFromJson(object.value("Output").toObject());
    // Every loaded row is marked Used whatever its stored Status text, which is restored
    // separately.
    saved.Entry.State = TJobEntryState::Used;
    for (const QJsonValue& joined : object.value("Joined").toArray()) {
        saved.Entry.JoinedInputs.push_back(InputFromJson(joined.toObject()));
        // The row's joined names are rebuilt from the joined inputs, so the file stores each name
        // once.
        saved.Row.Joined << QString::fromStdString(saved.Entry.JoinedInputs.back().FileName);
    }
    return saved;
}

}  // namespace

QString DefaultQueueFile()
{
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    // Only an absolute value counts, as the XDG base directory rules require. An empty value or
    // "state" falls back to ~/.local/state.
    if (!state.startsWith(QLatin1Char('/')))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return state + QStringLiteral("/vantrel/queue.json");
}

// m_file is declared before m_unfinished, so ReadUnfinished already sees the file name.
TQueueStore::TQueueStore(QString file) : m_file(std::move(file)), m_unfinished(ReadUnfinished()) {}

void TQueueStore::Follow(const TJobListModel& jobs)
{
    m_jobs = &jobs;
    // With no file the model is still remembered but nothing is connected; Save returns early
    // anyway.
    if (m_file.isEmpty())
        return;
    connect(&jobs, &QAbstractItemModel::rowsInserted, this, &TQueueStore::Save);
    connect(&jobs, &QAbstractItemModel::rowsRemoved, this, &TQueueStore::Save);
    connect(&jobs, &QAbstractItemModel::modelReset, this, &TQueueStore::Save);
    // A dataChanged range from first to last column saves only when it covers Status or Source. A
    // range over columns 0..2 that includes Source saves; one over a progress column alone does
    // not.
    connect(&jobs, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& first, const QModelIndex& last) {
        // Progress and times change many times a second and restart anyway; states and order do not.
        const auto spans = [&](int column) { return first.column() <= column && last.column() >= column; };
        if (spans(TJobListModel::Status) || spans(TJobListModel::Source))
            Save();
    });
}

void TQueueStore::SetRunning(bool running)
{
    m_running = running;
    // Writing at once keeps the stored Running flag in step even when no row changes.
    Save();
}

void TQueueStore::Save()
{
    // Before Follow there is no model, so Save does nothing.
    if (m_file.isEmpty() || !m_jobs)
        return;
    QJsonArray rows;
    for (int row = 0; row < m_jobs->Rows(); ++row)
        rows.append(RowToJson(m_jobs->Row(row), m_jobs->Table().Entry(row)));
    QDir().mkpath(QFileInfo(m_file).absolutePath());
    // QSaveFile writes a temporary file beside the list and renames it over the list when complete.
    QSaveFile file(m_file);
    // If the folder or file cannot be made, nothing is written and no error is reported.
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(QJsonDocument(QJsonObject{{"Running", m_running}, {"Rows", rows}}).toJson(QJsonDocument::Compact));
    // If a write failed, commit() discards the temporary file and the previous list stays.
    file.commit();
}

std::optional<std::vector<TSavedRow>> TQueueStore::ReadUnfinished() const
{
    QFile file(m_file);
    // A missing or unreadable file, text that is not a JSON object, Running false or an empty row
    // list each give nullopt. A list saved after its run ended is therefore never offered.
    if (m_file.isEmpty() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonObject saved = QJsonDocument::fromJson(file.readAll()).object();
    if (!saved.value("Running").toBool())
        return std::nullopt;
    std::vector<TSavedRow> rows;
    for (const QJsonValue& row : saved.value("Rows").toArray())
        rows.push_back(RowFromJson(row.toObject()));
    if (rows.empty())
        return std::nullopt;
    return rows;
}

void TQueueStore::Discard()
{
    // Forget only drops the copy in memory; Discard also deletes the file, which the next Save
    // writes anew.
    m_unfinished.reset();
    if (!m_file.isEmpty())
        QFile::remove(m_file);
}

void RemovePartialOutputs(const std::string& folder, const std::string& output)
{
    const QFileInfo plain(QString::fromStdString(WithoutNewSuffix(FileNamePart(output))));
    const QString stem = plain.completeBaseName();
    const QString extension = plain.suffix().isEmpty() ? QString() : QLatin1Char('.') + plain.suffix();
    // Example: stem "clip" and extension ".mp4" match ".clip.mp4.partX1" and
    // ".clip(New_2).mp4.partab". They do not match "clip.mp4", ".clip.mp4.part" (at least one
    // letter or digit must follow) or ".clip.mp4.part-1". Both parts are escaped so dots match
    // literally, and a name with no suffix makes the extension empty.
    const QRegularExpression partial(QStringLiteral("^\\.%1(\\(New_\\d+\\))?%2\\.part[A-Za-z0-9]+$")
                                         .arg(QRegularExpression::escape(stem), QRegularExpression::escape(extension)));
    const QDir dir(QString::fromStdString(folder));
    // Hidden is needed because every matching name starts with a dot; folders with such names are
    // left alone.
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden))
        if (partial.match(name).hasMatch())
            QFile::remove(dir.filePath(name));
    // Today's temporary names (".vt" + letters) do not name their output: those that no living
    // writer holds are what the interrupted run left.
    TPendingFile::RemoveAbandoned(folder);
}

}  // namespace vantrel
