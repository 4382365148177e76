#pragma once

#include <orvane_embedding/embedding.h>
#include <orvane_engine/app_module.h>
#include <orvane_engine/engine_export.h>
#include <orvane_engine/messenger.h>
#include <orvane_engine/plugin_registrar.h>

#include <QLibrary>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <map>
#include <memory>

class QApplication;
class QWindow;

/// The widget in which the engine runs the application module.
class ORVANE_ENGINE_EXPORT QtEngineView : public QWidget, public UiView
{
    Q_OBJECT

public:
    explicit QtEngineView(QWidget *parent = nullptr);
    ~QtEngineView() override;
    [[nodiscard]] NativeWindow nativeWindow() const override;
    /// Shows the view inside the host's window once the host has made its native window a
    /// child of that window; until then it stays hidden (and is drawn off screen). Elsewhere
    /// the host shows it itself.
    void adoptHostWindow();

Q_SIGNALS:
    /// After the view has been painted, on the next turn of the event loop.
    void frameDrawn();

protected:
    void paintEvent(QPaintEvent *event) override;
#ifdef _WIN32
    // The host's window asks this view before it closes (`contentCloseQueryMessageName`).
    bool nativeEvent(const QByteArray &eventType, void *message, qintptr *result) override;
    void closeEvent(QCloseEvent *event) override;

private:
    bool _answeringHostClose = false;
    QWindow *_hostWindow = nullptr;
#endif
};

/// The engine over Qt: loads the application module, runs its entry on the next turn (so the
/// host can register its plugins first), owns the messenger and the plugins' registrars, and
/// reports drawn frames.
class ORVANE_ENGINE_EXPORT QtEngine : public QObject, public UiEngine
{
    Q_OBJECT

public:
    /// Loads the module of `project` for `view`; null (with the reason on the error stream)
    /// when the module or its entry is missing.
    static std::unique_ptr<QtEngine> start(const EngineProject &project, QtEngineView *view);
    ~QtEngine() override;

    PluginRegistrar *registrarForPlugin(const std::string &pluginName) override;
    std::optional<std::intptr_t> processTopLevelMessage(const TopLevelMessage &message) override;
    void reloadSystemFonts() override;
    void setNextFrameCallback(std::function<void()> callback) override;

    [[nodiscard]] Messenger *messenger() { return &_messenger; }
    /// Draws a frame on the next turn; the view need not be visible.
    void scheduleFrame();

private:
    QtEngine(AppModuleEntry entry, AppModuleContext context, QtEngineView *view);
    void runEntry();
    void drawFrame();
    void frameDrawn();

    AppModuleEntry _entry;
    std::unique_ptr<AppModuleContext> _context;
    QPointer<QtEngineView> _view;
    Messenger _messenger;
    std::map<std::string, std::unique_ptr<PluginRegistrar>> _registrars;
    std::function<void()> _nextFrame;
    bool _framePending = false;
    bool _entryRan = false;
};

/// A view and the engine that draws in it.
class ORVANE_ENGINE_EXPORT QtViewController final : public UiViewController
{
public:
    QtViewController(std::unique_ptr<QtEngineView> view, std::unique_ptr<QtEngine> engine);
    ~QtViewController() override;

    UiEngine *engine() override { return _engine.get(); }
    UiView *view() override { return _view.data(); }
    void forceRedraw() override;

    [[nodiscard]] QtEngine *qtEngine() { return _engine.get(); }
    [[nodiscard]] QtEngineView *qtView() { return _view.data(); }

private:
    // Observed: once embedded, the view is also a child of the host's window.
    QPointer<QtEngineView> _view;
    std::unique_ptr<QtEngine> _engine;
};

/// The engine's entry points. Qt starts on first use (the host prepares its console first);
/// an application object that exists already is used as it is.
class ORVANE_ENGINE_EXPORT QtEmbedding final : public UiEmbedding
{
public:
    /// `argc` must outlive the embedding, as Qt requires of its application object.
    QtEmbedding(int &argc, char **argv);
    ~QtEmbedding() override;
    QtEmbedding(const QtEmbedding &) = delete;
    QtEmbedding &operator=(const QtEmbedding &) = delete;

    std::unique_ptr<UiViewController> createViewController(
        int width, int height, const EngineProject &project) override;
    std::unique_ptr<QtViewController> createQtViewController(
        int width, int height, const EngineProject &project);
    unsigned dpiForMonitor(NativeMonitor monitor) override;
    void resyncOutputStreams() override;

    /// Starts Qt if nothing has yet.
    void ensureStarted();

private:
    int &_argc;
    char **_argv;
    std::unique_ptr<QApplication> _application;
};
