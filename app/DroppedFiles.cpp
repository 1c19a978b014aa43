/*
 * Turns dropped URLs and command-line arguments into the files to add. LocalPaths keeps the local
 * files among URLs, CommandLinePaths makes arguments absolute, and FilesToAdd expands each folder
 * into its media files, walked depth first in natural name order. TFileDropFilter sits on a
 * viewport as an event filter. It accepts a drag only while its accepting callback agrees and the
 * data carries at least one local URL. On a drop it hands the local paths to its dropped callback
 * from a zero-delay timer, after the event has returned.
 */
#include "app/DroppedFiles.h"

#include "app/OpenFilters.h"

#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QRegularExpression>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace vantrel {
namespace {

// Name order as people read it: letter case aside, and runs of digits by their value, so that
// "clip2" comes before "clip10" whatever the locale.
bool NameBefore(const QString& a, const QString& b)
{
    // Two cursors are needed because a digit run can differ in length between the names: "a007b"
    // against "a7c" compares 7 with 7, then moves i to 4 and j to 2.
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            qsizetype endA = i, endB = j;
            while (endA < a.size() && a[endA].isDigit())
                ++endA;
            while (endB < b.size() && b[endB].isDigit())
                ++endB;
            // Leading zeros aside, the longer run is the larger number.
            const QString runA = a.mid(i, endA - i), runB = b.mid(j, endB - j);
            // The zeros are stripped from a copy and the tail of that length is kept, so "007"
            // gives "7" and "000" gives an empty run, which sorts before any non-zero number.
            const QString digitsA = runA.mid(runA.size() - QString(runA).remove(QRegularExpression("^0+")).size());
            const QString digitsB = runB.mid(runB.size() - QString(runB).remove(QRegularExpression("^0+")).size());
            if (digitsA.size() != digitsB.size())
                return digitsA.size() < digitsB.size();
            // With equal lengths, plain text order is value order: "19" before "23".
            if (const int order = digitsA.compare(digitsB); order != 0)
                return order < 0;
            i = endA;
            j = endB;
            continue;
        }
        // One character at a time, ignoring case, so "Clip" and "clip" carry on to the next
        // character.
        const int order = QString::compare(QString(a[i]), QString(b[j]), Qt::CaseInsensitive);
        if (order != 0)
            return order < 0;
        ++i;
        ++j;
    }
    // When one name runs out first, the one with less left goes first: "clip" before "clip2".
    // Names equal under these rules, such as "a01" and "a1", fall back to plain QString order.
    if ((a.size() - i) != (b.size() - j))
        return (a.size() - i) < (b.size() - j);
    return a < b;
}

void SortByName(QFileInfoList& entries)
{
    std::stable_sort(entries.begin(), entries.end(),
                     [](const QFileInfo& x, const QFileInfo& y) { return NameBefore(x.fileName(), y.fileName()); });
}

void CollectMediaFiles(const QString& folder, const QStringList& extensions, QStringList& files)
{
    // Hidden entries are included and unreadable ones left out; files and folders come back
    // together, so the sort interleaves them and a subfolder's files land at its place by name.
    QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot |
                                                       QDir::Readable | QDir::Hidden);
    SortByName(entries);
    for (const QFileInfo& entry : entries) {
        // A link to a folder could lead back up the tree: folders are followed only as they are.
        if (entry.isDir() && !entry.isSymLink())
            CollectMediaFiles(entry.filePath(), extensions, files);
        else if (entry.isFile() && extensions.contains(entry.suffix().toLower()))
            files << entry.absoluteFilePath();
    }
}

}  // namespace

QStringList FilesToAdd(const QStringList& paths)
{
    // Read once and shared by every folder of the call.
    const QStringList extensions = MediaExtensions();
    QStringList files;
    for (const QString& path : paths) {
        const QFileInfo info(path);
        // A path that is neither a folder nor a file, such as a missing one, adds nothing; a named
        // file is added whatever its extension.
        if (info.isDir())
            CollectMediaFiles(info.absoluteFilePath(), extensions, files);
        else if (info.isFile())
            files << info.absoluteFilePath();
    }
    return files;
}

QStringList LocalPaths(const QList<QUrl>& urls)
{
    QStringList paths;
    for (const QUrl& url : urls)
        if (url.isLocalFile())
            paths << url.toLocalFile();
    return paths;
}

QStringList CommandLinePaths(const QStringList& arguments)
{
    QStringList paths;
    for (const QString& argument : arguments)
        paths << QFileInfo(argument).absoluteFilePath();
    return paths;
}

TFileDropFilter::TFileDropFilter(QWidget* viewport, std::function<bool()> accepting,
                                 std::function<void(const QStringList&)> dropped)
    : QObject(viewport), m_accepting(std::move(accepting)), m_dropped(std::move(dropped))
{
    // Without setAcceptDrops the viewport gets no drag events at all; the filter is parented to
    // the viewport, so it lives as long as it does.
    viewport->setAcceptDrops(true);
    viewport->installEventFilter(this);
}

bool TFileDropFilter::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDropEvent*>(event);
        // Checked on every move, so a list that stops accepting mid-drag refuses at once;
        // returning true keeps the view's own drag handling from seeing these events.
        if (m_accepting() && !LocalPaths(drag->mimeData()->urls()).isEmpty())
            drag->acceptProposedAction();
        else
            drag->ignore();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const QStringList paths = LocalPaths(drop->mimeData()->urls());
        if (!m_accepting() || paths.isEmpty()) {
            drop->ignore();
            return true;
        }
        drop->acceptProposedAction();
        // paths is captured by value because the drop's data is gone once the event returns; with
        // this as the context, the call is dropped if the filter is destroyed first.
        QTimer::singleShot(0, this, [this, paths] { m_dropped(paths); });
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}

}  // namespace vantrel
