#include "app/ServiceSetting.h"

#include <QDir>
#include <QSettings>
#include <QUrl>

namespace daypaper::app {

namespace {

QString settingsFile() {
    QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (configHome.isEmpty()) {
        configHome = QDir::homePath() + QStringLiteral("/.config");
    }
    return configHome + QStringLiteral("/daypaper/daypaper.conf");
}

}  // namespace

bool isServiceBaseAddress(const QString& address) {
    const QUrl url(address, QUrl::StrictMode);
    return url.isValid() &&
           (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) &&
           !url.host().isEmpty() && url.userInfo().isEmpty() && !url.hasQuery() && !url.hasFragment() &&
           !address.endsWith(u'/');
}

QString serviceBaseAddress(const QString& compiledIn) {
    const QSettings settings(settingsFile(), QSettings::IniFormat);
    const QVariant value = settings.value(QStringLiteral("service/address"));
    if (!value.isValid()) {
        return compiledIn;
    }
    const QString address = value.toString().trimmed();
    if (!isServiceBaseAddress(address)) {
        qWarning(
            "%s: [service] address \"%s\" is not an http:// or https:// address without a final \"/\"; "
            "using %s",
            qPrintable(settings.fileName()), qPrintable(address), qPrintable(compiledIn));
        return compiledIn;
    }
    return address;
}

}  // namespace daypaper::app
