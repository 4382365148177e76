/*
 * Runs the shared start-up and the Qt window base on a real QtEmbedding. The start-up tests
 * replace the process with one that records what it sees, since RunHost keeps its window to itself
 * and returns only after the loop. The window tests open QtWindow or EngineWindow directly and
 * check scaling, content size, closing and keyboard focus. The embedding is declared before each
 * window, because the window keeps a reference to it and must go first.
 */
#include <engine_test_support/app_driver.h>
#include <host_common/host_start.h>
#include <host_common/platform_plugins.h>
#include <host_linux/qt_window.h>
#include <orvane_engine/qt_embedding.h>

#include <qor_test_support/printers.h>

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QResizeEvent>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const std::string dataFolder = std::string(ENGINE_TEST_DATA_DIR) + "/data";

// Finds the window by the title RunHost gives it; null once that widget has been deleted.
QWidget *mainWindow()
{
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (window->windowTitle() == u"orvane"_s)
            return window;
    }
    return nullptr;
}

// Passes the registrations on to the engine and notes their names.
class RecordingRegistry final : public PluginRegistry
{
public:
    // The engine must be set before the first call, as the name is noted and then passed straight
    // on.
    PluginRegistrar *registrarForPlugin(const std::string &pluginName) override
    {
        names.push_back(pluginName);
        return engine->registrarForPlugin(pluginName);
    }
    PluginRegistry *engine = nullptr;
    std::vector<std::string> names;
};

// Looks at the main window from inside the message loop, as a user would, then closes it.
class ObservingProcess final : public HostProcess
{
public:
    void PrepareConsole() override { }
    void EnterApartment() override { }
    void LeaveApartment() override { left = true; }
    // The bytes C3 B6 are one ö in UTF-8, so the argument shows whether the encoding survives the
    // way to the module.
    std::vector<std::string> CollectEntryArguments() override { return {"--flag", "zw\xc3\xb6lf"}; }
    void RunMessageLoop() override
    {
        // A failed assertion leaves only this method; loopEnded then stays false and the test
        // still reports it.
        QWidget *window = mainWindow();
        ASSERT_NE(window, nullptr);
        // Read before events are processed here, because the first frame's callback shows the
        // window.
        hiddenAtFirst = !window->isVisible();
        position = window->pos();
        size = window->size();
        // The wait processes events, which lets the engine draw; it gives up after five seconds.
        shown = QTest::qWaitFor([window] { return window->isVisible(); }, 5000);
        const auto *label = window->findChild<QLabel *>();
        moduleText = label ? label->text() : QString();
        if (messenger)
            arguments = engine_test_support::askModule(messenger, u"arguments"_s)
                            .value_or(QVariant())
                            .toStringList();
        // The label and the arguments are read before this, since closing destroys the engine. The
        // close posts the exit instead of calling it, so the loop started next still finds it in
        // the queue and ends.
        window->close();
        QCoreApplication::exec();
        loopEnded = true;
    }

    Messenger *messenger = nullptr;
    bool hiddenAtFirst = false;
    bool shown = false;
    bool loopEnded = false;
    bool left = false;
    QPoint position;
    QSize size;
    QString moduleText;
    QStringList arguments;
};

