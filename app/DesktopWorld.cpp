/*
 * Implements TOutsideWorld with modal Qt dialogs, QDesktopServices and D-Bus. Message boxes and
 * file dialogs run through exec(), so each method returns only once the user has answered. Every
 * file dialog goes through RunFileDialog, which widens the detail columns of Qt's own dialog once
 * it has appeared. Power-off and the sleep lock use the system bus through CallLogind and
 * TSleepLock, and report refusals through the Refused callback, either at once or when the answer
 * arrives. MonotonicMs counts milliseconds from construction.
 */
#include "app/DesktopWorld.h"

#include "app/Logind.h"
#include "app/SleepLock.h"

#include <QDBusConnection>
#include <QDateTime>
#include <QDesktopServices>
#include <QFileDialog>
#include <QHeaderView>
#include <QInputDialog>
#include <QLocale>
#include <QMessageBox>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <memory>

namespace vantrel {
namespace {

QMessageBox::Icon BoxIcon(TOutsideWorld::Icon icon)
{
    // Only Warning maps to the warning icon; any other value gives Information.
    return icon == TOutsideWorld::Icon::Warning ? QMessageBox::Warning : QMessageBox::Information;
}

// The open dialogs show the labels only; each label names its patterns already.
QFileDialog::Options OpenOptions()
{
    return QFileDialog::HideNameFilterDetails;
}

// Qt's own file dialog opens its size, type and date columns too narrow for their texts
// ("29…iB", "2026/1…"): they get room for the longest ones, in the locales the dialog may write
// them in.
void WidenDetailColumns(QFileDialog& dialog)
{
    // Qt's widget-based dialog has a child named "treeView"; a native dialog has none and is left
    // as it is.
    auto* tree = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!tree)
        return;  // a desktop's own dialog
    const QFontMetrics metrics = tree->fontMetrics();
    // A sample time with two-digit month, day and hour, so its short form is as wide as a date
    // gets.
    const QDateTime latest(QDate(2026, 12, 28), QTime(23, 59, 59));
    int sizeWidth = 0;
    int dateWidth = 0;
    // Both the default and the system locale are measured, and the wider text wins.
    for (const QLocale& locale : {QLocale(), QLocale::system()}) {
        sizeWidth = std::max(sizeWidth, metrics.horizontalAdvance(locale.formattedDataSize(999'900'000'000)));
        dateWidth = std::max(dateWidth, metrics.horizontalAdvance(locale.toString(latest, QLocale::ShortFormat)));
    }
    // Every widened column gets four average character widths of padding.
    const int padding = 4 * metrics.averageCharWidth();
    QHeaderView* header = tree->header();
    // std::max means a column is only ever widened, never narrowed; section 1 holds the size and
    // section 3 the date.
    header->resizeSection(1, std::max(header->sectionSize(1), sizeWidth + padding));
    header->resizeSection(3, std::max(header->sectionSize(3), dateWidth + padding));
    // Types such as "MPEG-4 视频" or "Matroska video" whole, longer ones elided.
    header->resizeSection(2, std::max(header->sectionSize(2), metrics.horizontalAdvance(QStringLiteral("Matroska 视频文件")) + padding));
    // The dialog grows to fit the header plus padding and another 160 pixels, and to at least 440
    // pixels high; it never shrinks.
    dialog.resize(std::max(dialog.width(), header->length() + 2 * padding + 160), std::max(dialog.height(), 440));
}

int RunFileDialog(QFileDialog& dialog)
{
    // Once shown: the dialog builds its views and restores their widths when it shows.
    QTimer::singleShot(0, &dialog, [&dialog] { WidenDetailColumns(dialog); });
    return dialog.exec();
}

QFileDialog* OpenDialog(QWidget* parent, const QString& caption, const QStringList& filters, QFileDialog::FileMode mode)
{
    // The filters joined with ";;" form Qt's name-filter string; with an empty list, value(0)
    // selects an empty filter.
    auto* dialog = new QFileDialog(parent, caption, {}, filters.join(QStringLiteral(";;")));
    dialog->setOptions(OpenOptions());
    dialog->setFileMode(mode);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->selectNameFilter(filters.value(0));
    return dialog;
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
    // The unique_ptr deletes the parented dialog on return instead of leaving it to its parent.
    const std::unique_ptr<QFileDialog> dialog(OpenDialog(parent, caption, filters, QFileDialog::ExistingFile));
    // Cancel, or an empty selection, gives an empty string.
    return RunFileDialog(*dialog) == QDialog::Accepted ? dialog->selectedFiles().value(0) : QString();
}

QStringList TDesktopWorld::OpenFiles(QWidget* parent, const QString& caption, const QStringList& filters)
{
    const std::unique_ptr<QFileDialog> dialog(OpenDialog(parent, caption, filters, QFileDialog::ExistingFiles));
    return RunFileDialog(*dialog) == QDialog::Accepted ? dialog->selectedFiles() : QStringList();
}

QString TDesktopWorld::AskText(QWidget* parent, const QString& label, const QString& caption, const QString& initial)
{
    // getText returns a null string when the dialog is cancelled.
    return QInputDialog::getText(parent, caption, label, QLineEdit::Normal, initial);
}

QString TDesktopWorld::ChooseFolder(QWidget* parent, const QString& title, const QString& startFolder)
{
    QFileDialog dialog(parent, title, startFolder);
    dialog.setFileMode(QFileDialog::Directory);
    // setOptions replaces all options, so ShowDirsOnly is the only one set.
    dialog.setOptions(QFileDialog::ShowDirsOnly);
    return RunFileDialog(dialog) == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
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
    // Without a watcher the call was never sent, and the reason left in whyNot goes to refused at
    // once.
    if (!call) {
        refused(whyNot);
        return;
    }
    // The call owns itself until logind answers or the time runs out.
    QDBusPendingCallWatcher* pending = call.release();
    QObject::connect(pending, &QDBusPendingCallWatcher::finished, pending,
                     [refused = std::move(refused)](QDBusPendingCallWatcher* answered) {
                         const QString whyNot = LogindRefusal(*answered);
                         // An empty refusal means logind accepted the power-off, so nothing is
                         // reported.
                         if (!whyNot.isEmpty())
                             refused(whyNot);
                         answered->deleteLater();
                     });
}

std::unique_ptr<TSleepLock> TDesktopWorld::KeepAwake(const QString& why, Refused refused)
{
    // Ownership of the requested lock passes to the caller.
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
    // Measured from the start of m_clock in the constructor.
    return m_clock.elapsed();
}

}  // namespace vantrel
