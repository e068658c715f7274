#pragma once

// The main window ("Form1"). Its members keep the names the program's layout gives
// them; what each one is to the user:
//
// | member        | what the user sees                                               |
// |---------------|------------------------------------------------------------------|
// | pnl1          | the upper panel holding the labels, bound fields and buttons     |
// | lbl1          | status line: the download's outcome, or "已存在" and the address |
// | lbl2          | the stored picture's file name, or "停止下载"                      |
// | lbl9          | today's date ("今天：yyyy-mm-dd")                                   |
// | lbl8          | the green service address; a click opens it in the browser       |
// | lbl3..lbl7    | captions of the bound fields: "ID", "标题", "相关", "图像", "日期"   |
// | dbdthID       | bound edit of the current row's id (red)                         |
// | dbdthcaption  | bound edit of the caption                                        |
// | dbmhexplain   | bound memo of the description                                    |
// | dbdthimage    | bound edit of the picture's web address                          |
// | edtdate       | bound date editor of the date                                    |
// | btn1          | hidden "保存到数据库" (save to catalog)                              |
// | btn2          | "重新下载" (download again): one more harvest                       |
// | btn3          | "显示全部" (show all): the full list                                |
// | dbgrdh1       | the catalog grid below the panel                                 |
// | pm1, act1     | the grid's context menu and its "重新打开图片" (open the address)     |
// | il1           | the pictures of the context menu                                 |
// | tmr1          | the exit timer (not visible)                                     |
// | idhtp1        | the HTTP client (not visible)                                    |

#include "harvest/HarvestHost.h"

#include <QIcon>
#include <QList>
#include <QString>
#include <QWidget>

#include <memory>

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
    void FormCreate();        // the window exists: start the harvest, then the first list
    void btn1Click();         // the hidden button: save the catalog entry
    void btn2Click();         // "重新下载": one more harvest worker
    void btn3Click();         // "显示全部": the full list
    void lbl8Click();         // the service address: open it in the browser
    void act1Execute();       // "重新打开图片": open the current row's web address
    void dbgrdh1CellClick();  // a data cell: show the stored picture, make it the wallpaper
    void tmr1Timer();         // the exit timer's tick: end the program

    // The picture window that row clicks show; made after the main window.
    void setPictureWindow(PictureWindow* form3);

    // What the harvest asks of the window, through its host.
    void setHarvestLabel(harvest::HarvestHost::Label label, const QString& text);
    void showExplainText(const QString& text);
    // Saves the day's picture as a new catalog entry.
    void saveCatalogEntry(const harvest::DayEntry& entry);
    // Enables the exit timer; enabling it again does not restart the interval.
    void armExitTimer();

    catalog::CatalogModule& catalog() const { return catalog_; }
    MainWindowHost& harvestHost() const { return *context_->host; }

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
        QString serviceBaseAddress;
    };

    // Worker jobs.
    static void ziazaitup(const WorkerContext& context);    // the harvest run
    static void DuQuShuJuKu(const WorkerContext& context);  // the first list (recent list)
    static void doal(const WorkerContext& context,
                     const harvest::DayEntry& entry);  // the download of a new picture

    // A clicked row's picture has been decoded: show it beside the main window and make
    // it the wallpaper.
    void showClickedPicture(const QString& path);
    void buildPanel();
    void buildGrid();

    catalog::CatalogModule& catalog_;
    QString serviceBaseAddress_;
    // Shared so that workers still fetching at shutdown keep it alive.
    std::shared_ptr<harvest::HttpClient> idhtp1;
    std::shared_ptr<WorkerContext> context_;
    PictureWindow* form3_ = nullptr;
    QString clickedPicture_;  // the picture of the last row clicked, while it is decoded

    QFrame* pnl1 = nullptr;          // the upper panel
    QLabel* lbl1 = nullptr;          // status line
    QLabel* lbl2 = nullptr;          // stored file name, or "停止下载"
    LinkLabel* lbl8 = nullptr;       // the service address, a link
    QLabel* lbl3 = nullptr;          // "ID"
    QLabel* lbl4 = nullptr;          // "标题"
    QLabel* lbl5 = nullptr;          // "相关"
    QLabel* lbl6 = nullptr;          // "图像"
    QLabel* lbl7 = nullptr;          // "日期"
    QLabel* lbl9 = nullptr;          // today's date
    QPushButton* btn1 = nullptr;     // hidden: save to catalog
    QPushButton* btn2 = nullptr;     // "重新下载"
    QPushButton* btn3 = nullptr;     // "显示全部"
    DbDateEdit* edtdate = nullptr;   // bound date
    DbEdit* dbdthimage = nullptr;    // bound picture address
    DbMemo* dbmhexplain = nullptr;   // bound description
    DbEdit* dbdthcaption = nullptr;  // bound caption
    DbEdit* dbdthID = nullptr;       // bound id
    CatalogGrid* dbgrdh1 = nullptr;  // the catalog grid
    QTimer* tmr1 = nullptr;          // the exit timer
    QMenu* pm1 = nullptr;            // the grid's context menu
    QAction* act1 = nullptr;         // "重新打开图片"
    QList<QIcon> il1;                // the context menu's pictures
};

}  // namespace daypaper::ui
