#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>

namespace daypaper::catalog {
class DataSource;
}

namespace daypaper::ui {

// Binds one control to one field of the data source's current row: shows the value
// whenever the row, its data or the result set changes, and hands what the user
// types to the data source (which starts an edit). Field names match without case.
class FieldLink : public QObject {
    Q_OBJECT
public:
    // show(value, editable): put value into the control; editable is false while the
    // query is closed or has no row.
    using Show = std::function<void(const QVariant& value, bool editable)>;

    FieldLink(catalog::DataSource& source, QString field, QObject* control, Show show);

    // The user changed the control. Ignored while the link itself is showing a value.
    void write(const QVariant& value);
    // Runs change with the link marked as showing, so the control's change signals
    // are not taken for typing.
    void display(const std::function<void()>& change);
    void refresh();

private:
    catalog::DataSource& source_;
    QString field_;
    Show show_;
    bool showing_ = false;
    bool writing_ = false;
};

}  // namespace daypaper::ui
