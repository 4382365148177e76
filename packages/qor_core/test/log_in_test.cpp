/*
 * Exercises the sign-in model, its mapping of exceptions to message keys and the logo widget
 * against preferences kept in a temporary folder. A fixture test fills the store, then calls
 * start(), which loads the session first and builds the model over it, so what was stored decides
 * the form and the PIN state. From there a test types digits, sets controller texts or awaits a
 * task, and compares the model with what a fresh preferences object reads back. Timer-driven steps
 * run with 1 ms delays when they should happen and 60000 ms when they must stay pending. The
 * loopback fixture adds a local service that records requests and can be told to fail.
 */
#include "no_translations.h"

#include <qor_core/app_icon_widget.h>
#include <qor_core/app_logo.h>
#include <qor_core/log_in_model.h>

#include <local_service_test/signed_in_service_test.h>
#include <qor_auth_client/authentication.h>
#include <qor_core_support/enum_names.h>
#include <qor_custom_http_client/custom_http_client.h>
#include <qor_entities/json.h>
#include <qor_exceptions/exceptions.h>
#include <qor_inputs/text_editing_controller.h>
#include <qor_language/localized_language_model.h>
#include <qor_shared_preferences/deployment_settings.h>
#include <qor_shared_preferences/qor_shared_preferences.h>
#include <qor_test_support/await.h>
#include <qor_test_support/param_names.h>
#include <qor_test_support/printers.h>
#include <qor_test_support/wait_until.h>
#include <view_framework/eliding_label.h>
#include <view_framework/scope.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>
#include <ostream>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

using testing_support::eventually;

// Timers short enough that a test waits on the step, not on the clock.
constexpr LogInTimings quick {.pinResetMs = 1, .confirmationMs = 1, .proxySaveMs = 1};

// Takes the task by value and moves it on, so a caller may pass the result of a coroutine call
// directly and nothing outside holds the task while it is awaited.
void awaitTask(QCoro::Task<> task)
{
    testing_support::await(std::move(task));
}

// A session and a sign-in model over preferences of the test's own. Each test arranges the
// store first, then calls start().
class LogInModelTest : public ::testing::Test
{
protected:
    // The check comes first because a folder that could not be created has an empty path, and an
    // empty path is what TearDown() passes to undo the redirection. A fatal failure here also
    // keeps gtest from running the test body.
    void SetUp() override
    {
        ASSERT_TRUE(_folder.isValid());
        QorSharedPreferences::setStorageDirectory(_folder.path());
    }
    // Runs even when the test never reached start(), hence the null check. The model goes before
    // the session because its first callback hands out _auth.get(), and the directory is put back
    // last, once neither of them is left.
    void TearDown() override
    {
        if (_model)
            _model->dispose();
        _model.reset();
        _auth.reset();
        QorSharedPreferences::setStorageDirectory({});
    }

    // Loads the session completely before building the model, which picks its first form from it.
    // A test that starts twice disposes the old model first, since _auth is replaced here while
    // the old _model still exists.
    void start(LogInTimings timings = quick,
        std::unique_ptr<BiometricAuthenticator> biometrics = BiometricAuthenticator::unavailable())
    {
        _auth = std::make_unique<AuthModel>();
        awaitTask(_auth->appInit());
        _model = std::make_unique<LogInModel>([this] { return _auth.get(); },
            [] { return static_cast<LanguageModel *>(nullptr); },
            [this] {
                // Counts the calls instead of setting a flag, so a test can tell one notification
                // from two. The PIN is read from the store at this very moment, which lets a test
                // prove that storing came before telling.
                ++_authenticated;
                _pinStoredWhenTold = QorSharedPreferences().appPinCode();
            },
            std::move(biometrics), timings);
    }

    // Feeds the text one character at a time, as a keypad would, so "12345" makes five calls and
    // the model decides for each whether it still takes the digit.
    void type(const QString &digits)
    {
        for (const QChar digit : digits)
            _model->addToPinCode(QString(digit));
    }

    // Waits for both conditions because a check can be over while the timer that empties the
    // keypad still runs. Digits typed before that are ignored, so tests wait here between two
    // entries.
    bool settled()
    {
        return eventually(
            [this] { return !_model->isAuthenticating() && !_model->pinTimerIsActive(); });
    }

    // Members are destroyed in reverse order, so the folder outlives the session and the model
    // that work on files in it.
    QTemporaryDir _folder;
    std::unique_ptr<AuthModel> _auth;
    std::unique_ptr<LogInModel> _model;
    int _authenticated = 0;
    QString _pinStoredWhenTold;
};

} // namespace

struct EmailCase
{
    const char *name;
    const char *text;
    bool valid;

    // gtest finds this overload by argument-dependent lookup and prints the text in quotes, which
    // makes surrounding spaces and the empty case visible in a failure message.
    friend void PrintTo(const EmailCase &c, std::ostream *os) { *os << '"' << c.text << '"'; }
};

class EmailValidity : public ::testing::TestWithParam<EmailCase>
{
};

TEST_P(EmailValidity, FollowsTheGeneralPatternAnywhereInTheText)
{
    EXPECT_EQ(LogInModel::isValidEmail(QString::fromUtf8(GetParam().text)), GetParam().valid);
}

// The rows fit a lower-case pattern that may match any part of the text. "Ada.Lovelace" passes
// because "ovelace" directly before the at sign is enough, and "ADA1" passes on its digit, while
// "ADA" offers nothing there. A capital right after the at sign fails, since no later start can
// skip it.
INSTANTIATE_TEST_SUITE_P(Addresses, EmailValidity,
    ::testing::Values(EmailCase {"plain", "ada@example.com", true},
        EmailCase {"surrounding_spaces", "  ada@example.com ", true},
        EmailCase {"dots_and_plus", "a.b+c@mail.example.co", true},
        EmailCase {"capitalised_name", "Ada.Lovelace@example.com", true},
        EmailCase {"capitals_and_digit", "ADA1@example.com", true},
        EmailCase {"capitals_only", "ADA@example.com", false},
        EmailCase {"capitalised_domain", "ada@Example.com", false},
        EmailCase {"no_top_level_domain", "ada@example", false},
        EmailCase {"address_literal", "ada@[192.168.0.1]", true},
        EmailCase {"dot_before_at", "ada.@example.com", false},
        EmailCase {"no_at", "ada", false}, EmailCase {"empty", "", false}),
    qor_test::CaseName());