TEST(LinuxHost, StartsTheModuleInItsWindowAndShowsItOnTheFirstFrame)
{
    int argc = 0;
    QtEmbedding embedding(argc, nullptr);
    ObservingProcess process;
    RecordingRegistry registry;
    const PluginRegistration registration = [&](PluginRegistry &engine) {
        registry.engine = &engine;
        // With another engine type the messenger stays null, the arguments stay empty and the
        // comparison below fails.
        if (auto *qtEngine = dynamic_cast<QtEngine *>(&engine))
            process.messenger = qtEngine->messenger();
        RegisterPlatformPlugins(registry);
    };

    EXPECT_EQ(RunHost<QtWindow>(process, embedding, registration, dataFolder), 0);

    EXPECT_TRUE(process.hiddenAtFirst);
    EXPECT_TRUE(process.shown);
    // Position and size match the requested values only at a scale of 1, that is at 96 DPI.
    EXPECT_EQ(process.position, QPoint(10, 10));
    EXPECT_EQ(process.size, QSize(1280, 720));
    EXPECT_EQ(process.moduleText, u"test module"_s);
    EXPECT_EQ(process.arguments, (QStringList {u"--flag"_s, u"zwölf"_s}));
    EXPECT_EQ(registry.names,
        (std::vector<std::string> {"drop", "accent_color", "file_selector", "push_core",
            "geolocation", "local_auth", "permissions", "sqlite_libraries", "url_launcher"}));
    EXPECT_TRUE(process.loopEnded);
    EXPECT_TRUE(process.left);
    // A window closed by its own event is left to deleteLater, so pending deletions are carried
    // out before looking for it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(mainWindow(), nullptr);
}

class RecordingProcess final : public HostProcess
{
public:
    void PrepareConsole() override { }
    void EnterApartment() override { }
    void LeaveApartment() override { left = true; }
    std::vector<std::string> CollectEntryArguments() override { return {}; }
    void RunMessageLoop() override { ranLoop = true; }
    bool ranLoop = false;
    bool left = false;
};

TEST(LinuxHost, EndsWithOneWithoutAModule)
{
    int argc = 0;
    QtEmbedding embedding(argc, nullptr);
    RecordingProcess process;
    // Without a module AfterOpen gives false, so RunHost returns before the loop and before
    // LeaveApartment.
    EXPECT_EQ(
        RunHost<QtWindow>(process, embedding, &RegisterPlatformPlugins, "/nonexistent/data"), 1);
    EXPECT_FALSE(process.ranLoop);
    EXPECT_FALSE(process.left);
}

struct ScaleCase
{
    unsigned dpi;
    QRect expected;
};

class QtWindowScale : public ::testing::TestWithParam<ScaleCase>
{
};

TEST_P(QtWindowScale, PlacesAndSizesByTheScreenDpi)
{
    QScreen *asked = nullptr;
    // A plain QtWindow has no engine, so Open succeeds and the DPI comes from the test case alone.
    QtWindow window([&asked](NativeMonitor monitor) {
        asked = reinterpret_cast<QScreen *>(monitor);
        return GetParam().dpi;
    });
    ASSERT_TRUE(window.Open(L"scaled", Point {10, 10}, Size {1280, 720}));
    EXPECT_EQ(asked, QGuiApplication::primaryScreen());
    EXPECT_EQ(QRect(window.GetHandle()->pos(), window.GetHandle()->size()), GetParam().expected);
    EXPECT_FALSE(window.GetHandle()->isVisible());
    // Reveal returns the visibility from before the call: false the first time, true the second.
    EXPECT_FALSE(window.Reveal());
    EXPECT_TRUE(window.Reveal());
}

// At 120 DPI the scale is 1.25: 10 becomes 12.5 and is cut to 12, 1280 becomes 1600 and 720
// becomes 900.
INSTANTIATE_TEST_SUITE_P(Dpi, QtWindowScale,
    ::testing::Values(ScaleCase {96, QRect(10, 10, 1280, 720)},
        ScaleCase {120, QRect(12, 12, 1600, 900)}, ScaleCase {144, QRect(15, 15, 1920, 1080)}),
    [](const auto &info) { return "dpi_" + std::to_string(info.param.dpi); });

