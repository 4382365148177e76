// The push client: inactive messaging, and dropping a device's push token at the local
// stand-in of the service.
#include <qor_push_client/push_client.h>
#include <qor_push_logic/firebase_client.h>

#include <local_service_test/signed_in_service_test.h>
#include <qor_constants/qor_constants.h>

#include <qor_test_support/await.h>
#include <qor_test_support/log_capture.h>
#include <qor_test_support/printers.h>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;
using testing_support::await;

namespace {

class Push : public SignedInServiceTest
{};

TEST_F(Push, MessagingStaysInactiveAndAsksNothingOfTheService)
{
    // Set up before the client, because the message to catch is logged in the client's
    // constructor.
    LogCapture capture;
    std::unique_ptr<FirebaseClient> client;
    ASSERT_NO_THROW(client = std::make_unique<FirebaseClient>());
    EXPECT_TRUE(capture.loggedOnce(u"no default app"_s))
        << capture.messages().join(u'\n').toStdString();

    auto start = client->initializeMessaging();
    // Ready without the event loop having run: the coroutine reached its end within the call.
    EXPECT_TRUE(start.isReady());
    await(std::move(start));
    auto stop = client->disposeMessaging();
    EXPECT_TRUE(stop.isReady());
    await(std::move(stop));
    EXPECT_EQ(_service->receivedRequests().size(), 0u);
    // Still the one message from construction, so starting and stopping logged nothing.
    EXPECT_EQ(capture.count(), 1);
}

TEST_F(Push, DropTokenRemovesTheDevicesToken)
{
    PushClient push(_token);
    EXPECT_TRUE(await(push.dropToken(u"dev:APA91b-x_y 1"_s)));
    const auto seen = _service->receivedRequests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0]["method"], "DELETE");
    // The push token is one path segment: the colon becomes %3A and the space %20, while the
    // hyphen and underscore stay. The question mark ends the path with an empty query.
    EXPECT_EQ(seen[0]["target"], "/tokens/dev%3AAPA91b-x_y%201?");
    // The header carries the session token, not the push token being removed.
    EXPECT_EQ(seen[0]["headers"]["token"], _token.toStdString());
}

} // namespace
