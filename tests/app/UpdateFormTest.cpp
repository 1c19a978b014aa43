// The update dialog against an HTTP server on 127.0.0.1 that the test runs: versions, failures,
// a server that never answers, answers too large, and the links it may or may not open.
#include "DialogTestSupport.h"
#include "FakeOutsideWorld.h"
#include "LocalHttpServer.h"

#include "app/UpdateForm.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

#include <memory>

using namespace vantrel;
using namespace vantrel::test;

namespace {

// These are the status texts the dialog shows. StatusLabel finds the label by prefixes of these
// texts, so a new wording must keep one of those prefixes.
const QString Idle = "状态信息:";
const QString Connecting = "正在连接软件网站....";
const QString ConnectingLine = "正在连接软件网站,请您耐心等待....";
const QString Failed = "连接失败!可能网络忙或没连接到网络...";
const QString Latest = "没有检测到新版本,现在使用的为最新版本!";
const QString NewVersion = "检测到新版本,点击开始下载按钮下载新版本!";

// Builds an update file in the served form: a [version] section with new, date, size and links1
// keys and CRLF line ends. With 1.63, the version the dialog runs as, a check reports Latest.
QByteArray UpdateFile(const QByteArray& version, const QByteArray& link = "http://vantrel.org/v.tar.gz")
{
    return "[version]\r\nnew=" + version + "\r\ndate=2011-03-08\r\nsize=8.2 MB\r\nlinks1=" + link + "\r\n";
}

}  // namespace

// init gives each test a new program folder, HTTP server, fake outside world and dialog. The fake
// world collects the URLs the dialog opens and the messages it shows.
class UpdateFormTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TempProgramFolder> m_program;
    std::unique_ptr<LocalHttpServer> m_server;
    std::unique_ptr<FakeOutsideWorld> m_world;
    std::unique_ptr<TForm6> m_form;

    QString Status() { return StatusLabel()->text(); }
    // Looks the label up by what it shows now rather than by object name, so one lookup follows it
    // from Idle through Connecting to a result. Returns null when no label shows a status text.
    QLabel* StatusLabel()
    {
        for (QLabel* label : m_form->findChildren<QLabel*>())
            if (label->text().startsWith("状态信息") || label->text().startsWith("正在连接") ||
                label->text().startsWith("连接失败") || label->text().startsWith("没有检测到") ||
                label->text().startsWith("检测到新版本"))
                return label;
        return nullptr;
    }
    QStringList Messages() { return m_form->findChild<QPlainTextEdit*>()->toPlainText().split('\n', Qt::SkipEmptyParts); }
    int Progress() { return m_form->findChild<QProgressBar*>()->value(); }
    QPushButton* Button(const char* text) { return ButtonByText(m_form.get(), QString::fromUtf8(text)); }
    // The dialog already exists when init calls this, so the check takes its address from the
    // settings file when it runs, and a test may point it elsewhere before clicking.
    void PointAt(const QString& url) { m_program->WriteSettings("[Update]\nAddress=" + url.toUtf8() + "\n"); }
    void Open()
    {
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    }
    // Clicks "检测升级" and waits until the check has ended.
    void CheckAndWait(int timeoutMs = 5000)
    {
        QTest::mouseClick(Button("检测升级"), Qt::LeftButton);
        // The check button is disabled while a check runs, so its being enabled again marks the
        // end of the check, whatever the result.
        QTRY_VERIFY_WITH_TIMEOUT(Button("检测升级")->isEnabled(), timeoutMs);
    }

