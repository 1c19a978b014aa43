// The windows' languages: the choice from --lang and the locale, the English translation file
// against the texts in the sources, and the main window, the about box, the update dialog, the
// format chooser and the settings dialog built in English, every caption whole and none left in
// Chinese.
#include "AppTestSupport.h"
#include "ChildProcess.h"

#include "app/DesktopWorld.h"
#include "app/Language.h"
#include "profiles/Catalogue.h"
#include "profiles/CutFields.h"
#include "profiles/DialogBoxes.h"
#include "profiles/FormatChooser.h"
#include "profiles/MessageBox.h"
#include "profiles/SettingsDialog.h"
#include "ui/UiText.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QTreeView>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QSet>
#include <QStyle>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTranslator>
#include <QXmlStreamReader>

namespace vantrel::test {
namespace {

// A character only Chinese text uses: Han characters, CJK punctuation and full-width forms.
bool HasChinese(const QString& text)
{
    for (const QChar c : text) {
        // QChar iterates by UTF-16 unit, so the two ranges are compared against code units.
        const char16_t u = c.unicode();
        if (c.script() == QChar::Script_Han || (u >= 0x3000 && u <= 0x303F) || (u >= 0xFF00 && u <= 0xFFEF))
            return true;
    }
    return false;
}

// Converts with an explicit length, because a string_view need not end in a null byte.
QString Text(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// One message of a translation file: its id (the Chinese source text) and its translations
// (one, or one per plural form).
struct TMessage {
    QString Id;
    QStringList Translations;
    // Set when the translation element carries any type attribute.
    bool Unfinished = false;
};

QList<TMessage> ReadTranslationFile(const QString& path)
{
    QFile file(path);
    // Without the file there is nothing to check, so qFatal aborts the whole test program.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    QList<TMessage> messages;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        // Every message element opens a new entry, keyed by its id attribute.
        if (xml.name() == QLatin1String("message")) {
            messages.append({xml.attributes().value(QLatin1String("id")).toString(), {}, false});
        } else if (xml.name() == QLatin1String("translation")) {
            // The translation branches below write into messages.last(), so they depend on their
            // message element coming first.
            const QString type = xml.attributes().value(QLatin1String("type")).toString();
            messages.last().Unfinished = !type.isEmpty();  // "unfinished", "vanished", "obsolete"
            const QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
            // An empty translation adds nothing, which translationFileMatchesTheSources later
            // reports as a message without a translation.
            if (!text.isEmpty())
                messages.last().Translations << text;
        } else if (xml.name() == QLatin1String("numerusform")) {
            messages.last().Translations << xml.readElementText();
        }
    }
    // A malformed file also aborts, rather than passing with the messages read so far.
    if (xml.hasError())
        qFatal("%s: %s", qPrintable(path), qPrintable(xml.errorString()));
    return messages;
}

QSet<QString> Ids(const QList<TMessage>& messages)
{
    // Repeated ids collapse into one, so the comparison works on sets of texts.
    QSet<QString> ids;
    for (const TMessage& message : messages)
        ids.insert(message.Id);
    return ids;
}

// The texts of the format chooser and the settings dialog that come from the profile tables:
// page and format captions, box and filter captions, every box's items for every format, and
// the messages the dialogs show.
QStringList ProfileTexts()
{
    QStringList texts;
    // Collects the page captions and the captions of each page's entries.
    for (const TCataloguePage& page : CataloguePages()) {
        texts << Text(page.Caption);
        for (std::string_view caption : page.EntryCaptions)
            texts << Text(caption);
    }
    for (int box = 0; box < BoxCount; ++box)
        texts << Text(BoxCaption(static_cast<BoxId>(box)));
    for (int filter = 0; filter < FilterBoxCount; ++filter)
        texts << Text(FilterCaption(static_cast<FilterBox>(filter)));
    for (const TCataloguePage& page : CataloguePages()) {
        // A page's format types run from Base to Base + EntryCount() - 1, and a settings dialog is
        // built for each one so that every box shows that format's items.
        for (int formatType = page.Base; formatType < page.Base + page.EntryCount(); ++formatType) {
            TOutputSettings settings;
            settings.FormatType = formatType;
            TSettingsDialog dialog(settings, {});
            // A format whose option lists cannot be filled stops the run, since its items could
            // not be collected.
            if (!dialog.FillOptionLists("/tmp"))
                qFatal("format %d has no option lists", formatType);
            for (int box = 0; box < BoxCount; ++box)
                for (const std::string& item : dialog.Box(static_cast<BoxId>(box)).Items)
                    texts << QString::fromStdString(item);
        }
    }
    for (std::string_view message :
         {DigitsOnlyMessage, StopAfterEndMessage, StartNotBeforeStopMessage, NoFormatSelectedMessage, MessageTitle})
        texts << Text(message);
    // Many formats share items, so duplicates are dropped before the texts are translated one by
    // one.
    texts.removeDuplicates();
    return texts;
}

// Where a widget's caption does not fit or is still Chinese, one line each.
class TCaptionCheck {
public:
    void Widget(const QWidget* widget)
    {
        // Each fault line names the widget by its class name and object name.
        const QString name = widget->metaObject()->className() + QStringLiteral(" ") + widget->objectName();
        const QFontMetrics metrics(widget->font());
        if (const auto* label = qobject_cast<const QLabel*>(widget)) {
            if (!label->wordWrap() && label->textFormat() != Qt::RichText) {
                // Only a plain label on one line is measured: its room is the contents width less
                // both margins and a non-negative indent. A wrapped or rich-text label is only
                // checked for Chinese.
                const int room = label->contentsRect().width() - 2 * label->margin() - qMax(label->indent(), 0);
                Fits(name, label->text(), metrics, room);
            } else {
                Chinese(name, label->text());
            }
        } else if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
            // The style's frame, padding and check indicator come on top of the text.
            const int text = metrics.horizontalAdvance(button->text());
            // The frame is what the size hint adds to the text. With a hint of 90 px and text of
            // 60 px the frame is 30, so a button 80 px wide leaves 50 px and is reported.
            const int frame = button->sizeHint().width() - text;
            Fits(name, button->text(), metrics, button->width() - qMax(frame, 0));
        } else if (const auto* combo = qobject_cast<const QComboBox*>(widget)) {
            for (int item = 0; item < combo->count(); ++item)
                Chinese(name, combo->itemText(item));
            // A box sized to its items shows the widest whole; the settings dialog's boxes are
            // sized to a number of characters and show long items cut in either language.
            if (combo->sizeAdjustPolicy() != QComboBox::AdjustToMinimumContentsLengthWithIcon &&
                combo->width() < combo->sizeHint().width())
                Faults << QStringLiteral("%1: items need %2 px, has %3")
                              .arg(name)
                              .arg(combo->sizeHint().width())
                              .arg(combo->width());
        } else if (const auto* tabs = qobject_cast<const QTabBar*>(widget)) {
            // Each tab's room is its rectangle less the style's horizontal tab spacing.
            const int space = tabs->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, tabs);
            for (int tab = 0; tab < tabs->count(); ++tab)
                Fits(name, tabs->tabText(tab), metrics, tabs->tabRect(tab).width() - space);
        } else if (const auto* list = qobject_cast<const QListWidget*>(widget)) {
            for (int item = 0; item < list->count(); ++item)
                Chinese(name, list->item(item)->text());
        } else if (const auto* group = qobject_cast<const QGroupBox*>(widget)) {
            // A group box title gets a fixed 16 px less than the box's width.
            Fits(name, group->title(), metrics, group->width() - 16);
        } else if (const auto* header = qobject_cast<const QHeaderView*>(widget)) {
            // Each section's room is its size less the style's header margin on both sides; the
            // caption is the model's display text for that section.
            const int margins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
            for (int section = 0; section < header->count(); ++section) {
                const QString caption = header->model()->headerData(section, header->orientation()).toString();
                Fits(name + QStringLiteral(" column %1").arg(section), caption, metrics,
                     header->sectionSize(section) - margins);
            }
        }
        // Tooltips and status tips are not shown in place, so they are only checked for Chinese.
        Chinese(name + QStringLiteral(" tooltip"), widget->toolTip());
        Chinese(name + QStringLiteral(" status tip"), widget->statusTip());
    }

