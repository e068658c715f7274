// Runs the catalog entry save on image.db in the current folder over and over, until
// it is killed, and prints each entry's tag once the save has finished. Entry n's
// values are built from its tag, so a reader can tell a whole row from a half one.
#include "catalog/CatalogEntrySave.h"
#include "catalog/CatalogModule.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);  // the SQL wait's timer needs one
    const QString round = QString::fromLocal8Bit(argc > 1 ? argv[1] : "0");
    daypaper::catalog::CatalogModule dataModule;
    for (int n = 0;; ++n) {
        const QString tag = round + u'-' + QString::number(n);
        daypaper::catalog::saveCatalogEntry(dataModule,
                                            {.imageUrl = [&] { return "http://h/" + tag + ".jpg"; },
                                             .caption = [&] { return tag; },
                                             .explain = [&] { return QString(4000, u'x') + tag; },
                                             .setExplain = [](const QString&) {}});
        std::printf("%s\n", qPrintable(tag));
        std::fflush(stdout);
    }
}
