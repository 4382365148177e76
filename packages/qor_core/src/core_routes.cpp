/*
 * Puts together the route table that the navigator works from. The core routes come first, the
 * app's own routes are laid over them, and a generator answers names from a fixed set or ends at
 * the not-found page. The order matters: an app route replaces a core route of the same name,
 * except for "/".
 */
#include "qor_core/core_routes.h"

#include "qor_core/choose_location_screen.h"
#include "qor_core/home_screen.h"
#include "qor_core/login_screen.h"
#include "qor_core/no_internet_screen.h"
#include "qor_core/not_found_page.h"
#include "qor_core/settings_screen.h"
#include "qor_core/splash_screen.h"
#include "qor_core/welcome_screen.h"

#include <memory>

using namespace Qt::StringLiterals;

namespace qor_core {

namespace {

// Each call of the builder makes a new page; the route argument is ignored.
template<typename Page>
PageBuilder plain()
{
    return [](const QVariant &) -> std::unique_ptr<QWidget> { return std::make_unique<Page>(); };
}

PageBuilder notFound(const QString &name)
{
    // The name is captured by value because the builder is called after this function has
    // returned.
    return [name](const QVariant &) -> std::unique_ptr<QWidget> {
        return std::make_unique<NotFoundPage>(name);
    };
}

} // namespace

Routes::Routes(CoreModelLookup coreModel)
    : _coreModel(std::move(coreModel))
{ }

RouteTable Routes::coreRoutes() const
{
    RouteTable table;
    addAuthorizedRoute(table, u"/noInternetConnection"_s, plain<NoInternetScreen>(), _coreModel);
    addAuthorizedRoute(table, u"/pinCode"_s, plain<LoginScreen>(), _coreModel);
    addAuthorizedRoute(table, u"/authenticate"_s, plain<LoginScreen>(), _coreModel);
    addAuthorizedRoute(table, u"/chooseLocation"_s, plain<ChooseLocationScreen>(), _coreModel);
    addLocalizedRoute(table, u"/404"_s, notFound(QString()));
    return table;
}

RouteTable Routes::withAppRoutes(const RouteTable &appRoutes) const
{
    RouteTable table = coreRoutes();
    for (const auto &[name, page] : appRoutes.routes) {
        // The app cannot replace "/" here; that name stays with the splash page from generated().
        if (name == u"/"_s)
            continue;
        table.routes[name] = page;
        const auto guard = appRoutes.guards.find(name);
        if (guard != appRoutes.guards.end())
            table.guards[name] = guard->second;
        else
            table.guards.erase(name);
    }
    return table;
}

// /welcome and /home carry the session guard; login, splash and settings have an empty one.
std::map<QString, Route> Routes::generated() const
{
    const RouteGuard session = AuthorizedPage::guard(_coreModel);
    return {
        {u"/login"_s, {localizedPage(plain<LoginScreen>()), {}}},
        {u"/"_s, {localizedPage(plain<SplashScreen>()), {}}},
        {u"/welcome"_s, {authorizedPage(plain<WelcomeScreen>()), session}},
        {u"/home"_s, {authorizedPage(plain<HomeScreen>()), session}},
        {u"/settings"_s, {localizedPage(plain<SettingsScreen>()), {}}},
    };
}

Route Routes::onGenerateRoute(const QString &name) const
{
    std::map<QString, Route> fixed = generated();
    // The map is a local copy, so its entry can be moved out. "/home" returns its entry, while
    // "/abc" falls through to a not-found page that names "/abc".
    if (auto entry = fixed.find(name); entry != fixed.end())
        return std::move(entry->second);
    return {authorizedPage(notFound(name.isEmpty() ? u"unknown"_s : name)),
        AuthorizedPage::guard(_coreModel)};
}

RouteTable Routes::table(const RouteTable &appRoutes) const
{
    RouteTable table = withAppRoutes(appRoutes);
    // Captures a copy of this object, so the table stays usable after the Routes it came from is
    // gone.
    table.generator = [self = *this](const QString &name) { return self.onGenerateRoute(name); };
    // No fixed route has an empty name, so this yields the not-found page for "unknown".
    table.notFound = table.generator(QString());
    return table;
}

} // namespace qor_core
