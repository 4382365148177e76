#include <orvane_engine/app_module.h>
#include <orvane_engine/qt_embedding.h>

#include "engine_log_p.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QScopedValueRollback>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <exception>

#ifdef _WIN32
#include <windows.h>

#include <shellscalingapi.h>
#endif

Q_LOGGING_CATEGORY(lcEngine, "orvane.engine")

using namespace Qt::StringLiterals;

namespace {

// The project's paths are relative to the program, not to wherever it was started from.
QString resolvedPath(const std::string &path)
{
    const QString text = QString::fromStdString(path);
    if (text.isEmpty() || QDir::isAbsolutePath(text))
        return text;
    return QDir(QCoreApplication::applicationDirPath()).filePath(QDir::fromNativeSeparators(text));
}

} // namespace

QtEngineView::QtEngineView(QWidget *parent)
    : QWidget(parent)
{
    // The view is a frame for the screens, never a place to type: a click on a part of a
    // screen that takes no focus (a background, a label) must leave the keyboard where it was,
    // not hand it to the view, where no key means anything.
    setFocusPolicy(Qt::NoFocus);
}

NativeWindow QtEngineView::nativeWindow() const
{
#ifdef _WIN32
    return static_cast<NativeWindow>(winId());
#else
    // Elsewhere the host's window base is Qt too and takes the widget itself.
    return reinterpret_cast<NativeWindow>(static_cast<const QWidget *>(this));
#endif
}

QtEngineView::~QtEngineView()
{
#ifdef _WIN32
    // The stand-in for the host's window is Qt's parent of this view's window: the view's window
    // leaves it before either goes, and it goes with the view (the host's window stays).
    if (_hostWindow) {
        if (QWindow *own = windowHandle())
            own->setParent(nullptr);
        delete _hostWindow;
    }
#endif
}

void QtEngineView::adoptHostWindow()
{
#ifdef _WIN32
    if (_hostWindow)
        return;
    const HWND parent = GetAncestor(reinterpret_cast<HWND>(winId()), GA_PARENT);
    if (!parent || parent == GetDesktopWindow())
        return;
    // The host made the view's window a child of its own with the system's call; Qt is told,
    // or it would take the view for a hidden window of its own and never draw it there.
    _hostWindow = QWindow::fromWinId(reinterpret_cast<WId>(parent));
    windowHandle()->setParent(_hostWindow);
    // It fills the host's client area, which may differ from the size it was made with.
    RECT client {};
    GetClientRect(parent, &client);
    const qreal ratio = devicePixelRatioF();
    setGeometry(0, 0, qRound((client.right - client.left) / ratio),
        qRound((client.bottom - client.top) / ratio));
    show();
#endif
}

void QtEngineView::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    // The children paint after this widget; the frame is complete on the next turn.
    QMetaObject::invokeMethod(
        this, [this] { Q_EMIT frameDrawn(); }, Qt::QueuedConnection);
}

#ifdef _WIN32
bool QtEngineView::nativeEvent(const QByteArray &eventType, void *message, qintptr *result)
{
    static const UINT closeQuery = RegisterWindowMessageW(contentCloseQueryMessageName);
    const auto *msg = static_cast<const MSG *>(message);
    if (closeQuery != 0 && eventType == "windows_generic_MSG" && msg->message == closeQuery) {
        // Whatever watches this view's close (the application's guard over unsaved work) decides,
        // as it does for a close of a top-level widget.
        QCloseEvent ask;
        const QScopedValueRollback answering(_answeringHostClose, true);
        QCoreApplication::sendEvent(this, &ask);
        *result = ask.isAccepted() ? 0 : 1;
        return true;
    }
    return QWidget::nativeEvent(eventType, message, result);
}

void QtEngineView::closeEvent(QCloseEvent *event)
{
    // To Qt the view is a window of its own, so a close begun inside the application (a guard
    // closing again once the work is saved) would only hide it in the host's window. It is the
    // host's window that closes; that window asks this view again before it goes.
    const auto own = reinterpret_cast<HWND>(winId());
    const HWND top = GetAncestor(own, GA_ROOT);
    if (!_answeringHostClose && top && top != own) {
        event->ignore();
        PostMessageW(top, WM_CLOSE, 0, 0);
        return;
    }
    QWidget::closeEvent(event);
}
#endif

std::unique_ptr<QtEngine> QtEngine::start(const EngineProject &project, QtEngineView *view)
{
    const QString modulePath = resolvedPath(project.aotLibraryPath);
    if (!QFileInfo::exists(modulePath)) {
        qCWarning(lcEngine).noquote() << "the application module" << modulePath << "does not exist";
        return nullptr;
    }
    // Never unloaded: objects and handlers made by the module may outlive the engine's parts.
    QLibrary library(modulePath);
    if (!library.load()) {
        qCWarning(lcEngine).noquote()
            << "the application module cannot be loaded:" << library.errorString();
        return nullptr;
    }
    const auto entry = reinterpret_cast<AppModuleEntry>(library.resolve(appModuleEntryName));
    if (!entry) {
        qCWarning(lcEngine).noquote()
            << "the application module" << modulePath << "has no entry" << appModuleEntryName;
        return nullptr;
    }
    AppModuleContext context;
    for (const std::string &argument : project.entryArguments)
        context.arguments << QString::fromStdString(argument);
    context.assetsPath = resolvedPath(project.assetsPath);
    context.view = view;
    return std::unique_ptr<QtEngine>(new QtEngine(entry, std::move(context), view));
}

