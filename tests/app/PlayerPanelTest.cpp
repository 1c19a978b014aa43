// The main window's player panel: the first picture of a selected row (on any Qt platform), its
// repaint, the track bar following playback and seeking, keys, stop and mute, snapshots in the
// four picture types and the snapshot settings.
#include "PanelTestSupport.h"

#include "app/SnapshotFiles.h"
#include "ui/PictureButton.h"
#include "ui/TrackBar.h"

#include <QDialog>
#include <QLabel>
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

// The time of the picture the player hands out now, in seconds; negative without one.
double ShownSeconds(TForm1& window)
{
    int64_t pts = -1;
    window.Player().CurrentFrame(pts);
    return pts / 1e6;
}

// Pictures move on: the time of the picture on show grows.
bool PicturesMove(TForm1& window)
{
    const double from = ShownSeconds(window);
    return WaitFor([&] { return ShownSeconds(window) > from + 0.4; }, 8000);
}

// Pictures stand still: the same picture for a second.
bool PicturesStill(TForm1& window)
{
    QTest::qWait(400);
    const double from = ShownSeconds(window);
    QTest::qWait(1000);
    return ShownSeconds(window) == from;
}

// A press and release on the track bar at `fraction` of its width.
void ClickTrackBar(TForm1& window, double fraction)
{
    TTrackBar* bar = window.TrackBar();
    const QPoint point(static_cast<int>(bar->width() * fraction), bar->height() / 2);
    QTest::mouseClick(bar, Qt::LeftButton, {}, point);
}