    void Window(const QWidget& window)
    {
        Chinese(QStringLiteral("window title"), window.windowTitle());
        // Only visible widgets that belong to this window are checked, which leaves out other
        // windows' widgets; menus are checked through Menu instead.
        for (const QWidget* widget : window.findChildren<QWidget*>())
            if (widget->window() == &window && widget->isVisibleTo(&window) && !qobject_cast<const QMenu*>(widget))
                Widget(widget);
    }

    // A menu is as wide as its widest entry; its entries need only be English.
    void Menu(const QMenu* menu)
    {
        for (const QAction* action : menu->actions()) {
            Chinese(QStringLiteral("menu entry"), action->text());
            Chinese(QStringLiteral("menu entry status tip"), action->statusTip());
            // Submenus are followed recursively, so nested entries are checked too.
            if (action->menu())
                Menu(action->menu());
        }
    }

    // One line per fault found; an empty list means every checked caption passed.
    QStringList Faults;

private:
    void Fits(const QString& name, const QString& text, const QFontMetrics& metrics, int room)
    {
        // Every measured caption is also checked for Chinese, so one call covers both checks.
        Chinese(name, text);
        const int width = metrics.horizontalAdvance(text);
        if (width > room)
            Faults << QStringLiteral("%1: \"%2\" needs %3 px, has %4").arg(name, text).arg(width).arg(room);
    }

