// Window skins on real windows in an X server: the look each stored value gives, read back from
// a picture of the window as the colour that covers most of it.
#include "DialogTestSupport.h"
#include "FakeOutsideWorld.h"
#include "support/LogCapture.h"

#include "app/AboutForm.h"
#include "app/InfoForm.h"
#include "app/SettingsWindow.h"
#include "app/UpdateForm.h"
#include "profiles/SettingsFile.h"
#include "ui/Skin.h"

#include <QApplication>
#include <QCheckBox>
#include <QStyleOptionButton>
#include <QSet>
#include <QtTest>

#include <cstdlib>
#include <memory>

using namespace vantrel;
using namespace vantrel::test;

namespace {

// Picks the window by kind: "about" gives a TForm4, "update" a TForm6, and any other kind, "info"
// included, a TForm9 filled with one clip's file name and stream lines so its fields are not empty
// when it is pictured.
std::unique_ptr<QDialog> MakeWindow(const QString& kind, TOutsideWorld& world, const TAppPlaces& places)
{
    if (kind == "about")
        return std::make_unique<TForm4>(world, places);
    if (kind == "update")
        return std::make_unique<TForm6>(world, places);
    auto info = std::make_unique<TForm9>(world, places);
    TMediaInfoTexts texts;
    texts.FileName = "clip.mts";
    texts.VideoDescription = "Video: h264 (High), yuv420p, 1920x1080, 25 fps, 25 tbr, 90k tbn";
    texts.AudioDescription = "Audio: ac3, 48000 Hz, stereo, fltp, 192 kb/s";
    info->SetTexts(texts);
    return info;
}

// Shows the window and returns the colour that covers most of it.
QRgb LookOf(QWidget* window)
{
    window->show();
    // Grabbing before the window is exposed would picture nothing painted, so a timeout returns a
    // value above every 24-bit colour instead of a colour.
    if (!QTest::qWaitForWindowExposed(window))
        return 0x1000000;  // no colour
    // Lets the paint events queued by show() run, so the picture holds the finished window.
    QApplication::processEvents();
    return DominantColour(window);
}

// The application palette's window colour with alpha masked off, so it compares directly with the
// 24-bit colours that DominantColour returns.
QRgb DesignedLook() { return QApplication::palette().color(QPalette::Window).rgb() & 0xffffff; }

// Colours this close are the same look: a group box fills its inside a shade darker than the
// window, so the colour of a window with groups lies a few steps from its background.
bool SameLook(QRgb a, QRgb b)
{
    // Sums the three channel differences: 0x1f4d2c against 0x224f2e gives 3 + 2 + 2 = 7, which is
    // within 12, so the two count as one look.
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) <= 12;
}

// Masks off alpha and pads to six hex digits, so 0xff00ab12 prints as "#00ab12"; failure messages
// and exact comparisons use this form.
QString Hex(QRgb colour) { return QString("#%1").arg(colour & 0xffffff, 6, 16, QChar('0')); }

// Every table below runs each case across these three windows; "info" reaches the fallback branch
// of MakeWindow.
const QStringList Kinds{"about", "update", "info"};

// The same channel sum as SameLook without its limit; it runs from 0 to 765, and the check box
// test sets its own thresholds.
int Distance(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
}

}  // namespace

class SkinTest : public QObject {
    Q_OBJECT

private:
    // One fake outside world is shared by every window the tests make, passed to each by
    // reference.
    FakeOutsideWorld m_world;

private slots:
    // Builds 27 rows, three kinds by nine settings. Each setting is one the test expects to leave
    // the designed look: no file, no skin entry, an unknown name, a changed case, a trailing
    // blank, or a number outside 1 to 18.
    void designedLook_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("settings");  // empty: no settings file

