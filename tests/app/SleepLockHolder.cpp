// Takes a sleep lock from the logind on the bus at the first argument, says "held" and waits to
// be killed: the lock must go with the process.
#include "app/SleepLock.h"

#include <QCoreApplication>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const auto lock = vantrel::TSleepLock::Request(
        QDBusConnection::connectToBus(QString::fromLocal8Bit(argv[1]), QStringLiteral("bus")),
        QStringLiteral("Vantrel 正在转换 1 个文件"), [](const QString& whyNot) {
            std::fprintf(stderr, "%s\n", qPrintable(whyNot));
            std::exit(1);
        });
    if (!lock)
        return 1;
    while (!lock->IsHeld())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    std::puts("held");
    std::fflush(stdout);
    for (;;)
        ::pause();
}
