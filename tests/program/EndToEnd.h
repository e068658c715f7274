#pragma once

#include "tests/support/EventLoop.h"
#include "tests/support/FakeHttpServer.h"
#include "tests/support/HttpReplies.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TempCatalog.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace daypaper::test {

// The real program, built for the fake image service, in a folder of its own with a
// catalog and a home of its own.
class EndToEnd : public ::testing::Test {
protected:
    inline static const QByteArray kPicture{"\xFF\xD8\xFF\xE0 the day's picture", 22};

    void SetUp() override {
        // A copy of the program of its own, so that its image folder is this test's.
        program = bin.filePath("daypaper");
        ASSERT_TRUE(QFile::copy(QStringLiteral(DAYPAPER_E2E_PROGRAM), program));
        ASSERT_TRUE(
            QFile::copy(QStringLiteral(DAYPAPER_E2E_WINDOW_MODULE), bin.filePath("libdaypaper_window.so")));
        catalog.disconnect();
        // There is no desktop here: a wallpaper command that succeeds stands in for one.
        writeSettings("[wallpaper]\ncommand=true\n");
    }
    void TearDown() override {
        process.kill();
        process.waitForFinished();
    }

    // The three pages of a day whose picture is stored as name.
    void servePages(const QString& name = QStringLiteral("OHR.Lighthouse_1920x1080.jpg")) {
        server.enqueue(
            {daypaper::test::htmlReply("<a class=\"sc_light\" title=\"灯塔 (© 摄影师)\"></a>"
                                       "<i data-date=\"20261215\"></i>IG:\"IG1\"")});
        server.enqueue({daypaper::test::htmlReply("<div id=\"hplaSnippet\">灯塔的故事</div>")});
        server.enqueue(
            {FakeHttpServer::response("HTTP/1.1 200 OK", {"Content-Type: application/json"},
                                      "{\"images\":[{\"url\":\"/th?id=" + name.toUtf8() + "&rf=x\"}]}")});
    }
    // The pages, then pictureReply to the picture's request (the whole kPicture when
    // empty).
    void serveTheDay(const QString& name = QStringLiteral("OHR.Lighthouse_1920x1080.jpg"),
                     const QByteArray& pictureReply = {}) {
        servePages(name);
        server.enqueue(
            {pictureReply.isEmpty()
                 ? FakeHttpServer::response("HTTP/1.1 200 OK", {"Content-Type: image/jpeg"}, kPicture)
                 : pictureReply});
    }

    // The environment of a user's start (daypaper::test::programEnvironment), with
    // this test's service in place of the built-in one.
    QProcessEnvironment programEnvironment(const QString& homePath) const {
        QProcessEnvironment environment = daypaper::test::programEnvironment(homePath);
        environment.insert(QStringLiteral("DAYPAPER_TEST_SERVICE_ADDRESS"), url);
        return environment;
    }

    // Starts the program in the catalog's folder, by default as a user would start it
    // (see programEnvironment).
    void start(QProcess& instance, const QStringList& arguments = {}) {
        start(instance, arguments, programEnvironment(home.path()));
    }
    void start(QProcess& instance, const QStringList& arguments, const QProcessEnvironment& environment) {
        instance.setProcessEnvironment(environment);
        instance.setWorkingDirectory(catalog.folder());
        instance.start(program, arguments);
        ASSERT_TRUE(instance.waitForStarted());
    }
    void start() { start(process); }

    // Writes the program's settings file, daypaper.conf, in its home.
    void writeSettings(const QByteArray& text) {
        ASSERT_TRUE(QDir().mkpath(home.filePath(".config/daypaper")));
        QFile settings(home.filePath(".config/daypaper/daypaper.conf"));
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write(text);
    }

    // Handles events until the running program has logged text (on stderr); what it
    // logged so far stays in logged.
    bool waitForLog(const QString& text, int timeoutMs = 20000) {
        return waitFor(
            [&] {
                logged += QString::fromUtf8(process.readAllStandardError());
                return logged.contains(text);
            },
            timeoutMs);
    }

    // The picture of name catalogued and stored by an earlier run.
    void catalogueStored(const QString& name = QStringLiteral("OHR.Lighthouse_1920x1080.jpg")) {
        catalog.insert({pictureUrl(name), "灯塔", "", "2026-12-14"});
        catalog.disconnect();
        ASSERT_TRUE(QDir().mkpath(bin.filePath("image")));
        QFile file(storedPicture(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kPicture);
    }

    // The wallpaper the program set (its "Wallpaper" value); empty when none.
    QString wallpaper() const {
        QFile value(
            home.filePath(".config/daypaper/registry/HKEY_CURRENT_USER/Control Panel/Desktop/Wallpaper"));
        return value.open(QIODevice::ReadOnly) ? QString::fromUtf8(value.readAll()) : QString();
    }

    QString pictureUrl(const QString& name = QStringLiteral("OHR.Lighthouse_1920x1080.jpg")) const {
        return url + "/th?id=" + name;
    }
    // Where the program stores the picture name, beside itself.
    QString storedPicture(const QString& name = QStringLiteral("OHR.Lighthouse_1920x1080.jpg")) const {
        return bin.filePath("image/" + name);
    }

    // The test's own stand-in service, on a port of its own, so that tests run side by
    // side.
    FakeHttpServer server{DAYPAPER_E2E_HOST};
    const QString url = QStringLiteral("http://%1:%2").arg(DAYPAPER_E2E_HOST).arg(server.port());
    QTemporaryDir bin;
    QTemporaryDir home;
    TempCatalog catalog;
    QString program;
    QProcess process;
    QString logged;
};

}  // namespace daypaper::test
