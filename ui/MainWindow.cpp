#include "ui/MainWindow.h"

#include "catalog/CatalogModule.h"
#include "catalog/DataSource.h"
#include "catalog/Log.h"
#include "harvest/Download.h"
#include "harvest/FileNaming.h"
#include "harvest/HarvestRun.h"
#include "harvest/HttpClient.h"
#include "harvest/ImageFolder.h"
#include "harvest/OldPictures.h"
#include "harvest/RunCatalogEntry.h"
#include "harvest/RunStrings.h"
#include "harvest/Wallpaper.h"
#include "platform/DataPlaces.h"
#include "platform/LogText.h"
#include "platform/ProgramFile.h"
#include "threads/FinishBeforeExit.h"
#include "threads/Worker.h"
#include "ui/AddressOpener.h"
#include "ui/CatalogGrid.h"
#include "ui/DbControls.h"
#include "ui/ElidingLabel.h"
#include "ui/EnterButton.h"
#include "ui/ErrorBox.h"
#include "ui/LinkLabel.h"
#include "ui/MainWindowHost.h"
#include "ui/MessageBoxes.h"
#include "ui/PaletteTone.h"
#include "ui/PictureWindow.h"
#include "ui/PixelIcon.h"
#include "ui/WaitPointer.h"

#include <QAction>
#include <QApplication>
#include <QColor>
#include <QCoreApplication>
#include <QDialog>
#include <QFileInfo>
#include <QFrame>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace daypaper::ui {

