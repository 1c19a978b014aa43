// A TOutsideWorld for tests: answers from scripted queues and records every request.
#pragma once

#include "app/OutsideWorld.h"
#include "app/SleepLock.h"

#include <QDBusConnection>

#include <QElapsedTimer>
#include <QList>
#include <QQueue>

namespace vantrel::test {

class FakeOutsideWorld : public TOutsideWorld {
public:
    struct Message {
        QString Text;
        QString Caption;
        Icon Kind;
        bool Question;
    };

    // Scripted answers, taken front first; an empty queue answers "cancel".
    QQueue<bool> QuestionAnswers;
    QQueue<QString> FileAnswers;
    QQueue<QStringList> FilesAnswers;
    QQueue<QString> FolderAnswers;
    QQueue<QString> TextAnswers;
    bool PowerOffSucceeds = true;
    // The bus on which the stand-in logind answers for inhibitor locks; without one there is
    // no logind.
    QString SleepBusAddress;
    // The private bus that stands in for the session bus (notification server, dock); without
    // one there is no session bus.
    QString SessionBusAddress;
    // When set, the clock reads this value instead of the real monotonic clock.
    qint64 FixedClockMs = -1;

    // What the windows asked for.
    QList<Message> Messages;
    QList<QStringList> FileDialogFilters;
    QList<QString> FolderDialogTitles;
    QList<QUrl> OpenedUrls;
    bool OpenUrlWorks = true;  // false: no program on the desktop opens anything
    int PowerOffRequests = 0;

    void ShowMessage(QWidget*, const QString& text, const QString& caption, Icon icon) override
    {
        Messages.append({text, caption, icon, false});
    }
    bool AskOkCancel(QWidget*, const QString& text, const QString& caption, Icon icon) override
    {
        Messages.append({text, caption, icon, true});
        return !QuestionAnswers.isEmpty() && QuestionAnswers.dequeue();
    }
    QString OpenFile(QWidget*, const QString&, const QStringList& filters) override
    {
        FileDialogFilters.append(filters);
        return FileAnswers.isEmpty() ? QString() : FileAnswers.dequeue();
    }
    QStringList OpenFiles(QWidget*, const QString&, const QStringList& filters) override
    {
        FileDialogFilters.append(filters);
        return FilesAnswers.isEmpty() ? QStringList() : FilesAnswers.dequeue();
    }
    QString AskText(QWidget*, const QString& label, const QString& caption, const QString&) override
    {
        Messages.append({label, caption, Icon::Information, true});
        return TextAnswers.isEmpty() ? QString() : TextAnswers.dequeue();
    }
    QString ChooseFolder(QWidget*, const QString& title, const QString&) override
    {
        FolderDialogTitles.append(title);
        return FolderAnswers.isEmpty() ? QString() : FolderAnswers.dequeue();
    }
    bool OpenUrl(const QUrl& url) override
    {
        OpenedUrls.append(url);
        return OpenUrlWorks;
    }
    void PowerOff(Refused refused) override
    {
        ++PowerOffRequests;
        if (!PowerOffSucceeds)
            refused(QStringLiteral("refused by the test"));
    }
    std::unique_ptr<TSleepLock> KeepAwake(const QString& why, Refused refused) override
    {
        if (SleepBusAddress.isEmpty()) {
            refused(QStringLiteral("no logind in this test"));
            return nullptr;
        }
        // One connection per bus: the name picks the connection.
        return TSleepLock::Request(QDBusConnection::connectToBus(SleepBusAddress, SleepBusAddress), why,
                                   std::move(refused));
    }
    // The stand-in logind's bus stands in for the whole system bus (UPower too).
    QDBusConnection SystemBus() override
    {
        if (SleepBusAddress.isEmpty())
            return QDBusConnection(QStringLiteral("no system bus in this test"));
        return QDBusConnection::connectToBus(SleepBusAddress, SleepBusAddress);
    }
    QDBusConnection SessionBus() override
    {
        if (SessionBusAddress.isEmpty())
            return QDBusConnection(QStringLiteral("no session bus in this test"));
        return QDBusConnection::connectToBus(SessionBusAddress, QStringLiteral("session ") + SessionBusAddress);
    }
    qint64 MonotonicMs() override
    {
        if (FixedClockMs >= 0)
            return FixedClockMs;
        static const QElapsedTimer started = [] { QElapsedTimer t; t.start(); return t; }();
        return started.elapsed();
    }
};

}  // namespace vantrel::test
