#pragma once

// Kills at random moments, for the tests that a kill at any moment leaves everything
// whole: the moments come from DAYPAPER_TEST_SEED when it is set (to replay a run), else
// from a new seed, printed either way.
#include <gtest/gtest.h>

#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace daypaper::test {

inline constexpr int kRounds = 50;
// Rounds go on past kRounds, up to this many, until a kill has landed in every stretch.
inline constexpr int kMostRounds = 4 * kRounds;

// The moments of the kills: from DAYPAPER_TEST_SEED when it is set (to replay a run),
// else a new seed, printed either way.
inline QRandomGenerator& killMoments() {
    static QRandomGenerator generator = [] {
        bool given = false;
        const quint32 seed = qEnvironmentVariable("DAYPAPER_TEST_SEED").toUInt(&given);
        const quint32 used = given ? seed : QRandomGenerator::system()->generate();
        std::printf("kill moments: DAYPAPER_TEST_SEED=%u\n", used);
        return QRandomGenerator(used);
    }();
    return generator;
}

// Kills process after a random moment below upTo microseconds; returns the moment.
inline quint32 killAfterRandomMicroseconds(QProcess& process, quint32 upTo) {
    const quint32 moment = killMoments().bounded(upTo);
    QThread::usleep(moment);
    process.kill();
    EXPECT_TRUE(process.waitForFinished());
    return moment;
}

// How many kills landed in each stretch of the work a test is about, so that a test
// whose kills all fell in one stretch cannot pass for one that met them all.
class Landings {
public:
    Landings(std::initializer_list<const char*> stretches) {
        for (const char* stretch : stretches) {
            counts_.emplace_back(stretch, 0);
        }
    }
    void add(std::size_t stretch) { ++counts_.at(stretch).second; }
    bool moreRounds(int round) const {
        const bool everyStretchHit =
            std::ranges::all_of(counts_, [](const auto& count) { return count.second > 0; });
        return round < kRounds || (round < kMostRounds && !everyStretchHit);
    }
    // Records where the kills landed, in the test's report.
    void record() const {
        for (const auto& [stretch, count] : counts_) {
            ::testing::Test::RecordProperty("kills " + stretch, count);
        }
    }
    void requireEveryStretch() const {
        record();
        for (const auto& [stretch, count] : counts_) {
            EXPECT_GT(count, 0) << "no kill landed " << stretch << "; replay with the seed printed above";
        }
    }

private:
    std::vector<std::pair<std::string, int>> counts_;
};

}  // namespace daypaper::test