// Pairs a failure with the one message key expected for it. The exception is kept as a factory, so
// it is created when the test body calls error(), and the three mapping suites below can share the
// type.
struct ErrorCase
{
    const char *name;
    std::function<std::exception_ptr()> error;
    const char *key;

    friend void PrintTo(const ErrorCase &c, std::ostream *os) { *os << c.name; }
};

// Captures the arguments by copy because the returned function runs long after this call has
// ended. E is named by the caller and fixes the type stored in the exception pointer, so the
// mapping under test sees exactly that type.
template<typename E, typename... Args>
std::function<std::exception_ptr()> raising(Args... args)
{
    return [=] { return std::make_exception_ptr(E(args...)); };
}

// Fixes the status at 400 and varies only the body, for cases where the outcome depends on what
// the reply contains.
HttpResponse refusal(const char *body)
{
    return HttpResponse {400, u"Bad Request"_s, {}, QByteArray(body)};
}

class SignInErrors : public ::testing::TestWithParam<ErrorCase>
{
};

TEST_P(SignInErrors, MapToOneKey)
{
    EXPECT_EQ(LogInModel::signInErrorKey(GetParam().error()), QString::fromUtf8(GetParam().key));
}

// One exception type, BadApiResponseException, leads to three keys depending on its status: 400
// gives wrong credentials, 429 too many requests, 500 and 503 a server error. The 503 row carries
// a body that is not JSON, so the key cannot depend on parsing it. Transport failures are told
// apart by their Reason in the same way.
INSTANTIATE_TEST_SUITE_P(Failures, SignInErrors,
    ::testing::Values(ErrorCase {"rate limit", raising<RateLimitException>(u"slow down"_s),
                          "error.too_many_requests"},
        ErrorCase {
            "refused", raising<BadApiResponseException>(refusal("{}")), "core.wrong_credentials"},
        ErrorCase {"refused as too many",
            raising<BadApiResponseException>(
                HttpResponse {429, u"Too Many Requests"_s, {}, QByteArray("{}")}),
            "error.too_many_requests"},
        ErrorCase {
            "forbidden", raising<AccessForbiddenException>(u"no"_s), "core.wrong_credentials"},
        ErrorCase {"validation", raising<ValidationException>(u"no"_s), "core.wrong_credentials"},
        // Failures that are no refusal of the e-mail and password each say what they are.
        ErrorCase {"server failed",
            raising<BadApiResponseException>(
                HttpResponse {500, u"Internal Server Error"_s, {}, QByteArray("{}")}),
            "error.server_error"},
        ErrorCase {"server unavailable",
            raising<BadApiResponseException>(
                HttpResponse {503, u"Service Unavailable"_s, {}, QByteArray("<html/>")}),
            "error.server_error"},
        ErrorCase {"network",
            raising<HttpTransportException>(
                HttpTransportException::Reason::connectionRefused, u"refused"_s),
            "error.network_connection"},
        ErrorCase {"unknown host",
            raising<HttpTransportException>(
                HttpTransportException::Reason::hostNotFound, u"no such host"_s),
            "error.network_connection"},
        ErrorCase {"silent server",
            raising<HttpTransportException>(HttpTransportException::Reason::timeout, u"late"_s),
            "error.server_timeout"},
        ErrorCase {"certificate",
            raising<HttpTransportException>(HttpTransportException::Reason::tls, u"untrusted"_s),
            "error.certificate_refused"},
        ErrorCase {"unusable address",
            raising<HttpTransportException>(
                HttpTransportException::Reason::invalidRequest, u"bad address"_s),
            "core.internal_error"},
        ErrorCase {"store", raising<PreferencesError>("locked"), "error.settings_unreadable"}),
    qor_test::CaseName());

class StartUpErrors : public ::testing::TestWithParam<ErrorCase>
{
};

TEST_P(StartUpErrors, MapToOneKey)
{
    EXPECT_EQ(LogInModel::startUpErrorKey(GetParam().error()), QString::fromUtf8(GetParam().key));
}

// Here the exceptions are built from a message and a status without a full response, so 401 and
// 502 have to be recognised by the number alone. A 401 means the session has ended, not that
// credentials were wrong, and a type the mapping does not know ends at core.internal_error.
INSTANTIATE_TEST_SUITE_P(Failures, StartUpErrors,
    ::testing::Values(ErrorCase {"profile refused",
                          raising<BadApiResponseException>(u"Server error (401): {}"_s, 401),
                          "error.session_ended"},
        ErrorCase {"server failed",
            raising<BadApiResponseException>(u"Server error (502): bad gateway"_s, 502),
            "error.server_error"},
        ErrorCase {"network",
            raising<HttpTransportException>(
                HttpTransportException::Reason::connectionRefused, u"refused"_s),
            "error.network_connection"},
        ErrorCase {"certificate",
            raising<HttpTransportException>(HttpTransportException::Reason::tls, u"untrusted"_s),
            "error.certificate_refused"},
        ErrorCase {"damaged settings", raising<PreferencesError>("malformed"),
            "error.settings_unreadable"},
        ErrorCase {"anything else", raising<std::runtime_error>("no language model"),
            "core.internal_error"}),
    qor_test::CaseName());

class ResetErrors : public ::testing::TestWithParam<ErrorCase>
{
};

TEST_P(ResetErrors, MapToOneKey)
{
    EXPECT_EQ(LogInModel::resetErrorKey(GetParam().error()), QString::fromUtf8(GetParam().key));
}

