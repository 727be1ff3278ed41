// A writer process is killed with SIGKILL at random moments, round after round, on the same box:
// in the middle of opening, of appending, of compacting. After every kill the box must open, hold
// every frame the writer reported as written, and have lost nothing it held before.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <thread>

#include <QProcess>

#include <gtest/gtest.h>

#include "core/storage/box.h"
#include "storage/crash_plan.h"
#include "storage/storage_test_support.h"

namespace zelmor {
namespace {

using namespace storage_test;

// ctest runs a short campaign; scripts/box-crash sets ZELMOR_BOX_CRASH_ROUNDS for a long one.
const int kRounds = [] {
    const char* rounds = std::getenv("ZELMOR_BOX_CRASH_ROUNDS");
    return rounds != nullptr && std::atoi(rounds) > 0 ? std::atoi(rounds) : 60;
}();

struct Round {
    std::uint64_t first = 0;
    std::vector<std::uint64_t> reported;
};

// Kills the writer `delayMicroseconds` after it has started, or after its first report.
Round runWriterAndKill(const fs::path& folder, std::uint64_t first, bool afterFirstReport,
                       int delayMicroseconds) {
    QProcess writer;
    writer.start(QStringLiteral(ZELMOR_BOX_HELPER_PATH),
                 {QStringLiteral("append"), QString::fromStdString(folder.string()),
                  QString::number(first)});
    EXPECT_TRUE(writer.waitForStarted(10000));
    if (afterFirstReport) {
        writer.waitForReadyRead(10000);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds));
    writer.kill();
    EXPECT_TRUE(writer.waitForFinished(10000));
    EXPECT_EQ(writer.exitStatus(), QProcess::CrashExit)
        << writer.readAllStandardError().toStdString();

    Round round{first, {}};
    const QList<QByteArray> lines = writer.readAllStandardOutput().split('\n');
    for (const QByteArray& line : lines) {
        if (!line.isEmpty()) {  // only whole lines: the writer prints each with one write()
            round.reported.push_back(line.toULongLong());
        }
    }
    return round;
}

TEST(BoxCrash, FramesReportedAsWrittenSurviveAKillAtAnyMoment) {
    TempFolder folder;
    const unsigned seed = std::random_device{}();
    std::printf("seed %u\n", seed);
    std::mt19937 random(seed);
    // Three kills in four come while the writer is busy appending and compacting; the others
    // within its first 20 ms, mostly before or while it opens the box.
    std::uniform_int_distribution<int> kind(0, 3);
    std::uniform_int_distribution<int> busyDelay(0, 8000);
    std::uniform_int_distribution<int> startDelay(0, 20000);

    LogCapture log;  // how often a kill cut a frame or interrupted a compaction
    std::map<std::string, std::string> expected;
    std::uint64_t next = 0;
    std::size_t reportedTotal = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round) + ", seed " + std::to_string(seed));
        const bool busy = kind(random) != 0;
        const Round result = runWriterAndKill(folder.path(), next, busy,
                                              busy ? busyDelay(random) : startDelay(random));
        for (std::size_t i = 0; i < result.reported.size(); ++i) {
            ASSERT_EQ(result.reported[i], next + i) << "reported out of order";
            expected[crash_plan::keyOf(result.reported[i])] =
                crash_plan::valueOf(result.reported[i]);
        }
        next += result.reported.size();
        reportedTotal += result.reported.size();

        const auto box = Box::open(folder.path(), crash_plan::kBoxName);
        // The frame in flight when the kill came may have reached the file without its number
        // reaching us.
        const BoxValue* inFlight = box->get(crash_plan::keyOf(next));
        if (inFlight != nullptr && inFlight->as<std::string>() == crash_plan::valueOf(next)) {
            expected[crash_plan::keyOf(next)] = crash_plan::valueOf(next);
        }
        ++next;

        ASSERT_EQ(box->size(), expected.size());
        for (const auto& [key, value] : expected) {
            const BoxValue* stored = box->get(key);
            ASSERT_NE(stored, nullptr) << key;
            ASSERT_EQ(stored->as<std::string>(), value) << key;
        }
    }
    const auto count = [&](const std::string& text) { return long(log.count(text)); };
    std::printf(
        "%zu frames reported in %d rounds, %zu keys; %ld opens cut a frame, %ld found an "
        "interrupted compaction\n",
        reportedTotal, kRounds, expected.size(), count("cutting"), count("interrupted compaction"));
    EXPECT_GT(reportedTotal, static_cast<std::size_t>(kRounds));
}

}  // namespace
}  // namespace zelmor