namespace {

constexpr int kClientWidth = 491;
constexpr int kClientHeight = 497;
constexpr int kPanelHeight = 289;
constexpr int kExitTickMs = 1000;

// Where the panel's right-hand column of buttons ends, their least width, and the room
// kept between two controls on one line.
constexpr int kButtonRight = 475;
constexpr int kButtonWidth = 75;
constexpr int kGap = 6;
// The service link's place, and how far left it may move before it elides instead.
constexpr QPoint kLinkPlace{296, 31};
constexpr int kLinkLeftmost = 200;

template <class Label = QLabel>
Label* label(QWidget* parent, const char* name, const QString& text, int left, int top) {
    auto* label = new Label(text, parent);
    label->setObjectName(QLatin1String(name));
    label->move(left, top);
    label->adjustSize();
    return label;
}

// A field's label, which names the field to assistive technology and moves the focus
// to it with its mnemonic.
void labelField(QLabel* label, QWidget* field) {
    label->setBuddy(field);
    label->adjustSize();
}

// Sizes label to its text, ending at right at the most; the rest of the text elides.
void fitLabel(ElidingLabel* label, int right) {
    label->setMaximumWidth(std::max(0, right - label->x()));
    label->adjustSize();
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
      http_(std::make_shared<harvest::HttpClient>()) {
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
    context_->http = http_;
    context_->strings = std::move(runStrings);
    context_->setServiceBaseAddress(serviceBaseAddress_);
    context_->host = std::make_shared<MainWindowHost>(
        this, [context = std::weak_ptr<WorkerContext>(context_)](const harvest::DayEntry& entry) {
            if (const auto shared = context.lock()) {
                // Held from before the worker starts, so that no exit comes in between.
                auto finish = threads::finishBeforeExit();
                threads::startWorker([shared, entry, finish] { downloadJob(*shared, entry); });
            }
        });

    buildPanel();
    buildGrid();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(panel_);
    layout->addWidget(grid_, 1);

    // The panel first, then the grid; within the panel the stored order, the service
    // link after the button beside it.
    QWidget* previous = harvestButton_;
    for (QWidget* next : {static_cast<QWidget*>(serviceLink_), static_cast<QWidget*>(dateEdit_),
                          static_cast<QWidget*>(addressEdit_), static_cast<QWidget*>(descriptionEdit_),
                          static_cast<QWidget*>(captionEdit_), static_cast<QWidget*>(idEdit_),
                          static_cast<QWidget*>(showAllButton_), static_cast<QWidget*>(grid_)}) {
        setTabOrder(previous, next);
        previous = next;
    }
    harvestButton_->setFocus();

    exitTimer_ = new QTimer(this);
    exitTimer_->setObjectName(QStringLiteral("tmr1"));
    exitTimer_->setInterval(kExitTickMs);
    connect(exitTimer_, &QTimer::timeout, this, [this] { guarded([this] { onExitTick(); }); });

    new WaitPointer(catalog_.sqlWait, this);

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
    panel_ = new QFrame(this);
    panel_->setObjectName(QStringLiteral("pnl1"));
    panel_->setFrameShape(QFrame::StyledPanel);
    panel_->setFixedHeight(kPanelHeight);

    statusLabel_ = label<ElidingLabel>(panel_, "lbl1", QStringLiteral("lbl1"), 16, 12);
    fileLabel_ = label<ElidingLabel>(panel_, "lbl2", QStringLiteral("lbl2"), 16, 31);
    serviceLink_ = new LinkLabel(serviceBaseAddress_ + u'/', panel_);
    serviceLink_->setObjectName(QStringLiteral("lbl8"));
    // Lime, darker or lighter where that is needed to read it on the panel.
    serviceLink_->setStyleSheet(
        QStringLiteral("color: %1;")
            .arg(readableOn(QColor(Qt::green), palette().color(backgroundRole())).name()));
    serviceLink_->setCursor(Qt::PointingHandCursor);
    serviceLink_->move(kLinkPlace);
    connect(serviceLink_, &LinkLabel::clicked, this, [this] { guarded([this] { onServiceLink(); }); });
    QLabel* idLabel = label(panel_, "lbl3", tr("ID"), 30, 62);
    QLabel* captionLabel = label(panel_, "lbl4", tr("标题"), 17, 85);
    QLabel* descriptionLabel = label(panel_, "lbl5", tr("相关"), 17, 134);
    QLabel* addressLabel = label(panel_, "lbl6", tr("图像"), 17, 230);
    QLabel* dateFieldLabel = label(panel_, "lbl7", tr("日期"), 17, 258);
    dateLabel_ = label<ElidingLabel>(panel_, "lbl9", QStringLiteral("lbl9"), 264, 258);

    // Never shown, but part of the layout: the download worker saves the entry itself.
    placed(new QPushButton(tr("保存到数据库"), panel_), "btn1", {16, 175, 85, 25})->hide();
    harvestButton_ = placed(new EnterButton(tr("重新下载"), panel_), "btn2", {400, 26, 75, 25});
    connect(harvestButton_, &QPushButton::clicked, this, [this] { guarded([this] { onHarvestAgain(); }); });
    showAllButton_ = placed(new EnterButton(tr("显示全部"), panel_), "btn3", {400, 256, 75, 25});
    // Every option in one dialog, from here or by the shortcut desktop programs use.
    preferencesButton_ = placed(new EnterButton(tr("设置…"), panel_), "btnPreferences", {400, 1, 75, 23});
    preferencesButton_->setToolTip(tr("设置 (Ctrl+,)"));
    // Outside the stored Tab order: the keyboard reaches it by its shortcut.
    preferencesButton_->setFocusPolicy(Qt::ClickFocus);
    connect(preferencesButton_, &QPushButton::clicked, this, &MainWindow::preferencesAsked);
    auto* preferences = new QAction(this);
    preferences->setObjectName(QStringLiteral("actPreferences"));
    preferences->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    preferences->setShortcutContext(Qt::WindowShortcut);
    connect(preferences, &QAction::triggered, this, &MainWindow::preferencesAsked);
    addAction(preferences);
    connect(showAllButton_, &QPushButton::clicked, this, [this] { guarded([this] { onShowAll(); }); });

    catalog::DataSource& dataSource = catalog_.dataSource;
    dateEdit_ =
        placed(new DbDateEdit(dataSource, QStringLiteral("date"), panel_), "edtdate", {48, 254, 193, 21});
    addressEdit_ =
        placed(new DbEdit(dataSource, QStringLiteral("image"), panel_), "dbdthimage", {48, 226, 427, 21});
    descriptionEdit_ =
        placed(new DbMemo(dataSource, QStringLiteral("explain"), panel_), "dbmhexplain", {48, 111, 427, 109});
    captionEdit_ =
        placed(new DbEdit(dataSource, QStringLiteral("caption"), panel_), "dbdthcaption", {48, 84, 427, 21});
    idEdit_ = placed(new DbEdit(dataSource, QStringLiteral("ID"), panel_), "dbdthID", {48, 57, 427, 21});
    // Red, darker or lighter where that is needed to read it on the field.
    idEdit_->setStyleSheet(
        QStringLiteral("color: %1;")
            .arg(readableOn(QColor(Qt::red), idEdit_->palette().color(QPalette::Base)).name()));

    labelField(idLabel, idEdit_);
    labelField(captionLabel, captionEdit_);
    labelField(descriptionLabel, descriptionEdit_);
    labelField(addressLabel, addressEdit_);
    labelField(dateFieldLabel, dateEdit_);
    fitPanel();
}

// The layout's places hold the texts of one font and language; at others a button
// grows to the left to hold its text, the link ends before its button (moving left as
// far as the file name's room allows, then eliding), and the labels whose text comes
// from outside end before what stands right of them, eliding the rest.
void MainWindow::fitPanel() {
    for (QPushButton* button : {harvestButton_, showAllButton_, preferencesButton_}) {
        // The style's own measure of the text, a style sheet's padding included, but not
        // the least width a style gives every button (80 pixels in Fusion's).
        QStyleOptionButton option;
        option.initFrom(button);
        const QSize text = button->fontMetrics().size(Qt::TextShowMnemonic, button->text());
        const int width =
            std::max(kButtonWidth,
                     button->style()->sizeFromContents(QStyle::CT_PushButton, &option, text, button).width());
        button->setGeometry(kButtonRight - width, button->y(), width, button->height());
    }
    const int linkRight = harvestButton_->x() - kGap;
    const QSize link = serviceLink_->sizeHint();
    const int linkWidth = std::min(link.width(), linkRight - kLinkLeftmost);
    serviceLink_->setGeometry(std::min(kLinkPlace.x(), linkRight - linkWidth), kLinkPlace.y(), linkWidth,
                              link.height());
    // The status line is as tall as the button row begins: it ends before the button.
    fitLabel(statusLabel_, std::min(harvestButton_->x(), preferencesButton_->x()) - kGap);
    fitLabel(fileLabel_, serviceLink_->x() - kGap);
    fitLabel(dateLabel_, showAllButton_->x() - kGap);
}

void MainWindow::buildGrid() {
    grid_ = new CatalogGrid(catalog_.sharedQuery, this);
    grid_->setObjectName(QStringLiteral("dbgrdh1"));
    grid_->setAccessibleName(tr("图片目录"));
    connect(grid_, &CatalogGrid::cellClicked, this, [this] { guarded([this] { showRowPicture(); }); });

    openAddressAction_ = new QAction(pixelIcon(QStringLiteral(":/icons/open-address-%1.argb"), {24, 48}),
                                     tr("重新打开图片"), this);
    openAddressAction_->setObjectName(QStringLiteral("act1"));
    connect(openAddressAction_, &QAction::triggered, this, [this] { guarded([this] { openRowAddress(); }); });
    gridMenu_ = new QMenu(this);
    gridMenu_->setObjectName(QStringLiteral("pm1"));
    gridMenu_->addAction(openAddressAction_);
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { gridMenu_->popup(grid_->viewport()->mapToGlobal(at)); });
}

MainWindow::~MainWindow() = default;

void MainWindow::startWorkers() {
    if (!catalog_.connection.fileExists()) {
        // Every catalog operation would fail: say once what is missing and where the
        // install keeps a catalog, and start nothing.
        const QString path = catalog_.connection.path();
        qCWarning(catalog::lcCatalog).noquote() << "no catalog:" << platform::logText(path);
        showMessageBox(
            {platform::applicationTitle(platform::programFilePath()),
             tr("此文件夹中没有数据库 image.db：%1\n安装时会在 %2 放一个数据库：请从菜单启动 daypaper，"
                "或在存放 image.db 的文件夹中启动它。")
                 .arg(QFileInfo(path).absolutePath(), platform::installedCatalogFolder()),
             QMessageBox::Warning, QMessageBox::Ok});
        return;
    }
    // When the harvest worker cannot be made, the error leaves here and the list
    // worker is not started either.
    threads::startWorker([context = context_] { harvestJob(*context); });
    threads::startWorker([context = context_] { recentListJob(*context); });
}

void MainWindow::saveCatalogEntry(const harvest::DayEntry& entry) {
    harvest::saveRunCatalogEntry(catalog_, context_->strings, entry);
}

void MainWindow::onHarvestAgain() {
    threads::startWorker([context = context_] { harvestJob(*context); });
}

void MainWindow::onShowAll() { catalog_.fullList(); }

void MainWindow::followSettings(const QString& serviceBaseAddress) {
    serviceBaseAddress_ = serviceBaseAddress;
    context_->setServiceBaseAddress(serviceBaseAddress);
    serviceLink_->setText(serviceBaseAddress + u'/');
    fitPanel();
    http_->followProxyOfNewClients();
}

QString MainWindow::WorkerContext::serviceBaseAddress() const {
    const std::lock_guard guard(addressLock_);
    return serviceBaseAddress_;
}

void MainWindow::WorkerContext::setServiceBaseAddress(const QString& address) {
    const std::lock_guard guard(addressLock_);
    serviceBaseAddress_ = address;
}

void MainWindow::onServiceLink() { openAddress(QUrl(serviceBaseAddress_)); }

void MainWindow::openRowAddress() {
    const QString address = catalog_.currentImage();
    // The catalog is editable by the user: only web addresses go to the desktop, so
    // that no stored text can start a program or open a local file.
    const QUrl url(address, QUrl::TolerantMode);
    if (url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))) {
        openAddress(url);
    }
}

