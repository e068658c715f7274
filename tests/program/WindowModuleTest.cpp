// The window's part of the program is a module of its own: a run in the background maps
// none of the window's libraries (the dynamic loader's own record says which it
// loaded), a run with a window loads the module, and a missing module is said plainly.
#include "tests/program/EndToEnd.h"

#include <QDir>
#include <QRegularExpression>

using WindowModule = daypaper::test::EndToEnd;

namespace {

// Runs with the loader recording every library it loads in folder.
QProcessEnvironment recordingLoads(QProcessEnvironment env, const QTemporaryDir& folder) {
    env.insert("LD_DEBUG", "files");
    env.insert("LD_DEBUG_OUTPUT", folder.filePath("loads"));
    return env;
}

// The file names of the libraries the loader recorded.
QStringList loaded(const QTemporaryDir& folder) {
    QStringList names;
    static const QRegularExpression load(
        QStringLiteral("file=(\\S+) +\\[\\d+\\]; +(needed|dynamically loaded)"));
    for (const QString& record : QDir(folder.path()).entryList({"loads.*"}, QDir::Files)) {
        QFile file(folder.filePath(record));
        if (!file.open(QIODevice::ReadOnly)) continue;
        for (auto match = load.globalMatch(QString::fromUtf8(file.readAll())); match.hasNext();) {
            names << QFileInfo(match.next().captured(1)).fileName();
        }
    }
    return names;
}

// The libraries of windows: Qt's widgets and graphics, its display plugins, X11's and
// Wayland's client libraries, and the module that holds the window's part.
QStringList windowCode(const QStringList& names) {
    static const QRegularExpression window(
        QStringLiteral("^(libQt6(Gui|Widgets|XcbQpa|WaylandClient|OpenGL)|libq(xcb|wayland|offscreen)|"
                       "libxcb|libX11|libwayland-|libEGL|libGL|libxkbcommon|libdaypaper_window)"));
    return names.filter(window);
}

}  // namespace

TEST_F(WindowModule, ABackgroundRunMapsNoWindowCode) {
    serveTheDay();
    QTemporaryDir record;
    start(process, {"--background"}, recordingLoads(programEnvironment(home.path()), record));
    ASSERT_TRUE(process.waitForFinished(20000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    ASSERT_TRUE(QFileInfo::exists(storedPicture())) << "a whole run: the new picture is stored";

    const QStringList names = loaded(record);
    EXPECT_TRUE(names.filter("libQt6Core").size() == 1 && !names.filter("libcurl").isEmpty())
        << "the record holds what the run uses: " << names.join(' ').toStdString();
    EXPECT_EQ(windowCode(names), QStringList{});
}

TEST_F(WindowModule, AWindowRunLoadsItsModuleAndTheWindowsLibraries) {
    catalogueStored();
    servePages();
    QTemporaryDir record;
    QProcessEnvironment env = recordingLoads(programEnvironment(home.path()), record);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    start(process, {}, env);
    ASSERT_TRUE(waitForLog("already catalogued: " + pictureUrl())) << logged.toStdString();
    process.kill();
    process.waitForFinished();

    const QStringList window = windowCode(loaded(record));
    for (const char* name :
         {"libdaypaper_window.so", "libQt6Widgets.so.6", "libQt6Gui.so.6", "libqoffscreen.so"}) {
        EXPECT_TRUE(window.contains(name)) << name << ": " << window.join(' ').toStdString();
    }
}

TEST_F(WindowModule, AMissingModuleOrOneOfAnotherBuildIsSaidNamingItsFileAndEndsWithOne) {
    const QString module = bin.filePath("libdaypaper_window.so");
    struct Case {
        const char* what;
        const char* replacement;  // none: the module is missing
        QString said;
    };
    const Case cases[] = {
        {"missing", nullptr, "cannot load the window's module " + module},
        {"of another build", DAYPAPER_E2E_FOREIGN_WINDOW_MODULE,
         "the window's module " + module + " belongs to another build of daypaper"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(QFile::remove(module)) << c.what;
        if (c.replacement) {
            ASSERT_TRUE(QFile::copy(QLatin1String(c.replacement), module)) << c.what;
        }
        QProcessEnvironment env = programEnvironment(home.path());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        start(process, {}, env);
        ASSERT_TRUE(process.waitForFinished(20000));
        const QString err = QString::fromUtf8(process.readAllStandardError());
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << c.what << ": " << err.toStdString();
        EXPECT_EQ(process.exitCode(), 1) << c.what;
        EXPECT_TRUE(err.contains(c.said)) << c.what << ": " << err.toStdString();
        EXPECT_TRUE(server.requests().empty()) << c.what << ": nothing is harvested";
        if (!c.replacement) {
            ASSERT_TRUE(QFile::copy(QStringLiteral(DAYPAPER_E2E_WINDOW_MODULE), module));
        }
    }
}

TEST_F(WindowModule, ExportsItsEntryAlone) {
    QProcess symbols;
    symbols.start("nm", {"-D", "--defined-only", QStringLiteral(DAYPAPER_E2E_WINDOW_MODULE)});
    ASSERT_TRUE(symbols.waitForFinished(20000));
    ASSERT_EQ(symbols.exitCode(), 0);
    // "address type name": a global symbol has an upper-case type, or "u" (unique).
    QStringList exported;
    for (const QString& line :
         QString::fromUtf8(symbols.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList fields = line.split(u' ', Qt::SkipEmptyParts);
        if (fields.size() == 3 && (fields[1][0].isUpper() || fields[1] == "u")) exported << fields[2];
    }
    EXPECT_EQ(exported, QStringList{"daypaper_window_main"});
}

TEST_F(WindowModule, TheBackgroundRunStillWorksWithoutTheModule) {
    ASSERT_TRUE(QFile::remove(bin.filePath("libdaypaper_window.so")));
    serveTheDay();
    start(process, {"--background"});
    ASSERT_TRUE(process.waitForFinished(20000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    EXPECT_TRUE(QFileInfo::exists(storedPicture()));
}
