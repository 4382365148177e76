// A server that answers too slowly at start-up: the wait is bounded, the splash page says what
// it waits for, and the home page tells of the missing data with a retry.

#include "app_test_fixture.h"

#include <qor_shared_preferences/qor_shared_preferences.h>
#include <qor_test_support/printers.h>

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QSettings>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

using namespace app_test;

class AppSlowServerTest : public AppTest
{
};

QString bannerText(QWidget *banner)
{
    QLabel *text = banner ? banner->findChild<QLabel *>() : nullptr;
    return text ? text->text() : QString();
}

TEST_F(AppSlowServerTest, ADataLoadThatTricklesEndsInTheHomePagesBannerAndItsRetryLoadsTheData)
{
    startSignedIn();
    ASSERT_FALSE(HasFatalFailure());
    stopApp();

    // The deployment allows a request 3 s; the location's relations then come a byte every
    // half second, which no idle timeout would ever end.
    QSettings(
        QorSharedPreferences::storageDirectory() + u"/preferences.ini"_s, QSettings::IniFormat)
        .setValue(u"deployment/requestTimeLimitSeconds"_s, 3);
    ASSERT_TRUE(service().setNextFailure({{"trickleMs", 500}, {"path", "/locations/"}}));

    // While it waits, the splash page says for what: watched all along, as the PIN's entry
    // waits for the home page.
    bool saidItLoadsData = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QWidget *splash = view() ? shownOnTopPage(view(), "SplashScreen") : nullptr;
        saidItLoadsData = saidItLoadsData
            || (splash && labelTexts(splash).contains(u"coreSplashLoadingData"_s));
    });
    watch.start(20);
    startApp();
    ASSERT_FALSE(HasFatalFailure());
    unlockToHome();
    ASSERT_FALSE(HasFatalFailure());
    watch.stop();
    EXPECT_TRUE(saidItLoadsData) << "the splash page never said that it loads the data";

    QWidget *banner = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return shownOnTopPage(view(), "FilesListView")
                && (banner = shownOnTopPage(view(), "DataLoadErrorBanner")) != nullptr;
        },
        waitLimitMs))
        << "the home page came without the data-load banner, or never came";
    EXPECT_EQ(bannerText(banner), u"errorAppDataLoadFailed"_s);

    // The fault was for one request: the retry loads the data and the banner goes.
    auto *retry = banner->findChild<QAbstractButton *>();
    ASSERT_NE(retry, nullptr);
    click(retry);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return shownOnTopPage(view(), "DataLoadErrorBanner") == nullptr; }, waitLimitMs))
        << "the banner stayed after a retry against a server that answers";
    EXPECT_NE(shownOnTopPage(view(), "FilesListView"), nullptr);
}

TEST_F(AppSlowServerTest, ARetryOfTheDataLoadShowsThatItLoadsUntilTheAnswer)
{
    startSignedIn();
    ASSERT_FALSE(HasFatalFailure());
    stopApp();

    ASSERT_TRUE(service().setNextFailure({{"status", 500}, {"path", "/locations/"}}));
    startApp();
    ASSERT_FALSE(HasFatalFailure());
    unlockToHome();
    ASSERT_FALSE(HasFatalFailure());
    QWidget *banner = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (banner = shownOnTopPage(view(), "DataLoadErrorBanner")) != nullptr; },
        waitLimitMs))
        << "no data-load banner after a failed load";

    // The retry's answer takes a while.
    ASSERT_TRUE(service().setNextFailure({{"delayMs", 1500}, {"path", "/locations/"}}));
    auto *retry = banner->findChild<QAbstractButton *>();
    ASSERT_NE(retry, nullptr);
    click(retry);
    EXPECT_TRUE(banner->isVisible() && visibleChild<QWidget>(banner, "ProgressRing"))
        << "the retry shows nothing while it loads";
    EXPECT_FALSE(retry->isEnabled()) << "the retry takes a second press while it loads";
    EXPECT_NE(bannerText(banner), u"errorAppDataLoadFailed"_s);

    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return shownOnTopPage(view(), "DataLoadErrorBanner") == nullptr; }, waitLimitMs))
        << "the banner stayed after the retry's answer";
}

} // namespace
