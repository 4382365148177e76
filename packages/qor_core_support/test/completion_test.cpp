/*
 * Checks when waiters wake, how errors and timeouts reach them, and where the failure of a
 * detached task goes. Copies of a Completion share one state, so a timer or handler can complete
 * its copy while the test waits on another.
 */
#include <qor_core_support/completion.h>
#include <qor_core_support/detach.h>
#include <qor_test_support/await.h>

#include <gtest/gtest.h>

#include <QTimer>

#include <stdexcept>

using namespace std::chrono_literals;
using testing_support::await;

namespace {

QCoro::Task<int> waitAndCount(Completion completion, int *resumed)
{
    co_await completion.wait();
    ++*resumed;
    co_return *resumed;
}

QCoro::Task<> failLater()
{
    Completion never;
    // Suspends first, so that the exception is thrown after detach() has returned.
    co_await never.wait(1ms);
    throw std::runtime_error("boom");
}

} // namespace

TEST(Completion, ResumesEveryWaiterOnTheNextTurn)
{
    Completion ready;
    int resumed = 0;
    detach(waitAndCount(ready, &resumed));
    detach(waitAndCount(ready, &resumed));

    ready.complete();
    EXPECT_EQ(resumed, 0) << "waiters resume on the next turn of the event loop, not inside complete()";
    ready.complete(); // a second completion is ignored

    // Waiting on a signal that is never given keeps the event loop running, which lets the two
    // scheduled waiters resume.
    Completion never;
    EXPECT_FALSE(await(never.wait(5ms)));
    EXPECT_EQ(resumed, 2);
    EXPECT_EQ(await(waitAndCount(ready, &resumed)), 3) << "a completed signal lets waiters through at once";
}

TEST(Completion, DeliversItsErrorToEveryWaiter)
{
    Completion loading;
    QTimer::singleShot(1, [loading]() mutable {
        loading.completeWithError(std::make_exception_ptr(std::runtime_error("load failed")));
    });
    EXPECT_THROW(await(loading.wait()), std::runtime_error);
    // This wait starts after the completion, so it shows that the error is kept for late callers.
    EXPECT_THROW(await(loading.wait()), std::runtime_error);
    EXPECT_TRUE(loading.hasError());
}

TEST(Completion, TimedWaitEndsWhenTimeRunsOut)
{
    Completion never;
    EXPECT_FALSE(await(never.wait(5ms)));

    Completion soon;
    QTimer::singleShot(1, [soon]() mutable { soon.complete(); });
    // Ten seconds is only an upper bound; the wait ends once the signal arrives.
    EXPECT_TRUE(await(soon.wait(10s)));
}

TEST(Detach, RoutesTheFailureToItsHandler)
{
    Completion handled;
    QString message;
    detach(failLater(), [&message, handled](std::exception_ptr error) mutable {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception &e) {
            message = QString::fromUtf8(e.what());
        }
        // Completed last, so that `message` is filled when the test's wait returns.
        handled.complete();
    });
    EXPECT_TRUE(await(handled.wait(10s)));
    EXPECT_EQ(message, QStringLiteral("boom"));
}
