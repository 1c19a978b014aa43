// The window's watch folder: the folder polled for new complete files, the settings its files are
// added with, and which of them were converted (kept across restarts by the folder's record).
#pragma once

#include "conversion/WatchFolder.h"
#include "profiles/OutputSettings.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace vantrel {

class TFolderWatch : public QObject {
    Q_OBJECT
public:
    using Clock = std::function<qint64()>;
    // `clock` is monotonic, in milliseconds.
    TFolderWatch(Clock clock, QObject* parent);

    bool Active() const { return m_watch != nullptr; }
    QString Folder() const;
    // Starts watching `folder`; its files are added with `settings`.
    void Start(const QString& folder, const TOutputSettings& settings);
    void Stop();
    const TOutputSettings& Settings() const { return m_settings; }

    // The files found ready and not taken yet; each is returned once.
    std::vector<TWatchedFile> TakeReady();
    // A job whose output passed the check: when its source came from the folder, it is recorded
    // as converted. Returns why the record could not be written, or empty.
    QString Converted(const std::string& source, const std::string& output);

signals:
    // New files are ready to be taken.
    void FilesReady();

private:
    void Poll();

    Clock m_clock;
    QTimer m_timer;
    std::unique_ptr<TWatchFolder> m_watch;
    TOutputSettings m_settings;
    std::vector<TWatchedFile> m_ready;
    std::map<std::string, TWatchedFile> m_taken;  // by path, until converted
};

}  // namespace vantrel
