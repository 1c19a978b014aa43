// The main window and its job list on the real widgets: start-up, layout, adding one file and
// several, the naming rule, removing, the job table running out, moving, the folder row, help and
// skins, and what each idle state leaves available.
#include "AppTestSupport.h"
#include "DialogTestSupport.h"

#include "app/Help.h"

#include "base/ProgramFolder.h"

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStatusBar>

#include <sys/stat.h>

using namespace vantrel;
using namespace vantrel::test;

// Each test builds its own TAppFixture, so every case starts from fresh windows and settings;
// dialogs, messages and opened URLs go through app.World, whose answer queues are filled before
// the action that asks, and whose records are read afterwards.
class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QuietOffscreenWarnings();
        // One pump serves every test function of the case and is created before any fixture.
        m_pump = std::make_unique<TMainThreadPump>();
    }

    void startUp()
    {
        TAppFixture app;
        TForm1& window = app.Main();
        QCOMPARE(window.windowTitle(), QStringLiteral("Vantrel"));
        // The output folder starts as the fixture folder's "out".
        QCOMPARE(Control<QLineEdit>(window, "outputFolderField")->text(), Q(app.Dir / "out"));
        QCOMPARE(Control<QComboBox>(window, "ifExistsCombo")->currentText(), QStringLiteral("自动生成相应的新文件名"));
        QCOMPARE(Control<QComboBox>(window, "afterAllCombo")->currentText(),
                 QStringLiteral("打开文件夹查看转换的文件"));
        // Shown under the list with their defaults.
        QComboBox* cpu = Control<QComboBox>(window, "cpuUseCombo");
        QComboBox* jobs = Control<QComboBox>(window, "jobsCombo");
        QCOMPARE(cpu->currentText(), QStringLiteral("正常转换"));
        QCOMPARE(jobs->currentText(), QStringLiteral("1个文件"));
        // Ten choices of parallel jobs, from "1个文件" to "10个文件" at index 9.
        QCOMPARE(jobs->count(), 10);
        QVERIFY(cpu->isVisible() && jobs->isVisible());
        QCOMPARE(cpu->count(), 4);
        QCOMPARE(jobs->itemText(9), QStringLiteral("10个文件"));
        // The job table has 501 entries and all are free before anything is added; jobTableRunsOut
        // relies on that count.
        QCOMPARE(window.Jobs().Table().Count(TJobEntryState::Free), 501);
        // Availability is compared as a whole pattern; later tests compare it after each change of
        // state, as after an add or a removal.
        QCOMPARE(Availability(window), QStringLiteral("10000001"));

        QWidget* panel = Control<QWidget>(window, "videoPanel");
        QCOMPARE(panel->size(), QSize(313, 190));
        // The pixel (150, 95) is about the middle of the 313x190 panel, which shows black while
        // nothing plays.
        QCOMPARE(panel->grab().toImage().pixelColor(150, 95), QColor(Qt::black));
    }

    void jobListLayout()
    {
        TAppFixture app;
        QTableView* list = app.Main().JobList();
        // The seven columns, and after them the remaining time of a converting job.
        const QStringList captions = {"序号", "视频源文件", "源格式", "目标格式", "当前时间", "转换进度", "状态", "剩余时间"};
        const QList<int> widths = {40, 120, 60, 60, 80, 150, 64, 70};
        QCOMPARE(list->model()->columnCount(), 8);
        for (int column = 0; column < 8; ++column) {
            QCOMPARE(list->model()->headerData(column, Qt::Horizontal).toString(), captions[column]);
            // The source column stretches with the window, so only its minimum is checked below.
            if (column != TJobListModel::Source)
                QCOMPARE(list->columnWidth(column), widths[column]);
        }
        // The name column takes the room the window gives the list, at least its own width.
        const auto columnsWidth = [&] {
            int sum = 0;
            for (int column = 0; column < 8; ++column)
                sum += list->columnWidth(column);
            return sum;
        };
        QVERIFY(list->columnWidth(TJobListModel::Source) >= 120);
        // The columns together fill the viewport exactly, leaving neither a gap nor a horizontal
        // scroll.
        QCOMPARE(columnsWidth(), list->viewport()->width());
        const int nameWidth = list->columnWidth(TJobListModel::Source);
        app.Main().resize(app.Main().width() + 300, app.Main().height());
        // Widening the window by 300 must give the name column at least 250 of it; the resize
        // reaches the list through events, hence the wait of up to 5000 ms.
        QVERIFY(WaitFor([&] { return list->columnWidth(TJobListModel::Source) >= nameWidth + 250; }, 5000));
        QCOMPARE(columnsWidth(), list->viewport()->width());
        QCOMPARE(list->textElideMode(), Qt::ElideMiddle);
        AddOne(app, Fixture("small.mp4"), 200);
        QCOMPARE(list->rowHeight(0), 20);
        QCOMPARE(list->selectionBehavior(), QAbstractItemView::SelectRows);
        QVERIFY(list->showGrid());
        // The file's name, its folder in the tooltip.
        const QStringList row = {"1", "small.mp4", "MP4", "MP3", "0"};
        for (int column = 0; column < row.size(); ++column)
            QCOMPARE(Cell(app.Main(), 0, column), row[column]);
        // The cell shows only the name, while its tooltip carries the full path the file was added
        // from.
        QCOMPARE(app.Main().Jobs().data(app.Main().Jobs().index(0, TJobListModel::Source), Qt::ToolTipRole).toString(),
                 Q(Fixture("small.mp4")));
        QCOMPARE(Progress(app.Main(), 0), 0);
        QCOMPARE(Status(app.Main(), 0), QStringLiteral("准备"));
        QCOMPARE(app.Main().PreviewFile(), Q(Fixture("small.mp4")));
        QCOMPARE(Availability(app.Main()), QStringLiteral("11110011"));
        const QStringList& log = app.Main().ActivityLog().Lines();
        QVERIFY(log.contains(QStringLiteral("装入成功.")));
    }

    void hoverTexts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("hover");
        // The add button's caption is padded with spaces and compared exactly, spaces included.
        QTest::newRow("add") << "addButton" << "       添加      " << "添加要转换的视频音频文件";
        QTest::newRow("remove") << "removeAction" << "移除" << "从列表中删除选中的文件";
        QTest::newRow("clear") << "clearAction" << "清空" << "清空转换列表";
        QTest::newRow("convert") << "convertAction" << "转换" << "开始转换视频";
        QTest::newRow("pause") << "pauseAction" << "暂停" << "暂停视频转换";
        QTest::newRow("stop") << "stopAction" << "停止" << "停止视频转换";
        QTest::newRow("skin") << "skinButton" << "皮肤" << "更换软件外观皮肤";
        QTest::newRow("help") << "helpButton" << "帮助" << "软件帮助";
    }
    void hoverTexts()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QString, hover);
        TAppFixture app;
        TForm1& window = app.Main();
        // The control is either a tool button of that name or, for an action, the tool button that
        // shows it as its default action.
        QToolButton* button = window.findChild<QToolButton*>(name);
        if (!button) {
            QAction* action = Control<QAction>(window, name.toLatin1().constData());
            for (QToolButton* b : window.findChildren<QToolButton*>())
                if (b->defaultAction() == action)
                    button = b;
        }
        QVERIFY(button);
        QCOMPARE(button->text(), caption);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::mouseMove(button, button->rect().center());
        // The status bar message appears through hover events, so the comparison is retried until
        // it matches or times out.
        QTRY_COMPARE(window.statusBar()->currentMessage(), hover);
    }

    void openDialogFilters()
    {
        TAppFixture app;
        // No file answers are queued, so both dialogs come back empty; each still records its
        // filter list.
        Trigger(app.Main(), "addOneAction");  // the fake's dialog is cancelled
        Trigger(app.Main(), "addSeveralAction");
        QCOMPARE(app.World.FileDialogFilters.size(), 2);
        for (const QStringList& filters : app.World.FileDialogFilters) {
            // Both dialogs offer the same 23 filters, starting with all supported types and ending
            // with DV files.
            QCOMPARE(filters.size(), 23);
            QVERIFY(filters.first().startsWith(QStringLiteral("所有支持的文件类型 (")));
            QVERIFY(filters.last().startsWith(QStringLiteral("DV视频文件 (*.dv;*.dif) (")));
        }
        QCOMPARE(app.Main().Jobs().Rows(), 0);
    }

    // An output that exists already: clip.mts to ".avi" in a folder holding clip.avi and
    // clip(New_1).avi.
    void outputNaming_data()
    {
        QTest::addColumn<int>("rule");
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("expected");
        // With clip.avi and clip(New_1).avi present, rule 0 takes the next free number, New_2;
        // rule 1 keeps clip.avi; and when clip.avi itself is free it is used even though a New_1
        // exists.
        QTest::newRow("new name") << 0 << QStringList{"clip.avi", "clip(New_1).avi"} << "clip(New_2).avi";
        QTest::newRow("overwrite") << 1 << QStringList{"clip.avi", "clip(New_1).avi"} << "clip.avi";
        QTest::newRow("free name") << 0 << QStringList{"clip(New_1).avi"} << "clip.avi";
    }
    void outputNaming()
    {
        QFETCH(int, rule);
        QFETCH(QStringList, existing);
        QFETCH(QString, expected);
        TAppFixture app;
        for (const QString& name : existing) {
            QFile file(Q(app.Out(name.toStdString())));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("an earlier output");
        }
        Control<QComboBox>(app.Main(), "ifExistsCombo")->setCurrentIndex(rule);
        // Format 504 gives an AVI target, as the next check shows.
        AddOne(app, app.Copy("avchd2s.mts", "clip.mts"), 504);
        QCOMPARE(app.Main().Jobs().Rows(), 1);
        QCOMPARE(Cell(app.Main(), 0, TJobListModel::TargetFormat), QStringLiteral("AVI"));
        QCOMPARE(Q(app.Main().Jobs().Table().Entry(0).Output.FileName), Q(app.Out(expected.toStdString())));
    }

    // A batch is added in the order of the dialog's list; a missing file ends it.
    void batch_data()
    {
        QTest::addColumn<int>("deleted");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<bool>("numbered");
        // Deleting the file at index 2 stops the batch after the first two, and those rows then
        // show no number and no selection.
        QTest::newRow("all there") << -1 << QStringList{"1.mp4", "2.mp4", "3.mp4", "4.mp4", "5.mp4"} << true;
        QTest::newRow("third deleted") << 2 << QStringList{"1.mp4", "2.mp4"} << false;
    }
    void batch()
    {
        QFETCH(int, deleted);
        QFETCH(QStringList, rows);
        QFETCH(bool, numbered);
        TAppFixture app;
        QStringList files;
        for (int i = 1; i <= 5; ++i)
            files << Q(app.Copy("small.mp4", std::to_string(i) + ".mp4"));
        // The file is deleted after all five were copied, so the dialog's list still names it.
        if (deleted >= 0)
            QFile::remove(files[deleted]);
        AddSeveral(app, files, 200);
        TForm1& window = app.Main();
        QCOMPARE(window.Jobs().Rows(), rows.size());
        for (int row = 0; row < rows.size(); ++row) {
            QCOMPARE(QFileInfo(Cell(window, row, TJobListModel::Source)).fileName(), rows[row]);
            QCOMPARE(Cell(window, row, TJobListModel::Number), numbered ? QString::number(row + 1) : QString());
            // Each output is named from the source's complete base name with ".mp3", so "3.mp4"
            // gives "3.mp3".
            QCOMPARE(QFileInfo(Q(window.Jobs().Table().Entry(row).Output.FileName)).fileName(),
                     QFileInfo(rows[row]).completeBaseName() + QStringLiteral(".mp3"));
        }
        // The cut is never offered for a batch.
        QVERIFY(!app.Settings().AllowCut()->isEnabled());
        // A complete batch leaves exactly one row selected.
        QCOMPARE(window.JobList()->selectionModel()->selectedRows().size(), numbered ? 1 : 0);
    }

    void datSourceOpenedAsMpeg_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("format");
        // Both spellings of the ".dat" suffix force the input format "mpeg", while ".mpg" leaves
        // it empty; the source format column shows the suffix upper-cased, such as "DAT".
        QTest::newRow(".DAT") << "clip.DAT" << "mpeg";
        QTest::newRow(".dat") << "clip.dat" << "mpeg";
        QTest::newRow(".mpg") << "clip.mpg" << "";
    }
    void datSourceOpenedAsMpeg()
    {
        QFETCH(QString, name);
        QFETCH(QString, format);
        TAppFixture app;
        AddOne(app, app.Copy("mpeg2.mpg", name.toStdString()), 200);
        QCOMPARE(app.Main().Jobs().Rows(), 1);
        QCOMPARE(Q(app.Main().Jobs().Table().Entry(0).Input.FileFormat), format);
        QCOMPARE(Cell(app.Main(), 0, TJobListModel::SourceFormat), QFileInfo(name).suffix().toUpper());
    }

    void removeMiddleRow()
    {
        TAppFixture app;
        TForm1& window = app.Main();
        for (const char* name : {"a.mp4", "b.mp4", "c.mp4"})
            AddOne(app, app.Copy("small.mp4", name), 200);
        // Row 1 is b.mp4; removing it must leave a.mp4 and c.mp4 numbered 1 and 2.
        ClickRow(window, 1);
        Click(window, "removeButton");
        QCOMPARE(window.Jobs().Rows(), 2);
        // Right after the removal no row is selected, which gives a different pattern than with a
        // selection.
        QCOMPARE(Availability(window), QStringLiteral("10110011"));
        const TJobTable& table = window.Jobs().Table();
        const QStringList expected = {"a.mp4", "c.mp4"};
        for (int row = 0; row < 2; ++row) {
            QCOMPARE(Cell(window, row, TJobListModel::Number), QString::number(row + 1));
            QCOMPARE(QFileInfo(Cell(window, row, TJobListModel::Source)).fileName(), expected[row]);
            QCOMPARE(table.Entry(row).State, TJobEntryState::Used);
            QCOMPARE(QFileInfo(Q(table.Entry(row).Input.FileName)).fileName(), expected[row]);
        }
        // The removed entry is kept in the table's last slot, index 500 of 501, instead of being
        // freed.
        QCOMPARE(table.Entry(500).State, TJobEntryState::Removed);
        ClickRow(window, 0);
        // Selecting a row again gives back the pattern of a list with a selection.
        QCOMPARE(Availability(window), QStringLiteral("11110011"));

        AddOne(app, app.Copy("small.mp4", "d.mp4"), 200);
        QCOMPARE(window.Jobs().Rows(), 3);
        // The new add takes index 2, right after the rows in use, while the removed entry still
        // counts once and is not reused.
        QCOMPARE(table.Entry(2).State, TJobEntryState::Used);
        QCOMPARE(QFileInfo(Q(table.Entry(2).Input.FileName)).fileName(), QStringLiteral("d.mp4"));
        QCOMPARE(table.Count(TJobEntryState::Removed), 1);

        // The yes answer is queued before the click because clearing a list with unconverted rows
        // asks first; the question names all 3 rows.
        app.World.QuestionAnswers.enqueue(true);  // rows not converted yet: asked first
        Click(window, "clearButton");
        QCOMPARE(app.World.Messages.last().Text, QStringLiteral("列表中还有 3 个文件没有转换完成，确实要清空列表吗？"));
        QCOMPARE(window.Jobs().Rows(), 0);
        // Clearing frees every entry, the removed one included.
        QCOMPARE(table.Count(TJobEntryState::Free), 501);
        QCOMPARE(Availability(window), QStringLiteral("10000001"));
    }

    void removeWithoutSelection()
    {
        TAppFixture app;
        AddOne(app, Fixture("small.mp4"), 200);
        // With no selection, remove only shows a prompt and keeps the row.
        app.Main().JobList()->selectionModel()->clear();
        Trigger(app.Main(), "removeAction");
        QCOMPARE(app.Main().Jobs().Rows(), 1);
        QCOMPARE(app.World.Messages.size(), 1);
        QCOMPARE(app.World.Messages[0].Text, QStringLiteral("请先选择您需要删除的项目！"));
        QCOMPARE(app.World.Messages[0].Caption, QStringLiteral("提示"));
    }

    // 501 adds and removes without a clear use every entry up; adding then says the list is full
    // until it is cleared.
    void jobTableRunsOut()
    {
        TAppFixture app;
        TForm1& window = app.Main();
        const QStringList batch(50, Q(Fixture("small.mp4")));
        int added = 0;
        while (added < 501) {
            // Ten batches of 50 reach 500; the next batch would make 550, more than 501, so a
            // single add brings the total to exactly 501.
            if (added + batch.size() <= 501) {
                AddSeveral(app, batch, 200);
                added += batch.size();
            } else {
                AddOne(app, Fixture("small.mp4"), 200);
                ++added;
            }
            // Every add uses up an entry: removed entries plus rows still listed always equal the
            // files added so far.
            QCOMPARE(window.Jobs().Table().Count(TJobEntryState::Removed) + window.Jobs().Rows(), added);
            // Rows are removed one at a time, each time selecting the first.
            while (window.Jobs().Rows() > 0) {
                ClickRow(window, 0);
                Click(window, "removeButton");
            }
        }
        QCOMPARE(window.Jobs().Table().Count(TJobEntryState::Removed), 501);
        // No message came up during the adds, so all 501 fitted.
        QVERIFY(app.World.Messages.isEmpty());
        // The list is empty, but "清空" stays available: only a clear gives the entries back.
        QCOMPARE(Availability(window), QStringLiteral("10100001"));

        // The dialog count is taken first; if it stays the same, neither add action opened a file
        // dialog.
        const int dialogs = app.World.FileDialogFilters.size();
        Trigger(window, "addOneAction");
        Trigger(window, "addSeveralAction");
        QCOMPARE(app.World.FileDialogFilters.size(), dialogs);  // no open dialog shown
        QCOMPARE(app.World.Messages.size(), 2);
        for (const FakeOutsideWorld::Message& message : app.World.Messages) {
            QCOMPARE(message.Text, QStringLiteral("转换列表已满，请先清空列表再添加文件！"));
            QCOMPARE(message.Caption, QStringLiteral("提示"));
        }

        // Only the clear gives the entries back, after which an add works again.
        Trigger(window, "clearAction");
        AddOne(app, Fixture("small.mp4"), 200);
        QCOMPARE(window.Jobs().Rows(), 1);
    }

    void moveRows_data()
    {
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("order");
        QTest::addColumn<int>("selectedAfter");
        // Moving the first row up or the last row down changes nothing; otherwise the rows swap
        // and the selection follows the moved row.
        QTest::newRow("first up") << 0 << "moveUpButton" << QStringList{"a", "b", "c"} << 0;
        QTest::newRow("last down") << 2 << "moveDownButton" << QStringList{"a", "b", "c"} << 2;
        QTest::newRow("middle up") << 1 << "moveUpButton" << QStringList{"b", "a", "c"} << 0;
        QTest::newRow("first down") << 0 << "moveDownButton" << QStringList{"b", "a", "c"} << 1;
    }
    void moveRows()
    {
        QFETCH(int, selected);
        QFETCH(QString, button);
        QFETCH(QStringList, order);
        QFETCH(int, selectedAfter);
        TAppFixture app;
        TForm1& window = app.Main();
        for (const char* name : {"a.mp4", "b.mp4", "c.mp4"})
            AddOne(app, app.Copy("small.mp4", name), 200);
        ClickRow(window, selected);
        Click(window, button.toLatin1().constData());
        for (int row = 0; row < 3; ++row) {
            QCOMPARE(Cell(window, row, TJobListModel::Number), QString::number(row + 1));
            QCOMPARE(QFileInfo(Cell(window, row, TJobListModel::Source)).completeBaseName(), order[row]);
            // The table entries move along with the rows, both the input and the output file
            // names.
            QCOMPARE(QFileInfo(Q(window.Jobs().Table().Entry(row).Input.FileName)).completeBaseName(), order[row]);
            QCOMPARE(QFileInfo(Q(window.Jobs().Table().Entry(row).Output.FileName)).completeBaseName(), order[row]);
        }
        // value(0) yields an invalid index with row -1 when nothing is selected, which then fails
        // the comparison.
        QCOMPARE(window.JobList()->selectionModel()->selectedRows().value(0).row(), selectedAfter);
    }

    void doubleClickOnMissingSource()
    {
        TAppFixture app;
        TForm1& window = app.Main();
        AddOne(app, app.Copy("small.mp4", "gone.mp4"), 200);
        // The source is deleted after it was added, so the row stays while its file is gone.
        QFile::remove(Q(app.Dir / "gone.mp4"));
        QTableView* list = window.JobList();
        // A double click on the source cell of row 0, then the information button: neither must
        // bring up a message, drop the row or change its status.
        const QPoint cell = list->visualRect(window.Jobs().index(0, 1)).center();
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseClick(Control<QPushButton>(window, "infoButton"), Qt::LeftButton);
        QVERIFY(app.World.Messages.isEmpty());
        QCOMPARE(window.Jobs().Rows(), 1);
        QCOMPARE(Status(window, 0), QStringLiteral("准备"));
    }

    void informationShowsTheSelectedFile()
    {
        TAppFixture app;
        TForm1& window = app.Main();
        AddOne(app, app.Copy("avchd.mts", "clip.mts"), 501);
        AddOne(app, app.Copy("small.mp4", "other.mp4"), 200);
        // Row 0 is selected while row 1 was the last one added, so the dialog must follow the
        // selection.
        window.JobList()->selectRow(0);
        QStringList shown;
        TDialogScript script;
        QDialog* dialog = app.Windows.Information.get();
        // The information dialog runs modally; the script reads the fields while it shows and
        // accepts it so the click returns.
        script.WhenVisible(dialog, [&] {
            for (const char* caption : {"文件名：", "文件扩展名：", "视频分辨率："})
                if (QLabel* field = FieldByCaption(dialog, QString::fromUtf8(caption)))
                    shown << field->text();
            dialog->accept();
        });
        QTest::mouseClick(Control<QPushButton>(window, "infoButton"), Qt::LeftButton);
        QVERIFY(!shown.isEmpty());
        // The name field holds the full path, the extension keeps its dot, and the resolution is
        // written as width*height.
        QVERIFY(shown.value(0).endsWith(QStringLiteral("clip.mts")));
        QCOMPARE(shown.value(1), QStringLiteral(".mts"));
        QCOMPARE(shown.value(2), QStringLiteral("1920*1080"));
    }

    void outputFolderRow()
    {
        TAppFixture app;
        TForm1& window = app.Main();
        const std::string chosen = app.Dir / "elsewhere";
        std::filesystem::create_directories(chosen);
        // Two answers are queued: the first, a folder that does not exist, is refused, and the
        // second is taken.
        app.World.FolderAnswers.enqueue(Q(app.Dir / "no such folder"));
        app.World.FolderAnswers.enqueue(Q(chosen));
        QPushButton* browse = Control<QPushButton>(window, "browseButton");
        QTest::mouseClick(browse, Qt::LeftButton);  // a folder that does not exist is not taken
        QCOMPARE(Control<QLineEdit>(window, "outputFolderField")->text(), Q(app.Dir / "out"));
        QTest::mouseClick(browse, Qt::LeftButton);
        QCOMPARE(app.World.FolderDialogTitles.value(0), QStringLiteral("选择输出文件存放目录"));
        QCOMPARE(Control<QLineEdit>(window, "outputFolderField")->text(), Q(chosen));
        // The folder is stored in the settings file; the default "Error" makes a missing key fail
        // the comparison.
        QCOMPARE(TIniFile(app.SettingsPath).ReadString("OutPath", "OutPath", "Error"), chosen);

        QTest::mouseClick(Control<QPushButton>(window, "openFolderButton"), Qt::LeftButton);
        QCOMPARE(app.World.OpenedUrls.value(0), QUrl::fromLocalFile(Q(chosen)));

        // The next add names its output in the new folder.
        AddOne(app, Fixture("small.mp4"), 200);
        // Outputs named after the change go to the new folder, small.mp4 becoming small.mp3.
        QCOMPARE(Q(window.Jobs().Table().Entry(0).Output.FileName), Q(chosen + "/small.mp3"));
    }

    void helpMenu_data()
    {
        // The help file URL is derived from the program folder under the build's bin directory.
        const TAppPlaces places{std::string(VANTREL_BINARY_DIR) + "/bin", {}};
        QTest::addColumn<QString>("action");
        QTest::addColumn<QUrl>("opened");
        QTest::addColumn<QString>("dialog");
        QTest::newRow("help") << "helpSystemAction" << HelpFileUrl(places) << QString();
        QTest::newRow("web site") << "webSiteAction" << WebSiteUrl() << QString();
        QTest::newRow("mail") << "supportMailAction" << SupportMailUrl() << QString();
        // Update and about open a dialog and no URL.
        QTest::newRow("update") << "updateAction" << QUrl() << "update";
        QTest::newRow("about") << "aboutAction" << QUrl() << "about";
    }
    void helpMenu()
    {
        QFETCH(QString, action);
        QFETCH(QUrl, opened);
        QFETCH(QString, dialog);
        TAppFixture app;
        // The two dialogs run modally: the script closes them once they show.
        QDialog* modal = dialog == "update" ? static_cast<QDialog*>(app.Windows.Update.get())
                         : dialog == "about"  ? static_cast<QDialog*>(app.Windows.About.get())
                                              : nullptr;
        bool shown = false;
        TDialogScript script;
        if (modal)
            script.WhenVisible(modal, [&] { shown = true; modal->reject(); });
        Trigger(app.Main(), action.toLatin1().constData());
        QCOMPARE(shown, modal != nullptr);
        QCOMPARE(app.World.OpenedUrls.value(0), opened);
        // A URL action opens exactly one URL, a dialog action none.
        QCOMPARE(app.World.OpenedUrls.size(), opened.isEmpty() ? 0 : 1);
    }

    void f1OpensHelp()
    {
        TAppFixture app;
        // Key presses go to the active window, so the test waits until the main window is active.
        QVERIFY(QTest::qWaitForWindowActive(&app.Main()));
        QTest::keyClick(&app.Main(), Qt::Key_F1);
        QCOMPARE(app.World.OpenedUrls.value(0), HelpFileUrl({std::string(VANTREL_BINARY_DIR) + "/bin", {}}));
    }

    // The keyboard: Ctrl+O adds files (Enter answers the chooser and the settings dialog), Delete
    // removes the selected row, Ctrl+Enter and F5 convert, Tab leaves the list in one step, and
    // every toolbar and player button takes the focus and has a name and a tooltip.
    void keyboardPaths()
    {
        TAppFixture app;
        TForm1& window = app.Main();
        Control<QComboBox>(window, "afterAllCombo")->setCurrentIndex(0);
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Return goes to the dialog's focus widget when there is one, otherwise to the dialog
        // itself.
        const auto pressEnter = [](QWidget* dialog) {
            QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog, Qt::Key_Return);
        };
        TDialogScript script;
        script.WhenVisible(&app.Chooser(), [&] {
            ClickFormat(app.Chooser(), 200);
            // The settings script is registered before Enter is pressed on the chooser, because
            // that Enter opens the settings dialog modally.
            script.WhenVisible(&app.Settings(), [&] { pressEnter(&app.Settings()); });
            pressEnter(&app.Chooser());
        });
        // Ctrl+O is answered from the several-files queue, so it adds both files at once.
        app.World.FilesAnswers.enqueue({Q(app.Copy("small.mp4", "a.mp4")), Q(app.Copy("small.mp4", "b.mp4"))});
        QTest::keyClick(&window, Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(window.Jobs().Rows(), 2);

        window.activateWindow();  // back from the dialogs
        QVERIFY(QTest::qWaitForWindowActive(&window));
        ClickRow(window, 0);
        QTest::keyClick(window.JobList(), Qt::Key_Delete);
        QCOMPARE(window.Jobs().Rows(), 1);
        QCOMPARE(Cell(window, 0, TJobListModel::Source), QStringLiteral("b.mp4"));
        // After Delete the focus stays on the list.
        QCOMPARE(QApplication::focusWidget(), window.JobList());

        QTest::keyClick(window.JobList(), Qt::Key_Return, Qt::ControlModifier);
        // Ctrl+Return starts the conversion, and the test waits until the run ends.
        QVERIFY(WaitRunEnded(app));
        QCOMPARE(Status(window, 0), QStringLiteral("完成"));
        // Every row is done, so F5 only shows one message.
        QTest::keyClick(&window, Qt::Key_F5);  // nothing left to do, and it says so
        QCOMPARE(app.World.Messages.size(), 1);

        window.JobList()->setFocus();
        QTest::keyClick(window.JobList(), Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != window.JobList());
        // A single Tab leaves both the list and any widget inside it, such as its viewport.
        QVERIFY(!window.JobList()->isAncestorOf(QApplication::focusWidget()));

        QList<QAbstractButton*> buttons;
        for (QToolButton* button : Control<QWidget>(window, "toolBar")->findChildren<QToolButton*>())
            if (button->isVisible() && button->objectName() != QStringLiteral("qt_toolbar_ext_button"))
                buttons << button;
        // At least 8 visible toolbar buttons are expected before the player buttons are added.
        QVERIFY(buttons.size() >= 8);
        for (const char* name : {"playButton", "pauseButton", "stopButton", "soundButton", "snapshotButton"})
            buttons << Control<QAbstractButton>(window, name);
        for (QAbstractButton* button : buttons) {
            // TabFocus is a bit of the focus policy, so StrongFocus passes as well.
            QVERIFY2(button->focusPolicy() & Qt::TabFocus, qPrintable(button->objectName()));
            QVERIFY2(!button->accessibleName().isEmpty(), qPrintable(button->objectName()));
            QVERIFY2(!button->toolTip().isEmpty(), qPrintable(button->objectName()));
        }
    }

    void skinMenuStoresTheChoice()
    {
        TAppFixture app;
        QMenu* skins = Control<QMenu>(app.Main(), "skinMenu");
        // The skin menu offers 17 skins.
        QCOMPARE(skins->actions().size(), 17);
        QAction* winter = nullptr;
        for (QAction* entry : skins->actions())
            if (entry->text() == QStringLiteral("冬天的色彩皮肤"))
                winter = entry;
        QVERIFY(winter);
        winter->trigger();
        // The winter skin is stored as "skin18".
        QCOMPARE(TIniFile(app.SettingsPath).ReadString("skin", "SetSkin", "Error"), std::string("skin18"));
        // The chosen skin is the one ticked, now and at the next start.
        const auto ticked = [](QMenu* menu) {
            QStringList names;
            for (QAction* entry : menu->actions())
                if (entry->isChecked())
                    names << entry->text();
            return names;
        };
        QCOMPARE(ticked(skins), QStringList{"冬天的色彩皮肤"});
        // Building the windows again from the same settings file stands for the next start.
        app.Windows = CreateAppWindows(app.World, {std::string(VANTREL_BINARY_DIR) + "/bin", app.SettingsPath, {}});
        QCOMPARE(ticked(Control<QMenu>(app.Main(), "skinMenu")), QStringList{"冬天的色彩皮肤"});
    }

    // A file the libraries cannot read is refused with a message, and the log that the window
    // keeps says why; the log opens read-only.
    void refusedFileAndTheActivityLog()
    {
        TAppFixture app;
        const std::string text = app.Dir / "notes.mts";
        QFile file(Q(text));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("This is a text file, not a video.\n");
        file.close();
        // A text file with a video suffix is refused when added.
        AddOne(app, text, 501);
        QCOMPARE(app.Main().Jobs().Rows(), 0);
        QCOMPARE(app.World.Messages.size(), 1);
        QCOMPARE(app.World.Messages[0].Text, QStringLiteral("无法识别的音频或视频文件！") + Q(text));
        QCOMPARE(app.World.Messages[0].Caption, QStringLiteral("提示"));
        const QStringList& log = app.Main().ActivityLog().Lines();
        const auto refused = std::find_if(log.begin(), log.end(), [](const QString& line) {
            return line.startsWith(QStringLiteral("***文件打开失败 "));
        });
        QVERIFY(refused != log.end());
        QVERIFY(refused->size() > QStringLiteral("***文件打开失败 ").size());
        // The line is copied because later refusals append to the log.
        const QString refusedLine = *refused;  // the log grows below

        // A folder or a FIFO is refused in the same words, and never opened.
        const std::string fifo = app.Dir / "pipe.mts";
        // mkfifo returns 0 on success.
        QCOMPARE(mkfifo(fifo.c_str(), 0644), 0);
        const std::string folder = app.Dir / "folder.mts";
        QVERIFY(QDir().mkpath(Q(folder)));
        // Each path is refused with the general message, while its log line names the path
        // followed by the reason.
        for (const auto& [path, words] : {std::pair{fifo, std::string(" is not a regular file")},
                                          std::pair{folder, std::string(" is a directory")}}) {
            app.World.Messages.clear();
            AddOne(app, path, 501);
            QCOMPARE(app.Main().Jobs().Rows(), 0);
            QCOMPARE(app.World.Messages.size(), 1);
            QCOMPARE(app.World.Messages[0].Text, QStringLiteral("无法识别的音频或视频文件！") + Q(path));
            // Exactly one such log line is expected per path.
            QCOMPARE(app.Main().ActivityLog().Lines().count(QStringLiteral("***文件打开失败 ") + Q(path + words)), 1);
        }

        Trigger(app.Main(), "activityLogAction");
        // The log window is a child of the main window once the action has opened it.
        auto* logWindow = app.Main().findChild<TActivityLogWindow*>();
        QVERIFY(logWindow);
        auto* view = logWindow->findChild<QPlainTextEdit*>();
        QVERIFY(view && view->isVisible());
        QVERIFY(view->isReadOnly());
        QVERIFY(view->toPlainText().contains(refusedLine));
    }

    // Files that are no media are refused before the format is asked for, all in one message;
    // the chooser then offers the files that are left, and does not show when none is.
    void refusedFilesOfABatchBeforeTheChooser()
    {
        TAppFixture app;
        const std::string text = app.Copy("text.mp4", "notes.mts");
        const std::string empty = app.Copy("empty.mp4", "empty.mp4");
        TDialogScript script;
        int settingsShown = 0;
        QString source;
        // ScriptAdd answers the chooser with format 200 and counts each time the settings dialog
        // shows, keeping the source it shows.
        ScriptAdd(script, app, 200, [&](TForm8& dialog) {
            ++settingsShown;
            source = dialog.SourceField()->text();
        });
        app.World.FilesAnswers.enqueue({Q(text), Q(empty), Q(app.Copy("small.mp4", "good.mp4"))});
        Trigger(app.Main(), "addSeveralAction");
        // Only good.mp4 reaches the settings dialog; the two refused files never get there.
        QCOMPARE(settingsShown, 1);
        QCOMPARE(source, Q(app.Dir / "good.mp4"));
        QCOMPARE(app.Main().Jobs().Rows(), 1);
        QCOMPARE(app.World.Messages.size(), 1);
        // One message gives the count and then each refused path on its own line, in the dialog's
        // order.
        QCOMPARE(app.World.Messages[0].Text, QStringLiteral("2个文件不是可以识别的音频或视频文件，没有添加：\n") + Q(text) +
                                                 QStringLiteral("\n") + Q(empty));
        QCOMPARE(app.Main().ActivityLog().Lines().filter(QStringLiteral("***文件打开失败 ")).size(), 2);

        app.World.Messages.clear();
        app.World.FilesAnswers.enqueue({Q(text), Q(empty)});
        Trigger(app.Main(), "addSeveralAction");
        // With no file left, neither the chooser nor the settings dialog shows; only the message
        // comes up and no row is added.
        QCOMPARE(settingsShown, 1);
        QCOMPARE(app.World.Messages.size(), 1);
        QCOMPARE(app.Main().Jobs().Rows(), 1);
    }

    // "打开" says so when no program on the desktop opens the output folder.
    void openFolderSaysWhenNothingOpensIt()
    {
        TAppFixture app;
        // The fake then reports failure when asked to open a URL.
        app.World.OpenUrlWorks = false;
        QTest::mouseClick(Control<QPushButton>(app.Main(), "openFolderButton"), Qt::LeftButton);
        // The open is still attempted with the output folder's local-file URL before the message
        // comes up.
        QCOMPARE(app.World.OpenedUrls.value(0), QUrl::fromLocalFile(Q(app.Home + "/out")));
        QCOMPARE(app.World.Messages.size(), 1);
        QCOMPARE(app.World.Messages[0].Text, QStringLiteral("无法打开输出文件夹: ") + Q(app.Home + "/out"));
    }

    // The window can be made small enough for a 1280x720 screen, and for a 1600x1000 screen at
    // 200 % (800x500 in the window's units), title bar and panel included.
    void smallestWindowFitsSmallScreens()
    {
        TAppFixture app;
        TForm1& window = app.Main();
        for (const QSize screen : {QSize(1280, 720), QSize(800, 500)}) {
            // What a desktop leaves of the screen: a title bar and a panel.
            const QSize room = screen - QSize(20, 70);
            window.resize(room);
            // The resize reaches the layout through events; a minimum size larger than the room
            // keeps the window bigger, which the next check catches.
            QApplication::processEvents();
            QVERIFY2(window.width() <= room.width() && window.height() <= room.height(),
                     qPrintable(QStringLiteral("%1x%2").arg(window.width()).arg(window.height())));
            // A separate variable, VANTREL_SCREENSHOT_DIR, saves each size as
            // main_<width>x<height>.png.
            if (const QByteArray folder = qgetenv("VANTREL_SCREENSHOT_DIR"); !folder.isEmpty())
                window.grab().save(QStringLiteral("%1/main_%2x%3.png").arg(QString::fromLocal8Bit(folder)).arg(room.width()).arg(room.height()));
            // Every control is whole inside the window and none covers another.
            QList<QRect> taken;
            for (QWidget* control : window.centralWidget()->findChildren<QWidget*>()) {
                // Only buttons, combo boxes and line edits are checked for fit and overlap.
                const bool interactive = qobject_cast<QAbstractButton*>(control) ||
                                         qobject_cast<QComboBox*>(control) || qobject_cast<QLineEdit*>(control);
                // isVisibleTo is judged relative to the window, so controls hidden only by an
                // unshown parent are skipped as well.
                if (!control->isVisibleTo(&window) || !interactive)
                    continue;
                // The control's rectangle in window coordinates, so controls from different
                // layouts can be compared.
                const QRect place(control->mapTo(&window, QPoint(0, 0)), control->size());
                QVERIFY2(window.rect().contains(place), qPrintable(control->objectName() + QStringLiteral(" is cut")));
                // Each control is checked against all earlier ones, so every pair is tested once.
                for (const QRect& other : taken)
                    QVERIFY2(!other.intersects(place), qPrintable(control->objectName() + QStringLiteral(" covers another")));
                taken << place;
            }
        }
    }

private:
    std::unique_ptr<TMainThreadPump> m_pump;
};

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
