/*
 * Builds a separate top-level window, still owned by its parent, whose single label fills it edge
 * to edge.
 */
#include "ui/Unit3.h"

#include <QLabel>
#include <QVBoxLayout>

namespace daypaper::ui {

Tform3::Tform3(QWidget* owner) : QWidget(owner, Qt::Window) {
    setObjectName(QStringLiteral("form3"));
    setWindowTitle(QStringLiteral("图片显示窗口"));
    resize(505, 231);

    img1 = new QLabel(this);
    img1->setObjectName(QStringLiteral("img1"));
    // The picture stretches with the label, without keeping its proportions.
    img1->setScaledContents(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(img1);
}

}  // namespace daypaper::ui
