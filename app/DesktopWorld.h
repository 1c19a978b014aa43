// TDesktopWorld: the outside world of the real program: Qt message boxes and file dialogs, the
// desktop's default applications, and power-off through systemd-logind.
#pragma once

#include "app/OutsideWorld.h"

#include <QElapsedTimer>

namespace vantrel {

class TDesktopWorld : public TOutsideWorld {
public:
    TDesktopWorld();

    void ShowMessage(QWidget* parent, const QString& text, const QString& caption, Icon icon) override;
    bool AskOkCancel(QWidget* parent, const QString& text, const QString& caption, Icon icon) override;
    QString OpenFile(QWidget* parent, const QString& caption, const QStringList& filters) override;
    QStringList OpenFiles(QWidget* parent, const QString& caption, const QStringList& filters) override;
    QString AskText(QWidget* parent, const QString& label, const QString& caption, const QString& initial) override;
    QString ChooseFolder(QWidget* parent, const QString& title, const QString& startFolder) override;
    bool OpenUrl(const QUrl& url) override;
    // org.freedesktop.login1.Manager.PowerOff(false) on the system bus: no interactive
    // authorisation, so a user without the right is refused at once instead of being asked.
    void PowerOff(Refused refused) override;
    // A systemd-logind inhibitor lock on the system bus.
    std::unique_ptr<TSleepLock> KeepAwake(const QString& why, Refused refused) override;
    QDBusConnection SessionBus() override;
    QDBusConnection SystemBus() override;
    qint64 MonotonicMs() override;

private:
    QElapsedTimer m_clock;
};

}  // namespace vantrel
