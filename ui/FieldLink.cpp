/*
 * Carries values both ways between a control and a field, with two flags that break the loop:
 * showing_ drops change signals caused by a show, and writing_ drops refreshes caused by a write.
 */
#include "ui/FieldLink.h"

#include "catalog/DataSource.h"
#include "catalog/Dataset.h"
#include "ui/ErrorBox.h"

namespace daypaper::ui {

using catalog::Dataset;

FieldLink::FieldLink(catalog::DataSource& source, QString field, QObject* control, Show show)
    : QObject(control), source_(source), field_(std::move(field)), show_(std::move(show)) {
    Dataset& dataset = source_.dataset();
    connect(&dataset, &Dataset::reset, this, &FieldLink::refresh);
    connect(&dataset, &Dataset::currentRowChanged, this, &FieldLink::refresh);
    connect(&dataset, &Dataset::rowChanged, this, &FieldLink::refresh);
    connect(&dataset, &Dataset::stateChanged, this, &FieldLink::refresh);
    refresh();
}

// Restores the earlier flag rather than false, so a nested call does not end the outer one's
// protection.
void FieldLink::display(const std::function<void()>& change) {
    const bool wasShowing = showing_;
    showing_ = true;
    change();
    showing_ = wasShowing;
}

void FieldLink::refresh() {
    if (writing_) {
        return;  // the control already shows what it is writing
    }
    display([this] { show_(source_.fieldValue(field_), source_.canModify(field_)); });
}

void FieldLink::write(const QVariant& value) {
    if (showing_) {
        return;
    }
    writing_ = true;
    guarded([&] { source_.setFieldValue(field_, value); });
    writing_ = false;
    // Catches up on the refreshes skipped during the write; after a failed one the control shows
    // what the data source holds.
    refresh();
}

}  // namespace daypaper::ui
