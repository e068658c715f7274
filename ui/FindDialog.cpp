/*
 * Builds the find dialog and passes its text to the grid, which does the searching and moves the
 * current row. The dialog stays open after a search, so pressing the button again goes on from the
 * row just found.
 */
#include "ui/FindDialog.h"

#include "platform/ProgramFile.h"
#include "ui/CatalogGrid.h"
#include "ui/ErrorBox.h"
#include "ui/MessageBoxes.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

namespace daypaper::ui {

FindDialog::FindDialog(CatalogGrid* grid) : QDialog(grid), grid_(grid) {
    setWindowTitle(QStringLiteral("Find"));
    text = new QLineEdit(this);
    auto* buttons = new QDialogButtonBox(this);
    // ActionRole keeps a click from accepting or rejecting the dialog.
    QPushButton* next = buttons->addButton(QStringLiteral("Find next"), QDialogButtonBox::ActionRole);
    // As the default button it also answers Enter in the text field.
    next->setDefault(true);
    // The standard Close button has the reject role, so it arrives as rejected below.
    buttons->addButton(QDialogButtonBox::Close);
    connect(next, &QPushButton::clicked, this, [this] { guarded([this] { findNext(); }); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    auto* layout = new QFormLayout(this);
    layout->addRow(QStringLiteral("Text:"), text);
    layout->addRow(buttons);
}

// An empty text does nothing, without a message.
void FindDialog::findNext() {
    if (!text->text().isEmpty() && !grid_->findNext(text->text())) {
        showMessageBox({platform::applicationTitle(platform::programFilePath()),
                        QStringLiteral("'%1' not found").arg(text->text()), QMessageBox::Information,
                        QMessageBox::Ok});
    }
}

}  // namespace daypaper::ui