// A text found under data.email becomes the key: "USER_UNKNOWN" is lower-cased and put after
// "core.error_", giving core.error_user_unknown. A missing code, the number 3, a body that is not
// JSON or no response at all falls back to core.internal_error. Transport failures keep the keys
// they have at sign-in.
INSTANTIATE_TEST_SUITE_P(Failures, ResetErrors,
    ::testing::Values(
        ErrorCase {"server's code",
            raising<BadApiResponseException>(refusal(R"({"data":{"email":"USER_UNKNOWN"}})")),
            "core.error_user_unknown"},
        ErrorCase {"no code", raising<BadApiResponseException>(refusal(R"({"data":{}})")),
            "core.internal_error"},
        ErrorCase {"code not a text",
            raising<BadApiResponseException>(refusal(R"({"data":{"email":3}})")),
            "core.internal_error"},
        ErrorCase {"body not JSON",
            raising<BadApiResponseException>(refusal("<html>Bad gateway</html>")),
            "core.internal_error"},
        ErrorCase {"message only", raising<BadApiResponseException>(u"Server error"_s),
            "core.internal_error"},
        ErrorCase {
            "server failed", raising<InternalServerException>(u"500"_s), "core.internal_error"},
        ErrorCase {"network",
            raising<HttpTransportException>(
                HttpTransportException::Reason::connectionRefused, u"refused"_s),
            "error.network_connection"},
        ErrorCase {"silent server",
            raising<HttpTransportException>(HttpTransportException::Reason::timeout, u"late"_s),
            "error.server_timeout"}),
    qor_test::CaseName());

TEST(TimeoutDescription, NamesTheLimitInSecondsForATimeOutOnly)
{
    using namespace std::chrono_literals;
    // The constructor that takes a limit needs no Reason: passing a duration is what makes the
    // exception a time-out with a number to show.
    const auto timedOut = [](std::chrono::milliseconds limit) {
        return std::make_exception_ptr(HttpTransportException(u"late"_s, limit));
    };
    // Whole seconds show no decimals, and 1500 ms becomes 1500 / 1000 = 1.5 s.
    EXPECT_EQ(
        LogInModel::timeoutDescription(timedOut(30s)), u"The server did not answer within 30 s."_s);
    EXPECT_EQ(LogInModel::timeoutDescription(timedOut(1500ms)),
        u"The server did not answer within 1.5 s."_s);
    // A transport failure for another reason, like an exception of an unrelated type, gives an
    // empty text, so a caller can tell that there is no limit to mention.
    EXPECT_EQ(LogInModel::timeoutDescription(std::make_exception_ptr(HttpTransportException(
                  HttpTransportException::Reason::connectionRefused, u"refused"_s))),
        QString());
    EXPECT_EQ(LogInModel::timeoutDescription(std::make_exception_ptr(std::runtime_error("x"))),
        QString());
}

// Describes what is stored before the start: a token, a PIN and whether the PIN is in use. The
// form expected from that combination follows.
struct FirstFormCase
{
    const char *name;
    bool token;
    bool pin;
    bool pinInUse;
    FormContents form;

    friend void PrintTo(const FirstFormCase &c, std::ostream *os) { *os << c.name; }
};

// Adds the parameter through WithParamInterface because the fixture already derives from
// testing::Test; TestWithParam would bring in that base a second time.
class FirstForm : public LogInModelTest, public ::testing::WithParamInterface<FirstFormCase>
{
};

// The preferences are complete before start(), as the form is read straight afterwards with no
// further step. The PIN switch is written in each row, so the result does not hang on its default.
TEST_P(FirstForm, FollowsTheStoredSession)
{
    QorSharedPreferences preferences;
    if (GetParam().token)
        preferences.saveAuthToken(u"t-1"_s);
    if (GetParam().pin)
        preferences.changePinCode(u"2468"_s);
    preferences.setPinEnabled(GetParam().pinInUse);
    start();
    EXPECT_EQ(_model->formContent(), GetParam().form);
}

// The rows amount to this rule: the PIN page needs a token and either no PIN yet or a PIN in use.
// Without a token the PIN settings do not matter, and a PIN that is stored but not in use leads
// back to the sign-in form.
INSTANTIATE_TEST_SUITE_P(Sessions, FirstForm,
    ::testing::Values(FirstFormCase {"no token", false, true, true, FormContents::login},
        FirstFormCase {"no PIN yet", true, false, false, FormContents::authentication},
        FirstFormCase {"PIN to enter", true, true, true, FormContents::authentication},
        FirstFormCase {"PIN not in use", true, true, false, FormContents::login}),
    qor_test::CaseName());

