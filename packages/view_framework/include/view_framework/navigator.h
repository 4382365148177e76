#pragma once

#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QStackedWidget;

/// Makes a page from the arguments of a push.
using PageBuilder = std::function<std::unique_ptr<QWidget>(const QVariant &arguments)>;
/// Decides, from the application's current state, whether the page of a guarded route must give
/// way to another route: the name of that route, or nothing to stay.
using RouteGuard = std::function<std::optional<QString>()>;
/// Makes the page shown in place of one whose construction failed.
using ErrorViewFactory = std::function<std::unique_ptr<QWidget>(const QString &message)>;

/// A page builder with the guard its pages stand under (none when empty). The generator and
/// the not-found route hand out pages for names nobody listed, so they carry their guard
/// themselves rather than by name.
struct Route
{
    PageBuilder page;
    RouteGuard guard;
};

/// How names become pages: `routes` first, then `generator` (which may give a route without a
/// page), then `notFound`. A page's guard is the one `guards` holds for its name, else the
/// guard of the generated or not-found route that built it.
struct RouteTable
{
    std::map<QString, PageBuilder> routes;
    std::function<Route(const QString &name)> generator;
    Route notFound;
    std::map<QString, RouteGuard> guards;
};

/// A stack of pages over a QStackedWidget; the top page is the one shown. Each page gets a
/// Scope of its own, and a page is found by Scope::find() through the navigator's parents, so
/// what a page's ancestors publish reaches it. Removed pages are deleted with their scopes on
/// the next turn of the event loop, which lets a page pop itself from its own handler. A page
/// that holds a LeaveGuard is asked before any removal of it.
/// The desktop's back gesture (QKeySequence::Back in the navigator's window, the mouse's back
/// button over the navigator) goes back(): the top page's interceptors first, then a pop.
class Navigator final : public QWidget
{
    Q_OBJECT
public:
    using ResultCallback = std::function<void(const QVariant &result)>;
    using PagePredicate = std::function<bool(const QString &name)>;

    explicit Navigator(RouteTable routes, QWidget *parent = nullptr);
    ~Navigator() override;
    Q_DISABLE_COPY_MOVE(Navigator)

    /// The nearest navigator above `widget` (not the widget itself); none outside a navigator.
    [[nodiscard]] static Navigator *of(const QWidget *widget);

    /// Replaces the view shown for a page that could not be built; an empty factory restores
    /// the plain one.
    void setErrorViewFactory(ErrorViewFactory factory);

    /// Pushes the page of the named route. `onResult` receives what pop() hands back; a page
    /// removed without a pop reports an invalid QVariant, so every caller hears exactly once.
    void pushNamed(
        const QString &name, const QVariant &arguments = {}, ResultCallback onResult = {});
    /// Pushes the named route's page, then removes the pages below it from the top down until
    /// `keep` accepts one by its route name (unnamed pages have an empty name). When a page
    /// to be removed is asked about, nothing is built or removed before its answer.
    void pushNamedAndRemoveUntil(
        const QString &name, const PagePredicate &keep, const QVariant &arguments = {});
    /// Pushes the named route's page as the only page.
    void pushNamedAndRemoveAll(const QString &name, const QVariant &arguments = {});
    /// Pushes a page that no route names.
    void push(std::unique_ptr<QWidget> page, ResultCallback onResult = {});
    /// Removes the top page and hands `result` to its pusher. The last page stays: returns
    /// false then, and also while the page's LeaveGuard has not answered (it goes once it
    /// lets it) or another removal waits for an answer.
    bool pop(const QVariant &result = {});
    /// The user's back: a shown BackInterceptor on the top page (the innermost first) that goes
    /// back inside its widget, else pop(). False when neither went anywhere; true while the
    /// pop waits for the page's LeaveGuard.
    bool back();

    /// Lets the top page's guard act now; call it when the state its guard reads has changed.
    /// Navigation calls it itself.
    void checkGuard();

    [[nodiscard]] QString currentName() const;
    [[nodiscard]] QWidget *currentPage() const;
    [[nodiscard]] bool canPop() const { return _pages.size() > 1; }
    [[nodiscard]] int pageCount() const { return int(_pages.size()); }
    /// The route names from the bottom page to the top one.
    [[nodiscard]] QStringList pageNames() const;
    /// Whether a removal waits for the answer of a page's LeaveGuard.
    [[nodiscard]] bool isAskingToLeave() const { return _isAskingToLeave; }

Q_SIGNALS:
    void currentChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Page
    {
        QString name;
        QPointer<QWidget> widget;
        ResultCallback onResult;
        RouteGuard guard;
    };

    enum class Removal { done, asking, refused };

    /// Runs `remove` once every LeaveGuard on the `leaving` pages lets them go, unless the stack
    /// changed while they were asked.
    Removal removeAfterAsking(const std::vector<QWidget *> &leaving, std::function<void()> remove);
    Removal popAfterAsking(const QVariant &result);
    void popNow(const QVariant &result);
    void pushNamedAndRemoveUntilNow(
        const QString &name, const PagePredicate &keep, const QVariant &arguments);
    [[nodiscard]] Route routeFor(const QString &name) const;
    [[nodiscard]] std::unique_ptr<QWidget> build(
        const QString &name, const PageBuilder &builder, const QVariant &arguments);
    [[nodiscard]] std::unique_ptr<QWidget> errorView(const QString &message) const;
    void addPage(const QString &name, std::unique_ptr<QWidget> widget, ResultCallback onResult,
        RouteGuard guard = {});
    void discard(Page &page);
    void settle(std::vector<Page> removed);

    RouteTable _routes;
    ErrorViewFactory _errorViewFactory;
    QStackedWidget *_stack = nullptr;
    std::vector<Page> _pages;
    bool _isCheckingGuard = false;
    bool _isAskingToLeave = false;
    // Counts the changes of the stack, so that a removal asked about is not carried out on
    // pages pushed or removed meanwhile.
    quint64 _stackChanges = 0;
};
