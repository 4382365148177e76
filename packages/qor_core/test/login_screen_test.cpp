/*
 * Drives the sign-in page through its own widgets and checks layout, form switching, proxy and PIN
 * entry, and how failures surface. loginWindow() builds the window for the page fixtures: a
 * published session, a language model and a navigator opened on the sign-in route. Preferences are
 * shared global state, so what a test stores before the session is initialised decides which form
 * opens. Many reactions arrive through the event loop, so tests poll with eventually() before
 * reading what depends on them. The loopback fixture runs the same page against a local service,
 * up to a stored token and PIN.
 */
#include "no_translations.h"

#include <qor_core/app_logo.h>
#include <qor_core/authentication_form.h>
#include <qor_core/buttons.h>
#include <qor_core/error_message_view.h>
#include <qor_core/log_in_model.h>
#include <qor_core/login_form.h>
#include <qor_core/login_screen.h>
#include <qor_core/pin_code_digit.h>
#include <qor_core/reset_form.h>
#include <qor_core/server_form.h>
#include <qor_core/user_element.h>

#include <local_service_test/signed_in_service_test.h>
#include <qor_auth_client/authentication.h>
#include <qor_buttons/action_button.h>
#include <qor_buttons/selector_button.h>
#include <qor_entities/json.h>
#include <qor_inputs/qor_textfield.h>
#include <qor_inputs/text_editing_controller.h>
#include <qor_language/localized_language_model.h>
#include <qor_shared_preferences/qor_shared_preferences.h>
#include <qor_test_support/await.h>
#include <qor_test_support/counting_proxy.h>
#include <qor_test_support/printers.h>
#include <qor_test_support/wait_until.h>
#include <qor_themes/app_theme.h>
#include <view_framework/animated_height_box.h>
#include <view_framework/navigator.h>
#include <view_framework/scope.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <memory>
#include <ostream>

using namespace Qt::StringLiterals;

namespace {

using testing_support::eventually;

// One row of the layout table: the two input heights and the result expected for them. A keyboard
// height of 0 stands for a closed keyboard.
struct LayoutCase
{
    int windowHeight;
    int keyboardHeight;
    LoginLayout layout;

