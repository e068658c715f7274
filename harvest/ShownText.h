#pragma once

#include <QCoreApplication>
#include <QString>

#include <utility>

namespace daypaper::harvest {

// A text the harvest shows the user: one of the program's own texts, marked for the
// translation tools with QT_TRANSLATE_NOOP("daypaper", ...), followed by a value from
// outside (an address, a file name, a date) that is never translated.
struct ShownText {
    ShownText(const char* ownText = "", QString outsideValue = {})
        : own(ownText), value(std::move(outsideValue)) {}

    const char* own;
    QString value;

    // As the program states it, whatever the user's language: what the log says.
    QString original() const { return QString::fromUtf8(own) + value; }
    // In the user's language, for the window.
    QString translated() const { return QCoreApplication::translate("daypaper", own) + value; }
};

}  // namespace daypaper::harvest
