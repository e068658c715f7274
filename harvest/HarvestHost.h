#pragma once

#include "catalog/CataloguedPicture.h"
#include "harvest/DayEntry.h"
#include "harvest/ShownText.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace daypaper::harvest {

// What the harvest run and the download ask of the main window. Every call is made
// from a worker and carried out on the user interface thread while the worker waits;
// an error there is raised again in the worker.
class HarvestHost {
public:
    enum class Label { Status, File, Date };  // the window's status, file and date labels

    virtual ~HarvestHost() = default;

    virtual void setLabel(Label label, const ShownText& text) = 0;
    // The image look-up: the number of catalog rows with this address.
    virtual int imageLookup(const QString& url) = 0;
    virtual void recentList() = 0;
    // Starts the download worker for the entry the run found.
    virtual void startDownload(const DayEntry& entry) = 0;
    virtual void armExitTimer() = 0;
    // A modal box with one OK button and no icon; returns when it is closed.
    virtual void showMessage(const ShownText& text) = 0;
    // Shows text in the description memo, for display only.
    virtual void showExplainText(const QString& text) = 0;
    // The catalog entry save of the entry being downloaded.
    virtual void saveCatalogEntry(const DayEntry& entry) = 0;
    // Every row's address and date (CatalogModule::cataloguedPictures).
    virtual QList<catalog::CataloguedPicture> cataloguedPictures() = 0;
    // For catch-up, leaving the browsed rows alone (CatalogModule::isCatalogued and
    // addEarlierDay): whether a row has the address, and the earlier day's row added
    // unless one has its address, true when this call added it.
    virtual bool isCatalogued(const QString& url) = 0;
    virtual bool addEarlierDay(const DayEntry& day) = 0;
    // Blocks the calling worker; never the user interface thread.
    virtual void wait(int milliseconds) = 0;
    // Whether the run still fetches the day's picture and makes it the wallpaper when
    // another daypaper holds the catalog, so that it cannot look the picture up: a run
    // without a window to browse the catalog in, whose download then says the catalog
    // is in use. Otherwise the run ends at the look-up.
    virtual bool fetchesWhenCatalogHeld() const = 0;
};

}  // namespace daypaper::harvest
