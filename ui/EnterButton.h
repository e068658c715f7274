#pragma once

#include <QPushButton>

namespace daypaper::ui {

// A push button that Return and Enter press as well as Space while it has the focus:
// outside a dialog, Qt's buttons take Space only.
class EnterButton : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace daypaper::ui
