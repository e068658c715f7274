#include "app/Translation.h"

#include <QCoreApplication>
#include <QTranslator>

namespace daypaper::app {

void installTranslation(QCoreApplication& application, const QLocale& locale) {
    if (locale.language() == QLocale::Chinese || locale.language() == QLocale::C) {
        return;
    }
    auto* translator = new QTranslator(&application);
    const QString folder = QStringLiteral(":/i18n");
    if (translator->load(locale, QStringLiteral("daypaper"), QStringLiteral("_"), folder) ||
        translator->load(QStringLiteral("daypaper_en"), folder)) {
        QCoreApplication::installTranslator(translator);
    } else {
        delete translator;
    }
}

}  // namespace daypaper::app
