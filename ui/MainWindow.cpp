#include "ui/MainWindow.h"

#include "catalog/CatalogModule.h"
#include "catalog/DataSource.h"
#include "harvest/Download.h"
#include "harvest/FileNaming.h"
#include "harvest/HarvestRun.h"
#include "harvest/HttpClient.h"
#include "harvest/RunStrings.h"
#include "harvest/Wallpaper.h"
#include "threads/FinishBeforeExit.h"
#include "threads/Worker.h"
#include "ui/AddressOpener.h"
#include "ui/CatalogGrid.h"
#include "ui/DbControls.h"
#include "ui/EnterButton.h"
#include "ui/ErrorBox.h"
#include "ui/LinkLabel.h"
#include "ui/MainWindowHost.h"
#include "ui/PictureWindow.h"
#include "ui/PixelIcon.h"
#include "ui/RunCatalogEntry.h"
#include "ui/WaitPointer.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace daypaper::ui {

namespace {

constexpr int kClientWidth = 491;
constexpr int kClientHeight = 497;
constexpr int kPanelHeight = 289;
constexpr int kExitTickMs = 1000;

QLabel* label(QWidget* parent, const char* name, const QString& text, int left, int top) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->move(left, top);
    label->adjustSize();
    return label;
}

// Names a control and puts it at its stored place and size on the panel.
template <class Control>
Control* placed(Control* control, const char* name, const QRect& geometry) {
    control->setObjectName(QLatin1String(name));
    control->setGeometry(geometry);
    return control;
}

}  // namespace

MainWindow::MainWindow(catalog::CatalogModule& catalog, std::shared_ptr<harvest::RunStrings> runStrings,
                       QString serviceBaseAddress, QWidget* parent)
    : QWidget(parent),
      catalog_(catalog),
      serviceBaseAddress_(std::move(serviceBaseAddress)),
      idhtp1(std::make_shared<harvest::HttpClient>()) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Form1"));
    QFont font;
    // Tahoma where it is installed; the fallbacks carry Latin and Chinese text.
    font.setFamilies(
        {QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans CJK SC")});
    font.setPixelSize(11);
    setFont(font);
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    resize(kClientWidth, kClientHeight);

    context_ = std::make_shared<WorkerContext>();
    context_->http = idhtp1;
    context_->strings = std::move(runStrings);
    context_->serviceBaseAddress = serviceBaseAddress_;
    context_->host = std::make_shared<MainWindowHost>(
        this, [context = std::weak_ptr<WorkerContext>(context_)](const harvest::DayEntry& entry) {
            if (const auto shared = context.lock()) {
                // Held from before the worker starts, so that no exit comes in between.
                auto finish = std::make_shared<threads::FinishBeforeExit>();
                threads::startWorker([shared, entry, finish] { doal(*shared, entry); });
            }
        });

    for (int i = 0; i < 3; ++i) {
        il1 << pixelIcon(QStringLiteral(":/icons/il1-%1-%2.argb").arg(i), {24, 48});
    }
    buildPanel();
    buildGrid();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pnl1);
    layout->addWidget(dbgrdh1, 1);

    // The panel first, then the grid; within the panel the stored order.
    QWidget* previous = btn2;
    for (QWidget* next :
         {static_cast<QWidget*>(edtdate), static_cast<QWidget*>(dbdthimage),
          static_cast<QWidget*>(dbmhexplain), static_cast<QWidget*>(dbdthcaption),
          static_cast<QWidget*>(dbdthID), static_cast<QWidget*>(btn3), static_cast<QWidget*>(dbgrdh1)}) {
        setTabOrder(previous, next);
        previous = next;
    }
    btn2->setFocus();

    tmr1 = new QTimer(this);
    tmr1->setObjectName(QStringLiteral("tmr1"));
    tmr1->setInterval(kExitTickMs);
    connect(tmr1, &QTimer::timeout, this, [this] { guarded([this] { tmr1Timer(); }); });

    new WaitPointer(catalog_.fdgxwtcrsr1, this);

    // The harvest replaces the rows while the user may be typing: a save that fails
    // then is shown once the catalog operation has ended, as a failed save always is.
    connect(
        &catalog_, &catalog::CatalogModule::editNotSaved, this,
        [this](const QString& reason) {
            if (isVisible()) {
                guarded([&reason] { showErrorBox(reason); });
            }
        },
        Qt::QueuedConnection);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    guarded([this] {
        if (const auto failure = catalog_.savePendingEdit()) {
            showErrorBox(*failure);
        }
    });
    QWidget::closeEvent(event);
}

