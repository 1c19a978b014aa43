// The media information dialog on test media, checked against ffprobe, and the cuts on probe texts
// of the shapes the media do not produce.
#include "DialogTestSupport.h"
#include "ChildProcess.h"
#include "FakeOutsideWorld.h"

#include "app/InfoForm.h"
#include "app/MediaInfoTexts.h"
#include "media/AVProbe.h"
#include "media/FFmpegLoader.h"

#include <QGroupBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QtTest>

#include <cmath>
#include <memory>

using namespace vantrel;
using namespace vantrel::test;

namespace {

// ffprobe's view of the file: the format and the first stream of each kind.
struct FFprobeView {
    QJsonObject format;
    QJsonObject video;
    QJsonObject audio;
};

// Runs ffprobe with JSON output and waits up to 30 s. If it fails or times out, the parse gives an
// empty object, so every field read from the view comes back empty and the comparisons in media
// fail on their values.
FFprobeView FFprobe(const QString& path)
{
    ChildProcess process;
    process.Start(QStringLiteral("ffprobe"),
                  {"-v", "error", "-of", "json", "-show_format", "-show_streams", path});
    process.waitForFinished(30000);
    const QJsonObject all = QJsonDocument::fromJson(process.readAllStandardOutput()).object();
    FFprobeView view;
    view.format = all["format"].toObject();
    // Keeps only the first stream of each kind. The isEmpty checks stop a second audio or video
    // stream from replacing the first. A file with no stream of a kind leaves that object empty,
    // and later lookups then fall back to their defaults.
    for (const QJsonValue& stream : all["streams"].toArray()) {
        const QJsonObject object = stream.toObject();
        const QString type = object["codec_type"].toString();
        if (type == "video" && view.video.isEmpty())
            view.video = object;
        if (type == "audio" && view.audio.isEmpty())
            view.audio = object;
    }
    return view;
}

// " hh:mm:ss" of a duration in seconds, the milliseconds dropped.
QString DurationText(double seconds)
{
    // Floors before the integer division, so the milliseconds are dropped rather than rounded. For
    // example, 3723.456 s gives 3723, which prints as " 01:02:03". Hours are not wrapped, so
    // 360000 s gives " 100:00:00".
    const qint64 whole = static_cast<qint64>(std::floor(seconds));
    return QString::asprintf(" %02lld:%02lld:%02lld", whole / 3600, whole / 60 % 60, whole % 60);
}

// ffprobe reports bit_rate as a string; when it is missing, "0" is used. Integer division
// truncates, so "192000" becomes "192  kbps" and an empty stream object becomes "0  kbps". The two
// spaces are part of the text the dialog must show.
QString KbpsText(const QJsonObject& stream)
{
    return QString::number(stream["bit_rate"].toString("0").toLongLong() / 1000) + "  kbps";
}

}  // namespace

class InfoFormTest : public QObject {
    Q_OBJECT

private:
    TempProgramFolder m_program{false, false};
    FakeOutsideWorld m_world;
    // One dialog for every case: it is made once and reused, as in the program.
    std::unique_ptr<TForm9> m_form;

    // Finds the field placed beside the given caption label and reads its text. layout runs before
    // media and checks that every caption used here leads to a field.
    QString Field(const char* caption) { return FieldByCaption(m_form.get(), QString::fromUtf8(caption))->text(); }

private slots:
    void initTestCase()
    {
        // The library set is loaded before the dialog or any TAVProbe is made. A failure in
        // initTestCase makes QtTest skip every case in this class.
        QVERIFY(FFLoader().LoadLibrarySet(FFmpegLibrarySet));
        m_form = std::make_unique<TForm9>(m_world, m_program.Places());
    }

