#include <host_linux/qt_window.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

#include <limits>

namespace {

class TopLevelWidget final : public QWidget
{
public:
    explicit TopLevelWidget(QtWindow *owner)
        : _owner(owner)
    { }
    void forget() { _owner = nullptr; }

protected:
    bool event(QEvent *event) override
    {
        if (_owner && _owner->RouteMessage(event))
            return true;
        return QWidget::event(event);
    }

private:
    QtWindow *_owner;
};

QScreen *nearestScreen(const QPoint &point)
{
    QScreen *nearest = QGuiApplication::primaryScreen();
    qint64 best = std::numeric_limits<qint64>::max();
    const auto screens = QGuiApplication::screens();
    for (QScreen *screen : screens) {
        const QRect area = screen->geometry();
        const qint64 dx = std::max({area.left() - point.x(), 0, point.x() - area.right()});
        const qint64 dy = std::max({area.top() - point.y(), 0, point.y() - area.bottom()});
        const qint64 distance = dx * dx + dy * dy;
        if (distance < best) {
            best = distance;
            nearest = screen;
        }
    }
    return nearest;
}

int scaled(int value, double scale)
{
    return static_cast<int>(value * scale);
}

} // namespace

QtWindow::QtWindow(MonitorDpiSource monitorDpi)
    : _monitorDpi(std::move(monitorDpi))
{ }

QtWindow::~QtWindow()
{
    Close();
}

bool QtWindow::Open(const std::wstring &title, const Point &origin, const Size &size)
{
    Close();
    QScreen *screen = nearestScreen(QPoint(origin.x, origin.y));
    const unsigned dpi = _monitorDpi ? _monitorDpi(reinterpret_cast<NativeMonitor>(screen)) : 96;
    const double scale = dpi / 96.0;

    auto window = std::make_unique<TopLevelWidget>(this);
    window->setWindowTitle(QString::fromStdWString(title));
    window->move(scaled(origin.x, scale), scaled(origin.y, scale));
    window->resize(scaled(size.width, scale), scaled(size.height, scale));
    _window = std::move(window);
    return AfterOpen();
}

bool QtWindow::Reveal()
{
    if (!_window)
        return false;
    const bool wasVisible = _window->isVisible();
    _window->show();
    return wasVisible;
}

void QtWindow::Close()
{
    BeforeClose();
    windowGone(false);
}

void QtWindow::windowGone(bool deferDeletion)
{
    if (!_window)
        return;
    std::unique_ptr<QWidget> window = std::move(_window);
    static_cast<TopLevelWidget *>(window.get())->forget();
    if (deferDeletion)
        window.release()->deleteLater();
    else
        window.reset();
    if (_exitOnClose) {
        // Posted, like a quit message: the loop ends once it gets there.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    }
}

void QtWindow::EmbedContent(NativeWindow content)
{
    _content = reinterpret_cast<QWidget *>(content);
    if (!_content || !_window)
        return;
    _content->setParent(_window.get());
    _content->setGeometry(_window->rect());
    _content->show();
    _content->setFocus();
}

Rect QtWindow::ClientBounds() const
{
    if (!_window)
        return {};
    return Rect {0, 0, _window->width(), _window->height()};
}

bool QtWindow::RouteMessage(QEvent *event)
{
    return HandleMessage(event);
}

bool QtWindow::HandleMessage(QEvent *const &message)
{
    switch (message->type()) {
    case QEvent::Close: {
        // The content may hold work the user has not saved; it can turn the close down (and
        // ask the user) before anything of the window goes.
        if (_content) {
            QCloseEvent ask;
            QCoreApplication::sendEvent(_content, &ask);
            if (!ask.isAccepted()) {
                message->ignore();
                return true;
            }
        }
        // The widget is inside its own event handler: it goes on the next turn.
        message->accept();
        BeforeClose();
        windowGone(true);
        return true;
    }
    case QEvent::Resize:
        if (_content && _window)
            _content->setGeometry(_window->rect());
        return false;
    case QEvent::WindowActivate:
        // The keyboard goes to the content, but to the widget inside it that held it last (a
        // form, a field): focusing the content itself would make Qt restore the focus to it
        // and every key typed after the window came back would reach nothing.
        if (_content && _window) {
            QWidget *inner = _window->focusWidget();
            if (!inner || !_content->isAncestorOf(inner))
                _content->setFocus();
        }
        return false;
    default:
        return false;
    }
}

bool QtWindow::IsFontChange(QEvent *const &message)
{
    return message->type() == QEvent::ApplicationFontChange;
}
