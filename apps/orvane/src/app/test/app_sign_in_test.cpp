// A new user's way from the sign-in page to the home page.

#include "app_test_fixture.h"

#include <qor_test_support/printers.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using namespace app_test;

class AppSignInTest : public AppTest
{
};

TEST_F(AppSignInTest, ANewUserSignsInSetsAndConfirmsAPinAndLandsOnTheHomePage)
{
    startSignedIn();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(shownOnTopPage(view(), "LoginScreen"), nullptr);
}

TEST_F(AppSignInTest, OnALaterStartThePinIsTypedAfterAClickIntoThePage)
{
    startSignedIn();
    ASSERT_FALSE(HasFatalFailure());
    stopApp();
    startApp();
    ASSERT_FALSE(HasFatalFailure());

    QWidget *keypad = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (keypad = shownOnTopPage(view(), "AuthenticationForm")) != nullptr; },
        waitLimitMs))
        << "no PIN keypad on a later start";
    QWidget *window = view()->window();
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    // The user clicks into the window to give it the keyboard, here on the page beside the
    // keypad's card, where no key is, and types the PIN.
    const QPoint beside(4, keypad->mapTo(window, QPoint(0, keypad->height() / 2)).y());
    QWidget *clicked = window->childAt(beside);
    ASSERT_NE(clicked, nullptr);
    ASSERT_FALSE(keypad->isAncestorOf(clicked));
    QTest::mouseClick(clicked, Qt::LeftButton, {}, clicked->mapFrom(window, beside));
    for (const QChar digit : QStringLiteral("2468")) {
        QWidget *focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr) << "nothing holds the focus after the click";
        QTest::keyClick(focus, Qt::Key(Qt::Key_0 + digit.digitValue()));
    }
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return shownOnTopPage(view(), "FilesListView") != nullptr; }, waitLimitMs))
        << "the typed PIN did not unlock; the focus is on a "
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className()
                                        : "nothing");
}

} // namespace
