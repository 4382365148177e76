#include "qor_core/core_routes.h"

#include "qor_core/core_pages.h"
#include "qor_core/login_screen.h"

#include <memory>

using namespace Qt::StringLiterals;

namespace qor_core {

namespace {

template<typename Page>
PageBuilder plain()
{
    return [](const QVariant &) -> std::unique_ptr<QWidget> { return std::make_unique<Page>(); };
}

PageBuilder notFound(const QString &name)
{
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

std::map<QString, Routes::Generated> Routes::generated()
{
    return {
        {u"/login"_s, {localizedPage(plain<LoginScreen>()), false}},
        {u"/"_s, {localizedPage(plain<SplashScreen>()), false}},
        {u"/welcome"_s, {authorizedPage(plain<WelcomeScreen>()), true}},
        {u"/home"_s, {authorizedPage(plain<HomeScreen>()), true}},
        {u"/settings"_s, {localizedPage(plain<SettingsScreen>()), false}},
    };
}

PageBuilder Routes::onGenerateRoute(const QString &name) const
{
    const std::map<QString, Generated> fixed = generated();
    const auto entry = fixed.find(name);
    if (entry != fixed.end())
        return entry->second.page;
    return authorizedPage(notFound(name.isEmpty() ? u"unknown"_s : name));
}

RouteTable Routes::table(const RouteTable &appRoutes) const
{
    RouteTable table = withAppRoutes(appRoutes);
    // The navigator keys guards by name, so the generated names that need a session get theirs
    // here; a named route of the same name keeps its own.
    for (const auto &[name, entry] : generated()) {
        if (entry.isAuthorized && !table.routes.contains(name))
            table.guards[name] = AuthorizedPage::guard(_coreModel);
    }
    table.generator = [self = *this](const QString &name) { return self.onGenerateRoute(name); };
    table.notFound = table.generator(QString());
    return table;
}

} // namespace qor_core
