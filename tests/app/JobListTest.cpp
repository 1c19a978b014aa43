// The job table and the job list's model, the open dialogs' patterns, and the list's widgets: the
// progress cell's painting and the buttons with inert twins.
#include "app/JobListModel.h"
#include "app/OpenFilters.h"
#include "ui/ProgressDelegate.h"
#include "ui/TwinButton.h"

#include <QAbstractItemModelTester>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTest>

using namespace vantrel;

namespace {

// Builds input options with only the file name set, which is enough for the table and the model to
// tell entries apart.
TInputOptions Source(const std::string& name)
{
    TInputOptions input;
    input.FileName = name;
    return input;
}

// Collects the file names of entries 0 to count-1 in table order, so a test can compare the
// table's order with a plain list.
QStringList Sources(const TJobTable& table, int count)
{
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << QString::fromStdString(table.Entry(i).Input.FileName);
    return names;
}

// True when `pattern` (a Qt wildcard) matches the whole name, letter case counting.
bool Matches(const QString& pattern, const QString& name)
{
    // wildcardToRegularExpression anchors the expression at both ends and no case option is set,
    // so "*.mts" does not match "A.MTS"; the filters under test have to spell both cases in
    // brackets.
    const QRegularExpression expression(QRegularExpression::wildcardToRegularExpression(pattern));
    return expression.match(name).hasMatch();
}

// The patterns of one filter: the last bracketed group of "label (patterns)".
QStringList Patterns(const QString& filter)
{
    // The last '(' is taken because a label can hold brackets of its own, as filter 3's
    // "(*.m2ts;*.mts;*.m2t)" does. The length drops that bracket and the closing one: for "X (*.a
    // *.b)", open is 2 and mid(3, 7) gives "*.a *.b", which is then split at spaces.
    const int open = filter.lastIndexOf(QLatin1Char('('));
    return filter.mid(open + 1, filter.size() - open - 2).split(QLatin1Char(' '));
}

// The progress cell as the delegate paints it at `percent`.
QImage PaintedCell(int percent)
{
    // A single row with only its progress set, shown in a view so that the style option takes the
    // view's font, palette and style.
    TJobListModel model;
    TJobRow row;
    row.Progress = percent;
    model.Append(row, {}, {});
    QTableView view;
    view.setModel(&model);
    TProgressDelegate delegate;
    // A white 150 x 20 image stands in as the cell, and the option's rect covers all of it.
    QImage image(150, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QStyleOptionViewItem option;
    option.initFrom(&view);
    option.rect = image.rect();
    option.widget = &view;
    option.state = QStyle::State_Enabled;
    delegate.paint(&painter, option, model.index(0, TJobListModel::Progress));
    painter.end();
    return image;
}

// How many columns of the bar's middle line differ from the empty bar's.
int FilledColumns(const QImage& cell, const QImage& empty)
{
    int filled = 0;
    const int y = 4;  // above the percentage text
    // A column counts once when its pixel on that line differs from the 0% cell's, so the frame
    // and background the two cells share cancel out.
    for (int x = 0; x < cell.width(); ++x)
        filled += cell.pixel(x, y) != empty.pixel(x, y);
    return filled;
}

}  // namespace

class JobListTest : public QObject {
    Q_OBJECT

private slots:
    void tableStartsFreeAndFillsInOrder()
    {
        TJobTable table;
        // A new table has 501 entries, all free, and Use fills the first free one and returns its
        // index.
        QCOMPARE(table.Count(TJobEntryState::Free), 501);
        QCOMPARE(table.Use(Source("a"), {}), 0);
        QCOMPARE(table.Use(Source("b"), {}), 1);
        QCOMPARE(table.FirstFree(), 2);
        // A used entry's state reads Full and a free one's reads kong.
        QCOMPARE(QString::fromUtf8(JobEntryStateText(table.Entry(0).State).data()), QStringLiteral("Full"));
        QCOMPARE(QString::fromUtf8(JobEntryStateText(table.Entry(2).State).data()), QStringLiteral("kong"));
    }

    // Removing moves the entry, marked removed, to the end; the entries after it move down.
    void removeCompacts()
    {
        TJobTable table;
        for (const char* name : {"a", "b", "c"})
            table.Use(Source(name), {});
        // Removing entry 1 of a, b, c leaves a and c in 0 and 1, a free entry at 2, and the
        // removed entry in the last slot, 500.
        table.Remove(1);
        QCOMPARE(Sources(table, 2), (QStringList{"a", "c"}));
        QCOMPARE(table.Entry(2).State, TJobEntryState::Free);
        QCOMPARE(table.Entry(500).State, TJobEntryState::Removed);
        QCOMPARE(QString::fromUtf8(JobEntryStateText(TJobEntryState::Removed).data()), QStringLiteral("DELETED"));
        // The next Use takes index 2, the first free slot after compaction; Swap then exchanges d
        // and a.
        QCOMPARE(table.Use(Source("d"), {}), 2);
        table.Swap(0, 2);
        QCOMPARE(Sources(table, 3), (QStringList{"d", "c", "a"}));
    }

