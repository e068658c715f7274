#pragma once

#include "catalog/CataloguedPicture.h"
#include "catalog/DataSource.h"
#include "catalog/Dataset.h"
#include "catalog/SqlWaitSignal.h"
#include "catalog/SqliteConnection.h"

#include <QDate>
#include <QList>
#include <QObject>
#include <QStringList>

#include <optional>

namespace daypaper::catalog {

// The catalog module: the catalog connection, the one shared query, its data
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
    // The address and date of every row that has an address, read by a statement of
    // its own: the shared query and the grid stay as they are.
    QList<CataloguedPicture> cataloguedPictures();
    // Whether a row has the address url (under either of http and https, as
    // otherSchemeAddress), and the adding of an earlier day's row unless one has its
    // address so (true when added), each by statements of their own: the grid,
    // its current row and an edit being typed stay as they are while earlier days come.
    // The adding is one statement, so that two runs never add one day twice.
    bool isCatalogued(const QString& url);
    bool addEarlierDay(const QString& url, const QString& caption, const QString& explain, const QDate& day);

    // Posts an edit under way, so that what the user typed is not lost when the rows
    // are replaced or the window closes. A post that fails is logged and the edit
    // dropped; returns its reason then, else nothing.
    std::optional<QString> savePendingEdit();

    // Reading the current row: empty text on an empty result set, an error on a
    // closed one.
    QString currentImage() const;
    QString currentSecondColumn() const;

    // The connection is declared first: destroyed last, after the query has let go of
    // its statement.
    SqliteConnection connection;  // the catalog file "image.db"
    SqlWaitSignal sqlWait;        // the SQL wait, for the wait pointer
    Dataset sharedQuery;          // the one shared query: the grid's and the fields' rows
    DataSource dataSource;        // what the bound fields read and write through

Q_SIGNALS:
    // An edit under way could not be saved before the rows were replaced.
    void editNotSaved(const QString& reason);

private:
    void runList(const QString& sql, const QStringList& parameters = {});
    QString currentText(int field) const;
};

}  // namespace daypaper::catalog
