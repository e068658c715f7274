#pragma once

#include <QWidget>

#include <memory>

class QFrame;
class QTableView;
class QTimer;

namespace daypaper::catalog {
class TDataModule2;
}

namespace daypaper::harvest {
class HttpClient;
}

namespace daypaper::ui {

class DatasetModel;

// The main window. It owns the exit timer and starts the workers; its lower part
// shows the shared query's current result set.
class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(catalog::TDataModule2& dataModule, QWidget* parent = nullptr);
    ~TForm1() override;

    // Handlers, on the user interface thread.
    void FormCreate();
    void btn2Click();
    void tmr1Timer();

    // Worker jobs.
    void ziazaitup();
    void DuQuShuJuKu();

    // Enables the exit timer; enabling it again does not restart the interval.
    void armExitTimer();

    // Shared so that workers still fetching at shutdown keep it alive.
    std::shared_ptr<harvest::HttpClient> idhtp1;

    QFrame* pnl1 = nullptr;
    QTableView* dbgrdh1 = nullptr;
    QTimer* tmr1 = nullptr;

private:
    void followCurrentRow(int row);

    catalog::TDataModule2& dataModule_;
    DatasetModel* gridModel_ = nullptr;
};

}  // namespace daypaper::ui
