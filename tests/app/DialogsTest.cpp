// The format chooser and the settings dialog on screen, driven through their controls while the
// main window adds a file: pages and selections, going on and cancelling by every path, the boxes
// of a format, the encoder rule, the filters, the time fields' keys and the cut checks.
#include "AppTestSupport.h"

#include <QLineEdit>

using namespace vantrel;
using namespace vantrel::test;

namespace {

// Collects a combo box's item texts in index order, so a box's whole contents can be compared with
// one expected list; an empty box gives an empty list.
QStringList Items(QComboBox* combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

// Adds small.mp4 with the chooser and the settings dialog driven by `chooserSteps`; the steps
// must end both dialogs.
void AddDriven(TAppFixture& app, TDialogScript& script, std::function<void()> chooserSteps)
{
    // The chooser steps are registered and the file answer queued before the action fires, so both
    // are in place by the time the add action asks for a file and shows the chooser.
    script.WhenVisible(&app.Chooser(), std::move(chooserSteps));
    // The path the add action receives when it asks which file to add.
    app.World.FileAnswers.enqueue(Q(Fixture("small.mp4")));
    Trigger(app.Main(), "addOneAction");
}

}  // namespace

// Each test builds its own TAppFixture, so settings, jobs and recorded messages start fresh per
// test, except in lastFormatAndPicksAreKept, which shares one home folder on purpose.
class DialogsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QuietOffscreenWarnings();
        // Created once before the first test and held for the whole class in m_pump, so every test
        // function runs with the same pump.
        m_pump = std::make_unique<TMainThreadPump>();
    }

    // Untouched since start-up, "下一步" opens the settings of 500; cancelling them shows the
    // chooser again, and cancelling that adds nothing.
    void untouchedChooserGoesOnWith500()
    {
        TAppFixture app;
        TDialogScript script;
        QStringList encoders;
        // Counts how often the chooser steps see the chooser: once when they start, and once more
        // after the cancelled settings hand control back, hence the expected 2.
        int chooserShown = 0;
        AddDriven(app, script, [&] {
            ++chooserShown;
            QCOMPARE(app.Chooser().windowTitle(), QStringLiteral("选择转换格式"));
            QCOMPARE(app.Chooser().Pages()->currentIndex(), 0);
            // Registered from inside the chooser steps, before Next is clicked, so these steps are
            // waiting when the settings dialog opens.
            script.WhenVisible(&app.Settings(), [&] {
                QVERIFY(!app.Chooser().isVisible());
                encoders = Items(app.Settings().Box(BoxId::VideoEncoder));
                QCOMPARE(app.Settings().SourceField()->text(), Q(Fixture("small.mp4")));
                QTest::mouseClick(app.Settings().CancelButton(), Qt::LeftButton);
            });
            // Next opens the settings dialog, whose steps read the encoders and cancel; only then
            // does control come back here, with the chooser shown again.
            QTest::mouseClick(app.Chooser().NextButton(), Qt::LeftButton);
            QVERIFY(app.Chooser().isVisible());
            ++chooserShown;
            QTest::mouseClick(app.Chooser().CancelButton(), Qt::LeftButton);
        });
        QCOMPARE(chooserShown, 2);
        QCOMPARE(encoders.value(0), QStringLiteral("Divx 5 视频压缩器"));
        QCOMPARE(app.Main().OutputSettings().FormatType, 500);
        // The constant is wrapped in std::string to give QCOMPARE two values of one type.
        QCOMPARE(app.Chooser().Model().ChooserResult(), std::string(ChooserCancelled));
        QCOMPARE(app.Main().Jobs().Rows(), 0);
        QVERIFY(!app.Chooser().isVisible() && !app.Settings().isVisible());
    }

    // Cancelling the settings, choosing again and confirming adds the file with the new format.
    void cancelledSettingsThenConfirmed()
    {
        TAppFixture app;
        TDialogScript script;
        AddDriven(app, script, [&] {
            // Closing by the window frame, not the Cancel button, must also lead back to the
            // chooser.
            script.WhenVisible(&app.Settings(), [&] { app.Settings().close(); });  // the window frame
            QTest::mouseClick(app.Chooser().NextButton(), Qt::LeftButton);
            QVERIFY(app.Chooser().isVisible());
            // Choosing 200 after the failed attempt is what the MP3 target format in the row
            // checks.
            ClickFormat(app.Chooser(), 200);
            script.WhenVisible(&app.Settings(), [&] { QTest::mouseClick(app.Settings().OkButton(), Qt::LeftButton); });
            QTest::mouseClick(app.Chooser().NextButton(), Qt::LeftButton);
        });
        QCOMPARE(app.Chooser().Model().ChooserResult(), std::string(ChooserGoOn));
        QCOMPARE(app.Main().Jobs().Rows(), 1);
        QCOMPARE(Cell(app.Main(), 0, TJobListModel::TargetFormat), QStringLiteral("MP3"));
    }

    // Closing the chooser by its frame counts as cancelling it: the result is ChooserCancelled and
    // no row is added.
    void chooserFrameCloseCancels()
    {
        TAppFixture app;
        TDialogScript script;
        AddDriven(app, script, [&] { app.Chooser().close(); });
        QCOMPARE(app.Chooser().Model().ChooserResult(), std::string(ChooserCancelled));
        QCOMPARE(app.Main().Jobs().Rows(), 0);
    }

    // Entry 5 of page 2 is 105; leaving the page and coming back selects its first entry, 100.
    // The two "AVI视频格式" entries of page 1 are different formats.
    void pagesAndEntries_data()
    {
        QTest::addColumn<QList<int>>("clicks");  // formats clicked, or -page for a tab click
        QTest::addColumn<int>("formatType");
        QTest::addColumn<QString>("firstEncoder");  // the preselected one
        QTest::newRow("105") << QList<int>{105} << 105 << "MPEG4视频压缩器";
        // -2 clicks tab index 2, then -1 clicks tab index 1, the page that holds 105; returning
        // there selects 100, whose preselected encoder differs from 105's.
        QTest::newRow("back to page 2") << QList<int>{105, -2, -1} << 100 << "Divx 5 视频压缩器";
        QTest::newRow("504") << QList<int>{504} << 504 << "Divx 5 视频压缩器";
        QTest::newRow("522") << QList<int>{522} << 522 << "Divx 视频压缩器";
        QTest::newRow("audio page") << QList<int>{209} << 209 << "该格式无视频";
    }
    void pagesAndEntries()
    {
        QFETCH(QList<int>, clicks);
        QFETCH(int, formatType);
        QFETCH(QString, firstEncoder);
        TAppFixture app;
        TDialogScript script;
        QString encoder;
        AddDriven(app, script, [&] {
            for (int click : clicks) {
                // Zero counts as a format, so tab index 0 cannot be reached this way; only
                // negative values are tab clicks.
                if (click >= 0) {
                    ClickFormat(app.Chooser(), click);
                } else {
                    QTabBar* tabs = app.Chooser().Pages()->tabBar();
                    // The tab is clicked at the centre of its rectangle, as a user would, rather
                    // than by setting the index directly.
                    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(-click).center());
                }
            }
            // Registered before Next so the preselected encoder is read the moment the settings
            // show, before anything can change it.
            script.WhenVisible(&app.Settings(), [&] {
                encoder = app.Settings().Box(BoxId::VideoEncoder)->currentText();
                QTest::mouseClick(app.Settings().OkButton(), Qt::LeftButton);
            });
            QTest::mouseClick(app.Chooser().NextButton(), Qt::LeftButton);
        });
        // The format the main window keeps after confirmation, which differs from the last click
        // in the "back to page 2" row.
        QCOMPARE(app.Main().OutputSettings().FormatType, formatType);
        QCOMPARE(encoder, firstEncoder);
        QCOMPARE(app.Main().Jobs().Rows(), 1);
    }

    // A click on empty space leaves nothing selected and says so; going on then (by button or by
    // double-click) says so again and opens nothing.
    void nothingSelected()
    {
        TAppFixture app;
        TDialogScript script;
        bool settingsShown = false;
        // Registered before AddDriven; if the settings dialog ever opened, the flag would turn
        // true and fail the test.
        script.WhenVisible(&app.Settings(), [&] { settingsShown = true; });
        AddDriven(app, script, [&] {
            QListWidget* list = app.Chooser().PageList(0);
            // A point 3 pixels inside the viewport's bottom-right corner, assumed to lie past the
            // last entry; the next line checks that no entry is there.
            const QPoint empty(list->viewport()->width() - 3, list->viewport()->height() - 3);
            QVERIFY(!list->indexAt(empty).isValid());
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, empty);
            // Going on with nothing selected should leave a message and keep the chooser open.
            QTest::mouseClick(app.Chooser().NextButton(), Qt::LeftButton);
            // A double-click on empty space is the second way of going on, and it too should open
            // nothing.
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, empty);
            QVERIFY(app.Chooser().isVisible());
            QTest::mouseClick(app.Chooser().CancelButton(), Qt::LeftButton);
        });
        QVERIFY(!settingsShown);
        // The empty click, Next and the double-click each leave a message; the loop below checks
        // every message, however many there are, for the same text and caption.
        QVERIFY(app.World.Messages.size() >= 3);
        for (const FakeOutsideWorld::Message& message : app.World.Messages) {
            QCOMPARE(message.Text, QStringLiteral("请选择一个要转换的类型,然后点击“下一步”按钮！"));
            QCOMPARE(message.Caption, QStringLiteral("提示"));
        }
    }

    void doubleClickOnEntryGoesOn()
    {
        TAppFixture app;
        TDialogScript script;
        AddDriven(app, script, [&] {
            // The fourth page's list is taken before its tab is clicked; item 7 on it is format
            // 207, FLAC.
            QListWidget* list = app.Chooser().PageList(3);
            QTabBar* tabs = app.Chooser().Pages()->tabBar();
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(3).center());
            // Registered before the double-click because the double-click alone opens the
            // settings, with no Next.
            script.WhenVisible(&app.Settings(), [&] { QTest::mouseClick(app.Settings().OkButton(), Qt::LeftButton); });
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(7)).center());
        });
        QCOMPARE(app.Main().OutputSettings().FormatType, 207);
        QCOMPARE(Cell(app.Main(), 0, TJobListModel::TargetFormat), QStringLiteral("FLAC"));
    }

    // What the boxes show for a format, and which of them can be used.
    void boxes_data()
    {
        QTest::addColumn<int>("formatType");
        QTest::addColumn<int>("box");
        // An empty list skips the comparison, as in "4 size", where only the current item and the
        // enabled state are checked.
        QTest::addColumn<QStringList>("items");  // empty: not compared
        QTest::addColumn<QString>("current");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("4 size") << 4 << int(BoxId::FrameSize) << QStringList() << "320*240 (PSP所有固件版本适用)" << true;
        QTest::newRow("4 rate") << 4 << int(BoxId::SampleRate) << QStringList{"24000"} << "24000" << true;
        QTest::newRow("200 encoder") << 200 << int(BoxId::VideoEncoder) << QStringList{"该格式无视频"} << "该格式无视频"
                                     << false;
        QTest::newRow("200 bit rate") << 200 << int(BoxId::VideoBitrate) << QStringList{"无"} << "无" << false;
        QTest::newRow("200 size") << 200 << int(BoxId::FrameSize) << QStringList{"无"} << "无" << false;
        QTest::newRow("200 rate") << 200 << int(BoxId::FrameRate) << QStringList{"无"} << "无" << false;
        QTest::newRow("200 aspect") << 200 << int(BoxId::Aspect) << QStringList{"无"} << "无" << false;
        QTest::newRow("200 volume") << 200 << int(BoxId::Volume) << QStringList() << "音量保持不变" << true;
        QTest::newRow("200 channels") << 200 << int(BoxId::Channels) << QStringList{"立体声", "单声道"} << "立体声"
                                      << true;
        // Format 209 offers only mono, while 200 offers stereo and mono with stereo preselected.
        QTest::newRow("209 channels") << 209 << int(BoxId::Channels) << QStringList{"单声道"} << "单声道" << true;
        QTest::newRow("209 bit rate") << 209 << int(BoxId::AudioBitrate) << QStringList() << "7.4" << true;
    }
    void boxes()
    {
        QFETCH(int, formatType);
        QFETCH(int, box);
        QFETCH(QStringList, items);
        QFETCH(QString, current);
        QFETCH(bool, enabled);
        TAppFixture app;
        QComboBox* combo = nullptr;
        QStringList shown;
        bool filtersEnabled = false;
        // The callback runs while the settings dialog is shown; the box and its contents are
        // captured there and compared after the job is added.
        AddOne(app, Fixture("small.mp4"), formatType, [&](TForm8& dialog) {
            combo = dialog.Box(static_cast<BoxId>(box));
            shown = Items(combo);
            QCOMPARE(combo->currentText(), current);
            QCOMPARE(combo->isEnabled(), enabled);
            // Every box checked is expected to show up to 30 items before scrolling.
            QCOMPARE(combo->maxVisibleItems(), 30);
            filtersEnabled = dialog.Filter(FilterBox::Negative)->isEnabled();
        });
        if (!items.isEmpty())
            QCOMPARE(shown, items);
        // The filters are usable only below 200: the row for 4 expects them enabled, those for 200
        // and 209 disabled.
        QCOMPARE(filtersEnabled, formatType < 200);
        QCOMPARE(app.Main().Jobs().Rows(), 1);
    }

    // The user's encoder choice refills another box for formats 1-3 and 100-101.
    void encoderChoice_data()
    {
        QTest::addColumn<int>("formatType");
        QTest::addColumn<QStringList>("picks");
        QTest::addColumn<int>("box");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("current");
        QTest::newRow("1 mjpeg") << 1 << QStringList{"Mjpeg 视频压缩器"} << int(BoxId::VideoBitrate) << 15
                                 << "3000 kbps(高质量)";
        // Picking Mjpeg fills the bit rate box with 15 items, then Divx 5 refills it with 8, so
        // the box follows the latest pick, not the first.
        QTest::newRow("1 mjpeg then divx 5") << 1 << QStringList{"Mjpeg 视频压缩器", "Divx 5 视频压缩器"}
                                             << int(BoxId::VideoBitrate) << 8 << "528 kbps(中等质量)";
        QTest::newRow("101 divx") << 101 << QStringList{"Divx 视频压缩器"} << int(BoxId::FrameSize) << 4 << "176*144";
        // For 101, XviD 1 refills the size box from 4 to 11 items while keeping 176*144 current.
        QTest::newRow("101 xvid 1") << 101 << QStringList{"Divx 视频压缩器", "XviD 视频压缩器1"}
                                    << int(BoxId::FrameSize) << 11 << "176*144";
    }
    void encoderChoice()
    {
        QFETCH(int, formatType);
        QFETCH(QStringList, picks);
        QFETCH(int, box);
        QFETCH(int, count);
        QFETCH(QString, current);
        TAppFixture app;
        AddOne(app, Fixture("small.mp4"), formatType, [&](TForm8& dialog) {
            for (const QString& pick : picks)
                Pick(dialog.Box(BoxId::VideoEncoder), pick);
            QComboBox* changed = dialog.Box(static_cast<BoxId>(box));
            QCOMPARE(changed->count(), count);
            QCOMPARE(changed->currentText(), current);
        });
        QCOMPARE(app.Main().Jobs().Rows(), 1);
    }

    void filtersAndPreview()
    {
        TAppFixture app;
        AddOne(app, Fixture("small.mp4"), 1, [&](TForm8& dialog) {
            // Ticks every filter box, from index 0 up to FilterBoxCount - 1.
            for (int i = 0; i < FilterBoxCount; ++i)
                Tick(dialog.Filter(static_cast<FilterBox>(i)));
            // Preview opens the source itself, which the fixture records as a local file URL in
            // OpenedUrls.
            QTest::mouseClick(dialog.PreviewButton(), Qt::LeftButton);
        });
        QCOMPARE(app.World.OpenedUrls.value(0), QUrl::fromLocalFile(Q(Fixture("small.mp4"))));
        const TOutputOptions& output = app.Main().Jobs().Table().Entry(0).Output;
        // The three ticked filters arrive in the job in the order hflip, vflip, negate.
        QCOMPARE(Q(output.VideoFilters), QStringLiteral("hflip,vflip,negate"));
        // Format 1 with its preselected encoder yields codec mpeg4 with the DX50 tag.
        QCOMPARE(Q(output.VideoCodec), QStringLiteral("mpeg4"));
        QCOMPARE(Q(output.VideoTag), QStringLiteral("DX50"));
    }

    // The time fields take digits, Backspace and Enter; any other key is refused with a message.
    void timeFieldKeys_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("refusals");
        QTest::newRow("digits") << "12" << "12" << 0;
        QTest::newRow("letter") << "1a2" << "12" << 1;
        // The colon and the blank are each refused with a message, so two refusals, and only the
        // digits reach the field.
        QTest::newRow("colon and blank") << "1: 2" << "12" << 2;
    }
    void timeFieldKeys()
    {
        QFETCH(QString, typed);
        QFETCH(QString, field);
        QFETCH(int, refusals);
        TAppFixture app;
        QString text;
        AddOne(app, Fixture("clip45.mts"), 504, [&](TForm8& dialog) {
            // The time fields stay disabled until cutting is allowed, as cutChecks shows for
            // StartHours.
            Tick(dialog.AllowCut());
            QLineEdit* minutes = dialog.TimeField(TimeField::StartMinutes);
            QVERIFY(minutes->isEnabled());
            // Selecting everything and pressing Backspace clears the proposed value, so the field
            // ends up holding only what was typed.
            minutes->selectAll();
            QTest::keyClick(minutes, Qt::Key_Backspace);
            QTest::keyClicks(minutes, typed);
            QTest::keyClick(minutes, Qt::Key_Return);
            text = minutes->text();
            QVERIFY(dialog.isVisible());  // Enter presses nothing
            // A cut from 0 to 40 s lies inside this 45 s source, so the dialog can end without a
            // cut message adding to the refusals counted.
            TypeCut(dialog, {"00", "00", "00", "00", "00", "40"});
        });
        QCOMPARE(text, field);
        QCOMPARE(app.World.Messages.size(), refusals);
        for (const FakeOutsideWorld::Message& message : app.World.Messages) {
            QCOMPARE(message.Text, QStringLiteral("对不起，这里只能输入数字！"));
            QCOMPARE(message.Caption, QStringLiteral("提示"));
        }
    }

    // Cut times past the source or in the wrong order keep the dialog open with their message;
    // corrected, they give the job its start and length.
    void cutChecks()
    {
        TAppFixture app;
        QStringList proposed;
        QList<bool> stayedOpen;
        AddOne(app, Fixture("clip45.mts"), 504, [&](TForm8& dialog) {
            // Reads all six time fields before anything is typed: start hours, minutes, seconds,
            // then stop hours, minutes, seconds.
            for (int i = 0; i < TimeFieldCount; ++i)
                proposed << dialog.TimeField(static_cast<TimeField>(i))->text();
            QVERIFY(!dialog.TimeField(TimeField::StartHours)->isEnabled());
            Tick(dialog.AllowCut());
            // The first cut stops at 46 s, past the 45 s length; the second starts at 40 s and
            // stops at 40 s, start not before stop. Each gives one of the two messages, in that
            // order.
            for (const QStringList& wrong : {QStringList{"00", "00", "10", "00", "00", "46"},
                                             QStringList{"00", "00", "40", "00", "00", "40"}}) {
                TypeCut(dialog, wrong);
                QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
                // Recorded right after each OK click; a refused cut must leave the dialog visible.
                stayedOpen << dialog.isVisible();
            }
            // Stop hours and minutes left blank still give a 40 s stop: start 10 s is 10'000'000
            // and the length, 40 - 10 = 30 s, is 30'000'000 in the job's microsecond units.
            TypeCut(dialog, {"00", "00", "10", "", "", "40"});
        });
        QCOMPARE(proposed, (QStringList{"00", "00", "00", "00", "00", "45"}));
        QCOMPARE(stayedOpen, (QList<bool>{true, true}));
        QCOMPARE(app.World.Messages.size(), 2);
        QCOMPARE(app.World.Messages[0].Text, QStringLiteral("截取时间设置错误，不允许停止时间大于时间长度！"));
        QCOMPARE(app.World.Messages[1].Text, QStringLiteral("截取时间设置错误，不允许起始时间大于等于停止时间！"));
        QCOMPARE(app.Main().Jobs().Rows(), 1);
        const TJobEntry& entry = app.Main().Jobs().Table().Entry(0);
        QCOMPARE(entry.Input.StartTime, int64_t(10'000'000));
        QCOMPARE(entry.Output.RecordingTime, int64_t(30'000'000));
    }

    // With the dialog's defaults a converted picture keeps its source's shape (16:9, 4:3, and
    // a phone clip shot upright); a shape the user picks is kept as picked.
    void picturesKeepTheirShape_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("formatType");
        QTest::addColumn<QStringList>("picks");  // items picked in the size and aspect boxes
        // With 0 the expected aspect is read from the source file, so one row fits any source
        // shape.
        QTest::addColumn<double>("aspect");      // the output's display aspect; 0: the source's
        QTest::addColumn<double>("frameRate");   // 0: not compared
        QTest::newRow("16:9 into MP4") << "avchd2s.mts" << 511 << QStringList() << 0.0 << 0.0;
        QTest::newRow("16:9 into AVCHD HD") << "avchd2s.mts" << 501 << QStringList() << 0.0 << 25.0;
        QTest::newRow("16:9 at its own size") << "avchd2s.mts" << 504 << QStringList() << 0.0 << 0.0;
        QTest::newRow("4:3 into MP4") << "small.mp4" << 511 << QStringList() << 0.0 << 0.0;
        QTest::newRow("upright into MP4") << "phone_rot90.mp4" << 511 << QStringList() << 0.0 << 0.0;
        QTest::newRow("user's 4:3") << "avchd2s.mts" << 511 << QStringList{"640*480", "普通视频4:3模式"} << 4.0 / 3
                                    << 0.0;
    }
    void picturesKeepTheirShape()
    {
        QFETCH(QString, source);
        QFETCH(int, formatType);
        QFETCH(QStringList, picks);
        QFETCH(double, aspect);
        QFETCH(double, frameRate);
        TAppFixture app;
        AddOne(app, Fixture(source.toStdString()), formatType, [&](TForm8& dialog) {
            // Only when VANTREL_SCREENSHOT_DIR is set, the dialog is saved as a picture named by
            // the data tag; otherwise nothing is written.
            if (const QByteArray folder = qgetenv("VANTREL_SCREENSHOT_DIR"); !folder.isEmpty())
                dialog.grab().save(QString::fromLocal8Bit(folder) + "/settings " + QTest::currentDataTag() + ".png");
            if (!picks.isEmpty()) {
                // The size pick comes first, then the aspect pick.
                Pick(dialog.Box(BoxId::FrameSize), picks[0]);
                Pick(dialog.Box(BoxId::Aspect), picks[1]);
            }
        });
        QCOMPARE(app.Main().Jobs().Rows(), 1);
        Convert(app);
        QVERIFY(WaitRunEnded(app));
        QCOMPARE(Status(app.Main(), 0), QStringLiteral("完成"));
        const std::string output = app.Main().Jobs().Table().Entry(0).Output.FileName;
        // For the "user's 4:3" row the expected value is 4/3 whatever the 16:9 source shows.
        const double expected = aspect > 0 ? aspect : ShownAspect(Fixture(source.toStdString()));
        const double shown = ShownAspect(output);
        // A 2% relative tolerance: for 16:9 (about 1.778) shown aspects from about 1.742 to 1.813
        // pass.
        QVERIFY2(std::abs(shown / expected - 1) <= 0.02, qPrintable(QStringLiteral("%1 against %2").arg(shown).arg(expected)));
        if (frameRate > 0) {
            // ffprobe prints the rate as a fraction such as "25/1"; only the text up to the first
            // newline is compared, so 25.0 must give exactly "25/1".
            const std::string rate = RunCommand("ffprobe -v error -select_streams v:0 -show_entries stream=r_frame_rate "
                                                "-of csv=p=0 " + ShellQuote(output));
            QCOMPARE(rate.substr(0, rate.find_first_of("\n")), std::to_string(int(frameRate)) + "/1");
        }
    }

    // The next run's chooser starts on the format last confirmed, and its dialog on the items the
    // user picked for it (what the user left alone follows the next source).
    void lastFormatAndPicksAreKept()
    {
        // One home folder for both fixtures, so the second run can find what the first one kept.
        ScratchDir home;
        {
            // The first fixture lives only in this block and is destroyed before the second starts
            // on the same home.
            TAppFixture first(home.Path().string());
            AddOne(first, Fixture("small.mp4"), 511, [&](TForm8& dialog) {
                Pick(dialog.Box(BoxId::FrameSize), QStringLiteral("1280*720"));
                Tick(dialog.Filter(FilterBox::Negative));
            });
            QCOMPARE(first.Main().Jobs().Rows(), 1);
        }
        TAppFixture next(home.Path().string());
        TDialogScript script;
        int startFormat = 0;
        QString size, aspect;
        bool negative = false;
        AddDriven(next, script, [&] {
            // Read when the chooser first shows, before any click could change the format.
            startFormat = next.Main().OutputSettings().FormatType;
            script.WhenVisible(&next.Settings(), [&] {
                size = next.Settings().Box(BoxId::FrameSize)->currentText();
                aspect = next.Settings().Box(BoxId::Aspect)->currentText();
                negative = next.Settings().Filter(FilterBox::Negative)->isChecked();
                QTest::mouseClick(next.Settings().CancelButton(), Qt::LeftButton);
            });
            // Next opens the settings, whose steps read the boxes and cancel; the chooser is then
            // cancelled too, so this run adds nothing.
            QTest::mouseClick(next.Chooser().NextButton(), Qt::LeftButton);
            QTest::mouseClick(next.Chooser().CancelButton(), Qt::LeftButton);
        });
        QCOMPARE(startFormat, 511);
        QCOMPARE(size, QStringLiteral("1280*720"));
        // The aspect was never picked, so it follows the new 4:3 source, small.mp4, rather than
        // anything kept from the first run.
        QCOMPARE(aspect, QStringLiteral("普通视频4:3模式"));
        QVERIFY(negative);
    }

    // An entry's tooltip names its preselected encoders, size and container, which tells the
    // captions that appear twice on the first page apart.
    void entryTooltipsNameEncodersSizeAndContainer()
    {
        TAppFixture app;
        // The tooltips are read straight from the chooser's first page, without opening any
        // dialog.
        QListWidget* page = app.Chooser().PageList(0);
        // Items 4 and 22 share the caption "AVI视频格式" and differ only in the encoder named; items 2
        // and 7 share the MPEG-2 caption and differ in size.
        QCOMPARE(page->item(4)->toolTip(),
                 QStringLiteral("AVI视频格式\n视频：Divx 5 视频压缩器，保持原分辨率；音频：MP3音频编码器；文件：AVI"));
        QCOMPARE(page->item(22)->toolTip(),
                 QStringLiteral("AVI视频格式\n视频：Divx 视频压缩器，保持原分辨率；音频：MP3音频编码器；文件：AVI"));
        QCOMPARE(page->item(2)->toolTip(),
                 QStringLiteral("MPEG-2视频格式\n视频：MPEG视频压缩器，1280*720；音频：MP2音频编码器；文件：MPG"));
        QCOMPARE(page->item(7)->toolTip(),
                 QStringLiteral("MPEG-2视频格式\n视频：MPEG视频压缩器，720*480；音频：MP2音频编码器；文件：MPG"));
    }

private:
    std::unique_ptr<TMainThreadPump> m_pump;
};

// QTEST_MAIN starts a full GUI application, which the windows and mouse clicks need, unlike the
// GUI-less main of DesktopEntryTest.
QTEST_MAIN(DialogsTest)
#include "DialogsTest.moc"
