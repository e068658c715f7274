#pragma once

#include "ui/SortMarkers.h"
#include "ui/Thumbnails.h"

#include <QTableView>

namespace daypaper::catalog {
class Dataset;
}

namespace daypaper::ui {

class DatasetModel;

// The catalog grid: the Id, caption and explain columns of the shared query, whole-row
// selection kept in step with the query's current row, title-click sorting in memory,
// Ctrl+F to find a text, Ctrl+Delete to delete the current row after a confirmation,
// cellClicked for a left click released over a data cell, and before each caption a
// thumbnail of the row's stored picture.
class CatalogGrid : public QTableView {
    Q_OBJECT
public:
    // make makes the thumbnails; by default from the shared thumbnail cache.
    CatalogGrid(catalog::Dataset& dataset, QWidget* parent, Thumbnails::Maker make = {});
    ~CatalogGrid() override;

    const SortMarker& sortMarker() const { return marker_; }
    const Thumbnails& thumbnails() const { return *thumbnails_; }

    // A title click; with ctrl the rows are reordered only when Ctrl is released.
    void titleClicked(int column, bool ctrl);
    void ctrlReleased();

    // Makes the next row (after the current one, wrapping) that shows text current;
    // false when no row does.
    bool findNext(const QString& text);
    void openFindDialog();
    // Asks "Delete record?" and deletes the current row on OK; nothing on an empty grid.
    void confirmDelete();

Q_SIGNALS:
    void cellClicked(const QModelIndex& index);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Reorders the rows for marker; the title shows marker only once that happened.
    void applySort(const SortMarker& marker);
    void showMarker();
    // Puts the current index and the selection on the query's current row.
    void followDataset();
    // Where the picture of row is stored; empty when its address names no file.
    QString picturePath(int row) const;
    // Whether row is in view and has the picture at path.
    bool showsPicture(const QString& path, int row) const;

    catalog::Dataset& dataset_;
    DatasetModel* model_;
    Thumbnails* thumbnails_;
    const QString imageFolder_;
    SortMarker marker_;
    SortMarker sorted_;  // the marker of the order the rows are in
    bool sortPending_ = false;
};

}  // namespace daypaper::ui
