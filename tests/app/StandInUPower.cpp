// A stand-in UPower on a private bus (the address is the first argument): the OnBattery property,
// which SetOnBattery switches, announcing the change with PropertiesChanged as UPower does.
// Prints "ready" once it owns its name.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QObject>
#include <QVariantMap>

#include <cstdio>

// Publishes OnBattery as a read-only D-Bus property: clients read it through the standard
// Properties interface and learn of a change only from the signal that SetOnBattery sends.
class StandInUPower : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.UPower")
    Q_PROPERTY(bool OnBattery READ OnBattery)

public:
    // Keeps its own copy of the connection handle so that SetOnBattery can send its signal on the
    // bus this object is registered on.
    explicit StandInUPower(QDBusConnection bus) : m_bus(std::move(bus)) {}
    bool OnBattery() const { return m_onBattery; }

public slots:
    void SetOnBattery(bool onBattery)
    {
        // The value is stored before the signal goes out, so a client that reads the property on
        // hearing the signal sees the new value. The signal is sent even when the value did not
        // change.
        m_onBattery = onBattery;
        QDBusMessage changed = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/UPower"),
                                                          QStringLiteral("org.freedesktop.DBus.Properties"),
                                                          QStringLiteral("PropertiesChanged"));
        // PropertiesChanged takes the interface name, a map of the changed values and a list of
        // invalidated names, which is empty here.
        changed.setArguments({QStringLiteral("org.freedesktop.UPower"),
                              QVariantMap{{QStringLiteral("OnBattery"), onBattery}}, QStringList()});
        m_bus.send(changed);
    }

private:
    QDBusConnection m_bus;
    bool m_onBattery = false;
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    QDBusConnection bus = QDBusConnection::connectToBus(QString::fromLocal8Bit(argv[1]), QStringLiteral("bus"));
    StandInUPower upower(bus);
    if (!bus.registerObject(QStringLiteral("/org/freedesktop/UPower"), &upower,
                            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties) ||
        !bus.registerService(QStringLiteral("org.freedesktop.UPower"))) {
        std::fprintf(stderr, "stand-in UPower: %s\n", qPrintable(bus.lastError().message()));
        return 1;
    }
    std::puts("ready");
    std::fflush(stdout);
    return app.exec();
}

#include "StandInUPower.moc"