// Waits until the picture on show is within a second after `seconds` (a seek lands on a key
// picture, one a second in the minute-long fixture) or just before it.
bool WaitShownNear(TForm1& window, double seconds)
{
    return WaitFor(
        [&] {
            const double shown = ShownSeconds(window);
            return shown > seconds - 1.1 && shown < seconds + 1.5;
        },
        8000);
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
        qInfo("Qt platform: %s", qPrintable(QGuiApplication::platformName()));
        // A phone's clip: its pictures stored sideways, with a display matrix that turns them 90 degrees.
        // The matrix is written when the stream is copied.
        const std::string upright = m_scratch / "upright.mp4";
        int status = -1;
        RunCommand("ffmpeg -nostdin -v error -y -f lavfi -i testsrc2=size=320x240:rate=25:duration=2 -c:v libx264 "
                   "-preset ultrafast -pix_fmt yuv420p " + ShellQuote(upright),
                   &status);
        QCOMPARE(status, 0);
        RunCommand("ffmpeg -nostdin -v error -y -i " + ShellQuote(upright) + " -c copy -metadata:s:v:0 rotate=90 " +
                       ShellQuote(m_phoneClip),
                   &status);
        QCOMPARE(status, 0);
        QVERIFY(RunCommand("ffprobe -v error -show_streams " + ShellQuote(m_phoneClip)).find("rotation=") !=
                std::string::npos);
    }

    void firstPictureFillsTheLetterboxedBox_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<double>("aspect");
        QTest::newRow("4:3 picture, bars left and right") << Q(Fixture("small.mp4")) << 320.0 / 240.0;
        QTest::newRow("1080i camcorder clip, bars above and below") << Q(Fixture("avchd.mts")) << 1920.0 / 1080.0;
        QTest::newRow("phone clip turned 90 degrees, shown upright") << Q(m_phoneClip) << 240.0 / 320.0;
    }
    void firstPictureFillsTheLetterboxedBox()
    {
        QFETCH(QString, file);
        QFETCH(double, aspect);
        TAppFixture app;
        AddOne(app, file.toStdString(), kMp3);
        TForm1& window = app.Main();
        QCOMPARE(Q(window.Player().FileName()), file);
        QVERIFY(window.Player().Paused());

        // The CLI turns the picture as its display matrix says.
        const QRect box = LetterboxedBox(313, 190, aspect);
        const QImage expected = FirstPictureByCli(file.toStdString(), box.width(), box.height());
        QVERIFY(!expected.isNull());
        // The panel is read back until the first picture is there.
        double difference = 1e9;
        QImage shown;
        WaitFor(
            [&] {
                shown = GrabPanel(window);
                difference = MeanDifference(shown, box, expected);
                return difference < 8;
            },
            15000);
        // A screenshot of the window on request (read back from the X server on xcb).
        if (!qEnvironmentVariableIsEmpty("VANTREL_PANEL_SHOT")) {
            const QPixmap shot = QGuiApplication::platformName() == QStringLiteral("xcb")
                                     ? QGuiApplication::primaryScreen()->grabWindow(window.winId())
                                     : window.grab();
            shot.save(qEnvironmentVariable("VANTREL_PANEL_SHOT") + QLatin1Char('_') +
                      QString::fromLatin1(QTest::currentDataTag()).section(QLatin1Char(','), 0, 0) + ".png");
        }
        QCOMPARE(shown.size(), QSize(313, 190));
        QVERIFY2(difference < 8, qPrintable(QStringLiteral("mean difference %1").arg(difference)));
        // The bars beside the picture are black.
        const QRect bars[] = {QRect(0, 0, box.x(), 190), QRect(box.right() + 1, 0, 313 - box.right() - 1, 190),
                              QRect(0, 0, 313, box.y()), QRect(0, box.bottom() + 1, 313, 190 - box.bottom() - 1)};
        for (const QRect& bar : bars)
            QVERIFY2(MeanLevel(shown, bar) < 4, qPrintable(QStringLiteral("bar level %1").arg(MeanLevel(shown, bar))));
        // Opaque everywhere: a compositor shows what lies behind a transparent pixel.
        const QImage picture = window.VideoPanel()->Picture();
        for (int y = 0; y < picture.height(); ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
            for (int x = 0; x < picture.width(); ++x)
                if (qAlpha(row[x]) != 255)
                    QFAIL(qPrintable(QStringLiteral("transparent at %1, %2").arg(x).arg(y)));
        }
    }

    void pausedPictureSurvivesADialogOverIt()
    {
        TAppFixture app;
        TForm1& window = app.Main();
        AddOne(app, Fixture("small.mp4"), kMp3);
        QVERIFY(WaitPictureSettled(window));
        QTest::qWait(200);
        const QImage before = GrabPanel(window);
        QVERIFY(MeanLevel(before, before.rect()) > 20);

        // A dialog over the panel, shown and closed; the player is not asked for anything.
        QDialog dialog(&window);
        dialog.setGeometry(QRect(window.VideoPanel()->mapToGlobal(QPoint(20, 20)), QSize(250, 150)));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTest::qWait(200);
        dialog.close();
        QTest::qWait(300);
        QCOMPARE(GrabPanel(window), before);
    }

    void trackBarFollowsPlaybackToTheEnd()
    {
        TAppFixture app;
        TForm1& window = app.Main();
        AddOne(app, Fixture("small.mp4"), kMp3);
        QVERIFY(WaitPictureShown(window));
        TTrackBar* bar = window.TrackBar();
        QLabel* time = window.TimeLabel();
        QCOMPARE(time->text(), QStringLiteral("00:00:00 / 00:00:05"));
        QList<int> values;
        connect(bar, &QSlider::valueChanged, this, [&](int value) { values << value; });
        auto* play = Control<TPictureButton>(window, "playButton");

        QElapsedTimer clock;
        clock.start();
        QTest::mouseClick(play, Qt::LeftButton);
        // The button follows the player's state notifications, which come in order but may
        // trail the click (a pause of the opening may still be on its way).
        QVERIFY(WaitFor([&] { return play->isChecked(); }, 5000));
        QVERIFY(WaitFor([&] { return bar->value() == bar->maximum(); }, 20000));
        const double seconds = clock.elapsed() / 1000.0;
        // The knob rose step by step, at most about ten times a second.
        QVERIFY2(values.size() >= 10, qPrintable(QString::number(values.size())));
        QVERIFY(std::is_sorted(values.begin(), values.end()));
        QVERIFY2(values.size() <= 11 * seconds + 2, qPrintable(QStringLiteral("%1 in %2 s").arg(values.size()).arg(seconds)));

        // The end: resting on the last picture, play button up.
        QVERIFY(WaitFor([&] { return window.Player().Paused() && !play->isChecked(); }, 5000));
        QCOMPARE(time->text(), QStringLiteral("00:00:05 / 00:00:05"));
        QVERIFY(ShownSeconds(window) > 4.5);
        QVERIFY(MeanLevel(GrabPanel(window), QRect(0, 0, 313, 190)) > 20);
        QVERIFY(PicturesStill(window));

        // Play again starts from the beginning.
        QTest::mouseClick(play, Qt::LeftButton);
        QVERIFY(WaitFor([&] { return ShownSeconds(window) >= 0 && ShownSeconds(window) < 1.5; }, 5000));
        QVERIFY(PicturesMove(window));
        QVERIFY(bar->value() < bar->maximum() / 2);
        QVERIFY(play->isChecked());
    }

    // Each step: "play", "pause", "stop", or "seek F" (a click at F of the track bar's width).
    void seekSequencesLeaveTheButtonsWorking_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("seek while playing") << QStringList{"play", "seek 0.5"};
        QTest::newRow("seek while paused") << QStringList{"pause", "seek 0.5"};
        QTest::newRow("three seeks in a row") << QStringList{"play", "seek 0.25", "seek 0.5", "seek 0.75"};
        QTest::newRow("seek, stop, play") << QStringList{"seek 0.5", "stop", "play"};
    }
    void seekSequencesLeaveTheButtonsWorking()
    {
        QFETCH(QStringList, steps);
        TAppFixture app;
        TForm1& window = app.Main();
        AddOne(app, Fixture("avsync60.mp4"), kMp3);
        QVERIFY(WaitPictureShown(window));
        auto click = [&](const char* name) { QTest::mouseClick(Control<TPictureButton>(window, name), Qt::LeftButton); };
        for (const QString& step : steps) {
            if (step == QStringLiteral("play")) {
                click("playButton");
            } else if (step == QStringLiteral("pause")) {
                click("pauseButton");
            } else if (step == QStringLiteral("stop")) {
                click("stopButton");
                QVERIFY(WaitPictureShown(window));
                QVERIFY(ShownSeconds(window) < 0.1);
            } else {
                const QImage before = GrabPanel(window);
                const double fraction = step.section(QLatin1Char(' '), 1).toDouble();
                ClickTrackBar(window, fraction);
                // The new place is on show at once, and the panel shows it.
                const double target = 60.0 * window.TrackBar()->value() / window.TrackBar()->maximum();
                QVERIFY2(WaitShownNear(window, target),
                         qPrintable(QStringLiteral("%1: at %2 s").arg(step).arg(ShownSeconds(window))));
                QVERIFY(WaitFor([&] { return MeanDifference(GrabPanel(window), QRect(0, 0, 313, 190), before) > 1; }, 5000));
            }
        }
        // Whatever came before, the buttons work.
        click("playButton");
        QVERIFY(PicturesMove(window));
        click("pauseButton");
        QVERIFY(PicturesStill(window));
        click("playButton");
        QVERIFY(PicturesMove(window));
    }

    void keysPlayPauseAndSeek()
    {
        TAppFixture app;
        TForm1& window = app.Main();
        AddOne(app, Fixture("avsync60.mp4"), kMp3);
        QVERIFY(WaitPictureShown(window));
        QTableView* list = window.JobList();
        list->setFocus();
        QLabel* time = window.TimeLabel();

        // Paused: the arrows and Home move the picture on show.
        const struct {
            Qt::Key key;
            double seconds;
            const char* text;
        } moves[] = {{Qt::Key_Right, 5, "00:00:05 / 00:01:00"},
                     {Qt::Key_Right, 10, "00:00:10 / 00:01:00"},
                     {Qt::Key_Left, 5, "00:00:05 / 00:01:00"},
                     {Qt::Key_Home, 0, "00:00:00 / 00:01:00"}};
        for (const auto& move : moves) {
            QTest::keyClick(list, move.key);
            QVERIFY2(WaitShownNear(window, move.seconds), qPrintable(QStringLiteral("at %1 s").arg(ShownSeconds(window))));
            QCOMPARE(time->text(), QString::fromLatin1(move.text));
            QVERIFY(window.Player().Paused());
        }
        QCOMPARE(window.JobList()->currentIndex().row(), 0);

        // Space plays and pauses, in the list and in the panel.
        QTest::keyClick(list, Qt::Key_Space);
        QVERIFY(PicturesMove(window));
        QTest::keyClick(list, Qt::Key_Space);
        QVERIFY(window.Player().Paused());
        QVERIFY(PicturesStill(window));
        QTest::mouseClick(window.VideoPanel(), Qt::LeftButton);
        QTest::keyClick(window.VideoPanel(), Qt::Key_Space);
        QVERIFY(PicturesMove(window));
        QVERIFY(Control<TPictureButton>(window, "playButton")->isChecked());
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
        // The time of the picture on show tells where playback went.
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
        auto panelOnScreen = [&] { return GrabPanel(window); };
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
    ScratchDir m_scratch;
    std::string m_phoneClip = m_scratch / "phone.mp4";
};

}  // namespace vantrel::test

QTEST_MAIN(vantrel::test::PlayerPanelTest)
#include "PlayerPanelTest.moc"
