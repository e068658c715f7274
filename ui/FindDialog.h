#pragma once

#include <QDialog>

class QLineEdit;

namespace daypaper::ui {

class CatalogGrid;

// The grid's find dialog: a text and "Find next", which makes the next row that
// shows the text current.
class FindDialog : public QDialog {
    Q_OBJECT
public:
    explicit FindDialog(CatalogGrid* grid);

    QLineEdit* text = nullptr;
    void findNext();

private:
    CatalogGrid* grid_;
};

}  // namespace daypaper::ui