// Follows one session through three entries: the first sets the PIN, the second misses it, the
// third confirms it. The expected count of notifications goes 1, 1, 2.
TEST_F(LogInModelTest, FirstPinIsStoredBeforeTheUserIsToldAndMustBeConfirmedNext)
{
    QorSharedPreferences().saveAuthToken(u"t-1"_s);
    start();
    ASSERT_FALSE(_auth->usesPinCode());
    EXPECT_EQ(_model->authenticationHeaderMessage(), u"Core.setup_pin"_s);

    // The fourth digit starts the check by itself, so the fifth arrives while the model is already
    // authenticating and leaves "1234" as it was.
    type(u"12345"_s);
    EXPECT_EQ(_model->pinCode(), u"1234"_s) << "a fifth digit is ignored";
    EXPECT_TRUE(_model->isAuthenticating());
    type(u"9"_s);
    EXPECT_EQ(_model->level(), 4) << "digits typed during the check are ignored";
    EXPECT_EQ(_model->pinCodeDescriptionMessage(), u"Core.validate_pin"_s);
    // No PIN was in use, so the first entry is let through at once, without waiting for the
    // confirmation timer.
    EXPECT_EQ(_authenticated, 1);
    EXPECT_EQ(_pinStoredWhenTold, u"1234"_s) << "told only once the PIN is stored";

    // The keypad has to be emptied by the timer first; digits sent earlier would be dropped and
    // the next entry would come out short.
    ASSERT_TRUE(settled());
    EXPECT_EQ(_model->level(), 0);
    EXPECT_EQ(_model->authenticationHeaderMessage(), u"Core.confirm_pin"_s);

    type(u"4321"_s);
    EXPECT_EQ(_model->errorHeaderKey(), u"core.pin_mismatch"_s);
    EXPECT_EQ(_model->errorMessageKey(), u"core.pin_mismatch_descr"_s);
    ASSERT_TRUE(settled());
    EXPECT_EQ(_model->level(), 0);
    EXPECT_EQ(_authenticated, 1) << "a mismatch with the PIN in use lets nobody through";

    // The entry is split in two so that the error can be looked at before the fourth digit starts
    // another check.
    type(u"12"_s);
    EXPECT_TRUE(_model->errorHeaderKey().isEmpty()) << "a new digit clears the error";
    type(u"34"_s);
    // A matching PIN is reported from a timer and not from the last keystroke, so the count has to
    // be awaited.
    ASSERT_TRUE(eventually([this] { return _authenticated == 2; }));
    EXPECT_TRUE(_auth->isAuthenticated());
    EXPECT_EQ(_model->level(), 0);
    EXPECT_FALSE(_model->isAuthenticating());
}

// With PIN use switched off even the wrong "1111" is let through, which makes the count 1. The
// right PIN then adds exactly one: a total of 3 would mean that it was reported both on entry and
// on confirmation.
TEST_F(LogInModelTest, StoredPinWithoutPinUseTellsOnceWhateverTheEntry)
{
    QorSharedPreferences preferences;
    preferences.saveAuthToken(u"t-1"_s);
    preferences.changePinCode(u"2468"_s);
    preferences.setPinEnabled(false);
    start();

    type(u"1111"_s);
    EXPECT_EQ(_authenticated, 1);
    ASSERT_TRUE(settled());
    type(u"2468"_s);
    ASSERT_TRUE(settled());
    EXPECT_EQ(_authenticated, 2) << "a confirmed PIN tells once, from the confirmation";
}

TEST_F(LogInModelTest, EmailValidityIsPublishedOnlyWhenItTurns)
{
    start();
    // Attached after start(), so notifications sent while the model was being set up are not
    // counted.
    QSignalSpy changes(_model.get(), &ChangeNotifier::changed);
    const struct
    {
        const char *text;
        bool valid;
        // The count is a running total and not one per step: it goes up when the text becomes
        // valid, stays at 1 while one valid address replaces another, and reaches 2 when validity
        // is lost.
        int notifications;
    } steps[] = {{"ada@", false, 0}, {"ada@example.com", true, 1}, {"ada@example.org", true, 1},
        {"ada@example.", false, 2}};
    for (const auto &step : steps) {
        _model->emailController()->setText(QString::fromUtf8(step.text));
        EXPECT_EQ(_model->validEmail(), step.valid) << step.text;
        EXPECT_EQ(changes.count(), step.notifications) << step.text;
    }
    // A password alone is not enough, as the last step left the e-mail invalid. Correcting the
    // e-mail is then all that is needed.
    _model->passwordController()->setText(u" secret "_s);
    EXPECT_FALSE(_model->canLogIn());
    _model->emailController()->setText(u"ada@example.com"_s);
    EXPECT_TRUE(_model->canLogIn());
}

// Starting from three digits, removing 4 is refused as a whole and leaves 3, removing 1 leaves 2,
// removing 2 leaves 0, and removing 1 from an empty entry leaves 0. The model does not take away
// as many as it can when fewer are there.
TEST_F(LogInModelTest, RemovingDigitsDropsThemOnlyWhenThatManyAreThere)
{
    start();
    QSignalSpy changes(_model.get(), &ChangeNotifier::changed);
    type(u"123"_s);
    const struct
    {
        int characters;
        int levelAfter;
    } steps[] = {{4, 3}, {1, 2}, {2, 0}, {1, 0}};
    for (const auto &step : steps) {
        // Starts the count afresh, so each expectation covers one removal and not the typing or
        // the steps before it.
        changes.clear();
        _model->removeFromPinCode(step.characters);
        EXPECT_EQ(_model->level(), step.levelAfter) << "removing " << step.characters;
        EXPECT_EQ(changes.count(), 1) << "notifies in every case";
    }
}

TEST_F(LogInModelTest, DisposingStopsThePendingPinStep)
{
    QorSharedPreferences preferences;
    preferences.saveAuthToken(u"t-1"_s);
    preferences.changePinCode(u"2468"_s);
    preferences.setPinEnabled(true);
    // One minute is far longer than the test takes, so the pending step cannot finish on its own
    // and only dispose() can explain a stopped timer.
    start(LogInTimings {.pinResetMs = 60000, .confirmationMs = 60000, .proxySaveMs = 60000});
    // This is the right PIN, so the step that dispose() has to cancel is the confirmation that
    // would report success.
    type(u"2468"_s);
    ASSERT_TRUE(_model->pinTimerIsActive());
    _model->dispose();
    EXPECT_FALSE(_model->pinTimerIsActive());
    EXPECT_EQ(_authenticated, 0);
}

