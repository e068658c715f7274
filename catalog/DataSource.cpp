/*
 * Passes reads and changes of named fields to the dataset's current row, finding the field's index
 * afresh on each call.
 */
#include "catalog/DataSource.h"

#include "catalog/Dataset.h"
#include "platform/Error.h"

namespace daypaper::catalog {

DataSource::DataSource(Dataset& dataset, QObject* parent) : QObject(parent), dataset_(dataset) {}

QVariant DataSource::fieldValue(const QString& name) const {
    return dataset_.value(dataset_.currentRow(), dataset_.fieldIndex(name));
}

bool DataSource::canModify(const QString& name) const {
    return dataset_.currentRow() >= 0 && dataset_.fieldIndex(name) >= 0;
}

// An unknown name throws before an edit starts. The first change starts the edit; later ones join
// the same buffer until it is posted or cancelled.
void DataSource::setFieldValue(const QString& name, const QVariant& value) {
    const int field = dataset_.fieldIndex(name);
    if (field < 0) {
        throw Error(QStringLiteral("Field '%1' not found").arg(name));
    }
    if (dataset_.state() == Dataset::State::Browse) {
        dataset_.edit();
    }
    dataset_.setValue(field, value);
}

}  // namespace daypaper::catalog
