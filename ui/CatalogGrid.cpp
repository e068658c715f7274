/*
 * Shows a Dataset as a table with thumbnails, sorting by title clicks, searching and deleting. The
 * dataset owns the current row: a move in the grid is passed to it, and followDataset() brings the
 * selection back to whatever row it reports. Title clicks go through marker_, the sort shown in
 * the titles, and sorted_, the sort last applied; the two differ only while a Ctrl sort is pending
 * or being settled. Thumbnails are requested while cells are drawn, and a finished one redraws its
 * own cell if its picture is still in view.
 */
#include "ui/CatalogGrid.h"

#include "catalog/Dataset.h"
#include "harvest/FileNaming.h"
#include "harvest/ImageFolder.h"
#include "platform/ProgramFile.h"
#include "ui/DatasetModel.h"
#include "ui/ErrorBox.h"
#include "ui/FindDialog.h"
#include "ui/MessageBoxes.h"
#include "ui/ThumbnailSpaceDelegate.h"
#include "ui/TitleHeader.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>

namespace daypaper::ui {

using catalog::Dataset;

namespace {

constexpr int kCaptionColumn = 1;

}  // namespace

CatalogGrid::CatalogGrid(Dataset& dataset, QWidget* parent, Thumbnails::Maker make)
    : QTableView(parent),
      dataset_(dataset),
      model_(new DatasetModel(dataset,
                              {{QStringLiteral("Id"), {}},
                               {QStringLiteral("caption"), tr("标题")},
                               {QStringLiteral("explain"), tr("相关")}},
                              this)),
      thumbnails_(new Thumbnails([this](const QString& path, int row) { return showsPicture(path, row); },
                                 this, std::move(make))),
      imageFolder_(harvest::imageFolder()) {
    setHorizontalHeader(new TitleHeader(this));
    // Must come before the connection to selectionModel() below, because setModel() gives the view
    // a new selection model.
    setModel(model_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    // Tab and Shift+Tab move to the next control, as everywhere else in the window.
    setTabKeyNavigation(false);
    setShowGrid(true);

    QHeaderView* titles = horizontalHeader();
    titles->setDefaultAlignment(Qt::AlignCenter);
    titles->setSectionsClickable(true);
    titles->setSectionsMovable(true);
    titles->setSectionResizeMode(QHeaderView::Interactive);
    titles->setSortIndicatorShown(true);
    // Section -1 means that no title carries the sort arrow.
    titles->setSortIndicator(-1, Qt::AscendingOrder);
    const int widths[] = {40, 330, 80};
    for (int column = 0; column < 3; ++column) {
        titles->resizeSection(column, widths[column]);
    }
    connect(titles, &QHeaderView::sectionClicked, this, [this](int column) {
        guarded([&] { titleClicked(column, QGuiApplication::keyboardModifiers() & Qt::ControlModifier); });
    });
    // The caption column starts with the row's thumbnail, asked for only when the row is
    // drawn; the rows grow only as much as the thumbnail needs.
    model_->setDecoration(kCaptionColumn, [this](int row) -> QVariant {
        const QString path = picturePath(row);
        if (path.isEmpty()) return {};
        const QPixmap thumbnail = thumbnails_->thumbnail(path, row, devicePixelRatioF());
        // A null pixmap leaves the cell without a picture for now; the ready signal connected
        // below has the cell drawn again, and this function is then asked once more.
        return thumbnail.isNull() ? QVariant() : QVariant(thumbnail);
    });
    setItemDelegateForColumn(kCaptionColumn, new ThumbnailSpaceDelegate(Thumbnails::kShownSize, this));
    setIconSize(Thumbnails::kShownSize);
    verticalHeader()->setDefaultSectionSize(
        std::max(verticalHeader()->defaultSectionSize(), Thumbnails::kShownSize.height() + 4));
    // Only the cell is drawn again: the whole grid for each thumbnail would hold the user
    // interface thread for the whole screenful.
    connect(thumbnails_, &Thumbnails::ready, this, [this](const QString& path, int row) {
        // The rows may have been sorted, replaced or scrolled since the request, so the row number
        // alone does not prove that the picture still belongs there.
        if (showsPicture(path, row)) viewport()->update(visualRect(model_->index(row, kCaptionColumn)));
    });
    verticalHeader()->setFixedWidth(14);
    verticalHeader()->setSectionsClickable(false);
    verticalHeader()->setDefaultAlignment(Qt::AlignCenter);

    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                guarded([&] { dataset_.setCurrentRow(current.row()); });
                if (current.isValid() && current.row() != dataset_.currentRow()) {
                    // The move was refused (its pending edit could not be posted): back to the
                    // query's row, now and once the click or key that moved has been handled.
                    followDataset();
                    QMetaObject::invokeMethod(this, &CatalogGrid::followDataset, Qt::QueuedConnection);
                }
            });
    connect(&dataset_, &Dataset::currentRowChanged, this, &CatalogGrid::followDataset);
    // A new result set starts unsorted, and may have pictures stored since the last.
    connect(&dataset_, &Dataset::reset, this, [this] {
        thumbnails_->forgetMissing();
        marker_ = {};
        sorted_ = {};
        sortPending_ = false;
        showMarker();
    });
    qApp->installEventFilter(this);
}

