#pragma once

#include <QHash>
#include <QObject>
#include <QPixmap>
#include <QSet>
#include <QSize>
#include <QString>
#include <QThreadPool>

#include <deque>
#include <functional>
#include <memory>

namespace daypaper::ui {

// The grid's thumbnails of stored pictures: made away from the user interface thread on
// threads of their own (Qt's shared pool also draws the windows), a few at a time, each
// only if it is still shown when its turn comes, and kept in memory for the few hundred
// pictures shown last.
class Thumbnails : public QObject {
    Q_OBJECT
public:
    // Makes the thumbnail of the picture at path at a size in pixels, on a worker; a null
    // image when there is none.
    using Maker = std::function<QImage(const QString& path, const QSize& pixels)>;
    // Whether the picture at path is still shown in row, where it was asked for.
    using Wanted = std::function<bool(const QString& path, int row)>;

    // The size a thumbnail is shown at, in logical pixels.
    static constexpr QSize kShownSize{48, 27};
    static constexpr int kMadeAtOnce = 2;
    static constexpr int kKept = 300;

    // How long going waits for the thumbnails being made: a picture on a mount that no
    // longer answers holds no window's close.
    static constexpr int kGoingWaitMs = 1000;

    explicit Thumbnails(Wanted wanted, QObject* parent = nullptr, Maker make = {});
    ~Thumbnails() override;
    Thumbnails(const Thumbnails&) = delete;
    Thumbnails& operator=(const Thumbnails&) = delete;

    // The thumbnail of the picture at path, shown in row, for a screen of pixel ratio
    // ratio. A null pixmap when it has none, or while it is made: ready follows once it is.
    QPixmap thumbnail(const QString& path, int row, qreal ratio);
    // Forgets which pictures had no thumbnail: they may be stored by now.
    void forgetMissing();
    // Whether a thumbnail asked for is still waiting or being made.
    bool busy() const { return !asked_.isEmpty(); }

Q_SIGNALS:
    // The thumbnail of the picture at path, asked for in row, is made.
    void ready(const QString& path, int row);

private:
    struct Request {
        QString key;
        QString path;
        int row;
        QSize pixels;
        qreal ratio;
    };
    void startWaiting();
    void dropUnwanted();
    void made(const Request& request, const QImage& image);
    // Marks key as shown now.
    void shown(const QString& key);
    // Forgets what is known of key but that it is waiting or being made.
    void forget(const QString& key);

    Wanted wanted_;
    Maker make_;
    // A null pixmap stands for a picture that has none. The one shown least recently
    // goes first, whenever its thumbnail was made.
    QHash<QString, QPixmap> kept_;
    QHash<QString, quint64> lastShown_;  // of those kept or asked for
    quint64 shownCount_ = 0;
    std::deque<Request> waiting_;
    QSet<QString> asked_;  // waiting or being made
    int making_ = 0;
    // What a thumbnail made reaches this object through; gone with it.
    std::shared_ptr<Thumbnails*> self_ = std::make_shared<Thumbnails*>(this);
    std::unique_ptr<QThreadPool> pool_ = std::make_unique<QThreadPool>();
};

}  // namespace daypaper::ui
