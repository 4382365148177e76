// What the user sees when the server, the connection or the stored settings fail at sign-in,
// at start or in the middle of a session: each failure its own reason on the sign-in page,
// never a refusal of the password, and nothing stored on this device lost.

#include "app_test_fixture.h"

#include <qor_constants/qor_constants.h>
#include <qor_shared_preferences/qor_shared_preferences.h>

#include <qor_test_support/printers.h>

#include <QAbstractButton>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <xlsxwriter.h>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using namespace app_test;

// The error view of the sign-in page's form shows the pair of `key`: its title and its
// description.
bool showsErrorPair(QWidget *view, const QString &key)
{
    if (!shownOnTopPage(view, "LoginScreen"))
        return false;
    QWidget *error = shownOnTopPage(view, "ErrorMessageView");
    if (!error)
        return false;
    // A key without a text of its own is shown in its words run together ("ErrorServerError").
    const auto words = [](QString text) { return text.remove(u'.').remove(u'_').toLower(); };
    QStringList texts;
    for (const QString &text : labelTexts(error))
        texts << words(text);
    return texts.contains(words(key)) && texts.contains(words(key + u"_descr"_s));
}

QString shownError(QWidget *view)
{
    QWidget *error = shownOnTopPage(view, "ErrorMessageView");
    return error ? labelTexts(error).join(u" | "_s) : u"(no error view)"_s;
}

bool writeShipmentsWorkbook(const QString &path)
{
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook *workbook = workbook_new(file.constData());
    if (!workbook)
        return false;
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, "Shipments");
    worksheet_write_string(sheet, 0, 0, "Shipment no", nullptr);
    worksheet_write_string(sheet, 1, 0, "SH-1", nullptr);
    return workbook_close(workbook) == LXW_NO_ERROR;
}

class AppFailuresTest : public AppTest
{
protected:
    // Types the demo user's e-mail and password on the sign-in form and presses the button.
    void submitSignIn()
    {
        QWidget *form = nullptr;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return (form = shownOnTopPage(view(), "LoginForm")) != nullptr; }, waitLimitMs))
            << "no sign-in form";
        for (QLineEdit *field : form->findChildren<QLineEdit *>()) {
            field->clear();
            QTest::keyClicks(field,
                field->echoMode() == QLineEdit::Password ? u"demo-password"_s
                                                         : u"demo@orvane.test"_s);
        }
        auto *logIn = topPage(view())->findChild<QAbstractButton *>(u"logInButton"_s);
        ASSERT_NE(logIn, nullptr);
        click(logIn);
    }
};

// --- signing in ---------------------------------------------------------------------------------

enum class SignInFault { serverError, serverDown, certificate };

struct SignInCase
{
    const char *name;
    SignInFault fault;
    const char *key;

    friend void PrintTo(const SignInCase &c, std::ostream *os) { *os << c.name; }
};

class AppSignInFailures : public AppFailuresTest, public ::testing::WithParamInterface<SignInCase>
{
};

