/*
 * Starts the Qt engine on module libraries from the test data folder and checks what a host relies
 * on: failed starts, the turn in which the entry runs, path resolution, frame callbacks,
 * registrars and monitor DPI. The fixture holds the embedding, and tests get their controllers
 * from it, with projects made by projectIn. Creating a controller does not run the module's entry;
 * that waits for the event loop, which turns inside askModule, callPlugin and the QTest waits.
 * Checks on the module's widgets or answers therefore come after such a wait.
 */
#include <engine_test_support/app_driver.h>
#include <orvane_engine/qt_embedding.h>

#include <qor_test_support/printers.h>

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

using namespace Qt::StringLiterals;
using engine_test_support::askModule;

namespace {

std::string testData(const QString &relative)
{
    return QDir(QStringLiteral(ENGINE_TEST_DATA_DIR)).filePath(relative).toStdString();
}

// The folder name picks the scenario: "data" holds the working module, "no_entry" a library
// without the entry, and "missing" leads to no library at all.
EngineProject projectIn(const QString &folder, std::vector<std::string> arguments = {})
{
    EngineProject project;
    project.assetsPath = testData(folder + u"/assets"_s);
    project.icuDataPath = testData(folder + u"/icudtl.dat"_s);
    project.aotLibraryPath = testData(folder + u"/app.so"_s);
    project.entryArguments = std::move(arguments);
    return project;
}

class EngineTest : public ::testing::Test
{
protected:
    // Declared before the embedding, which takes it by reference: members are constructed in the
    // order of declaration.
    int argc = 0;
    QtEmbedding embedding {argc, nullptr};
};

// The two folders fail at different steps of QtEngine::start: "missing" at the check that the
// library exists, "no_entry" only after loading, when the entry cannot be resolved. Either way the
// caller gets a controller, not null, and has to test its engine.
TEST_F(EngineTest, WithoutAModuleOrItsEntryThereIsNoEngineAndNoView)
{
    for (const QString &folder : {u"missing"_s, u"no_entry"_s}) {
        const auto controller = embedding.createViewController(100, 50, projectIn(folder));
        ASSERT_NE(controller, nullptr);
        EXPECT_EQ(controller->engine(), nullptr) << folder.toStdString();
        EXPECT_EQ(controller->view(), nullptr) << folder.toStdString();
    }
}

TEST_F(EngineTest, RunsTheEntryOnTheNextTurnWithTheArguments)
{
    // The bytes c3 b6 are the UTF-8 form of ö, so the six bytes of the second argument must arrive
    // as the five characters of "zwölf".
    const auto controller
        = embedding.createQtViewController(320, 200, projectIn(u"data"_s, {"one", "zw\xc3\xb6lf"}));
    ASSERT_NE(controller->engine(), nullptr);
    ASSERT_NE(controller->qtView(), nullptr);
    EXPECT_EQ(controller->qtView()->size(), QSize(320, 200));
    // The host registers plugins before the module runs.
    EXPECT_EQ(controller->qtView()->findChild<QLabel *>(), nullptr);

    // Waiting for the answer turns the event loop, where the zero timer set by the engine's
    // constructor runs the entry. The driver channel has no handler before that, so an answer also
    // proves that the module ran.
    const auto arguments = askModule(controller->qtEngine()->messenger(), u"arguments"_s);
    ASSERT_TRUE(arguments);
    EXPECT_EQ(arguments->toStringList(), (QStringList {u"one"_s, u"zwölf"_s}));
    ASSERT_NE(controller->qtView()->findChild<QLabel *>(), nullptr);
    EXPECT_EQ(controller->qtView()->findChild<QLabel *>()->text(), u"test module"_s);
}

TEST_F(EngineTest, RelativePathsAreTakenFromTheProgramFolder)
{
    const QString programFolder = QCoreApplication::applicationDirPath();
    EngineProject project = projectIn(u"data"_s);
    // Made relative to the program folder, the path leads to the library when it is resolved from
    // there, whatever the working directory is.
    project.aotLibraryPath = QDir(programFolder)
                                 .relativeFilePath(QString::fromStdString(project.aotLibraryPath))
                                 .toStdString();
    // The folder need not exist: the engine only resolves this path and hands it to the module.
    project.assetsPath = "data/assets";
    const auto controller = embedding.createQtViewController(100, 100, project);
    ASSERT_NE(controller->engine(), nullptr);
    const auto assets = askModule(controller->qtEngine()->messenger(), u"assetsPath"_s);
    ASSERT_TRUE(assets);
    EXPECT_EQ(assets->toString(), QDir(programFolder).filePath(u"data/assets"_s));
}

// The view is never shown, so drawFrame renders it into an image. That still calls paintEvent,
// which queues frameDrawn, and this signal fires the callback.
TEST_F(EngineTest, TheNextFrameCallbackComesOnceAfterAHiddenViewWasDrawn)
{
    const auto controller = embedding.createQtViewController(200, 100, projectIn(u"data"_s));
    int frames = 0;
    bool moduleRanFirst = false;
    QtEngineView *view = controller->qtView();
    controller->engine()->setNextFrameCallback([&] {
        ++frames;
        moduleRanFirst = view->findChild<QLabel *>() != nullptr;
    });
    // Two requests before the loop turns make one frame, because scheduleFrame returns while one
    // is pending. A frame that came up before the entry ran would be skipped, and runEntry
    // schedules another at its end.
    controller->forceRedraw();
    controller->forceRedraw();
    ASSERT_TRUE(QTest::qWaitFor([&frames] { return frames > 0; }, 5000));
    EXPECT_FALSE(view->isVisible());
    EXPECT_TRUE(moduleRanFirst);

    // This frame is drawn too, but the engine emptied its stored callback before calling it the
    // first time.
    controller->forceRedraw();
    // A call that must not come cannot be polled for, so the loop simply runs for a while.
    QTest::qWait(50);
    EXPECT_EQ(frames, 1) << "the callback is for the next frame only";
}

TEST_F(EngineTest, OneRegistrarPerPluginName)
{
    const auto controller = embedding.createQtViewController(100, 100, projectIn(u"data"_s));
    UiEngine *engine = controller->engine();
    // The first request for a name creates the registrar and later ones return the same pointer.
    // No event loop turn is needed, which lets a host register plugins before the module runs.
    PluginRegistrar *drop = engine->registrarForPlugin("drop");
    ASSERT_NE(drop, nullptr);
    EXPECT_EQ(engine->registrarForPlugin("drop"), drop);
    EXPECT_NE(engine->registrarForPlugin("url_launcher"), drop);
    EXPECT_EQ(drop->pluginName(), u"drop"_s);
    EXPECT_EQ(drop->view(), controller->qtView());
    EXPECT_EQ(drop->messenger(), controller->qtEngine()->messenger());
}

TEST_F(EngineTest, APluginHandlerAnswersTheModule)
{
    const auto controller = embedding.createQtViewController(100, 100, projectIn(u"data"_s));
    PluginRegistrar *registrar = controller->engine()->registrarForPlugin("probe");
    // Declared after the controller, so it is destroyed before the engine whose messenger it
    // points to.
    MethodChannel channel(registrar->messenger(), u"orvane_test/probe"_s, ChannelSide::platform);
    channel.setMethodCallHandler([](const MethodCall &call, MethodReply reply) {
        reply.success(call.arguments.toMap().value(u"x"_s).toInt() * 2);
    });
    // The call goes through the module: the driver handler sends "double" to the platform side,
    // the handler above returns 21 * 2 = 42, and the module wraps that as kind "success" with
    // value 42.
    const QVariantMap answer = engine_test_support::callPlugin(controller->qtEngine()->messenger(),
        u"orvane_test/probe"_s, u"double"_s, QVariantMap {{u"x"_s, 21}});
    EXPECT_EQ(answer.value(u"kind"_s), QVariant(u"success"_s));
    EXPECT_EQ(answer.value(u"value"_s), QVariant(42));
}

TEST_F(EngineTest, TheMonitorDpiOfAScreenAndOfAnUnknownHandle)
{
    embedding.ensureStarted();
    QScreen *screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(embedding.dpiForMonitor(reinterpret_cast<NativeMonitor>(screen)),
        static_cast<unsigned>(qRound(screen->logicalDotsPerInch())));
    // No monitor has the handle 0, so the lookup falls back to 96.
    EXPECT_EQ(embedding.dpiForMonitor(0), 96u);
}

} // namespace

