#pragma once

#include "catalog/DataSource.h"
#include "catalog/Dataset.h"
#include "catalog/SqlWaitSignal.h"
#include "catalog/SqliteConnection.h"

#include <QObject>

namespace daypaper::catalog {

// The data module (DataModule2): the catalog connection, the one shared query, its data
// source and the SQL wait, with the catalog operations run through that query. Every
// operation runs on the user interface thread; workers reach it through the hand-off.
class CatalogModule : public QObject {
    Q_OBJECT
public:
    explicit CatalogModule(QString database = QStringLiteral("image.db"), QObject* parent = nullptr);
    ~CatalogModule() override;

    void recentList();
    void fullList();
    void newestFirstList();
    // The rows whose address equals url exactly, newest first, at most 50; their count.
    int imageLookup(const QString& url);

    // Reading the current row: empty text on an empty result set, an error on a
    // closed one.
    QString currentImage() const;
    QString currentSecondColumn() const;

    // The connection is declared first: destroyed last, after the query has let go of
    // its statement.
    SqliteConnection con1;      // the catalog file "image.db"
    SqlWaitSignal fdgxwtcrsr1;  // the SQL wait, for the wait pointer
    Dataset fdqry1;             // the one shared query: the grid's and the fields' rows
    DataSource ds1;             // what the bound fields read and write through

private:
    void runList(const QString& sql, const QStringList& parameters = {});
    QString currentText(int field) const;
};

}  // namespace daypaper::catalog
