/*
 * Checks that ticks strictly increase within a thread and are never shared between threads.
 */
#include <qor_core_support/id_clock.h>

#include <gtest/gtest.h>

#include <QDateTime>

#include <thread>
#include <vector>

TEST(IdClock, IdsMadeInOneLoopAreDistinctAndIncreasing)
{
    // Cut to whole milliseconds, so it is not later than a tick read just afterwards.
    const qint64 before = QDateTime::currentMSecsSinceEpoch() * 1000;
    qint64 previous = IdClock::nextMicroseconds();
    EXPECT_GE(previous, before);
    for (int i = 0; i < 10000; ++i) {
        const qint64 next = IdClock::nextMicroseconds();
        ASSERT_GT(next, previous);
        previous = next;
    }
}

TEST(IdClock, ThreadsNeverShareAnId)
{
    constexpr int kPerThread = 20000;
    // One list per thread, created before the threads start: the captured references stay valid
    // and no lock is needed.
    std::vector<std::vector<qint64>> ids(4);
    std::vector<std::thread> threads;
    for (auto &bucket : ids)
        threads.emplace_back([&bucket] {
            // Single ticks and runs of ticks taken at once, mixed.
            for (int i = 0; i < kPerThread; i += 4) {
                bucket.push_back(IdClock::nextMicroseconds());
                // The call reserves `first` to `first + 2`, so each round adds four ids.
                const qint64 first = IdClock::nextMicroseconds(3);
                for (qint64 tick = first; tick < first + 3; ++tick)
                    bucket.push_back(tick);
            }
        });
    for (auto &t : threads)
        t.join();
    std::vector<qint64> all;
    for (const auto &bucket : ids)
        all.insert(all.end(), bucket.begin(), bucket.end());
    // Sorting brings equal ids together, where adjacent_find() would see them.
    std::sort(all.begin(), all.end());
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
}
