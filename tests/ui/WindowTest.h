#pragma once

#include "threads/HandOff.h"
#include "threads/Worker.h"
#include "catalog/CatalogModule.h"
#include "harvest/RunStrings.h"
#include "tests/support/TempCatalog.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace daypaper::test {

// The main window's tests: the hand-off queue installed, a catalog of their own, and
// no worker thread started by the window unless the test asks for real ones.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        threads::HandOffQueue::install(queue);
        threads::setThreadLauncher([](std::function<void()>) {});
    }
    void TearDown() override {
        queue->close();
        for (std::thread& worker : workers) {
            worker.join();
        }
        threads::setThreadLauncher(nullptr);
    }

    // Real worker threads from here on, joined at the end: a worker still loading the
    // HTTP library while the test program exits would crash it.
    void runWorkers() {
        threads::setThreadLauncher([this](std::function<void()> body) { workers.emplace_back(std::move(body)); });
    }

    // Nothing listens there: a harvest run that starts fails at its first fetch.
    const QString kNoService = QStringLiteral("http://127.0.0.1:1");
    std::shared_ptr<threads::HandOffQueue> queue = std::make_shared<threads::HandOffQueue>();
    std::shared_ptr<harvest::RunStrings> strings = std::make_shared<harvest::RunStrings>();
    TempCatalog catalog;
    catalog::CatalogModule dm{catalog.path()};
    std::vector<std::thread> workers;
};

}  // namespace daypaper::test
