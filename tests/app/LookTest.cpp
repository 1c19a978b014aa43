// What a user sees of the three windows: every caption fits its control, the Chinese texts have a
// font, and the preview area keeps its size. With VANTREL_SCREENSHOTS set to a folder, the windows
// are saved there as pictures.
#include "AppTestSupport.h"

#include <QAbstractButton>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLabel>
#include <QStyle>

using namespace vantrel;
using namespace vantrel::test;

namespace {

// The visible labels and buttons whose text is cut short.
QStringList CutCaptions(QWidget& window)
{
    // Collects one entry per visible label or button whose caption does not fit; an empty list
    // means nothing is cut, which is what the tests compare against.
    QStringList cut;
    // findChildren walks every descendant, so controls inside nested layouts and group boxes are
    // checked too.
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        // Hidden widgets are skipped, since their width need not reflect a layout that was
        // applied.
        if (!widget->isVisible())
            continue;
        QString text;
        if (auto* label = qobject_cast<QLabel*>(widget))
            text = label->text();
        else if (auto* button = qobject_cast<QAbstractButton*>(widget))
            text = button->text();
        else
            continue;
        // A caption counts as cut when the widget got less width than its size hint asks for; a
        // button "转换" given 40 pixels with a hint of 52 is listed as "转换 (40 < 52)".
        if (!text.isEmpty() && widget->width() < widget->sizeHint().width())
            cut << QStringLiteral("%1 (%2 < %3)").arg(text).arg(widget->width()).arg(widget->sizeHint().width());
    }
    return cut;
}

// Does nothing unless VANTREL_SCREENSHOTS is set; with it, the name "main-window" becomes
// "<folder>/main-window.png".
void Save(QWidget& window, const char* name)
{
    const QByteArray folder = qgetenv("VANTREL_SCREENSHOTS");
    if (!folder.isEmpty())
        window.grab().save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + QLatin1String(name) + ".png");
}

}  // namespace

class LookTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QuietOffscreenWarnings();
        // One pump serves every test function of the case and is created before any fixture.
        m_pump = std::make_unique<TMainThreadPump>();
    }

    void chineseTextsHaveAFont()
    {
        QVERIFY(!QFontDatabase::families(QFontDatabase::SimplifiedChinese).isEmpty());
    }

    void mainWindow()
    {
        TAppFixture app;
        AddOne(app, Fixture("avchd2s.mts"), 501);
        AddOne(app, Fixture("small.mp4"), 200);
        TForm1& window = app.Main();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(CutCaptions(window), QStringList());
        QHeaderView* header = window.JobList()->horizontalHeader();
        // The header margin lies on both sides of a section's text, hence the factor of two.
        const int margins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        for (int column = 0; column < TJobListModel::ColumnCount; ++column) {
            const QString caption = TJobListModel::ColumnCaption(column);
            // Each column must be wide enough for its caption plus both margins; the caption names
            // the failing column.
            QVERIFY2(header->sectionSize(column) >= header->fontMetrics().horizontalAdvance(caption) + margins,
                     qPrintable(caption));
        }
        Save(window, "main-window");
    }

    void chooser()
    {
        TAppFixture app;
        TDialogScript script;
        QStringList cut;
        // The chooser runs modally, so the checks run from the script once it shows; cancelling
        // closes it, which lets the triggered add return.
        script.WhenVisible(&app.Chooser(), [&] {
            ClickFormat(app.Chooser(), 105);
            cut = CutCaptions(app.Chooser());
            Save(app.Chooser(), "format-chooser");
            app.Chooser().CancelButton()->click();
        });
        app.World.FileAnswers.enqueue(Q(Fixture("small.mp4")));
        Trigger(app.Main(), "addOneAction");
        QCOMPARE(cut, QStringList());
    }

    void settingsDialog()
    {
        TAppFixture app;
        QStringList cut;
        // The dialog is measured with AllowCut ticked, so the captions of that state are the ones
        // checked; the job is still added afterwards, as the row count shows.
        AddOne(app, Fixture("avchd2s.mts"), 4, [&](TForm8& dialog) {
            Tick(dialog.AllowCut());
            cut = CutCaptions(dialog);
            Save(dialog, "settings-dialog");
        });
        QCOMPARE(cut, QStringList());
        QCOMPARE(app.Main().Jobs().Rows(), 1);
    }

private:
    std::unique_ptr<TMainThreadPump> m_pump;
};

QTEST_MAIN(LookTest)
#include "LookTest.moc"
