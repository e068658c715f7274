/*
 * Builds the rows and pages of a settings form. addField lays out a field with its name, its
 * explanation and a hidden label for problems, and returns that label; showProblem later fills or
 * clears it, so the caller has to keep the label and the explanation's untranslated text. Once the
 * rows are in, scrolledPage takes the form and makes a page of it.
 */
#include "app/PreferencesForm.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpression>
#include <QScrollArea>
#include <QVBoxLayout>

namespace daypaper::app {

namespace {

QString translated(const char* source) { return QCoreApplication::translate("daypaper", source); }

}  // namespace

// The bracketed form goes first, as a whole: were "&" removed before it, "服务地址(&V)" would end as
// "服务地址(V)".
QString withoutMnemonic(QString name) {
    static const QRegularExpression bracketed(QStringLiteral("\\(&.\\)"));
    return name.remove(bracketed).remove(u'&').trimmed();
}

// The field needs its object name before this call, since the names of the two labels are made
// from it: "size" gives "sizeHelp" and "sizeProblem".
QLabel* addField(QFormLayout* form, QWidget* field, const char* name, const char* what, QWidget* unit) {
    auto* label = new QLabel(translated(name));
    label->setBuddy(field);
    field->setAccessibleName(withoutMnemonic(translated(name)));
    field->setAccessibleDescription(translated(what));
    auto* column = new QWidget;
    auto* lines = new QVBoxLayout(column);
    lines->setContentsMargins(0, 0, 0, 0);
    if (unit) {
        auto* row = new QHBoxLayout;
        row->addWidget(field, 1);
        row->addWidget(unit);
        lines->addLayout(row);
    } else {
        lines->addWidget(field);
    }
    // Ordinary text, wrapped: as readable as any other text of the program.
    auto* description = new QLabel(translated(what));
    description->setObjectName(field->objectName() + QStringLiteral("Help"));
    description->setWordWrap(true);
    lines->addWidget(description);
    auto* problem = new QLabel;
    problem->setObjectName(field->objectName() + QStringLiteral("Problem"));
    problem->setWordWrap(true);
    problem->setForegroundRole(QPalette::Text);
    problem->setAccessibleName(withoutMnemonic(translated(name)));
    problem->hide();
    lines->addWidget(problem);
    form->addRow(label, column);
    return problem;
}

// For problem "P" and explanation "W" the label shows "⚠ P" and the description becomes "P. W"; an
// empty problem hides the label and leaves "W" alone.
void showProblem(QWidget* field, QLabel* label, const QString& problem, const char* what) {
    label->setText(problem.isEmpty() ? QString() : QStringLiteral("⚠ ") + problem);
    label->setVisible(!problem.isEmpty());
    field->setAccessibleDescription(problem.isEmpty() ? translated(what)
                                                      : problem + QStringLiteral(". ") + translated(what));
}

QWidget* scrolledPage(QFormLayout* form) {
    // With no horizontal scroll bar, a row too wide for the page has to put its field below its
    // name, or part of it would be out of reach.
    form->setRowWrapPolicy(QFormLayout::WrapLongRows);
    auto* content = new QWidget;
    content->setLayout(form);
    auto* page = new QScrollArea;
    page->setWidget(content);
    page->setWidgetResizable(true);
    page->setFrameShape(QFrame::NoFrame);
    page->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return page;
}

}  // namespace daypaper::app
