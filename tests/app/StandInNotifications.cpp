// A stand-in desktop notification server on a private bus (the address is the first argument):
// Notify records each notification as "app|summary|body|action keys and texts" and, given a folder
// as the second argument, draws it there as notification-N.png, a small window with its texts and
// action buttons. For tests: Recorded lists what was shown, Invoke emits ActionInvoked as a click
// on an action does. Prints "ready" once it owns its name.
#include <QApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QObject>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>
#include <QVariantMap>

#include <cstdio>

class StandInNotifications : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    explicit StandInNotifications(QString renderFolder) : m_renderFolder(std::move(renderFolder)) {}

public slots:
    uint Notify(const QString& app, uint, const QString&, const QString& summary, const QString& body,
                const QStringList& actions, const QVariantMap&, int)
    {
        m_recorded << app + '|' + summary + '|' + body + '|' + actions.join(',');
        if (!m_renderFolder.isEmpty())
            Render(summary, body, actions);
        return static_cast<uint>(m_recorded.size());
    }
    QStringList GetCapabilities() { return {QStringLiteral("actions"), QStringLiteral("body")}; }
    void CloseNotification(uint) {}

    QStringList Recorded() { return m_recorded; }
    void Invoke(uint id, const QString& action) { emit ActionInvoked(id, action); }

signals:
    void ActionInvoked(uint id, const QString& action_key);

private:
    // The notification as a desktop shows it: summary, body, then a button per action.
    void Render(const QString& summary, const QString& body, const QStringList& actions)
    {
        QFrame bubble;
        bubble.setFrameShape(QFrame::Box);
        auto* layout = new QVBoxLayout(&bubble);
        auto* title = new QLabel(QStringLiteral("<b>%1</b>").arg(summary.toHtmlEscaped()));
        layout->addWidget(title);
        layout->addWidget(new QLabel(body));
        auto* buttons = new QHBoxLayout;
        for (int i = 1; i < actions.size(); i += 2)
            buttons->addWidget(new QPushButton(actions[i]));
        buttons->addStretch(1);
        layout->addLayout(buttons);
        bubble.resize(360, 120);
        bubble.grab().save(QStringLiteral("%1/notification-%2.png").arg(m_renderFolder).arg(m_recorded.size()));
    }

    QString m_renderFolder;
    QStringList m_recorded;
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    QDBusConnection bus = QDBusConnection::connectToBus(QString::fromLocal8Bit(argv[1]), QStringLiteral("bus"));
    StandInNotifications server(argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString());
    if (!bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &server,
                            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals) ||
        !bus.registerService(QStringLiteral("org.freedesktop.Notifications"))) {
        std::fprintf(stderr, "stand-in notification server: %s\n", qPrintable(bus.lastError().message()));
        return 1;
    }
    std::puts("ready");
    std::fflush(stdout);
    return app.exec();
}

#include "StandInNotifications.moc"