void MainWindow::buildPanel() {
    pnl1 = new QFrame(this);
    pnl1->setObjectName(QStringLiteral("pnl1"));
    pnl1->setFrameShape(QFrame::StyledPanel);
    pnl1->setFixedHeight(kPanelHeight);

    lbl1 = label(pnl1, "lbl1", QStringLiteral("lbl1"), 16, 12);
    lbl2 = label(pnl1, "lbl2", QStringLiteral("lbl2"), 16, 31);
    lbl8 = new LinkLabel(serviceBaseAddress_ + u'/', pnl1);
    lbl8->setObjectName(QStringLiteral("lbl8"));
    lbl8->setStyleSheet(QStringLiteral("color: lime;"));
    lbl8->setCursor(Qt::PointingHandCursor);
    lbl8->move(296, 31);
    lbl8->adjustSize();
    connect(lbl8, &LinkLabel::clicked, this, [this] { guarded([this] { lbl8Click(); }); });
    lbl3 = label(pnl1, "lbl3", QStringLiteral("ID"), 30, 62);
    lbl4 = label(pnl1, "lbl4", QStringLiteral("标题"), 17, 85);
    lbl5 = label(pnl1, "lbl5", QStringLiteral("相关"), 17, 134);
    lbl6 = label(pnl1, "lbl6", QStringLiteral("图像"), 17, 230);
    lbl7 = label(pnl1, "lbl7", QStringLiteral("日期"), 17, 258);
    lbl9 = label(pnl1, "lbl9", QStringLiteral("lbl9"), 264, 258);

    btn1 = placed(new QPushButton(QStringLiteral("保存到数据库"), pnl1), "btn1", {16, 175, 85, 25});
    btn1->hide();
    btn2 = placed(new EnterButton(QStringLiteral("重新下载"), pnl1), "btn2", {400, 26, 75, 25});
    connect(btn2, &QPushButton::clicked, this, [this] { guarded([this] { btn2Click(); }); });
    btn3 = placed(new EnterButton(QStringLiteral("显示全部"), pnl1), "btn3", {400, 256, 75, 25});
    connect(btn3, &QPushButton::clicked, this, [this] { guarded([this] { btn3Click(); }); });

    catalog::DataSource& ds1 = catalog_.ds1;
    edtdate = placed(new DbDateEdit(ds1, QStringLiteral("date"), pnl1), "edtdate", {48, 254, 193, 21});
    dbdthimage = placed(new DbEdit(ds1, QStringLiteral("image"), pnl1), "dbdthimage", {48, 226, 427, 21});
    dbmhexplain =
        placed(new DbMemo(ds1, QStringLiteral("explain"), pnl1), "dbmhexplain", {48, 111, 427, 109});
    dbdthcaption =
        placed(new DbEdit(ds1, QStringLiteral("caption"), pnl1), "dbdthcaption", {48, 84, 427, 21});
    dbdthID = placed(new DbEdit(ds1, QStringLiteral("ID"), pnl1), "dbdthID", {48, 57, 427, 21});
    dbdthID->setStyleSheet(QStringLiteral("color: red;"));
}

void MainWindow::buildGrid() {
    dbgrdh1 = new CatalogGrid(catalog_.fdqry1, this);
    dbgrdh1->setObjectName(QStringLiteral("dbgrdh1"));
    connect(dbgrdh1, &CatalogGrid::cellClicked, this, [this] { guarded([this] { dbgrdh1CellClick(); }); });

    act1 = new QAction(il1.value(2), QStringLiteral("重新打开图片"), this);
    act1->setObjectName(QStringLiteral("act1"));
    connect(act1, &QAction::triggered, this, [this] { guarded([this] { act1Execute(); }); });
    pm1 = new QMenu(this);
    pm1->setObjectName(QStringLiteral("pm1"));
    pm1->addAction(act1);  // the item N1
    dbgrdh1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(dbgrdh1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { pm1->popup(dbgrdh1->viewport()->mapToGlobal(at)); });
}

