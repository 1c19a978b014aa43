// "转换并校验成功后将源文件移到回收站": only a source whose output passed the check goes to the
// trash of the test's own data home; a source that broke after it was added and one whose output
// fails its check stay where they were, unchanged, and the box is off at every start.
#include "AppTestSupport.h"
#include "support/TrashContents.h"

#include <QCheckBox>

#include <cstdlib>

using namespace vantrel;
using namespace vantrel::test;

namespace {

std::string Md5(const std::string& file) { return RunCommand("md5sum < " + ShellQuote(file)); }

int RowOf(TForm1& window, const std::string& source)
{
    for (int row = 0; row < window.Jobs().Rows(); ++row)
        if (window.Jobs().Row(row).Source == Q(source))
            return row;
    return -1;
}

}  // namespace

class SourceTrashTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QuietOffscreenWarnings();
        m_pump = std::make_unique<TMainThreadPump>();
        qputenv("XDG_DATA_HOME", QByteArray::fromStdString(m_dataHome.Path().string()));
    }

    void onlyAVerifiedSourceGoesToTheTrash()
    {
        TAppFixture app;
        const std::string good = app.Copy("small.mp4", "good.mp4");
        const std::string broken = app.Copy("small.mp4", "broken.mp4");
        const std::string failsCheck = app.Copy("damaged/back.flv", "back.flv");  // lasts twice what the run read
        QCheckBox* box = Control<QCheckBox>(app.Main(), "trashSourcesBox");
        QVERIFY(!box->isChecked());
        AddSeveral(app, {Q(good), Q(broken), Q(failsCheck)}, 500);
        QCOMPARE(app.Main().Jobs().Rows(), 3);
        std::filesystem::resize_file(broken, 0);
        const std::string goodSum = Md5(good), brokenSum = Md5(broken), failsSum = Md5(failsCheck);
        Tick(box);
        QVERIFY(box->isChecked());

        Convert(app);
        QVERIFY(WaitRunEnded(app));
        TForm1& window = app.Main();
        const int goodRow = RowOf(window, good), failsRow = RowOf(window, failsCheck);
        QCOMPARE(Status(window, goodRow), JobStatus::Done);
        QCOMPARE(Status(window, failsRow), JobStatus::CheckFailed);

        const std::map<std::string, std::string> trashed = TrashContents(m_dataHome.Path());
        QCOMPARE(trashed.size(), size_t(1));
        QCOMPARE(trashed.begin()->first, std::string("good.mp4"));
        QCOMPARE(trashed.begin()->second, good);
        const std::string nowAt = m_dataHome / "Trash/files/good.mp4";
        QCOMPARE(Md5(nowAt), goodSum);
        const QString tooltip =
            window.Jobs().data(window.Jobs().index(goodRow, TJobListModel::Status), Qt::ToolTipRole).toString();
        QVERIFY2(tooltip.contains(Q(nowAt)), qPrintable(tooltip));
        QVERIFY(!std::filesystem::exists(good));
        QCOMPARE(Md5(broken), brokenSum);
        QCOMPARE(Md5(failsCheck), failsSum);
    }

private:
    std::unique_ptr<TMainThreadPump> m_pump;
    ScratchDir m_dataHome;
};

QTEST_MAIN(SourceTrashTest)
#include "SourceTrashTest.moc"
