// The application module loaded by the engine as the host loads it, with the platform plugins,
// driven through its widgets against a stand-in of the service of its own.
//
// The module carries its own copy of the kit, so its classes are told apart here by their
// class names and object names, never by a cast to this program's copy of them.

#include <host_common/platform_plugins.h>
#include <local_service_test/local_service_process.h>
#include <orvane_engine/qt_embedding.h>
#include <qor_constants/qor_constants.h>
#include <qor_shared_preferences/qor_shared_preferences.h>

#include <qor_test_support/printers.h>

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

constexpr int waitLimitMs = 20000;
const QString demoEmail = u"demo@orvane.test"_s;
const QString demoPassword = u"demo-password"_s;
const QString newPin = u"2468"_s;

EngineProject appProject()
{
    const QDir data(QStringLiteral(ORVANE_APP_DATA_DIR));
    EngineProject project;
    project.assetsPath = data.filePath(u"assets"_s).toStdString();
    project.icuDataPath = data.filePath(u"icudtl.dat"_s).toStdString();
    project.aotLibraryPath = data.filePath(u"app.so"_s).toStdString();
    return project;
}

// The page on top of the frame's navigator; pages below it and pages on their way out are
// not what the user sees.
QWidget *topPage(QWidget *view)
{
    for (QWidget *widget : view->findChildren<QWidget *>()) {
        if (!widget->inherits("Navigator"))
            continue;
        const auto *stack
            = widget->findChild<QStackedWidget *>(QString(), Qt::FindDirectChildrenOnly);
        return stack ? stack->currentWidget() : nullptr;
    }
    return nullptr;
}

QWidget *shownOnTopPage(QWidget *view, const char *className)
{
    QWidget *page = topPage(view);
    if (!page)
        return nullptr;
    for (QWidget *widget : page->findChildren<QWidget *>()) {
        if (widget->inherits(className) && widget->isVisible())
            return widget;
    }
    return nullptr;
}

QStringList labelTexts(const QWidget *widget)
{
    QStringList texts;
    for (const QLabel *label : widget->findChildren<QLabel *>())
        texts.append(label->text());
    return texts;
}

void click(QAbstractButton *button)
{
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

// Types the PIN on the keypad's digit keys, which are labelled with their digit.
void enterPin(QWidget *keypad, const QString &pin)
{
    std::map<QString, QToolButton *> keys;
    for (QToolButton *key : keypad->findChildren<QToolButton *>())
        keys[key->text()] = key;
    for (const QChar digit : pin) {
        const auto key = keys.find(QString(digit));
        ASSERT_NE(key, keys.end()) << "no key for " << digit.toLatin1();
        click(key->second);
    }
}

// The preferences and every other per-user file of the run live in a temporary home.
class AppSignInTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(_home.isValid());
        for (const char *name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
            _savedEnvironment[name] = qEnvironmentVariableIsSet(name)
                ? std::optional<QByteArray>(qgetenv(name))
                : std::nullopt;
            const QString folder = _home.filePath(QString::fromLatin1(name).toLower());
            ASSERT_TRUE(QDir().mkpath(folder));
            qputenv(name, QFile::encodeName(folder));
        }
        _service = std::make_unique<LocalServiceProcess>();
        ASSERT_TRUE(_service->isRunning()) << _service->errorText().toStdString();
        // What the run script seeds: the local environment at the stand-in's address.
        QorSharedPreferences().saveBaseEnv(
            _service->baseAddress(), QString(), QorServers::localhost);
    }

    void TearDown() override
    {
        _service.reset();
        for (const auto &[name, value] : _savedEnvironment) {
            if (value)
                qputenv(name, *value);
            else
                qunsetenv(name);
        }
    }

    QTemporaryDir _home;
    std::map<const char *, std::optional<QByteArray>> _savedEnvironment;
    std::unique_ptr<LocalServiceProcess> _service;
};

TEST_F(AppSignInTest, ANewUserSignsInSetsAndConfirmsAPinAndLandsOnTheHomePage)
{
    int argc = 0;
    QtEmbedding embedding(argc, nullptr);
    const auto controller = embedding.createQtViewController(1280, 800, appProject());
    ASSERT_NE(controller->engine(), nullptr) << "the application module did not load";
    RegisterPlatformPlugins(*controller->engine());
    QWidget *view = controller->qtView();
    view->show();
    controller->forceRedraw();

    QWidget *loginForm = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (loginForm = shownOnTopPage(view, "LoginForm")) != nullptr; }, waitLimitMs))
        << "no sign-in form";
    QLineEdit *email = nullptr;
    QLineEdit *password = nullptr;
    for (QLineEdit *field : loginForm->findChildren<QLineEdit *>())
        (field->echoMode() == QLineEdit::Password ? password : email) = field;
    ASSERT_NE(email, nullptr);
    ASSERT_NE(password, nullptr);
    QTest::keyClicks(email, demoEmail);
    QTest::keyClicks(password, demoPassword);
    auto *logIn = topPage(view)->findChild<QAbstractButton *>(u"logInButton"_s);
    ASSERT_NE(logIn, nullptr);
    click(logIn);

    QPointer<QWidget> setKeypad;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (setKeypad = shownOnTopPage(view, "AuthenticationForm")) != nullptr; },
        waitLimitMs))
        << "no PIN keypad after signing in";
    const QStringList asking = labelTexts(setKeypad);
    enterPin(setKeypad, newPin);
    ASSERT_FALSE(HasFatalFailure());
    const QStringList checking = setKeypad ? labelTexts(setKeypad) : QStringList();

    // The keypad asks for the PIN again once it has stored it and is ready for more digits:
    // its texts are neither those of the first request nor those of the check that follows it.
    QWidget *confirmKeypad = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            confirmKeypad = shownOnTopPage(view, "AuthenticationForm");
            if (!confirmKeypad)
                return false;
            const QStringList texts = labelTexts(confirmKeypad);
            return texts != asking && texts != checking;
        },
        waitLimitMs))
        << "the keypad never asked to confirm the PIN";
    enterPin(confirmKeypad, newPin);
    ASSERT_FALSE(HasFatalFailure());

    QWidget *home = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            home = shownOnTopPage(view, "FilesListView");
            return home != nullptr;
        },
        waitLimitMs))
        << "the home page never came";
    EXPECT_EQ(shownOnTopPage(view, "LoginScreen"), nullptr);
}

} // namespace