// Runs once with the built-in PIN and once with a PIN set for the deployment, where "1357" in the
// settings file must win over the default.
TEST_F(LogInModelTest, GoingOnWithoutAPinStoresTheDeploymentsPinAndSwitchesPinUseOff)
{
    struct
    {
        const char *overridden;
        QString stored;
    } cases[] = {{nullptr, QString::fromUtf8(deployment_settings::defaultWithoutPinCode.data())},
        {"1357", u"1357"_s}};
    for (const auto &c : cases) {
        // Removes the token and PIN left by the round before. The temporary QSettings is destroyed
        // at the end of the statement, which writes the change to the file before anything else
        // reads it.
        QSettings(_folder.path() + u"/preferences.ini"_s, QSettings::IniFormat).clear();
        if (c.overridden) {
            QSettings(_folder.path() + u"/preferences.ini"_s, QSettings::IniFormat)
                .setValue(QString::fromUtf8(deployment_settings::withoutPinCodeKey.data()),
                    QString::fromUtf8(c.overridden));
        }
        QorSharedPreferences().saveAuthToken(u"t-1"_s);
        _authenticated = 0;
        start();
        ASSERT_EQ(_model->formContent(), FormContents::authentication);
        EXPECT_EQ(_model->cancelAuthenticationMessage(), u"Core.button_authentication_screen"_s);
        // With no PIN in use this call goes on without one. With a PIN in use the same call ends
        // the session instead, as the loopback test for leaving the PIN shows.
        awaitTask(_model->cancelAuthentication());
        ASSERT_TRUE(eventually([this] { return _authenticated == 1; }));
        EXPECT_EQ(QorSharedPreferences().appPinCode(), c.stored);
        EXPECT_FALSE(QorSharedPreferences().hasPinEnabled());
        // The next round's start() replaces the session this model refers to, so the model has to
        // be stopped before that.
        _model->dispose();
    }
}

// A store that fails once the page stands: the key file of the protected values turned
// unusable, or the preferences file turned unreadable.
enum class StoreFault { refusedKey, unreadable };
// What the user does after the store has broken; each step depends on reading or writing it.
enum class StoreStep { enterPin, goOnWithoutPin, chooseServer };

struct StoreFailureCase
{
    const char *name;
    bool pinSet;
    StoreFault fault;
    StoreStep step;

    friend void PrintTo(const StoreFailureCase &c, std::ostream *os) { *os << c.name; }
};

class StoreFailure : public LogInModelTest, public ::testing::WithParamInterface<StoreFailureCase>
{
protected:
    // Called after start(), so the session is loaded while the store still works. Both files must
    // exist by then, which the token saved at the beginning of the test takes care of.
    void breakStore(StoreFault fault)
    {
        if (fault == StoreFault::refusedKey) {
            ASSERT_TRUE(QFile::resize(_folder.filePath(u"preferences.key"_s), 31));
        } else {
            // Puts a directory where the file was. The path then exists but cannot be opened as a
            // file, which holds whatever permissions the test runs with.
            ASSERT_TRUE(QFile::remove(_folder.filePath(u"preferences.ini"_s)));
            ASSERT_TRUE(QDir(_folder.path()).mkdir(u"preferences.ini"_s));
        }
    }
};

TEST_P(StoreFailure, ShowsTheErrorFreesTheKeypadAndKeepsTheSessionAsStored)
{
    const StoreFailureCase &c = GetParam();
#ifdef Q_OS_WIN
    // Without a key file there is nothing to damage, so the fault cannot be produced on this
    // platform.
    if (c.fault == StoreFault::refusedKey)
        GTEST_SKIP() << "the system's data protection needs no key file";
#endif
    {
        // Lives in its own block, so this object is gone before the model starts and before the
        // store is broken.
        QorSharedPreferences preferences;
        preferences.saveAuthToken(u"t-1"_s);
        if (c.pinSet) {
            preferences.changePinCode(u"2468"_s);
            preferences.setPinEnabled(true);
        }
    }
    start();
    ASSERT_EQ(_model->formContent(), FormContents::authentication);
    // Both values are taken while the store still works. The checks at the end compare with them
    // to show that a failed step left the session and the chosen server unchanged.
    const bool pinInUse = _auth->usesPinCode();
    const QorServers server = _model->server();
    breakStore(c.fault);

    switch (c.step) {
    case StoreStep::enterPin:
        // Where a PIN is set, the right one is typed, so the error can only come from the store
        // and not from a mismatch. Otherwise the digits are a first PIN that the model has to
        // store.
        type(c.pinSet ? u"2468"_s : u"1234"_s);
        break;
    case StoreStep::goOnWithoutPin:
        // The model turns the failure into message keys itself; an exception leaving the task
        // would reach a caller with nothing to show.
        EXPECT_NO_THROW(awaitTask(_model->cancelAuthentication()));
        break;
    case StoreStep::chooseServer:
        EXPECT_NO_THROW(awaitTask(_model->setServer(QorServers::stage)));
        break;
    }

    ASSERT_TRUE(settled()) << "the keypad is usable again";
    EXPECT_EQ(_model->errorHeaderKey(), u"core.internal_error"_s);
    EXPECT_EQ(_model->errorMessageKey(), u"core.internal_error_descr"_s);
    EXPECT_EQ(_model->level(), 0);
    // Matters most for the PIN check: when the store cannot be read, even the right PIN lets
    // nobody through.
    EXPECT_EQ(_authenticated, 0);
    EXPECT_EQ(_auth->pinCodeIsSet(), c.pinSet) << "the session holds what the store holds";
    EXPECT_EQ(_auth->usesPinCode(), pinInUse);
    EXPECT_EQ(_model->server(), server) << "the choice shown is the one stored";
    type(u"5"_s);
    EXPECT_EQ(_model->level(), 1) << "the keypad takes digits again";
}

