// Where the window can be drawn: nowhere without a display (a clear message, no
// abort), and in a Wayland-only session through Qt's Wayland platform, under a
// headless Weston compositor of the test's own.
#include "tests/program/EndToEnd.h"
#include "tests/support/EventLoop.h"

#include <QDir>
#include <QRegularExpression>

using daypaper::test::waitFor;
using Display = daypaper::test::EndToEnd;

namespace {

QProcessEnvironment withoutDisplay(QProcessEnvironment env) {
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE"}) {
        env.remove(name);
    }
    return env;
}

}  // namespace

TEST_F(Display, WithoutOneTheWindowRunSaysSoAndEndsWithOne) {
    for (const char* platform : {"", "xcb", "wayland", "wayland;xcb"}) {
        QProcessEnvironment env = withoutDisplay(programEnvironment(home.path()));
        if (*platform) env.insert("QT_QPA_PLATFORM", platform);
        start(process, {}, env);
        ASSERT_TRUE(process.waitForFinished(20000)) << platform;
        const QString err = QString::fromUtf8(process.readAllStandardError());
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << platform << ": " << err.toStdString();
        EXPECT_EQ(process.exitCode(), 1) << platform;
        EXPECT_EQ(err.count(u'\n'), 1) << platform << ": " << err.toStdString();
        EXPECT_TRUE(err.contains("no display") && err.contains("--background")) << err.toStdString();
    }
    EXPECT_TRUE(server.requests().empty()) << "nothing is harvested";
}

TEST_F(Display, AWaylandOnlySessionGetsTheWindow) {
    QTemporaryDir runtime;
    ASSERT_TRUE(
        QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QProcess weston;
    QProcessEnvironment compositorEnv = QProcessEnvironment::systemEnvironment();
    compositorEnv.insert("XDG_RUNTIME_DIR", runtime.path());
    weston.setProcessEnvironment(compositorEnv);
    // --debug lets weston-debug print the compositor's scene graph: the windows it shows.
    weston.start("weston",
                 {"--backend=headless-backend.so", "--socket=wayland-daypaper", "--idle-time=0", "--debug"});
    ASSERT_TRUE(weston.waitForStarted()) << "weston is installed by the set-up";
    ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(runtime.filePath("wayland-daypaper")); }));

    // A known picture: the window stays open.
    catalogueStored();
    servePages();
    QProcessEnvironment env = withoutDisplay(programEnvironment(home.path()));
    env.insert("WAYLAND_DISPLAY", "wayland-daypaper");
    env.insert("XDG_RUNTIME_DIR", runtime.path());
    start(process, {}, env);
    ASSERT_TRUE(waitForLog("already catalogued: " + pictureUrl())) << logged.toStdString();
    // Mapped, not only alive: the compositor shows a top-level window of this process, as
    // large as the buffer it was given. A surface gets its size only from a buffer, and
    // the shell places it only then; once composited, the compositor may let the buffer
    // go ("[buffer not available]"), so that line says nothing either way.
    const QString ownWindow = QStringLiteral("PID %1, surface ID").arg(process.processId());
    const QRegularExpression placed(
        QStringLiteral(R"(position: \((-?\d+), (-?\d+)\) -> \((-?\d+), (-?\d+)\))"));
    QString scene;
    const bool mapped = waitFor([&] {
        QProcess debug;
        QProcessEnvironment debugEnv = compositorEnv;
        debugEnv.insert("WAYLAND_DISPLAY", "wayland-daypaper");
        debug.setProcessEnvironment(debugEnv);
        debug.start("weston-debug", {"scene-graph"});
        if (!debug.waitForFinished(5000)) return false;
        scene = QString::fromUtf8(debug.readAllStandardOutput());
        const qsizetype view = scene.indexOf(ownWindow);
        if (view < 0) return false;
        const qsizetype next = scene.indexOf("View ", view);
        const QString ours = scene.mid(view, next < 0 ? -1 : next - view);
        const QRegularExpressionMatch at = placed.match(ours);
        return ours.contains("top-level window 'Form1'") && at.hasMatch() &&
               at.captured(3).toInt() > at.captured(1).toInt() &&
               at.captured(4).toInt() > at.captured(2).toInt();
    });
    EXPECT_TRUE(mapped) << scene.toStdString();
    EXPECT_EQ(process.state(), QProcess::Running) << "the window is open";
    process.kill();
    process.waitForFinished();
    weston.kill();
    weston.waitForFinished();
}
