#pragma once

#include <qor_core/page_guards.h>
#include <view_framework/navigator.h>

#include <QString>

namespace qor_core {

/// Which page, and which guard, every route name of the shell gets. Named routes (the core's,
/// overridden by the application's) come first; every other name reaches the generator, which
/// always answers, so a push never fails for want of a page.
class Routes final
{
public:
    /// `coreModel` is what the session guards ask.
    explicit Routes(CoreModelLookup coreModel);

    /// The core's named routes and their guards.
    [[nodiscard]] RouteTable coreRoutes() const;
    /// The core's named routes with every route of `appRoutes` written over them, except "/":
    /// the start page stays the core's. An application route replaces the core route of its
    /// name together with its guard.
    [[nodiscard]] RouteTable withAppRoutes(const RouteTable &appRoutes) const;
    /// The page, with its guard, of a name the named routes do not hold; the page is never
    /// empty. A name the generator does not know either gets the not-found page behind the
    /// session guard; an empty name shows as "unknown".
    [[nodiscard]] Route onGenerateRoute(const QString &name) const;
    /// The whole table for the navigator: withAppRoutes() and the generator, which also serves
    /// as the not-found route.
    [[nodiscard]] RouteTable table(const RouteTable &appRoutes) const;

private:
    [[nodiscard]] std::map<QString, Route> generated() const;

    CoreModelLookup _coreModel;
};

} // namespace qor_core
