#pragma once

#include <QObject>
#include <QVariant>

namespace daypaper::catalog {

class Dataset;

// The data source through which bound controls read and change the current row
// of the shared query. Automatic edit is on: changing a field starts an edit.
class DataSource : public QObject {
    Q_OBJECT
public:
    explicit DataSource(Dataset& dataset, QObject* parent = nullptr);

    Dataset& dataset() const { return dataset_; }

    // The current row's value of a field named without regard to case; invalid when
    // the query is closed, has no such field or no current row.
    QVariant fieldValue(const QString& name) const;
    // Whether a bound control may change the field now.
    bool canModify(const QString& name) const;
    void setFieldValue(const QString& name, const QVariant& value);

private:
    Dataset& dataset_;
};

}  // namespace daypaper::catalog
