/*
 * Serves the job list to a Qt view from a vector of display rows and keeps the job table in step
 * with it. Each change that adds, deletes, joins, swaps or clears rows does the same to the table,
 * so row i and entry i stay the same job. The Set methods change one display field and emit
 * dataChanged for that cell, but only when the value differs. Column captions and widths come from
 * one fixed array indexed by the Column enum.
 */
#include "app/JobListModel.h"
#include "ui/UiText.h"

#include <QFileInfo>

#include <array>

namespace vantrel {
namespace {

struct TColumn {
    const char* Caption;
    int Width;
};

// Entries follow the Column enum, whose last value ColumnCount sizes the array.
constexpr std::array<TColumn, TJobListModel::ColumnCount> kColumns{{
    {UI_TEXT("序号"), 40},
    {UI_TEXT("视频源文件"), 120},
    {UI_TEXT("源格式"), 60},
    {UI_TEXT("目标格式"), 60},
    {UI_TEXT("当前时间"), 80},
    {UI_TEXT("转换进度"), 150},
    {UI_TEXT("状态"), 64},
    {UI_TEXT("剩余时间"), 70},
}};

}  // namespace

QString TJobListModel::ColumnCaption(int column)
{
    // A column out of range gets an empty caption and a width of 0.
    return column >= 0 && column < ColumnCount ? UiText(kColumns[column].Caption) : QString();
}

int TJobListModel::ColumnWidth(int column)
{
    return column >= 0 && column < ColumnCount ? kColumns[column].Width : 0;
}

TJobListModel::TJobListModel(QObject* parent) : QAbstractTableModel(parent) {}

int TJobListModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: only the invisible root has rows.
    return parent.isValid() ? 0 : Rows();
}

int TJobListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TJobListModel::data(const QModelIndex& index, int role) const
{
    // An invalid index, or one with a parent, yields no data.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const TJobRow& row = m_rows[index.row()];
    if (role == Qt::ToolTipRole && index.column() == Source)
        return row.Joined.isEmpty() ? row.Source : (QStringList{row.Source} + row.Joined).join(QLatin1Char('\n'));
    if (role == Qt::ToolTipRole && index.column() == TargetFormat)
        return row.Output;
    if (role == Qt::ToolTipRole && index.column() == Status && !row.Note.isEmpty())
        return row.Note;
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case Number:
        return row.Number;
    case Source: {
        const QString name = QFileInfo(row.Source).fileName();
        // A row with two joined files, for example, shows its name followed by the count pattern
        // filled with 2.
        return row.Joined.isEmpty() ? name : name + UiText(" (+%1个文件)").arg(row.Joined.size());
    }
    case SourceFormat:
        return row.SourceFormat;
    case TargetFormat:
        return row.TargetFormat;
    case CurrentTime:
        return row.CurrentTime;
    case Progress:
        return row.Progress;
    case Status:
        return UiText(row.Status);  // a status word in the chosen language; an error message as it came
    case Remaining:
        return row.Remaining;
    }
    return {};
}

QVariant TJobListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    return ColumnCaption(section);
}

bool TJobListModel::Append(const TJobRow& row, const TInputOptions& input, const TOutputOptions& output)
{
    // A full table refuses before beginInsertRows, so views never see an insert that does not
    // happen.
    if (m_table.Full())
        return false;
    beginInsertRows({}, Rows(), Rows());
    m_table.Use(input, output);
    m_rows.push_back(row);
    endInsertRows();
    return true;
}

void TJobListModel::Remove(int row)
{
    if (row < 0 || row >= Rows())
        return;
    beginRemoveRows({}, row, row);
    // The row leaves both the rows and the table within the remove bracket, so the rows below stay
    // paired with their entries.
    m_rows.erase(m_rows.begin() + row);
    m_table.Remove(row);
    endRemoveRows();
}

