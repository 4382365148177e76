/*
 * Checks the messenger's delivery rules without an engine or a module. Tests send from one side of
 * a channel, directly or through MethodChannel, and a callback stores the result in a local
 * optional. Nothing arrives until the event loop turns, so each test lets it run before judging
 * the outcome. The parameterized suite covers the ways a call can go wrong and expects an answer
 * in each of them.
 */
#include <orvane_engine/messenger.h>

#include <qor_test_support/printers.h>

#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

const QString channel = u"orvane_test/echo"_s;

// Takes the caller's optional by reference because the callback fills it while the loop runs here.
// After five seconds without an answer it returns an empty optional, which the caller's
// ASSERT_TRUE turns into a failure.
std::optional<MethodResult> waitForResult(const std::optional<MethodResult> &result)
{
    (void)QTest::qWaitFor([&result] { return result.has_value(); }, 5000);
    return result;
}

TEST(Messenger, DeliversLaterInOrderAndAnswersLater)
{
    Messenger messenger;
    QStringList seen;
    MethodChannel platform(&messenger, channel, ChannelSide::platform);
    platform.setMethodCallHandler([&seen](const MethodCall &call, MethodReply reply) {
        seen << call.method;
        reply.success(QVariantMap {{u"echo"_s, call.arguments}});
    });
    MethodChannel application(&messenger, channel, ChannelSide::application);

    std::optional<MethodResult> first;
    std::optional<MethodResult> second;
    application.invokeMethod(u"one"_s, 1, [&first](const MethodResult &r) { first = r; });
    application.invokeMethod(u"two"_s, QVariantList {u"a"_s, 2.5, true},
        [&second](const MethodResult &r) { second = r; });
    EXPECT_TRUE(seen.isEmpty()) << "nothing is delivered while the sender runs";

    // Only the second answer is waited for; the first must have come by then, which the plain
    // check on it below confirms.
    ASSERT_TRUE(waitForResult(second));
    EXPECT_EQ(seen, (QStringList {u"one"_s, u"two"_s}));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->value().toMap().value(u"echo"_s), QVariant(1));
    // The list comes back as one argument with its three elements, "a", 2.5 and true.
    EXPECT_EQ(second->value().toMap().value(u"echo"_s).toList().size(), 2 + 1);
}

TEST(Messenger, AReplyKeptByTheHandlerAnswersFromALaterTurn)
{
    Messenger messenger;
    messenger.setHandler(ChannelSide::platform, channel, [](const MethodCall &, MethodReply reply) {
        // Moving the reply out of the handler keeps it unanswered after the return. If it were
        // destroyed there, the sender would get "no-reply" at once, as in the "dropped reply" case
        // below.
        auto kept = std::make_shared<MethodReply>(std::move(reply));
        QTimer::singleShot(20, [kept] { kept->success(u"late"_s); });
    });
    std::optional<MethodResult> result;
    messenger.send(ChannelSide::platform, channel, {u"slow"_s, {}},
        [&result](const MethodResult &r) { result = r; });
    ASSERT_TRUE(waitForResult(result));
    EXPECT_TRUE(result->isSuccess());
    EXPECT_EQ(result->value(), QVariant(u"late"_s));
}

struct FailureCase
{
    const char *name;
    // When false, no handler is set at all, which differs from setting an empty one; the handler
    // field is then unused.
    bool withHandler;
    std::function<void(const MethodCall &, MethodReply)> handler;
    QVariant arguments;
    MethodResult::Kind kind;
    // Empty for notImplemented, which carries no error code.
    QString code;
};

class MessengerFailures : public ::testing::TestWithParam<FailureCase>
{
};