        const QList<QPair<const char*, QByteArray>> settings{
            {"no settings file", ""},
            {"no skin entry", "[OutPath]\nOutPath=/tmp\n"},
            {"Error", "[skin]\nSetSkin=Error\n"},
            {"other", "[skin]\nSetSkin=other\n"},
            {"Skin10", "[skin]\nSetSkin=Skin10\n"},
            {"SKIN10", "[skin]\nSetSkin=SKIN10\n"},
            {"skin10 with a blank", "[skin]\nSetSkin=\"skin10 \"\n"},
            {"skin0", "[skin]\nSetSkin=skin0\n"},
            {"skin19", "[skin]\nSetSkin=skin19\n"},
        };
        for (const QString& kind : Kinds)
            for (const auto& [name, contents] : settings)
                QTest::addRow("%s, %s", qPrintable(kind), name) << kind << contents;
    }

    void designedLook()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, settings);
        TempProgramFolder program;
        if (!settings.isEmpty())
            program.WriteSettings(settings);
        const auto window = MakeWindow(kind, m_world, program.Places());
        const QRgb look = LookOf(window.get());

        // The designed look: what a window that nothing was applied to shows.
        TempProgramFolder untouched;
        // The reference window comes from a fresh folder with no settings file, so it shows
        // whatever the window has with nothing applied.
        const auto designed = MakeWindow(kind, m_world, untouched.Places());
        const QRgb designedLook = LookOf(designed.get());
        // These checks prove that the reference really is untouched: it has no style sheet, no
        // palette of its own and the application's style.
        QVERIFY(designed->styleSheet().isEmpty());
        QVERIFY(!designed->testAttribute(Qt::WA_SetPalette));
        QVERIFY(designed->style() == QApplication::style());
        QVERIFY2(SameLook(designedLook, DesignedLook()), qPrintable(Hex(designedLook)));

        // This compares exact colours, not SameLook, because the same kind of window with the same
        // contents must picture to the same dominant colour; a partial skin would change it.
        QCOMPARE(Hex(look), Hex(designedLook));
        QVERIFY(window->styleSheet().isEmpty());
        QVERIFY(!window->testAttribute(Qt::WA_SetPalette));
    }

    void skinnedLook_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("value");
        // The expected colours are later matched with SameLook's tolerance of 12, not exactly.
        QTest::addColumn<QRgb>("expected");  // the look's background colour

        for (const QString& kind : Kinds) {
            QTest::addRow("%s, skin10 (theme file DeepGreen.sui)", qPrintable(kind)) << kind << "skin10" << QRgb(0x1f4d2c);
            QTest::addRow("%s, skin18 (theme file winter.sui)", qPrintable(kind)) << kind << "skin18" << QRgb(0xdfe3f5);
            QTest::addRow("%s, skin7 (built-in DeepBlue)", qPrintable(kind)) << kind << "skin7" << QRgb(0x1f3a5f);
        }
    }

    void skinnedLook()
    {
        QFETCH(QString, kind);
        QFETCH(QString, value);
        TempProgramFolder program;
        program.WriteSettings("[skin]\nSetSkin=" + value.toUtf8() + "\n");
        const auto window = MakeWindow(kind, m_world, program.Places());
        const QRgb look = LookOf(window.get());
        QFETCH(QRgb, expected);
        QVERIFY2(SameLook(look, expected), qPrintable(Hex(look) + " is not " + Hex(expected)));
        // The look must also stay away from the designed one, so an expected colour close to the
        // plain palette would make its row fail.
        QVERIFY2(!SameLook(look, DesignedLook()), qPrintable(Hex(look)));
    }

    // Every value of the table gives a look of its own, none of them the designed one.
    void everySkinLooksDifferent()
    {
        TempProgramFolder program;
        // The set starts with the designed look, so no numbered skin may match it.
        QSet<QRgb> looks{DesignedLook()};
        // The loop covers skin1 to skin18 including skin17, which the menu does not offer. Each
        // window is new and reads the file as rewritten in this pass.
        for (int n = 1; n <= 18; ++n) {
            program.WriteSettings("[skin]\nSetSkin=skin" + QByteArray::number(n) + "\n");
            const auto window = MakeWindow("info", m_world, program.Places());
            const QRgb look = LookOf(window.get());
            // Each new look is checked against all earlier ones, so the 19 colours end up more
            // than 12 apart pairwise.
            for (QRgb other : looks)
                QVERIFY2(!SameLook(look, other), qPrintable(QString("skin%1 looks like another: %2 and %3")
                                                                .arg(n).arg(Hex(look), Hex(other))));
            looks.insert(look);
        }
    }

    // In every skin the settings dialog's check boxes show a box that stands out from the window
    // around it, and a ticked box differs from an unticked one.
    void checkBoxesShowTheirState_data()
    {
        QTest::addColumn<QByteArray>("value");
        for (const TSkinMenuEntry& entry : SkinMenuEntries())
            QTest::addRow("%s", entry.Value.data()) << QByteArray(entry.Value.data(), entry.Value.size());
        // skin17 is added by hand because the menu entries leave it out.
        QTest::addRow("skin17") << QByteArray("skin17");
    }
    void checkBoxesShowTheirState()
    {
        QFETCH(QByteArray, value);
        TempProgramFolder program;
        program.WriteSettings("[skin]\nSetSkin=" + value + "\n");
        TOutputSettings settings;
        settings.FormatType = 511;
        TForm8 dialog(settings, [] { return std::string("/tmp"); }, m_world, program.Places());
        dialog.PrepareCut(true);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QList<QCheckBox*> boxes{dialog.AllowCut()};
        for (int i = 0; i < FilterBoxCount; ++i)
            boxes << dialog.Filter(static_cast<FilterBox>(i));
        // Indexed by the bool: [0] is the dialog with every box clear, [1] with every box ticked.
        QImage pictures[2];
        for (bool ticked : {false, true}) {
            for (QCheckBox* box : boxes)
                box->setChecked(ticked);
            QApplication::processEvents();
            pictures[ticked] = dialog.grab().toImage();
        }
        // The ticked picture is saved as settings_<value>.png only when the environment variable
        // names a folder.
        if (const QByteArray folder = qgetenv("VANTREL_SCREENSHOT_DIR"); !folder.isEmpty())
            pictures[1].save(QString::fromLocal8Bit(folder) + "/settings_" + value + ".png");
        for (QCheckBox* box : boxes) {
            QStyleOptionButton option;
            option.initFrom(box);
            // The style gives the indicator's rectangle in box coordinates; shifting it by the
            // box's offset in the dialog makes it index the dialog pictures.
            const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box)
                                        .translated(box->mapTo(&dialog, QPoint(0, 0)));
            // A point 3 pixels left of the box at half its height, taken from the unticked
            // picture, samples the window colour around the box.
            const QPoint beside = box->mapTo(&dialog, QPoint(-3, box->height() / 2));
            const QRgb around = pictures[0].pixel(beside);
            int standsOut = 0;
            int changed = 0;
            // Scans every indicator pixel: standsOut keeps the largest distance from the
            // surrounding colour, and changed counts the pixels that move by more than 60 between
            // the two pictures.
            for (int y = indicator.top(); y <= indicator.bottom(); ++y) {
                for (int x = indicator.left(); x <= indicator.right(); ++x) {
                    standsOut = std::max(standsOut, Distance(pictures[0].pixel(x, y), around));
                    changed += Distance(pictures[0].pixel(x, y), pictures[1].pixel(x, y)) > 60;
                }
            }
            // For example, a white box on a black window gives 765; at least 120 is required.
            QVERIFY2(standsOut >= 120, qPrintable(box->text() + QString(": the box hardly shows (%1)").arg(standsOut)));
            QVERIFY2(changed >= 8, qPrintable(box->text() + QString(": ticking changes %1 pixels").arg(changed)));
        }
    }

    // A window made once and shown again takes the value stored at each showing; a value that
    // names nothing leaves the look it had.
    void aReusedWindowFollowsTheStoredValue()
    {
        TempProgramFolder program;
        // One window is reused for every step, and TSettingsFile writes the same file that window
        // reads.
        const auto window = MakeWindow("info", m_world, program.Places());
        TSettingsFile settings(program.Places().SettingsFile);
        // Order matters here: the "other" step expects the colour of the step before it.
        const QList<QPair<const char*, QRgb>> steps{
            {"skin10", 0x1f4d2c}, {"skin7", 0x1f3a5f}, {"other", 0x1f3a5f}, {"skin18", 0xdfe3f5}, {"skin1", 0xdcdce0},
        };
        for (const auto& [value, look] : steps) {
            settings.SaveSkin(value);
            const QRgb shown = LookOf(window.get());
            QVERIFY2(SameLook(shown, look), qPrintable(QString(value) + ": " + Hex(shown)));
            // Hiding the window makes the next LookOf a fresh showing, which rereads the stored
            // value.
            window->hide();
        }
    }

    // The menu entry "冬天的色彩皮肤" stores "skin18"; every window made at the next start takes it.
    void aMenuChoiceHoldsAtTheNextStart()
    {
        TempProgramFolder program;
        // If no caption matches, the value stays empty and the file comparison below fails.
        std::string value;
        for (const TSkinMenuEntry& entry : SkinMenuEntries())
            if (entry.Caption == "冬天的色彩皮肤")
                value = entry.Value;
        TSettingsFile(program.Places().SettingsFile).SaveSkin(value);
        QFile file(QString::fromStdString(program.Places().SettingsFile));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // In a fresh folder, SaveSkin leaves exactly this section and nothing else in the file.
        QCOMPARE(file.readAll(), QByteArray("[skin]\nSetSkin=skin18\n"));
        for (const QString& kind : Kinds) {
            const auto window = MakeWindow(kind, m_world, program.Places());
            QVERIFY(SameLook(LookOf(window.get()), 0xdfe3f5));
        }
    }

    void aMissingThemeFileKeepsTheDesignedLookAndIsLoggedOnce()
    {
        LogCapture log;
        // With these arguments the folder lacks /skins/DeepGreen.sui, which skin10 asks for, as
        // the log count below shows.
        TempProgramFolder program(false, false);
        program.WriteSettings("[skin]\nSetSkin=skin10\n");
        const auto window = MakeWindow("about", m_world, program.Places());
        QVERIFY(SameLook(LookOf(window.get()), DesignedLook()));
        QVERIFY(window->styleSheet().isEmpty());
        QCOMPARE(log.Count("/skins/DeepGreen.sui"), 1);
        // Exactly one line is logged, and it is a warning.
        QCOMPARE(int(log.Lines().size()), 1);
        QCOMPARE(log.Lines()[0].level, llWarning);

        // Built-in styles need no file.
        window->hide();
        program.WriteSettings("[skin]\nSetSkin=skin4\n");
        QVERIFY(SameLook(LookOf(window.get()), 0xece9d8));
        // Switching the same window to a built-in style adds no log line and does not repeat the
        // earlier warning.
        QCOMPARE(int(log.Lines().size()), 1);
    }

    // "skin2" and "skin3" bring a minimised application back; the other looks leave it.
    void someThemesRestoreAMinimisedApplication_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("restored");
        QTest::newRow("skin2") << QByteArray("skin2") << true;
        QTest::newRow("skin3") << QByteArray("skin3") << true;
        QTest::newRow("skin10") << QByteArray("skin10") << false;
        QTest::newRow("skin1") << QByteArray("skin1") << false;
    }

    void someThemesRestoreAMinimisedApplication()
    {
        QFETCH(QByteArray, value);
        TempProgramFolder program;
        program.WriteSettings("[skin]\nSetSkin=" + value + "\n");
        // A plain widget is minimised first, and the test then watches whether showing a skinned
        // window brings the application back.
        QWidget mainWindow;
        mainWindow.resize(200, 100);
        mainWindow.showMinimized();
        // Minimising goes through the window system, so the test waits for it to take effect.
        QTRY_VERIFY(mainWindow.isMinimized());
        const auto window = MakeWindow("about", m_world, program.Places());
        window->show();
        QTEST(!mainWindow.isMinimized(), "restored");
    }

    void theMenuHasItsSeventeenEntries()
    {
        QSet<QString> values;
        for (const TSkinMenuEntry& entry : SkinMenuEntries())
            values.insert(QString::fromUtf8(entry.Value.data(), entry.Value.size()));
        // The set holds distinct values, so duplicate entries would shrink the count.
        QCOMPARE(values.size(), 17);
        // Together with the count of 17, this pins the values to skin1 to skin18 with only skin17
        // missing.
        for (int n = 1; n <= 18; ++n)
            QCOMPARE(values.contains(QString("skin%1").arg(n)), n != 17);
    }
};

// Creates the application object the widgets need and runs each slot, feeding the rows from its
// _data function.
QTEST_MAIN(SkinTest)
#include "SkinTest.moc"
