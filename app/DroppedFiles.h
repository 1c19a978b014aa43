// Which files a drop on the job list or the program's command line adds: files as named, folders
// searched for media files, and the filter that takes drops of local files on the list.
#pragma once

#include <QObject>
#include <QStringList>
#include <QUrl>

#include <functional>

namespace vantrel {

// The files to add for the dropped or named paths, in their order: a file stands for itself; a
// folder for the media files below it (the open dialogs' extensions, any letter case), in name
// order with each subfolder's files at the subfolder's place. Paths that do not exist are left out.
QStringList FilesToAdd(const QStringList& paths);

// The local paths among dropped URLs, in their order.
QStringList LocalPaths(const QList<QUrl>& urls);

// The program's arguments (without the program name) as absolute paths.
QStringList CommandLinePaths(const QStringList& arguments);

// Watches a list's viewport for drops of local files and folders. A drop is taken while
// `accepting` says so; `dropped` receives the paths after the drop event has returned, so that
// dialogs it opens do not run inside the drag-and-drop machinery.
class TFileDropFilter : public QObject {
public:
    TFileDropFilter(QWidget* viewport, std::function<bool()> accepting,
                    std::function<void(const QStringList&)> dropped);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<bool()> m_accepting;
    std::function<void(const QStringList&)> m_dropped;
};

}  // namespace vantrel
