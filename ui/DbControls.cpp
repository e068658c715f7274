/*
 * Binds three Qt editors to a field through a FieldLink each. The link calls the lambda given to
 * it to show a value, and the editor's change signal hands the user's input to the link's write().
 */
#include "ui/DbControls.h"

#include "ui/FieldLink.h"

namespace daypaper::ui {

namespace {

const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

}  // namespace

DbEdit::DbEdit(catalog::DataSource& source, const QString& field, QWidget* parent) : QLineEdit(parent) {
    // The link shows the field once while it is being constructed, before link_ is set, so this
    // lambda must not use link_.
    link_ = new FieldLink(source, field, this, [this](const QVariant& value, bool editable) {
        setReadOnly(!editable);
        const QString text = value.toString();
        // Setting equal text would still move the cursor and drop the undo history, at every
        // keystroke, since a write ends in a refresh.
        if (this->text() != text) {
            setText(text);
        }
    });
    connect(this, &QLineEdit::textEdited, link_, [this](const QString& text) { link_->write(text); });
}

DbMemo::DbMemo(catalog::DataSource& source, const QString& field, QWidget* parent) : QPlainTextEdit(parent) {
    setTabChangesFocus(true);
    link_ = new FieldLink(source, field, this, [this](const QVariant& value, bool editable) {
        setReadOnly(!editable);
        const QString text = value.toString();
        if (toPlainText() != text) {
            setPlainText(text);
        }
    });
    // Unlike textEdited, textChanged also fires for setPlainText; the link drops those calls while
    // it is showing.
    connect(this, &QPlainTextEdit::textChanged, link_, [this] { link_->write(toPlainText()); });
}

void DbMemo::showDisplayText(const QString& text) {
    link_->display([&] { setPlainText(text); });
}

DbDateEdit::DbDateEdit(catalog::DataSource& source, const QString& field, QWidget* parent)
    : QDateEdit(parent) {
    setCalendarPopup(true);
    setDisplayFormat(kDateFormat);
    // The lowest date stands for "no date" and is shown as a blank.
    setMinimumDate(QDate(100, 1, 1));
    setSpecialValueText(QStringLiteral(" "));
    // Comes after setMinimumDate because the first show already uses minimumDate() as the blank.
    link_ = new FieldLink(source, field, this, [this](const QVariant& value, bool editable) {
        setReadOnly(!editable);
        const QDate stored = QDate::fromString(value.toString(), kDateFormat);
        setDate(stored.isValid() ? stored : minimumDate());
    });
    connect(this, &QDateEdit::dateChanged, link_, [this](const QDate& date) {
        // The blank is never written, so showing a text that is no date does not replace it with
        // 0100-01-01.
        if (date != minimumDate()) {
            link_->write(date.toString(kDateFormat));
        }
    });
}

}  // namespace daypaper::ui
