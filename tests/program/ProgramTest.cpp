// The real program, started as a user would start it, offscreen, in a folder of its own.
#include "tests/support/EventLoop.h"
#include "tests/support/FakeHttpServer.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TempCatalog.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

using daypaper::test::TempCatalog;
using daypaper::test::waitFor;

namespace {

class Program : public ::testing::Test {
protected:
    void start(const QString& folder, const QStringList& arguments = {}) {
        QProcessEnvironment environment = daypaper::test::programEnvironment(home.path());
        // The build for the loopback service, here a silent one of the test's own:
        // nothing may reach out to the real one, nor to another test's.
        environment.insert(QStringLiteral("DAYPAPER_TEST_SERVICE_ADDRESS"), service.url({}));
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(folder);
        process.start(QStringLiteral(DAYPAPER_E2E_PROGRAM), arguments);
        ASSERT_TRUE(process.waitForStarted());
    }
    void TearDown() override {
        process.kill();
        process.waitForFinished();
    }

    daypaper::test::FakeHttpServer service;
    QTemporaryDir home;
    QProcess process;
};

}  // namespace

TEST_F(Program, InAFolderWithoutACatalogItSaysSoAndLeavesNoFileBehind) {
    QTemporaryDir folder;
    const QString catalog = folder.filePath("image.db");
    for (const QStringList& arguments : {QStringList{}, QStringList{"--background"}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        start(folder.path(), arguments);
        QString log;
        ASSERT_TRUE(waitFor([&] {
            log += QString::fromUtf8(process.readAllStandardError());
            return log.contains("daypaper.catalog: no catalog: " + catalog);
        })) << log.toStdString();
        if (arguments.isEmpty()) {
            EXPECT_EQ(process.state(), QProcess::Running) << "its box waits for the user";
            process.kill();
        }
        // It may have ended while its log was read.
        ASSERT_TRUE(process.state() == QProcess::NotRunning || process.waitForFinished());
        if (!arguments.isEmpty()) {
            EXPECT_EQ(process.exitCode(), 1);
        }
        EXPECT_FALSE(QFile::exists(catalog));
    }
}

TEST_F(Program, AfterItsFirstListOthersCanReadTheCatalogButNotWriteIt) {
    TempCatalog catalog;
    catalog.insert({"http://h/a.jpg", "c", "e", "2026-12-01"});
    catalog.disconnect();
    start(catalog.folder());
    // Opening the connection takes the lock for a moment; the list keeps it. Wait
    // until it stays, without writing, which could make the program's read fail.
    int heldFor = 0;
    ASSERT_TRUE(waitFor([&] {
        heldFor = daypaper::test::catalogReadLockHeld(catalog.path()) ? heldFor + 1 : 0;
        return heldFor >= 50;
    }));
    EXPECT_EQ(catalog.exec("PRAGMA user_version = 7"), SQLITE_BUSY);
    EXPECT_EQ(catalog.scalar("select caption from image"), "c");
    EXPECT_EQ(process.state(), QProcess::Running);
}

TEST_F(Program, TheProgramAsBuiltNamesTheServiceItWasConfiguredFor) {
    // The program itself, not the one built for the stand-in service.
    process.setProcessEnvironment(daypaper::test::programEnvironment(home.path()));
    process.start(QStringLiteral(DAYPAPER_PROGRAM), {"--help"});
    ASSERT_TRUE(process.waitForFinished());
    const QString help = QString::fromUtf8(process.readAllStandardOutput());
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_TRUE(help.contains("Service: " DAYPAPER_CONFIGURED_SERVICE " ")) << help.toStdString();
    EXPECT_TRUE(help.contains("A run needs its picture archive")) << help.toStdString();
}
