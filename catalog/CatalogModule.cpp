/*
 * Lists and look-ups all go through runList, which settles an edit under way, replaces the shared
 * query's rows and leaves them for the grid and the current-row readers. The address check, the
 * adding of an earlier day and the reading of all pictures instead build a local statement on the
 * same connection, so the shared query keeps its rows, current row and edit. Each of these opens
 * the connection first, since no list may have run yet.
 */
#include "catalog/CatalogModule.h"

#include "catalog/CatalogStatements.h"
#include "catalog/Log.h"
#include "catalog/PictureAddress.h"
#include "catalog/SqliteStatement.h"
#include "platform/Error.h"
#include "platform/LogText.h"

#include <sqlite3.h>

namespace daypaper::catalog {

CatalogModule::CatalogModule(QString database, QObject* parent)
    : QObject(parent),
      connection(std::move(database)),
      sharedQuery(connection, &sqlWait),
      dataSource(sharedQuery) {}

CatalogModule::~CatalogModule() = default;

// Nothing is returned both when no edit was under way and when the post succeeded. A failed post
// leaves the dataset in edit state, so cancel is what brings it back to browsing.
std::optional<QString> CatalogModule::savePendingEdit() {
    if (sharedQuery.state() != Dataset::State::Edit) {
        return std::nullopt;
    }
    try {
        sharedQuery.post();
        return std::nullopt;
    } catch (...) {
        const QString reason = currentErrorReason();
        qCWarning(lcCatalog).noquote() << "edit not saved:" << platform::logText(reason);
        sharedQuery.cancel();
        return reason;
    }
}

// The edit is settled before close, which would discard it unposted. A failed save is signalled
// but does not stop the list; a failed open is logged and rethrown, with the shared query left
// closed.
void CatalogModule::runList(const QString& sql, const QStringList& parameters) {
    if (const auto failure = savePendingEdit()) {
        Q_EMIT editNotSaved(*failure);
    }
    sharedQuery.close();
    sharedQuery.setSql(sql);
    try {
        sharedQuery.open(parameters);
    } catch (...) {
        qCWarning(lcCatalog).noquote()
            << "list failed:" << sql.simplified() + u':' << platform::logText(currentErrorReason());
        throw;
    }
}

void CatalogModule::recentList() { runList(statements::kRecentList); }

void CatalogModule::fullList() { runList(statements::kFullList); }

void CatalogModule::newestFirstList() { runList(statements::kNewestFirstList); }

// The count is of rows fetched, and the first fetch takes 50, the same as the statement's limit:
// 60 matching rows give 50. The matches replace whatever list was shown.
int CatalogModule::imageLookup(const QString& url) {
    runList(statements::kImageLookup, {url});
    return sharedQuery.rowCount();
}

QList<CataloguedPicture> CatalogModule::cataloguedPictures() {
    connection.open();
    SqliteStatement statement(connection,
                              QStringLiteral("select image, date from image where image is not null"));
    QList<CataloguedPicture> pictures;
    while (statement.step()) {
        pictures.append({statement.value(0).toString(), statement.value(1).toString()});
    }
    return pictures;
}

namespace {

// url and the same picture's address under the other scheme (url again without one).
QList<QVariant> addressForms(const QString& url) {
    // Both placeholders of "in (?, ?)" need a value, so an address without another form is given
    // twice.
    const QString other = otherSchemeAddress(url);
    return {url, other.isEmpty() ? url : other};
}

void bindAll(SqliteStatement& statement, const QList<QVariant>& values) {
    for (int i = 0; i < values.size(); ++i) {
        statement.bind(i + 1, values[i]);
    }
}

}  // namespace

bool CatalogModule::isCatalogued(const QString& url) {
    connection.open();
    SqliteStatement statement(connection,
                              QStringLiteral("select 1 from image where image in (?, ?) limit 1"));
    bindAll(statement, addressForms(url));
    return statement.step();
}

bool CatalogModule::addEarlierDay(const QString& url, const QString& caption, const QString& explain,
                                  const QDate& day) {
    connection.open();
    SqliteStatement statement(
        connection, QStringLiteral("insert into image (image, caption, explain, date) select ?, ?, ?, ? "
                                   "where not exists (select 1 from image where image in (?, ?))"));
    // Parameters 1 to 4 fill the new row; 5 and 6 are the two addresses of the existence test.
    bindAll(statement, QList<QVariant>{url, caption, explain, day.toString(QStringLiteral("yyyy-MM-dd"))} +
                           addressForms(url));
    statement.execute();
    // An insert that selects no row still succeeds, so the change count tells the cases apart: 1
    // when added, 0 when already there. It must be read before another write on this connection.
    return sqlite3_changes(connection.handle()) > 0;
}

// The checks run in this order on purpose of their results: closed throws, no current row gives
// empty text even for field -1, and then an unknown field throws. Text typed but not yet posted is
// what is returned.
QString CatalogModule::currentText(int field) const {
    if (!sharedQuery.isOpen()) {
        throw Error(QStringLiteral("fdqry1: Cannot perform this operation on a closed dataset"));
    }
    if (sharedQuery.currentRow() < 0) {
        return {};
    }
    if (field < 0 || field >= sharedQuery.fieldCount()) {
        throw Error(QStringLiteral("fdqry1: Field not found"));
    }
    return sharedQuery.value(sharedQuery.currentRow(), field).toString();
}

QString CatalogModule::currentImage() const {
    return currentText(sharedQuery.fieldIndex(QStringLiteral("image")));
}

// The lists select *, so field 1 is whichever column the table has second.
QString CatalogModule::currentSecondColumn() const { return currentText(1); }

}  // namespace daypaper::catalog