#ifdef _WIN32
// The view inside a host's own window, as the Windows host has it: the host makes the view's
// window a child of its window and shows its window once the first frame is drawn. Runs with
// Qt's Windows platform (scripts/test runs it so under wine); the offscreen one has no windows.
TEST_F(EngineTest, InAWindowsHostTheViewShowsInTheHostsWindowOnceThatShows)
{
    (void)embedding.createViewController(1, 1, projectIn(u"missing"_s)); // starts Qt
    // The platform name is known only once the application object exists, hence the controller
    // created first.
    if (QGuiApplication::platformName() != u"windows"_s)
        GTEST_SKIP() << "needs Qt's Windows platform, not " << QGuiApplication::platformName().toStdString();
    // STATIC is a system window class, so none has to be registered. Without WS_VISIBLE the host
    // starts hidden, and the view inside it cannot be exposed yet.
    const HWND host = CreateWindowExW(0, L"STATIC", L"host", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480,
        nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(host, nullptr);
    {
        const auto controller = embedding.createQtViewController(320, 200, projectIn(u"data"_s));
        ASSERT_NE(controller->engine(), nullptr);
        const auto view = reinterpret_cast<HWND>(controller->view()->nativeWindow());
        // SetParent does not change the style bits, so the top-level ones are swapped for WS_CHILD
        // first.
        const LONG_PTR style = GetWindowLongPtrW(view, GWL_STYLE);
        SetWindowLongPtrW(
            view, GWL_STYLE, (style & ~LONG_PTR(WS_POPUP | WS_OVERLAPPEDWINDOW)) | WS_CHILD);
        SetParent(view, host);
        RECT client {};
        GetClientRect(host, &client);
        MoveWindow(view, 0, 0, client.right, client.bottom, TRUE);
        bool revealed = false;
        controller->engine()->setNextFrameCallback([&] {
            revealed = true;
            ShowWindow(host, SW_SHOWNORMAL);
        });
        // The drawFrame this leads to finds the new parent, adopts it as the Qt parent and shows
        // the view. With the host still hidden the frame is rendered off screen, and its callback
        // then reveals the host.
        controller->forceRedraw();

        EXPECT_TRUE(QTest::qWaitFor([&] { return revealed; }, 5000));
        QtEngineView *qtView = controller->qtView();
        EXPECT_TRUE(qtView->isVisible());
        // The adopted size is the client area divided by the device pixel ratio, so the two are
        // equal at a ratio of 1.
        EXPECT_EQ(qtView->size(), QSize(int(client.right), int(client.bottom)));
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return qtView->windowHandle() && qtView->windowHandle()->isExposed(); }, 5000));
    }
    // Comes after the inner scope because destroying a window also destroys its children, and the
    // view's window must first be released by Qt.
    DestroyWindow(host);
}
#endif
