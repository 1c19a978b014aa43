// The main window's player panel under a real X server: the first picture of a selected row, the
// track bar, stop and mute, snapshots in the four picture types and the snapshot settings.
#include "PanelTestSupport.h"

#include "app/SnapshotFiles.h"
#include "ui/PictureButton.h"
#include "ui/TrackBar.h"

#include <QMenu>
#include <QStatusBar>

namespace vantrel::test {
namespace {

constexpr int kMp3 = 200;  // the catalogue entry the files are added with; the panel ignores it
const QString kSnapshotTaken =
    QStringLiteral("已经为您捕获视频快照，您可以点击“快照设置”按钮打开快照目录查看图片。");

// Waits until the player shows a picture that it can hand out.
bool WaitPictureShown(TForm1& window, int ms = 15000)
{
    return WaitFor(
        [&] {
            int64_t pts = 0;
            return !window.Player().CurrentFrame(pts)->Empty();
        },
        ms);
}

// Waits until the paused player's picture stays the same for a while (just after opening, the
// picture in the queue's read slot still moves on once the first one is on the screen).
bool WaitPictureSettled(TForm1& window)
{
    if (!WaitPictureShown(window))
        return false;
    int64_t before = -2, now = -1;
    return WaitFor(
        [&] {
            before = now;
            QTest::qWait(300);
            window.Player().CurrentFrame(now);
            return now == before;
        },
        15000);
}

QStringList FilesIn(const std::string& folder)
{
    return QDir(Q(folder)).entryList(QDir::Files, QDir::Name);
}

// Width and height of a picture file as ffprobe reads them.
QSize ProbedSize(const std::string& path)
{
    const std::string text = RunCommand("ffprobe -v error -show_entries stream=width,height -of csv=p=0 " +
                                        ShellQuote(path) + " 2>/dev/null");
    const QStringList parts = Q(text).trimmed().split(QLatin1Char(','));
    return parts.size() == 2 ? QSize(parts[0].toInt(), parts[1].toInt()) : QSize();
}

// The time of the last key picture of the first video stream at or before `seconds`, by ffprobe.
double KeyPictureAtOrBefore(const std::string& path, double seconds)
{
    const std::string text = RunCommand("ffprobe -v error -select_streams v:0 -skip_frame nokey -show_entries "
                                        "frame=pts_time -of csv=p=0 " + ShellQuote(path) + " 2>/dev/null");
    double best = 0;
    for (const std::string& line : Lines(text)) {
        const double time = std::atof(line.c_str());
        if (time <= seconds + 1e-6)
            best = std::max(best, time);
    }
    return best;
}

// A mouse move with no button pressed, as the widget under the mouse receives it.
void MoveMouseOver(QWidget* widget, const QPoint& at)
{
    QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

}  // namespace

class PlayerPanelTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        UsePanelDrivers();
        m_pump = std::make_unique<TMainThreadPump>();
    }