void TJobListModel::Join(const std::vector<int>& rows)
{
    if (rows.size() < 2)
        return;
    const int first = rows.front();
    std::vector<TInputOptions> inputs;
    QStringList sources;
    // Each joined row brings its own source and any already joined to it: joining rows 0, 2 and 5
    // gives row 0 the inputs of row 2, then of row 5.
    for (size_t i = 1; i < rows.size(); ++i) {
        const TJobEntry& entry = m_table.Entry(rows[i]);
        inputs.push_back(entry.Input);
        inputs.insert(inputs.end(), entry.JoinedInputs.begin(), entry.JoinedInputs.end());
        sources << m_rows[rows[i]].Source << m_rows[rows[i]].Joined;
    }
    m_table.Join(first, inputs);
    m_rows[first].Joined << sources;
    CellChanged(first, Source);
    // Removed from the last upward, because each Remove shifts the rows below it; this holds only
    // for ascending indexes. The loop ends once index 1 is removed, so the first row stays.
    for (size_t i = rows.size() - 1; i >= 1; --i)
        Remove(rows[i]);
}

void TJobListModel::Swap(int first, int second)
{
    if (first < 0 || second < 0 || first >= Rows() || second >= Rows() || first == second)
        return;
    // The row count is unchanged, so dataChanged for both rows is enough.
    std::swap(m_rows[first], m_rows[second]);
    m_table.Swap(first, second);
    emit dataChanged(index(first, 0), index(first, ColumnCount - 1));
    emit dataChanged(index(second, 0), index(second, ColumnCount - 1));
}

void TJobListModel::Clear()
{
    beginResetModel();
    m_rows.clear();
    m_table.Clear();
    endResetModel();
}

void TJobListModel::Renumber()
{
    // Numbers are stored as text, "1" to "n"; a single dataChanged covers the whole Number column.
    for (int i = 0; i < Rows(); ++i)
        m_rows[i].Number = QString::number(i + 1);
    if (Rows() > 0)
        emit dataChanged(index(0, Number), index(Rows() - 1, Number));
}

void TJobListModel::SetProgress(int row, int percent)
{
    // An unchanged value emits nothing, so repeated progress reports do not repaint the cell.
    if (row < 0 || row >= Rows() || m_rows[row].Progress == percent)
        return;
    m_rows[row].Progress = percent;
    CellChanged(row, Progress);
}

void TJobListModel::SetCurrentTime(int row, const QString& text)
{
    if (row < 0 || row >= Rows() || m_rows[row].CurrentTime == text)
        return;
    m_rows[row].CurrentTime = text;
    CellChanged(row, CurrentTime);
}

void TJobListModel::SetStatus(int row, const QString& status)
{
    if (row < 0 || row >= Rows() || m_rows[row].Status == status)
        return;
    m_rows[row].Status = status;
    CellChanged(row, Status);
}

void TJobListModel::SetNote(int row, const QString& note)
{
    if (row < 0 || row >= Rows() || m_rows[row].Note == note)
        return;
    m_rows[row].Note = note;
    const QModelIndex cell = index(row, Status);
    // The note is only a tooltip, so only the tooltip role is announced.
    emit dataChanged(cell, cell, {Qt::ToolTipRole});
}

void TJobListModel::SetRemaining(int row, const QString& text)
{
    if (row < 0 || row >= Rows() || m_rows[row].Remaining == text)
        return;
    m_rows[row].Remaining = text;
    CellChanged(row, Remaining);
}

void TJobListModel::SetOutput(int row, const QString& path)
{
    if (row < 0 || row >= Rows() || m_rows[row].Output == path)
        return;
    m_rows[row].Output = path;
    const QModelIndex cell = index(row, TargetFormat);
    emit dataChanged(cell, cell, {Qt::ToolTipRole});
}

void TJobListModel::CellChanged(int row, int column)
{
    const QModelIndex cell = index(row, column);
    // Announces the display role alone.
    emit dataChanged(cell, cell, {Qt::DisplayRole});
}

}  // namespace vantrel
