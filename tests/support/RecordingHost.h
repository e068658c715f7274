#pragma once

#include "harvest/HarvestHost.h"

#include <QStringList>

#include <exception>
#include <functional>
#include <mutex>

namespace daypaper::test {

// Stands in for the main window: records every call in order ("lbl1=...", "lookup ...",
// "recent", "download", "wait 10000", "arm", "box ...", "memo ...", "save", "rows",
// "catalogued ...", "earlier ...")
// and answers the look-up with rowsOf or lookupRows and the catalog's rows with rows.
// A call listed in failing raises an error.
class RecordingHost : public harvest::HarvestHost {
public:
    void setLabel(Label label, const harvest::ShownText& text) override {
        const char* name = label == Label::Status ? "lbl1" : label == Label::File ? "lbl2" : "lbl9";
        record(QLatin1String(name) + u'=' + text.original());
    }
    int imageLookup(const QString& url) override {
        record(QStringLiteral("lookup ") + url);
        return rowsOf ? rowsOf(url) : lookupRows;
    }
    void recentList() override { record(QStringLiteral("recent")); }
    void startDownload(const harvest::DayEntry& entry) override {
        record(QStringLiteral("download"));
        if (onStartDownload) onStartDownload(entry);
    }
    void armExitTimer() override { record(QStringLiteral("arm")); }
    void showMessage(const harvest::ShownText& text) override {
        record(QStringLiteral("box ") + text.original());
    }
    void showExplainText(const QString& text) override { record(QStringLiteral("memo ") + text); }
    void saveCatalogEntry(const harvest::DayEntry& entry) override {
        record(QStringLiteral("save"));
        if (onSave) onSave(entry);
    }
    void wait(int milliseconds) override { record(QStringLiteral("wait %1").arg(milliseconds)); }
    bool fetchesWhenCatalogHeld() const override { return fetchesWithoutCatalog; }
    bool isCatalogued(const QString& url) override {
        record(QStringLiteral("catalogued ") + url);
        if (!rowsOf) return lookupRows > 0;
        // As the catalog answers it: under http or https.
        const QString twin = url.startsWith("https://") ? "http://" + url.mid(8) : "https://" + url.mid(7);
        return rowsOf(url) + rowsOf(twin) > 0;
    }
    bool addEarlierDay(const harvest::DayEntry& day) override {
        record(QStringLiteral("earlier ") + day.imageUrl);
        return !earlierDaysAddedElsewhere;
    }
    QList<catalog::CataloguedPicture> cataloguedPictures() override {
        record(QStringLiteral("rows"));
        return rows;
    }

    QStringList calls() {
        std::lock_guard lock(mutex_);
        return calls_;
    }

    int lookupRows = 0;
    std::function<int(const QString&)> rowsOf;  // the look-up's answer by address, when set
    bool fetchesWithoutCatalog = false;
    bool earlierDaysAddedElsewhere = false;  // another run added each earlier day first
    QList<catalog::CataloguedPicture> rows;
    QStringList failing;
    std::exception_ptr failure;  // what a failing call raises, when set
    std::function<void(const harvest::DayEntry&)> onStartDownload;
    std::function<void(const harvest::DayEntry&)> onSave;

private:
    void record(const QString& call) {
        {
            std::lock_guard lock(mutex_);
            calls_ << call;
        }
        const QString kind = call.section(u' ', 0, 0).section(u'=', 0, 0);
        if (failing.contains(kind)) {
            if (failure) {
                std::rethrow_exception(failure);
            }
            throw std::runtime_error(("failing " + kind).toStdString());
        }
    }

    std::mutex mutex_;
    QStringList calls_;
};

}  // namespace daypaper::test