    // GoogleTest finds this by argument-dependent lookup and prints it for a failing row, for
    // example "H 600, K 250"; otherwise it would dump the raw bytes.
    friend void PrintTo(const LayoutCase &c, std::ostream *os)
    {
        *os << "H " << c.windowHeight << ", K " << c.keyboardHeight;
    }
};

class LoginScreenLayout : public ::testing::TestWithParam<LayoutCase>
{
};

TEST_P(LoginScreenLayout, FollowsWindowAndKeyboardHeight)
{
    // layoutFor() is called on the class, so the thresholds are checked without a window, a
    // session or an event loop.
    const LoginLayout got
        = LoginScreen::layoutFor(GetParam().windowHeight, GetParam().keyboardHeight);
    EXPECT_EQ(got.topGap, GetParam().layout.topGap);
    EXPECT_EQ(got.logoSize, GetParam().layout.logoSize);
    EXPECT_EQ(got.showsButtons, GetParam().layout.showsButtons);
}

// The rows sit on both sides of each threshold: 900 gives a gap of 100 and a logo of 40, 899 gives
// 80 and 35, 600 still does, and 599 drops to 0 and 30. An open keyboard hides the buttons in each
// tier but shrinks the logo only below 600: 600 with 250 keeps 35, 599 with 200 gives 12. The last
// row shows that one pixel of keyboard already counts as open.
INSTANTIATE_TEST_SUITE_P(Heights, LoginScreenLayout,
    ::testing::Values(LayoutCase {1200, 0, {100, 40, true}}, LayoutCase {900, 0, {100, 40, true}},
        LayoutCase {900, 300, {100, 40, false}}, LayoutCase {899, 0, {80, 35, true}},
        LayoutCase {600, 0, {80, 35, true}}, LayoutCase {600, 250, {80, 35, false}},
        LayoutCase {599, 0, {0, 30, true}}, LayoutCase {599, 200, {0, 12, false}},
        LayoutCase {300, 1, {0, 12, false}}),
    [](const auto &info) {
        // Test names must be unique and keep to letters, digits and underscores, so both heights
        // go in: {900, 300} becomes window_900_keyboard_300.
        return "window_" + std::to_string(info.param.windowHeight) + "_keyboard_"
            + std::to_string(info.param.keyboardHeight);
    });

using core_test::noTranslations;

// A window that publishes `auth` and a language model marking every translated text, with
// the sign-in page inside a navigator as the application shows it.
std::unique_ptr<QWidget> loginWindow(AuthModel *auth, int height, Navigator **navigator)
{
    auto window = std::make_unique<QWidget>();
    // No layout ties the navigator to the window; it takes over this size once, below. A test that
    // resizes the window later must resize the navigator too, as LogoFit does.
    window->resize(800, height);
    Scope *scope = Scope::of(window.get());
    // The session stays owned by the caller and must outlive the window. It is published before
    // pushNamed() so that the page can find it when it makes its model.
    scope->publish<AuthModel>(auth);
    // Wrapping each key as T(key) lets a test tell a text that went through the language model
    // from a literal: core.login_forgot_password must show as T(core.login_forgot_password).
    scope->own(std::make_unique<LocalizedLanguageModel>(
        &noTranslations,
        [](const QString &key, const TranslationParams &) { return u"T(%1)"_s.arg(key); },
        [] { return QList<QLocale> {QLocale(QLocale::English, QLocale::UnitedStates)}; }));
    RouteTable routes;
    routes.routes[u"/login"_s] = [](const QVariant &) { return std::make_unique<LoginScreen>(); };
    // A blank page is enough for the start route; the loopback test checks only that the navigator
    // arrives there.
    routes.routes[u"/"_s] = [](const QVariant &) { return std::make_unique<QWidget>(); };
    *navigator = new Navigator(std::move(routes), window.get());
    (*navigator)->resize(window->size());
    (*navigator)->pushNamed(u"/login"_s);
    window->show();
    return window;
}

// The sign-in page over a session read from preferences of the test's own.
class LoginScreenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp() keeps the test body from running, so no test goes on without
        // a folder of its own for the preferences.
        ASSERT_TRUE(_ownFolder.isValid());
        QorSharedPreferences::setStorageDirectory(_ownFolder.path());
    }
    void TearDown() override
    {
        // The window goes before the session because its scope holds a plain pointer to it. The
        // two directories are global, so they are reset last, once the page no longer needs them.
        _window.reset();
        _auth.reset();
        LocalizedLanguageModel::setApplicationSupportDirectory({});
        QorSharedPreferences::setStorageDirectory({});
    }

    // Opens the page in a fixed order: directories, session, window. Preferences that should
    // influence the first form must be written before this call.
    void start(int height = 1000)
    {
        LocalizedLanguageModel::setApplicationSupportDirectory(
            QorSharedPreferences::storageDirectory());
        _auth = std::make_unique<AuthModel>();
        // Awaited so that the session has finished initialising before the page is built on it.
        testing_support::await(_auth->appInit());
        _window = loginWindow(_auth.get(), height, &_navigator);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(_window.get()));
        // The cast yields null when the navigator shows some other page, and the assertion below
        // then stops before _screen is used.
        _screen = qobject_cast<LoginScreen *>(_navigator->currentPage());
        ASSERT_NE(_screen, nullptr);
        ASSERT_NE(_screen->model(), nullptr) << "the page made its model below the session";
    }

    /// A signed-in user with the PIN 2468 switched on: the screen opens on the PIN form.
    static void storeASignedInUserWithAPin()
    {
        // Call this before start(), so that the token and the PIN are already stored when
        // appInit() runs.
        QorSharedPreferences preferences;
        preferences.saveAuthToken(u"t-1"_s);
        preferences.changePinCode(u"2468"_s);
        preferences.setPinEnabled(true);
    }
    /// Holds the logo down until the server form shows, as the user does to choose the server.
    void holdTheLogoForTheServerForm()
    {
        // Press and release are separate events: the button stays down while shows() runs the
        // event loop, which gives the hold time to take effect. The release follows once the
        // server form is up.
        QTest::mousePress(_screen->logo()->iconSquare(), Qt::LeftButton);
        ASSERT_TRUE(shows(FormContents::server));
        QTest::mouseRelease(_screen->logo()->iconSquare(), Qt::LeftButton);
    }
    void startOnTheServerForm()
    {
        start();
        ASSERT_TRUE(shows(FormContents::login));
        // A fatal assertion returns only from the function it stands in. The wrapper passes the
        // failure on, so this helper stops as well; tests wrap their calls to such helpers for the
        // same reason.
        ASSERT_NO_FATAL_FAILURE(holdTheLogoForTheServerForm());
    }

    LogInModel *model() const { return _screen->model(); }
    // Yields null while a form of another type is shown, so call it after shows() has confirmed
    // the switch.
    template<typename Form>
    Form *form() const
    {
        return qobject_cast<Form *>(_screen->userElement()->form());
    }
    void click(QAbstractButton *button)
    {
        // A null button fails the test but ends only click(); the calling test carries on with its
        // next line.
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    }
    bool shows(FormContents content)
    {
        // Both sides must agree, since the model can change before the view has swapped its form.
        // Waiting for the model alone could hand a test the previous form's widgets. Yields false
        // when the wait runs out.
        return eventually([&] {
            return model()->formContent() == content
                && _screen->userElement()->shownForm() == content;
        });
    }

    // Declared first and so destroyed last: the folder is still there while the session and the
    // window go.
    QTemporaryDir _ownFolder;
    std::unique_ptr<AuthModel> _auth;
    std::unique_ptr<QWidget> _window;
    // Owned by the window, as is the page inside it; both pointers dangle once _window is reset.
    Navigator *_navigator = nullptr;
    LoginScreen *_screen = nullptr;
};

