/*
 * Builds the main window and joins the grid, the shared query and the background jobs. The
 * constructor first fills a shared context with the HTTP client, strings, address and host, then
 * builds the widgets, and starts the first workers last, through FormCreate. Each worker lambda
 * holds its own reference to the context, so those objects can outlast the window while a job
 * runs. Grid and query keep their current rows equal through a pair of signal connections.
 */
#include "ui/Unit1.h"

#include "app/Worker.h"
#include "catalog/CatalogEntrySave.h"
#include "catalog/Unit2.h"
#include "harvest/Download.h"
#include "harvest/HarvestRun.h"
#include "harvest/HttpClient.h"
#include "harvest/RunStrings.h"
#include "ui/DatasetModel.h"
#include "ui/ErrorBox.h"
#include "ui/Form1Host.h"

#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace daypaper::ui {

namespace {

constexpr int kClientWidth = 491;
constexpr int kClientHeight = 497;
constexpr int kPanelHeight = 289;
constexpr int kExitTickMs = 1000;

// The panel has no layout, so a label is placed by hand and has to be sized to its text here.
QLabel* label(QWidget* parent, const char* name, const QString& text, int left, int top) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->move(left, top);
    label->adjustSize();
    return label;
}

}  // namespace

TForm1::TForm1(catalog::TDataModule2& dataModule, std::shared_ptr<harvest::RunStrings> runStrings,
               QString serviceBaseAddress, QWidget* parent)
    : QWidget(parent),
      idhtp1(std::make_shared<harvest::HttpClient>()),
      dataModule_(dataModule),
      serviceBaseAddress_(std::move(serviceBaseAddress)) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Form1"));
    resize(kClientWidth, kClientHeight);

    context_ = std::make_shared<WorkerContext>();
    context_->http = idhtp1;
    // The parameter is empty after this move; later code reads the strings through context_.
    context_->strings = std::move(runStrings);
    context_->serviceBaseAddress = serviceBaseAddress_;
    // The context owns the host that receives this callback, so a strong pointer here could form a
    // cycle that is never freed. The weak one is locked at each call: once the context is gone
    // nothing starts, and a worker that does start keeps it alive.
    context_->host = std::make_shared<Form1Host>(
        this, [context = std::weak_ptr<WorkerContext>(context_)] {
            if (const auto shared = context.lock()) {
                app::startWorker([shared] { doal(*shared); });
            }
        });

    pnl1 = new QFrame(this);
    pnl1->setObjectName(QStringLiteral("pnl1"));
    pnl1->setFixedHeight(kPanelHeight);
    lbl1 = label(pnl1, "lbl1", QStringLiteral("lbl1"), 16, 12);
    lbl2 = label(pnl1, "lbl2", QStringLiteral("lbl2"), 16, 31);
    lbl9 = label(pnl1, "lbl9", QStringLiteral("lbl9"), 264, 258);
    dbmhexplain = new QPlainTextEdit(pnl1);
    dbmhexplain->setObjectName(QStringLiteral("dbmhexplain"));
    dbmhexplain->setGeometry(48, 111, 427, 109);
    btn1 = new QPushButton(QStringLiteral("保存到数据库"), pnl1);
    btn1->setObjectName(QStringLiteral("btn1"));
    btn1->setGeometry(16, 175, 85, 25);
    btn1->hide();

    gridModel_ = new DatasetModel(dataModule_.fdqry1, this);
    dbgrdh1 = new QTableView(this);
    dbgrdh1->setObjectName(QStringLiteral("dbgrdh1"));
    dbgrdh1->setModel(gridModel_);
    dbgrdh1->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgrdh1->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgrdh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgrdh1->setWordWrap(false);
    // setModel creates the selection model used here, so it has to come first.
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
    // The grid takes the height that the fixed panel leaves: at the initial size, 497 - 289 = 208
    // pixels.
    layout->addWidget(dbgrdh1, 1);

    tmr1 = new QTimer(this);
    tmr1->setObjectName(QStringLiteral("tmr1"));
    tmr1->setInterval(kExitTickMs);
    connect(tmr1, &QTimer::timeout, this, [this] { guarded([this] { tmr1Timer(); }); });

    // Comes last because the workers use the context, and its host was given this window, whose
    // widgets must exist by then.
    guarded([this] { FormCreate(); });
}

TForm1::~TForm1() = default;

// The row check ends the echo between grid and query: a click on row 3 sets the query to 3, the
// query reports 3, and the grid already stands there. A negative row clears the grid's current
// index.
void TForm1::followCurrentRow(int row) {
    if (dbgrdh1->currentIndex().row() != row) {
        dbgrdh1->setCurrentIndex(row < 0 ? QModelIndex() : gridModel_->index(row, 0));
    }
}

void TForm1::FormCreate() {
    // When the harvest worker cannot be made, the error leaves here and the list
    // worker is not started either.
    app::startWorker([context = context_] { ziazaitup(*context); });
    app::startWorker([context = context_] { DuQuShuJuKu(*context); });
}

void TForm1::btn1Click() {
    using harvest::RunStrings;
    // The accessors below share ownership of the strings, and each reads or writes at the moment
    // it is called.
    const auto strings = context_->strings;
    catalog::saveCatalogEntry(
        dataModule_,
        {.imageUrl = [strings] { return strings->get(RunStrings::ImageUrl); },
         .caption = [strings] { return strings->get(RunStrings::ImageCaption); },
         .explain = [strings] { return strings->get(RunStrings::ImageExplain); },
         .setExplain = [strings](const QString& text) { strings->set(RunStrings::ImageExplain, text); }});
}

void TForm1::btn2Click() {
    app::startWorker([context = context_] { ziazaitup(*context); });
}

void TForm1::tmr1Timer() { QCoreApplication::quit(); }

// QTimer::start on a running timer would begin the interval again. With the check, a second call
// 600 ms after the first still lets the program quit at 1000 ms, not at 1600.
void TForm1::armExitTimer() {
    if (!tmr1->isActive()) {
        tmr1->start();
    }
}

// Runs on a worker thread, so it takes all it needs from the context and touches no member of the
// window.
void TForm1::ziazaitup(const WorkerContext& context) {
    harvest::runHarvest(*context.http, *context.strings, *context.host, context.serviceBaseAddress);
}

void TForm1::DuQuShuJuKu(const WorkerContext& context) { context.host->recentList(); }

void TForm1::doal(const WorkerContext& context) {
    harvest::doal(*context.http, *context.strings, *context.host);
}

}  // namespace daypaper::ui
