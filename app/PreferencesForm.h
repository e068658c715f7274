#pragma once

#include <QString>

class QFormLayout;
class QLabel;
class QWidget;

namespace daypaper::app {

// The pieces the Preferences dialog's pages are made of.

// A field's name without its mnemonic ("服务地址(&V)" -> "服务地址", "&Keep days" ->
// "Keep days"), as it is read out and named in a message.
QString withoutMnemonic(QString name);

// Adds field to form under its translated name, with unit after it (when given), the
// line saying what it does below, and below that the label its problems are shown in
// (hidden while there is none), which it returns. The field's name and what it does
// are what a screen reader reads.
QLabel* addField(QFormLayout* form, QWidget* field, const char* name, const char* what,
                 QWidget* unit = nullptr);

// Shows problem in the label addField gave for field (empty: none), and gives it to
// the field's description, so that a screen reader reads it with the field.
void showProblem(QWidget* field, QLabel* label, const QString& problem, const char* what);

// A page of the dialog: form in a scroll area, so that the dialog fits a small screen.
QWidget* scrolledPage(QFormLayout* form);

}  // namespace daypaper::app