TEST_F(LoginScreenTest, TheButtonsAndTheLogoSwitchTheFormsAndTheBoxFollows)
{
    start();
    ASSERT_TRUE(shows(FormContents::login));
    ASSERT_NE(form<LoginForm>(), nullptr);
    // The target is the height the box is heading for, so it can be read while the box is still
    // animating. It is 250 for the sign-in form, 200 for the reset form and 300 for the server
    // form.
    EXPECT_EQ(_screen->userElement()->box()->targetHeight(), 250);
    ASSERT_NE(_screen->buttons()->mainButton(), nullptr);
    EXPECT_EQ(_screen->buttons()->mainButton()->label(), u"T(core.login_btn_log_in)"_s);
    EXPECT_EQ(_screen->buttons()->secondaryButton()->label(), u"T(core.login_forgot_password)"_s);

    click(_screen->buttons()->secondaryButton());
    ASSERT_TRUE(shows(FormContents::reset));
    ASSERT_NE(form<ResetForm>(), nullptr);
    EXPECT_EQ(_screen->userElement()->box()->targetHeight(), 200);
    EXPECT_EQ(_screen->buttons()->mainButton()->label(), u"T(core.button_password_reset)"_s);
    EXPECT_EQ(form<ResetForm>()->emailField()->inputs().controller, model()->emailController())
        << "both forms edit one e-mail";

    click(_screen->buttons()->secondaryButton());
    ASSERT_TRUE(shows(FormContents::login));

    ASSERT_NO_FATAL_FAILURE(holdTheLogoForTheServerForm());
    EXPECT_EQ(_screen->userElement()->box()->targetHeight(), 300);
    EXPECT_EQ(_screen->buttons()->mainButton(), nullptr) << "the server form has no main button";
    EXPECT_EQ(_screen->buttons()->secondaryButton()->label(), u"T(core.button_login_screen)"_s);

    // Only live, stage and development go through a proxy.
    ServerForm *servers = form<ServerForm>();
    // The buttons stand in the order of the QorServers values, which is what lets the loop below
    // index them with int(server).
    ASSERT_EQ(servers->serverButtons().size(), 6);
    EXPECT_EQ(servers->serverButtons().at(3)->label(), u"T(core.environment_sandbox)"_s);
    const struct
    {
        QorServers server;
        bool proxy;
    } choices[] = {{QorServers::stage, true}, {QorServers::sandbox, false},
        {QorServers::localhost, false}, {QorServers::development, true}};
    // The order makes the proxy field come and go: shown for stage, gone for sandbox, still gone
    // for localhost, back for development. Ending on development leaves a field for the typing
    // that follows.
    for (const auto &c : choices) {
        click(servers->serverButtons().at(int(c.server)));
        // The choice reaches the model asynchronously; the button and the proxy field are read
        // only after it has arrived.
        ASSERT_TRUE(eventually([&] { return model()->server() == c.server; }));
        EXPECT_TRUE(servers->serverButtons().at(int(c.server))->isSelected());
        EXPECT_EQ(servers->proxyField() != nullptr, c.proxy) << int(c.server);
    }
    ASSERT_NE(servers->proxyField(), nullptr);
    EXPECT_EQ(servers->proxyField()->inputs().controller, model()->proxyController());
    QTest::keyClicks(servers->proxyField()->lineEdit(), u"10.0.0.7:3128"_s);
    QTest::keyClick(servers->proxyField()->lineEdit(), Qt::Key_Return);
    ASSERT_TRUE(shows(FormContents::login)) << "submitting the proxy returns to the sign-in";
    EXPECT_EQ(model()->proxyAddress(), u"10.0.0.7:3128"_s);
}

