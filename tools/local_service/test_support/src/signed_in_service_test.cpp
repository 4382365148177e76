/*
 * Starts a server per test, points the client's preferences at it and signs the demo user in, so
 * that test bodies begin with a live session.
 */
#include "local_service_test/signed_in_service_test.h"

#include <qor_auth_api/auth_v1.h>
#include <qor_constants/qor_constants.h>
#include <qor_shared_preferences/qor_shared_preferences.h>

#include <qor_test_support/await.h>

using namespace Qt::StringLiterals;

void SignedInServiceTest::SetUp()
{
    ASSERT_TRUE(_folder.isValid());
    // Comes before the first QorSharedPreferences object so that the saves below land in the
    // temporary folder.
    QorSharedPreferences::setStorageDirectory(_folder.path());
    _service = std::make_unique<LocalServiceProcess>();
    ASSERT_TRUE(_service->isRunning()) << _service->errorText().toStdString();
    QorSharedPreferences preferences;
    preferences.saveBaseEnv(_service->baseAddress(), QString(), QorServers::localhost);
    preferences.changeLocation(u"loc-harbor-rotterdam"_s);
    AuthV1 auth;
    _token = testing_support::await(
        auth.startSession(u"demo@orvane.test"_s, u"demo-password"_s));
    ASSERT_FALSE(_token.isEmpty());
    // Signing in was itself a request; clearing last keeps it out of the log.
    _service->clearReceivedRequests();
}

void SignedInServiceTest::TearDown()
{
    QorSharedPreferences::setStorageDirectory({});
}
