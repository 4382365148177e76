/*
 * Wraps pages in container widgets and registers them as routes, with or without a guard. An
 * AuthorizedPage nests its page in a LocalizedPage and watches the start-up model and its session;
 * their notices lead to a delayed checkGuard() on the navigator. The guard itself is a separate
 * function, kept in the RouteTable under the same name as the page's builder.
 */
#include <qor_core/page_guards.h>

#include <qor_core/qor_core_model.h>

#include <view_framework/scope.h>

#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QVBoxLayout *bareColumn(QWidget *owner)
{
    auto *column = new QVBoxLayout(owner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    return column;
}

} // namespace

Navigator *navigatorOf(const QWidget *widget)
{
    return Navigator::of(widget);
}

// _page takes the bare pointer before release() hands the page to the layout, which makes it a
// child of this widget. A null page leaves the wrapper empty.
LocalizedPage::LocalizedPage(std::unique_ptr<QWidget> page, QWidget *parent)
    : QWidget(parent)
    , _page(page.get())
{
    auto *column = bareColumn(this);
    if (page)
        column->addWidget(page.release());
}

LocalizedPage::~LocalizedPage() = default;

AuthorizedPage::AuthorizedPage(std::unique_ptr<QWidget> page, QWidget *parent)
    : QWidget(parent)
{
    // The navigator adds the page after building it, so the models are found only then.
    Scope::onPlaced(this, [this] { watchModels(); });
    _localized = new LocalizedPage(std::move(page), this);
    bareColumn(this)->addWidget(_localized);
}

AuthorizedPage::~AuthorizedPage() = default;

QWidget *AuthorizedPage::page() const
{
    return _localized->page();
}

void AuthorizedPage::watchModels()
{
    auto *core = Scope::watch<QorCoreModel>(this, &AuthorizedPage::refresh);
    if (core) {
        // refresh() comes through here again each time; the unique connection keeps one change of
        // the session from calling it several times.
        connect(&core->session(), &ChangeNotifier::changed, this, &AuthorizedPage::refresh,
            Qt::UniqueConnection);
    }
}

void AuthorizedPage::refresh()
{
    watchModels();
    // Many notifications in one turn need one look of the navigator.
    if (_isCheckScheduled)
        return;
    _isCheckScheduled = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the check, so a notice raised while the navigator looks can schedule
        // another one.
        _isCheckScheduled = false;
        if (Navigator *navigator = navigatorOf(this))
            navigator->checkGuard();
    });
}

RouteGuard AuthorizedPage::guard(CoreModelLookup coreModel)
{
    return [coreModel = std::move(coreModel)]() -> std::optional<QString> {
        // Without a lookup or a model there is nothing to decide from, and the guard asks for no
        // redirect.
        const QorCoreModel *model = coreModel ? coreModel() : nullptr;
        if (!model)
            return std::nullopt;
        return model->authorizedRedirect();
    };
}

PageBuilder authorizedPage(PageBuilder page)
{
    return [page = std::move(page)](const QVariant &arguments) -> std::unique_ptr<QWidget> {
        return std::make_unique<AuthorizedPage>(page ? page(arguments) : nullptr);
    };
}

PageBuilder localizedPage(PageBuilder page)
{
    return [page = std::move(page)](const QVariant &arguments) -> std::unique_ptr<QWidget> {
        return std::make_unique<LocalizedPage>(page ? page(arguments) : nullptr);
    };
}

void addAuthorizedRoute(
    RouteTable &table, const QString &name, PageBuilder page, CoreModelLookup coreModel)
{
    table.routes[name] = authorizedPage(std::move(page));
    table.guards[name] = AuthorizedPage::guard(std::move(coreModel));
}

void addLocalizedRoute(RouteTable &table, const QString &name, PageBuilder page)
{
    table.routes[name] = localizedPage(std::move(page));
    // Drops a guard left by an earlier addAuthorizedRoute() under this name; otherwise the new
    // page would still be guarded.
    table.guards.erase(name);
}
