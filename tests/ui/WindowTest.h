#pragma once

#include "catalog/CatalogModule.h"
#include "harvest/RunStrings.h"
#include "tests/support/Guards.h"
#include "tests/support/TempCatalog.h"
#include "threads/HandOff.h"

#include <gtest/gtest.h>

#include <QObject>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace daypaper::test {

// The child of parent with this object name; a test error when there is none.
template <class T>
T* child(const QObject& parent, const char* name) {
    T* found = parent.findChild<T*>(QLatin1String(name));
    if (!found) {
        throw std::runtime_error(std::string("no child named ") + name);
    }
    return found;
}

// The windows' tests: the hand-off queue installed, a catalog and an image folder of
// their own. Workers run only when a test asks for them (runWorkers) and are joined at
// the end.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override { threads::HandOffQueue::install(queue); }
    void TearDown() override {
        queue->close();
        for (std::thread& worker : workers) {
            worker.join();
        }
        workerLauncher.reset();
    }

    // Real worker threads from here on, joined at the end: a worker still loading the
    // HTTP library while the test program exits would crash it.
    void runWorkers() {
        workerLauncher.emplace([this](std::function<void()> body) { workers.emplace_back(std::move(body)); });
    }

    // Nothing listens there: a harvest run that starts fails at its first fetch.
    const QString kNoService = QStringLiteral("http://127.0.0.1:1");
    std::shared_ptr<threads::HandOffQueue> queue = std::make_shared<threads::HandOffQueue>();
    std::shared_ptr<harvest::RunStrings> strings = std::make_shared<harvest::RunStrings>();
    TempCatalog catalog;
    catalog::CatalogModule dm{catalog.path()};
    ImageFolderGuard images;
    std::vector<std::thread> workers;
    std::optional<LauncherGuard> workerLauncher;
};

}  // namespace daypaper::test