    void removedEntriesComeBackOnlyWithClear()
    {
        TJobTable table;
        // Each round fills entry 0 and removes it again, so the removed entries pile up at the end
        // and after 501 rounds no slot is free.
        for (int i = 0; i < 501; ++i) {
            QCOMPARE(table.Use(Source("x"), {}), 0);
            table.Remove(0);
        }
        QVERIFY(table.Full());
        // A full table refuses with -1 instead of returning an index.
        QCOMPARE(table.Use(Source("y"), {}), -1);
        QCOMPARE(table.Count(TJobEntryState::Removed), 501);
        // Only Clear turns the removed entries back into free ones.
        table.Clear();
        QCOMPARE(table.Count(TJobEntryState::Free), 501);
    }

    void modelKeepsRowsAndEntriesTogether()
    {
        TJobListModel model;
        // The tester checks the model's indexes and signals after every change below and reports
        // failures through QtTest.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        for (const char* name : {"a", "b", "c"}) {
            TJobRow row;
            row.Source = QString::fromLatin1(name);
            QVERIFY(model.Append(row, Source(name), {}));
        }
        model.Renumber();
        // Starting from a, b, c, swapping 0 and 2 gives c, b, a and removing 1 gives c, a;
        // Renumber then writes 1 and 2 into the number column.
        model.Swap(0, 2);
        model.Remove(1);
        model.Renumber();
        model.SetProgress(0, 40);
        model.SetCurrentTime(0, QStringLiteral("75   (秒)"));
        model.SetStatus(0, JobStatus::Converting);
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.columnCount(), 8);  // the seven, then the remaining time
        const QStringList expected = {"c", "a"};
        for (int row = 0; row < 2; ++row) {
            // Each row's number, source cell and table entry must agree, which shows that Swap and
            // Remove move rows and entries together.
            QCOMPARE(model.data(model.index(row, TJobListModel::Number)).toString(), QString::number(row + 1));
            QCOMPARE(model.data(model.index(row, TJobListModel::Source)).toString(), expected[row]);
            QCOMPARE(QString::fromStdString(model.Table().Entry(row).Input.FileName), expected[row]);
        }
        QCOMPARE(model.data(model.index(0, TJobListModel::Progress)).toInt(), 40);
        QCOMPARE(model.data(model.index(0, TJobListModel::CurrentTime)).toString(), QStringLiteral("75   (秒)"));
        // The status cell shows the Chinese text of JobStatus::Converting.
        QCOMPARE(model.data(model.index(0, TJobListModel::Status)).toString(), QStringLiteral("转换中..."));
        model.Clear();
        QCOMPARE(model.rowCount(), 0);
        // Clear empties the model and frees all 501 table entries.
        QCOMPARE(model.Table().Count(TJobEntryState::Free), 501);
    }

    // Camcorders write .MTS and .mts alike: every pattern matches a name in any letter case.
    // Joined rows: the first takes the others' sources in list order (with those they joined
    // before), and their rows go as removed rows do.
    void joinKeepsTheSourcesInListOrder()
    {
        TJobListModel model;
        QAbstractItemModelTester tester(&model);
        for (const char* name : {"a", "b", "c", "d"}) {
            TJobRow row;
            row.Source = QString::fromLatin1(name);
            model.Append(row, Source(name), {});
        }
        // First c takes d, leaving a, b, c(+d); then a takes c together with d, leaving a(+c, d)
        // and b.
        model.Join({2, 3});
        model.Join({0, 2});
        QCOMPARE(model.Rows(), 2);
        // The source cell appends the count of joined sources to the first name, and the tooltip
        // lists every source, one per line.
        QCOMPARE(model.data(model.index(0, TJobListModel::Source)).toString(), QStringLiteral("a (+2个文件)"));
        QCOMPARE(model.data(model.index(0, TJobListModel::Source), Qt::ToolTipRole).toString(), QStringLiteral("a\nc\nd"));
        const TJobEntry& joined = model.Table().Entry(0);
        QVERIFY(joined.Output.Join);
        QCOMPARE(joined.JoinedInputs.size(), size_t(2));
        QCOMPARE(joined.JoinedInputs[0].FileName, std::string("c"));
        QCOMPARE(joined.JoinedInputs[1].FileName, std::string("d"));
        QCOMPARE(model.Table().Entry(1).Input.FileName, std::string("b"));
        QVERIFY(!model.Table().Entry(1).Output.Join);
        // The two removed entries are the rows of c and d.
        QCOMPARE(model.Table().Count(TJobEntryState::Removed), 2);
    }

    void patternsMatchAnyCase_data()
    {
        // filter indexes OpenDialogFilters: 0 is all supported types, 1 any file and 3 AVCHD, as
        // the row names and filterLabels show. matches says whether the name must match.
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("matches");
        QTest::newRow("all: upper MTS") << 0 << "CLIP0001.MTS" << true;
        QTest::newRow("all: lower mts") << 0 << "clip0001.mts" << true;
        QTest::newRow("all: mixed M2ts") << 0 << "clip.M2ts" << true;
        QTest::newRow("all: upper M4V") << 0 << "clip.M4V" << true;
        QTest::newRow("all: text") << 0 << "notes.txt" << false;
        QTest::newRow("any file") << 1 << "notes.txt" << true;
        QTest::newRow("AVCHD: MTS") << 3 << "00001.MTS" << true;
        QTest::newRow("AVCHD: m2t") << 3 << "a.m2t" << true;
        QTest::newRow("AVCHD: mp4") << 3 << "a.mp4" << false;
        QTest::newRow("JVC: MOD") << 4 << "MOV001.MOD" << true;
        QTest::newRow("AVI: AVI") << 5 << "A.AVI" << true;
        QTest::newRow("Dat: DAT") << 8 << "AVSEQ01.DAT" << true;
        QTest::newRow("3gp: 3GPP") << 12 << "video.3GPP" << true;
        QTest::newRow("DV: DIF") << 22 << "tape.DIF" << true;
    }
    void patternsMatchAnyCase()
    {
        QFETCH(int, filter);
        QFETCH(QString, name);
        QFETCH(bool, matches);
        const QStringList filters = OpenDialogFilters();
        // The dialogs offer 23 filters.
        QCOMPARE(filters.size(), 23);
        // A name matches a filter when any one of its patterns matches the whole name.
        const QStringList patterns = Patterns(filters[filter]);
        const bool matched =
            std::any_of(patterns.begin(), patterns.end(), [&](const QString& p) { return Matches(p, name); });
        QCOMPARE(matched, matches);
    }

    void filterLabels()
    {
        const QStringList filters = OpenDialogFilters();
        QVERIFY(filters[0].startsWith(QStringLiteral("所有支持的文件类型 (")));
        QVERIFY(filters[3].startsWith(QStringLiteral("AVCHD MTS高清晰视频文件 (*.m2ts;*.mts;*.m2t) (")));
        // The all-types filter carries 50 patterns. AnyCasePattern brackets each letter with its
        // other case and leaves digits and wildcards as they are.
        QCOMPARE(Patterns(filters[0]).size(), 50);
        QCOMPARE(AnyCasePattern(QStringLiteral("*.m2ts")), QStringLiteral("*.[mM]2[tT][sS]"));
    }

    // The bar fills in proportion to the percentage.
    void progressCellFillsWithThePercentage()
    {
        // Columns are counted against the 0% cell, so at 100% more than 100 of the 150 columns
        // must change.
        const QImage empty = PaintedCell(0);
        const int half = FilledColumns(PaintedCell(50), empty);
        const int full = FilledColumns(PaintedCell(100), empty);
        QVERIFY(full > 100);
        // 50% must fill half of 100%'s columns to within three: with 140 full columns, half may be
        // anything from 67 to 73.
        QVERIFY2(std::abs(2 * half - full) <= 6, qPrintable(QStringLiteral("%1 of %2").arg(half).arg(full)));
        QCOMPARE(FilledColumns(PaintedCell(150), empty), full);  // shown clamped
    }

    void twinButtonStaysInPlace()
    {
        // The window is shown so that isVisible tells which of the two buttons is showing.
        QWidget window;
        auto* twin = new TTwinButton(QStringLiteral("上移"), &window);
        window.show();
        int clicks = 0;
        // Only clicks on the live button are counted.
        connect(twin->Live(), &QPushButton::clicked, [&] { ++clicks; });
        twin->SetAvailable(false);
        QVERIFY(!twin->Available());
        QVERIFY(twin->Inert()->isVisible() && !twin->Live()->isVisible());
        QCOMPARE(twin->Inert()->text(), QStringLiteral("上移"));
        // Clicking the inert twin, which carries the same text, emits nothing on the live button.
        QTest::mouseClick(twin->Inert(), Qt::LeftButton);
        QCOMPARE(clicks, 0);
        twin->SetAvailable(true);
        QVERIFY(twin->Available() && twin->Live()->isVisible());
        QTest::mouseClick(twin->Live(), Qt::LeftButton);
        QCOMPARE(clicks, 1);
    }
};

QTEST_MAIN(JobListTest)
#include "JobListTest.moc"