TEST_F(LoginScreenTest, AProxyThatIsNotAHostAndPortIsRefusedOnTheServerFormAndNotStored)
{
    ASSERT_NO_FATAL_FAILURE(startOnTheServerForm());
    ServerForm *servers = form<ServerForm>();
    click(servers->serverButtons().at(int(QorServers::stage)));
    ASSERT_TRUE(eventually([&] { return model()->server() == QorServers::stage; }));
    ASSERT_NE(servers->proxyField(), nullptr);

    // No port: submitting keeps the form, tells why, and neither stores nor shows the text.
    QTest::keyClicks(servers->proxyField()->lineEdit(), u"10.0.0.7"_s);
    QTest::keyClick(servers->proxyField()->lineEdit(), Qt::Key_Return);
    ASSERT_EQ(model()->formContent(), FormContents::server);
    ASSERT_TRUE(eventually([&] { return servers->errorView()->showsError(); }));
    EXPECT_EQ(model()->errorHeaderKey(), u"error.proxy_invalid"_s);
    // A fresh preferences object reads what is stored, which tells a refused text from one that
    // was merely not shown.
    EXPECT_TRUE(QorSharedPreferences().getProxyIp().isEmpty());
    EXPECT_FALSE(model()->hasProxyValue());
    EXPECT_EQ(_screen->logo()->shownCaptions().size(), 1) << "only the environment's caption";

    // Made an address, it is stored, the message goes and the form lets the user on.
    QTest::keyClicks(servers->proxyField()->lineEdit(), u":3128"_s);
    QTest::keyClick(servers->proxyField()->lineEdit(), Qt::Key_Return);
    ASSERT_TRUE(shows(FormContents::login));
    // Storing may finish after the form has already switched, hence the polling.
    EXPECT_TRUE(
        eventually([] { return QorSharedPreferences().getProxyIp() == u"10.0.0.7:3128"_s; }));
    EXPECT_TRUE(model()->errorHeaderKey().isEmpty());
    // The accepted proxy adds a second caption to the environment's.
    EXPECT_EQ(_screen->logo()->shownCaptions().size(), 2);
}

TEST_F(LoginScreenTest, MainButtonLooksDisabledUntilTheInputFitsButAlwaysPresses)
{
    start();
    ASSERT_TRUE(shows(FormContents::login));
    const AppTheme &theme = currentTheme(_screen);
    QorActionButton *main = _screen->buttons()->mainButton();
    // Only the colour says that the input does not fit yet; the button stays enabled, and the
    // click below must still reach the model.
    EXPECT_EQ(main->colors().background, theme.disabledColor);
    EXPECT_EQ(form<LoginForm>()->emailCheckColor(), theme.disabledColor);

    click(main);
    ASSERT_TRUE(eventually([&] { return form<LoginForm>()->errorView()->showsError(); }));
    EXPECT_EQ(model()->errorHeaderKey(), u"error.wrong_input"_s)
        << "an empty field is refused by the model, not by a dead button";

    LoginForm *login = form<LoginForm>();
    QTest::keyClicks(login->emailField()->lineEdit(), u"demo@orvane.test"_s);
    QTest::keyClicks(login->passwordField()->lineEdit(), u"secret"_s);
    // The typed text is in the model at once, so no waiting is needed here.
    EXPECT_EQ(model()->email(), u"demo@orvane.test"_s);
    // The button is asked for again instead of reusing main, so the check holds even if the page
    // has replaced it.
    EXPECT_EQ(_screen->buttons()->mainButton()->colors().background, theme.colorScheme.primary);
    EXPECT_EQ(login->emailCheckColor(), theme.primaryColor);

    EXPECT_EQ(login->passwordField()->lineEdit()->echoMode(), QLineEdit::Password);
    click(login->visibilityButton());
    EXPECT_EQ(login->passwordField()->lineEdit()->echoMode(), QLineEdit::Normal);
}

TEST_F(LoginScreenTest, KeyboardHidesTheButtonsAndShrinksTheLogoOnLowWindows)
{
    // A height of 500 falls in the lowest tier of the layout table, where the logo goes from 30 to
    // 12 once the keyboard opens.
    start(500);
    // The layout depends on the real window height, which the platform may apply late or
    // differently; a wrong height would make the logo sizes below meaningless.
    ASSERT_TRUE(eventually([&] { return _screen->window()->height() == 500; }));
    EXPECT_TRUE(_screen->buttons()->isVisible());
    EXPECT_DOUBLE_EQ(_screen->logo()->logoSize(), 30);
    // The new layout applies within the call, so the checks follow without polling. Height 0
    // closes the keyboard and must bring back both the buttons and the larger logo.
    _screen->setKeyboardHeight(200);
    EXPECT_FALSE(_screen->buttons()->isVisible());
    EXPECT_DOUBLE_EQ(_screen->logo()->logoSize(), 12);
    _screen->setKeyboardHeight(0);
    EXPECT_TRUE(_screen->buttons()->isVisible());
    EXPECT_DOUBLE_EQ(_screen->logo()->logoSize(), 30);
}

