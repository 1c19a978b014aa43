// Takes a sleep lock from the logind on the bus at the first argument, says "held" and waits to
// be killed: the lock must go with the process.
#include "app/SleepLock.h"

#include <QCoreApplication>

#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    QString whyNot;
    const auto lock = vantrel::TSleepLock::Take(
        QDBusConnection::connectToBus(QString::fromLocal8Bit(argv[1]), QStringLiteral("bus")),
        QStringLiteral("Vantrel 正在转换 1 个文件"), whyNot);
    if (!lock) {
        std::fprintf(stderr, "%s\n", qPrintable(whyNot));
        return 1;
    }
    std::puts("held");
    std::fflush(stdout);
    for (;;)
        ::pause();
}
