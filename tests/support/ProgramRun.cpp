#include "tests/support/ProgramRun.h"

#include "tests/support/TestToday.h"

#include <fcntl.h>
#include <unistd.h>

namespace daypaper::test {

QProcessEnvironment programEnvironment(const QString& home) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("HOME", home);
    env.remove("XDG_CONFIG_HOME");
    env.remove("XDG_STATE_HOME");
    env.remove("XDG_CURRENT_DESKTOP");
    // The program's own texts, no proxy between it and the test's service, and no
    // notification on the desktop of whoever runs the tests.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANGUAGE", "http_proxy", "https_proxy", "HTTPS_PROXY",
                             "all_proxy", "ALL_PROXY"}) {
        env.remove(name);
    }
    env.insert("LANG", "C.UTF-8");
    env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + home + "/no-session-bus");
    env.insert("DAYPAPER_TEST_TODAY", testToday().toString(Qt::ISODate));
    return env;
}

bool catalogReadLockHeld(const QString& path) {
    const int fd = ::open(path.toLocal8Bit().constData(), O_RDONLY);
    if (fd < 0) return false;
    struct flock query {};
    query.l_type = F_WRLCK;
    query.l_whence = SEEK_SET;
    query.l_start = 0x40000000 + 2;  // the engine's shared-lock byte range
    query.l_len = 510;
    const bool held = ::fcntl(fd, F_GETLK, &query) == 0 && query.l_type != F_UNLCK;
    ::close(fd);
    return held;
}

}  // namespace daypaper::test