// One window size combined with the form to show in it: the PIN form when pin is set, otherwise
// the sign-in form.
struct FitCase
{
    QSize window;
    bool pin;

    friend void PrintTo(const FitCase &c, std::ostream *os)
    {
        *os << c.window.width() << "x" << c.window.height() << (c.pin ? " PIN" : " sign-in");
    }
};

// Adds a parameter to the page fixture. WithParamInterface is needed because LoginScreenTest
// already derives from Test, which TestWithParam would bring in a second time.
class LogoFit : public LoginScreenTest, public ::testing::WithParamInterface<FitCase>
{
};

// The logo takes what the form and the buttons leave, however little: it never needs a scroll
// bar and the form's card never stands over it.
TEST_P(LogoFit, TheLogoFitsItsShareAboveTheCard)
{
    const FitCase c = GetParam();
    QorSharedPreferences preferences;
    // A server with a caption, so the captions must find room too.
    preferences.saveBaseEnv(u"https://stage.example"_s, QString(), QorServers::stage);
    // A token without a PIN is enough to open the PIN form, which then asks to set one up.
    if (c.pin)
        preferences.saveAuthToken(u"t-1"_s);
    start(c.window.height());
    // start() opens the window 800 wide, so the width of the case is applied here, to the
    // navigator as well.
    _window->resize(c.window);
    _navigator->resize(c.window);
    const FormContents content = c.pin ? FormContents::authentication : FormContents::login;
    ASSERT_TRUE(shows(content));
    AnimatedHeightBox *box = _screen->userElement()->box();
    // Positions read during the animation would belong to a half-grown card. The processEvents()
    // call after it delivers layout events that are still queued.
    ASSERT_TRUE(eventually([&] { return !box->isAnimating(); }));
    QCoreApplication::processEvents();

    AppLogo *logo = _screen->logo();
    QWidget *card = _screen->userElement()->parentWidget();
    // Both edges are mapped into window coordinates, because the logo and the card have different
    // parents and their own coordinates do not compare.
    const int logoBottom = logo->mapTo(_window.get(), QPoint(0, logo->height())).y();
    const int cardTop = card->mapTo(_window.get(), QPoint(0, 0)).y();
    EXPECT_TRUE(logo->fits()) << "scale " << logo->scale();
    EXPECT_FALSE(logo->findChild<QScrollArea *>()->verticalScrollBar()->isVisible());
    EXPECT_LE(logoBottom, cardTop);
    // The card is 32 higher than the box inside it: a target of 250 needs a card of 282, and the
    // PIN form's 480 needs 512. A smaller card would mean that the logo had taken space from the
    // form.
    EXPECT_EQ(card->height(), box->targetHeight() + 32) << "the card is not squeezed";
}

INSTANTIATE_TEST_SUITE_P(Windows, LogoFit,
    ::testing::Values(FitCase {{1280, 720}, false}, FitCase {{1280, 720}, true},
        FitCase {{1400, 900}, false}, FitCase {{1400, 900}, true}, FitCase {{1024, 640}, false}),
    [](const auto &info) {
        // The form is part of the name because window sizes repeat: 1280x720_pin and
        // 1280x720_sign_in.
        const QSize window = info.param.window;
        return std::to_string(window.width()) + "x" + std::to_string(window.height())
            + (info.param.pin ? "_pin" : "_sign_in");
    });