TEST_P(AppSignInFailures, SayWhatFailedInsteadOfWrongCredentials)
{
    switch (GetParam().fault) {
    case SignInFault::serverError:
        ASSERT_TRUE(service().setNextFailure({{"status", 500}, {"path", "/login"}}));
        break;
    case SignInFault::serverDown:
        break;
    case SignInFault::certificate:
        // The stand-in speaks plain http: a secure connection to it is refused at the
        // handshake, as one to a server whose certificate is not trusted.
        QorSharedPreferences().saveBaseEnv(
            u"https://127.0.0.1:%1"_s.arg(service().port()), QString(), QorServers::localhost);
        break;
    }
    startApp();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return shownOnTopPage(view(), "LoginForm") != nullptr; }, waitLimitMs));
    if (GetParam().fault == SignInFault::serverDown)
        stopService();

    submitSignIn();
    ASSERT_FALSE(HasFatalFailure());
    const QString key = QString::fromLatin1(GetParam().key);
    EXPECT_TRUE(QTest::qWaitFor([&] { return showsErrorPair(view(), key); }, waitLimitMs))
        << shownError(view()).toStdString();
    EXPECT_FALSE(showsErrorPair(view(), u"core.wrong_credentials"_s));
    EXPECT_NE(shownOnTopPage(view(), "LoginForm"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Faults, AppSignInFailures,
    ::testing::Values(SignInCase {"serverError", SignInFault::serverError, "error.server_error"},
        SignInCase {"serverDown", SignInFault::serverDown, "error.network_connection"},
        SignInCase {"certificate", SignInFault::certificate, "error.certificate_refused"}),
    [](const ::testing::TestParamInfo<SignInCase> &info) { return std::string(info.param.name); });

TEST_F(AppFailuresTest, ASignInToAServerThatNeverAnswersShowsItWaitsThenTellsTheTimeOut)
{
    // The deployment allows a request 2 s; the sign-in's answer would take twice that.
    QSettings(
        QorSharedPreferences::storageDirectory() + u"/preferences.ini"_s, QSettings::IniFormat)
        .setValue(u"deployment/requestTimeLimitSeconds"_s, 2);
    startApp();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return shownOnTopPage(view(), "LoginForm") != nullptr; }, waitLimitMs));
    ASSERT_TRUE(service().setNextFailure({{"delayMs", 4000}, {"path", "/login"}}));

    submitSignIn();
    ASSERT_FALSE(HasFatalFailure());
    const auto logInButton
        = [&] { return topPage(view())->findChild<QAbstractButton *>(u"logInButton"_s); };
    QPointer<QAbstractButton> logIn = logInButton();
    ASSERT_NE(logIn, nullptr);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return visibleChild<QWidget>(logIn, "ProgressRing") != nullptr; }, 1000))
        << "the login button does not show that the sign-in runs";
    EXPECT_FALSE(logIn->isEnabled()) << "the login button takes a second press while it waits";

    const auto toldTimeOut = [&] {
        QWidget *error = shownOnTopPage(view(), "ErrorMessageView");
        const QStringList texts = error ? labelTexts(error) : QStringList();
        return texts.contains(u"ErrorServerTimeout"_s)
            && texts.contains(u"The server did not answer within 2 s."_s);
    };
    EXPECT_TRUE(QTest::qWaitFor(toldTimeOut, waitLimitMs))
        << shownError(view()).toStdString() << " on "
        << labelTexts(topPage(view())).join(u" | "_s).toStdString();
    EXPECT_FALSE(showsErrorPair(view(), u"error.network_connection"_s));
    logIn = logInButton();
    ASSERT_NE(logIn, nullptr);
    EXPECT_EQ(visibleChild<QWidget>(logIn, "ProgressRing"), nullptr);
    EXPECT_TRUE(logIn->isEnabled());
}

// --- starting ----------------------------------------------------------------------------------

TEST_F(AppFailuresTest, AStartWithTheServerDownSaysSoAndAsksThePinNotThePassword)
{
    startSignedIn();
    ASSERT_FALSE(HasFatalFailure());
    stopApp();
    stopService();

    startApp();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return showsErrorPair(view(), u"error.network_connection"_s); }, waitLimitMs))
        << shownError(view()).toStdString();
    // The session is still the device's: the PIN is asked, not the password.
    EXPECT_NE(shownOnTopPage(view(), "AuthenticationForm"), nullptr);
    EXPECT_EQ(shownOnTopPage(view(), "LoginForm"), nullptr);
}

TEST_F(AppFailuresTest, ADamagedPreferencesFileAtStartIsToldOnTheSignInPage)
{
    QFile preferences(QorSharedPreferences::storageDirectory() + u"/preferences.ini"_s);
    ASSERT_TRUE(preferences.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Cut off in the middle of a section's name, as a write that never finished.
    ASSERT_GT(preferences.write("[Gene"), 0);
    preferences.close();

    startApp();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return showsErrorPair(view(), u"error.settings_unreadable"_s); }, waitLimitMs))
        << shownError(view()).toStdString();
    // The file is left as it was, for the user or support to look at.
    ASSERT_TRUE(preferences.open(QIODevice::ReadOnly));
    EXPECT_EQ(preferences.readAll(), QByteArray("[Gene"));
}

// --- in the middle of a session -----------------------------------------------------------------

TEST_F(AppFailuresTest, ASessionTheServerEndsBringsTheUserToSignInAndKeepsTheFiles)
{
    startSignedIn();
    ASSERT_FALSE(HasFatalFailure());
    QTemporaryDir files;
    ASSERT_TRUE(files.isValid());
    const QString workbook = files.filePath(u"shipments.xlsx"_s);
    ASSERT_TRUE(writeShipmentsWorkbook(workbook));
    ASSERT_NE(cardOf(view(), workbook, true), nullptr) << "no card for the dropped file";
    stopApp();

    // The server has ended the session meanwhile: the stored token is refused.
    ASSERT_TRUE(service().setNextFailure({{"status", 401}, {"path", "/me"}}));
    startApp();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return showsErrorPair(view(), u"error.session_ended"_s); }, waitLimitMs))
        << shownError(view()).toStdString();
    // The session is over on this device too: the password is asked, not the PIN.
    EXPECT_NE(shownOnTopPage(view(), "LoginForm"), nullptr);

    // Signed in again, the file dropped before is still there.
    signInToHome();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_NE(cardOf(view(), workbook, false), nullptr) << "the dropped file was lost";
}

} // namespace