    void firstPictureFillsTheLetterboxedBox_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<double>("aspect");
        QTest::newRow("4:3 picture, bars left and right") << "small.mp4" << 320.0 / 240.0;
        QTest::newRow("1080i camcorder clip, bars above and below") << "avchd.mts" << 1920.0 / 1080.0;
    }
    void firstPictureFillsTheLetterboxedBox()
    {
        QFETCH(QString, fixture);
        QFETCH(double, aspect);
        TAppFixture app;
        AddOne(app, Fixture(fixture.toStdString()), kMp3);
        TForm1& window = app.Main();
        QCOMPARE(window.Player().FileName(), Fixture(fixture.toStdString()));
        QVERIFY(window.Player().Paused());

        const QRect box = LetterboxedBox(313, 190, aspect);
        const QImage expected = FirstPictureByCli(Fixture(fixture.toStdString()), box.width(), box.height());
        QVERIFY(!expected.isNull());
        // The panel is read back from the screen until the first picture is there.
        double difference = 1e9;
        QImage shown;
        WaitFor(
            [&] {
                shown = GrabPanel(window);
                difference = MeanDifference(shown, box, expected);
                return difference < 8;
            },
            15000);
        QCOMPARE(shown.size(), QSize(313, 190));
        QVERIFY2(difference < 8, qPrintable(QStringLiteral("mean difference %1").arg(difference)));
        // The bars beside the picture are black.
        const QRect bars[] = {QRect(0, 0, box.x(), 190), QRect(box.right() + 1, 0, 313 - box.right() - 1, 190),
                              QRect(0, 0, 313, box.y()), QRect(0, box.bottom() + 1, 313, 190 - box.bottom() - 1)};
        for (const QRect& bar : bars)
            QVERIFY2(MeanLevel(shown, bar) < 4, qPrintable(QStringLiteral("bar level %1").arg(MeanLevel(shown, bar))));
    }

    void trackBarSeeksStopReopensMuteToggles()
    {
        TAppFixture app;
        TForm1& window = app.Main();
        AddOne(app, Fixture("avsync60.mp4"), kMp3);
        QVERIFY(WaitPictureShown(window));
        QVERIFY(window.Player().Paused());

        // Press and release at three quarters of the track bar's width.
        TTrackBar* bar = window.TrackBar();
        QCOMPARE(bar->maximum(), bar->width());
        const QPoint point(bar->width() * 3 / 4, bar->height() / 2);
        QTest::mousePress(bar, Qt::LeftButton, {}, point);
        QTest::mouseRelease(bar, Qt::LeftButton, {}, point);
        QVERIFY(std::abs(bar->value() - bar->maximum() * 3 / 4) <= bar->maximum() / 30);
        const double target = 60.0 * bar->value() / bar->maximum();
        QVERIFY(!window.Player().Paused());
        // The window follows no positions (the player's position events are detached): the time
        // of the picture on show tells where playback went.
        int64_t pts = -1;
        QVERIFY(WaitFor(
            [&] {
                window.Player().CurrentFrame(pts);
                return pts > 10 * 1000000LL;
            },
            10000));
        // A seek without flags lands on the key picture at or before its target, as ffprobe lists them.
        const double position = pts / 1e6;
        const double key = KeyPictureAtOrBefore(Fixture("avsync60.mp4"), target);
        QVERIFY2(std::abs(position - key) < 0.5,
                 qPrintable(QStringLiteral("position %1 s, target %2 s, key picture %3 s").arg(position).arg(target).arg(key)));

        // Stop: closed and reopened paused at the first picture.
        QTest::mouseClick(Control<TPictureButton>(window, "stopButton"), Qt::LeftButton);
        QVERIFY(window.Player().FileOpened());
        QVERIFY(window.Player().Paused());
        QVERIFY(WaitPictureShown(window));
        window.Player().CurrentFrame(pts);
        QVERIFY2(pts >= 0 && pts < 100000, qPrintable(QString::number(pts)));

        // Mute: the player's Mute and the button's picture follow each click.
        auto* sound = Control<TPictureButton>(window, "soundButton");
        const QImage soundPicture = sound->grab().toImage();
        QVERIFY(!window.Player().Mute());
        QTest::mouseClick(sound, Qt::LeftButton);
        QVERIFY(window.Player().Mute());
        const QImage mutedPicture = sound->grab().toImage();
        QVERIFY(mutedPicture != soundPicture);
        QTest::mouseClick(sound, Qt::LeftButton);
        QVERIFY(!window.Player().Mute());
        QCOMPARE(sound->grab().toImage(), soundPicture);
    }

    void clickBesideTheRowsAndRemovingClosePlayer()
    {
        TAppFixture app;
        TForm1& window = app.Main();
        AddOne(app, Fixture("small.mp4"), kMp3);
        QVERIFY(WaitPictureShown(window));
        QWidget* panel = window.VideoPanel();
        auto panelOnScreen = [&] {
            const QPoint at = panel->mapToGlobal(QPoint(0, 0));
            return QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), 313, 190).toImage();
        };
        QVERIFY(WaitFor([&] { return MeanLevel(panelOnScreen(), QRect(0, 0, 313, 190)) > 20; }, 10000));

        QWidget* list = window.JobList()->viewport();
        QTest::mouseClick(list, Qt::LeftButton, {}, QPoint(list->width() / 2, list->height() - 5));
        QVERIFY(!window.Player().FileOpened());
        QVERIFY(WaitFor([&] { return MeanLevel(panelOnScreen(), QRect(0, 0, 313, 190)) < 1; }, 5000));

        ClickRow(window, 0);
        QVERIFY(WaitPictureShown(window));
        Click(window, "removeButton");
        QCOMPARE(window.Jobs().Rows(), 0);
        QVERIFY(!window.Player().FileOpened());
        QVERIFY(WaitFor([&] { return MeanLevel(panelOnScreen(), QRect(0, 0, 313, 190)) < 1; }, 5000));
    }

    void snapshotsAreNumberedAndTheirFolderRecreated()
    {
        TAppFixture app;
        TForm1& window = app.Main();
        const std::string folder = app.Dir / "snaps";
        TIniFile(app.SettingsPath).WriteString("SnapShot", "Dir", folder);
        TIniFile(app.SettingsPath).WriteString("SnapShot", "Picture", "JPG");
        AddOne(app, app.Copy("clip45.mts", "clip.mts"), kMp3);
        QVERIFY(WaitPictureShown(window));
        auto* snapshot = Control<TPictureButton>(window, "snapshotButton");
        QTest::mouseClick(snapshot, Qt::LeftButton);
        QTest::mouseClick(snapshot, Qt::LeftButton);
        QCOMPARE(FilesIn(folder), QStringList({"clip_1.jpg", "clip_2.jpg"}));
        QCOMPARE(window.statusBar()->currentMessage(), kSnapshotTaken);

        std::filesystem::remove_all(folder);
        QTest::mouseClick(snapshot, Qt::LeftButton);
        QCOMPARE(FilesIn(folder), QStringList({"clip_1.jpg"}));
    }

    void snapshotTypes_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("file");
        QTest::addColumn<double>("allowedDifference");
        QTest::newRow("BMP, exact") << "BMP" << "small_1.bmp" << 0.0;
        QTest::newRow("PNG, exact") << "PNG" << "small_1.png" << 0.0;
        QTest::newRow("JPG, within its loss") << "JPG" << "small_1.jpg" << 4.0;
        QTest::newRow("GIF, 256 colours dithered") << "GIF" << "small_1.gif" << 10.0;
    }
    void snapshotTypes()
    {
        QFETCH(QString, value);
        QFETCH(QString, file);
        QFETCH(double, allowedDifference);
        TAppFixture app;
        TForm1& window = app.Main();
        const std::string folder = app.Dir / "snaps";
        TIniFile(app.SettingsPath).WriteString("SnapShot", "Dir", folder);
        TIniFile(app.SettingsPath).WriteString("SnapShot", "Picture", value.toStdString());
        AddOne(app, Fixture("small.mp4"), kMp3);
        QVERIFY(WaitPictureSettled(window));
        int64_t pts = 0;
        const QImage shown = ToImage(*window.Player().CurrentFrame(pts));
        QTest::mouseClick(Control<TPictureButton>(window, "snapshotButton"), Qt::LeftButton);

        QCOMPARE(FilesIn(folder), QStringList({file}));
        const std::string path = folder + "/" + file.toStdString();
        QCOMPARE(ProbedSize(path), QSize(320, 240));
        const QImage saved = DecodeByCli(path, 320, 240);
        const double difference = MeanDifference(shown, shown.rect(), saved);
        QVERIFY2(difference <= allowedDifference, qPrintable(QStringLiteral("mean difference %1").arg(difference)));
        QCOMPARE(Control<QAction>(window, ("snapshotType" + value.toStdString()).c_str())->isChecked(), true);
    }

    void unknownPictureValueIsRewrittenToBmp()
    {
        TAppFixture app;
        TForm1& window = app.Main();
        const std::string folder = app.Dir / "snaps";
        TIniFile(app.SettingsPath).WriteString("SnapShot", "Dir", folder);
        AddOne(app, Fixture("small.mp4"), kMp3);
        QVERIFY(WaitPictureShown(window));
        TIniFile(app.SettingsPath).WriteString("SnapShot", "Picture", "TIFF");
        QTest::mouseClick(Control<TPictureButton>(window, "snapshotButton"), Qt::LeftButton);
        QCOMPARE(TIniFile(app.SettingsPath).ReadString("SnapShot", "Picture", "Error"), std::string("BMP"));
        QCOMPARE(FilesIn(folder), QStringList({"small_1.bmp"}));
        QVERIFY(Control<QAction>(window, "snapshotTypeBMP")->isChecked());
    }

    void snapshotWithNothingShownWritesNothing_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::newRow("nothing open") << QString();
        QTest::newRow("sound only") << "audio_only.m4a";
    }
    void snapshotWithNothingShownWritesNothing()
    {
        QFETCH(QString, fixture);
        TAppFixture app;
        TForm1& window = app.Main();
        const std::string folder = app.Dir / "snaps";
        TIniFile(app.SettingsPath).WriteString("SnapShot", "Dir", folder);
        if (!fixture.isEmpty()) {
            AddOne(app, Fixture(fixture.toStdString()), kMp3);
            QVERIFY(window.Player().FileOpened());
        }
        window.statusBar()->showMessage(QStringLiteral("before"));
        QTest::mouseClick(Control<TPictureButton>(window, "snapshotButton"), Qt::LeftButton);
        QVERIFY(FilesIn(folder).isEmpty());
        QCOMPARE(window.statusBar()->currentMessage(), QStringLiteral("before"));
    }

    void buttonsLightUpUnderTheMouse()
    {
        TAppFixture app;
        TForm1& window = app.Main();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* strip = Control<QWidget>(window, "playerButtons");
        QStringList names;
        for (const char* name : {"playButton", "pauseButton", "stopButton", "soundButton", "snapshotButton",
                                 "snapshotSettingsButton"})
            names << QString::fromLatin1(name);
        for (const QString& name : names) {
            auto* button = Control<TPictureButton>(window, name.toLatin1().constData());
            const QImage normal = button->grab().toImage();
            MoveMouseOver(button, button->rect().center());
            QVERIFY2(WaitFor([&] { return button->Highlighted(); }, 2000), qPrintable(name));
            QVERIFY2(button->grab().toImage() != normal, qPrintable(name));
            // Over the strip between the buttons every button is normal again.
            MoveMouseOver(strip, QPoint(strip->width() / 2, 2));
            QVERIFY2(WaitFor([&] { return !button->Highlighted(); }, 2000), qPrintable(name));
            QCOMPARE(button->grab().toImage(), normal);
        }
    }

    void snapshotMenu()
    {
        TAppFixture app;
        TForm1& window = app.Main();
        const std::string folder = app.Dir / "snaps";
        std::filesystem::create_directories(folder);
        TIniFile(app.SettingsPath).WriteString("SnapShot", "Picture", "PNG");
        QTest::mouseClick(Control<TPictureButton>(window, "snapshotSettingsButton"), Qt::LeftButton);
        QMenu* menu = window.SnapshotMenu();
        QVERIFY(WaitFor([&] { return menu->isVisible(); }, 5000));
        QStringList entries;
        for (QAction* action : menu->actions())
            entries << (action->isSeparator() ? QStringLiteral("-") : action->text());
        QCOMPARE(entries, QStringList({"打开快照目录", "设置快照目录", "-", "快照保存类型"}));
        QVERIFY(Control<QAction>(window, "snapshotTypePNG")->isChecked());
        menu->hide();

        // The four types tick one at a time, each written as it is chosen.
        for (const char* value : {"JPG", "GIF", "BMP", "PNG"}) {
            Control<QAction>(window, (std::string("snapshotType") + value).c_str())->trigger();
            QCOMPARE(TIniFile(app.SettingsPath).ReadString("SnapShot", "Picture", "Error"), std::string(value));
            int ticked = 0;
            for (const char* other : {"BMP", "JPG", "GIF", "PNG"})
                ticked += Control<QAction>(window, (std::string("snapshotType") + other).c_str())->isChecked();
            QCOMPARE(ticked, 1);
        }

        // Setting the folder: only an existing folder is taken; opening shows it.
        app.World.FolderAnswers.enqueue(Q(app.Dir / "missing"));
        Control<QAction>(window, "setSnapshotFolderAction")->trigger();
        QCOMPARE(app.World.FolderDialogTitles.last(), QStringLiteral("选择快照文件存放目录"));
        QVERIFY(TIniFile(app.SettingsPath).ReadString("SnapShot", "Dir", "Error") != app.Dir / "missing");
        app.World.FolderAnswers.enqueue(Q(folder));
        Control<QAction>(window, "setSnapshotFolderAction")->trigger();
        QCOMPARE(TIniFile(app.SettingsPath).ReadString("SnapShot", "Dir", "Error"), folder);
        Control<QAction>(window, "openSnapshotFolderAction")->trigger();
        QCOMPARE(app.World.OpenedUrls.last(), QUrl::fromLocalFile(Q(folder)));
    }

private:
    std::unique_ptr<TMainThreadPump> m_pump;
};

}  // namespace vantrel::test

QTEST_MAIN(vantrel::test::PlayerPanelTest)
#include "PlayerPanelTest.moc"