TEST_F(LoginScreenTest, KeypadFillsTheDotsAndEraseKeysEmptyThem)
{
    storeASignedInUserWithAPin();
    start();
    ASSERT_TRUE(shows(FormContents::authentication));
    EXPECT_EQ(_screen->userElement()->box()->targetHeight(), 480);
    AuthenticationForm *pin = form<AuthenticationForm>();
    const AppTheme &theme = currentTheme(_screen);
    // Counts what the dots show, to be held against level(), the number of digits the model has
    // taken.
    auto filled = [pin] {
        int n = 0;
        for (const PinCodeDigit *dot : pin->digits())
            n += dot->isFilled() ? 1 : 0;
        return n;
    };
    EXPECT_EQ(pin->extraKeyKind(), AuthenticationForm::ExtraKey::undo)
        << "the desktop cannot check a fingerprint";
    EXPECT_EQ(pin->backspaceColor(), theme.disabledColor) << "nothing to erase";

    click(pin->digitKey(2));
    click(pin->digitKey(4));
    click(pin->digitKey(6));
    EXPECT_EQ(model()->level(), 3);
    EXPECT_EQ(filled(), 3);
    EXPECT_TRUE(pin->digits()[2]->isFilled());
    EXPECT_FALSE(pin->digits()[3]->isFilled());
    EXPECT_EQ(pin->backspaceColor(), theme.primaryColor);
    EXPECT_EQ(pin->extraKeyColor(), theme.primaryColor);

    // Of the three digits, backspace removes one and leaves 2; the undo key then removes the rest
    // in one press.
    click(pin->backspaceKey());
    EXPECT_EQ(filled(), 2);
    click(pin->extraKey());
    EXPECT_EQ(model()->level(), 0);
    EXPECT_EQ(filled(), 0) << "the undo key removes every digit";

    // A wrong PIN: the model clears it after its pause and every dot empties together.
    for (int digit : {1, 1, 1, 1})
        click(pin->digitKey(digit));
    // The fourth digit completes 1111, which differs from the stored 2468. The dots stay filled
    // and dimmed while the check runs, so this state is read before the polling below lets it end.
    EXPECT_EQ(filled(), 4);
    EXPECT_EQ(pin->digitColor(), theme.disabledColor) << "digits are dimmed during the check";
    ASSERT_TRUE(eventually([&] { return model()->level() == 0; }));
    EXPECT_EQ(filled(), 0);
    EXPECT_TRUE(pin->errorView()->showsError());
    EXPECT_EQ(pin->digitColor(), theme.primaryColor);
}

TEST_F(LoginScreenTest, TheKeyboardTypesThePinAndTabWalksTheKeypad)
{
    storeASignedInUserWithAPin();
    start();
    ASSERT_TRUE(shows(FormContents::authentication));
    // Only an active window has a focus widget, and the keys below are sent to whichever widget
    // holds the focus.
    QApplication::setActiveWindow(_window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(_window.get()));
    AuthenticationForm *pin = form<AuthenticationForm>();
    // Keys go where the user's keyboard sends them: to the focus.
    auto press = [](int key, Qt::KeyboardModifiers modifiers = {}) {
        QWidget *focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, Qt::Key(key), modifiers);
    };
    // The focus may rest on the form itself or on one of its keys; either is accepted.
    ASSERT_TRUE(eventually([&] {
        QWidget *focus = QApplication::focusWidget();
        return focus && (focus == pin || pin->isAncestorOf(focus));
    })) << "the PIN form takes the focus once shown";

    press(Qt::Key_2);
    // Qt marks number pad keys with this modifier. From here the level runs 2, then 1 after
    // Backspace, still 1 after the letter, 2 after the next digit and 3 after Return.
    press(Qt::Key_4, Qt::KeypadModifier);
    EXPECT_EQ(model()->level(), 2) << "top row and number pad both type";
    press(Qt::Key_Backspace);
    EXPECT_EQ(model()->level(), 1);
    press(Qt::Key_A);
    EXPECT_EQ(model()->level(), 1) << "only digits type";

    press(Qt::Key_Tab);
    // Which key comes first in the tab order is left open; any of the twelve keypad keys will do.
    QWidget *focused = QApplication::focusWidget();
    bool onKey = false;
    for (int digit = 0; digit < 10; ++digit)
        onKey = onKey || focused == pin->digitKey(digit);
    EXPECT_TRUE(onKey || focused == pin->extraKey() || focused == pin->backspaceKey())
        << "Tab reaches the keypad";
    press(Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), focused) << "and walks on through it";
    press(Qt::Key_4);
    EXPECT_EQ(model()->level(), 2) << "a digit types whichever key holds the focus";

    // Enter on a focused key presses it, as Space does.
    for (int step = 0; step < 20 && QApplication::focusWidget() != pin->digitKey(6); ++step)
        press(Qt::Key_Tab);
    // The loop gives up after 20 steps, more than the keypad's twelve keys, so a key that Tab
    // cannot reach fails here instead of looping forever.
    ASSERT_EQ(QApplication::focusWidget(), pin->digitKey(6)) << "Tab reaches every key";
    press(Qt::Key_Return);
    // The entry stays at three digits, one short of a full PIN, so no check starts and the level
    // stays readable.
    EXPECT_EQ(model()->level(), 3);
}

