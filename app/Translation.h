#pragma once

#include <QLocale>

class QCoreApplication;

namespace daypaper::app {

// Installs the texts of the user's language in application: a translation of the
// program's own where there is one, else English; Chinese and the C locale keep the
// program's own texts. What the log says and the catalog stores never change.
void installTranslation(QCoreApplication& application, const QLocale& locale = QLocale::system());

}  // namespace daypaper::app
