#pragma once

#include "harvest/HarvestHost.h"

#include <QString>
#include <QWidget>

#include <memory>
#include <mutex>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QTimer;

namespace daypaper::catalog {
class CatalogModule;
}

namespace daypaper::harvest {
struct DayEntry;
class HttpClient;
class RunStrings;
}  // namespace daypaper::harvest

namespace daypaper::ui {

class CatalogGrid;
class DbDateEdit;
class DbEdit;
class DbMemo;
class ElidingLabel;
class LinkLabel;
class MainWindowHost;
class PictureWindow;

// The main window: the harvest's labels, the shared query's current result set in the
// grid and the bound fields, the buttons. It owns the HTTP client and the exit timer
// and starts the workers.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    MainWindow(catalog::CatalogModule& catalog, std::shared_ptr<harvest::RunStrings> runStrings,
               QString serviceBaseAddress, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Handlers, on the user interface thread.
    void startWorkers();    // the window exists: start the harvest, then the first list
    void onHarvestAgain();  // "重新下载": one more harvest worker
    void onShowAll();       // "显示全部": the full list
    void onServiceLink();   // the service address: open it in the browser
    void openRowAddress();  // "重新打开图片": open the current row's web address
    void showRowPicture();  // a data cell: show the stored picture, make it the wallpaper
    void onExitTick();      // the exit timer's tick: end the program

    // The picture window that row clicks show; made after the main window.
    void setPictureWindow(PictureWindow* pictureWindow);

    // What the harvest asks of the window, through its host.
    void setHarvestLabel(harvest::HarvestHost::Label label, const QString& text);
    void showExplainText(const QString& text);
    // Saves the day's picture as a new catalog entry.
    void saveCatalogEntry(const harvest::DayEntry& entry);
    // Enables the exit timer; enabling it again does not restart the interval.
    void armExitTimer();

    // Settings changed while the window is open: the next harvest asks serviceBaseAddress,
    // and the next transfer goes through the proxy now set for new clients.
    void followSettings(const QString& serviceBaseAddress);

    catalog::CatalogModule& catalog() const { return catalog_; }
    MainWindowHost& harvestHost() const { return *context_->host; }

Q_SIGNALS:
    // "设置…" or Ctrl+,: the user asks for the Preferences dialog.
    void preferencesAsked();

protected:
    // What the user was typing is saved before the window goes.
    void closeEvent(QCloseEvent* event) override;

private:
    // What a worker's job reaches: held by the job itself, so that a job still running
    // at shutdown never touches the destroyed window.
    struct WorkerContext {
        std::shared_ptr<harvest::HttpClient> http;
        std::shared_ptr<harvest::RunStrings> strings;
        std::shared_ptr<MainWindowHost> host;
        // Read by the workers, changed by the window.
        QString serviceBaseAddress() const;
        void setServiceBaseAddress(const QString& address);

    private:
        mutable std::mutex addressLock_;
        QString serviceBaseAddress_;
    };

    // Worker jobs.
    static void harvestJob(const WorkerContext& context);     // the harvest run
    static void recentListJob(const WorkerContext& context);  // the first list (recent list)
    static void downloadJob(const WorkerContext& context,
                            const harvest::DayEntry& entry);  // the download of a new picture

    // A clicked row's picture has been decoded: show it beside the main window and make
    // it the wallpaper.
    void showClickedPicture(const QString& path);
    // Shows the picture window beside the main window, in front.
    void showPictureWindow();
    void buildPanel();
    void buildGrid();
    void fitPanel();

    catalog::CatalogModule& catalog_;
    QString serviceBaseAddress_;
    // Shared so that workers still fetching at shutdown keep it alive.
    std::shared_ptr<harvest::HttpClient> http_;
    std::shared_ptr<WorkerContext> context_;
    PictureWindow* pictureWindow_ = nullptr;
    QString clickedPicture_;  // the picture of the last row clicked, while it is decoded

    QFrame* panel_ = nullptr;                   // the upper panel
    ElidingLabel* statusLabel_ = nullptr;       // status line
    ElidingLabel* fileLabel_ = nullptr;         // stored file name, or "停止下载"
    LinkLabel* serviceLink_ = nullptr;          // the service address, a link
    ElidingLabel* dateLabel_ = nullptr;         // today's date
    QPushButton* harvestButton_ = nullptr;      // "重新下载"
    QPushButton* preferencesButton_ = nullptr;  // "设置…"
    QPushButton* showAllButton_ = nullptr;      // "显示全部"
    DbDateEdit* dateEdit_ = nullptr;            // bound date
    DbEdit* addressEdit_ = nullptr;             // bound picture address
    DbMemo* descriptionEdit_ = nullptr;         // bound description
    DbEdit* captionEdit_ = nullptr;             // bound caption
    DbEdit* idEdit_ = nullptr;                  // bound id
    CatalogGrid* grid_ = nullptr;               // the catalog grid
    QTimer* exitTimer_ = nullptr;               // the exit timer
    QMenu* gridMenu_ = nullptr;                 // the grid's context menu
    QAction* openAddressAction_ = nullptr;      // "重新打开图片"
};

}  // namespace daypaper::ui