#ifndef Q_OS_WIN
TEST_F(LoginScreenTest, AFailedPinStoreShowsOnThePinFormAndTheKeypadTakesDigitsAgain)
{
    // With a token but no PIN the form is in its set-up state: four digits are stored as the new
    // PIN instead of being compared with one.
    QorSharedPreferences().saveAuthToken(u"t-1"_s);
    start();
    ASSERT_TRUE(shows(FormContents::authentication));
    AuthenticationForm *pin = form<AuthenticationForm>();
    const AppTheme &theme = currentTheme(_screen);
    // Kept from before the failure, to show afterwards that the form has not moved on to another
    // step.
    const QString header = pin->header()->text();
    // The protected values' key file turns unusable: the new PIN cannot be stored.
    ASSERT_TRUE(QFile::resize(_ownFolder.filePath(u"preferences.key"_s), 31));
    for (int digit : {1, 2, 3, 4})
        click(pin->digitKey(digit));
    ASSERT_TRUE(eventually([&] { return model()->level() == 0; }));
    EXPECT_TRUE(pin->errorView()->showsError());
    EXPECT_EQ(pin->digitColor(), theme.primaryColor);
    EXPECT_EQ(pin->header()->text(), header) << "still asks to set a PIN up";
    click(pin->digitKey(5));
    EXPECT_EQ(model()->level(), 1);
    EXPECT_TRUE(pin->digits()[0]->isFilled());
}
#endif

TEST_F(LoginScreenTest, AFailedServerChoiceShowsOnTheServerFormWhichKeepsTheStoredChoice)
{
    ASSERT_NO_FATAL_FAILURE(startOnTheServerForm());
    ServerForm *servers = form<ServerForm>();
    // Shows that the page opened without an error, so the one below comes from the failed choice.
    EXPECT_FALSE(servers->errorView()->showsError());
    // The preferences turn unreadable.
    QFile::remove(_ownFolder.filePath(u"preferences.ini"_s));
    // A folder under the file's name cannot be opened as a file, whatever permissions the test
    // runs with. It is made after the page has opened, so only the choice meets it.
    ASSERT_TRUE(QDir(_ownFolder.path()).mkdir(u"preferences.ini"_s));
    click(servers->serverButtons().at(int(QorServers::sandbox)));
    ASSERT_TRUE(eventually([&] { return servers->errorView()->showsError(); }));
    // No server was chosen before, so live is the selection that must survive the failure.
    EXPECT_TRUE(servers->serverButtons().at(int(QorServers::live))->isSelected());
    EXPECT_FALSE(servers->serverButtons().at(int(QorServers::sandbox))->isSelected());
    EXPECT_NE(servers->proxyField(), nullptr) << "live's proxy field stays";
}

// Signing in and setting a PIN through the page's own widgets, against the stand-in.
class LoginScreenOverLoopback : public SignedInServiceTest
{
protected:
    void SetUp() override
    {
        // The base fixture goes first, as it provides the folder used here. The token is removed
        // afterwards, so that the page opens on the sign-in form and not on the PIN form.
        SignedInServiceTest::SetUp();
        QorSharedPreferences().removeAuthToken();
        LocalizedLanguageModel::setApplicationSupportDirectory(_folder.path());
    }
    void TearDown() override
    {
        // Page and session go before the base fixture is torn down, since both were built on what
        // it set up.
        _window.reset();
        _auth.reset();
        LocalizedLanguageModel::setApplicationSupportDirectory({});
        SignedInServiceTest::TearDown();
    }

    /// Opens the sign-in screen over the stand-in and waits for its sign-in form.
    void openTheSignInForm()
    {
        _auth = std::make_unique<AuthModel>();
        testing_support::await(_auth->appInit());
        _window = loginWindow(_auth.get(), 1000, &_navigator);
        _screen = qobject_cast<LoginScreen *>(_navigator->currentPage());
        ASSERT_NE(_screen, nullptr);
        ASSERT_TRUE(
            eventually([&] { return qobject_cast<LoginForm *>(_screen->userElement()->form()); }));
    }
    /// Signs in as the stand-in's demo user from the shown sign-in form and waits for the PIN
    /// form.
    void signInAsTheDemoUser()
    {
        // Needs the sign-in form on screen, as openTheSignInForm() leaves it; with another form
        // shown the cast yields null.
        auto *login = qobject_cast<LoginForm *>(_screen->userElement()->form());
        QTest::keyClicks(login->emailField()->lineEdit(), u"demo@orvane.test"_s);
        QTest::keyClicks(login->passwordField()->lineEdit(), u"demo-password"_s);
        QTest::keyClick(login->passwordField()->lineEdit(), Qt::Key_Return);
        // The PIN form appearing is the sign of success. If it never comes, the failure message
        // carries the model's error key.
        ASSERT_TRUE(eventually([&] {
            return qobject_cast<AuthenticationForm *>(_screen->userElement()->form()) != nullptr;
        })) << _screen->model()->errorHeaderKey().toStdString();
    }