QtEngine::QtEngine(AppModuleEntry entry, AppModuleContext context, QtEngineView *view)
    : _entry(entry)
    , _context(std::make_unique<AppModuleContext>(std::move(context)))
    , _view(view)
{
    _context->messenger = &_messenger;
    connect(view, &QtEngineView::frameDrawn, this, &QtEngine::frameDrawn);
    // The host registers its plugins before the application module runs.
    QTimer::singleShot(0, this, &QtEngine::runEntry);
}

QtEngine::~QtEngine()
{
    // The plugins go before the messenger they registered with.
    _registrars.clear();
}

void QtEngine::runEntry()
{
    if (_entryRan || !_view)
        return;
    _entryRan = true;
    try {
        _entry(*_context);
    } catch (const std::exception &error) {
        qCWarning(lcEngine) << "the application entry failed:" << error.what();
    } catch (...) {
        qCWarning(lcEngine) << "the application entry failed";
    }
    scheduleFrame();
}

PluginRegistrar *QtEngine::registrarForPlugin(const std::string &pluginName)
{
    auto &registrar = _registrars[pluginName];
    if (!registrar)
        registrar = std::make_unique<PluginRegistrar>(
            QString::fromStdString(pluginName), &_messenger, _view.data(), nullptr);
    return registrar.get();
}

std::optional<std::intptr_t> QtEngine::processTopLevelMessage(const TopLevelMessage &)
{
    // The view is a window of Qt's own and receives its messages directly; nothing of the
    // host's top-level window concerns it.
    return std::nullopt;
}

void QtEngine::reloadSystemFonts()
{
    if (!_view)
        return;
    // Qt reads the system's fonts on demand; the widgets only have to lay out again.
    QEvent change(QEvent::ApplicationFontChange);
    QCoreApplication::sendEvent(_view, &change);
    const auto children = _view->findChildren<QWidget *>();
    for (QWidget *child : children)
        QCoreApplication::sendEvent(child, &change);
    _view->update();
}

void QtEngine::setNextFrameCallback(std::function<void()> callback)
{
    _nextFrame = std::move(callback);
}

void QtEngine::scheduleFrame()
{
    if (_framePending)
        return;
    _framePending = true;
    QTimer::singleShot(0, this, &QtEngine::drawFrame);
}

void QtEngine::drawFrame()
{
    _framePending = false;
    if (!_view || !_entryRan)
        return;
    _view->adoptHostWindow();
    // A view on screen draws when the system asks. One that is not (hidden, or shown inside a
    // host window that itself waits for the first frame to show) is drawn off screen, so the
    // first frame exists before the window shows.
    if (_view->isVisible() && _view->windowHandle() && _view->windowHandle()->isExposed()) {
        _view->update();
        return;
    }
    QImage frame(_view->size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    _view->render(&frame);
}

void QtEngine::frameDrawn()
{
    if (!_entryRan || !_nextFrame)
        return;
    auto callback = std::move(_nextFrame);
    _nextFrame = {};
    callback();
}

QtViewController::QtViewController(
    std::unique_ptr<QtEngineView> view, std::unique_ptr<QtEngine> engine)
    : _view(view.release())
    , _engine(std::move(engine))
{ }

QtViewController::~QtViewController()
{
    // The application's widgets go first, while the channels they may use still exist.
    delete _view.data();
    _engine.reset();
}

void QtViewController::forceRedraw()
{
    if (_engine)
        _engine->scheduleFrame();
}

QtEmbedding::QtEmbedding(int &argc, char **argv)
    : _argc(argc)
    , _argv(argv)
{ }

QtEmbedding::~QtEmbedding() = default;

void QtEmbedding::ensureStarted()
{
    if (QCoreApplication::instance() || _application)
        return;
    _application = std::make_unique<QApplication>(_argc, _argv);
}

std::unique_ptr<UiViewController> QtEmbedding::createViewController(
    int width, int height, const EngineProject &project)
{
    return createQtViewController(width, height, project);
}

std::unique_ptr<QtViewController> QtEmbedding::createQtViewController(
    int width, int height, const EngineProject &project)
{
    ensureStarted();
    auto view = std::make_unique<QtEngineView>();
    view->resize(width, height);
    auto engine = QtEngine::start(project, view.get());
    if (!engine)
        return std::make_unique<QtViewController>(nullptr, nullptr);
    return std::make_unique<QtViewController>(std::move(view), std::move(engine));
}

unsigned QtEmbedding::dpiForMonitor(NativeMonitor monitor)
{
    ensureStarted();
#ifdef _WIN32
    UINT dpiX = 96;
    UINT dpiY = 96;
    if (SUCCEEDED(
            GetDpiForMonitor(reinterpret_cast<HMONITOR>(monitor), MDT_EFFECTIVE_DPI, &dpiX, &dpiY)))
        return dpiX;
    return 96;
#else
    // Only screens that still exist are read; an unknown handle counts as the standard DPI.
    const auto screens = QGuiApplication::screens();
    for (QScreen *screen : screens) {
        if (reinterpret_cast<NativeMonitor>(screen) == monitor)
            return static_cast<unsigned>(qRound(screen->logicalDotsPerInch()));
    }
    return 96;
#endif
}

void QtEmbedding::resyncOutputStreams()
{
    // Qt writes through the C runtime's standard streams, which the host has just reopened.
}