void MainWindow::showRowPicture() {
    const QString path =
        harvest::storedPictureFile(harvest::imageFolder(), harvest::lastSegment(catalog_.currentImage()));
    if (path.isEmpty()) {
        return;
    }
    const QString name = QFileInfo(path).fileName();
    if (!pictureWindow_) {
        return;
    }
    pictureWindow_->setWindowTitle(catalog_.currentSecondColumn());
    // Claimed before it is read: a removal of old pictures under way leaves it alone,
    // or has removed it already.
    if (!harvest::claimStoredPicture(path)) {
        // Removed to keep the folder in bounds, or by the user.
        clickedPicture_.clear();
        pictureWindow_->showNotStored(name);
        showPictureWindow();
        return;
    }
    // Shown, and made the wallpaper, once it is decoded (showClickedPicture).
    clickedPicture_ = path;
    pictureWindow_->loadPicture(path);
}

void MainWindow::setPictureWindow(PictureWindow* pictureWindow) {
    pictureWindow_ = pictureWindow;
    connect(pictureWindow_, &PictureWindow::pictureLoaded, this,
            [this](const QString& path) { guarded([&] { showClickedPicture(path); }); });
    connect(pictureWindow_, &PictureWindow::pictureNotLoaded, this,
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
    showPictureWindow();
    harvest::setWallpaperWithoutWaiting(path, [window = QPointer<MainWindow>(this)](const QString& reason) {
        if (window) {
            guarded([&] { showErrorBox(reason); });
        }
    });
}

void MainWindow::showPictureWindow() {
    const QRect outer = frameGeometry();
    pictureWindow_->move(outer.left() + outer.width(), outer.top());
    pictureWindow_->show();
    pictureWindow_->raise();
}

void MainWindow::onExitTick() {
    // A dialog or message box still open holds the exit: what the user does there is
    // never cut off, and the first tick after it closes ends the program.
    const QWidgetList windows = QApplication::topLevelWidgets();
    if (QApplication::activeModalWidget() ||
        std::any_of(windows.begin(), windows.end(), [](const QWidget* window) {
            return window->isVisible() && qobject_cast<const QDialog*>(window);
        })) {
        return;
    }
    QCoreApplication::quit();
}

void MainWindow::setHarvestLabel(harvest::HarvestHost::Label label, const QString& text) {
    using Label = harvest::HarvestHost::Label;
    ElidingLabel* target = label == Label::Status ? statusLabel_
                           : label == Label::File ? fileLabel_
                                                  : dateLabel_;
    target->setText(text);
    target->adjustSize();
}

void MainWindow::showExplainText(const QString& text) { descriptionEdit_->showDisplayText(text); }

void MainWindow::armExitTimer() {
    if (!exitTimer_->isActive()) {
        exitTimer_->start();
    }
}

void MainWindow::harvestJob(const WorkerContext& context) {
    harvest::runHarvest(*context.http, *context.strings, *context.host, context.serviceBaseAddress());
}

void MainWindow::recentListJob(const WorkerContext& context) { context.host->recentList(); }

void MainWindow::downloadJob(const WorkerContext& context, const harvest::DayEntry& entry) {
    harvest::downloadPicture(*context.http, *context.host, entry);
}

}  // namespace daypaper::ui
