#include "view_framework/navigator.h"

#include "view_framework/back_interceptor.h"
#include "view_framework/leave_guard.h"
#include "view_framework/scope.h"
#include "view_framework_log_p.h"

#include <QApplication>
#include <QKeySequence>
#include <QLabel>
#include <QMouseEvent>
#include <QShortcut>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <exception>
#include <memory>
#include <optional>
#include <utility>

namespace {

// Two guards that send to each other would otherwise push pages without end.
constexpr int maxRedirectsPerCheck = 16;

std::unique_ptr<QWidget> plainErrorView(const QString &message)
{
    auto label = std::make_unique<QLabel>(message);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setObjectName(QStringLiteral("errorView"));
    return label;
}

// Asks the guards one after the other, each once the ones before let their pages go; `done`
// hears the outcome once.
void askInTurn(const std::shared_ptr<std::vector<QPointer<LeaveGuard>>> &guards, std::size_t next,
    const std::function<void(bool)> &done)
{
    while (next < guards->size() && !(*guards)[next])
        ++next;
    if (next == guards->size()) {
        done(true);
        return;
    }
    auto heard = std::make_shared<bool>(false);
    (*guards)[next]->ask([guards, next, done, heard](bool mayLeave) {
        // A handler that answers twice is heard once.
        if (std::exchange(*heard, true))
            return;
        if (mayLeave)
            askInTurn(guards, next + 1, done);
        else
            done(false);
    });
}

} // namespace

Navigator *Navigator::of(const QWidget *widget)
{
    for (QWidget *w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (auto *navigator = qobject_cast<Navigator *>(w))
            return navigator;
    }
    return nullptr;
}

Navigator::Navigator(RouteTable routes, QWidget *parent)
    : QWidget(parent)
    , _routes(std::move(routes))
    , _stack(new QStackedWidget(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_stack);

    // The pages have no back buttons of their own: on the desktop the platform's back gesture
    // is the way back, as a swipe is elsewhere.
    auto *back = new QShortcut(QKeySequence::Back, this);
    back->setContext(Qt::WindowShortcut);
    connect(back, &QShortcut::activated, this, [this] { this->back(); });
    // The back button's press goes to whichever page widget is under the mouse, and many of
    // them accept every button, so it is caught on its way in rather than waited for here.
    qApp->installEventFilter(this);
}

Navigator::~Navigator() = default;

bool Navigator::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::MouseButtonPress || !watched->isWidgetType())
        return false;
    if (static_cast<QMouseEvent *>(event)->button() != Qt::BackButton)
        return false;
    auto *target = static_cast<QWidget *>(watched);
    if (target != this && !isAncestorOf(target))
        return false;
    return back();
}

void Navigator::setErrorViewFactory(ErrorViewFactory factory)
{
    _errorViewFactory = std::move(factory);
}

void Navigator::pushNamed(const QString &name, const QVariant &arguments, ResultCallback onResult)
{
    Route route = routeFor(name);
    addPage(name, build(name, route.page, arguments), std::move(onResult), std::move(route.guard));
    Q_EMIT currentChanged();
    checkGuard();
}

void Navigator::pushNamedAndRemoveUntil(
    const QString &name, const PagePredicate &keep, const QVariant &arguments)
{
    std::vector<QWidget *> leaving;
    for (auto it = _pages.crbegin(); it != _pages.crend() && !(keep && keep(it->name)); ++it)
        leaving.push_back(it->widget);
    removeAfterAsking(leaving,
        [this, name, keep, arguments] { pushNamedAndRemoveUntilNow(name, keep, arguments); });
}

void Navigator::pushNamedAndRemoveUntilNow(
    const QString &name, const PagePredicate &keep, const QVariant &arguments)
{
    Route route = routeFor(name);
    auto widget = build(name, route.page, arguments);
    std::vector<Page> removed;
    while (!_pages.empty() && !(keep && keep(_pages.back().name))) {
        removed.push_back(std::move(_pages.back()));
        _pages.pop_back();
        ++_stackChanges;
    }
    addPage(name, std::move(widget), {}, std::move(route.guard));
    settle(std::move(removed));
}

void Navigator::pushNamedAndRemoveAll(const QString &name, const QVariant &arguments)
{
    pushNamedAndRemoveUntil(name, {}, arguments);
}

void Navigator::push(std::unique_ptr<QWidget> page, ResultCallback onResult)
{
    if (!page)
        page = errorView(tr("This page could not be shown."));
    addPage(QString(), std::move(page), std::move(onResult));
    Q_EMIT currentChanged();
    checkGuard();
}

bool Navigator::pop(const QVariant &result)
{
    return popAfterAsking(result) == Removal::done;
}

Navigator::Removal Navigator::popAfterAsking(const QVariant &result)
{
    if (!canPop())
        return Removal::refused;
    return removeAfterAsking({currentPage()}, [this, result] { popNow(result); });
}

void Navigator::popNow(const QVariant &result)
{
    if (!canPop())
        return;
    Page top = std::move(_pages.back());
    _pages.pop_back();
    ++_stackChanges;
    discard(top);
    if (QWidget *page = currentPage())
        _stack->setCurrentWidget(page);
    Q_EMIT currentChanged();
    if (top.onResult)
        top.onResult(result);
    checkGuard();
}

bool Navigator::back()
{
    // The back under an open question is the question's: it goes nowhere else.
    if (_isAskingToLeave)
        return true;
    if (QWidget *page = currentPage()) {
        const QList<BackInterceptor *> interceptors = page->findChildren<BackInterceptor *>();
        // Tree order puts a widget before the widgets inside it; the innermost decides first.
        for (auto it = interceptors.crbegin(); it != interceptors.crend(); ++it) {
            const auto *owner = qobject_cast<const QWidget *>((*it)->parent());
            if (owner && owner->isVisible() && (*it)->handle())
                return true;
        }
    }
    // A pop that waits for its page's answer took the back too.
    return popAfterAsking({}) != Removal::refused;
}