    void Chinese(const QString& name, const QString& text)
    {
        if (HasChinese(text))
            Faults << QStringLiteral("%1: \"%2\" is Chinese").arg(name, text);
    }
};

void SaveScreenshot(QWidget& window, const char* name)
{
    // Screenshots are saved only when VANTREL_SCREENSHOT_DIR is set; a failed save fails the test
    // that asked for it.
    const QByteArray folder = qgetenv("VANTREL_SCREENSHOT_DIR");
    if (!folder.isEmpty())
        QVERIFY(window.grab().save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + QLatin1String(name)));
}

}  // namespace

class LanguageTest : public QObject {
    Q_OBJECT

private slots:
    void choice_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("language");  // -1: refused
        QTest::addColumn<QStringList>("remaining");
        const int zh = static_cast<int>(TLanguage::Chinese);
        const int en = static_cast<int>(TLanguage::English);
        const QStringList none;
        const QStringList file{QStringLiteral("a.mts")};
        // A locale starting with zh in any letter case chooses Chinese, with or without a region
        // or encoding. Every other locale, including an empty one, chooses English.
        QTest::newRow("zh-CN") << none << "zh-CN" << zh << none;
        QTest::newRow("zh_TW.UTF-8") << none << "zh_TW.UTF-8" << zh << none;
        QTest::newRow("zh") << none << "zh" << zh << none;
        QTest::newRow("ZH_hk") << none << "ZH_hk" << zh << none;
        QTest::newRow("en-US") << none << "en-US" << en << none;
        QTest::newRow("C") << none << "C" << en << none;
        QTest::newRow("POSIX") << none << "POSIX" << en << none;
        QTest::newRow("no locale") << none << "" << en << none;
        QTest::newRow("zu (not zh)") << none << "zu-ZA" << en << none;
        // --lang wins over the locale in either position and in the --lang=value form. Remaining
        // keeps the other arguments in order, without --lang and its value.
        QTest::newRow("--lang en in zh") << QStringList{"--lang", "en", "a.mts"} << "zh-CN" << en << file;
        QTest::newRow("--lang zh in C") << QStringList{"a.mts", "--lang", "zh"} << "C" << zh << file;
        QTest::newRow("--lang=en") << QStringList{"--lang=en", "a.mts"} << "zh-CN" << en << file;
        // An unknown value, an empty value and a trailing --lang with no value are all refused.
        // For refused rows remaining is not checked.
        QTest::newRow("--lang fr") << QStringList{"--lang", "fr"} << "C" << -1 << none;
        QTest::newRow("--lang=") << QStringList{"--lang="} << "C" << -1 << none;
        QTest::newRow("--lang at the end") << QStringList{"a.mts", "--lang"} << "C" << -1 << file;
        QTest::newRow("files only") << QStringList{"a.mts", "b.mts"} << "C" << en
                                    << QStringList{"a.mts", "b.mts"};
    }

    void choice()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, locale);
        QFETCH(int, language);
        QFETCH(QStringList, remaining);
        const TLanguageChoice choice = ChooseLanguage(arguments, locale);
        // A refusal has no language, and its error must mention both accepted values.
        if (language < 0) {
            QVERIFY(!choice.Language);
            QVERIFY2(choice.Error.contains(QLatin1String("zh or en")), qPrintable(choice.Error));
            return;
        }
        QVERIFY2(choice.Language, qPrintable(choice.Error));
        QCOMPARE(static_cast<int>(*choice.Language), language);
        QCOMPARE(choice.Remaining, remaining);
    }

    // The program itself refuses an unknown --lang before it needs a display.
    void unknownLanguageExitsWithTwo()
    {
        ChildProcess program;
        // All display variables are removed, so the program can only pass if it checks the
        // argument before starting any display.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        program.setProcessEnvironment(environment);
        program.Start(QStringLiteral(VANTREL_BINARY_DIR "/bin/vantrel"),
                      {QStringLiteral("--lang"), QStringLiteral("de")});
        QVERIFY(program.waitForFinished(30000));
        // The program must exit with 2 and name the rejected value on standard error within 30 s.
        QCOMPARE(program.exitCode(), 2);
        QVERIFY(program.readAllStandardError().contains("unknown language \"de\" for --lang: use zh or en"));
    }

    // Every message of the checked-in translation has a finished English text, and the texts the
    // translation tool finds in the sources today are exactly the file's messages.
    void translationFileMatchesTheSources()
    {
        const QList<TMessage> messages = ReadTranslationFile(QStringLiteral(VANTREL_TS_FILE));
        // More than 400 messages guards against reading a truncated or wrong file.
        QVERIFY(messages.size() > 400);
        for (const TMessage& message : messages) {
            QVERIFY2(!message.Unfinished, qPrintable(message.Id));
            QVERIFY2(!message.Translations.isEmpty(), qPrintable(message.Id));
            for (const QString& translation : message.Translations) {
                QVERIFY2(!translation.trimmed().isEmpty(), qPrintable(message.Id));
                QVERIFY2(!HasChinese(translation), qPrintable(message.Id + QStringLiteral(" -> ") + translation));
            }
        }

        QTemporaryDir scratch;
        const QString fresh = scratch.filePath(QStringLiteral("fresh.ts"));
        // The lupdate arguments come as one '|'-separated build define, and a fresh .ts is written
        // into a scratch folder so the checked-in file stays untouched.
        QStringList arguments = QStringLiteral(VANTREL_LUPDATE_ARGS).split(QLatin1Char('|'));
        arguments << QStringLiteral("-ts") << fresh;
        ChildProcess lupdate;
        lupdate.setWorkingDirectory(QStringLiteral(VANTREL_SOURCE_DIR));
        lupdate.Start(QStringLiteral(VANTREL_LUPDATE), arguments);
        QVERIFY(lupdate.waitForFinished(120000));
        QVERIFY2(lupdate.exitCode() == 0, lupdate.readAllStandardError().constData());
        const QSet<QString> inSources = Ids(ReadTranslationFile(fresh));
        const QSet<QString> inFile = Ids(messages);
        // Ids the sources have that the file lacks are missing, and ids the file has that the
        // sources lack are stale. Both lists are sorted so the failure text is stable.
        QStringList missing = (inSources - inFile).values();
        QStringList stale = (inFile - inSources).values();
        missing.sort();
        stale.sort();
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("not in the .ts: ") + missing.join(u" | ")));
        QVERIFY2(stale.isEmpty(), qPrintable(QStringLiteral("no longer in the sources: ") + stale.join(u" | ")));
    }

    // With the built .qm installed, every text the chooser and the settings dialog take from the
    // profile tables reads in English (a table entry without its UI_TEXT mark would not).
    void profileTablesReadInEnglish()
    {
        InstallEnglish();
        QStringList chinese;
        for (const QString& text : ProfileTexts()) {
            // A text counts only if it is still Chinese after translation; the untranslated text
            // is what gets reported.
            const QString shown = UiText(text);
            if (HasChinese(shown))
                chinese << text;
        }
        QVERIFY2(chinese.isEmpty(), qPrintable(chinese.join(QStringLiteral(" | "))));
        // %n picks the plural form by count and puts the number in.
        QCOMPARE(UiText("%n个文件", 1), QStringLiteral("1 file"));
        QCOMPARE(UiText("%n个文件", 3), QStringLiteral("3 files"));
        // Engine texts stay as they came.
        QCOMPARE(UiText(std::string_view("Invalid data found when processing input")),
                 QStringLiteral("Invalid data found when processing input"));
    }

    void windowsInEnglish()
    {
        InstallEnglish();
        TAppFixture app;
        // Waiting for exposure lets the layout settle before widths are measured.
        QVERIFY(QTest::qWaitForWindowExposed(&app.Main()));
        TCaptionCheck check;
        check.Window(app.Main());
        // Window skips menus, so the tool buttons' menus and the snapshot menu are checked here.
        for (const QToolButton* button : app.Main().findChildren<QToolButton*>())
            if (button->menu())
                check.Menu(button->menu());
        check.Menu(app.Main().SnapshotMenu());
        QVERIFY2(check.Faults.isEmpty(), qPrintable(check.Faults.join(QLatin1Char('\n'))));
        SaveScreenshot(app.Main(), "english_main.png");

        // The about box and the update dialog, as the help menu shows them.
        for (QDialog* dialog : {static_cast<QDialog*>(app.Windows.About.get()),
                                static_cast<QDialog*>(app.Windows.Update.get())}) {
            dialog->show();
            QVERIFY(QTest::qWaitForWindowExposed(dialog));
            TCaptionCheck box;
            box.Window(*dialog);
            QVERIFY2(box.Faults.isEmpty(), qPrintable(box.Faults.join(QLatin1Char('\n'))));
            dialog->hide();
        }

        // The format chooser and the settings dialog on the way of one added file.
        QStringList faults;
        int checked = 0;
        TDialogScript script;
        // The chooser's callback registers the settings dialog's callback before pressing Next, so
        // it is already waiting when that dialog appears. OK then closes the settings dialog.
        script.WhenVisible(&app.Chooser(), [&] {
            TCaptionCheck chooser;
            chooser.Window(app.Chooser());
            faults << chooser.Faults;
            SaveScreenshot(app.Chooser(), "english_chooser.png");
            ++checked;
            ClickFormat(app.Chooser(), 1);
            script.WhenVisible(&app.Settings(), [&] {
                TCaptionCheck settings;
                settings.Window(app.Settings());
                faults << settings.Faults;
                SaveScreenshot(app.Settings(), "english_settings.png");
                ++checked;
                QTest::mouseClick(app.Settings().OkButton(), Qt::LeftButton);
            });
            QTest::mouseClick(app.Chooser().NextButton(), Qt::LeftButton);
        });
        // A 16:9 source: the size box holds the added size of the source's shape too.
        app.World.FileAnswers.enqueue(Q(Fixture("avchd2s.mts")));
        Control<QAction>(app.Main(), "addOneAction")->trigger();
        // checked reaches 2 once both dialogs have been inspected. Their faults are gathered in
        // faults because the callbacks run outside this function's own checks.
        QTRY_COMPARE_WITH_TIMEOUT(checked, 2, 30000);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        QTRY_COMPARE_WITH_TIMEOUT(app.Main().Jobs().Rows(), 1, 30000);
        // The job list's status word and the list's own texts read in English too.
        QCOMPARE(app.Main().Jobs().data(app.Main().Jobs().index(0, TJobListModel::Status)).toString(),
                 QStringLiteral("Ready"));
    }

    // Qt's own texts follow the windows' language, also when it changes; the file dialog's size
    // and date columns hold their texts whole.
    void qtTextsAndTheFileDialog()
    {
        const std::string folder = std::string(VANTREL_BINARY_DIR) + "/bin";
        // Installing Chinese also switches Qt's own texts, as the two platform-theme strings show.
        QVERIFY(InstallLanguage(*QCoreApplication::instance(), TLanguage::Chinese, folder));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "OK"), QStringLiteral("确定"));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("取消"));

        TDesktopWorld world;
        QStringList faults;
        bool inspected = false;
        // The single shot runs once OpenFiles has entered its modal loop, and the retry waits up
        // to 10 s for the file dialog to become the active modal widget.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QTRY_VERIFY_WITH_TIMEOUT((dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())), 10000);
            auto* lookIn = dialog->findChild<QLabel*>(QStringLiteral("lookInLabel"));
            // The look-in label must be in Chinese, which shows the dialog took up the installed
            // language.
            if (!lookIn || !HasChinese(lookIn->text()))
                faults << QStringLiteral("look-in label: ") + (lookIn ? lookIn->text() : QString());
            auto* tree = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
            QVERIFY(tree);
            dialog->setDirectory(Q(Fixture("")));
            // The detail view, as a user switches to it, once the folder is read.
            if (auto* detail = dialog->findChild<QToolButton*>(QStringLiteral("detailModeButton")))
                detail->click();
            // The check waits until the fixtures folder lists more than 10 entries, then pauses
            // 200 ms before measuring the column widths.
            QTRY_VERIFY_WITH_TIMEOUT(tree->model()->rowCount(tree->rootIndex()) > 10, 10000);
            QTest::qWait(200);
            const QFontMetrics metrics = tree->fontMetrics();
            for (int row = 0; row < tree->model()->rowCount(tree->rootIndex()); ++row) {
                for (int column : {1, 3}) {
                    const QString text = tree->model()->index(row, column, tree->rootIndex()).data().toString();
                    // A size or date text is cut when its width plus 8 px of padding exceeds its
                    // column.
                    if (metrics.horizontalAdvance(text) + 8 > tree->header()->sectionSize(column))
                        faults << QStringLiteral("\"%1\" is cut in column %2").arg(text).arg(column);
                }
            }
            SaveScreenshot(*dialog, "chinese_file_dialog.png");
            inspected = true;
            // Rejecting ends OpenFiles, so inspected can be checked right after it returns.
            dialog->reject();
        });
        world.OpenFiles(nullptr, QStringLiteral("打开"), {QStringLiteral("所有文件 (*)")});
        QVERIFY(inspected);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));

        // Back to English: Qt's texts are its own English ones again.
        m_english = false;
        InstallEnglish();
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "OK"), QStringLiteral("OK"));
    }

private:
    void InstallEnglish()
    {
        // English is installed once and then reused by every later test that asks for it.
        if (m_english)
            return;
        QVERIFY(InstallLanguage(*QCoreApplication::instance(), TLanguage::English,
                                std::string(VANTREL_BINARY_DIR) + "/bin"));
        m_english = true;
    }

    bool m_english = false;
};

}  // namespace vantrel::test

QTEST_MAIN(vantrel::test::LanguageTest)
#include "LanguageTest.moc"
