/*
 * Finds the service's base address in the settings file and falls back to the caller's address,
 * silently when the key is not set and with a warning when its value fails isServiceBaseAddress.
 */
#include "app/ServiceSetting.h"

#include "platform/ConfigFolder.h"

#include <QSettings>
#include <QUrl>

namespace daypaper::app {

bool isServiceBaseAddress(const QString& address) {
    const QUrl url(address, QUrl::StrictMode);
    return url.isValid() &&
           (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) &&
           !url.host().isEmpty() && url.userInfo().isEmpty() && !url.hasQuery() && !url.hasFragment() &&
           !address.endsWith(u'/');
}

QString serviceBaseAddress(const QString& compiledIn) {
    const QSettings settings(platform::configFolder() + QStringLiteral("/daypaper.conf"),
                             QSettings::IniFormat);
    const QVariant value = settings.value(QStringLiteral("service/address"));
    // An invalid QVariant means the key is not set; a key set to nothing is valid, so it goes on
    // to the check, fails it and is warned about.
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
