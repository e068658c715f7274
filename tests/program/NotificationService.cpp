// A stand-in for the desktop's notification service on a private session bus: takes
// the service's name, runs the command it is given and ends with that command's exit
// code. Each notification it receives becomes one line of JSON in the record file.
//   notification_service RECORD [--markup] -- COMMAND ARGUMENTS...
// With --markup it says that it reads body markup.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QVariantMap>

#include <cstdio>

class NotificationService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    NotificationService(QString record, bool markup) : record_(std::move(record)), markup_(markup) {}

public Q_SLOTS:
    QStringList GetCapabilities() {
        QStringList capabilities{QStringLiteral("body"), QStringLiteral("body-images")};
        if (markup_) capabilities << QStringLiteral("body-markup");
        return capabilities;
    }
    uint Notify(const QString& application, uint replaces, const QString& icon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints, int timeout) {
        QJsonObject line{{"application", application},
                         {"replaces", int(replaces)},
                         {"icon", icon},
                         {"summary", summary},
                         {"body", body},
                         {"actions", QJsonValue::fromVariant(actions)},
                         {"hints", QJsonObject::fromVariantMap(hints)},
                         {"timeout", timeout}};
        QFile file(record_);
        if (file.open(QIODevice::Append)) {
            file.write(QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n');
        }
        return ++sent_;
    }

private:
    QString record_;
    bool markup_;
    uint sent_ = 0;
};

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QStringList arguments = application.arguments().mid(1);
    const QString record = arguments.takeFirst();
    const bool markup = arguments.first() == QLatin1String("--markup");
    arguments = arguments.mid(arguments.indexOf(QStringLiteral("--")) + 1);

    NotificationService service(record, markup);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &service,
                            QDBusConnection::ExportAllSlots) ||
        !bus.registerService(QStringLiteral("org.freedesktop.Notifications"))) {
        std::fprintf(stderr, "cannot serve notifications: %s\n", qPrintable(bus.lastError().message()));
        return 125;
    }
    QProcess command;
    command.setProcessChannelMode(QProcess::ForwardedChannels);
    QObject::connect(&command, &QProcess::finished, &application,
                     [&](int exitCode) { QCoreApplication::exit(exitCode); });
    QObject::connect(&command, &QProcess::errorOccurred, &application, [&](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) QCoreApplication::exit(126);
    });
    command.start(arguments.takeFirst(), arguments);
    return QCoreApplication::exec();
}

#include "NotificationService.moc"