    std::unique_ptr<AuthModel> _auth;
    std::unique_ptr<QWidget> _window;
    Navigator *_navigator = nullptr;
    LoginScreen *_screen = nullptr;
};

TEST_F(LoginScreenOverLoopback, SignsInSetsAPinAndReturnsToTheStart)
{
    ASSERT_NO_FATAL_FAILURE(openTheSignInForm());

    ASSERT_NO_FATAL_FAILURE(signInAsTheDemoUser());
    EXPECT_FALSE(QorSharedPreferences().authToken().isEmpty());

    auto *pin = qobject_cast<AuthenticationForm *>(_screen->userElement()->form());
    // The PIN form can be on screen while the session is still authenticating, so the colour check
    // and the clicks wait for that to end.
    ASSERT_TRUE(eventually([&] { return !_screen->model()->isAuthenticating(); }));
    EXPECT_EQ(pin->digitColor(), currentTheme(_screen).primaryColor)
        << "the keypad looks usable as soon as it is";
    // This user has no PIN yet, so 1357 becomes the new one and is expected in the preferences at
    // the end.
    for (int digit : {1, 3, 5, 7})
        QTest::mouseClick(pin->digitKey(digit), Qt::LeftButton);
    ASSERT_TRUE(eventually([&] { return _navigator->currentName() == u"/"_s; }))
        << "a confirmed sign-in returns to the start";
    // A single page means that the sign-in page was replaced, not left underneath the start page.
    EXPECT_EQ(_navigator->pageCount(), 1);
    EXPECT_EQ(QorSharedPreferences().appPinCode(), u"1357"_s);
}

TEST_F(LoginScreenOverLoopback, SignsInThroughTheProxyChosenOnTheServerForm)
{
    // The stage server of this deployment is the stand-in.
    {
        // The inner block matters: QSettings writes its values out when destroyed, so the address
        // is in the file before the session is created.
        QSettings file(_folder.filePath(u"preferences.ini"_s), QSettings::IniFormat);
        file.setValue(u"deployment/stageAddress"_s, _service->baseAddress());
    }
    testing_support::CountingProxy proxy;
    ASSERT_TRUE(proxy.isListening());
    ASSERT_NO_FATAL_FAILURE(openTheSignInForm());

    QTest::mousePress(_screen->logo()->iconSquare(), Qt::LeftButton);
    ASSERT_TRUE(
        eventually([&] { return qobject_cast<ServerForm *>(_screen->userElement()->form()); }));
    QTest::mouseRelease(_screen->logo()->iconSquare(), Qt::LeftButton);
    auto *servers = qobject_cast<ServerForm *>(_screen->userElement()->form());
    QTest::mouseClick(servers->serverButtons().at(int(QorServers::stage)), Qt::LeftButton);
    ASSERT_TRUE(eventually([&] { return servers->proxyField() != nullptr; }));
    QTest::keyClicks(servers->proxyField()->lineEdit(), proxy.address());
    // Return submits the proxy. The sign-in form must be back and the address stored before
    // signing in, or the requests might go out without it.
    QTest::keyClick(servers->proxyField()->lineEdit(), Qt::Key_Return);
    ASSERT_TRUE(
        eventually([&] { return qobject_cast<LoginForm *>(_screen->userElement()->form()); }));
    ASSERT_TRUE(eventually([&] { return QorSharedPreferences().getProxyIp() == proxy.address(); }));

    ASSERT_NO_FATAL_FAILURE(signInAsTheDemoUser());
    EXPECT_FALSE(QorSharedPreferences().authToken().isEmpty());
    // Every request of the sign-in went through the proxy, to the stand-in.
    ASSERT_GE(proxy.count(), 1);
    // A plain HTTP request sent through a proxy names the full address in its request line, so the
    // target can be checked there. The slash closes the port: 5000 cannot match 50001.
    const QByteArray origin = "localhost:" + QByteArray::number(_service->port()) + '/';
    for (const QByteArray &line : proxy.requestLines())
        EXPECT_TRUE(line.contains(origin)) << line.toStdString();
}

} // namespace
