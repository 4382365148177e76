// The push client: inactive messaging, and dropping a device's push token at the local
// stand-in of the service.
#include <qor_push_client/push_client.h>
#include <qor_push_logic/firebase_client.h>

#include <local_service_test/local_service_process.h>
#include <qor_auth_api/auth_v1.h>
#include <qor_constants/qor_constants.h>
#include <qor_shared_preferences/qor_shared_preferences.h>

#include <qor_test_support/await.h>
#include <qor_test_support/log_capture.h>
#include <qor_test_support/printers.h>

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>

using namespace Qt::StringLiterals;
using testing_support::await;

namespace {

class Push : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(_folder.isValid());
        QorSharedPreferences::setStorageDirectory(_folder.path());
        _service = std::make_unique<LocalServiceProcess>();
        ASSERT_TRUE(_service->isRunning()) << _service->errorText().toStdString();
        QorSharedPreferences preferences;
        preferences.saveBaseEnv(_service->baseAddress(), QString(), QorServers::localhost);
        preferences.changeLocation(u"loc-harbor-rotterdam"_s);
        AuthV1 auth;
        _token = await(auth.startSession(u"demo@orvane.test"_s, u"demo-password"_s));
        ASSERT_FALSE(_token.isEmpty());
        _service->clearReceivedRequests();
    }

    void TearDown() override { QorSharedPreferences::setStorageDirectory({}); }

    QTemporaryDir _folder;
    std::unique_ptr<LocalServiceProcess> _service;
    QString _token;
};

TEST_F(Push, MessagingStaysInactiveAndAsksNothingOfTheService)
{
    LogCapture capture;
    std::unique_ptr<FirebaseClient> client;
    ASSERT_NO_THROW(client = std::make_unique<FirebaseClient>());
    EXPECT_TRUE(capture.loggedOnce(u"no default app"_s))
        << capture.messages().join(u'\n').toStdString();

    auto start = client->initializeMessaging();
    EXPECT_TRUE(start.isReady());
    await(std::move(start));
    auto stop = client->disposeMessaging();
    EXPECT_TRUE(stop.isReady());
    await(std::move(stop));
    EXPECT_EQ(_service->receivedRequests().size(), 0u);
    EXPECT_EQ(capture.count(), 1);
}

TEST_F(Push, DropTokenRemovesTheDevicesToken)
{
    PushClient push(_token);
    EXPECT_TRUE(await(push.dropToken(u"dev:APA91b-x_y 1"_s)));
    const auto seen = _service->receivedRequests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0]["method"], "DELETE");
    EXPECT_EQ(seen[0]["target"], "/tokens/dev%3AAPA91b-x_y%201?");
    EXPECT_EQ(seen[0]["headers"]["token"], _token.toStdString());
}

} // namespace
