#pragma once

#include <view_framework/navigator.h>

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QorCoreModel;

/// Finds the start-up model a guard asks; may give nullptr while none is published.
using CoreModelLookup = std::function<const QorCoreModel *()>;

/// Shows a routed page unchanged; the frame for pages that need no session.
class LocalizedPage final : public QWidget
{
    Q_OBJECT
public:
    explicit LocalizedPage(std::unique_ptr<QWidget> page, QWidget *parent = nullptr);
    ~LocalizedPage() override;
    Q_DISABLE_COPY_MOVE(LocalizedPage)

    [[nodiscard]] QWidget *page() const { return _page; }

private:
    QPointer<QWidget> _page;
};

/// Shows a page that needs a signed-in user. The redirect itself is the route's guard
/// (guard() below), which the navigator applies to the top page only; this wrapper makes the
/// navigator look again, on the next turn of the event loop, whenever the start-up model or
/// the session changes.
class AuthorizedPage final : public QWidget
{
    Q_OBJECT
public:
    explicit AuthorizedPage(std::unique_ptr<QWidget> page, QWidget *parent = nullptr);
    ~AuthorizedPage() override;
    Q_DISABLE_COPY_MOVE(AuthorizedPage)

    [[nodiscard]] QWidget *page() const;
    /// Follows the models again and lets the navigator's guard act.
    void refresh();

    /// The route guard of pages shown in this wrapper: "/" while the start-up model decides,
    /// "/login" without a token or without the confirmed PIN, else stay.
    [[nodiscard]] static RouteGuard guard(CoreModelLookup coreModel);

private:
    void watchModels();

    LocalizedPage *_localized = nullptr;
    bool _isCheckScheduled = false;
};

/// Adds the route `name` to `table`, its page shown in AuthorizedPage and guarded by
/// AuthorizedPage::guard().
void addAuthorizedRoute(
    RouteTable &table, const QString &name, PageBuilder page, CoreModelLookup coreModel);
/// Adds the route `name` to `table`, its page shown in LocalizedPage.
void addLocalizedRoute(RouteTable &table, const QString &name, PageBuilder page);
/// `page` made to show inside AuthorizedPage, or inside LocalizedPage.
[[nodiscard]] PageBuilder authorizedPage(PageBuilder page);
[[nodiscard]] PageBuilder localizedPage(PageBuilder page);

/// The navigator that shows `widget`, or nullptr.
[[nodiscard]] Navigator *navigatorOf(const QWidget *widget);