void Navigator::checkGuard()
{
    if (_isCheckingGuard)
        return;
    _isCheckingGuard = true;
    for (int redirects = 0; !_pages.empty(); ++redirects) {
        const RouteGuard &guard = _pages.back().guard;
        if (!guard)
            break;
        const std::optional<QString> target = guard();
        // A redirect to the route already on top would stack the same page again and again.
        if (!target || *target == _pages.back().name)
            break;
        if (redirects == maxRedirectsPerCheck) {
            qCWarning(lcViews) << "route guards keep redirecting; stopped at" << *target;
            break;
        }
        pushNamed(*target);
    }
    _isCheckingGuard = false;
}

QString Navigator::currentName() const
{
    return _pages.empty() ? QString() : _pages.back().name;
}

QWidget *Navigator::currentPage() const
{
    return _pages.empty() ? nullptr : _pages.back().widget.data();
}

QStringList Navigator::pageNames() const
{
    QStringList names;
    names.reserve(qsizetype(_pages.size()));
    for (const Page &page : _pages)
        names.append(page.name);
    return names;
}

Route Navigator::routeFor(const QString &name) const
{
    Route route;
    if (auto it = _routes.routes.find(name); it != _routes.routes.end() && it->second) {
        route.page = it->second;
    } else {
        if (_routes.generator) {
            try {
                route = _routes.generator(name);
            } catch (...) {
                // Handed on to build(), so a failing generator costs the user this page the
                // way a failing builder does, with the same error view.
                route = {};
                route.page = [error = std::current_exception()](
                                 const QVariant &) -> std::unique_ptr<QWidget> {
                    std::rethrow_exception(error);
                };
            }
        }
        if (!route.page)
            route = _routes.notFound;
    }
    if (auto guard = _routes.guards.find(name); guard != _routes.guards.end() && guard->second)
        route.guard = guard->second;
    return route;
}

std::unique_ptr<QWidget> Navigator::build(
    const QString &name, const PageBuilder &builder, const QVariant &arguments)
{
    // A page that cannot be built must cost the user that page, not the application.
    try {
        if (!builder)
            return errorView(tr("There is no page named \"%1\".").arg(name));
        if (auto page = builder(arguments))
            return page;
        qCWarning(lcViews) << "route" << name << "made no page";
    } catch (const std::exception &error) {
        qCWarning(lcViews) << "route" << name << "failed to build:" << error.what();
        return errorView(
            tr("This page could not be shown: %1").arg(QString::fromUtf8(error.what())));
    } catch (...) {
        qCWarning(lcViews) << "route" << name << "failed to build";
    }
    return errorView(tr("This page could not be shown."));
}

std::unique_ptr<QWidget> Navigator::errorView(const QString &message) const
{
    if (_errorViewFactory) {
        try {
            if (auto view = _errorViewFactory(message))
                return view;
        } catch (...) {
            qCWarning(lcViews) << "the error view failed to build; showing the plain one";
        }
    }
    return plainErrorView(message);
}

void Navigator::addPage(
    const QString &name, std::unique_ptr<QWidget> widget, ResultCallback onResult, RouteGuard guard)
{
    QWidget *page = widget.release();
    _stack->addWidget(page);
    (void)Scope::of(page);
    _pages.push_back(Page {name, page, std::move(onResult), std::move(guard)});
    ++_stackChanges;
    _stack->setCurrentWidget(page);
}

Navigator::Removal Navigator::removeAfterAsking(
    const std::vector<QWidget *> &leaving, std::function<void()> remove)
{
    // The question open is the user's: a second way out under it would go unasked.
    if (_isAskingToLeave) {
        qCDebug(lcViews) << "a removal waits for its answer; another one is turned down";
        return Removal::refused;
    }
    auto guards = std::make_shared<std::vector<QPointer<LeaveGuard>>>();
    for (QWidget *page : leaving) {
        if (!page)
            continue;
        const QList<LeaveGuard *> found = page->findChildren<LeaveGuard *>();
        // The innermost first, as for the back.
        for (auto it = found.crbegin(); it != found.crend(); ++it)
            guards->push_back(*it);
    }
    if (guards->empty()) {
        remove();
        return Removal::done;
    }
    _isAskingToLeave = true;
    auto answered = std::make_shared<std::optional<bool>>();
    QPointer<Navigator> self(this);
    const quint64 askedAt = _stackChanges;
    askInTurn(guards, 0, [self, answered, askedAt, remove = std::move(remove)](bool mayLeave) {
        *answered = mayLeave;
        if (!self)
            return;
        self->_isAskingToLeave = false;
        if (!mayLeave)
            return;
        if (self->_stackChanges != askedAt) {
            qCWarning(lcViews) << "the pages changed while their removal was asked about;"
                                  " it is not carried out";
            *answered = false;
            return;
        }
        remove();
    });
    if (!answered->has_value())
        return Removal::asking;
    return **answered ? Removal::done : Removal::refused;
}

void Navigator::discard(Page &page)
{
    if (!page.widget)
        return;
    _stack->removeWidget(page.widget);
    page.widget->hide();
    // Deferred: the page may be the one whose handler asked for its removal.
    page.widget->deleteLater();
}

void Navigator::settle(std::vector<Page> removed)
{
    for (Page &page : removed)
        discard(page);
    Q_EMIT currentChanged();
    for (Page &page : removed) {
        if (page.onResult)
            page.onResult(QVariant());
    }
    checkGuard();
}
