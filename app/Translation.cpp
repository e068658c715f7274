/*
 * Installs up to two translators, Qt's own first and then the program's, each a child of the
 * application and deleted at once if its texts fail to load.
 */
#include "app/Translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace daypaper::app {

void installTranslation(QCoreApplication& application, const QLocale& locale) {
    // Qt's own texts (OK, Cancel, the file chooser) in the user's language, Chinese too.
    auto* qt = new QTranslator(&application);
    if (qt->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(qt);
    } else {
        delete qt;
    }
    if (locale.language() == QLocale::Chinese || locale.language() == QLocale::C) {
        return;
    }
    auto* translator = new QTranslator(&application);
    const QString folder = QStringLiteral(":/i18n");
    // For de_DE this tries names such as daypaper_de_DE, then daypaper_de; daypaper_en is loaded
    // only when none is found.
    if (translator->load(locale, QStringLiteral("daypaper"), QStringLiteral("_"), folder) ||
        translator->load(QStringLiteral("daypaper_en"), folder)) {
        // Qt searches the translator installed last first, so these texts win over Qt's.
        QCoreApplication::installTranslator(translator);
    } else {
        delete translator;
    }
}

}  // namespace daypaper::app
