// TOutsideWorld: everything a window asks of the world outside the program, behind one seam.
//
// Message boxes and questions, file and folder dialogs, opening folders, files and web addresses,
// powering the computer off, keeping it from sleeping, the desktop's session bus, and the clock. The program hands one real implementation to its
// windows; tests hand them one that answers as scripted and records what was asked. Only these
// requests go through the seam: the windows' own logic never does.
#pragma once

#include <QDBusConnection>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>

class QWidget;

namespace vantrel {

class TSleepLock;

class TOutsideWorld {
public:
    enum class Icon { Information, Warning };

    virtual ~TOutsideWorld() = default;

    // A message box with one OK button; returns when the user has closed it.
    virtual void ShowMessage(QWidget* parent, const QString& text, const QString& caption,
                             Icon icon) = 0;
    // A message box with OK and Cancel; true for OK.
    virtual bool AskOkCancel(QWidget* parent, const QString& text, const QString& caption,
                             Icon icon) = 0;

    // An open dialog for one existing file. `filters` are Qt name filters ("label (*.a *.b)");
    // the first is selected. Empty when cancelled.
    virtual QString OpenFile(QWidget* parent, const QString& caption,
                             const QStringList& filters) = 0;
    // The same with multiple selection; the files in the dialog's order, empty when cancelled.
    virtual QStringList OpenFiles(QWidget* parent, const QString& caption,
                                  const QStringList& filters) = 0;
    // A dialog that asks for one line of text, starting from `initial`; empty when cancelled.
    virtual QString AskText(QWidget* parent, const QString& label, const QString& caption,
                            const QString& initial) = 0;
    // A dialog that chooses an existing folder; empty when cancelled.
    virtual QString ChooseFolder(QWidget* parent, const QString& title,
                                 const QString& startFolder) = 0;

    // Hands a local file or folder, a web address or a mail address to the desktop's default
    // application. False when nothing could open it.
    virtual bool OpenUrl(const QUrl& url) = 0;

    // Called with the reason when the system refuses a request or does not answer in time.
    using Refused = std::function<void(const QString& whyNot)>;

    // Asks the system to power the computer off now and returns without waiting for it;
    // `refused` may be called at once or later from the event loop.
    virtual void PowerOff(Refused refused) = 0;

    // Keeps the computer from sleeping for as long as the returned lock lives. Asks without
    // waiting: `refused` is called at once (and the result is null) when the system offers no
    // such lock, or later from the event loop when it refuses or does not answer.
    virtual std::unique_ptr<TSleepLock> KeepAwake(const QString& why, Refused refused) = 0;

    // The session bus, on which the desktop's notification server and its dock listen; a
    // connection that is not connected where there is none.
    virtual QDBusConnection SessionBus() = 0;
    // The system bus, on which the power services answer; not connected where there is none.
    virtual QDBusConnection SystemBus() = 0;

    // Milliseconds on a clock that never goes back.
    virtual qint64 MonotonicMs() = 0;
};

// Opens `url` with the desktop's program for it; when none can, says so in a message box:
// "无法打开" + `what` + ": " + the address.
bool OpenOrReport(TOutsideWorld& world, const QUrl& url, const QString& what, QWidget* parent);

}  // namespace vantrel
