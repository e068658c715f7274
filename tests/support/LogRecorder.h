#pragma once

#include <QMutex>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <cstring>

namespace daypaper::test {

// Keeps what the program logs in its own categories ("daypaper.*") while it exists, as
// "category level: text" lines (level "debug", "info" or "warning"), from any thread.
class LogRecorder {
public:
    LogRecorder() {
        instance() = this;
        previous_ = qInstallMessageHandler(&LogRecorder::handle);
    }
    ~LogRecorder() {
        qInstallMessageHandler(previous_);
        instance() = nullptr;
    }
    LogRecorder(const LogRecorder&) = delete;
    LogRecorder& operator=(const LogRecorder&) = delete;

    QStringList lines() {
        QMutexLocker lock(&mutex_);
        return lines_;
    }
    // The lines that contain text.
    QStringList matching(const QString& text) { return lines().filter(text); }

private:
    static LogRecorder*& instance() {
        static LogRecorder* recorder = nullptr;
        return recorder;
    }
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        LogRecorder* recorder = instance();
        if (!recorder || !context.category || std::strncmp(context.category, "daypaper.", 9) != 0) {
            return;
        }
        const char* level = type == QtInfoMsg      ? "info"
                            : type == QtWarningMsg ? "warning"
                            : type == QtDebugMsg   ? "debug"
                                                   : "other";
        QMutexLocker lock(&recorder->mutex_);
        recorder->lines_
            << QStringLiteral("%1 %2: %3").arg(QLatin1String(context.category), QLatin1String(level), text);
    }

    QtMessageHandler previous_ = nullptr;
    QMutex mutex_;
    QStringList lines_;
};

}  // namespace daypaper::test