CatalogGrid::~CatalogGrid() { qApp->removeEventFilter(this); }

// A plain click sorts at once. Ctrl clicks only move the marker, so several in a row cost a single
// sort, done by ctrlReleased() when the key comes up.
void CatalogGrid::titleClicked(int column, bool ctrl) {
    const SortMarker next = nextSortMarker(marker_, column, ctrl);
    if (ctrl) {
        marker_ = next;
        showMarker();
        sortPending_ = true;
        return;
    }
    // A plain click replaces a Ctrl sort still waiting, so the later key release must not sort
    // again.
    sortPending_ = false;
    applySort(next);
}

void CatalogGrid::ctrlReleased() {
    if (sortPending_) {
        // Cleared before sorting, so that a further release event, or one arriving after a failed
        // sort, does not start it again.
        sortPending_ = false;
        applySort(marker_);
    }
}

void CatalogGrid::followDataset() {
    const int row = dataset_.currentRow();
    if (row < 0) {
        setCurrentIndex({});
        return;
    }
    // Skipping a row that is already current and selected ends the round trip: selecting here
    // signals currentRowChanged, which sets the dataset's row, which can call this method again.
    if (row < model_->rowCount() &&
        (currentIndex().row() != row || !selectionModel()->isRowSelected(row, {}))) {
        // The user's column is kept; with no current cell the column is -1 and becomes 0.
        selectionModel()->setCurrentIndex(model_->index(row, std::max(currentIndex().column(), 0)),
                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
}

void CatalogGrid::showMarker() {
    if (marker_.direction == SortMarker::None) {
        horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
        return;
    }
    // The marker counts model columns while the dataset counts its own fields, so the column is
    // translated first. Whether the field holds text also affects the order that sortOrder()
    // picks.
    const int field = model_->field(marker_.column);
    horizontalHeader()->setSortIndicator(marker_.column,
                                         sortOrder(marker_.direction, dataset_.fieldIsText(field)));
}

void CatalogGrid::applySort(const SortMarker& marker) {
    try {
        if (marker.direction == SortMarker::None) {
            dataset_.unsortRows();
        } else {
            const int field = model_->field(marker.column);
            dataset_.sortRows(field, sortOrder(marker.direction, dataset_.fieldIsText(field)));
        }
    } catch (...) {
        // The rows keep their order (a pending edit could not be posted): so does the title.
        marker_ = sorted_;
        showMarker();
        throw;
    }
    marker_ = sorted_ = marker;
    showMarker();
}

// Only the last segment of the record's image value is used to find the file in the image folder.
// The drawing code takes an empty result as no picture.
QString CatalogGrid::picturePath(int row) const {
    const QString image = dataset_.value(row, dataset_.fieldIndex(QStringLiteral("image"))).toString();
    return harvest::storedPictureFile(imageFolder_, harvest::lastSegment(image));
}

bool CatalogGrid::showsPicture(const QString& path, int row) const {
    const int first = rowAt(0);
    const int below = rowAt(viewport()->height() - 1);
    // rowAt() gives -1 where no row lies. With three rows in a tall grid the bottom edge yields
    // -1, so the last visible row is 2; with no rows at all, first is -1 and the answer is false.
    const int last = below < 0 ? model_->rowCount() - 1 : below;
    return first >= 0 && row >= first && row <= last && picturePath(row) == path;
}

// Searches the displayed text of every column, ignoring case, from the row after the current one
// and round to the current row itself. With five rows and row 3 current the order is 4, 0, 1, 2,
// 3; with no current row it starts at 0. An empty grid never enters the loop, so there is no
// division by zero, and returns false.
bool CatalogGrid::findNext(const QString& text) {
    const int rows = model_->rowCount();
    for (int step = 1; step <= rows; ++step) {
        const int row = (std::max(dataset_.currentRow(), -1) + step) % rows;
        for (int column = 0; column < model_->columnCount(); ++column) {
            if (model_->index(row, column).data().toString().contains(text, Qt::CaseInsensitive)) {
                dataset_.setCurrentRow(row);
                scrollTo(model_->index(row, column));
                return true;
            }
        }
    }
    return false;
}

void CatalogGrid::openFindDialog() {
    auto* dialog = new FindDialog(this);
    // Each call makes a new dialog, which frees itself when closed; show() returns at once.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
}

void CatalogGrid::confirmDelete() {
    if (!dataset_.isOpen() || dataset_.currentRow() < 0) {
        return;
    }
    // While the box is open, handed-off work may replace the rows: only the record asked
    // about is deleted, and only while it is still the one shown as current.
    const QVariant asked = dataset_.currentId();
    const auto answer = showMessageBox({platform::applicationTitle(platform::programFilePath()),
                                        QStringLiteral("Delete record?"), QMessageBox::Question,
                                        QMessageBox::Ok | QMessageBox::Cancel});
    if (answer == QMessageBox::Ok && dataset_.isOpen() && dataset_.currentRow() >= 0 &&
        dataset_.currentId() == asked) {
        dataset_.deleteCurrent();
    }
}

void CatalogGrid::mouseReleaseEvent(QMouseEvent* event) {
    // Looked up before the base class handles the release, since that handling could scroll or
    // change the rows and put another cell under the pointer.
    const QModelIndex index = indexAt(event->position().toPoint());
    QTableView::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && index.isValid()) {
        Q_EMIT cellClicked(index);
    }
}

void CatalogGrid::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Find)) {
        guarded([this] { openFindDialog(); });
        return;
    }
    // The modifiers must be exactly Ctrl: Ctrl+Shift+Delete, for one, goes on to the table's own
    // handling.
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::ControlModifier) {
        guarded([this] { confirmDelete(); });
        return;
    }
    QTableView::keyPressEvent(event);
}

