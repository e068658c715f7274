#include "platform/Today.h"

#include <QMutex>

namespace daypaper::platform {

namespace {

// Never destroyed: workers may read it while the process ends.
QMutex& todayLock() {
    static auto* lock = new QMutex;
    return *lock;
}
std::optional<QDate>& pinnedToday() {
    static auto* day = new std::optional<QDate>;
    return *day;
}

}  // namespace

QDate today() {
    const QMutexLocker lock(&todayLock());
    return pinnedToday().value_or(QDate::currentDate());
}

void setTodayForTests(std::optional<QDate> day) {
    const QMutexLocker lock(&todayLock());
    pinnedToday() = day;
}

}  // namespace daypaper::platform
