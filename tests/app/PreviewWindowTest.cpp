// The preview window of running conversions under a real X server: the window itself, and two
// running tasks whose windows show their pictures until one of them is closed.
#include "PanelTestSupport.h"

#include "app/PreviewWindow.h"
#include "conversion/FFmpegVCL.h"

#include <QRegularExpression>

#include <atomic>
#include <set>

namespace vantrel::test {
namespace {

QList<TQtPreviewWindow*> VisiblePreviewWindows()
{
    QList<TQtPreviewWindow*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = dynamic_cast<TQtPreviewWindow*>(widget); window && window->isVisible())
            windows << window;
    return windows;
}

// What the X server shows of the window.
QImage OnScreen(QWidget* window)
{
    return QGuiApplication::primaryScreen()->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB888);
}

void FillBitmap(TBitmap& bitmap, int width, int height, uint8_t blue, uint8_t green, uint8_t red)
{
    bitmap.SetSize(width, height);
    bitmap.Fill(blue, green, red);
}

}  // namespace

class PreviewWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_pump = std::make_unique<TMainThreadPump>();
        InstallQtPreviewWindows();
    }
    void cleanupTestCase() { SetPreviewWindowFactory({}); }

    void windowShowsPicturesAtTheFirstSizeWithTheirTime()
    {
        TQtPreviewWindow window;
        TBitmap picture;
        FillBitmap(picture, 96, 64, 0, 0, 255);  // red
        QVERIFY(window.Show(picture, 1, 65040000));
        QVERIFY(window.isVisible());
        QCOMPARE(window.windowTitle(), QStringLiteral("00:01:05.040"));
        QVERIFY(window.windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(window.windowFlags() & Qt::WindowType_Mask, Qt::Tool);
        QCOMPARE(window.size(), QSize(96, 64));
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(WaitFor([&] { return OnScreen(&window).pixelColor(50, 30) == QColor(255, 0, 0); }, 5000));

        // A smaller green picture goes to the top-left corner; the window keeps its size.
        FillBitmap(picture, 32, 32, 0, 255, 0);
        QVERIFY(window.Show(picture, 2, 100000));
        QCOMPARE(window.size(), QSize(96, 64));
        QVERIFY(WaitFor(
            [&] {
                const QImage shown = OnScreen(&window);
                return shown.pixelColor(10, 10) == QColor(0, 255, 0) && shown.pixelColor(80, 50) == QColor(255, 0, 0);
            },
            5000));

        // Closed by the user: every later picture is declined.
        window.close();
        QVERIFY(!window.Show(picture, 3, 200000));
        QVERIFY(!window.isVisible());
    }

    void closingOneTasksWindowStopsOnlyItsPreviews()
    {
        ScratchDir dir;
        TFFmpegVCL component;
        QVERIFY(component.LoadMediaLibraries("LibAV"));
        component.SetTriggerEventInMainThread(true);
        std::atomic<bool> ended = false;  // the last notification comes on a thread of its own
        component.OnTerminate = [&](TFFBaseComponent*, const TTerminateInfo& info) {
            if (info.TaskIndex < 0)
                ended = true;
        };
        for (int task = 0; task < 2; ++task) {
            TOutputOptions options;
            InitOutputOptions(options);
            options.VideoCodec = "mpeg4";
            options.AudioCodec = "copy";
            options.ExtOptions = "re=1";  // read at the source's pace, so the run lasts a few seconds
            options.RecordingTime = 8000000;
            const int index = component.AddTask(Fixture("avsync60.mp4"));
            QVERIFY(index >= 0);
            QVERIFY(component.SetOutputFile(index, dir / ("out" + std::to_string(task) + ".mkv"), &options));
        }
        component.SetPreview(true);
        component.StartTask(2);

        // Both windows show pictures that are not black, with their time as the title.
        QVERIFY(WaitFor([] { return VisiblePreviewWindows().size() == 2; }, 20000));
        const QList<TQtPreviewWindow*> windows = VisiblePreviewWindows();
        for (TQtPreviewWindow* window : windows) {
            QVERIFY(QTest::qWaitForWindowExposed(window));
            QVERIFY(WaitFor([&] { return MeanLevel(OnScreen(window), QRect(QPoint(0, 0), window->size())) > 20; },
                            10000));
            QVERIFY(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d$"))
                        .match(window->windowTitle())
                        .hasMatch());
        }

        // The first is closed; the other keeps changing its title, the closed one never comes back.
        windows[0]->close();
        QPointer<TQtPreviewWindow> other = windows[1];
        std::set<QString> laterTitles;
        int mostWindows = 0;
        QVERIFY(WaitFor(
            [&] {
                mostWindows = std::max(mostWindows, static_cast<int>(VisiblePreviewWindows().size()));
                if (other && other->isVisible())
                    laterTitles.insert(other->windowTitle());
                return ended.load();
            },
            60000));
        QCOMPARE(mostWindows, 1);
        QVERIFY2(laterTitles.size() >= 3, qPrintable(QString::number(laterTitles.size())));
    }

private:
    std::unique_ptr<TMainThreadPump> m_pump;
};

}  // namespace vantrel::test

QTEST_MAIN(vantrel::test::PreviewWindowTest)
#include "PreviewWindowTest.moc"
