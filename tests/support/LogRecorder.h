#pragma once

#include <QMutex>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <cstring>

namespace daypaper::test {

// Keeps what the program logs in its own categories ("daypaper.*") while it exists, as
// "category level: text" lines (level "debug", "info" or "warning"), from any thread.
// A worker that logs while the recorder goes away finds it either whole or gone: both
// are looked at under one lock.
class LogRecorder {
public:
    LogRecorder() {
        QMutexLocker lock(&recording().mutex);
        recording().recorder = this;
        previous_ = qInstallMessageHandler(&LogRecorder::handle);
    }
    ~LogRecorder() {
        QMutexLocker lock(&recording().mutex);
        qInstallMessageHandler(previous_);
        recording().recorder = nullptr;
    }
    LogRecorder(const LogRecorder&) = delete;
    LogRecorder& operator=(const LogRecorder&) = delete;

    QStringList lines() {
        QMutexLocker lock(&recording().mutex);
        return lines_;
    }
    // The lines that contain text.
    QStringList matching(const QString& text) { return lines().filter(text); }

private:
    struct Recording {
        QMutex mutex;
        LogRecorder* recorder = nullptr;
    };
    static Recording& recording() {
        static Recording state;
        return state;
    }
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (!context.category || std::strncmp(context.category, "daypaper.", 9) != 0) {
            return;
        }
        const char* level = type == QtInfoMsg      ? "info"
                            : type == QtWarningMsg ? "warning"
                            : type == QtDebugMsg   ? "debug"
                                                   : "other";
        QMutexLocker lock(&recording().mutex);
        if (LogRecorder* recorder = recording().recorder) {
            recorder->lines_ << QStringLiteral("%1 %2: %3")
                                    .arg(QLatin1String(context.category), QLatin1String(level), text);
        }
    }

    QtMessageHandler previous_ = nullptr;
    QStringList lines_;
};

}  // namespace daypaper::test
