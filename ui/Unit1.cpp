#include "ui/Unit1.h"

#include "app/HandOff.h"
#include "app/Worker.h"
#include "catalog/Unit2.h"
#include "harvest/HttpClient.h"
#include "ui/DatasetModel.h"
#include "ui/ErrorBox.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHeaderView>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace daypaper::ui {

namespace {

constexpr int kClientWidth = 491;
constexpr int kClientHeight = 497;
constexpr int kPanelHeight = 289;
constexpr int kExitTickMs = 1000;

}  // namespace

TForm1::TForm1(catalog::TDataModule2& dataModule, QWidget* parent)
    : QWidget(parent), idhtp1(std::make_shared<harvest::HttpClient>()), dataModule_(dataModule) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Form1"));
    resize(kClientWidth, kClientHeight);

    pnl1 = new QFrame(this);
    pnl1->setObjectName(QStringLiteral("pnl1"));
    pnl1->setFixedHeight(kPanelHeight);

    gridModel_ = new DatasetModel(dataModule_.fdqry1, this);
    dbgrdh1 = new QTableView(this);
    dbgrdh1->setObjectName(QStringLiteral("dbgrdh1"));
    dbgrdh1->setModel(gridModel_);
    dbgrdh1->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgrdh1->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgrdh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgrdh1->setWordWrap(false);
    connect(dbgrdh1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                guarded([&] { dataModule_.fdqry1.setCurrentRow(current.row()); });
            });
    connect(&dataModule_.fdqry1, &catalog::Dataset::currentRowChanged, this,
            &TForm1::followCurrentRow);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pnl1);
    layout->addWidget(dbgrdh1, 1);

    tmr1 = new QTimer(this);
    tmr1->setObjectName(QStringLiteral("tmr1"));
    tmr1->setInterval(kExitTickMs);
    connect(tmr1, &QTimer::timeout, this, [this] { guarded([this] { tmr1Timer(); }); });

    guarded([this] { FormCreate(); });
}

TForm1::~TForm1() = default;

void TForm1::followCurrentRow(int row) {
    if (dbgrdh1->currentIndex().row() != row) {
        dbgrdh1->setCurrentIndex(row < 0 ? QModelIndex() : gridModel_->index(row, 0));
    }
}

void TForm1::FormCreate() {
    // When the harvest worker cannot be made, the error leaves here and the list
    // worker is not started either.
    app::startWorker([this] { ziazaitup(); });
    app::startWorker([this] { DuQuShuJuKu(); });
}

void TForm1::btn2Click() {
    app::startWorker([this] { ziazaitup(); });
}

void TForm1::tmr1Timer() { QCoreApplication::quit(); }

void TForm1::armExitTimer() {
    if (!tmr1->isActive()) {
        tmr1->start();
    }
}

void TForm1::ziazaitup() {}

void TForm1::DuQuShuJuKu() {
    app::handOff([this] { dataModule_.recentList(); });
}

}  // namespace daypaper::ui
