#pragma once

#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace daypaper::catalog {
class DataSource;
}

namespace daypaper::ui {

class FieldLink;

// A one-line edit bound to a field.
class DbEdit : public QLineEdit {
    Q_OBJECT
public:
    DbEdit(catalog::DataSource& source, const QString& field, QWidget* parent);

private:
    FieldLink* link_;
};

// A memo bound to a field: Enter inserts a line break, Tab moves on.
class DbMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    DbMemo(catalog::DataSource& source, const QString& field, QWidget* parent);

    // Shows text without changing the row; the next row change shows the field again.
    void showDisplayText(const QString& text);

private:
    FieldLink* link_;
};

// A date-only editor with a drop-down calendar, bound to a "yyyy-mm-dd" text field.
// Shows nothing while there is no row or the text is not such a date.
class DbDateEdit : public QDateEdit {
    Q_OBJECT
public:
    DbDateEdit(catalog::DataSource& source, const QString& field, QWidget* parent);

protected:
    // Tab leaves the editor instead of stepping through its sections.
    bool focusNextPrevChild(bool next) override { return QWidget::focusNextPrevChild(next); }

private:
    FieldLink* link_;
};

}  // namespace daypaper::ui
