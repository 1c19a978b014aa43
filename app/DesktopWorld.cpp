#include "app/DesktopWorld.h"

#include "app/Logind.h"
#include "app/SleepLock.h"

#include <QDBusConnection>
#include <QDesktopServices>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace vantrel {
namespace {

QMessageBox::Icon BoxIcon(TOutsideWorld::Icon icon)
{
    return icon == TOutsideWorld::Icon::Warning ? QMessageBox::Warning : QMessageBox::Information;
}

// The open dialogs show the labels only; each label names its patterns already.
QFileDialog::Options OpenOptions()
{
    return QFileDialog::HideNameFilterDetails;
}

}  // namespace

TDesktopWorld::TDesktopWorld()
{
    m_clock.start();
}

void TDesktopWorld::ShowMessage(QWidget* parent, const QString& text, const QString& caption, Icon icon)
{
    QMessageBox box(BoxIcon(icon), caption, text, QMessageBox::Ok, parent);
    box.exec();
}

bool TDesktopWorld::AskOkCancel(QWidget* parent, const QString& text, const QString& caption, Icon icon)
{
    QMessageBox box(BoxIcon(icon), caption, text, QMessageBox::Ok | QMessageBox::Cancel, parent);
    box.setDefaultButton(QMessageBox::Ok);
    return box.exec() == QMessageBox::Ok;
}

QString TDesktopWorld::OpenFile(QWidget* parent, const QString& caption, const QStringList& filters)
{
    QString selected = filters.value(0);
    return QFileDialog::getOpenFileName(parent, caption, {}, filters.join(QStringLiteral(";;")), &selected,
                                        OpenOptions());
}

QStringList TDesktopWorld::OpenFiles(QWidget* parent, const QString& caption, const QStringList& filters)
{
    QString selected = filters.value(0);
    return QFileDialog::getOpenFileNames(parent, caption, {}, filters.join(QStringLiteral(";;")), &selected,
                                         OpenOptions());
}

QString TDesktopWorld::AskText(QWidget* parent, const QString& label, const QString& caption, const QString& initial)
{
    return QInputDialog::getText(parent, caption, label, QLineEdit::Normal, initial);
}

QString TDesktopWorld::ChooseFolder(QWidget* parent, const QString& title, const QString& startFolder)
{
    return QFileDialog::getExistingDirectory(parent, title, startFolder, QFileDialog::ShowDirsOnly);
}

bool TDesktopWorld::OpenUrl(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

void TDesktopWorld::PowerOff(Refused refused)
{
    QString whyNot;
    std::unique_ptr<QDBusPendingCallWatcher> call =
        CallLogind(QDBusConnection::systemBus(), QStringLiteral("PowerOff"), {false}, whyNot);
    if (!call) {
        refused(whyNot);
        return;
    }
    // The call owns itself until logind answers or the time runs out.
    QDBusPendingCallWatcher* pending = call.release();
    QObject::connect(pending, &QDBusPendingCallWatcher::finished, pending,
                     [refused = std::move(refused)](QDBusPendingCallWatcher* answered) {
                         const QString whyNot = LogindRefusal(*answered);
                         if (!whyNot.isEmpty())
                             refused(whyNot);
                         answered->deleteLater();
                     });
}

std::unique_ptr<TSleepLock> TDesktopWorld::KeepAwake(const QString& why, Refused refused)
{
    return TSleepLock::Request(QDBusConnection::systemBus(), why, std::move(refused));
}

QDBusConnection TDesktopWorld::SessionBus()
{
    return QDBusConnection::sessionBus();
}

QDBusConnection TDesktopWorld::SystemBus()
{
    return QDBusConnection::systemBus();
}

qint64 TDesktopWorld::MonotonicMs()
{
    return m_clock.elapsed();
}

}  // namespace vantrel
