#include "harvest/Download.h"

#include "harvest/FileNaming.h"
#include "harvest/HarvestHost.h"
#include "harvest/HttpClient.h"
#include "harvest/RunStrings.h"
#include "harvest/Wallpaper.h"
#include "platform/Error.h"
#include "platform/ExitGuard.h"

#include <QBuffer>
#include <QDir>
#include <QSaveFile>

namespace daypaper::harvest {

using Label = HarvestHost::Label;

void writeWholeFile(const QString& path, const QByteArray& bytes) {
    platform::WriteInProgress noExitNow;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        throw Error(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    }
}

void downloadAndStore(HttpClient& http, RunStrings& strings, HarvestHost& host, const QString& url,
                      QString fileName) {
    const QString folder = imageFolder();
    if (!QFileInfo::exists(folder)) {
        QDir().mkdir(folder);
    }
    try {
        QBuffer response;
        response.open(QIODevice::ReadWrite);
        http.get(url, response);
        fileName = downloadName(fileName);
        const QString path = folder + fileName;
        writeWholeFile(path, response.buffer());
        setWallpaper(path);
        host.setLabel(Label::File, fileName);
        host.saveCatalogEntry();
    } catch (...) {
        host.showMessage(QStringLiteral("下载出错1 文件名：") + fileName);
        host.showExplainText(strings.get(RunStrings::ImageUrl));
        throw;
    }
}

void downloadPicture(HttpClient& http, RunStrings& strings, HarvestHost& host) {
    try {
        const QString segment = lastSegment(strings.get(RunStrings::ImageUrl));
        downloadAndStore(http, strings, host, strings.get(RunStrings::ImageUrl), segment);
    } catch (...) {
        host.setLabel(Label::Status, QStringLiteral("下载失败"));
        return;
    }
    host.setLabel(Label::Status, QStringLiteral("下载成功"));
}

}  // namespace daypaper::harvest
