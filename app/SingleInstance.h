// TSingleInstance: one window per user. A later start of the program hands the files it was given
// to the window that runs, over a local socket named for the user, and ends.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;

namespace vantrel {

class TSingleInstance : public QObject {
    Q_OBJECT
public:
    // $XDG_RUNTIME_DIR/vantrel.socket (a folder only the user reaches), else "vantrel-<uid>" in
    // the temporary folder.
    static QString DefaultName();

    explicit TSingleInstance(QString name = DefaultName(), QObject* parent = nullptr);

    // A start that finds a window running: true once that window has taken `paths` (none: it
    // only comes to the front). False when no window answers within `timeoutMs`.
    bool HandOver(const QStringList& paths, int timeoutMs = 3000);
    // The first start: takes the name, so that later starts find this one; a name left behind by
    // a program that ended without giving it back is taken over. False when it cannot be taken.
    bool Listen();

signals:
    // Files a later start handed over, in its order (absolute paths; may be none).
    void FilesArrived(const QStringList& paths);

private:
    void Receive();

    QString m_name;
    QLocalServer* m_server = nullptr;
};

}  // namespace vantrel
