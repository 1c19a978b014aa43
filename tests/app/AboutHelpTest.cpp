// The about box, the user guide the program ships and the help and contact entries.
#include "DialogTestSupport.h"
#include "FakeOutsideWorld.h"

#include "app/AboutForm.h"
#include "app/Help.h"

#include <QFile>
#include <QtTest>

using namespace vantrel;
using namespace vantrel::test;

namespace {

// A desktop on which nothing can open anything.
class NothingOpens : public FakeOutsideWorld {
public:
    // Still records the URL through the base class, so a test sees what was asked for, but reports
    // that nothing opened it.
    bool OpenUrl(const QUrl& url) override
    {
        FakeOutsideWorld::OpenUrl(url);
        return false;
    }
};

}  // namespace

class AboutHelpTest : public QObject {
    Q_OBJECT

private slots:
    void aboutBox()
    {
        TempProgramFolder program(false, false);
        FakeOutsideWorld world;
        TForm4 about(world, program.Places());
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        QCOMPARE(about.windowTitle(), QString("关于软件"));
        QStringList texts;
        for (QLabel* label : about.findChildren<QLabel*>())
            texts << label->text();
        QVERIFY(texts.contains("Vantrel"));
        QVERIFY(texts.contains("版本 1.63"));

        // The links go to the outside world, which opens them.
        for (const char* name : {"webSiteLink", "mailLink"}) {
            auto* link = about.findChild<QLabel*>(name);
            QVERIFY(link);
            // Clicks four pixels in from each link's left edge at half height; the list compared
            // below is order-sensitive, the web site first and then mail.
            QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(4, link->height() / 2));
        }
        QCOMPARE(world.OpenedUrls, QList<QUrl>({QUrl("https://vantrel.org/"), QUrl("mailto:support@vantrel.org")}));

        QPushButton* ok = ButtonByText(&about, "确定");
        QVERIFY(ok);
        QTest::mouseClick(ok, Qt::LeftButton);
        // The button must hide the box, not just take the click.
        QVERIFY(!about.isVisible());
    }

    void theBuildShipsTheUserGuide()
    {
        // Reads the guide from the build tree's bin folder, so this fails when the build did not
        // place the guide there.
        QFile guide(QStringLiteral(VANTREL_BINARY_DIR "/bin/help/index.html"));
        QVERIFY(guide.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(guide.readAll());
        QVERIFY(text.contains("<meta charset=\"utf-8\">"));
        QVERIFY(text.contains("<title>Vantrel 使用说明</title>"));
    }

    // Each row names the entry, whether the program folder has the guide, whether the desktop
    // opens things, the URL expected to be opened and the message prefix expected; an empty string
    // expects none.
    void entries_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("withGuide");
        QTest::addColumn<bool>("desktopOpens");
        QTest::addColumn<QString>("opened");   // "guide": the program folder's help/index.html
        QTest::addColumn<QString>("message");  // the start of the message shown, if any

        QTest::newRow("help") << "help" << true << true << "guide" << "";
        // Without the guide no URL is asked for at all, only the message; with the guide but
        // nothing opening it, the URL is still asked for and a different message follows.
        QTest::newRow("help without the guide") << "help" << false << true << "" << "找不到帮助文件: ";
        QTest::newRow("help, nothing opens it") << "help" << true << false << "guide" << "无法打开帮助文件: ";
        QTest::newRow("web site") << "site" << true << true << "https://vantrel.org/" << "";
        QTest::newRow("web site, no browser") << "site" << true << false << "https://vantrel.org/"
                                              << "无法打开软件网站: https://vantrel.org/";
        QTest::newRow("mail") << "mail" << true << true << "mailto:support@vantrel.org" << "";
        QTest::newRow("mail, no mail program") << "mail" << true << false << "mailto:support@vantrel.org"
                                               << "无法打开邮件程序: mailto:support@vantrel.org";
    }

    void entries()
    {
        QFETCH(QString, entry);
        QFETCH(bool, withGuide);
        QFETCH(bool, desktopOpens);
        QFETCH(QString, opened);
        QFETCH(QString, message);
        TempProgramFolder program(false, withGuide);
        FakeOutsideWorld opens;
        NothingOpens refuses;
        // Both worlds are built, and the reference picks the one the row asks for.
        FakeOutsideWorld& world = desktopOpens ? opens : refuses;

        if (entry == "help")
            OpenHelp(world, program.Places());
        else if (entry == "site")
            OpenWebSite(world);
        else
            WriteSupportMail(world);

        if (opened == "guide")
            opened = QUrl::fromLocalFile(QString::fromStdString(program.Path()) + "/help/index.html").toString();
        QCOMPARE(world.OpenedUrls.size(), opened.isEmpty() ? 0 : 1);
        if (!opened.isEmpty())
            QCOMPARE(world.OpenedUrls[0].toString(), opened);
        QCOMPARE(world.Messages.size(), message.isEmpty() ? 0 : 1);
        if (!message.isEmpty()) {
            // Messages are matched by their start only, since the help messages end with a path
            // that varies per run; the caption must match exactly.
            QVERIFY2(world.Messages[0].Text.startsWith(message), qPrintable(world.Messages[0].Text));
            QCOMPARE(world.Messages[0].Caption, QString("提示"));
        }
    }
};

// The moc include is needed because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(AboutHelpTest)
#include "AboutHelpTest.moc"