    void layout()
    {
        QCOMPARE(m_form->windowTitle(), QString("视频信息提示"));
        QStringList groups;
        for (QGroupBox* group : m_form->findChildren<QGroupBox*>())
            groups << group->title();
        QCOMPARE(groups, QStringList({"文件格式信息", "视频格式信息", "音频格式信息"}));
        // Each caption must lead to a field. QVERIFY2 reports the missing caption by name.
        for (const char* caption : {"文件名：", "文件格式：", "文件格式全名：", "文件扩展名：", "播放时长：", "文件大小：",
                                    "比特率：", "视频比特率：", "视频分辨率：", "视频帧率：", "视频旋转：", "视频流信息：",
                                    "音频比特率：", "音频采样率：", "音频声道：", "音频流信息："})
            QVERIFY2(FieldByCaption(m_form.get(), QString::fromUtf8(caption)), caption);
    }

    // Expected texts per file. The texts "-1*-1", "-1.00" and "-1" are what the dialog shows for
    // values the probe reports as missing, as in audio-only and video-only files.
    void media_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("frameRate");
        QTest::addColumn<QString>("channels");
        QTest::addColumn<QString>("video");  // the description's start, or "无"
        QTest::addColumn<QString>("audio");
        QTest::addColumn<QString>("turn");