private slots:
    void init()
    {
        m_program = std::make_unique<TempProgramFolder>(false, false);
        m_server = std::make_unique<LocalHttpServer>();
        m_world = std::make_unique<FakeOutsideWorld>();
        m_form = std::make_unique<TForm6>(*m_world, m_program->Places());
        PointAt(m_server->Url());
    }
    void cleanup()
    {
        // The dialog goes before the server, so no check of the dialog is left talking to a server
        // that is gone.
        m_form.reset();
        m_server.reset();
    }

    void showing()
    {
        Open();
        QCOMPARE(m_form->windowTitle(), QString("网上升级"));
        QStringList texts;
        for (QLabel* label : m_form->findChildren<QLabel*>())
            texts << label->text();
        for (const char* text : {"软件更新步骤:", "1.请确认您已经连接到网上,如果您设置了防火墙,必须允许程序通过.",
                                 "2.检测软件是否有新版本,如果有点击下载按钮.",
                                 "3.软件更新可能需要30秒--几分钟,这期间请您耐心等待..."})
            QVERIFY2(texts.contains(QString::fromUtf8(text)), text);
        QCOMPARE(Status(), Idle);
        QCOMPARE(Messages(), QStringList());
        QCOMPARE(Progress(), 0);
        QVERIFY(!Button("开始下载")->isEnabled());
        QVERIFY(Button("检测升级")->isEnabled());
        QTest::mouseClick(Button("返回"), Qt::LeftButton);
        QVERIFY(!m_form->isVisible());
    }

    void check_data()
    {
        QTest::addColumn<int>("httpStatus");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("announceLength");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QStringList>("messages");
        // Progress is 100 after a check that got and kept a file and 20 after any failure; check
        // also uses it to tell which case to expect for update.ini.
        QTest::addColumn<int>("progress");
        QTest::addColumn<bool>("downloadEnabled");

        const QStringList failed{Failed};
        QTest::newRow("same version") << 200 << UpdateFile("1.63") << true << Latest << QStringList{Latest} << 100
                                      << false;
        // 1.62 is older than the 1.63 the dialog runs as, yet any difference in the text counts as
        // a new version.
        QTest::newRow("older version, compared as text")
            << 200 << UpdateFile("1.62") << true << NewVersion
            << QStringList{"检测到新版本!", "当前版本: 1.63", "新版本: 1.62", "发布日期: 2011-03-08",
                           "文件大小: 8.2 MB"}
            << 100 << true;
        // 1.630 is the same number as 1.63 but differs as text, so it is reported as new; this row
        // is also served without a Content-Length.
        QTest::newRow("the same number written otherwise")
            << 200 << UpdateFile("1.630") << false << NewVersion
            << QStringList{"检测到新版本!", "当前版本: 1.63", "新版本: 1.630", "发布日期: 2011-03-08",
                           "文件大小: 8.2 MB"}
            << 100 << true;
        // Without a [version] section every fact is empty, and an empty version differs from 1.63,
        // so the check still reports a new version.
        QTest::newRow("a file without the section")
            << 200 << QByteArray("[other]\nnew=1.63\n") << true << NewVersion
            << QStringList{"检测到新版本!", "当前版本: 1.63", "新版本: ", "发布日期: ", "文件大小: "} << 100 << true;
        // Markup in the facts arrives in the plain text box character for character, not rendered.
        QTest::newRow("markup in the facts is shown as text")
            << 200 << QByteArray("[version]\nnew=<b>2.0</b>\ndate=<img src=x>\nsize=1\n") << true << NewVersion
            << QStringList{"检测到新版本!", "当前版本: 1.63", "新版本: <b>2.0</b>", "发布日期: <img src=x>",
                           "文件大小: 1"}
            << 100 << true;
        // The limit is 64 KiB: a body padded with ';' to exactly 65536 bytes passes without a
        // Content-Length, and one byte more fails whether or not the length is announced.
        QTest::newRow("exactly 64 KiB") << 200 << UpdateFile("1.63").leftJustified(64 * 1024, ';') << false
                                        << Latest << QStringList{Latest} << 100 << false;
        QTest::newRow("one byte more, announced") << 200 << UpdateFile("1.63").leftJustified(64 * 1024 + 1, ';')
                                                  << true << Failed << failed << 20 << false;
        QTest::newRow("one byte more, not announced")
            << 200 << UpdateFile("1.63").leftJustified(64 * 1024 + 1, ';') << false << Failed << failed << 20
            << false;
        QTest::newRow("a megabyte, not announced") << 200 << QByteArray(1 << 20, 'x') << false << Failed << failed
                                                   << 20 << false;
        // A 404 fails even with a valid update file as its body: the status code decides, not the
        // content.
        QTest::newRow("not found") << 404 << UpdateFile("1.63") << true << Failed << failed << 20 << false;
        QTest::newRow("server error") << 500 << QByteArray() << true << Failed << failed << 20 << false;
    }

    void check()
    {
        QFETCH(int, httpStatus);
        QFETCH(QByteArray, body);
        QFETCH(bool, announceLength);
        m_server->Answer(httpStatus, body, announceLength);
        Open();
        CheckAndWait();
        QTEST(Status(), "status");
        QTEST(Messages(), "messages");
        QTEST(Progress(), "progress");
        QTEST(Button("开始下载")->isEnabled(), "downloadEnabled");
        QCOMPARE(m_server->Requests(), 1);

        // A check that succeeded leaves the served file as update.ini beside the settings file;
        // one that failed leaves no file.
        QFile saved(QString::fromStdString(m_program->Places().UpdateFile()));
        QFETCH(int, progress);
        if (progress == 100) {
            QVERIFY(saved.open(QIODevice::ReadOnly));
            QCOMPARE(saved.readAll(), body);
        } else {
            // init starts each test with no update.ini, so a failed check must not create one.
            QVERIFY(!saved.exists());
        }
    }

    void noServerListening()
    {
        // With nothing listening the connection is refused, and the dialog ends in the same Failed
        // state, with progress 20, as after an HTTP error.
        m_server->Stop();
        Open();
        CheckAndWait();
        QCOMPARE(Status(), Failed);
        QCOMPARE(Messages(), QStringList{Failed});
        QCOMPARE(Progress(), 20);
        QVERIFY(!Button("开始下载")->isEnabled());
    }

    void aFailedCheckKeepsTheLastUpdateFileAndTheUserMayTryAgain()
    {
        m_server->Answer(200, UpdateFile("1.62"));
        Open();
        CheckAndWait();
        QVERIFY(Button("开始下载")->isEnabled());
        // A later failure disables the download button but leaves the update.ini of the earlier
        // success as it was.
        m_server->Answer(404, "gone");
        CheckAndWait();
        QCOMPARE(Status(), Failed);
        QVERIFY(!Button("开始下载")->isEnabled());
        QFile saved(QString::fromStdString(m_program->Places().UpdateFile()));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), UpdateFile("1.62"));
        m_server->Answer(200, UpdateFile("1.63"));
        CheckAndWait();
        QCOMPARE(Status(), Latest);
    }

    // The server takes the request and never answers: the check gives up after 15 s, and all the
    // while the dialog goes on serving its events.
    void aServerThatNeverAnswers()
    {
        m_server->StaySilent();
        Open();
        QElapsedTimer clock;
        clock.start();
        // The click returns while the check waits: it has not ended when the click is done.
        QTest::mouseClick(Button("检测升级"), Qt::LeftButton);
        // This is the waiting state: Connecting as the status and as the only message, progress at
        // 20, and the check button off until the check ends.
        QCOMPARE(Status(), Connecting);
        QCOMPARE(Messages(), QStringList{ConnectingLine});
        QCOMPARE(Progress(), 20);
        QVERIFY(!Button("检测升级")->isEnabled());

        // While waiting the window still repaints and takes input: its picture follows a change.
        QTRY_COMPARE_WITH_TIMEOUT(m_server->Requests(), 1, 5000);
        auto* messages = m_form->findChild<QPlainTextEdit*>();
        const QImage before = messages->grab().toImage();
        // Selecting all text changes the painted image, and that needs the event loop to run while
        // the check is still waiting.
        messages->selectAll();
        QTest::qWait(100);
        QVERIFY(messages->grab().toImage() != before);
        QCOMPARE(Status(), Connecting);  // all that while the check was still waiting

        // The 40 s bound is far above TUpdateDownload::TimeLimitMs, so the dialog's own limit ends
        // the wait; an elapsed time of at least that limit shows the dialog did not give up early.
        QTRY_VERIFY_WITH_TIMEOUT(Button("检测升级")->isEnabled(), 40000);
        QVERIFY2(clock.elapsed() >= TUpdateDownload::TimeLimitMs, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(Status(), Failed);
        QCOMPARE(Progress(), 20);
        QTRY_COMPARE_WITH_TIMEOUT(m_server->OpenConnections(), 0, 5000);
    }

    void closingWhileWaitingGivesUpTheCheck()
    {
        m_server->StaySilent();
        Open();
        QTest::mouseClick(Button("检测升级"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(m_server->OpenConnections(), 1, 5000);
        // Hiding the dialog during a check drops its connection, and the server then counts zero
        // open connections.
        QTest::mouseClick(Button("返回"), Qt::LeftButton);
        QVERIFY(!m_form->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(m_server->OpenConnections(), 0, 5000);
        Open();
        QCOMPARE(Status(), Idle);
        QVERIFY(Button("检测升级")->isEnabled());
        QTest::qWait(200);
        QCOMPARE(Status(), Idle);  // nothing of the abandoned check arrives later
    }

    void reopeningDisablesStartDownloadUntilTheNextCheck()
    {
        m_server->Answer(200, UpdateFile("1.62", "https://vantrel.org/new.tar.gz"));
        Open();
        CheckAndWait();
        QVERIFY(Button("开始下载")->isEnabled());
        QTest::mouseClick(Button("返回"), Qt::LeftButton);
        // Showing the dialog again resets the status, progress and messages and disables download,
        // while DownloadLink still holds the link from the last check.
        Open();
        QVERIFY(!Button("开始下载")->isEnabled());
        QCOMPARE(Status(), Idle);
        QCOMPARE(Progress(), 0);
        QCOMPARE(Messages(), QStringList());
        QCOMPARE(m_form->DownloadLink(), std::string("https://vantrel.org/new.tar.gz"));
        CheckAndWait();
        QVERIFY(Button("开始下载")->isEnabled());
    }

    void startDownload_data()
    {
        QTest::addColumn<QByteArray>("link");
        QTest::addColumn<QString>("opened");  // empty: refused with a message

        // Only http and https links with a host and no blank are opened, with the scheme
        // lowercased; file, javascript, ftp, a bare command and an empty link are refused.
        QTest::newRow("http") << QByteArray("http://vantrel.org/vantrel-1.64.tar.gz")
                              << "http://vantrel.org/vantrel-1.64.tar.gz";
        QTest::newRow("https with a query") << QByteArray("HTTPS://dl.vantrel.org/get?v=1.64&os=linux")
                                            << "https://dl.vantrel.org/get?v=1.64&os=linux";
        QTest::newRow("file") << QByteArray("file:///etc/passwd") << "";
        QTest::newRow("javascript") << QByteArray("javascript:alert(1)") << "";
        QTest::newRow("a command") << QByteArray("rm -rf ~") << "";
        QTest::newRow("http without a host") << QByteArray("http:///v.tar.gz") << "";
        QTest::newRow("blank inside") << QByteArray("http://vantrel.org/a b.tar.gz") << "";
        QTest::newRow("ftp") << QByteArray("ftp://vantrel.org/v.tar.gz") << "";
        QTest::newRow("empty") << QByteArray("") << "";
    }

    void startDownload()
    {
        QFETCH(QByteArray, link);
        QFETCH(QString, opened);
        // Each row serves version 1.64 so that download is enabled, with the link under test as
        // links1.
        m_server->Answer(200, UpdateFile("1.64", link));
        Open();
        CheckAndWait();
        QVERIFY(Button("开始下载")->isEnabled());
        QTest::mouseClick(Button("开始下载"), Qt::LeftButton);
        // The click writes nothing to the message box in either case: an accepted link goes to the
        // URL opener, and a refused one to a single message captioned 提示.
        QCOMPARE(Messages(), QStringList());
        if (opened.isEmpty()) {
            QCOMPARE(m_world->OpenedUrls.size(), 0);
            QCOMPARE(m_world->Messages.size(), 1);
            QCOMPARE(m_world->Messages[0].Caption, QString("提示"));
        } else {
            QCOMPARE(m_world->OpenedUrls.size(), 1);
            QCOMPARE(m_world->OpenedUrls[0].toString(QUrl::FullyEncoded), opened);
            QCOMPARE(m_world->Messages.size(), 0);
        }
    }

    // The downloaded file cannot be kept where the settings live: the check has failed.
    void anUpdateFileThatCannotBeWrittenFailsTheCheck()
    {
        m_server->Answer(200, UpdateFile("1.62"));
        // A folder at the path of update.ini makes writing the file fail, so the check reports
        // Failed even though the server answered with a valid file.
        QVERIFY(QDir().mkpath(QString::fromStdString(m_program->Places().UpdateFile())));  // a folder in its way
        Open();
        CheckAndWait();
        QCOMPARE(Status(), Failed);
        QCOMPARE(Progress(), 20);
        QVERIFY(!Button("开始下载")->isEnabled());
    }

    void anUpdateAddressThatIsNoWebAddressFails()
    {
        // A file URL to the settings file, which exists, still fails: only a web address is
        // fetched.
        PointAt("file://" + QString::fromStdString(m_program->Places().SettingsFile));
        Open();
        CheckAndWait();
        QCOMPARE(Status(), Failed);
        QCOMPARE(Progress(), 20);
    }
};

QTEST_MAIN(UpdateFormTest)
#include "UpdateFormTest.moc"