// The two rows that store a new PIN meet the refused key, while checking a PIN and choosing a
// server meet the unreadable file. The names become part of the test names unchanged, so they must
// be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Steps, StoreFailure,
    ::testing::Values(
        StoreFailureCase {"FirstPin", false, StoreFault::refusedKey, StoreStep::enterPin},
        StoreFailureCase {"PinCheck", true, StoreFault::unreadable, StoreStep::enterPin},
        StoreFailureCase {"WithoutPin", false, StoreFault::refusedKey, StoreStep::goOnWithoutPin},
        StoreFailureCase {"Server", false, StoreFault::unreadable, StoreStep::chooseServer}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(LogInModelTest, ProxyAddressIsStoredAfterAPauseOrOnSubmit)
{
    // Stage is stored first because it is a server that takes a proxy, which the check on
    // hasProxyOption() relies on.
    QorSharedPreferences().saveBaseEnv(u"https://stage.example"_s, QString(), QorServers::stage);
    // With a one-minute pause the save after typing cannot happen here, so a stored address can
    // only come from the submit.
    start(LogInTimings {.pinResetMs = 1, .confirmationMs = 1, .proxySaveMs = 60000});
    ASSERT_TRUE(_model->hasProxyOption());
    for (const QString &text : {u"10."_s, u"10.0.0"_s, u"10.0.0.7:3128"_s})
        _model->proxyController()->setText(text);
    EXPECT_TRUE(QorSharedPreferences().getProxyIp().isEmpty()) << "nothing stored per keystroke";
    EXPECT_TRUE(_model->proxySaveIsPending());
    EXPECT_TRUE(_model->hasProxyValue());

    // Submitting does not wait for the pause: it stores the latest text at once and clears the
    // pending save, while the chosen server stays stage.
    _model->toggleLogin();
    EXPECT_EQ(QorSharedPreferences().getProxyIp(), u"10.0.0.7:3128"_s) << "submitting stores";
    EXPECT_EQ(QorSharedPreferences().getServer(), QorServers::stage);
    EXPECT_FALSE(_model->proxySaveIsPending());

    _model->dispose();
    // Restarts with the 1 ms pause to see the other path, where the address is stored without a
    // submit and the blanks around it are trimmed.
    start();
    _model->proxyController()->setText(u" 10.0.0.8:8080 "_s);
    ASSERT_TRUE(
        eventually([] { return QorSharedPreferences().getProxyIp() == u"10.0.0.8:8080"_s; }));
}

TEST_F(LogInModelTest, ChoosingAServerStoresItsAddressAndAsksForAProxyOnlyWhereOneIsTaken)
{
    start();
    struct
    {
        QorServers server;
        bool proxyFocus;
    } steps[]
        = {{QorServers::sandbox, false}, {QorServers::stage, true}, {QorServers::localhost, false}};
    for (const auto &step : steps) {
        // The counter only tells how often focus was asked for since the start, so the step is
        // judged by whether the number grew.
        const int focusBefore = _model->proxyFocus()->requests();
        awaitTask(_model->setServer(step.server));
        EXPECT_EQ(QorSharedPreferences().getServer(), step.server);
        EXPECT_EQ(QorSharedPreferences().getBaseEnv(), LogInModel::serverUrls().value(step.server));
        EXPECT_EQ(_model->proxyFocus()->requests() > focusBefore, step.proxyFocus)
            << enumName(step.server).toStdString();
        EXPECT_EQ(_model->hasProxyOption(), step.proxyFocus);
    }
}

// Every server but localhost has a deployment's own address; choosing one stores that.
TEST(LogInServers, AddressesAreTheDeploymentsButLocalhostIsThisMachine)
{
    // There is no fixture here, so the test redirects the store and puts it back itself.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QorSharedPreferences::setStorageDirectory(folder.path());
    // Read before the overrides are written. The addresses are looked up on each call, so the
    // second call below sees the new file while this map keeps the defaults.
    const QMap<QorServers, QString> defaults = LogInModel::serverUrls();
    {
        // The block ends the QSettings object, which writes its values to the file before
        // serverUrls() reads them.
        QSettings ini(folder.path() + u"/preferences.ini"_s, QSettings::IniFormat);
        ini.setValue(u"deployment/productionAddress"_s, u"https://live.site.example"_s);
        ini.setValue(u"deployment/stageAddress"_s, u"https://stage.site.example"_s);
        ini.setValue(u"deployment/developmentAddress"_s, u"https://dev.site.example"_s);
        ini.setValue(u"deployment/sandboxAddress"_s, u"https://sandbox.site.example"_s);
        ini.setValue(u"deployment/proxyServerAddress"_s, u"http://10.9.8.7:8888"_s);
    }
    const QMap<QorServers, QString> overridden = LogInModel::serverUrls();
    QorSharedPreferences::setStorageDirectory({});

    EXPECT_EQ(defaults.value(QorServers::stage), u"https://stage.api.orvane.example"_s);
    EXPECT_EQ(defaults.value(QorServers::proxy), u"http://192.168.1.10:8888"_s);
    // Localhost has no override above, so its entry stays fixed. Comparing whole maps also catches
    // a server that is absent or one too many.
    const QMap<QorServers, QString> expected {
        {QorServers::live, u"https://live.site.example"_s},
        {QorServers::stage, u"https://stage.site.example"_s},
        {QorServers::development, u"https://dev.site.example"_s},
        {QorServers::sandbox, u"https://sandbox.site.example"_s},
        {QorServers::localhost, u"http://localhost:8080"_s},
        {QorServers::proxy, u"http://10.9.8.7:8888"_s},
    };
    EXPECT_EQ(overridden, expected);
}

// Even when asked directly, an authenticator that is not available must let the task finish, leave
// the model free for PIN entry and report no success.
TEST_F(LogInModelTest, BiometricsAnswerUnavailableOnTheDesktop)
{
    start();
    _model->toggleAuthentication();
    EXPECT_FALSE(_model->canUseBiometrics());
    awaitTask(_model->authenticateWithBiometrics());
    EXPECT_FALSE(_model->isAuthenticating());
    EXPECT_EQ(_authenticated, 0);
}

// Sign-in and reset against the local stand-in of the service.
class LogInOverLoopback : public SignedInServiceTest
{
protected:
    // The base fixture leaves a signed-in session, so its token is removed to make the model begin
    // at the sign-in form. A test that needs a session puts _token back before start().
    void SetUp() override
    {
        SignedInServiceTest::SetUp();
        QorSharedPreferences().removeAuthToken();
    }
    // The model and session go first, while the service and store set up by the base class are
    // still there.
    void TearDown() override
    {
        if (_model)
            _model->dispose();
        _model.reset();
        _auth.reset();
        SignedInServiceTest::TearDown();
    }

    void start(QorServers server)
    {
        QorSharedPreferences().saveBaseEnv(_service->baseAddress(), QString(), server);
        _auth = std::make_unique<AuthModel>();
        awaitTask(_auth->appInit());
        _model = std::make_unique<LogInModel>([this] { return _auth.get(); },
            [] { return static_cast<LanguageModel *>(nullptr); }, [] {},
            BiometricAuthenticator::unavailable(), quick);
        // Drops whatever loading the session may have sent, so a test counts only the requests it
        // causes itself.
        _service->clearReceivedRequests();
    }

    void enter(const QString &email, const QString &password)
    {
        _model->emailController()->setText(email);
        _model->passwordController()->setText(password);
    }

    std::unique_ptr<AuthModel> _auth;
    std::unique_ptr<LogInModel> _model;
};

// On the live server the stored token comes from the service; on localhost the placeholder token
// is stored instead. Both rounds must end on the PIN page with the session holding the stored
// token.
TEST_F(LogInOverLoopback, SignInStoresTheTokenAndMovesOnToThePin)
{
    struct
    {
        QorServers server;
        bool placeholder;
    } cases[] = {{QorServers::live, false}, {QorServers::localhost, true}};
    for (const auto &c : cases) {
        // The round before stored a token, and with one present the model would open on the PIN
        // page instead of the sign-in form.
        QorSharedPreferences().removeAuthToken();
        start(c.server);
        ASSERT_EQ(_model->formContent(), FormContents::login);
        // The blanks around the e-mail must not prevent the sign-in.
        enter(u" demo@orvane.test "_s, u"demo-password"_s);
        EXPECT_TRUE(_model->canLogIn());
        awaitTask(_model->login());
        const QString stored = QorSharedPreferences().authToken();
        EXPECT_EQ(stored == QorSharedPreferences().localhostPlaceholderToken(), c.placeholder)
            << enumName(c.server).toStdString();
        EXPECT_FALSE(stored.isEmpty());
        EXPECT_EQ(_auth->sessionToken(), stored) << "the session reloaded with the token";
        EXPECT_EQ(_model->formContent(), FormContents::authentication);
        EXPECT_TRUE(_model->errorHeaderKey().isEmpty());
        EXPECT_FALSE(_model->isAuthenticating());
        _model->dispose();
    }
}

TEST_F(LogInOverLoopback, RefusedOrIncompleteSignInShowsItsErrorAndStoresNothing)
{
    start(QorServers::live);
    enter(u"demo@orvane.test"_s, u"wrong"_s);
    awaitTask(_model->login());
    EXPECT_EQ(_model->errorHeaderKey(), u"core.wrong_credentials"_s);
    EXPECT_EQ(_model->errorMessageKey(), u"core.wrong_credentials_descr"_s);
    EXPECT_EQ(_model->formContent(), FormContents::login);
    EXPECT_FALSE(_model->isAuthenticating());
    EXPECT_TRUE(QorSharedPreferences().authToken().isEmpty());

    // The right password is used this time, so the error can only come from the injected 429.
    ASSERT_TRUE(_service->setNextFailure({{"status", 429}, {"path", "/login"}}));
    enter(u"demo@orvane.test"_s, u"demo-password"_s);
    awaitTask(_model->login());
    EXPECT_EQ(_model->errorHeaderKey(), u"error.too_many_requests"_s);
    EXPECT_TRUE(QorSharedPreferences().authToken().isEmpty());

    // Forgets the two sign-ins that did reach the service, so the final check speaks only of the
    // invalid entries.
    _service->clearReceivedRequests();
    // One entry lacks the e-mail and the other has a password of two blanks, which counts as none.
    for (const auto &[email, password] :
        {std::pair {u""_s, u"demo-password"_s}, std::pair {u"demo@orvane.test"_s, u"  "_s}}) {
        enter(email, password);
        awaitTask(_model->login());
        EXPECT_EQ(_model->errorHeaderKey(), u"error.wrong_input"_s);
    }
    // Each field is asked for focus once over the whole test, so the refused sign-ins before did
    // not move it.
    EXPECT_EQ(_model->emailFocus()->requests(), 1);
    EXPECT_EQ(_model->passwordFocus()->requests(), 1);
    EXPECT_TRUE(_service->receivedRequests().empty()) << "invalid input sends nothing";
}

TEST_F(LogInOverLoopback, SignInWhileOneRunsSendsNothingMore)
{
    start(QorServers::live);
    enter(u"demo@orvane.test"_s, u"demo-password"_s);
    // The task is kept and not awaited: the coroutine runs up to its first wait on the service,
    // which leaves the model busy for the second call.
    QCoro::Task<> first = _model->login();
    ASSERT_TRUE(_model->isAuthenticating());
    // Returns without sending anything because the first sign-in is still running; only afterwards
    // is that one awaited to its end.
    awaitTask(_model->login());
    awaitTask(std::move(first));
    EXPECT_EQ(_service->receivedRequests().size(), 1u);
}

TEST_F(LogInOverLoopback, LeavingThePinWhenTheServerCannotEndTheSessionSaysSoOnTheSignIn)
{
    {
        QorSharedPreferences preferences;
        // Token and PIN in use make the model open on the PIN page, where cancelling means signing
        // out.
        preferences.saveAuthToken(_token);
        preferences.changePinCode(u"2468"_s);
        preferences.setPinEnabled(true);
    }
    start(QorServers::live);
    ASSERT_EQ(_model->formContent(), FormContents::authentication);
    // Only the server's side of the sign-out fails; the token on this device must be removed
    // regardless, and the sign-in form shows the error.
    ASSERT_TRUE(_service->setNextFailure({{"status", 500}, {"path", "/logout"}}));
    EXPECT_NO_THROW(awaitTask(_model->cancelAuthentication()));
    EXPECT_EQ(_model->formContent(), FormContents::login);
    EXPECT_EQ(_model->errorHeaderKey(), u"error.logout_failed"_s);
    EXPECT_EQ(_model->errorMessageKey(), u"error.logout_failed_descr"_s);
    EXPECT_TRUE(QorSharedPreferences().authToken().isEmpty())
        << "signed out on this device all the same";
}

TEST_F(LogInOverLoopback, ResetAnswersWithTheServersVerdict)
{
    start(QorServers::live);
    _model->toggleForgotPassword();
    // Without an e-mail the model answers by itself and sends nothing.
    awaitTask(_model->reset());
    EXPECT_EQ(_model->errorHeaderKey(), u"core.password_reset_error"_s) << "no e-mail";
    EXPECT_TRUE(_service->receivedRequests().empty());

    _model->emailController()->setText(u"demo@orvane.test"_s);
    awaitTask(_model->reset());
    // Success arrives through the same header key as failures, so a key that is not empty does not
    // by itself mean an error.
    EXPECT_EQ(_model->errorHeaderKey(), u"core.password_reset_success"_s);

    _model->emailController()->setText(u"not-an-address"_s);
    awaitTask(_model->reset());
    // The key has the form that resetErrorKey() builds from a code in the reply: "core.error_"
    // followed by the code in lower case.
    EXPECT_EQ(_model->errorHeaderKey(), u"core.error_invalid"_s);
    EXPECT_EQ(_model->errorMessageKey(), u"core.error_invalid_descr"_s);
}

using core_test::noTranslations;

// The logo over a sign-in model published above it, with a language model that marks every
// translated text, so a value that was not translated shows.
class AppLogoTest : public LogInModelTest
{
protected:
    // The base class goes first, since it checks the folder and points the preferences at it
    // before the language model is given the same path.
    void SetUp() override
    {
        LogInModelTest::SetUp();
        LocalizedLanguageModel::setApplicationSupportDirectory(_folder.path());
    }
    void TearDown() override
    {
        LogInModelTest::TearDown();
        LocalizedLanguageModel::setApplicationSupportDirectory({});
    }

    // Needs start() to have run, as it publishes the model. The model is published as a plain
    // pointer and stays with the fixture, while the language model belongs to the scope. A test's
    // window is a local variable, so it is gone before TearDown() destroys the model.
    std::unique_ptr<QWidget> window(int width)
    {
        auto window = std::make_unique<QWidget>();
        window->resize(width, 800);
        Scope *scope = Scope::of(window.get());
        scope->publish<LogInModel>(_model.get());
        scope->own(std::make_unique<LocalizedLanguageModel>(
            &noTranslations,
            [](const QString &key, const TranslationParams &) { return u"T(%1)"_s.arg(key); },
            [] { return QList<QLocale> {QLocale(QLocale::English, QLocale::UnitedStates)}; }));
        return window;
    }
};

// The square measures 90 px up to a width of 800, then 90 + 60 = 150 at 1200 and 90 + 120 = 210 at
// 1600. The font size stays at the 30 passed in.
TEST_F(AppLogoTest, GrowsWithTheScreenAndOpensTheServerChoiceOnALongPress)
{
    start();
    const struct
    {
        int width;
        int side;
    } cases[] = {{400, 90}, {800, 90}, {1200, 150}, {1600, 210}};
    for (const auto &c : cases) {
        auto host = window(c.width);
        // The window is the logo's parent and deletes it, so each round cleans up after itself.
        auto *logo = new AppLogo(30, host.get());
        host->show();
        EXPECT_EQ(logo->iconSquare()->size(), QSize(c.side, c.side)) << c.width << " px";
        EXPECT_EQ(logo->title()->text(), u"Halvet"_s);
        EXPECT_EQ(logo->subtitle()->text(), u"for QOR dashboard"_s);
        EXPECT_DOUBLE_EQ(logo->icon()->sizeFactor(), 0.3);
        EXPECT_EQ(logo->title()->font().pixelSize(), 30);
        EXPECT_EQ(logo->title()->font().weight(), QFont::Bold);
        EXPECT_EQ(logo->subtitle()->font().pixelSize(), 30);
    }

    auto host = window(1200);
    auto *logo = new AppLogo(30, host.get());
    host->show();
    // Input is sent only once the window is really shown.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    // Pressed and held without a release, as the form must change while the button is still down.
    // The release afterwards just ends the gesture.
    QTest::mousePress(logo->iconSquare(), Qt::LeftButton);
    ASSERT_TRUE(eventually([this] { return _model->formContent() == FormContents::server; }));
    QTest::mouseRelease(logo->iconSquare(), Qt::LeftButton);
}

TEST_F(AppLogoTest, CaptionsNameTheEnvironmentAndTheProxyInThisOrder)
{
    start();
    auto host = window(1200);
    auto *logo = new AppLogo(30, host.get());
    host->show();
    EXPECT_TRUE(logo->shownCaptions().isEmpty()) << "production without a proxy";

    // The caption follows the stored address and not the typed text, so it appears only after the
    // save pause and has to be awaited.
    _model->proxyController()->setText(u"10.0.0.7:3128"_s);
    const QString proxyCaption = u"T(core.selected_proxy): 10.0.0.7:3128"_s;
    ASSERT_TRUE(eventually([&] { return logo->shownCaptions() == QStringList {proxyCaption}; }))
        << "shown once the address is stored";

    awaitTask(_model->setServer(QorServers::stage));
    // The environment comes before the proxy, although the proxy was set first. The nested T()
    // shows that the environment's name is translated as well as the label around it.
    EXPECT_EQ(logo->shownCaptions(),
        (QStringList {u"T(core.selected_environment): T(core.environment_stage)"_s, proxyCaption}));

    awaitTask(_model->setServer(QorServers::sandbox));
    EXPECT_EQ(logo->shownCaptions(),
        QStringList {u"T(core.selected_environment): T(core.environment_sandbox)"_s})
        << "sandbox takes no proxy";
}
