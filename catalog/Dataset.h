#pragma once

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

namespace daypaper::catalog {

class SqliteConnection;
class SqliteStatement;
class SqlWaitSignal;

// The one shared query: a result set over one statement, fetched 50 rows at
// a time, with a current row that can be edited, posted back by id, or deleted.
// Lives on the user interface thread; its signals drive the grid and bound fields.
class Dataset : public QObject {
    Q_OBJECT
public:
    enum class State { Closed, Browse, Edit };
    static constexpr int kFetchSize = 50;

    Dataset(SqliteConnection& connection, SqlWaitSignal* sqlWait, QObject* parent = nullptr);
    ~Dataset() override;

    void setSql(const QString& sql) { sql_ = sql; }
    const QString& sql() const { return sql_; }

    // Discards an unposted edit and closes the result set, opens the connection if
    // needed, runs the statement with the text parameters bound in order, and fetches
    // the first rows. On failure the result set stays closed.
    void open(const QStringList& textParameters = {});
    // Discards an unposted edit and drops the result set.
    void close();
    // Runs a statement that returns no rows (an insert) with the text parameters
    // bound in order; the result set is closed first and stays closed.
    void execute(const QStringList& textParameters);

    State state() const { return state_; }
    bool isOpen() const { return state_ != State::Closed; }

    int fieldCount() const { return int(fields_.size()); }
    QString fieldName(int field) const;
    // Field names are matched without regard to letter case; -1 when absent.
    int fieldIndex(const QString& name) const;
    // Whether the field holds text (by its declared type), as opposed to numbers.
    bool fieldIsText(int field) const;

    // Rows fetched so far.
    int rowCount() const { return int(rows_.size()); }
    bool canFetchMore() const;
    void fetchMore();

    // -1 when there is no row.
    int currentRow() const { return current_; }
    // Posts a pending edit first; if the post fails, the current row stays.
    void setCurrentRow(int row);

    // A cell as shown: the edit buffer for the row being edited.
    QVariant value(int row, int field) const;

    void edit();
    // Changes a field of the current row; the dataset must be in edit state.
    void setValue(int field, const QVariant& value);
    // Writes the changed fields of the edited row back, by its id; no change, no write.
    void post();
    void cancel();
    // Deletes the current row by its id; nothing happens without a current row.
    void deleteCurrent();
    // The current row's id; invalid without a current row or an id column.
    QVariant currentId() const;

    // Reorders the rows fetched so far in memory, without a statement; rows fetched
    // later are put in the same order. The current row stays on its record. A pending
    // edit is posted first. The sort ends when the result set is replaced.
    void sortRows(int field, Qt::SortOrder order);
    // Back to the order in which the statement delivered the rows.
    void unsortRows();

Q_SIGNALS:
    void aboutToReset();
    void reset();
    void rowsAboutToBeAppended(int first, int last);
    void rowsAppended();
    void rowAboutToBeRemoved(int row);
    void rowRemoved();
    void rowChanged(int row);
    void aboutToReorder();
    // newRow[r] is where the row that stood at r stands now.
    void reordered(const std::vector<int>& newRow);
    void currentRowChanged(int row);
    void stateChanged(daypaper::catalog::Dataset::State state);

private:
    struct Field {
        QString name;
        QString originTable;
        QString originColumn;
        QString declaredType;
    };
    using Row = std::vector<QVariant>;

    // The statement sql_ on an open connection, with its parameters bound.
    std::unique_ptr<SqliteStatement> prepare(const QStringList& textParameters);
    std::vector<Row> fetch(int count);
    void applyOrder();
    int idField() const;
    // The id column, or -1 for a result set without one.
    int idFieldIfAny() const;
    // Adds rows fetched after the first ones, leaving out any already held: an edit
    // posted while the statement is read can make the engine deliver its row again.
    void appendFetched(std::vector<Row> rows);
    QString writeTable() const;
    void setState(State state);
    // Ends a replacement of the rows begun with aboutToReset: the new current row and
    // state, then the signals that tell the views.
    void endReset(int current, State state);
    void requireCurrentRow(const char* what) const;

    SqliteConnection& connection_;
    SqlWaitSignal* sqlWait_;
    QString sql_;
    std::unique_ptr<SqliteStatement> statement_;
    bool exhausted_ = true;
    std::vector<Field> fields_;
    std::vector<Row> rows_;
    // Each row's place in the statement's delivery, for returning to it; numbered by a
    // counter that only grows, so that no two rows share a place.
    std::vector<int> delivery_;
    int nextDelivery_ = 0;
    // The ids of the rows held, when the result set has an id column.
    QSet<qint64> heldIds_;
    int sortField_ = -1;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
    int current_ = -1;
    State state_ = State::Closed;
    Row editBuffer_;
    std::vector<bool> modified_;
};

}  // namespace daypaper::catalog
