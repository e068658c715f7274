#pragma once

#include "harvest/HarvestHost.h"

#include <QPointer>

#include <functional>

namespace daypaper::ui {

class MainWindow;

// The main window as the harvest sees it: every call is handed off to the user
// interface thread, where the window, if it still exists, carries it out.
class MainWindowHost : public harvest::HarvestHost {
public:
    MainWindowHost(MainWindow* form, std::function<void(const harvest::DayEntry&)> startDownloadWorker);

    void setLabel(Label label, const harvest::ShownText& text) override;
    int imageLookup(const QString& url) override;
    void recentList() override;
    void startDownload(const harvest::DayEntry& entry) override;
    void armExitTimer() override;
    void showMessage(const harvest::ShownText& text) override;
    void showExplainText(const QString& text) override;
    void saveCatalogEntry(const harvest::DayEntry& entry) override;
    QList<catalog::CataloguedPicture> cataloguedPictures() override;
    bool isCatalogued(const QString& url) override;
    bool addEarlierDay(const harvest::DayEntry& day) override;
    void wait(int milliseconds) override;
    bool fetchesWhenCatalogHeld() const override { return false; }

    // The window has gone (the loop has ended): from now on a message goes to the log.
    // On the user interface thread.
    void windowGone() { windowGone_ = true; }

    // Replaces the harvest's timed wait, for tests.
    void setWait(std::function<void(int)> wait) { wait_ = std::move(wait); }

private:
    MainWindow& form() const;

    QPointer<MainWindow> form_;
    std::function<void(const harvest::DayEntry&)> startDownloadWorker_;
    std::function<void(int)> wait_;
    bool windowGone_ = false;
};

}  // namespace daypaper::ui