MainWindow::~MainWindow() = default;

void MainWindow::FormCreate() {
    // When the harvest worker cannot be made, the error leaves here and the list
    // worker is not started either.
    threads::startWorker([context = context_] { ziazaitup(*context); });
    threads::startWorker([context = context_] { DuQuShuJuKu(*context); });
}

void MainWindow::btn1Click() { saveCatalogEntry(runWideEntry(*context_->strings)); }

void MainWindow::saveCatalogEntry(const harvest::DayEntry& entry) {
    saveRunCatalogEntry(catalog_, context_->strings, entry);
}

void MainWindow::btn2Click() {
    threads::startWorker([context = context_] { ziazaitup(*context); });
}

void MainWindow::btn3Click() { catalog_.fullList(); }

void MainWindow::lbl8Click() { openAddress(QUrl(serviceBaseAddress_)); }

void MainWindow::act1Execute() {
    const QString address = catalog_.currentImage();
    // The catalog is editable by the user: only web addresses go to the desktop, so
    // that no stored text can start a program or open a local file.
    const QUrl url(address, QUrl::TolerantMode);
    if (url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))) {
        openAddress(url);
    }
}

void MainWindow::dbgrdh1CellClick() {
    const QString name = harvest::storedPictureName(harvest::lastSegment(catalog_.currentImage()));
    if (name.isEmpty()) {
        return;
    }
    const QString path = harvest::imageFolder() + name;
    if (!QFileInfo(path).isFile() || !form3_) {
        return;
    }
    form3_->setWindowTitle(catalog_.currentSecondColumn());
    // Shown, and made the wallpaper, once it is decoded (showClickedPicture).
    clickedPicture_ = path;
    form3_->loadPicture(path);
}

void MainWindow::setPictureWindow(PictureWindow* form3) {
    form3_ = form3;
    connect(form3_, &PictureWindow::pictureLoaded, this,
            [this](const QString& path) { guarded([&] { showClickedPicture(path); }); });
    connect(form3_, &PictureWindow::pictureNotLoaded, this,
            [this](const QString& path, const QString& reason) {
                if (path == clickedPicture_) {
                    clickedPicture_.clear();
                    guarded([&] { showErrorBox(reason); });
                }
            });
}

void MainWindow::showClickedPicture(const QString& path) {
    if (path != clickedPicture_) {
        return;  // a later click asks for another picture
    }
    clickedPicture_.clear();
    const QRect outer = frameGeometry();
    form3_->move(outer.left() + outer.width(), outer.top());
    form3_->show();
    form3_->raise();
    harvest::setWallpaperWithoutWaiting(path);
}

void MainWindow::tmr1Timer() { QCoreApplication::quit(); }

void MainWindow::setHarvestLabel(harvest::HarvestHost::Label label, const QString& text) {
    using Label = harvest::HarvestHost::Label;
    QLabel* target = label == Label::Status ? lbl1 : label == Label::File ? lbl2 : lbl9;
    target->setText(text);
    target->adjustSize();
}

void MainWindow::showExplainText(const QString& text) { dbmhexplain->showDisplayText(text); }

void MainWindow::armExitTimer() {
    if (!tmr1->isActive()) {
        tmr1->start();
    }
}

void MainWindow::ziazaitup(const WorkerContext& context) {
    harvest::runHarvest(*context.http, *context.strings, *context.host, context.serviceBaseAddress);
}

void MainWindow::DuQuShuJuKu(const WorkerContext& context) { context.host->recentList(); }

void MainWindow::doal(const WorkerContext& context, const harvest::DayEntry& entry) {
    harvest::downloadPicture(*context.http, *context.host, entry);
}

}  // namespace daypaper::ui