// Installed on the application, so the release of Ctrl is noticed even when another widget has the
// focus. The event is only observed, and the base class decides whether it goes further.
bool CatalogGrid::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyRelease && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Control) {
        guarded([this] { ctrlReleased(); });
    }
    return QTableView::eventFilter(watched, event);
}

void CatalogGrid::paintEvent(QPaintEvent* event) {
    QTableView::paintEvent(event);
    // The column lines go on below the last row down to the bottom of the grid.
    const int rows = model_->rowCount();
    // The bottom edge of the last row: one that starts at 60 and is 30 high gives 90. Without rows
    // the lines start at the top.
    const int top = rows > 0 ? rowViewportPosition(rows - 1) + rowHeight(rows - 1) : 0;
    if (top >= viewport()->height()) {
        return;
    }
    QPainter painter(viewport());
    // The style hint returns the colour as a packed integer, hence the cast to QRgb.
    painter.setPen(QColor(QRgb(style()->styleHint(QStyle::SH_Table_GridLineColor, nullptr, this))));
    for (int column = 0; column < model_->columnCount(); ++column) {
        // The last pixel inside the column, in line with the grid's own lines. At the starting
        // widths 40, 330 and 80, unscrolled, the lines stand at 39, 369 and 449.
        const int x = columnViewportPosition(column) + columnWidth(column) - 1;
        painter.drawLine(x, top, x, viewport()->height());
    }
}

}  // namespace daypaper::ui
