/*
 * Serves thumbnails from memory and makes the others on a small thread pool. A request waits in a
 * queue until startWaiting hands it to a worker; the result is posted back to the user interface
 * thread, where made keeps it and startWaiting takes the next. The maps, the queue and the
 * counters are touched only on that thread, so they need no lock; workers get copies.
 */
#include "ui/Thumbnails.h"

#include "platform/LogText.h"
#include "ui/Log.h"
#include "ui/ThumbnailFiles.h"

#include <QCoreApplication>

#include <exception>
#include <limits>
#include <vector>

namespace daypaper::ui {

namespace {

// Pools whose threads were still making a thumbnail when their owner went: never
// destroyed (that would wait for them), ended with the process.
std::vector<QThreadPool*>& abandonedPools() {
    static auto* pools = new std::vector<QThreadPool*>;
    return *pools;
}

}  // namespace

Thumbnails::Thumbnails(Wanted wanted, QObject* parent, Maker make)
    : QObject(parent), wanted_(std::move(wanted)), make_(make ? std::move(make) : Maker(shownThumbnail)) {
    pool_->setMaxThreadCount(kMadeAtOnce);
}

Thumbnails::~Thumbnails() {
    // Workers hold only a weak pointer, so a result delivered from now on finds no owner and is
    // dropped.
    self_.reset();
    waiting_.clear();
    if (!pool_->waitForDone(kGoingWaitMs)) {
        qCWarning(lcThumbnails) << "a thumbnail still being made is left to end with the program";
        // Released, because the destructor of a QThreadPool waits for its threads without a limit.
        abandonedPools().push_back(pool_.release());
    }
}

QPixmap Thumbnails::thumbnail(const QString& path, int row, qreal ratio) {
    // The ratio is part of the key, as each ratio needs its own pixels: 48 x 27 at 1.5 is made at
    // 72 x 41.
    const QString key = QString::number(ratio) + QLatin1Char(' ') + path;
    shown(key);
    // A null pixmap counts as kept, so a picture without a thumbnail is not tried again at each
    // paint.
    if (const auto kept = kept_.constFind(key); kept != kept_.cend()) {
        return *kept;
    }
    if (!asked_.contains(key)) {
        asked_.insert(key);
        waiting_.push_back({key, path, row, (QSizeF(kShownSize) * ratio).toSize(), ratio});
        if (waiting_.size() > std::size_t(kKept)) {
            dropUnwanted();
        }
        startWaiting();
    }
    return {};
}

void Thumbnails::shown(const QString& key) { lastShown_[key] = ++shownCount_; }

void Thumbnails::forget(const QString& key) {
    kept_.remove(key);
    // A caller that drops a request must take its key out of asked_ first, or the lastShown_ entry
    // stays behind.
    if (!asked_.contains(key)) lastShown_.remove(key);
}

void Thumbnails::forgetMissing() {
    // keys() returns a copy, so forget can remove from kept_ during the loop.
    for (const QString& key : kept_.keys()) {
        if (kept_.value(key).isNull()) forget(key);
    }
}

void Thumbnails::dropUnwanted() {
    std::erase_if(waiting_, [this](const Request& request) {
        const bool drop = !wanted_(request.path, request.row);
        if (drop) {
            asked_.remove(request.key);
            forget(request.key);
        }
        return drop;
    });
}

void Thumbnails::startWaiting() {
    while (making_ < kMadeAtOnce && !waiting_.empty()) {
        // Copied, since pop_front destroys the element.
        const Request request = waiting_.front();
        waiting_.pop_front();
        if (!wanted_(request.path, request.row)) {
            // Scrolled past: asked again if it is shown again.
            asked_.remove(request.key);
            forget(request.key);
            continue;
        }
        ++making_;
        pool_->start([self = std::weak_ptr<Thumbnails*>(self_), make = make_, request]() noexcept {
            QImage image;
            try {
                image = make(request.path, request.pixels);
            } catch (const std::exception& error) {
                qCWarning(lcThumbnails).noquote() << "no thumbnail of" << platform::logText(request.path)
                                                  << platform::logText(QString::fromUtf8(error.what()));
            }
            // Posted to the application, which outlives this object; the object is
            // asked for on the user interface thread, where it goes.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, request, image] {
                    const std::shared_ptr<Thumbnails*> owner = self.lock();
                    if (!owner) return;
                    Thumbnails* thumbnails = *owner;
                    // Lowered before startWaiting, which would otherwise find no free place for
                    // the next request.
                    --thumbnails->making_;
                    thumbnails->made(request, image);
                    thumbnails->startWaiting();
                },
                Qt::QueuedConnection);
        });
    }
}

void Thumbnails::made(const Request& request, const QImage& image) {
    asked_.remove(request.key);
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(request.ratio);
    kept_.insert(request.key, pixmap);
    // Without an entry the new pixmap would count as shown at 0 and be the first to go.
    if (!lastShown_.contains(request.key)) shown(request.key);
    // Each call adds at most one pixmap, so removing one at 301 brings the count back to 300.
    if (kept_.size() > kKept) {
        // A few hundred to look through, once a thumbnail.
        QString oldest;
        quint64 oldestShown = std::numeric_limits<quint64>::max();
        for (auto kept = kept_.cbegin(); kept != kept_.cend(); ++kept) {
            const quint64 when = lastShown_.value(kept.key());
            if (when < oldestShown) {
                oldestShown = when;
                oldest = kept.key();
            }
        }
        forget(oldest);
    }
    // A null result is kept but not announced, as there is nothing new to draw.
    if (!pixmap.isNull()) {
        Q_EMIT ready(request.path, request.row);
    }
}

}  // namespace daypaper::ui