TEST(QtWindowContent, FollowsTheWindowAndGoesWithTheEngine)
{
    int argc = 0;
    QtEmbedding embedding(argc, nullptr);
    EngineProject project = MakeEngineProject(dataFolder);
    // The empty registration is skipped, so this engine runs without platform plugins.
    EngineWindow<QtWindow> window(embedding, project, {});
    ASSERT_TRUE(window.Open(L"content", Point {0, 0}, Size {400, 300}));
    QWidget *top = window.GetHandle();
    auto *view = top->findChild<QtEngineView *>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->geometry(), QRect(0, 0, 400, 300));

    top->resize(640, 480);
    // Qt holds back the resize event of a hidden widget until it is shown, so the test sends one
    // itself.
    QResizeEvent resize(QSize(640, 480), QSize(400, 300));
    QCoreApplication::sendEvent(top, &resize);
    EXPECT_EQ(view->geometry(), QRect(0, 0, 640, 480));

    // Opening again replaces the window and its engine.
    QPointer<QtEngineView> firstView = view;
    // Open closes the earlier window first and deletes it at once, not on a later turn. From here
    // on top and view must not be used.
    ASSERT_TRUE(window.Open(L"content", Point {0, 0}, Size {200, 100}));
    EXPECT_TRUE(firstView.isNull());
    EXPECT_NE(window.GetHandle()->findChild<QtEngineView *>(), nullptr);
}

// Turns every close down, as the application does while the user decides about unsaved work.
class RefusingClose final : public QObject
{
public:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::Close)
            return false;
        ++asked;
        // A close event starts out accepted, so ignoring it is the refusal. Returning true also
        // keeps it from the view, which could otherwise answer differently.
        if (refuse)
            event->ignore();
        return refuse;
    }
    bool refuse = true;
    int asked = 0;
};

TEST(QtWindowContent, IsAskedBeforeTheWindowCloses)
{
    int argc = 0;
    QtEmbedding embedding(argc, nullptr);
    EngineProject project = MakeEngineProject(dataFolder);
    EngineWindow<QtWindow> window(embedding, project, {});
    ASSERT_TRUE(window.Open(L"content", Point {0, 0}, Size {400, 300}));
    QWidget *top = window.GetHandle();
    auto *view = top->findChild<QtEngineView *>();
    ASSERT_NE(view, nullptr);
    RefusingClose refusing;
    view->installEventFilter(&refusing);
    top->show();

    // The refusal reaches the top-level widget's own event, so close() gives false and window,
    // view and engine all stay.
    EXPECT_FALSE(top->close());
    EXPECT_EQ(refusing.asked, 1);
    EXPECT_EQ(window.GetHandle(), top);
    EXPECT_TRUE(top->isVisible());
    EXPECT_EQ(top->findChild<QtEngineView *>(), view);

    refusing.refuse = false;
    top->close();
    EXPECT_EQ(refusing.asked, 2);
    // The handle is empty at once, although the widget itself still waits for its deferred
    // deletion.
    EXPECT_EQ(window.GetHandle(), nullptr);
}

TEST(QtWindowContent, AWindowThatComesBackGivesTheKeyboardToTheWidgetThatHeldItLast)
{
    int argc = 0;
    QtEmbedding embedding(argc, nullptr);
    EngineProject project = MakeEngineProject(dataFolder);
    EngineWindow<QtWindow> window(embedding, project, {});
    ASSERT_TRUE(window.Open(L"content", Point {0, 0}, Size {400, 300}));
    QWidget *top = window.GetHandle();
    auto *view = top->findChild<QtEngineView *>();
    ASSERT_NE(view, nullptr);
    // A screen's field, focused while the window was not active, as a page shown at start is.
    auto *field = new QLineEdit(view);
    field->show();
    // In a window that is not active this only marks the field as the window's focus widget; it
    // gets the keyboard on activation.
    field->setFocus();
    top->show();
    QApplication::setActiveWindow(top);
    ASSERT_TRUE(QTest::qWaitForWindowActive(top));
    EXPECT_EQ(QApplication::focusWidget(), field);

    // Away and back again.
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    // On activation the window still remembers the field, which lies inside the content, so
    // HandleMessage leaves the focus alone.
    QApplication::setActiveWindow(top);
    ASSERT_TRUE(QTest::qWaitForWindowActive(top));
    EXPECT_EQ(QApplication::focusWidget(), field);
}

} // namespace