        QTest::newRow("AVCHD-like camcorder stream") << "avchd.mts" << ".mts" << "1920*1080" << "25.00" << "立体声"
                                                     << "Video: h264" << "Audio: ac3" << "无";
        QTest::newRow("NTSC rate, 5.1 sound") << "ntsc51.mts" << ".mts" << "320*240" << "29.97" << "6声道"
                                              << "Video: h264" << "Audio: ac3" << "无";
        QTest::newRow("an hour long") << "duration_1h02.mkv" << ".mkv" << "160*120" << "25.00" << "立体声"
                                      << "Video: h264" << "Audio: pcm_s16le" << "无";
        QTest::newRow("audio only") << "audio_only.m4a" << ".m4a" << "-1*-1" << "-1.00" << "单声道" << "无"
                                    << "Audio: aac" << "无";
        QTest::newRow("mono wave") << "mono22050.wav" << ".wav" << "-1*-1" << "-1.00" << "单声道" << "无"
                                   << "Audio: pcm_s16le" << "无";
        QTest::newRow("video only") << "video_only.mp4" << ".mp4" << "320*240" << "25.00" << "-1" << "Video: h264"
                                    << "无" << "无";
        QTest::newRow("Chinese name with blanks and quotes")
            << "测试 视频 \"引号\" 'q'.mp4" << ".mp4" << "320*240" << "25.00" << "单声道" << "Video: h264"
            << "Audio: aac" << "无";
        // Phone videos shot upright: coded landscape, turned for display.
        QTest::newRow("phone, turned 270°") << "phone_rot270.mp4" << ".mp4" << "320*240" << "25.00" << "单声道"
                                            << "Video: h264" << "Audio: aac" << "顺时针270°";
        QTest::newRow("phone, turned 90° and mirrored") << "phone_rot90_mirror.mp4" << ".mp4" << "320*240" << "25.00"
                                                        << "单声道" << "Video: h264" << "Audio: aac"
                                                        << "顺时针90°，左右镜像";
    }

    void media()
    {
        QFETCH(QString, file);
        const QString path = QString::fromStdString(Fixture(file.toStdString()));
        TAVProbe probe;
        QVERIFY2(probe.LoadFile(path.toStdString()), probe.LastErrorText().c_str());
        // The same chain a file takes in the dialog: probe, ProbeResults, CutMediaInfoTexts, then
        // SetTexts.
        m_form->SetTexts(CutMediaInfoTexts(ProbeResults(probe)));
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));

        const FFprobeView ffprobe = FFprobe(path);
        QCOMPARE(Field("文件名："), file);
        QCOMPARE(Field("文件格式："), ffprobe.format["format_name"].toString());
        QCOMPARE(Field("文件格式全名："), ffprobe.format["format_long_name"].toString());
        QTEST(Field("文件扩展名："), "extension");
        // Both sides drop the milliseconds, so a duration like 4.96 s matches " 00:00:04".
        QCOMPARE(Field("播放时长："), DurationText(ffprobe.format["duration"].toString().toDouble()));
        const qint64 bitRate = ffprobe.format["bit_rate"].toString("0").toLongLong();
        // With the "0" default, a missing bit rate gives " N/A". Otherwise the value is divided by
        // 1000, so 4290123 b/s gives " 4290 kb/s".
        QCOMPARE(Field("比特率："), bitRate < 1 ? QString(" N/A") : QString(" %1 kb/s").arg(bitRate / 1000));
        // The size must read either as two decimals with KB or MB, such as " 1.50 KB", or as a
        // whole number of bytes, such as " 512 Byte".
        QVERIFY2(QRegularExpression(R"(^ \d+(\.\d\d (KB|MB)| Byte)$)").match(Field("文件大小：")).hasMatch(),
                 qPrintable(Field("文件大小：")));

        // For an audio-only file ffprobe.video is empty, so the dialog must show "0  kbps" here.
        // The same holds for the audio fields below when there is no audio stream.
        QCOMPARE(Field("视频比特率："), KbpsText(ffprobe.video));
        QTEST(Field("视频分辨率："), "size");
        QTEST(Field("视频帧率："), "frameRate");
        QTEST(Field("视频旋转："), "turn");
        QFETCH(QString, video);
        // "无" must match exactly. Otherwise only the start of the description is compared, since
        // the codec details after it vary from file to file.
        QVERIFY2(video == "无" ? Field("视频流信息：") == video : Field("视频流信息：").startsWith(video),
                 qPrintable(Field("视频流信息：")));
        // The start time is cut out of the stream description the dialog shows.
        QVERIFY(!Field("视频流信息：").contains("StartTime"));

        QCOMPARE(Field("音频比特率："), KbpsText(ffprobe.audio));
        // ffprobe gives the sample rate as a string; "-1" is expected when the file has no audio
        // stream.
        QCOMPARE(Field("音频采样率："), ffprobe.audio["sample_rate"].toString("-1"));
        QTEST(Field("音频声道："), "channels");
        QFETCH(QString, audio);
        QVERIFY2(audio == "无" ? Field("音频流信息：") == audio : Field("音频流信息：").startsWith(audio),
                 qPrintable(Field("音频流信息：")));
        QVERIFY(!Field("音频流信息：").contains("StartTime"));

        // "显示详细信息": the probe's text, unchanged, in a plain message box.
        m_world.Messages.clear();
        QTest::mouseClick(ButtonByText(m_form.get(), "显示详细信息"), Qt::LeftButton);
        QCOMPARE(m_world.Messages.size(), 1);
        // A second, separate probe of the same file. The box must hold its text exactly as
        // InfoText returns it.
        TAVProbe again;
        QVERIFY(again.LoadFile(path.toStdString()));
        QCOMPARE(m_world.Messages[0].Text.toStdString(), again.InfoText());
        // The detail box does not close the dialog.
        QVERIFY(m_form->isVisible());

        // Hidden so that the next data row shows the same reused dialog afresh.
        m_form->hide();
    }

    void anHourLongFileShowsHoursMinutesSeconds()
    {
        TAVProbe probe;
        QVERIFY(probe.LoadFile(Fixture("duration_1h02.mkv")));
        // The probe's raw text keeps the milliseconds; the cut below drops them.
        QVERIFY(QString::fromStdString(probe.InfoText()).contains("Duration: 01:02:03.456\r\n"));
        m_form->SetTexts(CutMediaInfoTexts(ProbeResults(probe)));
        m_form->show();
        QCOMPARE(Field("播放时长："), QString(" 01:02:03"));
        m_form->hide();
    }

    void okCloses()
    {
        m_form->show();
        QTest::mouseClick(ButtonByText(m_form.get(), "确定"), Qt::LeftButton);
        QVERIFY(!m_form->isVisible());
        // Clicking OK both hides the dialog and accepts it.
        QCOMPARE(m_form->result(), int(QDialog::Accepted));
    }

    // Probe texts whose shapes the test media do not have: missing values, long values, and
    // names and metadata that contain the words the cuts look for.
    void cuts_data()
    {
        QTest::addColumn<QString>("infoText");
        QTest::addColumn<QString>("duration");
        QTest::addColumn<QString>("bitRate");
        QTest::addColumn<QString>("fileSize");
        QTest::addColumn<QString>("video");
        QTest::addColumn<QString>("audio");

        // %1 takes the file name. The "File Size" line is expected back as it stands, " 1.50 KB",
        // in every row.
        const QString header = "File Name: %1\r\nFormat Name: x\r\nFormat Long Name: x\r\nFile Size: 1.50 KB\r\n";
        // In the stream lines, the "StartTime: …" part and the trailing ", Duration: N/A" are
        // removed, while everything from "Video:" or "Audio:" up to them is kept.
        QTest::newRow("the usual layout")
            << header.arg("/v/a.mts") +
                   "Duration: 01:02:03.456\r\nStartTime: 1.400000\r\nBit Rate: 4290 kb/s\r\n"
                   "Stream #0[0x1011], 1/90000: Video: h264 (High), yuv420p, 1920x1080, 25 fps, 25 tbr, 90k tbn, "
                   "StartTime: 1.400000, Duration: N/A\r\n"
                   "Stream #1[0x1100], 1/90000: Audio: ac3, 48000 Hz, stereo, fltp, 192 kb/s, StartTime: 1.400000, "
                   "Duration: N/A\r\n"
            << " 01:02:03" << " 4290 kb/s" << " 1.50 KB"
            << "Video: h264 (High), yuv420p, 1920x1080, 25 fps, 25 tbr, 90k tbn"
            << "Audio: ac3, 48000 Hz, stereo, fltp, 192 kb/s";
        // "N/A" values come through as " N/A". With no Video stream line, the video description is
        // "无".
        QTest::newRow("no duration, no start time, no bit rate")
            << header.arg("/v/a.mp3") +
                   "Duration: N/A\r\nBit Rate: N/A\r\nStream #0, 1/14112000: Audio: mp3, 44100 Hz, mono, fltp, "
                   "Duration: N/A\r\n"
            << " N/A" << " N/A" << " 1.50 KB" << "无" << "Audio: mp3, 44100 Hz, mono, fltp";
        // Stream lines may come after metadata and program lines, and may or may not carry a start
        // time. Both stream lines must still be found and cut.
        QTest::newRow("streams without start times, metadata and programs between")
            << header.arg("/v/b.ts") +
                   "Duration: 00:00:04.000\r\nBit Rate: 24000 kb/s\r\nMetadata:\r\n  title           : x\r\n"
                   "Program 1 N/A@N/A\r\n"
                   "Stream #0, 1/90000: Video: mpeg2video, yuv420p, 720x576, 25 fps, 25 tbr, 90k tbn, Duration: N/A\r\n"
                   "Stream #1, 1/90000: Audio: mp2, 48000 Hz, stereo, fltp, StartTime: 0.500000, Duration: N/A\r\n"
            << " 00:00:04" << " 24000 kb/s" << " 1.50 KB"
            << "Video: mpeg2video, yuv420p, 720x576, 25 fps, 25 tbr, 90k tbn"
            << "Audio: mp2, 48000 Hz, stereo, fltp";
        // A three-digit hour count is kept whole and not cut to two digits.
        QTest::newRow("more than 99 hours")
            << header.arg("/v/c.mkv") + "Duration: 100:00:00.000\r\nStartTime: 0.000000\r\nBit Rate: 1 kb/s\r\n"
            << " 100:00:00" << " 1 kb/s" << " 1.50 KB" << "无" << "无";
        // The words appear only inside the file name and a metadata comment. No stream line
        // exists, so both descriptions must be "无" and the real Duration and Bit Rate lines must
        // still be the ones read.
        QTest::newRow("the words in the file name and in metadata")
            << header.arg("/v/Video: Audio: Duration: Bit Rate: Stream #0.mp4") +
                   "Duration: 00:00:05.000\r\nStartTime: 0.000000\r\nBit Rate: 310 kb/s\r\nMetadata:\r\n"
                   "  comment         : Video: none, Audio: none, StartTime: 7\r\n"
            << " 00:00:05" << " 310 kb/s" << " 1.50 KB" << "无" << "无";
    }

    void cuts()
    {
        QFETCH(QString, infoText);
        TProbeResults results;
        results.InfoText = infoText.toStdString();
        results.FileName = "/v/a.mts";
        const TMediaInfoTexts texts = CutMediaInfoTexts(results);
        QTEST(QString::fromStdString(texts.Duration), "duration");
        QTEST(QString::fromStdString(texts.BitRate), "bitRate");
        QTEST(QString::fromStdString(texts.FileSize), "fileSize");
        QTEST(QString::fromStdString(texts.VideoDescription), "video");
        QTEST(QString::fromStdString(texts.AudioDescription), "audio");
        // The full probe text passes through the cut unchanged.
        QCOMPARE(texts.InfoText, results.InfoText);
    }

    // The numbers of the stream records, including the missing-value markers.
    void numbers_data()
    {
        QTest::addColumn<qint64>("videoBitRate");
        QTest::addColumn<int>("rateNum");
        QTest::addColumn<int>("rateDen");
        QTest::addColumn<int>("channels");
        QTest::addColumn<QString>("videoKbps");
        QTest::addColumn<QString>("frameRate");
        QTest::addColumn<QString>("channelText");

        // Worked numbers: 17999999 / 1000 truncates to 17999, 30000 / 1001 = 29.97, and 1999 b/s
        // gives "1  kbps". In the next row, 24000 / 1001 = 23.976, which prints as "23.98".
        QTest::newRow("NTSC, stereo") << qint64(17999999) << 30000 << 1001 << 2 << "17999  kbps" << "29.97" << "立体声";
        QTest::newRow("PAL, mono") << qint64(1999) << 25 << 1 << 1 << "1  kbps" << "25.00" << "单声道";
        QTest::newRow("film, 5.1") << qint64(0) << 24000 << 1001 << 6 << "0  kbps" << "23.98" << "6声道";
        // Missing-value markers: a negative bit rate still prints "0  kbps", and a frame rate of
        // -1/-1 prints "-1.00". Channel counts without a name print as the plain number.
        QTest::newRow("missing") << qint64(-1) << -1 << -1 << -1 << "0  kbps" << "-1.00" << "-1";
        // A zero denominator gives "-1.00", the same as a missing rate. The channel count 0 prints
        // as "0".
        QTest::newRow("no denominator, no channels") << qint64(-1) << 25 << 0 << 0 << "0  kbps" << "-1.00" << "0";
    }

    void numbers()
    {
        TProbeResults results;
        QFETCH(qint64, videoBitRate);
        results.Video.BitRate = videoBitRate;
        QFETCH(int, rateNum);
        QFETCH(int, rateDen);
        results.Video.FrameRateNum = rateNum;
        results.Video.FrameRateDen = rateDen;
        QFETCH(int, channels);
        results.Audio.Channels = channels;
        const TMediaInfoTexts texts = CutMediaInfoTexts(results);
        QTEST(QString::fromStdString(texts.VideoBitRate), "videoKbps");
        QTEST(QString::fromStdString(texts.VideoFrameRate), "frameRate");
        QTEST(QString::fromStdString(texts.AudioChannels), "channelText");
        // The width, height and sample rate are never set here, so they keep TProbeResults'
        // defaults, which the cut prints as "-1*-1" and "-1".
        QCOMPARE(QString::fromStdString(texts.VideoSize), QString("-1*-1"));
        QCOMPARE(QString::fromStdString(texts.AudioSampleRate), QString("-1"));
    }
};

// QTEST_MAIN creates the application object before running the slots in declaration order, so
// layout runs before media and the cut cases.
QTEST_MAIN(InfoFormTest)
#include "InfoFormTest.moc"
