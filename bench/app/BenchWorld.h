// The outside world of the benchmark programs: the open dialog answers with the file the
// benchmark names, messages go to the error stream, and everything else is declined.
#pragma once

#include "app/OutsideWorld.h"
#include "app/SleepLock.h"

#include <QElapsedTimer>

#include <cstdio>

namespace vantrel {

// Every dialog and system request returns at once without a user: questions are accepted, pickers
// other than the single-file one return nothing, and power and sleep requests are refused through
// the callback.
class TBenchWorld : public TOutsideWorld {
public:
    // OpenFile returns this; the benchmark sets it before triggering an add, so the open dialog
    // yields that path.
    QString NextFile;

    // Started here, so MonotonicMs counts from the world's construction.
    TBenchWorld() { m_clock.start(); }

    void ShowMessage(QWidget*, const QString& text, const QString&, Icon) override
    {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
    }
    bool AskOkCancel(QWidget*, const QString&, const QString&, Icon) override { return true; }
    QString OpenFile(QWidget*, const QString&, const QStringList&) override { return NextFile; }
    QStringList OpenFiles(QWidget*, const QString&, const QStringList&) override { return {}; }
    QString ChooseFolder(QWidget*, const QString&, const QString&) override { return {}; }
    bool OpenUrl(const QUrl&) override { return true; }
    QString AskText(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    // No connection has that name, so both buses come back unconnected.
    QDBusConnection SessionBus() override { return QDBusConnection(QStringLiteral("no bus in a benchmark")); }
    QDBusConnection SystemBus() override { return QDBusConnection(QStringLiteral("no bus in a benchmark")); }
    // The refusal is reported synchronously, before PowerOff returns.
    void PowerOff(Refused refused) override { refused(QStringLiteral("not in a benchmark")); }
    std::unique_ptr<TSleepLock> KeepAwake(const QString&, Refused refused) override
    {
        refused(QStringLiteral("not in a benchmark"));
        return nullptr;
    }
    qint64 MonotonicMs() override { return m_clock.elapsed(); }

private:
    QElapsedTimer m_clock;
};

}  // namespace vantrel