TEST_P(MessengerFailures, EveryMessageGetsAnAnswer)
{
    Messenger messenger;
    if (GetParam().withHandler)
        messenger.setHandler(ChannelSide::platform, channel, GetParam().handler);
    std::optional<MethodResult> result;
    messenger.send(ChannelSide::platform, channel, {u"m"_s, GetParam().arguments},
        [&result](const MethodResult &r) { result = r; });
    ASSERT_TRUE(waitForResult(result));
    EXPECT_EQ(result->kind(), GetParam().kind);
    EXPECT_EQ(result->errorCode(), GetParam().code);
}

// A pointer to it in a QVariant is the value that messages must not carry. Arguments and results
// with it are refused under different codes.
QObject someObject;

// In the two object cases the handler itself answers success, so the expected error can come only
// from the messenger.
INSTANTIATE_TEST_SUITE_P(Answers, MessengerFailures,
    ::testing::Values(
        FailureCase {"unknown channel", false, {}, {}, MethodResult::Kind::notImplemented, {}},
        FailureCase {"dropped reply", true, [](const MethodCall &, MethodReply) {}, {},
            MethodResult::Kind::error, u"no-reply"_s},
        FailureCase {"throwing handler", true,
            [](const MethodCall &, MethodReply) { throw std::runtime_error("broken"); }, {},
            MethodResult::Kind::error, u"handler-failed"_s},
        FailureCase {"object in the message", true,
            [](const MethodCall &, MethodReply reply) { reply.success(); },
            QVariantMap {{u"o"_s, QVariant::fromValue(&someObject)}}, MethodResult::Kind::error,
            u"invalid-arguments"_s},
        FailureCase {"object in the answer", true,
            [](const MethodCall &, MethodReply reply) {
                reply.success(QVariant::fromValue(&someObject));
            },
            {}, MethodResult::Kind::error, u"invalid-result"_s},
        FailureCase {"second answer ignored", true,
            [](const MethodCall &, MethodReply reply) {
                // The first answer counts: the success after it must not replace the code "first".
                reply.error(u"first"_s);
                reply.success();
            },
            {}, MethodResult::Kind::error, u"first"_s}),
    [](const auto &info) {
        // GoogleTest allows only letters, digits and underscores in these names, so "dropped
        // reply" becomes "dropped_reply".
        QString name = QString::fromLatin1(info.param.name);
        name.replace(u' ', u'_');
        return name.toStdString();
    });

TEST(Messenger, TheTwoSidesHaveSeparateHandlers)
{
    Messenger messenger;
    // Only the application side gets a handler. The same channel name on the platform side must
    // still count as unknown and answer notImplemented.
    messenger.setHandler(ChannelSide::application, channel,
        [](const MethodCall &, MethodReply reply) { reply.success(u"app"_s); });
    std::optional<MethodResult> toPlatform;
    std::optional<MethodResult> toApplication;
    messenger.send(ChannelSide::platform, channel, {u"m"_s, {}},
        [&toPlatform](const MethodResult &r) { toPlatform = r; });
    messenger.send(ChannelSide::application, channel, {u"m"_s, {}},
        [&toApplication](const MethodResult &r) { toApplication = r; });
    ASSERT_TRUE(waitForResult(toApplication));
    ASSERT_TRUE(waitForResult(toPlatform));
    EXPECT_EQ(toPlatform->kind(), MethodResult::Kind::notImplemented);
    EXPECT_EQ(toApplication->value(), QVariant(u"app"_s));
}

TEST(Messenger, NoAnswerReachesACallerAfterTheMessengerWent)
{
    // Declared outside the inner scope so that the reference in the callback stays valid while the
    // loop runs below.
    bool answered = false;
    {
        // Destroyed before the loop has turned, so the message is still undelivered when its
        // messenger goes.
        Messenger messenger;
        messenger.send(ChannelSide::platform, channel, {u"m"_s, {}},
            [&answered](const MethodResult &) { answered = true; });
    }
    // Gives a delivery left in the event queue the chance to run and be noticed.
    QTest::qWait(20);
    EXPECT_FALSE(answered);
}

} // namespace
