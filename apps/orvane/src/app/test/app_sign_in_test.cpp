// A new user's way from the sign-in page to the home page.

#include "app_test_fixture.h"

#include <qor_test_support/printers.h>

#include <gtest/gtest.h>

namespace {

using namespace app_test;

class AppSignInTest : public AppTest
{
};

TEST_F(AppSignInTest, ANewUserSignsInSetsAndConfirmsAPinAndLandsOnTheHomePage)
{
    startApp();
    ASSERT_FALSE(HasFatalFailure());
    signInToHome();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(shownOnTopPage(view(), "LoginScreen"), nullptr);
}

} // namespace
