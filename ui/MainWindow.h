#pragma once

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
class HttpClient;
class RunStrings;
}

namespace daypaper::ui {

class CatalogGrid;
class DbDateEdit;
class DbEdit;
class DbMemo;
class MainWindowHost;
class LinkLabel;
class PictureWindow;

// The main window. It owns the HTTP client and the exit timer, starts the workers,
// and shows the harvest's labels and the shared query's current result set.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    MainWindow(catalog::CatalogModule& dataModule, std::shared_ptr<harvest::RunStrings> runStrings,
           QString serviceBaseAddress, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Handlers, on the user interface thread.
    void FormCreate();
    void btn1Click();
    void btn2Click();
    void btn3Click();
    void lbl8Click();
    void act1Execute();
    void dbgrdh1CellClick();
    void tmr1Timer();

    // The picture window that row clicks show; made after the main window.
    void setPictureWindow(PictureWindow* form3) { form3_ = form3; }

    // Enables the exit timer; enabling it again does not restart the interval.
    void armExitTimer();

    catalog::CatalogModule& dataModule() const { return dataModule_; }
    MainWindowHost& harvestHost() const { return *context_->host; }

    // Shared so that workers still fetching at shutdown keep it alive.
    std::shared_ptr<harvest::HttpClient> idhtp1;

    QFrame* pnl1 = nullptr;
    QLabel* lbl1 = nullptr;
    QLabel* lbl2 = nullptr;
    LinkLabel* lbl8 = nullptr;
    QLabel* lbl3 = nullptr;
    QLabel* lbl4 = nullptr;
    QLabel* lbl5 = nullptr;
    QLabel* lbl6 = nullptr;
    QLabel* lbl7 = nullptr;
    QLabel* lbl9 = nullptr;
    QPushButton* btn1 = nullptr;
    QPushButton* btn2 = nullptr;
    QPushButton* btn3 = nullptr;
    DbDateEdit* edtdate = nullptr;
    DbEdit* dbdthimage = nullptr;
    DbMemo* dbmhexplain = nullptr;
    DbEdit* dbdthcaption = nullptr;
    DbEdit* dbdthID = nullptr;
    CatalogGrid* dbgrdh1 = nullptr;
    QTimer* tmr1 = nullptr;
    QMenu* pm1 = nullptr;
    QAction* act1 = nullptr;
    QList<QIcon> il1;

    // What a worker's job reaches: held by the job itself, so that a job still
    // running at shutdown never touches the destroyed window.
    struct WorkerContext {
        std::shared_ptr<harvest::HttpClient> http;
        std::shared_ptr<harvest::RunStrings> strings;
        std::shared_ptr<MainWindowHost> host;
        QString serviceBaseAddress;
    };

    // Worker jobs.
    static void ziazaitup(const WorkerContext& context);
    static void DuQuShuJuKu(const WorkerContext& context);
    static void doal(const WorkerContext& context);

private:
    void buildPanel();
    void buildGrid();

    catalog::CatalogModule& dataModule_;
    QString serviceBaseAddress_;
    std::shared_ptr<WorkerContext> context_;
    PictureWindow* form3_ = nullptr;
};

}  // namespace daypaper::ui
