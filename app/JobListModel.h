// TJobListModel: the job list's rows (number, source, formats and the output's name, time,
// progress, status, remaining time) over the job table.
#pragma once

#include "app/JobTable.h"
#include "profiles/UiText.h"

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>

#include <vector>

namespace vantrel {

// The status words of the "状态" column, kept in the rows as these source texts; the list shows
// them in the chosen language.
inline constexpr const char* ReadyWord = UI_TEXT("准备");
inline constexpr const char* ConvertingWord = UI_TEXT("转换中...");
inline constexpr const char* PausedWord = UI_TEXT("暂停");
inline constexpr const char* StoppedWord = UI_TEXT("停止");
inline constexpr const char* DoneWord = UI_TEXT("完成");
inline constexpr const char* CheckFailedWord = UI_TEXT("校验失败");
inline constexpr const char* FailedWord = UI_TEXT("失败");
namespace JobStatus {
inline const QString Ready = QString::fromUtf8(ReadyWord);
inline const QString Converting = QString::fromUtf8(ConvertingWord);
inline const QString Paused = QString::fromUtf8(PausedWord);
inline const QString Stopped = QString::fromUtf8(StoppedWord);
inline const QString Done = QString::fromUtf8(DoneWord);
inline const QString CheckFailed = QString::fromUtf8(CheckFailedWord);
inline const QString Failed = QString::fromUtf8(FailedWord);
}  // namespace JobStatus

// What one row shows.
struct TJobRow {
    QString Number;        // empty until the rows are renumbered
    QString Source;        // full path; the list shows the file's name, the path in its tooltip
    QString SourceFormat;  // extension, upper case, without the dot
    QString TargetFormat;
    QString Output;        // the output's full path, as the run will name it; the target format's tooltip
    QString CurrentTime = QStringLiteral("0");
    int Progress = 0;      // per cent
    QString Status = JobStatus::Ready;
    QString Note;          // why the status is what it is; the status cell's tooltip
    QString Remaining;     // a converting job's estimated remaining time, "hh:mm:ss"
    QStringList Joined;    // further sources joined after Source
};

// Row i of the list and entry i of the job table always belong to the same job.
class TJobListModel : public QAbstractTableModel {
public:
    enum Column { Number, Source, SourceFormat, TargetFormat, CurrentTime, Progress, Status, Remaining, ColumnCount };

    // The captions and widths in pixels of the columns.
    static QString ColumnCaption(int column);
    static int ColumnWidth(int column);

    explicit TJobListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Appends the row and fills the first free table entry; false, changing nothing, when the
    // table has no free entry left.
    bool Append(const TJobRow& row, const TInputOptions& input, const TOutputOptions& output);
    // Deletes the row; its entry is marked removed and moves to the end of the table.
    void Remove(int row);
    // Joins the rows (at least two, ascending) into the first of them: its entry takes the
    // others' sources in order, and their rows are removed.
    void Join(const std::vector<int>& rows);
    // Swaps two rows and their entries.
    void Swap(int first, int second);
    // No rows, every entry free.
    void Clear();
    // Numbers the rows 1..n from the top.
    void Renumber();

    void SetProgress(int row, int percent);
    void SetCurrentTime(int row, const QString& text);
    void SetStatus(int row, const QString& status);
    void SetNote(int row, const QString& note);
    void SetRemaining(int row, const QString& text);
    void SetOutput(int row, const QString& path);

    int Rows() const { return static_cast<int>(m_rows.size()); }
    const TJobRow& Row(int row) const { return m_rows.at(row); }
    const TJobTable& Table() const { return m_table; }
    bool Full() const { return m_table.Full(); }

private:
    void CellChanged(int row, int column);

    std::vector<TJobRow> m_rows;
    TJobTable m_table;
};

}  // namespace vantrel
