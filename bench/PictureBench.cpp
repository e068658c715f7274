// A row click's picture: from loading the stored JPEG to the picture window painted,
// for a 3840x2160 and a 1920x1080 picture in the window's stored size, against the
// floor of decoding the same file to the same scale with the djpeg command. Also the
// size of the pixmap the window keeps, against the window's own pixels.
#include "bench/BenchReport.h"
#include "bench/Photograph.h"
#include "tests/support/PictureFixtures.h"
#include "ui/PictureWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <vector>

using daypaper::bench::median;
using daypaper::bench::reportRow;

namespace {

constexpr int kRounds = 15;
const QSize kWindow(505, 231);

// From the click's load to the picture painted (or refused), and how long of that the
// user interface thread was held by the call itself.
struct Click {
    double toPaintedMs;
    double heldMs;
};
Click clickToPainted(daypaper::ui::PictureWindow& window, const QString& path) {
    QEventLoop loop;
    QObject::connect(&window, &daypaper::ui::PictureWindow::pictureLoaded, &loop, &QEventLoop::quit);
    QObject::connect(&window, &daypaper::ui::PictureWindow::pictureNotLoaded, &loop, &QEventLoop::quit);
    QElapsedTimer timer;
    timer.start();
    window.loadPicture(path);
    const double held = double(timer.nsecsElapsed()) / 1e6;
    loop.exec();
    window.repaint();
    return {double(timer.nsecsElapsed()) / 1e6, held};
}

// djpeg's smallest scale of eighths that is not smaller than the window, as the
// decoder scales for the window.
double djpegMs(const QString& path, const QSize& picture) {
    const int eighths = int(std::ceil(8.0 * std::max(double(kWindow.width()) / picture.width(),
                                                     double(kWindow.height()) / picture.height())));
    QProcess djpeg;
    QElapsedTimer timer;
    timer.start();
    djpeg.start(QStringLiteral("djpeg"), {QStringLiteral("-scale"), QStringLiteral("%1/8").arg(eighths),
                                          QStringLiteral("-outfile"), QStringLiteral("/dev/null"), path});
    djpeg.waitForFinished(-1);
    return djpeg.exitCode() == 0 ? double(timer.nsecsElapsed()) / 1e6 : -1;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QTemporaryDir dir;
    daypaper::ui::PictureWindow window(nullptr);
    window.resize(kWindow);
    window.show();
    QCoreApplication::processEvents();

    for (const QSize picture : {QSize(3840, 2160), QSize(1920, 1080)}) {
        const QString path = dir.filePath(QStringLiteral("p%1.jpg").arg(picture.width()));
        daypaper::bench::writePhotograph(path, picture);
        std::vector<double> ours;
        std::vector<double> floor;
        for (int round = 0; round < kRounds; ++round) {
            ours.push_back(clickToPainted(window, path).toPaintedMs);
            floor.push_back(djpegMs(path, picture));
        }
        const QSize kept = window.findChild<QLabel*>(QStringLiteral("img1"))->pixmap().size();
        const QByteArray name =
            QByteArray::number(picture.width()) + 'x' + QByteArray::number(picture.height());
        reportRow(("picture window, " + name + " JPEG: click to painted, median ms").constData(),
                  median(ours));
        reportRow("djpeg -scale of the same file, median ms", median(floor));
        reportRow(("picture window / djpeg, " + name).constData(), median(ours) / median(floor), "<= 1.5");
        reportRow(("pixmap kept / window pixels, " + name).constData(),
                  double(kept.width()) * kept.height() / (double(window.width()) * window.height()), "<= 2");
    }

    // A picture no window needs whole: 16000 x 16000 pixels, a gigabyte decoded, in a
    // kind that cannot be scaled while it is decoded. It is refused by its header.
    const QString huge = dir.filePath(QStringLiteral("huge.bmp"));
    daypaper::test::writeHugeBmpHeader(huge, 16000, 16000);
    std::vector<double> refused;
    std::vector<double> held;
    for (int round = 0; round < kRounds; ++round) {
        const Click click = clickToPainted(window, huge);
        refused.push_back(click.toPaintedMs);
        held.push_back(click.heldMs);
    }
    reportRow("picture window, 16000x16000 BMP: click to refused, median ms", median(refused), "<= 100");
    reportRow("picture window, 16000x16000 BMP: user interface thread held, median ms", median(held), "<= 5");
    return 0;
}
