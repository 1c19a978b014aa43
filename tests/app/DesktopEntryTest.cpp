// The desktop entry offers Vantrel for the media types of the files the open dialog lists, and
// only for those: each extension of "所有支持的文件类型" is looked up in the system's MIME
// database (shared-mime-info's globs2).
#include "app/OpenFilters.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

namespace {

// The MIME types an extension is known by, from globs2 lines "weight:type:*.ext".
QSet<QString> TypesOf(const QString& extension, const QStringList& globs)
{
    QSet<QString> types;
    for (const QString& line : globs) {
        const QStringList fields = line.split(QLatin1Char(':'));
        if (fields.size() >= 3 && fields[2].compare(QStringLiteral("*.") + extension, Qt::CaseInsensitive) == 0)
            types.insert(fields[1]);
    }
    return types;
}

QStringList ReadLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

}  // namespace

class DesktopEntryTest : public QObject {
    Q_OBJECT

private slots:
    void offersExactlyTheTypesTheOpenDialogLists()
    {
        const QStringList globs = ReadLines(QStringLiteral("/usr/share/mime/globs2"));
        QVERIFY2(!globs.isEmpty(), "shared-mime-info's globs2 is readable");
        QSet<QString> offered;
        for (const QString& line : ReadLines(QStringLiteral(VANTREL_SOURCE_DIR "/packaging/vantrel.desktop")))
            if (line.startsWith(QStringLiteral("MimeType=")))
                for (const QString& type : line.mid(9).split(QLatin1Char(';'), Qt::SkipEmptyParts))
                    offered.insert(type);
        QVERIFY(!offered.isEmpty());

        // Names the open dialog means otherwise: *.ts is also Qt's translation source, *.mod
        // also tracker music and object files, where the dialog means transport streams and
        // JVC camcorder recordings.
        const QSet<QString> otherMeanings{QStringLiteral("text/vnd.trolltech.linguist"), QStringLiteral("audio/x-mod"),
                                          QStringLiteral("application/x-object")};
        // "所有支持的文件类型 (*.[aA][vV][iI] ...)": the extensions, each letter's two cases
        // taken back to one.
        QString all = vantrel::OpenDialogFilters().first();
        all.replace(QRegularExpression(QStringLiteral("\\[(.).\\]")), QStringLiteral("\\1"));
        QSet<QString> listed;
        for (const QRegularExpressionMatch& match : QRegularExpression(QStringLiteral("\\*\\.(\\w+)")).globalMatch(all))
            for (const QString& type : TypesOf(match.captured(1), globs))
                if (!otherMeanings.contains(type))
                    listed.insert(type);
        for (const QString& type : listed)
            QVERIFY2(offered.contains(type), qPrintable(type + " is listed by the open dialog but not offered"));
        for (const QString& type : offered)
            QVERIFY2(listed.contains(type), qPrintable(type + " is offered but the open dialog lists none of it"));
    }
};

QTEST_GUILESS_MAIN(DesktopEntryTest)
#include "DesktopEntryTest.moc"
