/*
 * Reads a statement's rows in batches into memory and writes single rows back by their id. open
 * replaces the rows and fetchMore appends to them, while the statement stays alive between
 * batches. An edit works on a copy of the current row, which post writes to the database and then
 * puts in place of the old row, and which cancel throws away. The rows, their delivery numbers and
 * the set of held ids must change together, and signals around each change let the views follow.
 */
#include "catalog/Dataset.h"

#include "catalog/SqlWaitSignal.h"
#include "catalog/SqliteConnection.h"
#include "catalog/SqliteStatement.h"
#include "platform/Error.h"

#include <algorithm>
#include <numeric>

namespace daypaper::catalog {

namespace {

// An embedded quote is doubled, so a"b becomes "a""b" and stays one SQL identifier.
QString quoted(const QString& identifier) {
    return u'"' + QString(identifier).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

}  // namespace

Dataset::Dataset(SqliteConnection& connection, SqlWaitSignal* sqlWait, QObject* parent)
    : QObject(parent), connection_(connection), sqlWait_(sqlWait) {}

Dataset::~Dataset() = default;

void Dataset::close() {
    // Closing what is already closed sends no signals.
    if (state_ == State::Closed && !statement_) {
        return;
    }
    Q_EMIT aboutToReset();
    statement_.reset();
    exhausted_ = true;
    fields_.clear();
    rows_.clear();
    delivery_.clear();
    nextDelivery_ = 0;
    heldIds_.clear();
    sortField_ = -1;
    editBuffer_.clear();
    modified_.clear();
    endReset(-1, State::Closed);
}

// Fields and first rows are gathered in locals and shown once the fetch has succeeded. If
// something throws before that, the views keep the closed, empty state that close has already
// announced.
void Dataset::open(const QStringList& textParameters) {
    close();
    SqlWaitSignal::Scope wait(sqlWait_);
    auto statement = prepare(textParameters);
    std::vector<Field> fields;
    for (int c = 0; c < statement->columnCount(); ++c) {
        fields.push_back({statement->columnName(c), statement->originTable(c), statement->originColumn(c),
                          statement->declaredType(c)});
    }
    // fetch steps statement_, so the statement has to be stored before the first rows are read,
    // and dropped again if that fails.
    statement_ = std::move(statement);
    exhausted_ = false;
    std::vector<Row> first;
    try {
        first = fetch(kFetchSize);
    } catch (...) {
        statement_.reset();
        exhausted_ = true;
        throw;
    }
    Q_EMIT aboutToReset();
    fields_ = std::move(fields);
    rows_ = std::move(first);
    delivery_.resize(rows_.size());
    std::iota(delivery_.begin(), delivery_.end(), 0);
    // Fifty first rows are numbered 0 to 49, and the next row fetched gets 50.
    nextDelivery_ = int(rows_.size());
    if (const int id = idFieldIfAny(); id >= 0) {
        for (const Row& row : rows_) {
            heldIds_.insert(row[std::size_t(id)].toLongLong());
        }
    }
    endReset(rows_.empty() ? -1 : 0, State::Browse);
}

// Row and state are both set before the first signal, so a slot that asks the dataset sees the
// finished result. Unlike setState, this signals the state even when it is unchanged.
void Dataset::endReset(int current, State state) {
    current_ = current;
    state_ = state;
    Q_EMIT reset();
    Q_EMIT stateChanged(state_);
    Q_EMIT currentRowChanged(current_);
}

void Dataset::execute(const QStringList& textParameters) {
    close();
    SqlWaitSignal::Scope wait(sqlWait_);
    // The statement is a temporary, gone at the end of this line, and never becomes statement_.
    prepare(textParameters)->execute();
}

std::unique_ptr<SqliteStatement> Dataset::prepare(const QStringList& textParameters) {
    connection_.open();
    auto statement = std::make_unique<SqliteStatement>(connection_, sql_);
    for (qsizetype i = 0; i < textParameters.size(); ++i) {
        statement->bind(int(i) + 1, textParameters[i]);
    }
    return statement;
}

// The end is noticed when a step gives no row: with exactly 50 rows the first batch is full, more
// still seems available, and the next batch comes back empty. The exhausted_ test matters because
// SQLite starts a finished query over when it is stepped again.
std::vector<Dataset::Row> Dataset::fetch(int count) {
    std::vector<Row> rows;
    while (int(rows.size()) < count && !exhausted_) {
        if (!statement_->step()) {
            exhausted_ = true;
            break;
        }
        Row row(std::size_t(statement_->columnCount()));
        for (std::size_t c = 0; c < row.size(); ++c) {
            row[c] = statement_->value(int(c));
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

bool Dataset::canFetchMore() const { return state_ != State::Closed && !exhausted_; }

void Dataset::fetchMore() {
    if (!canFetchMore()) {
        return;
    }
    std::vector<Row> more;
    {
        SqlWaitSignal::Scope wait(sqlWait_);
        more = fetch(kFetchSize);
    }
    appendFetched(std::move(more));
    // A new batch arrives in statement order, so an active sort is applied again over old and new
    // rows together.
    if (sortField_ >= 0) {
        applyOrder();
    }
    // Deleting all rows held leaves no current row; the first one fetched afterwards takes its
    // place.
    if (current_ < 0 && !rows_.empty()) {
        current_ = 0;
        Q_EMIT currentRowChanged(current_);
    }
}

void Dataset::appendFetched(std::vector<Row> more) {
    const int id = idFieldIfAny();
    if (id >= 0) {
        // Rows are compared by id with those held; a result set without an id column keeps all of
        // them.
        std::erase_if(more,
                      [&](const Row& row) { return heldIds_.contains(row[std::size_t(id)].toLongLong()); });
    }
    if (more.empty()) {
        return;
    }
    const int first = rowCount();
    // The range is inclusive: 50 rows held and 50 new ones give 50 to 99. An empty batch has
    // returned above, as it would have no valid range.
    Q_EMIT rowsAboutToBeAppended(first, first + int(more.size()) - 1);
    for (auto& row : more) {
        if (id >= 0) {
            heldIds_.insert(row[std::size_t(id)].toLongLong());
        }
        delivery_.push_back(nextDelivery_++);
        rows_.push_back(std::move(row));
    }
    Q_EMIT rowsAppended();
}

QString Dataset::fieldName(int field) const {
    return field >= 0 && field < fieldCount() ? fields_[std::size_t(field)].name : QString();
}

int Dataset::fieldIndex(const QString& name) const {
    for (int i = 0; i < fieldCount(); ++i) {
        if (fields_[std::size_t(i)].name.compare(name, Qt::CaseInsensitive) == 0) {
            return i;
        }
    }
    return -1;
}

// Choosing the row that is already current returns before the post, so its edit goes on.
void Dataset::setCurrentRow(int row) {
    if (state_ == State::Closed || row < 0 || row >= rowCount() || row == current_) {
        return;
    }
    if (state_ == State::Edit) {
        post();
    }
    current_ = row;
    Q_EMIT currentRowChanged(current_);
}

QVariant Dataset::value(int row, int field) const {
    if (row < 0 || row >= rowCount() || field < 0 || field >= fieldCount()) {
        return {};
    }
    if (state_ == State::Edit && row == current_) {
        return editBuffer_[std::size_t(field)];
    }
    return rows_[std::size_t(row)][std::size_t(field)];
}

void Dataset::requireCurrentRow(const char* what) const {
    if (state_ == State::Closed) {
        throw Error(QStringLiteral("Cannot %1: the dataset is closed").arg(QLatin1String(what)));
    }
    if (current_ < 0) {
        throw Error(QStringLiteral("Cannot %1: the dataset is empty").arg(QLatin1String(what)));
    }
}

// rows_ keeps the stored values during the edit: cancel falls back on them, and post needs the old
// id.
void Dataset::edit() {
    if (state_ == State::Edit) {
        return;
    }
    requireCurrentRow("edit");
    editBuffer_ = rows_[std::size_t(current_)];
    modified_.assign(editBuffer_.size(), false);
    setState(State::Edit);
}

void Dataset::setValue(int field, const QVariant& value) {
    if (state_ != State::Edit) {
        throw Error(QStringLiteral("Dataset not in edit mode"));
    }
    if (field < 0 || field >= fieldCount()) {
        throw Error(QStringLiteral("Field index out of range"));
    }
    auto& cell = editBuffer_[std::size_t(field)];
    // Variants holding 5 and 5.0 compare equal, so the type is compared too and a change of type
    // alone still counts as a change.
    if (cell == value && cell.typeId() == value.typeId()) {
        return;
    }
    cell = value;
    modified_[std::size_t(field)] = true;
    Q_EMIT rowChanged(current_);
}

// The column is recognised by its origin in a table, not by its shown name: an aliased id is
// found, an expression named id is not.
int Dataset::idFieldIfAny() const {
    for (int i = 0; i < fieldCount(); ++i) {
        const auto& field = fields_[std::size_t(i)];
        if (!field.originTable.isEmpty() &&
            field.originColumn.compare(QLatin1String("id"), Qt::CaseInsensitive) == 0) {
            return i;
        }
    }
    return -1;
}

int Dataset::idField() const {
    const int id = idFieldIfAny();
    if (id < 0) {
        throw Error(QStringLiteral("The result set has no id column to write back by"));
    }
    return id;
}

QVariant Dataset::currentId() const {
    const int id = idFieldIfAny();
    return id >= 0 && current_ >= 0 ? rows_[std::size_t(current_)][std::size_t(id)] : QVariant();
}

// The table that owns the id column is the one written to; changed fields from other tables are
// left out of the update.
QString Dataset::writeTable() const { return fields_[std::size_t(idField())].originTable; }

// With caption and date changed this runs UPDATE "image" SET "caption" = ?, "date" = ? WHERE "id"
// = ?, the id being parameter 3. If it throws, the dataset is still in edit state with the buffer
// intact, and the caller decides whether to cancel.
void Dataset::post() {
    if (state_ != State::Edit) {
        return;
    }
    const QString table = writeTable();
    QStringList assignments;
    std::vector<int> changed;
    for (int i = 0; i < fieldCount(); ++i) {
        const auto& field = fields_[std::size_t(i)];
        if (modified_[std::size_t(i)] && field.originTable == table) {
            changed.push_back(i);
            assignments << quoted(field.originColumn) + QStringLiteral(" = ?");
        }
    }
    if (!changed.empty()) {
        const int id = idField();
        // One arg call fills all three markers in a single pass, so a marker-like text inside a
        // column name is not replaced.
        const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                                .arg(quoted(table), assignments.join(QStringLiteral(", ")),
                                     quoted(fields_[std::size_t(id)].originColumn));
        SqlWaitSignal::Scope wait(sqlWait_);
        SqliteStatement update(connection_, sql);
        int parameter = 1;
        for (int field : changed) {
            update.bind(parameter++, editBuffer_[std::size_t(field)]);
        }
        // The row is found by its stored id, since the id in the buffer may itself have been
        // edited.
        update.bind(parameter, rows_[std::size_t(current_)][std::size_t(id)]);
        update.execute();
        heldIds_.remove(rows_[std::size_t(current_)][std::size_t(id)].toLongLong());
        heldIds_.insert(editBuffer_[std::size_t(id)].toLongLong());
    }
    rows_[std::size_t(current_)] = std::move(editBuffer_);
    editBuffer_.clear();
    modified_.clear();
    setState(State::Browse);
    Q_EMIT rowChanged(current_);
}

void Dataset::cancel() {
    if (state_ != State::Edit) {
        return;
    }
    editBuffer_.clear();
    modified_.clear();
    setState(State::Browse);
    // Sent once the state is back to browsing, so that views reading the cell get the stored
    // value.
    Q_EMIT rowChanged(current_);
}

// An edit under way is dropped, not posted, as its row is going. The database row is deleted
// first: if that throws, the rows in memory are untouched.
void Dataset::deleteCurrent() {
    if (state_ == State::Closed || current_ < 0) {
        return;
    }
    cancel();
    const int id = idField();
    {
        SqlWaitSignal::Scope wait(sqlWait_);
        SqliteStatement remove(connection_,
                               QStringLiteral("DELETE FROM %1 WHERE %2 = ?")
                                   .arg(quoted(writeTable()), quoted(fields_[std::size_t(id)].originColumn)));
        remove.bind(1, rows_[std::size_t(current_)][std::size_t(id)]);
        remove.execute();
    }
    heldIds_.remove(rows_[std::size_t(current_)][std::size_t(id)].toLongLong());
    const int row = current_;
    Q_EMIT rowAboutToBeRemoved(row);
    rows_.erase(rows_.begin() + row);
    delivery_.erase(delivery_.begin() + row);
    Q_EMIT rowRemoved();
    // The index stays and so lands on the following record; at the end it moves back. Of 5 rows,
    // deleting row 1 leaves 1 current, deleting row 4 gives 3, and deleting a sole row gives -1.
    current_ = std::min(row, rowCount() - 1);
    Q_EMIT currentRowChanged(current_);
}

bool Dataset::fieldIsText(int field) const {
    if (field < 0 || field >= fieldCount()) {
        return false;
    }
    // The engine's affinity rules: INT means integer, CHAR/CLOB/TEXT mean text.
    const QString type = fields_[std::size_t(field)].declaredType.toUpper();
    // INT is tested first because it wins in SQLite when a type name matches both kinds.
    if (type.contains(QLatin1String("INT"))) return false;
    if (type.contains(QLatin1String("CHAR")) || type.contains(QLatin1String("CLOB")) ||
        type.contains(QLatin1String("TEXT"))) {
        return true;
    }
    // A type such as DATE matches none of these names, so the first fetched cell that is not null
    // decides; with no such cell the field counts as not text.
    for (const Row& row : rows_) {
        const QVariant& cell = row[std::size_t(field)];
        if (cell.isValid()) return cell.typeId() == QMetaType::QString;
    }
    return false;
}

void Dataset::setState(State state) {
    if (state_ != state) {
        state_ = state;
        Q_EMIT stateChanged(state_);
    }
}

}  // namespace daypaper::catalog
